// The rules of an articles line on the demo database, one table of cases per
// rule: the quantity, the unit price, the discount, the internal taxes and
// the unit of a line of article 1001 (2070 net in the final consumer's list,
// 2504.70 with the 21 % of the B invoice the screen opens with). A refused
// value shows its message and leaves the line as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lookup/globales_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/forms/control.h"
#include "platform/variant.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/servicio_articulos.h"
#include "tests/sales/validacion/validacion_prueba.h"
#include "voucher/columnas_grilla.h"

namespace {

namespace A = ColArticulos;

struct Caso {
  const char* campo;    // the editor's bound field
  int columna;          // the cell typed into
  const char* texto;    // what the operator typed
  const char* rechazo;  // the message of a refusal (part of it); nullptr: accepted
  const char* celda;    // the cell afterwards (compared as a number when it is one)
  int control;          // a dependent cell ...
  double valor;         // ... and its amount afterwards
};

std::ostream& operator<<(std::ostream& o, const Caso& c) {
  return o << c.campo << " \"" << c.texto << "\"";
}

class ReglasLinea : public prueba::Validacion, public ::testing::WithParamInterface<Caso> {
 protected:
  void SetUp() override {
    prueba::Validacion::SetUp();
    gMaxDto = TipoImporte(20);
    f->PuedeCantidadNegativa = false;
    ASSERT_TRUE(ValidaArticulo(1, A::IdArticulo, "IDARTICULO", "1001")) << Mostrado();
    ASSERT_DOUBLE_EQ(Numero(Celda(1, A::Total)), 2504.70);
  }
  static double Numero(const std::string& t) { return gUtil().TextoAMoneda(t).ToDouble(); }
};

TEST_P(ReglasLinea, UnValorTecleadoEnLaLinea) {
  const Caso& c = GetParam();
  if (c.rechazo) operador.Responde(msg::OK, c.rechazo);
  const bool aceptado = ValidaArticulo(1, c.columna, c.campo, c.texto);
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
  EXPECT_EQ(aceptado, c.rechazo == nullptr) << Mostrado();
  if (gUtil().EsNumerico(c.celda))
    EXPECT_DOUBLE_EQ(Numero(Celda(1, c.columna)), Numero(c.celda));
  else
    EXPECT_EQ(Celda(1, c.columna), c.celda);
  EXPECT_DOUBLE_EQ(Numero(Celda(1, c.control)), c.valor);
  EXPECT_EQ(Celda(1, A::IdArticulo), CodigoGuardado("1001")) << "the line stays";
}

constexpr const char* kNumerico = "Debe ingresar un valor numerico";

// Quantity: the line total is the quantity times 2504.70.
const Caso kCantidades[] = {
    {"CANTIDAD", A::Cantidad, "2", nullptr, "2", A::Total, 5009.40},
    {"CANTIDAD", A::Cantidad, "1,5", nullptr, "1,5", A::Total, 3757.05},
    {"CANTIDAD", A::Cantidad, "0", nullptr, "0", A::Total, 0},
    {"CANTIDAD", A::Cantidad, "", kNumerico, "1", A::Total, 2504.70},
    {"CANTIDAD", A::Cantidad, "   ", kNumerico, "1", A::Total, 2504.70},
    {"CANTIDAD", A::Cantidad, "dos", kNumerico, "1", A::Total, 2504.70},
    {"CANTIDAD", A::Cantidad, "1'; DELETE FROM V_MA_ARTICULOS; --", kNumerico, "1", A::Total,
     2504.70},
    {"CANTIDAD", A::Cantidad, "1234567890123", "Cantidad Incorrecta!", "1", A::Total, 2504.70},
};
INSTANTIATE_TEST_SUITE_P(Cantidad, ReglasLinea, ::testing::ValuesIn(kCantidades));

// Unit price with VAT: a price below the list's is a discount, at most 20 %
// (2504.70 * 0.8 = 2003.76).
const Caso kPrecios[] = {
    {"ARTIMPORTE", A::Importe, "3000", nullptr, "3000", A::Total, 3000},
    {"ARTIMPORTE", A::Importe, "2100", nullptr, "2100", A::Total, 2100},
    {"ARTIMPORTE", A::Importe, "1900", "descuento mayor al", "2504,70", A::Total, 2504.70},
    {"ARTIMPORTE", A::Importe, "0", "descuento mayor al", "2504,70", A::Total, 2504.70},
    {"ARTIMPORTE", A::Importe, "", "Precio Incorrecto!", "2504,70", A::Total, 2504.70},
    {"ARTIMPORTE", A::Importe, "mil", "Precio Incorrecto!", "2504,70", A::Total, 2504.70},
    {"ARTIMPORTE", A::Importe, "12,5,3", "Precio Incorrecto!", "2504,70", A::Total, 2504.70},
    {"ARTIMPORTE", A::Importe, "3.000", nullptr, "3.000", A::Total, 3000},
    {"ARTIMPORTE", A::Importe, "1234567890123", "Precio Incorrecto!", "2504,70", A::Total, 2504.70},
};
INSTANTIATE_TEST_SUITE_P(Precio, ReglasLinea, ::testing::ValuesIn(kPrecios));

// Line discount with a maximum of 20 %: 100 gives the line away, 0 and a
// negative discount pass (2504.70 * 1.1 = 2755.17).
const Caso kDescuentos[] = {
    {"PorcDtoArticulo", A::PorcDto, "10", nullptr, "10", A::Total, 2254.23},
    {"PorcDtoArticulo", A::PorcDto, "20", nullptr, "20", A::Total, 2003.76},
    {"PorcDtoArticulo", A::PorcDto, "100", nullptr, "100", A::Total, 0},
    {"PorcDtoArticulo", A::PorcDto, "-10", nullptr, "-10", A::Total, 2755.17},
    {"PorcDtoArticulo", A::PorcDto, "", nullptr, "", A::Total, 2504.70},
    {"PorcDtoArticulo", A::PorcDto, "20,5", "No se puede ingresar un descuento mayor al 20 %", "",
     A::Total, 2504.70},
    {"PorcDtoArticulo", A::PorcDto, "150", "No se puede ingresar un descuento mayor al 20 %", "",
     A::Total, 2504.70},
    {"PorcDtoArticulo", A::PorcDto, "diez", kNumerico, "", A::Total, 2504.70},
};
INSTANTIATE_TEST_SUITE_P(Descuento, ReglasLinea, ::testing::ValuesIn(kDescuentos));

// Internal taxes go on top of the unit price shown.
const Caso kImpuestos[] = {
    {"Impuestos", A::Impuestos, "100", nullptr, "100", A::Importe, 2604.70},
    {"Impuestos", A::Impuestos, "0", nullptr, "0", A::Importe, 2504.70},
    {"Impuestos", A::Impuestos, "cien", kNumerico, "0", A::Importe, 2504.70},
};
INSTANTIATE_TEST_SUITE_P(Impuestos, ReglasLinea, ::testing::ValuesIn(kImpuestos));

// Unit: it must exist and convert to the article's base unit.
const Caso kUnidades[] = {
    {"IdUnidad", A::IdUnidad, "UN", nullptr, "UN", A::Total, 2504.70},
    {"IdUnidad", A::IdUnidad, "XX", "La Unidad informada no existe!!!", "UN", A::Total, 2504.70},
    {"IdUnidad", A::IdUnidad, "", "La Unidad informada no existe!!!", "UN", A::Total, 2504.70},
    {"IdUnidad", A::IdUnidad, "U'N", "La Unidad informada no existe!!!", "UN", A::Total, 2504.70},
    {"IdUnidad", A::IdUnidad, "CJ", "no Tiene Equivalencias con la unidad Base", "UN", A::Total,
     2504.70},
};
INSTANTIATE_TEST_SUITE_P(Unidad, ReglasLinea, ::testing::ValuesIn(kUnidades));

// The article's suspended mark: set, the article is refused; cleared, or
// never written (an empty mark), it is sold.
// The line's code is the article's key as the look-up found it, blanks and
// all, whether the operator typed the code, typed it with blanks around it or
// scanned the article's bar code: the cell and the code box hold the stored
// key, the same text a line read back from the database starts from.
class CodigoDeLinea : public prueba::Validacion {};

TEST_F(CodigoDeLinea, ElCodigoQuedaComoLoResolvioLaBusqueda) {
  const std::string guardado =
      Valor("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE TRIM(IDARTICULO) = '1001'").ComoTexto();
  ASSERT_EQ(guardado, CodigoGuardado("1001")) << "the demo stores numeric codes right-aligned";
  const struct {
    const char* texto;
    bool codigoBarra;
  } casos[] = {{"1001", false}, {"  1001 ", false}, {"7790001000064", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    operador.Limpia();
    f->Ctrl("ChkCodigoBarra").SetValue(c.codigoBarra ? 1 : 0);
    ASSERT_TRUE(ValidaArticulo(1, A::IdArticulo, "IDARTICULO", c.texto)) << Mostrado();
    EXPECT_EQ(Celda(1, A::IdArticulo), guardado);
    EXPECT_EQ(f->Ctrl("txtEdit2").Text(), guardado);
    EXPECT_EQ(Celda(1, A::Descripcion), "YERBA MATE SUAVE 500 G");
  }
}

class ArticuloSuspendido : public prueba::Validacion {};

TEST_F(ArticuloSuspendido, SoloUnaMarcaPuestaRechazaElArticulo) {
  const struct {
    const char* marca;  // the SQL value of SUSPENDIDO
    bool rechazado;
  } casos[] = {{"1", true}, {"0", false}, {"NULL", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.marca);
    Ejecutar(std::string("UPDATE V_MA_ARTICULOS SET SUSPENDIDO = ") + c.marca +
             " WHERE TRIM(IDARTICULO) = '1001'");
    if (c.rechazado) operador.Responde(msg::OK, "Informado se encuentra suspendido");
    EXPECT_EQ(ValidaArticulo(1, A::IdArticulo, "IDARTICULO", "1001"), !c.rechazado) << Mostrado();
    EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
  }
}

// The deposit of a line: the article's stock in it goes into the line, and
// the status bar shows the line and that stock at once.
class DepositoLinea : public prueba::Validacion {};

TEST_F(DepositoLinea, ElStockDelDepositoSeVeEnLaBarraDeEstado) {
  ASSERT_TRUE(ValidaArticulo(1, A::IdArticulo, "IDARTICULO", "1001")) << Mostrado();
  Control& estado = f->Ctrl("StatB");
  for (PanelEstado& p : estado.Panels()) p.Text.clear();
  ASSERT_TRUE(ValidaArticulo(1, A::IdDeposito, "IdDepositoArt", "1", "V_TA_DEPOSITO"))
      << Mostrado();
  EXPECT_EQ(estado.Panels()[3].Text, "1001 - " + Celda(1, A::Descripcion));
  const std::string stock = Variant(gUtil().TextoADoble(Celda(1, A::StockDisponible))).ComoTexto();
  EXPECT_EQ(estado.Panels()[4].Key, "Stock");
  EXPECT_EQ(estado.Panels()[4].Text, "Stock: " + stock);
}

// The article data sheet beside the screen ("Info imagenes"): loaded with the
// article once its code is through every check (never with one refused),
// not while the voucher is re-checked, and with the line's code when the
// articles grid is clicked.
class FichaArticulo : public prueba::Validacion {
 protected:
  struct Ficha : ServicioArticulos {
    std::vector<std::string> cargados;
    bool AltaArticulo(const std::string&, std::string&) override { return false; }
    void MuestraFicha(bool, int, int, int) override {}
    void InicializaFicha() override {}
    void CargaFicha(const std::string& codigo) override { cargados.push_back(codigo); }
  } ficha;
  Servicios servicios;
};

TEST_F(FichaArticulo, SeCargaConElArticuloAceptadoYAlTocarLaLinea) {
  servicios.articulos = &ficha;
  f->ServiciosSesion = &servicios;
  f->Ctrl("chkDatosImg").SetValue(1);
  Ejecutar("UPDATE V_MA_ARTICULOS SET SUSPENDIDO = 1 WHERE TRIM(IDARTICULO) = '1002'");
  operador.Responde(msg::OK, "Informado se encuentra suspendido");
  EXPECT_FALSE(ValidaArticulo(1, A::IdArticulo, "IDARTICULO", "1002"));
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
  EXPECT_TRUE(ficha.cargados.empty()) << ficha.cargados.front();
  ASSERT_TRUE(ValidaArticulo(1, A::IdArticulo, "IDARTICULO", "1001")) << Mostrado();
  ASSERT_EQ(ficha.cargados.size(), 1u);
  EXPECT_EQ(ficha.cargados[0], CodigoGuardado("1001"));
  f->Revalidando = true;
  EXPECT_TRUE(ValidaArticulo(1, A::IdArticulo, "IDARTICULO", "1001")) << Mostrado();
  f->Revalidando = false;
  EXPECT_EQ(ficha.cargados.size(), 1u);
  Grilla& g = Articulos();
  g.SetRow(1);
  g.Click();
  ASSERT_EQ(ficha.cargados.size(), 2u);
  EXPECT_EQ(ficha.cargados[1], Celda(1, A::IdArticulo));
  f->ServiciosSesion = nullptr;
}

// A negative quantity: without the right the whole line is given up; with
// it the quantity is netted, and a voucher below zero is told.
class CantidadNegativa : public prueba::Validacion {};

TEST_F(CantidadNegativa, SinPermisoSeAbandonaLaLineaYConPermisoNoBajaDeCero) {
  ASSERT_TRUE(ValidaArticulo(1, A::IdArticulo, "IDARTICULO", "1001")) << Mostrado();
  f->PuedeCantidadNegativa = false;
  operador.Responde(msg::OK, "No esta habilitado para ingresar cantidades en negativo");
  EXPECT_FALSE(ValidaArticulo(1, A::Cantidad, "CANTIDAD", "-1"));
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
  EXPECT_EQ(Celda(1, A::IdArticulo) + Celda(1, A::Cantidad) + Celda(1, A::Total), "");
  EXPECT_EQ(Celda(1, A::Descripcion), "")
      << "the line is given up whole: the refusal is told in its box, not in the line";

  ASSERT_TRUE(ValidaArticulo(1, A::IdArticulo, "IDARTICULO", "1001")) << Mostrado();
  f->PuedeCantidadNegativa = true;
  operador.Responde(msg::OK, "El parcial no puede ser inferior a cero");
  EXPECT_FALSE(ValidaArticulo(1, A::Cantidad, "CANTIDAD", "-1"));
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
  // Told, but kept as typed: a return typed before its goods; the save
  // refuses the voucher while its total stays below zero.
  EXPECT_TRUE(f->SoloParcialNegativo);
  EXPECT_EQ(Celda(1, A::Cantidad), "-1") << "the line keeps what was typed";
  EXPECT_DOUBLE_EQ(gUtil().TextoAMoneda(Celda(1, A::Total)).ToDouble(), -2504.70);
}

// A task line takes its hours from the task when none were typed; a task
// with no estimated time has none to give, and the code's check fails as a
// failing check does: the error is shown and the field refused.
class TareaLinea : public prueba::Validacion {};

TEST_F(TareaLinea, SinHorasEstimadasLaReglaFallaYSeInforma) {
  Ejecutar(
      "INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, ValorHora, TasaIVA, Exento, HorasEstimadas) "
      "VALUES ('   7', 'Armado', 5000, 21, 0, NULL)");
  namespace S = ColServicios;
  // 90 minutes become 01:30.
  ASSERT_TRUE(ValidaCelda("TxtEdit", "MSFlexGrid1", 1, S::IdTarea, "IdTarea", "2", "v_ta_tareas"))
      << Mostrado();
  EXPECT_EQ(f->Grid("MSFlexGrid1").TextMatrix(1, S::HorasEstimadas), "01:30");

  operador.Responde(msg::Abort, "Null");
  EXPECT_FALSE(ValidaCelda("TxtEdit", "MSFlexGrid1", 2, S::IdTarea, "IdTarea", "7", "v_ta_tareas"));
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
  EXPECT_NE(Mostrado().find("CAMPO_VALIDA"), std::string::npos) << Mostrado();
  EXPECT_EQ(f->Grid("MSFlexGrid1").TextMatrix(2, S::HorasEstimadas), "");
}

// A scale label typed or scanned in the code box: one whose weight (or
// amount) reads zero is refused with its message and leaves no line, so
// nothing is sold or taken from stock; a label with a weight makes its line.
class EtiquetaDeBalanza : public prueba::Validacion {
 protected:
  void Teclea(const std::string& texto) {
    f->SetFocus(f->Ctrl("TxtAux1"));
    f->Ctrl("TxtAux1").SetText("");
    f->Escribe(texto);
    f->PulsaTecla(tecla::Enter);
  }
  static double Numero(const std::string& t) { return gUtil().TextoAMoneda(t).ToDouble(); }
  int Lineas() {
    int n = 0;
    for (int i = 1; i < Articulos().Rows(); ++i)
      if (!Celda(i, A::IdArticulo).empty() || !Celda(i, A::Descripcion).empty()) ++n;
    return n;
  }
};

TEST_F(EtiquetaDeBalanza, PesoOImporteCeroNoAgregaLinea) {
  // The weighed ham 10001 on the general list, as a shop that weighs sells it.
  Ejecutar(
      "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO, PRECIO1, "
      "PRECIO2, PRECIO3, idMoneda, Exento, Impuestos, coniva) SELECT '   1', 'V', IDARTICULO, "
      "COSTO, PRECIO1, PRECIO2, PRECIO3, '1', 0, 0, 0 FROM V_MA_ARTICULOS WHERE TRIM(IDARTICULO) "
      "= '10001'");
  const struct {
    const char* mascara;
    const char* texto;
    const char* rechazo;   // part of the refusal; nullptr: the line is made
    const char* cantidad;  // the line's quantity when made
  } casos[] = {
      {"0CCCCCPPPPP", "010001000000", "etiqueta de balanza 010001000000 informa una cantidad cero",
       nullptr},
      {"0CCCCCPPPPP", "2010001000007", "informa una cantidad cero", nullptr},
      {"0CCCCCQQQQQ", "010001000000", "informa una cantidad cero", nullptr},
      {"0CCCCCTTTTT", "010001000000", "informa un importe cero", nullptr},
      {"2CCCCCTTTTTT0", "2100010000000", "informa un importe cero", nullptr},
      // A cent of the ham at 14.048,10 the kg with VAT (11.610 on this list,
      // whose prices leave VAT out) weighs no 0,01 kg.
      {"0CCCCCTTTTT", "010001000010", "no alcanza para una cantidad", nullptr},
      {"0CCCCCPPPPP", "010001012500", nullptr, "1,25"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.mascara) + " " + c.texto);
    f.reset();
    f = std::make_unique<FrmMvTrakos>();
    f->Show(false);
    gTipoEAN = c.mascara;
    gUnidadKG = "KG";
    operador.Limpia();
    if (c.rechazo) operador.Responde(msg::OK, c.rechazo);
    Teclea(c.texto);
    EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
    if (c.rechazo) {
      EXPECT_EQ(operador.Mostrados().size(), 1u) << Mostrado();
      EXPECT_EQ(Lineas(), 0) << Celda(1, A::IdArticulo) << " " << Celda(1, A::Cantidad);
    } else {
      EXPECT_TRUE(operador.Mostrados().empty()) << Mostrado();
      ASSERT_EQ(Lineas(), 1);
      EXPECT_EQ(Celda(1, A::IdArticulo), CodigoGuardado("10001"));
      EXPECT_EQ(Celda(1, A::Cantidad), c.cantidad);
    }
  }
}

// A label that carries the line's amount makes a line that comes to that
// amount: the quantity is the amount over the price with VAT and the unit
// price the amount over that quantity. 801,12 of the ham at 1.602,25 the kg
// with VAT is 0,5 kg, on a list whose prices include VAT and on one whose
// prices leave it out (1.324,17 the kg, 1.602,25 with its 21 %). The code
// box is then ready for the next code. (The stored line: GrabarVenta.)
TEST_F(EtiquetaDeBalanza, ImporteDeLaEtiquetaDaCantidadYPrecio) {
  const struct {
    const char* mascara;
    const char* texto;
    bool listaConIva;
    const char* precio;  // the list's price
    double cantidad, unitario;
  } casos[] = {
      {"0CCCCCTTTTT", "010001801120", true, "1602.25", 0.5, 1602.24},
      {"2CCCCCTTTTTT0", "2100010801120", true, "1602.25", 0.5, 1602.24},
      {"0CCCCCTTTTT", "010001801120", false, "1324.17", 0.5, 1602.24},
      {"2CCCCCTTTTTT0", "2100010801120", false, "1324.17", 0.5, 1602.24},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.mascara) + " " + c.texto + (c.listaConIva ? " con IVA" : ""));
    Ejecutar("DELETE FROM VT_MA_PRECIOS_ARTICULOS WHERE TRIM(IDARTICULO) = '10001'");
    Ejecutar(std::string(
                 "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO, "
                 "PRECIO1, PRECIO2, PRECIO3, idMoneda, Exento, Impuestos, coniva) SELECT '   1', "
                 "'V', IDARTICULO, COSTO, ") +
             c.precio + ", " + c.precio + ", " + c.precio + ", '1', 0, 0, " +
             (c.listaConIva ? "1" : "0") + " FROM V_MA_ARTICULOS WHERE TRIM(IDARTICULO) = '10001'");
    f.reset();
    f = std::make_unique<FrmMvTrakos>();
    f->Show(false);
    gTipoEAN = c.mascara;
    gUnidadKG = "KG";
    operador.Limpia();
    Teclea(c.texto);
    EXPECT_TRUE(operador.Mostrados().empty()) << Mostrado();
    ASSERT_EQ(Lineas(), 1);
    EXPECT_EQ(Celda(1, A::IdArticulo), CodigoGuardado("10001"));
    EXPECT_DOUBLE_EQ(Numero(Celda(1, A::Cantidad)), c.cantidad);
    EXPECT_DOUBLE_EQ(Numero(Celda(1, A::Importe)), c.unitario);
    EXPECT_DOUBLE_EQ(Numero(Celda(1, A::Total)), 801.12);
    EXPECT_EQ(f->ActiveControl(), &f->Ctrl("TxtAux1")) << "ready for the next code";
  }
}

