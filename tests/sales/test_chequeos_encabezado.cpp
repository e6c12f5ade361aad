// The checks the field rules of the sales screen call: the forced price, the
// article in the price list, the motive's accounts, the sale condition of an
// invoice, the descriptions of the coded boxes, the pending bonos, stored
// orders (view only once applied) and the header of a stored voucher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lookup/lib_frmcons3.h"
#include "session/globales.h"
#include "tests/sales/chequeos_prueba.h"
#include "voucher/cls_totales.h"

namespace {

using prueba::Chequeos;

// One price case. The numbers are texts because they go through FromTexto or straight into grid
// cells, with a decimal comma. `celdas` holds extra cells for the line, `validando` and
// `descuentoGeneral` feed the check of the whole voucher, and an empty `mensaje` means that the
// price is accepted.
struct CasoPrecio {
  const char* tipo;
  const char *maxDto, *maxProforma;
  const char *lista, *ingresado;
  std::vector<std::pair<int, const char*>> celdas;
  bool validando;
  double descuentoGeneral;
  std::string mensaje;
};

// This ends in a blank and the cases add " 10 %" after it, so the expected text has two blanks
// before the number. Trimming either one breaks the comparison.
const std::string kRechazo = "No se puede ingresar un descuento mayor al ";

// The discount is the distance from the list price as a percentage of it: 80 down to 60 is 20 / 80
// = 25. It is refused only above the maximum, so 15 against a maximum of 15 passes.
TEST_F(Chequeos, ElPrecioIngresadoContraElDescuentoMaximo) {
  // FP is measured against the proforma maximum, which is why 15 fails there although gMaxDto is
  // 50. NC, RM and NP are not measured, even at half the price. A price above the list is no
  // discount, and a list price of 0 skips the check, as there is nothing to divide by.
  const CasoPrecio casos[] = {
      {"FC",
       "10",
       "0",
       "100",
       "85",
       {},
       false,
       0,
       kRechazo + " 10 %\r\nPrecio de Lista: 100 precio ingresado: 85 dto calculado: 15"},
      {"FC", "15", "0", "100", "85", {}, false, 0, ""},
      {"FC",
       "12,5",
       "0",
       "100",
       "85",
       {},
       false,
       0,
       kRechazo + " 12.5 %\r\nPrecio de Lista: 100 precio ingresado: 85 dto calculado: 15"},
      {"FP",
       "50",
       "10",
       "100",
       "85",
       {},
       false,
       0,
       kRechazo + " 10 %\r\nPrecio de Lista: 100 precio ingresado: 85 dto calculado: 15"},
      {"TK",
       "10",
       "0",
       "80",
       "60",
       {},
       false,
       0,
       kRechazo + " 10 %\r\nPrecio de Lista: 80 precio ingresado: 60 dto calculado: 25"},
      {"NC", "10", "0", "100", "50", {}, false, 0, ""},
      {"RM", "10", "0", "100", "50", {}, false, 0, ""},
      {"NP", "10", "0", "100", "50", {}, false, 0, ""},
      {"FC", "10", "0", "100", "120", {}, false, 0, ""},
      // Sold in boxes of 12 at 1200: 100 a unit, the list's price.
      {"FC",
       "10",
       "0",
       "100",
       "1200",
       {{ColArticulos::IdUnidad, "CAJ"},
        {ColArticulos::UnidadBaseArticulo, "UN"},
        {ColArticulos::CantidadUD, "12"},
        {ColArticulos::TipoCoeficiente, "*"}},
       false,
       0,
       ""},
      // The whole voucher: the line's 5 and the voucher's 6 together exceed 10.
      {"FC",
       "10",
       "0",
       "100",
       "95",
       {},
       true,
       6,
       kRechazo + " 10 %\r\nPrecio de Lista: 100 precio ingresado: 95 dto calculado: 11"},
      {"FC", "10", "0", "100", "95", {}, false, 6, ""},
      // A list without a price to measure against.
      {"FC", "10", "0", "0", "-5", {}, false, 0, ""},
  };
  for (const CasoPrecio& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " lista " + c.lista + " ingresado " + c.ingresado);
    Abre(c.tipo, "");
    gMaxDto = TipoImporte::FromTexto(c.maxDto);
    gMaxDtoProforma = TipoImporte::FromTexto(c.maxProforma);
    const int fila = Linea("A1001", "1");
    for (const auto& [col, texto] : c.celdas) Articulos().SetTextMatrix(fila, col, texto);
    // PrecioOld holds the list price and Importe_S_IVA the price entered. They are compared per
    // base unit, so the case in boxes compares 1200 / 12 = 100 with 100 and finds no discount.
    Articulos().SetTextMatrix(fila, ColArticulos::PrecioOld, c.lista);
    Articulos().SetTextMatrix(fila, ColArticulos::Importe_S_IVA, c.ingresado);
    Articulos().SetRow(fila);
    // With Revalidando on, the voucher's general discount is added to the line's: 5 + 6 = 11,
    // above 10. The same line with it off counts only its own 5 and passes.
    f->Revalidando = c.validando;
    f->Totales().mDescuento = c.descuentoGeneral;
    // Starts with a text so that an empty expected message proves that the method clears what it
    // receives, and does not merely leave it alone.
    std::string mensaje = "previo";
    f->AnalizaPrecioForzado(mensaje);
    EXPECT_EQ(mensaje, c.mensaje);
  }
}

