/*
 * Turns Qt font metrics into millimetres and decides where a text is cut. Corta and Parte ask
 * CabenDesde how much fits, CabenDesde probes lengths through Ancho, and Ancho and AltoLinea take
 * their metrics from De. De fills cache_ on the first use of a style, so even measuring changes
 * the object, and two threads must not share one without a lock.
 */
#include "print/medidor_texto.h"

#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>

#include "print/aplicacion_grafica.h"

struct MedidorTexto::Medidas {
  explicit Medidas(const QFont& f) : metricas(f) {}
  QFontMetricsF metricas;
  std::map<std::string, double> anchos;  // width of texts already measured
};

// Tamano counts in 72nds of an inch: 10 gives 10 * 1200 / 72 = 166.67, rounded to 167 pixels. Qt
// refuses a pixel size of 0 or less, hence the floor of 1.
QFont MedidorTexto::Fuente(const EstiloTexto& estilo) {
  AseguraAplicacionGrafica();
  QFont f(QString::fromStdString(estilo.Fuente));
  f.setPixelSize(
      std::max(1, static_cast<int>(std::lround(estilo.Tamano * kPuntosPorPulgada / 72.0))));
  f.setBold(estilo.Negrita);
  f.setItalic(estilo.Cursiva);
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

MedidorTexto::Medidas& MedidorTexto::De(const EstiloTexto& e) {
  const std::string clave =
      e.Fuente + "|" + std::to_string(e.Tamano) + (e.Negrita ? "N" : "") + (e.Cursiva ? "C" : "");
  auto it = cache_.find(clave);
  if (it == cache_.end()) it = cache_.emplace(clave, std::make_shared<Medidas>(Fuente(e))).first;
  return *it->second;
}

double MedidorTexto::Ancho(const std::string& texto, const EstiloTexto& estilo) {
  Medidas& m = De(estilo);
  auto it = m.anchos.find(texto);
  if (it != m.anchos.end()) return it->second;
  const double mm = m.metricas.horizontalAdvance(QString::fromStdString(texto)) / kUnidadesPorMm;
  // Once a style holds 4096 texts it stores no more; new ones are measured again on each call,
  // with the same result.
  if (m.anchos.size() < 4096) m.anchos.emplace(texto, mm);
  return mm;
}

double MedidorTexto::AltoLinea(const EstiloTexto& estilo) {
  return De(estilo).metricas.lineSpacing() / kUnidadesPorMm;
}

// Relies on the width not shrinking as characters are added. When 11 of 20 fit, it tries 1, 2, 4,
// 8 and 16, then 12, 10 and 11.
int MedidorTexto::CabenDesde(const QString& texto, int desde, double ancho,
                             const EstiloTexto& estilo) {
  const int total = static_cast<int>(texto.size()) - desde;
  const auto cabe = [&](int n) {
    return Ancho(texto.mid(desde, n).toStdString(), estilo) <= ancho;
  };
  // Heads of doubling length until one does not fit, then halving between
  // the last that fits and the first that does not: a line costs about its
  // own length to measure, never the rest of the text.
  int fits = 0, noFits = -1;
  for (int n = 1; n <= total;) {
    if (!cabe(n)) {
      noFits = n;
      break;
    }
    fits = n;
    if (n == total) return total;
    n = std::min(2 * n, total);
  }
  if (noFits < 0) return fits;
  while (noFits - fits > 1) {
    const int medio = fits + (noFits - fits) / 2;
    if (cabe(medio))
      fits = medio;
    else
      noFits = medio;
  }
  return fits;
}

std::string MedidorTexto::Corta(const std::string& texto, double ancho, const EstiloTexto& estilo) {
  if (Ancho(texto, estilo) <= ancho) return texto;
  const QString q = QString::fromStdString(texto);
  return q.left(CabenDesde(q, 0, ancho, estilo)).toStdString();
}

std::vector<std::string> MedidorTexto::Parte(const std::string& texto, double ancho,
                                             const EstiloTexto& estilo) {
  std::vector<std::string> lineas;
  const QString todo = QString::fromStdString(texto);
  for (const QString& parrafo : todo.split('\n')) {
    // With trailing blanks gone, skipping blanks after a cut cannot leave an empty last line. A
    // paragraph of blanks alone still gives one empty line.
    QString resto = parrafo;
    while (resto.endsWith(' ')) resto.chop(1);
    if (resto.isEmpty()) {
      lineas.emplace_back();
      continue;
    }
    const int largo = static_cast<int>(resto.size());
    int i = 0;
    while (i < largo) {
      const int cabe = CabenDesde(resto, i, ancho, estilo);
      if (cabe == largo - i) {
        lineas.push_back(resto.mid(i).toStdString());
        break;
      }
      int corte = cabe;
      // Looks back from the last character that fits and counts from i. For "hola mundo" with 7
      // fitting, the blank at 4 cuts "hola" and the next line starts at "mundo". A result of 0 or
      // less means no usable blank, so the word itself is cut.
      const int blanco = cabe > 0 ? static_cast<int>(resto.lastIndexOf(' ', i + cabe - 1)) - i : -1;
      if (blanco > 0) corte = blanco;
      if (corte <= 0) corte = 1;  // not even one character fits: one per line
      lineas.push_back(resto.mid(i, corte).toStdString());
      i += corte;
      while (i < largo && resto[i] == ' ') ++i;
    }
  }
  return lineas;
}
