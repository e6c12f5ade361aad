// GrabacionMovimientoCaja: the save of a cash movement ("Movimientos de
// Caja"): money taken out of a payment-means account or put into it, booked
// against a contra account under a voucher type and number.
//
// One save writes, in one transaction (TransaccionGrabacion): the two rows
// of the accounting entry in MV_ASIENTOS (the payment-means account on the
// credit side of a withdrawal and the debit side of an income, the contra
// account on the other side, both for the amount), the application row in
// MV_APLICACION that applies the movement to a trip voucher (the movement's
// voucher type quoted once), and the record of the number used
// (V_MV_CTROL_CPTE and the talonario). The entry number and the voucher
// number are taken inside the transaction, after the talonario is written,
// so a second terminal waits for the first one's save and two terminals never
// share either number. A number the operator typed (numeroFijo) is kept and
// only recorded: when another terminal took it meanwhile the number record
// refuses it (2627), nothing is stored and NumeroDuplicado() says so, for
// the form to propose another.
#pragma once

#include <string>
#include <vector>

#include "data/resultado.h"
#include "platform/fecha.h"
#include "platform/tipo_importe.h"
#include "session/contexto.h"

struct MovimientoCaja {
  std::string tc;
  std::string sucursal;  // 4 digits
  std::string numero;    // 8 digits
  std::string letra;
  Fecha fecha;
  std::string cuenta;        // payment-means account (MA_CUENTAS.CODIGO)
  std::string cuentaContra;  // contra account
  TipoImporte importe;       // with its sign
  std::string concepto;
  bool ingreso = false;   // "INGRESOS"; otherwise a withdrawal
  std::string unegocio;   // business unit code
  std::string recepcion;  // trip voucher applied to (13 characters), or empty
  // The number above was typed by the operator: stored as it is. Otherwise
  // the save takes the next free number itself (point of sale, number and
  // letter above are only the proposal shown).
  bool numeroFijo = false;
};

class GrabacionMovimientoCaja {
 public:
  explicit GrabacionMovimientoCaja(const Contexto& ctx);

  // Stores the movement whole or not at all.
  [[nodiscard]] Resultado Graba(const MovimientoCaja& m);

  // After a failed Graba: the number was already taken.
  bool NumeroDuplicado() const { return duplicado_; }
  // The last save stopped before anything ran: an account of the entry was blank.
  bool FaltanCuentas() const { return faltanCuentas_; }
  // After a successful Graba: the entry number it took.
  int32_t NroAsiento() const { return nroAsiento_; }
  // After a successful Graba: point of sale, number and letter stored.
  const std::string& Sucursal() const { return sucursal_; }
  const std::string& Numero() const { return numero_; }
  const std::string& Letra() const { return letra_; }

  // The statements of a movement with its entry number, period, operating
  // month and register type (the application row and the entry rows; the
  // number record is added by Graba).
  std::vector<std::string> Sentencias(const MovimientoCaja& m, int32_t nroAsiento,
                                      const std::string& periodo, int mes,
                                      const std::string& tipoReg) const;

 private:
  const Contexto& ctx_;
  bool duplicado_ = false;
  bool faltanCuentas_ = false;
  int32_t nroAsiento_ = 0;
  std::string sucursal_, numero_, letra_;
};

// The date box typed as digits: before a character goes into a text of 2 or
// 5 characters a "/" is put, so "15122026" comes out "15/12/2026".
// Backspace never adds one.
std::string FechaConBarra(const std::string& texto, int caracter);