// A maximum of 0 means no limit. The first call that finds it raises SinTopeDescuento, and while
// that flag is up later calls return without measuring, whatever the maximum has become.
TEST_F(Chequeos, SinMaximoNoSeMiraHastaLaProximaOrden) {
  Abre("FC", "");
  gMaxDto = TipoImporte(0);
  // From 100 down to 1 is a discount of 99 %, so once the flag is down the maximum of 10 must
  // refuse it. The silence before that can only come from the flag.
  const int fila =
      Linea("A1001", "1", {{ColArticulos::PrecioOld, "100"}, {ColArticulos::Importe_S_IVA, "1"}});
  Articulos().SetRow(fila);
  std::string mensaje;
  f->AnalizaPrecioForzado(mensaje);
  EXPECT_TRUE(f->SinTopeDescuento);
  gMaxDto = TipoImporte(10);
  f->AnalizaPrecioForzado(mensaje);
  EXPECT_EQ(mensaje, "") << "until the command dispatch clears it";
  f->SinTopeDescuento = false;
  f->AnalizaPrecioForzado(mensaje);
  EXPECT_NE(mensaje, "");
}

TEST_F(Chequeos, ElArticuloEnLaListaDePreciosDelEncabezado) {
  // List 2 has article 1001 as a sales price (V) and 1002 as a purchase price (C). Article 1002
  // must therefore be refused on a sale although the list number matches. The stored codes are
  // padded, while the cases pass them bare.
  Ejecutar(
      "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO) VALUES "
      "('   2', 'V', '                     1001'), ('   2', 'C', '                     1002')");
  struct Caso {
    const char* tipo;
    bool puedeModificarLista;
    const char *lista, *articulo;
    bool admitido;
  };
  // Without a list there is nothing to check, so 1003 is admitted. An operator who may change the
  // list is still held to it on FC, NC and ND, but not on TK or RM; one who may not is held to it
  // on RM too. A code with quotes in it is looked up as plain text and matches no article.
  const Caso casos[] = {
      {"FC", false, "2", "1001", true},
      {"FC", false, "2", "1002", false},
      {"FC", false, "2", "1003", false},
      {"FC", false, "", "1003", true},
      {"FC", true, "2", "1003", false},
      {"NC", true, "2", "1003", false},
      {"ND", true, "2", "1003", false},
      {"TK", true, "2", "1003", true},
      {"RM", true, "2", "1003", true},
      {"RM", false, "2", "1003", false},
      {"FC", false, "2", "1001' OR '1'='1", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + c.articulo);
    Abre(c.tipo, "");
    f->PuedeModificarLista = c.puedeModificarLista;
    f->Campo("IDLISTA").SetText(c.lista);
    // The edit box holds the code being typed. A refusal must empty it as well as set the error
    // and the message, while an accepted code stays in it.
    f->Ctrl("txtEdit2").SetText(c.articulo);
    bool error = false;
    std::string mensaje;
    EXPECT_EQ(f->ValidaArticuloEnLista(c.articulo, error, mensaje), c.admitido);
    EXPECT_EQ(error, !c.admitido);
    EXPECT_EQ(mensaje, c.admitido ? ""
                                  : "El Artículo informado no existe en la lista de precios "
                                    "especificada");
    EXPECT_EQ(f->Ctrl("txtEdit2").Text(), c.admitido ? c.articulo : "");
  }
}

