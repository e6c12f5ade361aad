// Lib_FrmCons3: similar articles of the clicked article; see lib_frmcons3.h.
#include "data/db_dll.h"
#include "lookup/lib_frmcons3.h"
#include "lookup/texto_consultas_p.h"
#include "platform/cls_utiles.h"
#include "platform/forms/grilla.h"
#include "session/globales.h"

using consultas::Recorta;

// Offers the equivalents of the article selected in the list, on a small grid laid over that list.
// TieneSimilares checks for an equivalence on either side of the pair, then places and shows the
// grid or hides it. CargaArticulosSimilares resets the grid through InicializaGridSimilares and
// appends one row per article. EligeSimilar takes the code from column 1 of the current row. The
// three share MSFlexGrid1, so column 1 must keep holding the code.
void Lib_FrmCons3::InicializaGridSimilares() {
  Grilla& g = MSFlexGrid1();
  g.Clear();
  g.SetFixedCols(0);
  // One header row and one blank row; the loader writes into the last row and then adds the next
  // blank one.
  g.SetRows(2);
  g.SetCols(7);
  g.SetFixedRows(1);
  static constexpr struct {
    const char* titulo;
    int ancho;
  } kColumnas[] = {
      {"", 100},         {"IdArticulo", 1500}, {"Descripción ARTICULOS SIMILARES", 5000},
      {"Stock", 1500},   {"Abreviada", 2000},  {"Marca", 3500},
      {"Cod.Prov", 3000}};
  for (int c = 0; c < 7; ++c) {
    g.SetTextMatrix(0, c, kColumnas[c].titulo);
    g.SetColWidth(c, kColumnas[c].ancho);
  }
}

void Lib_FrmCons3::TieneSimilares() {
  const int k = IndiceColumna("idarticulo");
  // Without an idarticulo column (k is 0) or a selected row the code stays empty.
  const std::string codigo =
      k && lista_.SelectedItem() ? lista_.Celda(lista_.SelectedItem(), k) : std::string();
  Recordset rs;
  const bool hay =
      consultas::Abre("select idarticulo1 from b_articulos_equivalencias where idarticulo1 = " +
                          consultas::Q(codigo) + " OR  idArticulo2 = " + consultas::Q(codigo),
                      rs);
  Grilla& g = MSFlexGrid1();
  if (!hay) {
    g.SetVisible(false);
  } else {
    const Grilla& lista = const_cast<Lib_FrmCons3*>(this)->ListView1();
    const int alto = lista.RowHeight(0);
    // The grid starts three row heights below the top of the selected row. With Top 1000, Height
    // 6000, rows of 300 and RowPos 1800, top is 3700; that exceeds (1000 + 6000) / 2 = 3500, so
    // the grid moves up by its own height plus 400.
    int top = lista.Top() + lista.RowPos(lista_.SelectedItem()) + 3 * alto;
    if ((lista.Top() + lista.Height()) / 2 < top) top -= g.Height() + 400;
    g.Move(lista.Left() + 600, top, lista.Width() - 1800);
    g.SetVisible(true);
    CargaArticulosSimilares(codigo);
  }
  gDB().CierraRecordset(rs);
}

