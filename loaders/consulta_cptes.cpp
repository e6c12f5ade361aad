// The voucher picker's view, statement, columns, rows and choice; see
// consulta_cptes.h.
#include "loaders/consulta_cptes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "data/db_dll.h"
#include "data/funciones_sqlite.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "session/mod_global.h"

namespace {

// Whole-name comparison without regard to case: "rm" matches "RM", while "RMC" does not. The row,
// column and choice functions below all classify types with it.
bool Es(std::string_view tc, std::initializer_list<const char*> tipos) {
  for (const char* t : tipos)
    if (IgualesSinCaso(tc, t)) return true;
  return false;
}

// A column of the current row as text; Null and a missing column give "".
std::string Texto(Recordset& rs, std::string_view campo) {
  // The statements below select different columns, so a missing one is normal here and must not
  // raise an error.
  if (!rs.TieneCampo(campo)) return {};
  return gUtil().NuloATexto(rs(campo).Value());
}

// A flag column: true when it holds a value other than zero.
bool Marca(Recordset& rs, std::string_view campo) {
  // Missing, Null and empty flags all count as not set.
  if (!rs.TieneCampo(campo)) return false;
  const Variant& v = rs(campo).Value();
  if (v.IsNull() || v.IsEmpty()) return false;
  // Text is judged by its number, so "0" counts as not set and "1" as set.
  if (v.Tipo() == Variant::Text) return ValorNumerico(v.ComoTexto()) != 0;
  return v.ComoBooleano();
}

// A date column as "dd/mm/yy", or with `conHora` as "dd/mm/yyyy hh:nn:ss".
std::string FechaDe(Recordset& rs, std::string_view campo, bool conHora = false) {
  // A missing, Null or empty date gives "", which the general rows use as the sign to try another
  // column.
  if (!rs.TieneCampo(campo)) return {};
  const Variant& v = rs(campo).Value();
  if (v.IsNull() || v.IsEmpty()) return {};
  std::optional<Fecha> f;
  if (v.Tipo() == Variant::Date)
    f = v.ComoFecha();
  else
    f = Fecha::Lee(Recorta(v.ComoTexto()));
  // Text that cannot be read as a date is shown trimmed as it stands, so the operator still sees
  // what is stored.
  if (!f) return Recorta(v.ComoTexto());
  return conHora ? f->TextoFechaHora() : f->TextoFechaCorta();
}

// One box's LIKE condition on `columna`: the text as typed, trimmed, between
// two wildcards (a "%" or "_" typed is a wildcard too); the quoting routine
// keeps its apostrophes.
std::string Busca(std::string_view columna, std::string_view texto) {
  return "AND " + std::string(columna) + " LIKE " +
         DB_Dll::SQLValue(Variant("%" + Recorta(texto) + "%")) + " ";
}

// Builds the age limit for quotations, or nothing when the setting is blank, not a number, zero or
// negative. The text starts with " and", so it can be attached only after an existing condition.
std::string Validez(const AjustesConsultaCptes& a) {
  // Rounds to whole days, with halves going to the even number in the default rounding mode: "2.5"
  // gives 2.
  double n = std::nearbyint(ValorNumerico(a.VigenciaPresupuestos));
  if (!(n > 0)) return {};
  // Caps the period at 32767 days, so 40000 counts as 32767.
  n = std::min(n, 32767.0);
  // The time of day is dropped first, so with "30" the limit is the start of the day 30 days
  // before the server's date and vouchers from any hour of that day are included.
  const Fecha desde = a.FechaServidor.SoloFecha().AgregaDias(-static_cast<int64_t>(n));
  return " and fecha >= " + DB_Dll::SQLValue(Variant(desde)) + " ";
}

bool Si(const std::string& valor) { return IgualesSinCaso(valor, "SI"); }

}  // namespace

