// The devices of the sales screen: the scale's weighing screen behind "Leer
// Balanza" (F11), the scale settings ("Configuracion Balanza") and the
// bar-code reader settings ("Configuración Lector de Codigo de Barras",
// applied to the screen's reader port and polling timer) in the
// "&Operaciones" menu, and the menu "&Dispositivos" with the
// system-information window.
//
// PesajeVentas is what the weighing screen sees of the voucher: a weighed
// line goes into the articles grid through the grid's own cell editor and
// key handler, code then weight, exactly as the import of lines does, so it
// passes every field rule a typed line passes; a line whose code or weight
// the screen refused is taken off again and reported as refused.
#pragma once

#include <functional>
#include <string>

#include "devices/destino_pesaje.h"
#include "session/contexto.h"

class FrmMvTrakos;

class PesajeVentas : public DestinoPesaje {
 public:
  explicit PesajeVentas(FrmMvTrakos& pantalla) : f_(pantalla) {}
  bool AgregaLineaPesada(const std::string& codigo, const std::string& peso) override;
  std::string TextoCabecera(const std::string& campo) override;
  std::string TextoTipoComprobante() override;
  std::string CantidadEnvaseLineaActual() override;

 private:
  FrmMvTrakos& f_;
  int fila_ = -1;  // the row of the last line added
};

// Wires the scale, the reader settings and the system information into the
// screen. `contexto` gives the signed-in session's context when a device
// form opens; `servicios` are the prompts and the report engine.
void ConectaDispositivos(FrmMvTrakos& pantalla, std::function<Contexto()> contexto,
                         Servicios servicios);
