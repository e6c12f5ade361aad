// The local stand-in of the tax authority's services; see simulador_afip.h.
#include "fiscal/afip/simulador/simulador_afip.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>
#include <sstream>

#include "fiscal/afip/archivo_privado.h"
#include "fiscal/afip/firma_cms.h"
#include "fiscal/afip/sobre_soap.h"
#include "fiscal/afip/wsaa.h"
#include "platform/rutas.h"

namespace {

constexpr const char* kSoap = "http://schemas.xmlsoap.org/soap/envelope/";
// Url() builds addresses from these paths and Atiende() compares against them, so both sides
// agree. The comparison is exact: a path with a query string added gets a 404.
constexpr const char* kRutaWsaa = "/ws/services/LoginCms";
constexpr const char* kRutaWsfe = "/wsfev1/service.asmx";
constexpr const char* kRutaA5 = "/sr-padron/webservices/personaServiceA5";
constexpr const char* kRutaA13 = "/sr-padron/webservices/personaServiceA13";

// An answer envelope; the operation's response element is returned to fill.
struct Sobre {
  pugi::xml_document doc;
  // A handle into `doc`, valid only while this object lives.
  pugi::xml_node cuerpo;
  Sobre() {
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node e = doc.append_child("soap:Envelope");
    e.append_attribute("xmlns:soap") = kSoap;
    cuerpo = e.append_child("soap:Body");
  }
  // The namespace is declared as the default one, so children added with Pon() belong to it
  // without a prefix. The node can be filled at any time before Texto() is called.
  pugi::xml_node Respuesta(const char* nombre, const char* espacio) {
    pugi::xml_node r = cuerpo.append_child(nombre);
    r.append_attribute("xmlns") = espacio;
    return r;
  }
  std::string Texto() const {
    std::ostringstream s;
    // Raw format adds no indentation or line breaks between elements.
    doc.save(s, "", pugi::format_raw);
    return s.str();
  }
};

// Appends the element even when the value is empty, so the client sees it present but blank.
// pugixml escapes the text when the document is saved, so values need no preparation.
pugi::xml_node Pon(pugi::xml_node padre, const char* nombre, const std::string& valor) {
  pugi::xml_node n = padre.append_child(nombre);
  n.text().set(valor.c_str());
  return n;
}

// Faults travel with HTTP status 500, as SOAP 1.1 over HTTP asks. Refusals of the WSFE operations
// that have a result element go through Ok() instead, inside "Errors".
ServidorHttp::Respuesta Falta(const std::string& codigo, const std::string& texto) {
  Sobre s;
  pugi::xml_node f = s.cuerpo.append_child("soap:Fault");
  Pon(f, "faultcode", codigo);
  Pon(f, "faultstring", texto);
  ServidorHttp::Respuesta r;
  r.estado = 500;
  r.cuerpo = s.Texto();
  return r;
}

// Leaves the status at its default of 200, also for answers that carry an error or a rejection in
// their body.
ServidorHttp::Respuesta Ok(const Sobre& s) {
  ServidorHttp::Respuesta r;
  r.cuerpo = s.Texto();
  return r;
}

// The length is in random bytes, not characters: 48 bytes become 64 base64 characters.
std::string Aleatorio(size_t bytes) {
  std::string b(bytes, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), static_cast<int>(bytes));
  return FirmaCms::Base64(b);
}

std::string Digitos(size_t n) {
  std::string t;
  unsigned char b[32];
  RAND_bytes(b, sizeof b);
  // Each random byte gives one digit by its remainder, so 237 gives '7'. Past 32 digits the
  // sequence would repeat; the callers ask for 13.
  for (size_t i = 0; i < n; ++i) t.push_back(static_cast<char>('0' + b[i % sizeof b] % 10));
  return t;
}

// Text that does not begin with a number reads as 0, so callers that must tell "absent" from 0
// have to look at the node itself.
double Num(pugi::xml_node n, const char* nombre) {
  return std::strtod(SobreSoap::TextoDe(n, nombre).c_str(), nullptr);
}
long Ent(pugi::xml_node n, const char* nombre) {
  return std::atol(SobreSoap::TextoDe(n, nombre).c_str());
}

// Two decimals with a point: 1234.5 becomes "1234.50". Totals are saved through it too, so one
// read back from disk is rounded to cents.
std::string Importe(double v) {
  char t[40];
  std::snprintf(t, sizeof t, "%.2f", v);
  return t;
}

// Compares amounts with a margin of half a cent: 0.1 + 0.2 equals 0.3 here, while 121.00 and
// 121.01 differ. A plain comparison of doubles would refuse correct sums.
bool Distinto(double a, double b) { return std::fabs(a - b) > 0.005; }

// A voucher code other than `tipo` (an answer mixed up with another voucher's).
int OtroTipoDe(int tipo) { return tipo == 6 ? 1 : 6; }

// Checks the last digit against a weighted sum of the first ten. For 20123456786 the sum is 148,
// 148 % 11 is 5 and 11 - 5 is 6, which matches the final 6.
bool CuitValido(const std::string& n) {
  if (n.size() != 11) return false;
  static constexpr int kPesos[] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
  int suma = 0;
  for (size_t i = 0; i < 11; ++i)
    if (n[i] < '0' || n[i] > '9') return false;
  for (size_t i = 0; i < 10; ++i) suma += (n[i] - '0') * kPesos[i];
  int dv = 11 - suma % 11;
  // A remainder of 0 gives 11 and a remainder of 1 gives 10; neither fits in one digit, so they
  // become 0 and 9.
  if (dv == 11) dv = 0;
  if (dv == 10) dv = 9;
  return dv == n[10] - '0';
}

// Decides which VAT rules Wsfe() applies: these types must carry no VAT, and the others must have
// rates that add up.
bool EsLetraC(int tipo) {
  return tipo == 11 || tipo == 12 || tipo == 13 || (tipo >= 211 && tipo <= 213);
}

// Class A (invoices, notes, receipts and sale notes, and the credit
// invoices) and class M: the classes issued only to a buyer with a CUIT.
bool EsLetraAoM(int tipo) {
  return (tipo >= 1 && tipo <= 5) || (tipo >= 201 && tipo <= 203) || (tipo >= 51 && tipo <= 54);
}

// yyyymmdd plus `dias`.
std::string SumaDias(const std::string& fecha, int dias) {
  // A date that is not eight characters long comes back unchanged instead of failing the request.
  if (fecha.size() != 8) return fecha;
  struct tm tm {};
  tm.tm_year = std::atoi(fecha.substr(0, 4).c_str()) - 1900;
  tm.tm_mon = std::atoi(fecha.substr(4, 2).c_str()) - 1;
  // The day may run past the end of the month, since timegm carries it over: "20240225" plus 10 is
  // day 35 of February, which becomes "20240306".
  tm.tm_mday = std::atoi(fecha.substr(6, 2).c_str()) + dias;
  // Worked out in UTC, so neither the machine's time zone nor a clock change can shift the day.
  const std::time_t t = timegm(&tm);
  struct tm r {};
  gmtime_r(&t, &r);
  char texto[16];
  std::strftime(texto, sizeof texto, "%Y%m%d", &r);
  return texto;
}

