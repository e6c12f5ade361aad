// The electronic-invoice service's client; see wsfev1.h.
#include "fiscal/afip/wsfev1.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace {

// Builds the requests of the electronic-invoice service, sends them and keeps what the answers
// say. A voucher is gathered with Reset and the Agrega methods, then Autorizar checks its sums
// through Descuadre, sends it and stores the outcome, which AutorizarRespuesta and
// AutorizarRespuestaObs hand out. CompUltimoAutorizado gives the last number used and
// CompConsultar looks up a voucher already issued. Every operation goes through Envia, which needs
// the address set by Conectar and resets Excepcion, Errores and the logged texts, so these
// describe the latest exchange only.
constexpr const char* kEspacio = "http://ar.gov.afip.dif.FEV1/";

std::string Importe(double v) {
  char t[40];
  // Adding 0.0 turns a negative zero into a plain one: -0.001 rounds to -0.0 and would otherwise
  // be sent as "-0.00".
  std::snprintf(t, sizeof t, "%.2f", std::round(v * 100.0) / 100.0 + 0.0);
  return t;
}

// Sums are compared in whole cents because doubles do not add up exactly: 0.1 + 0.2 differs from
// 0.3, while 10 + 20 cents is 30.
long long Centavos(double v) { return std::llround(v * 100.0); }

// A tax's rate with the decimals it needs for BaseImp x Alic / 100 to give
// its Importe to the cent (two at least): a perception of 12345.67 on a base
// of 1000000 is 1.234567 %, which two decimals would send as 1.23.
std::string Alicuota(double base, double alicuota, double importe) {
  char t[64] = "0.00";
  for (int decimales = 2; decimales <= 10; ++decimales) {
    std::snprintf(t, sizeof t, "%.*f", decimales, alicuota);
    // The test uses the printed text, not the original rate, since the text is what the service
    // multiplies. For a base of 300, a rate of 3.3333333 and an amount of 10, "3.33" gives 9.99
    // and fails, while "3.333" gives 9.999 and is within half a cent. Without a positive base
    // there is nothing to check and two decimals stay; if no length fits, the one with ten
    // decimals is sent.
    if (base <= 0 || std::fabs(base * std::atof(t) / 100.0 - importe) < 0.005) break;
  }
  return t;
}

std::string Pesos(long long centavos) {
  char t[40];
  // The sign is written apart because the division loses it for amounts under one peso: -50 cents
  // has a whole part of 0 and must read "-0.50".
  std::snprintf(t, sizeof t, "%s%lld.%02lld", centavos < 0 ? "-" : "",
                (centavos < 0 ? -centavos : centavos) / 100,
                (centavos < 0 ? -centavos : centavos) % 100);
  return t;
}

// Decides which rules Descuadre applies: the types listed here must carry no VAT lines, and the
// others must have VAT bases that match their net amount.
bool EsLetraC(int tipo) {
  return tipo == 11 || tipo == 12 || tipo == 13 || tipo == 15 || (tipo >= 211 && tipo <= 213);
}

// The authority's VAT rates: 3 = 0 %, 4 = 10.5 %, 5 = 21 %, 6 = 27 %, 8 = 5 %, 9 = 2.5 %.
bool IdIvaValido(int id) { return id == 3 || id == 4 || id == 5 || id == 6 || id == 8 || id == 9; }

// Writes document and voucher numbers held as doubles without decimals or exponent, so 30000000007
// goes out digit by digit.
std::string Entero(double v) {
  char t[40];
  std::snprintf(t, sizeof t, "%.0f", std::round(v));
  return t;
}

// Blanks out the text of every element `nombre` of an XML text (the ticket's
// token and sign must never reach a log).
std::string Oculta(std::string xml, const std::string& nombre) {
  size_t desde = 0;
  for (;;) {
    size_t a = xml.find(nombre + ">", desde);
    if (a == std::string::npos) return xml;
    // The name counts only right after '<' or a namespace colon, so "<Token>" and "<ar:Token>"
    // match but the end of a longer name such as "OtroToken>" does not.
    if (a == 0 || (xml[a - 1] != '<' && xml[a - 1] != ':')) {
      desde = a + 1;
      continue;
    }
    a += nombre.size() + 1;
    const size_t b = xml.find('<', a);
    if (b == std::string::npos) return xml;
    xml.replace(a, b - a, "***");
    // Resumes after the three asterisks just written, so the mask itself is not searched again.
    desde = a + 3;
  }
}

