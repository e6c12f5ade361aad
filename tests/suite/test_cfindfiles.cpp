// File search over a real folder tree: patterns and extension lists, the
// name test, sizes, attributes, the search going on after a refused entry,
// the stop command; and the drive, file and folder information.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <filesystem>
#include <fstream>

#include "platform/forms/host_sin_pantalla.h"
#include "platform/prompter_guion.h"
#include "platform/qt/aplicacion_qt.h"
#include "suite/cfindfiles.h"
#include "support/carpeta_temporal.h"

namespace {

namespace fs = std::filesystem;

class Busqueda : public ::testing::Test {
 protected:
  Busqueda() {
    srv.prompt = &operador;
    Archivo("a/informe.txt", 10);
    Archivo("a/Notas.TXT", 2000);
    Archivo("a/datos.csv", 5);
    Archivo("a/sub/informe.txt", 7);
    Archivo("a/sub/x.log", 1);
    fs::create_directories(raiz() / "a/informe.d");
  }
  fs::path raiz() const { return tmp.Ruta(); }
  void Archivo(const std::string& ruta, size_t bytes) {
    fs::create_directories((raiz() / ruta).parent_path());
    std::ofstream(raiz() / ruta) << std::string(bytes, 'x');
  }
  std::string Carpeta(const std::string& r) const { return (raiz() / r).string(); }

