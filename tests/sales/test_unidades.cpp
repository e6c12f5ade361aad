// Unit conversion of an articles line (equivalences and timber measures),
// the refresh of its derived prices, and the quantity from measures.
#include <gtest/gtest.h>

#include "platform/error_info.h"
#include "session/globales.h"
#include "ventas_prueba.h"

using prueba::FormVentas;
using prueba::Grillas;
using prueba::Imp;

namespace {

// Shared setup for the conversion tests. The header is put on letter A, so the price in the grid
// is the net price and VAT appears only in PrecioConIVA and the total. The framework builds a new
// fixture for each test, so grid rows and header changes do not leak between them.
class Equivalencias : public ::testing::Test {
 protected:
  Equivalencias() {
    f.Cabecera("CONDICIONIVA", "1");
    f.Cabecera("LETRA", "A");
  }
  // Article A2001 (base unit UN): UN -> CJ divides by 0.01, PK -> UN by 10.
  int Linea(const std::string& unidad, const std::string& anterior, const std::string& precio,
            const std::string& costo) {
    // The same text goes into Importe and Importe_S_IVA, which is consistent only because the
    // fixture works with letter A. IdUnidad is the unit wanted and UnidadAnterior the one the
    // price stands in; the gap between them is what triggers a conversion.
    int r = Grillas::Linea(f.g.articulos, {{ColArticulos::IdArticulo, "A2001"},
                                           {ColArticulos::IdUnidad, unidad},
                                           {ColArticulos::Cantidad, "1"},
                                           {ColArticulos::Importe, precio},
                                           {ColArticulos::Exento, "0"},
                                           {ColArticulos::Importe_S_IVA, precio},
                                           {ColArticulos::AlicIVA, "21"},
                                           {ColArticulos::Costo, costo},
                                           {ColArticulos::UnidadBaseArticulo, "UN"},
                                           {ColArticulos::UnidadAnterior, anterior}});
    // The recalculation takes no row argument and works on the grid's current row, so the new line
    // has to be selected before any call.
    f.g.articulos.SetRow(r);
    return r;
  }
  Grilla& a() { return f.g.articulos; }
  FormVentas f;
};

TEST_F(Equivalencias, IdaYVueltaALaUnidadBase) {
  int r = Linea("CJ", "UN", "45", "20");
  // Price and cost are converted alike: 45 / 0.01 = 4500 and 20 / 0.01 = 2000. The coefficient
  // goes to CantidadUD and its operator to TipoCoeficiente; the price with VAT is then derived
  // from the new price, 4500 x 1.21 = 5445.
  f.grillas->RecalculaUnidadesLinea(false);
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::Importe), "4500,00");
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::Costo), "2000");
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::CantidadUD), "0,01");
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::TipoCoeficiente), "/");
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::PrecioConIVA), "5445");
  EXPECT_EQ(f.Total(), "5445,00");

  // The caller keeps the unit the price stands in; going back applies the opposite.
  a().SetTextMatrix(r, ColArticulos::UnidadAnterior, "CJ");
  // Lower case on purpose: unit codes are compared without regard to case, so this still counts as
  // the base unit UN. The way back is 4500 x 0.01 = 45, with total 45 x 1.21 = 54.45.
  a().SetTextMatrix(r, ColArticulos::IdUnidad, "un");
  f.grillas->RecalculaUnidadesLinea(false);
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::Importe), "45,00");
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::Costo), "20");
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::TipoCoeficiente), "*");
  EXPECT_EQ(f.Total(), "54,45");
}

TEST_F(Equivalencias, DeUnaUnidadNoBaseAOtra) {
  // The price stands per CJ (4500); the line goes to PK. The CJ price goes
  // back to the base unit first (45) and then to PK (x 10), not straight
  // through the base unit's coefficient for PK.
  int r = Linea("PK", "CJ", "4500", "2000");
  // Two steps: 4500 x 0.01 = 45 and 45 x 10 = 450 for the price, 2000 to 20 to 200 for the cost.
  // Applying the PK coefficient directly to the CJ price would give 45000.
  f.grillas->RecalculaUnidadesLinea(false);
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::Importe), "450,00");
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::Costo), "200");
  // The stored coefficient and operator describe the step from the base unit to PK. The CJ step
  // leaves no trace in the line.
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::CantidadUD), "10");
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::TipoCoeficiente), "*");
}

