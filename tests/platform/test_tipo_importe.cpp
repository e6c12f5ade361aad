// The money type: exact arithmetic, half-to-even rounding, overflow, texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/error_esperado.h"
#include "platform/tipo_importe.h"

namespace {

TipoImporte R(int64_t raw) { return TipoImporte::FromRaw(raw); }

TEST(TipoImporte, ConstruccionYComparaciones) {
  EXPECT_EQ(TipoImporte(5).Raw(), 50000);
  EXPECT_EQ(TipoImporte(-3).Raw(), -30000);
  EXPECT_EQ(R(15000).ToDouble(), 1.5);
  EXPECT_TRUE(TipoImporte() == 0);
  EXPECT_TRUE(R(1) > 0);
  EXPECT_TRUE(R(-1) < 0);
  EXPECT_TRUE(0 < R(1));
  EXPECT_TRUE(TipoImporte(100) == 100);
  EXPECT_TRUE(R(1000001) > 100);
  EXPECT_TRUE(TipoImporte::Max() < INT64_MAX);  // units far beyond the range
  EXPECT_TRUE(TipoImporte::Min() > INT64_MIN);
  EXPECT_LT(R(-1), R(0));
  EXPECT_EQ(errnum::Overflow, NumeroDeError([] { TipoImporte(int64_t{922337203685478}); }));
  EXPECT_EQ(errnum::Overflow, NumeroDeError([] { TipoImporte(UINT64_MAX); }));
  EXPECT_EQ(TipoImporte(int64_t{922337203685477}).Raw(), 9223372036854770000);
}

TEST(TipoImporte, SumaYRestaExactasConDesborde) {
  EXPECT_EQ((R(1) + R(2)).Raw(), 3);
  EXPECT_EQ((TipoImporte::FromDouble(0.1) + TipoImporte::FromDouble(0.2)),
            TipoImporte::FromDouble(0.3));
  EXPECT_EQ((R(5) - R(7)).Raw(), -2);
  EXPECT_EQ(errnum::Overflow, NumeroDeError([] { (void)(TipoImporte::Max() + R(1)); }));
  EXPECT_EQ(errnum::Overflow, NumeroDeError([] { (void)(TipoImporte::Min() - R(1)); }));
  EXPECT_EQ(errnum::Overflow, NumeroDeError([] { (void)-TipoImporte::Min(); }));
  TipoImporte a = TipoImporte::Max();
  EXPECT_THROW(a += R(1), ErrorEjecucion);
  EXPECT_EQ(a, TipoImporte::Max()) << "a failed operation leaves the value unchanged";
}

TEST(TipoImporte, ProductoDeImportesRedondeaMitadAlPar) {
  struct Caso {
    int64_t a, b, esperado;
  } casos[] = {
      {15000, 15000, 22500},         // 1,5 * 1,5 = 2,25
      {5, 10000, 5},                 // 0,0005 * 1
      {5, 5000, 2},                  // 0,00025 -> 0,0002 (even)
      {15, 5000, 8},                 // 0,00075 -> 0,0008 (even)
      {-5, 5000, -2},                // -0,00025 -> -0,0002
      {-15, 5000, -8},               // -0,00075 -> -0,0008
      {1, 1, 0},                     // 0,00000001 -> 0
      {12345, 6789, 8381},           // 1,2345 * 0,6789 = 0,83810205
      {INT64_MAX, 10000, INT64_MAX}  // max * 1
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.a) + " * " + std::to_string(c.b));
    EXPECT_EQ((R(c.a) * R(c.b)).Raw(), c.esperado);
  }
  EXPECT_EQ(errnum::Overflow, NumeroDeError([] { (void)(TipoImporte::Max() * TipoImporte(2)); }));
}

TEST(TipoImporte, PorYEntreDobleEnDoblePrecision) {
  EXPECT_EQ((TipoImporte(100) * 0.21).Raw(), 210000);
  EXPECT_EQ((TipoImporte(10) / 3.0).Raw(), 33333);
  EXPECT_EQ((TipoImporte(2) / 3.0).Raw(), 6667);
  EXPECT_EQ((R(1) * 0.5).Raw(), 0);  // 0,5 raw -> 0 (even)
  // Worked out in double: 0,0003 * 0,5 * 10000 is 1,4999999999999998, not a tie.
  EXPECT_EQ((R(3) * 0.5).Raw(), 1);
  EXPECT_EQ((R(5) * 0.5).Raw(), 2);  // 2,5 raw -> 2 (even)
  EXPECT_EQ((R(-3) * 0.5).Raw(), -1);
  EXPECT_EQ((R(-5) * 0.5).Raw(), -2);
  EXPECT_EQ(errnum::Overflow, NumeroDeError([] { (void)(TipoImporte(1) / 0.0); }));
  EXPECT_EQ(errnum::Overflow, NumeroDeError([] { (void)(TipoImporte::Max() * 2.0); }));
}

