// Banks, cheques and chequebooks, and the chart-of-accounts level layout.
//
// A bank's current and deferred accounts hang under the title accounts of
// the settings TituloBancos and TITULOBANCOSDIFERIDO, one sub-account per
// bank: the title followed by the bank id filled with zeros to the width of
// the chart level below the title. The chequebook control
// (V_TA_CTRL_CHEQUERAS) may name a bank's accounts instead, and holds the
// enabled number range of each bank and series. Cheque keys are the series
// and number joined by "-".
//
// The layout is loaded from the settings at every use (no caching), so a
// changed setting counts at the next call. Nothing here reports by itself:
// failures throw to the caller's error block.
#include <algorithm>
#include <cmath>

#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "voucher/ast.h"
#include "voucher/ast_p.h"

using namespace ast_p;

namespace {

void Cierra(Recordset& rs) {
  if (rs.State() == ad::StateOpen) rs.Close();
}

// The leading number of a setting (missing or not a number: 0).
double Digitos(const char* clave) { return ast_p::Numero(Cfg(clave)); }

constexpr const char* kClavesNivel[] = {"Digitos_Capitulo", "Digitos_SubCapitulo",
                                        "Digitos_Rubro",    "Digitos_SubRubro",
                                        "Digitos_Cuenta",   "Digitos_SubCuenta"};

// The width of the chart level below a title account (its length as the
// settings reader gave it). A length that ends no level is told, width 0.
int16_t AnchoBajoTitulo(const std::string& titulo) {
  ast::CargaDigitosPlanCuentas();
  ast::CargaNivelesPlanCuentas();
  const auto largo = static_cast<int64_t>(Utf8Largo(titulo));
  const std::pair<int16_t, int16_t> niveles[] = {{ast::gFinCapitulo, ast::gDigitosSubCapitulo},
                                                 {ast::gFinSubCapitulo, ast::gDigitosRubro},
                                                 {ast::gFinRubro, ast::gDigitosSubRubro},
                                                 {ast::gFinSubRubro, ast::gDigitosCuenta},
                                                 {ast::gFinCuenta, ast::gDigitosSubCuenta}};
  for (const auto& [fin, ancho] : niveles)
    if (largo == fin) return ancho;
  Prompt().MsgBox(
      "Incoherencia en la configuracion del Total de Digitos del Plan de Cuentas!, detectado al "
      "intentar asignar la cuenta Banco",
      msg::OKOnly | msg::Critical, "Atención");
  return 0;
}

// The chequebook rows that name `cuenta` as a current or deferred bank account.
void ChequerasDeCuenta(Recordset& rs, const std::string& cuenta, bool sinBloqueo) {
  Db().AbrirRecordset(
      std::string("SELECT * FROM V_TA_CTRL_CHEQUERAS") + (sinBloqueo ? "  with(nolock) " : " ") +
          " WHERE CuentaBanco = " + Q(cuenta) + " OR CuentaBancoDiferido = " + Q(cuenta),
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
}

}  // namespace

void ast::CargaDigitosPlanCuentas() {
  int16_t* anchos[] = {&gDigitosCapitulo, &gDigitosSubCapitulo, &gDigitosRubro,
                       &gDigitosSubRubro, &gDigitosCuenta,      &gDigitosSubCuenta};
  int total = 0;
  for (size_t i = 0; i < 6; ++i) {
    *anchos[i] = EnteroCorto(Digitos(kClavesNivel[i]));
    total += *anchos[i];
  }
  gDigitosTotal = EnteroCorto(total);
}

void ast::CargaNivelesPlanCuentas() {
  int16_t* fines[] = {&gFinCapitulo, &gFinSubCapitulo, &gFinRubro,
                      &gFinSubRubro, &gFinCuenta,      &gFinSubCuenta};
  double anterior = 0;
  for (size_t i = 0; i < 6; ++i) {
    *fines[i] = EnteroCorto(anterior + Digitos(kClavesNivel[i]));
    anterior = *fines[i];
  }
}

bool ast::BuscaChequeEnCartera(std::string_view IdBanco, const Variant& Clave, Recordset& Rs,
                               TipoImporte Importe) {
  Db().AbrirRecordset("SELECT * FROM V_ChequesEnCartera WHERE IdBanco = " + Q(Ajusta(IdBanco)) +
                          " AND NroComprobanteBancario = " + Q(TextoRecortado(Clave)),
                      Rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  if (Rs.Eof()) return false;
  if (Importe > 0 && Rs.RecordCount() > 1) {
    // The cheque of that amount among several with the same key; the first when none has it.
    while (!Rs.Eof() && Rs("Importe").Value().ComoImporte() != Importe) Rs.MoveNext();
    if (Rs.Eof()) Rs.MoveFirst();
  }
  return true;
}

std::string ast::ObtieneIdBancoDeCuenta(const Variant& Cuenta, std::string_view NoUsado,
                                        bool NoUsado2) {
  (void)NoUsado;
  (void)NoUsado2;
  const int16_t ancho = AnchoBajoTitulo(Cfg("TituloBancos"));
  const std::string cuenta = TextoRecortado(Cuenta);
  if (static_cast<int64_t>(Utf8Largo(cuenta)) < ancho) return Texto(Cuenta);
  Recordset rs;
  ChequerasDeCuenta(rs, Texto(Cuenta), false);
  const std::string banco = rs.Eof() ? Texto(Cuenta) : Texto(rs("IdBanco").Value());
  Cierra(rs);
  return banco;
}

std::string ast::ObtieneCuentaBanco(std::string_view BancoOCuenta, bool Diferido, bool EsCuenta) {
  std::string titulo = Cfg("TituloBancos");
  const std::string valor = Recorta(BancoOCuenta);
  Recordset rs;
  if (EsCuenta || Utf8Largo(valor) > Utf8Largo(Recorta(titulo))) {
    ChequerasDeCuenta(rs, std::string(BancoOCuenta), true);
    const std::string cuenta = rs.Eof() ? std::string() : std::string(BancoOCuenta);
    Cierra(rs);
    return cuenta;
  }
  if (Diferido) titulo = Cfg("TITULOBANCOSDIFERIDO");
  const int16_t ancho = AnchoBajoTitulo(titulo);
  bool relleno = false;
  gUtil().VerificaNumeroCuenta(BancoOCuenta, relleno);
  std::string banco;
  if (relleno) {
    banco = std::string(static_cast<size_t>(std::max<int16_t>(ancho, 0)), '0') + valor;
    banco = banco.substr(banco.size() - static_cast<size_t>(std::max<int16_t>(ancho, 0)));
  } else if (ancho > 0) {
    banco = Regional::Formato(static_cast<int64_t>(ast_p::Numero(valor)),
                              std::string(static_cast<size_t>(ancho), '0'));
  } else {
    banco = std::string(BancoOCuenta);
  }
  Db().AbrirRecordset(
      "SELECT * FROM V_TA_CTRL_CHEQUERAS  with(nolock)  WHERE IdBanco = " + Q(Ajusta(valor)), rs,
      nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  std::string cuenta;
  if (!rs.Eof()) {
    cuenta = Texto(rs(Diferido ? "CuentaBancoDiferido" : "CuentaBanco").Value());
  } else {
    cuenta = titulo + banco;
  }
  Cierra(rs);
  return cuenta;
}

bool ast::ExisteChequeFirmado(std::string_view Cuenta, const Variant& Clave) {
  Recordset rs;
  Db().AbrirRecordset(
      "SELECT * FROM V_ChequesFirmados  with(nolock)  WHERE CUENTA = " + Q(Recorta(Cuenta)) +
          " AND NroComprobanteBancario = " + Q(TextoRecortado(Clave)),
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  const bool existe = !rs.Eof();
  Cierra(rs);
  return existe;
}

bool ast::ValidaNroChequera(std::string_view IdBanco, std::string_view Serie, double Numero,
                            bool MuestraRangos) {
  const std::string base =
      "SELECT * FROM V_TA_CTRL_CHEQUERAS  with(nolock)  WHERE IDBANCO = " + Q(Ajusta(IdBanco));
  Recordset rs;
  Db().AbrirRecordset(base + " AND SERIE = " + Q(Recorta(Serie)), rs, nullptr, ad::OpenForwardOnly,
                      ad::LockReadOnly);
  if (!rs.Eof()) {
    std::string desde, hasta;
    for (; !rs.Eof(); rs.MoveNext()) {
      desde = Texto(rs("Numero_Desde").Value());
      hasta = Texto(rs("Numero_Hasta").Value());
      if (NumeroDe(rs("Numero_Desde").Value()) <= Numero &&
          NumeroDe(rs("Numero_Hasta").Value()) >= Numero) {
        Cierra(rs);
        return true;
      }
    }
    Cierra(rs);
    if (MuestraRangos)
      Prompt().MsgBox("Rangos Habilitados: \r\nSerie: " + std::string(Serie) + " Desde: " + desde +
                          " Hasta: " + hasta,
                      msg::OKOnly | msg::Information, "Atención!");
    return false;
  }
  // No chequebook of that series: the bank's chequebooks are shown, the last read first.
  Db().AbrirRecordset(base, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  std::string lista;
  for (; !rs.Eof(); rs.MoveNext())
    lista = "Serie: " + Texto(rs("Serie").Value()) +
            " Desde: " + Texto(rs("Numero_Desde").Value()) +
            " Hasta: " + Texto(rs("Numero_Hasta").Value()) + "\r\n" + lista;
  Cierra(rs);
  Prompt().MsgBox(
      lista.empty() ? "No hay Chequeras Habilitadas " : "Chequeras Habilitadas:\r\n" + lista,
      msg::OKOnly | msg::Information, "Atención!");
  return false;
}
