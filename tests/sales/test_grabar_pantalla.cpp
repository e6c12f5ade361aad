// The save command of the sales screen on the demo database: a cash invoice
// of three articles typed on the screen, totalled on the totals screen and
// stored whole; the guard against a second save while one runs; the close
// and cancel commands with the cancel password.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/db_dll.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/forms/grilla.h"
#include "session/globales.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

namespace A = ColArticulos;

class GrabarVenta : public PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
  }
  void TearDown() override {
    clsTotales::FijaFabricaPantallaPorDefecto({});
    gClaveCancelacion.clear();
    PantallaVentas::TearDown();
  }
  // An article line as the line entry leaves it: code, quantity and the
  // unit price with VAT of a B voucher.
  static void Linea(Grilla& g, const std::string& codigo, int cantidad, const std::string& precio,
                    const std::string& neto) {
    int fila = -1;
    for (int f = 1; f < g.Rows() && fila < 0; ++f)
      if (g.TextMatrix(f, A::IdArticulo).empty()) fila = f;
    if (fila < 0) {
      g.AddItem("");
      fila = g.Rows() - 1;
    }
    const std::pair<int, std::string> celdas[] = {{A::IdArticulo, codigo},
                                                  {A::Descripcion, "ARTICULO " + codigo},
                                                  {A::IdUnidad, "UN"},
                                                  {A::UnidadBaseArticulo, "UN"},
                                                  {A::IdDeposito, "1"},
                                                  {A::Cantidad, std::to_string(cantidad)},
                                                  {A::CantidadStock, std::to_string(cantidad)},
                                                  {A::CantidadUD, "1"},
                                                  {A::Costo, "50"},
                                                  {A::Importe, precio},
                                                  {A::Importe_S_IVA, neto},
                                                  {A::AlicIVA, "21"},
                                                  {A::Exento, "0"}};
    for (const auto& [c, v] : celdas) g.SetTextMatrix(fila, c, v);
  }
  // The totals screen, when it shows, is accepted as it comes (its own cash
  // line for the whole total), after `durante` ran.
  void AceptaTotales(std::function<void()> durante = {}) {
    host.AlMostrarModal("FrmMvTrakosTotales", [durante](Formulario& p) {
      if (durante) durante();
      dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar();
    });
  }
  double Numero(const std::string& sql) { return Valor(sql).ComoDoble(); }
  // What the operator was shown, one prompt a line.
  std::string Describe() const {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }
};

