// Electronic-invoicing module: set-up of the services, access ticket and the
// exception log. See mod_wsfe_afip.h.
#include "fiscal/afip/mod_wsfe_afip.h"

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "fiscal/afip/archivo_privado.h"
#include "fiscal/afip/cliente_http.h"
#include "fiscal/afip/frmstatuspeticionrentas.h"
#include "fiscal/afip/ticket_acceso.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fallo_anotado.h"
#include "platform/pasos.h"
#include "platform/reporte_error.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"

namespace {

// Prepares the electronic-invoicing services and obtains the access ticket they need.
// PreparaServiciosAfip has to run first: it fills the shared CUIT, addresses and file paths and
// creates gWSAA and gWSFEv1. ObtieneTokenFirma then gets token and signature, hands them to
// gWSFEv1, connects and tests the service. For a ticket the service refuses, TicketRechazado
// recognises the error, RenuevaTicket discards the stored ticket and asks again, and
// TicketRechazadoOtraVez words a second refusal. Both set-up methods return false on failure, with
// the operator's text in gMensajeErrorAfip.
std::string Setting(const char* clave) { return Recorta(ModGlobal::Cfg(clave)); }

// A certificate or key path of the settings; a relative one lies in the program folder.
std::string RutaArchivo(const std::string& ruta) {
  if (ruta.empty()) return ruta;
  return RutaEnCarpetaPrograma(ruta);
}

const char* const kVerifique = "Por favor, verifique los datos desde la Configuración del Sistema.";

}  // namespace

// An unset AFIP_TIMEOUT gives the default without a note. A value that EsperaValida refuses is
// written to the error log and replaced by the default, so a bad setting does not stop the
// invoicing.
double ModWSFE_Afip::TiempoEspera() {
  const std::string v = Setting("AFIP_TIMEOUT");
  if (v.empty()) return ClienteHttp::kEsperaPorDefecto;
  const double s = gUtil().TextoADoble(v);
  if (ClienteHttp::EsperaValida(s)) return s;
  // A time-out too short fails every request; one too long (or none) holds
  // the save's transaction open while the authority stays silent.
  char rango[64];
  std::snprintf(rango, sizeof rango, "%.0f a %.0f", ClienteHttp::kEsperaMinima,
                ClienteHttp::kEsperaMaxima);
  AnotaFallo(ErrorInfo{380,
                       "El valor \"" + v + "\" de AFIP_TIMEOUT no es un tiempo de espera válido (" +
                           rango + " segundos): se usan 30 segundos.",
                       "AFIP"},
             "TiempoEspera", UneRuta(CarpetaPrograma(), kArchivoLogErrores));
  return ClienteHttp::kEsperaPorDefecto;
}

// An empty result means there is no log folder; callers must test for it before writing, as
// RegistraFalla does. ArchivoPendientes follows the same rule.
std::string ModWSFE_Afip::ArchivoExcepciones() {
  const std::string carpeta = ArchivoPrivado::CarpetaLog();
  return carpeta.empty() ? std::string() : UneRuta(carpeta, "excepcion.txt");
}

std::string ModWSFE_Afip::ArchivoPendientes() {
  const std::string carpeta = ArchivoPrivado::CarpetaLog();
  return carpeta.empty() ? std::string() : UneRuta(carpeta, "cae_pendientes.log");
}

// The module keeps ownership. Each call destroys the previous object, so a pointer from an earlier
// call must not be used afterwards.
WSAA* ModWSFE_Afip::CreaObjetoWSAA() {
  gWSAA = std::make_unique<WSAA>();
  return gWSAA.get();
}

// The new object carries no token, signature or CUIT from the previous one; ObtieneTokenFirma has
// to run before it can be used for vouchers.
WSFEv1* ModWSFE_Afip::CreaObjetoWSFEv1() {
  gWSFEv1 = std::make_unique<WSFEv1>();
  return gWSFEv1.get();
}

// Does nothing when the object holds no exception, so it can follow a service call without a test.
void ModWSFE_Afip::RegistraExcepcion(const WSFEv1& Objeto) {
  if (Objeto.Excepcion.empty()) return;
  RegistraFalla(Objeto.Excepcion + "\r\n" + Objeto.Traceback, Objeto);
}

