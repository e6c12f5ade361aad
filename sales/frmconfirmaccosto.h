// FrmConfirmaCCosto: the dialog "Confirmación de Centros de Costo" in which
// the operator confirms or changes how the amount of one entry line is split
// among cost centres while a voucher is saved. The split itself (loading,
// cell checks, totals, statements) is DistribucionCCosto (stock/); the form
// shows its rows in the grid FgCCosto and edits them in place.
//
// Keys: F2 "[F2]  Aceptar" checks every row's cost centre and the totals
// (the amounts must add up to the line within 0.5) and closes with
// gCancelar false; F5 "[F5]  Consultar" looks a cost centre up (column 1);
// Esc "[ESC] Cancelar" and the window's close box close with gCancelar true.
// Grid keys: Delete removes the current row (on row 1 blanks it), Insert
// appends a row; the list "cboTablasDist" loads a distribution table.
//
// CCostoConfirmado is the save's side: it shows one new dialog per entry
// line that asks for confirmation.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/editor_celdas.h"
#include "platform/forms/formulario.h"
#include "save/asiento_grabacion.h"
#include "session/contexto.h"
#include "stock/cls_ccosto.h"

class FrmConfirmaCCosto : public Formulario {
 public:
  FrmConfirmaCCosto(DistribucionCCosto& distribucion, const Servicios& servicios);
  ~FrmConfirmaCCosto() override;

  bool gCancelar = false;

  // The labels, the list of tables and the grid from the distribution.
  void Muestra();
  void CmdAceptar_Click();
  void CmdCancelar_Click();
  void CmdConsultar_Click();
  // The rows of the grid into the distribution.
  void TomaGrilla();

 private:
  bool ValidaEditor(Control& editor);
  void Mueve(int tecla);
  void Rechaza(const std::string& texto) const;

  DistribucionCCosto& d_;
  const Servicios& servicios_;
  std::unique_ptr<EditorCeldas> editor_;
  bool eligiendo_ = false;  // the list's selection set by the form, not the operator
};

// Shows the dialog modally for each line that asks for it.
class CCostoConfirmado : public ConfirmacionCCosto {
 public:
  explicit CCostoConfirmado(const Servicios& servicios) : servicios_(servicios) {}
  bool Confirma(DistribucionCCosto& distribucion) override;

 private:
  const Servicios& servicios_;
};

// The save's cost-centre split of the entry rows it wrote: the statements
// of their MV_ASIENTOSCCOSTO rows ("" when no account carries cost
// centres), nothing when the operator cancelled a dialog.
std::optional<std::string> DistribuyeCentrosCosto(const Contexto& ctx, const Servicios& servicios,
                                                  const std::vector<FilaAsiento>& filas);
