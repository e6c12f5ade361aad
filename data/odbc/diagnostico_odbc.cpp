// ODBC diagnostics to the error collection; see diagnostico_odbc.h.
#include "data/odbc/diagnostico_odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>

#include "data/errores_ado.h"

namespace {

bool Contiene(std::string_view texto, std::string_view parte) {
  auto it = std::search(texto.begin(), texto.end(), parte.begin(), parte.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
  return it != texto.end();
}

bool EsDeServidor(long nativo) { return (nativo >= 1 && nativo < 20000) || nativo >= 50000; }

// 23000 and the messages of engines that report constraints with a general state.
long Restriccion(std::string_view texto) {
  if (Contiene(texto, "duplica") || Contiene(texto, "unique") || Contiene(texto, "primary key"))
    return 2627;
  if (Contiene(texto, "null")) return 515;
  return 547;
}

// By the message, for drivers that report HY000 for everything.
long PorTexto(std::string_view texto) {
  static const std::pair<const char*, long> kTextos[] = {
      {"no such table", 208},
      {"no such column", 207},
      {"syntax error", 102},
      {"incomplete input", 102},
      {"unrecognized token", 102},
      {"constraint failed", 0},  // by Restriccion below
      {"database is locked", 1222},
      {"database table is locked", 1222},
      {"unable to open database", 4060},
      {"connect failed", 4060},
      {"string or blob too big", 8152},
      {"datatype mismatch", 245},
  };
  for (const auto& [parte, nativo] : kTextos)
    if (Contiene(texto, parte)) return nativo ? nativo : Restriccion(texto);
  return -1;
}

// By the state; -1 when the state says nothing the callers test.
long PorEstado(std::string_view estado, std::string_view texto) {
  if (estado == "23000") return Restriccion(texto);
  if (estado.substr(0, 2) == "08") return 11;
  static const std::pair<const char*, long> kEstados[] = {
      {"22001", 8152}, {"42S02", 208},  {"S0002", 208},  {"42S22", 207},
      {"S0022", 207},  {"42000", 102},  {"37000", 102},  {"HYT00", 1222},
      {"HYT01", 1222}, {"S1T00", 1222}, {"40001", 1205}, {"22003", 8115},
      {"22007", 242},  {"22008", 242},  {"22018", 245},  {"25000", 3902},
  };
  for (const auto& [e, nativo] : kEstados)
    if (estado == e) return nativo;
  return -1;
}

bool EstadoGeneral(std::string_view estado) {
  return estado.empty() || estado == "HY000" || estado == "S1000";
}

}  // namespace

bool DiagnosticoOdbc::EsAviso(const RegistroOdbc& r) { return r.estado.rfind("01", 0) == 0; }

std::string DiagnosticoOdbc::Limpiar(const RegistroOdbc& r) {
  std::string_view t = r.texto;
  while (!t.empty() && t.front() == '[') {
    const size_t fin = t.find(']');
    if (fin == std::string_view::npos) break;
    t.remove_prefix(fin + 1);
  }
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' '))
    t.remove_suffix(1);
  const std::string cola = " (" + std::to_string(r.nativo) + ")";
  if (t.size() > cola.size() && t.substr(t.size() - cola.size()) == cola)
    t.remove_suffix(cola.size());
  return std::string(t);
}

ErrorProveedor DiagnosticoOdbc::Mapear(const RegistroOdbc& r, bool sqlServer) {
  const std::string texto = Limpiar(r);
  const std::string_view estado = r.estado;
  if (estado == "IM002" || estado == "IM003" || estado == "IM004" ||
      Contiene(texto, "Can't open lib")) {
    ErrorProveedor e;
    e.Number = ado::ProveedorNoEncontrado;
    e.SQLState = r.estado;
    e.Description = texto;
    e.Source = kFuente;
    return e;
  }
  long nativo = r.nativo;
  bool conocido = true;
  if (estado.substr(0, 2) == "08")
    nativo = 11;
  else if (sqlServer && EsDeServidor(r.nativo))
    nativo = r.nativo;
  else if (const long n = PorEstado(estado, texto); n >= 0)
    nativo = n;
  else if (const long m = PorTexto(texto); m >= 0)
    nativo = m;
  else
    conocido = false;  // a driver's own number that means nothing to SQL Server's callers

  ErrorProveedor e = ErrorNativo(nativo, texto, kFuente);
  if (!conocido || !EstadoGeneral(estado)) e.SQLState = estado.empty() ? "HY000" : r.estado;
  if (estado.substr(0, 3) == "HYT" || estado == "S1T00")
    e.Number = ado::TiempoAgotado;
  else if (!conocido)
    e.Number = ado::Falla;
  return e;
}

int DiagnosticoOdbc::Leer(short tipoHandle, void* handle, bool sqlServer, ColeccionErrores& errores,
                          std::vector<std::string>* mensajes, bool fallo) {
  std::vector<RegistroOdbc> registros;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR estado[6] = {};
    SQLINTEGER nativo = 0;
    SQLSMALLINT largo = 0;
    std::string texto(1024, '\0');
    SQLRETURN rc = SQLGetDiagRec(tipoHandle, handle, i, estado, &nativo,
                                 reinterpret_cast<SQLCHAR*>(texto.data()),
                                 static_cast<SQLSMALLINT>(texto.size()), &largo);
    if (rc == SQL_SUCCESS_WITH_INFO && largo >= static_cast<SQLSMALLINT>(texto.size())) {
      texto.assign(static_cast<size_t>(largo) + 1, '\0');
      rc = SQLGetDiagRec(tipoHandle, handle, i, estado, &nativo,
                         reinterpret_cast<SQLCHAR*>(texto.data()),
                         static_cast<SQLSMALLINT>(texto.size()), &largo);
    }
    if (!SQL_SUCCEEDED(rc)) break;
    texto.resize(
        std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(largo, 0)), texto.size() - 1));
    registros.push_back(RegistroOdbc{reinterpret_cast<const char*>(estado),
                                     static_cast<long>(nativo), std::move(texto)});
  }
  // A failed call that only left warnings (unixODBC's "Can't open lib") failed for their reason.
  const bool avisosSonErrores =
      fallo && std::none_of(registros.begin(), registros.end(),
                            [](const RegistroOdbc& r) { return !EsAviso(r); });
  int agregados = 0;
  for (const RegistroOdbc& r : registros) {
    if (EsAviso(r) && !avisosSonErrores) {
      if (mensajes) mensajes->push_back(Limpiar(r));
    } else {
      errores.Agregar(Mapear(r, sqlServer));
      ++agregados;
    }
  }
  return agregados;
}
