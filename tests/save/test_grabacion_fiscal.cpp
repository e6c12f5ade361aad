// The voucher save on a fiscal terminal: after the commit the voucher goes to
// this computer's fiscal printer (the simulated one); a voucher the printer
// could not print is annulled, its stock and collection with it, and no
// receipt is printed for it; a printer total a cent away from the stored one
// becomes the stored total, with the entry and the collection following it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/servicios_sesion.h"
#include "data/sqlite_backend.h"
#include "fiscal/impresora_fiscal_simulada.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "platform/cls_sistema.h"
#include "platform/prompter.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"
#include "support/chequeos_contables.h"
#include "tests/save/grabacion_prueba.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

// One unit of an article taxed at 21 % on the voucher: `importe` with VAT,
// `sinIva` without, `impuestos` of internal tax (none when null).
int UnaUnidad(VentaPrueba& v, const std::string& codigo, const std::string& descripcion,
              const char* costo, const char* importe, const char* sinIva,
              const char* impuestos = nullptr) {
  namespace A = ColArticulos;
  const int fila = v.articulos.AgregaLinea({{A::IdArticulo, codigo},
                                            {A::Descripcion, descripcion},
                                            {A::IdUnidad, "UN"},
                                            {A::UnidadBaseArticulo, "UN"},
                                            {A::IdDeposito, "   1"},
                                            {A::Cantidad, "1"},
                                            {A::CantidadStock, "1"},
                                            {A::CantidadUD, "1"},
                                            {A::Costo, costo},
                                            {A::Importe, importe},
                                            {A::Importe_S_IVA, sinIva},
                                            {A::AlicIVA, "21"},
                                            {A::Exento, "0"},
                                            {A::Total, importe}});
  if (impuestos) v.articulos.SetTextMatrix(fila, A::Impuestos, impuestos);
  return fila;
}

class GrabacionFiscal : public PruebaGrabacion {
 protected:
  void SetUp() override {
    PruebaGrabacion::SetUp();
    sim = std::make_shared<ImpresoraFiscalSimulada>();
    sim->FijaFecha(Fecha(2026, 3, 15));
    Rt_PrnFiscalH::FijaFabricaControl([this] { return sim; });
    Rt_PrnFiscalH::FijaModoEjecucion(Rt_PrnFiscalH::ModoEjecucion::PuntoDeVenta);
    gErrorImpresoraFiscal = 0;
    ModGlobal::InstalaServiciosSesion();
    RegImpresoraFiscal r = RegImpresoraFiscal::DesdeBytes({});
    const ClsSistema sistema;
    r.Clave = sistema.NombrePC() + "|" + sistema.NombreUsuario();
    r.Modelo = "HASAR SMH/P-615F";
    r.Puerto = "COM1";
    std::ofstream(carpeta.Archivo("Printers.Fis"), std::ios::binary | std::ios::trunc) << r.Bytes();
    bool encontrado = false;
    ModGlobal::LeeImpresoraFiscal(encontrado);
    ASSERT_TRUE(encontrado);
  }
  void TearDown() override {
    Rt_PrnFiscalH::FijaFabricaControl(nullptr);
    gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes({});
    gErrorImpresoraFiscal = 0;
    Sesion() = ServiciosSesion{};
    PruebaGrabacion::TearDown();
  }
  // A sale paid in cash for the fiscal printer of `codigos`, one unit each
  // at `precio` with VAT and `neto` without, its header worked as the totals
  // screen left it (`netoTotal`, `iva`, `total`).
  std::unique_ptr<VentaPrueba> VentaPagadaDeUnidades(const std::vector<std::string>& codigos,
                                                     const char* precio, const char* neto,
                                                     const char* netoTotal, const char* iva,
                                                     const char* total,
                                                     const std::string& tc = "FC",
                                                     const char* cantidad = "1") {
    namespace A = ColArticulos;
    auto v = VentaContado(0, false, tc);
    for (const std::string& codigo : codigos) {
      const int fila = UnaUnidad(*v, Articulo(codigo), "ARTICULO " + codigo, "50", precio, neto);
      for (int columna : {A::Cantidad, A::CantidadStock, A::CantidadUD})
        v->articulos.SetTextMatrix(fila, columna, cantidad);
    }
    clsTotales& t = v->totales;
    t.mRepuestosSinIVA = t.mNetoGravado = t.mNetoGravado1CDto = TipoImporte::FromTexto(netoTotal);
    t.mImporteIVA = TipoImporte::FromTexto(iva);
    t.mTotal = t.mTotalDebitos = TipoImporte::FromTexto(total);
    v->pagos.push_back(PagoEfectivo(t.mTotal));
    t.mTienePagos = true;
    t.mTotalCobrado = t.mTotal;
    v->estado.PEnControladorFiscal = true;
    return v;
  }
  // A paid invoice for the fiscal printer, whose receipt is asked for.
  std::unique_ptr<VentaPrueba> Venta() {
    auto v = VentaContado(3);
    v->estado.PEnControladorFiscal = true;
    v->totales.mImprimirRecibo = true;
    return v;
  }
  long long Columna(const std::string& sql) { return Valor(sql).ComoEntero(); }

  std::shared_ptr<ImpresoraFiscalSimulada> sim;
};

TEST_F(GrabacionFiscal, ElComprobanteGrabadoSeImprimeEnElControlador) {
  auto v = Venta();
  int recibos = 0;
  ServiciosGrabacion s;
  s.ImprimeRecibo = [&](const std::string& tc, const std::string&, int32_t, int32_t) {
    EXPECT_EQ(tc, "CBCT");
    ++recibos;
  };
  const ResultadoGrabacion r = Graba(*v, s);
  ASSERT_TRUE(r.Guardado);
  EXPECT_FALSE(r.Anulado);
  EXPECT_FALSE(r.HayError);
  EXPECT_EQ(r.Vida.Actual(), VidaComprobante::Etapa::ImpresoFiscal);
  ASSERT_EQ(sim->Documentos().size(), 1u);
  EXPECT_FALSE(sim->Documentos()[0].cancelado);
  EXPECT_EQ(
      Columna("SELECT COALESCE(ANULADA, 0) FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " +
              DB_Dll::SQLValue(r.Clave())),
      0);
  EXPECT_EQ(recibos, 1);
  EXPECT_TRUE(operador.SinPendientes());
}

// A number whose entry is already stored (a range shared by mistake) stops
// the save on a fiscal terminal too: no second entry, nothing stored and
// nothing printed; the operator is told which voucher is there.
TEST_F(GrabacionFiscal, UnAsientoYaGuardadoDetieneLaGrabacion) {
  Ejecutar(
      "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, [NUMERO ASIENTO], CUENTA, "
      "[DEBE-HABER], IMPORTE) VALUES ('FC', '0001', '00000001', 'B', 1, 901, '1101', 'D', 1)");
  const long long asientos = Columna("SELECT COUNT(*) FROM MV_ASIENTOS");
  const long long comprobantes = Columna("SELECT COUNT(*) FROM V_MV_CPTE");
  auto v = Venta();
  v->totales.mImprimirRecibo = false;
  v->estado.NumeroFijo = true;  // 0001-00000001, as the header holds it
  operador.Responde(msg::OK, "El comprobante ya ha Sido Cargado. Asiento ");
  const ResultadoGrabacion r = Graba(*v);
  EXPECT_FALSE(r.Guardado);
  EXPECT_TRUE(r.HayError);
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_EQ(Columna("SELECT COUNT(*) FROM MV_ASIENTOS"), asientos);
  EXPECT_EQ(Columna("SELECT COUNT(*) FROM V_MV_CPTE"), comprobantes);
  EXPECT_TRUE(sim->Documentos().empty());
}

