// Settings files: Windows profile rules, safe writes on real files in a
// temporary folder, damaged files, read-only files and folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/archivo_ini.h"
#include "platform/cls_ini.h"
#include "platform/cls_utiles.h"

namespace fs = std::filesystem;

namespace {

// Binary mode, so line endings are compared exactly as stored. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string LeeBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content. The length comes from the view, so zero bytes and bytes that are not
// valid text are written as they are.
void EscribeBytes(const fs::path& p, std::string_view b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
}

// Keeps the permission bits and drops the file type. stat follows symbolic links, so for a link
// the answer is about its target.
mode_t Permisos(const fs::path& p) {
  struct stat st;
  stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// A temporary program folder (PDV_HOME) for each test.
class Ini : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char plantilla[] = "/tmp/pdv_ini_XXXXXX";
    dir_ = mkdtemp(plantilla);
    setenv("PDV_HOME", dir_.c_str(), 1);
  }
  // Owner rights are given back first: a test may leave a folder without write permission, and its
  // entries could not be removed. The calls that take ec record an error there instead of
  // throwing.
  void TearDown() override {
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
    unsetenv("PDV_HOME");
  }
  fs::path dir_;
};

TEST(ArchivoIni, ReglasDeLectura) {
  ArchivoIni ini = ArchivoIni::DesdeTexto(
      "; comentario\r\n"
      "suelta=fuera de seccion\r\n"
      "[BaseDeDatos]\r\n"
      "  Servidor = srv01  \r\n"
      "DbName=\r\n"
      "Usuario=\"  con blancos  \"\r\n"
      "Comillas='x'\r\n"
      "Igual=a=b\r\n"
      "linea sin igual\r\n"
      "servidor=segunda\r\n"
      "[PC01|ADMINBaseDeDatos]\r\n"
      "[ pc01|admin ]\r\n"
      "Clave=1\r\n"
      "[BASEDEDATOS]\r\n"
      "Extra=2\r\n"
      "[Vacia");
  // Names match without regard to case, blanks around the value are dropped, and of two equal keys
  // the first wins: the later "servidor=segunda" is not seen.
  EXPECT_EQ(ini.Lee("basededatos", "SERVIDOR"), "srv01");
  EXPECT_EQ(ini.Lee("BaseDeDatos", "DbName"), "") << "an empty value is not absent";
  // One pair of enclosing quotes is removed and the blanks inside it are kept, which is how a
  // value can begin or end with a blank.
  EXPECT_EQ(ini.Lee("BaseDeDatos", "Usuario"), "  con blancos  ");
  EXPECT_EQ(ini.Lee("BaseDeDatos", "Comillas"), "x");
  EXPECT_EQ(ini.Lee("BaseDeDatos", "Igual"), "a=b");
  EXPECT_EQ(ini.Lee("BaseDeDatos", "Extra"), "2") << "a repeated section counts together";
  // Blanks inside the brackets do not count, so "[ pc01|admin ]" is found. The longer name that
  // starts the same way is a section of its own.
  EXPECT_EQ(ini.Lee("PC01|ADMIN", "Clave"), "1");
  EXPECT_FALSE(ini.Lee("PC01|ADMINBaseDeDatos", "Clave"));
  EXPECT_FALSE(ini.Lee("BaseDeDatos", "suelta"));
  EXPECT_FALSE(ini.Lee("BaseDeDatos", "Nada"));
  EXPECT_FALSE(ini.Lee("Otra", "Servidor"));
  EXPECT_FALSE(ini.Lee("BaseDeDatos", "linea sin igual"));
  // The unclosed "[Vacia" at the end counts as a section. The six keys below leave out the
  // repeated servidor and the line without an equals sign, and include Extra from the second
  // block.
  EXPECT_EQ(ini.Secciones().size(), 4u);  // the repeated one counted once
  EXPECT_EQ(ini.Claves("basededatos").size(), 6u);
}

