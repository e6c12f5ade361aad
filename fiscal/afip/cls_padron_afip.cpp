// The taxpayer registry's client; see cls_padron_afip.h.
#include "fiscal/afip/cls_padron_afip.h"

#include <cctype>
#include <cmath>

#include "data/texto_sql.h"
#include "fiscal/afip/cliente_http.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "fiscal/afip/sobre_soap.h"
#include "fiscal/afip/ticket_acceso.h"
#include "fiscal/afip/wsaa.h"
#include "platform/cls_utiles.h"
#include "platform/rutas.h"
#include "session/mod_global.h"

namespace {

// Looks a person up in AFIP's taxpayer registry and fills a ClsPersonaAfip from the answer. The
// caller sets CuitSolicitante, calls Autentica to get the access ticket for the A5 service, and
// then calls ConsultaPersona. A short number is first turned into a CUIT through the A13 service,
// which has a ticket of its own. Requests go through Envia, which replaces a refused ticket and
// sends again. Failures leave their message in UltimoError, and tiempoAgotado_ tells whether the
// service could not be reached.
constexpr const char* kEspacioA5 = "http://a5.soap.ws.server.puc.sr/";
constexpr const char* kEspacioA13 = "http://a13.soap.ws.server.puc.sr/";

// The authority's VAT-condition number from the taxes the registry lists.
long CondicionIva(pugi::xml_node persona) {
  // Gathers the three marks first and then ranks them, so the order of the taxes in the answer
  // does not matter. A person listed with both 30 and 32 gives 1, and datosMonotributo outranks
  // 32. With none of the marks, or no tax section at all, the result is 5.
  bool iva = false, exento = false, monotributo = false;
  for (pugi::xml_node imp : SobreSoap::Hijo(persona, "datosRegimenGeneral").children()) {
    if (SobreSoap::NombreLocal(imp.name()) != "impuesto") continue;
    const int id = SobreSoap::Hijo(imp, "idImpuesto").text().as_int();
    iva = iva || id == 30;
    exento = exento || id == 32;
  }
  monotributo = static_cast<bool>(SobreSoap::Hijo(persona, "datosMonotributo"));
  if (iva) return 1;
  if (monotributo) return 6;
  if (exento) return 4;
  return 5;
}

// Whether a registry's refusal is of the access ticket: the services answer
// a token or sign they no longer take with a fault that speaks of it ("No
// validaron las credenciales", "Token expirado", "ValidacionDeToken"...).
bool TicketNoAceptado(const std::string& falla) {
  std::string t;
  // The cast is needed because tolower is undefined for negative values, which the bytes of
  // accented letters can be where char is signed.
  for (char c : falla) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* p : {"credencial", "token", "sign", "ticket"})
    if (t.find(p) != std::string::npos) return true;
  return false;
}

}  // namespace

ClsPadronAfip::ClsPadronAfip() {
  urlWsaa_ = Recorta(ModGlobal::Cfg("WSAA_URL"));
  urlA5_ = Recorta(ModGlobal::Cfg("PADRON_URL"));
  urlA13_ = Recorta(ModGlobal::Cfg("PADRON_A13_URL"));
  rutaCA_ = UneRuta(CarpetaPrograma(), "afip_ca_info.crt");
  espera_ = ModWSFE_Afip::TiempoEspera();
}

// CuitSolicitante is a floating-point number; "%.0f" writes it without exponent or decimals.
// Eleven digits lie far below 2^53, so none is lost.
std::string ClsPadronAfip::Cuit() const {
  char t[32];
  std::snprintf(t, sizeof t, "%.0f", std::round(CuitSolicitante));
  return t;
}

void ClsPadronAfip::Autentica(const std::string& rutaCertificado, const std::string& rutaClave,
                              bool& ok) {
  ok = false;
  tiempoAgotado_ = false;
  // Kept because Ticket needs both paths again later, for the A13 service and when Envia replaces
  // a refused ticket.
  cert_ = rutaCertificado;
  clave_ = rutaClave;
  // PADRON_A13_URL is not required here: a look-up by CUIT works without it, and ConsultaPersona
  // checks it when a document number comes.
  if (urlWsaa_.empty() || urlA5_.empty()) {
    UltimoError =
        "Las direcciones de los servicios de AFIP (WSAA_URL, PADRON_URL) no están "
        "configuradas.";
    return;
  }
  if (CuitSolicitante <= 0) {
    UltimoError = "No está configurado el C.U.I.T. que consulta el padrón de AFIP.";
    return;
  }
  ok = Ticket("ws_sr_padron_a5", a5_);
}