// Stores the text with the last request and response. It throws when there is no log folder or the
// writing fails, so callers need a catch.
void ModWSFE_Afip::RegistraFalla(const std::string& Texto, const WSFEv1& Objeto) {
  const std::string archivo = ArchivoExcepciones();
  const std::string entrada =
      Texto + "\r\n" + Objeto.XMLRequest + "\r\n" + Objeto.XMLResponse + "\r\n";
  if (archivo.empty() || !ArchivoPrivado::Agrega(archivo, entrada))
    throw ErrorEjecucion(75, "No se pudo escribir el registro de excepciones de AFIP " + archivo);
}

bool ModWSFE_Afip::TicketRechazado(const WSFEv1& Objeto) {
  // A match at position 0 means the error begins with the code, and the colon closes it: "600:
  // texto" counts, "6001: texto" and "1600: texto" do not.
  for (const std::string& e : Objeto.Errores)
    if (e.rfind("600:", 0) == 0 || e.rfind("601:", 0) == 0) return true;
  return false;
}

bool ModWSFE_Afip::RenuevaTicket() {
  frmStatusPeticionRentas().agregaMensaje("AFIP rechazó el ticket de acceso: se pide uno nuevo");
  // The stored ticket is no longer good (the service restarted with new
  // keys, or the ticket was revoked): kept, it would be sent again and again.
  if (!TicketAcceso::Descarta(Recorta(gCuitWSFE), "wsfe")) {
    gMensajeErrorAfip = "AFIP rechazó el ticket de acceso y no se pudo borrar el guardado (" +
                        TicketAcceso::Archivo(Recorta(gCuitWSFE), "wsfe") +
                        "): bórrelo y vuelva a intentarlo.";
    return false;
  }
  // With the stored ticket gone there is nothing to reuse, so this asks for a new one and also
  // connects and tests the service again.
  return ObtieneTokenFirma(gCuitWSFE);
}

// The errors are joined one per line, with the line break only between them. The text is returned
// whether or not it could be logged.
std::string ModWSFE_Afip::TicketRechazadoOtraVez(const WSFEv1& Objeto) {
  std::string errores;
  for (const std::string& e : Objeto.Errores) errores += (errores.empty() ? "" : "\r\n") + e;
  const std::string mensaje =
      "AFIP rechazó el ticket de acceso también después de pedir uno nuevo:\r\n" + errores +
      "\r\nVerifique el certificado, la clave privada y el C.U.I.T. de la facturación "
      "electrónica en la Configuración del Sistema.";
  try {
    RegistraFalla(mensaje, Objeto);
  } catch (const ErrorEjecucion& e) {
    // The operator reads the refusal either way; the log's failure is added to it.
    return mensaje + "\r\n" + e.what();
  }
  return mensaje;
}

