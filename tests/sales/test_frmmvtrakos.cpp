// The frame of the sales screen on a session opened on the demo database:
// the operator's rights, the status bar, closing (the access log's leaving
// time), the change of user, the point of sale on hold and the restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "data/db_dll.h"
#include "payment/frmsalidacaja.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/host_sin_pantalla.h"
#include "platform/prompter_guion.h"
#include "platform/rutas.h"
#include "sales/frmmvtrakos.h"
#include "session/frm_loginv.h"
#include "session/frmtpvespera.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"
#include "session/principalpdv.h"
#include "support/base_prueba.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "tests/session/inicio_prueba.h"

namespace {

using prueba::LanzadorQueAnota;
using prueba::PantallaVentas;

TEST_F(PantallaVentas, AlCargarMuestraLaBarraYLosDerechosDelOperador) {
  FrmMvTrakos f;
  f.Show(false);
  EXPECT_EQ(f.Caption(), "Carga de Comprobantes de Trakos");
  Control& barra = f.Ctrl("sbStatusBar");
  EXPECT_EQ(barra.Panel("USUARIO").Text, "Uid: DEMO");
  EXPECT_EQ(barra.Panel("CAJA").Text, "1 CAJA 1");
  EXPECT_EQ(f.Ctrl("TbarImp").Button("CambiarUsuario").ToolTipText, "Usuario: DEMO");
  EXPECT_TRUE(f.PuedeModificarPrecio && f.PuedeCantidadNegativa && f.PuedeDescontar &&
              f.PuedeRecargar && f.PuedeModificarLista);
  EXPECT_EQ(gCaja, "   1");
  EXPECT_EQ(Campo(f, "IDDEPOSITO").Text(), "1");
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(PantallaVentas, DerechosSegunLaFilaDelUsuario) {
  struct Caso {
    const char* nombre;
    std::string columnas;  // SET of the CAJERO row
    bool precio, negativa, descuento, recargo, lista, cajon;
    std::string caja, deposito;
  };
  const Caso casos[] = {
      {"todo nulo",
       "V_ModificaPrecio = NULL, V_CantidadNegativa = NULL, V_Descuentos = NULL, V_Recargos = "
       "NULL, V_Abrircajon = NULL, ModificaListaPrecios = NULL, IDCAJA = NULL, IdDeposito = NULL",
       true, true, true, true, false, true, "", "9"},
      {"sin derechos",
       "V_ModificaPrecio = 0, V_CantidadNegativa = 0, V_Descuentos = 0, V_Recargos = 0, "
       "V_Abrircajon = 0, ModificaListaPrecios = 0, IDCAJA = '   4', IdDeposito = '  2 '",
       false, false, false, false, false, false, "   4", "2"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Ejecutar("UPDATE TA_USUARIOS SET " + c.columnas + " WHERE NOMBRE = 'CAJERO'");
    FrmMvTrakos f;
    Campo(f, "IDDEPOSITO").SetText("9");
    gUsuarioActual = "CAJERO";
    f.DatosUsuario();
    EXPECT_EQ(f.PuedeModificarPrecio, c.precio);
    EXPECT_EQ(f.PuedeCantidadNegativa, c.negativa);
    EXPECT_EQ(f.PuedeDescontar, c.descuento);
    EXPECT_EQ(f.PuedeRecargar, c.recargo);
    EXPECT_EQ(f.PuedeModificarLista, c.lista);
    EXPECT_EQ(Campo(f, "PorcRecargo").Enabled(), c.recargo);
    EXPECT_EQ(Campo(f, "IDLISTA").Enabled(), c.lista);
    EXPECT_EQ(f.Ctrl("MnuComprobante6").Enabled(), c.cajon);
    EXPECT_EQ(f.Ctrl("Image1", 11).Enabled(), c.cajon);
    EXPECT_EQ(gCaja, c.caja);
    EXPECT_EQ(Campo(f, "IDDEPOSITO").Text(), c.deposito);
  }

  // A user without a row: line rights granted, the price list denied, the
  // change of user disabled, till and deposit as they were.
  FrmMvTrakos f;
  gUsuarioActual = "NADIE";
  gCaja = "   7";
  f.DatosUsuario();
  EXPECT_TRUE(f.PuedeModificarPrecio && f.PuedeRecargar);
  EXPECT_FALSE(f.PuedeModificarLista);
  const BotonBarra& b = f.Ctrl("TbarImp").Button("CambiarUsuario");
  EXPECT_FALSE(b.Enabled);
  EXPECT_EQ(b.ToolTipText, "Usuario: NADIE(Inexistente)");
  EXPECT_EQ(gCaja, "   7");
}

TEST_F(PantallaVentas, CerrarRegistraLaSalidaYTerminaElPrograma) {
  FrmMvTrakos f;
  f.Show(false);
  Campo(f, "PorcRecargo").SetText("5");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"), 1);
  operador.Responde(msg::Yes, "abandonar la carga");
  f.PulsaTecla('O', tecla::CtrlMask);
  EXPECT_FALSE(f.Cargado());
  EXPECT_EQ(salidas, 1);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"), 0);
  EXPECT_FALSE(gDB().gOpenFlag);
  // The control values are kept for the next start.
  EXPECT_TRUE(std::filesystem::exists(ModGlobalFormularios::ArchivoValoresFormulario(f, "")));
  EXPECT_EQ(ModGlobalFormularios::ArchivoValoresFormulario(f, ""),
            gUtil().AgregaBarra(gEquipo().CarpetaTemporal()) + "FrmMvTrakos.PRM")
      << "the account's temporary folder";
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(PantallaVentas, AbiertaSobreUnComprobanteSoloSeOculta) {
  FrmMvTrakos f;
  int liberado = 0, subido = 0;
  f.AlSalir = [&] { ++subido; };
  f.Show(false);
  f.CpteDesdeParametros = true;
  f.AlLiberar = [&] { ++liberado; };
  operador.Responde(msg::Yes, "abandonar la carga");
  EXPECT_TRUE(f.Comando("cerrar"));
  EXPECT_EQ(liberado, 1);
  EXPECT_EQ(subido, 0);
  EXPECT_EQ(salidas, 0);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"), 1);
}

TEST_F(PantallaVentas, UnPasoQueFallaAlCerrarSeInforma) {
  FrmMvTrakos f;
  f.AlSalir = [] { throw ErrorEjecucion(5, "Fallo al subir tarjetas", "Prueba"); };
  f.Show(false);
  operador.Responde(msg::Yes, "abandonar la carga");
  operador.Responde(msg::Ignore, "Fallo al subir tarjetas");
  f.Comando("CERRAR");
  EXPECT_NE(operador.Ultimo().titulo.find("Form_Unload"), std::string::npos);
  EXPECT_EQ(salidas, 1);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"), 0);
}

// Left at the error box, the closing still ends the program: no process
// stays behind without a window, holding the program folder's single copy.
TEST_F(PantallaVentas, QuienSaleEnLaCajaDeErrorAlCerrarTerminaElPrograma) {
  FrmMvTrakos f;
  f.AlSalir = [] { throw ErrorEjecucion(5, "Fallo al subir tarjetas", "Prueba"); };
  f.Show(false);
  operador.Responde(msg::Yes, "abandonar la carga");
  operador.Responde(msg::Abort, "Fallo al subir tarjetas");
  f.Comando("CERRAR");
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_FALSE(f.Cargado());
  EXPECT_EQ(salidas, 1);
}

TEST_F(PantallaVentas, CambioDeUsuario) {
  FrmMvTrakos f;
  f.Show(false);
  // Cancelled: nothing changes.
  host.AlMostrarModal("Frm_LoginV", [](Formulario& p) { p.Pulsa(p.Ctrl("CmdCancelar")); });
  f.Ctrl("TbarImp").ButtonClick(4);
  EXPECT_EQ(gUsuarioActual, "DEMO");

  AlIngresar("CAJERO", "cajero");
  f.Ctrl("TbarImp").ButtonClick(4);
  EXPECT_EQ(gUsuarioActual, "CAJERO");
  EXPECT_EQ(gDB().gUsuario, "CAJERO");
  EXPECT_EQ(gPasswordConexion.ComoTexto(), "cajero");
  EXPECT_EQ(f.LoginV().Clave, "");
  EXPECT_EQ(gParametrosConexion, ModGlobal::ArmaParametrosConexion("(local)", archivo, "CAJERO"));
  EXPECT_EQ(f.Ctrl("sbStatusBar").Panel("USUARIO").Text, "Uid: CAJERO");
  EXPECT_EQ(f.Ctrl("TbarImp").Button("CambiarUsuario").ToolTipText, "Usuario: CAJERO");
  EXPECT_FALSE(f.PuedeDescontar);
  // The first operator's session ended and the new one began.
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE Usuario = 'DEMO' AND EGRESO IS NOT "
                   "NULL"),
            1);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE Usuario = 'CAJERO' AND EGRESO IS "
                   "NULL"),
            1);
  EXPECT_TRUE(operador.Mostrados().empty());
}

