// The save command of the sales screen on the demo database: a cash invoice
// of three articles typed on the screen, totalled on the totals screen and
// stored whole; the guard against a second save while one runs; the close
// and cancel commands with the cancel password.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/db_dll.h"
#include "fiscal/impresora_fiscal_simulada.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "lookup/lib_frmcons3.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/cls_ini.h"
#include "platform/cls_sistema.h"
#include "platform/forms/grilla.h"
#include "sales/frmdatosreparto.h"
#include "sales/lotes/frmloteyposicion.h"
#include "sales/servicios_fiscales.h"
#include "session/globales.h"
#include "session/reg_impresora_fiscal.h"
#include "support/chequeos_contables.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"
#include "voucher/eleccion_comprobante.h"
#include "voucher/lineas_pago.h"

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
    if (conImpresoraSimulada_) {
      Rt_PrnFiscalH::LiberaControl();
      Rt_PrnFiscalH::FijaFabricaControl(nullptr);
      gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes({});
      gErrorImpresoraFiscal = 0;
    }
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
  // The fiscal printer simulator as this computer's printer, for the rest of
  // the test: what a voucher stored on the fiscal printer prints goes to it.
  std::shared_ptr<ImpresoraFiscalSimulada> ImpresoraSimulada() {
    auto sim = std::make_shared<ImpresoraFiscalSimulada>();
    sim->FijaFecha(Fecha(2026, 3, 15));
    Rt_PrnFiscalH::FijaFabricaControl([sim] { return sim; });
    RegImpresoraFiscal r = RegImpresoraFiscal::DesdeBytes({});
    const ClsSistema sistema;
    r.Clave = sistema.NombrePC() + "|" + sistema.NombreUsuario();
    r.Modelo = "HASAR SMH/P-615F";
    r.Puerto = "COM1";
    std::ofstream(carpeta.Archivo("Printers.Fis"), std::ios::binary) << r.Bytes();
    bool hay = false;
    ModGlobal::LeeImpresoraFiscal(hay);
    EXPECT_TRUE(hay);
    conImpresoraSimulada_ = true;
    return sim;
  }
  // What the operator was shown, one prompt a line.
  std::string Describe() const {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }

 private:
  bool conImpresoraSimulada_ = false;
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

// A sale of 5.674,90 paid with USD 5 at 1.075,50 (5.377,50 in pesos) and
// the rest in cash, the operator clicking the code box after the currency
// dialog instead of pressing Enter in the amount box: cash is offered the
// 297,40 still due, and the receipt books 297,40 to the cash account and no
// change (no credit to it); its lines add up to the sale.
TEST_F(GrabarVenta, TrasPagarEnDolaresElEfectivoCobraLoQueFalta) {
  FrmMvTrakos f;
  f.Show(false);
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
  Linea(f.Grid("MSFlexGrid2"), "1003", 1, "5674,9", "4690");
  f.HooksGrabacion.ImprimeComprobante = [](const std::string&, const std::string&) {};
  host.AlMostrarModal("FrmCotiz", [](Formulario& d) {
    d.Ctrl("TxtCotiz").SetText("1075,5");
    d.Ctrl("TxtCantidad").SetText("5");
    d.Pulsa(d.Ctrl("CmdOK"));
  });
  std::string propuesto, vuelto;
  host.AlMostrarModal("FrmMvTrakosTotales", [&](Formulario& p) {
    auto& t = dynamic_cast<FrmMvTrakosTotales&>(p);
    const auto codigo = [&](const std::string& c) {
      t.SetFocus(t.Ctrl("TxtAux1"));  // a click on the code box
      t.Ctrl("TxtAux1").SetSelStart(0).SetSelLength(1000);
      t.Escribe(c);
      t.PulsaTecla(tecla::Enter);
    };
    codigo("US");
    codigo("EF");
    propuesto = t.Ctrl("TxtAux2").Text();
    t.PulsaTecla(tecla::Enter);
    vuelto = t.Ctrl("lblVuelto").Caption();
    t.PulsaAceptar();
  });
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(TipoImporte::FromTexto(propuesto), TipoImporte::FromTexto("297,40"));
  EXPECT_EQ(vuelto, "Su vuelto: 0,00");
  ASSERT_FALSE(f.UltimaGrabacion.ClaveCobranza.empty());
  const std::string recibo =
      " FROM MV_ASIENTOS WHERE TC = " + DB_Dll::SQLValue(f.UltimaGrabacion.TipoCobranza) +
      " AND SUCURSAL || NUMERO || LETRA = " + DB_Dll::SQLValue(f.UltimaGrabacion.ClaveCobranza);
  EXPECT_NEAR(
      Numero("SELECT SUM(IMPORTE)" + recibo + " AND CUENTA = '1101' AND \"DEBE-HABER\" = 'D'"),
      297.40, 0.005);
  EXPECT_EQ(Cuenta("SELECT COUNT(*)" + recibo + " AND CUENTA = '1101' AND \"DEBE-HABER\" = 'H'"), 0)
      << "no change given back";
  EXPECT_NEAR(
      Numero("SELECT SUM(IMPORTE)" + recibo + " AND CUENTA = '1106' AND \"DEBE-HABER\" = 'D'"),
      5377.50, 0.005);
  EXPECT_NEAR(
      Numero("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END)" + recibo),
      0, 0.005);
}

// A scale label that carries the line's amount is sold, stored, taken from
// stock and printed at the weight it was weighed at, to the gram, with the
// amount over that weight as its unit price to four decimals: 500,00 of the
// ham at 14.048,10 the kg with VAT is 0,036 kg at 13.888,8889 (never 0,04 kg
// at 12.500), and 702,41 is 0,05 kg at 14.048,20, on a list whose prices
// include VAT and on the demo's list, whose prices leave it out (11.610 the
// kg, 14.048,10 with its 21 %), never one kilogram at 702,41. On a letter A
// invoice (7.024,05, half a kilogram) the line is priced without VAT
// (14.048,10 over 1,21) where its lines are priced net, and with VAT where
// prices are final, as the demo has them; either way the line with its VAT
// comes to the label's amount, and the printer is given 11.610 the kg.
TEST_F(GrabarVenta, UnaEtiquetaDeImporteSeGuardaPorLoQueCompra) {
  const struct {
    const char* mascara;
    const char* etiqueta;
    bool listaConIva;
    const char* cuenta;  // "": the final consumer (letter B)
    const char* letra;
    bool preciosFinales;
    double cantidad, unitario;  // the line's, shown and stored
    const char* importe;        // the voucher's, stored and printed
    const char* ticket;         // the fiscal ticket's line (nullptr: not looked at)
  } casos[] = {
      {"0CCCCCTTTTT", "010001702410", true, "", "B", true, 0.05, 14048.20, "702,41",
       "0.05 x 14048.2 (21.00)"},
      {"0CCCCCTTTTT", "010001500000", true, "", "B", true, 0.036, 13888.8889, "500",
       "0.036 x 13888.8889 (21.00)"},
      {"2CCCCCTTTTTT0", "2100010500000", false, "", "B", true, 0.036, 13888.8889, "500",
       "0.036 x 13888.8889 (21.00)"},
      {"2CCCCCTTTTTT0", "2100010500000", false, "C0001", "A", false, 0.036, 11478.4206, "500",
       nullptr},
      {"2CCCCCTTTTTT0", "2100010702410", true, "", "B", true, 0.05, 14048.20, "702,41",
       "0.05 x 14048.2 (21.00)"},
      {"0CCCCCTTTTT", "010001702410", false, "", "B", true, 0.05, 14048.20, "702,41",
       "0.05 x 14048.2 (21.00)"},
      {"2CCCCCTTTTTT0", "2100010702410", false, "", "B", true, 0.05, 14048.20, "702,41",
       "0.05 x 14048.2 (21.00)"},
      {"2CCCCCTTTTTT0", "2100017024050", false, "C0001", "A", true, 0.5, 14048.10, "7024,05",
       "0.5 x 11610 (21.00)"},
      {"2CCCCCTTTTTT0", "2100017024050", false, "C0001", "A", false, 0.5, 11610, "7024,05",
       "0.5 x 11610 (21.00)"},
      {"2CCCCCTTTTTT0", "2100017024050", true, "C0001", "A", false, 0.5, 11610, "7024,05",
       "0.5 x 11610 (21.00)"},
  };
  std::shared_ptr<ImpresoraFiscalSimulada> fiscal = ImpresoraSimulada();
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.etiqueta) + (c.listaConIva ? " con IVA " : " sin IVA ") + c.letra +
                 (c.preciosFinales ? " precios finales" : ""));
    Ejecutar("DELETE FROM VT_MA_PRECIOS_ARTICULOS WHERE TRIM(IDARTICULO) = '10001'");
    Ejecutar(std::string(
                 "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO, "
                 "PRECIO1, PRECIO2, PRECIO3, idMoneda, Exento, Impuestos, coniva) SELECT '   1', "
                 "'V', IDARTICULO, COSTO, ") +
             (c.listaConIva ? "14048.10, 14048.10, 14048.10, '1', 0, 0, 1"
                            : "11610, 11610, 11610, '1', 0, 0, 0") +
             " FROM V_MA_ARTICULOS WHERE TRIM(IDARTICULO) = '10001'");
    Ajuste("TIPOEAN", c.mascara);
    Ajuste("PreciosFinales", c.preciosFinales ? "SI" : "NO");
    FrmMvTrakos f;
    f.Show(false);
    f.Campo("Fecha").SetText("15/03/2026");
    if (*c.cuenta) {
      f.Campo("CUENTA").SetText(c.cuenta);
      f.CampoValida(f.Campo("CUENTA"));
    }
    f.Campo("IdMotivoVta").SetText("1");
    ASSERT_EQ(f.Campo("LETRA").Text(), c.letra);
    operador.Limpia();
    f.SetFocus(f.Ctrl("TxtAux1"));
    f.Escribe(c.etiqueta);
    f.PulsaTecla(tecla::Enter);
    EXPECT_TRUE(operador.Mostrados().empty()) << Describe();
    // The screen's line.
    Grilla& g = f.Grid("MSFlexGrid2");
    EXPECT_EQ(g.TextMatrix(1, A::IdArticulo), CodigoGuardado("10001"));
    EXPECT_DOUBLE_EQ(TipoImporte::FromTexto(g.TextMatrix(1, A::Cantidad)).ToDouble(), c.cantidad);
    EXPECT_DOUBLE_EQ(TipoImporte::FromTexto(g.TextMatrix(1, A::Importe)).ToDouble(), c.unitario);
    // Stored on the fiscal printer, which prints it.
    f.PEnControladorFiscal = true;
    f.AlValidarComprobante = [] { return true; };
    AceptaTotales();
    f.Comando("GRABAR");
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    const std::string de =
        " WHERE TC = 'FC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS" + de), 1);
    EXPECT_DOUBLE_EQ(Numero("SELECT Cantidad FROM V_MV_CPTEINSUMOS" + de), c.cantidad);
    EXPECT_DOUBLE_EQ(Numero("SELECT Importe FROM V_MV_CPTEINSUMOS" + de), c.unitario);
    EXPECT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE" + de).ComoImporte(),
              TipoImporte::FromTexto(c.importe));
    // The stock gives out what was weighed.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_STOCK" + de), 1);
    EXPECT_DOUBLE_EQ(Numero("SELECT Cantidad FROM V_MV_STOCK" + de), -c.cantidad);
    // The fiscal ticket's line: the weight at the unit price, the label's
    // amount in all.
    ASSERT_FALSE(fiscal->Documentos().empty());
    const ImpresoraFiscalSimulada::Documento& d = fiscal->Documentos().back();
    EXPECT_FALSE(d.cancelado);
    std::string papel;
    for (const std::string& l : d.lineas) papel += l + "\n";
    if (c.ticket)
      EXPECT_NE(papel.find(std::string("\n") + c.ticket + "\nJAMON COCIDO X KG "),
                std::string::npos)
          << papel;
    EXPECT_EQ(d.total, TipoImporte::FromTexto(c.importe)) << papel;
  }
}

