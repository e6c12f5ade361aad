// The stock rows of a stored voucher: a plain sale, a transfer, lots and
// series, production inputs and a production order, each run on the schema
// and read back, with balances that match the movements; and bad input,
// which leaves the error flag set so that nothing is committed.
#include <gtest/gtest.h>

#include "platform/prompter.h"
#include "tests/stock/stock_prueba.h"

namespace prueba {
namespace {

class ActualizaStock : public PruebaStock {
 protected:
  void SetUp() override {
    PruebaStock::SetUp();
    Articulo("1", "YERBA D'ALESSANDRO 1 KG");
    Articulo("2", "AZUCAR 1 KG");
    StockInicial("1", "   1", "10");
    StockInicial("2", "   1", "20");
  }
  // Writes the grid's stock for `p` and checks that the writer had no error.
  std::string Escribe(LineasComprobante& g, ParametrosStock& p) {
    ClsCmnCptes cmn;
    cmn.ActualizaStock(g, p);
    EXPECT_FALSE(p.HayError);
    return p.SqlTemp;
  }
  Variant Columna(const std::string& columna, const std::string& donde) {
    return Valor("SELECT " + columna + " FROM V_MV_STOCK WHERE " + donde);
  }
};

TEST_F(ActualizaStock, VentaSimple) {
  LineasComprobante g = LineasComprobante::Articulos();
  Linea(g, "1", "3", {{A::PesoKG, "2,5"}, {A::Bultos, "1"}});
  ParametrosStock p = Parametros("FC", "000100000045A");
  const std::string script = Escribe(g, p);
  // One statement, after one carriage return, naming its columns at once.
  ASSERT_EQ(script.rfind("\rINSERT INTO V_MV_STOCK(TC,IdComprobante,IdComplemento,Secuencia,", 0),
            0u)
      << script;
  Corre(script);
  const std::string fila = "TC = 'FC' AND IDCOMPROBANTE = '000100000045A'";
  EXPECT_EQ(Columna("COUNT(*)", fila).ComoDoble(), 1);
  EXPECT_EQ(Columna("SECUENCIA", fila).ComoDoble(), 1);
  EXPECT_EQ(Columna("IdDeposito", fila).ComoTexto(), "   1");
  EXPECT_EQ(Columna("CANTIDAD", fila).ComoDoble(), -3);
  EXPECT_EQ(Columna("CantidadUD", fila).ComoDoble(), -3);
  EXPECT_EQ(Columna("IdUnidadBase", fila).ComoTexto(), "UN");
  EXPECT_EQ(Columna("IdCaja", fila).ComoTexto(), "   1");
  EXPECT_EQ(Columna("IdMotivoStock", fila).ComoTexto(), "   1");
  EXPECT_EQ(Columna("Descripcion", fila).ComoTexto(), "ARTICULO 1");
  EXPECT_EQ(Columna("IVARI", fila).ComoDoble(), 21);
  // No lot, series or origin: database Nulls, never the word NULL.
  for (const char* c : {"NroLote", "NroSerie", "IdOrigen", "TC_ORIGEN", "IDCOMPROBANTE_ORIGEN"})
    EXPECT_TRUE(Columna(c, fila).IsNull()) << c;
  // Kilograms keep their fractions and carry the sign.
  EXPECT_EQ(Columna("CANT_KG", fila).ComoDoble(), -2.5);
  EXPECT_EQ(Columna("CANT_BL", fila).ComoDoble(), -1);
  EXPECT_EQ(Saldo("1", "   1"), 7);
  EXPECT_EQ(Saldo("1", "   1"), Movido("1", "   1"));
  // The voucher's arguments come back as literals.
  EXPECT_EQ(p.IdDeposito, "'   1'");
  EXPECT_EQ(p.IdMotivoStock, "   1");
}

TEST_F(ActualizaStock, TextosConApostrofesYLargos) {
  Configura("LenDescripcion", "10");
  LineasComprobante g = LineasComprobante::Articulos();
  // The position from the line's position list; the timber width column is no position.
  Linea(g, "1", "1",
        {{A::Descripcion, "YERBA D'ALESSANDRO 1 KG"}, {A::Posiciones, "|EST'1*1|"}, {4, "9"}});
  ParametrosStock p = Parametros("FC", "000100000046A");
  p.IdVendedor = "O'HR";
  Corre(Escribe(g, p));
  const std::string fila = "IDCOMPROBANTE = '000100000046A'";
  EXPECT_EQ(Columna("Descripcion", fila).ComoTexto(), "YERBA DAL");
  EXPECT_EQ(Columna("IdPosicion", fila).ComoTexto(), "EST1");
  EXPECT_EQ(Columna("IdVendedor", fila).ComoTexto(), "O'HR");
}

TEST_F(ActualizaStock, TransferenciaEntreDepositos) {
  LineasComprobante g = LineasComprobante::Articulos();
  Linea(g, "1", "4");
  ParametrosStock p = Parametros("TR", "000100000007X");
  p.EsTransferencia = true;
  p.IdDepositoDestino = "2";
  Corre(Escribe(g, p));
  const std::string uno = "TC = 'TR' AND SECUENCIA = 1", dos = "TC = 'TR' AND SECUENCIA = 2";
  EXPECT_EQ(Columna("IdDeposito", uno).ComoTexto(), "   1");
  EXPECT_EQ(Columna("IDDEPOSITO_DESTINO", uno).ComoTexto(), "   2");
  EXPECT_EQ(Columna("CANTIDAD", uno).ComoDoble(), -4);
  EXPECT_EQ(Columna("IdDeposito", dos).ComoTexto(), "   2");
  EXPECT_EQ(Columna("IDDEPOSITO_DESTINO", dos).ComoTexto(), "   1");
  EXPECT_EQ(Columna("CANTIDAD", dos).ComoDoble(), 4);
  EXPECT_EQ(Saldo("1", "   1"), 6);
  EXPECT_EQ(Saldo("1", "   2"), 4);
  EXPECT_EQ(Saldo("1", "   2"), Movido("1", "   2"));
}

TEST_F(ActualizaStock, LotesYSeries) {
  const std::string m(kMarcaSerie);
  // Lots enter: two lots of one line, each with its quantity.
  LineasComprobante entra = LineasComprobante::Articulos();
  Linea(entra, "2", "5", {{A::PideLote, "1"}, {A::NroLote, "|L1|L2|"}, {A::NroSerie, "|2|3|"}});
  ParametrosStock pe = Parametros("IR", "000100000001X");
  Corre(Escribe(entra, pe));
  // Series enter: one unit per series (a blank size flag is no).
  LineasComprobante series = LineasComprobante::Articulos();
  Linea(series, "1", "3", {{A::PideSerie, "-1"}, {A::NroSerie, "A|B|C"}});
  ParametrosStock ps = Parametros("IR", "000100000002X");
  Corre(Escribe(series, ps));
  EXPECT_EQ(Columna("COUNT(*)", "TC = 'IR' AND IDCOMPROBANTE = '000100000002X' AND CANTIDAD = 1")
                .ComoDoble(),
            3);
  // A sale takes lot L1 with series S1 and lot L2 without series.
  LineasComprobante sale = LineasComprobante::Articulos();
  Linea(sale, "2", "5",
        {{A::PideLote, "1"}, {A::NroLote, "L1" + m + "S1|L2"}, {A::NroSerie, "2|3"}});
  ParametrosStock pv = Parametros("FC", "000100000050A");
  Corre(Escribe(sale, pv));
  const std::string l1 = "TC = 'FC' AND NroLote = 'L1'", l2 = "TC = 'FC' AND NroLote = 'L2'";
  EXPECT_EQ(Columna("NroSerie", l1).ComoTexto(), "S1");
  EXPECT_EQ(Columna("CANTIDAD", l1).ComoDoble(), -2);
  EXPECT_TRUE(Columna("NroSerie", l2).IsNull());
  EXPECT_EQ(Columna("CANTIDAD", l2).ComoDoble(), -3);
  EXPECT_EQ(Columna("SECUENCIA", l2).ComoDoble(), 2);
  // Balances by lot and series agree with the rows; lot L1 has nothing left.
  EXPECT_EQ(Valor("SELECT SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = " +
                  DB_Dll::SQLValue(Art("2")) + " AND NroLote = 'L1'")
                .ComoDoble(),
            0);
  EXPECT_EQ(Valor("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE NroLote = 'L2'").ComoDoble(), 0);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE NroSerie IN ('A','B','C') AND "
                  "CANTIDAD = 1")
                .ComoDoble(),
            3);
  EXPECT_EQ(Saldo("2", "   1"), 20);
  EXPECT_EQ(Saldo("1", "   1"), 13);
}

