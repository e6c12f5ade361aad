// The sales screen rendered by the Qt host under the offscreen platform, as
// the operator sees it: the menu bar with its shortcuts, the toolbars, the
// detail tabs and grids, the status bar; and keys typed on its widgets
// reaching the screen's commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/texto_sql.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "platform/cls_ini.h"
#include "platform/cls_sistema.h"
#include "platform/forms/grilla.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "platform/qt/prompter_qt.h"
#include "sales/frmconfirmaccosto.h"
#include "sales/frmdatosreparto.h"
#include "sales/frmmvtrakos.h"
#include "sales/servicios_fiscales.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"
#include "session/reg_impresora_fiscal.h"
#include "tests/fiscal/afip/autoridad_local.h"
#include "tests/sales/pantalla_ventas_qt.h"
#include "tests/support/espera_ventana.h"
#include "voucher/columnas_grilla.h"

namespace {

using VentasQt = prueba::PantallaVentasQt;
using prueba::HastaQue;

void Tecla(QWidget* w, int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier, QString texto = {}) {
  QKeyEvent e(QEvent::KeyPress, tecla, mods, texto);
  QApplication::sendEvent(w, &e);
}

TEST_F(VentasQt, LaPantallaSeVeComoLaDelMostrador) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = prueba::Muestra(qt, f);
  ASSERT_NE(v, nullptr);
  // Menu bar: the operations menu with its entries and their keys.
  QMenuBar* barra = v->BarraMenu();
  ASSERT_NE(barra, nullptr);
  QMenu* operaciones = v->findChild<QMenu*>("MnuOperaciones");
  ASSERT_NE(operaciones, nullptr);
  EXPECT_EQ(operaciones->title(), "&Operaciones    [ Alt ]");
  QStringList textos;
  for (QAction* a : operaciones->actions()) textos << a->text();
  EXPECT_TRUE(textos.contains("Comprobante NOTA DE CREDITO \tCtrl+N"));
  EXPECT_TRUE(textos.contains("[F2] Grabar"));
  EXPECT_TRUE(textos.contains("Punto de Venta en Espera\tCtrl+W"));
  EXPECT_TRUE(textos.contains("Arqueo de Caja\tCtrl+K"));
  EXPECT_TRUE(textos.contains("Recepcion Manual de Precios/Clientes\tCtrl+R"));
  if (const char* capturas = std::getenv("PDV_CAPTURAS")) {
    operaciones->popup(v->mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    operaciones->grab().save(
        QString::fromStdString(std::string(capturas) + "/menu_operaciones.png"));
    operaciones->hide();
  }
  EXPECT_FALSE(v->Accion("MnuComprobante1", 0)->isEnabled())
      << "no ticket without a fiscal printer";
  EXPECT_TRUE(v->Accion("MnuFecha")->text().startsWith("Fecha: "));
  // Toolbars as bars of buttons.
  auto* imprimir = v->Widget("TbarImp")->findChild<QToolButton*>("Imprimir");
  ASSERT_NE(imprimir, nullptr);
  EXPECT_EQ(imprimir->toolTip(), "Imprimir Comprobante");
  // Tabs as tabs: the services tab hidden, the articles tab current.
  auto* pestanas = v->Widget("SSTab1")->findChild<QTabBar*>("pestanas");
  ASSERT_NE(pestanas, nullptr);
  EXPECT_EQ(pestanas->count(), 4);
  EXPECT_FALSE(pestanas->isTabVisible(0));
  EXPECT_EQ(pestanas->currentIndex(), 1);
  EXPECT_EQ(pestanas->tabText(1), "Articulos") << "the demo's caption, in proper case";
  // The articles grid with its visible columns.
  auto* grilla = qobject_cast<QTableWidget*>(v->Widget("MSFlexGrid2"));
  ASSERT_NE(grilla, nullptr);
  EXPECT_EQ(grilla->columnCount(), 102);
  EXPECT_EQ(grilla->horizontalHeaderItem(0)->text(), "Código");
  EXPECT_FALSE(grilla->isColumnHidden(1));
  EXPECT_EQ(grilla->columnWidth(15), 0);
  // The quick entry strip: each caption above its box, whole.
  const struct {
    const char* etiqueta;
    const char* caja;
    const char* texto;
  } rotulos[] = {{"Label6", "TxtAux1", "  CODIGO            DESCRIPCION"},
                 {"Label8", "TxtAux2", "CANTIDAD"},
                 {"Label9", "TxtAux3", "   PRECIO"}};
  for (const auto& r : rotulos) {
    SCOPED_TRACE(r.etiqueta);
    auto* rotulo = qobject_cast<QLabel*>(v->Widget(r.etiqueta));
    QWidget* caja = v->Widget(r.caja);
    ASSERT_NE(rotulo, nullptr);
    ASSERT_NE(caja, nullptr);
    EXPECT_EQ(rotulo->text().toStdString(), r.texto);
    EXPECT_LE(rotulo->fontMetrics().horizontalAdvance(rotulo->text()),
              rotulo->contentsRect().width());
    const QPoint aRotulo = rotulo->mapTo(v, QPoint(0, 0));
    const QPoint aCaja = caja->mapTo(v, QPoint(0, 0));
    EXPECT_LE(aRotulo.y() + rotulo->height(), aCaja.y()) << "above its box";
    EXPECT_EQ(aRotulo.x(), aCaja.x()) << "over its box";
  }
  // Header boxes with the customer taken, below the menu bar.
  auto* nombre = qobject_cast<QLineEdit*>(v->Widget("txtfields", 18));
  ASSERT_NE(nombre, nullptr);
  EXPECT_EQ(nombre->text(), "CONSUMIDOR FINAL");
  EXPECT_GE(v->Widget("FrmEnc")->mapTo(v, QPoint(0, 0)).y(), barra->height());
}

// The header's boxes are named as the counter's screen names them, each
// caption whole beside its box and its name in the box's tool tip, and no
// two controls of the header cover one another.
TEST_F(VentasQt, ElEncabezadoNombraSusCajasEnterasYSinEncimarse) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = prueba::Muestra(qt, f);
  ASSERT_NE(v, nullptr);
  const struct {
    const char* campo;
    const char* nombre;  // the box's name (tool tip)
    const char* titulo;  // its caption, when one is shown ("": none)
  } cajas[] = {{"CUENTA", "Cuenta", "Cuenta"},
               {"DOMICILIO", "Domicilio", "Domicilio"},
               {"LOCALIDAD", "Localidad", "Localidad"},
               {"CODIGOPOSTAL", "Codigo Postal", "Codigo Postal"},
               {"DOCUMENTONUMERO", "Numero de CUIT/CUIL/DNI", "Numero de CUIT/CUIL/DNI"},
               {"CONDICIONIVA", "Condicion de IVA", "Condicion de IVA"},
               {"TELEFONO", "Telefono", "Telefono"},
               {"Nombre", "Nombre", ""},
               {"Fecha", "Fecha", "Fecha"},
               {"IDCOND_CPRA_VTA", "Cond Venta:", "Cond Venta:"},
               {"IdMotivoVta", "Motivo", "Motivo"},
               {"IdVendedor", "Vdor:", "Vdor:"},
               {"IDLISTA", "Lista", "Lista"},
               {"IDDEPOSITO", "Deposito", "Deposito"},
               {"PorcRecargo", "% Recargo", "% Recargo"},
               {"CodigoImputacion", "Imputación", "Imputación"},
               {"RETIVA_IdRetencion", "Codigo Percepcion de IVA", "Codigo Percepcion de IVA"},
               {"RETIBR_IdRetencion", "Codigo Percepcion I.Btos.", "Codigo Percepcion I.Btos."}};
  for (const auto& c : cajas) {
    SCOPED_TRACE(c.campo);
    Control& caja = f.Campo(c.campo);
    if (!caja.Tag().empty() && !caja.Text().empty())
      continue;  // a code found shows its description instead
    EXPECT_EQ(caja.ToolTipText(), c.nombre);
    if (!*c.titulo) continue;
    Control& titulo = f.Titulo(c.campo);
    EXPECT_EQ(titulo.Caption(), c.titulo);
    auto* rotulo = qobject_cast<QLabel*>(v->Widget(titulo));
    QWidget* w = v->Widget(caja);
    ASSERT_NE(rotulo, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_LE(rotulo->fontMetrics().horizontalAdvance(rotulo->text()),
              rotulo->contentsRect().width())
        << "whole";
    EXPECT_LE(rotulo->geometry().right(), w->geometry().left()) << "left of its box";
  }
  // The price-class title follows its setting, the applied voucher's the type.
  EXPECT_EQ(f.Titulo("NombreClases").Caption(), "Clase Precio");
  EXPECT_EQ(f.Titulo("Aplicacion").Caption(), "Cpte Asoc.");
  // Nothing shown in the header frame covers anything else shown there.
  QWidget* marco = v->Widget("FrmEnc");
  ASSERT_NE(marco, nullptr);
  std::vector<QWidget*> vistos;
  for (QWidget* w : marco->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->isVisible()) continue;
    if (auto* l = qobject_cast<QLabel*>(w); l && l->text().trimmed().isEmpty()) continue;
    vistos.push_back(w);
  }
  ASSERT_GT(vistos.size(), 20u);
  for (size_t i = 0; i < vistos.size(); ++i)
    for (size_t j = i + 1; j < vistos.size(); ++j)
      EXPECT_FALSE(vistos[i]->geometry().intersects(vistos[j]->geometry()))
          << vistos[i]->objectName().toStdString() << " " << vistos[j]->objectName().toStdString();
  if (const char* capturas = std::getenv("PDV_CAPTURAS"))
    v->grab().save(QString::fromStdString(std::string(capturas) + "/encabezado.png"));
}