TEST(TipoImporte, DesdeDobleMitadAlParYRango) {
  // value * 10000 is rounded as the double it is: 10000,500000000002 and
  // 1,4999999999999998 are not ties.
  EXPECT_EQ(TipoImporte::FromDouble(1.00005).Raw(), 10001);
  EXPECT_EQ(TipoImporte::FromDouble(0.00015).Raw(), 1);
  EXPECT_EQ(TipoImporte::FromDouble(2.5).Raw(), 25000);
  EXPECT_EQ(TipoImporte::FromDouble(0.00025).Raw(), 2);
  EXPECT_EQ(TipoImporte::FromDouble(-0.00025).Raw(), -2);
  EXPECT_EQ(TipoImporte::FromDouble(123.4567).Raw(), 1234567);
  EXPECT_EQ(errnum::Overflow, NumeroDeError([] { TipoImporte::FromDouble(1e15); }));
  EXPECT_EQ(errnum::Overflow, NumeroDeError([] { TipoImporte::FromDouble(std::nan("")); }));
  EXPECT_EQ(errnum::Overflow, NumeroDeError([] { TipoImporte::FromDouble(-1.0 / 0.0); }));
}

TEST(TipoImporte, RedondeaMitadAlPar) {
  struct Caso {
    int64_t raw;
    int decimales;
    int64_t esperado;
  } casos[] = {
      {12350, 2, 12400},                       // 1,235 -> 1,24
      {12250, 2, 12200},                       // 1,225 -> 1,22
      {12251, 2, 12300},                       // 1,2251 -> 1,23
      {-12350, 2, -12400},                     // -1,235 -> -1,24
      {-12250, 2, -12200}, {25000, 0, 20000},  // 2,5 -> 2
      {35000, 0, 40000},                       // 3,5 -> 4
      {-25000, 0, -20000}, {12345, 4, 12345},
      {12345, 9, 12345},   {15000, -1, 20000},  // below 0 counts as 0
      {5, 3, 0},                                // 0,0005 -> 0,000
      {15, 3, 20},                              // 0,0015 -> 0,002
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.raw) + " a " + std::to_string(c.decimales));
    EXPECT_EQ(R(c.raw).Redondea(c.decimales).Raw(), c.esperado);
  }
  EXPECT_THROW(TipoImporte::Max().Redondea(0), ErrorEjecucion);
}

TEST(TipoImporte, TextoPlano) {
  struct Caso {
    int64_t raw;
    const char* texto;
  } casos[] = {{0, "0"},
               {10000, "1"},
               {15000, "1,5"},
               {-15000, "-1,5"},
               {1, "0,0001"},
               {-1, "-0,0001"},
               {12345678, "1234,5678"},
               {12340000, "1234"},
               {INT64_MAX, "922337203685477,5807"},
               {INT64_MIN, "-922337203685477,5808"}};
  for (const Caso& c : casos) {
    EXPECT_EQ(R(c.raw).Texto(), c.texto);
    EXPECT_EQ(TipoImporte::FromTexto(c.texto).Raw(), c.raw) << c.texto;
  }
}

TEST(TipoImporte, DesdeTexto) {
  EXPECT_EQ(TipoImporte::FromTexto("").Raw(), 0);
  EXPECT_EQ(TipoImporte::FromTexto("1.234,56").Raw(), 12345600);
  EXPECT_EQ(TipoImporte::FromTexto("0,00005").Raw(), 0);  // half to even
  EXPECT_EQ(TipoImporte::FromTexto("0,00015").Raw(), 2);
  EXPECT_EQ(TipoImporte::FromTexto("0,000151").Raw(), 2);
  EXPECT_EQ(TipoImporte::FromTexto("-0,00015").Raw(), -2);
  EXPECT_EQ(errnum::TypeMismatch, NumeroDeError([] { TipoImporte::FromTexto("abc"); }));
  EXPECT_FALSE(TipoImporte::TryFromTexto("12abc"));
  EXPECT_EQ(errnum::Overflow,
            NumeroDeError([] { TipoImporte::FromTexto("922337203685477,5808"); }));
  EXPECT_EQ(TipoImporte::FromTexto("-922337203685477,5808"), TipoImporte::Min());
  EXPECT_EQ(errnum::Overflow,
            NumeroDeError([] { TipoImporte::FromTexto("99999999999999999999999999999"); }));
}

}  // namespace