// A line of negative quantity moves the other way: its rows carry the
// quantity times the stock sign (a delivery note taking goods back, the
// delivered line of an exchange on a credit note), and its lots, series and
// positions are taken by magnitude in the direction its rows move.
TEST_F(ActualizaStock, UnaLineaNegativaMueveAlReves) {
  Ejecutar(
      "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, Sistema, LETRAS, ES) VALUES ('NC', "
      "1, 'NOTA DE CREDITO', 'TRAKOS', 'X', NULL)");
  const struct {
    const char* nombre;
    const char* tc;
    const char* articulo;
    const char* cantidad;
    std::initializer_list<std::pair<int, std::string>> celdas;
    const char* filas;  // lot/position/quantity of each row, in order
  } casos[] = {
      {"remito que recibe", "RM", "1", "-2", {{A::PesoKG, "-1,5"}}, "//2"},
      {"nota de credito que entrega", "NC", "1", "-1", {}, "//-1"},
      {"remito que recibe por lotes",
       "RM",
       "2",
       "-3",
       {{A::PideLote, "1"}, {A::NroLote, "|L1|L2|"}, {A::NroSerie, "|1|2|"}},
       "L1//1,L2//2"},
      {"nota de credito que entrega de un lote",
       "NC",
       "2",
       "-1",
       {{A::PideLote, "1"}, {A::NroLote, "|L1|"}, {A::NroSerie, "|1|"}},
       "L1//-1"},
      {"remito que recibe en sus posiciones",
       "RM",
       "1",
       "-3",
       {{A::Posiciones, "|A-01*1|B-02*2|"}},
       "/A-01/1,/B-02/2"},
  };
  int numero = 80;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string id = "0001000000" + std::to_string(++numero) + "X";
    const double antes = Saldo(c.articulo, "   1");
    LineasComprobante g = LineasComprobante::Articulos();
    Linea(g, c.articulo, c.cantidad, c.celdas);
    ParametrosStock p = Parametros(c.tc, id);
    Corre(Escribe(g, p));
    const std::string fila =
        "TC = " + DB_Dll::SQLValue(c.tc) + " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(id);
    const std::string filas =
        Valor(
            "SELECT GROUP_CONCAT(f, ',') FROM (SELECT COALESCE(TRIM(NroLote), '') || '/' || "
            "COALESCE(TRIM(IdPosicion), '') || '/' || CAST(CANTIDAD AS INTEGER) AS f FROM "
            "V_MV_STOCK WHERE " +
            fila + " ORDER BY SECUENCIA)")
            .ComoTexto();
    EXPECT_EQ(filas, c.filas);
    // The base quantity moves with the quantity; the kilograms keep their
    // fraction and move the same way.
    EXPECT_EQ(Columna("SUM(CantidadUD)", fila).ComoDoble(),
              Columna("SUM(CANTIDAD)", fila).ComoDoble());
    if (std::string(c.nombre) == "remito que recibe") {
      EXPECT_EQ(Columna("CANT_KG", fila).ComoDoble(), 1.5);
    }
    EXPECT_EQ(Saldo(c.articulo, "   1") - antes, Columna("SUM(CANTIDAD)", fila).ComoDoble());
  }
}

