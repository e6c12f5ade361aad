// Document types and the CUIT check; currencies, exchange rates and tax
// accounts; deposits, fiscal periods, tasks and dispatches.
#include <gtest/gtest.h>

#include "data/recordset.h"
#include "lookup/mod_global_consultas.h"
#include "platform/fecha.h"
#include "platform/forms/control.h"
#include "platform/forms/formulario.h"
#include "tests/lookup/prueba_consultas.h"

namespace {

using prueba::PruebaConsultas;
using M = ModGlobalConsultas;

// CUIT check digit: the first ten digits are weighted 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 and the sum is
// taken modulo 11. For 20-00000000 the sum is 2*5 = 10, and 11 - 10 gives the digit 1; for
// 30-71234567 it is 142, which leaves 10 and again gives 1.
TEST(Cuit, OnceDigitosConDigitoVerificador) {
  struct {
    const char* numero;
    // Hyphen, slash, dot and blank count as separators and may be left out. Another character,
    // such as the letter O in place of a zero, makes the number invalid, as does any count of
    // digits other than eleven.
    bool valido;
  } casos[] = {{"20-00000000-1", true},  {"20/00000000/1", true},
               {"20.00000000.1", true},  {"20 00000000 1", true},
               {"20000000001", true},    {"30-71234567-1", true},
               {"20-00000000-0", false}, {"", false},
               {"2000000000", false},    {"200000000012", false},
               {"2000000000100", false}, {"20A00000000-1", false},
               {"20-0000000O-1", false}, {"'; DROP TABLE MA_CUENTAS; --", false}};
  for (const auto& c : casos) EXPECT_EQ(M::CuitValido(c.numero), c.valido) << c.numero;
}

class Maestros : public PruebaConsultas {};

// A type counts as CUIT by its description, which is compared without dots, outer blanks or case:
// the row added here reads '  c.u.i.l.  ' and still qualifies. A code that has no row, such as XX,
// is simply not a CUIT type.
TEST_F(Maestros, TiposDeDocumentoYCuit) {
  Ejecutar("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('  87', '  c.u.i.l.  ')");
  EXPECT_TRUE(M::EsTipoDocCuit("80"));
  EXPECT_TRUE(M::EsTipoDocCuit("  87"));
  EXPECT_FALSE(M::EsTipoDocCuit("96"));
  EXPECT_FALSE(M::EsTipoDocCuit("XX"));
  // The number is checked only when the type calls for a CUIT, so free text and even an empty
  // number pass under other types, while the empty number under 86 fails.
  EXPECT_TRUE(M::ValidaCuit("cualquier cosa", "96"));
  EXPECT_TRUE(M::ValidaCuit("", "XX"));
  EXPECT_TRUE(M::ValidaCuit("20-00000000-1", "80"));
  EXPECT_FALSE(M::ValidaCuit("20-00000000-0", "80"));
  EXPECT_FALSE(M::ValidaCuit("", "86"));
  EXPECT_EQ(M::ObtieneTipoDocCuit(), "80");
  Ejecutar("DELETE FROM TA_TIPODOCUMENTO WHERE Descripcion = 'CUIT'");
  EXPECT_EQ(M::ObtieneTipoDocCuit(), "");  // CUIL rows do not count
}

// Name and CUIT have separate fallbacks, but a unit without CUIT loses its name too. Unit 7 has a
// name and a Null CUIT, so both values come from the configuration; unit 8 has a CUIT and an empty
// name, so only the name does.
TEST_F(Maestros, RazonSocialYCuitDeLaUnidadDeNegocio) {
  Ejecutar(
      "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, RAZON_SOCIAL, CUIT) VALUES ('   7', 'OTRA SA', "
      "NULL),"
      "('   8', '', '30-70000000-1')");
  std::string razon, cuit;
  M::ObtieneRazonSocialCuit("2", razon, cuit);
  EXPECT_EQ(razon, "AUTOSERVICIO LOS ANDES SRL");
  EXPECT_EQ(cuit, "30-71234567-1");
  Configura("NOMBRE", "EMPRESA DE LA CONFIGURACION");
  Configura("cuit", "20-00000000-1");
  // Both results are emptied so that a value left by the previous call cannot pass for a new one.
  razon.clear(), cuit.clear();
  M::ObtieneRazonSocialCuit("7", razon, cuit);  // a unit without CUIT gives neither
  EXPECT_EQ(razon, "EMPRESA DE LA CONFIGURACION");
  EXPECT_EQ(cuit, "20-00000000-1");
  razon.clear(), cuit.clear();
  M::ObtieneRazonSocialCuit("8", razon, cuit);
  EXPECT_EQ(razon, "EMPRESA DE LA CONFIGURACION");
  EXPECT_EQ(cuit, "30-70000000-1");
}

// The row added at 10:30 is read in two ways. At exactly that time, currencies 1, 7 and 02 give 1;
// at 11:00, when it is the latest earlier row, the same three give 2, 0 and 1100. A Null rate
// gives 0, and a date before the first row gives 1.
TEST_F(Maestros, CotizacionExactaAnteriorOFallida) {
  Ejecutar(
      "INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA1, MONEDA2, MONEDA3, MONEDA4) VALUES "
      "('2026-12-20 10:30:00', 2, 1100, 1200, NULL)");
  struct {
    std::string moneda, fecha;
    double tasa;
  } casos[] = {{"3", "20/12/2026 10:30:00", 1200},
               {"1", "20/12/2026 10:30:00", 1},
               {"7", "20/12/2026 10:30:00", 1},
               {"02", "20/12/2026 10:30:00", 1},
               {"4", "20/12/2026 10:30:00", 0},
               {"1", "20/12/2026 11:00:00", 2},
               {"02", "20/12/2026 11:00:00", 1100},
               {"7", "20/12/2026 11:00:00", 0},
               {" 2 ", "14/12/2026", 1075.5},
               {"2", "13/12/2026 23:59:59", 1050},
               {"2", "01/01/2020", 1},
               {"", "20/12/2026", 1},
               {"2'--", "20/12/2026 11:00:00", 0}};
  for (auto& c : casos) {
    // The call takes both arguments by reference and may rewrite them, so it works on copies and
    // the table keeps the texts shown when a case fails.
    std::string moneda = c.moneda, fecha = c.fecha;
    const auto tasa = M::ObtieneCotizacionMoneda(moneda, fecha);
    ASSERT_TRUE(tasa.has_value()) << c.moneda << " " << c.fecha;
    EXPECT_EQ(*tasa, TipoImporte::FromDouble(c.tasa)) << c.moneda << " " << c.fecha;
  }
  std::string moneda = " 2", fecha = " ";
  // The caller gets back the normalized arguments: the currency without blanks, and today's date
  // in place of a blank one.
  M::ObtieneCotizacionMoneda(moneda, fecha);
  EXPECT_EQ(moneda, "2");
  EXPECT_EQ(fecha, Fecha::Hoy().Texto());
  // The rates cannot be read: a failure, never a rate of 1.
  Ejecutar("DROP TABLE TA_COTIZACION");
  // The reply has to be in place before the call, since the failed read may ask for it.
  op.Responde(msg::Abort, "");
  moneda = "2";
  fecha = "20/12/2026";
  EXPECT_FALSE(M::ObtieneCotizacionMoneda(moneda, fecha).has_value());
}

TEST_F(Maestros, ComboDeMonedas) {
  Formulario f("Prueba");
  Control& combo = f.Agrega(TipoControl::ComboBox, "cmbMoneda");
  // This old item shows that loading empties the list first, even when the combo ends up hidden
  // because only one currency is in use.
  combo.AddItem("vieja");
  M::CargaComboMonedas(combo);
  EXPECT_FALSE(combo.Visible());
  EXPECT_EQ(combo.ListCount(), 0);
  gUsaMultiplesMonedas = true;
  M::CargaComboMonedas(combo);
  EXPECT_TRUE(combo.Visible());
  // The count is asserted because List(1) below needs at least two items. It also shows that a
  // second load does not add to the first.
  ASSERT_EQ(combo.ListCount(), 3);
  EXPECT_EQ(combo.List(1), "DÓLARES");
  EXPECT_EQ(combo.Text(), "PESOS");
}

// The account list is built for use inside an SQL "in (...)": each code is quoted, and repeated
// accounts stay repeated, as 1301 does three times, because duplicates do not change what the
// condition selects.
TEST_F(Maestros, AlicuotasYCuentasImpositivas) {
  EXPECT_TRUE(M::EsAlicuotaIvaValida(21.0f));
  EXPECT_TRUE(M::EsAlicuotaIvaValida(0.0f));  // PIVADIF2
  EXPECT_TRUE(M::EsAlicuotaIvaValida(10.5f));
  EXPECT_FALSE(M::EsAlicuotaIvaValida(5.0f));
  EXPECT_EQ(M::ListaCuentasImpositivas(),
            "'2104','2103','2107','2101','1301','1301','1301','2105','2104','2103','5101','4102'");
  EXPECT_EQ(M::ExcluyeCuentasImpositivas(), "not codigo in(" + M::ListaCuentasImpositivas() + ")");
  // Nothing configured: no list, and no condition that would read "in()".
  Ejecutar("DELETE FROM Ta_CuentasIVA");
  // The accounts also come from settings whose key starts with CUENTA, so these have to go as well
  // before the list can be empty.
  Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'CUENTA%'");
  EXPECT_EQ(M::ListaCuentasImpositivas(), "");
  EXPECT_EQ(M::ExcluyeCuentasImpositivas(), "");
  // A quote inside a code is doubled, 21'05 becoming '21''05', so that the list remains valid SQL.
  Configura("CuentaImpuestoInterno", "21'05");
  EXPECT_EQ(M::ListaCuentasImpositivas(), "'21''05'");
}

// Unit 5 has no associated deposit but owns 51, 52 and 53, which makes the user's deposit and the
// two settings decide. Unit 6 has an empty text there, and its user names a deposit, 61, that is
// not among the unit's own.
TEST_F(Maestros, DepositoDelUsuario) {
  Ejecutar(
      "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   5', 'SIN DEPOSITO "
      "ASOCIADO'),"
      "('   6', 'ASOCIADO VACIO')");
  Ejecutar(
      "UPDATE V_TA_UNIDADNEGOCIO SET DEPOSITOSASOCIADOS = '', MOTIVOPARADIFERENCIAS = '   9' "
      "WHERE CODIGO = '   6'");
  Ejecutar(
      "INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION, UNIDADNEGOCIO) VALUES "
      "('  51', 'A', '   5'), ('  52', 'B', '   5'), ('  53', 'C', '   5'), ('  62', 'D', '   6')");
  Ejecutar(
      "INSERT INTO TA_USUARIOS (NOMBRE, UNegocio, IdDeposito) VALUES ('norte', '   2', '   1'),"
      "('u52', '   5', '  52'), ('u53', '   5', '  53'), ('nada', '   5', '  99'), ('vacio', '   "
      "6', '  61'),"
      "('sinunidad', NULL, '  52')");
  // With default 51, user u52 gets 51, but with default 53 keeps its own 52. For u53 the
  // distribution centre 52 prevails over default 51. User nada, whose deposit 99 is not in the
  // unit, gets 53. A deposit taken from a setting comes back as written there ("51"), one taken
  // from a row with its padding ("  52").
  struct {
    const char* usuario;
    const char* defecto;
    const char* centro;
    bool diferencia;
    const char* deposito;
  } casos[] = {{"norte", "", "", false, "   3"}, {"norte", "", "", true, "   3"},
               {"u52", "51", "", false, "51"},   {"u52", "53", "", false, "  52"},
               {"u53", "51", "52", false, "52"}, {"nada", "", "", false, "  53"},
               {"vacio", "", "", false, "  61"}, {"desconocido", "", "", false, "   2"}};
  for (const auto& c : casos) {
    Configura("DepositoDefault", c.defecto);
    Configura("DEPOSITO_CENTRODISTRIBUCION", c.centro);
    // Motive and flag start afresh in every case, with values that differ from the expected ones,
    // so the checks below prove that the call wrote them.
    std::string motivo = "-";
    bool modifica = false;
    EXPECT_EQ(M::ObtieneDepositoUsuario(c.usuario, c.diferencia, motivo, modifica), c.deposito)
        << c.usuario;
    if (std::string(c.usuario) == "norte" && !c.diferencia) {
      EXPECT_EQ(motivo, "   2");
      EXPECT_TRUE(modifica);  // MODIFICADIFERENCIAS 0: differences may be changed
    }
    if (std::string(c.usuario) == "vacio") {
      // An associated deposit that is an empty text (not Null) still names
      // the unit's row: its motive and changes flag, and no deposit of its
      // own, so the user's deposit stands, not one of the unit's deposits.
      EXPECT_EQ(motivo, "   9");
      EXPECT_TRUE(modifica);
    }
  }
  // A user row without business unit takes the setting's.
  Configura("UNEGOCIO", "   5");
  Configura("DepositoDefault", "");
  std::string motivo;
  bool modifica = false;
  EXPECT_EQ(M::ObtieneDepositoUsuario("sinunidad", false, motivo, modifica), "  52");

  // Padding does not matter, but the order of the arguments does: "1" with "2" is valid while "2"
  // with "1" is not.
  EXPECT_TRUE(M::ValidaDepositoUnidadNegocio("1", "2"));
  EXPECT_TRUE(M::ValidaDepositoUnidadNegocio("   1", "1"));
  EXPECT_FALSE(M::ValidaDepositoUnidadNegocio("2", "1"));
  EXPECT_TRUE(M::ValidaDepositoUnidadNegocio("9", "4"));  // a deposit of no unit
  EXPECT_FALSE(M::ValidaDepositoUnidadNegocio("1", "77"));
}

TEST_F(Maestros, PeriodoTareasYDespachos) {
  Ejecutar(
      "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) VALUES "
      "(2031, 'EJERCICIO 2031', '2031-01-01 00:00:00', '2031-12-31 00:00:00')");
  // Both ends of the fiscal year belong to it, and a date outside every stored year gives 0.
  EXPECT_EQ(M::ObtienePeriodoEjercicio("01/01/2031"), 2031);
  EXPECT_EQ(M::ObtienePeriodoEjercicio("31/12/2031"), 2031);
  EXPECT_EQ(M::ObtienePeriodoEjercicio("01/01/2032"), 0);
  // A year stored without its period is an error for the caller, never period 0.
  Ejecutar(
      "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) VALUES "
      "(NULL, 'SIN PERIODO', '2033-01-01 00:00:00', '2033-12-31 00:00:00')");
  EXPECT_THROW(M::ObtienePeriodoEjercicio("15/06/2033"), ErrorEjecucion);

  Ejecutar("UPDATE V_TA_TAREAS SET modificavalor = 1 WHERE IDTAREA = '   1'");
  // The task code is matched without regard to its blanks; a task that does not exist gives no
  // permission.
  EXPECT_TRUE(M::PuedeModificarImporte(" 1 "));
  EXPECT_FALSE(M::PuedeModificarImporte("2"));
  EXPECT_FALSE(M::PuedeModificarImporte("99"));

  std::string controlado, origen = "sin tocar";
  M::ObtieneDatosDespacho("24033IC04005678M", controlado, origen);
  EXPECT_EQ(controlado, "ADUANA DE ROSARIO");
  EXPECT_EQ(origen, "sin tocar");  // an empty description leaves the origin
  M::ObtieneDatosDespacho(" 24001IC04001234K ", controlado, origen);
  EXPECT_EQ(origen, "BR");
  controlado = "x";
  // An unknown dispatch leaves the outputs as they were, so the caller's earlier values survive.
  // The quote in the code must not break the query.
  M::ObtieneDatosDespacho("NO'EXISTE", controlado, origen);
  EXPECT_EQ(controlado, "x");
}

}  // namespace