// Fills the credential for one service. Both token and sign are required; if either is missing,
// UltimoError gets the reason and tiempoAgotado_ takes over whether the ticket service was out of
// reach.
bool ClsPadronAfip::Ticket(const std::string& servicio, Credencial& c) {
  WSAA wsaa;
  wsaa.FijaTiempoEspera(espera_);
  TicketAcceso::Pedido p{servicio, Cuit(), cert_, clave_, urlWsaa_, rutaCA_, true};
  const TicketAcceso::Resultado r = TicketAcceso::Obtiene(wsaa, p);
  c.token = r.token;
  c.sign = r.sign;
  c.servicio = servicio;
  // Reset on each call, so Envia has to set it to true after calling Ticket, not before; otherwise
  // a service that keeps refusing would be asked without end.
  c.renovado = false;
  if (c.token.empty() || c.sign.empty()) {
    UltimoError = r.error.empty() ? "No se obtuvo el ticket de acceso al padrón de AFIP." : r.error;
    tiempoAgotado_ = r.inalcanzable;
    return false;
  }
  return true;
}

// Sends a request at most twice. The request is built by a callback from the current credential,
// because the second attempt has to carry the new token and sign. True means that l holds an
// answer without a fault.
bool ClsPadronAfip::Envia(const std::string& url, Credencial& c,
                          const std::function<std::string(const Credencial&)>& pedido,
                          SobreSoap::Lectura& l) {
  const ClienteHttp cliente(espera_, rutaCA_);
  while (true) {
    const ClienteHttp::Respuesta r = cliente.EnviaSoap(url, "", pedido(c));
    // Assigned on every attempt, so it describes the latest exchange. It covers failed connections
    // and connections cut without an answer as well as time-outs.
    tiempoAgotado_ = r.falla == ClienteHttp::Falla::TiempoAgotado ||
                     r.falla == ClienteHttp::Falla::Conexion ||
                     r.falla == ClienteHttp::Falla::SinRespuesta;
    SobreSoap::Lee(r, url, l);
    if (l.falla.empty()) return true;
    UltimoError = l.falla;
    // A new ticket is requested only when the service itself answered with a fault about the
    // credentials. Network failures and other refusals, such as an unknown person, go straight
    // back to the caller.
    if (!l.esFaltaSoap || !TicketNoAceptado(l.falla)) return false;
    // The stored ticket is no longer taken (the service restarted or revoked
    // it): kept, it would be sent at every look-up. It is dropped and a new
    // one asked for once.
    if (c.renovado) {
      UltimoError =
          "AFIP rechazó el ticket de acceso al padrón también después de pedir uno "
          "nuevo:\r\n" +
          l.falla +
          "\r\nVerifique el certificado, la clave privada y el C.U.I.T. que consultan "
          "el padrón, o complete los datos manualmente.";
      return false;
    }
    const std::string rechazo = l.falla;
    if (!TicketAcceso::Descarta(Cuit(), c.servicio)) {
      UltimoError = "AFIP rechazó el ticket de acceso al padrón y no se pudo borrar el guardado (" +
                    TicketAcceso::Archivo(Cuit(), c.servicio) + "): bórrelo y vuelva a intentarlo.";
      return false;
    }
    if (!Ticket(c.servicio, c)) {
      // Ticket has already written its own message. When the service was out of reach that message
      // stands alone; otherwise it is wrapped below together with the registry's refusal.
      if (tiempoAgotado_) return false;
      // The authority grants no new ticket while the one it refused is still
      // valid to it: only time mends that.
      UltimoError = "AFIP rechazó el ticket de acceso al padrón (" + rechazo +
                    ") y no entregó uno nuevo:\r\n" + UltimoError +
                    "\r\nVuelva a intentar la consulta más tarde o complete los datos "
                    "manualmente.";
      return false;
    }
    // The credential is a reference, so a renewed a5_ stays in the object and serves the following
    // look-ups too.
    c.renovado = true;
  }
}

