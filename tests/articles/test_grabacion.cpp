// The article save: code tables, the next free code, creation and update as
// one transaction each, and the refusal of bad typed values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "articles/codigos_articulo.h"
#include "articles/grabacion_articulo.h"
#include "articles/imagenes_articulo.h"
#include "articles/precio_articulo.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "prueba_articulos.h"
#include "session/globales.h"
#include "support/base_prueba.h"
#include "support/valores_ajuste.h"

namespace fs = std::filesystem;

namespace {

using prueba::kValoresSi;
using prueba::ValorGuardado;
using CodigosTabla = PruebaArticulos;

TEST_F(CodigosTabla, CodigosNuevosPorPrefijo) {
  CodigosArticulo c(db.gCnn);
  std::string d = "DEPORTIVO";
  EXPECT_EQ(c.ElCodigo("V_TA_TipoArticulo", d), "1000");
  EXPECT_EQ(Valor("SELECT descripcion FROM V_TA_TIPOARTICULO WHERE IdTipo = '1000'"), "DEPORTIVO");
  d = "DEPORTIVO";
  EXPECT_EQ(c.ElCodigo("v_ta_tipoarticulo", d), "1000");  // found, nothing new
  EXPECT_EQ(Cuenta("V_TA_TIPOARTICULO"), 1);

  Ejecuta("INSERT INTO V_TA_TIPOARTICULO (IdTipo, descripcion) VALUES ('1999', 'X')");
  d = "OTRO";
  EXPECT_EQ(c.ElCodigo("V_TA_TipoArticulo", d), "2000");
  Ejecuta("DELETE FROM V_TA_TIPOARTICULO");
  Ejecuta("INSERT INTO V_TA_TIPOARTICULO (IdTipo, descripcion) VALUES ('15', 'X')");
  d = "OTRO";
  EXPECT_EQ(c.ElCodigo("V_TA_TipoArticulo", d), "1006");

  Ejecuta("INSERT INTO V_TA_RUBROS (IdRubro, descripcion) VALUES (' 003', 'X')");
  d = "BEBIDAS";
  EXPECT_EQ(c.ElCodigo("v_ta_rubros", d), " 004");

  // Cleaning, blank and too long descriptions, unknown kinds.
  d = "O'Neil, \"el\" bueno";
  const std::string codigo = c.ElCodigo("v_ta_unidad", d);
  EXPECT_EQ(d, "ONeil el bueno");
  EXPECT_EQ(Valor("SELECT descripcion FROM V_TA_UNIDAD WHERE IdUnidad = '" + codigo + "'"),
            "ONeil el bueno");
  const long long antes = Cuenta("V_TA_RUBROS");
  d = "   ";
  EXPECT_EQ(c.ElCodigo("v_ta_rubros", d), "");
  EXPECT_EQ(Cuenta("V_TA_RUBROS"), antes);
  d = std::string(51, 'x');
  EXPECT_THROW(c.ElCodigo("v_ta_rubros", d), ErrorEjecucion);
  EXPECT_EQ(Cuenta("V_TA_RUBROS"), antes);
  d = "algo";
  EXPECT_EQ(c.ElCodigo("V_TA_COLORES", d), "");

  EXPECT_EQ(CodigosArticulo::Sexo("masculino"), "M");
  EXPECT_EQ(CodigosArticulo::Sexo(""), "F");
  EXPECT_EQ(CodigosArticulo::Sexo("X"), "U");
  EXPECT_EQ(CodigosArticulo::Sexo(" M"), "U");
}

TEST_F(CodigosTabla, LetrasCuandoLosDigitosSeAgotan) {
  for (char dig = '1'; dig <= '9'; ++dig)
    Ejecuta(std::string("INSERT INTO V_TA_RUBROS (IdRubro, descripcion) VALUES ('") + dig +
            "999', 'X')");
  CodigosArticulo c(db.gCnn);
  std::string d = "NUEVO";
  EXPECT_EQ(c.ElCodigo("v_ta_rubros", d), "A001");
}

// Family paths: levels joined by the character 255, codes of two characters
// per level below their parent's.
TEST_F(CodigosTabla, FamiliasPorNiveles) {
  const std::string sep(CodigosArticulo::kSeparadorFamilia);
  CodigosArticulo c(db.gCnn);
  struct Caso {
    std::string ruta;
    std::string codigo;
    std::string ultimo;  // the description on return
  };
  const Caso casos[] = {
      // An empty table: 01 and 0101 are made.
      {"BEBIDAS" + sep + " GASEOSAS ", "0101", "GASEOSAS"},
      // Found on both levels: nothing new.
      {"BEBIDAS" + sep + "GASEOSAS", "0101", "GASEOSAS"},
      // A second child below 01, a second first level.
      {"BEBIDAS" + sep + "AGUAS", "0102", "AGUAS"},
      {"ALMACEN", "02", "ALMACEN"},
      // A level found on its level below another parent is taken as it is.
      {"ALMACEN" + sep + "AGUAS", "0102", "AGUAS"},
      // A third level below a found second one.
      {"ALMACEN" + sep + "AGUAS" + sep + "CON GAS", "010201", "CON GAS"},
      // A blank first level: the second has no parent, the next code of
      // four digits over every parent.
      {" " + sep + "SUELTOS", "0103", "SUELTOS"},
      // A blank last level: the code of the last non-blank one.
      {"ALMACEN" + sep + "  ", "02", ""},
      // Quotes and commas go before the look-up.
      {"ALMA'CEN,", "02", "ALMACEN"},
      // No level at all.
      {"", "", ""},
      {sep + " ", "", ""},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.ruta);
    std::string d = k.ruta;
    EXPECT_EQ(c.ElCodigo("V_TA_FAMILIAS", d), k.codigo);
    EXPECT_EQ(d, k.ultimo);
  }
  EXPECT_EQ(Cuenta("V_TA_FAMILIAS"), 6);
  EXPECT_EQ(Valor("SELECT descripcion FROM V_TA_FAMILIAS WHERE IdFamilia = '010201'"), "CON GAS");
  // A level with its 99 codes taken: refused, nothing written. A path deeper
  // than the column: the database refuses the level whose code does not fit.
  Ejecuta("INSERT INTO V_TA_FAMILIAS (IdFamilia, descripcion) VALUES ('0199', 'ULTIMA')");
  std::string d = "BEBIDAS" + sep + "JUGOS";
  EXPECT_THROW(c.ElCodigo("v_ta_familias", d), ErrorEjecucion);
  d = "A" + sep + "B" + sep + "C" + sep + "D" + sep + "E" + sep + "F";
  EXPECT_THROW(c.ElCodigo("v_ta_familias", d), ErrorEjecucion);
  EXPECT_EQ(Cuenta("V_TA_FAMILIAS", "descripcion IN ('JUGOS', 'F')"), 0);
}

