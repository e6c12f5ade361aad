// The authentication service's client; see wsaa.h.
#include "fiscal/afip/wsaa.h"

#include <pugixml.hpp>
#include <random>
#include <sstream>

#include "fiscal/afip/cliente_http.h"
#include "fiscal/afip/firma_cms.h"
#include "fiscal/afip/sobre_soap.h"

namespace {

// Builds, signs and exchanges login requests for access tickets, and reads tickets that were
// obtained earlier. A new ticket goes through CreateTRA, SignTRA, Conectar and LoginCMS, which
// leaves its credentials in token_ and sign_. A stored one goes through AnalizarXml, which fills
// ticket_ and vence_ for Expirado and ObtenerTagXml. The two paths share the checks of LeeTicket
// but not their members, so loading a stored ticket leaves the credentials of the last login as
// they were.
constexpr const char* kEspacioWsaa = "http://wsaa.view.sua.dvadac.desein.afip.gov";

// Holds the replacement clock set by FijaReloj. While it is empty, Ahora uses the system time.
std::function<std::time_t()>& Reloj() {
  static std::function<std::time_t()> reloj;
  return reloj;
}

// Reads exactly n digits, or gives -1 when the text ends early or another character appears. No
// sign or space is accepted, so -1 cannot be confused with a value that was read.
int Digitos(const std::string& t, size_t desde, size_t n) {
  int v = 0;
  for (size_t i = desde; i < desde + n; ++i) {
    if (i >= t.size() || t[i] < '0' || t[i] > '9') return -1;
    v = v * 10 + (t[i] - '0');
  }
  return v;
}

// Token and sign of a ticket text; false when it is not a readable ticket.
bool LeeTicket(const std::string& ticket, std::string& token, std::string& sign,
               std::time_t& vence) {
  pugi::xml_document doc;
  if (!doc.load_string(ticket.c_str())) return false;
  pugi::xml_node raiz = SobreSoap::Busca(doc, "loginTicketResponse");
  pugi::xml_node cred = SobreSoap::Hijo(raiz, "credentials");
  token = SobreSoap::TextoDe(cred, "token");
  sign = SobreSoap::TextoDe(cred, "sign");
  vence = WSAA::LeeHoraIso(SobreSoap::TextoDe(SobreSoap::Hijo(raiz, "header"), "expirationTime"));
  // The three outputs are written even when the result is false, so a caller must not keep them
  // after a failure: LoginCMS clears its members and AnalizarXml reads into locals.
  return !token.empty() && !sign.empty() && vence >= 0;
}

}  // namespace

std::time_t WSAA::Ahora() { return Reloj() ? Reloj()() : std::time(nullptr); }
void WSAA::FijaReloj(std::function<std::time_t()> reloj) { Reloj() = std::move(reloj); }

std::time_t WSAA::LeeHoraIso(const std::string& t) {
  // yyyy-mm-ddThh:mm:ss[.fff](Z|+hh:mm|-hh:mm)
  const int anio = Digitos(t, 0, 4), mes = Digitos(t, 5, 2), dia = Digitos(t, 8, 2);
  const int hora = Digitos(t, 11, 2), min = Digitos(t, 14, 2), seg = Digitos(t, 17, 2);
  // The digit checks come first on purpose: once the seconds at positions 17 and 18 were read, the
  // text has at least 19 characters and the separators can be indexed.
  if (anio < 0 || mes < 1 || mes > 12 || dia < 1 || dia > 31 || hora < 0 || hora > 23 || min < 0 ||
      min > 59 || seg < 0 || seg > 60 || t[4] != '-' || t[7] != '-' ||
      (t[10] != 'T' && t[10] != ' ') || t[13] != ':' || t[16] != ':')
    return -1;
  size_t i = 19;
  // Decimals of a second are skipped, not rounded.
  if (i < t.size() && t[i] == '.')
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9';) ++i;
  long desfase = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    const int oh = Digitos(t, i + 1, 2), om = Digitos(t, i + 4, 2);
    if (oh < 0 || om < 0 || i + 6 != t.size() || t[i + 3] != ':') return -1;
    // The offset is subtracted at the end to reach UTC: 10:00:00-03:00 gives -10800 seconds, and
    // 10:00 minus that is 13:00 UTC. timegm is used because mktime would apply the machine's own
    // zone as well.
    desfase = (t[i] == '-' ? -1 : 1) * (oh * 3600L + om * 60L);
  } else if (i < t.size() && t[i] == 'Z' && i + 1 == t.size()) {
  } else if (i != t.size()) {
    return -1;
  }
  struct tm tm {};
  tm.tm_year = anio - 1900;
  tm.tm_mon = mes - 1;
  tm.tm_mday = dia;
  tm.tm_hour = hora;
  tm.tm_min = min;
  tm.tm_sec = seg;
  return timegm(&tm) - desfase;
}

