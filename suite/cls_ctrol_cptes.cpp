// The control-of-differences report: condition, statements, page and style sheet.
#include "suite/cls_ctrol_cptes.h"

#include <fstream>
#include <vector>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/forms/ui_host.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/rutas.h"
#include "platform/texto_comun.h"
#include "session/globales.h"
#include "voucher/ast.h"

namespace {

// Builds an HTML page of vouchers from a set of filters, and the style sheet it links to.
// writeHTML adds header and captions, EscribeFilas runs the statement of Sentencia and adds a row
// per record, and in the complete form EscribeResumen adds totals under the same Condicion. The
// page is gathered in memory as UTF-8 and written at the end in code page 1252. `completo_` shapes
// captions, statement and cells alike, so a column changed in one must change in all. The account
// methods at the end use the level limits held in `ast`.
constexpr const char* kHojaEstilo = "Style_CtrlDIFF.css";

// Each element becomes one line of the sheet; neighbouring literals without a comma between them
// join into one rule. The page refers to these class names (TableTitulo, TableDetalles,
// TableCaption, TableRow2), so renaming one here strips its style there.
const char* const kEstilo[] = {
    "/* Control de Diferencias: style sheet */",
    "/* Define colores, fuentes y atributos de estilo  */",
    "/* Background de página */",
    "body { background-color: #FFFFFF }",
    "/* Colores de los enlaces */",
    "A:active { COLOR: red; text-decoration: none}",
    "A:link { COLOR: black; text-decoration: none }",
    "A:visited { COLOR: black; text-decoration: none }",
    "A {COLOR: black; text-decoration: none }",
    "/* Colores generales */",
    ".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}",
    ".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: "
    "Underline;}",
    "/* Colores de tabla */",
    ".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: "
    "Bold; color: #FFFFFF; }",
    ".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}",
    ".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}",
    ".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}",
    ".TableRow{ background: #34cccc; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRow2{ background: #EEEEEE; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRowColor { background: #FFFFFF; }",
    ".RowHeader { background: #EEEEFF;}",
    ".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: "
    "Bold;}",
    ".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: "
    "Italic;}",
    ".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; "
    "Text-Decoration: Bold;}",
    ".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: "
    "Bold;}",
    ".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
    "/* Barra de navegación */",
    ".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}",
    ".BotonDisabled {background-color:#CCCCFF; color:#000000;}",
};

void Linea(std::string& pagina, const std::string& texto) { pagina += texto + "\r\n"; }

// A number text padded with zeros to `ancho` digits; another text unchanged.
std::string Ceros(const std::string& t, int ancho) {
  // Eighteen digits always fit in 64 bits, so the conversion cannot overflow. "7" to 4 digits
  // gives "0007", and "00012" gives "0012".
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos || t.size() > 18)
    return t;
  return Regional::Formato(static_cast<int64_t>(std::stoll(t)),
                           std::string(static_cast<size_t>(ancho), '0'));
}

std::string Reemplaza(std::string t, char de, char a) {
  for (char& c : t)
    if (c == de) c = a;
  return t;
}

// The first clause opens the WHERE and later ones are joined with AND, so a clause that contains
// OR must bring its own parentheses.
void Agrega(std::string& condicion, const std::string& clausula) {
  condicion += (Recorta(condicion, kEspaciosYTabs).empty() ? " WHERE " : " AND ") + clausula;
}

// Turns Null into "" and escapes the text, so the result can go straight into a cell or a quoted
// attribute.
std::string Campo(Recordset& rs, const char* nombre) {
  return CtrolCptesBase::Escapa(gUtil().NuloATexto(rs(nombre).Value()));
}

// The stream reports failure through its state and does not throw, hence a test after opening and
// another after writing. Opening already empties an existing file. Binary mode keeps the CR LF
// ends that Linea put in.
void EscribeArchivo(const std::string& ruta, const std::string& utf8) {
  std::ofstream out(ruta, std::ios::binary | std::ios::trunc);
  if (!out) throw ErrorEjecucion(75, "No se puede escribir el archivo " + ruta, "Generar");
  out << Utf8ACp1252(utf8);
  if (!out) throw ErrorEjecucion(75, "No se puede escribir el archivo " + ruta, "Generar");
}

}  // namespace