TEST(ArchivoIni, EscrituraConservaElRestoYLasTerminaciones) {
  const std::string original = "; cabecera\r\n[A]\r\nuno=1\r\n\r\n[B]\r\ndos=2\r\n";
  ArchivoIni ini = ArchivoIni::DesdeTexto(original);
  EXPECT_EQ(ini.Texto(), original);
  // The value changes in place and the key keeps its spelling in the file, "uno", although it is
  // given as "UNO". A new key goes after the last one of its section, before the blank line; a new
  // section goes at the end after a blank line, with the file's own CRLF.
  EXPECT_TRUE(ini.Fija("a", "UNO", "uno nuevo"));
  EXPECT_TRUE(ini.Fija("A", "tres", "3"));
  EXPECT_TRUE(ini.Fija("C", "cuatro", ""));
  EXPECT_EQ(
      ini.Texto(),
      "; cabecera\r\n[A]\r\nuno=uno nuevo\r\ntres=3\r\n\r\n[B]\r\ndos=2\r\n\r\n[C]\r\ncuatro=\r\n");
  EXPECT_EQ(ini.Lee("c", "cuatro"), "");
}

TEST(ArchivoIni, ValoresQueVuelvenExactos) {
  const char* valores[] = {"",  " a", "a ",  "\"q\"",   "'q'",    "\"",    "'",    "\"a",     "a'",
                           "=", ";x", "[s]", "ñandú €", "\t tab", "a=b=c", "\"\"", "x \"y\" "};
  ArchivoIni ini;
  // Reading trims blanks and removes quotes, so such values need protection when written: " a"
  // stored bare would come back as "a". The same key is rewritten on each round, so every value
  // also replaces the one before it.
  for (const char* v : valores) {
    ASSERT_TRUE(ini.Fija("S", "k", v)) << v;
    ArchivoIni otra = ArchivoIni::DesdeTexto(ini.Texto());
    EXPECT_EQ(otra.Lee("S", "k"), v) << "[" << v << "]";
  }
}

TEST(ArchivoIni, RechazaLoQueNoSePuedeGuardarSinRomperElArchivo) {
  ArchivoIni ini = ArchivoIni::DesdeTexto("[S]\nk=viejo\n");
  const std::string antes = ini.Texto();
  struct Caso {
    const char* seccion;
    const char* clave;
    // A std::string and not a pointer, so that the case with a zero byte inside keeps its four
    // characters.
    std::string valor;
  } casos[] = {
      {"S", "k", "dos\nlineas"},
      {"S", "k", "retorno\r"},
      {"S", "k", std::string("nu\0l", 4)},
      {"S", "", "v"},
      {"", "k", "v"},
      {"S]", "k", "v"},
      {"S\nX", "k", "v"},
      {"S", "k=x", "v"},
      {"S", "[k", "v"},
      {"S", ";k", "v"},
      {"S", "k\n", "v"},
      {"S", "k", "\xff"},
  };
  // Each case would change the meaning of the file when read back: a line break would start a new
  // line, a "]" would end the section name early, and a key starting with ";" would become a
  // comment. A refusal must leave the text exactly as it was.
  for (const Caso& c : casos) {
    EXPECT_FALSE(ini.Fija(c.seccion, c.clave, c.valor)) << c.seccion << "/" << c.clave;
    EXPECT_EQ(ini.Texto(), antes);
  }
}

