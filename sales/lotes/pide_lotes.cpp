// The lot, series and position prompts; see pide_lotes.h.
#include "sales/lotes/pide_lotes.h"

#include <vector>

#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/tabla_celdas.h"
#include "sales/lotes/frmcargalotesyseries.h"
#include "sales/lotes/frmloteyposicion.h"
#include "sales/lotes/lotes_p.h"
#include "session/contexto.h"
#include "session/mod_global.h"
#include "stock/cls_cmn_cptes.h"
#include "voucher/columnas_grilla.h"

using namespace lotes_p;

// Both arguments are held by reference, so they must outlive this object; each prompt hands them
// on to the dialog it builds.
PideLotes::PideLotes(const Contexto& ctx, Servicios& servicios)
    : ctx_(ctx), servicios_(servicios) {}

// Fills the dialog, shows it and reads it back, the first two as steps run through `p`. When `p`
// tests false after a step the method returns at once: SerieNvo and LoteNvo then keep what the
// caller passed in, and Aceptado stays false.
void PideLotes::PideSerieLote(const std::string& Articulo, double Cantidad,
                              const std::string& SerieAnt, const std::string& LoteAnt,
                              std::string& SerieNvo, std::string& LoteNvo, bool Serie, bool Lote,
                              bool Talle, bool TodasNombradas, bool* Aceptado) {
  // Set before anything else, so that each early return below already reports "not accepted".
  if (Aceptado) *Aceptado = false;
  if (Cantidad == 0) {
    SerieNvo.clear();
    LoteNvo.clear();
    return;
  }
  Pasos p("PideSerieLote");
  FrmCargaLotesySeries d(ctx_, servicios_);
  p([&] {
    d.Cantidad = Cantidad;
    d.EsSerie = Serie;
    d.EsLote = Lote;
    d.EsTalle = Talle;
    d.Articulo = Articulo;
    d.SeriesAnteriores = SerieAnt;
    d.LotesAnteriores = LoteAnt;
    d.TodasNombradas = TodasNombradas;
    d.CargaDatos();
    d.Ctrl("lblArticulo").SetCaption(Articulo);
  });
  if (!p) return;
  p([&] { d.Show(true); });
  if (!p) return;
  if (Aceptado) *Aceptado = d.Aceptado();
  // A cancelled dialog empties both lists instead of giving back SerieAnt and LoteAnt; a caller
  // that wants to keep the old lists has to look at Aceptado.
  SerieNvo = d.Aceptado() ? Recorta(d.Series) : std::string();
  LoteNvo = d.Aceptado() ? Recorta(d.Lotes) : std::string();
  d.Descarga();
}

// Same sequence as PideSerieLote, but the dialog works in its stock mode and the result falls back
// to the line's earlier lists when it is not accepted. Deposito and Cantidad are both in and out:
// the first may receive the default deposit, the second the quantity the dialog ended with.
void PideLotes::PideSerieLote_Salidas(const TablaCeldas& Grilla, const std::string& Articulo,
                                      const std::string& Descripcion, double& Cantidad,
                                      const std::string& SeriesLoteAnt,
                                      const std::string& CantidadANT, std::string& SeriesLoteNvo,
                                      std::string& CantidadesNvo, bool Lote, bool Serie, bool Talle,
                                      std::string& Deposito, bool MostrarForm, int FilaPropia,
                                      bool TodasNombradas, bool* Aceptado) {
  if (Aceptado) *Aceptado = false;
  // Comes before the zero check, so the caller gets the default deposit back even when no dialog
  // opens.
  if (Recorta(Deposito).empty()) Deposito = ModGlobal::Cfg("DepositoDefault");
  // Unlike PideSerieLote, a zero quantity leaves the two output lists untouched instead of
  // clearing them.
  if (Cantidad == 0) return;
  Pasos p("PideSerieLote_Salidas");
  FrmCargaLotesySeries d(ctx_, servicios_);
  p([&] {
    d.Cantidad = Cantidad;
    d.Articulo = Articulo;
    d.EsConsultaDeSerieLote = true;
    d.EsLote = Lote;
    d.EsSerie = Serie;
    d.EsTalle = Talle;
    // Only the dialog gets the trimmed code completed to 4; the caller's Deposito keeps its own
    // text.
    d.Deposito = gUtil().CompletaCodigo(Recorta(Deposito), 4);
    // In this mode Lotes carries the lot or series list and Series the quantities paired with it,
    // both going in and coming out.
    d.Lotes = SeriesLoteAnt;
    d.Series = CantidadANT;
    // The asking line is left out of the count, since its own lists already went in through Lotes
    // and Series and would otherwise count twice.
    CuentaLotesEnGrilla(Grilla, Articulo, d.LotesExistentes, d.SeriesExistentes, FilaPropia);
    d.CargaDatos();
    d.Ctrl("lblArticulo").SetCaption(Articulo + " - " + Descripcion);
    d.MostrarForm = MostrarForm;
    d.TodasNombradas = TodasNombradas;
  });
  if (!p) return;
  p([&] {
    if (MostrarForm) {
      d.Show(true);
    } else {
      // Without the form on screen, the data is loaded and the accept button's handler is called
      // directly. The outcome is still read from Aceptado() below, so an acceptance that did not
      // go through is treated like a cancelled dialog.
      d.Carga();
      d.CmdAceptar_Click();
    }
  });
  if (!p) return;
  if (Aceptado) *Aceptado = d.Aceptado();
  if (d.Aceptado()) {
    SeriesLoteNvo = d.Lotes;
    CantidadesNvo = d.Series;
    // Cantidad changes only on acceptance; a cancelled dialog leaves the caller's quantity alone.
    Cantidad = d.Cantidad;
  } else {
    SeriesLoteNvo = SeriesLoteAnt;
    CantidadesNvo = CantidadANT;
  }
  d.Descarga();
}

