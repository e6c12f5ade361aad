// Account look-ups, balances and rights on accounts of ModGlobalConsultas.
#include <cctype>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/mod_global_consultas.h"
#include "lookup/texto_consultas_p.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "session/globales.h"
#include "session/mod_global.h"

using consultas::Q;
using consultas::Recorta;

namespace {

// Opens a statement of these queries; a statement the database refused
// (already shown by the data layer) reaches the caller as an error.
bool AbreOFalla(const std::string& sql, Recordset& rs, bool soloLectura) {
  // The result only tells whether there is a row. No row is a normal answer, so a refused
  // statement is recognised by the recordset not being open.
  const bool fila = consultas::Abre(sql, rs, soloLectura);
  if (rs.State() != ad::StateOpen)
    throw ErrorEjecucion(errnum::ObjectClosed, "No se pudo leer: " + sql, "ModGlobal");
  return fila;
}

// The recordset must stand on a row; callers use it only after a search that found one.
std::string CodigoDeFila(Recordset& rs) { return gUtil().NuloATexto(rs("Codigo").Value()); }

// What a branch of MA_CUENTASSUC (alias s) gives over its account's column
// of the same name (alias c): its own value where it holds one; its street
// and number together, when it has a street; blocked or withdrawn when
// either is.
std::string ColumnaDeSucursal(const std::string& nombre) {
  // Upper case serves only for the comparisons. A name that NombreColumna has put in quotes
  // matches none of them and so reads the account's column.
  const std::string n = MayusculasAscii(nombre);
  const std::string c = "c." + nombre;
  // COALESCE takes the first value that is not Null, so an empty text in the branch still wins
  // over the account's name.
  if (n == "RAZON_SOCIAL" || n == "DESCRIPCION")
    return "COALESCE(s.RAZON_SOCIAL, s.NOMBRE, " + c + ")";
  // The street decides for the number too. A branch with a street but a Null number gives a Null
  // number, not the account's, which would make up an address that belongs to neither.
  const std::string calle = "COALESCE(s.CALLE, s.DOMICILIO)";
  if (n == "CALLE" || n == "DOMICILIO" || n == "NUMERO")
    return "CASE WHEN " + calle + " IS NULL THEN " + c + " ELSE " +
           (n == "NUMERO" ? std::string("s.NUMERO") : calle) + " END";
  // The branch can only add a restriction: its 0 or Null falls back to the account's flag and
  // never lifts it.
  if (n == "BLOQUEO" || n == "DADA_DE_BAJA")
    return "CASE WHEN s." + n + " = 1 THEN 1 ELSE " + c + " END";
  // Each name here is written as a column of alias s, so it must exist in MA_CUENTASSUC; otherwise
  // the database refuses the whole statement.
  static const char* const propias[] = {"LOCALIDAD",
                                        "CPOSTAL",
                                        "PROVINCIA",
                                        "TELEFONO",
                                        "TIPO_DOCUMENTO",
                                        "NUMERO_DOCUMENTO",
                                        "IVA",
                                        "IDMOTIVOVTA",
                                        "IDMOTIVOCPRA",
                                        "IDLISTA",
                                        "CLASE",
                                        "IDCOND_CPRA_VTA",
                                        "OBSERVACIONES",
                                        "RETIBR_IDRETENCION",
                                        "RETIVA_IDRETENCION",
                                        "PROCEDENCIA"};
  for (const char* propia : propias)
    if (n == propia) return "COALESCE(s." + n + ", " + c + ")";
  // The account may carry this column under another name than the branch's TIPO_DOCUMENTO.
  if (n == "DOCUMENTO_TIPO") return "COALESCE(s.TIPO_DOCUMENTO, " + c + ")";
  return c;
}

// A column name the database gave, written for SQL text.
std::string NombreColumna(const std::string& nombre) {
  // Letters, digits and underscores pass unchanged. Anything else is wrapped in double quotes with
  // inner quotes doubled: a"b becomes "a""b". The cast matters because isalnum is undefined for
  // negative char values.
  bool simple = !nombre.empty();
  for (char ch : nombre)
    simple = simple && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_');
  if (simple) return nombre;
  std::string r = "\"";
  for (char ch : nombre) r += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return r + "\"";
}

}  // namespace