// A branch typed beside "Cuenta" shows in the header's boxes on the window:
// the branch's name, street and town over the account's.
TEST_F(VentasQt, LaSucursalDeLaCuentaSeVeEnElEncabezado) {
  Ajuste("UsaSucursalCliente", "SI");
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = prueba::Muestra(qt, f);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(EligeTipo(f, "NP"));  // an order: no sale condition to ask
  f.Campo("CUENTA").SetText("C0001");
  f.CampoValida(f.Campo("CUENTA"));
  f.Campo("SucursalCuenta").SetText("1");
  f.CampoValida(f.Campo("SucursalCuenta"));
  ASSERT_FALSE(f.CampoConError);
  QApplication::processEvents();
  const std::pair<const char*, const char*> vistas[] = {{"Nombre", "KIOSCO EL PROGRESO - CENTRO"},
                                                        {"DOMICILIO", "CORDOBA 1250"},
                                                        {"LOCALIDAD", "ROSARIO"}};
  for (const auto& [campo, texto] : vistas) {
    auto* caja = qobject_cast<QLineEdit*>(v->Widget(f.Campo(campo)));
    ASSERT_NE(caja, nullptr) << campo;
    EXPECT_EQ(caja->text().trimmed().toStdString(), texto) << campo;
  }
  if (const char* capturas = std::getenv("PDV_CAPTURAS"))
    v->grab().save(QString::fromStdString(std::string(capturas) + "/encabezado_sucursal.png"));
}

