// The letter of the voucher on the demo database: the letter itself, point
// of sale and number range, new, stored, stored and annulled vouchers (with
// and without the annulment trail, with an empty annulled mark), the re-check
// renumbering, the fiscal printer's removal of a stored copy, an accounting
// entry without voucher, and the modification of stored delivery notes and
// orders.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "tests/sales/validacion/validacion_prueba.h"

namespace {

class ReglaLetra : public prueba::Validacion {
 protected:
  // The header of voucher `tc` point of sale 1, number `numero`.
  void Comprobante(const char* tc, const char* numero) {
    Tipo(tc);
    f->Campo("SUCURSAL").SetText("0001");
    f->Campo("NUMERO").SetText(numero);
    f->Campo("FECHA").SetText("14/12/2026");
  }
  void Guardado(const char* tc, const char* id, const char* anulada, const char* origen = "NULL",
                const char* comprobanteOrigen = "NULL") {
    const std::string i(id);
    Ejecutar(
        std::string("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, "
                    "LETRA, CUENTA, NOMBRE, ANULADA, TCORIGEN, COMPROBANTEORIGEN) VALUES ('") +
        tc + "', '" + i + "', 0, '" + i.substr(0, 4) + "', '" + i.substr(4, 8) + "', '" +
        i.substr(12) + "', 'C0003', 'RESTAURANTE LA ESQUINA', " + anulada + ", " + origen + ", " +
        comprobanteOrigen + ")");
  }
  int64_t Guardados(const char* id) {
    return Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = " + DB_Dll::SQLValue(id))
        .ComoEntero();
  }
};

TEST_F(ReglaLetra, LaLetraElPuntoDeVentaYElRango) {
  Comprobante("FC", "00000005");
  const char* letra = "La Letra Informada es Incorrecta, debe ser A, B, C, E, R, X, M";
  for (const char* mala : {"Z", "1", "'", "AB", "ñ"}) {
    operador.Responde(msg::OK, letra);
    EXPECT_FALSE(Valida("LETRA", mala)) << mala;
  }
  EXPECT_TRUE(Valida("LETRA", "A")) << Mostrado();
  EXPECT_TRUE(Valida("LETRA", "b")) << Mostrado();
  EXPECT_EQ(f->LetraAnterior, "b");
  // A letter without number range for the type.
  operador.Responde(msg::OK, "Debe configurar la numeraci");
  EXPECT_FALSE(Valida("LETRA", "R"));
  // A point of sale that the type does not issue from.
  Comprobante("FC", "00000005");
  f->Campo("SUCURSAL").SetText("0007");
  operador.Responde(msg::OK, "El punto de venta informado no corresponde con la configuración");
  EXPECT_FALSE(Valida("LETRA", "A"));
  // A number past the range.
  Ejecutar("UPDATE V_TA_CPTE SET A_NRO_HASTA = 3 WHERE CODIGO = 'FC'");
  f->Campo("SUCURSAL").SetText("0001");
  operador.Responde(msg::OK, "NRO HASTA");
  EXPECT_FALSE(Valida("LETRA", "A"));
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
}

TEST_F(ReglaLetra, UnComprobanteGuardado) {
  Guardado("FC", "000100000005A", "0");
  Comprobante("FC", "00000005");
  operador.Responde(msg::OK, "El Comprobante ya fue Cargado!!!");
  EXPECT_FALSE(Valida("LETRA", "A"));
  // An empty annulled mark is a voucher never annulled: refused, and kept.
  Ejecutar("UPDATE V_MV_CPTE SET ANULADA = NULL WHERE IDCOMPROBANTE = '000100000005A'");
  operador.Responde(msg::OK, "El Comprobante ya fue Cargado!!!");
  EXPECT_FALSE(Valida("LETRA", "A"));
  EXPECT_EQ(Guardados("000100000005A"), 1);
  // The voucher's re-check takes the next free number instead.
  f->Revalidando = true;
  EXPECT_TRUE(Valida("LETRA", "A")) << Mostrado();
  EXPECT_NE(Texto("NUMERO"), "00000005");
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(ReglaLetra, UnComprobanteAnuladoSeInformaConSuRastro) {
  Guardado("FC", "000100000005A", "1");
  Comprobante("FC", "00000005");
  operador.Responde(msg::OK, "El Comprobante Fue Anulado Previamente ");
  EXPECT_TRUE(Valida("LETRA", "A"));
  // A trail kept under another type says nothing of this voucher.
  Ejecutar(
      "INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, Tipo_accion, FECHAHORA, Usuario, PC, "
      "SYSTEMUSER) VALUES ('OT', '000100000005A', 'B', '2026-12-01 10:00:00', 'otro', 'CAJA9', "
      "'OTRO')");
  operador.Responde(msg::OK, "El Comprobante Fue Anulado Previamente ");
  EXPECT_TRUE(Valida("LETRA", "A"));
  EXPECT_EQ(Mostrado().find("CAJA9"), std::string::npos) << Mostrado();
  Ejecutar(
      "INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, Tipo_accion, FECHAHORA, Usuario, PC, "
      "SYSTEMUSER) VALUES ('FC', '000100000005A', 'IN', '2026-12-02 09:00:00', 'ana', 'CAJA1', "
      "'ANA'), ('FC', '000100000005A', 'B', '2026-12-02 10:30:00', 'juan', 'CAJA2', 'JUAN')");
  operador.Responde(msg::OK,
                    "El Comprobante Fue Anulado Previamente en la Terminal CAJA2 Por el Usuario de "
                    "Redjuan (JUAN) el 02/12/2026 10:30:00");
  EXPECT_TRUE(Valida("LETRA", "A"));
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
  EXPECT_EQ(Guardados("000100000005A"), 1) << "nothing removed without the fiscal printer";
}

TEST_F(ReglaLetra, ConImpresoraFiscalUnGuardadoSeOfreceAnular) {
  Guardado("FC", "000100000005A", "0");
  Comprobante("FC", "00000005");
  f->PEnControladorFiscal = true;
  operador.Responde(msg::No, "ya se encuentra registrado,-Desea que el Sistema anule");
  operador.Responde(msg::OK,
                    "El Comprobante ya fue Cargado!, si está utilizando un Controlador Fiscal, "
                    "deberá Eliminar (Desde el Menú utilidades) el Comprobante FC 000100000005A");
  EXPECT_FALSE(Valida("LETRA", "A"));
  EXPECT_EQ(Guardados("000100000005A"), 1);
  operador.Responde(msg::Yes, "ya se encuentra registrado");
  EXPECT_TRUE(Valida("LETRA", "A")) << Mostrado();
  EXPECT_EQ(Guardados("000100000005A"), 0);
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
}

// A removal the database refuses (rolled back) removes nothing: the stored
// voucher stands, so its number is refused as loaded, never taken as free.
TEST_F(ReglaLetra, UnaAnulacionQueFallaNoLiberaElNumero) {
  Guardado("FC", "000100000005A", "0");
  Comprobante("FC", "00000005");
  f->PEnControladorFiscal = true;
  // A trigger is no statement of the program's dialect: the engine takes it itself.
  sqlite3* bd = nullptr;
  ASSERT_EQ(sqlite3_open(archivo.c_str(), &bd), SQLITE_OK);
  sqlite3_busy_timeout(bd, 5000);
  EXPECT_EQ(sqlite3_exec(bd,
                         "CREATE TRIGGER NoSeBorra BEFORE DELETE ON V_MV_CPTE BEGIN SELECT "
                         "RAISE(ABORT, 'borrado no permitido'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(bd);
  sqlite3_close(bd);
  operador.Responde(msg::Yes, "ya se encuentra registrado");
  operador.Responde(msg::OK, "borrado no permitido");
  operador.Responde(msg::OK, "El Comprobante ya fue Cargado!, si está utilizando un Controlador");
  EXPECT_FALSE(Valida("LETRA", "A")) << Mostrado();
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
  EXPECT_EQ(Guardados("000100000005A"), 1);
}

TEST_F(ReglaLetra, UnAsientoConClienteSinComprobante) {
  Ejecutar(
      "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE, FECHA) VALUES "
      "('FC', '0001', '00000006', 'A', 'C0001', 100, '2026-12-01 00:00:00')");
  Comprobante("FC", "00000006");
  operador.Responde(msg::OK, "El Comprobante ya fue Cargado!!!");
  EXPECT_FALSE(Valida("LETRA", "A"));
}

TEST_F(ReglaLetra, UnPedidoGuardadoSeAbreParaVer) {
  Guardado("NP", "000100000002X", "0");
  Comprobante("NP", "00000002");
  // Opening the stored order for viewing needs the stored-voucher load of this terminal.
  operador.Responde(msg::OK, "La carga de comprobantes registrados");
  EXPECT_TRUE(Valida("LETRA", "X")) << Mostrado();
  EXPECT_TRUE(f->PedidoExistente);
  // Its re-check keeps the number and refuses it outside the modification mode.
  f->Revalidando = true;
  operador.Responde(msg::OK, "El Comprobante ya fue Cargado!!!");
  EXPECT_FALSE(Valida("LETRA", "X"));
  EXPECT_EQ(Texto("NUMERO"), "00000002");
}

TEST_F(ReglaLetra, ModificacionDeRemitosGuardados) {
  f->EsModificacionRemitos = true;
  Comprobante("RM", "00000003");
  operador.Responde(msg::OK, "El Comprobante no existe!!!");
  EXPECT_FALSE(Valida("LETRA", "R"));

  Guardado("RM", "000100000003R", "0");
  EXPECT_TRUE(Valida("LETRA", "R")) << Mostrado();
  EXPECT_EQ(Texto("CUENTA"), "C0003") << "the stored header is loaded";
  // Applied only by a trip: still not invoiced.
  Ejecutar(
      "INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
      "NUMERO_ORIGEN, LETRA_ORIGEN) VALUES ('VJ', '0001', '00000001', 'X', 'RM', '0001', "
      "'00000003', 'R')");
  EXPECT_TRUE(Valida("LETRA", "R")) << Mostrado();
  Ejecutar(
      "INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
      "NUMERO_ORIGEN, LETRA_ORIGEN) VALUES ('FC', '0001', '00000009', 'A', 'RM', '0001', "
      "'00000003', 'R')");
  operador.Responde(msg::OK, "El Comprobante ya fue Facturado... 000100000009A");
  EXPECT_FALSE(Valida("LETRA", "R"));

  Guardado("RM", "000100000004R", "0", "'NP'", "'000100000002X'");
  f->Campo("NUMERO").SetText("00000004");
  operador.Responde(msg::OK,
                    "El Comprobante fue originado por la Nota de Pedido  000100000002X No se "
                    "permite modificar Remitos originados por un Pedido!");
  EXPECT_FALSE(Valida("LETRA", "R"));
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
}

TEST_F(ReglaLetra, ModificacionDePedidosGuardados) {
  f->EsModificacionPedidos = true;
  Guardado("NP", "000100000002X", "0");
  Comprobante("NP", "00000002");
  // Opening the stored order for viewing needs the stored-voucher load of this terminal.
  operador.Responde(msg::OK, "La carga de comprobantes registrados");
  EXPECT_TRUE(Valida("LETRA", "X")) << Mostrado();
  Ejecutar(
      "INSERT INTO MV_PREPARACION_DETALLES (IDPREPARACION, TC, IDCOMPROBANTE, IDARTICULO) VALUES "
      "(7, 'NP', '000100000002X', 'A1001')");
  operador.Responde(msg::OK, "La carga de comprobantes registrados");
  operador.Responde(msg::OK,
                    "El Comprobante se encuentra en la preparacion de pedidos numero 7 No se puede "
                    "modificar pedidos preparados");
  EXPECT_FALSE(Valida("LETRA", "X"));
  Ejecutar("DELETE FROM MV_PREPARACION_DETALLES");
  Ejecutar(
      "INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, "
      "NUMERO_ORIGEN, LETRA_ORIGEN) VALUES ('RM', '0001', '00000004', 'R', 'NP', '0001', "
      "'00000002', 'X')");
  // The stored order opened for viewing tells what it was applied to.
  operador.Responde(msg::No, "afectada por los siguientes comprobantes");
  operador.Responde(msg::OK, "La carga de comprobantes registrados");
  operador.Responde(msg::OK,
                    "El Comprobante ya fue procesado en el comprobante... RM 000100000004R");
  EXPECT_FALSE(Valida("LETRA", "X"));
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
}

}  // namespace

namespace {

// A cash invoice to the final consumer is a "B" invoice for a registered
// seller, both as the screen opens and once the account is confirmed.
TEST_F(ReglaLetra, ContadoAlConsumidorFinalEsB) {
  ASSERT_EQ(f->CondicionIvaEmpresa, "1") << "the demo's company is a registered seller";
  EXPECT_EQ(Texto("CUENTA"), "C0000");
  EXPECT_EQ(Texto("LETRA"), "B") << "as the screen opens";
  Tipo("FC");
  f->Campo("CUENTA").SetEnabled(true);
  EXPECT_TRUE(Valida("CUENTA", "C0000")) << Mostrado();
  EXPECT_EQ(std::stoi(Texto("CONDICIONIVA")), 3);
  EXPECT_EQ(Texto("LETRA"), "B");
  EXPECT_TRUE(Valida("LETRA", Texto("LETRA"))) << Mostrado();
  // A registered customer gets an "A" invoice.
  f->Campo("CUENTA").SetEnabled(true);
  EXPECT_TRUE(Valida("CUENTA", "C0001")) << Mostrado();
  EXPECT_EQ(Texto("LETRA"), "A");
}

}  // namespace
