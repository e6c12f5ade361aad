// The FTP client class, its job driver and the FTP window against a real FTP
// server on 127.0.0.1 (python3-pyftpdlib).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "mail/cftp.h"
#include "mail/frm_main_ftp.h"
#include "mail/servidores.h"
#include "mail/swftpc.h"
#include "platform/cls_sistema.h"
#include "platform/forms/host_sin_pantalla.h"
#include "platform/prompter_guion.h"
#include "support/carpeta_temporal.h"
#include "sync/servidor_ftp.h"

namespace fs = std::filesystem;

namespace {

void Escribe(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << s;
}

class FtpReal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ftp.Activo());
    ctx.carpetaPrograma = carpeta.Ruta().string();
    srv.prompt = &op;
  }
  bool Conecta(cFTP& f, const std::string& clave = "secreta") {
    f.PermiteSinCifrado(true);
    f.Esperas(5, 5);
    return f.OpenConnection("127.0.0.1", "pdv", clave, std::to_string(ftp.Puerto()));
  }
  std::string Comando(const std::string& resto) {
    return "SERVER=127.0.0.1;PUERTO=" + std::to_string(ftp.Puerto()) +
           ";USUARIO=pdv;PASSWORD=secreta;SINCIFRADO=SI;" + resto;
  }
  CarpetaTemporal carpeta{"ftptrab"};
  fs::path raiz = carpeta.Ruta() / "srv";
  ServidorFtp ftp{raiz, "pdv", "secreta", ServidorFtp::Modo::Normal, "elradfmw"};
  HostSinPantalla host;
  PrompterGuion op;
  Contexto ctx;
  Servicios srv;
};

TEST_F(FtpReal, ClaseFtpCarpetasListasYTransferencias) {
  cFTP f;
  EXPECT_FALSE(f.OpenConnection("127.0.0.1", "pdv", "otra", std::to_string(ftp.Puerto())));
  EXPECT_EQ(f.GetLastErrorMessage().rfind("InternetConnect error code: ", 0), 0u);
  ASSERT_TRUE(Conecta(f));
  f.SetTransferBinary();
  EXPECT_EQ(f.GetFTPDirectory(), "/");
  // A path with leading, doubled and trailing slashes walks two levels.
  f.FtpCreaArbolDirectorios("//docs//2024/");
  EXPECT_TRUE(fs::is_directory(raiz / "docs" / "2024"));
  EXPECT_EQ(f.GetFTPDirectory(), "/docs/2024");
  // Upload and download, byte-exact, with progress ending on (size, size).
  std::string datos(100000, '\0');
  for (size_t i = 0; i < datos.size(); ++i) datos[i] = static_cast<char>(i % 251);
  Escribe(carpeta.Ruta() / "l.bin", datos);
  std::vector<std::pair<int64_t, int64_t>> ev;
  f.FileTransferProgress = [&](int64_t a, int64_t t) { ev.emplace_back(a, t); };
  ASSERT_TRUE(f.FTPUploadFile(" " + (carpeta.Ruta() / "l.bin").string() + " ", " l.bin "));
  EXPECT_EQ(LeeArchivo(raiz / "docs" / "2024" / "l.bin"), datos);
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev.back(), std::make_pair(int64_t{100000}, int64_t{100000}));
  EXPECT_EQ(f.GetFTPFileSize("l.bin"), 100000);
  EXPECT_EQ(f.GetFTPFileSize("no-hay.bin"), -1);
  ASSERT_TRUE(f.FTPDownloadFile((carpeta.Ruta() / "v.bin").string(), "/docs/2024/l.bin"));
  EXPECT_EQ(LeeArchivo(carpeta.Ruta() / "v.bin"), datos);
  // Listing, rename, delete, folders.
  ASSERT_TRUE(f.CreateFTPDirectory("sub"));
  const cDirList* l = f.GetDirectoryListing("*.*");
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->Count(), 2);
  ASSERT_NE(l->Item("L.BIN"), nullptr);  // names found without regard to case
  EXPECT_EQ(l->Item("l.bin")->FileSize, 100000);
  EXPECT_TRUE(l->Item("SUB")->Directory);
  EXPECT_EQ(f.GetDirectoryListing("*.txt")->Count(), 0);
  ASSERT_TRUE(f.RenameFTPFile("l.bin", "m.bin"));
  ASSERT_TRUE(f.DeleteFTPFile("m.bin"));
  ASSERT_TRUE(f.RemoveFTPDirectory("sub"));
  EXPECT_TRUE(fs::is_empty(raiz / "docs" / "2024"));
  ASSERT_TRUE(f.SetFTPDirectory(".."));
  EXPECT_EQ(f.GetFTPDirectory(), "/docs");
  EXPECT_FALSE(f.SetFTPDirectory("no-existe"));
  EXPECT_EQ(f.GetFTPDirectory(), "/docs");
  // A missing local file creates nothing; the error names the step.
  EXPECT_FALSE(f.FTPUploadFile((carpeta.Ruta() / "nada.bin").string(), "nada.bin"));
  EXPECT_EQ(f.GetLastErrorMessage().rfind("FtpOpenFile:PutFile error code: ", 0), 0u);
  EXPECT_FALSE(fs::exists(raiz / "docs" / "nada.bin"));
  EXPECT_FALSE(f.FTPUploadFile(" ", "x"));
  // An empty remote file downloads as an empty file.
  Escribe(raiz / "docs" / "vacio.txt", "");
  ASSERT_TRUE(f.FTPDownloadFile((carpeta.Ruta() / "vacio.txt").string(), "vacio.txt"));
  EXPECT_EQ(fs::file_size(carpeta.Ruta() / "vacio.txt"), 0u);
}

