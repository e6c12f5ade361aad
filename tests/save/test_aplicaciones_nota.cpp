// What a credit note made from an invoice applies, stored by the real save on
// the demo database: its net to the invoice, its refund in cash to the
// collection voucher, and never more than its own total together, nor more
// than what is still open of the invoice (a paid invoice, an earlier note).
// The accountant's checks find no fault in the day each case leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/sqlite_backend.h"
#include "save/escritores_venta.h"
#include "support/chequeos_contables.h"
#include "tests/save/grabacion_prueba.h"
#include "tests/support/planes_consulta.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
void FijaSaldosDesdeCentral(bool valor);
namespace {

struct CasoNota {
  const char* nombre;
  int lineasFactura;    // the invoice's article lines (see VentaContado)
  double pagoFactura;   // cash paid at the invoice's sale; its total when < 0
  int lineasNota;       // the note's lines, the invoice's first ones
  double devuelto;      // cash paid back with the note; its total when < 0
  double aFactura;      // what the note must apply to the invoice
  double aDevolucion;   // what it must apply to its refund (no row when 0)
  double saldoFactura;  // what stays open of the invoice, with its VAT
  double saldoNota;     // what stays open of the note: its credit not yet used
  bool avisa = false;   // the note's refund is cut to what exceeds the open invoice
};

// Invoice of 2 lines: net 305, total 369,05; of 3 lines: net 614, total
// 742,94. Note of 1 line: net 101, total 122,21; of 2 lines: net 305, total
// 369,05. A note refunded or applied whole keeps nothing open.
const CasoNota kCasos[] = {
    // On account: the note applies its net to the invoice (its VAT is no part
    // of what it applies); no refund. The invoice is credited the note's
    // whole 122,21.
    {"NotaEnCuentaCorriente", 2, 0, 1, 0, 101, 0, 246.84, 0},
    // Refunded in cash, whole or in part, while the invoice was never paid:
    // the note settles the invoice first, so nothing leaves the till and the
    // invoice is credited the note's whole 122,21, as on account.
    {"NotaDevueltaEnEfectivo", 2, 0, 1, -1, 101, 0, 246.84, 0, true},
    {"NotaDevueltaEnParte", 2, 0, 1, 50, 101, 0, 246.84, 0, true},
    // Refunded whole while 69,05 of the invoice is open: the note settles
    // those 69,05 (its net share, 57,07) and pays back only the 53,16 beyond.
    {"NotaDevueltaDeFacturaPagadaEnParte", 2, 300, 1, -1, 57.07, 53.16, 0, 0, true},
    // The invoice was paid in cash: nothing of it is open to apply, and the
    // note keeps its whole credit.
    {"NotaDeFacturaPagada", 2, -1, 1, 0, 0, 0, 0, 122.21},
    {"NotaDeFacturaPagadaDevuelta", 2, -1, 1, -1, 0, 122.21, 0, 0},
    // Paid 300 of 369,05: only the 69,05 still open is left to settle (its
    // net share, 57,07); the note keeps the other 53,16.
    {"NotaDeFacturaPagadaEnParte", 2, 300, 1, 0, 57.07, 0, 0, 53.16},
    // A note for part of the invoice's lines.
    {"NotaParcial", 3, 0, 2, 0, 305, 0, 373.89, 0},
    // A note for the whole invoice leaves nothing of it open.
    {"NotaDeTodaLaFactura", 2, 0, 2, 0, 305, 0, 0, 0},
};

class VentasDelCliente : public PruebaGrabacion {
 protected:
  // A voucher of the registered customer C0001, letter A; on account unless
  // `pagado` (its total when < 0) is paid in cash.
  std::unique_ptr<VentaPrueba> DelCliente(const std::string& tc, int lineas, double pagado) {
    const bool pagada = pagado != 0;
    auto v = VentaContado(lineas, false, tc);
    const char* campos[][2] = {{"CUENTA", "C0001"},
                               {"NOMBRE", "KIOSCO EL PROGRESO"},
                               {"DOMICILIO", "PELLEGRINI 4066"},
                               {"LOCALIDAD", "CORRIENTES"},
                               {"DOCUMENTOTIPO", "80"},
                               {"DOCUMENTONUMERO", "30364256589"},
                               {"CONDICIONIVA", "1"},
                               {"IDCOND_CPRA_VTA", pagada ? "1" : "2"},
                               {"LETRA", "A"}};
    for (const auto& c : campos) v->estado.FijaCampo(c[0], c[1]);
    // On account, the screen shows the 30-day condition's due date.
    if (!pagada) v->estado.lblDescVencimiento = "14/04/2026";
    if (pagada) {
      clsTotales& t = v->totales;
      const TipoImporte pago = pagado < 0 ? t.mTotal : TipoImporte::FromDouble(pagado);
      v->pagos.push_back(PagoEfectivo(pago));
      t.mTienePagos = true;
      t.mTotalCobrado = pago;
      // Paid in part: the operator lets the save fit the amounts.
      if (pago < t.mTotal) operador.Responde(msg::Yes, "La suma de Debitos Supera");
    }
    return v;
  }

