// The buyers' VAT conditions at the counter: the letter each buyer gets and
// the buyers a legal document cannot name, sold through the sales and totals
// screens on a copy of the demo database, on the fiscal printer simulator
// (invoice "FC") and on the tax authority's local stand-in (electronic
// invoice "EFC"). After each sale: the stored header, the printer's
// documents and what the authority received.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/db_dll.h"
#include "data/schema_builder.h"
#include "fiscal/afip/simulador/simulador_afip.h"
#include "fiscal/impresora_fiscal_simulada.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "lookup/lib_frmcons3.h"
#include "payment/frmmvtrakostotales.h"
#include "sales/frmmvtrakos.h"
#include "sales/servicios_fiscales.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"
#include "tests/e2e/teclado_e2e.h"
#include "tests/fiscal/afip/autoridad_local.h"
#include "tests/print/impresion_prueba.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"

// Named apart: the folder's test files are compiled together.
namespace compradores_iva {
namespace {

namespace fs = std::filesystem;

// The two lines of every sale: articles 1001 and 1002, 2.504,70 and
// 5.674,90 to the final consumer (8.179,60).
constexpr const char* kCodigos[] = {"7790001000064", "7790001000125"};

enum class Camino { Impresora, Electronico };
const char* Nombre(Camino c) { return c == Camino::Impresora ? "printer" : "electronic"; }

class CompradoresIva : public prueba::PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    std::string error;
    ASSERT_TRUE(SchemaBuilder().AplicarTerminal(archivo, error)) << error;
    gFechaOperativa = Variant(ModGlobal::FechaHoraServidor().TextoFecha());
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    prueba::e2e::CarpetaDeDemostracion(carpeta.Ruta(), {"print"});
    impresora = std::make_shared<ImpresoraFiscalSimulada>(
        (carpeta.Ruta() / "ControladorFiscalSimulado.ini").string());
    auto sim = impresora;
    Rt_PrnFiscalH::FijaFabricaControl([sim] { return sim; });
    Ajuste("ModificaCuentaEnFacturador", "SI");
    prueba::ReiniciaModuloAfip();
    afip = prueba::IniciaAutoridadLocal(
        carpeta.Ruta().string(),
        [this](const std::string& clave, const std::string& valor) { Ajuste(clave, valor); },
        error);
    ASSERT_NE(afip, nullptr) << error;
    operador.FallaSiInesperado(false);
  }
  void TearDown() override {
    if (afip) afip->Detener();
    prueba::ReiniciaModuloAfip();
    Rt_PrnFiscalH::FijaFabricaControl(nullptr);
    clsTotales::FijaFabricaPantallaPorDefecto({});
    gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes({});
    PantallaVentas::TearDown();
  }

  std::string Mostrado() {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }
  bool SeMostro(const std::string& fragmento) {
    for (const PromptMostrado& p : operador.Mostrados())
      if (p.texto.find(fragmento) != std::string::npos) return true;
    return false;
  }
  size_t DocumentosFiscales() const {
    return static_cast<size_t>(
        std::count_if(impresora->Documentos().begin(), impresora->Documentos().end(),
                      [](const ImpresoraFiscalSimulada::Documento& d) { return d.tipo != "TX"; }));
  }

