// The table look-up launcher; see def_qconsulta.h.
#include "lookup/def_qconsulta.h"

#include <array>

#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/texto_consultas_p.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/rutas.h"
#include "session/mod_global.h"

namespace {

// Turns a master table's name into a look-up query and runs it in the shared look-up object.
// ConsultaTabla first lets ReglaDeColumnas replace the caller's column arguments, then asks
// ModoMascara which form of the call to make: with the mask file, the table's name and the
// composed sentence travel as separate arguments; without it, the whole select goes first. Either
// way the answer is read back from the shared object's ValorDevuelto into `Devuelto`, which until
// then held a column name.
bool Igual(std::string_view a, std::string_view b) { return IgualesSinCaso(a, b); }

bool EnLista(std::string_view t, std::initializer_list<const char*> lista) {
  for (const char* x : lista)
    if (Igual(t, x)) return true;
  return false;
}

// "ID" + the name after its prefix, spelled as the caller spelled it,
// without a final "S" or "s".
std::string Derivado(std::string_view tabla, size_t prefijo, bool quitaS = true) {
  // The start is held to the text's length because substr throws beyond the end, so a name shorter
  // than the prefix gives just "ID". With prefix 5, "V_TA_Rubros" gives "IDRubros", and the next
  // line makes it "IDRubro".
  std::string d = "ID" + std::string(tabla.substr(prefijo < tabla.size() ? prefijo : tabla.size()));
  if (quitaS && !d.empty() && (d.back() == 'S' || d.back() == 's')) d.pop_back();
  return d;
}

std::string Inicio(std::string_view t, size_t n) { return MayusculasUtf8(t.substr(0, n)); }

}  // namespace