TEST_F(Chequeos, ElMotivoConCuentasParaLaCondicionDeIva) {
  // The demo has sales motive 1 and purchase motive 1 for condition 1.
  Ejecutar("INSERT INTO V_TA_INPUT_COMPRAS (IDMOTIVOCPRA, CONDIVA) VALUES ('   5', '   1')");
  struct Caso {
    bool proveedor;
    const char *motivo, *imputacion;
    bool acepta;
    const char* mensaje;
  };
  // An empty or blank motive is accepted when an imputation code is present and refused when both
  // are missing. A motive that is given must have accounts for the IVA condition, and the message
  // names the sales or the purchase table according to the case.
  const Caso casos[] = {
      {false, " 1", "", true, ""},
      {false, "2", "", false,
       "No se han informado Cuentas para asignar al Motivo de Venta especificado y la "
       "condición de IVA Especificada... -Verifique las Tablas de Motivos de Venta! "},
      {false, "", "", false, "Debe Informar el Motivo de Venta o el Codigo de Imputación"},
      {false, "  ", "41101", true, ""},
      {true, "5", "", true, ""},
      {true, "2", "", false,
       "No se han informado Cuentas para asignar al Motivo de Compra especificado y la "
       "condición de IVA Especificada... -Verifique las Tablas de Motivos de Compra! "},
      {true, "", "", false, "Debe Informar el Motivo de Compra o el Codigo de Imputación"},
      {false, "1' OR '1'='1", "", false,
       "No se han informado Cuentas para asignar al Motivo de Venta especificado y la "
       "condición de IVA Especificada... -Verifique las Tablas de Motivos de Venta! "},
  };
  Abre("FC");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.motivo);
    // All the cases share one voucher, so each pass sets every box the check depends on; otherwise
    // a value from the previous case would carry over. EsCuentaYOrden is what turns the check to
    // the purchase motives.
    f->EsCuentaYOrden = c.proveedor;
    f->Campo("CONDICIONIVA").SetText("1");
    f->Campo("CodigoImputacion").SetText(c.imputacion);
    std::string mensaje;
    EXPECT_EQ(f->ValidaImputacionMotivo(c.motivo, mensaje), c.acepta);
    EXPECT_EQ(mensaje, c.mensaje);
  }
}

