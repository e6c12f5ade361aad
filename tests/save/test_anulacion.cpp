// The annulment of a stored voucher (whole or not at all, moving back what
// its save moved), the delete script of a voucher being changed and the
// record of the electronic authorisation.
#include <gtest/gtest.h>

#include "platform/prompter.h"
#include "tests/save/save_prueba.h"
#include "voucher/lineas_comprobante.h"

namespace prueba {
// Checks the undo side of the sales writers by storing rows, calling a writer and reading the
// tables back with SQL. GuardaFactura builds a full invoice, partly through the writers run as one
// batch and partly through direct inserts, and the two invoice tests annul it, once with success
// and once with a forced failure. The other tests insert just the rows their case needs. Vouchers
// are found by type plus a key of branch, number and letter, so the keys in the inserts must match
// those passed to the writer or held in `estado`.
void FijaSaldosDesdeCentral(bool valor);
namespace {

class Anulacion : public PruebaEscritores {
 protected:
  void SetUp() override {
    PruebaEscritores::SetUp();
    Ejecutar(
        "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, Sistema, LETRAS, X_SUC_DEFAULT, X_NRO_DESDE, "
        "X_NRO_HASTA, X_ULTIMO_NRO) VALUES ('FC', 1, 'TRAKOS', 'A', 1, 1, 99999999, 1), "
        "('RM', 1, 'TRAKOS', 'R', 1, 1, 99999999, 1), ('VJ', 1, 'TRAKOS', 'X', 1, 1, 99999999, 1)");
  }
  // The central-balance flag is global and outlives the fixture, so it is reset here, which also
  // happens after a failed assertion; otherwise a test that never calls GuardaFactura would
  // inherit it.
  void TearDown() override {
    FijaSaldosDesdeCentral(false);
    PruebaEscritores::TearDown();
  }
  // A voucher stored as its save stores it: header, entry, stock row,
  // applications both ways, reservations taken from an order, balances.
  void GuardaFactura() {
    FijaSaldosDesdeCentral(true);
    estado.ChkReparto = 1;
    // Of the total of 121, 21 counts as collected, which leaves 100: the balance the tests expect
    // after the save and, on a failed annulment, still expect.
    totales.mTotalCobrado = TipoImporte(21);
    // The order's reservation must exist before GeneraReservas runs, since the invoice takes its
    // reservation from this order.
    Ejecutar(
        "INSERT INTO V_MV_RESERVAS (IDDEPOSITO, TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD) VALUES "
        "('   1', 'NP', '000100000009X', 'A1', 4)");
    // The list starts with one empty entry, which Corre skips; the writers add to the same list,
    // so their statements run in one transaction.
    std::vector<std::string> lista{""};
    w.ActualizaDetalleComprobante(lista, "FC", "000100000045A", "1", "1", "000100000009X", "NP",
                                  TipoImporte(1), true, false);
    LineasComprobante g = LineasComprobante::Articulos();
    w.GeneraReservas(lista, "FC", "000100000045A", "NP", "000100000009X", g);
    // The result is kept because AnulaComprobanteGrabado takes it as its last argument.
    saldos = w.ActualizaAcumulador(lista, "FC");
    Corre(lista);
    Ejecutar(
        "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", "
        "IMPORTE, CABIMPORTE, LIVA_TOTAL, LIVA_IMPIVA) VALUES ('FC', '0001', '00000045', 'A', 1, "
        "'C0001', 'D', 121, 121, 121, 21)");
    Ejecutar(
        "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD) VALUES "
        "('FC', '000100000045A', 'A1', -4)");
    // The invoice is the applying voucher in the first row and the origin in the second, so a
    // delete that matched only one side would leave a row behind.
    Ejecutar(
        "INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
        "NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('FC', '0001', '00000045', 'A', 'NP', "
        "'0001', "
        "'00000009', 'X', 121), ('CB', '0001', '00000002', 'X', 'FC', '0001', '00000045', 'A', "
        "21)");
    Ejecutar("INSERT INTO V_MV_MUTUALES (CUENTA, FACTURA) VALUES ('C0001', '000100000045A')");
  }
  // Reads the balance row with a blank seller; the row of seller '   1' is separate and is checked
  // on its own.
  double Saldo() {
    return Valor("SELECT Saldo FROM MA_CUENTAS_SALDOS WHERE Cuenta = 'C0001' AND idvendedor = ''")
        .ComoDoble();
  }
  bool saldos = false;
};

TEST_F(Anulacion, FacturaAnuladaYLoQueMovioVuelve) {
  GuardaFactura();
  EXPECT_EQ(Saldo(), 100);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_RESERVAS WHERE TC = 'FC'").ComoDoble(), 1);
  ASSERT_TRUE(w.AnulaComprobanteGrabado("FC", "000100000045A", saldos));
  EXPECT_TRUE(Valor("SELECT ANULADA FROM V_MV_CPTE").ComoBooleano());
  // The four amounts add up to 384 as stored (121 + 121 + 121 + 21), so a sum of 0 shows that the
  // annulment reached them.
  EXPECT_EQ(
      Valor("SELECT IMPORTE + CABIMPORTE + LIVA_TOTAL + LIVA_IMPIVA FROM MV_ASIENTOS").ComoDoble(),
      0);
  EXPECT_EQ(Valor("SELECT CabNombre FROM MV_ASIENTOS").ComoTexto(),
            "Anulado ** KIOSCO EL PROGRESO");
  // The literal is split because the A of "Anulado" is a hexadecimal digit and would otherwise be
  // read as part of the \xBF escape.
  EXPECT_EQ(Valor("SELECT DETALLE FROM MV_ASIENTOS").ComoTexto(),
            "\xC3\xBF\xC3\xBF"
            "Anulado ** Importe (121) **");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_APLICACION").ComoDoble(), 0);
  EXPECT_TRUE(Valor("SELECT ANULADO FROM V_MV_STOCK").ComoBooleano());
  EXPECT_TRUE(Valor("SELECT FACTURA FROM V_MV_MUTUALES").IsNull());
  // The reservations go back to the order, the balance to where it was.
  EXPECT_EQ(Valor("SELECT TC || IDCOMPROBANTE FROM V_MV_RESERVAS").ComoTexto(), "NP000100000009X");
  EXPECT_EQ(Saldo(), 0);
  EXPECT_EQ(Valor("SELECT Saldo FROM MA_CUENTAS_SALDOS WHERE idvendedor = '   1'").ComoDoble(), 0);
}

TEST_F(Anulacion, EnteraONada) {
  GuardaFactura();
  // One statement of the annulment cannot run: nothing of it is stored.
  Ejecutar("DROP TABLE V_MV_MUTUALES");
  // One answer is scripted for the box that reports the failure; SinPendientes at the end confirms
  // it was used.
  operador.Responde(msg::OK);
  EXPECT_FALSE(w.AnulaComprobanteGrabado("FC", "000100000045A", saldos));
  EXPECT_FALSE(Valor("SELECT ANULADA FROM V_MV_CPTE").ComoBooleano());
  EXPECT_EQ(Valor("SELECT IMPORTE FROM MV_ASIENTOS").ComoDoble(), 121);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_APLICACION").ComoDoble(), 2);
  EXPECT_EQ(Saldo(), 100);
  // The error row survives although the annulment's own changes do not, so it must not be written
  // inside the transaction that is undone.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM AUX_ERR").ComoDoble(), 1);
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(Anulacion, RemitoConSuViaje) {
  estado.TipoComprobante = "RM";
  estado.EsRemitoTransporte = true;
  std::vector<std::string> lista{""};
  w.ActualizaDetalleComprobante(lista, "RM", "000100000012R", "1", "1", "", "", TipoImporte(1),
                                true, false);
  Corre(lista);
  Ejecutar("INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('VJ', '000100000077X')");
  // Only one trip is inserted by hand, so a count of 2 proves that saving the delivery note wrote
  // its own.
  ASSERT_EQ(Valor("SELECT COUNT(*) FROM MV_VIAJES").ComoDoble(), 2);
  ASSERT_TRUE(w.AnulaComprobanteGrabado("RM", "000100000012R", false));
  // Its own trip goes; another trip stays.
  EXPECT_EQ(Valor("SELECT GROUP_CONCAT(IDCOMPROBANTE) FROM MV_VIAJES").ComoTexto(),
            "000100000077X");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_APLICACION").ComoDoble(), 0);
}

TEST_F(Anulacion, NotasDeCreditoYDebito) {
  Ejecutar("INSERT INTO V_MV_BONOS_DETALLE (IDBONO, IDNC) VALUES ('B1', '000100000003A')");
  Ejecutar("INSERT INTO V_MV_MUTUALES (CUENTA, FACTURA) VALUES ('C0001', '000100000003A')");
  ASSERT_TRUE(w.AnulaComprobanteGrabado("NC", "000100000003A", false));
  EXPECT_TRUE(Valor("SELECT IDNC FROM V_MV_BONOS_DETALLE").IsNull());
  // Annulling a credit note releases the voucher bonus but leaves the V_MV_MUTUALES link alone,
  // even with the same key; annulling an invoice clears that link.
  EXPECT_FALSE(Valor("SELECT FACTURA FROM V_MV_MUTUALES").IsNull());
  // A debit note that settled a pending credit note reopens it.
  Ejecutar(
      "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CONCILIADO) VALUES "
      "('NCPE', '0001', '00000008', 'A', 1)");
  Ejecutar(
      "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, TC_ORIGEN, CPTE_ORIGEN) VALUES "
      "('ND', '0001', '00000004', 'A', 'NCPE', '000100000008A')");
  // The type in lblTC and the three AP_ fields name the credit note to reopen: 0001 + 00000008 + A
  // gives 000100000008A, the CPTE_ORIGEN stored above.
  estado.lblTC = "NCPE";
  estado.FijaCampo("AP_Sucursal", "0001");
  estado.FijaCampo("AP_Numero", "00000008");
  estado.FijaCampo("AP_Letra", "A");
  ASSERT_TRUE(w.AnulaComprobanteGrabado("ND", "000100000004A", false));
  EXPECT_FALSE(Valor("SELECT CONCILIADO FROM MV_ASIENTOS WHERE TC = 'NCPE'").ComoBooleano());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC_ORIGEN = 'NCPE'").ComoDoble(), 0);
}

// The prefix "Anulado ** " takes 11 characters, so 39 of the 45 letters fit in 50.
TEST_F(Anulacion, NombreLargoCortadoA50) {
  estado.FijaCampo("Nombre", std::string(45, 'N'));
  Ejecutar(
      "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA) VALUES ('TK', '0001', '00000001', "
      "'B')");
  ASSERT_TRUE(w.AnulaComprobanteGrabado("TK", "000100000001B", false));
  EXPECT_EQ(Valor("SELECT CabNombre FROM MV_ASIENTOS").ComoTexto(),
            "Anulado ** " + std::string(39, 'N'));
}

TEST_F(Anulacion, GuionDeBorradoDeUnComprobanteModificado) {
  estado.TipoComprobante = "NP";
  estado.FijaCampo("SUCURSAL", "0001");
  estado.FijaCampo("NUMERO", "00000009");
  // The trailing blank must not reach the key: the script is expected to look for 000100000009X,
  // as stored.
  estado.FijaCampo("LETRA", "X ");
  for (const char* t : {"V_MV_CPTE_OBSERV", "V_MV_CPTETAREAS", "V_MV_CPTEINSUMOS"})
    Ejecutar(std::string("INSERT INTO ") + t +
             " (TC, IdComprobante) VALUES ('NP', '000100000009X')");
  Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('NP', '000100000009X')");
  Ejecutar("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE) VALUES ('NP', '000100000009X')");
  // The marker stands for a script already in the string; the deletes must go in front of it, so
  // that the old rows are gone before the new ones are written.
  std::string pedido = "-- lo que sigue";
  w.SqlEliminaCpte(pedido);
  EXPECT_EQ(
      pedido.rfind(
          "\r\nDELETE V_MV_CPTE_OBSERV WHERE TC = 'NP' AND IDCOMPROBANTE = '000100000009X'", 0),
      0u)
      << pedido;
  // Only the text before the marker is run, which is the part SqlEliminaCpte added.
  Corre({pedido.substr(0, pedido.find("-- lo que sigue"))});
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE").ComoDoble(), 0);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS").ComoDoble(), 0);
  // The stock row stays because EsModificacionRemito is not yet set; the script deletes stock only
  // for a changed delivery note.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_STOCK").ComoDoble(), 1);
  // Changing a delivery note deletes its stock rows first.
  estado.EsModificacionRemito = true;
  std::string remito;
  w.SqlEliminaCpte(remito);
  EXPECT_EQ(remito.rfind("DELETE V_MV_STOCK WHERE TC = 'NP'", 0), 0u);
}

TEST_F(Anulacion, RegistroElectronico) {
  // A blank statement counts as success and is left as it was, whereas one that is run comes back
  // empty, whether it worked or failed.
  std::string vacio = "   ";
  EXPECT_TRUE(w.GrabaElectronica(vacio));
  EXPECT_EQ(vacio, "   ");
  // Inside the save's transaction: stored with the voucher.
  std::string bien = "INSERT INTO AUX_ERR (Proceso) VALUES ('CAE 7406')";
  gDB().gCnn.BeginTrans();
  EXPECT_TRUE(w.GrabaElectronica(bien));
  // Rolling back takes the inserted row away, which shows that GrabaElectronica joined the open
  // transaction and did not commit by itself.
  gDB().gCnn.RollbackTrans();
  EXPECT_TRUE(bien.empty());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM AUX_ERR").ComoDoble(), 0);
  // A failure is told; outside a transaction it is also recorded.
  std::string mal = "INSERT INTO TABLA_QUE_NO_EXISTE (X) VALUES (1)";
  operador.Responde(msg::OK, "TABLA_QUE_NO_EXISTE");
  EXPECT_FALSE(w.GrabaElectronica(mal));
  EXPECT_TRUE(mal.empty());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM AUX_ERR").ComoDoble(), 1);
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al operador");
  // The failed call emptied the string, so it is filled again; a blank one would return true
  // without running anything.
  mal = "INSERT INTO TABLA_QUE_NO_EXISTE (X) VALUES (1)";
  operador.Responde(msg::OK, "TABLA_QUE_NO_EXISTE");
  gDB().gCnn.BeginTrans();
  EXPECT_FALSE(w.GrabaElectronica(mal));
  gDB().gCnn.RollbackTrans();
  // The count is still the 1 left by the failure outside a transaction: the second failure leaves
  // no record once its transaction is rolled back.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM AUX_ERR").ComoDoble(), 1);
}

}  // namespace
}  // namespace prueba
