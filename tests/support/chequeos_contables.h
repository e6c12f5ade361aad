// The checks an accountant makes on a shop's database at the end of a day,
// as a plain class the end-to-end tests, the soak and the benchmarks share.
//
//   ChequeosContables chequeos(cnn);            // a Connection on a file built from schema/
//   const CifrasContables c = chequeos.Todos();
//   std::printf("%s", c.Tabla().c_str());
//   EXPECT_EQ(c.Fallas(), 0) << c.Tabla();
//   EXPECT_EQ(c.FallasDe(chequeo::kCaja), 0);
//
// Each check gives how many items it looked at and how many faults it found,
// with the first faults described. The checks read the stored rows with
// their own queries, not through the program's readers and views, so a fault
// in those cannot hide a fault in the data. They only read.
//
// What each check takes as right:
// - numeracion: per numbering type (the type, or the one the setting
//   NUM_<type> names), letter and point of sale, the numbers of the stored
//   vouchers run from the first to the last without a gap, each once. A
//   voucher is stored when it has a header (V_MV_CPTE, the base voucher,
//   complement 0); a type stored only as entries (the cash movements) counts
//   by its entries. A type whose talonarios issue one letter only (the
//   receipts' X) numbers in that one run the vouchers it stores under other
//   letters (a receipt takes its invoice's letter). An annulled voucher keeps its number: it fills
//   its place in the run, it is neither a gap nor free to be given again. The electronic point of
//   sale (0002, numbered by the tax authority) is a run of its own, apart from the printed
//   vouchers' 0001.
// - talonarios: a talonario kept by the program (not external, with a next
//   number set) that issues the letter at that point of sale gives as its
//   next number the last stored plus one: a number taken and not stored is a
//   gap at the end, one below would be given twice.
// - asientos: each entry (voucher, entry number) balances, debit = credit.
// - caja: each till record with a cash count: the cash counted equals the
//   opening change plus what the entries of that till and day moved on the
//   cash account (the cash sales in, the cash movements and refunds out).
//   A cash account of another currency (MONEDA above 1) counted in the till
//   is checked in that currency: its bills counted against what its entry
//   rows moved, each row's pesos at the row's own rate.
// - stock: the balance per article, unit, deposit, lot and series that the
//   balance views give equals the sum of the stock rows that count (not
//   annulled); no lot below zero, no series held more than once, and no
//   article kept by lot, series or size below zero under no lot.
// - saldos_guardados: every kept balance (STK_SALDOS_GUARDADOS) equals the
//   sum of its movements, both ways.
// - stock_renglones: a voucher that moved stock moved each of its article
//   lines whole: per article, its stock rows add up to the lines' quantity,
//   with the sign of the type's stock direction.
// - anulados: an annulled voucher's stock rows no longer count, its entries
//   are at 0 and nothing stays applied to it or from it.
// - huerfanos: no article line, and no stock row of a type stored with
//   headers, without its voucher.
// - aplicaciones: what was applied to a voucher never exceeds its total, nor
//   what a voucher applied its own total. Each in the voucher's own
//   currency: a row (in the currency of the voucher that applies it) is
//   read into the applied voucher's currency, pesos as they are, another
//   currency into pesos at the applying voucher's rate, pesos into another
//   currency at its last rate of the applying voucher's day (the applied
//   voucher's own rate when there is none).
// - cobranzas: a receipt (a collection, "CB", "CBCT", "CBFP") is stored whole
//   or not at all: a receipt's header has its entry (an annulled one may
//   not), and no entry or application of a receipt is left without its
//   header (a type stored only as entries has no header to miss).
// - pendientes: per origin voucher (an order, a delivery note) and article,
//   what later vouchers took from it (their lines, and stock rows pointing to
//   it) never exceeds what it holds; a pending quantity stored on its lines
//   equals what is left: its quantity less what the later vouchers took.
// - totales: a voucher's total equals its nets plus its taxes (VAT at every
//   rate, internal taxes, the fuel tax of its lines, perceptions); without a
//   discount or an advance its nets equal its subtotals.
// - renglones: a voucher's subtotals without VAT equal the sums of its lines
//   (articles, services, other concepts).
// - recibos: a receipt equals what it collected, to the cent: its header
//   equals what it applies, and what the receipts applied to a voucher equals
//   the voucher less the credits applied to it (a credit note's row written
//   with its net counts at the note's own share of VAT), the receipts' rows
//   read in the voucher's currency as aplicaciones reads them.
// - cuentas: every entry row is on an account the chart (MA_CUENTAS) holds,
//   its code compared exactly (case and blanks included).
// - cerrados: a delivery note or order whose every line later vouchers took
//   whole, a quotation whose every line the invoices made from it took whole
//   (an order taken from it closes nothing), a voucher credited whole, and a credit note given
//   back or applied whole, has no open balance (VE_SALDOAPLICACION); such a
//   delivery note, order or quotation is finalised and is on no pending list
//   (V_RemitosPendientes, V_PR_PENDIENTES).
// - canjes: a credit note made from a delivery note credits exactly what the
//   note took back less what it delivered: per article its lines are the
//   note's turned round, and its total is the note's with the sign turned.
// - cuenta_corriente: a sale on account (a condition with days, on a type
//   that is not cash by itself) stores as due date the voucher's date plus
//   the condition's days, in FechaEstFin and in the customer's entry row's
//   Vencimiento, and no receipt of the sale's own day collects it (the
//   save's collection of a sale bears the sale's date); a receipt the
//   customer brings on a later day, in whatever currency, pays it.
// - saldos_mayor: each customer's balance as the balance view reads it
//   (Ve_SaldosCta) equals the customer's account in the ledger (its entry
//   rows, debit less credit), to the cent. A voucher that enters the balance
//   without an entry of its own (a pro-forma voucher, an opening balance an
//   update of an older file made) explains its open amount: it is named as
//   such, not counted as a difference; so are the entry rows of a type the
//   file stores only as entries (no header of it at all), and the exchange
//   difference of a payment in another currency than the voucher it pays
//   (pesos at the day's rate against a dollar invoice at its own), named
//   with both vouchers and both rates.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/connection.h"

