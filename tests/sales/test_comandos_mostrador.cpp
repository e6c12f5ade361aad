// The counter commands of the sales screen on the demo database: the
// collections program, the fiscal closing, the partial transfer, the till
// count with its print, the drawer's right, the print choice per voucher
// type and the manual reception, each from its menu entry or key.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "data/db_dll.h"
#include "payment/frmbilletes.h"
#include "payment/impresion_arqueo.h"
#include "platform/cls_ini.h"
#include "platform/cls_utiles.h"
#include "platform/rutas.h"
#include "print/cls_reportes.h"
#include "rutas_compilacion.h"
#include "sales/comandos_mostrador.h"
#include "sales/frmmvtrakos.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"

namespace {

using prueba::LanzadorQueAnota;

// Each test gets its own sales screen, shown and wired to the counter commands, and drives it by
// key or side button as an operator would. Tests that may start a program declare a
// LanzadorQueAnota first, so the launch is recorded and can be inspected.
class ComandosMostradorPrueba : public prueba::PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    f.Show(false);
    // The context goes in as a callable rather than as a value: tests set gFechaOperativa after
    // this call and still expect the new date on the program's line.
    ConectaComandosMostrador(
        f, [] { return ContextoDeLaSesion(); }, Servicios{&operador, &reportes});
  }
  void TearDown() override {
    // The fiscal closing unloads the screen itself, so it is unloaded here only if it is still up,
    // and before the base class takes down what it runs on.
    if (f.Cargado()) f.Descarga(modo_descarga::Sistema);
    PantallaVentas::TearDown();
  }
  // A program of the suite mapped to the one installed here.
  void Instala(const std::string& nombreWindows, const std::string& instalado) {
    // The key is the program's Windows name and the value is the path started in its place.
    // Without an entry, the tests expect the name to be looked for in the test's own folder.
    gIni().GrabaValor(ModGlobal::kArchivoIni, ComandosMostrador::kSeccionProgramas, nombreWindows,
                      instalado);
  }
  // The result of the look-up is not examined, so an empty string does not tell an absent field
  // from an empty one. Where that difference matters, a test must search the raw line.
  static std::string Campo(const std::string& linea, const std::string& nombre) {
    std::string valor;
    ModGlobal::LeeCampoParametro(linea, nombre, valor);
    return valor;
  }

  // Declared before f and therefore destroyed after it, because the screen's commands are given a
  // pointer to this object.
  ClsReportes reportes;
  FrmMvTrakos f;
};

TEST_F(ComandosMostradorPrueba, CobranzaConLaFechaOperativaYSinClaveEnLaLinea) {
  LanzadorQueAnota lanzador;
  gFechaOperativa = Variant(std::string("14/12/2026"));
  f.PulsaTecla('U', tecla::CtrlMask);
  ASSERT_EQ(lanzador.llamadas.size(), 1u);
  const auto& ll = lanzador.llamadas[0];
  EXPECT_EQ(ll.programa, UneRuta(carpeta.Ruta().string(), "Cobranzas.exe"));
  ASSERT_EQ(ll.argumentos.size(), 1u);
  EXPECT_EQ(Campo(ll.argumentos[0], "@FHOPERATIVA"), "14/12/2026") << ll.argumentos[0];
  // The operating date is a field of its own after an empty additional
  // parameter, before the connection's marker.
  EXPECT_EQ(Campo(ll.argumentos[0], "@ParametroAdicional"), "") << ll.argumentos[0];
  // Campo finds fields by name and cannot show their order or that an empty one is present, so the
  // raw text is compared. The match stops at "@Caja=", which leaves the till's value open.
  EXPECT_NE(ll.argumentos[0].find("; @ParametroAdicional=;@FHOPERATIVA=14/12/2026; " +
                                  std::string(ModGlobal::kMarcaFinConexion) +
                                  " ; @UsuarioLogeado = DEMO; @Caja="),
            std::string::npos)
      << ll.argumentos[0];
  EXPECT_EQ(Campo(ll.argumentos[0], "@UsuarioLogeado"), "DEMO");
  EXPECT_EQ(Campo(ll.argumentos[0], "@Password"), "");
  // The search is case-sensitive: the user name DEMO, which does belong on the line, does not
  // match the password "demo".
  EXPECT_EQ(ll.argumentos[0].find("demo"), std::string::npos) << "no password on the line";
  // The password travels apart from the arguments, in encoded form. The assertion must come before
  // the dereference below.
  ASSERT_TRUE(ll.credencial);
  EXPECT_EQ(gUtil().Decodifica(*ll.credencial), "demo");
  EXPECT_TRUE(operador.Mostrados().empty());

  // The side button starts the program installed for the suite's name.
  Instala("Cobranzas.exe", "/opt/suite/pdv-cobranzas");
  f.Pulsa(f.Ctrl("Image1", 7));
  ASSERT_EQ(lanzador.llamadas.size(), 2u);
  EXPECT_EQ(lanzador.llamadas[1].programa, "/opt/suite/pdv-cobranzas");
}

