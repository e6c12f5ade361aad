// Prices of a trip's delivery note from the trip's purchases.
#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "sales/frmmvtrakos.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/globales.h"
#include "voucher/ast.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"
#include "voucher/comprobante.h"

namespace A = ColArticulos;

// Fills the articles grid with the amounts of the trip's first purchase voucher of type RMC or
// FCC. Each row is matched to that voucher by article code and the amounts are copied from the
// matched line; rows without a code or without a matching line stay as they were. Every step reads
// cells the previous one wrote: Importe feeds Importe_S_IVA, TotalizaLineaArticulos follows once
// the taxes are in, and the price goes through the editor's validation last. Changing that order
// would total a row on old amounts.
void FrmMvTrakos::AsignaIvaDesdeViaje() {
  const std::string viaje = Recorta(Ctrl("txtReparto").Text());
  // The key is 4 + 8 + 1 characters: "000100000123X" splits into 0001, 00000123 and X. A shorter
  // text leaves the grid untouched and never reaches the substr calls.
  if (viaje.size() < 13) return;
  const auto Q = [](const std::string& v) { return DB_Dll::SQLValue(v); };
  const FuenteFilas filas = FilasDeConexion(gDB().gCnn);
  // The trip's first purchase voucher prices every line it carries.
  const auto compras = filas(
      "SELECT TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, CUENTA FROM MV_APLICACION WHERE TC='VJ' AND "
      "SUCURSAL=" +
      Q(viaje.substr(0, 4)) + " AND NUMERO=" + Q(viaje.substr(4, 8)) + " AND LETRA=" +
      Q(viaje.substr(12, 1)) + " AND (TCO_ORIGEN='RMC' OR TCO_ORIGEN='FCC') ORDER BY ID");
  if (compras.empty()) return;
  Grilla& g = Grid("MSFlexGrid2");
  const std::string cond = Recorta(TextoCampo("CONDICIONIVA"));
  const bool exentos = Ctrl("ChkInsumosExentos").Value() == 1;
  for (int r = 1; r < g.Rows(); ++r) {
    const std::string codigo = gUtil().CompletaCodigo(Recorta(g.TextMatrix(r, A::IdArticulo)), 25);
    if (Recorta(codigo).empty()) continue;
    const FilaDatos& c = compras.front();
    const auto lineas =
        filas("SELECT Importe, Impuestos, AlicIVA FROM C_MV_CPTEINSUMOS WHERE TC=" +
              Q(Recorta(gUtil().NuloATexto(c["TCO_ORIGEN"]))) +
              " AND IDCOMPROBANTE=" + Q(Recorta(gUtil().NuloATexto(c["IDCOMPROBANTE_ORIGEN"]))) +
              " AND CUENTA=" + Q(Recorta(gUtil().NuloATexto(c["CUENTA"]))) +
              " AND IDARTICULO=" + Q(codigo) + " ORDER BY ID");
    if (lineas.empty()) continue;
    // When the voucher has the article on several lines, the lowest ID wins, and grid rows that
    // repeat a code all take that same line.
    const FilaDatos* linea = &lineas.front();
    g.SetRow(r);
    g.SetTextMatrix(r, A::Importe,
                    gUtil().TextoAMoneda(gUtil().NuloATexto((*linea)["Importe"])).Texto());
    std::string letra = ast::ObtieneLetraComprobante(CondicionIvaEmpresa, cond);
    g.SetTextMatrix(
        r, A::Importe_S_IVA,
        Totales()
            .ImporteSinIvaSegunLetra(gUtil().TextoAMoneda(g.TextMatrix(r, A::Importe)), letra,
                                     gUtil().TextoADoble(g.TextMatrix(r, A::Exento)) != 0, exentos,
                                     gUtil().TextoADoble(g.TextMatrix(r, A::AlicIVA)))
            .Texto());
    g.SetTextMatrix(r, A::Impuestos,
                    gUtil().TextoAMoneda(gUtil().NuloATexto((*linea)["Impuestos"])).Texto());
    letra = ast::ObtieneLetraComprobante(CondicionIvaEmpresa, cond);
    Totales().TotalizaLineaArticulos(g, r, letra, codigo, false, Variant(false), exentos, true);
    // The price confirmed as when the operator types it.
    g.SetCol(A::Importe);
    Control& editor = Ctrl("txtEdit2");
    // TextPropiedades picks the articles table by the control's name. It runs before the text is
    // set and validated, so the editor no longer carries the field of the column it served before.
    CmnCptes().TextPropiedades(editor, A::Importe);
    ControlActivo = &editor;
    editor.SetText(g.TextMatrix(r, A::Importe));
    CampoValida(editor);
  }
}
