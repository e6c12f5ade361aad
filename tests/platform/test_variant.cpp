// Variant conversions and equality, and the UTF-8 / Windows-1252 layer.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/encoding.h"
#include "platform/error_esperado.h"
#include "platform/variant.h"

namespace {

TEST(Variant, TextoDeCadaTipo) {
  EXPECT_EQ(Variant().ComoTexto(), "");
  EXPECT_EQ(Variant::Nulo().ComoTexto(), "");
  EXPECT_EQ(Variant(true).ComoTexto(), "Verdadero");
  EXPECT_EQ(Variant(false).ComoTexto(), "Falso");
  EXPECT_EQ(Variant(-42).ComoTexto(), "-42");
  EXPECT_EQ(Variant(1234.5).ComoTexto(), "1234,5");
  EXPECT_EQ(Variant(TipoImporte::FromRaw(12345)).ComoTexto(), "1,2345");
  EXPECT_EQ(Variant(Fecha(2024, 3, 5)).ComoTexto(), "05/03/2024");
  EXPECT_EQ(Variant("hola ñ").ComoTexto(), "hola ñ");
}

TEST(Variant, ConversionesNumericasYDeFlag) {
  EXPECT_TRUE(Variant::Nulo().IsNull());
  EXPECT_TRUE(Variant().IsEmpty());
  EXPECT_FALSE(Variant("").IsNull());
  EXPECT_FALSE(Variant::Nulo().ComoBooleano());
  EXPECT_TRUE(Variant("VERDADERO").ComoBooleano());
  EXPECT_TRUE(Variant("true").ComoBooleano());
  EXPECT_TRUE(Variant("-1").ComoBooleano());
  EXPECT_FALSE(Variant("Falso").ComoBooleano());
  EXPECT_FALSE(Variant("0").ComoBooleano());
  EXPECT_FALSE(Variant("xyz").ComoBooleano());
  EXPECT_TRUE(Variant(0.5).ComoBooleano());
  EXPECT_EQ(Variant(true).ComoEntero(), -1);
  EXPECT_EQ(Variant::Nulo().ComoEntero(), 0);
  EXPECT_EQ(Variant(2.5).ComoEntero(), 2);
  EXPECT_EQ(Variant(3.5).ComoEntero(), 4);
  EXPECT_EQ(Variant(TipoImporte::FromRaw(25000)).ComoEntero(), 2);
  EXPECT_EQ(Variant("1.234").ComoEntero(), 1234);
  EXPECT_EQ(Variant("1.5").ComoEntero(), 2);
  EXPECT_EQ(Variant(" 12 ").ComoEntero(), 12);
  EXPECT_EQ(Variant("").ComoEntero(), 0);
  EXPECT_EQ(Variant("1.234,56").ComoImporte().Raw(), 12345600);
  EXPECT_EQ(Variant(0.1).ComoImporte().Raw(), 1000);
  EXPECT_DOUBLE_EQ(Variant("2,5").ComoDoble(), 2.5);
  EXPECT_EQ(Variant("05/03/2024").ComoFecha(), Fecha(2024, 3, 5));
  EXPECT_EQ(Variant(45356.5).ComoFecha(), Fecha(2024, 3, 5, 12));
  EXPECT_EQ(Variant::Nulo().ComoFecha(), Fecha());
  EXPECT_EQ(errnum::TypeMismatch, NumeroDeError([] { Variant("abc").ComoEntero(); }));
  EXPECT_EQ(errnum::TypeMismatch, NumeroDeError([] { Variant("abc").ComoDoble(); }));
  EXPECT_EQ(errnum::TypeMismatch, NumeroDeError([] { Variant("abc").ComoImporte(); }));
  EXPECT_EQ(errnum::TypeMismatch, NumeroDeError([] { Variant("31/02/2024").ComoFecha(); }));
  EXPECT_EQ(errnum::Overflow, NumeroDeError([] { Variant("1e30").ComoEntero(); }));
  EXPECT_EQ(errnum::Overflow, NumeroDeError([] { Variant(1e300).ComoImporte(); }));
}

TEST(Variant, Igualdad) {
  EXPECT_EQ(Variant(1), Variant(1.0));
  EXPECT_EQ(Variant(1), Variant(TipoImporte(1)));
  EXPECT_EQ(Variant(TipoImporte(1)), Variant(1.0));
  EXPECT_NE(Variant(1), Variant(2));
  EXPECT_NE(Variant(1), Variant("1"));
  EXPECT_EQ(Variant::Nulo(), Variant::Nulo());
  EXPECT_NE(Variant::Nulo(), Variant());
  EXPECT_NE(Variant::Nulo(), Variant(""));
  EXPECT_EQ(Variant("a"), Variant(std::string("a")));
  EXPECT_NE(Variant("a"), Variant("A"));
  Variant a("x");
  Variant b = a;
  b = Variant(3);
  EXPECT_EQ(a.ComoTexto(), "x");
  EXPECT_EQ(b.Tipo(), Variant::Integer);
}

TEST(Codificacion, Utf8YWindows1252) {
  EXPECT_EQ(Utf8ACp1252("Año €"), std::string("A\xF1o \x80"));
  EXPECT_EQ(Cp1252AUtf8(std::string("A\xF1o \x80")), "Año €");
  EXPECT_EQ(Utf8ACp1252("日本"), "??");
  EXPECT_EQ(Utf8ACp1252("a\xE2\x82"), "a??");     // truncated sequence
  EXPECT_EQ(Utf8ACp1252("\xC0\xAF"), "??");       // overlong
  EXPECT_EQ(Utf8ACp1252("\xED\xA0\x80"), "???");  // surrogate
  EXPECT_EQ(Utf8ACp1252("\xF0\x9F\x98\x80x"), "?x");
  std::string todos;
  for (int b = 0; b < 256; ++b) todos += static_cast<char>(b);
  EXPECT_TRUE(EsUtf8Valido(Cp1252AUtf8(todos)));
  EXPECT_EQ(Utf8ACp1252(Cp1252AUtf8(todos)), todos);
  EXPECT_FALSE(EsUtf8Valido("\xff"));
  EXPECT_EQ(Utf8Reparado("ok ñ \xF1"), "ok ñ ñ");
  EXPECT_EQ(Utf8Largo("año€"), 4u);
  EXPECT_EQ(Utf8Izquierda("añoño", 2), "añ");
  EXPECT_EQ(MayusculasUtf8("ñandú straße"), "ÑANDÚ STRAßE");
  EXPECT_EQ(MinusculasUtf8("ÁRBOL Ñ"), "árbol ñ");
  EXPECT_TRUE(IgualesSinCaso("BaseDeDatos", "basededatos"));
  EXPECT_TRUE(IgualesSinCaso("Ñandú", "ñANDÚ"));
  EXPECT_FALSE(IgualesSinCaso("a", "ab"));
  EXPECT_FALSE(IgualesSinCaso("\xff", "\xfe"));
}

}  // namespace

namespace {

TEST(Variant, SeMuestraEnLosMensajes) {
  std::ostringstream os;
  os << Variant::Nulo() << " " << Variant("a") << " " << TipoImporte::FromRaw(15000) << " "
     << Fecha(2024, 3, 5);
  EXPECT_EQ(os.str(), "Null Text(\"a\") 1,5 05/03/2024 00:00:00");
}

}  // namespace
