// The settings load into the session globals, and the settings-dependent
// members that read them (server time, durations).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/rutas.h"
#include "tests/session/sesion_bd.h"

namespace {

using prueba::PruebaSesion;

// The error log lies in the temporary folder: each test case (a process of
// its own, run beside the others) gets its own, so one case clearing the log
// never takes away the line another is looking for.
class CargaConfiguracion : public PruebaSesion {
 protected:
  prueba::VariableEntorno temporal{"TMPDIR", carpeta.Ruta().string()};
};

TEST_F(CargaConfiguracion, TablaVaciaDaLosValoresIniciales) {
  gUsuarioActual = "ana";
  ModGlobal::CargaConfiguracion();
  EXPECT_EQ(gTablaConfiguracion, "ta_configuracion");
  for (bool b : {gMostrarStockEnConsultas, gExigeClaveConsultaLike, gUsaConsultaLike,
                 gConfidencialidad, gUsaMultiplesMonedas, gUsaFacturaProforma, gUsaStockUdKg,
                 gRazonSocialPorUneg, gModificaCPrecioV, gMaderera, gPideClaveStockNeg,
                 gPideClaveMarkUpBase, gPideClaveLimiteCredito, gBloqueoActivo, gUtilizarFechaDia,
                 gLoteAutomaticoIng, gLoteAutomaticoIngOP})
    EXPECT_FALSE(b);
  EXPECT_EQ(gTituloClientes, "");
  EXPECT_EQ(gMadML_M2, "");
  EXPECT_EQ(gCantidadDecimales, " ");
  EXPECT_EQ(gPeriodo, 0);
  EXPECT_EQ(gColorFondo, 16776960);
  EXPECT_EQ(gColorLetra, 0);
  EXPECT_EQ(gCondIvaEmpresa, 1);
  EXPECT_EQ(gUnidadNegocio, "   1");
  EXPECT_EQ(gMaxDto, TipoImporte());
  EXPECT_TRUE(operador.Mostrados().empty());
}

// One flag per yes/no rule, with the texts that tell the rules apart.
struct CasoBandera {
  const char* clave;
  const char* valor;
  bool* global;
  bool esperado;
};

class ReglasSiNo : public PruebaSesion, public ::testing::WithParamInterface<CasoBandera> {};

TEST_P(ReglasSiNo, CadaClaveConSuRegla) {
  const CasoBandera& c = GetParam();
  Configura(c.clave, c.valor);
  *c.global = !c.esperado;
  ModGlobal::CargaConfiguracion();
  EXPECT_EQ(*c.global, c.esperado) << c.clave << " = '" << c.valor << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Claves, ReglasSiNo,
    ::testing::Values(
        // SI: exactly "SI" in any case, not trimmed.
        CasoBandera{"MostrarStockenConsultas", "si", &gMostrarStockEnConsultas, true},
        CasoBandera{"MOSTRARSTOCKENCONSULTAS", " SI", &gMostrarStockEnConsultas, false},
        CasoBandera{"UsaConsultaLike", "S", &gUsaConsultaLike, false},
        CasoBandera{"SS_CONFIDENCIALIDAD", "SI", &gConfidencialidad, true},
        CasoBandera{"UsaMultilesMonedas", "Si", &gUsaMultiplesMonedas, true},
        CasoBandera{"UTILIZARFECHADIA", "NO", &gUtilizarFechaDia, false},
        CasoBandera{"AsignacionAutomaticaDeLoteINGOP", "SI", &gLoteAutomaticoIngOP, true},
        CasoBandera{"AsignacionAutomaticaDeLoteING", "SI", &gLoteAutomaticoIng, true},
        // SI trimmed.
        CasoBandera{"RazonSocialPorUneg", " si ", &gRazonSocialPorUneg, true},
        CasoBandera{"RazonSocialPorUneg", "1", &gRazonSocialPorUneg, false},
        // not NO: any non-blank value other than "NO".
        CasoBandera{"MADERERA", "si", &gMaderera, true},
        CasoBandera{"MADERERA", "no", &gMaderera, false},
        CasoBandera{"MADERERA", " ", &gMaderera, false},
        CasoBandera{"MADERERA", " NO", &gMaderera, true},
        CasoBandera{"PideClave_StockNeg", "x", &gPideClaveStockNeg, true},
        CasoBandera{"PideClave_LimiteCredito", "No", &gPideClaveLimiteCredito, false},
        CasoBandera{"V_ModificaCPrecio", "SI", &gModificaCPrecioV, true}));

TEST_F(CargaConfiguracion, TextosNumerosImportesYColores) {
  Configura("TituloClientes", "  Socios ");
  Configura("CantidadDecimales", " 3 ");
  Configura("UNIDADDEMEDIDA_KG", " KG ");
  Configura("MAD_ML_P2", "MP");
  Configura("PERIODO", "2025");
  Configura("MaxDto", " 12,5 ");
  Configura("CFondo", "255");
  Configura("CLetra", "65280");
  Configura("CONDIVA", "4");
  ModGlobal::CargaConfiguracion();
  EXPECT_EQ(gTituloClientes, "Socios");
  EXPECT_EQ(gCantidadDecimales, " 3 ");
  EXPECT_EQ(gUnidadKG, "KG");
  EXPECT_EQ(gMadML_P2, "MP");
  EXPECT_EQ(gPeriodo, 2025);
  EXPECT_EQ(gMaxDto, TipoImporte::FromRaw(125000));
  EXPECT_EQ(gColorFondo, 255);
  EXPECT_EQ(gColorLetra, 65280);
  EXPECT_EQ(gCondIvaEmpresa, 4);
}

// The error log of the global module, read whole.
std::string LogGlobal() {
  std::ifstream f(ModGlobal::ArchivoLogErrores(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST_F(CargaConfiguracion, UnPasoQueFallaConservaElValorAnteriorYQuedaEnElLog) {
  std::filesystem::remove(ModGlobal::ArchivoLogErrores());
  Configura("PERIODO", "99999");
  Configura("CONDIVAEMPRESA", "2");
  gPeriodo = 7;
  ModGlobal::CargaConfiguracion();
  EXPECT_EQ(gPeriodo, 7);
  EXPECT_EQ(gCondIvaEmpresa, 2);
  EXPECT_TRUE(operador.Mostrados().empty());
  EXPECT_NE(LogGlobal().find("Rutina: - CargaConfiguracion Mensaje Ha ocurrido el Siguiente Error"),
            std::string::npos)
      << LogGlobal();
}

// A confidentiality setting that cannot be read restricts: the
// administrators' synonyms never open because a read failed.
TEST_F(CargaConfiguracion, LaConfidencialidadQueNoSePuedeLeerRestringe) {
  std::filesystem::remove(ModGlobal::ArchivoLogErrores());
  Configura("SS_CONFIDENCIALIDAD", "NO");
  gConfidencialidad = false;
  gDB().gOpenFlag = false;
  ModGlobal::CargaConfiguracion();
  gDB().gOpenFlag = true;
  EXPECT_TRUE(gConfidencialidad);
  EXPECT_NE(LogGlobal().find("No se pudo leer SS_CONFIDENCIALIDAD"), std::string::npos)
      << LogGlobal();
  // Read as it is, the setting opens them.
  ModGlobal::CargaConfiguracion();
  EXPECT_FALSE(gConfidencialidad);
}

TEST_F(CargaConfiguracion, ProformaYUnidadDeNegocioDelUsuario) {
  Ejecutar(
      "INSERT INTO TA_USUARIOS (NOMBRE, UNegocio, verproforma) VALUES ('ana', '   2', 0), "
      "('luis', NULL, NULL)");
  Configura("UsaFacturaProforma", "SI");
  gUsuarioActual = "ana";
  ModGlobal::CargaConfiguracion();
  EXPECT_FALSE(gUsaFacturaProforma);
  EXPECT_EQ(gUnidadNegocio, "   2");

  // A Null right keeps the setting's value; an empty business unit is "   1".
  gUsuarioActual = "luis";
  ModGlobal::CargaConfiguracion();
  EXPECT_TRUE(gUsaFacturaProforma);
  EXPECT_EQ(gUnidadNegocio, "   1");

  // A user without a row keeps the business unit set before.
  gUsuarioActual = "o'neil";
  gUnidadNegocio = "   5";
  ModGlobal::CargaConfiguracion();
  EXPECT_EQ(gUnidadNegocio, "   5");
}

TEST_F(CargaConfiguracion, DecimalesDeLosProgramasDeVenta) {
  Configura("CantidadDecimales", "2");
  Configura("CantidadDecimalesTrakos", "3");
  ModGlobal::CargaConfiguracion();
  EXPECT_EQ(gCantidadDecimales, "2");
  ModGlobal::ProgramasDeVentas().push_back(NombrePrograma());
  ModGlobal::CargaConfiguracion();
  ModGlobal::ProgramasDeVentas().pop_back();
  EXPECT_EQ(gCantidadDecimales, "3");
}

TEST_F(CargaConfiguracion, DuracionesConElSeparadorConfigurado) {
  struct Caso {
    const char* separador;  // nullptr: no row
    int minutos;
    bool forzar;
    const char* texto;
  };
  const Caso casos[] = {{nullptr, 125, false, "02:05"}, {nullptr, 0, false, "00:00"},
                        {"h", 125, false, "02h05"},     {"h", 125, true, "02:05"},
                        {".", 90, false, "1.50"},       {".", 30, false, ".50"}};
  for (const Caso& c : casos) {
    Ejecutar("DELETE FROM TA_CONFIGURACION");
    if (c.separador) Configura("SeparadorHora", c.separador);
    int32_t horas = -1, resto = -1;
    EXPECT_EQ(ModGlobal::MinutosAHoras(c.minutos, horas, resto, c.forzar), c.texto);
    if (std::string(c.texto).find('.') == std::string::npos) {
      EXPECT_EQ(horas, c.minutos / 60);
      EXPECT_EQ(resto, c.minutos % 60);
    } else {
      EXPECT_EQ(horas, -1);
    }
  }
}

TEST_F(CargaConfiguracion, FechaHoraDelServidor) {
  std::filesystem::remove(ModGlobal::ArchivoLogErrores());
  const Fecha antes = Fecha::Ahora();
  const Fecha servidor = ModGlobal::FechaHoraServidor();
  EXPECT_LE(antes.DiferenciaSegundos(servidor), 1);
  EXPECT_LE(servidor.DiferenciaSegundos(Fecha::Ahora()), 1);

  // Without the server: the computer's clock.
  Fecha::FijaReloj([] { return Fecha(2024, 6, 30, 10, 0, 0); });
  gDB().gOpenFlag = false;
  gUtilizarFechaDia = true;
  EXPECT_EQ(ModGlobal::FechaHoraServidor(), Fecha(2024, 6, 30, 10, 0, 0));
  // A session without a connection has nothing to report.
  EXPECT_EQ(LogGlobal().find("fecha y hora del servidor"), std::string::npos) << LogGlobal();

  // A session whose connection was lost: the fallback is written down, with
  // the clock that was used.
  gDB().gOpenFlag = true;
  gDB().gCnn.Close();
  gUtilizarFechaDia = false;
  EXPECT_EQ(ModGlobal::FechaHoraServidor(), Fecha(2024, 6, 30, 10, 0, 0));
  EXPECT_NE(LogGlobal().find("No se pudo leer la fecha y hora del servidor"), std::string::npos)
      << LogGlobal();
  Fecha::FijaReloj({});
}

}  // namespace

namespace {

class ConDatosDeDemostracion : public prueba::PruebaSesion {
 protected:
  bool ConDemo() const override { return true; }
};

TEST_F(ConDatosDeDemostracion, LaBaseDeDemostracionArrancaConSusAjustes) {
  ModGlobal::CargaConfiguracion();
  EXPECT_EQ(gCantidadDecimales, "2");
  EXPECT_EQ(gPeriodo, 1);
  EXPECT_EQ(gUnidadKG, "KG");
  EXPECT_EQ(gMaxDto, TipoImporte(15));
  EXPECT_EQ(gColorFondo, 16776960);
  EXPECT_EQ(ModGlobal::Cfg("[FECHA HASTA]"), "31/12/2026");
  // Its fiscal year runs until the last day of 2026 begins.
  ModGlobal::Actualizar_Datos(Fecha(2026, 12, 30, 20, 0, 0));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_EJERCICIOS").ComoEntero(), 1);
  EXPECT_TRUE(operador.Mostrados().empty());
}

}  // namespace
