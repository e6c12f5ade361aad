/*
 * Stores an article's picture and its BMP thumbnails in the pictures folder under names derived
 * from the article code, and removes them again. The constructor settles two forms of that folder:
 * the one as configured, which goes into the path handed back to the caller, and the full one used
 * on disk. GeneraMiniaturas checks the source, copies it and draws the thumbnails from that copy,
 * writing each file under a temporary name first. With a Pendientes the renames wait until Coloca,
 * or the files are dropped by Descarta; RecogeTemporales later settles what an interrupted run
 * left behind.
 */
#include "articles/imagenes_articulo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/texto_comun.h"

namespace fs = std::filesystem;

// ---- Fitting

void ReduceProporcional(float& lado, float& otroLado, float cantidad) {
  // The ratio must be taken before lado changes. With lado 2000, otroLado 1000 and cantidad 1600,
  // the ratio is 50, lado becomes 400 and otroLado 200. A lado of zero or less gives ratio 0,
  // which avoids the division and leaves otroLado at 0.
  const float porcentaje = lado > 0 ? static_cast<float>(otroLado * 100.0f / lado) : 0.0f;
  lado = static_cast<float>(lado - cantidad);
  otroLado = static_cast<float>(lado * porcentaje / 100.0f);
}

// Shrinks a size to fit a box while keeping its proportions; a size that already fits is returned
// unchanged, never enlarged. One pass may not be enough: 900 x 1000 in a 100 x 400 box first
// becomes 360 x 400 by its height, then 100 x 111.1 by its width.
void AjustaRecorte(float ancho, float alto, float anchoMax, float altoMax, float& anchoFinal,
                   float& altoFinal) {
  // At most a few reductions are ever needed; the bound guards against a
  // rounding that would keep a side a hair above its limit.
  for (int vuelta = 0; vuelta < 8; ++vuelta) {
    if (ancho > anchoMax) {
      // When both sides exceed the box, the longer one is reduced first; a square goes by its
      // width.
      if (alto > altoMax && ancho < alto)
        ReduceProporcional(alto, ancho, alto - altoMax);
      else
        ReduceProporcional(ancho, alto, ancho - anchoMax);
    } else if (alto > altoMax) {
      ReduceProporcional(alto, ancho, alto - altoMax);
    } else {
      break;
    }
  }
  // The final clamp makes the limits hold exactly even if the loop ran out of rounds with a side
  // slightly over.
  anchoFinal = std::min(ancho, anchoMax);
  altoFinal = std::min(alto, altoMax);
}

// ---- Paths and names

namespace {
std::string Barras(std::string_view ruta) {
  std::string r(ruta);
  std::replace(r.begin(), r.end(), '\\', '/');
  return r;
}
std::string ConBarra(std::string r) {
  if (r.empty() || r.back() != '/') r += '/';
  return r;
}
// Absolute means a leading slash, a network path with two backslashes, or a drive letter,
// recognised only by the colon in second place. It must be given the raw text, since the backslash
// test no longer matches after Barras.
bool EsAbsoluta(std::string_view ruta) {
  return (!ruta.empty() && (ruta[0] == '/')) || ruta.substr(0, 2) == "\\\\" ||
         (ruta.size() >= 2 && ruta[1] == ':');
}
}  // namespace

// Resolves a path against the program folder, using forward slashes. With "C:\app", "fotos" gives
// "C:/app/fotos/" and "fotos\a.jpg" gives "C:/app/fotos/a.jpg". Texts of two characters or fewer
// count as no path and give an empty result.
std::string ImagenesArticulo::RutaAbsoluta(std::string_view carpetaPrograma,
                                           std::string_view ruta) {
  if (ruta.size() <= 2) return {};
  const size_t punto = ruta.find('.');
  // The first dot decides: past the first character it marks a file, which gets no closing slash;
  // otherwise the path is taken as a folder.
  const bool archivo = punto != std::string_view::npos && punto >= 1;
  std::string r =
      EsAbsoluta(ruta) ? Barras(ruta) : ConBarra(Barras(carpetaPrograma)) + Barras(ruta);
  if (ruta.substr(0, 2) == "\\\\") r = "//" + r.substr(2);
  return archivo ? r : ConBarra(r);
}

