// The ODBC backend; see odbc_backend.h.
#include "data/odbc/odbc_backend.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/errores_ado.h"
#include "data/odbc/conexion_odbc.h"
#include "data/odbc/diagnostico_odbc.h"
#include "data/odbc/lote_odbc.h"
#include "data/odbc/tipo_odbc.h"
#include "platform/encoding.h"
#include "platform/rutas.h"

namespace {

using Conversion = TipoDeclarado::Conversion;

// Results a batch may produce before the backend stops asking for more.
constexpr int kMaximoResultados = 1000000;

// ODBC declares its input texts without const, hence the cast. A view need not end in a zero byte,
// so its length must go with it; SQL_NTS is used here only with literals.
SQLCHAR* Sql(std::string_view s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.data())); }

SQLINTEGER Largo(std::string_view s) { return static_cast<SQLINTEGER>(s.size()); }

// An amount written by the engine with a decimal point ("123.4500", "-0.5",
// "1e+20"), exactly, rounded half to even to four decimals.
TipoImporte ImporteDeTexto(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  bool negativo = false;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    negativo = t.front() == '-';
    t.remove_prefix(1);
  }
  // An exponent, any other character, an empty text or more than 40 characters goes through a
  // double, as "1e+20" does. The sign was cut off above, so it is put back on the result.
  if (t.empty() || t.size() > 40 || t.find_first_not_of("0123456789.") != std::string_view::npos) {
    double d = 0;
    std::sscanf(std::string(t).c_str(), "%lf", &d);
    return TipoImporte::FromDouble(negativo ? -d : d);
  }
  const size_t punto = t.find('.');
  const std::string_view entera = t.substr(0, punto);
  const std::string_view fraccion = punto == std::string_view::npos ? "" : t.substr(punto + 1);
  __int128 raw = 0;
  for (char c : entera) raw = raw * 10 + (c - '0');
  // Four decimals are taken, with zeros for those the text lacks: for "-0.5" raw goes 5, 50, 500,
  // 5000 and is negated below.
  for (size_t i = 0; i < 4; ++i) raw = raw * 10 + (i < fraccion.size() ? fraccion[i] - '0' : 0);
  if (fraccion.size() > 4) {  // half to even on the rest
    const int primero = fraccion[4] - '0';
    const bool resto = fraccion.find_first_not_of('0', 5) != std::string_view::npos;
    // "1.00005" is an exact half on the even 10000 and stays; "1.00015" is a half on the odd 10001
    // and becomes 10002; "1.000051" is above the half and becomes 10001. The sign comes later, so
    // negative amounts round the same way.
    if (primero > 5 || (primero == 5 && (resto || (raw & 1)))) ++raw;
  }
  if (negativo) raw = -raw;
  // Beyond 64 bits, FromDouble gets a number far too large for an amount, so overflow is handled
  // in one place.
  if (raw > INT64_MAX || raw < INT64_MIN) return TipoImporte::FromDouble(negativo ? -1e300 : 1e300);
  return TipoImporte::FromRaw(static_cast<int64_t>(raw));
}

// The engine's text of an amount: "-123.4500".
std::string TextoImporte(TipoImporte m) {
  const int64_t raw = m.Raw();
  // Negating as unsigned also works for INT64_MIN, whose positive value does not fit an int64_t.
  // The sign is printed apart because raw -5000 has 0 as its whole part, and "%llu" alone would
  // lose the minus of "-0.5000".
  const uint64_t abs = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%llu.%04llu", raw < 0 ? "-" : "",
                static_cast<unsigned long long>(abs / 10000),
                static_cast<unsigned long long>(abs % 10000));
  return buf;
}

// A statement handle of a connection, freed when it goes out of scope.
class Sentencia {
 public:
  // A failed allocation leaves a null handle and does not throw, so callers must test h() before
  // using it. A wait of 0 leaves ODBC's default, which is no limit.
  Sentencia(SQLHDBC dbc, int tiempoEspera) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h_))) h_ = SQL_NULL_HSTMT;
    if (h_ && tiempoEspera > 0)
      SQLSetStmtAttr(h_, SQL_ATTR_QUERY_TIMEOUT,
                     reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(tiempoEspera)), 0);
  }
  ~Sentencia() {
    if (h_) SQLFreeHandle(SQL_HANDLE_STMT, h_);
  }
  // The handle has one owner; a copy would free it a second time.
  Sentencia(const Sentencia&) = delete;
  Sentencia& operator=(const Sentencia&) = delete;
  SQLHSTMT h() const { return h_; }

 private:
  SQLHSTMT h_ = SQL_NULL_HSTMT;
};

// One parameter of EjecutarPropio with the buffer ODBC reads from.
struct Parametro {
  SQLSMALLINT tipoC = SQL_C_CHAR, tipoSql = SQL_VARCHAR, decimales = 0;
  SQLULEN tamano = 1;
  SQLLEN indicador = 0;
  std::string texto;
  int64_t entero = 0;
  double doble = 0;
  unsigned char bit = 0;
  SQL_TIMESTAMP_STRUCT fecha{};
  // The address must belong to the member that tipoC names, so tipoC and the value are set before
  // this is called. Assigning texto afterwards could move its characters away from the address
  // already bound.
  SQLPOINTER Datos() {
    switch (tipoC) {
      case SQL_C_SBIGINT:
        return &entero;
      case SQL_C_DOUBLE:
        return &doble;
      case SQL_C_BIT:
        return &bit;
      case SQL_C_TYPE_TIMESTAMP:
        return &fecha;
      default:
        return texto.data();
    }
  }
};

}  // namespace

// Holds the connection and does the work behind the public methods. A batch goes from Ejecutar to
// LoteSqlServer or LoteOtro, then through Correr to Resultados, which reads rows with Filas and
// Valor. Errors go into the list shared with OdbcBackend; the public operations clear that list
// before they start, and the methods here only add to it.
struct OdbcBackend::Impl {
  explicit Impl(ColeccionErrores& e) : errores(e) {}

  ColeccionErrores& errores;
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool abierto = false;
  // While connecting this is what Traducir expects, so that diagnostics of a failed connection can
  // be read; Abrir then sets it from the name the engine gives itself.
  bool sqlServer = false;
  bool sqlite = false;
  std::string motor;
  std::string baseDatos;  // as the connection text named it
  // In seconds. Each Sentencia takes it when it is created, so a change reaches later statements
  // only.
  int tiempoEspera = 0;
  // Other engines: the count this backend keeps. SQL Server: the last count read.
  mutable int nivel = 0;
  // Cleared when a batch or statement may have moved the count unseen; NivelServidor asks again
  // and sets it. Mutable, like `nivel`, because that refresh happens inside const methods.
  mutable bool nivelVigente = true;  // SQL Server: `nivel` still holds the server's count