// The CUIT of a certificate's subject ("serialNumber=CUIT 20123456786").
std::string CuitDelCertificado(X509* cert) {
  // Zeroed because OpenSSL leaves the buffer alone when the subject has no serialNumber; the
  // result is then empty.
  char texto[256] = {};
  X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_serialNumber, texto, sizeof texto);
  std::string s(texto);
  // Only a leading "CUIT " is removed; a serial number without it is returned whole.
  if (s.rfind("CUIT ", 0) == 0) s.erase(0, 5);
  return s;
}

}  // namespace

SimuladorAfip::SimuladorAfip(std::string carpeta) : SimuladorAfip(std::move(carpeta), Opciones()) {}

// The authority is created anew with each object, so certificates issued by an earlier one are not
// accepted by this one's login. Tickets and vouchers, in contrast, are read back from `carpeta`.
SimuladorAfip::SimuladorAfip(std::string carpeta, Opciones o)
    : carpeta_(std::move(carpeta)), op_(o), ac_(std::make_unique<AutoridadPrueba>()) {
  // The registry's canned persons: a person in the single-tax scheme (also
  // by DNI), a registered company without a locality (Buenos Aires city), a
  // registered shop, and an exempt person without an address.
  Persona ana;
  ana.cuit = "20301112220";
  ana.dni = "30111222";
  ana.apellido = "GOMEZ";
  ana.nombre = "ANA MARIA";
  ana.domicilio = Domicilio{"SAN MARTIN 123", "ROSARIO", "2000", "SANTA FE", 12};
  // Padron() answers code 20 with the "datosMonotributo" block; the other codes go under
  // "datosRegimenGeneral".
  ana.impuestos = {20};
  ana.datoAdicional = "PISO 2";
  Persona srl;
  srl.cuit = "30712345671";
  srl.tipoPersona = "JURIDICA";
  srl.razonSocial = "AUTOSERVICIO LOS ANDES SRL";
  // The empty locality makes Padron() leave that element out of the address.
  srl.domicilio = Domicilio{"CORRIENTES 1234", "", "1043", "CIUDAD AUTONOMA BUENOS AIRES", 0};
  srl.impuestos = {30, 10};
  Persona kiosco;
  kiosco.cuit = "30364256589";
  kiosco.tipoPersona = "JURIDICA";
  kiosco.razonSocial = "KIOSCO EL PROGRESO";
  kiosco.domicilio = Domicilio{"PELLEGRINI 4066", "CORRIENTES", "3400", "CORRIENTES", 4};
  kiosco.impuestos = {30};
  Persona valeria;
  valeria.cuit = "27382132977";
  valeria.apellido = "GARCIA";
  valeria.nombre = "VALERIA";
  valeria.impuestos = {32};
  // The key is copied while p->cuit is still intact: std::move is only a cast, and the assignment
  // that empties the person comes after the lookup.
  for (Persona* p : {&ana, &srl, &kiosco, &valeria}) personas_[p->cuit] = std::move(*p);
  LeeAutorizados();
}

std::string SimuladorAfip::RutaAutorizados() const {
  return UneRuta(carpeta_, "simulador_afip_autorizados.txt");
}

// One line per fact, fields separated by "|":
//   T|token|sign|cuit|servicio|vence                a ticket granted (base64 and
//                                                   digits: no "|" inside)
//   U|cuit|ptoVta|cbteTipo|numero                   a last number
//   A|cuit|ptoVta|cbteTipo|numero|cae|vence|fecha|docTipo|docNro|total|concepto
void SimuladorAfip::LeeAutorizados() {
  const std::optional<std::string> texto = ArchivoPrivado::Lee(RutaAutorizados());
  // No readable file means a fresh start: no tickets, no last numbers and no vouchers.
  if (!texto) return;
  std::istringstream lineas(*texto);
  std::string linea;
  while (std::getline(lineas, linea)) {
    std::vector<std::string> c;
    std::istringstream campos(linea);
    // Empty fields in the middle are kept, so positions do not shift, but an empty one at the very
    // end is dropped and the count falls by one. Each kind of line therefore ends in a number.
    for (std::string campo; std::getline(campos, campo, '|');) c.push_back(campo);
    // Both the letter and the exact number of fields must match; other lines are skipped without
    // an error. Adding a field to a format means changing the count here and the writer together.
    if (c.size() == 6 && c[0] == "T") {
      tickets_.push_back(Ticket{c[1], c[2], c[3], c[4], std::atoll(c[5].c_str())});
    } else if (c.size() == 5 && c[0] == "U") {
      ultimos_[{c[1], std::atoi(c[2].c_str()), std::atoi(c[3].c_str())}] = std::atol(c[4].c_str());
    } else if (c.size() == 12 && c[0] == "A") {
      Autorizado a;
      a.s.cuit = c[1];
      a.s.ptoVta = std::atoi(c[2].c_str());
      a.s.cbteTipo = std::atoi(c[3].c_str());
      // One number fills both ends of the range, since Wsfe() authorises a single voucher per
      // request.
      a.s.desde = a.s.hasta = std::atol(c[4].c_str());
      a.cae = c[5];
      a.vence = c[6];
      a.s.fecha = c[7];
      a.s.docTipo = std::atoi(c[8].c_str());
      a.s.docNro = c[9];
      a.s.total = std::strtod(c[10].c_str(), nullptr);
      a.s.concepto = std::atoi(c[11].c_str());
      // The file holds just what FECompConsultar answers with; the remaining fields of the request
      // keep their defaults after a restart.
      a.s.resultado = "A";
      autorizados_[{a.s.cuit, a.s.ptoVta, a.s.cbteTipo, a.s.desde}] = a;
    }
  }
}

// Writes the whole file again from the three containers. The caller must hold mutex_; locking it
// here would hang, as the mutex is not recursive.
bool SimuladorAfip::GuardaAutorizados() const {
  std::ostringstream t;
  const std::time_t ahora = WSAA::Ahora();
  // Expired tickets are left out of the file but stay in memory. Until a restart they are refused
  // as expired, and after it as unknown.
  for (const Ticket& k : tickets_)
    if (k.vence > ahora)
      t << "T|" << k.token << '|' << k.sign << '|' << k.cuit << '|' << k.servicio << '|' << k.vence
        << '\n';
  for (const auto& [clave, numero] : ultimos_)
    t << "U|" << std::get<0>(clave) << '|' << std::get<1>(clave) << '|' << std::get<2>(clave) << '|'
      << numero << '\n';
  for (const auto& [clave, a] : autorizados_)
    t << "A|" << a.s.cuit << '|' << a.s.ptoVta << '|' << a.s.cbteTipo << '|' << a.s.desde << '|'
      << a.cae << '|' << a.vence << '|' << a.s.fecha << '|' << a.s.docTipo << '|' << a.s.docNro
      << '|' << Importe(a.s.total) << '|' << a.s.concepto << '\n';
  return ArchivoPrivado::Escribe(RutaAutorizados(), t.str());
}

