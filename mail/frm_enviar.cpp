// FrmEnviar: layout, set-up, account, keys, look-ups, WhatsApp and the send log.
// The send itself is in frm_enviar_envio.cpp, the preparation of a voucher's
// mail in frm_enviar_preparacion.cpp.
#include "mail/frm_enviar.h"

#include <ctime>
#include <filesystem>

#include "articles/frm_datos_imagen.h"
#include "data/db_dll.h"
#include "data/recordset.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "mail/email_aux.h"
#include "mail/stuff3.h"
#include "mail/texto_envio_p.h"
#include "mail/vista_html.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"

namespace fs = std::filesystem;

namespace {

using envio_p::Igual;
using envio_p::Recorta;
// Form colours are 0x00BBGGRR, so this is red FF, green FF, blue C0. Read as RRGGBB the same
// number would be a pale cyan.
constexpr long kAmarilloPalido = 0xC0FFFF;

}  // namespace

// Controls and handlers exist as soon as the object does, so a caller can fill fields before
// showing the form. The attachment export, the account and the default message wait for Load
// (AlCargar).
FrmEnviar::FrmEnviar(Contexto ctx, Servicios srv)
    : Formulario("FrmEnviar"), ctx_(std::move(ctx)), srv_(srv) {
  Construye();
}

FrmEnviar::~FrmEnviar() = default;

Prompter& FrmEnviar::Prompt() const { return Servicios::Requiere(srv_.prompt, "prompt"); }

// Stays silent when the mail goes out without the form being shown first. A message that must be
// seen in both cases calls Prompt() directly, as the failed export in AlCargar does.
void FrmEnviar::Avisa(const std::string& texto, int botones, const std::string& titulo) {
  if (MostrarAntes) Prompt().MsgBox(texto, botones, titulo);
}

// Finds a txtfields box by its data field instead of its index. A name that matches none gives box
// 0, the sender, so a misspelt name reads or overwrites "De" without any error.
Control& FrmEnviar::Campo(const std::string& campo) const {
  // These are the indices Construye creates. A new txtfields box must be added here too, or Campo
  // cannot find it.
  for (int i : {0, 1, 2, 3, 74})
    if (Control* c = Busca("txtfields", i); c != nullptr && Igual(c->DataField(), campo)) return *c;
  return Ctrl("txtfields", 0);
}

