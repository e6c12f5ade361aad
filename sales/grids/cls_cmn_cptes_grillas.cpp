// Creation, the printed-line limit, the counts and current-line detail of
// the status bar, the control totals and the small grid utilities.
#include "sales/grids/cls_cmn_cptes_grillas.h"

#include <cmath>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/forms/control.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "platform/tipo_importe.h"
#include "platform/variant.h"
#include "sales/frmmvtrakos_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/columnas_grilla.h"

using frmmvtrakos_p::Recorta;
using frmmvtrakos_p::ReportadorDB;

namespace {

// Rounds half to even into a 16-bit whole number; ErrorEjecucion 6 outside it.
int16_t Entero16(double v) {
  // The range is tested after rounding: 32767.4 passes as 32767, while 32767.5 rounds to the even
  // 32768 and raises error 6. Likewise 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(v);
  if (r < -32768 || r > 32767) throw ErrorEjecucion(6, "Desbordamiento");
  return static_cast<int16_t>(r);
}

// Column 0 decides whether a row is a line at all; the counts, the printed-line limit and the
// control totals rest on this one test, so they agree on what a line is.
bool Vacia(const TablaCeldas& g, int fila) { return Recorta(g.TextMatrix(fila, 0)).empty(); }

// The search starts at row 1 to leave the captions out, and skips `ignorar` so that a line being
// edited does not match itself. An empty code matches the first row that has no code.
bool Repetido(const TablaCeldas& g, std::string_view codigo, int32_t ignorar, int32_t& hallada) {
  const std::string buscado = Recorta(codigo);
  for (int f = 1; f < g.Rows(); ++f) {
    if (f == ignorar) continue;
    if (IgualesSinCaso(Recorta(g.TextMatrix(f, 0)), buscado)) {
      hallada = f;
      return true;
    }
  }
  return false;
}

// The default measure: a capital X of the screen's font is 120 twips wide.
int AnchoPorCaracteres(std::string_view texto) { return static_cast<int>(Utf8Largo(texto)) * 120; }

// The number's default text form, in the regional way ("3,75", "10").
std::string TextoNumero(double v) { return Variant(v).ComoTexto(); }

}  // namespace

ClsCmnCptesGrillas::ClsCmnCptesGrillas() : AnchoTexto(AnchoPorCaracteres) {
  mAlicIVA = gUtil().TextoAMoneda(ModGlobal::Cfg("PIVA")).ToDouble();
  mAlicIVARec = gUtil().TextoAMoneda(ModGlobal::Cfg("PIVARec")).ToDouble();
  // Only "SI", in any case, turns the setting on; another value leaves it false.
  mAsientosXStock = IgualesSinCaso(ModGlobal::Cfg("AsientosXStock"), "SI");
}

// ---- printed-line limit -----------------------------------------------------

bool ClsCmnCptesGrillas::ValidaCantidadLineasCpte(std::string_view TC, std::string_view Letra,
                                                  const TablaCeldas* MSFlexGrid1,
                                                  const TablaCeldas* MSFlexGrid2,
                                                  const TablaCeldas* MSFlexGrid3,
                                                  int16_t& CantLineas, int16_t& CantLineasUsadas,
                                                  int32_t Agragarle, int16_t LineasAnteriores) {
  // Leaves before any step runs: the limit becomes 0, the value that stands for no limit, and
  // CantLineasUsadas keeps what the caller had in it.
  if (esElectronica) {
    CantLineas = 0;
    return true;
  }
  Pasos p("ValidaCantidadLineasCpte", ReportadorDB());
  // With -1 the caller's CantLineas is taken as the limit, which spares the query when the same
  // voucher is checked line after line.
  if (LineasAnteriores != -1) {
    p([&] {
      Recordset rs;
      gDB().AbrirRecordset("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC=" +
                               DB_Dll::SQLValue(std::string(TC)) + " AND LETRA=" +
                               DB_Dll::SQLValue(std::string(Letra)) + " ORDER BY ID",
                           rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
      // Zeroed before the row is looked at, so a type and letter without a row end up with no
      // limit.
      CantLineas = 0;
      if (rs.State() != ad::StateClosed && !rs.Eof()) {
        const TipoImporte limite =
            gUtil().TextoAMoneda(gUtil().NuloATexto(rs("CantLineas").Value()));
        // A configured limit beyond 16 bits raises error 6 inside the step, so it is reported like
        // a failed query.
        CantLineas = Entero16(limite.ToDouble());
      }
      gDB().CierraRecordset(rs);
    });
  }
  // An abandoned step must not reach the comparison below, which would work on a limit that was
  // never read; the answer is false instead.
  if (p.Abandonada()) return false;
  if (CantLineas == 0) return true;
  p([&] {
    // The counter is reset inside the step, so repeating the step after an error starts again from
    // zero.
    CantLineasUsadas = 0;
    for (const TablaCeldas* g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3}) {
      if (!g) continue;
      for (int f = 1; f < g->Rows(); ++f) {
        if (!Vacia(*g, f)) ++CantLineasUsadas;
      }
    }
  });
  if (p.Abandonada()) return false;
  // With a limit of 20 and 18 lines used, adding 2 gives 20 >= 20 and fits; adding 3 does not.
  return CantLineas >= CantLineasUsadas + Agragarle;
}