// One call to VerRelacion looks up all the coded boxes. A code that is found shows its
// description, an empty box shows "...", and an unknown code warns the operator, raises
// CampoConError and leaves its label blank.
TEST_F(Chequeos, LasDescripcionesDeLasCajasCodificadas) {
  Abre("FC");
  f->Campo("IDPROVINCIA").SetText("XX");
  f->Campo("CONDICIONIVA").SetText("1");
  f->Campo("IdVendedor").SetText("1");
  f->Campo("IDLISTA").SetText("");
  f->Campo("IDCOND_CPRA_VTA").SetText("2");
  f->Campo("IdMotivoVta").SetText("");
  // Inserted only when absent, since the demo data may already have this condition. For the same
  // reason the test below asks just for some description, not for this exact text.
  Ejecutar(
      "INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) SELECT '   1', 'RESPONSABLE INSCRIPTO' "
      "WHERE NOT EXISTS (SELECT 1 FROM TA_CONDIVA WHERE CODIGO = '   1')");
  operador.Responde(msg::OK, "Codigo Inexistente, Tabla TA_ESTADOS");
  // Lowered first so that the true expected after the call is known to come from the failed
  // province.
  f->CampoConError = false;
  const std::string nombreVendedor = f->Campo("IdVendedor").ToolTipText();
  f->VerRelacion();
  EXPECT_TRUE(f->CampoConError);
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al operador...");
  // Labels are tied to their boxes by DataField, compared without regard to case, which is why
  // "IdLista" finds the label of IDLISTA. The fallback text keeps a missing label from passing as
  // one with an empty caption.
  auto descripcion = [&](const char* campo) {
    for (Control* l : f->Arreglo("lblDesc").Elementos())
      if (IgualesSinCaso(l->DataField(), campo)) return l->Caption();
    return std::string("sin etiqueta");
  };
  EXPECT_EQ(descripcion("IDPROVINCIA"), "");
  // The rejected text is left selected, both characters of "XX", so that typing replaces it.
  EXPECT_EQ(f->Campo("IDPROVINCIA").SelLength(), 2);
  EXPECT_EQ(descripcion("IdVendedor"), "Gomez, Maria Laura");
  EXPECT_EQ(descripcion("IDCOND_CPRA_VTA"), "Cuenta Corriente 30 Dias");
  EXPECT_EQ(descripcion("IdLista"), "...");
  EXPECT_EQ(descripcion("IdMotivoVta"), "...");
  EXPECT_NE(descripcion("CONDICIONIVA"), "");
  EXPECT_EQ(f->Campo("IdVendedor").ToolTipText(), nombreVendedor)
      << "the description goes to its label only; the box keeps its own name";
  EXPECT_TRUE(operador.SinPendientes());

  // A sales list typed for an invoice on behalf of a supplier is not a list of its kind.
  f->Campo("IDPROVINCIA").SetText("");
  // The province was emptied above, so the list is the one code left to fail and the single answer
  // queued belongs to it. The prefix "C" makes the lookup search purchase lists, where this number
  // must not be found.
  f->Campo("IDLISTA").SetText("1");
  f->PrefijoTablas = "C";
  operador.Responde(msg::OK, "Codigo Inexistente, Tabla V_MA_PRECIOSCAB");
  f->VerRelacion();
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(Chequeos, LosBonosPendientesSeOfrecen) {
  // A bono is pending while it carries no voucher. The one of C0001 has Null in TC and
  // IDCOMPROBANTE; the one of C0002 already names an invoice.
  Ejecutar(
      "INSERT INTO V_MV_BONOS (IDTIPOBONO, IDBONO, CUENTA, TC, IDCOMPROBANTE) VALUES "
      "('   1', '10', 'C0001', NULL, NULL), ('   1', '11', 'C0002', 'FC', '000100000001A')");
  int cargas = 0;
  Abre("FC");
  // The loading of pending items is replaced by a counter, so the test can tell whether the
  // operator's answer led to a load. It also checks the button number that is passed on.
  f->Servicios.CargaDesdePendientes = [&](FrmMvTrakos&, int boton) {
    EXPECT_EQ(boton, 5);
    ++cargas;
  };
  operador.Responde(msg::Yes, "Tiene bonos pendientes de facturar.\r\n¿Desea visualizarlos?");
  f->AvisaBonosPendientes();
  EXPECT_EQ(cargas, 1);
  // After a No the counter must stay at 1, the load from the Yes before it.
  operador.Responde(msg::No, "Tiene bonos pendientes");
  f->AvisaBonosPendientes();
  EXPECT_EQ(cargas, 1);
  f->Campo("CUENTA").SetText("C0002");  // its only bono was invoiced
  // No answer is queued for this call because no question is due.
  f->AvisaBonosPendientes();
  EXPECT_TRUE(operador.SinPendientes());
}

// Starts each test with a stored order NP of C0002 that has article 1001, its key already typed in
// the header and the loading service replaced by a recorder. The tests differ in which vouchers
// have been applied to that order.
class Pedidos : public Chequeos {
 protected:
  void SetUp() override {
    Chequeos::SetUp();
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA) VALUES "
        "('NP', '000100000007X', 0, 'C0002')");
    Ejecutar(
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdArticulo) VALUES "
        "('NP', '000100000007X', '                     1001')");
    Abre("NP");
    // Stands in for the loading of a voucher: it notes what was asked for and reports success, so
    // the tests see which order would be loaded without filling the grid.
    f->Servicios.AsignarDatosComprobante = [this](FrmMvTrakos&, const std::string& tc,
                                                  const std::string& id) {
      cargado = tc + "/" + id;
      return true;
    };
    // The boxes hold the key as an operator types it. The check has to pad the branch to four
    // digits and the number to eight to reach the stored '000100000007X'.
    f->Campo("SUCURSAL").SetText("1");
    f->Campo("NUMERO").SetText("7");
    f->Campo("LETRA").SetText("X");
    // Prompts without a queued answer are tolerated here, and the tests look at Mostrados()
    // instead. A test that needs strict prompts turns this back on.
    operador.FallaSiInesperado(false);
  }
  // Records that the given voucher was applied to the fixture's order. The origin columns are
  // fixed to NP 0001-00000007 X, so the arguments describe just the applying voucher.
  void Aplicacion(const char* tc, const char* sucursal, const char* numero, const char* letra) {
    Ejecutar(std::string("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
                         "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN) VALUES ('") +
             tc + "', '" + sucursal + "', '" + numero + "', '" + letra +
             "', 'NP', '0001', '00000007', 'X')");
  }
  // Type and key of the last order sent to the loading service; empty while nothing has been
  // loaded.
  std::string cargado;
};