// After an electronic voucher type is chosen from the menu (the status window
// of the authority's request shown and hidden) and after an electronic
// voucher is stored, the keys the operator types reach the sales screen: the
// focused window is the screen's, F2 pressed on it is the save, and Alt+O
// opens the operations menu with no window manager to give the focus back.
TEST_F(VentasQt, ElFocoSigueEnLaPantallaTrasUnComprobanteElectronico) {
  prueba::ReiniciaModuloAfip();
  std::string error;
  std::unique_ptr<SimuladorAfip> sim = prueba::IniciaAutoridadLocal(
      carpeta.Ruta().string(),
      [this](const std::string& clave, const std::string& valor) { Ajuste(clave, valor); }, error);
  ASSERT_NE(sim, nullptr) << error;
  {
    HostQt qt;
    FrmMvTrakos f;
    VentanaFormulario* v = prueba::Muestra(qt, f);
    ASSERT_NE(v, nullptr);
    auto enLaPantalla = [&] { return QGuiApplication::focusWindow() == v->windowHandle(); };
    ASSERT_TRUE(HastaQue(enLaPantalla));
    QAction* electronica = v->Accion("MnuComprobante1", 5);
    ASSERT_NE(electronica, nullptr);
    electronica->trigger();
    ASSERT_TRUE(f.esElectronica);
    ASSERT_FALSE(f.NumeroAfip.empty()) << "the authority was asked, through its status window";
    EXPECT_TRUE(HastaQue(enLaPantalla)) << "the hidden status window keeps the keys";
    f.ComandosRecibidos.clear();
    operador.FallaSiInesperado(false);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F2);
    EXPECT_EQ(f.ComandosRecibidos, std::vector<std::string>{"GRABAR"});
    EXPECT_TRUE(HastaQue(enLaPantalla)) << "after the save's boxes";
    // The authorisation of a stored voucher shows and hides the same window.
    frmStatusPeticionRentas().Show(false);
    frmStatusPeticionRentas().agregaMensaje("Solicitando CAE");
    QApplication::processEvents();
    frmStatusPeticionRentas().Hide();
    EXPECT_TRUE(HastaQue(enLaPantalla))
        << "after the authorisation's status window: "
        << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->title().toStdString()
                                           : std::string("nobody"));
    // Alt+O opens the operations menu.
    QMenu* operaciones = v->findChild<QMenu*>("MnuOperaciones");
    ASSERT_NE(operaciones, nullptr);
    bool abierto = false;
    QObject::connect(operaciones, &QMenu::aboutToShow, [&] { abierto = true; });
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(HastaQue([&] { return abierto; }));
    operaciones->hide();
  }
  sim->Detener();
  prueba::ReiniciaModuloAfip();
}