std::vector<std::string> LeeErrores(pugi::xml_node resultado) {
  std::vector<std::string> errores;
  for (pugi::xml_node e : SobreSoap::Hijo(resultado, "Errors").children()) {
    if (SobreSoap::NombreLocal(e.name()) != "Err") continue;
    // The "code: message" form is relied on by CompConsultar, which recognises an error by its
    // leading "602:".
    errores.push_back(SobreSoap::TextoDe(e, "Code") + ": " + SobreSoap::TextoDe(e, "Msg"));
  }
  return errores;
}

// Copies the credentials as they are at this moment, so token, sign and CUIT must be set before
// the operation is called; a renewed ticket takes effect from the next request on.
void AgregaAuth(pugi::xml_node op, const WSFEv1& ws) {
  pugi::xml_node auth = SobreSoap::Agrega(op, "Auth");
  SobreSoap::Agrega(auth, "Token", ws.token);
  SobreSoap::Agrega(auth, "Sign", ws.sign);
  SobreSoap::Agrega(auth, "Cuit", ws.CUIT);
}

}  // namespace

void WSFEv1::Conectar(const std::string&, const std::string& url, const std::string&,
                      const std::string&, const std::string& rutaCA) {
  url_ = url;
  ca_ = rutaCA;
  Excepcion.clear();
}

std::string WSFEv1::Limpia(std::string xml) const {
  return Oculta(Oculta(std::move(xml), "Token"), "Sign");
}

// Sends one operation and reads its answer into l. True means only that an answer without a fault
// came back; errors listed inside the result are left to the caller. After a failure, incierto
// tells whether the service may have processed the request all the same: a time-out sets it, a
// failed connection does not.
bool WSFEv1::Envia(const std::string& operacion, const std::string& cuerpo, SobreSoap::Lectura& l,
                   bool& incierto) {
  Excepcion.clear();
  Traceback.clear();
  XMLResponse.clear();
  Errores.clear();
  incierto = false;
  // Only the copy kept for the log is masked; the body sent further down is the original one, with
  // its credentials.
  XMLRequest = Limpia(cuerpo);
  if (url_.empty()) {
    Excepcion = "No se indicó la dirección del servicio de facturación electrónica (WSFE).";
    return false;
  }
  const ClienteHttp cliente(espera_, ca_);
  const ClienteHttp::Respuesta r = cliente.EnviaSoap(url_, kEspacio + operacion, cuerpo);
  XMLResponse = Limpia(r.cuerpo);
  SobreSoap::Lee(r, url_, l);
  if (l.falla.empty()) return true;
  Excepcion = l.falla;
  Traceback = operacion + ": " + r.detalle;
  // Refused before processing: no connection, a bad certificate, a fault.
  incierto = !(r.falla == ClienteHttp::Falla::Conexion ||
               r.falla == ClienteHttp::Falla::Certificado || l.esFaltaSoap);
  return false;
}

bool WSFEv1::Dummy() {
  SobreSoap pedido(kEspacio, "FEDummy");
  SobreSoap::Lectura l;
  bool incierto = false;
  // Cleared first, so that a failed call does not show the states of an earlier one.
  AppServerStatus = DbServerStatus = AuthServerStatus = "";
  if (!Envia("FEDummy", pedido.Texto(), l, incierto)) return false;
  pugi::xml_node r = SobreSoap::Hijo(l.respuesta, "FEDummyResult");
  AppServerStatus = SobreSoap::TextoDe(r, "AppServer");
  DbServerStatus = SobreSoap::TextoDe(r, "DbServer");
  AuthServerStatus = SobreSoap::TextoDe(r, "AuthServer");
  return true;
}