  // ODBC wants the connection freed before its environment. Both handles are reset, so a second
  // call does nothing. A connected handle must be disconnected first, as Cerrar does.
  void Liberar() {
    if (dbc) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env) SQLFreeHandle(SQL_HANDLE_ENV, env);
    dbc = SQL_NULL_HDBC;
    env = SQL_NULL_HENV;
  }

  void Error(long number, long nativo, const char* estado, std::string texto) {
    ErrorProveedor e;
    e.Number = number;
    e.NativeError = nativo;
    e.SQLState = estado;
    e.Description = std::move(texto);
    e.Source = DiagnosticoOdbc::kFuente;
    errores.Agregar(std::move(e));
  }

  // True means closed, with the error already in the list, so a caller can return at once.
  bool Cerrada() {
    if (abierto) return false;
    Error(ado::ConexionCerrada, 0, "08003",
          "La conexión no se puede usar para realizar esta operación. Está cerrada o no es "
          "válida en este contexto.");
    return true;
  }

  // Diagnostics of a handle after a call that returned `rc`; false when it was an error.
  bool Revisar(SQLRETURN rc, SQLSMALLINT tipo, SQLHANDLE h, std::vector<std::string>* mensajes,
               const char* sinDetalle = "La operación ODBC falló.") {
    if (rc == SQL_SUCCESS || rc == SQL_NO_DATA) return true;
    const int n = DiagnosticoOdbc::Leer(tipo, h, sqlServer, errores, mensajes, !SQL_SUCCEEDED(rc));
    // A call that ODBC reports as successful still gives false when Leer counted errors among its
    // diagnostics. For a real failure without any, sinDetalle supplies the entry.
    if (SQL_SUCCEEDED(rc)) return n == 0;
    if (n == 0) Error(ado::Falla, 0, "HY000", sinDetalle);
    return false;
  }

  // ----- values -----

  // Character or binary data of a column, in pieces; false on a real error.
  bool Bytes(SQLHSTMT s, SQLUSMALLINT col, SQLSMALLINT tipoC, std::string& out, bool& nulo) {
    out.clear();
    nulo = false;
    char buf[8192];
    // Each piece of character data ends in a zero byte, so a full buffer carries 8191 characters;
    // binary data has no terminator and uses all 8192.
    const SQLLEN terminador = tipoC == SQL_C_CHAR ? 1 : 0;
    for (;;) {
      SQLLEN ind = 0;
      const SQLRETURN rc = SQLGetData(s, col, tipoC, buf, sizeof buf, &ind);
      if (rc == SQL_NO_DATA) return true;
      if (!SQL_SUCCEEDED(rc)) return Revisar(rc, SQL_HANDLE_STMT, s, nullptr);
      if (ind == SQL_NULL_DATA) {
        nulo = true;
        return true;
      }
      const SQLLEN lleno = static_cast<SQLLEN>(sizeof buf) - terminador;
      // `ind` is the length that was left before this call, or SQL_NO_TOTAL when the driver cannot
      // tell. A text of 10000 bytes comes as 10000 with n = 8191, then as 1809 with n = 1809 and
      // SQL_SUCCESS, which ends the loop.
      const SQLLEN n = (ind == SQL_NO_TOTAL || ind > lleno) ? lleno : ind;
      out.append(buf, static_cast<size_t>(n));
      if (rc == SQL_SUCCESS) return true;
    }
  }

  // A column whose native read failed by conversion is read again as text.
  bool Conversion22(SQLHSTMT s) {
    // Class 22 of SQLSTATE is for data exceptions, such as a value that does not convert. This
    // must directly follow the failed call, because the next one on the handle replaces its
    // diagnostics. Nothing is added to the error list, as the value gets a second chance.
    SQLCHAR estado[6] = {};
    SQLINTEGER nativo;
    SQLSMALLINT largo;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, s, 1, estado, &nativo, nullptr, 0, &largo)))
      return false;
    return estado[0] == '2' && estado[1] == '2';
  }

  bool Valor(SQLHSTMT s, SQLUSMALLINT col, Conversion conv, const InfoCampo& c, Variant& v) {
    SQLLEN ind = 0;
    SQLRETURN rc = SQL_ERROR;
    switch (conv) {
      case TipoDeclarado::Entero:
      case TipoDeclarado::Booleano: {
        SQLBIGINT n = 0;
        rc = SQLGetData(s, col, SQL_C_SBIGINT, &n, 0, &ind);
        if (SQL_SUCCEEDED(rc)) {
          if (ind == SQL_NULL_DATA)
            v = Variant::Nulo();
          else if (conv == TipoDeclarado::Booleano)
            v = Variant(n != 0);
          else
            v = Variant(static_cast<long long>(n));
          return true;
        }
        break;
      }
      case TipoDeclarado::Doble: {
        double d = 0;
        rc = SQLGetData(s, col, SQL_C_DOUBLE, &d, 0, &ind);
        if (SQL_SUCCEEDED(rc)) {
          v = ind == SQL_NULL_DATA ? Variant::Nulo() : Variant(d);
          return true;
        }
        break;
      }
      case TipoDeclarado::FechaHora: {
        SQL_TIMESTAMP_STRUCT f{};
        rc = SQLGetData(s, col, SQL_C_TYPE_TIMESTAMP, &f, 0, &ind);
        if (SQL_SUCCEEDED(rc)) {
          if (ind == SQL_NULL_DATA) {
            v = Variant::Nulo();
            return true;
          }
          try {
            // The fraction is not carried over: a time of 10:15:30.997 is kept as 10:15:30.
            v = Variant(Fecha(f.year, f.month, f.day, f.hour, f.minute, f.second));
          } catch (const std::exception&) {  // outside the years a Fecha holds: as text
            char buf[40];
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day,
                          f.hour, f.minute, f.second);
            v = Variant(std::string(buf));
          }
          return true;
        }
        break;
      }
      case TipoDeclarado::Binario: {
        std::string b;
        bool nulo;
        // Binary data has no second read as text and no UTF-8 repair, so its bytes arrive
        // unchanged.
        if (!Bytes(s, col, SQL_C_BINARY, b, nulo)) return false;
        v = nulo ? Variant::Nulo() : Variant(std::move(b));
        return true;
      }
      default:
        // Amounts and texts have no native read; success lets them pass the check below and be
        // read as characters. For amounts that gives ImporteDeTexto the engine's own decimal
        // digits.
        rc = SQL_SUCCESS;
        break;
    }
    // Only a conversion failure goes on to the text read; any other error is reported and ends the
    // value here.
    if (!SQL_SUCCEEDED(rc) && !Conversion22(s)) return Revisar(rc, SQL_HANDLE_STMT, s, nullptr);

    std::string t;
    bool nulo;
    if (!Bytes(s, col, SQL_C_CHAR, t, nulo)) return false;
    if (nulo) {
      v = Variant::Nulo();
      return true;
    }
    if (!EsUtf8Valido(t)) t = Utf8Reparado(t);
    if (conv == TipoDeclarado::Importe) {
      try {
        v = Variant(ImporteDeTexto(t));
        return true;
      } catch (const std::exception&) {
        // not a number: keep the text
      }
    } else if (conv == TipoDeclarado::FechaHora) {
      // When Lee finds no date, the text is kept as it came by the assignment at the end.
      if (auto f = Fecha::Lee(t)) {
        v = Variant(*f);
        return true;
      }
    } else if (conv == TipoDeclarado::TextoFijo) {
      // Restores the declared width when the text comes without its trailing blanks: "ABC" in a
      // column of size 10 gets 7 spaces. The length is taken from Utf8Largo and not from the byte
      // count.
      const size_t largo = Utf8Largo(t);
      if (c.DefinedSize > 0 && largo < static_cast<size_t>(c.DefinedSize))
        t.append(static_cast<size_t>(c.DefinedSize) - largo, ' ');
    }
    v = Variant(std::move(t));
    return true;
  }

  std::string AtributoTexto(SQLHSTMT s, SQLUSMALLINT col, SQLUSMALLINT campo) {
    char buf[256] = {};
    SQLSMALLINT largo = 0;
    // An attribute the driver cannot give is "" and adds no error, as it must not spoil a result
    // that can be read. strnlen limits the copy because `largo` may report the full length of a
    // text that was cut.
    if (!SQL_SUCCEEDED(SQLColAttribute(s, col, campo, buf, sizeof buf, &largo, nullptr))) return {};
    return std::string(buf, strnlen(buf, sizeof buf));
  }

  // Columns and every row of the current result set.
  bool Filas(SQLHSTMT s, SQLSMALLINT columnas, ResultadoConsulta& out) {
    out = {};
    std::vector<Conversion> conv;
    // ODBC numbers columns from 1, so column c belongs to index c - 1 in conv, out.campos and each
    // row; these lists must stay parallel.
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columnas); ++c) {
      char nombre[512] = {};
      SQLSMALLINT largoNombre = 0, tipo = 0, decimales = 0, nulos = SQL_NULLABLE_UNKNOWN;
      SQLULEN tamano = 0;
      const SQLRETURN rc = SQLDescribeCol(s, c, reinterpret_cast<SQLCHAR*>(nombre), sizeof nombre,
                                          &largoNombre, &tipo, &tamano, &decimales, &nulos);
      if (!SQL_SUCCEEDED(rc)) return Revisar(rc, SQL_HANDLE_STMT, s, nullptr);
      InfoCampo f;
      f.Name = std::string(nombre, strnlen(nombre, sizeof nombre));
      conv.push_back(TipoOdbc::Describir(tipo, AtributoTexto(s, c, SQL_DESC_TYPE_NAME),
                                         static_cast<unsigned long>(tamano), decimales, f));
      // Only a definite SQL_NO_NULLS makes the column refuse nulls; "unknown" counts as nullable.
      f.Nullable = nulos != SQL_NO_NULLS;
      f.TablaBase = AtributoTexto(s, c, SQL_DESC_BASE_TABLE_NAME);
      f.ColumnaBase = AtributoTexto(s, c, SQL_DESC_BASE_COLUMN_NAME);
      out.campos.push_back(std::move(f));
    }
    for (;;) {
      const SQLRETURN rc = SQLFetch(s);
      if (rc == SQL_NO_DATA) return true;
      if (!SQL_SUCCEEDED(rc)) return Revisar(rc, SQL_HANDLE_STMT, s, nullptr);
      std::vector<Variant> fila(out.campos.size());
      // Left to right, each value read before the next column: ODBC guarantees SQLGetData only in
      // increasing column order.
      for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columnas); ++c)
        if (!Valor(s, c, conv[c - 1], out.campos[c - 1], fila[c - 1])) return false;
      // Added once complete, so a failure midway leaves the earlier rows in `out` without the
      // broken one.
      out.filas.push_back(std::move(fila));
    }
  }

  // Every result of an executed statement: the first result set into `filas`
  // (when given), row counts summed into `afectados`, messages into `mensajes`.
  // False when any part of it failed; the rest of the results is still read,
  // as SQL Server goes on with a batch after most errors.
  bool Resultados(SQLHSTMT s, SQLRETURN rc, ResultadoConsulta* filas, bool* conFilas,
                  long long* afectados, std::vector<std::string>* mensajes) {
    bool ok = true;
    for (int vuelta = 0; vuelta < kMaximoResultados; ++vuelta) {
      if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE || rc == SQL_NEED_DATA ||
          rc == SQL_STILL_EXECUTING) {
        ok = false;
        // Marks where the errors of this round begin, so that the first new one can be looked up
        // below.
        const size_t antes = static_cast<size_t>(errores.Count());
        if (DiagnosticoOdbc::Leer(SQL_HANDLE_STMT, s, sqlServer, errores, mensajes, true) == 0) {
          // Nothing more from the driver: the statement is over.
          if (vuelta == 0) Error(ado::Falla, 0, "HY000", "La operación ODBC falló.");
          return false;
        }
        // Only a plain SQL_ERROR on a live connection allows asking for the next result. HY010 is
        // ODBC's function sequence error: the statement has nothing left to continue, and asking
        // again would repeat it.
        if (rc != SQL_ERROR || ConexionPerdida() ||
            errores(static_cast<long>(antes)).SQLState == "HY010")
          return false;
      } else if (rc == SQL_SUCCESS_WITH_INFO) {
        // This return code also brings PRINT output and warnings, which do no harm; the batch
        // fails only when Leer counts errors among them.
        if (DiagnosticoOdbc::Leer(SQL_HANDLE_STMT, s, sqlServer, errores, mensajes, false) > 0)
          ok = false;
      }
      if (SQL_SUCCEEDED(rc)) {
        SQLSMALLINT columnas = 0;
        SQLNumResultCols(s, &columnas);
        if (columnas > 0) {
          // conFilas is set even when reading the set failed, so a later set cannot take its
          // place. Further sets are passed over by SQLMoreResults.
          if (filas && !*conFilas) {
            if (!Filas(s, columnas, *filas)) ok = false;
            *conFilas = true;
          }
        } else {
          SQLLEN n = -1;
          // A negative total means that no count has come yet: statements that touch 3 and 2 rows
          // take it from -1 to 3 and then 5. A driver that answers -1 for "unknown" leaves it
          // alone.
          if (SQL_SUCCEEDED(SQLRowCount(s, &n)) && n >= 0)
            *afectados = (*afectados < 0 ? 0 : *afectados) + n;
        }
      } else if (rc == SQL_NO_DATA && vuelta == 0) {
        *afectados = *afectados < 0 ? 0 : *afectados;  // a searched change that touched no row
      }
      // Drops what is left of the current result. An error in a later statement of the batch
      // appears here, which is why rc goes round the loop again.
      rc = SQLMoreResults(s);
      if (rc == SQL_NO_DATA) return ok;
    }
    return ok;
  }

  // Judged from the collected errors and not from the handle, so it means something only while the
  // list belongs to the current operation.
  bool ConexionPerdida() const {
    for (const ErrorProveedor& e : errores)
      if (e.NativeError == 11) return true;
    return false;
  }

  // Runs text directly; results are read and dropped, except the rows for `filas`.
  bool Directo(std::string_view sql, ResultadoConsulta* filas = nullptr,
               std::vector<std::string>* mensajes = nullptr, long long* afectados = nullptr) {
    // Each run has its own statement, freed on return, so no open result is left to block the next
    // command on the connection.
    Sentencia st(dbc, tiempoEspera);
    if (!st.h()) return Revisar(SQL_ERROR, SQL_HANDLE_DBC, dbc, mensajes);
    long long n = -1;
    bool conFilas = false;
    const SQLRETURN rc = SQLExecDirect(st.h(), Sql(sql), Largo(sql));
    const bool ok = Resultados(st.h(), rc, filas, &conFilas, &n, mensajes);
    if (afectados) *afectados = n;
    return ok;
  }

  // The first value of the first row of a query, without touching the errors.
  bool Escalar(std::string_view sql, Variant& v) const {
    // Goes past Sentencia and Resultados so that a side question cannot add errors to the list a
    // caller may still read. No query timeout is set, and a value is cut at 63 bytes, enough for
    // the short numbers asked for here.
    SQLHSTMT s = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s))) return false;
    bool ok = false;
    if (SQL_SUCCEEDED(SQLExecDirect(s, Sql(sql), Largo(sql))) && SQL_SUCCEEDED(SQLFetch(s))) {
      char buf[64] = {};
      SQLLEN ind = 0;
      if (SQL_SUCCEEDED(SQLGetData(s, 1, SQL_C_CHAR, buf, sizeof buf, &ind))) {
        ok = true;
        v = ind == SQL_NULL_DATA ? Variant::Nulo()
                                 : Variant(std::string(buf, strnlen(buf, sizeof buf)));
      }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    return ok;
  }

  int NivelServidor() const {
    Variant v;
    // If the query fails, the last known count is returned and nivelVigente is left as it was, so
    // the next call asks again.
    if (Escalar("SELECT @@TRANCOUNT", v) && !v.IsNull()) {
      nivel = static_cast<int>(std::strtol(v.ComoTexto().c_str(), nullptr, 10));
      nivelVigente = true;
    }
    return nivel;
  }

  // ----- transactions of engines other than SQL Server -----

  bool Autocommit(bool si) {
    // ODBC has no call that begins a transaction: with autocommit off, the next statement opens
    // one. Turning it on again commits whatever is pending, so Terminar ends the transaction
    // first.
    const SQLRETURN rc = SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(
                                               si ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                                           SQL_IS_UINTEGER);
    return Revisar(rc, SQL_HANDLE_DBC, dbc, nullptr);
  }

  // Ends the ODBC transaction; a failed commit is rolled back and reported.
  bool Terminar(bool confirmar) {
    bool ok = Revisar(SQLEndTran(SQL_HANDLE_DBC, dbc, confirmar ? SQL_COMMIT : SQL_ROLLBACK),
                      SQL_HANDLE_DBC, dbc, nullptr);
    // Without this rollback the pending work would be committed when autocommit comes back on. Its
    // own result is ignored, as the failed commit has already been reported.
    if (!ok && confirmar) SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
    // Autocommit stands first so that it runs even when ok is false.
    return Autocommit(true) && ok;
  }

  // SQL Server keeps the count: the statement goes to it, and the count known
  // before moves as the statement moves it (`nuevo` from the old count).
  bool EnServidor(const char* sql, int (*nuevo)(int)) {
    // A count that was unknown stays unknown, and a failed statement makes it so; NivelTransaccion
    // then asks the server. From a known 1, BEGIN gives 2, while COMMIT and ROLLBACK both give 0.
    const bool conocido = nivelVigente;
    const bool ok = Directo(sql);
    nivelVigente = conocido && ok;
    if (nivelVigente) nivel = nuevo(nivel);
    return ok;
  }

  bool SinTransaccion(long nativo, const char* sentencia) {
    // Other engines give the same answer as SQL Server, with its numbers 3902 for COMMIT and 3903
    // for ROLLBACK. It returns false so that callers can pass the result straight on.
    errores.Agregar(ErrorNativo(nativo,
                                std::string("La solicitud ") + sentencia +
                                    " no tiene la correspondiente BEGIN TRANSACTION.",
                                DiagnosticoOdbc::kFuente));
    return false;
  }

  bool Iniciar() {
    if (sqlServer) return EnServidor("BEGIN TRANSACTION", [](int n) { return n + 1; });
    // Only the outermost level reaches the driver: the first call turns autocommit off and makes
    // nivel 1, a second just makes it 2. If the driver refuses, nivel stays 0.
    if (nivel == 0 && !Autocommit(false)) return false;
    ++nivel;
    return true;
  }

  bool Confirmar() {
    if (sqlServer) return EnServidor("COMMIT TRANSACTION", [](int n) { return n - 1; });
    if (nivel == 0) return SinTransaccion(3902, "COMMIT TRANSACTION");
    // An inner commit only lowers the count, as on SQL Server: from 2, the first call leaves 1 and
    // returns, and the second reaches 0 and really commits.
    if (--nivel > 0) return true;
    return Terminar(true);
  }

  bool Deshacer() {
    if (sqlServer) return EnServidor("ROLLBACK TRANSACTION", [](int) { return 0; });
    if (nivel == 0) return SinTransaccion(3903, "ROLLBACK TRANSACTION");
    // A rollback undoes all levels at once, whatever the depth. The count is reset first, so it is
    // 0 even if the driver reports a failure.
    nivel = 0;
    return Terminar(false);
  }

  // ----- batches -----

  bool LoteSqlServer(std::string_view lote, ResultadoLote& r, bool envolver) {
    // The batch may hold its own BEGIN, COMMIT or ROLLBACK, so the known count no longer stands;
    // NivelTransaccion will ask when needed.
    nivelVigente = false;
    long base = 0;
    if (envolver) {
      // One round trip: the count before the batch, then the wrapper.
      ResultadoConsulta cuenta;
      // The count is selected before BEGIN raises it, so `base` is the caller's own level. The
      // savepoint is the place a failed batch goes back to when that level is not 0.
      if (!Directo("SELECT @@TRANCOUNT; BEGIN TRANSACTION; SAVE TRANSACTION pdv_lote", &cuenta))
        return false;
      if (!cuenta.filas.empty() && !cuenta.filas[0].empty())
        base = static_cast<long>(cuenta.filas[0][0].ComoEntero());
    }
    bool ok = Correr(lote, r);
    if (!envolver) return ok;
    if (ok) {
      // Lowers the count by the wrapper's one level: with base 0 this makes the work permanent,
      // with base 1 the caller's transaction stays open. The test covers a batch that ended the
      // transaction itself.
      ok = Directo("IF @@TRANCOUNT > 0 COMMIT TRANSACTION");
    } else if (!ConexionPerdida()) {
      // Undo the batch's work only; a caller's transaction keeps what it did before.
      const std::string b = std::to_string(base);
      // With base 1 the wrapper made the count 2. Going back to the savepoint undoes the work but
      // does not lower the count, so the loop commits until 1 is left. If the server has already
      // rolled everything back, the count is 0 and nothing runs.
      Directo(base == 0 ? std::string("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION")
                        : "IF @@TRANCOUNT > 0 BEGIN ROLLBACK TRANSACTION pdv_lote; WHILE "
                          "@@TRANCOUNT > " +
                              b + " COMMIT TRANSACTION END");
    }
    return ok;
  }

  bool LoteOtro(std::string_view lote, const AnalisisLote& a, ResultadoLote& r, bool envolver) {
    // These engines have their levels counted in nivel, so a batch that is just a transaction
    // statement is carried out here and its text is not sent.
    switch (a.transaccion) {
      case AnalisisLote::Iniciar:
        return Iniciar();
      case AnalisisLote::Confirmar:
        return Confirmar();
      case AnalisisLote::Deshacer:
        return Deshacer();
      case AnalisisLote::Ninguna:
        break;
    }
    // Inside an open transaction the batch simply joins it, and the caller's later commit or
    // rollback decides its fate.
    const bool propia = envolver && nivel == 0;
    if (propia && !Autocommit(false)) return false;
    bool ok = Correr(lote, r);
    // Commits or rolls back according to ok, and stands first in the expression so that it runs in
    // both cases.
    if (propia) ok = Terminar(ok) && ok;
    return ok;
  }

  bool Correr(std::string_view lote, ResultadoLote& r) {
    // Results add to what `r` already holds, and a set conFilas blocks new rows, so `r` must be
    // fresh; Ejecutar resets it.
    Sentencia st(dbc, tiempoEspera);
    if (!st.h()) return Revisar(SQL_ERROR, SQL_HANDLE_DBC, dbc, &r.mensajes);
    const SQLRETURN rc = SQLExecDirect(st.h(), Sql(lote), Largo(lote));
    return Resultados(st.h(), rc, &r.filas, &r.conFilas, &r.afectados, &r.mensajes);
  }

  // ----- parameters -----

  void Preparar(const Variant& v, Parametro& p) {
    // Sets only what differs from the defaults of Parametro, so `p` must be new. A null sends just
    // its indicator.
    switch (v.Tipo()) {
      case Variant::Empty:
      case Variant::Null:
        p.indicador = SQL_NULL_DATA;
        break;
      case Variant::Boolean:
        p.tipoC = SQL_C_BIT;
        p.tipoSql = SQL_BIT;
        p.bit = v.ComoBooleano() ? 1 : 0;
        break;
      case Variant::Integer:
        p.tipoC = SQL_C_SBIGINT;
        p.tipoSql = SQL_BIGINT;
        p.tamano = 19;
        p.entero = v.ComoEntero();
        break;
      case Variant::Double:
        p.tipoC = SQL_C_DOUBLE;
        p.tipoSql = SQL_DOUBLE;
        p.tamano = 15;
        p.doble = v.ComoDoble();
        break;
      case Variant::Money:
        // tipoC stays text: the driver turns "12.5000" into DECIMAL(19,4), and the amount never
        // passes through a double.
        p.tipoSql = SQL_DECIMAL;
        p.tamano = 19;
        p.decimales = 4;
        p.texto = TextoImporte(v.ComoImporte());
        p.indicador = static_cast<SQLLEN>(p.texto.size());
        break;
      case Variant::Date:
        if (sqlServer) {
          const Fecha f = v.ComoFecha();
          p.tipoC = SQL_C_TYPE_TIMESTAMP;
          p.tipoSql = SQL_TYPE_TIMESTAMP;
          // 23 characters and 3 decimals describe "yyyy-mm-dd hh:mm:ss.fff", the form of a SQL
          // Server datetime.
          p.tamano = 23;
          p.decimales = 3;
          p.fecha = SQL_TIMESTAMP_STRUCT{static_cast<SQLSMALLINT>(f.Anio()),
                                         static_cast<SQLUSMALLINT>(f.Mes()),
                                         static_cast<SQLUSMALLINT>(f.Dia()),
                                         static_cast<SQLUSMALLINT>(f.Hora()),
                                         static_cast<SQLUSMALLINT>(f.Minuto()),
                                         static_cast<SQLUSMALLINT>(f.Segundo()),
                                         0};
        } else {  // the stored form of the embedded layout
          p.texto = v.ComoFecha().TextoISO();
          p.tamano = p.texto.size();
          p.indicador = static_cast<SQLLEN>(p.texto.size());
        }
        break;
      case Variant::Text:
        p.texto = v.ComoTexto();
        // An empty text is declared with size 1, since a VARCHAR of size 0 is not valid, and its
        // indicator of 0 carries the real length. Above 8000 bytes, the limit of VARCHAR(n) on SQL
        // Server, it goes as long text.
        p.tamano = std::max<SQLULEN>(1, p.texto.size());
        if (p.texto.size() > 8000) p.tipoSql = SQL_LONGVARCHAR;
        p.indicador = static_cast<SQLLEN>(p.texto.size());
        break;
    }
  }

  // A null takes the type the statement expects there, when the driver can tell.
  void TipoDelNulo(SQLHSTMT s, SQLUSMALLINT i, Parametro& p) {
    // Needs a prepared statement. Without an answer the null stays VARCHAR, which SQL Server does
    // not convert by itself to some types, such as VARBINARY.
    SQLSMALLINT tipo = 0, decimales = 0, nulos = 0;
    SQLULEN tamano = 0;
    if (SQL_SUCCEEDED(SQLDescribeParam(s, i, &tipo, &tamano, &decimales, &nulos)) && tipo != 0) {
      p.tipoSql = tipo;
      p.tamano = std::max<SQLULEN>(1, tamano);
      p.decimales = decimales;
    }
  }
};

