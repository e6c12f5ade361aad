// Every statement a sale on the sales screen runs, from the first scan to the
// stored voucher, reads the tables that grow with the shop (articles,
// accounts, vouchers and their lines, entries, stock) through an index or by
// key: none scans one of them, so a sale stays as fast after a year of sales
// and on a full catalogue as on the demo. The statements are the ones SQLite
// is given (after the data layer rewrote them), collected as they run; each
// is asked for its plan afterwards.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <regex>
#include <set>
#include <string>

#include "data/sqlite_backend.h"
#include "payment/frmmvtrakostotales.h"
#include "session/globales.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"

namespace prueba {
namespace {

// The tables whose rows grow with the shop's catalogue and sales.
bool Crece(std::string tabla) {
  for (char& c : tabla) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const std::set<std::string> maestros = {"V_MA_ARTICULOS",
                                                 "MA_CUENTAS",
                                                 "MA_CUENTASADIC",
                                                 "MA_CUENTASSUC",
                                                 "MA_CUENTAS_SALDOS",
                                                 "VT_MA_PRECIOS_ARTICULOS",
                                                 "B_ARTICULOS_EQUIVALENCIAS",
                                                 "STK_STOCK_UDKG",
                                                 "STK_SALDOS_GUARDADOS",
                                                 "AUX_ERR",
                                                 "MA_CONTACTOS"};
  if (maestros.count(tabla)) return true;
  // Fiscal years and closed bank reconciliations grow by the period, not
  // with the sales.
  if (tabla == "MV_EJERCICIOS" || tabla == "MV_CONCILIACIONES") return false;
  // Vouchers, their lines, stock rows, entries, applications, action rows.
  return tabla.rfind("MV_", 0) == 0 || tabla.find("_MV_") != std::string::npos;
}

class PlanesDeConsulta : public PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
  }
  void TearDown() override {
    clsTotales::FijaFabricaPantallaPorDefecto({});
    PantallaVentas::TearDown();
  }
  static int Anota(unsigned tipo, void* contexto, void* p, void*) {
    if (tipo != SQLITE_TRACE_STMT) return 0;
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
    if (sql) static_cast<std::set<std::string>*>(contexto)->insert(sql);
    return 0;
  }
  // The table an alias of `sql` names (the name itself when it is no alias).
  static std::string TablaDe(sqlite3* h, const std::string& sql, const std::string& nombre) {
    sqlite3_stmt* st = nullptr;
    bool tabla = false;
    if (sqlite3_prepare_v2(h, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1,
                           &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, nombre.c_str(), -1, SQLITE_TRANSIENT);
      tabla = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    if (tabla) return nombre;
    const std::regex alias("([A-Za-z_][A-Za-z_0-9]*)\"?\\s+(?:AS\\s+)?\"?" + nombre + "\\b",
                           std::regex::icase);
    std::smatch m;
    std::string resto = sql;
    while (std::regex_search(resto, m, alias)) {
      const std::string t = m[1];
      if (!IgualesSinCaso(t, "AS") && !IgualesSinCaso(t, "JOIN") && !IgualesSinCaso(t, "FROM"))
        return TablaDe(h, sql, t);
      resto = m.suffix();
    }
    return nombre;
  }
  // The scans of tables that grow in the plan of `sql`, one a line.
  static std::string Recorridos(sqlite3* h, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr) !=
        SQLITE_OK) {
      sqlite3_finalize(st);
      return "";
    }
    std::string r;
    const std::regex scan("^SCAN (\\S+)(.*)$");
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string detalle = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
      std::smatch m;
      if (!std::regex_match(detalle, m, scan)) continue;
      // A scan through a covering index of the whole table reads it all too.
      const std::string tabla = TablaDe(h, sql, m[1]);
      if (Crece(tabla)) r += "  " + detalle + " (" + tabla + ")\n";
    }
    sqlite3_finalize(st);
    return r;
  }
};

TEST_F(PlanesDeConsulta, NingunaSentenciaDeUnaVentaRecorreUnaTablaQueCrece) {
  auto* motor = dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor());
  ASSERT_NE(motor, nullptr);
  sqlite3* h = motor->Manejador();
  std::set<std::string> sentencias;
  FrmMvTrakos f;
  f.Show(false);
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
  f.HooksGrabacion.ImprimeComprobante = [](const std::string&, const std::string&) {};
  host.AlMostrarModal("FrmMvTrakosTotales",
                      [](Formulario& p) { dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar(); });
  sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &PlanesDeConsulta::Anota, &sentencias);
  // Scanned bar codes, one of them twice, and a code typed by hand.
  for (const char* codigo :
       {"7790001000064", "7790001000125", "7790001000200", "7790001000064", "1004"}) {
    f.Ctrl("TxtAux1").SetText(codigo);
    int enter = tecla::Enter;
    f.TxtAux1_KeyPress(enter);
  }
  f.Comando("GRABAR");
  sqlite3_trace_v2(h, 0, nullptr, nullptr);
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  ASSERT_GT(sentencias.size(), 20u);
  std::string fallas;
  for (const std::string& sql : sentencias) {
    if (sql.rfind("--", 0) == 0) continue;  // a trigger's statement, planned with its table
    const std::string r = Recorridos(h, sql);
    if (!r.empty()) fallas += sql + "\n" + r + "\n";
  }
  EXPECT_EQ(fallas, "") << "statements of a sale that scan a table growing with the shop";
}

}  // namespace
}  // namespace prueba
