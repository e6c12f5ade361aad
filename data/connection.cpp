// ADO's Connection; see connection.h.
#include "data/connection.h"

#include "data/tipo_declarado.h"
#include "platform/encoding.h"
#include "platform/error_info.h"

namespace {

const char* const kFuente = "ADODB.Connection";

InfoCampo Columna(const char* nombre, int tipo, long largo) {
  InfoCampo c;
  c.Name = nombre;
  c.Type = tipo;
  c.DefinedSize = largo;
  return c;
}

// True means that the row must be skipped. A short array, or a Null or Empty entry, restricts
// nothing, so callers may pass {} or fill only the position they need.
bool Restringe(const std::vector<Variant>& r, size_t i, const std::string& valor) {
  if (i >= r.size() || r[i].IsNull() || r[i].IsEmpty()) return false;
  return !IgualesSinCaso(r[i].ComoTexto(), valor);
}

}  // namespace

// Closing here also rolls back a transaction still open, as Backend::Cerrar promises.
Connection::~Connection() {
  if (backend_) backend_->Cerrar();
}

// The backend's list is the one read as soon as a backend exists, even a closed one; propios_
// counts only while none could be created.
const ColeccionErrores& Connection::ColeccionDeErrores::lista() const {
  return c_->backend_ ? c_->backend_->Errores() : c_->propios_;
}

void Connection::ColeccionDeErrores::Clear() {
  c_->propios_.Clear();
  if (c_->backend_) c_->backend_->Errores().Clear();
}

// Throws the first entry and leaves the collection filled, so that a caller who catches the error
// can still read all of it in Errors. E_FAIL covers a backend that failed without adding an entry.
void Connection::Lanzar() const {
  const ColeccionErrores& e = Errors.lista();
  if (e.Vacia()) throw ErrorEjecucion(errnum::E_FAIL_, "Error no especificado.", kFuente);
  throw ErrorEjecucion(e(0).Number, e(0).Description, e(0).Source);
}

// Must run before backend_ is used: the pointer is null until an Open finds a provider, and
// State() covers both that case and a closed backend.
void Connection::ExigirAbierta() const {
  if (State() != ad::StateOpen)
    throw ErrorEjecucion(
        ado::ConexionCerrada,
        "La conexión no se puede usar para realizar esta operación. Está cerrada o no "
        "es válida en este contexto.",
        kFuente);
}

// The state is checked before anything is touched, so a refused Open leaves the connection text
// and the Errors of the last call as they were.
void Connection::Open(std::string_view connectionString, std::string_view userId,
                      std::string_view password, long) {
  if (State() == ad::StateOpen)
    throw ErrorEjecucion(ado::ObjetoAbierto,
                         "La operación no está permitida si el objeto está abierto.", kFuente);
  // The temporary string is built before the assignment, so the argument may be a view of
  // ConnectionString itself, as DB_Dll::ReintentaConectar passes it. An empty argument reuses the
  // text of the last Open.
  if (!connectionString.empty()) ConnectionString = std::string(connectionString);
  params_ = ParametrosConexion::Leer(ConnectionString);
  if (!userId.empty()) params_.usuario = std::string(userId);
  if (!password.empty()) params_.clave = std::string(password);
  // The text's own time-out wins and is stored in the field. Without one, the field's value is
  // added to the pairs, so the backend finds the key either way.
  if (!params_.Valor("Connect Timeout").empty()) {
    ConnectionTimeout = std::atol(params_.Valor("Connect Timeout").c_str());
  } else {
    params_.pares.emplace_back("Connect Timeout", std::to_string(ConnectionTimeout));
  }
  propios_.Clear();
  // This destroys the previous backend together with its error list, so references taken from
  // Errors earlier are no longer valid.
  backend_ = CrearBackend(params_);
  if (!backend_) {
    propios_.Agregar(ErrorNativo(0,
                                 "No se encuentra el proveedor \"" + params_.proveedor +
                                     "\". Puede que no esté instalado correctamente.",
                                 kFuente));
    throw ErrorEjecucion(ado::ProveedorNoEncontrado, propios_(0).Description, kFuente);
  }
  backend_->TiempoEspera(static_cast<int>(CommandTimeout));
  // On failure the backend stays in place, because Errors reads its list from there; State() goes
  // on saying closed.
  if (!backend_->Abrir(params_)) Lanzar();
  backend_->TiempoEspera(static_cast<int>(CommandTimeout));
}

void Connection::Close() {
  if (State() != ad::StateOpen)
    throw ErrorEjecucion(ado::ObjetoCerrado,
                         "La operación no está permitida si el objeto está cerrado.", kFuente);
  // The backend is closed but not destroyed, so Errors and DefaultDatabase can still read it.
  backend_->Cerrar();
}

// The common path of the three Execute calls, which differ only in the options they pass and in
// what they hand back.
Recordset Connection::Corre(std::string_view commandText, const OpcionesLote& o,
                            long* recordsAffected, std::vector<std::string>* mensajes) {
  ExigirAbierta();
  // Sent before each batch, so a change to CommandTimeout takes effect with the next statement
  // without reopening.
  backend_->TiempoEspera(static_cast<int>(CommandTimeout));
  ResultadoLote r;
  const bool ok = backend_->Ejecutar(commandText, r, o);
  // The count and the messages are handed over before the error is thrown, so a script tool still
  // gets what the batch printed before it failed.
  if (recordsAffected) *recordsAffected = static_cast<long>(r.afectados);
  if (mensajes) *mensajes = std::move(r.mensajes);
  if (!ok) Lanzar();
  if (!r.conFilas) return Recordset();
  return Recordset::DesdeResultado(std::move(r.filas), this, std::string(commandText));
}

