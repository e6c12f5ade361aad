// ImpresoraFiscalSimulada: a fiscal printer of our own behind the control's
// members, good enough to run the whole system on a computer without a
// printer, and the peer of every fiscal printer test.
//
// What it keeps, as a printer does:
//   - one document at a time: closed -> open (fiscal voucher, credit note,
//     delivery note or text document) -> closed or cancelled. A member that
//     needs an open document of some kind is refused otherwise (ErrorFiscal
//     and the event NotificaError with a code of Codigo below), so a line
//     sent into no document never passes unnoticed;
//   - counters of the last number per document kind and letter, kept in the
//     state file between runs: "FA" fiscal documents of letter A (invoices,
//     ticket-invoices and debit notes), "FB" those of letters B and C and the
//     tickets, "NCA" and "NCB" credit notes, "RM" delivery notes;
//   - the buyer: a CUIT document (code 67) needs 11 digits with a valid check
//     digit; documents of letter A need a registered buyer (responsibility
//     "I") with a CUIT; credit notes need their associated document;
//   - the amounts of the open document by VAT rate, each item's VAT rounded
//     to cents (so the printer's total may differ by cents from a total worked
//     out on the whole voucher), perceptions, payments, and the VAT groups of
//     the last closed document for the VAT queries.
// The arithmetic of one item of amount T = quantity x price (rounded to
// cents), VAT rate r and internal-tax coefficient k (0 means none, 1):
//   prices with VAT (PreciosSinIva false): N = T / (1 + k r); VAT = N k r and
//   internal taxes = N (1 - k), each rounded to cents; net = T - VAT - taxes.
//   prices without VAT: N = T; VAT and taxes as above; net = N - taxes; the
//   item adds N + VAT to the total.
// Answers: see ImpresoraFiscal. ConsultaEstado gives the last number of
// letter B/C documents in field 3 and of letter A in field 5; ConsultaContadores
// credit notes B/C in 13, A in 14 and delivery notes in 20; ConsultaPuntoVenta
// the point of sale in 7; ConsultaSubtotal the number of items in 3, the total
// in 4, its VAT in 5, the amount paid in 6, surcharge VAT in 7 and internal
// taxes in 8; each VAT query one group of the last closed document: rate 4,
// VAT 5, internal taxes 6, surcharge VAT 7, net 8; past the last group an
// empty answer.
//
// For tests: a transcript of every call with its arguments, and faults on
// demand: a member that fails at its n-th call with an error number, a
// command refused at its n-th call, paper missing for the next reads, a
// mechanical fault, a printer that stops answering (from now or from a given
// call) and comes back as if switched on again (its open document
// cancelled), an answer field changed or removed.
//
// With a state file (ControladorFiscalSimulado.ini in the program folder when
// the program chooses the simulator) counters, point of sale, the day's
// figures and the number of the last Z closing survive the run, and every
// closed document is appended as text to a journal beside it (same name,
// ".txt").
//
// What a document shows, as a fiscal printer prints it: the shop's fiscal
// header (FijaComercio), header lines 1 to 10, date and time, the title with
// its number, the buyer, the items; at the close the net and VAT of each
// rate on letter A, and on a document to a final consumer (a ticket, or a
// buyer of responsibility "C") the consumer-transparency legend with the VAT
// contained and the other national indirect taxes contained. The X report
// prints the day's figures so far (documents, sales, net and VAT by rate,
// perceptions, internal taxes, credit notes); the Z closing prints them,
// takes the next closing number and starts a new day.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fiscal/impresora_fiscal.h"
#include "platform/tipo_importe.h"

class ImpresoraFiscalSimulada final : public ImpresoraFiscal {
 public:
  // Codes of the printer's refusals.
  enum Codigo : long {
    kSinError = 0,
    kComandoInvalido = 1,
    kSinDocumento = 2,
    kDocumentoAbierto = 3,
    kDatosComprador = 4,
    kCuitInvalido = 5,
    kCompradorRequerido = 6,
    kSinItem = 7,
    kImporteInvalido = 8,
    kSinDocumentoAsociado = 9,
    kRechazado = 10,
  };

  // One call, as the transcript keeps it.
  struct Llamada {
    std::string miembro;
    std::string
        texto;  // "ImprimeItem(\"COCA\", 2, 100, 21, 0)", "Puerto = 1", "FaltaPapel -> False"
    bool lectura = false;  // a property read or an answer field: no command to the printer
  };