TEST_F(ActualizaStock, ConsumoDeInsumosDeUnaReceta) {
  Articulo("500", "SANDWICH");
  Articulo("600", "HARINA", "KG");
  Articulo("700", "JAMON", "KG");
  Ejecutar(
      "INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES "
      "(" +
      DB_Dll::SQLValue(Art("500")) + ", " + DB_Dll::SQLValue(Art("600")) + ", 'KG', 0.2), (" +
      DB_Dll::SQLValue(Art("500")) + ", " + DB_Dll::SQLValue(Art("700")) + ", 'KG', 1), (" +
      DB_Dll::SQLValue(Art("500")) + ", '*ETIQUETA', 'UN', 1)");
  // The ham is in two lots: 10 units take 6 of A and 4 of B.
  Ejecutar(
      "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IdDeposito, IDARTICULO, IdUnidad, "
      "CANTIDAD, NroLote) VALUES ('SI', '000100000001X', 2, '   1', " +
      DB_Dll::SQLValue(Art("700")) + ", 'KG', 6, 'A'), ('SI', '000100000001X', 3, '   1', " +
      DB_Dll::SQLValue(Art("700")) + ", 'KG', 8, 'B')");
  LineasComprobante g = LineasComprobante::Articulos();
  Linea(g, "500", "10");
  ParametrosStock p = Parametros("FC", "000100000060A");
  const std::string script = Escribe(g, p);
  EXPECT_NE(script.find("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 2"), std::string::npos) << script;
  Corre(script);
  const std::string pe = "TC = 'PE' AND IDCOMPROBANTE = '000100000001X'";
  EXPECT_EQ(Columna("COUNT(*)", pe).ComoDoble(), 4);
  EXPECT_EQ(
      Columna("CANTIDAD", pe + " AND IDARTICULO = " + DB_Dll::SQLValue(Art("600"))).ComoDoble(),
      -2);
  EXPECT_EQ(Columna("CANTIDAD", pe + " AND NroLote = 'A'").ComoDoble(), -6);
  EXPECT_EQ(Columna("CANTIDAD", pe + " AND NroLote = 'B'").ComoDoble(), -4);
  EXPECT_EQ(Columna("Descripcion", pe + " AND IDARTICULO LIKE '%*'").ComoTexto(), "ETIQUETA");
  EXPECT_EQ(Columna("MIN(TC_ORIGEN || IDCOMPROBANTE_ORIGEN)", pe).ComoTexto(), "FC000100000060A");
  EXPECT_EQ(Columna("MIN(SECUENCIA)", pe).ComoDoble(), 1);
  EXPECT_EQ(Saldo("600", "   1", "KG"), -2);
  EXPECT_EQ(Saldo("700", "   1", "KG"), 4);
  EXPECT_EQ(Saldo("700", "   1", "KG"), Movido("700", "   1"));
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'PE'").ComoDoble(), 2);
}

