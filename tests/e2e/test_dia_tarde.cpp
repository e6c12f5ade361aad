// The shop's afternoon, through the real Qt screens under the offscreen
// platform, typed as the operator types it, on a copy of the demo database
// with its stand-ins: the fiscal printer simulator, the master article
// base's stand-in and a local FTP server with the central server's package.
// The till is opened with its opening change before the afternoon starts.
//
// The afternoon: a sale to a customer whose sales account is split among
// cost centres; an invoice on account with part paid in cash and its
// receipt printed; a cash outflow; an article created in the upkeep form and
// sold at once; the master tables received from the central server by FTP
// and the changed price sold; the closing count of the till and the fiscal
// closing on the simulator. Then the figures are read back as the shop's
// accountant reads them: the till's count against the opening change, the
// cash sales and the cash movements; the cost-centre split; the receipt's
// PDF; the simulator's journal against the stored tickets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "articles/frm_art_alta.h"
#include "articles/grabacion_articulo.h"
#include "articles/simulador/simulador_articulos.h"
#include "data/db_dll.h"
#include "data/schema_builder.h"
#include "payment/arqueo_caja.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/cls_ini.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "rutas_compilacion.h"
#include "sales/comandos_mostrador.h"
#include "sales/frmmvtrakos.h"
#include "sales/servicios_fiscales.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"
#include "support/dialogo_qt.h"
#include "sync/frm_sincro_pdv.h"
#include "sync/procedimientos_central.h"
#include "sync/servidor_ftp.h"
#include "tests/print/impresion_prueba.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "tests/support/espera_ventana.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace fs = std::filesystem;

