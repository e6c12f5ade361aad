// ComandosMostrador: the counter commands of the sales screen that start
// another program of the suite or open the cash desk: the collections
// program ("Cobranza en Cuenta Corriente", Ctrl+U), the fiscal closing
// ("Cierre X-Z Utilidades del Controlador Fiscal ", Ctrl+Z), the partial
// cash transfer ("Transferencias Parciales", Ctrl+G) and the till count
// ("Arqueo de Caja", Ctrl+K, printed through the report engine).
//
// Sibling programs are started through the one launcher of the session
// (ModGlobal::MenuExes), which never puts a password on the command line.
// The suite's programs carry Windows names ("UtlFiscalH.exe", "ZozOvizo");
// the section "PROGRAMAS" of the settings file maps each name to the
// program installed here (a full path, or a name in the program folder).
// A name without a mapping is looked for in the program folder under its own
// name; a program that cannot be started is told "Opcion no Implementada!".
//
// The fiscal closing refuses while a voucher is being typed; otherwise it
// starts the closing utility (without a mapping for it: the fiscal printer
// layer's own utilities) and then closes the sales screen the ordinary way,
// so the card links are sent, the access log gets the leaving time and the
// connection is closed before the program ends. It ends the program also
// when the utility could not be started (the operator was told): nothing is
// pending then, and the closing is done from the utility once it is there.
//
// A command object is made for each command, with the session as it stands.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "session/contexto.h"

class FrmMvTrakos;

class ComandosMostrador {
 public:
  ComandosMostrador(FrmMvTrakos& pantalla, const Contexto& ctx, const Servicios& srv);

  // The section of the settings file that maps the suite's program names.
  static constexpr const char* kSeccionProgramas = "PROGRAMAS";
  // The Windows names of the programs these commands start.
  static constexpr const char* kCobranzas = "Cobranzas.exe";
  static constexpr const char* kUtilFiscal = "UtlFiscal.exe";
  static constexpr const char* kUtilFiscalH = "UtlFiscalH.exe";
  static constexpr const char* kTransferencias = "ZozOvizo";
  // Key of the same section: the executable name of the variant edition,
  // whose fiscal closing is "UtlFiscal.exe" (empty: none).
  static constexpr const char* kEdicionVariante = "EdicionVariante";

  // The program installed for the Windows name `nombre`, as the launcher
  // takes it ("Shell:" and a full path or a name of the program folder);
  // empty when `obligatorio` is false and the settings map nothing.
  static std::string ProgramaInstalado(std::string_view nombre, bool obligatorio = true);

  void CobranzaCuentaCorriente();
  // Returns true when the program is to end (the closing steps then ran).
  bool CierreFiscal();
  void TransferenciaParcial();
  void ArqueoDeCaja();
  // "Consulta Saldos de Caja", an entry the menu keeps hidden: this till's
  // balances of the day, in the look-up list.
  void SaldosDeCaja();

 private:
  std::string FechaOperativa() const;

  FrmMvTrakos& f_;
  const Contexto& ctx_;
  const Servicios& srv_;
};

// Wires the commands into the sales screen's counter services (collections,
// partial transfer, fiscal closing, till count).
void ConectaComandosMostrador(FrmMvTrakos& pantalla, std::function<Contexto()> contexto,
                              Servicios servicios);
