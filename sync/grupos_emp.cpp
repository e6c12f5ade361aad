#include "sync/grupos_emp.h"

#include <cstdio>
#include <memory>

#include "data/db_dll.h"
#include "data/fecha_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "session/contexto.h"
#include "session/mod_global.h"
#include "sync/configuracion_sync.h"

namespace {

constexpr const char* kRutina = "ReplicaEnEmpresasGrupo";

std::string Mayus(std::string_view s) { return MayusculasUtf8(s); }

// Removes every "@ADMIN_" marker, any case.
std::string SinMarca(std::string_view t) {
  std::string s(t);
  for (size_t p; (p = Mayus(s).find("@ADMIN_")) != std::string::npos;) s.erase(p, 7);
  return s;
}

bool Empieza(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && IgualesSinCaso(s.substr(0, p.size()), p);
}

// The group of a table for the points of sale, as the exception column
// that covers it; "*" for the settings table (always taken), "" for none.
std::string ColumnaExcepcion(const std::string& tabla) {
  static const char* const kArticulos[] = {"V_MA_ARTICULOS", "V_MA_INSUMOS", "S_TA_EQUIV", "V_MA_ARTCATREL"};
  static const char* const kPrecios[] = {"V_MA_PRECIOS", "V_MA_PRECIOSCAB", "V_MA_Precios_Borrador"};
  static const char* const kCuentas[] = {"MA_CUENTAS", "VT_CLIENTES", "VT_PROVEEDORES", "MA_CUENTASADIC",
                                         "MA_CLAVEPIN", "MA_CUENTAS_AUTOCPTES"};
  static const char* const kTablas[] = {
      "TA_CCOSTO", "TA_CONDIVA", "TA_CUENTASIVA", "TA_ESTADOS", "TA_MONEDAS", "TA_PAISES", "TA_TAREAS",
      "TA_TIPODOCUMENTO", "TA_TIPOVEHICULO", "TA_USUARIOS", "V_TA_BANCOS", "V_TA_CAJAS", "V_TA_CATEGORIA",
      "V_TA_COLORES", "V_TA_CPRA_VTA", "V_TA_CPRA_VTADIAS", "V_TA_DEPOSITO", "V_TA_FAMILIAS",
      "V_TA_INPUT_COMPRAS", "V_TA_INPUT_TRAKOS", "V_TA_MOTIVOCPRA", "V_TA_MOTIVOVTA", "V_TA_MOTIVOSTOCK",
      "V_TA_PERCEPCION", "V_TA_ORIGEN", "V_TA_RUBROS", "V_TA_STATUS", "V_TA_TAREAS", "V_TA_TECNICOS",
      "V_TA_UNIDAD", "V_TA_UNIDADNEGOCIO", "V_TA_VENDEDORES"};
  for (const char* t : kArticulos) if (IgualesSinCaso(t, tabla)) return "OL_ExceptoArticulos";
  for (const char* t : kPrecios) if (IgualesSinCaso(t, tabla)) return "OL_ExceptoPrecios";
  for (const char* t : kCuentas) if (IgualesSinCaso(t, tabla)) return "OL_ExceptoCuentas";
  for (const char* t : kTablas) if (IgualesSinCaso(t, tabla)) return "OL_ExceptoTablas";
  if (IgualesSinCaso(tabla, "TA_CONFIGURACION")) return "*";
  return {};
}

std::string IsoFecha(const Fecha& f) {
  char b[32];
  std::snprintf(b, sizeof b, "'%04d-%02d-%02dT%02d:%02d:%02d'", f.Anio(), f.Mes(), f.Dia(), f.Hora(),
                f.Minuto(), f.Segundo());
  return b;
}

// A source value as an SQL literal of the target's statement.
std::string Literal(const Variant& v, int tipoAdo) {
  if (v.IsNull() || v.IsEmpty()) return "NULL";
  if (tipoAdo == ad::Boolean) {
    const std::string t = v.ComoTexto();
    return (t.empty() || !ModGlobal::TextoABooleano(t, true)) && !(v.Tipo() == Variant::Boolean && v.ComoBooleano())
               ? "0"
               : "1";
  }
  switch (v.Tipo()) {
    case Variant::Boolean: return v.ComoBooleano() ? "1" : "0";
    case Variant::Integer: return std::to_string(v.ComoEntero());
    case Variant::Money: return DB_Dll::SQLValue(v, "@");
    case Variant::Double: {
      char b[40];
      std::snprintf(b, sizeof b, "%.15g", v.ComoDoble());
      return b;
    }
    case Variant::Date: return IsoFecha(v.ComoFecha());
    default: return DB_Dll::SQLValue(v.ComoTexto());
  }
}

std::string PrimerError(DB_Dll& db) {
  if (db.gCnn.Errors.Count() > 0) return db.gCnn.Errors(0).Description;
  return db.ErrorUltimaEjecucion().Description;
}

}  // namespace

