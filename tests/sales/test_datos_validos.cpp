// The whole-voucher check the save runs first, on the demo database: each
// check's messages in their order (the first failing check of the header,
// lines and line limit wins; number, letter and total are checked whatever
// happened before), the family mark-up, the lots' customs lines, and the
// voucher left as it was when refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/sales/chequeos_prueba.h"
#include "voucher/cls_totales.h"

namespace {

using prueba::Chequeos;

// A message box expected: its title and a fragment of its text.
struct Aviso {
  std::string titulo, fragmento;
};

// One scenario of the check. `avisos` is both the script and the exact count: the test fails on a
// box too many as well as on one too few, so an empty list asserts that the check stays silent.
struct CasoDatosValidos {
  // Becomes the test's name through the generator below, so it has to be unique and hold just
  // letters, digits or underscores, as GoogleTest demands.
  const char* nombre;
  const char* tipo;  // screen code of the voucher type
  // Runs on a voucher already opened without errors and before the answers are queued, so it can
  // spoil data the screen had accepted.
  std::function<void(Chequeos&)> prepara;
  std::vector<int> respuestas;  // answers to the boxes, in order (OK when missing)
  std::vector<Aviso> avisos;
  bool valido;
};

// Two article lines sold 10 % over cost, of the demo family 0101 whose base
// mark-up is `base` (the line checks take it from the family).
void DosLineasBajoLaBase(Chequeos& c, const char* base) {
  // `base` goes into the SQL unquoted and also into the grid cell, so it must be a plain numeric
  // literal such as "30".
  c.Sql(std::string("UPDATE V_TA_FAMILIAS SET MkBase = ") + base + " WHERE IDFAMILIA = '0101'");
  // Cost 100 against a net price of 110 gives (110 - 100) / 100 = 10 %, the real mark-up quoted in
  // kMarkUp. The codes carry the leading blanks they have in IDARTICULO.
  for (const char* codigo : {"                     1001", "                     1002"})
    c.Linea(codigo, "1",
            {{ColArticulos::Costo, "100"},
             {ColArticulos::Importe_S_IVA, "110"},
             {ColArticulos::MKBaseFamilia, base}});
}

// Only an other-concepts line that takes money off (a line of articles with
// a negative total is refused by its own quantity check first).
void SoloUnaBonificacion(Chequeos& c) {
  Grilla& otros = c.f->Grid("MSFlexGrid3");
  // The grid's last row is taken as the free one. With 2 rows, the line goes into row 1 and
  // SetRows(3) leaves a new free row 2 below it.
  const int fila = otros.Rows() - 1;
  otros.SetTextMatrix(fila, ColOtrosConceptos::Detalle, "BONIFICACION");
  otros.SetTextMatrix(fila, ColOtrosConceptos::ImporteSinIva, "-90000");
  otros.SetTextMatrix(fila, ColOtrosConceptos::Importe, "-90000");
  otros.SetTextMatrix(fila, ColOtrosConceptos::Exento, "1");
  otros.SetRows(fila + 2);
}

// Tied to DosLineasBajoLaBase: 10 comes from its cost and price, 30 from the base the refusing
// cases pass. A change to either figure must be made here too. It also has to stay defined above
// kCasos, which copies it during start-up in order of definition.
const std::string kMarkUp =
    "El Mark UP Real informado (10%) esta por debajo del Mark Up base informado para la "
    "familia del producto! (30%)";

const CasoDatosValidos kCasos[] = {
    {"SinLineasElOperadorNoSigue",
     "FC",
     [](Chequeos&) {},
     {msg::No},
     {{"Aviso al Operador!!!", "no se han informado datos en el detalle del Comprobante"}},
     false},
    {"SinLineasElOperadorSigue",
     "FC",
     [](Chequeos&) {},
     {msg::Yes},
     {{"Aviso al Operador!!!", "¿Es esto Correcto?"}},
     true},
    {"SoloLineasEnCeroPasanSinRevisarse",
     "FC",
     [](Chequeos& c) {
       // The mark-up control is on and the second line asks for a base of 90, yet no box is
       // expected: quantity 0 keeps both lines out of the line checks.
       c.f->ControlaMarkUpBase = true;
       c.Linea("                     1001", "0", {{ColArticulos::CantidadOrigen, "5"}});
       c.Linea("                     1002", "0", {{ColArticulos::MKBaseFamilia, "90"}});
     },
     {},
     {},
     true},
    {"UnaCajaDelEncabezadoMalaCortaLasLineasPeroNoElNumero",
     "FC",
     [](Chequeos& c) {
       c.f->Campo("IdVendedor").SetText("ZZ");
       // The empty number is told twice, once by the check of the header's boxes and once by the
       // number check that runs whatever failed before.
       c.f->Campo("NUMERO").SetText("");
       c.f->PEnControladorFiscal = true;  // the account check proposes no number then
       // An article that does not exist: were the lines looked at after the header failed, a third
       // box would break the exact count.
       c.Linea("NOEXISTE", "1");
     },
     {},
     {{"Aviso al operador", "Se debe informar el Campo: NUMERO"},
      {"Atención", "Debe informar el numero del Comprobante!"}},
     false},
    {"UnClienteBorradoDesdeQueSeEscribio",
     "FC",
     [](Chequeos& c) {
       c.Sql("DELETE FROM MA_CUENTAS WHERE CODIGO = 'C0001'");
       c.Linea("                     1001", "1");
     },
     {},
     {{"Aviso al operador", "para que la cuenta sea valida se debe cumplir que"}},
     false},
    {"UnArticuloBorradoDesdeQueSeEscribio",
     "FC",
     // (the price class of the header prices the lines again first, and
     // refuses the code)
     [](Chequeos& c) {
       c.Linea("                     1001", "1");
       c.Linea("                     1002", "2");
       // Deleted once both lines are in the grid, so the refusal has to come from the check itself
       // looking the article up again.
       c.Sql("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = '                     1002'");
     },
     {},
     {{"Aviso al operador", "El Código Informado no es Correcto"}},
     false},
    {"MarkUpBajoLaBaseEnFacturaRechazaEnLaPrimeraLinea",
     "FC",
     [](Chequeos& c) {
       c.f->ControlaMarkUpBase = true;
       // Both lines are under the base but a single box is expected, because on an invoice the
       // first one ends the loop.
       DosLineasBajoLaBase(c, "30");
     },
     {},
     {{"Aviso al Operador!", kMarkUp}},
     false},
    {"MarkUpBajoLaBaseEnPedidoLoBloqueaYSeGuarda",
     "NP",
     [](Chequeos& c) {
       c.f->ControlaMarkUpBase = true;
       // On an order neither line refuses: each one shows its box, two in all, and the check still
       // returns true.
       DosLineasBajoLaBase(c, "30");
     },
     {},
     {{"Aviso al Operador!", kMarkUp + "\r\n\r\nEL COMPROBANTE QUEDARA BLOQUEADO HASTA SU "
                                       "APROBACION!"},
      {"Aviso al Operador!", kMarkUp}},
     true},
    {"MarkUpBajoLaBaseConClaveRechazaSinMensaje",
     "FC",
     [](Chequeos& c) {
       // With this flag the refusal shows no box, so the false result is all this case can see.
       // The mark left on the line is checked in
       // ElPedidoBajoLaBaseQuedaBloqueadoYLaFacturaNoMiraLaSegundaLinea.
       gPideClaveMarkUpBase = true;
       DosLineasBajoLaBase(c, "30");
     },
     {},
     {},
     false},
    {"MarkUpIgualALaBasePasa",
     "FC",
     [](Chequeos& c) {
       c.f->ControlaMarkUpBase = true;
       // Real and base mark-up are both 10 %: the refusal needs a value strictly below the base.
       DosLineasBajoLaBase(c, "10");
     },
     {},
     {},
     true},
    {"MasLineasQueElFormularioImpreso",
     "FC",
     [](Chequeos& c) {
       // One line allowed and two typed, which are the ( 2) and ( 1) of the message. The row is
       // found by voucher type and letter, so it must match the letter the invoice opens with.
       c.Sql("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CantLineas) VALUES ('FC', 'A', '1')");
       c.Linea("                     1001", "1");
       c.Linea("                     1002", "1");
     },
     {},
     {{"Aviso al Operador",
       "La Cantidad de Lineas del Comprobante ( 2) Supera a las autorizadas desde la "
       "Asignación de Comprobantes( 1)"}},
     false},
    {"LasLineasJustasDelFormularioPasan",
     "FC",
     [](Chequeos& c) {
       // Two lines against a limit of 2: the limit itself is still allowed.
       c.Sql("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CantLineas) VALUES ('FC', 'A', '2')");
       c.Linea("                     1001", "1");
       c.Linea("                     1002", "1");
     },
     {},
     {},
     true},
    {"TotalNegativoEnFactura",
     "FC",
     [](Chequeos& c) { SoloUnaBonificacion(c); },
     {},
     {{"Aviso al Operador!", "El total del comprobante no puede ser inferior a 0"}},
     false},
    {"TotalNegativoEnRemitoPasa", "RM", [](Chequeos& c) { SoloUnaBonificacion(c); }, {}, {}, true},
};

class DatosValidos : public Chequeos, public ::testing::WithParamInterface<CasoDatosValidos> {};

TEST_P(DatosValidos, MensajesEnSuOrden) {
  const CasoDatosValidos& c = GetParam();
  Abre(c.tipo);
  // A header already in error at opening would make the check fail for a reason that is not the
  // case's, so the test stops here.
  ASSERT_FALSE(f->CampoConError) << Mostrado();
  // Drops whatever the opening showed, since the count below must cover the check's own boxes
  // alone.
  operador.Limpia();
  c.prepara(*this);
  for (size_t i = 0; i < c.avisos.size(); ++i)
    operador.Responde(i < c.respuestas.size() ? c.respuestas[i] : msg::OK, c.avisos[i].fragmento);
  // The check has to lower this flag itself, whether it accepts or refuses.
  f->Revalidando = true;  // as the save command leaves it
  EXPECT_EQ(f->DatosValidos(), c.valido) << Mostrado();
  EXPECT_FALSE(f->Revalidando);
  // An ASSERT, because the loop below indexes the shown boxes by the expected count and would read
  // past the end if fewer had appeared.
  ASSERT_EQ(operador.Mostrados().size(), c.avisos.size()) << Mostrado();
  for (size_t i = 0; i < c.avisos.size(); ++i)
    EXPECT_EQ(operador.Mostrados()[i].titulo, c.avisos[i].titulo) << i;
  EXPECT_TRUE(operador.SinPendientes());
}

INSTANTIATE_TEST_SUITE_P(Casos, DatosValidos, ::testing::ValuesIn(kCasos),
                         [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(Chequeos, ElPedidoBajoLaBaseQuedaBloqueadoYLaFacturaNoMiraLaSegundaLinea) {
  Abre("NP");
  f->ControlaMarkUpBase = true;
  DosLineasBajoLaBase(*this, "30");
  // This test looks at the state the check leaves behind, so boxes without a scripted answer are
  // let through.
  operador.FallaSiInesperado(false);
  EXPECT_TRUE(f->DatosValidos());
  EXPECT_TRUE(f->PedidoBloqueadoMarkUp);

  Abre("FC");
  gPideClaveMarkUpBase = true;
  DosLineasBajoLaBase(*this, "30");
  EXPECT_FALSE(f->DatosValidos());
  // The block belongs to orders: the invoice is refused outright and must not carry it.
  EXPECT_FALSE(f->PedidoBloqueadoMarkUp);
  EXPECT_EQ(Celda(1, ColArticulos::CodError), "01") << "the silent mark";
  EXPECT_EQ(Celda(2, ColArticulos::CodError), "") << "the loop stopped at the first line";
  // The grid's current row stays on the line that was refused.
  EXPECT_EQ(Articulos().Row(), 1);
}

TEST_F(Chequeos, NumeroYLetraFaltantesSeAvisanAmbosYQuedanConCeros) {
  Abre("FC");
  f->PEnControladorFiscal = true;
  // The point of sale of the voucher type, typed without its zeros.
  const std::string sucursal = Texto("SUCURSAL");
  f->Campo("NUMERO").SetText("");
  // Going through an integer drops the leading zeros, for example "0001" becomes "1". The check
  // must pad it back to the text read above, even though it refuses the voucher.
  f->Campo("SUCURSAL").SetText(std::to_string(std::stoi(sucursal)));
  f->Campo("LETRA").SetText(" ");
  operador.Limpia();
  operador.Responde(msg::OK, "Se debe informar el Campo: NUMERO");
  operador.Responde(msg::OK, "Debe informar el numero del Comprobante!");
  operador.Responde(msg::OK, "Debe informar la Letra del Comprobante!");
  EXPECT_FALSE(f->DatosValidos()) << Mostrado();
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
  EXPECT_EQ(Texto("SUCURSAL"), sucursal);
  // The empty number is also padded, to eight zeros, after its absence was told.
  EXPECT_EQ(Texto("NUMERO"), "00000000");
}

TEST_F(Chequeos, LasLineasDeDespachoDeLosLotesVendidosUnaSolaVez) {
  Ajuste("IMPRIMEORIGENLOTE", "si");
  Ejecutar(
      "INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen, fecha) "
      "VALUES ('L2', '001', 'CHINA', '  1', '2020-02-01 00:00:00'), "
      "('L1', '002', 'BRASIL', '  2', '2020-03-01 00:00:00'), "
      "('L3', '003', 'SIN ORIGEN', NULL, '2020-04-01 00:00:00')");
  Abre("FC");
  const std::string marca = "\xC3\xBF";
  // The two lists pair up by position: L1 with 0, L2 with 2 and L3 with 1, adding up to the line's
  // 3. L1 gets no customs line because none of it is sold, and L3 because its record has no
  // origin, which leaves L2.
  Linea("                     1001", "3",
        {{ColArticulos::NroLote, ("|L1" + marca + "|L2" + marca + "|L3" + marca + "|").c_str()},
         {ColArticulos::NroSerie, "|0|2|1|"}});
  // The second pass checks the same voucher again, as after a save that was not completed: the
  // customs line already added must not be added twice.
  for (int vez = 0; vez < 2; ++vez) {
    EXPECT_TRUE(f->DatosValidos()) << Mostrado();
    Grilla& otros = f->Grid("MSFlexGrid3");
    std::vector<std::string> detalle;
    // Row 0 holds the headings, and rows with an empty first cell are free ones.
    for (int i = 1; i < otros.Rows(); ++i) {
      if (!otros.TextMatrix(i, 0).empty()) detalle.push_back(otros.TextMatrix(i, 0));
    }
    EXPECT_EQ(detalle, std::vector<std::string>{"L2 Ent.01/02/2020 Ad. 001 Orig. CHINA"})
        << "attempt " << vez;
  }
}

// The setting is "SI" in any case, as stored: with blanks around it, it is
// some other value and adds no customs line.
TEST_F(Chequeos, ElOrigenDeLotesSeComparaComoEstaGuardado) {
  Ejecutar(
      "INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen, fecha) "
      "VALUES ('L2', '001', 'CHINA', '  1', '2020-02-01 00:00:00')");
  const std::string marca = "\xC3\xBF";
  for (const auto& [valor, lineas] :
       std::vector<std::pair<const char*, size_t>>{{"Si", 1}, {" SI", 0}, {"SI ", 0}}) {
    SCOPED_TRACE(std::string("\"") + valor + "\"");
    Ajuste("IMPRIMEORIGENLOTE", valor);
    Abre("FC");
    // The lot list is a temporary string whose c_str() is valid just until this call ends, so it
    // cannot be kept in a pointer beforehand.
    Linea(
        "                     1001", "3",
        {{ColArticulos::NroLote, ("|L2" + marca + "|").c_str()}, {ColArticulos::NroSerie, "|3|"}});
    EXPECT_TRUE(f->DatosValidos()) << Mostrado();
    Grilla& otros = f->Grid("MSFlexGrid3");
    size_t detalle = 0;
    for (int i = 1; i < otros.Rows(); ++i)
      if (!otros.TextMatrix(i, 0).empty()) ++detalle;
    EXPECT_EQ(detalle, lineas);
  }
}

TEST_F(Chequeos, LaCantidadQueDifiereDeLaPendienteSeRecuerdaParaElGuardado) {
  Abre("FC");
  // Quantity and pending quantity are both 2, so nothing differs and the flag stays down.
  Linea("                     1001", "2", {{ColArticulos::CantidadOrigen, "2"}});
  EXPECT_TRUE(f->DatosValidos()) << Mostrado();
  EXPECT_FALSE(f->DifiereRestoPorAplicar);
  // Here 0 is typed against 4 pending. The difference raises the flag without refusing the
  // voucher, although lines at quantity 0 skip the other line checks.
  Linea("                     1002", "0", {{ColArticulos::CantidadOrigen, "4"}});
  EXPECT_TRUE(f->DatosValidos()) << Mostrado();
  EXPECT_TRUE(f->DifiereRestoPorAplicar) << "also a line with quantity 0";
}

}  // namespace