  // What stays open of a stored voucher, as its receipt prints it.
  double Saldo(const std::string& tc, const std::string& k) {
    return Valor("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = '" + tc +
                 "' AND SUCURSAL_ORIGEN = '" + k.substr(0, 4) + "' AND NUMERO_ORIGEN = '" +
                 k.substr(4, 8) + "' AND LETRA_ORIGEN = '" + k.substr(12, 1) + "'")
        .ComoDoble();
  }
};

class AplicacionesDeNota : public VentasDelCliente, public ::testing::WithParamInterface<CasoNota> {
 protected:
  // A credit note of the invoice's first `lineas` lines, loaded from it.
  std::unique_ptr<VentaPrueba> Nota(const std::string& factura, int lineas, double devuelto) {
    auto v = DelCliente("NC", lineas, devuelto);
    v->estado.lblTC = "FC";
    v->estado.FijaCampo("AP_Sucursal", factura.substr(0, 4));
    v->estado.FijaCampo("AP_Numero", factura.substr(4, 8));
    v->estado.FijaCampo("AP_Letra", factura.substr(12, 1));
    return v;
  }

  // The amount of the note's application to a type; -1 when it has none.
  double Aplicado(const std::string& nota, const std::string& origen) {
    const std::string donde =
        "TC = 'NC' AND IDCOMPROBANTE = '" + nota + "' AND TCO_ORIGEN = '" + origen + "'";
    if (Cuenta("MV_APLICACION", donde) == 0) return -1;
    EXPECT_EQ(Cuenta("MV_APLICACION", donde), 1) << origen;
    return Valor("SELECT IMPORTE FROM MV_APLICACION WHERE " + donde).ComoDoble();
  }
};

TEST_P(AplicacionesDeNota, NuncaSuperaElTotalDeLaNotaNiDeLaFactura) {
  const CasoNota& c = GetParam();
  auto f = DelCliente("FC", c.lineasFactura, c.pagoFactura);
  const ResultadoGrabacion factura = Graba(*f);
  ASSERT_TRUE(factura.Guardado);

  auto n = Nota(factura.Clave(), c.lineasNota, c.devuelto);
  // The refund cut to what the invoice leaves asks nothing about debits.
  if (c.avisa) operador.Limpia();
  if (c.avisa)
    operador.Responde(msg::OK, "La factura FC " + factura.Clave().substr(0, 4) + "-" +
                                   factura.Clave().substr(4, 8) + " A tiene ");
  const ResultadoGrabacion nota = Graba(*n);
  ASSERT_TRUE(nota.Guardado);
  EXPECT_TRUE(operador.SinPendientes());
  // The till: the refund's receipt holds what was paid back, and there is
  // none when nothing was.
  if (c.aDevolucion == 0) {
    EXPECT_EQ(nota.ClaveCobranza, "");
  } else {
    EXPECT_NEAR(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'CBCT' AND IDCOMPROBANTE = '" +
                      nota.ClaveCobranza + "'")
                    .ComoDoble(),
                c.aDevolucion, 0.005);
  }

  // The link to the invoice is kept even when nothing of it is left to apply.
  EXPECT_NEAR(Aplicado(nota.Clave(), "FC"), c.aFactura, 0.005);
  EXPECT_NEAR(Aplicado(nota.Clave(), "CBCT"), c.aDevolucion == 0 ? -1 : c.aDevolucion, 0.005);
  // What stays open of the invoice and of the note, as a receipt prints it.
  EXPECT_NEAR(Saldo("FC", factura.Clave()), c.saldoFactura, 0.005);
  EXPECT_NEAR(Saldo("NC", nota.Clave()), c.saldoNota, 0.005);

  const CifrasContables cifras = ChequeosContables(cnn).Todos();
  EXPECT_EQ(cifras.Fallas(), 0) << cifras.Tabla();
  EXPECT_GT(cifras.RevisadosDe(chequeo::kAplicaciones), 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, AplicacionesDeNota, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoNota>& i) {
                           return std::string(i.param.nombre);
                         });