// A highest code that is no number, where the next code is counted from it,
// ends the call with the conversion error and writes nothing.
TEST_F(CodigosTabla, CodigoMasAltoQueNoEsNumero) {
  std::string digitos;
  for (char dig = '1'; dig <= '9'; ++dig)
    digitos += std::string(digitos.empty() ? "" : ", ") + "('" + dig + "999', 'X')";
  struct CasoNoNumero {
    std::string prepara, tabla, cuenta;
  };
  const CasoNoNumero casos[] = {
      {"INSERT INTO V_TA_TIPOARTICULO (IdTipo, descripcion) VALUES ('1X', 'X')",
       "V_TA_TipoArticulo", "V_TA_TIPOARTICULO"},
      {"INSERT INTO V_TA_RUBROS (IdRubro, descripcion) VALUES " + digitos + ", ('AB1', 'X')",
       "v_ta_rubros", "V_TA_RUBROS"},
      {"INSERT INTO V_TA_FAMILIAS (IdFamilia, descripcion) VALUES ('A1', 'X')", "v_ta_familias",
       "V_TA_FAMILIAS"},
      {"INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, Descripcion) VALUES ('DATOS', "
       "'TALLE_ART_XX', 'XX', '  X')",
       "Talle", "TA_CONFIGURACION"},
  };
  CodigosArticulo c(db.gCnn);
  for (const CasoNoNumero& k : casos) {
    SCOPED_TRACE(k.tabla);
    Ejecuta(k.prepara);
    const long long antes = Cuenta(k.cuenta);
    std::string d = "NUEVO";
    try {
      (void)c.ElCodigo(k.tabla, d);
      ADD_FAILURE() << "a code was made";
    } catch (const ErrorEjecucion& e) {
      EXPECT_EQ(e.Info().Number, 13);
    }
    EXPECT_EQ(Cuenta(k.cuenta), antes);
  }
}

// Colours and sizes as rows of the settings table, each with a counter of
// its own; the sex as a letter.
TEST_F(CodigosTabla, ColoresTallesYSexo) {
  CodigosArticulo c(db.gCnn);
  ClsUtiles u;
  std::string d = " ROJO ";
  const std::string uno = u.CompletaCodigo("1", 25);
  EXPECT_EQ(c.ElCodigo("Color", d), uno);
  EXPECT_EQ(
      Valor(
          "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'COLOR_ART_ROJO' AND GRUPO = 'DATOS'"),
      "ROJO");
  EXPECT_EQ(Valor("SELECT DESCRIPCION FROM TA_CONFIGURACION WHERE CLAVE = 'COLOR_ART_ROJO'"), uno);
  d = "ROJO";
  EXPECT_EQ(c.ElCodigo("COLOR", d), uno);  // found, nothing new
  d = "AZUL";
  EXPECT_EQ(c.ElCodigo("color", d), u.CompletaCodigo("2", 25));
  // Sizes count apart from colours.
  d = "XL";
  EXPECT_EQ(c.ElCodigo("Talle", d), uno);
  d = "M";
  EXPECT_EQ(c.ElCodigo("TALLE", d), u.CompletaCodigo("2", 25));
  // The tenth colour sorts above the ninth: the counter goes on from it.
  for (int i = 3; i <= 10; ++i) {
    d = "C" + std::to_string(i);
    EXPECT_EQ(c.ElCodigo("Color", d), u.CompletaCodigo(std::to_string(i), 25));
  }
  d = "VERDE";
  EXPECT_EQ(c.ElCodigo("Color", d), u.CompletaCodigo("11", 25));
  // Blank: nothing written; an apostrophe is dropped, not let into SQL.
  const long long antes = Cuenta("TA_CONFIGURACION");
  d = "   ";
  EXPECT_EQ(c.ElCodigo("Color", d), "");
  EXPECT_EQ(Cuenta("TA_CONFIGURACION"), antes);
  d = "D'ARC";
  EXPECT_EQ(c.ElCodigo("Talle", d), u.CompletaCodigo("3", 25));
  EXPECT_EQ(d, "DARC");
  // A colour longer than the key column is refused, not cut.
  d = std::string(91, 'R');
  EXPECT_THROW(c.ElCodigo("Color", d), ErrorEjecucion);
  EXPECT_EQ(Cuenta("TA_CONFIGURACION"), antes + 1);

  const std::pair<const char*, const char*> sexos[] = {
      {"masculino", "M"}, {"MEN", "M"}, {"", "F"},   {"Female", "F"}, {"derecha", "D"},
      {"IZQUIERDO", "I"}, {"X", "U"},   {" M", "U"}, {"F,", "F"}};
  for (const auto& [texto, letra] : sexos) {
    d = texto;
    EXPECT_EQ(c.ElCodigo("Sexo", d), letra) << texto;
  }
  EXPECT_EQ(Cuenta("TA_CONFIGURACION"), antes + 1);
}

