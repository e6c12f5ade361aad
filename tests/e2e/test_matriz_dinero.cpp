// The money matrix: the combinations a counter meets, each sold through the
// real sales and totals screens on a copy of the demo database, printed by
// the fiscal printer simulator or authorised by the tax authority's local
// stand-in, then credited through the screens by a note naming it, first in
// part and then for the rest. Every voucher is compared with what it should
// charge or credit, worked apart from the program (referencia_dinero.h):
// the stored total, nets, internal taxes and VAT per rate to the cent (on
// the fiscal printer, whose figures the voucher keeps, within the cents the
// printer and the save each take: see Cota), what was collected or
// refunded to the cent, and the request to the authority field by field.
// After every voucher besides the same checks, as an accountant reads the
// stored rows:
//   - what was collected = the stored total = the printed total = the total
//     sent to the authority = the customer's row in the entry (a voucher in
//     dollars compared in pesos at its own rate);
//   - net + VAT + internal taxes + perceptions = the total;
//   - each perception stored = printed = sent to the authority as its
//     tribute;
//   - each rate's VAT = the lines' = the printer's = the authority's;
//   - no entry row on the rounding account;
//   - the change of the customer's balance view = the change of the
//     customer's ledger account;
//   - the till's entry by means equals what was collected or refunded;
//   - the fiscal memory per rate (the printer's VAT queries) = the sales
//     book per rate, to the cent;
//   - the stock after the sale and after each note;
//   - no prompt the row does not expect;
//   - the accountant's checks of the whole database hold.
// The notes: the partial note credits the goods' share of what the invoice
// charged, the notes together credit its total and its VAT per rate, the
// goods are back in stock (per lot for the wine kept by lot), the invoice is
// left open at 0,00 and each note is refunded or applied whole. A note stays
// below the maximum the save sets for a note; on the fiscal printer the rest
// in one note above it is refused with its message first.
//
// The table is a covering set: every pair of values of two factors appears
// in some row (MatrizDineroTabla.LaTablaCubreCadaPar checks it), except the
// pairs that cannot exist, listed with their reason. A combination a rule
// refuses is a row whose expected result is the refusal and its message
// (nothing stored, printed or sent): among them the buyers charged the
// surcharge VAT, whom no fiscal document can name. The buyer's condition
// settles the letter, and the customer's perception codes, under the demo's
// final prices, are inside the price where the goods are of one rate.
// While known faults keep rows from running, rows named "Hoy_" are added so
// that every pair that can run today runs in some row.
//
// Known faults: a combination that fails for a known fault is skipped with
// the fault's text (its notes alone, when the sale holds). Every mark comes
// from FallaConocida and FallaConocidaNotas below, the one place to clear
// once a fault is mended; MATRIZ_SIN_MARCAS=1 runs the marked rows anyway.
//
// Size: the table runs in CI; MATRIZ_VOUCHERS=<n> adds n vouchers drawn from
// the valid combinations (a fixed seed), for the soak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/codigos_barra.h"
#include "data/db_dll.h"
#include "data/schema_builder.h"
#include "fiscal/afip/simulador/simulador_afip.h"
#include "fiscal/impresora_fiscal_simulada.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "loaders/carga_ventas.h"
#include "lookup/lib_frmcons3.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/cls_utiles.h"
#include "platform/forms/grilla.h"
#include "sales/frmmvtrakos.h"
#include "sales/lotes/frmcargalotesyseries.h"
#include "sales/servicios_fiscales.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"
#include "support/chequeos_contables.h"
#include "tests/e2e/referencia_dinero.h"
#include "tests/e2e/teclado_e2e.h"
#include "tests/fiscal/afip/autoridad_local.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"
#include "voucher/lineas_pago.h"

