// The receipt print run: the rows that pair applied vouchers with payment
// means, the extra rows of co-applied vouchers, fillers and copies, the
// withholding and discount totals, the formulas, and the printed PDF.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "data/sqlite_backend.h"
#include "platform/encoding.h"
#include "print/cls_reportes.h"
#include "print/imp_recibos.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "tests/print/impresion_prueba.h"
#include "tests/support/planes_consulta.h"
#include "tests/support/valores_ajuste.h"

namespace prueba {
namespace {

const char kRecibo[] = "000100000077X";

class Recibos : public PruebaImpresion {
 protected:
  void SetUp() override {
    PruebaImpresion::SetUp();
    gClavePCUsuario = clave;
    ctx = ContextoDeLaSesion();
    servicios.prompt = &operador;
    servicios.reportes = &gReportes();
  }

  // An application of the receipt to a voucher of `tco` (key `origen`),
  // stored first (of the application's account and amount) unless it is
  // there already or `guardaOrigen` is false.
  void Aplica(const std::string& origen, const char* importe, const char* tco = "FC",
              const char* tc = "CBCT", const std::string& clave_ = kRecibo,
              const char* cuenta = "C0001", bool guardaOrigen = true) {
    if (guardaOrigen &&
        Cuenta("V_MV_CPTE", "TC = " + DB_Dll::SQLValue(std::string(tco)) +
                                " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(origen)) == 0)
      Comprobante(tco, origen, importe, {{"CUENTA", cuenta}});
    Fila("MV_APLICACION", {{"CUENTA", cuenta},
                           {"TC", tc},
                           {"SUCURSAL", clave_.substr(0, 4)},
                           {"NUMERO", clave_.substr(4, 8)},
                           {"LETRA", clave_.substr(12)},
                           {"TCO_ORIGEN", tco},
                           {"SUCURSAL_ORIGEN", origen.substr(0, 4)},
                           {"NUMERO_ORIGEN", origen.substr(4, 8)},
                           {"LETRA_ORIGEN", origen.substr(12)},
                           {"IMPORTE", TipoImporte::FromTexto(importe)},
                           {"TC_PRINT", "CBCT"},
                           {"IDCOMPROBANTE_PRINT", kRecibo}});
  }
  // An entry line of the receipt.
  void Linea(const char* cuenta, const char* dh, const char* importe,
             std::initializer_list<Col> otras = {}, const char* tc = "CBCT") {
    Fila("MV_ASIENTOS", {{"TC", tc},
                         {"SUCURSAL", "0001"},
                         {"NUMERO", "00000077"},
                         {"LETRA", "X"},
                         {"SECUENCIA", ++secuencia},
                         {"CUENTA", cuenta},
                         {"DEBE-HABER", dh},
                         {"IMPORTE", TipoImporte::FromTexto(importe)}});
    Completa("MV_ASIENTOS",
             "rowguid = (SELECT rowguid FROM MV_ASIENTOS WHERE SECUENCIA = " +
                 std::to_string(secuencia) + " AND NUMERO = '00000077')",
             otras);
  }
  Resultado Genera(const char* tc = "CBCT", int copias = 1, int items = -1,
                   const std::string& cuenta = {}) {
    formulas.assign(1, "previa");
    IMP_Recibos r(ctx);
    return r.GeneraAuxiliarRecibo_PagoCobranza(tc, "0001", "00000077", "X", cuenta, formulas,
                                               copias, items);
  }
  std::vector<std::string> Mias(const std::string& columnas, const char* tipo = "1") {
    return Filas(columnas, "USUARIO = " + DB_Dll::SQLValue(clave) + " AND TIPO = '" + tipo + "'");
  }
  std::string Formula(const std::string& nombre) {
    return ClsReportes::LeeFormulas(formulas)[MayusculasUtf8(nombre)];
  }

  Contexto ctx;
  Servicios servicios;
  std::vector<std::string> formulas;
  int secuencia = 0;
};

TEST_F(Recibos, LaVentaPagadaConVueltoSumaLoRealmenteCobrado) {
  Comprobante("FC", "000100000123B", "242");
  Aplica("000100000123B", "242");
  Linea("C0001", "H", "242", {{"DETALLE", "Cob.FC 000100000123B"}});
  Linea("1101", "D", "250");
  Linea("1101", "H", "8");
  ASSERT_TRUE(Genera());
  // The customer's line is passed over within the first pass.
  EXPECT_EQ(
      Mias("COLUMNA2,COLUMNA3,COLUMNA9,COLUMNA11,COLUMNA4,COLUMNA8,COLUMNA10"),
      (std::vector<std::string>{"FC-000100000123B|242,00|242,00|0,00|CAJA EFECTIVO|250,00|   1",
                                "||||CAJA EFECTIVO|-8,00|   1"}));
  EXPECT_EQ(Formula("Prm_ImporteMP"), "242,00");
  EXPECT_EQ(Formula("Prm_ImporteAplicado"), "242.00");
  EXPECT_EQ(Formula("Prm_ImporteCpte"), "242,00");
  EXPECT_EQ(Formula("Prm_ImporteEnLetras"), "Doscientos Cuarenta Y Dos Pesos Con 00/100");
  EXPECT_EQ(Formula("Prm_Concepto"), "Cob.FC 000100000123B");
  EXPECT_EQ(formulas.size(), 12u);
  EXPECT_EQ(formulas[0], "previa") << "element 0 is the caller's";
}

// Which result drives the walk and where the entry lines stand decide the
// rows: the customer's line is passed over, a withholding uses a pass.
TEST_F(Recibos, LasFilasEmparejanComprobantesYMediosPorTurno) {
  struct Caso {
    std::vector<const char*> lineas;  // accounts, debit side, 100 each
    int aplicaciones;
    std::vector<std::string> filas;  // COLUMNA2|COLUMNA4
  };
  const std::vector<Caso> casos = {
      {{"1101", "1102", "C0001"},
       1,
       {"FC-000100000001A|CAJA EFECTIVO", "|VALORES A DEPOSITAR", "|"}},
      {{"C0001", "1101", "1102"}, 1, {"FC-000100000001A|CAJA EFECTIVO", "|VALORES A DEPOSITAR"}},
      {{"1101", "1101", "1101", "1101", "1101"},
       3,
       {"FC-000100000001A|CAJA EFECTIVO", "FC-000100000002A|CAJA EFECTIVO",
        "FC-000100000003A|CAJA EFECTIVO", "|CAJA EFECTIVO", "|CAJA EFECTIVO"}},
      {{"1101", "1101", "1101"},
       5,
       {"FC-000100000001A|CAJA EFECTIVO", "FC-000100000002A|CAJA EFECTIVO",
        "FC-000100000003A|CAJA EFECTIVO", "FC-000100000004A|", "FC-000100000005A|"}},
      {{"1201", "1101"}, 2, {"FC-000100000001A|", "FC-000100000002A|CAJA EFECTIVO"}},
  };
  for (const Caso& c : casos) {
    Ejecutar("DELETE FROM MV_APLICACION");
    Ejecutar("DELETE FROM MV_ASIENTOS");
    for (int i = 1; i <= c.aplicaciones; ++i)
      Aplica("00010000000" + std::to_string(i) + "A", "100");
    for (const char* cuenta : c.lineas) Linea(cuenta, "D", "100");
    ASSERT_TRUE(Genera());
    EXPECT_EQ(Mias("COLUMNA2,COLUMNA4"), c.filas) << c.lineas.front() << " " << c.aplicaciones;
  }
}

TEST_F(Recibos, ChequeTarjetaYBancoSeImprimenConSusDatos) {
  Ajuste("IncluirCuitLibrador", "si");
  Linea("1102", "D", "1500.5",
        {{"NROCOMPROBANTEBANCARIO", "a-123"},
         {"IDBANCO", "   7"},
         {"TJ_OBSERVACIONES", " 20-12345678/9 "},
         {"VENCIMIENTO", "2026-12-20 00:00:00"},
         {"ChPropio", 1}});
  Linea("1102", "D", "0.4", {{"NROCOMPROBANTEBANCARIO", "b-9"}, {"IDBANCO", "  99"}});
  Linea("1103", "D", "300", {{"TJ_NROCUPON", "cup1"}, {"TJ_NROSOCIO", "4555"}, {"TJ_CUOTAS", 3}});
  Linea("1103", "D", "-20", {{"TJ_NROCUPON", "x"}, {"TJ_CUOTAS", 1}});
  ASSERT_TRUE(Genera());
  EXPECT_EQ(Mias("COLUMNA4,COLUMNA5,COLUMNA6,COLUMNA7,COLUMNA8"),
            (std::vector<std::string>{
                "VALORES A DEPOSITAR(Propio)|A-123 (20123456789)|   7-BANCO DE GALICIA Y BUENOS "
                "AIRES|20/12/2026|1500,50",
                "VALORES A DEPOSITAR|B-9|  99-||0,40",
                "TARJETAS DE CREDITO(Propio)|CUP1|Socio: 4555| Nº Cuotas 3|300,00",
                "TARJETAS DE CREDITO(Propio)|X|| Nº Cuotas 1|-20,00"}));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE COLUMNA6 IS NULL AND COLUMNA5 = 'X'")
                .ComoEntero(),
            1)
      << "a card without member number leaves its column Null";
  EXPECT_EQ(Formula("Prm_ImporteMP"), "1780,90");
}

// The run reads the receipt's applications, entry lines and vouchers by key,
// never by walking a table that grows with the shop's sales.
TEST_F(Recibos, NingunaSentenciaDelReciboRecorreUnaTablaQueCrece) {
  auto* motor = dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor());
  ASSERT_NE(motor, nullptr);
  Comprobante("FC", "000100000123B", "242");
  Aplica("000100000123B", "242");
  Linea("C0001", "H", "242", {{"DETALLE", "Cob.FC 000100000123B"}});
  Linea("1101", "D", "250");
  Linea("1103", "D", "300", {{"TJ_NROCUPON", "cup1"}, {"TJ_CUOTAS", 3}});
  RegistroSentencias registro(motor->Manejador());
  ASSERT_TRUE(Genera());
  registro.Detener();
  ASSERT_FALSE(registro.Sentencias().empty());
  EXPECT_EQ(registro.RecorridosDeTablasQueCrecen(), "");
}

TEST_F(Recibos, SinCuitDelLibradorElNumeroVaSolo) {
  Linea("1102", "D", "10", {{"NROCOMPROBANTEBANCARIO", "a-1"}, {"TJ_OBSERVACIONES", "20-1"}});
  ASSERT_TRUE(Genera());
  EXPECT_EQ(Mias("COLUMNA5"), std::vector<std::string>{"A-1"});
}

// The setting is read as stored: a blank around SI makes another value.
TEST_F(Recibos, LosAjustesDelReciboSeLeenComoEstanGuardados) {
  for (const ValorGuardado& c : kValoresSi) {
    SCOPED_TRACE(std::string("'") + c.valor + "'");
    Ejecutar("DELETE FROM MV_ASIENTOS");
    Ajuste("IncluirCuitLibrador", c.valor);
    Linea("1102", "D", "10", {{"NROCOMPROBANTEBANCARIO", "a-1"}, {"TJ_OBSERVACIONES", "20-1"}});
    ASSERT_TRUE(Genera());
    EXPECT_EQ(Mias("COLUMNA5"), std::vector<std::string>{c.si ? "A-1 (201)" : "A-1"});
  }
}

TEST_F(Recibos, RetencionesYDescuentosVanASusTotales) {
  Ajuste("CTA_RET_OTRA_1204", "su");
  Ejecutar(
      "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO) VALUES ('1205', 'OTRA', 'RO')");
  Aplica("000100000001A", "1000");
  Linea("1201", "D", "10");
  Linea("1202", "D", "20");
  Linea("1203", "D", "30");
  Linea("1204", "D", "40");
  Linea("1205", "D", "5");
  Linea("4102", "D", "15");
  Linea("1101", "D", "880");
  Linea("C0001", "H", "1000");
  ASSERT_TRUE(Genera());
  EXPECT_EQ(Formula("Prm_RetIVA"), "15,00") << "other withholdings count with the VAT ones";
  EXPECT_EQ(Formula("Prm_RetGanancias"), "20,00");
  EXPECT_EQ(Formula("Prm_RetIBrtos"), "30,00");
  EXPECT_EQ(Formula("Prm_RetSUSS"), "40,00");
  EXPECT_EQ(Formula("Prm_DescuentosOtorgados"), "15,00");
  EXPECT_EQ(Formula("Prm_ImporteMP"), "880,00");
  // Six lines print nothing: each uses a pass, the cash lands on the seventh row.
  const auto filas = Mias("COLUMNA4");
  ASSERT_EQ(filas.size(), 8u);
  EXPECT_EQ(filas[6], "CAJA EFECTIVO");
}

TEST_F(Recibos, SinAsientoLasRetencionesSalenDeLaCabecera) {
  Comprobante("CBCT", kRecibo, "100",
              {{"RetGan_Importe", 1},
               {"RetIVA_importe", 2},
               {"RETIBR_Importe", 3},
               {"retsuss_importe", 4},
               {"ImpDescuento1", 5}});
  Aplica("000100000001A", "100");
  ASSERT_TRUE(Genera());
  EXPECT_EQ(Formula("Prm_RetGanancias"), "1,00");
  EXPECT_EQ(Formula("Prm_RetIVA"), "2,00");
  EXPECT_EQ(Formula("Prm_RetIBrtos"), "3,00");
  EXPECT_EQ(Formula("Prm_RetSUSS"), "4,00");
  EXPECT_EQ(Formula("Prm_DescuentosOtorgados"), "5,00");
}

TEST_F(Recibos, NotasDeCreditoCoaplicadasSeListanDespues) {
  Aplica("000100000001A", "300");
  Aplica("000100000001A", "200", "FC", "NC", "000100000004A");
  Aplica("000100000002A", "50", "FC", "NC", "000100000005A", "C0002");
  Linea("1101", "D", "50");
  ASSERT_TRUE(Genera());
  EXPECT_EQ(Mias("COLUMNA2,COLUMNA3,COLUMNA4,COLUMNA6,COLUMNA8,COLUMNA10"),
            (std::vector<std::string>{
                "FC-000100000001A|500,00|CAJA EFECTIVO||50,00|   1", "FC-000100000002A|50,00||||",
                "||NC|NC 000100000004A|200,00|   1", "||NC|NC 000100000005A|50,00|   1"}));
  EXPECT_EQ(Formula("Prm_ImporteMP"), "300,00");
  // An account restricts the co-applied vouchers listed, and the look-ups
  // of the applied vouchers: the other account's invoice is found nowhere.
  operador.Responde(msg::Ignore, "FC-000100000001A");
  ASSERT_TRUE(Genera("CBCT", 1, -1, " C0002 "));
  EXPECT_EQ(Mias("COLUMNA6"), (std::vector<std::string>{"", "", "NC 000100000005A"}));
}

TEST_F(Recibos, OtrosTiposNoAgreganFilasExtra) {
  Aplica("000100000001A", "200", "FC", "NC", "000100000004A");
  Linea("1101", "D", "10", {}, "IBR");
  ASSERT_TRUE(Genera("IBR"));
  EXPECT_EQ(Mias("COLUMNA4,COLUMNA8"), std::vector<std::string>{"CAJA EFECTIVO|10,00"});
  EXPECT_EQ(Formula("Prm_ImporteMP"), "10,00") << "no entry is counted twice";
}

TEST_F(Recibos, ComprobanteAplicadoSegunSuOrigen) {
  // A purchases type (system in small letters) reads the purchases table;
  // one found only in the entries shows the entry's figures; one found
  // nowhere is told in the error box and, ignored, prints with date and
  // amount empty.
  Ejecutar("UPDATE V_TA_CPTE SET SISTEMA = 'compras' WHERE CODIGO = 'OC'");
  Fila("C_MV_CPTE", {{"TC", "OC"},
                     {"IDCOMPROBANTE", "000100000009X"},
                     {"CUENTA", "P0001"},
                     {"FECHA", "2026-11-02 00:00:00"},
                     {"IMPORTE", 700}});
  Fila("MV_ASIENTOS", {{"TC", "ND"},
                       {"SUCURSAL", "0001"},
                       {"NUMERO", "00000003"},
                       {"LETRA", "A"},
                       {"FECHA", "2026-10-01 00:00:00"},
                       {"FECHASUBDIARIO", "2026-10-05 00:00:00"},
                       {"IMPORTE", 40},
                       {"CABIMPORTE", 121}});
  Comprobante("FC", "000100000001A", "1000");
  Aplica("000100000001A", "400");
  Aplica("000100000009X", "700", "OC", "CBCT", kRecibo, "C0001", false);
  Aplica("000100000003A", "121", "ND", "CBCT", kRecibo, "C0001", false);
  Aplica("000100000008A", "99", "FC", "CBCT", kRecibo, "C0001", false);
  operador.Responde(msg::Ignore, "FC-000100000008A");
  ASSERT_TRUE(Genera());
  EXPECT_EQ(Mias("COLUMNA1,COLUMNA2,COLUMNA9,COLUMNA11"),
            (std::vector<std::string>{"15/03/2024|FC-000100000001A|1000,00|600,00",
                                      "|FC-000100000008A||0", "01/10/2026|ND-000100000003A|40,00|0",
                                      "02/11/2026|OC-000100000009X|700,00|0"}));
  // With the entry lines driving, the short look-up reads the entry's
  // sub-journal date and voucher total.
  for (int i = 0; i < 5; ++i) Linea("1101", "D", "1");
  // The short look-up does not read the purchases table: there the
  // purchases voucher is found nowhere too.
  operador.Responde(msg::Ignore, "FC-000100000008A");
  operador.Responde(msg::Ignore, "OC-000100000009X");
  ASSERT_TRUE(Genera());
  EXPECT_EQ(Mias("COLUMNA1,COLUMNA9")[2], "05/10/2026|121,00");
}

// An applied voucher that no longer exists anywhere, and one whose balance
// is Null, never print silently: each is told in the error box of the
// receipt's preparation, with retry, ignore and leave. Retry looks again;
// ignore prints the row without the figure it could not read (nothing
// added to the totals); leave prints nothing and keeps the user's earlier
// rows.
TEST_F(Recibos, UnComprobanteAplicadoQueFaltaOUnSaldoNuloVanALaCajaDeError) {
  Comprobante("FC", "000100000001A", "1000");
  Comprobante("FC", "000100000002A", "500");
  Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = NULL WHERE IDCOMPROBANTE = '000100000002A'");
  ASSERT_TRUE(Valor("SELECT SALDO FROM VE_SALDOAPLICACION WHERE IDCOMPROBANTE_ORIGEN = "
                    "'000100000002A'")
                  .IsNull());
  Aplica("000100000001A", "400");
  Aplica("000100000002A", "100");
  Aplica("000100000008A", "99", "FC", "CBCT", kRecibo, "C0001", false);
  Linea("1101", "D", "599");
  const char* kNulo = "El saldo del comprobante aplicado FC-000100000002A es nulo";
  const char* kFalta = "El comprobante aplicado FC-000100000008A no existe";
  const std::vector<std::string> impresas = {"15/03/2024|FC-000100000001A|400,00|1000,00|600,00",
                                             "15/03/2024|FC-000100000002A|100,00|0,00|",
                                             "|FC-000100000008A|99,00||0"};
  struct Caso {
    std::vector<std::pair<int, const char*>> cajas;  // each box's answer, in order
    bool correcto;
  };
  const Caso casos[] = {
      {{{msg::Ignore, kNulo}, {msg::Ignore, kFalta}}, true},
      {{{msg::Retry, kNulo}, {msg::Ignore, kNulo}, {msg::Retry, kFalta}, {msg::Ignore, kFalta}},
       true},
      {{{msg::Abort, kNulo}}, false},
      {{{msg::Ignore, kNulo}, {msg::Abort, kFalta}}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cajas.size());
    Ejecutar("DELETE FROM AUX_MV_CPTE");
    Fila("AUX_MV_CPTE", {{"USUARIO", clave}, {"TC", "FC"}, {"IDCOMPROBANTE", "000100000001A"}});
    operador.Limpia();
    for (const auto& [respuesta, texto] : c.cajas) operador.Responde(respuesta, texto);
    const Resultado r = Genera();
    EXPECT_TRUE(operador.SinPendientes());
    ASSERT_EQ(operador.Mostrados().size(), c.cajas.size());
    for (const PromptMostrado& m : operador.Mostrados()) {
      EXPECT_NE(m.titulo.find("GeneraAuxiliarRecibo_PagoCobranza"), std::string::npos) << m.titulo;
      EXPECT_EQ(m.botones & 0xF, msg::AbortRetryIgnore);
    }
    EXPECT_EQ(static_cast<bool>(r), c.correcto);
    if (!c.correcto) {
      EXPECT_EQ(r.Rutina(), "GeneraAuxiliarRecibo_PagoCobranza");
      EXPECT_EQ(Filas("TC,IDCOMPROBANTE"), std::vector<std::string>{"FC|000100000001A"})
          << "the earlier rows stay, none of the receipt's";
      EXPECT_EQ(formulas, std::vector<std::string>{"previa"});
      continue;
    }
    EXPECT_EQ(Mias("COLUMNA1,COLUMNA2,COLUMNA3,COLUMNA9,COLUMNA11"), impresas);
    EXPECT_EQ(Formula("Prm_ImporteSaldo"), "600,00");
    EXPECT_EQ(Formula("Prm_ImporteCpte"), "1000,00");
  }
}

TEST_F(Recibos, RellenoYCopiasSoloConLasFilasDeEsteUsuario) {
  // Another terminal's rows of the same receipt, of every copy.
  for (const char* tipo : {"1", "2"})
    Fila("AUX_MV_CPTE", {{"USUARIO", "OTRA|caja"},
                         {"TC", "CBCT"},
                         {"IDCOMPROBANTE", kRecibo},
                         {"IDCOMPLEMENTO", 0},
                         {"TIPO", tipo},
                         {"COLUMNA4", "ajena"}});
  Aplica("000100000001A", "100");
  for (int i = 0; i < 7; ++i) Linea("1101", "D", "1");
  ASSERT_TRUE(Genera("CBCT", 3, 10));
  const auto copia1 = Mias("COLUMNA4,COLUMNA8");
  ASSERT_EQ(copia1.size(), 10u);
  EXPECT_EQ(copia1.back(), "  |") << "filler rows";
  EXPECT_EQ(Mias("COLUMNA4,COLUMNA8", "2"), copia1);
  EXPECT_EQ(Mias("COLUMNA4,COLUMNA8", "3"), copia1);
  EXPECT_EQ(Cuenta("AUX_MV_CPTE", "USUARIO = 'OTRA|caja'"), 2) << "the other terminal's rows stay";
  // A copy holding as many rows as a page takes gets no fillers; -1 none at all.
  ASSERT_TRUE(Genera("CBCT", 1, 7));
  EXPECT_EQ(Mias("COLUMNA4").size(), 7u);
  ASSERT_TRUE(Genera("CBCT", 1, -1));
  EXPECT_EQ(Mias("COLUMNA4").size(), 7u);
}

TEST_F(Recibos, SinAplicacionesNiAsientoSoloBorraLasFilasDelUsuario) {
  Fila("AUX_MV_CPTE", {{"USUARIO", clave}, {"TC", "FC"}, {"IDCOMPROBANTE", "000100000001A"}});
  ASSERT_TRUE(Genera());
  EXPECT_EQ(Cuenta("AUX_MV_CPTE"), 0);
  EXPECT_EQ(formulas, std::vector<std::string>{"previa"});
}

TEST_F(Recibos, UnaFilaRechazadaNoDejaUnReciboAMedias) {
  Fila("AUX_MV_CPTE", {{"USUARIO", clave}, {"TC", "FC"}, {"IDCOMPROBANTE", "000100000001A"}});
  // The engine itself refuses one row, as a full disk or a constraint would.
  sqlite3* bd = nullptr;
  ASSERT_EQ(sqlite3_open(archivo.c_str(), &bd), SQLITE_OK);
  sqlite3_busy_timeout(bd, 5000);
  EXPECT_EQ(sqlite3_exec(bd,
                         "CREATE TRIGGER rechaza BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.COLUMNA4 = "
                         "'VALORES A DEPOSITAR' BEGIN SELECT RAISE(ABORT, 'fila rechazada'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(bd);
  Linea("1101", "D", "10");
  Linea("1102", "D", "20");
  const Resultado r = Genera();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.Rutina(), "GeneraAuxiliarRecibo_PagoCobranza");
  EXPECT_EQ(Filas("TC,IDCOMPROBANTE"), std::vector<std::string>{"FC|000100000001A"})
      << "the earlier rows stay, none of the receipt's";
  EXPECT_EQ(formulas, std::vector<std::string>{"previa"});

  // The print run tells the operator and prints nothing.
  operador.Responde(msg::OK);
  EXPECT_FALSE(ImprimeRecibo(ctx, servicios, "CBCT", kRecibo, 1, -1));
  EXPECT_TRUE(recibidos.empty());
  EXPECT_NE(operador.Mostrados().back().texto.find("No se pudo preparar la impresión del recibo"),
            std::string::npos);
}

TEST_F(Recibos, FiltrosDeRetencionPorTipo) {
  IMP_Recibos r(ctx);
  EXPECT_EQ(r.FiltraCuentaRetIVA("1201"), "1201");
  EXPECT_EQ(r.FiltraCuentaRetIVA("1202"), "");
  EXPECT_EQ(r.FiltraCuentaRetGanancias("1202"), "1202");
  EXPECT_EQ(r.FiltraCuentaRetIIBB("1203"), "1203");
  EXPECT_EQ(r.FiltraCuentaRetOtras("1204"), "1204");
  EXPECT_EQ(r.FiltraCuentaRetOtras(""), "");
  EXPECT_EQ(r.FiltraCuentaRetOtras("x' OR '1'='1"), "");
}

TEST_F(Recibos, ElReciboImpresoSumaYDiceElImporteEnLetras) {
  CopiaFormularios();
  const std::string salida = carpeta.Archivo("pdf");
  Fila("TA_CONFIG_IMP_CPTE", {{"TC", "CBCT"},
                              {"LETRA", "X"},
                              {"impresora", "PDF:" + salida},
                              {"CantCopias", "1"},
                              {"DestinoDefault", "Impresora"}});
  gReportes().FijaImpresora(nullptr);
  Comprobante("CBCT", kRecibo, "242", {{"NOMBRE", "KIOSCO EL PROGRESO"}, {"CUENTA", "C0001"}});
  Comprobante("FC", "000100000123B", "242");
  Aplica("000100000123B", "242");
  Linea("C0001", "H", "242", {{"DETALLE", "Cobro de O'Higgins"}});
  Linea("1101", "D", "250");
  Linea("1101", "H", "8");
  ASSERT_TRUE(ImprimeRecibo(ctx, servicios, "CBCT", kRecibo, 2, 5));
  std::vector<std::string> pdfs;
  for (const auto& e : std::filesystem::directory_iterator(salida)) pdfs.push_back(e.path());
  ASSERT_EQ(pdfs.size(), 1u);
  const std::string texto = TextoPdf(pdfs.front());
  for (const char* t :
       {"RECIBO", "ORIGINAL", "DUPLICADO", "KIOSCO EL PROGRESO", "FC-000100000123B",
        "CAJA EFECTIVO", "250,00", "-8,00", "Son: Doscientos Cuarenta Y Dos Pesos Con 00/100",
        "$ 242,00", "Concepto: Cobro de O'Higgins"})
    EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
}

}  // namespace
}  // namespace prueba