// While the fiscal printer prints the stored voucher, and once it is done,
// the message line says so.
TEST_F(GrabarVenta, LaLineaDeMensajesDiceQueImprimeEnElFiscalYQueTermina) {
  FrmMvTrakos f;
  f.Show(false);
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
  Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
  // A voucher of the fiscal printer (the letter's check, which would ask the
  // printer for its number, left out).
  f.PEnControladorFiscal = true;
  f.AlValidarComprobante = [] { return true; };
  // What the line says while the printer prints, and when the screen next
  // lets events run after it.
  std::vector<std::string> mensajes;
  f.HooksGrabacion.ImprimeFiscal = [&](PedidoImpresionFiscal&, clsTotales&) {
    mensajes.push_back(f.Ctrl("LblMsj").Caption());
    host.Programa(0, [&] { mensajes.push_back(f.Ctrl("LblMsj").Caption()); });
  };
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(mensajes,
            (std::vector<std::string>{"IMPRIMIENDO EN FISCAL..", "FINALIZANDO GRABACION.."}));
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
  // The first batch meets its number taken (2627) and is rolled back; the
  // operator is asked and lets the number change.
  int lotes = 0;
  f.HooksGrabacion.AntesDelLote = [&] {
    if (++lotes == 1)
      gDB().EjecutaConsultaSQL(
          "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FC', '" +
          f.Campo("SUCURSAL").Text() + f.Campo("NUMERO").Text() + f.Campo("LETRA").Text() +
          "', 0)");
  };
  operador.Responde(msg::Yes, "desea que el sistema Cambie Automaticamente el Número ");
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
  f.Campo("Fecha").SetText("15/03/2026");
  const long long antes = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE");
  // The whole-voucher check asks; No keeps the voucher on the screen.
  operador.Responde(msg::No, "no se han informado datos en el detalle");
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

// A voucher ready to save: date, motive and one article line.
void Prepara(FrmMvTrakos& f) {
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
}

TEST_F(GrabarVenta, ElRepartoPideLosDatosDeEntregaYCancelarNoGrabaNada) {
  FrmMvTrakos f;
  f.Show(false);
  Prepara(f);
  Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
  f.Ctrl("ChkReparto").SetVisible(true);
  f.Ctrl("ChkReparto").SetValue(1);
  // A place of 250 characters: cut to 200, each line from its own 100.
  const std::string linea1 = std::string(100, 'A').replace(0, 8, "CALLE 12");
  const std::string linea2 = std::string(100, 'B').replace(0, 7, "LOCAL 3");
  f.LugarEntrega = linea1 + linea2 + std::string(50, 'Z');
  const long long antes = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE");
  // Cancelled: nothing stored, nothing said, the totals screen never shown.
  host.AlMostrarModal("FrmDatosReparto", [&](Formulario& p) {
    auto& d = dynamic_cast<FrmDatosReparto&>(p);
    EXPECT_EQ(d.Caja("FechaEntrega").Text(), "15/03/2026");
    EXPECT_EQ(d.Caja("Lugar1").Text(), linea1);
    EXPECT_EQ(d.Caja("Lugar2").Text(), linea2);
    d.Caja("Chofer").SetText(" 1 ");  // the demo's driver
    d.Caja("Lugar2").SetText("PATENTE AB123CD");
    d.Pulsa(d.Ctrl("CmdCancelar"));
  });
  f.Comando("GRABAR");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE"), antes);
  EXPECT_TRUE(operador.Mostrados().empty()) << Describe();
  EXPECT_TRUE(f.Kivbar1.Listo);
  EXPECT_EQ(host.AccionesPendientes(), 0u);
  // Shown again with what was typed; accepted, the voucher carries it.
  host.AlMostrarModal("FrmDatosReparto", [](Formulario& p) {
    auto& d = dynamic_cast<FrmDatosReparto&>(p);
    EXPECT_EQ(d.Caja("Chofer").Text(), "1");
    EXPECT_EQ(d.Caja("Lugar2").Text(), "PATENTE AB123CD");
    d.Caja("FechaEntrega").SetText("20/03/2026");
    d.Pulsa(d.Ctrl("CmdAceptar"));
  });
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string k = DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
  EXPECT_EQ(Valor("SELECT TRIM(Chofer) FROM V_MV_CPTE WHERE IDCOMPROBANTE = " + k).ComoTexto(),
            "1");
  EXPECT_EQ(Valor("SELECT TRIM(TRANSPORTE_DOMICILIO) FROM V_MV_CPTE WHERE IDCOMPROBANTE = " + k)
                .ComoTexto(),
            "PATENTE AB123CD");
  EXPECT_EQ(
      Valor("SELECT SUBSTR(TRANSPORTE_NOMBRE, 1, 8) FROM V_MV_CPTE WHERE IDCOMPROBANTE = " + k)
          .ComoTexto(),
      "CALLE 12");
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(GrabarVenta, ElTransportistaDelClienteLlenaElLugarDeEntregaCadaVez) {
  // A carrier with an address longer than a place line.
  const std::string calle = std::string(95, 'C');
  Ejecutar(
      "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOCUENTA, DOM_CALLE, DOM_NUMERO, "
      "LOCALIDAD) VALUES ('P0099', 'TRANSPORTES DEL SUR', 'P', '" +
      calle + "', '123', 'NEUQUEN')");
  FrmMvTrakos f;
  f.Show(false);
  Prepara(f);
  Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
  f.Ctrl("ChkReparto").SetVisible(true);
  f.Ctrl("ChkReparto").SetValue(1);
  f.CuentaPrincipalCliente = "P0099";
  f.ChoferEntrega = "9";
  for (int vez = 0; vez < 2; ++vez) {
    host.AlMostrarModal("FrmDatosReparto", [&](Formulario& p) {
      auto& d = dynamic_cast<FrmDatosReparto&>(p);
      EXPECT_EQ(d.Caja("Lugar1").Text(), "TRANSPORTES DEL SUR") << vez;
      // Street, number and locality cut to 100 characters, then trimmed.
      EXPECT_EQ(d.Caja("Lugar2").Text(), calle + " 123") << vez;
      EXPECT_EQ(d.Caja("FechaEntrega").Text(), "15/03/2026");
      EXPECT_EQ(d.Caja("Chofer").Text(), "") << "the remembered driver is not used";
      d.Caja("Lugar1").SetText("OTRO LUGAR");
      d.Pulsa(d.Ctrl("CmdCancelar"));
    });
    f.Comando("GRABAR");
    EXPECT_FALSE(f.UltimaGrabacion.Guardado);
  }
  EXPECT_EQ(host.AccionesPendientes(), 0u);
  EXPECT_TRUE(operador.Mostrados().empty()) << Describe();
}

// The totals screen is handed no voucher date: a cheque whose due date
// comes before the sale's date (already payable) is taken like any other.
TEST_F(GrabarVenta, UnChequeYaVencidoSeAceptaEnLosTotales) {
  FrmMvTrakos f;
  f.Show(false);
  Prepara(f);
  Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
  bool rechazado = true;
  host.AlMostrarModal("FrmMvTrakosTotales", [&](Formulario& p) {
    auto& t = dynamic_cast<FrmMvTrakosTotales&>(p);
    Control& editor = t.Ctrl("txtEdit2");
    t.TextPropiedades(editor, columna_pago::MP_Vencimiento);
    editor.SetText("01/03/2026");
    t.CampoValida(editor);
    rechazado = t.HayError();
    p.Hide();
  });
  f.Comando("GRABAR");
  EXPECT_FALSE(rechazado);
  EXPECT_TRUE(operador.Mostrados().empty()) << Describe();
}

TEST_F(GrabarVenta, ElAnticipoLlegaALosTotalesYLaComisionSeRecalculaAntes) {
  FrmMvTrakos f;
  f.Show(false);
  Prepara(f);
  Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
  f.IdFCAnticipo = "000100000007A";
  f.ImporteFCAnticipo = "50,25";
  int recalculos = 0;
  f.Servicios.RecalculaComisionConsignacion = [&](FrmMvTrakos&) { ++recalculos; };
  // The totals screen sees the advance; left without accepting.
  TipoImporte anticipo;
  host.AlMostrarModal("FrmMvTrakosTotales", [&](Formulario& p) {
    anticipo = f.Totales().mImporteFCAnticipo;
    p.Hide();
  });
  f.Comando("GRABAR");
  EXPECT_EQ(anticipo, TipoImporte::FromTexto("50,25"));
  EXPECT_EQ(recalculos, 0) << "only an invoice on behalf of a supplier";
  Control& tipos = f.Ctrl("CmbTC");
  tipos.AddItem("Factura por Cuenta y Orden" + std::string(30, ' ') + "FC");
  tipos.SetListIndex(tipos.ListCount() - 1);
  f.AlValidarComprobante = [] { return true; };  // (the supplier's checks are not the point)
  host.AlMostrarModal("FrmMvTrakosTotales", [](Formulario& p) { p.Hide(); });
  f.Comando("GRABAR");
  EXPECT_EQ(recalculos, 1);
  f.Inicializa();
  EXPECT_EQ(f.IdFCAnticipo, "") << "an advance goes with one voucher";
  EXPECT_EQ(f.ImporteFCAnticipo, "");
}

// An invoice applied to a stored order, with a line that leaves part of it
// pending: the order is finalised with the invoice when its mark or the
// operator says so.
struct CasoCierrePedido {
  const char* cerrada;  // the order's stored CERRADA ("NULL": none)
  int respuesta;        // answer to the question (0: not asked)
  bool finalizada;
};

TEST_F(GrabarVenta, ElPedidoConPendientesSeFinalizaSegunSuMarcaOLaRespuesta) {
  const CasoCierrePedido casos[] = {
      {"NULL", msg::Yes, true}, {"NULL", msg::No, false}, {"1", 0, true}, {"0", 0, false}};
  int n = 0;
  for (const CasoCierrePedido& c : casos) {
    SCOPED_TRACE(std::string(c.cerrada) + " " + std::to_string(c.respuesta));
    const std::string pedido = "00020000000" + std::to_string(++n) + "X";
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, CERRADA) VALUES "
        "('NP', '" +
        pedido + "', 0, 'C0000', " + c.cerrada + ")");
    FrmMvTrakos f;
    f.Show(false);
    Prepara(f);
    Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
    f.Ctrl("lblTC").SetCaption("NP");
    f.Campo("AP_SUCURSAL").SetText(pedido.substr(0, 4));
    f.Campo("AP_NUMERO").SetText(pedido.substr(4, 8));
    f.Campo("AP_LETRA").SetText("X");
    f.AlValidarComprobante = [&f] {
      f.DifiereRestoPorAplicar = true;
      return true;
    };
    operador.Limpia();
    if (c.respuesta)
      operador.Responde(c.respuesta,
                        "La nota de pedido " + pedido + " quedará con artículos pendientes.");
    AceptaTotales();
    f.Comando("GRABAR");
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    EXPECT_EQ(operador.Mostrados().size(), c.respuesta ? 1u : 0u) << Describe();
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'NP' AND FINALIZADA <> 0 AND "
                     "IDCOMPROBANTE = '" +
                     pedido + "'"),
              c.finalizada ? 1 : 0);
    EXPECT_TRUE(operador.SinPendientes());
  }
}

// A credit note and the voucher its applied-voucher boxes name: whether that
// voucher is stored, annulled or of another type, F2 asks nothing about it
// and stores the note with its origin type (the header's, "FC" when it shows
// none, "FC" too for a stored invoice of its account, "TK" for a stored
// ticket of its account); the boxes only took
// their leading zeros. Only the stored invoice gets an application row.
struct CasoNotaAplicada {
  const char* nombre;
  const char* mostrado;  // the applied type the header shows (lblTC)
  const char* guardado;  // the type stored under the named key ("": none)
  int anulada;           // the stored voucher's ANULADA
  const char* origen;    // the note's stored origin type (TCORIGEN)
};

TEST_F(GrabarVenta, LaNotaDeCreditoDeUnaFacturaQueNoEstaSeGrabaSinPreguntar) {
  const CasoNotaAplicada casos[] = {
      {"factura que no existe", "...", "", 0, "..."},
      {"factura anulada", "...", "FC", 1, "..."},
      {"factura guardada", "...", "FC", 0, "FC"},
      {"tique factura guardado", "...", "TKFC", 0, "..."},
      {"tique guardado", "", "TK", 0, "TK"},
      {"elegida en la lista, no existe", "FC", "", 0, "FC"},
      {"un remito guardado no es una factura", "...", "RM", 0, "..."},
      {"hecha de un remito", "RM", "RM", 0, "RM"},
  };
  int n = 0;
  for (const CasoNotaAplicada& c : casos) {
    SCOPED_TRACE(c.nombre);
    char clave[16];
    std::snprintf(clave, sizeof clave, "00019999%04dB", ++n);
    const std::string aplicada = clave;
    if (*c.guardado)
      Ejecutar(
          "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, ANULADA) VALUES (" +
          DB_Dll::SQLValue(std::string(c.guardado)) + ", " + DB_Dll::SQLValue(aplicada) +
          ", 0, 'C0000', " + std::to_string(c.anulada) + ")");
    // What the note takes back was sold on the voucher it names.
    if (*c.guardado)
      Ejecutar(
          "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdArticulo, Cantidad, Importe, "
          "Importe_S_IVA, AlicIVA) VALUES (" +
          DB_Dll::SQLValue(std::string(c.guardado)) + ", " + DB_Dll::SQLValue(aplicada) +
          ", '1001', 1, 121, 100, 21)");
    FrmMvTrakos f;
    f.Show(false);
    ASSERT_TRUE(EligeTipo(f, "NC"));
    Prepara(f);
    Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
    f.Ctrl("lblTC").SetCaption(c.mostrado);
    f.Campo("AP_SUCURSAL").SetText("1");
    f.Campo("AP_NUMERO").SetText(aplicada.substr(4, 8));
    f.Campo("AP_LETRA").SetText("B");
    const int64_t antes = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'NC'");
    operador.Limpia();
    AceptaTotales();
    f.Comando("GRABAR");
    EXPECT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'NC'"), antes + 1);
    const std::string nota = DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
    EXPECT_EQ(Valor("SELECT TCORIGEN FROM V_MV_CPTE WHERE TC = 'NC' AND IDCOMPROBANTE = " + nota)
                  .ComoTexto(),
              c.origen);
    const bool conAplicacion = std::string(c.guardado) == "FC" && c.anulada == 0;
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'NC' AND SUCURSAL || NUMERO "
                     "|| LETRA = " +
                     nota + " AND TCO_ORIGEN = 'FC'"),
              conAplicacion ? 1 : 0);
    EXPECT_TRUE(operador.Mostrados().empty()) << Describe();
    EXPECT_TRUE(operador.SinPendientes());
  }
}

// A sale condition that does not exist, typed in "Cond Venta" of a credit
// note and left, is told; F2 then checks the box again, tells it again and
// stores nothing. The same note with a condition that exists is stored.
TEST_F(GrabarVenta, UnaCondicionDeVentaInexistenteNoSeGraba) {
  for (const char* tecleada : {"21", "1"}) {
    SCOPED_TRACE(tecleada);
    const bool existe = std::string(tecleada) == "1";
    FrmMvTrakos f;
    f.Show(false);
    ASSERT_TRUE(EligeTipo(f, "NC"));
    f.CampoValida(f.Campo("CUENTA"));
    Prepara(f);
    Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
    Control& condicion = Campo(f, "IDCOND_CPRA_VTA");
    operador.Limpia();
    operador.FallaSiInesperado(false);
    f.SetFocus(condicion);
    condicion.SetText("");
    f.Escribe(tecleada);
    f.PulsaTecla(tecla::Tab);
    EXPECT_EQ(condicion.Text(), tecleada);
    const auto dicho = [&] {
      int veces = 0;
      for (const PromptMostrado& p : operador.Mostrados())
        if (p.texto == "El campo Seleccionado para la Tabla V_TA_Cpra_Vta no existe") ++veces;
      return veces;
    };
    EXPECT_EQ(dicho(), existe ? 0 : 1) << Describe();
    const int64_t antes = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'NC'");
    operador.Limpia();
    AceptaTotales();
    f.Comando("GRABAR");
    EXPECT_EQ(f.UltimaGrabacion.Guardado, existe) << Describe();
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'NC'"), antes + (existe ? 1 : 0));
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TRIM(IDCOND_CPRA_VTA) = '21'"), 0);
    EXPECT_EQ(dicho(), existe ? 0 : 1) << Describe();
    operador.FallaSiInesperado(true);
  }
}