Recordset Connection::Execute(std::string_view commandText, long* recordsAffected, long) {
  return Corre(commandText, {}, recordsAffected, nullptr);
}

Recordset Connection::ExecuteEnTransaccion(std::string_view commandText, long* recordsAffected) {
  OpcionesLote o;
  o.transaccionDelLlamador = true;
  return Corre(commandText, o, recordsAffected, nullptr);
}

Recordset Connection::ExecuteScript(std::string_view commandText,
                                    std::vector<std::string>* mensajes) {
  OpcionesLote o;
  o.continuarTrasError = true;
  return Corre(commandText, o, nullptr, mensajes);
}

// Returns the nesting level reached: 1 for the outermost transaction, 2 for one begun inside it.
long Connection::BeginTrans() {
  ExigirAbierta();
  if (!backend_->IniciarTransaccion()) Lanzar();
  return backend_->NivelTransaccion();
}

void Connection::CommitTrans() {
  ExigirAbierta();
  if (!backend_->ConfirmarTransaccion()) Lanzar();
}

void Connection::RollbackTrans() {
  ExigirAbierta();
  if (!backend_->DeshacerTransaccion()) Lanzar();
}

// A name set by the caller wins, even over that of an open backend. Without either the result is
// empty.
std::string Connection::DefaultDatabase() const {
  if (!defaultDatabase_.empty()) return defaultDatabase_;
  return backend_ ? backend_->NombreBase() : std::string();
}

// Builds the rowset in memory from Tablas and Columnas. The values of each row must follow the
// order of res.campos, since they are matched by position.
Recordset Connection::OpenSchema(long schema, const std::vector<Variant>& r) {
  ExigirAbierta();
  const std::string catalogo = DefaultDatabase();
  ResultadoConsulta res;
  if (schema == ad::SchemaTables) {
    res.campos = {Columna("TABLE_CATALOG", ad::VarWChar, 128),
                  Columna("TABLE_SCHEMA", ad::VarWChar, 128),
                  Columna("TABLE_NAME", ad::VarWChar, 128), Columna("TABLE_TYPE", ad::VarWChar, 32),
                  Columna("DESCRIPTION", ad::VarWChar, 255)};
    std::vector<InfoTabla> tablas;
    if (!backend_->Tablas(tablas)) Lanzar();
    for (const auto& t : tablas) {
      const std::string tipo = t.esVista ? "VIEW" : "TABLE";
      // Position 2 is the table and 3 the type; in the column rowset below, 3 is the column name.
      if (Restringe(r, 2, t.nombre) || Restringe(r, 3, tipo)) continue;
      res.filas.push_back({catalogo, std::string("dbo"), t.nombre, tipo, Variant::Nulo()});
    }
  } else if (schema == ad::SchemaColumns) {
    res.campos = {Columna("TABLE_CATALOG", ad::VarWChar, 128),
                  Columna("TABLE_SCHEMA", ad::VarWChar, 128),
                  Columna("TABLE_NAME", ad::VarWChar, 128),
                  Columna("COLUMN_NAME", ad::VarWChar, 128),
                  Columna("ORDINAL_POSITION", ad::Integer, 4),
                  Columna("COLUMN_HASDEFAULT", ad::Boolean, 2),
                  Columna("COLUMN_DEFAULT", ad::VarWChar, 255),
                  Columna("IS_NULLABLE", ad::Boolean, 2),
                  Columna("DATA_TYPE", ad::UnsignedTinyInt, 2),
                  Columna("CHARACTER_MAXIMUM_LENGTH", ad::Integer, 4),
                  Columna("NUMERIC_PRECISION", ad::SmallInt, 2),
                  Columna("NUMERIC_SCALE", ad::SmallInt, 2)};
    std::vector<InfoTabla> tablas;
    if (!backend_->Tablas(tablas)) Lanzar();
    for (const auto& t : tablas) {
      // Tested before Columnas is called, so a search in one table doesn't read the columns of all
      // the others.
      if (Restringe(r, 2, t.nombre)) continue;
      std::vector<InfoColumna> columnas;
      if (!backend_->Columnas(t.nombre, columnas)) Lanzar();
      for (const auto& c : columnas) {
        if (Restringe(r, 3, c.nombre)) continue;
        const bool texto = c.campo.Type == ad::VarChar || c.campo.Type == ad::Char ||
                           c.campo.Type == ad::VarWChar || c.campo.Type == ad::WChar ||
                           c.campo.Type == ad::LongVarChar || c.campo.Type == ad::LongVarWChar;
        // The length is given for texts only. Precision decides for both numeric columns: a scale
        // of 0 is reported as 0 when there is a precision, and as Null otherwise.
        res.filas.push_back(
            {catalogo, std::string("dbo"), t.nombre, c.nombre, Variant(c.posicion),
             Variant(c.tieneDefecto), c.tieneDefecto ? Variant(c.defecto) : Variant::Nulo(),
             Variant(c.admiteNulos), Variant(c.campo.Type),
             texto ? Variant(c.campo.DefinedSize) : Variant::Nulo(),
             c.campo.Precision ? Variant(static_cast<int>(c.campo.Precision)) : Variant::Nulo(),
             c.campo.Precision ? Variant(static_cast<int>(c.campo.NumericScale))
                               : Variant::Nulo()});
      }
    }
  } else {
    throw ErrorEjecucion(ado::NoSoportado, "El proveedor no admite este esquema.", kFuente);
  }
  return Recordset::DesdeResultado(std::move(res), this, "OpenSchema");
}