  // One document the printer has printed (closed or cancelled).
  struct Documento {
    std::string tipo;  // "F" fiscal, "NC" credit note, "RM" delivery note, "TX" text
    char letra = ' ';  // 'A' or 'B' for fiscal documents and credit notes
    long codigo = 0;   // the opening code it was opened with
    long numero = 0;   // its number (0 for text documents)
    bool cancelado = false;
    std::string comprador, documentoComprador, asociado;
    std::vector<std::string> lineas;  // what the paper shows, one text per line
    TipoImporte total, pagado;
  };

  // Without a state file everything lives in memory (tests).
  explicit ImpresoraFiscalSimulada(std::string archivoEstado = {});

  // ---- Configuration.
  void FijaPuntoDeVenta(int puntoDeVenta);
  int PuntoDeVenta() const { return puntoDeVenta_; }
  // Counter keys: "FA", "FB", "NCA", "NCB", "RM".
  void FijaContador(const std::string& clave, long ultimo);
  long Contador(const std::string& clave) const;
  // The date the printer answers (default: today, by the program's clock).
  void FijaFecha(::Fecha fecha) { fecha_ = fecha; }
  // The shop's fiscal header, printed at the top of every document.
  void FijaComercio(std::vector<std::string> lineas) { comercio_ = std::move(lineas); }

  // The figures of the fiscal day since the last Z closing.
  struct TotalesDia {
    long documentos = 0, notasCredito = 0, cancelados = 0;
    TipoImporte ventas, iva, percepciones, impuestosInternos;
    TipoImporte notasCreditoTotal, notasCreditoIva;
    std::map<TipoImporte, std::pair<TipoImporte, TipoImporte>> porAlicuota;  // net, VAT of sales
  };
  const TotalesDia& Dia() const { return dia_; }

  // ---- What happened.
  const std::vector<Llamada>& Transcripcion() const { return transcripcion_; }
  // The texts of the calls that sent something to the printer (no reads).
  std::vector<std::string> Ordenes() const;
  void LimpiaTranscripcion() { transcripcion_.clear(); }
  const std::vector<Documento>& Documentos() const { return documentos_; }
  // The document being printed, if any.
  const Documento* DocumentoAbierto() const;
  const std::map<long, std::string>& LineasEncabezado() const { return encabezado_; }
  int CopiasImpresas() const { return copias_; }
  int AperturasCajon() const { return aperturasCajon_; }
  int CierresZ() const { return cierresZ_; }

  // ---- Faults. `llamada` counts calls of `miembro` from now on (1: the next one).
  void FallaEn(const std::string& miembro, int llamada, long numero,
               std::string descripcion = "Error de comunicacion con el controlador fiscal");
  void RechazaEn(const std::string& miembro, int llamada, long codigo = kRechazado);
  void SinRespuestaDesde(const std::string& miembro, int llamada);
  // True: from now every command throws kErrorSinRespuesta. False: the
  // printer answers again, as after being switched on: an open document is
  // cancelled.
  void SinRespuesta(bool sinRespuesta);
  bool Respondiendo() const { return !sinRespuesta_; }
  // The next `lecturas` reads of FaltaPapel answer true.
  void SinPapel(int lecturas) { lecturasSinPapel_ = lecturas; }
  void FijaErrorMecanico(bool error) { errorMecanico_ = error; }
  // `accion` runs right after the n-th call of `miembro`.
  void TrasLlamada(const std::string& miembro, int llamada,
                   std::function<void(ImpresoraFiscalSimulada&)> accion);
  // The next answer of query `miembro` gets field `campo` set to `valor`, or
  // loses it (and every field after it) when `valor` is nothing.
  void CambiaCampo(const std::string& miembro, long campo, std::optional<std::string> valor);

