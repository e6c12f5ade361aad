// The mail form against a real SMTP server on 127.0.0.1: a stored invoice
// mailed from the sales screen with its PDF, the send log, the failures of
// the server and of the operator's input, the account's port and password,
// the recipients look-up and the WhatsApp link.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

#include "lookup/lib_frmcons3.h"
#include "mail/correo_comprobantes.h"
#include "mail/frm_enviar.h"
#include "mail/servidores.h"
#include "platform/avisos/frmmsgbox.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/forms/host_sin_pantalla.h"
#include "platform/lanzador_procesos.h"
#include "sales/correo_ventas.h"
#include "sales/frmmvtrakos.h"
#include "session/globales.h"
#include "tests/print/impresion_prueba.h"
#include "tests/sync/servidor_ftp.h"

namespace fs = std::filesystem;

namespace prueba {
namespace {

constexpr const char* kId = "000100000123A";

struct LanzadorGrabado : LanzadorProcesos {
  std::vector<std::vector<std::string>> llamadas;
  bool Lanza(const std::string& programa, const std::vector<std::string>& argumentos,
             const std::string&) override {
    std::vector<std::string> l{programa};
    l.insert(l.end(), argumentos.begin(), argumentos.end());
    llamadas.push_back(l);
    return true;
  }
};

class Correo : public PruebaImpresion {
 protected:
  void SetUp() override {
    PruebaImpresion::SetUp();
    ASSERT_TRUE(smtp.Activo());
    CopiaFormularios();
    Ajuste("NOMBRE", "Ferretería El Tornillo S.R.L.");
    Ajuste("Nombre", "Ferretería El Tornillo S.R.L.");
    Ajuste("CUIT", "30-71234567-1");
    Fila("TA_TIPODOCUMENTO", {{"Codigo", "   1"}, {"Descripcion", "CUIT"}});
    Ajuste("email_server", "Otro");
    Ajuste("eMail_OtroServer", "127.0.0.1");
    Ajuste("email_puerto", std::to_string(smtp.Puerto()));
    Ajuste("email_usuario", "caja@tornillo.com.ar");
    Ajuste("email_password", "secreta");
    Ajuste("email_sintls", "SI");
    Ajuste("eMail_De", "caja@tornillo.com.ar");
    Comprobante("FC", kId, "1210.5",
                {{"NOMBRE", "Constructora Del Valle S.A."},
                 {"DOCUMENTOTIPO", "1"},
                 {"DOCUMENTONUMERO", "30-70000000-7"},
                 {"CondicionIva", "   1"},
                 {"NetoGravado", 1000.41},
                 {"AlicIva", 21},
                 {"ImporteIVA", 210.09}});
    Linea("FC", kId, "T-0001", "Tornillo autoperforante 8 x 1", "100", "4.5");
    Ejecutar("UPDATE MA_CUENTASADIC SET MAIL = 'compras@delvalle.com.ar' WHERE CODIGO = 'C001'");
    if (Cuenta("MA_CUENTASADIC", "CODIGO = 'C001'") == 0)
      Fila("MA_CUENTASADIC", {{"CODIGO", "C001"}, {"MAIL", "compras@delvalle.com.ar"}});
    ctx.db = &gDB();
    ctx.usuario = "DEMO";
    ctx.carpetaPrograma = carpeta.Ruta().string();
    srv = Servicios{&operador, &gReportes()};
  }
  void TearDown() override {
    gEquipo().FijaLanzador(nullptr);
    PruebaImpresion::TearDown();
  }
  // The send log rows, "Status|Para|TC|IdComprobante|CuentaEmail" each.
  std::vector<std::string> Registro() {
    std::vector<std::string> r;
    Recordset rs = Ejecutar(
        "SELECT Status, Para, TC, IdComprobante, CuentaEmail, Asunto FROM V_MA_EMAILMOV ORDER BY "
        "ID");
    for (; !rs.Eof(); rs.MoveNext()) {
      std::string f;
      for (long c = 0; c < rs.FieldCount(); ++c)
        f += std::string(c ? "|" : "") + rs.Fields(c).Value().ComoTexto();
      r.push_back(f);
    }
    return r;
  }
  // A form filled by hand, shown to the operator.
  std::unique_ptr<FrmEnviar> Abierto(const std::string& para) {
    auto f = std::make_unique<FrmEnviar>(ctx, srv);
    f->MostrarAntes = true;
    f->segundosEspera = 5;
    f->Carga();
    f->Campo("Para").SetText(para);
    f->Campo("Asunto").SetText("Prueba");
    f->Campo("Mensaje").SetText("Hola");
    return f;
  }

