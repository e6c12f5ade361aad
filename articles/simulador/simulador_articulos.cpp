/*
 * Answers HTTP requests from in-memory tables, so the article look-up and the picture download can
 * run against a local server. Inicia installs one handler, which records the request, tells an
 * article path from a picture path, plays the special codes and only then looks in the tables. The
 * records are shared with their readers under mutex_; the tables and settings are read without it,
 * so fill them before requests arrive.
 */
#include "articles/simulador/simulador_articulos.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>

#include "fiscal/afip/simulador/servidor_http.h"

namespace {
std::string Png(QColor color, const QString& texto) {
  QImage img(320, 240, QImage::Format_RGB32);
  img.fill(color);
  // A lighter band and a frame, so the pictures differ and show their edges
  // (no text: fonts need a running application).
  QPainter p(&img);
  p.fillRect(0, 90, 320, 60, color.lighter(150));
  p.setPen(QPen(Qt::white, 6));
  // The 6-pixel pen is centred on its line, so an inset of 3 brings the frame out to the picture's
  // border.
  p.drawRect(3, 3, 313, 233);
  // Only the text's length moves the square: 14 characters give 20 + 4 * 25 = 120. The furthest
  // one ends at 285, inside the 320 of width.
  p.fillRect(20 + (texto.size() % 10) * 25, 20, 40, 40, Qt::white);
  p.end();
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
// Control characters pass unchanged, and JSON does not allow them raw in a string, so give texts
// without line breaks.
std::string Escapa(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '"' || c == '\\') r += '\\';
    r += c;
  }
  return r;
}
}  // namespace

SimuladorArticulos::SimuladorArticulos() = default;
// servidor_ is declared before the mutex and the records, so it is destroyed after them; without
// this stop a handler could still use members already gone.
SimuladorArticulos::~SimuladorArticulos() { Detener(); }

std::string SimuladorArticulos::CuerpoArticulo(const std::string& descripcion,
                                               const std::string& rubro, const std::string& marca,
                                               const std::string& unidad) {
  // The object comes inside an array; ConsultaBaseMaestra drops the brackets before parsing.
  return "[{\"descripcion\": \"" + Escapa(descripcion) + "\", \"descRubro\": \"" + Escapa(rubro) +
         "\", \"descMarca\": \"" + Escapa(marca) + "\", \"descFamilia\": \"\", \"descUnidad\": \"" +
         Escapa(unidad) + "\"}]";
}

bool SimuladorArticulos::Inicia(int puerto, std::string& error) {
  servidor_ = std::make_unique<ServidorHttp>([this](const ServidorHttp::Peticion& p) {
    {
      // Recorded before the path is examined, so requests answered with 404 appear in Rutas too.
      // The inner block frees the lock before the answer is built.
      std::lock_guard<std::mutex> l(mutex_);
      cabeceras_ = p.cabeceras;
      rutas_.push_back(p.ruta);
    }
    ServidorHttp::Respuesta r;
    r.tipo = "application/json; charset=utf-8";
    std::string codigo;
    bool imagen = false;
    if (p.ruta.rfind("/articulos/", 0) == 0) {
      codigo = p.ruta.substr(11);
    } else if (p.ruta.rfind("/UPC/", 0) == 0 && p.ruta.size() > 9 &&
               p.ruta.substr(p.ruta.size() - 4) == ".png") {
      // "/UPC/7790001000012.png" has 22 characters, and 22 - 9 leaves the 13 of the code. The size
      // check above guarantees at least one.
      codigo = p.ruta.substr(5, p.ruta.size() - 9);
      imagen = true;
    } else if (!cuerpoOtrasRutas.empty()) {
      r.cuerpo = cuerpoOtrasRutas;
      return r;
    } else {
      r.estado = 404;
      return r;
    }
    // The special codes come before the tables and hold for pictures too, so a table entry under
    // one of these names is never served.
    if (codigo == "lento") {
      r.demoraMs = demoraMs;
      r.cuerpo = CuerpoArticulo("LENTO", "", "", "");
      return r;
    }
    if (codigo == "error") {
      r.estado = 500;
      r.tipo = "text/html";
      r.cuerpo = "<html><body><h1>500 Error interno</h1></body></html>";
      return r;
    }
    // ConsultaBaseMaestra ignores the status and finds this article; DescargaImagenCodigo refuses
    // it for not being 200.
    if (codigo == "errorjson") {
      r.estado = 500;
      r.cuerpo = CuerpoArticulo("DESDE UN ERROR", "ALMACEN", "", "");
      return r;
    }
    if (codigo == "roto") {
      r.cuerpo = "{\"descripcion\": 'ROTO', descRubro: nul, {{{";
      return r;
    }
    if (codigo == "cortar") {
      r.cortar = true;
      return r;
    }
    if (imagen) {
      auto it = imagenes.find(codigo);
      if (it == imagenes.end()) {
        r.estado = 404;
        r.cuerpo = "no existe";
        return r;
      }
      r.tipo = "image/png";
      r.cuerpo = it->second;
      return r;
    }
    auto it = articulos.find(codigo);
    if (it == articulos.end()) {
      // An unknown article is a 200 with an empty array, which the client reads as NoExiste; an
      // unknown picture is a 404.
      r.cuerpo = "[]";
      return r;
    }
    r.cuerpo = it->second;
    return r;
  });
  return servidor_->Inicia(puerto, "", "", error);
}

void SimuladorArticulos::Detener() {
  if (servidor_) servidor_->Detener();
}

std::map<std::string, std::string> SimuladorArticulos::UltimasCabeceras() const {
  std::lock_guard<std::mutex> l(mutex_);
  return cabeceras_;
}

std::vector<std::string> SimuladorArticulos::Rutas() const {
  std::lock_guard<std::mutex> l(mutex_);
  return rutas_;
}

// Gives 0 before Inicia, so take the two addresses below only once the server is listening.
int SimuladorArticulos::Puerto() const { return servidor_ ? servidor_->Puerto() : 0; }
std::string SimuladorArticulos::UrlArticulos() const {
  // Ends in a slash because the client appends the code directly; the pictures' address has none,
  // as "/UPC/" is added to it.
  return "http://127.0.0.1:" + std::to_string(Puerto()) + "/articulos/";
}
std::string SimuladorArticulos::UrlImagenes() const {
  return "http://127.0.0.1:" + std::to_string(Puerto());
}

void SimuladorArticulos::CargaDemo() {
  struct Demo {
    const char* codigo;
    const char* descripcion;
    const char* rubro;
    const char* marca;
    const char* unidad;
    QColor color;
  };
  const Demo demo[] = {
      {"7790001000012", "YERBA MATE SUAVE 1 KG", "ALMACEN", "LA HOJA", "UNIDAD",
       QColor(40, 120, 40)},
      {"7790001000029", "GALLETITAS DE AGUA 300 G", "ALMACEN", "CRUJIR", "UNIDAD",
       QColor(160, 110, 40)},
      {"7790001000036", "ACEITE DE GIRASOL 900 ML", "ALMACEN", "DORADO", "UNIDAD",
       QColor(200, 160, 20)},
      {"7790001000043", "JABON EN POLVO 800 G", "LIMPIEZA", "BLANCURA", "UNIDAD",
       QColor(30, 90, 170)},
  };
  for (const auto& d : demo) {
    // Replaces an entry with the same code and leaves the others in place.
    articulos[d.codigo] = CuerpoArticulo(d.descripcion, d.rubro, d.marca, d.unidad);
    imagenes[d.codigo] = Png(d.color, QString::fromUtf8(d.descripcion).left(14));
  }
}
