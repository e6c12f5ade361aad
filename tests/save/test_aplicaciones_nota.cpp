// What a credit note made from an invoice applies, stored by the real save on
// the demo database: its net to the invoice, its refund in cash to the
// collection voucher, and never more than its own total together, nor more
// than what is still open of the invoice (a paid invoice, an earlier note).
// The accountant's checks find no fault in the day each case leaves.
#include <gtest/gtest.h>

#include <string>

#include "data/sqlite_backend.h"
#include "support/chequeos_contables.h"
#include "tests/save/grabacion_prueba.h"
#include "tests/support/planes_consulta.h"

namespace prueba {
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
};

// Invoice of 2 lines: net 305, total 369,05; of 3 lines: net 614, total
// 742,94. Note of 1 line: net 101, total 122,21; of 2 lines: net 305, total
// 369,05.
const CasoNota kCasos[] = {
    // On account: the note applies its net to the invoice (its VAT is no part
    // of what it applies); no refund. The invoice is credited the note's
    // whole 122,21.
    {"NotaEnCuentaCorriente", 2, 0, 1, 0, 101, 0, 246.84},
    // Refunded whole: the credit went back in cash, the invoice stays open.
    {"NotaDevueltaEnEfectivo", 2, 0, 1, -1, 0, 122.21, 369.05},
    // Half refunded: the rest of the note (72,21 of its 122,21) settles the
    // invoice, applied as the same share of its net.
    {"NotaDevueltaEnParte", 2, 0, 1, 50, 59.68, 50, 296.84},
    // The invoice was paid in cash: nothing of it is open to apply.
    {"NotaDeFacturaPagada", 2, -1, 1, 0, 0, 0, 0},
    {"NotaDeFacturaPagadaDevuelta", 2, -1, 1, -1, 0, 122.21, 0},
    // Paid 300 of 369,05: only the 69,05 still open is left to settle (its
    // net share, 57,07).
    {"NotaDeFacturaPagadaEnParte", 2, 300, 1, 0, 57.065, 0, 0},
    // A note for part of the invoice's lines.
    {"NotaParcial", 3, 0, 2, 0, 305, 0, 373.89},
    // A note for the whole invoice leaves nothing of it open.
    {"NotaDeTodaLaFactura", 2, 0, 2, 0, 305, 0, 0},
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
  const ResultadoGrabacion nota = Graba(*n);
  ASSERT_TRUE(nota.Guardado);
  EXPECT_TRUE(operador.SinPendientes());

  // The link to the invoice is kept even when nothing of it is left to apply.
  EXPECT_NEAR(Aplicado(nota.Clave(), "FC"), c.aFactura, 0.005);
  EXPECT_NEAR(Aplicado(nota.Clave(), "CBCT"), c.aDevolucion == 0 ? -1 : c.aDevolucion, 0.005);
  // What stays open of the invoice, as its receipt prints it.
  const std::string k = factura.Clave();
  EXPECT_NEAR(Valor("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'FC' AND "
                    "SUCURSAL_ORIGEN = '" +
                    k.substr(0, 4) + "' AND NUMERO_ORIGEN = '" + k.substr(4, 8) +
                    "' AND LETRA_ORIGEN = '" + k.substr(12, 1) + "'")
                  .ComoDoble(),
              c.saldoFactura, 0.005);

  const CifrasContables cifras = ChequeosContables(cnn).Todos();
  EXPECT_EQ(cifras.Fallas(), 0) << cifras.Tabla();
  EXPECT_GT(cifras.RevisadosDe(chequeo::kAplicaciones), 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, AplicacionesDeNota, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoNota>& i) {
                           return std::string(i.param.nombre);
                         });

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
    leeAplicaciones = leeAplicaciones || (s.find("FROM MV_APLICACION") != std::string::npos &&
                                          s.find("TCO_ORIGEN") != std::string::npos);
  EXPECT_TRUE(leeAplicaciones) << "the note reads what is open of its invoice";
  EXPECT_EQ(registro.RecorridosDeTablasQueCrecen(), "");
}

}  // namespace
}  // namespace prueba
