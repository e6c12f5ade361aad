// Hostile packages: entries that would replace the reception's own files,
// archives that expand without bound. The archives are built here with
// small bounds, so each case stays small and quick.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/carpeta_temporal.h"
#include "sync/paquete_tablas.h"
#include "sync/recepcion_maestros.h"
#include "sync/servidor_ftp.h"
#include "sync/sincro_prueba.h"

namespace fs = std::filesystem;

namespace {

using Entradas = std::vector<std::pair<std::string, std::string>>;

// Reads in binary so line ends stay as written. A file that cannot be opened gives an empty
// string, not an error, so a check that some text is absent also passes when the file does not
// exist.
std::string LeeArchivo(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Every byte under a folder.
uintmax_t BytesBajo(const fs::path& carpeta) {
  uintmax_t n = 0;
  std::error_code ec;
  // The error code keeps a folder that was never created from throwing: the loop is then empty and
  // the sum is 0, which is what the refusal cases expect.
  for (const auto& e : fs::recursive_directory_iterator(carpeta, ec))
    if (e.is_regular_file()) n += e.file_size();
  return n;
}

// One V_TA_RUBROS row of three fields, each closed by the two-byte mark, then CRLF. The literal is
// cut after \xA6 because a hex escape takes in following hex digits, and both the F of Fiambres
// and the 1 would be swallowed.
const std::string kTabla =
    "R1+\xA6"
    "Fiambres+\xA6"
    "1\r\n";

TEST(PaqueteHostil, SoloSeTomanLosArchivosDeTablasEsperados) {
  // Letter case, a leading ./ and backslashes are accepted as spellings of the same place. The
  // file must sit directly in TABLAS_AUTO and bear a table's name: NOTAS.TXT, a subfolder or a
  // trailing slash gets the package refused.
  struct Caso {
    const char* entrada;
    bool aceptada;
  } casos[] = {
      {"TABLAS_AUTO/RUBROS.TXT", true},
      {"tablas_auto/rubros.txt", true},
      {"./TABLAS_AUTO/CUENTASADIC.TXT", true},
      {"TABLAS_AUTO\\UNIDADESNEGOCIO.TXT", true},
      {"Descargar.cmd", false},
      {"Insertar.sql", false},
      {"Comandos.txt", false},
      {"Insertar_2024_3_9_5_3.LOG", false},
      {".recepcion.bloqueo", false},
      {"TABLAS.RAR", false},
      {"RUBROS.TXT", false},
      {"TABLAS_AUTO/NOTAS.TXT", false},
      {"TABLAS_AUTO/sub/RUBROS.TXT", false},
      {"OTRA/RUBROS.TXT", false},
      {"TABLAS_AUTO/RUBROS.TXT/", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.entrada);
    CarpetaTemporal t;
    const fs::path paquete = t.Ruta() / "TABLAS.RAR", destino = t.Ruta() / "trabajo";
    fs::create_directories(destino);
    // A file the reception owns is already in place, so the Descargar.cmd case would show an
    // overwrite.
    std::ofstream(destino / "Descargar.cmd") << "propio";
    // A good ARTICULOS.TXT comes before the entry under test. If entries were written as they are
    // met, it would already be on disk when the refusal comes.
    EscribeZip(
        paquete,
        {{"TABLAS_AUTO/", ""}, {"TABLAS_AUTO/ARTICULOS.TXT", kTabla}, {c.entrada, "intruso"}});
    std::vector<std::string> escritos;
    const Resultado r = PaqueteTablas::Desempaqueta(paquete, destino, &escritos);
    if (c.aceptada) {
      EXPECT_TRUE(r) << r.Descripcion();
      // ARTICULOS.TXT and the tested entry; the folder entry is not reported as a written file.
      EXPECT_EQ(escritos.size(), 2u);
    } else {
      ASSERT_FALSE(r);
      // The refusal names the entry, and nothing of the package was written.
      EXPECT_NE(r.Descripcion().find(std::string("\"") + c.entrada), std::string::npos)
          << r.Descripcion();
      EXPECT_NE(r.Descripcion().find("no se desempaquetó nada"), std::string::npos)
          << r.Descripcion();
      EXPECT_FALSE(fs::exists(destino / "TABLAS_AUTO"));
      EXPECT_EQ(LeeArchivo(destino / "Descargar.cmd"), "propio");
    }
  }
}

TEST(PaqueteHostil, LoQueSeExpandeTieneLimites) {
  const std::string ceros(3 * 1024 * 1024, '0');  // a few KB once compressed
  struct Caso {
    const char* nombre;
    Entradas entradas;
    // In order: number of entries, total expanded bytes, expansion ratio, and the expanded size up
    // to which the ratio is not applied. The folder entry counts too: the same three entries pass
    // with a bound of 3 and fail with 2.
    PaqueteTablas::Limites limites;
    const char* mensaje;  // "" when the package is accepted
  } casos[] = {
      {"dentro de los limites",
       {{"TABLAS_AUTO/", ""},
        {"TABLAS_AUTO/RUBROS.TXT", kTabla},
        {"TABLAS_AUTO/ARTICULOS.TXT", kTabla}},
       {3, 1024, 1000, 0},
       ""},
      {"demasiadas entradas",
       {{"TABLAS_AUTO/", ""},
        {"TABLAS_AUTO/RUBROS.TXT", kTabla},
        {"TABLAS_AUTO/ARTICULOS.TXT", kTabla}},
       {2, 1024, 1000, 0},
       "más de 2 entradas"},
      {"una entrada mayor que el total",
       {{"TABLAS_AUTO/ARTICULOS.TXT", ceros}},
       {64, 1024 * 1024, 1000000, 0},
       "más de 1 MB"},
      {"entre todas pasan el total",
       {{"TABLAS_AUTO/ARTICULOS.TXT", ceros.substr(0, 700000)},
        {"TABLAS_AUTO/PRECIOS.TXT", ceros.substr(0, 700000)}},
       {64, 1024 * 1024, 1000000, 0},
       "más de 1 MB"},
      {"bomba de compresion",
       {{"TABLAS_AUTO/ARTICULOS.TXT", ceros}},
       {64, 1024 * 1024 * 1024, 100, 0},
       "más de 100 veces"},
      {"texto repetido pequeño no cuenta como bomba",
       {{"TABLAS_AUTO/ARTICULOS.TXT", ceros.substr(0, 100000)}},
       {64, 1024 * 1024 * 1024, 100, 1024 * 1024},
       ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    CarpetaTemporal t;
    const fs::path paquete = t.Ruta() / "TABLAS.RAR", destino = t.Ruta() / "trabajo";
    EscribeZip(paquete, c.entradas);
    // The two 700000-byte entries each fit in 1048576 but add up to 1400000, so the total has to
    // run across entries. The 100000 repeated characters pass a ratio of 100 because they stay
    // below the 1 MB floor.
    const Resultado r = PaqueteTablas::Desempaqueta(paquete, destino, nullptr, c.limites);
    if (*c.mensaje == '\0') {
      EXPECT_TRUE(r) << r.Descripcion();
      continue;
    }
    ASSERT_FALSE(r);
    EXPECT_NE(r.Descripcion().find(c.mensaje), std::string::npos) << r.Descripcion();
    // Whatever had been unpacked before the bound was hit must be gone as well.
    EXPECT_EQ(BytesBajo(destino), 0u);
  }
}

// An entry whose stated size is small but whose data goes on: the bound is
// kept on the bytes read, and the reading stops there.
TEST(PaqueteHostil, ElTamanoDeclaradoNoEngana) {
  CarpetaTemporal t;
  const fs::path paquete = t.Ruta() / "TABLAS.RAR", destino = t.Ruta() / "trabajo";
  const std::string ceros(4 * 1024 * 1024, '0');
  EscribeZip(paquete, {{"TABLAS_AUTO/ARTICULOS.TXT", ceros}}, /*sinTamano=*/true);
  // 4 MB of data against a 1 MB total, with the ratio bound set at a million so that only the byte
  // count can refuse it.
  const Resultado r =
      PaqueteTablas::Desempaqueta(paquete, destino, nullptr, {64, 1024 * 1024, 1000000, 0});
  ASSERT_FALSE(r);
  EXPECT_NE(r.Descripcion().find("más de 1 MB"), std::string::npos) << r.Descripcion();
  EXPECT_EQ(BytesBajo(destino), 0u);
}

// Runs whole receptions from a package chosen on disk, with no FTP server. The former row R0 in
// V_TA_RUBROS is the witness: its description changes only when a package has really been loaded.
class RecepcionHostil : public PruebaSincro {
 public:
  void SetUp() override {
    PruebaSincro::SetUp();
    Configura(local, "TPV_CODIGO", "1");
    Configura(local, "TPV_SERVER", "CENTRAL");
    Ejecuta(central,
            "INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, IDCLIENTE, SUCURSAL, UNegocio) "
            "VALUES ('   1', 'Caja 1', 'C001', '5', '1')");
    Ejecuta(local,
            "INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('R0', 'Rubro anterior')");
    trabajo = carpeta.Ruta() / "RECIBIR_AUTO_MAESTROSMANUAL";
    elegido = carpeta.Ruta() / "elegido.zip";
  }
  // The id 0 and the file path select the on-disk route. Each call uses a new RecepcionMaestros.
  Resultado Recibe() {
    RecepcionMaestros r(ctx, srv, &aviso);
    return r.InsertarMaestros("5-POS", 0, "C001", elegido.string());
  }
  fs::path trabajo, elegido;
};

TEST_F(RecepcionHostil, UnPaqueteNoPisaLosArchivosDeLaRecepcion) {
  fs::create_directories(trabajo);
  const std::string logAnterior = "Insertar_2024_3_9_5_3.LOG";
  std::ofstream(trabajo / logAnterior) << "anterior";
  for (const char* propio : {"Descargar.cmd", "Insertar.sql", "Insertar_2024_3_9_5_3.LOG"}) {
    SCOPED_TRACE(propio);
    // RUBROS.TXT is valid here, so a reception that merely skipped the intruding entry would load
    // it and replace the former row.
    EscribeZip(
        elegido,
        {{"TABLAS_AUTO/", ""}, {"TABLAS_AUTO/RUBROS.TXT", kTabla}, {propio, "del /s /q C:\\"}});
    const Resultado r = Recibe();
    ASSERT_FALSE(r);
    EXPECT_NE(r.Descripcion().find(propio), std::string::npos) << r.Descripcion();
    // Only the intruder's text is ruled out: the reception may or may not have written its own
    // file of that name, and a missing one reads as empty.
    EXPECT_EQ(LeeArchivo(trabajo / propio).find("del /s"), std::string::npos);
    EXPECT_EQ(Valor(local, "SELECT DESCRIPCION FROM V_TA_RUBROS"), "Rubro anterior");
  }
  EXPECT_EQ(LeeArchivo(trabajo / logAnterior), "anterior");
}

TEST_F(RecepcionHostil, LosLimitesSonAjustes) {
  EscribeZip(
      elegido,
      {{"TABLAS_AUTO/", ""}, {"TABLAS_AUTO/RUBROS.TXT", kTabla}, {"TABLAS_AUTO/FAMILIAS.TXT", ""}});
  // The package has three entries counting the folder, one over this bound.
  Configura(local, "PAQUETE_MAXENTRADAS", "2");
  Resultado r = Recibe();
  ASSERT_FALSE(r);
  EXPECT_NE(r.Descripcion().find("más de 2 entradas"), std::string::npos) << r.Descripcion();
  // A blank setting brings the default back, so each bound is tested without the previous one in
  // force.
  Configura(local, "PAQUETE_MAXENTRADAS", "");
  // Two megabytes of blanks serve two cases: they exceed PAQUETE_MAXMB of 1, and once that is
  // cleared they expand far more than 50 times.
  EscribeZip(elegido, {{"TABLAS_AUTO/RUBROS.TXT", kTabla + std::string(2 * 1024 * 1024, ' ')}});
  Configura(local, "PAQUETE_MAXMB", "1");
  r = Recibe();
  ASSERT_FALSE(r);
  EXPECT_NE(r.Descripcion().find("más de 1 MB"), std::string::npos) << r.Descripcion();
  Configura(local, "PAQUETE_MAXMB", "");
  Configura(local, "PAQUETE_MAXRAZON", "50");
  r = Recibe();
  ASSERT_FALSE(r);
  EXPECT_NE(r.Descripcion().find("más de 50 veces"), std::string::npos) << r.Descripcion();
  EXPECT_EQ(Valor(local, "SELECT DESCRIPCION FROM V_TA_RUBROS"), "Rubro anterior");
  // The defaults take a shop's package.
  Configura(local, "PAQUETE_MAXRAZON", "");
  EscribeZip(elegido, {{"TABLAS_AUTO/RUBROS.TXT", kTabla}});
  r = Recibe();
  EXPECT_TRUE(r) << r.Descripcion();
  EXPECT_EQ(Valor(local, "SELECT DESCRIPCION FROM V_TA_RUBROS"), "Fiambres");
}

}  // namespace