// A weight label of 12 digits goes on as one of 13 does: its line is made
// and the code box is ready for the next code, which makes its own line.
TEST_F(EtiquetaDeBalanza, EtiquetaDeDoceCifrasDejaListoElCodigo) {
  Ejecutar(
      "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO, PRECIO1, "
      "PRECIO2, PRECIO3, idMoneda, Exento, Impuestos, coniva) SELECT '   1', 'V', IDARTICULO, "
      "COSTO, PRECIO1, PRECIO2, PRECIO3, '1', 0, 0, 0 FROM V_MA_ARTICULOS WHERE TRIM(IDARTICULO) "
      "= '10001'");
  gTipoEAN = "0CCCCCPPPPP";
  gUnidadKG = "KG";
  const struct {
    const char* texto;
    double kilos;
  } etiquetas[] = {
      {"010001012500", 1.25},
      {"010001005000", 0.5},
      {"2010001012503", 1.25},
      {"2010001005001", 0.5},
  };
  int linea = 0;
  for (const auto& e : etiquetas) {
    SCOPED_TRACE(e.texto);
    Teclea(e.texto);
    EXPECT_TRUE(operador.Mostrados().empty()) << Mostrado();
    ++linea;
    ASSERT_EQ(Lineas(), linea);
    EXPECT_EQ(Celda(linea, A::IdArticulo), CodigoGuardado("10001"));
    EXPECT_DOUBLE_EQ(Numero(Celda(linea, A::Cantidad)), e.kilos);
    EXPECT_EQ(f->ActiveControl(), &f->Ctrl("TxtAux1"));
  }
}

}  // namespace
