// Pattern look-ups of ModGlobalConsultas (SubConsultaLike).
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/mod_global_consultas.h"
#include "lookup/texto_consultas_p.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "session/globales.h"
#include "session/mod_global.h"

using consultas::Contiene;
using consultas::Q;
using consultas::Recorta;

namespace {

// Returns nothing for a blank condition, so a LIKE search without further limits ends right after
// its pattern and no dangling AND reaches the database.
std::string FinAnd(const std::string& condicion) {
  return Recorta(condicion).empty() ? std::string() : " AND " + condicion;
}
// The counterpart of FinAnd for statements that have no WHERE yet. Which of the two is used
// depends on whether the statement's head already ends in WHERE.
std::string FinWhere(const std::string& condicion) {
  return Recorta(condicion).empty() ? std::string() : " WHERE " + condicion;
}

// How the table-driven branches read one table.
struct Rama {
  std::string devuelto;   // CampoDevuelto ("" for other tables: the key)
  std::string mascaraDe;  // the table whose mask gives the columns
  // cabezaBusqueda ends in WHERE, because the key and its LIKE follow it directly. cabezaSimple
  // must not, because FinWhere adds the word only when there is a condition.
  std::string cabezaBusqueda, cabezaSimple;
  std::string mensaje;                              // shown when the columns are "*" ("" for none)
  std::string columnasPorDefecto, clavePorDefecto;  // used for "*" columns, empty key
  // Replaces whatever key the mask gave, while clavePorDefecto only fills in an empty one.
  std::string claveFija;
  // Adds Dada_De_Baja = 0, but only when neither the caller nor the mask gave a condition.
  bool conDadaDeBaja = false;
};

// The braces below fill Rama by position, so a field added or moved in the struct has to be added
// or moved in each of these lists too. Names are compared without regard to case, and a table not
// named here falls through to the general entry at the end.
Rama RamaDe(const std::string& tabla) {
  const std::string deTabla = " FROM " + tabla + "  with(nolock)   WHERE ";
  const std::string simple = " FROM " + tabla + "  with(nolock) ";
  const std::string mensajeProveedores =
      "No hay seleccionados campos personalizados para la consulta de Proveedores";
  if (IgualesSinCaso(tabla, "VT_PROVEEDORES"))
    return {"CODIGO",
            "VT_PROVEEDORES",
            " FROM VT_PROVEEDORES  with(nolock) WHERE ",
            " FROM VT_PROVEEDORES  with(nolock) ",
            mensajeProveedores,
            "",
            "",
            "",
            true};
  if (IgualesSinCaso(tabla, "MA_CONTACTOS"))
    return {"idContacto",
            "MA_CONTACTOS",
            " FROM MA_CONTACTOS  with(nolock) WHERE ",
            " FROM MA_CONTACTOS  with(nolock) ",
            "No hay seleccionados campos personalizados para la consulta de Articulos",
            "",
            "",
            "",
            false};
  if (IgualesSinCaso(tabla, "MA_CUENTAS"))
    return {"CODIGO", tabla, deTabla, simple, mensajeProveedores, "", "", "", false};
  if (IgualesSinCaso(tabla, "VT_MAPINFO_CALLES"))
    return {"STREET", tabla, deTabla, simple, "", " STREET ", " STREET ", "", false};
  // The message can stay empty here because "*" columns are replaced by the default ones before
  // the look-up tests for "*".
  if (IgualesSinCaso(tabla, "MAPINFO_LOCALIDADES"))
    return {"LOCALIDAD",   tabla, deTabla, simple, "", " LOCALIDAD,PARTIDO,Cod_postal",
            " LOCALIDAD ", "",    false};
  if (IgualesSinCaso(tabla, "V_MA_EMAIL"))
    return {"EVENTO",
            "V_MA_EMAIL",
            " FROM V_MA_EMAIL  with(nolock) WHERE ",
            " FROM V_MA_EMAIL  with(nolock) ",
            "",
            "Evento",
            "Evento",
            "",
            false};
  if (IgualesSinCaso(tabla, "V_MV_TROPA"))
    return {"DTE",
            "V_MV_TROPA",
            " FROM " + tabla + "  with(nolock) WHERE ",
            " FROM " + tabla + "  with(nolock) ",
            "No hay seleccionados campos personalizados para la consulta de E-MAIL",
            "",
            "",
            "DTe",
            false};
  // With devuelto empty, the look-up returns the key column that the mask gives for the table.
  return {"",
          tabla,
          " FROM " + tabla + " with(nolock)    WHERE ",
          " FROM " + tabla + " with(nolock)  ",
          mensajeProveedores,
          "",
          "",
          "",
          false};
}

}  // namespace

