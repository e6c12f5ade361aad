// The FTP client against a real FTP server on 127.0.0.1 (python3-pyftpdlib).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "data/red/cliente_ftp.h"
#include "mail/servidores.h"
#include "support/carpeta_temporal.h"
#include "sync/servidor_ftp.h"

namespace fs = std::filesystem;

namespace {

// Permission letters given to the pyftpdlib server. The tests list, fetch, store, make, rename and
// delete, so a letter taken out makes the server refuse the matching step.
constexpr const char* kTodo = "elradfmw";

// Creates missing parent folders first and replaces what the file held. The stream is a temporary,
// closed at the end of its statement, so the bytes are on disk before the caller's next step.
// Binary mode keeps line breaks as given.
void Escribe(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << s;
}

// Repeatable test bytes. The i / 255 term shifts the pattern slowly, so a block lost or repeated
// in transfer shows: byte 10 is 70, while byte 266 is 1863 & 0xFF = 71. From 4 bytes up the start
// is CR LF LF CR, which any line-ending conversion would alter.
std::string Binario(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 255) & 0xFF);
  if (n >= 4) s.replace(0, 4, "\r\n\n\r");
  return s;
}

// Member order matters: raiz is built from carpeta and ftp from raiz. Destruction runs backwards,
// so the server ends before its folder goes.
class ClienteFtpReal : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so a server that did not start is
  // reported once and not as a string of client errors.
  void SetUp() override { ASSERT_TRUE(ftp.Activo()); }
  // The password is a parameter so that a test can log in with a wrong one. The waits are cut to 5
  // seconds so a stalled transfer fails soon.
  DestinoFtp Destino(const std::string& clave = "secreta") const {
    DestinoFtp d = DestinoFtp::Desde(ftp.Direccion(), "pdv", clave);
    d.segundosConexion = 5;
    d.segundosSinDatos = 5;
    return d;
  }
  CarpetaTemporal carpeta{"ftpcli"};
  fs::path raiz = carpeta.Ruta() / "srv";
  ServidorFtp ftp{raiz, "pdv", "secreta", ServidorFtp::Modo::Normal, kTodo};
};

TEST_F(ClienteFtpReal, SubeYBajaExactoConAvance) {
  // Size 0 also has to report progress: the checks below want at least one event, ending in (0,
  // 0).
  for (size_t tam : {size_t{0}, size_t{1}, size_t{254}, size_t{70000}}) {
    SCOPED_TRACE(tam);
    const std::string datos = Binario(tam);
    Escribe(carpeta.Ruta() / "local.bin", datos);
    ClienteFtp c(Destino());
    std::vector<std::pair<int64_t, int64_t>> subida, bajada;
    // The folder can be made only on the first pass. On later ones it is already there, and the
    // check on disk accepts the client's refusal.
    ASSERT_TRUE(c.CreaCarpeta({}, "docs") || fs::is_directory(raiz / "docs"));
    Resultado r = c.Sube((carpeta.Ruta() / "local.bin").string(), {"docs"}, "a b.bin",
                         [&](int64_t a, int64_t t) { subida.emplace_back(a, t); });
    ASSERT_TRUE(r) << r.Descripcion();
    EXPECT_EQ(LeeArchivo(raiz / "docs" / "a b.bin"), datos);
    r = c.Descarga({"docs"}, "a b.bin", (carpeta.Ruta() / "vuelta.bin").string(),
                   [&](int64_t a, int64_t t) { bajada.emplace_back(a, t); });
    ASSERT_TRUE(r) << r.Descripcion();
    EXPECT_EQ(LeeArchivo(carpeta.Ruta() / "vuelta.bin"), datos);
    // Both directions keep the same rule: the last event is (size, size) and the count of bytes
    // never goes back, though it may repeat.
    for (const auto* ev : {&subida, &bajada}) {
      ASSERT_FALSE(ev->empty());
      EXPECT_EQ(ev->back(), std::make_pair(static_cast<int64_t>(tam), static_cast<int64_t>(tam)));
      for (size_t i = 1; i < ev->size(); ++i) EXPECT_LE((*ev)[i - 1].first, (*ev)[i].first);
    }
  }
}

