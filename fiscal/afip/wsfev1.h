// WSFEv1: our client of the tax authority's electronic-invoice service
// (WSFEv1, namespace http://ar.gov.afip.dif.FEV1/), answering the members
// the invoicing module calls: the availability test (FEDummy), the last
// authorised number (FECompUltimoAutorizado), the CAE request of one voucher
// (FECAESolicitar) and, for the recovery of an approval that was not stored,
// the query of an authorised voucher (FECompConsultar).
//
// A request is built with Reset, AgregaFactura and the Agrega* members and
// sent by Autorizar. The detail follows the service's current format: the
// exchange rate with six decimals, whether a foreign-currency voucher is
// paid in that same currency (CanMisMonExt, FijaMismaMonedaExtranjera) and
// the receiver's VAT condition (CondicionIVAReceptorId, set with
// FijaCondicionIVAReceptor) after the currency, the tax detail (Tributos)
// whenever other taxes are declared, ImpIVA the sum of the VAT rows and
// ImpOpEx the exempt amount (FijaExento).
//
// A request whose figures do not add up never leaves: Descuadre names the
// first sum that fails (the VAT rows' bases against ImpNeto, their amounts
// against ImpIVA, the parts of the total against ImpTotal, a taxed net with
// no VAT row) and Autorizar refuses to send it.
//
// Failures are never raised (LanzarExcepciones is kept for the callers and
// ignored): Excepcion holds the last failure text; XMLRequest and
// XMLResponse the last exchange with token and sign blanked out, so they can
// be logged; Errores the service's Errors of the last call ("code: text").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fiscal/afip/sobre_soap.h"

class WSFEv1 {
 public:
  // Identity of every request.
  std::string token, sign, CUIT;
  bool LanzarExcepciones = false;

  void Conectar(const std::string& cache, const std::string& url, const std::string& proxy,
                const std::string& wrapper, const std::string& rutaCA);
  std::string DebugLog() const { return {}; }
  // FEDummy; false with Excepcion set when it failed.
  bool Dummy();
  std::string AppServerStatus, DbServerStatus, AuthServerStatus;

  std::string Excepcion, Traceback, XMLRequest, XMLResponse;
  std::vector<std::string> Errores;

  // The last number authorised for the voucher code at the point of sale;
  // nullopt when the request failed (Excepcion or Errores tell why). An
  // answer for another point of sale or voucher code, with a number that is
  // not written in decimal digits, or with a number no voucher can follow
  // (below 0, or from kUltimoNumeroPosible on), is
  // refused: nullopt, Excepcion tells why and RespuestaInvalida is true.
  std::optional<long> CompUltimoAutorizado(int tipoCpte, const std::string& puntoVenta);
  // Voucher numbers have eight digits: the last authorised number must leave
  // room for the next one.
  static constexpr long long kUltimoNumeroPosible = 99999999;
  // The last answer was refused as not the answer to its request.
  bool RespuestaInvalida() const { return respuestaInvalida_; }

  // ---- Building one voucher's request.
  void Reset();
  void AgregaFactura(int concepto, int tipoDoc, double nroDoc, double cbteDesde, double cbteHasta,
                     const std::string& fecha, double total, double noGravado, double neto,
                     double tributos, const std::string& servDesde, const std::string& servHasta,
                     const std::string& vtoPago, const std::string& moneda, double cotizacion);
  void AgregaOpcional(int id, const std::string& valor);
  // The associated voucher of a note: its type code, point of sale and
  // number; its issuer's CUIT and its date (yyyymmdd), each sent when not "".
  void AgregaCompAsoc(const std::string& tipo, long puntoVenta, long numero,
                      const std::string& cuit = {}, const std::string& fecha = {});
  void AgregaIVA(int id, double base, double importe);
  void AgregaTributo(int id, const std::string& descripcion, double base, double alicuota,
                     double importe);
  // 0 (the default after Reset) leaves the element out.
  void FijaCondicionIVAReceptor(int id) { condicionIva_ = id; }
  // The exempt operations' amount (ImpOpEx); 0 after Reset.
  void FijaExento(double importe) { exento_ = importe; }
  // "S" or "N": whether a voucher in a foreign currency is paid in that same
  // currency; sent only when the currency is not pesos ("N" after Reset).
  void FijaMismaMonedaExtranjera(bool misma) { mismaMoneda_ = misma; }

