// Conversions of the Variant value, following the rules callers rely on.
#include "platform/variant.h"

#include <cmath>
#include <ostream>

#include "platform/error_info.h"
#include "platform/regional.h"

namespace {

[[noreturn]] void NoCoincide() {
  throw ErrorEjecucion(errnum::TypeMismatch, "No coinciden los tipos", "Variant");
}

[[noreturn]] void Desborde() {
  throw ErrorEjecucion(errnum::Overflow, "Desbordamiento", "Variant");
}

// Folds only the ASCII letters A to Z, byte by byte, so the bytes of accented UTF-8 characters are
// compared as they are. The size test comes first because one index walks both texts.
bool IgualSinCasoAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Half to even to a 64-bit integer.
int64_t RedondeaEntero(double d) {
  // NaN and the infinities are refused here, since neither the comparisons nor the cast below
  // could give them a meaningful integer.
  if (!std::isfinite(d)) Desborde();
  double piso = std::floor(d);
  double resto = d - piso;
  // A tie goes to the even neighbour: 2.5 has floor 2, which is even, and gives 2; 3.5 has floor 3
  // and gives 4; -2.5 has floor -3 and remainder 0.5, and gives -2.
  double r = resto > 0.5   ? piso + 1
             : resto < 0.5 ? piso
                           : (std::fmod(piso, 2.0) == 0 ? piso : piso + 1);
  // The limits are 2^63 and -2^63, both exact as doubles. The upper one is already out of range,
  // hence >=, while the lower one still fits, hence <. Casting a value outside them would be
  // undefined behaviour.
  if (r >= 9223372036854775808.0 || r < -9223372036854775808.0) Desborde();
  return static_cast<int64_t>(r);
}

}  // namespace

// Tipo() is the index of the alternative held in v_, so each case may call std::get with the type
// at that position. If Kind and the variant's type list get out of step, std::get throws
// std::bad_variant_access; the same holds for every conversion below.
std::string Variant::ComoTexto() const {
  switch (Tipo()) {
    case Empty:
    case Null:
      return {};
    case Boolean:
      return std::get<bool>(v_) ? "Verdadero" : "Falso";
    case Integer:
      return std::to_string(std::get<int64_t>(v_));
    case Double:
      return Regional::TextoDoble(std::get<double>(v_));
    case Money:
      return std::get<TipoImporte>(v_).Texto();
    case Date:
      return std::get<Fecha>(v_).Texto();
    case Text:
      return std::get<std::string>(v_);
  }
  return {};
}

// Unlike the numeric conversions, this one does not raise a type mismatch for text that is not a
// number; it answers false.
bool Variant::ComoBooleano() const {
  switch (Tipo()) {
    case Empty:
    case Null:
      return false;
    case Boolean:
      return std::get<bool>(v_);
    case Integer:
      return std::get<int64_t>(v_) != 0;
    case Double:
      // NaN differs from zero, so it counts as true.
      return std::get<double>(v_) != 0;
    case Money:
      return !std::get<TipoImporte>(v_).EsCero();
    case Date:
      return std::get<Fecha>(v_).Segundos() != 0;
    case Text: {
      const std::string& t = std::get<std::string>(v_);
      if (IgualSinCasoAscii(t, "verdadero") || IgualSinCasoAscii(t, "true")) return true;
      // The words for true were tried first; what remains counts by its numeric value. The words
      // for false need no test of their own, because they end in the false below.
      if (auto d = Regional::LeeDoble(t)) return *d != 0;
      return false;
    }
  }
  return false;
}

int64_t Variant::ComoEntero() const {
  switch (Tipo()) {
    case Empty:
    case Null:
      return 0;
    case Boolean:
      return std::get<bool>(v_) ? -1 : 0;
    case Integer:
      return std::get<int64_t>(v_);
    case Double:
      return RedondeaEntero(std::get<double>(v_));
    case Money:
      // Rounding comes before the division because integer division drops the fraction: 2.75 is
      // first rounded to 3 and gives 3, where dividing its raw value directly would give 2.
      return std::get<TipoImporte>(v_).Redondea(0).Raw() / TipoImporte::kEscala;
    case Date:
      // The serial may carry a fraction, which is rounded and not cut: a serial of 10.75 gives 11.
      return RedondeaEntero(std::get<Fecha>(v_).Serial());
    case Text: {
      auto n = Regional::LeeEntero(std::get<std::string>(v_));
      if (n) return *n;
      // The second reading serves just to choose the error: text that still reads as a number
      // reports an overflow, anything else a type mismatch.
      if (Regional::LeeDoble(std::get<std::string>(v_))) Desborde();
      NoCoincide();
    }
  }
  return 0;
}

