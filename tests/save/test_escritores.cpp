// The checks before a save, task lines, balances per account and seller,
// stock reservations and the rounding line: statements composed, run on the
// schema and read back.
#include <gtest/gtest.h>

#include "platform/prompter.h"
#include "tests/save/save_prueba.h"
#include "voucher/columnas_grilla.h"
#include "voucher/lineas_comprobante.h"

namespace prueba {
// The Saldos fixture turns this on before each of its cases and off afterwards. With it off,
// ActualizaAcumulador returns false and adds no statement.
void FijaSaldosDesdeCentral(bool valor);
namespace {

namespace A = ColArticulos;
namespace S = ColServicios;

class Escritores : public PruebaEscritores {};

// One configuration and the message it must give. An empty mensaje also stands for success, so the
// expected return value is derived from it and needs no field of its own.
struct CasoPrevio {
  const char* deposito;  // setting DEPOSITODEFAULT ("" none)
  const char* motivo;    // setting MOTIVOSTOCKDEFAULT
  const char* campo;     // header deposit
  // Whether the row for code '   1' is inserted in the table, whatever the settings say; this
  // separates a code that is not set from one that is set but has no row.
  bool depositoExiste;
  bool motivoExiste;
  const char* mensaje;
};

// With both settings blank the motive is the one reported, so the third case also fixes which
// message wins. A blank code leaves two spaces in the text, while '   1' appears with its padding.
TEST_F(Escritores, ValidacionesPrevias) {
  const CasoPrevio casos[] = {
      {"   1", "   1", "1", true, true, ""},
      {"", "   1", "", true, true, "Debe dar de Alta el Deposito  Desde Tablas"},
      {"", "", "", true, true, "Debe dar de Alta el Motivo de Stock  Desde Tablas"},
      {"   1", "   1", "1", false, true, "Debe dar de Alta el Deposito    1 Desde Tablas"},
      {"   1", "   7", "1", true, false, "Debe dar de Alta el Motivo de Stock    7 Desde Tablas"},
  };
  for (const CasoPrevio& c : casos) {
    SCOPED_TRACE(c.mensaje);
    // The three tables are emptied on each pass, so a row or setting from the previous case cannot
    // satisfy the next one.
    Ejecutar("DELETE FROM TA_CONFIGURACION");
    Ejecutar("DELETE FROM V_TA_DEPOSITO");
    Ejecutar("DELETE FROM V_TA_MOTIVOSTOCK");
    if (*c.deposito) Configura("DEPOSITODEFAULT", c.deposito);
    if (*c.motivo) Configura("MOTIVOSTOCKDEFAULT", c.motivo);
    if (c.depositoExiste) Ejecutar("INSERT INTO V_TA_DEPOSITO (IDDEPOSITO) VALUES ('   1')");
    if (c.motivoExiste) Ejecutar("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK) VALUES ('   1')");
    estado.FijaCampo("IdDeposito", c.campo);
    // Starts with old text because a successful check must clear the message, not just leave it
    // alone.
    std::string mensaje = "anterior";
    EXPECT_EQ(w.ValidacionesPrevias(mensaje), *c.mensaje == 0);
    EXPECT_EQ(mensaje, c.mensaje);
  }
}

TEST_F(Escritores, LineasDeTareas) {
  LineasComprobante g = LineasComprobante::Servicios();
  // Hours as typed and the minutes stored: 1:30 is 60 + 30 = 90, a bare 2 is whole hours, 25:00
  // goes past a day without wrapping, and a blank is 0.
  const struct {
    const char* horas;
    double minutos;
  } horas[] = {{"1:30", 90}, {"2", 120}, {"25:00", 1500}, {"", 0}};
  for (const auto& h : horas) {
    // The cells are deliberately untidy: the description is stored without its outer blanks and
    // its apostrophe, task 7 is padded to four characters, and -1 reads back as true.
    g.AgregaLinea({{S::IdTarea, "7"},
                   {S::Descripcion, " CAMBIO D'ACEITE "},
                   {S::HorasEstimadas, h.horas},
                   {S::ValorHora, "1210"},
                   {S::ImporteSinIVA, "1000"},
                   {S::Total, "1815"},
                   {S::Exento, "-1"}});
  }
  // A line with hours but no task writes no row, which is why the count below is 4 and not 5.
  g.AgregaLinea({{S::Descripcion, "sin tarea"}, {S::HorasEstimadas, "3"}});
  // Only the first row gets a rate here, written with a decimal comma. It reads back as 10.5,
  // while the second row, given none, is stored with 21.
  g.SetTextMatrix(1, S::TasaIVA, "10,5");
  // A statement list starts with one empty entry, the open one. Writers fill it and leave a new
  // empty one at the end, so a list that still has size 1 means nothing was written.
  std::vector<std::string> lista{""};
  w.Actualiza_Tareas(lista, "FC", "000100000045A", g);
  Corre(lista);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTETAREAS").ComoDoble(), 4);
  // Secuencia counts from 1 and the table of cases from 0, hence the i + 1.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Valor("SELECT Horas FROM V_MV_CPTETAREAS WHERE Secuencia = " + std::to_string(i + 1))
                  .ComoDoble(),
              horas[i].minutos);
  }
  EXPECT_EQ(Valor("SELECT Descripcion FROM V_MV_CPTETAREAS WHERE Secuencia = 1").ComoTexto(),
            "CAMBIO DACEITE");
  EXPECT_EQ(Valor("SELECT IdTarea FROM V_MV_CPTETAREAS WHERE Secuencia = 1").ComoTexto(), "   7");
  EXPECT_TRUE(Valor("SELECT Exento FROM V_MV_CPTETAREAS WHERE Secuencia = 1").ComoBooleano());
  EXPECT_EQ(Valor("SELECT AlicIVA FROM V_MV_CPTETAREAS WHERE Secuencia = 1").ComoDoble(), 10.5);
  EXPECT_EQ(Valor("SELECT AlicIVA FROM V_MV_CPTETAREAS WHERE Secuencia = 2").ComoDoble(), 21);
  EXPECT_EQ(Valor("SELECT Total FROM V_MV_CPTETAREAS WHERE Secuencia = 2").ComoDoble(), 1815);
  // A value that is no number is refused rather than stored as 0.
  g.SetTextMatrix(2, S::Total, "mil");
  std::vector<std::string> otra{""};
  EXPECT_THROW(w.Actualiza_Tareas(otra, "FC", "000100000046A", g), ErrorEjecucion);
  // The total is put back to a number first, so the second refusal can only come from the hours.
  g.SetTextMatrix(2, S::Total, "1815").SetTextMatrix(2, S::HorasEstimadas, "dos");
  EXPECT_THROW(w.Actualiza_Tareas(otra, "FC", "000100000046A", g), ErrorEjecucion);
}

