// The cost-centre dialog driven by keys, and a sale to an account with cost
// centres: stored with its cost-centre rows adding up to the entry line, or,
// when the dialog is cancelled (its cancel key or its close box), not at all.
#include <gtest/gtest.h>

#include <string>

#include "payment/frmmvtrakostotales.h"
#include "platform/forms/grilla.h"
#include "platform/forms/tipos_formulario.h"
#include "sales/frmconfirmaccosto.h"
#include "session/contexto.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

namespace A = ColArticulos;

class CentrosCostoPantalla : public PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    ctx = ContextoDeLaSesion();
    servicios.prompt = &operador;
  }
  void TearDown() override {
    clsTotales::FijaFabricaPantallaPorDefecto({});
    PantallaVentas::TearDown();
  }
  static void Teclea(FrmConfirmaCCosto& d, int fila, int col, const std::string& texto) {
    Grilla& g = d.Grid("FgCCosto");
    g.SetRow(fila);
    g.SetCol(col);
    d.SetFocus(g);
    d.Escribe(texto);
    d.PulsaTecla(tecla::Enter);
  }
  // A screen with one article line of 100 without VAT (121 with it), whose
  // sales account 4101 is split by the demo's table "SERV" (60, 30, 10).
  void Venta(FrmMvTrakos& f) {
    Ejecutar("UPDATE MA_CUENTAS SET CC_DIST = 'SERV' WHERE CODIGO = '4101'");
    f.Show(false);
    f.Campo("Fecha").SetText("15/03/2026");
    f.Campo("IdMotivoVta").SetText("1");
    Grilla& g = f.Grid("MSFlexGrid2");
    const std::pair<int, std::string> celdas[] = {
        {A::IdArticulo, "1001"}, {A::Descripcion, "ARTICULO"}, {A::IdUnidad, "UN"},
        {A::UnidadBaseArticulo, "UN"}, {A::IdDeposito, "1"}, {A::Cantidad, "1"},
        {A::CantidadStock, "1"}, {A::CantidadUD, "1"}, {A::Costo, "50"}, {A::Importe, "121"},
        {A::Importe_S_IVA, "100"}, {A::AlicIVA, "21"}, {A::Exento, "0"}};
    for (const auto& [c, v] : celdas) g.SetTextMatrix(1, c, v);
    AceptaTotales();
  }
  void AceptaTotales() {
    host.AlMostrarModal("FrmMvTrakosTotales", [](Formulario& p) {
      dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar();
    });
  }

  Contexto ctx;
  Servicios servicios;
};

TEST_F(CentrosCostoPantalla, ElDialogoSeCorrigeConTeclasHastaQueSuma) {
  DistribucionCCosto d(ctx);
  ASSERT_TRUE(d.CargarCcostos("4104", TipoImporte(1000), "", ""));
  d.Titulo = "FC 0001-00000009 B";
  FrmConfirmaCCosto f(d, servicios);
  f.Muestra();
  f.Show(false);
  Grilla& g = f.Grid("FgCCosto");
  ASSERT_EQ(g.Rows(), 4);
  EXPECT_EQ(f.Ctrl("lblCuenta").Caption(), "4104 SERVICIOS PRESTADOS");
  EXPECT_EQ(f.Ctrl("cboTablasDist").List(2), "SERV    - Servicios - Mano de obra y capacitación");
  // Half to the shop floor: its amount follows; the split no longer adds up.
  Teclea(f, 1, 3, "50");
  EXPECT_EQ(g.TextMatrix(1, 4), "500,00");
  EXPECT_EQ(g.Col(), 4);
  operador.Responde(msg::OK, "LOS DATOS ESTÁN FUERA DE LOS LÍMITES ESPERADOS");
  f.PulsaTecla(tecla::F2);
  EXPECT_TRUE(f.Visible()) << "a split that does not add up stays open";
  // An amount above the line, a repeated centre: refused, the dialog stays.
  operador.Responde(msg::OK, "El importe no puede ser mayor al importe total!!!");
  Teclea(f, 2, 4, "1000,01");
  f.PulsaTecla(tecla::Escape);  // leaves the editor, not the dialog
  operador.Responde(msg::OK, "El Centro de Costo se repite en la línea 1");
  Teclea(f, 2, 1, "21");
  f.PulsaTecla(tecla::Escape);
  // The rest to the wholesale counter, by amount.
  Teclea(f, 2, 4, "400");
  EXPECT_EQ(g.TextMatrix(2, 3), "40,00");
  f.PulsaTecla(tecla::F2);
  EXPECT_FALSE(f.gCancelar);
  EXPECT_FALSE(f.Visible());
  f.TomaGrilla();
  TipoImporte p, i;
  EXPECT_TRUE(d.Validato(p, i));
  EXPECT_EQ(i, TipoImporte(1000));
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(CentrosCostoPantalla, LaVentaGuardaSusCentrosDeCostoQueSumanLaLinea) {
  FrmMvTrakos f;
  Venta(f);
  bool visto = false;
  host.AlMostrarModal("FrmConfirmaCCosto", [&](Formulario& p) {
    visto = true;
    EXPECT_EQ(p.Ctrl("lblCuenta").Caption(), "4101 VENTAS DE MERCADERIAS");
    p.PulsaTecla(tecla::F2);
  });
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  EXPECT_TRUE(visto);
  const std::string k = DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
  const double linea = Valor("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE CUENTA = '4101' AND "
                             "SUCURSAL || NUMERO || LETRA = " + k)
                           .ComoDoble();
  EXPECT_DOUBLE_EQ(linea, 100);
  EXPECT_DOUBLE_EQ(Valor("SELECT SUM(IMPORTE) FROM MV_ASIENTOSCCOSTO WHERE CUENTA = '4101'")
                       .ComoDoble(),
                   linea);
  // The rows carry the entry line's key: number, sequence, side, month.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOSCCOSTO c JOIN MV_ASIENTOS a ON a.CUENTA = "
                  "c.CUENTA AND a.\"NUMERO ASIENTO\" = c.\"NUMERO ASIENTO\" AND a.SECUENCIA = "
                  "c.SECUENCIA AND a.\"DEBE-HABER\" = c.\"DEBE-HABER\" AND a.MES_OPERATIVO = "
                  "c.MES_OPERATIVO AND a.TIPO_REG = c.TIPO_REG")
                .ComoEntero(),
            3);
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(CentrosCostoPantalla, CancelarElDialogoNoGuardaNada) {
  FrmMvTrakos f;
  Venta(f);
  // The voucher stays on the screen after each cancel.
  for (const bool cruz : {false, true}) {
    SCOPED_TRACE(cruz ? "close box" : "Esc");
    const long long antes = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE");
    const long long asientos = Cuenta("SELECT COUNT(*) FROM MV_ASIENTOS");
    if (cruz) AceptaTotales();
    host.AlMostrarModal("FrmConfirmaCCosto", [cruz](Formulario& p) {
      if (cruz)
        p.Descarga(modo_descarga::Cerrado);
      else
        p.PulsaTecla(tecla::Escape);
    });
    operador.Responde(msg::OK, "Grabación Cancelada por el Usuario");
    f.Comando("GRABAR");
    EXPECT_FALSE(f.UltimaGrabacion.Guardado);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE"), antes);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_ASIENTOS"), asientos);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_ASIENTOSCCOSTO"), 0);
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(f.Grid("MSFlexGrid2").TextMatrix(1, A::IdArticulo), CodigoGuardado("1001"));
  }
}

}  // namespace
}  // namespace prueba