TEST(ArchivoIni, ArchivosDanadosNoFallan) {
  std::string binario;
  // 131 is odd, so each run of 256 steps gives all 256 byte values once, among them zero, line
  // breaks and brackets. The 2048 steps repeat that eight times.
  for (int i = 0; i < 2048; ++i) binario += static_cast<char>((i * 131 + 7) % 256);
  struct Caso {
    std::string bytes;
    const char* seccion;
    const char* clave;
    // Optional, so that "not found" differs from an empty value.
    std::optional<std::string> esperado;
  } casos[] = {
      {"[S]\nk=v", "S", "k", "v"},                // no final line break
      {"[S]\nk=va", "S", "k", "va"},              // cut in the middle
      {"[S", "S", "k", std::nullopt},             // cut in a section name
      {"\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},  // UTF-8 mark
      {std::string("\xFF\xFE[\0S\0]\0\n\0k\0=\0\xF1\0\n\0", 18), "S", "k", "ñ"},  // UTF-16
      {"[S]\nk=A\xF1o\n", "S", "k", "Año"},  // Windows-1252 from old files
      {std::string("[S]\nk=a\0b\n", 10), "S", "k", std::string("a\0b", 3)},
      {"\r\r\n\n[S]\rk=v\r", "S", "k", "v"},  // lone carriage returns
      {binario, "S", "k", std::nullopt},
  };
  for (const Caso& c : casos) {
    ArchivoIni ini = ArchivoIni::DesdeTexto(c.bytes);
    EXPECT_EQ(ini.Lee(c.seccion, c.clave), c.esperado);
    // However damaged the input, it must still accept a new section that can be found when the
    // resulting text is read again.
    EXPECT_TRUE(ini.Fija("Nueva", "clave", "valor"));
    EXPECT_EQ(ArchivoIni::DesdeTexto(ini.Texto()).Lee("Nueva", "clave"), "valor");
  }
}

TEST_F(Ini, LeeYGrabaEnLaCarpetaDelProgramaSinImportarMayusculas) {
  EXPECT_EQ(gIni().LeeValor("RM512qt.INI", "BaseDeDatos", "DbName", "Ravozoz"), "Ravozoz");
  ASSERT_TRUE(gIni().GrabaValor("RM512qt.INI", "BaseDeDatos", "DbName", "Pdv"));
  EXPECT_TRUE(fs::exists(dir_ / "RM512qt.INI"));
  EXPECT_EQ(gIni().LeeValor("rm512qt.ini", "basededatos", "DBNAME", "x"), "Pdv");
  // The name differs only in case from the file on disk, so that file is updated and keeps its
  // spelling.
  ASSERT_TRUE(gIni().GrabaValor("rm512qt.ini", "Otra", "k", "v"));
  EXPECT_FALSE(fs::exists(dir_ / "rm512qt.ini")) << "the existing file is the one written";
  EXPECT_EQ(LeeBytes(dir_ / "RM512qt.INI"), "[BaseDeDatos]\nDbName=Pdv\n\n[Otra]\nk=v\n");
  EXPECT_EQ(gIni().LeeValor(std::string(dir_ / "RM512QT.ini"), "Otra", "K"), "v");
  EXPECT_EQ(gIni().LeeValor("sin_archivo.ini", "S", "k", "def"), "def");
  // No temporary file is left behind.
  int archivos = 0;
  for (auto& e : fs::directory_iterator(dir_)) archivos += e.is_regular_file();
  EXPECT_EQ(archivos, 1);
}

TEST_F(Ini, ArchivoNuevoEnCarpetaExistenteEscritaConOtrasMayusculas) {
  fs::create_directories(dir_ / "Mascaras" / "Sub");
  // Either kind of slash separates folders, and folders that exist are matched without regard to
  // case. The new file itself takes the spelling given here.
  for (const char* nombre : {"mascaras\\nuevo.ini", "MASCARAS/SUB/otro.ini"}) {
    ASSERT_TRUE(gIni().GrabaValor(nombre, "S", "k", "v")) << nombre;
    EXPECT_EQ(gIni().LeeValor(nombre, "s", "K"), "v") << nombre;
  }
  EXPECT_TRUE(fs::exists(dir_ / "Mascaras" / "nuevo.ini"));
  EXPECT_TRUE(fs::exists(dir_ / "Mascaras" / "Sub" / "otro.ini"));
  EXPECT_FALSE(fs::exists(dir_ / "MASCARAS")) << "no second folder beside the existing one";
}

TEST_F(Ini, ValorConSaltoDeLineaSeRechazaYElArchivoQuedaIntacto) {
  ASSERT_TRUE(gIni().GrabaValor("a.ini", "S", "k", "uno"));
  const std::string antes = LeeBytes(dir_ / "a.ini");
  // Written as it is, this value would add a second [S] header and another k line. The whole write
  // is refused rather than cut at the first line.
  EXPECT_FALSE(gIni().GrabaValor("a.ini", "S", "k", "uno\n[S]\nk=inyectado"));
  EXPECT_EQ(LeeBytes(dir_ / "a.ini"), antes);
  EXPECT_EQ(gIni().LeeValor("a.ini", "S", "k"), "uno");
}

TEST_F(Ini, ConservaPermisosYProtegeCredenciales) {
  fs::path p = dir_ / "conf.ini";
  EscribeBytes(p, "[S]\nk=1\n");
  chmod(p.c_str(), 0640);
  ASSERT_TRUE(gIni().GrabaValor("conf.ini", "S", "k", "2"));
  EXPECT_EQ(Permisos(p), 0640u);
  // An ordinary write kept 0640. Storing UserPassWord narrows the file to its owner, 0600, and
  // what is stored is the output of Codifica, which Decodifica turns back into the original.
  ASSERT_TRUE(
      gIni().GrabaValor("conf.ini", "BaseDeDatos", "UserPassWord", gUtil().Codifica("secreto")));
  EXPECT_EQ(Permisos(p), 0600u);
  EXPECT_EQ(LeeBytes(p).find("secreto"), std::string::npos);
  EXPECT_EQ(gUtil().Decodifica(gIni().LeeValor("conf.ini", "BaseDeDatos", "UserPassWord")),
            "secreto");
  // Through a symbolic link the target is rewritten and the link stays.
  fs::create_symlink(p, dir_ / "enlace.ini");
  ASSERT_TRUE(gIni().GrabaValor("enlace.ini", "S", "k", "3"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "enlace.ini"));
  EXPECT_EQ(gIni().LeeValor("conf.ini", "S", "k"), "3");
}

TEST_F(Ini, ArchivoOCarpetaDeSoloLecturaYCarpetaInexistente) {
  fs::path p = dir_ / "ro.ini";
  EscribeBytes(p, "[S]\nk=1\n");
  chmod(p.c_str(), 0444);
  // Lacking write permission blocks the save but not the read, so the old value still comes back.
  EXPECT_FALSE(gIni().GrabaValor("ro.ini", "S", "k", "2"));
  EXPECT_EQ(LeeBytes(p), "[S]\nk=1\n");
  EXPECT_EQ(gIni().LeeValor("ro.ini", "S", "k"), "1");

  fs::create_directory(dir_ / "sololectura");
  EscribeBytes(dir_ / "sololectura" / "x.ini", "[S]\nk=1\n");
  chmod((dir_ / "sololectura").c_str(), 0555);
  // The folder is the read-only one here, and x.ini was not made read-only itself. Changing it is
  // refused just like creating a new file beside it.
  EXPECT_FALSE(gIni().GrabaValor("sololectura/x.ini", "S", "k", "2"));
  EXPECT_FALSE(gIni().GrabaValor("sololectura\\nuevo.ini", "S", "k", "2"));
  EXPECT_EQ(gIni().LeeValor("SoloLectura\\X.INI", "S", "k"), "1");

  // Missing folders are not created on the way: the write fails and the read falls back to the
  // default.
  EXPECT_FALSE(gIni().GrabaValor("no/existe/x.ini", "S", "k", "v"));
  EXPECT_FALSE(fs::exists(dir_ / "no"));
  EXPECT_EQ(gIni().LeeValor("no/existe/x.ini", "S", "k", "def"), "def");

  // A folder with the name of a settings file is treated as unreadable: the write is refused and
  // the read gives the default.
  fs::create_directory(dir_ / "carpeta.ini");
  EXPECT_FALSE(gIni().GrabaValor("carpeta.ini", "S", "k", "v"));
  EXPECT_EQ(gIni().LeeValor("carpeta.ini", "S", "k", "def"), "def");
}

TEST_F(Ini, ArchivoTruncadoOBinarioSeReescribeSinPerderLoLegible) {
  EscribeBytes(dir_ / "t.ini", "[S]\nuno=1\n[T]\ndos=2\x01\x02\xff\n[U");
  // The byte FF is not valid UTF-8, so it is read as Windows-1252 and comes back as the two bytes
  // C3 BF. The value must read the same after the file is rewritten below.
  EXPECT_EQ(gIni().LeeValor("t.ini", "T", "dos"), "2\x01\x02\xC3\xBF");
  ASSERT_TRUE(gIni().GrabaValor("t.ini", "S", "nuevo", "n"));
  EXPECT_EQ(gIni().LeeValor("t.ini", "S", "uno"), "1");
  EXPECT_EQ(gIni().LeeValor("t.ini", "S", "nuevo"), "n");
  EXPECT_EQ(gIni().LeeValor("t.ini", "T", "dos"), "2\x01\x02\xC3\xBF");

  // One byte over the limit, the smallest size that is turned down. Reading gives the default, and
  // the size check at the end shows that the refused write left the file alone.
  std::string grande(ArchivoIni::kTamanoMaximo + 1, 'x');
  EscribeBytes(dir_ / "grande.ini", grande);
  EXPECT_EQ(gIni().LeeValor("grande.ini", "S", "k", "def"), "def");
  EXPECT_FALSE(gIni().GrabaValor("grande.ini", "S", "k", "v"))
      << "never replaces what it cannot read";
  EXPECT_EQ(fs::file_size(dir_ / "grande.ini"), grande.size());
}

}  // namespace