  HostSinPantalla host;
  PrompterGuion operador;
  Servicios srv;
  CarpetaTemporal tmp;
};

TEST_F(Busqueda, PatronesYNombres) {
  struct Caso {
    const char* patron, *nombre;
    int opcion;
    bool subcarpetas;
    int encontrados;
    const char* archivo;
  } casos[] = {
      {"*.txt", "", 1, true, 1, "a/Notas.TXT"},  // the folder stops at its first file
      {"*.txt;*.csv;", "", 1, false, 1, "a/Notas.TXT"},
      {";", "datos", 2, false, 1, "a/datos.csv"},        // "*.*", the name equal
      {"*.*", "INFORME", 2, true, 1, "a/informe.txt"},  // refused entries are passed over
      {"*.log", "", 1, true, 1, ""},
  };
  for (const Caso& c : casos) {
    cFindFiles f(srv);
    f.SearchSubDirs = c.subcarpetas;
    std::string archivo;
    int eventos = 0, inicios = 0;
    f.GetFile = [&](const std::string&) { ++eventos; };
    f.InitSearch = [&] { ++inicios; };
    f.Find(Carpeta("a"), c.patron, c.nombre, c.opcion, archivo);
    EXPECT_EQ(f.FilesCount(), c.encontrados) << c.patron << " " << c.nombre;
    EXPECT_EQ(eventos, c.encontrados);
    EXPECT_EQ(inicios, 1);
    EXPECT_EQ(archivo, *c.archivo ? Carpeta(c.archivo) : "") << c.patron;
  }
  cFindFiles f(srv);
  std::string a;
  EXPECT_FALSE(f.ColExtensions());
  f.Find(Carpeta("a"), "*.txt;*.csv", "", 1, a);
  EXPECT_EQ(*f.ColExtensions(), (std::vector<std::string>{"txt", "csv"}));
}

// Names, the sought name and extensions match in any case for every letter,
// "Ñ" and "É" as much as "A".
TEST_F(Busqueda, MayusculasConEnieYAcentos) {
  Archivo("n/CAÑA DULCE.ÉXT", 3);
  Archivo("n/otro.txt", 3);
  struct CasoLetras {
    const char *patron, *nombre;
    int opcion;
  } casos[] = {
      {"*.éxt;*.csv", "caña dulce", 2},  // extension list, the name equal
      {"*.*", "aña", 1},                 // the name contained
      {"*.*", "CAÑA DULCE", 2},
  };
  for (const CasoLetras& c : casos) {
    SCOPED_TRACE(std::string(c.patron) + " " + c.nombre);
    cFindFiles f(srv);
    std::string archivo;
    f.Find(Carpeta("n"), c.patron, c.nombre, c.opcion, archivo);
    EXPECT_EQ(f.FilesCount(), 1);
    EXPECT_EQ(archivo, Carpeta("n/CAÑA DULCE.ÉXT"));
  }
}

TEST_F(Busqueda, UnaEntradaRechazadaNoCortaLaCarpeta) {
  cFindFiles f(srv);
  std::string archivo;
  // "informe.d" (a folder) sorts before "informe.txt" and is refused by the add step.
  f.SearchSubDirs = false;
  f.Find(Carpeta("a"), "informe*", "informe", 2, archivo);
  EXPECT_EQ(archivo, Carpeta("a/informe.txt"));
  EXPECT_EQ(f.FilesCount(), 1);
  EXPECT_DOUBLE_EQ(f.TotalSize(), 10);
}

TEST_F(Busqueda, TamaniosAtributosYNombresProhibidos) {
  cFindFiles f(srv);
  f.SetMinFileSize(TipoImporte(100));
  std::string archivo;
  f.Find(Carpeta("a"), "*.*", "", 1, archivo);
  EXPECT_EQ(f.ColFiles(), (std::vector<std::string>{Carpeta("a/Notas.TXT")}));
  operador.Responde(msg::OK, "El valor máximo no puede ser menor al valor mínimo");
  f.SetMaxFileSize(TipoImporte(50));
  EXPECT_TRUE(f.MaxFileSize().EsCero());
  f.SetMaxFileSize(TipoImporte(100));
  EXPECT_EQ(f.MaxFileSize(), TipoImporte(100));
  f.SetAttributes(0);
  EXPECT_EQ(f.Attributes(), 32);
  f.SetAttributes(1);
  EXPECT_EQ(f.Attributes(), 33);
  f.SetAttributes(32);
  EXPECT_EQ(f.Attributes(), 32);  // bits, not a sum
  operador.Responde(msg::OK, "El nombre de archivo no puede contener ninguno de estos caracteres");
  int fines = 0, inicios = 0;
  f.EndSearch = [&] { ++fines; };
  f.InitSearch = [&] { ++inicios; };
  f.Find(Carpeta("a"), "*.*", "c:x", 1, archivo);
  EXPECT_EQ(fines, 1);
  EXPECT_EQ(inicios, 0);
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(Busqueda, DetenerLaBusqueda) {
  cFindFiles f(srv);
  std::string archivo;
  f.GetFile = [&](const std::string&) { f.StopSearch(); };
  f.Find(Carpeta("a"), "*.txt", "", 1, archivo);
  EXPECT_EQ(f.FilesCount(), 1);  // the subfolder was not searched
  EXPECT_EQ(f.DirCount(), 2);
}

TEST_F(Busqueda, InformacionDeArchivosYUnidades) {
  cFindFiles f(srv);
  EXPECT_FALSE(f.ColDrives().empty());
  EXPECT_TRUE(f.IsDirectory(Carpeta("a")));
  EXPECT_TRUE(f.FileExist(Carpeta("a") + "/"));
  EXPECT_TRUE(f.FileExist(Carpeta("a") + "/*.csv"));
  EXPECT_FALSE(f.FileExist(Carpeta("a") + "/*.pdf"));
  EXPECT_EQ(f.GetExtension("/x/y.tar.gz"), "gz");
  EXPECT_EQ(f.GetExtension("/x.d/y"), "");
  EXPECT_EQ(f.GetExtension("/x/.bashrc"), "bashrc");
  EXPECT_EQ(f.GetFileName(Carpeta("a/datos.csv")), "datos.csv");
  EXPECT_EQ(f.GetFormatSize(1023), "1023 bytes");
  EXPECT_EQ(f.GetFormatSize(1024), "1,00 KB");
  EXPECT_EQ(f.GetFormatSize(1048575), "1024,00 KB");
  EXPECT_EQ(f.GetFormatSize(-5), "-5 bytes");
  EXPECT_EQ(f.GetFormatSize(5.0 * 1073741824), "5,00 GB");
  EXPECT_EQ(f.GetDriveType("/no/existe"), "DRIVE_NO_ROOT_DIR");
  EXPECT_FALSE(f.GetDriveFromPath(Carpeta("a")).empty());
  EXPECT_TRUE(f.DriveIsReady(f.GetDriveFromPath(Carpeta("a"))));
  TipoImporte libre, total;
  EXPECT_TRUE(f.GetDiskFreeSpace(Carpeta("a"), libre, total).EsCero());
  EXPECT_GT(total, TipoImporte());
  EXPECT_EQ(f.GetFileDateTime(Carpeta("a/datos.csv"), 1), Fecha::Hoy());
  EXPECT_EQ(f.GetFileDateTime(Carpeta("a/datos.csv"), 9), Fecha());
  EXPECT_EQ(f.GetFileDateTime(Carpeta("a") + "/", 1), Fecha());
  EXPECT_EQ(f.CompactPath("/home/usuario/documentos/informes/2026/marzo.txt", 30).size(), 29u);
  EXPECT_EQ(cFindFiles::AtributosDe(Carpeta("a")), 16);
  EXPECT_EQ(cFindFiles::AtributosDe(Carpeta("a/datos.csv")), 32);
  ::chmod(Carpeta("a/datos.csv").c_str(), 0444);
  EXPECT_EQ(cFindFiles::AtributosDe(Carpeta("a/datos.csv")), 33);
}

// The type of a file is the desktop's own description of it, as the shell
// told it: by what the file is, not by a text made from its extension.
TEST_F(Busqueda, TipoDeArchivoDelEscritorio) {
  cFindFiles f(srv);
  Archivo("a/sin_extension", 3);
  std::ofstream(raiz() / "a/foto.dat", std::ios::binary) << "\x89PNG\r\n\x1a\n";
  struct Caso {
    std::string ruta, tipoMime;  // "" for a path that does not exist
  };
  const Caso casos[] = {
      {Carpeta("a/datos.csv"), "text/csv"}, {Carpeta("a/informe.txt"), "text/plain"},
      {Carpeta("a"), "inode/directory"},    {Carpeta("a/foto.dat"), "image/png"},
      {Carpeta("a/no_existe.txt"), ""},
  };
  QMimeDatabase base;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ruta);
    const std::string esperado =
        c.tipoMime.empty()
            ? std::string()
            : base.mimeTypeForName(QString::fromStdString(c.tipoMime)).comment().toStdString();
    EXPECT_EQ(f.GetFileType(c.ruta), esperado);
    if (!c.tipoMime.empty()) {
      EXPECT_FALSE(esperado.empty());
    }
  }
  EXPECT_NE(f.GetFileType(Carpeta("a/datos.csv")), f.GetFileType(Carpeta("a/informe.txt")));
}