TEST_F(Equivalencias, SinEquivalenciaOMismaUnidad) {
  PrompterGuion op;
  // The answer is queued before the call because the message is raised inside it. The text is part
  // of what is checked.
  op.Responde(msg::OK, "La Unidad Informada no Tiene Equivalencias con la unidad Base");
  int r = Linea("XX", "UN", "45", "20");
  // A value that no conversion here yields, so that the 1 found afterwards proves the coefficient
  // was reset and not just left alone.
  a().SetTextMatrix(r, ColArticulos::CantidadUD, "7");
  f.grillas->RecalculaUnidadesLinea(false);
  EXPECT_TRUE(f.grillas->CampoConError);
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::CantidadUD), "1");
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::TipoCoeficiente), "*");
  // A rejected unit leaves the price text as it was, without even the two decimals that a
  // completed conversion writes.
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::Importe), "45");
  EXPECT_EQ(op.Ultimo().botones, msg::OKOnly);

  // A unit that is the one the price already stands in, or no unit: nothing changes.
  int r2 = Linea("CJ", "CJ", "4500", "2000");
  f.grillas->RecalculaUnidadesLinea(false);
  EXPECT_EQ(a().TextMatrix(r2, ColArticulos::Importe), "4500");
  // Still blank after two calls: neither the rejected unit nor the unchanged one reaches the
  // totalling step.
  EXPECT_EQ(f.Total(), "");
  int r3 = Linea("", "CJ", "4500", "2000");
  f.grillas->RecalculaUnidadesLinea(false);
  EXPECT_EQ(a().TextMatrix(r3, ColArticulos::Importe), "4500");

  // A coefficient of 0 leaves the price and writes 0.
  f.base.Ejecuta(
      "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
      "('A2001', 'UN', 'DOC', 0)");
  int r4 = Linea("DOC", "UN", "45", "20");
  f.grillas->RecalculaUnidadesLinea(false);
  // The operator for this pair would divide by 0, so the price is kept. Unlike the rejected unit,
  // this one completes: the price is rewritten with two decimals and the 0 is stored as
  // coefficient.
  EXPECT_EQ(a().TextMatrix(r4, ColArticulos::Importe), "45,00");
  EXPECT_EQ(a().TextMatrix(r4, ColArticulos::CantidadUD), "0");
}

TEST(EquivalenciasPreciosFinales, ImpuestosUnaVezYUnidadRechazada) {
  AjustesTotales ajustes = prueba::AjustesBase();
  ajustes.Rol = RolPrograma::PuntoDeVenta;  // final prices
  FormVentas f(ajustes);
  Grilla& a = f.g.articulos;
  // Net 100 a UN at 21 % with internal taxes of 5: the line total left the
  // final price 126 shown. The line goes to CJ (UN -> CJ divides by 0.01):
  // 121 becomes 12100, and the taxes are added once, 12105.
  int r = Grillas::Linea(a, {{ColArticulos::IdArticulo, "A2001"},
                             {ColArticulos::IdUnidad, "CJ"},
                             {ColArticulos::Cantidad, "1"},
                             {ColArticulos::Importe, "126"},
                             {ColArticulos::Exento, "0"},
                             {ColArticulos::Importe_S_IVA, "100"},
                             {ColArticulos::ListaConIVA, "0"},
                             {ColArticulos::AlicIVA, "21"},
                             {ColArticulos::Costo, "20"},
                             {ColArticulos::Impuestos, "5"},
                             {ColArticulos::UnidadBaseArticulo, "UN"},
                             {ColArticulos::UnidadAnterior, "UN"}});
  a.SetRow(r);
  // The fixed taxes have to be taken off before converting, 126 - 5 = 121, and put back
  // afterwards. Scaling them with the price would give 12600. The net is converted on its own, 100
  // / 0.01 = 10000, and agrees with the result, since 10000 x 1.21 + 5 = 12105.
  f.grillas->RecalculaUnidadesLinea(false);
  EXPECT_EQ(a.TextMatrix(r, ColArticulos::Importe_S_IVA), "10000");
  EXPECT_EQ(a.TextMatrix(r, ColArticulos::Importe), "12105,00");
  EXPECT_EQ(a.TextMatrix(r, ColArticulos::TotalMostrado), "12105");
  EXPECT_EQ(f.Total(), "12105,00");

  // A unit without equivalence after the price went back from CJ to the base
  // unit: the price and the cost stay as they were.
  PrompterGuion op;
  op.Responde(msg::OK, "La Unidad Informada no Tiene Equivalencias con la unidad Base");
  int r2 = Grillas::Linea(a, {{ColArticulos::IdArticulo, "A2001"},
                              {ColArticulos::IdUnidad, "XX"},
                              {ColArticulos::Cantidad, "1"},
                              {ColArticulos::Importe, "12105"},
                              {ColArticulos::Exento, "0"},
                              {ColArticulos::Importe_S_IVA, "10000"},
                              {ColArticulos::AlicIVA, "21"},
                              {ColArticulos::Costo, "2000"},
                              {ColArticulos::Impuestos, "5"},
                              {ColArticulos::UnidadBaseArticulo, "UN"},
                              {ColArticulos::UnidadAnterior, "CJ"}});
  a.SetRow(r2);
  // The first step, CJ to UN, succeeds and only the second, UN to XX, fails. Nothing may be
  // written until both are known to work, or the line would keep a cost of 20 under a unit that
  // was refused.
  f.grillas->RecalculaUnidadesLinea(false);
  EXPECT_TRUE(f.grillas->CampoConError);
  EXPECT_EQ(a.TextMatrix(r2, ColArticulos::Importe), "12105");
  EXPECT_EQ(a.TextMatrix(r2, ColArticulos::Costo), "2000");
  // The queued answer was used up, so the message really was shown.
  EXPECT_TRUE(op.SinPendientes());
}

