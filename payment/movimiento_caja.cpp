// The cash movement save; see movimiento_caja.h.
#include "payment/movimiento_caja.h"

#include <memory>

#include "data/db_dll.h"
#include "data/transaccion_grabacion.h"
#include "lookup/mod_global_consultas.h"
#include "payment/texto_pago.h"
#include "platform/cls_utiles.h"
#include "platform/regional.h"
#include "voucher/ast.h"

namespace {

constexpr const char* kRutina = "GrabaMovimiento";

using texto_pago::Recorta;

// A text value as the entry rows take it: apostrophes removed, "NULL" as Null.
std::string Texto(std::string v) {
  std::erase(v, '\'');
  if (v.size() == 4 && (v[0] == 'N' || v[0] == 'n') && (v[1] == 'U' || v[1] == 'u') &&
      (v[2] == 'L' || v[2] == 'l') && (v[3] == 'L' || v[3] == 'l'))
    return "Null";
  return DB_Dll::SQLValue(Variant(v));
}

std::string Cifra(TipoImporte v) { return DB_Dll::SQLValue(Variant(v), "@"); }

// A number text with leading zeros to `ancho` digits.
std::string Ceros(const std::string& numero, size_t ancho) {
  const std::string t = Recorta(numero);
  const auto n = Regional::LeeEntero(t);
  const std::string d = n && *n >= 0 ? std::to_string(*n) : t;
  return d.size() < ancho ? std::string(ancho - d.size(), '0') + d : d;
}

// The first provider error of the connection, or its last execution error.
ErrorInfo ErrorDe(DB_Dll& db) {
  if (db.gCnn.Errors.Count() > 0)
    return {db.gCnn.Errors.Item(0).NativeError, db.gCnn.Errors.Item(0).Description, kRutina};
  ErrorInfo e = db.ErrorUltimaEjecucion();
  if (e.Source.empty()) e.Source = kRutina;
  return e;
}

}  // namespace

GrabacionMovimientoCaja::GrabacionMovimientoCaja(const Contexto& ctx) : ctx_(ctx) {}

std::vector<std::string> GrabacionMovimientoCaja::Sentencias(const MovimientoCaja& m,
                                                             int32_t nroAsiento,
                                                             const std::string& periodo, int mes,
                                                             const std::string& tipoReg) const {
  std::vector<std::string> lista;
  const std::string fecha = m.fecha.TextoFecha();
  const std::string ahora = Fecha::Ahora().TextoFechaHora();
  const char* lados[2] = {m.ingreso ? "D" : "H", m.ingreso ? "H" : "D"};
  const std::string cuentas[2] = {Recorta(m.cuenta), Recorta(m.cuentaContra)};
  const TipoImporte absoluto = m.importe < 0 ? -m.importe : m.importe;
  for (int i = 0; i < 2; ++i) {
    const std::pair<const char*, std::string> campos[] = {
        {"Fecha", Texto(fecha)},
        {"MES_OPERATIVO", Texto(std::to_string(mes))},
        {"[NUMERO ASIENTO]", std::to_string(nroAsiento)},
        {"CUENTA", Texto(cuentas[i])},
        {"Secuencia", std::to_string(i + 1)},
        {"CabImporte", Cifra(m.importe)},
        {"FechaSubdiario", Texto(fecha)},
        {"[DEBE-HABER]", Texto(lados[i])},
        {"Importe", Cifra(absoluto)},
        {"Periodo", Texto(periodo)},
        {"TC", Texto(m.tc)},
        {"Sucursal", Texto(m.sucursal)},
        {"Numero", Texto(m.numero)},
        {"Letra", Texto(m.letra)},
        {"Tipo_Reg", Texto(tipoReg)},
        {"Detalle", Texto(m.concepto)},
        {"Moneda", Texto("   1")},
        {"Cotizacion", "1"},
        {"Cpte_Origen", Texto(m.recepcion)},
        {"IdCajas", Texto(gUtil().CompletaCodigo(ctx_.caja, 4))},
        {"UNegocio", Texto(m.unegocio)},
        {"USUARIO_LOGEADO", Texto(ctx_.usuario)},
        {"Fechahora_Grabacion", Texto(ahora)}};
    std::string columnas, valores;
    for (const auto& [c, v] : campos) {
      columnas += (columnas.empty() ? "" : ",") + std::string(c);
      valores += (valores.empty() ? "" : ",") + v;
    }
    lista.push_back("INSERT INTO MV_ASIENTOS (" + columnas + ") VALUES (" + valores + ")");
  }
  // The application row: the movement (as origin) applied to the trip voucher.
  const std::string r = m.recepcion;
  const auto parte = [&](size_t desde, size_t largo) {
    return desde < r.size() ? r.substr(desde, largo) : std::string();
  };
  const auto q = [](const std::string& v) { return DB_Dll::SQLValue(Variant(v)); };
  lista.push_back(
      "insert into mv_APLICACION (CUENTA,TC , SUCURSAL, NUMERO, LETRA,  TCO_ORIGEN, "
      "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, IDCOMPROBANTE, "
      "IDCOMPROBANTE_ORIGEN, IDCOMPLEMENTO_ORIGEN) values(" +
      q(cuentas[1]) + ", 'VJ' , " + q(parte(0, 4)) + " , " + q(parte(4, 8)) + " , " +
      q(parte(12, 1)) + " , " + q(m.tc) + " , " + q(m.sucursal) + " , " + q(m.numero) + " , " +
      q(m.letra) + " , 0 , " + q(r) + " , " + q(m.sucursal + m.numero + m.letra) + " , '0') ");
  return lista;
}

