#include "print/medidor_texto.h"

#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <cmath>
#include <memory>

#include "print/aplicacion_grafica.h"

struct MedidorTexto::Medidas {
  explicit Medidas(const QFont& f) : metricas(f) {}
  QFontMetricsF metricas;
  std::map<std::string, double> anchos;  // width of texts already measured
};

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
  if (m.anchos.size() < 4096) m.anchos.emplace(texto, mm);
  return mm;
}

double MedidorTexto::AltoLinea(const EstiloTexto& estilo) {
  return De(estilo).metricas.lineSpacing() / kUnidadesPorMm;
}

std::string MedidorTexto::Corta(const std::string& texto, double ancho, const EstiloTexto& estilo) {
  if (Ancho(texto, estilo) <= ancho) return texto;
  const QString q = QString::fromStdString(texto);
  int bajo = 0, alto = static_cast<int>(q.size());
  while (bajo < alto) {  // the longest prefix that fits
    const int medio = (bajo + alto + 1) / 2;
    if (Ancho(q.left(medio).toStdString(), estilo) <= ancho)
      bajo = medio;
    else
      alto = medio - 1;
  }
  return q.left(bajo).toStdString();
}

std::vector<std::string> MedidorTexto::Parte(const std::string& texto, double ancho,
                                             const EstiloTexto& estilo) {
  std::vector<std::string> lineas;
  const QString todo = QString::fromStdString(texto);
  for (const QString& parrafo : todo.split('\n')) {
    QString resto = parrafo;
    while (resto.endsWith(' ')) resto.chop(1);
    if (resto.isEmpty()) {
      lineas.emplace_back();
      continue;
    }
    while (!resto.isEmpty()) {
      if (Ancho(resto.toStdString(), estilo) <= ancho) {
        lineas.push_back(resto.toStdString());
        break;
      }
      const QString cabe = QString::fromStdString(Corta(resto.toStdString(), ancho, estilo));
      int corte = static_cast<int>(cabe.size());
      const int blanco = cabe.lastIndexOf(' ');
      if (blanco > 0 && corte < resto.size()) corte = blanco;
      if (corte <= 0) corte = 1;  // not even one character fits: one per line
      lineas.push_back(resto.left(corte).toStdString());
      resto = resto.mid(corte);
      while (resto.startsWith(' ')) resto.remove(0, 1);
    }
  }
  return lineas;
}
