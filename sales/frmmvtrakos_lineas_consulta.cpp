// The look-up command of the sales screen (CmdConsultar): the look-up window
// that fits the box the operator was in (its Tag names the table), the chosen
// value written back and confirmed as if Enter had been pressed; the article
// look-up by kind, chosen in the drop-down menu of the toolbar
// TBarTipoConsulta and kept in its Tag for the session and in the settings
// file between sessions. Typed texts and the header's codes reach the SQL of
// the look-ups through the data layer's quoting.
#include <iterator>
#include <string>

#include "data/db_dll.h"
#include "lookup/def_qconsulta.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_ini.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/forms/ui_host.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/columnas_grilla.h"

using namespace frmmvtrakos_p;

namespace {

// One kind of article look-up: the tag is the value kept in the toolbar and compared in
// ConsultaArticulos, the tooltip describes the current choice, and entrada is the text of the menu
// entry.
struct TipoConsulta {
  const char* tag;
  const char* tooltip;
  const char* entrada;
};
// The order is the menu's order, and a click is turned back into a row by position, so menu and
// handler both follow from this table. ConsultaArticulos treats MP and CT apart; the other tags
// share its last branch.
constexpr TipoConsulta kTipos[] = {
    {"NM", "Consulta de Artículos Standard", "Consulta de Artículos Standard"},
    {"MP", "Selección Multiple de Articulos", "Selección Multiple de Artículos"},
    {"NA", "Búsqueda con Agrupación", "Búsqueda con Agrupación (Listas de Precios de Proveedores)"},
    {"NAA", "Búsqueda con Agrupación Maestro de Articulos",
     "Búsqueda con Agrupación (Según Articulos)"},
    {"CT", "Consulta de Articulos con Marca", "Búsqueda c/Visualización de marcas"}};

}  // namespace

// Fills the toolbar's drop-down menu from kTipos and connects its click. The menu is cleared
// first, so calling this again does not duplicate the entries; the handler captures this window,
// which must outlive its use.
void FrmMvTrakos::ConectaTipoConsulta() {
  Control& barra = Ctrl("TBarTipoConsulta");
  if (!barra.Buttons().empty()) {
    barra.Buttons().front().Menu.clear();
    for (const TipoConsulta& t : kTipos) barra.Buttons().front().Menu.push_back(t.entrada);
    barra.Refresh();
  }
  barra.ButtonMenuClick = [this](int, int entrada) { TBarTipoConsulta_ButtonMenuClick(entrada); };
}

void FrmMvTrakos::TBarTipoConsulta_ButtonMenuClick(int Entrada) {
  Control& barra = Ctrl("TBarTipoConsulta");
  // Menu entries count from 1 and the table from 0: entry 2 reads kTipos[1], the MP look-up. A
  // number outside the table changes nothing, and the current tag is simply saved again.
  if (Entrada >= 1 && Entrada <= static_cast<int>(std::size(kTipos))) {
    const TipoConsulta& t = kTipos[Entrada - 1];
    barra.SetTag(t.tag);
    barra.SetToolTipText(t.tooltip);
  }
  gIni().GrabaValor(ModGlobal::kArchivoIni, "TipoConsulta", "TipoConsultaFacturador", barra.Tag());
}

// ---- the look-up command ------------------------------------------------------

namespace {

// An account concept of the other-concepts grid as the concept rule takes it
// apart: two characters of code 255, the code, two more, the description.
constexpr std::string_view kMarcaConcepto = "\xC3\xBF\xC3\xBF";

// Ignores case, since the tags and the names compared here are written in different cases, such as
// FECHA and Fecha.
bool EsTabla(const std::string& tabla, const char* nombre) { return IgualesSinCaso(tabla, nombre); }

}  // namespace

// Runs the shared look-up window and returns the chosen value of the field campo as text. The sql
// argument may be a table or view name or a whole SELECT. Since the look-up object is shared,
// callers add extra return fields to CmpsDevueltos beforehand and read them from Valores right
// after the call.
std::string FrmMvTrakos::BuscaEnConsulta(const char* campo, std::string_view sql,
                                         std::string where) {
  Lib_ClsCons3& c = gConsultas();
  c.CampoDevuelto = campo;
  std::string campoBusqueda;
  c.ConsultaSearch(sql, &c.CmpsDevueltos, "", campoBusqueda, where, "", false, "");
  return c.ValorDevuelto.ComoTexto();
}

