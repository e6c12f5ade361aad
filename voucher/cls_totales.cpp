// clsTotales: creation, the settings it keeps, and its small operations (VAT
// and discount arithmetic, amounts by voucher letter, the share of the
// perceptions per line, clearing the card-surcharge lines, showing a total).
#include "voucher/cls_totales.h"

#include <cstdlib>

#include "data/recordset.h"
#include "lookup/mod_global_consultas.h"
#include "platform/encoding.h"
#include "platform/regional.h"
#include "platform/tabla_celdas.h"
#include "platform/texto_comun.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/cls_totales_p.h"
#include "voucher/columnas_grilla.h"
#include "voucher/lector_conexion.h"
#include "voucher/pantalla_totales_sin_ventana.h"

using namespace totales_p;

namespace totales_p {

// The leading :: is needed: inside this namespace the one-argument Recorta hides the global one
// that takes the set of characters.
std::string Recorta(std::string_view s) { return ::Recorta(s, kEspaciosYTabs); }

std::string Mayus(std::string_view s) { return MayusculasUtf8(s); }

// Folds case only. Blanks still count, so callers trim first where they matter, as
// EliminaRecargoTjt does with its cell.
bool IgualSinCaso(std::string_view a, std::string_view b) { return Mayus(a) == Mayus(b); }

// TratamientoError takes the routine before the buttons, the reverse of this signature; its answer
// is handed back as the result.
Reportador ReportaUtiles() {
  return [](const ErrorInfo& e, int botones, const std::string& rutina) {
    return gUtil().TratamientoError(e, rutina, botones);
  };
}

std::string TextoDoble(double v) { return Regional::TextoDoble(v); }

double MinutosDeHoras(std::string_view texto) {
  return ModGlobal::HorasAMinutos(texto, "HHHH", "MM", true);
}

}  // namespace totales_p

namespace {
// A static inside the function is built on the first call, so the factory can be installed
// whatever order other static objects start in.
FabricaPantallaTotales& FabricaPorDefecto() {
  static FabricaPantallaTotales f;
  return f;
}
ServiciosTotales& ServiciosPorDefecto() {
  static ServiciosTotales s;
  return s;
}
}  // namespace

// Each object copies the factory in its constructor, so one created earlier keeps what it had.
void clsTotales::FijaFabricaPantallaPorDefecto(FabricaPantallaTotales fabrica) {
  FabricaPorDefecto() = std::move(fabrica);
}

void clsTotales::FijaServiciosPorDefecto(ServiciosTotales servicios) {
  ServiciosPorDefecto() = std::move(servicios);
}

clsTotales::clsTotales() : clsTotales(AjustesDeSesion()) {}

// Each service is settled in three layers: the caller's, then the program-wide default, then the
// session's own. A later layer fills only what is still empty, so a partly filled ServiciosTotales
// is fine. The parameters are moved from here, so the body must read ajustes_ and servicios_.
clsTotales::clsTotales(AjustesTotales ajustes, ServiciosTotales servicios)
    : ajustes_(std::move(ajustes)), servicios_(std::move(servicios)) {
  FabricaPantalla = FabricaPorDefecto();
  const ServiciosTotales& defecto = ServiciosPorDefecto();
  auto toma = [](auto& propio, const auto& otro) {
    if (!propio) propio = otro;
  };
  toma(servicios_.LeeFila, defecto.LeeFila);
  toma(servicios_.FechaHoraServidor, defecto.FechaHoraServidor);
  toma(servicios_.BuscaArticuloCodigo, defecto.BuscaArticuloCodigo);
  toma(servicios_.ObtieneCotizacionMoneda, defecto.ObtieneCotizacionMoneda);
  toma(servicios_.CartelCerrar, defecto.CartelCerrar);
  toma(servicios_.DoEvents, defecto.DoEvents);
  if (!servicios_.LeeFila) servicios_.LeeFila = LectorDeSesion();
  if (!servicios_.FechaHoraServidor)
    servicios_.FechaHoraServidor = [] { return ModGlobal::FechaHoraServidor().Texto(); };
  if (!servicios_.BuscaArticuloCodigo) {
    // The look-up's answer is not asked: the row it stands on is the article.
    servicios_.BuscaArticuloCodigo = [](std::string& codigo) {
      Recordset rs;
      ModGlobalConsultas::BuscaArticuloCodigo(codigo, rs);
      // The row has to be taken while the recordset is open, hence the copy before
      // CierraRecordset. The code is passed by reference, so a rewritten one reaches the caller.
      auto fila = FilaActual(rs);
      gDB().CierraRecordset(rs);
      return fila;
    };
  }
  if (!servicios_.ObtieneCotizacionMoneda)
    servicios_.ObtieneCotizacionMoneda = &ModGlobalConsultas::ObtieneCotizacionMoneda;
  if (!servicios_.CartelCerrar) servicios_.CartelCerrar = [] {};
  if (!servicios_.DoEvents) servicios_.DoEvents = [] {};

  // Creation order: the offer class, the rates, the flags, the role.
  mClasePrecioOferta = ajustes_.ClasePrecioOferta;
  // mEsProveedores is still false at this point; a caller that sets it afterwards sees its effect
  // on the rates only when they are next loaded.
  CargaAlicuotasIVA();
  mUsaMultiplesDescuentosCompras = ajustes_.UsaMultiplesDescuentosCompras;
  mClase2ConIVA = ajustes_.Clase2ConIVA;
  mMaestroArticuloConIVA = ajustes_.MaestroArticuloConIVA;
  mCompraSoloLoDeLista = ajustes_.CompraSoloLoDeLista;
  mPreciosFinales = ajustes_.PreciosFinales;
  mPreciosFinalesPerc = ajustes_.PreciosFinalesPerc;
  mPreciosFinalesNeto = ajustes_.PreciosFinalesNeto;
  // The role overrides the setting just copied, so these two lines must follow it. Any other role
  // keeps the setting.
  if (ajustes_.Rol == RolPrograma::Compras) mPreciosFinales = false;
  if (ajustes_.Rol == RolPrograma::PuntoDeVenta) mPreciosFinales = true;
  mCompraImporteListaBruto = ajustes_.CompraImporteListaBruto;
  MpNombreEfectivo.clear();
  MpNombreTarjeta.clear();
}

