// Voucher save timing: a paid invoice of 50 article lines stored whole
// (header, lines, stock, action row, sales entry, collection voucher with its
// payment and application, number range), against the same rows inserted
// with raw prepared SQLite statements in one transaction. Target: the save
// at most twice the raw inserts; the ratio is printed.
//
// The raw side replays the rows one save wrote (every row each table gained),
// with the voucher's number changed each time so that the keys stay unique.
//
// Then the whole sale as the cashier makes it on the sales screen, signed in
// on the demo database: 50 bar codes scanned into the entry strip, the save
// command, the totals screen accepted with its cash line, the voucher
// stored. Its CPU time is printed, split between the scans and the save, and
// the save against the raw inserts of the rows that very sale wrote; 200
// such sales in a row (the mean of the last ten over the first ten) show
// that a sale does not slow down as the stored sales grow. Targets: under
// 150 ms a sale, the ratio at most 1.5.
//
// Everything runs on two files: the demo database, and a shop-sized one
// built here (200,000 further articles ahead of the demo's in the catalogue,
// 20,000 stored five-line invoices of the demo's articles, so the sold
// articles have a long stock history; each copy's collection applies the
// copy's own invoice, so the file holds settled sales, not 20,000 open
// invoices). The screen sale runs on a file of its own, not after the
// save's benchmarks grew its stock history. On the shop's file it then
// prints what one more application costs an invoice applied once and the
// same invoice applied 10,000 times (the settled-mark triggers work its open
// amount out again over its applications).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "bench/reporte_tiempos.h"
#include "bench/sesion_bench.h"
#include "data/backend.h"
#include "data/db_dll.h"
#include "data/sqlite_backend.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/forms/formulario.h"
#include "sales/frmmvtrakos.h"
#include "save/grabacion_venta.h"
#include "session/globales.h"
#include "tests/save/venta_prueba.h"