// Lays two panels over the same area: Frame5 with Frame3 for e-mail, and frameWhatsapp (960 + 8200
// = 9160, where Frame3 also ends). optMetodoEnvio_Click shows one or the other. Handlers are
// attached last because Ctrl looks controls up by name and they must already exist. Positions
// inside a frame are relative to it.
void FrmEnviar::Construye() {
  SetCaption("Formulario Envio de eMail");
  Move(0, 0, 11955, 10635);
  SetBorderStyle(3);
  // The form sees each key before the focused control does; Teclas depends on this for F2, F5 and
  // Escape while the operator is typing in a box.
  SetKeyPreview(true);

  Agrega(TipoControl::Frame, "Frame1", 120, 60, 11655, 795).SetCaption("Método de envío");
  // Starts selected, which agrees with frameWhatsapp being created hidden; change both together.
  AgregaElemento(TipoControl::OptionButton, "optMetodoEnvio", 0, 240, 330, 1300, 315)
      .SetCaption("Email")
      .SetContainer("Frame1")
      .SetValue(1);
  AgregaElemento(TipoControl::OptionButton, "optMetodoEnvio", 1, 1800, 330, 1500, 315)
      .SetCaption("Whatsapp")
      .SetContainer("Frame1");
  Agrega(TipoControl::Label, "LblMailWSapp", 4200, 300, 7200, 375)
      .SetCaption("...")
      .SetFontBold(true)
      .SetFontSize(12)
      .SetContainer("Frame1");

  // E-mail data.
  Agrega(TipoControl::Frame, "Frame5", 120, 960, 11655, 1335).SetCaption("Datos de email");
  // Returns the control it was given, so the property calls can go on in the same chain. en3 and
  // enW below do the same for their frames.
  auto en5 = [](Control& c) -> Control& { return c.SetContainer("Frame5"); };
  en5(Agrega(TipoControl::Label, "LblDe", 240, 330, 900, 255)).SetCaption(" De:");
  en5(AgregaElemento(TipoControl::TextBox, "txtfields", 0, 1200, 300, 6000, 315))
      .SetDataField("De")
      .SetMaxLength(150);
  en5(Agrega(TipoControl::Label, "LblPara", 240, 750, 900, 255)).SetCaption("Para:");
  en5(AgregaElemento(TipoControl::TextBox, "txtfields", 1, 1200, 720, 6000, 315))
      .SetDataField("Para")
      .SetMaxLength(1000);
  en5(Agrega(TipoControl::CommandButton, "cmdSend", 7500, 270, 2000, 420))
      .SetCaption("[F2] Enviar Email");
  en5(Agrega(TipoControl::CommandButton, "CmdConsultar", 7500, 750, 2000, 420))
      .SetCaption("[F5] Consultar");
  en5(Agrega(TipoControl::CommandButton, "cmdExit", 9600, 270, 1900, 420))
      .SetCaption("[ESC] Salir");

  // Subject, attachments, message.
  Agrega(TipoControl::Frame, "Frame3", 120, 2360, 11655, 6800).SetCaption("Mensaje");
  auto en3 = [](Control& c) -> Control& { return c.SetContainer("Frame3"); };
  en3(Agrega(TipoControl::Label, "LblAsunto", 240, 330, 900, 255)).SetCaption("Asunto:");
  en3(AgregaElemento(TipoControl::TextBox, "txtfields", 2, 1200, 300, 10200, 315))
      .SetDataField("Asunto")
      .SetMaxLength(150);
  en3(Agrega(TipoControl::Label, "LblAdjuntos", 240, 750, 900, 255)).SetCaption("Adjuntos ");
  en3(Agrega(TipoControl::TextBox, "txtAttach", 1200, 720, 8000, 315)).SetDataField("Adjunto");
  en3(Agrega(TipoControl::CommandButton, "cmdBrowse", 9300, 690, 1000, 375))
      .SetCaption("Agregar")
      .SetToolTipText("Buscar");
  en3(Agrega(TipoControl::CommandButton, "CmdAbrir", 10400, 690, 1000, 375))
      .SetCaption("Abrir")
      .SetToolTipText("Abrir");
  en3(Agrega(TipoControl::Label, "LblMensaje", 240, 1140, 1200, 255)).SetCaption("Mensaje");
  // A picture box, not a browser: MuestraVista loads an image of the page into it. It starts
  // hidden at the same place as the message box, which is moved down when the preview is shown.
  en3(Agrega(TipoControl::PictureBox, "WebBrowser1", 240, 1440, 11175, 3900)).SetVisible(false);
  en3(AgregaElemento(TipoControl::TextBox, "txtfields", 3, 240, 1440, 11175, 5160))
      .SetDataField("Mensaje")
      .SetMultiLine(true);

  // Status.
  Agrega(TipoControl::Frame, "Frame4", 120, 9200, 11655, 900).SetCaption("Estado");
  Agrega(TipoControl::Label, "lblProgress", 240, 300, 3000, 255)
      .SetCaption("%")
      .SetContainer("Frame4");
  Agrega(TipoControl::ListBox, "lstStatus", 3360, 240, 8100, 540).SetContainer("Frame4");

  // WhatsApp.
  Agrega(TipoControl::Frame, "frameWhatsapp", 120, 960, 11655, 8200)
      .SetCaption("Datos de Whatsapp")
      .SetVisible(false);
  auto enW = [](Control& c) -> Control& { return c.SetContainer("frameWhatsapp"); };
  enW(Agrega(TipoControl::Label, "LblParaW", 240, 330, 900, 255)).SetCaption("Para:");
  enW(Agrega(TipoControl::TextBox, "txtParaWhatsapp", 1200, 300, 4000, 315))
      .SetDataField("Para")
      .SetMaxLength(150);
  enW(Agrega(TipoControl::CommandButton, "cmdEnviarWhatsapp", 5400, 240, 2000, 420))
      .SetCaption("[F2] Enviar Mensaje");
  enW(Agrega(TipoControl::CommandButton, "cmdConsultarContacto", 7500, 240, 2000, 420))
      .SetCaption("[F5] Consultar");
  enW(Agrega(TipoControl::CommandButton, "cmdSalir", 9600, 240, 1900, 420))
      .SetCaption("[ESC] Salir");
  enW(Agrega(TipoControl::Label, "LblMensajeW", 240, 800, 1200, 255)).SetCaption("Mensaje :");
  enW(Agrega(TipoControl::TextBox, "txtMensajeWhatsapp", 240, 1100, 6600, 4200))
      .SetMultiLine(true)
      .SetMaxLength(10000);
  enW(Agrega(TipoControl::Label, "LblPegar", 7000, 800, 4500, 255))
      .SetCaption("Si lo desea, puede pegar una imagen.");
  enW(Agrega(TipoControl::PictureBox, "PicLogo", 7000, 1100, 4400, 3300));
  // Covers exactly the rectangle of PicLogo and starts hidden. A double click on it opens the
  // viewer, like the "Abrir" button.
  enW(Agrega(TipoControl::Image, "imglogo", 7000, 1100, 4400, 3300)).SetVisible(false);
  enW(Agrega(TipoControl::CommandButton, "cmdPegar", 7000, 4500, 1400, 375))
      .SetCaption("Pegar imagen");
  enW(Agrega(TipoControl::CommandButton, "CmdBuscar", 8500, 4500, 1400, 375)).SetCaption("Buscar");
  enW(Agrega(TipoControl::CommandButton, "cmdAbrirImg", 10000, 4500, 1400, 375))
      .SetCaption("Abrir")
      .SetToolTipText("Abrir URL");
  // Never meant for typing: it holds the path of the message's picture, which the viewer's button
  // reads through Campo("RutaImagen").
  enW(AgregaElemento(TipoControl::TextBox, "txtfields", 74, 7000, 5000, 4400, 315))
      .SetDataField("RutaImagen")
      .SetVisible(false);
  enW(Agrega(TipoControl::Label, "LblAdjuntaImagen", 240, 5500, 11000, 255))
      .SetCaption("Al pegar o buscar una imagen, se adjuntara automáticamente al mensaje.");

  // The notice while a document is uploaded.
  Agrega(TipoControl::Frame, "frmEspera", 120, 1920, 11655, 1800)
      .SetVisible(false)
      .SetBackColor(kAmarilloPalido);
  Agrega(TipoControl::Label, "LblSubiendo", 240, 240, 11000, 375)
      .SetCaption("SUBIENDO ARCHIVO")
      .SetFontBold(true)
      .SetFontSize(14)
      .SetContainer("frmEspera");
  Agrega(TipoControl::Label, "LblAguarde", 240, 720, 11000, 300)
      .SetCaption("Aguarde por favor")
      .SetContainer("frmEspera");
  Agrega(TipoControl::Label, "LblWebWhatsapp", 240, 1140, 11000, 300)
      .SetCaption("Al enviar mensaje, el sistema pedirá que tenga abierto WhatsApp Web")
      .SetContainer("frmEspera");

  // The Value test lets only the option that is now selected switch the panel. Without it, a Click
  // on an unselected option would change the view and could publish the document.
  Ctrl("optMetodoEnvio", 0).Click = [this] {
    if (Ctrl("optMetodoEnvio", 0).Value() == 1) optMetodoEnvio_Click(0);
  };
  Ctrl("optMetodoEnvio", 1).Click = [this] {
    if (Ctrl("optMetodoEnvio", 1).Value() == 1) optMetodoEnvio_Click(1);
  };
  Ctrl("cmdSend").Click = [this] { cmdSend_Click(); };
  Ctrl("CmdConsultar").Click = [this] { CmdConsultar_Click(); };
  Ctrl("cmdExit").Click = [this] { cmdExit_Click(); };
  Ctrl("cmdSalir").Click = [this] { cmdExit_Click(); };
  Ctrl("cmdBrowse").Click = [this] { cmdBrowse_Click(); };
  Ctrl("CmdAbrir").Click = [this] { AbrirAdjunto(Ctrl("txtAttach").Text(), true); };
  Ctrl("cmdEnviarWhatsapp").Click = [this] { cmdEnviarWhatsapp_Click(); };
  Ctrl("cmdConsultarContacto").Click = [this] { cmdConsultarContacto_Click(); };
  Ctrl("CmdBuscar").Click = [this] { CmdBuscar_Click(); };
  Ctrl("cmdPegar").Click = [this] { cmdPegar_Click(); };
  // The picture of the message full size, in the program's own viewer.
  Ctrl("cmdAbrirImg").Click = [this] {
    const std::string ruta = Campo("RutaImagen").Text();
    if (Recorta(ruta).empty()) return;
    // The viewer gets the program folder of the context, or the running program's own when the
    // context has none.
    FrmImgNew visor(ctx_.carpetaPrograma.empty() ? CarpetaPrograma() : ctx_.carpetaPrograma);
    visor.pImagen = ruta;
    visor.Show(true);
    visor.Descarga();
  };
  Ctrl("imglogo").DblClick = [this] { Ctrl("cmdAbrirImg").Click(); };
  KeyDown = [this](int& k, int shift) { Teclas(k, shift); };
  Load = [this] { AlCargar(); };
  // Closing the window sets the same flags as cmdExit_Click, so a caller waiting on pSalir stops
  // whichever way the operator leaves.
  Unload = [this](bool&) {
    pSalir = true;
    EnvioManual = false;
  };
}

