// The update of a shop's old file, the one that kept its open balances as
// rows of tables (VE_CPTES_IMPAGOS, VE_CPTES_CREDITOS_PENDIENTES and the
// accounts' totals in Ve_SaldosCta) before they became views over the
// stored vouchers: `pdv-initdb --update` on files of 50,000, 100,000 and
// 200,000 vouchers with 1,250, 2,500 and 5,000 balance rows. The file is
// locked while it runs (no sale possible), so its time is what the shop
// waits. Printed: wall and CPU seconds of each, and each against the one
// half its size (target: linear in the file, about 2).
//
// Each file: half its balance rows name an open invoice stored on their
// account (read from it), half an invoice the file no longer holds (an
// opening debit note each); every account (one per two rows) has its total;
// the rest of the vouchers are invoices paid whole by a collection each,
// settled, on the same accounts. Measurements, not tests.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/funciones_sqlite.h"
#include "data/schema_builder.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Falla(const std::string& que) {
  std::fprintf(stderr, "bench_actualizacion: %s\n", que.c_str());
  std::exit(1);
}

double CpuS() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double RealS() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The schema of the version that kept the balances as tables, written to
// `destino` from the current one.
void EsquemaAnterior(const fs::path& destino) {
  fs::create_directories(destino);
  const SchemaBuilder actual;
  for (const std::string& a : actual.Archivos(false)) {
    std::ifstream f(a, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string t = ss.str();
    const size_t i = t.find("CREATE VIEW VE_CPTES_IMPAGOS AS");
    if (i != std::string::npos) {
      const std::string fin = "  FROM MA_CUENTAS c;\n";
      const size_t j = t.find(fin, i);
      if (j == std::string::npos) Falla("no se encontró la vista de saldos");
      std::string tablas =
          "CREATE TABLE Ve_SaldosCta (\n  Cuenta VARCHAR(20) COLLATE NOCASE PRIMARY KEY,\n  Saldo "
          " MONEY DEFAULT 0\n);\n";
      for (const char* tabla : {"VE_CPTES_IMPAGOS", "VE_CPTES_CREDITOS_PENDIENTES"})
        tablas += std::string("CREATE TABLE ") + tabla +
                  " (\n  ID INTEGER PRIMARY KEY AUTOINCREMENT,\n  Cuenta VARCHAR(20) COLLATE "
                  "NOCASE NOT NULL,\n  IdVendedor VARCHAR(4) COLLATE NOCASE,\n  TC VARCHAR(4) "
                  "COLLATE NOCASE,\n  IdComprobante VARCHAR(13) COLLATE NOCASE,\n  SALDO MONEY "
                  "DEFAULT 0\n);\n";
      t.replace(i, j + fin.size() - i, tablas);
    }
    std::ofstream(destino / fs::path(a).filename(), std::ios::binary) << t;
  }
  std::ofstream(destino / "VERSION") << actual.Version() << "\n";
}

void Ejecuta(sqlite3* db, const std::string& sql) {
  char* m = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &m) != SQLITE_OK)
    Falla(std::string(m ? m : "error") + " (" + sql.substr(0, 200) + ")");
  sqlite3_free(m);
}