// Rs is left open for the caller. Without a branch, Codigo is tried first as CODIGO and then as
// CODIGOOPCIONAL, and a hit on the second rewrites Codigo with the account's main code. With a
// branch only CODIGO is tried and Codigo stays as given.
bool ModGlobalConsultas::BuscaCuentaSucursal(std::string_view Tabla, std::string& Codigo,
                                             Recordset& Rs, bool SoloLectura, int32_t Sucursal) {
  const std::string tabla =
      IgualesSinCaso(Recorta(Tabla), "MA_CUENTASSUC") ? "MA_CUENTAS" : std::string(Tabla);
  // A branch is found by its own row and read as its account's row with the
  // branch's own data over it (name, address, and whatever else the branch
  // row holds): every caller goes on to read the account's data (blocked,
  // VAT condition, price list...), which a branch row need not repeat.
  if (Sucursal >= 1) {
    Recordset columnas;
    // No row meets 1 = 0, but the open recordset still describes the columns. The list is
    // therefore built from whatever table or view was asked for.
    AbreOFalla("SELECT * FROM " + tabla + " with(nolock) WHERE 1 = 0", columnas, true);
    std::string lista;
    for (long i = 0; i < columnas.FieldCount(); ++i) {
      const std::string nombre = NombreColumna(columnas.Fields(i).Name());
      // The alias gives every column its original name back, so callers read a branch's row
      // exactly as they read an account's.
      lista += (lista.empty() ? "" : ", ") + ColumnaDeSucursal(nombre) + " AS " + nombre;
    }
    columnas.Close();
    // The inner join makes a missing branch a plain "not found", even when the account itself
    // exists.
    return AbreOFalla("SELECT " + lista + " FROM " + tabla +
                          " c  with(nolock)  INNER JOIN ma_cuentassuc s  with(nolock)  ON "
                          "s.CODIGO = c.CODIGO WHERE c.CODIGO = " +
                          Q(Recorta(Codigo)) + " and s.SUCURSAL = " + std::to_string(Sucursal),
                      Rs, SoloLectura);
  }
  if (AbreOFalla("SELECT * FROM " + tabla + "  with (nolock)  WHERE CODIGO = " + Q(Recorta(Codigo)),
                 Rs, SoloLectura))
    return true;
  if (!AbreOFalla(
          "SELECT * FROM " + tabla + " with(nolock)   WHERE CODIGOOPCIONAL = " + Q(Recorta(Codigo)),
          Rs, SoloLectura))
    return false;
  Codigo = CodigoDeFila(Rs);
  return true;
}

// PorOpcional chooses which column is tried first; the other follows when that finds nothing.
// Starting with false, a code that matches only CodigoOpcional returns true, sets PorOpcional and
// puts the row's Codigo in place of what was typed.
bool ModGlobalConsultas::BuscaCuentaCodigo(std::string& Codigo, Recordset& Rs, bool SoloLectura,
                                           bool& PorOpcional) {
  // Both statements are built before Codigo can be rewritten, so both search for the value as
  // typed.
  const std::string porCodigo =
      "SELECT * FROM MA_CUENTAS  with(nolock)  WHERE Codigo =  " + Q(Codigo);
  const std::string porOpcional =
      "SELECT * FROM MA_CUENTAS  with(nolock)  WHERE CodigoOpcional =  " + Q(Codigo);
  if (AbreOFalla(PorOpcional ? porOpcional : porCodigo, Rs, SoloLectura)) {
    Codigo = CodigoDeFila(Rs);
    return true;
  }
  if (PorOpcional) return AbreOFalla(porCodigo, Rs, SoloLectura);
  if (!AbreOFalla(porOpcional, Rs, SoloLectura)) return false;
  PorOpcional = true;
  Codigo = CodigoDeFila(Rs);
  return true;
}

