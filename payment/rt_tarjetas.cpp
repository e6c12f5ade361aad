// Card issuers; see rt_tarjetas.h.
#include "payment/rt_tarjetas.h"

#include <cctype>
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

bool EsDigito(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string Q(const std::string& v) { return DB_Dll::SQLValue(Variant(v)); }

// Runs one statement on `db`; false with the error when it failed.
bool Ejecuta(DB_Dll& db, const std::string& sql, ErrorInfo& e, const char* rutina) {
  if (db.EjecutaConsultaSQL(sql) && db.gCnn.Errors.Count() == 0) return true;
  e = db.gCnn.Errors.Count() > 0
          ? ErrorInfo{db.gCnn.Errors.Item(0).NativeError, db.gCnn.Errors.Item(0).Description, rutina}
          : db.ErrorUltimaEjecucion();
  if (e.Number == 0) e.Number = Resultado::ErrorFallaSinNumero;
  if (e.Source.empty()) e.Source = rutina;
  return false;
}

}  // namespace

std::string Rt_Tarjetas::NumeroDeBanda(std::string_view banda) {
  std::string t = Recorta(banda);
  size_t i = 0;
  if (i < t.size() && (t[i] == '%' || t[i] == ';')) ++i;
  if (i < t.size() && (t[i] == 'B' || t[i] == 'b')) ++i;
  const size_t desde = i;
  while (i < t.size() && EsDigito(t[i])) ++i;
  if (i == desde) return {};
  const bool completa = i == t.size() ? desde == 0 : (t[i] == '^' || t[i] == '=');
  return completa ? t.substr(desde, i - desde) : std::string();
}

void Rt_Tarjetas::IdentificaTarjetaPorBanda(std::string& Banda, std::string& Numero,
                                            std::string& Cuenta, std::string& Codigo) {
  Banda = Recorta(Banda);
  const std::string numero = NumeroDeBanda(Banda);
  Numero = numero.substr(0, 7);
  Cuenta.clear();
  Codigo.clear();
  if (numero.empty()) return;
  Recordset rs;
  gDB().AbrirRecordset("SELECT EMISOR, CUENTA FROM TA_TARJETAS with(nolock) ", rs, nullptr, 0, 1);
  std::string emisor;
  for (; rs.State() == ad::StateOpen && !rs.Eof(); rs.MoveNext()) {
    std::string prefijo = Recorta(rs("EMISOR").Value().ComoTexto());
    if (prefijo.size() < kPrefijoMinimo || prefijo.size() <= emisor.size()) continue;
    if (numero.compare(0, prefijo.size(), prefijo) != 0) continue;
    emisor = prefijo;
    Cuenta = Recorta(rs("CUENTA").Value().ComoTexto());
  }
  gDB().CierraRecordset(rs);
  if (Cuenta.empty()) return;
  Codigo = Recorta(gDB().DatosTabla("MA_CUENTAS", Cuenta, "CODIGOOPCIONAL", "CODIGO").ComoTexto());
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
    if (!Ejecuta(db, "DELETE FROM TA_TARJETAS WHERE IDCLIENTE = " + Q(cliente) + " AND EMISOR = " + Q(prefijo), e,
                 kRutina) ||
        !Ejecuta(db, "INSERT INTO TA_TARJETAS (IDCLIENTE, CUENTA, EMISOR, BAJA, PENDIENTE) VALUES (" + Q(cliente) +
                         ", " + Q(Recorta(Cuenta)) + ", " + Q(prefijo) + ", 0, 1)",
                 e, kRutina))
      return Resultado::Falla(e, kRutina);
    if (!t.Confirma()) return Resultado::Falla(t.Error(), kRutina);
    return Resultado::Ok();
  } catch (const ErrorEjecucion& e) {
    return Resultado::Falla(e.Info(), kRutina);
  }
}

// ---- the exchange with the central server ---------------------------------------------

IntercambioTarjetas::IntercambioTarjetas(const Contexto& ctx, const Servicios& srv) : ctx_(ctx), srv_(srv) {}

DB_Dll* IntercambioTarjetas::Central() const {
  return ConectaCentral(ctx_) ? ctx_.dbCentral : nullptr;
}

Resultado IntercambioTarjetas::Descarga() {
  constexpr const char* kRutina = "DescargaTarjetasEmisores";
  aplicadas_ = 0;
  DB_Dll* central = Central();
  if (central == nullptr)
    return Resultado::Falla(kRutina, "No se pudo conectar con el servidor central: las tarjetas no se actualizaron.");
  const std::string cliente = Rt_Tarjetas::IdCliente();
  DB_Dll& local = ctx_.Db();
  Recordset rs;
  central->AbrirRecordset("Select * from TA_TARJETAS where IDCLIENTE = " + Q(cliente), rs, nullptr, 0, 1);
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
        sql = "insert into ta_tarjetas (idcliente,cuenta,emisor) values(" + Q(cliente) + ", " + Q(cuenta) + "," +
              Q(emisor) + ")";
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
  local.AbrirRecordset("Select * from TA_TARJETAS where IDCLIENTE = " + Q(cliente), rs, nullptr, 0, 1);
  if (rs.State() != ad::StateOpen) return Resultado::Falla(kRutina, "No se pudieron leer las tarjetas locales.");
  if (rs.Eof()) {
    local.CierraRecordset(rs);
    return Resultado::Ok();
  }
  gDisplay().CartelInicio("Actualizando Informacion de Tarjetas/Emisores", false);
  DB_Dll* central = Central();
  if (central == nullptr) {
    gDisplay().CartelCerrar();
    local.CierraRecordset(rs);
    return Resultado::Falla(kRutina, "No se pudo conectar con el servidor central: las tarjetas no se enviaron.");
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
      sql = "insert into ta_tarjetas (idcliente,cuenta,emisor,baja) values(" + Q(cliente) + ", " + Q(cuenta) + "," +
            Q(emisor) + ",0)";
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
                 "UPDATE TA_TARJETAS SET PENDIENTE = 0 where IDCLIENTE = " + Q(cliente) + " AND EMISOR = " + Q(emisor),
                 e, kRutina) &&
        r)
      r = Resultado::Falla(e, kRutina);
  }
  gDisplay().CartelCerrar();
  return r;
}
