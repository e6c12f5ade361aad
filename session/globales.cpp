// The session globals (see globales.h).
#include "session/globales.h"

// These objects are set up before main, but the order between source files is not fixed, so the
// initialiser of a global elsewhere must not rely on them.
ParametrosConsultas gParametrosConsultas;
std::string gCarpetaReportes;

std::string gLineaComandos;
std::string gUsuarioActual;
std::string gCaja;
std::string gUnidadNegocio;
std::string gClavePCUsuario;
Variant gFlatToolbars;
std::string gCadenaODBC;
std::string gParametroAdicional;
std::string gTablaConfiguracion;
int16_t gTimeOut = 0;
int32_t gIdControlAcceso = 0;
int32_t gColorFondo = 0;
int32_t gColorLetra = 0;
std::string gServidorCentral, gBaseCentral, gUsuarioCentral, gPasswordCentral;
std::string gParametrosConexion;
Variant gUsuarioConexion;
Variant gPasswordConexion;
// Holds a default Variant until FrmFhOperativa accepts a date and stores its text here, so a
// reader that runs earlier finds no date.
Variant gFechaOperativa;

bool gMostrarStockEnConsultas = false;
std::string gTituloClientes, gTituloProveedores;
bool gExigeClaveConsultaLike = false, gUsaConsultaLike = false;
std::string gCantidadDecimales;
bool gConfidencialidad = false;
bool gUsaMultiplesMonedas = false, gUsaFacturaProforma = false, gUsaStockUdKg = false;
std::string gUnidadM3, gUnidadBL, gUnidadKG;
int16_t gPeriodo = 0;
bool gRazonSocialPorUneg = false, gModificaCPrecioV = false, gMaderera = false;
std::string gMadTiras, gMadP2, gMadML, gMadM2, gMadHojas, gMadML_P2, gMadM2_P2, gMadML_M2;
TipoImporte gMaxDto, gMaxDtoProforma;
bool gPideClaveStockNeg = false, gPideClaveMarkUpBase = false, gPideClaveLimiteCredito = false;
bool gBloqueoActivo = false, gUtilizarFechaDia = false;
bool gLoteAutomaticoIng = false, gLoteAutomaticoIngOP = false;
int16_t gCondIvaEmpresa = 0;
// Starts at 100, not 0; ReiniciaGlobalesSesion repeats the number, and the two must change
// together.
int16_t gLenDescripcion = 100;
std::string gClaveCancelacion;
bool gModoPruebaFiscal = false, gAceptaTotalesAutomatico = false;

std::vector<ElementoTotalizador> gTablaTotalizador;

// Nothing ties this list to the definitions above: a global added there needs its line here too,
// or its value carries over from one session to the next.
void ReiniciaGlobalesSesion() {
  // Assigning {} brings back the member initialisers of the struct, including the false flag.
  gParametrosConsultas = {};
  gCarpetaReportes.clear();
  // The command line set by main goes too, so it must be set again before a start that depends on
  // it.
  gLineaComandos.clear();
  gUsuarioActual.clear();
  gCaja.clear();
  gUnidadNegocio.clear();
  gClavePCUsuario.clear();
  gFlatToolbars = Variant();
  gCadenaODBC.clear();
  gParametroAdicional.clear();
  gTablaConfiguracion.clear();
  gTimeOut = 0;
  gIdControlAcceso = 0;
  gColorFondo = gColorLetra = 0;
  gServidorCentral.clear();
  gBaseCentral.clear();
  gUsuarioCentral.clear();
  gPasswordCentral.clear();
  gParametrosConexion.clear();
  gUsuarioConexion = gPasswordConexion = gFechaOperativa = Variant();

  gMostrarStockEnConsultas = false;
  gTituloClientes.clear();
  gTituloProveedores.clear();
  gExigeClaveConsultaLike = gUsaConsultaLike = false;
  gCantidadDecimales.clear();
  gConfidencialidad = false;
  gUsaMultiplesMonedas = gUsaFacturaProforma = gUsaStockUdKg = false;
  // The list holds pointers because a braced list of the strings themselves would hold copies, and
  // clearing those would leave the globals untouched.
  for (std::string* s : {&gUnidadM3, &gUnidadBL, &gUnidadKG, &gMadTiras, &gMadP2, &gMadML, &gMadM2,
                         &gMadHojas, &gMadML_P2, &gMadM2_P2, &gMadML_M2})
    s->clear();
  gPeriodo = 0;
  gRazonSocialPorUneg = gModificaCPrecioV = gMaderera = false;
  gMaxDto = gMaxDtoProforma = TipoImporte();
  gPideClaveStockNeg = gPideClaveMarkUpBase = gPideClaveLimiteCredito = false;
  gBloqueoActivo = gUtilizarFechaDia = false;
  gLoteAutomaticoIng = gLoteAutomaticoIngOP = false;
  gCondIvaEmpresa = 0;
  // The one number here that does not go back to zero.
  gLenDescripcion = 100;
  gClaveCancelacion.clear();
  gModoPruebaFiscal = gAceptaTotalesAutomatico = false;
  // Empties the table, so an index into it found earlier no longer points at an entry.
  gTablaTotalizador.clear();
}
