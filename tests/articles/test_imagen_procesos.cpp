// An article's picture changed by a process killed at any moment of its
// save: once the article upkeep opens again, the article's stored picture
// and its five thumbnails are whole pictures (never an empty or cut file)
// and all of them the picture of the row the database holds: the old
// picture when the kill came before the commit, the new one when it came
// after it, even between two of the renames. A save that fails (a refused
// statement, a refused COMMIT) leaves the old picture and thumbnails. The
// working files a killed save leaves are cleared or put in place when the
// article upkeep starts again.
//
// The saving process is this same test program run again with the driver
// test below (ConductorImagenArticulo.CambiaEnBucle), which does nothing
// unless PDV_CONDUCTOR_IMAGENES_BASE names the database file.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QImageReader>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "articles/frm_art_alta.h"
#include "articles/grabacion_articulo.h"
#include "articles/imagenes_articulo.h"
#include "platform/forms/host_sin_pantalla.h"
#include "prueba_articulos.h"

namespace fs = std::filesystem;

namespace {

// The article the driver keeps changing, alternating two pictures: one
// wider than high, stored with the description "ANCHA", one higher than
// wide, with "ALTA". The row thus says which picture it was saved with.
DatosArticulo ArticuloConImagen(const std::string& imagen, const std::string& forma) {
  DatosArticulo d;
  d.idArticulo = "1";
  d.descripcion = "YERBA MATE SUAVE 1 KG " + forma;
  d.codigo = "7790001000012";
  d.precio = "100";
  d.rutaImagen = imagen;
  d.tieneImagen = true;
  return d;
}

// ---- The driver: changes the picture of article 1 until it is killed,
// writing a line for each change stored.
TEST(ConductorImagenArticulo, CambiaEnBucle) {
  const char* base = std::getenv("PDV_CONDUCTOR_IMAGENES_BASE");
  const char* carpeta = std::getenv("PDV_CONDUCTOR_IMAGENES_CARPETA");
  if (base == nullptr || carpeta == nullptr)
    GTEST_SKIP() << "only as the saving process of the test below";
  DB_Dll db;
  db.gServidor = "(local)";
  db.gDBName = base;
  db.OpenServerADODB(false, ad::UseClient, {}, false, false);
  ASSERT_TRUE(db.gOpenFlag);
  PrompterGuion operador;
  operador.FallaSiInesperado(false);
  Contexto ctx;
  ctx.db = &db;
  ctx.carpetaPrograma = carpeta;
  Servicios srv;
  srv.prompt = &operador;
  AjustesArticulo a;
  a.rutaImagenes = "IMAGENES";
  const std::string fotos[] = {std::string(carpeta) + "/alta.png",
                               std::string(carpeta) + "/ancha.png"};
  const char* formas[] = {"ALTA", "ANCHA"};
  for (long n = 0;; ++n) {
    GrabacionArticulo g(ctx, srv, a);
    DatosArticulo d = ArticuloConImagen(fotos[n % 2], formas[n % 2]);
    std::string codigo;
    bool nuevo = false;
    if (!g.Graba(d, codigo, nuevo)) continue;
    std::printf("GRABADO %ld\n", n);
    std::fflush(stdout);
  }
}

class ImagenArticuloMatada : public PruebaArticulos {
 protected:
  // Starts the driver on this test's database and folder.
  pid_t Conductor(const std::string& salida) {
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("PDV_CONDUCTOR_IMAGENES_BASE", db.gDBName.c_str(), 1);
      setenv("PDV_CONDUCTOR_IMAGENES_CARPETA", carpeta.Ruta().c_str(), 1);
      if (!std::freopen(salida.c_str(), "a", stdout)) _exit(126);
      execl("/proc/self/exe", "test_articles",
            "--gtest_filter=ConductorImagenArticulo.CambiaEnBucle", static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  // What is wrong with a file that must be a whole picture ("" nothing).
  static std::string Rota(const std::string& ruta) {
    std::error_code ec;
    if (!fs::is_regular_file(ruta, ec)) return ruta + " falta";
    if (fs::file_size(ruta, ec) == 0) return ruta + " tiene 0 bytes";
    QImageReader lector(QString::fromStdString(ruta));
    if (lector.read().isNull()) return ruta + " no se lee: " + lector.errorString().toStdString();
    return {};
  }
  // What is wrong with the article's picture and thumbnails, given the
  // picture its row was saved with ("ANCHA" or "ALTA"); "" nothing.
  std::string NoCoincide(const ImagenesArticulo& imagenes) {
    const std::string descripcion = Valor("SELECT DESCRIPCION FROM V_MA_ARTICULOS");
    const std::string forma = descripcion.substr(descripcion.rfind(' ') + 1);
    const std::string ruta = Valor("SELECT RutaImagen FROM V_MA_ARTICULOS");
    if (ruta != "IMAGENES/1.png") return "RutaImagen " + ruta;
    for (const std::string& archivo :
         {carpeta.Archivo("IMAGENES/1.png"), imagenes.Miniatura("1", 0), imagenes.Miniatura("1", 1),
          imagenes.Miniatura("1", 2), imagenes.Miniatura("1", 3), imagenes.Miniatura("1", 4)}) {
      const std::string mal = Rota(archivo);
      if (!mal.empty()) return mal;
      const QSize tam = QImageReader(QString::fromStdString(archivo)).size();
      const std::string tiene = tam.width() > tam.height() ? "ANCHA" : "ALTA";
      if (tiene != forma) return archivo + " es " + tiene + " y la fila dice " + forma;
    }
    const std::vector<std::string> quedan = Temporales();
    if (!quedan.empty()) return quedan.front() + " queda";
    return {};
  }
  // The article upkeep opened and closed again, as after a restart.
  void AbreElFormulario() {
    FrmArtAlta f(ctx, srv, ajustes);
    f.Show(false);
    f.Descarga();
  }
  // Stores article 1 with the wide picture.
  void GrabaAncha() {
    GrabacionArticulo g(ctx, srv, ajustes);
    DatosArticulo d = ArticuloConImagen(carpeta.Archivo("ancha.png"), "ANCHA");
    d.idArticulo.clear();
    std::string codigo;
    bool nuevo = false;
    const Resultado r = g.Graba(d, codigo, nuevo);
    ASSERT_TRUE(r) << r.Descripcion();
    ASSERT_EQ(codigo, "1");
  }
  std::vector<std::string> Temporales() {
    std::vector<std::string> r;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(carpeta.Archivo("IMAGENES"), ec))
      if (e.path().extension() == ".tmp") r.push_back(e.path().string());
    return r;
  }
};

TEST_F(ImagenArticuloMatada, MatadoAlCambiarLaImagenNoDejaMiniaturasRotas) {
  Imagen("ancha.png", 1000, 750);
  Imagen("alta.png", 750, 1000);
  GrabaAncha();
  HostSinPantalla host;
  const ImagenesArticulo imagenes(ctx.carpetaPrograma, ajustes.rutaImagenes);
  // The kill waits for the driver to start writing thumbnails, then lands
  // at a random moment of that change or of the next one.
  const int aviso = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(aviso, 0);
  for (const auto& caja : kCajasMiniatura)
    ASSERT_GE(inotify_add_watch(aviso, (imagenes.Carpeta() + caja.carpeta).c_str(),
                                IN_CREATE | IN_MODIFY | IN_MOVED_TO),
              0);
  std::mt19937 azar(20261216);
  std::uniform_int_distribution<int> espera(0, 3000);  // microseconds
  const std::string salida = carpeta.Archivo("conductor.txt");
  constexpr int kMuertes = 10;
  int rotas = 0;
  std::string primera;
  for (int k = 0; k < kMuertes; ++k) {
    char eventos[4096];
    while (read(aviso, eventos, sizeof eventos) > 0) {
    }
    const pid_t pid = Conductor(salida);
    ASSERT_GT(pid, 0);
    pollfd p{aviso, POLLIN, 0};
    const bool escribe = poll(&p, 1, 30000) == 1;
    std::this_thread::sleep_for(std::chrono::microseconds(espera(azar)));
    kill(pid, SIGKILL);
    int estado = 0;
    waitpid(pid, &estado, 0);
    ASSERT_TRUE(escribe) << "the driver wrote no thumbnail in 30 s";
    ASSERT_TRUE(WIFSIGNALED(estado)) << "the driver ended on its own: " << estado;
    AbreElFormulario();
    const std::string mal = NoCoincide(imagenes);
    if (!mal.empty()) {
      ++rotas;
      if (primera.empty()) primera = "muerte " + std::to_string(k) + ": " + mal;
    }
  }
  close(aviso);
  EXPECT_EQ(rotas, 0) << "of " << kMuertes << " kills; the first: " << primera;

  // Working files of an earlier run when the upkeep starts: those of a save
  // whose mark the database holds (it committed) are put in place and the
  // mark is dropped; any other (no mark, a mark never committed) is removed.
  std::ofstream(carpeta.Archivo("IMAGENES/7.png.tmp")) << "x";
  std::ofstream(carpeta.Archivo("IMAGENES/thumbs2/7.bmp.tmp")) << "x";
  std::ofstream(carpeta.Archivo("IMAGENES/7.png")) << "x";
  std::ofstream(carpeta.Archivo("IMAGENES/8.png.f00d.tmp")) << "nueva";
  std::ofstream(carpeta.Archivo("IMAGENES/thumbs3/8.bmp.f00d.tmp")) << "nueva";
  std::ofstream(carpeta.Archivo("IMAGENES/thumbs3/8.bmp")) << "vieja";
  std::ofstream(carpeta.Archivo("IMAGENES/9.png.beef.tmp")) << "nunca";
  std::ofstream(carpeta.Archivo("IMAGENES/9.png")) << "vieja";
  Ejecuta("INSERT INTO MA_ARTICULOS_IMAGEN_PENDIENTE (MARCA, IDARTICULO) VALUES ('f00d', '8')");
  FrmArtAlta f(ctx, srv, ajustes);
  f.Show(false);
  const std::vector<std::string> quedan = Temporales();
  EXPECT_TRUE(quedan.empty()) << quedan.front();
  EXPECT_TRUE(fs::exists(carpeta.Archivo("IMAGENES/7.png")));
  const auto contenido = [&](const std::string& archivo) {
    std::ifstream entrada(carpeta.Archivo(archivo));
    std::string t;
    std::getline(entrada, t);
    return t;
  };
  EXPECT_EQ(contenido("IMAGENES/8.png"), "nueva");
  EXPECT_EQ(contenido("IMAGENES/thumbs3/8.bmp"), "nueva");
  EXPECT_EQ(contenido("IMAGENES/9.png"), "vieja");
  EXPECT_EQ(Cuenta("MA_ARTICULOS_IMAGEN_PENDIENTE"), 0);
  f.Descarga();
}

// A save of a new picture that the database refuses, by a statement or at
// its COMMIT, leaves the picture and thumbnails the row still names.
TEST_F(ImagenArticuloMatada, UnaGrabacionRechazadaDejaLaImagenAnterior) {
  Imagen("ancha.png", 1000, 750);
  Imagen("alta.png", 750, 1000);
  GrabaAncha();
  const ImagenesArticulo imagenes(ctx.carpetaPrograma, ajustes.rutaImagenes);
  struct Caso {
    const char* nombre;
    std::vector<const char*> preparacion, limpieza;  // SQLite's own statements
    const char* lista;                               // Farn_ListaPR
  };
  const Caso casos[] = {
      // A list code longer than its column: the price row is refused.
      {"una sentencia rechazada", {}, {}, "12345"},
      // A deferred foreign key that the change breaks: the COMMIT is refused.
      {"el COMMIT rechazado",
       {"CREATE TABLE PRUEBA_PADRE (ID INT PRIMARY KEY)",
        "CREATE TABLE PRUEBA_HIJO (ID INT PRIMARY KEY, PADRE INT REFERENCES PRUEBA_PADRE (ID) "
        "DEFERRABLE INITIALLY DEFERRED)",
        "CREATE TRIGGER prueba_commit AFTER UPDATE ON V_MA_ARTICULOS BEGIN "
        "INSERT OR REPLACE INTO PRUEBA_HIJO (ID, PADRE) VALUES (1, 99); END"},
       {"DROP TRIGGER prueba_commit", "DROP TABLE PRUEBA_HIJO", "DROP TABLE PRUEBA_PADRE"},
       ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    for (const char* sql : c.preparacion)
      ASSERT_TRUE(db.gCnn.Motor()->EjecutarPropio(sql, {}, nullptr)) << sql;
    AjustesArticulo a = ajustes;
    a.listaPrecios = c.lista;
    GrabacionArticulo g(ctx, srv, a);
    DatosArticulo d = ArticuloConImagen(carpeta.Archivo("alta.png"), "ALTA");
    std::string codigo;
    bool nuevo = false;
    EXPECT_FALSE(g.Graba(d, codigo, nuevo));
    for (const char* sql : c.limpieza)
      ASSERT_TRUE(db.gCnn.Motor()->EjecutarPropio(sql, {}, nullptr)) << sql;
    EXPECT_EQ(NoCoincide(imagenes), "");
  }
}

}  // namespace