namespace {

constexpr int kLineas = 50;
constexpr int kArticulosTienda = 200000;
constexpr int kComprobantesTienda = 20000;
constexpr int kVentasSeguidas = 200;

// The session the benchmarks run on; main opens one per file and part.
std::unique_ptr<SesionBench> g_sesion;
SesionBench& LaSesion() { return *g_sesion; }

// 200,000 articles put ahead of the demo's in the catalogue (the demo's rows
// are taken out and added again after them).
void CatalogoDeTienda(sqlite3* db) {
  if (sqlite3_exec(db,
                   "CREATE TEMP TABLE demo_articulos AS SELECT * FROM V_MA_ARTICULOS; "
                   "DELETE FROM V_MA_ARTICULOS;",
                   nullptr, nullptr, nullptr) != SQLITE_OK)
    SesionBench::Falla(std::string("no se pudo preparar el catálogo: ") + sqlite3_errmsg(db));
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO, "
                     "PRECIO1, codigobarra, idTipo, IdFamilia) VALUES (?1, ?2, 'UN', 50, ?3, ?4, "
                     "'   1', '0101')",
                     -1, &st, nullptr);
  char clave[32], barra[32];
  for (int i = 0; i < kArticulosTienda; ++i) {
    std::snprintf(clave, sizeof clave, "%25d", 300000 + i);
    std::snprintf(barra, sizeof barra, "%25lld", 2100000000000LL + i);
    const std::string desc = "ARTICULO DE LA TIENDA " + std::to_string(i);
    sqlite3_bind_text(st, 1, clave, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, desc.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 3, 100 + i % 1000);
    sqlite3_bind_text(st, 4, barra, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE)
      SesionBench::Falla(std::string("no se pudo cargar el catálogo: ") + sqlite3_errmsg(db));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  if (sqlite3_exec(db,
                   "INSERT INTO V_MA_ARTICULOS SELECT * FROM temp.demo_articulos; "
                   "DROP TABLE temp.demo_articulos;",
                   nullptr, nullptr, nullptr) != SQLITE_OK)
    SesionBench::Falla(std::string("no se pudo cargar el catálogo: ") + sqlite3_errmsg(db));
}

// CPU time of this process in milliseconds.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A sale of kLineas lines on the sales screen as the cashier makes it: the
// demo articles' bar codes scanned one after the other into the entry strip,
// the save command, the totals screen accepted with its cash line. The CPU
// time of the scans and of the save (from the command on) is added to
// `lecturas` and `grabacion` when given. Printing is left out (its own
// benchmark measures it).
bool VentaEnPantalla(double* lecturas = nullptr, double* grabacion = nullptr) {
  static const char* kBarras[] = {
      "7790001000064", "7790001000125", "7790001000200", "7790001000545", "7790001000569",
      "7790001000934", "7790001001078", "7790001001320", "7790001001443", "7790001001528"};
  SesionBench& s = LaSesion();
  s.host.FallaSiSinRespuesta(false);
  FrmMvTrakos f;
  f.Show(false);
  f.HooksGrabacion.ImprimeComprobante = [](const std::string&, const std::string&) {};
  s.host.AlMostrarModal("FrmMvTrakosTotales",
                        [](Formulario& p) { dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar(); });
  const double t0 = CpuMs();
  Control& caja = f.Ctrl("TxtAux1");
  for (int i = 0; i < kLineas; ++i) {
    caja.SetText(kBarras[i % 10]);
    int enter = tecla::Enter;
    f.TxtAux1_KeyPress(enter);
  }
  const double t1 = CpuMs();
  f.Comando("GRABAR");
  const double t2 = CpuMs();
  if (lecturas) *lecturas += t1 - t0;
  if (grabacion) *grabacion += t2 - t1;
  if (!f.UltimaGrabacion.Guardado) {
    // What the operator was told, once: why the sale was not stored.
    static bool dicho = false;
    if (!dicho)
      for (const PromptMostrado& p : s.operador.Mostrados())
        std::fprintf(stderr, "%s\n", PrompterGuion::Describe(p).c_str());
    dicho = true;
  }
  return f.UltimaGrabacion.Guardado;
}

bool Graba(int lineas = kLineas) {
  auto v = prueba::VentaContado(lineas);
  GrabacionVenta g(v->estado, v->totales, v->servicios, v->articulos, v->otros, v->pagos);
  return g.ActualizarDatos().Guardado;
}

void BM_GrabacionFactura50(benchmark::State& state) {
  for (auto _ : state) {
    // The voucher as the screen hands it over is not part of the save.
    state.PauseTiming();
    auto v = prueba::VentaContado(kLineas);
    state.ResumeTiming();
    GrabacionVenta g(v->estado, v->totales, v->servicios, v->articulos, v->otros, v->pagos);
    if (!g.ActualizarDatos().Guardado) state.SkipWithError("the voucher was not stored");
  }
}

// One table's rows as one save wrote them, and the statement that inserts them.
struct Filas {
  std::string tabla;
  std::vector<std::string> columnas;
  std::vector<int> tipos;  // 0 value as read, 1 row id (NULL), 2 voucher key, 3 number, 4 row guid
  std::vector<std::vector<std::string>> valores;  // text of each value ("\x01" for NULL)
};

// How a copy writes one value again.
enum class Copia { Igual, Nulo, Clave, Numero, Guid };

// What each value of the rows one save wrote becomes in a copy. A voucher's
// key (13 characters: point of sale, number, letter) and number (8
// characters) are known by the columns that hold them (IDCOMPROBANTE,
// NUMERO); every value equal to one of them, in whatever column it stands
// (the origin an application, a credit note or a printed receipt names, the
// stock rows' voucher), names that voucher, and takes the copy's number: a
// copy's collection applies the copy's own invoice, not the first one.
std::vector<std::vector<std::vector<Copia>>> ComoSeCopian(const std::vector<Filas>& filas) {
  std::set<std::string> claves, numeros;
  for (const Filas& f : filas)
    for (const auto& fila : f.valores)
      for (size_t c = 0; c < fila.size(); ++c) {
        if (f.tipos[c] == 2 && fila[c].size() == 13) claves.insert(fila[c]);
        if (f.tipos[c] == 3 && fila[c].size() == 8) numeros.insert(fila[c]);
      }
  std::vector<std::vector<std::vector<Copia>>> r;
  for (const Filas& f : filas) {
    auto& tabla = r.emplace_back();
    for (const auto& fila : f.valores) {
      auto& como = tabla.emplace_back();
      for (size_t c = 0; c < fila.size(); ++c) {
        const int tipo = f.tipos[c];
        if (tipo == 1 || fila[c] == "\x01")
          como.push_back(Copia::Nulo);
        else if (tipo == 4)
          como.push_back(Copia::Guid);
        else if (claves.count(fila[c]))
          como.push_back(Copia::Clave);
        else if (numeros.count(fila[c]))
          como.push_back(Copia::Numero);
        else
          como.push_back(Copia::Igual);
      }
    }
  }
  return r;
}

sqlite3_int64 MaximoRowid(sqlite3* h, const std::string& tabla) {
  sqlite3_stmt* st = nullptr;
  sqlite3_int64 n = 0;
  if (sqlite3_prepare_v2(h, ("SELECT MAX(rowid) FROM \"" + tabla + "\"").c_str(), -1, &st,
                         nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return n;
}

// The tables a save adds rows to; the kept stock balances are left to the
// stock rows' triggers, and a setting the first sale of a file records is
// no row of the voucher.
std::vector<std::string> Tablas(sqlite3* h) {
  std::vector<std::string> r;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h,
                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                     "'sqlite_%' AND sql NOT LIKE '%WITHOUT ROWID%' AND name NOT IN "
                     "('STK_SALDOS_GUARDADOS', 'TA_CONFIGURACION')",
                     -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW)
    r.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return r;
}

// The rows one save (`graba`) adds, table by table.
std::vector<Filas> FilasDeUnaGrabacion(sqlite3* h, const std::function<bool()>& graba) {
  std::vector<std::pair<std::string, sqlite3_int64>> antes;
  for (const std::string& t : Tablas(h)) antes.emplace_back(t, MaximoRowid(h, t));
  if (!graba()) return {};  // the caller tells it
  std::vector<Filas> r;
  for (const auto& [tabla, maximo] : antes) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(
            h, ("SELECT * FROM \"" + tabla + "\" WHERE rowid > " + std::to_string(maximo)).c_str(),
            -1, &st, nullptr) != SQLITE_OK)
      continue;
    Filas f;
    f.tabla = tabla;
    // The integer primary key (the row id) is left to the engine.
    std::string pk;
    {
      sqlite3_stmt* info = nullptr;
      sqlite3_prepare_v2(h, ("PRAGMA table_info(\"" + tabla + "\")").c_str(), -1, &info, nullptr);
      int claves = 0;
      std::string unica;
      while (sqlite3_step(info) == SQLITE_ROW) {
        if (sqlite3_column_int(info, 5) > 0) {
          ++claves;
          unica = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
          const char* tipo = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
          if (!tipo || std::string(tipo).find("INT") == std::string::npos) unica.clear();
        }
      }
      sqlite3_finalize(info);
      if (claves == 1) pk = unica;
    }
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c) {
      const std::string nombre = sqlite3_column_name(st, c);
      f.columnas.push_back(nombre);
      int tipo = 0;
      if (!pk.empty() && sqlite3_stricmp(nombre.c_str(), pk.c_str()) == 0) tipo = 1;
      if (sqlite3_stricmp(nombre.c_str(), "IDCOMPROBANTE") == 0) tipo = 2;
      if (sqlite3_stricmp(nombre.c_str(), "NUMERO") == 0) tipo = 3;
      if (sqlite3_stricmp(nombre.c_str(), "rowguid") == 0) tipo = 4;
      f.tipos.push_back(tipo);
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> fila;
      for (int c = 0; c < n; ++c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        fila.emplace_back(t ? reinterpret_cast<const char*>(t) : "\x01");
      }
      f.valores.push_back(std::move(fila));
    }
    sqlite3_finalize(st);
    if (!f.valores.empty()) r.push_back(std::move(f));
  }
  return r;
}

