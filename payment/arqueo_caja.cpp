// The till count without a screen; see arqueo_caja.h.
#include "payment/arqueo_caja.h"

#include <cctype>
#include <memory>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/transaccion_grabacion.h"
#include "payment/texto_pago.h"
#include "platform/cls_utiles.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "session/mod_global.h"

namespace {

constexpr const char* kRutina = "ArqueoCaja";
constexpr int kMaxDiasCerrados = 3660;  // a bound on the walk over closed days

using texto_pago::Igual;
using texto_pago::Recorta;

std::string Q(const std::string& v) { return DB_Dll::SQLValue(Variant(v)); }
std::string N(const std::string& v) { return DB_Dll::SQLValue(Variant(v), "@"); }
std::string N(TipoImporte v) { return DB_Dll::SQLValue(Variant(v), "@"); }
std::string Texto(const Variant& v) { return gUtil().NuloATexto(v); }

std::optional<Fecha> ComoFecha(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return std::nullopt;
  if (v.Tipo() == Variant::Date) return v.ComoFecha();
  return Fecha::Lee(v.ComoTexto());
}

// The first provider error of the connection, or its last execution error.
ErrorInfo ErrorDe(DB_Dll& db) {
  if (db.gCnn.Errors.Count() > 0)
    return {db.gCnn.Errors.Item(0).NativeError, db.gCnn.Errors.Item(0).Description, kRutina};
  ErrorInfo e = db.ErrorUltimaEjecucion();
  if (e.Source.empty()) e.Source = kRutina;
  if (e.Number == 0) e.Number = Resultado::ErrorFallaSinNumero;
  return e;
}

// Runs one statement; false with the error when it failed.
bool Ejecuta(DB_Dll& db, const std::string& sql, ErrorInfo& error) {
  if (db.EjecutaConsultaSQL(sql) && db.gCnn.Errors.Count() == 0) return true;
  error = ErrorDe(db);
  return false;
}

// An INSERT from (column, literal) pairs.
std::string Insert(const char* tabla,
                   std::initializer_list<std::pair<const char*, std::string>> campos) {
  std::string c, v;
  for (const auto& [col, val] : campos) {
    c += (c.empty() ? "" : ",") + std::string(col);
    v += (v.empty() ? "" : ",") + val;
  }
  return std::string("INSERT INTO ") + tabla + " (" + c + ") VALUES (" + v + ")";
}

// The pieces of a box as a number; nothing when the text is no count.
std::optional<TipoImporte> Piezas(const std::string& texto) {
  const std::string t = Recorta(texto);
  if (t.empty()) return TipoImporte();
  try {
    return Regional::LeeImporte(t);
  } catch (const ErrorEjecucion&) {
    return std::nullopt;
  }
}

}  // namespace

ArqueoCaja::ArqueoCaja(const Contexto& ctx, const Servicios& srv) : ctx_(ctx), srv_(srv) {}

std::string ArqueoCaja::CodigoCaja() const { return gUtil().CompletaCodigo(ctx_.caja, 4); }

std::string ArqueoCaja::Dia(const Fecha& f) const { return Q(f.SoloFecha().TextoFecha()); }

void ArqueoCaja::Aviso(const std::string& texto, int botones, const std::string& titulo) {
  Servicios::Requiere(srv_.prompt, "prompt").MsgBox(texto, botones, titulo);
}

std::string ArqueoCaja::PrimerCampo(const std::string& sql, const char* campo, bool* hay) {
  DB_Dll& db = ctx_.Db();
  Recordset rs;
  db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
  const bool fila = rs.State() == ad::StateOpen && !rs.Eof();
  std::string v = fila ? Texto(rs(campo).Value()) : std::string();
  db.CierraRecordset(rs);
  if (hay) *hay = fila;
  return v;
}

std::optional<int32_t> ArqueoCaja::BuscaRegistro(const Fecha& dia) {
  bool hay = false;
  const std::string id =
      PrimerCampo("Select * from V_Mv_CierreCaja where idCaja = " + Q(CodigoCaja()) +
                      " and FechaOperativa = " + Dia(dia),
                  "IdCierre", &hay);
  if (!hay) return std::nullopt;
  return static_cast<int32_t>(Regional::LeeEntero(id).value_or(0));
}