using SiguienteCodigo = PruebaArticulos;

TEST_F(SiguienteCodigo, PrimerCodigoCerosYOcupados) {
  ClsUtiles u;
  EXPECT_EQ(GrabacionArticulo::SiguienteCodigo(db.gCnn), u.CompletaCodigo("1", 25));
  Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('" +
          u.CompletaCodigo("00099", 25) + "', 'A')");
  EXPECT_EQ(GrabacionArticulo::SiguienteCodigo(db.gCnn), u.CompletaCodigo("00100", 25));
  // A code with a letter e and a left-aligned code take no part.
  Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('" +
          u.CompletaCodigo("9e9", 25) + "', 'B')");
  Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('ZZZ', 'C')");
  EXPECT_EQ(GrabacionArticulo::SiguienteCodigo(db.gCnn), u.CompletaCodigo("00100", 25));
  // A candidate that another article carries as its bar code is passed over,
  // and each candidate sought after it is told as it is tried.
  Ejecuta(
      "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, codigobarra) VALUES ('X1', 'D', "
      "'00100')");
  std::vector<std::string> avisos;
  EXPECT_EQ(GrabacionArticulo::SiguienteCodigo(
                db.gCnn, [&](const std::string& texto) { avisos.push_back(texto); }),
            u.CompletaCodigo("00101", 25));
  EXPECT_EQ(avisos, (std::vector<std::string>{"Buscando Codigo " + u.CompletaCodigo("00101", 25)}));
}

using Grabacion = PruebaArticulos;

DatosArticulo Nuevo() {
  DatosArticulo d;
  d.codigo = "7791234567890";
  d.descripcion = "YERBA MATE 1 KG";
  d.costo = "100";
  d.utilidad = "30";
  d.precio = "157,3";
  d.tasaIva = "21";
  d.descRubro = "ALMACEN";
  d.descTipo = "LA HOJA";
  d.descUnidad = "";
  return d;
}