// Both block transfers report after every 255-byte block with the file's
// size, then once more with (size, size); a file of 255 x n bytes ends with
// an empty last block.
TEST_F(FtpReal, AvancePorBloquesDe255) {
  cFTP f;
  ASSERT_TRUE(Conecta(f));
  f.SetTransferBinary();
  std::vector<std::pair<int64_t, int64_t>> ev;
  f.FileTransferProgress = [&](int64_t a, int64_t t) { ev.emplace_back(a, t); };
  for (int64_t tam : {0, 1, 254, 255, 256, 510, 1000, 70000}) {
    SCOPED_TRACE(tam);
    std::string datos(static_cast<size_t>(tam), '\0');
    for (size_t i = 0; i < datos.size(); ++i) datos[i] = static_cast<char>((i * 13) & 0xFF);
    std::vector<std::pair<int64_t, int64_t>> esperados;
    for (int64_t b = 255; b <= tam; b += 255) esperados.emplace_back(b, tam);
    esperados.emplace_back(tam, tam);
    Escribe(carpeta.Ruta() / "s.bin", datos);
    ev.clear();
    ASSERT_TRUE(f.FTPUploadFile((carpeta.Ruta() / "s.bin").string(), "s.bin"));
    EXPECT_EQ(LeeArchivo(raiz / "s.bin"), datos);
    EXPECT_EQ(ev, esperados);
    if (tam == 0) continue;  // an empty remote file is not fetched
    ev.clear();
    ASSERT_TRUE(f.FTPDownloadFile((carpeta.Ruta() / "b.bin").string(), "s.bin"));
    EXPECT_EQ(LeeArchivo(carpeta.Ruta() / "b.bin"), datos);
    EXPECT_EQ(ev, esperados);
  }
}

