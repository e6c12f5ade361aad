// FrmCargaLotesySeries: the dialog in which the operator states which series
// numbers, lots or size-colour-sex values one article line consists of.
//
// Entry mode (EsConsultaDeSerieLote false), for goods coming in: one row per
// unit of the line's quantity, one value typed per row in column 1; the
// line's earlier values are shown again. Stock mode (EsConsultaDeSerieLote
// true), for goods going out: the lots and series the deposit holds of the
// article (columns LOTE, SERIE), what of each is still free for this line
// (CANT. STOCK: the deposit's stock less what the voucher's other lines of
// the article take) and the quantity taken from each (CANT.), proposed by
// the dialog in grid order; a last blank row takes quantities without a lot.
//
// Use: set the public variables, CargaDatos(), set lblArticulo's caption,
// Show(true) (or, in stock mode without showing, CmdAceptar_Click()), then
// read Lotes, Series and, in stock mode, Cantidad. Lotes and Series are lists
// of the lot and series list format (stock/cls_cmn_cptes.h); in stock mode
// Lotes holds "lot<marker>series" elements and Series the quantity of each.
//
// Quantities are read and written with the project's one number conversion
// (regional texts, decimal comma): 12,5 is twelve and a half. A typed
// quantity that is no number, empty, negative, not whole for a series, or
// above what the row has free is refused with a message; a typed value with
// "|" or the list marker is refused too (it would break the list). Text
// still in the open editor when the operator accepts is checked and taken.
#pragma once

#include <string>

#include "sales/lotes/dialogo_lotes.h"

class FrmCargaLotesySeries : public DialogoLotes {
 public:
  FrmCargaLotesySeries(const Contexto& ctx, Servicios& servicios);

  // Public variables (the dialog's interface).
  double Cantidad = 0;
  std::string Articulo;
  std::string ArticuloDescripcion;
  std::string Deposito;
  bool MostrarForm = false;
  bool EsConsultaDeSerieLote = false;
  bool EsSerie = false;
  bool EsLote = false;
  bool EsSerieYLote = false;
  bool EsTalle = false;
  std::string SeriesAnteriores, LotesAnteriores;
  std::string Lotes, Series;
  std::string LotesExistentes, SeriesExistentes;
  // Every unit accepted must name its lot or series: an entry row left
  // empty, or a quantity on the stock grid's blank row, is refused.
  bool TodasNombradas = false;
  // The entry-mode rows offered at most; a larger quantity is refused by
  // CargaDatos with a message, and the dialog opens without rows.
  static constexpr int kFilasMaximas = 100000;

  void CargaDatos();
  void InicializaGrid();
  void VerificaAnteriores();
  void VerificaExistenciasEnGrilla();
  void CompletaCantidades();
  void CompletaTodoIgual();
  // The sum of column 3 over the data rows except `MenosCual` (-1: none).
  void SumaFilas(int MenosCual, double& Total) const;
  bool ValidaCantidadCantidadPedida() const;
  void CmdAceptar_Click() override;
  // Checks the editor's text for the current cell; false (with the message
  // shown) when it is refused.
  bool CampoValida(Control& editor);
  // Toolbar: 1 fills the rows below with the current cell's text, 2 blanks them.
  void Toolbar1_ButtonClick(int indice);

 private:
  void AjustaAnchoColumnas();
  void DistribuyeCantidad();
  void Mueve(int tecla);
  std::string ListaColumna(int col) const;
  // `tecleada`: the operator typed it (a fraction is refused); a quantity the
  // proposal wrote may keep the line's fraction.
  std::string MotivoCantidad(const std::string& texto, int fila, bool tecleada) const;
  double Numero(int fila, int col) const;

  bool FormatoSerieAsterisco = false;
  bool CampoInvalido = false;
};