// Lots that do not cover an input: the lot list's entries are moved as they
// stand, in order: each lot, the entry left after the last one (nothing
// taken), and the rest without lot.
TEST_F(ActualizaStock, InsumoConLotesQueNoAlcanzan) {
  Articulo("500", "SANDWICH");
  Articulo("700", "JAMON", "KG");
  Ejecutar(
      "INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) "
      "VALUES (" +
      DB_Dll::SQLValue(Art("500")) + ", " + DB_Dll::SQLValue(Art("700")) + ", 'KG', 1)");
  Ejecutar(
      "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IdDeposito, IDARTICULO, IdUnidad, "
      "CANTIDAD, NroLote) VALUES ('SI', '000100000001X', 2, '   1', " +
      DB_Dll::SQLValue(Art("700")) + ", 'KG', 6, 'A'), ('SI', '000100000001X', 3, '   1', " +
      DB_Dll::SQLValue(Art("700")) + ", 'KG', 3, 'B')");
  LineasComprobante g = LineasComprobante::Articulos();
  Linea(g, "500", "10");
  ParametrosStock p = Parametros("FC", "000100000061A");
  Corre(Escribe(g, p));
  const std::string pe = "TC = 'PE' AND IDCOMPROBANTE = '000100000001X'";
  std::vector<std::string> filas;
  for (int s = 1; s <= 4; ++s) {
    const std::string donde = pe + " AND SECUENCIA = " + std::to_string(s);
    filas.push_back(Columna("COALESCE(TRIM(NroLote), '-')", donde).ComoTexto() + ":" +
                    Columna("CANTIDAD", donde).ComoTexto());
  }
  // The entries of the walk without a lot write an empty lot number (not
  // Null); the lot-less balance is one and the same.
  EXPECT_EQ(filas, (std::vector<std::string>{"A:-6", "B:-3", ":0", ":-1"}));
  EXPECT_EQ(Columna("COUNT(*)", pe).ComoDoble(), 4);
  EXPECT_EQ(Saldo("700", "   1", "KG"), -1);
}

