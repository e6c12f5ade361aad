// The next number of a voucher (moved past numbers stored trips, stock
// vouchers, entries and purchase orders use), the point-of-sale check,
// recording a used number, and taking a number inside the save's transaction.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <future>
#include <thread>

#include "data/db_dll.h"
#include "data/funciones_sqlite.h"
#include "session/globales.h"
#include "tests/voucher/ast_prueba.h"
#include "voucher/ast.h"

namespace {

class Numeracion : public prueba::PruebaAst {
 protected:
  void SetUp() override {
    PruebaAst::SetUp();
    Ejecutar("DELETE FROM V_TA_CPTE");
    Ejecutar("DELETE FROM MV_ASIENTOS");
  }
  struct Numero {
    std::string sucursal, numero, letra;
    bool modifica = false;
  };
  static Numero Proximo(const char* tc, bool verifica, const char* letra = "",
                        bool propia = false) {
    Numero n{"", "", letra};
    ast::Obtener_Nro_Comprobante(tc, n.sucursal, n.numero, n.letra, n.modifica, verifica,
                                 "14/12/2026", "", propia);
    return n;
  }
  // A statement run by the engine itself on the database file (what the
  // statement dialect does not take, such as a trigger).
  void Motor(const std::string& sql) { BasePrueba::EjecutaEnMotor(archivo, sql); }
  // A stored voucher key in one of the tables keyed by TC and IDCOMPROBANTE.
  void Guardado(const std::string& tabla, const std::string& tc, const std::string& id) {
    Fila(tabla, {{"TC", tc}, {"IDCOMPROBANTE", id}});
  }
};

TEST_F(Numeracion, TipoVacioNoTocaNada) {
  Numero n{"0003", "00000077", "B"};
  ast::Obtener_Nro_Comprobante("", n.sucursal, n.numero, n.letra, n.modifica, true, "", "", false);
  EXPECT_EQ(n.sucursal + n.numero + n.letra, "000300000077B");
}

TEST_F(Numeracion, SinVerificarEsElNumeroDelTalonario) {
  Talonario("FC", 1, "A", 1, 1, 99999999, 5);
  LineaDeAsiento("FC", "0001", "00000005", "A", 1, "1101", "D", "100", 1);
  const Numero n = Proximo("FC", false, "A");
  EXPECT_EQ(n.sucursal + n.numero + n.letra, "000100000005A");
  // Verified, the number that already has an entry moves past the highest one.
  EXPECT_EQ(Proximo("FC", true, "A").numero, "00000006");
}

TEST_F(Numeracion, ViajesPasanElMayorGuardadoSoloSiElPropuestoEstaUsado) {
  Talonario("VJ", 1, "X", 1, 1, 99999999, 120);
  for (int i = 120; i <= 150; i += 10)
    Guardado("MV_VIAJES", "VJ", "0001" + std::string("00000") + std::to_string(i) + "X");
  EXPECT_EQ(Proximo("VJ", true).numero, "00000151");
  Ejecutar("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 200 WHERE CODIGO = 'VJ'");
  EXPECT_EQ(Proximo("VJ", true).numero, "00000200");
}

TEST_F(Numeracion, AjustesDeStockContraSusMovimientos) {
  Talonario("AJP", 1, "X", 1, 1, 99999999, 3);
  Guardado("V_MV_STOCK", "AJP", "000100000003X");
  Guardado("V_MV_STOCK", "AJP", "000100000008X");
  Guardado("V_MV_STOCK", "AJP", "000200000090X");  // another point of sale
  EXPECT_EQ(Proximo("AJP", true).numero, "00000009");
}

TEST_F(Numeracion, ComprobantesConAsientoPasanElMayorNumeroDeAsientos) {
  Talonario("FC", 1, "A", 1, 1, 99999999, 40);
  LineaDeAsiento("FC", "0001", "00000040", "A", 1, "1101", "D", "100", 1);
  LineaDeAsiento("FC", "0001", "00000987", "A", 1, "1101", "D", "100", 2);
  LineaDeAsiento("FC", "0001", "00005000", "B", 1, "1101", "D", "100", 3);  // another letter
  EXPECT_EQ(Proximo("FC", true, "A").numero, "00000988");
  // Without an entry the talonario's number stays and no numbers taken are touched.
  Ejecutar("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 41 WHERE CODIGO = 'FC'");
  Fila("V_MV_CTROL_CPTE",
       {{"TC", "FC"}, {"SUCURSAL", "0001"}, {"NUMERO", "00000041"}, {"LETRA", "A"}});
  EXPECT_EQ(Proximo("FC", true, "A").numero, "00000041");
  EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE"), 1);
}

TEST_F(Numeracion, RecibosDeFacturasProformaMiranTambienLosGuardados) {
  Talonario("CBFP", 1, "X", 1, 1, 99999999, 10);
  LineaDeAsiento("CBFP", "0001", "00000010", "X", 1, "1101", "D", "100", 1);
  for (const auto& [guardado, esperado] : {std::pair{"000100000012X", "00000013"},
                                           {"000100000011X", "00000012"},
                                           {"000100000010X", "00000011"},
                                           {"000100000003X", "00000011"}}) {
    Ejecutar("DELETE FROM V_MV_CPTE");
    Guardado("V_MV_CPTE", "CBFP", guardado);
    EXPECT_EQ(Proximo("CBFP", true).numero, esperado) << guardado;
  }
}

TEST_F(Numeracion, OrdenesDeCompraContraLasComprasDebajoDelMaximo) {
  Talonario("OC", 1, "X", 1, 1, 99999999, 5);
  LineaDeAsiento("OC", "0001", "00000005", "X", 1, "1101", "D", "100", 1);  // never counts for OC
  EXPECT_EQ(Proximo("OC", true).numero, "00000005");
  for (const char* n : {"00000005", "00000009", "99999999"})
    Fila("C_MV_CPTE", {{"TC", "OC"},
                       {"IDCOMPROBANTE", std::string("0001") + n + "X"},
                       {"SUCURSAL", "0001"},
                       {"NUMERO", n},
                       {"LETRA", "X"}});
  EXPECT_EQ(Proximo("OC", true).numero, "00000010");
}

TEST_F(Numeracion, OtrosTiposSinAsientoLiberanElNumeroTomado) {
  Talonario("CJ", 1, "X", 1, 1, 99999999, 12);
  Fila("V_MV_CTROL_CPTE",
       {{"TC", "CJ"}, {"SUCURSAL", "0001"}, {"NUMERO", "00000012"}, {"LETRA", "X"}});
  Fila("V_MV_CTROL_CPTE",
       {{"TC", "CJ"}, {"SUCURSAL", "0001"}, {"NUMERO", "00000011"}, {"LETRA", "X"}});
  EXPECT_EQ(Proximo("CJ", true).numero, "00000012");
  EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE", "TC = 'CJ' AND NUMERO = '00000012'"), 0);
  EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE", "TC = 'CJ'"), 1);
}

// Another terminal stores a voucher under the number this one is about to
// propose: its number record and entry are written in one transaction that
// commits while this terminal's proposal runs. The proposal must not take
// that terminal's number record away (it would let a third one reuse it).
TEST_F(Numeracion, ElRegistroDeOtraTerminalQueGuardaNoSeBorra) {
  Talonario("CJ", 1, "X", 1, 1, 99999999, 12);
  std::promise<void> escrito;
  std::future<void> listo = escrito.get_future();
  std::string fallo;
  std::thread otraTerminal([&] {
    sqlite3* bd = nullptr;
    if (sqlite3_open(archivo.c_str(), &bd) != SQLITE_OK) return escrito.set_value();
    sqlite3_busy_timeout(bd, 5000);
    const std::string nombre = "pdv";
    FuncionesSqlite::Registrar(bd, &nombre);
    const char* guarda =
        "BEGIN IMMEDIATE;"
        "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) "
        "VALUES ('CJ', '0001', '00000012', 'X');"
        "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, "
        "\"DEBE-HABER\", IMPORTE, \"NUMERO ASIENTO\") "
        "VALUES ('CJ', '0001', '00000012', 'X', 1, '1101', 'D', 50, 7);";
    const int rc = sqlite3_exec(bd, guarda, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fallo = sqlite3_errmsg(bd);
    escrito.set_value();
    // This terminal's proposal reads meanwhile; the save ends a moment later.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    if (rc == SQLITE_OK) sqlite3_exec(bd, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(bd);
  });
  listo.wait();
  const Numero n = Proximo("CJ", true);
  otraTerminal.join();
  ASSERT_EQ(fallo, "");
  EXPECT_EQ(n.numero, "00000012");
  EXPECT_EQ(Cuenta("MV_ASIENTOS", "TC = 'CJ' AND NUMERO = '00000012'"), 1);
  EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE", "TC = 'CJ' AND NUMERO = '00000012'"), 1);
  // Once the other terminal's voucher is seen, the next proposal moves past it.
  EXPECT_EQ(Proximo("CJ", true).numero, "00000013");
}

TEST_F(Numeracion, NumeracionCompartidaPorAjuste) {
  Ajuste("NUM_TKFC", "FC");
  Talonario("FC", 1, "B", 1, 1, 99999999, 70);
  Talonario("TKFC", 1, "B", 1, 1, 99999999, 3);
  EXPECT_EQ(Proximo("TKFC", true, "B").numero, "00000070");
  EXPECT_EQ(Proximo("TKFC", true, "B", true).numero, "00000003");
}

// ---- Point-of-sale check.

TEST_F(Numeracion, PuntoDeVentaDelComprobante) {
  Talonario("FC", 1, "A", 3, 1, 99999999, 14);
  std::string numero = "sin tocar";
  EXPECT_TRUE(ast::ValidaPuntoVentaCpte("FC", "0003", "A", numero, false, ""));
  EXPECT_EQ(numero, "00000014");
  // Proposing past the numbers that already have entries.
  LineaDeAsiento("FC", "0003", "00000014", "A", 1, "1101", "D", "1", 1);
  LineaDeAsiento("FC", "0003", "00000020", "A", 1, "1101", "D", "1", 2);
  EXPECT_TRUE(ast::ValidaPuntoVentaCpte("FC", "0003", "A", numero, true, ""));
  EXPECT_EQ(numero, "00000021");
  // Another point of sale is refused; 9900 passes without a talonario.
  numero = "sin tocar";
  EXPECT_FALSE(ast::ValidaPuntoVentaCpte("FC", "0001", "A", numero, false, ""));
  EXPECT_TRUE(ast::ValidaPuntoVentaCpte("FC", "9900", "A", numero, false, ""));
  EXPECT_EQ(numero, "sin tocar");
  // No letter: no number proposed.
  EXPECT_TRUE(ast::ValidaPuntoVentaCpte("FC", "0003", "", numero, false, ""));
  EXPECT_EQ(numero, "sin tocar");
}

// A type with no talonario at all passes the check only at point of sale
// 9900, and there only while no business unit is asked for: the number
// stays as passed, moved past the numbers that already have an entry.
TEST_F(Numeracion, TipoSinConfiguracionPasaSoloEnElPuntoDeVenta9900) {
  LineaDeAsiento("ZZ", "9900", "00000001", "A", 1, "1101", "D", "1", 1);
  LineaDeAsiento("ZZ", "9900", "00000004", "A", 1, "1101", "D", "1", 2);
  struct Caso {
    const char* sucursal;
    const char* letra;
    bool verifica;
    const char* unegocio;
    bool valido;
    const char* numero;  // the number afterwards, from "00000001"
    bool aviso;          // "La unidad de negocio actual es distinta..."
  };
  const Caso casos[] = {
      {"0001", "A", true, "", false, "00000001", false},
      {"0001", "A", false, "1", false, "00000001", false},
      {"9900", "A", false, "", true, "00000001", false},
      {"9900", "", true, "", true, "00000001", false},
      {"9900", "A", true, "", true, "00000005", false},
      {"9900", "A", false, "1", false, "00000001", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.sucursal) + " letra '" + c.letra + "' unidad '" + c.unegocio + "'");
    if (c.aviso)
      operador.Responde(msg::OK,
                        "La unidad de negocio actual es distinta al punto de venta utilizado");
    std::string numero = "00000001";
    EXPECT_EQ(ast::ValidaPuntoVentaCpte("ZZ", c.sucursal, c.letra, numero, c.verifica, c.unegocio),
              c.valido);
    EXPECT_EQ(numero, c.numero);
    EXPECT_TRUE(operador.SinPendientes());
  }
}

TEST_F(Numeracion, TipoExternoYUnidadDeNegocio) {
  Talonario("FCC", 1, "A", 1, 1, 10, 1, {{"EXTERNO", 1}});
  std::string numero = "00004321";
  EXPECT_TRUE(ast::ValidaPuntoVentaCpte("FCC", "0077", "A", numero, true, "5"));
  EXPECT_EQ(numero, "00004321");

  // The talonario's point of sale is the one of letter A, whatever the letter.
  Talonario("NC", 1, "B", 2, 1, 999, 5, {{"UNEGOCIO", "   2"}, {"A_SUC_DEFAULT", 2}});
  EXPECT_TRUE(ast::ValidaPuntoVentaCpte("NC", "0002", "B", numero, false, "2"));
  operador.Responde(msg::OK, "La unidad de negocio actual es distinta al punto de venta utilizado");
  EXPECT_FALSE(ast::ValidaPuntoVentaCpte("NC", "0002", "B", numero, false, "3"));
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al operador");
  EXPECT_EQ(operador.Ultimo().botones, msg::OKOnly | msg::Information);
}

// ---- Recording a used number.

class RegistroNumero : public Numeracion {
 protected:
  void SetUp() override {
    Numeracion::SetUp();
    Talonario("CJ", 1, "A", 1, 1, 99999999, 120, {{"Sistema", "Contable"}});
    Talonario("FC", 1, "A", 1, 1, 99999999, 120, {{"Sistema", "TRAKOS"}});
    Talonario("OC", 1, "X", 1, 1, 99999999, 8, {{"Sistema", "COMPRAS"}});
  }
  std::string Texto(const char* tc, const char* siguiente, bool conservar = false,
                    bool forzar = false, const char* sucursal = "0001",
                    std::string previo = "previo") {
    std::string tipo = tc, letra = std::string(tc) == "OC" ? "X" : "A";
    ast::SQLActualizaTalonario(tipo, "TRAKOS", sucursal, siguiente, letra, true, previo, forzar,
                               conservar);
    EXPECT_EQ(tipo, tc);
    return previo;
  }
};

TEST_F(RegistroNumero, ModoTextoActualizaYAnotaElNumeroUsado) {
  const auto control = [](const char* numero) {
    return "\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('CJ','0001','" +
           std::string(numero) + "','A')\r\n";
  };
  const std::string sql = Texto("CJ", "124");
  EXPECT_EQ(sql, " UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 124 WHERE CODIGO = 'CJ' AND TALONARIO=1" +
                     control("00000123"));
  // The statements run as they are, in the caller's script.
  ASSERT_TRUE(gDB().EjecutaConsultaSQL(sql));
  EXPECT_EQ(Valor("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'CJ'").ComoEntero(), 124);
  EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE", "TC = 'CJ' AND NUMERO = '00000123'"), 1);
  // The same number again, or a lower one: nothing moves back, the control
  // row is still asked for and is refused as a duplicate when run.
  EXPECT_EQ(Texto("CJ", "124"), "previo" + control("00000123"));
  EXPECT_EQ(Texto("CJ", "110"), "previo" + control("00000109"));
  EXPECT_FALSE(gDB().EjecutaConsultaSQL(control("00000123")));
  ASSERT_GT(gDB().gCnn.Errors.Count(), 0);
  EXPECT_EQ(gDB().gCnn.Errors(0).NativeError, 2627);
  // Keeping the next number: only the control row.
  EXPECT_EQ(Texto("CJ", "200", true), "previo" + control("00000199"));
}

TEST_F(RegistroNumero, TiposDeVentaYOrdenesDeCompra) {
  EXPECT_EQ(Texto("FC", "121"),
            " UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 121 WHERE CODIGO = 'FC' AND TALONARIO=1");
  EXPECT_EQ(Texto("FC", "122", false, true),
            " UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 122 WHERE CODIGO = 'FC' AND TALONARIO=1"
            "\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES "
            "('FC','0001','00000121','A')\r\n");
  EXPECT_EQ(Texto("OC", "9"),
            " UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 9 WHERE CODIGO = 'OC' AND TALONARIO=1"
            "\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES "
            "('OC','0001','00000008','X')\r\n");
  // Another point of sale than the talonario's: nothing at all.
  EXPECT_EQ(Texto("FC", "130", false, false, "0002"), "previo");
}

TEST_F(RegistroNumero, ModoDirectoAvanzaLaFilaSinAnotar) {
  std::string tipo = "FC", letra = "A", sentencias = "previo";
  ast::SQLActualizaTalonario(tipo, "TRAKOS", "0001", "125", letra, false, sentencias, true, false);
  EXPECT_EQ(sentencias, "previo");
  EXPECT_EQ(Valor("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'").ComoEntero(), 125);
  EXPECT_FALSE(Valor("SELECT fechahora_modificacion FROM V_TA_CPTE WHERE CODIGO = 'FC'").IsNull());
  EXPECT_EQ(Cuenta("V_MV_CTROL_CPTE"), 0);
  // Never backwards.
  ast::SQLActualizaTalonario(tipo, "TRAKOS", "0001", "90", letra, false, sentencias, true, false);
  EXPECT_EQ(Valor("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'").ComoEntero(), 125);
}

TEST_F(RegistroNumero, FilaQueNoSePuedeEscribirSeInformaSinEscapar) {
  Motor(
      "CREATE TRIGGER prueba_talonario_fijo BEFORE UPDATE OF A_ULTIMO_NRO ON V_TA_CPTE "
      "BEGIN SELECT RAISE(ABORT, 'talonario bloqueado'); END");
  std::string tipo = "FC", letra = "A", sentencias = "previo";
  operador.Responde(msg::Abort, "talonario bloqueado");
  EXPECT_NO_THROW(ast::SQLActualizaTalonario(tipo, "TRAKOS", "0001", "125", letra, false,
                                             sentencias, false, false));
  EXPECT_EQ(operador.Ultimo().titulo.empty(), false);
  EXPECT_EQ(tipo, "FC");
  EXPECT_EQ(Valor("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'").ComoEntero(), 120);
  Motor("DROP TRIGGER prueba_talonario_fijo");
}

TEST_F(RegistroNumero, TipoQueComparteNumeracionVuelveComoVino) {
  Ajuste("NUM_TKFC", "FC");
  std::string tipo = "TKFC", letra = "A", sentencias;
  ast::SQLActualizaTalonario(tipo, "TRAKOS", "0001", "140", letra, true, sentencias, false, false);
  EXPECT_EQ(tipo, "TKFC");
  EXPECT_EQ(sentencias,
            " UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 140 WHERE CODIGO = 'FC' AND TALONARIO=1");
}

TEST_F(RegistroNumero, TalonariosDeOtrosSistemasYTiposSinConfigurar) {
  Fila("TA_Comprobantes", {{"CODIGO", "LIQ"},
                           {"SISTEMA", "SUELDOS"},
                           {"TALONARIO", 4},
                           {"X_SUC_DEFAULT", 1},
                           {"X_NRO_DESDE", 1},
                           {"X_NRO_HASTA", 999},
                           {"X_ULTIMO_NRO", 30}});
  ast::gTalonarioActual = 4;
  std::string tipo = "LIQ", letra = "", sentencias = "previo";
  ast::SQLActualizaTalonario(tipo, "SUELDOS", "0001", "31", letra, true, sentencias, true, false);
  EXPECT_EQ(letra, "X");
  EXPECT_EQ(sentencias,
            " UPDATE TA_Comprobantes SET X_ULTIMO_NRO = 31 WHERE CODIGO = 'LIQ' AND SISTEMA = "
            "'SUELDOS' AND TALONARIO =4\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) "
            "VALUES ('LIQ','0001','00000030','X')\r\n");
  ASSERT_TRUE(gDB().EjecutaConsultaSQL(sentencias));
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM TA_Comprobantes WHERE CODIGO = 'LIQ'").ComoEntero(),
            31);
  // Direct mode advances that row.
  ast::gTalonarioActual = 4;
  ast::SQLActualizaTalonario(tipo, "SUELDOS", "0001", "35", letra, false, sentencias, false, false);
  EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM TA_Comprobantes WHERE CODIGO = 'LIQ'").ComoEntero(),
            35);

  // An external type whose talonario is not found: the statements are dropped silently.
  Talonario("FCC", 1, "A", 1, 0, 0, 1, {{"EXTERNO", 1}});
  ast::gTalonarioActual = 9;
  tipo = "FCC";
  letra = "A";
  sentencias = "previo";
  ast::SQLActualizaTalonario(tipo, "TRAKOS", "0001", "2", letra, true, sentencias, false, false);
  EXPECT_EQ(sentencias, "");

  // A type without any talonario is told and its statements kept.
  tipo = "ZZ";
  sentencias = "previo";
  operador.Responde(msg::OK,
                    "Error en grabación del Comprobante, no se ha encontrado el comprobante "
                    "configurado");
  ast::SQLActualizaTalonario(tipo, "TRAKOS", "0001", "2", letra, true, sentencias, false, false);
  EXPECT_EQ(sentencias, "previo");
  EXPECT_EQ(operador.Ultimo().titulo, "ATENCION");
}