// Turns a code into a name that cannot leave its folder: separators become underscores, and a dot
// survives only between two characters that are not dots. "AB/12.5" gives "AB_12.5" and "a..b"
// gives "a__b". A blank code gives an empty name, which callers test for.
std::string ImagenesArticulo::NombreArchivo(std::string_view codigo) {
  const std::string c = Recorta(codigo, kBlancosYFinesDeLinea);
  std::string r;
  for (size_t i = 0; i < c.size(); ++i) {
    const auto u = static_cast<unsigned char>(c[i]);
    const bool valido = std::isalnum(u) || c[i] == '-' || c[i] == '_';
    const bool puntoInterior =
        c[i] == '.' && i > 0 && i + 1 < c.size() && c[i - 1] != '.' && c[i + 1] != '.';
    // The ASCII test comes on top of isalnum, whose answer for higher bytes depends on the locale.
    // Replacement is byte by byte, so a two-byte UTF-8 letter becomes two underscores.
    r += (u < 0x80 && (valido || puntoInterior)) ? c[i] : '_';
  }
  return r;
}

// Replaces the dots of the stem with underscores, treating the ending separately. "mi.foto.jpg"
// becomes "mi_foto.jpg", while "mi.foto.jpeg" loses its ending and becomes "mi_foto". Endings
// match in lower case only, so in "a.JPG" the dot counts as part of the stem and the result is
// "a_JPG".
std::string ImagenesArticulo::QuitaExtensionImagen(std::string_view texto) {
  std::string t(texto);
  std::string tallo = t, final;
  auto recortado = [&](size_t n) {
    return Recorta(t.size() >= n ? t.substr(t.size() - n) : t, kBlancosYFinesDeLinea);
  };
  if (recortado(5) == ".jpeg") {
    tallo = t.substr(0, t.size() - 5);
  } else if (t.size() >= 4) {
    const std::string cola = recortado(4);
    for (const char* e : {".bmp", ".jpg", ".png", "jpeg", ".gif"}) {
      if (cola == e) {
        tallo = t.substr(0, t.size() - 4);
        final = t.substr(t.size() - 4);
        break;
      }
    }
  }
  std::replace(tallo.begin(), tallo.end(), '.', '_');
  return tallo + final;
}

// With program folder "C:/app" and setting "fotos", textoCarpeta_ is "fotos/" and carpeta_ is
// "C:/app/fotos/". An absolute setting makes both equal; a blank one leaves the text empty and
// puts the files in the program folder itself. Both are later joined to names directly, so a
// non-empty one must end in a slash.
ImagenesArticulo::ImagenesArticulo(std::string carpetaPrograma, std::string rutaImagenes)
    : programa_(std::move(carpetaPrograma)) {
  const std::string ajuste = Recorta(rutaImagenes, kBlancosYFinesDeLinea);
  if (ajuste.empty()) {
    textoCarpeta_.clear();
    carpeta_ = ConBarra(Barras(programa_));
  } else {
    textoCarpeta_ = ConBarra(Barras(ajuste));
    if (ajuste.substr(0, 2) == "\\\\") textoCarpeta_ = "//" + textoCarpeta_.substr(2);
    carpeta_ = EsAbsoluta(ajuste) ? textoCarpeta_ : ConBarra(Barras(programa_)) + textoCarpeta_;
  }
}

// Number 0 is the plain name; code 123 with number 2 gives "123_ 2", blank included. Saving and
// deleting both build the name here, so a change of format would orphan files already stored.
std::string ImagenesArticulo::NombreConNumero(std::string_view codigo, int numero) const {
  std::string n = NombreArchivo(codigo);
  if (numero != 0) n += "_ " + std::to_string(numero);
  return n;
}