TEST_F(Equivalencias, AplicaCoeficienteImporte) {
  EXPECT_EQ(GrillasVenta::AplicaCoeficienteImporte(Imp("10"), "*", 1.5), Imp("15"));
  // The result is kept to four decimals, as amounts are throughout these tests.
  EXPECT_EQ(GrillasVenta::AplicaCoeficienteImporte(Imp("10"), "/", 3), Imp("3,3333"));
  // A divisor of 0 returns the amount unchanged instead of raising an error. This is what keeps
  // the price when an equivalence has coefficient 0.
  EXPECT_EQ(GrillasVenta::AplicaCoeficienteImporte(Imp("10"), "/", 0), Imp("10"));
  EXPECT_EQ(GrillasVenta::AplicaCoeficienteImporte(Imp("0"), "*", 5), Imp("0"));
  // An operator other than * and / gives 0, not the original amount, so a caller must not pass an
  // empty or unknown one expecting no change.
  EXPECT_EQ(GrillasVenta::AplicaCoeficienteImporte(Imp("10"), "+", 5), Imp("0"));
}

// Same line helper, with timber mode on. The base constructor runs first, so the letter A header
// is in place when the mode is set.
class Madera : public Equivalencias {
 protected:
  Madera() { f.Maderera(); }
  // Price, cost and previous unit are left neutral, so the Importe checked has to come from UD_PR,
  // the unit the price is given in, from IMPORTE_UD, the price for that unit, and from the
  // measures. The measures are written last and may overwrite cells set before them.
  int Tabla(const std::string& unidad, const std::string& unidadPrecio, const std::string& precio,
            std::initializer_list<std::pair<int, std::string>> medidas) {
    int r = Linea(unidad, "", "0", "0");
    a().SetTextMatrix(r, ColArticulos::UD_PR, unidadPrecio);
    a().SetTextMatrix(r, ColArticulos::IMPORTE_UD, precio);
    for (const auto& [c, t] : medidas) a().SetTextMatrix(r, c, t);
    return r;
  }
};

