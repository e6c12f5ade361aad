// FrmEnviar: the send command, the mail sender and its outcomes, and the
// publishing of documents and pictures on the document server.
#include <QImage>
#include <QString>
#include <ctime>
#include <filesystem>

#include "articles/imagenes_articulo.h"
#include "data/db_dll.h"
#include "data/red/cliente_ftp.h"
#include "mail/cftp.h"
#include "mail/email_aux.h"
#include "mail/frm_enviar.h"
#include "mail/swftpc.h"
#include "mail/texto_envio_p.h"
#include "platform/avisos/dll_display.h"
#include "platform/avisos/msgboxtemporal.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/fallo_anotado.h"
#include "platform/forms/ui_host.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "print/aplicacion_grafica.h"
#include "session/mod_global.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAviso = "Aviso al operador";

using envio_p::Igual;
using envio_p::Recorta;
// The pieces of a list separated by ";", trimmed, empty ones left out.
std::vector<std::string> Piezas(const std::string& texto) {
  std::vector<std::string> r;
  std::string p;
  for (char c : texto + ";") {
    if (c == ';') {
      const std::string t = Recorta(p);
      if (!t.empty()) r.push_back(t);
      p.clear();
    } else {
      p += c;
    }
  }
  return r;
}
std::string Sello(const char* formato) {
  const std::time_t t = std::time(nullptr);
  std::tm l{};
  localtime_r(&t, &l);
  char b[32];
  std::strftime(b, sizeof b, formato, &l);
  return b;
}

// The server's date and time as yyyymmddhhnnss (zero-padded: two moments
// never give the same stamp).
std::string SelloServidor() {
  const Fecha f = ModGlobal::FechaHoraServidor();
  char b[32];
  std::snprintf(b, sizeof b, "%04d%02d%02d%02d%02d%02d", f.Anio(), f.Mes(), f.Dia(), f.Hora(),
                f.Minuto(), f.Segundo());
  return b;
}

}  // namespace

std::unique_ptr<ComponenteCorreo> FrmEnviar::getPyMail() const {
  auto c = std::make_unique<CorreoSmtp>();
  c->segundosConexion = segundosEspera;
  return c;
}

void FrmEnviar::cmdSend_Click() {
  for (;;) {
    try {
      static_cast<void>(EnviarPyMail());
      return;
    } catch (const ErrorEjecucion& e) {
      gDisplay().CartelCerrar();
      gUtil().RelojArena(false);
      Ctrl("cmdSend").SetEnabled(true);
      const AvisoCorreo aviso = AvisoFallaCorreo(e.Info().Number, e.Info().Description);
      Prompt().MsgBox(aviso.texto, msg::OKOnly | msg::Critical, aviso.titulo);
      if (ModGlobal::InformaError(e.Info()) != msg::Retry) return;
    }
  }
}

