// Card issuers; see rt_tarjetas.h.
#include "payment/rt_tarjetas.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/transaccion_grabacion.h"
#include "payment/texto_pago.h"
#include "platform/avisos/dll_display.h"
#include "platform/cls_utiles.h"
#include "session/conexion_central.h"
#include "session/globales.h"
#include "session/mod_global.h"

namespace {

using texto_pago::Igual;
using texto_pago::Recorta;
using texto_pago::Texto;

std::string Q(const std::string& v) { return DB_Dll::SQLValue(Variant(v)); }

// Runs one statement on `db`; false with the error when it failed.
bool Ejecuta(DB_Dll& db, const std::string& sql, ErrorInfo& e, const char* rutina) {
  if (db.EjecutaConsultaSQL(sql) && db.gCnn.Errors.Count() == 0) return true;
  e = db.gCnn.Errors.Count() > 0 ? ErrorInfo{db.gCnn.Errors.Item(0).NativeError,
                                             db.gCnn.Errors.Item(0).Description, rutina}
                                 : db.ErrorUltimaEjecucion();
  if (e.Number == 0) e.Number = Resultado::ErrorFallaSinNumero;
  if (e.Source.empty()) e.Source = rutina;
  return false;
}

}  // namespace

namespace {

// Bytes of the UTF-8 character that begins with `c`.
size_t LargoCaracter(unsigned char c) { return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }

// The first `n` characters of a UTF-8 text (all of it when shorter).
std::string PrimerosCaracteres(const std::string& t, size_t n) {
  size_t i = 0;
  for (size_t k = 0; k < n && i < t.size(); ++k)
    i += LargoCaracter(static_cast<unsigned char>(t[i]));
  return t.substr(0, std::min(i, t.size()));
}

size_t Caracteres(const std::string& t) {
  size_t n = 0;
  for (size_t i = 0; i < t.size(); i += LargoCaracter(static_cast<unsigned char>(t[i]))) ++n;
  return n;
}

// `t` without its leading `inicio` (one of the given spellings), once.
bool QuitaInicio(std::string& t, std::initializer_list<std::string_view> inicio) {
  for (std::string_view i : inicio)
    if (t.starts_with(i)) {
      t.erase(0, i.size());
      return true;
    }
  return false;
}

// A LIKE pattern for the texts that begin with `p`: the pattern characters
// of `p` stand for themselves.
std::string EmpiezaCon(const std::string& p) {
  std::string e;
  for (char c : p) {
    if (c == '%' || c == '_' || c == '[' || c == '\\') e += '\\';
    e += c;
  }
  return DB_Dll::SQLValue(Variant(e + "%")) + " ESCAPE '\\'";
}

}  // namespace

void Rt_Tarjetas::IdentificaTarjetaPorBanda(std::string& Banda, std::string& Emisor,
                                            std::string& Cuenta, std::string& Codigo) {
  Codigo.clear();
  if (Caracteres(Banda) < kLargoEmisor) return;
  // The reader's line ends, then the start characters it types before the
  // card number: "%" and the format letter "B" of track 1, and the "ñ" a
  // Spanish keyboard gives for the ";" of track 2, each at most once.
  std::string t = gUtil().QuitaCaracteres(Banda, "\r", "\r\n");
  t = gUtil().QuitaCaracteres(t, "\r");
  QuitaInicio(t, {"%"});
  QuitaInicio(t, {"B", "b"});
  QuitaInicio(t, {"ñ", "Ñ"});
  Banda = t;
  Emisor = Recorta(PrimerosCaracteres(t, kLargoEmisor));
  Cuenta.clear();
  // The stored issuers that begin with the issuer code, then with each of
  // its shorter heads: the first found names the account.
  DB_Dll& db = gDB();
  for (std::string p = Emisor; !p.empty(); p = PrimerosCaracteres(p, Caracteres(p) - 1)) {
    Recordset rs;
    db.AbrirRecordset("SELECT * FROM TA_TARJETAS WHERE EMISOR LIKE " + EmpiezaCon(p), rs, nullptr,
                      0, 1);
    const bool hay = rs.State() == ad::StateOpen && !rs.Eof();
    if (hay) Cuenta = Recorta(rs("CUENTA").Value().ComoTexto());
    db.CierraRecordset(rs);
    if (hay) break;
  }
  if (Cuenta.empty()) return;
  Recordset rs;
  db.AbrirRecordset("select * from ma_cuentas where codigo = " + Q(Cuenta), rs, nullptr, 0, 1);
  if (rs.State() == ad::StateOpen && !rs.Eof())
    Codigo = Recorta(rs("CODIGOOPCIONAL").Value().ComoTexto());
  db.CierraRecordset(rs);
}

