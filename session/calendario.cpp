// Fiscal years (MV_EJERCICIOS) and the working-day calendar (MA_CALENDARIO):
// the next fiscal year opened when none is running, the next calendar year
// made during the last days of a year, and the stored procedure
// qk_CreaCalendario that makes one calendar row per day.
//
// Fiscal-year dates are days (midnight): a year runs while its "FECHA HASTA"
// is after the server's date and time, so the next one is made from the
// midnight that starts its last day. A year follows the one before it (from
// the day after its last day, for one year) and is described by the year of
// the server's date ("EJERCICIO 2023" for the year from 01/01/2024 made on
// 31/12/2023); the first one starts on the server's date and lasts one year.
// A year the database does not store is reported and nothing follows it: no
// calendar, no end date setting and no word of a year created.
#include <string>

#include "data/db_dll.h"
#include "data/fecha_sql.h"
#include "data/procedimientos.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "session/dias_cotizacion.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

namespace {

// A date argument of qk_CreaCalendario: "yyyymmdd" or a regional or ISO date text.
Fecha FechaArgumento(const Variant& v) {
  if (v.Tipo() == Variant::Date) return v.ComoFecha().SoloFecha();
  PartesFecha p;
  if (!FechaSql::Leer(texto_sesion::Recorta(v.ComoTexto()), p, true))
    throw FalloSql(241,
                   "Error de conversión al convertir una cadena de caracteres en fecha u hora.");
  return Fecha(p.anio, p.mes, p.dia);
}

// One calendar row per day from the first argument to the second, both
// included; days that already have a row are left as they are.
void CreaCalendarioProcedimiento(ContextoProcedimiento& c) {
  const Fecha desde = FechaArgumento(c.Argumento(0));
  const Fecha hasta = FechaArgumento(c.Argumento(1));
  for (Fecha dia = desde; dia <= hasta; dia = dia.AgregaDias(1)) {
    const std::string literal = "'" + dia.TextoISO() + "'";
    c.Ejecutar("INSERT INTO MA_CALENDARIO (Fecha, nolaborable) SELECT " + literal +
               ", 0 WHERE NOT EXISTS (SELECT 1 FROM MA_CALENDARIO WHERE Fecha = " + literal + ")");
  }
}

void MuestraPrimerError() {
  DB_Dll& db = gDB();
  if (db.gCnn.Errors.Count() > 0)
    Prompt().MsgBox(db.gCnn.Errors(0).Description, msg::OKOnly, NombrePrograma());
}

// Runs `sql` on the main connection (straight on it when `directo`); a
// database message is shown to the operator and the work goes on.
void EjecutaYAvisa(const std::string& sql, bool directo) {
  DB_Dll& db = gDB();
  try {
    if (directo) {
      db.gCnn.Execute(sql);
    } else {
      db.EjecutaConsultaSQL(sql);
    }
  } catch (const ErrorEjecucion&) {
    // The provider's description is in the connection's errors.
  }
  MuestraPrimerError();
}

// Runs `sql` straight on the main connection; a statement the database
// refuses ends the caller there: its message is shown to the operator (start-up
// passes over the failure in silence) and the error goes on to the caller.
void EjecutaOTermina(const std::string& sql) {
  try {
    gDB().gCnn.Execute(sql);
  } catch (const ErrorEjecucion&) {
    MuestraPrimerError();
    throw;
  }
  MuestraPrimerError();
}

// Marks the Sundays of `anio` as not working days (day names in Spanish or
// English, whichever language the server uses). The fiscal-year creation and
// the next year's calendar send their own texts, which differ by one blank.
void MarcaDomingos(int anio, bool delCalendario) {
  const char* dia = delCalendario ? "DATENAME(dw,  Fecha)" : "DATENAME(dw, Fecha)";
  EjecutaYAvisa("update MA_CALENDARIO set nolaborable = 1  WHERE " + std::string(dia) +
                    " in ('Domingo','Sunday') AND YEAR(FECHA) = " + std::to_string(anio),
                false);
}

}  // namespace