  HostSinPantalla host;
  Contexto ctx;
  Servicios srv;
  ServidorSmtp smtp{carpeta.Ruta() / "buzon", "caja@tornillo.com.ar", "secreta"};
};

TEST_F(Correo, UnaFacturaGuardadaSaleDesdeLaPantallaDeVentasConSuPdf) {
  FrmMvTrakos pantalla;
  CorreoComprobantes correo([this] { return ctx; }, srv);
  ConectaCorreo(pantalla, Servicios{&operador, &gReportes(), &correo});
  pantalla.UltimaGrabacion.Guardado = true;
  pantalla.UltimaGrabacion.Vida = VidaComprobante(VidaComprobante::Etapa::Grabado);
  pantalla.UltimaGrabacion.TC = "FC";
  pantalla.UltimaGrabacion.Sucursal = "0001";
  pantalla.UltimaGrabacion.Numero = "00000123";
  pantalla.UltimaGrabacion.Letra = "A";
  std::string para, adjunto;
  host.AlMostrarModal("FrmEnviar", [&](Formulario& f) {
    auto& e = dynamic_cast<FrmEnviar&>(f);
    para = e.Campo("Para").Text();
    adjunto = e.Ctrl("txtAttach").Text();
    e.Campo("Mensaje").SetText("Estimado cliente:\r\nAdjuntamos su factura <FC> & saludos.");
    e.PulsaTecla(tecla::F2);
  });
  host.AlMostrarModal("FrmMsgBox", [](Formulario& f) { f.Hide(); });
  pantalla.Ctrl("MnuEnviarMail").Click();

  EXPECT_EQ(para, "compras@delvalle.com.ar");
  EXPECT_EQ(fs::path(adjunto).filename(), "C0011.PDF");
  ASSERT_EQ(smtp.Mensajes().size(), 1u);
  const std::string n = smtp.Mensajes()[0];
  EXPECT_EQ(smtp.Parte(n, "asunto"), std::string("FC ") + kId);
  EXPECT_EQ(smtp.Parte(n, "para"), "compras@delvalle.com.ar");
  EXPECT_NE(smtp.Parte(n, "texto").find("Adjuntamos su factura <FC> & saludos."),
            std::string::npos);
  EXPECT_NE(smtp.Parte(n, "html").find("Adjuntamos su factura &lt;FC&gt; &amp; saludos."),
            std::string::npos);
  ASSERT_EQ(smtp.Adjuntos(n), std::vector<std::string>{"C0011.PDF"});
  const std::string texto = TextoPdf(smtp.Ruta(n, "adjunto.C0011.PDF").string());
  EXPECT_NE(texto.find("Constructora Del Valle"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Tornillo autoperforante"), std::string::npos) << texto;
  EXPECT_EQ(Registro(), (std::vector<std::string>{
                            "OK|compras@delvalle.com.ar|FC|000100000123A|caja@tornillo.com.ar|FC " +
                            std::string(kId)}));
  // The password typed in the clear into the settings stays as it was typed.
  EXPECT_EQ(ModGlobal::Cfg("email_password"), "secreta");
  EXPECT_EQ(LeeArchivo(ModGlobal::ArchivoLogErrores()).find("secreta"), std::string::npos);
}

// A receipt is mailed with the rows of a receipt: the voucher it settles
// and the means it was paid with, and its totals in words.
TEST_F(Correo, UnReciboSaleConSusComprobantesYMediosDePago) {
  constexpr const char* kRecibo = "000100000077X";
  gClavePCUsuario = clave;  // the session's computer and user
  Comprobante("CBCT", kRecibo, "242", {{"NOMBRE", "KIOSCO EL PROGRESO"}, {"CUENTA", "C001"}});
  Comprobante("FC", "000100000123B", "242");
  Fila("MV_APLICACION", {{"CUENTA", "C001"},
                         {"TC", "CBCT"},
                         {"SUCURSAL", "0001"},
                         {"NUMERO", "00000077"},
                         {"LETRA", "X"},
                         {"TCO_ORIGEN", "FC"},
                         {"SUCURSAL_ORIGEN", "0001"},
                         {"NUMERO_ORIGEN", "00000123"},
                         {"LETRA_ORIGEN", "B"},
                         {"IMPORTE", TipoImporte::FromTexto("242")},
                         {"TC_PRINT", "CBCT"},
                         {"IDCOMPROBANTE_PRINT", kRecibo}});
  int secuencia = 0;
  for (const auto& [cuenta, dh, importe] :
       {std::tuple{"C001", "H", "242"}, std::tuple{"1101", "D", "242"}})
    Fila("MV_ASIENTOS", {{"TC", "CBCT"},
                         {"SUCURSAL", "0001"},
                         {"NUMERO", "00000077"},
                         {"LETRA", "X"},
                         {"SECUENCIA", ++secuencia},
                         {"CUENTA", cuenta},
                         {"DEBE-HABER", dh},
                         {"IMPORTE", TipoImporte::FromTexto(importe)}});
  Fila("V_MA_EMAIL", {{"EVENTO", "RECIBOS"},
                      {"CodigoActivador", "CBCT"},
                      {"Baja", 0},
                      {"SinConfirmacion", 1},
                      {"De", "caja@tornillo.com.ar"},
                      {"Asunto", "Su recibo"}});
  {
    FrmEnviar f(ctx, srv);
    f.segundosEspera = 5;
    std::string cuenta = "C001";
    bool pantalla = false;
    f.VerificaeMail(cuenta, "CBCT", kRecibo, pantalla, false);
    // The account's WhatsApp number, empty here, in its box and its label.
    EXPECT_EQ(f.Ctrl("txtParaWhatsapp").Text(), "");
    EXPECT_EQ(f.Ctrl("LblMailWSapp").Caption(), "");
  }
  ASSERT_EQ(smtp.Mensajes().size(), 1u);
  const std::string n = smtp.Mensajes()[0];
  ASSERT_EQ(smtp.Adjuntos(n), std::vector<std::string>{"C0011.PDF"});
  const std::string texto = TextoPdf(smtp.Ruta(n, "adjunto.C0011.PDF").string());
  for (const char* t : {"RECIBO", "FC-000100000123B", "CAJA EFECTIVO",
                        "Son: Doscientos Cuarenta Y Dos Pesos Con 00/100"})
    EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
}

// The attachment takes the format the setting eMail_formatoadjunto names,
// its name ending as the setting is written; the report engine's own
// format (RPT), which is not produced, and an empty setting give the PDF.
// While the form is shown the work folder also holds the HTML rendering of
// the voucher, removed when the mail is done.
TEST_F(Correo, ElAdjuntoSaleEnElFormatoDelAjuste) {
  const struct {
    const char* ajuste;
    const char* archivo;
    std::string comienzo;
  } casos[] = {{"", "C0011.PDF", "%PDF"},
               {"HTML", "C0011.HTML", "<!DOCTYPE html>"},
               {" htm ", "C0011.htm", "<!DOCTYPE html>"},
               {"rtf", "C0011.rtf", "{\\rtf1"},
               {"XLS", "C0011.XLS", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)},
               {"RPT", "C0011.PDF", "%PDF"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ajuste);
    Ajuste("eMail_formatoadjunto", c.ajuste);
    FrmMvTrakos pantalla;
    CorreoComprobantes correo([this] { return ctx; }, srv);
    ConectaCorreo(pantalla, Servicios{&operador, &gReportes(), &correo});
    pantalla.UltimaGrabacion.Guardado = true;
    pantalla.UltimaGrabacion.Vida = VidaComprobante(VidaComprobante::Etapa::Grabado);
    pantalla.UltimaGrabacion.TC = "FC";
    pantalla.UltimaGrabacion.Sucursal = "0001";
    pantalla.UltimaGrabacion.Numero = "00000123";
    pantalla.UltimaGrabacion.Letra = "A";
    std::string adjunto;
    bool vista = false;
    host.AlMostrarModal("FrmEnviar", [&](Formulario& f) {
      auto& e = dynamic_cast<FrmEnviar&>(f);
      adjunto = e.Ctrl("txtAttach").Text();
      vista = fs::is_regular_file(fs::path(adjunto).parent_path() / "C001.htm");
      e.PulsaTecla(tecla::F2);
    });
    host.AlMostrarModal("FrmMsgBox", [](Formulario& f) { f.Hide(); });
    const size_t antes = smtp.Mensajes().size();
    pantalla.Ctrl("MnuEnviarMail").Click();
    EXPECT_EQ(fs::path(adjunto).filename(), c.archivo);
    EXPECT_TRUE(vista) << "the HTML rendering while the form is shown";
    EXPECT_FALSE(fs::exists(fs::path(adjunto).parent_path() / "C001.htm"));
    ASSERT_EQ(smtp.Mensajes().size(), antes + 1);
    const std::string n = smtp.Mensajes().back();
    ASSERT_EQ(smtp.Adjuntos(n), std::vector<std::string>{c.archivo});
    std::ifstream f(smtp.Ruta(n, std::string("adjunto.") + c.archivo), std::ios::binary);
    std::string cabeza(c.comienzo.size(), '\0');
    f.read(cabeza.data(), static_cast<std::streamsize>(cabeza.size()));
    EXPECT_EQ(cabeza, c.comienzo);
  }
}

// A ticket whose type has no form in the program folder: the cashier is told
// as any print of it tells, the form looked for by its full path, the
// default form taken in its place and that form missing too; then that the
// mail goes without the voucher, which it does.
TEST_F(Correo, UnTicketSinFormularioLoDiceComoLaImpresionYVaSinAdjunto) {
  constexpr const char* kTique = "000100000124X";
  Comprobante("TK", kTique, "150", {{"NOMBRE", "Consumidor Final"}});
  Linea("TK", kTique, "T-0001", "Tornillo autoperforante 8 x 1", "10", "15");
  FrmMvTrakos pantalla;
  CorreoComprobantes correo([this] { return ctx; }, srv);
  ConectaCorreo(pantalla, Servicios{&operador, &gReportes(), &correo});
  pantalla.UltimaGrabacion.Guardado = true;
  pantalla.UltimaGrabacion.Vida = VidaComprobante(VidaComprobante::Etapa::Grabado);
  pantalla.UltimaGrabacion.TC = "TK";
  pantalla.UltimaGrabacion.Sucursal = "0001";
  pantalla.UltimaGrabacion.Numero = "00000124";
  pantalla.UltimaGrabacion.Letra = "X";
  const std::string forma = carpeta.Archivo("TK-X.rpt");
  operador.Responde(msg::OK, "No se encuentra el Archivo");
  operador.Responde(msg::OK, "No se encuentra el Formulario");
  operador.Responde(msg::OK, "No se pudo generar el comprobante");
  host.AlMostrarModal("FrmEnviar", [&](Formulario& f) {
    auto& e = dynamic_cast<FrmEnviar&>(f);
    EXPECT_EQ(e.Ctrl("txtAttach").Text(), "");
    e.Campo("Para").SetText("ana@cliente.com.ar");
    e.PulsaTecla(tecla::F2);
  });
  host.AlMostrarModal("FrmMsgBox", [](Formulario& f) { f.Hide(); });
  pantalla.Ctrl("MnuEnviarMail").Click();
  std::vector<std::string> textos;
  for (const PromptMostrado& p : operador.Mostrados()) textos.push_back(p.texto);
  EXPECT_EQ(textos, (std::vector<std::string>{
                        "No se encuentra el Archivo " + forma +
                            " (TK-X) por favor verifique la configuración de Reportes\r\n Se "
                            "tomara en su lugar el formulario " +
                            forma,
                        "No se encuentra el Formulario " + forma,
                        std::string("No se pudo generar el comprobante TK ") + kTique +
                            " en PDF; el correo no lleva el comprobante adjunto."}));
  ASSERT_EQ(smtp.Mensajes().size(), 1u);
  EXPECT_EQ(smtp.Parte(smtp.Mensajes()[0], "asunto"), std::string("TK ") + kTique);
}

// Nothing saved yet, and a voucher whose batch was committed but that does
// not stand issued: annulled after a fiscal failure, or left unprinted by the
// fiscal printer with its annulment failed too.
TEST_F(Correo, SinComprobanteGrabadoLaPantallaLoDice) {
  FrmMvTrakos pantalla;
  CorreoComprobantes correo([this] { return ctx; }, srv);
  ConectaCorreo(pantalla, Servicios{&operador, &gReportes(), &correo});
  using E = VidaComprobante::Etapa;
  for (const E etapa : {E::Nuevo, E::Anulado, E::ErrorFiscal}) {
    SCOPED_TRACE(VidaComprobante::Nombre(etapa));
    ResultadoGrabacion g;
    if (etapa != E::Nuevo) {
      g.Guardado = g.HayError = true;
      g.Anulado = etapa == E::Anulado;
      g.TC = "FC";
      g.Sucursal = "0001";
      g.Numero = "00000123";
      g.Letra = "A";
    }
    g.Vida = VidaComprobante(etapa);
    pantalla.UltimaGrabacion = g;
    operador.Responde(msg::OK, "No hay un comprobante grabado para enviar.");
    pantalla.Ctrl("MnuEnviarMail").Click();
    EXPECT_TRUE(operador.SinPendientes());
  }
  EXPECT_TRUE(smtp.Mensajes().empty());
}

TEST_F(Correo, FallasDelServidorSeDicenYQuedanEnElRegistro) {
  // A mail the server refused closes the form; a refusal before anything
  // was sent leaves it open to be corrected.
  struct Caso {
    const char* nombre;
    std::function<void()> prepara;
    const char* para;
    const char* esperado;
    bool cierra;
  };
  const Caso casos[] = {
      {"clave", [&] { Ajuste("email_password", "otra"); }, "a@cliente.com.ar",
       "rechazó el usuario o la contraseña", false},
      {"rechazado", [] {}, "rechazado@cliente.com.ar", "No se pudo enviar el correo, verifique",
       true},
      {"invalida", [] {}, "a@cliente.com.ar; ;sin-arroba",
       "La dirección \"sin-arroba\" no es válida", false},
      {"vacia", [] {}, " ; ", "Debe informar al menos un destinatario", false},
      // Recipients are separated by ";" alone.
      {"coma", [] {}, "a@cliente.com.ar, b@cliente.com.ar",
       "La dirección \"a@cliente.com.ar, b@cliente.com.ar\" no es válida", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Ejecutar("DELETE FROM V_MA_EMAILMOV");
    c.prepara();
    auto f = Abierto(c.para);
    operador.Responde(msg::OK, c.esperado);
    f->PulsaTecla(tecla::F2);
    EXPECT_TRUE(f->Ctrl("cmdSend").Enabled());
    EXPECT_EQ(f->pSalir, c.cierra);
    const std::vector<std::string> r = Registro();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0].find(c.esperado), std::string::npos) << r[0];
    Ajuste("email_password", "secreta");
  }
  EXPECT_TRUE(smtp.Mensajes().empty());

  // An attachment that is a folder or is missing.
  for (const std::string& adjunto : {carpeta.Ruta().string(), carpeta.Archivo("no-hay.pdf")}) {
    auto f = Abierto("a@cliente.com.ar");
    f->Ctrl("txtAttach").SetText(adjunto + ";");
    operador.Responde(msg::OK, adjunto);
    f->PulsaTecla(tecla::F2);
  }
  EXPECT_TRUE(smtp.Mensajes().empty());

  // Typed attachments with empty pieces go, the empty pieces left out.
  std::ofstream(carpeta.Archivo("nota.txt")) << "hola";
  auto f = Abierto("a@cliente.com.ar;;b@cliente.com.ar;");
  f->Ctrl("txtAttach").SetText(";" + carpeta.Archivo("nota.txt") + ";");
  host.AlMostrarModal("FrmMsgBox", [](Formulario& m) { m.Hide(); });
  f->PulsaTecla(tecla::F2);
  ASSERT_EQ(smtp.Mensajes().size(), 1u);
  EXPECT_EQ(smtp.Parte(smtp.Mensajes()[0], "para"), "a@cliente.com.ar;b@cliente.com.ar");
  EXPECT_EQ(smtp.Adjuntos(smtp.Mensajes()[0]), std::vector<std::string>{"nota.txt"});
}

// A port on 127.0.0.1 where nothing listens.
int PuertoCerrado() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t largo = sizeof a;
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo);
  ::close(s);
  return ntohs(a.sin_port);
}

