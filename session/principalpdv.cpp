// Start-up of the program; see principalpdv.h.
#include "session/principalpdv.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "data/db_dll.h"
#include "data/sqlite_backend.h"
#include "platform/cls_ini.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "session/clave_usuario.h"
#include "session/frm_login_2.h"
#include "session/frmfhoperativa.h"
#include "session/globales.h"
#include "session/instancia_unica.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

using texto_sesion::PosicionSinCaso;
using texto_sesion::Recorta;

namespace {

// Empty until FijaPantallaVentas fills it; MuestraPantallaVentas tests each function before
// calling it.
PrincipalPDV::PantallaVentas gPantalla;

constexpr const char* kSeccionBase = "BaseDeDatos";

// Tests only that the name appears, in any case, not that it has a value. "@Password=;" counts as
// present, so Main still takes the command-line way and fills the empty password from the
// environment.
bool Contiene(std::string_view linea, std::string_view campo) {
  return PosicionSinCaso(linea, campo) != std::string_view::npos;
}

// Callers get only the text: whether the field was found is not passed on.
std::string Campo(std::string_view linea, std::string_view campo) {
  std::string valor;
  ModGlobal::LeeCampoParametro(linea, campo, valor);
  return valor;
}

// Server and database of the settings file, without "|".
void BaseDelArchivo(std::string& servidor, std::string& base) {
  servidor = gUtil().QuitaCaracteres(
      gIni().LeeValor(ModGlobal::kArchivoIni, kSeccionBase, "Servidor", ""), "|");
  base = gUtil().QuitaCaracteres(
      gIni().LeeValor(ModGlobal::kArchivoIni, kSeccionBase, "DbName", "Ravozoz"), "|");
}

void MuestraPantallaVentas() {
  Pasos p = Pasos::SaltandoFallos("Main");
  p([] {
    // Calling an empty std::function throws std::bad_function_call, so a screen that was not
    // installed is passed by.
    if (gPantalla.Muestra) gPantalla.Muestra();
  });
  p([] {
    if (gPantalla.DatosUsuario) gPantalla.DatosUsuario();
  });
}

// An empty setting counts as no, like any value other than SI.
bool EsSi(std::string_view valor) { return IgualesSinCaso(valor, "SI"); }

// Start-up gives up after the session was made: its access-log row gets its
// leaving time and the connection is released. Always false.
bool AbandonaSesion() {
  // FinalizaSistema writes the leaving time before it releases the connection, so nothing may use
  // the main connection after this call; callers return at once.
  Pasos::SaltandoFallos("Main")([] { ModGlobal::FinalizaSistema(); });
  return false;
}

// The fiscal year and the calendar, then the operator's session goes on.
void AbreEjercicio() {
  Pasos p = Pasos::SaltandoFallos("Main");
  p([] { ModGlobal::Actualizar_Datos(PrincipalPDV::RelojServidor()); });
  p([] { ModGlobal::CreaCalendario(PrincipalPDV::RelojServidor()); });
}

// Hands InicializaSistema an empty line, which makes it read gLineaComandos itself and take a
// missing password from the environment. That is why no field is parsed here, unlike in Main.
bool ReiniciaPrograma() {
  // The old copy may still be closing: wait for its lock a while, then go on.
  InstanciaUnica::DelPrograma().Toma(CarpetaPrograma(), PrincipalPDV::EsperaReinicioMs);
  // Starts empty because InicializaSistema takes it in and out: for a server name beginning with
  // "#" it builds the connection string here, but only when none is given.
  std::string conexion;
  if (!ModGlobal::InicializaSistema(false, std::string(), conexion, 3)) return false;
  DB_Dll& db = gDB();
  PrincipalPDV::ArmaParametrosConexion();
  // VerificaUsuario takes the name and password from these two globals, so both must be set before
  // it is called.
  gUsuarioConexion = Variant(db.gUsuario);
  gPasswordConexion = Variant(db.gUserPassWord);
  gUsuarioActual = db.gUsuario;
  // The operator is checked before anything is written for the session.
  if (!PrincipalPDV::VerificaUsuario()) return AbandonaSesion();
  AbreEjercicio();
  MuestraPantallaVentas();
  return true;
}

// Reads one line from standard input; without echo when it is a terminal.
bool LeeLinea(const char* pregunta, std::string& linea) {
  // With piped input there is no prompt and no change of terminal mode, so a script can feed the
  // line.
  const bool terminal = ::isatty(STDIN_FILENO) != 0;
  termios antes{};
  if (terminal) {
    std::fputs(pregunta, stderr);
    std::fflush(stderr);
    if (::tcgetattr(STDIN_FILENO, &antes) == 0) {
      termios sinEco = antes;
      // Only the ECHO bit is cleared, so the terminal still handles line editing. TCSAFLUSH also
      // drops whatever was typed before the prompt.
      sinEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &sinEco);
    }
  }
  // Fails at end of input with nothing read. An empty line is a successful reading, and refusing
  // it is left to FijaClave.
  const bool leida = static_cast<bool>(std::getline(std::cin, linea));
  if (terminal) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
    // The operator's Enter was not echoed either, so the cursor is moved to a new line here.
    std::fputs("\n", stderr);
  }
  // A line from a file with Windows line ends arrives as "abc\r"; the last character would
  // otherwise become part of the password.
  if (!linea.empty() && linea.back() == '\r') linea.pop_back();
  return leida;
}

}  // namespace

