// ModWSFE_Afip: the electronic-invoicing module. It prepares the tax
// authority's services (settings, certificates, access ticket), gives the
// sales screen the last number the authority authorised, asks for the CAE of
// an electronic voucher inside the save's transaction and hands back the
// statements that record the answer, maps vouchers and documents to the
// authority's codes and builds the CAE bar code.
//
// Members are static; the module state below lives for the whole run and is
// refreshed by every numbering (UltimoNumeroAutorizado), which leaves gWSFEv1
// connected and authorised for the CAE request of the save that follows.
//
// How the save and the sales screen plug in:
//
//   // numbering of an electronic FC, NC or ND (sales screen):
//   std::string ultimo = ModWSFE_Afip::UltimoNumeroAutorizado("FC", "0003", "B", gUnidadNegocio);
//   if (ultimo.empty())  -> no number (incompatible type, or unexpected failure)
//   else if (!ModWSFE_Afip::gMensajeErrorAfip.empty()) -> show it: the number is not known
//   else number = stol(ultimo) + 1;
//
//   // save, with its transaction open, after the voucher's statements ran:
//   std::string sentencias, mensaje;
//   if (!ModWSFE_Afip::SolicitaCAE(tc, idComprobante, sentencias, mensaje, n1, n2, n3, fce)
//       || !ModWSFE_Afip::GrabaRegistroElectronico(sentencias, mensaje)) {
//     ROLLBACK; show mensaje + "\r\n" + "No se pudo generar la factura electronica";
//   } else COMMIT;
//
// Failures: every routine reports through gMensajeErrorAfip or the message
// it returns; none shows a box of its own except the unexpected run-time
// errors, which go to the utility library's error box. Every exchange with
// the authority has the time-out of the setting AFIP_TIMEOUT (seconds, 30
// when missing), so the save's transaction waits at most that long.
//
// Approvals that were not stored: every approval (and every request whose
// answer was lost: time-out, dropped connection) is written first to the
// owner-only log "cae_pendientes.log" of the program's log folder, with the
// voucher's identity, CAE, due date, document, total and date. It stays
// pending until the database holds the voucher's electronic record. The next
// numbering of that voucher type at that point of sale proposes the same
// number again, and the next CAE request for it asks the authority for the
// voucher it holds (FECompConsultar): when the type, number, document, total
// and date match, that authorisation is taken instead of a new one; when
// they differ the operator is told which voucher the authority holds, so it
// can be annulled with a credit note, and the numbering moves on.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "fiscal/afip/wsaa.h"
#include "fiscal/afip/wsfev1.h"
#include "platform/tipo_importe.h"

class ModWSFE_Afip {
 public:
  // ---- Module state.
  static inline bool gErrorAfip = false;
  static inline std::string gMensajeErrorAfip;
  static inline std::string gCuitWSFE, gUrlWSAA, gUrlWSFE;
  static inline std::string gRutaCertificado, gRutaClavePrivada, gRutaCertificadoCA;
  static inline std::unique_ptr<WSAA> gWSAA;
  static inline std::unique_ptr<WSFEv1> gWSFEv1;
  static inline std::string gToken, gFirma, gArchivoTicket, gTicketAcceso;

  // ---- Set-up and access ticket.

  // Reads the settings WSFE_CUIT, WSAA_URL, WSFE_URL, PC_EFC2, RUTA_CRT(_2),
  // RUTA_ARCHIVOPRIVADA(_2) (a business unit with USAEFC set supplies its own
  // CUIT and certificate pair), checks them and the certifying authority's
  // certificate "afip_ca_info.crt" of the program folder, and creates the
  // two service clients. A relative certificate or key path is taken inside
  // the program folder. False with gErrorAfip and gMensajeErrorAfip set.
  static bool PreparaServiciosAfip(std::string_view UnidadNegocio);
  // Obtains the access ticket (the stored one while valid, unless
  // NoReutilizarTicketAcceso is SI), gives it to gWSFEv1 with the CUIT,
  // connects it and runs its availability test. False with gMensajeErrorAfip set.
  static bool ObtieneTokenFirma(std::string_view Cuit);
  // Whether the electronic-invoice service refused the access ticket of the
  // last request (600 ValidacionDeToken, 601 CUIT not in the ticket): the
  // request was not processed, so it may be sent again.
  static bool TicketRechazado(const WSFEv1& Objeto);
  // After such a refusal: drops the stored ticket, asks the authentication
  // service for a new one and gives it to gWSFEv1 (ObtieneTokenFirma).
  // False with gMensajeErrorAfip set.
  [[nodiscard]] static bool RenuevaTicket();
  // The operator's message when the service refuses the new ticket too
  // (`Errores`: what it answered); the refusal is written to the exception
  // log. Callers renew a ticket once per request, never more.
  static std::string TicketRechazadoOtraVez(const WSFEv1& Objeto);
  static WSAA* CreaObjetoWSAA();
  static WSFEv1* CreaObjetoWSFEv1();
  // Appends the client's failure (Excepcion, Traceback, XMLRequest,
  // XMLResponse, token and sign blanked) to the exception log; nothing when
  // Excepcion is empty.
  static void RegistraExcepcion(const WSFEv1& Objeto);
  // Appends `Texto` and the client's last exchange (token and sign blanked)
  // to the exception log; throws ErrorEjecucion 75 when it cannot.
  static void RegistraFalla(const std::string& Texto, const WSFEv1& Objeto);
  // "<program folder>/log/excepcion.txt".
  static std::string ArchivoExcepciones();
  // Seconds of every exchange: the setting AFIP_TIMEOUT, 30 when missing.
  static double TiempoEspera();

