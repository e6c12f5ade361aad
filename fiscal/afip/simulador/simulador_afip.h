// The local stand-in of the tax authority's three services, for the tests
// and the demo: an HTTP(S) server on 127.0.0.1 (ServidorHttp) that answers
//   /ws/services/LoginCms                       authentication (loginCms)
//   /wsfev1/service.asmx                        electronic invoices (FEDummy,
//                                               FECompUltimoAutorizado,
//                                               FECAESolicitar, FECompConsultar)
//   /sr-padron/webservices/personaServiceA5     taxpayer registry (getPersona)
//   /sr-padron/webservices/personaServiceA13    document look-up
//                                               (getIdPersonaListByDocumento)
// as the real services do, as far as this system uses them:
//   - loginCms verifies the CMS signature against the test authority made at
//     start (AutoridadPrueba; its certificate is written to the folder as
//     "afip_ca_info.crt"), refuses an expired or foreign certificate, checks
//     the request's times and service, and grants a ticket (token and sign)
//     for the CUIT in the certificate's subject;
//   - every other operation checks the ticket (known, unexpired, for that
//     service and CUIT);
//   - FECAESolicitar keeps the last number per CUIT, point of sale and
//     voucher code and checks the request: the receiver's VAT condition is
//     present (observation 10246 otherwise), the number follows the last
//     one, the VAT rows add up to ImpIVA and their bases to ImpNeto, the
//     other taxes add up to ImpTrib, each tax's BaseImp x Alic / 100 gives
//     its Importe, the total adds up, a C voucher declares
//     no VAT, a CUIT passes its check digit; it approves with a 14-digit CAE
//     due ten days after the voucher date, or refuses with its observations.
// Scripted failures (ProgramaFalla) play what the real services do on a bad
// day: HTTP 500, an answer that is not XML, a SOAP fault, service errors, an
// answer later than the client's time-out, an approval whose connection
// drops before the answer, a refusal with a given observation, a truncated
// ticket, a ticket refused (OlvidaTickets: every ticket granted so far).
// Like the authority, it never forgets what it granted and authorised: the
// unexpired tickets, the last numbers and the authorised vouchers live in the
// folder's "simulador_afip_autorizados.txt" (owner-only, replaced whole at
// every change), read again when a stand-in starts there, so a stand-in
// restarted in the same folder honours the tickets it issued until they
// expire (and, with unTicketPorVez, refuses a new one meanwhile); a ticket or
// an approval that cannot be written there is answered as an internal
// error. Thread-safe; the test reads what was asked (Solicitudes) and the
// numbers kept.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "fiscal/afip/simulador/autoridad_prueba.h"
#include "fiscal/afip/simulador/servidor_http.h"

class SimuladorAfip {
 public:
  enum class Servicio { Wsaa, Wsfe, Padron };
  enum class Falla {
    Http500,
    NoXml,
    FaltaSoap,
    Errores,          // the electronic-invoice service answers only Errors
    Demora,           // processed, answered after Opciones::demoraMs
    AprobarYCortar,   // processed, the connection dropped without an answer
    Rechazo,          // FECAESolicitar refused with the observation `detalle` ("code: text")
    TicketTruncado,   // loginCms answers half a ticket
    CaeNoNumerico,    // FECAESolicitar approved with a CAE that is not digits
    RechazoConCae,    // FECAESolicitar refused without observations, a CAE in the answer
    TicketRechazado,  // the electronic-invoice service (600) or the registry refuses any ticket
    // Wrong answers, as a faulty or mixed-up service might give them (the
    // request itself is processed as usual):
    OtroNumero,       // the answer names the next voucher number (FECAESolicitar,
                      // FECompConsultar)
    OtroPuntoVenta,   // the answer names the next point of sale (FECAESolicitar,
                      // FECompConsultar, FECompUltimoAutorizado)
    OtroTipo,         // the answer names another voucher code (same operations)
    VencimientoDado,  // FECAESolicitar approves with the CAE due date `detalle`
    CaeDado,          // FECAESolicitar approves with the CAE `detalle`
    CaeRepetido,      // FECAESolicitar approves with the CAE it gave last time
    UltimoDado,       // FECompUltimoAutorizado answers the number `detalle`
  };
  struct Opciones {
    bool tls = false;
    int puerto = 0;
    long vigenciaTicket = 12 * 3600;  // seconds
    bool unTicketPorVez = false;      // refuse a new ticket while one is valid
    int demoraMs = 3000;
  };
  struct Domicilio {
    std::string direccion, localidad, codPostal, descripcionProvincia;
    int idProvincia = 0;
  };
  struct Persona {
    std::string cuit, dni;
    std::string tipoPersona = "FISICA";  // or "JURIDICA"
    std::string nombre, apellido, razonSocial;
    std::optional<Domicilio> domicilio;
    std::vector<int> impuestos;  // 30 VAT, 32 VAT exempt, 20 single-tax scheme ...
    std::string datoAdicional;
  };
  // One FECAESolicitar as it arrived.
  struct Solicitud {
    std::string cuit;
    int ptoVta = 0, cbteTipo = 0, concepto = 0, docTipo = 0, condicionIva = 0;
    std::string docNro, fecha, servDesde, servHasta, vtoPago, monId;
    std::string monCotizTexto, canMisMonExt;  // as sent ("" when absent)
    long desde = 0, hasta = 0;
    double total = 0, totConc = 0, neto = 0, opEx = 0, trib = 0, iva = 0, monCotiz = 0;
    struct Asociado {
      int tipo, ptoVta;
      long nro;
      std::string cuit, fecha;  // its issuer and date, as sent ("" when absent)
    };
    struct Alicuota {
      int id;
      double base, importe;
    };
    struct Tributo {
      int id;
      double base, importe;
      std::string alic;  // the rate as sent
    };
    std::vector<Asociado> asociados;
    std::vector<Alicuota> alicuotas;
    std::vector<Tributo> tributos;
    std::vector<std::pair<int, std::string>> opcionales;
    std::string resultado;  // "A", "R", or "" when it failed before
    std::vector<std::string> observaciones;
  };