TEST_F(ClienteFtpReal, ListaTamanosYCarpetas) {
  Escribe(raiz / "a" / "uno.txt", "123");
  Escribe(raiz / "a" / "vacio.txt", "");
  fs::create_directories(raiz / "a" / "sub");
  // A file past 2 GiB, sparse on disk.
  {
    // The file is created empty and closed at once, then stretched to 2147483653 bytes, a size
    // that does not fit in a signed 32-bit integer.
    std::ofstream(raiz / "a" / "grande.bin");
    fs::resize_file(raiz / "a" / "grande.bin", (int64_t{1} << 31) + 5);
  }
  ClienteFtp c(Destino());
  std::vector<EntradaFtp> lista;
  ASSERT_TRUE(c.Lista({"a"}, lista));
  std::map<std::string, EntradaFtp> porNombre;
  // Keyed by name because the order of the listing is not part of the check. The four names are
  // uno.txt, vacio.txt, grande.bin and sub.
  for (const EntradaFtp& e : lista) porNombre[e.nombre] = e;
  ASSERT_EQ(porNombre.size(), 4u);
  EXPECT_TRUE(porNombre["sub"].carpeta);
  EXPECT_FALSE(porNombre["uno.txt"].carpeta);
  EXPECT_EQ(porNombre["uno.txt"].tamano, 3);
  // Fourteen characters, the length of a full date and time such as 20240105101112.
  EXPECT_EQ(porNombre["uno.txt"].fecha.size(), 14u);

  int64_t tam = 0;
  ASSERT_TRUE(c.Tamano({"a"}, "grande.bin", tam));
  EXPECT_EQ(tam, (int64_t{1} << 31) + 5);
  // A leading "/" in the path reaches the same folder as {"a"} alone.
  ASSERT_TRUE(c.Tamano({"/", "a"}, "uno.txt", tam));
  EXPECT_EQ(tam, 3);
  EXPECT_FALSE(c.Tamano({"a"}, "no-hay.txt", tam));

  // An empty remote file arrives as an empty file.
  Escribe(carpeta.Ruta() / "vacio.txt", "previo");
  ASSERT_TRUE(c.Descarga({"a"}, "vacio.txt", (carpeta.Ruta() / "vacio.txt").string()));
  EXPECT_TRUE(fs::exists(carpeta.Ruta() / "vacio.txt"));
  // Size 0 proves that the earlier "previo" was replaced; existence alone would pass with the old
  // content.
  EXPECT_EQ(fs::file_size(carpeta.Ruta() / "vacio.txt"), 0u);

  // Folders made, a file renamed and deleted, a folder removed.
  ASSERT_TRUE(c.CreaCarpeta({"a"}, "nueva"));
  EXPECT_TRUE(fs::is_directory(raiz / "a" / "nueva"));
  ASSERT_TRUE(c.Renombra({"a"}, "uno.txt", "dos.txt"));
  EXPECT_TRUE(fs::exists(raiz / "a" / "dos.txt"));
  ASSERT_TRUE(c.BorraArchivo({"a"}, "dos.txt"));
  EXPECT_FALSE(fs::exists(raiz / "a" / "dos.txt"));
  ASSERT_TRUE(c.BorraCarpeta({"a"}, "nueva"));
  EXPECT_FALSE(fs::exists(raiz / "a" / "nueva"));
  // The folder went in the step before, so this refusal comes from the server. The text must name
  // both the action and the folder.
  Resultado r = c.BorraCarpeta({"a"}, "nueva");
  EXPECT_FALSE(r);
  EXPECT_NE(r.Descripcion().find("rechazó eliminar la carpeta nueva"), std::string::npos);
  // A name that would carry a second command is refused before anything is sent.
  EXPECT_FALSE(c.CreaCarpeta({"a"}, "x\r\nDELE vacio.txt"));
  EXPECT_TRUE(fs::exists(raiz / "a" / "vacio.txt"));
}