// Ends the connection threads before the members go away, since their handler uses this object.
SimuladorAfip::~SimuladorAfip() { Detener(); }

bool SimuladorAfip::Inicia(std::string& error) {
  // The authority's certificate is on disk before the server accepts anything, so a client can
  // load it to check the TLS certificate.
  if (!ac_->EscribeCertificado(RutaCA())) {
    error = "no se pudo escribir " + RutaCA();
    return false;
  }
  // Without TLS both paths stay empty, which is how ServidorHttp::Inicia() knows to serve plain
  // HTTP.
  std::string cert, clave;
  if (op_.tls) {
    cert = UneRuta(carpeta_, "simulador_servidor.crt");
    clave = UneRuta(carpeta_, "simulador_servidor.key");
    AutoridadPrueba::Emision e;
    e.nombre = "127.0.0.1";
    e.servidor = true;
    if (!ac_->Emite(e, cert, clave)) {
      error = "no se pudo emitir el certificado del servidor";
      return false;
    }
  }
  // The handler runs on the connections' own threads, several at once, which is why the shared
  // state is kept under mutex_.
  http_ = std::make_unique<ServidorHttp>(
      [this](const ServidorHttp::Peticion& p) { return Atiende(p); });
  return http_->Inicia(op_.puerto, cert, clave, error);
}

void SimuladorAfip::Detener() {
  // http_ is null before Inicia(). It is kept after stopping, so Url() still gives the port that
  // was used.
  if (http_) http_->Detener();
}

std::string SimuladorAfip::RutaCA() const { return UneRuta(carpeta_, "afip_ca_info.crt"); }

std::string SimuladorAfip::Url(Servicio s) const {
  // Before Inicia() only the configured port is known. If that is 0, the address is of use only
  // after the server has started and a real port can be read.
  const std::string base = std::string(op_.tls ? "https" : "http") +
                           "://127.0.0.1:" + std::to_string(http_ ? http_->Puerto() : op_.puerto);
  switch (s) {
    case Servicio::Wsaa:
      return base + kRutaWsaa;
    case Servicio::Wsfe:
      return base + kRutaWsfe;
    case Servicio::Padron:
      return base + kRutaA5;
  }
  return base;
}

std::string SimuladorAfip::UrlPadronA13() const {
  const std::string a5 = Url(Servicio::Padron);
  // Swaps the path at the end and keeps scheme, host and port: the A13 service shares the Padron
  // entry and so has no value of its own in Servicio.
  return a5.substr(0, a5.size() - std::string(kRutaA5).size()) + kRutaA13;
}

// Negative days make a certificate that is already expired: with desdeDias -10 and hastaDias -1
// the login is refused with "cms.cert.expired".
bool SimuladorAfip::EmiteCertificado(const std::string& cuit, const std::string& rutaCertificado,
                                     const std::string& rutaClave, long desdeDias,
                                     long hastaDias) const {
  AutoridadPrueba::Emision e;
  e.nombre = "pdv " + cuit;
  e.cuit = cuit;
  e.desdeDias = desdeDias;
  e.hastaDias = hastaDias;
  return ac_->Emite(e, rutaCertificado, rutaClave);
}

// Faults queue up per service and are used in the order they were added. An empty `operacion`
// matches any request to the service; otherwise it must equal the name in the SOAPAction header.
void SimuladorAfip::ProgramaFalla(Servicio s, Falla f, int veces, std::string detalle,
                                  std::string operacion) {
  std::lock_guard<std::mutex> l(mutex_);
  fallas_[s].push_back({f, veces, std::move(detalle), std::move(operacion)});
}

// Takes one use of the first fault that matches, leaving those meant for other operations in
// place. With veces = 2 the first call lowers it to 1 and the second to 0, which removes it.
std::optional<SimuladorAfip::Programada> SimuladorAfip::TomaFalla(Servicio s,
                                                                  const std::string& operacion) {
  std::lock_guard<std::mutex> l(mutex_);
  std::vector<Programada>& lista = fallas_[s];
  for (auto i = lista.begin(); i != lista.end(); ++i) {
    if (!i->operacion.empty() && i->operacion != operacion) continue;
    // Copied before the erase below, which would leave `i` pointing at nothing.
    Programada p = *i;
    if (--i->veces <= 0) lista.erase(i);
    return p;
  }
  return std::nullopt;
}

// Clears the tickets on disk as well, so a restart does not bring them back. Clients still holding
// one are refused, and a new login is possible even under unTicketPorVez.
void SimuladorAfip::OlvidaTickets() {
  std::lock_guard<std::mutex> l(mutex_);
  tickets_.clear();
  (void)GuardaAutorizados();
}

// Sets the number alone, without a voucher behind it: after setting 41 the next request must carry
// 42, while FECompConsultar for 41 answers that there is no data.
void SimuladorAfip::FijaUltimo(const std::string& cuit, int ptoVta, int cbteTipo, long numero) {
  std::lock_guard<std::mutex> l(mutex_);
  ultimos_[{cuit, ptoVta, cbteTipo}] = numero;
  (void)GuardaAutorizados();
}

// Takes mutex_ itself, so code that already holds it must not call this. A combination not seen
// before gives 0, which makes 1 its first valid number.
long SimuladorAfip::Ultimo(const std::string& cuit, int ptoVta, int cbteTipo) const {
  std::lock_guard<std::mutex> l(mutex_);
  const auto i = ultimos_.find({cuit, ptoVta, cbteTipo});
  return i == ultimos_.end() ? 0 : i->second;
}

// A person with the same CUIT is replaced. These entries live in memory only; the saved file does
// not include them.
void SimuladorAfip::AgregaPersona(Persona p) {
  std::lock_guard<std::mutex> l(mutex_);
  personas_[p.cuit] = std::move(p);
}

// Returns a copy, so the caller can go through it while connection threads add more. Rejected
// requests are there too, but not those answered with an error before the checks ran.
std::vector<SimuladorAfip::Solicitud> SimuladorAfip::Solicitudes() const {
  std::lock_guard<std::mutex> l(mutex_);
  return solicitudes_;
}

// Counts the tickets granted, not the attempts.
int SimuladorAfip::Logins() const {
  std::lock_guard<std::mutex> l(mutex_);
  return logins_;
}

// Counts by the operation's name in the body, including calls refused for their ticket. Requests
// answered by a fault in Atiende() before reaching a service are not counted, nor are logins.
int SimuladorAfip::Pedidos(const std::string& operacion) const {
  std::lock_guard<std::mutex> l(mutex_);
  const auto i = pedidos_.find(operacion);
  return i == pedidos_.end() ? 0 : i->second;
}

