// The sales screen on the demo database with stored vouchers written row by
// row, and the loader of stored vouchers on its grids.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "data/db_dll.h"
#include "loaders/carga_comprobante.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "session/contexto.h"
#include "tests/sales/pantalla_ventas_prueba.h"

namespace prueba {

// A column and its SQL literal.
using Col = std::pair<std::string, std::string>;
// Both overloads return finished SQL text. A Col value goes into the statement as it stands, so
// text must come through here or carry its own quotes, and a bare NULL stores a null.
inline std::string L(const std::string& texto) { return DB_Dll::SQLValue(texto); }
inline std::string L(double numero) { return DB_Dll::SQLValue(Variant(numero), "@"); }

// A test stores its rows first, then builds the arguments with De, passes them to Carga and reads
// the form's grids. What the load leaves besides the grids stays in ultimo and npp.
class CargaPrueba : public PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    // Held by value, so a test may change a setting such as unidadKG before it calls Carga.
    ctx = ContextoDeLaSesion();
    // The loader's messages go to the scripted operator, where tests queue answers and read the
    // last text shown.
    srv.prompt = &operador;
  }

  // The columns of `base` with those of `extra` put in their place (or added).
  static std::vector<Col> Junta(std::vector<Col> base, std::initializer_list<Col> extra) {
    // Names match without regard to case. An entry appended from extra is itself searched for the
    // next one, so a column given twice in extra ends with its last value: AlicIVA 21 followed by
    // AlicIVA NULL stores NULL.
    for (const Col& e : extra) {
      bool puesto = false;
      for (Col& b : base)
        if (IgualesSinCaso(b.first, e.first)) {
          b.second = e.second;
          puesto = true;
        }
      if (!puesto) base.push_back(e);
    }
    return base;
  }
  void Inserta(const std::string& tabla, const std::vector<Col>& cols) {
    std::string nombres, valores;
    for (const auto& [n, v] : cols) {
      nombres += (nombres.empty() ? "" : ", ") + n;
      valores += (valores.empty() ? "" : ", ") + v;
    }
    Ejecutar("INSERT INTO " + tabla + " (" + nombres + ") VALUES (" + valores + ")");
  }
  // A header of V_MV_CPTE with the columns every load reads, and `extra`.
  void Cabecera(const std::string& tc, const std::string& id,
                std::initializer_list<Col> extra = {}) {
    // With a rate of 1 a currency conversion leaves amounts unchanged, so tests of conversion must
    // override Cotizacion.
    Inserta("V_MV_CPTE", Junta({{"TC", L(tc)},
                                {"IDCOMPROBANTE", L(id)},
                                {"IDCOMPLEMENTO", "0"},
                                {"CUENTA", "'C0001'"},
                                {"NOMBRE", "'CLIENTE DE PRUEBA'"},
                                {"CondicionIva", "'4'"},
                                {"Cotizacion", "1"}},
                               extra));
  }
  // An article line: article, quantity, price with and without VAT, rate,
  // and `extra`.
  void Articulo(const std::string& tc, const std::string& id, const std::string& art, double cant,
                double precio, double sinIva, std::initializer_list<Col> extra = {}) {
    // Total and TotalFinal are worked out from the parameters, not from extra: 3 at 12.1 stores
    // 36.3, and overriding Importe or Cantidad there leaves both totals as they were. Secuencia
    // keeps counting across vouchers within a test, so it identifies a line by the order of the
    // calls.
    Inserta("V_MV_CPTEINSUMOS", Junta({{"TC", L(tc)},
                                       {"IdComprobante", L(id)},
                                       {"IdComplemento", "0"},
                                       {"IdArticulo", L(art)},
                                       {"Descripcion", L("ART " + art)},
                                       {"IdUnidad", "'UN'"},
                                       {"IdUnidadBase", "'UN'"},
                                       {"Cantidad", L(cant)},
                                       {"Importe", L(precio)},
                                       {"Importe_S_IVA", L(sinIva)},
                                       {"Total", L(precio * cant)},
                                       {"TotalFinal", L(precio * cant)},
                                       {"AlicIVA", "21"},
                                       {"Exento", "0"},
                                       {"Secuencia", std::to_string(++secuencia)}},
                                      extra));
  }
  void ArticuloMaestro(const std::string& art, std::initializer_list<Col> extra = {}) {
    Inserta("V_MA_ARTICULOS", Junta({{"IDARTICULO", L(art)},
                                     {"DESCRIPCION", L("MAESTRO " + art)},
                                     {"IDUNIDAD", "'UN'"},
                                     {"TasaIVA", "21"},
                                     {"Exento", "0"}},
                                    extra));
  }

  // Loads into the screen's grids, laid out for `tipo` first.
  std::optional<Comprobante> Carga(FrmMvTrakos& f, ArgumentosCarga a,
                                   const std::string& tipo = "FC",
                                   VariantePrograma variante = VariantePrograma::Ventas) {
    // This type only lays out the grids; it is separate from the stored voucher's type in the
    // arguments, so an NP can load into an FC layout.
    f.InicializaGrids(tipo);
    CargaComprobante carga(ctx, srv, variante);
    ultimo = a;
    // The member is passed rather than the parameter, so a test can check the arguments as they
    // stand after the load, such as LetraDestino.
    auto r = carga.AsignarDatosComprobante(
        ultimo, {f.Grid("MSFlexGrid1"), f.Grid("MSFlexGrid2"), f.Grid("MSFlexGrid3")});
    // Copied out here because the loader is destroyed on return.
    npp = carga.NPP_Cliente;
    return r;
  }
  static ArgumentosCarga De(const std::string& tc, const std::string& id) {
    ArgumentosCarga a;
    a.TC = tc;
    a.SucNroLetra = id;
    return a;
  }
  // Goes through the program's own text conversion because cells may hold a decimal comma, as in
  // 10,5.
  static double N(const Grilla& g, int r, int c) { return gUtil().TextoADoble(g.TextMatrix(r, c)); }

  Contexto ctx;
  Servicios srv;
  ArgumentosCarga ultimo;
  std::string npp;
  int secuencia = 0;
};

}  // namespace prueba