// Tries the number as typed, then without separators, then rewritten with each separator in turn,
// and returns the code of the first match or an empty text. NroDocumento is unchanged by a hit on
// the first two tries; after them it holds the bare number, even when nothing is found.
std::string ModGlobalConsultas::BuscaCuentaPorDocumento(std::string& NroDocumento, bool EsCliente) {
  const char* tabla = EsCliente ? "VT_CLIENTES" : "VT_PROVEEDORES";
  auto busca = [&](const std::string& s, std::string& codigo) {
    Recordset rs;
    if (!gDB().ExisteEnTabla(tabla, s, "NUMERO_DOCUMENTO", &rs, DB_Dll::kTexto, {}, true))
      return false;
    codigo = CodigoDeFila(rs);
    return true;
  };
  std::string codigo;
  if (busca(NroDocumento, codigo)) return codigo;
  std::string s = NroDocumento;
  for (const char* sep : {"-", "/", "\\", ".", " "}) s = gUtil().Reemplaza(s, sep, "");
  if (busca(s, codigo)) return codigo;
  NroDocumento = Recorta(s);
  const std::string& n = NroDocumento;
  // Short numbers are not rewritten in three parts. The test also keeps the unsigned n.size() - 3
  // below from wrapping round.
  if (n.size() <= 6) return {};
  for (const char* sep : {"-", "/", "\\", ".", " "}) {
    // Splits off the first two characters and the last one: "20123456789" with "-" becomes
    // "20-12345678-9".
    const std::string escrito =
        n.substr(0, 2) + sep + n.substr(2, n.size() - 3) + sep + n.substr(n.size() - 1);
    if (busca(escrito, codigo)) return codigo;
  }
  return {};
}

TipoImporte ModGlobalConsultas::ObtieneSaldoCuenta(const Variant& Cuenta,
                                                   std::string_view Vendedor) {
  const std::string cuenta = Cuenta.ComoTexto();
  // The account named in this setting always has a zero balance, and no query is made for it.
  if (IgualesSinCaso(Recorta(ModGlobal::Cfg("CuentaConsunmidorFinal")), Recorta(cuenta)))
    return TipoImporte();
  Recordset rs;
  // No row and a Null value both count as zero. The Null case is needed because a SUM over no rows
  // still returns one row, holding Null.
  auto lee = [&](const std::string& sql, const char* campo) {
    if (!AbreOFalla(sql, rs, true)) return TipoImporte();
    const Variant v = rs(campo).Value();
    return v.IsNull() ? TipoImporte() : v.ComoImporte();
  };
  TipoImporte saldo;
  // Here balances are read ready-made, by account and seller; the row with an empty idvendedor
  // serves when no seller is given.
  if (gSaldosDesdeCentral) {
    if (Vendedor.empty())
      saldo = lee(
          "Select * from ma_cuentas_saldos where Cuenta = " + Q(cuenta) + " and idvendedor = ''",
          "Saldo");
    else
      saldo = lee("Select * from ma_cuentas_saldos where Cuenta = " + Q(cuenta) +
                      " and idvendedor = " + Q(gUtil().CompletaCodigo(Vendedor)),
                  "Saldo");
  } else if (!Vendedor.empty()) {
    const std::string v = Q(gUtil().CompletaCodigo(Vendedor, 4));
    // A seller's balance is worked out from two sums: 1000 unpaid less 300 in pending credits
    // gives 700.
    const TipoImporte debe =
        lee("Select SUM(SALDO) AS TOTALDEBE from VE_CPTES_IMPAGOS where Cuenta = " + Q(cuenta) +
                " AND IdVendedor = " + v,
            "TOTALDEBE");
    const TipoImporte haber =
        lee("Select SUM(SALDO) AS TOTALHABER from VE_CPTES_CREDITOS_PENDIENTES where Cuenta = " +
                Q(cuenta) + " AND IdVendedor = " + v,
            "TOTALHABER");
    saldo = debe - haber;
  } else {
    saldo = lee("Select * from Ve_SaldosCta where Cuenta = " + Q(cuenta), "Saldo");
  }
  // lee uses the one recordset for every query, so it is closed once, here at the end.
  gDB().CierraRecordset(rs);
  return saldo;
}