// ---- Taking a number inside the save's transaction.

TEST_F(Numeracion, TomaElNumeroSoloDentroDeUnaTransaccion) {
  Talonario("FC", 1, "A", 1, 1, 99999999, 5);
  std::string sucursal, numero, letra = "A";
  EXPECT_FALSE(ast::TomaNumeroComprobante("FC", sucursal, numero, letra, false, "", false));
  EXPECT_EQ(numero, "");

  Connection& cnn = gDB().gCnn;
  cnn.BeginTrans();
  ASSERT_TRUE(ast::TomaNumeroComprobante("FC", sucursal, numero, letra, false, "", false));
  EXPECT_EQ(sucursal + numero + letra, "000100000005A");
  cnn.CommitTrans();
  EXPECT_EQ(Valor("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'").ComoEntero(), 6);

  // A key another terminal stored without advancing the talonario is passed.
  Fila("V_MV_CPTE", {{"TC", "FC"}, {"IDCOMPROBANTE", "000100000006A"}});
  Fila("V_MV_CPTE", {{"TC", "FC"}, {"IDCOMPROBANTE", "000100000007A"}});
  cnn.BeginTrans();
  ASSERT_TRUE(ast::TomaNumeroComprobante("FC", sucursal, numero, letra, false, "", false));
  EXPECT_EQ(numero, "00000008");
  // A rollback gives the number back.
  cnn.RollbackTrans();
  EXPECT_EQ(Valor("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'").ComoEntero(), 6);

  // A number the operator typed is kept; the talonario moves past it.
  cnn.BeginTrans();
  numero = "00000050";
  ASSERT_TRUE(ast::TomaNumeroComprobante("FC", sucursal, numero, letra, true, "", false));
  EXPECT_EQ(numero, "00000050");
  cnn.CommitTrans();
  EXPECT_EQ(Valor("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'").ComoEntero(), 51);
}