// "Cancelar" (Escape in the code box) answered "Sí" in the real question
// box with the keyboard. Without a window manager the display server then
// leaves the keyboard to nobody (a window of the test stands in for the
// root window that takes it) while the keys still reach the screen under the
// pointer: Alt+O opens the operations menu instead of typing an "o" into the
// code box, and so does every menu title's Alt letter.
TEST_F(VentasQt, TrasCancelarAltOAbreElMenu) {
  PrompterQt cajas("PDV");
  prueba::EnPantallaConCajas(cajas, [&](FrmMvTrakos& f, VentanaFormulario* v, QLineEdit* codigo,
                                        Prompter*) {
    QWindow* pantalla = v->windowHandle();
    bool pregunto = false;
    prueba::RespondeConTecla(Qt::Key_S, [&](QWidget& w) {  // "&Sí"
      auto* caja = qobject_cast<QMessageBox*>(&w);
      pregunto = caja && caja->text().contains("abandonar la carga");
    });
    f.ComandosRecibidos.clear();
    QTest::keyClick(pantalla, Qt::Key_Escape);
    ASSERT_TRUE(pregunto);
    EXPECT_EQ(f.ComandosRecibidos, std::vector<std::string>{"CANCELAR"});
    QWidget raiz;
    raiz.setObjectName("raiz");
    raiz.show();
    ASSERT_TRUE(HastaQue([&] { return QGuiApplication::focusWindow() == raiz.windowHandle(); }));

    QMenuBar* barra = v->BarraMenu();
    ASSERT_NE(barra, nullptr);
    int conLetra = 0;
    for (QAction* titulo : barra->actions()) {
      const QKeySequence letra = QKeySequence::mnemonic(titulo->text());
      if (letra.isEmpty() || !titulo->menu()) continue;
      SCOPED_TRACE(titulo->text().toStdString());
      ++conLetra;
      QMenu* menu = titulo->menu();
      bool abierto = false;
      const QMetaObject::Connection c =
          QObject::connect(menu, &QMenu::aboutToShow, [&] { abierto = true; });
      QTest::keyClick(pantalla, letra[0].key(), Qt::AltModifier);
      EXPECT_TRUE(HastaQue([&] { return abierto; }));
      menu->hide();
      QObject::disconnect(c);
      EXPECT_EQ(codigo->text(), "");
    }
    EXPECT_GE(conLetra, 1) << "the operations menu has its letter";
  });
}

// After a question closed: the keyboard is on the screen's code box, and a
// code scanned at once, before anything else runs, becomes the articles
// grid's first line. The scanner's keys go to whichever window has the
// keyboard once the events already queued are taken.
void EscaneaTrasLaPregunta(VentanaFormulario& v, QLineEdit* codigo) {
  QApplication::processEvents();
  QWindow* destino = QGuiApplication::focusWindow();
  ASSERT_NE(destino, nullptr) << "nobody has the keyboard after the question";
  EXPECT_EQ(destino, v.windowHandle());
  EXPECT_EQ(QApplication::focusWidget(), codigo);
  for (char ch : std::string("7790001000064")) QTest::keyClick(destino, ch);
  QTest::keyClick(destino, Qt::Key_Return);
  auto* grilla = qobject_cast<QTableWidget*>(v.Widget("MSFlexGrid2"));
  ASSERT_NE(grilla, nullptr);
  ASSERT_NE(grilla->item(1, 0), nullptr);
  EXPECT_EQ(grilla->item(1, 0)->text(), QString::fromStdString(gUtil().CompletaCodigo("1001", 25)));
}

// A box shown over the screen (the tax authority's service unreachable, say)
// and answered: the code box has the keyboard again, and a code scanned at
// once, before anything else runs, becomes its line.
TEST_F(VentasQt, ElPrimerCodigoTrasUnaCajaNoSePierde) {
  PrompterQt cajas("PDV");
  prueba::EnPantallaConCajas(
      cajas, [&](FrmMvTrakos& f, VentanaFormulario* v, QLineEdit* codigo, Prompter* guion) {
        prueba::RespondeConTecla(Qt::Key_Return);
        (void)Prompt().MsgBox("No se pudo conectar con el servicio de AFIP",
                              msg::OKOnly | msg::Critical);
        // From here on the script answers: a real box nobody answers would wait
        // for ever (the scan's own questions, the cancel's "abandonar la carga").
        SetPrompter(guion);
        ASSERT_NO_FATAL_FAILURE(EscaneaTrasLaPregunta(*v, codigo));
        operador.Responde(msg::Yes, "abandonar la carga");
        f.Comando("CANCELAR");
      });
}

