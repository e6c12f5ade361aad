// Fiscal years, the working-day calendar and the exchange-rate days of a
// new fiscal year.
#include <gtest/gtest.h>

#include "data/procedimientos.h"
#include "platform/avisos/dll_display.h"
#include "session/dias_cotizacion.h"
#include "tests/session/lotes_anotados.h"
#include "tests/session/sesion_bd.h"

namespace {

using prueba::PruebaSesion;

class Calendario : public PruebaSesion {
 protected:
  void SetUp() override {
    PruebaSesion::SetUp();
    ModGlobal::RegistraProcedimientos();
  }
  int64_t Cuenta(const std::string& sql) { return Valor(sql).ComoEntero(); }
  void EsperaAvisoDeEjercicio() { operador.Responde(msg::OK, "El ejercicio se creó con éxito"); }
};

TEST_F(Calendario, ProcedimientoIdempotenteConLasDosFormasDeFecha) {
  gDB().gCnn.Execute("qk_CreaCalendario '20250101','20250110'");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO"), 10);
  gDB().gCnn.Execute("qk_CreaCalendario '05/01/2025','15/01/2025'");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO"), 15);
  gDB().gCnn.Execute("EXEC qk_CreaCalendario '20250101', '20250115'");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO"), 15);
  EXPECT_EQ(Valor("SELECT MAX(Fecha) FROM MA_CALENDARIO").ComoFecha(), Fecha(2025, 1, 15));
  EXPECT_THROW(gDB().gCnn.Execute("qk_CreaCalendario 'ayer','hoy'"), ErrorEjecucion);
}

TEST_F(Calendario, ElProximoAnioSeCreaDesdeEl21DeDiciembre) {
  ModGlobal::CreaCalendario(Fecha(2025, 12, 20, 18, 0, 0));
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO"), 0);
  for (int dia : {21, 31}) {
    ModGlobal::CreaCalendario(Fecha(2025, 12, dia, 9, 0, 0));
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO WHERE YEAR(Fecha) = 2026"), 365);
  }
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO WHERE nolaborable = 1"), 52);
  EXPECT_TRUE(
      Valor("SELECT nolaborable FROM MA_CALENDARIO WHERE Fecha = '04/01/2026'").ComoBooleano());
  EXPECT_FALSE(
      Valor("SELECT nolaborable FROM MA_CALENDARIO WHERE Fecha = '05/01/2026'").ComoBooleano());
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(Calendario, PrimerEjercicioSobreUnaTablaVacia) {
  EsperaAvisoDeEjercicio();
  ModGlobal::Actualizar_Datos(Fecha(2026, 12, 14, 10, 30, 0));
  EXPECT_TRUE(operador.SinPendientes());
  Recordset rs = Ejecutar("SELECT * FROM MV_EJERCICIOS");
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs("PERIODO").Value().ComoEntero(), 1);
  EXPECT_EQ(rs("DESCRIPCION").Value().ComoTexto(), "EJERCICIO 2026");
  EXPECT_EQ(rs("FECHA DESDE").Value().ComoFecha(), Fecha(2026, 12, 14));
  EXPECT_EQ(rs("FECHA HASTA").Value().ComoFecha(), Fecha(2027, 12, 13));
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO"), 365);
  EXPECT_EQ(ModGlobal::Cfg("[FECHA HASTA]"), "13/12/2027");
  // No second year while this one runs.
  ModGlobal::Actualizar_Datos(Fecha(2027, 6, 1));
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_EJERCICIOS"), 1);
}

// A fiscal year runs while its "FECHA HASTA" (a day, stored at midnight) is
// after the server's date and time: from that midnight on the next one is
// made, described by the year of the server's date (a start on the last day
// of 2023 describes the year from 01/01/2024 as "EJERCICIO 2023").
TEST_F(Calendario, UnEjercicioSigueMientrasSuFinEsPosteriorALaHoraDelServidor) {
  const struct {
    const char* hasta;        // end of the last year
    Fecha ahora;              // the server's date and time
    const char* descripcion;  // of the new year; nullptr when none is made
    Fecha desde, nuevoHasta;
  } casos[] = {
      {"2026-06-30 00:00:00", Fecha(2026, 6, 29, 23, 59, 59), nullptr, {}, {}},
      {"2026-06-30 00:00:00", Fecha(2026, 6, 30, 0, 0, 0), "EJERCICIO 2026", Fecha(2026, 7, 1),
       Fecha(2027, 6, 30)},
      {"2026-06-30 00:00:00", Fecha(2026, 6, 30, 23, 59, 0), "EJERCICIO 2026", Fecha(2026, 7, 1),
       Fecha(2027, 6, 30)},
      {"2023-12-31 00:00:00", Fecha(2023, 12, 31, 10, 0, 0), "EJERCICIO 2023", Fecha(2024, 1, 1),
       Fecha(2024, 12, 31)},
      {"2023-12-31 00:00:00", Fecha(2024, 1, 2, 8, 0, 0), "EJERCICIO 2024", Fecha(2024, 1, 1),
       Fecha(2024, 12, 31)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.hasta) + " at " + c.ahora.Texto());
    Ejecutar("DELETE FROM MV_EJERCICIOS");
    Ejecutar(
        "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) VALUES "
        "(7, 'ANTERIOR', '2020-01-01 00:00:00', " +
        DB_Dll::SQLValue(c.hasta) + ")");
    if (c.descripcion) EsperaAvisoDeEjercicio();
    ModGlobal::Actualizar_Datos(c.ahora);
    EXPECT_TRUE(operador.SinPendientes());
    Recordset rs = Ejecutar("SELECT * FROM MV_EJERCICIOS WHERE PERIODO = 8");
    ASSERT_EQ(rs.Eof(), c.descripcion == nullptr);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_EJERCICIOS"), c.descripcion ? 2 : 1);
    if (!c.descripcion) continue;
    EXPECT_EQ(rs("DESCRIPCION").Value().ComoTexto(), c.descripcion);
    EXPECT_EQ(rs("FECHA DESDE").Value().ComoFecha(), c.desde);
    EXPECT_EQ(rs("FECHA HASTA").Value().ComoFecha(), c.nuevoHasta);
  }
}