// Access is open unless something restricts it: true when blocking is off, when the user has no
// group, or when the account has no rows in MA_CUENTAS_USUARIOS. Once an account has rows, only
// the groups listed there get in.
bool ModGlobalConsultas::UsuarioHabilitadoCuenta(std::string_view Usuario,
                                                 std::string_view Cuenta) {
  if (!gBloqueoActivo) return true;
  const std::string grupo = Recorta(
      gDB()
          .DatosTabla("TA_USUARIOS", Usuario, "GRUPO", "NOMBRE", DB_Dll::kTexto, {}, true, false)
          .ComoTexto());
  if (grupo.empty()) return true;
  if (gDB().ExisteEnTabla("MA_CUENTAS_USUARIOS", Cuenta, "CUENTA", nullptr, DB_Dll::kTexto,
                          " CUENTA = " + Q(Cuenta) + " AND GRUPOUSER = " + Q(grupo), true))
    return true;
  // Reached when the group has no row of its own. If the account is listed for group A only, a
  // user of group B is refused; if it is listed for nobody, the user is let in.
  return !gDB().ExisteEnTabla("MA_CUENTAS_USUARIOS", Cuenta, "CUENTA", nullptr, DB_Dll::kTexto, {},
                              true);
}

std::string ModGlobalConsultas::ConsultaMediosPagoUsuario() {
  const std::string usuario = gDB().gUsuario;
  Recordset rs;
  // One row for the user is enough to switch from the whole list to the user's own.
  const bool restringido =
      AbreOFalla("select * from ma_cuentas_usuarios where grupouser = " + Q(usuario), rs, true);
  Lib_ClsCons3& c = gConsultas();
  // Both statements below must select this column, as it is the one the look-up returns.
  c.CampoDevuelto = "CodigoOpcional";
  // The whole list leaves out accounts whose payment kind is Null or empty;
  // the user's own list leaves out only a Null kind.
  const std::string sql =
      !restringido
          ? std::string(
                "Select Descripcion ,CodigoOpcional, Codigo from ma_cuentas where (MedioDePago "
                "is not null AND mediodepago <> '')  order by Descripcion, CodigoOpcional ")
          : "SELECT dbo.MA_CUENTAS.DESCRIPCION, "
            "dbo.MA_CUENTAS.CodigoOpcional,dbo.MA_CUENTAS_USUARIOS.Cuenta, "
            "dbo.MA_CUENTAS_USUARIOS.GrupoUser, dbo.MA_CUENTAS.MedioDePago "
            " FROM dbo.MA_CUENTAS_USUARIOS LEFT OUTER JOIN dbo.MA_CUENTAS ON "
            "dbo.MA_CUENTAS_USUARIOS.Cuenta = dbo.MA_CUENTAS.CODIGO"
            " WHERE  (dbo.MA_CUENTAS.MedioDePago <> N'' OR NOT (dbo.MA_CUENTAS.MedioDePago IS "
            "NULL)) "
            "AND     (dbo.MA_CUENTAS_USUARIOS.GrupoUser = " +
                Q(usuario) + ")";
  std::string vacio;
  c.ConsultaSearch(sql, &c.CmpsDevueltos, vacio, vacio, vacio, vacio, false, vacio);
  return c.ValorDevuelto.ComoTexto();
}

// On return CodigoOpcional holds the account's main code instead of the optional one, whether the
// answer is true or false. Only a blank input returns before that exchange.
bool ModGlobalConsultas::ValidaMedioPagoUsuario(std::string& CodigoOpcional) {
  CodigoOpcional = Recorta(CodigoOpcional);
  if (CodigoOpcional.empty()) return false;
  // ma_cuentas_usuarios identifies accounts by their main code, so the exchange must come before
  // the queries on it.
  CodigoOpcional = gDB()
                       .DatosTabla("MA_CUENTAS", CodigoOpcional, "Codigo", "CODIGOOPCIONAL",
                                   DB_Dll::kTexto, {}, true, false)
                       .ComoTexto();
  const std::string usuario = gDB().gUsuario;
  Recordset rs;
  bool puede = AbreOFalla("select * from ma_cuentas_usuarios where grupouser=" + Q(usuario) +
                              " and cuenta=" + Q(CodigoOpcional),
                          rs, true);
  // A user with no rows at all is not restricted and may use the account. A user with rows for
  // other accounts only is refused.
  if (!puede)
    puede =
        !AbreOFalla("select * from ma_cuentas_usuarios where grupouser=" + Q(usuario), rs, true);
  gDB().CierraRecordset(rs);
  return puede;
}