// A fiscal printer on a port with no device: its error box and the notice
// that the screen goes on without it come before the window, which then
// opens at its own size fitted to the screen (offscreen's is 800 x 800), as
// on any other start, and not at the smaller size that a start on a smaller
// screen left in the form values file.
TEST_F(VentasQt, TrasLasCajasDeLaImpresoraFiscalLaVentanaAbreConSuTamano) {
  {
    FrmMvTrakos previa;
    previa.Move(0, 0, 600 * 15, 500 * 15);
    ModGlobalFormularios::GuardaValoresFormulario(previa, "");
  }
  gIni().GrabaValor(ModGlobal::kArchivoIni, "Puertos", "COM2", carpeta.Archivo("sin_impresora"));
  RegImpresoraFiscal r = RegImpresoraFiscal::DesdeBytes({});
  const ClsSistema sistema;
  r.Clave = sistema.NombrePC() + "|" + sistema.NombreUsuario();
  r.Modelo = "HASAR";
  r.Puerto = "COM2";
  std::ofstream(carpeta.Archivo("Printers.Fis"), std::ios::binary) << r.Bytes();
  Rt_PrnFiscalH::LiberaControl();

  HostQt qt;
  PrompterQt cajas("PDV");
  Prompter* guion = SetPrompter(&cajas);
  // Each box answered as the operator did: "Cancelar" (Escape), then
  // "Aceptar" (Enter); whether the screen's window was up meanwhile.
  struct Vista {
    std::string texto;
    bool conVentana;
  };
  std::vector<Vista> vistas;
  const Qt::Key teclas[] = {Qt::Key_Escape, Qt::Key_Return};
  QPointer<QWidget> anterior;
  QTimer responde;
  QObject::connect(&responde, &QTimer::timeout, [&] {
    auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caja || caja == anterior || !caja->isVisible() || vistas.size() >= 2) return;
    anterior = caja;
    vistas.push_back(
        {caja->text().toStdString(), prueba::VentanaVisible("FrmMvTrakos") != nullptr});
    QTest::keyClick(caja, teclas[vistas.size() - 1]);
  });
  responde.start(10);
  {
    FrmMvTrakos f;
    ConectaControladorFiscal(f.Servicios);
    VentanaFormulario* v = prueba::Muestra(qt, f);
    responde.stop();
    SetPrompter(guion);
    ASSERT_EQ(vistas.size(), 2u);
    EXPECT_EQ(vistas[0].texto.rfind("Ha ocurrido el Siguiente Error (8010) No se puede abrir el "
                                    "puerto ",
                                    0),
              0u)
        << vistas[0].texto;
    EXPECT_EQ(vistas[1].texto,
              "Se detecto un error en la comunicacion con el impresor fiscal, se deshabilitan "
              "las opciones del controlador fiscal");
    EXPECT_FALSE(vistas[0].conVentana);
    EXPECT_FALSE(vistas[1].conVentana);
    EXPECT_FALSE(f.UsaImpresorFiscal);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(HastaQue([&] { return v->isVisible(); }));
    const QRect pantalla = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(v->width(), std::min(1280, pantalla.width()));
    EXPECT_EQ(v->height(), std::min(920, pantalla.height()));
  }
  Rt_PrnFiscalH::LiberaControl();
}

// Tab from the quick entry strip keeps the cashier on the strip or on the
// grids: never in a header box, where what is typed next would be stored
// as the voucher's origin ("Cpte Asoc.").
TEST_F(VentasQt, ElTabDeLaEntradaRapidaQuedaEnLaEntradaOEnLaGrilla) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = prueba::Muestra(qt, f);
  ASSERT_NE(v, nullptr);
  QLineEdit* codigo = prueba::CodigoConElTeclado(*v);
  ASSERT_NE(codigo, nullptr);
  const std::vector<const Control*> permitidos = {
      &f.Ctrl("TxtAux1"),     &f.Ctrl("TxtAux2"),     &f.Ctrl("TxtAux3"),     &f.Ctrl("SSTab1"),
      &f.Grid("MSFlexGrid1"), &f.Grid("MSFlexGrid2"), &f.Grid("MSFlexGrid3"), &f.Ctrl("txtEdit2")};
  const auto enLaEntrada = [&] {
    return std::find(permitidos.begin(), permitidos.end(), f.ActiveControl()) != permitidos.end();
  };
  // A code typed, not confirmed, and Tab to the quantity.
  QTest::keyClicks(codigo, "7790001000064");
  QTest::keyClick(codigo, Qt::Key_Tab);
  ASSERT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux2"));
  QTest::keyClicks(v->Widget("TxtAux2"), "3");
  // Tab on from "CANTIDAD", and on again while the strip keeps the keyboard.
  for (int i = 0; i < 3; ++i) {
    const Control* desde = f.ActiveControl();
    ASSERT_NE(desde, nullptr);
    const std::string nombre = desde->Name();
    if (nombre != "TxtAux2" && nombre != "TxtAux3") break;
    SCOPED_TRACE("Tab desde " + nombre);
    QTest::keyClick(v->Widget(*desde), Qt::Key_Tab);
    ASSERT_NE(f.ActiveControl(), nullptr);
    EXPECT_TRUE(enLaEntrada()) << f.ActiveControl()->Name() << " "
                               << f.ActiveControl()->DataField();
  }
  // What the cashier types next never reaches the applied-voucher box.
  if (QWidget* w = v->Widget(*f.ActiveControl())) QTest::keyClicks(w, "5000");
  EXPECT_EQ(f.Campo("AP_SUCURSAL").Text(), "");
}