// An order already applied is still loaded, but view only. The lock has to outlast later calls
// that open the body, and must end with Inicializa so that it does not reach the next voucher.
TEST_F(Pedidos, UnPedidoAplicadoSeCargaSoloParaVerse) {
  Aplicacion("FC", "0001", "00000123", "A");
  Aplicacion("RM", "0002", "00000005", "R");
  // The VJ is there to be ignored: it must not appear among the vouchers listed in the message.
  Aplicacion("VJ", "0001", "00000009", "X");
  std::string mensaje;
  f->ValidacionesNotasPedidos(mensaje);
  // Each voucher follows a "\r" as its type, a dash, and the branch, number and letter run
  // together: 0001, 00000123 and A give FC-000100000123A.
  const std::string esperado =
      "La Nota de Pedido Ingresada, se encuentra afectada por los siguientes comprobantes : "
      "\rFC-000100000123A\rRM-000200000005R\rNo se podrá modificar el comprobante solamente "
      "podrá visualizarlo.";
  EXPECT_EQ(mensaje, esperado);
  // Stops the test when nothing was shown, since the next lines index the first prompt.
  ASSERT_FALSE(operador.Mostrados().empty());
  EXPECT_EQ(operador.Mostrados()[0].texto, esperado);
  EXPECT_EQ(operador.Mostrados()[0].botones, msg::YesNo | msg::Question);
  EXPECT_EQ(cargado, "NP/000100000007X");
  EXPECT_EQ(Texto("CUENTA"), "C0002");
  EXPECT_TRUE(f->EncabezadoBloqueado);
  EXPECT_FALSE(f->CargadoDesdePedido);
  EXPECT_TRUE(f->CpteSoloLectura);
  EXPECT_FALSE(f->Kivbar1.Propiedad(1)) << "view only: no save";
  // Whatever opens the body again keeps the save off, until the next voucher.
  f->DetalleOn(true);
  EXPECT_FALSE(f->Kivbar1.Propiedad(1));
  // Inicializa lowers the view-only flag, and the DetalleOn that follows may then turn the save
  // on. In the opposite order DetalleOn would still meet the flag and keep it off.
  f->Inicializa();
  EXPECT_FALSE(f->CpteSoloLectura);
  f->DetalleOn(true);
  EXPECT_TRUE(f->Kivbar1.Propiedad(1));
}

// A VJ alone does not tie up the order: it loads as usual, without a message and with the save
// available.
TEST_F(Pedidos, UnPedidoConSoloUnViajeSeModificaSinAviso) {
  Aplicacion("VJ", "0001", "00000009", "X");
  std::string mensaje;
  f->ValidacionesNotasPedidos(mensaje);
  EXPECT_EQ(mensaje, "");
  EXPECT_EQ(cargado, "NP/000100000007X");
  EXPECT_FALSE(f->CpteSoloLectura);
  EXPECT_TRUE(f->Kivbar1.Propiedad(1));
  // Unexpected prompts do not fail in this fixture, so the absence of the warning has to be
  // checked by hand. Other prompts may appear.
  for (const PromptMostrado& p : operador.Mostrados())
    EXPECT_EQ(p.texto.find("afectada"), std::string::npos);
}

// Number 8 is not stored. The loading service must not be called, and the header stays open so
// that the key can be corrected.
TEST_F(Pedidos, UnPedidoQueNoExisteNoSeCarga) {
  f->Campo("NUMERO").SetText("8");
  std::string mensaje;
  f->ValidacionesNotasPedidos(mensaje);
  EXPECT_EQ(cargado, "");
  EXPECT_FALSE(f->EncabezadoBloqueado);
}