// The discount with VAT is worked out backwards: the parts of the voucher are added up and the
// total is taken away. What the total lacks is the discount.
TEST_F(Escritores, DescuentoConIVA) {
  totales.mRepuestosSinIVA = TipoImporte(100);
  totales.mServiciosSinIVA = TipoImporte(50);
  totales.mOtrosSinIVA = TipoImporte(0);
  totales.mImporteIVAInsumos = TipoImporte(21);
  totales.mImpuestoInterno = TipoImporte(4);
  // This tax is subtracted, while the other taxes and the perceptions are added; with the sign
  // changed the result would be 11 and not 9.
  totales.mImpuestoITC = TipoImporte(1);
  totales.mPercepcionIVA = TipoImporte(3);
  totales.mPercepcionIBrutos = TipoImporte(2);
  totales.mTotal = TipoImporte(170);
  // 100 + 50 + 21 + 4 - 1 + 3 + 2 - 170
  EXPECT_EQ(w.fnImpDtoConIVA(), TipoImporte(9));
  // 179 is exactly the sum of the parts, so no discount is left.
  totales.mTotal = TipoImporte(179);
  EXPECT_EQ(w.fnImpDtoConIVA(), TipoImporte(0));
}

class Saldos : public Escritores {
 protected:
  void SetUp() override {
    Escritores::SetUp();
    FijaSaldosDesdeCentral(true);
    Ejecutar(
        "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, Sistema) VALUES ('FC', 1, 'TRAKOS'), "
        "('NC', 1, 'TRAKOS')");
  }
  void TearDown() override {
    // The switch is not a member of the fixture, so it would stay on for the tests that follow if
    // it were not reset here. TearDown also runs after a failed assertion.
    FijaSaldosDesdeCentral(false);
    Escritores::TearDown();
  }
  // Reads one balance of account C0001. An empty seller selects the account's own row; a seller
  // code must be passed as stored, padded to four characters.
  double Saldo(const std::string& vendedor) {
    return Valor("SELECT Saldo FROM MA_CUENTAS_SALDOS WHERE Cuenta = 'C0001' AND idvendedor = " +
                 DB_Dll::SQLValue(vendedor))
        .ComoDoble();
  }
};