// Every question of the prompt interface (a box, a text asked in a box, a
// file or a folder to choose) gives the keyboard back when it closes: the
// code box the cashier was in has it, and a code scanned at once becomes its
// line.
TEST_F(VentasQt, TrasCualquierPreguntaElCodigoTieneElTeclado) {
  PrompterQt preguntas("PDV");
  const struct {
    const char* nombre;
    std::function<void(Prompter&)> pregunta;
    int tecla;  // closes it
  } casos[] = {
      {"caja", [](Prompter& p) { (void)p.MsgBox("Sin conexion", msg::OKOnly, "ATENCION"); },
       Qt::Key_Return},
      {"texto",
       [](Prompter& p) { (void)p.InputBox("Ingrese la cantidad", "Cantidad", "1", nullptr); },
       Qt::Key_Return},
      {"archivo", [](Prompter& p) { (void)p.EligeArchivo("Importar", "Texto|*.txt", true); },
       Qt::Key_Escape},
      {"carpeta", [](Prompter& p) { (void)p.EligeCarpeta("Carpeta de destino"); }, Qt::Key_Escape},
  };
  prueba::EnPantallaConCajas(
      preguntas, [&](FrmMvTrakos& f, VentanaFormulario* v, QLineEdit* codigo, Prompter* guion) {
        QWindow* pantalla = v->windowHandle();
        auto* grilla = qobject_cast<QTableWidget*>(v->Widget("MSFlexGrid2"));
        ASSERT_NE(grilla, nullptr);
        for (const auto& c : casos) {
          SCOPED_TRACE(c.nombre);
          SetPrompter(&preguntas);
          prueba::RespondeConTecla(c.tecla);
          c.pregunta(preguntas);
          // From here on the script answers (the scan's own questions, the
          // cancel's "abandonar la carga").
          SetPrompter(guion);
          ASSERT_NO_FATAL_FAILURE(EscaneaTrasLaPregunta(*v, codigo));
          // The cancel command gives the sale up (its question answered by the
          // script) and leaves the keyboard where it was for the next question.
          operador.Responde(msg::Yes, "abandonar la carga");
          f.Comando("CANCELAR");
          EXPECT_TRUE(operador.SinPendientes());
          QApplication::processEvents();
          EXPECT_EQ(grilla->item(1, 0) ? grilla->item(1, 0)->text() : QString(), QString());
          EXPECT_EQ(QGuiApplication::focusWindow(), pantalla);
          EXPECT_EQ(QApplication::focusWidget(), codigo) << "after the cancel";
        }
      });
}

// The subtotal box under the articles grid shows the whole figure, however
// long: a large sale is never read as another amount cut on its left.
TEST_F(VentasQt, ElSubtotalSeVeEntero) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = prueba::Muestra(qt, f);
  ASSERT_NE(v, nullptr);
  auto* total = qobject_cast<QLabel*>(v->Widget("LblTotal"));
  ASSERT_NE(total, nullptr);
  const struct {
    const char* texto;  // typed in the code box
    size_t largo;       // the figure's length at least
  } casos[] = {{"7790001000064", 8},
               {"4000*7790001000064", 12},
               {"99999999*7790001000064", 18},
               // Twelve whole digits: the longest amount a line may carry.
               {"399000000*7790001000064", 18}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    for (QChar ch : QString(c.texto)) Tecla(v->Widget("TxtAux1"), ch.unicode(), Qt::NoModifier, ch);
    Tecla(v->Widget("TxtAux1"), Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::processEvents();
    const std::string figura = f.Ctrl("LblTotal").Caption();
    EXPECT_EQ(total->text().toStdString(), figura);
    EXPECT_GE(figura.size(), c.largo);
    const int ancho = total->fontMetrics().horizontalAdvance(total->text());
    EXPECT_LE(ancho, total->contentsRect().width())
        << "\"" << figura << "\" needs " << ancho << " px in a box of "
        << total->contentsRect().width();
    operador.Responde(msg::Yes, "abandonar la carga");
    f.Comando("CANCELAR");
    EXPECT_EQ(f.Grid("MSFlexGrid2").TextMatrix(1, 0), "");
  }
}