  // ---- Codes, last number, stored authorisation, bar code.

  // Voucher type and letter to the authority's voucher code (0: none).
  static int CodigoCpteAfip(std::string_view TipoComprobante, std::string_view Letra,
                            bool EsFacturaCredito);
  // The system's document type code to the authority's document code.
  static int TipoDocumentoAfip(std::string_view Codigo);
  // The system's VAT condition code (TA_CONDIVA) to the authority's
  // CondicionIVAReceptorId; 0 for a code without one (the field is then not
  // sent and the authority refuses the voucher with its observation).
  static int CondicionIVAReceptor(std::string_view CondicionIva);
  // The last number the authority authorised (see the top for the number
  // given back while an approval waits to be recorded); "0" when the request
  // failed (gMensajeErrorAfip tells why), "" when the type and letter have
  // no code or an unexpected error was left. An answer for another point of
  // sale or voucher code, or a number below 0 or with no next number of
  // eight digits, gives no number; the error log keeps why. `EsFacturaCredito`: the credit
  // invoice (FCE) series of the type.
  static std::string UltimoNumeroAutorizado(std::string_view TipoComprobante,
                                            std::string_view PuntoVenta, std::string_view Letra,
                                            std::string_view UnidadNegocio,
                                            bool EsFacturaCredito = false);
  // Whether V_MV_CPTE_ELECTRONICOS holds a row for the voucher.
  static bool ExisteCpteElectronico(std::string_view TC, std::string_view IdComprobante);
  // The bar-code text: CUIT (11), voucher code (3), point of sale (5), CAE,
  // due date (yyyymmdd), check digit. Rewrites in place a due date written
  // with "/" (as yyyymmdd), the CUIT (cleaned, 11 digits) and the voucher
  // code (3 digits).
  static std::string CodigoBarraCAE(std::string& Cuit, std::string& PuntoVenta, std::string& CAE,
                                    std::string& VencimientoCAE, std::string& CodigoComprobante);
  // Check digit of a text of digits (odd positions times 3 plus even ones,
  // completed to a multiple of ten). A character that is not a digit throws
  // ErrorEjecucion 13 (type mismatch).
  static std::string DigitoVerificador(std::string_view Texto);

  // ---- CAE request and record.

  // Asks the CAE of the stored voucher (read back from V_MV_CPTE on the
  // main connection, inside the caller's transaction) with gWSFEv1 as the
  // numbering left it. True when authorised: `Sentencias` then holds the
  // three statements (CR LF between them) that record the authorisation
  // (V_MV_CPTE_ELECTRONICOS row, NROCAI and FHVTOCAI of the voucher's
  // MV_ASIENTOS rows, CBU_ALIAS and CodCpteAfip of its V_MV_CPTE row), for
  // the caller to run inside the same transaction. False with the reason in
  // `Mensaje` (refusal with the first observation, service errors, time-out,
  // dropped connection, faults) and `Sentencias` empty. The three nets are
  // the taxed nets of the voucher's first, second and third VAT rate.
  // `EsFacturaCredito` is the mark of the voucher being saved (a credit
  // invoice, FCE): it comes with the voucher, never from the last screen.
  // `PagaEnSuMoneda`: a voucher in a foreign currency is paid in that same
  // currency (the authority asks it of every voucher not in pesos).
  // Every VAT rate the authority knows is sent (0, 2.5, 5, 10.5, 21 and
  // 27 %); a voucher whose rates or sums the request cannot carry is refused
  // here, before anything is sent, with the reason in `Mensaje`.
  // An answer is taken only as the answer to this request: one that names
  // another point of sale, voucher code or number, a CAE due date that is no
  // day, or a CAE that another voucher's record already holds gives false,
  // stores nothing, writes why to the error log, and leaves the request
  // pending (the next save of the voucher asks the authority again).
  // Amounts without VAT: the lines exempt by their own article or task are
  // declared exempt (ImpOpEx); those untaxed only by the buyer's exemption
  // boxes are declared not taxed (ImpTotConc).
  [[nodiscard]] static bool SolicitaCAE(std::string& TC, std::string& IdComprobante,
                                        std::string& Sentencias, std::string& Mensaje,
                                        TipoImporte Neto1, TipoImporte Neto2, TipoImporte Neto3,
                                        bool EsFacturaCredito, bool PagaEnSuMoneda = false);
  // Runs the statements of an approval on the main connection (inside the
  // save's transaction). False when the database refused them: `Mensaje`
  // then says that the authority approved the voucher (CAE, due date) and
  // that the approval is kept in the pending log to be taken again at the
  // next save of the voucher; the caller rolls back. Empty statements: true.
  [[nodiscard]] static bool GrabaRegistroElectronico(std::string& Sentencias, std::string& Mensaje);
  // After the last approval's record could not be committed: writes its
  // line (APROBADO) to the log of pending approvals again, so a restart
  // finds it. `Mensaje` says where it was kept, or, when it could not be
  // written, the CAE the operator must note (false).
  [[nodiscard]] static bool ConservaAprobacion(std::string& Mensaje);
  // "<program folder>/log/cae_pendientes.log".
  static std::string ArchivoPendientes();
};
