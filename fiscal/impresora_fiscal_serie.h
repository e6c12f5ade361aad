// ImpresoraFiscalSerie: the fiscal printer reached on a serial port, where a
// shop's real printer is plugged in (Puerto n is COMn).
//
// Talking to the printer needs its maker's framed protocol, which this
// program does not carry: every command fails with kErrorSinProtocolo and a
// message that says so, so the set-up ends with the fiscal error and the
// sales screen works without the fiscal printer. A shop without a supported
// printer chooses the model "SIMULADOR" or no fiscal printer at all.
#pragma once

#include <string>

#include "fiscal/impresora_fiscal.h"

class ImpresoraFiscalSerie final : public ImpresoraFiscal {
 public:
  static constexpr long kErrorSinProtocolo = 8900;

  void Puerto(long numero) override { puerto_ = numero; }
  void Modelo(long codigo) override { modelo_ = codigo; }
  void ParametroModelo(long) override {}
  void Comienza() override { SinProtocolo(); }
  void Restablece() override { SinProtocolo(); }
  void Finaliza() override {}
  void PreciosSinIva(bool valor) override { preciosSinIva_ = valor; }
  bool PreciosSinIva() override { return preciosSinIva_; }
  void OpcionInicialPrimera(bool) override {}
  void OpcionInicialSegunda(bool) override {}
  void LineaEncabezado(long, const std::string&) override { SinProtocolo(); }
  ::Fecha Fecha() override { SinProtocolo(); }
  bool FaltaPapel() override { return false; }
  bool ErrorMecanico() override { return false; }
  bool ErrorFiscal() override { return false; }
  std::string CampoRespuesta(long) override { return {}; }
  std::string DescripcionError(long codigo) override;
  void ConsultaEstado() override { SinProtocolo(); }
  void ConsultaContadores() override { SinProtocolo(); }
  void ConsultaPuntoVenta() override { SinProtocolo(); }
  void ConsultaSubtotal(bool) override { SinProtocolo(); }
  void ConsultaPrimerIva() override { SinProtocolo(); }
  void ConsultaSiguienteIva() override { SinProtocolo(); }
  void EnviaComando(const std::string&) override { SinProtocolo(); }
  void DatosComprador(const std::string&, const std::string&, long, long,
                      const std::optional<std::string>& = std::nullopt) override {
    SinProtocolo();
  }
  void DocumentoAsociado(long, const std::string&) override {}
  void AbreComprobanteFiscal(long) override { SinProtocolo(); }
  void AbreDocumentoNoFiscal(long, std::optional<int> = std::nullopt) override { SinProtocolo(); }
  void AbreDocumentoTexto() override { SinProtocolo(); }
  void ImprimeItem(const std::string&, double, double, double, double) override { SinProtocolo(); }
  void ImprimeDescuentoItem(const std::string&, double, bool) override { SinProtocolo(); }
  void ImprimeItemRemito(const std::string&, double) override { SinProtocolo(); }
  void ImprimeTextoFiscal(const std::string&) override { SinProtocolo(); }
  void ImprimeLineaTexto(const std::string&) override { SinProtocolo(); }
  void ImprimeDescuentoGeneral(const std::string&, double, bool) override { SinProtocolo(); }
  void ImprimePercepcion(const std::string&, double) override { SinProtocolo(); }
  void ImprimePercepcionIva(const std::string&, double, double) override { SinProtocolo(); }
  void ImprimePago(const std::string&, double) override { SinProtocolo(); }
  void CierraComprobanteFiscal() override { SinProtocolo(); }
  void CierraDocumentoNoFiscal() override { SinProtocolo(); }
  void ImprimeCopia() override { SinProtocolo(); }
  void CancelaComprobante() override { SinProtocolo(); }
  void CancelaDocumento() override { SinProtocolo(); }
  void AbreCajon() override { SinProtocolo(); }
  void CierreDiario(char) override { SinProtocolo(); }

 private:
  [[noreturn]] void SinProtocolo() const;

  long puerto_ = 0;
  long modelo_ = 0;
  bool preciosSinIva_ = false;
};
