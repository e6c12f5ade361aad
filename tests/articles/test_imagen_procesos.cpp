// An article's picture changed by a process killed at any moment of its
// save: the article's stored picture and its five thumbnails stay whole
// pictures (the old ones or the new ones, never an empty or cut file), and
// the working files a killed save leaves are cleared when the article
// upkeep starts again.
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

// The article the driver keeps changing, alternating two pictures.
DatosArticulo ArticuloConImagen(const std::string& imagen) {
  DatosArticulo d;
  d.idArticulo = "1";
  d.descripcion = "YERBA MATE SUAVE 1 KG";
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
  const std::string fotos[] = {std::string(carpeta) + "/ancha.png",
                               std::string(carpeta) + "/alta.png"};
  for (long n = 0;; ++n) {
    GrabacionArticulo g(ctx, srv, a);
    DatosArticulo d = ArticuloConImagen(fotos[n % 2]);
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
  {
    GrabacionArticulo g(ctx, srv, ajustes);
    DatosArticulo d = ArticuloConImagen(carpeta.Archivo("ancha.png"));
    d.idArticulo.clear();
    std::string codigo;
    bool nuevo = false;
    const Resultado r = g.Graba(d, codigo, nuevo);
    ASSERT_TRUE(r) << r.Descripcion();
    ASSERT_EQ(codigo, "1");
  }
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
    std::string mal;
    const std::string ruta = Valor("SELECT RutaImagen FROM V_MA_ARTICULOS");
    if (ruta != "IMAGENES/1.png") mal = "RutaImagen " + ruta;
    for (const std::string& archivo :
         {carpeta.Archivo("IMAGENES/1.png"), imagenes.Miniatura("1", 0), imagenes.Miniatura("1", 1),
          imagenes.Miniatura("1", 2), imagenes.Miniatura("1", 3), imagenes.Miniatura("1", 4)})
      if (mal.empty()) mal = Rota(archivo);
    if (!mal.empty()) {
      ++rotas;
      if (primera.empty()) primera = "muerte " + std::to_string(k) + ": " + mal;
    }
  }
  close(aviso);
  EXPECT_EQ(rotas, 0) << "of " << kMuertes << " kills; the first: " << primera;

  // Working files of an earlier run are cleared when the upkeep starts.
  std::ofstream(carpeta.Archivo("IMAGENES/7.png.tmp")) << "x";
  std::ofstream(carpeta.Archivo("IMAGENES/thumbs2/7.bmp.tmp")) << "x";
  std::ofstream(carpeta.Archivo("IMAGENES/7.png")) << "x";
  HostSinPantalla host;
  FrmArtAlta f(ctx, srv, ajustes);
  f.Show(false);
  const std::vector<std::string> quedan = Temporales();
  EXPECT_TRUE(quedan.empty()) << quedan.front();
  EXPECT_TRUE(fs::exists(carpeta.Archivo("IMAGENES/7.png")));
  f.Descarga();
}

}  // namespace
