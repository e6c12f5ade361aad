// ServicioCorreo: what the sales screen asks of the mail (the folder above
// it): to send a stored voucher to its customer. The program installs the
// mail's implementation in Servicios::correo; the screen reaches it through
// the menu entry "Enviar Comprobante por eMail" (Ctrl+M), see correo_ventas.h.
#pragma once

#include <string>

class ServicioCorreo {
 public:
  virtual ~ServicioCorreo() = default;
  // Prepares the mail of the stored voucher (`tc`, `idComprobante`) to the
  // account `cuenta`, with its PDF attached, and shows the mail form, from
  // which the operator sends it by e-mail or its link by WhatsApp. Returns
  // when the form is left.
  virtual void EnviaComprobante(const std::string& tc, const std::string& idComprobante,
                                const std::string& cuenta) = 0;
};
