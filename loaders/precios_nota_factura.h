// The article lines of a credit note loaded from the invoice it credits,
// put at what that invoice charged for them.
#pragma once

#include <string>

#include "session/contexto.h"

class FrmMvTrakos;

// Each article line of a credit note loaded from invoice `tc` `clave` at
// what the invoice line it comes from charged: its price without VAT and
// without internal taxes, its internal taxes per unit, its discount, rate
// and exemption. The loader brings the invoice's lines in their order, less
// what earlier notes took (lines with nothing left are gone), so the k-th
// note line of an article is the k-th invoice line of it with something left.
void PreciosDeFactura(FrmMvTrakos& f, const Contexto& ctx, const std::string& tc,
                      const std::string& clave);