// Returns an empty text when the ticket is good, otherwise the reason. Reads tickets_ without
// locking, so the caller must hold mutex_.
std::string SimuladorAfip::ValidaTicket(const std::string& token, const std::string& sign,
                                        const std::string& cuit,
                                        const std::string& servicio) const {
  for (const Ticket& t : tickets_)
    if (t.token == token && t.sign == sign) {
      // The order decides the message when several things are wrong: service first, then expiry,
      // then CUIT.
      if (t.servicio != servicio) return "El ticket no es para este servicio";
      if (t.vence <= WSAA::Ahora()) return "El ticket de acceso vencio";
      if (t.cuit != cuit) return "El CUIT no corresponde al ticket";
      return {};
    }
  return "No validaron las credenciales";
}

ServidorHttp::Respuesta SimuladorAfip::Atiende(const ServidorHttp::Peticion& p) {
  Servicio s;
  if (p.ruta == kRutaWsaa) {
    s = Servicio::Wsaa;
  } else if (p.ruta == kRutaWsfe) {
    s = Servicio::Wsfe;
  } else if (p.ruta == kRutaA5 || p.ruta == kRutaA13) {
    s = Servicio::Padron;
  } else {
    ServidorHttp::Respuesta r;
    r.estado = 404;
    r.cuerpo = "no encontrado";
    r.tipo = "text/plain";
    return r;
  }
  // The operation, from the SOAPAction header ("http://ar.gov.afip.dif.FEV1/FEDummy").
  std::string operacion;
  {
    // Lower case because the server stores header names that way.
    const auto a = p.cabeceras.find("soapaction");
    if (a != p.cabeceras.end()) {
      operacion = a->second;
      operacion.erase(std::remove(operacion.begin(), operacion.end(), '"'), operacion.end());
      // With no slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is kept.
      operacion = operacion.substr(operacion.find_last_of('/') + 1);
    }
  }
  // The fault is used up here, before the body is read, so even a malformed request spends one.
  const std::optional<Programada> f = TomaFalla(s, operacion);
  std::optional<Falla> falla;
  if (f) falla = f->falla;
  // This fault and the next two answer before any service runs, so no ticket or voucher changes.
  // Comparing an empty optional with a value is false, so no separate test is needed.
  if (falla == Falla::Http500) {
    ServidorHttp::Respuesta r;
    r.estado = 500;
    r.cuerpo = "<html><body>Internal Server Error</body></html>";
    r.tipo = "text/html";
    return r;
  }
  if (falla == Falla::NoXml) {
    ServidorHttp::Respuesta r;
    r.cuerpo = "Servicio no disponible por mantenimiento";
    r.tipo = "text/plain";
    return r;
  }
  if (falla == Falla::FaltaSoap)
    return Falta("soap:Server", f->detalle.empty() ? "Error interno del servicio" : f->detalle);
  ServidorHttp::Respuesta r;
  if (s == Servicio::Wsaa) {
    r = Wsaa(p.cuerpo, falla);
  } else if (s == Servicio::Wsfe) {
    r = Wsfe(p.cuerpo, falla, f ? f->detalle : std::string());
  } else {
    r = Padron(p.cuerpo, p.ruta == kRutaA13, falla);
  }
  // Applied to an answer already worked out: a voucher approved here is recorded even if the
  // client stops waiting.
  if (falla == Falla::Demora) r.demoraMs = op_.demoraMs;
  // The server drops the connection after the operation was done and saved, so the client can
  // learn the outcome only by asking again.
  if (falla == Falla::AprobarYCortar) r.cortar = true;
  return r;
}

