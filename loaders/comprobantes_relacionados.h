// Questions about a stored voucher's followers and an account's real
// charges (the services of ClsCmnCptes that the loading from pending
// vouchers and the suite's programs ask):
//   - ObtieneImporteCptesAsociados: the total of the vouchers, not
//     annulled, issued from an origin voucher (any complement of it);
//   - EstaRelacionadoAOtroComprobante: whether a voucher was issued from an
//     origin voucher and complement (annulled ones counting on request);
//   - ImporteCargosReales: what is still owed of an account's real charges;
//   - ControlDeCargosReales: opens the charges-control window a caller
//     supplies, for a customer and a registration.
// A voucher issued from another carries its origin in TCORIGEN,
// COMPROBANTEORIGEN and COMPLEMENTOORIGEN. Every value reaches the
// statements through the data layer's quoting.
#pragma once

#include <string>
#include <string_view>

#include "platform/tipo_importe.h"
#include "session/contexto.h"

// The window ControlDeCargosReales opens: it reads Cliente and Matricula
// when shown (modally).
class VentanaCargosReales {
 public:
  virtual ~VentanaCargosReales() = default;
  std::string Cliente;
  std::string Matricula;
  virtual void MuestraModal() = 0;
};

class ComprobantesRelacionados {
 public:
  ComprobantesRelacionados(const Contexto& contexto, const Servicios& servicios);

  // No error block of their own: a failure of the query reaches the
  // caller as ErrorEjecucion. An amount that is Null counts as 0.
  TipoImporte ObtieneImporteCptesAsociados(std::string_view TC, std::string_view SucNroLetra);
  bool EstaRelacionadoAOtroComprobante(std::string_view TC, std::string_view SucNroLetra,
                                       std::string_view Complemento, bool TenerEnCuentaAnulados);
  // Reported under "ImporteCargosReales@" (retry, ignore, leave); 0 unless read.
  TipoImporte ImporteCargosReales(std::string_view Cuenta);
  void ControlDeCargosReales(VentanaCargosReales& ventana, const std::string& Cliente,
                             const std::string& Matricula);

  // The statements, as sent.
  static std::string SentenciaAsociados(std::string_view TC, std::string_view SucNroLetra);
  static std::string SentenciaRelacionado(std::string_view TC, std::string_view SucNroLetra,
                                          std::string_view Complemento, bool TenerEnCuentaAnulados);
  static std::string SentenciaCargosReales(std::string_view Cuenta);

 private:
  const Contexto& ctx_;
};