int PrincipalPDV::EsperaReinicioMs = 10000;
std::function<Fecha()> PrincipalPDV::RelojServidor = [] { return ModGlobal::FechaHoraServidor(); };

void PrincipalPDV::FijaPantallaVentas(PantallaVentas pantalla) { gPantalla = std::move(pantalla); }

// With the plain values SRV, Ravozoz, ana and x the line is "@server=SRV; @dbname=Ravozoz;
// @usuario=ana; @Password=x; @ParametroAdicional=; @Caja=;" and then the closing marker.
std::string PrincipalPDV::LineaConexion(std::string_view Servidor, std::string_view Base,
                                        std::string_view Usuario, std::string_view Clave) {
  return "@server=" + ModGlobal::ValorParaLinea(Servidor) +
         "; @dbname=" + ModGlobal::ValorParaLinea(Base) +
         "; @usuario=" + ModGlobal::ValorParaLinea(Usuario) +
         "; @Password=" + ModGlobal::ValorParaLinea(Clave) + "; @ParametroAdicional=; @Caja=;" +
         ModGlobal::kMarcaFinConexion;
}

void PrincipalPDV::ArmaParametrosConexion() {
  const DB_Dll& db = gDB();
  gParametrosConexion = ModGlobal::ArmaParametrosConexion(db.gServidor, db.gDBName, db.gUsuario);
}

