// The scale, the reader settings and the system information on the sales screen.
#include "sales/dispositivos_ventas.h"

#include "devices/frmconfiglector.h"
#include "devices/frmpesaje.h"
#include "devices/frmprops.h"
#include "platform/forms/grilla.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/mod_global.h"
#include "voucher/columnas_grilla.h"

namespace A = ColArticulos;
using frmmvtrakos_p::Recorta;

namespace {

// Puts `texto` into column `col` of row `fila` through the grid's editor.
void EditaCelda(FrmMvTrakos& f, Grilla& g, int fila, int col, const std::string& texto) {
  // Imitates the operator: the cell is made current, Space opens the editor, the text goes in and
  // Enter confirms it. The outcome is read afterwards from CampoConError.
  Control& editor = f.Ctrl("txtEdit2");
  g.SetRow(fila);
  g.SetCol(col);
  int espacio = tecla::Space;
  f.MsflexGridEdt(g, editor, espacio);
  editor.SetText(texto);
  f.CmnCptes().TextPropiedades(editor, col);
  int enter = tecla::Enter;
  f.txtEdit2_KeyDown(enter, 0);
}

}  // namespace

bool PesajeVentas::AgregaLineaPesada(const std::string& codigo, const std::string& peso) {
  Grilla& g = f_.Grid("MSFlexGrid2");
  // A blank last row is reused; otherwise one is appended. With 4 rows and row 3 filled, the grid
  // grows to 5 and the line goes into row 4.
  if (!Recorta(g.TextMatrix(g.Rows() - 1, A::IdArticulo)).empty()) g.SetRows(g.Rows() + 1);
  const int fila = g.Rows() - 1;
  EditaCelda(f_, g, fila, A::IdArticulo, codigo);
  // The weight is entered only after the code was accepted.
  bool aceptada = !f_.CampoConError;
  if (aceptada) {
    EditaCelda(f_, g, fila, A::Cantidad, peso);
    aceptada = !f_.CampoConError;
  }
  if (!aceptada) {
    // Nothing of the refused line stays on the voucher.
    if (fila < g.Rows()) {
      // The row is removed only when another follows it; a last row is blanked instead, so the
      // grid keeps its entry row.
      if (g.Rows() > 2 && fila < g.Rows() - 1) {
        g.RemoveItem(fila);
      } else {
        ModGlobal::LimpiaColumnaGrilla(g, fila, 0);
      }
    }
    // The total is shown again because the refused line may already have been counted.
    f_.MuestraTotalComprobante();
    // With -1, CantidadEnvaseLineaActual falls back to the grid's current row.
    fila_ = -1;
    return false;
  }
  fila_ = fila;
  // Leaves a blank row under the accepted line for the next entry.
  if (!Recorta(g.TextMatrix(g.Rows() - 1, A::IdArticulo)).empty()) g.SetRows(g.Rows() + 1);
  return true;
}

std::string PesajeVentas::TextoCabecera(const std::string& campo) {
  // A header field that raises an execution error is reported as empty text instead of stopping
  // the weighing.
  try {
    return f_.TextoCampo(campo);
  } catch (const ErrorEjecucion&) {
    return {};
  }
}

std::string PesajeVentas::TextoTipoComprobante() { return f_.Ctrl("CmbTC").Text(); }

std::string PesajeVentas::CantidadEnvaseLineaActual() {
  Grilla& g = f_.Grid("MSFlexGrid2");
  const int fila = fila_ >= 0 ? fila_ : g.Row();
  // The bounds are checked because rows may have gone since the line was added.
  return fila >= 0 && fila < g.Rows() ? g.TextMatrix(fila, A::Bultos) : std::string();
}

void ConectaDispositivos(FrmMvTrakos& pantalla, std::function<Contexto()> contexto,
                         Servicios servicios) {
  pantalla.Servicios.LeerBalanza = [contexto, servicios](FrmMvTrakos& f) {
    const Contexto ctx = contexto();
    // A new adapter for each opening, so the row remembered from an earlier weighing is not
    // carried over.
    PesajeVentas destino(f);
    FrmPesaje::LeerBalanza(ctx, servicios, destino);
  };
  pantalla.Ctrl("Mnu_LeerBalanza").SetVisible(true);
  // The scale and reader settings of the "Operaciones" menu.
  Control& balanza = pantalla.Ctrl("Mnu_ConfigBalanza");
  balanza.SetVisible(true);
  balanza.Click = [contexto, servicios] {
    const Contexto ctx = contexto();
    frmProps f(ctx, servicios);
    f.Show(true);
  };
  FrmMvTrakos* p = &pantalla;
  Control& lector = pantalla.Ctrl("MnuLectorBarras");
  lector.SetVisible(true);
  lector.Click = [contexto, servicios, p] {
    const Contexto ctx = contexto();
    FrmConfigLector f(ctx, servicios, p->MSComm1, p->Ctrl("Timer1"));
    f.Show(true);
  };
}