std::string WSAA::HoraIso(std::time_t t) {
  struct tm local {};
  localtime_r(&t, &local);
  char texto[40], zona[8];
  std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S", &local);
  std::strftime(zona, sizeof zona, "%z", &local);  // "-0300"
  // strftime writes the zone without a colon, so "-0300" is cut into "-03" and "00" and joined as
  // "-03:00", the form LeeHoraIso reads.
  return std::string(texto) + std::string(zona, 3) + ":" + std::string(zona + 3, 2);
}

std::string WSAA::CreateTRA(const std::string& servicio, long ttl) {
  static std::mt19937 azar{std::random_device{}()};
  const std::time_t ahora = Ahora();
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node raiz = doc.append_child("loginTicketRequest");
  raiz.append_attribute("version") = "1.0";
  pugi::xml_node cab = raiz.append_child("header");
  cab.append_child("uniqueId").text().set(static_cast<unsigned>(azar()));
  cab.append_child("generationTime").text().set(HoraIso(ahora - 60).c_str());
  cab.append_child("expirationTime").text().set(HoraIso(ahora + ttl).c_str());
  raiz.append_child("service").text().set(servicio.c_str());
  std::ostringstream s;
  doc.save(s, "", pugi::format_raw);
  return s.str();
}

std::string WSAA::SignTRA(const std::string& tra, const std::string& rutaCertificado,
                          const std::string& rutaClave) {
  Excepcion.clear();
  std::string error;
  std::optional<std::string> cms = FirmaCms::Firma(tra, rutaCertificado, rutaClave, error);
  if (!cms) {
    Excepcion = error;
    return {};
  }
  return *cms;
}

void WSAA::Conectar(const std::string&, const std::string& url, const std::string&,
                    const std::string&, const std::string& rutaCA) {
  url_ = url;
  ca_ = rutaCA;
}

std::string WSAA::LoginCMS(const std::string& cms) {
  Excepcion.clear();
  // The old credentials go before anything can fail, so that a failed login never leaves those of
  // an earlier ticket in token() and sign().
  token_.clear();
  sign_.clear();
  inalcanzable_ = false;
  if (url_.empty()) {
    Excepcion = "No se indicó la dirección del servicio de autenticación (WSAA).";
    return {};
  }
  SobreSoap pedido(kEspacioWsaa, "loginCms");
  SobreSoap::Agrega(pedido.Operacion(), "in0", cms);
  const ClienteHttp cliente(espera_, ca_);
  SobreSoap::Lectura l;
  const ClienteHttp::Respuesta r = cliente.EnviaSoap(url_, "", pedido.Texto());
  inalcanzable_ = r.falla == ClienteHttp::Falla::TiempoAgotado ||
                  r.falla == ClienteHttp::Falla::Conexion ||
                  r.falla == ClienteHttp::Falla::SinRespuesta;
  SobreSoap::Lee(r, url_, l);
  if (!l.falla.empty()) {
    Excepcion = l.falla;
    return {};
  }
  const std::string ticket = SobreSoap::TextoDe(l.respuesta, "loginCmsReturn");
  std::time_t vence = -1;
  // The expiration time goes to a local: a login does not load its ticket for Expirado or
  // ObtenerTagXml, which need AnalizarXml first.
  if (!LeeTicket(ticket, token_, sign_, vence)) {
    token_.clear();
    sign_.clear();
    Excepcion = "El ticket de acceso recibido del servicio de autenticación (WSAA) no es válido.";
    return {};
  }
  return ticket;
}

bool WSAA::AnalizarXml(const std::string& ticket) {
  std::string token, sign;
  ticket_ = ticket;
  if (!LeeTicket(ticket, token, sign, vence_)) {
    // A ticket without token or sign may still carry a readable time; -1 makes Expirado reject it
    // anyway.
    vence_ = -1;
    return false;
  }
  return true;
}

bool WSAA::Expirado() const { return vence_ < 0 || vence_ <= Ahora(); }

std::string WSAA::ObtenerTagXml(const std::string& tag) const {
  pugi::xml_document doc;
  if (!doc.load_string(ticket_.c_str())) return {};
  return SobreSoap::Busca(doc, tag).text().as_string();
}