std::optional<long> WSFEv1::CompUltimoAutorizado(int tipoCpte, const std::string& puntoVenta) {
  SobreSoap pedido(kEspacio, "FECompUltimoAutorizado");
  AgregaAuth(pedido.Operacion(), *this);
  // The conversion drops leading zeros: "0003" is sent as 3.
  SobreSoap::Agrega(pedido.Operacion(), "PtoVta", std::to_string(std::atoi(puntoVenta.c_str())));
  SobreSoap::Agrega(pedido.Operacion(), "CbteTipo", std::to_string(tipoCpte));
  SobreSoap::Lectura l;
  bool incierto = false;
  // Tells an answer that arrived but cannot be used for numbering from a transport failure or an
  // error listed by the service, both of which leave it false.
  respuestaInvalida_ = false;
  if (!Envia("FECompUltimoAutorizado", pedido.Texto(), l, incierto)) return std::nullopt;
  pugi::xml_node r = SobreSoap::Hijo(l.respuesta, "FECompUltimoAutorizadoResult");
  Errores = LeeErrores(r);
  pugi::xml_node nro = SobreSoap::Hijo(r, "CbteNro");
  // When the service lists errors, Excepcion stays empty and the reason is in Errores, so a caller
  // has to look at both.
  if (!Errores.empty() || !nro) {
    if (Errores.empty()) Excepcion = "La respuesta del último número autorizado no trae el número.";
    return std::nullopt;
  }
  // The answer must be the one to this question, and a number that a
  // voucher can follow.
  const long pv = std::atol(puntoVenta.c_str());
  const pugi::xml_node pvRespuesta = SobreSoap::Hijo(r, "PtoVta");
  const pugi::xml_node tipoRespuesta = SobreSoap::Hijo(r, "CbteTipo");
  // The echoed point of sale and type are compared only when the answer brings them; a missing one
  // is not taken as a mismatch.
  if ((pvRespuesta && pvRespuesta.text().as_llong() != pv) ||
      (tipoRespuesta && tipoRespuesta.text().as_llong() != tipoCpte)) {
    respuestaInvalida_ = true;
    Excepcion = "AFIP respondió el último número de otro comprobante (punto de venta " +
                std::to_string(pvRespuesta ? pvRespuesta.text().as_llong() : pv) + ", tipo " +
                std::to_string(tipoRespuesta ? tipoRespuesta.text().as_llong() : tipoCpte) +
                ") y no del pedido (punto de venta " + std::to_string(pv) + ", tipo " +
                std::to_string(tipoCpte) + "): no se numera el comprobante.";
    return std::nullopt;
  }
  std::string texto = nro.text().as_string();
  while (!texto.empty() && std::isspace(static_cast<unsigned char>(texto.back()))) texto.pop_back();
  while (!texto.empty() && std::isspace(static_cast<unsigned char>(texto.front())))
    texto.erase(0, 1);
  // Plain decimal digits only (a sign allowed, to name the fault): the
  // reader's own conversion would take "abc" or "" for 0, "5abc" for 5 and
  // "0x10" for 16, and number a voucher from a garbled answer.
  const std::string_view cifras =
      !texto.empty() && texto[0] == '-' ? std::string_view(texto).substr(1) : texto;
  // A lone "-" leaves no digits and is refused here, while "-5" passes and is refused by the range
  // check below. cifras is a view into texto, so texto must not change while it is in use.
  if (cifras.empty() || cifras.find_first_not_of("0123456789") != std::string_view::npos) {
    respuestaInvalida_ = true;
    Excepcion = "AFIP informó como último número autorizado \"" + texto +
                "\" para el punto de venta " + std::to_string(pv) + " y el tipo " +
                std::to_string(tipoCpte) + ", que no es un número: no se numera el comprobante.";
    return std::nullopt;
  }
  // Up to 18 digits always fit a long long. Longer texts would risk an exception from std::stoll,
  // so they take the limit value instead, which the next check rejects.
  const long long numero = cifras.size() > 18 ? kUltimoNumeroPosible : std::stoll(texto);
  if (numero < 0 || numero >= kUltimoNumeroPosible) {
    respuestaInvalida_ = true;
    Excepcion = "AFIP informó como último número autorizado " + texto + " para el punto de venta " +
                std::to_string(pv) + " y el tipo " + std::to_string(tipoCpte) +
                ", que no es un número de comprobante posible (de 0 a " +
                std::to_string(kUltimoNumeroPosible - 1) +
                ", para que haya uno siguiente): no se numera el comprobante.";
    return std::nullopt;
  }
  return static_cast<long>(numero);
}

