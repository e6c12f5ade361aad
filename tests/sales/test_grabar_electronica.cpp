// An electronic invoice typed on the sales screen of the demo and saved
// against the local stand-in of the tax authority: numbered with the
// authority's next number, authorised, stored with its authorisation, and
// printed once under the key stored whether or not the print switch is down.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "data/db_dll.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "fiscal/afip/simulador/simulador_afip.h"
#include "lookup/lib_frmcons3.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/forms/grilla.h"
#include "platform/forms/tipos_formulario.h"
#include "print/cls_reportes.h"
#include "print/mod_global_impresion.h"
#include "rutas_compilacion.h"
#include "session/globales.h"
#include "tests/fiscal/afip/autoridad_local.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

namespace A = ColArticulos;

class GrabarElectronica : public PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    ReiniciaModuloAfip();
    std::string error;
    // The demo points at the stand-in of ./pos.sh run: this one instead.
    sim = IniciaAutoridadLocal(
        carpeta.Ruta().string(),
        [this](const std::string& clave, const std::string& valor) { Ajuste(clave, valor); },
        error);
    ASSERT_NE(sim, nullptr) << error;
  }
  void TearDown() override {
    if (sim) sim->Detener();
    ReiniciaModuloAfip();
    clsTotales::FijaFabricaPantallaPorDefecto({});
    PantallaVentas::TearDown();
  }
  // The sales screen with the electronic invoice chosen and one article line.
  void Factura(FrmMvTrakos& f) {
    ASSERT_TRUE(EligeTipo(f, "EFC"));
    f.CampoValida(f.Campo("CUENTA"));
    f.Campo("Fecha").SetText("15/03/2026");
    Grilla& g = f.Grid("MSFlexGrid2");
    const std::pair<int, std::string> celdas[] = {
        {A::IdArticulo, "1001"},   {A::Descripcion, "ARTICULO 1001"},
        {A::IdUnidad, "UN"},       {A::UnidadBaseArticulo, "UN"},
        {A::IdDeposito, "1"},      {A::Cantidad, "1"},
        {A::CantidadStock, "1"},   {A::CantidadUD, "1"},
        {A::Costo, "50"},          {A::Importe, "121"},
        {A::Importe_S_IVA, "100"}, {A::AlicIVA, "21"},
        {A::Exento, "0"}};
    for (const auto& [c, v] : celdas) g.SetTextMatrix(1, c, v);
    f.HooksGrabacion.ImprimeComprobante = [this](const std::string& tc, const std::string& clave) {
      impresos.push_back(tc + clave);
    };
    host.AlMostrarModal("FrmMvTrakosTotales",
                        [](Formulario& p) { dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar(); });
  }
  std::string Describe() const {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }

  std::unique_ptr<SimuladorAfip> sim;
  std::vector<std::string> impresos;
};

TEST_F(GrabarElectronica, AutorizadaYGuardadaSeImprimeUnaVezConSuNumero) {
  for (int impresion : {0, 1}) {
    SCOPED_TRACE(impresion);
    impresos.clear();
    FrmMvTrakos f;
    f.Show(false);
    Factura(f);
    ASSERT_TRUE(f.esElectronica);
    f.Ctrl("TbarImp").Button("Imprimir").Value = impresion;
    f.Comando("GRABAR");
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    const std::string clave = f.UltimaGrabacion.Clave();
    EXPECT_EQ(clave.substr(4, 8), impresion == 0 ? "00000001" : "00000002")
        << "the authority's next number";
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE_ELECTRONICOS WHERE IDCOMPROBANTE = " +
                     DB_Dll::SQLValue(clave) + " AND LENGTH(CAE) = 14"),
              1);
    EXPECT_EQ(impresos, std::vector<std::string>{f.UltimaGrabacion.TC + clave});
    EXPECT_TRUE(operador.SinPendientes());
  }
}

// The authority numbers each type apart: after an invoice is stored, a credit
// note chosen on the same screen takes the authority's next credit note
// number (the first), never the number the invoice sequence would go on with.
TEST_F(GrabarElectronica, OtroTipoElectronicoTomaElNumeroDeSuPropiaSerie) {
  FrmMvTrakos f;
  f.Show(false);
  Factura(f);
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  ASSERT_EQ(f.UltimaGrabacion.Clave().substr(4, 8), "00000001");
  for (const char* tipo : {"ENC", "END", "EFC"}) {
    SCOPED_TRACE(tipo);
    // The customer stays from the invoice: only the type changes.
    ASSERT_TRUE(EligeTipo(f, tipo));
    f.CampoValida(f.Campo("NUMERO"));
    EXPECT_EQ(f.NumeroAfip, std::string(tipo) == "EFC" ? "2" : "1");
  }
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
}