// ---- Set-up -----------------------------------------------------------------

void FrmEnviar::AlCargar() {
  // A report file handed in as the attachment becomes a PDF in the temporary folder.
  // One that cannot be exported is told and left out of the mail.
  std::string mayus = archAdjunto;
  // The upper-case copy serves only the test below; the path itself keeps its case. The cast to
  // unsigned char is needed because toupper is undefined for negative values, which accented bytes
  // can be.
  for (char& c : mayus) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (mayus.find(".RPT") != std::string::npos) {
    std::string ext = "PDF";
    const std::string temporal = stuff3::ArchivoTemporal("", ext);
    const Resultado r =
        stuff3::ExportaReporte(Servicios::Requiere(srv_.reportes, "reportes"), Prompt(),
                               archAdjunto, temporal, eMailAux::kFormatoPdf);
    // The notice is for a report that exists but could not be exported; for a missing file nothing
    // is added here. The error_code form keeps the file check from throwing.
    std::error_code ec;
    if (!r && fs::is_regular_file(archAdjunto, ec))
      Prompt().MsgBox("No se pudo exportar el reporte " + archAdjunto +
                          " a PDF; el correo no lo lleva adjunto.\r\n" + r.Descripcion(),
                      msg::OKOnly | msg::Information, "Aviso al operador");
    // The variable and the box must agree: the WhatsApp upload reads archAdjunto, while the send
    // log reads txtAttach.
    archAdjunto = r ? temporal : "";
    Ctrl("txtAttach").SetText(archAdjunto);
  }
  // The account comes first because its mEmailDe fills an empty sender box below. A sender already
  // written by the preparation is kept.
  CargaCuentaCorreo();
  CargaMensaje();
  if (Recorta(Campo("De").Text()).empty()) Campo("De").SetText(mEmailDe);
  Campo("Mensaje").SetVisible(true);
}