// Has to run between vouchers: the Agrega methods for VAT, taxes, associated vouchers and optional
// data append, so lines of the previous voucher would otherwise be sent again. The address and the
// credentials are kept.
void WSFEv1::Reset() {
  factura_ = Factura();
  iva_.clear();
  tributos_.clear();
  asociados_.clear();
  opcionales_.clear();
  condicionIva_ = 0;
  exento_ = 0;
  mismaMoneda_ = false;
  LimpiaRespuesta();
}

// Forgets the last outcome but not the voucher, which lets Autorizar run again with the same data
// without showing an old CAE.
void WSFEv1::LimpiaRespuesta() {
  errorDesc_.clear();
  cae_.clear();
  vencimiento_.clear();
  resultado_.clear();
  reproceso_.clear();
  observacion_.clear();
  incierto_ = false;
  identidad_ = Identidad();
}

void WSFEv1::AgregaFactura(int concepto, int tipoDoc, double nroDoc, double cbteDesde,
                           double cbteHasta, const std::string& fecha, double total,
                           double noGravado, double neto, double tributos,
                           const std::string& servDesde, const std::string& servHasta,
                           const std::string& vtoPago, const std::string& moneda,
                           double cotizacion) {
  // The values are matched by position and the order differs from the parameters: the numbers come
  // first, with total after the voucher range, then the texts. Two doubles swapped here would
  // still compile. The exempt amount is not among them; it is kept in exento_.
  factura_ = Factura{concepto, tipoDoc,    nroDoc, cbteDesde, cbteHasta, total,   noGravado, neto,
                     tributos, cotizacion, fecha,  servDesde, servHasta, vtoPago, moneda};
}

void WSFEv1::AgregaOpcional(int id, const std::string& valor) {
  opcionales_.push_back({id, valor});
}
void WSFEv1::AgregaCompAsoc(const std::string& tipo, long puntoVenta, long numero,
                            const std::string& cuit, const std::string& fecha) {
  asociados_.push_back({tipo, puntoVenta, numero, cuit, fecha});
}
// Lines are kept as given, with no merging: two calls with the same id become two entries in the
// request.
void WSFEv1::AgregaIVA(int id, double base, double importe) { iva_.push_back({id, base, importe}); }
void WSFEv1::AgregaTributo(int id, const std::string& descripcion, double base, double alicuota,
                           double importe) {
  tributos_.push_back({id, descripcion, base, alicuota, importe});
}

// Gives the first inconsistency found as the end of a sentence, which Autorizar completes with its
// own opening, or an empty text when the figures agree. Nothing is corrected here.
std::string WSFEv1::Descuadre(int tipoCpte) const {
  const Factura& f = factura_;
  long long bases = 0, ivas = 0, tributos = 0;
  for (const Iva& i : iva_) {
    if (!IdIvaValido(i.id))
      return "la alícuota de IVA de código " + std::to_string(i.id) + " no existe para AFIP.";
    bases += Centavos(i.base);
    ivas += Centavos(i.importe);
  }
  for (const Tributo& t : tributos_) tributos += Centavos(t.importe);
  const long long neto = Centavos(f.neto);
  if (EsLetraC(tipoCpte)) {
    if (!iva_.empty())
      return "un comprobante de letra C no informa IVA y el pedido trae alícuotas.";
  } else {
    // A net amount of zero may go without VAT lines, but if there are lines their bases must still
    // add up to it.
    if (neto > 0 && iva_.empty())
      return "el neto gravado de " + Pesos(neto) + " no tiene ninguna alícuota de IVA.";
    if (!iva_.empty() && bases != neto)
      return "las bases de las alícuotas de IVA suman " + Pesos(bases) + " y el neto gravado es " +
             Pesos(neto) + ".";
  }
  if (!tributos_.empty() && tributos != Centavos(f.tributos))
    return "los otros tributos suman " + Pesos(tributos) + " y el pedido declara " +
           Pesos(Centavos(f.tributos)) + ".";
  // A net of 1000.00 with VAT of 210.00 and other taxes of 30.00 needs a total of exactly 1240.00,
  // compared as 124000 cents; one cent of difference stops the request. For letter C the VAT sum
  // is 0, since lines were refused above.
  const long long partes =
      Centavos(f.noGravado) + neto + Centavos(exento_) + Centavos(f.tributos) + ivas;
  if (Centavos(f.total) != partes)
    return "el total de " + Pesos(Centavos(f.total)) +
           " no es la suma de no gravado, neto gravado, exento, otros tributos e IVA (" +
           Pesos(partes) + ").";
  return {};
}

