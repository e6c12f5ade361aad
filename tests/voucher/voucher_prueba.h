// Fixtures of the voucher arithmetic tests: a demo database built from
// schema/ in a temporary folder, the three detail tables of a voucher, and
// one-line builders of their lines.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "data/connection.h"
#include "platform/prompter_guion.h"
#include "session/globales.h"
#include "support/base_prueba.h"
#include "support/carpeta_temporal.h"
#include "tests/session/sesion_bd.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"
#include "voucher/lector_conexion.h"
#include "voucher/lineas_comprobante.h"
#include "voucher/pantalla_totales_sin_ventana.h"

class Grilla;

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

// Builders of the three detail tables' lines (titles in row 0, lines added
// at the end), over the plain voucher lines or over a screen's grids.
inline int NuevaFila(LineasComprobante& t) { return t.AgregaLinea(); }
inline int NuevaFila(Grilla& g);  // tests/sales/ventas_prueba.h

template <class Tabla>
struct Detalle {
  Detalle(Tabla& s, Tabla& a, Tabla& o) : servicios(s), articulos(a), otros(o) {}
  // A line with the given cells; returns its row.
  static int Linea(Tabla& t, std::initializer_list<std::pair<int, std::string>> celdas) {
    int fila = NuevaFila(t);
    for (const auto& [col, texto] : celdas) t.SetTextMatrix(fila, col, texto);
    return fila;
  }
  // Services: task code, time "h:mm", hourly value without VAT, line rate.
  int Servicio(const std::string& tarea, const std::string& tiempo, const std::string& valor,
               const std::string& tasa = "", const std::string& exento = "0") {
    return Linea(servicios, {{ColServicios::IdTarea, tarea},
                             {ColServicios::HorasEstimadas, tiempo},
                             {ColServicios::Exento, exento},
                             {ColServicios::ImporteSinIVA, valor},
                             {ColServicios::TasaIVA, tasa}});
  }
  // Articles: code, shown price, price without VAT, quantity, rate.
  int Articulo(const std::string& codigo, const std::string& mostrado, const std::string& neto,
               const std::string& cantidad, const std::string& tasa,
               std::initializer_list<std::pair<int, std::string>> otras = {}) {
    int f = Linea(articulos, {{ColArticulos::IdArticulo, codigo},
                              {ColArticulos::Cantidad, cantidad},
                              {ColArticulos::Importe, mostrado},
                              {ColArticulos::Exento, "0"},
                              {ColArticulos::Importe_S_IVA, neto},
                              {ColArticulos::AlicIVA, tasa}});
    for (const auto& [col, texto] : otras) articulos.SetTextMatrix(f, col, texto);
    return f;
  }
  // Other concepts: description, amount without VAT, account, kind, exemption.
  int Otro(const std::string& detalle, const std::string& importe, const std::string& cuenta = "",
           const std::string& clase = "", const std::string& exento = "") {
    return Linea(otros, {{ColOtrosConceptos::Detalle, detalle},
                         {ColOtrosConceptos::ImporteSinIva, importe},
                         {ColOtrosConceptos::Cuenta, cuenta},
                         {ColOtrosConceptos::IdTipoBono, clase},
                         {ColOtrosConceptos::Exento, exento}});
  }

  Tabla& servicios;
  Tabla& articulos;
  Tabla& otros;
};

// The voucher's three detail tables without a screen.
struct Lineas : Detalle<LineasComprobante> {
  Lineas() : Detalle(s_, a_, o_) {}

 private:
  LineasComprobante s_ = LineasComprobante::Servicios();
  LineasComprobante a_ = LineasComprobante::Articulos();
  LineasComprobante o_ = LineasComprobante::OtrosConceptos();
};

}  // namespace prueba