std::string FrmEnviar::Ajuste(const std::string& clave) const {
  std::string v = ModGlobal::Cfg(clave);
  return Recorta(v);
}

// Fills the account in three layers: the operator's row, then the settings for each field still
// blank, then a default port. The fallback works field by field, so a row with a user but no
// server keeps its user and takes the server from "email_server". It also forgets the recipients
// chosen earlier and redraws the preview.
void FrmEnviar::CargaCuentaCorreo() {
  // Clearing first matters on a second call: siVacio only fills blank fields, so old values would
  // otherwise survive a change of user or settings.
  mEmailServer.clear();
  mEmailUsuario.clear();
  mEmailPassword.clear();
  mEmailAutenticacion.clear();
  mEmailNombre.clear();
  mEmailServerOtro.clear();
  mEmailPuerto.clear();
  mEmailDe.clear();
  std::string puertoDeCuenta;
  // Without a database the operator's row is skipped and the settings alone give the account.
  if (ctx_.db != nullptr) {
    Recordset rs;
    ctx_.Db().AbrirRecordset("SELECT * FROM TA_USUARIOS WHERE LTRIM(RTRIM(NOMBRE)) = " +
                                 DB_Dll::SQLValue(Variant(Recorta(ctx_.usuario))),
                             rs, nullptr, 0, 1, -1, true);
    if (rs.State() == ad::StateOpen && !rs.Eof()) {
      // A null column reads as empty text, so the matching setting can take its place.
      auto t = [&](const char* c) { return Recorta(gUtil().NuloATexto(rs(c).Value())); };
      mEmailServer = t("eMail_Server");
      // The operator's own account: its kind gives the port, "Gmail" and
      // "Otro" as written, "Hotmail" trimmed (Hotmail takes mail on 587).
      const std::string tipo = gUtil().NuloATexto(rs("eMail_Server").Value());
      if (Igual(tipo, "OTRO"))
        puertoDeCuenta = "25";
      else if (Igual(tipo, "Gmail"))
        puertoDeCuenta = "465";
      else if (Igual(Recorta(tipo), "Hotmail"))
        puertoDeCuenta = "587";
      mEmailUsuario = t("email_usuario");
      // The password goes to the server as the row holds it.
      mEmailPassword = gUtil().NuloATexto(rs("email_Password").Value());
      mEmailNombre = t("Email_Nombre");
      mEmailServerOtro = t("email_ServerOtro");
      mEmailDe = t("email_de");
    }
    // Closed on both paths, whether or not a row was found.
    ctx_.Db().CierraRecordset(rs);
  }
  // A value made only of blanks counts as missing. Any other value is left untouched, so a
  // password from the row keeps its outer blanks while one from the settings arrives trimmed.
  auto siVacio = [&](std::string& v, const char* clave) {
    if (Recorta(v).empty()) v = Ajuste(clave);
  };
  siVacio(mEmailServer, "email_server");
  siVacio(mEmailUsuario, "email_usuario");
  siVacio(mEmailPassword, "email_password");
  // Authentication, like mSinTls below, comes from the settings alone; the operator's row is not
  // consulted for either.
  mEmailAutenticacion = ModGlobal::Cfg("email_autenticacion");
  siVacio(mEmailNombre, "email_nombre");
  siVacio(mEmailServerOtro, "eMail_OtroServer");
  // The port of the operator's own kind wins over the setting: a row of kind Gmail gives 465 even
  // if "email_puerto" says 25. The setting is read only when the row gave no port.
  mEmailPuerto = puertoDeCuenta;
  siVacio(mEmailPuerto, "email_puerto");
  siVacio(mEmailDe, "eMail_De");
  mSinTls = ModGlobal::TextoABooleano(Ajuste("email_sintls"), false);

  // No port from the operator's account nor configured: the kind's own.
  if (gUtil().TextoALargo(mEmailPuerto) <= 0) {
    // Decided by the server kind that resulted from the row or the settings. With "email_server" =
    // Hotmail and no port anywhere, the port becomes 587; a kind that is neither Gmail nor
    // Hotmail, even an empty one, gets 25.
    if (Igual(mEmailServer, "Gmail"))
      mEmailPuerto = "465";
    else if (Igual(mEmailServer, "Hotmail"))
      mEmailPuerto = "587";
    else
      mEmailPuerto = "25";
  }

  // Element 0 is a placeholder; the addresses start at 1, so a list of size 1 means that none was
  // chosen.
  gDestinatarios.assign(1, "");
  MuestraVista();
}