TEST_F(ClienteFtpReal, FallasConTextoClaroYNadaAMedias) {
  const std::string destino = (carpeta.Ruta() / "destino.bin").string();
  Escribe(destino, "lo que habia");
  Escribe(raiz / "x.bin", Binario(300000));

  ClienteFtp malaClave(Destino("otra"));
  Resultado r = malaClave.Descarga({}, "x.bin", destino);
  EXPECT_NE(r.Descripcion().find("rechazó el usuario o la contraseña"), std::string::npos);
  // The target keeps its old content after a failed login, so a failed download never costs the
  // user the file already there.
  EXPECT_EQ(LeeArchivo(destino), "lo que habia");

  // A missing local file or a folder fails before anything is made on the server.
  ClienteFtp c(Destino());
  r = c.Sube((carpeta.Ruta() / "no-existe.bin").string(), {}, "nuevo.bin");
  EXPECT_NE(r.Descripcion().find("No existe el archivo"), std::string::npos);
  r = c.Sube(carpeta.Ruta().string(), {}, "nuevo.bin");
  EXPECT_NE(r.Descripcion().find("no es un archivo"), std::string::npos);
  EXPECT_FALSE(fs::exists(raiz / "nuevo.bin"));

  // Encryption required against a plain server: refused, nothing moves.
  DestinoFtp cifrado = Destino();
  cifrado.seguridad = DestinoFtp::Seguridad::Exigida;
  r = ClienteFtp(cifrado).Descarga({}, "x.bin", destino);
  EXPECT_NE(r.Descripcion().find("no ofrece conexión cifrada"), std::string::npos);
  EXPECT_EQ(LeeArchivo(destino), "lo que habia");

  // Active mode works as well as passive.
  DestinoFtp activo = Destino();
  activo.pasivo = false;
  ASSERT_TRUE(ClienteFtp(activo).Descarga({}, "x.bin", destino));
  // The same target that outlived the failed downloads is replaced whole once one succeeds.
  EXPECT_EQ(LeeArchivo(destino), Binario(300000));
}

// A download stops at its bound whether the server tells the size first (a
// binary transfer asks it) or not (pyftpdlib gives no size in text mode), and
// leaves neither the file nor a piece of it; the file the target named stays.
TEST_F(ClienteFtpReal, DescargaAcotadaNoDejaNada) {
  constexpr int64_t kLimite = 64 * 1024;
  // One byte over the bound and exactly at it: 65537 must be refused and 65536 accepted. Neither
  // file holds line breaks, so text mode leaves the bytes equal.
  Escribe(raiz / "grande.bin", std::string(kLimite + 1, 'g'));
  Escribe(raiz / "justo.bin", std::string(kLimite, 'j'));
  const std::string destino = (carpeta.Ruta() / "destino.bin").string();
  for (const bool ascii : {false, true}) {
    SCOPED_TRACE(ascii ? "texto" : "binario");
    // Written again on each pass, since the one before ends with the content of justo.bin in this
    // file.
    Escribe(destino, "lo que habia");
    DestinoFtp d = Destino();
    d.ascii = ascii;
    d.maximoDescarga = kLimite;
    ClienteFtp c(d);
    Resultado r = c.Descarga({}, "grande.bin", destino);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.Error().Number, ClienteFtp::kExcedeMaximo);
    EXPECT_NE(r.Descripcion().find("grande.bin"), std::string::npos) << r.Descripcion();
    EXPECT_NE(r.Descripcion().find("pesa más de 65536 bytes"), std::string::npos)
        << r.Descripcion();
    EXPECT_EQ(LeeArchivo(destino), "lo que habia");
    EXPECT_FALSE(fs::exists(destino + ".parcial"));
    // Up to the bound is a download like any other.
    r = c.Descarga({}, "justo.bin", destino);
    ASSERT_TRUE(r) << r.Descripcion();
    EXPECT_EQ(LeeArchivo(destino), std::string(kLimite, 'j'));
  }
  // Without a bound of its own a download has the default one: a file past
  // 2 GiB (sparse on the server's disk) is refused and nothing is written.
  {
    std::ofstream(raiz / "enorme.bin");
    fs::resize_file(raiz / "enorme.bin", (int64_t{1} << 31) + 5);
  }
  ClienteFtp c(Destino());
  EXPECT_EQ(c.Destino().maximoDescarga, DestinoFtp::kMaximoDescarga);
  const std::string enorme = (carpeta.Ruta() / "enorme.bin").string();
  Resultado r = c.Descarga({}, "enorme.bin", enorme);
  ASSERT_FALSE(r);
  // The message gives the bound, not the size of the file, and a large bound is told in MB where
  // the small one above is in bytes.
  EXPECT_NE(r.Descripcion().find("pesa más de 1024 MB"), std::string::npos) << r.Descripcion();
  EXPECT_FALSE(fs::exists(enorme));
  EXPECT_FALSE(fs::exists(enorme + ".parcial"));
}