TEST_F(GrabarVenta, ElPedidoBloqueadoSeAvisaConSusObservaciones) {
  struct Caso {
    const char* bloqueada;
    const char* cuenta;
    bool bloqueado;
  };
  const Caso casos[] = {
      {"1", "C0001", true}, {"0", "C0001", false}, {"NULL", "C0001", false}, {"1", "C0002", false}};
  FrmMvTrakos f;
  f.Show(false);
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.bloqueada) + " " + c.cuenta);
    const std::string numero = "0000000" + std::to_string(++n);
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, BLOQUEADA, "
        "Observaciones) VALUES ('NP', '0003" +
        numero + "A', 0, '" + c.cuenta + "', " + c.bloqueada + ", 'Mark Up bajo')");
    f.Campo("SUCURSAL").SetText("0003");
    f.Campo("NUMERO").SetText(numero);
    f.Campo("LETRA").SetText("A");
    f.Campo("CUENTA").SetText("C0001");
    operador.Limpia();
    if (c.bloqueado)
      operador.Responde(msg::OK,
                        "El comprobante ha sido bloqueado porque no cumple las condiciones.\r\n"
                        "Debe esperar su autorización.\r\nMark Up bajo");
    std::string observaciones;
    EXPECT_EQ(f.PedidoBloqueado(true, observaciones), c.bloqueado);
    EXPECT_EQ(observaciones, c.bloqueado ? "Mark Up bajo" : "");
    EXPECT_EQ(operador.Mostrados().size(), c.bloqueado ? 1u : 0u);
    EXPECT_TRUE(operador.SinPendientes());
  }
}

TEST_F(GrabarVenta, UnPedidoBajoElMarkUpDeSuFamiliaSeGuardaBloqueadoYSeAvisa) {
  FrmMvTrakos f;
  f.Show(false);
  ASSERT_TRUE(EligeTipo(f, "NP"));
  ASSERT_EQ(f.FNTC(), "NP");
  f.CampoValida(f.Campo("CUENTA"));  // the letter of an order
  Prepara(f);
  // Sold 100 % over cost (50 -> 100) in a family whose base is 150 %.
  f.ControlaMarkUpBase = true;
  Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
  f.Grid("MSFlexGrid2").SetTextMatrix(1, A::MKBaseFamilia, "150");  // as the line entry leaves it
  operador.Responde(msg::OK, "EL COMPROBANTE QUEDARA BLOQUEADO HASTA SU APROBACION!");
  operador.Responde(msg::OK,
                    "El comprobante ha sido bloqueado porque no cumple las condiciones.\r\nDebe "
                    "esperar su autorización.");
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'NP' AND BLOQUEADA <> 0 AND "
                   "IDCOMPROBANTE = " +
                   DB_Dll::SQLValue(f.UltimaGrabacion.Clave())),
            1);
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al Usuario");
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
}

TEST_F(GrabarVenta, LaNotaDeCreditoDeBonosSiguienteSoloTrasGuardarLaAnterior) {
  FrmMvTrakos f;
  f.Show(false);
  Prepara(f);
  int preparadas = 0;
  f.Servicios.CargaNotaCreditoBonos = [&](FrmMvTrakos& s) {
    EXPECT_FALSE(s.NotaCreditoBonos) << "the stored note's flag was cleared";
    ++preparadas;
    s.NotaCreditoBonos = true;
  };
  f.NotaCreditoBonos = true;
  // The totals screen left without accepting: the note stays as it is.
  host.AlMostrarModal("FrmMvTrakosTotales", [](Formulario& p) { p.Hide(); });
  Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
  f.Comando("GRABAR");
  EXPECT_FALSE(f.UltimaGrabacion.Guardado);
  EXPECT_EQ(preparadas, 0);
  EXPECT_TRUE(f.NotaCreditoBonos);
  // Stored: the next note is prepared once.
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(preparadas, 1);
  EXPECT_TRUE(f.NotaCreditoBonos);
  // Without the mode, nothing is prepared after a save.
  f.NotaCreditoBonos = false;
  Prepara(f);
  Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(preparadas, 1);
}

TEST_F(GrabarVenta, ElRemitoDeLaFacturaSeAplicaAlNumeroRealmenteGuardado) {
  Ajuste("UsaFacturaYRemito", "SI");
  FrmMvTrakos f;
  f.Show(false);
  ASSERT_TRUE(EligeTipo(f, "FC-R"));
  ASSERT_TRUE(f.EsFacturaYRemito);
  // The next voucher after a delivery note opens the customer look-up: closed.
  f.AlConsultar = [](Control&) {};
  Prepara(f);
  Linea(f.Grid("MSFlexGrid2"), "1001", 2, "121", "100");
  // Another terminal stored the number the header shows: the invoice is
  // stored under the next one, and its delivery note must follow that.
  const std::string propuesto =
      f.Campo("SUCURSAL").Text() + f.Campo("NUMERO").Text() + f.Campo("LETRA").Text();
  Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FC', '" + propuesto +
           "', 0)");
  operador.Responde(msg::Yes, "Se genera el Remito de la Factura ");
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(f.UltimaGrabacion.TC, "RM") << Describe();
  const std::string factura =
      Valor("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'FC' AND CUENTA IS NOT NULL")
          .ComoTexto();
  ASSERT_EQ(factura.size(), 13u);
  EXPECT_NE(factura, propuesto);
  const std::string k = DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
  EXPECT_EQ(Valor("SELECT TRIM(TCORIGEN) || '|' || COMPROBANTEORIGEN FROM V_MV_CPTE WHERE TC = "
                  "'RM' AND IDCOMPROBANTE = " +
                  k)
                .ComoTexto(),
            "FC|" + factura);
  EXPECT_EQ(Valor("SELECT Observaciones FROM V_MV_CPTE WHERE TC = 'RM' AND IDCOMPROBANTE = " + k)
                .ComoTexto(),
            "Fac." + factura);
  EXPECT_NE(operador.Mostrados().size(), 0u);
  EXPECT_NE(PrompterGuion::Describe(operador.Mostrados().back()).find(factura), std::string::npos)
      << Describe();
  // The delivery note carries the invoice's lines and no payment.
  EXPECT_EQ(
      Cuenta("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'RM' AND IDCOMPROBANTE = " + k), 1);
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(GrabarVenta, EnUnaMadereraLaFacturaDelRemitoTraeSusLineasYSinPago) {
  Ajuste("UsaFacturaYRemito", "SI");
  gMaderera = true;
  FrmMvTrakos f;
  f.Show(false);
  ASSERT_TRUE(EligeTipo(f, "RM-F"));
  ASSERT_EQ(f.FNTC(), "RM");
  f.CampoValida(f.Campo("CUENTA"));  // the letter of a delivery note
  f.AlConsultar = [](Control&) {};
  Prepara(f);
  Linea(f.Grid("MSFlexGrid2"), "1001", 2, "121", "100");
  // The loader of stored vouchers: the delivery note's line, as stored.
  std::string cargado;
  f.Servicios.AsignarDatosComprobante = [&](FrmMvTrakos& s, const std::string& tc,
                                            const std::string& clave) {
    cargado = tc + clave;
    Linea(s.Grid("MSFlexGrid2"), "1001", 2, "121", "100");
    return true;
  };
  operador.Responde(msg::Yes, "Se genera la Factura del Remito ");
  AceptaTotales();
  f.Comando("GRABAR");
  gMaderera = false;
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(f.UltimaGrabacion.TC, "FC") << Describe();
  const std::string remito =
      Valor("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'RM'").ComoTexto();
  EXPECT_EQ(cargado, "RM" + remito);
  const std::string k = DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
  EXPECT_EQ(Valor("SELECT TRIM(TCORIGEN) || '|' || COMPROBANTEORIGEN FROM V_MV_CPTE WHERE TC = "
                  "'FC' AND IDCOMPROBANTE = " +
                  k)
                .ComoTexto(),
            "RM|" + remito);
  EXPECT_EQ(
      Cuenta("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = " + k), 1);
  EXPECT_TRUE(f.UltimaGrabacion.ClaveCobranza.empty()) << "no payment with the linked invoice";
  EXPECT_TRUE(operador.SinPendientes());
}

// This computer's fiscal printer is a real model on a serial port (a
// pseudo-terminal here) that does not answer as one: the set-up fails and
// the operator is told once, at start-up. The screen then works as one
// without a fiscal printer until the program starts again: no ticket
// entries, the invoice numbered by its talonario, and no question about the
// printer at a new voucher, at Escape or at F2.
TEST_F(GrabarVenta, UnaImpresoraFiscalQueNoRespondeSeAvisaUnaSolaVez) {
  int maestro = -1, esclavo = -1;
  char puerto[128];
  ASSERT_EQ(openpty(&maestro, &esclavo, puerto, nullptr, nullptr), 0);
  gIni().GrabaValor(ModGlobal::kArchivoIni, "Puertos", "COM1", puerto);
  RegImpresoraFiscal r = RegImpresoraFiscal::DesdeBytes({});
  const ClsSistema sistema;
  r.Clave = sistema.NombrePC() + "|" + sistema.NombreUsuario();
  r.Modelo = "HASAR SMH/P-715F";
  r.Puerto = "COM1";
  std::ofstream(carpeta.Archivo("Printers.Fis"), std::ios::binary) << r.Bytes();
  // Tickets and invoices go to the fiscal printer, as on the demo terminal.
  Ejecutar(
      "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, impresora, CantCopias, CantLineas, "
      "DestinoDefault) VALUES ('TK', 'X', '', '1', '0', 'Controlador Fiscal:'), "
      "('FC', 'A', '', '1', '0', 'Controlador Fiscal:'), "
      "('FC', 'B', '', '1', '0', 'Controlador Fiscal:')");
  Rt_PrnFiscalH::LiberaControl();
  {
    FrmMvTrakos f;
    ConectaControladorFiscal(f.Servicios);
    operador.Responde(msg::Cancel, "no se puede usar");
    operador.Responde(msg::OK, "Se detecto un error en la comunicacion con el impresor fiscal");
    f.Show(false);
    ASSERT_TRUE(operador.SinPendientes()) << Describe();
    const size_t avisos = operador.Mostrados().size();
    EXPECT_FALSE(f.UsaImpresorFiscal);
    EXPECT_FALSE(f.PEnControladorFiscal);
    EXPECT_EQ(f.CodigoPantalla(), "FC-C");
    Control& tipos = f.Ctrl("CmbTC");
    for (int i = 0; i < tipos.ListCount(); ++i)
      EXPECT_EQ(tipos.List(i).find("TK"), std::string::npos) << tipos.List(i);
    // A new voucher, Escape, and a sale stored with F2.
    f.PulsaTecla('F', tecla::CtrlMask);
    operador.Responde(msg::Yes, "abandonar la carga");
    f.PulsaTecla(tecla::Escape);
    f.PulsaTecla('F', tecla::CtrlMask);
    ASSERT_EQ(f.FNTC(), "FC");
    EXPECT_FALSE(f.PEnControladorFiscal);
    EXPECT_EQ(f.Campo("SUCURSAL").Text().size(), 4u) << "the talonario's point of sale";
    EXPECT_EQ(f.Campo("NUMERO").Text().size(), 8u) << "the talonario's number";
    Prepara(f);
    Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
    f.HooksGrabacion.ImprimeComprobante = [](const std::string&, const std::string&) {};
    AceptaTotales();
    f.PulsaTecla(tecla::F2);
    EXPECT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    EXPECT_EQ(operador.Mostrados().size(), avisos + 1) << Describe();  // the Escape's
    EXPECT_FALSE(f.PEnControladorFiscal);
  }
  Rt_PrnFiscalH::LiberaControl();
  close(maestro);
  close(esclavo);
}

// A terminal with a fiscal printer whose list holds the ticket alone (the
// orders' list of "ModificacionPedidos" without the type NP): the first
// choice, the entry before the ticket, is no entry, so no type is chosen.
// The terminal still starts; a scanned code becomes its line, told that the
// voucher has no type, and F2 stores nothing until a type is chosen.
TEST_F(GrabarVenta, ConImpresoraFiscalYSoloElTicketNoQuedaElegidoNingunTipo) {
  Ajuste("USAFCELECTRONICA", "NO");
  Ejecutar("DELETE FROM V_TA_CPTE WHERE CODIGO IN ('NP', 'TKFC')");
  RegImpresoraFiscal r = RegImpresoraFiscal::DesdeBytes({});
  const ClsSistema sistema;
  r.Clave = sistema.NombrePC() + "|" + sistema.NombreUsuario();
  r.Modelo = "SIMULADOR";
  std::ofstream(carpeta.Archivo("Printers.Fis"), std::ios::binary) << r.Bytes();
  gParametroAdicional = "ModificacionPedidos";
  Rt_PrnFiscalH::LiberaControl();
  {
    FrmMvTrakos f;
    ConectaControladorFiscal(f.Servicios);
    f.Show(false);
    EXPECT_TRUE(f.Cargado());
    EXPECT_TRUE(f.UsaImpresorFiscal);
    Control& tipos = f.Ctrl("CmbTC");
    ASSERT_EQ(tipos.ListCount(), 1);
    EXPECT_EQ(tipos.List(0), "Ticket" + std::string(30, ' ') + "TK");
    EXPECT_EQ(tipos.ListIndex(), -1);
    EXPECT_EQ(f.CodigoPantalla(), "");
    EXPECT_TRUE(operador.SinPendientes()) << Describe();

    operador.Responde(msg::OK, "El Tipo de Comprobante informado no existe");
    f.Ctrl("TxtAux1").SetText("7790001000064");
    int enter = tecla::Enter;
    f.TxtAux1_KeyPress(enter);
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    EXPECT_EQ(f.Grid("MSFlexGrid2").TextMatrix(1, A::IdArticulo), CodigoGuardado("1001"));

    const int64_t antes = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE");
    operador.Responde(msg::OK, "Se debe informar el Campo: SUCURSAL");
    operador.Responde(msg::OK, "Debe informar el numero del Comprobante");
    operador.Responde(msg::OK, "Debe informar la Letra del Comprobante");
    AceptaTotales();
    f.PulsaTecla(tecla::F2);
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    EXPECT_FALSE(f.UltimaGrabacion.Guardado);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE"), antes);
    EXPECT_TRUE(f.Cargado());
  }
  gParametroAdicional.clear();
  Rt_PrnFiscalH::LiberaControl();
}

