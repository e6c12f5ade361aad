// Fixtures of the stock tests: a fresh database built from schema/ with the
// main connection gDB open on it and a scripted operator (the session
// fixture), the master rows a stock movement needs (deposits, motives,
// voucher types, articles), one-line builders of articles-grid lines, and
// the run of a stock script in one transaction with the balances read back.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "data/db_dll.h"
#include "session/globales.h"
#include "stock/cls_cmn_cptes.h"
#include "tests/session/sesion_bd.h"
#include "voucher/columnas_grilla.h"
#include "voucher/lineas_comprobante.h"

namespace prueba {

namespace A = ColArticulos;

// An article code as stored (digits right-aligned to 25).
inline std::string Art(const std::string& codigo) {
  return std::string(25 - codigo.size(), ' ') + codigo;
}

class PruebaStock : public PruebaSesion {
 protected:
  void SetUp() override {
    PruebaSesion::SetUp();
    gUnidadNegocio = "   1";
    gUsuarioActual = "ana";
    gCaja = "1";
    gPeriodo = 2026;
    Ejecutar(
        "INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION, UNIDADNEGOCIO) VALUES "
        "('   1', 'SALON', '   1'), ('   2', 'DEPOSITO CENTRAL', '   1')");
    Ejecutar(
        "INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) VALUES "
        "('   1', 'VENTAS', '5301'), ('   2', 'TRANSFERENCIAS', '1501'), ('   3', 'RECEPCION', "
        "'2101')");
    Configura("DEPOSITODEFAULT", "   1");
    Configura("MOTIVOSTOCKDEFAULT", "   1");
    Configura("PIVA", "21");
    // Types: sales, delivery notes, transfers, production orders, stock
    // entries and the production-input voucher with its number range.
    Ejecutar(
        "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, LETRAS, X_SUC_DEFAULT, "
        "X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO, ES) VALUES "
        "('FC', 1, 'FACTURA', 'TRAKOS', 'X', 1, 1, 99999999, 1, NULL),"
        "('RM', 1, 'REMITO', 'TRAKOS', 'X', 1, 1, 99999999, 1, NULL),"
        "('TR', 1, 'TRANSFERENCIA', 'STOCK', 'X', 1, 1, 99999999, 1, NULL),"
        "('OP', 1, 'ORDEN DE PRODUCCION', 'STOCK', 'X', 1, 1, 99999999, 1, NULL),"
        "('IR', 1, 'INGRESO', 'STOCK', 'X', 1, 1, 99999999, 1, NULL),"
        "('RMC', 1, 'REMITO DE COMPRA', 'COMPRAS', 'X', 1, 1, 99999999, 1, NULL),"
        "('PE', 1, 'CONSUMO DE INSUMOS', 'STOCK', 'X', 1, 1, 99999999, 1, 'S')");
  }

  // An article of the master with its unit, cost and stock account.
  void Articulo(const std::string& codigo, const std::string& descripcion,
                const std::string& unidad = "UN", const std::string& costo = "10",
                const std::string& cuenta = "1401") {
    Ejecutar(
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO, "
        "CuentaContableC) VALUES (" +
        DB_Dll::SQLValue(Art(codigo)) + ", " + DB_Dll::SQLValue(descripcion) + ", " +
        DB_Dll::SQLValue(unidad) + ", " + costo + ", " + DB_Dll::SQLValue(cuenta) + ")");
  }

  // A line of the articles grid: code, quantity, unit (also the article's
  // base unit) and further cells.
  static int Linea(LineasComprobante& g, const std::string& codigo, const std::string& cantidad,
                   std::initializer_list<std::pair<int, std::string>> otras = {},
                   const std::string& unidad = "UN") {
    const int f = g.AgregaLinea({{A::IdArticulo, Art(codigo)},
                                 {A::Descripcion, "ARTICULO " + codigo},
                                 {A::IdUnidad, unidad},
                                 {A::UnidadBaseArticulo, unidad},
                                 {A::Cantidad, cantidad},
                                 {A::CantidadStock, cantidad},
                                 {A::CantidadUD, "1"},
                                 {A::Costo, "10"},
                                 {A::Importe, "121"},
                                 {A::Importe_S_IVA, "100"},
                                 {A::AlicIVA, "21"}});
    for (const auto& [col, texto] : otras) g.SetTextMatrix(f, col, texto);
    return f;
  }

  // The arguments the voucher save passes for a voucher.
  static ParametrosStock Parametros(const std::string& tc, const std::string& id,
                                    const std::string& deposito = "1") {
    ParametrosStock p;
    p.TC = tc;
    p.SucNroLetra = id;
    p.fecha = "15/03/2026";
    p.IdDeposito = deposito;
    p.IdVendedor = "   1";
    return p;
  }

  // Runs a stock script in one transaction on the main connection.
  void Corre(const std::string& script) {
    std::string lote = "BEGIN TRANSACTION \r" + script + "\rCOMMIT TRANSACTION";
    ASSERT_TRUE(gDB().EjecutaConsultaSQL(lote)) << gDB().ErrorUltimaEjecucion().Description;
    ASSERT_EQ(gDB().gCnn.Errors.Count(), 0) << gDB().gCnn.Errors.Item(0).Description << "\n"
                                            << script;
  }

  // The stock of an article in a deposit and unit (the unit balances).
  double Saldo(const std::string& codigo, const std::string& deposito,
               const std::string& unidad = "UN") {
    return Valor("SELECT COALESCE(SUM(STOCK), 0) FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = " +
                 DB_Dll::SQLValue(Art(codigo)) + " AND IDDEPOSITO = " + DB_Dll::SQLValue(deposito) +
                 " AND EQUIVALENCIA = " + DB_Dll::SQLValue(unidad))
        .ComoDoble();
  }
  // The sum of the stock rows of an article in a deposit.
  double Movido(const std::string& codigo, const std::string& deposito) {
    return Valor(
               "SELECT COALESCE(SUM(CANTIDAD), 0) FROM V_MV_STOCK WHERE ANULADO = 0 AND "
               "IDARTICULO = " +
               DB_Dll::SQLValue(Art(codigo)) + " AND IDDEPOSITO = " + DB_Dll::SQLValue(deposito))
        .ComoDoble();
  }
  // An opening stock row (initial-stock voucher), already stored.
  void StockInicial(const std::string& codigo, const std::string& deposito,
                    const std::string& cantidad, const std::string& lote = "",
                    const std::string& serie = "") {
    Ejecutar(
        "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IdDeposito, IDARTICULO, IdUnidad, "
        "CANTIDAD, NroLote, NroSerie) VALUES ('SI', '000100000001X', 1, " +
        DB_Dll::SQLValue(deposito) + ", " + DB_Dll::SQLValue(Art(codigo)) + ", 'UN', " + cantidad +
        ", " + (lote.empty() ? "NULL" : DB_Dll::SQLValue(lote)) + ", " +
        (serie.empty() ? "NULL" : DB_Dll::SQLValue(serie)) + ")");
  }
};

}  // namespace prueba