// ---- counts and the status bar ---------------------------------------------

int32_t ClsCmnCptesGrillas::CuentaItems(const TablaCeldas* MSFlexGrid1,
                                        const TablaCeldas* MSFlexGrid2,
                                        const TablaCeldas* MSFlexGrid3, int32_t& CantTareas,
                                        int32_t& CantArticulos, int32_t& CantOtrosConceptos,
                                        double& TotUnidades) {
  CantTareas = CantArticulos = CantOtrosConceptos = 0;
  TotUnidades = 0;
  Pasos p("CuentaItems&", ReportadorDB());
  // `k` selects the row memory and must stay tied to one grid: 0 services, 1 articles, 2 other
  // concepts. Sharing a number between grids would mix their remembered rows. Only the articles
  // read a quantity, and only on rows that have a code.
  auto fila = [&](int k, const TablaCeldas& g, int f) -> const CuentaFila& {
    return cuentas_[k].Valor(g, f, [&] {
      CuentaFila c;
      c.linea = !Vacia(g, f);
      if (c.linea && k == 1)
        c.cantidad = gUtil().TextoAMoneda(Recorta(g.TextMatrix(f, ColArticulos::Cantidad)));
      return c;
    });
  };
  // A null grid counts as zero lines and runs no step.
  auto cuenta = [&](int k, const TablaCeldas* g, int32_t& n) {
    if (!g) return;
    p([&] {
      for (int f = 1; f < g->Rows(); ++f) {
        if (fila(k, *g, f).linea) ++n;
      }
    });
  };
  cuenta(0, MSFlexGrid1, CantTareas);
  if (MSFlexGrid2) {
    p([&] {
      // The units are added as TipoImporte and turned into a double once at the end, so decimal
      // quantities do not pick up binary rounding on each addition.
      TipoImporte unidades;
      for (int f = 1; f < MSFlexGrid2->Rows(); ++f) {
        const CuentaFila& c = fila(1, *MSFlexGrid2, f);
        if (!c.linea) continue;
        ++CantArticulos;
        unidades = unidades + c.cantidad;
      }
      TotUnidades = unidades.ToDouble();
    });
  }
  cuenta(2, MSFlexGrid3, CantOtrosConceptos);
  // The returned total is 0 when the count was abandoned, although the counters passed by
  // reference keep what had been reached.
  if (p.Abandonada()) return 0;
  return CantTareas + CantArticulos + CantOtrosConceptos;
}

void ClsCmnCptesGrillas::MuestraDetalle(const std::string& Detalle, Control& StatB, int Panel) {
  // Panels are numbered from 1 and the list from 0, so panel 4 is element 3; `at` refuses a number
  // outside the list instead of writing past it.
  StatB.Panels().at(static_cast<size_t>(Panel - 1)).Text = Detalle;
  StatB.Refresh();
}

void ClsCmnCptesGrillas::MuestraDetalleTareas(const TablaCeldas& MSFlexGrid1, Control& StatB) {
  const int f = MSFlexGrid1.Row();
  MuestraDetalle(Recorta(MSFlexGrid1.TextMatrix(f, ColServicios::IdTarea)) + " - " +
                     Recorta(MSFlexGrid1.TextMatrix(f, ColServicios::Descripcion)),
                 StatB, 4);
}

void ClsCmnCptesGrillas::MuestraDetalleArticulos(const TablaCeldas& MSFlexGrid2, Control& StatB,
                                                 int Panel) {
  // The two steps are independent: when the description cannot be shown, the stock panel is still
  // brought up to date.
  Pasos p = Pasos::SaltandoFallos("MuestraDetalleArticulos");
  const int f = MSFlexGrid2.Row();
  p([&] {
    MuestraDetalle(Recorta(MSFlexGrid2.TextMatrix(f, ColArticulos::IdArticulo)) + " - " +
                       Recorta(MSFlexGrid2.TextMatrix(f, ColArticulos::Descripcion)),
                   StatB, Panel);
  });
  p([&] {
    for (PanelEstado& panel : StatB.Panels()) {
      // The stock panel is found by its key, not its position, so the bar's panels can be
      // reordered. The return below ends just this step, after the first match.
      if (!IgualesSinCaso(panel.Key, "Stock")) continue;
      panel.Text = "Stock: " + TextoNumero(gUtil().TextoADoble(
                                   MSFlexGrid2.TextMatrix(f, ColArticulos::StockDisponible)));
      StatB.Refresh();
      return;
    }
  });
}

