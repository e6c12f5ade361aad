// ConsultaComprobantes: the one entry to the voucher picker
// (FrmConsComprobantes). A caller names a voucher type or a view of one
// ("RM/PENDIENTES", "FC/ANTICIPOS", "OC" ...; see ResuelveVista) and an
// extra condition of its own, and gets back what the operator chose as a
// value. A cancelled or closed picker gives an empty choice, whatever the
// caller held before, so a caller that changes nothing on an empty choice
// leaves its screen exactly as it was.
//
// `filtro` is SQL text that the caller builds: every value in it must have
// gone through the data layer's quoting (DB_Dll::SQLValue).
#pragma once

#include <string>

#include "session/contexto.h"
#include "voucher/eleccion_comprobante.h"

class ConsultaComprobantes {
 public:
  ConsultaComprobantes(const Contexto& contexto, const Servicios& servicios);

  // Shows the picker modally and returns the choice. A failure is reported
  // under "ConsultaComprobante" (retry, ignore, leave); leaving gives an
  // empty choice.
  EleccionComprobante ConsultaComprobante(const std::string& tc, const std::string& filtro = {});

 private:
  const Contexto& ctx_;
  const Servicios& srv_;
};