TEST_F(ActualizaStock, OrdenDeProduccion) {
  // Seven rows of this order are already stored: the new ones follow from 9.
  Ejecutar(
      "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IdDeposito, IDARTICULO, CANTIDAD) "
      "VALUES ('OP', '000100000003X', 7, '   9', 'OTRO', 0)");
  LineasComprobante g = LineasComprobante::Articulos();
  Linea(g, "1", "2", {{A::CantidadInsumo, "-1"}});
  Linea(g, "2", "5");
  ParametrosStock p = Parametros("OP", "000100000003X");
  Corre(Escribe(g, p));
  const std::string op = "TC = 'OP' AND IDCOMPROBANTE = '000100000003X' AND IdDeposito = '   1'";
  EXPECT_EQ(Columna("SECUENCIA", op + " AND CANTIDAD > 0").ComoDoble(), 9);
  EXPECT_EQ(Columna("SECUENCIA", op + " AND CANTIDAD < 0").ComoDoble(), 10);
  EXPECT_EQ(Saldo("1", "   1"), 12);
  EXPECT_EQ(Saldo("2", "   1"), 15);
  // A production order consumes no recipe of its own.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'PE'").ComoDoble(), 0);
}

TEST_F(ActualizaStock, RecepcionDeOrdenDeCompraEnElMismoLote) {
  Ejecutar("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OC', '000100000077X')");
  LineasComprobante g = LineasComprobante::Articulos();
  Linea(g, "1", "1");
  ParametrosStock p = Parametros("RMC", "000100000005X");
  p.TcOrigen = "OC";
  p.ComprobanteOrigen = "000100000077X";
  const std::string script = Escribe(g, p);
  // Nothing is marked until the batch runs.
  EXPECT_TRUE(Valor("SELECT FechaRecepcion FROM C_MV_CPTE").IsNull());
  Corre(script);
  EXPECT_EQ(Valor("SELECT FechaRecepcion FROM C_MV_CPTE").ComoTexto().substr(0, 10), "15/03/2026");
  EXPECT_EQ(Valor("SELECT TC_ORIGEN || IDCOMPROBANTE_ORIGEN FROM V_MV_STOCK WHERE TC = 'RMC'")
                .ComoTexto(),
            "OC000100000077X");
  // A required receipt voucher leaves the order to it.
  Configura("IR_Oblig", "SI");
  ParametrosStock q = Parametros("RMC", "000100000006X");
  q.TcOrigen = "OC";
  q.ComprobanteOrigen = "000100000077X";
  EXPECT_EQ(Escribe(g, q).find("c_mv_cpte"), std::string::npos);
}

struct Malo {
  const char* nombre;
  int columna;
  const char* valor;
  const char* mensaje;
};