TEST_F(Madera, PrecioPorUnidadDeLinea) {
  // Strips priced per strip, length changed from 3 to 4: 30 / 3 x 4.
  int r = Tabla("TI", "TI", "30", {{ColArticulos::CantidadUD, "4"}, {ColArticulos::LargoAnt, "3"}});
  // Passing true brings the previous length in LargoAnt into the calculation: 30 / 3 is the price
  // per unit of length, times the new length 4.
  f.grillas->RecalculaUnidadesLinea(true);
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::Importe), "40,00");
  // Square feet price, linear metres line: 10 x 2 x 6 x 2.
  r = Tabla("ML", "P2", "10", {{ColArticulos::Espesor, "2"}, {ColArticulos::Ancho, "6"}});
  // Price 10, thickness 2, width 6; the closing 2 is the fixed factor between ML and P2 and not
  // the thickness again, as the quantity cases with thickness 1 show.
  f.grillas->RecalculaUnidadesLinea(false);
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::Importe), "240,00");
  // Same unit, neither strips nor sheets: the price per price unit.
  r = Tabla("ml", "ML", "12,5", {});
  // The units differ only in case and still count as the same, so no measure is needed and the
  // empty ones do no harm.
  f.grillas->RecalculaUnidadesLinea(false);
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::Importe), "12,50");
  // Sheets by thickness only, priced per square metre: 100 x 2.
  r = Tabla(
      "HO", "M2", "100",
      {{ColArticulos::Espesor, "2"}, {ColArticulos::Ancho, "0"}, {ColArticulos::CantidadUD, "0"}});
  // A width and length of 0 are left out of the product for sheets; multiplying by them would
  // bring the price to 0.
  f.grillas->RecalculaUnidadesLinea(false);
  EXPECT_EQ(a().TextMatrix(r, ColArticulos::Importe), "200,00");
  // Width 0 in a quotient rule: the caller's error block gets a division error.
  r = Tabla("M2", "ML", "100", {{ColArticulos::Espesor, "2"}, {ColArticulos::Ancho, "0"}});
  // A try block is used instead of EXPECT_THROW because the error number matters: callers tell a
  // division by zero, 11, from other failures by it.
  try {
    f.grillas->RecalculaUnidadesLinea(false);
    ADD_FAILURE() << "sin error";
  } catch (const ErrorEjecucion& e) {
    EXPECT_EQ(e.Info().Number, 11);
  }
}

// One conversion of a fixed quantity. The values are grid texts with a decimal comma; largo goes
// to CantidadUD, anterior to LargoAnt, and usaAnterior is passed on as the argument of the call.
struct CasoMedida {
  const char* unidad;
  const char* unidadPrecio;
  const char* largo;
  const char* anterior;
  bool usaAnterior;
  const char* cantidad;  // CantidadEquiv afterwards
};

class CantidadMedidas : public ::testing::TestWithParam<CasoMedida> {};

TEST_P(CantidadMedidas, Conversion) {
  const CasoMedida& c = GetParam();
  FormVentas f;
  f.Maderera();
  // Thickness 1, width 6 and quantity 2 are the same for every case. The X marks CantidadEquiv, so
  // a case that must write nothing can be told from one that writes a number.
  int r = Grillas::Linea(f.g.articulos, {{ColArticulos::Espesor, "1"},
                                         {ColArticulos::Ancho, "6"},
                                         {ColArticulos::IdUnidad, c.unidad},
                                         {ColArticulos::Cantidad, "2"},
                                         {ColArticulos::CantidadUD, c.largo},
                                         {ColArticulos::CantidadEquiv, "X"},
                                         {ColArticulos::UD_PR, c.unidadPrecio},
                                         {ColArticulos::LargoAnt, c.anterior}});
  f.g.articulos.SetRow(r);
  // The factors are 2 for ML to P2, 10 for M2 to P2 and 0.5 for ML to M2. ML to P2 is a product, 2
  // x 1 x 6 x 2 = 24, and the opposite direction a quotient, 2 / 12 = 0.1667. M2 to ML is 2 / (6 x
  // 0.5) = 0.6667. Strips also bring in the length: 2 x 3 x 12 = 72.
  f.grillas->CalculaCantidadMedidas(c.usaAnterior);
  EXPECT_EQ(f.g.articulos.TextMatrix(r, ColArticulos::CantidadEquiv), c.cantidad);
}

