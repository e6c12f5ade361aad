// The money type: exact fixed-point arithmetic on a 64-bit count of
// ten-thousandths, with overflow reported as run-time error 6.
#include "platform/tipo_importe.h"

#include <cmath>
#include <ostream>

#include "platform/error_info.h"
#include "platform/regional.h"

namespace {

constexpr double kDosA63 = 9223372036854775808.0;  // 2^63, exact in a double

// Rounds x to the nearest integer, ties to even, whatever the FPU mode is.
double RedondeoPar(double x) {
  double piso = std::floor(x);
  double resto = x - piso;
  if (resto > 0.5) return piso + 1.0;
  if (resto < 0.5) return piso;
  return std::fmod(piso, 2.0) == 0.0 ? piso : piso + 1.0;
}

// Divides n by d (d > 0) rounding the quotient half to even.
__int128 DividePar(__int128 n, __int128 d) {
  __int128 q = n / d;
  __int128 r = n % d;
  if (r == 0) return q;
  __int128 doble = r < 0 ? -2 * r : 2 * r;
  bool negativo = (n < 0);
  if (doble > d || (doble == d && (q % 2 != 0))) q += negativo ? -1 : 1;
  return q;
}

}  // namespace

void TipoImporte::LanzaDesborde() {
  throw ErrorEjecucion(errnum::Overflow, "Desbordamiento", "TipoImporte");
}

TipoImporte TipoImporte::FromDouble(double valor) {
  double x = valor * static_cast<double>(kEscala);
  if (!std::isfinite(x)) LanzaDesborde();
  x = RedondeoPar(x);
  if (x >= kDosA63 || x < -kDosA63) LanzaDesborde();
  return FromRaw(static_cast<int64_t>(x));
}

std::optional<TipoImporte> TipoImporte::TryFromTexto(std::string_view texto) {
  return Regional::LeeImporte(texto);
}

TipoImporte TipoImporte::FromTexto(std::string_view texto) {
  auto v = Regional::LeeImporte(texto);
  if (!v) throw ErrorEjecucion(errnum::TypeMismatch, "No coinciden los tipos", "TipoImporte");
  return *v;
}

TipoImporte TipoImporte::Redondea(int decimales) const {
  if (decimales >= 4) return *this;
  if (decimales < 0) decimales = 0;
  int64_t divisor = 1;
  for (int i = decimales; i < 4; ++i) divisor *= 10;
  __int128 q = DividePar(raw_, divisor) * divisor;
  if (q > INT64_MAX || q < INT64_MIN) LanzaDesborde();
  return FromRaw(static_cast<int64_t>(q));
}

std::string TipoImporte::Texto() const {
  uint64_t abs = raw_ < 0 ? uint64_t(0) - static_cast<uint64_t>(raw_) : static_cast<uint64_t>(raw_);
  std::string s = raw_ < 0 ? "-" : "";
  s += std::to_string(abs / kEscala);
  uint64_t frac = abs % kEscala;
  if (frac != 0) {
    std::string d = std::to_string(frac + kEscala).substr(1);  // four digits, leading zeros kept
    while (!d.empty() && d.back() == '0') d.pop_back();
    s += Regional::SeparadorDecimal();
    s += d;
  }
  return s;
}

TipoImporte TipoImporte::operator-() const {
  if (raw_ == INT64_MIN) LanzaDesborde();
  return FromRaw(-raw_);
}

TipoImporte& TipoImporte::operator+=(TipoImporte o) {
  int64_t r;
  if (__builtin_add_overflow(raw_, o.raw_, &r)) LanzaDesborde();
  raw_ = r;
  return *this;
}

TipoImporte& TipoImporte::operator-=(TipoImporte o) {
  int64_t r;
  if (__builtin_sub_overflow(raw_, o.raw_, &r)) LanzaDesborde();
  raw_ = r;
  return *this;
}

TipoImporte& TipoImporte::operator*=(TipoImporte o) {
  __int128 q = DividePar(static_cast<__int128>(raw_) * o.raw_, kEscala);
  if (q > INT64_MAX || q < INT64_MIN) LanzaDesborde();
  raw_ = static_cast<int64_t>(q);
  return *this;
}

TipoImporte& TipoImporte::operator*=(double factor) {
  *this = FromDouble(ToDouble() * factor);
  return *this;
}

TipoImporte& TipoImporte::operator/=(double divisor) {
  *this = FromDouble(ToDouble() / divisor);
  return *this;
}

std::ostream& operator<<(std::ostream& os, TipoImporte v) { return os << v.Texto(); }