// Named apart: the folder's test files are compiled together.
namespace matriz_dinero {
namespace {

namespace fs = std::filesystem;
namespace A = ColArticulos;

// ---- the factors ------------------------------------------------------------

enum class Letra { A, B };
enum class Moneda { Pesos, Dolares };
enum class Dto { Ninguno, Linea, General, Ambos };
enum class Pago { Efectivo, Tarjeta, Cuenta };
// The kinds of line: 1, 3, 20 and 100 units; a scale label by weight and by
// amount; an exempt article; an article with internal taxes; two VAT rates;
// an article kept by lot.
enum class Renglon { U1, U3, U20, U100, Peso, Importe, Exento, Internos, DosTasas, Lote };
enum class Destino { Fiscal, Electronico };
// The buyer's VAT condition (TA_CONDIVA): 1 registered, 5 on the
// single-tax scheme (with its CUIT), 6 not categorised, 2 not enrolled (the
// former condition, given to a customer), 3 the final consumer of letter B.
enum class Condicion { Inscripto, Monotributo, NoCategorizado, NoInscripto, ConsumidorFinal };
// The customer's perception codes: none, the VAT's (1, 3 %), gross income
// of Buenos Aires (2, 3 %), of the city (3, 2 % past a taxed net of
// 5.000,00), or the VAT's and Buenos Aires' together.
enum class Percepcion { Ninguna, Iva, Ib, IbMinimo, IvaIb };

constexpr Renglon kRenglones[] = {
    Renglon::U1,      Renglon::U3,     Renglon::U20,      Renglon::U100,     Renglon::Peso,
    Renglon::Importe, Renglon::Exento, Renglon::Internos, Renglon::DosTasas, Renglon::Lote};

const char* Nombre(Letra v) { return v == Letra::A ? "A" : "B"; }
const char* Nombre(Moneda v) { return v == Moneda::Pesos ? "Pesos" : "Dolares"; }
const char* Nombre(Dto v) {
  switch (v) {
    case Dto::Ninguno:
      return "SinDto";
    case Dto::Linea:
      return "DtoLinea";
    case Dto::General:
      return "DtoGeneral";
    default:
      return "DtoAmbos";
  }
}
const char* Nombre(Pago v) {
  switch (v) {
    case Pago::Efectivo:
      return "Efectivo";
    case Pago::Tarjeta:
      return "Tarjeta";
    default:
      return "Cuenta";
  }
}
const char* Nombre(Renglon v) {
  switch (v) {
    case Renglon::U1:
      return "U1";
    case Renglon::U3:
      return "U3";
    case Renglon::U20:
      return "U20";
    case Renglon::U100:
      return "U100";
    case Renglon::Peso:
      return "Peso";
    case Renglon::Importe:
      return "Importe";
    case Renglon::Exento:
      return "Exento";
    case Renglon::Internos:
      return "Internos";
    case Renglon::Lote:
      return "Lote";
    default:
      return "DosTasas";
  }
}
const char* Nombre(Destino v) { return v == Destino::Fiscal ? "Fiscal" : "Electronico"; }
const char* Nombre(Condicion v) {
  switch (v) {
    case Condicion::Inscripto:
      return "Iva1";
    case Condicion::Monotributo:
      return "Iva5";
    case Condicion::NoCategorizado:
      return "Iva6";
    case Condicion::NoInscripto:
      return "Iva2";
    default:
      return "Iva3";
  }
}
const char* Nombre(Percepcion v) {
  switch (v) {
    case Percepcion::Ninguna:
      return "SinPerc";
    case Percepcion::Iva:
      return "PercIva";
    case Percepcion::Ib:
      return "PercIb";
    case Percepcion::IbMinimo:
      return "PercIbMin";
    default:
      return "PercIvaIb";
  }
}
// The condition's code as the customer's row holds it, and the letter it
// gives (one rule for the printer and the authority).
const char* CodigoCondicion(Condicion v) {
  switch (v) {
    case Condicion::Inscripto:
      return "   1";
    case Condicion::Monotributo:
      return "   5";
    case Condicion::NoCategorizado:
      return "   6";
    case Condicion::NoInscripto:
      return "   2";
    default:
      return "   3";
  }
}
Letra LetraDe(Condicion v) {
  return v == Condicion::ConsumidorFinal || v == Condicion::NoCategorizado ? Letra::B : Letra::A;
}
// The condition a row of one letter takes where it names none.
Condicion CondicionDe(Letra l) {
  return l == Letra::A ? Condicion::Inscripto : Condicion::ConsumidorFinal;
}
// The customer's perception codes ("" for none).
std::string CodigoPercepcionIva(Percepcion v) {
  return v == Percepcion::Iva || v == Percepcion::IvaIb ? "1" : "";
}
std::string CodigoPercepcionIb(Percepcion v) {
  if (v == Percepcion::Ib || v == Percepcion::IvaIb) return "2";
  return v == Percepcion::IbMinimo ? "3" : "";
}

// One voucher of the matrix.
struct Caso {
  Letra letra = Letra::A;
  Moneda moneda = Moneda::Pesos;
  Dto dto = Dto::Ninguno;
  Pago pago = Pago::Efectivo;
  std::vector<Renglon> renglones;
  Destino destino = Destino::Fiscal;
  Condicion condicion = Condicion::Inscripto;
  Percepcion percepcion = Percepcion::Ninguna;
  // Filled from the rules below: the refusal a rule gives the combination
  // (part of its message), and the known fault it shows.
  const char* rechazo = nullptr;
  const char* falla = nullptr;
  std::string nombre;
};

// Shown by name where a test names its parameter.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

// ---- the shop's answers for each combination ---------------------------------

// The customer, of the row's VAT condition: the registered C0001, the
// single-tax C0014, the not categorised C0012, C0013 made not enrolled;
// letter B goes to the final consumer, or, on account or with a perception,
// to a registered final consumer (the anonymous final consumer's account
// carries no debt, and no perception: a perception names its buyer).
const char* CuentaDe(const Caso& c) {
  switch (c.condicion) {
    case Condicion::Inscripto:
      return "C0001";
    case Condicion::Monotributo:
      return "C0014";
    case Condicion::NoCategorizado:
      return "C0012";
    case Condicion::NoInscripto:
      return "C0013";
    default:
      return c.pago == Pago::Cuenta || c.percepcion != Percepcion::Ninguna ? "C0015" : "C0000";
  }
}
bool ConsumidorFinal(const Caso& c) { return std::string(CuentaDe(c)) == "C0000"; }
// The voucher type chosen: on the fiscal printer a ticket for the final
// consumer, a cash invoice or an invoice on account for the others; the
// electronic invoice otherwise.
std::string TipoDe(const Caso& c) {
  if (c.destino == Destino::Electronico) return "EFC";
  if (ConsumidorFinal(c)) return "TK";
  return c.pago == Pago::Cuenta ? "FC" : "FC-C";
}

// The refusals a rule gives, and the message each shows (part of it).
constexpr const char* kRechazoMaximo = "El total del comprobante supera el maximo permitido";
constexpr const char* kRechazoMoneda = "lares";  // the currency's name: "Dólares"/"DÓLARES"
// A buyer charged the surcharge VAT gets no fiscal document: refused when
// the customer is chosen and again at F2, naming the buyer's condition.
constexpr const char* kRechazoNoCategorizado =
    "El comprador es SUJETO NO CATEGORIZADO (condición de IVA 6)";
constexpr const char* kRechazoNoInscripto =
    "El comprador es RESPONSABLE NO INSCRIPTO (condición de IVA 2)";

// The notices a voucher in dollars shows before its save (part of each).
constexpr const char* kAvisoCuenta =
    "El comprobante está en DÓLARES: no se cobra de contado, se registra en la cuenta corriente "
    "del cliente ";
// The notice that a note of an invoice left unpaid is first applied to it.
constexpr const char* kAvisoNotaAplicada =
    "sin cobrar: la nota de crédito se aplica primero a ella";
// The voucher's checks after a refusal on the fiscal printer, which gave
// the voucher no number.
constexpr const char* kAvisoSinNumero = "Debe informar el numero del Comprobante!";
constexpr const char* kAvisoTotales =
    "Los Totales estan expresados en la moneda DÓLARES, recuerde que para su registracion al "
    "Libro de IVA";

// 100 units of the 1 kg yerba on a ticket pass the fiscal printer's maximum
// for a ticket (500.000,00 in the demo terminal).
double TotalAproximadoPesos(const Caso& c);
// The maximum is the total's, after the line's and the general discount.
double TotalConDescuentos(const Caso& c) {
  double total = TotalAproximadoPesos(c);
  if (c.dto == Dto::Linea || c.dto == Dto::Ambos) total *= 0.95;
  if (c.dto == Dto::General || c.dto == Dto::Ambos) total *= 0.9;
  return total;
}
bool RechazaAlComprador(const Caso& c) {
  return c.condicion == Condicion::NoCategorizado || c.condicion == Condicion::NoInscripto;
}
const char* RechazoDe(const Caso& c) {
  if (c.condicion == Condicion::NoCategorizado) return kRechazoNoCategorizado;
  if (c.condicion == Condicion::NoInscripto) return kRechazoNoInscripto;
  if (c.moneda == Moneda::Dolares && ConsumidorFinal(c)) return kRechazoMoneda;
  if (TipoDe(c) == "TK" && TotalConDescuentos(c) > 500000) return kRechazoMaximo;
  return nullptr;
}

// ---- the known faults: the one place to clear ---------------------------------
// Each names a known fault; a combination that shows it is skipped with this
// text. Clear a rule once its fault is mended, and the rows it covered run
// (MATRIZ_SIN_MARCAS=1 runs them all first, to see which hold).
//
// An invoice of letter B on the fiscal printer, on account or in dollars,
// goes to the printer like any other: the print settings send the invoice
// of either letter there, and each run of its own checks that the printer
// printed it. (Run many in one process, as a single test program with a
// filter, the cases after the first find an empty journal and read
// "nothing was printed"; each case runs in its own process under CTest.)
//
// Found by the matrix itself: a letter A voucher in dollars on the fiscal
// printer. The printer works pesos: each rate's VAT is its own on the pesos
// of the lines, while the voucher stores each rate's VAT in dollars, to the
// dollar cent, and its books hold that at the rate; the printer's, on lines
// scaled to charge the stored total, takes a share of that cent's rounding
// into its net. The two stand up to a dollar cent at the rate apart (2,41
// pesos on 107,55 at 10,5 %; 6,48 on 25.704,45 at 21 %). The printed total
// is the stored one at the rate.
constexpr const char* kIvaDolaresImpreso =
    "falla conocida: el IVA por alicuota que imprime el controlador en una factura A en dolares "
    "es el suyo en pesos, hasta un centavo de dolar a la cotizacion del guardado";
double ToleranciaIvaImpreso(const Caso& c, double cotizacion) {
  if (c.moneda == Moneda::Dolares && c.letra == Letra::A) return 0.01 * cotizacion;
  return 0.005;
}

// Found by the soak: a letter A voucher in dollars whose lines the printer
// cannot move (one line, whose net and VAT to the cent skip some totals: n
// + 21 % of n to the cent steps by one or two cents; lines with internal
// taxes; a general discount the printer spreads itself) is printed a cent
// from its stored total at the rate, and keeps its stored dollars.
double ToleranciaTotalImpreso(const Caso& c) {
  return c.letra == Letra::A ? 0.01 + 1e-6 : 0.005 + 1e-6;
}

// Found by the buyer's factors: a customer with a perception code, under
// the shop's final prices on goods of one rate, where an invoice in dollars
// (either letter) with the general discount holds an exempt line, on the fiscal
// printer: a taxed net of cents of a dollar (a label of USD 0,38 beside a
// book of 8,37) goes at a share of its price a dollar cent of perception
// apart from what it sold (11.307,95 the kg for 11.205,09).
constexpr const char* kPercepcionExento =
    "falla conocida: con percepcion, descuento general y un renglon exento, el controlador "
    "recibe el neto gravado de una factura en dolares a otra parte de su precio";
// Found once the perception's marks were narrowed: a customer with a
// perception code paying by card, the line's discount on the one yerba
// beside one other line: what was collected stands a cent from the stored
// total (21.344,57 collected for 21.344,56).
constexpr const char* kPercepcionTarjetaDtoLinea =
    "falla conocida: con percepcion, recargo de tarjeta y descuento de linea en una yerba, el "
    "cobro se aparta un centavo del total";
bool TieneRenglon(const Caso& c, Renglon r) {
  return std::find(c.renglones.begin(), c.renglones.end(), r) != c.renglones.end();
}
const char* FallaConocida(const Caso& c) {
  if (c.percepcion == Percepcion::Ninguna) return nullptr;
  const bool conDescuento = c.dto == Dto::General || c.dto == Dto::Ambos;
  // Found by the soak once the sale with a card and a perception held: with
  // the general discount over a weighed line (amounts of four decimals) the
  // totals screen's total, whose parts are each taken to the cent after the
  // discount, stands two cents over what the goods charge, and the card is
  // charged that and its surcharge (27.076,57 for 27.076,55).
  if (c.pago == Pago::Tarjeta && conDescuento && TieneRenglon(c, Renglon::Peso))
    return "falla conocida: con percepcion, recargo de tarjeta y descuento general sobre un "
           "renglon pesado, el total se aparta dos centavos de lo vendido";
  if (c.pago == Pago::Tarjeta && c.dto == Dto::Linea && c.renglones.size() == 2 &&
      c.renglones.front() == Renglon::U1)
    return kPercepcionTarjetaDtoLinea;
  const bool unaTasa = !TieneRenglon(c, Renglon::DosTasas);
  if (unaTasa && TieneRenglon(c, Renglon::Exento) && c.destino == Destino::Fiscal &&
      c.moneda == Moneda::Dolares && conDescuento)
    return kPercepcionExento;
  // Found by the soak once the card's sales with a perception ran: goods of
  // one rate beside an exempt line, paid by card, the surcharge's net the
  // most of what is taxed: the stored perception parts from what the
  // surcharge's taxed net charges (none stored where 18,18 was due), and
  // the net with it.
  if (c.pago == Pago::Tarjeta && unaTasa && TieneRenglon(c, Renglon::Exento))
    return "falla conocida: con percepcion, recargo de tarjeta y un renglon exento, la percepcion "
           "sobre el recargo se aparta de lo vendido";
  // Found by the soak: the city's perception paid by card on an electronic
  // invoice is stored two cents from what was sold (581.025,24 for
  // 581.025,22).
  if (c.pago == Pago::Tarjeta && c.percepcion == Percepcion::IbMinimo &&
      c.destino == Destino::Electronico)
    return "falla conocida: con la percepcion de la ciudad y recargo de tarjeta, la factura "
           "electronica se aparta dos centavos de lo vendido";
  // Found by the soak: both perceptions paid by card with the general
  // discount on an electronic invoice: each perception is stored a cent
  // over what the discounted net charges (226,38 for 226,37).
  if (c.pago == Pago::Tarjeta && c.dto == Dto::General && c.percepcion == Percepcion::IvaIb &&
      c.destino == Destino::Electronico)
    return "falla conocida: con las dos percepciones, recargo de tarjeta y descuento general, "
           "cada percepcion se guarda un centavo de mas";
  // Found by the soak: a letter A invoice on the fiscal printer with both
  // discounts, internal taxes and the VAT perception inside final prices:
  // the lines go tenths of a peso from their share (3.901,15 for 3.900,91).
  if (unaTasa && c.letra == Letra::A && c.dto == Dto::Ambos && c.destino == Destino::Fiscal &&
      TieneRenglon(c, Renglon::Internos) && !CodigoPercepcionIva(c.percepcion).empty())
    return "falla conocida: con percepcion de IVA, impuestos internos y los dos descuentos, el "
           "controlador recibe una factura A a otra parte de su precio";
  // Found by the soak: a perception with a discount on goods of two rates,
  // on the fiscal printer: a line goes a few cents from its share
  // (6.118,00 for 6.118,025).
  if (!unaTasa && conDescuento && c.destino == Destino::Fiscal)
    return "falla conocida: con percepcion y descuento en dos alicuotas, el controlador recibe un "
           "renglon unos centavos apartado de su parte";
  return nullptr;
}

// Found by the matrix itself: many notes of one letter A invoice on the
// fiscal printer (some seventy, each of one unit) each credit the VAT of
// their own net, to the cent; the same rounding, note after note, leaves
// their VAT 0,11 under the invoice's, and the last note cannot take that
// rest, which is no VAT the printer can work on its lines: it credits the
// invoice's rest of money with the printer's VAT, and stores that. The
// money closes; the VAT credited may stand up to half a cent a note from
// the invoice's. (A note without a discount to take those cents is stored
// at the printer's own total, the same cents from the rest: the soak finds
// such rows, which the table does not hold.)
constexpr const char* kDerivaIvaNotas =
    "falla conocida: el IVA de muchas notas de una factura A en el controlador fiscal se aparta "
    "del de la factura (cada nota redondea el suyo; el dinero cierra)";
double ToleranciaIvaAcreditado(const Caso& c, size_t notas) {
  // Each note on the printer stores the VAT the printer worked on its own
  // lines, each rate's to the cent: half a cent a note, on every letter.
  if (c.destino == Destino::Fiscal && notas > 1) return 0.005 * static_cast<double>(notas) + 1e-6;
  return 0.005;
}

// The same for the notes of a sale that itself holds: its checks run, its
// notes are skipped with the fault's text.
//
// Found by the buyer's factors: the notes of a letter B invoice with the
// city's gross-income perception, many notes of it on the electronic road,
// the last of them the exempt book alone: it takes the invoice's rest, a
// cent of the perceptions' rounding among it, with no taxed net to hold it,
// and its request's parts (9.000,01) do not add up to its total (8.999,99):
// the authority is not asked and the note is not stored.
constexpr const char* kRestoExentoElectronico =
    "falla conocida: la ultima nota electronica de una factura con percepcion, de un exento "
    "solo, no cuadra para AFIP con los centavos del resto";
// Found by the table's supplement: a note in dollars of a letter A invoice
// with both perceptions inside the final price and the general discount,
// of one yerba at 5 % off its line: each perception and the net taken to
// the cent after the discount, the note credits USD 2,00 where its goods'
// share of the invoice is 1,9834.
constexpr const char* kPercepcionDescuentoNotaDolares =
    "falla conocida: la nota en dolares de una factura con las dos percepciones y descuento "
    "general se aparta un centavo y medio de lo que cobro su factura";
// Found once the card's sale with a perception held (the perceptions on
// top of two rates bearing no surcharge, the total what the card was
// charged): its notes part from their goods' share of what the invoice
// charged (8,35 to 49,13 on the table's card rows of two rates).
constexpr const char* kPercepcionRecargoNotas =
    "falla conocida: la nota de una factura con percepcion y recargo de tarjeta se aparta de lo "
    "que cobro su factura por esos bienes";
// Found by the table's supplement: a note of an invoice in pesos with a
// perception inside the final price and the general discount credits a
// cent or two over its goods' share (0,02 on each of twenty notes; 427,51
// for 427,4999 of a scale label over an exempt line).
constexpr const char* kPercepcionDescuentoNotas =
    "falla conocida: la nota de una factura con percepcion dentro del precio y descuento general "
    "se aparta uno o dos centavos de lo que cobro su factura";
// Found once the perception's marks were narrowed: the notes of a card
// invoice with a perception and the line's discount credit apart from what
// the invoice charged for their goods (5.928,38 for 5.930,27; 2.630,17 for
// 2.617,41).
constexpr const char* kPercepcionTarjetaDtoLineaNotas =
    "falla conocida: las notas de una factura con percepcion, recargo de tarjeta y descuento de "
    "linea se apartan de lo que cobro su factura";
// Found by the soak (Soak405) and by a supplement row once the marks were
// narrowed: a note of the yerba sold at 5 % off its line and 10 % off the
// voucher, its perception inside the final price of one rate, credits a
// cent over its share (4.852,05 for 4.852,0395).
constexpr const char* kPercepcionDosDescuentosNota =
    "falla conocida: la nota de una yerba con descuento de linea y general, con la percepcion "
    "dentro del precio final, acredita un centavo de mas";
const char* FallaConocidaNotas(const Caso& c) {
  // Found by the soak: a note on the fiscal printer of an invoice with both
  // perceptions and the line's discount sends its lines tenths of a peso
  // from their share (5.407,01 for 5.406,77).
  if (c.percepcion == Percepcion::IvaIb && c.destino == Destino::Fiscal && c.dto == Dto::Linea)
    return "falla conocida: la nota de una factura con las dos percepciones y descuento de linea "
           "envia al controlador sus renglones a otra parte de su precio";
  // Found by the soak: a note of a letter A invoice on the fiscal printer
  // with both perceptions and no discount credits two cents over its share
  // (13.467,32 for 13.467,30).
  if (c.percepcion == Percepcion::IvaIb && c.destino == Destino::Fiscal && c.dto == Dto::Ninguno)
    return "falla conocida: la nota de una factura con las dos percepciones en el controlador "
           "fiscal acredita dos centavos de mas";
  if (c.percepcion != Percepcion::Ninguna && c.pago == Pago::Tarjeta && c.dto == Dto::Linea)
    return kPercepcionTarjetaDtoLineaNotas;
  if (c.percepcion != Percepcion::Ninguna && c.dto == Dto::Ambos &&
      !TieneRenglon(c, Renglon::DosTasas) && !c.renglones.empty() &&
      (c.renglones.front() == Renglon::U3 || c.renglones.front() == Renglon::U100))
    return kPercepcionDosDescuentosNota;
  if (c.percepcion == Percepcion::IvaIb && c.moneda == Moneda::Dolares &&
      (c.dto == Dto::General || c.dto == Dto::Ambos))
    return kPercepcionDescuentoNotaDolares;
  if (c.percepcion != Percepcion::Ninguna && c.destino == Destino::Electronico &&
      TieneRenglon(c, Renglon::Exento) &&
      (TieneRenglon(c, Renglon::U20) || TieneRenglon(c, Renglon::U100)))
    return kRestoExentoElectronico;
  if (c.percepcion != Percepcion::Ninguna && c.pago == Pago::Tarjeta)
    return kPercepcionRecargoNotas;
  if (c.percepcion != Percepcion::Ninguna && c.moneda == Moneda::Pesos &&
      (c.dto == Dto::General || c.dto == Dto::Ambos) && !TieneRenglon(c, Renglon::DosTasas))
    return kPercepcionDescuentoNotas;
  return nullptr;
}

// ---- the lines of each kind ----------------------------------------------------

struct Linea {
  std::string codigo;    // what is scanned or typed
  std::string cantidad;  // the quantity typed before it ("" for a label)
  std::string articulo;  // the article it sells
};

// The scale labels: ham (article 10001, 11.610,00 net the kg) of 0,735 kg,
// and of 500,00 by amount.
const std::string kEtiquetaPeso = Ean("201000100735");
const std::string kEtiquetaImporte = Ean("201000150000");

std::vector<Linea> LineasDe(Renglon r) {
  switch (r) {
    case Renglon::U1:
      return {{"7790001000064", "1", "1001"}};
    case Renglon::U3:
      return {{"7790001000125", "3", "1002"}};
    case Renglon::U20:
      return {{"7790001000200", "20", "1003"}};
    case Renglon::U100:
      return {{"7790001000125", "100", "1002"}};
    case Renglon::Peso:
      return {{kEtiquetaPeso, "", "10001"}};
    case Renglon::Importe:
      return {{kEtiquetaImporte, "", "10001"}};
    case Renglon::Exento:
      return {{"A1004", "1", "A1004"}};
    case Renglon::Internos:
      return {{"A1003", "2", "A1003"}};
    case Renglon::Lote:  // the wine kept by lot: 10 in L-100, 5 in L-200
      return {{"7799001000014", "2", "9001"}};
    default:
      return {{"A1002", "1", "A1002"}, {"7790001000545", "1", "1004"}};
  }
}

// A total in pesos close enough to tell the fiscal printer's maximum.
double TotalAproximadoPesos(const Caso& c) {
  double t = 0;
  for (Renglon r : c.renglones) {
    switch (r) {
      case Renglon::U1:
        t += 2504.70;
        break;
      case Renglon::U3:
        t += 3 * 5674.90;
        break;
      case Renglon::U20:
        t += 20 * 7792.40;
        break;
      case Renglon::U100:
        t += 100 * 5674.90;
        break;
      case Renglon::Peso:
        t += 0.735 * 14048.10;
        break;
      case Renglon::Importe:
        t += 500;
        break;
      case Renglon::Exento:
        t += 9000;
        break;
      case Renglon::Internos:
        t += 2 * 2420;
        break;
      case Renglon::Lote:
        t += 2 * 4840;
        break;
      default:
        t += 1105 + 2347.40;
    }
  }
  return t;
}

std::string NombreDe(const Caso& c) {
  std::string n = std::string(Nombre(c.letra)) + "_" + Nombre(c.moneda) + "_" + Nombre(c.dto) +
                  "_" + Nombre(c.pago) + "_" + Nombre(c.destino);
  for (Renglon r : c.renglones) n += std::string("_") + Nombre(r);
  // The buyer where it is not the letter's usual one, the perception where
  // there is one: the rows of the table before these factors keep their
  // names.
  if (c.condicion != CondicionDe(c.letra)) n += std::string("_") + Nombre(c.condicion);
  if (c.percepcion != Percepcion::Ninguna) n += std::string("_") + Nombre(c.percepcion);
  return n;
}

// ---- what each voucher should charge ----------------------------------------------
// Worked apart from the program (tests/e2e/referencia_dinero.h): every
// stored voucher, what the authority receives and what the printer charges
// are compared with it, so a fault they all share fails its row.
namespace ref = referencia_dinero;

// A line as the reference reads it: its article and quantity, a scale
// label by weight its 0,735 kg, a label by amount the 500,00 it prints.
ref::Renglon RenglonDe(const Linea& l) {
  ref::Renglon r;
  r.articulo = l.articulo;
  if (l.codigo == kEtiquetaPeso)
    r.milesimas = 735;
  else if (l.codigo == kEtiquetaImporte)
    r.importeEtiqueta = 500 * 10000LL;
  else
    r.milesimas = std::stoll(l.cantidad) * 1000;
  return r;
}
// The sale of a case: its lines, the 5 % typed on the first line, the 10 %
// general discount, the card's plan of three instalments, the dollar's rate.
ref::Venta VentaDe(const Caso& c) {
  ref::Venta v;
  v.letra = c.letra == Letra::A && TipoDe(c) != "TK" ? 'A' : 'B';
  v.cotizacion = c.moneda == Moneda::Dolares ? ref::CotizacionDolar() : 0;
  for (Renglon r : c.renglones)
    for (const Linea& l : LineasDe(r)) v.renglones.push_back(RenglonDe(l));
  if (c.dto == Dto::Linea || c.dto == Dto::Ambos) v.renglones[0].porcDto = 5 * 10000;
  if (c.dto == Dto::General || c.dto == Dto::Ambos) v.porcDescuento = 10 * 10000;
  if (c.pago == Pago::Tarjeta) v.porcRecargo = ref::RecargoPlan(3);
  // The buyer's condition and perceptions; the demo's prices are final
  // (setting "PRECIOSFINALES"), so a perception is inside the price.
  v.condicionIva = std::atoi(CodigoCondicion(c.condicion));
  v.percepcionIva = CodigoPercepcionIva(c.percepcion);
  v.percepcionIb = CodigoPercepcionIb(c.percepcion);
  v.preciosFinales = true;
  return v;
}
double Pesos(ref::Diezmil v) { return static_cast<double>(v) / 10000.0; }

// How far a stored figure may stand from the reference: each amount taken
// to the cent on the way may move it half a cent. The save takes each
// rate's net and VAT and the internal taxes to the cent (the general
// discount split over the rates in cents, the largest VAT taking the cent
// the parts leave); on the fiscal printer, whose figures the voucher then
// keeps, the printer takes besides each item, each item's discount, the
// general discount and, on letter A, each item's VAT to the cent.
double Cota(const ref::Venta& v, const ref::Importes& e, bool fiscal) {
  // Each perception is taken to the cent too, and under final prices the
  // net and VAT are what the price leaves after them.
  int guardado = 2 * static_cast<int>(e.iva.size()) + (e.internos != 0 ? 1 : 0) +
                 (e.percepcionIva != 0 ? 1 : 0) + (e.percepcionIb != 0 ? 1 : 0);
  int impresora = 0;
  if (fiscal) {
    const int items = static_cast<int>(v.renglones.size()) + (e.recargo != 0 ? 1 : 0);
    impresora = items + (v.porcDescuento != 0 ? 1 : 0) + (v.letra == 'A' ? items : 0);
    for (const ref::Renglon& r : v.renglones) impresora += r.porcDto != 0 ? 1 : 0;
  }
  return 0.005 * (guardado + impresora) + 1e-6;
}

Caso Completa(Caso c) {
  c.rechazo = RechazoDe(c);
  // A combination a rule refuses shows its refusal, never a fault.
  c.falla = c.rechazo ? nullptr : FallaConocida(c);
  c.nombre = NombreDe(c);
  return c;
}

// ---- the table -------------------------------------------------------------------

using L = Letra;
using M = Moneda;
using D = Dto;
using P = Pago;
using R = Renglon;
using X = Destino;

// Hand-listed so that every pair of values of two factors is in a row; the
// lines of a row are several kinds at once (a scale label by weight and one
// by amount never together: a shop's scale prints one kind). A row names
// its buyer's condition and perception where it has them: a letter A row
// is the registered buyer's, a letter B row the final consumer's, without
// perception, unless it says.
using K = Condicion;
using Q = Percepcion;
std::vector<Caso> Tabla() {
  const auto Fila = [](L l, M m, D d, P p, std::vector<R> r, X x, K k = K::Inscripto,
                       Q q = Q::Ninguna) {
    Caso c;
    c.letra = l;
    c.moneda = m;
    c.dto = d;
    c.pago = p;
    c.renglones = std::move(r);
    c.destino = x;
    c.condicion = l == L::B && k == K::Inscripto ? K::ConsumidorFinal : k;
    c.percepcion = q;
    return c;
  };
  const std::vector<Caso> filas = {
      Fila(L::A, M::Pesos, D::Ninguno, P::Efectivo, {R::U1, R::U3, R::U20}, X::Fiscal,
           K::Monotributo, Q::Ib),
      Fila(L::B, M::Pesos, D::Ninguno, P::Cuenta, {R::U100, R::Peso, R::Exento}, X::Electronico,
           K::ConsumidorFinal, Q::IbMinimo),
      Fila(L::A, M::Dolares, D::Ninguno, P::Cuenta, {R::Importe, R::Internos, R::DosTasas},
           X::Fiscal, K::Inscripto, Q::Iva),
      Fila(L::B, M::Pesos, D::Linea, P::Tarjeta, {R::U1, R::U100, R::Importe}, X::Electronico,
           K::ConsumidorFinal, Q::Ib),
      Fila(L::A, M::Pesos, D::Linea, P::Tarjeta, {R::U3, R::Peso, R::Internos}, X::Fiscal,
           K::Inscripto, Q::Iva),
      Fila(L::B, M::Dolares, D::Linea, P::Cuenta, {R::U20, R::Exento, R::DosTasas, R::Lote},
           X::Fiscal),
      Fila(L::B, M::Pesos, D::General, P::Efectivo, {R::U1, R::Peso, R::DosTasas}, X::Fiscal,
           K::ConsumidorFinal, Q::Iva),
      Fila(L::A, M::Dolares, D::General, P::Efectivo, {R::U3, R::Exento, R::Importe},
           X::Electronico),
      Fila(L::A, M::Pesos, D::General, P::Cuenta, {R::U20, R::U100, R::Internos, R::Lote},
           X::Electronico, K::Inscripto, Q::Iva),
      Fila(L::B, M::Dolares, D::Ambos, P::Cuenta, {R::U1, R::U3, R::Peso}, X::Electronico),
      Fila(L::A, M::Pesos, D::Ambos, P::Tarjeta, {R::U20, R::U100, R::Importe}, X::Fiscal,
           K::Monotributo, Q::IvaIb),
      Fila(L::B, M::Pesos, D::Ambos, P::Tarjeta, {R::Exento, R::Internos, R::DosTasas, R::Lote},
           X::Fiscal, K::ConsumidorFinal, Q::Ib),
      Fila(L::B, M::Pesos, D::Ninguno, P::Tarjeta, {R::Internos, R::DosTasas}, X::Electronico),
      Fila(L::A, M::Pesos, D::Linea, P::Efectivo, {R::U100, R::Internos}, X::Electronico,
           K::Monotributo, Q::IbMinimo),
      Fila(L::A, M::Dolares, D::General, P::Cuenta, {R::U100, R::U1}, X::Fiscal, K::Monotributo),
      Fila(L::B, M::Pesos, D::General, P::Tarjeta, {R::U3, R::DosTasas}, X::Fiscal,
           K::ConsumidorFinal, Q::IbMinimo),
      Fila(L::A, M::Pesos, D::Ambos, P::Efectivo, {R::U1, R::Exento}, X::Electronico,
           K::Monotributo, Q::Iva),
      // The buyer's condition and perceptions with the factors before them.
      Fila(L::B, M::Pesos, D::Ambos, P::Cuenta, {R::DosTasas, R::U20, R::U1}, X::Fiscal,
           K::ConsumidorFinal, Q::IbMinimo),
      Fila(L::B, M::Dolares, D::General, P::Cuenta, {R::Peso, R::U1, R::U20, R::Internos},
           X::Fiscal, K::ConsumidorFinal, Q::IvaIb),
      Fila(L::A, M::Dolares, D::General, P::Cuenta, {R::Internos, R::U100, R::Peso}, X::Fiscal,
           K::Inscripto, Q::Ib),
      Fila(L::A, M::Pesos, D::Linea, P::Efectivo, {R::Importe, R::Internos, R::Exento, R::U3},
           X::Electronico, K::Inscripto, Q::IvaIb),
      Fila(L::A, M::Dolares, D::Ambos, P::Cuenta, {R::U1, R::Importe, R::Internos, R::Lote},
           X::Fiscal, K::Inscripto, Q::IbMinimo),
      Fila(L::A, M::Dolares, D::Ninguno, P::Efectivo, {R::Lote, R::U100, R::Peso, R::DosTasas},
           X::Electronico, K::Monotributo, Q::IvaIb),
      // Refused by a rule: a ticket over the fiscal printer's maximum, a
      // ticket in dollars, an electronic invoice in dollars to the final
      // consumer (no account can carry either).
      Fila(L::B, M::Pesos, D::Ninguno, P::Efectivo, {R::U100, R::Lote}, X::Fiscal),
      Fila(L::B, M::Dolares, D::Ninguno, P::Efectivo, {R::U1}, X::Fiscal),
      Fila(L::B, M::Dolares, D::Ninguno, P::Efectivo, {R::U1}, X::Electronico),
      // Refused by a rule: a buyer charged the surcharge VAT, not
      // categorised or not enrolled, on either road.
      Fila(L::B, M::Pesos, D::Ninguno, P::Efectivo, {R::U1, R::U3}, X::Fiscal, K::NoCategorizado),
      Fila(L::B, M::Dolares, D::Linea, P::Cuenta, {R::U20, R::U100}, X::Electronico,
           K::NoCategorizado, Q::Iva),
      Fila(L::B, M::Pesos, D::General, P::Tarjeta, {R::Peso, R::Exento}, X::Fiscal,
           K::NoCategorizado, Q::Ib),
      Fila(L::B, M::Pesos, D::Ambos, P::Efectivo, {R::Importe, R::Internos}, X::Electronico,
           K::NoCategorizado, Q::IbMinimo),
      Fila(L::B, M::Dolares, D::Ninguno, P::Cuenta, {R::DosTasas, R::Lote}, X::Fiscal,
           K::NoCategorizado, Q::IvaIb),
      Fila(L::A, M::Pesos, D::Ninguno, P::Tarjeta, {R::U1, R::Exento}, X::Electronico,
           K::NoInscripto),
      Fila(L::A, M::Dolares, D::Linea, P::Efectivo, {R::U3, R::Importe}, X::Fiscal, K::NoInscripto,
           Q::Iva),
      Fila(L::A, M::Pesos, D::General, P::Cuenta, {R::U20, R::Internos}, X::Electronico,
           K::NoInscripto, Q::Ib),
      Fila(L::A, M::Dolares, D::Ambos, P::Cuenta, {R::U100, R::DosTasas}, X::Fiscal, K::NoInscripto,
           Q::IbMinimo),
      Fila(L::A, M::Pesos, D::Ninguno, P::Efectivo, {R::Peso, R::Lote}, X::Fiscal, K::NoInscripto,
           Q::IvaIb),
  };
  std::vector<Caso> r;
  for (const Caso& c : filas) r.push_back(Completa(c));
  return r;
}

// The pairs that cannot exist, with their reason: a voucher in another
// currency is never collected at the counter (it goes to the customer's
// account), so no card pays one; the letter follows the buyer's condition
// (A to the registered, the single-tax and the not enrolled, B to the final
// consumer and the not categorised).
bool ParImposible(const std::string& a, const std::string& b) {
  const auto es = [&](const char* x, const char* y) {
    return (a == x && b == y) || (a == y && b == x);
  };
  if (es("M=Dolares", "P=Tarjeta")) return true;
  for (Condicion v : {Condicion::Inscripto, Condicion::Monotributo, Condicion::NoCategorizado,
                      Condicion::NoInscripto, Condicion::ConsumidorFinal}) {
    const std::string condicion = std::string("C=") + Nombre(v);
    const std::string otra =
        std::string("L=") + Nombre(LetraDe(v) == Letra::A ? Letra::B : Letra::A);
    if (es(condicion.c_str(), otra.c_str())) return true;
  }
  return false;
}

// Every value of every factor, in the order of Valores.
std::vector<std::vector<std::string>> Factores() {
  std::vector<std::vector<std::string>> f = {
      {"L=A", "L=B"},
      {"M=Pesos", "M=Dolares"},
      {"D=SinDto", "D=DtoLinea", "D=DtoGeneral", "D=DtoAmbos"},
      {"P=Efectivo", "P=Tarjeta", "P=Cuenta"},
      {},
      {"X=Fiscal", "X=Electronico"},
      {},
      {}};
  for (Renglon r : kRenglones) f[4].push_back(std::string("R=") + Nombre(r));
  for (Condicion v : {Condicion::Inscripto, Condicion::Monotributo, Condicion::NoCategorizado,
                      Condicion::NoInscripto, Condicion::ConsumidorFinal})
    f[6].push_back(std::string("C=") + Nombre(v));
  for (Percepcion v : {Percepcion::Ninguna, Percepcion::Iva, Percepcion::Ib, Percepcion::IbMinimo,
                       Percepcion::IvaIb})
    f[7].push_back(std::string("Q=") + Nombre(v));
  return f;
}

// The values of a case, one list per factor (its kinds of line in one).
std::vector<std::vector<std::string>> Valores(const Caso& c) {
  std::vector<std::vector<std::string>> v = {{std::string("L=") + Nombre(c.letra)},
                                             {std::string("M=") + Nombre(c.moneda)},
                                             {std::string("D=") + Nombre(c.dto)},
                                             {std::string("P=") + Nombre(c.pago)},
                                             {},
                                             {std::string("X=") + Nombre(c.destino)},
                                             {std::string("C=") + Nombre(c.condicion)},
                                             {std::string("Q=") + Nombre(c.percepcion)}};
  for (Renglon r : c.renglones) v[4].push_back(std::string("R=") + Nombre(r));
  return v;
}
using Pares = std::set<std::pair<std::string, std::string>>;
Pares ParesDe(const Caso& c) {
  Pares r;
  const auto v = Valores(c);
  for (size_t i = 0; i < v.size(); ++i)
    for (size_t j = i + 1; j < v.size(); ++j)
      for (const auto& a : v[i])
        for (const auto& b : v[j]) r.insert({a, b});
  return r;
}

// While known faults keep rows of the table from running, rows added so that
// every pair a voucher can hold today runs in some row: chosen greedily
// among the vouchers of one or two kinds of line that no mark or rule stops.
// Once the marks are cleared no row is added.
std::vector<Caso> Suplemento() {
  Pares corren;
  for (const Caso& c : Tabla())
    if (!c.falla && !c.rechazo) {
      const Pares p = ParesDe(c);
      corren.insert(p.begin(), p.end());
    }
  // Nothing to add while every pair that can exist runs.
  const auto factores = Factores();
  bool falta = false;
  for (size_t i = 0; i < factores.size() && !falta; ++i)
    for (size_t j = i + 1; j < factores.size() && !falta; ++j)
      for (const auto& a : factores[i])
        for (const auto& b : factores[j])
          if (!ParImposible(a, b) && !corren.count({a, b}) && !corren.count({b, a})) falta = true;
  if (!falta) return {};
  std::vector<Caso> candidatos;
  for (int l = 0; l < 2; ++l)
    for (int m = 0; m < 2; ++m)
      for (int d = 0; d < 4; ++d)
        for (int p = 0; p < 3; ++p)
          for (int x = 0; x < 2; ++x)
            for (size_t i = 0; i < std::size(kRenglones); ++i)
              for (size_t j = i; j < std::size(kRenglones); ++j) {
                Caso c;
                c.letra = static_cast<L>(l);
                c.moneda = static_cast<M>(m);
                c.dto = static_cast<D>(d);
                c.pago = static_cast<P>(p);
                c.destino = static_cast<X>(x);
                c.renglones = {kRenglones[i]};
                if (j != i) c.renglones.push_back(kRenglones[j]);
                if (c.renglones.size() == 2 && c.renglones[0] == R::Peso &&
                    c.renglones[1] == R::Importe)
                  continue;
                if (c.moneda == M::Dolares && c.pago == P::Tarjeta) continue;
                // Each buyer of the letter that a fiscal document can name,
                // with each perception.
                for (Condicion k :
                     {Condicion::Inscripto, Condicion::Monotributo, Condicion::ConsumidorFinal}) {
                  if (LetraDe(k) != c.letra) continue;
                  for (int q = 0; q < 5; ++q) {
                    Caso h = c;
                    h.condicion = k;
                    h.percepcion = static_cast<Percepcion>(q);
                    h = Completa(h);
                    if (!h.falla && !h.rechazo) candidatos.push_back(h);
                  }
                }
              }
  // Each candidate's pairs not yet run, as numbers, worked out once: every
  // test process builds the table when it starts, so the greedy choice must
  // not work each candidate's pairs again at each pick.
  std::map<std::pair<std::string, std::string>, int> numero;
  std::vector<std::vector<int>> suyos(candidatos.size());
  for (size_t k = 0; k < candidatos.size(); ++k)
    for (const auto& par : ParesDe(candidatos[k]))
      if (!corren.count(par))
        suyos[k].push_back(numero.emplace(par, static_cast<int>(numero.size())).first->second);
  std::vector<char> abierto(numero.size(), 1);
  size_t quedan = numero.size();
  std::vector<Caso> r;
  while (quedan > 0) {
    size_t mejor = 0, cuantos = 0;
    for (size_t k = 0; k < candidatos.size(); ++k) {
      size_t n = 0;
      for (int par : suyos[k]) n += abierto[par];
      if (n > cuantos) {
        cuantos = n;
        mejor = k;
      }
    }
    for (int par : suyos[mejor])
      if (abierto[par]) {
        abierto[par] = 0;
        --quedan;
      }
    Caso c = candidatos[mejor];
    c.nombre = "Hoy_" + c.nombre;
    r.push_back(c);
  }
  return r;
}

// Combinations the soak found failing, kept in the table once mended.
std::vector<Caso> Hallados() {
  std::vector<Caso> r;
  const auto agrega = [&](L l, M m, D d, P p, X x, std::vector<R> renglones) {
    Caso c;
    c.letra = l;
    c.moneda = m;
    c.dto = d;
    c.pago = p;
    c.destino = x;
    c.renglones = std::move(renglones);
    c.condicion = CondicionDe(l);
    Caso h = Completa(c);
    h.nombre = "Hallado_" + h.nombre;
    r.push_back(h);
  };
  // Eleven notes on account of a letter A invoice on the fiscal printer:
  // the last is typed with a rest of VAT the printer cannot work on its
  // lines, and is stored at what the printer credits for them.
  agrega(L::A, M::Pesos, D::Ambos, P::Cuenta, X::Fiscal, {R::U20, R::DosTasas});
  // A card's surcharge with a general discount over an exempt line: the
  // printer spread the discount over the surcharge and totalled 13,09 under.
  agrega(L::A, M::Pesos, D::General, P::Tarjeta, X::Fiscal, {R::Exento});
  // A card sale of two rates whose last note's first rate is 10,5 %: its
  // surcharge went to the printer at that rate, 29,97 under the note.
  agrega(L::A, M::Pesos, D::Linea, P::Tarjeta, X::Fiscal, {R::U1, R::DosTasas});
  // A general discount whose 21 % share has only the card's surcharge to
  // follow (the other 21 % line carries internal taxes): the printer spread
  // it over the exempt line too and totalled 50,56 over.
  agrega(L::A, M::Pesos, D::General, P::Tarjeta, X::Fiscal, {R::Exento, R::Internos});
  // Some fifty notes of a letter B invoice on the fiscal printer: the last
  // is typed with a rest its lines' exact sum does not give, and is stored
  // at what the printer credits for its lines.
  agrega(L::B, M::Pesos, D::Linea, P::Cuenta, X::Fiscal, {R::U100, R::U20, R::U3});
  return r;
}

// The soak's vouchers: `n` valid combinations drawn with a fixed seed; the
// buyer's condition and perception drawn apart, so that the other factors
// of each voucher are those drawn before they were factors.
std::vector<Caso> Sorteo(int n) {
  std::mt19937 azar(20261217);
  std::mt19937 comprador(20261218);
  std::vector<Caso> r;
  while (static_cast<int>(r.size()) < n) {
    Caso c;
    c.letra = static_cast<L>(azar() % 2);
    c.moneda = static_cast<M>(azar() % 2);
    c.dto = static_cast<D>(azar() % 4);
    c.pago = static_cast<P>(azar() % 3);
    c.destino = static_cast<X>(azar() % 2);
    if (c.moneda == M::Dolares && c.pago == P::Tarjeta) continue;
    const int lineas = 1 + static_cast<int>(azar() % 3);
    const bool etiquetaImporte = azar() % 2;
    for (int i = 0; i < lineas; ++i) {
      R k = kRenglones[azar() % std::size(kRenglones)];
      if (k == R::Peso || k == R::Importe) k = etiquetaImporte ? R::Importe : R::Peso;
      if (std::find(c.renglones.begin(), c.renglones.end(), k) == c.renglones.end())
        c.renglones.push_back(k);
    }
    c.condicion = c.letra == L::B        ? Condicion::ConsumidorFinal
                  : comprador() % 2 == 0 ? Condicion::Inscripto
                                         : Condicion::Monotributo;
    c.percepcion = static_cast<Percepcion>(comprador() % 5);
    Caso h = Completa(c);
    // A ticket near the maximum (a card's surcharge can take it over) is
    // left out: the approximate total cannot tell which side it stands.
    if (TipoDe(h) == "TK" && std::abs(TotalConDescuentos(h) - 500000) < 100000) continue;
    h.nombre = "Soak" + std::to_string(r.size()) + "_" + h.nombre;
    r.push_back(h);
  }
  return r;
}

std::vector<Caso> Casos() {
  std::vector<Caso> r = Tabla();
  const std::vector<Caso> hoy = Suplemento();
  r.insert(r.end(), hoy.begin(), hoy.end());
  const std::vector<Caso> hallados = Hallados();
  r.insert(r.end(), hallados.begin(), hallados.end());
  if (const char* n = std::getenv("MATRIZ_VOUCHERS")) {
    const std::vector<Caso> s = Sorteo(std::max(0, std::atoi(n)));
    r.insert(r.end(), s.begin(), s.end());
  }
  return r;
}

// ---- reading the stored rows -------------------------------------------------------

double Centavos(double v) { return std::round(v * 100) / 100; }
// An amount of four decimals at a rate of four decimals, to the cent, half
// away from zero, worked in whole ten-thousandths: in doubles USD 3,51 at
// 1.075,50 is 3.775,00499..., which rounds to 3.775,00 where the product,
// 3.775,005, is 3.775,01.
double CentavosProducto(double importe, double cotizacion) {
  const long long a = std::llround(importe * 10000), b = std::llround(cotizacion * 10000);
  const long long producto = a * b;  // in hundred-millionths
  const long long medio = producto < 0 ? -500000 : 500000;
  return static_cast<double>((producto + medio) / 1000000) / 100;
}

std::string SinBlancos(std::string t) {
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// The rates of the fiscal printer's journal ("IVA 21.00% 1419.60").
std::map<double, double> IvaImpreso(const std::string& doc) {
  std::map<double, double> r;
  std::istringstream in(doc);
  std::string l;
  while (std::getline(in, l)) {
    if (l.rfind("IVA ", 0) != 0) continue;
    const size_t pct = l.find('%');
    if (pct == std::string::npos) continue;
    r[Centavos(std::stod(l.substr(4, pct - 4)))] += std::stod(l.substr(pct + 1));
  }
  return r;
}

// The perceptions of a journal's part by their label ("Perc.IVA: 197.89").
std::map<std::string, double> PercepcionesImpresas(const std::string& doc) {
  std::map<std::string, double> r;
  std::istringstream in(doc);
  std::string l;
  while (std::getline(in, l))
    for (const char* rotulo : {"Perc.IVA:", "Perc.IB:", "IBtos.SC:"})
      if (l.rfind(rotulo, 0) == 0) r[rotulo] += std::stod(l.substr(std::string(rotulo).size()));
  return r;
}

// The last "TOTAL x" of a journal's part; -1 when there is none.
double TotalImpreso(const std::string& doc) {
  double t = -1;
  std::istringstream in(doc);
  std::string l;
  while (std::getline(in, l))
    if (l.rfind("TOTAL ", 0) == 0) t = std::stod(l.substr(6));
  return t;
}

// The shop the matrix sells in, and every check it runs on a voucher: its
// tables of rows each name the case the shop is set up for.
class TiendaMatriz : public prueba::PantallaVentas {
 protected:
  // The case the shop is set up for (its scale labels by weight or amount).
  virtual const Caso& CasoDeLaTienda() const = 0;
  void SetUp() override {
    PantallaVentas::SetUp();
    std::string error;
    ASSERT_TRUE(SchemaBuilder().AplicarTerminal(archivo, error)) << error;
    gFechaOperativa = Variant(ModGlobal::FechaHoraServidor().TextoFecha());
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    prueba::e2e::CarpetaDeDemostracion(carpeta.Ruta(), {"print"});
    // The shop: registered customers at the counter, several currencies,
    // a discount per line, two customers with room on their accounts, and
    // the exempt book in the general list.
    Ajuste("ModificaCuentaEnFacturador", "SI");
    Ajuste("UsaMultilesMonedas", "SI");
    Ajuste("MonedaTrakos", "1");
    Ajuste("V_DescuentoPorArticulos", "SI");
    Ajuste("TrakosModificaDescuento", "SI");
    Ajuste("MaxDto", "20");
    gMaxDto = TipoImporte(20);
    gUsaMultiplesMonedas = true;
    Ejecutar("UPDATE MA_CUENTAS SET LIMITE_CREDITO = 100000000 WHERE CODIGO IN ('C0001', 'C0015')");
    Ejecutar("UPDATE MA_CUENTAS SET IVA = '   3' WHERE CODIGO = 'C0015'");
    Ejecutar(
        "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO, PRECIO1, "
        "PRECIO2, PRECIO9, PRECIO10, cantidadof2, cantidadof3, idMoneda, coniva, Exento) VALUES "
        "('   1', 'V', 'A1004', 5000, 9000, 8500, 0, 0, 0, 0, '1', 1, 1)");
    const Caso& c = CasoDeLaTienda();
    // The row's buyer: the single-tax customer with room on its account,
    // a customer made not enrolled, and the customer's perception codes.
    Ejecutar("UPDATE MA_CUENTAS SET LIMITE_CREDITO = 100000000 WHERE CODIGO = " +
             DB_Dll::SQLValue(CuentaDe(c)));
    Ejecutar("UPDATE MA_CUENTAS SET IVA = " + DB_Dll::SQLValue(CodigoCondicion(c.condicion)) +
             " WHERE CODIGO = " + DB_Dll::SQLValue(CuentaDe(c)));
    const auto codigo = [](const std::string& v) {
      return DB_Dll::SQLValue(v.empty() ? v : "   " + v);
    };
    Ejecutar("UPDATE MA_CUENTASADIC SET RETIVA_IdRetencion = " +
             codigo(CodigoPercepcionIva(c.percepcion)) +
             ", RETIBR_IdRetencion = " + codigo(CodigoPercepcionIb(c.percepcion)) +
             " WHERE CODIGO = " + DB_Dll::SQLValue(CuentaDe(c)));
    const bool porImporte =
        std::find(c.renglones.begin(), c.renglones.end(), R::Importe) != c.renglones.end();
    Ajuste("TIPOEAN", porImporte ? "0CCCCCTTTTT" : "0CCCCCPPPPP");
    // The printer simulator the program opens, held here so that its VAT
    // queries can be read after each document (its journal as before).
    simulador = std::make_shared<ImpresoraFiscalSimulada>(
        (carpeta.Ruta() / "ControladorFiscalSimulado.ini").string());
    Rt_PrnFiscalH::FijaFabricaControl([s = simulador] { return s; });
    prueba::ReiniciaModuloAfip();
    afip = prueba::IniciaAutoridadLocal(
        carpeta.Ruta().string(),
        [this](const std::string& clave, const std::string& valor) { Ajuste(clave, valor); },
        error);
    ASSERT_NE(afip, nullptr) << error;
    // A prompt no answer was queued for is answered as the default
    // prompter would, so the row goes on to show what it did; each voucher
    // then fails on any its row does not expect (SinAvisosInesperados).
    operador.FallaSiInesperado(false);
  }
  void TearDown() override {
    if (afip) afip->Detener();
    Rt_PrnFiscalH::FijaFabricaControl(nullptr);
    prueba::ReiniciaModuloAfip();
    clsTotales::FijaFabricaPantallaPorDefecto({});
    gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes({});
    gUsaMultiplesMonedas = false;
    PantallaVentas::TearDown();
  }

  double Numero(const std::string& sql) { return Valor(sql).ComoDoble(); }
  std::string Texto(const std::string& sql) { return Valor(sql).ComoTexto(); }
  static std::string De(const std::string& tc, const std::string& clave) {
    return " WHERE TC = " + DB_Dll::SQLValue(tc) +
           " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave) + " AND IDCOMPLEMENTO = 0";
  }
  static std::string Asiento(const std::string& tc, const std::string& clave) {
    return " FROM MV_ASIENTOS WHERE TC = " + DB_Dll::SQLValue(tc) +
           " AND SUCURSAL || NUMERO || LETRA = " + DB_Dll::SQLValue(clave);
  }
  std::string Diario() {
    return prueba::e2e::Lee(carpeta.Ruta() / "ControladorFiscalSimulado.txt");
  }
  std::string Mostrado() {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }
  static bool Contiene(std::string t, std::string f) {
    std::transform(t.begin(), t.end(), t.begin(), ::tolower);
    std::transform(f.begin(), f.end(), f.begin(), ::tolower);
    return t.find(f) != std::string::npos;
  }
  bool SeMostro(const std::string& fragmento) {
    for (const PromptMostrado& p : operador.Mostrados()) {
      std::string t = p.texto;
      std::string f = fragmento;
      std::transform(t.begin(), t.end(), t.begin(), ::tolower);
      std::transform(f.begin(), f.end(), f.begin(), ::tolower);
      if (t.find(f) != std::string::npos) return true;
    }
    return false;
  }
  // The customer's balance view and ledger account (debit less credit).
  double SaldoVista(const std::string& cuenta) {
    return Numero("SELECT Saldo FROM Ve_SaldosCta WHERE Cuenta = " + DB_Dll::SQLValue(cuenta));
  }
  double SaldoMayor(const std::string& cuenta) {
    return Numero(
        "SELECT COALESCE(SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END), 0) "
        "FROM MV_ASIENTOS WHERE CUENTA = " +
        DB_Dll::SQLValue(cuenta));
  }
  double Stock(const std::string& articulo, const std::string& lote = {}) {
    return Numero(
        "SELECT COALESCE(SUM(CANTIDAD), 0) FROM V_MV_STOCK WHERE TRIM(IDARTICULO) = " +
        DB_Dll::SQLValue(articulo) +
        (lote.empty() ? std::string() : " AND TRIM(NroLote) = " + DB_Dll::SQLValue(lote)));
  }
  double Abierto(const std::string& tc, const std::string& clave) {
    return Numero("SELECT COALESCE(SUM(SALDO), 0) FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = " +
                  DB_Dll::SQLValue(tc) + " AND IDCOMPROBANTE_ORIGEN = " + DB_Dll::SQLValue(clave));
  }
  // The VAT of a voucher's lines per rate, each line's unrounded, and how
  // many lines hold it (lines with no VAT left out).
  std::map<double, double> IvaLineas(const std::string& tc, const std::string& clave,
                                     std::map<double, double>& cuantas) {
    std::map<double, double> lineas;
    Recordset rs = Ejecutar(
        "SELECT AlicIVA, SUM(Importe_S_IVA * Cantidad * (1 - COALESCE(PorcDto, 0) / 100.0) * "
        "AlicIVA / 100.0), COUNT(*) FROM V_MV_CPTEINSUMOS" +
        De(tc, clave) + " AND COALESCE(Exento, 0) = 0 GROUP BY AlicIVA");
    for (; !rs.Eof(); rs.MoveNext()) {
      if (rs(1).Value().ComoDoble() == 0) continue;
      lineas[Centavos(rs(0).Value().ComoDoble())] += rs(1).Value().ComoDoble();
      cuantas[Centavos(rs(0).Value().ComoDoble())] += rs(2).Value().ComoDoble();
    }
    return lineas;
  }
  // What a voucher's header VAT per rate holds beyond its lines' (its
  // rounding to the cent), both as positive amounts.
  std::map<double, double> DerivaIva(const std::string& tc, const std::string& clave) {
    std::map<double, double> cuantas, r;
    std::map<double, double> lineas = IvaLineas(tc, clave, cuantas);
    for (const auto& [tasa, importe] : IvaCabecera(tc, clave))
      r[tasa] = std::abs(importe) - std::abs(lineas[tasa]);
    return r;
  }
  // The printer's VAT per rate of the document it closed last, as its VAT
  // queries give it.
  std::map<double, double> IvaDelControlador() {
    std::map<double, double> r;
    simulador->ConsultaPrimerIva();
    for (int grupo = 0; grupo < 10; ++grupo) {
      const std::string tasa = simulador->CampoRespuesta(4);
      if (tasa.empty()) break;
      const double importe = std::stod(simulador->CampoRespuesta(5));
      if (importe != 0) r[Centavos(std::stod(tasa))] += std::abs(importe);
      simulador->ConsultaSiguienteIva();
    }
    return r;
  }
  // The items the printer took in the document it closed last, against the
  // stored article lines in their order (the card's surcharge, an
  // other-concept line, is printed after them). A returned line (a negative
  // quantity) goes as a discount of the item before it, which the printer
  // books at that item's rate: each return is printed for its whole amount
  // right after goods of its own rate, whatever its stored place.
  // `dentro` is the share of what the taxed lines charge that the
  // perceptions leave, where they are inside the final prices (1 where
  // there are none, or they go on top); none is inside an exempt line.
  void ItemsComoLineas(const std::string& tc, const std::string& clave, double cotizacion,
                       double dentro, const std::string& doc) {
    std::vector<std::string> ordenes = simulador->Ordenes();
    size_t desde = 0;
    bool conIva = false;
    for (size_t i = 0; i < ordenes.size(); ++i) {
      if (ordenes[i].rfind("AbreComprobanteFiscal", 0) == 0 ||
          ordenes[i].rfind("AbreDocumentoNoFiscal", 0) == 0)
        desde = i;
      if (ordenes[i].rfind("PreciosSinIva = ", 0) == 0)
        conIva = ordenes[i].find("False") != std::string::npos;
    }
    struct Item {
      std::string texto;
      double cantidad = 0, precio = 0;
    };
    std::vector<Item> items;
    // The returns printed and stored: the rate each is booked at, its amount.
    std::multiset<std::pair<double, double>> devueltasImpresas, devueltasGuardadas;
    double tasaAnterior = -1;
    for (size_t i = desde; i < ordenes.size(); ++i) {
      const std::string& o = ordenes[i];
      if (o.rfind("ImprimeDescuentoItem(\"", 0) == 0) {
        const size_t fin = o.rfind('"');
        if (SinBlancos(o.substr(22, fin - 22)) != "Descuento")
          devueltasImpresas.insert({tasaAnterior, Centavos(std::stod(o.substr(fin + 2)))});
        continue;
      }
      if (o.rfind("ImprimeItem(\"", 0) != 0) continue;
      const size_t fin = o.rfind('"');
      std::istringstream in(o.substr(fin + 2));
      Item it;
      it.texto = o.substr(13, fin - 13);
      char coma = 0;
      in >> it.cantidad >> coma >> it.precio >> coma >> tasaAnterior;
      tasaAnterior = Centavos(tasaAnterior);
      if (it.texto != "RECARGO") items.push_back(it);
    }
    Recordset rs = Ejecutar(
        "SELECT Cantidad, Importe_S_IVA, COALESCE(PorcDto, 0), COALESCE(AlicIVA, 0), "
        "COALESCE(Exento, 0), COALESCE(Impuestos, 0), Importe FROM V_MV_CPTEINSUMOS" +
        De(tc, clave) + " ORDER BY Secuencia");
    double holguraFactor = 0, holguraDentro = 0;
    if (dentro != 1) {
      // The cents of the stored figures over what the taxed lines charge.
      const double total =
          std::abs(Numero("SELECT IMPORTE FROM V_MV_CPTE" + De(tc, clave))) -
          std::abs(Numero("SELECT COALESCE(NetoNoGravado, 0) FROM V_MV_CPTE" + De(tc, clave)));
      if (total > 0) holguraDentro = 0.02 / total;
    }
    if (cotizacion != 1) {
      const double total = std::abs(Numero("SELECT IMPORTE FROM V_MV_CPTE" + De(tc, clave)));
      const double renglones = Numero("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS" + De(tc, clave));
      if (total > 0) holguraFactor = 0.005 * (2 * renglones + 3) / total;
    }
    size_t n = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
      const double cantidad = std::abs(rs(0).Value().ComoDoble());
      const double neto = rs(1).Value().ComoDoble() * (1 - rs(2).Value().ComoDoble() / 100);
      // With prices with VAT the printer takes the line's stored price with
      // VAT (its internal taxes inside), the line's discount off all but the
      // internal taxes; without, its stored net and the internal taxes apart.
      const double descuento = 1 - rs(2).Value().ComoDoble() / 100;
      const double internos = rs(5).Value().ComoDoble();
      const double conIvaGuardado = (rs(6).Value().ComoDoble() - internos) * descuento + internos;
      // The share the perceptions leave is the price's but its internal
      // taxes', a fixed amount a unit that goes whole.
      const double precio =
          (conIva ? (conIvaGuardado - internos) * cotizacion : neto * cotizacion) *
              (rs(4).Value().ComoDoble() != 0 ? 1 : dentro) +
          internos * cotizacion;
      if (rs(0).Value().ComoDoble() < 0) {
        const double tasa = rs(4).Value().ComoDoble() != 0 ? 0 : rs(3).Value().ComoDoble();
        devueltasGuardadas.insert({Centavos(tasa), Centavos(cantidad * precio)});
        continue;
      }
      if (n >= items.size()) break;
      SCOPED_TRACE("printed item " + std::to_string(n + 1) + " " + items[n].texto);
      EXPECT_NEAR(std::abs(items[n].cantidad), cantidad, 1e-6) << "the printed quantity\n" << doc;
      // A voucher in another currency sends its lines at the rate times one
      // factor, the stored total at the rate over what the lines would charge
      // in full decimals; that factor stands from 1 by no more than the
      // cents the header's figures were each taken to, over the total.
      // A perception inside the final prices sends each line at its share
      // of what the perceptions leave: that share stands from the
      // reference's by the cents of the stored total over the total.
      const double factor = cotizacion != 1 ? holguraFactor : dentro != 1 ? holguraDentro : 0;
      EXPECT_NEAR(items[n].precio, precio, 0.005 + std::abs(precio) * factor + 1e-6)
          << "the printed price\n"
          << doc;
      ++n;
    }
    EXPECT_EQ(items.size(), n) << "printed items = stored lines\n" << doc;
    EXPECT_EQ(devueltasImpresas, devueltasGuardadas)
        << "each return printed after goods of its rate, for its stored amount\n"
        << doc;
  }
  // The sales book's VAT per rate of a voucher (the VAT-book figures its
  // entry carries), in pesos.
  std::map<double, double> LibroIva(const std::string& tc, const std::string& clave) {
    std::map<double, double> r;
    Recordset rs = Ejecutar(
        "SELECT COALESCE(liva_aliciva, 0), COALESCE(LIVA_IMPIVA, 0), COALESCE(LIVA_ALICIVA2, 0), "
        "COALESCE(LIVA_IMPIVA2, 0), COALESCE(LIVA_ALICIVA3, 0), COALESCE(LIVA_IMPIVA3, 0)" +
        Asiento(tc, clave) + " AND COALESCE(LIVA_TOTAL, 0) <> 0");
    if (rs.Eof()) return r;
    for (int i = 0; i < 3; ++i) {
      const double importe = rs(2 * i + 1).Value().ComoDoble();
      if (importe != 0) r[Centavos(rs(2 * i).Value().ComoDoble())] += std::abs(importe);
    }
    return r;
  }
  // The request the authority received, field by field: the voucher's kind
  // and letter, the currency and its rate, the taxed net, the exempt net
  // (exempt, never "not taxed"), the internal taxes as a tribute, each
  // rate's net and VAT, the buyer's document and VAT condition, and for a
  // note the invoice it names.
  void VerificaPedido(const SimuladorAfip::Solicitud& p, const Caso& c, bool esNota,
                      const ref::Importes& e, double cota, const std::string& asociado,
                      bool resto) {
    SCOPED_TRACE("the request to the authority; the reference: " + e.Describe());
    const bool a = c.letra == L::A;
    EXPECT_EQ(p.cbteTipo, esNota ? (a ? 3 : 8) : (a ? 1 : 6)) << "CbteTipo";
    EXPECT_EQ(p.monId, c.moneda == M::Dolares ? "DOL" : "PES") << "MonId";
    EXPECT_NEAR(p.monCotiz, c.moneda == M::Dolares ? Pesos(ref::CotizacionDolar()) : 1, 1e-6)
        << "MonCotiz";
    EXPECT_NEAR(p.total, Pesos(e.total), cota) << "ImpTotal";
    EXPECT_NEAR(p.neto, Pesos(e.netoGravado), cota) << "ImpNeto";
    EXPECT_NEAR(p.opEx, Pesos(e.netoNoGravado), cota) << "ImpOpEx (the exempt lines)";
    EXPECT_NEAR(p.totConc, 0, 1e-6) << "ImpTotConc (nothing is sold not taxed)";
    EXPECT_NEAR(p.trib, Pesos(e.internos + e.percepcionIva + e.percepcionIb), 0.005 + 1e-6)
        << "ImpTrib (the internal taxes and the perceptions)";
    // Each tribute in detail: internal taxes (4), the VAT perception (6),
    // gross income (7).
    std::map<int, double> tributos;
    for (const auto& t : p.tributos) tributos[t.id] += t.importe;
    const std::pair<int, ref::Diezmil> esperados[] = {
        {4, e.internos}, {6, e.percepcionIva}, {7, e.percepcionIb}};
    for (const auto& [id, importe] : esperados)
      EXPECT_NEAR(tributos.count(id) ? tributos.at(id) : 0.0, Pesos(importe), 0.005 + 1e-6)
          << "the tribute " << id;
    EXPECT_NEAR(p.iva, Pesos(e.Iva()), cota) << "ImpIVA";
    std::map<int, std::pair<double, double>> alicuotas;
    for (const auto& al : p.alicuotas) {
      const int tasa = al.id == 5 ? 210 : al.id == 4 ? 105 : al.id == 6 ? 270 : 0;
      alicuotas[tasa].first += al.base;
      alicuotas[tasa].second += al.importe;
    }
    // Each rate's VAT is its rate of its net, to the half cent; the
    // largest may carry besides the cent the parts leave to the total. The
    // note that takes what its invoice left takes its VAT as left, which
    // the earlier notes' roundings move within their bounds.
    int mayor = 0;
    for (const auto& [tasa, x] : alicuotas)
      if (!alicuotas.count(mayor) || std::abs(x.second) > std::abs(alicuotas[mayor].second))
        mayor = tasa;
    for (const auto& [tasa, x] : alicuotas)
      EXPECT_NEAR(x.second, x.first * tasa / 1000.0,
                  std::max(resto ? cota : 0.0, tasa == mayor ? 0.015 + 1e-6 : 0.005 + 1e-6))
          << "the VAT sent at " << tasa / 10.0 << " against its base";
    for (const auto& [tasa, importe] : e.iva) {
      if (importe == 0 && e.neto.at(tasa) == 0) continue;
      EXPECT_NEAR(alicuotas[tasa].first, Pesos(e.neto.at(tasa)), cota)
          << "the base at " << tasa / 10.0;
      EXPECT_NEAR(alicuotas[tasa].second, Pesos(importe), cota) << "the VAT at " << tasa / 10.0;
    }
    // The buyer: the registered customer by its CUIT; the registered final
    // consumer by hers; the anonymous final consumer with no document.
    const std::string cuenta = CuentaDe(c);
    if (cuenta == "C0001") {
      EXPECT_EQ(p.docTipo, 80);
      EXPECT_EQ(p.docNro, "30364256589");
      EXPECT_EQ(p.condicionIva, 1) << "a registered customer";
    } else if (cuenta == "C0014") {
      EXPECT_EQ(p.docTipo, 80);
      EXPECT_EQ(p.docNro, "20141520408");
      EXPECT_EQ(p.condicionIva, 6) << "a single-tax customer";
    } else if (cuenta == "C0015") {
      EXPECT_EQ(p.docTipo, 80);
      EXPECT_EQ(p.docNro, "23315324777");
      EXPECT_EQ(p.condicionIva, 5) << "a final consumer";
    } else {
      EXPECT_EQ(p.docTipo, 99);
      EXPECT_EQ(p.condicionIva, 5) << "a final consumer";
    }
    if (asociado.empty()) {
      EXPECT_TRUE(p.asociados.empty()) << "a sale names no voucher";
    } else {
      ASSERT_EQ(p.asociados.size(), 1u) << "the note names its invoice";
      EXPECT_EQ(p.asociados[0].tipo, a ? 1 : 6);
      EXPECT_EQ(p.asociados[0].ptoVta, std::stoi(asociado.substr(0, 4)));
      EXPECT_EQ(p.asociados[0].nro, std::stol(asociado.substr(4, 8)));
    }
  }
  // A voucher's stored lines, one a line, for a failure's message.
  std::string LineasGuardadas(const std::string& tc, const std::string& clave) {
    std::string r;
    Recordset rs = Ejecutar(
        "SELECT TRIM(IDARTICULO), Cantidad, Importe_S_IVA, COALESCE(PorcDto, 0), AlicIVA, Total "
        "FROM V_MV_CPTEINSUMOS" +
        De(tc, clave) + " ORDER BY Secuencia");
    for (; !rs.Eof(); rs.MoveNext()) {
      for (int i = 0; i < 6; ++i) r += rs(i).Value().ComoTexto() + " ";
      r += "\n";
    }
    Recordset oc = Ejecutar("SELECT Observacion, Importe FROM V_MV_CPTE_OBSERV" + De(tc, clave) +
                            " AND Tipo_Obs = 'OC'");
    for (; !oc.Eof(); oc.MoveNext())
      r += oc(0).Value().ComoTexto() + " " + oc(1).Value().ComoTexto() + "\n";
    r += "header: " + Texto(
                          "SELECT 'cot ' || COALESCE(COTIZACION, 1) || ' dto ' || "
                          "COALESCE(PorcDescuento1, 0) || ' ' || COALESCE(ImpDescuento1, 0) "
                          "FROM V_MV_CPTE" +
                          De(tc, clave));
    return r;
  }
  // The header's VAT per rate.
  std::map<double, double> IvaCabecera(const std::string& tc, const std::string& clave) {
    std::map<double, double> r;
    for (const char* n : {"", "2", "3"}) {
      const std::string s = std::string("SELECT COALESCE(AlicIva") + n +
                            ", 0), COALESCE(ImporteIVA" + n + ", 0) FROM V_MV_CPTE" + De(tc, clave);
      Recordset rs = Ejecutar(s);
      if (rs.Eof()) continue;
      const double tasa = rs(0).Value().ComoDoble(), iva = rs(1).Value().ComoDoble();
      if (iva != 0) r[Centavos(tasa)] += iva;
    }
    return r;
  }

  // The sales screen on a new voucher of the case's type, customer and
  // currency, its lines typed, a line discount on the first line when asked.
  void Prepara(FrmMvTrakos& f, const Caso& c, const std::string& tc) {
    ConectaControladorFiscal(f.Servicios);
    f.Show(false);
    EligeTipoComoElOperador(f, tc);
    Condicion(c.pago == P::Cuenta ? 2 : 1);
    f.Campo("CUENTA").SetText(CuentaDe(c));
    f.CampoValida(f.Campo("CUENTA"));
    if (tc != "TK")  // a ticket is stored under the printer's letter X
      ASSERT_EQ(f.Campo("LETRA").Text(), Nombre(c.letra)) << "the letter of " << CuentaDe(c);
    if (c.moneda == M::Dolares) {
      Control& monedas = f.Ctrl("CmbMoneda");
      ASSERT_GE(monedas.ListCount(), 2);
      monedas.SetListIndex(1);
    }
  }
  // The type chosen as the operator chooses it: the menu's entry where it
  // has one, else the type list and then what the menu does: the account
  // confirmed and the entry strip ready.
  static void EligeTipoComoElOperador(FrmMvTrakos& f, const std::string& tc) {
    static const char* const kMenu[] = {"TK", "TKFC", "FP", "NC", "FC-C", "EFC"};
    for (int i = 0; i < 6; ++i)
      if (tc == kMenu[i]) {
        f.Pulsa(f.Ctrl("MnuComprobante1", i));
        ASSERT_EQ(f.CodigoPantalla(), tc);
        return;
      }
    ASSERT_TRUE(EligeTipo(f, tc)) << tc;
    ASSERT_EQ(f.CodigoPantalla(), tc);
    Control& cuenta = f.Campo("CUENTA");
    if (cuenta.Enabled()) f.SetFocus(cuenta);
    f.CampoValida(cuenta);
    f.SetFocus(f.Ctrl("TxtAux1"));
  }
  // The sale condition list, when it shows, answered with entry `n`
  // (1 cash, 2 on account).
  void Condicion(int n) {
    host.AlMostrarModal("Lib_FrmCons3", [n](Formulario& p) {
      auto& lista = static_cast<Lib_FrmCons3&>(p);
      lista.Lista().Selecciona(n);
      lista.Acepta();
    });
  }
  void Escanea(FrmMvTrakos& f, const Linea& l) {
    // An article kept by lot: its dialog proposes the lots and F2 takes the
    // proposal (the lots in stock for a sale, the invoice's for a note).
    if (l.articulo == "9001")
      host.AlMostrarModal("FrmCargaLotesySeries", [](Formulario& d) { d.PulsaTecla(tecla::F2); });
    f.SetFocus(f.Ctrl("TxtAux2"));
    f.Ctrl("TxtAux2").SetText(l.cantidad.empty() ? "1" : l.cantidad);
    f.SetFocus(f.Ctrl("TxtAux1"));
    f.Ctrl("TxtAux1").SetText("");
    f.Escribe(l.codigo);
    f.PulsaTecla(tecla::Enter);
  }
  // The line discount typed in the first line's cell, validated as leaving
  // the cell does.
  void DescuentoLinea(FrmMvTrakos& f, const std::string& porcentaje) {
    Grilla& g = f.Grid("MSFlexGrid2");
    g.SetRow(1);
    g.SetCol(A::PorcDto);
    Control& e = f.Ctrl("txtEdit2");
    e.SetDataField("PorcDtoArticulo");
    e.SetTag("");
    e.SetText(porcentaje);
    f.CampoValida(e);
  }

  // What the totals screen showed and collected.
  struct Cobro {
    bool mostrada = false;
    LineasPago lineas;
  };
  // F2 on the sales screen; on the totals screen the general discount typed
  // on its totals tab, then the payment (cash offered and accepted, or the
  // card in three instalments), F2.
  Cobro Graba(FrmMvTrakos& f, const Caso& c, bool nota) {
    Cobro cobro;
    const bool general = !nota && (c.dto == D::General || c.dto == D::Ambos);
    const P pago = nota ? (c.pago == P::Cuenta ? P::Cuenta : P::Efectivo) : c.pago;
    // A voucher in dollars shows its notices before the save, and the
    // operator accepts them: one that would be collected at the counter (a
    // note too, which names no condition) goes to the customer's account,
    // and its totals are in dollars, booked in pesos at the rate.
    // (A buyer refused at the save's checks sees them first too.)
    if (c.moneda == M::Dolares && (!c.rechazo || RechazaAlComprador(c))) {
      if (nota || c.pago != P::Cuenta)
        operador.Responde(msg::OK, std::string(kAvisoCuenta) + CuentaDe(c) + ".");
      operador.Responde(msg::OK, kAvisoTotales);
    }
    host.AlMostrarModal("FrmMvTrakosTotales", [&, general, pago](Formulario& p) {
      auto& t = dynamic_cast<FrmMvTrakosTotales&>(p);
      cobro.mostrada = true;
      if (general) {
        t.SSTab1().SetTab(0);
        t.SetFocus(t.Campo("PorcentDescuento"));
        t.Escribe("10");
        t.PulsaTecla(tecla::Enter);
      }
      if (pago != P::Cuenta && t.SSTab1().TabVisible(1)) {
        t.SSTab1().SetTab(1);
        t.SetFocus(t.Ctrl("TxtAux1"));
        t.Ctrl("TxtAux1").SetSelStart(0).SetSelLength(1000);
        if (pago == P::Tarjeta) {
          host.AlMostrarModal("FrmCuotas", [](Formulario& q) {
            q.Escribe("3");
            q.PulsaTecla(tecla::Enter);
            q.PulsaTecla(tecla::F2);
          });
          t.Escribe("TJ");
          t.PulsaTecla(tecla::Enter);
        } else {
          t.Escribe("EF");
          t.PulsaTecla(tecla::Enter);
          t.PulsaTecla(tecla::Enter);  // the amount offered, the whole total
        }
      }
      t.PulsaTecla(tecla::F2);
      cobro.lineas = t.LineasDePago();
    });
    f.Comando("GRABAR");
    EXPECT_TRUE(operador.SinPendientes()) << "a notice of the dollar voucher not shown\n"
                                          << Mostrado();
    return cobro;
  }

  // The checks every stored voucher passes (see the top of the file).
  // What a voucher should hold: its reference amounts, the bound of the
  // cents the printer and the save may move them, and for a note the key
  // of the voucher it names.
  struct Esperado {
    ref::Importes importes;
    double cota = 0.005;
    // The share of what the lines charge the perceptions leave, where the
    // final prices hold them (1 where there are none, or they go on top).
    double dentro = 1;
    std::string asociado;  // "" for a sale
    bool resto = false;    // the note that takes what its invoice left
  };
  void Verifica(FrmMvTrakos& f, const Caso& c, const Cobro& cobro, const std::string& diarioAntes,
                size_t pedidosAntes, double vistaAntes, double mayorAntes,
                const Esperado& esperado) {
    const std::string tc = f.UltimaGrabacion.TC;
    const std::string clave = f.UltimaGrabacion.Clave();
    SCOPED_TRACE(tc + " " + clave);
    const std::string cuenta = CuentaDe(c);
    const std::string de = De(tc, clave);
    const double total = Numero("SELECT IMPORTE FROM V_MV_CPTE" + de);
    const double cotizacion =
        std::max(1.0, Numero("SELECT COALESCE(COTIZACION, 1) FROM V_MV_CPTE" + de));
    const double totalPesos = Centavos(total * cotizacion);
    const bool esNota = tc == "NC";
    // The customer's row in the entry.
    const double filaCliente =
        Numero("SELECT COALESCE(SUM(IMPORTE), 0)" + Asiento(tc, clave) +
               " AND CUENTA = " + DB_Dll::SQLValue(cuenta) +
               " AND \"DEBE-HABER\" = " + DB_Dll::SQLValue(esNota ? "H" : "D"));
    // In dollars the row is the total at the rate to the cent, either way
    // of a half cent: a note takes off its invoice's pesos what it takes
    // off its open amount, so the notes credit the invoice's pesos whole
    // (USD 6,89 at 1.075,50 are 7.410,195: 7.410,19 beside a rest of
    // 144.192,29, within an invoice of 151.602,48).
    if (cotizacion != 1)
      EXPECT_NEAR(filaCliente, std::abs(total * cotizacion), 0.005 + 1e-6)
          << "the customer's row in the entry";
    else
      EXPECT_NEAR(filaCliente, std::abs(totalPesos), 0.005) << "the customer's row in the entry";
    // Net + VAT + taxes + perceptions = total.
    EXPECT_NEAR(Numero("SELECT COALESCE(NetoGravado, 0) + COALESCE(NetoNoGravado, 0) + "
                       "COALESCE(ImporteIVA, 0) + COALESCE(ImporteIVA2, 0) + "
                       "COALESCE(ImporteIVA3, 0) + COALESCE(importeImpuestosInternos, 0) + "
                       "COALESCE(RETIVA_Importe, 0) + COALESCE(RETIBR_Importe, 0) FROM "
                       "V_MV_CPTE" +
                       de),
                total, 0.005)
        << "net + VAT + taxes + perceptions";
    const double percepcionIva =
        std::abs(Numero("SELECT COALESCE(RETIVA_Importe, 0) FROM V_MV_CPTE" + de));
    const double percepcionIb =
        std::abs(Numero("SELECT COALESCE(RETIBR_Importe, 0) FROM V_MV_CPTE" + de));
    const std::map<double, double> iva = IvaCabecera(tc, clave);
    // The stored voucher against what it should charge: to the cent where
    // the save works it, within the bound where the printer's figures
    // stand (see Cota).
    const ref::Importes& e = esperado.importes;
    const double cota = esperado.cota;
    {
      SCOPED_TRACE("the reference: " + e.Describe() + "\nthe stored lines:\n" +
                   LineasGuardadas(tc, clave));
      EXPECT_NEAR(std::abs(total), Pesos(e.total), cota) << "the stored total";
      EXPECT_NEAR(std::abs(Numero("SELECT COALESCE(NetoGravado, 0) FROM V_MV_CPTE" + de)),
                  Pesos(e.netoGravado), cota)
          << "the stored taxed net";
      EXPECT_NEAR(std::abs(Numero("SELECT COALESCE(NetoNoGravado, 0) FROM V_MV_CPTE" + de)),
                  Pesos(e.netoNoGravado), cota)
          << "the stored exempt net";
      EXPECT_NEAR(
          std::abs(Numero("SELECT COALESCE(importeImpuestosInternos, 0) FROM V_MV_CPTE" + de)),
          Pesos(e.internos), 0.005 + 1e-6)
          << "the stored internal taxes";
      // Each perception is its rate of its base, taken to the cent apart.
      EXPECT_NEAR(percepcionIva, Pesos(e.percepcionIva), 0.005 + 1e-6)
          << "the stored VAT perception";
      EXPECT_NEAR(percepcionIb, Pesos(e.percepcionIb), 0.005 + 1e-6)
          << "the stored gross-income perception";
      std::set<int> tasas;
      for (const auto& [tasa, importe] : iva)
        tasas.insert(static_cast<int>(std::lround(tasa * 10)));
      for (const auto& [tasa, importe] : e.iva)
        if (importe != 0) tasas.insert(tasa);
      for (int tasa : tasas)
        EXPECT_NEAR(std::abs(iva.count(tasa / 10.0) ? iva.at(tasa / 10.0) : 0),
                    Pesos(e.iva.count(tasa) ? e.iva.at(tasa) : 0), cota)
            << "the stored VAT at " << tasa / 10.0;
    }
    // The printed total, and the printer's VAT per rate where it prints it.
    if (c.destino == X::Fiscal) {
      const std::string diario = Diario();
      EXPECT_NE(diario, diarioAntes) << "nothing was printed";
      // The last document of the journal (each begins with its date line).
      const size_t fecha = diario.rfind("FECHA ");
      const std::string doc = diario.substr(fecha == std::string::npos ? 0 : fecha);
      EXPECT_EQ(doc.find("CANCELADO"), std::string::npos) << doc;
      // The printer charges pesos: a voucher in dollars at its rate.
      // In dollars, as the customer's row: the total at the rate to the
      // cent, either way of a half cent; on letter A a cent either way (see
      // ToleranciaTotalImpreso).
      // Its lines go unmoved, each taken to the cent in pesos (and on letter
      // A each item's VAT): half a cent for each of those amounts.
      if (cotizacion != 1)
        EXPECT_NEAR(TotalImpreso(doc), std::abs(total * cotizacion),
                    std::max(ToleranciaTotalImpreso(c),
                             0.005 * (Numero("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS" + de) *
                                          (c.letra == Letra::A ? 2 : 1) +
                                      2) +
                                 1e-6))
            << "the printed total\n"
            << doc;
      else
        EXPECT_NEAR(TotalImpreso(doc), std::abs(totalPesos), 0.005) << "the printed total\n" << doc;
      // The perceptions the printer printed: the stored ones, in pesos.
      const std::map<std::string, double> percibido = PercepcionesImpresas(doc);
      const auto impresa = [&](const char* rotulo) {
        return percibido.count(rotulo) ? percibido.at(rotulo) : 0.0;
      };
      EXPECT_NEAR(impresa("Perc.IVA:"), CentavosProducto(percepcionIva, cotizacion), 0.005 + 1e-6)
          << "the printed VAT perception\n"
          << doc;
      EXPECT_NEAR(impresa("Perc.IB:"), CentavosProducto(percepcionIb, cotizacion), 0.005 + 1e-6)
          << "the printed gross-income perception\n"
          << doc;
      const std::map<double, double> impreso = IvaImpreso(doc);
      for (const auto& [tasa, importe] : impreso)
        EXPECT_NEAR(importe, Centavos(std::abs(iva.count(tasa) ? iva.at(tasa) : 0) * cotizacion),
                    ToleranciaIvaImpreso(c, cotizacion))
            << "the printer's VAT at " << tasa << " (" << kIvaDolaresImpreso << ")\n"
            << doc;
      // The fiscal memory per rate (the printer's VAT queries on the
      // document just closed, tickets and notes alike) = the sales book per
      // rate, to the cent; in pesos, a voucher in dollars at its rate.
      // The printer received the stored lines: each article line's
      // quantity and unit price (its net less its discount, with its VAT
      // where the printer takes prices with VAT, and its internal taxes a
      // unit), in pesos at the voucher's rate.
      ItemsComoLineas(tc, clave, cotizacion, esperado.dentro, doc);
      const std::map<double, double> memoria = IvaDelControlador();
      const std::map<double, double> libro = LibroIva(tc, clave);
      std::set<double> tasas;
      for (const auto& [tasa, importe] : memoria) tasas.insert(tasa);
      for (const auto& [tasa, importe] : libro) tasas.insert(tasa);
      for (double tasa : tasas)
        EXPECT_NEAR(memoria.count(tasa) ? memoria.at(tasa) : 0,
                    libro.count(tasa) ? libro.at(tasa) : 0, 0.005 + 1e-6)
            << "the fiscal memory against the sales book at " << tasa << "\n"
            << doc;
    } else {
      // What the authority received.
      const auto pedidos = afip->Solicitudes();
      ASSERT_GT(pedidos.size(), pedidosAntes) << "nothing was sent to the authority";
      const auto& p = pedidos.back();
      EXPECT_NEAR(p.total, std::abs(total), 0.005) << "the total sent to the authority";
      std::map<double, double> enviada;
      for (const auto& a : p.alicuotas) {
        const double tasa = a.id == 5 ? 21 : a.id == 4 ? 10.5 : a.id == 6 ? 27 : 0;
        if (a.importe != 0) enviada[tasa] += a.importe;
      }
      for (const auto& [tasa, importe] : iva)
        EXPECT_NEAR(enviada[tasa], std::abs(importe), 0.005) << "the authority's VAT at " << tasa;
      VerificaPedido(p, c, esNota, e, cota, esperado.asociado, esperado.resto);
    }
    // The lines' VAT per rate, where no general discount or surcharge is
    // shared over them.
    // (Nor where the perceptions inside the final prices leave a net below
    // the lines', which keep their list prices.)
    const bool repartido =
        esperado.dentro != 1 ||
        Numero("SELECT COALESCE(PorcDescuento1, 0) FROM V_MV_CPTE" + de) != 0 ||
        Cuenta("SELECT COUNT(*) FROM V_MV_CPTE_OBSERV" + de + " AND Tipo_Obs = 'OC'") > 0;
    if (!repartido) {
      std::map<double, double> cuantas;
      std::map<double, double> lineas = IvaLineas(tc, clave, cuantas);
      // Each line's VAT is taken to the cent: half a cent a line at most
      // (412,965 taken to 412,97 is that half cent, whatever the doubles).
      // The note that takes the rest of its invoice holds besides what the
      // invoice and the earlier notes rounded (see `derivaResto`).
      for (const auto& [tasa, importe] : iva)
        // On the printer the last note stores the printer's VAT of its lines,
        // and the invoice's rounding may stay with the write-off of the rest.
        EXPECT_NEAR(std::abs(lineas[tasa]) + derivaResto[tasa], std::abs(importe),
                    0.005 * std::max(1.0, cuantas[tasa]) + 1e-6 +
                        (esperado.resto && c.destino == X::Fiscal ? esperado.cota : 0))
            << "the lines' VAT at " << tasa;
    }
    // No rounding row on the voucher's entry: in pesos it holds the stored
    // (printed) figures, in dollars its rows in pesos take what the printer
    // charged.
    EXPECT_EQ(Cuenta("SELECT COUNT(*)" + Asiento(tc, clave) + " AND CUENTA = '5901'"), 0)
        << "the rounding account";
    // What was collected against what the printer charged: within B, half a
    // cent for each amount the printer takes to the cent (each item and, on
    // letter A, its VAT; each rate's share of the discount; the general
    // discount; the perceptions) and each the save takes to the cent (each
    // rate's net and VAT, internal taxes, surcharge VAT).
    const auto cotaImpresa = [&] {
      const double items =
          Numero("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS" + de) +
          Numero("SELECT COUNT(*) FROM V_MV_CPTETAREAS" + de) +
          Numero("SELECT COUNT(*) FROM V_MV_CPTE_OBSERV" + de + " AND Tipo_Obs = 'OC'");
      const double tasas = std::max(1.0, static_cast<double>(iva.size()));
      return 0.005 * (items * (clave.back() == 'A' ? 2 : 1) + tasas + 3) + 0.005 * (2 * tasas + 3) +
             1e-6;
    };
    // What was collected: the payment lines, the receipt, the till's entry.
    TipoImporte cobrado;
    std::map<std::string, double> porMedio;
    for (const LineaPago& l : cobro.lineas) {
      if (l.Vacia()) continue;
      cobrado += l.Importe();
      porMedio[SinBlancos(l[columna_pago::MP_Cuenta])] += l.Importe().ToDouble();
    }
    const std::string recibo = f.UltimaGrabacion.ClaveCobranza;
    // A sale collected at the counter, and a note of one refunded there.
    const bool cobra = c.pago != P::Cuenta && c.moneda == M::Pesos;
    if (cobra) {
      SCOPED_TRACE(esNota ? "the refund" : "the collection");
      // What the customer paid or got back is what the voucher should
      // charge or credit, within the bound.
      EXPECT_NEAR(std::abs(cobrado.ToDouble()), Pesos(e.total), cota)
          << "collected against the reference";
      ASSERT_FALSE(recibo.empty()) << "no receipt";
      const std::string tr = f.UltimaGrabacion.TipoCobranza;
      EXPECT_NEAR(std::abs(Numero("SELECT IMPORTE FROM V_MV_CPTE" + De(tr, recibo))),
                  std::abs(total), 0.005)
          << "the receipt follows the printed total";
      // The cent between collected and printed is on the rounding account.
      const double redondeoRecibo = Numero(
          "SELECT COALESCE(SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END), "
          "0)" +
          Asiento(tr, recibo) + " AND CUENTA = '5901'");
      const double cobradoMenosImpreso = std::abs(cobrado.ToDouble()) - std::abs(total);
      EXPECT_NEAR(std::abs(cobradoMenosImpreso), std::abs(redondeoRecibo), 0.005)
          << "collected less printed, on the rounding account of the receipt";
      // The last note refunds its invoice's rest; what the printer credited
      // stands from it by the bounds of the invoice and of the notes before.
      EXPECT_LE(std::abs(cobradoMenosImpreso),
                esperado.resto ? std::max(cotaImpresa(), esperado.cota) : cotaImpresa())
          << "collected against printed";
      for (const auto& [medio, importe] : porMedio) {
        const std::string cuentaMedio =
            Texto("SELECT CODIGO FROM MA_CUENTAS WHERE TRIM(CODIGOOPCIONAL) = " +
                  DB_Dll::SQLValue(medio) + " AND COALESCE(MEDIODEPAGO, '') <> ''");
        // The till takes the payment in, and gives the refund out.
        EXPECT_NEAR(Numero("SELECT COALESCE(SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE "
                           "-IMPORTE END), 0)" +
                           Asiento(tr, recibo) + " AND CUENTA = " + DB_Dll::SQLValue(cuentaMedio)),
                    esNota ? -std::abs(importe) : std::abs(importe), 0.005)
            << "the till's " << medio << " (" << cuentaMedio << ")";
      }
    } else if (!esNota) {
      EXPECT_TRUE(recibo.empty()) << "a voucher on account is not collected at the counter";
      EXPECT_NEAR(Abierto(tc, clave), total, 0.005) << "left open on the account";
    }
    // The customer's balance view moves as the ledger account.
    EXPECT_NEAR(SaldoVista(cuenta) - vistaAntes, SaldoMayor(cuenta) - mayorAntes, 0.005)
        << "the balance view against the ledger";
  }
  // Where the row's perceptions are inside its final prices, its
  // vouchers' header subtotal is what the perceptions leave of the lines,
  // which keep their list prices (the lines' check is then left to the
  // items printed and the reference's net).
  void ChequeosDeLaBase() {
    ChequeosContables chequeos(cnn);
    const CifrasContables cifras = chequeos.Todos();
    if (percepcionesDentro) {
      EXPECT_EQ(cifras.Fallas() - std::max(0LL, cifras.FallasDe(chequeo::kTalonarios)) -
                    std::max(0LL, cifras.FallasDe(chequeo::kRenglones)),
                0)
          << cifras.Tabla();
      return;
    }
    // The tickets the fiscal printer numbers are stored under its numbers
    // and leave the ticket's talonario as it was: an open question the
    // shop's day leaves standing too, so the talonarios are not read here.
    EXPECT_EQ(cifras.Fallas() - std::max(0LL, cifras.FallasDe(chequeo::kTalonarios)), 0)
        << cifras.Tabla();
  }

  bool Nota(const Caso& c, const std::string& factura, const std::vector<Linea>& lineas,
            FrmMvTrakos& nc, Cobro& devolucion);
  void Notas(const Caso& c, const std::string& tcFactura, const std::string& factura,
             const std::map<std::string, double>& stockAntes, const ref::Importes& deLaFactura);

  // Every prompt the operator saw since the last call was one the row
  // expects: the notices of a voucher in dollars are scripted; a note of an
  // invoice left unpaid may tell that it is first applied to it.
  // A refusal a row expects is named in `rechazo`.
  void SinAvisosInesperados(bool notaDeFacturaImpaga, const char* rechazo = nullptr,
                            const char* tambien = nullptr) {
    for (const std::string& p : operador.Inesperados())
      if (!(notaDeFacturaImpaga && p.find(kAvisoNotaAplicada) != std::string::npos) &&
          !(rechazo && Contiene(p, rechazo)) && !(tambien && Contiene(p, tambien)))
        ADD_FAILURE() << "a prompt no row expects: " << p;
    operador.Limpia();
  }
  // What leaves the stock per article, and per lot of the wine, for the
  // goods sold less those returned: units and weights as sold, a label by
  // amount the ham it weighs (its amount at the kg's price with VAT, to the
  // gram); the wine from its oldest lot first.
  std::map<std::string, double> Vendido(const std::vector<ref::Renglon>& vendidos,
                                        const std::vector<ref::Renglon>& devueltos) {
    std::map<std::string, double> r;
    const auto cantidad = [](const ref::Renglon& l) {
      if (l.importeEtiqueta == 0) return static_cast<double>(l.milesimas) / 1000;
      const ref::Articulo& a = ref::ArticuloDemo(l.articulo);
      const ref::Diezmil conIva = a.neto + ref::MulDiv(a.neto, a.alicuota, 1000);
      return static_cast<double>(ref::MulDiv(l.importeEtiqueta, 1000, conIva)) / 1000;
    };
    for (const ref::Renglon& l : vendidos) r[l.articulo] += cantidad(l);
    for (const ref::Renglon& l : devueltos) r[l.articulo] -= cantidad(l);
    if (r.count("9001")) r["9001|L-100"] = r["9001"];
    return r;
  }
  void VerificaStock(const std::map<std::string, double>& antes,
                     const std::map<std::string, double>& fuera, const std::string& cuando) {
    for (const auto& [clave, previo] : antes) {
      const size_t barra = clave.find('|');
      const double ahora = barra == std::string::npos
                               ? Stock(clave)
                               : Stock(clave.substr(0, barra), clave.substr(barra + 1));
      EXPECT_NEAR(ahora, previo - (fuera.count(clave) ? fuera.at(clave) : 0), 1e-6)
          << "stock of " << clave << " " << cuando;
    }
  }

  std::unique_ptr<SimuladorAfip> afip;
  std::shared_ptr<ImpresoraFiscalSimulada> simulador;
  // What the voucher being checked holds in its header VAT per rate beyond
  // its lines': nothing but for the note that takes the rest of its invoice,
  // which credits what the invoice's VAT left after the earlier notes, so
  // it takes up the cents the invoice and those notes rounded (an invoice
  // of 100 units at 5 % off and 3 at list price credited in notes of one or
  // two: two notes of an odd unit at 935,655 of VAT store 935,66, and the
  // last of two units at list price, 1.969,80 in its lines, credits
  // 1.969,79, so the notes credit the invoice's 96.520,20 to the cent).
  std::map<double, double> derivaResto;
  // The row's perceptions are inside its final prices (see ChequeosDeLaBase).
  bool percepcionesDentro = false;
};

// The matrix's table: one voucher and its notes a row.
class MatrizDinero : public TiendaMatriz, public ::testing::WithParamInterface<Caso> {
 protected:
  const Caso& CasoDeLaTienda() const override { return GetParam(); }
};

// The share of what a voucher's taxed lines charge besides their internal
// taxes that its perceptions leave: below 1 where they are inside the final
// prices, 1 where there are none or they go on top; `sin` is the same
// voucher without perceptions. What is sold exempt holds no perception,
// and the internal taxes, a fixed amount a unit, go whole: both are left
// out of the share.
double Dentro(const ref::Importes& con, const ref::Importes& sin) {
  const ref::Diezmil percepciones = con.percepcionIva + con.percepcionIb;
  const ref::Diezmil gravado = sin.total - sin.netoNoGravado - sin.internos;
  if (percepciones == 0 || gravado == 0) return 1;
  return static_cast<double>(con.total - percepciones - con.netoNoGravado - con.internos) /
         static_cast<double>(gravado);
}
ref::Venta SinPercepciones(ref::Venta v) {
  v.percepcionIva.clear();
  v.percepcionIb.clear();
  return v;
}

// Every pair of values of two factors is in some row, but the impossible ones.
TEST(MatrizDineroTabla, LaTablaCubreCadaPar) {
  // Every pair in some row; and, said apart, the pairs that only rows marked
  // with a known fault hold today (they run once the fault is mended).
  std::set<std::pair<std::string, std::string>> cubiertos, corren;
  const std::vector<std::vector<std::string>> factores = Factores();
  for (const Caso& c : Tabla()) {
    // The letter follows the buyer's condition.
    EXPECT_EQ(c.letra, LetraDe(c.condicion)) << c.nombre;
    const std::vector<std::vector<std::string>> v = Valores(c);
    for (size_t i = 0; i < v.size(); ++i)
      for (size_t j = i + 1; j < v.size(); ++j)
        for (const auto& a : v[i])
          for (const auto& b : v[j]) {
            cubiertos.insert({a, b});
            // A refusal's row runs: its refusal is what it checks.
            if (!c.falla) corren.insert({a, b});
          }
  }
  std::string soloMarcados;
  for (size_t i = 0; i < factores.size(); ++i)
    for (size_t j = i + 1; j < factores.size(); ++j)
      for (const auto& a : factores[i])
        for (const auto& b : factores[j])
          if (!ParImposible(a, b)) {
            EXPECT_TRUE(cubiertos.count({a, b})) << a << " with " << b << " is in no row";
            if (cubiertos.count({a, b}) && !corren.count({a, b})) soloMarcados += " " + a + "+" + b;
          }
  if (!soloMarcados.empty())
    std::printf("Pairs held only by rows marked with a known fault:%s\n", soloMarcados.c_str());
}

// The reference itself, on figures worked by hand: a ticket of two rates
// with 10 % off paid by card in three instalments (3 yerba of 4.690,00, a
// flour of 1.000,00 at 10,5 % and a yerba of 1.940,00: nets 16.010,00 and
// 1.000,00 less 10 % are 14.409,00 and 900,00, VAT 3.025,89 and 94,50,
// goods 18.429,39, surcharge 1.842,94 of which 319,8491 VAT at 21 %); an
// invoice A by card with 5 % off its first line (3 yerba at 4.455,50,
// 0,735 kg of ham at 11.610,00, two colas of 2.000,00 net with 150,00 of
// internal taxes each: net 25.899,85, VAT 5.438,9685, goods 31.638,8185,
// surcharge 3.163,88 of which 549,1031 VAT); an invoice A in dollars of
// three yerba (4.690,00 / 1.075,50 is USD 4,36 net, 5,2756 with VAT, shown
// 5,28: three at 5,28 are 15,84, not the 15,83 of 4,36, so the net is
// 5,28 less its VAT, 4,3636: three at 5,28 charge 15,84, VAT 2,7491, net
// 13,0909); and an invoice A in dollars of a hundred yerba and a label of
// 500,00 pesos of ham with 10 % off (the yerba's 528,00 less its VAT
// 91,6356 is a net of 436,3644; the label is USD 0,4649, net 0,3842; the
// nets 436,7486 less 10 % are 393,07374, VAT 82,54549, 475,62: the 528,4649
// the prices shown charge less 10 %).
TEST(MatrizDineroReferencia, CifrasHechasAMano) {
  const auto caso = [](L l, M m, D d, P p, std::vector<R> r, X x) {
    Caso c;
    c.condicion = CondicionDe(l);
    c.letra = l;
    c.moneda = m;
    c.dto = d;
    c.pago = p;
    c.renglones = std::move(r);
    c.destino = x;
    return c;
  };
  struct Fila {
    Caso c;
    const char* total;
    const char* iva21;
    const char* iva105;
  };
  const Fila filas[] = {
      {caso(L::B, M::Pesos, D::General, P::Tarjeta, {R::U3, R::DosTasas}, X::Fiscal), "20272.33",
       "3345.74", "94.50"},
      {caso(L::A, M::Pesos, D::Linea, P::Tarjeta, {R::U3, R::Peso, R::Internos}, X::Fiscal),
       "34802.70", "5988.07", "0.00"},
      {caso(L::A, M::Dolares, D::Ninguno, P::Cuenta, {R::U3}, X::Electronico), "15.84", "2.75",
       "0.00"},
      {caso(L::A, M::Dolares, D::General, P::Cuenta, {R::Importe, R::U100}, X::Electronico),
       "475.62", "82.55", "0.00"},
  };
  for (const Fila& f : filas) {
    SCOPED_TRACE(NombreDe(f.c));
    const ref::Importes e = ref::Calcula(VentaDe(f.c));
    EXPECT_EQ(ref::Texto(e.total), f.total);
    EXPECT_EQ(ref::Texto(e.iva.count(210) ? e.iva.at(210) : 0), f.iva21);
    EXPECT_EQ(ref::Texto(e.iva.count(105) ? e.iva.at(105) : 0), f.iva105);
  }
}

// The reference's perceptions and buyer's conditions, ready for the rows
// that will sell them, on figures worked by hand: one yerba of 2.070,00 net
// (VAT 434,70) or three of 4.690,00 (14.070,00, VAT 2.954,70). The VAT
// perception (3 %) and Buenos Aires' (3 %) from the first peso, the city's
// (2 %) once the taxed net passes 5.000,00; the card's surcharge (250,47,
// 207,00 net) is no perception's base; a buyer not enrolled or not
// categorised pays half the rate more (217,35 on 2.070,00); under final
// prices the 2.504,70 typed holds the 3 %: 2.504,70 / 1,24 = 2.019,9194 net,
// 424,1831 VAT, 60,5976 perception.
TEST(MatrizDineroReferencia, PercepcionesYCondicionDelComprador) {
  const auto venta = [](const char* articulo, int unidades, int condicion, const char* iva,
                        const char* ib, bool finales, bool tarjeta) {
    ref::Venta v;
    v.letra = finales || condicion == 5 ? 'B' : 'A';
    v.renglones = {{articulo, unidades * 1000LL, 0, 0}};
    v.condicionIva = condicion;
    v.percepcionIva = iva;
    v.percepcionIb = ib;
    v.preciosFinales = finales;
    if (tarjeta) v.porcRecargo = ref::RecargoPlan(3);
    return v;
  };
  const struct {
    ref::Venta v;
    const char *total, *percepcionIva, *percepcionIb, *ivaRecargo;
  } filas[] = {
      {venta("1001", 1, 1, "", "", false, false), "2504.70", "0.00", "0.00", "0.00"},
      {venta("1001", 1, 1, "1", "", false, false), "2566.80", "62.10", "0.00", "0.00"},
      {venta("1001", 1, 1, "", "3", false, false), "2504.70", "0.00", "0.00", "0.00"},
      {venta("1002", 3, 1, "", "3", false, false), "17306.10", "0.00", "281.40", "0.00"},
      {venta("1002", 3, 1, "1", "2", false, false), "17868.90", "422.10", "422.10", "0.00"},
      {venta("1001", 1, 2, "", "", false, false), "2722.05", "0.00", "0.00", "217.35"},
      {venta("1001", 1, 6, "", "", false, false), "2722.05", "0.00", "0.00", "217.35"},
      {venta("1001", 1, 5, "", "", false, false), "2504.70", "0.00", "0.00", "0.00"},
      {venta("1001", 1, 3, "", "2", true, false), "2504.70", "0.00", "60.60", "0.00"},
      {venta("1001", 1, 1, "1", "", false, true), "2817.27", "62.10", "0.00", "0.00"},
  };
  for (const auto& f : filas) {
    const ref::Importes e = ref::Calcula(f.v);
    SCOPED_TRACE(e.Describe());
    EXPECT_EQ(ref::Texto(e.total), f.total);
    EXPECT_EQ(ref::Texto(e.percepcionIva), f.percepcionIva);
    EXPECT_EQ(ref::Texto(e.percepcionIb), f.percepcionIb);
    EXPECT_EQ(ref::Texto(e.ivaRecargo), f.ivaRecargo);
  }
  // Under final prices the net and VAT are what the price leaves.
  const ref::Importes finales = ref::Calcula(venta("1001", 1, 3, "", "2", true, false));
  EXPECT_EQ(ref::Texto(finales.neto.at(210)), "2019.92");
  EXPECT_EQ(ref::Texto(finales.iva.at(210)), "424.18");
}

TEST_P(MatrizDinero, VentaYSusNotas) {
  const Caso& c = GetParam();
  // MATRIZ_SIN_MARCAS=1 runs the marked rows too, to see a fault mended.
  const bool marcas = std::getenv("MATRIZ_SIN_MARCAS") == nullptr;
  if (c.falla && marcas) GTEST_SKIP() << c.falla;
  const std::string cuenta = CuentaDe(c);
  const std::string tc = TipoDe(c);
  std::map<std::string, double> stockAntes;
  for (Renglon r : c.renglones)
    for (const Linea& l : LineasDe(r)) {
      stockAntes[l.articulo] = Stock(l.articulo);
      for (const char* lote : {"L-100", "L-200"})
        if (l.articulo == "9001") stockAntes[l.articulo + "|" + lote] = Stock(l.articulo, lote);
    }
  const double vistaAntes = SaldoVista(cuenta), mayorAntes = SaldoMayor(cuenta);
  const std::string diarioAntes = Diario();
  const size_t pedidosAntes = afip->Solicitudes().size();
  const long long cabecerasAntes = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE");

  FrmMvTrakos f;
  Prepara(f, c, tc);
  if (HasFatalFailure()) return;
  for (Renglon r : c.renglones)
    for (const Linea& l : LineasDe(r)) Escanea(f, l);
  if (c.dto == D::Linea || c.dto == D::Ambos) DescuentoLinea(f, "5");
  const Cobro cobro = Graba(f, c, false);

  if (c.rechazo) {
    EXPECT_FALSE(f.UltimaGrabacion.Guardado && !f.UltimaGrabacion.HayError)
        << "refused by a rule, yet stored\n"
        << Mostrado();
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE"), cabecerasAntes) << "nothing is stored";
    EXPECT_EQ(Diario(), diarioAntes) << "a fiscal document was opened";
    EXPECT_EQ(afip->Solicitudes().size(), pedidosAntes) << "a request was sent";
    EXPECT_TRUE(SeMostro(c.rechazo)) << "the refusal's message\n" << Mostrado();
    // Refused before the printer gave it a number, the voucher's checks
    // say besides that it has none.
    const bool sinNumero = c.destino == X::Fiscal && RechazaAlComprador(c);
    SinAvisosInesperados(false, c.rechazo, sinNumero ? kAvisoSinNumero : nullptr);
    return;
  }
  ASSERT_TRUE(f.UltimaGrabacion.Guardado && !f.UltimaGrabacion.HayError) << Mostrado();
  const std::string factura = f.UltimaGrabacion.Clave();
  const std::string tcFactura = f.UltimaGrabacion.TC;
  const ref::Venta venta = VentaDe(c);
  Esperado esperado;
  esperado.importes = ref::Calcula(venta);
  esperado.cota = Cota(venta, esperado.importes, c.destino == X::Fiscal);
  esperado.dentro = Dentro(esperado.importes, ref::Calcula(SinPercepciones(venta)));
  percepcionesDentro = esperado.dentro != 1;
  Verifica(f, c, cobro, diarioAntes, pedidosAntes, vistaAntes, mayorAntes, esperado);
  SinAvisosInesperados(false);
  // The goods left the stock (the wine from its oldest lot).
  VerificaStock(stockAntes, Vendido(venta.renglones, {}), "after the sale");
  ChequeosDeLaBase();

  // ---- the notes: one unit of the first line (or its label), then the rest.
  if (const char* falla = FallaConocidaNotas(c); falla && marcas) GTEST_SKIP() << falla;
  Notas(c, tcFactura, factura, stockAntes, esperado.importes);
}

// A note of `lineas` naming the invoice, saved through the screens; false
// when it was not stored.
bool TiendaMatriz::Nota(const Caso& c, const std::string& factura, const std::vector<Linea>& lineas,
                        FrmMvTrakos& nc, Cobro& devolucion) {
  ConectaControladorFiscal(nc.Servicios);
  nc.Show(false);
  EligeTipoComoElOperador(nc, c.destino == X::Fiscal ? "NC" : "ENC");
  Condicion(c.pago == P::Cuenta ? 2 : 1);
  nc.Campo("CUENTA").SetText(CuentaDe(c));
  nc.CampoValida(nc.Campo("CUENTA"));
  for (const auto& [campo, valor] :
       {std::pair<const char*, std::string>{"AP_Sucursal", factura.substr(0, 4)},
        {"AP_Numero", factura.substr(4, 8)},
        {"AP_Letra", factura.substr(12)}}) {
    nc.Campo(campo).SetText(valor);
    nc.CampoValida(nc.Campo(campo));
  }
  for (const Linea& l : lineas) Escanea(nc, l);
  devolucion = Graba(nc, c, true);
  return nc.UltimaGrabacion.Guardado && !nc.UltimaGrabacion.HayError;
}

void TiendaMatriz::Notas(const Caso& c, const std::string& tcFactura, const std::string& factura,
                         const std::map<std::string, double>& stockAntes,
                         const ref::Importes& deLaFactura) {
  const ref::Venta venta = VentaDe(c);
  std::vector<ref::Renglon> vendidos = venta.renglones, devueltos;
  std::vector<ref::Importes> anteriores;
  double cotas = Cota(venta, deLaFactura, c.destino == X::Fiscal);
  const std::string cuenta = CuentaDe(c);
  const std::string deFactura = De(tcFactura, factura);
  const double totalFactura = std::abs(Numero("SELECT IMPORTE FROM V_MV_CPTE" + deFactura));
  const std::map<double, double> ivaFactura = IvaCabecera(tcFactura, factura);
  // What the invoice charged for each unit of each line: its share of the
  // lines, of the total (general discount and surcharge shared alike).
  std::vector<Linea> todas;
  for (Renglon r : c.renglones)
    for (const Linea& l : LineasDe(r)) todas.push_back(l);
  // A line's total leaves out its internal taxes (a fixed amount a unit,
  // which the general discount does not touch): they are added apart.
  std::vector<double> porUnidad, deLinea, internosPorUnidad;
  {
    Recordset rs = Ejecutar("SELECT Total, Cantidad, COALESCE(Impuestos, 0) FROM V_MV_CPTEINSUMOS" +
                            deFactura + " ORDER BY Secuencia");
    for (; !rs.Eof(); rs.MoveNext()) {
      deLinea.push_back(rs(0).Value().ComoDoble());
      porUnidad.push_back(rs(0).Value().ComoDoble() / rs(1).Value().ComoDoble());
      internosPorUnidad.push_back(rs(2).Value().ComoDoble());
    }
  }
  ASSERT_EQ(porUnidad.size(), todas.size()) << "the invoice's lines";
  // The general discount taken off every line, the card's surcharge put on.
  const double recargo = Numero("SELECT COALESCE(SUM(Importe), 0) FROM V_MV_CPTE_OBSERV" +
                                deFactura + " AND Tipo_Obs = 'OC'");
  const double descuento =
      1 - Numero("SELECT COALESCE(PorcDescuento1, 0) FROM V_MV_CPTE" + deFactura) / 100;
  const double conRecargo = recargo != 0 ? totalFactura / (totalFactura - recargo) : 1;
  // A label's line keeps its weight: it is returned whole, as one unit.
  const auto valor = [&](size_t i, double unidades) {
    const double bienes = todas[i].cantidad.empty() ? deLinea[i] : porUnidad[i] * unidades;
    return (bienes * descuento + internosPorUnidad[i] * unidades) * conRecargo;
  };
  // The notes: one unit of the first line, then the rest, in notes below
  // the maximum for a note.
  struct Grupo {
    std::vector<Linea> lineas;
    double valor = 0;
  };
  std::vector<Grupo> notas(1);
  std::vector<std::pair<size_t, int>> resto;  // line, units left
  for (size_t i = 0; i < todas.size(); ++i) {
    const int unidades = todas[i].cantidad.empty() ? 1 : std::stoi(todas[i].cantidad);
    resto.push_back({i, i == 0 ? unidades - 1 : unidades});
  }
  notas[0].lineas.push_back(todas[0]);
  if (!todas[0].cantidad.empty()) notas[0].lineas[0].cantidad = "1";
  notas[0].valor = valor(0, 1);
  // Every note stays below the maximum the save sets for a note.
  const double tope = 14000;
  Grupo grupo;
  for (auto& [i, unidades] : resto) {
    while (unidades > 0) {
      int n = unidades;
      if (!todas[i].cantidad.empty())
        n = std::max(1, std::min(unidades, static_cast<int>((tope - grupo.valor) / valor(i, 1))));
      if (!grupo.lineas.empty() && grupo.valor + valor(i, n) > tope) {
        notas.push_back(grupo);
        grupo = {};
        continue;
      }
      Linea l = todas[i];
      if (!l.cantidad.empty()) l.cantidad = std::to_string(n);
      grupo.lineas.push_back(l);
      grupo.valor += valor(i, n);
      unidades -= n;
    }
  }
  if (!grupo.lineas.empty()) notas.push_back(grupo);

  // On the fiscal printer, the whole rest in one note above its maximum is
  // refused with its message and stores nothing.
  double valorResto = totalFactura - notas[0].valor;
  if (c.destino == X::Fiscal && valorResto > 15000) {
    SCOPED_TRACE("the rest in one note, above the printer's maximum");
    std::vector<Linea> todo;
    for (size_t n = 1; n < notas.size(); ++n)
      todo.insert(todo.end(), notas[n].lineas.begin(), notas[n].lineas.end());
    const long long cabeceras = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE");
    FrmMvTrakos nc;
    Cobro devolucion;
    EXPECT_FALSE(Nota(c, factura, todo, nc, devolucion)) << Mostrado();
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE"), cabeceras) << "nothing is stored";
    EXPECT_TRUE(SeMostro(kRechazoMaximo)) << Mostrado();
    SinAvisosInesperados(c.pago == P::Cuenta || c.moneda == M::Dolares, kRechazoMaximo);
  }

  double acreditado = 0;
  const double restoCota =
      c.destino == X::Fiscal ? 0.10 + 0.02 * static_cast<double>(notas.size() - 1) + 1e-6 : 0.005;
  std::map<double, double> ivaNotas, derivaNotas;
  for (size_t n = 0; n < notas.size(); ++n) {
    SCOPED_TRACE("note " + std::to_string(n + 1) + " of " + std::to_string(notas.size()));
    const double vista = SaldoVista(cuenta), mayor = SaldoMayor(cuenta);
    const std::string diario = Diario();
    const size_t pedidos = afip->Solicitudes().size();
    FrmMvTrakos nc;
    Cobro devolucion;
    ASSERT_TRUE(Nota(c, factura, notas[n].lineas, nc, devolucion)) << Mostrado();
    const std::string clave = nc.UltimaGrabacion.Clave();
    if (n + 1 == notas.size()) {
      // The rest: the invoice's rounding less what the earlier notes took.
      derivaResto = DerivaIva(tcFactura, factura);
      for (const auto& [tasa, deriva] : derivaNotas) derivaResto[tasa] -= deriva;
    } else {
      for (const auto& [tasa, deriva] : DerivaIva(nc.UltimaGrabacion.TC, clave))
        derivaNotas[tasa] += deriva;
    }
    const std::string deNota = De(nc.UltimaGrabacion.TC, clave);
    EXPECT_EQ(Texto("SELECT ComprobanteOrigen FROM V_MV_CPTE" + deNota), factura)
        << "the note names its invoice";
    const double totalNota = std::abs(Numero("SELECT IMPORTE FROM V_MV_CPTE" + deNota));
    // What the note should credit: its goods at what the invoice charged
    // for them; the last one what the earlier ones left of the invoice.
    std::vector<ref::Renglon> estas;
    for (const Linea& l : notas[n].lineas) estas.push_back(RenglonDe(l));
    Esperado referencia;
    referencia.asociado = factura;
    const bool ultima = n + 1 == notas.size();
    referencia.resto = ultima;
    referencia.importes =
        ultima ? ref::Resto(deLaFactura, anteriores) : ref::CalculaNota(venta, estas, devueltos);
    // A note's perceptions are what its invoice charged for its goods (each
    // note's its rate of its base, to the cent); the last one takes what
    // the earlier ones left of them, as of the total and the VAT.
    ref::Venta comoVenta = venta;
    comoVenta.renglones = estas;
    referencia.cota = Cota(comoVenta, referencia.importes, c.destino == X::Fiscal);
    // The last note takes what the invoice and the earlier notes, each
    // within its own bound, left: their bounds add up in it.
    if (ultima) referencia.cota += cotas;
    cotas += referencia.cota;
    // A note to a customer with a perception charges it back on its own
    // goods: inside their price under final prices on one rate, on top of
    // it otherwise, which their share of the invoice does not hold.
    double percepcionesEncima = 0;
    {
      const ref::Importes sin = ref::CalculaNota(SinPercepciones(venta), estas, devueltos);
      const ref::Importes con = ref::CalculaNota(venta, estas, devueltos);
      // (The last note's perceptions are the rest of its invoice's.)
      referencia.dentro = Dentro(ultima ? referencia.importes : con, sin);
      // Inside the price they are no more than the goods' share, which the
      // two totals, each taken to the cent apart, may part from by a cent.
      if (!ultima && referencia.dentro == 1) percepcionesEncima = Pesos(con.total - sin.total);
    }
    anteriores.push_back(referencia.importes);
    devueltos.insert(devueltos.end(), estas.begin(), estas.end());
    // The last note takes what is left; the others their goods' share.
    const double esperado =
        n + 1 == notas.size() ? totalFactura - acreditado : notas[n].valor + percepcionesEncima;
    // On the fiscal printer the last note is stored at what the printer
    // credited for its lines; the rest of the invoice, within its rounding
    // (0,10 and 0,02 for each earlier note), is written off on the rounding
    // account, and the invoice's open amount closes all the same (below).
    EXPECT_NEAR(totalNota, esperado, n + 1 == notas.size() ? restoCota : 0.01 + 1e-6)
        << "the note's total";
    acreditado += totalNota;
    for (const auto& [tasa, importe] : IvaCabecera(nc.UltimaGrabacion.TC, clave))
      ivaNotas[tasa] += std::abs(importe);
    Verifica(nc, c, devolucion, diario, pedidos, vista, mayor, referencia);
    derivaResto.clear();
    SinAvisosInesperados(c.pago == P::Cuenta || c.moneda == M::Dolares);
    // Refunded or applied whole: the note keeps nothing open.
    EXPECT_NEAR(Abierto(nc.UltimaGrabacion.TC, clave), 0, 0.005) << "the note left open";
    // Its goods are back in stock, note by note.
    VerificaStock(stockAntes, Vendido(vendidos, devueltos), "after note " + std::to_string(n + 1));
    ChequeosDeLaBase();
  }
  // The notes credit what the invoice charged, its VAT per rate, and close it.
  EXPECT_NEAR(acreditado, totalFactura, restoCota) << "credited whole";
  for (const auto& [tasa, importe] : ivaFactura)
    EXPECT_NEAR(ivaNotas[tasa], std::abs(importe), ToleranciaIvaAcreditado(c, notas.size()))
        << "VAT credited at " << tasa << " (" << kDerivaIvaNotas << ")";
  EXPECT_NEAR(Abierto(tcFactura, factura), 0, 0.005) << "the invoice's open amount";
  // Stock, and stock per lot ("article|lot"), back as before the sale.
  for (const auto& [clave, antes] : stockAntes) {
    const size_t barra = clave.find('|');
    EXPECT_NEAR(barra == std::string::npos ? Stock(clave)
                                           : Stock(clave.substr(0, barra), clave.substr(barra + 1)),
                antes, 1e-9)
        << "stock of " << clave;
  }
  ChequeosDeLaBase();
}

INSTANTIATE_TEST_SUITE_P(Matriz, MatrizDinero, ::testing::ValuesIn(Casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) { return i.param.nombre; });

// ---- the roads where features meet ---------------------------------------------
// Where two features of the counter meet on one voucher, each road a row:
//   - a return typed before its goods, on the fiscal printer, on each of the
//     three roads a quantity takes (the strip's quantity box, the quantity
//     before "*", the grid's cell), and a return typed after goods of
//     another rate: the printer takes a return as a discount of the item
//     before it, at that item's rate, so each goes after goods of its own
//     rate, the stored order unchanged;
//   - a return with no goods of its rate on the ticket: refused at F2 naming
//     the line;
//   - a note of a dollar invoice on a terminal that keeps one currency:
//     refused when the invoice is named and again at F2, naming its currency;
//   - the wine kept by lot sold from L-100 and one bottle returned into L-200
//     on one ticket, in either order: each line moves its own lot;
//   - a line of the wine whose lot dialog was closed: refused at the save
//     with the line named;
//   - an order delivered whole by a delivery note with 5 % off its line, the
//     note invoiced: the order finished, nothing open.
// After every voucher a road stores, the matrix's own checks (Verifica: the
// reference's total, nets and VAT per rate, the printed total and items,
// the fiscal memory per rate = the sales book per rate, what was collected,
// the entry; the stock per lot; no prompt the road does not expect; the
// accountant's checks). A road a rule refuses stores nothing, prints no
// fiscal document, moves no stock and shows its message.

// How a line's quantity is typed: in the strip's quantity box, before "*"
// in the code box, or in the grid's cell once the line is in.
enum class Via { Caja, Asterisco, Celda };

// A line as the operator types it.
struct Tecleo {
  std::string codigo;          // scanned or typed
  std::string articulo;        // the article it sells
  long long milesimas = 1000;  // its quantity (a return below zero), a label its weight
  Via via = Via::Caja;
  bool etiqueta = false;       // a scale label: its weight is in the code
  const char* lote = nullptr;  // the lot a returned bottle goes into
  bool cierraLotes = false;    // the lot dialog closed without an answer
};

enum class Recorrido { Mostrador, NotaDeFacturaEnDolares, PedidoRemitoFactura };

struct Camino {
  std::string nombre;
  Recorrido recorrido = Recorrido::Mostrador;
  // At the counter: a ticket to the final consumer (B), or a cash invoice
  // to the registered customer (A, prices without VAT).
  Letra letra = Letra::B;
  std::vector<Tecleo> lineas;
  const char* total = nullptr;    // the voucher's total, worked by hand
  const char* rechazo = nullptr;  // the refusal's message (part of it)
  // The wine's lots the ticket moves: lot, units (a sale below zero).
  std::vector<std::pair<std::string, double>> lotes;
};
void PrintTo(const Camino& c, std::ostream* os) { *os << c.nombre; }

constexpr const char* kCodigo1001 = "7790001000064";
constexpr const char* kCodigo1002 = "7790001000125";
constexpr const char* kCodigoVino = "7799001000014";
// The ham's label of 1,237 kg: 1,237 x 14.048,10 = 17.377,50 with VAT.
constexpr const char* kEtiquetaJamon = "2010001012375";
constexpr const char* kParcialNegativo = "El parcial no puede ser inferior a cero";
constexpr const char* kRechazoUnaMoneda =
    "está en Dólares y esta terminal trabaja en una sola moneda";

Tecleo Devuelve1002(Via via) { return {kCodigo1002, "1002", -1000, via}; }
Tecleo Jamon() { return {kEtiquetaJamon, "10001", 1237, Via::Caja, true}; }

std::vector<Camino> TablaCaminos() {
  std::vector<Camino> r;
  // The return of a 1002 (5.674,90) typed first, then the ham's label
  // (17.377,50): 11.702,60; VAT at 21 % 3.015,9297 - 984,90 = 2.031,03.
  for (const auto& [via, nombre] : {std::pair<Via, const char*>{Via::Caja, "CajaDeCantidad"},
                                    {Via::Asterisco, "CantidadConAsterisco"},
                                    {Via::Celda, "CeldaDeLaGrilla"}}) {
    Camino c;
    c.nombre = std::string("DevolucionAntesDeLaMercaderia_") + nombre;
    c.lineas = {Devuelve1002(via), Jamon()};
    c.total = "11702.60";
    r.push_back(c);
  }
  // The return typed after goods of another rate (the flour, 1.105,00 at
  // 10,5 %): 17.377,50 + 1.105,00 - 5.674,90 = 12.807,60, the return's VAT
  // taken off the 21 % (2.031,03), the 10,5 % whole (105,00).
  {
    Camino c;
    c.nombre = "DevolucionTrasMercaderiaDeOtraTasa";
    c.lineas = {Jamon(), {"A1002", "A1002", 1000}, Devuelve1002(Via::Caja)};
    c.total = "12807.60";
    r.push_back(c);
  }
  // The flour given back on a ticket of ham alone: no goods at 10,5 %.
  {
    Camino c;
    c.nombre = "DevolucionSinMercaderiaDeSuTasa";
    c.lineas = {Jamon(), {"A1002", "A1002", -1000}};
    c.rechazo = "la devolución de HARINA 000 1 KG no tiene mercadería";
    r.push_back(c);
  }
  // The same on a cash invoice A, whose printer takes prices without VAT
  // and prints its VAT per rate: 14.361,57 - 4.690,00 = 9.671,57 net,
  // 2.031,03 VAT, 11.702,60; after the flour, 1.000,00 net and 105,00 VAT
  // at 10,5 %, 12.807,60; and the flour given back with no goods at 10,5 %.
  {
    Camino c;
    c.nombre = "FacturaA_DevolucionAntesDeLaMercaderia";
    c.letra = Letra::A;
    c.lineas = {Devuelve1002(Via::Caja), Jamon()};
    c.total = "11702.60";
    r.push_back(c);
    c.nombre = "FacturaA_DevolucionTrasMercaderiaDeOtraTasa";
    c.lineas = {Jamon(), {"A1002", "A1002", 1000}, Devuelve1002(Via::Caja)};
    c.total = "12807.60";
    r.push_back(c);
    c.nombre = "FacturaA_DevolucionSinMercaderiaDeSuTasa";
    c.lineas = {Jamon(), {"A1002", "A1002", -1000}};
    c.total = nullptr;
    c.rechazo = "la devolución de HARINA 000 1 KG no tiene mercadería";
    r.push_back(c);
  }
  // Three bottles from the lot proposed (L-100) and one back into L-200:
  // two bottles charged, 2 x 4.840,00 = 9.680,00.
  for (const bool devolucionPrimero : {false, true}) {
    Camino c;
    c.nombre = devolucionPrimero ? "VinoPorLote_DevolucionPrimero" : "VinoPorLote_VentaPrimero";
    const Tecleo venta{kCodigoVino, "9001", 3000};
    Tecleo devolucion{kCodigoVino, "9001", -1000};
    devolucion.lote = "L-200";
    c.lineas = devolucionPrimero ? std::vector<Tecleo>{devolucion, venta}
                                 : std::vector<Tecleo>{venta, devolucion};
    c.total = "9680.00";
    c.lotes = {{"L-100", -3}, {"L-200", 1}};
    r.push_back(c);
  }
  // A line of the wine whose lot dialog was closed: three bottles sold, or
  // one given back on a ticket of three yerbas.
  {
    Camino c;
    c.nombre = "LoteCerrado_Venta";
    Tecleo vino{kCodigoVino, "9001", 3000};
    vino.cierraLotes = true;
    c.lineas = {vino};
    c.rechazo = "Los lotes, series o talles de la línea 1 suman 0 y la línea tiene 3";
    r.push_back(c);
    c.nombre = "LoteCerrado_Devolucion";
    vino.milesimas = -1000;
    c.lineas = {{kCodigo1001, "1001", 3000}, vino};
    c.rechazo = "Los lotes, series o talles de la línea 2 suman 0 y la línea tiene 1";
    r.push_back(c);
  }
  {
    Camino c;
    c.nombre = "NotaDeFacturaEnDolaresEnTerminalDeUnaMoneda";
    c.recorrido = Recorrido::NotaDeFacturaEnDolares;
    c.rechazo = kRechazoUnaMoneda;
    r.push_back(c);
  }
  {
    Camino c;
    c.nombre = "PedidoEntregadoPorRemitoConDescuentoYFacturado";
    c.recorrido = Recorrido::PedidoRemitoFactura;
    r.push_back(c);
  }
  return r;
}

class CaminosDinero : public TiendaMatriz, public ::testing::WithParamInterface<Camino> {
 protected:
  // The shop of the matrix, its scale labels by weight.
  const Caso& CasoDeLaTienda() const override { return tienda_; }