// Red is the low byte of the number, so "255" gives "#FF0000".
std::string FrmEnviar::ColorARGB(const std::string& Color) { return eMailAux::ColorHTML(Color); }

// Shows the preview only when there is a page, the operator sees the form first and the mail is
// not a manual one. The message box then shares the space with it or takes it all.
void FrmEnviar::MuestraVista() {
  Control& web = Ctrl("WebBrowser1");
  Control& mensaje = Campo("Mensaje");
  const bool ver = !ArchivoWeb.empty() && MostrarAntes && !EnvioManual;
  // Hidden before drawing, so a page that cannot be drawn leaves no old picture and the message
  // gets the full height.
  web.SetVisible(false);
  if (ver) {
    // Form measures are in twips, 15 to a pixel: 11175 x 3900 asks for an image of 745 x 260
    // pixels.
    const std::string png = DibujaHtml(ArchivoWeb, web.Width() / 15, web.Height() / 15);
    if (!png.empty()) {
      web.SetPicture(png);
      web.SetVisible(true);
    }
  }
  mensaje.SetVisible(true);
  if (web.Visible()) {
    // Below the preview with a gap of 60: 1440 + 3900 + 60 = 5400. The height of 1260 ends it at
    // 6660, still inside the 6800 of Frame3.
    mensaje.Move(240, 1440 + web.Height() + 60, mensaje.Width(), 1260);
  } else {
    mensaje.Move(240, 1440, mensaje.Width(), 5160);
  }
}

// Takes the first text that is not blank: what the box already holds, the message saved for this
// user and program, or two empty lines followed by the setting "Nombre". A text prepared for a
// voucher is therefore not replaced.
void FrmEnviar::CargaMensaje() {
  Control& m = Campo("Mensaje");
  if (Recorta(m.Text()).empty()) {
    std::string aux;
    // The user here is the database object's gUsuario, not ctx_.usuario. Without a database the
    // key is just "UM_" and the program name.
    const std::string clave =
        "UM_" + Recorta(ctx_.db != nullptr ? ctx_.Db().gUsuario : "") + Recorta(NombrePrograma());
    ModGlobal::Cfg(clave, aux);
    m.SetText(aux);
  }
  if (Recorta(m.Text()).empty()) m.SetText("\r\n\r\n" + Ajuste("Nombre"));
}

