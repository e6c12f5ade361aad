// The cost-centre split of an entry's lines: which lines carry cost centres
// (read from values or from the save's statements), where an account's split
// comes from, when the operator must confirm it, the checks of typed cells
// and of the totals, and the script of MV_ASIENTOSCCOSTO rows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "stock/cls_ccosto.h"
#include "tests/session/sesion_bd.h"

namespace prueba {
namespace {

class CentrosCosto : public PruebaSesion {
 protected:
  void SetUp() override {
    PruebaSesion::SetUp();
    gUnidadNegocio = "   1";
    gPeriodo = 2026;
    ctx = ContextoDeLaSesion();
    Ejecutar(
        "INSERT INTO TA_CCOSTO (Codigo, DESCRIPCION, TITULO) VALUES ('1', 'ADMINISTRACION', 1), "
        "('11', 'CONTABILIDAD', 0), ('12', 'SISTEMAS', 0), ('21', 'SALON', 0), ('22', "
        "'MAYORISTAS', 0), ('AD01', 'ADMIN 01', 0)");
    Ejecutar(
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CC_DIST, USACCOSTOS) VALUES "
        "('4101', 'VENTAS', NULL, 0), ('4104', 'SERVICIOS', 'SERV', 1), ('5201', 'FLETES', '', "
        "0), ('5301', 'COSTO', NULL, 1), ('6101', 'GASTOS', NULL, 0)");
    Ejecutar(
        "INSERT INTO MA_CUENTAS_CCDIST (CODIGO, NOMBRE, CONCEPTO, CCOSTO, PORCENTAJE, "
        "PIDECONFIRMACION) VALUES ('SERV', 'Servicios', 'Mano de obra', '21', 60, 0), ('SERV', "
        "'Servicios', 'Mano de obra', '22', 40, 0), ('ADM', 'Administración', 'Gastos', '11', 90, "
        "1)");
  }
  void SplitPropio(const std::string& cuenta, std::initializer_list<std::pair<const char*, double>> filas,
                   const char* pide = "NULL", int variable = 0) {
    for (const auto& [cc, p] : filas)
      Ejecutar("INSERT INTO MA_CUENTASCCOSTO (CODIGO, CCOSTO, PORCENTAJE, VARIABLEPORUD, "
               "PIDECONFIRMACION) VALUES ('" +
               cuenta + "', '" + cc + "', " + std::to_string(p) + ", " + std::to_string(variable) +
               ", " + pide + ")");
  }
  std::vector<std::string> Filas(const DistribucionCCosto& d) {
    std::vector<std::string> r;
    for (int f = 1; f < d.Filas().Rows(); ++f)
      r.push_back(d.Filas().TextMatrix(f, 1) + "|" + d.Filas().TextMatrix(f, 3) + "|" +
                  d.Filas().TextMatrix(f, 4));
    return r;
  }
  static LineaCCosto Linea(const std::string& cuenta, const char* importe, const char* sec = "1") {
    LineaCCosto l;
    l.Cuenta = cuenta;
    l.Importe = TipoImporte::FromTexto(importe);
    l.Periodo = "2026";
    l.NumeroAsiento = "77";
    l.DebeHaber = "H";
    l.TipoReg = "VT";
    l.Moneda = "1";
    l.Fecha = "15/03/2026";
    l.TC = "FC";
    l.Sucursal = "0001";
    l.Numero = "00000009";
    l.Letra = "B";
    l.Secuencia = sec;
    return l;
  }

