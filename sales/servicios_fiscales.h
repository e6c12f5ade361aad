// The sales screen's fiscal printer services (ServiciosVentas) wired to this
// computer's fiscal printer (fiscal/rt_prn_fiscal_h.h): whether one is
// configured, its set-up, the next fiscal number, its end before a restart,
// the cash drawer and the printer utilities with the X and Z closings.
#pragma once

struct ServiciosVentas;

// Fills the fiscal printer members of `s`; the others are left as they are.
void ConectaControladorFiscal(ServiciosVentas& s);