// Works in three stages: prepare the condition from the mask file, build the SELECT in the branch
// for the table, then copy the chosen value out of the shared gConsultas() object. Valor and Tabla
// are the caller's own variables and are changed on the way. ValorDevuelto is written only after a
// search has gone through, so a message or a failed step leaves it as it came.
void ModGlobalConsultas::SubConsultaLike(std::string& Tabla, std::string& Valor,
                                         std::string& ValorDevuelto, bool PorCodigo,
                                         std::string_view Where, std::string* Sucursal,
                                         std::string* Auxiliar, std::string* Cliente) {
  Pasos p("SubConsultaLike", ModGlobal::InformaError);
  Lib_ClsCons3& c = gConsultas();
  bool conImagen = false;
  p([&] { conImagen = IgualesSinCaso(ModGlobal::Cfg("ConsultaArticuloConImagen"), "SI"); });

  // Preparation (at most twice: once more after adding a cattle-lot mask).
  std::string limite, condicion, dada;
  bool tropa = false;
  while (p) {
    p([&] { limite = Lib_ClsCons3::Limite(); });
    condicion = std::string(Where);
    dada = Tabla;
    // Both article names share one mask filter and one branch below. The SQL of that branch still
    // reads from dada, which is taken before this change.
    if (IgualesSinCaso(Tabla, "STK_MA_ARTICULOS")) Tabla = "V_MA_ARTICULOS";
    // A value that is merely the title text counts as no value, so the look-up lists the table
    // instead of searching for the title.
    if (IgualesSinCaso(Valor, gTituloClientes)) Valor.clear();
    if (IgualesSinCaso(Valor, gTituloProveedores)) Valor.clear();
    const bool existe = ModGlobal::ExisteArchivo(c.gRutaMascaraConsultas);
    std::optional<RegMascaraConsulta> r;
    if (existe) {
      p([&] { r = RegMascaraConsulta::Busca(c.gRutaMascaraConsultas, Tabla); });
      if (r) {
        // Only a mask that was found is copied to the global; otherwise the global keeps what it
        // held before.
        gMascaraConsulta = *r;
        // The mask's filter goes in front of the caller's condition: filter "A = 1" and condition
        // "B = 2" give "A = 1 and B = 2".
        const std::string filtro = r->FiltroLimpio();
        if (condicion.empty())
          condicion = filtro;
        else if (!filtro.empty())
          condicion = filtro + " and " + condicion;
      }
    }
    // The file exists but has no mask for this table, so one is added and the preparation runs
    // again to pick it up. The tropa flag limits this to one retry; without it, a table that still
    // has no mask would loop for ever.
    if (existe && !r && !tropa) {
      p([&] { AgregaMascaraTropa(Tabla); });
      tropa = true;
      continue;
    }
    break;
  }
  if (!p) return;

  // Trimmed after the titles are cleared, so a value of spaces alone also takes the path without a
  // search text.
  const std::string texto = Recorta(Valor);
  std::string campos, clave;
  // The result comes back in c.ValorDevuelto. Each branch sets c.CampoDevuelto before calling
  // this.
  auto busca = [&](const std::string& sql, bool conColumnas) {
    p([&] { c.ConsultaSearch(sql, conColumnas ? &c.CmpsDevueltos : nullptr); });
  };

  if (IgualesSinCaso(Tabla, "VT_CLIENTES") || IgualesSinCaso(Tabla, "VT_CLIENTESvs")) {
    // Withdrawn clients are left out whatever the caller asked for: the test is added to a
    // condition already there, not only used in place of a blank one.
    condicion =
        Recorta(condicion).empty() ? "Dada_De_Baja = 0" : condicion + " and Dada_De_Baja = 0";
    c.CampoDevuelto = "CODIGO";
    p([&] { ArmaCamposConsulta("VT_CLIENTES", campos, clave); });
    if (!p) return;
    if (campos != "*") {
      // The parentheses keep the two LIKE tests together. AND binds tighter than OR, so without
      // them the condition would apply only to the document number, and withdrawn clients could
      // turn up through the key.
      if (!texto.empty())
        busca("SELECT top " + limite + " " + campos + " FROM " + Tabla + " with(nolock)  WHERE (" +
                  clave + " LIKE " + Q("%" + texto + "%") + " OR NUMERO_DOCUMENTO LIKE " +
                  Q("%" + texto + "%") + ") " + FinAnd(condicion),
              false);
      else
        busca("SELECT top " + limite + " " + campos + " FROM " + Tabla + " with(nolock)  " +
                  FinWhere(condicion),
              false);
      if (!p) return;
      ValorDevuelto = Recorta(c.ValorDevuelto.ComoTexto());
    } else {
      Prompt().MsgBox("No hay seleccionados campos personalizados para la consulta de Clientes",
                      msg::Critical, "Aviso al Operador");
      busca("SELECT top " + limite + " " + campos + " FROM VT_CLIENTES  with(nolock) ", false);
      return;
    }
  } else if (IgualesSinCaso(Tabla, "V_MA_ARTICULOS")) {
    // Stops before any SQL runs, so an empty value cannot list the whole article table while this
    // setting is on.
    if (texto.empty() && gExigeClaveConsultaLike) {
      Prompt().MsgBox(
          "Atención, por la gran cantidad de Artículos existentes al consultar se debe ingresar al "
          "menos parte de la clave...",
          msg::Question, "Aviso al Operador");
      return;
    }
    c.CampoDevuelto = "IDARTICULO";
    // Decided before a search by code replaces the condition, so the join to the prices can stay
    // in the statement even when the condition no longer names a list.
    const bool conLista = Contiene(condicion, "idlista");
    const std::string union_ = conLista ? " LEFT OUTER JOIN V_MA_Precios ON " + dada +
                                              ".IdArticulo = V_MA_Precios.IdArticulo "
                                        : "";
    // A search by code drops both the mask's filter and the caller's condition and keeps only
    // SUSPENDIDO = 0. Without a search text PorCodigo has no effect.
    const bool porCodigo = !texto.empty() && PorCodigo;
    if (porCodigo) condicion = "SUSPENDIDO = 0";
    p([&] { ArmaCamposConsulta(dada, campos, clave); });
    if (!p) return;
    // The picture column takes the table prefix when the other columns already name
    // STK_MA_ARTICULOS.
    if (conImagen)
      campos +=
          Contiene(campos, "STK_MA_ARTICULOS") ? ",STK_MA_ARTICULOS.RutaImagen " : ",RutaImagen ";
    // The prices come from the list when the condition (as it now stands: a
    // search by code has replaced it) names one.
    if (Contiene(condicion, "idlista")) {
      campos =
          Recorta(gUtil().ReemplazaMarca(campos, "STK_MA_ARTICULOS.PRECIO", "V_MA_PRECIOS.PRECIO"));
      campos =
          Recorta(gUtil().ReemplazaMarca(campos, "V_MA_ARTICULOS.PRECIO", "V_MA_PRECIOS.PRECIO"));
    }
    bool like = false;
    p([&] { like = IgualesSinCaso(ModGlobal::Cfg("UsaConsultaLIKE"), "SI"); });
    std::string sql;
    if (!texto.empty()) {
      // Joined to the prices, the bare key would name two columns.
      if (porCodigo) clave = conLista ? dada + ".IdArticulo" : "IdArticulo";
      // Lets words match in order with anything between them: "tornillo 3 mm" becomes
      // "tornillo%3%mm". Codes are left as typed.
      if (!porCodigo && like) Valor = gUtil().Reemplaza(Valor, " ", "%");
      const std::string t = Recorta(Valor);
      // With the setting on, "abc" is searched as "%abc%", anywhere in the key; otherwise as
      // "abc%", only at its start.
      if (like)
        sql = "SELECT top " + limite + " " + campos + " FROM " + dada + " with(nolock)  " + union_ +
              " WHERE " + clave + " LIKE " + Q("%" + t + "%") + " " + FinAnd(condicion);
      else
        sql = "SELECT top " + limite + " " + campos + " FROM " + dada + "  with(nolock) " + union_ +
              " WHERE " + clave + " LIKE " + Q(t + "%") + " " + FinAnd(condicion);
    } else {
      sql = "SELECT top " + limite + " " + campos + " FROM " + dada + "  with(nolock) " + union_ +
            (Recorta(condicion).empty() ? "" : " where ") + condicion;
    }
    busca(sql, true);
    if (!p) return;
    ValorDevuelto = Recorta(c.ValorDevuelto.ComoTexto());
  } else if (IgualesSinCaso(Tabla, "MA_DESTINATARIOS")) {
    c.CampoDevuelto = "ID";
    const std::string cabeza =
        "SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios ";
    // This branch uses fixed columns, with neither a mask nor the row limit of the other branches.
    if (!texto.empty())
      busca(
          "SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios "
          "WHERE Nombre LIKE " +
              Q("%" + texto + "%") + "  " + FinAnd(condicion),
          true);
    else
      busca(cabeza + FinWhere(condicion), true);
    if (!p) return;
    const std::string id = Recorta(c.ValorDevuelto.ComoTexto());
    ValorDevuelto = id;
    if (!id.empty()) {
      // substr throws when its start lies beyond the end of the string, so a short id gives an
      // empty part instead.
      auto parte = [&](size_t desde, size_t n) {
        return Recorta(id.size() > desde ? id.substr(desde, n) : "");
      };
      // Undoes the joining done in the SELECT by fixed widths: 4 characters of Cliente, 16 of
      // Codigo, 6 of Sucursal. Positions 0, 4 and 20 hold only while the stored columns keep those
      // widths. The output pointers are optional.
      if (Cliente) *Cliente = parte(0, 4);
      ValorDevuelto = parte(4, 16);
      if (Sucursal) *Sucursal = parte(20, 6);
      if (Auxiliar) Auxiliar->clear();
    }
  } else {
    const Rama r = RamaDe(Tabla);
    if (r.conDadaDeBaja && Recorta(condicion).empty()) condicion = "Dada_De_Baja = 0";
    if (!r.devuelto.empty()) c.CampoDevuelto = r.devuelto;
    p([&] { ArmaCamposConsulta(r.mascaraDe, campos, clave); });
    if (!p) return;
    // Has to wait for ArmaCamposConsulta, since the key is not known before it.
    if (r.devuelto.empty()) c.CampoDevuelto = clave;
    if (!r.claveFija.empty()) clave = r.claveFija;
    // Must come before the test for "*" below, so that tables with default columns go on to the
    // search instead of showing a message.
    if (!r.columnasPorDefecto.empty() && (Recorta(campos).empty() || campos == "*"))
      campos = r.columnasPorDefecto;
    if (!r.clavePorDefecto.empty() && clave.empty()) clave = r.clavePorDefecto;
    if (campos == "*") {
      Prompt().MsgBox(r.mensaje, msg::Critical, "Aviso al Operador");
      return;
    }
    if (!texto.empty())
      busca("SELECT top " + limite + " " + campos + r.cabezaBusqueda + clave + " LIKE " +
                Q("%" + texto + "%") + FinAnd(condicion),
            false);
    else
      busca("SELECT top " + limite + " " + campos + r.cabezaSimple + FinWhere(condicion), false);
    if (!p) return;
    ValorDevuelto = Recorta(c.ValorDevuelto.ComoTexto());
  }
  Tabla = dada;
}
