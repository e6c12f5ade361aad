// The look-up object: composition of the statement (masks, columns,
// conditions, row limit), the hand-over to the windows and the results.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lookup/lib_frmcons3tree.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "tests/lookup/prueba_consultas.h"
#include "tests/support/valores_ajuste.h"

namespace {

using prueba::PruebaConsultas;

// Checks the look-up object that gConsultas() returns in two ways. Arma calls ArmaSentencia
// directly and compares the composed SQL text, blanks included. The window tests set the requested
// fields, queue a handler with EnLaLista and only then call ConsultaSearch; the handler picks a
// row and accepts or cancels, and the test reads ValorDevuelto and Valores afterwards.
class ClaseConsultas : public PruebaConsultas {
 protected:
  void SetUp() override {
    PruebaConsultas::SetUp();
    ModGlobalConsultas::CreaMascarasConsultas();
  }
  // ArmaSentencia rewrites the condition and the search column in place, so both are taken by
  // value and their final state is kept in ultimoWhere and ultimoCampo. When it composes nothing,
  // the result reads "<mensaje>", which no statement can equal.
  std::string Arma(const std::string& sql, std::string where = {}, std::string campo = {},
                   const std::string& opcional = {}) {
    std::optional<std::string> s = gConsultas().ArmaSentencia(sql, campo, where, opcional);
    ultimoCampo = campo;
    ultimoWhere = where;
    return s ? *s : "<mensaje>";
  }
  std::string ultimoCampo, ultimoWhere;
};

TEST_F(ClaseConsultas, CondicionDelLlamadorYLimiteDeFilas) {
  // The first character decides: "(X = 1)" is left alone, but " (X = 1)" starts with a blank and
  // gets a second pair of parentheses. The one-letter text "A" is not wrapped either.
  struct {
    std::string where, queda;
  } casos[] = {{"CODIGO = 'A'", " (CODIGO = 'A') "},
               {"(X = 1)", "(X = 1)"},
               {"A", "A"},
               {" (X = 1)", " ( (X = 1)) "}};
  for (const auto& c : casos) {
    Arma("VT_CLIENTES", c.where);
    EXPECT_EQ(ultimoWhere, c.queda) << c.where;
  }
  // The leading number rounded (halves to even), whatever its size or
  // sign; 1000 only when there is no number or it is 0.
  struct {
    // Zero is tested before rounding: 0.4 is a number other than 0, so it gives the limit "0" and
    // not the default 1000. Blanks between digits are skipped, so " 3 0" reads 30, and 12345678901
    // shows that the limit is not held to 32 bits.
    const char* valor;
    const char* limite;
  } limites[] = {{"", "1000"},
                 {"0", "1000"},
                 {"abc", "1000"},
                 {"250", "250"},
                 {"12.5", "12"},
                 {"13.5", "14"},
                 {" 3 0", "30"},
                 {"0.4", "0"},
                 {"-5", "-5"},
                 {"-0.4", "0"},
                 {"2000000000", "2000000000"},
                 {"12345678901", "12345678901"}};
  for (const auto& l : limites) {
    Configura("TopConsArt", l.valor);
    EXPECT_EQ(Lib_ClsCons3::Limite(), l.limite) << l.valor;
  }
  // A negative limit is not corrected on its way into the statement: it comes out as TOP -5.
  Configura("TopConsArt", "-5");
  EXPECT_EQ(
      Arma("v_ta_tareas"),
      "SELECT TOP -5 Descripcion,IdTarea FROM V_TA_Tareas  with(nolock)  ORDER BY Descripcion");
}

TEST_F(ClaseConsultas, SentenciasDesdeLaMascara) {
  Configura("TopConsArt", "");
  EXPECT_EQ(Arma("V_MA_ARTICULOS"),
            "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE "
            "SUSPENDIDO = 0 ORDER BY "
            "DESCRIPCION");
  // The caller gave no search column, so the mask's first one is handed back; it is also the
  // column the rows are ordered by.
  EXPECT_EQ(ultimoCampo, "DESCRIPCION");
  EXPECT_EQ(Arma("VT_CLIENTES", "CODIGO LIKE 'A%'"),
            "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE  "
            "(CODIGO LIKE 'A%')  "
            "ORDER BY RAZON_SOCIAL");
  // The mask is found whatever the case of the name, and the statement takes the mask's spelling.
  // The mask's own condition applies even though the caller passes none.
  EXPECT_EQ(Arma("vt_proveedores"),
            "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE "
            "Dada_De_Baja = 0 ORDER BY "
            "RAZON_SOCIAL");
  EXPECT_EQ(
      Arma("v_ta_tareas"),
      "SELECT TOP 1000 Descripcion,IdTarea FROM V_TA_Tareas  with(nolock)  ORDER BY Descripcion");
  // A mask of one column needs the caller's search column.
  ASSERT_TRUE(RegMascaraConsulta::Agrega(gConsultas().gRutaMascaraConsultas,
                                         {{"UNO", "T_UNA", "|SOLA|", ""}}));
  EXPECT_EQ(Arma("T_UNA"), "<mensaje>");
  // Once the caller names the search column, the same mask composes: its single column is both
  // selected and ordered by.
  EXPECT_EQ(Arma("T_UNA", {}, "SOLA"),
            "SELECT TOP 1000 SOLA FROM T_UNA  with(nolock)  ORDER BY SOLA");
}

TEST_F(ClaseConsultas, ComposicionDesdeLasColumnas) {
  Ejecutar(
      "CREATE TABLE T_RUBROS (IDRUBRO VARCHAR(4) COLLATE NOCASE, DESCRIPCION VARCHAR(50) COLLATE "
      "NOCASE, "
      "FECHAHORA_GRABACION DATETIME, ACTIVO INT)");
  // The schema's table of mutual-aid items, replaced by one of two columns.
  Ejecutar("DROP TABLE v_mv_mutuales");
  Ejecutar("CREATE TABLE v_mv_mutuales (NOMBRE VARCHAR(50) COLLATE NOCASE, ID INT)");
  // Without a mask the columns come from the table itself. FECHAHORA_GRABACION is left out of the
  // selection, there is no nolock hint, and the order column is the second one, DESCRIPCION here
  // and ID in the next table.
  EXPECT_EQ(Arma("T_RUBROS"),
            "SELECT TOP 1000 IDRUBRO,DESCRIPCION,ACTIVO FROM T_RUBROS  ORDER BY DESCRIPCION");
  EXPECT_EQ(Arma("T_RUBROS", "ACTIVO = 1"),
            "SELECT TOP 1000 IDRUBRO,DESCRIPCION,ACTIVO FROM T_RUBROS WHERE   (ACTIVO = 1)  ORDER "
            "BY DESCRIPCION");
  EXPECT_EQ(Arma("v_mv_mutuales"), "SELECT TOP 1000 NOMBRE,ID FROM v_mv_mutuales  ORDER BY ID");
  // An optional statement replaces the whole composition: it comes back untouched, and the
  // condition on X, which T_RUBROS does not have, is not added.
  EXPECT_EQ(Arma("T_RUBROS", "X = 1", {}, "SELECT 1 AS OPCIONAL"), "SELECT 1 AS OPCIONAL");
  // With masks switched off, the view is composed from its columns. The statements below are also
  // checked in this state.
  gConsultas().gUsarMascarasConsultas = false;
  EXPECT_EQ(Arma("V_TA_DEPOSITO"),
            "SELECT TOP 1000 Descripcion,IdDeposito,UnidadNegocio FROM V_TA_DEPOSITO  ORDER BY "
            "IDDEPOSITO");
  // Statements: the article table becomes its view; a name holding "select" is a statement.
  EXPECT_EQ(Arma("SELECT * FROM V_MA_ARTICULOS", "SUSPENDIDO = 0"),
            "SELECT * FROM VT_MA_ARTICULOS WHERE  (SUSPENDIDO = 0) ");
  EXPECT_EQ(Arma("SELECT * FROM VT_MA_ARTICULOS"), "SELECT * FROM VT_MA_ARTICULOS");
  EXPECT_EQ(Arma("TABLA_SELECTIVA"), "TABLA_SELECTIVA");
}

// Masks in use but their file missing: a bare table or view name is
// composed from its columns as for a table without a mask. Handed over as it
// came, the database would take the bare name for a procedure to run.
TEST_F(ClaseConsultas, SinElArchivoDeMascarasSeComponeDesdeLasColumnas) {
  Configura("TopConsArt", "");
  // Only the file goes; gUsarMascarasConsultas is not touched, so this is a different path from
  // switching the masks off.
  std::filesystem::remove(gConsultas().gRutaMascaraConsultas);
  for (const char* vista : {"VT_Clientes", "VT_ClientesVs"}) {
    SCOPED_TRACE(vista);
    const std::string sql = Arma(vista, "Dada_De_Baja = 0");
    // A search with rfind from position 0 can match only at the start, so this tests the prefix
    // and leaves the remaining columns of the view open.
    EXPECT_EQ(sql.rfind("SELECT TOP 1000 CODIGO,RAZON_SOCIAL,", 0), 0u) << sql;
    EXPECT_NE(sql.find(std::string(" FROM ") + vista + " WHERE   (Dada_De_Baja = 0)  ORDER BY "),
              std::string::npos)
        << sql;
    Recordset rs;
    // The text checks leave the order column open; opening the statement proves that the database
    // accepts it whole.
    gDB().AbrirRecordset(sql, rs);
    EXPECT_EQ(rs.State(), ad::StateOpen) << sql;
    gDB().CierraRecordset(rs);
  }
}

TEST_F(ClaseConsultas, LaVentanaDevuelveLaFilaElegida) {
  Lib_ClsCons3& c = gConsultas();
  c.CampoDevuelto = "IDARTICULO";
  // NO_HAY_TAL is not a column of the look-up. It must still take its place in Valores, as an
  // empty text, so that values and requested fields match by position.
  c.CmpsDevueltos = {"DESCRIPCION", "NO_HAY_TAL"};
  std::string sql;
  bool ordena = true;
  // The handler has to be queued before ConsultaSearch, because the values are read as soon as
  // that call returns.
  EnLaLista([&](Lib_FrmCons3& v) {
    sql = v.sql;
    ordena = v.OrdenarPorLwv;
    v.CmbSearch(0).SetText("yerba mate suave 1");
    v.Acepta();
  });
  c.ConsultaSearch("V_MA_ARTICULOS", &c.CmpsDevueltos);
  EXPECT_NE(sql.find("FROM VT_MA_ARTICULOS"), std::string::npos);
  EXPECT_FALSE(ordena);  // the statement orders its rows
  // The article code comes back at its stored width, filled to 25 by CompletaCodigo, not as the
  // bare "1002".
  EXPECT_EQ(c.ValorDevuelto.ComoTexto(), gUtil().CompletaCodigo("1002", 25));
  ASSERT_TRUE(c.Valores.has_value());
  EXPECT_EQ(*c.Valores, (std::vector<Variant>{Variant("YERBA MATE SUAVE 1 KG"), Variant("")}));
  EXPECT_TRUE(c.CmpsDevueltos.empty());
  // The requested fields are used up by one look-up, which is why CampoDevuelto is set again
  // before the next.
  EXPECT_EQ(c.CampoDevuelto, "");

  // Cancelled: nothing chosen and no values.
  c.CampoDevuelto = "IDARTICULO";
  EnLaLista([](Lib_FrmCons3& v) { v.Cancela(); });
  c.ConsultaSearch("V_MA_ARTICULOS");
  EXPECT_EQ(c.ValorDevuelto.ComoTexto(), "");
  EXPECT_FALSE(c.Valores.has_value());
}

// The pattern search setting is read as stored, once, when the object is
// made: a blank around SI makes another value.
TEST_F(ClaseConsultas, LaBusquedaPorPatronSeLeeComoEstaGuardada) {
  for (const prueba::ValorGuardado& c : prueba::kValoresSi) {
    SCOPED_TRACE(std::string("'") + c.valor + "'");
    Configura("UsaConsultaLike", c.valor);
    Lib_ClsCons3 consultas;
    // Starts as the opposite of what is expected, so the test fails if the window never opens and
    // the handler does not run.
    bool like = !c.si;
    EnLaLista([&](Lib_FrmCons3& v) {
      like = v.CfgUsaConsultaLIKE;
      v.Cancela();
    });
    consultas.ConsultaSearch("V_MA_ARTICULOS");
    EXPECT_EQ(like, c.si);
  }
}

// The stock colours go to the list window as stored: a missing key reads
// as one blank, only an empty value becomes 0.
TEST_F(ClaseConsultas, LosColoresDeStockSeLeenComoEstanGuardados) {
  const struct {
    const char* guardado;  // nullptr: no row
    Variant nivel;
  } casos[] = {{nullptr, Variant(" ")},
               {"", Variant(0)},
               {"255", Variant("255")},
               {" 255 ", Variant(" 255 ")}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.guardado ? std::string("'") + c.guardado + "'" : std::string("sin fila"));
    if (c.guardado)
      Configura("Stk_Nivel1", c.guardado);
    else
      Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'Stk_Nivel1'");
    Lib_ClsCons3 consultas;
    EXPECT_EQ(consultas.StkNivel1.ComoTexto(), c.nivel.ComoTexto());
    // Equal text is not enough: the empty value must become the number 0, while "255" stays as the
    // text that was stored.
    EXPECT_EQ(consultas.StkNivel1.EsNumero(), c.nivel.EsNumero());
  }
}

