// ImpresoraFiscalSerie: the fiscal printer reached on a serial port, where a
// shop's real printer is plugged in.
//
// The control opens the port that the set-up gives it through platform's
// PuertoSerie: Puerto n is COMn, the device the settings file's [Puertos]
// section names for it, else /dev/ttyS<n-1> (ModGlobal::DispositivoDePuerto);
// a device path given at construction takes its place. Talking to the printer needs its maker's
// framed protocol, which this program does not carry: once the port is open,
// every command fails with kErrorSinProtocolo and a message that says so, so
// the set-up ends with the fiscal error and the sales screen works without
// the fiscal printer. A shop without a supported printer chooses the model
// "SIMULADOR" or no fiscal printer at all.
#pragma once

#include <memory>
#include <string>

#include "fiscal/impresora_fiscal.h"

class PuertoSerie;

class ImpresoraFiscalSerie final : public ImpresoraFiscal {
 public:
  static constexpr long kErrorSinProtocolo = 8900;

  explicit ImpresoraFiscalSerie(std::string dispositivo = {});
  ~ImpresoraFiscalSerie() override;

  // The device the port opens (for messages and tests).
  std::string Dispositivo() const;
  bool PuertoAbierto() const;

  void Puerto(long numero) override;
  void Modelo(long codigo) override { modelo_ = codigo; }
  void ParametroModelo(long) override {}
  void Comienza() override;
  void Restablece() override { SinProtocolo(); }
  void Finaliza() override;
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

  std::unique_ptr<PuertoSerie> puerto_;
  bool dispositivoDado_ = false;
  long modelo_ = 0;
  bool preciosSinIva_ = false;
};