// The keys of the checks, as Busca, FallasDe and RevisadosDe take them.
namespace chequeo {
inline constexpr const char* kNumeracion = "numeracion";
inline constexpr const char* kTalonarios = "talonarios";
inline constexpr const char* kAsientos = "asientos";
inline constexpr const char* kCaja = "caja";
inline constexpr const char* kStock = "stock";
inline constexpr const char* kSaldosGuardados = "saldos_guardados";
inline constexpr const char* kStockRenglones = "stock_renglones";
inline constexpr const char* kAnulados = "anulados";
inline constexpr const char* kHuerfanos = "huerfanos";
inline constexpr const char* kAplicaciones = "aplicaciones";
inline constexpr const char* kCobranzas = "cobranzas";
inline constexpr const char* kPendientes = "pendientes";
inline constexpr const char* kTotales = "totales";
inline constexpr const char* kRenglones = "renglones";
inline constexpr const char* kRecibos = "recibos";
inline constexpr const char* kCuentas = "cuentas";
inline constexpr const char* kCerrados = "cerrados";
inline constexpr const char* kCanjes = "canjes";
inline constexpr const char* kCuentaCorriente = "cuenta_corriente";
inline constexpr const char* kSaldosMayor = "saldos_mayor";
}  // namespace chequeo

// The figures of one check.
struct CifraChequeo {
  static constexpr size_t kEjemplos = 10;  // faults described at most

  std::string clave;                  // chequeo::k...
  std::string descripcion;            // what it checks, for the table
  long long revisados = 0;            // items looked at
  long long fallas = 0;               // faults found
  std::vector<std::string> ejemplos;  // the first faults, described
  // What the check found right for a reason of its own, named (not faults).
  std::vector<std::string> nombrados;
  // False when its queries could not be read to the end: its figures are
  // not a result (the table says it did not run) and the failure is a fault.
  bool corrio = true;

  // Counts a fault, describing it while fewer than kEjemplos are kept.
  void Falla(std::string que);
};

// The figures of a set of checks.
struct CifrasContables {
  std::vector<CifraChequeo> chequeos;

  // Faults of every check together.
  [[nodiscard]] long long Fallas() const;
  // The check of that key, or nullptr.
  [[nodiscard]] const CifraChequeo* Busca(std::string_view clave) const;
  // Faults and items of a check; -1 when no check of that key was run.
  [[nodiscard]] long long FallasDe(std::string_view clave) const;
  [[nodiscard]] long long RevisadosDe(std::string_view clave) const;
  // A printable table, one line per check (key, items, faults, what it
  // checks), then the faults described when `conEjemplos`.
  [[nodiscard]] std::string Tabla(bool conEjemplos = true) const;
};

class ChequeosContables {
 public:
  // `cnn` is open on a database built from schema/; it is only read.
  explicit ChequeosContables(Connection& cnn);

  // Every check below, in this order.
  [[nodiscard]] CifrasContables Todos();

  [[nodiscard]] CifraChequeo Numeracion();
  [[nodiscard]] CifraChequeo Talonarios();
  [[nodiscard]] CifraChequeo Asientos();
  [[nodiscard]] CifraChequeo Caja();
  [[nodiscard]] CifraChequeo Stock();
  [[nodiscard]] CifraChequeo SaldosGuardados();
  [[nodiscard]] CifraChequeo StockRenglones();
  [[nodiscard]] CifraChequeo Anulados();
  [[nodiscard]] CifraChequeo Huerfanos();
  [[nodiscard]] CifraChequeo Aplicaciones();
  [[nodiscard]] CifraChequeo Cobranzas();
  [[nodiscard]] CifraChequeo Pendientes();
  [[nodiscard]] CifraChequeo Totales();
  [[nodiscard]] CifraChequeo Renglones();
  [[nodiscard]] CifraChequeo Recibos();
  [[nodiscard]] CifraChequeo Cuentas();
  [[nodiscard]] CifraChequeo Cerrados();
  [[nodiscard]] CifraChequeo Canjes();
  [[nodiscard]] CifraChequeo CuentaCorriente();
  [[nodiscard]] CifraChequeo SaldosMayor();

 private:
  Connection& cnn_;
};
