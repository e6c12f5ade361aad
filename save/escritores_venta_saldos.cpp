// The running balances of the voucher's account and seller.
#include "data/texto_sql.h"
#include "save/escritores_venta.h"
#include "save/save_p.h"
#include "session/globales.h"
#include "stock/cls_cmn_cptes.h"
#include "voucher/cls_totales.h"

using namespace save_p;

void EscritoresVenta::Acumula(std::vector<std::string>& lista, const std::string& C,
                              const std::string& S, TipoImporte V) {
  // The account's own row is the one with the empty seller: it is created
  // when missing even if the account already has rows for sellers, so no
  // voucher is left out of the account's balance.
  const auto sentencia = [&](const std::string& vendedor) {
    return "if exists (select * from ma_cuentas_saldos where cuenta = " + Q(C) +
           " and idvendedor = " + Q(vendedor) + ") UPDATE MA_CUENTAS_SALDOS SET SALDO = SALDO + " +
           N(V) + "  WHERE CUENTA = " + Q(C) + " AND IDVENDEDOR = " + Q(vendedor) +
           " else insert into  MA_CUENTAS_SALDOS (cuenta,SALDO,idvendedor) values (" + Q(C) + "," +
           N(V) + " ," + Q(vendedor) + ")";
  };
  Agrega(lista, sentencia(""));
  if (!S.empty()) Agrega(lista, sentencia(S));
  lista.emplace_back();
}

TipoImporte EscritoresVenta::EnPesos(TipoImporte importe, TipoImporte cotizacion) {
  if (!(cotizacion > TipoImporte(0)) || cotizacion == TipoImporte(1)) return importe;
  return (importe * cotizacion).Redondea(2);
}

bool EscritoresVenta::ActualizaAcumulador(std::vector<std::string>& ListaDeSentencias,
                                          std::string_view TC, TipoImporte cotizacion) {
  if (!SaldosDesdeCentral()) return false;
  const std::string C = estado_.Campo("cuenta");
  const std::string vendedor = Recorta(estado_.Campo("idvendedor"));
  const std::string S = vendedor.empty() ? std::string() : Ajusta(vendedor, 4);
  ClsCmnCptes cmn;
  const int16_t signo = cmn.ObtieneSignoComprobante(TC, true);
  // In pesos: a dollar invoice moves the balance by its dollars' pesos.
  Acumula(ListaDeSentencias, C, S,
          EnPesos(totales_.mTotal, cotizacion) * static_cast<double>(signo));
  if (totales_.mTotalCobrado != TipoImporte(0))
    Acumula(ListaDeSentencias, C, S, -EnPesos(totales_.mTotalCobrado, cotizacion));
  return true;
}