bool FrmEnviar::EnviarPyMail() {
  // The user's last message is kept as the template of the next one.
  const std::string clave =
      "UM_" + Recorta(ctx_.db != nullptr ? ctx_.Db().gUsuario : "") + Recorta(NombrePrograma());
  static_cast<void>(ModGlobal::GrabaCfg(clave, Variant(std::string()), Campo("Mensaje").Text()));

  // Server and port of the account.
  std::string servidor = mEmailServerOtro;
  if (Igual(mEmailServer, "Gmail"))
    servidor = Ajuste("email_smtp_gmail");
  else if (Igual(mEmailServer, "Hotmail"))
    servidor = Ajuste("email_smtp_hotmail");
  const long puerto = gUtil().TextoALargo(mEmailPuerto);
  if (Recorta(servidor).empty() || Recorta(mEmailUsuario).empty()) {
    // The operator is told which datum is missing, and under which setting.
    std::vector<std::string> faltan;
    if (Recorta(servidor).empty())
      faltan.push_back(Igual(mEmailServer, "Gmail") ? "el servidor SMTP de Gmail (email_smtp_gmail)"
                       : Igual(mEmailServer, "Hotmail")
                           ? "el servidor SMTP de Hotmail (email_smtp_hotmail)"
                           : "el servidor de correo (eMail_OtroServer)");
    if (Recorta(mEmailUsuario).empty())
      faltan.push_back("el usuario de la cuenta de correo (email_usuario)");
    std::string texto = "Faltan Datos. Verifique su Configuracion: " +
                        std::string(faltan.size() == 1 ? "falta " : "faltan ") + faltan[0];
    if (faltan.size() > 1) texto += " y " + faltan[1];
    FallaEnvio(Resultado::Falla("EnviarPyMail", texto + ".", ErrorCorreo::kFaltanDatos));
    return false;
  }

  Control& enviar = Ctrl("cmdSend");
  Ctrl("lblProgress").SetCaption("Conectando con " + Recorta(servidor) + "...");
  gUtil().RelojArena(true);

  std::unique_ptr<ComponenteCorreo> comp = getPyMail();
  Resultado r = comp->Conectar(Recorta(servidor), Recorta(mEmailUsuario), mEmailPassword, puerto,
                               SeguridadPorPuerto(puerto, mSinTls));
  if (!r) {
    // A refused log-in (or a refusal without a message of its own) says the
    // account could not authenticate; the server's words follow.
    const long n = r.Error().Number;
    if (n == ErrorCorreo::kClaveIncorrecta || !TieneAvisoPropio(n))
      FallaPaso(
          "No se ha podido autenticar en el server SMTP con los parametros indicados, "
          "verifiquelo y vuelva a intentarlo\r\n" +
              r.Descripcion(),
          msg::Critical);
    else
      FallaEnvio(r);
    return false;
  }
  enviar.SetEnabled(false);
  Ctrl("lstStatus").Clear();
  comp->Crear();

  // Sender.
  std::string de = Recorta(Campo("De").Text());
  if (de.find('@') == std::string::npos) de = Ajuste("email_de");
  if (de.empty()) {
    FallaPaso("Por favor escriba el Email De, y vuelva a intentar", msg::Information);
    if (MostrarAntes && Campo("De").PuedeRecibirFoco()) Campo("De").SetFocus();
    return false;
  }
  if (!DireccionValida(de)) {
    FallaPaso("La dirección del remitente no es válida: " + de, msg::Critical);
    return false;
  }
  comp->Remitente = de;
  comp->ResponderA = de;
  comp->NombreRemitente = mEmailNombre;

  // Recipients: every piece of the To box (separated by ";"), or the chosen
  // list when the box says "Seleccion Multiple"; empty pieces are left out.
  std::vector<std::string> para;
  if (Igual(Recorta(Campo("Para").Text()), kSeleccionMultiple)) {
    for (size_t i = 1; i < gDestinatarios.size(); ++i)
      if (!Recorta(gDestinatarios[i]).empty()) para.push_back(Recorta(gDestinatarios[i]));
  } else {
    para = Piezas(Campo("Para").Text());
  }
  if (para.empty()) {
    FallaPaso("Debe informar al menos un destinatario del correo.", msg::Information);
    return false;
  }
  for (const std::string& d : para) {
    if (!comp->AgregarDestinatario(d)) {
      FallaPaso(
          "No se ha podido agregar los destinatarios el correo con los parametros indicados, "
          "verifiquelo y vuelva a intentarlo\r\nLa dirección \"" +
              d + "\" no es válida.",
          msg::Critical);
      return false;
    }
  }

  comp->Motivo = Campo("Asunto").Text();
  HtmlMensaje = eMailAux::CuerpoHTML(Campo("Mensaje").Text());
  if (Campo("Mensaje").Visible() || !Igual(Recorta(mEmailServer), "Otro")) {
    comp->MensajeTexto = Campo("Mensaje").Text();
    comp->MensajeHTML = HtmlMensaje;
  } else {
    // No message typed on the form: the mail carries the link to its
    // document, published on the document server.
    PublicaAdjuntos();
    comp->MensajeHTML = "Adjunto link con la informacion: " + mLinkDocumento;
    comp->MensajeTexto = comp->MensajeHTML;
  }

  // Attachments: each piece must be a readable file.
  for (const std::string& a : Piezas(Ctrl("txtAttach").Text())) {
    std::error_code ec;
    const std::string motivo = fs::is_directory(a, ec) ? a + " es una carpeta, no un archivo."
                               : comp->Adjuntar(a)     ? std::string()
                                                       : "No se encuentra el archivo " + a + ".";
    if (!motivo.empty()) {
      FallaPaso(
          "No se ha podido Adjuntar al correo con los parametros indicados, verifiquelo y vuelva "
          "a intentarlo\r\n" +
              motivo,
          msg::Critical);
      CierraEnvio();
      return false;
    }
  }

  Ctrl("lblProgress").SetCaption("Enviando...");
  r = comp->Enviar();
  gUtil().RelojArena(false);
  if (!r) {
    // The server refused the mail: the account's reasons, unless the failure
    // has a message of its own (no connection, a refused password).
    if (!TieneAvisoPropio(r.Error().Number)) {
      AvisaFalloCuenta(r.Descripcion());
      CierraEnvio();
    } else {
      FallaEnvio(r);
    }
    return false;
  }
  TrasEnvioCorrecto();
  CierraEnvio();
  return true;
}

