/*
 * Judges SQL statements collected from a live SQLite connection by how they read the tables that
 * grow, first from their query plans and then from step counts. A trace callback files each
 * statement under its text with placeholders and keeps the text of its last run with the values
 * in. The checks stop the trace, measure the statements that handle rows, grow the tables inside a
 * savepoint, measure again and roll back. Each measurement has its own savepoint, so one
 * statement's writes do not reach the next. Reports are texts, empty when there is nothing to
 * tell.
 */
#include "tests/support/planes_consulta.h"

#include <cctype>
#include <regex>
#include <utility>
#include <vector>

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
  // The captured word is the one right before the name, with AS and quotes optional: for c, "FROM
  // MV_LINEAS AS c" gives MV_LINEAS.
  const std::regex alias("([A-Za-z_][A-Za-z_0-9]*)\"?\\s+(?:AS\\s+)?\"?" + nombre + "\\b",
                         std::regex::icase);
  std::smatch m;
  std::string resto = sql;
  while (std::regex_search(resto, m, alias)) {
    const std::string t = m[1];
    // A keyword is no table: "(SELECT ...) AS c" captures AS and "JOIN c" captures JOIN, so the
    // search goes on behind them. Any other word is resolved in turn, as it may be an alias
    // itself.
    if (!IgualesSinCaso(t, "AS") && !IgualesSinCaso(t, "JOIN") && !IgualesSinCaso(t, "FROM"))
      return TablaDe(h, sql, t);
    resto = m.suffix();
  }
  return nombre;
}

// The scans of tables that grow in the plan of `sql`, one a line.
std::string Recorridos(sqlite3* h, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  // EXPLAIN QUERY PLAN does not run the statement, so its placeholders can stay unbound.
  if (sqlite3_prepare_v2(h, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return "";
  }
  std::string r;
  const std::regex scan("^SCAN (\\S+)(.*)$");
  while (sqlite3_step(st) == SQLITE_ROW) {
    // Column 3 of a plan row is its description. "SCAN c USING COVERING INDEX ..." yields c, while
    // a line that begins with SEARCH does not match and is passed over.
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

// Runs `sql` through sqlite3_exec, so it may hold several statements separated by semicolons; the
// first failure stops the rest. `error` is written only on failure, which lets Compara take an
// empty one as success.
bool Ejecuta(sqlite3* h, const std::string& sql, std::string* error = nullptr) {
  char* mensaje = nullptr;
  const bool ok = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &mensaje) == SQLITE_OK;
  if (!ok && error) *error = sql + ": " + (mensaje ? mensaje : "?");
  sqlite3_free(mensaje);
  return ok;
}

// The rows of one query, each a list of texts (NULL as an empty text).
std::vector<std::vector<std::string>> Filas(sqlite3* h, const std::string& sql) {
  // The rows are gathered in full before returning, so no read is still open when Crecer drops
  // triggers or inserts while it walks through them.
  std::vector<std::vector<std::string>> r;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> fila;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        fila.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
      }
      r.push_back(std::move(fila));
    }
  }
  sqlite3_finalize(st);
  return r;
}

// Quotes an identifier for SQL, doubling the quotes inside it: a"b becomes "a""b".
std::string Citado(const std::string& nombre) {
  std::string r = "\"";
  for (char c : nombre) r += c == '"' ? std::string("\"\"") : std::string(1, c);
  return r + "\"";
}

// Whether `sql` reads or writes rows (and so may be run again to be measured).
bool EsDeFilas(const std::string& sql) {
  size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  std::string palabra;
  while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
    palabra += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
  return palabra == "SELECT" || palabra == "INSERT" || palabra == "UPDATE" || palabra == "DELETE" ||
         palabra == "WITH" || palabra == "REPLACE" || palabra == "VALUES";
}

struct Pasos {
  long vm = 0;         // virtual-machine steps
  long completos = 0;  // steps of full scans
};

// The steps of one run of `sql` to its end, rolled back afterwards. False
// when it cannot be prepared; `perdida` when its failure ended the
// transaction that held the run.
bool Mide(sqlite3* h, const std::string& sql, Pasos& p, bool& perdida) {
  perdida = false;
  if (!Ejecuta(h, "SAVEPOINT pdv_pasos")) {
    perdida = true;
    return false;
  }
  sqlite3_stmt* st = nullptr;
  // A text with nothing but blanks or comments prepares with SQLITE_OK and a null statement, hence
  // the check on `st`.
  const bool preparada = sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && st;
  if (preparada) {
    // The rows are discarded, but the run must reach its end for the counts to be comparable. A
    // run cut short by an error still has its counters read.
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    p.vm = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
    p.completos = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
  }
  // Finalized after its counters are read, because they go with it, and before the savepoint ends,
  // because an unfinished write can keep it from being released.
  sqlite3_finalize(st);
  // ROLLBACK TO undoes the changes but leaves the savepoint standing, so RELEASE must follow. If
  // the statement rolled back the whole transaction, the savepoint is gone and the first command
  // fails, which is how the loss is noticed.
  perdida = !Ejecuta(h, "ROLLBACK TO pdv_pasos") || !Ejecuta(h, "RELEASE pdv_pasos");
  return preparada && !perdida;
}