TEST_F(ComandosMostradorPrueba, UnProgramaQueNoEstaSeAvisaYLaPantallaSigue) {
  LanzadorQueAnota lanzador(false);
  // Answers are queued before the key press, since the message appears while the key is being
  // handled. SinPendientes afterwards shows that it was really asked for.
  operador.Responde(msg::OK, "Opcion no Implementada!");
  f.PulsaTecla('U', tecla::CtrlMask);
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_TRUE(f.Cargado());
  EXPECT_EQ(salidas, 0);
}

TEST_F(ComandosMostradorPrueba, CierreFiscalSeNiegaConUnComprobantePendiente) {
  LanzadorQueAnota lanzador;
  // The utility is installed on purpose, so that an empty launch list can come only from the
  // refusal and not from a missing program.
  Instala("UtlFiscalH.exe", "/opt/suite/cierre-fiscal");
  // One cent is enough to count as a pending voucher. The text uses the decimal comma.
  f.TotalesComando().mTotal = TipoImporte::FromTexto("0,01");
  operador.Responde(msg::OK, "NO PUEDE ABRIR EL CIERRE FISCAL SI TIENE UN COMPROBANTE PENDIENTE");
  f.PulsaTecla('Z', tecla::CtrlMask);
  EXPECT_EQ(operador.Ultimo().titulo, "ATENCION");
  EXPECT_TRUE(lanzador.llamadas.empty());
  EXPECT_TRUE(f.Cargado());
  EXPECT_EQ(salidas, 0);
}

// With nothing on the screen the utility starts, and the program ends through
// the screen's own closing: the access log gets its leaving time.
TEST_F(ComandosMostradorPrueba, CierreFiscalArrancaLaUtilidadYCierraComoSalir) {
  // A null variante stands for the name of the running program, which is not a constant and is
  // filled in when the setting is written.
  struct Caso {
    const char* variante;  // executable name of the variant edition
    const char* utilidad;
  };
  // The plain utility is expected only when the setting equals the running program's name; an
  // empty value or another name leads to UtlFiscalH.exe.
  for (const Caso& c : {Caso{"", "UtlFiscalH.exe"}, Caso{"otro", "UtlFiscalH.exe"},
                        Caso{nullptr, "UtlFiscal.exe"}}) {
    SCOPED_TRACE(c.utilidad);
    // A fresh screen per round, because the command under test unloads the one it runs on. The
    // fixture's f is not used here and stays loaded until TearDown.
    FrmMvTrakos g;
    g.Show(false);
    ConectaComandosMostrador(
        g, [] { return ContextoDeLaSesion(); }, Servicios{&operador, &reportes});
    LanzadorQueAnota lanzador;
    // Both utilities are installed under different paths, so the recorded path tells which one was
    // chosen.
    Instala("UtlFiscal.exe", "/opt/suite/utl-fiscal");
    Instala("UtlFiscalH.exe", "/opt/suite/utl-fiscal-h");
    Instala(ComandosMostrador::kEdicionVariante, c.variante ? c.variante : NombrePrograma());
    // The exit counter keeps growing over the rounds, so each one is measured against its own
    // starting value.
    const int antes = salidas;
    g.Pulsa(g.Ctrl("Image1", 10));
    ASSERT_EQ(lanzador.llamadas.size(), 1u);
    EXPECT_EQ(lanzador.llamadas[0].programa, std::string(c.utilidad) == "UtlFiscal.exe"
                                                 ? "/opt/suite/utl-fiscal"
                                                 : "/opt/suite/utl-fiscal-h");
    EXPECT_FALSE(g.Cargado());
    EXPECT_EQ(salidas, antes + 1);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"), 0);
    // The next round signs in again.
    std::string conexion;
    // The closing ended the session. This also runs after the last round, so f is unloaded in
    // TearDown with a session open.
    ASSERT_TRUE(ModGlobal::InicializaSistema(
        false, PrincipalPDV::LineaConexion("(local)", archivo, "DEMO", "demo"), conexion, 3));
  }
  EXPECT_TRUE(operador.SinPendientes());
}