TEST_F(Saldos, FacturaDeContadoYNotaDeCredito) {
  // A cash invoice of 121 fully collected: +121 and -121, on account and seller.
  totales.mTotalCobrado = TipoImporte(121);
  std::vector<std::string> lista{""};
  EXPECT_TRUE(w.ActualizaAcumulador(lista, "FC"));
  // Two groups, each with one statement for the account and one for the seller and closed by an
  // empty entry; the last empty entry is the open one.
  EXPECT_EQ(Forma(lista),
            "[if exists (select * ][if exists (select * ][][if exists (select * ][if "
            "exists (select * ][][]");
  Corre(lista);
  EXPECT_EQ(Saldo(""), 0);
  EXPECT_EQ(Saldo("   1"), 0);
  // A credit note of 100, nothing collected, no seller.
  totales.mTotalCobrado = TipoImporte(0);
  totales.mTotal = TipoImporte(100);
  // A blank seller counts as none: the credit note takes the account from 0 to -100 and leaves the
  // seller's row at 0.
  estado.FijaCampo("IdVendedor", " ");
  std::vector<std::string> nc{""};
  w.ActualizaAcumulador(nc, "NC");
  Corre(nc);
  EXPECT_EQ(Saldo(""), -100);
  EXPECT_EQ(Saldo("   1"), 0);
}

TEST_F(Saldos, CuentaConFilasSoloDeVendedores) {
  // Only the seller has a row beforehand. The invoice adds 121 to its 500, giving 621, and the
  // account's row starts from nothing at 121.
  Ejecutar(
      "INSERT INTO MA_CUENTAS_SALDOS (Cuenta, idvendedor, Saldo) VALUES ('C0001', '   1', 500)");
  std::vector<std::string> lista{""};
  w.ActualizaAcumulador(lista, "FC");
  Corre(lista);
  // The account's own row is created: the voucher counts in its balance.
  EXPECT_EQ(Saldo(""), 121);
  EXPECT_EQ(Saldo("   1"), 621);
}

TEST_F(Saldos, SinServidorCentralNoHayNada) {
  FijaSaldosDesdeCentral(false);
  std::vector<std::string> lista{""};
  EXPECT_FALSE(w.ActualizaAcumulador(lista, "FC"));
  EXPECT_EQ(lista.size(), 1u);
}