TEST_F(GrabacionFiscal, LoQueElControladorNoImprimeSeAnulaSinRecibo) {
  auto v = Venta();
  sim->RechazaEn("AbreComprobanteFiscal", 1);
  // The printer's own messages are answered as they come; the annulment is told.
  operador.FallaSiInesperado(false);
  int recibos = 0;
  ServiciosGrabacion s;
  s.ImprimeRecibo = [&](const std::string&, const std::string&, int32_t, int32_t) { ++recibos; };
  const ResultadoGrabacion r = Graba(*v, s);
  ASSERT_TRUE(r.Guardado) << "committed before the printing";
  EXPECT_TRUE(r.Anulado);
  EXPECT_TRUE(r.HayError);
  EXPECT_EQ(r.Vida.Actual(), VidaComprobante::Etapa::Anulado);
  const std::string k = DB_Dll::SQLValue(r.Clave());
  EXPECT_NE(Columna("SELECT ANULADA FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k), 0);
  EXPECT_EQ(Columna("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'FC' AND IDCOMPROBANTE = " + k +
                    " AND COALESCE(ANULADO, 0) <> 1"),
            0);
  // The collection's entry no longer counts.
  const std::string kc = DB_Dll::SQLValue(r.ClaveCobranza);
  EXPECT_EQ(Valor("SELECT SUM(ABS(IMPORTE)) FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL || "
                  "NUMERO || LETRA = " +
                  kc)
                .ComoDoble(),
            0.0);
  EXPECT_EQ(recibos, 0) << "no receipt for an annulled voucher";
  bool avisado = false;
  for (const auto& p : operador.Mostrados())
    avisado = avisado || p.texto.find("El comprobante ha sido cancelado") != std::string::npos;
  EXPECT_TRUE(avisado);
  EXPECT_EQ(gDB().gCnn.NivelTransaccion(), 0);
}

// The printer fails and so does the annulment: the voucher stays stored and
// is never told as cancelled, its collection stays, and no receipt is printed.
TEST_F(GrabacionFiscal, LaAnulacionQueFallaNoSeDaPorHecha) {
  auto v = Venta();
  sim->RechazaEn("AbreComprobanteFiscal", 1);
  ASSERT_TRUE(cnn.Motor()->EjecutarPropio(
      "CREATE TRIGGER falla_anulacion BEFORE UPDATE OF ANULADA ON V_MV_CPTE BEGIN "
      "SELECT RAISE(ABORT, 'disco lleno'); END",
      {}, nullptr));
  operador.FallaSiInesperado(false);
  int recibos = 0;
  ServiciosGrabacion s;
  s.ImprimeRecibo = [&](const std::string&, const std::string&, int32_t, int32_t) { ++recibos; };
  const ResultadoGrabacion r = Graba(*v, s);
  ASSERT_TRUE(r.Guardado);
  EXPECT_FALSE(r.Anulado);
  EXPECT_TRUE(r.HayError);
  EXPECT_EQ(r.Vida.Actual(), VidaComprobante::Etapa::ErrorFiscal);
  const std::string k = DB_Dll::SQLValue(r.Clave());
  EXPECT_EQ(Columna("SELECT COALESCE(ANULADA, 0) FROM V_MV_CPTE WHERE TC = 'FC' AND "
                    "IDCOMPROBANTE = " +
                    k),
            0);
  // The collection still counts, as the voucher it pays does.
  const std::string kc = DB_Dll::SQLValue(r.ClaveCobranza);
  EXPECT_GT(Valor("SELECT SUM(ABS(IMPORTE)) FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL || "
                  "NUMERO || LETRA = " +
                  kc)
                .ComoDoble(),
            0.0);
  EXPECT_EQ(recibos, 0);
  std::string mostrado;
  for (const auto& p : operador.Mostrados()) mostrado += p.texto + "\n";
  EXPECT_EQ(mostrado.find("El comprobante ha sido cancelado"), std::string::npos) << mostrado;
  EXPECT_NE(mostrado.find("No se pudo anular el comprobante FC " + r.Clave()), std::string::npos)
      << mostrado;
  EXPECT_EQ(gDB().gCnn.NivelTransaccion(), 0);
}

// Every way a save ends, and the voucher's life saying the same as the
// outcome's flags: stored and standing exactly when the batch was committed
// with no error after it, annulled exactly when the outcome says annulled.
struct CasoVida {
  const char* nombre;
  bool controlador;        // printed on the fiscal printer
  bool fallaImpresora;     // the printer refuses to open the voucher
  bool fallaAnulacion;     // the annulment after it fails too
  bool fallaConfirmacion;  // the COMMIT fails
  bool guardado, hayError, anulado;
  VidaComprobante::Etapa etapa;
};

class VidaFiscal : public GrabacionFiscal, public ::testing::WithParamInterface<CasoVida> {};

TEST_P(VidaFiscal, LaVidaDiceLoMismoQueElResultado) {
  const CasoVida& c = GetParam();
  auto v = Venta();
  v->estado.PEnControladorFiscal = c.controlador;
  if (c.fallaImpresora) sim->RechazaEn("AbreComprobanteFiscal", 1);
  if (c.fallaAnulacion) {
    ASSERT_TRUE(cnn.Motor()->EjecutarPropio(
        "CREATE TRIGGER falla_anulacion BEFORE UPDATE OF ANULADA ON V_MV_CPTE BEGIN "
        "SELECT RAISE(ABORT, 'disco lleno'); END",
        {}, nullptr));
  }
  operador.FallaSiInesperado(false);
  ServiciosGrabacion s;
  s.ImprimeRecibo = [](const std::string&, const std::string&, int32_t, int32_t) {};
  if (c.fallaConfirmacion)
    s.AntesDelLote = [] {
      dynamic_cast<SqliteBackend&>(*gDB().gCnn.Motor()).FallarConfirmacion(5);
    };
  const ResultadoGrabacion r = Graba(*v, s);
  EXPECT_EQ(r.Guardado, c.guardado);
  EXPECT_EQ(r.HayError, c.hayError);
  EXPECT_EQ(r.Anulado, c.anulado);
  EXPECT_EQ(r.Vida.Guardado(), r.Guardado && !r.HayError)
      << "stage " << VidaComprobante::Nombre(r.Vida.Actual());
  EXPECT_EQ(r.Vida.Actual() == VidaComprobante::Etapa::Anulado, r.Anulado);
  EXPECT_EQ(r.Vida.Actual(), c.etapa) << VidaComprobante::Nombre(r.Vida.Actual());
}

using EtapaVida = VidaComprobante::Etapa;
INSTANTIATE_TEST_SUITE_P(
    Caminos, VidaFiscal,
    ::testing::Values(CasoVida{"SinControlador", false, false, false, false, true, false, false,
                               EtapaVida::Grabado},
                      CasoVida{"Impreso", true, false, false, false, true, false, false,
                               EtapaVida::ImpresoFiscal},
                      CasoVida{"ConfirmacionFallida", true, false, false, true, false, true, false,
                               EtapaVida::Nuevo},
                      CasoVida{"ImpresoraFalla", true, true, false, false, true, true, true,
                               EtapaVida::Anulado},
                      CasoVida{"ImpresoraYAnulacionFallan", true, true, true, false, true, true,
                               false, EtapaVida::ErrorFiscal}),
    [](const ::testing::TestParamInfo<CasoVida>& i) { return std::string(i.param.nombre); });

// A voucher the fiscal printer refused leaves nothing of it standing: its
// cash receipt is annulled with it in the annulment's own transaction (the
// receipt's header, its entry at 0, its applications gone), and the voucher
// saved again has one receipt standing, its new one. A credit note whose
// invoice the operator does not give is refused by the printer itself.
struct CasoReciboRechazado {
  const char* nombre;
  const char* tc;
  bool sinFactura;      // the note's invoice is not given: the printer refuses it
  bool fallaDelRecibo;  // the annulment of the receipt fails: nothing of the annulment stays
};

class ReciboDelRechazado : public GrabacionFiscal,
                           public ::testing::WithParamInterface<CasoReciboRechazado> {
 protected:
  // Rows of MV_ASIENTOS of a voucher whose amount is not 0.
  long long AsientoEnPie(const std::string& tc, const std::string& clave) {
    return Cuenta("MV_ASIENTOS", "TC = " + DB_Dll::SQLValue(tc) +
                                     " AND SUCURSAL || NUMERO || LETRA = " +
                                     DB_Dll::SQLValue(clave) + " AND ABS(IMPORTE) > 0.00001");
  }
  // Applications made by or to a voucher.
  long long Aplicaciones(const std::string& tc, const std::string& clave) {
    const std::string t = DB_Dll::SQLValue(tc), k = DB_Dll::SQLValue(clave);
    return Cuenta("MV_APLICACION",
                  "(TC = " + t + " AND SUCURSAL || NUMERO || LETRA = " + k + ") OR (TCO_ORIGEN = " +
                      t + " AND SUCURSAL_ORIGEN || NUMERO_ORIGEN || LETRA_ORIGEN = " + k + ")");
  }
  bool Anulado(const std::string& tc, const std::string& clave) {
    return Columna("SELECT COALESCE(ANULADA, 0) FROM V_MV_CPTE WHERE TC = " + DB_Dll::SQLValue(tc) +
                   " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave)) != 0;
  }
};

TEST_P(ReciboDelRechazado, NadaDelComprobanteRechazadoQuedaEnPie) {
  const CasoReciboRechazado& c = GetParam();
  auto v = VentaContado(1, true, c.tc);
  v->estado.PEnControladorFiscal = true;
  if (c.sinFactura)
    operador.CancelaEntrada("INGRESE EL NRO FACTURA APLICADA:");
  else
    sim->RechazaEn("AbreComprobanteFiscal", 1);
  if (c.fallaDelRecibo) {
    ASSERT_TRUE(cnn.Motor()->EjecutarPropio(
        "CREATE TRIGGER falla_recibo BEFORE UPDATE OF ANULADA ON V_MV_CPTE WHEN NEW.TC = 'CBCT' "
        "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END",
        {}, nullptr));
  }
  // The printer's own messages are answered as they come.
  operador.FallaSiInesperado(false);
  ServiciosGrabacion s;
  s.ImprimeRecibo = [](const std::string&, const std::string&, int32_t, int32_t) {};
  const ResultadoGrabacion r = Graba(*v, s);
  ASSERT_TRUE(r.Guardado);
  EXPECT_TRUE(r.HayError);
  EXPECT_EQ(r.Anulado, !c.fallaDelRecibo);
  ASSERT_EQ(r.TipoCobranza, "CBCT");
  ASSERT_FALSE(r.ClaveCobranza.empty());
  const std::string recibo = r.ClaveCobranza;
  EXPECT_EQ(gDB().gCnn.NivelTransaccion(), 0);

  if (c.fallaDelRecibo) {
    // One transaction: the voucher stands as its receipt does.
    EXPECT_FALSE(Anulado(c.tc, r.Clave()));
    EXPECT_FALSE(Anulado("CBCT", recibo));
    EXPECT_GT(AsientoEnPie(c.tc, r.Clave()), 0);
    EXPECT_GT(AsientoEnPie("CBCT", recibo), 0);
    EXPECT_GT(Aplicaciones("CBCT", recibo), 0);
    return;
  }
  EXPECT_TRUE(Anulado(c.tc, r.Clave()));
  EXPECT_EQ(AsientoEnPie(c.tc, r.Clave()), 0);
  EXPECT_TRUE(Anulado("CBCT", recibo)) << "the refused voucher's receipt";
  EXPECT_EQ(AsientoEnPie("CBCT", recibo), 0);
  EXPECT_EQ(Aplicaciones("CBCT", recibo), 0);
  EXPECT_EQ(Aplicaciones(c.tc, r.Clave()), 0);

  // Saved again, printed this time: one receipt stands, the new one.
  if (c.sinFactura) operador.RespondeTexto("0001-00000077", "INGRESE EL NRO FACTURA APLICADA:");
  const ResultadoGrabacion otra = Graba(*v, s);
  ASSERT_TRUE(otra.Guardado);
  EXPECT_FALSE(otra.HayError);
  ASSERT_NE(otra.ClaveCobranza, recibo);
  EXPECT_EQ(Cuenta("V_MV_CPTE", "TC = 'CBCT' AND COALESCE(ANULADA, 0) = 0 AND IDCOMPROBANTE IN (" +
                                    DB_Dll::SQLValue(recibo) + ", " +
                                    DB_Dll::SQLValue(otra.ClaveCobranza) + ")"),
            1);
  EXPECT_FALSE(Anulado("CBCT", otra.ClaveCobranza));
  EXPECT_GT(Aplicaciones("CBCT", otra.ClaveCobranza), 0);
  EXPECT_TRUE(operador.SinPendientes());
  const CifrasContables cifras = ChequeosContables(cnn).Todos();
  EXPECT_EQ(cifras.Fallas(), 0) << cifras.Tabla();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ReciboDelRechazado,
    ::testing::Values(CasoReciboRechazado{"NotaSinFactura", "NC", true, false},
                      CasoReciboRechazado{"FacturaRechazada", "FC", false, false},
                      CasoReciboRechazado{"NotaConReciboQueNoSeAnula", "NC", true, true}),
    [](const ::testing::TestParamInfo<CasoReciboRechazado>& i) {
      return std::string(i.param.nombre);
    });

// Three lines of 101.01 without VAT: the voucher's VAT on the whole net is
// 63.64 (21 % of 303.03 is 63.6363) and it is stored at 366.67; the printer
// takes each line at its final price 122.22 and closes at 366.66. The save
// ends with the printer's figures in the header row, the sales entry and the
// collection.
TEST_F(GrabacionFiscal, ElCentavoDelControladorAjustaLoGuardado) {
  namespace A = ColArticulos;
  const auto imp = [](const char* t) { return TipoImporte::FromTexto(t); };
  auto v = VentaPagadaDeUnidades({"1001", "1002", "1003"}, "122,22", "101,01", "303,03", "63,64",
                                 "366,67");
  clsTotales& t = v->totales;

  const ResultadoGrabacion r = Graba(*v);
  ASSERT_TRUE(r.Guardado);
  EXPECT_FALSE(r.HayError);
  EXPECT_FALSE(r.Anulado);
  ASSERT_EQ(sim->Documentos().size(), 1u);
  const std::string k = DB_Dll::SQLValue(r.Clave());
  const auto cabecera = [&](const char* columna) {
    return Valor("SELECT " + std::string(columna) +
                 " FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k)
        .ComoImporte();
  };
  EXPECT_EQ(cabecera("IMPORTE"), imp("366,66"));
  EXPECT_EQ(cabecera("NetoGravado + ImporteIVA"), imp("366,66"));
  EXPECT_EQ(Columna("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE IdComprobante = " + k +
                    " AND SYSTEMUSER = 'ajuste x redondeo automatico'"),
            1);
  EXPECT_EQ(t.mTotal, imp("366,66"));
  // The sales entry, rebuilt from the printer's figures, balances at 366.66;
  // the collection of 366.67 in cash keeps balancing.
  const auto lado = [&](const std::string& tc, const std::string& clave, const char* dh) {
    return Valor("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE TC = " + DB_Dll::SQLValue(tc) +
                 " AND SUCURSAL || NUMERO || LETRA = " + DB_Dll::SQLValue(clave) +
                 " AND [DEBE-HABER] = '" + dh + "'")
        .ComoImporte();
  };
  EXPECT_EQ(lado("FC", r.Clave(), "D"), imp("366,66"));
  EXPECT_EQ(lado("FC", r.Clave(), "H"), imp("366,66"));
  ASSERT_FALSE(r.ClaveCobranza.empty());
  EXPECT_EQ(lado(r.TipoCobranza, r.ClaveCobranza, "D"), lado(r.TipoCobranza, r.ClaveCobranza, "H"));
  // The receipt settles the printed total whole: its header and its
  // application say 366.66, the cent collected over it on the rounding row.
  EXPECT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = " + DB_Dll::SQLValue(r.TipoCobranza) +
                  " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(r.ClaveCobranza))
                .ComoImporte(),
            imp("366,66"));
  EXPECT_EQ(Valor("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TCO_ORIGEN = 'FC' AND "
                  "IDCOMPROBANTE_ORIGEN = " +
                  k)
                .ComoImporte(),
            imp("366,66"));
  EXPECT_TRUE(operador.SinPendientes());
}

// An invoice paid in cash and a credit note refunded in cash, each of lines
// the printer closes a cent under the stored total, and the collection
// follows it: the three lines of 101,01 on the invoice, and on the note 101
// units of 1,21 stored at 122,22 (a line of more than a hundred units cannot
// carry the cent). The customer's row of a receipt is a credit and that of
// a refund a debit, so the rounding row stands on the side that keeps each
// entry balanced.
struct CasoRedondeo {
  const char* nombre;
  const char* tc;
  std::vector<std::string> codigos;
  const char *cantidad, *precio, *neto, *netoTotal, *iva, *total, *impreso;
};

class RedondeoDeLaCobranza : public GrabacionFiscal,
                             public ::testing::WithParamInterface<CasoRedondeo> {};

TEST_P(RedondeoDeLaCobranza, ElAsientoDeLaCobranzaAjustadaBalancea) {
  const auto imp = [](const char* t) { return TipoImporte::FromTexto(t); };
  const CasoRedondeo& c = GetParam();
  const std::string tc = c.tc;
  auto v = VentaPagadaDeUnidades(c.codigos, c.precio, c.neto, c.netoTotal, c.iva, c.total, tc,
                                 c.cantidad);
  clsTotales& t = v->totales;
  if (tc == "NC") operador.RespondeTexto("0001-00000077", "INGRESE EL NRO FACTURA APLICADA:");

  const ResultadoGrabacion r = Graba(*v);
  ASSERT_TRUE(r.Guardado);
  EXPECT_FALSE(r.HayError);
  EXPECT_EQ(t.mTotal, imp(c.impreso));
  ASSERT_EQ(r.TipoCobranza, "CBCT");
  ASSERT_FALSE(r.ClaveCobranza.empty());
  const auto lado = [&](const char* dh) {
    return Valor("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE TC = " +
                 DB_Dll::SQLValue(r.TipoCobranza) + " AND SUCURSAL || NUMERO || LETRA = " +
                 DB_Dll::SQLValue(r.ClaveCobranza) + " AND [DEBE-HABER] = '" + dh + "'")
        .ComoImporte();
  };
  // What left or entered the till: what was collected, on the side of the
  // means; the voucher's entry, rebuilt at the printed total, balances too.
  EXPECT_EQ(lado("D"), imp(c.total));
  EXPECT_EQ(lado("H"), imp(c.total));
  EXPECT_EQ(Valor("SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END) "
                  "FROM MV_ASIENTOS WHERE TC = " +
                  DB_Dll::SQLValue(tc) +
                  " AND SUCURSAL || NUMERO || LETRA = " + DB_Dll::SQLValue(r.Clave()))
                .ComoImporte(),
            imp("0"));
  EXPECT_TRUE(operador.SinPendientes());
  const CifrasContables cifras = ChequeosContables(cnn).Todos();
  EXPECT_EQ(cifras.Fallas(), 0) << cifras.Tabla();
}

INSTANTIATE_TEST_SUITE_P(Casos, RedondeoDeLaCobranza,
                         ::testing::Values(CasoRedondeo{"ReciboDeFactura",
                                                        "FC",
                                                        {"1001", "1002", "1003"},
                                                        "1",
                                                        "122,22",
                                                        "101,01",
                                                        "303,03",
                                                        "63,64",
                                                        "366,67",
                                                        "366,66"},
                                           CasoRedondeo{"DevolucionDeNota",
                                                        "NC",
                                                        {"1001"},
                                                        "101",
                                                        "1,21",
                                                        "1",
                                                        "101",
                                                        "21,22",
                                                        "122,22",
                                                        "122,21"}),
                         [](const ::testing::TestParamInfo<CasoRedondeo>& i) {
                           return std::string(i.param.nombre);
                         });

// Forty lines of 122.22 with VAT stored at 4,040.50 net and 848.50 of VAT
// (4,889.00); the printer takes each line at 122.22 and closes at 4,888.80,
// net 4,040.40 and VAT 848.40, ten cents of net away. The voucher adjusted to
// it books its sales at the printer's net (nothing on the rounding account),
// and its receipt's header carries the same net and VAT under the same total.
TEST_F(GrabacionFiscal, ElAjusteAlControladorLlevaSuNetoAlAsientoYAlRecibo) {
  const auto imp = [](const char* t) { return TipoImporte::FromTexto(t); };
  std::vector<std::string> codigos;
  for (int i = 0; i < 40; ++i) codigos.push_back(std::to_string(1001 + i % 3));
  auto v = VentaPagadaDeUnidades(codigos, "122,22", "101,0125", "4040,50", "848,50", "4889,00");

  const ResultadoGrabacion r = Graba(*v);
  ASSERT_TRUE(r.Guardado);
  EXPECT_FALSE(r.Anulado);
  ASSERT_FALSE(r.ClaveCobranza.empty());
  const auto fila = [&](const std::string& tc, const std::string& clave, const char* columna) {
    return Valor("SELECT " + std::string(columna) + " FROM V_MV_CPTE WHERE TC = " +
                 DB_Dll::SQLValue(tc) + " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave))
        .ComoImporte();
  };
  for (const auto& [tc, clave] :
       {std::pair<std::string, std::string>{"FC", r.Clave()}, {r.TipoCobranza, r.ClaveCobranza}}) {
    SCOPED_TRACE(tc);
    EXPECT_EQ(fila(tc, clave, "IMPORTE"), imp("4888,80"));
    EXPECT_EQ(fila(tc, clave, "NetoGravado"), imp("4040,40"));
    EXPECT_EQ(fila(tc, clave, "ImporteIVA"), imp("848,40"));
  }
  // The rebuilt entry: the customer debited the printed total, and nothing
  // else on that side (a rounding row would stand beside it); sales and VAT
  // credited the printer's net and VAT.
  const std::string asiento =
      " FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL || NUMERO || LETRA = " +
      DB_Dll::SQLValue(r.Clave());
  EXPECT_EQ(Columna("SELECT COUNT(*)" + asiento + " AND [DEBE-HABER] = 'D'"), 1);
  EXPECT_EQ(Valor("SELECT SUM(IMPORTE)" + asiento + " AND [DEBE-HABER] = 'D'").ComoImporte(),
            imp("4888,80"));
  EXPECT_EQ(Valor("SELECT SUM(IMPORTE)" + asiento + " AND [DEBE-HABER] = 'H'").ComoImporte(),
            imp("4888,80"));
}

// A voucher whose totals keep four decimals (letter B hands them so): its
// header's net and VAT of each rate and the VAT book's columns of its entry
// are stored in cents, and still add up to its total.
TEST_F(GrabacionFiscal, LaCabeceraYElLibroDeIvaVanEnCentavos) {
  const auto imp = [](const char* t) { return TipoImporte::FromTexto(t); };
  auto v = VentaContado(0, false);
  UnaUnidad(*v, Articulo("1001"), "ARTICULO 1001", "50", "12262,066", "10158,438");
  clsTotales& t = v->totales;
  t.mRepuestosSinIVA = t.mNetoGravado = imp("10158,438");
  t.mAlicIVA = "21";
  t.mImporteIVA = imp("1423,3456");
  t.mAlicIVA2 = "10,5";
  t.mImporteIVA2 = imp("680,2824");
  t.mTotal = t.mTotalDebitos = imp("12262,07");
  v->pagos.push_back(PagoEfectivo(t.mTotal));
  t.mTienePagos = true;
  t.mTotalCobrado = t.mTotal;

  const ResultadoGrabacion r = Graba(*v);
  ASSERT_TRUE(r.Guardado);
  const std::string de = " WHERE TC = 'FC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(r.Clave());
  const std::string libro = " FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL || NUMERO || LETRA = " +
                            DB_Dll::SQLValue(r.Clave()) + " AND LIVA_TOTAL <> 0";
  const struct {
    const char* consulta;
    const char* esperado;
  } casos[] = {
      {"SELECT NetoGravado FROM V_MV_CPTE", "10158,44"},
      {"SELECT ImporteIVA FROM V_MV_CPTE", "1423,35"},
      {"SELECT ImporteIVA2 FROM V_MV_CPTE", "680,28"},
      {"SELECT NetoGravado + NetoNoGravado + ImporteIVA + ImporteIVA2 FROM V_MV_CPTE", "12262,07"},
      {"SELECT LIVA_IMPNETOGRAV", "10158,44"},
      {"SELECT LIVA_IMPIVA", "1423,35"},
      {"SELECT LIVA_IMPIVA2", "680,28"},
      {"SELECT LIVA_TOTAL", "12262,07"},
  };
  for (const auto& c : casos) {
    const std::string consulta = c.consulta;
    const std::string sql = consulta + (consulta.find(" FROM ") == std::string::npos ? libro : de);
    EXPECT_EQ(Valor(sql).ComoImporte(), imp(c.esperado)) << sql;
  }
}

// A net and a VAT that each end in half a cent (an exempt book of 9.000, two
// units with 150 of internal tax each, and a card's surcharge: net
// 5.168,595, VAT 1.085,405) would both round up: the header and the VAT book
// a cent over the total of 15.554,00 and the entry a cent apart, on the
// rounding account. The VAT takes the cent so every part adds up.
TEST_F(GrabacionFiscal, LaCabeceraSumaSuTotalConElIvaAlCentavo) {
  const auto imp = [](const char* t) { return TipoImporte::FromTexto(t); };
  auto v = VentaContado(0, false);
  UnaUnidad(*v, Articulo("1001"), "ARTICULO 1001", "50", "14140", "14168,595");
  clsTotales& t = v->totales;
  t.mRepuestosSinIVA = imp("14168,595");
  t.mNetoGravado = imp("5168,595");
  t.mNetoNoGravado = imp("9000");
  t.mAlicIVA = "21";
  t.mImporteIVA = imp("1085,405");
  t.mImpuestoInterno = imp("300");
  t.mTotal = t.mTotalDebitos = imp("15554");
  v->pagos.push_back(PagoEfectivo(t.mTotal));
  t.mTienePagos = true;
  t.mTotalCobrado = t.mTotal;

  const ResultadoGrabacion r = Graba(*v);
  ASSERT_TRUE(r.Guardado);
  const std::string de = " WHERE TC = 'FC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(r.Clave());
  const std::string asiento =
      " FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL || NUMERO || LETRA = " +
      DB_Dll::SQLValue(r.Clave());
  EXPECT_EQ(Valor("SELECT NetoGravado + NetoNoGravado + ImporteIVA + importeImpuestosInternos "
                  "FROM V_MV_CPTE" +
                  de)
                .ComoImporte(),
            imp("15554"));
  EXPECT_EQ(Valor("SELECT ImporteIVA FROM V_MV_CPTE" + de).ComoImporte(), imp("1085,40"));
  EXPECT_EQ(Valor("SELECT LIVA_IMPIVA" + asiento + " AND LIVA_TOTAL <> 0").ComoImporte(),
            imp("1085,40"));
  EXPECT_EQ(Valor("SELECT COUNT(*)" + asiento + " AND CUENTA = '5901'").ComoEntero(), 0)
      << "nothing on the rounding account";
}

// A 10 % general discount on a letter B voucher over one, two and three
// rates (21 %, 10,5 % and exempt). The voucher's figure before the discount,
// rebuilt from its subtotal and each rate's VAT, stands a cent away from
// what the printer adds up item by item; the discount sent must still take
// the printer to the stored total, so what was collected is what is stored
// and printed, with nothing adjusted and nothing on the rounding account.
struct LineaDescontada {
  const char* codigo;
  const char* alicuota;  // "0": exempt
  const char* importe;   // with VAT
  const char* sinIva;
};
struct CasoDescuentoGeneral {
  const char* nombre;
  std::vector<LineaDescontada> lineas;
  const char *subtotal, *ivaAntes, *descuento, *netoGravado, *netoExento, *iva21, *iva105, *total;
};

TEST_F(GrabacionFiscal, ElDescuentoGeneralLlevaAlControladorAlTotalCobrado) {
  namespace A = ColArticulos;
  const auto imp = [](const char* t) { return TipoImporte::FromTexto(t); };
  const CasoDescuentoGeneral casos[] = {
      {"one rate",
       {{"1001", "21", "832,21", "687,7769"},
        {"1002", "21", "531,37", "439,1488"},
        {"1003", "21", "1423,54", "1176,4793"}},
       "2303,41",
       "483,72",
       "230,34",
       "2073,07",
       "0",
       "435,34",
       "0",
       "2508,41"},
      {"two rates",
       {{"1001", "21", "183,07", "151,2975"},
        {"1002", "21", "822,53", "679,7769"},
        {"1003", "10,5", "941,53", "852,0633"}},
       "1683,14",
       "264,00",
       "168,31",
       "1514,83",
       "0",
       "157,07",
       "80,52",
       "1752,42"},
      {"three rates",
       {{"1001", "21", "837,83", "692,4215"},
        {"1002", "10,5", "494,37", "447,3937"},
        {"1003", "0", "1271,48", "1271,48"}},
       "2411,30",
       "192,39",
       "241,13",
       "1025,83",
       "1144,34",
       "130,87",
       "42,28",
       "2343,32"},
  };
  for (const CasoDescuentoGeneral& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto v = VentaContado(0, false);
    for (const LineaDescontada& l : c.lineas) {
      const int fila = UnaUnidad(*v, Articulo(l.codigo), std::string("ARTICULO ") + l.codigo, "50",
                                 l.importe, l.sinIva);
      v->articulos.SetTextMatrix(fila, A::AlicIVA, l.alicuota);
      if (std::string(l.alicuota) == "0") v->articulos.SetTextMatrix(fila, A::Exento, l.importe);
    }
    clsTotales& t = v->totales;
    t.mRepuestosSinIVA = imp(c.subtotal);
    t.mImporteIVAInsumos = imp(c.ivaAntes);
    t.mDescuento = 10;
    t.mImporteDescuento = imp(c.descuento);
    t.mNetoGravado = t.mNetoGravado1CDto = imp(c.netoGravado);
    t.mNetoNoGravado = imp(c.netoExento);
    t.mAlicIVA = "21";
    t.mImporteIVA = imp(c.iva21);
    if (imp(c.iva105) != TipoImporte(0)) {
      t.mAlicIVA2 = "10,5";
      t.mImporteIVA2 = imp(c.iva105);
    }
    t.mTotal = t.mTotalDebitos = imp(c.total);
    v->pagos.push_back(PagoEfectivo(t.mTotal));
    t.mTienePagos = true;
    t.mTotalCobrado = t.mTotal;
    v->estado.PEnControladorFiscal = true;

    const ResultadoGrabacion r = Graba(*v);
    ASSERT_TRUE(r.Guardado);
    EXPECT_FALSE(r.HayError);
    EXPECT_FALSE(r.Anulado);
    ASSERT_FALSE(sim->Documentos().empty());
    EXPECT_EQ(sim->Documentos().back().total, imp(c.total)) << "printed";
    const std::string k = DB_Dll::SQLValue(r.Clave());
    EXPECT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k)
                  .ComoImporte(),
              imp(c.total))
        << "stored";
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE IdComprobante = " + k +
                      " AND SYSTEMUSER = 'ajuste x redondeo automatico'"),
              0)
        << "adjusted to the printer";
    // The receipt settles what was collected whole: no cent left over for
    // the rounding row.
    ASSERT_FALSE(r.ClaveCobranza.empty());
    EXPECT_EQ(Valor("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TCO_ORIGEN = 'FC' AND "
                    "IDCOMPROBANTE_ORIGEN = " +
                    k)
                  .ComoImporte(),
              imp(c.total))
        << "applied";
  }
}

