// A fiscal print run: the selection of the stored vouchers, the loop over
// them, the statements' error handler, the status check and the exits.
#include "fiscal/impresion_fiscal.h"

#include <algorithm>
#include <cctype>

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "fiscal/fiscal_p.h"
#include "fiscal/impresora_fiscal.h"
#include "platform/avisos/dll_display.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"

using namespace fiscal_p;

namespace {

// Takes a print request from the selection of its vouchers to their closed documents. Corre reads
// the printer record, loads the rows that ArmaCondicion selects and hands each to
// ImprimeComprobante through cpte_, which sets the voucher's working values before the opening,
// line and closing phases. imprimeOK_ carries the printer's state from phase to phase, and a phase
// after the opening runs only while it is true. S retries a failing statement or gives up, which
// travels as FinImpresion to Ejecuta, or as ImpresoSinAjuste once the document is closed. The
// Pesos helpers convert amounts at the factors set for the current voucher.
constexpr const char* kRutina = "IMPRIMIRCPTEFISCAL";
constexpr const char* kEncienda =
    "Encienda el controlador Fiscal e intente grabar el comprobante nuevamente... ";

// Empty pieces are kept: "1,,2" gives three elements and "" gives one empty element. ArmaCondicion
// relies on this to refuse a list with a gap in it.
std::vector<std::string> Elementos(const std::string& lista) {
  std::vector<std::string> elementos;
  size_t desde = 0;
  for (;;) {
    const size_t coma = lista.find(',', desde);
    // On the last piece coma is npos, and npos - desde still exceeds what is left, so substr takes
    // the rest of the text.
    elementos.push_back(Recorta(lista.substr(desde, coma - desde)));
    if (coma == std::string::npos) break;
    desde = coma + 1;
  }
  return elementos;
}

bool EsEntero(const std::string& t) {
  // Digits only, because the ids go into the statement without quotes; eighteen digits fit a
  // 64-bit integer.
  return !t.empty() && t.size() <= 18 && std::all_of(t.begin(), t.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

// The number a text begins with, in plain digits (0 when it begins with none).
std::string NumeroDe(const std::string& texto) {
  // The cast to long long drops any fraction, so the statement gets a whole number.
  return TextoNumeroSql(static_cast<double>(static_cast<long long>(ValorNumerico(texto))));
}

}  // namespace

ImpresionFiscal::ImpresionFiscal(ImpresoraFiscal& hasar, PedidoImpresionFiscal& pedido,
                                 clsTotales& totales)
    : hasar_(hasar), pedido_(pedido), totales_(totales) {}

void ImpresionFiscal::Ejecuta() {
  try {
    Corre();
  } catch (const FinImpresion&) {
    // The printing ended early; what it printed and its flags say how.
  }
}

// Tries three selections in order: the list of voucher keys, the list of IDs, then the range of
// keys. The first one filled in wins and the others are ignored. False means a malformed list, and
// condicion is then left untouched.
bool ImpresionFiscal::ArmaCondicion(std::string& condicion) const {
  const std::string tipo = " WHERE TC = " + DB_Dll::SQLValue(pedido_.TC);
  if (!pedido_.ListaIdComprobante.empty()) {
    // A list of quoted keys: each key is quoted again here, so nothing in
    // the list can change the statement.
    std::string claves;
    for (std::string clave : Elementos(pedido_.ListaIdComprobante)) {
      if (clave.size() >= 2 && clave.front() == '\'' && clave.back() == '\'')
        clave = clave.substr(1, clave.size() - 2);
      // One empty key refuses the whole list, so a damaged request prints nothing instead of part
      // of its vouchers.
      if (clave.empty()) return false;
      claves += (claves.empty() ? "" : ",") + DB_Dll::SQLValue(clave);
    }
    condicion = tipo + " AND IdComprobante IN ( " + claves + ")";
    return true;
  }
  if (!Recorta(pedido_.ListaID).empty()) {
    std::string ids;
    for (const std::string& id : Elementos(pedido_.ListaID)) {
      if (!EsEntero(id)) return false;
      ids += (ids.empty() ? "" : ",") + id;
    }
    condicion = tipo + " AND ID IN(" + ids + ")";
    return true;
  }
  const std::string desde =
      Recorta(pedido_.Sucursal) + Recorta(pedido_.Numero) + Recorta(pedido_.Letra);
  const std::string hasta =
      Recorta(pedido_.SucursalHasta) + Recorta(pedido_.NumeroHasta) + Recorta(pedido_.LetraHasta);
  // With no upper key the lower one closes the range too: the same key and complement stand on
  // both sides, which selects a single voucher.
  std::string superior;
  if (hasta.empty() && !desde.empty())
    superior = " AND IDCOMPROBANTE <= " + DB_Dll::SQLValue(desde) +
               " AND IDCOMPLEMENTO <= " + NumeroDe(pedido_.Complemento);
  else if (!hasta.empty())
    superior = " AND IDCOMPROBANTE <= " + DB_Dll::SQLValue(hasta) +
               " AND IDCOMPLEMENTO <= " + NumeroDe(pedido_.ComplementoHasta);
  condicion = tipo + " AND IDCOMPROBANTE >= " + DB_Dll::SQLValue(desde) +
              " AND IDCOMPLEMENTO >= " + NumeroDe(pedido_.Complemento) + superior;
  return true;
}

void ImpresionFiscal::Corre() {
  const Rt_PrnFiscalH::ModoEjecucion modo = Rt_PrnFiscalH::Modo();
  // These two modes always work with final prices; in the others the "preciosfinales" setting
  // decides.
  preciosFinales_ = modo == Rt_PrnFiscalH::ModoEjecucion::PuntoDeVenta ||
                    modo == Rt_PrnFiscalH::ModoEjecucion::ComandasSufijo;
  if (!preciosFinales_) {
    std::string aux;
    preciosFinales_ = IgualesSinCaso(ModGlobal::Cfg("preciosfinales", aux), "SI");
  }
  totalImpresora_ = TipoImporte();
  gErrorImpresoraFiscal = 0;
  pedido_.Error = false;
  bool encontrado = false;
  ModGlobal::LeeImpresoraFiscal(encontrado);
  // Completed before ArmaCondicion, which compares TC with the stored code. The completed code
  // also goes back to the caller in the request.
  pedido_.TC = gUtil().CompletaCodigo(pedido_.TC, 4);

  std::string condicion;
  comprobantes_.clear();
  // A refused list leaves comprobantes_ empty, so it ends in the same message as a search that
  // finds nothing.
  if (ArmaCondicion(condicion))
    comprobantes_ = LectorComprobantes(FilasDeSesion()).Lee("SELECT * FROM V_MV_CPTE " + condicion);
  if (comprobantes_.empty()) {
    pedido_.Error = true;
    Prompt().MsgBox("No se pudo encontrar el Documento que Intenta Imprimir: " + pedido_.TC +
                        pedido_.Sucursal + pedido_.Numero + pedido_.Letra,
                    msg::OKOnly);
    gDisplay().CartelCerrar();
    return;
  }
  for (const Comprobante& c : comprobantes_) {
    // cpte_ points into comprobantes_, so the vector must not change during the loop. A
    // FinImpresion thrown inside skips the vouchers that remain.
    cpte_ = &c;
    ImprimeComprobante();
  }
  cpte_ = nullptr;
  gDisplay().CartelCerrar();
}

void ImpresionFiscal::ImprimeComprobante() {
  {
    // A currency code of 2 or more is a foreign one, priced at the rate the
    // voucher was stored with.
    const long codigo = static_cast<long>(ValorNumerico(cpte_->Moneda));
    // A foreign voucher whose rate is null, zero or negative is treated as one in pesos, and its
    // amounts go unconverted.
    enPesos_ = codigo < 2 || cpte_->CotizacionNula || cpte_->Cotizacion <= 0;
    cotizacion_ = enPesos_ ? TipoImporte::FromDouble(1) : cpte_->Cotizacion;
  }
  // Needs enPesos_ and cotizacion_ already set, since PesosAlCentavo reads both: a perception of
  // 10 at a rate of 1000.5 becomes 10005.00.
  S([&] {
    percepcionIB_ = PesosAlCentavo(ImporteDe(Columna("RETIBR_Importe")));
    percepcionIVA_ = PesosAlCentavo(ImporteDe(Columna("RetIVA_importe")));
  });
  sucursal_ = cpte_->Clave.Sucursal;
  numero_ = cpte_->Clave.Numero;
  letra_ = cpte_->Clave.Letra;
  complemento_ = std::to_string(cpte_->Clave.Complemento);
  condicionLineas_ = " WHERE TC = " + DB_Dll::SQLValue(gUtil().CompletaCodigo(pedido_.TC, 4)) +
                     " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(sucursal_ + numero_ + letra_) +
                     " AND IDCOMPLEMENTO = " + complemento_;
  // Starts false, so an opening that does not reach a good status skips every later phase and ends
  // in AbortaImpresionFiscal.
  imprimeOK_ = false;
  // Reset for each voucher: left true from the one before, it would make Abandona report an
  // unfinished document as printed.
  documentoCerrado_ = false;
  S([&] {
    std::string alicuota = TextoPunto(Columna("AlicIVA"));
    alicIva_ = Rt_PrnFiscalH::FormateaNumeroFiscal(alicuota, 2, 2);
  });
  S([&] {
    std::string alicuota = TextoPunto(Columna("AlicIvaRec"));
    alicIvaRec_ = Rt_PrnFiscalH::FormateaNumeroFiscal(alicuota, 2, 2);
  });
  {
    std::string aux;
    encabezado_ = IgualesSinCaso(ModGlobal::Cfg("PFHeaderTrailer", aux), "SI");
  }

  IniciaComprobanteFiscal();

  const Rt_PrnFiscalH::ModoEjecucion modo = Rt_PrnFiscalH::Modo();
  if (modo == Rt_PrnFiscalH::ModoEjecucion::ComandasSufijo ||
      modo == Rt_PrnFiscalH::ModoEjecucion::ComandasBase) {
    const std::string mesa = "Mesa:" + Recorta(TextoColumna("transporte")) +
                             " Mozo: " + Recorta(TextoColumna("IdVendedor"));
    S([&] { hasar_.ImprimeTextoFiscal(mesa); });
  }

  itemActual_ = 0;
  descuentos_.clear();
  S([&] { FactorLineas(); });
  // Must follow FactorLineas, which sets the factorDescuento_ that PesosDescuento applies.
  descuentoGeneral_ = RedondeaLejos(PesosDescuento(pedido_.ImporteDescuento), 2);
  // The flag is tested again before each phase because any of them may clear it. The article order
  // is settled before the discount is planned, as each rate's share follows the last suitable item
  // of that rate.
  if (imprimeOK_) OrdenaArticulos();
  if (imprimeOK_ && pedido_.ImporteDescuento > 0) PlaneaDescuento();
  if (imprimeOK_) ImprimeTareasFiscal();
  if (imprimeOK_) ImprimeArticulosFiscal();
  if (imprimeOK_) ImprimeObservacionesFiscal();
  if (imprimeOK_) {
    try {
      CierraComprobante();
    } catch (const ImpresoSinAjuste&) {
      // Closed without the totals' adjustment: the caller reads the printer's totals.
    }
  }
  // Throws after the prompt, so the vouchers still waiting are not printed.
  if (!imprimeOK_) AbortaImpresionFiscal();
}

// Returns only once the statement has completed, since Abandona never returns. A retry runs the
// whole lambda again, so it should hold only what can be repeated. FinImpresion and
// ImpresoSinAjuste do not derive from std::exception and pass through uncaught, even from a nested
// S.
void ImpresionFiscal::S(const std::function<void()>& sentencia) {
  for (;;) {
    ErrorInfo error;
    try {
      sentencia();
      return;
    } catch (const ErrorEjecucion& e) {
      error = e.Info();
    } catch (const std::exception& e) {
      error = ErrorDeExcepcion(e);
    }
    gDisplay().Siempre_Visible(false);
    // Retry or cancel only: going on past a failed item or closing would
    // print a document that is not the stored voucher.
    if (gUtil().TratamientoError(error, kRutina, msg::RetryCancel | msg::Critical) != msg::Retry)
      Abandona();
  }
}

// Chooses the exit by documentoCerrado_. Before the close the request is marked failed and the run
// ends; after it only this voucher's remaining steps are dropped, and pedido_.Error is not set.
void ImpresionFiscal::Abandona() {
  if (documentoCerrado_) {
    // The document is already printed and closed: the voucher must not be
    // annulled for what could not be done after it.
    Prompt().MsgBox("El comprobante " + pedido_.TC + " " + sucursal_ + "-" + numero_ + letra_ +
                        " fue impreso por el controlador fiscal, pero no se pudo completar su "
                        "registro: el comprobante conserva los importes grabados.",
                    msg::OKOnly | msg::Exclamation, "Aviso al operador");
    throw ImpresoSinAjuste{};
  }
  Rt_PrnFiscalH::EsperaReinicioControlador();
  Prompt().MsgBox(kEncienda, msg::Information, "Aviso al operador");
  // The flags are set before the throw because Ejecuta's handler sets none.
  pedido_.Error = true;
  pedido_.Abortado = true;
  imprimeOK_ = false;
  throw FinImpresion{};
}

void ImpresionFiscal::LeeEstado() {
  S([&] {
    // The three flags are read before they are combined, so a true one does not keep the others
    // from being asked, and a retry asks all three again.
    const bool fiscal = hasar_.ErrorFiscal();
    const bool mecanico = hasar_.ErrorMecanico();
    const bool papel = hasar_.FaltaPapel();
    imprimeOK_ = !fiscal && !mecanico && !papel;
  });
}

// Does not throw on a bad status: it leaves imprimeOK_ false, and the caller must test it. Only
// the paper prompt can turn it true again.
void ImpresionFiscal::ControlaEstado() {
  LeeEstado();
  if (imprimeOK_) return;
  bool faltaPapel = false;
  S([&] { faltaPapel = hasar_.FaltaPapel(); });
  if (!faltaPapel) return;
  S([&] { imprimeOK_ = Rt_PrnFiscalH::ControlaFaltaPapel(true); });
}

// The exit for a bad printer status, where no statement threw and so S offered no retry. It leaves
// the same flags as Abandona before the close.
void ImpresionFiscal::AbortaImpresionFiscal() {
  Rt_PrnFiscalH::EsperaReinicioControlador();
  Prompt().MsgBox(kEncienda, msg::Information, "Aviso al operador");
  pedido_.Abortado = true;
  imprimeOK_ = false;
  pedido_.Error = true;
  throw FinImpresion{};
}

// Shows no prompt and does not touch pedido_.Abortado, unlike the other failure exits, so it adds
// only Error to the request.
void ImpresionFiscal::SalidaInmediata() {
  pedido_.Error = true;
  imprimeOK_ = false;
  throw FinImpresion{};
}

// Valid only while a voucher is being printed, as cpte_ is null outside Corre's loop.
Variant ImpresionFiscal::Columna(const char* nombre) { return cpte_->Fila[nombre]; }

std::string ImpresionFiscal::TextoColumna(const char* nombre) {
  return Recorta(gUtil().NuloATexto(Columna(nombre)));
}

std::string ImpresionFiscal::Modelo() const { return ModeloImpresora(); }

double ImpresionFiscal::FormaImpresora(TipoImporte importe, int16_t decimales) {
  // Rounded to the decimals sent: the number text cuts what does not fit.
  std::string texto = TextoPunto(RedondeaLejos(importe, decimales));
  // The formatted text is read back so that the double holds the figure left after formatting, not
  // the one before it.
  return Moneda(Rt_PrnFiscalH::FormateaNumeroFiscal(texto, 9, decimales)).ToDouble();
}

TipoImporte ImpresionFiscal::PesosAlCentavo(TipoImporte importe) const {
  // Converting and rounding in one step matters: 10.555 at a rate of 1000 gives 10555.00, while
  // rounding to 10.56 first would give 10560.00.
  return enPesos_ ? RedondeaLejos(importe, 2) : ProductoLejos(importe, cotizacion_, 2);
}

namespace {

TipoImporte Escala(TipoImporte importe, double factor, bool enPesos) {
  // A peso amount at factor 1 skips the multiplication by a double and stays exactly as stored. A
  // peso voucher can still have another factor, when its lines go at a share of their price.
  return enPesos && factor == 1 ? importe : importe * factor;
}

}  // namespace

TipoImporte ImpresionFiscal::PesosLinea(TipoImporte importe) const {
  return Escala(importe, factorLineas_, enPesos_);
}

double ImpresionFiscal::FactorArticulo(Recordset& rs) const {
  // Any nonzero Exento takes the exempt factor. PesosArticulo and PesosSinInternos both choose
  // through here, so an article's amounts go at one factor.
  return rs("Exento").Value().ComoDoble() != 0 ? factorExento_ : factorLineas_;
}

TipoImporte ImpresionFiscal::PesosArticulo(Recordset& rs, const char* columna) const {
  return Escala(rs(columna).Value().ComoImporte(), FactorArticulo(rs), enPesos_);
}

TipoImporte ImpresionFiscal::PesosDescuento(TipoImporte importe) const {
  return Escala(importe, factorDescuento_, enPesos_);
}

TipoImporte ImpresionFiscal::PesosInternos(Recordset& rs) const {
  const TipoImporte internos = rs("Impuestos").Value().ComoImporte();
  // Multiplied by the rate alone, not by the line's factor: in pesos with a factor of 0.97,
  // internal taxes of 5 stay 5 while PesosArticulo turns a price of 100 into 97.
  return enPesos_ ? internos : internos * cotizacion_.ToDouble();
}

TipoImporte ImpresionFiscal::PesosSinInternos(Recordset& rs, const char* columna) const {
  // The taxes come off in the voucher's currency before scaling: (100 - 5) at 0.97 gives 92.15.
  // Adding PesosInternos to this therefore need not give PesosArticulo.
  return Escala(rs(columna).Value().ComoImporte() - rs("Impuestos").Value().ComoImporte(),
                FactorArticulo(rs), enPesos_);
}

Variant ImpresionFiscal::TotalGuardado() {
  const Variant guardado = Columna("Importe");
  // Null is passed on before any conversion, so callers can tell a missing total from a zero one.
  // A total in pesos goes back as stored.
  if (guardado.IsNull() || enPesos_) return guardado;
  return Variant(PesosAlCentavo(guardado.ComoImporte()));
}

// Each call builds its own ImpresionFiscal, so no working value passes from one request to the
// next.
void Rt_PrnFiscalH::ImprimeComprobanteFiscal(PedidoImpresionFiscal& Pedido, clsTotales& Totales) {
  Pedido.Error = false;
  ImpresionFiscal(Control(), Pedido, Totales).Ejecuta();
}

// Packs the separate arguments into a request, runs the other overload and copies the results
// back. The unnamed arguments are ignored.
void Rt_PrnFiscalH::ImprimeComprobanteFiscal(
    bool& Error, std::string& TC, std::string& Sucursal, std::string& Numero, std::string& Letra,
    std::string& Complemento, clsTotales& Totales, bool& Abortado, int16_t,
    std::string& SucursalHasta, std::string& NumeroHasta, std::string& LetraHasta,
    std::string& ComplementoHasta, std::string& ListaID, std::string& ListaIdComprobante,
    TipoImporte ImporteEfectivo, TipoImporte ImporteCheques, TipoImporte ImporteTarjeta,
    TipoImporte ImporteDescuento, std::string& CpteAsociado, std::string& CpteAsociadoNC,
    std::string&) {
  PedidoImpresionFiscal p;
  p.TC = TC;
  p.Sucursal = Sucursal;
  p.Numero = Numero;
  p.Letra = Letra;
  p.Complemento = Complemento;
  p.SucursalHasta = SucursalHasta;
  p.NumeroHasta = NumeroHasta;
  p.LetraHasta = LetraHasta;
  p.ComplementoHasta = ComplementoHasta;
  p.ListaID = ListaID;
  p.ListaIdComprobante = ListaIdComprobante;
  p.ImporteEfectivo = ImporteEfectivo;
  p.ImporteCheques = ImporteCheques;
  p.ImporteTarjeta = ImporteTarjeta;
  p.ImporteDescuento = ImporteDescuento;
  p.CpteAsociado = CpteAsociado;
  p.CpteAsociadoNC = CpteAsociadoNC;
  ImprimeComprobanteFiscal(p, Totales);
  Error = p.Error;
  // Abortado is only raised here, never cleared, so the caller must start it at false. Error, in
  // contrast, is overwritten on every call.
  if (p.Abortado) Abortado = true;
  TC = p.TC;
  CpteAsociado = p.CpteAsociado;
}