// A credit note that names a stored invoice in its "Aplicacion" boxes takes
// each article back at what the invoice charged for it: the price with the
// sale's 10 % surcharge (2.755,17 and 6.242,39 where today's list, 20 % up
// since, says 3.005,64 and 6.809,88) and the line's 10 % off, whatever the
// list and the note's own condition say, also when the note is given that
// condition after its lines. An article the invoice does not hold, and more
// than it sold less what an earlier note took back, are refused at the line
// and leave no line: the note credits what was charged, 8.722,04.
TEST_F(GrabarVenta, LaNotaDeCreditoDeUnaFacturaDevuelveAlPrecioVendido) {
  const std::string factura = "000100000077B";
  Ejecutar(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, IMPORTE, ANULADA) "
      "VALUES ('FC', '" +
      factura + "', 0, 'C0000', 'CONSUMIDOR FINAL', 11201.70, 0)");
  const struct {
    const char* articulo;
    double cantidad, importe, sinIva, porcDto;
  } vendidas[] = {{"1001", 2, 2755.17, 2277.0, 10}, {"1002", 1, 6242.39, 5159.0, 0}};
  for (const auto& l : vendidas)
    Ejecutar(
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, "
        "Descripcion, IdUnidad, Cantidad, PorcDto, Importe, Importe_S_IVA, Exento, AlicIVA) "
        "VALUES ('FC', '" +
        factura + "', 0, " + DB_Dll::SQLValue(std::string(l.articulo)) + ", 'ARTICULO', 'UN', " +
        std::to_string(l.cantidad) + ", " + std::to_string(l.porcDto) + ", " +
        std::to_string(l.importe) + ", " + std::to_string(l.sinIva) + ", '0', 21)");
  // An earlier note took one of the two 1001 back.
  Ejecutar(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IMPORTE, ANULADA, "
      "TCORIGEN, COMPROBANTEORIGEN) VALUES ('NC', '000100000005B', 0, 'C0000', -2479.65, 0, "
      "'FC', '" +
      factura + "')");
  Ejecutar(
      "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Cantidad, "
      "PorcDto, Importe, Importe_S_IVA, Exento, AlicIVA) VALUES ('NC', '000100000005B', 0, "
      "'1001', 1, 10, 2755.17, 2277, '0', 21)");

  // Today's list, 20 % up since the sale; a cash condition with the sale's
  // 10 % surcharge.
  Ejecutar(
      "UPDATE VT_MA_PRECIOS_ARTICULOS SET PRECIO1 = PRECIO1 * 1.2, PRECIO2 = PRECIO2 * 1.2, "
      "PRECIO3 = PRECIO3 * 1.2 WHERE TRIM(IDARTICULO) IN ('1001', '1002')");
  Ejecutar(
      "INSERT INTO V_TA_Cpra_Vta (IDCOND_CPRA_VTA, DESCRIPCION, DIAS, CONTADO, HABILITADOPARA, "
      "CantidadDias, PORCRECARGO) VALUES ('   5', 'CONTADO CON RECARGO', 0, 1, NULL, 0, 10)");

  FrmMvTrakos f;
  f.Show(false);
  ASSERT_TRUE(EligeTipo(f, "NC"));
  Prepara(f);
  f.Campo("AP_SUCURSAL").SetText("0001");
  f.Campo("AP_NUMERO").SetText("00000077");
  f.Campo("AP_LETRA").SetText("B");
  Grilla& g = f.Grid("MSFlexGrid2");
  auto escanea = [&f](const char* codigo) {
    f.SetFocus(f.Ctrl("TxtAux1"));
    f.Ctrl("TxtAux1").SetText("");
    f.Escribe(codigo);
    f.PulsaTecla(tecla::Enter);
  };
  auto lineas = [&g] {
    int n = 0;
    for (int i = 1; i < g.Rows(); ++i)
      if (!g.TextMatrix(i, A::IdArticulo).empty()) ++n;
    return n;
  };
  operador.Limpia();
  escanea("1002");
  escanea("1001");
  EXPECT_TRUE(operador.Mostrados().empty()) << Describe();
  ASSERT_EQ(lineas(), 2);
  auto vendidoEnPantalla = [&g] {
    const struct {
      int fila;
      const char *importe, *porcDto, *total;
    } enPantalla[] = {{1, "6242,39", "0", "6242,39"}, {2, "2755,17", "10", "2479,65"}};
    for (const auto& e : enPantalla) {
      SCOPED_TRACE(g.TextMatrix(e.fila, A::IdArticulo));
      EXPECT_EQ(TipoImporte::FromTexto(g.TextMatrix(e.fila, A::Importe)),
                TipoImporte::FromTexto(e.importe));
      EXPECT_DOUBLE_EQ(TipoImporte::FromTexto(g.TextMatrix(e.fila, A::PorcDto)).ToDouble(),
                       TipoImporte::FromTexto(e.porcDto).ToDouble());
      EXPECT_EQ(TipoImporte::FromTexto(g.TextMatrix(e.fila, A::TotalMostrado)),
                TipoImporte::FromTexto(e.total));
    }
  };
  vendidoEnPantalla();
  // The second 1001 was taken back by the earlier note; 1003 was never sold.
  operador.Responde(msg::OK, "devuelve más de lo vendido del Artículo 1001");
  escanea("1001");
  operador.Responde(msg::OK, "El Artículo 1003 no figura en la Factura 000100000077B");
  escanea("1003");
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  EXPECT_EQ(lineas(), 2) << "a refused line leaves nothing behind";
  EXPECT_DOUBLE_EQ(TipoImporte::FromTexto(g.TextMatrix(2, A::Cantidad)).ToDouble(), 1);
  // The condition with its surcharge, typed after the lines, prices them
  // again: still at what was charged.
  operador.Responde(msg::OK, "recalculará los precios");
  f.Campo("IDCOND_CPRA_VTA").SetText("5");
  f.CampoValida(f.Campo("IDCOND_CPRA_VTA"));
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  ASSERT_EQ(lineas(), 2);
  vendidoEnPantalla();

  operador.Limpia();
  AceptaTotales();
  // The invoice was stored without its payment: the note settles it first.
  operador.Responde(msg::OK, "se aplica primero a ella");
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string de =
      " WHERE TC = 'NC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS" + de), 2);
  EXPECT_DOUBLE_EQ(
      Numero("SELECT Importe FROM V_MV_CPTEINSUMOS" + de + " AND TRIM(IdArticulo) = '1001'"),
      2755.17);
  EXPECT_DOUBLE_EQ(
      Numero("SELECT PorcDto FROM V_MV_CPTEINSUMOS" + de + " AND TRIM(IdArticulo) = '1001'"), 10);
  EXPECT_DOUBLE_EQ(
      Numero("SELECT Importe FROM V_MV_CPTEINSUMOS" + de + " AND TRIM(IdArticulo) = '1002'"),
      6242.39);
  EXPECT_NEAR(std::fabs(Numero("SELECT IMPORTE FROM V_MV_CPTE" + de)), 8722.04, 0.001);
}

// Invoices made on the screen and the credit notes that name them, typed on
// the screen as a shop types them: what each note credits is read back from
// the stored rows.
class NotaDeFactura : public GrabarVenta {
 protected:
  // An invoice A of C0001 stored without its payment: 1001 at 2.504,70, 1002
  // at 5.674,90 and 1001 again at 10 % off, one 1001 already taken back by an
  // earlier note unless `conNota` is false. Its key begins with `prefijo` and
  // ends in the case's number; the earlier note's with `prefijoNota`.
  std::string FacturaConNotaAnterior(const char* prefijo, const char* prefijoNota, int caso,
                                     bool conNota = true) {
    char clave[16];
    std::snprintf(clave, sizeof clave, "%s%04dA", prefijo, caso);
    const std::string factura = clave;
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, IMPORTE, "
        "ANULADA) VALUES ('FC', " +
        DB_Dll::SQLValue(factura) + ", 0, 'C0001', 'CLIENTE', 10433.83, 0)");
    const struct {
      const char* articulo;
      double importe, sinIva, porcDto;
    } lineas[] = {
        {"1001", 2504.70, 2070, 0}, {"1002", 5674.90, 4690, 0}, {"1001", 2504.70, 2070, 10}};
    for (const auto& l : lineas)
      Ejecutar(
          "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, "
          "Descripcion, IdUnidad, Cantidad, PorcDto, Importe, Importe_S_IVA, Exento, AlicIVA) "
          "VALUES ('FC', " +
          DB_Dll::SQLValue(factura) + ", 0, " + DB_Dll::SQLValue(std::string(l.articulo)) +
          ", 'ARTICULO', 'UN', 1, " + std::to_string(l.porcDto) + ", " + std::to_string(l.importe) +
          ", " + std::to_string(l.sinIva) + ", '0', 21)");
    if (!conNota) return factura;
    const std::string anterior = std::string(prefijoNota) + factura.substr(8, 4) + "A";
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IMPORTE, ANULADA, "
        "TCORIGEN, COMPROBANTEORIGEN) VALUES ('NC', " +
        DB_Dll::SQLValue(anterior) + ", 0, 'C0001', -2504.70, 0, 'FC', " +
        DB_Dll::SQLValue(factura) + ")");
    Ejecutar(
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Cantidad, "
        "PorcDto, Importe, Importe_S_IVA, Exento, AlicIVA) VALUES ('NC', " +
        DB_Dll::SQLValue(anterior) + ", 0, '1001', 1, 0, 2504.70, 2070, '0', 21)");
    return factura;
  }
  // `codigos` scanned (or typed as "<quantity>*<code>") into the strip.
  static void Escanea(FrmMvTrakos& f, const std::vector<std::string>& codigos) {
    for (const std::string& codigo : codigos) {
      f.SetFocus(f.Ctrl("TxtAux1"));
      f.Ctrl("TxtAux1").SetText("");
      f.Escribe(codigo);
      f.PulsaTecla(tecla::Enter);
    }
  }
  // F2 with the totals screen: `descuento` typed in its general discount box
  // ("" types nothing); what the box showed, and whether it could be typed,
  // is kept.
  void Graba(FrmMvTrakos& f, const std::string& descuento = "") {
    host.AlMostrarModal("FrmMvTrakosTotales", [this, descuento](Formulario& p) {
      auto& t = dynamic_cast<FrmMvTrakosTotales&>(p);
      Control& caja = t.Campo("PorcentDescuento");
      descuentoMostrado = caja.Text();
      descuentoHabilitado = caja.Enabled();
      if (!descuento.empty()) {
        caja.SetText(descuento);
        t.CampoValida(caja);
        // The cash line for the total as it now stands.
        t.InicializaGrids();
        t.MediosPagoDefault();
      }
      t.PulsaAceptar();
    });
    f.Comando("GRABAR");
  }
  // A cash invoice for `cuenta` ("" the final consumer) of the articles
  // scanned, with `descuento` % off its totals: its key.
  std::string Factura(const std::string& cuenta, const std::vector<std::string>& codigos,
                      const std::string& descuento) {
    FrmMvTrakos f;
    f.Show(false);
    Prepara(f);
    if (!cuenta.empty()) {
      f.Campo("CUENTA").SetText(cuenta);
      f.CampoValida(f.Campo("CUENTA"));
      f.Campo("IdMotivoVta").SetText("1");
    }
    Escanea(f, codigos);
    Graba(f, descuento);
    EXPECT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    return f.UltimaGrabacion.Clave();
  }
  // A credit note for `cuenta` that names invoice `factura` in its
  // "Aplicacion" boxes, of the articles scanned: its key ("" when not stored).
  // A credit note opened on `f` for `cuenta` ("" keeps the final consumer),
  // reason 1; false when the note cannot be chosen.
  [[nodiscard]] bool AbreNota(FrmMvTrakos& f, const std::string& cuenta) {
    f.Show(false);
    if (!EligeTipo(f, "NC")) return false;
    Prepara(f);
    if (!cuenta.empty()) {
      f.Campo("CUENTA").SetText(cuenta);
      f.CampoValida(f.Campo("CUENTA"));
      f.Campo("IdMotivoVta").SetText("1");
    }
    return true;
  }
  std::string Nota(const std::string& cuenta, const std::string& factura,
                   const std::vector<std::string>& codigos) {
    FrmMvTrakos f;
    EXPECT_TRUE(AbreNota(f, cuenta));
    NombraFactura(f, factura);
    Escanea(f, codigos);
    Graba(f);
    return f.UltimaGrabacion.Guardado ? f.UltimaGrabacion.Clave() : std::string();
  }
  // How a note names its invoice: its key typed in the "Aplicacion" boxes,
  // or chosen in the voucher picker that F3 or the look-up command opens.
  enum class Camino { Tecleada, F3, Consulta };
  Camino camino = Camino::Tecleada;
  void NombraFactura(FrmMvTrakos& f, const std::string& factura) {
    if (camino == Camino::Tecleada) {
      f.Campo("AP_SUCURSAL").SetText(factura.substr(0, 4));
      f.Campo("AP_NUMERO").SetText(factura.substr(4, 8));
      f.Campo("AP_LETRA").SetText(factura.substr(12, 1));
      return;
    }
    f.Servicios.ConsultaComprobante = [factura](const std::string& tc, const std::string&) {
      EXPECT_EQ(tc, "FC");
      return EleccionComprobante{factura, "", ""};
    };
    Control& numero = f.Campo("AP_NUMERO");
    f.SetFocus(numero);
    ASSERT_EQ(f.ControlActivo, &numero);
    if (camino == Camino::F3)
      f.PulsaTecla(tecla::F3);
    else
      f.Comando("CONSULTAR");
    EXPECT_EQ(f.Campo("AP_SUCURSAL").Text() + numero.Text() + f.Campo("AP_LETRA").Text(), factura);
  }
  // A column of a stored voucher's header, as an amount without its sign.
  TipoImporte Cabecera(const std::string& tc, const std::string& clave, const std::string& col) {
    const Variant v = Valor("SELECT " + col + " FROM V_MV_CPTE WHERE TC = " + DB_Dll::SQLValue(tc) +
                            " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave));
    const TipoImporte t = v.IsNull() ? TipoImporte() : v.ComoImporte();
    return t < TipoImporte() ? -t : t;
  }
  std::string descuentoMostrado;
  bool descuentoHabilitado = true;
};