// Two counters saving an electronic invoice on one point of sale at the
// same instant: the authority gives both its next number (the second asks
// before the first's authorisation lands, as the stand-in's last number
// put back plays it). The first stores it; the second is told the voucher
// is already stored and that saving again takes the next number, and stays
// on the screen with nothing stored; F2 again, the authority now answering
// with the first's number, stores it under the number after it.
TEST_F(GrabarElectronica, DosMostradoresALaVezElSegundoGrabaDeNuevoConElSiguiente) {
  FrmMvTrakos primero, segundo;
  primero.Show(false);
  Factura(primero);
  segundo.Show(false);
  Factura(segundo);
  primero.Comando("GRABAR");
  ASSERT_TRUE(primero.UltimaGrabacion.Guardado) << Describe();
  ASSERT_EQ(primero.UltimaGrabacion.Clave().substr(4, 8), "00000001");
  ASSERT_EQ(sim->Ultimo("30712345671", 2, 6), 1);

  const long long cptes = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE");
  sim->FijaUltimo("30712345671", 2, 6, 0);
  operador.Responde(msg::OK, "ya ha Sido Cargado");
  segundo.Comando("GRABAR");
  EXPECT_FALSE(segundo.UltimaGrabacion.Guardado);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE"), cptes);
  const std::string dicho = Describe();
  EXPECT_NE(dicho.find("El comprobante ya ha Sido Cargado. Asiento "), std::string::npos) << dicho;
  EXPECT_NE(dicho.find("FC B 0002-00000001\nGrabe de nuevo: el comprobante toma el número "
                       "siguiente que informe la AFIP."),
            std::string::npos)
      << dicho;
  ASSERT_TRUE(operador.SinPendientes()) << dicho;

  sim->FijaUltimo("30712345671", 2, 6, 1);
  operador.Limpia();
  host.AlMostrarModal("FrmMvTrakosTotales",
                      [](Formulario& p) { dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar(); });
  segundo.Comando("GRABAR");
  ASSERT_TRUE(segundo.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(segundo.UltimaGrabacion.Clave().substr(4, 8), "00000002");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE_ELECTRONICOS WHERE LENGTH(CAE) = 14"), 2);
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
}

// With the tax authority unreachable the voucher has no number: F2 says that
// the authority does not answer (never "Debe Informar el Numero de
// Comprobante") and offers to ask again. Giving up stores nothing; a retry
// once the authority answers again at the same address stores the voucher
// under the number it gives.
TEST_F(GrabarElectronica, SinLaAutoridadF2LoDiceYOfreceReintentar) {
  const std::string url = sim->Url(SimuladorAfip::Servicio::Wsfe);
  const int puerto = std::stoi(url.substr(url.rfind(':') + 1));
  sim->Detener();
  FrmMvTrakos f;
  f.Show(false);
  // Choosing the type asks the authority for its last number: no answer.
  operador.Responde(msg::OK);
  Factura(f);
  ASSERT_TRUE(f.esElectronica);
  EXPECT_EQ(f.NumeroAfip, "");
  ASSERT_TRUE(operador.SinPendientes()) << Describe();

  // F2: the operator is told and gives up; nothing is stored.
  operador.Responde(msg::No, "AFIP no responde");
  operador.FallaSiInesperado(false);
  f.Comando("GRABAR");
  EXPECT_FALSE(f.UltimaGrabacion.Guardado);
  EXPECT_EQ(Describe().find("Debe Informar el Numero de Comprobante"), std::string::npos)
      << Describe();
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE_ELECTRONICOS"), 0);
  operador.FallaSiInesperado(true);
  ASSERT_TRUE(operador.SinPendientes()) << Describe();

  // The authority answers again where it was: a retry takes its number and
  // the voucher is stored with its authorisation.
  SimuladorAfip::Opciones o = OpcionesAutoridadLocal();
  o.puerto = puerto;
  std::string error;
  sim = IniciaAutoridadLocal(
      carpeta.Ruta().string(),
      [this](const std::string& clave, const std::string& valor) { Ajuste(clave, valor); }, error,
      o);
  ASSERT_NE(sim, nullptr) << error;
  ASSERT_EQ(sim->Url(SimuladorAfip::Servicio::Wsfe), url);
  operador.Responde(msg::Yes, "AFIP no responde");
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(f.UltimaGrabacion.Clave().substr(4, 8), "00000001");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE_ELECTRONICOS WHERE LENGTH(CAE) = 14"), 1);
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
}

// Vouchers in several currencies (dollar 1.075,50 on 14/12/2026) typed on the
// screen, priced by the line entry, stored and authorised: the box, the
// lines, the stored voucher and the authority's request in one currency.
class GrabarEnMonedas : public GrabarElectronica {
 protected:
  void SetUp() override {
    GrabarElectronica::SetUp();
    Ajuste("UsaMultilesMonedas", "SI");
    Ajuste("MonedaTrakos", "1");
    gUsaMultiplesMonedas = true;
    // A customer of the final consumer's VAT condition with an account of
    // its own, which can carry a voucher in dollars.
    for (const std::string tabla : {"MA_CUENTAS", "MA_CUENTASADIC"}) {
      Ejecutar("CREATE TEMP TABLE copia AS SELECT * FROM " + tabla + " WHERE CODIGO = 'C0000'");
      Ejecutar("UPDATE copia SET CODIGO = 'C0099'");
      Ejecutar("INSERT INTO " + tabla + " SELECT * FROM copia");
      Ejecutar("DROP TABLE copia");
    }
    Ejecutar("UPDATE MA_CUENTAS SET DESCRIPCION = 'CLIENTE CON CUENTA' WHERE CODIGO = 'C0099'");
  }
  // An electronic invoice dated on the dollar's day, to `cuenta` (by
  // default a customer with an account of the final consumer's VAT
  // condition; "" leaves the final consumer), in the currency of the box's entry `moneda` (0 pesos,
  // 1 dollars; -1 leaves the box as the screen shows it); `tipo` another
  // voucher of the screen's type list.
  void Comprobante(FrmMvTrakos& f, int moneda, const std::string& cuenta = "C0099",
                   const std::string& tipo = "EFC") {
    ASSERT_TRUE(EligeTipo(f, tipo));
    if (!cuenta.empty()) f.Campo("CUENTA").SetText(cuenta);
    f.CampoValida(f.Campo("CUENTA"));
    f.Campo("Fecha").SetText("14/12/2026");
    Control& monedas = f.Ctrl("CmbMoneda");
    ASSERT_EQ(monedas.ListCount(), 3);
    if (moneda >= 0) monedas.SetListIndex(moneda);
    f.HooksGrabacion.ImprimeComprobante = [](const std::string&, const std::string&) {};
    host.AlMostrarModal("FrmMvTrakosTotales",
                        [](Formulario& p) { dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar(); });
  }
  // Types an article code in the entry strip and presses Enter, as the
  // cashier does.
  static void Teclea(FrmMvTrakos& f, const std::string& codigo) {
    f.SetFocus(f.Ctrl("TxtAux1"));
    f.Ctrl("TxtAux1").SetText("");
    f.Escribe(codigo);
    f.PulsaTecla(tecla::Enter);
  }
  // The unit price (with VAT, a B voucher) of each article line.
  static std::vector<std::string> Precios(FrmMvTrakos& f) {
    Grilla& g = f.Grid("MSFlexGrid2");
    std::vector<std::string> r;
    for (int i = 1; i < g.Rows(); ++i)
      if (!g.TextMatrix(i, A::IdArticulo).empty()) r.push_back(g.TextMatrix(i, A::Importe));
    return r;
  }
  std::string Texto(const std::string& sql) { return Valor(sql).ComoTexto(); }
  double Numero(const std::string& sql) { return Valor(sql).ComoDoble(); }
  // The stored voucher just saved: its header's currency, rate and total,
  // its lines' prices, and the request the authority received for it.
  struct Guardado {
    std::string moneda;
    double cotizacion = 0, importe = 0, lineas = 0, asiento = 0;
    SimuladorAfip::Solicitud pedido;
  };
  Guardado Lee(FrmMvTrakos& f) {
    Guardado g;
    const std::string k = " WHERE TC = " + DB_Dll::SQLValue(f.UltimaGrabacion.TC) +
                          " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
    g.moneda = Texto("SELECT MONEDA FROM V_MV_CPTE" + k);
    g.cotizacion = Numero("SELECT COTIZACION FROM V_MV_CPTE" + k);
    g.importe = Numero("SELECT IMPORTE FROM V_MV_CPTE" + k);
    g.lineas = Numero("SELECT SUM(CANTIDAD * IMPORTE) FROM V_MV_CPTEINSUMOS" + k);
    // The entry is in pesos: its debits are the total at the voucher's rate.
    g.asiento = Numero(
        "SELECT SUM(IMPORTE) FROM MV_ASIENTOS WHERE \"DEBE-HABER\" = 'D' AND "
        "SUCURSAL || NUMERO || LETRA = " +
        DB_Dll::SQLValue(f.UltimaGrabacion.Clave()));
    if (!sim->Solicitudes().empty()) g.pedido = sim->Solicitudes().back();
    return g;
  }
};

// After a voucher saved in dollars the next one is in the start-up currency,
// box and code alike: its peso lines are stored, entered and authorised as
// pesos, not as dollars at 1.075,50.
TEST_F(GrabarEnMonedas, TrasGrabarEnDolaresElSiguienteVuelveALaMonedaDeInicio) {
  FrmMvTrakos f;
  f.Show(false);
  EXPECT_EQ(f.Ctrl("CmbMoneda").ListIndex(), 0);
  EXPECT_EQ(f.MonedaCpte, "1");
  Comprobante(f, 1);
  Teclea(f, "1001");
  operador.Responde(msg::OK, "se registra en la cuenta corriente del cliente C0099");
  operador.Responde(msg::OK, "Los Totales estan expresados en la moneda DÓLARES");
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const Guardado dolares = Lee(f);
  EXPECT_EQ(dolares.moneda, "   2");
  EXPECT_DOUBLE_EQ(dolares.importe, 2.32) << "2.070 / 1.075,50 = 1,92 plus VAT";
  EXPECT_DOUBLE_EQ(dolares.lineas, 2.32);
  EXPECT_TRUE(f.UltimaGrabacion.ClaveCobranza.empty()) << "on account: no receipt";
  EXPECT_DOUBLE_EQ(dolares.cotizacion, 1075.5);
  EXPECT_EQ(dolares.pedido.monId, "DOL");
  EXPECT_DOUBLE_EQ(dolares.pedido.monCotiz, 1075.5);
  EXPECT_DOUBLE_EQ(dolares.pedido.total, dolares.importe);

  // The reset: the box shows pesos again and the voucher is in pesos.
  EXPECT_EQ(f.Ctrl("CmbMoneda").ListIndex(), 0);
  EXPECT_EQ(f.MonedaCpte, "1");
  EXPECT_EQ(f.CotizacionCpte, TipoImporte(1));
  const std::string primera = f.UltimaGrabacion.Clave();
  Comprobante(f, -1);
  Teclea(f, "1001");
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  ASSERT_NE(f.UltimaGrabacion.Clave(), primera);
  const Guardado pesos = Lee(f);
  EXPECT_EQ(pesos.moneda, "   1");
  EXPECT_DOUBLE_EQ(pesos.cotizacion, 1);
  EXPECT_DOUBLE_EQ(pesos.importe, 2504.7) << "yerba at its peso price";
  EXPECT_DOUBLE_EQ(pesos.lineas, pesos.importe);
  EXPECT_EQ(pesos.pedido.monId, "PES");
  EXPECT_DOUBLE_EQ(pesos.pedido.monCotiz, 1);
  EXPECT_DOUBLE_EQ(pesos.pedido.total, pesos.importe);
  EXPECT_DOUBLE_EQ(pesos.asiento, pesos.importe);
  // A cash sale: its receipt collected the total in pesos.
  ASSERT_FALSE(f.UltimaGrabacion.ClaveCobranza.empty());
  EXPECT_DOUBLE_EQ(
      Numero("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = " +
             DB_Dll::SQLValue(f.UltimaGrabacion.TipoCobranza) +
             " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(f.UltimaGrabacion.ClaveCobranza)),
      2504.7);
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
}

// A dollar invoice chosen as a cash sale is booked to the customer's
// account (it has no condition of its own: the first one on account is
// taken), and says so: the header stores that condition, and the form
// printed from the stored voucher shows it, never "CONTADO".
TEST_F(GrabarEnMonedas, LaFacturaEnDolaresACuentaGuardaEImprimeSuCondicion) {
  FrmMvTrakos f;
  f.Show(false);
  Comprobante(f, 1);
  Teclea(f, "1001");
  ASSERT_EQ(Texto("SELECT DESCRIPCION FROM V_TA_Cpra_Vta WHERE TRIM(IDCOND_CPRA_VTA) = TRIM(" +
                  DB_Dll::SQLValue(f.Campo("IDCOND_CPRA_VTA").Text()) + ")"),
            "CONTADO")
      << "chosen as a cash sale: '" << f.Campo("IDCOND_CPRA_VTA").Text() << "'";
  operador.Responde(msg::OK, "se registra en la cuenta corriente del cliente C0099");
  operador.Responde(msg::OK, "Los Totales estan expresados en la moneda DÓLARES");
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string clave = f.UltimaGrabacion.Clave();
  const std::string k = " WHERE TC = 'FC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave);
  EXPECT_EQ(Texto("SELECT IDCOND_CPRA_VTA FROM V_MV_CPTE" + k), "   2");
  EXPECT_TRUE(f.UltimaGrabacion.ClaveCobranza.empty()) << "on account: no receipt";

  // The stored voucher on its form, as a PDF file read back by pdftotext.
  const std::filesystem::path origen = std::filesystem::path(PDV_SOURCE_DIR) / "print" / "reportes";
  for (const auto& e : std::filesystem::directory_iterator(origen))
    std::filesystem::copy_file(e.path(), carpeta.Ruta() / e.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  Ajuste("copias_efactura", "1");
  Ajuste("RUTA_FORMULARIOS_EFACTURA", carpeta.Ruta().string());
  ClsReportes& r = gReportes();
  r.CarpetaReportes = carpeta.Ruta().string();
  std::string tc = "FC";
  ASSERT_TRUE(ModGlobalImpresion::ArmaImpresionComprobante(
      tc, clave.substr(0, 4), clave.substr(4, 8), clave.substr(12, 1), "0", 3));
  const std::string pdf = carpeta.Archivo("condicion.pdf");
  r.AsignaPropiedad("PrintFileName", pdf);
  std::vector<std::string> orden(1), adicionales(1);
  std::string seleccion;
  int16_t destino = ClsReportes::DestinoArchivo;
  bool contable = false;
  ModGlobalImpresion::ImprimirComprobante("FC", clave, "0", "", orden, seleccion, adicionales,
                                          destino, false, "", "", contable, true);
  ASSERT_TRUE(std::filesystem::exists(pdf)) << seleccion;
  // PDV_PRUEBA_PDF=<folder> keeps a copy to look at.
  if (const char* copia = std::getenv("PDV_PRUEBA_PDF"))
    std::filesystem::copy_file(pdf, std::filesystem::path(copia) / "condicion_dolares.pdf",
                               std::filesystem::copy_options::overwrite_existing);
  std::string texto;
  if (FILE* p = popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
    char b[4096];
    for (size_t n; (n = fread(b, 1, sizeof b, p)) > 0;) texto.append(b, n);
    pclose(p);
  }
  EXPECT_NE(texto.find("Condición de venta: CUENTA CORRIENTE 30 DIAS"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("CONTADO"), std::string::npos) << texto;
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
}

// A shop with no sale condition on account has none to book a dollar
// invoice under: the save is refused, saying why, and nothing is stored
// (it would otherwise be stored, and printed, as the cash sale it is not).
TEST_F(GrabarEnMonedas, SinCondicionEnCuentaCorrienteLaFacturaEnDolaresNoSeGuarda) {
  Ejecutar("UPDATE V_TA_Cpra_Vta SET CantidadDias = 0, DIAS = 0");
  const double antes = Numero("SELECT COUNT(*) FROM V_MV_CPTE");
  FrmMvTrakos f;
  f.Show(false);
  Comprobante(f, 1);
  Teclea(f, "1001");
  operador.Responde(msg::OK, "no hay una condición de venta en cuenta corriente que lo lleve");
  f.Comando("GRABAR");
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  EXPECT_FALSE(f.UltimaGrabacion.Guardado);
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM V_MV_CPTE"), antes);
  EXPECT_EQ(sim->Solicitudes().size(), 0u) << "nothing asked of the authority";
  EXPECT_TRUE(f.Kivbar1.Listo);
}

// The start-up currency comes back with every new voucher, after a cancel as
// after a save, whichever it is.
TEST_F(GrabarEnMonedas, CadaComprobanteNuevoEmpiezaEnLaMonedaDeInicio) {
  Ajuste("MonedaTrakos", "2");
  FrmMvTrakos f;
  f.Show(false);
  Control& monedas = f.Ctrl("CmbMoneda");
  EXPECT_EQ(monedas.ListIndex(), 1);
  EXPECT_EQ(f.MonedaCpte, "2");
  monedas.SetListIndex(0);
  EXPECT_EQ(f.MonedaCpte, "1");
  operador.Responde(msg::Yes, "abandonar la carga");
  f.Comando("CANCELAR");
  EXPECT_EQ(monedas.ListIndex(), 1);
  EXPECT_EQ(f.MonedaCpte, "2");
  EXPECT_EQ(f.CotizacionCpte, TipoImporte::FromTexto("1075,5"));
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
}

// Changing the currency with lines typed prices them again in the new one,
// both ways; an article priced in pesos typed on a dollar voucher comes in
// dollars. The voucher holds the same article at one price and is stored,
// entered and authorised in the currency the box shows.
TEST_F(GrabarEnMonedas, LasLineasSiguenALaMonedaDelComprobante) {
  FrmMvTrakos f;
  f.Show(false);
  Comprobante(f, 0);
  Teclea(f, "1001");
  EXPECT_EQ(Precios(f), std::vector<std::string>{"2504,70"});

  // Yerba at 2.070 net in pesos is 1,92 net in dollars at 1.075,50: 2,32
  // with VAT, typed or priced again; and back, 2.504,70.
  Control& monedas = f.Ctrl("CmbMoneda");
  monedas.SetListIndex(1);
  EXPECT_EQ(f.MonedaCpte, "2");
  EXPECT_EQ(Precios(f), std::vector<std::string>{"2,32"}) << "the typed line, in dollars";
  EXPECT_EQ(f.Ctrl("LblTotal").Caption(), "2,32") << "the total shown, in dollars";
  EXPECT_FALSE(f.Ctrl("txtEdit2").Visible());
  monedas.SetListIndex(0);
  EXPECT_EQ(Precios(f), std::vector<std::string>{"2504,70"}) << "and back in pesos";
  monedas.SetListIndex(1);
  Teclea(f, "1001");
  EXPECT_EQ(Precios(f), (std::vector<std::string>{"2,32", "2,32"}))
      << "the peso article typed on the dollar voucher, in dollars";

  operador.Responde(msg::OK, "se registra en la cuenta corriente del cliente C0099");
  operador.Responde(msg::OK, "Los Totales estan expresados en la moneda DÓLARES");
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const Guardado g = Lee(f);
  EXPECT_EQ(g.moneda, "   2");
  EXPECT_DOUBLE_EQ(g.cotizacion, 1075.5);
  EXPECT_DOUBLE_EQ(g.importe, 4.64);
  EXPECT_DOUBLE_EQ(g.lineas, 4.64);
  EXPECT_EQ(g.pedido.monId, "DOL");
  EXPECT_DOUBLE_EQ(g.pedido.monCotiz, 1075.5);
  EXPECT_DOUBLE_EQ(g.pedido.total, 4.64);
  // The entry is in pesos at the rate (4,64 x 1.075,50 = 4.990,32, to a
  // cent of each line's rounding); a foreign-currency sale is on account.
  EXPECT_NEAR(g.asiento, 4990.32, 0.02);
  EXPECT_TRUE(f.UltimaGrabacion.ClaveCobranza.empty()) << "on account: no receipt";
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
}

// A voucher in dollars is never collected in cash: it goes to the
// customer's account (the tests above store a customer's, after telling the
// operator so). The final consumer has none to carry it: the save is
// refused at F2, naming the currency, and nothing is stored (no voucher, no
// debt on the final consumer's account, no request to the authority); the
// rule's own table holds the ticket.
TEST_F(GrabarEnMonedas, UnComprobanteEnDolaresSinCuentaQueLoLleveNoSeGuarda) {
  const struct {
    const char* nombre;
    const char* cuenta;  // "": the final consumer the screen proposes
  } casos[] = {
      {"el consumidor final que propone la pantalla", ""},
      {"la cuenta del consumidor final tecleada", "C0000"},
  };
  const std::string vouchers = "SELECT COUNT(*) FROM V_MV_CPTE";
  const std::string deudas = "SELECT COUNT(*) FROM MV_ASIENTOS";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const double antes = Numero(vouchers), asientos = Numero(deudas);
    const size_t pedidos = sim->Solicitudes().size();
    FrmMvTrakos f;
    f.Show(false);
    Comprobante(f, 1, c.cuenta);
    Teclea(f, "1001");
    ASSERT_EQ(f.MonedaCpte, "2");
    operador.Responde(msg::OK, std::string("El comprobante está en DÓLARES"));
    f.Comando("GRABAR");
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    ASSERT_FALSE(operador.Mostrados().empty());
    const std::string dicho = operador.Mostrados().back().texto;
    EXPECT_NE(dicho.find("el Consumidor Final no tiene cuenta corriente"), std::string::npos)
        << dicho;
    EXPECT_NE(dicho.find("otra moneda no se cobra de contado"), std::string::npos) << dicho;
    EXPECT_FALSE(f.UltimaGrabacion.Guardado);
    EXPECT_EQ(Numero(vouchers), antes);
    EXPECT_EQ(Numero(deudas), asientos);
    EXPECT_EQ(sim->Solicitudes().size(), pedidos);
    EXPECT_TRUE(f.Kivbar1.Listo) << "the screen is ready for the operator";
    operador.Limpia();
  }
}

// A dollar invoice of the final consumer stored before the counter refused
// them (USD 4,64 of two yerbas at 1.075,50): a credit note naming it is made
// in dollars and applied to it, never refunded from the till, so the
// refusal of dollar vouchers that no account can carry lets it through. The
// note is stored in dollars at the invoice's rate, its application takes
// USD 2,32 off the invoice and leaves the note nothing open.
TEST_F(GrabarEnMonedas, UnaNotaDelConsumidorFinalASuFacturaEnDolaresSeAplicaALaFactura) {
  std::string factura;
  {
    FrmMvTrakos f;
    f.Show(false);
    Comprobante(f, 1);
    Teclea(f, "1001");
    Teclea(f, "1001");
    operador.Responde(msg::OK, "se registra en la cuenta corriente del cliente C0099");
    operador.Responde(msg::OK, "Los Totales estan expresados en la moneda DÓLARES");
    f.Comando("GRABAR");
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    factura = f.UltimaGrabacion.Clave();
    ASSERT_DOUBLE_EQ(Lee(f).importe, 4.64);
  }
  // The invoice as the final consumer's, ledger and all.
  for (const char* tabla : {"V_MV_CPTE", "MV_ASIENTOS", "MV_APLICACION"})
    Ejecutar(std::string("UPDATE ") + tabla + " SET CUENTA = 'C0000' WHERE CUENTA = 'C0099'");
  const auto saldo = [&](const std::string& tc, const std::string& k) {
    return Numero("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = " +
                  DB_Dll::SQLValue(tc) + " AND IDCOMPROBANTE_ORIGEN = " + DB_Dll::SQLValue(k));
  };
  ASSERT_DOUBLE_EQ(saldo("FC", factura), 4.64);
  const double caja = Numero("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC <> 'FC' AND TC <> 'NC'");

  FrmMvTrakos n;
  n.Show(false);
  Comprobante(n, 0, "", "ENC");
  n.Campo("AP_SUCURSAL").SetText(factura.substr(0, 4));
  n.Campo("AP_NUMERO").SetText(factura.substr(4, 8));
  n.Campo("AP_LETRA").SetText(factura.substr(12, 1));
  Teclea(n, "1001");
  operador.Responde(msg::OK, "Los Totales estan expresados en la moneda DÓLARES");
  n.Comando("GRABAR");
  ASSERT_TRUE(n.UltimaGrabacion.Guardado) << Describe();
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  const std::string nota = n.UltimaGrabacion.Clave();
  const Guardado g = Lee(n);
  EXPECT_EQ(g.moneda, "   2");
  EXPECT_DOUBLE_EQ(g.cotizacion, 1075.5);
  EXPECT_DOUBLE_EQ(std::abs(g.importe), 2.32);
  EXPECT_EQ(Texto("SELECT TRIM(CUENTA) FROM V_MV_CPTE WHERE TC = 'NC' AND IDCOMPROBANTE = " +
                  DB_Dll::SQLValue(nota)),
            "C0000");
  EXPECT_DOUBLE_EQ(Numero("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'NC' AND "
                          "SUCURSAL || NUMERO || LETRA = " +
                          DB_Dll::SQLValue(nota) +
                          " AND TCO_ORIGEN = 'FC' AND "
                          "SUCURSAL_ORIGEN || NUMERO_ORIGEN || LETRA_ORIGEN = " +
                          DB_Dll::SQLValue(factura)),
                   1);
  EXPECT_NEAR(saldo("FC", factura), 2.32, 0.005) << "USD 4,64 less the note's 2,32";
  EXPECT_NEAR(saldo("NC", nota), 0, 0.005);
  // Nothing paid back: no receipt, no till voucher.
  EXPECT_TRUE(n.UltimaGrabacion.ClaveCobranza.empty());
  EXPECT_EQ(Numero("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC <> 'FC' AND TC <> 'NC'"), caja);
}

// A line of 100 units in dollars: the yerba of 5.674,90 with VAT is 5,28 at
// 1.075,50, whose net is 4,3636 (never 4,36: 100 of them with VAT are
// 527,56, not 528,00). The stored voucher's net and VAT are its lines' to
// the cent, and a note of 10 of them naming the invoice credits a tenth of
// what it charged.
TEST_F(GrabarEnMonedas, CienUnidadesEnDolaresSumanSusRenglonesYLaNotaAcreditaSuParte) {
  const auto de = [](const FrmMvTrakos& f) {
    return " WHERE TC = " + DB_Dll::SQLValue(f.UltimaGrabacion.TC) +
           " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
  };
  const auto graba = [&](FrmMvTrakos& f, const std::string& tipo, const std::string& factura) {
    // The sale condition list, when it shows: on account.
    host.AlMostrarModal("Lib_FrmCons3", [](Formulario& p) {
      auto& lista = static_cast<Lib_FrmCons3&>(p);
      lista.Lista().Selecciona(2);
      lista.Acepta();
    });
    f.Show(false);
    Comprobante(f, 1, "C0001", tipo);
    if (!factura.empty()) {
      f.Campo("AP_SUCURSAL").SetText(factura.substr(0, 4));
      f.Campo("AP_NUMERO").SetText(factura.substr(4, 8));
      f.Campo("AP_LETRA").SetText(factura.substr(12, 1));
    }
    f.SetFocus(f.Ctrl("TxtAux2"));
    f.Ctrl("TxtAux2").SetText(factura.empty() ? "100" : "10");
    Teclea(f, "1002");
    // A note is made on the cash condition: it goes to the account.
    if (!factura.empty())
      operador.Responde(msg::OK, "se registra en la cuenta corriente del cliente C0001");
    operador.Responde(msg::OK, "Los Totales estan expresados en la moneda");
    f.Comando("GRABAR");
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    operador.Limpia();
  };
  FrmMvTrakos f;
  graba(f, "EFC", "");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string factura = f.UltimaGrabacion.Clave();
  ASSERT_EQ(factura.substr(12, 1), "A");
  EXPECT_EQ(Texto("SELECT MONEDA FROM V_MV_CPTE" + de(f)), "   2");
  const double neto = Numero("SELECT NetoGravado FROM V_MV_CPTE" + de(f));
  const double iva = Numero("SELECT ImporteIVA FROM V_MV_CPTE" + de(f));
  const double total = Numero("SELECT IMPORTE FROM V_MV_CPTE" + de(f));
  const double netoLineas =
      Numero("SELECT SUM(Importe_S_IVA * Cantidad) FROM V_MV_CPTEINSUMOS" + de(f));
  const double ivaLineas = Numero(
      "SELECT SUM(Importe_S_IVA * Cantidad * AlicIVA / 100.0) FROM V_MV_CPTEINSUMOS" + de(f));
  EXPECT_NEAR(total, 528, 0.005) << "100 at 5,28";
  EXPECT_NEAR(neto, netoLineas, 0.005) << "the header's net against its lines'";
  EXPECT_NEAR(iva, ivaLineas, 0.005) << "the header's VAT against its lines'";
  EXPECT_NEAR(neto + iva, total, 0.005);

  FrmMvTrakos n;
  graba(n, "ENC", factura);
  ASSERT_TRUE(n.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(Texto("SELECT MONEDA FROM V_MV_CPTE" + de(n)), "   2");
  EXPECT_NEAR(std::abs(Numero("SELECT IMPORTE FROM V_MV_CPTE" + de(n))), total / 10, 0.005)
      << "a tenth of the invoice";
  EXPECT_NEAR(std::abs(Numero("SELECT NetoGravado FROM V_MV_CPTE" + de(n))), neto / 10, 0.005);
}

// Invoices in dollars on C0001's account and the notes that name them,
// typed on the sales screen.
class NotasEnDolares : public GrabarEnMonedas {
 protected:
  static std::string De(const FrmMvTrakos& f) {
    return " WHERE TC = " + DB_Dll::SQLValue(f.UltimaGrabacion.TC) +
           " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
  }
  // `cantidad` of `articulo` with `dtoLinea` % off its line and `dtoGeneral`
  // % off the totals ("" none), on an invoice (`factura` empty) or on a note
  // naming the invoice `factura`, which takes the invoice's discounts.
  void Graba(FrmMvTrakos& f, const std::string& tipo, const std::string& factura,
             const std::string& articulo, const std::string& cantidad,
             const std::string& dtoLinea = "", const std::string& dtoGeneral = "") {
    // The sale condition list, when it shows: on account.
    host.AlMostrarModal("Lib_FrmCons3", [](Formulario& p) {
      auto& lista = static_cast<Lib_FrmCons3&>(p);
      lista.Lista().Selecciona(2);
      lista.Acepta();
    });
    f.Show(false);
    // As Comprobante, with the totals screen's answer of its own below.
    ASSERT_TRUE(EligeTipo(f, tipo));
    f.Campo("CUENTA").SetText("C0001");
    f.CampoValida(f.Campo("CUENTA"));
    f.Campo("Fecha").SetText(fecha);
    f.Ctrl("CmbMoneda").SetListIndex(1);
    f.HooksGrabacion.ImprimeComprobante = [](const std::string&, const std::string&) {};
    if (!factura.empty()) {
      f.Campo("AP_SUCURSAL").SetText(factura.substr(0, 4));
      f.Campo("AP_NUMERO").SetText(factura.substr(4, 8));
      f.Campo("AP_LETRA").SetText(factura.substr(12, 1));
    }
    f.SetFocus(f.Ctrl("TxtAux2"));
    f.Ctrl("TxtAux2").SetText(cantidad);
    Teclea(f, articulo);
    if (!dtoLinea.empty()) {
      // Typed in the line's cell, validated as leaving the cell does.
      Grilla& g = f.Grid("MSFlexGrid2");
      g.SetRow(1);
      g.SetCol(A::PorcDto);
      Control& e = f.Ctrl("txtEdit2");
      e.SetDataField("PorcDtoArticulo");
      e.SetTag("");
      e.SetText(dtoLinea);
      f.CampoValida(e);
    }
    host.AlMostrarModal("FrmMvTrakosTotales", [dtoGeneral](Formulario& p) {
      auto& t = dynamic_cast<FrmMvTrakosTotales&>(p);
      if (!dtoGeneral.empty()) {
        Control& caja = t.Campo("PorcentDescuento");
        caja.SetText(dtoGeneral);
        t.CampoValida(caja);
        t.InicializaGrids();
        t.MediosPagoDefault();
      }
      t.PulsaAceptar();
    });
    // A note is made on the cash condition: it goes to the account.
    if (!factura.empty())
      operador.Responde(msg::OK, "se registra en la cuenta corriente del cliente C0001");
    operador.Responde(msg::OK, "Los Totales estan expresados en la moneda");
    if (antesDeGrabar) antesDeGrabar(f);
    f.Comando("GRABAR");
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    dichos = Describe();
    operador.Limpia();
  }
  std::string dichos;  // what the last save told the operator
  // The vouchers' date, and what the operator does once the lines are typed.
  std::string fecha = "14/12/2026";
  std::function<void(FrmMvTrakos&)> antesDeGrabar;
  // C0001's balance as the balance view reads it, and its ledger account.
  double Vista() { return Numero("SELECT Saldo FROM Ve_SaldosCta WHERE Cuenta = 'C0001'"); }
  double Mayor() {
    return Numero(
        "SELECT COALESCE(SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END), 0) "
        "FROM MV_ASIENTOS WHERE CUENTA = 'C0001'");
  }
};

// A note of one unit naming a dollar invoice of letter A with a discount
// credits that unit's share of what the invoice charged: the line keeps the
// invoice line's net at four decimals (the yerba's 4,3636, the 1003's
// 5,9917), and the note's header works its discount and VAT on it, not on
// a net taken to the cent (4,36 less 10 % credited 4,74 of the 4,752 one
// unit was charged; 5,99 less 5 % carried a VAT of 1,19 over its line's
// 1,1953).
struct DescuentoEnDolares {
  const char* nombre;
  const char* articulo;
  const char* cantidad;    // sold; the note returns one
  const char* dtoLinea;    // the line's discount, "" none
  const char* dtoGeneral;  // the general discount, "" none
};

void PrintTo(const DescuentoEnDolares& c, std::ostream* os) { *os << c.nombre; }

class NotaDeFacturaEnDolares : public NotasEnDolares,
                               public ::testing::WithParamInterface<DescuentoEnDolares> {};

TEST_P(NotaDeFacturaEnDolares, UnaUnidadAcreditaSuParteDeLoCobrado) {
  const DescuentoEnDolares& c = GetParam();
  FrmMvTrakos f;
  Graba(f, "EFC", "", c.articulo, c.cantidad, c.dtoLinea, c.dtoGeneral);
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string factura = f.UltimaGrabacion.Clave();
  ASSERT_EQ(factura.substr(12, 1), "A");
  const double vendidas = std::stod(c.cantidad);
  const double total = Numero("SELECT IMPORTE FROM V_MV_CPTE" + De(f));
  const double neto = Numero("SELECT NetoGravado FROM V_MV_CPTE" + De(f));

  FrmMvTrakos n;
  Graba(n, "ENC", factura, c.articulo, "1");
  ASSERT_TRUE(n.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(Texto("SELECT MONEDA FROM V_MV_CPTE" + De(n)), "   2");
  EXPECT_NEAR(std::abs(Numero("SELECT IMPORTE FROM V_MV_CPTE" + De(n))), total / vendidas, 0.005)
      << "one unit's share of the invoice's total";
  EXPECT_NEAR(std::abs(Numero("SELECT NetoGravado FROM V_MV_CPTE" + De(n))), neto / vendidas, 0.005)
      << "one unit's share of the invoice's net";
  EXPECT_NEAR(Numero("SELECT Importe_S_IVA FROM V_MV_CPTEINSUMOS" + De(n)),
              Numero("SELECT Importe_S_IVA FROM V_MV_CPTEINSUMOS" + De(f)), 1e-9)
      << "the invoice line's net";
  if (!*c.dtoGeneral) {
    // Without a general discount the header's VAT is its line's, to the cent.
    const double ivaLinea = Numero(
        "SELECT SUM(Importe_S_IVA * Cantidad * (1 - COALESCE(PorcDto, 0) / 100.0) * AlicIVA / "
        "100.0) FROM V_MV_CPTEINSUMOS" +
        De(n));
    EXPECT_NEAR(std::abs(Numero("SELECT ImporteIVA FROM V_MV_CPTE" + De(n))), std::abs(ivaLinea),
                0.005)
        << "the header's VAT against its line's";
  }
}

INSTANTIATE_TEST_SUITE_P(Descuentos, NotaDeFacturaEnDolares,
                         ::testing::Values(DescuentoEnDolares{"General", "1002", "3", "", "10"},
                                           DescuentoEnDolares{"DeRenglon", "1003", "20", "5", ""}),
                         [](const ::testing::TestParamInfo<DescuentoEnDolares>& i) {
                           return i.param.nombre;
                         });

// A dollar invoice of letter A charges what its prices shown say, less its
// general discount: its nets keep their four decimals until the discount
// and the VAT are worked out, as a note of it does. Worked by hand at
// 1.075,50: the 1003 is 7,25 with VAT, its net 7,25 / 1,21 = 5,9917;
// twenty units charge 145,00, of which VAT 20 x 5,9917 x 21 % = 25,16514
// and net 145,00 - 25,16514 = 119,83486 (taken to the cent first, 119,83
// gave a VAT of 25,16 and a total of 144,99). The yerba is 5,28, net
// 4,3636; a hundred charge 528,00, of which VAT 91,6356 and net 436,3644;
// less 10 % the net is 392,72796 and its VAT 82,4729: 475,20, what 528,00
// less 10 % is (taken to the cent first, 436,36 less 10 % gave 475,19).
TEST_F(NotasEnDolares, LaFacturaACobraLoQueDicenSusPreciosMenosSuDescuento) {
  const struct {
    const char *articulo, *cantidad, *dtoGeneral;
    double total, neto, iva;
  } casos[] = {
      {"1003", "20", "", 145.00, 119.83, 25.17},
      {"1002", "100", "10", 475.20, 392.73, 82.47},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.cantidad) + " x " + c.articulo);
    FrmMvTrakos f;
    Graba(f, "EFC", "", c.articulo, c.cantidad, "", c.dtoGeneral);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    ASSERT_EQ(f.UltimaGrabacion.Clave().substr(12, 1), "A");
    EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + De(f)), c.total, 0.005);
    EXPECT_NEAR(Numero("SELECT NetoGravado FROM V_MV_CPTE" + De(f)), c.neto, 0.005);
    EXPECT_NEAR(Numero("SELECT ImporteIVA FROM V_MV_CPTE" + De(f)), c.iva, 0.005);
  }
}

// Two units of 1003 at USD 7,25 are 15.594,75 pesos at 1.075,50; each unit
// is 7.797,375. A note of one unit, then one of the other, take off the
// invoice what its open amount in pesos loses (7.797,37, then 7.797,38): the
// balance view and the ledger move together, and the customer's account is
// left where it was before the invoice (each note at its own total to the
// cent credited 7.797,38 twice, one cent more than the invoice charged, and
// the first moved the view 7.797,37 and the ledger 7.797,38).
TEST_F(NotasEnDolares, LasNotasAcreditanLosPesosDeLaFacturaYLaVistaSigueAlMayor) {
  const double vistaInicial = Vista(), mayorInicial = Mayor();
  FrmMvTrakos f;
  Graba(f, "EFC", "", "1003", "2");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string factura = f.UltimaGrabacion.Clave();
  ASSERT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + De(f)), 14.5, 0.005);
  EXPECT_NEAR(Mayor() - mayorInicial, 15594.75, 0.005) << "the invoice at its rate";
  EXPECT_NEAR(Vista() - vistaInicial, 15594.75, 0.005);
  for (int nota = 1; nota <= 2; ++nota) {
    SCOPED_TRACE("note " + std::to_string(nota));
    const double vista = Vista(), mayor = Mayor();
    FrmMvTrakos n;
    Graba(n, "ENC", factura, "1003", "1");
    ASSERT_TRUE(n.UltimaGrabacion.Guardado) << Describe();
    EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + De(n)), 7.25, 0.005);
    EXPECT_NEAR(Vista() - vista, Mayor() - mayor, 0.005) << "the balance view against the ledger";
    EXPECT_NEAR(mayor - Mayor(), 7797.375, 0.005 + 1e-6) << "the note at its rate, to the cent";
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM MV_ASIENTOS WHERE CUENTA = '5901'"), 0)
        << "no rounding row";
  }
  EXPECT_NEAR(Mayor(), mayorInicial, 0.005) << "the invoice credited whole, in pesos";
  EXPECT_NEAR(Vista(), vistaInicial, 0.005);
}