// The same keys serve both panels; the selected method decides which command runs. Setting k to 0
// marks the key as used, so the focused control does not act on it too. Other keys pass unchanged.
void FrmEnviar::Teclas(int& k, int) {
  const bool whatsapp = Ctrl("optMetodoEnvio", 1).Value() == 1;
  if (k == tecla::F2) {
    k = 0;
    whatsapp ? cmdEnviarWhatsapp_Click() : cmdSend_Click();
  } else if (k == tecla::F5) {
    k = 0;
    whatsapp ? cmdConsultarContacto_Click() : CmdConsultar_Click();
  } else if (k == tecla::Escape) {
    k = 0;
    cmdExit_Click();
  }
}

// Only hides the form, so its fields can still be read after it closes; pSalir tells the waiting
// caller to stop.
void FrmEnviar::cmdExit_Click() {
  pSalir = true;
  EnvioManual = false;
  Hide();
}

void FrmEnviar::cmdBrowse_Click() {
  // A dialog closed without a choice adds nothing and says so.
  const std::string ruta = Prompt().EligeArchivo(
      "Select File Attachment(s)",
      "All Files (*.*)|*.*|HTML Files (*.htm;*.html;*.shtml)|*.htm;*.html;*.shtml|Images "
      "(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif",
      true);
  if (Recorta(ruta).empty()) {
    Prompt().MsgBox("Se cancelo la seleccion de archivos.", msg::OKOnly | msg::Critical, "Error");
    return;
  }
  Control& a = Ctrl("txtAttach");
  // New files join the list with ";": "a.pdf" and then "b.jpg" give "a.pdf;b.jpg". Only the box
  // changes, not archAdjunto, so files added here are not what the WhatsApp panel publishes.
  a.SetText(Recorta(a.Text()).empty() ? ruta : a.Text() + ";" + ruta);
}

// Choosing WhatsApp publishes the prepared document first and then writes the message, because the
// text needs the link. This happens on each switch to the panel, so edits made to an earlier
// WhatsApp text are replaced.
void FrmEnviar::optMetodoEnvio_Click(int indice) {
  if (indice == 1) {
    Ctrl("frameWhatsapp").SetVisible(true);
    Ctrl("Frame5").SetVisible(false);
    Ctrl("Frame3").SetVisible(false);
    Ctrl("Frame4").SetVisible(false);
    SetCaption("Formulario Envio de Whatsapp");
    // Shown before the upload and hidden after it, to cover the wait while the document is sent.
    Ctrl("frmEspera").SetVisible(true);
    if (!Recorta(archAdjunto).empty()) {
      std::string nombre, ext;
      if (!TC.empty()) {
        // A voucher's document is named after it: "FC" and "000100000012A" give "FC000100000012A",
        // always as PDF.
        nombre = TC + IdComprobante;
        ext = "PDF";
      } else {
        // Without a voucher the name is the local date as yyyymmdd, such as 20250307: eight digits
        // and the terminator, which fit in the 16 bytes.
        const std::time_t t = std::time(nullptr);
        std::tm l{};
        localtime_r(&t, &l);
        char b[16];
        std::strftime(b, sizeof b, "%Y%m%d", &l);
        nombre = b;
        std::string minus = Recorta(archAdjunto);
        for (char& c : minus) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Looks for ".pdf" anywhere in the whole list, in any case; when it is absent the document
        // is published as HTML.
        if (minus.find(".pdf") != std::string::npos) {
          ext = "PDF";
        } else {
          // For HTML the list is cut to its first path in archAdjunto itself, so the other paths
          // are gone for later steps too. A PDF list stays whole.
          ext = "HTML";
          if (const size_t p = archAdjunto.find(';'); p != std::string::npos)
            archAdjunto = archAdjunto.substr(0, p);
        }
      }
      // Only the first path is published: "a.pdf;b.pdf" gives "a.pdf". Without a ";" find returns
      // npos and substr takes everything.
      const std::string primero = Recorta(archAdjunto.substr(0, archAdjunto.find(';')));
      uploadAdjuntoWeb(primero, nombre, ext, false);
    }
    Ctrl("frmEspera").SetVisible(false);
    std::string texto = Recorta(Campo("Asunto").Text());
    // A failed upload leaves the link empty and the message carries the subject alone. With no
    // attachment nothing is uploaded here, and the link is whatever an earlier publication left.
    if (!mLinkDocumento.empty()) texto += "\r\nLink del documento : " + mLinkDocumento;
    Ctrl("txtMensajeWhatsapp").SetText(texto);
  } else {
    SetCaption("Formulario Envio de eMail");
    Ctrl("frameWhatsapp").SetVisible(false);
    Ctrl("Frame5").SetVisible(true);
    Ctrl("Frame3").SetVisible(true);
    Ctrl("Frame4").SetVisible(true);
  }
}