// An invoice A to a registered customer of one article at 2420 with 150 of
// internal taxes, paid 2420 in cash: the printer charges 2420 and gives no
// change; the header, the sales entry, the receipt and its application stay
// at 2420. A voucher whose stored total the printer would not charge is
// cancelled on the printer before the payments and annulled, the operator
// reading both totals.
class FacturaAConInternos : public GrabacionFiscal {
 protected:
  // An invoice A without lines to the demo's registered customer C0001.
  static std::unique_ptr<VentaPrueba> VentaInscripto() {
    auto v = VentaContado(0, false);
    const char* campos[][2] = {
        {"CUENTA", "C0001"},   {"NOMBRE", "KIOSCO EL PROGRESO"}, {"DOMICILIO", "PELLEGRINI 4066"},
        {"CONDICIONIVA", "1"}, {"DOCUMENTOTIPO", "80"},          {"DOCUMENTONUMERO", "30364256589"},
        {"LETRA", "A"}};
    for (const auto& c : campos) v->estado.FijaCampo(c[0], c[1]);
    return v;
  }
  // The voucher's totals: net, VAT and total (with the 150 of taxes).
  std::unique_ptr<VentaPrueba> VentaA(const char* neto, const char* iva, TipoImporte total) {
    namespace A = ColArticulos;
    const auto imp = [](const char* t) { return TipoImporte::FromTexto(t); };
    auto v = VentaInscripto();
    UnaUnidad(*v, Articulo("1003"), "GASEOSA COLA 2,25 L", "1400", "2420", "1876,0331", "150");
    clsTotales& t = v->totales;
    t.mRepuestosSinIVA = t.mNetoGravado = t.mNetoGravado1CDto = imp(neto);
    t.mImporteIVA = imp(iva);
    t.mImpuestoInterno = imp("150");
    t.mTotal = t.mTotalDebitos = total;
    v->pagos.push_back(PagoEfectivo(total));
    t.mTienePagos = true;
    t.mTotalCobrado = total;
    v->estado.PEnControladorFiscal = true;
    return v;
  }
  TipoImporte Lado(const std::string& tc, const std::string& clave, const char* dh) {
    return Valor("SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE TC = " + DB_Dll::SQLValue(tc) +
                 " AND SUCURSAL || NUMERO || LETRA = " + DB_Dll::SQLValue(clave) +
                 " AND [DEBE-HABER] = '" + dh + "'")
        .ComoImporte();
  }
};

