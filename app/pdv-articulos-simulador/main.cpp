// pdv-articulos-simulador: the local stand-in of the supplier's web services
// on 127.0.0.1, for the demo.
//
//   pdv-articulos-simulador --carpeta DIR [--puerto N] [--hasta-pid PID]
//
// It serves the master article base ("/articulos/<bar code>") and the
// product pictures ("/UPC/<bar code>.png") of a small catalogue, and writes
// into DIR (the terminal's program folder), when missing, the pictures and
// thumbnails of a few demo articles under "IMAGENES" and two advertising
// pictures under "IMAGENES/IMAGENES_PUBLICIDAD". It serves until SIGTERM or
// SIGINT, or until the process --hasta-pid names has ended.
#include <signal.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "articles/imagenes_articulo.h"
#include "articles/simulador/simulador_articulos.h"

namespace {

volatile sig_atomic_t gTerminar = 0;
void AlTerminar(int) { gTerminar = 1; }

void Imagen(const std::string& ruta, QColor color, int w, int h, int marca) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(color);
  QPainter p(&img);
  p.fillRect(0, h / 3, w, h / 4, color.lighter(160));
  p.fillRect(w / 10 + marca * 20, h / 10, w / 6, w / 6, Qt::white);
  p.setPen(QPen(Qt::white, 8));
  p.drawRect(4, 4, w - 8, h - 8);
  p.end();
  img.save(QString::fromStdString(ruta), "PNG");
}

// Pictures of a few demo articles (their codes and the colours of their packs).
void DejaImagenesDemo(const std::string& carpeta) {
  namespace fs = std::filesystem;
  ImagenesArticulo img(carpeta, "IMAGENES");
  std::error_code ec;
  fs::create_directories(img.Carpeta() + "IMAGENES_PUBLICIDAD", ec);
  struct Demo {
    const char* codigo;
    QColor color;
  };
  const Demo demo[] = {{"1001", QColor(40, 120, 40)},
                       {"1002", QColor(30, 100, 30)},
                       {"1003", QColor(20, 80, 20)},
                       {"1004", QColor(120, 90, 30)},
                       {"1005", QColor(140, 100, 30)}};
  int i = 0;
  for (const auto& d : demo) {
    if (fs::exists(img.Miniatura(d.codigo, 3))) continue;
    const std::string origen = img.Carpeta() + "origen_" + d.codigo + ".png";
    Imagen(origen, d.color, 640, 480, i++);
    std::string destino, mensaje;
    if (!img.GeneraMiniaturas(origen, d.codigo, 0, destino, mensaje))
      std::fprintf(stderr, "%s\n", mensaje.c_str());
    fs::remove(origen, ec);
  }
  const std::string publicidad = img.Carpeta() + "IMAGENES_PUBLICIDAD/";
  if (!fs::exists(publicidad + "promo1.png"))
    Imagen(publicidad + "promo1.png", QColor(180, 40, 40), 1400, 160, 1);
  if (!fs::exists(publicidad + "promo2.png"))
    Imagen(publicidad + "promo2.png", QColor(40, 60, 180), 1400, 160, 5);
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUso =
      "uso: pdv-articulos-simulador --carpeta DIR [--puerto N] [--hasta-pid PID]\n";
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::fputs(kUso, stdout);
    return 0;
  }
  std::string carpeta;
  int puerto = 0;
  long pid = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--carpeta"))
      carpeta = argv[i + 1];
    else if (!std::strcmp(argv[i], "--puerto"))
      puerto = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--hasta-pid"))
      pid = std::atol(argv[i + 1]);
  }
  if (carpeta.empty()) {
    std::fputs(kUso, stderr);
    return 2;
  }
  DejaImagenesDemo(carpeta);
  SimuladorArticulos sim;
  sim.CargaDemo();
  std::string error;
  if (!sim.Inicia(puerto, error)) {
    std::fprintf(stderr, "pdv-articulos-simulador: %s\n", error.c_str());
    return 1;
  }
  std::printf("WSArticulos=%s\nWSImagenes=%s\n", sim.UrlArticulos().c_str(),
              sim.UrlImagenes().c_str());
  std::fflush(stdout);
  signal(SIGTERM, AlTerminar);
  signal(SIGINT, AlTerminar);
  while (!gTerminar && (pid == 0 || kill(static_cast<pid_t>(pid), 0) == 0))
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  sim.Detener();
  return 0;
}
