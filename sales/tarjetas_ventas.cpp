// The card issuers' exchange wired to the sales screen; see tarjetas_ventas.h.
#include "sales/tarjetas_ventas.h"

#include "payment/rt_tarjetas.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"

namespace {

void Intercambia(const std::function<Contexto()>& contexto, const Servicios& servicios, bool sube) {
  const Contexto ctx = contexto();
  IntercambioTarjetas x(ctx, servicios);
  const Resultado r = sube ? x.Sube() : x.Descarga();
  if (!r)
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