// ---- Look-ups and WhatsApp ----------------------------------------------------

void FrmEnviar::CmdConsultar_Click() {
  // The look-up object is shared with cmdConsultarContacto_Click, so each command must set Checks
  // and the returned field before searching, or it would run with the other's choices.
  Lib_ClsCons3& c = gConsultas();
  c.Checks = true;
  c.CampoDevuelto = "email";
  c.ConsultaSearch("Select * from vt_e_mail order by razonsocial");
  // One address chosen goes into the To box; two or more leave "Seleccion
  // Multiple" there and the mail goes to the chosen list. A look-up that
  // chose nothing empties the box and keeps the list of the one before.
  std::string para;
  if (c.Valores.has_value() && !c.Valores->empty()) {
    // Cleared only once something was chosen. Two choices A and B leave {"", A, B} in the list;
    // the box gets A on the first pass and the multiple-selection text on the second.
    gDestinatarios.assign(1, "");
    for (const Variant& v : *c.Valores) {
      const std::string d = Recorta(v.ComoTexto());
      gDestinatarios.push_back(d);
      para = para.empty() ? d : std::string(kSeleccionMultiple);
    }
  }
  Campo("Para").SetText(para);
}

// Looks up the contacts of the form's account (Cuenta) and returns two columns of a single row,
// the mobile and the telephone.
void FrmEnviar::cmdConsultarContacto_Click() {
  Lib_ClsCons3& c = gConsultas();
  c.Checks = false;
  c.CampoDevuelto = "celular";
  c.CmpsDevueltos = {"celular", "telefono"};
  c.ConsultaSearch(
      "select nombre_y_apellido,celular,telefono From vt_ma_cuentas_contactos where cuenta=" +
          DB_Dll::SQLValue(Variant(Cuenta)) + " order by nombre_y_apellido ",
      &c.CmpsDevueltos);
  // A cancelled look-up leaves the box empty.
  std::string numero = c.ValorDevuelto.ComoTexto();
  // Here the values are the columns of one contact in the order of CmpsDevueltos, not one value
  // per ticked row as in CmdConsultar_Click. A blank mobile falls back to the telephone.
  if (c.Valores.has_value() && !c.Valores->empty()) {
    numero = (*c.Valores)[0].ComoTexto();
    if (Recorta(numero).empty() && c.Valores->size() > 1) numero = (*c.Valores)[1].ComoTexto();
  }
  Ctrl("txtParaWhatsapp").SetText(numero);
}

// Checks number and text before anything is opened or logged, so an incomplete message leaves no
// row in the send log and the form stays open.
void FrmEnviar::cmdEnviarWhatsapp_Click() {
  const std::string numero = Ctrl("txtParaWhatsapp").Text();
  const std::string texto = Ctrl("txtMensajeWhatsapp").Text();
  // A number made of separators alone is no number either.
  const std::string internacional = eMailAux::NumeroWhatsapp(numero);
  if (Recorta(numero).empty() || internacional.empty()) {
    Prompt().MsgBox("Debe informar el número de contacto", msg::Information, "Aviso");
    return;
  }
  if (Recorta(texto).empty()) {
    Prompt().MsgBox("Debe informar el mensaje a enviar", msg::Information, "Aviso");
    return;
  }
  const std::string enlace = eMailAux::EnlaceWhatsapp(internacional, texto);
  // Success means only that the link was opened. The operator still has to send the message in
  // WhatsApp, so the "OK" logged below does not prove delivery.
  if (!gEquipo().EjecutaArchivo(0, "open", enlace)) {
    Prompt().MsgBox("No se pudo abrir el navegador para enviar el mensaje.", msg::Critical,
                    "Aviso");
    // The log's result is dropped on purpose: the outcome for the operator is already settled, and
    // RegistrarEnvio reports its own database errors.
    static_cast<void>(RegistrarEnvio(true, "No se pudo abrir el navegador", "", true));
    return;
  }
  static_cast<void>(RegistrarEnvio(false, "", "", true));
  pSalir = true;
}