TEST_F(ClaseConsultas, ElMensajeDeConfiguracionNoDevuelveLaEleccionAnterior) {
  Lib_ClsCons3& c = gConsultas();
  c.CampoDevuelto = "CODIGO";
  EnLaLista([](Lib_FrmCons3& v) {
    v.Lista().Selecciona(1);
    v.Acepta();
  });
  c.ConsultaSearch("VT_CLIENTES");
  ASSERT_FALSE(c.ValorDevuelto.ComoTexto().empty());
  // A one-column mask with no search column composes no statement, so the second look-up ends in
  // the message. The first has left a customer code in ValorDevuelto, which must not survive as if
  // it had just been chosen.
  ASSERT_TRUE(
      RegMascaraConsulta::Agrega(c.gRutaMascaraConsultas, {{"UNO", "T_UNA", "|SOLA|", ""}}));
  op.Responde(msg::OK, "Debe configurar la consulta para esta tabla");
  c.ConsultaSearch("T_UNA");
  EXPECT_EQ(op.Ultimo().titulo, "Aviso al operador");
  EXPECT_EQ(op.Ultimo().botones, msg::Information);
  EXPECT_EQ(c.ValorDevuelto.ComoTexto(), "");
  EXPECT_FALSE(c.Valores.has_value());
  EXPECT_EQ(host.Mostrados().size(), 1u);  // no window for the second look-up
}