bool Def_QConsulta::ReglaDeColumnas(std::string& Tabla, std::string& Campos, std::string& Devuelto,
                                    std::string& Segundo) {
  const std::string t = Tabla;
  auto fija = [&](std::string c, std::string d, std::string s) {
    Campos = std::move(c);
    Devuelto = std::move(d);
    Segundo = std::move(s);
    return true;
  };
  // The first rule that matches returns, so the exact names must stay above the prefix rules at
  // the end. The name written here matches no rule itself: a second call with the rewritten
  // `Tabla` returns false and keeps the columns it is given.
  if (EnLista(t, {"TA_COMPROBANTES", "V_TA_Cpte"})) {
    Tabla = "VT_TA_Cpte";
    return fija("Descripcion", "Codigo", "");
  }
  if (Igual(t, "V_TA_PERCEPCION")) return fija("DESCRIPCION", "IDPERCEPCION", "");
  if (Igual(t, "V_TA_RETENCIONES")) return fija("DESCRIPCION", "IDRETENCION", "");
  if (Igual(t, "V_TA_UNIDADNEGOCIO")) return fija("DESCRIPCION", "CODIGO", "");
  if (Igual(t, "V_ta_PoliticaPrecios")) return fija("Descripcion", "codigo", "");
  if (Igual(t, "V_TA_CATEGORIAARTICULO")) return fija("DESCRIPCION", "idcategoria", "");
  if (EnLista(t, {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito",
                  "V_TA_Tecnicos", "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros",
                  "V_TA_MotivoStock", "V_TA_CPRA_VTA", "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"})) {
    std::string d = Derivado(t, 5);
    // These three keys do not follow the derived pattern: left alone, "V_TA_CPRA_VTA" would give
    // "IDCPRA_VTA" and "V_TA_Cajas" would lose its final "s".
    if (Igual(t, "V_TA_CPRA_VTA")) d = "IDCOND_CPRA_VTA";
    if (Igual(t, "V_TA_TipoArticulo")) d = "IDTIPO";
    if (Igual(t, "V_TA_Cajas")) d = "IDCajas";
    return fija(Igual(t, "V_TA_Tecnicos") ? "NOMBRE" : "DESCRIPCION", d, "");
  }
  // "P_TA_" and "P_MA_" are both five characters long, so one offset serves the whole list:
  // "P_MA_Empresas" gives "IDEmpresa". Only "P_TA_Areas" keeps its last letter, as "IDAreas".
  if (EnLista(t, {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
                  "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial",
                  "P_TA_MotivoEgreso", "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS",
                  "P_TA_TITULOs", "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"}))
    return fija(Igual(t, "P_MA_Empresas") ? "NombreEmpresa" : "Descripcion",
                Derivado(t, 5, !Igual(t, "P_TA_Areas")), "");
  if (Igual(t, "P_SINDICATOS")) return fija("Descripcion", "IdSindicato", "");
  // The final "s" stays, giving "IDFunciones" and not "IDFuncione".
  if (Igual(t, "P_TA_Funciones")) return fija("DESCRIPCION", Derivado(t, 5, false), "");
  // These must come before the general "TA_" rule, which would return CODIGO for them instead of a
  // key such as "IDRubro".
  if (EnLista(t, {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros"}))
    return fija("DESCRIPCION", Igual(t, "TA_TipoArticulo") ? "IDTIPO" : Derivado(t, 3), "");
  if (Igual(t, "P_MA_Clientes")) return fija("RAZON_SOCIAL", "IDCLIENTE", "");
  if (Igual(t, "TA_Cpte")) return fija("DESCRIPCION", "CODIGO", "DESCRIPCION");
  if (Igual(t, "V_TA_VENDEDORES")) return fija("NOMBRE", "idvendedor", "NOMBRE");
  if (Igual(t, "V_MA_ARTICULOS")) return fija("DESCRIPCION", Derivado(t, 5), "DESCRIPCION");
  if (Igual(t, "V_MV_COTIZAR")) return fija("COT_OBSERVACIONES", "IDARTICULO", "COT_OBSERVACIONES");
  if (Igual(t, "MA_ARTICULOS")) return fija("DESCRIPCION", Derivado(t, 3), "DESCRIPCION");
  if (Igual(t, "MA_MODELOS")) return fija("NOMBRE", "NOMBRE", "NOMBRE");
  if (Igual(t, "MA_CHOFERES")) return fija("APELLIDO", "CODIGO", "NOMBRES");
  if (Igual(t, "MA_DESTINATARIOS")) return fija("NOMBRE", "CODIGO", "NOMBRE");
  if (Igual(t, "MA_VEHICULOS")) return fija("PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO", "PATENTE", "MODELO");
  if (Igual(t, "MV_EJERCICIOS")) return fija("DESCRIPCION", "PERIODO", "DESCRIPCION");
  if (Igual(t, "TA_USUARIOS")) return fija("NOMBRE", "NOMBRE", "");
  // From here on only the start of the name counts. The six-character "MA_" cases go before the
  // plain "MA_" rule, which would otherwise take them with Descripcion in place of Razon_Social.
  const std::string tres = Inicio(t, 3), seis = Inicio(t, 6);
  if (tres == "TA_") return fija("DESCRIPCION", "CODIGO", "DESCRIPCION");
  if (tres == "MA_" && (seis == "MA_PRO" || seis == "MA_VEN" || seis == "MA_TRA" || seis == "MA_CON" ||
                        seis == "MA_AGE"))
    return fija("Razon_Social", "Codigo", "Razon_Social");
  if (seis == "MA_CLI") return fija("Razon_Social", "Codigo", "Codigo_sucursal");
  if (tres == "MA_") return fija("Descripcion", "Codigo", "Descripcion");
  // The opening bracket counts as a character, so a bracketed name never reaches the "MA_" rules
  // above and needs its own.
  if (seis == "[MA_CA") return fija("nombre", "Codigo", "nombre");
  if (seis == "MV_PRO") return fija("ASUNTO", "ID", "ASUNTO");
  return false;
}

bool Def_QConsulta::ModoMascara() {
  return ModGlobal::ExisteArchivo(gUtil().AgregaBarra(CarpetaPrograma()) + "consultas.qdl");
}

void Def_QConsulta::ConsultaTabla(std::string& Tabla, std::string& Campos, std::string& Devuelto,
                                  std::string& Segundo, bool SinMascara, std::string_view Condicion) {
  // The result is not needed: for a table without a rule the query runs with the columns the
  // caller passed.
  ReglaDeColumnas(Tabla, Campos, Devuelto, Segundo);
  Lib_ClsCons3& c = gConsultas();
  std::string campoBusqueda, where(Condicion);
  if (ModoMascara()) {
    // No column rule covers these two names, so this replaces the caller's own default, and only
    // in mask mode.
    if (Igual(Tabla, "VT_CLIENTES") || Igual(Tabla, "VT_PROVEEDORES")) Devuelto = "CODIGO";
    // No "where" is added, so `Condicion` has to bring its own keyword. It also goes to the search
    // separately, through `where`.
    const std::string sentencia =
        "select " + Campos + "," + Devuelto + " from " + Tabla + " " + std::string(Condicion);
    c.CampoDevuelto = Devuelto;
    c.ConsultaSearch(Tabla, nullptr, {}, campoBusqueda, where, sentencia, false, {});
  } else {
    // By now the rules may already have changed the four text arguments; the shared object has not
    // been touched.
    if (!SinMascara) return;
    // A blank list would compose "select ,CODIGO from ...", which is not valid SQL; the star keeps
    // the comma correct.
    if (consultas::Recorta(Campos).empty()) Campos = " * ";
    c.CampoDevuelto = Devuelto;
    std::string vacio;
    c.ConsultaSearch("select " + Campos + "," + Devuelto + " from " + Tabla + " " + std::string(Condicion),
                     nullptr, {}, campoBusqueda, vacio, {}, false, {});
  }
  const std::string valor = c.ValorDevuelto.ComoTexto();
  Devuelto = valor;
}