// Without a closing program installed here the fiscal printer layer's own
// utilities are shown; the terminal then closes the same way.
TEST_F(ComandosMostradorPrueba, CierreFiscalSinProgramaInstaladoMuestraLasUtilidades) {
  LanzadorQueAnota lanzador;
  int mostradas = 0;
  // The handler runs while the modal window is up, so it must be registered before the key press;
  // hiding the window lets the command go on.
  host.AlMostrarModal("PRNFiscal", [&](Formulario& p) {
    ++mostradas;
    p.Hide();
  });
  f.PulsaTecla('Z', tecla::CtrlMask);
  EXPECT_EQ(mostradas, 1);
  EXPECT_TRUE(lanzador.llamadas.empty());
  EXPECT_FALSE(f.Cargado());
  EXPECT_EQ(salidas, 1);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"), 0);
  std::string conexion;
  ASSERT_TRUE(ModGlobal::InicializaSistema(
      false, PrincipalPDV::LineaConexion("(local)", archivo, "DEMO", "demo"), conexion, 3));
}

TEST_F(ComandosMostradorPrueba, TransferenciaParcialPreguntaYArrancaElPrograma) {
  // The padded setting must still find its till: " 2 " matches the row stored as '   2',
  // right-aligned to four places, and the question shows a plain 2.
  Ajuste("TPV_CAJADESTINO", " 2 ");
  // The demo database may already hold this till, and the expected question depends on its
  // description.
  Ejecutar("DELETE FROM V_TA_CAJAS WHERE IdCajas = '   2'");
  Ejecutar("INSERT INTO V_TA_CAJAS (IdCajas, Descripcion) VALUES ('   2', 'CAJA CENTRAL')");
  // With no cancellation password set, the command goes straight to the question; the next test
  // covers the other path.
  gClaveCancelacion.clear();
  gFechaOperativa = Variant(std::string("14/12/2026"));
  LanzadorQueAnota lanzador;
  const std::string pregunta =
      "Desea realizar una transferencia  a la caja 2  CAJA CENTRAL?\r-Desea continuar?";
  operador.Responde(msg::No, pregunta);
  f.PulsaTecla('G', tecla::CtrlMask);
  EXPECT_TRUE(lanzador.llamadas.empty()) << "No starts nothing";

  operador.Responde(msg::Yes, pregunta);
  operador.Responde(msg::OK, "Transferencia de Caja, pulse aceptar");
  f.Pulsa(f.Ctrl("Image1", 9));
  ASSERT_EQ(lanzador.llamadas.size(), 1u);
  EXPECT_EQ(lanzador.llamadas[0].programa, UneRuta(carpeta.Ruta().string(), "ZozOvizo"));
  EXPECT_EQ(Campo(lanzador.llamadas[0].argumentos[0], "@ParametroAdicional"),
            "@DESDEPDV1|1|14/12/2026");
  EXPECT_EQ(operador.Ultimo().titulo, "Atención");
  EXPECT_TRUE(operador.SinPendientes());

  // A transfer program that does not start is told once, and no transfer is
  // announced.
  {
    LanzadorQueAnota falla(false);
    // Forgets the earlier messages, so the count of two below covers just the question and the
    // failure notice. A transfer announcement would make it three.
    operador.Limpia();
    operador.Responde(msg::Yes, pregunta);
    operador.Responde(msg::OK, "Opcion no Implementada!");
    f.PulsaTecla('G', tecla::CtrlMask);
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(operador.Mostrados().size(), 2u);
  }
}

