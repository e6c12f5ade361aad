// The loader on the sales screen: the screen's service that loads a stored
// voucher into its three grids (used by the letter field when a stored
// voucher is typed, the voucher named on the command line, the order shown
// read-only, the invoice of a stored delivery note after a save, the order
// of the start parameter), and the reload of a registered voucher with its
// header (AsignarDatos).
#pragma once

#include <functional>

#include "loaders/carga_comprobante.h"
#include "loaders/tbr_carga_cpte.h"
#include "session/contexto.h"

class FrmMvTrakos;

// Installs the loader as the screen's service, the load toolbar and the
// credit note for received bonds (loaders/tbr_carga_cpte.h), and the
// recomputation of a consignment settlement's commission
// (loaders/comision_consignacion.h). `contexto` gives the signed-in
// session's context at each load; `servicios` the prompts; `electores` the
// windows the operator chooses in (an empty one: the voucher picker, the
// session's look-up object with check boxes, the bond cheque-book look-up).
void ConectaCargaComprobantes(FrmMvTrakos& pantalla, std::function<Contexto()> contexto,
                              Servicios servicios, ElectoresCarga electores = {});

// The session's look-up object with check boxes, as ElectoresCarga::Varios.
std::optional<std::vector<std::string>> ConsultaVarios(const std::string& sql,
                                                       const std::string& campo,
                                                       const std::string& donde);

// Puts a registered voucher (read by the one reader of stored vouchers)
// back on the screen: the grids laid out for no voucher type, the account
// balance marked as not read, the header boxes filled from the stored row
// (the date as stored, the name trimmed, point of sale, number and letter
// from its key, the origin voucher's when it has one), and its lines, of
// its own complement, through the loader. Nothing but the grids' layout and
// the balance mark changes when `cpte` is empty. True when the lines loaded.
// A failing step is reported under "Asignar Datos": repeated, skipped (the
// next step runs) or the operation left with the screen as far as it got.
bool AsignarDatos(FrmMvTrakos& f, const std::optional<Comprobante>& cpte, CargaComprobante& carga);
