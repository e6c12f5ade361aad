// The print job of an accounting entry: layout, record selection, named
// values, destination and the rows the report reads; handed to the report
// layer's runner.
#include <gtest/gtest.h>

#include "data/recordset.h"
#include "session/globales.h"
#include "tests/voucher/ast_prueba.h"
#include "voucher/ast.h"

namespace {

// Builds entry print jobs with DatosImpresionAsiento and compares their selection text, report
// names and named values, then sends jobs through ImprimeAsiento to a callback that stands in for
// the printer. The callback outlives a single call and is shared by whatever prints next, so
// TearDown clears it before the base fixture is torn down. The last test also runs the job's row
// query against stored lines, tying the job to real data.
class ImpresionAsiento : public prueba::PruebaAst {
 protected:
  void TearDown() override {
    // The callback installed below captures a local vector by reference, so leaving it set would
    // let a later print write to a destroyed object.
    ast::FijaImpresorAsientos(nullptr);
    PruebaAst::TearDown();
  }
};

TEST_F(ImpresionAsiento, SeleccionDelComprobanteOConPeriodoMesYNumero) {
  // Key parts lose their surrounding blanks. Period 0 leaves out month 3 and entry 15 as well,
  // although both are passed.
  TrabajoImpresionAsiento t = ast::DatosImpresionAsiento(" FC ", "0001 ", " 00000123", "A", "3",
                                                         "15", 0, false, true, false);
  EXPECT_EQ(t.FormulaSeleccion,
            "{MV_ASIENTOS.TC} = 'FC' AND {MV_ASIENTOS.SUCURSAL} = '0001' AND "
            "{MV_ASIENTOS.NUMERO} = '00000123' AND {MV_ASIENTOS.LETRA} = 'A'");
  EXPECT_EQ(t.Reporte, "Asientos");
  EXPECT_EQ(t.SegundoReporte, "");
  EXPECT_TRUE(t.Pantalla);

  // The three flags choose, in order, the cost-centre layout, screen output and the 80 mm layout.
  t = ast::DatosImpresionAsiento("FC", "0001", "00000123", "A", "3", " 15 ", 2024, false, false,
                                 true);
  EXPECT_EQ(t.FormulaSeleccion,
            "{MV_ASIENTOS.PERIODO} = '2024' AND {MV_ASIENTOS.TC} = 'FC' AND "
            "{MV_ASIENTOS.SUCURSAL} = '0001' AND {MV_ASIENTOS.NUMERO} = '00000123' AND "
            "{MV_ASIENTOS.LETRA} = 'A' AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND "
            "{MV_ASIENTOS.NUMERO ASIENTO} = 15");
  EXPECT_EQ(t.Reporte, "Asientos_80mm");
  EXPECT_FALSE(t.Pantalla);
  // The month and the entry number stand unquoted: only their numbers go in,
  // so no text around them can widen the selection.
  t = ast::DatosImpresionAsiento("FC", "0001", "00000123", "A", "3 OR 1=1", "15) OR (1=1", 2024,
                                 false, false, false);
  // Comparing from the month to the end of the text also proves that nothing follows the entry
  // number.
  EXPECT_EQ(t.FormulaSeleccion.substr(t.FormulaSeleccion.find(" AND {MV_ASIENTOS.MES")),
            " AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND {MV_ASIENTOS.NUMERO ASIENTO} = 15");
  // The cost-centre layout wins over 80 mm.
  t = ast::DatosImpresionAsiento("FC", "0001", "00000123", "A", "3", "15", 0, true, true, true);
  EXPECT_EQ(t.Reporte, "AsientoCCosto");
  EXPECT_EQ(t.SegundoReporte, "AsientoSueldosCC");
}

TEST_F(ImpresionAsiento, NombreDeLaEmpresa) {
  SinAjuste("NOMBRE");
  TrabajoImpresionAsiento t =
      ast::DatosImpresionAsiento("FC", "0001", "00000123", "A", "3", "15", 0, false, true, false);
  EXPECT_EQ(t.Formulas, (std::vector<std::string>{"EMPRESA = ' '", "ENQUEMONEDA = '1'"}));
  Ajuste("NOMBRE", "PANADERIA O'NEIL");
  t = ast::DatosImpresionAsiento("FC", "0001", "00000123", "A", "3", "15", 0, false, true, false);
  // The apostrophe is doubled so that it doesn't end the quoted value early.
  EXPECT_EQ(t.Formulas[0], "EMPRESA = 'PANADERIA O''NEIL'");
}

TEST_F(ImpresionAsiento, ElImpresorRecibeElTrabajoYLeeLasLineas) {
  // Sequence 2 is stored before sequence 1, so the expected C0001, 4101 comes from the query's
  // ordering, not from insertion order.
  LineaDeAsiento("FC", "0001", "00000123", "A", 2, "4101", "H", "121", 15);
  LineaDeAsiento("FC", "0001", "00000123", "A", 1, "C0001", "D", "121", 15);
  LineaDeAsiento("FC", "0001", "00000123", "A", 3, "1101", "D", "5", 16);  // another entry
  // With no callback installed, printing raises an error instead of silently dropping the job.
  EXPECT_THROW(
      ast::ImprimeAsiento("FC", "0001", "00000123", "A", "3", "15", 2024, false, true, false),
      ErrorEjecucion);

  std::vector<TrabajoImpresionAsiento> recibidos;
  ast::FijaImpresorAsientos([&](const TrabajoImpresionAsiento& t) { recibidos.push_back(t); });
  ast::ImprimeAsiento("FC", "0001", "00000123", "A", "3", "15", 2024, false, true, false);
  ASSERT_EQ(recibidos.size(), 1u);
  std::vector<std::string> cuentas;
  for (Recordset rs = cnn.Execute(recibidos[0].SentenciaFilas); !rs.Eof(); rs.MoveNext())
    cuentas.push_back(rs("CUENTA").Value().ComoTexto());
  EXPECT_EQ(cuentas, (std::vector<std::string>{"C0001", "4101"}));
  // Without the period every line of the voucher is selected.
  ast::ImprimeAsiento("FC", "0001", "00000123", "A", "", "", 0, false, true, false);
  // The query is cut before its ORDER clause so it can be counted as a subquery. The count is 3
  // because entry 16 is no longer filtered out.
  EXPECT_EQ(
      Valor("SELECT COUNT(*) FROM (" +
            recibidos[1].SentenciaFilas.substr(0, recibidos[1].SentenciaFilas.find(" ORDER")) +
            ") x")
          .ComoEntero(),
      3);
}

}  // namespace
