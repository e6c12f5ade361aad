/*
 * Asks the context function anew on every call, so a form works with the session as it stands
 * then.
 */
#include "mail/correo_comprobantes.h"

#include "mail/frm_enviar.h"

void CorreoComprobantes::EnviaComprobante(const std::string& tc, const std::string& idComprobante,
                                          const std::string& cuenta) {
  FrmEnviar f(contexto_(), servicios_);
  std::string c = cuenta;
  bool porPantalla = false;
  f.VerificaeMail(c, tc, idComprobante, porPantalla, true);
}
