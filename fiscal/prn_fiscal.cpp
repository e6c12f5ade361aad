// The fiscal printer's host and utilities window.
#include "fiscal/prn_fiscal.h"

#include "fiscal/rt_prn_fiscal_h.h"
#include "platform/error_info.h"
#include "platform/prompter.h"

// The control must not be null, since the body sets its error handler at once. The buttons stand
// in two columns: the second starts at 2880, which is 120 of margin, 2640 of button and 120 of
// gap.
PRNFiscal::PRNFiscal(std::shared_ptr<ImpresoraFiscal> control)
    : Formulario("PRNFiscal"),
      LblEstado(Agrega(TipoControl::Label, "LblEstado", 120, 120, 5400, 615)),
      CmdEstado(Agrega(TipoControl::CommandButton, "CmdEstado", 120, 840, 2640, 435)),
      CmdCancelar(Agrega(TipoControl::CommandButton, "CmdCancelar", 2880, 840, 2640, 435)),
      CmdInformeX(Agrega(TipoControl::CommandButton, "CmdInformeX", 120, 1380, 2640, 435)),
      CmdCierreZ(Agrega(TipoControl::CommandButton, "CmdCierreZ", 2880, 1380, 2640, 435)),
      CmdCajon(Agrega(TipoControl::CommandButton, "CmdCajon", 120, 1920, 2640, 435)),
      CmdCerrar(Agrega(TipoControl::CommandButton, "CmdCerrar", 2880, 1920, 2640, 435)),
      control_(std::move(control)) {
  SetCaption("Utilidades para Controlador Fiscal");
  Move(0, 0, 5760, 2880);
  SetBorderStyle(1);
  CmdEstado.SetCaption("Consultar &estado");
  CmdCancelar.SetCaption("Cancelar &comprobante");
  CmdInformeX.SetCaption("Informe &X");
  CmdCierreZ.SetCaption("Cierre &Z");
  CmdCajon.SetCaption("Abrir c&ajon");
  CmdCerrar.SetCaption("Ce&rrar").SetCancel(true);
  // The handler captures nothing of the window and keeps only the last code reported, overwriting
  // the one before.
  control_->NotificaError = [](long codigo) { gErrorImpresoraFiscal = codigo; };

  Load = [this] { Centra(); };
  CmdEstado.Click = [this] {
    Accion("Consultar estado", [this] {
      HASAR1().ConsultaEstado();
      // A fiscal error replaces this text, while the mechanical and paper flags add to it: with
      // only the paper flag set the label reads "Controlador en linea. Falta papel."
      std::string estado = "Controlador en linea.";
      if (HASAR1().ErrorFiscal()) estado = "Error fiscal.";
      if (HASAR1().ErrorMecanico()) estado += " Error mecanico.";
      if (HASAR1().FaltaPapel()) estado += " Falta papel.";
      LblEstado.SetCaption(estado);
    });
  };
  CmdCancelar.Click = [this] {
    Accion("Cancelar comprobante", [this] {
      Rt_PrnFiscalH::CancelaComprobanteEnCurso();
      LblEstado.SetCaption("Comprobante en curso cancelado.");
    });
  };
  CmdInformeX.Click = [this] {
    Accion("Informe X", [this] {
      HASAR1().CierreDiario('X');
      LblEstado.SetCaption(HASAR1().ErrorFiscal() ? "El controlador rechazo el informe X."
                                                  : "Informe X impreso.");
    });
  };
  CmdCierreZ.Click = [this] {
    // Asked before the printer is contacted, because a Z closing ends the fiscal day and cannot be
    // undone; any answer but Yes leaves everything as it was.
    if (Prompt().MsgBox("Se realizara el Cierre Z de la jornada fiscal. ¿Continua?",
                        msg::YesNo | msg::Question, "Atencion") != msg::Yes)
      return;
    Accion("Cierre Z", [this] {
      HASAR1().CierreDiario('Z');
      // A refusal shows up here as a flag, not as an exception. Its text is looked up by the code
      // that the error handler left in the global.
      LblEstado.SetCaption(HASAR1().ErrorFiscal()
                               ? "El controlador rechazo el Cierre Z: " +
                                     HASAR1().DescripcionError(gErrorImpresoraFiscal)
                               : "Cierre Z realizado.");
    });
  };
  CmdCajon.Click = [] { Rt_PrnFiscalH::AbreCajonFiscal(); };
  CmdCerrar.Click = [this] { Descarga(); };
}

PRNFiscal::~PRNFiscal() {
  // The control is shared and may outlive this window, so its handler is removed to stop later
  // errors reaching the global through it.
  if (control_) control_->NotificaError = nullptr;
}

// Runs the action before returning, so callers may capture the window. Only ErrorEjecucion is
// caught; a throw skips the action's own label text, hence the one set in the handler.
void PRNFiscal::Accion(const std::string& que, const std::function<void()>& accion) {
  try {
    accion();
  } catch (const ErrorEjecucion& e) {
    LblEstado.SetCaption("Sin respuesta del controlador.");
    Prompt().MsgBox(que + ": " + e.Info().Description, msg::OKOnly | msg::Exclamation,
                    "Utilidades para Controlador Fiscal");
  }
}