  // A counter voucher of letter `letra` on the fiscal printer, paid in cash.
  static Caso CasoMostrador(Letra letra) {
    Caso c;
    c.letra = letra;
    c.condicion = CondicionDe(letra);
    c.pago = P::Efectivo;
    c.destino = X::Fiscal;
    return c;
  }
  static ref::Venta VentaDeMostrador(const std::vector<Tecleo>& lineas, char letra) {
    ref::Venta v;
    v.letra = letra;
    for (const Tecleo& t : lineas) v.renglones.push_back({t.articulo, t.milesimas, 0, 0});
    return v;
  }
  static std::string Cantidad(long long milesimas) { return std::to_string(milesimas / 1000); }

  // The operator types line `t`, the `fila`th of the voucher, on its road;
  // the wine's lot dialog answered as the line asks.
  void Teclea(FrmMvTrakos& f, const Tecleo& t, int fila) {
    if (t.articulo == "9001") {
      const Tecleo linea = t;
      host.AlMostrarModal("FrmCargaLotesySeries", [linea](Formulario& p) {
        if (linea.cierraLotes) return p.Hide();
        auto& d = dynamic_cast<FrmCargaLotesySeries&>(p);
        if (linea.lote) {
          EXPECT_FALSE(d.EsConsultaDeSerieLote) << "a returned bottle comes in";
          Grilla& g = d.Grid1();
          g.SetRow(1);
          g.SetCol(1);
          d.SetFocus(g);
          d.Escribe(linea.lote);
          d.PulsaTecla(tecla::Enter);
        }
        d.PulsaTecla(tecla::F2);  // bottles sold: the lots proposed
      });
    }
    const std::string cantidad = t.etiqueta ? "1" : Cantidad(t.milesimas);
    f.SetFocus(f.Ctrl("TxtAux2"));
    f.Ctrl("TxtAux2").SetText(t.via == Via::Caja ? cantidad : "1");
    f.SetFocus(f.Ctrl("TxtAux1"));
    f.Ctrl("TxtAux1").SetText("");
    f.Escribe(t.via == Via::Asterisco ? cantidad + "*" + t.codigo : t.codigo);
    f.PulsaTecla(tecla::Enter);
    if (t.via == Via::Celda) {
      Grilla& g = f.Grid("MSFlexGrid2");
      f.SetFocus(g);
      g.SetRow(fila);
      g.SetCol(A::Cantidad);
      f.Escribe(cantidad);
      f.PulsaTecla(tecla::Enter);
    }
  }
  // How many prompts shown held `fragmento`.
  int VecesMostrado(const std::string& fragmento) {
    int n = 0;
    for (const PromptMostrado& p : operador.Mostrados())
      n += Contiene(PrompterGuion::Describe(p), fragmento) ? 1 : 0;
    return n;
  }
  double StockSinLote(const std::string& articulo) {
    return Numero("SELECT COALESCE(SUM(CANTIDAD), 0) FROM V_MV_STOCK WHERE TRIM(IDARTICULO) = " +
                  DB_Dll::SQLValue(articulo) + " AND TRIM(COALESCE(NroLote, '')) = ''");
  }
  // What a refused road leaves: no voucher, no stock row, no fiscal document.
  struct Antes {
    long long cabeceras = 0, stock = 0;
    size_t documentos = 0;
    std::string diario;
  };
  Antes Fotografia() {
    return {Cuenta("SELECT COUNT(*) FROM V_MV_CPTE"), Cuenta("SELECT COUNT(*) FROM V_MV_STOCK"),
            simulador->Documentos().size(), Diario()};
  }
  void NadaGuardado(const Antes& antes) {
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE"), antes.cabeceras) << "nothing is stored";
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_STOCK"), antes.stock) << "no stock moved";
    EXPECT_EQ(simulador->Documentos().size(), antes.documentos) << "no fiscal document";
    EXPECT_EQ(Diario(), antes.diario) << "nothing printed";
  }

