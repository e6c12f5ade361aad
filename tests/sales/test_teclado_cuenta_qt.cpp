// Sales to a customer's account typed on the sales screen shown by the Qt
// host (offscreen), with the keys an operator presses, on the demo database:
// the sale condition of an invoice chosen in the list "CONDICION DE VENTA"
// and typed in "Cond Venta", in either order, on "Factura" and on "Factura
// Contado"; and a credit note whose invoice is typed in its "Aplicacion"
// boxes. What was stored is read back: voucher, receipt, entry, application
// and what stays open of the invoice.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "fiscal/impresora_fiscal_simulada.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/cls_sistema.h"
#include "platform/qt/host_qt.h"
#include "sales/frmmvtrakos.h"
#include "sales/servicios_fiscales.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"
#include "tests/e2e/teclado_e2e.h"
#include "tests/sales/pantalla_ventas_qt.h"
#include "tests/support/espera_ventana.h"
#include "voucher/cls_totales.h"

namespace prueba {
namespace {

using namespace prueba::e2e;

class TecladoCuenta : public PantallaVentasQt {
 protected:
  void SetUp() override {
    PantallaVentasQt::SetUp();
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    // The counter sells to registered customers (the account box open).
    Ajuste("ModificaCuentaEnFacturador", "SI");
    // What the program's start-up sets after the sign-in.
    gFechaOperativa = Variant(ModGlobal::FechaHoraServidor().TextoFecha());
    operador.FallaSiInesperado(false);
  }
  void TearDown() override {
    gVentana = nullptr;
    clsTotales::FijaFabricaPantallaPorDefecto({});
    PantallaVentasQt::TearDown();
  }
  // The header box `campo` clicked, emptied and typed, left with Tab; the
  // keys go back to the code box.
  static void Teclea(FrmMvTrakos& f, VentanaFormulario* v, const char* campo,
                     const std::string& valor) {
    Control& caja = f.Campo(campo);
    f.SetFocus(caja);
    caja.SetText("");
    gVentana = v;
    Escribe(QString::fromStdString(valor));
    Pulsa(Qt::Key_Tab);
    f.SetFocus(f.Ctrl("TxtAux1"));
    gVentana = v;
  }
  // The customer's account typed and left with Tab; when the list "CONDICION
  // DE VENTA" shows, the row starting with `respuesta` is clicked and
  // accepted (nullptr: the voucher offers no list).
  static void Cliente(FrmMvTrakos& f, VentanaFormulario* v, const char* cuenta,
                      const char* respuesta) {
    std::unique_ptr<EsperaVentana> lista;
    if (respuesta)
      lista = std::make_unique<EsperaVentana>("Lib_FrmCons3", [respuesta](VentanaFormulario* l) {
        auto* tabla = l->findChild<QTableWidget*>("ListView1");
        QTableWidgetItem* fila = nullptr;
        for (int r = 0; tabla && r < tabla->rowCount() && !fila; ++r)
          for (int c = 0; c < tabla->columnCount() && !fila; ++c)
            if (tabla->item(r, c) && tabla->item(r, c)->text().startsWith(respuesta))
              fila = tabla->item(r, c);
        if (!fila) {
          ADD_FAILURE() << "the list offers no " << respuesta;
          CierraVentanas();
          return;
        }
        QTest::mouseClick(tabla->viewport(), Qt::LeftButton, {},
                          tabla->visualItemRect(fila).center());
        QApplication::processEvents();
        l->findChild<QPushButton*>("CmdAceptar")->click();
      });
    Teclea(f, v, "CUENTA", cuenta);
  }
  // The voucher type chosen: "Factura Contado" with Ctrl+F; "Factura",
  // which has no key, in the type list, its header then opened on the final
  // consumer as the screen opens it.
  static void Tipo(FrmMvTrakos& f, VentanaFormulario* v, const std::string& tipo) {
    gVentana = v;
    if (tipo == "FC-C") {
      Pulsa(Qt::Key_F, Qt::ControlModifier);
    } else {
      ASSERT_TRUE(EligeTipo(f, tipo));
      f.Campo("CUENTA").SetText("C0000");
      f.CampoValida(f.Campo("CUENTA"));
      f.SetFocus(f.Ctrl("TxtAux1"));
    }
    gVentana = v;
    ASSERT_EQ(f.CodigoPantalla(), tipo);
  }
  // F2, and on the totals screen: a cash sale Enter, Enter (the exact total
  // in cash), then F2; a sale on account F2 alone.
  static void Graba(VentanaFormulario* v, bool contado) {
    e2e::Graba(v, [contado](VentanaFormulario*) {
      if (contado) {
        Enter();
        Enter();
      }
      Pulsa(Qt::Key_F2);
    });
    gVentana = v;
  }
  double Numero(const std::string& sql) { return Valor(sql).ComoDoble(); }
  static std::string Q(const std::string& t) { return DB_Dll::SQLValue(t); }
  // What stays open of a voucher, as the receipt's "Saldo" reads it.
  double Saldo(const std::string& tc, const std::string& clave) {
    return Numero("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TRIM(TCO_ORIGEN) = " + Q(tc) +
                  " AND IDCOMPROBANTE_ORIGEN = " + Q(clave));
  }
  // The entry of a voucher: its rows' debit less credit, and its customer row.
  double Descuadre(const std::string& tc, const std::string& clave) {
    return Numero(
        "SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END) FROM "
        "MV_ASIENTOS WHERE TRIM(TC) = " +
        Q(tc) + " AND SUCURSAL || NUMERO || LETRA = " + Q(clave));
  }
  double FilaCliente(const std::string& tc, const std::string& clave, const char* cuenta) {
    return Numero("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE TRIM(TC) = " + Q(tc) +
                  " AND SUCURSAL || NUMERO || LETRA = " + Q(clave) + " AND CUENTA = " + Q(cuenta));
  }
  std::string Describe() const {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }
};

// "Factura" or "Factura Contado" (Ctrl+F) for KIOSCO EL PROGRESO, its sale
// condition answered in the list and typed in the box in either order: the
// last one chosen decides. A condition with days makes a sale on account
// with its due date and no receipt; one without days a cash sale with its
// receipt.
TEST_F(TecladoCuenta, LaUltimaCondicionElegidaDecideEnFacturaYFacturaContado) {
  struct Caso {
    const char* tipo;       // the type chosen: "FC" in the list, "FC-C" with Ctrl+F
    bool listaPrimero;      // the list answered before the condition is typed
    const char* respuesta;  // the list's row
    const char* tecleada;   // the condition typed in "Cond Venta"
    bool contado;           // stored as a cash sale
  };
  const char* contado = "C O N T A D O";
  const char* corriente = "C U E N T A";
  const Caso casos[] = {
      {"FC", true, contado, "2", false},   {"FC", true, corriente, "1", true},
      {"FC", false, contado, "2", true},   {"FC", false, corriente, "1", false},
      {"FC-C", true, contado, "2", false}, {"FC-C", true, corriente, "1", true},
      {"FC-C", false, contado, "2", true}, {"FC-C", false, corriente, "1", false},
  };
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = Muestra(qt, f);
  ASSERT_NE(v, nullptr);
  gVentana = v;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + (c.listaPrimero ? " lista y luego " : " tecleada ") +
                 c.tecleada + (c.listaPrimero ? "" : " y luego lista ") +
                 (c.listaPrimero ? "" : c.respuesta));
    Tipo(f, v, c.tipo);
    if (c.listaPrimero) {
      Cliente(f, v, "C0001", c.respuesta);
      Teclea(f, v, "IDCOND_CPRA_VTA", c.tecleada);
    } else {
      Teclea(f, v, "IDCOND_CPRA_VTA", c.tecleada);
      Cliente(f, v, "C0001", c.respuesta);
    }
    ASSERT_EQ(f.Campo("Nombre").Text(), "KIOSCO EL PROGRESO");
    Escanea({"1052"});
    Graba(v, c.contado);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    const std::string k = f.UltimaGrabacion.Clave();
    const std::string de = " FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + Q(k);
    const double total = Numero("SELECT IMPORTE" + de);
    EXPECT_NEAR(total, 740.35, 0.005) << "1052 at 670,00 and 10,5 %";
    const double dias = Numero("SELECT julianday(FechaEstFin) - julianday(FECHA)" + de);
    EXPECT_EQ(Recorta(Valor("SELECT IDCOND_CPRA_VTA" + de).ComoTexto()), c.contado ? "1" : "2");
    EXPECT_NEAR(dias, c.contado ? 0 : 30, 0.001) << "the due date";
    EXPECT_NEAR(Descuadre("FC", k), 0, 0.005);
    EXPECT_NEAR(FilaCliente("FC", k, "C0001"), total, 0.005) << "the customer is debited";
    if (c.contado) {
      // The receipt collects the whole invoice and leaves nothing open.
      ASSERT_FALSE(f.UltimaGrabacion.ClaveCobranza.empty());
      const std::string r = f.UltimaGrabacion.ClaveCobranza;
      const std::string tr = f.UltimaGrabacion.TipoCobranza;
      EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = " + Q(tr) +
                         " AND IDCOMPROBANTE = " + Q(r)),
                  total, 0.005);
      EXPECT_NEAR(Numero("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TRIM(TC) = " + Q(tr) +
                         " AND IDCOMPROBANTE = " + Q(r) +
                         " AND TRIM(TCO_ORIGEN) = 'FC' AND IDCOMPROBANTE_ORIGEN = " + Q(k)),
                  total, 0.005);
      EXPECT_NEAR(Descuadre(tr, r), 0, 0.005);
      EXPECT_NEAR(FilaCliente(tr, r, "C0001"), total, 0.005) << "the customer is credited";
      EXPECT_NEAR(Saldo("FC", k), 0, 0.005);
    } else {
      EXPECT_TRUE(f.UltimaGrabacion.ClaveCobranza.empty()) << "no receipt for a sale on account";
      EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_APLICACION WHERE TRIM(TCO_ORIGEN) = 'FC' AND "
                      "IDCOMPROBANTE_ORIGEN = " +
                      Q(k))
                    .ComoEntero(),
                0);
      EXPECT_NEAR(Saldo("FC", k), total, 0.005) << "open whole on the customer's account";
    }
  }
}