TEST_F(Calendario, ElEjercicioNuevoTraeCalendarioYCotizaciones) {
  Ejecutar(
      "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) VALUES "
      "(7, 'EJERCICIO 2025', '2025-07-01 00:00:00', '2026-06-30 00:00:00')");
  ModGlobal::Actualizar_Datos(Fecha(2026, 6, 29, 23, 59, 0));
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_EJERCICIOS"), 1);

  // The next one, opened on its first day.
  Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('USAMULTILESMONEDAS', 'SI')");
  Ejecutar(
      "INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA1, MONEDA2) VALUES ('2026-08-01 00:00:00', 1, "
      "1300)");
  EsperaAvisoDeEjercicio();
  ModGlobal::Actualizar_Datos(Fecha(2026, 7, 1, 0, 5, 0));
  Recordset rs = Ejecutar("SELECT * FROM MV_EJERCICIOS WHERE PERIODO = 8");
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs("DESCRIPCION").Value().ComoTexto(), "EJERCICIO 2026");
  EXPECT_EQ(rs("FECHA DESDE").Value().ComoFecha(), Fecha(2026, 7, 1));
  EXPECT_EQ(rs("FECHA HASTA").Value().ComoFecha(), Fecha(2027, 6, 30));
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO"), 365);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO WHERE nolaborable = 1"), 52);
  // One rate row per day; the day that had its rates keeps them.
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM TA_COTIZACION"), 365);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM TA_COTIZACION WHERE MONEDA5 = 1"), 364);
  EXPECT_EQ(
      Valor("SELECT MONEDA2 FROM TA_COTIZACION WHERE FECHA_HORA = '01/08/2026'").ComoImporte(),
      TipoImporte(1300));
  EXPECT_TRUE(operador.SinPendientes());
}