  // The sales screen on a new voucher of the road's type for `cuenta`, cash
  // sale, its two lines scanned. The account's rule may refuse it: then the
  // lines are still typed, as an operator who did not read the message.
  void Prepara(FrmMvTrakos& f, Camino camino, const std::string& cuenta,
               const std::vector<const char*>& codigos = {kCodigos[0], kCodigos[1]}) {
    ConectaControladorFiscal(f.Servicios);
    f.Show(false);
    if (camino == Camino::Electronico) {
      f.Pulsa(f.Ctrl("MnuComprobante1", 5));
      ASSERT_EQ(f.CodigoPantalla(), "EFC");
    } else {
      ASSERT_TRUE(EligeTipo(f, "FC"));
      ASSERT_EQ(f.CodigoPantalla(), "FC");
      Control& caja = f.Campo("CUENTA");
      if (caja.Enabled()) f.SetFocus(caja);
      f.CampoValida(caja);
      f.SetFocus(f.Ctrl("TxtAux1"));
    }
    host.AlMostrarModal("Lib_FrmCons3", [](Formulario& p) {
      auto& lista = static_cast<Lib_FrmCons3&>(p);
      lista.Lista().Selecciona(1);
      lista.Acepta();
    });
    f.Campo("CUENTA").SetText(cuenta);
    f.CampoValida(f.Campo("CUENTA"));
    for (const char* codigo : codigos) {
      f.SetFocus(f.Ctrl("TxtAux2"));
      f.Ctrl("TxtAux2").SetText("1");
      f.SetFocus(f.Ctrl("TxtAux1"));
      f.Ctrl("TxtAux1").SetText("");
      f.Escribe(codigo);
      f.PulsaTecla(tecla::Enter);
    }
  }
  // A credit note of the road (printer "NC", electronic "ENC") for
  // `cuenta`, naming `factura` and taking back `codigos`.
  void PreparaNota(FrmMvTrakos& nc, Camino camino, const std::string& cuenta,
                   const std::string& factura, const std::vector<const char*>& codigos) {
    ConectaControladorFiscal(nc.Servicios);
    nc.Show(false);
    const char* tipo = camino == Camino::Impresora ? "NC" : "ENC";
    ASSERT_TRUE(EligeTipo(nc, tipo));
    ASSERT_EQ(nc.CodigoPantalla(), tipo);
    // What the menu does after the type: the account confirmed, the entry
    // strip ready.
    Control& caja = nc.Campo("CUENTA");
    if (caja.Enabled()) nc.SetFocus(caja);
    nc.CampoValida(caja);
    nc.SetFocus(nc.Ctrl("TxtAux1"));
    host.AlMostrarModal("Lib_FrmCons3", [](Formulario& p) {
      auto& lista = static_cast<Lib_FrmCons3&>(p);
      lista.Lista().Selecciona(1);
      lista.Acepta();
    });
    nc.Campo("CUENTA").SetText(cuenta);
    nc.CampoValida(nc.Campo("CUENTA"));
    for (const auto& [campo, valor] :
         {std::pair<const char*, std::string>{"AP_Sucursal", factura.substr(0, 4)},
          {"AP_Numero", factura.substr(4, 8)},
          {"AP_Letra", factura.substr(12)}}) {
      nc.Campo(campo).SetText(valor);
      nc.CampoValida(nc.Campo(campo));
    }
    for (const char* codigo : codigos) {
      nc.SetFocus(nc.Ctrl("TxtAux2"));
      nc.Ctrl("TxtAux2").SetText("1");
      nc.SetFocus(nc.Ctrl("TxtAux1"));
      nc.Ctrl("TxtAux1").SetText("");
      nc.Escribe(codigo);
      nc.PulsaTecla(tecla::Enter);
    }
  }
  // F2, the whole total paid in cash on the totals screen, F2.
  bool Graba(FrmMvTrakos& f) {
    bool mostrada = false;
    host.AlMostrarModal("FrmMvTrakosTotales", [&](Formulario& p) {
      auto& t = dynamic_cast<FrmMvTrakosTotales&>(p);
      mostrada = true;
      if (t.SSTab1().TabVisible(1)) {
        t.SSTab1().SetTab(1);
        t.SetFocus(t.Ctrl("TxtAux1"));
        t.Ctrl("TxtAux1").SetSelStart(0).SetSelLength(1000);
        t.Escribe("EF");
        t.PulsaTecla(tecla::Enter);
        t.PulsaTecla(tecla::Enter);
      }
      t.PulsaTecla(tecla::F2);
    });
    f.Comando("GRABAR");
    return mostrada;
  }

