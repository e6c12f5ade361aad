// FrmConfigLector ("Configuracion de Lector de Codigo de Barras"): the
// serial bar-code reader of this computer. It chooses the port, the line
// settings and the polling interval, applies port and line settings at once
// to the sales screen's reader port (and its polling timer to 200 ms), and
// stores the three under keys that carry this computer's name
// ("CfgScannerPuerto_", "CfgScannerSettings_", "CfgScannerTimer_" + name,
// group "DATOS"), which the sales screen applies when it starts.
//
// Before anything is applied or stored, what the operator typed into the
// editable lists is checked: a port that is neither "COM" and a number nor a
// device path, a speed, data bits or stop bits the serial port cannot take,
// an unknown parity or an interval that is not a whole number of
// milliseconds are refused with a message, nothing changes and the dialog
// stays open. A port that then fails to open is told; the settings are kept
// all the same, so the reader works once the port is there.
#pragma once

#include <string>

#include "platform/forms/formulario.h"
#include "platform/puerto_serie.h"
#include "session/contexto.h"

class FrmConfigLector : public Formulario {
 public:
  // `puerto` and `temporizador` are the sales screen's reader port and
  // polling timer; both outlive the dialog.
  FrmConfigLector(const Contexto& ctx, const Servicios& srv, PuertoSerie& puerto,
                  Control& temporizador);

  void CmdGuardar_Click();
  void CmdSalir_Click();

  // The parity letter of a parity text ("Par" e, "Impar" o, "Ninguna" n,
  // "Marca" m, "Espacio" s, without regard to case); "" for another text.
  static std::string LetraParidad(const std::string& texto);

 private:
  void Construye();
  void Abre();
  Prompter& Operador() const;

  const Servicios& srv_;
  PuertoSerie& puerto_;
  Control& temporizador_;
};