// The list "CONDICION DE VENTA" answered with keys alone, the cursor in its
// search box: the first Down takes the cursor to the list, the second moves
// the highlight from "CONTADO" to "CUENTA CORRIENTE", and Enter takes it: a
// sale on the customer's account.
TEST_F(TecladoCuenta, AbajoAbajoEnterEnLaListaEligeCuentaCorriente) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = Muestra(qt, f);
  ASSERT_NE(v, nullptr);
  gVentana = v;
  Tipo(f, v, "FC-C");
  std::string enfocadoTrasAbajo, resaltada;
  {
    EsperaVentana lista("Lib_FrmCons3", [&](VentanaFormulario* l) {
      gVentana = l;
      Pulsa(Qt::Key_Down);
      if (l->Modelo() && l->Modelo()->ActiveControl())
        enfocadoTrasAbajo = l->Modelo()->ActiveControl()->Name();
      Pulsa(Qt::Key_Down);
      if (auto* tabla = l->findChild<QTableWidget*>("ListView1"))
        if (tabla->currentItem()) resaltada = tabla->currentItem()->text().toStdString();
      Enter();
    });
    Teclea(f, v, "CUENTA", "C0001");
    EXPECT_TRUE(lista.Hecha()) << "the list did not show";
  }
  gVentana = v;
  EXPECT_EQ(enfocadoTrasAbajo, "ListView1");
  EXPECT_NE(resaltada.find("C U E N T A"), std::string::npos) << resaltada;
  ASSERT_EQ(f.Campo("Nombre").Text(), "KIOSCO EL PROGRESO");
  EXPECT_EQ(Recorta(f.Campo("IDCOND_CPRA_VTA").Text()), "2");
  Escanea({"1052"});
  Graba(v, false);
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_TRUE(f.UltimaGrabacion.ClaveCobranza.empty()) << "no receipt for a sale on account";
  EXPECT_EQ(Recorta(Valor("SELECT IDCOND_CPRA_VTA FROM V_MV_CPTE WHERE TC = 'FC' AND "
                          "IDCOMPROBANTE = " +
                          Q(f.UltimaGrabacion.Clave()))
                        .ComoTexto()),
            "2");
}

