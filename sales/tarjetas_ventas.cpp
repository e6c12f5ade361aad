// The card issuers' exchange wired to the sales screen; see tarjetas_ventas.h.
#include "sales/tarjetas_ventas.h"

#include "data/db_dll.h"
#include "payment/rt_tarjetas.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"

namespace {

// The download (the screen connected the central server just before) tells
// the operator what failed. The upload runs only while the central server is
// connected and asks nothing, since the program is ending: links it could not
// send stay marked and go at the next closing.
void Intercambia(const std::function<Contexto()>& contexto, const Servicios& servicios, bool sube) {
  const Contexto ctx = contexto();
  IntercambioTarjetas x(ctx, servicios);
  if (sube) {
    if (ctx.dbCentral != nullptr && ctx.dbCentral->gCnn.State() == ad::StateOpen) (void)x.Sube().Correcto();
    return;
  }
  if (const Resultado r = x.Descarga(); !r)
    Servicios::Requiere(servicios.prompt, "prompt")
        .MsgBox(r.Descripcion(), msg::Exclamation, "Tarjetas/Emisores");
}

}  // namespace

void ConectaTarjetas(FrmMvTrakos& pantalla, std::function<Contexto()> contexto, Servicios servicios) {
  pantalla.Servicios.DescargaTarjetasEmisores = [contexto, servicios] {
    Intercambia(contexto, servicios, false);
  };
  pantalla.Servicios.SubeTarjetasEmisores = [contexto, servicios] { Intercambia(contexto, servicios, true); };
}
