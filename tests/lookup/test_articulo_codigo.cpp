// Article code resolution: prefixes, bar codes with their units, scale
// labels, supplier codes, the business-unit check and bad input.
#include <gtest/gtest.h>

#include "data/recordset.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "tests/lookup/prueba_consultas.h"

namespace {

using prueba::PruebaConsultas;

std::string Cod(const std::string& c) { return gUtil().CompletaCodigo(c, 25); }

class CodigoArticulo : public PruebaConsultas {
 protected:
  void SetUp() override {
    PruebaConsultas::SetUp();
    // Articles of these tests: a key, bar codes of every kind, a weighed one.
    Ejecutar(
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, codigobarra, "
        "CODIGOBARRADUN, UD_TTE, "
        "CODIGOBARRA2, UMCB2, CODIGOBARRA3, idTipo, CodigoArtProveedor, CuentaProveedor) VALUES "
        "('" +
        Cod("9234") + "', 'YERBA PRUEBA 1 KG', 'UN', '" + Cod("7790000000017") + "', '" +
        Cod("17790000000014") + "', 'CAJ', '" + Cod("7790000000024") + "', 'PAQ', '" +
        Cod("7790000000031") +
        "', '   1', 'PRV-77.1', 'P0001'),"
        "('" +
        Cod("42345") +
        "', 'QUESO PRUEBA X KG', 'KG', NULL, NULL, NULL, NULL, NULL, NULL, '   2', NULL, "
        "NULL),"
        "('" +
        Cod("036000291452") +
        "', 'ARTICULO UPC', 'UN', NULL, NULL, NULL, NULL, NULL, NULL, '   1', NULL, "
        "NULL),"
        "('" +
        Cod("345") +
        "', 'TORNILLO 345', 'UN', NULL, NULL, NULL, NULL, NULL, NULL, '   1', NULL, NULL)");
  }

  // Resolves with the sales screen's arguments; the out values land in the members.
  bool Busca(std::string texto, bool barra = false, std::string proveedor = {},
             std::string lista = {}) {
    codigo = std::move(texto);
    porBarra = barra;
    return ModGlobalConsultas::BuscaArticuloCodigo(codigo, rs, true, porBarra, descripcion,
                                                   proveedor, unidad, lista, cantidad, precio, lote,
                                                   tc, aviso);
  }

