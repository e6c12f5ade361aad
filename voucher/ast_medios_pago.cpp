// Payment-means accounts: what kind of payment means an account of
// MA_CUENTAS is (cash and withholdings, cheque, own cheque, card, "DB"),
// found by its short code (CODIGOOPCIONAL, the code the operator types) or
// its full code, and the list of all payment-means accounts.
//
// Kinds (MEDIODEPAGO) and views (TIPOVISTA) are compared trimmed and without
// regard to case. None of these reports by itself: a failing read throws to
// the caller's error block; an account that does not exist is no failure.
#include <initializer_list>

#include "data/recordset.h"
#include "voucher/ast.h"
#include "voucher/ast_p.h"

using namespace ast_p;

namespace {

void Cierra(Recordset& rs) {
  if (rs.State() == ad::StateOpen) rs.Close();
}

// Opens the account whose `campo` is the trimmed code into `rs`.
bool BuscaPor(Recordset& rs, std::string_view codigo, const char* campo) {
  return Db().ExisteEnTabla("ma_cuentas", Recorta(codigo), campo, &rs, DB_Dll::kTexto, {}, true);
}

// The account of `preferido` when it is not blank, else of `otro` (false
// without reading when both are blank).
bool Busca(Recordset& rs, std::string_view preferido, const char* campoPreferido,
           std::string_view otro, const char* campoOtro) {
  if (!Recorta(preferido).empty()) return BuscaPor(rs, preferido, campoPreferido);
  if (Recorta(otro).empty()) return false;
  return BuscaPor(rs, otro, campoOtro);
}

bool EsDeTipo(Recordset& rs, std::initializer_list<const char*> tipos) {
  const std::string medio = TextoRecortado(rs("MedioDePago").Value());
  for (const char* t : tipos)
    if (Iguales(medio, t)) return true;
  return false;
}

// By the short code and, failing it, the full code (an account's short code
// first, then the text as a full code).
bool EsDeTipoPorCodigo(std::string_view CodigoOpcional, std::string& Codigo,
                       std::string& Descripcion, std::initializer_list<const char*> tipos,
                       bool exigeBanco) {
  Recordset rs;
  if (!Busca(rs, CodigoOpcional, "CodigoOpcional", Codigo, "Codigo")) {
    Cierra(rs);
    return false;
  }
  Descripcion = TextoRecortado(rs("Descripcion").Value());
  Codigo = TextoRecortado(rs("Codigo").Value());
  const bool es = EsDeTipo(rs, tipos) &&
                  (!exigeBanco || Iguales(TextoRecortado(rs("TipoVista").Value()), "BC"));
  Cierra(rs);
  return es;
}

// By the full code when given, else by the short code.
bool EsDeTipoPorCuenta(std::string_view CodigoOpcional, std::string& Descripcion,
                       std::string_view Codigo, std::initializer_list<const char*> tipos) {
  Recordset rs;
  if (!Busca(rs, Codigo, "Codigo", CodigoOpcional, "CodigoOpcional")) {
    Cierra(rs);
    return false;
  }
  Descripcion = TextoRecortado(rs("Descripcion").Value());
  const bool es = EsDeTipo(rs, tipos);
  Cierra(rs);
  return es;
}

}  // namespace

bool ast::EsCuentaEfectivo(std::string_view CodigoOpcional, std::string& Descripcion,
                           std::string_view Codigo) {
  Descripcion.clear();
  Recordset rs;
  bool hallada = false;
  if (!Recorta(Codigo).empty()) {
    hallada = BuscaPor(rs, Codigo, "Codigo");
  } else if (!Recorta(CodigoOpcional).empty()) {
    // An account's short code first; the text as a full code when none has it.
    hallada =
        BuscaPor(rs, CodigoOpcional, "CodigoOpcional") || BuscaPor(rs, CodigoOpcional, "Codigo");
  }
  bool es = false;
  if (hallada) {
    Descripcion = TextoRecortado(rs("Descripcion").Value());
    es = EsDeTipo(rs, {"EF", "RI", "RG", "RB", "RO"});
  }
  Cierra(rs);
  return es;
}

bool ast::EsCuentaChequePropio(std::string_view CodigoOpcional, std::string& Codigo,
                               std::string_view NoUsado, std::string& Descripcion) {
  (void)NoUsado;
  return EsDeTipoPorCodigo(CodigoOpcional, Codigo, Descripcion, {"CH"}, true);
}

bool ast::EsCuentaMedioPagoDB(std::string_view CodigoOpcional, std::string& Codigo,
                              std::string_view NoUsado, std::string& Descripcion) {
  (void)NoUsado;
  return EsDeTipoPorCodigo(CodigoOpcional, Codigo, Descripcion, {"DB"}, false);
}

bool ast::EsCuentaCheque(std::string_view CodigoOpcional, std::string& Descripcion,
                         std::string_view Codigo) {
  return EsDeTipoPorCuenta(CodigoOpcional, Descripcion, Codigo, {"CH"});
}

bool ast::EsCuentaTarjeta(std::string_view CodigoOpcional, std::string& Descripcion,
                          std::string_view Codigo) {
  return EsDeTipoPorCuenta(CodigoOpcional, Descripcion, Codigo, {"TJ"});
}

std::string ast::ListaCuentasMedioPago(std::string& Lista, std::string& Codigos) {
  Lista.clear();
  Codigos.clear();
  Recordset rs;
  Db().AbrirRecordset(
      "Select Codigo,CodigoOpcional,Descripcion from ma_cuentas where (MedioDePago is not null "
      "AND MEDIODEPAGO <> '') order by CodigoOpcional",
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  std::string resultado;
  for (; !rs.Eof(); rs.MoveNext()) {
    const std::string corto = Texto(rs("CodigoOpcional").Value());
    if (Recorta(corto).empty()) continue;
    Lista += corto + ": " + Texto(rs("Descripcion").Value()) + "\r\n";
    resultado += " , " + corto;
    Codigos += " , " + Texto(rs("Codigo").Value());
  }
  Cierra(rs);
  return resultado;
}
