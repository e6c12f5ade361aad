// ADO's Recordset as a client cursor; see recordset.h.
#include "data/recordset.h"

#include "data/connection.h"
#include "data/fecha_sql.h"
#include "data/tipo_declarado.h"
#include "data/valor_sql.h"
#include "platform/encoding.h"
#include "platform/error_info.h"

namespace {

// Keeps a query's rows in memory and turns edits of the current row into parameterised INSERT,
// UPDATE and DELETE statements. Open and Requery run the source through Rehacer, and Cargar takes
// over the resulting columns and rows. Reads go from Field to ValorActual, which picks between the
// loaded row (filas_) and the pending edit (edicion_ and cambiado_). Assignments wait in that edit
// until Update, or a move of the cursor, calls Escribir. borradas_ runs parallel to filas_: a
// deleted row is marked, not erased, so positions stay valid and Siguiente steps over it.
const char* const kFuente = "ADODB.Recordset";

std::string Identificador(std::string_view nombre) { return ValorSql::Identificador(nombre); }

[[noreturn]] void SinFila() {
  throw ErrorEjecucion(ado::BofEof,
                       "BOF o EOF es True, o el registro actual se eliminó. La operación solicitada requiere un "
                       "registro actual.",
                       kFuente);
}

// The value as the field's type keeps it; throws 3421 when it does not convert.
Variant Convertir(const InfoCampo& c, const Variant& v) {
  // Empty is stored as Null, so a field assigned an empty variant is written as NULL whatever its
  // type.
  if (v.IsNull() || v.IsEmpty()) return Variant::Nulo();
  InfoCampo tmp;
  std::string declarado;
  try {
    switch (c.Type) {
      case ad::SmallInt:
      case ad::Integer:
      case ad::BigInt:
      case ad::TinyInt:
      case ad::UnsignedTinyInt:
        return static_cast<long long>(v.ComoEntero());
      case ad::Boolean:
        return v.ComoBooleano();
      case ad::Currency:
        return v.ComoImporte();
      case ad::Numeric:
      case ad::Decimal:
        // Up to four decimals fit the currency type, so the value stays exact and is rounded to
        // the field's scale; a larger scale goes through a double.
        if (c.NumericScale <= 4) return v.ComoImporte().Redondea(c.NumericScale);
        return v.ComoDoble();
      case ad::Single:
      case ad::Double:
        return v.ComoDoble();
      case ad::Date:
      case ad::DBDate:
      case ad::DBTimeStamp:
        // Text dates are tried first in the forms FechaSql knows; text it does not accept falls
        // through to the variant's own conversion below.
        if (v.Tipo() == Variant::Text) {
          std::string iso;
          if (FechaSql::Normalizar(v.ComoTexto(), iso)) {
            PartesFecha p;
            FechaSql::Leer(iso, p);
            return Fecha(p.anio, p.mes, p.dia, p.hora, p.minuto, p.segundo);
          }
        }
        return v.ComoFecha();
      case ad::LongVarBinary:
      case ad::VarBinary:
      case ad::Binary:
        return v.Tipo() == Variant::Text ? v : Variant(v.ComoTexto());
      default:
        return v.Tipo() == Variant::Text ? v : Variant(v.ComoTexto());
    }
  } catch (const ErrorEjecucion& e) {
    // An overflow keeps its own error number; the other conversion failures are turned into the
    // data conversion error, with the field's name in the text.
    if (e.Info().Number == errnum::Overflow) throw;
    throw ErrorEjecucion(errnum::DataConversion,
                         "El valor de la aplicación es de un tipo incorrecto para la operación actual (campo " +
                             c.Name + ").",
                         kFuente);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Field

const InfoCampo& Field::info() const { return rs_->campos_[i_]; }

// Goes through ValorActual, so a value assigned but not yet written is already seen here.
const Variant& Field::Value() const { return rs_->ValorActual(i_); }

// Reads the loaded row directly and passes over the pending edit: after assigning 7 to a field
// that held 5, this still gives 5 until Update succeeds.
const Variant& Field::OriginalValue() const {
  rs_->ExigirFila();
  return rs_->filas_[static_cast<size_t>(rs_->pos_)][i_];
}

void Field::SetValue(const Variant& v) { rs_->Asignar(i_, v); }

// Null and Empty measure 0 and text measures its current length; the other types report the
// defined size, whatever the value.
long Field::ActualSize() const {
  const Variant& v = Value();
  if (v.IsNull() || v.IsEmpty()) return 0;
  if (v.Tipo() == Variant::Text) return static_cast<long>(Utf8Largo(v.ComoTexto()));
  return DefinedSize();
}

// ---------------------------------------------------------------------------
// Recordset

Recordset::Recordset(Recordset&& o) noexcept { *this = std::move(o); }

// Fields point back to their recordset, so they cannot be moved along: they are built again with
// this object's address. A Field reference taken from the source before the move must not be used
// afterwards. The connection pointer is copied, not owned.
Recordset& Recordset::operator=(Recordset&& o) noexcept {
  if (this == &o) return *this;
  CursorType = o.CursorType;
  LockType = o.LockType;
  CursorLocation = o.CursorLocation;
  cnn_ = o.cnn_;
  source_ = std::move(o.source_);
  abierto_ = o.abierto_;
  campos_ = std::move(o.campos_);
  filas_ = std::move(o.filas_);
  borradas_ = std::move(o.borradas_);
  nBorradas_ = o.nBorradas_;
  pos_ = o.pos_;
  tabla_ = std::move(o.tabla_);
  editMode_ = o.editMode_;
  antesDeAgregar_ = o.antesDeAgregar_;
  edicion_ = std::move(o.edicion_);
  cambiado_ = std::move(o.cambiado_);
  fields_.clear();
  for (size_t i = 0; i < campos_.size(); ++i) fields_.push_back(Field(this, i));
  // The source is left closed and without a pending edit, so a later use of it throws the closed
  // error instead of reading rows that are gone.
  o.abierto_ = false;
  o.fields_.clear();
  o.campos_.clear();
  o.filas_.clear();
  o.editMode_ = ad::EditNone;
  return *this;
}

// Runs no statement. LockType has to be set before Cargar, which reads it to decide whether the
// rows can be updated.
Recordset Recordset::DesdeResultado(ResultadoConsulta r, Connection* cnn, std::string source, long lockType) {
  Recordset rs;
  rs.cnn_ = cnn;
  rs.source_ = std::move(source);
  rs.LockType = lockType;
  rs.Cargar(std::move(r));
  return rs;
}

// Replaces rows, marks and fields together, since they are used by common indexes. References from
// Fields() do not survive it, and a pending edit is dropped, so callers write it first.
void Recordset::Cargar(ResultadoConsulta r) {
  campos_ = std::move(r.campos);
  filas_ = std::move(r.filas);
  borradas_.assign(filas_.size(), false);
  nBorradas_ = 0;
  // Only the lock types that allow changes make it updatable (0, unspecified, does not).
  const bool actualizable = LockType == ad::LockPessimistic || LockType == ad::LockOptimistic ||
                            LockType == ad::LockBatchOptimistic;
  // Two conditions make it updatable: a lock type that allows changes and a table named by the
  // backend. An empty tabla_ is what ExigirActualizable tests.
  tabla_ = actualizable ? std::move(r.tablaActualizable) : std::string();
  fields_.clear();
  fields_.reserve(campos_.size());
  for (size_t i = 0; i < campos_.size(); ++i) fields_.push_back(Field(this, i));
  editMode_ = ad::EditNone;
  abierto_ = true;
  // Position 0 is the first row; with no rows it equals filas_.size(), which is EOF.
  pos_ = filas_.empty() ? static_cast<long>(filas_.size()) : 0;
}

// The connection is checked at each use because it may have been closed since Open. Rows already
// loaded can still be read without it; requerying and writing cannot be done.
Backend& Recordset::Motor() const {
  if (!cnn_ || cnn_->State() != ad::StateOpen)
    throw ErrorEjecucion(ado::ConexionCerrada,
                         "La conexión no se puede usar para realizar esta operación. Está cerrada o no es "
                         "válida en este contexto.",
                         kFuente);
  return *cnn_->Motor();
}

// The connection is kept by address and must outlive its use here. abierto_ is set in Cargar, so
// an Open that throws leaves the recordset closed and it can be opened again.
void Recordset::Open(std::string_view source, Connection& cnn, long cursorType, long lockType, long) {
  if (abierto_)
    throw ErrorEjecucion(ado::ObjetoAbierto, "La operación no está permitida si el objeto está abierto.", kFuente);
  if (cursorType >= 0) CursorType = cursorType;
  if (lockType >= 0) LockType = lockType;
  cnn_ = &cnn;
  source_ = std::string(source);
  Rehacer();
}

// Shared by Open and Requery, which leave cnn_ and source_ set. The old rows are untouched until
// the statement has succeeded.
void Recordset::Rehacer() {
  Backend& motor = Motor();
  motor.TiempoEspera(static_cast<int>(cnn_->CommandTimeout));
  ResultadoLote r;
  if (!motor.Ejecutar(source_, r)) cnn_->Lanzar();
  if (!r.conFilas) {
    abierto_ = false;  // an action statement leaves the recordset closed
    return;
  }
  Cargar(std::move(r.filas));
}

void Recordset::Requery() {
  ExigirAbierto();
  // Pending changes must be written before the rows are replaced, because Cargar resets the edit
  // state and they would be lost.
  if (editMode_ != ad::EditNone) Update();
  Rehacer();
}

// Refuses to close over a pending edit: the caller has to choose Update or CancelUpdate first. The
// column list is kept, so FieldCount() and TieneCampo() still answer afterwards.
void Recordset::Close() {
  ExigirAbierto();
  if (editMode_ != ad::EditNone)
    throw ErrorEjecucion(ado::NoPermitido, "La operación no está permitida en este contexto.", kFuente);
  abierto_ = false;
  filas_.clear();
  borradas_.clear();
  nBorradas_ = 0;
}

void Recordset::ExigirAbierto() const {
  if (!abierto_)
    throw ErrorEjecucion(ado::ObjetoCerrado, "La operación no está permitida si el objeto está cerrado.", kFuente);
}

// A current row needs a position inside filas_ and no deletion mark. After Delete the cursor still
// stands on the marked row, so reads throw until it is moved.
void Recordset::ExigirFila() const {
  ExigirAbierto();
  if (pos_ < 0 || pos_ >= static_cast<long>(filas_.size()) || borradas_[static_cast<size_t>(pos_)]) SinFila();
}

void Recordset::ExigirActualizable() const {
  ExigirAbierto();
  if (tabla_.empty())
    throw ErrorEjecucion(ado::NoSoportado,
                         "El conjunto de registros actual no admite la actualización. Puede ser una limitación "
                         "del proveedor o del tipo de bloqueo seleccionado.",
                         kFuente);
}

// A row being added counts as current, so neither end is reported meanwhile. When the rows have
// all been deleted, both ends are true wherever pos_ stands.
bool Recordset::Eof() const {
  ExigirAbierto();
  if (editMode_ == ad::EditAdd) return false;
  return pos_ >= static_cast<long>(filas_.size()) || RecordCount() == 0;
}

bool Recordset::Bof() const {
  ExigirAbierto();
  if (editMode_ == ad::EditAdd) return false;
  return pos_ < 0 || RecordCount() == 0;
}

long Recordset::RecordCount() const {
  ExigirAbierto();
  return static_cast<long>(borradas_.size()) - nBorradas_;
}

// Counts the undeleted rows up to the cursor. With row 1 deleted and pos_ at 3, rows 0, 2 and 3
// count and the result is 3.
long Recordset::AbsolutePosition() const {
  ExigirAbierto();
  if (pos_ < 0 || pos_ >= static_cast<long>(filas_.size())) return -1;
  long n = 0;
  for (long i = 0; i <= pos_; ++i) n += !borradas_[static_cast<size_t>(i)];
  return n;
}

// Steps at least once, then on over deleted rows, and stops at -1 or filas_.size(). With 4 rows
// and row 2 deleted, going forward from 1 gives 3, and from 3 gives 4, EOF. Starting at -1 or at
// the size finds the first or the last remaining row.
long Recordset::Siguiente(long desde, int paso) const {
  long p = desde;
  const long n = static_cast<long>(filas_.size());
  do {
    p += paso;
  } while (p >= 0 && p < n && borradas_[static_cast<size_t>(p)]);
  return p < 0 ? -1 : (p >= n ? n : p);
}

// If the write throws, pos_ is not changed: the cursor stays on the row and its edit stays
// pending.
void Recordset::Posicionar(long pos) {
  if (editMode_ != ad::EditNone) Update();  // moving writes the pending changes, as ADO does
  pos_ = pos;
}

void Recordset::MoveFirst() {
  ExigirAbierto();
  if (RecordCount() == 0) SinFila();
  Posicionar(Siguiente(-1, 1));
}

void Recordset::MoveLast() {
  ExigirAbierto();
  if (RecordCount() == 0) SinFila();
  Posicionar(Siguiente(static_cast<long>(filas_.size()), -1));
}

void Recordset::MoveNext() {
  ExigirAbierto();
  // The new row is written first because Escribir appends it and moves pos_ there; the step must
  // start from that place. With 3 rows the new one gets index 3, and the move ends at 4, EOF.
  if (editMode_ == ad::EditAdd) {
    Update();
    Posicionar(Siguiente(pos_, 1));
    return;
  }
  if (Eof()) SinFila();
  Posicionar(Siguiente(pos_, 1));
}

void Recordset::MovePrevious() {
  ExigirAbierto();
  // As in MoveNext, the write comes first: the new row is appended at the end, and the step back
  // lands on the last undeleted row before it.
  if (editMode_ == ad::EditAdd) {
    Update();
    Posicionar(Siguiente(pos_, -1));
    return;
  }
  if (Bof()) SinFila();
  Posicionar(Siguiente(pos_, -1));
}

bool Recordset::TieneCampo(std::string_view nombre) const {
  for (const auto& c : campos_)
    if (IgualesSinCaso(c.Name, nombre)) return true;
  return false;
}

// When two columns share a name the first one is returned; the other is reached by index. The
// reference points into fields_, so it must not be kept across a Requery.
Field& Recordset::Fields(std::string_view nombre) {
  ExigirAbierto();
  for (size_t i = 0; i < campos_.size(); ++i)
    if (campos_[i].Name.size() == nombre.size() && IgualesSinCaso(campos_[i].Name, nombre)) return fields_[i];
  throw ErrorEjecucion(ado::ElementoNoEncontrado,
                       "No se encontró el elemento en la colección que corresponde con el nombre o el ordinal "
                       "pedido (" + std::string(nombre) + ").",
                       kFuente);
}

Field& Recordset::Fields(long indice) {
  ExigirAbierto();
  if (indice < 0 || indice >= static_cast<long>(fields_.size()))
    throw ErrorEjecucion(ado::ElementoNoEncontrado,
                         "No se encontró el elemento en la colección que corresponde con el nombre o el ordinal "
                         "pedido.",
                         kFuente);
  return fields_[static_cast<size_t>(indice)];
}

// While adding, the values come from edicion_, and those not assigned yet are Empty. While
// editing, the changed fields come from there and the others from the loaded row.
const Variant& Recordset::ValorActual(size_t campo) const {
  ExigirAbierto();
  if (editMode_ == ad::EditAdd || (editMode_ == ad::EditInProgress && cambiado_[campo])) return edicion_[campo];
  ExigirFila();
  return filas_[static_cast<size_t>(pos_)][campo];
}

void Recordset::AddNew() {
  ExigirActualizable();
  if (editMode_ != ad::EditNone) Update();
  // Saved after the Update above, which may itself have moved the cursor to a newly added row.
  // CancelUpdate returns to this position.
  antesDeAgregar_ = pos_;
  edicion_.assign(campos_.size(), Variant());
  cambiado_.assign(campos_.size(), false);
  editMode_ = ad::EditAdd;
}

// The first assignment on a loaded row starts the edit, and needs a current row; later ones add to
// it. While adding, no current row is needed.
void Recordset::Asignar(size_t campo, const Variant& v) {
  ExigirActualizable();
  if (editMode_ == ad::EditNone) {
    ExigirFila();
    edicion_.assign(campos_.size(), Variant());
    cambiado_.assign(campos_.size(), false);
    editMode_ = ad::EditInProgress;
  }
  // Convertir may throw, so the field is marked as changed only after the value has been accepted.
  edicion_[campo] = Convertir(campos_[campo], v);
  cambiado_[campo] = true;
}

void Recordset::CancelUpdate() {
  ExigirAbierto();
  if (editMode_ == ad::EditAdd) pos_ = antesDeAgregar_;
  editMode_ = ad::EditNone;
  edicion_.clear();
  cambiado_.clear();
}

void Recordset::Update() {
  ExigirActualizable();
  if (editMode_ == ad::EditNone) return;
  Escribir();
}

// Sends the pending edit to tabla_. The edit state is cleared at the end, so when the engine
// refuses or no row is found the edit stays pending and can be corrected or cancelled.
void Recordset::Escribir() {
  Backend& motor = Motor();
  std::vector<InfoColumna> columnas;
  if (!motor.Columnas(tabla_, columnas)) cnn_->Lanzar();
  // The recordset's fields that are columns of the table, and the key.
  std::vector<long> columnaDe(campos_.size(), -1);
  // Fields are matched to table columns by name; a field that is no column, such as an expression,
  // keeps -1 and is left out of the SQL.
  for (size_t i = 0; i < campos_.size(); ++i)
    for (size_t k = 0; k < columnas.size(); ++k)
      if (IgualesSinCaso(columnas[k].nombre, campos_[i].Name)) columnaDe[i] = static_cast<long>(k);
  std::vector<size_t> clave;
  for (size_t i = 0; i < campos_.size(); ++i)
    if (columnaDe[i] >= 0 && columnas[static_cast<size_t>(columnaDe[i])].clavePrimaria) clave.push_back(i);
  const bool porClave = !clave.empty();
  // Without a key field the row is identified by the values read from it, leaving out long binary
  // columns.
  if (!porClave)
    for (size_t i = 0; i < campos_.size(); ++i)
      if (columnaDe[i] >= 0 && campos_[i].Type != ad::LongVarBinary) clave.push_back(i);

  std::vector<Variant> valores;
  std::string sql;
  long long afectados = 0;
  if (editMode_ == ad::EditAdd) {
    std::string lista, marcas;
    for (size_t i = 0; i < campos_.size(); ++i) {
      // Unassigned fields are left out of the INSERT so that the engine applies their defaults.
      // Assigning Nombre and Precio gives two column names and two marks, with the values in the
      // same order.
      if (!cambiado_[i] || columnaDe[i] < 0) continue;
      lista += (lista.empty() ? "" : ", ") + Identificador(campos_[i].Name);
      marcas += marcas.empty() ? "?" : ", ?";
      valores.push_back(edicion_[i]);
    }
    sql = "INSERT INTO " + Identificador(tabla_) +
          (lista.empty() ? std::string(" DEFAULT VALUES") : " (" + lista + ") VALUES (" + marcas + ")");
    if (!motor.EjecutarPropio(sql, valores, &afectados)) cnn_->Lanzar();
    std::vector<Variant> fila = edicion_;
    for (size_t i = 0; i < campos_.size(); ++i) {
      // A first version of the row: the new identity and Null for the unassigned fields. The
      // identity is needed here because the key built from it finds the row to read back.
      if (columnaDe[i] >= 0 && columnas[static_cast<size_t>(columnaDe[i])].identidad && !cambiado_[i])
        fila[i] = motor.UltimaIdentidad();
      else if (!cambiado_[i])
        fila[i] = Variant::Nulo();
    }
    // Read the row back for its defaults, when its key is known.
    if (porClave) {
      std::string donde;
      std::vector<Variant> claves;
      for (size_t i : clave) {
        donde += (donde.empty() ? "" : " AND ") + Identificador(campos_[i].Name) + " = ?";
        claves.push_back(fila[i]);
      }
      ResultadoConsulta leida;
      // A failed reading is not an error, since the row is already inserted: the version assembled
      // above is kept. Values are matched by name because SELECT * may order columns differently
      // from the recordset.
      if (motor.EjecutarPropio("SELECT * FROM " + Identificador(tabla_) + " WHERE " + donde, claves, nullptr,
                               &leida) &&
          leida.filas.size() == 1) {
        for (size_t i = 0; i < campos_.size(); ++i)
          for (size_t k = 0; k < leida.campos.size(); ++k)
            if (IgualesSinCaso(leida.campos[k].Name, campos_[i].Name)) fila[i] = leida.filas[0][k];
      }
    }
    // The new row goes at the end whatever the order of the query, and becomes the current one.
    filas_.push_back(std::move(fila));
    borradas_.push_back(false);
    pos_ = static_cast<long>(filas_.size()) - 1;
  } else {
    std::string asignaciones, donde;
    for (size_t i = 0; i < campos_.size(); ++i) {
      if (!cambiado_[i] || columnaDe[i] < 0) continue;
      asignaciones += (asignaciones.empty() ? "" : ", ") + Identificador(campos_[i].Name) + " = ?";
      valores.push_back(edicion_[i]);
    }
    // When the changed fields are not columns of the table there is nothing to write, and the edit
    // is discarded. This also ends an edit whose first assignment failed to convert.
    if (asignaciones.empty()) {
      CancelUpdate();
      return;
    }
    // The WHERE uses the values as loaded, so the key itself can be changed: from 5 to 7 sends 7
    // for the SET and 5 for the WHERE. The SET values must come first, in the order of the marks.
    const auto& original = filas_[static_cast<size_t>(pos_)];
    for (size_t i : clave) {
      // IS also matches NULL with NULL, which an equals sign would not; columns holding NULL can
      // therefore take part in the search.
      donde += (donde.empty() ? "" : " AND ") + Identificador(campos_[i].Name) + " IS ?";
      valores.push_back(original[i]);
    }
    sql = "UPDATE " + Identificador(tabla_) + " SET " + asignaciones + " WHERE " + donde;
    if (!motor.EjecutarPropio(sql, valores, &afectados)) cnn_->Lanzar();
    if (afectados == 0)
      throw ErrorEjecucion(ado::FilaNoUbicada,
                           "No se encuentra la fila para actualizar. Algunos valores pueden haber cambiado desde "
                           "la última lectura.",
                           kFuente);
    auto& fila = filas_[static_cast<size_t>(pos_)];
    // Memory is changed after the engine has accepted the write. The row is not read again here,
    // unlike after an INSERT.
    for (size_t i = 0; i < campos_.size(); ++i)
      if (cambiado_[i]) fila[i] = edicion_[i];
  }
  editMode_ = ad::EditNone;
  edicion_.clear();
  cambiado_.clear();
}

void Recordset::Delete() {
  ExigirActualizable();
  // The row being added is not in the table yet, so deleting it means cancelling the addition; the
  // cursor returns to where it was.
  if (editMode_ == ad::EditAdd) {
    CancelUpdate();
    return;
  }
  ExigirFila();
  // Changes pending on the row are dropped without being written. The search below uses the loaded
  // values, which the edit did not touch.
  editMode_ = ad::EditNone;
  Backend& motor = Motor();
  std::vector<InfoColumna> columnas;
  if (!motor.Columnas(tabla_, columnas)) cnn_->Lanzar();
  std::vector<size_t> clave, todas;
  for (size_t i = 0; i < campos_.size(); ++i)
    for (const auto& c : columnas)
      if (IgualesSinCaso(c.nombre, campos_[i].Name)) {
        if (c.clavePrimaria) clave.push_back(i);
        if (campos_[i].Type != ad::LongVarBinary) todas.push_back(i);
      }
  // As in Escribir, a table without key fields here is searched by the values read.
  if (clave.empty()) clave = todas;
  const auto& original = filas_[static_cast<size_t>(pos_)];
  std::string donde;
  std::vector<Variant> valores;
  for (size_t i : clave) {
    donde += (donde.empty() ? "" : " AND ") + Identificador(campos_[i].Name) + " IS ?";
    valores.push_back(original[i]);
  }
  long long afectados = 0;
  if (!motor.EjecutarPropio("DELETE FROM " + Identificador(tabla_) + " WHERE " + donde, valores, &afectados))
    cnn_->Lanzar();
  if (afectados == 0)
    throw ErrorEjecucion(ado::FilaNoUbicada,
                         "No se encuentra la fila para eliminar. Algunos valores pueden haber cambiado desde la "
                         "última lectura.",
                         kFuente);
  if (!borradas_[static_cast<size_t>(pos_)]) ++nBorradas_;
  // The mark is set after the engine has deleted the row, so a failure leaves it readable. The
  // cursor does not advance: MoveNext goes on from this place.
  borradas_[static_cast<size_t>(pos_)] = true;
}