// Splits the caller's view name into the stored type and the flags the functions below branch on.
// A name not in the table is kept as the type itself, with the flags as VistaConsulta starts them,
// so a plain "NC" needs no entry.
VistaConsulta ResuelveVista(std::string_view tc) {
  VistaConsulta v;
  v.TC = std::string(tc);
  struct Nombre {
    const char* nombre;
    const char* tc;
    bool pendientes, transporte, tildes;
  };
  // "FP/PENDIENTES" carries no pending flag because the FP statement asks for unfinished vouchers
  // in any case. "FC/ANTICIPOS" resolves to plain FC, so the narrowing has to come from the
  // caller's filter. "RM/PENDIENTES_COMPRAS" changes type to RMC, which is read from the purchase
  // views.
  static const Nombre nombres[] = {
      {"RM/PENDIENTES", "RM", true, false, false},
      {"NP/PENDIENTES", "NP", true, false, false},
      {"OT/PENDIENTES", "OT", true, false, false},
      {"RM/PENDIENTES_COMPRAS", "RMC", true, false, false},
      {"PR/PENDIENTES", "PR", true, false, false},
      {"FC/ANTICIPOS", "FC", false, false, false},
      {"RM/TRANSPORTE", "RM", false, true, false},
      {"FP/PENDIENTES", "FP", false, false, false},
      {"OC", "OC", false, false, true},
  };
  for (const Nombre& n : nombres) {
    if (IgualesSinCaso(tc, n.nombre)) {
      v.TC = n.tc;
      v.Pendientes = n.pendientes;
      v.Transporte = n.transporte;
      v.ConTildes = n.tildes;
      break;
    }
  }
  return v;
}

// Reads the settings and the server's clock once into a value, so the statement builder itself
// needs no global state and gives the same text for the same input.
AjustesConsultaCptes AjustesConsultaCptes::Leidos() {
  AjustesConsultaCptes a;
  a.UsaRemitoContado = ModGlobal::Cfg("UsaRemitoContado");
  a.EntregaParcialRemito = ModGlobal::Cfg("EntregaParcialRemito");
  a.VigenciaPresupuestos = ModGlobal::Cfg("VigenciaPresupuestos");
  a.NPSinAprobar = ModGlobal::Cfg("NPSinAprobar");
  a.FechaServidor = ModGlobal::FechaHoraServidor();
  return a;
}

// The hint texts shown in the empty boxes are treated as no input; without that test the picker
// would search for the hint itself.
std::string CondicionBusqueda(std::string_view nombre, std::string_view numero) {
  std::string busqueda;
  if (!nombre.empty() && !IgualesSinCaso(nombre, kAyudaNombre)) busqueda = Busca("NOMBRE", nombre);
  // The number replaces the name condition and is not added to it: with both boxes filled, only
  // the number is searched.
  if (!numero.empty() && !IgualesSinCaso(numero, kAyudaNumero))
    busqueda = Busca("IDCOMPROBANTE", numero);
  return busqueda;
}