// A line of the articles grid as shown: its quantity and its total.
struct FilaMostradaQt {
  std::string cantidad, total;
  bool operator==(const FilaMostradaQt&) const = default;
  friend std::ostream& operator<<(std::ostream& o, const FilaMostradaQt& x) {
    return o << x.cantidad << " / " << x.total;
  }
};

// A negative quantity typed in the code box is netted against the lines of
// the same article above it: every line the grid shows carries the quantity
// and total it will be stored with, and they add up to the subtotal.
TEST_F(VentasQt, UnaCantidadNegativaDejaLaGrillaComoSeGrabara) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = prueba::Muestra(qt, f);
  ASSERT_NE(v, nullptr);
  auto* grilla = qobject_cast<QTableWidget*>(v->Widget("MSFlexGrid2"));
  ASSERT_NE(grilla, nullptr);
  using Fila = FilaMostradaQt;
  const struct {
    std::vector<const char*> codigos;  // typed in the code box, each with Enter
    std::vector<Fila> filas;           // the lines shown afterwards
    const char* subtotal;
  } casos[] = {
      {{"2*7790001000064", "-1*7790001000064"}, {{"1", "2504,7"}, {"0", "0"}}, "2.504,70"},
      {{"7790001000064", "7790001000064", "-1*7790001000064"},
       {{"0", "0"}, {"1", "2504,7"}, {"0", "0"}},
       "2.504,70"},
      {{"3*7790001000064", "7790001000125", "-2*7790001000064"},
       {{"1", "2504,7"}, {"1", "5674,9"}, {"0", "0"}},
       "8.179,60"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigos.back());
    for (const char* codigo : c.codigos) {
      for (QChar ch : QString(codigo))
        Tecla(v->Widget("TxtAux1"), ch.unicode(), Qt::NoModifier, ch);
      Tecla(v->Widget("TxtAux1"), Qt::Key_Return, Qt::NoModifier, "\r");
    }
    QApplication::processEvents();
    std::vector<Fila> vistas;
    for (int i = 1; i <= static_cast<int>(c.filas.size()); ++i) {
      auto texto = [&](int col) {
        const QTableWidgetItem* it = grilla->item(i, col);
        return it ? it->text().toStdString() : std::string();
      };
      vistas.push_back({texto(ColArticulos::Cantidad), texto(ColArticulos::TotalMostrado)});
    }
    EXPECT_EQ(vistas, c.filas);
    EXPECT_EQ(f.Ctrl("LblTotal").Caption(), c.subtotal);
    operador.Responde(msg::Yes, "abandonar la carga");
    f.Comando("CANCELAR");
    EXPECT_EQ(f.Grid("MSFlexGrid2").TextMatrix(1, 0), "");
  }
}

TEST_F(VentasQt, LasTeclasDeLosWidgetsLleganALosComandos) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = prueba::Muestra(qt, f);
  ASSERT_NE(v, nullptr);
  QWidget* codigo = v->Widget("TxtAux1");
  ASSERT_NE(codigo, nullptr);
  operador.Responde(msg::OK, "Debe informar la fecha!!!");
  Tecla(codigo, Qt::Key_F2);
  EXPECT_EQ(f.ComandosRecibidos, std::vector<std::string>{"GRABAR"});
  // A menu shortcut typed in a box: the credit note, not the box's own Ctrl+N.
  Tecla(codigo, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(f.CodigoPantalla(), "NC");
  // A code typed and confirmed becomes a line shown on the grid.
  for (QChar c : QString("7790001000064"))
    Tecla(v->Widget("TxtAux1"), c.unicode(), Qt::NoModifier, c);
  Tecla(v->Widget("TxtAux1"), Qt::Key_Return, Qt::NoModifier, "\r");
  auto* grilla = qobject_cast<QTableWidget*>(v->Widget("MSFlexGrid2"));
  ASSERT_NE(grilla, nullptr);
  ASSERT_NE(grilla->item(1, 0), nullptr);
  EXPECT_EQ(grilla->item(1, 0)->text(), QString::fromStdString(CodigoGuardado("1001")));
  EXPECT_EQ(grilla->item(1, 1)->text(), "YERBA MATE SUAVE 500 G");
}

}  // namespace

