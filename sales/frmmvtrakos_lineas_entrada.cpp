// The quick entry strip above the detail grids: a code (typed, or scanned by
// the serial reader, with a quantity before "*" or a scale label), its
// quantity and its price, each validated by the same field rules as the
// articles grid's editor and written into the grid's last row, which is
// committed by appending an empty row behind it.
#include <algorithm>
#include <string>

#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/columnas_grilla.h"

using namespace frmmvtrakos_p;
namespace A = ColArticulos;

namespace {

// A scanned code: 13 characters, or 14 beginning with "-"; and a scale
// label of 12 digits, which carries its weight or amount as one of 13 does.
bool EsCodigoDeBarras(std::string_view codigo) {
  const std::string c = Recorta(codigo);
  const bool doceCifras = c.size() == 12 && std::all_of(c.begin(), c.end(), [](char d) {
                            return d >= '0' && d <= '9';
                          });
  return doceCifras || c.size() == 13 || (c.size() == 14 && c.front() == '-');
}

// A refused code stays in its box, selected, so the next code typed or
// scanned replaces it instead of being appended to it (the message box gave
// the focus back without a new focus event).
void SeleccionaTodo(Control& caja) {
  caja.SetSelStart(0);
  caja.SetSelLength(static_cast<int>(caja.Text().size()));
}

// The strip's box validated as the column `columna` of the articles grid's
// last row, by the same rules as the grid's editor; the strip's refusals are
// always told.
void ValidaComoColumna(FrmMvTrakos& f, Control& caja, int columna) {
  Grilla& g = f.Grid("MSFlexGrid2");
  g.SetRow(g.Rows() - 1);
  g.SetCol(columna);
  f.CmnCptes().TextPropiedades(caja, columna);
  f.ControlActivo = &caja;
  f.ValidacionSilenciosa = false;
  f.CampoValida(caja);
}

// The quantity a code typed as "<quantity>*<code>" carries, when the text
// has that shape (the code resolution splits it the same way): digits with
// at most one decimal mark, a leading minus allowed, and not zero. The text
// before "*" goes into `cantidad`; false when it is no such quantity.
bool CantidadAntesDelAsterisco(const std::string& texto, std::string& cantidad, bool& valida) {
  const std::string t = Recorta(texto);
  const size_t asterisco = t.find('*');
  if (Utf8Largo(t) < 3 || asterisco == std::string::npos) return false;
  cantidad = Recorta(t.substr(0, asterisco));
  size_t i = cantidad.empty() || cantidad[0] != '-' ? 0 : 1;
  int digitos = 0, marcas = 0;
  bool distintoDeCero = false;
  valida = i < cantidad.size();
  for (; i < cantidad.size() && valida; ++i) {
    const char c = cantidad[i];
    if (c >= '0' && c <= '9') {
      ++digitos;
      distintoDeCero = distintoDeCero || c != '0';
    } else if ((c == ',' || c == '.') && digitos > 0 && marcas == 0) {
      ++marcas;
    } else {
      valida = false;
    }
  }
  valida =
      valida && digitos > 0 && cantidad.back() != ',' && cantidad.back() != '.' && distintoDeCero;
  // The code resolution reads the quantity as an amount: one too large for
  // it would be no quantity there, and the whole text a code that is not.
  if (valida) {
    try {
      (void)gUtil().TextoAMoneda(cantidad);
    } catch (const ErrorEjecucion&) {
      valida = false;
    }
  }
  return true;
}

}  // namespace

void FrmMvTrakos::ConectaEntradaRapida() {
  const char* cajas[] = {"TxtAux1", "TxtAux2", "TxtAux3"};
  for (int i = 0; i < 3; ++i) {
    Control& c = Ctrl(cajas[i]);
    c.GotFocus = [this, i] {
      // Only a total worked out while the quantity box has the focus counts
      // when it loses it.
      if (i == 1) TotalDeLasReglas.reset();
      TxtAux_GotFocus(i);
    };
    c.LostFocus = [this, i, &c] {
      c.SetBackColor(color::Blanco);
      c.SetForeColor(0);
      if (i == 1) {
        // The quantity's rule worked the total out just before, with the
        // grids as they are: nothing to add again.
        const bool vigente = TotalDeLasReglas && *TotalDeLasReglas == Versiones();
        TotalDeLasReglas.reset();
        if (!vigente)
          Pasos::SaltandoFallos("TxtAux2_LostFocus")([&] { MuestraTotalComprobante(); });
      }
    };
  }
  Ctrl("TxtAux1").KeyPress = [this](int& k) { TxtAux1_KeyPress(k); };
  Ctrl("TxtAux2").KeyPress = [this](int& k) { TxtAux2_KeyPress(k); };
  Ctrl("TxtAux3").KeyPress = [this](int& k) { TxtAux3_KeyPress(k); };
  // Whatever the box now says, the click shows the strip.
  Ctrl("ChkCodigoBarra").SetValue(1);
  Ctrl("ChkCodigoBarra").Click = [this] { Ctrl("FrmCB").SetVisible(true); };
}

