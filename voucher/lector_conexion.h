// A row reader over an open connection: runs the statement read-only and
// forward-only and copies its first row, nothing when it has none. Failures
// of the statement (a missing table or column) propagate as ErrorEjecucion,
// for the calling routine's error block.
#pragma once

#include "voucher/fila_datos.h"

class Connection;

LectorFilas LectorDeConexion(Connection& cnn);