OdbcBackend::OdbcBackend() : d_(std::make_unique<Impl>(errores_)) {}

OdbcBackend::~OdbcBackend() { Cerrar(); }

bool OdbcBackend::Abrir(const ParametrosConexion& p) {
  // Opening again replaces the old connection, whose pending work is rolled back first.
  Cerrar();
  errores_.Clear();
  DestinoOdbc destino = ConexionOdbc::Traducir(p);
  if (destino.cadena.empty()) {
    d_->Error(ado::ProveedorNoEncontrado, 0, "IM002",
              "No se encontró el proveedor. Puede que no esté instalado correctamente.");
    return false;
  }
  Impl& d = *d_;
  d.sqlServer = destino.sqlServer;
  // ODBC fixes this order: the version must be declared on the environment before a connection can
  // be allocated from it.
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &d.env)) ||
      !SQL_SUCCEEDED(SQLSetEnvAttr(d.env, SQL_ATTR_ODBC_VERSION,
                                   reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) ||
      !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, d.env, &d.dbc))) {
    d.Error(ado::Falla, 0, "HY001", "No se pudo iniciar el administrador de controladores ODBC.");
    d.Liberar();
    return false;
  }
  // The login limit has an effect only when it is set before connecting.
  SQLSetConnectAttr(d.dbc, SQL_ATTR_LOGIN_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(destino.tiempoConexion)), 0);
  const SQLRETURN rc = SQLDriverConnect(d.dbc, nullptr, Sql(destino.cadena),
                                        static_cast<SQLSMALLINT>(destino.cadena.size()), nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT);
  std::fill(destino.cadena.begin(), destino.cadena.end(), '\0');  // it held the password
  if (!SQL_SUCCEEDED(rc)) {
    // The diagnostics live in the connection handle, so they are read before Liberar frees it.
    d.Revisar(rc, SQL_HANDLE_DBC, d.dbc, nullptr, "No se pudo abrir la conexión ODBC.");
    d.Liberar();
    return false;
  }
  // Set before the session options below, so that Cerrar also disconnects if one of them fails.
  d.abierto = true;
  char nombre[128] = {};
  SQLSMALLINT largo = 0;
  SQLGetInfo(d.dbc, SQL_DBMS_NAME, nombre, sizeof nombre, &largo);
  d.motor = std::string(nombre, strnlen(nombre, sizeof nombre));
  d.sqlServer = d.motor.find("SQL Server") != std::string::npos;
  d.sqlite = d.motor.rfind("SQLite", 0) == 0;
  d.baseDatos = p.baseDatos;
  d.nivel = 0;
  d.nivelVigente = true;
  if (d.sqlServer) {
    // Reads take no shared locks and do not wait for writers, so they can see uncommitted rows.
    // DATEFORMAT dmy makes the server read the day before the month in texts such as 05/03. If
    // either fails, the connection is closed and not left half prepared.
    const SQLRETURN ri = SQLSetConnectAttr(
        d.dbc, SQL_ATTR_TXN_ISOLATION,
        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_TXN_READ_UNCOMMITTED)), 0);
    if (!d.Revisar(ri, SQL_HANDLE_DBC, d.dbc, nullptr) || !d.Directo("SET DATEFORMAT dmy")) {
      Cerrar();
      return false;
    }
  }
  return true;
}

