// Session values of the look-ups: what the sales screen sets when it loads
// (label mask, label decimals, balances from the central server), the
// second data-layer instance of the list window, the shared look-up object
// and the role under which the program runs.
//
// They live for the whole run and are read and written on the
// user-interface thread only.
#pragma once

#include <string>

class DB_Dll;
class Lib_ClsCons3;

// The scale-label mask (setting "TIPOEAN", not trimmed; empty: no labels).
extern std::string gTipoEAN;
// The decimals of label quantities and amounts (setting "DECIMALESEAN",
// trimmed, "2" when empty).
extern std::string gDecimalesEAN;
// A central server is configured (setting "TPV_SERVER" not blank): account
// balances come from the running balances table.
extern bool gSaldosDesdeCentral;

// The data-layer instance the list look-up window runs its query on when
// its UsarUDBC is set (created on first use, opened by its user).
DB_Dll& gDBConsultas();
// The one shared look-up object (created on first use, kept for the run).
Lib_ClsCons3& gConsultas();
// Releases the shared look-up object; the next gConsultas() makes a new one
// (which reads its settings again).
void LiberaConsultas();

// Who is running: the point of sale itself, the suite's article upkeep
// program (the quantity and lot prefixes of a code are not taken apart), or
// one of the sibling sales programs (the business-unit check of articles
// runs). Told by the executable's name (NombrePrograma) unless a test fixed it.
enum class RolConsultas { PuntoDeVenta, MantenimientoArticulos, VentasHermano };
RolConsultas RolPrograma();
// Fixes the role (tests); RolConsultas from the name again after LiberaRolPrograma().
void FijaRolPrograma(RolConsultas rol);
void LiberaRolPrograma();