// Adds up to `filas` rows to every table that grows with the shop and holds
// rows: copies of its rows that match nothing the program looks for (texts
// behind a mark, whole numbers far beyond any key, dates a century back).
// Triggers stay out of the filling and are back afterwards.
bool Crecer(sqlite3* h, int filas, std::string& error) {
  // A failure further on returns with the triggers still dropped, so this must run inside a
  // savepoint that the caller rolls back, as Compara does.
  const auto disparadores =
      Filas(h, "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND sql IS NOT NULL");
  for (const auto& d : disparadores)
    if (!Ejecuta(h, "DROP TRIGGER " + Citado(d[0]), &error)) return false;
  // The shifted keys of the copies may point at no parent row. OR IGNORE below does not cover
  // foreign keys, so their check is put off to the commit, and Compara has removed the rows by
  // then.
  Ejecuta(h, "PRAGMA defer_foreign_keys = ON");
  for (const auto& t : Filas(h, "SELECT name FROM sqlite_master WHERE type = 'table'")) {
    const std::string& tabla = t[0];
    if (!CreceConLaTienda(tabla) || tabla.rfind("sqlite_", 0) == 0) continue;
    const auto cuenta = Filas(h, "SELECT COUNT(*) FROM " + Citado(tabla));
    const long n = cuenta.empty() ? 0 : std::stol(cuenta[0][0]);
    // An empty table has nothing to copy, and `n` is a divisor below.
    if (n == 0) continue;
    std::string columnas, valores;
    // hidden = 0 leaves out generated columns, which an INSERT may not name.
    for (const auto& c : Filas(h, "SELECT name, upper(type) FROM pragma_table_xinfo(" +
                                      Citado(tabla) + ") WHERE hidden = 0")) {
      const std::string col = Citado(c[0]);
      if (!columnas.empty()) {
        columnas += ", ";
        valores += ", ";
      }
      columnas += col;
      // With k = 2, the integer 7 becomes 2000000007 and the text A1 becomes ~2~A1; a date text of
      // 2024 becomes one of 1924 whatever k is. Reals, blobs and nulls are copied unchanged.
      if (c[1].find("DATE") != std::string::npos)
        valores += "CASE WHEN typeof(" + col + ") = 'text' THEN strftime('%Y-%m-%d %H:%M:%S', " +
                   col + ", '-100 years') ELSE " + col + " END";
      else
        valores += "CASE typeof(" + col + ") WHEN 'integer' THEN " + col +
                   " + k * 1000000000 WHEN 'text' THEN '~' || k || '~' || " + col + " ELSE " + col +
                   " END";
    }
    // Rounded up: 2000 rows wanted from 300 take 2299 / 300 = 7 copies, 2100 rows, which LIMIT
    // cuts to 2000. Copies that break a unique or NOT NULL rule are skipped, so fewer may go in.
    const long copias = (filas + n - 1) / n;
    const std::string sql =
        "WITH RECURSIVE pdv_copia(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM "
        "pdv_copia WHERE k < " +
        std::to_string(copias) + ") INSERT OR IGNORE INTO " + Citado(tabla) + " (" + columnas +
        ") SELECT " + valores + " FROM " + Citado(tabla) + ", pdv_copia LIMIT " +
        std::to_string(filas);
    if (!Ejecuta(h, sql, &error)) return false;
  }
  for (const auto& d : disparadores)
    if (!Ejecuta(h, d[1], &error)) return false;
  return true;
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
  // The exceptions below must come before the prefix rule, since their names begin with MV_ too.
  if (maestros.count(tabla)) return true;
  // Fiscal years and closed bank reconciliations grow by the period, not
  // with the sales.
  if (tabla == "MV_EJERCICIOS" || tabla == "MV_CONCILIACIONES") return false;
  // Vouchers, their lines, stock rows, entries, applications, action rows.
  return tabla.rfind("MV_", 0) == 0 || tabla.find("_MV_") != std::string::npos;
}

// SQLite keeps one trace callback per connection, so this replaces an earlier one. It is handed
// `this`, so the object must stay in place while it collects.
RegistroSentencias::RegistroSentencias(sqlite3* h) : h_(h) {
  sqlite3_trace_v2(h_, SQLITE_TRACE_STMT, &RegistroSentencias::Anota, this);
}