// `completo` selects the wider report: business unit and action columns, the summary, the unit
// filter, and the extra exclusions in Condicion.
CtrolCptesBase::CtrolCptesBase(const Contexto& ctx, const Servicios& srv, bool completo)
    : ctx_(ctx), srv_(srv), completo_(completo) {}

std::string CtrolCptesBase::Escapa(const std::string& texto) { return EscapaHtml(texto); }

// The page links the sheet by bare name, so `carpeta` must be the folder the page is written to.
void CtrolCptesBase::writeStyleCSS(const std::string& carpeta) const {
  std::string hoja;
  for (const char* l : kEstilo) Linea(hoja, l);
  EscribeArchivo(UneRuta(carpeta, kHojaEstilo), hoja);
}

std::string CtrolCptesBase::getCabeceraHTML(const std::string& titulo, bool sinBody) const {
  std::string c = "<HTML><HEAD>";
  c += "<META NAME=\"\"; GENERATOR; \"\"; CONTENT = \"\"";
  c += Escapa(NombrePrograma()) + "\"\" > ";
  c += "<META HTTP-EQUIV=\"\"Content-Type\"\"; CONTENT = \"\"; Text / html; Charset = iso - 8859 - "
       "1; \"\" > ";
  c += "<!-- Generado por Control de Diferencias - " +
       Regional::Formato(Fecha::Ahora(), "dd-mm-yyyy") + "-->";
  c += "<TITLE> " + Escapa(titulo) + "</TITLE>";
  // Repeats the file name held in kHojaEstilo; the two must change together.
  c += "<LINK REL =\"stylesheet\" TYPE=\"text/css\" HREF=\"Style_CtrlDIFF.css\" TITLE=\"Style\">";
  c += "</HEAD>";
  if (!sinBody) c += "<BODY>";
  return c;
}

