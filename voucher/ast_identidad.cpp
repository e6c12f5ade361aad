// Voucher identity services of ast: the letter of a new voucher, the
// operating-date window and the existence of a stored sales voucher.
#include <optional>

#include "data/recordset.h"
#include "platform/fallo_anotado.h"
#include "platform/prompter.h"
#include "session/mod_global.h"
#include "voucher/ast.h"
#include "voucher/ast_p.h"

using namespace ast_p;

std::string ast::ObtieneLetraComprobante(std::string_view CondIvaEmpresa,
                                         std::string_view CondIvaCliente) {
  if (Numero(CondIvaEmpresa) != 1) return "C";
  const double cliente = Numero(CondIvaCliente);
  if (cliente <= 2) return "A";
  if (cliente != 5) return "B";
  // From July 2021 on a customer of condition 5 gets letter A. A step that
  // fails leaves the letter A, and goes to the error log (the server clock
  // logs its own fallback).
  std::string letra = "A";
  Pasos p = PasosAnotados("ObtieneLetraComprobante", ModGlobal::ArchivoLogErrores());
  p([&] {
    if (ModGlobal::FechaHoraServidor() < Fecha(2021, 7, 1)) letra = "B";
  });
  return letra;
}

std::string ast::ObtieneLetraComprobante(std::string_view CondIvaEmpresa,
                                         std::string_view CondIvaCliente,
                                         const std::optional<Fecha>& fecha) {
  if (!fecha) return ObtieneLetraComprobante(CondIvaEmpresa, CondIvaCliente);
  if (Numero(CondIvaEmpresa) != 1) return "C";
  const double cliente = Numero(CondIvaCliente);
  if (cliente <= 2) return "A";
  if (cliente != 5) return "B";
  return *fecha < Fecha(2021, 7, 1) ? "B" : "A";
}

bool ast::FechaEnRangoOperativo(const Fecha& fecha) {
  const auto limite = [](const char* clave, const char* aviso) {
    const std::optional<Fecha> f = Fecha::Lee(Cfg(clave));
    if (!f) Prompt().MsgBox(aviso, msg::OKOnly | msg::Critical, "AVISO AL OPERADOR");
    return f.value_or(Fecha());
  };
  const Fecha desde = limite(
      "FECHAOPERDESDE", "Verifique la configuración FECHA DESDE en Fechas Operativas Posibles");
  const Fecha hasta = limite(
      "FECHAOPERHASTA", "Verifique la configuración FECHA HASTA en Fechas Operativas Posibles");
  return desde <= fecha && fecha <= hasta;
}

bool ast::ExisteComprobante(std::string_view TC, std::string_view IdComprobante, Recordset* Rs) {
  Pasos p("ExisteComprobante", [](const ErrorInfo& e, int, const std::string&) {
    return Prompt().MsgBox(e.Description, msg::AbortRetryIgnore | msg::Critical,
                           "Aviso al Operador");
  });
  const std::string sql = "SELECT * FROM v_mv_cpte  with(nolock)  WHERE tc =" + Q(TC) +
                          " and idcomprobante = " + Q(IdComprobante);
  Recordset propio;
  Recordset& rs = Rs ? *Rs : propio;
  bool existe = false;
  p([&] {
    if (rs.State() == ad::StateOpen) rs.Close();
  });
  p([&] { rs.Open(sql, Db().gCnn, ad::OpenForwardOnly, ad::LockReadOnly); });
  p([&] { existe = !rs.Bof(); });
  if (!Rs && propio.State() == ad::StateOpen) propio.Close();
  return existe;
}
