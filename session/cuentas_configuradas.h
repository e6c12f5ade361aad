// CuentasConfiguradas: the accounts the sales entries and the payment means
// post to by the shop's configuration, checked against the chart of
// accounts (MA_CUENTAS) when the terminal starts.
//
// An entry row on an account the chart does not hold is stored all the
// same and the accountant finds it later; the terminal says at its start,
// in one box, which configured accounts are missing, and goes on.
//
// Checked, each code trimmed and compared with the chart's trimmed codes:
// the card surcharge account "CtaRecargo" (43101 when empty); the rounding
// account "CompraCuentaRedondeo", else "CuentaDesCuentosOtorgados"; every
// account of the VAT accounts table Ta_CuentasIVA; and, by the chart's
// short code, the payment means the totals screen offers (the cash means
// "MedioDePagoContado" and the shortcuts "MpMasUtilizados0" to "9").
//
//   CuentasConfiguradas c(ContextoDeLaSesion(), servicios);
//   c.AvisaFaltantes();  // one box when something is missing
#pragma once

#include <string>
#include <vector>

#include "session/contexto.h"

class CuentasConfiguradas {
 public:
  CuentasConfiguradas(const Contexto& ctx, const Servicios& srv);

  // One missing account: what names it and the code it names.
  struct Faltante {
    std::string origen;
    std::string codigo;
  };
  // The configured accounts the chart lacks, in the order above (a code
  // named twice by the same setting or table is listed once). A query that
  // cannot run checks nothing and lists nothing.
  [[nodiscard]] std::vector<Faltante> Faltantes() const;
  // Tells the missing accounts in one box (nothing when none is missing);
  // true when a box was shown.
  bool AvisaFaltantes() const;

 private:
  const Contexto& ctx_;
  const Servicios& srv_;
};