void ModGlobal::RegistraProcedimientos() {
  Procedimientos::Registrar("qk_CreaCalendario", CreaCalendarioProcedimiento);
}

void ModGlobal::CreaCalendario() { CreaCalendario(FechaHoraServidor()); }

void ModGlobal::CreaCalendario(const Fecha& Hoy) {
  const Fecha finDeAnio(Hoy.Anio(), 12, 31);
  if (finDeAnio.DiferenciaDias(Hoy) > 10) return;
  const std::string anio = std::to_string(Hoy.Anio() + 1);
  EjecutaOTermina("qk_CreaCalendario '" + anio + "0101" + "','" + anio + "1231" + "'");
  MarcaDomingos(Hoy.Anio() + 1, true);
}

void ModGlobal::Actualizar_Datos() { Actualizar_Datos(FechaHoraServidor()); }

void ModGlobal::Actualizar_Datos(const Fecha& Ahora) {
  DB_Dll& db = gDB();
  Pasos p("Actualizar_Datos", &ModGlobal::InformaError);
  const Fecha hoy = Ahora.SoloFecha();

  bool enCurso = false;
  p([&] {
    Recordset rs;
    db.AbrirRecordset(
        "Select * from mv_ejercicios where [Fecha hasta] > " + DB_Dll::SQLValue(Ahora), rs, nullptr,
        ad::OpenForwardOnly, ad::LockReadOnly);
    if (rs.State() == ad::StateClosed)
      throw ErrorEjecucion(ado::ObjetoCerrado, "No se pudo leer MV_EJERCICIOS", "Actualizar_Datos");
    enCurso = !rs.Eof();
    db.CierraRecordset(rs);
  });
  if (enCurso || !p) return;

  Fecha desde = hoy, hasta;
  int32_t periodo = 0;
  p([&] {
    const auto ultimo =
        Fecha::Lee(db.BuscaMaximo("MV_EJERCICIOS", "[FECHA HASTA]", DB_Dll::kFecha).ComoTexto());
    if (ultimo) {
      desde = ultimo->SoloFecha().AgregaDias(1);
      hasta = ultimo->SoloFecha().AgregaAnios(1);
    } else {
      desde = hoy;
      hasta = hoy.AgregaAnios(1).AgregaDias(-1);
    }
  });
  p([&] {
    periodo = static_cast<int32_t>(db.BuscaMaximo("MV_EJERCICIOS", "PERIODO").ComoEntero()) + 1;
  });
  const bool grabado = p([&] {
    db.EjecutaConsultaSQL(
        "INSERT INTO MV_EJERCICIOS (PERIODO,DESCRIPCION,[FECHA DESDE],[FECHA HASTA]) VALUES (" +
        std::to_string(periodo) + "," +
        DB_Dll::SQLValue("EJERCICIO " + std::to_string(Ahora.Anio())) + "," +
        DB_Dll::SQLValue(desde) + "," + DB_Dll::SQLValue(hasta) + ")");
    if (db.gCnn.Errors.Count() > 0) {
      const ErrorProveedor& e = db.gCnn.Errors(0);
      throw ErrorEjecucion(e.Number, e.Description, e.Source);
    }
  });
  // Ignored or not, a year that was not stored was not created.
  if (!grabado) return;
  EjecutaYAvisa("qk_CreaCalendario " + DB_Dll::SQLValue(desde) + "," + DB_Dll::SQLValue(hasta),
                true);
  MarcaDomingos(desde.Anio(), false);
  if (hasta.Anio() != desde.Anio()) MarcaDomingos(hasta.Anio(), false);
  p([&] {
    if (IgualesSinCaso(Cfg("UsaMultilesMonedas"), "SI"))
      DiasCotizacion::CrearDiasCotizacion(periodo);
  });
  p([&] { GrabaCfg("[FECHA HASTA]", hasta.TextoFecha(), "", false, "DATOS", true); });
  p([&] {
    Prompt().MsgBox("El ejercicio se creó con éxito", msg::Information, "Aviso al operador");
  });
}