void ClsCmnCptesGrillas::MuestraDetalleOtrosConceptos(const TablaCeldas& MSFlexGrid3,
                                                      Control& StatB) {
  MuestraDetalle(Recorta(MSFlexGrid3.TextMatrix(MSFlexGrid3.Row(), ColOtrosConceptos::Detalle)),
                 StatB, 4);
}

// ---- control totals -----------------------------------------------------------

void ClsCmnCptesGrillas::TotalizadorControl(const TablaCeldas* MSFlexGrid1,
                                            const TablaCeldas* MSFlexGrid2,
                                            const TablaCeldas* MSFlexGrid3, Grilla& MSFlexGrid4,
                                            const Control& SSTab1, int16_t AbiertoPorRubro,
                                            int16_t AbiertoPorTipo) {
  constexpr long kResumen = 0xC0FFFF, kGrupo = 0xC0E0FF, kUltima = 0xFF0000;
  Grilla& g4 = MSFlexGrid4;
  Pasos p("TotalizadorControl", ReportadorDB());
  // Writes the last row and adds a blank one behind it.
  auto escribe = [&](const std::string& c0, const std::string& c1, const std::string& c2,
                     long color) {
    // The last row is the free one: it is filled and a new blank one is added behind it. Starting
    // from 2 rows, three calls leave 5: the captions, three written rows and the blank one.
    const int f = g4.Rows() - 1;
    g4.SetTextMatrix(f, 0, c0);
    g4.SetTextMatrix(f, 1, c1);
    g4.SetTextMatrix(f, 2, c2);
    PintarFila(f, g4, color);
    g4.SetRows(g4.Rows() + 1);
  };
  // An index past the last tab counts as hidden, and it is tested first so that TabVisible and
  // `titulo` never get a tab that does not exist.
  auto visible = [&](int t) {
    return t < static_cast<int>(SSTab1.Tabs().size()) && SSTab1.TabVisible(t);
  };
  auto titulo = [&](int t) { return SSTab1.Tabs()[static_cast<size_t>(t)]; };
  // Drops the rows of the previous run; row 1 remains as the free row that `escribe` expects.
  p([&] { g4.SetRows(2); });

  if (MSFlexGrid1 && visible(0)) {
    p([&] {
      int lineas = 0;
      long horas = 0, minutos = 0;
      for (int f = 1; f < MSFlexGrid1->Rows(); ++f) {
        if (Vacia(*MSFlexGrid1, f)) continue;
        ++lineas;
        const double m = ModGlobal::HorasAMinutos(
            MSFlexGrid1->TextMatrix(f, ColServicios::HorasEstimadas), "", "", true);
        int32_t h = 0, r = 0;
        ModGlobal::MinutosAHoras(Variant(m), h, r, true);
        horas += h;
        minutos += r;
      }
      escribe(titulo(0), std::to_string(lineas),
              std::to_string(horas) + ":" + std::to_string(minutos), kResumen);
    });
  }

  if (MSFlexGrid2 && visible(1)) {
    // Without either flag the articles are grouped by their own code, and with no look-up table
    // the group's text is just "code-". When both flags are -1, rubro wins.
    int columna = ColArticulos::IdArticulo;
    const char* tabla = nullptr;
    const char* clave = nullptr;
    if (AbiertoPorRubro == -1) {
      columna = ColArticulos::RubroArticulo;
      tabla = "V_ta_Rubros";
      clave = "IdRubro";
    } else if (AbiertoPorTipo == -1) {
      columna = ColArticulos::TipoArticulo;
      tabla = "V_ta_TipoArticulo";
      clave = "IdTipo";
    }
    int lineas = 0;
    double total = 0;
    p([&] {
      // The table is a global that BuscaIndiceTabla searches, so it has to be emptied on every run
      // or the units of the previous one would be added in. It restarts with one blank element.
      gTablaTotalizador.assign(1, ElementoTotalizador{});
      for (int f = 1; f < MSFlexGrid2->Rows(); ++f) {
        if (Vacia(*MSFlexGrid2, f)) continue;
        const std::string grupo = Recorta(MSFlexGrid2->TextMatrix(f, columna));
        const double cantidad =
            gUtil().TextoADoble(MSFlexGrid2->TextMatrix(f, ColArticulos::Cantidad));
        // A negative index means the group is new. Lines A 2, B 3 and A 1.5 leave A with "3,5" and
        // B with "3"; the sums are kept as regional text and read back with TextoADoble for each
        // addition.
        const int16_t i = ModGlobal::BuscaIndiceTabla(grupo);
        if (i < 0) {
          gTablaTotalizador.push_back({grupo, TextoNumero(cantidad)});
        } else {
          ElementoTotalizador& e = gTablaTotalizador[static_cast<size_t>(i)];
          e.Cantidad = TextoNumero(gUtil().TextoADoble(e.Cantidad) + cantidad);
        }
        total += cantidad;
        ++lineas;
      }
    });
    p([&] { escribe(titulo(1), std::to_string(lineas), TextoNumero(total), kResumen); });
    // With no lines the table holds just its blank first element, so no group rows are written.
    if (lineas > 0) {
      for (const ElementoTotalizador& e : gTablaTotalizador) {
        // Each group is a step of its own: going on after a failed look-up loses that group's row
        // and not the ones behind it.
        p([&] {
          const std::string grupo = Recorta(gUtil().QuitaCaracteres(
              e.Descripcion, std::string("\xC3\xBF"), std::string(1, '\0')));
          std::string descripcion;
          if (tabla && !grupo.empty())
            descripcion = gDB().DatosTabla(tabla, grupo, "Descripcion", clave).ComoTexto();
          escribe(grupo + "-" + Recorta(descripcion), "", e.Cantidad, kGrupo);
        });
      }
    }
  }

  if (MSFlexGrid3 && visible(2)) {
    p([&] {
      int lineas = 0;
      for (int f = 1; f < MSFlexGrid3->Rows(); ++f) lineas += Vacia(*MSFlexGrid3, f) ? 0 : 1;
      escribe(titulo(2), std::to_string(lineas), "", kResumen);
    });
  }
  // Colours the free row left by the last `escribe`, and through PintarFila makes it the current
  // row.
  p([&] { PintarFila(g4.Rows() - 1, g4, kUltima); });
}

