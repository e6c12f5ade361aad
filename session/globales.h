// The session globals: the facts of the running session and the settings
// that every part of the program reads, in one place.
//
// They live from program start to program end and are written and read on
// the user-interface thread only. Start-up fills them in this order: the
// parameter line and the settings file, the main connection (gDB), the
// statistics connection, the settings load (ModGlobal::CargaConfiguracion),
// the access-log row, the operator check with till and business unit, and
// the operating date. After the sales screen opens only the sales screen and
// the sign-in dialog change some of them.
//
// Initial values: texts empty, flags false, numbers 0, unless noted below
// (ReiniciaGlobalesSesion puts them all back there).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tipo_importe.h"
#include "platform/variant.h"

class DB_Dll;

// ---- Shared objects, each created on its first use.

// The main database connection of the whole program (opened by
// ModGlobal::InicializaSistema, released by ModGlobal::FinalizaSistema).
DB_Dll& gDB();
// The statistics database on the main server (ModGlobal::ConectaBaseEstadisticas).
DB_Dll& gDBEstadisticas();
// The central database of the company (ModGlobal::ConectaBaseRemota).
DB_Dll& gDBCentral();
// Closes and releases the main instance; the next gDB() makes a new, closed
// one. The statistics and central instances live until the program ends.
void LiberaDB();

// What start-up hands to the shared look-up object (Lib_ClsCons3 of the
// look-ups, which lives above the session and reads these three values).
struct ParametrosConsultas {
  std::string gConnString;              // connection text the look-up windows open with
  bool gUsarMascarasConsultas = false;  // look-ups may use the mask file
  std::string gRutaMascaraConsultas;    // full path of the look-up mask file
};
extern ParametrosConsultas gParametrosConsultas;
// The folder of the report files (the report engine's CarpetaReportes),
// the program folder once the session is up.
extern std::string gCarpetaReportes;

// ---- Session values set during start-up.

// The program's command line: its arguments joined by blanks (set by main;
// ModGlobal::InicializaSistema reads it when it is given no parameter line).
extern std::string gLineaComandos;

extern std::string gUsuarioActual;       // signed-in user: audit columns, rights, work rows
extern std::string gCaja;                // till of the session ("1" when the line gives none)
extern std::string gUnidadNegocio;       // the user's business unit ("   1" when empty)
extern std::string gClavePCUsuario;      // "COMPUTER|USER" upper case, at most 50 characters
extern Variant gFlatToolbars;            // toolbar style of forms (settings file, default 1)
extern std::string gCadenaODBC;          // "DSN=<db>; UID=<user>; PWD=<password>" (report engine)
extern std::string gParametroAdicional;  // "@ParametroAdicional" of the line: start mode
extern std::string gTablaConfiguracion;  // settings table ("ta_configuracion")
extern int16_t gTimeOut;                 // command time-out of the main connection, seconds
extern int32_t gIdControlAcceso;         // this session's row in Control_Acceso
extern int32_t gColorFondo;              // background of the field being edited (white preset)
extern int32_t gColorLetra;              // text colour of the field being edited (black preset)
// Coordinates of the central database that last opened from the stored sets.
extern std::string gServidorCentral, gBaseCentral, gUsuarioCentral, gPasswordCentral;
// The connection part of the parameter line, without the password, used to
// start the program again (ModGlobal::ArmaParametrosConexion).
extern std::string gParametrosConexion;
extern Variant gUsuarioConexion;   // user of the open main connection
extern Variant gPasswordConexion;  // its password (kept in memory only)
extern Variant gFechaOperativa;    // operating date, text "DD/MM/YYYY"

// ---- Settings loaded by ModGlobal::CargaConfiguracion (keys in its file).

extern bool gMostrarStockEnConsultas;
extern std::string gTituloClientes, gTituloProveedores;
extern bool gExigeClaveConsultaLike, gUsaConsultaLike;
extern std::string gCantidadDecimales;  // decimals of amounts, as stored (" " when missing)
extern bool gConfidencialidad;
extern bool gUsaMultiplesMonedas, gUsaFacturaProforma, gUsaStockUdKg;
extern std::string gUnidadM3, gUnidadBL, gUnidadKG;
extern int16_t gPeriodo;
extern bool gRazonSocialPorUneg, gModificaCPrecioV, gMaderera;
extern std::string gMadTiras, gMadP2, gMadML, gMadM2, gMadHojas, gMadML_P2, gMadM2_P2, gMadML_M2;
extern TipoImporte gMaxDto, gMaxDtoProforma;
extern bool gPideClaveStockNeg, gPideClaveMarkUpBase, gPideClaveLimiteCredito;
extern bool gBloqueoActivo, gUtilizarFechaDia;
extern bool gLoteAutomaticoIng, gLoteAutomaticoIngOP;
extern int16_t gCondIvaEmpresa;  // VAT condition of the company (1 when none is set)

// ---- Written by the sales screen's start-up and voucher type, read by the
// modules below it (line entry, totals, save, electronic invoicing).
extern int16_t gLenDescripcion;        // length of article descriptions ("LenDescripcion", 100)
extern std::string gClaveCancelacion;  // password asked before a voucher is cancelled
extern bool gModoPruebaFiscal;         // the fiscal printer's test mode
extern bool gAceptaTotalesAutomatico;  // the totals screen accepts on its own

// ---- Work table of the line counter of the sales screen: one entry per
// description, with its quantity kept as text (ModGlobal::BuscaIndiceTabla).
struct ElementoTotalizador {
  std::string Descripcion;
  std::string Cantidad;
};
extern std::vector<ElementoTotalizador> gTablaTotalizador;

// Puts every value above back to its initial value (the shared objects
// are left alone).
void ReiniciaGlobalesSesion();