void OdbcBackend::Cerrar() {
  Impl& d = *d_;
  if (d.abierto) {
    // An open transaction is undone before leaving, whatever the engine does on its own.
    if (d.sqlServer) {
      Variant v;
      // Escalar leaves the error list alone, so the errors that made Abrir close again survive.
      // SELECT 0 gives it a value to fetch.
      d.Escalar("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION; SELECT 0", v);
    } else if (d.nivel > 0) {
      // With autocommit off, SQLDisconnect refuses to work while a transaction is pending.
      SQLEndTran(SQL_HANDLE_DBC, d.dbc, SQL_ROLLBACK);
    }
    SQLDisconnect(d.dbc);
  }
  // Works in any state, since null handles are skipped, so Abrir and the destructor can call it
  // freely. baseDatos is kept, and NombreBase still answers with it.
  d.Liberar();
  d.abierto = false;
  d.nivel = 0;
  d.nivelVigente = true;
  d.motor.clear();
}

bool OdbcBackend::Abierto() const { return d_->abierto; }

bool OdbcBackend::Ejecutar(std::string_view lote, ResultadoLote& r, const OpcionesLote& o) {
  errores_.Clear();
  r = ResultadoLote{};
  if (d_->Cerrada()) return false;
  const AnalisisLote a = LoteOdbc::Analizar(lote);
  // A plain SELECT goes out bare, and so does a BACKUP, which a transaction would make fail. With
  // continuarTrasError the statements that worked must remain, so nothing may undo them together.
  const bool envolver = !o.continuarTrasError && a.escribe && !a.fueraDeTransaccion;
  const bool ok =
      d_->sqlServer ? d_->LoteSqlServer(lote, r, envolver) : d_->LoteOtro(lote, a, r, envolver);
  if (r.conFilas) r.filas.tablaActualizable = a.tablaActualizable;
  // The server's messages come with the batch's answer; a caller that takes
  // them as they come gets them now.
  if (o.alMensaje) {
    for (const std::string& m : r.mensajes) o.alMensaje(m);
    // Already handed over; leaving them would show them to the caller twice.
    r.mensajes.clear();
  }
  // Both must hold: an entry in the list counts as a failure even when the calls themselves
  // succeeded.
  return ok && errores_.Vacia();
}

