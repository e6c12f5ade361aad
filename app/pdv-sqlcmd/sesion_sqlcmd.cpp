// pdv-sqlcmd's session; see sesion_sqlcmd.h.
#include "app/pdv-sqlcmd/sesion_sqlcmd.h"

#include <filesystem>

#include "data/odbc/lote_odbc.h"
#include "platform/encoding.h"
#include "platform/rutas.h"

bool SesionSqlcmd::Local() const {
  return o_.servidor.empty() || IgualesSinCaso(o_.servidor, "(local)");
}

std::string SesionSqlcmd::ArchivoLocal(const std::string& nombre) {
  const bool sinCarpeta = nombre.find_first_of("/\\") == std::string::npos;
  if (sinCarpeta && NombreDe(nombre).find('.') == std::string::npos) {
    const std::string conExtension = RutaEnCarpetaPrograma(nombre + ".db");
    if (std::filesystem::exists(conExtension)) return conExtension;
  }
  return RutaEnCarpetaPrograma(nombre);
}

void SesionSqlcmd::ErroresDeConexion(const ErrorEjecucion& e) {
  if (cnn_.Errors.Count() == 0) {
    ErrorProveedor p;
    p.Number = e.Info().Number;
    p.SQLState = "HY000";
    p.Description = e.Info().Description;
    p.Source = e.Info().Source;
    salida_.Error(p);
    return;
  }
  for (const ErrorProveedor& p : cnn_.Errors) salida_.Error(p);
}

bool SesionSqlcmd::Conectar() {
  if (Local()) return true;
  cnn_.CommandTimeout = o_.tiempoEspera;  // none by default: a load may take long
  std::string texto = "PROVIDER=SQLOLEDB;Server=" + o_.servidor + ";";
  if (!o_.base.empty()) texto += "Database =" + o_.base + ";";
  try {
    cnn_.Open(texto, o_.usuario, o_.clave);
  } catch (const ErrorEjecucion& e) {
    ErroresDeConexion(e);
    sinBase_ = true;
    return false;
  }
  return true;
}

bool SesionSqlcmd::AbrirLocal(const std::string& nombre) {
  const std::string archivo = ArchivoLocal(nombre);
  if (archivo == archivoAbierto_ && cnn_.State() == ad::StateOpen) return true;
  if (cnn_.State() == ad::StateOpen) cnn_.Close();
  archivoAbierto_.clear();
  if (nombre.empty() || !std::filesystem::is_regular_file(archivo)) {
    salida_.Error(ErrorNativo(4060,
                              "No se puede abrir la base de datos \"" + nombre +
                                  "\": no existe el archivo \"" + archivo + "\".",
                              "pdv-sqlcmd"));
    sinBase_ = true;
    return false;
  }
  cnn_.CommandTimeout = o_.tiempoEspera;
  try {
    cnn_.Open("Provider=SQLite;Data Source=" + archivo);
  } catch (const ErrorEjecucion& e) {
    ErroresDeConexion(e);
    sinBase_ = true;
    return false;
  }
  archivoAbierto_ = archivo;
  return true;
}

bool SesionSqlcmd::Ejecutar(const LoteGuion& lote) {
  if (Local()) {
    const std::string usa = LoteOdbc::Analizar(lote.texto).usa;
    const bool cambia =
        !usa.empty() && !archivoAbierto_.empty() && ArchivoLocal(usa) != archivoAbierto_;
    if (!AbrirLocal(usa.empty() ? (archivoAbierto_.empty() ? o_.base : archivoAbierto_) : usa))
      return false;
    if (cambia || !usa.empty())
      salida_.Linea("Se cambió el contexto de la base de datos a '" + usa + "'.");
  }
  // The connection's backend runs the batch as Connection::ExecuteScript does
  // (SQL Server's statement-by-statement way), but keeps the row counts and a
  // result set that came before a failing statement, which a tool prints.
  Backend* motor = cnn_.Motor();
  motor->TiempoEspera(o_.tiempoEspera);
  ResultadoLote r;
  OpcionesLote guion;
  guion.continuarTrasError = true;
  // PRINT texts go out as the batch writes them: one that prints without end
  // shows its progress and holds no memory until its time-out ends it.
  guion.alMensaje = [this](const std::string& m) { salida_.Linea(m, true); };
  const bool ok = motor->Ejecutar(lote.texto, r, guion);
  if (r.conFilas) salida_.Filas(r.filas);
  if (r.afectados >= 0) salida_.Afectadas(r.afectados);
  salida_.Mensajes(r.mensajes);
  for (const ErrorProveedor& e : motor->Errores()) salida_.Error(e);
  return ok;
}
