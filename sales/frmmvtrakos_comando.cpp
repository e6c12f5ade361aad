// FrmMvTrakos: the command event of the command bar (every word of the
// bar, the menu and the picture buttons), the close and cancel commands
// with the cancel password, and what every command does first (caption,
// days of the sale condition).
#include "data/accion_cpte.h"
#include "data/db_dll.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "session/frminputcontrasenia.h"
#include "session/globales.h"
#include "voucher/cls_totales.h"

using namespace frmmvtrakos_p;

namespace {

// The error block of the event: retry, ignore or leave, under the event's name.
Pasos PasosComando() {
  return Pasos("Kivbar1_click", [](const ErrorInfo& e, int botones, const std::string& rutina) {
    return gUtil().TratamientoError(e, rutina, botones);
  });
}

}  // namespace

int16_t FrmMvTrakos::DiasCondicionVenta() {
  int16_t dias = 0;
  Pasos p = PasosComando();
  p([&] {
    const Variant v = gDB().DatosTabla("V_TA_Cpra_Vta", TextoCampo("IDCOND_CPRA_VTA"),
                                       "CantidadDias", "IdCond_Cpra_Vta");
    dias = static_cast<int16_t>(gUtil().TextoAEntero(gUtil().NuloATexto(v)));
  });
  if (VentaContado) return 0;
  return dias == 0 ? 2 : dias;
}

void FrmMvTrakos::TituloComando() {
  std::string tipo = Ctrl("CmbTC").Text();
  tipo = tipo.size() > 4 ? tipo.substr(0, tipo.size() - 4) : std::string();
  SetCaption(std::string(EsCuentaYOrden ? "DEBITOS A PROVEEDORES" : "Carga de Comprobantes") +
             std::string(10, ' ') + Mayusculas(Recorta(tipo)) + " ** " + TextoCampo("SUCURSAL") +
             "-" + TextoCampo("NUMERO") + "-" + TextoCampo("LETRA") + " **");
}

bool FrmMvTrakos::ClaveCancelacionAceptada() {
  FrmInputContrasenia& prompt = InputContrasenia();
  prompt.Ctrl("ImgCandado").SetVisible(true);
  iIngresarContra = true;
  prompt.Ctrl("txtfields").SetText("");
  prompt.Show(true);
  iIngresarContra = false;
  if (!prompt.iAcepto) return false;
  // The password is compared, never shown nor logged.
  if (prompt.ClaveCorrecta(gClaveCancelacion)) return true;
  Prompt().MsgBox("CLAVE INCORRECTA, INTENTELO NUEVAMENTE", msg::Critical, "ATENCION");
  return false;
}

bool FrmMvTrakos::AbandonaCarga() {
  return Prompt().MsgBox("¿Realmente desea abandonar la carga de datos?",
                         msg::YesNo | msg::Question | msg::DefaultButton2,
                         "Aviso al Operador") == msg::Yes;
}

void FrmMvTrakos::ComandoCerrar() {
  const TipoImporte total = TotalesComando().mTotal;
  if (!gClaveCancelacion.empty() && total > 0 && !ClaveCancelacionAceptada()) return;
  if (!AbandonaCarga()) return;
  if (CpteDesdeParametros) {
    pAceptar = false;
    pCancelar = true;
  }
  Descarga(modo_descarga::Codigo);
}

void FrmMvTrakos::ComandoCancelar() {
  const TipoImporte total = TotalesComando().mTotal;
  if (!gClaveCancelacion.empty() && !total.EsCero() && !ClaveCancelacionAceptada()) return;
  if (!AbandonaCarga()) return;
  std::string nota = total.Texto() + " / Cancelcion autorizada ";
  RegistraAccionCpte(gDB(), "", "", nota, false, false);
  // The cancelled voucher's totals go with it: nothing that reads them next
  // (the credit limit when the type or the customer is chosen again) may
  // see the sale that was abandoned.
  Pasos::SaltandoFallos("CANCELAR")([&] {
    clsTotales& t = TotalesComando();
    if (t.FrmMvVTotales) t.FrmMvVTotales->Descarga();
  });
  LiberaTotalesComando();
  Inicializa();
  AbrirRecordset(TablaCpte);
  DetalleAplicacion();
  // The blank voucher shows the final consumer's code only: its price class,
  // list, letter and VAT condition come with the account's validation, as at
  // the first activation and after a save. Without them the next scan would
  // be priced with no class and sold at a wrong price.
  Pasos::SaltandoFallos("CANCELAR")([&] { SetFocus(Campo("CUENTA")); });
  CampoValida(Campo("CUENTA"));
  Pasos::SaltandoFallos("CANCELAR")([&] { SetFocus(Ctrl("TxtAux1")); });
  Kivbar1.Listo = true;
}

void FrmMvTrakos::Kivbar1_Command(std::string& palabra) {
  ComandosRecibidos.push_back(palabra);
  // A word for a screen already closed (the end of the program came first) does nothing.
  if (!Cargado()) return;
  PrecioForzadoAceptado = false;
  // Message boxes of a running save let events in: a word that arrives
  // meanwhile is refused until that save has ended. A bar left off with no
  // save running is freed by the same notice.
  if (comandoGrabarEnCurso_ || !Kivbar1.Listo) {
    Prompt().MsgBox("PROCESANDO ESPERE...!", msg::Information, "ATENCION");
    if (!comandoGrabarEnCurso_) Kivbar1.Listo = true;
    return;
  }
  const std::string p = Mayusculas(Recorta(palabra));
  if (p == "GRABAR") Kivbar1.Listo = false;
  GenerandoVinculado = false;
  Pasos pasos = PasosComando();
  int16_t dias = 0;
  pasos([&] { TituloComando(); });
  pasos([&] { dias = DiasCondicionVenta(); });
  if (OnComando) {
    // A dispatch of its own (a caller that drives the screen's words).
    OnComando(palabra);
    return;
  }
  if (p == "GRABAR") {
    if (!ComandoGrabar(dias)) return;
  } else if (p == "CONSULTAR") {
    pasos([&] { CmdConsultar(); });
  } else if (p == "REPORTE") {
    pasos([&] { Rt_PrnFiscalH::MuestraUtilidadesFiscales(); });
  } else if (p == "CERRAR") {
    pasos([&] { ComandoCerrar(); });
  } else if (p == "CANCELAR") {
    pasos([&] { ComandoCancelar(); });
  }
  if (pasos.Abandonada()) {
    Kivbar1.Listo = true;
    return;
  }
  // An error 5 (the strip hidden) is passed over.
  Pasos::SaltandoFallos("Kivbar1_click")([&] { SetFocus(Ctrl("TxtAux1")); });
}

bool FrmMvTrakos::Comando(std::string_view palabra) {
  std::string p(palabra);
  Kivbar1_Command(p);
  return true;
}
