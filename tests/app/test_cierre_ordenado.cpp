// The terminal's ordinary end when the operator answers "No" to the
// lost-connection question: a real sales screen rendered offscreen on the demo
// database, Ctrl+R typed on it reaching a command whose statement finds its
// server gone, the data layer's own question answered "No" (by the scripted
// operator, and on the real message box by its button), then the event loop
// returns 0 with the screen unloaded, its window gone and the session's
// leaving time written. Ending the process inside the key handler, as the
// data layer does with no request-to-end installed, kills the test instead.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <csignal>

#include "app/pdv/cierre_ordenado.h"
#include "data/db_dll.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "platform/qt/prompter_qt.h"
#include "sales/frmmvtrakos.h"
#include "support/prueba_dbdll.h"
#include "tests/sales/pantalla_ventas_prueba.h"

namespace {

class CierreDelPrograma : public prueba::PantallaVentas {
 protected:
  void SetUp() override {
    prueba::PantallaVentas::SetUp();
    RegistraBackendPrueba();
    DB_Dll::ArchivoErrores(carpeta.Archivo("QKERR.LOG"));
  }
  // The central base the command reads, on the backend that loses its
  // connection on purpose.
  void AbreCentral() {
    EstadoPrueba() = {};
    central.gServidor = "PRUEBA";
    central.gDBName = archivo;
    central.gUsuario = "sa";
    central.OpenServerADODB(false, ad::UseClient, {}, false, false);
    ASSERT_TRUE(central.gOpenFlag);
  }
  void TearDown() override {
    DB_Dll::ArchivoErrores(Variant(std::string()));
    prueba::PantallaVentas::TearDown();
  }

  QApplication& app_ = AplicacionQt();
  DB_Dll central;
};

TEST_F(CierreDelPrograma, ElNoAnteLaConexionPerdidaCierraLaPantallaYTerminaElBucle) {
  struct Caso {
    const char* como;
    bool cajaReal;  // the question on a real message box, answered by its button
  };
  for (const Caso& c : {Caso{"operador con guion", false}, Caso{"caja de mensaje", true}}) {
    SCOPED_TRACE(c.como);
    if (c.cajaReal) {
      // The first case ended the fixture's session: this one signs in again.
      std::string conexion;
      ASSERT_TRUE(ModGlobal::InicializaSistema(
          false, PrincipalPDV::LineaConexion("(local)", archivo, "DEMO", "demo"), conexion, 3));
      PrincipalPDV::ArmaParametrosConexion();
    }
    ASSERT_NO_FATAL_FAILURE(AbreCentral());
    HostQt qt;
    PrompterQt cajas("PDV");
    // The real boxes for this case, the scripted operator back after it.
    struct Cajas {
      Prompter* anterior;
      ~Cajas() {
        if (anterior) SetPrompter(anterior);
      }
    } enUso{c.cajaReal ? SetPrompter(&cajas) : nullptr};
    // The program's own end of the sales screen: the event loop returns.
    FrmMvTrakos::FijaSalidaPrograma([this] {
      ++salidas;
      QCoreApplication::exit(0);
    });
    int preguntas = 0;
    int respuesta = 0;
    {
      QObject ambito;  // owns this case's timers
      FrmMvTrakos f;
      volatile std::sig_atomic_t pedido = 0;
      int sinPantalla = 0;
      CierreOrdenado cierre(f, pedido, [&] { ++sinPantalla; });
      f.Servicios.RecepcionManual = [&](FrmMvTrakos&) {
        // The server goes away for good: the statement fails and every
        // reconnection fails until the operator is asked.
        EstadoPrueba().fallos = 1;
        EstadoPrueba().corta = true;
        EstadoPrueba().aperturasFallidas = 1000;
        EXPECT_FALSE(
            central.EjecutaConsultaSQL(std::string_view("SELECT COUNT(*) FROM TA_CONFIGURACION")));
      };
      f.Show(false);
      cierre.PantallaLista();
      QPointer<VentanaFormulario> v = qt.Ventana(f);
      ASSERT_NE(v, nullptr);
      QWidget* codigo = v->Widget("TxtAux1");
      ASSERT_NE(codigo, nullptr);
      if (c.cajaReal) {
        // The operator reads the box and clicks "No".
        QTimer::singleShot(0, [&] {
          QTimer* mira = new QTimer(&ambito);
          QObject::connect(mira, &QTimer::timeout, [&, mira] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caja) return;
            mira->deleteLater();
            mira->stop();
            if (caja->text().contains("Se perdio la conexion con la base de datos")) ++preguntas;
            // The box's answers are its buttons' names.
            auto* no = caja->findChild<QAbstractButton*>(QString::number(msg::No));
            ASSERT_NE(no, nullptr);
            no->click();
          });
          mira->start(20);
        });
      } else {
        operador.Responde(msg::No, "Se perdio la conexion con la base de datos");
      }
      QTimer::singleShot(0, [&] {
        QKeyEvent ctrlR(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier, QString(QChar(18)));
        QApplication::sendEvent(codigo, &ctrlR);
      });
      // A bound far above the few ticks the end takes, so a loop that never
      // ends fails instead of hanging.
      QTimer guardia;
      guardia.setSingleShot(true);
      QObject::connect(&guardia, &QTimer::timeout, [] { QCoreApplication::exit(99); });
      guardia.start(180000);
      respuesta = app_.exec();
      EXPECT_FALSE(f.Cargado());
      EXPECT_EQ(qt.Ventana(f), nullptr);
      EXPECT_EQ(pedido, 0);
      EXPECT_EQ(sinPantalla, 0);
      // The window, deleted once its own event returned, goes while the
      // application object is there.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(v.isNull());
    }
    EXPECT_EQ(respuesta, 0);
    EXPECT_EQ(salidas, 1);
    salidas = 0;
    if (c.cajaReal) {
      EXPECT_EQ(preguntas, 1);
    } else {
      ASSERT_EQ(operador.Mostrados().size(), 1u);
      EXPECT_EQ(operador.Ultimo().titulo, "AVISO AL OPERADOR");
      EXPECT_TRUE(operador.SinPendientes());
    }
    // The session ended the ordinary way: its leaving time is written.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"), 0);
    prueba::CierraSesion();
  }
}

}  // namespace
