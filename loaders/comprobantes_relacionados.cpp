// A voucher's followers and an account's real charges; see comprobantes_relacionados.h.
#include "loaders/comprobantes_relacionados.h"

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/pasos.h"
#include "voucher/comprobante.h"

namespace {

// The type trimmed, passed through CompletaCodigo with 4 and quoted. Both voucher statements use
// it, so they compare TCORIGEN with the same form of the code.
std::string Tipo(std::string_view tc) {
  return DB_Dll::SQLValue(Variant(gUtil().CompletaCodigo(Recorta(tc), 4)));
}
// Trims before quoting, so blanks around a key or an account coming from a screen box do not spoil
// the equality.
std::string Clave(std::string_view clave) { return DB_Dll::SQLValue(Variant(Recorta(clave))); }

// Opens `sql` read-only; a statement the database refused is an error of
// the caller's, never an empty answer.
void Abre(DB_Dll& db, const std::string& sql, Recordset& rs, const char* rutina) {
  // AbrirRecordset is given a copy, so the caller's text is left alone.
  std::string s = sql;
  db.AbrirRecordset(s, rs, nullptr, 0, 1, -1, true);
  // Without this test a refused statement would look like "no vouchers": a total of 0, or a
  // voucher reported as having no followers.
  if (rs.State() != ad::StateOpen)
    throw ErrorEjecucion(3704, "No se pudo leer los comprobantes relacionados.", rutina);
}

// The vouchers of `sql` through the one reader, opened as Abre does.
std::vector<Comprobante> Comprobantes(DB_Dll& db, const std::string& sql, const char* rutina) {
  // The reader gets its rows through this callback, so whatever statement it sends is opened with
  // the same check and fails under the name of the calling routine. `db` is captured by reference,
  // which is enough because the reader does not outlive this function.
  const LectorComprobantes lector([&db, rutina](const std::string& sentencia) {
    Recordset rs;
    Abre(db, sentencia, rs, rutina);
    return FilasDeRecordset(rs);
  });
  return lector.Lee(sql);
}

}  // namespace

// Keeps a reference to the context, so the context must live at least as long as this object.
ComprobantesRelacionados::ComprobantesRelacionados(const Contexto& contexto,
                                                   const Servicios& servicios)
    : ctx_(contexto) {}

// Has no condition on COMPLEMENTOORIGEN, so followers of every complement of the origin are found.
// Annulled ones are always left out here.
std::string ComprobantesRelacionados::SentenciaAsociados(std::string_view TC,
                                                         std::string_view SucNroLetra) {
  return "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TCORIGEN = " + Tipo(TC) +
         " AND COMPROBANTEORIGEN = " + Clave(SucNroLetra) + " AND ANULADA = 0";
}

std::string ComprobantesRelacionados::SentenciaRelacionado(std::string_view TC,
                                                           std::string_view SucNroLetra,
                                                           std::string_view Complemento,
                                                           bool TenerEnCuentaAnulados) {
  // The complement is quoted as it comes, without trimming, unlike the type and the key. Annulled
  // vouchers count when the flag is true, since the ANULADA condition is then left off.
  return "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TCORIGEN = " + Tipo(TC) +
         " AND COMPROBANTEORIGEN = " + Clave(SucNroLetra) +
         " AND COMPLEMENTOORIGEN = " + DB_Dll::SQLValue(Variant(std::string(Complemento))) + " " +
         (TenerEnCuentaAnulados ? "" : " AND ANULADA = 0");
}

// SUM without GROUP BY answers with one row even for an account that has no charges; its IMPORTE
// is then Null.
std::string ComprobantesRelacionados::SentenciaCargosReales(std::string_view Cuenta) {
  return "SELECT SUM (SALDO) AS IMPORTE FROM V_MV_CargosAplicados WHERE CUENTA = " + Clave(Cuenta);
}

// Adds up in memory the amounts of the vouchers read, starting from zero, so an origin without
// followers gives 0.
TipoImporte ComprobantesRelacionados::ObtieneImporteCptesAsociados(std::string_view TC,
                                                                   std::string_view SucNroLetra) {
  TipoImporte total;
  for (const Comprobante& c :
       Comprobantes(ctx_.Db(), SentenciaAsociados(TC, SucNroLetra), "ObtieneImporteCptesAsociados"))
    total = total + c.Importe;
  return total;
}

// Reads the matching vouchers and tests whether there are any, so the answer does not depend on
// their amounts. A failed query throws and never comes back as false.
bool ComprobantesRelacionados::EstaRelacionadoAOtroComprobante(std::string_view TC,
                                                               std::string_view SucNroLetra,
                                                               std::string_view Complemento,
                                                               bool TenerEnCuentaAnulados) {
  return !Comprobantes(ctx_.Db(),
                       SentenciaRelacionado(TC, SucNroLetra, Complemento, TenerEnCuentaAnulados),
                       "EstaRelacionadoAOtroComprobante")
              .empty();
}

// Unlike the two queries above, this one runs under its own step handler, so an error is put to
// the operator first. `importe` starts at zero and changes just in the second step.
TipoImporte ComprobantesRelacionados::ImporteCargosReales(std::string_view Cuenta) {
  TipoImporte importe;
  Pasos p("ImporteCargosReales@");
  Recordset rs;
  p([&] { Abre(ctx_.Db(), SentenciaCargosReales(Cuenta), rs, "ImporteCargosReales@"); });
  p([&] {
    // The Null sum of an account without charges goes through NuloATexto before it is converted to
    // an amount.
    if (!rs.Eof()) importe = gUtil().TextoAMoneda(gUtil().NuloATexto(rs("Importe").Value()));
  });
  return importe;
}

void ComprobantesRelacionados::ControlDeCargosReales(VentanaCargosReales& ventana,
                                                     const std::string& Cliente,
                                                     const std::string& Matricula) {
  // The window belongs to the caller. Both values are set before it is shown, and whatever it
  // holds after closing can still be read from the same object.
  ventana.Cliente = Cliente;
  ventana.Matricula = Matricula;
  ventana.MuestraModal();
}