TEST_F(GrabarVenta, UnaVentaDeContadoTipeadaQuedaGrabadaEntera) {
  FrmMvTrakos f;
  f.Show(false);
  ASSERT_EQ(f.FNTC(), "FC");
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
  const std::string letra = f.Campo("LETRA").Text();
  ASSERT_EQ(letra.size(), 1u);
  const std::string rango = "SELECT " + letra + "_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'";
  const long long siguiente = static_cast<long long>(Numero(rango));
  Grilla& g = f.Grid("MSFlexGrid2");
  // 1 x 121 + 2 x 242 + 3 x 60,50 = 786,50 (net 650, VAT 136,50).
  Linea(g, "1001", 1, "121", "100");
  Linea(g, "1002", 2, "242", "200");
  Linea(g, "1003", 3, "60,5", "50");
  std::vector<std::string> impresos;
  f.HooksGrabacion.ImprimeComprobante = [&](const std::string& tc, const std::string& clave) {
    impresos.push_back(tc + clave);
  };
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string clave = f.UltimaGrabacion.Clave();
  const std::string k = DB_Dll::SQLValue(clave);
  EXPECT_EQ(clave.size(), 13u);
  EXPECT_EQ(clave.substr(12), letra);

  // The header row.
  EXPECT_EQ(
      Valor("SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k).ComoTexto(),
      "C0000");
  EXPECT_DOUBLE_EQ(Numero("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k),
                   786.5);
  // Its lines and its stock, one per article.
  EXPECT_EQ(
      Cuenta("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = " + k), 3);
  EXPECT_DOUBLE_EQ(
      Numero("SELECT SUM(CANTIDAD) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = " + k),
      6);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'FC' AND IDCOMPROBANTE = " + k), 3);
  // The sales entry balances, and so does the collection's.
  const std::string asiento = " FROM MV_ASIENTOS WHERE SUCURSAL || NUMERO || LETRA = " + k;
  EXPECT_GT(Cuenta("SELECT COUNT(*)" + asiento), 0);
  EXPECT_NEAR(
      Numero("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END)" + asiento),
      0, 0.005);
  // The collection voucher with its cash row, applied to the invoice.
  EXPECT_FALSE(f.UltimaGrabacion.ClaveCobranza.empty());
  const std::string kc = DB_Dll::SQLValue(f.UltimaGrabacion.ClaveCobranza);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = " +
                   DB_Dll::SQLValue(f.UltimaGrabacion.TipoCobranza) + " AND IDCOMPROBANTE = " + kc),
            1);
  EXPECT_DOUBLE_EQ(
      Numero("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = " +
             DB_Dll::SQLValue(f.UltimaGrabacion.TipoCobranza) + " AND IDCOMPROBANTE = " + kc),
      786.5);
  // The number range moved past the stored number.
  EXPECT_EQ(static_cast<long long>(Numero(rango)), std::stoll(clave.substr(4, 8)) + 1);
  EXPECT_GE(std::stoll(clave.substr(4, 8)), siguiente);
  // Printed under the key stored, when the print toggle is down.
  for (const std::string& i : impresos) EXPECT_EQ(i, "FC" + clave);
  // The screen is ready for the next voucher.
  EXPECT_TRUE(g.TextMatrix(1, A::IdArticulo).empty());
  EXPECT_TRUE(f.Kivbar1.Listo);
  EXPECT_FALSE(f.GrabacionEnCurso);
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(GrabarVenta, OtroGrabarMientrasSeGrabaSeRechazaHastaQueTermine) {
  FrmMvTrakos f;
  f.Show(false);
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
  Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
  const long long antes = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'");
  // The totals screen lets events in: two more "GRABAR" arrive meanwhile.
  operador.Responde(msg::OK, "PROCESANDO ESPERE...!");
  operador.Responde(msg::OK, "PROCESANDO ESPERE...!");
  AceptaTotales([&] {
    f.Comando("GRABAR");
    f.Comando("GRABAR");
  });
  f.Comando("GRABAR");
  EXPECT_TRUE(f.UltimaGrabacion.Guardado);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'"), antes + 1);
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_TRUE(f.Kivbar1.Listo) << "the next command is taken";
}

TEST_F(GrabarVenta, UnNumeroYaGuardadoPorOtraTerminalSeSaltea) {
  FrmMvTrakos f;
  f.Show(false);
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
  Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
  const std::string letra = f.Campo("LETRA").Text();
  const std::string rango = "SELECT " + letra + "_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'";
  const long long n = Valor(rango).ComoEntero();
  // Another terminal stored the range's next number without moving the range.
  char tomado[32];
  std::snprintf(tomado, sizeof tomado, "0001%08lld", n);
  Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FC', '" +
           std::string(tomado) + letra + "', 0)");
  char siguiente[32];
  std::snprintf(siguiente, sizeof siguiente, "%08lld", n + 1);
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(f.UltimaGrabacion.Numero, siguiente);
  EXPECT_EQ(Valor(rango).ComoEntero(), n + 2) << "the range carries the number stored";
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(GrabarVenta, UnNumeroTomadoAlGrabarSeReintentaYSeAvisa) {
  FrmMvTrakos f;
  f.Show(false);
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
  Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
  // The first batch meets its number taken (2627) and is rolled back.
  int lotes = 0;
  f.HooksGrabacion.AntesDelLote = [&] {
    if (++lotes == 1)
      gDB().EjecutaConsultaSQL(
          "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FC', '" +
          f.Campo("SUCURSAL").Text() + f.Campo("NUMERO").Text() + f.Campo("LETRA").Text() +
          "', 0)");
  };
  operador.Responde(msg::OK, "El numero asignado es: ");
  AceptaTotales();
  f.Comando("GRABAR");
  EXPECT_EQ(lotes, 2);
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'"), 1);
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(GrabarVenta, SinLineasNoSeGrabaNada) {
  FrmMvTrakos f;
  f.Show(false);
  const long long antes = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE");
  operador.Responde(msg::OK, "no tiene items");
  f.Comando("grabar");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE"), antes);
  EXPECT_TRUE(f.Kivbar1.Listo);
  EXPECT_FALSE(f.GrabacionEnCurso);
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(GrabarVenta, CancelarYCerrarConLaClaveDeCancelacion) {
  FrmMvTrakos f;
  f.Show(false);
  gClaveCancelacion = "Secreta";
  f.TotalesComando().mTotal = TipoImporte(-10);
  const std::string acciones = "SELECT COUNT(*) FROM V_MV_CPTEACCIONES";
  const long long antes = Cuenta(acciones);
  // Close with a negative total: no password, the question answered No.
  operador.Responde(msg::No, "abandonar la carga");
  f.Comando("Cerrar");
  EXPECT_EQ(salidas, 0);
  // Cancel asks it: a wrong one is refused.
  host.AlMostrarModal("FrmInputContrasenia", [](Formulario& p) {
    p.Ctrl("txtfields").SetText("otra");
    p.Pulsa(p.Ctrl("CmdAceptar"));
  });
  operador.Responde(msg::OK, "CLAVE INCORRECTA, INTENTELO NUEVAMENTE");
  f.Comando("CANCELAR");
  EXPECT_EQ(Cuenta(acciones), antes);
  // Typed with blanks and in other case it is accepted; Yes cancels with a trail row.
  host.AlMostrarModal("FrmInputContrasenia", [](Formulario& p) {
    EXPECT_EQ(p.Ctrl("txtfields").Text(), "") << "emptied each time";
    p.Ctrl("txtfields").SetText("  SECRETA ");
    p.Pulsa(p.Ctrl("CmdAceptar"));
  });
  operador.Responde(msg::Yes, "abandonar la carga");
  f.Comando("CANCELAR");
  EXPECT_EQ(Cuenta(acciones), antes + 1);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE SYSTEMUSER LIKE "
                   "'%/ Cancelcion autorizada%'"),
            1);
  EXPECT_TRUE(f.Kivbar1.Listo);
  EXPECT_TRUE(operador.SinPendientes());
}

}  // namespace
}  // namespace prueba