std::string Rt_Tarjetas::IdCliente() {
  // The statistics database holds it; without one, the main database does.
  return Recorta(gDBEstadisticas().gOpenFlag ? ModGlobal::CfgQK("FTP_CODIGOCTA")
                                             : ModGlobal::Cfg("FTP_CODIGOCTA"));
}

Resultado Rt_Tarjetas::RegistraEmisor(std::string_view Prefijo, std::string_view Cuenta) {
  constexpr const char* kRutina = "RegistraEmisor";
  const std::string prefijo = Recorta(Prefijo);
  if (prefijo.empty()) return Resultado::Falla(kRutina, "La tarjeta leída no tiene emisor.");
  const std::string cliente = IdCliente();
  DB_Dll& db = gDB();
  try {
    TransaccionGrabacion t(db.gCnn);
    ErrorInfo e;
    if (!Ejecuta(db,
                 "DELETE FROM TA_TARJETAS WHERE IDCLIENTE = " + Q(cliente) +
                     " AND EMISOR = " + Q(prefijo),
                 e, kRutina) ||
        !Ejecuta(db,
                 "INSERT INTO TA_TARJETAS (IDCLIENTE, CUENTA, EMISOR, BAJA, PENDIENTE) VALUES (" +
                     Q(cliente) + ", " + Q(Recorta(Cuenta)) + ", " + Q(prefijo) + ", 0, 1)",
                 e, kRutina))
      return Resultado::Falla(e, kRutina);
    if (!t.Confirma()) return Resultado::Falla(t.Error(), kRutina);
    return Resultado::Ok();
  } catch (const ErrorEjecucion& e) {
    return Resultado::Falla(e.Info(), kRutina);
  }
}

// ---- the exchange with the central server ---------------------------------------------

IntercambioTarjetas::IntercambioTarjetas(const Contexto& ctx, const Servicios& srv) : ctx_(ctx) {}

DB_Dll* IntercambioTarjetas::Central() const {
  return ConectaCentral(ctx_) ? ctx_.dbCentral : nullptr;
}

Resultado IntercambioTarjetas::Descarga() {
  constexpr const char* kRutina = "DescargaTarjetasEmisores";
  aplicadas_ = 0;
  DB_Dll* central = Central();
  if (central == nullptr)
    return Resultado::Falla(
        kRutina, "No se pudo conectar con el servidor central: las tarjetas no se actualizaron.");
  const std::string cliente = Rt_Tarjetas::IdCliente();
  DB_Dll& local = ctx_.Db();
  Recordset rs;
  central->AbrirRecordset("Select * from TA_TARJETAS where IDCLIENTE = " + Q(cliente), rs, nullptr,
                          0, 1);
  if (rs.State() != ad::StateOpen)
    return Resultado::Falla(kRutina, "No se pudieron leer las tarjetas del servidor central.");
  Resultado r = Resultado::Ok();
  if (!rs.Eof()) {
    gDisplay().CartelInicio("Actualizando inforacion de Tarjetas/Emisores", false);
    for (; !rs.Eof(); rs.MoveNext()) {
      bool cancelado = false;
      gDisplay().CartelMostrar(cancelado, "Espere por favor", Texto(rs("ID").Value()), {});
      const std::string emisor = Texto(rs("EMISOR").Value());
      const std::string cuenta = Texto(rs("CUENTA").Value());
      const Variant baja = rs("BAJA").Value();
      const bool retirada = baja.IsNull() || baja.ComoBooleano();
      const std::string clave = " where IDCLIENTE = " + Q(cliente) + " AND EMISOR = " + Q(emisor);
      Recordset fila;
      local.AbrirRecordset("Select * from TA_TARJETAS" + clave, fila, nullptr, 0, 1);
      if (fila.State() != ad::StateOpen) continue;
      const bool hay = !fila.Eof();
      const bool pendiente = hay && fila("PENDIENTE").Value().ComoBooleano();
      const std::string cuentaLocal = hay ? Texto(fila("CUENTA").Value()) : std::string();
      local.CierraRecordset(fila);
      std::string sql;
      if (pendiente) continue;  // changed here and not sent yet: this one wins
      if (!hay && !retirada)
        sql = "insert into ta_tarjetas (idcliente,cuenta,emisor) values(" + Q(cliente) + ", " +
              Q(cuenta) + "," + Q(emisor) + ")";
      else if (hay && retirada)
        sql = "DELETE TA_TARJETAS" + clave;
      else if (hay && !Igual(cuentaLocal, cuenta))
        sql = "UPDATE TA_TARJETAS SET CUENTA = " + Q(cuenta) + clave;
      if (sql.empty()) continue;
      ErrorInfo e;
      if (Ejecuta(local, sql, e, kRutina)) {
        ++aplicadas_;
      } else if (r) {
        r = Resultado::Falla(e, kRutina);  // this row is skipped, the others go on
      }
    }
    gDisplay().CartelCerrar();
  }
  central->CierraRecordset(rs);
  return r;
}