bool OdbcBackend::EjecutarPropio(std::string_view sql, std::span<const Variant> parametros,
                                 long long* afectados, ResultadoConsulta* filas) {
  errores_.Clear();
  // Gives early returns a defined value: -1 means that no count is known.
  if (afectados) *afectados = -1;
  if (filas) *filas = {};
  Impl& d = *d_;
  if (d.Cerrada()) return false;
  Sentencia st(d.dbc, d.tiempoEspera);
  if (!st.h()) return d.Revisar(SQL_ERROR, SQL_HANDLE_DBC, d.dbc, nullptr);
  // Prepared before binding because TipoDelNulo asks the driver about the parameters of this very
  // statement.
  SQLRETURN rc = SQLPrepare(st.h(), Sql(sql), Largo(sql));
  if (!d.Revisar(rc, SQL_HANDLE_STMT, st.h(), nullptr)) return false;
  std::vector<Parametro> p(parametros.size());  // never resized: ODBC keeps pointers into it
  for (size_t i = 0; i < p.size(); ++i) {
    const auto n = static_cast<SQLUSMALLINT>(i + 1);
    d.Preparar(parametros[i], p[i]);
    if (p[i].indicador == SQL_NULL_DATA) d.TipoDelNulo(st.h(), n, p[i]);
    // The value and its final type must be in place by now, since the driver keeps these addresses
    // and reads them at SQLExecute. Markers are numbered from 1, so parametros[0] is bound as 1.
    rc = SQLBindParameter(st.h(), n, SQL_PARAM_INPUT, p[i].tipoC, p[i].tipoSql, p[i].tamano,
                          p[i].decimales, p[i].Datos(), static_cast<SQLLEN>(p[i].texto.size()),
                          &p[i].indicador);
    if (!d.Revisar(rc, SQL_HANDLE_STMT, st.h(), nullptr)) return false;
  }
  if (d.sqlServer) d.nivelVigente = false;
  long long n = -1;
  bool conFilas = false;
  // Rows that nobody asked for are still fetched into `descarte`, so an error raised while they
  // are produced is noticed.
  ResultadoConsulta descarte;
  rc = SQLExecute(st.h());
  const bool ok = d.Resultados(st.h(), rc, filas ? filas : &descarte, &conFilas, &n, nullptr);
  if (afectados) *afectados = n;
  return ok && errores_.Vacia();
}

