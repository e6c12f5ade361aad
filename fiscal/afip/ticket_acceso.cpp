// Access tickets: reuse and renewal; see ticket_acceso.h.
#include "fiscal/afip/ticket_acceso.h"

#include <cerrno>
#include <cstdio>

#include "fiscal/afip/archivo_privado.h"
#include "fiscal/afip/wsaa.h"
#include "platform/fallo_anotado.h"
#include "platform/reporte_error.h"
#include "platform/rutas.h"

// Gets the token and sign of one service from a file kept per CUIT and service, or from the
// authentication service when that file gives nothing usable. Obtiene tries the file first, then
// signs a request, logs in and stores the new ticket; Descarta removes the file so that the next
// Obtiene has to log in. Both reach the file through Archivo, so a change in its naming also
// leaves the tickets already stored unused.
std::string TicketAcceso::Archivo(const std::string& cuit, const std::string& servicio) {
  const std::string nombre = servicio == "wsfe" ? cuit + ".xml" : cuit + "_" + servicio + ".xml";
  return UneRuta(CarpetaPrograma(), nombre);
}

TicketAcceso::Resultado TicketAcceso::Obtiene(WSAA& wsaa, const Pedido& p) {
  Resultado r;
  const std::string archivo = Archivo(p.cuit, p.servicio);
  if (p.reutiliza) {
    if (std::optional<std::string> guardado = ArchivoPrivado::Lee(archivo)) {
      // The line ending added when the ticket was stored is taken off, so that a reused ticket has
      // the same text as a new one.
      while (!guardado->empty() && (guardado->back() == '\n' || guardado->back() == '\r'))
        guardado->pop_back();
      if (wsaa.AnalizarXml(*guardado) && !wsaa.Expirado()) {
        r.token = wsaa.ObtenerTagXml("token");
        r.sign = wsaa.ObtenerTagXml("sign");
        r.ticket = *guardado;
        r.reutilizado = !r.token.empty() && !r.sign.empty();
        if (r.reutilizado) return r;
      }
    }
  }
  r = Resultado();
  const std::string tra = wsaa.CreateTRA(p.servicio, 36000);
  const std::string cms = wsaa.SignTRA(tra, p.certificado, p.clave);
  // An empty text means that signing failed. LoginCMS must not run then: it clears Excepcion, and
  // the reason copied to r.error below would be lost.
  if (!cms.empty()) {
    wsaa.Conectar({}, p.urlWsaa, {}, {}, p.rutaCA);
    r.ticket = wsaa.LoginCMS(cms);
    // A ticket that cannot be kept is still used now; the error log says why
    // the next session asks for a new one (which the authority refuses
    // while this one is valid).
    if (p.reutiliza && !r.ticket.empty() && !ArchivoPrivado::Escribe(archivo, r.ticket + "\r\n"))
      AnotaFallo(ErrorInfo{75, "No se pudo guardar el ticket de acceso en " + archivo, "WSAA"},
                 "TicketAcceso::Obtiene", UneRuta(CarpetaPrograma(), kArchivoLogErrores));
    r.token = wsaa.token();
    r.sign = wsaa.sign();
  }
  r.error = wsaa.Excepcion;
  r.inalcanzable = wsaa.Inalcanzable();
  return r;
}

bool TicketAcceso::Descarta(const std::string& cuit, const std::string& servicio) {
  const std::string archivo = Archivo(cuit, servicio);
  // A file that was not there counts as dropped.
  return std::remove(archivo.c_str()) == 0 || errno == ENOENT;
}
