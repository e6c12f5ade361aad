// ContextoDeLaSesion: the session globals gathered into one Contexto.
#include "session/contexto.h"

#include "platform/rutas.h"
#include "session/globales.h"

// Gathers the session globals into a new Contexto. The connections go in as pointers to the global
// objects and stay shared, while user, till and settings are copies, so a Contexto already made
// doesn't see a later change to them.
Contexto ContextoDeLaSesion() {
  Contexto c;
  c.db = &gDB();
  c.dbCentral = &gDBCentral();
  c.dbEstadisticas = &gDBEstadisticas();
  c.usuario = gUsuarioActual;
  c.caja = gCaja;
  c.unidadNegocio = gUnidadNegocio;
  c.clavePCUsuario = gClavePCUsuario;
  c.fechaOperativa = gFechaOperativa;
  c.carpetaPrograma = CarpetaPrograma();
  c.tituloClientes = gTituloClientes;
  c.tituloProveedores = gTituloProveedores;
  c.usaMultiplesMonedas = gUsaMultiplesMonedas;
  c.unidadKG = gUnidadKG;
  c.maderera = gMaderera;
  c.madTiras = gMadTiras;
  c.loteAutomaticoIng = gLoteAutomaticoIng;
  c.loteAutomaticoIngOP = gLoteAutomaticoIngOP;
  return c;
}