// A note that names an invoice with a general discount gives the discount
// back: the whole note equals the invoice's total and VAT to the cent, with
// the invoice's percent in its discount box, which cannot be typed; a note
// of part of the goods takes the same percent (one 1001 of an invoice of
// 1001 + 1002 with 10 % off, letter A: 2.254,23, not the 2.504,70 of its
// line).
TEST_F(NotaDeFactura, ElDescuentoGeneralDeLaFacturaSeDevuelve) {
  const struct {
    const char* nombre;
    const char* cuenta;
    std::vector<std::string> factura, nota;
    const char* descuento;
    const char* esperado;  // the note's total ("": the invoice's)
  } casos[] = {
      {"A entera", "C0001", {"2*1001", "1002"}, {"2*1001", "1002"}, "10", ""},
      {"A en parte", "C0001", {"1001", "1002"}, {"1001"}, "10", "2254,23"},
      {"B entera", "", {"1001", "1002", "1002"}, {"1001", "2*1002"}, "5", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string factura = Factura(c.cuenta, c.factura, c.descuento);
    ASSERT_FALSE(factura.empty());
    ASSERT_GT(Cabecera("FC", factura, "ImpDescuento1"), TipoImporte());
    operador.Limpia();
    const std::string nota = Nota(c.cuenta, factura, c.nota);
    ASSERT_FALSE(nota.empty()) << Describe();
    EXPECT_EQ(Cabecera("NC", nota, "PorcDescuento1"), TipoImporte::FromTexto(c.descuento));
    EXPECT_EQ(TipoImporte::FromTexto(descuentoMostrado), TipoImporte::FromTexto(c.descuento));
    EXPECT_FALSE(descuentoHabilitado);
    if (*c.esperado) {
      EXPECT_EQ(Cabecera("NC", nota, "IMPORTE"), TipoImporte::FromTexto(c.esperado));
    } else {
      for (const char* col :
           {"IMPORTE", "ImporteIVA", "ImporteIVA2", "NetoGravado", "ImpDescuento1"})
        EXPECT_EQ(Cabecera("NC", nota, col), Cabecera("FC", factura, col)) << col;
    }
  }
}

// Whichever road names the invoice (its key typed in the "Aplicacion" boxes,
// or chosen in the picker that F3 or the look-up command opens), each line
// is checked against it as it is typed. An invoice A of 1001 at 2.504,70,
// 1002, and 1001 again at 10 % off, one 1001 taken back by an earlier note:
// two 1001 are more than is left and an article it did not sell is no line,
// both refused at the line; one 1001 comes at the line still open (10 % off,
// 2.254,23). A whole note of an invoice of A1003 (150 of internal tax) and
// 1001, whose rate the master changed since, credits what the invoice
// charged, the tax once.
TEST_F(NotaDeFactura, CadaCaminoDeLaFacturaVerificaCadaLinea) {
  int n = 0;
  for (const Camino c : {Camino::Tecleada, Camino::F3, Camino::Consulta}) {
    SCOPED_TRACE(static_cast<int>(c));
    camino = c;
    const std::string factura = FacturaConNotaAnterior("00019994", "00019993", ++n);

    FrmMvTrakos f;
    ASSERT_TRUE(AbreNota(f, "C0001"));
    operador.Limpia();
    NombraFactura(f, factura);
    Grilla& g = f.Grid("MSFlexGrid2");
    const auto lineasDeLaNota = [&] {
      int r = 0;
      for (int i = 1; i < g.Rows(); ++i)
        r += g.TextMatrix(i, A::IdArticulo).find_first_not_of(' ') != std::string::npos;
      return r;
    };
    operador.Responde(msg::OK, "devuelve más de lo vendido del Artículo 1001");
    Escanea(f, {"2*1001"});
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    EXPECT_EQ(lineasDeLaNota(), 0) << "refused at the line";
    operador.Responde(msg::OK, "no figura en la Factura");
    Escanea(f, {"9001"});
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    EXPECT_EQ(lineasDeLaNota(), 0);
    Escanea(f, {"1001"});
    ASSERT_EQ(lineasDeLaNota(), 1) << Describe();
    EXPECT_EQ(gUtil().TextoADoble(g.TextMatrix(1, A::PorcDto)), 10) << "the line still open";
    EXPECT_EQ(gUtil().TextoADoble(g.TextMatrix(1, A::AlicIVA)), 21);
    // The invoice was stored without its payment: the note settles it first.
    operador.Responde(msg::OK, "se aplica primero a ella");
    Graba(f);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    EXPECT_EQ(Cabecera("NC", f.UltimaGrabacion.Clave(), "IMPORTE"),
              TipoImporte::FromTexto("2254,23"));

    Ejecutar("UPDATE V_MA_ARTICULOS SET TasaIVA = 21 WHERE TRIM(IDARTICULO) = '1001'");
    const std::string otra = Factura("C0001", {"A1003", "1001"}, "");
    ASSERT_FALSE(otra.empty());
    Ejecutar("UPDATE V_MA_ARTICULOS SET TasaIVA = 10.5 WHERE TRIM(IDARTICULO) = '1001'");
    operador.Limpia();
    const std::string nota = Nota("C0001", otra, {"A1003", "1001"});
    ASSERT_FALSE(nota.empty()) << Describe();
    for (const char* col :
         {"IMPORTE", "ImporteIVA", "ImporteIVA2", "NetoGravado", "importeImpuestosInternos"})
      EXPECT_EQ(Cabecera("NC", nota, col), Cabecera("FC", otra, col)) << col;
    Ejecutar("UPDATE V_MA_ARTICULOS SET TasaIVA = 21 WHERE TRIM(IDARTICULO) = '1001'");
  }
}

// Lines typed before the note names its invoice are checked against it as
// soon as it is named, on each road (its key typed and confirmed with Enter,
// or chosen in the picker that F3 or the look-up command opens): of an
// invoice of 1001, 1002 and 1001 again at 10 % off, one 1001 taken back by
// an earlier note, two 1002 are more than is left and the cement was never
// sold, both told and taken off; the 1001 takes the line still open (10 %
// off, 2.254,23) in place of the list's price.
TEST_F(NotaDeFactura, LasLineasAnterioresSeVerificanAlNombrarLaFactura) {
  int n = 0;
  for (const Camino c : {Camino::Tecleada, Camino::F3, Camino::Consulta}) {
    SCOPED_TRACE(static_cast<int>(c));
    camino = c;
    const std::string factura = FacturaConNotaAnterior("00019992", "00019991", ++n);

    FrmMvTrakos f;
    ASSERT_TRUE(AbreNota(f, "C0001"));
    operador.Limpia();
    // The cement, kept on storage positions, is placed on the first one.
    host.AlMostrarModal("FrmLoteyPosicion", [](Formulario& p) {
      auto& d = dynamic_cast<FrmLoteyPosicion&>(p);
      d.Grid1().SetRow(1);
      d.Grid1().SetCol(4);
      d.SetFocus(d.Grid1());
      d.Escribe("1");
      d.PulsaTecla(tecla::Enter);
      d.PulsaTecla(tecla::F2);
    });
    Escanea(f, {"2*1002", "9003", "1001"});
    Grilla& g = f.Grid("MSFlexGrid2");
    ASSERT_EQ(g.TextMatrix(3, A::IdArticulo), CodigoGuardado("1001")) << Describe();
    EXPECT_EQ(gUtil().TextoADoble(g.TextMatrix(3, A::PorcDto)), 0) << "the list's, for now";
    operador.Responde(msg::OK, "devuelve más de lo vendido del Artículo 1002");
    operador.Responde(msg::OK, "El Artículo 9003 no figura en la Factura");
    if (camino == Camino::Tecleada) {
      f.Campo("AP_SUCURSAL").SetText(factura.substr(0, 4));
      f.Campo("AP_NUMERO").SetText(factura.substr(4, 8));
      f.Campo("AP_LETRA").SetText(factura.substr(12, 1));
      f.SetFocus(f.Campo("AP_LETRA"));
      f.PulsaTecla(tecla::Enter);
      f.SetFocus(f.Ctrl("TxtAux1"));  // back to the strip
    } else {
      NombraFactura(f, factura);
    }
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    EXPECT_EQ(g.TextMatrix(1, A::IdArticulo), CodigoGuardado("1001")) << "the others taken off";
    EXPECT_TRUE(g.TextMatrix(2, A::IdArticulo).find_first_not_of(' ') == std::string::npos);
    EXPECT_EQ(gUtil().TextoADoble(g.TextMatrix(1, A::PorcDto)), 10) << "the line still open";
    // The invoice was stored without its payment: the note settles it first.
    operador.Responde(msg::OK, "se aplica primero a ella");
    Graba(f);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    EXPECT_EQ(Cabecera("NC", f.UltimaGrabacion.Clave(), "IMPORTE"),
              TipoImporte::FromTexto("2254,23"));
  }
}

// An invoice A of C0001 of 20 units of 1001 at 5 % off its line, credited in
// several notes: each earlier note credits its own units, rounding its VAT
// (three units: 5.899,50 and 1.238,90), and the one that returns the last
// units takes what they left, so that the notes credit the invoice's total
// and VAT to the cent and leave nothing of it open.
TEST_F(NotaDeFactura, LaUltimaNotaTomaLoQueQuedaDeLaFactura) {
  const struct {
    const char* nombre;
    std::vector<std::vector<std::string>> notas;
  } casos[] = {
      {"de a tres",
       {{"3*1001"}, {"3*1001"}, {"3*1001"}, {"3*1001"}, {"3*1001"}, {"3*1001"}, {"2*1001"}}},
      {"de a uno y el resto",
       {{"1001"},
        {"1001"},
        {"1001"},
        {"3*1001"},
        {"3*1001"},
        {"3*1001"},
        {"3*1001"},
        {"3*1001"},
        {"2*1001"}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    FrmMvTrakos f;
    f.Show(false);
    Prepara(f);
    f.Campo("CUENTA").SetText("C0001");
    f.CampoValida(f.Campo("CUENTA"));
    f.Campo("IdMotivoVta").SetText("1");
    Escanea(f, {"20*1001"});
    Grilla& g = f.Grid("MSFlexGrid2");
    g.SetRow(1);
    g.SetCol(A::PorcDto);
    Control& e = f.Ctrl("txtEdit2");
    e.SetDataField("PorcDtoArticulo");
    e.SetTag("");
    e.SetText("5");
    f.CampoValida(e);
    Graba(f);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    const std::string factura = f.UltimaGrabacion.Clave();
    ASSERT_EQ(Cabecera("FC", factura, "NetoGravado"), TipoImporte::FromTexto("39330"));
    const char* columnas[] = {"IMPORTE", "ImporteIVA", "ImporteIVA2", "NetoGravado"};
    std::map<std::string, TipoImporte> acreditado;
    for (size_t n = 0; n < c.notas.size(); ++n) {
      SCOPED_TRACE("nota " + std::to_string(n + 1));
      operador.Limpia();
      const std::string nota = Nota("C0001", factura, c.notas[n]);
      ASSERT_FALSE(nota.empty()) << Describe();
      for (const char* col : columnas) acreditado[col] += Cabecera("NC", nota, col);
      if (c.notas[n].front() == "3*1001" && n + 1 < c.notas.size()) {
        EXPECT_EQ(Cabecera("NC", nota, "NetoGravado"), TipoImporte::FromTexto("5899,50"));
        EXPECT_EQ(Cabecera("NC", nota, "ImporteIVA"), TipoImporte::FromTexto("1238,90"));
      }
    }
    for (const char* col : columnas)
      EXPECT_EQ(acreditado[col], Cabecera("FC", factura, col)) << col;
  }
}

// An article sold on two lines at two prices (1001 at 2.504,70, and again at
// 10 % off, 2.254,23, an invoice A of C0001) is credited at the invoice's
// lines in their order, less what earlier notes took: two units scanned one
// by one, or as "2*1001", give two note lines, one at each price (4.758,93,
// never 5.009,40 nor an average); after an earlier note that took one, the
// one left is the discounted one.
TEST_F(NotaDeFactura, UnArticuloEnDosLineasSeDevuelveACadaPrecio) {
  const struct {
    const char* nombre;
    bool notaAnterior;
    std::vector<std::string> nota;
    const char* descuentos;  // of the note's lines of 1001, in order
    int lineas;
    const char* total;
  } casos[] = {
      {"de a uno", false, {"1001", "1001"}, "0|10", 2, "4758,93"},
      {"los dos juntos", false, {"2*1001"}, "0|10", 2, "4758,93"},
      {"tras otra nota", true, {"1001"}, "10", 1, "2254,23"},
  };
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string factura = FacturaConNotaAnterior("00019998", "00019997", ++n, c.notaAnterior);
    operador.Limpia();
    // The invoice was stored without its payment: the note settles it first.
    operador.Responde(msg::OK, "se aplica primero a ella");
    const std::string nota = Nota("C0001", factura, c.nota);
    ASSERT_FALSE(nota.empty()) << Describe();
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    const std::string de =
        " FROM V_MV_CPTEINSUMOS WHERE TC = 'NC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(nota) +
        " AND TRIM(IdArticulo) = '1001'";
    EXPECT_EQ(Valor("SELECT GROUP_CONCAT(d, '|') FROM (SELECT CAST(PorcDto AS INTEGER) AS d" + de +
                    " ORDER BY ID)")
                  .ComoTexto(),
              c.descuentos);
    EXPECT_EQ(Cuenta("SELECT COUNT(*)" + de), static_cast<int64_t>(c.lineas));
    EXPECT_DOUBLE_EQ(Numero("SELECT SUM(ABS(Cantidad))" + de), double(c.lineas));
    EXPECT_EQ(Cabecera("NC", nota, "IMPORTE"), TipoImporte::FromTexto(c.total));
  }
}

// An article with internal taxes (A1003, 150 of tax) is credited at what the
// invoice charged for it: the net without the tax, its VAT on the net alone
// and the tax once, apart, whether the list's price holds the tax (2.420 in
// all) or not (2.570); the note is stored (its entry balances) on letters A
// and B, and a whole note equals the invoice.
TEST_F(NotaDeFactura, ElImpuestoInternoSeDevuelveUnaVez) {
  const struct {
    const char* nombre;
    const char* cuenta;
    std::vector<std::string> nota;
    bool entera;
  } casos[] = {
      {"B en parte", "", {"A1003"}, false},
      {"B entera", "", {"A1003", "1001"}, true},
      {"A en parte", "C0001", {"A1003"}, false},
      {"A entera", "C0001", {"1001", "A1003"}, true},
  };
  for (const char* enLista : {"0", "150"}) {
    Ejecutar(std::string("UPDATE VT_MA_PRECIOS_ARTICULOS SET Impuestos = ") + enLista +
             " WHERE TRIM(IDARTICULO) = 'A1003'");
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(c.nombre) + ", impuesto en la lista " + enLista);
      const std::string factura = Factura(c.cuenta, {"A1003", "1001"}, "");
      ASSERT_FALSE(factura.empty());
      const TipoImporte cobrado =
          Valor(
              "SELECT ROUND(TotalFinal, 2) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND "
              "IDCOMPROBANTE = " +
              DB_Dll::SQLValue(factura) + " AND TRIM(IdArticulo) = 'A1003'")
              .ComoImporte();
      EXPECT_EQ(cobrado, TipoImporte::FromTexto(*enLista == '0' ? "2570" : "2420"));
      operador.Limpia();
      const std::string nota = Nota(c.cuenta, factura, c.nota);
      ASSERT_FALSE(nota.empty()) << Describe();
      if (c.entera) {
        for (const char* col : {"IMPORTE", "ImporteIVA", "NetoGravado", "importeImpuestosInternos"})
          EXPECT_EQ(Cabecera("NC", nota, col), Cabecera("FC", factura, col)) << col;
      } else {
        EXPECT_EQ(Cabecera("NC", nota, "IMPORTE"), cobrado);
        EXPECT_EQ(Cabecera("NC", nota, "importeImpuestosInternos"), TipoImporte::FromTexto("150"));
      }
      const std::string asiento =
          " FROM MV_ASIENTOS WHERE TC = 'NC' AND SUCURSAL || NUMERO || LETRA = " +
          DB_Dll::SQLValue(nota);
      EXPECT_NEAR(
          Numero("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END)" +
                 asiento),
          0, 0.005);
    }
  }
}

