// PrincipalPDV: the road of the program from its command line to a ready
// session with the sales screen open.
//
// Main, normal path: refuse a second running copy (a lock in the program
// folder, session/instancia_unica.h); take user and password from the
// command line ("@Usuario" and "@Password"; an empty password is taken from
// the environment the starting program left, never from the line) or from
// the log-in form Frm_Login_2; server and database from the command line
// ("@Server", "@DbName") or, with an empty command line, from the settings
// file (section "BaseDeDatos", "Servidor" and "DbName" with default
// "Ravozoz"); initialise the session (ModGlobal::InicializaSistema); check
// the operator (VerificaUsuario); remember the connection in the settings
// file; take the operator's till; open the next fiscal year and calendar;
// fix the operating date (the server's date with "FechaOperativaDiaria" =
// SI, else the form FrmFhOperativa); show the sales screen with the
// operator's rights; and advise final prices when "PreciosFinales" is not SI.
//
// Restart path ("@PREVIAINSTANCIA" anywhere on the command line: the
// program started itself again with its connection): the session from the
// command line and the inherited password, the operator check, the fiscal
// year and calendar, the sales screen. No log-in form, no operating-date
// step, no settings-file write, no advice; the lock of the old copy, which
// may still be closing, is awaited for a while and not insisted on.
//
// The operator must have a row of TA_USUARIOS (this system's row of that
// name, else the row of that name) whose stored password matches the
// password (session/clave_usuario.h: without regard to case; an earlier
// form by its own rule, then stored again as a salted hash; none stored, an
// empty one). When the check cannot run (the users query fails) start-up
// ends too.
//
// Main returns false whenever the program must end (the operator was told,
// or cancelled the log-in); the caller then ends it. It runs on the user-
// interface thread; the forms it shows are modal.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/fecha.h"

class PrincipalPDV {
 public:
  // What start-up needs of the sales screen, which lives above the session:
  // the program installs it before Main.
  struct PantallaVentas {
    std::function<void()> Muestra;       // show it, not modal (its load prepares it)
    std::function<void()> DatosUsuario;  // apply the signed-in operator's rights
  };
  static void FijaPantallaVentas(PantallaVentas pantalla);

  // The marker of a restart on the command line.
  static constexpr const char* kMarcaReinicio = "@PREVIAINSTANCIA";
  // How long a restarted copy waits for the old copy's lock (milliseconds).
  static int EsperaReinicioMs;
  // The server's clock as start-up reads it for the fiscal year, the
  // calendar and the daily operating date: ModGlobal::FechaHoraServidor
  // unless replaced (tests put start-up on a given day).
  static std::function<Fecha()> RelojServidor;

  // Start-up (reads gLineaComandos). True when the session is ready and the
  // sales screen shows; false when the program must end.
  static bool Main();
  // Checks gUsuarioConexion and gPasswordConexion against TA_USUARIOS; on
  // success gUsuarioActual, gCaja and gUnidadNegocio come from the row.
  // False, after telling the operator, for a missing user, a wrong
  // password, or a query that cannot run.
  static bool VerificaUsuario();

  // The parameter line start-up hands to the initialisation, in memory only:
  // "@server=..; @dbname=..; @usuario=..; @Password=..; @ParametroAdicional=;
  // @Caja=;" and the closing marker, each value escaped for the line.
  static std::string LineaConexion(std::string_view Servidor, std::string_view Base,
                                   std::string_view Usuario, std::string_view Clave);
  // Rebuilds gParametrosConexion from the main connection (without its password).
  static void ArmaParametrosConexion();

  // The command "pdv --set-password USER": reads the new password from
  // standard input (without echo, and twice, when it is a terminal) and
  // stores its hash on that user's TA_USUARIOS row of this system (other
  // programs' rows of the name are left as they are), on the database
  // of `Linea`'s "@Server"/"@DbName" when given, else of the settings file
  // (with its stored database user and password). Messages go to standard
  // error. Returns the exit status: 0 done, 1 refused or failed.
  static int FijaClaveDesdeConsola(std::string_view Usuario, std::string_view Linea);
  // The same with the password given (tests, and the console command after
  // reading it); messages to `errores`.
  static int FijaClave(std::string_view Usuario, std::string_view Clave, std::string_view Linea,
                       std::string& errores);
};