// The tests run from top to bottom and the first that fits returns, so the pending and transport
// forms of a type must stand before its general form. `filtro` is changed in place for OC, FP and
// transport, and the caller sees the change.
std::string SentenciaConsultaCptes(const VistaConsulta& vista, std::string& filtro,
                                   const std::string& busqueda, const AjustesConsultaCptes& a) {
  const std::string& t = vista.TC;
  if (Es(t, {"OC", "FP"}) || vista.Transporte) {
    // These filters may come with their own "where"; it is taken out because the text is joined
    // below with AND: "where CUENTA = 'X'" becomes " CUENTA = 'X'".
    if (ContieneSinCaso(Recorta(filtro), "where")) filtro = ReemplazaSinCaso(filtro, "where", "");
  }
  const std::string tc = DB_Dll::SQLValue(Variant(gUtil().CompletaCodigo(t, 4)));
  // A filter of blanks counts as none. `une` is then empty too, so statements that append `une +
  // f` end up without a dangling AND.
  const bool conFiltro = !Recorta(filtro).empty();
  const std::string une = conFiltro ? " AND " : "";
  // A search condition brings its own leading AND and a trailing blank, so it can directly follow
  // the quoted type; when empty it leaves no trace.
  const std::string& s = busqueda;
  const std::string& f = filtro;

  // Needs the pending flag. RMC without it falls through to the purchase group further down.
  if (Es(t, {"RMC"}) && vista.Pendientes)
    return " SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM "
           "C_RemitosPendientes with(nolock) WHERE TC = " +
           tc + " " + s + une + f + " ORDER BY IDCOMPROBANTE DESC";
  // Picks between two sources. V_RemitosPendientes is used without extra conditions, while
  // V_MV_CPTE needs FINALIZADA, BLOQUEADA and COMPLEMENTARIO tested here to leave the open
  // delivery notes.
  if (Es(t, {"RM"}) && vista.Pendientes) {
    const bool contado = Si(a.UsaRemitoContado);
    // With a filter only UsaRemitoContado decides the source; EntregaParcialRemito is looked at
    // just when there is no filter.
    if (conFiltro && contado)
      return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, '' "
             "AS OBSERVACIONES FROM V_RemitosPendientes with(nolock) WHERE TC = " +
             tc + " " + s + " AND " + f + " ORDER BY IDCOMPROBANTE DESC";
    if (conFiltro)
      return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
             "OBSERVACIONES,FechaHora_Grabacion  FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO "
             "= 0 AND TC = " +
             tc + s + " AND " + f +
             "  AND FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC";
    // With UsaRemitoContado at "SI" and EntregaParcialRemito at "SI" as well, this is passed over
    // and the open notes come from V_MV_CPTE below.
    if (contado && !Si(a.EntregaParcialRemito))
      return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM "
             "V_RemitosPendientes with(nolock) WHERE TC = " +
             tc + s + " ORDER BY IDCOMPROBANTE DESC";
    return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
           "Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE "
           "COMPLEMENTARIO = 0 AND TC = " +
           tc + s + " AND FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC";
  }
  // Lists the whole view: neither the filter nor the search takes part in this statement.
  if (Es(t, {"T3"}))
    return "SELECT * FROM V_MV_CPTETERCEROS  with(nolock)  ORDER BY ID,IDCOMPROBANTE, "
           "IDCOMPLEMENTO";
  // These types are read from the accounting entries, which is why LlenaFilaConsulta puts their
  // number together from SUCURSAL, NUMERO and LETRA. The search text is not used here.
  if (Es(t, {"NCPE", "NDPR"})) {
    if (conFiltro)
      return "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = " + tc + " AND " + f +
             " ORDER BY SUCURSAL, NUMERO, LETRA DESC ";
    // SECUENCIA = 1 is asked for only without a filter; a caller's filter decides by itself which
    // entries appear.
    return "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = " + tc +
           " AND SECUENCIA = 1 ORDER BY SUCURSAL, NUMERO, LETRA DESC";
  }
  if (Es(t, {"FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "RMC"})) {
    if (conFiltro)
      return "SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = " + tc + s + " AND " + f +
             " ORDER BY IDCOMPROBANTE DESC ";
    return "SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = " + tc + s +
           " ORDER BY IDCOMPROBANTE DESC";
  }
  // Pending or filtered work orders also carry the two time stamps. The plain form below lacks
  // them, so its rows show FECHA instead.
  if (Es(t, {"OT"}) && (vista.Pendientes || conFiltro))
    return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento" +
           std::string(vista.Pendientes ? ",ID" : " , ID") +
           ",FECHA, Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes "
           "with(nolock) WHERE TC = " +
           tc + s + une + f + " ORDER BY IDCOMPROBANTE DESC";
  if (Es(t, {"OT"}))
    return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , "
           "ID,FECHA, "
           "Importe FROM V_OT_Pendientes with(nolock) WHERE TC = " +
           tc + s + " " + " ORDER BY IDCOMPROBANTE DESC";
  // FechaPreparacion must stay in both column lists: LlenaFilaConsulta drops a pending order whose
  // preparation date is empty, and a missing column reads as empty, so without it the list would
  // show nothing.
  if (Es(t, {"NP"}) && vista.Pendientes) {
    if (conFiltro)
      return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, "
             "ID,FECHA, "
             "Importe, FechaPreparacion, "
             "fechahora_grabacion,IdPalm,Observaciones,Fechahora_grabacion,fechahora_modificacion "
             "FROM V_MV_CPTE  with(nolock)  WHERE TC = " +
             tc + s + " AND " + f +
             " AND FINALIZADA = 0 and anulada = 0 ORDER BY IDCOMPROBANTE DESC";
    return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, "
           "Importe,FechaPreparacion,fechahora_grabacion,IdPalm,Observaciones,Fechahora_grabacion,"
           "fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = " +
           tc + s + " AND FINALIZADA = 0 and anulada = 0 ORDER BY IDCOMPROBANTE DESC";
  }
  if (Es(t, {"PR"}) && vista.Pendientes) {
    // Only the value "NO" limits the list to approved quotations; a blank or any other value lets
    // unapproved ones in.
    const bool aprobados = IgualesSinCaso(a.NPSinAprobar, "NO");
    const std::string v = Validez(a);
    // The filtered form reads V_MV_CPTE and so has to ask for FINALIZADA = 0 itself; the other
    // reads the view of pending quotations. The age limit applies to both.
    if (conFiltro)
      return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
             "comentarios,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) "
             "WHERE TC = " +
             tc + s + (aprobados ? " AND APROBADO = 1 AND " : " AND   ") + f + v +
             " AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC";
    return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
           "comentarios FROM V_PR_PENDIENTES with(nolock)  WHERE TC = " +
           tc + s + v + (aprobados ? " AND APROBADO = 1" : "") + " ORDER BY IDCOMPROBANTE DESC";
  }
  // Only purchase orders that are approved, unfinished and not annulled can be picked, whatever
  // the caller's filter says.
  if (Es(t, {"OC"}))
    return " SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, "
           "comentarios, Garantia FROM C_MV_CPTE  with(nolock) WHERE TC = " +
           tc + s + " AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0)" + une + f +
           " ORDER BY IDCOMPROBANTE DESC";
  // Here the filter goes before the search. Both bring their own AND, so each can be absent
  // without harming the statement.
  if (Es(t, {"FP"}))
    return " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
           "Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE "
           "TC "
           "= " +
           tc + " " + une + f + " " + s + "  AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC";
  // The conditions on MV_APLICACION.TC drop notes without an applied invoice or ticket, so the
  // outer join acts as an inner one. GROUP BY then folds the repeated rows of a note into a single
  // one. The search text is not used.
  if (Es(t, {"RM"}) && vista.Transporte)
    return "SELECT dbo.V_MV_Stock.TC, dbo.V_MV_Stock.IDCOMPROBANTE, dbo.V_MV_Stock.IDCOMPLEMENTO, "
           "dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR  FROM         dbo.V_MV_Stock LEFT "
           "OUTER JOIN dbo.MV_APLICACION ON dbo.V_MV_Stock.IDCOMPROBANTE = "
           "dbo.MV_APLICACION.IDComprobante_Origen AND dbo.V_MV_Stock.TC = "
           "dbo.MV_APLICACION.Tco_Origen WHERE     (dbo.V_MV_Stock.TC = N'RM') AND "
           "(dbo.V_MV_Stock.IDVIAJE = N'TTE') AND (dbo.V_MV_Stock.Revisado = 0) AND "
           "(dbo.MV_APLICACION.TC = N'FC' OR dbo.MV_APLICACION.TC = N'TKFC' OR "
           "dbo.MV_APLICACION.TC = N'TK') " +
           une + f +
           " GROUP BY "
           "dbo.V_MV_Stock.TC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO,dbo.V_MV_"
           "Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR ORDER BY dbo.V_MV_Stock.FECHA "
           "DESC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO";
  // General form for the types not returned above. With a filter, delivery notes are still limited
  // to COMPLEMENTARIO = 0, but blocked ones are left for the filter to decide.
  if (conFiltro)
    return "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE " +
           std::string(Es(t, {"RM"}) ? "COMPLEMENTARIO = 0 AND " : "") + "TC = " + tc + s +
           " AND " + f + " ORDER BY  IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC  ";
  // Without a filter, blocked delivery notes are left out as well.
  if (Es(t, {"RM"}))
    return "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND BLOQUEADA = 0 AND "
           "TC = " +
           tc + s + " ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC";
  return "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = " + tc + s +
         " ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC";
}

namespace {

// Upper-case ASCII copy, for finding key words whatever their case.
std::string Mayusculas(std::string_view s) {
  // Only the letters a to z change and each stays one byte, so a position found in this copy is
  // also right in the original text.
  std::string m(s);
  for (char& c : m)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return m;
}

// Position of the first character after the blanks from `i`.
size_t SaltaBlancos(const std::string& s, size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
  return i;
}

// Whether `palabra` stands at `i` as a whole word.
bool PalabraEn(const std::string& m, size_t i, std::string_view palabra) {
  // `i` may be at the end of the text but not beyond it, since compare throws past the end;
  // SaltaBlancos keeps to that.
  if (m.compare(i, palabra.size(), palabra) != 0) return false;
  const size_t fin = i + palabra.size();
  if (fin >= m.size()) return true;
  // Checks the character after the word, so "IDCOMPROBANTE" is not found in "IDCOMPROBANTE_ORIGEN"
  // but is found before a comma or a blank. Only capitals are tested because `m` is already upper
  // case.
  const char c = m[fin];
  return !((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
}

}  // namespace

// Rewrites a statement to return just its first rows, and gives "" when that cannot be done, so
// the caller has to check for empty text. With 50, " SELECT CUENTA ..." becomes " SELECT TOP 50
// CUENTA ...".
std::string SentenciaPrimeras(std::string_view sentencia, long filas) {
  if (filas <= 0) return {};
  const std::string m = Mayusculas(sentencia);
  const size_t select = SaltaBlancos(m, 0);
  if (!PalabraEn(m, select, "SELECT")) return {};
  // Searches from the end, so the last ORDER BY counts and an earlier one inside the text is
  // ignored.
  const size_t orden = m.rfind("ORDER BY");
  if (orden == std::string::npos) return {};
  size_t i = SaltaBlancos(m, orden + 8);
  // Accepts only an order that begins with IDCOMPROBANTE descending, so the first rows are those
  // with the highest keys. A further column after DESC is allowed; the T3, accounting-entry and
  // transport statements are refused.
  if (!PalabraEn(m, i, "IDCOMPROBANTE")) return {};
  i = SaltaBlancos(m, i + 13);
  if (!PalabraEn(m, i, "DESC")) return {};
  // Counted from where SELECT begins, so leading blanks are kept: with one blank, `select` is 1
  // and the column list starts at 7.
  const size_t columnas = select + 6;
  // A statement that already has a TOP is refused, as a second one would be invalid.
  if (PalabraEn(m, SaltaBlancos(m, columnas), "TOP")) return {};
  return std::string(sentencia.substr(0, columnas)) + " TOP " + std::to_string(filas) +
         std::string(sentencia.substr(columnas));
}

// Passes pointers with lengths, so the views need not end in a zero. Keys are ordered by the rule
// of the SQLite functions instead of plain string comparison.
int ComparaClaves(std::string_view a, std::string_view b) {
  return FuncionesSqlite::Comparar(a.data(), static_cast<int>(a.size()), b.data(),
                                   static_cast<int>(b.size()));
}

// Headings and widths for each view. The first column shows a row's Texto and the following ones
// its SubItems by position, so a change of order here must be matched in LlenaFilaConsulta and
// EligeFila.
std::vector<ColumnaConsultaCptes> ColumnasConsulta(const VistaConsulta& vista) {
  const std::string& t = vista.TC;
  // Tested first because a transport view has type RM and would otherwise get the general
  // delivery-note columns.
  if (vista.Transporte)
    return {{"ID", 5}, {"COMPROBANTE", 15}, {"COMPLEMENTO", 6}, {"FECHA", 20}, {"CUENTA", 13}};
  if (Es(t, {"OT", "FC", "RM", "ND", "NC", "NCFP", "OP", "NP", "FP", "GF"}))
    return {{"FECHA", 20},  {"COMPROBANTE", 15}, {"ID", 5},
            {"NOMBRE", 21}, {"Referencia", 15},  {"IMPORTE", 10}};
  if (Es(t, {"FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "RMC", "NCPE", "NDPR"}))
    return {{"FECHA", 13},  {"COMPROBANTE", 15}, {"PROVEEDOR", 15},
            {"NOMBRE", 21}, {"CONCEPTO", 21},    {"IMPORTE", 10}};
  if (Es(t, {"PR"}))
    return {{"FECHA", 13}, {"COMPROBANTE", 15}, {"NOMBRE", 21},
            {"ID", 5},     {"Referencia", 21},  {"IMPORTE", 10}};
  if (Es(t, {"T3"}))
    return {{"Nº Int.", 7}, {"FECHA", 13},    {"COMPROBANTE", 15},
            {"ID", 4},      {"FH Envio", 10}, {"FH Recep", 10}};
  if (Es(t, {"OC"}))
    return {{"FECHA", 13},  {"PROVEEDOR", 13},   {"COMPROBANTE", 17},
            {"IMPORTE", 9}, {"COMENTARIOS", 15}, {"Inf. Recepción", 15}};
  return {{"FECHA", 13},  {"COMPROBANTE", 15}, {"CUENTA", 15},
          {"NOMBRE", 21}, {"CONCEPTO", 21},    {"IMPORTE", 10}};
}

// The position in this list is the picture number, counted from 1, so inserting a label in the
// middle would change the picture of those after it.
const std::vector<std::string>& EtiquetasImagen() {
  static const std::vector<std::string> etiquetas = {
      "PR", "Anulado", "Aprobado", "FC", "NC", "ND", "OT", "Generico", "T3", "OC", "OCG", "lt"};
  return etiquetas;
}

// A label not in the list gets the "Generico" picture: "RM" gives 8, while "PR" gives 1 and "OCG"
// gives 11. The result would be 0 only if "Generico" itself were taken off the list.
int ObtieneIndiceImagen(std::string_view texto) {
  const std::string buscado = Recorta(texto);
  const auto& e = EtiquetasImagen();
  for (size_t i = 0; i < e.size(); ++i)
    if (IgualesSinCaso(e[i], buscado)) return static_cast<int>(i) + 1;
  for (size_t i = 0; i < e.size(); ++i)
    if (e[i] == "Generico") return static_cast<int>(i) + 1;
  return 0;
}

// Turns the current record into one list row without moving the recordset. False means the row
// must not be listed, and the caller then ignores `fila`.
bool LlenaFilaConsulta(const VistaConsulta& vista, Recordset& rs, const AjustesConsultaCptes& a,
                       const BuscaDato& busca, FilaConsultaCptes& fila) {
  const std::string& t = vista.TC;
  // Starts from an empty row, so nothing stays behind when the caller reuses the same object for
  // the next record.
  fila = FilaConsultaCptes{};
  auto& sub = fila.SubItems;
  // An annulled voucher shows the "Anulado" picture whatever its type.
  const auto imagenAnulada = [&](std::string_view tag) {
    return ObtieneIndiceImagen(Marca(rs, "Anulada") ? std::string_view("Anulado") : tag);
  };
  // Must come before the general rows, which also take RM. The first column stays blank, so the
  // voucher number falls under COMPROBANTE.
  if (Es(t, {"RM"}) && vista.Transporte) {
    sub = {Texto(rs, "IdComprobante"), Texto(rs, "IdComplemento"), FechaDe(rs, "fecha"),
           Texto(rs, "CuentaProveedor")};
    return true;
  }
  if (Es(t, {"T3"})) {
    // The internal number goes in the first column, where EligeFila reads it back as the choice.
    fila.Texto = Texto(rs, "id");
    sub = {FechaDe(rs, "fecha"), Texto(rs, "IdComprobante"), Texto(rs, "IdComplemento"),
           Texto(rs, "FECHAENVIADO"), Texto(rs, "FECHARECIBIDO")};
    return true;
  }
  if (Es(t, {"FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "RMC"})) {
    fila.Imagen = imagenAnulada(t);
    fila.Texto = FechaDe(rs, "fecha");
    sub = {Texto(rs, "IdComprobante"), Texto(rs, "Cuenta"), Texto(rs, "Nombre"),
           Texto(rs, "Importe")};
    return true;
  }
  if (Es(t, {"NCPE", "NDPR"})) {
    fila.Imagen = ObtieneIndiceImagen(t);
    fila.Texto = FechaDe(rs, "fecha");
    const std::string cuenta = Texto(rs, "Cuenta");
    // Joins the three parts without separators: "0001", "00001234" and "A" give "000100001234A".
    sub = {Texto(rs, "sucursal") + Texto(rs, "Numero") + Texto(rs, "letra"), cuenta,
           busca ? busca("VT_PROVEEDORES", cuenta, "RAZON_SOCIAL", "Codigo", "") : std::string(),
           Texto(rs, "Detalle"), Texto(rs, "Importe")};
    return true;
  }
  if (Es(t, {"PR"})) {
    fila.Imagen = imagenAnulada(t);
    fila.Texto = FechaDe(rs, "fecha");
    // The blank text holds the place of the ID column; without it the comments and the amount
    // would move one column to the left.
    sub = {Texto(rs, "IdComprobante"), Texto(rs, "Nombre"), "", Texto(rs, "comentarios"),
           Texto(rs, "Importe")};
    return true;
  }
  if (Es(t, {"OC"})) {
    // The annulled mark is tested last, so it wins over the guarantee picture.
    std::string tag = Marca(rs, "Garantia") ? "OCG" : "OC";
    if (Marca(rs, "Anulada")) tag = "Anulado";
    fila.Imagen = ObtieneIndiceImagen(tag);
    fila.Texto = FechaDe(rs, "fecha");
    const std::string id = Texto(rs, "IdComprobante");
    // The order number has to stay second, where EligeFila takes it from. The last cell looks for
    // a voucher of type IR that names this order as its origin, with one look-up per row.
    sub = {Texto(rs, "Cuenta") + " " + Texto(rs, "Nombre"), id, Texto(rs, "Importe"),
           Texto(rs, "comentarios"),
           busca ? busca("v_mv_stock", "OC", "idcomprobante", "TC_origen",
                         " TC = 'IR' AND TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN =" +
                             DB_Dll::SQLValue(Variant(id)))
                 : std::string()};
    return true;
  }
  // General rows.
  std::string tag = t;
  // Annulled is tested before approved, so a voucher with both marks shows as annulled.
  if (Marca(rs, "Anulada"))
    tag = "Anulado";
  else if (Marca(rs, "APROBADO"))
    tag = "Aprobado";
  // Also checks the type stored in the row, so a row of another type in this view is not held back
  // for lack of a preparation date.
  if (Es(t, {"NP"}) && vista.Pendientes && IgualesSinCaso(Texto(rs, "TC"), "NP")) {
    const bool preparado = !Recorta(Texto(rs, "FechaPreparacion")).empty();
    // A pending order is listed once it has been prepared.
    if (!preparado) return false;
    // Replaces whatever picture the flags gave; the statement for pending orders has already
    // excluded the annulled ones.
    tag = "Aprobado";
  }
  fila.Imagen = ObtieneIndiceImagen(tag);
  fila.Texto = FechaDe(rs, "FechaHora_Grabacion", true);
  // Falls back to the voucher date when the recording time is empty or its column was not
  // selected, as in the plain work-order statement.
  if (Recorta(fila.Texto).empty()) fila.Texto = FechaDe(rs, "fecha");
  sub.push_back(Texto(rs, "IdComprobante"));
  // Types whose complement is not shown still get a blank cell, because EligeFila reads the second
  // position as the complement and would otherwise return the name.
  sub.push_back(Es(t, {"OT", "FC", "NP"}) ? Texto(rs, "IdComplemento") : std::string());
  sub.push_back(Texto(rs, "Nombre"));
  if (Es(t, {"NP", "FC", "RM"})) sub.push_back(Texto(rs, "Observaciones"));
  sub.push_back(Texto(rs, "Importe"));
  return true;
}

// Reads the choice back from the cells, by the positions LlenaFilaConsulta filled, and changes
// nothing in the rows. `seleccionada` counts from 0.
EleccionComprobante EligeFila(const VistaConsulta& vista,
                              const std::vector<FilaConsultaCptes>& filas, int seleccionada) {
  EleccionComprobante e;
  const std::string& t = vista.TC;
  // Sub-items are counted from 1, so 1 is the cell right after the row's own text. A position the
  // row does not have gives "".
  const auto subItem = [&](int fila, size_t n) {
    const auto& s = filas[static_cast<size_t>(fila)].SubItems;
    return n >= 1 && n <= s.size() ? s[n - 1] : std::string();
  };
  // No selected row: nothing is chosen, also with ticked orders.
  if (seleccionada < 0 || seleccionada >= static_cast<int>(filas.size())) return e;
  if (Es(t, {"OC"})) {
    // Every ticked order, else the selected one.
    e.IdComplemento = "0";
    // Ticked orders are joined in list order: two ticked rows "A" and "B" give "A,B". The selected
    // row is not added unless it is ticked too.
    for (const FilaConsultaCptes& f : filas) {
      if (!f.Tildada) continue;
      if (!e.NroComprobante.empty()) e.NroComprobante += ",";
      e.NroComprobante += f.SubItems.size() >= 2 ? f.SubItems[1] : std::string();
    }
    // With nothing ticked, the selected order alone is the choice.
    if (e.NroComprobante.empty()) e.NroComprobante = subItem(seleccionada, 2);
    return e;
  }
  // Tested by the flag instead of the type; its rows hold number and complement in the same two
  // positions as the general ones.
  if (vista.Transporte) {
    e.NroComprobante = subItem(seleccionada, 1);
    e.IdComplemento = subItem(seleccionada, 2);
  } else if (Es(t, {"OT", "NP", "FC", "RM", "ND", "NC", "NCFP", "OP", "FP", "GF"})) {
    e.NroComprobante = subItem(seleccionada, 1);
    e.IdComplemento = subItem(seleccionada, 2);
  } else if (Es(t, {"FCC", "NCC", "LNCC", "NCPE", "NDPR", "NCCP", "NDC", "LNDC", "RMC"})) {
    e.NroComprobante = subItem(seleccionada, 1);
    // In purchase rows the second cell is the supplier's account, so it is returned as Proveedor
    // and the complement is left unset.
    e.Proveedor = subItem(seleccionada, 2);
  } else if (Es(t, {"PR"})) {
    e.NroComprobante = subItem(seleccionada, 1);
    // These rows show no complement, so "0" is returned in its place.
    e.IdComplemento = "0";
  } else if (Es(t, {"T3"})) {
    // The choice is the internal number from the first column, not the voucher number shown beside
    // it.
    e.NroComprobante = filas[static_cast<size_t>(seleccionada)].Texto;
    e.IdComplemento = "0";
  } else {
    // For other types only the number is returned; the complement and the supplier stay as an
    // empty choice has them.
    e.NroComprobante = subItem(seleccionada, 1);
  }
  return e;
}