// An invoice M typed as the manual says: the letter typed over the one the
// VAT conditions gave, the number typed, and a click on the code box; the
// letter box still shows M, and the invoice is stored under M.
TEST_F(TecladoCuenta, LaFacturaMSeGuardaConLaLetraQueMuestraSuCaja) {
  Ejecutar(
      "UPDATE V_TA_CPTE SET Modificanumeracion = 1, LETRAS = 'ABM', M_SUC_DEFAULT = 1, "
      "M_NRO_DESDE = 1, M_NRO_HASTA = 99999999, M_ULTIMO_NRO = 1 WHERE CODIGO = 'FC'");
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = Muestra(qt, f);
  ASSERT_NE(v, nullptr);
  gVentana = v;
  Tipo(f, v, "FC-C");
  Cliente(f, v, "C0002", "C O N T A D O");
  ASSERT_EQ(f.Campo("LETRA").Text(), "A");
  Teclea(f, v, "LETRA", "M");
  // The number typed, and the code box clicked (no Tab).
  Control& numero = f.Campo("NUMERO");
  f.SetFocus(numero);
  numero.SetText("");
  gVentana = v;
  Escribe("1");
  f.SetFocus(f.Ctrl("TxtAux1"));
  gVentana = v;
  EXPECT_EQ(f.Campo("LETRA").Text(), "M");
  Escanea({"1052"});
  EXPECT_EQ(f.Campo("LETRA").Text(), "M");
  Graba(v, true);
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string k = f.UltimaGrabacion.Clave();
  EXPECT_EQ(k.substr(12), "M") << k;
  EXPECT_EQ(
      Valor("SELECT LETRA FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + Q(k)).ComoTexto(),
      "M");
}

// The settings of an invoice M on a terminal whose fiscal printer prints the
// final consumer's invoices B (the number typed on invoices, letters A, B
// and M; invoices A printed on their form): Ctrl+F opens on the final
// consumer, the printer's voucher; chosen a registered customer, the
// invoice A is no longer the printer's and its number box shows the
// range's next number, not an empty box. A number typed over it is the one
// stored.
TEST_F(TecladoCuenta, LaFacturaAQueDejaElControladorMuestraYGuardaSuNumero) {
  auto sim = std::make_shared<ImpresoraFiscalSimulada>();
  Rt_PrnFiscalH::FijaFabricaControl([sim] { return sim; });
  struct Libera {
    ~Libera() {
      Rt_PrnFiscalH::LiberaControl();
      Rt_PrnFiscalH::FijaFabricaControl(nullptr);
      gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes({});
      gErrorImpresoraFiscal = 0;
    }
  } libera;
  RegImpresoraFiscal r = RegImpresoraFiscal::DesdeBytes({});
  const ClsSistema sistema;
  r.Clave = sistema.NombrePC() + "|" + sistema.NombreUsuario();
  r.Modelo = "HASAR SMH/P-615F";
  r.Puerto = "COM1";
  std::ofstream(carpeta.Archivo("Printers.Fis"), std::ios::binary) << r.Bytes();
  bool hay = false;
  ModGlobal::LeeImpresoraFiscal(hay);
  ASSERT_TRUE(hay);
  Ejecutar(
      "UPDATE V_TA_CPTE SET Modificanumeracion = 1, LETRAS = 'ABM', M_SUC_DEFAULT = 1, "
      "M_NRO_DESDE = 1, M_NRO_HASTA = 99999999, M_ULTIMO_NRO = 1 WHERE CODIGO = 'FC'");
  Ejecutar("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 7 WHERE CODIGO = 'FC'");
  Ejecutar("DELETE FROM TA_CONFIG_IMP_CPTE WHERE TC = 'FC'");
  Ejecutar(
      "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, impresora, CantCopias, CantLineas, "
      "DestinoDefault) VALUES ('FC', 'A', 'PDF:impresiones', '1', '0', 'Impresora'), "
      "('FC', 'B', 'PDF:impresiones', '1', '0', 'Controlador Fiscal:')");
  HostQt qt;
  FrmMvTrakos f;
  ConectaControladorFiscal(f.Servicios);
  VentanaFormulario* v = Muestra(qt, f);
  ASSERT_NE(v, nullptr);
  gVentana = v;
  Tipo(f, v, "FC-C");
  ASSERT_TRUE(f.PEnControladorFiscal) << "the final consumer's invoice B is the printer's";
  Cliente(f, v, "C0002", "C O N T A D O");
  ASSERT_EQ(f.Campo("LETRA").Text(), "A");
  EXPECT_FALSE(f.PEnControladorFiscal);
  EXPECT_EQ(f.Campo("NUMERO").Text(), "00000007") << "the range's next number";
  EXPECT_TRUE(f.Campo("NUMERO").Enabled());

  // Another number typed, and the code box clicked: stored as typed.
  Control& numero = f.Campo("NUMERO");
  f.SetFocus(numero);
  numero.SetText("");
  gVentana = v;
  Escribe("5");
  f.SetFocus(f.Ctrl("TxtAux1"));
  gVentana = v;
  Escanea({"1052"});
  Graba(v, true);
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(f.UltimaGrabacion.Clave(), "000100000005A");
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = "
                   "'000100000005A'"),
            1);
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = "
                   "'000100000007A'"),
            0)
      << "the typed number is not replaced by the range's";

  // A number typed that another terminal stores before F2: the operator is
  // asked; answered No, nothing is stored and the number stays as typed.
  Tipo(f, v, "FC-C");
  Cliente(f, v, "C0002", "C O N T A D O");
  f.SetFocus(numero);
  numero.SetText("");
  gVentana = v;
  Escribe("6");
  f.SetFocus(f.Ctrl("TxtAux1"));
  gVentana = v;
  Escanea({"1052"});
  Ejecutar(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, IMPORTE) VALUES "
      "('FC', '000100000006A', 0, '2026-03-15 00:00:00', 'C0001', 10)");
  operador.Limpia();
  operador.Responde(msg::No, "desea que el sistema Cambie Automaticamente el N");
  operador.Responde(msg::OK, "El Comprobante ya fue Cargado!!!");
  // The totals screen, should it show, is closed and counted.
  bool totales = false;
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (!VentanaVisible("FrmMvTrakosTotales")) return;
    totales = true;
    CierraVentanas();
  });
  vigia.start(10);
  gVentana = v;
  Pulsa(Qt::Key_F2);
  gVentana = v;
  vigia.stop();
  EXPECT_FALSE(totales) << "refused before the totals screen";
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  EXPECT_EQ(f.Campo("NUMERO").Text(), "00000006") << Describe();
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE LIKE "
                   "'0001%A'"),
            2)
      << "the one stored before and the other terminal's";
}