// An article in the order is accepted without a question. For one that is not, the operator
// decides: No refuses it and Yes lets it in, so the result follows the answer.
TEST_F(Pedidos, ElArticuloQueNoEstaEnElPedidoSePregunta) {
  Recordset rs;
  EXPECT_TRUE(f->ValidaArticuloEnPedido("1001", "0001", "00000007", "X", rs));
  EXPECT_TRUE(operador.Mostrados().empty());
  // Makes prompts strict again after SetUp relaxed them, so a question other than the one queued
  // is noticed.
  operador.FallaSiInesperado(true);
  operador.Responde(msg::No, "El Articulo que esta introduciendo no existe en el pedido");
  EXPECT_FALSE(f->ValidaArticuloEnPedido("1002", "0001", "00000007", "X", rs));
  EXPECT_EQ(operador.Ultimo().titulo, "Facturación de Notas de Pedido");
  operador.Responde(msg::Yes, "no existe en el pedido");
  EXPECT_TRUE(f->ValidaArticuloEnPedido("1002", "0001", "00000007", "X", rs));
}

// Stores one invoice and applies its header to the screen. What is tested is which value wins in
// each box: the stored one, the customer's, or what was there before.
class CabeceraGuardada : public Chequeos {
 protected:
  // Both arguments go into the SQL as they are, so the caller writes the quotes or passes NULL.
  // This is how the tests choose between a stored value and a Null.
  void Guarda(const std::string& deposito, const std::string& clase) {
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, SucursalCuenta, "
        "NOMBRE, TELEFONO, DOMICILIO, Localidad, CodigoPostal, IDPROVINCIA, "
        "NroComprobanteAsociado, CondicionIva, DOCUMENTOTIPO, DOCUMENTONUMERO, ClasePrecio, "
        "IdDeposito, idmotivocpravta, IDCOND_CPRA_VTA, IdVendedor, IdLista, Moneda, "
        "Cotizacion, PorcDescuento1, PorcDescuento2, PorcDescuento3, PorcDescuento4) VALUES "
        "('FC', '000100000055A', 0, 'C0002', 0, 'NOMBRE GUARDADO', '555', 'CALLE 1', "
        "'PARANA', '3100', '  21', 'OC-9', '   6', '  96', '12345678', " +
        clase + ", " + deposito + ", NULL, '   2', '   1', '   2', '2', 1234.5, 5, 0, 2.5, 0)");
  }
  void Aplica() {
    Recordset rs;
    gDB().AbrirRecordset("SELECT * FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000055A'", rs);
    f->AsignaDatosEncabezadoCpte(rs);
  }
};

// Setting the account runs its check first, which fills the boxes from the customer; the stored
// values then go on top. The exceptions are the point of the test: a Null class empties its box, a
// Null motive does not touch it, and the document is taken only into an empty box.
TEST_F(CabeceraGuardada, LosValoresGuardadosGananALosDelCliente) {
  Guarda("'   3'", "NULL");  // a deposit of business unit 2
  Abre("FC");
  // These values belong neither to the customer nor to the stored voucher, so each result shows
  // whether its box was overwritten, emptied or left alone.
  f->Campo("CLASEPR").SetText("7");
  f->Campo("IdMotivoVta").SetText("9");
  f->Campo("DOCUMENTONUMERO").SetText("");
  f->Campo("DOCUMENTOTIPO").SetText("80");
  // A stored discount of 0 is a value like any other and must replace this 99.
  f->PorcDescuento2 = 99;
  Aplica();
  EXPECT_EQ(Texto("CUENTA"), "C0002");
  EXPECT_EQ(Texto("Nombre"), "NOMBRE GUARDADO");
  EXPECT_EQ(Texto("DOMICILIO"), "CALLE 1");
  EXPECT_EQ(Texto("LOCALIDAD"), "PARANA");
  EXPECT_EQ(Texto("CODIGOPOSTAL"), "3100");
  EXPECT_EQ(Texto("IDPROVINCIA"), "21");
  EXPECT_EQ(Texto("NroComprobanteAsociado"), "OC-9");
  EXPECT_EQ(Texto("CONDICIONIVA"), "6");
  EXPECT_EQ(Texto("DOCUMENTOTIPO"), "80") << "a document already there is kept";
  EXPECT_EQ(Texto("DOCUMENTONUMERO"), "30445601655")
      << "the account check filled the customer's document; the stored one only fills an empty box";
  EXPECT_EQ(Texto("CLASEPR"), "") << "a Null class empties the box";
  EXPECT_EQ(Texto("IDDEPOSITO"), "1") << "the operator's deposit, not another unit's";
  EXPECT_EQ(Texto("IdMotivoVta"), "1")
      << "a Null motive leaves the box as the account check left it (the default motive)";
  EXPECT_EQ(Texto("IDCOND_CPRA_VTA"), "2");
  EXPECT_EQ(Texto("IdVendedor"), "1");
  EXPECT_EQ(Texto("IDLISTA"), "2");
  EXPECT_EQ(f->PorcDescuento1, 5);
  EXPECT_EQ(f->PorcDescuento2, 0);
  EXPECT_EQ(f->PorcDescuento3, 2.5);
  EXPECT_TRUE(f->Ctrl("CmbMoneda").Enabled()) << "one currency: the list is not touched";
}