// Joins one clause per filled filter; an empty filter adds nothing. One of the two type branches
// always adds a clause, so the result is never empty and always begins with WHERE. Both Sentencia
// and EscribeResumen paste it right after the table names.
std::string CtrolCptesBase::Condicion(const FiltrosCtrolCptes& f) const {
  auto v = [](const std::string& t) { return DB_Dll::SQLValue(t); };
  std::string c;
  if (!f.FechaDesde.empty()) Agrega(c, " FECHA>=" + v(f.FechaDesde));
  if (!f.FechaHasta.empty()) Agrega(c, "  FECHA<=" + v(f.FechaHasta));
  if (!f.CuentaDesde.empty()) Agrega(c, "  CUENTA>=" + v(f.CuentaDesde));
  if (!f.CuentaHasta.empty()) Agrega(c, "  CUENTA<=" + v(f.CuentaHasta));
  // A "*" or "%" turns the test into LIKE, with "*" written as "%": "PER*" becomes like 'PER%'.
  // Without either the text must be equal.
  auto patron = [&](const std::string& columna, const std::string& t) {
    if (t.empty()) return;
    if (t.find_first_of("*%") != std::string::npos)
      Agrega(c, "  " + columna + " like " + v(Reemplaza(t, '*', '%')));
    else
      Agrega(c, "  " + columna + " = " + v(t));
  };
  patron("nombre", f.Nombre);
  // Asking for a type the report leaves out is treated as asking for none: "PG" lists every type
  // but the excluded ones, where an equality test would contradict the report's purpose. "PE" is
  // in this group only in the complete form.
  const bool excluido =
      f.TC == "PG" || f.TC == "OPG" || f.TC == "PGFP" || (completo_ && f.TC == "PE");
  if (!f.TC.empty() && !excluido) {
    Agrega(c, "  V_MV_CPTE.tc=" + v(f.TC));
  } else {
    std::string t = "  V_MV_CPTE.tc<>'PG' AND V_MV_CPTE.tc<>'OPG' AND V_MV_CPTE.tc<>'PGFP'";
    if (completo_) t += " AND V_MV_CPTE.tc<>'PE'" + std::string(excluido ? " " : "");
    Agrega(c, t);
  }
  // The voucher id is read by position: 4 characters of branch, 8 of number, then the letter.
  // Branch "3" and number "125" are padded to '0003' and '00000125' because the pieces are
  // compared as text.
  if (!f.Sucursal.empty())
    Agrega(c, "  substring(V_MV_CPTE.IDCOMPROBANTE,1,4)=" + v(Ceros(f.Sucursal, 4)));
  if (!f.Numero.empty())
    Agrega(c, " substring(V_MV_CPTE.IDCOMPROBANTE,5,8)=" + v(Ceros(f.Numero, 8)));
  if (!f.Letra.empty()) Agrega(c, "  substring(V_MV_CPTE.IDCOMPROBANTE,13,1)=" + v(f.Letra));
  // Comes on top of the type clause, so with this setting off a filter on "FP" finds nothing.
  if (completo_ && !gUsaFacturaProforma)
    Agrega(c, "  (V_MV_CPTE.tc <>'FP' AND V_MV_CPTE.tc <>'CBFP' and V_MV_CPTE.tc <>'NCFP')");
  patron("USUARIO", f.Usuario);
  if (completo_ && !Recorta(f.UNegocio, kEspaciosYTabs).empty())
    Agrega(c, "  V_MV_CPTE.UNEGOCIO=" +
                  v(gUtil().CompletaCodigo(Recorta(f.UNegocio, kEspaciosYTabs), 4)));
  // Rows where ANULADA is Null count as not annulled; a plain =0 would drop them. The parentheses
  // keep the OR apart from the other clauses.
  if (completo_) Agrega(c, "  (V_MV_CPTE.ANULADA=0 OR V_MV_CPTE.ANULADA IS NULL) ");
  return c;
}

// The GROUP BY repeats every selected column and there is no aggregate, so it works like DISTINCT:
// equal rows come back once. `extra` goes into both lists to keep them in step, since the server
// refuses a selected column that is not grouped. In the ORDER BY, desc applies to USUARIO alone.
std::string CtrolCptesBase::Sentencia(const FiltrosCtrolCptes& f) const {
  const std::string c = Condicion(f);
  const std::string extra =
      completo_ ? "fecha, FechaEstInicio, FechaEstFin, IdVendedor, Transporte,UNEGOCIO," : "fecha,";
  if (!f.ConDetalle) {
    return "Select " + extra + "TC,IDCOMPROBANTE,cuenta,nombre, importe, USUARIO from V_MV_CPTE " +
           c + "  GROUP BY " + extra +
           "TC,IDCOMPROBANTE,cuenta,nombre, importe,USUARIO order by "
           "FECHA,tc,idcomprobante,cuenta,nombre,USUARIO desc";
  }
  // The outer join keeps vouchers without item lines; their item fields are Null and print as
  // empty cells. IMPORTE, TOTAL and AlicIva must stay the last three columns, because EscribeFilas
  // finds the item amount by counting from the end.
  return "Select " + extra +
         "V_MV_CPTE.TC,V_MV_CPTE.IDCOMPROBANTE,cuenta,nombre, V_MV_CPTE.importe, USUARIO , "
         "V_MV_CpteInsumos.IDARTICULO, V_MV_CpteInsumos.DESCRIPCION, V_MV_CpteInsumos.IDUNIDAD, "
         "V_MV_CpteInsumos.CANTIDAD, V_MV_CpteInsumos.COSTO,V_MV_CpteInsumos.IMPORTE, "
         "V_MV_CpteInsumos.TOTAL, V_MV_CpteInsumos.AlicIva   from V_MV_CPTE "
         "LEFT OUTER JOIN V_MV_CpteInsumos ON V_MV_Cpte.TC = V_MV_CpteInsumos.TC AND "
         "V_MV_Cpte.IDCOMPROBANTE = V_MV_CpteInsumos.IDCOMPROBANTE " +
         c + "  GROUP BY " + extra +
         "V_MV_CPTE.TC,V_MV_CPTE.IDCOMPROBANTE,cuenta,nombre, V_MV_CPTE.importe,USUARIO "
         ", V_MV_CpteInsumos.IDARTICULO, V_MV_CpteInsumos.DESCRIPCION, V_MV_CpteInsumos.IDUNIDAD, "
         "V_MV_CpteInsumos.CANTIDAD, V_MV_CpteInsumos.COSTO,V_MV_CpteInsumos.IMPORTE, "
         "V_MV_CpteInsumos.TOTAL, V_MV_CpteInsumos.AlicIva order by "
         "FECHA,V_MV_CPTE.tc,V_MV_CPTE.idcomprobante,cuenta,nombre,USUARIO desc";
}