void FrmMvTrakos::TxtAux_GotFocus(int caja) {
  Control& codigo = Ctrl("TxtAux1");
  Control& cantidad = Ctrl("TxtAux2");
  Control& precio = Ctrl("TxtAux3");
  Control* propia = caja == 0 ? &codigo : caja == 1 ? &cantidad : &precio;
  Kivbar1.SetPropiedad(5, caja == 0);
  propia->SetBackColor(gColorFondo);
  propia->SetForeColor(gColorLetra);
  if (caja != 1) SeleccionaTodo(*propia);
  for (Control* otra : {&codigo, &cantidad, &precio}) {
    if (otra != propia) otra->SetBackColor(color::Blanco);
  }
  if (caja == 0) {
    Grilla& g = Grid("MSFlexGrid2");
    g.SetRow(g.Rows() - 1);
    g.SetCol(A::IdArticulo);
    CmnCptes().TextPropiedades(codigo, A::IdArticulo);
    ControlActivo = &codigo;
  } else if (Recorta(codigo.Text()).empty()) {
    // No quantity or price without a code.
    SetFocus(codigo);
  }
}

bool FrmMvTrakos::EsperaLotes(int fila) {
  Grilla& g = Grid("MSFlexGrid2");
  const auto celda = [&](int c) { return Recorta(g.TextMatrix(fila, c)); };
  const auto si = [&](int c) { return celda(c) == "-1" || celda(c) == "1"; };
  return fila > 0 && !celda(A::IdArticulo).empty() && gUtil().TextoADoble(celda(A::Cantidad)) < 0 &&
         (si(A::PideLote) || si(A::PideSerie) || si(A::UsaTalle)) && celda(A::NroLote).empty() &&
         celda(A::NroSerie).empty();
}

void FrmMvTrakos::SigueConParcialNegativo() {
  // A total below zero was told; the line stays as typed (a return typed
  // before the goods) and is committed as an accepted one, its lots asked.
  if (CampoConError && SoloParcialNegativo) CampoConError = false;
}

void FrmMvTrakos::ConfirmaLineaEntrada() {
  Grilla& g = Grid("MSFlexGrid2");
  g.SetRows(g.Rows() + 1);
  g.SetRow(g.Rows() - 1);
  if (g.Height() < g.CellTop() + g.CellHeight()) g.SetTopRow(g.TopRow() + 1);
  SetFocus(Ctrl("TxtAux1"));
  Ctrl("TxtAux1").SetText("");
  Ctrl("TxtAux2").SetText("");
}

