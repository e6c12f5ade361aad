// Editing the detail grids in place: which cell may be opened, the cell
// editor laid over it, the confirm keys that validate and move on through the
// line and to the next line within the voucher's line limit, the line keys
// (Delete, Insert, End) and the equivalent quantity of an articles line.
#include <string>

#include "data/db_dll.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/forms/editor_celdas.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "platform/tipo_importe.h"
#include "platform/variant.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "sales/grillas_venta.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

using namespace frmmvtrakos_p;
namespace A = ColArticulos;

namespace {

constexpr long kTextoBlanco = 0xFFFFFF;  // a cell in white text is locked
constexpr long kFondoEditor = 0xD0FFFF;  // an editor before it first gets the focus

// Names are compared without regard to case, so "msflexgrid2" and "MSFlexGrid2" mean the same
// grid.
bool EsGrilla(const Control& g, const char* nombre) { return IgualesSinCaso(g.Name(), nombre); }

TipoImporte Monto(std::string_view texto) { return gUtil().TextoAMoneda(Recorta(texto)); }

// Error 5 (an invalid call, as a hidden control taking the focus) goes on
// without a word; every other error asks the operator.
Reportador SaltaError5() {
  return [](const ErrorInfo& e, int botones, const std::string& rutina) {
    return e.Number == 5 ? 5 : ReportadorDB()(e, botones, rutina);
  };
}

std::string TextoNumero(double v) { return Variant(v).ComoTexto(); }

}  // namespace

// ---- wiring -----------------------------------------------------------------

