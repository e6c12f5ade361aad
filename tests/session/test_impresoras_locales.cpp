// This computer's fiscal printer in "Printers.Fis": fixed 585-byte records in
// Windows-1252, the first record with this computer's key and a model wins.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/cls_sistema.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"
#include "support/carpeta_temporal.h"
#include "tests/session/sesion_bd.h"
#include "tests/session/sesion_prueba.h"

namespace {

class ImpresorasLocales : public ::testing::Test {
 protected:
  void SetUp() override { gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes({}); }
  // Writes the file from records and a tail of extra bytes.
  void Archivo(const std::vector<RegImpresoraFiscal>& registros, const std::string& cola = {}) {
    std::ofstream f(carpeta.Archivo("Printers.Fis"), std::ios::binary | std::ios::trunc);
    for (const auto& r : registros) f << r.Bytes();
    f << cola;
  }
  static RegImpresoraFiscal Registro(const std::string& clave, const std::string& modelo,
                                     const std::string& puerto = "COM2") {
    RegImpresoraFiscal r = RegImpresoraFiscal::DesdeBytes({});
    r.Clave = clave;
    r.Modelo = modelo;
    r.Puerto = puerto;
    return r;
  }
  static std::string Clave() {
    const ClsSistema s;
    return s.NombrePC() + "|" + s.NombreUsuario();
  }
  bool Lee() {
    bool encontrado = false;
    ModGlobal::LeeImpresoraFiscal(encontrado);
    return encontrado;
  }

  CarpetaTemporal carpeta;
  prueba::VariableEntorno home{"PDV_HOME", carpeta.Ruta().string()};
};

TEST_F(ImpresorasLocales, RegistroDeEsteEquipo) {
  std::string otra = Clave();
  for (char& c : otra)
    c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c)
                                                                      : std::toupper(c));
  RegImpresoraFiscal conNulos = Registro(otra, "HASAR SMH/P-715F", "COM3");
  conNulos.Clave += std::string(3, '\0') + "\n";
  conNulos.LargoLineaTexto = "30";
  conNulos.CodigoEnDescripcion = "S";
  Archivo({Registro("OTRA|PC", "HASAR SMH/P-615F"), Registro(Clave(), ""), conNulos,
           Registro(Clave(), "HASAR SMH/P-441F")},
          std::string(30, 'x'));
  ASSERT_TRUE(Lee());
  EXPECT_EQ(ModGlobal::LimpiaCadenaFija(gImpresoraFiscal.Modelo), "HASAR SMH/P-715F");
  EXPECT_EQ(ModGlobal::LimpiaCadenaFija(gImpresoraFiscal.Puerto), "COM3");
  EXPECT_EQ(ModGlobal::LimpiaCadenaFija(gImpresoraFiscal.LargoLineaTexto), "30");
  EXPECT_EQ(gImpresoraFiscal.Modelo.size(), 150u);  // kept at its width
}

TEST_F(ImpresorasLocales, SinRegistroElIndicadorQuedaComoEstaba) {
  Archivo({Registro("OTRA|PC", "HASAR SMH/P-615F")}, std::string(584, ' '));
  bool encontrado = true;
  ModGlobal::LeeImpresoraFiscal(encontrado);
  EXPECT_TRUE(encontrado);
  EXPECT_FALSE(Lee());
  // No file at all: none found, and an empty file is left.
  std::filesystem::remove(carpeta.Archivo("Printers.Fis"));
  EXPECT_FALSE(Lee());
  EXPECT_EQ(std::filesystem::file_size(carpeta.Archivo("Printers.Fis")), 0u);
}

