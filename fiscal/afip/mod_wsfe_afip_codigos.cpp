// Electronic-invoicing module: the authority's codes, the last authorised
// number, the stored authorisation and the CAE bar code. See mod_wsfe_afip.h.
#include <algorithm>
#include <array>
#include <cctype>

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "fiscal/afip/cae_pendientes.h"
#include "fiscal/afip/frmstatuspeticionrentas.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "platform/cls_utiles.h"
#include "platform/fallo_anotado.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/reporte_error.h"
#include "platform/rutas.h"
#include "session/globales.h"

namespace {

// One row of the voucher table: clave is the voucher type plus its letter, codigo the ordinary
// code and credito the one used when the caller asks for a credit invoice.
struct CodigoCpte {
  const char* clave;
  int codigo, credito;
};
// The FCM, NDM and NCM rows repeat the same code in both columns, so the credit flag changes
// nothing for them: FCM gives 51 either way, while FCA gives 1 or 201.
constexpr std::array<CodigoCpte, 12> kCodigos{{{"FCA", 1, 201},
                                               {"NDA", 2, 202},
                                               {"NCA", 3, 203},
                                               {"FCB", 6, 206},
                                               {"NDB", 7, 207},
                                               {"NCB", 8, 208},
                                               {"FCC", 11, 211},
                                               {"NDC", 12, 212},
                                               {"NCC", 13, 213},
                                               {"FCM", 51, 51},
                                               {"NDM", 52, 52},
                                               {"NCM", 53, 53}}};

// The code of a type-and-letter key as given (no trimming): 0 when none.
int CodigoDeClave(const std::string& clave, bool credito) {
  // Only the case is normalised. "fca" matches, but "FC A" finds no row and gives 0, so the
  // callers decide whether to trim before joining type and letter.
  const std::string k = MayusculasAscii(clave);
  for (const CodigoCpte& c : kCodigos)
    if (k == c.clave) return credito ? c.credito : c.codigo;
  return 0;
}

// Leading digits of a text as a number (none: 0).
long NumeroInicial(std::string_view t) {
  // Skips leading spaces, then reads up to the first character that is not a digit: " 0005-1"
  // gives 5, and "A5" gives 0 because no digit comes first.
  long n = 0;
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i)
    n = n * 10 + (t[i] - '0');
  return n;
}

// Pads on the left with zeros and never cuts: ("5", 3) gives "005", while a text already longer
// than ancho comes back whole, which would lengthen the bar code.
std::string Ceros(std::string_view digitos, size_t ancho) {
  std::string t(digitos);
  if (t.size() < ancho) t.insert(0, ancho - t.size(), '0');
  return t;
}

}  // namespace

// Trims the type but not the letter, so "FC " with "A" gives 1. An unknown combination gives 0.
int ModWSFE_Afip::CodigoCpteAfip(std::string_view TipoComprobante, std::string_view Letra,
                                 bool EsFacturaCredito) {
  return CodigoDeClave(Recorta(TipoComprobante) + std::string(Letra), EsFacturaCredito);
}

// Maps the system's document type to the authority's code in two stages: fixed codes first, then
// the description held in TA_TIPODOCUMENTO. What neither stage recognises ends as 99.
int ModWSFE_Afip::TipoDocumentoAfip(std::string_view Codigo) {
  const std::string c = Recorta(Codigo);
  if (c == "1" || c == "80") return 80;
  if (c == "2") return 86;
  if (c == "3") return 96;
  if (c == "4") return 89;
  std::string descripcion = gDB()
                                .DatosTabla("TA_TIPODOCUMENTO", c, "DESCRIPCION", "CODIGO",
                                            DB_Dll::kTexto, {}, true, false)
                                .ComoTexto();
  // Upper case, and dots, spaces and underscores passed for removal, bring the description to the
  // form of the keys below, which have none of them. The comparison is for the whole text, not a
  // part of it.
  descripcion = MayusculasAscii(gUtil().QuitaCaracteres(descripcion, ".", " ", "_"));
  static constexpr std::pair<const char*, int> kDescripciones[] = {
      {"CUIT", 80}, {"CUIL", 86},         {"CDI", 87}, {"LE", 89},
      {"LC", 90},   {"CIEXTRANJERA", 91}, {"DNI", 96}, {"PASAPORTE", 94}};
  for (const auto& [texto, codigo] : kDescripciones)
    if (descripcion == texto) return codigo;
  return 99;
}

int ModWSFE_Afip::CondicionIVAReceptor(std::string_view CondicionIva) {
  // The system's conditions (TA_CONDIVA) and the authority's receiver
  // conditions: 1 registered, 4 exempt, 5 final consumer, 6 single-tax
  // scheme, 7 not categorised, 9 customer abroad. The former "not
  // registered" condition is taken as registered, as its vouchers are of
  // letter A.
  const std::string c = Recorta(CondicionIva);
  // An unlisted or empty condition falls through to 0, which is not among the receiver conditions
  // and so tells the caller that nothing matched.
  static constexpr std::pair<const char*, int> kCondiciones[] = {
      {"1", 1}, {"2", 1}, {"3", 5}, {"4", 4}, {"5", 6}, {"6", 7}, {"7", 9}};
  for (const auto& [codigo, id] : kCondiciones)
    if (c == codigo) return id;
  return 0;
}

