// The local printer files "Printers.Fis" and "Comanderas.cfg": fixed
// records found by this computer's and user's key, created empty when missing.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/cls_sistema.h"
#include "print/archivos_impresoras.h"
#include "print/mod_global_impresion.h"
#include "session/mod_global.h"
#include "support/carpeta_temporal.h"
#include "tests/session/sesion_prueba.h"

namespace {

class ArchivosImpresoras : public ::testing::Test {
 protected:
  std::string Ruta(const char* nombre) const { return carpeta.Archivo(nombre); }
  static RegImpresoraFiscal Fiscal(const std::string& clave, const std::string& modelo) {
    RegImpresoraFiscal r;
    r.Clave = clave;
    r.Modelo = modelo;
    r.Puerto = "COM2";
    r.LargoDatosCliente = "40";
    return r;
  }
  static RegComandera Comandera(const std::string& clave, const std::string& nombre,
                                const std::string& puerto) {
    RegComandera r;
    r.Clave = clave;
    r.NombreComandera = nombre;
    r.Puerto = puerto;
    r.ImprimeEmpresa = "S";
    return r;
  }
  CarpetaTemporal carpeta;
  prueba::VariableEntorno home{"PDV_HOME", carpeta.Ruta().string()};
  const std::string clave = ModGlobalImpresion::ClavePCUsuario();
};

TEST_F(ArchivosImpresoras, LosRegistrosTienenSusLargosYVuelvenIguales) {
  RegImpresoraFiscal f = Fiscal("CAJA1|cajero1", "HASAR SMH/P-715F");
  f.TextoEnVariasLineas = "S";
  const std::string b = f.Bytes();
  ASSERT_EQ(b.size(), RegImpresoraFiscal::kLargo);
  EXPECT_EQ(b.substr(254, 16), "HASAR SMH/P-715F");
  EXPECT_EQ(b.substr(554, 5), "COM2 ");
  EXPECT_EQ(b[581], 'S');
  EXPECT_EQ(RegImpresoraFiscal::DesdeBytes(b).Bytes(), b);
  RegComandera c = Comandera("CAJA1|cajero1", "Cocina", "COM3");
  c.Empresa = "Parrilla Ñandú";  // one byte a character in Windows-1252
  c.DetalleEnDosLineas = "S";
  const std::string bc = c.Bytes();
  ASSERT_EQ(bc.size(), RegComandera::kLargo);
  EXPECT_EQ(bc.substr(412, 14),
            "Parrilla \xD1"
            "and\xFA");
  EXPECT_EQ(bc[907], 'S');
  EXPECT_EQ(RegComandera::DesdeBytes(bc).Empresa.substr(0, 16), "Parrilla Ñandú");
}

TEST_F(ArchivosImpresoras, LaImpresoraFiscalDeEsteEquipo) {
  std::string mayus;
  for (char ch : clave) mayus += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  RegImpresoraFiscal otra = Fiscal("OTRA|nadie", "HASAR SMH/P-615F");
  RegImpresoraFiscal vacia = Fiscal(clave, "");  // a record without a model does not count
  RegImpresoraFiscal mia = Fiscal(mayus, "HASAR SMH/P-441F");
  std::string bytes = otra.Bytes() + vacia.Bytes() + mia.Bytes() + std::string(30, 'x');
  bytes[mia.Bytes().size() * 2 + 200] = '\0';  // NUL padding after the key still matches
  ASSERT_TRUE(EscribeRegistrosImpresoras(Ruta("printers.fis"), {bytes}));
  bool encontrada = false;
  ModGlobal::LeeImpresoraFiscal(encontrada);
  EXPECT_TRUE(encontrada);
  EXPECT_EQ(ModGlobal::LimpiaCadenaFija(Variant(gImpresoraFiscal.Modelo)), "HASAR SMH/P-441F");
}

TEST_F(ArchivosImpresoras, LasComanderasPorNombre) {
  ASSERT_TRUE(EscribeRegistrosImpresoras(
      Ruta("Comanderas.cfg"),
      {Comandera("OTRA|nadie", "BARRA", "COM9").Bytes(), Comandera(clave, "COCINA", "COM1").Bytes(),
       Comandera(clave, "BARRA", "COM2").Bytes()}));
  struct Caso {
    const char* nombre;
    bool encontrada;
    const char* puerto;
  };
  for (const Caso& c : {Caso{"barra", true, "COM2"}, Caso{"", true, "COM1"},
                        Caso{"Cocina ", true, "COM1"}, Caso{"Terraza", false, ""}}) {
    bool encontrada = false;
    ModGlobalImpresion::ExisteComanderaPC(encontrada, c.nombre);
    EXPECT_EQ(encontrada, c.encontrada) << c.nombre;
    if (c.encontrada) {
      EXPECT_EQ(ModGlobal::LimpiaCadenaFija(Variant(gComandera.Puerto)), c.puerto);
    }
  }
}

TEST_F(ArchivosImpresoras, LeerSinArchivoLoCreaVacioYNoEncuentraNada) {
  // A read-only program folder: nothing is found (and nothing is said).
  std::filesystem::permissions(
      carpeta.Ruta(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  bool encontrada = false;
  ModGlobal::LeeImpresoraFiscal(encontrada);
  ModGlobalImpresion::ExisteComanderaPC(encontrada, "");
  EXPECT_FALSE(encontrada);
  std::filesystem::permissions(carpeta.Ruta(), std::filesystem::perms::owner_all);
  // Each look-up leaves its file, empty, in the program folder.
  ModGlobal::LeeImpresoraFiscal(encontrada);
  ModGlobalImpresion::ExisteComanderaPC(encontrada, "");
  EXPECT_FALSE(encontrada);
  for (const char* nombre : {"Printers.Fis", "Comanderas.cfg"}) {
    ASSERT_TRUE(std::filesystem::exists(Ruta(nombre))) << nombre;
    EXPECT_EQ(std::filesystem::file_size(Ruta(nombre)), 0u) << nombre;
  }
  // A file already there is read as it is, not emptied.
  ASSERT_TRUE(EscribeRegistrosImpresoras(Ruta("Comanderas.cfg"),
                                         {Comandera(clave, "COCINA", "COM1").Bytes()}));
  ModGlobalImpresion::ExisteComanderaPC(encontrada, "");
  EXPECT_TRUE(encontrada);
  EXPECT_EQ(std::filesystem::file_size(Ruta("Comanderas.cfg")), RegComandera::kLargo);
}

TEST(LimpiaCadenaFija, QuitaNulosMarcasYSaltos) {
  EXPECT_EQ(ModGlobal::LimpiaCadenaFija(Variant(std::string("  AB\0\0\n", 7))), "AB");
  EXPECT_EQ(ModGlobal::LimpiaCadenaFija(Variant("A\xC3\xBF"
                                                "B ")),
            "AB");
  EXPECT_EQ(ModGlobal::LimpiaCadenaFija(Variant("")), "");
  EXPECT_EQ(ModGlobal::LimpiaCadenaFija(Variant()), "");
}

}  // namespace