clsTotales::~clsTotales() = default;

std::optional<FilaDatos> clsTotales::LeeFila(const std::string& sentencia) const {
  return servicios_.LeeFila(sentencia);
}

void clsTotales::CargaAlicuotasIVA() {
  // The settings as they are now: a rate changed while the screen is open
  // counts from the next voucher's reset or line on.
  auto ajuste = [&](const char* clave, const std::string& fijado) {
    // With a reader present the value is asked for on each call; otherwise the one fixed at
    // creation serves.
    return ajustes_.Lee ? ajustes_.Lee(clave) : fijado;
  };
  gAlicIVA = Moneda(ajuste("PIVA", ajustes_.PIVA)).ToDouble();
  gAlicIvaRec = Moneda(ajuste("PIVARec", ajustes_.PIVARec)).ToDouble();
  double cond = Doble(ajuste("CONDIVAEMPRESA", ajustes_.CondIvaEmpresa));
  // Under company condition 5 or 7 both rates stay 0 for sales, while purchases and supplier
  // vouchers go on to load them again. With PIVA at 21 and condition 5, a sale works with 0 and a
  // purchase with 21.
  if (cond == 5 || cond == 7) {
    gAlicIVA = 0;
    gAlicIvaRec = 0;
    if (ajustes_.Rol != RolPrograma::Compras && !mEsProveedores) return;
  }
  gAlicIVA = Moneda(ajuste("PIVA", ajustes_.PIVA)).ToDouble();
  gAlicIvaRec = Moneda(ajuste("PIVARec", ajustes_.PIVARec)).ToDouble();
}

PantallaTotales& clsTotales::Pantalla() {
  if (!FrmMvVTotales) {
    FrmMvVTotales = FabricaPantalla ? FabricaPantalla() : nullptr;
    if (!FrmMvVTotales) {
      FrmMvVTotales = std::make_shared<PantallaTotalesSinVentana>();
      pantallaProvisional_ = FrmMvVTotales;
    }
  }
  return *FrmMvVTotales;
}

