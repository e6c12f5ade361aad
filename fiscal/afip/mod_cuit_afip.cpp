// The taxpayer registry look-up; see mod_cuit_afip.h.
#include "fiscal/afip/mod_cuit_afip.h"

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "fiscal/afip/cls_padron_afip.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"

namespace {

// Looks a person up in the tax registry and returns the data through reference arguments.
// ConsultaPadronCuit reads the credentials with LeeCredenciales, logs on, asks for the person and
// copies the answer last, with CondicionIvaSistema translating the VAT condition. A failed log-on
// or query ends the sequence before the copying step. HayError is written only on those failures,
// so the caller has to clear it beforehand.
bool EstadisticasAbiertas() { return gDBEstadisticas().gCnn.State() != ad::StateClosed; }

struct Credenciales {
  std::string cuit, certificado, clave;
};

Credenciales LeeCredenciales() {
  Credenciales c;
  // This CUIT is the fallback: the sources below replace it only when theirs is not blank.
  if (EstadisticasAbiertas()) c.cuit = Recorta(ModGlobal::CfgQK("CuitSistemas"));
  if (IgualesSinCaso(ModGlobal::Cfg("UsaFCElectronica"), "SI")) {
    Recordset rs;
    gDB().AbrirRecordset("SELECT TOP 1 * FROM V_TA_UNIDADNEGOCIO WHERE USAEFC=1", rs, nullptr,
                         ad::OpenForwardOnly, ad::LockReadOnly);
    if (rs.State() != ad::StateClosed && !rs.Eof()) {
      c.certificado = Recorta(gUtil().NuloATexto(rs("RUTA_CRT").Value()));
      c.clave = Recorta(gUtil().NuloATexto(rs("RUTA_KEY").Value()));
      const std::string cuit = Recorta(gUtil().NuloATexto(rs("CUIT").Value()));
      if (!cuit.empty()) c.cuit = cuit;
    } else {
      c.certificado = Recorta(ModGlobal::Cfg("RUTA_CRT"));
      c.clave = Recorta(ModGlobal::Cfg("RUTA_ARCHIVOPRIVADA"));
      const std::string cuit = Recorta(ModGlobal::Cfg("WSFE_CUIT"));
      if (!cuit.empty()) c.cuit = cuit;
    }
    gDB().CierraRecordset(rs);
  } else if (EstadisticasAbiertas()) {
    c.certificado = Recorta(ModGlobal::CfgQK("CertificadoSistemas"));
    c.clave = Recorta(ModGlobal::CfgQK("ClavePrivadaSistemas"));
  }
  // The CUIT is turned into a number for the log-on, so its separators go first: "20-12345678-9"
  // becomes "20123456789".
  c.cuit = gUtil().QuitaCaracteres(c.cuit, "-", " ");
  c.certificado = c.certificado.empty() ? UneRuta(CarpetaPrograma(), "Certificado.crt")
                                        : RutaEnCarpetaPrograma(c.certificado);
  c.clave =
      c.clave.empty() ? UneRuta(CarpetaPrograma(), "CPrivada.key") : RutaEnCarpetaPrograma(c.clave);
  return c;
}

constexpr const char* kSitioInactivo =
    "Error al intentar obtener los datos del sitio \r\n\r\n\r\nPosibles motivos del error: \r\n"
    "El sitio esta inactivo temporalmente\r\n-Puede volver a intentarlo mas tarde...\r\n\r\n"
    "RECOMENDAMOS COMPLETAR LA INFORMACION MANUALMENTE";

}  // namespace

// Several registry numbers share one system code, for example 6, 12, 13 and 14 all give "5". A
// number outside the list gives "1", the same as 1 and 11.
std::string ModCuitAFIP::CondicionIvaSistema(long c) {
  switch (c) {
    case 1:
    case 11:
      return "1";
    case 2:
      return "2";
    case 5:
    case 10:
      return "3";
    case 4:
      return "4";
    case 6:
    case 12:
    case 13:
    case 14:
      return "5";
    case 7:
      return "6";
    case 8:
    case 9:
      return "7";
    default:
      return "1";
  }
}

void ModCuitAFIP::ConsultaPadronCuit(std::string& Cuit, std::string& Nombre,
                                     std::string& TipoDocumento, std::string& NumeroDocumento,
                                     std::string& Calle, std::string& Localidad,
                                     std::string& CodigoPostal, std::string& Provincia,
                                     std::string& CondicionIva, int& HayError, std::string& Mensaje,
                                     bool EsDni) {
  Pasos p("ConsultaPadronCuit", [](const ErrorInfo& e, int botones, const std::string& rutina) {
    return gUtil().TratamientoError(e, rutina, botones);
  });
  ClsPadronAfip padron;
  ClsPersonaAfip persona;
  Credenciales c;
  bool ok = false;
  // A refusal is an error of its own: the caller keeps what it had.
  const auto rechazo = [&] {
    Prompt().MsgBox(padron.UltimoError, msg::OKOnly);
    Mensaje = padron.UltimoError;
    HayError = 1;
    p.Termina();
  };
  const auto inalcanzable = [&] {
    Mensaje = kSitioInactivo;
    HayError = -1;
    p.Termina();
  };
  p([&] { c = LeeCredenciales(); });
  p([&] {
    // A double holds the eleven digits of a CUIT exactly, which a 32-bit integer could not.
    padron.CuitSolicitante = gUtil().TextoADoble(c.cuit);
    // Fixed here: no setting sends this look-up to a test registry.
    padron.ModoProduccion = true;
    padron.Autentica(c.certificado, c.clave, ok);
    if (ok) return;
    // The time-out is asked about before the refusal is assumed, because both arrive as ok false
    // and the caller must tell them apart by HayError.
    if (padron.TiempoAgotado()) return inalcanzable();
    rechazo();
  });
  p([&] {
    const std::string numero = Recorta(Cuit);
    // Only digits pass, so the caller must remove dashes first: "20-12345678-9" is refused, as is
    // an empty number.
    if (numero.empty() || numero.find_first_not_of("0123456789") != std::string::npos)
      throw ErrorEjecucion(errnum::TypeMismatch, "El número a consultar no es válido: " + numero);
    padron.ConsultaPersona(gUtil().TextoADoble(numero), persona, ok);
    if (ok) return;
    if (padron.TiempoAgotado()) return inalcanzable();
    rechazo();
  });
  p([&] {
    Nombre = persona.Nombre;
    // EsDni does not change the query, only which number and document type go back.
    if (EsDni) {
      TipoDocumento = "3";
      NumeroDocumento = persona.NumeroDocumento;
    } else {
      NumeroDocumento = persona.Cuit;
      TipoDocumento = "1";
    }
    const ClsDomicilioAfip& d = persona.Domicilio;
    // The address is replaced as a whole or not at all: without a street line the caller keeps its
    // own street, town, postal code and province, and the two sources are not mixed.
    if (!d.Direccion.empty()) {
      Calle = d.Direccion;
      Localidad = !d.Localidad.empty() ? d.Localidad : d.LocalidadAlternativa;
      CodigoPostal = d.CodigoPostal;
      Provincia = std::to_string(d.IdProvincia);
    }
    Mensaje = persona.DatoAdicional;
    CondicionIva = CondicionIvaSistema(persona.CondicionIva);
  });
}