// Unwraps the request in layers: envelope, base64, CMS signature, then the signed XML with the
// service and times. Each layer has its own fault code, and a ticket is made only after all of
// them pass.
ServidorHttp::Respuesta SimuladorAfip::Wsaa(const std::string& cuerpo, std::optional<Falla> f) {
  pugi::xml_document doc;
  if (!doc.load_string(cuerpo.c_str())) return Falta("ns1:xml.bad", "No se pudo leer el pedido");
  const std::optional<std::string> der =
      FirmaCms::DeBase64(SobreSoap::Busca(doc, "in0").text().as_string());
  if (!der || der->empty()) return Falta("ns1:cms.bad", "El CMS no es valido");
  // The BIO reads straight from `der` without copying, so `der` must stay alive until the CMS is
  // parsed.
  BIO* bio = BIO_new_mem_buf(der->data(), static_cast<int>(der->size()));
  CMS_ContentInfo* cms = d2i_CMS_bio(bio, nullptr);
  BIO_free(bio);
  if (!cms) {
    ERR_clear_error();
    return Falta("ns1:cms.bad", "El CMS no es valido");
  }
  std::string cuit;
  // This call hands out references of its own, so the list and its certificates must be released
  // on each way out.
  STACK_OF(X509)* certs = CMS_get1_certs(cms);
  if (certs && sk_X509_num(certs) > 0) {
    X509* c = sk_X509_value(certs, 0);
    cuit = CuitDelCertificado(c);
    // Tested before the signature, because CMS_verify would also refuse an expired certificate and
    // the client would get the general "untrusted" code.
    if (X509_cmp_current_time(X509_get0_notAfter(c)) < 0) {
      sk_X509_pop_free(certs, X509_free);
      CMS_ContentInfo_free(cms);
      return Falta("ns1:cms.cert.expired", "Certificado expirado");
    }
  }
  if (certs) sk_X509_pop_free(certs, X509_free);
  X509_STORE* almacen = X509_STORE_new();
  // The store takes its own reference, so freeing it later leaves the authority's certificate
  // alive in ac_.
  X509_STORE_add_cert(almacen, ac_->Certificado());
  BIO* contenido = BIO_new(BIO_s_mem());
  // The only trusted root is this object's authority. The signed content is written to
  // `contenido`, and CMS_BINARY keeps its bytes as they are, without line-ending changes.
  const int ok = CMS_verify(cms, nullptr, almacen, nullptr, contenido, CMS_BINARY);
  X509_STORE_free(almacen);
  CMS_ContentInfo_free(cms);
  ERR_clear_error();
  if (ok != 1) {
    BIO_free(contenido);
    return Falta("ns1:cms.cert.untrusted",
                 "Certificado no emitido por AC de confianza o firma invalida");
  }
  char* datos = nullptr;
  const long largo = BIO_get_mem_data(contenido, &datos);
  // Copied because `datos` points inside the BIO, which is freed next.
  const std::string tra(datos, static_cast<size_t>(largo));
  BIO_free(contenido);

  pugi::xml_document pedido;
  if (!pedido.load_string(tra.c_str())) return Falta("ns1:xml.bad", "El TRA no es XML valido");
  pugi::xml_node raiz = SobreSoap::Busca(pedido, "loginTicketRequest");
  const std::string servicio = SobreSoap::TextoDe(raiz, "service");
  pugi::xml_node cab = SobreSoap::Hijo(raiz, "header");
  const std::time_t generado = WSAA::LeeHoraIso(SobreSoap::TextoDe(cab, "generationTime"));
  const std::time_t expira = WSAA::LeeHoraIso(SobreSoap::TextoDe(cab, "expirationTime"));
  const std::time_t ahora = WSAA::Ahora();
  // A clock up to 600 seconds ahead is tolerated: with the time now at 1000, a generation time of
  // 1600 passes and 1601 does not. The expiry must lie strictly in the future.
  if (generado < 0 || expira < 0 || generado > ahora + 600 || expira <= ahora)
    return Falta("ns1:xml.generationTime.invalid", "Las horas del pedido no son validas");
  if (servicio != "wsfe" && servicio != "ws_sr_padron_a5" && servicio != "ws_sr_padron_a13")
    return Falta("ns1:coe.notAuthorized", "Computador no autorizado a acceder al servicio");

  Ticket t{Aleatorio(48), Aleatorio(32), cuit, servicio, ahora + op_.vigenciaTicket};
  {
    std::lock_guard<std::mutex> l(mutex_);
    // Checked under the same lock that adds the ticket; otherwise two logins at once could both
    // find none and both be granted.
    if (op_.unTicketPorVez)
      for (const Ticket& v : tickets_)
        if (v.cuit == cuit && v.servicio == servicio && v.vence > ahora)
          return Falta("ns1:coe.alreadyAuthenticated",
                       "El CEE ya posee un TA valido para el acceso al WSN solicitado");
    tickets_.push_back(t);
    // A ticket the authority granted outlives its restarts.
    if (!GuardaAutorizados()) {
      // Still under the lock, so the last element is the one just added.
      tickets_.pop_back();
      return Falta("ns1:internal", "Error interno: no se pudo registrar el ticket de acceso");
    }
    ++logins_;
  }
  pugi::xml_document ticket;
  pugi::xml_node decl = ticket.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  pugi::xml_node resp = ticket.append_child("loginTicketResponse");
  resp.append_attribute("version") = "1.0";
  pugi::xml_node h = resp.append_child("header");
  Pon(h, "source", "CN=wsaa-simulador, O=AFIP, C=AR");
  Pon(h, "destination", "SERIALNUMBER=CUIT " + cuit + ", CN=pdv");
  Pon(h, "uniqueId", std::to_string(logins_));
  Pon(h, "generationTime", WSAA::HoraIso(ahora));
  Pon(h, "expirationTime", WSAA::HoraIso(t.vence));
  pugi::xml_node cred = resp.append_child("credentials");
  Pon(cred, "token", t.token);
  Pon(cred, "sign", t.sign);
  std::ostringstream texto;
  ticket.save(texto, "    ");
  std::string tk = texto.str();
  // Only the answer is cut; the ticket is already granted and saved. Under unTicketPorVez a second
  // login is therefore refused while it lasts.
  if (f == Falla::TicketTruncado) tk = tk.substr(0, tk.size() / 2);
  Sobre s;
  pugi::xml_node r = s.Respuesta("loginCmsResponse", "http://wsaa.view.sua.dvadac.desein.afip.gov");
  // The ticket document goes in as text, with its markup escaped, so the client has to parse the
  // returned string as XML a second time.
  Pon(r, "loginCmsReturn", tk);
  return Ok(s);
}

// The node returned points into `doc`, which the caller must keep alive. An empty node means
// unreadable XML or no element in the Body. Locks mutex_ for the counter, so it must be called
// without it.
pugi::xml_node SimuladorAfip::LeeOperacion(const std::string& cuerpo, pugi::xml_document& doc,
                                           std::string& operacion) {
  if (!doc.load_string(cuerpo.c_str())) return {};
  for (pugi::xml_node h : SobreSoap::Hijo(SobreSoap::Hijo(doc, "Envelope"), "Body").children())
    if (h.type() == pugi::node_element) {
      operacion = SobreSoap::NombreLocal(h.name());
      std::lock_guard<std::mutex> l(mutex_);
      ++pedidos_[operacion];
      return h;
    }
  return {};
}