// Each way a send fails shows its own message, icon and title to the
// operator, leaves the send button enabled and a failure row in the send log.
TEST_F(Correo, CadaFallaDelEnvioConSuMensaje) {
  struct Caso {
    const char* nombre;
    std::function<void()> prepara;
    const char* para;
    std::string texto;
    bool exacto;  // else the text begins with it (the server's words follow)
    int botones;
    const char* titulo;
  };
  const Caso casos[] = {
      {"clave", [&] { Ajuste("email_password", "otra"); }, "a@cliente.com.ar",
       "No se ha podido autenticar en el server SMTP con los parametros indicados, verifiquelo "
       "y vuelva a intentarlo",
       false, msg::OKOnly | msg::Critical, "Aviso al operador"},
      {"sin conexión", [&] { Ajuste("email_puerto", std::to_string(PuertoCerrado())); },
       "a@cliente.com.ar", " No hay conexión a internet. Proceso cancelado.", true,
       msg::OKOnly | msg::Critical, "Error al enviar correo"},
      {"faltan datos", [&] { Ajuste("email_usuario", ""); }, "a@cliente.com.ar",
       "Faltan Datos. Verifique su Configuracion", true, msg::OKOnly | msg::Critical,
       "Error al enviar correo"},
      {"falta el servidor", [&] { Ajuste("eMail_OtroServer", ""); }, "a@cliente.com.ar",
       "Faltan Datos. Verifique su Configuracion", true, msg::OKOnly | msg::Critical,
       "Error al enviar correo"},
      {"cuenta", [&] { Ajuste("email_sintls", "NO"); }, "a@cliente.com.ar",
       "Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta",
       true, msg::OKOnly | msg::Critical, "Aviso al Operador"},
      // A refusal of the server: the reason, then the server's code and words.
      {"rechazado", [] {}, "rechazado@cliente.com.ar",
       "El envío del Email falló por las posibles razones:: \r\nNo se pudo enviar el correo, "
       "verifique la configuracion de la cuenta\r\nEl servidor de correo 127.0.0.1 no aceptó el "
       "envío: 550 5.1.1 Destinatario inexistente.",
       true, msg::OKOnly, ""},
      {"demorado", [] {}, "demora@cliente.com.ar",
       "El envío del Email falló por las posibles razones:: \r\nNo se pudo enviar el correo, "
       "verifique la configuracion de la cuenta\r\nEl servidor de correo 127.0.0.1 no aceptó el "
       "envío: 451 4.3.0 Intente mas tarde.",
       true, msg::OKOnly, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Ejecutar("DELETE FROM V_MA_EMAILMOV");
    Ajuste("email_password", "secreta");
    Ajuste("email_puerto", std::to_string(smtp.Puerto()));
    Ajuste("email_usuario", "caja@tornillo.com.ar");
    Ajuste("email_sintls", "SI");
    Ajuste("eMail_OtroServer", "127.0.0.1");
    c.prepara();
    auto f = Abierto(c.para);
    operador.Responde(msg::OK);
    f->PulsaTecla(tecla::F2);
    const PromptMostrado p = operador.Ultimo();
    if (c.exacto)
      EXPECT_EQ(p.texto, c.texto);
    else
      EXPECT_EQ(p.texto.rfind(c.texto, 0), 0u) << p.texto;
    EXPECT_EQ(p.botones, c.botones);
    EXPECT_EQ(p.titulo, c.titulo);
    EXPECT_TRUE(f->Ctrl("cmdSend").Enabled());
    const bool rechazo =
        std::string(c.nombre) == "rechazado" || std::string(c.nombre) == "demorado";
    EXPECT_EQ(f->pSalir, rechazo);
    const std::vector<std::string> r = Registro();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0].rfind("OK|", 0), 0u) << r[0];
    // Missing data: the send log says which setting lacks its value.
    if (std::string(c.nombre) == "faltan datos") {
      EXPECT_NE(r[0].find("(email_usuario)"), std::string::npos) << r[0];
    }
    if (std::string(c.nombre) == "falta el servidor") {
      EXPECT_NE(r[0].find("(eMail_OtroServer)"), std::string::npos) << r[0];
    }
    if (rechazo) {  // the reason as told, the server's words aside
      EXPECT_EQ(
          r[0].rfind("No se pudo enviar el correo, verifique la configuracion de la cuenta|", 0),
          0u)
          << r[0];
    }
  }
  EXPECT_TRUE(smtp.Mensajes().empty());
}