// An article's rate or exemption changed in the master after the invoice
// does not change what the note credits: each line keeps the invoice line's
// rate and exemption, at the entry and when the note is checked again to be
// saved, so a whole note equals the invoice and its VAT.
TEST_F(NotaDeFactura, LaTasaYLaExencionDeLaFacturaSeMantienen) {
  const struct {
    const char* nombre;
    const char* cambio;  // the master's change after the invoice
  } casos[] = {
      {"otra tasa", "UPDATE V_MA_ARTICULOS SET TasaIVA = 10.5 WHERE TRIM(IDARTICULO) = '1001'"},
      {"ahora exento", "UPDATE V_MA_ARTICULOS SET Exento = 1 WHERE TRIM(IDARTICULO) = '1002'"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    for (const char* cuenta : {"", "C0001"}) {
      SCOPED_TRACE(cuenta);
      Ejecutar(
          "UPDATE V_MA_ARTICULOS SET TasaIVA = 21, Exento = 0 WHERE TRIM(IDARTICULO) IN "
          "('1001', '1002')");
      const std::string factura = Factura(cuenta, {"1001", "1002"}, "");
      ASSERT_FALSE(factura.empty());
      Ejecutar(c.cambio);
      operador.Limpia();
      const std::string nota = Nota(cuenta, factura, {"1001", "1002"});
      ASSERT_FALSE(nota.empty()) << Describe();
      for (const char* col : {"IMPORTE", "ImporteIVA", "ImporteIVA2", "NetoGravado"})
        EXPECT_EQ(Cabecera("NC", nota, col), Cabecera("FC", factura, col)) << col;
    }
  }
}

// The card instalment surcharge an invoice charged (an invoice A of C0001:
// 1001 at 2.504,70 and 1002 at 5.674,90, and 817,96 of surcharge) is given
// back in proportion to the goods a note returns: all of it by a whole
// note, 250,47 by a note of the 1001, and what is left of it (567,49) by
// the note that returns the last goods after that one.
TEST_F(NotaDeFactura, ElRecargoDeTarjetaSeDevuelveEnProporcion) {
  const struct {
    const char* nombre;
    bool notaAnterior;  // an earlier note returned the 1001 and 250,47
    std::vector<std::string> nota;
    const char* recargo;
    const char* mercaderia;
  } casos[] = {
      {"entera", false, {"1001", "1002"}, "817,96", "8179,60"},
      {"en parte", false, {"1001"}, "250,47", "2504,70"},
      {"la ultima", true, {"1002"}, "567,49", "5674,90"},
  };
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    char clave[16];
    std::snprintf(clave, sizeof clave, "00019996%04dA", ++n);
    const std::string factura = clave;
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, IMPORTE, "
        "ANULADA) VALUES ('FC', " +
        DB_Dll::SQLValue(factura) + ", 0, 'C0001', 'CLIENTE', 8997.56, 0)");
    const struct {
      const char* articulo;
      double importe, sinIva;
    } lineas[] = {{"1001", 2504.70, 2070}, {"1002", 5674.90, 4690}};
    for (const auto& l : lineas)
      Ejecutar(
          "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, "
          "Descripcion, IdUnidad, Cantidad, PorcDto, Importe, Importe_S_IVA, TotalFinal, Exento, "
          "AlicIVA) VALUES ('FC', " +
          DB_Dll::SQLValue(factura) + ", 0, " + DB_Dll::SQLValue(std::string(l.articulo)) +
          ", 'ARTICULO', 'UN', 1, 0, " + std::to_string(l.importe) + ", " +
          std::to_string(l.sinIva) + ", " + std::to_string(l.importe) + ", '0', 21)");
    const auto recargo = [&](const std::string& tc, const std::string& k, const char* importe,
                             const char* sinIva) {
      Ejecutar(
          "INSERT INTO V_MV_CPTE_OBSERV (TC, IdComprobante, IdComplemento, Tipo_Obs, Observacion, "
          "Importe, Importe_S_IVA) VALUES (" +
          DB_Dll::SQLValue(tc) + ", " + DB_Dll::SQLValue(k) + ", 0, 'OC', 'Recargo', " + importe +
          ", " + sinIva + ")");
    };
    recargo("FC", factura, "817.96", "676");
    if (c.notaAnterior) {
      const std::string anterior = "00019995" + factura.substr(8, 4) + "A";
      Ejecutar(
          "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IMPORTE, ANULADA, "
          "TCORIGEN, COMPROBANTEORIGEN) VALUES ('NC', " +
          DB_Dll::SQLValue(anterior) + ", 0, 'C0001', -2755.17, 0, 'FC', " +
          DB_Dll::SQLValue(factura) + ")");
      Ejecutar(
          "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Cantidad, "
          "PorcDto, Importe, Importe_S_IVA, TotalFinal, Exento, AlicIVA) VALUES ('NC', " +
          DB_Dll::SQLValue(anterior) + ", 0, '1001', 1, 0, 2504.70, 2070, 2504.70, '0', 21)");
      recargo("NC", anterior, "250.47", "207");
    }
    operador.Limpia();
    // The invoice was stored without its payment: the note settles it first.
    operador.Responde(msg::OK, "se aplica primero a ella");
    const std::string nota = Nota("C0001", factura, c.nota);
    ASSERT_FALSE(nota.empty()) << Describe();
    const TipoImporte devuelto =
        Valor(
            "SELECT ABS(SUM(Importe)) FROM V_MV_CPTE_OBSERV WHERE TC = 'NC' AND TIPO_OBS = 'OC' "
            "AND IDCOMPROBANTE = " +
            DB_Dll::SQLValue(nota))
            .ComoImporte();
    EXPECT_EQ(devuelto, TipoImporte::FromTexto(c.recargo));
    EXPECT_NEAR(
        Cabecera("NC", nota, "IMPORTE").ToDouble(),
        (TipoImporte::FromTexto(c.mercaderia) + TipoImporte::FromTexto(c.recargo)).ToDouble(),
        0.015);
  }
}

// A scale label by amount (the ham, article 10001, 500,00: 0,036 kg at
// 13.888,8889 the kg) scanned on a note that names its invoice gives back the
// weight the invoice sold, at the invoice line's price: the note credits the
// label's amount (never one kilogram refused as more than was sold), the same
// label again is refused as more than the invoice sold, and a note of the
// rest closes the invoice; on letters A and B.
TEST_F(NotaDeFactura, LaEtiquetaPorImporteDevuelveSuPesoAlPrecioDeLaFactura) {
  const std::string etiqueta = "2010001500001";  // 500,00 of article 10001
  Ejecutar("DELETE FROM VT_MA_PRECIOS_ARTICULOS WHERE TRIM(IDARTICULO) = '10001'");
  Ejecutar(
      "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO, PRECIO1, "
      "PRECIO2, PRECIO3, idMoneda, Exento, Impuestos, coniva) SELECT '   1', 'V', IDARTICULO, "
      "COSTO, 14048.10, 14048.10, 14048.10, '1', 0, 0, 1 FROM V_MA_ARTICULOS WHERE "
      "TRIM(IDARTICULO) = '10001'");
  Ajuste("TIPOEAN", "0CCCCCTTTTT");
  for (const char* cuenta : {"", "C0001"}) {
    SCOPED_TRACE(*cuenta ? "A" : "B");
    const std::string factura = Factura(cuenta, {etiqueta, "1001"}, "");
    ASSERT_FALSE(factura.empty());
    const auto linea = [&](const std::string& tc, const std::string& clave, const char* col) {
      return Numero("SELECT ABS(" + std::string(col) + ") FROM V_MV_CPTEINSUMOS WHERE TC = " +
                    DB_Dll::SQLValue(tc) + " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave) +
                    " AND TRIM(IdArticulo) = '10001'");
    };
    ASSERT_DOUBLE_EQ(linea("FC", factura, "Cantidad"), 0.036);
    const double stock = Numero(
        "SELECT COALESCE(SUM(Cantidad), 0) FROM V_MV_CPTEINSUMOS WHERE TRIM(IdArticulo) = "
        "'10001' AND TC = 'NC'");
    operador.Limpia();
    const std::string nota = Nota(cuenta, factura, {etiqueta});
    ASSERT_FALSE(nota.empty()) << Describe();
    EXPECT_DOUBLE_EQ(linea("NC", nota, "Cantidad"), 0.036);
    EXPECT_DOUBLE_EQ(linea("NC", nota, "Importe"), linea("FC", factura, "Importe"));
    EXPECT_EQ(Cabecera("NC", nota, "IMPORTE"), TipoImporte::FromTexto("500"));
    EXPECT_NEAR(Numero("SELECT COALESCE(SUM(Cantidad), 0) FROM V_MV_CPTEINSUMOS WHERE "
                       "TRIM(IdArticulo) = '10001' AND TC = 'NC'") -
                    stock,
                0.036, 1e-9)
        << "the weight given back";
    {
      // The same label again: the invoice's weight is all given back.
      FrmMvTrakos f;
      ASSERT_TRUE(AbreNota(f, cuenta));
      f.Campo("AP_SUCURSAL").SetText(factura.substr(0, 4));
      f.Campo("AP_NUMERO").SetText(factura.substr(4, 8));
      f.Campo("AP_LETRA").SetText(factura.substr(12, 1));
      operador.Limpia();
      operador.Responde(msg::OK, "devuelve más de lo vendido del Artículo 10001");
      Escanea(f, {etiqueta});
      EXPECT_TRUE(operador.SinPendientes()) << Describe();
      Grilla& g = f.Grid("MSFlexGrid2");
      for (int i = 1; i < g.Rows(); ++i)
        EXPECT_TRUE(g.TextMatrix(i, A::IdArticulo).find_first_not_of(" ") == std::string::npos)
            << "a line was left";
    }
    operador.Limpia();
    const std::string resto = Nota(cuenta, factura, {"1001"});
    ASSERT_FALSE(resto.empty()) << Describe();
    EXPECT_EQ(Cabecera("NC", nota, "IMPORTE") + Cabecera("NC", resto, "IMPORTE"),
              Cabecera("FC", factura, "IMPORTE"));
  }
}

// Stored vouchers written as rows, for the notes' tests that need figures a
// shop cannot type (an earlier note that rounded a cent the other way).
// A credit note naming its invoice, turned into another type before it is
// saved (the menu's ticket key Ctrl+A, or an entry of the type list): the
// invoice stays named only by a type that can carry it. A ticket, a ticket
// invoice or an invoice names no invoice, and the operator is told it was
// taken off; a debit note keeps the invoice it corrects. On each road the
// note names its invoice by.
TEST_F(NotaDeFactura, AlCambiarDeTipoSoloQuedaElAplicadoQueElTipoLleva) {
  ImpresoraSimulada();
  const std::string factura = FacturaConNotaAnterior("00010000", "", 1, false);
  const struct {
    const char* nombre;
    const char* codigo;  // the list's entry; nullptr: Ctrl+A
    const char* tipo;    // the stored type it gives
    bool quedaAplicado;
  } casos[] = {
      // The ticket to a customer of the account's condition is a ticket invoice.
      {"Ctrl+A", nullptr, "TKFC", false},
      {"Ticket Factura", "TKFC", "TKFC", false},
      {"Factura", "FC", "FC", false},
      {"Nota de Debito", "ND", "ND", true},
  };
  const std::string dicho = "El comprobante FC " + factura.substr(0, 4) + "-" +
                            factura.substr(4, 8) + " " + factura.substr(12, 1) +
                            " no puede quedar asociado a ";
  for (const auto& c : casos) {
    for (const Camino cc : {Camino::Tecleada, Camino::F3}) {
      SCOPED_TRACE(std::string(c.nombre) + (cc == Camino::F3 ? ", F3" : ", typed"));
      camino = cc;
      operador.Limpia();
      operador.FallaSiInesperado(false);
      FrmMvTrakos f;
      ConectaControladorFiscal(f.Servicios);
      ASSERT_TRUE(AbreNota(f, "C0001"));
      ASSERT_TRUE(f.UsaImpresorFiscal);
      NombraFactura(f, factura);
      Escanea(f, {"1001"});
      if (c.codigo) {
        ASSERT_TRUE(EligeTipo(f, c.codigo));
      } else {
        f.PulsaTecla('A', tecla::CtrlMask);
      }
      ASSERT_EQ(f.FNTC(), c.tipo);
      const std::string aplicado =
          f.Campo("AP_SUCURSAL").Text() + f.Campo("AP_NUMERO").Text() + f.Campo("AP_LETRA").Text();
      if (c.quedaAplicado) {
        EXPECT_EQ(aplicado, factura);
        EXPECT_EQ(Describe().find("no puede quedar asociado"), std::string::npos) << Describe();
      } else {
        EXPECT_EQ(aplicado, "");
        EXPECT_EQ(f.Ctrl("lblTC").Caption(), "...");
        EXPECT_NE(Describe().find(dicho), std::string::npos) << Describe();
      }
      operador.FallaSiInesperado(true);
    }
  }
}