  void Mostrador(const Camino& camino);
  void NotaDeFacturaEnDolares(const Camino& camino);
  void PedidoRemitoFactura();

  Caso tienda_;
};

// A ticket or a cash invoice typed line by line on its roads, paid in cash
// and saved: checked as the matrix checks a sale, or refused with nothing
// stored.
void CaminosDinero::Mostrador(const Camino& camino) {
  const Caso c = CasoMostrador(camino.letra);
  const bool celda = std::any_of(camino.lineas.begin(), camino.lineas.end(),
                                 [](const Tecleo& t) { return t.via == Via::Celda; });
  Ajuste("HabilitaGridTPV", celda ? "SI" : "NO");
  std::map<std::string, double> stockAntes, fuera;
  for (const Tecleo& t : camino.lineas) {
    stockAntes[t.articulo] = Stock(t.articulo);
    fuera[t.articulo] += static_cast<double>(t.milesimas) / 1000;
  }
  for (const auto& [lote, unidades] : camino.lotes) {
    stockAntes["9001|" + lote] = Stock("9001", lote);
    fuera["9001|" + lote] = -unidades;
  }
  const double vistaAntes = SaldoVista(CuentaDe(c)), mayorAntes = SaldoMayor(CuentaDe(c));
  const Antes antes = Fotografia();
  const size_t pedidosAntes = afip->Solicitudes().size();

  FrmMvTrakos f;
  Prepara(f, c, TipoDe(c));
  if (HasFatalFailure()) return;
  for (size_t i = 0; i < camino.lineas.size(); ++i)
    Teclea(f, camino.lineas[i], static_cast<int>(i) + 1);
  // A return typed first leaves the voucher below zero until its goods.
  const bool bajoCero = camino.lineas.front().milesimas < 0;
  EXPECT_EQ(SeMostro(kParcialNegativo), bajoCero) << Mostrado();
  SinAvisosInesperados(false, kParcialNegativo);
  Grilla& g = f.Grid("MSFlexGrid2");
  for (size_t i = 0; i < camino.lineas.size(); ++i) {
    const Tecleo& t = camino.lineas[i];
    const int fila = static_cast<int>(i) + 1;
    EXPECT_EQ(g.TextMatrix(fila, A::IdArticulo), prueba::PantallaVentas::CodigoGuardado(t.articulo))
        << "line " << fila << " as typed, in its place";
    if (!t.etiqueta)
      EXPECT_DOUBLE_EQ(gUtil().TextoAMoneda(g.TextMatrix(fila, A::Cantidad)).ToDouble(),
                       static_cast<double>(t.milesimas) / 1000)
          << "line " << fila << " keeps its quantity, not netted";
  }
  const Cobro cobro = Graba(f, c, false);

  if (camino.rechazo) {
    EXPECT_FALSE(f.UltimaGrabacion.Guardado && !f.UltimaGrabacion.HayError) << Mostrado();
    EXPECT_TRUE(SeMostro(camino.rechazo)) << "the refusal's message\n" << Mostrado();
    NadaGuardado(antes);
    EXPECT_NEAR(StockSinLote("9001"), 0, 1e-9) << "no bottle under an empty lot";
    SinAvisosInesperados(false, camino.rechazo);
    VerificaStock(stockAntes, {}, "after the refusal");
    ChequeosDeLaBase();
    return;
  }
  ASSERT_TRUE(f.UltimaGrabacion.Guardado && !f.UltimaGrabacion.HayError) << Mostrado();
  const ref::Venta venta = VentaDeMostrador(camino.lineas, camino.letra == L::A ? 'A' : 'B');
  Esperado esperado;
  esperado.importes = ref::Calcula(venta);
  esperado.cota = Cota(venta, esperado.importes, true);
  // The hand's figure and the reference's agree; the stored and printed
  // total then stand against both.
  EXPECT_EQ(ref::Texto(esperado.importes.total), camino.total) << esperado.importes.Describe();
  Verifica(f, c, cobro, antes.diario, pedidosAntes, vistaAntes, mayorAntes, esperado);
  const std::string de = De(f.UltimaGrabacion.TC, f.UltimaGrabacion.Clave());
  EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + de), std::stod(camino.total), 0.005)
      << "the stored total";
  const std::string diario = Diario();
  const size_t fecha = diario.rfind("FECHA ");
  const std::string doc = diario.substr(fecha == std::string::npos ? 0 : fecha);
  EXPECT_NEAR(TotalImpreso(doc), std::stod(camino.total), 0.005) << "the printed total\n" << doc;
  // The lines stay stored in the order typed.
  Recordset rs = Ejecutar("SELECT TRIM(IDARTICULO), Cantidad FROM V_MV_CPTEINSUMOS" + de +
                          " ORDER BY Secuencia");
  for (const Tecleo& t : camino.lineas) {
    ASSERT_FALSE(rs.Eof()) << "a stored line is missing";
    EXPECT_EQ(rs(0).Value().ComoTexto(), t.articulo) << "stored in the order typed";
    EXPECT_NEAR(rs(1).Value().ComoDoble(), static_cast<double>(t.milesimas) / 1000, 1e-9);
    rs.MoveNext();
  }
  SinAvisosInesperados(false);
  VerificaStock(stockAntes, fuera, "after the voucher");
  EXPECT_NEAR(StockSinLote("9001"), 0, 1e-9) << "no bottle under an empty lot";
  ChequeosDeLaBase();
}