// A credit note for goods given back, its invoice typed in the "Aplicacion"
// boxes as the counter does: applied to the invoice of the note's own
// account as if the picker had chosen it, so the invoice stays open only for
// what was kept; a key of another account's invoice applies nothing.
TEST_F(TecladoCuenta, LaNotaDeCreditoSeAplicaALaFacturaTecleadaDeSuCuenta) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = Muestra(qt, f);
  ASSERT_NE(v, nullptr);
  gVentana = v;
  // Two invoices on account, three 1052 each (2.221,05): KIOSCO's and ALMACEN's.
  std::map<std::string, std::string> facturas;
  for (const char* cuenta : {"C0001", "C0002"}) {
    Tipo(f, v, "FC");
    Cliente(f, v, cuenta, "C U E N T A");
    Escanea({"3*1052"});
    Graba(v, false);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    ASSERT_TRUE(f.UltimaGrabacion.ClaveCobranza.empty());
    facturas[cuenta] = f.UltimaGrabacion.Clave();
  }
  struct Caso {
    const char* nombre;
    const char* factura;  // whose invoice is typed
    bool aplicada;
  };
  for (const Caso& c : {Caso{"la factura de su cuenta", "C0001", true},
                        Caso{"la factura de otra cuenta", "C0002", false}}) {
    SCOPED_TRACE(c.nombre);
    const std::string factura = facturas[c.factura];
    Pulsa(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(f.CodigoPantalla(), "NC");
    Cliente(f, v, "C0001", nullptr);
    ASSERT_EQ(f.Campo("LETRA").Text(), "A");
    Teclea(f, v, "AP_SUCURSAL", factura.substr(0, 4));
    Teclea(f, v, "AP_NUMERO", factura.substr(4, 8));
    Teclea(f, v, "AP_LETRA", factura.substr(12, 1));
    Escanea({"1052"});
    Teclea(f, v, "IDCOND_CPRA_VTA", "2");
    Graba(v, false);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    const std::string nc = f.UltimaGrabacion.Clave();
    const std::string de = " FROM V_MV_CPTE WHERE TC = 'NC' AND IDCOMPROBANTE = " + Q(nc);
    EXPECT_NEAR(std::abs(Numero("SELECT IMPORTE" + de)), 740.35, 0.005);
    EXPECT_EQ(Valor("SELECT ComprobanteOrigen" + de).ComoTexto(), factura);
    EXPECT_TRUE(f.UltimaGrabacion.ClaveCobranza.empty()) << "nothing refunded";
    EXPECT_NEAR(Descuadre("NC", nc), 0, 0.005);
    EXPECT_NEAR(FilaCliente("NC", nc, "C0001"), 740.35, 0.005) << "the customer is credited";
    const std::string aplicacion =
        " FROM MV_APLICACION WHERE TRIM(TC) = 'NC' AND IDCOMPROBANTE = " + Q(nc);
    if (c.aplicada) {
      EXPECT_EQ(Valor("SELECT COUNT(*)" + aplicacion).ComoEntero(), 1);
      EXPECT_EQ(Recorta(Valor("SELECT TCO_ORIGEN" + aplicacion).ComoTexto()), "FC");
      EXPECT_EQ(Valor("SELECT IDCOMPROBANTE_ORIGEN" + aplicacion).ComoTexto(), factura);
      EXPECT_NEAR(Numero("SELECT IMPORTE" + aplicacion), 670, 0.005) << "the note's net";
      EXPECT_NEAR(Saldo("FC", factura), 2221.05 - 740.35, 0.005);
    } else {
      EXPECT_EQ(Valor("SELECT COUNT(*)" + aplicacion).ComoEntero(), 0);
      EXPECT_NEAR(Saldo("FC", factura), 2221.05, 0.005);
    }
  }
}

}  // namespace
}  // namespace prueba
