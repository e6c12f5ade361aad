// The closing decisions of the whole-voucher check, as a table: the line
// limit, the number, the letter and the total, each with its message and
// in that order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prompter.h"
#include "sales/checks/regla_comprobante_completo.h"

namespace {

using D = ReglaComprobanteCompleto::Datos;
using A = ReglaComprobanteCompleto::Aviso;

// The 12 and the 10 inside this text are the LineasUsadas that Excede sets and the
// LineasAutorizadas of Factura, so changing either number there means changing the sentence here.
const A kLimite{
    "La Cantidad de Lineas del Comprobante ( 12) Supera a las autorizadas desde la "
    "Asignación de Comprobantes( 10)",
    msg::Critical, "Aviso al Operador"};
const A kNumero{"Debe informar el numero del Comprobante!", msg::Information, "Atención"};
const A kLetra{"Debe informar la Letra del Comprobante!", msg::Information, "Atención"};
// Expected from the smallest negative amount, a raw -1, while a total of exactly zero passes.
const A kTotal{"El total del comprobante no puede ser inferior a 0", msg::Information,
               "Aviso al Operador!"};

// An invoice B 0001-00000007 of 100,00 whose 3 lines fit its form's 10.
D Factura() {
  D d;
  d.TC = "FC";
  d.LimiteControlado = true;
  d.LineasAutorizadas = 10;
  d.LineasUsadas = 3;
  d.Numero = 7;
  d.Letra = "B";
  d.Total = TipoImporte(100);
  return d;
}

// Builds a fresh invoice for each row and lets the callback alter it, so a row states only what
// differs from a valid voucher and no change leaks into the next row.
template <class F>
D Con(F cambia) {
  D d = Factura();
  cambia(d);
  return d;
}

void Excede(D& d) {
  // The flag and the count are separate inputs and are set together to agree: 12 lines used
  // against the 10 authorised.
  d.LineasDentroDelLimite = false;
  d.LineasUsadas = 12;
}

struct Caso {
  const char* nombre;
  D datos;
  bool rechaza;
  std::vector<A> avisos;
};

TEST(ReglaComprobanteCompleto, LimiteNumeroLetraYTotal) {
  const Caso casos[] = {
      {"factura completa", Factura(), false, {}},
      {"rechazada antes, sin más avisos", Con([](D& d) { d.RechazadoAntes = true; }), true, {}},
      {"líneas de más", Con(Excede), true, {kLimite}},
      {"líneas de más sin control de límite",
       Con([](D& d) {
         Excede(d);
         // With the control off, the same 12 lines pass without a notice.
         d.LimiteControlado = false;
       }),
       false,
       {}},
      {"rechazada antes: el límite no se informa",
       Con([](D& d) {
         Excede(d);
         // An earlier refusal silences the limit notice, yet the voucher stays refused.
         d.RechazadoAntes = true;
       }),
       true,
       {}},
      {"sin número", Con([](D& d) { d.Numero = 0; }), true, {kNumero}},
      {"rechazada antes: el número igual se informa",
       Con([](D& d) {
         // Unlike the limit, the missing number is still told after an earlier refusal.
         d.RechazadoAntes = true;
         d.Numero = 0;
       }),
       true,
       {kNumero}},
      {"electrónica con el número de la AFIP",
       Con([](D& d) {
         d.Numero = 0;
         d.Electronica = true;
         // A number of 0 is accepted here because the voucher is electronic and this text is not
         // blank; the next two rows each take away one of those conditions.
         d.NumeroAfip = "00000008";
       }),
       false,
       {}},
      {"electrónica sin número de la AFIP",
       Con([](D& d) {
         d.Numero = 0;
         d.Electronica = true;
         // Blanks alone count as no number.
         d.NumeroAfip = "  ";
       }),
       true,
       {kNumero}},
      {"número de la AFIP sin ser electrónica",
       Con([](D& d) {
         d.Numero = 0;
         d.NumeroAfip = "00000008";
       }),
       true,
       {kNumero}},
      {"sin letra", Con([](D& d) { d.Letra = " "; }), true, {kLetra}},
      {"total negativo", Con([](D& d) { d.Total = TipoImporte::FromRaw(-1); }), true, {kTotal}},
      {"total cero", Con([](D& d) { d.Total = TipoImporte(); }), false, {}},
      {"remito de total negativo",
       Con([](D& d) {
         // The negative total is let through for this type, while the invoice above is refused for
         // it.
         d.TC = "RM";
         d.Total = TipoImporte(-5);
       }),
       false,
       {}},
      {"todo a la vez, en orden",
       Con([](D& d) {
         Excede(d);
         d.Numero = 0;
         // An empty letter is refused just as the single blank of the earlier row is.
         d.Letra.clear();
         d.Total = TipoImporte(-1);
       }),
       true,
       {kLimite, kNumero, kLetra, kTotal}},
  };
  for (const Caso& c : casos) {
    const ReglaComprobanteCompleto::Decision d = ReglaComprobanteCompleto::Decide(c.datos);
    EXPECT_EQ(d.Rechaza, c.rechaza) << c.nombre;
    // The whole vector is compared, so a missing, extra or reordered notice fails the row.
    EXPECT_EQ(d.Avisos, c.avisos) << c.nombre;
  }
}

TEST(ReglaComprobanteCompleto, LimiteSalvoCuentaYOrden) {
  EXPECT_TRUE(ReglaComprobanteCompleto::ControlaLimiteLineas("Factura                 FC"));
  EXPECT_FALSE(ReglaComprobanteCompleto::ControlaLimiteLineas("Factura por Cuenta y Orden  FCCO"));
  // The wording alone exempts the voucher, in capitals and with no code after it.
  EXPECT_FALSE(ReglaComprobanteCompleto::ControlaLimiteLineas("FACTURA POR CUENTA Y ORDEN"));
}

}  // namespace
