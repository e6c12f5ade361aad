// The voucher picker's statements, as SQLite is given them after the data
// layer rewrote them, read the vouchers through an index: opening the
// picker costs the same on a year of sales as on the demo. Each view the
// load toolbar and the applied-invoice look-up open is planned.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <regex>
#include <set>
#include <string>

#include "data/db_dll.h"
#include "data/sqlite_backend.h"
#include "session/globales.h"
#include "tests/loaders/consulta_prueba.h"

namespace prueba {
namespace {

class PlanesPicker : public ConsultaPrueba {
 protected:
  static int Anota(unsigned tipo, void* contexto, void* p, void*) {
    if (tipo != SQLITE_TRACE_STMT) return 0;
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
    if (sql) static_cast<std::set<std::string>*>(contexto)->insert(sql);
    return 0;
  }
  // The plan's lines that read a voucher table whole.
  static std::string Recorridos(sqlite3* h, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr) !=
        SQLITE_OK) {
      sqlite3_finalize(st);
      return "no se pudo planificar\n";
    }
    std::string r;
    const std::regex scan("^SCAN (V_MV_CPTE|C_MV_CPTE|MV_ASIENTOS|V_MV_STOCK)\\b.*$",
                          std::regex::icase);
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string detalle = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
      if (std::regex_match(detalle, scan)) r += "  " + detalle + "\n";
    }
    sqlite3_finalize(st);
    return r;
  }
};

TEST_F(PlanesPicker, LasVistasDelPickerLeenLosComprobantesPorUnIndice) {
  auto* motor = dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor());
  ASSERT_NE(motor, nullptr);
  sqlite3* h = motor->Manejador();
  const std::pair<const char*, const char*> vistas[] = {
      {"RM/PENDIENTES", "  (ENCOMODATO = 0 OR ENCOMODATO IS NULL) AND CUENTA = 'C0001'"},
      {"RM/PENDIENTES", ""},
      {"NP/PENDIENTES", " CUENTA = 'C0001'"},
      {"PR/PENDIENTES", " CUENTA = 'C0001'"},
      {"PR/PENDIENTES", ""},
      {"OT/PENDIENTES", " (FINALIZADA = 1) AND (IDCOMPLEMENTO = 0) AND CUENTA = 'C0001'"},
      {"FC/ANTICIPOS", " (Anticipo = 1)  AND  CUENTA = 'C0001'"},
      {"FC", " CUENTA = 'C0001'"},
      {"NCPE", " (CONCILIADO = 0 OR CONCILIADO IS NULL) AND CUENTA = 'PX001'"},
      {"OC", ""},
      {"FCC", ""},
  };
  std::set<std::string> sentencias;
  sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &PlanesPicker::Anota, &sentencias);
  for (const auto& [tc, filtro] : vistas) Abre(tc, filtro);
  sqlite3_trace_v2(h, 0, nullptr, nullptr);
  std::string fallas;
  int planificadas = 0;
  for (const std::string& sql : sentencias) {
    if (sql.find("V_MV_CPTE") == std::string::npos &&
        sql.find("MV_ASIENTOS") == std::string::npos && sql.find("C_MV_CPTE") == std::string::npos)
      continue;
    ++planificadas;
    const std::string r = Recorridos(h, sql);
    if (!r.empty()) fallas += sql + "\n" + r + "\n";
  }
  EXPECT_GE(planificadas, 8);
  EXPECT_EQ(fallas, "") << "picker statements that read a voucher table whole";
}

}  // namespace
}  // namespace prueba