// Tells whether the voucher is already in the electronic vouchers view; UltimoNumeroAutorizado
// uses it to tell a stored approval from one still to be recovered.
bool ModWSFE_Afip::ExisteCpteElectronico(std::string_view TC, std::string_view IdComprobante) {
  Recordset rs;
  gDB().AbrirRecordset("Select * from V_MV_CPTE_ELECTRONICOS where tc = " + DB_Dll::SQLValue(TC) +
                           " and idcomprobante = " + DB_Dll::SQLValue(IdComprobante),
                       rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  // The state is tested before Eof, so a recordset that did not open counts as "not found". The
  // answer is taken before the recordset is closed.
  const bool existe = rs.State() != ad::StateClosed && !rs.Eof();
  gDB().CierraRecordset(rs);
  return existe;
}

// Check digit with weights 3 and 1, counting positions from one: odd ones weigh 3. For "1234",
// impares is 1+3=4 and pares 2+4=6, so total is 4*3+6=18 and the digit is 2. Anything but a digit
// raises a type mismatch.
std::string ModWSFE_Afip::DigitoVerificador(std::string_view Texto) {
  int impares = 0, pares = 0;
  for (size_t i = 0; i < Texto.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(Texto[i])))
      throw ErrorEjecucion(errnum::TypeMismatch, "Type mismatch");
    ((i % 2 == 0) ? impares : pares) += Texto[i] - '0';
  }
  const int total = impares * 3 + pares;
  // The outer remainder turns 10 into 0 when total is already a multiple of ten, so the result is
  // one character long; an empty text gives "0".
  return std::to_string((10 - total % 10) % 10);
}

// Builds the bar code text as CUIT (11), voucher code (3), point of sale (5), CAE, expiry date and
// check digit. Cuit, CodigoComprobante and VencimientoCAE are rewritten in the caller's variables
// in their padded form; PuntoVenta and CAE are left as they came.
std::string ModWSFE_Afip::CodigoBarraCAE(std::string& Cuit, std::string& PuntoVenta,
                                         std::string& CAE, std::string& VencimientoCAE,
                                         std::string& CodigoComprobante) {
  if (VencimientoCAE.find('/') != std::string::npos) {
    // day/month/year
    const size_t a = VencimientoCAE.find('/'), b = VencimientoCAE.find('/', a + 1);
    // Both slashes are needed to rearrange the date: "5/3/2024" becomes "20240305". A date without
    // slashes is used as it is.
    if (b != std::string::npos) {
      const std::string dia = Recorta(VencimientoCAE.substr(0, a));
      const std::string mes = Recorta(VencimientoCAE.substr(a + 1, b - a - 1));
      const std::string anio = Recorta(VencimientoCAE.substr(b + 1));
      VencimientoCAE = Ceros(anio, 4) + Ceros(mes, 2) + Ceros(dia, 2);
    }
  }
  Cuit = Ceros(std::to_string(NumeroInicial(gUtil().QuitaCaracteres(Cuit, "-", " ", "./"))), 11);
  CodigoComprobante = Ceros(std::to_string(NumeroInicial(CodigoComprobante)), 3);
  const std::string texto = Cuit + CodigoComprobante +
                            Ceros(std::to_string(NumeroInicial(PuntoVenta)), 5) + CAE +
                            VencimientoCAE;
  return texto + DigitoVerificador(texto);
}