// Inside an open transaction: the record for `dia` with the next closing id.
Resultado ArqueoCaja::CreaRegistro(const Fecha& dia) {
  DB_Dll& db = ctx_.Db();
  const std::string max =
      PrimerCampo("Select max(idcierre) as idcierre from V_Mv_CierreCaja", "idcierre");
  const int32_t id = static_cast<int32_t>(Regional::LeeEntero(max).value_or(0)) + 1;
  ErrorInfo e;
  if (!Ejecuta(db,
               "INSERT INTO V_MV_CIERRECAJA (IdCierre,FechaOperativa,Usuario,Unegocio,IdCaja,"
               "FechaApertura) values(" +
                   std::to_string(id) + "," + Dia(dia) + "," + Q(ctx_.usuario) + "," +
                   Q(ctx_.unidadNegocio) + "," + Q(CodigoCaja()) + "," +
                   Q(ModGlobal::FechaHoraServidor().TextoFechaHora()) + ") ",
               e))
    return Resultado::Falla(e, kRutina);
  idCierre_ = id;
  return Resultado::Ok();
}

Resultado ArqueoCaja::RegistroDelDia(const Fecha& busca, const Fecha& crea, bool* creado) {
  if (creado) *creado = false;
  if (const auto id = BuscaRegistro(busca)) {
    idCierre_ = *id;
    return Resultado::Ok();
  }
  DB_Dll& db = ctx_.Db();
  try {
    TransaccionGrabacion t(db.gCnn);
    // Looked for again inside the transaction: another terminal of this
    // till may have made it meanwhile.
    if (const auto id = BuscaRegistro(busca)) {
      idCierre_ = *id;
      return Resultado::Ok();
    }
    if (Resultado r = CreaRegistro(crea); !r) return r;
    if (!t.Confirma()) return Resultado::Falla(t.Error(), kRutina);
    if (creado) *creado = true;
    return Resultado::Ok();
  } catch (const ErrorEjecucion& e) {
    return Resultado::Falla(e.Info(), kRutina);
  }
}

std::vector<CuentaArqueo> ArqueoCaja::CargarArqueo() {
  std::vector<CuentaArqueo> lista;
  DB_Dll& db = ctx_.Db();
  Recordset rs;
  db.AbrirRecordset(
      "select a.cuenta, a.denominacion, b.descripcion from ta_monedas_billete a inner join "
      "ma_cuentas b on a.cuenta "
      "COLLATE Latin1_General_CI_AI  = b.codigo COLLATE Latin1_General_CI_AI order by cuenta asc, "
      "denominacion desc",
      rs, nullptr, 0, 1, -1, true);
  TipoImporte total;
  std::string anterior;
  for (; rs.State() == ad::StateOpen && !rs.Eof(); rs.MoveNext()) {
    const std::string descripcion = Texto(rs("Descripcion").Value());
    if (!Igual(Recorta(descripcion), anterior) || anterior.empty()) {
      if (!lista.empty() && total > 0) lista.back().importe = Variant(total).ComoTexto();
      lista.push_back({Texto(rs("Cuenta").Value()), descripcion, ""});
      total = TipoImporte();
    } else {
      lista.back().importe = Variant(total).ComoTexto();
    }
    const TipoImporte denominacion = rs("Denominacion").Value().ComoImporte();
    const std::string piezas = ObtieneCantidad(denominacion, Texto(rs("Cuenta").Value()));
    total += gUtil().TextoAMoneda(piezas) * denominacion;
    anterior = Recorta(descripcion);
  }
  if (!lista.empty() && total > 0) lista.back().importe = Variant(total).ComoTexto();
  db.CierraRecordset(rs);
  return lista;
}

std::string ArqueoCaja::ObtieneCantidad(TipoImporte denominacion, const std::string& cuenta) {
  const std::string guia = Recorta(NroGuia);
  const std::string de =
      guia.empty() ? "idcierre = " + std::to_string(idCierre_) : "NroGuiaCarga = " + Q(guia);
  DB_Dll& db = ctx_.Db();
  Recordset rs;
  db.AbrirRecordset("select * from v_mv_cierrecaja00 where " + de + " and cuentamoneda = " +
                        Q(cuenta) + " and denominacion = " + N(denominacion),
                    rs, nullptr, 0, 1, -1, true);
  std::string r = "0";
  if (rs.State() == ad::StateOpen && !rs.Eof()) {
    const Variant c = rs("Cantidad").Value();
    r = c.ComoImporte().EsCero() ? Texto(rs("Valor").Value()) : Texto(c);
  }
  db.CierraRecordset(rs);
  return r;
}