// The rows of one save inserted again with raw prepared statements, under a
// new voucher number each time, each time in a transaction of its own.
class Replica {
 public:
  Replica(sqlite3* h, std::vector<Filas> filas)
      : h_(h), filas_(std::move(filas)), como_(ComoSeCopian(filas_)) {
    for (const Filas& f : filas_) {
      std::string cols, marcas;
      for (size_t c = 0; c < f.columnas.size(); ++c) {
        cols += (c ? ", \"" : "\"") + f.columnas[c] + "\"";
        marcas += c ? ", ?" : "?";
      }
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(
          h, ("INSERT INTO \"" + f.tabla + "\" (" + cols + ") VALUES (" + marcas + ")").c_str(), -1,
          &st, nullptr);
      sentencias_.push_back(st);
    }
  }
  ~Replica() {
    for (sqlite3_stmt* st : sentencias_) sqlite3_finalize(st);
  }
  Replica(const Replica&) = delete;
  Replica& operator=(const Replica&) = delete;
  bool Vacia() const { return filas_.empty(); }
  // One more copy; the error text when it failed.
  std::string Una() {
    // Numbers past any the saves take, never twice in the run. A real save
    // numbers its collection after the highest stored under its letter, so
    // the save that opens the next run (the framework calls each benchmark
    // more than once) takes the number after our last copy: every run starts
    // its copies well above it.
    static long numero = 50000000;
    if (primera_) numero += 1000;
    primera_ = false;
    ++numero;
    const std::string nro = std::to_string(numero);
    sqlite3_exec(h_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (size_t i = 0; i < filas_.size(); ++i) {
      sqlite3_stmt* st = sentencias_[i];
      for (size_t j = 0; j < filas_[i].valores.size(); ++j) {
        const std::vector<std::string>& fila = filas_[i].valores[j];
        for (size_t c = 0; c < fila.size(); ++c) {
          const int p = static_cast<int>(c) + 1;
          switch (como_[i][j][c]) {
            case Copia::Nulo:
              sqlite3_bind_null(st, p);
              break;
            case Copia::Clave: {
              const std::string k = fila[c].substr(0, 4) + nro + fila[c].substr(12);
              sqlite3_bind_text(st, p, k.c_str(), -1, SQLITE_TRANSIENT);
              break;
            }
            case Copia::Guid: {
              const std::string g = fila[c].size() > nro.size()
                                        ? fila[c].substr(0, fila[c].size() - nro.size()) + nro
                                        : nro;
              sqlite3_bind_text(st, p, g.c_str(), -1, SQLITE_TRANSIENT);
              break;
            }
            case Copia::Numero:
              sqlite3_bind_text(st, p, nro.c_str(), -1, SQLITE_TRANSIENT);
              break;
            case Copia::Igual:
              sqlite3_bind_text(st, p, fila[c].c_str(), -1, SQLITE_TRANSIENT);
              break;
          }
        }
        const bool ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
        if (!ok) {
          const std::string error = filas_[i].tabla + ": " + sqlite3_errmsg(h_);
          sqlite3_exec(h_, "ROLLBACK", nullptr, nullptr, nullptr);
          return error;
        }
      }
    }
    if (sqlite3_exec(h_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      return sqlite3_errmsg(h_);
    return "";
  }

 private:
  sqlite3* h_;
  std::vector<Filas> filas_;
  std::vector<std::vector<std::vector<Copia>>> como_;  // table, row, column
  std::vector<sqlite3_stmt*> sentencias_;
  bool primera_ = true;
};

// CPU time of the screen sale's save, per sale, and the first and last ten
// of the sales in a row (set by BM_VentaPantalla50).
struct CifrasPantalla {
  double grabacion = 0, primeras = 0, ultimas = 0;
};
CifrasPantalla& Pantalla() {
  static CifrasPantalla c;
  return c;
}

// The rows of one save of `graba` inserted again with raw prepared statements.
void InsercionesCrudas(benchmark::State& state, const std::function<bool()>& graba) {
  SqliteBackend b;
  if (!b.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + LaSesion().archivo))) {
    state.SkipWithError("no abre");
    return;
  }
  Replica r(b.Manejador(), FilasDeUnaGrabacion(b.Manejador(), graba));
  if (r.Vacia()) {
    state.SkipWithError("la grabación de referencia falló");
    return;
  }
  for (auto _ : state) {
    const std::string error = r.Una();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
}

void BM_InsercionesCrudas(benchmark::State& state) {
  InsercionesCrudas(state, [] { return Graba(); });
}

// Sales on the screen one after the other, from the first scan to the
// stored voucher; its counters split the CPU time between the scans and the
// save, and compare the last ten sales with the first ten.
void BM_VentaPantalla50(benchmark::State& state) {
  double lecturas = 0, grabacion = 0;
  std::vector<double> cada;
  for (auto _ : state) {
    const double l0 = lecturas, g0 = grabacion;
    if (!VentaEnPantalla(&lecturas, &grabacion)) state.SkipWithError("the sale was not stored");
    cada.push_back(lecturas - l0 + grabacion - g0);
  }
  const double n = static_cast<double>(state.iterations());
  if (n > 0) {
    state.counters["lecturas_cpu_ms"] = lecturas / n;
    state.counters["grabacion_cpu_ms"] = grabacion / n;
  }
  CifrasPantalla& c = Pantalla();
  c.grabacion = n > 0 ? grabacion / n : 0;
  if (cada.size() >= 20) {
    c.primeras = std::accumulate(cada.begin(), cada.begin() + 10, 0.0) / 10;
    c.ultimas = std::accumulate(cada.end() - 10, cada.end(), 0.0) / 10;
  }
}

void BM_InsercionesCrudasPantalla(benchmark::State& state) {
  InsercionesCrudas(state, [] { return VentaEnPantalla(); });
}

BENCHMARK(BM_GrabacionFactura50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsercionesCrudas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VentaPantalla50)->Unit(benchmark::kMillisecond)->Iterations(kVentasSeguidas);
BENCHMARK(BM_InsercionesCrudasPantalla)->Unit(benchmark::kMillisecond);

// Opens the session of one part on one file: the demo database, or the
// shop's (its catalogue loaded before the sign-in, its stored sales after:
// one five-line invoice saved, its rows stored again 20,000 times).
void AbreSesion(const std::string& parte, bool tienda) {
  // A session points TMPDIR at its own folder, which goes with it.
  static const char* const kTemporal = std::getenv("TMPDIR");
  static const std::string temporal = kTemporal ? kTemporal : "";
  g_sesion.reset();
  if (temporal.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", temporal.c_str(), 1);
  SesionBench::Opciones o;
  o.terminal = true;  // the customers' sales motive, as the demo terminal has it
  if (tienda) o.carga = CatalogoDeTienda;
  g_sesion = std::make_unique<SesionBench>(parte, o);
  prueba::PreparaSesionVenta();
  clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
  // The final consumer buys without a credit limit (a 50-line sale passes
  // the demo's): no notice stops the sales in a row.
  sqlite3_exec(g_sesion->Crudo(), "UPDATE MA_CUENTAS SET LIMITE_CREDITO = 0 WHERE CODIGO = 'C0000'",
               nullptr, nullptr, nullptr);
  if (!tienda) return;
  SqliteBackend b;
  if (!b.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + g_sesion->archivo)))
    SesionBench::Falla("no abre " + g_sesion->archivo);
  Replica r(b.Manejador(), FilasDeUnaGrabacion(b.Manejador(), [] { return Graba(5); }));
  if (r.Vacia()) SesionBench::Falla("la grabación de referencia falló");
  // The stored sales are the file's past: written without a disk flush each.
  sqlite3_exec(b.Manejador(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
  const double cpu = CpuMs();
  const auto real = std::chrono::steady_clock::now();
  for (int i = 0; i < kComprobantesTienda; ++i) {
    const std::string error = r.Una();
    if (!error.empty()) SesionBench::Falla("no se pudieron guardar las ventas: " + error);
  }
  // Each copy's collection settles its own invoice: what stays open is what
  // the demo had open, not the copies.
  long long abiertos = -1;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(b.Manejador(), "SELECT COUNT(*) FROM V_MV_CPTE WHERE SALDADO = 0", -1, &st,
                         nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    abiertos = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  std::printf(
      "[tienda] %d ventas guardadas de nuevo en %.1f s (%.1f s de CPU); comprobantes abiertos en "
      "el archivo: %lld\n",
      kComprobantesTienda,
      std::chrono::duration<double>(std::chrono::steady_clock::now() - real).count(),
      (CpuMs() - cpu) / 1e3, abiertos);
  std::fflush(stdout);
}

// The CPU time of one more application of a collection to an invoice
// (the row stored and rolled back, the settled-mark triggers with it), the
// median of `veces`, on the invoice the last stored application applies.
double CpuUnaAplicacionMas(sqlite3* h, sqlite3_int64 aplicacion, int veces = 21) {
  std::string columnas;
  {
    sqlite3_stmt* info = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA table_info(MV_APLICACION)", -1, &info, nullptr);
    while (sqlite3_step(info) == SQLITE_ROW) {
      const std::string c = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
      if (sqlite3_stricmp(c.c_str(), "ID") != 0) columnas += (columnas.empty() ? "" : ", ") + c;
    }
    sqlite3_finalize(info);
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h,
                     ("INSERT INTO MV_APLICACION (" + columnas + ") SELECT " + columnas +
                      " FROM MV_APLICACION WHERE ID = ?1")
                         .c_str(),
                     -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, aplicacion);
  std::vector<double> cpu;
  for (int i = 0; i < veces; ++i) {
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const double t0 = CpuMs();
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    const double t1 = CpuMs();
    sqlite3_reset(st);
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!ok) SesionBench::Falla(std::string("no se pudo aplicar: ") + sqlite3_errmsg(h));
    cpu.push_back(t1 - t0);
  }
  sqlite3_finalize(st);
  std::sort(cpu.begin(), cpu.end());
  return cpu[cpu.size() / 2];
}

// What one more application costs on an invoice applied once (a sale of the
// shop's) and on the same invoice once it is applied `kAplicaciones` times:
// the settled-mark triggers work the invoice's open amount out again over
// all its applications. The applications in between are stored without
// those triggers (they are the file's past), which are put back before the
// second measure.
void CostoDeAplicar(const std::string& archivo) {
  constexpr int kAplicaciones = 10000;
  SqliteBackend b;
  if (!b.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + archivo)))
    SesionBench::Falla("no abre " + archivo);
  sqlite3* h = b.Manejador();
  sqlite3_exec(h, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
  sqlite3_int64 ultima = 0;
  std::string disparador;
  {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT MAX(ID) FROM MV_APLICACION", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) ultima = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(h,
                       "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = "
                       "'pdv_saldado_aplicacion_alta'",
                       -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW)
      disparador = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  if (ultima == 0 || disparador.empty()) SesionBench::Falla("no hay aplicaciones que medir");
  const double una = CpuUnaAplicacionMas(h, ultima);
  const std::string mas =
      "DROP TRIGGER pdv_saldado_aplicacion_alta; "
      "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, IDCOMPROBANTE, TCO_ORIGEN, "
      "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IDCOMPROBANTE_ORIGEN, IDCOMPLEMENTO_ORIGEN, "
      "IMPORTE) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(kAplicaciones - 1) +
      ") SELECT a.CUENTA, a.TC, a.SUCURSAL, a.NUMERO, a.LETRA, a.IDCOMPROBANTE, a.TCO_ORIGEN, "
      "a.SUCURSAL_ORIGEN, a.NUMERO_ORIGEN, a.LETRA_ORIGEN, a.IDCOMPROBANTE_ORIGEN, "
      "a.IDCOMPLEMENTO_ORIGEN, 0.01 FROM MV_APLICACION a, n WHERE a.ID = " +
      std::to_string(ultima) + "; " + disparador + ";";
  if (sqlite3_exec(h, ("BEGIN IMMEDIATE; " + mas + " COMMIT;").c_str(), nullptr, nullptr,
                   nullptr) != SQLITE_OK)
    SesionBench::Falla(std::string("no se pudieron guardar las aplicaciones: ") +
                       sqlite3_errmsg(h));
  const double muchas = CpuUnaAplicacionMas(h, ultima);
  std::printf(
      "[tienda] Una aplicación más a una factura: %.3f ms de CPU con una aplicación, %.3f ms con "
      "%d (%.0f veces; %.2f µs por aplicación que ya tiene)\n",
      una, muchas, kAplicaciones, una > 0 ? muchas / una : 0.0,
      (muchas - una) * 1e3 / kAplicaciones);
  std::fflush(stdout);
}

// Runs the benchmarks matching `filtro` on a fresh session of one file.
void Corre(ReporteTiempos& reporte, const std::string& parte, bool tienda,
           const std::string& filtro) {
  AbreSesion(parte, tienda);
  benchmark::RunSpecifiedBenchmarks(&reporte, filtro);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const bool tienda : {false, true}) {
    const char* base = tienda ? "tienda" : "demo";
    ReporteTiempos guardado, pantalla;
    std::printf("\n== %s ==\n", tienda ? "Archivo de una tienda (200.000 artículos, 20.000 ventas)"
                                       : "Base de demostración");
    Corre(guardado, std::string("save_") + base, tienda,
          "BM_(GrabacionFactura50|InsercionesCrudas)$");
    Corre(pantalla, std::string("pantalla_") + base, tienda,
          "BM_(VentaPantalla50|InsercionesCrudasPantalla)");
    const double relacion = guardado.RelacionCpu("BM_GrabacionFactura50", "BM_InsercionesCrudas");
    if (relacion > 0)
      std::printf(
          "[%s] Grabación de una factura pagada de %d líneas: %.2f veces (tiempo de CPU) las "
          "mismas "
          "filas insertadas con sentencias preparadas en una transacción (objetivo <= 2)\n",
          base, kLineas, relacion);
    const double venta =
        pantalla.CpuMs("BM_VentaPantalla50/iterations:" + std::to_string(kVentasSeguidas));
    const double crudas = pantalla.CpuMs("BM_InsercionesCrudasPantalla");
    const CifrasPantalla& c = Pantalla();
    if (venta > 0) {
      std::printf(
          "[%s] Venta de %d líneas en la pantalla, desde la primera lectura hasta el comprobante "
          "guardado: %.1f ms de CPU (objetivo < 150 ms; %.1f ms la grabación",
          base, kLineas, venta, c.grabacion);
      if (crudas > 0)
        std::printf(", %.2f veces las mismas filas insertadas con sentencias preparadas",
                    c.grabacion / crudas);
      std::printf(")\n");
      if (c.primeras > 0)
        std::printf(
            "[%s] %d ventas seguidas: las diez primeras %.1f ms, las diez últimas %.1f ms de CPU "
            "cada una, relación %.2f (objetivo <= 1,5)\n",
            base, kVentasSeguidas, c.primeras, c.ultimas, c.ultimas / c.primeras);
    }
    std::fflush(stdout);
    if (tienda) CostoDeAplicar(g_sesion->archivo);
  }
  g_sesion.reset();
  benchmark::Shutdown();
  return 0;
}