// A mail sent without confirmation shows the operator its failure and, once
// sent, the three-second notice; the send log keeps both.
TEST_F(Correo, UnEnvioSinConfirmacionMuestraSusAvisos) {
  Fila("V_MA_EMAIL", {{"EVENTO", "FACTURAS"},
                      {"CodigoActivador", "EFC"},
                      {"Baja", 0},
                      {"SinConfirmacion", 1},
                      {"De", "caja@tornillo.com.ar"},
                      {"Asunto", "Su factura"},
                      {"Mensaje", "Gracias por su compra."}});
  Fila("V_MA_EMAIL", {{"EVENTO", "VIEJA"}, {"CodigoActivador", "FC"}, {"Baja", 1}});
  // A refused password: its message is shown and the failure is logged.
  Ajuste("email_password", "otra");
  operador.Responde(msg::OK,
                    "No se ha podido autenticar en el server SMTP con los parametros indicados");
  {
    FrmEnviar f(ctx, srv);
    f.segundosEspera = 5;
    std::string cuenta = "C001";
    bool pantalla = false;
    f.VerificaeMail(cuenta, "fc", kId, pantalla, false);
  }
  EXPECT_TRUE(operador.SinPendientes());
  ASSERT_EQ(operador.Mostrados().size(), 1u);
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al operador");
  ASSERT_EQ(Registro().size(), 1u);
  EXPECT_NE(Registro()[0].find("rechazó el usuario o la contraseña"), std::string::npos);

  // With the right password the same template sends at once, and says so
  // in the box that closes itself after three seconds.
  Ajuste("email_password", "secreta");
  // The box waits its seconds on the host's clock: one second into the
  // wait it is on screen with its text.
  std::vector<std::tuple<std::string, std::string, int>> avisos;
  host.Programa(1000, [&] {
    for (Formulario* m : FormulariosCargados())
      if (auto* caja = dynamic_cast<FrmMsgBox*>(m); caja != nullptr && caja->Visible())
        avisos.emplace_back(caja->Mensaje, caja->Titulo, caja->Espera);
  });
  {
    FrmEnviar f(ctx, srv);
    std::string cuenta = "C001";
    bool pantalla = false;
    f.VerificaeMail(cuenta, "fc", kId, pantalla, false);
  }
  ASSERT_EQ(smtp.Mensajes().size(), 1u);
  EXPECT_EQ(smtp.Parte(smtp.Mensajes()[0], "asunto"), std::string("Su factura(fc ") + kId + ")");
  EXPECT_EQ(avisos, (std::vector<std::tuple<std::string, std::string, int>>{
                        {"Mensaje Enviado correctamente", "Aviso del mail", 3}}));
  EXPECT_EQ(operador.Mostrados().size(), 1u);

  // No active template for the type: nothing is prepared.
  FrmEnviar f(ctx, srv);
  std::string cuenta = "C001";
  bool pantalla = false;
  f.VerificaeMail(cuenta, "NC", kId, pantalla, false);
  EXPECT_EQ(smtp.Mensajes().size(), 1u);
}