// A credit note whose "Aplicacion" boxes name a voucher that is not stored
// (the type shown empty, or "FC" for a key nobody stored) is stored whole and
// applies nothing to that absent voucher: on the account's condition it keeps
// its whole credit open, refunded in cash it applies only its refund. The
// same note naming a stored invoice of its account is applied to it.
TEST_F(AplicacionesDeNota, UnaNotaQueNombraUnComprobanteQueNoEstaNoLeAplicaNada) {
  struct Caso {
    const char* nombre;
    const char* mostrado;  // the applied type the header shows
    bool guardada;         // the named key is a stored invoice of C0001
    double devuelto;       // cash paid back; its total when < 0
    double aFactura;       // applied to the invoice; -1: no row
    double saldoNota;
  };
  const Caso casos[] = {
      {"sin tipo, en cuenta corriente", "", false, 0, -1, 122.21},
      {"FC que no esta, en cuenta corriente", "FC", false, 0, -1, 122.21},
      {"sin tipo, de contado", "", false, -1, -1, 0},
      {"FC que no esta, de contado", "FC", false, -1, -1, 0},
      {"FC guardada, en cuenta corriente", "FC", true, 0, 101, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::string aplicada = "0001999900" + std::to_string(10 + (&c - casos)) + "A";
    if (c.guardada) {
      const ResultadoGrabacion factura = Graba(*DelCliente("FC", 2, 0));
      ASSERT_TRUE(factura.Guardado);
      aplicada = factura.Clave();
    }
    auto n = Nota(aplicada, 1, c.devuelto);
    n->estado.lblTC = c.mostrado;
    const ResultadoGrabacion nota = Graba(*n);
    ASSERT_TRUE(nota.Guardado);
    EXPECT_TRUE(operador.SinPendientes());

    // Whole: its header, its line and its entry.
    const std::string k = "TC = 'NC' AND IDCOMPROBANTE = '" + nota.Clave() + "'";
    EXPECT_EQ(Cuenta("V_MV_CPTE", k), 1);
    EXPECT_EQ(Cuenta("V_MV_CPTEINSUMOS", k), 1);
    EXPECT_GT(
        Cuenta("MV_ASIENTOS", "TC = 'NC' AND SUCURSAL || NUMERO || LETRA = '" + nota.Clave() + "'"),
        0);
    // Every row of the note names a voucher that is stored.
    EXPECT_EQ(Cuenta("MV_APLICACION a",
                     k + " AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE c WHERE c.TC = a.TCO_ORIGEN "
                         "AND c.IDCOMPROBANTE = a.IDCOMPROBANTE_ORIGEN)"),
              0);
    EXPECT_NEAR(Aplicado(nota.Clave(), "FC"), c.aFactura, 0.005);
    EXPECT_NEAR(Aplicado(nota.Clave(), "CBCT"), c.devuelto < 0 ? 122.21 : -1, 0.005);
    EXPECT_NEAR(Saldo("NC", nota.Clave()), c.saldoNota, 0.005);

    // The note keeps the key as typed, which the pending-goods check tells
    // as an origin that is not stored; no other check finds a fault.
    const CifrasContables cifras = ChequeosContables(cnn).Todos();
    EXPECT_EQ(cifras.Fallas() - cifras.FallasDe(chequeo::kPendientes), 0) << cifras.Tabla();
  }
}

// A credit note of a stored invoice returns no more of an article than is
// left to credit (sold less what earlier notes returned), and no article the
// invoice does not hold: such a note is refused with a message and nothing
// of it is stored. A note of a price only (an other concept) still passes.
TEST_F(AplicacionesDeNota, UnaNotaNoDevuelveMasDeLoQueQuedaPorAcreditar) {
  const ResultadoGrabacion factura = Graba(*DelCliente("FC", 2, 0));  // 1001 x 1, 1002 x 2
  ASSERT_TRUE(factura.Guardado);
  const std::string nombre =
      "FC " + factura.Clave().substr(0, 4) + "-" + factura.Clave().substr(4, 8) + " A";
  const auto stock = [&] {
    return Valor(
               "SELECT SUM(CANTIDAD) FROM V_MV_STOCK WHERE TRIM(IDARTICULO) IN ('1001', '1002', "
               "'1003')")
        .ComoDoble();
  };
  const auto rechazada = [&](std::unique_ptr<VentaPrueba> n, const std::string& mensaje) {
    const long long filas = FilasGrabadas();
    const double antes = stock();
    operador.Responde(msg::OK, mensaje);
    const ResultadoGrabacion r = Graba(*n);
    EXPECT_FALSE(r.Guardado);
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(FilasGrabadas(), filas);
    EXPECT_DOUBLE_EQ(stock(), antes);
  };
  {
    SCOPED_TRACE("3 de 1002 de los que se vendieron 2");
    auto n = Nota(factura.Clave(), 2, 0);
    n->articulos.SetTextMatrix(2, ColArticulos::Cantidad, "3");
    n->articulos.SetTextMatrix(2, ColArticulos::CantidadStock, "3");
    rechazada(std::move(n), "La nota de crédito devuelve 3 del artículo 1002 y de la factura " +
                                nombre + " quedan 2 por acreditar.");
  }
  {
    SCOPED_TRACE("un artículo que la factura no tiene");
    auto n = Nota(factura.Clave(), 3, 0);  // 1003 x 3 is not on the invoice
    rechazada(std::move(n), "El artículo 1003 no está en la factura " + nombre);
  }
  // The whole invoice credited; a second whole note finds nothing left.
  ASSERT_TRUE(Graba(*Nota(factura.Clave(), 2, 0)).Guardado);
  EXPECT_NEAR(Saldo("FC", factura.Clave()), 0, 0.005);
  {
    SCOPED_TRACE("una segunda nota de toda la factura");
    rechazada(Nota(factura.Clave(), 2, 0),
              "La nota de crédito devuelve 1 del artículo 1001 y de la factura " + nombre +
                  " quedan 0 por acreditar.");
  }
  EXPECT_NEAR(Saldo("FC", factura.Clave()), 0, 0.005);
  {
    SCOPED_TRACE("una nota de un precio, sin artículos");
    auto n = DelCliente("NC", 0, 0);
    n->estado.lblTC = "FC";
    n->estado.FijaCampo("AP_Sucursal", factura.Clave().substr(0, 4));
    n->estado.FijaCampo("AP_Numero", factura.Clave().substr(4, 8));
    n->estado.FijaCampo("AP_Letra", factura.Clave().substr(12, 1));
    n->otros.AgregaLinea({{ColOtrosConceptos::Detalle, "Diferencia de precio"},
                          {ColOtrosConceptos::ImporteSinIva, "10"},
                          {ColOtrosConceptos::Importe, "12,1"}});
    clsTotales& t = n->totales;
    t.mOtrosSinIVA = t.mNetoGravado = t.mNetoGravado1CDto = TipoImporte(10);
    t.mImporteIVA = TipoImporte::FromDouble(2.1);
    t.mTotal = t.mTotalDebitos = TipoImporte::FromDouble(12.1);
    EXPECT_TRUE(Graba(*n).Guardado);
    EXPECT_TRUE(operador.SinPendientes());
  }
}

// A credit note of an invoice in dollars (USD 369,05 at the demo's
// 1.075,50) is stored in dollars at the invoice's rate, whatever currency the
// screen showed and whatever the rate of the note's own day (1.100): its
// header, its entry in pesos and its application meet the invoice's in one
// currency, so the invoice keeps USD 246,84 open (369,05 less the note's
// 122,21) and the note nothing.
TEST_F(VentasDelCliente, UnaNotaDeFacturaEnDolaresEsEnDolaresALaTasaDeLaFactura) {
  Ejecutar(
      "INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA1, MONEDA2, MONEDA3) VALUES "
      "('2026-12-16 00:00:00', 1, 1100, 1180)");
  gUsaMultiplesMonedas = true;
  const struct {
    const char* nombre;
    int indiceMoneda;  // the screen's currency list when the note is saved
  } casos[] = {{"la pantalla en pesos", 0}, {"la pantalla en dolares", 1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto f = DelCliente("FC", 2, 0);
    f->estado.FijaCampo("FECHA", "15/12/2026");
    f->estado.lblDescVencimiento = "14/01/2027";
    f->estado.CmbMonedaVisible = true;
    f->estado.IndiceMoneda = 1;
    const ResultadoGrabacion factura = Graba(*f);
    ASSERT_TRUE(factura.Guardado);

    auto n = DelCliente("NC", 1, 0);
    n->estado.lblTC = "FC";
    n->estado.FijaCampo("AP_Sucursal", factura.Clave().substr(0, 4));
    n->estado.FijaCampo("AP_Numero", factura.Clave().substr(4, 8));
    n->estado.FijaCampo("AP_Letra", factura.Clave().substr(12, 1));
    n->estado.FijaCampo("FECHA", "16/12/2026");
    n->estado.lblDescVencimiento = "15/01/2027";
    n->estado.CmbMonedaVisible = true;
    n->estado.IndiceMoneda = c.indiceMoneda;
    const ResultadoGrabacion nota = Graba(*n);
    ASSERT_TRUE(nota.Guardado);

    const std::string k = "TC = 'NC' AND IDCOMPROBANTE = '" + nota.Clave() + "'";
    EXPECT_EQ(Valor("SELECT TRIM(Moneda) FROM V_MV_CPTE WHERE " + k).ComoTexto(), "2");
    EXPECT_NEAR(Valor("SELECT Cotizacion FROM V_MV_CPTE WHERE " + k).ComoDoble(), 1075.5, 1e-9);
    EXPECT_NEAR(Valor("SELECT IMPORTE FROM MV_ASIENTOS WHERE CUENTA = 'C0001' AND TC = 'NC' AND "
                      "SUCURSAL || NUMERO || LETRA = '" +
                      nota.Clave() + "'")
                    .ComoDoble(),
                131436.86, 0.005)
        << "USD 122,21 at 1.075,50";
    EXPECT_NEAR(Valor("SELECT IMPORTE FROM MV_APLICACION WHERE " + k + " AND TCO_ORIGEN = 'FC'")
                    .ComoDoble(),
                101, 0.005);
    EXPECT_NEAR(Saldo("FC", factura.Clave()), 246.84, 0.005);
    EXPECT_NEAR(Saldo("NC", nota.Clave()), 0, 0.005);
    EXPECT_NEAR(Valor("SELECT SALDO FROM VE_CPTES_IMPAGOS WHERE TC = 'FC' AND IdComprobante = '" +
                      factura.Clave() + "'")
                    .ComoDoble(),
                265476.42, 0.005)
        << "USD 246,84 at 1.075,50";
  }
  gUsaMultiplesMonedas = false;
}

// The save itself refuses, on a terminal that keeps one currency, a credit
// note naming a dollar invoice (whatever road the screen took): told with
// the invoice's currency, nothing of the note stored, the invoice open by
// its whole USD 369,05.
TEST_F(VentasDelCliente, UnaTerminalDeUnaMonedaNoGuardaLaNotaDeUnaFacturaEnDolares) {
  gUsaMultiplesMonedas = true;
  auto f = DelCliente("FC", 2, 0);
  f->estado.FijaCampo("FECHA", "15/12/2026");
  f->estado.lblDescVencimiento = "14/01/2027";
  f->estado.CmbMonedaVisible = true;
  f->estado.IndiceMoneda = 1;
  const ResultadoGrabacion factura = Graba(*f);
  ASSERT_TRUE(factura.Guardado);
  gUsaMultiplesMonedas = false;

  auto n = DelCliente("NC", 1, 0);
  n->estado.lblTC = "FC";
  n->estado.FijaCampo("AP_Sucursal", factura.Clave().substr(0, 4));
  n->estado.FijaCampo("AP_Numero", factura.Clave().substr(4, 8));
  n->estado.FijaCampo("AP_Letra", factura.Clave().substr(12, 1));
  n->estado.FijaCampo("FECHA", "16/12/2026");
  operador.Responde(msg::OK, "La factura FC " + factura.Clave().substr(0, 4) + "-" +
                                 factura.Clave().substr(4, 8) +
                                 " A está en Dólares y esta terminal trabaja en una sola moneda");
  EXPECT_FALSE(Graba(*n).Guardado);
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_EQ(Cuenta("V_MV_CPTE", "TC = 'NC'"), 0);
  EXPECT_EQ(Cuenta("MV_ASIENTOS", "TC = 'NC'"), 0);
  EXPECT_NEAR(Saldo("FC", factura.Clave()), 369.05, 0.005);
  const CifrasContables cifras = ChequeosContables(cnn).Todos();
  EXPECT_EQ(cifras.Fallas(), 0) << cifras.Tabla();
}

// With a central server the account's running balance (MA_CUENTAS_SALDOS)
// is in pesos, as the credit check reads it: a dollar invoice on account of
// USD 369,05 at 1.075,50 moves it by 396.913,28 (worked by hand: 369,05 x
// 1.075,50 = 396.913,2775), never by 369,05; a cash invoice in pesos of
// 122,21 moves it by its total and back by what it collected, nothing in
// all (a dollar voucher is never collected at the counter: the screen puts
// it on the account); annulled, the dollar invoice takes its pesos back off.
TEST_F(VentasDelCliente, LosSaldosDelServidorCentralSeMuevenEnPesos) {
  gUsaMultiplesMonedas = true;
  FijaSaldosDesdeCentral(true);
  const auto saldo = [&](const char* vendedor) {
    return Valor(
               "SELECT COALESCE(SUM(SALDO), 0) FROM MA_CUENTAS_SALDOS WHERE CUENTA = 'C0001' "
               "AND TRIM(COALESCE(IDVENDEDOR, '')) = '" +
               std::string(vendedor) + "'")
        .ComoDoble();
  };
  const double antes = saldo(""), antesVendedor = saldo("3");
  const auto enDolares = [&](int lineas, double pagado) {
    auto f = DelCliente("FC", lineas, pagado);
    f->estado.FijaCampo("FECHA", "15/12/2026");
    if (pagado == 0) f->estado.lblDescVencimiento = "14/01/2027";
    f->estado.CmbMonedaVisible = true;
    f->estado.IndiceMoneda = 1;
    return f;
  };
  auto cuenta = enDolares(2, 0);
  const ResultadoGrabacion factura = Graba(*cuenta);
  ASSERT_TRUE(factura.Guardado);
  EXPECT_NEAR(saldo("") - antes, 396913.28, 0.005);
  EXPECT_NEAR(saldo("3") - antesVendedor, 396913.28, 0.005) << "the seller's row";

  auto contado = DelCliente("FC", 1, -1);
  contado->estado.FijaCampo("FECHA", "15/12/2026");
  ASSERT_TRUE(Graba(*contado).Guardado);
  EXPECT_NEAR(saldo("") - antes, 396913.28, 0.005) << "collected whole: nothing owed";
  const CifrasContables cifras = ChequeosContables(cnn).Todos();
  EXPECT_EQ(cifras.Fallas(), 0) << cifras.Tabla();

  EscritoresVenta w(cuenta->estado, cuenta->totales);
  ASSERT_TRUE(w.AnulaComprobanteGrabado("FC", factura.Clave(), true));
  EXPECT_NEAR(saldo("") - antes, 0, 0.005);
  EXPECT_NEAR(saldo("3") - antesVendedor, 0, 0.005);
  FijaSaldosDesdeCentral(false);
  gUsaMultiplesMonedas = false;
}

// Invoice B of five lines (21 %, 10,5 %, exempt, one with 150 of internal
// tax, 1,237 kg at 8.765,43 with VAT), whose lines add up to a net of
// 24.297,8833 while each rate's net is rounded to the cent: 19.225,49 at
// 21 % (19.225,485), 4.072,40 at 10,5 %, 1.000 exempt. One net for the
// voucher, 24.297,89: the header's subtotals and net without VAT, the sales
// row of the entry and the VAT book agree to the cent, the header's net,
// VAT and taxes make its total, and nothing goes to the rounding account. A
// whole credit note of it applies that net and closes the invoice to 0,00.
TEST_F(VentasDelCliente, LaFacturaYSuNotaTomanUnSoloNeto) {
  namespace A = ColArticulos;
  struct Renglon {
    const char* articulo;
    double cantidad, sinIva;
    const char* alicuota;
    double tasa, impuestos;
  };
  const Renglon renglones[] = {
      {"1001", 2, 4132.2314, "21", 21, 0},
      {"1002", 3, 1357.4661, "10,5", 10.5, 0},
      {"1003", 1, 1000, "0", 0, 0},
      {"1004", 1, 2000, "21", 21, 150},
      {"1005", 1.237, 7244.1570, "21", 21, 0},
  };
  const auto comprobante = [&](const std::string& tc) {
    auto v = VentaContado(5, false, tc);
    v->estado.FijaCampo("IDCOND_CPRA_VTA", "2");
    v->estado.lblDescVencimiento = "14/04/2026";
    for (int f = 1; f <= 5; ++f) {
      const Renglon& r = renglones[f - 1];
      const TipoImporte q = TipoImporte::FromDouble(r.cantidad);
      const TipoImporte sinIva = TipoImporte::FromDouble(r.sinIva);
      const TipoImporte conIva = TipoImporte::FromDouble(r.sinIva * (1 + r.tasa / 100));
      v->articulos.SetTextMatrix(f, A::IdArticulo, Articulo(r.articulo));
      v->articulos.SetTextMatrix(f, A::Cantidad, q.Texto());
      v->articulos.SetTextMatrix(f, A::CantidadStock, q.Texto());
      v->articulos.SetTextMatrix(f, A::Importe_S_IVA, sinIva.Texto());
      v->articulos.SetTextMatrix(f, A::Importe, conIva.Texto());
      v->articulos.SetTextMatrix(f, A::AlicIVA, r.alicuota);
      v->articulos.SetTextMatrix(f, A::Exento, r.tasa == 0 ? "1" : "0");
      v->articulos.SetTextMatrix(f, A::Impuestos, TipoImporte::FromDouble(r.impuestos).Texto());
      v->articulos.SetTextMatrix(
          f, A::Total, TipoImporte::FromDouble(r.cantidad * r.sinIva * (1 + r.tasa / 100)).Texto());
    }
    clsTotales& t = v->totales;
    t.mRepuestosSinIVA = TipoImporte::FromTexto("24297,8833");
    t.mNetoGravado = t.mNetoGravado1CDto = TipoImporte::FromTexto("23297,89");
    t.mNetoNoGravado = TipoImporte(1000);
    t.mImporteIVA = TipoImporte::FromTexto("4037,35");
    t.mAlicIVA = "21";
    t.mImporteIVA2 = TipoImporte::FromTexto("427,6");
    t.mAlicIVA2 = "10,5";
    t.mImpuestoInterno = TipoImporte(150);
    t.mTotal = t.mTotalDebitos = TipoImporte::FromTexto("28912,84");
    return v;
  };
  const ResultadoGrabacion factura = Graba(*comprobante("FC"));
  ASSERT_TRUE(factura.Guardado);
  const std::string k = DB_Dll::SQLValue(factura.Clave());
  const auto cabecera = [&](const std::string& columnas) {
    return Valor("SELECT " + columnas + " FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k)
        .ComoDoble();
  };
  EXPECT_NEAR(cabecera("Importe_S_IVA"), 24297.89, 1e-9);
  EXPECT_NEAR(cabecera("ImporteServicios + ImporteInsumos + ImporteOtrosConceptos"), 24297.89,
              1e-9);
  EXPECT_NEAR(cabecera("NetoGravado + NetoNoGravado"), 24297.89, 1e-9);
  EXPECT_NEAR(cabecera("Importe_S_IVA + ImporteIVA + ImporteIVA2 + importeImpuestosInternos - "
                       "Importe"),
              0, 1e-9);
  // The entry: the customer, VAT, sales at the voucher's net, internal tax;
  // no rounding row.
  const std::string asiento = "TC = 'FC' AND SUCURSAL || NUMERO || LETRA = " + k;
  EXPECT_EQ(Cuenta("MV_ASIENTOS", asiento), 4);
  EXPECT_NEAR(
      Valor("SELECT IMPORTE FROM MV_ASIENTOS WHERE CUENTA = '4101' AND " + asiento).ComoDoble(),
      24297.89, 1e-9);
  EXPECT_NEAR(Valor("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END) "
                    "FROM MV_ASIENTOS WHERE " +
                    asiento)
                  .ComoDoble(),
              0, 1e-9);
  EXPECT_NEAR(Valor("SELECT LIVA_IMPNETOGRAV FROM MV_ASIENTOS WHERE SECUENCIA = 1 AND " + asiento)
                  .ComoDoble(),
              23297.89, 1e-9);

  auto nota = comprobante("NC");
  nota->estado.lblTC = "FC";
  nota->estado.FijaCampo("AP_Sucursal", factura.Clave().substr(0, 4));
  nota->estado.FijaCampo("AP_Numero", factura.Clave().substr(4, 8));
  nota->estado.FijaCampo("AP_Letra", factura.Clave().substr(12, 1));
  const ResultadoGrabacion n = Graba(*nota);
  ASSERT_TRUE(n.Guardado);
  EXPECT_NEAR(Valor("SELECT IMPORTE FROM MV_APLICACION WHERE TC = 'NC' AND IDCOMPROBANTE = " +
                    DB_Dll::SQLValue(n.Clave()) + " AND TCO_ORIGEN = 'FC'")
                  .ComoDoble(),
              24297.89, 1e-9);
  EXPECT_EQ(Saldo("FC", factura.Clave()), 0);
  EXPECT_EQ(Saldo("NC", n.Clave()), 0);
}

// Vouchers of two VAT rates: an invoice or a quotation of 3.410 net (1001 at
// 2.070 and 21 %, 2 x 1002 at 670 and 10,5 %), 3.985,40 with VAT, credited or
// invoiced in part (one 1002, 670 net, 740,35 with VAT) or whole. The row
// keeps the applying voucher's net, and takes from the origin that voucher's
// own total: the part leaves 3.245,05 open, whatever the origin's average
// share of VAT. A credit note applied whole keeps nothing open; an invoice's
// own balance is untouched by what it applies.
struct CasoDosTasas {
  const char* nombre;
  const char* origen;  // the voucher applied
  const char* aplica;  // the voucher made from it
  bool entero;         // every line of the origin, or one 1002
  double neto;         // the row written: the applying voucher's net
  double saldoOrigen;
  double saldoAplica;
};

const CasoDosTasas kDosTasas[] = {
    {"NotaDeParteDeLaFactura", "FC", "NC", false, 670, 3245.05, 0},
    {"NotaDeTodaLaFactura", "FC", "NC", true, 3410, 0, 0},
    {"FacturaDeParteDelPresupuesto", "PR", "FC", false, 670, 3245.05, 740.35},
    {"FacturaDeTodoElPresupuesto", "PR", "FC", true, 3410, 0, 3985.40},
};

class DosTasas : public VentasDelCliente, public ::testing::WithParamInterface<CasoDosTasas> {
 protected:
  struct Renglon {
    const char* articulo;
    int cantidad;
    double precio;  // without VAT
    double tasa;    // 21 or 10,5
  };
  // A voucher of C0001 with these lines, totalled by rate; on account,
  // unless `pagado` (less than its total) is paid in cash.
  std::unique_ptr<VentaPrueba> ConRenglones(const std::string& tc,
                                            const std::vector<Renglon>& renglones,
                                            double pagado = 0) {
    auto v = DelCliente(tc, static_cast<int>(renglones.size()), pagado);
    const TipoImporte pago = TipoImporte::FromDouble(pagado);
    const bool avisado = pagado > 0 && pago < v->totales.mTotal;
    if (tc == "PR") v->estado.FijaCampo("LETRA", "X");
    TipoImporte neto21, neto105, iva21, iva105;
    for (size_t i = 0; i < renglones.size(); ++i) {
      const Renglon& r = renglones[i];
      const int f = static_cast<int>(i) + 1;
      const TipoImporte precio = TipoImporte::FromDouble(r.precio);
      const TipoImporte iva = TipoImporte::FromDouble(r.precio * r.tasa / 100);
      const TipoImporte q(r.cantidad);
      v->articulos.SetTextMatrix(f, ColArticulos::IdArticulo, Articulo(r.articulo));
      v->articulos.SetTextMatrix(f, ColArticulos::Cantidad, std::to_string(r.cantidad));
      v->articulos.SetTextMatrix(f, ColArticulos::CantidadStock, std::to_string(r.cantidad));
      v->articulos.SetTextMatrix(f, ColArticulos::Importe_S_IVA, precio.Texto());
      v->articulos.SetTextMatrix(f, ColArticulos::Importe, (precio + iva).Texto());
      v->articulos.SetTextMatrix(f, ColArticulos::AlicIVA, r.tasa == 21 ? "21" : "10,5");
      v->articulos.SetTextMatrix(f, ColArticulos::Total, ((precio + iva) * q).Texto());
      (r.tasa == 21 ? neto21 : neto105) += precio * q;
      (r.tasa == 21 ? iva21 : iva105) += iva * q;
    }
    clsTotales& t = v->totales;
    t.mRepuestosSinIVA = t.mNetoGravado = neto21 + neto105;
    t.mNetoGravado1CDto = neto21;
    t.mNetoGravado2CDto = neto105;
    t.mImporteIVA = iva21;
    t.mAlicIVA2 = "10,5";
    t.mImporteIVA2 = iva105;
    t.mTotal = t.mTotalDebitos = neto21 + neto105 + iva21 + iva105;
    if (pagado > 0 && !avisado && pago < t.mTotal)
      operador.Responde(msg::Yes, "La suma de Debitos Supera");
    return v;
  }
};

TEST_P(DosTasas, LoAplicadoSeLeeConElIvaDeQuienLoAplica) {
  const CasoDosTasas& c = GetParam();
  const std::vector<Renglon> todo = {{"1001", 1, 2070, 21}, {"1002", 2, 670, 10.5}};
  auto o = ConRenglones(c.origen, todo);
  ASSERT_NEAR(o->totales.mTotal.ToDouble(), 3985.40, 0.005);
  operador.FallaSiInesperado(false);  // a quotation's save tells "Comprobante inexistente"
  const ResultadoGrabacion origen = Graba(*o);
  ASSERT_TRUE(origen.Guardado);
  operador.FallaSiInesperado(true);

  auto a = ConRenglones(c.aplica, c.entero ? todo : std::vector<Renglon>{{"1002", 1, 670, 10.5}});
  a->estado.lblTC = c.origen;
  a->estado.FijaCampo("AP_Sucursal", origen.Clave().substr(0, 4));
  a->estado.FijaCampo("AP_Numero", origen.Clave().substr(4, 8));
  a->estado.FijaCampo("AP_Letra", origen.Clave().substr(12, 1));
  const ResultadoGrabacion aplica = Graba(*a);
  ASSERT_TRUE(aplica.Guardado);

  const std::string fila = "TC = '" + std::string(c.aplica) + "' AND IDCOMPROBANTE = '" +
                           aplica.Clave() + "' AND TCO_ORIGEN = '" + c.origen + "'";
  ASSERT_EQ(Cuenta("MV_APLICACION", fila), 1);
  EXPECT_NEAR(Valor("SELECT IMPORTE FROM MV_APLICACION WHERE " + fila).ComoDoble(), c.neto, 0.005);
  EXPECT_NEAR(Saldo(c.origen, origen.Clave()), c.saldoOrigen, 0.005);
  EXPECT_NEAR(Saldo(c.aplica, aplica.Clave()), c.saldoAplica, 0.005);

  const CifrasContables cifras = ChequeosContables(cnn).Todos();
  EXPECT_EQ(cifras.Fallas(), 0) << cifras.Tabla();
}

INSTANTIATE_TEST_SUITE_P(Casos, DosTasas, ::testing::ValuesIn(kDosTasas),
                         [](const ::testing::TestParamInfo<CasoDosTasas>& i) {
                           return std::string(i.param.nombre);
                         });

// An invoice of two rates paid 1.000 in cash at the sale, credited in two
// notes: the first, for 1001 (2.504,70 at 21 %), leaves 480,70 open; the
// second, for the two 1002 (1.480,70 at 10,5 %), may apply only that, in its
// own net at its own share (435,02 of its 1.340), so the invoice closes at 0
// and the second note keeps 1.000 of its credit.
TEST_F(DosTasas, UnaSegundaNotaAplicaLoQueQuedaAbiertoASuPropioIva) {
  const ResultadoGrabacion factura =
      Graba(*ConRenglones("FC", {{"1001", 1, 2070, 21}, {"1002", 2, 670, 10.5}}, 1000));
  ASSERT_TRUE(factura.Guardado);
  const auto nota = [&](const std::vector<Renglon>& renglones) {
    auto n = ConRenglones("NC", renglones);
    n->estado.lblTC = "FC";
    n->estado.FijaCampo("AP_Sucursal", factura.Clave().substr(0, 4));
    n->estado.FijaCampo("AP_Numero", factura.Clave().substr(4, 8));
    n->estado.FijaCampo("AP_Letra", factura.Clave().substr(12, 1));
    return Graba(*n);
  };
  const ResultadoGrabacion primera = nota({{"1001", 1, 2070, 21}});
  ASSERT_TRUE(primera.Guardado);
  EXPECT_NEAR(Saldo("FC", factura.Clave()), 480.70, 0.005);
  const ResultadoGrabacion segunda = nota({{"1002", 2, 670, 10.5}});
  ASSERT_TRUE(segunda.Guardado);
  EXPECT_NEAR(Valor("SELECT IMPORTE FROM MV_APLICACION WHERE TC = 'NC' AND IDCOMPROBANTE = '" +
                    segunda.Clave() + "'")
                  .ComoDoble(),
              480.70 / 1.105, 0.005);
  EXPECT_NEAR(Saldo("FC", factura.Clave()), 0, 0.005);
  EXPECT_NEAR(Saldo("NC", primera.Clave()), 0, 0.005);
  EXPECT_NEAR(Saldo("NC", segunda.Clave()), 1000, 0.005);

  const CifrasContables cifras = ChequeosContables(cnn).Todos();
  EXPECT_EQ(cifras.Fallas(), 0) << cifras.Tabla();
}

// A delivery note loaded from an order and given one more article applies to
// the order no more than the order's amount: what the order never held is
// not charged to it.
TEST_F(VentasDelCliente, UnRemitoConMasArticulosQueSuPedidoNoLeAplicaMasQueSuImporte) {
  auto p = DelCliente("NP", 2, 0);
  const ResultadoGrabacion pedido = Graba(*p);
  ASSERT_TRUE(pedido.Guardado);
  const double totalPedido =
      Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'NP' AND IDCOMPROBANTE = '" + pedido.Clave() +
            "'")
          .ComoDoble();

  auto r = DelCliente("RM", 3, 0);
  r->estado.lblTC = "NP";
  r->estado.FijaCampo("AP_Sucursal", pedido.Clave().substr(0, 4));
  r->estado.FijaCampo("AP_Numero", pedido.Clave().substr(4, 8));
  r->estado.FijaCampo("AP_Letra", pedido.Clave().substr(12, 1));
  operador.FallaSiInesperado(false);
  const ResultadoGrabacion remito = Graba(*r);
  ASSERT_TRUE(remito.Guardado);

  const std::string donde = "TC = 'RM' AND IDCOMPROBANTE = '" + remito.Clave() +
                            "' AND TCO_ORIGEN = 'NP' AND IDCOMPROBANTE_ORIGEN = '" +
                            pedido.Clave() + "'";
  ASSERT_EQ(Cuenta("MV_APLICACION", donde), 1) << "the note keeps its link to the order";
  EXPECT_LE(Valor("SELECT IMPORTE FROM MV_APLICACION WHERE " + donde).ComoDoble(),
            totalPedido + 0.005);

  const CifrasContables cifras = ChequeosContables(cnn).Todos();
  EXPECT_EQ(cifras.FallasDe(chequeo::kAplicaciones), 0) << cifras.Tabla();
  EXPECT_GT(cifras.RevisadosDe(chequeo::kAplicaciones), 0);
}

// What is still open of the invoice a note applies to (its applications by
// origin) is read by key, not by scanning every application of the shop.
TEST_F(VentasDelCliente, LoAbiertoDelOrigenSeLeePorIndice) {
  auto f = DelCliente("FC", 2, 0);
  const ResultadoGrabacion factura = Graba(*f);
  ASSERT_TRUE(factura.Guardado);
  auto* motor = dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor());
  ASSERT_NE(motor, nullptr);
  auto n = DelCliente("NC", 1, 0);
  n->estado.lblTC = "FC";
  n->estado.FijaCampo("AP_Sucursal", factura.Clave().substr(0, 4));
  n->estado.FijaCampo("AP_Numero", factura.Clave().substr(4, 8));
  n->estado.FijaCampo("AP_Letra", factura.Clave().substr(12, 1));
  RegistroSentencias registro(motor->Manejador());
  ASSERT_TRUE(Graba(*n).Guardado);
  registro.Detener();
  bool leeAplicaciones = false;
  for (const std::string& s : registro.Sentencias())
    leeAplicaciones = leeAplicaciones || (s.find("FROM VE_SALDOAPLICACION") != std::string::npos &&
                                          s.find("TCO_ORIGEN") != std::string::npos);
  EXPECT_TRUE(leeAplicaciones) << "the note reads what is open of its invoice";
  EXPECT_EQ(registro.RecorridosDeTablasQueCrecen(), "");
}

}  // namespace
}  // namespace prueba