// An old file of `comprobantes` vouchers and `filas` balance rows.
void ArchivoViejo(const fs::path& esquema, const std::string& archivo, int comprobantes,
                  int filas) {
  std::string error;
  if (!SchemaBuilder(esquema.string()).Crear(archivo, false, error)) Falla(error);
  sqlite3* db = nullptr;
  if (sqlite3_open(archivo.c_str(), &db) != SQLITE_OK) Falla("no abre " + archivo);
  const std::string nombre = "anterior";
  FuncionesSqlite::Registrar(db, &nombre, true);
  const int cuentas = filas / 2;
  const int pagadas = (comprobantes - cuentas) / 2;
  const auto hasta = [](int n) {
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(n) + ") ";
  };
  const std::string cuenta = "'K' || printf('%05d', i % " + std::to_string(cuentas) + " + 1)";
  // The settled marks are written as the triggers would leave them; the
  // triggers are put back, the same, before the update.
  std::vector<std::string> disparadores;
  {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE "
                       "'pdv_saldado%'",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
      disparadores.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  Ejecuta(db, "PRAGMA synchronous = OFF; BEGIN");
  for (const std::string& d : disparadores) {
    const size_t i = d.find("TRIGGER ") + 8;
    Ejecuta(db, "DROP TRIGGER " + d.substr(i, d.find(' ', i) - i));
  }
  Ejecuta(db, "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOCUENTA) " + hasta(cuentas) +
                  "SELECT 'K' || printf('%05d', i), 'CUENTA ' || i, 'C' FROM n");
  const std::string columnas =
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, "
      "CUENTA, IdVendedor, IMPORTE, Importe_S_IVA, Cotizacion, Moneda, SALDADO) ";
  Ejecuta(db, columnas + hasta(pagadas) +
                  "SELECT 'FC', '0001' || printf('%08d', i) || 'B', 0, '0001', printf('%08d', i), "
                  "'B', '2025-01-01', " +
                  cuenta + ", '   1', 100, 100, 1, '1', 1 FROM n");
  Ejecuta(db, columnas + hasta(pagadas) +
                  "SELECT 'CB', '0001' || printf('%08d', i) || 'X', 0, '0001', printf('%08d', i), "
                  "'X', '2025-01-01', " +
                  cuenta + ", '   1', 100, 100, 1, '1', 1 FROM n");
  Ejecuta(db,
          "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, "
          "TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IDCOMPROBANTE_ORIGEN, "
          "IMPORTE) " +
              hasta(pagadas) + "SELECT " + cuenta +
              ", 'CB', '0001', printf('%08d', i), 'X', '0001' || printf('%08d', i) || 'X', 'FC', "
              "'0001', printf('%08d', i), 'B', '0001' || printf('%08d', i) || 'B', 100 FROM n");
  // The open invoices the rows name, one per account.
  Ejecuta(db,
          columnas + hasta(cuentas) +
              "SELECT 'FC', '0002' || printf('%08d', i) || 'A', 0, '0002', printf('%08d', i), "
              "'A', '2025-01-01', 'K' || printf('%05d', i), '   1', 100, 100, 1, '1', 0 FROM n");
  Ejecuta(db, "INSERT INTO VE_CPTES_IMPAGOS (Cuenta, IdVendedor, TC, IdComprobante, SALDO) " +
                  hasta(cuentas) +
                  "SELECT 'K' || printf('%05d', i), '   1', 'FC', '0002' || printf('%08d', i) || "
                  "'A', 100 FROM n UNION ALL SELECT 'K' || printf('%05d', i), '   1', 'FC', '0003' "
                  "|| printf('%08d', i) || 'A', 50 FROM n");
  Ejecuta(db, "INSERT INTO Ve_SaldosCta (Cuenta, Saldo) " + hasta(cuentas) +
                  "SELECT 'K' || printf('%05d', i), 150 FROM n");
  for (const std::string& d : disparadores) Ejecuta(db, d);
  Ejecuta(db, "COMMIT");
  sqlite3_close(db);
}

}  // namespace

int main() {
  const fs::path carpeta =
      fs::temp_directory_path() / ("pdv_bench_actualizacion_" + std::to_string(getpid()));
  fs::remove_all(carpeta);
  fs::create_directories(carpeta);
  EsquemaAnterior(carpeta / "esquema");
  struct Tamano {
    int comprobantes, filas;
  };
  double anterior = 0;
  for (const Tamano t : {Tamano{50000, 1250}, Tamano{100000, 2500}, Tamano{200000, 5000}}) {
    const std::string archivo = (carpeta / ("tienda_" + std::to_string(t.comprobantes) + ".db"));
    ArchivoViejo(carpeta / "esquema", archivo, t.comprobantes, t.filas);
    std::string error;
    const double c0 = CpuS(), r0 = RealS();
    const bool ok = SchemaBuilder().Actualizar(archivo, error);
    const double cpu = CpuS() - c0, real = RealS() - r0;
    if (!ok) Falla(error);
    std::printf(
        "Actualización de un archivo de %d comprobantes con %d filas de saldo: %.2f s (%.2f s de "
        "CPU)",
        t.comprobantes, t.filas, real, cpu);
    if (anterior > 0) std::printf(", %.2f veces el de la mitad (objetivo ~2)", cpu / anterior);
    std::printf("\n");
    std::fflush(stdout);
    anterior = cpu;
    fs::remove(archivo);
  }
  fs::remove_all(carpeta);
  return 0;
}