void PideLotes::PidePosicionLote(const std::string& Articulo, const std::string& IdUnidad,
                                 double Cantidad, const std::string& Deposito,
                                 const std::string& PosicionAnt, const std::string& LoteAnt,
                                 std::string& PosicionNVO, std::string& LoteNvo, bool Posicion,
                                 bool Lote, bool PermiteFaltante, bool* Aceptado) {
  if (Aceptado) *Aceptado = false;
  if (Cantidad == 0) {
    PosicionNVO.clear();
    LoteNvo.clear();
    return;
  }
  Pasos p("PidePosicionLote");
  FrmLoteyPosicion d(ctx_, servicios_);
  p([&] {
    d.Cantidad1 = Cantidad;
    // Either earlier list is enough to switch this mode on. The texts are not trimmed, so one made
    // of spaces counts as present.
    d.EsConsultaDePosicionLote = !PosicionAnt.empty() || !LoteAnt.empty();
    d.EsPosicion = Posicion;
    d.EsLote = Lote;
    d.IUNIDAD = IdUnidad;
    d.Articulo = Articulo;
    d.Deposito = Deposito;
    d.PosicionesAnteriores = PosicionAnt;
    d.LotesAnteriores = LoteAnt;
    // PermiteFaltante travels in the dialog's MostrarForm field; here it does not decide whether
    // the form appears, as Show(true) runs in either case.
    d.MostrarForm = PermiteFaltante;
    d.CargaDatos();
    d.Ctrl("lblArticulo").SetCaption(Articulo);
  });
  if (!p) return;
  p([&] { d.Show(true); });
  if (!p) return;
  if (Aceptado) *Aceptado = d.Aceptado();
  PosicionNVO = d.Aceptado() ? Recorta(d.Posiciones) : std::string();
  LoteNvo = d.Aceptado() ? Recorta(d.Lotes) : std::string();
  d.Descarga();
}

void PideLotes::PidePosicionEntrada(const std::string& Articulo, const std::string& IdUnidad,
                                    double Cantidad, const std::string& Deposito,
                                    const std::string& PosicionAnt, std::string& PosicionNvo,
                                    bool* Aceptado) {
  if (Aceptado) *Aceptado = false;
  // Cleared ahead of every return, so a zero quantity, a failed step and a cancelled dialog all
  // give an empty list. PosicionAnt must therefore be a different string from PosicionNvo, or it
  // would be emptied before the dialog reads it.
  PosicionNvo.clear();
  if (Cantidad == 0) return;
  Pasos p("PidePosicionEntrada");
  FrmLoteyPosicion d(ctx_, servicios_);
  p([&] {
    d.Cantidad1 = Cantidad;
    d.EsEntrada = true;
    d.EsConsultaDePosicionLote = !PosicionAnt.empty();
    d.EsPosicion = true;
    d.IUNIDAD = IdUnidad;
    d.Articulo = Articulo;
    d.Deposito = Deposito;
    d.PosicionesAnteriores = PosicionAnt;
    d.CargaDatos();
    d.Ctrl("lblArticulo").SetCaption(Articulo);
  });
  if (!p) return;
  p([&] { d.Show(true); });
  if (!p) return;
  if (Aceptado) *Aceptado = d.Aceptado();
  if (d.Aceptado()) PosicionNvo = Recorta(d.Posiciones);
  d.Descarga();
}

void PideLotes::CuentaLotesEnGrilla(const TablaCeldas& Grilla, const std::string& Articulo,
                                    std::string& LotesEnGrid, std::string& CantidadesEnGrid,
                                    int FilaExcluida) {
  LotesEnGrid.clear();
  CantidadesEnGrid.clear();
  // Row 0 is not read. As rows start at 1, the default FilaExcluida of -1 excludes none.
  for (int f = 1; f < Grilla.Rows(); ++f) {
    if (f == FilaExcluida) continue;
    if (!IgualesSinCaso(Grilla.TextMatrix(f, ColArticulos::IdArticulo), Articulo)) continue;
    const std::vector<std::string> lotes =
        ClsCmnCptes::DescomponeSerieLote(Grilla.TextMatrix(f, ColArticulos::NroLote));
    const std::vector<std::string> cantidades =
        ClsCmnCptes::DescomponeSerieLote(Grilla.TextMatrix(f, ColArticulos::NroSerie));
    // The last element of each split list is left out. Writing the bound as i + 1 < size() also
    // copes with an empty vector, where size() - 1 would wrap around. Lots split as L1, L2, ""
    // with quantities 3, "", "" give "|L1|L2|" and "|3|0|".
    for (size_t i = 0; i + 1 < lotes.size(); ++i) {
      // The opening bar is written only with the first lot found, so an article without lots
      // leaves both lists empty, not "|".
      if (LotesEnGrid.empty()) {
        LotesEnGrid = "|";
        CantidadesEnGrid = "|";
      }
      const std::string q = i + 1 < cantidades.size() ? cantidades[i] : std::string();
      LotesEnGrid += lotes[i] + "|";
      CantidadesEnGrid += (q.empty() ? std::string("0") : q) + "|";
    }
  }
}
