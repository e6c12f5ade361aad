// The voucher action trail V_MV_CPTEACCIONES: who did what to a voucher, and
// from which computer.
//
// RegistraAccionCpte follows the voucher being typed on this terminal: the
// first accepted line inserts an entry row ("IN", stamped with the server's
// time), each later line rewrites that row's note with the running total
// ("AC"), and the save deletes the row ("CI"). A voucher begun and never
// saved leaves its "IN" row with the last total typed. On the embedded file
// the entry's writes do not wait for the disk: they become durable with the
// next commit that does (the voucher's own). RegistraAbmCpte
// appends one audit row for a voucher added ('A'), modified ('M') or
// deleted ('B').
//
// Both write eight columns (TC fitted to 4 characters, IdComprobante,
// IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, SYSTEMUSER) through the
// shared list gCamposSQL (which they empty), take the user and the server's
// time from the session (servicios_sesion.h) and never disturb their caller:
// every failure, and every provider error left on the connection, is passed
// over in silence.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/resultado.h"
#include "platform/fecha.h"

class DB_Dll;

// The entry open on this terminal. An empty FechaHora means none is open.
struct AccionCpte {
  std::string TC;
  std::string IdComprobante;
  std::string FechaHora;  // the server's time as written into FECHAHORA, without "a.m."/"p.m."
};
extern AccionCpte gAccionCpte;

// `Nota` comes back with its prefix ("$ " for a new entry, the server's time
// and " $ " for an update). `Cierra`: the voucher was saved; `Reinicia`:
// forget the open entry without writing anything.
void RegistraAccionCpte(DB_Dll& db, std::string_view TC, std::string_view IdComprobante,
                        std::string& Nota, bool Cierra, bool Reinicia);

// 'A' when `Alta`, else 'M' when `Modificacion`, else 'B' (`Baja` is not
// consulted). `IdComplemento` is written as a number.
void RegistraAbmCpte(DB_Dll& db, std::string_view TC, std::string_view IdComprobante,
                     std::string_view IdComplemento, bool Alta, bool Modificacion, bool Baja,
                     std::string_view Nota);

// One audit row of a voucher added, modified or deleted (ActualizaBuchon):
// the type fitted to 4 characters, the key as given, the complement and the
// entry number as whole numbers, 'A' when `lEsAlta`, else 'M' when
// `lEsModificacion`, else 'B', the date and time of this computer's clock
// to the minute (two actions in one minute carry the same time), the
// signed-in user, this computer and the program's name.
struct AccionBuchon {
  std::string TC;
  std::string SucNroLetra;
  std::string IdComplemento = "0";
  bool lEsAlta = false;
  bool lEsModificacion = false;
  std::string NroAsiento;  // "" reads as 0
  // The time written (to its minute); none: this computer's clock now.
  std::optional<Fecha> FechaHora;
};

// With `GeneraSentencia` the statement is only built and handed back in
// `SentenciaSQL` (for a caller's own batch, so the row is committed or
// rolled back with the voucher); otherwise it is run at once on `db` and
// `SentenciaSQL` is left as it was. A complement or entry number that is
// not a whole number is refused before anything is built or run, and a
// failed insert is a failure: an action that was not recorded is never
// reported as recorded. Failures name "ActualizaBuchon".
Resultado ActualizaBuchon(DB_Dll& db, const AccionBuchon& a, bool GeneraSentencia,
                          std::string& SentenciaSQL);
