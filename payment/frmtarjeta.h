// frmTarjeta: the card issuers dialog ("Tarjeta de Credito"). A card whose
// issuer is not known (or that the operator corrects) is assigned here to a
// card account: the dialog identifies the issuer in the stripe text, proposes
// the account linked to it, lets the operator type the account's short code
// or double-click it in the list, and on acceptance stores the link issuer ->
// account for this shop (Rt_Tarjetas::RegistraEmisor, one transaction). A
// link that cannot be stored is said, and the dialog does not accept.
//
// The caller sets codtarjeta, shows the dialog modally and reads pAceptar and
// CodigoOpcional. F2 accepts, Escape cancels.
#pragma once

#include <string>

#include "platform/forms/formulario.h"
#include "session/contexto.h"

class FrmTarjeta : public Formulario {
 public:
  FrmTarjeta(const Contexto& ctx, const Servicios& srv);

  std::string codtarjeta;
  std::string CodigoOpcional;
  bool pAceptar = false;

  void llenarlist();
  // Checks the code box: a card account's short code shows its description;
  // anything else is refused with "CODIGO INCORRECTO" and emptied.
  bool CampoValida();
  // The issuer found in the stripe (empty when none).
  const std::string& Emisor() const { return emisor_; }

 private:
  void Acepta();
  void Elige();

  const Contexto& ctx_;
  const Servicios& srv_;
  std::string emisor_, cuenta_, codigoInicial_;
  bool validando_ = false;
};
