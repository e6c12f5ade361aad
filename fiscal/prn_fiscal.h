// PRNFiscal: the host of the fiscal printer's control, and the printer
// utilities window the operator opens from the sales screen's "REPORTE"
// command ("Utilidades para Controlador Fiscal").
//
// The host holds the control (`HASAR1`) and relays its error event into
// gErrorImpresoraFiscal (fiscal/rt_prn_fiscal_h.h). It is created on the first
// use of the control by any routine of Rt_PrnFiscalH and released when the
// utilities window closes; the next use creates a new one, which is not set up
// again (the printing sets the port for every voucher).
//
// Which control a new host gets is decided by a factory: by default the model
// of this computer's "Printers.Fis" record (gImpresoraFiscal) chooses it: the
// model "SIMULADOR" gives the simulated printer (its state in
// "ControladorFiscalSimulado.ini" of the program folder), any other model the
// serial-port control ImpresoraFiscalSerie. Tests and other programs install
// their own with Rt_PrnFiscalH::FijaFabricaControl.
//
// The window offers what the control itself offers an operator: the printer's
// status, cancelling the document left open, the X report and the Z closing
// of the day, and the cash drawer. Failures are told in a message box.
#pragma once

#include <memory>

#include "fiscal/impresora_fiscal.h"
#include "platform/forms/formulario.h"

class PRNFiscal : public Formulario {
 public:
  explicit PRNFiscal(std::shared_ptr<ImpresoraFiscal> control);
  ~PRNFiscal() override;

  ImpresoraFiscal& HASAR1() { return *control_; }
  const std::shared_ptr<ImpresoraFiscal>& ControlCompartido() const { return control_; }

  Control& LblEstado;
  Control& CmdEstado;
  Control& CmdCancelar;
  Control& CmdInformeX;
  Control& CmdCierreZ;
  Control& CmdCajon;
  Control& CmdCerrar;

 private:
  // Runs one action on the control; a failure is told to the operator.
  void Accion(const std::string& que, const std::function<void()>& accion);

  std::shared_ptr<ImpresoraFiscal> control_;
};