// A change of user whose session cannot be made ends the program; the
// session that ended with it keeps its leaving time.
TEST_F(PantallaVentas, UnCambioDeUsuarioQueNoIniciaTerminaConLaSalidaRegistrada) {
  FrmMvTrakos f;
  f.Show(false);
  // The new session fails at its look-up masks, after its connection opened.
  ModGlobal::FijaCreaMascarasConsultas(
      [] { throw ErrorEjecucion(75, "Error de acceso a la ruta o el archivo", "Prueba"); });
  AlIngresar("CAJERO", "cajero");
  operador.Responde(msg::Cancel, "Ha ocurrido el Siguiente Error (75)");
  f.Ctrl("TbarImp").ButtonClick(4);
  ModGlobal::FijaCreaMascarasConsultas({});
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_EQ(salidas, 1);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso"), 1);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE Usuario = 'DEMO' AND EGRESO IS NOT "
                   "NULL"),
            1);
}

TEST_F(PantallaVentas, EnEsperaHastaLaClaveOSalirDelSistema) {
  FrmMvTrakos f;
  f.Show(false);
  host.AlMostrarModal("FrmTPVEspera", [](Formulario& p) {
    p.Ctrl("TxtContraseña").SetText("demo");
    p.Pulsa(p.Ctrl("CmdAceptar"));
  });
  f.PulsaTecla('W', tecla::CtrlMask);
  EXPECT_TRUE(f.Cargado());
  EXPECT_EQ(salidas, 0);

  // "Salir del Sistema" declined at the question: the point of sale stays on
  // hold, and only the password (or leaving the program) lifts it.
  int mostrada = 0;
  host.AlMostrarModal("FrmTPVEspera", [&](Formulario& p) {
    ++mostrada;
    p.Pulsa(p.Ctrl("CmdSalir"));
  });
  operador.Responde(msg::No, "abandonar la carga");
  host.AlMostrarModal("FrmTPVEspera", [&](Formulario& p) {
    ++mostrada;
    p.Ctrl("TxtContraseña").SetText("demo");
    p.Pulsa(p.Ctrl("CmdAceptar"));
  });
  f.PulsaTecla('W', tecla::CtrlMask);
  EXPECT_EQ(mostrada, 2) << "shown again after the No";
  EXPECT_TRUE(f.Cargado());
  EXPECT_TRUE(operador.SinPendientes());

  host.AlMostrarModal("FrmTPVEspera", [](Formulario& p) { p.Pulsa(p.Ctrl("CmdSalir")); });
  operador.Responde(msg::Yes, "abandonar la carga");
  f.Pulsa(f.Ctrl("Image1", 8));
  EXPECT_FALSE(f.Cargado());
  EXPECT_EQ(salidas, 1);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"), 0);
}