TEST_F(Grabacion, CreaArticuloConTodasSusFilas) {
  ajustes.listaPrecios = "1";
  ajustes.codigoBarraAutomatico = false;
  GrabacionArticulo g(ctx, srv, ajustes);
  DatosArticulo d = Nuevo();
  d.tieneImagen = true;
  d.rutaImagen = Imagen("foto.png", 800, 600);
  d.tasaIva = "10,5";  // the rate typed, not the table's default
  std::string codigo;
  bool nuevo = false;
  Resultado r = g.Graba(d, codigo, nuevo);
  ASSERT_TRUE(r) << r.Descripcion();
  EXPECT_TRUE(nuevo);
  EXPECT_EQ(codigo, "1");
  const std::string c = "'" + ClsUtiles().CompletaCodigo("1", 25) + "'";
  EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c),
            "YERBA MATE 1 KG");
  EXPECT_EQ(Valor("SELECT TRIM(codigobarra) FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c),
            "7791234567890");
  EXPECT_EQ(Valor("SELECT TRIM(IDUNIDAD) FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c), "UD");
  EXPECT_EQ(Valor("SELECT descripcion FROM V_TA_UNIDAD WHERE IdUnidad = 'UD'"), "UNIDAD");
  EXPECT_EQ(Valor("SELECT r.descripcion FROM V_MA_ARTICULOS a JOIN V_TA_RUBROS r ON r.IdRubro = "
                  "a.idrubro WHERE a.IDARTICULO = " +
                  c),
            "ALMACEN");
  EXPECT_EQ(Valor("SELECT t.descripcion FROM V_MA_ARTICULOS a JOIN V_TA_TIPOARTICULO t ON t.IdTipo "
                  "= a.idTipo WHERE a.IDARTICULO = " +
                  c),
            "LA HOJA");
  EXPECT_EQ(Valor("SELECT PRECIO1 FROM VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = " + c +
                  " AND IDLISTA = '   1'"),
            "157,3");
  EXPECT_EQ(Valor("SELECT RutaImagen FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c),
            "IMAGENES/1.png");
  EXPECT_EQ(Valor("SELECT id FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c), "1");
  EXPECT_EQ(Valor("SELECT TasaIVA FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c), "10,5");
  EXPECT_TRUE(fs::exists(carpeta.Archivo("IMAGENES/1.png")));
  EXPECT_TRUE(fs::exists(carpeta.Archivo("IMAGENES/thumbs4/1.bmp")));
  EXPECT_EQ(d.idArticulo, "1");

  // The same bar code again updates the article: the new price is stored.
  DatosArticulo cambio = Nuevo();
  cambio.precio = "200";
  bool nuevo2 = true;
  r = g.Graba(cambio, codigo, nuevo2);
  ASSERT_TRUE(r) << r.Descripcion();
  EXPECT_FALSE(nuevo2);
  EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 1);
  EXPECT_EQ(Valor("SELECT PRECIO1 FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c), "200");
  EXPECT_EQ(Valor("SELECT PRECIO1 FROM VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = " + c), "200");
  EXPECT_EQ(Cuenta("VT_MA_PRECIOS_ARTICULOS"), 1);
}

// The automatic bar code is given when an article is updated, replacing the
// bar code it had: a new article keeps its typed or scale bar code.
TEST_F(Grabacion, BalanzaYCodigoAutomaticoAlActualizar) {
  ajustes.codigoBarraAutomatico = true;
  GrabacionArticulo g(ctx, srv, ajustes);
  DatosArticulo d = Nuevo();
  d.codigo.clear();
  d.descripcion = "QUESO POR KILO";
  d.pesable = true;
  std::string codigo;
  bool nuevo = false;
  ASSERT_TRUE(g.Graba(d, codigo, nuevo));
  ASSERT_TRUE(nuevo);
  EXPECT_EQ(d.codigo, "00001");
  EXPECT_EQ(Valor("SELECT TRIM(codigobarra) FROM V_MA_ARTICULOS"), "00001");
  DatosArticulo otro = Nuevo();
  ASSERT_TRUE(g.Graba(otro, codigo, nuevo));
  ASSERT_TRUE(nuevo);
  EXPECT_EQ(Valor("SELECT TRIM(codigobarra) FROM V_MA_ARTICULOS WHERE IDARTICULO = '" +
                  ClsUtiles().CompletaCodigo(codigo, 25) + "'"),
            "7791234567890");
  // Stored again: the bar code becomes the row's number.
  DatosArticulo cambio = Nuevo();
  cambio.codigo = "00001";
  cambio.descripcion = "QUESO POR KILO";
  cambio.pesable = true;
  ASSERT_TRUE(g.Graba(cambio, codigo, nuevo));
  EXPECT_FALSE(nuevo);
  EXPECT_EQ(codigo, "1");
  EXPECT_EQ(cambio.codigo, "1");
  EXPECT_EQ(
      Valor("SELECT TRIM(codigobarra) FROM V_MA_ARTICULOS WHERE DESCRIPCION = 'QUESO POR KILO'"),
      "1");
  ajustes.codigoBarraAutomatico = false;
  GrabacionArticulo g2(ctx, srv, ajustes);
  DatosArticulo e = Nuevo();
  e.codigo.clear();
  e.descripcion = "SALAME POR KILO";
  e.pesable = true;
  ASSERT_TRUE(g2.Graba(e, codigo, nuevo));
  EXPECT_EQ(codigo, "3");
  EXPECT_EQ(e.codigo, "00003");
  EXPECT_EQ(
      Valor("SELECT TRIM(codigobarra) FROM V_MA_ARTICULOS WHERE DESCRIPCION = 'SALAME POR KILO'"),
      "00003");
}

// Which article a save updates: the one that carries the typed bar code, or,
// with the bar-code box empty, the one with the typed description. The code
// in the article-code box does not choose it: a new bar code is a new
// article, whatever article the form showed.
TEST_F(Grabacion, ElArticuloSeBuscaPorCodigoDeBarrasOPorDescripcion) {
  GrabacionArticulo g(ctx, srv, ajustes);
  std::string codigo;
  bool nuevo = false;
  DatosArticulo yerba = Nuevo();
  ASSERT_TRUE(g.Graba(yerba, codigo, nuevo));
  ASSERT_EQ(codigo, "1");
  DatosArticulo sal = Nuevo();
  sal.codigo.clear();
  sal.descripcion = "SAL FINA";
  ASSERT_TRUE(g.Graba(sal, codigo, nuevo));
  ASSERT_EQ(codigo, "2");
  struct CasoBusqueda {
    const char* idArticulo;  // the article-code box
    const char* codigo;      // the bar-code box
    const char* descripcion;
    bool nuevo;
    const char* grabado;
  };
  const CasoBusqueda casos[] = {
      {"1", "7790000000001", "YERBA MATE 1 KG", true, "3"},
      {"1", "", "  SAL FINA ", false, "2"},
      {"", "7791234567890", "YERBA MATE SUAVE", false, "1"},
      {"2", "", "ARROZ", true, "4"},
  };
  for (const CasoBusqueda& c : casos) {
    SCOPED_TRACE(std::string(c.idArticulo) + "/" + c.codigo + "/" + c.descripcion);
    DatosArticulo d = Nuevo();
    d.idArticulo = c.idArticulo;
    d.codigo = c.codigo;
    d.descripcion = c.descripcion;
    Resultado r = g.Graba(d, codigo, nuevo);
    ASSERT_TRUE(r) << r.Descripcion();
    EXPECT_EQ(nuevo, c.nuevo);
    EXPECT_EQ(codigo, c.grabado);
  }
  EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 4);
  const std::string uno = "'" + ClsUtiles().CompletaCodigo("1", 25) + "'";
  EXPECT_EQ(Valor("SELECT TRIM(codigobarra) FROM V_MA_ARTICULOS WHERE IDARTICULO = " + uno),
            "7791234567890");
  EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = " + uno),
            "YERBA MATE SUAVE");
}

// An article updated takes its rubro, brand and unit codes from the
// descriptions in the form: the code of that description (found, or new),
// whatever code the code box held; an empty description leaves no code
// (the unit "UD"). The rubro named in the box keeps its own description.
TEST_F(Grabacion, AlActualizarLosCodigosSalenDeLasDescripciones) {
  Ejecuta("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('   1', 'ALMACEN')");
  Ejecuta("INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('   2', 'LIMPIEZA')");
  Ejecuta("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('KG', 'KILO')");
  GrabacionArticulo g(ctx, srv, ajustes);
  DatosArticulo d = Nuevo();
  d.idRubro = "1";
  d.descRubro = "ALMACEN";
  d.idUnidad = "KG";
  d.descUnidad = "KILO";
  std::string codigo;
  bool nuevo = false;
  ASSERT_TRUE(g.Graba(d, codigo, nuevo));
  ASSERT_TRUE(nuevo);
  const std::string c = "'" + ClsUtiles().CompletaCodigo(codigo, 25) + "'";
  ASSERT_EQ(Valor("SELECT idrubro FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c), "   1");
  ASSERT_NE(Valor("SELECT TRIM(idTipo) FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c), "");

  DatosArticulo cambio = Nuevo();
  cambio.idRubro = "1";
  cambio.descRubro = "LIMPIEZA";
  cambio.idTipo = d.idTipo;
  cambio.descTipo = "";
  cambio.idUnidad = "KG";
  cambio.descUnidad = "";
  ASSERT_TRUE(g.Graba(cambio, codigo, nuevo));
  ASSERT_FALSE(nuevo);
  EXPECT_EQ(Valor("SELECT idrubro FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c), "   2");
  EXPECT_EQ(Valor("SELECT COALESCE(TRIM(idTipo), '') FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c),
            "");
  EXPECT_EQ(Valor("SELECT TRIM(IDUNIDAD) FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c), "UD");
  EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_RUBROS WHERE IDRUBRO = '   1'"), "ALMACEN");
  EXPECT_EQ(Cuenta("V_TA_RUBROS"), 2);
  EXPECT_EQ(cambio.idRubro, "   2");
}

// The article's row of the form's price list: made with the list's name,
// the margin, the currency, and the article's description, rubro and unit;
// stored again, every one of them but the list's name follows the form (a
// margin below zero included).
TEST_F(Grabacion, LaFilaDePrecioLlevaMargenListaYArticulo) {
  Ejecuta(
      "INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE) VALUES ('   1', 'V', 'GENERAL')");
  Ejecuta("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('KG', 'KILO')");
  ajustes.listaPrecios = "1";
  GrabacionArticulo g(ctx, srv, ajustes);
  auto fila = [&] {
    std::string r;
    for (const char* columna :
         {"UTILIDAD", "NOMBRE", "IDMONEDA", "DESCRIPCIONARTICULO", "RUBRO", "Idunidad", "PRECIO1"})
      r += Valor(std::string("SELECT ") + columna +
                 " FROM VT_MA_PRECIOS_ARTICULOS WHERE IDLISTA = '   1' AND TIPOLISTA = 'V'") +
           "|";
    return r;
  };
  ClsUtiles u;
  DatosArticulo d = Nuevo();
  std::string codigo;
  bool nuevo = false;
  ASSERT_TRUE(g.Graba(d, codigo, nuevo));
  const std::string rubro = u.CompletaCodigo(d.idRubro, 4);
  ASSERT_EQ(rubro.size(), 4u);
  EXPECT_EQ(fila(), "30|GENERAL|   1|YERBA MATE 1 KG|" + rubro + "|" + u.CompletaCodigo("UD", 4) +
                        "|157,3|");

  Ejecuta("UPDATE V_MA_PRECIOSCAB SET NOMBRE = 'OTRA' WHERE IDLISTA = '   1'");
  DatosArticulo cambio = Nuevo();
  cambio.descripcion = "YERBA MATE SUAVE 1 KG";
  cambio.utilidad = "-10";
  cambio.precio = "90";
  cambio.descRubro = "";
  cambio.descUnidad = "KILO";
  ASSERT_TRUE(g.Graba(cambio, codigo, nuevo));
  ASSERT_FALSE(nuevo);
  EXPECT_EQ(fila(),
            "-10|GENERAL|   1|YERBA MATE SUAVE 1 KG||" + u.CompletaCodigo("KG", 4) + "|90|");
  EXPECT_EQ(Cuenta("VT_MA_PRECIOS_ARTICULOS"), 1);
}

// Retail mode: the cost goes also to the supplier's price class, in the
// article row and in the price row the update finds; a row the save makes
// has no such column.
TEST_F(Grabacion, ModoRetailLlevaElCostoALaClaseDelProveedor) {
  ajustes.listaPrecios = "1";
  ajustes.retail = true;
  ajustes.clasePrecioListaProv = "3";
  GrabacionArticulo g(ctx, srv, ajustes);
  DatosArticulo d = Nuevo();
  std::string codigo;
  bool nuevo = false;
  ASSERT_TRUE(g.Graba(d, codigo, nuevo));
  const std::string precio3 =
      "SELECT PRECIO3 FROM VT_MA_PRECIOS_ARTICULOS WHERE IDLISTA = '   1' AND TIPOLISTA = 'V'";
  EXPECT_EQ(Valor(precio3), "0");
  EXPECT_EQ(Valor("SELECT PRECIO3 FROM V_MA_ARTICULOS"), "100");
  DatosArticulo cambio = Nuevo();
  cambio.costo = "120";
  ASSERT_TRUE(g.Graba(cambio, codigo, nuevo));
  ASSERT_FALSE(nuevo);
  EXPECT_EQ(Valor(precio3), "120");
  EXPECT_EQ(Valor("SELECT PRECIO3 FROM V_MA_ARTICULOS"), "120");
}

// Retail mode with the supplier's class the same as the sales class (both
// blank read "1"): the statements would give that one column both the price
// and the cost. The database refuses them, the save is told so and changes
// nothing: the article keeps its price and cost, its price row too, and a new
// article is not stored.
TEST_F(Grabacion, ModoRetailConLaMismaClaseNoGrabaNada) {
  ajustes.listaPrecios = "1";
  {
    GrabacionArticulo g(ctx, srv, ajustes);
    DatosArticulo d = Nuevo();
    std::string codigo;
    bool nuevo = false;
    ASSERT_TRUE(g.Graba(d, codigo, nuevo));
  }
  ajustes.retail = true;
  ajustes.clasePrecioVenta = "1";
  ajustes.clasePrecioListaProv = "1";
  GrabacionArticulo g(ctx, srv, ajustes);
  // Price and cost of the article row and of its price row.
  auto precios = [&] {
    return Valor("SELECT PRECIO1 FROM V_MA_ARTICULOS") + "|" +
           Valor("SELECT COSTO FROM V_MA_ARTICULOS") + "|" +
           Valor("SELECT PRECIO1 FROM VT_MA_PRECIOS_ARTICULOS WHERE IDLISTA = '   1'") + "|" +
           Valor("SELECT COSTO FROM VT_MA_PRECIOS_ARTICULOS WHERE IDLISTA = '   1'");
  };
  ASSERT_EQ(precios(), "157,3|100|157,3|100");
  struct Caso {
    const char* codigo;
    const char* descripcion;
  };
  const Caso casos[] = {{"7791234567890", "YERBA MATE 1 KG"}, {"7790000000011", "AZUCAR 1 KG"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    DatosArticulo d = Nuevo();
    d.codigo = c.codigo;
    d.descripcion = c.descripcion;
    d.precio = "170";
    d.costo = "120";
    std::string codigo;
    bool nuevo = false;
    const Resultado r = g.Graba(d, codigo, nuevo);
    EXPECT_FALSE(r);
    EXPECT_NE(r.Descripcion().find("The column name 'PRECIO1' is specified more than once"),
              std::string::npos)
        << r.Descripcion();
    EXPECT_EQ(codigo, "");
    EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 1);
    EXPECT_EQ(Cuenta("VT_MA_PRECIOS_ARTICULOS"), 1);
    EXPECT_EQ(precios(), "157,3|100|157,3|100");
  }
}

// A picture that cannot be stored is told; the article is stored all the
// same, with the picture it had.
TEST_F(Grabacion, ImagenQueNoSePuedeGuardar) {
  GrabacionArticulo g(ctx, srv, ajustes);
  DatosArticulo d = Nuevo();
  d.tieneImagen = true;
  d.rutaImagen = Imagen("foto.png", 100, 100);
  std::string codigo;
  bool nuevo = false;
  ASSERT_TRUE(g.Graba(d, codigo, nuevo));
  const std::string ruta = "SELECT RutaImagen FROM V_MA_ARTICULOS";
  ASSERT_EQ(Valor(ruta), "IMAGENES/1.png");
  std::ofstream(carpeta.Archivo("rota.png")) << "esto no es una imagen";
  DatosArticulo cambio = Nuevo();
  cambio.precio = "170";
  cambio.tieneImagen = true;
  cambio.rutaImagen = carpeta.Archivo("rota.png");
  op.Responde(msg::OK, "");
  const Resultado r = g.Graba(cambio, codigo, nuevo);
  ASSERT_TRUE(r) << r.Descripcion();
  EXPECT_FALSE(nuevo);
  ASSERT_EQ(op.Mostrados().size(), 1u);
  EXPECT_EQ(op.Ultimo().botones, msg::OKOnly | msg::Critical);
  EXPECT_EQ(Valor("SELECT PRECIO1 FROM V_MA_ARTICULOS"), "170");
  EXPECT_EQ(Valor(ruta), "IMAGENES/1.png");
  EXPECT_TRUE(fs::exists(carpeta.Archivo("IMAGENES/1.png")));
}

// The price classes as the settings hold them: "1" when blank, the sales
// class as read and the supplier's trimmed, whatever they name; a class that
// names no column fails the save, which then stores nothing.
TEST_F(Grabacion, ClasesDePrecioComoLasDiceLaConfiguracion) {
  DB_Dll& principal = gDB();
  principal.gServidor = "(local)";
  principal.gDBName = db.gDBName;
  principal.OpenServerADODB(false, ad::UseClient, {}, false, false);
  ASSERT_TRUE(principal.gOpenFlag);
  struct Libera {
    ~Libera() { LiberaDB(); }
  } libera;
  struct CasoClase {
    const char* venta;
    const char* proveedor;
    const char* leidaVenta;
    const char* leidaProveedor;
  };
  const CasoClase casos[] = {
      {"", "  ", "1", "1"},
      {"3", " 4 ", "3", "4"},
      {"9", "0", "9", "0"},
      {" 2", "12", " 2", "12"},
  };
  for (const CasoClase& c : casos) {
    SCOPED_TRACE(std::string(c.venta) + "|" + c.proveedor);
    Ejecuta(
        "DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('ClasePrecioVenta', "
        "'ClasePrecioListaProv')");
    Ejecuta(
        std::string("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('ClasePrecioVenta', '") +
        c.venta + "'), ('ClasePrecioListaProv', '" + c.proveedor + "')");
    const AjustesArticulo a = AjustesArticulo::Lee();
    EXPECT_EQ(a.clasePrecioVenta, c.leidaVenta);
    EXPECT_EQ(a.clasePrecioListaProv, c.leidaProveedor);
  }
  ajustes.clasePrecioVenta = "9";
  GrabacionArticulo g(ctx, srv, ajustes);
  DatosArticulo d = Nuevo();
  std::string codigo;
  bool nuevo = false;
  const Resultado r = g.Graba(d, codigo, nuevo);
  EXPECT_FALSE(r);
  EXPECT_NE(r.Descripcion().find("PRECIO9"), std::string::npos) << r.Descripcion();
  EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 0);
  EXPECT_EQ(Cuenta("V_TA_RUBROS"), 0);
}

TEST_F(Grabacion, LosAjustesSiSeLeenComoEstanGuardados) {
  DB_Dll& principal = gDB();
  principal.gServidor = "(local)";
  principal.gDBName = db.gDBName;
  principal.OpenServerADODB(false, ad::UseClient, {}, false, false);
  ASSERT_TRUE(principal.gOpenFlag);
  struct Libera {
    ~Libera() { LiberaDB(); }
  } libera;
  std::vector<ValorGuardado> valores(std::begin(kValoresSi), std::end(kValoresSi));
  valores.push_back({"SI\t", false});
  valores.push_back({"sI\r\n", false});
  for (const ValorGuardado& c : valores) {
    SCOPED_TRACE(std::string("'") + c.valor + "'");
    Ejecuta(
        "DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('MaestroArticuloConIva', "
        "'CodigoBarraAutomatico', 'RETAIL')");
    Ejecuta(std::string("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
                        "('MaestroArticuloConIva', '") +
            c.valor + "'), ('CodigoBarraAutomatico', '" + c.valor + "'), ('RETAIL', '" + c.valor +
            "')");
    const AjustesArticulo a = AjustesArticulo::Lee();
    EXPECT_EQ(a.maestroConIva, c.si);
    EXPECT_EQ(a.codigoBarraAutomatico, c.si);
    EXPECT_EQ(a.retail, c.si);
  }
}

// The price list is the setting as stored (a missing key reads as one
// blank, shown so in the list's label); a list blank after trimming writes
// no price row.
TEST_F(Grabacion, LaListaDePreciosSeLeeComoEstaGuardada) {
  DB_Dll& principal = gDB();
  principal.gServidor = "(local)";
  principal.gDBName = db.gDBName;
  principal.OpenServerADODB(false, ad::UseClient, {}, false, false);
  ASSERT_TRUE(principal.gOpenFlag);
  struct Libera {
    ~Libera() { LiberaDB(); }
  } libera;
  Ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'Farn_ListaPR'");
  EXPECT_EQ(AjustesArticulo::Lee().listaPrecios, " ");
  Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('Farn_ListaPR', '1 ')");
  EXPECT_EQ(AjustesArticulo::Lee().listaPrecios, "1 ");

  ajustes.listaPrecios = " ";
  GrabacionArticulo g(ctx, srv, ajustes);
  DatosArticulo d = Nuevo();
  std::string codigo;
  bool nuevo = false;
  Resultado r = g.Graba(d, codigo, nuevo);
  ASSERT_TRUE(r) << r.Descripcion();
  EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 1);
  EXPECT_EQ(Cuenta("V_MA_PRECIOS"), 0) << "a blank list writes no price row";
}

TEST_F(Grabacion, UnaFallaNoDejaNadaGrabado) {
  // A list code longer than its column: the price row, the last statement
  // of the save, is refused by the database.
  ajustes.listaPrecios = "12345";
  GrabacionArticulo g(ctx, srv, ajustes);
  DatosArticulo d = Nuevo();
  d.tieneImagen = true;
  d.rutaImagen = Imagen("foto.png", 100, 100);
  std::string codigo;
  bool nuevo = false;
  Resultado r = g.Graba(d, codigo, nuevo);
  EXPECT_FALSE(r);
  EXPECT_EQ(codigo, "");
  EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 0);
  EXPECT_EQ(Cuenta("V_TA_RUBROS"), 0);
  EXPECT_EQ(Cuenta("V_TA_TIPOARTICULO"), 0);
  EXPECT_EQ(Cuenta("V_TA_UNIDAD"), 0);
  EXPECT_FALSE(fs::exists(carpeta.Archivo("IMAGENES/1.png")));
  EXPECT_FALSE(fs::exists(carpeta.Archivo("IMAGENES/thumbs4/1.bmp")));
}

TEST_F(Grabacion, ValoresTipeadosMalos) {
  Ejecuta("INSERT INTO V_TA_UNIDAD (IdUnidad, descripcion) VALUES ('KG', 'KILO')");
  GrabacionArticulo g(ctx, srv, ajustes);
  struct Caso {
    void (*cambia)(DatosArticulo&);
    const char* mensaje;
  };
  const Caso casos[] = {
      {[](DatosArticulo& d) { d.costo = "abc"; }, "COSTO"},
      {[](DatosArticulo& d) { d.tasaIva = "150"; }, "Alicuota de IVA"},
      {[](DatosArticulo& d) { d.descripcion = "   "; }, "descripcion"},
      {[](DatosArticulo& d) { d.descripcion = std::string(101, 'x'); }, "100 caracteres"},
      {[](DatosArticulo& d) { d.idUnidad = "ZZ"; }, "La unidad de medida ZZ no existe"},
      {[](DatosArticulo& d) {
         d.idRubro = "9";
         d.descRubro.clear();
       },
       "El rubro 9 no existe"},
      {[](DatosArticulo& d) { d.descTipo = std::string(60, 'm'); }, "marca"},
      {[](DatosArticulo& d) { d.precio = "1e400"; }, "PRECIO"},
  };
  for (const auto& c : casos) {
    DatosArticulo d = Nuevo();
    c.cambia(d);
    std::string codigo;
    bool nuevo = false;
    Resultado r = g.Graba(d, codigo, nuevo);
    EXPECT_FALSE(r) << c.mensaje;
    EXPECT_NE(r.Descripcion().find(c.mensaje), std::string::npos) << r.Descripcion();
  }
  EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 0);
  DatosArticulo ok = Nuevo();
  ok.idUnidad = "KG";
  std::string codigo;
  bool nuevo = false;
  EXPECT_TRUE(g.Graba(ok, codigo, nuevo));
}

TEST_F(Grabacion, DosTerminalesNoTomanElMismoCodigo) {
  DB_Dll otra;
  otra.gServidor = "(local)";
  otra.gDBName = db.gDBName;
  otra.OpenServerADODB(false, ad::UseClient, {}, false, false);
  ASSERT_TRUE(otra.gOpenFlag);
  Contexto ctx2 = ctx;
  ctx2.db = &otra;
  constexpr int kPorTerminal = 15;
  std::vector<std::string> codigos1, codigos2;
  auto terminal = [&](Contexto& c, std::vector<std::string>& codigos, const char* prefijo) {
    GrabacionArticulo g(c, srv, ajustes);
    for (int i = 0; i < kPorTerminal; ++i) {
      DatosArticulo d = Nuevo();
      d.codigo = std::string(prefijo) + std::to_string(i);
      d.descripcion = d.codigo;
      std::string codigo;
      bool nuevo = false;
      Resultado r = g.Graba(d, codigo, nuevo);
      if (r)
        codigos.push_back(codigo);
      else
        ADD_FAILURE() << r.Descripcion();
    }
  };
  std::thread a([&] { terminal(ctx, codigos1, "111"); });
  std::thread b([&] { terminal(ctx2, codigos2, "222"); });
  a.join();
  b.join();
  EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 2 * kPorTerminal);
  EXPECT_EQ(std::stoll(Valor("SELECT COUNT(DISTINCT IDARTICULO) FROM V_MA_ARTICULOS")),
            2 * kPorTerminal);
}

// A figure that falls on a half of its last shown decimal goes to the even
// neighbour, both for the price box and for the margin, as every amount shown.
TEST(PrecioArticulo, MitadesAlPar) {
  const AjustesPrecio sinIva{false, TipoImporte(21), 2};
  struct Caso {
    const char* campo;
    bool desdeUtilidad;
    CifrasPrecio cifras;
    const char* precio;    // the price box afterwards, "" when untouched
    const char* utilidad;  // the margin box afterwards, "" when untouched
  };
  const Caso casos[] = {
      // 100 x 12,345% = 12,345: the price 112,345 is shown 112,34.
      {"Utl_P1", true, {"100", "", "21", "12,345", false}, "112,34", ""},
      // 100 x 12,355% = 12,355: 112,355 is shown 112,36.
      {"Utl_P1", true, {"100", "", "21", "12,355", false}, "112,36", ""},
      // 224,69 over a cost of 200 is a margin of 12,345: 12,34.
      {"Precio", false, {"200", "224,69", "21", "", false}, "", "12,34"},
      // 224,71 over 200 is 12,355: 12,36.
      {"Precio", false, {"200", "224,71", "21", "", false}, "", "12,36"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " " + c.cifras.costo + " " + c.cifras.precio + " " +
                 c.cifras.utilidad);
    const CambioPrecio r = RecalculaPrecio(c.campo, c.desdeUtilidad, c.cifras, sinIva);
    EXPECT_EQ(r.precio.value_or(""), c.precio);
    EXPECT_EQ(r.utilidad.value_or(""), c.utilidad);
  }
  EXPECT_EQ(TextoImporte(TipoImporte::FromDouble(0.125), 2), "0,12");
  EXPECT_EQ(TextoImporte(TipoImporte::FromDouble(-0.125), 2), "-0,12");
}

TEST(PrecioArticulo, CostoMargenYPrecio) {
  AjustesPrecio conIva{true, TipoImporte(21), 2}, sinIva{false, TipoImporte(21), 2};
  CifrasPrecio c{"100", "", "21", "30", false};
  auto r = RecalculaPrecio("Utl_P1", true, c, conIva);
  EXPECT_EQ(*r.precio, "157,30");
  EXPECT_EQ(r.mPrecio->Texto(), "157,3");
  r = RecalculaPrecio("Utl_P1", true, c, sinIva);
  EXPECT_EQ(*r.precio, "130,00");
  // The margin from the price, VAT taken out.
  CifrasPrecio p{"100", "157,30", "21", "", false};
  r = RecalculaPrecio("Precio", false, p, conIva);
  EXPECT_EQ(*r.utilidad, "30");
  // Exempt: no VAT either way; an empty rate takes PIVA.
  CifrasPrecio ex{"100", "", "", "30", true};
  EXPECT_EQ(*RecalculaPrecio("Costo", false, ex, conIva).precio, "130,00");
  CifrasPrecio piva{"100", "", "", "30", false};
  EXPECT_EQ(*RecalculaPrecio("Costo", false, piva, conIva).precio, "157,30");
  // A margin of 0 or less changes nothing.
  CifrasPrecio cero{"100", "5", "21", "0", false};
  EXPECT_FALSE(RecalculaPrecio("Costo", false, cero, conIva).precio);
  // 33.3333 becomes 33.33; a cost of 0 gives 0; a price below cost shows "0".
  CifrasPrecio tercio{"3", "4", "21", "", false};
  r = RecalculaPrecio("utl_p1", false, tercio, sinIva);
  EXPECT_EQ(*r.utilidad, "33,33");
  CifrasPrecio sinCosto{"0", "10", "21", "", false};
  EXPECT_EQ(*RecalculaPrecio("Precio", false, sinCosto, sinIva).utilidad, "0");
  CifrasPrecio bajo{"10", "8", "21", "", false};
  r = RecalculaPrecio("Precio", false, bajo, sinIva);
  EXPECT_EQ(*r.utilidad, "0");
  EXPECT_EQ(r.mUtilidad->Texto(), "-20");
  EXPECT_FALSE(RecalculaPrecio("Descripcion", false, bajo, sinIva).utilidad);
  // Texts that are no numbers do not stop the rule.
  CifrasPrecio malo{"abc", "", "", "30", false};
  EXPECT_NO_THROW(RecalculaPrecio("Costo", false, malo, sinIva));
}

}  // namespace