void FrmEnviar::CierraEnvio() {
  EnvioManual = false;
  Ctrl("cmdSend").SetEnabled(true);
  pSalir = true;
  if (MostrarAntes) {
    if (!Recorta(Campo("De").Text()).empty() && Ajuste("email_de").empty())
      static_cast<void>(ModGlobal::GrabaCfg("email_de", Variant(Recorta(Campo("De").Text()))));
    Hide();
  }
  gUtil().RelojArena(false);
}

void FrmEnviar::PublicaAdjuntos() {
  // The second document keeps its own name; the first is named by the date,
  // and its link is the one the mail carries. A mail with one document
  // publishes that one, and no link of an earlier upload is left behind.
  mLinkDocumento.clear();
  const std::vector<std::string> rutas = Piezas(Ctrl("txtAttach").Text());
  // The extension of a file's own name: the text after its first ".".
  auto extension = [](const std::string& ruta) {
    const std::string nombre = fs::path(ruta).filename().string();
    const size_t punto = nombre.find('.');
    return punto == std::string::npos ? std::string() : nombre.substr(punto + 1);
  };
  if (rutas.size() >= 2) {
    std::string base = fs::path(rutas[1]).filename().string();
    base = base.substr(0, base.find('.'));
    std::string ext = fs::path(rutas[1]).extension().string();
    uploadAdjuntoWeb(rutas[1], base, ext, true);
  }
  if (!rutas.empty()) {
    std::string fecha = Sello("%Y%m%d");
    std::string ext = extension(rutas[0]);
    uploadAdjuntoWeb(rutas[0], fecha, ext, false);
  }
}

void FrmEnviar::TrasEnvioCorrecto() {
  static_cast<void>(RegistrarEnvio(false, "", "", false));
  Ctrl("lstStatus").AddItem("Mensaje enviado a " + Campo("Para").Text());
  Ctrl("lblProgress").SetCaption("");
  // Two or more addresses chosen in the look-up: no notice.
  if (gDestinatarios.size() >= 3) return;
  MsgBoxTemporal::MuestraMensajeTemporal("Mensaje Enviado correctamente", "Aviso del mail", 3);
}

void FrmEnviar::AvisaFalloCuenta(const std::string& detalle) {
  // The server's own words (its code and text) follow the account's reason
  // in the box and go to the error log, for whoever sets the account up;
  // the send log keeps the account's reason.
  if (!detalle.empty())
    AnotaFallo(ErrorInfo{-1, detalle, "EnviarPyMail"}, "AvisaFalloCuenta",
               ModGlobal::ArchivoLogErrores());
  TrasFalloEnvio("No se pudo enviar el correo, verifique la configuracion de la cuenta", detalle);
}

void FrmEnviar::TrasFalloEnvio(const std::string& razon, const std::string& detalle) {
  Avisa("El envío del Email falló por las posibles razones:: \r\n" + razon +
            (detalle.empty() ? std::string() : "\r\n" + detalle),
        msg::OKOnly, "");
  FinFalla(razon);
}

void FrmEnviar::FallaPaso(const std::string& texto, int icono) {
  Prompt().MsgBox(texto, msg::OKOnly | icono, kAviso);
  FinFalla(texto);
}

void FrmEnviar::FallaEnvio(const Resultado& r) {
  const AvisoCorreo aviso = AvisoFallaCorreo(r.Error().Number, r.Descripcion());
  Prompt().MsgBox(aviso.texto, msg::OKOnly | msg::Critical, aviso.titulo);
  FinFalla(aviso.texto == r.Descripcion() ? aviso.texto : aviso.texto + "\r\n" + r.Descripcion());
}

void FrmEnviar::FinFalla(const std::string& razon) {
  gUtil().RelojArena(false);
  gDisplay().CartelCerrar();
  Ctrl("lblProgress").SetCaption("");
  Ctrl("lstStatus").AddItem("Falló el envío");
  Ctrl("cmdSend").SetEnabled(true);
  EnvioManual = false;
  static_cast<void>(RegistrarEnvio(true, razon, "", false));
}

// ---- Documents on the document server ------------------------------------------