// Starts each case with two reservations of the same order: one without a lot but with a
// preparation, the other with an apostrophe in its lot and no preparation. Copying them therefore
// exercises both nulls and quoting.
class Reservas : public Escritores {
 protected:
  void SetUp() override {
    Escritores::SetUp();
    Ejecutar(
        "INSERT INTO V_MV_RESERVAS (IDDEPOSITO, IDPREPARACION, TC, IDCOMPROBANTE, IDARTICULO, "
        "IDUNIDAD, CANTIDAD, NROLOTE) VALUES ('   1', 3, 'NP', '000100000009X', 'A1', 'UN', 4, "
        "NULL), "
        "('   1', NULL, 'NP', '000100000009X', 'A2', 'UN', 2.5, 'L''7')");
  }
  // Joins the matching rows as type:article:quantity:lot:preparation, in ID order, with '-' for a
  // null. The condition goes into the SQL as it is, so it must be a complete expression; '1 = 1'
  // takes every row.
  std::string Reservado(const std::string& donde) {
    return Valor(
               "SELECT GROUP_CONCAT(TC || ':' || IDARTICULO || ':' || CANTIDAD || ':' || "
               "COALESCE(NROLOTE, '-') || ':' || COALESCE(IDPREPARACION, '-'), ' ') FROM "
               "(SELECT * FROM V_MV_RESERVAS WHERE " +
               donde + " ORDER BY ID)")
        .ComoTexto();
  }
};

// The grid is empty, so what is reserved comes from the order's stored rows: each is inserted
// again under the delivery note, then the order's own are deleted. A null lot stays null, but a
// null preparation becomes 0.
TEST_F(Reservas, RemitoDeUnPedidoTomaSusReservas) {
  estado.ChkReparto = 1;
  LineasComprobante g = LineasComprobante::Articulos();
  std::vector<std::string> lista{""};
  w.GeneraReservas(lista, "RM", "000100000045R", "NP", "000100000009X", g);
  EXPECT_EQ(Forma(lista), "[insert into V_MV_RES][insert into V_MV_RES][DELETE FROM V_MV_RES][]");
  Corre(lista);
  EXPECT_EQ(Reservado("1 = 1"), "RM:A1:4:-:3 RM:A2:2.5:L'7:0");
}

// Without ChkReparto the order's reservations are deleted and none are made for the invoice. The
// ticket case then turns it on, to show that the voucher type alone is enough to write nothing.
TEST_F(Reservas, SinRepartoLasLibera) {
  LineasComprobante g = LineasComprobante::Articulos();
  std::vector<std::string> lista{""};
  w.GeneraReservas(lista, "FC", "000100000045A", "NP", "000100000009X", g);
  Corre(lista);
  EXPECT_EQ(Reservado("1 = 1"), "");
  // A ticket made from an order: nothing.
  std::vector<std::string> tk{""};
  estado.ChkReparto = 1;
  w.GeneraReservas(tk, "TK", "000100000046B", "NP", "000100000009X", g);
  EXPECT_EQ(tk.size(), 1u);
}

