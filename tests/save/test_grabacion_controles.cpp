// The checks of the voucher save: each refusal stops the save with its
// message and leaves nothing of the voucher stored and its number range as
// it was; the checks that pass let the voucher through with what they add.
#include <gtest/gtest.h>

#include "data/db_dll.h"
#include "data/sqlite_backend.h"
#include "platform/prompter.h"
#include "tests/save/grabacion_prueba.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

namespace A = ColArticulos;
namespace P = columna_pago;

class Controles : public PruebaGrabacion {
 protected:
  // Saves `v` expecting a refusal whose box holds `mensaje` (answered by the
  // operator), and checks that nothing was stored.
  void Rechazada(VentaPrueba& v, const std::string& mensaje, ServiciosGrabacion s = {}) {
    const long long antes = FilasGrabadas();
    const long long fc = Siguiente("FC", "B"), cbct = Siguiente("CBCT", "X");
    operador.Responde(msg::OK, mensaje);
    const ResultadoGrabacion r = Graba(v, std::move(s));
    EXPECT_TRUE(r.HayError);
    EXPECT_FALSE(r.Guardado);
    EXPECT_EQ(FilasGrabadas(), antes);
    EXPECT_EQ(Siguiente("FC", "B"), fc);
    EXPECT_EQ(Siguiente("CBCT", "X"), cbct);
    EXPECT_EQ(gDB().gCnn.NivelTransaccion(), 0);
    EXPECT_TRUE(operador.SinPendientes());
    // The screen keeps the number it showed.
    EXPECT_EQ(v.estado.Campo("NUMERO"), "00000001");
  }
  SqliteBackend& Motor() { return *dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor()); }
};

TEST_F(Controles, NumeroCeroNoGraba) {
  auto v = VentaContado(1);
  v->estado.FijaCampo("NUMERO", "0");
  const long long antes = FilasGrabadas();
  operador.Responde(msg::OK);
  EXPECT_TRUE(Graba(*v).HayError);
  EXPECT_EQ(operador.Ultimo().texto, "");
  EXPECT_EQ(operador.Ultimo().titulo, "Atención!!!");
  EXPECT_EQ(FilasGrabadas(), antes);
}

TEST_F(Controles, AsientoQueNoBalanceaMuestraSuTraza) {
  auto v = VentaContado(2);
  // One peso more than its lines: beyond the tolerance of a rounding row.
  v->totales.mTotal += TipoImporte(1);
  Rechazada(*v, "Atencion el asiento no Balancea Verifique los datos ingresados!!!!");
  EXPECT_NE(operador.Ultimo().texto.find("\rCliente C0000  D "), std::string::npos);
  EXPECT_NE(operador.Ultimo().texto.find(" Cuenta de Trakos  (4101)  H "), std::string::npos);
}

TEST_F(Controles, DiferenciaDentroDeLaToleranciaVaAlRedondeo) {
  auto v = VentaContado(1);  // 101 + 21.21 of VAT
  v->totales.mTotal = TipoImporte::FromTexto("122,36");
  v->totales.mTotalCobrado = v->totales.mTotal;
  v->totales.mTotalDebitos = v->totales.mTotal;
  v->pagos = {PagoEfectivo(v->totales.mTotal)};
  ASSERT_TRUE(Graba(*v).Guardado);
  // The customer's 122.36 against 122.21 of VAT and sales: 0.15 credited to
  // the rounding account.
  EXPECT_EQ(Valor("SELECT IMPORTE FROM MV_ASIENTOS WHERE TC = 'FC' AND CUENTA = '5901' AND "
                  "[DEBE-HABER] = 'H'")
                .ComoDoble(),
            0.15);
}