TEST_F(ComandosMostradorPrueba, TransferenciaConClaveSoloConLaClaveCorrecta) {
  gClaveCancelacion = "Supervisor";
  LanzadorQueAnota lanzador;
  // Registers what to type in the next password window, so it is called before each key press. The
  // text is captured by value because the handler runs after this call has returned.
  const auto tipea = [this](const std::string& clave) {
    host.AlMostrarModal("FrmInputContrasenia", [clave](Formulario& p) {
      p.Ctrl("txtfields").SetText(clave);
      p.Pulsa(p.Ctrl("CmdAceptar"));
    });
  };
  tipea("otra");
  operador.Responde(msg::OK, "CLAVE INCORRECTA, INTENTELO NUEVAMENTE");
  f.PulsaTecla('G', tecla::CtrlMask);
  EXPECT_TRUE(lanzador.llamadas.empty());
  EXPECT_FALSE(f.iIngresarContra);

  // Compared trimmed and without regard to case.
  tipea("  SUPERVISOR ");
  // Reaching the question proves that the password was accepted; answering No keeps the test from
  // going on to the transfer.
  operador.Responde(msg::No, "Desea realizar una transferencia");
  f.PulsaTecla('G', tecla::CtrlMask);
  EXPECT_TRUE(operador.SinPendientes());
  // A global outlives the fixture, so a password left here would make later tests ask for it.
  gClaveCancelacion.clear();
}

// The till count from the menu: counted, stored, and printed through the
// report engine to the PDF folder the setting names.
TEST_F(ComandosMostradorPrueba, ArqueoDeCajaDesdeElMenuSeGuardaYSeImprime) {
  std::filesystem::copy_file(
      std::filesystem::path(PDV_SOURCE_DIR) / "payment/reportes" / ImpresionArqueo::kReporte,
      carpeta.Ruta() / ImpresionArqueo::kReporte);
  const std::string salida = (carpeta.Ruta() / "impresiones").string();
  Ajuste(ImpresionArqueo::kAjusteImpresora, "PDF:" + salida);
  int32_t id = 0;
  host.AlMostrarModal("FrmBilletes", [&](Formulario& p) {
    auto& b = static_cast<FrmBilletes&>(p);
    // The number is taken while the window is open, for use after it has closed. It stays 0 if the
    // window never appeared, which the assertion after the key press catches.
    id = b.IdCierre();
    // Two notes of 1000 and three of 100 give 2000 + 300 = 2300, the sum expected in the table
    // and, as 2.300,00, on the print.
    b.Ctrl("TxtCantidad", 0).SetText("2");  // 1000
    b.Ctrl("TxtCantidad", 3).SetText("3");  // 100
    b.PulsaTecla(tecla::F2);
  });
  operador.Responde(msg::Yes, "¿Desea imprimir el arqueo de caja?");
  f.PulsaTecla('K', tecla::CtrlMask);
  ASSERT_GT(id, 0);
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_NEAR(
      Valor("SELECT SUM(VALOR) FROM V_MV_CIERRECAJA00 WHERE IdCierre = " + std::to_string(id))
          .ComoDoble(),
      2300.0, 0.001);
  std::string pdf;
  // Iterating over a folder that does not exist would throw, so it is checked first; a missing
  // print then fails at the assertion with its own message.
  if (std::filesystem::is_directory(salida))
    for (const auto& e : std::filesystem::directory_iterator(salida)) pdf = e.path().string();
  ASSERT_FALSE(pdf.empty()) << "nothing printed";
  // Optional: when PDV_CAPTURAS names a folder, the printed count is also copied there, replacing
  // an earlier copy.
  if (const char* capturas = std::getenv("PDV_CAPTURAS"))
    std::filesystem::copy_file(pdf, std::filesystem::path(capturas) / "arqueo_impreso.pdf",
                               std::filesystem::copy_options::overwrite_existing);
  std::string texto;
  // Needs pdftotext on the machine. Its error output is discarded, so without it the text stays
  // empty and the expectations below fail.
  if (FILE* p = popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
    char b[4096];
    for (size_t n; (n = fread(b, 1, sizeof b, p)) > 0;) texto.append(b, n);
    pclose(p);
  }
  EXPECT_NE(texto.find("ARQUEO DE CAJA"), std::string::npos) << texto;
  EXPECT_NE(texto.find("CAJA EFECTIVO"), std::string::npos) << texto;
  EXPECT_NE(texto.find("2.300,00"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Usuario: DEMO"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Apertura de caja N° " + std::to_string(id)), std::string::npos)
      << "the count that opened the day's till: " << texto;
}

