// The sales screen open on the demo database, ready for field checks: the
// operator DEMO signed in, a scripted operator, the screen shown with the
// final consumer on a cash invoice (its first activation), and helpers that
// type into a header box or a grid cell editor and validate it as leaving
// the box does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/forms/grilla.h"
#include "sales/frmmvtrakos.h"
#include "tests/sales/pantalla_ventas_prueba.h"

namespace prueba {

class Validacion : public PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    f = std::make_unique<FrmMvTrakos>();
    f->Show(false);
  }
  void TearDown() override {
    f.reset();
    PantallaVentas::TearDown();
  }
  // Types `texto` into the header box bound to `campo` and validates it.
  // True when the field was accepted.
  bool Valida(const char* campo, const std::string& texto) {
    Control& c = f->Campo(campo);
    c.SetText(texto);
    f->CampoValida(c);
    return !f->CampoConError;
  }
  std::string Texto(const char* campo) { return f->Campo(campo).Text(); }
  // Chooses the voucher type whose entry ends in `codigo` ("FC", "RM", "NP"...).
  void Tipo(const char* codigo) { f->Ctrl("CmbTC").SetListIndex(f->ObtieneIndexTC(codigo)); }
  // A setting row, written now (the rules read settings as they run).
  void Ajusta(const std::string& clave, const std::string& valor) { Ajuste(clave, valor); }
  // Puts the editor `editor` on `fila` of its grid with the column's bound
  // field and table, types `texto` and validates it.
  bool ValidaCelda(const char* editor, const char* grilla, int fila, int col, const char* campo,
                   const std::string& texto, const char* tabla = "") {
    Grilla& g = f->Grid(grilla);
    if (g.Rows() <= fila) g.SetRows(fila + 1);
    g.SetRow(fila);
    g.SetCol(col);
    Control& e = f->Ctrl(editor);
    e.SetDataField(campo);
    e.SetTag(tabla);
    e.SetText(texto);
    f->CampoValida(e);
    return !f->CampoConError;
  }
  bool ValidaArticulo(int fila, int col, const char* campo, const std::string& texto,
                      const char* tabla = "") {
    return ValidaCelda("txtEdit2", "MSFlexGrid2", fila, col, campo, texto, tabla);
  }
  Grilla& Articulos() { return f->Grid("MSFlexGrid2"); }
  std::string Celda(int fila, int col) { return Articulos().TextMatrix(fila, col); }
  // The texts of every prompt shown so far, one a line.
  std::string Mostrado() {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }

  std::unique_ptr<FrmMvTrakos> f;
};

}  // namespace prueba
