// The look-ups' flag of balances kept for a central server, set from the
// save tests (its header and the totals class's cannot meet in one file).
#include "lookup/globales_consultas.h"

namespace prueba {
void FijaSaldosDesdeCentral(bool valor) { gSaldosDesdeCentral = valor; }
}  // namespace prueba