// Chooses the look-up by the active box's table name and gathers the choice in resultado; the
// common end writes it into the box and confirms it. Branches that fill other boxes or do their
// own confirmation return before that end. When AlConsultar is set, it takes over the whole
// command.
void FrmMvTrakos::CmdConsultar() {
  if (!ControlActivo) return;
  if (AlConsultar) {
    AlConsultar(*ControlActivo);
    return;
  }
  Control& activo = *ControlActivo;
  const std::string cuenta = TextoCampo("CUENTA");
  std::string tabla = activo.Tag();
  // This box may carry no table name of its own, and then it searches articles.
  if (&activo == Busca("TxtAux1") && Recorta(tabla).empty()) tabla = "V_MA_ARTICULOS";
  // The tag only marks the box as one for reasons; the real table is in TablaMotivos. If that is
  // empty, the next test ends the command.
  if (EsTabla(tabla, "V_TA_MotivoVta")) tabla = TablaMotivos;
  if (Recorta(tabla).empty()) return;
  Lib_ClsCons3& c = gConsultas();
  std::string resultado;

  if (EsTabla(tabla, "FECHA")) {
    std::string fecha = activo.Text();
    // When no date is accepted resultado stays empty, so the common end returns and the box keeps
    // its text.
    if (gUtil().PideFecha(fecha)) resultado = fecha;
  } else if (EsTabla(tabla, "V_TA_CPRA_VTA")) {
    resultado = BuscaEnConsulta(
        "IDCOND_CPRA_VTA", "V_TA_CPRA_VTA",
        " (HABILITADOPARA IS NULL OR HABILITADOPARA = '' OR CHARINDEX('V',HABILITADOPARA,1)>0) ");
  } else if (EsTabla(tabla, "AP_COMPROBANTES")) {
    // The customer's invoices in the voucher picker; the key chosen is the
    // point of sale (4), the number (8) and the letter (1), and the box is
    // confirmed as with Enter. Nothing chosen leaves the three boxes empty,
    // and the box is confirmed all the same. The picker lists invoices only,
    // so the associated type is the invoice's: without it the voucher would
    // be stored against a key with no type.
    if (!Servicios.ConsultaComprobante) return;
    static constexpr const char* kTipoAsociado = "FC";
    const EleccionComprobante e = Servicios.ConsultaComprobante(
        kTipoAsociado, " CUENTA = " + DB_Dll::SQLValue(Recorta(cuenta)));
    std::string clave = e.NroComprobante;
    // Padding to 13 keeps the cuts below in range, since substr throws when it starts past the
    // end. For example, 0001, 00001234 and A are taken from positions 0, 4 and 12; an empty key
    // gives blanks, which trim to empty boxes.
    clave.resize(13, ' ');
    Campo("AP_SUCURSAL").SetText(Recorta(clave.substr(0, 4)));
    Campo("AP_NUMERO").SetText(Recorta(clave.substr(4, 8)));
    Campo("AP_LETRA").SetText(Recorta(clave.substr(12, 1)));
    if (e.Elegido()) Ctrl("lblTC").SetCaption(kTipoAsociado);
    TomaMonedaDeLaFactura();
    int enter = tecla::Enter;
    if (IgualesSinCaso(activo.Name(), "txtfields")) txtfields_KeyDown(activo.Index(), enter, 0);
    return;
  } else if (EsTabla(tabla, "VT_CLIENTES")) {
    if (activo.Text().find("11") != std::string::npos) activo.SetText("");
    if (gUsaConsultaLike) {
      // The like search receives local copies of the view and the typed text, and returns the
      // choice through resultado.
      std::string vista = VistaCuentas, texto = activo.Text();
      ModGlobalConsultas::SubConsultaLike(vista, texto, resultado, false);
    } else {
      resultado = BuscaEnConsulta("CODIGO", VistaCuentas);
    }
  } else if (EsTabla(tabla, "ma_cuentassuc")) {
    resultado =
        BuscaEnConsulta("sucursal",
                        "SELECT SUCURSAL,COALESCE(RAZON_SOCIAL, NOMBRE) AS RAZON_SOCIAL FROM "
                        "MA_CUENTASSUC WHERE CODIGO = " +
                            DB_Dll::SQLValue(cuenta) + " AND DADA_DE_BAJA = 0");
  } else if (EsTabla(tabla, "V_MA_ARTICULOS") || EsTabla(tabla, "V_MA_ARTICULOSESP")) {
    // While the lines come from pending vouchers, the look-ups for articles, tasks, price lists
    // and deposits are closed, since a choice there would alter those lines. Inicializa clears the
    // flag.
    if (LineasDePendientes) return;
    resultado = ConsultaArticulos(activo, tabla);
  } else if (EsTabla(tabla, "V_TA_TAREAS")) {
    if (LineasDePendientes) return;
    resultado = BuscaEnConsulta("IDTAREA", "V_TA_TAREAS", " CHARINDEX('V',HABILITARPARA)>0");
  } else if (EsTabla(tabla, "IMPUTACION")) {
    // Asks the look-up for the description as well as the code; it comes back as the first entry
    // of Valores and fills the label below.
    c.CmpsDevueltos.push_back("DESCRIPCION");
    resultado = BuscaEnConsulta(
        "CODIGO",
        "SELECT CODIGO,DESCRIPCION FROM MA_CUENTAS WHERE  (TIPOVISTA IS NULL OR TIPOVISTA = '') "
        "AND  (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '') AND TITULO = 0 and not codigo in(" +
            ModGlobalConsultas::ListaCuentasImpositivas() + ") ORDER BY DESCRIPCION");
    if (!Recorta(resultado).empty()) {
      // The code goes to this field here, and the common end also writes it into the active box
      // and confirms it.
      Campo("CodigoImputacion").SetText(Recorta(resultado));
      if (c.Valores && !c.Valores->empty())
        Ctrl("lblDescImputacion").SetCaption(c.Valores->front().ComoTexto());
    }
  } else if (EsTabla(tabla, "V_TA_VENDEDORES")) {
    resultado = BuscaEnConsulta("IDVENDEDOR", "SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES");
  } else if (EsTabla(tabla, "V_MA_PRECIOS") || EsTabla(tabla, "V_MA_PRECIOSCAB")) {
    if (LineasDePendientes) return;
    resultado = BuscaEnConsulta("IDLISTA",
                                "SELECT IDLISTA, NOMBRE FROM V_MA_PRECIOSCAB WHERE TIPOLISTA = " +
                                    DB_Dll::SQLValue(PrefijoTablas));
  } else if (EsTabla(tabla, "V_TA_DEPOSITO")) {
    if (LineasDePendientes) return;
    resultado = BuscaEnConsulta("IDDEPOSITO", "SELECT IDDEPOSITO, DESCRIPCION FROM V_TA_DEPOSITO");
  } else if (EsTabla(tabla, "V_MV_REPARTO")) {
    resultado = BuscaEnConsulta("IdComprobante", "MV_VIAJES");
    Control& reparto = Ctrl("txtReparto");
    // The number goes to the delivery run box whichever box was active, and that box's own Enter
    // handling follows. Returning here avoids a second confirmation at the common end.
    reparto.SetText(resultado);
    int enter = tecla::Enter;
    reparto.KeyDown(enter, 0);
    return;
  } else if (EsTabla(tabla, "V_TA_Unidad")) {
    Grilla& g = Grid("MSFlexGrid2");
    // The article on the grid's current row decides the list: without one every unit is offered.
    // The code is completed to 25 positions before it is compared in S_TA_EQUIV. The GROUP BY
    // matters because a unit can match several equivalences, on either side, and would otherwise
    // be listed once for each.
    const std::string articulo = Recorta(g.TextMatrix(g.Row(), ColArticulos::IdArticulo));
    if (articulo.empty()) {
      resultado = BuscaEnConsulta("idunidad", "v_ta_unidad");
    } else {
      // The units the article has an equivalence with.
      resultado = BuscaEnConsulta(
          "idunidad",
          "SELECT  V_TA_Unidad.Descripcion, V_TA_Unidad.IdUnidad  FROM V_TA_Unidad LEFT OUTER "
          "JOIN S_TA_EQUIV ON  V_TA_Unidad.IdUnidad = S_TA_EQUIV.IDUNIDAD OR "
          "V_TA_Unidad.IdUnidad = S_TA_EQUIV.IDUNIDAD_EQUIV  WHERE (S_TA_EQUIV.IDARTICULO = " +
              DB_Dll::SQLValue(gUtil().CompletaCodigo(articulo, 25)) +
              ")  GROUP BY V_TA_Unidad.Descripcion, V_TA_Unidad.IdUnidad ");
    }
  } else if (EsTabla(tabla, "MA_CUENTAS/SOLOIMPUTABLES")) {
    c.CmpsDevueltos.push_back("DESCRIPCION");
    resultado = BuscaEnConsulta("CODIGO", "MA_CUENTAS",
                                "(TIPOVISTA IS NULL OR TIPOVISTA = '') AND  (MEDIODEPAGO IS NULL "
                                "OR MEDIODEPAGO = '') AND TITULO = 0");
    if (!Recorta(resultado).empty()) {
      const std::string descripcion =
          c.Valores && !c.Valores->empty() ? c.Valores->front().ComoTexto() : std::string();
      // With code 511 and description Fletes, the text is the mark, 511, the mark again and
      // Fletes. The marks let the concept be taken apart later even if the description contains
      // spaces or digits.
      resultado = std::string(kMarcaConcepto) + Recorta(resultado) + std::string(kMarcaConcepto) +
                  Recorta(descripcion);
    }
  } else {
    std::string campos, devuelto = activo.DataField(), segundo;
    // The variable devuelto works both ways: it enters with the name of the box's field and comes
    // back with the chosen value. If it still equals the field name nothing was chosen, and
    // resultado stays empty.
    Def_QConsulta::ConsultaTabla(tabla, campos, devuelto, segundo, true);
    if (!IgualesSinCaso(devuelto, activo.DataField())) resultado = devuelto;
  }

  // Nothing chosen leaves the box as it was, without confirming it. This is also how the multiple
  // selection ends, as ConsultaArticulos has already entered its lines and returns an empty text.
  if (Recorta(resultado).empty()) return;
  activo.SetText(EsTabla(tabla, "Fecha") ? resultado : Recorta(resultado));
  const std::string nombre = activo.Name();
  int enter = tecla::Enter;
  // A header box is confirmed through the handler of its array with its index. A grid editor is
  // first made visible and given the focus, then gets its own KeyDown. A box with another name
  // only receives the text.
  if (IgualesSinCaso(nombre, "txtfields")) {
    txtfields_KeyDown(activo.Index(), enter, 0);
  } else if (IgualesSinCaso(nombre, "TxtEdit") || IgualesSinCaso(nombre, "txtEdit2") ||
             IgualesSinCaso(nombre, "txtEdit3")) {
    activo.SetVisible(true);
    SetFocus(activo);
    activo.KeyDown(enter, 0);
  } else if (IgualesSinCaso(nombre, "TxtAux1")) {
    // The operator confirms the code with Enter.
    Ctrl("LblDescAux").SetCaption("");
  }
}

