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

#include <string>
#include <string_view>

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