  Contexto ctx;
};

// A dialog that answers as the test says, and counts what it was shown.
class DialogoGuion : public ConfirmacionCCosto {
 public:
  std::function<bool(DistribucionCCosto&)> Responde = [](DistribucionCCosto&) { return true; };
  std::vector<std::string> Titulos;
  bool Confirma(DistribucionCCosto& d) override {
    Titulos.push_back(d.Titulo);
    return Responde(d);
  }
};

TEST_F(CentrosCosto, LaFilaDeUnCentroDeCosto) {
  EXPECT_EQ(SentenciaCCosto("24", "123", "D", "VT", "   1", "15/03/24", "1.1.01", "2", "AD01",
                            "25", "100"),
            "INSERT INTO MV_ASIENTOSCCOSTO (PERIODO,[NUMERO ASIENTO],[DEBE-HABER],Tipo_Reg,Moneda,"
            "Fecha,MES_OPERATIVO,CUENTA,SECUENCIA,CCosto,Porcentaje,Importe) VALUES "
            "('24',123,'D','VT','   1','15/03/24',3,'1.1.01',2,'AD01',25,100)");
  // Placeholders stay bare; any other text in a number's place is quoted.
  EXPECT_NE(SentenciaCCosto("24", "@@@@9999", "D", "VT", "1", "15/03/24", "O'Neil", "@@@@8888",
                            "X", "12,5", "0")
                .find("VALUES ('24',@@@@9999,'D','VT','   1','15/03/24',3,'O''Neil',@@@@8888,'X',"
                      "12.5,0)"),
            std::string::npos);
  EXPECT_NE(SentenciaCCosto("24", "1; DROP TABLE X", "D", "VT", "1", "15/03/24", "C", "2", "X",
                            "1", "1")
                .find("'1; DROP TABLE X'"),
            std::string::npos);
}

TEST_F(CentrosCosto, PosicionEnLista) {
  EXPECT_EQ(ClsCCosto::PosicionEnLista("A,B,C", "C", ","), 3);
  EXPECT_EQ(ClsCCosto::PosicionEnLista("a, B ,c", "b", ","), 2);
  EXPECT_EQ(ClsCCosto::PosicionEnLista("", "A", ","), 0);
  EXPECT_EQ(ClsCCosto::PosicionEnLista("PERIODO,[numero asiento],X", "[NUMERO ASIENTO]", ","), 2);
}

// The statement texts of a save: a comma inside a quoted detail and the
// account standing last in its list still give the right values.
TEST_F(CentrosCosto, LasLineasSeLeenDeLasSentenciasDelAsiento) {
  SplitPropio("6101", {{"11", 100}});
  ClsCCosto cc(ctx, nullptr);
  const std::vector<std::string> lista = {
      "INSERT INTO MV_ASIENTOS (TC,Sucursal,Numero,Letra,Fecha,Detalle,IMPORTE,[Debe-Haber],"
      "Periodo,[NUMERO ASIENTO],Tipo_Reg,Moneda,Secuencia,CUENTA) VALUES ('FC','0001','00000009',"
      "'B','15/03/2026','Cob. a Pérez, Juan',121.5,'H','2026',77,'VT','   1',3,'4104')",
      "INSERT INTO MV_ASIENTOS (TC,CUENTA,IMPORTE) VALUES ('FC','4101',10)",
      "UPDATE MV_ASIENTOS SET CUENTA = '4104'",
      "INSERT INTO MV_ASIENTOS (SECUENCIA,CUENTA,IMPORTE) VALUES (1,'4104',10)",
      "INSERT INTO MV_ASIENTOSCCOSTO (CUENTA,IMPORTE) VALUES ('4104',5)",
      "",  // the empty slot the save leaves after a statement
      "INSERT INTO MV_ASIENTOS (TC,CUENTA,IMPORTE) VALUES ('FC','6101',7)\r"
      "INSERT INTO MV_ASIENTOS (TC,CUENTA,IMPORTE) VALUES ('FC','5201',7)",
      // Several statements in one element (a counter-entry): a line after
      // the first one is split too.
      "INSERT INTO MV_ASIENTOS (TC,CUENTA,IMPORTE) VALUES ('FC','5201',7)\r\n"
      "INSERT INTO MV_ASIENTOS (TC,CUENTA,IMPORTE) VALUES ('NCPE','6101',9)\r\n"};
  ASSERT_TRUE(cc.HayCuentasCC(lista));
  ASSERT_EQ(cc.Lineas().size(), 3u);
  EXPECT_EQ(cc.Lineas()[2].TC, "NCPE");
  EXPECT_EQ(cc.Lineas()[2].Importe, TipoImporte(9));
  const LineaCCosto& l = cc.Lineas()[0];
  EXPECT_EQ(l.Cuenta, "4104");
  EXPECT_EQ(l.Importe, TipoImporte::FromTexto("121,5"));
  EXPECT_EQ(l.DebeHaber, "H");
  EXPECT_EQ(l.NumeroAsiento, "77");
  EXPECT_EQ(l.Secuencia, "3");
  EXPECT_EQ(l.Fecha, "15/03/2026");
  EXPECT_EQ(cc.Lineas()[1].Cuenta, "6101");
  EXPECT_FALSE(cc.HayCuentasCC(std::vector<std::string>{"INSERT INTO MV_ASIENTOS (TC,CUENTA) "
                                                        "VALUES ('FC','4101')"}));
  EXPECT_TRUE(cc.Lineas().empty());
}

TEST_F(CentrosCosto, DeDondeSaleElReparto) {
  SplitPropio("6101", {{"11", 70}, {"12", 30}}, "1", 1);
  Ejecutar("INSERT INTO MA_CUENTASCCOSTO_UNEG (CODIGO, UNEGOCIO, CCOSTO, PORCENTAJE) VALUES "
           "('6101', '   2', '21', 100)");
  DistribucionCCosto d(ctx);
  // The unit's split only when the signed-in unit has rows.
  ASSERT_TRUE(d.CargarCcostos("6101", TipoImporte(1000), "", ""));
  EXPECT_EQ(Filas(d), (std::vector<std::string>{"11|70,00|700,00", "12|30,00|300,00"}));
  ctx.unidadNegocio = "2";
  ASSERT_TRUE(d.CargarCcostos("6101", TipoImporte(1000), "", ""));
  EXPECT_EQ(Filas(d), std::vector<std::string>{"21|100,00|1000,00"});
  // The account's table, and a table the caller names instead.
  ASSERT_TRUE(d.CargarCcostos("4104", TipoImporte(200), "", ""));
  EXPECT_EQ(Filas(d), (std::vector<std::string>{"21|60,00|120,00", "22|40,00|80,00"}));
  EXPECT_EQ(d.TablaElegida, "SERV    - Servicios - Mano de obra");
  EXPECT_EQ(d.TextoCuenta, "4104 SERVICIOS");
  ASSERT_TRUE(d.CargarCcostos("4104", TipoImporte(200), "ADM", ""));
  EXPECT_EQ(Filas(d), std::vector<std::string>{"11|90,00|180,00"});
  // An account that uses cost centres without a split: true, no rows.
  EXPECT_TRUE(d.CargarCcostos("5301", TipoImporte(10), "", ""));
  EXPECT_FALSE(d.gHayCCostos);
  EXPECT_FALSE(d.CargarCcostos("4101", TipoImporte(10), "", ""));
  // Statements written before are loaded back.
  const std::string antes =
      SentenciaCCosto("2026", "5", "D", "VT", "1", "15/03/2026", "6101", "1", "12", "25", "0") +
      "\r\n" +
      SentenciaCCosto("2026", "5", "D", "VT", "1", "15/03/2026", "6101", "1", "11", "75", "0");
  ASSERT_TRUE(d.CargarCcostos("6101", TipoImporte(400), "", antes));
  EXPECT_EQ(Filas(d), (std::vector<std::string>{"12|25,00|100,00", "11|75,00|300,00"}));
}

// A script written before, as the split writes it (each line's rows after a
// line break): every piece between carriage returns that is not blank makes
// a row numbered by its place in the script; a piece holding only the line
// feed of an empty line gives a row without a cost centre, which counts for
// nothing.
TEST_F(CentrosCosto, UnGuionAnteriorSeCargaPiezaPorPieza) {
  SplitPropio("6101", {{"11", 100}});
  const auto fila = [](const char* cc, const char* p) {
    return SentenciaCCosto("2026", "5", "D", "VT", "1", "15/03/2026", "6101", "1", cc, p, "0");
  };
  DistribucionCCosto d(ctx);
  ASSERT_TRUE(d.CargarCcostos("6101", TipoImporte(400), "",
                              "\r\n" + fila("12", "25") + "\r\n\r\n" + fila("11", "75") + "\r\n" +
                                  fila("21", "50") + "\r\n"));
  std::vector<std::string> filas;
  for (int f = 1; f < d.Filas().Rows(); ++f)
    filas.push_back(d.Filas().TextMatrix(f, 0) + "|" + d.Filas().TextMatrix(f, 1) + "|" +
                    d.Filas().TextMatrix(f, 3));
  EXPECT_EQ(filas, (std::vector<std::string>{"1|12|25,00", "2||0,00", "3|11|75,00", "4|21|50,00",
                                             "5||0,00"}));
  EXPECT_TRUE(d.gHayCCostos);
  // Without a break before the first row, the numbers start at 0.
  ASSERT_TRUE(
      d.CargarCcostos("6101", TipoImporte(400), "", fila("12", "25") + "\r" + fila("11", "75")));
  EXPECT_EQ(d.Filas().TextMatrix(1, 0), "0");
  EXPECT_EQ(d.Filas().TextMatrix(2, 0), "1");
}

// Stored split rows read into an open recordset fill the rows against the
// amount the label shows; the flag of a loaded split and the labels stay,
// and the recordset is left where the reading ended, open.
TEST_F(CentrosCosto, RepartoDesdeUnRecordsetAbierto) {
  SplitPropio("6101", {{"11", 70}, {"12", 30}});
  DistribucionCCosto d(ctx);
  d.TextoImporte = "500";
  d.TextoCuenta = "6101 GASTOS";
  struct Caso {
    const char* condicion;
    std::vector<std::string> filas;
  };
  const Caso casos[] = {
      {"CODIGO = '6101'", {"11|70,00|350,00", "12|30,00|150,00"}},
      // No rows: what the grid held stays.
      {"CODIGO = '9999'", {"11|70,00|350,00", "12|30,00|150,00"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.condicion);
    Recordset rs;
    ctx.Db().AbrirRecordset(
        std::string("SELECT CCOSTO, PORCENTAJE FROM MA_CUENTASCCOSTO WHERE ") + c.condicion, rs);
    d.CargarCcostosEdit(rs);
    EXPECT_EQ(Filas(d), c.filas);
    EXPECT_NE(rs.State(), ad::StateClosed);
    EXPECT_TRUE(rs.Eof());
    EXPECT_FALSE(d.gHayCCostos);
    EXPECT_EQ(d.TextoCuenta, "6101 GASTOS");
  }
  EXPECT_EQ(d.Filas().TextMatrix(1, 2), "CONTABILIDAD");
  EXPECT_EQ(d.Filas().TextMatrix(2, 2), "SISTEMAS");
  // Each row is numbered with the grid's current row, which appending rows
  // does not move.
  EXPECT_EQ(d.Filas().Row(), 1);
  EXPECT_EQ(d.Filas().TextMatrix(1, 0), "1");
  EXPECT_EQ(d.Filas().TextMatrix(2, 0), "1");
}

TEST_F(CentrosCosto, CuandoSePideConfirmacion) {
  struct Caso {
    const char* cuenta;
    std::vector<std::pair<const char*, double>> filas;  // own split (none: the table's)
    const char* pide;
    bool pregunta;
  };
  Ejecutar("UPDATE MA_CUENTAS_CCDIST SET PIDECONFIRMACION = 1 WHERE CODIGO = 'ADM'");
  Ejecutar("UPDATE MA_CUENTAS SET CC_DIST = 'ADM' WHERE CODIGO = '5201'");
  const std::vector<Caso> casos = {
      {"4104", {}, "", true},     // the table does not free it: shown at 100
      {"5201", {}, "", false},    // the table frees it: not shown at 90
      {"6101", {{"11", 33.33}, {"12", 33.33}, {"21", 33.34}}, "1", true},  // 33, 66, 99
      {"6101", {{"11", 50.5}, {"12", 49.5}}, "1", false},                  // 50, 100
      {"6101", {{"11", 50}, {"12", 50}}, "NULL", true},
      {"6101", {{"11", 50}, {"12", 50}}, "0", true},
      {"6101", {{"1", 50}, {"12", 50}}, "1", true},  // a heading among them
  };
  for (const Caso& c : casos) {
    Ejecutar("DELETE FROM MA_CUENTASCCOSTO");
    for (const auto& [cc, p] : c.filas)
      Ejecutar("INSERT INTO MA_CUENTASCCOSTO (CODIGO, CCOSTO, PORCENTAJE, PIDECONFIRMACION) "
               "VALUES ('6101', '" + std::string(cc) + "', " + std::to_string(p) + ", " + c.pide +
               ")");
    DistribucionCCosto d(ctx);
    ASSERT_TRUE(d.CargarCcostos(c.cuenta, TipoImporte(1000), "", ""));
    std::string aviso;
    EXPECT_EQ(d.Pideconfirmacion(aviso), c.pregunta) << c.cuenta << " " << c.filas.size();
  }
  // A share above 100 is cut to 100; its amount stays, so the amounts no
  // longer add up and the split is shown.
  Ejecutar("DELETE FROM MA_CUENTASCCOSTO");
  SplitPropio("6101", {{"11", 120}}, "1");
  DistribucionCCosto d(ctx);
  ASSERT_TRUE(d.CargarCcostos("6101", TipoImporte(10), "", ""));
  std::string aviso;
  EXPECT_TRUE(d.Pideconfirmacion(aviso));
  EXPECT_EQ(Filas(d), std::vector<std::string>{"11|100|12,00"});
}

TEST_F(CentrosCosto, CeldasTipeadas) {
  DistribucionCCosto d(ctx);
  d.TextoImporte = "1000";
  d.AgregaFila();
  d.AgregaFila();
  d.Filas().SetTextMatrix(2, 1, "12");
  struct Caso {
    int col;
    const char* texto;
    const char* aviso;  // "" when taken
    const char* fila;   // row 1 afterwards: code|percentage|amount
  };
  const Caso casos[] = {
      {1, "99", "El Centro de Costo ingresado es inexistente.", "||"},
      {1, "1", "El centro de Costos es Titulo, seleccione otro!", "||"},
      {1, "12", "El Centro de Costo se repite en la línea 2", "||"},
      {1, "11", "", "11||"},
      {3, "", "Debe ingresar un porcentaje!!!", "11||"},
      {3, "doce", "Debe ingresar un valor numérico!!!", "11||"},
      {3, "100,01", "El porcentaje debe ser un valor entre 0 y 100!!!", "11||"},
      {3, "12.5", "", "11|12,50|125,00"},
      {3, "0", "", "11|0,00|0,00"},
      {4, "1000,01", "El importe no puede ser mayor al importe total!!!", "11|0,00|0,00"},
      {4, "-1", "Debe ingresar un valor positivo!!!", "11|0,00|0,00"},
      {4, "1000", "", "11|100,00|1000,00"},
      {4, "0", "", "11|0,00|0,00"},
      {1, "", "Debe ingresar un Centro de Costo.", "11|0,00|0,00"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(d.ValidaCelda(1, c.col, c.texto), c.aviso) << c.col << " " << c.texto;
    EXPECT_EQ(Filas(d)[0], c.fila) << c.col << " " << c.texto;
  }
  // A line of 0: an amount of 0 is a share of 0, not an error.
  d.TextoImporte = "0";
  EXPECT_EQ(d.ValidaCelda(1, 4, "0"), "");
  EXPECT_EQ(Filas(d)[0], "11|0,00|0,00");
}

TEST_F(CentrosCosto, TotalesDeLaAceptacion) {
  struct Caso {
    const char* total;
    std::vector<const char*> importes;
    bool acepta;
  };
  const Caso casos[] = {{"1000", {"600", "399,51"}, true},
                        {"1000", {"600", "399,50"}, false},
                        {"0,4", {}, true},
                        {"0,5", {}, false}};
  for (const Caso& c : casos) {
    DistribucionCCosto d(ctx);
    d.TextoImporte = c.total;
    for (const char* i : c.importes) d.Filas().SetTextMatrix(d.AgregaFila(), 4, i);
    TipoImporte p, i;
    EXPECT_EQ(d.Validato(p, i), c.acepta) << c.total;
  }
  DistribucionCCosto d(ctx);
  d.TextoImporte = "1000";
  EXPECT_NE(d.AvisoLimites(TipoImporte(90), TipoImporte(900))
                .find("Valores resultantes:\r\n    Porcentaje = 90,00\r\n    Importe = 900,00"),
            std::string::npos);
}

TEST_F(CentrosCosto, ElGuionDeTodasLasLineas) {
  SplitPropio("6101", {{"11", 100}}, "1");
  SplitPropio("5301", {{"21", 50}, {"22", 50}}, "1");
  DialogoGuion dialogo;
  ClsCCosto cc(ctx, &dialogo);
  ASSERT_TRUE(cc.HayCuentasCC({Linea("6101", "100", "1"), Linea("4101", "5", "2"),
                               Linea("5301", "40", "3")}));
  const std::string guion = cc.SCriptCCosto(true, "");
  const auto fila = [](const char* cuenta, const char* sec, const char* cc_, const char* p,
                       const char* i) {
    return SentenciaCCosto("2026", "77", "H", "VT", "1", "15/03/2026", cuenta, sec, cc_, p, i);
  };
  EXPECT_EQ(guion, "\r\n" + fila("6101", "1", "11", "100", "100") + "\r\n\r\n" +
                       fila("5301", "3", "22", "50", "20") + "\r\n" +
                       fila("5301", "3", "21", "50", "20") + "\r\n");
  EXPECT_TRUE(dialogo.Titulos.empty()) << "splits that add up and need no confirmation";
  // The rows run in a transaction and add up to their lines.
  gDB().gCnn.BeginTrans();
  gDB().gCnn.ExecuteScript(guion);
  gDB().gCnn.CommitTrans();
  EXPECT_EQ(Valor("SELECT SUM(IMPORTE) FROM MV_ASIENTOSCCOSTO WHERE CUENTA = '5301'").ComoDoble(),
            40.0);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOSCCOSTO WHERE MES_OPERATIVO = 3 AND "
                  "[NUMERO ASIENTO] = 77 AND CCOSTO = '11' AND PORCENTAJE = 100")
                .ComoEntero(),
            1);
}

TEST_F(CentrosCosto, CancelarEnUnaLineaCancelaTodo) {
  DialogoGuion dialogo;
  int vistas = 0;
  dialogo.Responde = [&](DistribucionCCosto&) { return ++vistas != 2; };
  ClsCCosto cc(ctx, &dialogo);
  ASSERT_TRUE(cc.HayCuentasCC({Linea("4104", "100", "1"), Linea("4104", "50", "2"),
                               Linea("4104", "10", "3")}));
  EXPECT_EQ(cc.SCriptCCosto(true, ""), "CANCELADO");
  EXPECT_EQ(dialogo.Titulos, (std::vector<std::string>{"FC 0001-00000009 B", "FC 0001-00000009 B"}))
      << "the third line is not asked";
  // Without a dialog a line that needs one counts as cancelled.
  ClsCCosto sin(ctx, nullptr);
  ASSERT_TRUE(sin.HayCuentasCC({Linea("4104", "100")}));
  EXPECT_EQ(sin.SCriptCCosto(true, ""), "CANCELADO");
}

TEST_F(CentrosCosto, GuionesConMarcasYRepartosGuardados) {
  ClsCCosto cc(ctx, nullptr);
  std::string linea = "";
  EXPECT_FALSE(cc.HayCuentasCC2(linea, ""));
  linea = "4104|250|D||15/03/2026|FC|0001|00000009|B|resto";
  ASSERT_TRUE(cc.HayCuentasCC2(linea, ""));
  EXPECT_EQ(linea, "resto");
  ASSERT_EQ(cc.Lineas().size(), 1u);
  EXPECT_EQ(cc.Lineas()[0].Moneda, "   1");
  EXPECT_EQ(cc.Lineas()[0].NumeroAsiento, "@@@@9999");
  std::string s = "VALUES (@@@@9999,@@@@8888)";
  EXPECT_EQ(cc.ActualizaHayCuentasCC2(s, "123"), "VALUES (123,0)");
  const std::string antes =
      SentenciaCCosto("2026", "123", "D", "VT", "1", "15/03/2026", "4104", "1", "21", "60", "0");
  linea = "4104|250|D|1|15/03/2026|FC|0001|00000009|B|";
  ASSERT_TRUE(cc.HayCuentasCC2(linea, "\r\n" + antes));
  EXPECT_EQ(cc.Lineas()[0].NumeroAsiento, "123");
  EXPECT_EQ(cc.Lineas()[0].Moneda, "   1");
  // Only an empty currency field stands for the local currency; a field of
  // blanks is fitted like any other code.
  linea = "4104|250|D|  |15/03/2026|FC|0001|00000009|B|";
  ASSERT_TRUE(cc.HayCuentasCC2(linea, ""));
  EXPECT_EQ(cc.Lineas()[0].Moneda, gUtil().CompletaCodigo("  ", 4));
  linea = "4104|250|D";
  EXPECT_THROW(cc.HayCuentasCC2(linea, ""), ErrorEjecucion);

  // A stored split read back under a new entry number.
  gDB().gCnn.ExecuteScript(
      SentenciaCCosto("2026", "9", "D", "VT", "1", "15/03/2026", "6101", "2", "11", "25", "10") +
      "\r\n" +
      SentenciaCCosto("2026", "9", "D", "VT", "1", "15/03/2026", "6101", "4", "12", "75", "30"));
  const std::string leido = cc.LeeCCosto("2026", "3", "9", "6101", "7", "VT", "FC", "0001",
                                         "00000009", "B", "500", "", true);
  EXPECT_EQ(cc.Lineas().size(), 2u);
  EXPECT_NE(leido.find("('2026',500,'D','VT','   1'"), std::string::npos) << leido;
  EXPECT_NE(leido.find("@@@@8888,'12',75,30)"), std::string::npos) << leido;
  EXPECT_EQ(cc.LeeCCosto("2026", "3", "9", "6101", "7", "VT", "FC", "0001", "00000009", "B", "",
                         "", false),
            "");
  const std::string dos = cc.LeeCCosto("2026", "3", "9", "6101", "2", "VT", "FC", "0001",
                                       "00000009", "B", "", "", false);
  EXPECT_EQ(cc.Lineas().size(), 1u);
  EXPECT_NE(cc.SCriptCCosto2().find(",9,'D','VT','   1','15/03/2026',3,'6101',1,'11',25,10)"),
            std::string::npos)
      << cc.SCriptCCosto2();
}

}  // namespace
}  // namespace prueba
