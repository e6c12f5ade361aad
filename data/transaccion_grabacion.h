// TransaccionGrabacion: the one transaction of a voucher save, held by a
// scoped guard.
//
// The guard begins the transaction on a connection when it is made (on
// SQLite a BEGIN IMMEDIATE, so a second terminal waits for this one; through
// ODBC the driver's manual-commit mode) and rolls back whatever was not
// committed when it goes out of scope, on every way out: a check that stops
// the save, an error thrown by a writer, a failed batch, a refused
// authorisation. Confirma() commits and says whether the engine confirmed:
// a COMMIT that fails is a failed save, and the guard then rolls back so
// nothing stays open. After a rollback the guard reads the connection's open
// level and rolls back again while it is not 0, so no later step of the
// program can commit half a voucher by accident.
//
//   TransaccionGrabacion t(gDB().gCnn);     // throws ErrorEjecucion when it cannot begin
//   ... take numbers, run the batch ...
//   if (!t.Confirma()) { ...t.Error() tells why; nothing is stored... }
//
// A destructor cannot report a failure: a rollback that fails there is kept
// in Error() of nobody; callers that need to know roll back with Deshace().
#pragma once

#include "platform/error_info.h"

class Connection;

class TransaccionGrabacion {
 public:
  explicit TransaccionGrabacion(Connection& cnn);
  ~TransaccionGrabacion();
  TransaccionGrabacion(const TransaccionGrabacion&) = delete;
  TransaccionGrabacion& operator=(const TransaccionGrabacion&) = delete;

  // Open: begun, neither committed nor rolled back yet.
  bool Abierta() const { return abierta_; }
  bool Confirmada() const { return confirmada_; }

  // Commits. True when the engine confirmed; false after a failed COMMIT
  // (Error() holds the engine's error; the transaction has been rolled back
  // and nothing stays open). Only an open guard commits.
  [[nodiscard]] bool Confirma();
  // Rolls back now (nothing happens when it is not open). True when the
  // connection has no transaction open afterwards.
  bool Deshace();

  // The error of the failed COMMIT or rollback (number 0 when none).
  const ErrorInfo& Error() const { return error_; }

 private:
  Connection& cnn_;
  bool abierta_ = false;
  bool confirmada_ = false;
  ErrorInfo error_;
};