// Copies what it needs from the row and closes the recordset before the password is compared,
// since the comparison may itself store the password again. The session globals are set only at
// the end.
bool PrincipalPDV::VerificaUsuario() {
  DB_Dll& db = gDB();
  const std::string usuario = gUsuarioConexion.ComoTexto();
  Recordset rs;
  // The operator's row of this system; another program's row of the same
  // name only when this system has none.
  db.AbrirRecordset(ClaveUsuario::ConsultaUsuario(usuario), rs, &db.gCnn, ad::OpenForwardOnly,
                    ad::LockReadOnly);
  // A recordset still closed means the query failed; an open one at Eof means it ran and found no
  // such user. The operator gets a different message for each.
  if (rs.State() == ad::StateClosed) {
    Prompt().MsgBox(
        "No se pudo verificar el usuario en la base de datos.\r\nEl sistema no puede iniciarse.",
        msg::Critical, NombrePrograma());
    return false;
  }
  if (rs.Eof()) {
    db.CierraRecordset(rs);
    Prompt().MsgBox("El usuario registrado en la base de datos es incorrecto", msg::OKOnly,
                    NombrePrograma());
    return false;
  }
  std::string almacenada, caja, unidad;
  // Set only after all three fields were read, so that the recordset is closed on both ways out
  // before a failed reading returns false.
  bool leido = false;
  try {
    almacenada = gUtil().NuloATexto(rs("Password").Value());
    caja = gUtil().NuloATexto(rs("IDCAJA").Value());
    unidad = gUtil().NuloATexto(rs("UNegocio").Value());
    leido = true;
  } catch (const ErrorEjecucion& e) {
    db.TratamientoErrores(e.Info(), msg::OKOnly | msg::Critical, "VerificaUsuario");
  }
  db.CierraRecordset(rs);
  if (!leido) return false;
  if (!ClaveUsuario::Comprueba(db, usuario, gPasswordConexion.ComoTexto(), almacenada,
                               "VerificaUsuario")) {
    Prompt().MsgBox("El password registrado en la base de datos es incorrecto", msg::OKOnly,
                    NombrePrograma());
    return false;
  }
  // Reached only when every check has passed: a refused operator leaves these three globals as
  // they were.
  gUsuarioActual = usuario;
  gCaja = caja;
  gUnidadNegocio = unidad;
  return true;
}