TEST_F(Correo, CuentaDeEnvio) {
  // The port the account configures is used; the kind's only without one.
  struct Caso {
    const char* tipo;
    const char* puerto;
    const char* esperado;
  };
  for (const Caso& c :
       {Caso{"Gmail", "", "465"}, Caso{"gmail", "2525", "2525"}, Caso{"Hotmail", "", "587"},
        Caso{"Hotmail", "25", "25"}, Caso{"Otro", "", "25"}, Caso{"Otro", "2526", "2526"}}) {
    Ajuste("email_server", c.tipo);
    Ajuste("email_puerto", c.puerto);
    FrmEnviar f(ctx, srv);
    f.Carga();
    EXPECT_EQ(f.mEmailPuerto, c.esperado) << c.tipo << " " << c.puerto;
  }
  // The operator's own account: its kind gives the port ("Gmail" and "Otro"
  // as written, "Hotmail" trimmed); any other kind takes the configured one.
  Ajuste("email_puerto", "2526");
  for (const Caso& c :
       {Caso{"Gmail", "", "465"}, Caso{"OTRO", "", "25"}, Caso{"Hotmail ", "", "587"},
        Caso{" Gmail", "", "2526"}, Caso{"Yahoo", "", "2526"}}) {
    Ejecutar(std::string("UPDATE TA_USUARIOS SET eMail_Server = '") + c.tipo +
             "' WHERE NOMBRE = 'DEMO'");
    FrmEnviar f(ctx, srv);
    f.Carga();
    EXPECT_EQ(f.mEmailPuerto, c.esperado) << "[" << c.tipo << "]";
  }
  Ejecutar("UPDATE TA_USUARIOS SET eMail_Server = NULL WHERE NOMBRE = 'DEMO'");
  // No account anywhere: nothing is built in, the operator is told.
  Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'email%'");
  auto f = Abierto("a@cliente.com.ar");
  EXPECT_EQ(f->mEmailUsuario, "");
  EXPECT_EQ(f->mEmailPassword, "");
  operador.Responde(msg::OK, "Faltan Datos. Verifique su Configuracion");
  f->PulsaTecla(tecla::F2);
  EXPECT_EQ(operador.Ultimo().texto, "Faltan Datos. Verifique su Configuracion");
  EXPECT_TRUE(f->Ctrl("cmdSend").Enabled());
  // The password is read as it is stored, from the user's row or the
  // setting (a text of the scrambled form included), and written back to
  // neither.
  const std::string escondida = gUtil().Codifica("clave-de-ana");
  for (const std::string& guardada : {std::string("clave-de-ana"), escondida}) {
    SCOPED_TRACE(guardada);
    Ejecutar(
        "UPDATE TA_USUARIOS SET eMail_Server = 'Otro', email_usuario = "
        "'ana@tornillo.com.ar', email_Password = " +
        DB_Dll::SQLValue(Variant(guardada)) +
        ", email_ServerOtro = '127.0.0.1' WHERE NOMBRE = 'DEMO'");
    FrmEnviar g(ctx, srv);
    g.Carga();
    EXPECT_EQ(g.mEmailUsuario, "ana@tornillo.com.ar");
    EXPECT_EQ(g.mEmailPassword, guardada);
    EXPECT_EQ(Valor("SELECT email_Password FROM TA_USUARIOS WHERE NOMBRE = 'DEMO'").ComoTexto(),
              guardada);
  }
  Ejecutar(
      "UPDATE TA_USUARIOS SET email_usuario = NULL, email_Password = NULL WHERE NOMBRE = "
      "'DEMO'");
  for (const std::string& guardada : {std::string("secreta"), gUtil().Codifica("secreta")}) {
    SCOPED_TRACE(guardada);
    Ajuste("email_usuario", "caja@tornillo.com.ar");
    Ajuste("email_password", guardada);
    FrmEnviar g(ctx, srv);
    g.Carga();
    EXPECT_EQ(g.mEmailPassword, guardada);
    EXPECT_EQ(ModGlobal::Cfg("email_password"), guardada);
  }
}

// The server receives the password as the user's row or the setting holds
// it, with no decoding: a stored text that reads like a scrambled one logs
// in with that very text, and the mailbox's real password stored scrambled
// is refused. Neither reaches the error log nor the send log.
TEST_F(Correo, LaClaveLlegaAlServidorComoEstaGuardada) {
  const std::string deAna = gUtil().Codifica("clave-de-ana");
  const std::string secretaEscondida = gUtil().Codifica("secreta");
  ServidorSmtp deAnaServidor{carpeta.Ruta() / "buzon-ana", "ana@tornillo.com.ar", deAna};
  ASSERT_TRUE(deAnaServidor.Activo());
  host.AlMostrarModal("FrmMsgBox", [](Formulario& m) { m.Hide(); });
  struct Caso {
    const char* nombre;
    std::function<void()> prepara;
    const ServidorSmtp* servidor;
    bool sale;
  };
  const Caso casos[] = {
      {"fila del usuario",
       [&] {
         Ajuste("email_puerto", std::to_string(deAnaServidor.Puerto()));
         Ejecutar(
             "UPDATE TA_USUARIOS SET email_usuario = 'ana@tornillo.com.ar', "
             "email_Password = " +
             DB_Dll::SQLValue(Variant(deAna)) + " WHERE NOMBRE = 'DEMO'");
       },
       &deAnaServidor, true},
      {"ajuste",
       [&] {
         Ejecutar(
             "UPDATE TA_USUARIOS SET email_usuario = NULL, email_Password = NULL WHERE "
             "NOMBRE = 'DEMO'");
         Ajuste("email_puerto", std::to_string(smtp.Puerto()));
         Ajuste("email_password", secretaEscondida);
       },
       &smtp, false},
  };
  std::string registro;  // every column of every send log row
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Ejecutar("DELETE FROM V_MA_EMAILMOV");
    c.prepara();
    auto f = Abierto("a@cliente.com.ar");
    if (!c.sale) operador.Responde(msg::OK, "No se ha podido autenticar en el server SMTP");
    f->PulsaTecla(tecla::F2);
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(c.servidor->Mensajes().size(), c.sale ? 1u : 0u);
    const std::vector<std::string> r = Registro();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].rfind("OK|", 0) == 0, c.sale) << r[0];
    for (Recordset rs = Ejecutar("SELECT * FROM V_MA_EMAILMOV"); !rs.Eof(); rs.MoveNext())
      for (long k = 0; k < rs.FieldCount(); ++k) registro += rs.Fields(k).Value().ComoTexto() + "|";
  }
  const std::string log = LeeArchivo(ModGlobal::ArchivoLogErrores());
  for (const std::string& secreto : {deAna, secretaEscondida, std::string("secreta")}) {
    EXPECT_EQ(log.find(secreto), std::string::npos);
    EXPECT_EQ(registro.find(secreto), std::string::npos);
  }
}