Resultado IntercambioTarjetas::Sube() {
  constexpr const char* kRutina = "SubeTarjetasEmisores";
  aplicadas_ = 0;
  const std::string cliente = Rt_Tarjetas::IdCliente();
  DB_Dll& local = ctx_.Db();
  Recordset rs;
  local.AbrirRecordset("Select * from TA_TARJETAS where IDCLIENTE = " + Q(cliente), rs, nullptr, 0,
                       1);
  if (rs.State() != ad::StateOpen)
    return Resultado::Falla(kRutina, "No se pudieron leer las tarjetas locales.");
  if (rs.Eof()) {
    local.CierraRecordset(rs);
    return Resultado::Ok();
  }
  gDisplay().CartelInicio("Actualizando Informacion de Tarjetas/Emisores", false);
  DB_Dll* central = Central();
  if (central == nullptr) {
    gDisplay().CartelCerrar();
    local.CierraRecordset(rs);
    return Resultado::Falla(
        kRutina, "No se pudo conectar con el servidor central: las tarjetas no se enviaron.");
  }
  Resultado r = Resultado::Ok();
  std::vector<std::string> enviados;
  for (; !rs.Eof(); rs.MoveNext()) {
    bool cancelado = false;
    gDisplay().CartelMostrar(cancelado, "Espere por favor", Texto(rs("ID").Value()), {});
    const std::string emisor = Texto(rs("EMISOR").Value());
    const std::string cuenta = Texto(rs("CUENTA").Value());
    const std::string clave = " where IDCLIENTE = " + Q(cliente) + " AND EMISOR = " + Q(emisor);
    Recordset fila;
    central->AbrirRecordset("Select * from TA_TARJETAS" + clave, fila, nullptr, 0, 1);
    if (fila.State() != ad::StateOpen) continue;
    const bool hay = !fila.Eof();
    const Variant baja = hay ? fila("BAJA").Value() : Variant();
    const bool igual = hay && Igual(Texto(fila("CUENTA").Value()), cuenta) && !baja.IsNull() &&
                       !baja.ComoBooleano();
    central->CierraRecordset(fila);
    std::string sql;
    if (!hay)
      sql = "insert into ta_tarjetas (idcliente,cuenta,emisor,baja) values(" + Q(cliente) + ", " +
            Q(cuenta) + "," + Q(emisor) + ",0)";
    else if (!igual)
      sql = "UPDATE TA_TARJETAS SET CUENTA = " + Q(cuenta) + ", BAJA = 0" + clave;
    ErrorInfo e;
    if (sql.empty() || Ejecuta(*central, sql, e, kRutina)) {
      if (!sql.empty()) ++aplicadas_;
      enviados.push_back(emisor);
    } else if (r) {
      r = Resultado::Falla(e, kRutina);
    }
  }
  local.CierraRecordset(rs);
  for (const std::string& emisor : enviados) {
    ErrorInfo e;
    if (!Ejecuta(local,
                 "UPDATE TA_TARJETAS SET PENDIENTE = 0 where IDCLIENTE = " + Q(cliente) +
                     " AND EMISOR = " + Q(emisor),
                 e, kRutina) &&
        r)
      r = Resultado::Falla(e, kRutina);
  }
  gDisplay().CartelCerrar();
  return r;
}