TEST_F(ActualizaStock, EntradaInvalidaDejaLaMarcaDeError) {
  const Malo casos[] = {
      {"cantidad no numerica", A::Cantidad, "tres", "número inválido"},
      {"cantidad negativa en la lista", A::NroSerie, "-2|7", "cantidad válida"},
      {"kilos no numericos", A::PesoKG, "x", "número inválido"},
      {"lista sin su cantidad", A::NroLote, "L1|L2", "cantidad válida"},
      {"lotes que no suman", A::NroSerie, "2|2", "suman"},
      {"deposito inexistente", A::IdDeposito, "99", "El depósito 99 no existe"},
      {"unidad desconocida", A::IdUnidad, "LT", "no corresponde al artículo"},
  };
  for (const Malo& m : casos) {
    SCOPED_TRACE(m.nombre);
    LineasComprobante g = LineasComprobante::Articulos();
    Linea(g, "2", "1");
    Linea(g, "1", "5", {{A::PideLote, "1"}, {A::NroLote, "L1|L2"}, {A::NroSerie, "2|3"}});
    g.SetTextMatrix(2, m.columna, m.valor);
    if (m.columna == A::NroLote) g.SetTextMatrix(2, A::NroSerie, "5");
    operador.Responde(msg::Abort, m.mensaje);
    ParametrosStock p = Parametros("FC", "000100000070A");
    ClsCmnCptes cmn;
    cmn.ActualizaStock(g, p);
    EXPECT_TRUE(p.HayError);
    EXPECT_TRUE(operador.SinPendientes());
  }
  // Ignoring the failing line also leaves the mark: the movement is not whole.
  LineasComprobante g = LineasComprobante::Articulos();
  Linea(g, "1", "tres");
  Linea(g, "2", "1");
  operador.Responde(msg::Ignore, "número inválido");
  ParametrosStock p = Parametros("FC", "000100000071A");
  ClsCmnCptes cmn;
  cmn.ActualizaStock(g, p);
  EXPECT_TRUE(p.HayError);
  EXPECT_NE(p.SqlTemp.find(Art("2")), std::string::npos);
}

TEST_F(ActualizaStock, SinUnidadDeNegocioNoEscribeNada) {
  gUnidadNegocio = " ";
  operador.Responde(msg::OK, "ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO");
  LineasComprobante g = LineasComprobante::Articulos();
  Linea(g, "1", "1");
  ParametrosStock p = Parametros("FC", "000100000080A");
  ClsCmnCptes cmn;
  cmn.ActualizaStock(g, p);
  EXPECT_TRUE(p.HayError);
  EXPECT_TRUE(p.SqlTemp.empty());
  EXPECT_EQ(operador.Ultimo().titulo, "Atencion!");
}

TEST_F(ActualizaStock, FilasUnaPorUnaSeDetienenAlPrimerFallo) {
  // The third row is refused by the database (a text too long for its column).
  LineasComprobante g = LineasComprobante::Articulos();
  Linea(g, "1", "1");
  Linea(g, "2", "1");
  Linea(g, "1", "2", {{A::ControladoPor, std::string(60, 'X')}});
  Linea(g, "2", "2");
  operador.Responde(msg::OK, "truncar");
  ParametrosStock p = Parametros("FC", "000100000090A");
  p.GeneraSentenciaSQL = false;
  ClsCmnCptes cmn;
  cmn.ActualizaStock(g, p);
  EXPECT_TRUE(p.HayError);
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al operador");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'FC'").ComoDoble(), 2);
}

}  // namespace
}  // namespace prueba

namespace prueba {
namespace {

TEST_F(ActualizaStock, AvisoDeEsperaInstalado) {
  std::vector<std::string> visto;
  ClsCmnCptes::FijaAviso({[&](const std::string& t) { visto.push_back("inicio " + t); },
                          [&](const std::string& a, const std::string&, const std::string& c) {
                            visto.push_back(a + " " + c);
                          },
                          [&] { visto.push_back("cierre"); }});
  LineasComprobante g = LineasComprobante::Articulos();
  Linea(g, "1", "1");
  Linea(g, "2", "1");
  ParametrosStock p = Parametros("FC", "000100000099A");
  p.MuestraCartel = true;
  Escribe(g, p);
  ClsCmnCptes::FijaAviso({});
  EXPECT_EQ(visto,
            (std::vector<std::string>{"inicio Grabando Stock....", "Grabando Stock... 1 de 2",
                                      "Grabando Stock... 2 de 2", "cierre"}));
}

}  // namespace
}  // namespace prueba
