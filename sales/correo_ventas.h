// The mail of the sales screen: the entry "Enviar Comprobante por eMail"
// (Ctrl+M) of the Operaciones menu sends the voucher last stored on the
// screen to its customer through the mail service (Servicios::correo): the
// mail form opens with the voucher's PDF attached, from which the operator
// sends it by e-mail or its link by WhatsApp.
#pragma once

#include "session/contexto.h"

class FrmMvTrakos;

void ConectaCorreo(FrmMvTrakos& pantalla, Servicios servicios);