bool WSFEv1::Autorizar(int puntoVenta, int tipoCpte) {
  // The previous outcome goes before the checks, so a voucher refused by Descuadre leaves no CAE
  // behind.
  LimpiaRespuesta();
  Excepcion.clear();
  Errores.clear();
  // Never a request whose figures do not add up: the authority would refuse
  // it, or worse, authorise VAT that the voucher does not carry.
  if (const std::string d = Descuadre(tipoCpte); !d.empty()) {
    errorDesc_ = Excepcion = "No se pidió el CAE: " + d;
    return false;
  }
  double impIva = 0;
  // Each line is rounded before it is added, as in Descuadre and in the lines sent below, so
  // ImpIVA equals the sum of the printed amounts. Rounding only the sum could differ: two lines of
  // 0.005 print as 0.01 each but add up to 0.01.
  for (const Iva& i : iva_) impIva += std::round(i.importe * 100.0) / 100.0;

  SobreSoap pedido(kEspacio, "FECAESolicitar");
  AgregaAuth(pedido.Operacion(), *this);
  pugi::xml_node req = SobreSoap::Agrega(pedido.Operacion(), "FeCAEReq");
  pugi::xml_node cab = SobreSoap::Agrega(req, "FeCabReq");
  // One voucher per request; the answer is read accordingly, from a single FECAEDetResponse.
  SobreSoap::Agrega(cab, "CantReg", "1");
  SobreSoap::Agrega(cab, "PtoVta", std::to_string(puntoVenta));
  SobreSoap::Agrega(cab, "CbteTipo", std::to_string(tipoCpte));
  pugi::xml_node det = SobreSoap::Agrega(SobreSoap::Agrega(req, "FeDetReq"), "FECAEDetRequest");
  const Factura& f = factura_;
  SobreSoap::Agrega(det, "Concepto", std::to_string(f.concepto));
  SobreSoap::Agrega(det, "DocTipo", std::to_string(f.tipoDoc));
  SobreSoap::Agrega(det, "DocNro", Entero(f.nroDoc));
  SobreSoap::Agrega(det, "CbteDesde", Entero(f.desde));
  SobreSoap::Agrega(det, "CbteHasta", Entero(f.hasta));
  SobreSoap::Agrega(det, "CbteFch", f.fecha);
  SobreSoap::Agrega(det, "ImpTotal", Importe(f.total));
  SobreSoap::Agrega(det, "ImpTotConc", Importe(f.noGravado));
  SobreSoap::Agrega(det, "ImpNeto", Importe(f.neto));
  SobreSoap::Agrega(det, "ImpOpEx", Importe(exento_));
  SobreSoap::Agrega(det, "ImpTrib", Importe(f.tributos));
  SobreSoap::Agrega(det, "ImpIVA", Importe(impIva));
  // Dates not given are left out of the request instead of being sent as empty elements.
  if (!f.servDesde.empty()) SobreSoap::Agrega(det, "FchServDesde", f.servDesde);
  if (!f.servHasta.empty()) SobreSoap::Agrega(det, "FchServHasta", f.servHasta);
  if (!f.vtoPago.empty()) SobreSoap::Agrega(det, "FchVtoPago", f.vtoPago);
  const std::string moneda = f.moneda.empty() ? "PES" : f.moneda;
  SobreSoap::Agrega(det, "MonId", moneda);
  // The rate as given, with the six decimals the service takes (a rate of
  // 0 goes as 0: the service refuses it for a currency other than pesos).
  char cot[64];
  std::snprintf(cot, sizeof cot, "%.6f", f.cotizacion);
  SobreSoap::Agrega(det, "MonCotiz", cot);
  if (moneda != "PES") SobreSoap::Agrega(det, "CanMisMonExt", mismaMoneda_ ? "S" : "N");
  // Zero, the value Reset leaves, means not informed and the element is omitted.
  if (condicionIva_ > 0)
    SobreSoap::Agrega(det, "CondicionIVAReceptorId", std::to_string(condicionIva_));
  if (!asociados_.empty()) {
    pugi::xml_node lista = SobreSoap::Agrega(det, "CbtesAsoc");
    for (const Asociado& a : asociados_) {
      pugi::xml_node n = SobreSoap::Agrega(lista, "CbteAsoc");
      SobreSoap::Agrega(n, "Tipo", a.tipo);
      SobreSoap::Agrega(n, "PtoVta", std::to_string(a.pv));
      SobreSoap::Agrega(n, "Nro", std::to_string(a.nro));
      if (!a.cuit.empty()) SobreSoap::Agrega(n, "Cuit", a.cuit);
      if (!a.fecha.empty()) SobreSoap::Agrega(n, "CbteFch", a.fecha);
    }
  }
  if (!tributos_.empty()) {
    pugi::xml_node lista = SobreSoap::Agrega(det, "Tributos");
    for (const Tributo& t : tributos_) {
      pugi::xml_node n = SobreSoap::Agrega(lista, "Tributo");
      SobreSoap::Agrega(n, "Id", std::to_string(t.id));
      SobreSoap::Agrega(n, "Desc", t.desc);
      SobreSoap::Agrega(n, "BaseImp", Importe(t.base));
      SobreSoap::Agrega(n, "Alic", Alicuota(t.base, t.alic, t.importe));
      SobreSoap::Agrega(n, "Importe", Importe(t.importe));
    }
  }
  if (!iva_.empty()) {
    pugi::xml_node lista = SobreSoap::Agrega(det, "Iva");
    for (const Iva& i : iva_) {
      pugi::xml_node n = SobreSoap::Agrega(lista, "AlicIva");
      SobreSoap::Agrega(n, "Id", std::to_string(i.id));
      SobreSoap::Agrega(n, "BaseImp", Importe(i.base));
      SobreSoap::Agrega(n, "Importe", Importe(i.importe));
    }
  }
  if (!opcionales_.empty()) {
    pugi::xml_node lista = SobreSoap::Agrega(det, "Opcionales");
    for (const auto& [id, valor] : opcionales_) {
      pugi::xml_node n = SobreSoap::Agrega(lista, "Opcional");
      SobreSoap::Agrega(n, "Id", std::to_string(id));
      SobreSoap::Agrega(n, "Valor", valor);
    }
  }

  SobreSoap::Lectura l;
  // The flag goes to the member here, unlike in the queries, because a voucher may have been
  // authorised even though the answer was lost. Asking again blindly could then issue a second
  // one.
  if (!Envia("FECAESolicitar", pedido.Texto(), l, incierto_)) {
    errorDesc_ = Excepcion;
    return false;
  }
  pugi::xml_node r = SobreSoap::Hijo(l.respuesta, "FECAESolicitarResult");
  Errores = LeeErrores(r);
  pugi::xml_node resp = SobreSoap::Hijo(SobreSoap::Hijo(r, "FeDetResp"), "FECAEDetResponse");
  // An answer without detail but with errors is a refusal, and its errors are joined one per line.
  // With neither, nothing tells what became of the voucher, so the outcome is marked uncertain.
  if (!resp) {
    for (const std::string& e : Errores) errorDesc_ += (errorDesc_.empty() ? "" : "\r\n") + e;
    if (errorDesc_.empty()) {
      errorDesc_ = "La respuesta del servicio de AFIP no trae el resultado del comprobante.";
      incierto_ = true;
    }
    return false;
  }
  // Gives -1 for a missing element, so that it is not confused with a 0 that the service really
  // sent.
  const auto numero = [](pugi::xml_node n, const char* nombre) -> long {
    const pugi::xml_node h = SobreSoap::Hijo(n, nombre);
    return h ? static_cast<long>(h.text().as_llong()) : -1;
  };
  pugi::xml_node cabResp = SobreSoap::Hijo(r, "FeCabResp");
  // Keeps which voucher the answer speaks of, taken from the answer itself and not from the
  // request; no comparison is made here.
  identidad_ = {numero(cabResp, "PtoVta"), numero(cabResp, "CbteTipo"), numero(resp, "CbteDesde"),
                numero(resp, "CbteHasta")};
  cae_ = SobreSoap::TextoDe(resp, "CAE");
  vencimiento_ = SobreSoap::TextoDe(resp, "CAEFchVto");
  resultado_ = SobreSoap::TextoDe(resp, "Resultado");
  reproceso_ = SobreSoap::TextoDe(SobreSoap::Hijo(r, "FeCabResp"), "Reproceso");
  for (pugi::xml_node o : SobreSoap::Hijo(resp, "Observaciones").children()) {
    if (SobreSoap::NombreLocal(o.name()) != "Obs") continue;
    observacion_ = SobreSoap::TextoDe(o, "Code") + ": " + SobreSoap::TextoDe(o, "Msg");
    // Only the first observation is kept.
    break;
  }
  // True means that the answer had a detail for the voucher, not that it was approved: the result
  // and the CAE have to be looked at.
  return true;
}