TEST_F(Reservas, LineasPropiasPorLoteYSinLote) {
  estado.ChkReparto = 1;
  // With the header's deposit blank, the configured default is used, and 2 is stored padded as '
  // 2'.
  estado.FijaCampo("IdDeposito", "");
  Configura("DEPOSITODEFAULT", "2");
  LineasComprobante g = LineasComprobante::Articulos();
  // NroLote and NroSerie are parallel lists split by bars, the second holding each lot's quantity.
  // Lots that differ only in case are merged under the first spelling: A takes 2 + 3 = 5 and B
  // takes 1, together the line's 6.
  g.AgregaLinea({{A::IdArticulo, "B1"},
                 {A::IdUnidad, "UN"},
                 {A::Cantidad, "6"},
                 {A::PideLote, "1"},
                 {A::NroLote, "A|B|a"},
                 {A::NroSerie, "2|1|3"}});
  g.AgregaLinea({{A::IdArticulo, "B2"}, {A::IdUnidad, "UN"}, {A::Cantidad, "1,5"}});
  // A plain line with quantity 0 adds no entry at all, unlike the lot line after it, whose zero
  // lot still leaves an empty one.
  g.AgregaLinea({{A::IdArticulo, "B3"}, {A::IdUnidad, "UN"}, {A::Cantidad, "0"}});
  g.AgregaLinea({{A::IdArticulo, "B4"},
                 {A::IdUnidad, "UN"},
                 {A::Cantidad, "1"},
                 {A::PideLote, "1"},
                 {A::NroLote, "Z"},
                 {A::NroSerie, "0"}});
  std::vector<std::string> lista{""};
  w.GeneraReservas(lista, "FC", "000100000045A", "RM", "000100000003R", g);
  // A blank perishable or size cell is written back as "0".
  EXPECT_EQ(g.TextMatrix(2, A::Perecedero), "0");
  EXPECT_EQ(g.TextMatrix(2, A::UsaTalle), "0");
  // Lot line (one entry of two statements), plain line, lot line with nothing.
  EXPECT_EQ(Forma(lista), "[\r\ninsert into V_MV_R][insert into V_MV_RES][][]");
  Corre(lista);
  // The filter on FC leaves out the two order rows inserted by SetUp, which this voucher does not
  // touch because its origin is RM.
  EXPECT_EQ(Reservado("TC = 'FC'"), "FC:B1:5:A:- FC:B1:1:B:- FC:B2:1.5:-:-");
  EXPECT_EQ(Valor("SELECT MIN(IDDEPOSITO) FROM V_MV_RESERVAS WHERE TC = 'FC'").ComoTexto(), "   2");
  // A quantity that is no number, or a lot without its quantity, is refused.
  g.SetTextMatrix(2, A::Cantidad, "uno");
  std::vector<std::string> otra{""};
  EXPECT_THROW(w.GeneraReservas(otra, "FC", "000100000046A", "RM", "000100000003R", g),
               ErrorEjecucion);
  // The quantity is made valid again, so the refusal comes from the lists: three lots against two
  // quantities.
  g.SetTextMatrix(2, A::Cantidad, "1").SetTextMatrix(1, A::NroSerie, "2|1");
  EXPECT_THROW(w.GeneraReservas(otra, "FC", "000100000046A", "RM", "000100000003R", g),
               ErrorEjecucion);
}

// An empty name between bars is a lot in its own right and keeps its quantity, while the closing
// bar adds no further lot.
TEST_F(Reservas, UnLoteSinNombreEsUnLoteConSuCantidad) {
  estado.ChkReparto = 1;
  LineasComprobante g = LineasComprobante::Articulos();
  g.AgregaLinea({{A::IdArticulo, "B1"},
                 {A::IdUnidad, "UN"},
                 {A::Cantidad, "6"},
                 {A::PideLote, "1"},
                 {A::NroLote, "A||a|"},
                 {A::NroSerie, "2|1|3|"}});
  std::vector<std::string> lista{""};
  w.GeneraReservas(lista, "FC", "000100000045A", "RM", "000100000003R", g);
  Corre(lista);
  // 5 of A, then the 1 of the lot without a name, in the order of the list.
  EXPECT_EQ(Valor("SELECT GROUP_CONCAT(CANTIDAD || ':' || TRIM(NROLOTE), ' ') FROM (SELECT * FROM "
                  "V_MV_RESERVAS WHERE TC = 'FC' ORDER BY ID)")
                .ComoTexto(),
            "5:A 1:");
}