RegistroSentencias::~RegistroSentencias() { Detener(); }

// Only the first call touches the connection; after it the destructor leaves `h_` alone.
void RegistroSentencias::Detener() const {
  if (activo_) sqlite3_trace_v2(h_, 0, nullptr, nullptr);
  activo_ = false;
}

int RegistroSentencias::Anota(unsigned tipo, void* contexto, void* p, void*) {
  if (tipo != SQLITE_TRACE_STMT) return 0;
  auto* registro = static_cast<RegistroSentencias*>(contexto);
  auto* st = static_cast<sqlite3_stmt*>(p);
  const char* sql = sqlite3_sql(st);
  if (!sql) return 0;
  registro->sentencias_.insert(sql);
  // Null when SQLite cannot build the expanded text; the one with placeholders then stands in, and
  // they run as NULL.
  char* conValores = sqlite3_expanded_sql(st);
  registro->conValores_[sql] = conValores ? conValores : sql;
  sqlite3_free(conValores);
  return 0;
}

std::string RegistroSentencias::RecorridosDeTablasQueCrecen() const {
  // Without this the EXPLAIN statements of the check would be traced into the very set being
  // walked.
  Detener();
  std::string fallas;
  for (const std::string& sql : sentencias_) {
    if (sql.rfind("--", 0) == 0) continue;  // a trigger's statement, planned with its table
    const std::string r = Recorridos(h_, sql);
    if (!r.empty()) fallas += sql + "\n" + r + "\n";
  }
  return fallas + PasosQueCrecen();
}

// The margin is a quarter of the added rows: with 2000, growth up to 500 steps passes, while
// reading every added row costs at least 2000.
std::string RegistroSentencias::PasosQueCrecen(int filas) const {
  return Compara([&](std::string& error) { return Crecer(h_, filas, error); }, filas / 4,
                 std::to_string(filas) + " more rows in each growing table");
}

// `filas` sets only the margin and the wording; it is not checked against what `historia` adds.
// `historia` runs inside a savepoint, so it must not begin or commit a transaction.
std::string RegistroSentencias::PasosQueCrecenCon(const std::string& historia, int filas) const {
  return Compara([&](std::string& error) { return Ejecuta(h_, historia, &error); }, filas / 4,
                 "the history's " + std::to_string(filas) + " rows");
}

std::string RegistroSentencias::Compara(const std::function<bool(std::string& error)>& crecer,
                                        long margen, const std::string& como) const {
  Detener();
  // Trigger statements run, and are counted, within the statement that fires them.
  std::vector<std::pair<std::string, std::string>> medibles;
  for (const auto& [sql, conValores] : conValores_)
    if (sql.rfind("--", 0) != 0 && EsDeFilas(sql)) medibles.emplace_back(sql, conValores);
  std::vector<Pasos> antes(medibles.size()), despues(medibles.size());
  std::vector<bool> medida(medibles.size(), false);
  bool perdida = false;
  // First round, on the database as it is. A statement that cannot be prepared stays unmarked and
  // is left out of the second round and the report.
  for (size_t i = 0; i < medibles.size() && !perdida; ++i)
    medida[i] = Mide(h_, medibles[i].second, antes[i], perdida);
  std::string error;
  if (!perdida && Ejecuta(h_, "SAVEPOINT pdv_crecer", &error)) {
    if (crecer(error)) {
      for (size_t i = 0; i < medibles.size() && !perdida; ++i)
        if (medida[i]) medida[i] = Mide(h_, medibles[i].second, despues[i], perdida);
    }
    if (!perdida && (!Ejecuta(h_, "ROLLBACK TO pdv_crecer", &error) ||
                     !Ejecuta(h_, "RELEASE pdv_crecer", &error)))
      perdida = true;
  }
  if (perdida) return "a measured statement ended the transaction: the steps were not compared\n";
  // Returns before the comparison, because a failed filling leaves the second counts at zero.
  if (!error.empty()) return "the growing tables could not be grown: " + error + "\n";
  std::string fallas;
  for (size_t i = 0; i < medibles.size(); ++i) {
    if (!medida[i]) continue;
    // Both counts must stay within the margin. The differences are signed, so a statement that
    // takes fewer steps afterwards passes.
    if (despues[i].vm - antes[i].vm <= margen &&
        despues[i].completos - antes[i].completos <= margen)
      continue;
    fallas += medibles[i].first + "\n  steps " + std::to_string(antes[i].vm) + " -> " +
              std::to_string(despues[i].vm) + ", full-scan steps " +
              std::to_string(antes[i].completos) + " -> " + std::to_string(despues[i].completos) +
              " with " + como + "\n  run as: " + medibles[i].second.substr(0, 400) + "\n\n";
  }
  return fallas;
}

}  // namespace prueba