  // Why the request built so far cannot be sent: its VAT rows, ImpNeto,
  // ImpIVA and ImpTotal do not add up; "" when they do. `tipoCpte` is the
  // authority's voucher code (a C voucher declares no VAT).
  std::string Descuadre(int tipoCpte) const;

  // Sends the request. True when the service answered the voucher (approved
  // or refused: AutorizarRespuesta tells); false on a transport failure, a
  // fault or an answer with errors only (ErrorDesc tells).
  bool Autorizar(int puntoVenta, int tipoCpte);
  // The answer of the voucher `indice` (0): CAE, its due date (yyyymmdd),
  // the result ("A" approved, "R" refused) and the reprocess mark.
  void AutorizarRespuesta(int indice, std::string& cae, std::string& vencimiento,
                          std::string& resultado, std::string& reproceso) const;
  // The first observation of the voucher ("code: text"), "" when none.
  std::string AutorizarRespuestaObs(int indice) const;
  // Which voucher the last answer of Autorizar speaks of (its FeCabResp
  // point of sale and voucher code, its detail's numbers); -1 for a field
  // the answer did not carry.
  struct Identidad {
    long puntoVenta = -1, tipoCpte = -1, desde = -1, hasta = -1;
  };
  Identidad AutorizarRespuestaIdentidad() const { return identidad_; }
  std::string ErrorDesc() const { return errorDesc_; }
  // After a false Autorizar: the request may have reached the service and
  // been authorised (time-out, dropped connection, unreadable answer).
  bool Incierto() const { return incierto_; }

  // A voucher the service holds as authorised.
  struct Autorizado {
    bool existe = false;
    std::string cae, vencimiento, fecha, resultado;
    int tipoDoc = 0;
    std::string nroDoc;
    double total = 0;
    // Which voucher the answer speaks of; -1 for a field it did not carry.
    long puntoVenta = -1, tipoCpte = -1, numero = -1;
  };
  // FECompConsultar; nullopt when the query failed, `existe` false when the
  // service has no such voucher.
  std::optional<Autorizado> CompConsultar(int tipoCpte, int puntoVenta, long numero);

  // Seconds every exchange may take (AFIP_TIMEOUT).
  void FijaTiempoEspera(double segundos) { espera_ = segundos; }

 private:
  struct Iva {
    int id;
    double base, importe;
  };
  struct Tributo {
    int id;
    std::string desc;
    double base, alic, importe;
  };
  struct Asociado {
    std::string tipo;
    long pv, nro;
    std::string cuit, fecha;
  };
  struct Factura {
    int concepto = 0, tipoDoc = 0;
    double nroDoc = 0, desde = 0, hasta = 0, total = 0, noGravado = 0, neto = 0, tributos = 0,
           cotizacion = 1;
    std::string fecha, servDesde, servHasta, vtoPago, moneda;
  };
  // Sends one operation; false with Excepcion set. `incierto`: the request
  // may have been processed although no good answer came.
  bool Envia(const std::string& operacion, const std::string& cuerpo, SobreSoap::Lectura& l,
             bool& incierto);
  std::string Limpia(std::string xml) const;
  void LimpiaRespuesta();

  std::string url_, ca_;
  double espera_ = 30;
  Factura factura_;
  std::vector<Iva> iva_;
  std::vector<Tributo> tributos_;
  std::vector<Asociado> asociados_;
  std::vector<std::pair<int, std::string>> opcionales_;
  int condicionIva_ = 0;
  double exento_ = 0;
  bool mismaMoneda_ = false;
  std::string errorDesc_, cae_, vencimiento_, resultado_, reproceso_, observacion_;
  bool incierto_ = false;
  bool respuestaInvalida_ = false;
  Identidad identidad_;
};
