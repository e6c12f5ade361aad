// Row readers for the voucher arithmetic: each runs a statement read-only
// and forward-only and copies its first row, nothing when it has none.
//   - LectorDeConexion: on a given open connection; failures of the
//     statement (a missing table or column) propagate as ErrorEjecucion, for
//     the calling routine's error block.
//   - LectorDeSesion: on the session's main database (gDB), whose
//     AbrirRecordset reports a failure itself and leaves the recordset
//     without rows, as the program's routines expect.
#pragma once

#include <optional>

#include "voucher/fila_datos.h"

class Connection;
class Recordset;

LectorFilas LectorDeConexion(Connection& cnn);
LectorFilas LectorDeSesion();
// A copy of the row a recordset stands on, every column in order; nothing
// when it is closed or at either end.
std::optional<FilaDatos> FilaActual(Recordset& rs);