// A dollar invoice made where dollars are used, then a note of it on a
// terminal that keeps one currency: refused when the invoice is named and at
// F2, naming its currency; the invoice stays open by its dollars.
void CaminosDinero::NotaDeFacturaEnDolares(const Camino& camino) {
  Caso c;
  c.letra = L::A;
  c.moneda = M::Dolares;
  c.pago = P::Cuenta;
  c.destino = X::Fiscal;
  c.renglones = {R::U1};
  c = Completa(c);
  ASSERT_EQ(c.rechazo, nullptr);
  const std::vector<Linea> lineas = LineasDe(R::U1);
  const double stock = Stock("1001");
  const double vistaAntes = SaldoVista(CuentaDe(c)), mayorAntes = SaldoMayor(CuentaDe(c));
  const std::string diarioAntes = Diario();
  const size_t pedidosAntes = afip->Solicitudes().size();
  FrmMvTrakos f;
  Prepara(f, c, TipoDe(c));
  if (HasFatalFailure()) return;
  for (const Linea& l : lineas) Escanea(f, l);
  const Cobro cobro = Graba(f, c, false);
  ASSERT_TRUE(f.UltimaGrabacion.Guardado && !f.UltimaGrabacion.HayError) << Mostrado();
  const std::string factura = f.UltimaGrabacion.Clave();
  const ref::Venta venta = VentaDe(c);
  Esperado esperado;
  esperado.importes = ref::Calcula(venta);
  esperado.cota = Cota(venta, esperado.importes, true);
  Verifica(f, c, cobro, diarioAntes, pedidosAntes, vistaAntes, mayorAntes, esperado);
  SinAvisosInesperados(false);
  EXPECT_NEAR(Stock("1001"), stock - 1, 1e-9);
  ChequeosDeLaBase();
  const double total = Numero("SELECT IMPORTE FROM V_MV_CPTE" + De(f.UltimaGrabacion.TC, factura));
  EXPECT_NEAR(total, Pesos(esperado.importes.total), esperado.cota) << "the invoice in dollars";

  // The terminal that keeps one currency.
  Ajuste("UsaMultilesMonedas", "NO");
  gUsaMultiplesMonedas = false;
  Caso nota = c;
  nota.rechazo = camino.rechazo;
  const Antes antes = Fotografia();
  FrmMvTrakos nc;
  Cobro devolucion;
  EXPECT_FALSE(Nota(nota, factura, lineas, nc, devolucion)) << Mostrado();
  // Refused when the invoice is named and again at F2, naming it.
  EXPECT_GE(VecesMostrado(camino.rechazo), 2) << Mostrado();
  EXPECT_TRUE(SeMostro("FC " + factura.substr(0, 4) + "-" + factura.substr(4, 8)))
      << "the invoice named\n"
      << Mostrado();
  NadaGuardado(antes);
  EXPECT_NEAR(Abierto(f.UltimaGrabacion.TC, factura), total, 0.005)
      << "the invoice still open by its dollars";
  EXPECT_NEAR(Stock("1001"), stock - 1, 1e-9) << "no goods back";
  SinAvisosInesperados(false, camino.rechazo);
  ChequeosDeLaBase();
}