ServidorHttp::Respuesta SimuladorAfip::Wsfe(const std::string& cuerpo, std::optional<Falla> f,
                                            const std::string& detalle) {
  constexpr const char* kEspacio = "http://ar.gov.afip.dif.FEV1/";
  pugi::xml_document doc;
  std::string operacion;
  const pugi::xml_node op = LeeOperacion(cuerpo, doc, operacion);
  if (!op) return Falta("soap:Client", "No se pudo leer el pedido");
  Sobre s;
  // Answered before the credentials are looked at, so this status check works without a ticket.
  if (operacion == "FEDummy") {
    pugi::xml_node r = s.Respuesta("FEDummyResponse", kEspacio).append_child("FEDummyResult");
    Pon(r, "AppServer", "OK");
    Pon(r, "DbServer", "OK");
    Pon(r, "AuthServer", "OK");
    return Ok(s);
  }
  pugi::xml_node auth = SobreSoap::Hijo(op, "Auth");
  const std::string cuit = SobreSoap::TextoDe(auth, "Cuit");
  std::string invalido;
  {
    std::lock_guard<std::mutex> l(mutex_);
    invalido = ValidaTicket(SobreSoap::TextoDe(auth, "Token"), SobreSoap::TextoDe(auth, "Sign"),
                            cuit, "wsfe");
  }
  // Fills the operation's own result element and returns the whole envelope with status 200, so
  // the client has to look for "Errors" in the body.
  const auto errores = [&](pugi::xml_node resultado, const std::string& codigo,
                           const std::string& texto) {
    pugi::xml_node e = resultado.append_child("Errors").append_child("Err");
    Pon(e, "Code", codigo);
    Pon(e, "Msg", texto);
    return Ok(s);
  };
  const std::string nombreResultado = operacion + "Result";
  pugi::xml_node resultado =
      s.Respuesta((operacion + "Response").c_str(), kEspacio).append_child(nombreResultado.c_str());
  // Overrides a good ticket, so a client's handling of a refusal can be tried without waiting for
  // expiry.
  if (f == Falla::TicketRechazado) invalido = "No validaron las credenciales";
  if (!invalido.empty()) return errores(resultado, "600", "ValidacionDeToken: " + invalido);
  if (f == Falla::Errores)
    return errores(resultado, "501", detalle.empty() ? "Error interno de aplicacion" : detalle);

  if (operacion == "FECompUltimoAutorizado") {
    const int pv = static_cast<int>(Ent(op, "PtoVta"));
    const int tipo = static_cast<int>(Ent(op, "CbteTipo"));
    // The faults alter only what is echoed; the number below is still looked up for the point of
    // sale and type that were asked for.
    Pon(resultado, "PtoVta", std::to_string(f == Falla::OtroPuntoVenta ? pv + 1 : pv));
    Pon(resultado, "CbteTipo", std::to_string(f == Falla::OtroTipo ? OtroTipoDe(tipo) : tipo));
    // `detalle` goes out as written, so it may also be text that is not a number.
    Pon(resultado, "CbteNro",
        f == Falla::UltimoDado ? detalle : std::to_string(Ultimo(cuit, pv, tipo)));
    return Ok(s);
  }
  if (operacion == "FECompConsultar") {
    pugi::xml_node req = SobreSoap::Hijo(op, "FeCompConsReq");
    // Same order as the key of autorizados_: CUIT, point of sale, type, number.
    const auto clave = std::make_tuple(cuit, static_cast<int>(Ent(req, "PtoVta")),
                                       static_cast<int>(Ent(req, "CbteTipo")), Ent(req, "CbteNro"));
    std::optional<Autorizado> a;
    {
      // The record is copied under the lock, so the answer can be built without holding it.
      std::lock_guard<std::mutex> l(mutex_);
      const auto i = autorizados_.find(clave);
      if (i != autorizados_.end()) a = i->second;
    }
    if (!a)
      return errores(resultado, "602",
                     "No existen datos en nuestros registros para los parametros ingresados.");
    pugi::xml_node g = resultado.append_child("ResultGet");
    Pon(g, "Concepto", std::to_string(a->s.concepto));
    Pon(g, "DocTipo", std::to_string(a->s.docTipo));
    Pon(g, "DocNro", a->s.docNro);
    // Shifts the number in the answer by one; the stored voucher does not change.
    const long otro = f == Falla::OtroNumero ? 1 : 0;
    Pon(g, "CbteDesde", std::to_string(a->s.desde + otro));
    Pon(g, "CbteHasta", std::to_string(a->s.hasta + otro));
    Pon(g, "CbteFch", a->s.fecha);
    Pon(g, "ImpTotal", Importe(a->s.total));
    Pon(g, "Resultado", "A");
    Pon(g, "CodAutorizacion", a->cae);
    Pon(g, "EmisionTipo", "CAE");
    Pon(g, "FchVto", a->vence);
    Pon(g, "PtoVta", std::to_string(f == Falla::OtroPuntoVenta ? a->s.ptoVta + 1 : a->s.ptoVta));
    Pon(g, "CbteTipo",
        std::to_string(f == Falla::OtroTipo ? OtroTipoDe(a->s.cbteTipo) : a->s.cbteTipo));
    return Ok(s);
  }
  if (operacion != "FECAESolicitar") return Falta("soap:Client", "Operacion desconocida");

  pugi::xml_node req = SobreSoap::Hijo(op, "FeCAEReq");
  pugi::xml_node cab = SobreSoap::Hijo(req, "FeCabReq");
  pugi::xml_node det = SobreSoap::Hijo(SobreSoap::Hijo(req, "FeDetReq"), "FECAEDetRequest");
  // One voucher per request is the rule the rest relies on: a single detail is read and a single
  // result written.
  if (!det || Ent(cab, "CantReg") != 1)
    return errores(resultado, "10001", "El pedido debe traer un comprobante");
  Solicitud q;
  q.cuit = cuit;
  q.ptoVta = static_cast<int>(Ent(cab, "PtoVta"));
  q.cbteTipo = static_cast<int>(Ent(cab, "CbteTipo"));
  q.concepto = static_cast<int>(Ent(det, "Concepto"));
  q.docTipo = static_cast<int>(Ent(det, "DocTipo"));
  q.docNro = SobreSoap::TextoDe(det, "DocNro");
  q.desde = Ent(det, "CbteDesde");
  q.hasta = Ent(det, "CbteHasta");
  q.fecha = SobreSoap::TextoDe(det, "CbteFch");
  q.total = Num(det, "ImpTotal");
  q.totConc = Num(det, "ImpTotConc");
  q.neto = Num(det, "ImpNeto");
  q.opEx = Num(det, "ImpOpEx");
  q.trib = Num(det, "ImpTrib");
  q.iva = Num(det, "ImpIVA");
  q.servDesde = SobreSoap::TextoDe(det, "FchServDesde");
  q.servHasta = SobreSoap::TextoDe(det, "FchServHasta");
  q.vtoPago = SobreSoap::TextoDe(det, "FchVtoPago");
  q.monId = SobreSoap::TextoDe(det, "MonId");
  q.monCotiz = Num(det, "MonCotiz");
  // Keeps the rate as sent beside its value, since "1050.500000" and "1050.5" give the same
  // double.
  q.monCotizTexto = SobreSoap::TextoDe(det, "MonCotiz");
  q.canMisMonExt = SobreSoap::TextoDe(det, "CanMisMonExt");
  q.condicionIva = static_cast<int>(Ent(det, "CondicionIVAReceptorId"));
  // Tells a missing element from one that holds 0, which the number alone cannot do.
  const bool conCondicion = SobreSoap::Hijo(det, "CondicionIVAReceptorId");
  // The values must follow the order of the fields in the struct. A missing list gives an empty
  // node with no children, so the loop simply does not run; the same holds for the three lists
  // below.
  for (pugi::xml_node a : SobreSoap::Hijo(det, "CbtesAsoc").children())
    q.asociados.push_back({static_cast<int>(Ent(a, "Tipo")), static_cast<int>(Ent(a, "PtoVta")),
                           Ent(a, "Nro"), SobreSoap::TextoDe(a, "Cuit"),
                           SobreSoap::TextoDe(a, "CbteFch")});
  for (pugi::xml_node a : SobreSoap::Hijo(det, "Iva").children())
    q.alicuotas.push_back({static_cast<int>(Ent(a, "Id")), Num(a, "BaseImp"), Num(a, "Importe")});
  for (pugi::xml_node a : SobreSoap::Hijo(det, "Tributos").children())
    q.tributos.push_back({static_cast<int>(Ent(a, "Id")), Num(a, "BaseImp"), Num(a, "Importe"),
                          SobreSoap::TextoDe(a, "Alic")});
  for (pugi::xml_node a : SobreSoap::Hijo(det, "Opcionales").children())
    q.opcionales.push_back({static_cast<int>(Ent(a, "Id")), SobreSoap::TextoDe(a, "Valor")});

  // The checks of the real service that this system's requests can meet.
  std::vector<std::pair<std::string, std::string>> obs;
  // Splits "code: text" at the first colon, skipping the space too: in "10016: fuera de fecha" the
  // code is the first 5 characters and the text starts at 7. Without a colon all of it is the
  // code. The other checks still run and may add more.
  if (f == Falla::Rechazo) {
    const size_t dos = detalle.find(':');
    obs.push_back(
        {detalle.substr(0, dos), dos == std::string::npos ? "" : detalle.substr(dos + 2)});
  }
  if (!conCondicion)
    obs.push_back({"10246",
                   "Campo Condicion Frente al IVA del receptor es obligatorio conforme lo "
                   "reglamentado por la Resolucion General N 5616. Para mas informacion consultar "
                   "metodo FEParamGetCondicionIvaReceptor."});
  // Called with mutex_ free, since Ultimo() locks it. If the last number is 41, only a request
  // with both ends at 42 passes.
  const long ultimo = Ultimo(cuit, q.ptoVta, q.cbteTipo);
  if (q.desde != ultimo + 1 || q.hasta != q.desde)
    obs.push_back({"10016",
                   "El numero o fecha del comprobante no se corresponde con el proximo a "
                   "autorizar. Consultar metodo FECompUltimoAutorizado."});
  if (EsLetraAoM(q.cbteTipo) && q.docTipo != 80)
    obs.push_back(
        {"10013", "Para comprobantes clase A y M el campo DocTipo debe ser igual a 80 (CUIT)."});
  if ((q.docTipo == 80 || q.docTipo == 86) && !CuitValido(q.docNro))
    obs.push_back({"10015", "El numero de documento informado no es un CUIT o CUIL valido."});
  double sumaIva = 0, sumaBases = 0, sumaTrib = 0;
  for (const Solicitud::Alicuota& a : q.alicuotas) {
    sumaIva += a.importe;
    sumaBases += a.base;
  }
  bool tributoDescuadrado = false;
  for (const Solicitud::Tributo& t : q.tributos) {
    sumaTrib += t.importe;
    const double alic = std::atof(t.alic.c_str());
    // Base 1000 at 3 % must give 30.00: an amount of 30.02 is refused, with a cent of margin for
    // rounding. Entries without a base are not checked.
    if (t.base > 0 && std::fabs(t.base * alic / 100.0 - t.importe) > 0.01)
      tributoDescuadrado = true;
  }
  if (tributoDescuadrado)
    obs.push_back({"10052",
                   "El campo Importe del objeto Tributo debe ser igual a BaseImp por Alic "
                   "dividido 100."});
  if (EsLetraC(q.cbteTipo)) {
    if (!q.alicuotas.empty() || q.iva != 0)
      obs.push_back({"10071", "Para comprobantes tipo C no se debe informar IVA."});
  } else {
    // A net amount of 100 with a rate entry of base 100 and amount 21 needs ImpNeto 100 and ImpIVA
    // 21. With no entries the two sums are skipped, and a positive net is refused here instead.
    if (q.neto > 0 && q.alicuotas.empty())
      obs.push_back({"10070", "Si ImpNeto es mayor a 0 el objeto Iva es obligatorio."});
    if (!q.alicuotas.empty() && Distinto(sumaIva, q.iva))
      obs.push_back({"10023", "La suma de los importes del objeto Iva no es igual a ImpIVA."});
    if (!q.alicuotas.empty() && Distinto(sumaBases, q.neto))
      obs.push_back(
          {"10061", "La suma de las bases imponibles del objeto Iva no es igual a ImpNeto."});
  }
  // Also applies with no entries: the sum is then 0, so ImpTrib must be 0.
  if (Distinto(sumaTrib, q.trib))
    obs.push_back({"10051", "La suma de los importes del objeto Tributos no es igual a ImpTrib."});
  // Continuing that example, 100 net plus 21 VAT needs a total of 121.00; half a cent or less of
  // difference is let through.
  if (Distinto(q.total, q.totConc + q.neto + q.opEx + q.trib + q.iva))
    obs.push_back({"10048",
                   "El campo ImpTotal debe ser igual a la suma de ImpTotConc + ImpNeto + ImpOpEx "
                   "+ ImpTrib + ImpIVA."});
  if (q.monId != "PES" && q.monCotiz <= 0)
    obs.push_back({"10119", "Si MonId es distinta de PES, MonCotiz debe ser mayor a 0."});
  if ((q.concepto == 2 || q.concepto == 3) &&
      (q.servDesde.empty() || q.servHasta.empty() || q.vtoPago.empty()))
    obs.push_back({"10036",
                   "Para concepto 2 o 3 son obligatorias las fechas de servicio y de vencimiento "
                   "del pago."});

  pugi::xml_node fcab = resultado.append_child("FeCabResp");
  Pon(fcab, "Cuit", cuit);
  Pon(fcab, "PtoVta", std::to_string(f == Falla::OtroPuntoVenta ? q.ptoVta + 1 : q.ptoVta));
  Pon(fcab, "CbteTipo", std::to_string(f == Falla::OtroTipo ? OtroTipoDe(q.cbteTipo) : q.cbteTipo));
  Pon(fcab, "CantReg", "1");
  // Header and detail use the same condition, so the two results agree.
  Pon(fcab, "Resultado", obs.empty() && f != Falla::RechazoConCae ? "A" : "R");
  Pon(fcab, "Reproceso", "N");
  pugi::xml_node d = resultado.append_child("FeDetResp").append_child("FECAEDetResponse");
  Pon(d, "Concepto", std::to_string(q.concepto));
  Pon(d, "DocTipo", std::to_string(q.docTipo));
  Pon(d, "DocNro", q.docNro);
  const long otro = f == Falla::OtroNumero ? 1 : 0;
  Pon(d, "CbteDesde", std::to_string(q.desde + otro));
  Pon(d, "CbteHasta", std::to_string(q.hasta + otro));
  Pon(d, "CbteFch", q.fecha);
  const bool rechazoConCae = f == Falla::RechazoConCae;
  Pon(d, "Resultado", obs.empty() && !rechazoConCae ? "A" : "R");
  // A contradictory answer on purpose: result "R" together with a CAE. Neither the last number nor
  // the voucher is stored, so the same number can be requested again.
  if (rechazoConCae && obs.empty()) {
    Pon(d, "CAE", "7" + Digitos(13));
    Pon(d, "CAEFchVto", SumaDias(q.fecha, 10));
    q.resultado = "R";
  } else if (!obs.empty()) {
    pugi::xml_node lista = d.append_child("Observaciones");
    for (const auto& [codigo, texto] : obs) {
      pugi::xml_node o = lista.append_child("Obs");
      Pon(o, "Code", codigo);
      Pon(o, "Msg", texto);
      // Kept in the same "code: text" form that the Rechazo fault takes as its detail.
      q.observaciones.push_back(codigo + ": " + texto);
    }
    // The elements are present but empty on a rejection.
    Pon(d, "CAE", "");
    Pon(d, "CAEFchVto", "");
    q.resultado = "R";
  } else {
    // A normal CAE is "7" and 13 random digits, 14 in all, and expires ten days after the
    // voucher's date. The faults replace one of these values, and the replaced value is also what
    // gets stored.
    Autorizado a{q,
                 f == Falla::CaeNoNumerico ? "7A0B1C2D3E4F56"
                 : f == Falla::CaeDado     ? detalle
                                           : "7" + Digitos(13),
                 f == Falla::VencimientoDado ? detalle : SumaDias(q.fecha, 10)};
    {
      std::lock_guard<std::mutex> l(mutex_);
      // With no earlier CAE in this run the fault has no effect, because ultimoCae_ is not read
      // back from the file.
      if (f == Falla::CaeRepetido && !ultimoCae_.empty()) a.cae = ultimoCae_;
      ultimoCae_ = a.cae;
    }
    Pon(d, "CAE", a.cae);
    Pon(d, "CAEFchVto", a.vence);
    q.resultado = "A";
    std::lock_guard<std::mutex> l(mutex_);
    const auto claveCpte = std::make_tuple(cuit, q.ptoVta, q.cbteTipo, q.desde);
    // The whole map is copied so that undoing also removes an entry that did not exist before.
    // Change, save and undo share one lock, so no other thread sees a voucher that was not saved.
    const auto ultimosAntes = ultimos_;
    ultimos_[{cuit, q.ptoVta, q.cbteTipo}] = q.desde;
    autorizados_[claveCpte] = a;
    // Nothing is authorised that is not on disk.
    if (!GuardaAutorizados()) {
      autorizados_.erase(claveCpte);
      ultimos_ = ultimosAntes;
      // A new envelope, since `s` already holds the approval. Returning here also keeps the
      // request out of solicitudes_.
      Sobre falla;
      pugi::xml_node r =
          falla.Respuesta("FECAESolicitarResponse", kEspacio).append_child("FECAESolicitarResult");
      pugi::xml_node e = r.append_child("Errors").append_child("Err");
      Pon(e, "Code", "500");
      Pon(e, "Msg", "Error interno de aplicacion: no se pudo registrar el comprobante");
      return Ok(falla);
    }
  }
  {
    std::lock_guard<std::mutex> l(mutex_);
    // Approved and rejected requests both get here, with their result and observations filled in.
    solicitudes_.push_back(q);
  }
  return Ok(s);
}

