// ClsCmnCptesGrillas: the grid work of the voucher services class that the
// sales screen creates once. It owns the column layout of the four detail
// grids (services MSFlexGrid1, articles MSFlexGrid2, other concepts
// MSFlexGrid3, counters MSFlexGrid4) for a voucher type, the properties a
// cell editor takes from its column, the printed-line limit of a voucher
// type, the line and unit counts and the current-line detail of the status
// bar, the control-totals grid, and small grid utilities (row and column
// colours, codes already on a grid).
//
// It is the stock services object (stock/cls_cmn_cptes.h: stock rows,
// lots, signs) with the grid work added: that part lives below the screens,
// this one works on the form runtime's grids and controls, so it stays with
// the sales screen.
//
// Columns are addressed by the names of voucher/columnas_grilla.h. Widths
// are twips measured with AnchoTexto (the width a text takes in the
// screen's font; the default counts 120 twips a character, the width of a
// capital X in the screen's font).
//
// Errors: ValidaCantidadLineasCpte, CuentaItems and TotalizadorControl
// report through the data layer's error box under their names (4 repeats
// the failing step, 5 goes on, anything else leaves with what was done);
// MuestraDetalleArticulos and PintarColuma pass over every failure; the
// others let ErrorEjecucion reach the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/memoria_filas.h"
#include "platform/tipo_importe.h"
#include "stock/cls_cmn_cptes.h"

class Control;
class Grilla;

class ClsCmnCptesGrillas : public ClsCmnCptes {
 public:
  // Reads "PIVA", "PIVARec" and "AsientosXStock" (and, as the stock
  // services do, "LenDescripcion" into gLenDesc).
  ClsCmnCptesGrillas();

  // ---- Settings read at creation.
  double mAlicIVA = 0;     // general VAT rate, percent
  double mAlicIVARec = 0;  // surcharge VAT rate, percent
  bool mAsientosXStock = false;
  // The voucher on the screen is electronic: it has no line limit.
  bool esElectronica = false;

  // The width (twips) a text takes in the screen's font.
  std::function<int(std::string_view texto)> AnchoTexto;
  // The width of `n` capital X.
  int AnchoX(int n) const;

  // ---- Column layout.

  // Empties the grids and lays out their columns for voucher type `tc`
  // (the type's system in V_TA_CPTE, "Trakos" when it has none, and the
  // settings read now); hides the editors. A null grid or editor is skipped.
  void InicializaGrids(Grilla* MSFlexGrid1, Grilla* MSFlexGrid2, Grilla* MSFlexGrid3,
                       Control* TxtEdit, Control* txtEdit2, Control* txtEdit3,
                       std::string_view TipoComprobante, Grilla* MSFlexGrid4);
  // Gives an editor (or a quick entry box) the bound field, look-up table
  // and length of column `columna` of its grid; empty and 0 for a column
  // without an entry.
  void TextPropiedades(Control& texto, int32_t columna) const;

  // ---- Printed-line limit.

  // Whether the lines of the three grids plus `Agragarle` fit the limit of
  // the type and letter (TA_CONFIG_IMP_CPTE.CantLineas, first row by ID; 0
  // or no row: no limit). `CantLineas` is read again unless
  // `LineasAnteriores` is -1; `CantLineasUsadas` receives the lines used
  // when there is a limit. False also when the check failed.
  bool ValidaCantidadLineasCpte(std::string_view TC, std::string_view Letra,
                                const TablaCeldas* MSFlexGrid1, const TablaCeldas* MSFlexGrid2,
                                const TablaCeldas* MSFlexGrid3, int16_t& CantLineas,
                                int16_t& CantLineasUsadas, int32_t Agragarle,
                                int16_t LineasAnteriores);

  // ---- Counts and the current line in the status bar.

  // The lines of the three grids (a line has a code) and the units of the
  // articles (quantities summed with four decimals).
  int32_t CuentaItems(const TablaCeldas* MSFlexGrid1, const TablaCeldas* MSFlexGrid2,
                      const TablaCeldas* MSFlexGrid3, int32_t& CantTareas, int32_t& CantArticulos,
                      int32_t& CantOtrosConceptos, double& TotUnidades);
  // Panel 4: "code - description" of the current line.
  void MuestraDetalleTareas(const TablaCeldas& MSFlexGrid1, Control& StatB);
  // Panel `Panel`: "code - description"; the panel keyed "Stock": "Stock: "
  // and the line's available stock.
  void MuestraDetalleArticulos(const TablaCeldas& MSFlexGrid2, Control& StatB, int Panel);
  // Panel 4: the description of the current line.
  void MuestraDetalleOtrosConceptos(const TablaCeldas& MSFlexGrid3, Control& StatB);
  // Panel `Panel` (from 1) shows `Detalle`.
  void MuestraDetalle(const std::string& Detalle, Control& StatB, int Panel);

  // ---- Control totals (the counters tab).

  // One row per visible detail tab (lines and hours or units) and, for the
  // articles, one row per rubro (`AbiertoPorRubro` -1) or article type
  // (`AbiertoPorTipo` -1) with its units.
  void TotalizadorControl(const TablaCeldas* MSFlexGrid1, const TablaCeldas* MSFlexGrid2,
                          const TablaCeldas* MSFlexGrid3, Grilla& MSFlexGrid4,
                          const Control& SSTab1, int16_t AbiertoPorRubro, int16_t AbiertoPorTipo);

  // ---- Grid utilities (codes compared trimmed, without regard to case).

  // Every cell of row `Fila` gets background `Color`; the current row ends
  // on `Fila`, the current column is kept.
  void PintarFila(int32_t Fila, Grilla& grilla, long Color);
  // Rows `FilaDesde` (-1: 0) to `FilaHasta` (-1: the last) of a column; the
  // current column ends on `Columna`, the current row is kept.
  void PintarColuma(int32_t Columna, Grilla& grilla, int32_t FilaDesde, int32_t FilaHasta,
                    long Color);
  // Whether a row, the caption row included, has `idArt` in column 0.
  bool ExisteEnGrid(const TablaCeldas& grilla, std::string_view idArt) const;
  // Whether a line other than `FilaIgnorar` has the code; `FilaEncontrada`
  // gets the first such line (untouched when there is none).
  bool TareaRepetida(const TablaCeldas& MSFlexGrid1, std::string_view Tarea, int32_t FilaIgnorar,
                     int32_t& FilaEncontrada) const;
  bool ArticuloRepetido(const TablaCeldas& MSFlexGrid2, std::string_view IdArticulo,
                        int32_t FilaIgnorar, int32_t& FilaEncontrada) const;
  bool OtrosConceptosRepetidos(const TablaCeldas& MSFlexGrid3, std::string_view OtroConcepto,
                               int32_t FilaIgnorar, int32_t& FilaEncontrada) const;
  // Whether the number has a fractional part (it differs from itself
  // rounded half to even). Throws ErrorEjecucion 6 outside the 16-bit range.
  static bool NumeroEsFraccion(std::string_view Numero);

 private:
  void LayoutServicios(Grilla& g, bool sinImportes, bool esOT);
  void LayoutArticulos(Grilla& g, const std::string& tc, const std::string& sistema,
                       bool sinImportes, bool deposito);
  void LayoutOtrosConceptos(Grilla& g, bool sinImportes);
  void LayoutContadores(Grilla& g);

  // The counts run after every line: what each row counts for is kept while
  // the row's cells stay, one memory a grid.
  struct CuentaFila {
    bool linea = false;
    TipoImporte cantidad;  // the articles' units
  };
  MemoriaFilas<CuentaFila> cuentas_[3];
};
