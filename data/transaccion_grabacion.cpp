// TransaccionGrabacion: the scoped transaction of a save; see the header.
#include "data/transaccion_grabacion.h"

#include "data/connection.h"
#include "data/errores_ado.h"

namespace {

// The first provider error of the connection, else the thrown one.
ErrorInfo ErrorDe(const Connection& cnn, const ErrorEjecucion& e) {
  ErrorInfo r = e.Info();
  if (cnn.Errors.Count() > 0) {
    r.Number = cnn.Errors.Item(0).NativeError;
    r.Description = cnn.Errors.Item(0).Description;
  }
  return r;
}

}  // namespace

TransaccionGrabacion::TransaccionGrabacion(Connection& cnn) : cnn_(cnn) {
  cnn_.BeginTrans();
  abierta_ = true;
}

TransaccionGrabacion::~TransaccionGrabacion() {
  if (abierta_) Deshace();
}

bool TransaccionGrabacion::Confirma() {
  if (!abierta_) return false;
  try {
    cnn_.CommitTrans();
  } catch (const ErrorEjecucion& e) {
    error_ = ErrorDe(cnn_, e);
    const ErrorInfo commit = error_;
    Deshace();
    error_ = commit;
    return false;
  }
  // A level left open inside (a nested begin of a batch) would keep the
  // voucher uncommitted: it counts as a failure and is rolled back.
  if (cnn_.NivelTransaccion() > 0) {
    error_ = {3902, "La transacción quedó abierta después de confirmarla.", "TransaccionGrabacion"};
    const ErrorInfo commit = error_;
    Deshace();
    error_ = commit;
    return false;
  }
  abierta_ = false;
  confirmada_ = true;
  return true;
}

bool TransaccionGrabacion::Deshace() {
  if (!abierta_) return cnn_.State() != ad::StateOpen || cnn_.NivelTransaccion() == 0;
  abierta_ = false;
  // Rolled back until the connection reports no open level; a closed
  // connection has rolled back on its own.
  for (int intento = 0; intento < 3; ++intento) {
    if (cnn_.State() != ad::StateOpen || cnn_.NivelTransaccion() == 0) return true;
    try {
      cnn_.RollbackTrans();
    } catch (const ErrorEjecucion& e) {
      error_ = ErrorDe(cnn_, e);
    }
  }
  return cnn_.State() != ad::StateOpen || cnn_.NivelTransaccion() == 0;
}
