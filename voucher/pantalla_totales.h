// PantallaTotales: what the totals class needs of the totals and payment
// screen. The screen (a form of the payment folder) implements it; tests
// script it. The class owns the instance it creates (through a factory),
// fills its record, shows it modally, reads it back, and hides, unloads or
// keeps it as the voucher's payment lines require.
//
// Controls reached by name: the total boxes by their bound field
// ("PorcentDescuento", "ImpDescuento", "AlicIva", "AlicIvaRec", "AlicIva2",
// "AlicIVA", no case), tab 0 of the tab control, the check box
// "ChkNoPasarACosto" and the boxes "TxtTot_Debitos", "TxtTot_Cobrado",
// "TxtTot_Creditos", "TxtTot_Descuentos" and "TxtAnticipo".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "voucher/lineas_pago.h"
#include "voucher/registro_totales.h"

class PantallaTotales {
 public:
  virtual ~PantallaTotales() = default;

  // The screen's public variables.
  virtual RegistroTotales& Registro() = 0;

  // Controls.
  virtual void HabilitaCampoTotal(const std::string& campo, bool habilitado) = 0;
  virtual void PonTextoCampoTotal(const std::string& campo, const std::string& texto) = 0;
  virtual void SolapaTotalesVisible(bool visible) = 0;
  virtual int ValorNoPasarACosto() const = 0;
  virtual std::string TextoCaja(const std::string& nombre) const = 0;
  virtual void PonTextoCaja(const std::string& nombre, const std::string& texto) = 0;

  // Operations.
  virtual void CalcularTotales(bool calcularIVA, bool recalculaNeto) = 0;
  virtual void InicializaGrids() = 0;
  virtual void MediosPagoDefault() = 0;
  virtual void ObtieneTotales(bool& lerror) = 0;

  // The payment lines of the screen, in grid order (empty lines included:
  // LineaPago::Vacia tells them). The save reads them after acceptance while
  // the class keeps the screen because pCargoMediosDePago was set.
  virtual LineasPago LineasDePago() const = 0;

  // Life: shown modally (returns when the operator accepted or cancelled,
  // the screen having hidden itself), hidden, unloaded.
  virtual void MuestraModal() = 0;
  virtual void Oculta() = 0;
  virtual void Descarga() = 0;
};

using FabricaPantallaTotales = std::function<std::shared_ptr<PantallaTotales>()>;
