// FrmCliEventual: the dialog in which the operator states who buys (or, in
// supplier mode, sells) on the voucher being typed: an occasional buyer,
// whose data go only onto the voucher header, or a habitual one, stored on
// the spot as an account (AgregarCliente / AgregarProveedor). The data can be
// filled from the tax authority's taxpayer registry by CUIT or DNI (F7), and
// the authority's public registration certificate of the CUIT opened.
//
// How the sales screen drives it:
//   FrmCliEventual f;
//   f.esCliente = true;
//   f.Caja("CONTACTO").SetText(nombre); ... (the form loads at the first box touched)
//   f.CmdValidaCuit_Click();          // registry look-up before the form is seen
//   f.Show(true);
//   if (f.Aceptar) for (auto& [campo, valor] : f.DatosParaEncabezado()) copy valor into campo;
// DatosParaEncabezado gives the boxes the header takes back (CONTACTO,
// CALLE, LOCALIDAD, IVA, NUMERO_DOCUMENTO, DOCUMENTOTIPO, PROVINCIA) as the
// operator left them, an emptied box included.
//
// Keys (seen before the focused box): F2 habitual (also while its button is
// disabled by the program's name; not while the setting
// AltaClientesSoloEventuales is SI), F3 occasional, F5 look-up of the current
// box's table, F7 registry, Esc cancel.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/forms/formulario.h"

class FrmCliEventual : public Formulario {
 public:
  FrmCliEventual();

  bool esCliente = false;       // customer mode; supplier mode when false
  bool EsDesdeMaestro = false;  // opened from the account master: accepting adds no account
  bool Aceptar = false;         // closed by the habitual or occasional command
  std::string gCodigo;          // the account found or added

  // The box bound to `campo` (loads the form first).
  Control& Caja(const std::string& campo);
  // The description label beside a code box, nullptr for other boxes.
  Control* Detalle(const std::string& campo);

  // Checks a code box against its table and shows its description; a code
  // not found sets the error and shows why in the status label.
  void CampoValida(Control& Texto);
  // Registry look-up of the number in NUMERO_DOCUMENTO.
  void CmdValidaCuit_Click();
  // The registry's province number to the code of TA_ESTADOS ("" when none).
  std::string CodProvincia(const std::string& prov);
  // The look-up window of the current box's table.
  void Consultar();
  void CmdAceptar_Click();
  void CmdEventual_Click();
  void CmdCancelar_Click();
  void CmdConstancia_Click();

  // The account of the typed customer, or the generic final-consumer one
  // (ConsFinal): found by document number, else added (one transaction:
  // MA_CUENTAS and MA_CUENTASADIC, the code drawn inside it). gCodigo takes
  // the code only when the account was found or stored whole.
  void AgregarCliente(bool ConsFinal);
  void AgregarProveedor(bool ProveedoresVarios);
  // The next account code under the heading `Titulo` ("" when it cannot be drawn).
  std::string UltimoClienteProveedor(const std::string& Titulo, bool EsProveedor);

  std::map<std::string, std::string> DatosParaEncabezado();
  bool Error() const { return error_; }

  // Executable names (any case) of the programs in which the habitual
  // command is disabled: the point of sale and the kitchen-order programs.
  static std::vector<std::string>& ProgramasSinAltaHabitual();
  // The registration-certificate page's address, the document's digits appended.
  static std::string UrlConstancia(const std::string& numero);

 private:
  // The setting AltaClientesSoloEventuales is SI (any case).
  static bool AltaHabitualProhibida();
  void AgregaCuenta(bool esProveedor, bool generica);
  void MuestraProceso(const std::string& texto);
  void AplicaModo();
  Control& Lbl();

  Control* actual_ = nullptr;
  bool marcaValidar_ = false;
  bool error_ = false;
};
