// FrmPesaje ("Receptor Balanza"): the weighing screen. The sales screen shows
// it modally from "Leer Balanza" (F11) once the scale is set up; the
// operator picks a weighable article (list, code box or look-up F5), reads
// its weight from the scale ("PESAR", or automatically every 1 to 9
// seconds) or types it, and adds it ("AGREGAR"): the article and the weight
// become a new line of the voucher through the sales screen's own editor and
// rules (DestinoPesaje), the line is listed here, and weight labels are
// printed when asked for. The screen stays open until Esc or "[Esc] Salir".
//
// The scale is read through EnlaceBalanza: the port is polled for received
// characters by the timer TimerPuerto (in place of the serial control's
// receive event) and each complete reply puts its weight into the weight box
// (txtfields(1), bound field "kilos"); a refused reading (negative, garbage)
// empties the weight box and is told on the status line lblDetalle, as are a
// scale that does not answer and an incomplete reply. Port errors are asked
// about in a box whose Cancel closes the port. Nothing reaches the voucher
// unless the operator adds it.
//
// Add takes the code and the weight once; it adds only a code that the last
// validation of the code box accepted as a weighable article, with a weight
// above 0; labels are printed (and the line listed here) only when the sales
// screen accepted the line.
#pragma once

#include <string>
#include <vector>

#include "devices/destino_pesaje.h"
#include "devices/enlace_balanza.h"
#include "platform/forms/formulario.h"
#include "session/contexto.h"

class FrmPesaje : public Formulario {
 public:
  FrmPesaje(const Contexto& ctx, const Servicios& srv, DestinoPesaje& destino);

  // The sales screen's "Leer Balanza": the weighing screen when the scale
  // settings say "SI" for USABALANZA, else the notice and the settings form.
  static void LeerBalanza(const Contexto& ctx, const Servicios& srv, DestinoPesaje& destino);

  // Opens the port from the stored settings (failures told; the settings
  // form follows a port that cannot be opened).
  void AbrirComm();
  // Fills the list of weighable articles.
  void Cargarproductos();
  // Validates one box (only the code box has rules); sets ErrorValidacion.
  void CampoValida(Control& caja);
  // Empties the boxes and prepares the list of added lines.
  void InicializaDatos();
  // AGREGAR, PESAR and the look-up.
  void CmdAgregar_Click();
  void CMdPesar_Click();
  void CmdConsultar_Click();
  // A port event with the serial control's code (3..7 line events, errors).
  void OnComm(int codigo, const std::string& texto = {});

  bool ErrorValidacion = false;
  EnlaceBalanza& Enlace() { return enlace_; }

  Control& TxtCodigo() const { return Ctrl("txtfields", 0); }
  Control& TxtKilos() const { return Ctrl("txtfields", 1); }

 private:
  void Construye();
  void Abre();
  void Cierra();
  void AtiendePuerto();
  void Estado(const std::string& texto);
  void ImprimeEtiquetas(const std::string& codigo, const std::string& peso);
  Prompter& Operador() const;

  const Contexto& ctx_;
  const Servicios& srv_;
  DestinoPesaje& destino_;
  EnlaceBalanza enlace_;
  std::vector<std::string> codigos_;  // the code of each item of LstProductos
  std::string codigoValidado_;        // the code the last validation accepted
};