TEST_F(Numeracion, SinTalonarioEscritoNoSeTomaElNumero) {
  Connection& cnn = gDB().gCnn;
  std::string sucursal, numero, letra = "A";
  // A type without any talonario: the operator is told and no number is taken.
  cnn.BeginTrans();
  operador.Responde(msg::OK, "no se ha encontrado el comprobante configurado");
  EXPECT_FALSE(ast::TomaNumeroComprobante("ZZ", sucursal, numero, letra, false, "", false));
  cnn.RollbackTrans();

  // A talonario that cannot be advanced, and the operator leaves the error.
  Talonario("FC", 1, "A", 1, 1, 99999999, 5);
  Motor(
      "CREATE TRIGGER prueba_talonario_fijo BEFORE UPDATE OF A_ULTIMO_NRO ON V_TA_CPTE "
      "BEGIN SELECT RAISE(ABORT, 'talonario bloqueado'); END");
  sucursal.clear();
  numero.clear();
  cnn.BeginTrans();
  operador.Responde(msg::Abort, "talonario bloqueado");
  EXPECT_FALSE(ast::TomaNumeroComprobante("FC", sucursal, numero, letra, false, "", false));
  cnn.RollbackTrans();
  Motor("DROP TRIGGER prueba_talonario_fijo");
}