void Lib_FrmCons3::CargaArticulosSimilares(const std::string& IdArticulo) {
  if (IdArticulo.empty()) return;
  InicializaGridSimilares();
  const std::string codigo = consultas::QCodigo(IdArticulo, 25);
  // The join matches both sides of each pair, so the pair (A1, B2) yields A1 and B2; the outer
  // WHERE then drops the clicked A1. TOP 50 applies before that filter, so the clicked article's
  // own rows count towards the 50.
  const std::string sentencia =
      std::string(
          "SELECT IDARTICULO,DESCRIPCION,DescripAbrev,DescrTipo as Marca,isnull(CANTIDADUD,0) AS "
          "CANTIDADUD,CodigoArtProveedor,") +
      "Precio1" + " AS PRECIO FROM(" +
      " SELECT TOP 50 m.IDARTICULO, m.DESCRIPCION, m.DescripAbrev, s.CantidadUD, "
      "DescrTipo,m.CodigoArtProveedor, dbo.VT_RubroTipoArtDesc." +
      "Precio1" + " FROM dbo.VT_RubroTipoArtDesc RIGHT OUTER JOIN" +
      " dbo.V_MA_ARTICULOS AS m ON dbo.VT_RubroTipoArtDesc.IDARTICULO  COLLATE "
      "Latin1_General_CI_AI = "
      "m.IDARTICULO  COLLATE Latin1_General_CI_AI  RIGHT OUTER JOIN" +
      " dbo.b_articulos_equivalencias AS e ON " +
      " e.IdArticulo1  COLLATE Latin1_General_CI_AI = m.IDARTICULO  COLLATE Latin1_General_CI_AI "
      "OR "
      "e.IdArticulo2  COLLATE Latin1_General_CI_AI = m.IDARTICULO  COLLATE Latin1_General_CI_AI "
      "OR" +
      " e.IdArticulo2  COLLATE Latin1_General_CI_AI = m.IDARTICULO  COLLATE Latin1_General_CI_AI "
      "OR "
      "e.IdArticulo1  COLLATE Latin1_General_CI_AI = m.IDARTICULO  COLLATE Latin1_General_CI_AI "
      "LEFT "
      "OUTER JOIN" +
      " dbo.Stk_Stock_UDKG AS s ON m.IDARTICULO  COLLATE Latin1_General_CI_AI = s.IDArticulo "
      "COLLATE "
      "Latin1_General_CI_AI " +
      " WHERE (e.IdArticulo1 = " + codigo + " OR e.IdArticulo2 = " + codigo + ") " + " " +
      " ) AS A WHERE IDARTICULO <> " + codigo;
  Recordset rs;
  if (!consultas::Abre(sentencia, rs)) {
    gDB().CierraRecordset(rs);
    return;
  }
  Grilla& g = MSFlexGrid1();
  for (; !rs.Eof(); rs.MoveNext()) {
    // With three articles, rows 1 to 3 are filled, Rows() ends at 5 and the hint goes to row 4.
    const int fila = g.Rows() - 1;
    g.SetTextMatrix(fila, 1, Recorta(gUtil().NuloATexto(rs("IdArticulo").Value())));
    g.SetTextMatrix(fila, 2, gUtil().NuloATexto(rs("Descripcion").Value()));
    const Variant stock = rs("CantidadUd").Value();
    g.SetTextMatrix(fila, 3, stock.IsNull() ? "0" : stock.ComoTexto());
    g.SetTextMatrix(fila, 4, gUtil().NuloATexto(rs("Descripabrev").Value()));
    g.SetTextMatrix(fila, 5, gUtil().NuloATexto(rs("Marca").Value()));
    g.SetTextMatrix(fila, 6, gUtil().NuloATexto(rs("codigoArtProveedor").Value()));
    g.SetColAlignment(3, 1);
    g.SetRows(g.Rows() + 1);
  }
  const int ultima = g.Rows() - 1;
  // Column 1 of this row stays empty, so choosing it in EligeSimilar does not close the form.
  g.SetTextMatrix(ultima, 2, "* DOBLE CLIC PARA ELEGIR *");
  // SetCellForeColor acts on the current cell, so row and column are set first.
  g.SetRow(ultima);
  g.SetCol(2);
  g.SetCellForeColor(0x0000FF);
  gDB().CierraRecordset(rs);
}

void Lib_FrmCons3::EligeSimilar() {
  Grilla& g = MSFlexGrid1();
  ValorDevuelto =
      Recorta(g.Row() >= 0 && g.Row() < g.Rows() ? g.TextMatrix(g.Row(), 1) : std::string());
  // An empty code leaves the form open, though ValorDevuelto has already been overwritten.
  if (!ValorDevuelto.ComoTexto().empty()) Hide();
}
