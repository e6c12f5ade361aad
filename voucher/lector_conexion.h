// Row readers for the voucher arithmetic: each runs a statement read-only
// and forward-only and copies its first row, nothing when it has none.
//   - LectorDeConexion: on a given open connection; failures of the
//     statement (a missing table or column) propagate as ErrorEjecucion, for
//     the calling routine's error block.
//   - LectorDeSesion: on the session's main database (gDB), whose
//     AbrirRecordset reports a failure itself and leaves the recordset
//     without rows, as the program's routines expect.
#pragma once

#include "voucher/fila_datos.h"

class Connection;

LectorFilas LectorDeConexion(Connection& cnn);
LectorFilas LectorDeSesion();