// The file is opened only after the whole page is built, so an error while reading leaves an
// existing page untouched. An ErrorEjecucion is shown, if there is a prompter, and returned as a
// failed result; other exceptions pass through.
Resultado CtrolCptesBase::writeHTML(const std::string& archivo, const std::string& titulo,
                                    const FiltrosCtrolCptes& f) const {
  std::string p;
  try {
    Linea(p, getCabeceraHTML("CtrlDiff", false));
    Linea(p,
          "<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo><td "
          "ALIGN=center >" +
              Escapa(titulo) + "</td><TD ALIGN=right ></td></TR></TABLE>&nbsp");
    Linea(p, "<TABLE CLASS=TableDetalles WIDTH=100%>");
    Linea(p, "<TR> ");
    // The order must match the cells of EscribeFilas. The short form has 7 columns and the
    // complete one 9; detail adds 7 to either, giving 14 or 16.
    std::vector<std::string> titulos = {"<TD CLASS=TableCaption> Fecha </TD>",
                                        "<TD CLASS=TableCaption> Tc</TD>",
                                        "<TD CLASS=TableCaption> Numero</TD>",
                                        "<TD CLASS=TableCaption> Cuenta </TD>",
                                        "<TD CLASS=TableCaption> Nombre </TD>",
                                        "<TD CLASS=TableCaption align=right> Importe </TD>"};
    if (completo_) titulos.push_back("<TD CLASS=TableCaption> U.Neg </TD>");
    titulos.push_back("<TD CLASS=TableCaption> Usuario </TD>");
    if (completo_) titulos.push_back("<TD CLASS=TableCaption> Acción </TD>");
    if (f.ConDetalle) {
      for (const char* t :
           {"Articulo", "Descripcion", "Unidad", "Cantidad", "Importe", "Total", "Alic.Iva"})
        titulos.push_back(std::string("<TD CLASS=TableCaption> ") + t + " </TD>");
    }
    for (const std::string& t : titulos) Linea(p, t);
    Linea(p, "</TR>");
    EscribeFilas(p, f);
    // Built from the same filters as the rows. It reads the voucher view without the item join, so
    // item lines do not multiply the amounts even when detail is on.
    if (completo_) EscribeResumen(p, Condicion(f));
    Linea(p, "</body></html>");
    EscribeArchivo(archivo, p);
  } catch (const ErrorEjecucion& e) {
    const Resultado r = Resultado::Falla(e.Info(), "Generar");
    if (srv_.prompt)
      srv_.prompt->MsgBox("Ha ocurrido el Siguiente Error (" + std::to_string(r.Error().Number) +
                              ") " + r.Descripcion(),
                          msg::Critical, "Generar");
    return r;
  }
  return Resultado::Ok();
}