std::string ArqueoCaja::ObtieneCambio(TipoImporte denominacion, const std::string& cuenta) {
  bool hay = false;
  const std::string v =
      PrimerCampo("select * from v_mv_cierrecaja00 where idcierre = " + std::to_string(idCierre_) +
                      " and cuentamoneda = " + Q(cuenta) + " and denominacion = " + N(denominacion),
                  "CambioInicial", &hay);
  return hay && !v.empty() ? v : "0";
}

std::string ArqueoCaja::ObtieneInicial(TipoImporte denominacion) {
  const std::string guia = Recorta(NroGuia);
  const std::string de =
      guia.empty() ? "idcierre = " + std::to_string(idCierre_) : "NROGUIACARGA = " + Q(guia);
  bool hay = false;
  const std::string v =
      PrimerCampo("select * from v_mv_cierrecaja00 where " + de +
                      " and cuentamoneda = '' and denominacion = " + N(denominacion),
                  "CambioInicial", &hay);
  return hay && !v.empty() ? v : "0";
}

std::vector<ParConteo> ArqueoCaja::ConteoGuardado(const std::string& cuenta) {
  const std::string guia = Recorta(NroGuia);
  const std::string sql =
      guia.empty()
          ? "select * from v_mv_cierrecaja00 where idcierre=" + std::to_string(idCierre_) +
                " and cuentamoneda=" + Q(cuenta) + " order by ID"
          : "select * from v_mv_cierrecaja00 where nroguiacarga=" + Q(guia) + " order by ID";
  std::vector<ParConteo> pares;
  DB_Dll& db = ctx_.Db();
  Recordset rs;
  db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
  for (; rs.State() == ad::StateOpen && !rs.Eof() && pares.size() < kPares; rs.MoveNext())
    pares.push_back({Texto(rs("Denominacion").Value()), Texto(rs("Cantidad").Value())});
  db.CierraRecordset(rs);
  return pares;
}

std::vector<std::string> ArqueoCaja::Denominaciones(const std::string& cuenta) {
  std::vector<std::string> v;
  DB_Dll& db = ctx_.Db();
  Recordset rs;
  db.AbrirRecordset("SELECT * FROM TA_MONEDAS_BILLETE WHERE CUENTA = " + Q(cuenta) +
                        " ORDER BY DENOMINACION DESC",
                    rs, nullptr, 0, 1, -1, true);
  for (; rs.State() == ad::StateOpen && !rs.Eof() && v.size() < kPares; rs.MoveNext())
    v.push_back(Texto(rs("Denominacion").Value()));
  db.CierraRecordset(rs);
  return v;
}

std::string ArqueoCaja::CuentaEfectivo() {
  return Recorta(Texto(ctx_.Db().DatosTabla(
      "ma_cuentas", Recorta(ModGlobal::Cfg("MedioDePagoContado")), "Codigo", "CodigoOpcional")));
}

std::optional<std::string> ArqueoCaja::PiezasInvalidas(const std::vector<ParConteo>& pares) {
  for (const ParConteo& p : pares) {
    if (Recorta(p.denominacion).empty()) continue;
    const auto n = Piezas(p.cantidad);
    if (!n || *n < 0)
      return "La cantidad ingresada para la denominación " + Recorta(p.denominacion) +
             " no es válida: debe ser un número de piezas, cero o mayor.";
  }
  return std::nullopt;
}