void FrmEnviar::AbrirAdjunto(const std::string& QueArchivo, bool) {
  // Opens just the first path of a ";" list; an empty box does nothing and gives no message.
  for (const std::string& parte : {QueArchivo.substr(0, QueArchivo.find(';'))}) {
    const std::string ruta = Recorta(parte);
    if (ruta.empty()) return;
    if (!gEquipo().EjecutaArchivo(0, "", ruta))
      Prompt().MsgBox("No se pudo abrir " + ruta, msg::Information, "Aviso");
  }
}

// ---- Send log -----------------------------------------------------------------

Resultado FrmEnviar::RegistrarEnvio(bool HayError, const std::string& TextoError,
                                    const std::string& CodigoActivador, bool esWhatsapp) {
  // Each text goes into the statement as a literal made by SQLValue; a column added later must use
  // it too, since these texts are typed by the operator.
  auto q = [](const std::string& s) { return DB_Dll::SQLValue(Variant(s)); };
  std::string de, para, asunto, mensaje, adjunto, cuentaEmail;
  // WhatsApp rows carry the signed-in user as sender, no attachment and "Whatsapp" as account.
  // Tipo is 'E' for both methods, so CuentaEmail is what tells them apart.
  if (esWhatsapp) {
    de = ctx_.usuario;
    para = eMailAux::NumeroWhatsappRegistro(Ctrl("txtParaWhatsapp").Text());
    asunto = "Enviado Via Whatsapp";
    mensaje = Ctrl("txtMensajeWhatsapp").Text();
    cuentaEmail = "Whatsapp";
  } else {
    de = Campo("De").Text();
    // The boxes are read when logging, so they must still hold what was sent. After a multiple
    // selection this stores the marker text, not the addresses.
    para = Campo("Para").Text();
    asunto = Campo("Asunto").Text();
    mensaje = Campo("Mensaje").Text();
    adjunto = Ctrl("txtAttach").Text();
    cuentaEmail = mEmailUsuario;
  }
  const std::string sql =
      "INSERT INTO V_MA_EMAILMOV (De, Para, Asunto, Mensaje, Adjunto, CodigoActivador, FechaHora, "
      "Usuario, TC, IdComprobante, Status, Cuenta, CuentaEmail, Tipo) VALUES (" +
      q(de) + ", " + q(para) + ", " + q(asunto) + ", " + q(mensaje) + ", " + q(adjunto) + ", " +
      q(CodigoActivador) + ", GETDATE(), " + q(ctx_.usuario) + ", " + q(TC) + ", " +
      q(IdComprobante) + ", " + q(HayError ? TextoError : "OK") + ", " + q(Cuenta) + ", " +
      q(cuentaEmail) + ", 'E')";
  // Retry runs the same statement again, any other answer returns the failure. A missing
  // connection fails at once, without asking.
  for (;;) {
    if (ctx_.db == nullptr) return Resultado::Falla("RegistrarEnvio", "No hay conexión.");
    if (ctx_.Db().EjecutaConsultaSQL(sql)) return Resultado::Ok();
    const Connection& c = ctx_.Db().gCnn;
    // Takes the connection's first error, or -1 and a general text when it lists none, so the box
    // has something to show.
    ErrorInfo e{
        c.Errors.Count() > 0 ? c.Errors.Item(0).Number : -1,
        c.Errors.Count() > 0 ? c.Errors.Item(0).Description : "No se pudo registrar el envío.",
        "RegistrarEnvio"};
    if (ModGlobal::InformaError(e) != msg::Retry) return Resultado::Falla(e, "RegistrarEnvio");
  }
}

// A blank UIDL means there is no received mail to mark, and that counts as success. The user is
// trimmed before it is stored, but the UIDL is compared exactly as given.
Resultado FrmEnviar::ActualizaContestado(const std::string& Usuario, const std::string& UIDL) {
  if (Recorta(UIDL).empty()) return Resultado::Ok();
  const std::string sql = "Update V_MA_EMAILMOV set STATUS='HTML',contestadopor=" +
                          DB_Dll::SQLValue(Variant(Recorta(Usuario))) +
                          " where uidl=" + DB_Dll::SQLValue(Variant(UIDL));
  if (ctx_.Db().EjecutaConsultaSQL(sql)) return Resultado::Ok();
  return Resultado::Falla("ActualizaContestado", "No se pudo marcar el correo contestado.");
}
