// ADO's Recordset as a client cursor: the rows of a query are all read when
// it is opened, and the cursor moves over them in memory.
//
// Position: on the first row after opening; Bof() before the first, Eof()
// after the last; an empty recordset is at both. MoveNext at EOF and
// MovePrevious at BOF throw 3021, as do field reads there. (EOF and BOF are
// C macros: hence Eof() and Bof().)
//
// Updates: a recordset opened with a lock type other than read-only on the
// single-table shapes the system writes ("SELECT * FROM T [WHERE ...]",
// "SELECT TOP 1 * FROM T with(nolock) ...") can AddNew, assign fields, Update,
// CancelUpdate and Delete; the row is written at once through the connection
// (within its open transaction, if any) and found again by its primary key
// (by all its read values when the table has none). After the Update of an
// AddNew the identity the engine assigned (and any default) is in the row.
// Moving away from, or calling Update on, a row with pending changes writes
// them; Close with pending changes throws 3219. Other recordsets throw 3251
// on any change.
//
// Failures throw ErrorEjecucion with ADO's numbers: 3704 closed, 3705 already
// open, 3709 connection closed, 3021 no current record, 3219 not allowed with
// a pending edit, 3251 not updatable, 3265 no such field, and the provider's
// error (with the connection's Errors filled) when the engine refuses a write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/backend.h"
#include "data/errores_ado.h"
#include "data/field.h"

class Connection;

class Recordset {
 public:
  Recordset() = default;
  Recordset(Recordset&& o) noexcept;
  Recordset& operator=(Recordset&& o) noexcept;
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // Properties that Open reads (ADO's defaults: forward-only, read-only).
  long CursorType = ad::OpenForwardOnly;
  long LockType = ad::LockReadOnly;
  long CursorLocation = ad::UseClient;

  // Runs `source` on `cnn` and keeps its first result set. Cursor and lock
  // types below 0 keep the properties. A statement without a result set leaves
  // the recordset closed, as ADO does.
  void Open(std::string_view source, Connection& cnn, long cursorType = -1, long lockType = -1,
            long options = -1);
  // Runs the source again (pending changes are written first).
  void Requery();
  void Close();
  long State() const { return abierto_ ? ad::StateOpen : ad::StateClosed; }
  const std::string& Source() const { return source_; }

  bool Eof() const;
  bool Bof() const;
  void MoveFirst();
  void MoveNext();
  void MovePrevious();
  void MoveLast();
  long RecordCount() const;
  // 1-based position of the current row; -1 at BOF or EOF (adPosBOF/EOF are -2/-3 in ADO).
  long AbsolutePosition() const;

  // Fields by name (without regard to case) or by 0-based index.
  long FieldCount() const { return static_cast<long>(fields_.size()); }
  Field& Fields(std::string_view nombre);
  Field& Fields(long indice);
  Field& operator()(std::string_view nombre) { return Fields(nombre); }
  Field& operator()(long indice) { return Fields(indice); }
  Field& operator()(int indice) { return Fields(static_cast<long>(indice)); }
  Field& operator()(const char* nombre) { return Fields(std::string_view(nombre)); }
  bool TieneCampo(std::string_view nombre) const;

  void AddNew();
  void Update();
  void CancelUpdate();
  void Delete();
  long EditMode() const { return editMode_; }
  // The table changes are written to ("" when the recordset is not updatable).
  const std::string& TablaActualizable() const { return tabla_; }

  // A recordset over rows already in memory (schema listings, a result set
  // that Connection::Execute returns). Read-only unless `tabla` is given.
  static Recordset DesdeResultado(ResultadoConsulta r, Connection* cnn, std::string source,
                                  long lockType = ad::LockReadOnly);

 private:
  friend class Field;
  void Cargar(ResultadoConsulta r);
  void ExigirAbierto() const;
  void ExigirFila() const;
  void ExigirActualizable() const;
  void Posicionar(long pos);
  long Siguiente(long desde, int paso) const;
  void Asignar(size_t campo, const Variant& v);
  void Escribir();
  const Variant& ValorActual(size_t campo) const;
  void Rehacer();
  Backend& Motor() const;

  Connection* cnn_ = nullptr;
  std::string source_;
  bool abierto_ = false;
  std::vector<InfoCampo> campos_;
  std::vector<std::vector<Variant>> filas_;
  std::vector<bool> borradas_;
  long nBorradas_ = 0;  // rows of borradas_ marked: RecordCount stays O(1) for Eof/Bof in loops
  long pos_ = 0;  // -1 BOF, filas_.size() EOF
  std::string tabla_;
  long editMode_ = ad::EditNone;
  long antesDeAgregar_ = 0;
  std::vector<Variant> edicion_;
  std::vector<bool> cambiado_;
  std::vector<Field> fields_;
};