bool PrincipalPDV::Main() {
  const std::string linea = gLineaComandos;
  // Must come before the lock is tried: a restarted copy may start while the old one still holds
  // it, and the normal path would refuse it.
  if (Contiene(linea, kMarcaReinicio)) return ReiniciaPrograma();

  // 1. One running copy per program folder.
  if (!InstanciaUnica::DelPrograma().Toma(CarpetaPrograma())) {
    Prompt().MsgBox(
        "Ya se encuentra abierta una instancia de este proceso.\r\nCierrela y vuelva a "
        "intentarlo",
        msg::Information, "Aviso al Usuario");
    return false;
  }

  // 2-3. The operator's credentials: the command line or the log-in form.
  const bool lineaVacia = Recorta(linea).empty();
  // Both names are needed. A line with only "@Server" and "@DbName" brings up the log-in form for
  // the credentials, while server and database still come from the line.
  const bool enLinea = !lineaVacia && Contiene(linea, "@Usuario") && Contiene(linea, "@Password");
  Frm_Login_2 login;
  if (!enLinea) {
    login.Show(true);
    // On success the form is not unloaded here, because its Usuario and Password are read further
    // down.
    if (!login.OK) {
      login.Descarga();
      return false;
    }
  }

  // 4-5. Server and database.
  std::string servidor, base;
  if (lineaVacia) {
    BaseDelArchivo(servidor, base);
  } else {
    servidor = Campo(linea, "@Server");
    base = Campo(linea, "@DbName");
  }

  // 6. User and password.
  std::string usuario, clave;
  if (enLinea) {
    usuario = Campo(linea, "@Usuario");
    clave = Campo(linea, "@Password");
    // Called even when the line carries a password, because the call also removes the variable
    // from the environment, where programs started later would inherit it.
    const std::string heredada = ModGlobal::ClaveConexionHeredada();
    if (clave.empty()) clave = heredada;
  } else {
    usuario = Recorta(login.Usuario);
    clave = Recorta(login.Password);
    login.Password.clear();
  }

  // 7-8. The session.
  std::string conexion;
  const bool iniciado = ModGlobal::InicializaSistema(
      false, LineaConexion(servidor, base, usuario, clave), conexion, 3);
  clave.clear();
  if (!iniciado) return false;
  DB_Dll& db = gDB();

  // 9-10. The operator, as the connection really uses it.
  gUsuarioConexion = Variant(db.gUsuario);
  gPasswordConexion = Variant(db.gUserPassWord);
  if (!VerificaUsuario()) return AbandonaSesion();

  // The session is usable from here on, so a failing step, such as a settings file that cannot be
  // written, does not stop the start.
  Pasos p = Pasos::SaltandoFallos("Main");
  // 11. The line the program restarts with.
  p([] { ArmaParametrosConexion(); });
  // 12. The connection is proposed at the next start.
  p([&] {
    // Taken from the open connection, not from the local variables, so what is proposed next time
    // is what really connected. FijaClave reads these keys back and undoes Codifica with
    // Decodifica.
    gIni().GrabaValor(ModGlobal::kArchivoIni, kSeccionBase, "Driver", db.gProveedor);
    gIni().GrabaValor(ModGlobal::kArchivoIni, kSeccionBase, "Servidor", db.gServidor);
    gIni().GrabaValor(ModGlobal::kArchivoIni, kSeccionBase, "DbName", db.gDBName);
    gIni().GrabaValor(ModGlobal::kArchivoIni, kSeccionBase, "Usuario",
                      gUtil().Codifica(db.gUsuario));
    // The embedded engine needs no password to open its file: none is kept
    // (and one kept by an earlier start is erased). A server's is kept
    // scrambled, for the connection proposed next time.
    const bool embebido = dynamic_cast<SqliteBackend*>(db.gCnn.Motor()) != nullptr;
    gIni().GrabaValor(ModGlobal::kArchivoIni, kSeccionBase, "UserPassWord",
                      embebido ? std::string() : gUtil().Codifica(db.gUserPassWord));
  });
  // 13. The operator's till.
  p([&] {
    Recordset rs;
    db.AbrirRecordset(ClaveUsuario::ConsultaUsuario(db.gUsuario), rs, &db.gCnn, ad::OpenForwardOnly,
                      ad::LockReadOnly);
    // VerificaUsuario has already set gCaja; that value stays when this query fails or finds no
    // row.
    if (rs.State() != ad::StateClosed && !rs.Eof())
      gCaja = gUtil().NuloATexto(rs("IDCAJA").Value());
    db.CierraRecordset(rs);
  });
  // 14. Fiscal year and calendar.
  AbreEjercicio();

  // 15. The operating date.
  if (EsSi(ModGlobal::Cfg("FechaOperativaDiaria"))) {
    p([] { gFechaOperativa = Variant(RelojServidor().TextoFecha()); });
  } else {
    FrmFhOperativa fecha;
    fecha.Show(true);
    // The answer is read before the form is unloaded. Declining the date ends the program, and the
    // session already exists by then, hence AbandonaSesion.
    const bool aceptada = fecha.Aceptado();
    fecha.Descarga(modo_descarga::Codigo);
    if (!aceptada) return AbandonaSesion();
  }

  // 16-17. The sales screen.
  gUsuarioActual = gUsuarioConexion.ComoTexto();
  // Comes after the till, the operating date and the current user are settled, so the screen opens
  // with all of them in place.
  MuestraPantallaVentas();

  // 18. Final prices are advised until they are configured.
  if (EsSi(ModGlobal::Cfg("PreciosFinales"))) return true;
  // Start-up succeeds whatever the answer. Only Yes stores the setting, so after No the question
  // returns at the next start.
  p([] {
    const int respuesta = Prompt().MsgBox(
        "Se recomienda configurar el uso de Precios Finales para este modulo,\r\n esto significa "
        "que los precios con los que trabaja, son con iva incluido e impuestos internos",
        msg::Question | msg::YesNo, "Atencion");
    if (respuesta == msg::Yes)
      ModGlobal::GrabaCfg("PreciosFinales", Variant("SI"), {}, false, "DATOS", true);
  });
  return true;
}