Resultado ArqueoCaja::GrabaBilletes(const std::string& cuenta,
                                    const std::vector<ParConteo>& pares) {
  if (auto m = PiezasInvalidas(pares)) return Resultado::Falla("GrabaBilletes", *m);
  const Fecha dia = UltimaFecha();
  DB_Dll& db = ctx_.Db();
  try {
    TransaccionGrabacion t(db.gCnn);
    if (const auto id = BuscaRegistro(dia)) {
      idCierre_ = *id;
    } else if (Resultado r = CreaRegistro(dia); !r) {
      return r;
    }
    ErrorInfo e;
    const std::string c = Recorta(cuenta);
    // The change kept in the till is local money: an account in another
    // currency (its MONEDA above 1) carries none of its pieces, even where
    // a denomination is the same number.
    const std::string moneda =
        PrimerCampo("SELECT MONEDA FROM MA_CUENTAS WHERE CODIGO = " + Q(c), "MONEDA");
    const bool local = Regional::LeeEntero(Recorta(moneda)).value_or(1) <= 1;
    if (!Ejecuta(db,
                 "DELETE FROM V_MV_CIERRECAJA00 where CUENTAMONEDA=" + Q(c) +
                     " AND IDCIERRE=" + std::to_string(idCierre_),
                 e))
      return Resultado::Falla(e, "GrabaBilletes");
    for (const ParConteo& p : pares) {
      const std::string d = Recorta(p.denominacion);
      if (d.empty()) continue;
      const TipoImporte den = gUtil().TextoAMoneda(d);
      const std::string q = Recorta(p.cantidad);
      const std::string sql =
          Insert("v_mv_cierrecaja00", {{"IdCierre", std::to_string(idCierre_)},
                                       {"cuentamoneda", Q(c)},
                                       {"Denominacion", N(d)},
                                       {"cantidad", N(q)},
                                       {"Valor", N(gUtil().TextoAMoneda(q) * den)},
                                       {"CambioFinal", N(ObtieneCambio2(pares, den))},
                                       {"CambioInicial", local ? N(ObtieneInicial(den)) : "0"},
                                       {"NroGuiaCarga", "NULL"}});
      if (!Ejecuta(db, sql, e)) return Resultado::Falla(e, "GrabaBilletes");
    }
    if (!t.Confirma()) return Resultado::Falla(t.Error(), "GrabaBilletes");
    return Resultado::Ok();
  } catch (const ErrorEjecucion& e) {
    return Resultado::Falla(e.Info(), "GrabaBilletes");
  }
}

Resultado ArqueoCaja::GrabaGuia(const std::vector<ParConteo>& pares) {
  if (auto m = PiezasInvalidas(pares)) return Resultado::Falla("GrabaGuia", *m);
  std::string guia = NroGuia;
  std::erase(guia, '\'');
  const std::string efectivo = CuentaEfectivo();
  DB_Dll& db = ctx_.Db();
  try {
    TransaccionGrabacion t(db.gCnn);
    ErrorInfo e;
    if (!Ejecuta(db, "delete from v_mv_cierrecaja00 where nroguiacarga=" + Q(guia), e))
      return Resultado::Falla(e, "GrabaGuia");
    for (const ParConteo& p : pares) {
      const TipoImporte valor =
          gUtil().TextoAMoneda(p.denominacion) * gUtil().TextoAMoneda(p.cantidad);
      const std::string sql = Insert("V_MV_CIERRECAJA00", {{"IDCIERRE", std::to_string(idCierre_)},
                                                           {"CUENTAMONEDA", Q(efectivo)},
                                                           {"DENOMINACION", N(p.denominacion)},
                                                           {"CANTIDAD", N(p.cantidad)},
                                                           {"VALOR", N(valor)},
                                                           {"COTIZACION", "1"},
                                                           {"NROGUIACARGA", Q(guia)}});
      if (!Ejecuta(db, sql, e)) return Resultado::Falla(e, "GrabaGuia");
    }
    if (!t.Confirma()) return Resultado::Falla(t.Error(), "GrabaGuia");
    return Resultado::Ok();
  } catch (const ErrorEjecucion& e) {
    return Resultado::Falla(e.Info(), "GrabaGuia");
  }
}

Resultado ArqueoCaja::GrabaCambio(const std::vector<ParConteo>& pares, bool* grabado) {
  if (grabado) *grabado = false;
  if (auto m = PiezasInvalidas(pares)) return Resultado::Falla("GrabaCambio", *m);
  const Fecha dia = UltimaFecha();
  DB_Dll& db = ctx_.Db();
  try {
    TransaccionGrabacion t(db.gCnn);
    // The change opens the day: once the day's record exists (made by this
    // call or before it), its change is what was stored when it was made.
    if (const auto id = BuscaRegistro(dia)) {
      idCierre_ = *id;
      return Resultado::Ok();
    }
    if (Resultado r = CreaRegistro(dia); !r) return r;
    ErrorInfo e;
    for (const ParConteo& p : pares) {
      const std::string d = Recorta(p.denominacion);
      if (d.empty()) continue;
      const std::string sql =
          Insert("v_mv_cierrecaja00", {{"IdCierre", std::to_string(idCierre_)},
                                       {"cuentamoneda", "''"},
                                       {"Denominacion", N(d)},
                                       {"cantidad", "0"},
                                       {"Valor", "0"},
                                       {"CambioInicial", N(Recorta(p.cantidad))},
                                       {"CambioFinal", "0"},
                                       {"Cotizacion", "1"}});
      if (!Ejecuta(db, sql, e)) return Resultado::Falla(e, "GrabaCambio");
    }
    if (!t.Confirma()) return Resultado::Falla(t.Error(), "GrabaCambio");
    if (grabado) *grabado = true;
    return Resultado::Ok();
  } catch (const ErrorEjecucion& e) {
    return Resultado::Falla(e.Info(), "GrabaCambio");
  }
}