ModGruposEmp::ModGruposEmp(Contexto& ctx, Servicios& srv) : ctx_(ctx), srv_(srv) {}

bool ModGruposEmp::TablaReplicable(DB_Dll& db, const std::string& tabla) {
  const std::string deshabilitado = ConfiguracionSync::Valor(&db, "GRP_Deshabilitado");
  if (deshabilitado != "0") return false;
  const std::string t = SinMarca(tabla);
  std::string lista = ConfiguracionSync::Recorta(ConfiguracionSync::Valor(&db, "GRP_Tablas"));
  if (!lista.empty()) {
    if (lista[0] != '|') lista = "|" + lista;
    if (Mayus(lista).find("|" + Mayus(t) + "|") != std::string::npos) return true;
    if (Mayus(tabla).find("V_MV_STATUS") != std::string::npos || Mayus(tabla).find("V_MV_CPTE") != std::string::npos)
      return true;
  }
  return IgualesSinCaso(t, "ma_cuentas_servicios");
}

std::array<std::string, 8> ModGruposEmp::CamposClaveTabla(const std::string& tablaDada) {
  std::array<std::string, 8> c;
  const std::string t = SinMarca(tablaDada);
  auto fija = [&](std::initializer_list<const char*> k) {
    size_t i = 0;
    for (const char* n : k) c[i++] = n;
    return c;
  };
  auto es = [&](const char* n) { return IgualesSinCaso(t, n); };
  auto sinS = [](std::string s) {
    if (!s.empty() && (s.back() == 'S' || s.back() == 's')) s.pop_back();
    return s;
  };
  struct Fila {
    const char* tabla;
    std::initializer_list<const char*> claves;
  };
  static const Fila kPrimeras[] = {
      {"V_TA_CategoriaArticulo", {"IdCategoria"}}, {"s_ta_equiv", {"IDARTICULO", "IDUNIDAD", "IDUNIDAD_EQUIV"}},
      {"V_MA_ARTCATREL", {"IDARTICULO", "IDCATEGORIA"}}, {"V_TA_INTERODBC", {"Proveedor"}},
      {"AC_TRAKOSDIARIA", {"UNEGOCIO", "FECHA", "IDARTICULO"}}, {"AC_TRAKOSMES", {"UNEGOCIO", "FECHA", "IDARTICULO"}},
      {"ta_cai", {"cuenta", "cai", "vencimiento", "tc", "Sucursal", "Letra"}}, {"V_TA_Cpte", {"CODIGO", "TALONARIO"}},
      {"V_TA_PERCEPCION", {"IDPERCEPCION"}}, {"V_TA_RETENCIONES", {"IDRETENCION"}},
      {"V_ta_PoliticaPrecios", {"codigo"}}, {"V_TA_TarifaFlete", {"IdTarifaFlete"}},
      {"V_TA_UnidadNegocio", {"Codigo"}}, {"V_TA_FAMILIAS", {"IdFamilia"}},
      {"V_TA_FAMILIAS_USUARIOS", {"GrupoUser", "IdFamilia"}}};
  for (const Fila& f : kPrimeras)
    if (es(f.tabla)) {
      size_t i = 0;
      for (const char* n : f.claves) c[i++] = n;
      return c;
    }
  static const char* const kReglaVTA[] = {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra",
                                          "V_TA_Deposito", "V_TA_Tecnicos", "V_TA_Tareas", "V_TA_Unidad",
                                          "V_TA_TipoArticulo", "V_TA_Rubros", "V_TA_MotivoStock", "V_TA_CPRA_VTA",
                                          "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"};
  for (const char* n : kReglaVTA)
    if (es(n)) {
      if (es("V_TA_CPRA_VTA")) return fija({"IDCOND_CPRA_VTA"});
      if (es("V_TA_TipoArticulo")) return fija({"IDTIPO"});
      if (es("V_TA_Cajas")) return fija({"IDCajas"});
      c[0] = "ID" + sinS(t.substr(5));
      return c;
    }
  static const char* const kReglaPTA[] = {
      "P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico", "P_TA_FormasDePago",
      "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial", "P_TA_MotivoEgreso", "P_TA_Grupos",
      "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS", "P_TA_TITULOs", "P_TA_ESTADOPOSTULANTE",
      "P_TA_Parentesco", "P_TA_EstadoCivil"};
  for (const char* n : kReglaPTA)
    if (es(n)) {
      c[0] = "ID" + (es("P_TA_Areas") ? t.substr(5) : sinS(t.substr(5)));
      return c;
    }
  if (es("P_SINDICATOS")) return fija({"IdSindicato"});
  if (es("P_TA_Funciones")) {
    c[0] = "ID" + t.substr(5);
    return c;
  }
  static const char* const kReglaTA[] = {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros"};
  for (const char* n : kReglaTA)
    if (es(n)) {
      if (es("TA_TipoArticulo")) return fija({"IDTIPO"});
      c[0] = "ID" + sinS(t.substr(3));
      return c;
    }
  static const Fila kSegundas[] = {
      {"P_MA_Clientes", {"IDCLIENTE"}}, {"TA_Cpte", {"CODIGO", "DESCRIPCION"}}, {"V_MA_ARTICULOS", {"IDARTICULO"}},
      {"MA_ARTICULOS", {"IDARTICULO", "DESCRIPCION"}}, {"MA_MODELOS", {"TIPO_REG", "NOMBRE", "SECUENCIA"}},
      {"MA_CHOFERES", {"CODIGO", "NOMBRES"}}, {"MA_DESTINATARIOS", {"CODIGO", "NOMBRE"}},
      {"MA_VEHICULOS", {"PATENTE", "MODELO"}}, {"MA_CONTACTOS", {"NOMBRE_Y_APELLIDO"}},
      {"MV_EJERCICIOS", {"PERIODO"}}, {"TA_USUARIOS", {"NOMBRE", "GRUPO"}},
      {"MV_APLICACION", {"CUENTA", "TC", "SUCURSAL", "NUMERO", "LETRA", "TCO_ORIGEN", "IDCOMPROBANTE_ORIGEN", "IDCOMPROBANTE_PRINT"}},
      {"MV_ASIENTOS", {"CUENTA", "SECUENCIA", "TC", "SUCURSAL", "NUMERO", "LETRA", "[NUMERO ASIENTO]", "MES_OPERATIVO"}},
      {"MV_ASIENTOSCCOSTO", {"PERIODO", "MES_OPERATIVO", "[NUMERO ASIENTO]", "CUENTA", "SECUENCIA", "CCOSTO", "TIPO_REG"}},
      {"MA_CUENTASCCOSTO", {"CODIGO", "CCOSTO"}}, {"MA_CUENTASCCOSTO_UNEG", {"CODIGO", "CCOSTO", "UNEGOCIO"}},
      {"MA_CUENTAS_CCDIST", {"ID"}}, {"TA_REPORTES", {"NOMBRE"}}};
  for (const Fila& f : kSegundas)
    if (es(f.tabla)) {
      size_t i = 0;
      for (const char* n : f.claves) c[i++] = n;
      return c;
    }
  if (Empieza(t, "TA_")) {
    static const Fila kTA[] = {{"ta_configuracion", {"Clave"}}, {"ta_cotizacion", {"FECHA_HORA"}},
                               {"ta_config_form", {"Formulario", "Usuario", "TipoObjeto", "Nombre"}},
                               {"TA_CONFIG_IMP_CPTE", {"tc", "letra", "usuario"}}, {"TA_LOGOS", {"IDLOGO"}},
                               {"ta_cuentasiva", {"CFI_IVARI"}}, {"ta_menu", {"Menu", "Clave"}},
                               {"TA_RANGOS_DATOS_ADIC", {"DESCRIPCION"}}, {"TA_TAREAS", {"USUARIO", "SISTEMA", "TAREA"}},
                               {"TA_VISTAS", {"Nombre", "Campo", "TipoVista"}},
                               {"TA_MONEDAS_BILLETE", {"CUENTA", "DENOMINACION"}}};
    for (const Fila& f : kTA)
      if (es(f.tabla)) {
        size_t i = 0;
        for (const char* n : f.claves) c[i++] = n;
        return c;
      }
    return fija({"CODIGO"});
  }
  if (Empieza(t, "MA_")) {
    const std::string seis = Mayus(t.substr(0, 6));
    if (seis == "MA_PRO" || seis == "MA_VEN" || seis == "MA_TRA" || seis == "MA_AGE") return fija({"Codigo", "Razon_Social"});
    if (seis == "MA_CLI") return fija({"Codigo", "Codigo_sucursal"});
    if (seis == "MA_CON") return fija({"id"});
    if (seis == "MA_CUE") {
      if (es("MA_CUENTAS_USUARIOS")) return fija({"GrupoUser", "Cuenta"});
      if (es("MA_CUENTAS")) return fija({"codigo"});
      if (es("MA_CUENTASSUC")) return fija({"CODIGO", "SUCURSAL"});
      if (es("MA_CUENTAS_AUTOCPTES")) return fija({"CUENTA", "SUCURSALCUENTA"});
      if (es("MA_CUENTAS_SALDOS")) return fija({"CUENTA", "IDVENDEDOR"});
      return fija({"CODIGO"});
    }
    if (seis == "MA_EST") return fija({"ID"});
    if (es("MA_ClavePIN")) return fija({"CUENTA", "MOTIVO", "FECHASOLICITUD"});
    if (es("MA_SUBDIARIOSCOMPROBANTES")) return fija({"SUBDIARIO", "TC"});
    if (es("MA_CALENDARIO")) return fija({"FECHA"});
    if (es("MA_CASH_CONTROL") || es("MA_CASH-DETALLE") || es("MA_CASH_PROYECTADO") || es("MA_CASH_CTAS_PRINCIPALES"))
      return fija({"ID"});
    if (es("MA_CASH-GRUPO")) return fija({"CODIGO_CASH"});
    return fija({"Codigo"});
  }
  if (Empieza(t, "[MA")) {
    if (Mayus(t.substr(0, 6)) == "[MA_CA") return fija({"Codigo", "nombre"});
    return c;
  }
  if (Empieza(t, "MV_")) {
    const std::string seis = Mayus(t.substr(0, 6));
    if (seis == "MV_PRO") return fija({"ID", "ASUNTO"});
    if (seis == "MV_AGE") return fija({"ID"});
    return c;
  }
  static const Fila kUltimas[] = {
      {"v_ta_input_compras", {"IdMotivoCpra", "CondIva"}}, {"v_ta_input_trakos", {"IdMotivoVta", "CondIva"}},
      {"v_ta_colores", {"Color"}}, {"v_ta_ctrl_chequeras", {"idbanco", "Serie", "Talonario"}},
      {"v_ta_cuentascomision", {"id"}}, {"v_ta_interfaces", {"nombre"}},
      {"V_TA_Interfaces_Detalle", {"INTERFACE", "NOMBRE_CAMPO"}},
      {"V_TA_Interfaces_asignacionCampos", {"INTERFACE", "CAMPO_ORIGEN", "CAMPO_TABLA", "TABLA_ORIGEN", "CAMPO"}},
      {"V_TA_Interfaces_EquiSueldo", {"TIPO", "SECUENCIA"}},
      {"V_TA_Interfaces_Equivalencia", {"INTERFACE", "CAMPO_ORIGEN", "CAMPO"}},
      {"V_TA_INTERFACES_FILTROS", {"NOMBRE_INTERFACE", "CAMPO"}}, {"v_ta_vendedores", {"idvendedor"}},
      {"v_ta_vendedorescm", {"idvendedor"}}, {"P_MA_FAMILIAR", {"IDEMPRESA", "LEGAJO", "APELLIDO", "NOMBRE"}},
      {"P_MA_LEGAJOS", {"IDEMPRESA", "LEGAJO"}}, {"V_MA_INSUMOS", {"IDARTICULO", "IDARTICULOINSUMO"}},
      {"V_MA_PRECIOS", {"IDLISTA", "TipoLista", "IDARTICULO"}}, {"V_MA_PRECIOSCAB", {"IDLISTA", "TIPOLISTA"}},
      {"V_MV_STATUS", {"TC", "IDCOMPROBANTE", "IDTAREA", "FECHAHORA"}},
      {"V_MV_CPTE", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO"}},
      {"V_MV_CPTE_ELECTRONICOS", {"TC", "IDCOMPROBANTE", "IDREQUERIMIENTO"}},
      {"V_MV_CPTE_OBSERV", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA"}},
      {"V_MV_CPTEACCIONES", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "TIPO_ACCION", "FECHAHORA", "SYSTEMUSER"}},
      {"V_MV_CPTEDOC", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "DOCUMENTO"}},
      {"V_MV_CPTEENCOMISION", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "IMPORTE"}},
      {"V_MV_CPTEINSUMOS", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDARTICULO", "SECUENCIA"}},
      {"V_MV_CPTETAREAS", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "IDTAREA", "SECUENCIA"}},
      {"V_MV_CPTETERCEROS", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "DETALLE"}},
      {"C_MV_CPTE", {"TC", "IDCOMPROBANTE", "CUENTA"}}, {"C_MV_CPTE_OBSERV", {"TC", "IDCOMPROBANTE", "CUENTA", "TIPO_OBS"}},
      {"C_MV_CPTEINSUMOS", {"TC", "IDCOMPROBANTE", "CUENTA", "IDARTICULO", "CANTIDAD"}},
      {"C_MV_CPTETAREAS", {"TC", "IDCOMPROBANTE", "CUENTA", "IDTAREA", "HORAS"}},
      {"P_MV_CTROLHORARIOS", {"IDEMPRESA", "LEGAJO", "FECHAOPERATIVA"}},
      {"P_MV_LIQUIDACIONES", {"EMPRESA", "NRO_LiQ", "LEGAJO", "PRIORIDAD", "CONCEPTO"}},
      {"P_MV_LIQUIDACIONESCAB", {"EMPRESA", "NRO_LiQ", "LEGAJO"}},
      {"V_MV_COMANDA", {"COMANDA", "IDCOMPROBANTE", "IDCOMPROBANTEG"}},
      {"V_MV_PRECIOSHIS", {"FECHAHORA", "IDARTICULO", "USUARIO"}},
      {"V_MV_STOCK", {"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "SECUENCIA", "IDARTICULO"}}};
  for (const Fila& f : kUltimas)
    if (es(f.tabla)) {
      size_t i = 0;
      for (const char* n : f.claves) c[i++] = n;
      return c;
    }
  return c;
}

std::string ModGruposEmp::VerificaCampos(DB_Dll& db, const std::string& tabla,
                                         const std::array<std::string, 5>& excluidas, bool corchetes,
                                         std::string& tiposDatos) {
  tiposDatos.clear();
  std::string r;
  Recordset rs = db.gCnn.OpenSchema(ad::SchemaColumns, {Variant(db.gDBName), Variant(), Variant(tabla), Variant()});
  for (; rs.State() == ad::StateOpen && !rs.Eof(); rs.MoveNext()) {
    const std::string nombre = rs("COLUMN_NAME").Value().ComoTexto();
    bool fuera = false;
    for (const std::string& e : excluidas) fuera = fuera || (!e.empty() && IgualesSinCaso(e, nombre));
    if (fuera) continue;
    r += (r.empty() ? "" : ",") + (corchetes ? "[" + nombre + "]" : nombre);
    tiposDatos += (tiposDatos.empty() ? "" : ",") + rs("DATA_TYPE").Value().ComoTexto();
  }
  return r;
}

std::string ModGruposEmp::Condicion(const std::string& condicion, const std::array<std::string, 8>& campos,
                                    const std::array<std::string, 6>& valores) {
  std::string c;
  if (!condicion.empty())
    c = Mayus(condicion).find("WHERE ") != std::string::npos
            ? (condicion[0] == ' ' ? condicion : " " + condicion)  // never glued to the table's name
            : " WHERE " + condicion;
  for (size_t i = 0; i < valores.size(); ++i) {
    if (valores[i].empty() || campos[i].empty()) continue;
    c += (c.empty() ? " WHERE " : " AND ") + campos[i] + " = " + valores[i];
  }
  return c;
}

Resultado ModGruposEmp::ReplicaEnEmpresasGrupo(std::string& tabla, int operacion,
                                               const std::array<std::string, 6>& valores,
                                               const std::string& condicion) {
  tabla = SinMarca(tabla);
  bool conClave = !ConfiguracionSync::Recorta(condicion).empty();
  const auto campos = CamposClaveTabla(tabla);
  for (size_t i = 0; i < valores.size(); ++i) conClave = conClave || (!valores[i].empty() && !campos[i].empty());
  if (!conClave)
    return Resultado::Falla(kRutina, "La copia de " + tabla +
                                         " a los puntos de venta del grupo necesita la clave de la fila "
                                         "o una condición: no se copió nada.");
  DB_Dll& db = ctx_.Db();
  bool todo = true;
  const std::string excepcion = ColumnaExcepcion(tabla);
  std::vector<Destino> destinos;
  try {
    Recordset rs = db.gCnn.Execute("SELECT * FROM V_TA_TPV WHERE INTERNET = 0 AND BAJA = 0 ORDER BY CODIGO");
    for (; rs.State() == ad::StateOpen && !rs.Eof(); rs.MoveNext()) {
      if (excepcion.empty()) continue;
      if (excepcion != "*") {
        const Variant f = rs(excepcion).Value();
        if (!f.IsNull() && !f.IsEmpty() && f.ComoBooleano()) continue;
      }
      Destino d;
      d.tipos = "111";
      d.servidor = ModGlobal::ExtraeNombreServidor(ConfiguracionSync::Recorta(rs("Server").Value().ComoTexto()));
      d.base = ConfiguracionSync::Recorta(rs("Dbname").Value().ComoTexto());
      d.usuario = ConfiguracionSync::Recorta(rs("Usuario").Value().ComoTexto());
      d.clave = gUtil().Decodifica(rs("Password").Value().ComoTexto());
      d.descripcion = rs("Descripcion").Value().ComoTexto();
      d.codigo = rs("CODIGO").Value().ComoTexto();
      destinos.push_back(d);
    }
  } catch (const ErrorEjecucion& e) {
    return Resultado::Falla(e.Info(), kRutina);
  }
  for (size_t i = 0; i < destinos.size(); ++i)
    if (!CopiaEnDestino(destinos[i], tabla, operacion, valores, condicion)) todo = false;
  if (TablaReplicable(db, tabla)) {
    Destino g;
    g.tipos = ConfiguracionSync::Valor(&db, "GRP_Tipos");
    g.servidor = ConfiguracionSync::Valor(&db, "GRP_Server");
    if (const size_t p = g.servidor.find(':'); p != std::string::npos) g.servidor.erase(p);
    g.base = ConfiguracionSync::Valor(&db, "GRP_Base");
    g.usuario = ConfiguracionSync::Valor(&db, "GRP_User");
    g.clave = gUtil().Decodifica(ConfiguracionSync::Valor(&db, "GRP_Password"));
    g.descripcion = "servidor del grupo " + g.servidor;
    if (!CopiaEnDestino(g, tabla, operacion, valores, condicion)) todo = false;
  }
  if (!todo)
    return Resultado::Falla(kRutina, "La copia de " + tabla + " no llegó a todos los puntos de venta del grupo.");
  return Resultado::Ok();
}

bool ModGruposEmp::CopiaEnDestino(const Destino& d, const std::string& tabla, int operacion,
                                  const std::array<std::string, 6>& valores, const std::string& condicion) {
  DB_Dll& db = ctx_.Db();
  Prompter& prompt = Servicios::Requiere(srv_.prompt, "prompt");
  auto tipo = [&](size_t i) { return d.tipos.size() > i && d.tipos[i] == '1'; };
  DB_Dll destino;
  destino.gServidor = d.servidor;
  destino.gDBName = d.base;
  destino.gUsuario = d.usuario;
  destino.gUserPassWord = d.clave;
  destino.OpenServerADODB(false, ad::UseClient, {}, false, false);
  const bool abierta = destino.gOpenFlag && destino.gCnn.State() == ad::StateOpen;
  if (!d.codigo.empty() && db.gCnn.Motor()) {
    // The point of sale's state, as the reachability check leaves it.
    long long n = 0;
    std::vector<Variant> v = {Variant(d.codigo)};
    if (!abierta) v.insert(v.begin(), Variant(FechaSql::Iso(FechaSql::Ahora())));
    (void)db.gCnn.Motor()->EjecutarPropio(
        abierta ? "UPDATE V_TA_TPV SET CONECTADO = 1 WHERE CODIGO = ?"
                : "UPDATE V_TA_TPV SET CONECTADO = 0, ULTIMA_DETECCION = ? WHERE CODIGO = ?",
        v, &n);
  }
  if (!abierta) {
    prompt.MsgBox("No se pudo conectar al Punto de trakos " + d.descripcion, msg::OKOnly | msg::Information,
                  "Aviso al operador");
    return false;
  }
  const std::string cond = Condicion(condicion, CamposClaveTabla(tabla), valores);
  std::string tipos;
  const std::string columnas =
      VerificaCampos(destino, tabla, {"ID", "IMAGEN", "TRANSMISION", "RECEPCION", "OBSERVACIONES"}, false, tipos);
  auto fallaInsert = [&](const std::string& desc) {
    prompt.MsgBox("Error en base de datos " + desc, msg::OKOnly | msg::Information, "Atencion");
    return false;
  };
  auto fallaCambio = [&](const std::string& sql, const std::string& desc, long nativo) {
    std::vector<Variant> v = {Variant(std::string("pdv/") + d.servidor), Variant(nativo),
                              Variant(desc.substr(0, 250)), Variant(sql)};
    long long n = 0;
    if (db.gCnn.Motor())
      (void)db.gCnn.Motor()->EjecutarPropio(
          "INSERT INTO AUX_ERR (Proceso, fecha, Error, Descripcion, sql) VALUES (?, CURRENT_TIMESTAMP, ?, ?, ?)", v, &n);
    prompt.MsgBox(desc + "\r\nNo se pudo actualizar la base de datos " + d.base + " Server: " + d.servidor,
                  msg::OKOnly | msg::Critical, "Atención");
    return false;
  };
  try {
    if (operacion == 1 || operacion == 2) {
      Recordset existente = destino.gCnn.Execute("SELECT * FROM " + tabla + cond);
      const bool hay = existente.State() == ad::StateOpen && !existente.Eof();
      if (!hay) {
        if (!tipo(0)) return true;
        Recordset fuente = db.gCnn.Execute("SELECT " + columnas + " FROM " + tabla + cond);
        std::string valoresTexto;
        for (; fuente.State() == ad::StateOpen && !fuente.Eof(); fuente.MoveNext()) {
          valoresTexto.clear();
          for (long i = 0; i < fuente.FieldCount(); ++i)
            valoresTexto += (i ? "," : "") + Literal(fuente(i).Value(), fuente(i).Type());
        }
        if (valoresTexto.empty()) return true;
        const std::string sql = "INSERT INTO " + tabla + "(" + columnas + ")  VALUES (" + valoresTexto + ")";
        if (!destino.EjecutaConsultaSQL(sql) || destino.gCnn.Errors.Count() > 0) return fallaInsert(PrimerError(destino));
        return true;
      }
      if (!tipo(1)) return true;
      Recordset fuente = db.gCnn.Execute("SELECT * FROM  " + tabla + cond);
      if (fuente.State() != ad::StateOpen || fuente.Eof()) return true;
      std::string cambios;
      for (long i = 0; i < existente.FieldCount(); ++i) {
        const std::string nombre = existente(i).Name();
        if (IgualesSinCaso(nombre, "ID") || IgualesSinCaso(nombre, "IMAGE") ||
            IgualesSinCaso(nombre, "OBSERVACIONES") || IgualesSinCaso(nombre, "DescripcionAdicional") ||
            !fuente.TieneCampo(nombre))
          continue;
        const Variant& nuevo = fuente(nombre).Value();
        if (IgualesSinCaso(gUtil().NuloATexto(existente(i).Value()), gUtil().NuloATexto(nuevo))) continue;
        cambios += (cambios.empty() ? "" : ", ") + nombre + "=" + Literal(nuevo, fuente(nombre).Type());
      }
      if (cambios.empty()) return true;
      const std::string sql = "UPDATE " + tabla + " SET " + cambios + cond;
      if (!destino.EjecutaConsultaSQL(sql) || destino.gCnn.Errors.Count() > 0) {
        const long nativo = destino.gCnn.Errors.Count() > 0 ? destino.gCnn.Errors(0).NativeError : 0;
        return fallaCambio(sql, PrimerError(destino), nativo);
      }
      return true;
    }
    if (operacion == 3) {
      if (!tipo(2)) return true;
      const std::string sql = "DELETE " + tabla + cond;
      if (!destino.EjecutaConsultaSQL(sql) || destino.gCnn.Errors.Count() > 0) {
        const long nativo = destino.gCnn.Errors.Count() > 0 ? destino.gCnn.Errors(0).NativeError : 0;
        return fallaCambio(sql, PrimerError(destino), nativo);
      }
    }
    return true;
  } catch (const ErrorEjecucion& e) {
    prompt.MsgBox(e.Info().Description + "\r\nNo se pudo actualizar la base de datos " + d.base + " Server: " +
                      d.servidor,
                  msg::OKOnly | msg::Critical, "Atención");
    return false;
  }
}