TEST_F(FacturaAConInternos, ElControladorCobraLoGuardado) {
  const TipoImporte total = TipoImporte::FromTexto("2420");
  auto v = VentaA("1876,03", "393,97", total);
  const ResultadoGrabacion r = Graba(*v);
  ASSERT_TRUE(r.Guardado);
  EXPECT_FALSE(r.HayError);
  EXPECT_FALSE(r.Anulado);
  ASSERT_EQ(sim->Documentos().size(), 1u);
  const auto& doc = sim->Documentos()[0];
  EXPECT_FALSE(doc.cancelado);
  EXPECT_EQ(doc.total, total);
  for (const std::string& l : doc.lineas) EXPECT_EQ(l.find("SU VUELTO"), std::string::npos) << l;
  const std::string k = DB_Dll::SQLValue(r.Clave());
  EXPECT_EQ(
      Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k).ComoImporte(),
      total);
  EXPECT_EQ(Columna("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE IdComprobante = " + k +
                    " AND SYSTEMUSER = 'ajuste x redondeo automatico'"),
            0);
  EXPECT_EQ(Lado("FC", r.Clave(), "D"), total);
  EXPECT_EQ(Lado("FC", r.Clave(), "H"), total);
  ASSERT_FALSE(r.ClaveCobranza.empty());
  EXPECT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = " + DB_Dll::SQLValue(r.TipoCobranza) +
                  " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(r.ClaveCobranza))
                .ComoImporte(),
            total);
  EXPECT_EQ(Valor("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TCO_ORIGEN = 'FC' AND "
                  "IDCOMPROBANTE_ORIGEN = " +
                  k)
                .ComoImporte(),
            total);
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(FacturaAConInternos, UnTotalQueElControladorNoCobraAnulaElComprobante) {
  // Totalled at 2520 (1958.68 of net, 411.32 of VAT, 150 of taxes) for a
  // line the printer charges 2420.
  auto v = VentaA("1958,68", "411,32", TipoImporte::FromTexto("2520"));
  operador.FallaSiInesperado(false);
  const ResultadoGrabacion r = Graba(*v);
  ASSERT_TRUE(r.Guardado);
  EXPECT_TRUE(r.HayError);
  EXPECT_TRUE(r.Anulado);
  ASSERT_EQ(sim->Documentos().size(), 1u);
  EXPECT_TRUE(sim->Documentos()[0].cancelado);
  const std::string k = DB_Dll::SQLValue(r.Clave());
  EXPECT_NE(Columna("SELECT ANULADA FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k), 0);
  EXPECT_EQ(
      Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k).ComoImporte(),
      TipoImporte::FromTexto("2520"))
      << "not rewritten to what the printer would have charged";
  EXPECT_EQ(Valor("SELECT SUM(ABS(IMPORTE)) FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL || "
                  "NUMERO || LETRA = " +
                  DB_Dll::SQLValue(r.ClaveCobranza))
                .ComoDoble(),
            0.0);
  std::string mostrado;
  for (const auto& p : operador.Mostrados()) mostrado += p.texto + "\n";
  EXPECT_NE(mostrado.find("en 2420, pero el comprobante grabado suma 2520"), std::string::npos)
      << mostrado;
  EXPECT_NE(mostrado.find("El comprobante ha sido cancelado"), std::string::npos) << mostrado;
}

// A cash invoice A paid 5000 in cash and the rest by card with its 10 %
// surcharge: one line of 4400 net (5324 with VAT), the card pays 324 and
// 32.40 of surcharge, whose net is kept with four decimals (26.7769). The
// printer takes the surcharge at 26.78, not cut to 26.77, and charges the
// 5356.40 collected: no change printed, nothing adjusted, the invoice, its
// receipt and its application at 5356.40.
class FacturaAConTarjeta : public FacturaAConInternos {};

TEST_F(FacturaAConTarjeta, ElControladorCobraLoCobrado) {
  namespace A = ColArticulos;
  namespace O = ColOtrosConceptos;
  namespace P = columna_pago;
  const auto imp = [](const char* t) { return TipoImporte::FromTexto(t); };
  auto v = VentaInscripto();
  UnaUnidad(*v, Articulo("1001"), "YERBA MATE 1 KG", "2500", "5324", "4400");
  v->otros.AgregaLinea({{O::Detalle, "Recargo"},
                        {O::Cuenta, "43101"},
                        {O::Importe, "32,4"},
                        {O::ImporteSinIva, "26,7769"}});
  clsTotales& t = v->totales;
  t.mRepuestosSinIVA = imp("4400");
  t.mOtrosSinIVA = imp("26,7769");
  t.mNetoGravado = t.mNetoGravado1CDto = imp("4426,78");
  t.mImporteIVA = imp("929,62");  // 21 % of 4426.7769
  t.mImporteIVAOtros = imp("5,6231");
  t.mTotal = t.mTotalDebitos = imp("5356,4");
  LineaPago tarjeta;
  tarjeta[P::MP_Cuenta] = "TJ";
  tarjeta[P::AuxMedioDePago] = "TJ";
  tarjeta[P::SocioNro] = "4509";
  tarjeta[P::CuponNro] = "77";
  tarjeta[P::Cuotas] = "3";
  tarjeta[P::Autorizacion] = "A1";
  tarjeta[P::Observaciones] = "@32,4";
  tarjeta[P::MP_Importe] = "356,4";
  v->pagos = {PagoEfectivo(imp("5000")), tarjeta};
  t.mTienePagos = true;
  t.mTotalCobrado = t.mTotal;
  v->estado.PEnControladorFiscal = true;

  const ResultadoGrabacion r = Graba(*v);
  ASSERT_TRUE(r.Guardado);
  EXPECT_FALSE(r.HayError);
  ASSERT_EQ(sim->Documentos().size(), 1u);
  const auto& doc = sim->Documentos()[0];
  EXPECT_FALSE(doc.cancelado);
  EXPECT_EQ(doc.total, imp("5356,4"));
  EXPECT_EQ(doc.pagado, imp("5356,4"));
  for (const std::string& l : doc.lineas) EXPECT_EQ(l.find("SU VUELTO"), std::string::npos) << l;
  const std::string k = DB_Dll::SQLValue(r.Clave());
  EXPECT_EQ(
      Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k).ComoImporte(),
      imp("5356,4"));
  EXPECT_EQ(Columna("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE IdComprobante = " + k +
                    " AND SYSTEMUSER = 'ajuste x redondeo automatico'"),
            0);
  ASSERT_FALSE(r.ClaveCobranza.empty());
  EXPECT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = " + DB_Dll::SQLValue(r.TipoCobranza) +
                  " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(r.ClaveCobranza))
                .ComoImporte(),
            imp("5356,4"));
  EXPECT_EQ(Valor("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TCO_ORIGEN = 'FC' AND "
                  "IDCOMPROBANTE_ORIGEN = " +
                  k)
                .ComoImporte(),
            imp("5356,4"));
  EXPECT_EQ(Lado(r.TipoCobranza, r.ClaveCobranza, "D"), Lado(r.TipoCobranza, r.ClaveCobranza, "H"));
  EXPECT_TRUE(operador.SinPendientes());
}