Fecha ArqueoCaja::UltimaFechaConMov() {
  bool hay = false;
  const std::string fh = PrimerCampo(
      "select max(fecha) as Fh from v_mv_cpte NOLOCK where (tc = 'tk' or tc = 'tkfc' or tc = "
      "'fp' or tc = 'fc') ",
      "Fh", &hay);
  const std::optional<Fecha> f = hay ? ComoFecha(Variant(fh)) : std::nullopt;
  return f.value_or(ModGlobal::FechaHoraServidor()).SoloFecha();
}

Fecha ArqueoCaja::UltimaFecha() {
  DB_Dll& db = ctx_.Db();
  Fecha dia = UltimaFechaConMov();
  for (int i = 0; i < kMaxDiasCerrados; ++i) {
    bool cerrado = false;
    PrimerCampo("SELECT * FROM V_MV_COMANDACAB WHERE FECHA=" + Dia(dia) + " AND CERRADA=1", "FECHA",
                &cerrado);
    if (!cerrado) break;
    dia = dia.AgregaDias(1);
  }
  bool registrado = false;
  PrimerCampo("SELECT * FROM V_MV_COMANDACAB WHERE FECHA=" + Dia(dia), "FECHA", &registrado);
  if (!registrado) {
    // Another terminal may register the same day at the same moment: its
    // row is as good as this one's.
    ErrorInfo e;
    if (!Ejecuta(db, "INSERT INTO V_MV_COMANDACAB (FECHA) VALUES(" + Dia(dia) + ")", e))
      db.gCnn.Errors.Clear();
  }
  return dia;
}

int64_t ArqueoCaja::HorasCruzadas(const Fecha& desde, const Fecha& hasta) {
  const auto hora = [](const Fecha& f) {
    const int64_t s = f.Segundos();
    return s >= 0 ? s / 3600 : (s - 3599) / 3600;
  };
  return hora(hasta) - hora(desde);
}

bool ArqueoCaja::ValidaFhOperativa(const std::string& texto) {
  const std::optional<Fecha> tipeada = Fecha::Lee(Recorta(texto));
  if (!tipeada) return false;
  const Fecha dia = tipeada->SoloFecha();
  const std::string cierre = ModGlobal::Cfg("CIERRETRAKOS");
  if (const std::optional<Fecha> f = Fecha::Lee(Recorta(cierre)); f && dia <= f->SoloFecha()) {
    Aviso("La fecha operativa ingresada debe ser mayor al cierre de trakos: " + cierre,
          msg::Information, "Aviso al Usuario");
    return false;
  }
  DB_Dll& db = ctx_.Db();
  {
    Recordset rs;
    db.AbrirRecordset("SELECT * FROM V_MV_COMANDACAB WHERE FECHA=" + Dia(dia) + " AND CERRADA=1",
                      rs, nullptr, 0, 1, -1, true);
    if (rs.State() == ad::StateOpen && !rs.Eof()) {
      const std::string usuario = Texto(rs("Usuario").Value());
      const std::string cuando = Texto(rs("FechaHora").Value());
      db.CierraRecordset(rs);
      Aviso(
          "La fecha operativa ingresada se encuentra cerrada!!!\r\n\r\nDatos de Cierre:\r\n"
          "Usuario: " +
              usuario + "\r\nFecha: " + cuando,
          msg::Critical, "Atención");
      return false;
    }
    db.CierraRecordset(rs);
  }
  const Fecha ahora = ModGlobal::FechaHoraServidor();
  bool hay = false;
  const std::string abierto = PrimerCampo(
      "Select max(fecha) as fhoperativa from v_mv_comandacab where (cerrada is null or cerrada = "
      "0) and fecha <> " +
          Dia(dia),
      "fhoperativa", &hay);
  const Fecha referencia =
      (hay ? ComoFecha(Variant(abierto)) : std::nullopt).value_or(ahora).SoloFecha();
  if (dia > referencia)
    Aviso("Antes de abrir una nueva fecha operativa debe cerrar el dia " + referencia.TextoFecha() +
              "!!!\r\n\r\n",
          msg::Critical, "AVISO AL OPERADOR");
  const std::string ultimo =
      PrimerCampo(" SELECT  MAX(Fechahora) AS fechahora From V_MV_COMANDACAB", "fechahora");
  if (const std::optional<Fecha> u = ComoFecha(Variant(ultimo)); u && HorasCruzadas(*u, ahora) > 24)
    Aviso(
        " El ultimo cierre de caja se realizo hace mas de 24 horas,  se recomienda realizar el "
        "cierre de caja \r\n\r\n Ultimo cierre: " +
            u->Texto() + "\r\n Dato Actual: " + ahora.Texto(),
        msg::Critical, "AVISO AL OPERADOR");
  return true;
}