// The folder chooser goes through the prompt interface: the operator's
// choice comes back, a cancel gives "".
TEST_F(Busqueda, ElegirCarpeta) {
  cFindFiles f(srv);
  operador.RespondeCarpeta(Carpeta("a/sub"), "Carpeta de destino");
  EXPECT_EQ(f.BrowseForFolder(0, "Carpeta de destino"), Carpeta("a/sub"));
  EXPECT_EQ(operador.Ultimo().tipo, PromptMostrado::Carpeta);
  EXPECT_EQ(operador.Ultimo().titulo, "Carpeta de destino");
  operador.RespondeCarpeta("");
  EXPECT_EQ(f.BrowseForFolder(0, "Otra"), "");
  EXPECT_TRUE(operador.SinPendientes());
}

// The icon the desktop shows for a file, small or large, and drawn into a
// picture; nothing for a file that does not exist.
TEST_F(Busqueda, IconosDeArchivos) {
  AplicacionQt();
  cFindFiles f(srv);
  const std::string archivo = Carpeta("a/informe.txt");
  struct Caso {
    int32_t banderas;
    int lado;
  };
  for (const Caso& c : {Caso{256 + 1, 16}, Caso{256, 32}}) {
    const QImage icono = f.LoadIcon(c.banderas, archivo);
    ASSERT_FALSE(icono.isNull()) << c.banderas;
    EXPECT_EQ(icono.width(), c.lado);
  }
  EXPECT_TRUE(f.LoadIcon(256, Carpeta("a/no_existe.txt")).isNull());

  QImage lienzo(64, 64, QImage::Format_ARGB32);
  lienzo.fill(Qt::transparent);
  {
    QPainter p(&lienzo);
    std::string ruta = archivo;
    EXPECT_TRUE(f.DrawIcon(ruta, p, 8, 8, 32, 32));
    std::string falta = Carpeta("a/no_existe.txt");
    EXPECT_FALSE(f.DrawIcon(falta, p, 0, 0, 32, 32));
  }
  int pintados = 0, fuera = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      if (qAlpha(lienzo.pixel(x, y)) == 0) continue;
      const bool dentro = x >= 8 && x < 40 && y >= 8 && y < 40;
      (dentro ? pintados : fuera)++;
    }
  EXPECT_GT(pintados, 0);
  EXPECT_EQ(fuera, 0);
}

}  // namespace
