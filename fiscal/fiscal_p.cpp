// Helpers shared by the fiscal printer's routines.
#include "fiscal/fiscal_p.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/prompter.h"
#include "session/reg_impresora_fiscal.h"

namespace fiscal_p {

// Reads the printer's model and port, and turns amounts into the texts and rounded figures the
// printing needs. Number values pass straight through as amounts, and only other values are parsed
// from text. RedondeaLejos and ProductoLejos share one path in 128-bit integers: Divisor gives the
// rounding step, DivideLejos rounds once, and DesdeRaw throws an overflow when the result does not
// fit in 64 bits.
std::string ModeloImpresora() { return Recorta(gImpresoraFiscal.Modelo); }

bool ModeloEs(std::initializer_list<const char*> modelos) {
  const std::string modelo = ModeloImpresora();
  return std::any_of(modelos.begin(), modelos.end(),
                     [&](const char* m) { return IgualesSinCaso(modelo, m); });
}

long NumeroDePuerto(const std::string& puerto, bool estricto) {
  const std::string resto = puerto.size() > 3 ? puerto.substr(3) : std::string();
  const double valor = ValorNumerico(resto);
  if (valor == 0) {
    Prompt().MsgBox("ATENCIóN! No se encuentra configurado el COM, se intentará utilizar el COM1",
                    msg::Critical, "Atención");
    return 1;
  }
  const std::string numero = Recorta(resto);
  // Nine digits at most keep std::stol within a 32-bit long. "COM3" leaves "3" and returns 3;
  // "COM3X" fails here and goes on to the strict test.
  const bool entero = !numero.empty() && numero.size() <= 9 &&
                      std::all_of(numero.begin(), numero.end(), [](char c) {
                        return std::isdigit(static_cast<unsigned char>(c));
                      });
  if (entero) return std::stol(numero);
  if (estricto)
    throw ErrorEjecucion(errnum::TypeMismatch, "No coinciden los tipos: puerto " + puerto,
                         "Rt_PrnFiscalH");
  return static_cast<long>(valor);
}

std::string TextoPunto(TipoImporte valor) {
  std::string t = valor.Texto();
  std::replace(t.begin(), t.end(), ',', '.');
  return t;
}

std::string TextoPunto(const Variant& valor) {
  if (valor.IsNull() || valor.IsEmpty()) return {};
  if (valor.EsNumero()) return TextoPunto(valor.ComoImporte());
  return Recorta(valor.ComoTexto());
}

TipoImporte Moneda(std::string_view texto) { return gUtil().TextoAMoneda(texto); }

TipoImporte ImporteDe(const Variant& valor) {
  return valor.EsNumero() ? valor.ComoImporte() : Moneda(TextoPunto(valor));
}

namespace {

// n / d (d > 0) rounded half away from zero.
__int128 DivideLejos(__int128 n, __int128 d) {
  // Half the divisor is added to the magnitude and the sign put back afterwards: -150 over 100
  // gives (300 + 100) / 200 = 2, so -2.
  const __int128 q = ((n < 0 ? -n : n) * 2 + d) / (d * 2);
  return n < 0 ? -q : q;
}

TipoImporte DesdeRaw(__int128 raw) {
  if (raw > INT64_MAX || raw < INT64_MIN)
    throw ErrorEjecucion(errnum::Overflow, "Desbordamiento", "TipoImporte");
  return TipoImporte::FromRaw(static_cast<int64_t>(raw));
}

__int128 Divisor(int decimales) {
  __int128 d = 1;
  // The step in raw four-decimal units: 2 decimals give 100, 4 give 1, and values outside 0..4 are
  // clamped.
  for (int i = std::clamp(decimales, 0, 4); i < 4; ++i) d *= 10;
  return d;
}

}  // namespace

TipoImporte RedondeaLejos(TipoImporte x, int decimales) {
  const __int128 d = Divisor(decimales);
  return DesdeRaw(DivideLejos(x.Raw(), d) * d);
}

TipoImporte ProductoLejos(TipoImporte a, TipoImporte b, int decimales) {
  const __int128 d = Divisor(decimales);
  const __int128 producto = static_cast<__int128>(a.Raw()) * b.Raw();
  // The product carries the scale twice, so one division removes the extra scale and rounds
  // together; a separate rounding for each could move a cent.
  return DesdeRaw(DivideLejos(producto, d * TipoImporte::kEscala) * d);
}

}  // namespace fiscal_p
