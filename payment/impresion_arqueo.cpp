// The printed till count; see impresion_arqueo.h.
#include "payment/impresion_arqueo.h"

#include <map>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/fecha.h"
#include "platform/rutas.h"
#include "platform/texto_comun.h"
#include "print/cls_reportes.h"
#include "session/mod_global.h"

namespace {

constexpr const char* kRutina = "ImprimeArqueo";

// A value for a report formula: its apostrophes would end the value early.
std::string Formula(const std::string& nombre, std::string valor) {
  std::erase(valor, '\'');
  return nombre + "='" + valor + "'";
}

}  // namespace

ImpresionArqueo::ImpresionArqueo(const Contexto& ctx, const Servicios& srv)
    : ctx_(ctx), srv_(srv) {}

std::vector<ImpresionArqueo::TotalMoneda> ImpresionArqueo::Totales(int32_t idCierre) {
  DB_Dll& db = ctx_.Db();
  Recordset rs;
  // An account's currency is its MONEDA above 1; any other is local money.
  db.AbrirRecordset(
      "SELECT CASE WHEN COALESCE(m.MONEDA, 1) > 1 THEN m.MONEDA ELSE 1 END AS Moneda, "
      "c.Denominacion, c.cantidad FROM V_MV_CIERRECAJA00 c LEFT JOIN MA_CUENTAS m ON m.CODIGO = "
      "c.cuentamoneda WHERE c.IdCierre = " +
          std::to_string(idCierre) + " AND NOT (c.cuentamoneda IS NULL OR c.cuentamoneda = '')",
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  std::map<int, TipoImporte> porMoneda;
  for (; rs.State() == ad::StateOpen && !rs.Eof(); rs.MoveNext()) {
    const int moneda = static_cast<int>(rs("Moneda").Value().ComoEntero());
    const TipoImporte denominacion = rs("Denominacion").Value().ComoImporte();
    const double piezas = rs("cantidad").Value().IsNull() ? 0 : rs("cantidad").Value().ComoDoble();
    porMoneda[moneda] += TipoImporte::FromDouble(denominacion.ToDouble() * piezas);
  }
  db.CierraRecordset(rs);
  std::vector<TotalMoneda> totales;
  for (const auto& [moneda, total] : porMoneda) {
    std::string nombre = Recorta(
        db.DatosTabla("TA_MONEDAS", std::to_string(moneda), "DESCRIPCION", "CODIGO").ComoTexto(),
        kEspacios);
    if (nombre.empty()) nombre = "moneda " + std::to_string(moneda);
    totales.push_back({moneda, nombre, total});
  }
  return totales;
}

TipoImporte ImpresionArqueo::Total(int32_t idCierre) {
  for (const TotalMoneda& t : Totales(idCierre))
    if (t.moneda == 1) return t.total;
  return TipoImporte();
}

Resultado ImpresionArqueo::Imprime(int32_t idCierre, const std::string& fechaOperativa,
                                   ConteoCaja conteo) {
  try {
    ClsReportes& reportes = Servicios::Requiere(srv_.reportes, "reportes");
    DB_Dll& db = ctx_.Db();
    const bool apertura = conteo == ConteoCaja::Apertura;
    // The pieces counted of each account, and the change kept in the till.
    const std::string filas = " AND (cantidad > 0 OR (cuentamoneda = '' AND CambioInicial > 0))";
    const std::string registro = " WHERE IdCierre = " + std::to_string(idCierre);
    if (!db.ExisteEnTabla("V_MV_CIERRECAJA00", "", "", nullptr, 8, registro + filas))
      return Resultado::Ok();
    const std::string impresora = Recorta(ModGlobal::Cfg(kAjusteImpresora), kEspacios);
    reportes.Destino =
        impresora.empty() ? ClsReportes::DestinoPantalla : ClsReportes::DestinoImpresora;
    reportes.NombreImpresora = impresora;
    const std::string caja = Recorta(ctx_.caja, kEspacios);
    const std::string descripcion = Recorta(
        db.DatosTabla("V_TA_CAJAS", gUtil().CompletaCodigo(caja, 4), "Descripcion", "IdCajas")
            .ComoTexto(),
        kEspacios);
    // When: the record's opening, and for a closing count the moment it is
    // printed, right after the count is stored (no row keeps its time).
    const Variant abierta =
        db.DatosTabla("V_MV_CIERRECAJA", std::to_string(idCierre), "FechaApertura", "IdCierre");
    const auto hora = [](const Fecha& f) {
      return f.TextoFecha() + " " + f.TextoHora().substr(0, 5);
    };
    std::string momento = abierta.IsNull() || Recorta(abierta.ComoTexto(), kEspacios).empty()
                              ? std::string()
                              : "Abierta el " + hora(abierta.ComoFecha());
    if (!apertura)
      momento += (momento.empty() ? "" : " - ") + std::string("Contada el ") +
                 hora(ModGlobal::FechaHoraServidor());
    const std::string seleccion = "{V_MV_CIERRECAJA00.IdCierre} = " + std::to_string(idCierre) +
                                  " AND ({V_MV_CIERRECAJA00.cantidad} > 0 OR "
                                  "({V_MV_CIERRECAJA00.cuentamoneda} = '' AND "
                                  "{V_MV_CIERRECAJA00.CambioInicial} > 0))";
    // More formulas than a run's own five: the rest for this run only.
    // One total per currency: local money under "Total contado", each other
    // currency in its own money on the line below it.
    const std::vector<TotalMoneda> totales = Totales(idCierre);
    std::string local =
        Recorta(db.DatosTabla("TA_MONEDAS", "1", "DESCRIPCION", "CODIGO").ComoTexto(), kEspacios);
    TipoImporte totalLocal;
    std::string otras;
    for (const TotalMoneda& t : totales) {
      if (t.moneda == 1) {
        totalLocal = t.total;
        local = t.descripcion;
        continue;
      }
      otras += (otras.empty() ? "" : "   ") + std::string("Total contado en ") + t.descripcion +
               ": " + ModGlobal::FmtMoneda(t.total.Texto(), Variant(2), true);
    }
    reportes.AsignaFormulas({Formula("Conteo", apertura ? "Apertura de caja" : "Cierre de caja"),
                             Formula("Momento", momento), Formula("MonedaLocal", local),
                             Formula("OtrasMonedas", otras)});
    struct Limpia {
      ClsReportes& r;
      ~Limpia() { r.AsignaFormulas({}); }
    } limpia{reportes};
    reportes.ImprimeReporte(UneRuta(ctx_.carpetaPrograma, kReporte), {""}, seleccion, {},
                            Formula("Caja", caja + (descripcion.empty() ? "" : " " + descripcion)),
                            Formula("Fecha", fechaOperativa), Formula("Usuario", ctx_.usuario),
                            Formula("Total", totalLocal.Texto()));
    reportes.FinalizaImpresion(10);
  } catch (const ErrorEjecucion& e) {
    return Resultado::Falla(e.Info(), kRutina);
  }
  return Resultado::Ok();
}