  Recordset rs;
  std::string codigo, descripcion, unidad, lote, tc;
  bool porBarra = false;
  double cantidad = 0;
  TipoImporte precio;
  int16_t aviso = 0;
};

TEST_F(CodigoArticulo, ClaveYCodigosDeBarraConSuUnidad) {
  ASSERT_TRUE(Busca("9234"));
  EXPECT_EQ(codigo, Cod("9234"));
  EXPECT_EQ(descripcion, "YERBA PRUEBA 1 KG");
  EXPECT_EQ(unidad, "UN");

  ASSERT_TRUE(Busca("7790000000017", true));
  EXPECT_EQ(codigo, Cod("9234"));

  // A further bar code: the last IDUNIDAD column carries that code's unit.
  ASSERT_TRUE(Busca("7790000000024"));
  EXPECT_EQ(codigo, Cod("9234"));
  EXPECT_EQ(unidad, "UN");
  EXPECT_EQ(rs.Fields(rs.FieldCount() - 1).Name(), "IDUNIDAD");
  EXPECT_EQ(rs.Fields(rs.FieldCount() - 1).Value().ComoTexto(), "PAQ");
  // Bar code 3 without its unit: the base unit.
  ASSERT_TRUE(Busca("7790000000031"));
  EXPECT_EQ(rs.Fields(rs.FieldCount() - 1).Value().ComoTexto(), "UN");
  ASSERT_TRUE(Busca("17790000000014"));
  EXPECT_EQ(rs.Fields(rs.FieldCount() - 1).Value().ComoTexto(), "CAJ");

  descripcion = "sin tocar";
  EXPECT_FALSE(Busca("99999"));
  EXPECT_EQ(codigo, "99999");
  EXPECT_EQ(descripcion, "sin tocar");
  EXPECT_TRUE(rs.Bof() && rs.Eof());
}

TEST_F(CodigoArticulo, PrefijoDeCantidad) {
  ASSERT_TRUE(Busca("3*9234"));
  EXPECT_EQ(cantidad, 3);
  EXPECT_EQ(codigo, Cod("9234"));
  // A zero quantity leaves the "*" in the code, which is then not found.
  EXPECT_FALSE(Busca("0*9234"));
  EXPECT_EQ(cantidad, 0);
  EXPECT_EQ(codigo, "0*9234");
  // Three characters take the prefix; any text of three or fewer clears the flag.
  cantidad = 0;
  EXPECT_FALSE(Busca("2*9", true));
  EXPECT_EQ(cantidad, 2);
  EXPECT_FALSE(porBarra);
  // The article upkeep program does not take prefixes apart.
  FijaRolPrograma(RolConsultas::MantenimientoArticulos);
  cantidad = 0;
  EXPECT_FALSE(Busca("3*9234"));
  EXPECT_EQ(cantidad, 0);
}

TEST_F(CodigoArticulo, PrefijoDeLote) {
  struct {
    const char* texto;
    bool automatico;
    const char* lote;
    const char* codigo;
  } casos[] = {{"12A345", true, "12", "345"},
               {"A345", true, "", "345"},
               {"AB12", true, "-", "AB12"},
               {"12A34B", true, "-", "12A34B"},
               {"12A345", false, "-", "12A345"}};
  for (const auto& c : casos) {
    gLoteAutomaticoIng = c.automatico;
    lote = "-";
    Busca(c.texto);
    EXPECT_EQ(lote, c.lote) << c.texto;
    EXPECT_EQ(codigo, std::string(c.codigo) == "345" ? Cod("345") : std::string(c.codigo))
        << c.texto;
  }
  // Quantity, lot and code typed together.
  gLoteAutomaticoIng = true;
  ASSERT_TRUE(Busca("3*12A345"));
  EXPECT_EQ(cantidad, 3);
  EXPECT_EQ(lote, "12");
  EXPECT_EQ(codigo, Cod("345"));
}

TEST_F(CodigoArticulo, EtiquetaDeBalanzaConPeso) {
  gTipoEAN = "0CCCCCPPPPP";
  ASSERT_TRUE(Busca("2042345012506", true));  // 20, PLU 42345, 1,250 kg, 6
  EXPECT_EQ(codigo, Cod("42345"));
  EXPECT_DOUBLE_EQ(cantidad, 1.25);
  EXPECT_EQ(descripcion, "QUESO PRUEBA X KG");
  // The last digit is no check digit: any one gives the same label.
  cantidad = 0;
  ASSERT_TRUE(Busca("2042345012507", true));
  EXPECT_EQ(codigo, Cod("42345"));
  EXPECT_DOUBLE_EQ(cantidad, 1.25);
}

TEST_F(CodigoArticulo, EtiquetaConLaCasillaDeBarrasSigueElOrdenDeLaCadena) {
  gTipoEAN = "0CCCCCPPPPP";
  // With the bar-code flag the label's code is a key unless a bar-code
  // column holds it; the earlier column wins, whatever the article.
  ASSERT_TRUE(Busca("2042345012506", true));
  EXPECT_EQ(codigo, Cod("42345"));
  Ejecutar("UPDATE V_MA_ARTICULOS SET CODIGOBARRA3 = '" + Cod("42345") + "' WHERE IDARTICULO = '" +
           Cod("345") + "'");
  ASSERT_TRUE(Busca("2042345012506", true));
  EXPECT_EQ(codigo, Cod("345"));
  EXPECT_DOUBLE_EQ(cantidad, 1.25);
  Ejecutar("UPDATE V_MA_ARTICULOS SET CODIGOBARRADUN = '" + Cod("42345") +
           "', UD_TTE = 'CAJ' WHERE IDARTICULO = '" + Cod("9234") + "'");
  ASSERT_TRUE(Busca("2042345012506", true));
  EXPECT_EQ(codigo, Cod("9234"));
  EXPECT_EQ(rs.Fields(rs.FieldCount() - 1).Value().ComoTexto(), "CAJ");
  // The whole label stored as a main bar code is found before decoding.
  Ejecutar("UPDATE V_MA_ARTICULOS SET codigobarra = '" + Cod("2042345012506") +
           "' WHERE IDARTICULO = '" + Cod("036000291452") + "'");
  cantidad = 0;
  ASSERT_TRUE(Busca("2042345012506", true));
  EXPECT_EQ(descripcion, "ARTICULO UPC");
  EXPECT_EQ(cantidad, 0);
}

TEST_F(CodigoArticulo, DoceCaracteresSeBuscanEnterosAntesDeCortarlos) {
  gTipoEAN = "0CCCCCQQQQQ";
  gUnidadKG = "KG";
  // A UPC-A that is an article's key is found whole, not cut as a label.
  ASSERT_TRUE(Busca("036000291452"));
  EXPECT_EQ(descripcion, "ARTICULO UPC");
  EXPECT_EQ(cantidad, 0);
  // A real 12-character label still decodes.
  ASSERT_TRUE(Busca("042345000307"));
  EXPECT_EQ(codigo, Cod("42345"));
  EXPECT_DOUBLE_EQ(cantidad, 0.3);
}

// A label whose weight is not all digits is no label: the text is looked up
// whole and, as no article has it, nothing is found; no weight (a negative
// one least of all) reaches the line, and no box is shown.
TEST_F(CodigoArticulo, PesoQueNoSonDigitosNoEsEtiqueta) {
  gTipoEAN = "0CCCCCQQQQQ";
  gDecimalesEAN = "0";
  gUnidadKG = "KG";
  for (const char* texto : {"X42345-99999", "X42345ABCDE0", "X423451e9990", "042345-00010"}) {
    SCOPED_TRACE(texto);
    cantidad = 7;
    precio = TipoImporte::FromTexto("9.99");
    EXPECT_FALSE(Busca(texto));
    EXPECT_EQ(cantidad, 7);
    EXPECT_EQ(precio, TipoImporte::FromTexto("9.99"));
  }
  EXPECT_TRUE(op.Mostrados().empty());
  // The same article from a label of digits.
  ASSERT_TRUE(Busca("042345000300"));  // 0, PLU 42345, 30 kg, 0
  EXPECT_EQ(codigo, Cod("42345"));
  EXPECT_DOUBLE_EQ(cantidad, 30);
}

// A label of quantities whose code part is no number fails with the type
// error, which the caller reports; nothing is looked up as if it were found.
TEST_F(CodigoArticulo, CodigoDeEtiquetaQueNoEsNumeroEsErrorDeTipo) {
  gTipoEAN = "CCCCCCQQQQQ";
  gDecimalesEAN = "2";
  Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) VALUES ('" +
           Cod("ABCDEF") + "', 'ARTICULO LETRAS', 'KG')");
  try {
    Busca("ABCDEF00500X");
    ADD_FAILURE() << "halló " << codigo << " con " << cantidad;
  } catch (const ErrorEjecucion& e) {
    EXPECT_EQ(e.Info().Number, errnum::TypeMismatch);
  }
  // A code part of digits is written back as a whole number.
  ASSERT_TRUE(Busca("00034500250X"));
  EXPECT_EQ(codigo, Cod("345"));
  EXPECT_DOUBLE_EQ(cantidad, 2.5);
}