// A command the server refuses leaves its reply line alone; any other
// failure reads the step, " error code: ", the number, " Message: " and
// the text.
TEST_F(FtpReal, TextoDeLasFallas) {
  Escribe(carpeta.Ruta() / "l.bin", "abc");
  struct Caso {
    const char* nombre;
    std::function<bool(cFTP&)> hace;
    const char* comienzo;
  };
  const Caso casos[] = {
      {"clave", [&](cFTP& f) { return Conecta(f, "otra"); }, "530 "},
      {"carpeta", [](cFTP& f) { return f.SetFTPDirectory("no-existe"); }, "550 "},
      {"borrar", [](cFTP& f) { return f.DeleteFTPFile("no-hay.txt"); }, "550 "},
      {"quitar", [](cFTP& f) { return f.RemoveFTPDirectory("no-hay"); }, "550 "},
      {"local",
       [&](cFTP& f) { return f.FTPUploadFile((carpeta.Ruta() / "no.bin").string(), "no.bin"); },
       "FtpOpenFile:PutFile error code: -1 Message: No existe el archivo "},
      {"nombre", [](cFTP& f) { return f.CreateFTPDirectory("a\r\nDELE x"); },
       "CreateFTPDirectory error code: -1 Message: El nombre de la carpeta"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    cFTP f;
    if (std::string(c.nombre) != "clave") {
      ASSERT_TRUE(Conecta(f));
    }
    EXPECT_FALSE(c.hace(f));
    EXPECT_EQ(f.GetLastErrorMessage().rfind(c.comienzo, 0), 0u) << f.GetLastErrorMessage();
  }
  // No server on the port: the step and the library's number.
  int puerto = 0;
  {
    ServidorFtp otro(carpeta.Ruta() / "otro", "pdv", "secreta");
    ASSERT_TRUE(otro.Activo());
    puerto = otro.Puerto();
  }
  cFTP f;
  f.PermiteSinCifrado(true);
  f.Esperas(5, 5);
  EXPECT_FALSE(f.OpenConnection("127.0.0.1", "pdv", "secreta", std::to_string(puerto)));
  EXPECT_EQ(f.GetLastErrorMessage(),
            "InternetConnect error code: 7 Message: No se pudo conectar con el servidor FTP "
            "127.0.0.1.");
}

TEST_F(FtpReal, ClavesDelComandoPorNombreEntero) {
  const std::string c =
      "PROXYPASS=x;server=host;SERVER2=otro;USUARIO=PASSWORD=no;PASSWORD=si;ARCHIVO=a;b";
  EXPECT_EQ(SWFTPc::LeeClave(c, "PROXY"), "");
  EXPECT_EQ(SWFTPc::LeeClave(c, "PROXYPASS"), "x");
  EXPECT_EQ(SWFTPc::LeeClave(c, "SERVER"), "host");
  EXPECT_EQ(SWFTPc::LeeClave(c, "USUARIO"), "PASSWORD=no");
  EXPECT_EQ(SWFTPc::LeeClave(c, "PASSWORD"), "si");
  EXPECT_EQ(SWFTPc::LeeClave(c, "ARCHIVO"), "a");
  EXPECT_EQ(SWFTPc::LeeClave(c, "DIRWEB"), "");
  EXPECT_EQ(SWFTPc::LeeClave("SERVER =abc;", "SERVER"), "abc");
}

TEST_F(FtpReal, TrabajosDelConductor) {
  const std::string local = (carpeta.Ruta() / "local").string() + "/";
  Escribe(carpeta.Ruta() / "local" / "a.txt", "uno");
  Escribe(carpeta.Ruta() / "local" / "b.txt", "dos");
  SWFTPc d(ctx, srv);
  d.segundosConexion = 5;
  d.segundosSinDatos = 5;
  // Command file: three lines, the second empty, the third missing locally.
  Escribe(carpeta.Ruta() / "ComandosI.txt", "a.txt\r\n\r\nno-hay.txt\r\n");
  EXPECT_TRUE(d.EjecutaComandoFTP(
      Comando("DOWNLOAD=NO;ARCHIVO=comandosi.txt;DIRWEB=docs/2024;DIRDESTINO=" + local + ";")));
  EXPECT_EQ(LeeArchivo(raiz / "docs" / "2024" / "a.txt"), "uno");
  ASSERT_GE(d.Avisos().size(), 2u);
  EXPECT_EQ(d.Avisos()[0],
            "||FTP Subiendo||"
            "|Subiendo 1 de 3|Subiendo a.txt");
  EXPECT_NE(d.Avisos().back().find("no-hay.txt"), std::string::npos);
  // Every named file there: success.
  Escribe(carpeta.Ruta() / "ComandosI.txt", "a.txt\nb.txt\n");
  EXPECT_FALSE(d.EjecutaComandoFTP(
      Comando("DOWNLOAD=NO;ARCHIVO=ComandosI.txt;DIRWEB=/docs/2024;DIRDESTINO=" + local + ";")));
  EXPECT_EQ(LeeArchivo(raiz / "docs" / "2024" / "b.txt"), "dos");
  // Whole folder down into a missing local folder, which is made.
  const std::string bajada = (carpeta.Ruta() / "bajada").string() + "/";
  EXPECT_FALSE(d.EjecutaComandoFTP(
      Comando("DOWNLOAD=SI;ARCHIVO=TODOS;DIRWEB=docs/2024;DIRDESTINO=" + bajada + ";")));
  EXPECT_EQ(LeeArchivo(carpeta.Ruta() / "bajada" / "b.txt"), "dos");
  // Single delete, single download, and a direction the driver does not know.
  EXPECT_FALSE(d.EjecutaComandoFTP(
      Comando("DOWNLOAD=BORRAR;ARCHIVO=a.txt;DIRWEB=docs/2024;DIRDESTINO=" + local + ";")));
  EXPECT_FALSE(fs::exists(raiz / "docs" / "2024" / "a.txt"));
  EXPECT_TRUE(d.EjecutaComandoFTP(
      Comando("DOWNLOAD=SI;ARCHIVO=a.txt;DIRWEB=docs/2024;DIRDESTINO=" + local + ";")));
  EXPECT_TRUE(d.EjecutaComandoFTP(
      Comando("DOWNLOAD=QUIZAS;ARCHIVO=b.txt;DIRWEB=docs/2024;DIRDESTINO=" + local + ";")));
  // A refused password, and encryption required of a plain server: failure.
  EXPECT_TRUE(
      d.EjecutaComandoFTP("SERVER=127.0.0.1;PUERTO=" + std::to_string(ftp.Puerto()) +
                          ";USUARIO=pdv;PASSWORD=otra;SINCIFRADO=SI;DOWNLOAD=SI;ARCHIVO=b.txt;"
                          "DIRDESTINO=" +
                          local + ";"));
  EXPECT_TRUE(d.EjecutaComandoFTP("SERVER=127.0.0.1;PUERTO=" + std::to_string(ftp.Puerto()) +
                                  ";USUARIO=pdv;PASSWORD=secreta;DOWNLOAD=SI;ARCHIVO=b.txt;"
                                  "DIRWEB=docs/2024;DIRDESTINO=" +
                                  local + ";"));
}

// A file of a folder upload that fails is shown failed, reconnected and
// tried once more; the retry is not shown (only the command-file job tells
// its retries), and the job goes on with the next file.
TEST_F(FtpReal, SubidaDeCarpetaMuestraLaFallaSinElReintento) {
  const std::string local = (carpeta.Ruta() / "carpeta").string() + "/";
  Escribe(carpeta.Ruta() / "carpeta" / "ok.txt", "bien");
  Escribe(carpeta.Ruta() / "carpeta" / "mal\r\nDELE x.txt", "mal");
  SWFTPc d(ctx, srv);
  d.segundosConexion = 5;
  d.segundosSinDatos = 5;
  EXPECT_TRUE(d.EjecutaComandoFTP(
      Comando("DOWNLOAD=NO;ARCHIVO=TODOS;DIRWEB=subidas;DIRDESTINO=" + local + ";")));
  EXPECT_EQ(LeeArchivo(raiz / "subidas" / "ok.txt"), "bien");
  bool fallo = false;
  for (const std::string& a : d.Avisos()) {
    EXPECT_EQ(a.find("REINTENTANDO"), std::string::npos) << a;
    EXPECT_EQ(a.find("** OK"), std::string::npos) << a;
    if (a == "||FTP Subiendo|||Subiendo |** FALLO  mal\r\nDELE x.txt") fallo = true;
  }
  EXPECT_TRUE(fallo);
}

TEST_F(FtpReal, VentanaFtp) {
  Escribe(raiz / "a.txt", "hola");
  fs::create_directories(raiz / "sub");
  {
    frmMainFTP v(ctx, srv);
    EXPECT_EQ(v.Caption(), "No Conectado.");
    v.Ctrl("txtServer").SetText("127.0.0.1:" + std::to_string(ftp.Puerto()));
    v.Ctrl("txtUser").SetText("pdv");
    v.Ctrl("txtPassword").SetText("otra");
    v.Ctrl("chkSinCifrado").SetValue(1);
    op.Responde(msg::OK, "No se pudo conectar");
    v.Pulsa(v.Ctrl("cmdConnect"));
    // The refusal says only that; the server's words are not shown.
    EXPECT_EQ(op.Ultimo().texto, "No se pudo conectar");
    EXPECT_EQ(op.Ultimo().titulo, "Aviso al Operador");
    v.Ctrl("txtPassword").SetText("secreta");
    v.Pulsa(v.Ctrl("cmdConnect"));
    EXPECT_EQ(v.Caption().rfind("Conectado a 127.0.0.1", 0), 0u);
    const auto& filas = v.Ctrl("lv").ListItems();
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[0].Text, "..");
    std::map<std::string, ElementoLista> por;
    for (const auto& e : filas) por[e.Text] = e;
    EXPECT_EQ(por["sub"].SubItems[0], "< DIRECTORIO >");
    EXPECT_EQ(por["a.txt"].SubItems[0], "4");
    EXPECT_EQ(por["a.txt"].SubItems[2], " -  -  -  -  N  -  -  -  - ");
    // Download by choosing a file; rename; make a folder; delete it.
    v.Selecciona("a.txt");
    op.RespondeArchivo((carpeta.Ruta() / "bajado.txt").string());
    op.Responde(msg::OK, "Bajada completada en ");
    v.Pulsa(v.Ctrl("cmdDownload"));
    EXPECT_EQ(LeeArchivo(carpeta.Ruta() / "bajado.txt"), "hola");
    v.Selecciona("a.txt");
    op.RespondeTexto("b.txt");
    op.Responde(msg::OK, "Se ha renombrado al archivo correctamente");
    v.Pulsa(v.Ctrl("cmdRename"));
    EXPECT_TRUE(fs::exists(raiz / "b.txt"));
    v.Selecciona("..");
    v.Pulsa(v.Ctrl("cmdDelete"));  // nothing happens on ".."
    v.Selecciona("sub");
    op.Responde(msg::Yes, "Esta usted seguro que desea eliminarsub?");
    op.Responde(msg::OK, "El directorio sub fue eliminado correctamente");
    v.Pulsa(v.Ctrl("cmdDelete"));
    EXPECT_FALSE(fs::exists(raiz / "sub"));
    op.RespondeTexto("  ");
    v.Pulsa(v.Ctrl("cmdCreateDir"));  // a blank name does nothing
    EXPECT_TRUE(op.SinPendientes());
  }
  // The last server and user come back; the password only scrambled on disk.
  frmMainFTP w(ctx, srv);
  EXPECT_EQ(w.Ctrl("txtUser").Text(), "pdv");
  EXPECT_EQ(w.Ctrl("txtPassword").Text(), "secreta");
  const std::string ajustes = LeeArchivo(w.ArchivoAjustes());
  EXPECT_EQ(ajustes.find("secreta"), std::string::npos);
  EXPECT_EQ(fs::status(w.ArchivoAjustes()).permissions() & fs::perms::group_read, fs::perms::none);
}

}  // namespace