TEST_F(Controles, FallaDeStockNoGrabaNada) {
  auto v = VentaContado(2);
  v->articulos.SetTextMatrix(2, A::IdDeposito, "  99");
  // One message: the save's, with the stock writer's reason; no box of the
  // writer's own before it.
  Rechazada(*v, "La grabación se canceló: no se pudieron leer todos los datos del comprobante.");
  EXPECT_EQ(operador.Mostrados().size(), 1u);
  EXPECT_NE(operador.Ultimo().texto.find("El depósito 99 no existe"), std::string::npos);
}

TEST_F(Controles, TipoDesconocidoAvisaYGraba) {
  auto v = VentaContado(1, false, "PR");
  v->estado.FijaCampo("LETRA", "X");
  operador.Responde(msg::OK, "Comprobante inexistente");
  const ResultadoGrabacion r = Graba(*v);
  ASSERT_TRUE(r.Guardado);
  // No entry for a type without accounts; its stock moves.
  EXPECT_EQ(Cuenta("MV_ASIENTOS", "TC = 'PR'"), 0);
  EXPECT_EQ(Cuenta("V_MV_STOCK", "TC = 'PR'"), 1);
  // A quotation waits to be loaded into the invoice or order made from it.
  EXPECT_EQ(
      Cuenta("V_PR_PENDIENTES", "TC = 'PR' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(r.Clave())), 1);
  EXPECT_TRUE(operador.SinPendientes());
}

struct CasoTipo {
  const char* tc;
  const char* letra;
  const char* descargaRemitos;  // setting DescargaStockRemitos
  bool stock, asiento;
};

TEST_F(Controles, ReglasDelTipo) {
  const CasoTipo casos[] = {
      {"RM", "R", "", false, false},
      {"RM", "R", "si", true, false},
      {"RM", "R", "SI", true, false},
      // The setting as stored: a blank around SI makes another value.
      {"RM", "R", "SI ", false, false},
      {"RM", "R", " SI", false, false},
      {"NP", "X", "", false, false},
      {"FC", "B", "", true, true},
      {"NC", "B", "", true, true},
  };
  for (const CasoTipo& c : casos) {
    SCOPED_TRACE(std::string(c.tc) + " " + c.descargaRemitos);
    Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'DescargaStockRemitos'");
    if (*c.descargaRemitos) Configura("DescargaStockRemitos", c.descargaRemitos);
    auto v = VentaContado(1, false, c.tc);
    v->estado.FijaCampo("LETRA", c.letra);
    const ResultadoGrabacion r = Graba(*v);
    ASSERT_TRUE(r.Guardado);
    const std::string k = DB_Dll::SQLValue(r.Clave()), t = DB_Dll::SQLValue(c.tc);
    EXPECT_EQ(Cuenta("V_MV_STOCK", "TC = " + t + " AND IDCOMPROBANTE = " + k) > 0, c.stock);
    EXPECT_EQ(Cuenta("MV_ASIENTOS", "TC = " + t + " AND SUCURSAL || NUMERO || LETRA = " + k) > 0,
              c.asiento);
  }
}

// A number another terminal stored meanwhile: the batch meets the duplicate
// key, nothing is written, and the operator is asked, naming who stored it,
// whether the number is to change; Yes leaves the renumbering to the save
// command, No leaves the voucher on the screen with its error.
TEST_F(Controles, NumeroTomadoPorOtraTerminalPreguntaSiSeRenumera) {
  for (const int respuesta : {msg::Yes, msg::No}) {
    SCOPED_TRACE(respuesta);
    Ejecutar("DELETE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000001B'");
    Ejecutar("DELETE FROM V_MV_CPTEACCIONES");
    Ejecutar("DELETE FROM AUX_ERR");
    auto v = VentaContado(1);
    v->estado.NumeroFijo = true;  // the operator typed 00000001
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FC', '000100000001B', "
        "0)");
    Ejecutar(
        "INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, Tipo_accion, Usuario, PC) VALUES "
        "('FC', '000100000001B', 'A', 'MARTA', 'CAJA2')");
    const long long antes = FilasGrabadas();
    operador.Responde(respuesta,
                      "La Terminal: CAJA2, Usuario (MARTA) Actualizó el comprobante: "
                      "(000100000001B) desea que el sistema Cambie Automaticamente el Número ");
    const ResultadoGrabacion r = Graba(*v);
    EXPECT_TRUE(r.HayError);
    EXPECT_EQ(r.NumeroDuplicado, respuesta == msg::Yes);
    EXPECT_TRUE(operador.SinPendientes());
    ASSERT_EQ(operador.Mostrados().size(), 1u);
    EXPECT_EQ(operador.Mostrados().back().titulo, "Aviso al Operador");
    EXPECT_EQ(FilasGrabadas(), antes);
    // Logged as the batch failed and again after its rollback.
    EXPECT_EQ(Cuenta("AUX_ERR", "Error = 2627"), 2);
    operador.Limpia();
  }
}

TEST_F(Controles, NumeroPropuestoSeReemplazaPorElDelTalonario) {
  auto v = VentaContado(1);
  v->estado.FijaCampo("NUMERO", "00000099");
  const ResultadoGrabacion r = Graba(*v);
  ASSERT_TRUE(r.Guardado);
  EXPECT_EQ(r.Numero, "00000001");
  EXPECT_EQ(v->estado.Campo("NUMERO"), "00000001");
}

#ifdef PDV_FALLAS_PRUEBA  // the backend's fault switches (CMake option)
TEST_F(Controles, ConfirmacionFallidaNoDejaNadaAbierto) {
  auto v = VentaContado(2);
  ServiciosGrabacion s;
  s.AntesDelLote = [&] { Motor().FallarConfirmacion(5); };
  // One message: the engine's refusal and that nothing was stored.
  Rechazada(*v, "Transaccion Abortada... ", std::move(s));
  ASSERT_EQ(operador.Mostrados().size(), 1u);
  EXPECT_NE(operador.Ultimo().texto.find("Falla provocada por la prueba al confirmar."),
            std::string::npos);
  EXPECT_EQ(Cuenta("AUX_ERR", "sql LIKE 'COMMIT TRANSACTION%'"), 1);
}

#endif

TEST_F(Controles, CreditoExcedido) {
  ServiciosGrabacion s;
  s.CreditoExcedido = [](const std::string& cuenta, ChequeoCredito&) { return cuenta == "C0000"; };
  auto v = VentaContado(1);
  operador.Responde(msg::OK, "No puede Grabar el comprobante con el Credito Excedido!");
  EXPECT_TRUE(Graba(*v, s).HayError);
  EXPECT_EQ(Cuenta("V_MV_CPTE"), 0);

  v->estado.LimiteCreditoSoloAviso = true;
  operador.Responde(msg::No, "Credito Excedido!!!!");
  EXPECT_TRUE(Graba(*v, s).HayError);
  EXPECT_EQ(Cuenta("MA_CLAVEPIN"), 0);

  // Accepted: the audit row is stored with the voucher, and only with it.
  operador.Responde(msg::Yes, "Credito Excedido!!!!");
  const ResultadoGrabacion r = Graba(*v, s);
  ASSERT_TRUE(r.Guardado);
  EXPECT_EQ(Cuenta("MA_CLAVEPIN", "MOTIVO = '02' AND IDCOMPROBANTE = " +
                                      DB_Dll::SQLValue(r.Clave()) + " AND usuario = 'DEMO'"),
            1);
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(Controles, CentrosDeCostoCancelados) {
  ServiciosGrabacion s;
  std::vector<FilaAsiento> vistas;
  s.CentrosCosto = [&](const std::vector<FilaAsiento>& filas) -> std::optional<std::string> {
    vistas = filas;
    return std::nullopt;
  };
  auto v = VentaContado(1);
  Rechazada(*v, "Grabación Cancelada por el Usuario", s);
  // The distribution sees the rows of both entries as data.
  ASSERT_EQ(vistas.size(), 5u);
  EXPECT_EQ(vistas[0].Cuenta, "C0000");
  EXPECT_EQ(vistas[0].DebeHaber, "D");
  EXPECT_EQ(vistas[4].Cuenta, "1101");
}

TEST_F(Controles, CentrosDeCostoDistribuidos) {
  ServiciosGrabacion s;
  s.CentrosCosto = [](const std::vector<FilaAsiento>& filas) -> std::optional<std::string> {
    const FilaAsiento& f = filas[2];
    return "INSERT INTO MV_ASIENTOSCCOSTO (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, "
           "IDCCOSTO, [DEBE-HABER], IMPORTE, PERIODO, MES_OPERATIVO, TIPO_REG, [NUMERO ASIENTO]) "
           "VALUES ('" +
           f.TC + "', '" + f.Sucursal + "', '" + f.Numero + "', '" + f.Letra +
           "', 3, '4101', 'ADM', 'H', " + f.Importe.Texto() + ", " + f.Periodo + ", " +
           std::to_string(f.Mes) + ", '" + f.TipoReg + "', " + std::to_string(f.NroAsiento) + ")";
  };
  auto v = VentaContado(1);
  ASSERT_TRUE(Graba(*v, s).Guardado);
  EXPECT_EQ(Valor("SELECT IMPORTE FROM MV_ASIENTOSCCOSTO WHERE CUENTA = '4101'").ComoDoble(), 101);
}

TEST_F(Controles, ConciliacionFinalizadaRechazaElCheque) {
  // An own cheque of Banco Nacion dated in November, whose reconciliation is finalised.
  auto v = VentaContado(1);
  v->estado.FijaCampo("FECHA", "15/11/2026");
  LineaPago cheque;
  cheque[P::MP_Cuenta] = "CHBN";
  cheque[P::MP_Banco] = "1";
  cheque[P::MP_Serie] = "A";
  cheque[P::MP_Comprobante] = "12";
  cheque[P::MP_Vencimiento] = "20/11/2026";
  cheque[P::MP_Importe] = v->totales.mTotal.Texto();
  cheque[P::AuxMedioDePago] = "CH";
  v->pagos = {cheque};
  // The guard's own notice, then the save's abort box with nothing to add.
  operador.Responde(msg::OK, "se encuentra en la Conciliación Nro");
  Rechazada(*v, "");
  const std::vector<PromptMostrado>& vistos = operador.Mostrados();
  ASSERT_EQ(vistos.size(), 2u);
  EXPECT_NE(vistos[0].texto.find("110701"), std::string::npos);
  EXPECT_EQ(vistos[0].titulo, "Aviso al Usuario");
  EXPECT_EQ(vistos[0].botones, msg::OKOnly | msg::Information);
  EXPECT_EQ(vistos[1].texto, "");
  EXPECT_EQ(vistos[1].titulo, "Atención!!!");
  EXPECT_EQ(vistos[1].botones, msg::OKOnly | msg::Critical);
}

struct CasoPago {
  const char* nombre;
  LineaPago linea;
  const char* mensaje;
};

LineaPago Linea(std::initializer_list<std::pair<int, const char*>> celdas) {
  LineaPago l;
  for (const auto& [c, t] : celdas) l[c] = t;
  return l;
}

TEST_F(Controles, LineasDePagoIncompletas) {
  const CasoPago casos[] = {
      {"ChequeSinBanco",
       Linea({{P::MP_Cuenta, "CH"}, {P::MP_Vencimiento, "20/03/2026"}, {P::MP_Importe, "122,21"}}),
       "No se ha informado el Codigo de Banco, corrijalo y vuelva a grabar"},
      {"TarjetaSinAutorizacion",
       Linea({{P::MP_Cuenta, "TJ"},
              {P::SocioNro, "1"},
              {P::CuponNro, "2"},
              {P::MP_Importe, "122,21"}}),
       "Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas y Autorización son Obligatorios"},
      {"DebitoSinBanco", Linea({{P::MP_Cuenta, "DB"}, {P::MP_Importe, "122,21"}}),
       "No se ha informado el Codigo de Banco, corrijalo y vuelva a grabar"},
      // A due date that is no date is never stored as some other date.
      {"ChequeConVencimientoQueNoEsFecha",
       Linea({{P::MP_Cuenta, "CH"},
              {P::MP_Banco, "1"},
              {P::MP_Comprobante, "12"},
              {P::MP_Vencimiento, "31/02/2026"},
              {P::MP_Importe, "122,21"}}),
       "El vencimiento del cheque 12 no es una fecha: 31/02/2026"},
  };
  for (const CasoPago& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto v = VentaContado(1);
    v->pagos = {c.linea};
    Rechazada(*v, c.mensaje);
  }
}

TEST_F(Controles, PagosConTarjetaDebitoYVuelto) {
  auto v = VentaContado(1);  // 122.21
  v->pagos = {
      Linea({{P::MP_Cuenta, "TJ"},
             {P::SocioNro, "4509"},
             {P::CuponNro, "77"},
             {P::Autorizacion, "A1"},
             {P::MP_Importe, "50"}}),
      Linea({{P::MP_Cuenta, "DB"},
             {P::MP_Banco, "7"},
             {P::MP_Serie, " T "},
             {P::MP_Comprobante, "9 "},
             {P::MP_Vencimiento, "20/03/2026"},
             {P::MP_Importe, "40"}}),
      Linea({{P::MP_Cuenta, "EF"}, {P::MP_Importe, "50"}}),
      Linea({{P::MP_Cuenta, "EF"}, {P::MP_Importe, "-17,79"}}),
  };
  ASSERT_TRUE(Graba(*v).Guardado);
  const std::string cobro = "TC = 'CBCT' AND ";
  EXPECT_EQ(
      Valor("SELECT TJ_cuotas FROM MV_ASIENTOS WHERE " + cobro + "CUENTA = '1103'").ComoDoble(), 1);
  EXPECT_EQ(
      Valor("SELECT TJ_Autorizo FROM MV_ASIENTOS WHERE " + cobro + "CUENTA = '1103'").ComoTexto(),
      "A1");
  // The debit carries its own due date and bank voucher (series and number
  // without their blanks, joined by "-").
  EXPECT_EQ(
      Valor("SELECT Vencimiento FROM MV_ASIENTOS WHERE " + cobro + "CUENTA = '1104'").ComoFecha(),
      Fecha(2026, 3, 20));
  EXPECT_EQ(
      Valor("SELECT NROCOMPROBANTEBANCARIO FROM MV_ASIENTOS WHERE " + cobro + "CUENTA = '1104'")
          .ComoTexto(),
      "T-9");
  // The change given back is a credit of the cash account.
  EXPECT_EQ(Valor("SELECT IMPORTE FROM MV_ASIENTOS WHERE " + cobro +
                  "CUENTA = '1101' AND [DEBE-HABER] = 'H'")
                .ComoDoble(),
            17.79);
}

TEST_F(Controles, DebitosSobreLoCobrado) {
  auto v = VentaContado(1);
  v->totales.mTotalCobrado = TipoImporte(100);
  v->pagos = {PagoEfectivo(TipoImporte(100))};
  operador.Responde(msg::No, "La suma de Debitos Supera el Total Cobrado");
  Rechazada(*v, "La suma de los Debitos supera el Total Cobrado!");
  // Accepted: the application carries what was collected.
  operador.Responde(msg::Yes, "La suma de Debitos Supera el Total Cobrado");
  ASSERT_TRUE(Graba(*v).Guardado);
  EXPECT_EQ(Valor("SELECT IMPORTE FROM MV_APLICACION WHERE TC = 'CBCT'").ComoDoble(), 100);
}

// Both true forms of the exempt cell ("-1" from the article, "1" from the
// exemption by law) store the line without VAT.
TEST_F(Controles, LineaExentaSinIva) {
  for (const char* marca : {"-1", "1"}) {
    SCOPED_TRACE(marca);
    Ejecutar("DELETE FROM V_MV_CPTEINSUMOS");
    auto v = VentaContado(1);
    v->articulos.SetTextMatrix(1, A::Exento, marca);
    v->totales.mImporteIVA = TipoImporte();
    v->totales.mNetoGravado = TipoImporte();
    v->totales.mNetoNoGravado = TipoImporte(101);
    v->totales.mTotal = TipoImporte(101);
    v->totales.mTotalCobrado = TipoImporte(101);
    v->totales.mTotalDebitos = TipoImporte(101);
    v->pagos = {PagoEfectivo(TipoImporte(101))};
    ASSERT_TRUE(Graba(*v).Guardado);
    EXPECT_EQ(Valor("SELECT AlicIVA FROM V_MV_CPTEINSUMOS").ComoDoble(), 0);
    EXPECT_EQ(Valor("SELECT TotalFinal FROM V_MV_CPTEINSUMOS").ComoDoble(), 101);
    EXPECT_TRUE(Valor("SELECT Exento FROM V_MV_CPTEINSUMOS").ComoBooleano());
  }
}

// A line taken from many lots keeps its whole lists: cut, the quantities
// would pair with the wrong lots when the voucher is read back.
TEST_F(Controles, ListasDeLotesSeGuardanEnteras) {
  auto v = VentaContado(2);  // its second line: 2 units
  const std::string lotes = "|LOTE-0001-DEL-PROVEEDOR-DE-VINOS|LOTE-0002-DEL-PROVEEDOR-DE-VINOS|";
  ASSERT_GT(lotes.size(), 50u);
  v->articulos.SetTextMatrix(2, A::IdArticulo, Articulo("9001"));
  v->articulos.SetTextMatrix(2, A::PideLote, "1");
  v->articulos.SetTextMatrix(2, A::NroLote, lotes);
  v->articulos.SetTextMatrix(2, A::NroSerie, "|1|1|");
  operador.FallaSiInesperado(false);
  ASSERT_TRUE(Graba(*v).Guardado);
  EXPECT_EQ(
      Valor("SELECT Nro_Lote FROM V_MV_CPTEINSUMOS WHERE TRIM(IdArticulo) = '9001'").ComoTexto(),
      lotes);
  EXPECT_EQ(
      Valor("SELECT Nro_Serie FROM V_MV_CPTEINSUMOS WHERE TRIM(IdArticulo) = '9001'").ComoTexto(),
      "|1|1|");
}

// A line of an article sold by series, with no lots, stores its series as
// the line's series number (the lot grouping gives no lot to go by).
TEST_F(Controles, UnaLineaDeSeriesSinLotesGuardaSusSeries) {
  auto v = VentaContado(2);  // its second line: 2 units
  v->articulos.SetTextMatrix(2, A::IdArticulo, Articulo("9001"));
  v->articulos.SetTextMatrix(2, A::PideSerie, "-1");
  v->articulos.SetTextMatrix(2, A::NroSerie, "|SN-0001|SN-0002|");
  operador.FallaSiInesperado(false);
  ASSERT_TRUE(Graba(*v).Guardado);
  EXPECT_EQ(
      Valor("SELECT Nro_Serie FROM V_MV_CPTEINSUMOS WHERE TRIM(IdArticulo) = '9001'").ComoTexto(),
      "|SN-0001|SN-0002|");
  EXPECT_EQ(
      Valor("SELECT Nro_Lote FROM V_MV_CPTEINSUMOS WHERE TRIM(IdArticulo) = '9001'").ComoTexto(),
      "");
}

}  // namespace
}  // namespace prueba
