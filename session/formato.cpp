// Number, date and time formatting of the global module: amounts with the
// configured decimals, the date masks, durations typed as hours and minutes.
// Texts follow the fixed regional settings of platform/regional.h.
#include <cmath>
#include <string>

#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/forms/control.h"
#include "platform/pasos.h"
#include "platform/regional.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

using texto_sesion::Recorta;
using texto_sesion::ValorNumerico;

std::string ModGlobal::FormatoFechaHora() { return "dd/mm/yy hh:mm"; }
std::string ModGlobal::FormatoFecha() { return "dd/mm/yy"; }
std::string ModGlobal::FormatoHora() { return "hh:mm"; }

namespace {
// A number of decimals as the mask can hold it: beyond 16-bit
// counts (a setting such as "1e9") the mask cannot be made, which is
// an overflow error of the caller, never a mask of a billion zeros. Any
// number below 0 puts no decimal zero in the mask.
int64_t DecimalesDeMascara(double decimales) {
  if (!(decimales <= 32767.0))
    throw ErrorEjecucion(errnum::Overflow, "Desbordamiento", "ModGlobal");
  return decimales < -32768.0 ? -32768 : static_cast<int64_t>(decimales);
}
}  // namespace

std::string ModGlobal::FmtMoneda(std::string_view Importe, const Variant& Decimales, bool Miles) {
  int64_t decimales = Decimales.ComoEntero();
  if (decimales == -3) return std::string(Importe);
  decimales = DecimalesDeMascara(static_cast<double>(decimales));
  if (decimales == -1) decimales = DecimalesDeMascara(ValorNumerico(gCantidadDecimales));
  if (decimales == 0) decimales = Regional::DigitosMoneda();
  if (decimales == -2) decimales = 0;

  // Another number below 0 gives a mask with no decimal zero: the amount
  // shows whole, and the separator the mask ends in stays (only 0 decimals
  // drop it).
  const int64_t ceros = decimales < 0 ? 0 : decimales;
  std::string mascara = Miles ? "###,###,###,###0." : "############0.";
  mascara.append(static_cast<size_t>(ceros), '0');
  TipoImporte valor = gUtil().TextoAMoneda(Importe);
  if (ceros < 4) valor = valor.Redondea(static_cast<int>(ceros));
  std::string texto = Regional::Formato(valor, mascara);
  if (decimales == 0 && !texto.empty() && (texto.back() == '.' || texto.back() == ','))
    texto.pop_back();
  return texto;
}

std::string ModGlobal::FmtMonedaCelda(std::string_view Importe) {
  const std::string texto = Recorta(Importe);
  if (texto.empty() || !gUtil().EsNumerico(texto)) return std::string(Importe);
  const TipoImporte valor = gUtil().TextoAMoneda(texto);
  std::string mostrado = FmtMoneda(texto, Variant(-1), false);
  // Rounding to the money decimals would change an amount that carries
  // more: it is shown with all of its own.
  if (gUtil().TextoAMoneda(mostrado) != valor) mostrado = valor.Texto();
  return mostrado;
}

std::string ModGlobal::SeparadorDecimal() {
  return Regional::TextoDoble(10.0 / 3.0).find(',') != std::string::npos ? "," : ".";
}

namespace {
// Hours and minutes of "h:m" (or "h"), each the leading number of its part.
double MinutosSimples(std::string_view texto) {
  const size_t dos = texto.find(':');
  if (dos == std::string_view::npos) return ValorNumerico(texto) * 60;
  return ValorNumerico(texto.substr(0, dos)) * 60 + ValorNumerico(texto.substr(dos + 1));
}
}  // namespace

double ModGlobal::HorasAMinutos(std::string_view Hora, std::string_view Horas,
                                std::string_view Minutos, bool Simple) {
  if (Simple) return MinutosSimples(Hora);
  if (auto f = Fecha::Lee(Hora)) return f->Hora() * 60 + f->Minuto();
  if (!Recorta(Hora).empty()) return MinutosSimples(Hora);
  const double h = ValorNumerico(Horas);
  const double m = ValorNumerico(Minutos);
  if (h > 0 || m > 0) return h * 60 + m;
  return 0;
}

std::string ModGlobal::MinutosAHoras(const Variant& Minutos, int32_t& Horas, int32_t& Resto,
                                     bool ForzarDosPuntos) {
  std::string separador = ForzarDosPuntos ? ":" : Cfg("SeparadorHora");
  if (Recorta(separador).empty()) separador = ":";
  if (separador != ".") {
    const int64_t minutos = Minutos.ComoEntero();
    Horas = static_cast<int32_t>(minutos / 60);
    Resto = static_cast<int32_t>(minutos % 60);
    return Regional::Formato(static_cast<int64_t>(Horas), "#####00") + separador +
           Regional::Formato(static_cast<int64_t>(Resto), "#####00");
  }
  const std::string texto = Regional::Formato(Minutos.ComoDoble() / 60.0, "#####.00");
  return gUtil().Reemplaza(texto, ",", ".");
}

void ModGlobal::EditaCampoHora(Control& Caja, int& KeyAscii) {
  if (KeyAscii != 32) return;
  KeyAscii = 0;
  Pasos p("", &ModGlobal::InformaError);
  std::string texto;
  p([&] { texto = Recorta(Caja.Text()); });
  p([&] {
    if (texto.empty()) Caja.SetMaxLength(0);
  });
  const size_t dos = texto.find(':');
  if (dos != std::string::npos) {
    if (ValorNumerico(std::string_view(texto).substr(dos + 1)) <= 60) return;
    texto = texto.substr(0, dos) + ":00";
    p([&] { Caja.SetText(texto); });
    p([&] { Caja.SetSelStart(static_cast<int>(Utf8Largo(texto)) - 2); });
    p([&] { Caja.SetSelLength(2); });
    return;
  }
  texto = Recorta(Regional::Formato(ValorNumerico(texto), "##########00")) + ":00";
  const int largo = static_cast<int>(Utf8Largo(texto));
  p([&] { Caja.SetText(texto); });
  p([&] { Caja.SetSelStart(largo - 2); });
  p([&] { Caja.SetSelLength(2); });
  p([&] { Caja.SetMaxLength(largo + 2); });
}