bool ArqueoCaja::DatosObligatorios() {
  const auto graba = [](const char* clave, const char* valor) {
    if (!ModGlobal::GrabaCfg(clave, Variant(std::string(valor)), {}, false, "DATOS", true))
      return false;
    return true;
  };
  bool escrito = true;
  if (Recorta(ModGlobal::Cfg("TPV_CAJADESTINO")).empty())
    escrito = graba("TPV_CAJADESTINO", "1") && escrito;
  if (Recorta(ModGlobal::Cfg("TPV_CUENTADIF")).empty())
    Aviso(
        "Debe configurar una cuenta contable con el codigo para diferencias de Balanceo \r\n"
        "Desde Utilidades, Configuracion del Sistema, Solapa Caja y Bancos",
        msg::Question, "Aviso al operador!");
  if (Recorta(ModGlobal::Cfg("MedioDePagoContado")).empty())
    escrito = graba("MedioDePagoContado", "EF") && escrito;
  const std::string efectivo = CuentaEfectivo();
  if (efectivo.empty()) {
    Aviso("Debe configurar una cuenta contable con el codigo opcional " +
              Recorta(ModGlobal::Cfg("MedioDePagoContado")) +
              "\r\nNo podra continuar hasta realizar esta configuracion",
          msg::OKOnly, "");
    return false;
  }
  if (Recorta(ModGlobal::Cfg("EQU_CYB_CreditoCaja")).empty())
    escrito = graba("EQU_CYB_CreditoCaja", "CC") && escrito;
  const std::string tipo = Recorta(ModGlobal::Cfg("EQU_CYB_CreditoCaja"));
  bool hay = false;
  PrimerCampo(
      "SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO = " + Q(gUtil().CompletaCodigo(tipo, 4)),
      "CODIGO", &hay);
  if (!hay)
    Aviso("Error, Comprobante " + tipo + " , no se ha encontrado el comprobante configurado",
          msg::Critical, "ATENCION");
  DB_Dll& db = ctx_.Db();
  if (!db.ExisteEnTabla("ta_monedas_billete", efectivo, "CUENTA")) {
    for (const char* d : {"100", "50", "20", "10", "5", "2", "1", "0.50", "0.25", "0.10", "0.05"}) {
      ErrorInfo e;
      if (!Ejecuta(db,
                   "INSERT INTO ta_monedas_billete (CUENTA,DENOMINACION) VALUES(" + Q(efectivo) +
                       "," + d + ")",
                   e)) {
        Aviso("No se pudieron cargar las denominaciones de la cuenta " + efectivo + ": " +
                  e.Description,
              msg::Critical, "ATENCION");
        break;
      }
    }
  }
  if (!escrito) Aviso("No se pudo grabar la configuración de la caja.", msg::Critical, "ATENCION");
  return true;
}

TipoImporte ArqueoCaja::Total(const std::vector<ParConteo>& pares) {
  TipoImporte total;
  for (const ParConteo& p : pares)
    total += gUtil().TextoAMoneda(p.denominacion) * gUtil().TextoAMoneda(p.cantidad);
  return total;
}

std::string ArqueoCaja::ObtieneCambio2(const std::vector<ParConteo>& pares,
                                       TipoImporte denominacion) {
  for (const ParConteo& p : pares)
    if (!Recorta(p.denominacion).empty() && gUtil().TextoAMoneda(p.denominacion) == denominacion)
      return p.cantidad;
  return "0";
}