// A sale in dollars on the fiscal printer: one unit of USD 1,07 with VAT
// (0,8843 net), stored at 0,88 net and 0,19 of VAT, at 1.075,50. The
// printer charges pesos: 1.150,785, taken to 1.150,79, with its own VAT
// within it (1.150,785 × 21 / 121 = 199,723, so 199,72 on 951,07), where
// the header's VAT at the rate is 204,35 (0,19 × 1.075,50 = 204,345) on
// 946,44. The header keeps its dollars; its entry's VAT row and its VAT book
// take what the printer charged, as its VAT queries give it; the customer's
// row stays the total at the rate (1.150,79, the printed total here) and the
// sales row takes the rest, so the entry writes no rounding row and
// balances.
TEST_F(GrabacionFiscal, UnaVentaEnDolaresAsientaLoQueCobroElControlador) {
  const auto imp = [](const char* t) { return TipoImporte::FromTexto(t); };
  gUsaMultiplesMonedas = true;
  auto v = VentaContado(0, false);
  UnaUnidad(*v, Articulo("1001"), "ARTICULO 1001", "0,5", "1,07", "0,8843");
  clsTotales& t = v->totales;
  t.mRepuestosSinIVA = t.mNetoGravado = t.mNetoGravado1CDto = imp("0,88");
  t.mImporteIVA = imp("0,19");
  t.mTotal = t.mTotalDebitos = imp("1,07");
  v->estado.FijaCampo("FECHA", "15/12/2026");
  v->estado.lblDescVencimiento = "15/12/2026";
  v->estado.CmbMonedaVisible = true;
  v->estado.IndiceMoneda = 1;
  v->estado.PEnControladorFiscal = true;
  const ResultadoGrabacion r = Graba(*v);
  gUsaMultiplesMonedas = false;
  ASSERT_TRUE(r.Guardado);
  EXPECT_FALSE(r.HayError);
  ASSERT_EQ(sim->Documentos().size(), 1u);
  const TipoImporte impreso = sim->Documentos()[0].total;
  EXPECT_EQ(impreso, imp("1150,79"));
  // The printer's figures, through its VAT queries.
  TipoImporte iva, neto;
  for (int i = 0; i < 4; ++i) {
    if (i == 0)
      sim->ConsultaPrimerIva();
    else
      sim->ConsultaSiguienteIva();
    if (sim->CampoRespuesta(0).empty()) break;
    iva += TipoImporte::FromTexto(sim->CampoRespuesta(5));
    neto += TipoImporte::FromTexto(sim->CampoRespuesta(8));
  }
  EXPECT_EQ(iva, imp("199,72"));
  EXPECT_EQ(neto, imp("951,07"));
  EXPECT_EQ(neto + iva, impreso);
  const std::string k = DB_Dll::SQLValue(r.Clave());
  EXPECT_EQ(
      Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k).ComoImporte(),
      imp("1,07"));
  const std::string asiento =
      " FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL || NUMERO || LETRA = " + k;
  const auto fila = [&](const char* cuenta) {
    return Valor(
               "SELECT COALESCE(SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE "
               "END), 0)" +
               asiento + " AND CUENTA = '" + cuenta + "'")
        .ComoImporte();
  };
  EXPECT_EQ(fila("C0000"), impreso) << "the customer's row";
  EXPECT_EQ(fila("2101"), -iva) << "the VAT row";
  EXPECT_EQ(fila("4101"), -neto) << "the sales row";
  EXPECT_EQ(Columna("SELECT COUNT(*)" + asiento + " AND CUENTA = '5901'"), 0);
  EXPECT_EQ(
      Valor("SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END)" + asiento)
          .ComoImporte(),
      TipoImporte());
  const std::string libro = asiento + " AND LIVA_TIPO IS NOT NULL";
  EXPECT_EQ(Valor("SELECT LIVA_TOTAL" + libro).ComoImporte(), impreso);
  EXPECT_EQ(Valor("SELECT LIVA_IMPIVA" + libro).ComoImporte(), iva);
  EXPECT_EQ(Valor("SELECT LIVA_IMPNETOGRAV" + libro).ComoImporte(), neto);
}