TEST_F(Numeracion, UnNumeroDemasiadoGrandeSeInformaSinEscapar) {
  Talonario("FC", 1, "A", 1, 1, 99999999, 5);
  Connection& cnn = gDB().gCnn;
  std::string sucursal = "0001", numero = "99999999999999999999", letra = "A";
  cnn.BeginTrans();
  operador.Responde(msg::Abort, "Desbordamiento");
  EXPECT_NO_THROW(
      EXPECT_FALSE(ast::TomaNumeroComprobante("FC", sucursal, numero, letra, true, "", false)));
  cnn.RollbackTrans();

  std::string tipo = "FC", sentencias = "previo";
  operador.Responde(msg::Abort, "Desbordamiento");
  EXPECT_NO_THROW(ast::SQLActualizaTalonario(tipo, "TRAKOS", "0001", "99999999999999999999", letra,
                                             true, sentencias, false, false));
  EXPECT_EQ(tipo, "FC");
  EXPECT_EQ(sentencias, "previo");
}

TEST_F(Numeracion, LaClaveDelComprobanteNoSeRepite) {
  Fila("V_MV_CPTE", {{"TC", "FC"}, {"IDCOMPROBANTE", "000100000006A"}});
  EXPECT_FALSE(
      gDB().EjecutaConsultaSQL("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES "
                               "('FC', '000100000006A', 0)"));
  ASSERT_GT(gDB().gCnn.Errors.Count(), 0);
  EXPECT_EQ(gDB().gCnn.Errors(0).NativeError, 2627);
  // A complement of the same voucher is another key.
  EXPECT_TRUE(
      gDB().EjecutaConsultaSQL("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES "
                               "('FC', '000100000006A', 1)"));
}

}  // namespace