// A note typed the day after its dollar invoice, when the dollar is at
// 1.120,00, is made at the invoice's 1.075,50: the currency box's tip names
// that rate once the note names its invoice, and the note is stored at it.
TEST_F(NotasEnDolares, LaNotaDelDiaSiguienteNombraLaCotizacionDeSuFactura) {
  Ejecutar(
      "INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA1, MONEDA2, MONEDA3) VALUES "
      "('2026-12-15 00:00:00', 1, 1120, 1150)");
  FrmMvTrakos f;
  Graba(f, "EFC", "", "1003", "2");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  ASSERT_NEAR(Numero("SELECT COTIZACION FROM V_MV_CPTE" + De(f)), 1075.5, 1e-9);
  const std::string factura = f.UltimaGrabacion.Clave();

  fecha = "15/12/2026";
  std::string delDia, nombrada;
  antesDeGrabar = [&](FrmMvTrakos& n) {
    delDia = n.Ctrl("CmbMoneda").ToolTipText();
    // The invoice's letter box left with Tab: the note names its invoice.
    n.CampoValida(n.Campo("AP_LETRA"));
    nombrada = n.Ctrl("CmbMoneda").ToolTipText();
  };
  FrmMvTrakos n;
  Graba(n, "ENC", factura, "1003", "1");
  ASSERT_TRUE(n.UltimaGrabacion.Guardado) << Describe();
  EXPECT_NE(delDia.find("Cotización: 1.120,00"), std::string::npos) << delDia;
  EXPECT_NE(nombrada.find("Cotización: 1.075,50"), std::string::npos) << nombrada;
  // The save's notice of the currency names the rate too.
  EXPECT_NE(dichos.find("Cotización: 1.075,50"), std::string::npos) << dichos;
  EXPECT_EQ(dichos.find("1.120,00"), std::string::npos) << dichos;
  EXPECT_NEAR(Numero("SELECT COTIZACION FROM V_MV_CPTE" + De(n)), 1075.5, 1e-9);
}

}  // namespace
}  // namespace prueba
