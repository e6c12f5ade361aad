// TipoImporte: the money type of the system (Currency).
//
// A signed 64-bit count of ten-thousandths of the currency unit: four implied
// decimals, range -922.337.203.685.477,5808 to 922.337.203.685.477,5807.
//
// Contract:
//  - Construction is explicit only: from whole units (an integer), from the raw
//    count (FromRaw), from a double (FromDouble, rounded half to even) or from
//    a text (FromTexto, regional reading). There is no conversion from double
//    by accident: TipoImporte(1.5) does not compile.
//  - +, - and unary - are exact. Leaving the range throws
//    ErrorEjecucion(errnum::Overflow), which the routine's error block reports.
//  - The product of two amounts is the exact product rounded to four decimals,
//    half to even (128-bit intermediate).
//  - An amount times or divided by a double (a rate, a quantity, minutes) is
//    worked out in double precision and turned back into an amount at the end:
//    value * 10000 rounded to the nearest integer, half to even.
//  - Comparisons are exact, also with whole numbers (importe > 0).
//  - Texto() is the plain text: the shortest decimal form, at most four
//    decimals, no trailing zeros, no thousands separator, decimal comma
//    ("1234,5", "-0,0001", "0"). Display masks are Regional::Formato's job.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

class TipoImporte {
 public:
  static constexpr int64_t kEscala = 10000;  // raw units per currency unit

  constexpr TipoImporte() = default;
  // Whole units: TipoImporte(5) is 5,0000. Throws Overflow outside the range.
  template <std::integral T>
  constexpr explicit TipoImporte(T unidades) : raw_(DesdeUnidades(unidades)) {}
  template <std::floating_point T>
  TipoImporte(T) = delete;  // use FromDouble: the rounding must be visible

  // The raw count of ten-thousandths: FromRaw(15000) is 1,5.
  static constexpr TipoImporte FromRaw(int64_t raw) {
    TipoImporte t;
    t.raw_ = raw;
    return t;
  }
  // value * 10000 rounded half to even. NaN, infinities and values outside the
  // range throw Overflow.
  static TipoImporte FromDouble(double valor);
  // Reads a number text the regional way (see Regional::LeeImporte): blank or
  // empty is 0, more than four decimals are rounded half to even. Throws
  // ErrorEjecucion(errnum::TypeMismatch) for a text that is not a number and
  // Overflow for one outside the range.
  static TipoImporte FromTexto(std::string_view texto);
  // Same reading without throwing for a non-number: nullopt instead (still
  // throws Overflow for a number outside the range).
  static std::optional<TipoImporte> TryFromTexto(std::string_view texto);

  static constexpr TipoImporte Max() { return FromRaw(INT64_MAX); }
  static constexpr TipoImporte Min() { return FromRaw(INT64_MIN); }

  constexpr int64_t Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / kEscala; }
  constexpr bool EsCero() const { return raw_ == 0; }

  // Rounded half to even to `decimales` decimals (0..4; below 0 counts as 0,
  // above 4 leaves the value unchanged). Throws Overflow at the very ends of
  // the range.
  TipoImporte Redondea(int decimales) const;
  // The plain text described above.
  std::string Texto() const;

  // Arithmetic. Every operation throws Overflow when the result leaves the range.
  TipoImporte operator-() const;
  TipoImporte& operator+=(TipoImporte o);
  TipoImporte& operator-=(TipoImporte o);
  TipoImporte& operator*=(TipoImporte o);
  TipoImporte& operator*=(double factor);
  TipoImporte& operator/=(double divisor);  // divisor 0 throws Overflow
  friend TipoImporte operator+(TipoImporte a, TipoImporte b) { return a += b; }
  friend TipoImporte operator-(TipoImporte a, TipoImporte b) { return a -= b; }
  friend TipoImporte operator*(TipoImporte a, TipoImporte b) { return a *= b; }
  friend TipoImporte operator*(TipoImporte a, double f) { return a *= f; }
  friend TipoImporte operator*(double f, TipoImporte a) { return a *= f; }
  friend TipoImporte operator/(TipoImporte a, double d) { return a /= d; }

  friend constexpr bool operator==(TipoImporte a, TipoImporte b) = default;
  friend constexpr std::strong_ordering operator<=>(TipoImporte a, TipoImporte b) = default;
  // Exact comparisons with whole units (importe == 0, importe < 100).
  template <std::integral T>
  friend constexpr bool operator==(TipoImporte a, T unidades) {
    return CompareUnidades(a, unidades) == 0;
  }
  template <std::integral T>
  friend constexpr std::strong_ordering operator<=>(TipoImporte a, T unidades) {
    return CompareUnidades(a, unidades);
  }
  // No comparison with a double: convert one side explicitly.
  template <std::floating_point T>
  friend bool operator==(TipoImporte, T) = delete;
  template <std::floating_point T>
  friend std::strong_ordering operator<=>(TipoImporte, T) = delete;

  // Writes Texto() (for test messages and logs).
  friend std::ostream& operator<<(std::ostream& os, TipoImporte v);

 private:
  static constexpr long long kMaxUnidades = INT64_MAX / kEscala;
  [[noreturn]] static void LanzaDesborde();
  // -1 below the range of whole units, 1 above it, 0 inside.
  template <std::integral T>
  static constexpr int FueraDeRango(T u) {
    if constexpr (std::is_signed_v<T>) {
      if (static_cast<long long>(u) < -kMaxUnidades) return -1;
      if (static_cast<long long>(u) > kMaxUnidades) return 1;
    } else {
      if (static_cast<unsigned long long>(u) > static_cast<unsigned long long>(kMaxUnidades))
        return 1;
    }
    return 0;
  }
  template <std::integral T>
  static constexpr int64_t DesdeUnidades(T u) {
    if (FueraDeRango(u) != 0) LanzaDesborde();
    return static_cast<int64_t>(u) * kEscala;
  }
  template <std::integral T>
  static constexpr std::strong_ordering CompareUnidades(TipoImporte a, T u) {
    int fuera = FueraDeRango(u);
    if (fuera > 0) return std::strong_ordering::less;
    if (fuera < 0) return std::strong_ordering::greater;
    return a.raw_ <=> static_cast<int64_t>(u) * kEscala;
  }

  int64_t raw_ = 0;
};