TEST(ClienteFtpCorte, UnaConexionCortadaNoDejaArchivo) {
  CarpetaTemporal carpeta{"ftpcorta"};
  const fs::path raiz = carpeta.Ruta() / "srv";
  // Written before the server starts, which also creates its root folder.
  Escribe(raiz / "x.bin", Binario(5000));
  ServidorFtp ftp(raiz, "pdv", "secreta", ServidorFtp::Modo::Corta, kTodo);
  ASSERT_TRUE(ftp.Activo());
  DestinoFtp d = DestinoFtp::Desde(ftp.Direccion(), "pdv", "secreta");
  d.segundosConexion = 3;
  d.segundosSinDatos = 3;
  ClienteFtp c(d);
  const std::string destino = (carpeta.Ruta() / "d.bin").string();
  Resultado r = c.Descarga({}, "x.bin", destino);
  EXPECT_FALSE(r);
  EXPECT_FALSE(fs::exists(destino));
  EXPECT_FALSE(fs::exists(destino + ".parcial"));
  Escribe(carpeta.Ruta() / "l.bin", "abc");
  // An upload over a cut connection must report failure too, even with only three bytes to send.
  EXPECT_FALSE(c.Sube((carpeta.Ruta() / "l.bin").string(), {}, "l.bin"));
}

// Checks the line parser alone, with no server. It takes both "fact=value;" lines and Unix long
// listings.
TEST(ClienteFtpLista, LineasDeListado) {
  struct Caso {
    const char* linea;
    bool lee;
    const char* nombre;
    bool carpeta;
    int64_t tamano;
  };
  // Fact names are read in either case, and names keep their inner blanks. The entries for the
  // folder itself and its parent are skipped, a folder's size is 0 even where the line says 4096,
  // a link loses its "-> destino", and a size that is not a number rejects the line.
  const Caso casos[] = {
      {"type=file;size=1234;modify=20240105101112; factura 1.pdf", true, "factura 1.pdf", false,
       1234},
      {"Type=dir;Modify=20240105101112; sub", true, "sub", true, 0},
      {"type=cdir; .", false, "", false, 0},
      {"type=pdir; ..", false, "", false, 0},
      {"-rw-r--r--   1 owner group  3000000000 Jan 05 10:11 grande.bin", true, "grande.bin", false,
       3000000000},
      {"drwxr-xr-x   2 owner group        4096 Jan 05  2023 carpeta con blancos", true,
       "carpeta con blancos", true, 0},
      {"lrwxrwxrwx   1 owner group          10 Jan 05 10:11 enlace -> destino", true, "enlace",
       false, 10},
      {"total 12", false, "", false, 0},
      {"", false, "", false, 0},
      {"?????????? ? ? ? ? ? ? ? raro", false, "", false, 0},
      {"-rw-r--r-- 1 o g abc Jan 05 10:11 tam-no-numero", false, "", false, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linea);
    EntradaFtp e;
    ASSERT_EQ(ClienteFtp::LeeLineaLista(c.linea, e), c.lee);
    // For a rejected line the other columns of the table are only fillers, so nothing is checked
    // in the entry.
    if (!c.lee) continue;
    EXPECT_EQ(e.nombre, c.nombre);
    EXPECT_EQ(e.carpeta, c.carpeta);
    EXPECT_EQ(e.tamano, c.tamano);
  }
}

}  // namespace