// The send log keeps the sender, the subject, the trigger code and the
// sending mailbox whole, however long and whatever letters they hold (each
// here longer than the box or column that once held it): none is cut, and
// none inside an "ñ" or an "é".
TEST_F(Correo, ElRegistroGuardaLosTextosEnteros) {
  std::string asunto = "Facturación de señas y depósitos: ";
  while (asunto.size() < 800) asunto += "ñandú é ";
  std::string de = "Administración ";
  while (de.size() < 500) de += "ñé";
  de += " <caja@tornillo.com.ar>";
  std::string codigo = "AVISO";
  while (codigo.size() < 200) codigo += "Ñé";
  std::string buzon = "cajañ";
  while (buzon.size() < 500) buzon += "é";
  buzon += "@tornillo.com.ar";
  Ajuste("email_usuario", buzon);
  auto f = Abierto("a@cliente.com.ar");
  f->Campo("De").SetText(de);
  f->Campo("Asunto").SetText(asunto);
  ASSERT_TRUE(f->RegistrarEnvio(false, "", codigo, false).Correcto());
  Recordset rs = Ejecutar("SELECT De, Asunto, CodigoActivador, CuentaEmail FROM V_MA_EMAILMOV");
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs("De").Value().ComoTexto(), de);
  EXPECT_EQ(rs("Asunto").Value().ComoTexto(), asunto);
  EXPECT_EQ(rs("CodigoActivador").Value().ComoTexto(), codigo);
  EXPECT_EQ(rs("CuentaEmail").Value().ComoTexto(), buzon);
}

TEST_F(Correo, DestinatariosElegidosYCancelados) {
  Fila("MA_CONTACTOS", {{"Cuenta", "C001"},
                        {"CuentaRel", "C001"},
                        {"Nombre_y_Apellido", "Ana Gómez"},
                        {"email", "ana@delvalle.com.ar"}});
  Fila("MA_CONTACTOS", {{"Cuenta", "C001"},
                        {"CuentaRel", "C001"},
                        {"Nombre_y_Apellido", "Beto Díaz"},
                        {"email", "beto@delvalle.com.ar"}});
  auto f = Abierto("escrito@a-mano.com.ar");
  auto tilda = [this](int cuantas) {
    host.AlMostrarModal("Lib_FrmCons3", [cuantas](Formulario& v) {
      auto& l = static_cast<Lib_FrmCons3&>(v);
      for (int i = 1; i <= std::min(cuantas, static_cast<int>(l.Lista().Count())); ++i)
        l.Lista().Item(i).Checked = true;
      l.Acepta();
    });
  };
  // One ticked: its address.
  tilda(1);
  f->PulsaTecla(tecla::F5);
  EXPECT_EQ(f->Campo("Para").Text(), "ana@delvalle.com.ar");
  EXPECT_EQ(f->gDestinatarios, (std::vector<std::string>{"", "ana@delvalle.com.ar"}));
  // Two ticked: "Seleccion Multiple", the mail going to both.
  tilda(2);
  f->PulsaTecla(tecla::F5);
  EXPECT_EQ(f->Campo("Para").Text(), "Seleccion Multiple");
  EXPECT_EQ(f->gDestinatarios.size(), 3u);
  // Cancelled: an empty To box, the chosen list kept.
  host.AlMostrarModal("Lib_FrmCons3",
                      [](Formulario& v) { static_cast<Lib_FrmCons3&>(v).Cancela(); });
  f->PulsaTecla(tecla::F5);
  EXPECT_EQ(f->Campo("Para").Text(), "");
  EXPECT_EQ(f->gDestinatarios.size(), 3u);
  tilda(2);
  f->PulsaTecla(tecla::F5);
  f->PulsaTecla(tecla::F2);
  ASSERT_EQ(smtp.Mensajes().size(), 1u);
  EXPECT_EQ(smtp.Parte(smtp.Mensajes()[0], "para"), "ana@delvalle.com.ar;beto@delvalle.com.ar");
}

// A report handed in as the attachment that cannot be exported when the
// form opens is told and left out: the mail names no PDF that was never made.
TEST_F(Correo, UnReporteQueNoSeExportaNoQuedaAdjunto) {
  const std::string reporte = carpeta.Archivo("roto.rpt");
  std::ofstream(reporte) << "esto no es un formulario";
  FrmEnviar f(ctx, srv);
  f.archAdjunto = reporte;
  operador.Responde(msg::OK, "No se pudo exportar el reporte " + reporte);
  f.Carga();
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_EQ(f.archAdjunto, "");
  EXPECT_EQ(f.Ctrl("txtAttach").Text(), "");
}

// "Agregar" adds the chosen file to the attachments after a ";"; closing
// the dialog without a choice is told under "Error" and adds nothing.
TEST_F(Correo, AgregarAdjuntos) {
  auto f = Abierto("a@cliente.com.ar");
  f->Ctrl("txtAttach").SetText("");
  operador.RespondeArchivo(carpeta.Archivo("uno.pdf"));
  f->Ctrl("cmdBrowse").Click();
  operador.RespondeArchivo(carpeta.Archivo("dos.pdf"));
  f->Ctrl("cmdBrowse").Click();
  EXPECT_EQ(f->Ctrl("txtAttach").Text(),
            carpeta.Archivo("uno.pdf") + ";" + carpeta.Archivo("dos.pdf"));
  operador.RespondeArchivo("");
  operador.Responde(msg::OK);
  f->Ctrl("cmdBrowse").Click();
  EXPECT_EQ(operador.Ultimo().titulo, "Error");
  EXPECT_EQ(operador.Ultimo().botones & 0x70, msg::Critical);
  EXPECT_EQ(f->Ctrl("txtAttach").Text(),
            carpeta.Archivo("uno.pdf") + ";" + carpeta.Archivo("dos.pdf"));
  EXPECT_TRUE(operador.SinPendientes());
  // "Abrir" opens the first file of the list with the desktop's program.
  LanzadorGrabado lanzador;
  gEquipo().FijaLanzador(&lanzador);
  f->Ctrl("CmdAbrir").Click();
  ASSERT_EQ(lanzador.llamadas.size(), 1u);
  EXPECT_EQ(lanzador.llamadas[0].back(), carpeta.Archivo("uno.pdf"));
}

