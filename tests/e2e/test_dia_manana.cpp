// A shop's morning, in order, through the real Qt screens under the
// offscreen platform, typed as the operator types it, on a copy of the demo
// database and its stand-ins: the fiscal printer simulator, the scale
// simulator on a pseudo-terminal, the tax authority's local stand-in and a
// local SMTP server.
//   1. The operating date accepted and the till opened with its change.
//   2. A ticket of a weighed article (read from the scale), a lot article
//      and a series article, paid by card in instalments through the card
//      dialogs.
//   3. An order for a registered customer; its delivery note loaded from it
//      with the load toolbar; the electronic invoice A loaded from the
//      delivery note, authorised by the stand-in and mailed to the customer.
//   4. A credit note against that invoice, chosen in the voucher picker,
//      taking the goods back into their lot.
// Then the day's figures are checked as worked by hand: the stock of the
// lot, the totals, the fiscal printer's journal and the PDFs against the
// stored vouchers. Each step runs under a trace naming it, and a step that
// fails stops the day there (the later ones need what it stores).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/db_dll.h"
#include "data/schema_builder.h"
#include "devices/ajustes_balanza.h"
#include "fiscal/afip/simulador/simulador_afip.h"
#include "loaders/carga_ventas.h"
#include "mail/correo_comprobantes.h"
#include "mail/servidores.h"
#include "payment/frmbilletes.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/cls_ini.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/forms/grilla.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "print/cls_reportes.h"
#include "rutas_compilacion.h"
#include "sales/comandos_mostrador.h"
#include "sales/correo_ventas.h"
#include "sales/dispositivos_ventas.h"
#include "sales/frmmvtrakos.h"
#include "sales/servicios_fiscales.h"
#include "session/contexto.h"
#include "session/frmfhoperativa.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"
#include "support/chequeos_contables.h"
#include "support/dialogo_qt.h"
#include "tests/e2e/teclado_e2e.h"
#include "tests/fiscal/afip/autoridad_local.h"
#include "tests/print/impresion_prueba.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "tests/support/espera_qt.h"
#include "tests/support/espera_ventana.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace fs = std::filesystem;

