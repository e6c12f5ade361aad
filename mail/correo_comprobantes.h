// CorreoComprobantes: the mail service the program installs in
// Servicios::correo. Each request opens a new mail form (FrmEnviar) on the
// session's context and prepares the voucher's mail, forced: the form is
// always shown, with the voucher's PDF, the customer's addresses and the
// subject "<type> <key>".
#pragma once

#include <functional>

#include "sales/servicio_correo.h"
#include "session/contexto.h"

class CorreoComprobantes : public ServicioCorreo {
 public:
  CorreoComprobantes(std::function<Contexto()> contexto, Servicios servicios)
      : contexto_(std::move(contexto)), servicios_(servicios) {}
  void EnviaComprobante(const std::string& tc, const std::string& idComprobante,
                        const std::string& cuenta) override;

 private:
  std::function<Contexto()> contexto_;
  Servicios servicios_;
};