  std::shared_ptr<ImpresoraFiscalSimulada> impresora;
  std::unique_ptr<SimuladorAfip> afip;
};

// A buyer on the single-tax scheme (condition 5) gets the letter the law
// gives it since July 2021, A, on both roads: the printer opens an invoice A
// naming the buyer by the CUIT, the authority receives class A (code 1) with
// document type 80. A registered buyer keeps its A and the final consumer
// its B, on both roads alike.
TEST_F(CompradoresIva, UnCompradorUnaLetraEnLosDosCaminos) {
  const struct {
    const char* cuenta;
    const char* letra;
    int tipoAfip;  // the authority's voucher code
  } compradores[] = {
      {"C0014", "A", 1},  // single-tax, with its CUIT
      {"C0001", "A", 1},  // registered
      {"C0000", "B", 6},  // final consumer
  };
  for (const auto& c : compradores)
    for (Camino camino : {Camino::Impresora, Camino::Electronico}) {
      SCOPED_TRACE(std::string(c.cuenta) + " on the " + Nombre(camino) + " road");
      operador.Limpia();
      operador.FallaSiInesperado(false);
      const size_t documentos = DocumentosFiscales();
      const size_t pedidos = afip->Solicitudes().size();
      FrmMvTrakos f;
      Prepara(f, camino, c.cuenta);
      if (HasFatalFailure()) return;
      EXPECT_EQ(f.Campo("LETRA").Text(), c.letra) << "the letter on the screen";
      EXPECT_TRUE(Graba(f)) << Mostrado();
      ASSERT_TRUE(f.UltimaGrabacion.Guardado && !f.UltimaGrabacion.HayError) << Mostrado();
      const std::string clave = f.UltimaGrabacion.Clave();
      EXPECT_EQ(clave.substr(12), c.letra) << "the stored letter";
      const std::string de =
          " FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave) +
          " AND IDCOMPLEMENTO = 0";
      EXPECT_NEAR(Valor("SELECT IMPORTE" + de).ComoDoble(), 8179.60, 0.005) << "stored";
      if (camino == Camino::Impresora) {
        ASSERT_EQ(DocumentosFiscales(), documentos + 1) << "one document printed";
        const ImpresoraFiscalSimulada::Documento& d = impresora->Documentos().back();
        EXPECT_EQ(std::string(1, d.letra), c.letra) << "the printed letter";
        EXPECT_FALSE(d.cancelado);
        EXPECT_EQ(d.total, TipoImporte::FromTexto("8179,60")) << "printed";
      } else {
        ASSERT_EQ(afip->Solicitudes().size(), pedidos + 1) << "one request";
        const SimuladorAfip::Solicitud p = afip->Solicitudes().back();
        EXPECT_EQ(p.cbteTipo, c.tipoAfip) << "the class sent";
        EXPECT_EQ(p.resultado, "A") << "authorised";
        if (std::string(c.letra) == "A") EXPECT_EQ(p.docTipo, 80) << "named by the CUIT";
        EXPECT_NEAR(p.total, 8179.60, 0.005) << "declared";
      }
    }
}