// Serves both registry services: A13 finds CUITs by document number, A5 gives a person's data by
// CUIT. Unlike Wsfe(), it reports refusals as SOAP faults.
ServidorHttp::Respuesta SimuladorAfip::Padron(const std::string& cuerpo, bool a13,
                                              std::optional<Falla> f) {
  constexpr const char* kA5 = "http://a5.soap.ws.server.puc.sr/";
  constexpr const char* kA13 = "http://a13.soap.ws.server.puc.sr/";
  pugi::xml_document doc;
  std::string operacion;
  const pugi::xml_node op = LeeOperacion(cuerpo, doc, operacion);
  if (!op) return Falta("soap:Client", "No se pudo leer el pedido");
  {
    // Held for ValidaTicket(), which reads the tickets without locking.
    std::lock_guard<std::mutex> l(mutex_);
    const std::string invalido =
        f == Falla::TicketRechazado
            ? "No validaron las credenciales"
            : ValidaTicket(SobreSoap::TextoDe(op, "token"), SobreSoap::TextoDe(op, "sign"),
                           SobreSoap::TextoDe(op, "cuitRepresentada"),
                           a13 ? "ws_sr_padron_a13" : "ws_sr_padron_a5");
    if (!invalido.empty()) return Falta("ns2:Server", invalido);
  }
  Sobre s;
  if (a13) {
    if (operacion != "getIdPersonaListByDocumento")
      return Falta("soap:Client", "Operacion desconocida");
    const std::string dni = SobreSoap::TextoDe(op, "documento");
    pugi::xml_node r = s.Respuesta("getIdPersonaListByDocumentoResponse", kA13)
                           .append_child("idPersonaListReturn");
    bool alguno = false;
    // Stays locked until the return, as the loop reads the persons in place instead of copying
    // them.
    std::lock_guard<std::mutex> l(mutex_);
    for (const auto& [cuit, p] : personas_)
      if (p.dni == dni) {
        Pon(r, "idPersona", cuit);
        alguno = true;
      }
    // The answer begun in `s` is dropped and a fault goes out in its place.
    if (!alguno) return Falta("ns2:Server", "No existe persona con ese documento");
    return Ok(s);
  }
  if (operacion != "getPersona" && operacion != "getPersona_v2")
    return Falta("soap:Client", "Operacion desconocida");
  std::optional<Persona> p;
  {
    std::lock_guard<std::mutex> l(mutex_);
    const auto i = personas_.find(SobreSoap::TextoDe(op, "idPersona"));
    // Copied, so a later AgregaPersona() cannot change the data while the answer is written.
    if (i != personas_.end()) p = i->second;
  }
  if (!p) return Falta("ns2:Server", "No existe persona con ese Id");
  // The element takes its name from the operation, so getPersona_v2 is answered with
  // getPersona_v2Response.
  pugi::xml_node r =
      s.Respuesta((operacion + "Response").c_str(), kA5).append_child("personaReturn");
  pugi::xml_node g = r.append_child("datosGenerales");
  Pon(g, "idPersona", p->cuit);
  Pon(g, "tipoPersona", p->tipoPersona);
  Pon(g, "tipoClave", "CUIT");
  Pon(g, "estadoClave", "ACTIVO");
  // Companies have one name; for other persons surname and first name go in separate elements.
  if (p->tipoPersona == "JURIDICA") {
    Pon(g, "razonSocial", p->razonSocial);
  } else {
    Pon(g, "apellido", p->apellido);
    Pon(g, "nombre", p->nombre);
  }
  // A person without an address gets no "domicilioFiscal" element at all, a case the client has to
  // cope with.
  if (p->domicilio) {
    pugi::xml_node dom = g.append_child("domicilioFiscal");
    Pon(dom, "direccion", p->domicilio->direccion);
    if (!p->domicilio->localidad.empty()) Pon(dom, "localidad", p->domicilio->localidad);
    Pon(dom, "codPostal", p->domicilio->codPostal);
    Pon(dom, "idProvincia", std::to_string(p->domicilio->idProvincia));
    Pon(dom, "descripcionProvincia", p->domicilio->descripcionProvincia);
    if (!p->datoAdicional.empty()) Pon(dom, "datoAdicional", p->datoAdicional);
  }
  bool monotributo = false;
  pugi::xml_node regimen;
  for (int id : p->impuestos) {
    if (id == 20) {
      monotributo = true;
      continue;
    }
    // Created at the first general tax, so a person with only code 20 has no such block. Codes
    // {30, 10} give one block with two taxes.
    if (!regimen) regimen = r.append_child("datosRegimenGeneral");
    pugi::xml_node imp = regimen.append_child("impuesto");
    Pon(imp, "idImpuesto", std::to_string(id));
    Pon(imp, "estadoImpuesto", "AC");
  }
  // Written after the loop, so this block follows the general one wherever code 20 stands in the
  // list.
  if (monotributo) {
    pugi::xml_node m = r.append_child("datosMonotributo").append_child("impuesto");
    Pon(m, "idImpuesto", "20");
    Pon(m, "estadoImpuesto", "AC");
  }
  return Ok(s);
}