// The ticket invoice made of such a note's lines is stored applied to
// nothing: a sale does not lower the invoice's balance.
TEST_F(NotaDeFactura, ElTicketFacturaHechoDeUnaNotaNoSeAplicaALaFactura) {
  ImpresoraSimulada();
  const std::string factura = FacturaConNotaAnterior("00010000", "", 2, false);
  camino = Camino::F3;
  FrmMvTrakos f;
  ConectaControladorFiscal(f.Servicios);
  ASSERT_TRUE(AbreNota(f, "C0001"));
  NombraFactura(f, factura);
  Escanea(f, {"1001"});
  operador.FallaSiInesperado(false);
  ASSERT_TRUE(EligeTipo(f, "TKFC"));
  f.PEnControladorFiscal = true;
  f.AlValidarComprobante = [] { return true; };
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(f.UltimaGrabacion.TC, "TKFC");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_APLICACION WHERE SUCURSAL_ORIGEN || NUMERO_ORIGEN || "
                   "LETRA_ORIGEN = " +
                   DB_Dll::SQLValue(factura)),
            0);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TKFC' AND "
                   "TRIM(IFNULL(COMPROBANTEORIGEN, '')) = " +
                   DB_Dll::SQLValue(factura)),
            0);
}

class NotaDeFacturaGuardada : public NotaDeFactura {
 protected:
  struct LineaGuardada {
    const char* articulo;
    double cantidad, importe, sinIva, alicuota;
  };
  // A header of `tc` `clave` with the columns and values given (the key,
  // the account and the annulment added), and its article lines.
  void Guarda(const std::string& tc, const std::string& clave, const std::string& cuenta,
              const std::string& columnas, const std::string& valores,
              const std::vector<LineaGuardada>& lineas) {
    Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, ANULADA, " +
             columnas + ") VALUES (" + DB_Dll::SQLValue(tc) + ", " + DB_Dll::SQLValue(clave) +
             ", 0, " + DB_Dll::SQLValue(cuenta) + ", 'CLIENTE', 0, " + valores + ")");
    for (const LineaGuardada& l : lineas)
      Ejecutar(
          "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, "
          "Descripcion, IdUnidad, Cantidad, PorcDto, Importe, Importe_S_IVA, TotalFinal, Exento, "
          "AlicIVA) VALUES (" +
          DB_Dll::SQLValue(tc) + ", " + DB_Dll::SQLValue(clave) + ", 0, " +
          DB_Dll::SQLValue(std::string(l.articulo)) + ", 'ARTICULO', 'UN', " +
          std::to_string(l.cantidad) + ", 0, " + std::to_string(l.importe) + ", " +
          std::to_string(l.sinIva) + ", " + std::to_string(l.importe * l.cantidad) + ", '0', " +
          std::to_string(l.alicuota) + ")");
  }
  // The card instalment surcharge of a stored voucher.
  void Recargo(const std::string& tc, const std::string& clave, const char* importe,
               const char* sinIva) {
    Ejecutar(
        "INSERT INTO V_MV_CPTE_OBSERV (TC, IdComprobante, IdComplemento, Tipo_Obs, Observacion, "
        "Importe, Importe_S_IVA) VALUES (" +
        DB_Dll::SQLValue(tc) + ", " + DB_Dll::SQLValue(clave) + ", 0, 'OC', 'Recargo', " + importe +
        ", " + sinIva + ")");
  }
  // A stored voucher's VAT at `tasa` (whichever of its three rates it is).
  TipoImporte IvaA(const std::string& tc, const std::string& clave, double tasa) {
    const struct {
      const char *alicuota, *importe;
    } columnas[] = {
        {"AlicIva", "ImporteIVA"}, {"AlicIva2", "ImporteIVA2"}, {"AlicIva3", "IMPIVA3"}};
    TipoImporte r;
    for (const auto& c : columnas)
      if (std::fabs(Cabecera(tc, clave, c.alicuota).ToDouble() - tasa) < 0.001)
        r += Cabecera(tc, clave, c.importe);
    return r;
  }
};

// An invoice A of C0001 with 10 % off its totals paid by card in
// instalments (1001 and 1002: 6.760 net, 676 off, 7.361,64, and 736,16 of
// surcharge charged on that: 8.097,80). The surcharge was charged after the
// discount, so a note gives back its share whole, never with the discount
// taken off it again: a whole note is the invoice's total and VAT; a note of
// the 1001 its goods' share of the total with the surcharge (2.479,65, not
// 2.457,11); and the note of the 1002 after that one the rest, so the
// invoice closes to 0,00.
TEST_F(NotaDeFacturaGuardada, ElRecargoDeTarjetaNoSeDescuentaOtraVez) {
  const struct {
    const char* nombre;
    bool notaAnterior;  // an earlier note returned the 1001 (2.479,65)
    std::vector<std::string> nota;
    const char *total, *iva;
  } casos[] = {
      {"entera", false, {"1001", "1002"}, "8097,80", "1405,40"},
      {"en parte", false, {"1001"}, "2479,65", "430,35"},
      {"la ultima", true, {"1002"}, "5618,15", "975,05"},
  };
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    char clave[16];
    std::snprintf(clave, sizeof clave, "00019994%04dA", ++n);
    const std::string factura = clave;
    Guarda("FC", factura, "C0001",
           "IMPORTE, NetoGravado, ImporteIVA, AlicIva, PorcDescuento1, ImpDescuento1",
           "8097.80, 6692.40, 1405.40, 21, 10, 676",
           {{"1001", 1, 2504.70, 2070, 21}, {"1002", 1, 5674.90, 4690, 21}});
    Recargo("FC", factura, "736.16", "608.40");
    if (c.notaAnterior) {
      const std::string anterior = "00019993" + factura.substr(8, 4) + "A";
      Guarda("NC", anterior, "C0001",
             "IMPORTE, NetoGravado, ImporteIVA, AlicIva, PorcDescuento1, ImpDescuento1, "
             "TCORIGEN, COMPROBANTEORIGEN",
             "-2479.65, 2049.30, 430.35, 21, 10, 207, 'FC', " + DB_Dll::SQLValue(factura),
             {{"1001", 1, 2504.70, 2070, 21}});
      Recargo("NC", anterior, "225.42", "186.30");
    }
    operador.Limpia();
    // The invoice was stored without its payment: the note settles it first.
    operador.Responde(msg::OK, "se aplica primero a ella");
    const std::string nota = Nota("C0001", factura, c.nota);
    ASSERT_FALSE(nota.empty()) << Describe();
    EXPECT_EQ(Cabecera("NC", nota, "IMPORTE"), TipoImporte::FromTexto(c.total));
    EXPECT_EQ(IvaA("NC", nota, 21), TipoImporte::FromTexto(c.iva));
    EXPECT_EQ(Cabecera("NC", nota, "PorcDescuento1"), TipoImporte::FromTexto("10"));
  }
}

// An invoice B of C0015 with 10 % off its totals paid by card in
// instalments: 1001 (2.504,70) and two A1003 (2.570 each, 150 of them
// internal tax, which the discount leaves whole): 6.910,23 collected and
// 691,02 of surcharge charged on that. A note gives back the surcharge in
// proportion to what the invoice charged for its goods after the discount
// (2.254,23 of the 1001, 2.328,00 of an A1003), not to their prices before
// it, where the tax weighs more.
TEST_F(NotaDeFacturaGuardada, ElRecargoDeTarjetaSigueLoCobradoConImpuestoInterno) {
  const struct {
    const char* articulo;
    const char *recargo, *total;
  } casos[] = {
      {"1001", "225,42", "2479,65"},
      {"A1003", "232,80", "2560,80"},
  };
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.articulo);
    char clave[16];
    std::snprintf(clave, sizeof clave, "00019990%04dB", ++n);
    const std::string factura = clave;
    Guarda("FC", factura, "C0015",
           "IMPORTE, NetoGravado, ImporteIVA, AlicIva, importeImpuestosInternos, "
           "PorcDescuento1, ImpDescuento1",
           "7601.25, 6034.09, 1267.16, 21, 300, 10, 607",
           {{"1001", 1, 2504.70, 2070, 21}, {"A1003", 2, 2420, 2000, 21}});
    Ejecutar(
        "UPDATE V_MV_CPTEINSUMOS SET Importe = 2570, Impuestos = 150, TotalFinal = 5140 WHERE "
        "TC = 'FC' AND IDCOMPROBANTE = " +
        DB_Dll::SQLValue(factura) + " AND TRIM(IdArticulo) = 'A1003'");
    Recargo("FC", factura, "691.02", "571.0909");
    operador.Limpia();
    operador.Responde(msg::OK, "se aplica primero a ella");
    const std::string nota = Nota("C0015", factura, {c.articulo});
    ASSERT_FALSE(nota.empty()) << Describe();
    EXPECT_EQ(Valor("SELECT ABS(SUM(Importe)) FROM V_MV_CPTE_OBSERV WHERE TC = 'NC' AND "
                    "TIPO_OBS = 'OC' AND IDCOMPROBANTE = " +
                    DB_Dll::SQLValue(nota))
                  .ComoImporte(),
              TipoImporte::FromTexto(c.recargo));
    EXPECT_NEAR(Cabecera("NC", nota, "IMPORTE").ToDouble(),
                TipoImporte::FromTexto(c.total).ToDouble(), 0.015);
  }
}

// The note that returns an invoice's last goods credits what the earlier
// notes left of its total and of its VAT at each rate, also with a general
// discount, with two rates and on letter B, where an earlier note rounded
// its VAT a cent or two the other way: the notes together then credit the
// invoice's total and VAT per rate to the cent.
TEST_F(NotaDeFacturaGuardada, LaUltimaNotaTomaElRestoDeCadaTasa) {
  const struct {
    const char *nombre, *cuenta, *letra;
    std::vector<LineaGuardada> lineas;  // the invoice's
    const char* factura;                // its IMPORTE, NetoGravado, VAT, discount
    std::vector<LineaGuardada> devueltas;
    const char* anterior;  // the earlier note's figures, as the invoice's
    std::vector<std::string> nota;
  } casos[] = {
      {"A, dos tasas y descuento general",
       "C0001",
       "A",
       {{"1001", 2, 2504.70, 2070, 21}, {"A1002", 2, 1105, 1000, 10.5}},
       "6497.46, 5526, 782.46, 21, 189.00, 10.5, 10, 614",
       {{"1001", 1, 2504.70, 2070, 21}, {"A1002", 1, 1105, 1000, 10.5}},
       "-3248.73, 2763, 391.24, 21, 94.49, 10.5, 10, 307",
       {"1001", "A1002"}},
      {"B, descuento general",
       "C0015",
       "B",
       {{"1001", 2, 2504.70, 2070, 21}},
       "4758.93, 3933, 825.93, 21, 0, 0, 5, 207",
       {{"1001", 1, 2504.70, 2070, 21}},
       "-2379.48, 1966.50, 412.98, 21, 0, 0, 5, 103.50",
       {"1001"}},
  };
  const std::string columnas =
      "IMPORTE, NetoGravado, ImporteIVA, AlicIva, ImporteIVA2, AlicIva2, PorcDescuento1, "
      "ImpDescuento1";
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    char clave[16];
    std::snprintf(clave, sizeof clave, "00019992%04d%s", ++n, c.letra);
    const std::string factura = clave;
    Guarda("FC", factura, c.cuenta, columnas, c.factura, c.lineas);
    const std::string anterior = "00019991" + factura.substr(8, 5);
    Guarda("NC", anterior, c.cuenta, columnas + ", TCORIGEN, COMPROBANTEORIGEN",
           std::string(c.anterior) + ", 'FC', " + DB_Dll::SQLValue(factura), c.devueltas);
    operador.Limpia();
    operador.Responde(msg::OK, "se aplica primero a ella");
    const std::string nota = Nota(c.cuenta, factura, c.nota);
    ASSERT_FALSE(nota.empty()) << Describe();
    EXPECT_EQ(Cabecera("NC", nota, "IMPORTE") + Cabecera("NC", anterior, "IMPORTE"),
              Cabecera("FC", factura, "IMPORTE"));
    for (double tasa : {21.0, 10.5})
      EXPECT_EQ(IvaA("NC", nota, tasa) + IvaA("NC", anterior, tasa), IvaA("FC", factura, tasa))
          << "VAT at " << tasa;
  }
}

}  // namespace
}  // namespace prueba

