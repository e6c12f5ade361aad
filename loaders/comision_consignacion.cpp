/*
 * Recomputes the commission rows of the third grid from the voucher as it stands on screen. It
 * reads the customer's percentage, makes room for the rows and shows the recalculation button,
 * then totals all three grids to get the net. Unless row 4 is taken by another concept, it writes
 * rows 2 to 4 and runs row 4 through the screen's own cell validation. Totalling must come before
 * the writing, since the commission already in row 4 is part of the totals and is subtracted using
 * that same cell.
 */
#include "loaders/comision_consignacion.h"

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/mod_global.h"
#include "voucher/ast.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace O = ColOtrosConceptos;

void RecalculaComisionConsignacion(const Contexto& contexto, const Servicios& servicios,
                                   FrmMvTrakos& f) {
  const TipoImporte porcentaje = gUtil().TextoAMoneda(gUtil().NuloATexto(
      contexto.Db().DatosTabla("MA_CUENTASADIC", Recorta(f.TextoCampo("CUENTA")), "CONSIGNACION",
                               "CODIGO", DB_Dll::kTexto, "", true, false)));
  Grilla& g = f.Grid("MSFlexGrid3");
  // Rows count from 0, so writing row 4 needs at least 5 of them. A longer grid is not cut.
  if (g.Rows() < 5) g.SetRows(5);
  Control& boton = f.Ctrl("cmdRecalComision");
  // Places the button at the height of row 4, counting four cells down from the grid's top, which
  // supposes rows of equal height.
  boton.Move(g.Left() + g.ColWidth(0) + g.ColWidth(1) - 2 * boton.Width() + 150,
             g.Top() + 4 * g.CellHeight() + 30);
  boton.SetVisible(true);

  // The voucher totalled silently.
  clsTotales t;
  bool manual = false;
  const std::string cond = Recorta(f.TextoCampo("CONDICIONIVA"));
  t.Totalizar(&f.Grid("MSFlexGrid1"), &f.Grid("MSFlexGrid2"), &g, cond,
              ast::ObtieneLetraComprobante(f.CondicionIvaEmpresa, cond),
              f.Ctrl("ChkServiciosExentos").Value() == 1, f.Ctrl("ChkInsumosExentos").Value() == 1,
              f.Ctrl("ChkOtrosExentos").Value() == 1, false, "NOENVIADO", "", true,
              f.TextoCampo("RETIBR_IDRetencion"), f.TextoCampo("RETIVA_IDRetencion"), manual, "",
              "", false);

  const std::string cuarta = Recorta(g.TextMatrix(4, O::Detalle));
  // An empty row 4 or one already labelled "Comision", in whatever case, may be overwritten. By
  // this point the button has been shown, also when the check stops the work.
  if (!cuarta.empty() && !IgualesSinCaso(cuarta, "Comision")) {
    Servicios::Requiere(servicios.prompt, "prompt")
        .MsgBox(
            "La cuarta fila debe ser la de comisión.\r\nPor favor ubíquela correctamente y vuelva "
            "a "
            "recalcular",
            msg::Information, "Aviso al Usuario");
    return;
  }
  // With a net of 900 that includes a commission of -100, the base is 900 - (-100) = 1000. Without
  // this subtraction each recalculation would start from a smaller base.
  const TipoImporte base = t.mServiciosSinIVA + t.mRepuestosSinIVA + t.mOtrosSinIVA -
                           gUtil().TextoAMoneda(g.TextMatrix(4, O::ImporteSinIva));
  g.SetTextMatrix(2, O::IdBono, "0");
  g.SetTextMatrix(2, O::Detalle, "Neto Gravado:                   " + base.Texto());
  g.SetTextMatrix(2, O::ImporteSinIva, "0");
  g.SetTextMatrix(3, O::IdBono, "0");
  g.SetTextMatrix(3, O::Detalle, "Trakos Realizadas:            " + base.Texto());
  g.SetTextMatrix(3, O::ImporteSinIva, "0");
  g.SetTextMatrix(4, O::IdBono, "");
  g.SetTextMatrix(4, O::Detalle, "Comision");
  // A base of 1000 at 10 percent gives 100, written below as a negative amount.
  const double comision = (base * porcentaje).ToDouble() / 100;
  const std::string texto =
      ModGlobal::FmtMoneda(gUtil().NuloATexto(Variant(-comision)), Variant(-1), false);
  g.SetTextMatrix(4, O::ImporteSinIva, texto);

  // The row priced as when the operator confirms the amount in its cell.
  g.SetRow(4);
  g.SetCol(O::ImporteSinIva);
  // The validation reads the amount from the editor, so current cell, editor text and editor
  // properties are set before CampoValida is called.
  Control& editor = f.Ctrl("txtEdit3");
  editor.SetText(texto);
  f.CmnCptes().TextPropiedades(editor, O::ImporteSinIva);
  f.CampoValida(editor);
  // Set after the validation; while the row is being priced this cell is blank.
  g.SetTextMatrix(4, O::IdBono, "0");
}
