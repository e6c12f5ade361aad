// Golden tests over the corpus of real statements (tests/data/corpus): each
// entry is translated (compared with its .golden file) and run on a database
// built from schema/ plus the corpus tables, with its expected outcome.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/fecha_sql.h"
#include "data/interprete_sql.h"
#include "data/procedimientos.h"
#include "data/sqlite_backend.h"
#include "data/valor_sql.h"
#include "platform/error_info.h"
#include "rutas_compilacion.h"
#include "support/base_prueba.h"

namespace fs = std::filesystem;

namespace {

// Rooted at the source tree rather than the build folder, so the golden files rewritten by the
// test land beside the statements they belong to.
const fs::path kCorpus = fs::path(PDV_SOURCE_DIR) / "tests" / "data" / "corpus";

// Binary mode keeps line endings as stored, which matters because the golden text is compared byte
// by byte. A file that cannot be opened reads as empty text, so a missing .golden shows up as a
// failed comparison.
std::string Leer(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

struct Entrada {
  std::string nombre, sql;
  // filas at -1 means the row count is not checked, which leaves 0 free as a real expectation;
  // error at 0 means the statement must succeed.
  long filas = -1, error = 0;
  std::string valor;
  // Tells an expected empty text from an entry that expects no value at all.
  bool conValor = false;
};

// Splits a corpus file into entries. A "--- name" line opens one, expectation lines may follow in
// whatever order, and the rest is its SQL with line breaks kept. Lines before the first "--- " are
// dropped.
std::vector<Entrada> Entradas(const std::string& texto) {
  std::vector<Entrada> r;
  std::istringstream in(texto);
  std::string linea;
  bool cabecera = false;
  while (std::getline(in, linea)) {
    if (linea.rfind("--- ", 0) == 0) {
      r.emplace_back();
      r.back().nombre = linea.substr(4);
      cabecera = true;
      continue;
    }
    if (r.empty()) continue;
    Entrada& e = r.back();
    // Expectations count only while cabecera holds; after the first SQL line, the same text is an
    // ordinary SQL comment and stays in the statement. Each prefix is 10 characters long, so "--
    // filas: 3" leaves "3" for stol, which throws if no number is there.
    if (cabecera && linea.rfind("-- filas: ", 0) == 0) {
      e.filas = std::stol(linea.substr(10));
    } else if (cabecera && linea.rfind("-- error: ", 0) == 0) {
      e.error = std::stol(linea.substr(10));
    } else if (cabecera && linea.rfind("-- valor: ", 0) == 0) {
      e.valor = linea.substr(10);
      e.conValor = true;
    } else {
      cabecera = false;
      e.sql += (e.sql.empty() ? "" : "\n") + linea;
    }
  }
  return r;
}

// The SQLite text of every statement of a batch, one per line, with what the
// interpreter does itself named in front.
void Textos(const NodoSql& n, std::string& out) {
  switch (n.tipo) {
    case NodoSql::Iniciar: out += "[BEGIN TRANSACTION]\n"; break;
    case NodoSql::Confirmar: out += "[COMMIT]\n"; break;
    case NodoSql::Deshacer: out += "[ROLLBACK]\n"; break;
    case NodoSql::Si: out += "[IF] "; break;
    case NodoSql::Llamada: out += "[EXEC " + n.nombre + "] "; break;
    case NodoSql::Truncar: out += "[TRUNCATE " + n.nombre + "]\n"; break;
    default: break;
  }
  if (!n.sql.sql.empty()) out += n.sql.sql;
  // The [IF] and [EXEC] tags end in a blank, not a line break, so their line must be closed here
  // even when the node has no SQL of its own.
  if (!n.sql.sql.empty() || n.tipo == NodoSql::Llamada || n.tipo == NodoSql::Si) out += "\n";
  for (const auto& h : n.hijos) Textos(h, out);
}

// A batch that does not compile yields "ERROR n" instead of failing, so rejected statements have a
// golden text too.
std::string Traduccion(const std::string& sql, const TiposDeNombres* tipos) {
  AnalisisSql a;
  LexicoSql::Analizar(sql, a);
  ErrorProveedor error;
  auto plan = InterpreteSql::Compilar(sql, a, tipos, error);
  if (!plan) return "ERROR " + std::to_string(error.NativeError) + "\n";
  std::string r;
  Textos(plan->raiz, r);
  return r;
}

// The procedures the corpus calls, as the database installation provides them.
void RegistrarProcedimientos() {
  Procedimientos::Registrar("qk_CreaCalendario", [](ContextoProcedimiento& c) {
    PartesFecha desde, hasta;
    if (!FechaSql::Leer(c.Argumento(0).ComoTexto(), desde, true) ||
        !FechaSql::Leer(c.Argumento(1).ComoTexto(), hasta, true))
      throw FalloSql(242, "Fecha no válida");
    // Counting in day numbers crosses months and leap days without special cases, both ends
    // included: 28/02/2024 to 01/03/2024 inserts three rows. A start after the end inserts none.
    for (int64_t d = FechaSql::DiaJuliano(desde.anio, desde.mes, desde.dia);
         d <= FechaSql::DiaJuliano(hasta.anio, hasta.mes, hasta.dia); ++d) {
      PartesFecha p;
      FechaSql::DesdeDia(d, p);
      c.Ejecutar("INSERT INTO MA_CALENDARIO (Fecha, nolaborable) VALUES ('" + FechaSql::Iso(p) + "', 0)");
    }
  });
  Procedimientos::Registrar("sp_ActualizaControl", [](ContextoProcedimiento& c) {
    c.Ejecutar("UPDATE CONTROL_ENVIO SET PENDIENTE = 0 WHERE IDCLIENTE = '" + c.Argumento(0).ComoTexto() + "'");
  });
}

class Corpus : public ::testing::TestWithParam<std::string> {};

// Each corpus file gets its own fresh database, but its entries share one connection and run in
// file order, so a later entry sees what earlier ones changed.
TEST_P(Corpus, TraduceYCorre) {
  RegistrarProcedimientos();
  CarpetaTemporal carpeta;
  Connection cnn;
  cnn.Open(BasePrueba::TextoConexion(BasePrueba::Copiar(carpeta, false)));
  cnn.Execute(Leer(kCorpus / "00_tablas.sql"));
  const auto* motor = dynamic_cast<SqliteBackend*>(cnn.Motor());
  ASSERT_NE(motor, nullptr);

  const fs::path archivo = kCorpus / GetParam();
  std::string golden;
  for (const Entrada& e : Entradas(Leer(archivo))) {
    SCOPED_TRACE(e.nombre);
    golden += "--- " + e.nombre + "\n" + Traduccion(e.sql, motor->Tipos());
    long error = 0;
    Recordset rs;
    try {
      rs = cnn.Execute(e.sql);
    } catch (const ErrorEjecucion& ex) {
      // The provider's native number is preferred; the runtime error number serves only when the
      // connection recorded no error.
      error = cnn.Errors.Count() > 0 ? cnn.Errors(0).NativeError : ex.Info().Number;
      // Adds the message of an unexpected error; the comparison below catches the reverse case, an
      // expected error that never came.
      if (e.error == 0) ADD_FAILURE() << e.sql << "\n -> " << ex.what();
    }
    EXPECT_EQ(error, e.error) << e.sql;
    if (e.filas >= 0) {
      // ASSERT leaves the whole test: the file's remaining entries do not run and its golden text
      // is neither compared nor written.
      ASSERT_EQ(rs.State(), ad::StateOpen) << e.sql;
      EXPECT_EQ(rs.RecordCount(), e.filas) << e.sql;
    }
    if (e.conValor) {
      ASSERT_EQ(rs.State(), ad::StateOpen) << e.sql;
      ASSERT_FALSE(rs.Eof()) << e.sql;
      // Only the first column of the first row is compared, in its SQL text form.
      EXPECT_EQ(ValorSql::Texto(rs(0L).Value()), e.valor) << e.sql;
    }
  }
  fs::path archivoGolden = archivo;
  archivoGolden.replace_extension(".golden");
  const char* modo = std::getenv("PDV_GOLDEN");
  // PDV_GOLDEN=escribir replaces the golden file instead of comparing it; the checks on errors,
  // rows and values above still apply.
  if (modo && std::string(modo) == "escribir") {
    std::ofstream(archivoGolden, std::ios::binary) << golden;
  } else {
    EXPECT_EQ(golden, Leer(archivoGolden)) << "la traducción cambió: " << archivoGolden;
  }
}

std::vector<std::string> Archivos() {
  std::vector<std::string> r;
  for (const auto& e : fs::directory_iterator(kCorpus)) {
    const std::string n = e.path().filename().string();
    // The table script is left out because every test runs it as setup.
    if (e.path().extension() == ".sql" && n != "00_tablas.sql") r.push_back(n);
  }
  // Directory order is unspecified; sorting keeps the order of the tests stable.
  std::sort(r.begin(), r.end());
  return r;
}

INSTANTIATE_TEST_SUITE_P(Archivos, Corpus, ::testing::ValuesIn(Archivos()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           // GoogleTest names cannot contain a dot, so "01_x.sql" becomes "01_x".
                           // File names must therefore differ before their first dot.
                           return p.param.substr(0, p.param.find('.'));
                         });

}  // namespace