bool OdbcBackend::IniciarTransaccion() {
  errores_.Clear();
  return !d_->Cerrada() && d_->Iniciar();
}

bool OdbcBackend::ConfirmarTransaccion() {
  errores_.Clear();
  return !d_->Cerrada() && d_->Confirmar();
}

bool OdbcBackend::DeshacerTransaccion() {
  errores_.Clear();
  return !d_->Cerrada() && d_->Deshacer();
}

int OdbcBackend::NivelTransaccion() const {
  const Impl& d = *d_;
  if (!d.abierto) return 0;
  // The server is asked only when the count is in doubt, so repeated calls cost one round trip.
  // The error list is not touched, and this can follow a failed batch without losing its errors.
  if (d.sqlServer && !d.nivelVigente) return d.NivelServidor();
  return d.nivel;
}

Variant OdbcBackend::UltimaIdentidad() {
  errores_.Clear();
  Impl& d = *d_;
  if (d.Cerrada()) return Variant::Nulo();
  ResultadoConsulta r;
  // Both queries answer for this connection, so the insert must have run on it. @@IDENTITY also
  // reflects an insert made by a trigger, and is null when no identity has been produced.
  if (!d.Directo(d.sqlite ? "SELECT last_insert_rowid()" : "SELECT @@IDENTITY", &r) ||
      r.filas.empty() || r.filas[0].empty())
    return Variant::Nulo();
  Variant v = r.filas[0][0];  // @@IDENTITY is numeric(38,0): the whole number
  // The number may have been read as an amount or as a double; both become whole. An amount of 42
  // has raw 420000 and is divided back to 42.
  if (v.Tipo() == Variant::Money)
    v = Variant(static_cast<long long>(v.ComoImporte().Raw() / TipoImporte::kEscala));
  else if (v.Tipo() == Variant::Double)
    v = Variant(static_cast<long long>(std::llround(v.ComoDoble())));
  return v;
}