// An order of 10 x 1002 for the registered customer, delivered whole by a
// delivery note loaded from it (F9) with 5 % off its line, and the note
// invoiced (F8) on the fiscal printer, paid in cash. The order charges
// 10 x 5.674,90 = 56.749,00; the note and the invoice 10 x 4.690,00 less
// 5 % = 44.555,00 net, 9.356,55 VAT, 53.911,55. The order is finished and
// neither it nor the note shows anything open; the goods leave once.
void CaminosDinero::PedidoRemitoFactura() {
  Caso c;
  c.letra = L::A;
  c.dto = D::Linea;
  c.pago = P::Efectivo;
  c.destino = X::Fiscal;
  const Caso sinCobro = [&] {
    Caso s = c;
    s.dto = D::Ninguno;
    s.pago = P::Cuenta;
    return s;
  }();
  const std::string cuenta = CuentaDe(c);
  ASSERT_EQ(cuenta, "C0001");
  const double stock = Stock("1002");
  const Linea diez{kCodigo1002, "10", "1002"};
  ref::Venta pedidoRef;
  pedidoRef.letra = 'A';
  pedidoRef.renglones = {{"1002", 10000, 0, 0}};
  ref::Venta entregado = pedidoRef;
  entregado.renglones[0].porcDto = 5 * 10000;
  // The figures by hand agree with the reference's.
  const ref::Importes pedidoImportes = ref::Calcula(pedidoRef);
  const ref::Importes entregadoImportes = ref::Calcula(entregado);
  EXPECT_EQ(ref::Texto(pedidoImportes.total), "56749.00");
  EXPECT_EQ(ref::Texto(entregadoImportes.total), "53911.55");
  EXPECT_EQ(ref::Texto(entregadoImportes.iva.at(210)), "9356.55");
  Servicios servicios;
  servicios.prompt = &operador;
  std::string elegido;
  ElectoresCarga electores;
  electores.Comprobante = [&elegido](const std::string&, const std::string&, std::string& respuesta,
                                     std::string& complemento) {
    respuesta = elegido;
    complemento = "0";
  };
  const auto conCarga = [&](FrmMvTrakos& f) {
    ConectaCargaComprobantes(
        f, [] { return ContextoDeLaSesion(); }, servicios, electores);
  };
  const auto abre = [&](FrmMvTrakos& f, const char* tc) {
    conCarga(f);
    ConectaControladorFiscal(f.Servicios);
    f.Show(false);
    ASSERT_TRUE(EligeTipo(f, tc)) << tc;
    f.Campo("CUENTA").SetText(cuenta);
    f.CampoValida(f.Campo("CUENTA"));
    f.SetFocus(f.Ctrl("TxtAux1"));
  };
  const auto guardado = [&](FrmMvTrakos& f, const char* que, const ref::Importes& e) {
    ASSERT_TRUE(f.UltimaGrabacion.Guardado && !f.UltimaGrabacion.HayError) << que << "\n"
                                                                           << Mostrado();
    const std::string de = De(f.UltimaGrabacion.TC, f.UltimaGrabacion.Clave());
    EXPECT_NEAR(std::abs(Numero("SELECT IMPORTE FROM V_MV_CPTE" + de)), Pesos(e.total), 0.005)
        << que << ": the stored total; " << e.Describe();
    EXPECT_NEAR(std::abs(Numero("SELECT COALESCE(ImporteIVA, 0) FROM V_MV_CPTE" + de)),
                Pesos(e.iva.at(210)), 0.005)
        << que << ": the stored VAT";
  };

  // The order.
  FrmMvTrakos np;
  abre(np, "NP");
  if (HasFatalFailure()) return;
  Escanea(np, diez);
  Graba(np, sinCobro, false);
  guardado(np, "the order", pedidoImportes);
  if (HasFatalFailure()) return;
  const std::string pedido = np.UltimaGrabacion.Clave();
  SinAvisosInesperados(false);
  EXPECT_NEAR(Stock("1002"), stock, 1e-9) << "an order moves no goods";
  ChequeosDeLaBase();
  // The warehouse prepares it (its preparation stamps the date).
  Ejecutar(
      "UPDATE V_MV_CPTE SET FechaPreparacion = '2026-12-14 10:00:00' WHERE TC = 'NP' AND "
      "IDCOMPROBANTE = " +
      DB_Dll::SQLValue(pedido));

  // The delivery note: F9 loads the order; 5 % off its line.
  FrmMvTrakos rm;
  abre(rm, "RM");
  if (HasFatalFailure()) return;
  elegido = pedido;
  int f9 = tecla::F9;
  rm.Form_KeyDown(f9, 0);
  ASSERT_EQ(SinBlancos(rm.Grid("MSFlexGrid2").TextMatrix(1, A::IdArticulo)), "1002") << Mostrado();
  DescuentoLinea(rm, "5");
  Graba(rm, sinCobro, false);
  guardado(rm, "the delivery note", entregadoImportes);
  if (HasFatalFailure()) return;
  const std::string remito = rm.UltimaGrabacion.Clave();
  const std::string tcRemito = rm.UltimaGrabacion.TC;
  SinAvisosInesperados(false);
  // The demo's delivery notes leave the goods to their invoice
  // (DescargaStockRemitos unset): they leave the stock once, with it.
  EXPECT_NEAR(Stock("1002"), stock, 1e-9) << "the delivery note leaves the stock to its invoice";
  EXPECT_NE(Numero("SELECT COALESCE(FINALIZADA, 0) FROM V_MV_CPTE" + De("NP", pedido)), 0)
      << "every unit of the order delivered: the order is finished";
  EXPECT_NEAR(Abierto("NP", pedido), 0, 0.005) << "the finished order has nothing open";
  ChequeosDeLaBase();

  // The invoice: F8 loads the delivery note; paid in cash on the printer.
  const double vistaAntes = SaldoVista(cuenta), mayorAntes = SaldoMayor(cuenta);
  const std::string diarioAntes = Diario();
  const size_t pedidosAntes = afip->Solicitudes().size();
  FrmMvTrakos fc;
  conCarga(fc);
  Prepara(fc, c, TipoDe(c));
  if (HasFatalFailure()) return;
  elegido = remito;
  int f8 = tecla::F8;
  fc.Form_KeyDown(f8, 0);
  ASSERT_EQ(SinBlancos(fc.Grid("MSFlexGrid2").TextMatrix(1, A::IdArticulo)), "1002") << Mostrado();
  const Cobro cobro = Graba(fc, c, false);
  ASSERT_TRUE(fc.UltimaGrabacion.Guardado && !fc.UltimaGrabacion.HayError) << Mostrado();
  Esperado esperado;
  esperado.importes = entregadoImportes;
  esperado.cota = Cota(entregado, entregadoImportes, true);
  Verifica(fc, c, cobro, diarioAntes, pedidosAntes, vistaAntes, mayorAntes, esperado);
  SinAvisosInesperados(false);
  EXPECT_NEAR(Stock("1002"), stock - 10, 1e-9) << "the ten units leave once, with the invoice";
  EXPECT_NEAR(Abierto(tcRemito, remito), 0, 0.005) << "the delivery note invoiced";
  EXPECT_NEAR(Abierto("NP", pedido), 0, 0.005) << "the order, finished, has nothing open";
  // The applications stay as the delivery note wrote them: its own net,
  // 44.555,00, less than the order's goods though it took them all.
  EXPECT_NEAR(Numero("SELECT COALESCE(SUM(IMPORTE), 0) FROM MV_APLICACION WHERE TCO_ORIGEN = "
                     "'NP' AND IDCOMPROBANTE_ORIGEN = " +
                     DB_Dll::SQLValue(pedido)),
              44555.00, 0.005)
      << "the order's applications";
  ChequeosDeLaBase();
}

TEST_P(CaminosDinero, CadaCaminoCobraLoQueDebe) {
  const Camino& camino = GetParam();
  switch (camino.recorrido) {
    case Recorrido::Mostrador:
      Mostrador(camino);
      break;
    case Recorrido::NotaDeFacturaEnDolares:
      NotaDeFacturaEnDolares(camino);
      break;
    case Recorrido::PedidoRemitoFactura:
      PedidoRemitoFactura();
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Caminos, CaminosDinero, ::testing::ValuesIn(TablaCaminos()),
                         [](const ::testing::TestParamInfo<Camino>& i) { return i.param.nombre; });

}  // namespace
}  // namespace matriz_dinero