// A letter A voucher to a buyer without a CUIT (a single-tax buyer known by
// a DNI; a registered one whose CUIT lacks its check digit is refused by the
// account's own rule) is refused when the customer is chosen and again at
// F2, with a message naming the missing CUIT: no fiscal document is opened,
// nothing is sent to the authority, nothing is stored.
TEST_F(CompradoresIva, LetraASinCuitSeRechazaSinGuardarNada) {
  Ejecutar(
      "UPDATE MA_CUENTAS SET TIPO_DOCUMENTO = '  96', NUMERO_DOCUMENTO = '14152040' "
      "WHERE CODIGO = 'C0014'");
  for (Camino camino : {Camino::Impresora, Camino::Electronico}) {
    SCOPED_TRACE(Nombre(camino));
    operador.Limpia();
    operador.FallaSiInesperado(false);
    const size_t documentos = DocumentosFiscales();
    const size_t pedidos = afip->Solicitudes().size();
    const int64_t cabeceras = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE");
    FrmMvTrakos f;
    Prepara(f, camino, "C0014");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(SeMostro("Falta la CUIT del comprador")) << "when the customer is chosen\n"
                                                         << Mostrado();
    operador.Limpia();
    operador.FallaSiInesperado(false);
    Graba(f);
    EXPECT_FALSE(f.UltimaGrabacion.Guardado && !f.UltimaGrabacion.HayError) << Mostrado();
    EXPECT_TRUE(SeMostro("Falta la CUIT del comprador")) << "at F2\n" << Mostrado();
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE"), cabeceras) << "nothing stored";
    EXPECT_EQ(DocumentosFiscales(), documentos) << "a fiscal document was opened";
    EXPECT_EQ(afip->Solicitudes().size(), pedidos) << "a request was sent";
  }
}

// A buyer charged the surcharge VAT (not categorised, condition 6, as the
// demo's C0012; a not-registered one, condition 2, given to a customer)
// cannot have a fiscal document: neither the printer nor the authority's
// invoice carries the surcharge. Refused with the buyer's condition named,
// before anything is printed, sent or stored.
TEST_F(CompradoresIva, RecargoDeIvaNoVaAlControladorNiAAfip) {
  Ejecutar("UPDATE MA_CUENTAS SET IVA = '   2' WHERE CODIGO = 'C0013'");
  const struct {
    const char* cuenta;
    const char* condicion;
  } compradores[] = {
      {"C0012", "SUJETO NO CATEGORIZADO (condición de IVA 6)"},
      {"C0013", "RESPONSABLE NO INSCRIPTO (condición de IVA 2)"},
  };
  for (const auto& c : compradores)
    for (Camino camino : {Camino::Impresora, Camino::Electronico}) {
      SCOPED_TRACE(std::string(c.cuenta) + " on the " + Nombre(camino) + " road");
      operador.Limpia();
      operador.FallaSiInesperado(false);
      const size_t documentos = DocumentosFiscales();
      const size_t pedidos = afip->Solicitudes().size();
      const int64_t cabeceras = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE");
      FrmMvTrakos f;
      Prepara(f, camino, c.cuenta);
      if (HasFatalFailure()) return;
      EXPECT_TRUE(SeMostro(std::string("El comprador es ") + c.condicion))
          << "when the customer is chosen\n"
          << Mostrado();
      operador.Limpia();
      operador.FallaSiInesperado(false);
      Graba(f);
      EXPECT_FALSE(f.UltimaGrabacion.Guardado && !f.UltimaGrabacion.HayError) << Mostrado();
      EXPECT_TRUE(SeMostro(std::string("El comprador es ") + c.condicion)) << "at F2\n"
                                                                           << Mostrado();
      EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE"), cabeceras) << "nothing stored";
      EXPECT_EQ(DocumentosFiscales(), documentos) << "a fiscal document was opened";
      EXPECT_EQ(afip->Solicitudes().size(), pedidos) << "a request was sent";
    }
}