// The picture of the message opens full size in the program's own viewer
// ("Abrir", or a double click on it); with no picture nothing opens.
TEST_F(Correo, LaImagenDelMensajeSeVeEnElVisor) {
  LanzadorGrabado lanzador;
  gEquipo().FijaLanzador(&lanzador);
  const std::string foto = carpeta.Archivo("foto.png");
  QImage(40, 30, QImage::Format_RGB32).save(QString::fromStdString(foto), "PNG");
  auto f = Abierto("");
  std::vector<std::string> vistas;
  auto visor = [&] {
    host.AlMostrarModal("FrmImgNew", [&](Formulario& v) {
      vistas.push_back(v.Caption());
      v.Hide();
    });
  };
  f->Ctrl("cmdAbrirImg").Click();
  EXPECT_TRUE(vistas.empty());
  f->Campo("RutaImagen").SetText(foto);
  visor();
  f->Ctrl("cmdAbrirImg").Click();
  visor();
  f->Ctrl("imglogo").DblClick();
  EXPECT_EQ(vistas, (std::vector<std::string>{foto, foto}));
  EXPECT_TRUE(lanzador.llamadas.empty());
  EXPECT_TRUE(operador.Mostrados().empty()) << PrompterGuion::Describe(operador.Ultimo());
}

// A picture picked from a file for the WhatsApp message leaves its copy and
// its thumbnail (fitted into 1100 x 950) in the program folder's IMAGENES,
// both named by the same stamp, and no working copy.
TEST_F(Correo, UnaImagenElegidaDejaSuCopiaYSuMiniatura) {
  const std::string foto = carpeta.Archivo("foto.png");
  QImage img(1600, 1200, QImage::Format_RGB32);
  img.fill(QColor(200, 30, 30));
  ASSERT_TRUE(img.save(QString::fromStdString(foto), "PNG"));
  auto f = Abierto("");
  f->Ctrl("optMetodoEnvio", 1).SetValue(1);
  operador.RespondeArchivo(foto);
  operador.Responde(msg::OK, "Debe configurar el codigo de cliente!");
  f->Ctrl("CmdBuscar").Click();
  EXPECT_TRUE(operador.SinPendientes());
  auto archivos = [](const fs::path& d) {
    std::vector<std::string> r;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(d, ec))
      if (e.is_regular_file()) r.push_back(e.path().filename().string());
    return r;
  };
  const fs::path imagenes = carpeta.Ruta() / "IMAGENES";
  const std::vector<std::string> copias = archivos(imagenes);
  const std::vector<std::string> miniaturas = archivos(imagenes / "thumbs5");
  ASSERT_EQ(copias.size(), 1u);
  ASSERT_EQ(miniaturas.size(), 1u);
  EXPECT_NE(copias[0].rfind("TMP_", 0), 0u) << copias[0];
  EXPECT_EQ(fs::path(copias[0]).extension(), ".jpg");
  EXPECT_EQ(fs::path(miniaturas[0]).extension(), ".bmp");
  EXPECT_EQ(fs::path(copias[0]).stem(), fs::path(miniaturas[0]).stem());
  QImageReader copia(QString::fromStdString((imagenes / copias[0]).string()));
  EXPECT_EQ(copia.format(), "jpeg");
  EXPECT_EQ(copia.size(), QSize(1600, 1200));
  EXPECT_EQ(
      QImageReader(QString::fromStdString((imagenes / "thumbs5" / miniaturas[0]).string())).size(),
      QSize(1100, 825));
  EXPECT_EQ(f->Campo("RutaImagen").Text(), (imagenes / "thumbs5" / miniaturas[0]).string());
}

// With the message box hidden, a mail of an account of kind "Otro" carries
// the link to its document, published on the document server, in place of
// the message; the documents stay attached.
TEST_F(Correo, SinMensajeElCorreoLlevaElEnlaceDelDocumento) {
  const fs::path raiz = carpeta.Ruta() / "documentos";
  ServidorFtp ftp(raiz, "docs", "clave-docs", ServidorFtp::Modo::Normal, "elradfmw");
  ASSERT_TRUE(ftp.Activo());
  Ajuste("FTP_CODIGOCTA", "C042");
  Ajuste("FTP_DOC_SERVIDOR", ftp.Direccion());
  Ajuste("FTP_DOC_USUARIO", "docs");
  Ajuste("FTP_DOC_PASSWORD", "clave-docs");
  Ajuste("FTP_DOC_WEB", "docs.tornillo.com.ar");
  Ajuste("FTP_DOC_SINCIFRADO", "SI");
  const fs::path envio = carpeta.Ruta() / "E-MAILS" / "12.30.05";
  fs::create_directories(envio);
  std::ofstream(envio / "C001.pdf") << "%PDF-1.4 factura";
  std::ofstream(envio / "detalle.html") << "<p>detalle</p>";
  auto f = Abierto("a@cliente.com.ar");
  f->Campo("Mensaje").SetVisible(false);
  f->Ctrl("txtAttach")
      .SetText((envio / "C001.pdf").string() + ";" + (envio / "detalle.html").string());
  host.AlMostrarModal("FrmMsgBox", [](Formulario& m) { m.Hide(); });
  f->PulsaTecla(tecla::F2);
  ASSERT_EQ(smtp.Mensajes().size(), 1u);
  const std::string n = smtp.Mensajes()[0];
  std::string texto = smtp.Parte(n, "texto");
  while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r')) texto.pop_back();
  const std::time_t t = std::time(nullptr);
  std::tm l{};
  localtime_r(&t, &l);
  char mes[16], dia[16];
  std::strftime(mes, sizeof mes, "%Y%m", &l);
  std::strftime(dia, sizeof dia, "%Y%m%d", &l);
  const std::string prefijo =
      "Adjunto link con la informacion: http://docs.tornillo.com.ar/Clientes/C042/" +
      std::string(mes) + "/";
  ASSERT_EQ(texto.rfind(prefijo, 0), 0u) << texto;
  const std::string publicado = texto.substr(prefijo.size());
  EXPECT_EQ(publicado.rfind(std::string(dia) + "_", 0), 0u) << publicado;
  EXPECT_EQ(fs::path(publicado).extension(), ".pdf") << publicado;
  EXPECT_NE(smtp.Parte(n, "html").find(texto), std::string::npos) << smtp.Parte(n, "html");
  const fs::path carpetaWeb = raiz / "DOC_ONLINE" / "C042" / mes;
  EXPECT_EQ(LeeArchivo(carpetaWeb / publicado), "%PDF-1.4 factura");
  EXPECT_EQ(LeeArchivo(carpetaWeb / "detalle.html"), "<p>detalle</p>");
  EXPECT_EQ(smtp.Adjuntos(n), (std::vector<std::string>{"C001.pdf", "detalle.html"}));
}