// A fiscal year the database refuses is reported and nothing follows it,
// whatever the answer: no calendar, no end date setting, no word of a year
// created.
TEST_F(Calendario, UnEjercicioQueNoSeGrabaNoSeDaPorCreado) {
  // A table that asks for a column the insert does not fill.
  Ejecutar("DROP TABLE MV_EJERCICIOS");
  Ejecutar(
      "CREATE TABLE MV_EJERCICIOS (PERIODO INT, DESCRIPCION VARCHAR(50), [FECHA DESDE] DATETIME, "
      "[FECHA HASTA] DATETIME, OBLIGATORIA INT NOT NULL)");
  for (const int respuesta : {msg::Abort, msg::Ignore}) {
    SCOPED_TRACE(respuesta);
    operador.Responde(respuesta);
    ModGlobal::Actualizar_Datos(Fecha(2026, 12, 14, 10, 30, 0));
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_NE(operador.Ultimo().titulo.find("Actualizar_Datos"), std::string::npos);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_EJERCICIOS"), 0);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO"), 0);
    EXPECT_EQ(ModGlobal::Cfg("[FECHA HASTA]"), " ");
  }
}

// Years missing after a long stop are created one per start, each
// described by the year of the server's date.
TEST_F(Calendario, LosEjerciciosQueFaltanSeCreanUnoPorInicio) {
  Ejecutar(
      "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) VALUES "
      "(7, 'EJERCICIO 2025', '2025-07-01 00:00:00', '2026-06-30 00:00:00')");
  for (int vez = 0; vez < 2; ++vez) {
    EsperaAvisoDeEjercicio();
    ModGlobal::Actualizar_Datos(Fecha(2028, 3, 1, 9, 0, 0));
  }
  EXPECT_TRUE(operador.SinPendientes());
  Recordset rs = Ejecutar(
      "SELECT PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA] FROM MV_EJERCICIOS "
      "WHERE PERIODO > 7 ORDER BY PERIODO");
  const struct {
    int periodo;
    const char* descripcion;
    Fecha desde, hasta;
  } esperados[] = {{8, "EJERCICIO 2028", Fecha(2026, 7, 1), Fecha(2027, 6, 30)},
                   {9, "EJERCICIO 2028", Fecha(2027, 7, 1), Fecha(2028, 6, 30)}};
  for (const auto& e : esperados) {
    ASSERT_FALSE(rs.Eof()) << e.periodo;
    EXPECT_EQ(rs("PERIODO").Value().ComoEntero(), e.periodo);
    EXPECT_EQ(rs("DESCRIPCION").Value().ComoTexto(), e.descripcion);
    EXPECT_EQ(rs("FECHA DESDE").Value().ComoFecha(), e.desde);
    EXPECT_EQ(rs("FECHA HASTA").Value().ComoFecha(), e.hasta);
    rs.MoveNext();
  }
  EXPECT_TRUE(rs.Eof());
}

TEST_F(Calendario, DiasDeCotizacionDeUnPeriodo) {
  int32_t periodo = 3;
  DiasCotizacion::CrearDiasCotizacion(periodo);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM TA_COTIZACION"), 0);
  Ejecutar(
      "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) VALUES "
      "(3, 'EJERCICIO 2025', '2025-01-01 00:00:00', '2025-12-31 00:00:00')");
  DiasCotizacion::CrearDiasCotizacion(periodo);
  DiasCotizacion::CrearDiasCotizacion(periodo);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM TA_COTIZACION"), 365);
  EXPECT_EQ(Valor("SELECT MIN(FECHA_HORA) FROM TA_COTIZACION").ComoFecha(), Fecha(2025, 1, 1));
  EXPECT_EQ(Valor("SELECT MAX(FECHA_HORA) FROM TA_COTIZACION").ComoFecha(), Fecha(2025, 12, 31));
  // A year whose first day is after its last adds nothing.
  DiasCotizacion::LlenarHuecosCotizacion(Fecha(2030, 1, 1), Fecha(2029, 1, 1));
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM TA_COTIZACION"), 365);
  EXPECT_TRUE(operador.Mostrados().empty());
}