// The same buyer on a voucher that goes to neither the printer nor the
// authority (a counter without a fiscal printer, an invoice on paper): it
// is sold, charged the surcharge VAT, 10,5 % of the net (6.760 x 10,5 % =
// 709,80 beside the VAT of 1.419,60: 8.889,40), and its entry balances, the
// surcharge on the demo's account of its own (2107), the VAT on the sales
// VAT (2101), nothing on an asset.
TEST_F(CompradoresIva, SinDocumentoFiscalElRecargoSeAsientaEnSuCuenta) {
  fs::remove(carpeta.Ruta() / "Printers.Fis");
  gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes({});
  FrmMvTrakos f;
  Prepara(f, Camino::Impresora, "C0012");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(Graba(f)) << Mostrado();
  ASSERT_TRUE(f.UltimaGrabacion.Guardado && !f.UltimaGrabacion.HayError) << Mostrado();
  EXPECT_EQ(DocumentosFiscales(), 0u) << "nothing goes to the printer";
  const std::string clave = f.UltimaGrabacion.Clave();
  const std::string de =
      " FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave) +
      " AND IDCOMPLEMENTO = 0";
  EXPECT_NEAR(Valor("SELECT IMPORTE" + de).ComoDoble(), 8889.40, 0.005);
  EXPECT_NEAR(Valor("SELECT ImporteIVARec" + de).ComoDoble(), 709.80, 0.005);
  const std::string asiento =
      " FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL || NUMERO || LETRA = " +
      DB_Dll::SQLValue(clave);
  EXPECT_NEAR(
      Valor("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END)" + asiento)
          .ComoDoble(),
      0, 0.005)
      << "balanced";
  EXPECT_NEAR(Valor("SELECT COALESCE(SUM(IMPORTE), 0)" + asiento +
                    " AND CUENTA = '2107' AND \"DEBE-HABER\" = 'H'")
                  .ComoDoble(),
              709.80, 0.005)
      << "the surcharge VAT";
  EXPECT_NEAR(Valor("SELECT COALESCE(SUM(IMPORTE), 0)" + asiento +
                    " AND CUENTA = '2101' AND \"DEBE-HABER\" = 'H'")
                  .ComoDoble(),
              1419.60, 0.005)
      << "the sales VAT";
  EXPECT_EQ(Cuenta("SELECT COUNT(*)" + asiento + " AND CUENTA LIKE '13%'"), 0)
      << "VAT on the purchases' VAT credit";
}

// A customer with a perception code, under the demo's final prices: the
// price the goods are shown at holds the perception. The voucher's total is
// the goods' final price, the perceptions are worked first and the net and
// VAT from what they leave, and what is stored is what the printer charged
// or the authority received. The reference is worked here apart from the
// code: with p and g the VAT and gross-income rates, the net before
// rounding is price / (1,21 + p + g), each perception that net by its rate
// to the cent, the net what the perceptions leave over 1,21 to the cent,
// and the VAT the rest.
struct CasoPercepcion {
  const char* nombre;
  const char* cuenta;  // C0004 registered (letter A); C0015 made final consumer (B)
  const char* letra;
  const char* codIva;  // demo's code 1: VAT 3 %
  const char* codIb;   // demo's code 2: gross income 3 %
  bool dosLineas;      // 1001 + 1002 (8.179,60), else 1001 alone (2.504,70)
};

double Centavos(double x) { return std::round(x * 100) / 100; }

// An amount as the printed forms show it: "2.019,92".
std::string Impreso(double x) {
  const long long centavos = std::llround(std::fabs(x) * 100);
  std::string entero = std::to_string(centavos / 100);
  for (int i = static_cast<int>(entero.size()) - 3; i > 0; i -= 3) entero.insert(i, ".");
  const long long resto = centavos % 100;
  return (x < 0 ? "-" : "") + entero + "," + (resto < 10 ? "0" : "") + std::to_string(resto);
}

// The files of the print folder.
std::set<std::string> Impresiones(const fs::path& carpeta) {
  std::set<std::string> r;
  if (fs::is_directory(carpeta))
    for (const auto& e : fs::directory_iterator(carpeta)) r.insert(e.path().string());
  return r;
}