  // ---- ImpresoraFiscal.
  void Puerto(long numero) override;
  void Modelo(long codigo) override;
  void ParametroModelo(long valor) override;
  void Comienza() override;
  void Restablece() override;
  void Finaliza() override;
  void PreciosSinIva(bool valor) override;
  bool PreciosSinIva() override;
  void OpcionInicialPrimera(bool valor) override;
  void OpcionInicialSegunda(bool valor) override;
  void LineaEncabezado(long linea, const std::string& texto) override;
  ::Fecha Fecha() override;
  bool FaltaPapel() override;
  bool ErrorMecanico() override;
  bool ErrorFiscal() override;
  std::string CampoRespuesta(long campo) override;
  std::string DescripcionError(long codigo) override;
  void ConsultaEstado() override;
  void ConsultaContadores() override;
  void ConsultaPuntoVenta() override;
  void ConsultaSubtotal(bool imprime) override;
  void ConsultaPrimerIva() override;
  void ConsultaSiguienteIva() override;
  void EnviaComando(const std::string& comando) override;
  void DatosComprador(const std::string& nombre, const std::string& documento, long tipoDocumento,
                      long responsabilidadIva,
                      const std::optional<std::string>& domicilio = std::nullopt) override;
  void DocumentoAsociado(long indice, const std::string& documento) override;
  void AbreComprobanteFiscal(long tipo) override;
  void AbreDocumentoNoFiscal(long tipo, std::optional<int> copias = std::nullopt) override;
  void AbreDocumentoTexto() override;
  void ImprimeItem(const std::string& texto, double cantidad, double precio, double alicuotaIva,
                   double coeficienteImpuestosInternos) override;
  void ImprimeDescuentoItem(const std::string& texto, double importe, bool negativo) override;
  void ImprimeItemRemito(const std::string& texto, double cantidad) override;
  void ImprimeTextoFiscal(const std::string& texto) override;
  void ImprimeLineaTexto(const std::string& texto) override;
  void ImprimeDescuentoGeneral(const std::string& texto, double importe, bool negativo) override;
  void ImprimePercepcion(const std::string& texto, double importe) override;
  void ImprimePercepcionIva(const std::string& texto, double importe, double alicuota) override;
  void ImprimePago(const std::string& texto, double importe) override;
  void CierraComprobanteFiscal() override;
  void CierraDocumentoNoFiscal() override;
  void ImprimeCopia() override;
  void CancelaComprobante() override;
  void CancelaDocumento() override;
  void AbreCajon() override;
  void CierreDiario(char tipo) override;

 private:
  // The amounts of one VAT rate of a document.
  struct GrupoIva {
    TipoImporte alicuota, neto, iva, impuestosInternos, ivaRecargo, total;
  };
  struct Comprador {
    std::string nombre, documento, domicilio;
    long tipoDocumento = 0, responsabilidad = 0;
  };
  // The document being printed.
  struct Abierto {
    Documento doc;
    std::vector<GrupoIva> grupos;
    TipoImporte percepciones;
    int items = 0;
    std::optional<std::pair<TipoImporte, double>> ultimoItem;  // rate and coefficient
  };
  enum class Clase { Orden, Propiedad, Lectura };
  struct Falla {
    std::string miembro;
    long llamada = 0;
    enum { Lanza, Rechaza, Calla, Accion } tipo = Lanza;
    long numero = 0;
    std::string descripcion;
    std::function<void(ImpresoraFiscalSimulada&)> accion;
  };
  class Entrada;  // one call: transcript, counting, faults (impresora_fiscal_simulada.cpp)

  // A fault for the n-th call of `miembro` from now, its kind still to set.
  Falla& Programa(const std::string& miembro, int llamada);

  // Refuses the current command: ErrorFiscal and the event.
  void Rechaza(long codigo);
  // Requires an open document of one of `tipos`; refuses and returns false otherwise.
  bool Exige(std::initializer_list<const char*> tipos);
  void Responde(std::vector<std::string> campos, const std::string& miembro);
  void Acumula(TipoImporte importe, TipoImporte alicuota, double k);
  void Percibe(const std::string& texto, double importe);
  void Imprime(const std::string& linea);
  void Cierra(const std::string& clave);
  void Cancela();
  bool ValidaComprador(const Comprador& c);
  // A letter A document is for a registered buyer ('I') or one on the
  // single-tax scheme ('M'), named by a CUIT.
  static bool RecibeLetraA(const Comprador& c);
  void AbreNotaCredito(char letra, long codigo);
  void CargaEstado();
  void GuardaEstado() const;
  void AnotaEnDiario(const Documento& d) const;
  void ImprimeEncabezadoFiscal();
  void ImprimeIvaYLeyenda();
  void SumaAlDia(const Documento& d);
  std::vector<std::string> InformeDia(const std::string& titulo) const;

  std::string archivoEstado_;
  int puntoDeVenta_ = 1;
  std::map<std::string, long> contadores_;
  std::optional<::Fecha> fecha_;
  bool preciosSinIva_ = false;
  std::map<long, std::string> encabezado_;
  std::optional<Comprador> comprador_;
  std::map<long, std::string> asociados_;
  std::optional<Abierto> abierto_;
  std::vector<GrupoIva> gruposUltimo_;
  size_t grupoConsultado_ = 0;
  std::vector<Documento> documentos_;
  std::vector<std::string> respuesta_;
  bool errorFiscal_ = false;
  bool errorMecanico_ = false;
  int lecturasSinPapel_ = 0;
  bool sinRespuesta_ = false;
  int copias_ = 0, aperturasCajon_ = 0, cierresZ_ = 0;
  std::vector<std::string> comercio_;
  TotalesDia dia_;
  std::vector<Llamada> transcripcion_;
  std::map<std::string, long> llamadas_;
  std::vector<Falla> fallas_;
  std::map<std::string, std::deque<std::pair<long, std::optional<std::string>>>> cambios_;
};