// Works in one or two steps: a document number is exchanged for a CUIT, and then the CUIT is
// queried. The persona is not touched until the answer proves to hold general data, so a failed
// look-up leaves it as the caller passed it.
void ClsPadronAfip::ConsultaPersona(double numero, ClsPersonaAfip& persona, bool& ok) {
  ok = false;
  tiempoAgotado_ = false;
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.0f", std::round(numero));
  std::string id = texto;
  SobreSoap::Lectura l;

  // Decided by length alone: 8 digits or fewer are taken as a document, and anything longer goes
  // directly to the A5 service as an idPersona.
  if (id.size() <= 8) {
    // A DNI: the registry's document look-up gives the person's CUIT.
    if (urlA13_.empty()) {
      UltimoError =
          "La dirección del servicio de consulta por documento (PADRON_A13_URL) no está "
          "configurada.";
      return;
    }
    Credencial a13;
    if (!Ticket("ws_sr_padron_a13", a13)) return;
    // Uses its parameter instead of capturing a13, so that each call writes the credential Envia
    // hands it.
    const auto pedido = [&](const Credencial& t) {
      SobreSoap p(kEspacioA13, "getIdPersonaListByDocumento");
      SobreSoap::AgregaSinEspacio(p.Operacion(), "token", t.token);
      SobreSoap::AgregaSinEspacio(p.Operacion(), "sign", t.sign);
      SobreSoap::AgregaSinEspacio(p.Operacion(), "cuitRepresentada", Cuit());
      SobreSoap::AgregaSinEspacio(p.Operacion(), "documento", id);
      return p.Texto();
    };
    if (!Envia(urlA13_, a13, pedido, l)) return;
    // Replaces the document number with the CUIT found, and from here both kinds of look-up follow
    // the same path.
    id = SobreSoap::Busca(l.respuesta, "idPersona").text().as_string();
    if (id.empty()) {
      UltimoError = "No existe persona con ese documento";
      return;
    }
  }

  const auto pedido = [&](const Credencial& t) {
    SobreSoap p(kEspacioA5, "getPersona");
    SobreSoap::AgregaSinEspacio(p.Operacion(), "token", t.token);
    SobreSoap::AgregaSinEspacio(p.Operacion(), "sign", t.sign);
    SobreSoap::AgregaSinEspacio(p.Operacion(), "cuitRepresentada", Cuit());
    SobreSoap::AgregaSinEspacio(p.Operacion(), "idPersona", id);
    return p.Texto();
  };
  // Relies on the credential that Autentica stored in a5_; nothing here requests one beforehand.
  if (!Envia(urlA5_, a5_, pedido, l)) return;
  pugi::xml_node p = SobreSoap::Busca(l.respuesta, "personaReturn");
  pugi::xml_node g = SobreSoap::Hijo(p, "datosGenerales");
  if (!g) {
    UltimoError = "La respuesta del padrón de AFIP no trae los datos de la persona.";
    return;
  }
  const std::string razon = SobreSoap::TextoDe(g, "razonSocial");
  const std::string apellido = SobreSoap::TextoDe(g, "apellido");
  const std::string nombre = SobreSoap::TextoDe(g, "nombre");
  // A business name wins when there is one. Otherwise surname and first name are joined, and
  // Recorta is applied because a missing half would leave the blank at one end.
  persona.Nombre = !razon.empty() ? razon : Recorta(apellido + " " + nombre);
  persona.Cuit = SobreSoap::TextoDe(g, "idPersona");
  // For a natural person the document number is the middle of the CUIT: positions 2 to 9, without
  // the two leading digits and the final check digit. Other types of person, or a CUIT of another
  // length, get an empty number.
  persona.NumeroDocumento =
      SobreSoap::TextoDe(g, "tipoPersona") == "FISICA" && persona.Cuit.size() == 11
          ? persona.Cuit.substr(2, 8)
          : std::string();
  // A seven-digit document is padded with a zero inside the CUIT, so "07654321" becomes "7654321".
  if (persona.NumeroDocumento.size() == 8 && persona.NumeroDocumento[0] == '0')
    persona.NumeroDocumento.erase(0, 1);
  persona.CondicionIva = CondicionIva(p);
  pugi::xml_node dom = SobreSoap::Hijo(g, "domicilioFiscal");
  // Starts from an empty address, so nothing from an earlier look-up stays in a persona that is
  // used again.
  persona.Domicilio = ClsDomicilioAfip();
  persona.Domicilio.Direccion = SobreSoap::TextoDe(dom, "direccion");
  persona.Domicilio.Localidad = SobreSoap::TextoDe(dom, "localidad");
  persona.Domicilio.LocalidadAlternativa = SobreSoap::TextoDe(dom, "descripcionProvincia");
  persona.Domicilio.CodigoPostal = SobreSoap::TextoDe(dom, "codPostal");
  // A missing or non-numeric value reads as 0, the same as the field's default.
  persona.Domicilio.IdProvincia = SobreSoap::Hijo(dom, "idProvincia").text().as_int();
  persona.DatoAdicional = SobreSoap::TextoDe(dom, "datoAdicional");
  // Set last: each earlier return leaves it false with the reason in UltimoError.
  ok = true;
}