// Works on a connection of its own, without InicializaSistema or an operator check. Despite its
// name, `errores` also receives the success message.
int PrincipalPDV::FijaClave(std::string_view Usuario, std::string_view Clave,
                            std::string_view Linea, std::string& errores) {
  const std::string usuario = Recorta(Usuario);
  if (usuario.empty()) {
    errores = "Indique el usuario: pdv --set-password USUARIO\n";
    return 1;
  }
  if (Clave.empty()) {
    errores = "La contraseña no puede quedar vacía.\n";
    return 1;
  }
  // Main trims the password typed in the log-in form, so outer blanks would be lost before the
  // comparison.
  if (Clave.front() == ' ' || Clave.back() == ' ') {
    errores = "La contraseña no puede empezar ni terminar con espacios.\n";
    return 1;
  }
  DB_Dll db;
  db.gProveedor = DB_Dll::pSQLOLEDB();
  // One of the two fields is enough to choose the line, and the sources are not mixed: the other
  // field is not looked up in the settings file.
  if (!Recorta(Linea).empty() && (Contiene(Linea, "@Server") || Contiene(Linea, "@DbName"))) {
    db.gServidor = ModGlobal::ExtraeNombreServidor(Campo(Linea, "@Server"));
    db.gDBName = Campo(Linea, "@DbName");
    db.gUsuario = Campo(Linea, "@Usuario");
    // Only the environment is consulted here; a "@Password" on the line is not read.
    db.gUserPassWord = ModGlobal::ClaveConexionHeredada();
  } else {
    std::string servidor;
    BaseDelArchivo(servidor, db.gDBName);
    db.gServidor = ModGlobal::ExtraeNombreServidor(servidor);
    db.gUsuario =
        gUtil().Decodifica(gIni().LeeValor(ModGlobal::kArchivoIni, kSeccionBase, "Usuario", ""));
    db.gUserPassWord = gUtil().Decodifica(
        gIni().LeeValor(ModGlobal::kArchivoIni, kSeccionBase, "UserPassWord", ""));
  }
  // The first argument, which InicializaSistema sets when user or server is blank, is false here:
  // no connection data is asked for. Success shows only in gOpenFlag.
  db.OpenServerADODB(false, ad::UseClient, {}, false, false);
  if (!db.gOpenFlag) {
    errores = "No se pudo abrir la base de datos " + db.gDBName + ".\n";
    return 1;
  }
  const long filas = ClaveUsuario::GrabaClave(db, usuario, Clave);
  // Negative means the update failed, zero that no row matched, positive that the password was
  // stored. The exit status follows: -1 and 0 give 1, while 1 gives 0.
  if (filas < 0) {
    errores = "No se pudo guardar la contraseña: " +
              (db.gCnn.Errors.Count() > 0 ? db.gCnn.Errors(0).Description
                                          : db.ErrorUltimaEjecucion().Description) +
              "\n";
  } else if (filas == 0) {
    errores = "El usuario " + usuario + " no existe en la base de datos " + db.gDBName + ".\n";
  } else {
    errores = "Contraseña guardada para el usuario " + usuario + ".\n";
  }
  db.gCnn.Close();
  return filas > 0 ? 0 : 1;
}

int PrincipalPDV::FijaClaveDesdeConsola(std::string_view Usuario, std::string_view Linea) {
  std::string clave, repetida, mensaje;
  if (!LeeLinea("Contraseña nueva: ", clave)) {
    std::fputs("No se leyó ninguna contraseña.\n", stderr);
    return 1;
  }
  // Piped input is read once, so a script sends a single line. At a terminal, a second reading
  // that fails counts as a mismatch.
  if (::isatty(STDIN_FILENO) &&
      (!LeeLinea("Repita la contraseña: ", repetida) || repetida != clave)) {
    std::fputs("Las contraseñas no coinciden.\n", stderr);
    return 1;
  }
  const int salida = FijaClave(Usuario, clave, Linea, mensaje);
  std::fputs(mensaje.c_str(), stderr);
  return salida;
}