// The till's balances of the day: an entry the menu keeps hidden, so Ctrl+S
// opens nothing; clicked by a caller, it shows the look-up list.
TEST_F(ComandosMostradorPrueba, SaldosDeCajaEnUnaEntradaOculta) {
  int ventanas = 0;
  host.AlMostrarModal("Lib_FrmCons3", [&](Formulario& v) {
    ++ventanas;
    v.Ctrl("cmdCancelar").Click();
  });
  Control& entrada = f.Ctrl("MnuComprobante5", 0);
  EXPECT_EQ(entrada.Caption(), "Consulta Saldos de Caja");
  EXPECT_FALSE(entrada.Visible());
  f.PulsaTecla('S', tecla::CtrlMask);
  EXPECT_EQ(ventanas, 0);
  // Click goes to the entry directly, which works although the shortcut of a hidden entry does
  // nothing.
  entrada.Click();
  EXPECT_EQ(ventanas, 1);
}

TEST_F(ComandosMostradorPrueba, ArqueoCanceladoNoPreguntaNiImprime) {
  host.AlMostrarModal("FrmBilletes", [](Formulario& p) { p.PulsaTecla(tecla::Escape); });
  f.PulsaTecla('K', tecla::CtrlMask);
  EXPECT_TRUE(operador.Mostrados().empty());
  // The fixture is built anew for each test, so the engine's run count starts from zero here.
  EXPECT_EQ(reportes.Ejecuciones(), 0);
}

TEST_F(ComandosMostradorPrueba, ElCajonSoloConElDerechoDelOperador) {
  int abierto = 0;
  f.Servicios.AbrirCajon = [&](FrmMvTrakos&) { ++abierto; };
  f.PulsaTecla('J', tecla::CtrlMask);
  f.Pulsa(f.Ctrl("Image1", 11));
  EXPECT_EQ(abierto, 2);
  Ejecutar("UPDATE TA_USUARIOS SET V_Abrircajon = 0 WHERE NOMBRE = 'DEMO'");
  // Changing the table is not enough: the screen has to read the user's data again before the
  // right is withdrawn.
  f.DatosUsuario();
  EXPECT_FALSE(f.Ctrl("MnuComprobante6").Enabled());
  f.PulsaTecla('J', tecla::CtrlMask);
  // Calls the handler itself instead of pressing the image, so the refusal has to come from the
  // command and not from a control that ignores the press.
  f.Image1_Click(11);
  EXPECT_EQ(abierto, 2) << "neither the menu entry nor the side button opens it";
}

TEST_F(ComandosMostradorPrueba, LaEleccionDeImprimirSeGuardaPorTipo) {
  const std::string seccion = gClavePCUsuario + "ImpresionTrakos";
  ASSERT_TRUE(EligeTipo(f, "FC"));
  Control& barra = f.Ctrl("TbarImp");
  const int antes = barra.Buttons()[0].Value;
  // The toolbar counts its buttons from 1 here, while Buttons() is indexed from 0: both lines
  // refer to the same button.
  barra.ButtonClick(1);
  const int fc = barra.Buttons()[0].Value;
  EXPECT_NE(fc, antes);
  EXPECT_EQ(gIni().LeeValor(ModGlobal::kArchivoIni, seccion, f.FNTC(), ""), fc == 1 ? "1" : "0");
  ASSERT_TRUE(EligeTipo(f, "NP"));
  // Stores the opposite choice for NP, so that on returning to FC the button can match only if
  // FC's own entry is read. With FC at 1, NP gets "0".
  gIni().GrabaValor(ModGlobal::kArchivoIni, seccion, f.FNTC(), fc == 1 ? "0" : "1");
  ASSERT_TRUE(EligeTipo(f, "FC"));
  EXPECT_EQ(barra.Buttons()[0].Value, fc) << "each type keeps its own choice";
}

TEST_F(ComandosMostradorPrueba, RecepcionManualDesdeElMenu) {
  operador.Responde(msg::OK, "no está disponible");
  f.PulsaTecla('R', tecla::CtrlMask);
  EXPECT_TRUE(operador.SinPendientes());
  int abierta = 0;
  // The same key first gave a notice with no service connected; once one is set, it must be called
  // instead.
  f.Servicios.RecepcionManual = [&](FrmMvTrakos&) { ++abierta; };
  f.PulsaTecla('R', tecla::CtrlMask);
  EXPECT_EQ(abierta, 1);
  EXPECT_EQ(f.Ctrl("MnuCierreDiario").Caption(), "Recepcion Manual de Precios/Clientes");
}

}  // namespace