// A negative value becomes 0, which Sentencia takes as no limit.
void OdbcBackend::TiempoEspera(int segundos) { d_->tiempoEspera = std::max(0, segundos); }

bool OdbcBackend::Tablas(std::vector<InfoTabla>& out) {
  errores_.Clear();
  out.clear();
  Impl& d = *d_;
  if (d.Cerrada()) return false;
  Sentencia st(d.dbc, d.tiempoEspera);
  if (!st.h()) return d.Revisar(SQL_ERROR, SQL_HANDLE_DBC, d.dbc, nullptr);
  SQLRETURN rc =
      SQLTables(st.h(), nullptr, 0, nullptr, 0, Sql("%"), SQL_NTS, Sql("TABLE,VIEW"), SQL_NTS);
  ResultadoConsulta r;
  bool conFilas = false;
  long long n = -1;
  if (!d.Resultados(st.h(), rc, &r, &conFilas, &n, nullptr)) return false;
  for (const auto& fila : r.filas) {
    // SQLTables has a fixed layout, counted here from 0: 1 is the schema, 2 the name and 3 the
    // type.
    if (fila.size() < 4) continue;
    const std::string esquema = fila[1].ComoTexto(), nombre = fila[2].ComoTexto();
    if (IgualesSinCaso(esquema, "sys") || IgualesSinCaso(esquema, "INFORMATION_SCHEMA") ||
        (d.sqlite && nombre.rfind("sqlite_", 0) == 0))
      continue;
    out.push_back(InfoTabla{nombre, IgualesSinCaso(fila[3].ComoTexto(), "VIEW")});
  }
  return true;
}

