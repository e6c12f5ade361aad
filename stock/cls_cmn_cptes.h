// ClsCmnCptes: the voucher services of the stock movements. For a voucher
// being saved it writes the stock rows of V_MV_STOCK from the articles grid
// (ActualizaStock), with the production inputs its articles consume and the
// stock accounting entry; it answers the stock sign and the book sign of a
// voucher type, the stock of an article (by deposit, lot, series, position
// and unit), what an order still has to deliver, and works the "|"-separated
// lot and series lists of a line.
//
// An instance reads at creation the settings "AsientosXStock" (it composes
// stock entries only when "SI"), "PIVA" (the general VAT rate) and
// "LenDescripcion" (the longest line description, read as the sales screen
// reads it: 100 when not set, not a number, negative or above 32 767); they hold for
// its life. The save makes one instance per voucher.
//
// The grid. The writers read and write the articles grid through
// TablaCeldas (platform/tabla_celdas.h) by the named columns of
// voucher/columnas_grilla.h: the screen hands its grid over as it is, a
// program without screen a LineasComprobante. Lot and series lists hold
// their elements separated by "|"; an element "lot" + kMarcaSerie +
// "series" carries both.
//
// Errors. ObtieneSignoComprobante, ObtieneStock, Busca_Lotes_Series and
// ActualizaStock report through the data layer's error box under their
// names (4 repeats the failing step, 5 goes on, anything else leaves with
// what was found); the others throw ErrorEjecucion to the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/tabla_celdas.h"
#include "platform/tipo_importe.h"
#include "stock/stock.h"

// The marker between the lot (or size) and the series of one list element:
// the character 255 of the system's code page (U+00FF).
inline constexpr std::string_view kMarcaSerie = "\xC3\xBF";
// A text argument of the stock writer that is taken per line from the grid.
inline constexpr std::string_view kDelGrid = "ELDELGRID";

// The arguments of ClsCmnCptes::ActualizaStock, by their names. The members
// marked "rewritten" come back changed, as the caller sees them after the call.
struct ParametrosStock {
  std::string TC;           // voucher type (stored code)
  std::string SucNroLetra;  // voucher key: point of sale 4, number 8, letter 1
  std::string IdComplemento = "0";
  std::string fecha;              // voucher date as the header shows it ("dd/mm/yyyy")
  std::string IdDeposito;         // rewritten: the literal of the deposit ("ELDELGRID": per line)
  std::string IdDepositoDestino;  // rewritten: the literal of a transfer's other deposit, or NULL
  std::string IdMotivoStock;      // rewritten: the motive ("ELDELGRID": per line)
  std::string TcOrigen;           // rewritten: origin voucher type ("ELDELGRID": per line)
  std::string ComprobanteOrigen;  // rewritten: origin voucher key ("ELDELGRID": per line)
  bool EsTransferencia = false;   // moves stock from one deposit to another
  std::string Cuenta;             // supplier account, "PorDefault" (the article's) or "NULL" (none)
  bool GeneraSentenciaSQL = true;  // append to SqlTemp; false: run every row at once
  std::string SqlTemp;             // appended: the statements, each after one carriage return
  bool HayError = false;           // out: the writer gave up or skipped a failing step
  std::string IdTecnico = "Null";
  std::string LoteFijo;        // lot for lines without one; may receive the automatic lot
  std::string Aduana;          // customs lot for lines without one
  std::string LoteOrigen;      // origin code for lines without one
  int16_t SignoRemota = 0;     // imposed stock sign; 0 = the voucher type's
  bool MuestraCartel = false;  // show the please-wait notice
  std::string IdVendedor;      // seller, written as given
  double SecuenciaFija = 0;    // when above 0 the sequence counts on from it
  std::string ArtMoneda = "   1";
  TipoImporte ArtCotizacion = TipoImporte(1);
};

// The please-wait notice the stock writer shows while it writes (when asked
// to) and closes in its error block. The folders without screens show no
// notice themselves: the program installs the shared one (gDisplay) with
// ClsCmnCptes::FijaAviso; without it nothing is shown.
struct AvisoEspera {
  std::function<void(const std::string& texto)> Inicia;
  std::function<void(const std::string& linea1, const std::string& linea2,
                     const std::string& linea3)>
      Muestra;
  std::function<void()> Cierra;
};

class ClsCmnCptes {
 public:
  // Reads "AsientosXStock", "PIVA" and "LenDescripcion".
  ClsCmnCptes();

  // Installs the please-wait notice of the stock writer (an empty one: none).
  static void FijaAviso(AvisoEspera aviso);
  static const AvisoEspera& Aviso();

  // The longest line description.
  int16_t gLenDesc = 100;
  // Set by the caller when the voucher is a supplier's debit note: the book
  // sign of "ND" is then -1.
  bool DebitoProveedor = false;