// A day the table refuses is reported; an operator who leaves the filling
// there leaves the please-wait notice as it was, and no later day is added.
TEST_F(Calendario, QuienSaleTrasUnErrorDejaElCartel) {
  Ejecutar("DROP TABLE TA_COTIZACION");
  Ejecutar(
      "CREATE TABLE TA_COTIZACION (FECHA_HORA DATETIME NOT NULL, MONEDA1 MONEY, MONEDA2 MONEY, "
      "MONEDA3 MONEY, MONEDA4 MONEY, MONEDA5 MONEY, ORIGEN INT NOT NULL)");
  operador.Responde(msg::Abort);
  DiasCotizacion::LlenarHuecosCotizacion(Fecha(2025, 1, 1), Fecha(2025, 1, 10));
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_NE(operador.Ultimo().titulo.find("Llenar Huecos"), std::string::npos);
  EXPECT_NE(gDisplay().Cartel(), nullptr);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM TA_COTIZACION"), 0);
  gDisplay().CartelCerrar();
}

// The calendar statements go out as the fiscal-year creation and the
// next year's calendar write them (the two Sunday updates differ by a blank).
TEST_F(Calendario, TextosDelCalendarioYDeLosDomingos) {
  LiberaDB();
  prueba::AbreBaseAnotada(gDB(), archivo, "ana");
  ASSERT_TRUE(gDB().gOpenFlag);
  EsperaAvisoDeEjercicio();
  ModGlobal::Actualizar_Datos(Fecha(2026, 12, 14, 10, 30, 0));
  EXPECT_EQ(prueba::LotesCon("qk_CreaCalendario"),
            std::vector<std::string>{"qk_CreaCalendario '14/12/2026','13/12/2027'"});
  EXPECT_EQ(prueba::LotesCon("DATENAME"),
            (std::vector<std::string>{
                "update MA_CALENDARIO set nolaborable = 1  WHERE DATENAME(dw, Fecha) in "
                "('Domingo','Sunday') AND YEAR(FECHA) = 2026",
                "update MA_CALENDARIO set nolaborable = 1  WHERE DATENAME(dw, Fecha) in "
                "('Domingo','Sunday') AND YEAR(FECHA) = 2027"}));

  prueba::LotesAnotados().clear();
  ModGlobal::CreaCalendario(Fecha(2027, 12, 21, 9, 0, 0));
  EXPECT_EQ(prueba::LotesCon("qk_CreaCalendario"),
            std::vector<std::string>{"qk_CreaCalendario '20280101','20281231'"});
  EXPECT_EQ(prueba::LotesCon("DATENAME"),
            std::vector<std::string>{
                "update MA_CALENDARIO set nolaborable = 1  WHERE DATENAME(dw,  Fecha) in "
                "('Domingo','Sunday') AND YEAR(FECHA) = 2028"});
  EXPECT_TRUE(operador.SinPendientes());
}

// A calendar statement the database refuses ends the next year's calendar
// there: its message is shown, the Sundays are not marked and the error goes
// on to the caller (start-up passes over it).
TEST_F(Calendario, ElCalendarioTerminaEnLaSentenciaQueFalla) {
  LiberaDB();
  prueba::AbreBaseAnotada(gDB(), archivo, "ana");
  ASSERT_TRUE(gDB().gOpenFlag);
  Procedimientos::Registrar("qk_CreaCalendario", [](ContextoProcedimiento& c) {
    c.Ejecutar("INSERT INTO TABLA_QUE_NO_ESTA (Fecha) VALUES ('2028-01-01')");
  });
  operador.Responde(msg::OK, "TABLA_QUE_NO_ESTA");
  EXPECT_THROW(ModGlobal::CreaCalendario(Fecha(2027, 12, 21, 9, 0, 0)), ErrorEjecucion);
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_EQ(prueba::LotesCon("qk_CreaCalendario").size(), 1u);
  EXPECT_TRUE(prueba::LotesCon("DATENAME").empty());
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO"), 0);
}

}  // namespace
