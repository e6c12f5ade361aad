// AsientoGrabacion: the entry-row routine of the voucher save. Every row of
// MV_ASIENTOS that a save writes (the sales entry, the collection entry and
// its payment rows, the rounding row of the adjustment after a fiscal
// printing) goes through one object of this class, one per entry.
//
// The caller sets the entry values (number, period, type, key, register
// type) once and, before each row, the row inputs (DatosFilaAsiento); Agrega
// then skips a row without account or amount, numbers it within the entry,
// appends its INSERT to the statement list, adds its amount to the debit or
// credit sum and keeps the row as data (FilaAsiento). The balance check, the
// bank-reconciliation guard and the cost-centre distribution read those
// rows, never the SQL text.
//
// The row's columns, in order: 21 common ones (date, month, entry number,
// account, branch, sequence, voucher total, side, amount, period, type, point
// of sale, number, letter, register type, detail, currency, rate, seller,
// motive); on the first written row of an entry whose book columns are not
// switched off, the customer and VAT-book columns (totals with the type's
// book sign); the voucher's due date, or the six bank columns of a cheque or
// bank row; the five card columns of a card row; user and station; the
// origin voucher when there is one. Every value goes through
// DB_Dll::SQLValue: an account or name with an apostrophe is stored as typed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fecha.h"
#include "platform/tipo_importe.h"

class clsTotales;

// One written row, as the checks read it.
struct FilaAsiento {
  Fecha Dia;  // the voucher date
  int Mes = 0;
  int32_t NroAsiento = 0;
  std::string Cuenta;
  int16_t Secuencia = 0;
  std::string DebeHaber;  // "D" or "H" as written
  TipoImporte Importe;
  std::string Periodo, TC, Sucursal, Numero, Letra, TipoReg, Moneda;
};

// The inputs of one row. Bank and card data only on the rows that carry them.
struct DatosFilaAsiento {
  std::string Cuenta;
  std::string DebeHaber;  // "D" debit, "H" credit
  TipoImporte Importe;
  std::string SucursalCuenta = "0";  // branch of the customer's account
  std::string Moneda = "   1";
  TipoImporte Cotizacion = TipoImporte(1);
  std::string Motivo;  // the sale motive (fitted to 4)
  // Cheque or bank row: a bank code selects the bank columns.
  std::string IdBanco, NroComprobanteBancario;
  int16_t Clearing = 0;
  bool ChPropio = false;
  Fecha Vencimiento;  // the payment's due date
  // Card row.
  bool Tarjeta = false;
  std::string TJ_NroSocio, TJ_NroCupon, TJ_Cuotas, TJ_Autorizo, TJ_Observaciones;
};

// What every row of a save shares: the voucher's header values, read once
// at the start of the save.
struct ContextoAsientos {
  std::string FechaTexto;  // the header's date as shown ("dd/mm/yyyy")
  Fecha Dia;
  std::string Detalle;  // the header's CONCEPTO (the collection changes it)
  std::string IdVendedor, CabCuenta, CabNombre, CabCuit, CabCondIVA;
  bool Compras = false;     // supplier-account mode: the VAT book of purchases
  int16_t SignoLibro = 1;   // the type's sign in the VAT book
  std::string Vencimiento;  // the due-date label: a date text, or "" for none
  std::string CuentaCliente;
  std::string Usuario, TPVCodigo, Caja, UNegocio;
  Fecha Grabacion;                   // the server's time of the save
  std::string TcOrigen, CpteOrigen;  // the origin voucher (blank key: none)
};

class AsientoGrabacion {
 public:
  AsientoGrabacion(const ContextoAsientos& contexto, const clsTotales& totales)
      : ctx_(contexto), tot_(totales) {}

  // Entry values.
  int32_t NroAsiento = 0;
  std::string Periodo, TC, Sucursal, Numero, Letra, TipoReg;
  int16_t Secuencia = 0;  // rows written so far (a continued entry starts from its count)
  // True: no (further) row carries the customer and VAT-book columns.
  bool SinColumnasLibro = false;

  // Running sums of the rows written, and the readable trace of the entry.
  TipoImporte Debe, Haber;
  std::string Traza;

  // Appends the row's INSERT to `lista` (stored in its last entry, which then
  // grows by one). False, with nothing changed, for a blank account or a zero
  // amount. Throws ErrorEjecucion when the row cannot be numbered (more rows
  // than a sequence holds).
  bool Agrega(std::vector<std::string>& lista, const DatosFilaAsiento& fila);

  // The rows written by this object, in order.
  const std::vector<FilaAsiento>& Filas() const { return filas_; }

 private:
  const ContextoAsientos& ctx_;
  const clsTotales& tot_;
  std::vector<FilaAsiento> filas_;
};