// A return on a ticket for the fiscal printer goes after goods of its own
// rate, which the printer books it against. A return typed before its goods
// (a yerba returned, then 0,5 of ham at 21 %) is stored as typed and printed
// after the ham: 6.050,00 - 1.815,00 = 4.235,00 with 735,00 of VAT, as
// stored. A return whose rate has no goods on the ticket (flour at 10,5 %
// beside ham at 21 %) is refused at the save, the line named, and nothing
// is stored or printed.
TEST_F(GrabacionFiscal, CadaDevolucionNecesitaMercaderiaDeSuAlicuota) {
  namespace A = ColArticulos;
  const auto imp = [](const char* t) { return TipoImporte::FromTexto(t); };
  const auto linea = [](VentaPrueba& v, const char* codigo, const char* descripcion,
                        const char* cantidad, const char* precio, const char* neto,
                        const char* alicuota) {
    const TipoImporte total = TipoImporte::FromTexto(precio) * TipoImporte::FromTexto(cantidad);
    v.articulos.AgregaLinea({{A::IdArticulo, Articulo(codigo)},
                             {A::Descripcion, descripcion},
                             {A::IdUnidad, "UN"},
                             {A::UnidadBaseArticulo, "UN"},
                             {A::IdDeposito, "   1"},
                             {A::Cantidad, cantidad},
                             {A::CantidadStock, cantidad},
                             {A::CantidadUD, "1"},
                             {A::Costo, "50"},
                             {A::Importe, precio},
                             {A::Importe_S_IVA, neto},
                             {A::AlicIVA, alicuota},
                             {A::Exento, "0"},
                             {A::Total, total.Texto()}});
  };
  {
    SCOPED_TRACE("after its goods");
    auto v = VentaContado(0, false, "TK");
    linea(*v, "1002", "YERBA MATE SUAVE 1 KG", "-1", "1815", "1500", "21");
    linea(*v, "1003", "JAMON COCIDO", "0,5", "12100", "10000", "21");
    clsTotales& t = v->totales;
    t.mRepuestosSinIVA = t.mNetoGravado = t.mNetoGravado1CDto = imp("3500");
    t.mImporteIVA = imp("735");
    t.mTotal = t.mTotalDebitos = imp("4235");
    v->pagos.push_back(PagoEfectivo(t.mTotal));
    t.mTienePagos = true;
    t.mTotalCobrado = t.mTotal;
    v->estado.PEnControladorFiscal = true;
    const ResultadoGrabacion r = Graba(*v);
    ASSERT_TRUE(r.Guardado);
    EXPECT_FALSE(r.HayError);
    ASSERT_EQ(sim->Documentos().size(), 1u);
    EXPECT_FALSE(sim->Documentos()[0].cancelado);
    EXPECT_EQ(sim->Documentos()[0].total, imp("4235"));
    const std::string de =
        " FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(r.Clave());
    EXPECT_EQ(Valor("SELECT IMPORTE" + de).ComoImporte(), imp("4235"));
    EXPECT_EQ(Valor("SELECT ImporteIVA" + de).ComoImporte(), imp("735"));
    sim->ConsultaPrimerIva();
    EXPECT_EQ(TipoImporte::FromTexto(sim->CampoRespuesta(5)), imp("735"));
    EXPECT_TRUE(operador.SinPendientes());
  }
  {
    SCOPED_TRACE("no goods of its rate");
    auto v = VentaContado(0, false, "TK");
    linea(*v, "1003", "JAMON COCIDO", "0,5", "12100", "10000", "21");
    linea(*v, "1004", "HARINA 000 1 KG", "-1", "1105", "1000", "10,5");
    clsTotales& t = v->totales;
    t.mRepuestosSinIVA = t.mNetoGravado = t.mNetoGravado1CDto = imp("4000");
    t.mImporteIVA = imp("945");
    t.mTotal = t.mTotalDebitos = imp("4945");
    v->pagos.push_back(PagoEfectivo(t.mTotal));
    t.mTienePagos = true;
    t.mTotalCobrado = t.mTotal;
    v->estado.PEnControladorFiscal = true;
    const size_t antes = sim->Documentos().size();
    const long long guardados = Columna("SELECT COUNT(*) FROM V_MV_CPTE");
    operador.Responde(msg::OK, "la devolución de HARINA 000 1 KG no tiene mercadería");
    const ResultadoGrabacion r = Graba(*v);
    EXPECT_FALSE(r.Guardado);
    EXPECT_EQ(sim->Documentos().size(), antes);
    EXPECT_EQ(Columna("SELECT COUNT(*) FROM V_MV_CPTE"), guardados);
    EXPECT_TRUE(operador.SinPendientes());
  }
}

