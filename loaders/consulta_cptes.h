// The voucher picker's decisions as plain values: which view a type or view
// name selects, the statement that lists it, the columns of each type group,
// what each result row shows and what a chosen row gives back. The dialog
// (frm_cons_comprobantes.h) only shows these and forwards the operator's
// keys; tests check each decision without a window.
//
// Statements are SQL Server text built as the system builds them; what the
// operator typed in a search box reaches them through the data layer's
// quoting, as a LIKE pattern whose own wildcards stay wildcards.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fecha.h"
#include "voucher/eleccion_comprobante.h"

class Recordset;

// The view the picker lists, settled once when it opens.
struct VistaConsulta {
  std::string TC;           // the plain type the view lists ("RM" for "RM/PENDIENTES")
  bool Pendientes = false;  // the pending variant of the type
  bool Transporte = false;  // delivery notes sent by carrier ("RM/TRANSPORTE")
  bool ConTildes = false;   // rows carry check boxes (purchase orders, several chosen)
};

// The view a type or view name selects (names compared without case);
// any other text lists that type as it is.
VistaConsulta ResuelveVista(std::string_view tc);

// The settings the statement depends on, and the server's date (the
// validity of quotations counts back from it).
struct AjustesConsultaCptes {
  std::string UsaRemitoContado;
  std::string EntregaParcialRemito;
  std::string VigenciaPresupuestos;
  std::string NPSinAprobar;
  Fecha FechaServidor;

  // Read now through ModGlobal::Cfg and the server's clock.
  static AjustesConsultaCptes Leidos();
};

// The longest name the name box takes: the width of NOMBRE.
inline constexpr int kLargoBusquedaNombre = 100;

// The prompts the search boxes show until the operator types.
inline constexpr const char* kAyudaNombre = "Buscar por nombre...";
inline constexpr const char* kAyudaNumero = "Buscar por Numero...";

// The search condition of the two boxes' texts ("" for none). The number,
// when given, replaces the name. A box holding its prompt (any case) or
// nothing adds nothing.
std::string CondicionBusqueda(std::string_view nombre, std::string_view numero);

// The statement that lists `vista`. `filtro` is the caller's condition,
// joined with " AND " when it is not blank (pending supplier's delivery
// notes and pending work orders without a condition list them all instead
// of sending a statement the database refuses); for
// purchase orders, "FP" and the transport view every word "where" is taken
// out of it first (it changes in place, as the dialog keeps it).
std::string SentenciaConsultaCptes(const VistaConsulta& vista, std::string& filtro,
                                   const std::string& busqueda, const AjustesConsultaCptes& a);

// The list is read by pages where the statement lists the newest vouchers
// first (its order begins with IDCOMPROBANTE DESC, as for every view but the
// third parties' vouchers, the supplier entries and the transport view): the
// first rows show at once and the rest are read as the operator scrolls, goes
// to the end, or sorts. A page is the statement itself with TOP n in front of
// its columns, so the rows and their order are those of the whole statement.
//
// `sentencia` limited to its first `filas` rows; "" when it is not read by
// pages (then it is read whole, as it stands).
std::string SentenciaPrimeras(std::string_view sentencia, long filas);
// Orders two voucher keys as the database does (case and trailing blanks
// ignored): negative, zero or positive.
int ComparaClaves(std::string_view a, std::string_view b);

// A column of the list: its header and its width in letters X.
struct ColumnaConsultaCptes {
  std::string Titulo;
  int Equis;
};
std::vector<ColumnaConsultaCptes> ColumnasConsulta(const VistaConsulta& vista);

// The twelve picture tags in their order (index 1 to 12).
const std::vector<std::string>& EtiquetasImagen();
// The index (1-based) of the picture tagged `texto` (trimmed, without case),
// else the one tagged "Generico".
int ObtieneIndiceImagen(std::string_view texto);

// One row of the list.
struct FilaConsultaCptes {
  std::string Texto;
  std::vector<std::string> SubItems;  // SubItems[0] is sub-item 1
  int Imagen = 0;                     // 0: no picture
  bool Tildada = false;
};

// Looks a value up in a table as DB_Dll::DatosTabla does (table, sought
// value, returned column, search column, extra condition).
using BuscaDato = std::function<std::string(std::string_view tabla, std::string_view valor,
                                            std::string_view devuelto, std::string_view campo,
                                            std::string_view condicion)>;

// The row the current result row gives; false when the row is left out (an
// order not prepared while orders must be prepared to be invoiced).
bool LlenaFilaConsulta(const VistaConsulta& vista, Recordset& rs, const AjustesConsultaCptes& a,
                       const BuscaDato& busca, FilaConsultaCptes& fila);

// What accepting gives with `seleccionada` the selected row (-1 for none).
// With no selected row nothing is chosen, ticked orders or not; with one,
// the ticked orders, else the selected row.
EleccionComprobante EligeFila(const VistaConsulta& vista,
                              const std::vector<FilaConsultaCptes>& filas, int seleccionada);