TEST_F(ImpresorasLocales, GrabarReemplazaElRegistroDelEquipo) {
  Archivo({Registro("OTRA|PC", "HASAR SMH/P-615F")});
  ASSERT_TRUE(ModGlobal::GrabaImpresoraFiscal(ModGlobal::ImpresoraFiscalDeEsteEquipo("SIMULADOR")));
  ASSERT_TRUE(ModGlobal::GrabaImpresoraFiscal(
      ModGlobal::ImpresoraFiscalDeEsteEquipo("HASAR SMH/PT-272F", "COM4")));
  EXPECT_EQ(std::filesystem::file_size(carpeta.Archivo("Printers.Fis")), 2 * 585u);
  ASSERT_TRUE(Lee());
  EXPECT_EQ(ModGlobal::LimpiaCadenaFija(gImpresoraFiscal.Modelo), "HASAR SMH/PT-272F");
  // Windows-1252 on disk, UTF-8 in memory.
  RegImpresoraFiscal r = RegImpresoraFiscal::DesdeBytes({});
  r.Modelo = "IMPRESORA DEL AÑO";
  const std::string bytes = r.Bytes();
  EXPECT_EQ(bytes.size(), 585u);
  EXPECT_EQ(bytes.substr(254 + 15, 1), "\xD1");
  EXPECT_EQ(ModGlobal::LimpiaCadenaFija(RegImpresoraFiscal::DesdeBytes(bytes).Modelo),
            "IMPRESORA DEL AÑO");
}

TEST(LimpiaCadenaFija, QuitaRellenoYSaltos) {
  EXPECT_EQ(ModGlobal::LimpiaCadenaFija(std::string("  AB") + std::string(2, '\0') + "\n"), "AB");
  EXPECT_EQ(ModGlobal::LimpiaCadenaFija(std::string("A\xC3\xBF"
                                                    "B ")),
            "AB");
  EXPECT_EQ(ModGlobal::LimpiaCadenaFija(std::string()), "");
}

}  // namespace

namespace {

// The print settings of a voucher type and letter, for this computer and
// user or for everybody.
class ImpresoraDeComprobante : public prueba::PruebaSesion {
 protected:
  void Fila(const std::string& usuario, const std::string& impresora, const std::string& copias,
            const std::string& destino = "") {
    Ejecutar("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, "
             "CantLineas, DestinoDefault) VALUES ('FC', 'A', " +
             (usuario.empty() ? std::string("NULL") : DB_Dll::SQLValue(usuario)) + ", " +
             DB_Dll::SQLValue(impresora) + ", " + DB_Dll::SQLValue(copias) + ", '40', " +
             DB_Dll::SQLValue(destino) + ")");
  }
  struct Ajustes {
    std::string impresora = "x";
    int16_t copias = 1, lineas = 0;
    std::string destino = "antes", usuario;
  };
  Ajustes Lee(const std::string& tc = "FC") {
    Ajustes a;
    ModGlobal::ObtieneImpresoraComprobante(tc, "A", a.impresora, a.copias, a.lineas, a.destino,
                                           a.usuario);
    return a;
  }
};

TEST_F(ImpresoraDeComprobante, FilaDelEquipoOComun) {
  // No row: printer blank, copies 0, lines and destination as passed.
  Ajustes a = Lee();
  EXPECT_EQ(a.impresora, "");
  EXPECT_EQ(a.copias, 0);
  EXPECT_EQ(a.lineas, 0);
  EXPECT_EQ(a.destino, "antes");
  const ClsSistema s;
  EXPECT_EQ(a.usuario, s.NombrePC() + "|" + s.NombreUsuario());
  // The common row for everybody, the user's row for this computer.
  Fila("", "  LASER  ", "2.5", " Controlador Fiscal: ");
  a = Lee();
  EXPECT_EQ(a.impresora, "LASER");
  EXPECT_EQ(a.copias, 2);  // half to even
  EXPECT_EQ(a.lineas, 40);
  EXPECT_EQ(a.destino, "Controlador Fiscal:");
  Fila(s.NombrePC() + "|" + s.NombreUsuario(), "TICKETERA", "3.5 copias");
  a = Lee();
  EXPECT_EQ(a.impresora, "TICKETERA");
  EXPECT_EQ(a.copias, 4);
  // A type with a quote is a value like any other, not a broken statement.
  EXPECT_EQ(Lee("F'C").impresora, "");
}

}  // namespace