// The mail of a file's text to an account: the file's lines joined as the
// message, the account's address, the file as the attachment, and the style
// sheet of the classification colours written in the temporary folder, one
// line per coloured classification between its fixed lines, each ended by
// CR LF.
TEST_F(Correo, MailDeUnArchivoConLaHojaDeEstilo) {
  const std::vector<std::string> antes = {
      R"css(/* Control de Diferencias: style sheet */)css",
      R"css(/* Define colores, fuentes y atributos de estilo  */)css",
      R"css(/* Background de página */)css",
      R"css(body { background-color: #FFFFFF })css",
      R"css(/* Colores de los enlaces */)css",
      R"css(A:active { COLOR: red; text-decoration: none})css",
      R"css(A:link { COLOR: black; text-decoration: none })css",
      R"css(A:visited { COLOR: black; text-decoration: none })css",
      R"css(A {COLOR: black; text-decoration: none })css",
      R"css(/* Colores generales */)css",
      R"css(.Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;})css",
      R"css(.SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;})css",
      R"css(/* Colores de tabla */)css",
      R"css(.TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; })css",
      R"css(.TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;})css",
      R"css(.TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;})css",
      R"css(.TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;})css",
      R"css(.TableRow{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;})css",
      R"css(.TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; font-color: black;})css",
      R"css(.TableRowPar{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;})css",
      R"css(.TableRowImpar{ background: white; font-size: 10; FONT-FAMILY: Verdana; font-color: black;})css",
      R"css(.TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;})css"};
  const std::vector<std::string> despues = {
      R"css(.TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;})css",
      R"css(.TableRowColor { background: #FFFFFF; })css",
      R"css(.RowHeader { background: #EEEEFF;})css",
      R"css(.TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;})css",
      R"css(.TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;})css",
      R"css(.TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;})css",
      R"css(.TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;})css",
      R"css(.TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;})css",
      R"css(/* Barra de navegación */)css",
      R"css(.BotonEnabled {background-color:#EEEEFF; color:#0000FF;})css",
      R"css(.BotonDisabled {background-color:#CCCCFF; color:#000000;})css"};
  const fs::path temporal = carpeta.Ruta() / "tmp";
  fs::create_directories(temporal);
  setenv("TMPDIR", temporal.c_str(), 1);
  const fs::path hoja = temporal / "Style_CtrlDIFF.css";
  auto lineas = [&] {
    const std::string t = LeeArchivo(hoja);
    std::vector<std::string> r;
    size_t i = 0;
    for (size_t f; (f = t.find("\r\n", i)) != std::string::npos; i = f + 2)
      r.push_back(t.substr(i, f - i));
    EXPECT_EQ(i, t.size()) << "the last line ends in CR LF";
    return r;
  };
  const std::string arch = carpeta.Archivo("diferencias.html");
  std::ofstream(arch) << "<p>uno</p>\r\n<p>dos</p>\n<p>tres</p>\n";

  std::vector<std::string> fijas = antes;
  fijas.insert(fijas.end(), despues.begin(), despues.end());
  {
    FrmEnviar f(ctx, srv);
    f.EnviarMail_Especial("C001", arch);
    EXPECT_EQ(lineas(), fijas);  // an empty table: the fixed lines alone
    EXPECT_EQ(fijas.size(), 33u);
    EXPECT_EQ(f.Campo("Mensaje").Text(), "<p>uno</p><p>dos</p><p>tres</p>");
    EXPECT_EQ(f.Ctrl("txtAttach").Text(), arch + ";");
    EXPECT_EQ(f.Campo("Para").Text(), "compras@delvalle.com.ar");
  }
  Fila("TA_CLASIFICACIONES", {{"Codigo", "A"}, {"Color", 255}});
  Fila("TA_CLASIFICACIONES", {{"Codigo", "B  "}, {"Color", 65280}});
  Fila("TA_CLASIFICACIONES", {{"Codigo", "C"}, {"Color", Variant::Nulo()}});
  {
    FrmEnviar f(ctx, srv);
    f.EnviarMail_Especial("C001", arch);
  }
  std::vector<std::string> esperadas = antes;
  esperadas.push_back(
      ".TableRowClasificacionA{ background: #FF0000; font-size: 10; FONT-FAMILY: Verdana; "
      "font-color: black;}");
  esperadas.push_back(
      ".TableRowClasificacionB{ background: #00FF00; font-size: 10; FONT-FAMILY: Verdana; "
      "font-color: black;}");
  esperadas.insert(esperadas.end(), despues.begin(), despues.end());
  EXPECT_EQ(lineas(), esperadas);
  unsetenv("TMPDIR");
}

TEST_F(Correo, WhatsappAbreUnEnlaceBienFormadoYQuedaRegistrado) {
  LanzadorGrabado lanzador;
  gEquipo().FijaLanzador(&lanzador);
  auto f = Abierto("a@cliente.com.ar");
  f->Ctrl("optMetodoEnvio", 1).SetValue(1);
  EXPECT_TRUE(f->Ctrl("frameWhatsapp").Visible());
  EXPECT_EQ(f->Caption(), "Formulario Envio de Whatsapp");
  EXPECT_EQ(f->Ctrl("txtMensajeWhatsapp").Text(), "Prueba");
  operador.Responde(msg::Information, "Debe informar el número de contacto");
  f->PulsaTecla(tecla::F2);
  // A cancelled contact look-up empties the number.
  f->Ctrl("txtParaWhatsapp").SetText("0351 555-6666");
  host.AlMostrarModal("Lib_FrmCons3",
                      [](Formulario& v) { static_cast<Lib_FrmCons3&>(v).Cancela(); });
  f->PulsaTecla(tecla::F5);
  EXPECT_EQ(f->Ctrl("txtParaWhatsapp").Text(), "");
  f->Ctrl("txtParaWhatsapp").SetText("011 15-4444-5555");
  f->Ctrl("txtMensajeWhatsapp").SetText("Hola José\r\nSu factura: 50% & más");
  f->PulsaTecla(tecla::F2);
  ASSERT_EQ(lanzador.llamadas.size(), 1u);
  EXPECT_EQ(lanzador.llamadas[0].back(),
            "https://api.whatsapp.com/send?phone=%2B5491144445555"
            "&text=Hola%20Jos%C3%A9%0D%0ASu%20factura%3A%2050%25%20%26%20m%C3%A1s");
  EXPECT_TRUE(f->pSalir);
  const std::vector<std::string> r = Registro();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], "OK|0111544445555|||Whatsapp|Enviado Via Whatsapp");
  // A number of separators only is no number: refused, nothing opened or logged.
  for (const char* separadores : {"--", " - / + ", "(.)"}) {
    SCOPED_TRACE(separadores);
    f->pSalir = false;
    f->Ctrl("txtParaWhatsapp").SetText(separadores);
    operador.Responde(msg::OK, "Debe informar el número de contacto");
    f->PulsaTecla(tecla::F2);
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(operador.Ultimo().texto, "Debe informar el número de contacto");
    EXPECT_EQ(operador.Ultimo().titulo, "Aviso");
    EXPECT_EQ(lanzador.llamadas.size(), 1u);
    EXPECT_EQ(Registro().size(), 1u);
    EXPECT_FALSE(f->pSalir);
  }
}

}  // namespace
}  // namespace prueba