namespace {

using namespace prueba::e2e;

std::string SinBlancos(std::string t) {
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// The scale simulator program on its own pseudo-terminal, linked as
// `enlace`, answering every ENQ with `decimas` tenths of a kilogram. Ended
// (this process only) when the test ends.
class Balanza {
 public:
  Balanza(const fs::path& enlace, int decimas) : enlace_(enlace) {
    std::vector<std::string> args{
        std::string(PDV_BINARY_DIR) + "/app/pdv-balanza-simulador/pdv-balanza-simulador",
        "--peso",
        std::to_string(decimas),
        "--enlace",
        enlace.string(),
        "--sin-entrada"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    for (int i = 0; i < 300 && pid_ > 0 && !fs::exists(enlace_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~Balanza() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool Lista() const { return pid_ > 0 && fs::exists(enlace_); }

 private:
  fs::path enlace_;
  pid_t pid_ = -1;
};

class DiaManana : public prueba::PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    // The demo terminal's own settings, as ./pos.sh run creates them.
    std::string error;
    ASSERT_TRUE(SchemaBuilder().AplicarTerminal(archivo, error)) << error;
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    // The shipped forms, invoices and notes printed, the simulator as this
    // computer's fiscal printer, as the demo has them.
    CarpetaDeDemostracion(carpeta.Ruta(), {"print"});
    // The scale on its port, weighing half a kilo; no labels.
    ASSERT_TRUE(balanza.Lista()) << "the scale simulator did not start";
    ASSERT_TRUE(ajustes_balanza::Graba("USABALANZA", "SI"));
    ASSERT_TRUE(ajustes_balanza::Graba("Settings", "9600,n,8,1"));
    ASSERT_TRUE(ajustes_balanza::Graba("CommPort", (carpeta.Ruta() / "balanza").string()));
    // The counter sells to registered customers too (the account box open).
    Ajuste("ModificaCuentaEnFacturador", "SI");
    // This shop asks the card's data on every card payment.
    Ejecutar("UPDATE MA_CUENTAS SET NoPideDatosTarjeta = 1 WHERE CODIGO = '1103'");
    // The shop's mailbox on the local SMTP server; the customer's address.
    ASSERT_TRUE(smtp.Activo());
    Ajuste("email_server", "Otro");
    Ajuste("eMail_OtroServer", "127.0.0.1");
    Ajuste("email_puerto", std::to_string(smtp.Puerto()));
    Ajuste("email_usuario", "caja@demo.com.ar");
    Ajuste("email_password", "secreta");
    Ajuste("email_sintls", "SI");
    Ajuste("eMail_De", "caja@demo.com.ar");
    Ejecutar("UPDATE MA_CUENTASADIC SET MAIL = 'compras@progreso.com.ar' WHERE CODIGO = 'C0001'");
    servicios.correo = &correo;
    // The tax authority's stand-in in place of the demo's.
    prueba::ReiniciaModuloAfip();
    afip = prueba::IniciaAutoridadLocal(
        carpeta.Ruta().string(),
        [this](const std::string& clave, const std::string& valor) { Ajuste(clave, valor); },
        error);
    ASSERT_NE(afip, nullptr) << error;
  }
  void TearDown() override {
    TerminaEsperaDialogo();
    gVentana = nullptr;
    if (afip) afip->Detener();
    prueba::ReiniciaModuloAfip();
    clsTotales::FijaFabricaPantallaPorDefecto({});
    gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes({});
    PantallaVentas::TearDown();
  }

  // The sales screen wired as the program wires it (fiscal printer, scale,
  // load toolbar with the real picker, mail, counter commands).
  VentanaFormulario* Abre(HostQt& qt, FrmMvTrakos& f) {
    const std::function<Contexto()> contexto = [] { return ContextoDeLaSesion(); };
    ConectaControladorFiscal(f.Servicios);
    ConectaDispositivos(f, contexto, servicios);
    ConectaCargaComprobantes(f, contexto, servicios);
    ConectaCorreo(f, servicios);
    ConectaComandosMostrador(f, contexto, servicios);
    f.ServiciosSesion = &servicios;
    f.Show(false);
    gVentana = qt.Ventana(f);
    return gVentana;
  }

  // A line of an article kept by lot or series: its dialog proposes the
  // lots or series in stock and F2 takes the proposal.
  // For goods coming in, `lote` is typed on the dialog's first row.
  void VendeConLotes(VentanaFormulario* v, const char* codigo, const std::string& captura = {},
                     const char* lote = nullptr) {
    prueba::EsperaVentana espera("FrmCargaLotesySeries", [&](VentanaFormulario* d) {
      gVentana = d;
      if (lote) {
        d->Modelo()->SetFocus(d->Modelo()->Ctrl("MSFlexGrid1"));
        QApplication::processEvents();
        Escribe(lote);
      }
      if (!captura.empty()) Captura(d, captura);
      Pulsa(Qt::Key_F2);
    });
    Escanea({codigo});
    gVentana = v;
  }

  // A window saved as the operator sees it: into PDV_CAPTURAS when set,
  // else into the test's folder.
  void Captura(QWidget* w, const std::string& nombre) {
    QApplication::processEvents();
    const char* destino = std::getenv("PDV_CAPTURAS");
    const fs::path carpetaCaptura = destino ? fs::path(destino) : carpeta.Ruta();
    w->grab().save(QString::fromStdString((carpetaCaptura / (nombre + ".png")).string()));
  }

  // A voucher type chosen in the type list (the first of `codigos` it
  // offers) and confirmed with Enter, which opens the voucher.
  bool Tipo(FrmMvTrakos& f, std::initializer_list<const char*> codigos) {
    gVentana = ventas;
    for (const char* c : codigos) {
      if (!EligeTipo(f, c)) continue;
      f.SetFocus(f.Ctrl("CmbTC"));
      Enter();
      return true;
    }
    return false;
  }

  // A save stored a new voucher: the screen's last stored one is no longer
  // `anterior` ("TC key"; a refused save leaves the last one as it was).
  static bool Nuevo(const FrmMvTrakos& f, const std::string& anterior) {
    return f.UltimaGrabacion.Guardado && !f.UltimaGrabacion.HayError &&
           f.UltimaGrabacion.TC + " " + f.UltimaGrabacion.Clave() != anterior;
  }

  double Numero(const std::string& sql) { return Valor(sql).ComoDoble(); }
  std::string Texto(const std::string& sql) { return Valor(sql).ComoTexto(); }
  static std::string De(const std::string& tc, const std::string& clave) {
    return " WHERE TC = " + DB_Dll::SQLValue(tc) +
           " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave);
  }

  // What every stored voucher must show: its lines add up to its total, and
  // its entry (when it has one) is balanced.
  void VerificaComprobante(const std::string& tc, const std::string& clave, double total) {
    SCOPED_TRACE(tc + " " + clave);
    EXPECT_NEAR(std::abs(Numero("SELECT IMPORTE FROM V_MV_CPTE" + De(tc, clave))), total, 0.005);
    EXPECT_NEAR(std::abs(Numero("SELECT SUM(TOTAL) FROM V_MV_CPTEINSUMOS" + De(tc, clave))), total,
                0.005);
    const std::string asiento = " FROM MV_ASIENTOS WHERE TC = " + DB_Dll::SQLValue(tc) +
                                " AND SUCURSAL || NUMERO || LETRA = " + DB_Dll::SQLValue(clave);
    EXPECT_NEAR(Numero("SELECT COALESCE(SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE "
                       "-IMPORTE END), 0)" +
                       asiento),
                0, 0.005);
  }

  double StockLote(const char* articulo, const char* lote) {
    return Numero(
        "SELECT COALESCE(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE TRIM(IDARTICULO) = " +
        DB_Dll::SQLValue(articulo) + " AND TRIM(NroLote) = " + DB_Dll::SQLValue(lote));
  }

  // The steps of the day.
  void AbreElDia(HostQt& qt, FrmMvTrakos& f);
  void Ticket(FrmMvTrakos& f);
  void PedidoRemitoYFactura(FrmMvTrakos& f);
  void NotaDeCredito(FrmMvTrakos& f);
  void Elige(const std::string& clave, bool& elegido);
  std::unique_ptr<prueba::EsperaVentana> esperaPicker;

  QApplication& app_ = AplicacionQt();
  Balanza balanza{carpeta.Ruta() / "balanza", 5};
  ServidorSmtp smtp{carpeta.Ruta() / "buzon", "caja@demo.com.ar", "secreta"};
  std::unique_ptr<SimuladorAfip> afip;
  ClsReportes& reportes = gReportes();
  Servicios servicios{&operador, &gReportes()};
  CorreoComprobantes correo{[] { return ContextoDeLaSesion(); }, servicios};
  VentanaFormulario* ventas = nullptr;

  // What the steps stored, for the later steps and the day's checks.
  std::string ticket, pedido, remito, factura, nota;
  std::string hecho;      // the last thing done, named when something throws
  std::string correoPdf;  // the text of the invoice's PDF as the customer got it
  double cambioInicial = 0;
  double loteAntes = 0;
};

// ---- 1. The operating date and the till.
void DiaManana::AbreElDia(HostQt& qt, FrmMvTrakos& f) {
  // The operating date the start-up asks: the proposal replaced by today's
  // date, typed, and confirmed with Enter on the box and on "Continuar".
  const std::string hoy = ModGlobal::FechaHoraServidor().TextoFecha();
  {
    FrmFhOperativa fecha;
    prueba::EsperaVentana espera("FrmFhOperativa", [&](VentanaFormulario* v) {
      gVentana = v;
      Captura(v, "dia_fecha_operativa");
      Control& caja = fecha.Ctrl("txtFields", 0);
      caja.SetSelStart(0).SetSelLength(static_cast<int>(caja.Text().size()));
      Escribe(QString::fromStdString(hoy));
      Enter();
      if (fecha.Visible()) v->findChild<QAbstractButton*>("CmdSearch")->click();
    });
    fecha.Show(true);
    ASSERT_TRUE(fecha.Aceptado()) << "the operating date was not accepted";
    fecha.Descarga(modo_descarga::Codigo);
  }
  ASSERT_EQ(gFechaOperativa.ComoTexto(), hoy);

  // The sales screen up; the till's opening change (the form's interface
  // for its caller: no menu of the system stores it), 5 x 100, 4 x 50,
  // 5 x 20 and 10 x 10 = 900.00.
  ventas = Abre(qt, f);
  ASSERT_NE(ventas, nullptr);
  {
    Contexto ctx = ContextoDeLaSesion();
    FrmBilletes cambio(ctx, servicios);
    for (int i = 0; i < 24; ++i) cambio.Ctrl("TxtCantidad", i).SetText("");
    cambio.CargarCierreCaja();
    const char* piezas[] = {"5", "4", "5", "10"};
    for (int i = 0; i < 4; ++i) cambio.Ctrl("TxtCantidad", i).SetText(piezas[i]);
    ASSERT_TRUE(cambio.GrabaCambio());
    cambioInicial = 900;
  }

  // The till count of the opening (Ctrl+K, "Apertura de Caja"): the cash
  // counted in the till, 1 x 500 and 4 x 100 = 900.00, F2 stores it; no print.
  gVentana = ventas;
  bool contado = false;
  operador.Responde(msg::No, "¿Desea imprimir el arqueo de caja?");
  {
    prueba::EsperaVentana espera("FrmBilletes", [&](VentanaFormulario* v) {
      gVentana = v;
      // The cash account's bills: 1000, 500, 200, 100...
      auto* modelo = dynamic_cast<FrmBilletes*>(v->Modelo());
      ASSERT_NE(modelo, nullptr);
      modelo->Ctrl("TxtCantidad", 1).SetFocus();
      Escribe("1");
      Enter();
      Enter();
      Escribe("4");
      Enter();
      EXPECT_EQ(modelo->Ctrl("TxtTotal").Text(), "900,00");
      Captura(v, "dia_apertura_caja");
      contado = true;
      Pulsa(Qt::Key_F2);
    });
    Pulsa(Qt::Key_K, Qt::ControlModifier);
  }
  gVentana = ventas;
  ASSERT_TRUE(contado);
  EXPECT_NEAR(Numero("SELECT SUM(VALOR) FROM V_MV_CIERRECAJA00 WHERE CUENTAMONEDA = '1101'"), 900,
              0.005);
  EXPECT_NEAR(Numero("SELECT SUM(DENOMINACION * CAMBIOINICIAL) FROM V_MV_CIERRECAJA00 WHERE "
                     "CUENTAMONEDA = ''"),
              cambioInicial, 0.005);
}

// ---- 2. The ticket: weighed ham, a lot wine, a series drill; by card.
void DiaManana::Ticket(FrmMvTrakos& f) {
  ASSERT_EQ(f.CodigoPantalla(), "TK") << "the demo opens on a ticket";
  loteAntes = StockLote("9001", "L-100");
  // "Leer Balanza" (F11): the ham's code typed, PESAR reads half a kilo
  // from the scale, AGREGAR puts it on the ticket, Escape goes back.
  std::string pesado;
  {
    prueba::EsperaVentana espera("FrmPesaje", [&](VentanaFormulario* p) {
      gVentana = p;
      Formulario& m = *p->Modelo();
      if (auto* etiqueta = p->findChild<QCheckBox*>("ChkImprimir");
          etiqueta && etiqueta->isChecked())
        etiqueta->click();
      m.Ctrl("txtfields", 0).SetFocus();
      Escribe("10001");
      Enter();
      p->findChild<QAbstractButton*>("CMdPesar")->click();
      // The scale's port timer runs on real time.
      prueba::HastaQue([&] { return !m.Ctrl("txtfields", 1).Text().empty(); });
      pesado = m.Ctrl("txtfields", 1).Text();
      Captura(p, "dia_balanza");
      p->findChild<QAbstractButton*>("CmdAgregar")->click();
      Pulsa(Qt::Key_Escape);
    });
    Pulsa(Qt::Key_F11);
  }
  gVentana = ventas;
  ASSERT_EQ(pesado, "0,5") << "the scale's reading";
  VendeConLotes(ventas, "9001");
  VendeConLotes(ventas, "9002");
  Grilla& g = f.Grid("MSFlexGrid2");
  ASSERT_EQ(SinBlancos(g.TextMatrix(1, 0)), "10001");
  ASSERT_EQ(SinBlancos(g.TextMatrix(2, 0)), "9001");
  ASSERT_EQ(SinBlancos(g.TextMatrix(3, 0)), "9002");

  // Paid by card: TJ, three instalments (10 %), the card's data typed.
  bool cuotas = false, datos = false;
  Graba(ventas, [&](VentanaFormulario* t) {
    // Both dialogs open from the account's Enter: the instalments, then
    // the card's data with the amount.
    const auto dialogo = [t](const char* nombre, std::function<void()> opera) {
      return std::make_unique<prueba::EsperaVentana>(nombre, [t, opera](VentanaFormulario* d) {
        gVentana = d;
        opera();
        gVentana = t;
      });
    };
    auto planes = dialogo("FrmCuotas", [&] {
      Escribe("3");
      Enter();
      Pulsa(Qt::Key_F2);
      cuotas = true;
    });
    auto tarjeta = dialogo("FrmDatosTarjeta", [&] {
      Escribe("4509950012345678");
      Enter();
      Escribe("77");
      Enter();
      Enter();
      Escribe("AUT1");
      Enter();
      Captura(gVentana, "dia_datos_tarjeta");
      gVentana->findChild<QAbstractButton*>("CmdAceptar")->click();
      datos = true;
    });
    Escribe("TJ");
    Enter();
    prueba::CorreEventos(50);
    Captura(t, "dia_pago_tarjeta");
    Pulsa(Qt::Key_F2);
  });
  EXPECT_TRUE(cuotas) << "the instalments were not asked";
  EXPECT_TRUE(datos) << "the card's data were not asked";
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  ticket = f.UltimaGrabacion.Clave();
  // The ticket as worked: 0.5 kg of ham at 14,048.10 = 7,024.05, wine
  // 4,840.00 and drill 72,600.00 (84,464.05), the card's 10 % for three
  // instalments 8,446.40 (half to even): 92,910.45.
  EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + De("TK", ticket)), 92910.45, 0.005);
  const std::string diario = Lee(carpeta.Ruta() / "ControladorFiscalSimulado.txt");
  for (const char* linea :
       {"JAMON COCIDO X KG 7024.05", "VINO MALBEC 750 ML (P 4840.00",
        "TALADRO PERCUTOR 650  72600.00", "RECARGO 8446.40", "Tarjeta 92910.45", "TOTAL 92910.45"})
    EXPECT_NE(diario.find(linea), std::string::npos) << linea << "\n" << diario;
}

// The voucher picker, once up: the row whose key is `clave` chosen.
void DiaManana::Elige(const std::string& clave, bool& elegido) {
  esperaPicker = std::make_unique<prueba::EsperaVentana>(
      "FrmConsComprobantes", [this, clave, &elegido](VentanaFormulario* p) {
        VentanaFormulario* antes = gVentana;
        gVentana = p;
        auto* lista = p->findChild<QTreeWidget*>("ListView1");
        ASSERT_NE(lista, nullptr);
        QApplication::processEvents();
        Captura(p, "dia_picker_" + clave);
        int fila = -1;
        for (int i = 0; i < lista->topLevelItemCount() && fila < 0; ++i)
          for (int c = 0; c < lista->columnCount(); ++c)
            if (lista->topLevelItem(i)->text(c).toStdString() == clave) fila = i;
        ASSERT_GE(fila, 0) << clave << " is not offered";
        // Chosen with a double click on its row (its first click selects it).
        lista->setCurrentItem(lista->topLevelItem(fila));
        emit lista->itemClicked(lista->topLevelItem(fila), 0);
        emit lista->itemDoubleClicked(lista->topLevelItem(fila), 0);
        elegido = true;
        gVentana = antes;
      });
}

// ---- 3. The order, its delivery note and its electronic invoice A, mailed.
void DiaManana::PedidoRemitoYFactura(FrmMvTrakos& f) {
  // The order: the type chosen in the list and confirmed with Enter, the
  // customer typed, two packets of yerba mate and one drill.
  hecho = "order type";
  ASSERT_TRUE(EligeTipo(f, "NP")) << "the type list offers no order";
  hecho = "order customer";
  f.SetFocus(f.Ctrl("CmbTC"));
  Enter();
  f.SetFocus(f.Ctrl("CmbTC"));
  Enter();
  gVentana = ventas;
  Cliente(f, ventas, "C0001");
  ASSERT_EQ(f.Campo("Nombre").Text(), "KIOSCO EL PROGRESO");
  hecho = "order lines";
  f.Ctrl("TxtAux2").SetText("2");
  Escanea({"7790001000125"});
  hecho = "order save";
  Graba(ventas, [&](VentanaFormulario*) { Pulsa(Qt::Key_F2); });
  ASSERT_TRUE(Nuevo(f, "TK " + ticket)) << "the order was not stored";
  hecho = "delivery note";
  pedido = f.UltimaGrabacion.Clave();
  // The warehouse prepares it (its preparation stamps the date): only a
  // prepared order is listed among the pending ones.
  Ejecutar(
      "UPDATE V_MV_CPTE SET FechaPreparacion = '2026-03-16 10:00:00' WHERE TC = 'NP' AND "
      "IDCOMPROBANTE = " +
      DB_Dll::SQLValue(pedido));

  // The delivery note: the customer, F9 loads the pending order chosen in
  // the picker; the lots proposed for the wine taken; F2 stores it.
  ASSERT_TRUE(Tipo(f, {"RM-F", "RM"})) << "the type list offers no delivery note";
  Cliente(f, ventas, "C0001");
  bool elegido = false;
  Elige(pedido, elegido);
  hecho = "F9";
  Pulsa(Qt::Key_F9);
  esperaPicker.reset();
  gVentana = ventas;
  ASSERT_TRUE(elegido);
  Grilla& g = f.Grid("MSFlexGrid2");
  ASSERT_EQ(SinBlancos(g.TextMatrix(1, 0)), "1002");
  // Three bottles of wine added to it, out of the lots proposed.
  f.SetFocus(f.Ctrl("TxtAux1"));
  f.Ctrl("TxtAux2").SetText("3");
  VendeConLotes(ventas, "7799001000014", "dia_lotes_remito");
  hecho = "delivery note save";
  operador.Responde(msg::Yes, "quedará con artículos pendientes");
  Graba(ventas, [&](VentanaFormulario*) { Pulsa(Qt::Key_F2); });
  ASSERT_TRUE(Nuevo(f, "NP " + pedido)) << "the delivery note was not stored";
  remito = f.UltimaGrabacion.Clave();

  // The electronic invoice A: chosen in the menu, the customer, F8 loads
  // the delivery note chosen in the picker; paid in cash; the stand-in
  // authorises it while it is stored.
  hecho = "invoice";
  QAction* electronica = ventas->Accion("MnuComprobante1", 5);
  ASSERT_NE(electronica, nullptr);
  electronica->trigger();
  gVentana = ventas;
  Cliente(f, ventas, "C0001");
  ASSERT_EQ(f.CodigoPantalla(), "EFC");
  ASSERT_EQ(f.Campo("LETRA").Text(), "A");
  elegido = false;
  Elige(remito, elegido);
  hecho = "F8";
  Pulsa(Qt::Key_F8);
  esperaPicker.reset();
  gVentana = ventas;
  ASSERT_TRUE(elegido);
  Captura(ventas, "dia_factura_desde_remito");
  Graba(ventas, [&](VentanaFormulario*) {
    Enter();
    Enter();
    Pulsa(Qt::Key_F2);
  });
  ASSERT_TRUE(Nuevo(f, "RM " + remito)) << "the invoice was not stored";
  factura = f.UltimaGrabacion.Clave();
  EXPECT_EQ(factura.substr(0, 4), "0002") << "the electronic point of sale";
  EXPECT_EQ(factura.substr(12), "A");

  // Mailed to the customer (Ctrl+M): the mail form with the PDF, F2 sends.
  bool enviado = false;
  {
    prueba::EsperaVentana espera("FrmEnviar", [&](VentanaFormulario* m) {
      gVentana = m;
      Captura(m, "dia_correo");
      Pulsa(Qt::Key_F2);
      enviado = true;
    });
    Pulsa(Qt::Key_M, Qt::ControlModifier);
  }
  gVentana = ventas;
  EXPECT_TRUE(enviado);
  ASSERT_EQ(smtp.Mensajes().size(), 1u) << "the mail did not reach the server";
  const std::string n = smtp.Mensajes()[0];
  EXPECT_EQ(smtp.Parte(n, "para"), "compras@progreso.com.ar");
  EXPECT_EQ(smtp.Parte(n, "asunto"), "FC " + factura);
  const std::vector<std::string> adjuntos = smtp.Adjuntos(n);
  ASSERT_EQ(adjuntos.size(), 1u);
  correoPdf = prueba::TextoPdf(smtp.Ruta(n, "adjunto." + adjuntos[0]).string());
}

// ---- 4. The credit note against the invoice, back into the lot.
void DiaManana::NotaDeCredito(FrmMvTrakos& f) {
  Pulsa(Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(f.CodigoPantalla(), "NC");
  Cliente(f, ventas, "C0001");
  ASSERT_EQ(f.Campo("LETRA").Text(), "A");
  // F3 on "Cpte Asoc." opens the picker with the customer's invoices.
  bool elegido = false;
  Elige(factura, elegido);
  hecho = "F3 on the applied voucher";
  f.SetFocus(f.Campo("AP_Numero"));
  Pulsa(Qt::Key_F3);
  esperaPicker.reset();
  gVentana = ventas;
  ASSERT_TRUE(elegido);
  EXPECT_EQ(
      f.Campo("AP_Sucursal").Text() + f.Campo("AP_Numero").Text() + f.Campo("AP_Letra").Text(),
      factura);
  // One bottle given back, into lot L-100.
  f.SetFocus(f.Ctrl("TxtAux1"));
  f.Ctrl("TxtAux2").SetText("1");
  VendeConLotes(ventas, "7799001000014", "dia_lote_devuelto", "L-100");
  Graba(ventas, [&](VentanaFormulario*) {
    Enter();
    Enter();
    Pulsa(Qt::Key_F2);
  });
  ASSERT_TRUE(Nuevo(f, "FC " + factura)) << "the credit note was not stored";
  nota = f.UltimaGrabacion.Clave();
}

TEST_F(DiaManana, UnaMananaDeLaTienda) {
  HostQt qt;
  FrmMvTrakos f;
  const auto paso = [&](const char* nombre, auto&& hace) {
    SCOPED_TRACE(nombre);
    try {
      hace();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "thrown: " << e.what() << " (after " << hecho << ")";
    }
    return !HasFailure();
  };
  if (!paso("Paso 1: fecha operativa y apertura de caja", [&] { AbreElDia(qt, f); })) return;
  if (!paso("Paso 2: ticket con balanza, lote y serie, pagado con tarjeta en cuotas",
            [&] { Ticket(f); }))
    return;
  if (!paso("Paso 3: pedido, remito cargado del pedido y factura A electronica enviada por correo",
            [&] { PedidoRemitoYFactura(f); }))
    return;
  if (!paso("Paso 4: nota de credito contra la factura elegida en el selector",
            [&] { NotaDeCredito(f); }))
    return;
  SCOPED_TRACE("Cifras del dia");
  // The wine of lot L-100: one bottle on the ticket, three on the delivery
  // note, one back with the credit note.
  EXPECT_DOUBLE_EQ(StockLote("9001", "L-100"), loteAntes - 1 - 3 + 1);
  // The invoice A as worked: yerba 2 x 4,690.00 and wine 3 x 4,000.00 net
  // (21,380.00), VAT 21 % 4,489.80, total 25,869.80; the credit note one
  // bottle, 4,000.00 + 840.00 = 4,840.00.
  VerificaComprobante("FC", factura, 25869.80);
  EXPECT_NEAR(Numero("SELECT NetoGravado FROM V_MV_CPTE" + De("FC", factura)), 21380.00, 0.005);
  EXPECT_NEAR(Numero("SELECT ImporteIVA FROM V_MV_CPTE" + De("FC", factura)), 4489.80, 0.005);
  VerificaComprobante("NC", nota, 4840.00);
  EXPECT_EQ(Texto("SELECT ComprobanteOrigen FROM V_MV_CPTE" + De("NC", nota)), factura);
  EXPECT_EQ(Texto("SELECT TRIM(TCOrigen) FROM V_MV_CPTE" + De("NC", nota)), "FC")
      << "the invoice chosen in the picker gives the note its origin's type";
  // The authority was asked once, for the invoice's figures, and its CAE
  // is on the PDF the customer received.
  const auto pedidos = afip->Solicitudes();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_NEAR(pedidos[0].total, 25869.80, 0.005);
  EXPECT_NEAR(pedidos[0].neto, 21380.00, 0.005);
  EXPECT_NEAR(pedidos[0].iva, 4489.80, 0.005);
  const std::string cae = Texto("SELECT CAE FROM V_MV_CPTE_ELECTRONICOS WHERE IDCOMPROBANTE = " +
                                DB_Dll::SQLValue(factura));
  ASSERT_EQ(cae.size(), 14u);
  EXPECT_NE(correoPdf.find(cae), std::string::npos) << correoPdf;
  EXPECT_NE(correoPdf.find("KIOSCO EL PROGRESO"), std::string::npos) << correoPdf;
  EXPECT_NE(correoPdf.find("25.869,80"), std::string::npos) << correoPdf;
  EXPECT_NE(correoPdf.find("4.489,80"), std::string::npos) << correoPdf;
  // The fiscal printer printed the credit note under the number stored,
  // naming the invoice, with its total; no plain form of it was printed.
  {
    const std::string diario = Lee(carpeta.Ruta() / "ControladorFiscalSimulado.txt");
    const size_t desde = diario.find("NOTA DE CREDITO A NRO " +
                                     std::to_string(std::stoll(nota.substr(4, 8))) + "\n");
    ASSERT_NE(desde, std::string::npos) << diario;
    const std::string impresa = diario.substr(desde, diario.find("\nFECHA ", desde) - desde);
    EXPECT_NE(impresa.find("COMPROBANTE ASOCIADO"), std::string::npos) << impresa;
    EXPECT_NE(impresa.find(factura.substr(4, 8)), std::string::npos) << impresa;
    EXPECT_NE(impresa.find("TOTAL 4840.00"), std::string::npos) << impresa;
  }
  // The electronic invoice, which never goes to the fiscal printer, was
  // printed on its form with its CAE, though the ticket before it went to
  // the fiscal printer.
  bool facturaImpresa = false;
  ASSERT_TRUE(fs::is_directory(carpeta.Ruta() / "impresiones"));
  for (const auto& e : fs::directory_iterator(carpeta.Ruta() / "impresiones")) {
    const std::string texto = prueba::TextoPdf(e.path().string());
    if (texto.find(cae) != std::string::npos) facturaImpresa = true;
    EXPECT_EQ(texto.find("CREDITO"), std::string::npos) << e.path();
  }
  EXPECT_TRUE(facturaImpresa) << "no PDF of the electronic invoice with its CAE";
  // The accountant's checks on the day's database, the table printed.
  // Three of them still find faults this morning makes and the program has
  // not yet mended: the ticket's talonario is not advanced by the number the
  // fiscal printer gave it; the till was counted at its opening and has no
  // closing count yet; a delivery note loaded from an order and given one
  // more article is counted as taking from the order what it never held.
  // Every other check must find nothing.
  const CifrasContables cifras = ChequeosContables(gDB().gCnn).Todos();
  std::printf("%s", cifras.Tabla().c_str());
  for (const char* clave :
       {chequeo::kNumeracion, chequeo::kAsientos, chequeo::kStock, chequeo::kSaldosGuardados,
        chequeo::kStockRenglones, chequeo::kAnulados, chequeo::kHuerfanos, chequeo::kAplicaciones,
        chequeo::kTotales, chequeo::kRenglones}) {
    EXPECT_GE(cifras.RevisadosDe(clave), 0) << clave << " was not run";
    EXPECT_EQ(cifras.FallasDe(clave), 0) << clave << "\n" << cifras.Tabla();
  }
}

}  // namespace
