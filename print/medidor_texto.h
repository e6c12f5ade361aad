// How much room a text takes on the page, in millimetres, measured with the
// same fonts the painter draws with (PintorReporte): fonts sized in pixels
// of a 1200-dots-per-inch page, so the layout does not depend on the screen.
#pragma once

#include <QFont>
#include <map>
#include <string>
#include <vector>

#include "print/definicion_reporte.h"

class MedidorTexto {
 public:
  // Page units per millimetre: the painter's coordinate system.
  static constexpr double kPuntosPorPulgada = 1200.0;
  static constexpr double kUnidadesPorMm = kPuntosPorPulgada / 25.4;

  // The font of a style in those units.
  static QFont Fuente(const EstiloTexto& estilo);

  double Ancho(const std::string& texto, const EstiloTexto& estilo);
  double AltoLinea(const EstiloTexto& estilo);
  // The text broken into lines no wider than `ancho`: at its line breaks,
  // then between words, and inside a word longer than the width.
  std::vector<std::string> Parte(const std::string& texto, double ancho, const EstiloTexto& estilo);
  // The longest beginning of the text that fits `ancho`.
  std::string Corta(const std::string& texto, double ancho, const EstiloTexto& estilo);

 private:
  struct Medidas;
  Medidas& De(const EstiloTexto& estilo);
  // How many characters of `texto` from `desde` fit `ancho` (0: not one).
  int CabenDesde(const QString& texto, int desde, double ancho, const EstiloTexto& estilo);
  std::map<std::string, std::shared_ptr<Medidas>> cache_;
};
