// A credit note that names its invoice, turned into another type on the
// sales screen before it is saved: the invoice stays named only by a type
// that can carry it. A ticket, a ticket invoice or an invoice made of the
// note's lines names no invoice (the operator is told it was taken off), and
// the ticket invoice saved afterwards is applied to nothing: before, it was
// stored as applied to the invoice and lowered its balance. A debit note
// keeps the invoice it corrects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/db_dll.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/forms/tipos_formulario.h"
#include "sales/frmmvtrakos.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/eleccion_comprobante.h"

namespace prueba {
namespace {

// The yerba 1001 of the demo, 2.504,70 with VAT.
constexpr const char* kYerbaCambioTipo = "7790001000064";

class CambioTipoAplicado : public PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    operador.FallaSiInesperado(false);
  }
  void TearDown() override {
    clsTotales::FijaFabricaPantallaPorDefecto({});
    PantallaVentas::TearDown();
  }
  static void TecleaCodigo(FrmMvTrakos& f, const std::string& codigo) {
    f.SetFocus(f.Ctrl("TxtAux1"));
    f.Ctrl("TxtAux1").SetText("");
    f.Escribe(codigo);
    f.PulsaTecla(tecla::Enter);
  }
  static void Graba(FrmMvTrakos& f, HostSinPantalla& h) {
    h.AlMostrarModal("FrmMvTrakosTotales",
                     [](Formulario& p) { dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar(); });
    f.Comando("GRABAR");
  }
  // A cash invoice of the yerba to the final consumer, stored: its key.
  std::string FacturaGuardada() {
    FrmMvTrakos f;
    f.Show(false);
    EXPECT_TRUE(EligeTipo(f, "FC-C"));
    f.Campo("Fecha").SetText("15/03/2026");
    TecleaCodigo(f, kYerbaCambioTipo);
    Graba(f, host);
    EXPECT_TRUE(f.UltimaGrabacion.Guardado) << Mostrado();
    return f.UltimaGrabacion.Clave();
  }
  // A credit note naming `factura`: typed in its boxes (the header shows no
  // type) or chosen in the picker (the header shows FC); the yerba given back.
  void Nota(FrmMvTrakos& f, const std::string& factura, bool tecleada) {
    f.Show(false);
    ASSERT_TRUE(EligeTipo(f, "NC"));
    f.Campo("Fecha").SetText("15/03/2026");
    if (tecleada) {
      f.Campo("AP_SUCURSAL").SetText(factura.substr(0, 4));
      f.Campo("AP_NUMERO").SetText(factura.substr(4, 8));
      f.Campo("AP_LETRA").SetText(factura.substr(12, 1));
    } else {
      f.Servicios.ConsultaComprobante = [factura](const std::string&, const std::string&) {
        return EleccionComprobante{factura, "", ""};
      };
      f.SetFocus(f.Campo("AP_NUMERO"));
      f.PulsaTecla(tecla::F3);
      ASSERT_EQ(f.Ctrl("lblTC").Caption(), "FC");
    }
    TecleaCodigo(f, kYerbaCambioTipo);
  }
  static std::string Aplicado(FrmMvTrakos& f) {
    return f.Campo("AP_SUCURSAL").Text() + f.Campo("AP_NUMERO").Text() + f.Campo("AP_LETRA").Text();
  }
  std::string Mostrado() const {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }
  bool Mostro(const std::string& texto) const {
    return Mostrado().find(texto) != std::string::npos;
  }
};

// How the type changes: the menu's ticket key (Ctrl+A, pressed in the "Cond
// Venta" box as in the report), or an entry of the type list.
struct CambioDeTipo {
  const char* nombre;
  const char* codigo;  // the list's entry; nullptr: Ctrl+A
  bool quedaAplicado;
};

TEST_F(CambioTipoAplicado, ElTipoNuevoSoloConservaLaFacturaSiPuedeLlevarla) {
  const std::string factura = FacturaGuardada();
  ASSERT_EQ(factura.size(), 13u);
  const CambioDeTipo casos[] = {
      {"Ctrl+A", nullptr, false},
      {"Ticket Factura", "TKFC", false},
      {"Factura", "FC", false},
      {"Nota de Debito", "ND", true},
  };
  for (const CambioDeTipo& c : casos) {
    for (const bool tecleada : {true, false}) {
      SCOPED_TRACE(std::string(c.nombre) + (tecleada ? ", typed key" : ", picker"));
      operador.Limpia();
      FrmMvTrakos f;
      Nota(f, factura, tecleada);
      ASSERT_EQ(Aplicado(f), factura);
      if (c.codigo) {
        if (!EligeTipo(f, c.codigo)) continue;  // a type the demo does not offer
      } else {
        f.SetFocus(f.Campo("IdCond_Cpra_Vta"));
        f.PulsaTecla('A', tecla::CtrlMask);
        ASSERT_EQ(f.FNTC(), "TK");
      }
      if (c.quedaAplicado) {
        EXPECT_EQ(Aplicado(f), factura);
        EXPECT_FALSE(Mostro("no puede quedar asociado")) << Mostrado();
      } else {
        EXPECT_EQ(Aplicado(f), "");
        EXPECT_EQ(f.Ctrl("lblTC").Caption(), "...");
        EXPECT_TRUE(Mostro("El comprobante FC " + factura.substr(0, 4) + "-" +
                           factura.substr(4, 8) + " " + factura.substr(12, 1) +
                           " no puede quedar asociado"))
            << Mostrado();
      }
    }
  }
}

// The ticket invoice made of the note's lines is stored applied to nothing:
// the invoice's balance is not lowered by a sale.
TEST_F(CambioTipoAplicado, ElTicketFacturaGuardadoNoSeAplicaALaFactura) {
  const std::string factura = FacturaGuardada();
  FrmMvTrakos f;
  Nota(f, factura, false);
  if (!EligeTipo(f, "TKFC")) GTEST_SKIP() << "the demo offers no ticket invoice";
  f.Campo("CUENTA").SetText("C0001");
  f.CampoValida(f.Campo("CUENTA"));
  Graba(f, host);
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Mostrado();
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_APLICACION WHERE SUCURSAL_ORIGEN || NUMERO_ORIGEN || "
                   "LETRA_ORIGEN = " +
                   DB_Dll::SQLValue(factura)),
            0);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TRIM(IFNULL(COMPROBANTEORIGEN, '')) = " +
                   DB_Dll::SQLValue(factura)),
            0);
}

}  // namespace
}  // namespace prueba
