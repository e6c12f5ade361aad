// Number ranges of voucher types: the numbering type, the range check of a
// number (letters, ranges, expiry, free talonarios, refusals explained) and
// the choice of the talonario that numbers a new voucher.
#include <gtest/gtest.h>

#include "session/globales.h"
#include "tests/voucher/ast_prueba.h"
#include "voucher/ast.h"

namespace {

const char* const kCierre =
    "\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo";

class Talonarios : public prueba::PruebaAst {
 protected:
  void SetUp() override {
    PruebaAst::SetUp();
    Ejecutar("DELETE FROM V_TA_CPTE");
  }
};

TEST_F(Talonarios, TipoDeNumeracionPorAjuste) {
  Ajuste("NUM_TKFC", "FC");
  Ajuste("NUM_ND", "   ");
  EXPECT_EQ(ast::ObtieneTCNumeracion("TKFC"), "FC");
  EXPECT_EQ(ast::ObtieneTCNumeracion(" TKFC "), "FC");
  EXPECT_EQ(ast::ObtieneTCNumeracion("FC"), "FC");
  EXPECT_EQ(ast::ObtieneTCNumeracion("ND"), "ND");  // only blanks count as absent
}

struct CasoRango {
  const char* numero;
  const char* letra;
  const char* fecha;  // reference date ("" none)
  bool valido;
  const char* letraFinal;
  const char* mensaje;  // expected message (after an incoming "previo")
};

class RangoTalonario : public prueba::PruebaAst, public ::testing::WithParamInterface<CasoRango> {};

TEST_P(RangoTalonario, ContraElTalonarioDelPuntoDeVenta) {
  Ejecutar("DELETE FROM V_TA_CPTE");
  // Talonario 3 of FC: letter A at point of sale 1, numbers 1 to 500 until
  // 30/06/2024; letter X at point of sale 1, 1 to 99999999.
  Talonario("FC", 3, "A", 1, 1, 500, 1, {{"AVence", "2024-06-30 00:00:00"}});
  Ejecutar("UPDATE V_TA_CPTE SET X_SUC_DEFAULT = 1, X_NRO_DESDE = 1, X_NRO_HASTA = 99999999");
  const CasoRango& c = GetParam();
  std::string letra = c.letra, mensaje = "previo";
  EXPECT_EQ(ast::ValidaRangoTalonario("FC", "0001", c.numero, letra, mensaje, c.fecha), c.valido);
  EXPECT_EQ(letra, c.letraFinal);
  EXPECT_EQ(mensaje, c.mensaje);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RangoTalonario,
    ::testing::Values(
        CasoRango{"00000100", "A", "", true, "A", ""},
        CasoRango{"00000500", "A", "", true, "A", ""},
        CasoRango{"00000001", "a", "", true, "a", ""},
        // An empty letter is numbered under X.
        CasoRango{"00000100", "", "", true, "X", ""},
        CasoRango{"00000501", "A", "", false, "A",
                  "previo\rEl Número de comprobante (501) no respeta el parametro NRO HASTA del "
                  "comprobante (500) , Nro de Control: 3\r\rVerifique los datos desde la TABLA DE "
                  "COMPROBANTES y vuelta a Intentarlo"},
        // Zero, or a text that starts with no digit, is no number.
        CasoRango{"00000000", "A", "", false, "A",
                  "previo\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a "
                  "Intentarlo"},
        CasoRango{"N95", "A", "", false, "A",
                  "previo\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a "
                  "Intentarlo"},
        // A range may be used on its expiry day, not after.
        CasoRango{"00000095", "A", "30/06/2024", true, "A", ""},
        CasoRango{"00000095", "A", "01/07/2024", false, "A",
                  "El rango de numeracion del comprobante FC Control nro: 3 se encuenta "
                  "vencida...! Debe dar de alta un nuevo talonario para el comprobante FC\r\r"
                  "Verifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo"},
        // Only the letters of the set: a letter list or a separator never names columns.
        CasoRango{"00000100", "Q", "", false, "Q",
                  " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M"},
        CasoRango{"00000100", "A,B", "", false, "A,B",
                  " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M"},
        CasoRango{"00000100", ",", "", false, ",",
                  " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M"}));

TEST_F(Talonarios, ElTalonarioDeUnControlAnteriorNoAceptaUnNumeroInvalido) {
  // Talonario 5 serves point of sale 2 with an open range; talonario 3 point
  // of sale 1 up to 500. A check at point of sale 2 leaves talonario 5 current.
  Talonario("FC", 3, "A", 1, 1, 500, 1);
  Talonario("FC", 5, "A", 2, 1, 99999999, 1);
  std::string letra = "A", mensaje;
  ASSERT_TRUE(ast::ValidaRangoTalonario("FC", "0002", "00000700", letra, mensaje, ""));
  EXPECT_EQ(ast::gTalonarioActual, 5);

  // Number 700 at point of sale 1 lies outside talonario 3: refused, and
  // judged against talonario 3, not the one left over.
  mensaje.clear();
  EXPECT_FALSE(ast::ValidaRangoTalonario("FC", "0001", "00000700", letra, mensaje, ""));
  EXPECT_EQ(mensaje,
            "\rEl Número de comprobante (700) no respeta el parametro NRO HASTA del comprobante "
            "(500) , Nro de Control: 3" +
                std::string(kCierre));
  EXPECT_EQ(ast::gTalonarioActual, 5);  // a refused number chooses nothing

  // A point of sale without any talonario is refused, whatever was current.
  mensaje.clear();
  EXPECT_FALSE(ast::ValidaRangoTalonario("FC", "0007", "00000010", letra, mensaje, ""));
  EXPECT_EQ(mensaje, "Debe configurar la numeracióN de Comprobantes");
  ast::gTalonarioActual = 0;
  EXPECT_FALSE(ast::ValidaRangoTalonario("NC", "0001", "00000010", letra, mensaje, ""));
  EXPECT_EQ(mensaje, "Debe configurar la numeracióN de Comprobantes");
}

TEST_F(Talonarios, TalonariosLibresYExternos) {
  // A modifiable talonario without a range takes any number, also 0.
  Talonario("FP", 1, "X", 1, 0, 0, 1, {{"Modificanumeracion", 1}});
  std::string letra = "X", mensaje = "previo";
  EXPECT_TRUE(ast::ValidaRangoTalonario("FP", "0001", "0", letra, mensaje, ""));
  EXPECT_EQ(mensaje, "");
  EXPECT_TRUE(ast::ValidaRangoTalonario("FP", "0001", "12345678", letra, mensaje, ""));

  // An external type takes any number at any point of sale, but no other letter.
  Talonario("FCC", 1, "A", 1, 1, 10, 1, {{"EXTERNO", 1}});
  letra = "A";
  EXPECT_TRUE(ast::ValidaRangoTalonario("FCC", "0099", "99999999", letra, mensaje, ""));
  letra = "Q";
  EXPECT_FALSE(ast::ValidaRangoTalonario("FCC", "0001", "1", letra, mensaje, ""));
}

TEST_F(Talonarios, RangosSuperpuestosQuedaElUltimoLeido) {
  Talonario("FC", 1, "B", 1, 1, 100, 1);
  Talonario("FC", 2, "B", 1, 50, 150, 50);
  std::string letra = "B", mensaje;
  EXPECT_TRUE(ast::ValidaRangoTalonario("FC", "1", "75", letra, mensaje, ""));
  EXPECT_EQ(ast::gTalonarioActual, 2);
  EXPECT_TRUE(ast::ValidaRangoTalonario("FC", "1", "20", letra, mensaje, ""));
  EXPECT_EQ(ast::gTalonarioActual, 1);
}

// ---- Choosing the talonario of a new voucher.

struct Eleccion {
  std::string sucursal, numero, letra, hasta;
  bool modifica = false;
};

Eleccion Elige(const char* tc, std::string sucursal, std::string letra,
               std::string_view unegocio = {}) {
  Eleccion e{std::move(sucursal), "", std::move(letra), "", false};
  ast::ObtieneNroTalonario(tc, e.sucursal, e.numero, e.letra, e.modifica, "", unegocio, e.hasta);
  return e;
}

TEST_F(Talonarios, EligeElPrimerTalonarioConNumerosLibres) {
  Talonario("FC", 1, "A", 1, 1, 500, 500);
  Talonario("FC", 2, "A", 2, 1, 1000, 20, {{"LETRAS", "AB"}, {"Modificanumeracion", 1}});
  const Eleccion e = Elige("FC", "", "A");
  EXPECT_EQ(e.sucursal, "0002");
  EXPECT_EQ(e.numero, "00000020");
  EXPECT_EQ(e.letra, "A");
  EXPECT_EQ(e.hasta, "00001000");
  EXPECT_TRUE(e.modifica);
  EXPECT_EQ(ast::gTalonario, 2);
}

TEST_F(Talonarios, NumeroDeTalonarioFueraDeRangoEsUnDesbordamiento) {
  // The current talonario is a 16-bit number: a larger one is an overflow
  // of the routine, never a talonario taken at random.
  Talonario("FC", 40000, "A", 1, 1, 999, 10);
  ast::gTalonario = 7;
  operador.Responde(msg::Abort, "Desbordamiento");
  Elige("FC", "", "A");
  EXPECT_EQ(ast::gTalonario, 7);
  std::string letra = "A", mensaje;
  EXPECT_THROW(ast::ValidaRangoTalonario("FC", "0001", "5", letra, mensaje, ""), ErrorEjecucion);
  EXPECT_EQ(ast::gTalonarioActual, 7);
}

TEST_F(Talonarios, TodosLosTalonariosUsadosSeAvisa) {
  Talonario("FC", 1, "A", 1, 1, 500, 500);
  Talonario("FC", 2, "A", 2, 1, 100, Variant::Nulo());  // no next number: used up too
  ast::gTalonario = 7;
  operador.Responde(msg::OK,
                    "Todos los talonarios del comprobante FC se encuentran utilizados, debe dar "
                    "de alta un nuevo talonario para el comprobante FC");
  const Eleccion e = Elige("FC", "", "A");
  EXPECT_EQ(e.sucursal, "");
  EXPECT_EQ(e.numero, "");
  EXPECT_EQ(ast::gTalonario, 7);
}

TEST_F(Talonarios, SinTalonariosPuntoUnoNumeroUnoLetraX) {
  const Eleccion e = Elige("ZZ", "0003", "B");
  EXPECT_EQ(e.sucursal, "1");
  EXPECT_EQ(e.numero, "1");
  EXPECT_EQ(e.letra, "X");
}

TEST_F(Talonarios, LetraDelTalonarioYNumeroCero) {
  Talonario("RM", 1, "R", 1, 1, 99999999, 0);
  Eleccion e = Elige("RM", "", "B");
  EXPECT_EQ(e.letra, "R");
  EXPECT_EQ(e.numero, "00000001");  // a next number of 0 gives 1

  // A work order keeps the letter asked and reads its columns.
  Talonario("OT", 1, "B", 1, 1, 999, 41);
  Ejecutar("UPDATE V_TA_CPTE SET LETRAS = 'A' WHERE CODIGO = 'OT'");
  e = Elige("OT", "", "B");
  EXPECT_EQ(e.letra, "B");
  EXPECT_EQ(e.numero, "00000041");
}

TEST_F(Talonarios, UnidadDeNegocioPrimeroSusTalonarios) {
  Talonario("NC", 1, "B", 1, 1, 999, 11);  // common to every unit
  Talonario("NC", 2, "B", 2, 1, 999, 22, {{"UNEGOCIO", "   2"}});
  Talonario("NC", 3, "B", 3, 1, 999, 33, {{"UNEGOCIO", "   3"}});
  EXPECT_EQ(Elige("NC", "", "B", "2").numero, "00000022");
  EXPECT_EQ(Elige("NC", "", "B", "4").numero, "00000011");
  // Without a talonario of the unit nor a common one, every talonario counts.
  Ejecutar("DELETE FROM V_TA_CPTE WHERE TALONARIO = 1");
  EXPECT_EQ(Elige("NC", "", "B", "4").numero, "00000022");
}

TEST_F(Talonarios, PuntoDeVentaDelUsuarioYDelComprobante) {
  Talonario("FC", 1, "A", 1, 1, 999, 10);
  Talonario("FC", 2, "A", 3, 1, 999, 30);
  Ejecutar("UPDATE TA_USUARIOS SET sucot = '0003', letot = 'A' WHERE NOMBRE = 'ana'");
  if (Cuenta("TA_USUARIOS", "NOMBRE = 'ana'") == 0)
    Fila("TA_USUARIOS", {{"NOMBRE", "ana"}, {"sucot", "0003"}, {"letot", "A"}});
  gUsuarioActual = "ana";
  // The user's point of sale 3 keeps its talonarios.
  EXPECT_EQ(Elige("FC", "", "B").numero, "00000030");
  // A point of sale given: an invoice skips talonarios of another point of sale.
  EXPECT_EQ(Elige("FC", "0001", "A").sucursal, "0001");
  Eleccion e = Elige("FC", "0005", "A");
  EXPECT_EQ(e.sucursal, "0005");
  EXPECT_EQ(e.numero, "");
  // A ticket takes its talonario's point of sale.
  Talonario("TK", 1, "B", 3, 1, 999, 7);
  e = Elige("TK", "0005", "B");
  EXPECT_EQ(e.sucursal, "0003");
  EXPECT_EQ(e.numero, "00000007");
}

}  // namespace