namespace prueba {
namespace {

// A dollar invoice on account to a registered customer, printed on the
// fiscal printer, and a dollar credit note naming it: the printer charges
// the stored dollars at the voucher's rate (1.075,50 on 14/12/2026), which
// is what the customer's ledger row holds; nothing is cancelled, annulled
// or adjusted, and each voucher keeps its dollars.
class EnDolaresImpreso : public GrabarVenta {
 protected:
  void SetUp() override {
    GrabarVenta::SetUp();
    Ajuste("UsaMultilesMonedas", "SI");
    Ajuste("MonedaTrakos", "1");
    gUsaMultiplesMonedas = true;
  }
  void TearDown() override {
    gUsaMultiplesMonedas = false;
    GrabarVenta::TearDown();
  }
  // A voucher of type `tc` (naming `factura` when not empty) to C0001 on
  // account, in dollars, of one yerba, stored on the fiscal printer.
  void Graba(FrmMvTrakos& f, const std::string& tc, const std::string& factura) {
    // The sale condition list, when it shows: on account.
    host.AlMostrarModal("Lib_FrmCons3", [](Formulario& p) {
      auto& lista = static_cast<Lib_FrmCons3&>(p);
      lista.Lista().Selecciona(2);
      lista.Acepta();
    });
    f.Show(false);
    ASSERT_TRUE(EligeTipo(f, tc));
    f.Campo("CUENTA").SetText("C0001");
    f.CampoValida(f.Campo("CUENTA"));
    f.Campo("Fecha").SetText("14/12/2026");
    f.Campo("IdMotivoVta").SetText("1");
    f.Campo("IDCOND_CPRA_VTA").SetText("2");
    f.CampoValida(f.Campo("IDCOND_CPRA_VTA"));
    f.Ctrl("CmbMoneda").SetListIndex(1);
    if (!factura.empty()) {
      f.Campo("AP_SUCURSAL").SetText(factura.substr(0, 4));
      f.Campo("AP_NUMERO").SetText(factura.substr(4, 8));
      f.Campo("AP_LETRA").SetText(factura.substr(12, 1));
    }
    f.SetFocus(f.Ctrl("TxtAux1"));
    f.Ctrl("TxtAux1").SetText("");
    f.Escribe("1001");
    f.PulsaTecla(tecla::Enter);
    f.PEnControladorFiscal = true;
    f.AlValidarComprobante = [] { return true; };
    f.HooksGrabacion.ImprimeComprobante = [](const std::string&, const std::string&) {};
    AceptaTotales();
    operador.Responde(msg::OK, "Los Totales estan expresados en la moneda");
    f.Comando("GRABAR");
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    EXPECT_FALSE(f.UltimaGrabacion.HayError) << Describe();
  }
  // The stored voucher against what the printer closed it with.
  void Verifica(const FrmMvTrakos& f, const ImpresoraFiscalSimulada& fiscal) {
    const std::string tc = f.UltimaGrabacion.TC, clave = f.UltimaGrabacion.Clave();
    SCOPED_TRACE(tc + " " + clave);
    const std::string de = " FROM V_MV_CPTE WHERE TC = " + DB_Dll::SQLValue(tc) +
                           " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave);
    EXPECT_EQ(Valor("SELECT MONEDA" + de).ComoTexto(), "   2");
    EXPECT_DOUBLE_EQ(Numero("SELECT COTIZACION" + de), 1075.5);
    EXPECT_EQ(Numero("SELECT COALESCE(ANULADA, 0)" + de), 0);
    const TipoImporte dolares = Valor("SELECT IMPORTE" + de).ComoImporte();
    const TipoImporte total = dolares < TipoImporte() ? -dolares : dolares;
    EXPECT_EQ(total, TipoImporte::FromTexto("2,32")) << "1,92 plus VAT, kept in dollars";
    const TipoImporte pesos = (total * 1075.5).Redondea(2);
    ASSERT_FALSE(fiscal.Documentos().empty());
    const ImpresoraFiscalSimulada::Documento& d = fiscal.Documentos().back();
    std::string papel;
    for (const std::string& l : d.lineas) papel += l + "\n";
    EXPECT_FALSE(d.cancelado) << papel;
    EXPECT_TRUE(f.UltimaGrabacion.ClaveCobranza.empty()) << "on account: no receipt";
    // The letter A printer works the VAT on the pesos of the net it prints:
    // USD 1,92 + 0,40 booked as 2.064,96 + 430,20 can print at 21 % as
    // 2.062,12 + 433,05 at best, a cent from the books' total (no net at
    // 21 % gives 2.495,16); it is never the dollars as pesos, nor the
    // 2.498,60 of the net alone at the rate.
    EXPECT_EQ(pesos, TipoImporte::FromTexto("2495,16"));
    const TipoImporte diferencia = d.total - pesos;
    EXPECT_LE(diferencia < TipoImporte() ? -diferencia : diferencia, TipoImporte::FromTexto("0,01"))
        << papel;
    // The customer's row of the entry: the stored total at the rate.
    const bool nota = tc == "NC";
    EXPECT_EQ(Valor("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE TC = " + DB_Dll::SQLValue(tc) +
                    " AND SUCURSAL || NUMERO || LETRA = " + DB_Dll::SQLValue(clave) +
                    " AND CUENTA = 'C0001' AND \"DEBE-HABER\" = " +
                    DB_Dll::SQLValue(std::string(nota ? "H" : "D")))
                  .ComoImporte(),
              pesos);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE IdComprobante = " +
                     DB_Dll::SQLValue(clave) + " AND Tipo_accion = 'M'"),
              0)
        << "not adjusted";
  }
};

TEST_F(EnDolaresImpreso, LaFacturaYSuNotaSeImprimenEnPesosALaCotizacion) {
  std::shared_ptr<ImpresoraFiscalSimulada> fiscal = ImpresoraSimulada();
  FrmMvTrakos f;
  Graba(f, "FC", "");
  Verifica(f, *fiscal);
  const std::string factura = f.UltimaGrabacion.Clave();
  FrmMvTrakos nc;
  Graba(nc, "NC", factura);
  Verifica(nc, *fiscal);
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
}

// The same dollar invoice, credited on a terminal that keeps one currency
// (UsaMultilesMonedas off): the note cannot be made in dollars there, and
// stored in pesos it would credit USD 2,32 as 2,32 pesos. Naming the
// invoice in the "Aplicacion" boxes is refused naming its currency, and so
// is F2 with the boxes filled however; nothing is stored or printed and the
// invoice stays open by its whole USD 2,32.
TEST_F(EnDolaresImpreso, UnaTerminalDeUnaMonedaNoAcreditaUnaFacturaEnDolares) {
  std::shared_ptr<ImpresoraFiscalSimulada> fiscal = ImpresoraSimulada();
  FrmMvTrakos f;
  Graba(f, "FC", "");
  const std::string factura = f.UltimaGrabacion.Clave();
  ASSERT_EQ(factura.size(), 13u);
  Ajuste("UsaMultilesMonedas", "NO");
  gUsaMultiplesMonedas = false;
  const size_t impresos = fiscal->Documentos().size();
  const std::string notas = "SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'NC'";
  const long long antes = Cuenta(notas);
  const std::string rechazo = "está en Dólares y esta terminal trabaja en una sola moneda";

  FrmMvTrakos nc;
  nc.Show(false);
  ASSERT_TRUE(EligeTipo(nc, "NC"));
  nc.Campo("CUENTA").SetText("C0001");
  nc.CampoValida(nc.Campo("CUENTA"));
  nc.Campo("Fecha").SetText("14/12/2026");
  nc.Campo("IdMotivoVta").SetText("1");
  nc.SetFocus(nc.Ctrl("TxtAux1"));
  nc.Ctrl("TxtAux1").SetText("");
  nc.Escribe("1001");
  nc.PulsaTecla(tecla::Enter);
  // Typed and confirmed: refused when the key names the invoice.
  operador.Limpia();
  operador.FallaSiInesperado(false);
  for (const auto& [campo, valor] :
       {std::pair<const char*, std::string>{"AP_SUCURSAL", factura.substr(0, 4)},
        {"AP_NUMERO", factura.substr(4, 8)},
        {"AP_LETRA", factura.substr(12, 1)}}) {
    nc.Campo(campo).SetText(valor);
    nc.CampoValida(nc.Campo(campo));
  }
  EXPECT_NE(Describe().find(rechazo), std::string::npos) << Describe();
  EXPECT_NE(Describe().find("FC " + factura.substr(0, 4) + "-" + factura.substr(4, 8)),
            std::string::npos)
      << "the invoice named\n"
      << Describe();
  // Chosen in the voucher picker that F3 opens on the number box: the same.
  for (const char* campo : {"AP_SUCURSAL", "AP_NUMERO", "AP_LETRA"}) nc.Campo(campo).SetText("");
  operador.Limpia();
  nc.Servicios.ConsultaComprobante = [factura](const std::string&, const std::string&) {
    return EleccionComprobante{factura, "", ""};
  };
  nc.SetFocus(nc.Campo("AP_NUMERO"));
  nc.PulsaTecla(tecla::F3);
  EXPECT_EQ(
      nc.Campo("AP_SUCURSAL").Text() + nc.Campo("AP_NUMERO").Text() + nc.Campo("AP_LETRA").Text(),
      factura);
  EXPECT_NE(Describe().find(rechazo), std::string::npos) << "the picker\n" << Describe();
  // F2 with the boxes still naming it: refused before anything is stored.
  operador.Limpia();
  nc.PEnControladorFiscal = true;
  nc.AlValidarComprobante = [] { return true; };
  nc.HooksGrabacion.ImprimeComprobante = [](const std::string&, const std::string&) {};
  AceptaTotales();
  nc.Comando("GRABAR");
  EXPECT_FALSE(nc.UltimaGrabacion.Guardado);
  EXPECT_NE(Describe().find(rechazo), std::string::npos) << Describe();
  EXPECT_EQ(Cuenta(notas), antes);
  EXPECT_EQ(fiscal->Documentos().size(), impresos) << "nothing printed";
  EXPECT_NEAR(Numero("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'FC' AND "
                     "IDCOMPROBANTE_ORIGEN = " +
                     DB_Dll::SQLValue(factura)),
              2.32, 0.0001)
      << "the invoice still open by its dollars";
  const CifrasContables cifras = ChequeosContables(gDB().gCnn).Todos();
  EXPECT_EQ(cifras.Fallas(), 0) << cifras.Tabla();
}

// On a voucher in dollars the figures the article and the scale carry in
// pesos go into the line in dollars at the rate: the internal tax of the
// cola (150 pesos a unit) is USD 0,1395 at 1.075,50, never USD 150; a label
// of 500,00 pesos of ham is USD 0,4649 and weighs 0,036 kg, never 38,285 kg.
TEST_F(EnDolaresImpreso, ElImpuestoInternoYLaEtiquetaDeImporteVanEnDolares) {
  Ajuste("TIPOEAN", "0CCCCCTTTTT");
  Ejecutar(
      "DELETE FROM VT_MA_PRECIOS_ARTICULOS WHERE TRIM(IDARTICULO) IN ('10001', 'A1003') AND "
      "IDLISTA = '   1'");
  Ejecutar(
      "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO, PRECIO1, "
      "PRECIO2, PRECIO3, idMoneda, Exento, Impuestos, coniva) SELECT '   1', 'V', IDARTICULO, "
      "COSTO, 14048.10, 14048.10, 14048.10, '1', 0, 0, 1 FROM V_MA_ARTICULOS WHERE "
      "TRIM(IDARTICULO) = '10001'");
  Ejecutar(
      "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO, PRECIO1, "
      "PRECIO2, PRECIO3, idMoneda, Exento, Impuestos, coniva) SELECT '   1', 'V', IDARTICULO, "
      "COSTO, 2420, 2420, 2420, '1', 0, 150, 1 FROM V_MA_ARTICULOS WHERE TRIM(IDARTICULO) = "
      "'A1003'");
  Ejecutar("UPDATE V_MA_ARTICULOS SET IMPUESTOS = 150 WHERE TRIM(IDARTICULO) = 'A1003'");
  host.AlMostrarModal("Lib_FrmCons3", [](Formulario& p) {
    auto& lista = static_cast<Lib_FrmCons3&>(p);
    lista.Lista().Selecciona(2);
    lista.Acepta();
  });
  FrmMvTrakos f;
  f.Show(false);
  f.Campo("CUENTA").SetText("C0001");
  f.CampoValida(f.Campo("CUENTA"));
  f.Campo("Fecha").SetText("14/12/2026");
  f.Campo("IdMotivoVta").SetText("1");
  f.Ctrl("CmbMoneda").SetListIndex(1);
  for (const char* codigo : {"A1003", "010001500000"}) {
    f.SetFocus(f.Ctrl("TxtAux1"));
    f.Ctrl("TxtAux1").SetText("");
    f.Escribe(codigo);
    f.PulsaTecla(tecla::Enter);
  }
  Grilla& g = f.Grid("MSFlexGrid2");
  const auto numero = [&](int fila, int columna) {
    return TipoImporte::FromTexto(g.TextMatrix(fila, columna)).ToDouble();
  };
  ASSERT_EQ(g.TextMatrix(1, A::IdArticulo), CodigoGuardado("A1003")) << Describe();
  EXPECT_NEAR(numero(1, A::Impuestos), 0.1395, 1e-9) << "150 pesos at 1.075,50";
  ASSERT_EQ(g.TextMatrix(2, A::IdArticulo), CodigoGuardado("10001")) << Describe();
  EXPECT_NEAR(numero(2, A::Cantidad), 0.036, 1e-9) << "the label's weight";
}

}  // namespace
}  // namespace prueba
namespace prueba {
namespace {

// A quantity whose amounts the voucher cannot carry is refused on the line,
// said in words, and the line is given up: a line past twelve whole digits,
// or one that takes the voucher's total there with the lines before it (the
// totals screen takes no payment beyond that, so it would refuse the very
// total it proposes and nothing could be stored). What stays is a sale the
// totals screen takes whole: accepted as proposed, it is stored with the
// total the lines left, worked here from the demo's price (2.504,70).
TEST_F(GrabarVenta, UnaCantidadQueElComprobanteNoPuedeLlevarSeRechazaEnLaLinea) {
  struct Caso {
    const char* nombre;
    std::vector<std::string> textos;  // typed in the code box, one after the other
    const char* aviso;                // what the refusal of the last one says; nullptr: none
    int lineas;                       // the lines the sale keeps
    const char* total;                // the total stored
  };
  const std::string codigo = "7790001000064";
  const Caso casos[] = {
      {"UnaLineaDeMasDeDoceCifras", {"999999999*" + codigo}, "importe de la línea", 0, nullptr},
      {"TrasOtraLinea", {"2*" + codigo, "999999999*" + codigo}, "importe de la línea", 1, "5009,4"},
      {"LaSumaDeDosLineas",
       {"300000000*" + codigo, "200000000*" + codigo},
       "total del comprobante",
       1,
       "751410000000"},
      {"LaMayorLineaQueCabe", {"399000000*" + codigo}, nullptr, 1, "999375300000"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    operador.Limpia();
    FrmMvTrakos f;
    f.Show(false);
    Prepara(f);
    f.HooksGrabacion.ImprimeComprobante = [](const std::string&, const std::string&) {};
    for (size_t i = 0; i < c.textos.size(); ++i) {
      const bool ultimo = i + 1 == c.textos.size();
      if (ultimo && c.aviso) operador.Responde(msg::OK, c.aviso);
      f.SetFocus(f.Ctrl("TxtAux1"));
      f.Ctrl("TxtAux1").SetText("");
      f.Escribe(c.textos[i]);
      f.PulsaTecla(tecla::Enter);
    }
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    Grilla& g = f.Grid("MSFlexGrid2");
    int lineas = 0;
    for (int i = 1; i < g.Rows(); ++i)
      if (!g.TextMatrix(i, A::IdArticulo).empty()) ++lineas;
    EXPECT_EQ(lineas, c.lineas);
    if (c.lineas == 0) {
      operador.Responde(msg::Yes, "abandonar la carga");
      f.Comando("CANCELAR");
      continue;
    }
    bool propuesta = false;
    host.AlMostrarModal("FrmMvTrakosTotales", [&](Formulario& p) {
      auto& t = dynamic_cast<FrmMvTrakosTotales&>(p);
      propuesta = t.Ctrl("lblVuelto").Caption().rfind("Faltante: ", 0) == 0;
      t.PulsaAceptar();
    });
    f.Comando("GRABAR");
    EXPECT_TRUE(propuesta);
    EXPECT_TRUE(operador.Mostrados().empty() || c.aviso) << Describe();
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    EXPECT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE ID = (SELECT MAX(ID) FROM V_MV_CPTE)")
                  .ComoImporte(),
              TipoImporte::FromTexto(c.total));
  }
}

}  // namespace
}  // namespace prueba
