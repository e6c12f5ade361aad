// A save the sales screen refuses before storing anything (the ticket's total
// above the fiscal printer's maximum), the line corrected, and F2 again: the
// payment screen that opens then totals the voucher as it now stands, with
// none of the payment lines of the refused try.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/schema_builder.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/forms/grilla.h"
#include "platform/forms/tipos_formulario.h"
#include "sales/frmmvtrakos.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"
#include "voucher/lineas_pago.h"

namespace {

// The demo's article with this bar code sells at 2.504,70.
const std::string kCodigoRechazado = "7790001000064";

// What the payment screen showed when it opened.
struct PagoVisto {
  std::string total;                // LBLTOTAL
  std::string vuelto;               // lblVuelto
  std::string debitos;              // "Comprobantes"
  std::vector<std::string> lineas;  // "code amount" of each line with a means
};

class GrabarRechazado : public prueba::PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    // The demo terminal's own settings: the ticket of its fiscal printer.
    std::string error;
    ASSERT_TRUE(SchemaBuilder().AplicarTerminal(archivo, error)) << error;
    gFechaOperativa = Variant(ModGlobal::FechaHoraServidor().TextoFecha());
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
  }
  void TearDown() override {
    clsTotales::FijaFabricaPantallaPorDefecto({});
    PantallaVentas::TearDown();
  }
  // The code strip of the sales screen: `texto` and Enter.
  static void TecleaEnMostrador(FrmMvTrakos& f, const std::string& texto) {
    f.SetFocus(f.Ctrl("TxtAux1"));
    f.Ctrl("TxtAux1").SetText("");
    f.Escribe(texto);
    f.PulsaTecla(tecla::Enter);
  }
  // The next showing of the payment screen is looked at, then ended by the
  // key `tecla` (F2 accepts as it comes, Escape cancels).
  void AlAbrirPagos(std::vector<PagoVisto>& vistos, int teclaFinal) {
    host.AlMostrarModal("FrmMvTrakosTotales", [&vistos, teclaFinal](Formulario& p) {
      auto& t = dynamic_cast<FrmMvTrakosTotales&>(p);
      PagoVisto v;
      v.total = t.Ctrl("LBLTOTAL").Caption();
      v.vuelto = t.Ctrl("lblVuelto").Caption();
      v.debitos = t.Ctrl("TxtTot_Debitos").Text();
      for (const LineaPago& l : t.LineasDePago())
        if (!l.Vacia())
          v.lineas.push_back(l[columna_pago::MP_Cuenta] + " " + l[columna_pago::MP_Importe]);
      vistos.push_back(v);
      t.PulsaTecla(teclaFinal);
    });
  }
  std::string Dicho() const {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }
};

TEST_F(GrabarRechazado, TrasUnTotalRechazadoLaPantallaDePagoMuestraElComprobanteCorregido) {
  FrmMvTrakos f;
  f.Servicios.LeeImpresoraFiscal = [] { return true; };
  // The printer gives the ticket its number; the refused save prints nothing.
  f.Servicios.ObtieneNumeroFiscalHasar = [](const std::string&, const std::string&,
                                            std::string& sucursal, std::string& numero) {
    sucursal = "0003";
    numero = "00000042";
  };
  f.Show(false);
  ASSERT_EQ(f.CodigoPantalla(), "TK");

  TecleaEnMostrador(f, "99999999*" + kCodigoRechazado);
  ASSERT_TRUE(operador.Mostrados().empty()) << Dicho();
  std::vector<PagoVisto> vistos;
  // Paid in cash as offered; the ticket's maximum refuses the save.
  AlAbrirPagos(vistos, tecla::F2);
  operador.Responde(msg::OK, "supera el maximo permitido");
  f.PulsaTecla(tecla::F2);
  ASSERT_TRUE(operador.SinPendientes()) << Dicho();
  ASSERT_EQ(vistos.size(), 1u) << Dicho();
  EXPECT_EQ(vistos[0].total, "Total :   250469997495,30");

  // The line corrected: one article left.
  TecleaEnMostrador(f, "-99999998*" + kCodigoRechazado);
  ASSERT_EQ(f.Totales().mTotal, TipoImporte::FromTexto("2504,7")) << Dicho();
  AlAbrirPagos(vistos, tecla::Escape);
  f.PulsaTecla(tecla::F2);
  ASSERT_EQ(vistos.size(), 2u) << Dicho();
  EXPECT_EQ(vistos[1].total, "Total :   2504,70");
  EXPECT_EQ(vistos[1].debitos, "2504,70");
  EXPECT_EQ(vistos[1].vuelto, "Faltante: 2504,70");
  EXPECT_TRUE(vistos[1].lineas.empty()) << vistos[1].lineas.front();
  EXPECT_TRUE(operador.SinPendientes()) << Dicho();

  operador.Responde(msg::Yes, "abandonar la carga");
  f.Comando("CANCELAR");
}

}  // namespace