// Edge cases: TI to HO gives 2,6668 and not 2,6667 because 2 / 3 is rounded to 0.6667 before it is
// multiplied by 4, so the order of the steps matters. A length of 0 between equal units leaves the
// quantity at 2, lower case units convert like upper case ones, and a unit outside the timber set
// leaves the X.
INSTANTIATE_TEST_SUITE_P(Casos, CantidadMedidas,
                         ::testing::Values(CasoMedida{"ML", "P2", "", "", false, "24"},
                                           CasoMedida{"M2", "P2", "", "", false, "20"},
                                           CasoMedida{"M2", "ML", "", "", false, "0,6667"},
                                           CasoMedida{"P2", "ML", "", "", false, "0,1667"},
                                           CasoMedida{"ML", "M2", "", "", false, "6"},
                                           CasoMedida{"P2", "M2", "", "", false, "0,2"},
                                           CasoMedida{"TI", "P2", "3", "", false, "72"},
                                           CasoMedida{"P2", "TI", "3", "", false, "0,0556"},
                                           CasoMedida{"TI", "TI", "4", "", false, "2"},
                                           CasoMedida{"TI", "HO", "4", "3", true, "2,6668"},
                                           CasoMedida{"TI", "TI", "0", "", false, "2"},
                                           CasoMedida{"ml", "p2", "", "", false, "24"},
                                           CasoMedida{"UN", "P2", "", "", false, "X"}));

TEST(CantidadMedidasSinMadera, NoEscribeNada) {
  FormVentas f;
  int r = Grillas::Linea(f.g.articulos, {{ColArticulos::IdUnidad, "ML"},
                                         {ColArticulos::Cantidad, "2"},
                                         {ColArticulos::CantidadEquiv, "X"},
                                         {ColArticulos::UD_PR, "P2"}});
  f.g.articulos.SetRow(r);
  // ML to P2 is a pair that timber mode does convert, so the untouched X is due to the mode being
  // off and not to the units.
  f.grillas->CalculaCantidadMedidas(false);
  EXPECT_EQ(f.g.articulos.TextMatrix(r, ColArticulos::CantidadEquiv), "X");
}

TEST(Refresco, PreciosDerivadosDeLaLinea) {
  FormVentas f;  // letter B
  Grilla& a = f.g.articulos;
  // AlicIVA is left out: the refresh has to fill it from the article, which is where the 21
  // checked below comes from.
  int r = Grillas::Linea(a, {{ColArticulos::IdArticulo, "A1001"},
                             {ColArticulos::Cantidad, "1"},
                             {ColArticulos::Importe, "7,125"},
                             {ColArticulos::Exento, "0"}});
  a.SetRow(r);
  f.grillas->RefrescaImportesLinea();
  EXPECT_EQ(a.TextMatrix(r, ColArticulos::AlicIVA), "21");
  EXPECT_EQ(a.TextMatrix(r, ColArticulos::Importe), "7,12");
  // The net is taken from the price after rounding: 7.12 / 1.21 = 5.8843. Starting from the 7.125
  // typed in would give 5.8884, so rounding has to come first.
  EXPECT_EQ(a.TextMatrix(r, ColArticulos::Importe_S_IVA), "5,8843");
  EXPECT_EQ(a.TextMatrix(r, ColArticulos::PrecioConIVA), "7,12");
  EXPECT_EQ(f.Total(), "7,12");

  // Exempt line: the price with VAT is the price without it.
  int e = Grillas::Linea(a, {{ColArticulos::IdArticulo, "A1004"},
                             {ColArticulos::Cantidad, "1"},
                             {ColArticulos::Importe, "100"},
                             {ColArticulos::Exento, "-1"},
                             {ColArticulos::AlicIVA, "21"}});
  a.SetRow(e);
  f.grillas->RefrescaImportesLinea();
  // The 21 in AlicIVA must be ignored on an exempt line; dividing by 1.21 would give 82.6446.
  EXPECT_EQ(a.TextMatrix(e, ColArticulos::Importe_S_IVA), "100");
  EXPECT_EQ(a.TextMatrix(e, ColArticulos::PrecioConIVA), "100,00");

  // Letter A with a list price that includes VAT: no price with VAT.
  FormVentas fa;
  fa.Cabecera("CONDICIONIVA", "1");
  Grilla& b = fa.g.articulos;
  int l = Grillas::Linea(b, {{ColArticulos::IdArticulo, "A1001"},
                             {ColArticulos::Cantidad, "1"},
                             {ColArticulos::Importe, "100"},
                             {ColArticulos::Exento, "0"},
                             {ColArticulos::ListaConIVA, "-1"},
                             {ColArticulos::AlicIVA, "21"}});
  b.SetRow(l);
  fa.grillas->RefrescaImportesLinea();
  // The refresh writes a 0 here, so readers of this column have to take 0 as no price and not as a
  // free article.
  EXPECT_EQ(b.TextMatrix(l, ColArticulos::PrecioConIVA), "0");
}