void FrmMvTrakos::ConectaEdicionLineas() {
  // The operator may drag the articles grid's column borders; the widths are
  // kept per operator (frmmvtrakos_lineas_anchos.cpp).
  Grid("MSFlexGrid2").SetAllowUserResizing(true);
  // The two arrays pair by position, and that position i is what the handlers below test: 0 is the
  // services grid, 1 the articles grid, 2 the other-concepts grid. The handlers hold references to
  // the grid and its editor, so both controls must outlive them.
  const char* grillas[] = {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3"};
  const char* editores[] = {"TxtEdit", "txtEdit2", "txtEdit3"};
  for (int i = 0; i < 3; ++i) {
    Grilla& g = Grid(grillas[i]);
    Control& e = Ctrl(editores[i]);
    e.SetBackColor(kFondoEditor);
    g.KeyPress = [this, &g, &e](int& k) { MsflexGridEdt(g, e, k); };
    // A double click opens the cell as if Space had been typed. The key is a local variable
    // because MsflexGridEdt takes it by reference and may change it.
    g.DblClick = [this, &g, &e] {
      int k = tecla::Space;
      MsflexGridEdt(g, e, k);
    };
    g.GotFocus = [this, &g, &e, i] {
      PreparaEditor(g, e);
      if (i == 1) Kivbar1.SetPropiedad(5, true);
      ConfirmaEditor(g, e);
    };
    g.LeaveCell = [this, &g, &e, i] {
      // Leaving an other-concepts cell always shows its line's detail.
      if ((i == 2 || !Revalidando) && !(i == 1 && ValidacionSilenciosa)) DetalleLinea(i, false);
      ConfirmaEditor(g, e);
    };
    // Unlike leaving, entering an other-concepts cell does respect Revalidando. The articles
    // editor is blanked only while hidden, since a visible one may still hold text that has not
    // reached its cell.
    g.EnterCell = [this, &g, &e, i] {
      if (i == 1 && !e.Visible()) e.SetText("");
      PreparaEditor(g, e);
      if (!Revalidando && !(i == 1 && ValidacionSilenciosa)) DetalleLinea(i, true);
    };
    g.Click = [this, &g, &e, i] {
      PreparaEditor(g, e);
      // The articles grid shows the line's article in the data sheet.
      if (i == 1 && !Recorta(g.TextMatrix(g.Row(), A::IdArticulo)).empty())
        CargaFichaArticulo(g.TextMatrix(g.Row(), A::IdArticulo));
    };
    g.KeyDown = [this, &g, &e, i](int& k, int) {
      // Here PreparaEditor runs last, so ControlActivo ends as this grid's editor even when the
      // line key moved the focus. In the other two grids the line key runs last and whatever it
      // leaves stands.
      if (i == 2) {
        MsflexKey(g, k);
        PreparaEditor(g, e);
      } else {
        PreparaEditor(g, e);
        MsflexKey(g, k);
      }
    };

    // Validation is switched back on here because EditorKeyDown switches it off each time a
    // confirm key is accepted.
    e.GotFocus = [this, &g, &e] {
      e.SetCausesValidation(true);
      e.SetBackColor(gColorFondo);
      e.SetForeColor(gColorLetra);
      PreparaEditor(g, e);
    };
    e.KeyPress = [this, &g, &e, i](int& k) {
      // With the length limit on, a detail text that already measures as wide as its column takes
      // no more: the key is dropped before any filter sees it.
      if (i == 2 && AcotaLargoOtrosConceptos && g.Col() == ColOtrosConceptos::Detalle &&
          CmnCptes().AnchoTexto(e.Text()) >= g.ColWidth(ColOtrosConceptos::Detalle)) {
        k = 0;
        return;
      }
      if (i == 0 && IgualesSinCaso(e.DataField(), "HorasEstimadas"))
        ModGlobal::EditaCampoHora(e, k);
      else
        gControles().FiltraTecla(e, k);
      // Enter is dealt with in EditorKeyDown, so its character is swallowed once the filter has
      // run.
      if (k == tecla::Enter) k = 0;
    };
    e.KeyDown = [this, &g, &e](int& k, int) { EditorKeyDown(g, e, k); };
    e.LostFocus = [&g, &e, i] {
      e.SetBackColor(color::Blanco);
      e.SetForeColor(0);
      // When column 5 of the current other-concepts line is blank, the editor's text is put into
      // the current cell as the focus leaves, apart from what ConfirmaEditor does.
      if (i == 2 && Recorta(g.TextMatrix(g.Row(), 5)).empty()) g.SetText(e.Text());
    };
  }
}

// The editor's properties depend on the grid's current column, so this has to run again after each
// column change; the EnterCell handlers see to that.
void FrmMvTrakos::PreparaEditor(Grilla& g, Control& editor) {
  ControlActivo = &editor;
  CmnCptes().TextPropiedades(editor, g.Col());
}

void FrmMvTrakos::ConfirmaEditor(Grilla& g, Control& editor) { EditorCeldas::Devuelve(g, editor); }

void FrmMvTrakos::DetalleLinea(int grilla, bool entrada) {
  // An import shows the counts once, after its last line: counting the whole
  // grid at every cell it moves through would make each line cost more than
  // the one before.
  if (ImportandoLineas) return;
  ClsCmnCptesGrillas& cc = CmnCptes();
  Control& st = Ctrl("StatB");
  if (grilla == 0) cc.MuestraDetalleTareas(Grid("MSFlexGrid1"), st);
  if (grilla == 1) cc.MuestraDetalleArticulos(Grid("MSFlexGrid2"), st, 4);
  if (grilla == 2) cc.MuestraDetalleOtrosConceptos(Grid("MSFlexGrid3"), st);
  const VersionesGrillas ahora = Versiones();
  // The counts are kept with the grid versions they were taken from and are taken again only when
  // those differ. Moving through ten cells without a change therefore counts the lines at most
  // once.
  if (!(VersionesCuenta == ahora)) {
    int32_t tareas = 0, articulos = 0, otros = 0;
    ItemsContados = cc.CuentaItems(ahora.grillas[0], ahora.grillas[1], ahora.grillas[2], tareas,
                                   articulos, otros, UnidadesContadas);
    VersionesCuenta = ahora;
  }
  const int32_t items = ItemsContados;
  const double unidades = UnidadesContadas;
  // The cell's entry writes "Items: " with one blank, its exit with two.
  const bool unBlanco = entrada && grilla != 0;
  // The services grid writes two blanks on entry as well. With 3 items, entering an articles cell
  // gives "Items: 3", while leaving it, or entering a services cell, gives "Items:  3".
  cc.MuestraDetalle((unBlanco ? "Items: " : "Items:  ") + std::to_string(items), st, 2);
  // TotalUnidades is refreshed only on entering an articles or other-concepts cell; leaving a cell
  // does not touch it.
  if (entrada && grilla != 0) TotalUnidades = unidades;
  if (entrada && grilla == 1) cc.MuestraDetalle("Uds: " + TextoNumero(TotalUnidades), st, 3);
  if (grilla == 1) MuestraMarca();
}

// ---- the voucher total -------------------------------------------------------

FrmMvTrakos::VersionesGrillas FrmMvTrakos::Versiones() {
  // The grid pointers travel with the versions, so DetalleLinea counts exactly the grids whose
  // versions it compared.
  VersionesGrillas v;
  const char* const nombres[] = {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3"};
  for (int k = 0; k < 3; ++k) {
    const Grilla& g = Grid(nombres[k]);
    v.grillas[k] = &g;
    v.versiones[k] = g.Version();
  }
  return v;
}

void FrmMvTrakos::MuestraTotalComprobante() {
  // An import works the total out once, after its last line.
  if (ImportandoLineas) return;
  // Emptied before the calculation, so that no earlier value stays in it beside the total worked
  // out below.
  TotalDeLasReglas.reset();
  clsTotales& t = Totales();
  const TipoImporte total = t.ObtieneImporte(
      &Grid("MSFlexGrid1"), &Grid("MSFlexGrid2"), &Grid("MSFlexGrid3"), TextoCampo("CONDICIONIVA"),
      TextoCampo("LETRA"), TextoCampo("RETIBR_IDRetencion"), TextoCampo("RETIVA_IDRetencion"),
      Ctrl("ChkServiciosExentos").Value() != 0, Ctrl("ChkInsumosExentos").Value() != 0,
      Ctrl("ChkOtrosExentos").Value() != 0);
  // The status bar, the label and TotalComprobante all take the same text, so what is shown and
  // what is kept cannot differ.
  GrillasVenta::MuestraImporte(t, total.Texto(), &Ctrl("StatB"), &Ctrl("LblTotal"));
  TotalComprobante = total.Texto();
}

// ---- opening a cell ----------------------------------------------------------

bool FrmMvTrakos::CeldaEditable(Grilla& g) {
  // The tests go from the whole voucher down to the single cell and the first refusal decides. A
  // rule placed further down can therefore rely on everything above it having passed.
  if (!GrillaTPVHabilitada || NotaCreditoBonos) return false;
  // A voucher loaded with a setting that says its lines may not change keeps
  // them as they came; any other lock opens the cells the rules below allow.
  if (DetalleBloqueadoPorAjuste && !EsDevolucionComodato) return false;
  const int f = g.Row(), c = g.Col();
  auto celda = [&](int col) { return Recorta(g.TextMatrix(f, col)); };
  const bool articulos = EsGrilla(g, "MSFlexGrid2");
  if (articulos) {
    // A comodato return gets past the lock above, but among the article columns only the quantity
    // may be opened.
    if (EsDevolucionComodato && c != A::Cantidad) return false;
    // Thickness and width can be typed only while they are unset. An empty cell or "0" opens and
    // "18" does not; the text is compared as it stands, so "0.00" counts as filled.
    for (int medida : {A::Espesor, A::Ancho}) {
      const std::string v = g.TextMatrix(f, medida);
      if (c == medida && v != "0" && !v.empty()) return false;
    }
  }
  // The text colour itself is the lock. MueveArticulos uses it to close CantidadUD, so recolouring
  // a cell for looks would also change whether it can be edited.
  if (g.ColorTextoCelda(f, c) == kTextoBlanco) return false;
  if (EsGrilla(g, "MSFlexGrid1")) {
    if (LineasDePendientes) return false;
    if (c == ColServicios::Descripcion || c == ColServicios::Total) return false;
    // This relies on the column order: whatever lies to the right of Descripcion needs a task
    // whose amounts may be changed, and columns to its left skip that question.
    if (c > ColServicios::Descripcion &&
        !ModGlobalConsultas::PuedeModificarImporte(celda(ColServicios::IdTarea)))
      return false;
    return true;
  }
  if (articulos) {
    // Quantity, unit and price stay closed until the line has an article code.
    const bool conCodigo = !celda(A::IdArticulo).empty();
    switch (c) {
      case A::Descripcion:
        // A code of "*" marks a line whose description is typed by hand; on Enter, MueveArticulos
        // sends such a line to this column.
        return celda(A::IdArticulo) == "*";
      case A::Total:
      case A::TotalMostrado:
        return false;
      case A::Impuestos:
        return EditaImpuestos;
      case A::PorcDto:
        return PuedeDescontar;
      case A::IdUnidad:
        return !LineasDePendientes && conCodigo;
      case A::Cantidad:
        if (!conCodigo) return false;
        // Tested before the invoicing locks below, so a comodato return can change its quantity
        // even when one of them is set.
        if (EsDevolucionComodato) return true;
        return !FacturandoPedidosPreparados && !FacturandoRemitos && !CargaRemitosSeleccionados;
      case A::IdArticulo:
        return !PedidoDeParametro && !LineasDePendientes && !FacturandoPedidosPreparados;
      case A::Importe:
        return !LineasDePendientes && conCodigo && PuedeModificarPrecio;
      default:
        return true;
    }
  }
  if (EsGrilla(g, "MSFlexGrid3")) {
    namespace O = ColOtrosConceptos;
    if (LineasDePendientes) return false;
    // A line that carries a bono is closed as a whole. Otherwise the detail can be typed only
    // while the line has no account, and Importe is never typed.
    if (!Recorta(g.TextMatrix(f, O::IdBono)).empty()) return false;
    if (c == O::Detalle && !celda(O::Cuenta).empty()) return false;
    return c != O::Importe;
  }
  return true;
}

void FrmMvTrakos::MsflexGridEdt(Grilla& g, Control& editor, int& KeyAscii) {
  Pasos p("", SaltaError5());
  // It starts as false, so if the check itself fails the cell stays closed.
  bool editable = false;
  p([&] { editable = CeldaEditable(g); });
  if (!editable || !p) return;
  // The order matters: the filter may change the key, and the editor's first text is made from
  // that key. The focus comes after the editor has been placed, because a hidden control cannot
  // take it.
  p([&] { gControles().FiltraTecla(editor, KeyAscii); });
  p([&] { EditorCeldas::TextoInicial(g, editor, KeyAscii); });
  p([&] { EditorCeldas::ColocaSobreCelda(g, editor, true); });
  p([&] { CmnCptes().TextPropiedades(editor, g.Col()); });
  p([&] { SetFocus(editor); });
  p([&] { MuestraTotalComprobante(); });
}

// ---- confirm keys in an editor -----------------------------------------------

void FrmMvTrakos::EditorKeyDown(Grilla& g, Control& editor, int& KeyCode) {
  // Any other key is left to the editor as ordinary typing.
  if (!gControles().EsTeclaConfirma(KeyCode)) return;
  // Escape validates too: what the rule wrote into the line stays, only the
  // editor's own text is not copied into the cell when it closes.
  CampoValida(editor);
  // The field has just been validated, so validation is off while the focus moves away; the
  // editor's GotFocus handler turns it on again.
  editor.SetCausesValidation(false);
  // A return typed before its goods stays and the editor moves on.
  SigueConParcialNegativo();
  // With an error still standing the grid does not move and the operator remains on this cell.
  if (CampoConError) return;
  EditKeyCode(g, editor, KeyCode, 0);
}

void FrmMvTrakos::txtEdit2_KeyDown(int& KeyCode, int) {
  EditorKeyDown(Grid("MSFlexGrid2"), Ctrl("txtEdit2"), KeyCode);
}
void FrmMvTrakos::TxtEdit_KeyDown(int& KeyCode, int) {
  EditorKeyDown(Grid("MSFlexGrid1"), Ctrl("TxtEdit"), KeyCode);
}
void FrmMvTrakos::txtEdit3_KeyDown(int& KeyCode, int) {
  EditorKeyDown(Grid("MSFlexGrid3"), Ctrl("txtEdit3"), KeyCode);
}

bool FrmMvTrakos::SiguienteLinea(Grilla& g, int KeyCode) {
  // Moving onto a line that already exists needs no limit check. Down keeps the column, while the
  // other keys start the line at column 0.
  if (g.Row() < g.Rows() - 1) {
    g.SetRow(g.Row() + 1);
    if (KeyCode != tecla::Down) g.SetCol(0);
    return true;
  }
  // From here on a line would have to be added, and a voucher built from pending lines gets none.
  if (LineasDePendientes) return false;
  if (!ContieneSinCaso(Ctrl("CmbTC").Text(), "Factura por Cuenta y Orden")) {
    int16_t maximo = 0, usadas = 0;
    ClsCmnCptesGrillas& cc = CmnCptes();
    cc.esElectronica = esElectronica;
    // An import reads the type's line limit once, at its first line; the
    // lines are counted only when there is a limit, so never past it.
    int16_t anteriores = LineasAnterioresCpte;
    // From the second check of an import on, the stored limit goes in as maximo and -1 takes the
    // place of the count of earlier lines.
    if (ImportandoLineas && limiteLineasImportacion_) {
      maximo = *limiteLineasImportacion_;
      anteriores = -1;
    }
    const bool cabe = cc.ValidaCantidadLineasCpte(
        FNTC(), Recorta(TextoCampo("LETRA")), &Grid("MSFlexGrid1"), &Grid("MSFlexGrid2"),
        &Grid("MSFlexGrid3"), maximo, usadas, 1, anteriores);
    // For an electronic voucher the limit is not stored, so each added line asks for it again.
    if (ImportandoLineas && !esElectronica) limiteLineasImportacion_ = maximo;
    if (!cabe) return false;
  }
  // The grid has to grow before the new row can be selected. With 5 rows and the cursor on row 4,
  // it becomes 6 rows with the cursor on row 5, column 0.
  g.SetRows(g.Rows() + 1);
  g.SetRow(g.Rows() - 1);
  g.SetCol(0);
  return true;
}

// The result is 0 on every path; what callers get is the grid's new position, the scroll and the
// refreshed total.
int FrmMvTrakos::EditKeyCode(Grilla& g, Control& editor, int& KeyCode, int) {
  if (!GrillaTPVHabilitada) return 0;
  Pasos p("EditKeyCode", SaltaError5());
  const bool articulos = EsGrilla(g, "MSFlexGrid2");
  const int key = KeyCode;
  bool sigue = true;  // false: the handling ended early (no scroll test, no total)
  // SiguienteLinea stands first in the expression so that it runs whatever sigue holds; a refusal
  // then leaves sigue false for good.
  auto siguiente = [&] { sigue = SiguienteLinea(g, key) && sigue; };

  if (key == tecla::Enter || key == tecla::Up || key == tecla::Down) {
    // The grid takes the focus while it is still on the edited cell, so the ConfirmaEditor in its
    // GotFocus handler works on that cell before the column moves.
    p([&] { SetFocus(g); });
  } else if (key == tecla::Escape) {
    // Hidden before the grid takes the focus, because the grid's GotFocus handler runs
    // ConfirmaEditor; this is how the typed text is kept out of the cell.
    p([&] { editor.SetVisible(false); });
    p([&] { SetFocus(g); });
  }
  // Escape is not among the moving keys: the cursor stays and only the scroll test and the total
  // follow.
  const bool mueve = key == tecla::Enter || key == tecla::Up || key == tecla::Down;

  if (mueve && EsGrilla(g, "MSFlexGrid1")) {
    p([&] {
      namespace S = ColServicios;
      const int c = g.Col();
      const std::string tarea = Recorta(g.TextMatrix(g.Row(), S::IdTarea));
      if (c == S::IdTarea) {
        // Without a task, or with one whose amounts are fixed, CeldaEditable keeps the columns
        // right of the description closed, so the cursor goes straight to the next line.
        if (!tarea.empty() && ModGlobalConsultas::PuedeModificarImporte(tarea))
          g.SetCol(S::HorasEstimadas);
        else
          siguiente();
      } else if (c == S::ValorHora || c == S::Total) {
        siguiente();
      } else {
        g.SetCol(c + 1);
      }
    });
  } else if (mueve && EsGrilla(g, "MSFlexGrid3")) {
    p([&] {
      const int c = g.Col();
      // ImporteSinIva ends the line too, since CeldaEditable never opens Importe in this grid.
      if (c == ColOtrosConceptos::ImporteSinIva || c == ColOtrosConceptos::Importe)
        siguiente();
      else
        g.SetCol(c + 1);
    });
  } else if (mueve && articulos) {
    // In the articles grid Up and Down only change the line: both return before the scroll test
    // and the total.
    if (key == tecla::Down) {
      p([&] { SiguienteLinea(g, key); });
      return 0;
    }
    if (key == tecla::Up) {
      p([&] {
        // Row 0 holds the headings, so Up stops at row 1.
        if (g.Row() > 1) g.SetRow(g.Row() - 1);
      });
      return 0;
    }
    p([&] { sigue = MueveArticulos(g); });
  }
  if (!sigue || !p) return 0;
  p([&] {
    // The grid scrolls by one row when the bottom of the current cell falls below its edge. For
    // example, a height of 3000 with a cell top of 2900 and a cell height of 240 gives 3140, so it
    // scrolls.
    if (g.Height() < g.CellTop() + g.CellHeight()) g.SetTopRow(g.TopRow() + 1);
  });
  if (!ImportandoLineas) p([&] { MuestraTotalComprobante(); });
  return 0;
}

// The Enter move of the articles grid from its current column; false when the
// handling ends early (the next line refused by the limit or the pending lines).
bool FrmMvTrakos::MueveArticulos(Grilla& g) {
  // f stays on the line being confirmed, so celda and cero go on reading that line even after
  // siguiente has moved the grid.
  const int f = g.Row();
  auto celda = [&](int c) { return Recorta(g.TextMatrix(f, c)); };
  auto cero = [&](int c) { return Monto(g.TextMatrix(f, c)).EsCero(); };
  const bool pideMedidas = celda(A::PideMedidas) == "1";
  // The flag chooses between trimmed and raw comparison. A unit stored as "MT  " equals "MT" only
  // when both are trimmed, so the two forms can give different answers for the same line.
  auto esTiraUHoja = [&](bool recortado) {
    const std::string ud = recortado ? celda(A::IdUnidad) : g.TextMatrix(f, A::IdUnidad);
    const std::string tiras = recortado ? Recorta(gMadTiras) : gMadTiras;
    const std::string hojas = recortado ? Recorta(gMadHojas) : gMadHojas;
    return ud == tiras || ud == hojas;
  };
  auto siguiente = [&] { return SiguienteLinea(g, tecla::Enter); };
  // With gMaderera and an article that asks for measures, the first one still at zero is next:
  // thickness 18 with width 0 goes to Ancho, and with both filled it goes to IdUnidad. These are
  // the same cells CeldaEditable leaves open.
  auto medida = [&] {
    if (!gMaderera) {
      g.SetCol(A::Cantidad);
    } else if (pideMedidas) {
      g.SetCol(cero(A::Espesor) ? A::Espesor : cero(A::Ancho) ? A::Ancho : A::IdUnidad);
    } else {
      g.SetCol(A::IdUnidad);
    }
  };
  auto unidadYMedida = [&] {
    // The equivalent quantity is asked for only when the line's unit differs from the base unit.
    // When they match, the route is the same as with ConfirmaEquivalencia off, apart from how the
    // texts are compared.
    if (ConfirmaEquivalencia) {
      if (g.TextMatrix(f, A::IdUnidad) != g.TextMatrix(f, A::IdUnidadBase))
        g.SetCol(A::CantidadEquiv);
      else if (gMaderera)
        g.SetCol(g.TextMatrix(f, A::CantidadUD) == "0" && esTiraUHoja(false) ? A::CantidadUD
                                                                             : A::UD_PR);
      else
        g.SetCol(A::Importe);
    } else if (gMaderera) {
      g.SetCol(cero(A::CantidadUD) && esTiraUHoja(true) ? A::CantidadUD : A::UD_PR);
    } else {
      g.SetCol(A::Importe);
    }
  };

  switch (g.Col()) {
    case A::IdArticulo:
      if (celda(A::IdArticulo) == "*") {
        g.SetCol(A::Descripcion);
        return true;
      }
      if (PideDepositoLinea)
        g.SetCol(A::IdDeposito);
      else if (ListaPorLinea)
        g.SetCol(A::IdLista);
      else
        medida();
      // With the bar code box ticked, the column just chosen is given up and the cursor goes to
      // the next line, ready for another code.
      if (Ctrl("ChkCodigoBarra").Value() != 0) return siguiente();
      return true;
    case A::Descripcion:
      g.SetCol(PideDepositoLinea ? A::IdDeposito : ListaPorLinea ? A::IdLista : A::Cantidad);
      return true;
    case A::IdDeposito:
      g.SetCol(ListaPorLinea ? A::IdLista : A::Cantidad);
      return true;
    case A::IdLista:
      // Without a price list per line the cursor stays where it is.
      if (ListaPorLinea) medida();
      return true;
    case A::Ancho:
      g.SetCol(A::IdUnidad);
      return true;
    case A::IdUnidad:
      // The unit has just been confirmed and may have changed, so the equivalent quantity is
      // worked out again before moving on.
      ObtieneCoeficienteEquivalencia();
      if (gMaderera) {
        g.SetCol(A::CantidadUD);
        const bool abierta = pideMedidas && esTiraUHoja(true);
        // Black text opens CantidadUD and white closes it, as CeldaEditable reads the colour. It
        // is open only for an article that asks for measures and is sold in strips or sheets.
        g.SetColoresCelda(f, A::CantidadUD, g.ColorFondoCelda(f, A::CantidadUD),
                          abierta ? 0 : kTextoBlanco);
      }
      g.SetCol(A::Cantidad);
      return true;
    case A::Cantidad: {
      // A multiple selection goes on to the next line, and the rest of the
      // move runs from there.
      if (cero(A::Importe)) {
        // A line without a price is led to the columns still to be filled, whatever
        // DescuentoEditable and PrecioEditable say.
        unidadYMedida();
        if (CargaMultiple && !siguiente()) return false;
      } else if (DescuentoEditable) {
        // The discount comes before the price; its own Enter then goes on to Importe.
        g.SetCol(A::PorcDto);
        if (CargaMultiple && !siguiente()) return false;
      } else if (PrecioEditable) {
        unidadYMedida();
        if (CargaMultiple && !siguiente()) return false;
      } else {
        return siguiente();
      }
      if (g.Col() == A::Importe && gMaderera && pideMedidas && cero(A::CantidadUD) &&
          celda(A::IdUnidad) == Recorta(gMadTiras))
        g.SetCol(A::CantidadUD);
      // An operator who may not change prices has nothing to do in the price columns, so the move
      // goes on to the next line unless it stopped at CantidadUD.
      if (!PuedeModificarPrecio && g.Col() != A::CantidadUD) {
        if (!siguiente()) return false;
      }
      ObtieneCoeficienteEquivalencia();
      return true;
    }
    case A::CantidadUD:
      if (PuedeModificarPrecio) {
        g.SetCol(gMaderera ? A::UD_PR : A::Importe);
        return true;
      }
      return siguiente();
    case A::IdUnidadBase:
      ObtieneCoeficienteEquivalencia();
      g.SetCol(A::CantidadEquiv);
      return true;
    case A::CantidadEquiv:
      g.SetCol(gMaderera ? A::UD_PR : A::Importe);
      return true;
    case A::PorcDto:
      g.SetCol(A::Importe);
      return true;
    case A::IMPORTE_UD:
    case A::Importe:
    case A::Total:
      return siguiente();
    case A::Impuestos:
      return true;
    default:
      // Columns without a case of their own, such as Espesor, step one to the right, so the order
      // of the columns decides where they lead.
      g.SetCol(g.Col() + 1);
      return true;
  }
}

// ---- line keys of a grid ------------------------------------------------------

void FrmMvTrakos::QuitaLinea(Grilla& g) {
  // Two rows are the headings and one line. That last line is blanked instead of removed, so the
  // grid always keeps a line to type in.
  if (g.Rows() > 2)
    g.RemoveItem(g.Row());
  else
    ModGlobal::LimpiaColumnaGrilla(g, g.Row(), 0);
}

void FrmMvTrakos::MsflexKey(Grilla& g, int& KeyCode) {
  if (!GrillaTPVHabilitada) return;
  const bool cuentaYOrden = ContieneSinCaso(Ctrl("CmbTC").Text(), "Factura por Cuenta y Orden");
  if (cuentaYOrden && EsGrilla(g, "Msflexgrid3")) return;
  Pasos p("MSFlexGrid1_KeyDown", ReportadorDB());
  // A locked detail neither loses nor gains lines; fixed lines stay.
  if (DetalleBloqueado && (KeyCode == tecla::Delete || KeyCode == tecla::Insert)) return;
  if (LineasFijas && KeyCode == tecla::Delete && EsGrilla(g, "msflexgrid2")) return;
  // When delivery notes are invoiced from pending lines, Delete is the one key that acts, and not
  // for a comodato return.
  if (FacturandoRemitos && LineasDePendientes) {
    if (KeyCode == tecla::Delete && !EsDevolucionComodato) p([&] { QuitaLinea(g); });
    return;
  }
  if (LineasDePendientes) return;
  switch (KeyCode) {
    case tecla::Delete:
      // A comodato return loses no line here, yet its total is still worked out again below.
      if (!EsDevolucionComodato) {
        if (FacturandoPedidosPreparados && EsGrilla(g, "msflexgrid2")) return;
        p([&] { QuitaLinea(g); });
      }
      p([&] { MuestraTotalComprobante(); });
      break;
    case tecla::End:
      p([&] { MueveFoco(true); });
      break;
    case tecla::Insert: {
      if (EsDevolucionComodato) break;
      // It starts as true because this voucher type has no line limit to ask about.
      bool cabe = true;
      int16_t maximo = 0, usadas = 0;
      if (!cuentaYOrden) {
        p([&] {
          ClsCmnCptesGrillas& cc = CmnCptes();
          cc.esElectronica = esElectronica;
          cabe = cc.ValidaCantidadLineasCpte(
              FNTC(), Recorta(TextoCampo("LETRA")), &Grid("MSFlexGrid1"), &Grid("MSFlexGrid2"),
              &Grid("MSFlexGrid3"), maximo, usadas, 1, LineasAnterioresCpte);
        });
      }
      if (!cabe) {
        Prompt().MsgBox(
            "No se pueden agregar lineas porque superarían a las autorizadas en Confuiguración "
            "de Comprobantes " +
                std::to_string(maximo),
            msg::Question, "Aviso al Operador!!!");
        return;
      }
      // The new line goes just below the current one: from row 3 it becomes row 4 and the
      // following lines move down.
      p([&] { g.AddItem("", g.Row() + 1); });
      break;
    }
    default:
      break;
  }
  // A key that the switch does not name also arrives here. The lines are counted directly into
  // TotalUnidades, leaving alone the counts DetalleLinea keeps.
  p([&] {
    int32_t tareas = 0, articulos = 0, otros = 0;
    ClsCmnCptesGrillas& cc = CmnCptes();
    cc.CuentaItems(&Grid("MSFlexGrid1"), &Grid("MSFlexGrid2"), &Grid("MSFlexGrid3"), tareas,
                   articulos, otros, TotalUnidades);
    Control& st = Ctrl("StatB");
    cc.MuestraDetalle("Items: " + std::to_string(tareas + articulos + otros), st, 2);
    cc.MuestraDetalle("Uds: " + TextoNumero(TotalUnidades), st, 3);
  });
}

// ---- equivalent quantity -----------------------------------------------------

void FrmMvTrakos::ObtieneCoeficienteEquivalencia() {
  // Without ConfirmaEquivalencia the equivalent quantity in the line is left as it is.
  if (!ConfirmaEquivalencia) return;
  Grilla& g = Grid("MSFlexGrid2");
  const int f = g.Row();
  const std::string articulo = gUtil().CompletaCodigo(Recorta(g.TextMatrix(f, A::IdArticulo)), 25);
  const std::string unidad = gUtil().CompletaCodigo(Recorta(g.TextMatrix(f, A::IdUnidad)), 4);
  const std::string equiv = gUtil().CompletaCodigo(Recorta(g.TextMatrix(f, A::IdUnidadBase)), 4);
  // Looks up the coefficient for one direction only, from the first unit to the second; an empty
  // text means there is none.
  auto busca = [&](const std::string& de, const std::string& a) {
    const std::string condicion = " idarticulo = " + DB_Dll::SQLValue(articulo) +
                                  " and idunidad = " + DB_Dll::SQLValue(de) +
                                  " and idunidad_equiv= " + DB_Dll::SQLValue(a);
    return gDB()
        .DatosTabla("s_ta_equiv", articulo, "Coeficiente", "idarticulo", Variant(DB_Dll::kTexto),
                    condicion, false, false)
        .ComoTexto();
  };
  std::string respuesta = busca(unidad, equiv);
  bool inversa = false;
  if (Recorta(respuesta).empty()) {
    // Only when the direct pair has no coefficient is the opposite one tried, and the quantity is
    // then divided instead of multiplied. A direct 12 turns 3 into 36; an opposite 12 turns 36
    // into 3.
    respuesta = busca(equiv, unidad);
    inversa = !Recorta(respuesta).empty();
  }
  TipoImporte coeficiente = gUtil().TextoAMoneda(respuesta);
  // A missing or zero coefficient counts as 1, so a quantity of 7 gives 7. This also keeps the
  // division below from dividing by zero.
  if (coeficiente.EsCero()) {
    coeficiente = TipoImporte(1);
    inversa = false;
  }
  // The coefficient is kept as it was read, also when it belongs to the opposite direction.
  CoeficienteEquivalencia = coeficiente;
  const TipoImporte cantidad = gUtil().TextoAMoneda(g.TextMatrix(f, A::Cantidad));
  if (inversa)
    g.SetTextMatrix(f, A::CantidadEquiv, TextoNumero(cantidad.ToDouble() / coeficiente.ToDouble()));
  else
    g.SetTextMatrix(f, A::CantidadEquiv, Variant(cantidad * coeficiente).ComoTexto());
}

bool FrmMvTrakos::HayArticulos() {
  // If the grid is not found, or the control of that name is not a grid, the answer is simply no.
  Grilla* g = dynamic_cast<Grilla*>(Busca("MSFlexGrid2"));
  if (!g) return false;
  // Row 0 is the headings. Any code that is not blank counts, including the "*" of a line
  // described by hand.
  for (int f = 1; f < g->Rows(); ++f) {
    if (!Recorta(g->TextMatrix(f, A::IdArticulo)).empty()) return true;
  }
  return false;
}