  // ---- Sign of a voucher type (cls_cmn_cptes_signo.cpp).

  // +1 or -1: the stock sign (`LibroIVA` false) or the sign in the VAT book
  // and the account balances (`LibroIVA` true) of a voucher type, from its
  // row of V_TA_CPTE and the fixed type lists. 0 when the type is not in
  // V_TA_CPTE (the operator is told) or the operator left after an error.
  int16_t ObtieneSignoComprobante(std::string_view TC, bool LibroIVA);
  // Whether stock rows of type "spnl" point to the voucher as their origin.
  // Throws ErrorEjecucion.
  bool TieneSPNL(std::string_view Tcp, std::string_view IdCptep);

  // ---- Stock balances and pending deliveries (cls_cmn_cptes_saldos.cpp).

  // The stock of an article. "Ignorar" in an argument sets no filter. With
  // lot and series both "Ignorar": the unit balance (Stock::ControlStock) of
  // the deposit ("Ignorar": the default deposit, written back) in the unit
  // ("Ignorar": the article's, written back); otherwise the sum over lots,
  // series and positions of STK_SERIES_Y_LOTES.
  double ObtieneStock(std::string_view IdArticulo, std::string& IdDeposito,
                      std::string_view NroLote, std::string_view NroSerie,
                      std::string_view IdPosicion, std::string& IdUnidad);
  // The stock of one lot in a deposit (an empty lot: the rows without lot).
  double ObtieneStockLOTE(std::string_view IdArticulo, std::string_view IdDeposito,
                          std::string_view NroLote);
  // The stock in the base unit and, when `udEquivBuscada` is given, the
  // same expressed in that unit (else 0).
  void ObtieneStockxEquiv(std::string_view IdDeposito, std::string_view IdArticulo,
                          std::string_view UdBase, std::string_view udEquivBuscada,
                          double& StockUdBase, double& StockEquiv);
  // What an order still has to deliver of an article: ordered minus
  // delivered, never below 0; `Aplicado` receives what was delivered.
  // Throws ErrorEjecucion.
  double CantRepartoPend(std::string_view TC, std::string_view SucNroLetra,
                         std::string_view IdArticulo, double& Aplicado);

  // ---- Lot and series lists (cls_cmn_cptes_listas.cpp).
  //
  // A list is '|e1|e2|...|en|': opened by a bar, each element closed by one;
  // the empty text is the empty list. Elements compare trimmed and without
  // regard to case; the marker kMarcaSerie inside an element of an outgoing
  // line's lot list parts the lot from its series and is an ordinary
  // character to every operation but ExtraeSerieLoteConValor. The readers
  // take a list without its opening bar and a one-element list without its
  // closing one ('L1', '|L1' and '|L1|' are one list).

