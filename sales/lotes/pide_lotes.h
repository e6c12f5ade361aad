// PideLotes: the prompts that ask the operator for the lot, series and
// position lists of one article line, each through a fresh modal dialog:
//
//   - PideSerieLote, for goods coming in: the series, lots or sizes typed
//     one per unit (FrmCargaLotesySeries in entry mode);
//   - PideSerieLote_Salidas, for goods going out: the line's quantity spread
//     over the lots and series in stock (FrmCargaLotesySeries in stock
//     mode), shown, or accepted as proposed without showing it;
//   - PidePosicionLote: the quantity spread over storage positions (and
//     lots) of a deposit (FrmLoteyPosicion);
//   - PidePosicionEntrada, for goods coming in: the quantity placed on the
//     deposit's positions, every unit on one (FrmLoteyPosicion, incoming);
//   - CuentaLotesEnGrilla: the lots and quantities that the grid's lines of
//     an article hold, so the outgoing prompt shows what is still free.
//
// The grid is laid out as the articles grid (article code in column 0, lot
// list in column 21, series or quantity list in column 22). A quantity of 0
// opens no dialog. A cancelled incoming or position dialog gives two empty
// lists; a cancelled outgoing one gives back what the line had.
#pragma once

#include <string>

struct Contexto;
struct Servicios;
class TablaCeldas;

class PideLotes {
 public:
  PideLotes(const Contexto& ctx, Servicios& servicios);

  void PideSerieLote(const std::string& Articulo, double Cantidad, const std::string& SerieAnt,
                     const std::string& LoteAnt, std::string& SerieNvo, std::string& LoteNvo,
                     bool Serie = false, bool Lote = false, bool Talle = false,
                     bool TodasNombradas = false, bool* Aceptado = nullptr);

  // `Deposito` empty: the setting "DepositoDefault", handed back. The lines
  // of the grid that hold the article count as taken, except row
  // `FilaPropia` (the line being asked for, -1 when it is not in the grid),
  // whose own lists come as SeriesLoteAnt and CantidadANT.
  // `TodasNombradas` (here and in PideSerieLote): every unit must name its
  // lot or series before the dialog accepts. `Aceptado`, when given, tells
  // whether the operator accepted the dialog.
  void PideSerieLote_Salidas(const TablaCeldas& Grilla, const std::string& Articulo,
                             const std::string& Descripcion, double& Cantidad,
                             const std::string& SeriesLoteAnt, const std::string& CantidadANT,
                             std::string& SeriesLoteNvo, std::string& CantidadesNvo, bool Lote,
                             bool Serie, bool Talle, std::string& Deposito,
                             bool MostrarForm = false, int FilaPropia = -1,
                             bool TodasNombradas = false, bool* Aceptado = nullptr);

  // `PermiteFaltante`: a sum of the positions below the quantity may be
  // accepted (the operator is asked).
  void PidePosicionLote(const std::string& Articulo, const std::string& IdUnidad, double Cantidad,
                        const std::string& Deposito, const std::string& PosicionAnt,
                        const std::string& LoteAnt, std::string& PosicionNVO, std::string& LoteNvo,
                        bool Posicion = false, bool Lote = false, bool PermiteFaltante = false,
                        bool* Aceptado = nullptr);

  // The positions of deposit `Deposito` that `Cantidad` units coming in go
  // into ('|P01*2|P07*1|'); empty when the dialog was not accepted.
  void PidePosicionEntrada(const std::string& Articulo, const std::string& IdUnidad,
                           double Cantidad, const std::string& Deposito,
                           const std::string& PosicionAnt, std::string& PosicionNvo,
                           bool* Aceptado = nullptr);

  // The lots (column 21) and quantities (column 22) of every row of the
  // article (the code cell's text as it is, without regard to case) but
  // `FilaExcluida`, joined into one list each and kept paired element by
  // element (a lot without its quantity takes 0).
  static void CuentaLotesEnGrilla(const TablaCeldas& Grilla, const std::string& Articulo,
                                  std::string& LotesEnGrid, std::string& CantidadesEnGrid,
                                  int FilaExcluida = -1);

 private:
  const Contexto& ctx_;
  Servicios& servicios_;
};
