// The control-of-differences report on a real database: the statement and
// its quoted filters, the page read back (its text, its links, escaped
// values), the detail lines, the summary of the full twin, the style sheet
// and the chart levels.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "data/db_dll.h"
#include "platform/encoding.h"
#include "platform/forms/host_sin_pantalla.h"
#include "platform/prompter_guion.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "suite/cls_ctrol_cptes.h"
#include "support/base_prueba.h"
#include "tests/devices/dispositivos_prueba.h"

namespace {

// Runs the report against a fresh database copy opened as the session database. The tests check
// the SQL text directly or write ctrl.htm into the temporary folder and read it back.
class CtrolCptes : public PruebaConBase {
 protected:
  // The order matters: the base class makes the database copy and fills in archivo, the session
  // then opens that file, and only after that can ctx point at gDB().
  void SetUp() override {
    PruebaConBase::SetUp();
    prueba::AbreBaseSesion(archivo, "ana");
    // A fatal assertion inside a helper ends only that helper, so without this return SetUp would
    // go on with a session that did not open.
    if (HasFatalFailure()) return;
    ctx.db = &gDB();
    srv.prompt = &Prompt();
    // Four vouchers, each with a purpose: a name full of HTML characters, a name with an
    // apostrophe, an annulled voucher and a payment (PG). The last two are the ones the filters
    // are expected to drop.
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, FECHA, CUENTA, NOMBRE, IMPORTE, USUARIO, "
        "UNEGOCIO, ANULADA) VALUES "
        "('FC', '000100000001B', '2026-03-01 00:00:00', 'C0001', 'GARCIA <JUAN> & \"HIJOS\"', "
        "121, 'ana', '   1', 0),"
        "('CB', '000100000002X', '2026-03-02 00:00:00', 'C0002', 'O''BRIEN', 50, 'luis', '   2', 0),"
        "('FC', '000100000003B', '2026-03-03 00:00:00', 'C0003', 'ANULADO', 10, 'ana', '   1', 1),"
        "('PG', '000100000004X', '2026-03-04 00:00:00', 'P0001', 'PAGO', 70, 'ana', '   1', 0)");
    // Only the first voucher gets detail lines, two of them, whose totals of 60.5 add up to its
    // 121.
    Ejecutar(
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdArticulo, Descripcion, IdUnidad, "
        "Cantidad, Costo, Importe, Total, AlicIVA) VALUES "
        "('FC', '000100000001B', 'A1', 'YERBA', 'UN', 1, 50, 60.5, 60.5, 21),"
        "('FC', '000100000001B', 'A2', 'AZUCAR', 'UN', 2, 20, 30.25, 60.5, 21)");
  }
  // The session database and its globals outlive the fixture object, so they are reset here;
  // otherwise a gUsaFacturaProforma set by one test would reach the next.
  void TearDown() override {
    LiberaDB();
    ReiniciaGlobalesSesion();
  }
  std::string Pagina() {
    // Binary mode keeps the page's \r\n intact for the checks on its ending. The conversion to
    // UTF-8 lets the text be compared with literals such as "Acción".
    std::ifstream in(carpeta.Archivo("ctrl.htm"), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return Cp1252AUtf8(ss.str());
  }
  // The page's visible text: tags removed, entities decoded.
  static std::string Texto(const std::string& html) {
    // Tags must go before entities are decoded. In the other order "&lt;JUAN&gt;" would become
    // "<JUAN>" and then be removed as if it were a tag.
    std::string t = std::regex_replace(html, std::regex("<[^>]*>"), " ");
    // "&amp;" is decoded last so that "&amp;lt;" ends as the text "&lt;" and is not decoded a
    // second time into "<".
    for (const auto& [e, c] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp", " "}, {"&amp;", "&"}}) {
      // The search resumes after the inserted character, so the "&" just written for "&amp;" is
      // not read again as the start of another entity.
      for (size_t p = t.find(e); p != std::string::npos; p = t.find(e, p + c.size())) t.replace(p, e.size(), c);
    }
    return t;
  }
  static std::vector<std::string> Enlaces(const std::string& html) {
    std::vector<std::string> r;
    // The iterator keeps a pointer to this regex, so it has to be a named object that lives as
    // long as the loop.
    const std::regex a("<A HREF=\"([^\"]*)\">");
    for (auto i = std::sregex_iterator(html.begin(), html.end(), a); i != std::sregex_iterator(); ++i)
      r.push_back((*i)[1]);
    return r;
  }

  // Base class members are built first, so carpeta already exists here, and PDV_HOME is set before
  // SetUp opens the session.
  prueba::VariableEntorno home{"PDV_HOME", carpeta.Ruta().string()};
  HostSinPantalla host;
  PrompterGuion operador;
  Contexto ctx;
  Servicios srv;
};

TEST_F(CtrolCptes, LaSentenciaSinFiltros) {
  clsCtrolConsCptesTrks r(ctx, srv);
  // The whole statement is compared, double blanks included. This class leaves out the three
  // payment types but has no condition on ANULADA, which is why annulled vouchers show up in its
  // page.
  EXPECT_EQ(r.Sentencia({}),
            "Select fecha,TC,IDCOMPROBANTE,cuenta,nombre, importe, USUARIO from V_MV_CPTE  WHERE   "
            "V_MV_CPTE.tc<>'PG' AND V_MV_CPTE.tc<>'OPG' AND V_MV_CPTE.tc<>'PGFP'  GROUP BY "
            "fecha,TC,IDCOMPROBANTE,cuenta,nombre, importe,USUARIO order by "
            "FECHA,tc,idcomprobante,cuenta,nombre,USUARIO desc");
  // With the flag off, the condition also excludes FP, CBFP and NCFP. This class further drops PE
  // and annulled vouchers, but a null ANULADA counts as not annulled.
  gUsaFacturaProforma = false;
  clsCtrolCptes c(ctx, srv);
  EXPECT_EQ(c.Condicion({}),
            " WHERE   V_MV_CPTE.tc<>'PG' AND V_MV_CPTE.tc<>'OPG' AND V_MV_CPTE.tc<>'PGFP' AND "
            "V_MV_CPTE.tc<>'PE' AND   (V_MV_CPTE.tc <>'FP' AND V_MV_CPTE.tc <>'CBFP' and "
            "V_MV_CPTE.tc <>'NCFP') AND   (V_MV_CPTE.ANULADA=0 OR V_MV_CPTE.ANULADA IS NULL) ");
  FiltrosCtrolCptes f;
  f.FechaHasta = "31/03/2026";
  // The apostrophe is doubled and the trailing * turns into the SQL wildcard, giving like
  // 'O''BR%'.
  f.Nombre = "O'BR*";
  // A short branch number is padded with zeros to four digits, "1" to '0001', while the nine-digit
  // number below is used as it is.
  f.Sucursal = "1";
  f.Numero = "123456789";
  f.TC = "PE";
  EXPECT_EQ(c.Condicion(f).substr(0, 30), " WHERE   FECHA<='31/03/2026' A");
  EXPECT_NE(c.Condicion(f).find("  nombre like 'O''BR%'"), std::string::npos);
  EXPECT_NE(c.Condicion(f).find("='0001'"), std::string::npos);
  EXPECT_NE(c.Condicion(f).find("='123456789'"), std::string::npos);
  // Naming PE in the filter does not lift the fixed exclusion of that type.
  EXPECT_NE(c.Condicion(f).find("V_MV_CPTE.tc<>'PE' "), std::string::npos);
}

TEST_F(CtrolCptes, LaPaginaMuestraLosValoresComoTextoYSusEnlacesEntreComillas) {
  clsCtrolCptes r(ctx, srv);
  gUsaFacturaProforma = true;
  FiltrosCtrolCptes f;
  f.FechaDesde = "01/03/2026";
  ASSERT_TRUE(r.writeHTML(carpeta.Archivo("ctrl.htm"), "Control <marzo>", f));
  const std::string html = Pagina();
  const std::string texto = Texto(html);
  EXPECT_NE(texto.find("GARCIA <JUAN> & \"HIJOS\""), std::string::npos) << html;
  EXPECT_NE(texto.find("O'BRIEN"), std::string::npos);
  EXPECT_NE(texto.find("Control <marzo>"), std::string::npos);
  EXPECT_EQ(texto.find("ANULADO"), std::string::npos);  // annulled: left out
  EXPECT_EQ(texto.find("PAGO"), std::string::npos);     // payments: left out
  EXPECT_NE(texto.find("RESUMEN POR UNIDAD DE NEGOCIO Y COMPROBANTE"), std::string::npos);
  EXPECT_NE(texto.find("Acción"), std::string::npos);
  // Every listed voucher gives three links in this order: its type, its number and the action. Two
  // vouchers remain after the filters, so there are six links, in date order.
  EXPECT_EQ(Enlaces(html), (std::vector<std::string>{
                               "_TCorigen_FC_CpteOrigen_000100000001B",
                               "_TCorigen_FC_CpteOrigen_000100000001B",
                               "ACCION_FC_CpteOrigen_000100000001B",
                               "_TCorigen_CB_CpteOrigen_000100000002X",
                               "_TCorigen_CB_CpteOrigen_000100000002X",
                               "ACCION_CB_CpteOrigen_000100000002X"}));
  EXPECT_NE(html.find("Modificar</A>"), std::string::npos);
  // The cells of a voucher's row, each link closed as the page has always closed it.
  EXPECT_NE(html.find("<TD CLASS=TableRow2><B><A HREF=\"_TCorigen_CB_CpteOrigen_000100000002X\">"
                      "CB</TD></B><TD CLASS=TableRow2><B><A "
                      "HREF=\"_TCorigen_CB_CpteOrigen_000100000002X\">000100000002X</TD></B>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<TD CLASS=TableRow2> luis</TD> <TD CLASS=TableRow2><B><A "
                      "HREF=\"ACCION_CB_CpteOrigen_000100000002X\">Modificar</A></TD></TR>"),
            std::string::npos)
      << html;
  // The check on the visible text is not enough to show escaping by itself, so the raw page is
  // also searched for an unescaped <JUAN>.
  EXPECT_EQ(html.find("<JUAN>"), std::string::npos);
  // The expected ending is 16 characters long: 7 for each closing tag and 2 for the line end.
  EXPECT_EQ(html.substr(html.size() - 16), "</body></html>\r\n");
}

TEST_F(CtrolCptes, ConDetalleUnaFilaPorLinea) {
  clsCtrolConsCptesTrks r(ctx, srv);
  FiltrosCtrolCptes f;
  f.ConDetalle = true;
  // This leaves two vouchers, the first with two lines and the annulled one with none, so both
  // articles and the voucher without lines must appear.
  f.TC = "FC";
  ASSERT_TRUE(r.writeHTML(carpeta.Archivo("ctrl.htm"), "Detalle", f));
  const std::string texto = Texto(Pagina());
  EXPECT_NE(texto.find("YERBA"), std::string::npos);
  EXPECT_NE(texto.find("AZUCAR"), std::string::npos);
  EXPECT_NE(texto.find("ANULADO"), std::string::npos);  // this twin lists it, with no lines
  EXPECT_NE(texto.find("Alic.Iva"), std::string::npos);
}

TEST_F(CtrolCptes, SinFilasYHojaDeEstilo) {
  clsCtrolConsCptesTrks r(ctx, srv);
  FiltrosCtrolCptes f;
  // No voucher belongs to this user. An empty result still counts as success and still writes a
  // page.
  f.Usuario = "nadie";
  ASSERT_TRUE(r.writeHTML(carpeta.Archivo("ctrl.htm"), "Vacio", f));
  const std::string html = Pagina();
  EXPECT_EQ(html.find("</TABLE>\r\n</body>"), std::string::npos);
  r.writeStyleCSS(carpeta.Ruta().string());
  std::ifstream css(carpeta.Archivo("Style_CtrlDIFF.css"));
  std::string primera;
  std::getline(css, primera);
  // getline removes the \n but leaves the \r, so the comparison also proves that the sheet uses
  // \r\n line ends.
  EXPECT_EQ(primera, "/* Control de Diferencias: style sheet */\r");
  EXPECT_EQ(r.getCabeceraHTML("T", true).substr(r.getCabeceraHTML("T", true).size() - 7), "</HEAD>");
  EXPECT_EQ(r.getCabeceraHTML("T", false).substr(r.getCabeceraHTML("T", false).size() - 6), "<BODY>");
  // The answer is scripted before the call because the failed write shows its message while
  // writeHTML is running, and then returns false.
  operador.Responde(msg::OK, "No se puede escribir");
  EXPECT_FALSE(r.writeHTML(carpeta.Archivo("no/existe/ctrl.htm"), "x", f));
}

TEST_F(CtrolCptes, NivelesDelPlanDeCuentas) {
  // The digits add up to account lengths of 1, 2, 4, 6, 9 and again 9. The nine-digit code below
  // therefore fills every level down to Digitos_Cuenta, and a tenth digit goes past the plan and
  // gets another colour.
  for (const auto& [clave, valor] : std::vector<std::pair<std::string, std::string>>{
           {"Digitos_Capitulo", "1"}, {"Digitos_SubCapitulo", "1"}, {"Digitos_Rubro", "2"},
           {"Digitos_SubRubro", "2"}, {"Digitos_Cuenta", "3"}, {"Digitos_SubCuenta", "0"}})
    Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('" + clave + "', '" + valor + "')");
  clsCtrolCptes r(ctx, srv);
  EXPECT_EQ(r.ObtenerColorNivel(""), "#f9aba9");
  EXPECT_EQ(r.ObtenerColorNivel("1"), "#f9aba9");
  EXPECT_EQ(r.ObtenerColorNivel("11"), "#f0aaa8");
  EXPECT_EQ(r.ObtenerColorNivel("111010001"), "#ffcac4");  // the sub-account level has no digits
  EXPECT_EQ(r.ObtenerColorNivel("1110100011"), "#f0cac0");
  // These return the code length of the neighbouring level: one digit leads forward to 2 and back
  // to 0, two digits lead back to 1.
  EXPECT_EQ(r.ObtenerProximaCuenta(""), 1);
  EXPECT_EQ(r.ObtenerProximaCuenta("1"), 2);
  EXPECT_EQ(r.ObtenerAnteriorCuenta("1"), 0);
  EXPECT_EQ(r.ObtenerAnteriorCuenta("11"), 1);
}

}  // namespace