  // `carpeta` receives "afip_ca_info.crt" (and the TLS server's files). The
  // registry starts with a few canned persons (see the constructor); more
  // can be added.
  explicit SimuladorAfip(std::string carpeta);
  SimuladorAfip(std::string carpeta, Opciones o);
  ~SimuladorAfip();
  bool Inicia(std::string& error);
  void Detener();

  std::string Url(Servicio s) const;
  std::string UrlPadronA13() const;
  std::string RutaCA() const;
  // The file of the numbers and vouchers authorised.
  std::string RutaAutorizados() const;
  const AutoridadPrueba& Autoridad() const { return *ac_; }
  // A shop's certificate and key for `cuit` signed by the test authority.
  bool EmiteCertificado(const std::string& cuit, const std::string& rutaCertificado,
                        const std::string& rutaClave, long desdeDias = -1,
                        long hastaDias = 365) const;

  // The next `veces` requests of the service (of its operation `operacion`
  // only, when given: "FECAESolicitar"...) meet the failure.
  void ProgramaFalla(Servicio s, Falla f, int veces = 1, std::string detalle = {},
                     std::string operacion = {});
  // The service no longer takes the tickets it granted so far (revoked, as
  // after the authority's keys changed); new ones are granted as usual.
  void OlvidaTickets();
  void FijaUltimo(const std::string& cuit, int ptoVta, int cbteTipo, long numero);
  long Ultimo(const std::string& cuit, int ptoVta, int cbteTipo) const;
  void AgregaPersona(Persona p);
  std::vector<Solicitud> Solicitudes() const;
  int Logins() const;                               // tickets granted
  int Pedidos(const std::string& operacion) const;  // requests of an operation

 private:
  struct Programada {
    Falla falla;
    int veces;
    std::string detalle, operacion;
  };
  struct Ticket {
    std::string token, sign, cuit, servicio;
    long long vence;
  };
  struct Autorizado {
    Solicitud s;
    std::string cae, vence;
  };
  ServidorHttp::Respuesta Atiende(const ServidorHttp::Peticion& p);
  ServidorHttp::Respuesta Wsaa(const std::string& cuerpo, std::optional<Falla> f);
  ServidorHttp::Respuesta Wsfe(const std::string& cuerpo, std::optional<Falla> f,
                               const std::string& detalle);
  ServidorHttp::Respuesta Padron(const std::string& cuerpo, bool a13, std::optional<Falla> f);
  // The operation element of a request (the first inside the SOAP body),
  // counted in Pedidos; an empty node when the request is not XML.
  pugi::xml_node LeeOperacion(const std::string& cuerpo, pugi::xml_document& doc,
                              std::string& operacion);
  std::optional<Programada> TomaFalla(Servicio s, const std::string& operacion);
  // The ticket of a request's credentials; "" when they are valid, else why not.
  std::string ValidaTicket(const std::string& token, const std::string& sign,
                           const std::string& cuit, const std::string& servicio) const;
  // The tickets, numbers and vouchers, from and to the folder's file
  // (with mutex_ held when writing); Guarda is false when it could not write.
  void LeeAutorizados();
  [[nodiscard]] bool GuardaAutorizados() const;

  std::string carpeta_;
  Opciones op_;
  std::unique_ptr<AutoridadPrueba> ac_;
  std::unique_ptr<ServidorHttp> http_;
  mutable std::mutex mutex_;
  std::map<Servicio, std::vector<Programada>> fallas_;
  std::vector<Ticket> tickets_;
  std::map<std::tuple<std::string, int, int>, long> ultimos_;
  std::map<std::tuple<std::string, int, int, long>, Autorizado> autorizados_;
  std::vector<Solicitud> solicitudes_;
  std::map<std::string, Persona> personas_;
  std::map<std::string, int> pedidos_;
  int logins_ = 0;
  std::string ultimoCae_;  // the last CAE granted (CaeRepetido)
};