bool OdbcBackend::Columnas(std::string_view tabla, std::vector<InfoColumna>& out) {
  errores_.Clear();
  out.clear();
  Impl& d = *d_;
  if (d.Cerrada()) return false;
  // "base.dbo.T", "[dbo].[T]": the last part is the table, the one before it the owner.
  auto limpio = [](std::string_view s) {
    return s.size() >= 2 && s.front() == '[' && s.back() == ']' ? s.substr(1, s.size() - 2) : s;
  };
  std::string_view nombre = tabla, esquema;
  // Split from the right: "base.dbo.T" gives T and then dbo. "base..T" leaves the owner empty, and
  // the search then has no schema filter.
  if (const size_t punto = tabla.rfind('.'); punto != std::string_view::npos) {
    nombre = tabla.substr(punto + 1);
    std::string_view antes = tabla.substr(0, punto);
    esquema = antes.substr(antes.rfind('.') == std::string_view::npos ? 0 : antes.rfind('.') + 1);
  }
  const std::string tablaSola(limpio(nombre)), dueno(limpio(esquema));
  char escape[8] = {};
  SQLGetInfo(d.dbc, SQL_SEARCH_PATTERN_ESCAPE, escape, sizeof escape, nullptr);
  std::string patron;
  for (char c : tablaSola) {
    // SQLColumns takes the name as a pattern in which "_" matches any character. With "\" as the
    // escape, "det_venta" becomes "det\_venta" and no longer matches "detXventa".
    if ((c == '_' || c == '%') && escape[0]) patron.push_back(escape[0]);
    patron.push_back(c);
  }
  ResultadoConsulta r;
  {
    // The block frees this statement before the key query starts, as a connection may allow only
    // one active statement.
    Sentencia st(d.dbc, d.tiempoEspera);
    if (!st.h()) return d.Revisar(SQL_ERROR, SQL_HANDLE_DBC, d.dbc, nullptr);
    const SQLRETURN rc = SQLColumns(st.h(), nullptr, 0, dueno.empty() ? nullptr : Sql(dueno),
                                    static_cast<SQLSMALLINT>(dueno.size()), Sql(patron),
                                    static_cast<SQLSMALLINT>(patron.size()), Sql("%"), SQL_NTS);
    bool conFilas = false;
    long long n = -1;
    if (!d.Resultados(st.h(), rc, &r, &conFilas, &n, nullptr)) return false;
  }
  std::vector<std::string> claves;
  {
    Sentencia st(d.dbc, d.tiempoEspera);
    // SQLPrimaryKeys takes a plain name and not a pattern, so the name goes unescaped.
    if (st.h() &&
        SQL_SUCCEEDED(SQLPrimaryKeys(st.h(), nullptr, 0, dueno.empty() ? nullptr : Sql(dueno),
                                     static_cast<SQLSMALLINT>(dueno.size()), Sql(tablaSola),
                                     static_cast<SQLSMALLINT>(tablaSola.size())))) {
      ResultadoConsulta pk;
      bool conFilas = false;
      long long n = -1;
      if (d.Resultados(st.h(), SQL_SUCCESS, &pk, &conFilas, &n, nullptr))
        for (const auto& f : pk.filas)
          if (f.size() > 3) claves.push_back(f[3].ComoTexto());
    }
    errores_.Clear();  // a driver without primary keys lists none
  }
  for (const auto& f : r.filas) {
    // SQLColumns has a fixed layout, and the highest index read below is 16, the position, so 17
    // values are needed.
    if (f.size() < 17) continue;
    InfoColumna c;
    c.nombre = f[3].ComoTexto();
    std::string nombreTipo = f[5].ComoTexto();
    // SQL Server names the type "int identity": the flag comes from that text, and the cut at the
    // first space leaves "int".
    c.identidad = nombreTipo.find("identity") != std::string::npos;
    if (c.identidad) nombreTipo = nombreTipo.substr(0, nombreTipo.find(' '));
    const auto tipoSql = static_cast<short>(f[4].IsNull() ? 0 : f[4].ComoEntero());
    const auto tamano = static_cast<unsigned long>(f[6].IsNull() ? 0 : f[6].ComoEntero());
    const auto decimales = static_cast<short>(f[8].IsNull() ? 0 : f[8].ComoEntero());
    c.tipoDeclarado = MayusculasUtf8(TipoOdbc::Declarado(tipoSql, nombreTipo, tamano, decimales));
    TipoDeclarado::Interpretar(c.tipoDeclarado, c.campo);
    c.campo.Name = c.nombre;
    c.admiteNulos = f[10].IsNull() || f[10].ComoEntero() != SQL_NO_NULLS;
    c.campo.Nullable = c.admiteNulos;
    c.tieneDefecto = !f[12].IsNull();
    c.defecto = c.tieneDefecto ? f[12].ComoTexto() : "";
    // Without a position from the driver, the order of arrival is used, starting at 1; the sort at
    // the end depends on it.
    c.posicion = static_cast<int>(f[16].IsNull() ? out.size() + 1 : f[16].ComoEntero());
    c.campo.TablaBase = f[2].ComoTexto();
    c.campo.ColumnaBase = c.nombre;
    c.clavePrimaria = std::any_of(claves.begin(), claves.end(), [&](const std::string& k) {
      return IgualesSinCaso(k, c.nombre);
    });
    out.push_back(std::move(c));
  }
  // In SQLite only a single INTEGER key column stands for the row number; a key of several columns
  // is not filled in by the engine.
  if (d.sqlite && claves.size() == 1)  // an INTEGER PRIMARY KEY is assigned by the engine
    for (auto& c : out)
      if (c.clavePrimaria && c.tipoDeclarado == "INTEGER") c.identidad = true;
  // For SQLColumns an unknown table is just an empty result, so the error is made here with SQL
  // Server's number 208.
  if (out.empty()) {
    errores_.Agregar(ErrorNativo(208,
                                 "El nombre de objeto '" + std::string(tabla) + "' no es válido.",
                                 DiagnosticoOdbc::kFuente));
    return false;
  }
  std::sort(out.begin(), out.end(),
            [](const InfoColumna& a, const InfoColumna& b) { return a.posicion < b.posicion; });
  return true;
}

std::string OdbcBackend::NombreBase() const {
  const Impl& d = *d_;
  if (d.abierto && !d.sqlite) {
    // The driver is asked each time because a USE batch can change the database; the name from the
    // connection text is the fallback.
    char buf[256] = {};
    SQLINTEGER largo = 0;
    if (SQL_SUCCEEDED(
            SQLGetConnectAttr(d.dbc, SQL_ATTR_CURRENT_CATALOG, buf, sizeof buf, &largo)) &&
        buf[0])
      return std::string(buf, strnlen(buf, sizeof buf));
  }
  if (d.sqlite) {  // the file name without folder and extension
    std::string nombre = NombreDe(d.baseDatos);
    const size_t punto = nombre.rfind('.');
    // "ventas.db" gives "ventas" and "a.b.db" gives "a.b"; ".datos" has its only dot at the start
    // and stays whole.
    return punto == std::string::npos || punto == 0 ? nombre : nombre.substr(0, punto);
  }
  return d.baseDatos;
}

std::string OdbcBackend::Motor() const { return d_->motor; }

// The flag keeps its last value after closing, so it counts only while the connection is open.
bool OdbcBackend::EsSqlServer() const { return d_->abierto && d_->sqlServer; }

void RegistrarBackendOdbc() {
  // The static runs its initializer once, so repeated calls, even from several threads, register
  // the backend a single time.
  static const bool registrado = [] {
    RegistrarBackend(&ConexionOdbc::Acepta,
                     [](const ParametrosConexion&) -> std::unique_ptr<Backend> {
                       return std::make_unique<OdbcBackend>();
                     });
    return true;
  }();
  (void)registrado;
}
