// The family tree window, the table look-up launcher and the pattern
// look-ups.
#include <gtest/gtest.h>

#include <filesystem>

#include "lookup/def_qconsulta.h"
#include "lookup/lib_frmcons3tree.h"
#include "lookup/mod_global_consultas.h"
#include "platform/forms/arbol_vista.h"
#include "tests/lookup/prueba_consultas.h"

namespace {

using prueba::PruebaConsultas;

class Arbol : public PruebaConsultas {
 protected:
  Lib_FrmCons3Tree& Abre(const std::string& sql, const std::string& devuelto, bool casillas = false) {
    v = std::make_unique<Lib_FrmCons3Tree>();
    v->sql = sql;
    v->CampoDevuelto = devuelto;
    v->CheckBoxes = casillas;
    v->Carga();
    return *v;
  }
  std::string Padre(const std::string& codigo) {
    const int i = v->IndiceDe("A" + codigo);
    if (i < 0) return "<no está>";
    return v->Nodos()[static_cast<size_t>(v->Nodos()[static_cast<size_t>(i)].Parent)].Codigo();
  }
  std::unique_ptr<Lib_FrmCons3Tree> v;
};

TEST_F(Arbol, FamiliasYArbolAutomatico) {
  Ejecutar("INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('0601', 'HUERFANA')");
  Abre("SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA ", "IDFAMILIA");
  EXPECT_EQ(v->Nodos()[0].Text, "Consulta...");
  EXPECT_EQ(Padre("0101"), "01");
  EXPECT_EQ(Padre("01"), "");
  EXPECT_EQ(Padre("0601"), "05");  // the greatest shorter family before it
  EXPECT_EQ(v->Nodos()[static_cast<size_t>(v->IndiceDe("A0502"))].Text, "0502 - QUESOS");

  Abre("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo", "Codigo");
  EXPECT_EQ(Padre("221"), "22");
  EXPECT_EQ(Padre("22"), "2");
  EXPECT_EQ(Padre("2"), "");
  Abre("SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS WHERE IDFAMILIA = '0601'", "IDFAMILIA");
  EXPECT_EQ(Padre("0601"), "05");  // a family query always builds the whole family tree
  Abre("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto WHERE Codigo = 'X'", "Codigo");
  EXPECT_EQ(v->Nodos().size(), 1u);
}

TEST_F(Arbol, BusquedaEleccionYCasillas) {
  Lib_FrmCons3Tree& w = Abre("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo", "Codigo");
  EXPECT_FALSE(w.TreeV().Checkboxes());  // a single choice shows no boxes
  w.Busca("co");
  EXPECT_EQ(w.Seleccionado(), 0);  // "Consulta..." is examined first
  w.Busca("venta");
  EXPECT_EQ(w.Nodos()[static_cast<size_t>(w.Seleccionado())].Codigo(), "21");
  w.Acepta();
  EXPECT_EQ(w.ValorDevuelto.ComoTexto(), "21");
  w.Selecciona(0);  // the root resolves an empty code
  w.Acepta();
  EXPECT_EQ(w.ValorDevuelto.ComoTexto(), "");

  // F5 narrows by description and keeps the order at the end.
  w.Ctrl("CmbSearch", 0).SetText("VENTAS");
  w.NuevaBusquedaF5();
  EXPECT_NE(w.sql.find(" where Descripcion like '%VENTAS%' ORDER BY Codigo"), std::string::npos) << w.sql;
  EXPECT_EQ(w.Nodos().size(), 3u);

  Lib_FrmCons3Tree& c = Abre("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo", "CODIGO", true);
  // The tree shows a box on every node; the operator's tick of one passes
  // to its children.
  ArbolVista& arbol = c.TreeV();
  EXPECT_TRUE(arbol.Checkboxes());
  ASSERT_EQ(arbol.Nodes().size(), c.Nodos().size());
  arbol.MarcaOperador(c.IndiceDe("A2"), true);
  EXPECT_TRUE(c.Nodos()[static_cast<size_t>(c.IndiceDe("A221"))].Checked);
  EXPECT_TRUE(arbol.Nodes()[static_cast<size_t>(c.IndiceDe("A221"))].Checked);  // shown ticked
  EXPECT_FALSE(c.Nodos()[static_cast<size_t>(c.IndiceDe("A1"))].Checked);
  c.Acepta();
  ASSERT_TRUE(c.Valores.has_value());
  EXPECT_EQ(*c.Valores, (std::vector<Variant>{Variant("2"), Variant("21"), Variant("22"), Variant("221")}));
  c.Cancela();
  EXPECT_FALSE(c.Valores.has_value());
}

TEST(LanzadorDeTablas, ReglasDeColumnas) {
  struct {
    std::string tabla, mostradas, devuelta, segunda, tablaQueda;
  } casos[] = {
      {"v_ta_bancos", "DESCRIPCION", "IDbanco", "", "v_ta_bancos"},
      {"TA_COMPROBANTES", "Descripcion", "Codigo", "", "VT_TA_Cpte"},
      {"P_TA_Areas", "Descripcion", "IDAreas", "", "P_TA_Areas"},
      {"P_TA_Funciones", "DESCRIPCION", "IDFunciones", "", "P_TA_Funciones"},
      {"P_TA_IDIOMAS", "Descripcion", "IDIDIOMA", "", "P_TA_IDIOMAS"},
      {"V_TA_Cajas", "DESCRIPCION", "IDCajas", "", "V_TA_Cajas"},
      {"V_TA_Tecnicos", "NOMBRE", "IDTecnico", "", "V_TA_Tecnicos"},
      {"TA_Rubros", "DESCRIPCION", "IDRubro", "", "TA_Rubros"},
      {"MA_PROVEEDORES", "Razon_Social", "Codigo", "Razon_Social", "MA_PROVEEDORES"},
      {"MA_CLIENTES", "Razon_Social", "Codigo", "Codigo_sucursal", "MA_CLIENTES"},
      {"MA_CUENTAS", "Descripcion", "Codigo", "Descripcion", "MA_CUENTAS"},
      {"MA_CHOFERES", "APELLIDO", "CODIGO", "NOMBRES", "MA_CHOFERES"},
      {"TA_OTRA", "DESCRIPCION", "CODIGO", "DESCRIPCION", "TA_OTRA"},
      {"VT_CLIENTES", "a", "b", "c", "VT_CLIENTES"},
  };
  for (auto& c : casos) {
    std::string t = c.tabla, m = "a", d = "b", s = "c";
    Def_QConsulta::ReglaDeColumnas(t, m, d, s);
    EXPECT_EQ(m + "|" + d + "|" + s + "|" + t, c.mostradas + "|" + c.devuelta + "|" + c.segunda + "|" + c.tablaQueda)
        << c.tabla;
  }
}

class Lanzador : public PruebaConsultas {};

TEST_F(Lanzador, ConYSinArchivoDeMascaras) {
  // Without the mask file and argument 5 false: no window, the column's name.
  std::string t = "V_TA_Deposito", m, d, s;
  Def_QConsulta::ConsultaTabla(t, m, d, s, false);
  EXPECT_EQ(d, "IDDeposito");
  EXPECT_TRUE(host.Mostrados().empty());
  // Without it and argument 5 true: the composed statement.
  std::string sql;
  EnLaLista([&](Lib_FrmCons3& v) {
    sql = v.sql;
    v.Lista().Selecciona(v.Busqueda(0, "DEPOSITO NORTE"));
    v.Acepta();
  });
  d.clear();
  Def_QConsulta::ConsultaTabla(t, m, d, s, true);
  EXPECT_EQ(sql, "select DESCRIPCION,IDDeposito from V_TA_Deposito  ");
  EXPECT_EQ(d, "   3");
  // With the mask file, the table's record gives the statement.
  ModGlobalConsultas::CreaMascarasConsultas();  // in the program folder
  EnLaLista([&](Lib_FrmCons3& v) {
    sql = v.sql;
    v.Cancela();
  });
  t = "VT_CLIENTES";
  m = d = s = "";
  Def_QConsulta::ConsultaTabla(t, m, d, s, false);
  EXPECT_EQ(d, "");
  EXPECT_NE(sql.find("FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0"), std::string::npos) << sql;
  // Voucher types are looked up in their own view, one row per type.
  int filas = -1, anchoDescripcion = 0;
  EnLaLista([&](Lib_FrmCons3& v) {
    sql = v.sql;
    filas = v.Lista().Count();
    anchoDescripcion = v.Lista().ColumnHeaders().at(0).Width;
    v.Lista().Selecciona(v.Busqueda(0, "NOTA DE CREDITO"));
    v.Acepta();
  });
  t = "TA_COMPROBANTES";
  m = d = s = "";
  Def_QConsulta::ConsultaTabla(t, m, d, s, true);
  EXPECT_EQ(sql, "select Descripcion,Codigo from VT_TA_Cpte  ");
  EXPECT_EQ(d, "NC");
  EXPECT_EQ(filas, Valor("SELECT COUNT(DISTINCT CODIGO) FROM V_TA_CPTE").ComoEntero());
  EXPECT_EQ(anchoDescripcion, 50 * 105);  // the column keeps its declared size
  EXPECT_TRUE(op.Mostrados().empty());
}

class PatronesDeBusqueda : public PruebaConsultas {
 protected:
  void SetUp() override {
    PruebaConsultas::SetUp();
    ModGlobalConsultas::CreaMascarasConsultas();
    gTituloClientes = "Clientes";
  }
  // Runs a pattern look-up whose window picks the first row; gives the statement.
  std::string Patron(std::string tabla, std::string valor, bool porCodigo = false, const std::string& where = {}) {
    std::string sql;
    EnLaLista([&](Lib_FrmCons3& v) {
      sql = v.sql;
      v.Lista().Selecciona(v.Lista().Count() ? 1 : 0);
      v.Acepta();
    });
    elegido.clear();
    ModGlobalConsultas::SubConsultaLike(tabla, valor, elegido, porCodigo, where);
    tablaQueda = tabla;
    valorQueda = valor;
    return sql;
  }
  std::string elegido, tablaQueda, valorQueda;
};

TEST_F(PatronesDeBusqueda, ClientesArticulosYProveedores) {
  EXPECT_EQ(Patron("VT_CLIENTES", "clientes"),
            "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)   WHERE Dada_De_Baja = 0 ");
  EXPECT_FALSE(elegido.empty());
  EXPECT_EQ(Patron("VT_CLIENTES", "O'Hig", false, "ZONA = 1"),
            "SELECT top 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES with(nolock)  WHERE (RAZON_SOCIAL LIKE "
            "'%O''Hig%' OR NUMERO_DOCUMENTO LIKE '%O''Hig%')  AND ZONA = 1 and Dada_De_Baja = 0 ");
  EXPECT_EQ(elegido, "");  // no such customer: an empty list, nothing chosen

  Configura("UsaConsultaLIKE", "SI");
  const std::string a = Patron("V_MA_ARTICULOS", "yerba suave");
  EXPECT_EQ(valorQueda, "yerba%suave");
  // The look-up object reads the article view in place of the table.
  EXPECT_NE(a.find("FROM VT_MA_ARTICULOS with(nolock)   WHERE VT_MA_ARTICULOS.DESCRIPCION LIKE '%yerba%suave%'"),
            std::string::npos) << a;
  EXPECT_FALSE(elegido.empty());
  Configura("UsaConsultaLIKE", "NO");
  const std::string b = Patron("V_MA_ARTICULOS", "1004", true, "IDLISTA = '   1'");
  EXPECT_NE(b.find("LEFT OUTER JOIN V_MA_Precios ON VT_MA_ARTICULOS.IdArticulo = V_MA_Precios.IdArticulo"),
            std::string::npos) << b;
  EXPECT_NE(b.find("WHERE VT_MA_ARTICULOS.IdArticulo LIKE '1004%'  AND SUSPENDIDO = 0"), std::string::npos) << b;

  const std::string s = Patron("Stk_MA_Articulos", "");
  EXPECT_NE(s.find("STK_MA_ARTICULOS.DESCRIPCION,STK_MA_ARTICULOS.IDARTICULO,Deposito FROM Stk_MA_Articulos"),
            std::string::npos) << s;
  EXPECT_EQ(tablaQueda, "Stk_MA_Articulos");

  EXPECT_EQ(Patron("VT_PROVEEDORES", "", false, "ZONA = 1"),
            "SELECT top 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  WHERE ZONA = 1 ");
}

TEST_F(PatronesDeBusqueda, PreciosDeLaListaSoloSiLaCondicionLaNombra) {
  const std::string ruta = gConsultas().gRutaMascaraConsultas;
  std::filesystem::remove(ruta);
  ASSERT_TRUE(RegMascaraConsulta::Agrega(ruta, {{"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|PRECIO1|", ""}}));
  const std::string lista = "IDLISTA = '   1'";
  // By text: the condition keeps the list, so the price is the list's.
  const std::string porTexto = Patron("V_MA_ARTICULOS", "yerba", false, lista);
  EXPECT_NE(porTexto.find(",V_MA_PRECIOS.PRECIO1 FROM"), std::string::npos) << porTexto;
  // By code: the condition is replaced, so the article's own price stays.
  const std::string porCodigo = Patron("V_MA_ARTICULOS", "1004", true, lista);
  EXPECT_NE(porCodigo.find(",VT_MA_ARTICULOS.PRECIO1 FROM"), std::string::npos) << porCodigo;
  EXPECT_EQ(porCodigo.find("V_MA_PRECIOS.PRECIO"), std::string::npos) << porCodigo;
  EXPECT_TRUE(op.Mostrados().empty());
}

// The article look-up's yes/no settings mean yes for "SI" in any case, as
// stored: blanks around it make it something else.
TEST_F(PatronesDeBusqueda, AjustesDeSiONoComoEstanGuardados) {
  struct {
    const char* valor;
    bool si;
  } casos[] = {{"SI", true}, {"si", true}, {"SI ", false}, {" SI", false}, {"NO", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string("[") + c.valor + "]");
    Configura("UsaConsultaLIKE", c.valor);
    Configura("ConsultaArticuloConImagen", c.valor);
    const std::string sql = Patron("V_MA_ARTICULOS", "yerba");
    EXPECT_EQ(sql.find("LIKE '%yerba%'") != std::string::npos, c.si) << sql;  // contains
    EXPECT_EQ(sql.find("LIKE 'yerba%'") != std::string::npos, !c.si) << sql;  // begins with
    EXPECT_EQ(sql.find("RutaImagen") != std::string::npos, c.si) << sql;      // the picture column
    EXPECT_FALSE(elegido.empty());
  }
  EXPECT_TRUE(op.Mostrados().empty());
}

TEST_F(PatronesDeBusqueda, DestinatarioCortadoEnSusPartes) {
  std::string t = "MA_DESTINATARIOS", valor = "hotel", elegido, sucursal = "-", auxiliar = "-", cliente = "-";
  EnLaLista([](Lib_FrmCons3& v) {
    v.Lista().Selecciona(1);
    v.Acepta();
  });
  ModGlobalConsultas::SubConsultaLike(t, valor, elegido, false, {}, &sucursal, &auxiliar, &cliente);
  EXPECT_EQ(cliente, "0008");
  EXPECT_EQ(elegido, "COCINA");
  EXPECT_EQ(sucursal, "000001");
  EXPECT_EQ(auxiliar, "");
  // Cancelled: the parts stay as they were.
  sucursal = cliente = "-";
  EnLaLista([](Lib_FrmCons3& v) { v.Cancela(); });
  ModGlobalConsultas::SubConsultaLike(t, valor, elegido, false, {}, &sucursal, &auxiliar, &cliente);
  EXPECT_EQ(elegido, "");
  EXPECT_EQ(cliente, "-");
}

TEST_F(PatronesDeBusqueda, MensajesYTablasSinMascara) {
  gExigeClaveConsultaLike = true;
  op.Responde(msg::OK, "se debe ingresar al menos parte de la clave");
  std::string t = "V_MA_ARTICULOS", v = " ", e = "sin tocar";
  ModGlobalConsultas::SubConsultaLike(t, v, e);
  EXPECT_EQ(e, "sin tocar");
  // A table without record on an existing mask file: the cattle-lot masks
  // are tried once, and then its message.
  op.Responde(msg::OK, "No hay seleccionados campos personalizados para la consulta de Proveedores");
  t = "T_SIN_MASCARA";
  ModGlobalConsultas::SubConsultaLike(t, v, e);
  EXPECT_EQ(RegMascaraConsulta::LeeArchivo(gConsultas().gRutaMascaraConsultas).size(), 11u);
  EXPECT_TRUE(host.Mostrados().empty());
  EXPECT_TRUE(op.SinPendientes());
}

}  // namespace