Resultado GrabacionMovimientoCaja::Graba(const MovimientoCaja& m) {
  duplicado_ = false;
  nroAsiento_ = 0;
  sucursal_.clear();
  numero_.clear();
  letra_.clear();
  faltanCuentas_ = Recorta(m.cuenta).empty() || Recorta(m.cuentaContra).empty();
  if (faltanCuentas_)
    return Resultado::Falla(kRutina,
                            "Imposible realizar el asiento.\rFaltan configurar las cuentas.");
  DB_Dll& db = ctx_.Db();
  std::unique_ptr<TransaccionGrabacion> t;
  try {
    t = std::make_unique<TransaccionGrabacion>(db.gCnn);
  } catch (const ErrorEjecucion& e) {
    return Resultado::Falla(e.Info(), kRutina);
  }
  try {
    const std::string fechaTexto = m.fecha.TextoFecha();
    const std::string periodo =
        std::to_string(ModGlobalConsultas::ObtienePeriodoEjercicio(fechaTexto));
    const int mes = m.fecha.Mes();
    const std::string tipoReg = ast::ObtieneTipoRegCont(m.tc);
    // Inside the transaction: a second terminal waits here for this one.
    const int32_t nro = ast::TomaNroAsiento(Variant(mes), Variant(periodo), Variant(tipoReg));
    if (nro <= 0) {
      t->Deshace();
      return Resultado::Falla(kRutina, "No se pudo tomar el número del asiento.");
    }
    // The voucher number, in the same transaction: the talonario is written
    // first, so another terminal taking a number of this type waits here.
    MovimientoCaja mov = m;
    if (!ast::TomaNumeroComprobante(m.tc, mov.sucursal, mov.numero, mov.letra, m.numeroFijo,
                                    Recorta(m.unegocio), false)) {
      t->Deshace();
      return Resultado::Falla(kRutina, "No se pudo tomar el número del comprobante.");
    }
    if (Recorta(mov.letra).empty()) mov.letra = m.letra;
    mov.sucursal = Ceros(mov.sucursal, 4);
    mov.numero = Ceros(mov.numero, 8);
    std::vector<std::string> lista = Sentencias(mov, nro, periodo, mes, tipoReg);
    std::string tc = mov.tc, letra = mov.letra, registro;
    const std::string sistema =
        Recorta(gUtil().NuloATexto(db.DatosTabla("V_TA_CPTE", m.tc, "SISTEMA", "CODIGO")));
    const TipoImporte siguiente = gUtil().TextoAMoneda(mov.numero) + TipoImporte(1);
    ast::SQLActualizaTalonario(tc, sistema, mov.sucursal, siguiente.Redondea(0).Texto(), letra,
                               true, registro, true, false);
    // The number record first: a number already taken stops the save before
    // any row is written.
    lista.insert(lista.begin(), registro);
    for (std::string& s : lista) {
      if (Recorta(s).empty()) continue;
      if (!db.EjecutaConsultaSQL(s) || db.gCnn.Errors.Count() > 0) {
        const ErrorInfo e = ErrorDe(db);
        t->Deshace();
        duplicado_ = e.Number == 2627;
        return Resultado::Falla(e, kRutina);
      }
    }
    if (!t->Confirma()) return Resultado::Falla(t->Error(), kRutina);
    nroAsiento_ = nro;
    sucursal_ = mov.sucursal;
    numero_ = mov.numero;
    letra_ = mov.letra;
    return Resultado::Ok();
  } catch (const ErrorEjecucion& e) {
    const ErrorInfo conexion = ErrorDe(db);
    t->Deshace();
    duplicado_ = conexion.Number == 2627;
    return Resultado::Falla(conexion.Number != 0 ? conexion : e.Info(), kRutina);
  }
}

std::string FechaConBarra(const std::string& texto, int caracter) {
  if (caracter == 8 || caracter == 13) return texto;
  return texto.size() == 2 || texto.size() == 5 ? texto + "/" : texto;
}