// Back in the base unit, VAT comes out of the price shown at the line's own
// rate, and not at all from an exempt line's price, which holds none.
TEST(Refresco, UnidadBaseQuitaElIvaDeLaLineaYNadaAUnaExenta) {
  FormVentas f;  // letter B
  Grilla& a = f.g.articulos;
  // The rate on the line, 10.5, differs from the 21 that belongs to this article. A net of 100
  // shows that the line's rate was used, 110.5 / 1.105; the article's own would give 91.3223.
  int r = Grillas::Linea(a, {{ColArticulos::IdArticulo, "A1001"},
                             {ColArticulos::Cantidad, "1"},
                             {ColArticulos::Importe, "110,5"},
                             {ColArticulos::Exento, "0"},
                             {ColArticulos::AlicIVA, "10,5"}});
  a.SetRow(r);
  f.grillas->RefrescaImportesUnidadBase();
  EXPECT_EQ(a.TextMatrix(r, ColArticulos::Importe_S_IVA), "100");
  EXPECT_EQ(a.TextMatrix(r, ColArticulos::PrecioConIVA), "110,5");

  int e = Grillas::Linea(a, {{ColArticulos::IdArticulo, "A1004"},
                             {ColArticulos::Cantidad, "1"},
                             {ColArticulos::Importe, "100"},
                             {ColArticulos::Exento, "-1"},
                             {ColArticulos::AlicIVA, "21"}});
  a.SetRow(e);
  f.grillas->RefrescaImportesUnidadBase();
  EXPECT_EQ(a.TextMatrix(e, ColArticulos::Importe_S_IVA), "100");
}

TEST(Refresco, UnidadBaseSinTasaFalla) {
  FormVentas f;
  Grilla& a = f.g.articulos;
  int r = Grillas::Linea(a, {{ColArticulos::IdArticulo, "A1001"},
                             {ColArticulos::Cantidad, "1"},
                             {ColArticulos::Importe, "121"},
                             {ColArticulos::Exento, "0"},
                             {ColArticulos::AlicIVA, ""}});
  a.SetRow(r);
  // This refresh does not look up a missing rate as RefrescaImportesLinea does: an empty AlicIVA
  // raises an error. The price is checked afterwards to show that the failure leaves it as it was.
  EXPECT_THROW(f.grillas->RefrescaImportesUnidadBase(), ErrorEjecucion);
  EXPECT_EQ(a.TextMatrix(r, ColArticulos::Importe), "121");
}

}  // namespace

namespace {

TEST(MaderaDeSesion, TomaLosValoresDeLaSesion) {
  // Timber settings are global to the session, with the factors given as texts or amounts that the
  // object must load before it can convert anything.
  gMaderera = true;
  gMadTiras = "TI";
  gMadHojas = "HO";
  gMadP2 = "P2";
  gMadML = "ML";
  gMadM2 = "M2";
  gMadML_P2 = "2";
  gMadM2_P2 = "10";
  gMadML_M2 = "0,5";
  FormVentas f;
  // The values are taken over at this moment. The form was built without its timber helper, so
  // without this call no conversion would take place.
  f.grillas->CargaDeSesion();
  // Switching the global off right after loading does two things: it shows that the object works
  // from its own copy, and it keeps timber mode from reaching tests that run later in the same
  // process.
  gMaderera = false;
  int r = Grillas::Linea(f.g.articulos, {{ColArticulos::Espesor, "1"},
                                         {ColArticulos::Ancho, "6"},
                                         {ColArticulos::IdUnidad, "ML"},
                                         {ColArticulos::Cantidad, "2"},
                                         {ColArticulos::UD_PR, "P2"}});
  f.g.articulos.SetRow(r);
  f.grillas->CalculaCantidadMedidas(false);
  // 2 x 1 x 6 x 2 = 24, where the last 2 is the loaded ML to P2 factor. The ML to M2 factor plays
  // no part in this, so it is checked separately below.
  EXPECT_EQ(f.g.articulos.TextMatrix(r, ColArticulos::CantidadEquiv), "24");
  EXPECT_EQ(f.grillas->MadML_M2, Imp("0,5"));
}

}  // namespace