void FrmEnviar::uploadAdjuntoWeb(const std::string& archivoOriginal, std::string& NombreArchivo,
                                 std::string& ext, bool MantenerNombre) {
  std::string aux;
  const std::string codigo =
      Recorta(ctx_.dbEstadisticas != nullptr ? ModGlobal::CfgQK("FTP_CODIGOCTA", aux)
                                             : ModGlobal::Cfg("FTP_CODIGOCTA", aux));
  if (codigo.empty()) {
    Prompt().MsgBox(
        "Debe configurar el codigo de cliente!\r\nComuníquese con su proveedor de sistemas.",
        msg::Information, "Aviso");
    return;
  }
  if (codigo.find_first_not_of(
          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") !=
      std::string::npos) {
    Prompt().MsgBox("El codigo de cliente configurado (" + codigo + ") no es válido.",
                    msg::Information, "Aviso");
    return;
  }
  const std::string servidor = Ajuste("FTP_DOC_SERVIDOR");
  const std::string usuario = Ajuste("FTP_DOC_USUARIO");
  const std::string web = Ajuste("FTP_DOC_WEB");
  if (servidor.empty() || usuario.empty() || web.empty()) {
    Prompt().MsgBox(
        "Debe configurar el servidor de documentos (FTP_DOC_SERVIDOR, FTP_DOC_USUARIO, "
        "FTP_DOC_WEB).\r\nComuníquese con su proveedor de sistemas.",
        msg::Information, "Aviso");
    return;
  }
  std::error_code ec;
  if (!fs::is_regular_file(archivoOriginal, ec)) {
    mLinkDocumento.clear();
    Prompt().MsgBox("No se encuentra el documento a publicar: " + archivoOriginal, msg::Information,
                    "Aviso");
    return;
  }
  if (NombreArchivo.empty()) NombreArchivo = "DOCUMENTO_TMP";
  std::string limpia;
  for (char c : ext)
    if (c != '.') limpia += c;
  ext = limpia;
  std::string base;
  for (char c : NombreArchivo) base += (c == '/' || c == '\\' || c == ' ') ? '_' : c;
  const std::string publicado =
      MantenerNombre ? base + "." + ext : base + "_" + SelloServidor() + "." + ext;

  // The copy lives in a folder of its own while it is sent.
  std::string plantilla = gEquipo().CarpetaTemporal() + "pdv_doc_XXXXXX";
  if (mkdtemp(plantilla.data()) == nullptr) {
    Prompt().MsgBox("No se pudo preparar la copia del documento.", msg::Critical, "Aviso");
    return;
  }
  const fs::path carpeta = plantilla;
  fs::copy_file(archivoOriginal, carpeta / publicado, fs::copy_options::overwrite_existing, ec);
  // The FTP client is part of the program; without FTP in its transfer
  // library nothing could be sent, and only the supplier can mend that.
  if (!cFTP::Disponible()) {
    Prompt().MsgBox("No se encuentra el cliente FTP QkFTP, comuniquelo a su proveedor de sistemas.",
                    msg::Information, "Aviso");
    fs::remove_all(carpeta, ec);
    return;
  }
  const std::string mes = Sello("%Y%m");
  TrabajoFtp t;
  t.descarga = "NO";
  // "host:port" names its port; the driver's port is otherwise 21.
  const DestinoFtp destino = DestinoFtp::Desde(servidor, "", "");
  t.servidor = destino.servidor;
  t.puerto = std::to_string(destino.puerto);
  t.usuario = usuario;
  t.clave = gUtil().Decodifica(ModGlobal::Cfg("FTP_DOC_PASSWORD"));
  t.archivo = publicado;
  t.dirWeb = "DOC_ONLINE/" + codigo + "/" + mes + "/";
  t.dirDestino = carpeta.string() + "/";
  t.sinCifrado = ModGlobal::TextoABooleano(Ajuste("FTP_DOC_SINCIFRADO"), false);
  DoEvents();
  SWFTPc driver(ctx_, srv_);
  driver.servidorAlternativo = Ajuste("FTP_SERVIDOR_ALTERNATIVO");
  const bool fallo = ec ? true : driver.EjecutaTrabajo(t);
  fs::remove_all(carpeta, ec);
  if (fallo) {
    mLinkDocumento.clear();
    Prompt().MsgBox("No se pudo publicar el documento en el servidor " + servidor + ".",
                    msg::Information, "Aviso");
    return;
  }
  const std::string sitio = web.find("://") != std::string::npos ? web : "http://" + web;
  mLinkDocumento =
      sitio + "/Clientes/" + codigo + "/" + mes + "/" + eMailAux::CodificaUrl(publicado);
}

void FrmEnviar::GeneraThumb(std::string& Tmp, const std::string& id) {
  Ctrl("frmEspera").SetVisible(true);
  AseguraAplicacionGrafica();
  const std::string imagenes =
      UneRuta(ctx_.carpetaPrograma.empty() ? CarpetaPrograma() : ctx_.carpetaPrograma, "IMAGENES");
  const std::string carpeta = UneRuta(imagenes, "thumbs5");
  std::error_code ec;
  fs::create_directories(carpeta, ec);
  const std::string destino = UneRuta(carpeta, id + ".bmp");
  // The picture's copy, named by the stamp, and its thumbnail beside it.
  QImage img(QString::fromStdString(Tmp));
  bool escrito = false;
  if (!img.isNull() && fs::copy_file(Tmp, UneRuta(imagenes, id + ".jpg"),
                                     fs::copy_options::overwrite_existing, ec)) {
    if (img.width() > 1100 || img.height() > 950)
      img = img.scaled(1100, 950, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    escrito = img.save(QString::fromStdString(destino), "BMP");
  }
  if (!escrito) {
    Ctrl("frmEspera").SetVisible(false);
    Prompt().MsgBox("Error al subir la imagen. Intente nuevamente.", msg::Information, "Aviso");
    return;
  }
  mLinkDocumento.clear();
  Tmp = destino;
  std::string nombre = "DOCUMENTO_IMAGEN", ext = "bmp";
  uploadAdjuntoWeb(destino, nombre, ext, false);
  Campo("RutaImagen").SetText(destino);
  // The working copy is no longer needed.
  fs::remove(UneRuta(imagenes, "TMP_" + id + ".jpg"), ec);
  Ctrl("frmEspera").SetVisible(false);
}

void FrmEnviar::CmdBuscar_Click() {
  const std::string ruta = Recorta(Prompt().EligeArchivo(
      "Buscar Archivos", "Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico;*.png", true));
  if (ruta.empty()) return;
  Campo("RutaImagen").SetText(ruta);
  Ctrl("PicLogo").SetPicture(ruta);
  Ctrl("imglogo").SetToolTipText(ruta);
  // The picture is kept as a JPEG working copy, from which its copy and
  // thumbnail are made.
  const std::string id = SelloServidor();
  AseguraAplicacionGrafica();
  std::string tmp = UneRuta(ctx_.carpetaPrograma.empty() ? CarpetaPrograma() : ctx_.carpetaPrograma,
                            "IMAGENES/TMP_" + id + ".jpg");
  std::error_code ec;
  fs::create_directories(fs::path(tmp).parent_path(), ec);
  const QImage img(QString::fromStdString(ruta));
  if (img.isNull() || !img.save(QString::fromStdString(tmp), "JPG")) {
    Prompt().MsgBox("Error al subir la imagen. Intente nuevamente.", msg::Information, "Aviso");
    return;
  }
  Ctrl("PicLogo").SetPicture(tmp);
  GeneraThumb(tmp, id);
  if (!mLinkDocumento.empty())
    Ctrl("txtMensajeWhatsapp")
        .SetText(Ctrl("txtMensajeWhatsapp").Text() + "\r\nLink del documento : " + mLinkDocumento);
  Ctrl("PicLogo").SetPicture(ruta);
}

void FrmEnviar::cmdPegar_Click() {
  Control& espera = Ctrl("frmEspera");
  espera.SetVisible(true);
  const std::string id = SelloServidor();
  const std::string tmp =
      UneRuta(ctx_.carpetaPrograma.empty() ? CarpetaPrograma() : ctx_.carpetaPrograma,
              "IMAGENES/TMP_" + id + ".jpg");
  // The clipboard's picture through the one reader the article form uses.
  std::string mensaje;
  AseguraAplicacionGrafica();
  // No picture on the clipboard: "Imagen no válida". A picture that cannot
  // be kept (too large, the folder not writable): the error box, where Retry
  // tries again.
  while (!ImagenesArticulo::GuardaImagenPortapapeles(tmp, mensaje)) {
    espera.SetVisible(false);
    if (mensaje == ImagenesArticulo::kSinImagenPortapapeles) {
      Prompt().MsgBox("Imagen no válida", msg::OKOnly | msg::Critical, "Aviso");
      return;
    }
    if (gUtil().TratamientoError(ErrorInfo{380, mensaje, {}}) != msg::Retry) return;
    espera.SetVisible(true);
  }
  Ctrl("PicLogo").SetPicture(tmp);
  Ctrl("imglogo").SetToolTipText(tmp);
  std::string ruta = tmp;
  GeneraThumb(ruta, id);
  if (!mLinkDocumento.empty())
    Ctrl("txtMensajeWhatsapp")
        .SetText(Ctrl("txtMensajeWhatsapp").Text() + "\r\nLink del documento : " + mLinkDocumento);
  espera.SetVisible(false);
}