TEST_F(ClaseConsultas, VariasFilasConCasillas) {
  Lib_ClsCons3& c = gConsultas();
  c.Checks = true;
  c.CampoDevuelto = "CODIGO";
  std::vector<bool> marcadas;
  EnLaLista([&](Lib_FrmCons3& v) {
    // The ticks are noted before the handler sets its own, so they show the list as the operator
    // first sees it.
    for (int i = 1; i <= v.Lista().Count(); ++i) marcadas.push_back(v.Lista().Item(i).Checked);
    v.Lista().Item(2).Checked = true;
    v.Lista().Item(4).Checked = true;
    v.Acepta();
  });
  // The condition keeps the list to five known customers, so rows 2 and 4 exist, and the defaults
  // C0001 and C0002 are among those that can be loaded.
  std::string campo, where = "CODIGO IN ('C0001','C0002','C0003','C0004','C0005')";
  c.ConsultaSearch("VT_CLIENTES", nullptr, {}, campo, where, {}, false, "C0001;C0002");
  // Rows the defaults ticked while loading are shown unticked.
  EXPECT_EQ(std::count(marcadas.begin(), marcadas.end(), true), 0);
  ASSERT_TRUE(c.Valores.has_value());
  EXPECT_EQ(c.Valores->size(), 2u);
  // Like the requested fields, Checks lasts for one look-up; a caller that wants tick boxes again
  // must set it again.
  EXPECT_FALSE(c.Checks);
}

