// What the ODBC backend needs to know of a batch before it sends it
// unchanged: whether it is one transaction statement (which the backend
// counts itself on engines that do not), whether it may write (only then is
// it wrapped so that a failure undoes it), whether SQL Server allows it inside
// a transaction, and which table a SELECT * of one table can update.
// Words inside quoted texts, bracketed names and comments are never looked at.
#pragma once

#include <string>
#include <string_view>

struct AnalisisLote {
  enum Transaccion { Ninguna, Iniciar, Confirmar, Deshacer };
  // The whole batch is exactly one BEGIN / COMMIT / ROLLBACK TRAN[SACTION] [name] [;].
  Transaccion transaccion = Ninguna;
  // It may change data or schema: INSERT, UPDATE, DELETE, MERGE, TRUNCATE,
  // SELECT ... INTO, EXEC, CREATE, ALTER, DROP, BULK INSERT, GRANT ..., or a
  // bare procedure call.
  bool escribe = false;
  // SQL Server refuses it inside a transaction: BACKUP, RESTORE, RECONFIGURE,
  // CREATE/ALTER/DROP DATABASE, full-text catalogues.
  bool fueraDeTransaccion = false;
  // SELECT [TOP n] * FROM T [alias] [WITH (hints)] [WHERE ... | ORDER BY ...]
  // of one table, as the only statement: T; else "".
  std::string tablaActualizable;
  // The database of a leading USE statement, else "".
  std::string usa;
};

class LoteOdbc {
 public:
  static AnalisisLote Analizar(std::string_view lote);
};