// A request to end the program while the point of sale is on hold closes the
// sales screen beneath the lock screen, which then gives way instead of
// showing itself again over nothing.
TEST_F(PantallaVentas, ElFinDelProgramaEnEsperaLevantaLaPantallaDeEspera) {
  FrmMvTrakos f;
  f.Show(false);
  int mostrada = 0;
  host.AlMostrarModal("FrmTPVEspera", [&](Formulario& p) {
    ++mostrada;
    f.Descarga(modo_descarga::Sistema);
    p.Hide();  // the end of the program leaves every modal loop
  });
  // Only so that a lock that insists lets the test end.
  host.AlMostrarModal("FrmTPVEspera", [&](Formulario& p) {
    ++mostrada;
    p.Pulsa(p.Ctrl("CmdSalir"));
  });
  f.PulsaTecla('W', tecla::CtrlMask);
  EXPECT_EQ(mostrada, 1);
  EXPECT_FALSE(f.Cargado());
  EXPECT_FALSE(f.Espera().Cargado());
  EXPECT_EQ(salidas, 1);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"), 0);
}

TEST_F(PantallaVentas, AutollamadaPasaLaClavePorElEntorno) {
  LanzadorQueAnota lanzador;
  FrmMvTrakos f;
  f.Autollamada();
  ASSERT_EQ(lanzador.llamadas.size(), 1u);
  const auto& ll = lanzador.llamadas[0];
  EXPECT_EQ(ll.programa, RutaEjecutable());
  ASSERT_EQ(ll.argumentos.size(), 1u);
  EXPECT_EQ(ll.argumentos[0], gParametrosConexion + " ;@PREVIAINSTANCIA");
  EXPECT_EQ(ll.argumentos[0].find("demo"), std::string::npos);
  ASSERT_TRUE(ll.credencial);
  EXPECT_EQ(gUtil().Decodifica(*ll.credencial), "demo");
}

}  // namespace

namespace {

using prueba::PantallaVentas;

// Ctrl+P opens the cash movements with the cash account proposed; a
// withdrawal typed there is stored.
TEST_F(PantallaVentas, SalidasDeCajaDesdeElMenu) {
  FrmMvTrakos f;
  f.Show(false);
  EXPECT_EQ(f.Ctrl("MnuComprobante3", 0).Caption(), "Salidas de Caja (Egresos)");
  bool abierto = false;
  host.AlMostrarModal("FrmSalidaCaja", [&](Formulario& s) {
    abierto = true;
    auto& caja = static_cast<FrmSalidaCaja&>(s);
    EXPECT_EQ(caja.Campo("Cuenta").Text(), "1101");
    EXPECT_EQ(caja.Campo("TC").Text(), "CJ");
    caja.Campo("Importe").SetText("20");
    caja.PulsaTecla(tecla::F2);
    EXPECT_EQ(caja.Grabados(), 1);
    caja.PulsaTecla(tecla::Escape);
  });
  f.PulsaTecla('P', tecla::CtrlMask);
  EXPECT_TRUE(abierto);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'CJ'").ComoEntero(), 2);
}

}  // namespace