// The thumbnail name carries no picture number, so an article has one set of thumbnails whichever
// picture was stored last. An index outside kCajasMiniatura throws through at().
std::string ImagenesArticulo::Miniatura(std::string_view codigo, int n) const {
  return carpeta_ + kCajasMiniatura.at(static_cast<size_t>(n)).carpeta + "/" +
         NombreArchivo(codigo) + ".bmp";
}

bool ImagenesArticulo::EsImagenValida(const std::string& ruta, std::string& mensaje) {
  QImageReader lector(QString::fromStdString(ruta));
  if (!lector.canRead()) {
    mensaje = "El archivo " + ruta + " no es una imagen.";
    return false;
  }
  // The size is asked of the reader without decoding the pixels, so an oversized picture is
  // refused before memory is spent on it. A format that cannot tell its size this way is refused
  // too.
  const QSize tam = lector.size();
  if (!tam.isValid() || tam.isEmpty()) {
    mensaje = "El archivo " + ruta + " no es una imagen.";
    return false;
  }
  // The product is taken in 64 bits: 65536 x 65536 would overflow a 32-bit int and could slip
  // under the limit.
  if (static_cast<int64_t>(tam.width()) * tam.height() > kPixelesMaximos) {
    mensaje = "La imagen " + ruta + " es demasiado grande (" + std::to_string(tam.width()) + " x " +
              std::to_string(tam.height()) + " pixeles).";
    return false;
  }
  return true;
}

bool ImagenesArticulo::GuardaImagenPortapapeles(const std::string& destino, std::string& mensaje) {
  mensaje.clear();
  // The clipboard belongs to the windowing program: without it there is none.
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  const QImage imagen = app != nullptr ? QGuiApplication::clipboard()->image() : QImage();
  if (imagen.isNull()) {
    mensaje = kSinImagenPortapapeles;
    return false;
  }
  if (static_cast<int64_t>(imagen.width()) * imagen.height() > kPixelesMaximos) {
    mensaje = "La imagen del portapapeles es demasiado grande (" + std::to_string(imagen.width()) +
              " x " + std::to_string(imagen.height()) + " pixeles).";
    return false;
  }
  std::error_code ec;
  // An error here is not checked on its own: without the folder the save below fails and gives the
  // message.
  fs::create_directories(fs::path(destino).parent_path(), ec);
  // Written beside the target and renamed over it: a failed write leaves an
  // earlier file whole.
  const std::string temporal = destino + ".tmp";
  // The format is named explicitly because the ".tmp" ending tells Qt nothing. JPEG has no
  // transparency, hence the conversion to RGB32.
  const bool escrita = imagen.convertToFormat(QImage::Format_RGB32)
                           .save(QString::fromStdString(temporal), "JPG", 90);
  if (escrita) fs::rename(temporal, destino, ec);
  if (!escrita || ec) {
    fs::remove(temporal, ec);
    mensaje = "No se pudo guardar la imagen del portapapeles en " + destino;
    return false;
  }
  return true;
}