// The note that returns an invoice's last goods is typed with what the
// invoice left, but the printer credits what the note's lines come to: 305,00
// with 21,21 and 42,84 of VAT, 369,05. The note takes the printer's figures.
// The invoice stored at 369,06 (VAT 64,06) is left a cent open: written off
// on the rounding account by a receipt of no means of payment applied to the
// invoice. Stored at 369,04, the note credits the invoice its 369,04 only and
// keeps a cent of its own credit: written off by such a receipt applied to
// the note, as a refund is. Either way invoice and note close, within the
// rounding the note was allowed (0,10), and every entry balances.
TEST_F(GrabacionFiscal, ElRestoDeLaUltimaNotaVaALaCuentaDeRedondeo) {
  const auto imp = [](const char* t) { return TipoImporte::FromTexto(t); };
  struct Caso {
    const char* nombre;
    const char *total, *iva;
    const char* tcAplicado;  // what the receipt applies: the invoice or the note
    const char* ladoCliente;
  };
  const Caso casos[] = {{"LaFacturaQuedaAbierta", "369,06", "64,06", "FC", "H"},
                        {"LaNotaQuedaConCredito", "369,04", "64,04", "NC", "D"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto delCliente = [&](const std::string& tc) {
      auto v = VentaContado(2, false, tc);
      const char* campos[][2] = {{"CUENTA", "C0001"},
                                 {"NOMBRE", "KIOSCO EL PROGRESO"},
                                 {"DOMICILIO", "PELLEGRINI 4066"},
                                 {"LOCALIDAD", "CORRIENTES"},
                                 {"DOCUMENTOTIPO", "80"},
                                 {"DOCUMENTONUMERO", "30364256589"},
                                 {"CONDICIONIVA", "1"},
                                 {"IDCOND_CPRA_VTA", "2"},
                                 {"LETRA", "A"}};
      for (const auto& x : campos) v->estado.FijaCampo(x[0], x[1]);
      v->estado.lblDescVencimiento = "14/04/2026";
      clsTotales& t = v->totales;
      t.mImporteIVA = imp(c.iva);
      t.mTotal = t.mTotalDebitos = imp(c.total);
      return v;
    };
    auto f = delCliente("FC");
    const ResultadoGrabacion factura = Graba(*f);
    ASSERT_TRUE(factura.Guardado);
    const std::string kf = factura.Clave();

    auto n = delCliente("NC");
    n->estado.lblTC = "FC";
    n->estado.FijaCampo("AP_Sucursal", kf.substr(0, 4));
    n->estado.FijaCampo("AP_Numero", kf.substr(4, 8));
    n->estado.FijaCampo("AP_Letra", kf.substr(12, 1));
    n->estado.PEnControladorFiscal = true;
    clsTotales::RestoFactura resto;
    resto.total = imp(c.total);
    resto.tasa[0] = 21;
    resto.iva[0] = imp(c.iva);
    resto.tope = imp("0,1");
    n->totales.mRestoFactura = resto;
    const ResultadoGrabacion nota = Graba(*n);
    ASSERT_TRUE(nota.Guardado);
    EXPECT_FALSE(nota.HayError);
    ASSERT_FALSE(sim->Documentos().empty());
    EXPECT_EQ(sim->Documentos().back().total, imp("369,05"));
    const auto saldo = [&](const char* tc, const std::string& k) {
      return Valor("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = '" + std::string(tc) +
                   "' AND IDCOMPROBANTE_ORIGEN = " + DB_Dll::SQLValue(k))
          .ComoImporte();
    };
    EXPECT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'NC' AND IDCOMPROBANTE = " +
                    DB_Dll::SQLValue(nota.Clave()))
                  .ComoImporte(),
              imp("369,05"));
    EXPECT_EQ(saldo("FC", kf), TipoImporte()) << "the invoice closes";
    EXPECT_EQ(saldo("NC", nota.Clave()), TipoImporte()) << "the note holds nothing more";
    // The carrier: a receipt of 0,01, booked on the customer against the
    // rounding account.
    const std::string aplicado = std::string(c.tcAplicado) == "FC" ? kf : nota.Clave();
    const std::string recibo =
        Valor(
            "SELECT CASE WHEN TC = 'CBCT' THEN IDCOMPROBANTE ELSE IDCOMPROBANTE_ORIGEN END "
            "FROM MV_APLICACION WHERE (TC = 'CBCT' AND TCO_ORIGEN = 'FC' OR TC = 'NC' AND "
            "TCO_ORIGEN = 'CBCT') AND (IDCOMPROBANTE_ORIGEN = " +
            DB_Dll::SQLValue(aplicado) + " OR IDCOMPROBANTE = " + DB_Dll::SQLValue(aplicado) + ")")
            .ComoTexto();
    ASSERT_FALSE(recibo.empty());
    EXPECT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'CBCT' AND IDCOMPROBANTE = " +
                    DB_Dll::SQLValue(recibo))
                  .ComoImporte(),
              imp("0,01"));
    EXPECT_EQ(saldo("CBCT", recibo), TipoImporte());
    const std::string asiento =
        " FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL || NUMERO || LETRA = " +
        DB_Dll::SQLValue(recibo);
    EXPECT_EQ(Valor("SELECT SUM(IMPORTE)" + asiento + " AND CUENTA = 'C0001' AND [DEBE-HABER] = '" +
                    c.ladoCliente + "'")
                  .ComoImporte(),
              imp("0,01"));
    EXPECT_EQ(
        Valor("SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END)" + asiento)
            .ComoImporte(),
        TipoImporte());
    const CifrasContables cifras = ChequeosContables(cnn).Todos();
    EXPECT_EQ(cifras.Fallas(), 0) << cifras.Tabla();
  }
}

}  // namespace
}  // namespace prueba
