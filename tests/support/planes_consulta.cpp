#include "tests/support/planes_consulta.h"

#include <cctype>
#include <regex>

#include "platform/encoding.h"

namespace prueba {
namespace {

// The table an alias of `sql` names (the name itself when it is no alias).
std::string TablaDe(sqlite3* h, const std::string& sql, const std::string& nombre) {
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
std::string Recorridos(sqlite3* h, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr) != SQLITE_OK) {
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
    if (CreceConLaTienda(tabla)) r += "  " + detalle + " (" + tabla + ")\n";
  }
  sqlite3_finalize(st);
  return r;
}

}  // namespace

bool CreceConLaTienda(std::string tabla) {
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

RegistroSentencias::RegistroSentencias(sqlite3* h) : h_(h) {
  sqlite3_trace_v2(h_, SQLITE_TRACE_STMT, &RegistroSentencias::Anota, &sentencias_);
}

RegistroSentencias::~RegistroSentencias() { Detener(); }

void RegistroSentencias::Detener() {
  if (activo_) sqlite3_trace_v2(h_, 0, nullptr, nullptr);
  activo_ = false;
}

int RegistroSentencias::Anota(unsigned tipo, void* contexto, void* p, void*) {
  if (tipo != SQLITE_TRACE_STMT) return 0;
  const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
  if (sql) static_cast<std::set<std::string>*>(contexto)->insert(sql);
  return 0;
}

std::string RegistroSentencias::RecorridosDeTablasQueCrecen() const {
  std::string fallas;
  for (const std::string& sql : sentencias_) {
    if (sql.rfind("--", 0) == 0) continue;  // a trigger's statement, planned with its table
    const std::string r = Recorridos(h_, sql);
    if (!r.empty()) fallas += sql + "\n" + r + "\n";
  }
  return fallas;
}

}  // namespace prueba
