// The exchange-rate days of a fiscal year; see dias_cotizacion.h.
#include "session/dias_cotizacion.h"

#include <string>

#include "data/db_dll.h"
#include "platform/avisos/dll_display.h"
#include "platform/cls_utiles.h"
#include "platform/pasos.h"
#include "session/globales.h"

namespace {

// Adds the missing exchange-rate days of a fiscal year. CrearDiasCotizacion reads the year's first
// and last dates and hands them to LlenarHuecosCotizacion, which walks the days one by one and
// inserts a row where none exists. Both run their steps through Pasos with the reporter defined
// here, which passes an error to the connection's TratamientoErrores and returns its answer.
Reportador ReporteDatos() {
  return [](const ErrorInfo& e, int botones, const std::string& rutina) {
    return static_cast<int>(gDB().TratamientoErrores(e, botones, rutina));
  };
}

}  // namespace

void DiasCotizacion::CrearDiasCotizacion(int32_t& Periodo) {
  DB_Dll& db = gDB();
  Pasos p("CrearDiasCotizacion", ReporteDatos());
  Recordset rs;
  p([&] {
    db.AbrirRecordset(
        "SELECT * FROM MV_EJERCICIOS  with(nolock)  WHERE PERIODO = " + std::to_string(Periodo), rs,
        &db.gCnn, ad::OpenForwardOnly, ad::LockReadOnly);
  });
  p([&] {
    if (rs.State() == ad::StateClosed || rs.Eof()) return;
    const Fecha desde = rs("Fecha Desde").Value().ComoFecha();
    const Fecha hasta = rs("fecha hasta").Value().ComoFecha();
    // The filling starts on the day after its first argument, so a year that begins on 01/01 is
    // passed as 31/12 to include its first day.
    LlenarHuecosCotizacion(desde.AgregaDias(-1), hasta);
  });
  db.CierraRecordset(rs);
}

void DiasCotizacion::LlenarHuecosCotizacion(Fecha DiaAnterior, Fecha UltimoDia) {
  DB_Dll& db = gDB();
  Pasos p("Llenar Huecos", ReporteDatos());
  const TipoImporte tasa(1);
  Recordset rs;
  // Rows are only added, so the recordset starts empty.
  p([&] {
    db.AbrirRecordset("SELECT * FROM TA_COTIZACION WHERE 1 = 0", rs, &db.gCnn, ad::OpenDynamic,
                      ad::LockOptimistic);
  });
  Fecha dia = DiaAnterior.AgregaDias(1);
  p([&] { gDisplay().CartelInicio("Actualizando Datos", false); });
  while (p && dia <= UltimoDia) {
    bool cancelado = false;
    p([&] {
      gDisplay().CartelMostrar(cancelado, Variant("Actualizando Cotizaciones "),
                               Variant("Fecha " + dia.TextoFecha()));
    });
    // Starts as true so that a lookup that fails adds no row: the day may already have rates.
    bool existe = true;
    p([&] {
      existe = db.ExisteEnTabla("TA_COTIZACION", DB_Dll::SQLValue(gUtil().FechaSQL(dia.Texto())),
                                "FECHA_HORA", nullptr, DB_Dll::kFecha, {}, true);
    });
    if (!existe) {
      p([&] {
        rs.AddNew();
        rs("Fecha_Hora") = dia;
        for (const char* moneda : {"Moneda1", "moneda2", "moneda3", "moneda4", "moneda5"})
          rs(moneda) = tasa;
        rs.Update();
      });
    }
    // If the date did not advance, the loop would go on repeating the same day, so it ends here.
    if (!p([&] { dia = dia.AgregaDias(1); })) break;
  }
  // An operator who left after an error leaves the notice as it stands.
  p([&] { gDisplay().CartelCerrar(); });
  db.CierraRecordset(rs);
}