// Clears only the fields named here. mDescuentosFijos, mRestoFactura, mPercepcionesFactura, the
// collected and withheld totals and the screen keep their values, so a caller starting another
// voucher on the same object must deal with those itself.
void clsTotales::Inicializa() {
  CargaAlicuotasIVA();
  mDescuento = mDescuento1 = mDescuento2 = mDescuento3 = 0;
  for (TipoImporte* m : {&mImporteFCAnticipo,
                         &mImporteDescuento,
                         &mImporteDescuento1,
                         &mImporteDescuento2,
                         &mImporteDescuento3,
                         &mSubtotal,
                         &mImporteIVA,
                         &mImporteIVARec,
                         &mImporteIVA2,
                         &mImporteIVA3,
                         &mImporteNetoDelIVA,
                         &mImporteNetoDelIVA1,
                         &mImporteNetoDelIVA2,
                         &mImporteNetoDelIVA3,
                         &mImporteIVAInsumos,
                         &mImporteIVAOtros,
                         &mPercepcionIVA,
                         &mPercepcionOTRAS,
                         &mPercepcionIBrutos,
                         &mPercepcionGanancias,
                         &mRetencionGanancias,
                         &mImpuestoInterno,
                         &mImpuestoITC,
                         &mNetoGravado,
                         &mNetoNoGravado,
                         &mNetoNOGravadoInsumos,
                         &mTotal,
                         &mServiciosSinIVA,
                         &mRepuestosSinIVA,
                         &mOtrosSinIVA,
                         &mTotalM3,
                         &mTotalBL,
                         &mTotalKG})
    *m = TipoImporte();
  mCtaPercepcionesOTRAS.clear();
}

// Runs the whole of Totalizar in only-total mode without showing the screen, so the object's
// public totals are overwritten too, not just returned. The manual-total answer is dropped.
TipoImporte clsTotales::ObtieneImporte(TablaCeldas* MSFlexGrid1, TablaCeldas* MSFlexGrid2,
                                       TablaCeldas* MSFlexGrid3, const std::string& CondivaCliente,
                                       const std::string& letra, const std::string& IDPercIB,
                                       const std::string& IdPercIVA, bool ExIvaServicios,
                                       bool ExIvaArticulos, bool ExIvaOtros) {
  bool manual = false;
  Totalizar(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, CondivaCliente, letra, ExIvaServicios,
            ExIvaArticulos, ExIvaOtros, false, "NOENVIADO", "", true, IDPercIB, IdPercIVA, manual,
            "", "", false);
  return mTotal;
}

double clsTotales::ImporteIVA(TipoImporte Importe, double TasaIVA) const {
  // A rate of 0 means the general rate: 200 with 0 and gAlicIVA at 21 gives 42. The result is an
  // unrounded double.
  double tasa = TasaIVA == 0 ? gAlicIVA : TasaIVA;
  return Importe.ToDouble() * tasa / 100;
}

// Here 0 is a real rate and adds nothing, unlike in ImporteIVA. Only the VAT part goes through
// double; the amount itself is added exactly.
TipoImporte clsTotales::ImporteConIva(TipoImporte Importe, double Alic) const {
  return Importe + DeDoble(Importe.ToDouble() * Alic / 100);
}

void clsTotales::MonedaDelComprobante(const std::string& codigo) {
  const std::string c = Recorta(codigo);
  enOtraMoneda_ = !c.empty() && c != "0" && c != "1";
}

TipoImporte clsTotales::ImporteSinAlicIva(TipoImporte Importe, double Alic) const {
  // Takes out VAT already inside the amount: 121 at 21 is divided by 1.21 and gives 100.
  return DeDoble(Importe.ToDouble() / (Alic / 100 + 1));
}

TipoImporte clsTotales::ImportePorcentajeDto(TipoImporte Importe, double PorcDto) const {
  if (PorcDto == 0 || Importe == 0) return TipoImporte();
  return DeDoble(Importe.ToDouble() * PorcDto / 100);
}

// Subtracts the same rounded figure ImportePorcentajeDto returns, so discount and remainder add up
// to the amount: 200 at 10 splits into 20 and 180.
TipoImporte clsTotales::ImporteMenosPorcDto(TipoImporte Importe, double PorcDto) const {
  if (PorcDto == 0 || Importe == 0) return Importe;
  return Importe - DeDoble(Importe.ToDouble() * PorcDto / 100);
}

TipoImporte clsTotales::ImporteIVAREC(TipoImporte Importe, TipoImporte AlicuotaIREC) {
  // The condition comes from the screen's record, so this call may create the screen; that is why
  // the method is not const.
  std::string cond = Recorta(Pantalla().Registro().pCondicionIVA);
  if (cond != "6" && cond != "2") return TipoImporte();
  // A positive rate from the caller wins over the general one: 1000 at 10.5 gives 105.
  if (AlicuotaIREC > 0) return DeDoble((Importe * AlicuotaIREC).ToDouble() / 100);
  return DeDoble(Importe.ToDouble() * gAlicIvaRec / 100);
}