// ---- utilities ----------------------------------------------------------------

void ClsCmnCptesGrillas::PintarFila(int32_t Fila, Grilla& grilla, long Color) {
  // SetColoresCelda takes both colours, so the cell's text colour is read and handed back to keep
  // it.
  for (int c = 0; c < grilla.Cols(); ++c)
    grilla.SetColoresCelda(Fila, c, Color, grilla.ColorTextoCelda(Fila, c));
  if (grilla.Row() != Fila) grilla.SetRow(Fila);
}

void ClsCmnCptesGrillas::PintarColuma(int32_t Columna, Grilla& grilla, int32_t FilaDesde,
                                      int32_t FilaHasta, long Color) {
  Pasos p = Pasos::SaltandoFallos("PintarColuma");
  const int desde = FilaDesde == -1 ? 0 : FilaDesde;
  const int hasta = FilaHasta == -1 ? grilla.Rows() - 1 : FilaHasta;
  for (int f = desde; f <= hasta; ++f) {
    // One step a cell, so a row that cannot be painted does not stop the rest of the column.
    p([&] { grilla.SetColoresCelda(f, Columna, Color, grilla.ColorTextoCelda(f, Columna)); });
  }
  p([&] {
    if (grilla.Col() != Columna) grilla.SetCol(Columna);
  });
}

bool ClsCmnCptesGrillas::ExisteEnGrid(const TablaCeldas& grilla, std::string_view idArt) const {
  const std::string buscado = Recorta(idArt);
  // Starts at the caption row, which is why Repetido, starting at 1, cannot stand in for it.
  for (int f = 0; f < grilla.Rows(); ++f) {
    if (IgualesSinCaso(Recorta(grilla.TextMatrix(f, 0)), buscado)) return true;
  }
  return false;
}

bool ClsCmnCptesGrillas::TareaRepetida(const TablaCeldas& MSFlexGrid1, std::string_view Tarea,
                                       int32_t FilaIgnorar, int32_t& FilaEncontrada) const {
  // The three repeat checks share one search because each of these grids keeps its code in column
  // 0.
  return Repetido(MSFlexGrid1, Tarea, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptesGrillas::ArticuloRepetido(const TablaCeldas& MSFlexGrid2,
                                          std::string_view IdArticulo, int32_t FilaIgnorar,
                                          int32_t& FilaEncontrada) const {
  return Repetido(MSFlexGrid2, IdArticulo, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptesGrillas::OtrosConceptosRepetidos(const TablaCeldas& MSFlexGrid3,
                                                 std::string_view OtroConcepto, int32_t FilaIgnorar,
                                                 int32_t& FilaEncontrada) const {
  return Repetido(MSFlexGrid3, OtroConcepto, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptesGrillas::NumeroEsFraccion(std::string_view Numero) {
  // "3,75" rounds to 4 and differs, so it has a fraction; "10" equals its rounding and has none. A
  // whole 40000 throws instead of giving false.
  const double v = gUtil().TextoADoble(Numero);
  return v != static_cast<double>(Entero16(v));
}
