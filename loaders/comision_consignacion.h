// The commission of a consignment settlement ("Factura por Cuenta y
// Orden"): rows 2 to 4 of the other-concepts grid recomputed from the
// voucher's own net and the customer's commission percent (MA_CUENTASADIC.
// CONSIGNACION). Row 2 and 3 carry the base after their labels, row 4 the
// commission as a deduction, priced through the row's own field rule. The
// current commission is taken out of the net first, so recomputing with the
// same lines gives the same rows. A fourth row holding another concept is
// told to the operator and nothing of rows 2 to 4 changes. Errors of the
// database or the totals reach the caller.
#pragma once

#include "session/contexto.h"

class FrmMvTrakos;

void RecalculaComisionConsignacion(const Contexto& contexto, const Servicios& servicios,
                                   FrmMvTrakos& f);