TipoImporte clsTotales::ImporteSinIvaSegunLetra(TipoImporte Importe, std::string& letra,
                                                bool Exento, bool ClienteExento, double Alic) {
  // Must come before the next line, which falls back on gAlicIVA when the given rate is 0.
  CargaAlicuotasIVA();
  double alic = Alic == 0 ? gAlicIVA : Alic;
  std::string l = Mayus(letra);
  // Under final prices a letter other than B or C becomes B in the caller's own variable, so later
  // calls with it see B. For example, 121 at 21 with letter A comes back as 100, provided the line
  // is not exempt and mPreciosFinalesNeto is off.
  if (l != "C" && l != "B" && mPreciosFinales) {
    letra = "B";
    l = "B";
  }
  // An exempt customer normally keeps the amount as it is, but under final prices VAT is inside
  // the price and is taken out all the same.
  if ((l == "B" || l == "C") && !Exento && !mPreciosFinalesNeto &&
      (!ClienteExento || mPreciosFinales))
    return ImporteSinAlicIva(Importe, alic);
  return Importe;
}

TipoImporte clsTotales::ImporteConIvaSegunLetra(TipoImporte Importe, const std::string& letra, bool,
                                                bool ClienteExentoIVA, double Alic) const {
  double alic = Alic == 0 ? gAlicIVA : Alic;
  // Not the mirror of ImporteSinIvaSegunLetra: only B adds VAT, C passes unchanged, the letter is
  // not rewritten and the rates are not reloaded.
  if (Mayus(letra) == "B" && !ClienteExentoIVA) return ImporteConIva(Importe, alic);
  return Importe;
}

// Splits the perceptions and the earnings withholding evenly over the lines with a positive total,
// whatever their size: 90 over three such lines gives 30 each. Rounding can leave the shares
// slightly off the sum, as 100 over three does.
TipoImporte clsTotales::ImporteProporcionalPercep(TablaCeldas* MSFlexGrid1,
                                                  TablaCeldas* MSFlexGrid2,
                                                  TablaCeldas* MSFlexGrid3) const {
  TipoImporte s = mPercepcionIVA + mPercepcionOTRAS + mPercepcionIBrutos + mPercepcionGanancias +
                  mRetencionGanancias;
  if (s == 0) return TipoImporte();
  long n = 0;
  auto cuenta = [&n](TablaCeldas* g, int col) {
    // A grid that is not given counts as having no lines.
    if (!g) return;
    for (int i = 1; i < g->Rows(); ++i)
      if (Moneda(g->TextMatrix(i, col)) > 0) ++n;
  };
  cuenta(MSFlexGrid1, ColServicios::Total);
  cuenta(MSFlexGrid2, ColArticulos::Total);
  cuenta(MSFlexGrid3, ColOtrosConceptos::Importe);
  if (n == 0) return TipoImporte();
  return DeDoble(s.ToDouble() / static_cast<double>(n));
}

std::string clsTotales::CuentaRecargo() const {
  std::string cuenta = ajustes_.Lee ? ajustes_.Lee("CtaRecargo") : ajustes_.CtaRecargo;
  // The trim serves only the blank test; the account is returned as it was read.
  if (Recorta(cuenta).empty()) cuenta = "43101";
  return cuenta;
}

void clsTotales::EliminaRecargoTjt() {
  Pasos p = Pasos::SaltandoFallos("EliminaRecargoTjt");
  const std::string cuenta = CuentaRecargo();
  TablaCeldas* g = GrillaOtrosConceptos;
  // Both start at 0 so that, if the step below fails, the loop has no rows to visit.
  int filas = 0, cols = 0;
  p([&] {
    if (!g) throw ErrorEjecucion(91, "Variable de objeto no establecida", "clsTotales");
    filas = g->Rows();
    cols = g->Cols();
  });
  for (int i = 1; i < filas; ++i) {
    p([&] {
      // Leaves this row's step only; the loop goes on, so every line on the surcharge account is
      // cleared.
      if (!IgualSinCaso(Recorta(g->TextMatrix(i, ColOtrosConceptos::Cuenta)), cuenta)) return;
      // The cells are blanked and the row stays, so the numbers of the other rows do not shift
      // during the loop.
      for (int c = 0; c < cols; ++c) g->SetTextMatrix(i, c, "");
    });
  }
}

std::string clsTotales::FmtMoneda(const std::string& importe, int decimales, bool miles) const {
  return ModGlobal::FmtMoneda(importe, Variant(decimales), miles);
}

// Rounds by way of the text, so the result matches the figure shown. Thousands separators are left
// off, which keeps the text plain for reading back.
TipoImporte clsTotales::Redondea(TipoImporte importe, int decimales) const {
  return Moneda(FmtMoneda(importe.Texto(), decimales));
}