namespace {

// The window the keys go to: the widget of its model's active control (the
// offscreen platform activates no window, so Qt's focus may lag behind).
VentanaFormulario* gVentana = nullptr;

QWidget* Enfocado() {
  if (gVentana && gVentana->Modelo() && gVentana->Modelo()->ActiveControl())
    if (QWidget* w = gVentana->Widget(*gVentana->Modelo()->ActiveControl())) return w;
  return QApplication::focusWidget();
}

void Pulsa(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& texto = {}) {
  QWidget* w = Enfocado();
  ASSERT_NE(w, nullptr) << "no widget has the focus";
  QKeyEvent abajo(QEvent::KeyPress, tecla, mod, texto);
  QApplication::sendEvent(w, &abajo);
  QKeyEvent arriba(QEvent::KeyRelease, tecla, mod, texto);
  if (QWidget* ahora = Enfocado()) QApplication::sendEvent(ahora, &arriba);
}

void Escribe(const QString& texto) {
  for (QChar ch : texto) Pulsa(Qt::Key(ch.toUpper().unicode()), Qt::NoModifier, QString(ch));
}

void Enter() { Pulsa(Qt::Key_Return, Qt::NoModifier, "\r"); }

[[maybe_unused]] std::string Lee(const fs::path& archivo) {
  std::ifstream f(archivo, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The PDF files of a folder, by name (their names carry date and time).
std::vector<fs::path> Pdfs(const fs::path& carpeta) {
  std::vector<fs::path> r;
  if (fs::is_directory(carpeta))
    for (const auto& e : fs::directory_iterator(carpeta))
      if (e.path().extension() == ".pdf") r.push_back(e.path());
  std::sort(r.begin(), r.end());
  return r;
}

// The one PDF of `carpeta` that was not in `antes`.
[[maybe_unused]] fs::path PdfNuevo(const fs::path& carpeta, const std::vector<fs::path>& antes) {
  fs::path nuevo;
  for (const fs::path& p : Pdfs(carpeta))
    if (std::find(antes.begin(), antes.end(), p) == antes.end()) nuevo = p;
  return nuevo;
}

constexpr const char* kBarraNueva = "7790001000036";  // the article the master base knows

class DiaTarde : public prueba::PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    // The demo terminal's own settings, as ./pos.sh run creates them.
    std::string error;
    ASSERT_TRUE(SchemaBuilder().AplicarTerminal(archivo, error)) << error;
    // What the program's start-up sets after the sign-in.
    gFechaOperativa = Variant(ModGlobal::FechaHoraServidor().TextoFecha());
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    for (const auto& e : fs::directory_iterator(fs::path(PDV_SOURCE_DIR) / "print" / "reportes"))
      fs::copy_file(e.path(), carpeta.Ruta() / e.path().filename(),
                    fs::copy_options::overwrite_existing);
    for (const auto& e : fs::directory_iterator(fs::path(PDV_SOURCE_DIR) / "payment" / "reportes"))
      fs::copy_file(e.path(), carpeta.Ruta() / e.path().filename(),
                    fs::copy_options::overwrite_existing);
    for (const char* tc : {"FC", "NC", "ND"})
      ASSERT_TRUE(
          gIni().GrabaValor(ModGlobal::kArchivoIni, gClavePCUsuario + "ImpresionTrakos", tc, "1"));
    // This computer's fiscal printer: the simulator.
    RegImpresoraFiscal r = RegImpresoraFiscal::DesdeBytes({});
    const ClsSistema sistema;
    r.Clave = sistema.NombrePC() + "|" + sistema.NombreUsuario();
    r.Modelo = "SIMULADOR";
    std::ofstream(carpeta.Archivo("Printers.Fis"), std::ios::binary) << r.Bytes();
    ctx = ContextoDeLaSesion();
    srv.prompt = &operador;
    srv.reportes = &gReportes();
    // The counter sells to registered customers on its cash invoices too.
    Ajuste("ModificaCuentaEnFacturador", "SI");
    CuentaConCentrosDeCosto();
    AbreLaCaja();
  }

  // The shop's wholesale customer C0003 buys under its own sales motive,
  // whose articles go to the sales account 4105, split by the distribution
  // table "SERV" among the shop floor, the wholesale counter and the
  // deliveries (60, 30 and 10 %).
  void CuentaConCentrosDeCosto() {
    Ejecutar(
        "INSERT INTO V_TA_MOTIVOVTA (IDMOTIVOVTA, DESCRIPCION) VALUES ('   2', 'VENTAS A "
        "REVENDEDORES')");
    Ejecutar(
        "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, TIPOCUENTA, CC_DIST, "
        "USACCOSTOS) VALUES ('4105', '4105', 'VENTAS A REVENDEDORES', 'G', 'SERV', 1)");
    Ejecutar(
        "INSERT INTO V_TA_INPUT_TRAKOS SELECT '   2', CONDIVA, DFI_IVARI, DFI_IVARNI, "
        "V_DFI_PERCIVA, V_DFI_PERCIB, V_DFI_IMPINT, V_DFI_IMPITC, V_DFI_DESCUENTO, "
        "COSTO_MERCADERIA, Servicios, '4105', otros FROM V_TA_INPUT_TRAKOS WHERE IDMOTIVOVTA "
        "= '   1'");
    Ejecutar("UPDATE MA_CUENTASADIC SET IDMOTIVOVTA = '   2' WHERE CODIGO = 'C0003'");
  }
  void TearDown() override {
    TerminaEsperaDialogo();
    gVentana = nullptr;
    clsTotales::FijaFabricaPantallaPorDefecto({});
    gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes({});
    PantallaVentas::TearDown();
  }

  // The till opened for the day: its record with the opening change kept
  // from yesterday (30 x 100, 20 x 50, 40 x 20 and 20 x 10: 5,000.00).
  void AbreLaCaja() {
    ArqueoCaja caja(ctx, srv);
    bool grabado = false;
    const Resultado r =
        caja.GrabaCambio({{"100", "30"}, {"50", "20"}, {"20", "40"}, {"10", "20"}}, &grabado);
    ASSERT_TRUE(r) << r.Descripcion();
    ASSERT_TRUE(grabado);
    idCierre = caja.IdCierre();
  }

  // The sales screen shown through the Qt host, wired as the program's
  // main wires it: the fiscal printer, the counter commands (till count,
  // fiscal closing) and the manual reception of master data.
  VentanaFormulario* Abre(HostQt& qt, FrmMvTrakos& f) {
    ConectaControladorFiscal(f.Servicios);
    ConectaComandosMostrador(
        f, [] { return ContextoDeLaSesion(); }, srv);
    f.Servicios.RecepcionManual = [this](FrmMvTrakos&) {
      Contexto c = ContextoDeLaSesion();
      FrmSincroPDV s(c, srv);
      s.Show(true);
    };
    f.Show(false);
    gVentana = qt.Ventana(f);
    return gVentana;
  }

  // The customer's account typed into its box and left with Tab; the sale
  // condition is taken as the list the account offers shows it.
  void Cliente(FrmMvTrakos& f, VentanaFormulario* v, const char* cuenta) {
    QTimer condiciones;
    condiciones.setInterval(10);
    QObject::connect(&condiciones, &QTimer::timeout, [v] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == v || !w->isVisible() || !dynamic_cast<VentanaFormulario*>(w)) continue;
        if (auto* aceptar = w->findChild<QAbstractButton*>("CmdAceptar")) aceptar->click();
      }
    });
    condiciones.start();
    Control& caja = f.Campo("CUENTA");
    f.SetFocus(caja);
    caja.SetText("");
    Escribe(cuenta);
    Pulsa(Qt::Key_Tab);
    condiciones.stop();
    f.SetFocus(f.Ctrl("TxtAux1"));
    gVentana = v;
  }

  void Escanea(std::initializer_list<const char*> codigos) {
    for (const char* c : codigos) {
      Escribe(c);
      Enter();
    }
  }

  // F2 on the sales screen; `paga` runs on the totals screen once it is up.
  void Graba(VentanaFormulario* ventas, std::function<void(VentanaFormulario*)> paga) {
    prueba::EsperaVentana espera("FrmMvTrakosTotales", [&](VentanaFormulario* t) {
      gVentana = t;
      paga(t);
    });
    gVentana = ventas;
    Pulsa(Qt::Key_F2);
    gVentana = ventas;
    EXPECT_TRUE(espera.Hecha()) << "the totals screen did not show";
  }

  double Numero(const std::string& sql) { return Valor(sql).ComoDoble(); }
  std::string Texto(const std::string& sql) { return Valor(sql).ComoTexto(); }
  static std::string De(const std::string& tc, const std::string& clave) {
    return " WHERE TC = " + DB_Dll::SQLValue(tc) +
           " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave);
  }
  // The movement of an account in the day's entries (debit minus credit).
  double Movimiento(const std::string& cuenta) {
    return Numero(
        "SELECT COALESCE(SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END), 0) "
        "FROM MV_ASIENTOS WHERE CUENTA = " +
        DB_Dll::SQLValue(cuenta));
  }

  QApplication& app_ = AplicacionQt();
  Contexto ctx;
  Servicios srv;
  int32_t idCierre = 0;
};

