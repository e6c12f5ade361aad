// Variant: a value of any kind (recordset fields,
// optional arguments, values handed between forms).
//
// Kinds: Empty (never set), Null (the database's null), Boolean, Integer
// (64-bit), Double, Money (TipoImporte), Date (Fecha) and Text (UTF-8).
// Small and value-semantic; copies are independent.
//
// Conversions:
//  - ComoTexto: Null and Empty give ""; numbers in the regional form (decimal
//    comma, no grouping: 1234,5); Boolean "Verdadero"/"Falso"; dates by
//    Fecha::Texto(); text as is.
//  - ComoBooleano: Null and Empty false; numbers true when not zero; text
//    "Verdadero"/"True" (any case) true, "Falso"/"False"/"" false, a number
//    text by its value; any other text false.
//  - ComoEntero, ComoDoble, ComoImporte: Null and Empty 0; Boolean true is -1
//    (True); doubles and money round half to even to an
//    integer; text through the regional number reading (Regional::LeeDoble...).
//    A text that is not a number throws ErrorEjecucion(errnum::TypeMismatch);
//    a value outside the target's range throws errnum::Overflow.
//  - ComoFecha: Null and Empty give day zero; numbers are serials; text
//    through Fecha::Lee (not a date: TypeMismatch).
// Equality (==) is value equality: same kind and value, except that the
// numeric kinds compare by value across kinds (Integer 1 == Double 1.0 ==
// Money 1); Null equals Null and Empty equals Empty; text compares byte for
// byte. It is not a three-valued "=" on Null.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>

#include "platform/fecha.h"
#include "platform/tipo_importe.h"

class Variant {
 public:
  enum Kind { Empty, Null, Boolean, Integer, Double, Money, Date, Text };
  struct NullTag {
    friend bool operator==(NullTag, NullTag) = default;
  };

  Variant() = default;
  static Variant Nulo() { return Variant(NullTag{}); }
  Variant(NullTag) : v_(NullTag{}) {}
  Variant(bool b) : v_(b) {}
  Variant(int i) : v_(static_cast<int64_t>(i)) {}
  Variant(long i) : v_(static_cast<int64_t>(i)) {}
  Variant(long long i) : v_(static_cast<int64_t>(i)) {}
  Variant(double d) : v_(d) {}
  Variant(TipoImporte m) : v_(m) {}
  Variant(Fecha f) : v_(f) {}
  Variant(std::string s) : v_(std::move(s)) {}
  Variant(std::string_view s) : v_(std::string(s)) {}
  Variant(const char* s) : v_(std::string(s ? s : "")) {}

  Kind Tipo() const { return static_cast<Kind>(v_.index()); }
  bool IsNull() const { return Tipo() == Null; }
  bool IsEmpty() const { return Tipo() == Empty; }
  bool EsNumero() const { return Tipo() == Integer || Tipo() == Double || Tipo() == Money; }

  std::string ComoTexto() const;
  bool ComoBooleano() const;
  int64_t ComoEntero() const;
  double ComoDoble() const;
  TipoImporte ComoImporte() const;
  Fecha ComoFecha() const;

  friend bool operator==(const Variant& a, const Variant& b);
  // Writes the kind and the text, e.g. Text("abc"), Null (for test messages).
  friend std::ostream& operator<<(std::ostream& os, const Variant& v);

 private:
  std::variant<std::monostate, NullTag, bool, int64_t, double, TipoImporte, Fecha, std::string> v_;
};