void CtrolCptesBase::EscribeFilas(std::string& p, const FiltrosCtrolCptes& f) const {
  Recordset rs;
  DB_Dll& db = ctx_.Db();
  db.AbrirRecordset(Sentencia(f), rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  // A recordset left closed means the read failed; throwing here stops writeHTML before it opens
  // the file.
  if (rs.State() == ad::StateClosed)
    throw ErrorEjecucion(3704, "No se pudieron leer los comprobantes", "Generar");
  if (rs.Eof()) return;
  while (!rs.Eof()) {
    // Lets pending events run on each row, so other code can run while the recordset is still
    // open.
    DoEvents();
    Linea(p, "<TR>");
    const std::string tc = Campo(rs, "TC"), id = Campo(rs, "IdComprobante");
    // The target is not a page address but the type and id between fixed marks, as in
    // "_TCorigen_FC_CpteOrigen_000100000125A". Changing the marks breaks whatever reads the link.
    const std::string enlace = "<A HREF=\"_TCorigen_" + tc + "_CpteOrigen_" + id + "\">";
    std::string fila = "<TD CLASS=TableRow2>" + Campo(rs, "fecha") + "</TD>";
    fila += "<TD CLASS=TableRow2><B>" + enlace + tc + "</TD></B>";
    fila += "<TD CLASS=TableRow2><B>" + enlace + id + "</TD></B>";
    fila += "<TD CLASS=TableRow2>" + Campo(rs, "Cuenta") + "</TD>";
    fila += "<TD CLASS=TableRow2>" + Campo(rs, "Nombre") + "</TD>";
    fila += "<TD CLASS=TableRow2 align=right> " + Campo(rs, "Importe") + "</TD>";
    if (completo_) fila += "<TD CLASS=TableRow2>" + Campo(rs, "UNegocio") + " </TD>";
    fila += "<TD CLASS=TableRow2> " + Campo(rs, "Usuario") + "</TD>";
    if (completo_) {
      // The type is read again without escaping, since it is compared here and not printed.
      const std::string tcTexto = gUtil().NuloATexto(rs("TC").Value());
      const bool cobro = tcTexto == "CB" || tcTexto == "CBCT" || tcTexto == "CBFP";
      // The cell is written for every type, with an empty link when the voucher is not one of the
      // three, so the columns stay aligned.
      fila += " <TD CLASS=TableRow2><B><A HREF=\"ACCION_" + tc + "_CpteOrigen_" + id + "\">" +
              (cobro ? "Modificar" : "") + "</A></TD>";
    }
    if (f.ConDetalle) {
      fila += " ";
      for (const char* c :
           {"IdArticulo", "Descripcion", "IdUnidad", "Cantidad", "IMPORTE", "Total", "AlicIVA"}) {
        std::string valor;
        // With detail the statement returns two fields called importe, the voucher's and the
        // item's, so the name is ambiguous and the item's is taken by position. In the short form
        // there are 15 fields, and 15 - 3 = 12 is the index of the item's IMPORTE, counting from
        // 0.
        if (std::string(c) == "IMPORTE") {
          valor = Escapa(gUtil().NuloATexto(rs(rs.FieldCount() - 3).Value()));
        } else {
          valor = Campo(rs, c);
        }
        fila += "<TD CLASS=TableRow2>" + valor + "</TD>";
      }
    }
    Linea(p, fila + "</TR>");
    rs.MoveNext();
  }
  Linea(p, "</TABLE>");
  db.CierraRecordset(rs);
}

// `condicion` must be the text of Condicion, with its WHERE. It filters vouchers before they are
// added up, and each row is the sum for one unit and type, ordered by both.
void CtrolCptesBase::EscribeResumen(std::string& p, const std::string& condicion) const {
  Linea(p, "<br>");
  Linea(p,
        "<TABLE Border=0 CellPadding=3 CellSpacing=0 WIDTH=100%><TR CLASS=TableTitulo><td "
        "ALIGN=center > RESUMEN POR UNIDAD DE NEGOCIO Y COMPROBANTE</td><TD ALIGN=right "
        "></td></TR></TABLE>&nbsp");
  for (const char* l : {"<TABLE CLASS=TableDetalles WIDTH=100%>", "<TR> ",
                        "<TD CLASS=TableCaption> U.Neg </TD>", "<TD CLASS=TableCaption> Tc</TD>",
                        "<TD CLASS=TableCaption align=right> Importe </TD>", "</TR>"})
    Linea(p, l);
  Recordset rs;
  DB_Dll& db = ctx_.Db();
  db.AbrirRecordset("Select UNEGOCIO,TC,sum(importe) as importe from V_MV_CPTE " + condicion +
                        "  GROUP BY UNEGOCIO,TC order by unegocio,tc ",
                    rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  if (rs.State() == ad::StateClosed)
    throw ErrorEjecucion(3704, "No se pudo leer el resumen", "Generar");
  if (rs.Eof()) return;
  while (!rs.Eof()) {
    DoEvents();
    Linea(p, "<TR>");
    Linea(p, "<TD CLASS=TableRow2>" + Campo(rs, "UNegocio") + "</TD><TD CLASS=TableRow2>" +
                 Campo(rs, "TC") + "</TD><TD CLASS=TableRow2 align=right> " + Campo(rs, "importe") +
                 "</TD></TR>");
    rs.MoveNext();
  }
  Linea(p, "</TABLE>");
  db.CierraRecordset(rs);
}

// The length of the code gives its level. The limits are end positions in rising order, so the
// first one not exceeded decides: with limits 1, 2 and 4, a code of 3 characters takes the
// gFinRubro colour. The two loads come first because the limits are globals they fill.
std::string CtrolCptesBase::ObtenerColorNivel(const std::string& cuenta) const {
  ast::CargaDigitosPlanCuentas();
  ast::CargaNivelesPlanCuentas();
  const int l = static_cast<int>(cuenta.size());
  if (l == 0 || l == ast::gFinCapitulo) return "#f9aba9";
  if (l <= ast::gFinSubCapitulo) return "#f0aaa8";
  if (l <= ast::gFinRubro) return "#f0bab7";
  if (l <= ast::gFinSubRubro) return "#f0cac6";
  if (l <= ast::gFinCuenta) return "#ffcac4";
  if (l <= ast::gFinSubCuenta) return "#ffcac3";
  return "#f0cac0";
}

// Gives the length at which codes one level below `cuenta` end. With limits 1, 2, 4 and 6, a code
// of 4 characters gives 6 and an empty one gives 1. From the account level down the answer stays
// at gFinSubCuenta, the deepest limit.
int16_t CtrolCptesBase::ObtenerProximaCuenta(const std::string& cuenta) const {
  ast::CargaDigitosPlanCuentas();
  ast::CargaNivelesPlanCuentas();
  const int l = static_cast<int>(cuenta.size());
  if (l == 0) return ast::gFinCapitulo;
  if (l == ast::gFinCapitulo) return ast::gFinSubCapitulo;
  if (l <= ast::gFinSubCapitulo) return ast::gFinRubro;
  if (l <= ast::gFinRubro) return ast::gFinSubRubro;
  if (l <= ast::gFinSubRubro) return ast::gFinCuenta;
  return ast::gFinSubCuenta;
}

// The way back from ObtenerProximaCuenta: with limits 1, 2 and 4, a code of 4 characters gives 2.
// An empty code or one at the first level has nothing above it and gives 0; one longer than the
// last limit gives gFinSubCuenta.
int16_t CtrolCptesBase::ObtenerAnteriorCuenta(const std::string& cuenta) const {
  ast::CargaDigitosPlanCuentas();
  ast::CargaNivelesPlanCuentas();
  const int l = static_cast<int>(cuenta.size());
  if (l == 0 || l == ast::gFinCapitulo) return 0;
  if (l <= ast::gFinSubCapitulo) return ast::gFinCapitulo;
  if (l <= ast::gFinRubro) return ast::gFinSubCapitulo;
  if (l <= ast::gFinSubRubro) return ast::gFinRubro;
  if (l <= ast::gFinCuenta) return ast::gFinSubRubro;
  if (l <= ast::gFinSubCuenta) return ast::gFinCuenta;
  return ast::gFinSubCuenta;
}