  // The 1-based position of an element in a "|" list (compared trimmed and
  // without regard to case); the count plus one when it is not there; 0 for
  // a list without "|". Reaching a last element without its closing "|" is
  // an error reported under "Cuenta_Series_Lotes": ignore passes over the
  // element (not found), any other answer gives 0.
  static int32_t Busca_Lotes_Series(std::string_view PipeSeriesLotes,
                                    std::string_view QueSerieLote);
  // The elements of a list, trimmed and in order (blank ones kept), followed
  // by one empty entry: the size minus one is the number of elements. A last
  // element without its closing bar is taken ('|L1|L2' gives L1, L2, "").
  static std::vector<std::string> DescomponeSerieLote(std::string_view Serie_Lote);
  // Two lists as one, element by element: the elements of `a`, then those
  // of `b`, bar-led and closed ('|A|B|' from 'A' and '|B|'); a blank
  // element keeps its place, a list without elements adds none, and two
  // empty lists give "". Lines merged into one join their lot list and its
  // quantity list by this one rule, so positions keep pairing.
  static std::string UneSerieLote(std::string_view a, std::string_view b);
  // The number of elements (blank ones included); 0 for the empty text.
  static int32_t Cantidad_Series_Lotes(std::string_view Pipes);
  // Element `QuePosicion` (from 1), untrimmed, as it stands between its
  // bars; "" when there is none. In a list of two or more elements an
  // element after the last bar is never returned.
  static std::string ExtraeSerieLote(std::string_view Serie_Lote, int QuePosicion);
  // How many stock rows a line's lists describe. The series decide when
  // there are any, else the lots. With `SinConsolidar` the number of
  // elements; otherwise the number of distinct non-blank (series, lot) keys.
  static int32_t Cuenta_Series_Lotes(std::string_view PipeSeries, std::string_view PIPELotes,
                                     bool SinConsolidar = false);
  // The distinct non-blank elements closed by a bar, each after one blank
  // (' A b' for '|A|b|B|A|'); "" for a text without a bar.
  static std::string StrSerieLote(std::string_view Serie_Lote);
  // The first lot of `Lote` whose quantity in `Serie` (paired by position)
  // is above zero; "" when none. Both texts lose every marker, in the
  // caller's variables too.
  static std::string ExtraeSerieLoteConValor(std::string& Serie, std::string& Lote);
  // A position list ('|A-01*3|B-02*2|') cut into positions and quantities,
  // and its lot list into lots; each array closed by an empty entry. A list
  // without any bar gives no position; an element without "*" gives an
  // empty quantity; a last element without its closing bar is left out.
  static void DescomponePosicionCantidadLote(std::string_view Posicion_Lote,
                                             std::string_view PIPELotes,
                                             std::vector<std::string>& ArrPosiciones,
                                             std::vector<std::string>& ArrCantidades,
                                             std::vector<std::string>& ArrLote);
  // The list with the marker closing every element: '|L1|L2|' gives
  // '|L1<marker>|L2<marker>|'. The list's first character (its opening bar)
  // is dropped unread.
  static std::string InsertaCHR255(std::string_view iPipe);
  // The lots of articles-grid line `Linea` grouped for storing: one entry
  // per distinct lot (no case) with the summed quantities, as "|" lists
  // ("|A|B|" and "|7|3|"); both empty for a line whose article uses no lots,
  // series, sizes or expiry. A lot without its quantity is an error (9). An
  // incoming line of series (series list, no lots) keeps its series list
  // whole in `Cantidades`.
  static void AgrupaLotesLinea(const TablaCeldas& Grilla, std::string& Lotes,
                               std::string& Cantidades, int Linea);
  // The next automatic lot: above every numeric lot stored (lots fitted
  // with leading blanks) and above every number given before, also to
  // another terminal: the number is taken in the counter
  // V_TA_LOTE_AUTOMATICO inside the caller's open transaction, or in a
  // transaction of its own. Throws ErrorEjecucion.
  std::string ObtieneLoteAutomatico();

  // ---- Stock accounting entry (cls_cmn_cptes_asiento.cpp).

  // The statements (each preceded by CR LF) of the entry that values the
  // goods moved by the grid's lines (SoloRegistro 0) or by line
  // `SoloRegistro` alone: a counter line on the motive's account and one
  // line per article account. `TipoMov`: 1 delivery note, 2 lent, 3
  // transfer out, 4 transfer in, 5 reception of a purchase order, 99 cost of
  // goods sold (filed as "CMV", pointing back to the voucher); any other:
  // by the voucher type. "" when no entry is due (the instance composes
  // none, an excluded type, no account, a total not above 0, a refusal shown
  // to the operator). `NombreGrilla` is the grid's name ("MSFlexGridDif"
  // reverses the direction). The entry number is drawn anew for every
  // entry, inside the caller's transaction when one is open.
  // Entry numbers of one batch: the highest number this instance gave for a
  // month, period and register type (0 when none), and a number the caller
  // took for another entry of the same batch, which the entries this
  // instance composes afterwards go past.
  int32_t UltimoNroAsiento(int Mes, std::string_view Periodo, std::string_view TipoReg) const;
  void ReservaNroAsiento(int Mes, std::string_view Periodo, std::string_view TipoReg,
                         int32_t Numero);
  std::string GeneraAsientoStock(const TablaCeldas& grid, std::string_view NombreGrilla,
                                 std::string& eMotivoStock, std::string& TC, std::string& Suc,
                                 std::string& Nro, std::string& letra, std::string_view fecha,
                                 bool& EsDebito, int16_t TipoMov, int32_t SoloRegistro,
                                 int16_t& Secuencia);

  // ---- Stock rows of a stored voucher (cls_cmn_cptes_stock.cpp).

  // Writes the stock rows of the articles grid (see ParametrosStock), the
  // production inputs its articles consume (a stock voucher "PE") and,
  // when a script is asked for, the stock entry of the whole voucher. Bad
  // input (a quantity that is no number or is negative, list quantities
  // that do not add up to the line, a deposit that does not exist, a unit
  // the article does not know) is reported as an error of the routine.
  // HayError comes back true whenever the rows written are not the whole
  // movement: the caller must then not commit them.
  void ActualizaStock(TablaCeldas& MSFlexGrid2, ParametrosStock& p);

 private:
  friend class EscritorStock;
  bool asientosXStock_ = false;
  double piva_ = 0;
  // The last entry number given, per month, period and register type, so
  // that two entries composed into one batch never share a number.
  std::map<std::tuple<int, std::string, std::string>, int32_t> ultimosAsientos_;
  int32_t ultimoAsientoFila_ = 0;
};