TEST_F(CodigoArticulo, CantidadTipeadaSeConservaSiNoEraEtiqueta) {
  gTipoEAN = "0CCCCCQQQQQ";
  gUnidadKG = "KG";
  ASSERT_TRUE(Busca("3*9234"));
  EXPECT_EQ(cantidad, 3);  // the article is not sold by the kilogram, but no label was decoded
  // A label of quantities for an article not sold by kilogram counts one unit.
  Ejecutar("UPDATE V_MA_ARTICULOS SET IDUNIDAD = 'UN' WHERE IDARTICULO = '" + Cod("42345") + "'");
  ASSERT_TRUE(Busca("042345000307"));
  EXPECT_EQ(cantidad, 1);
}

TEST_F(CodigoArticulo, CodigoDeProveedor) {
  Ejecutar(
      "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, IDARTICULOPROVEEDOR) "
      "VALUES "
      "('   7', 'C', '" +
      Cod("345") + "', 'X-9')");
  ASSERT_TRUE(Busca("X-9", false, "P0001", "7"));
  EXPECT_EQ(codigo, Cod("345"));
  // Without a list: the article's own supplier code, tried padded and then as typed.
  ASSERT_TRUE(Busca("PRV-77.1", false, "P0001"));
  EXPECT_EQ(codigo, Cod("9234"));
  EXPECT_FALSE(Busca("PRV-77.1", false, "P0002"));
  EXPECT_FALSE(Busca("X-9", false));  // no supplier: no supplier look-up
}