// Returns false only when the code yields no name, the source is not an acceptable picture or the
// copy fails; trouble with thumbnails still returns true. destino receives the path with the
// folder as configured, while the files go to carpeta_. With pendientes, nothing reaches its final
// name here, and the caller must finish with Coloca or Descarta.
bool ImagenesArticulo::GeneraMiniaturas(const std::string& origen, std::string_view codigo,
                                        int numero, std::string& destino, std::string& mensaje,
                                        Pendientes* pendientes) const {
  mensaje.clear();
  const std::string nombre = NombreConNumero(codigo, numero);
  // The bare code is tested rather than nombre, because a number would make nombre non-empty ("_
  // 2") even without a code.
  if (NombreArchivo(codigo).empty()) {
    mensaje = "El articulo no tiene codigo: no se puede guardar su imagen.";
    return false;
  }
  // A file that is there must be a picture; one that is missing (or is no
  // file) fails at the copy below, which tells where from and where to.
  std::error_code ec;
  if (fs::is_regular_file(origen, ec) && !EsImagenValida(origen, mensaje)) return false;
  std::string ext = fs::path(origen).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  std::string extSegura;
  for (char c : ext)
    if (std::isalnum(static_cast<unsigned char>(c))) extSegura += c;
  destino = textoCarpeta_ + nombre + "." + extSegura;
  const std::string copia = carpeta_ + nombre + "." + extSegura;

  fs::create_directories(carpeta_, ec);
  for (const auto& caja : kCajasMiniatura) fs::create_directories(carpeta_ + caja.carpeta, ec);

  // Each file is written beside its name. With `pendientes` the caller puts
  // it in place later; without, it is renamed at once.
  const auto temporal = [&](const std::string& ruta) {
    return pendientes != nullptr ? pendientes->Temporal(ruta) : ruta + ".tmp";
  };
  const auto coloca = [&](const std::string& ruta) {
    if (pendientes != nullptr) {
      pendientes->rutas.push_back(ruta);
      return true;
    }
    std::error_code e;
    fs::rename(temporal(ruta), ruta, e);
    if (!e) return true;
    fs::remove(temporal(ruta), e);
    return false;
  };

  ec.clear();
  // When the source is already the article's stored file there is nothing to copy, and only the
  // thumbnails are redrawn.
  const bool mismo = fs::exists(copia, ec) && fs::equivalent(origen, copia, ec) && !ec;
  // The thumbnails are drawn from the picture as it will stand.
  std::string leida = copia;
  if (!mismo) {
    // Copied beside the target: a failed copy leaves the previous picture
    // whole.
    ec.clear();
    fs::copy_file(origen, temporal(copia), fs::copy_options::overwrite_existing, ec);
    if (ec || !coloca(copia)) {
      fs::remove(temporal(copia), ec);
      mensaje = "No se pudo cargar la imagen " + origen + "\r\nen " + destino;
      return false;
    }
    // The new picture is not under its final name yet; reading copia would find the previous
    // picture or no file.
    if (pendientes != nullptr) leida = temporal(copia);
  }

  // The picture is decoded once, already reduced to the largest box.
  QImageReader lector(QString::fromStdString(leida));
  const QSize natural = lector.size();
  float w = 0, h = 0;
  const auto& mayor = kCajasMiniatura.back();
  AjustaRecorte(static_cast<float>(natural.width()), static_cast<float>(natural.height()),
                static_cast<float>(mayor.ancho), static_cast<float>(mayor.alto), w, h);
  // The scaled size has to be set before read(). Each side is held to at least 1: a 3000 x 1
  // picture reduced to 100 wide would otherwise round to height 0.
  lector.setScaledSize(QSize(std::max(1, static_cast<int>(std::nearbyint(w))),
                             std::max(1, static_cast<int>(std::nearbyint(h)))));
  const QImage base = lector.read();
  if (base.isNull()) return true;  // the copy stands; thumbnails are passed over
  for (const auto& caja : kCajasMiniatura) {
    float fw = 0, fh = 0;
    // Each box is fitted from the natural size, not from the reduced base, so rounding does not
    // build up.
    AjustaRecorte(static_cast<float>(natural.width()), static_cast<float>(natural.height()),
                  static_cast<float>(caja.ancho), static_cast<float>(caja.alto), fw, fh);
    const QSize tam(std::max(1, static_cast<int>(std::nearbyint(fw))),
                    std::max(1, static_cast<int>(std::nearbyint(fh))));
    const QImage mini = base.size() == tam
                            ? base
                            : base.scaled(tam, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const std::string ruta = carpeta_ + caja.carpeta + "/" + NombreArchivo(codigo) + ".bmp";
    if (!mini.convertToFormat(QImage::Format_RGB32)
             .save(QString::fromStdString(temporal(ruta)), "BMP")) {
      // A thumbnail that could not be written is not added to pendientes, so Coloca will not try
      // to rename it.
      fs::remove(temporal(ruta), ec);
      continue;
    }
    static_cast<void>(coloca(ruta));  // a thumbnail not put in place is passed over
  }
  return true;
}

// One failed rename does not stop the rest: its temporary is deleted, the file earlier under that
// name stays, and the result becomes false. An empty list gives true.
bool ImagenesArticulo::Pendientes::Coloca() const {
  bool todos = true;
  for (const std::string& ruta : rutas) {
    std::error_code ec;
    fs::rename(Temporal(ruta), ruta, ec);
    if (ec) {
      todos = false;
      fs::remove(Temporal(ruta), ec);
    }
  }
  return todos;
}

// Errors are ignored, so a temporary already gone does no harm. Files under their final names are
// not touched.
void ImagenesArticulo::Pendientes::Descarta() const {
  std::error_code ec;
  for (const std::string& ruta : rutas) fs::remove(Temporal(ruta), ec);
}

// Gives 24 hexadecimal digits, 96 bits, so two saves are not expected to share a mark. It contains
// no dot, which lets RecogeTemporales read it back as a single file extension.
std::string ImagenesArticulo::MarcaNueva() {
  static const char kDigitos[] = "0123456789abcdef";
  std::random_device azar;
  std::string marca;
  for (int i = 0; i < 24; ++i) marca += kDigitos[azar() % 16];
  return marca;
}

// Puts in place the temporaries whose mark is in confirmadas and deletes the other regular ".tmp"
// files in the pictures and thumbnail folders. The caller must therefore pass the complete list of
// committed marks. A folder that cannot be opened is skipped.
void ImagenesArticulo::RecogeTemporales(const std::vector<std::string>& confirmadas) const {
  std::vector<std::string> carpetas{carpeta_};
  for (const auto& caja : kCajasMiniatura) carpetas.push_back(carpeta_ + caja.carpeta);
  for (const std::string& c : carpetas) {
    std::error_code ec;
    for (fs::directory_iterator it(c, ec), fin; !ec && it != fin; it.increment(ec)) {
      std::error_code e2;
      if (it->path().extension() != ".tmp" || !it->is_regular_file(e2)) continue;
      // "<name>.<mark>.tmp": the mark is the last extension before ".tmp".
      const fs::path sinTmp = it->path().parent_path() / it->path().stem();
      std::string marca = sinTmp.extension().string();
      if (!marca.empty()) marca.erase(0, 1);
      const bool confirmada = !marca.empty() && std::find(confirmadas.begin(), confirmadas.end(),
                                                          marca) != confirmadas.end();
      // For "123.jpg.<mark>.tmp", sinTmp is "123.jpg.<mark>" and its stem "123.jpg" is the final
      // name. A file without a mark, such as "123.jpg.tmp", yields "jpg" as its mark and is
      // deleted unless that is in the list.
      if (confirmada)
        fs::rename(it->path(), sinTmp.parent_path() / sinTmp.stem(), e2);
      else
        fs::remove(it->path(), e2);
    }
  }
}

// Tries each extension because the stored one is not known here; a missing file is no error. The
// thumbnails go whatever the number, as they are shared. The count from 4 down relies on
// kCajasMiniatura having at least five boxes.
void ImagenesArticulo::BorraImagenArticulo(std::string_view codigo, int numero) const {
  if (NombreArchivo(codigo).empty()) return;
  std::error_code ec;
  const std::string tallo = carpeta_ + NombreConNumero(codigo, numero) + ".";
  for (const char* ext : {"jpg", "jpeg", "bmp", "gif", "png"}) fs::remove(tallo + ext, ec);
  for (int n = 4; n >= 0; --n) fs::remove(Miniatura(codigo, n), ec);
}