TEST_F(CabeceraGuardada, ElDepositoNuloNoSeMiraYLaMonedaQuedaFija) {
  Guarda("NULL", "3");
  Abre("FC");
  // A deposit that is neither the stored one nor the operator's, so that finding "1" afterwards
  // shows the account check replaced it.
  f->Campo("IDDEPOSITO").SetText("   4");
  Control& monedas = f->Ctrl("CmbMoneda");
  // The list is filled by hand because the result depends on positions. Entries count from 0 and
  // currency codes from 1, so the stored currency 2 must select entry 1, DOLARES.
  monedas.Clear();
  for (const char* m : {"PESOS", "DOLARES", "EUROS"}) monedas.AddItem(m);
  gUsaMultiplesMonedas = true;
  Aplica();
  EXPECT_EQ(Texto("IDDEPOSITO"), "1")
      << "a Null deposit leaves the box as the account check left it, not the typed one";
  EXPECT_EQ(Texto("CLASEPR"), "3");
  EXPECT_EQ(monedas.ListIndex(), 1);
  EXPECT_FALSE(monedas.Enabled());
  EXPECT_EQ(f->MonedaCpte, "2");
  EXPECT_EQ(f->CotizacionCpte, TipoImporte::FromTexto("1234,5")) << "the stored rate";
}

// A credit note whose "Aplicacion" boxes name a stored invoice in dollars of
// its account turns to the invoice's currency and keeps the invoice's rate
// as the key is typed; a key of another account's invoice changes nothing.
TEST_F(CabeceraGuardada, LaNotaQueNombraUnaFacturaEnDolaresTomaSuMoneda) {
  Guarda("NULL", "3");  // FC 0001-00000055 A of C0002 in currency 2 at 1.234,50
  // `indice` is the entry expected in the currency list: 1 when the invoice belongs to the note's
  // account, and 0, the starting entry, when it does not.
  const struct {
    const char* cuenta;
    int indice;
  } casos[] = {{"C0002", 1}, {"C0001", 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cuenta);
    Abre("NC", c.cuenta);
    Control& monedas = f->Ctrl("CmbMoneda");
    monedas.Clear();
    for (const char* m : {"PESOS", "DOLARES", "EUROS"}) monedas.AddItem(m);
    // Starts from the local currency at a rate of 1, so any difference found later was caused by
    // typing the key.
    monedas.SetListIndex(0);
    f->MonedaCpte = "1";
    f->CotizacionCpte = TipoImporte(1);
    gUsaMultiplesMonedas = true;
    for (const auto& [campo, valor] : {std::pair<const char*, const char*>{"AP_SUCURSAL", "1"},
                                       {"AP_NUMERO", "55"},
                                       {"AP_LETRA", "A"}}) {
      // Each box is validated as soon as it is filled, as when the operator moves through them.
      // The key is complete only at the third pass: 1, 55 and A stand for 0001-00000055 A, and no
      // invoice can be found before that.
      f->Campo(campo).SetText(valor);
      f->CampoValida(f->Campo(campo));
    }
    // The flag is global, so it is put back before the next case opens its voucher.
    gUsaMultiplesMonedas = false;
    EXPECT_EQ(monedas.ListIndex(), c.indice);
    // For the other account the unchanged list entry is the whole check; the lines below describe
    // a note that took the invoice's currency.
    if (c.indice == 0) continue;
    EXPECT_FALSE(monedas.Enabled());
    EXPECT_EQ(f->MonedaCpte, "2");
    EXPECT_EQ(f->CotizacionCpte, TipoImporte::FromTexto("1234,5")) << "the invoice's rate";
  }
}

}  // namespace
