// File, array and grid helpers of the global module, on real files in a
// temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/forms/formulario.h"
#include "platform/forms/grilla.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "support/carpeta_temporal.h"
#include "tests/session/sesion_prueba.h"

namespace fs = std::filesystem;
using prueba::LanzadorQueAnota;
using prueba::VariableEntorno;

namespace {

// Checks the ModGlobal helpers that test, copy and write files, search arrays and tables, and
// clear or inspect grids. The file tests write raw bytes, call the helper and read the bytes back,
// so line endings and NULs are compared exactly. Temporary files go through one routine steered by
// its first argument: 1 creates with a first line, 2 appends, 3 closes and shows, 4 discards. The
// extension and path variables filled by the creating call must be passed on to the later ones.
// The array and grid tests need no folder.
std::string Lee(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the next call
// sees the whole content. Opening it also empties a file that was there.
void Escribe(const std::string& ruta, const std::string& contenido) {
  std::ofstream(ruta, std::ios::binary) << contenido;
}

class Archivos : public ::testing::Test {
 protected:
  CarpetaTemporal carpeta{"sesion-archivos"};
};

TEST_F(Archivos, ExistenciaConYSinComillas) {
  const std::string ruta = carpeta.Archivo("con blanco.txt");
  Escribe(ruta, "x");
  EXPECT_TRUE(ModGlobal::PuedeAbrirArchivo(ruta));
  EXPECT_TRUE(ModGlobal::ExisteArchivo(ruta));
  // Quotes around the path are accepted here, while PuedeAbrirArchivo takes them as part of the
  // name and fails.
  EXPECT_TRUE(ModGlobal::ExisteArchivo("\"" + ruta + "\""));
  EXPECT_FALSE(ModGlobal::PuedeAbrirArchivo("\"" + ruta + "\""));
  // Names match without regard to case; a folder or a missing file is no file.
  EXPECT_TRUE(ModGlobal::ExisteArchivo(carpeta.Archivo("CON BLANCO.TXT")));
  EXPECT_FALSE(ModGlobal::ExisteArchivo(carpeta.Ruta().string()));
  EXPECT_FALSE(ModGlobal::ExisteArchivo(carpeta.Archivo("no.txt")));
  EXPECT_FALSE(ModGlobal::PuedeAbrirArchivo(""));
}

TEST_F(Archivos, CopiaByteABytePorTamanio) {
  // The sizes cover an empty file, a single byte, exactly two 16 KiB pieces (32768), and six
  // pieces plus 1699 bytes (100003).
  for (size_t largo : {size_t{0}, size_t{1}, size_t{32768}, size_t{100003}}) {
    std::string contenido(largo, '\0');
    // As 7 is odd, 256 consecutive positions give every byte value once; position 1 gives 10, a
    // line feed, so a copy in text mode would show.
    for (size_t i = 0; i < largo; ++i) contenido[i] = static_cast<char>((i * 7 + 3) % 256);
    const std::string origen = carpeta.Archivo("origen.bin");
    const std::string destino = carpeta.Archivo("destino.bin");
    Escribe(origen, contenido);
    // This text is longer than the first two sources, so old bytes left behind the copy would fail
    // the comparison.
    Escribe(destino, "contenido anterior mas largo que el origen vacio");
    EXPECT_TRUE(ModGlobal::CopiaArchivo(origen, destino)) << largo;
    EXPECT_EQ(Lee(destino), contenido) << largo;
  }
}

// The count of 16 KiB pieces is a 16-bit number: from 512 MiB on the copy
// fails once the first piece is written (a sparse file: nothing is read).
TEST_F(Archivos, UnOrigenDe512MiBNoSeCopia) {
  const std::string origen = carpeta.Archivo("grande.bin");
  const std::string destino = carpeta.Archivo("destino.bin");
  Escribe(origen, "");
  Escribe(destino, "contenido anterior");
  // 536870912 / 16384 is 32768 pieces, one more than a signed 16-bit number holds, with no
  // remainder. The refused copy still leaves the destination emptied.
  std::filesystem::resize_file(origen, 536870912);
  EXPECT_FALSE(ModGlobal::CopiaArchivo(origen, destino));
  EXPECT_EQ(std::filesystem::file_size(destino), 0u);
}

TEST_F(Archivos, CopiaSinOrigenNoTocaElDestino) {
  const std::string destino = carpeta.Archivo("destino.txt");
  Escribe(destino, "queda");
  EXPECT_FALSE(ModGlobal::CopiaArchivo(carpeta.Archivo("no existe.txt"), destino));
  EXPECT_EQ(Lee(destino), "queda");
  EXPECT_FALSE(ModGlobal::CopiaArchivo(destino, carpeta.Archivo("no/hay/carpeta.txt")));
}

class Temporal : public Archivos {
 protected:
  // New temporary files go to our folder: $TMP counts when $TEMP is set.
  VariableEntorno temp{"TEMP", "1"};
  // The base class builds carpeta before this member, so its path is ready here; on the way out
  // the variable is restored before carpeta is destroyed.
  VariableEntorno tmp{"TMP", carpeta.Ruta().string()};
};

TEST_F(Temporal, FinesDeLineaSegunLaExtension) {
  struct Caso {
    const char* extension;
    const char* sufijo;
    const char* fin;
  };
  // The extension gets its dot in the caller's variable and keeps its case. Only the txt case
  // expects a second carriage return.
  for (const Caso& c :
       {Caso{"xls", ".xls", "\r\n"}, Caso{".XLS", ".XLS", "\r\n"}, Caso{"txt", ".txt", "\r\r\n"}}) {
    // An empty path asks for a generated name, so both variables start afresh for each case.
    std::string extension = c.extension, ruta;
    ModGlobal::ManejaArchivoTemporal(1, "primera", extension, ruta);
    EXPECT_EQ(extension, c.sufijo);
    ASSERT_FALSE(ruta.empty());
    EXPECT_EQ(fs::path(ruta).parent_path(), carpeta.Ruta());
    EXPECT_TRUE(ruta.ends_with(c.sufijo)) << ruta;
    // Appending an empty text still writes a line ending, hence the two endings in a row after
    // "primera" below.
    ModGlobal::ManejaArchivoTemporal(2, "", extension, ruta);
    ModGlobal::ManejaArchivoTemporal(2, "tercera", extension, ruta);
    std::string fin = c.fin;
    EXPECT_EQ(Lee(ruta), "primera" + fin + fin + "tercera" + fin);
    ModGlobal::ManejaArchivoTemporal(4, "", extension, ruta);
    EXPECT_FALSE(fs::exists(ruta));
  }
}

TEST_F(Temporal, UnaLineaEnBlancoAlCrearNoSeEscribe) {
  std::string extension = "txt", ruta;
  ModGlobal::ManejaArchivoTemporal(1, "   ", extension, ruta);
  ModGlobal::ManejaArchivoTemporal(4, "", extension, ruta);
  ModGlobal::ManejaArchivoTemporal(1, "   ", extension, ruta);
  ModGlobal::ManejaArchivoTemporal(3, "", extension, ruta);
  // Unlike an appended empty line, a blank first line leaves not even a line ending.
  EXPECT_EQ(Lee(ruta), "");
}

TEST_F(Temporal, NombresUnicosDentroDelMismoSegundoYPrivados) {
  std::set<std::string> rutas;
  for (int i = 0; i < 5; ++i) {
    // Declared inside the loop so that each pass starts with an empty path; a path kept from the
    // pass before would be used as given.
    std::string extension = "txt", ruta;
    ModGlobal::ManejaArchivoTemporal(1, "linea", extension, ruta);
    ModGlobal::ManejaArchivoTemporal(3, "", extension, ruta);
    rutas.insert(ruta);
    const auto permisos = fs::status(ruta).permissions();
    EXPECT_EQ(permisos & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  }
  // The set drops repeated paths, so five entries mean five different names.
  EXPECT_EQ(rutas.size(), 5u);
}

TEST_F(Temporal, CerrarYMostrarAbreElArchivoConSuAplicacion) {
  // Must exist before the closing call, which starts the viewer through the launcher installed at
  // that moment.
  LanzadorQueAnota lanzador;
  std::string extension = "txt", ruta;
  ModGlobal::ManejaArchivoTemporal(1, "hola", extension, ruta);
  ModGlobal::ManejaArchivoTemporal(3, "", extension, ruta);
  ASSERT_EQ(lanzador.llamadas.size(), 1u);
  EXPECT_EQ(lanzador.llamadas[0].programa, "xdg-open");
  EXPECT_EQ(lanzador.llamadas[0].argumentos, std::vector<std::string>{ruta});
  EXPECT_EQ(Lee(ruta), "hola\r\r\n");
}

TEST_F(Temporal, UnaRutaDadaSeUsaTalCual) {
  std::string extension = "csv", ruta = carpeta.Archivo("elegido");
  // The routine can write to ruta, so a copy is kept to show that no ".csv" was added to the given
  // name.
  const std::string elegida = ruta;
  ModGlobal::ManejaArchivoTemporal(1, "a;b", extension, ruta);
  ModGlobal::ManejaArchivoTemporal(4, "", extension, ruta);
  EXPECT_EQ(ruta, elegida);
  EXPECT_FALSE(fs::exists(elegida));
}

TEST(Arreglos, PertenenciaYBusquedaSinCaso) {
  EXPECT_TRUE(ModGlobal::EstaEnArreglo("tkfc", {"TK", "TKFC", "NC"}));
  EXPECT_FALSE(ModGlobal::EstaEnArreglo("FC", {"TK", "TKFC", "NC"}));
  EXPECT_FALSE(ModGlobal::EstaEnArreglo("TK", {}));
  // Numbers match by value across types, and 3 also matches the text "3"; a text that is no
  // number, or a Null, simply does not match.
  EXPECT_TRUE(ModGlobal::EstaEnArreglo(2, {1.5, 2.0}));
  EXPECT_TRUE(ModGlobal::EstaEnArreglo(3, {"3"}));
  EXPECT_FALSE(ModGlobal::EstaEnArreglo(3, {"tres", Variant::Nulo()}));

  const std::vector<std::string> tipos = {"FC", "nc", "ND", "NC"};
  // The third argument is the first index looked at: from 0 the lower-case "nc" at 1 matches, from
  // 2 the next match is 3, and a start at the size finds nothing.
  EXPECT_EQ(ModGlobal::BuscaEnArreglo(tipos, "NC", 0), 1);
  EXPECT_EQ(ModGlobal::BuscaEnArreglo(tipos, "NC", 2), 3);
  EXPECT_EQ(ModGlobal::BuscaEnArreglo(tipos, "NC", 4), -1);
  EXPECT_EQ(ModGlobal::BuscaEnArreglo(tipos, "TK", 0), -1);
}

TEST(Arreglos, TablaDelTotalizador) {
  // The third name is joined piece by piece because a plain literal would end at the NUL. Outer
  // blanks, the NUL and the character after it do not hinder the match with "almacén".
  gTablaTotalizador = {
      {"", ""}, {"Bebidas", "2"}, {std::string("  Almac\xC3\xA9n ") + '\0' + "\xC3\xBF", "1"}};
  EXPECT_EQ(ModGlobal::BuscaIndiceTabla(" BEBIDAS "), 1);
  EXPECT_EQ(ModGlobal::BuscaIndiceTabla("almac\xC3\xA9n"), 2);
  EXPECT_EQ(ModGlobal::BuscaIndiceTabla(""), 0);
  EXPECT_EQ(ModGlobal::BuscaIndiceTabla("Limpieza"), -1);
  // The table is global, so clearing it also keeps these rows from later tests.
  gTablaTotalizador.clear();
  EXPECT_EQ(ModGlobal::BuscaIndiceTabla("Bebidas"), -1);
}

TEST(Grillas, LimpiarUnaLineaYBuscarDatos) {
  Formulario form("FrmPrueba");
  Grilla& g = form.AgregaGrilla("Grilla1");
  g.SetCols(4).SetRows(3);
  for (int c = 0; c < 4; ++c) g.SetTextMatrix(1, c, "x" + std::to_string(c));
  // Clears row 1 from column 2 to the last one; a start past the last column, such as 9 below,
  // changes nothing.
  ModGlobal::LimpiaColumnaGrilla(g, 1, 2);
  EXPECT_EQ(g.TextMatrix(1, 1), "x1");
  EXPECT_EQ(g.TextMatrix(1, 2), "");
  EXPECT_EQ(g.TextMatrix(1, 3), "");
  ModGlobal::LimpiaColumnaGrilla(g, 1, 9);
  EXPECT_EQ(g.TextMatrix(1, 0), "x0");

  Grilla& vacia = form.AgregaGrilla("Grilla2");
  vacia.SetCols(2).SetRows(3);
  // Neither a heading in row 0 nor a cell of blanks counts as data.
  vacia.SetTextMatrix(0, 0, "Codigo");
  vacia.SetTextMatrix(2, 0, "   ");
  EXPECT_FALSE(ModGlobal::GrillasConDatos(nullptr, nullptr, nullptr));
  EXPECT_FALSE(ModGlobal::GrillasConDatos(&vacia));
  // Null grids are skipped, and g still holds "x0" and "x1" in row 1, which is enough for a yes.
  EXPECT_TRUE(ModGlobal::GrillasConDatos(nullptr, &vacia, &g));
  ModGlobal::LimpiaColumnaGrilla(g, 1, 0);
  EXPECT_FALSE(ModGlobal::GrillasConDatos(&g, &vacia));
}

}  // namespace
