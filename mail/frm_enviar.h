// FrmEnviar: the form through which one voucher or report is sent to its
// addressee, as an e-mail through the mail component (ComponenteCorreo) or as
// a WhatsApp message opened in the desktop's browser with a link to the
// document published on the document server.
//
//   FrmEnviar f(ctx, srv);
//   std::string cuenta = "   1";
//   bool pantalla = false;
//   f.VerificaeMail(cuenta, "FC", "000100000012A", pantalla, true);  // shows the form
//
// VerificaeMail prepares the mail of a stored voucher: the voucher's PDF
// through the report engine in a fresh work folder, the sender, recipients,
// subject and message from the mail template of the voucher type (or the
// account's addresses for a forced mail), then either sends at once without
// showing the form (the template says "without confirmation": the failure's
// message, or the three-second notice of a sent mail, is still shown) or
// shows the form modally until the operator sends or leaves. A mail the
// server refused closes the form (its reason is told and logged); a mail
// refused before it was sent leaves the form open to be corrected.
//
// The sending account: the signed-in user's row of TA_USUARIOS, else the
// settings "email_server" (kind: Gmail, Hotmail, Otro), "email_usuario",
// "email_password", "email_nombre", "eMail_OtroServer", "email_puerto",
// "eMail_De"; the outgoing hosts of the kinds Gmail and Hotmail are the
// settings "email_smtp_gmail" and "email_smtp_hotmail". Nothing is built in:
// an account without user or server is told ("Faltan Datos..."). The port
// the account configures is used; the kind's port (Gmail 465, Hotmail 587,
// Otro 25) only when none is configured. Encryption follows the port
// (ComponenteCorreo); "email_sintls" = "SI" allows plain SMTP. The password
// goes to the server as it is stored (the user's row as it is, the setting
// trimmed), with no decoding, and is never written back; it is never shown,
// logged or written into a text.
//
// Every attempt leaves one row in the send log V_MA_EMAILMOV (RegistrarEnvio):
// "OK", or the reason of the failure.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/resultado.h"
#include "mail/componente_correo.h"
#include "platform/forms/formulario.h"
#include "session/contexto.h"

class FrmEnviar : public Formulario {
 public:
  FrmEnviar(Contexto ctx, Servicios srv);
  ~FrmEnviar() override;

  // ---- Public variables.
  bool MostrarAntes = false;  // the operator sees the form before the mail leaves
  std::string ArchivoWeb;     // the HTML page shown in the preview
  std::string TC, IdComprobante, Cuenta;
  std::string archAdjunto;  // the prepared document (paths separated by ";")
  bool EnvioManual = false;
  bool pSalir = false;  // the form is done: the waiting caller stops

  // ---- The sending account (CargaCuentaCorreo).
  std::string mEmailServer, mEmailUsuario, mEmailPassword, mEmailAutenticacion, mEmailNombre,
      mEmailServerOtro, mEmailPuerto, mEmailDe;
  bool mSinTls = false;

  // The addresses chosen in the last recipients look-up that chose any,
  // from element 1 (element 0 is never an address).
  std::vector<std::string> gDestinatarios{""};
  // The To box after a look-up that chose two or more addresses.
  static constexpr const char* kSeleccionMultiple = "Seleccion Multiple";
  std::string HtmlMensaje;     // the HTML body of the last send
  std::string mLinkDocumento;  // link of the last published document, "" after a failed upload

  // Seconds the mail component waits for the server (connection and each reply).
  long segundosEspera = 20;

  // The text box of txtfields bound to `campo` ("De", "Para", "Asunto", "Mensaje", "RutaImagen").
  Control& Campo(const std::string& campo) const;

  // A colour number as an HTML colour (eMailAux::ColorHTML).
  static std::string ColorARGB(const std::string& Color);

  // ---- Set-up, account and message.
  void CargaCuentaCorreo();
  void CargaMensaje();
  // The method: 0 e-mail, 1 WhatsApp (the option's Click).
  void optMetodoEnvio_Click(int indice);

  // ---- Commands.
  void cmdSend_Click();
  // Sends the mail of the form; true when the server took it.
  bool EnviarPyMail();
  void CmdConsultar_Click();          // recipients look-up
  void cmdConsultarContacto_Click();  // contact look-up (WhatsApp number)
  void cmdEnviarWhatsapp_Click();
  void cmdBrowse_Click();  // adds attachment files
  void CmdBuscar_Click();  // a picture for the WhatsApp message
  void cmdPegar_Click();   // the clipboard's picture for the WhatsApp message
  void cmdExit_Click();

  // ---- Send log.
  Resultado RegistrarEnvio(bool HayError, const std::string& TextoError,
                           const std::string& CodigoActivador, bool esWhatsapp);
  Resultado ActualizaContestado(const std::string& Usuario, const std::string& UIDL);

  // ---- Publishing a document (the WhatsApp link).
  void uploadAdjuntoWeb(const std::string& archivoOriginal, std::string& NombreArchivo,
                        std::string& ext, bool MantenerNombre);
  // Writes a picture's thumbnail (fitted into 1100 x 950) and publishes it;
  // `Tmp` becomes the thumbnail's path.
  void GeneraThumb(std::string& Tmp, const std::string& id);
  // Opens a file or address with the desktop's application.
  void AbrirAdjunto(const std::string& QueArchivo, bool MostrarVentana);

  // ---- Preparation of a voucher's or report's mail.
  void VerificaeMail(std::string& Cuenta, const std::string& TC, const std::string& IdComprobante,
                     bool& PorPantalla, bool ForzarEnvio);
  // Prepares the form to mail the text of file `Arch` to account `Cuenta`.
  void EnviarMail_Especial(const std::string& Cuenta, const std::string& Arch);

  // The mail component of one send (CorreoSmtp).
  std::unique_ptr<ComponenteCorreo> getPyMail() const;

  // The work folder of the last preparation, and its attachment.
  const std::string& CarpetaTrabajo() const { return carpetaTrabajo_; }

 private:
  void Construye();
  void AlCargar();
  void Teclas(int& keyCode, int shift);
  Prompter& Prompt() const;
  // Shows `texto` when the form is shown to the operator.
  void Avisa(const std::string& texto, int botones, const std::string& titulo);
  void TrasEnvioCorrecto();
  // The outcomes of a failed send. Each tells the operator, restores the
  // send button and logs the failure with its reason.
  // The server refused the mail: the reasons box (when the form is shown),
  // the server's own words (`detalle`) under the reason.
  void TrasFalloEnvio(const std::string& razon, const std::string& detalle);
  void AvisaFalloCuenta(const std::string& detalle);
  // A step refused before sending: its own message under "Aviso al operador".
  void FallaPaso(const std::string& texto, int icono);
  // A failure with a message of its own by number (AvisoFallaCorreo).
  void FallaEnvio(const Resultado& r);
  void FinFalla(const std::string& razon);
  // The closing steps of a send the server answered: the form done, and
  // hidden when shown to the operator.
  void CierraEnvio();
  // Publishes the mail's documents and leaves the link of the first one in
  // mLinkDocumento.
  void PublicaAdjuntos();
  void MuestraVista();
  std::string Ajuste(const std::string& clave) const;
  std::string PreparaAdjunto(std::string& Cuenta, const std::string& TC,
                             const std::string& IdComprobante, bool PorPantalla);
  std::string CarpetaTrabajoNueva();

  Contexto ctx_;
  Servicios srv_;
  std::string carpetaTrabajo_;
  std::string htmlPreparado_;
};