double Variant::ComoDoble() const {
  switch (Tipo()) {
    case Empty:
    case Null:
      return 0;
    case Boolean:
      return std::get<bool>(v_) ? -1 : 0;
    case Integer:
      // A double holds every integer exactly only up to 2^53; larger values may be rounded to a
      // neighbour.
      return static_cast<double>(std::get<int64_t>(v_));
    case Double:
      return std::get<double>(v_);
    case Money:
      return std::get<TipoImporte>(v_).ToDouble();
    case Date:
      return std::get<Fecha>(v_).Serial();
    case Text: {
      auto d = Regional::LeeDoble(std::get<std::string>(v_));
      if (!d) NoCoincide();
      return *d;
    }
  }
  return 0;
}

// Integers are handed over as integers and not by way of a double, so large values do not lose
// digits before TipoImporte sees them.
TipoImporte Variant::ComoImporte() const {
  switch (Tipo()) {
    case Empty:
    case Null:
      return {};
    case Boolean:
      return TipoImporte(std::get<bool>(v_) ? -1 : 0);
    case Integer:
      return TipoImporte(std::get<int64_t>(v_));
    case Double:
      return TipoImporte::FromDouble(std::get<double>(v_));
    case Money:
      return std::get<TipoImporte>(v_);
    case Date:
      return TipoImporte::FromDouble(std::get<Fecha>(v_).Serial());
    case Text:
      return TipoImporte::FromTexto(std::get<std::string>(v_));
  }
  return {};
}

Fecha Variant::ComoFecha() const {
  switch (Tipo()) {
    case Empty:
    case Null:
      return {};
    case Boolean:
      // True keeps its numeric value of -1, so it gives the serial just before zero, while false
      // gives serial 0.
      return Fecha::FromSerial(std::get<bool>(v_) ? -1 : 0);
    case Integer:
      return Fecha::FromSerial(static_cast<double>(std::get<int64_t>(v_)));
    case Double:
      return Fecha::FromSerial(std::get<double>(v_));
    case Money:
      return Fecha::FromSerial(std::get<TipoImporte>(v_).ToDouble());
    case Date:
      return std::get<Fecha>(v_);
    case Text: {
      auto f = Fecha::Lee(std::get<std::string>(v_));
      if (!f) NoCoincide();
      return *f;
    }
  }
  return {};
}

bool operator==(const Variant& a, const Variant& b) {
  if (a.EsNumero() && b.EsNumero()) {
    // Two integers are compared without going through double, where 9007199254740993 and
    // 9007199254740992 would become equal.
    if (a.Tipo() == Variant::Integer && b.Tipo() == Variant::Integer)
      return std::get<int64_t>(a.v_) == std::get<int64_t>(b.v_);
    if (a.Tipo() == Variant::Money && b.Tipo() == Variant::Money)
      return std::get<TipoImporte>(a.v_) == std::get<TipoImporte>(b.v_);
    // Equal kinds have returned by now and neither side is a Double, so exactly one is Money and
    // the other Integer. Both std::get calls below depend on that.
    if (a.Tipo() != Variant::Double && b.Tipo() != Variant::Double) {
      // Integer against money: exact.
      const Variant& m = a.Tipo() == Variant::Money ? a : b;
      const Variant& i = a.Tipo() == Variant::Money ? b : a;
      return std::get<TipoImporte>(m.v_) == std::get<int64_t>(i.v_);
    }
    // At least one side is a Double here, so both are compared as doubles. A NaN is therefore
    // unequal to everything, itself included.
    return a.ComoDoble() == b.ComoDoble();
  }
  // std::variant compares the held alternative first and the value second, so Boolean true differs
  // from Integer -1 and Text "1" from Integer 1, without any conversion or error.
  return a.v_ == b.v_;
}

std::ostream& operator<<(std::ostream& os, const Variant& v) {
  // Indexed by Kind, so the names must stay in the order of the enumeration.
  static const char* const kNombres[] = {"Empty",  "Null",  "Boolean", "Integer",
                                         "Double", "Money", "Date",    "Text"};
  os << kNombres[v.Tipo()];
  if (v.Tipo() != Variant::Empty && v.Tipo() != Variant::Null)
    os << "(\"" << v.ComoTexto() << "\")";
  return os;
}
