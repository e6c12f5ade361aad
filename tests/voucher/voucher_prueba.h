// Fixtures of the voucher arithmetic tests: a demo database built from
// schema/ in a temporary folder, a sales form model with the three detail
// grids, and one-line builders of grid lines.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "data/connection.h"
#include "platform/forms/formulario.h"
#include "platform/forms/grilla.h"
#include "platform/prompter_guion.h"
#include "session/globales.h"
#include "support/base_prueba.h"
#include "support/carpeta_temporal.h"
#include "tests/session/sesion_bd.h"
#include "voucher/cls_totales.h"
#include "voucher/lector_conexion.h"
#include "voucher/pantalla_totales_sin_ventana.h"

namespace prueba {

// The session fixture's way of opening a database, reached from here.
struct Sesion : PruebaSesion {
  using PruebaSesion::AbreBase;
};

inline TipoImporte Imp(const char* texto) { return TipoImporte::FromTexto(texto); }

// A copy of the demo database in its own temporary folder, with a
// connection open on it and the session's main database gDB open on the same
// file, so that the look-ups the totals class calls (articles by code,
// exchange rates) read the same rows.
class BaseDemo {
 public:
  BaseDemo() : archivo_(BasePrueba::Copiar(carpeta_, true)) {
    cnn.Open(BasePrueba::TextoConexion(archivo_));
    LiberaDB();
    Sesion::AbreBase(gDB(), archivo_, "ana");
  }
  ~BaseDemo() {
    cnn.Close();
    LiberaDB();
  }
  void Ejecuta(const std::string& sql) { cnn.Execute(sql); }
  const std::string& Archivo() const { return archivo_; }

 private:
  CarpetaTemporal carpeta_;
  std::string archivo_;

 public:
  Connection cnn;
};

// Services of the totals class reading the given database.
inline ServiciosTotales Servicios(Connection& cnn) {
  ServiciosTotales s;
  s.LeeFila = LectorDeConexion(cnn);
  return s;
}

// Settings of a shop in the general VAT regime: 21 %, surcharge 10.5 %; the
// session shows amounts with two decimals.
inline AjustesTotales AjustesBase() {
  gCantidadDecimales = "2";
  AjustesTotales a;
  a.PIVA = "21";
  a.PIVARec = "10,5";
  a.CondIvaEmpresa = "1";
  return a;
}

// The sales form's three detail grids (titles in row 0, lines added at the end).
class Grillas {
 public:
  Grillas()
      : form("FrmMvTrakos"),
        servicios(form.AgregaGrilla("MSFlexGrid1")),
        articulos(form.AgregaGrilla("MSFlexGrid2")),
        otros(form.AgregaGrilla("MSFlexGrid3")) {
    servicios.SetCols(24).SetRows(1);
    articulos.SetCols(97).SetRows(1);
    otros.SetCols(7).SetRows(1);
  }
  // A line with the given cells; returns its row.
  static int Linea(Grilla& g, std::initializer_list<std::pair<int, std::string>> celdas) {
    int fila = g.Rows();
    g.SetRows(fila + 1);
    for (const auto& [col, texto] : celdas) g.SetTextMatrix(fila, col, texto);
    return fila;
  }
  // Services: task code, time "h:mm", hourly value without VAT, line rate.
  int Servicio(const std::string& tarea, const std::string& tiempo, const std::string& valor,
               const std::string& tasa = "", const std::string& exento = "0") {
    return Linea(servicios, {{0, tarea}, {2, tiempo}, {5, exento}, {6, valor}, {23, tasa}});
  }
  // Articles: code, shown price, price without VAT, quantity, rate.
  int Articulo(const std::string& codigo, const std::string& mostrado, const std::string& neto,
               const std::string& cantidad, const std::string& tasa,
               std::initializer_list<std::pair<int, std::string>> otras = {}) {
    int f = Linea(articulos, {{0, codigo}, {7, cantidad}, {14, mostrado}, {16, "0"}, {17, neto},
                              {33, tasa}});
    for (const auto& [col, texto] : otras) articulos.SetTextMatrix(f, col, texto);
    return f;
  }
  // Other concepts: description, amount without VAT, account, kind, column 6.
  int Otro(const std::string& detalle, const std::string& importe, const std::string& cuenta = "",
           const std::string& clase = "", const std::string& col6 = "") {
    return Linea(otros, {{0, detalle}, {1, importe}, {3, cuenta}, {4, clase}, {6, col6}});
  }

  Formulario form;
  Grilla& servicios;
  Grilla& articulos;
  Grilla& otros;
};

}  // namespace prueba
