// Contexto and Servicios: what new code takes in its constructor instead of
// reaching for globals.
//
// `Contexto` holds the facts of the signed-in session (the connection, the
// central server's and the statistics database's connections, user, till,
// business unit, operating date, program folder, and the settings read at
// sign-in that the voucher loads use); `Servicios` holds the named services
// the program installs (every operator prompt, the report engine, the mail
// of a stored voucher, the article upkeep and data sheet). Main fills one
// `Servicios` once, before the sign-in, and gives the newer subsystems
// (till, cash movements, synchronisation, articles, mail, devices, the
// voucher loads) that set by reference and a routine that gathers the
// `Contexto` from the session when they need it (ContextoDeLaSesion, since
// the session's facts exist only after the sign-in). Older code keeps
// reading the same objects through today's accessors (gDB(), gCaja,
// Prompt()), so both ways see one session.
//
// A service that a class needs and main did not install is an error of the
// program, never a silent default: `Servicios::Requiere` throws
// ErrorEjecucion naming the service, so a missing wiring fails the first
// test that touches it.
//
// Services from folders above the session are named here only by a forward
// declaration; the folder that defines the type includes its own header.
#pragma once

#include <string>

#include "platform/error_info.h"
#include "platform/variant.h"

class DB_Dll;
class Prompter;
class ClsReportes;
class ServicioArticulos;
class ServicioCorreo;

struct Contexto {
  DB_Dll* db = nullptr;  // the main connection (gDB() in the program)
  // The company's central server's connection, opened on demand by
  // ConectaCentral (session/conexion_central.h); nullptr: no central server.
  DB_Dll* dbCentral = nullptr;
  DB_Dll* dbEstadisticas =
      nullptr;                  // the statistics database (FTP settings); nullptr: the main one
  std::string usuario;          // signed-in user (gUsuarioActual)
  std::string caja;             // till of the session, fitted to its column (gCaja)
  std::string unidadNegocio;    // the user's business unit (gUnidadNegocio)
  std::string clavePCUsuario;   // "COMPUTER|USER" (gClavePCUsuario)
  Variant fechaOperativa;       // operating date, text "DD/MM/YYYY" (gFechaOperativa)
  std::string carpetaPrograma;  // the program folder (settings file, logs, prints)

  // The shop's settings read at sign-in that the loads of stored vouchers
  // use: the account box's placeholder titles (gTituloClientes,
  // gTituloProveedores), vouchers in other currencies (gUsaMultiplesMonedas),
  // the kilogram unit (gUnidadKG), a timber yard and its strip unit
  // (gMaderera, gMadTiras), lots numbered on entry, also for production
  // orders (gLoteAutomaticoIng, gLoteAutomaticoIngOP).
  std::string tituloClientes, tituloProveedores;
  bool usaMultiplesMonedas = false;
  std::string unidadKG;
  bool maderera = false;
  std::string madTiras;
  bool loteAutomaticoIng = false, loteAutomaticoIngOP = false;

  // The main connection; throws when the context has none.
  DB_Dll& Db() const {
    if (db == nullptr)
      throw ErrorEjecucion(91, "El contexto de la sesión no tiene conexión.", "Contexto");
    return *db;
  }
};

struct Servicios {
  Prompter* prompt = nullptr;        // every operator prompt (Prompt() in the program)
  ClsReportes* reportes = nullptr;   // the report engine (gReportes())
  ServicioCorreo* correo = nullptr;  // mails a stored voucher (sales/servicio_correo.h)
  ServicioArticulos* articulos =
      nullptr;  // the article upkeep and data sheet (session/servicio_articulos.h)

  // The service `s`, or an error naming `nombre` when main installed none.
  template <class T>
  static T& Requiere(T* s, const char* nombre) {
    if (s == nullptr)
      throw ErrorEjecucion(91, std::string("Falta el servicio ") + nombre + " en la sesión.",
                           "Servicios");
    return *s;
  }
};

// The context of the signed-in session as the globals hold it now (main
// calls it once after the sign-in; a change of user makes a new one).
Contexto ContextoDeLaSesion();