TEST_F(ClaseConsultas, ArbolDeFamilias) {
  Lib_ClsCons3& c = gConsultas();
  c.Cantidades = std::vector<Variant>{Variant(3)};
  c.CampoDevuelto = "IDFAMILIA";
  // The handler is tied to the tree window's name, and the cast relies on that: the third argument
  // of ConsultaSearch, true, is what opens this window instead of the list.
  host.AlMostrarModal("Lib_FrmCons3Tree", [](Formulario& f) {
    auto& v = static_cast<Lib_FrmCons3Tree&>(f);
    v.Busca("quesos");
    v.Acepta();
  });
  c.ConsultaSearch("SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA ", nullptr,
                   true);
  EXPECT_EQ(c.ValorDevuelto.ComoTexto(), "0502");
  ASSERT_TRUE(c.Cantidades.has_value());  // a tree look-up leaves the quantities as they were
  EXPECT_EQ(c.Cantidades->size(), 1u);
}

TEST_F(ClaseConsultas, ListasDeOpcionesYArchivo) {
  Lib_ClsCons3& c = gConsultas();
  int ancho = 0, filas = 0;
  EnLaLista([&](Lib_FrmCons3& v) {
    ancho = v.Width();
    filas = v.Lista().Count();
    EXPECT_FALSE(v.Ctrl("CmdNueva").Visible());
    v.Lista().Selecciona(2);
    v.Acepta();
  });
  EXPECT_EQ(c.MenuOpciones("CONDICION DE VENTA",
                           {"C O N T A D O ", "C U E N T A   C O R R I E N T E ", "Cancelar"}),
            "C U E N T A   C O R R I E N T E ");
  EXPECT_EQ(filas, 3);
  // The width follows the longest option: "C U E N T A   C O R R I E N T E " has 32 characters
  // with its last blank, at 120 each.
  EXPECT_EQ(ancho, 32 * 120);

  EnLaLista([](Lib_FrmCons3& v) { v.Acepta(); });
  // The first character of each option is its initial tick and not part of its text: "1Uno" starts
  // ticked and returns as "Uno", "0Dos" starts unticked. The choice is read from Valores, since
  // the returned text is empty.
  EXPECT_EQ(c.CheckOpciones("OPCIONES", {"1Uno", "0Dos"}), "");
  ASSERT_TRUE(c.Valores.has_value());
  EXPECT_EQ(*c.Valores, std::vector<Variant>{Variant("Uno")});
  EnLaLista([](Lib_FrmCons3& v) { v.Cancela(); });
  c.CheckOpciones("OPCIONES", {"1Uno", "0Dos"});
  // Cancelling leaves no list at all, which a caller can tell apart from accepting.
  EXPECT_FALSE(c.Valores.has_value());

  const std::string archivo = carpeta.Archivo("lineas.txt");
  {
    // Binary mode keeps the \r\n pairs exactly as written on every platform.
    std::ofstream f(archivo, std::ios::binary);
    f << "primera;con separador\r\n\r\ntercera\r\n";
  }
  EnLaLista([&](Lib_FrmCons3& v) {
    filas = v.Lista().Count();
    v.Lista().Selecciona(1);
    v.Acepta();
  });
  EXPECT_EQ(c.ConsultaDesdeArchivo("LINEAS", archivo, ";"), "primera;con separador");
  // The blank line in the middle counts as a row, while the line end after "tercera" does not add
  // a fourth.
  EXPECT_EQ(filas, 3);
  op.Responde(msg::OK, "No existe el archivo ");
  EXPECT_EQ(c.ConsultaDesdeArchivo("LINEAS", "", ";"), "");
  // The empty path leaves two blanks in a row where the file name would stand.
  EXPECT_EQ(op.Ultimo().texto, "No existe el archivo  que desea consultar consulta ");
}

}  // namespace