// Runs the article look-up of the kind kept in the toolbar's tag and returns the chosen code. The
// multiple selection writes its articles straight into the grid and returns an empty text.
std::string FrmMvTrakos::ConsultaArticulos(Control& activo, const std::string& tabla) {
  Lib_ClsCons3& c = gConsultas();
  const std::string lista = Recorta(TextoCampo("IdLista"));
  // Limits the search to articles priced in the header's list, whose code is completed to 4
  // positions. No list in the header, or a search on V_MA_ARTICULOSESP, means no such limit.
  const std::string condicionLista =
      lista.empty() || EsTabla(tabla, "V_MA_ARTICULOSESP")
          ? std::string()
          : " (v_ma_precios.Idlista = " + DB_Dll::SQLValue(gUtil().CompletaCodigo(lista, 4)) +
                " and v_ma_precios.TipoLista = 'V') ";
  std::string articulos = "V_MA_ARTICULOS";
  if (gMostrarStockEnConsultas)
    articulos = "STK_MA_ARTICULOS";
  else
    Ctrl("ChkStockDeposito").SetValue(0);
  // Without the stock view the deposit box was just unticked, so the deposit condition further
  // down is not added to a search on the plain articles view.
  Control& barra = Ctrl("TBarTipoConsulta");
  if (Recorta(barra.Tag()).empty()) barra.SetTag("NM");
  const std::string tipo = Recorta(barra.Tag());
  std::string resultado;

  if (IgualesSinCaso(tipo, "MP")) {
    c.Checks = true;
    c.UsaCantidades = true;
    c.CampoDevuelto = "IDARTICULO";
    std::string texto = activo.Text();
    ModGlobalConsultas::SubConsultaLike(articulos, texto, resultado, false);
    activo.SetText("");
    CargaMultiple = true;
    if (c.Valores) {
      // A copy is needed because Valores belongs to the shared look-up object, while the loop runs
      // key handlers and pending events that could use it again.
      const std::vector<Variant> elegidos = *c.Valores;
      Grilla& g = Grid("MSFlexGrid2");
      Control& editor = Ctrl("txtEdit2");
      for (const Variant& v : elegidos) {
        // The quantity is the one of the line the code went into, wherever
        // the code's Enter moved the cursor (the bar-code mode goes on to the
        // next line).
        const int fila = g.Row();
        g.SetTextMatrix(fila, ColArticulos::IdArticulo, Recorta(v.ComoTexto()));
        g.SetTextMatrix(fila, ColArticulos::CantidadStock,
                        g.TextMatrix(fila, ColArticulos::Cantidad));
        // The code is entered before the quantity, each through the editor and its Enter handler
        // as if typed. Row and column are set again for each one because the first Enter may have
        // moved the cursor.
        for (int col : {ColArticulos::IdArticulo, ColArticulos::Cantidad}) {
          g.SetRow(fila);
          g.SetCol(col);
          CmnCptes().TextPropiedades(editor, col);
          ControlActivo = &editor;
          // The local variable shares its name with the namespace; this compiles because a name
          // before :: is looked up only among namespaces and types.
          int tecla = tecla::Enter;
          MsflexGridEdt(g, editor, tecla);
          // Puts the chosen code back into the editor after MsflexGridEdt has opened it with the
          // Enter key, so the handler below confirms that code.
          if (col == ColArticulos::IdArticulo) editor.SetText(Recorta(v.ComoTexto()));
          int enter = tecla::Enter;
          txtEdit2_KeyDown(enter, 0);
          Host().ProcesaEventos();
        }
      }
    }
    CargaMultiple = false;
    activo.SetText("");
  } else if (IgualesSinCaso(tipo, "CT")) {
    const std::string busca = Recorta(activo.Text());
    activo.SetText("");
    // The text is searched anywhere in the description: tor becomes LIKE '%tor%'. An empty box
    // lists every article that is not suspended. Both forms bring their own WHERE because they are
    // appended to the SELECT.
    const std::string condicion = busca.empty() ? std::string(" WHERE SUSPENDIDO = 0")
                                                : " WHERE V_MA_ARTICULOS.DESCRIPCION LIKE " +
                                                      DB_Dll::SQLValue("%" + busca + "%") +
                                                      "  AND SUSPENDIDO = 0";
    c.CampoDevuelto = "IdArticulo";
    std::string campoBusqueda, where;
    c.ConsultaSearch(
        " SELECT V_MA_ARTICULOS.IDARTICULO, V_MA_ARTICULOS.DESCRIPCION + ' - ' + "
        "ISNULL(V_TA_TipoArticulo.Descripcion, ''), V_MA_ARTICULOS.COSTO, "
        "V_MA_ARTICULOS.PRECIO1,  V_MA_ARTICULOS.PRECIO2, V_MA_ARTICULOS.PRECIO3 FROM "
        "V_MA_ARTICULOS LEFT OUTER JOIN  V_TA_TipoArticulo ON V_MA_ARTICULOS.IdTipo = "
        "V_TA_TipoArticulo.IdTipo " +
            condicion,
        &c.CmpsDevueltos, "", campoBusqueda, where, "", false, "");
    resultado = Recorta(c.ValorDevuelto.ComoTexto());
  } else {
    std::string condicion;
    const bool conLista = !Recorta(condicionLista).empty();
    if (Ctrl("ChkStockDeposito").Value() != 0) {
      // The parenthesis closes around the deposit alternatives before ENCOMODATO is added;
      // otherwise AND would bind to the last OR alone and let through articles that are not on
      // loan. Rows with no deposit are accepted too. The list condition, if there is one, is
      // joined with its own and.
      condicion = " (Deposito =" +
                  DB_Dll::SQLValue(gUtil().CompletaCodigo(Recorta(TextoCampo("iddeposito")), 4)) +
                  (EsComodato ? " OR DEPOSITO = '' OR DEPOSITO IS NULL) AND ENCOMODATO = 1 "
                              : " OR DEPOSITO = '' OR DEPOSITO IS NULL) ");
      if (conLista) condicion += " and ";
      condicion += condicionLista;
    } else if (EsComodato) {
      // The word and is added only when a list condition follows, so the text never ends in a
      // loose operator.
      condicion = std::string(" ENCOMODATO = 1 ") + (conLista ? " and " : "") + condicionLista;
    } else {
      condicion = condicionLista;
    }
    std::string texto = activo.Text();
    ModGlobalConsultas::SubConsultaLike(articulos, texto, resultado, BuscaPorCodigo, condicion);
    activo.SetText("");
  }
  return resultado;
}