TEST_F(CompradoresIva, PercepcionDentroDelPrecioFinalEnLosDosCaminos) {
  const CasoPercepcion casos[] = {
      {"A, VAT, two lines", "C0004", "A", "1", "", true},
      {"A, gross income, two lines", "C0004", "A", "", "2", true},
      {"A, both, two lines", "C0004", "A", "1", "2", true},
      {"A, VAT, one line", "C0004", "A", "1", "", false},
      {"B, VAT, two lines", "C0015", "B", "1", "", true},
      {"B, gross income, one line", "C0015", "B", "", "2", false},
      {"B, both, one line", "C0015", "B", "1", "2", false},
  };
  Ejecutar("UPDATE MA_CUENTAS SET IVA = '   3' WHERE CODIGO = 'C0015'");
  for (const CasoPercepcion& c : casos)
    for (Camino camino : {Camino::Impresora, Camino::Electronico}) {
      SCOPED_TRACE(std::string(c.nombre) + " on the " + Nombre(camino) + " road");
      Ejecutar("UPDATE MA_CUENTASADIC SET RETIVA_IdRetencion = " +
               DB_Dll::SQLValue(*c.codIva ? std::string("   ") + c.codIva : std::string()) +
               ", RETIBR_IdRetencion = " +
               DB_Dll::SQLValue(*c.codIb ? std::string("   ") + c.codIb : std::string()) +
               " WHERE CODIGO = " + DB_Dll::SQLValue(c.cuenta));
      const double precio = c.dosLineas ? 8179.60 : 2504.70;
      const double p = *c.codIva ? 0.03 : 0, g = *c.codIb ? 0.03 : 0;
      const double base = precio / (1.21 + p + g);
      const double percIva = Centavos(base * p), percIb = Centavos(base * g);
      const double neto = Centavos((precio - percIva - percIb) / 1.21);
      const double iva = Centavos(precio - percIva - percIb - neto);

      operador.Limpia();
      operador.FallaSiInesperado(false);
      const size_t documentos = DocumentosFiscales();
      const size_t pedidos = afip->Solicitudes().size();
      const std::set<std::string> impresas = Impresiones(carpeta.Ruta() / "impresiones");
      FrmMvTrakos f;
      if (c.dosLineas)
        Prepara(f, camino, c.cuenta);
      else
        Prepara(f, camino, c.cuenta, {kCodigos[0]});
      if (HasFatalFailure()) return;
      EXPECT_EQ(f.Campo("LETRA").Text(), c.letra);
      EXPECT_TRUE(Graba(f)) << Mostrado();
      ASSERT_TRUE(f.UltimaGrabacion.Guardado && !f.UltimaGrabacion.HayError) << Mostrado();
      const std::string de = " FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " +
                             DB_Dll::SQLValue(f.UltimaGrabacion.Clave()) + " AND IDCOMPLEMENTO = 0";
      const double total = Valor("SELECT IMPORTE" + de).ComoDoble();
      const double netoGuardado = Valor("SELECT NetoGravado" + de).ComoDoble();
      const double ivaGuardado = Valor("SELECT ImporteIVA" + de).ComoDoble();
      const double percIvaGuardada = Valor("SELECT COALESCE(RetIVA_importe, 0)" + de).ComoDoble();
      const double percIbGuardada = Valor("SELECT COALESCE(RETIBR_Importe, 0)" + de).ComoDoble();
      EXPECT_NEAR(percIvaGuardada, percIva, 0.005) << "the VAT perception";
      EXPECT_NEAR(percIbGuardada, percIb, 0.005) << "the gross-income perception";
      EXPECT_NEAR(netoGuardado + ivaGuardado + percIvaGuardada + percIbGuardada, total, 0.005)
          << "net + VAT + perceptions";
      if (*c.letra == 'A') {
        // Letter A takes each rate's VAT from the net in cents (the totals
        // screen, the printer item by item): 7.981,71 of net and VAT has no
        // such split (6.596,45 + 1.385,25 or 6.596,46 + 1.385,26), so the
        // voucher comes within a cent of the price, with the VAT of its net.
        EXPECT_NEAR(netoGuardado, neto, 0.01 + 1e-6) << "the net";
        EXPECT_NEAR(ivaGuardado, Centavos(netoGuardado * 0.21), 0.005) << "the VAT of the net";
        EXPECT_NEAR(total, precio, 0.01 + 1e-6) << "the goods' final price";
      } else {
        // On the printer the books take its split of net and VAT, which
        // may part from the reference's by a cent each way (6.596,46 +
        // 1.385,25); their sum and the total stand.
        const double centavo = camino == Camino::Impresora ? 0.01 + 1e-6 : 0.005;
        EXPECT_NEAR(netoGuardado, neto, centavo) << "the net";
        EXPECT_NEAR(ivaGuardado, iva, centavo) << "the VAT";
        EXPECT_NEAR(netoGuardado + ivaGuardado, neto + iva, 0.005) << "net + VAT";
        EXPECT_NEAR(total, precio, 0.005) << "the goods' final price";
      }
      if (camino == Camino::Impresora) {
        ASSERT_EQ(DocumentosFiscales(), documentos + 1) << "one document printed";
        const ImpresoraFiscalSimulada::Documento& d = impresora->Documentos().back();
        EXPECT_FALSE(d.cancelado);
        EXPECT_NEAR(d.total.ToDouble(), total, 0.005) << "stored = printed";
        std::string papel;
        for (const std::string& l : d.lineas) papel += l + "\n";
        if (*c.letra == 'A') {
          // The printer's net and VAT are the stored ones.
          const auto importe = [&](const std::string& rotulo) {
            const size_t i = papel.find(rotulo);
            return i == std::string::npos ? -1.0
                                          : std::atof(papel.substr(i + rotulo.size(), 20).c_str());
          };
          EXPECT_NEAR(importe("NETO GRAVADO 21.00% "), netoGuardado, 0.005) << papel;
          EXPECT_NEAR(importe("IVA 21.00% "), ivaGuardado, 0.005) << papel;
        }
      } else {
        ASSERT_EQ(afip->Solicitudes().size(), pedidos + 1) << "one request";
        const SimuladorAfip::Solicitud q = afip->Solicitudes().back();
        EXPECT_EQ(q.resultado, "A") << "authorised";
        EXPECT_NEAR(q.total, total, 0.005) << "stored = declared";
        EXPECT_NEAR(q.neto, netoGuardado, 0.005) << "the net declared";
        EXPECT_NEAR(q.iva, ivaGuardado, 0.005) << "the VAT declared";
        EXPECT_NEAR(q.trib, percIvaGuardada + percIbGuardada, 0.005) << "the perceptions declared";
        // The form: each line at its share, to the cent, of the net (letter
        // A) or of the total less the perceptions (B), the shares adding up
        // to it; the demo's lines are 2.070 and 4.690 net, 2.504,70 and
        // 5.674,90 with VAT.
        std::string pdf;
        for (const std::string& a : Impresiones(carpeta.Ruta() / "impresiones"))
          if (!impresas.count(a)) pdf = a;
        ASSERT_FALSE(pdf.empty()) << "the form was not printed";
        const std::string texto = prueba::TextoPdf(pdf);
        const bool a = *c.letra == 'A';
        std::vector<double> bases =
            a ? std::vector<double>{2070, 4690} : std::vector<double>{2504.70, 5674.90};
        if (!c.dosLineas) bases.pop_back();
        const double objetivo = a ? netoGuardado : total - percIvaGuardada - percIbGuardada;
        double suma = 0, repartido = 0;
        for (double b : bases) suma += b;
        std::vector<double> partes;
        for (double b : bases) {
          partes.push_back(Centavos(b * objetivo / suma));
          repartido += partes.back();
        }
        partes.back() = Centavos(partes.back() + objetivo - repartido);
        for (double parte : partes)
          EXPECT_NE(texto.find(Impreso(parte)), std::string::npos)
              << "the line's share " << Impreso(parte) << "\n"
              << texto;
        // (A one-line sale's total is its line's list price with VAT.)
        if (a || c.dosLineas)
          EXPECT_EQ(texto.find(a ? "2.070,00" : "2.504,70"), std::string::npos)
              << "a line at its list price\n"
              << texto;
      }
    }
}

