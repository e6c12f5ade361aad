// DialogoLotes: what the two lot dialogs (FrmCargaLotesySeries,
// FrmLoteyPosicion) share: the toolbar "Toolbar1" over the grid, the article
// label "lblArticulo", the grid "MSFlexGrid1" edited in place through the
// text box "TxtEdit" (platform/forms/editor_celdas.h) with the dialog's
// policy, and the buttons "CmdAceptar" and "CmdCancelar". F2 accepts from
// anywhere; Escape drops the open editor's text, or else cancels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/editor_celdas.h"
#include "platform/forms/formulario.h"

struct Contexto;
struct Servicios;
class Prompter;

class DialogoLotes : public Formulario {
 public:
  ~DialogoLotes() override;
  EditorCeldas& Editor() { return *editor_; }
  Grilla& Grid1() const;
  // True once an acceptance ended by hiding the dialog.
  bool Aceptado() const { return aceptado_; }

  virtual void CmdAceptar_Click() = 0;
  virtual void CmdCancelar_Click() { Hide(); }

 protected:
  DialogoLotes(const std::string& nombre, const std::string& caption,
               const std::string& captionAceptar, const std::vector<std::string>& botones,
               const Contexto& ctx, Servicios& servicios);
  // Installs the grid's editing policy (called by the derived constructor).
  void Edicion(PoliticaEditorCeldas politica);
  Prompter& Operador() const;
  // The sum of the rows `total` against the quantity asked `cantidad`: above
  // it, or below it with `faltantePermitido`, the operator is asked whether
  // to adjust the quantity (Yes: `cantidad` becomes the sum); below it
  // otherwise, `aviso` is shown. True when the acceptance goes on.
  bool AjustaSuma(double total, double& cantidad, bool faltantePermitido,
                  const std::string& aviso) const;
  // A refusal with the critical icon under "Aviso al Operador".
  void Rechaza(const std::string& texto) const;

  const Contexto& ctx_;
  Servicios& servicios_;
  bool aceptado_ = false;

 private:
  std::unique_ptr<EditorCeldas> editor_;
};