// An empty UnidadNegocio means the general settings. The checks stop at the first failure, so the
// operator reads about one problem at a time.
bool ModWSFE_Afip::PreparaServiciosAfip(std::string_view UnidadNegocio) {
  gErrorAfip = false;
  gMensajeErrorAfip.clear();
  // Set by the unit's step and read by the later ones: it decides whether the general certificate
  // settings are used and how a missing path is worded.
  bool deUnidad = false;
  Pasos p("", [](const ErrorInfo& e, int botones, const std::string& rutina) {
    // Nothing after this clears the flag again, so one failed step makes the final result false
    // even when the remaining steps run.
    gErrorAfip = true;
    gMensajeErrorAfip = e.Description;
    return gUtil().TratamientoError(e, rutina, botones);
  });
  std::string equipo;
  p([&] { equipo = Recorta(gEquipo().NombrePC()); });
  p([&] {
    gCuitWSFE = gUtil().QuitaCaracteres(Setting("WSFE_CUIT"), "-");
    gUrlWSAA = Setting("WSAA_URL");
    gUrlWSFE = Setting("WSFE_URL");
  });
  p([&] {
    const std::string unidad = Recorta(UnidadNegocio);
    if (unidad.empty()) return;
    Recordset rs;
    // The argument was trimmed, so the stored code loses its leading spaces too: "   1" in the
    // table matches "1".
    gDB().AbrirRecordset(
        "SELECT * FROM V_TA_UNIDADNEGOCIO WHERE LTRIM(Codigo)=" + DB_Dll::SQLValue(unidad), rs,
        nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
    if (rs.State() != ad::StateClosed && !rs.Eof()) {
      const std::string usa = Recorta(gUtil().NuloATexto(rs("usaefc").Value()));
      // The flag may arrive as a number or as a word: "1", "True" and "Verdadero" switch the unit
      // on; an empty text or "0" leaves the general settings in force.
      deUnidad = usa == "1" || IgualesSinCaso(usa, "true") || IgualesSinCaso(usa, "verdadero");
      if (deUnidad) {
        const std::string cuit = Recorta(gUtil().NuloATexto(rs("CUIT").Value()));
        // A unit without a CUIT keeps the one from WSFE_CUIT. Its two paths have no such fallback:
        // an empty one is reported by the checks below.
        if (!cuit.empty()) gCuitWSFE = gUtil().QuitaCaracteres(cuit, "-");
        gRutaCertificado = RutaArchivo(Recorta(gUtil().NuloATexto(rs("RUTA_CRT").Value())));
        gRutaClavePrivada = RutaArchivo(Recorta(gUtil().NuloATexto(rs("RUTA_KEY").Value())));
      }
    }
    gDB().CierraRecordset(rs);
  });
  p([&] {
    if (deUnidad) return;
    // One computer, named in PC_EFC2, may use a second certificate and key. The empty test is
    // needed because an unknown computer name would otherwise equal an unset PC_EFC2 and select
    // the second pair.
    const bool segundo = !equipo.empty() && IgualesSinCaso(equipo, Setting("PC_EFC2"));
    gRutaCertificado = RutaArchivo(Setting(segundo ? "RUTA_CRT_2" : "RUTA_CRT"));
    gRutaClavePrivada =
        RutaArchivo(Setting(segundo ? "RUTA_ARCHIVOPRIVADA_2" : "RUTA_ARCHIVOPRIVADA"));
  });
  p([&] { gRutaCertificadoCA = gUtil().AgregaBarra(CarpetaPrograma()) + "afip_ca_info.crt"; });
  if (p.Abandonada()) return false;

  const auto falla = [](const std::string& texto) {
    gErrorAfip = true;
    gMensajeErrorAfip = texto + "\r\n" + kVerifique;
    return false;
  };
  if (gUrlWSAA.empty())
    return falla(
        "La URL para el servicio Web de Autenticación y Autorización (WSAA) no está "
        "correctamente configurada. ");
  if (gUrlWSFE.empty())
    return falla(
        "La URL para el servicio Web de Facturación Electrónica (WSFE) no está correctamente "
        "configurada. ");
  if (gCuitWSFE.empty())
    return falla(
        "El C.U.I.T. para el servicio Web de Facturación Electrónica (WSFE) no está "
        "correctamente configurado. ");
  // The CAE is asked for the CUIT the voucher prints and puts in its QR.
  std::string razonSocial, cuitEmpresa;
  p([&] {
    ModGlobalConsultas::ObtieneRazonSocialCuit(Recorta(UnidadNegocio), razonSocial, cuitEmpresa);
  });
  if (p.Abandonada()) return false;
  cuitEmpresa = gUtil().QuitaCaracteres(Recorta(cuitEmpresa), "-");
  // Both sides have lost their dashes, so "20-12345678-9" and "20123456789" agree. When the
  // company's CUIT is empty there is nothing to compare, and the check is passed over.
  if (!cuitEmpresa.empty() && cuitEmpresa != Recorta(gCuitWSFE))
    return falla("El C.U.I.T. para el servicio Web de Facturación Electrónica (" +
                 Recorta(gCuitWSFE) + ") no es el C.U.I.T. de la empresa (" + cuitEmpresa +
                 "), que se imprime en el comprobante y en su código QR: no se pide el CAE. ");
  // The certificate and key are only checked for a configured path here, while the authority's
  // file below must exist on disk.
  if (gRutaCertificado.empty())
    return falla(deUnidad ? "La Ruta para el Certificado CRT no está correctamente configurada "
                            "en la unidad de negocio. "
                          : "La Ruta para el Certificado CRT no está correctamente configurada. ");
  if (gRutaClavePrivada.empty())
    return falla(deUnidad ? "La Ruta para el Certificado Privada no está correctamente "
                            "configurada en la unidad de negocio. "
                          : "La Ruta para el Certificado Privada no está correctamente "
                            "configurada. ");
  if (!ModGlobal::ExisteArchivo(gRutaCertificadoCA)) {
    gErrorAfip = true;
    gMensajeErrorAfip = "No se encuentra el certificado de la autoridad de certificante \r\n" +
                        gRutaCertificadoCA +
                        "\r\nPor favor, comuniquese con el administrador del sistema.";
    return false;
  }
  // The objects are replaced only after the checks have passed; a configuration failure leaves any
  // earlier pair in place.
  frmStatusPeticionRentas().agregaMensaje("Creando Objecto WSAA");
  if (!CreaObjetoWSAA()) {
    gErrorAfip = true;
    gMensajeErrorAfip =
        "No se encuentra la biblioteca WSAA.DLL o la misma no esta registrada correctamente, "
        "verifiquelo y vuelva a intentarlo";
    return false;
  }
  frmStatusPeticionRentas().agregaMensaje("Creando Objecto WSFEv1");
  if (!CreaObjetoWSFEv1()) {
    gErrorAfip = true;
    gMensajeErrorAfip =
        "No se encuentra la biblioteca WSFEv1.DLL o la misma no esta registrada correctamente, "
        "verifiquelo y vuelva a intentarlo";
  }
  return !gErrorAfip;
}

// Turns a standard exception into false and a message, but does not set gErrorAfip: callers must
// go by the return value.
bool ModWSFE_Afip::ObtieneTokenFirma(std::string_view Cuit) {
  try {
    if (!gWSAA || !gWSFEv1) {
      gMensajeErrorAfip = "Los servicios de AFIP no fueron preparados.";
      return false;
    }
    const std::string cuit(Cuit);
    gArchivoTicket = TicketAcceso::Archivo(cuit, "wsfe");
    // Cleared before the request, so an exception on the way does not leave the former token and
    // signature in use.
    gToken.clear();
    gFirma.clear();
    const double espera = TiempoEspera();
    gWSAA->FijaTiempoEspera(espera);
    frmStatusPeticionRentas().agregaMensaje("Obteniendo Token y Firma");
    TicketAcceso::Pedido pedido;
    pedido.servicio = "wsfe";
    pedido.cuit = cuit;
    pedido.certificado = gRutaCertificado;
    pedido.clave = gRutaClavePrivada;
    pedido.urlWsaa = gUrlWSAA;
    pedido.rutaCA = gRutaCertificadoCA;
    // Reuse is the default; only "SI" in NoReutilizarTicketAcceso turns it off.
    pedido.reutiliza = !IgualesSinCaso(ModGlobal::Cfg("NoReutilizarTicketAcceso"), "SI");
    const TicketAcceso::Resultado t = TicketAcceso::Obtiene(*gWSAA, pedido);
    gToken = t.token;
    gFirma = t.sign;
    gTicketAcceso = t.ticket;
    // An error stops the work only when no stored ticket was reused; with a reused one the ticket
    // is used despite the error text.
    if (!t.reutilizado && !t.error.empty()) {
      gMensajeErrorAfip = t.error;
      return false;
    }

    gWSFEv1->token = gToken;
    gWSFEv1->sign = gFirma;
    gWSFEv1->CUIT = cuit;
    // With throwing switched off, a failure of the service is read from Excepcion, which is why
    // that field is tested after Conectar and again after Dummy.
    gWSFEv1->LanzarExcepciones = false;
    gWSFEv1->FijaTiempoEspera(espera);

    frmStatusPeticionRentas().agregaMensaje("Conectando al WSFE");
    gWSFEv1->Conectar({}, gUrlWSFE, {}, {}, gRutaCertificadoCA);
    RegistraExcepcion(*gWSFEv1);
    if (!gWSFEv1->Excepcion.empty()) {
      frmStatusPeticionRentas().agregaMensaje(gWSFEv1->Excepcion);
      gMensajeErrorAfip = gWSFEv1->Excepcion;
      return false;
    }
    (void)gWSFEv1->DebugLog();
    gWSFEv1->Dummy();
    RegistraExcepcion(*gWSFEv1);
    if (!gWSFEv1->Excepcion.empty()) {
      gMensajeErrorAfip = gWSFEv1->Excepcion;
      return false;
    }
    // The three states are shown to the operator but not judged: whatever they say, the result is
    // true once Dummy has ended without an exception.
    frmStatusPeticionRentas().agregaMensaje("appserver status " + gWSFEv1->AppServerStatus);
    frmStatusPeticionRentas().agregaMensaje("dbserver status " + gWSFEv1->DbServerStatus);
    frmStatusPeticionRentas().agregaMensaje("authserver status " + gWSFEv1->AuthServerStatus);
    return true;
  } catch (const std::exception& e) {
    gMensajeErrorAfip = e.what();
    return false;
  }
}