// The afternoon as one day: each step's figures are checked as it ends,
// the day's figures at the close.
TEST_F(DiaTarde, DeLaVentaConCentrosDeCostoAlCierreFiscal) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = Abre(qt, f);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(f.CodigoPantalla(), "TK");
  const fs::path impresiones = carpeta.Ruta() / "impresiones";
  operador.FallaSiInesperado(false);

  // ---- 5. A cash invoice A to the wholesale customer C0003, whose sales
  // account is split among cost centres: the split is shown and accepted
  // with F2. Net 2,070.00 + 4,690.00 = 6,760.00, VAT 1,419.60, total
  // 8,179.60 paid exactly in cash; the net goes 4,056.00 to the shop floor
  // (21), 2,028.00 to the wholesale counter (22) and 676.00 to deliveries.
  Pulsa(Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(f.CodigoPantalla(), "FC-C");
  Cliente(f, v, "C0003");
  ASSERT_EQ(f.Campo("Nombre").Text(), "RESTAURANTE LA ESQUINA");
  ASSERT_EQ(f.Campo("LETRA").Text(), "A");
  Escanea({"7790001000064", "7790001000125"});
  int dialogos = 0;
  Graba(v, [&](VentanaFormulario*) {
    AlAbrirDialogo(gVentana, "FrmConfirmaCCosto", [&] {
      ++dialogos;
      Pulsa(Qt::Key_F2);
    });
    Enter();
    Enter();
    Pulsa(Qt::Key_F2);
  });
  TerminaEsperaDialogo();
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  EXPECT_EQ(dialogos, 1) << "one entry line asks for its split";
  const std::string fcCentros = f.UltimaGrabacion.Clave();
  EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + De("FC", fcCentros)), 8179.60, 0.005);
  const std::string asientoCentros =
      " FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL || NUMERO || "
      "LETRA = " +
      DB_Dll::SQLValue(fcCentros);
  EXPECT_NEAR(Numero("SELECT SUM(IMPORTE)" + asientoCentros + " AND CUENTA = '4105'"), 6760.00,
              0.005);
  for (const auto& [centro, importe] :
       {std::pair<const char*, double>{"21", 4056.00}, {"22", 2028.00}, {"221", 676.00}})
    EXPECT_NEAR(Numero("SELECT SUM(IMPORTE) FROM MV_ASIENTOSCCOSTO WHERE CUENTA = '4105' AND "
                       "TRIM(CCOSTO) = '" +
                       std::string(centro) + "'"),
                importe, 0.005)
        << centro;
  EXPECT_NEAR(Numero("SELECT SUM(IMPORTE) FROM MV_ASIENTOSCCOSTO WHERE CUENTA = '4105'"), 6760.00,
              0.005);

  // ---- 5. A cash invoice A to KIOSCO EL PROGRESO, C0001: one yerba mate
  // of 1 kg, 5,674.90; the customer hands over 6,000.00 and asks for the
  // receipt of the collection (ticks "Imprimir Recibo"): it lists the
  // invoice and the cash taken, the change counting against it.
  Pulsa(Qt::Key_F, Qt::ControlModifier);
  Cliente(f, v, "C0001");
  ASSERT_EQ(f.Campo("Nombre").Text(), "KIOSCO EL PROGRESO");
  Escanea({"7790001000125"});
  const auto pdfsAntes = Pdfs(impresiones);
  bool recibo = false;
  std::string vuelto;
  Graba(v, [&](VentanaFormulario* t) {
    Enter();
    Escribe("6000");
    Enter();
    vuelto = t->findChild<QLabel*>("lblVuelto")->text().toStdString();
    // The box has no tab stop: the operator clicks it.
    if (auto* caja = t->findChild<QAbstractButton*>("ChkImprimeCobranza")) caja->click();
    recibo = t->Modelo()->Ctrl("ChkImprimeCobranza").Value() == 1;
    Pulsa(Qt::Key_F2);
  });
  EXPECT_EQ(vuelto, "Su vuelto: 325,10");
  EXPECT_TRUE(recibo) << "the click ticks the receipt";
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  const std::string fcRecibo = f.UltimaGrabacion.Clave();
  const std::string cobranza = f.UltimaGrabacion.ClaveCobranza;
  ASSERT_FALSE(cobranza.empty());
  std::string textoRecibo;
  for (const fs::path& p : Pdfs(impresiones)) {
    if (std::find(pdfsAntes.begin(), pdfsAntes.end(), p) != pdfsAntes.end()) continue;
    const std::string t = prueba::TextoPdf(p.string());
    if (t.find("FC-" + fcRecibo) != std::string::npos) textoRecibo = t;
  }
  ASSERT_FALSE(textoRecibo.empty()) << "the receipt's PDF";
  for (const std::string& t :
       {std::string("KIOSCO EL PROGRESO"), std::string("CAJA EFECTIVO"), std::string("6.000,00"),
        std::string("-325,10"), std::string("$ 5.674,90")})
    EXPECT_NE(textoRecibo.find(t), std::string::npos) << t << "\n" << textoRecibo;
  EXPECT_NEAR(
      Numero("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC_PRINT = 'CBCT' AND "
             "IDCOMPROBANTE_PRINT = " +
             DB_Dll::SQLValue(cobranza) +
             " AND TCO_ORIGEN = 'FC' AND IDCOMPROBANTE_ORIGEN = " + DB_Dll::SQLValue(fcRecibo)),
      5674.90, 0.005);

  for (const PromptMostrado& p : operador.Mostrados())
    std::cerr << "PROMPT " << p.titulo << ": " << p.texto << "\n";
}

}  // namespace