// Either flag set to 1 makes the line be read by lot, and both 0 or blank make it plain. PideLote
// is left unset so that only these two flags decide.
TEST_F(Reservas, UnaMarcaQueNoEsVerdaderaNiFalsaEsUnError) {
  estado.ChkReparto = 1;
  struct Caso {
    const char* perecedero;
    const char* talle;
    bool error;
    int reservas;  // rows reserved when there is no error
  };
  // The line has a lot list and a quantity of 4: read by lot it reserves
  // 3 of L1; read plainly, 4 without lot.
  const Caso casos[] = {
      {"0", "0", false, 4}, {"1", "0", false, 3},      {"", "", false, 4},
      {"0", "1", false, 3}, {"tal vez", "0", true, 0}, {"0", "x", true, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.perecedero) + "/" + c.talle);
    // Also removes the rows from SetUp; the SUM below has no filter and would count them.
    Ejecutar("DELETE FROM V_MV_RESERVAS");
    LineasComprobante g = LineasComprobante::Articulos();
    g.AgregaLinea({{A::IdArticulo, "B1"},
                   {A::IdUnidad, "UN"},
                   {A::Cantidad, "4"},
                   {A::Perecedero, c.perecedero},
                   {A::UsaTalle, c.talle},
                   {A::NroLote, "L1|"},
                   {A::NroSerie, "3|"}});
    std::vector<std::string> lista{""};
    if (c.error) {
      EXPECT_THROW(w.GeneraReservas(lista, "FC", "000100000045A", "RM", "000100000003R", g),
                   ErrorEjecucion);
      continue;
    }
    w.GeneraReservas(lista, "FC", "000100000045A", "RM", "000100000003R", g);
    Corre(lista);
    EXPECT_EQ(Valor("SELECT SUM(CANTIDAD) FROM V_MV_RESERVAS").ComoDoble(), c.reservas);
  }
}

// The two sides of an entry and the adjustment expected. A lado of '?' means the call must leave
// that argument as it was, since there is no difference to book.
struct CasoRedondeo {
  const char* debe;
  const char* haber;
  bool invierte;
  bool hay;
  const char* lado;
  const char* importe;
};

// The adjustment is the difference, placed on the smaller side: 100,01 against 100 gives 0,01 on
// H. With invierte the letter returned is the opposite one, for the same amount.
TEST_F(Escritores, LineaDeRedondeoEnElLadoMenor) {
  Configura("CuentaDesCuentosOtorgados", "4102");
  const CasoRedondeo casos[] = {
      {"100", "100", false, false, "?", "0"},     {"100,01", "100", false, true, "H", "0,01"},
      {"100,01", "100", true, true, "D", "0,01"}, {"100", "100,02", false, true, "D", "0,02"},
      {"100", "100,02", true, true, "H", "0,02"},
  };
  for (const CasoRedondeo& c : casos) {
    SCOPED_TRACE(std::string(c.debe) + " / " + c.haber);
    // The '?' marks show whether the call wrote to its output arguments when both sides are equal.
    std::string cuenta = "?", lado = "?";
    TipoImporte importe;
    const TipoImporte debe = TipoImporte::FromTexto(c.debe),
                      haber = TipoImporte::FromTexto(c.haber);
    EXPECT_EQ(
        EscritoresVenta::CalculaAjusteRedondeo(debe, haber, cuenta, importe, lado, c.invierte),
        c.hay);
    EXPECT_EQ(lado, c.lado);
    EXPECT_EQ(importe, TipoImporte::FromTexto(c.importe));
    if (c.hay) {
      EXPECT_EQ(cuenta, "4102");
      // With the line on its side the entry balances.
      const bool alDebe = (std::string(c.lado) == "D") != c.invierte;
      // Inverting is undone before adding. For 100,01 against 100 inverted, the letter is D but
      // the amount belongs to the credit side: 100 + 0,01 matches the debit.
      EXPECT_EQ(alDebe ? debe + importe : debe, alDebe ? haber : haber + importe);
    }
  }
  // The discounts account is still configured, so this shows that CompraCuentaRedondeo takes
  // precedence when both are set.
  Configura("CompraCuentaRedondeo", "5901");
  std::string cuenta, lado;
  TipoImporte importe;
  EscritoresVenta::CalculaAjusteRedondeo(TipoImporte(2), TipoImporte(1), cuenta, importe, lado,
                                         false);
  EXPECT_EQ(cuenta, "5901");
  // Blanks around the setting's value: the row goes to the account the
  // chart holds, not to one named with blanks.
  Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = '  5901   ' WHERE CLAVE = 'CompraCuentaRedondeo'");
  EscritoresVenta::CalculaAjusteRedondeo(TipoImporte(2), TipoImporte(1), cuenta, importe, lado,
                                         false);
  EXPECT_EQ(cuenta, "5901");
}

}  // namespace
}  // namespace prueba
