/*
 * Adds a menu entry that takes the type and key of the screen's last save, looks up the voucher's
 * account and hands all three to the mail service.
 */
#include "sales/correo_ventas.h"

#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "sales/servicio_correo.h"
#include "voucher/comprobante.h"

void ConectaCorreo(FrmMvTrakos& pantalla, Servicios servicios) {
  // An entry already present means the screen is wired, so a second call changes nothing.
  if (pantalla.Busca("MnuEnviarMail")) return;
  FrmMvTrakos* p = &pantalla;
  pantalla.Agrega(TipoControl::Menu, "MnuEnviarMail")
      .SetCaption("Enviar Comprobante por eMail")
      .SetAtajo("Ctrl+M")
      .SetContainer("MnuOperaciones")
      .Click = [p, servicios] {
    const ResultadoGrabacion& g = p->UltimaGrabacion;
    Prompter& prompt = Servicios::Requiere(servicios.prompt, "prompt");
    if (!g.Vida.Guardado() || g.Clave().empty()) {
      prompt.MsgBox("No hay un comprobante grabado para enviar.", msg::Information,
                    "Aviso al operador");
      return;
    }
    std::string cuenta;
    LectorComprobantes lector(FilasDeSesion());
    // A voucher not found leaves the account empty; the service is still called.
    if (std::optional<Comprobante> c = lector.Busca(g.TC, g.Clave(), 0)) cuenta = c->Cuenta;
    Servicios::Requiere(servicios.correo, "correo").EnviaComprobante(g.TC, g.Clave(), cuenta);
  };
}
