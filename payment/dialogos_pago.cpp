// The payment dialogs through the prompter; see dialogos_pago.h.
#include "payment/dialogos_pago.h"

#include "data/db_dll.h"
#include "data/recordset.h"
#include "lookup/mod_global_consultas.h"
#include "payment/frmcotiz.h"
#include "payment/frmcuotas.h"
#include "payment/frmdatostarjeta.h"
#include "payment/frmtarjeta.h"
#include "payment/rt_tarjetas.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/texto_comun.h"
#include "session/contexto.h"
#include "session/globales.h"

namespace {

constexpr const char* kAviso = "Aviso al operador!!";

DialogosPagoFormularios gPorDefecto;
DialogosPago* gDialogos = &gPorDefecto;

// The session as the dialogs take it, made afresh for each call so that a
// change of user or of prompter is seen.
struct Sesion {
  Contexto ctx = ContextoDeLaSesion();
  Servicios srv;
  // Callers declare their Sesion before the form, so the form is destroyed first and its context
  // and services outlive it.
  Sesion() { srv.prompt = &Prompt(); }
};

}  // namespace

DialogosPago& Dialogos() { return *gDialogos; }

DialogosPago* FijaDialogosPago(DialogosPago* d) {
  DialogosPago* anterior = gDialogos;
  // A null pointer becomes the default set, so that Dialogos() has an object to return.
  gDialogos = d ? d : &gPorDefecto;
  return anterior;
}

std::optional<std::string> DialogosPagoFormularios::EligeTarjeta(const std::string& codtarjeta) {
  Sesion s;
  FrmTarjeta f(s.ctx, s.srv);
  f.codtarjeta = codtarjeta;
  f.Show(true);
  std::optional<std::string> elegido;
  // The answer is copied out after Show and before Descarga, while the form still holds it. The
  // other dialogs here keep the same order.
  if (f.pAceptar) elegido = f.CodigoOpcional;
  f.Descarga();
  return elegido;
}

std::optional<DialogosPago::Cuotas> DialogosPagoFormularios::PideCuotas(TipoImporte totalTjt,
                                                                        TipoImporte percepciones,
                                                                        const std::string& cuenta) {
  Sesion s;
  FrmCuotas f(s.ctx, s.srv);
  f.pCuenta = Recorta(cuenta, kEspaciosYTabs);
  f.pTotalTjt = totalTjt;
  f.pTotalPer = percepciones;
  f.Show(true);
  std::optional<Cuotas> plan;
  if (f.pAceptar) plan = Cuotas{f.Cuotas(), f.Importe(), f.pRecargoTjt};
  f.Descarga();
  return plan;
}

void DialogosPagoFormularios::PideDatosTarjetaCredito(const std::string& codigo,
                                                      const std::string& descripcion,
                                                      std::string& socio, std::string& cupon,
                                                      std::string& cuotas,
                                                      std::string& autorizacion,
                                                      std::string& observaciones) {
  Sesion s;
  FrmDatosTarjeta f(s.ctx, s.srv);
  f.pCodigoCta = codigo;
  f.pDescripcionCta = descripcion;
  f.SocioNro = socio;
  f.CuponNro = cupon;
  f.Cuotas = cuotas;
  f.Autorizacion = autorizacion;
  f.Observaciones = observaciones;
  f.Show(true);
  // The five values are copied back with no test of how the dialog ended, so what a cancelled
  // dialog returns is whatever the form's fields hold at that point.
  socio = f.SocioNro;
  cupon = f.CuponNro;
  cuotas = f.Cuotas;
  autorizacion = f.Autorizacion;
  observaciones = f.Observaciones;
  f.Descarga();
}

void DialogosPagoFormularios::PideCotizacionMoneda(std::string& moneda, std::string& cotizacion,
                                                   std::string& cantidad, std::string& importe,
                                                   const std::string& fecha) {
  Sesion s;
  FrmCotiz f(s.ctx, s.srv);
  const std::string m = Recorta(moneda, kEspaciosYTabs);
  const auto codigo = Regional::LeeEntero(m);
  f.Ctrl("TxtCantidad").SetText(cantidad);
  f.Ctrl("TxtImporte").SetText(importe);
  // The load comes before the list is used, since the range check below compares the code with
  // ListCount.
  f.Carga();
  Control& lista = f.Ctrl("CmbMoneda");
  // Cleared ahead of the check, so that both the refusal below and a cancelled dialog return an
  // empty rate.
  cotizacion.clear();
  // The currency code is taken as a position in the list counted from 1. With four entries, 1 to 4
  // pass; 0, 5 and text that is not a whole number are refused before the form is shown.
  if (!codigo || *codigo < 1 || *codigo > lista.ListCount()) {
    Prompt().MsgBox("La moneda " + m + " no está configurada en la tabla de monedas", msg::Critical,
                    kAviso);
    cantidad.clear();
    importe.clear();
    f.Descarga();
    return;
  }
  // Code 2 selects index 1; the list is then disabled, so the operator gives quantity and rate for
  // the currency the caller named.
  lista.SetListIndex(static_cast<int>(*codigo) - 1);
  // An unreadable date becomes today for the form only; the rate lookup below receives the date
  // text as it came.
  f.FechaAsiento = Fecha::Lee(fecha).value_or(Fecha::Hoy());
  lista.SetEnabled(false);
  // The lookup gets copies, so `moneda` and `fecha` stay as the caller gave them whatever it does
  // with its arguments.
  std::string mm = m, ff = fecha;
  const std::optional<TipoImporte> tasa = ModGlobalConsultas::ObtieneCotizacionMoneda(mm, ff);
  // When no rate is found the box starts empty and the dialog still opens.
  f.Ctrl("TxtCotiz").SetText(tasa ? tasa->Texto() : std::string());
  f.Show(true);
  if (f.Cancelar) {
    // A cancelled rate hands nothing back.
    cantidad.clear();
    importe.clear();
  } else {
    cantidad = Recorta(f.Ctrl("TxtCantidad").Text(), kEspaciosYTabs);
    cotizacion = Recorta(f.Ctrl("TxtCotiz").Text(), kEspaciosYTabs);
    importe = Recorta(f.Ctrl("TxtImporte").Text(), kEspaciosYTabs);
    // The inverse of the selection above: index 1 goes back as "2". The text is written anew, so a
    // code given as " 2 " loses its blanks; on cancel it is left as given.
    moneda = std::to_string(lista.ListIndex() + 1);
  }
  f.Descarga();
}