// The credit note of an invoice whose final prices held a VAT perception:
// the note copies the invoice's lines, and credits what the invoice
// charged, the perception and the total, on the printer and on the
// authority's stand-in alike.
TEST_F(CompradoresIva, NotaDeCreditoDeUnaFacturaConPercepcion) {
  const struct {
    const char* cuenta;
    const char* letra;
  } compradores[] = {{"C0015", "B"}, {"C0004", "A"}};
  Ejecutar("UPDATE MA_CUENTAS SET IVA = '   3' WHERE CODIGO = 'C0015'");
  Ejecutar(
      "UPDATE MA_CUENTASADIC SET RETIVA_IdRetencion = '   1' WHERE CODIGO IN ('C0015', "
      "'C0004')");
  for (const auto& c : compradores)
    for (Camino camino : {Camino::Impresora, Camino::Electronico}) {
      SCOPED_TRACE(std::string(c.letra) + " on the " + Nombre(camino) + " road");
      operador.Limpia();
      operador.FallaSiInesperado(false);
      FrmMvTrakos f;
      Prepara(f, camino, c.cuenta);
      if (HasFatalFailure()) return;
      EXPECT_TRUE(Graba(f)) << Mostrado();
      ASSERT_TRUE(f.UltimaGrabacion.Guardado && !f.UltimaGrabacion.HayError) << Mostrado();
      const std::string factura = f.UltimaGrabacion.Clave();
      const std::string deFactura =
          " FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(factura) +
          " AND IDCOMPLEMENTO = 0";
      const double totalFactura = Valor("SELECT IMPORTE" + deFactura).ComoDoble();
      const double percFactura = Valor("SELECT RetIVA_importe" + deFactura).ComoDoble();
      EXPECT_NEAR(percFactura, 197.89, 0.005);

      operador.Limpia();
      operador.FallaSiInesperado(false);
      const size_t documentos = DocumentosFiscales();
      const size_t pedidos = afip->Solicitudes().size();
      FrmMvTrakos nc;
      PreparaNota(nc, camino, c.cuenta, factura, {kCodigos[0], kCodigos[1]});
      if (HasFatalFailure()) return;
      EXPECT_TRUE(Graba(nc)) << Mostrado();
      ASSERT_TRUE(nc.UltimaGrabacion.Guardado && !nc.UltimaGrabacion.HayError) << Mostrado();
      const std::string deNota = " FROM V_MV_CPTE WHERE TC = 'NC' AND IDCOMPROBANTE = " +
                                 DB_Dll::SQLValue(nc.UltimaGrabacion.Clave()) +
                                 " AND IDCOMPLEMENTO = 0";
      const double totalNota = std::abs(Valor("SELECT IMPORTE" + deNota).ComoDoble());
      EXPECT_NEAR(totalNota, totalFactura, 0.005) << "the note credits what was charged";
      EXPECT_NEAR(std::abs(Valor("SELECT COALESCE(RetIVA_importe, 0)" + deNota).ComoDoble()),
                  percFactura, 0.005)
          << "the perception credited";
      if (camino == Camino::Impresora) {
        ASSERT_EQ(DocumentosFiscales(), documentos + 1) << "the note printed";
        const ImpresoraFiscalSimulada::Documento& d = impresora->Documentos().back();
        EXPECT_EQ(d.tipo, "NC");
        EXPECT_FALSE(d.cancelado);
        EXPECT_NEAR(d.total.ToDouble(), totalNota, 0.005) << "stored = printed";
      } else {
        ASSERT_EQ(afip->Solicitudes().size(), pedidos + 1) << "one request";
        const SimuladorAfip::Solicitud q = afip->Solicitudes().back();
        EXPECT_EQ(q.resultado, "A") << "authorised";
        EXPECT_NEAR(q.total, totalNota, 0.005) << "stored = declared";
      }
    }
}

}  // namespace
}  // namespace compradores_iva