namespace {

TEST_F(VentasQt, ElDialogoDeEntregaMuestraSusCajasYBotones) {
  HostQt qt;
  FrmDatosReparto d;
  d.Show(false);
  VentanaFormulario* v = qt.Ventana(d);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->windowTitle(), "Datos de Entrega");
  // The five boxes in a column beside their labels, the place lines widest.
  for (int i = 0; i < 5; ++i) {
    auto* caja = qobject_cast<QLineEdit*>(v->Widget("txtfields", i));
    ASSERT_NE(caja, nullptr) << i;
    EXPECT_TRUE(caja->isVisible()) << i;
    EXPECT_GT(caja->x(), v->Widget("LblCampo" + std::to_string(i))->x()) << i;
  }
  EXPECT_EQ(qobject_cast<QLineEdit*>(v->Widget("txtfields", 3))->maxLength(), 4);
  EXPECT_GT(v->Widget("txtfields", 1)->width(), 3 * v->Widget("txtfields", 3)->width());
  for (const char* b : {"CmdAceptar", "CmdConsultar", "CmdCancelar"}) {
    QWidget* w = v->Widget(b);
    ASSERT_NE(w, nullptr) << b;
    EXPECT_LT(w->geometry().bottom(), v->height()) << b << " inside the dialog";
  }
  if (const char* captura = std::getenv("PDV_CAPTURA")) v->grab().save(captura);
  d.Descarga();
}

TEST_F(VentasQt, ElDialogoDeCentrosDeCostoMuestraElRepartoYSeCierraConTeclas) {
  HostQt qt;
  const Contexto ctx = ContextoDeLaSesion();
  Servicios servicios;
  servicios.prompt = &operador;
  DistribucionCCosto dist(ctx);
  ASSERT_TRUE(dist.CargarCcostos("4104", TipoImporte(1500), "", ""));
  dist.Titulo = "FC 0001-00000012 B";
  FrmConfirmaCCosto d(dist, servicios);
  d.Muestra();
  d.Show(false);
  VentanaFormulario* v = qt.Ventana(d);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->windowTitle(), "Confirmación de Centros de Costo");
  auto* grilla = qobject_cast<QTableWidget*>(v->Widget("FgCCosto"));
  ASSERT_NE(grilla, nullptr);
  ASSERT_EQ(grilla->rowCount(), 4);  // the titles and three centres
  EXPECT_EQ(grilla->item(1, 1)->text(), "21");
  EXPECT_EQ(grilla->item(1, 4)->text(), "900,00");
  EXPECT_EQ(qobject_cast<QComboBox*>(v->Widget("cboTablasDist"))->currentText(),
            "SERV    - Servicios - Mano de obra y capacitación");
  for (const char* b : {"CmdAceptar", "CmdConsultar", "CmdCancelar"}) {
    QWidget* w = v->Widget(b);
    ASSERT_NE(w, nullptr) << b;
    EXPECT_LT(w->geometry().bottom(), v->height()) << b << " inside the dialog";
  }
  if (const char* captura = std::getenv("PDV_CAPTURA_CCOSTO")) v->grab().save(captura);
  // Escape on the window cancels.
  Tecla(v, Qt::Key_Escape);
  EXPECT_TRUE(d.gCancelar);
  EXPECT_FALSE(d.Visible());
  d.Descarga();
}

// "CUENTA CORRIENTE" chosen in the list "CONDICION DE VENTA" with a click on
// its row and "Aceptar", as the operator does with the mouse: the sale
// condition box takes a condition with days and the due date beside it.
TEST_F(VentasQt, LaCuentaCorrienteElegidaConUnClickQuedaEnLaCondicion) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = prueba::Muestra(qt, f);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(EligeTipo(f, "FC"));
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("CUENTA").SetText("C0001");
  bool elegida = false;
  prueba::EsperaVentana espera("Lib_FrmCons3", [&](VentanaFormulario* lista) {
    EXPECT_EQ(lista->windowTitle().toStdString(), "CONDICION DE VENTA");
    auto* tabla = lista->findChild<QTableWidget*>("ListView1");
    QTableWidgetItem* fila = nullptr;
    for (int r = 0; tabla && r < tabla->rowCount() && !fila; ++r)
      for (int c = 0; c < tabla->columnCount() && !fila; ++c)
        if (tabla->item(r, c) && tabla->item(r, c)->text().startsWith("C U E N T A"))
          fila = tabla->item(r, c);
    if (!fila) {
      ADD_FAILURE() << "the list offers no current account";
      prueba::CierraVentanas();
      return;
    }
    QTest::mouseClick(tabla->viewport(), Qt::LeftButton, {}, tabla->visualItemRect(fila).center());
    QApplication::processEvents();
    lista->findChild<QPushButton*>("CmdAceptar")->click();
    elegida = true;
  });
  f.CampoValida(f.Campo("CUENTA"));
  ASSERT_TRUE(elegida);
  EXPECT_EQ(Recorta(f.Campo("IDCOND_CPRA_VTA").Text()), "2");
  EXPECT_EQ(f.Ctrl("lblDescVencimiento").Caption(), "14/04/2026");
  EXPECT_FALSE(f.VentaContado);
}

}  // namespace