// Asks the authority for the last authorised number and returns it as text. An empty result means
// failure, whereas "0" is a real answer, so callers must not treat the two alike.
std::string ModWSFE_Afip::UltimoNumeroAutorizado(std::string_view TipoComprobante,
                                                 std::string_view PuntoVenta,
                                                 std::string_view Letra,
                                                 std::string_view UnidadNegocio,
                                                 bool EsFacturaCredito) {
  // These variables live outside the steps because the lambdas share them by reference. Once fallo
  // is set, the steps in between return at once and the last one reports the reason.
  std::string resultado;
  bool fallo = false;
  long numero = 0;
  int codigo = 0;
  // An error raised in a step closes the status window, if there is one, before the general error
  // treatment is called.
  Pasos p("", [](const ErrorInfo& e, int botones, const std::string& rutina) {
    if (HayStatusPeticionRentas()) frmStatusPeticionRentas().Descarga();
    return gUtil().TratamientoError(e, rutina, botones);
  });
  p([&] { frmStatusPeticionRentas().Show(false); });
  p([&] {
    if (!PreparaServiciosAfip(UnidadNegocio)) {
      frmStatusPeticionRentas().agregaMensaje(gMensajeErrorAfip, 7);
      fallo = true;
    }
  });
  p([&] {
    if (fallo) return;
    // Joined without trimming, unlike CodigoCpteAfip: a type with trailing spaces gives 0 here and
    // ends in the message below.
    codigo = CodigoDeClave(std::string(TipoComprobante) + std::string(Letra), EsFacturaCredito);
    if (codigo == 0) {
      Prompt().MsgBox(
          "El tipo y letra de comprobante no es compatible con facturación electrónica, verifique "
          "los datos!!!",
          msg::Critical, "Atención");
      p.Termina();
    }
  });
  p([&] {
    if (fallo) return;
    frmStatusPeticionRentas().agregaMensaje("Obteniendo Número de Comprobante");
    if (!ObtieneTokenFirma(gCuitWSFE)) {
      frmStatusPeticionRentas().agregaMensaje(gMensajeErrorAfip, 7);
      fallo = true;
    }
  });
  p([&] {
    if (fallo) return;
    std::optional<long> ultimo = gWSFEv1->CompUltimoAutorizado(codigo, std::string(PuntoVenta));
    RegistraExcepcion(*gWSFEv1);
    // A refused ticket is renewed once, and the question asked again.
    const bool renovado = !ultimo && TicketRechazado(*gWSFEv1);
    // Happens only when there was no number and the ticket was refused. The second answer replaces
    // ultimo, and there is no third attempt.
    if (renovado) {
      if (!RenuevaTicket()) {
        fallo = true;
        frmStatusPeticionRentas().agregaMensaje(gMensajeErrorAfip, 7);
        return;
      }
      ultimo = gWSFEv1->CompUltimoAutorizado(codigo, std::string(PuntoVenta));
      RegistraExcepcion(*gWSFEv1);
    }
    // An answer that is not the one to this question names no number of
    // ours: the error log keeps why, besides the operator's box.
    if (gWSFEv1->RespuestaInvalida())
      AnotaFallo(ErrorInfo{5, gWSFEv1->Excepcion, "AFIP"}, "UltimoNumeroAutorizado",
                 UneRuta(CarpetaPrograma(), kArchivoLogErrores));
    // The 0 is only a filler when there was no answer; failure is decided below from ultimo
    // itself, since 0 can also be a genuine number.
    numero = ultimo.value_or(0);
    std::string errores;
    for (const std::string& e : gWSFEv1->Errores) {
      frmStatusPeticionRentas().agregaMensaje(e, 7);
      errores += (errores.empty() ? "" : "\r\n") + e;
    }
    if (!gWSFEv1->Excepcion.empty() || !gWSFEv1->Errores.empty() || !ultimo) {
      fallo = true;
      // Order of preference: the exception text, then a second refusal after renewal, then the
      // joined error list. All may be empty, and the last step then supplies a general message.
      gMensajeErrorAfip = !gWSFEv1->Excepcion.empty()             ? gWSFEv1->Excepcion
                          : renovado && TicketRechazado(*gWSFEv1) ? TicketRechazadoOtraVez(*gWSFEv1)
                                                                  : errores;
      frmStatusPeticionRentas().agregaMensaje(gMensajeErrorAfip, 7);
    }
  });
  p([&] {
    if (fallo) return;
    // An approval of this number that never reached the database: propose
    // the same number again, so that the next save takes that approval.
    const int pv = static_cast<int>(NumeroInicial(PuntoVenta));
    for (const CaePendientes::Entrada& e : CaePendientes(ArchivoPendientes()).Abiertas()) {
      // All four must agree, as each issuer, voucher code and point of sale has its own numbering.
      // Only the last authorised number is considered: with numero 120, a pending entry for 118 is
      // passed over.
      if (e.cuit != gCuitWSFE || e.tipoCpte != codigo || e.puntoVenta != pv || e.numero != numero)
        continue;
      // An approval already stored needs no recovery, so its number stays used.
      if (ExisteCpteElectronico(e.tc, e.idComprobante)) continue;
      frmStatusPeticionRentas().agregaMensaje("El comprobante " + std::to_string(numero) +
                                              " quedó autorizado sin registrar: se vuelve a "
                                              "proponer para recuperarlo");
      // With 120 authorised but not stored, 119 is returned and the next number proposed is 120
      // again. The break keeps this to a single step back, even with duplicate entries.
      numero -= 1;
      break;
    }
  });
  p([&] {
    if (fallo) {
      // Never a number 1 proposed from a failed request: no number, and the reason shown.
      frmStatusPeticionRentas().Hide();
      if (gMensajeErrorAfip.empty())
        gMensajeErrorAfip = "No se pudo obtener el último número autorizado por AFIP.";
      Prompt().MsgBox(gMensajeErrorAfip, msg::Critical, "Atención");
      resultado.clear();
      return;
    }
    // Clears the shared message, so that text from an earlier failure does not remain after a
    // success.
    gMensajeErrorAfip.clear();
    resultado = std::to_string(numero);
    frmStatusPeticionRentas().Hide();
  });
  return resultado;
}