void WSFEv1::AutorizarRespuesta(int, std::string& cae, std::string& vencimiento,
                                std::string& resultado, std::string& reproceso) const {
  // Hands out the outcome of the last Autorizar. The texts are empty if it failed before a detail
  // was read, and the index argument has no effect.
  cae = cae_;
  vencimiento = vencimiento_;
  resultado = resultado_;
  reproceso = reproceso_;
}

std::string WSFEv1::AutorizarRespuestaObs(int) const { return observacion_; }

// Has three outcomes: a value with existe set for a voucher found, the untouched Autorizado when
// the service says there is none, and nullopt when the question got no usable answer. The last
// must not be read as "not issued".
std::optional<WSFEv1::Autorizado> WSFEv1::CompConsultar(int tipoCpte, int puntoVenta, long numero) {
  SobreSoap pedido(kEspacio, "FECompConsultar");
  AgregaAuth(pedido.Operacion(), *this);
  pugi::xml_node req = SobreSoap::Agrega(pedido.Operacion(), "FeCompConsReq");
  SobreSoap::Agrega(req, "CbteTipo", std::to_string(tipoCpte));
  SobreSoap::Agrega(req, "CbteNro", std::to_string(numero));
  SobreSoap::Agrega(req, "PtoVta", std::to_string(puntoVenta));
  SobreSoap::Lectura l;
  bool incierto = false;
  if (!Envia("FECompConsultar", pedido.Texto(), l, incierto)) return std::nullopt;
  pugi::xml_node r = SobreSoap::Hijo(l.respuesta, "FECompConsultarResult");
  Errores = LeeErrores(r);
  Autorizado a;
  pugi::xml_node g = SobreSoap::Hijo(r, "ResultGet");
  if (!g) {
    // The service answers "not found" as an error (602): no such voucher.
    for (const std::string& e : Errores)
      if (e.rfind("602:", 0) == 0) return a;
    // An answer with neither a voucher nor error 602 settles nothing, so a reason is left in
    // Excepcion, the first listed error if there is one.
    if (Excepcion.empty())
      Excepcion = Errores.empty() ? std::string("La consulta del comprobante no trajo respuesta.")
                                  : Errores.front();
    return std::nullopt;
  }
  a.existe = true;
  a.cae = SobreSoap::TextoDe(g, "CodAutorizacion");
  a.vencimiento = SobreSoap::TextoDe(g, "FchVto");
  a.fecha = SobreSoap::TextoDe(g, "CbteFch");
  a.resultado = SobreSoap::TextoDe(g, "Resultado");
  a.tipoDoc = SobreSoap::Hijo(g, "DocTipo").text().as_int();
  a.nroDoc = SobreSoap::TextoDe(g, "DocNro");
  a.total = SobreSoap::Hijo(g, "ImpTotal").text().as_double();
  // As in Autorizar, -1 marks a field the answer did not bring, whereas tipoDoc and total above
  // read as 0 when missing.
  const auto campo = [&](const char* nombre) -> long {
    const pugi::xml_node h = SobreSoap::Hijo(g, nombre);
    return h ? static_cast<long>(h.text().as_llong()) : -1;
  };
  a.puntoVenta = campo("PtoVta");
  a.tipoCpte = campo("CbteTipo");
  // The number is the start of the voucher's range; its end is not read.
  a.numero = campo("CbteDesde");
  return a;
}
