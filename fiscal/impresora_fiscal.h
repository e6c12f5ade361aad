// ImpresoraFiscal: the fiscal printer's control as the system drives it.
//
// The routines of Rt_PrnFiscalH talk to the printer only through these
// members, synchronously, on the user-interface thread; each call returns
// when the printer has answered. A member follows the control's contract:
//   - a call the printer refuses (a command out of place, buyer data it does
//     not accept, a document it cannot open) does not throw: it leaves
//     ErrorFiscal() true until the next command and raises the event
//     NotificaError with the printer's code, whose text DescripcionError gives;
//   - ErrorMecanico() and FaltaPapel() tell the printer's mechanical and
//     paper state as of the last command or status query;
//   - a call that cannot reach the printer (no answer, a port that does not
//     open, a protocol failure) throws ErrorEjecucion; a printer that does
//     not answer in time throws number kErrorSinRespuesta;
//   - queries (ConsultaEstado, ConsultaContadores, ConsultaPuntoVenta,
//     ConsultaSubtotal, ConsultaPrimerIva, ConsultaSiguienteIva) leave their
//     answer in numbered text fields read with CampoRespuesta: field 0 is the
//     whole answer, its fields separated by kSeparador (the first of them the
//     command's own code), so splitting it numbers the fields from 0; a field
//     the answer lacks reads as "". Amounts are written with "." as decimal
//     point and two decimals, never with thousands separators.
//
// Implementations: ImpresoraFiscalSimulada (fiscal/impresora_fiscal_simulada.h),
// a printer of our own that keeps its documents, numbers and totals, for shops
// without a printer and for tests; ImpresoraFiscalSerie
// (fiscal/impresora_fiscal_serie.h), the place where a real printer on a
// serial port is reached.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/fecha.h"

class ImpresoraFiscal {
 public:
  // Field separator of answers and raw commands (code 28).
  static constexpr char kSeparador = '\x1C';
  // The printer did not answer in time.
  static constexpr long kErrorSinRespuesta = static_cast<int32_t>(0x80040203u);

  virtual ~ImpresoraFiscal() = default;

  // The event the control raises with the printer's error code.
  std::function<void(long codigo)> NotificaError;

  // ---- Set-up.
  virtual void Puerto(long numero) = 0;
  virtual void Modelo(long codigo) = 0;  // 8 for the P-320F and PL-23F, else 2
  virtual void ParametroModelo(long valor) = 0;
  virtual void Comienza() = 0;
  virtual void Restablece() = 0;
  virtual void Finaliza() = 0;
  virtual void PreciosSinIva(bool valor) = 0;
  virtual bool PreciosSinIva() = 0;
  virtual void OpcionInicialPrimera(bool valor) = 0;
  virtual void OpcionInicialSegunda(bool valor) = 0;
  virtual void LineaEncabezado(long linea, const std::string& texto) = 0;
  virtual ::Fecha Fecha() = 0;

  // ---- Status and answers.
  virtual bool FaltaPapel() = 0;
  virtual bool ErrorMecanico() = 0;
  virtual bool ErrorFiscal() = 0;
  virtual std::string CampoRespuesta(long campo) = 0;
  virtual std::string DescripcionError(long codigo) = 0;
  virtual void ConsultaEstado() = 0;
  virtual void ConsultaContadores() = 0;
  virtual void ConsultaPuntoVenta() = 0;
  virtual void ConsultaSubtotal(bool imprime) = 0;
  virtual void ConsultaPrimerIva() = 0;
  virtual void ConsultaSiguienteIva() = 0;

  // ---- Documents.
  virtual void EnviaComando(const std::string& comando) = 0;
  // name, document number, document type code (67 "C" CUIT, 48 "0" other),
  // VAT responsibility code ("I" 73, "N" 78, "C" 67, "E" 69, "M" 77, "T" 84),
  // address where the model takes it.
  virtual void DatosComprador(const std::string& nombre, const std::string& documento,
                              long tipoDocumento, long responsabilidadIva,
                              const std::optional<std::string>& domicilio = std::nullopt) = 0;
  virtual void DocumentoAsociado(long indice, const std::string& documento) = 0;
  virtual void AbreComprobanteFiscal(long tipo) = 0;
  virtual void AbreDocumentoNoFiscal(long tipo, std::optional<int> copias = std::nullopt) = 0;
  virtual void AbreDocumentoTexto() = 0;
  virtual void ImprimeItem(const std::string& texto, double cantidad, double precio,
                           double alicuotaIva, double coeficienteImpuestosInternos) = 0;
  virtual void ImprimeDescuentoItem(const std::string& texto, double importe, bool negativo) = 0;
  virtual void ImprimeItemRemito(const std::string& texto, double cantidad) = 0;
  virtual void ImprimeTextoFiscal(const std::string& texto) = 0;
  virtual void ImprimeLineaTexto(const std::string& texto) = 0;
  virtual void ImprimeDescuentoGeneral(const std::string& texto, double importe, bool negativo) = 0;
  virtual void ImprimePercepcion(const std::string& texto, double importe) = 0;
  virtual void ImprimePercepcionIva(const std::string& texto, double importe, double alicuota) = 0;
  virtual void ImprimePago(const std::string& texto, double importe) = 0;
  virtual void CierraComprobanteFiscal() = 0;
  virtual void CierraDocumentoNoFiscal() = 0;
  virtual void ImprimeCopia() = 0;
  virtual void CancelaComprobante() = 0;
  virtual void CancelaDocumento() = 0;
  virtual void AbreCajon() = 0;

  // ---- The control's own utilities window (PRNFiscal): the daily closing
  // ('X' report, 'Z' closing). A printer that offers none throws.
  virtual void CierreDiario(char tipo) = 0;
};