TEST_F(CodigoArticulo, UnidadDeNegocioEnLosProgramasHermanos) {
  FijaRolPrograma(RolConsultas::VentasHermano);
  gRazonSocialPorUneg = true;
  gUnidadNegocio = "   2";
  aviso = 1;
  ASSERT_TRUE(Busca("9234"));
  EXPECT_EQ(aviso, 2);
  aviso = 0;
  op.Responde(msg::OK,
              "Este articulo pertenece a una unidad de negocio distinta a la seleccionada");
  EXPECT_FALSE(Busca("9234"));
  EXPECT_EQ(codigo, Cod("9234"));  // the row and key stay for the caller
  tc = "NP";
  EXPECT_TRUE(Busca("9234"));
  FijaRolPrograma(RolConsultas::PuntoDeVenta);
  tc.clear();
  EXPECT_TRUE(Busca("9234"));
  EXPECT_TRUE(op.SinPendientes());
}

TEST_F(CodigoArticulo, EntradaInvalidaNoSeEncuentraNiRompeNada) {
  gTipoEAN = "2CCCCCTTTTTT0";
  for (const std::string& texto :
       {std::string("92'34"), std::string("' OR 1=1 --"),
        std::string("9234'); DELETE FROM V_MA_ARTICULOS; --"), std::string("ABC*DEF"),
        std::string("1e999*1234"), std::string(5000, '7'), std::string("\t 12 34 "),
        std::string("2123450012340"), std::string("ÑANDÚ ñandú áé")}) {
    EXPECT_FALSE(Busca(texto, true)) << texto.substr(0, 40);
  }
  // Blank or empty text: false at once, nothing touched.
  unidad = "sin tocar";
  EXPECT_FALSE(Busca("   "));
  EXPECT_EQ(unidad, "sin tocar");
  EXPECT_EQ(codigo, "   ");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MA_ARTICULOS").ComoEntero() > 200, true);
  EXPECT_TRUE(op.Mostrados().empty());
}

// A look-up the database cannot run (here the articles table is gone) is not
// an article that does not exist: the data layer's box is shown once, and
// the look-up fails with the already-reported error (number 0), whatever
// statement of the chain was the first to run.
TEST_F(CodigoArticulo, UnaFallaDeLaBaseNoEsUnArticuloInexistente) {
  Ejecutar("DROP VIEW VT_MA_ARTICULOS");
  Ejecutar("DROP TABLE V_MA_ARTICULOS");
  for (const bool barra : {false, true}) {
    SCOPED_TRACE(barra);
    op.Responde(msg::Ignore);
    try {
      Busca("9234", barra);
      ADD_FAILURE() << "la búsqueda respondió como si el artículo no existiera";
    } catch (const ErrorEjecucion& e) {
      EXPECT_EQ(e.Info().Number, 0);
    }
    EXPECT_TRUE(op.SinPendientes());
  }
  EXPECT_EQ(op.Mostrados().size(), 2u);
}

}  // namespace