void FrmMvTrakos::TxtAux1_KeyPress(int& KeyAscii) {
  if (KeyAscii != tecla::Enter) return;
  KeyAscii = 0;
  Pasos p = Pasos::SaltandoFallos("TxtAux1_KeyPress");
  Grilla& g = Grid("MSFlexGrid2");
  Control& codigo = Ctrl("TxtAux1");
  // A quantity before "*" that is none is told as a quantity: the code
  // resolution would take the whole text for a code that does not exist.
  std::string cantidad;
  bool cantidadValida = true;
  if (CantidadAntesDelAsterisco(codigo.Text(), cantidad, cantidadValida) && !cantidadValida) {
    p([&] {
      Prompt().MsgBox("La cantidad \"" + cantidad +
                          "\" escrita antes del asterisco no es válida: escriba la cantidad "
                          "(distinta de cero, con una sola coma decimal y no más de catorce "
                          "cifras enteras), el asterisco y el código, por ejemplo 3*1001.",
                      msg::Critical, "AVISO AL OPERADOR");
    });
    p([&] {
      SetFocus(codigo);
      SeleccionaTodo(codigo);
    });
    CampoConError = true;
    return;
  }
  // A return left waiting for its lots (its prompt closed without
  // acceptance) is asked them again before the next code is taken.
  if (EsperaLotes(g.Rows() - 1) || EsperaPosiciones(g.Rows() - 1)) {
    LotesLinea lotes = LotesLinea::SinCambio;
    double cantidadLotes = 0;
    p([&] { lotes = PideLotesLinea(g.Rows() - 1, cantidadLotes); });
    if (lotes == LotesLinea::Cancelada) {
      p([&] { SetFocus(Ctrl("TxtAux2")); });
      return;
    }
  }
  // The code goes into the last row, a new one when that row holds a line.
  p([&] {
    if (!Recorta(g.TextMatrix(g.Rows() - 1, A::IdArticulo)).empty()) g.SetRows(g.Rows() + 1);
  });
  const bool codigoDeBarras = EsCodigoDeBarras(codigo.Text());
  p([&] { ValidaComoColumna(*this, codigo, A::IdArticulo); });
  const int fila = g.Rows() - 1;
  if (CampoConError) {
    p([&] { g.SetTextMatrix(fila, A::IdArticulo, ""); });
    // With a quantity typed before the code the line was begun: it is given up whole.
    if (!cantidad.empty()) {
      p([&] { ModGlobal::LimpiaColumnaGrilla(g, fila, 0); });
      p([&] { Ctrl("TxtAux2").SetText(""); });
    }
    p([&] {
      SetFocus(codigo);
      SeleccionaTodo(codigo);
    });
    return;
  }
  std::string descripcion;
  p([&] { SetFocus(Ctrl("TxtAux2")); });
  p([&] {
    descripcion = g.TextMatrix(fila, A::Descripcion);
    Ctrl("lblDetalle").SetCaption(descripcion);
    Ctrl("lblDetalle").Refresh();
    Ctrl("LblDescAux").SetCaption(descripcion);
    Ctrl("TxtAux3").SetText(g.TextMatrix(fila, A::Importe));
  });
  if (g.TextMatrix(fila, A::Pesable) == "-1" && !codigoDeBarras) {
    p([&] { SetFocus(Ctrl("TxtAux3")); });
    return;
  }
  if (!codigo.Text().empty()) {
    if (Ctrl("TxtAux2").Text().empty()) Ctrl("TxtAux2").SetText("1");
    int enter = tecla::Enter;
    TxtAux2_KeyPress(enter);
    // A quantity typed with the code and refused (it was told) gives the
    // line up: the text stays in the code box, selected, to be corrected.
    if (CampoConError && !cantidad.empty()) {
      p([&] { ModGlobal::LimpiaColumnaGrilla(g, fila, 0); });
      p([&] {
        Ctrl("TxtAux2").SetText("");
        Ctrl("lblDetalle").SetCaption("");
        Ctrl("LblDescAux").SetCaption("");
        SetFocus(codigo);
        SeleccionaTodo(codigo);
      });
    }
  }
}

void FrmMvTrakos::TxtAux2_KeyPress(int& KeyAscii) {
  if (KeyAscii != tecla::Enter) return;
  KeyAscii = 0;
  Pasos p = Pasos::SaltandoFallos("TxtAux2_KeyPress");
  Control& cantidad = Ctrl("TxtAux2");
  if (Ctrl("TxtAux1").Text().empty()) {
    p([&] { SetFocus(Ctrl("TxtAux1")); });
    return;
  }
  p([&] { ValidaComoColumna(*this, cantidad, A::Cantidad); });
  SigueConParcialNegativo();
  if (CampoConError) {
    if (!GrillaTPVHabilitada) p([&] { SetFocus(Ctrl("TxtAux1")); });
    return;
  }
  // An article kept by lots or series: the operator says which.
  LotesLinea lotes = LotesLinea::SinCambio;
  double cantidadLotes = 0;
  p([&] { lotes = PideLotesLinea(Grid("MSFlexGrid2").Rows() - 1, cantidadLotes); });
  if (lotes == LotesLinea::Cancelada) {
    // Without its lots the line is not complete: it waits in the quantity box.
    p([&] { SetFocus(cantidad); });
    return;
  }
  if (lotes == LotesLinea::CantidadCambiada) {
    p([&] {
      cantidad.SetText(Regional::TextoDoble(cantidadLotes));
      ValidaComoColumna(*this, cantidad, A::Cantidad);
    });
    SigueConParcialNegativo();
    if (CampoConError) return;
  }
  if (gUtil().TextoAMoneda(Ctrl("TxtAux3").Text()).EsCero()) {
    p([&] {
      Prompt().MsgBox("FALTA INFORMAR EL PRECIO DEL ARTICULO...", msg::Critical,
                      "AVISO AL OPERADOR!");
    });
    p([&] { SetFocus(Ctrl("TxtAux3")); });
    return;
  }
  p([&] { ConfirmaLineaEntrada(); });
}

void FrmMvTrakos::TxtAux3_KeyPress(int& KeyAscii) {
  if (KeyAscii != tecla::Enter) return;
  KeyAscii = 0;
  Grilla& g = Grid("MSFlexGrid2");
  Control& precio = Ctrl("TxtAux3");
  const std::string texto = Recorta(precio.Text());
  // A code scanned into the price box is no price.
  if (texto.size() < 13 && gUtil().TextoAMoneda(texto) > TipoImporte(0))
    g.SetTextMatrix(g.Rows() - 1, A::Importe, precio.Text());
  ValidaComoColumna(*this, precio, A::Importe);
  SigueConParcialNegativo();
  if (CampoConError) return;
  ConfirmaLineaEntrada();
}
