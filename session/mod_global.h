// ModGlobal: the global module of the program, the shared services that
// every screen and module calls: the global module's error report, the
// settings table and its load into the session globals, the server's clock,
// formatting of amounts, dates and durations, the parameter line and the
// start of sibling programs, the statistics and central connections, the
// access log, fiscal years and calendar, the start and end of the session,
// and file, array and grid helpers. The session values are in
// session/globales.h.
//
// Members are static. The module's own state: the temporary file of
// ManejaArchivoTemporal, the statement list gSentenciasScript, the level of
// transactions left open on purpose (DejaTransaccionAbierta) and the
// installed mask-file writer. Everything runs on the user-interface thread.
//
// Errors: members that have an error block of their own report through
// InformaError (the operator answers retry, ignore or leave, see
// platform/pasos.h); members documented as "throws" let ErrorEjecucion reach
// the caller's error block.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_info.h"
#include "platform/fecha.h"
#include "platform/reporte_error.h"
#include "platform/variant.h"

class Control;
class Grilla;
struct RegImpresoraFiscal;

class ModGlobal {
 public:
  // ---- Error report of the global module (informa_error.cpp).

  // Shows the error box (title: source, " - " routine, " Aviso al
  // operador!!! - 2 ") and appends its line to the global module's
  // "QKERR.LOG"; returns the button pressed: 4 retry, 5 ignore, anything
  // else leave (0 for error number 0, which shows nothing). Usable as the
  // reporter of a Pasos.
  static int16_t InformaError(const ErrorInfo& CodErr, int Botones = kBotonesErrorDefecto,
                              std::string_view Rutina = {});
  // The log InformaError writes: "QKERR.LOG" in the folder named by $tmp
  // when $temp is set, else in the temporary folder of ClsSistema.
  static std::string ArchivoLogErrores();

  // Explains a failed save to the operator: a conversion error (3421, or
  // native 1010) names `Campo`; native 515 (a column without nulls) and 2627
  // (duplicate key) have boxes of their own, after which the connection's
  // errors are cleared and 0 returned. Anything else goes to InformaError
  // under "Actualizar Datos" and returns its answer when 4, 5 or 3, else 0.
  static int16_t MuestraErrorGrabacion(const ErrorInfo& Error, std::string_view Campo);
  // Appends a failed statement to AUX_ERR on gDB (an empty `Proceso`
  // becomes the program's name, also in the caller's variable). Silent.
  static void RegistraErrorAuxErr(std::string_view SentenciaSQL, std::string& Proceso,
                                  int32_t Error, std::string_view Descripcion);

  // ---- Settings (configuracion.cpp): one row per key of the settings table
  // (gTablaConfiguracion, "TA_CONFIGURACION" when blank) of the main
  // database, or of the statistics database for the "QK" twins. Each call is
  // one query; nothing is cached.

  // The settings file of the program, in the program folder.
  static constexpr const char* kArchivoIni = "RM512qt.INI";

  // The value of `Clave` (trimmed), not trimmed; `ValorAux` receives the
  // auxiliary value. A key without a row reads " " (one blank) with an
  // empty auxiliary value; "THEME" blank or missing reads "1". With the main
  // connection closed: "" at once, `ValorAux` untouched. A failing query is
  // reported under "Cfg" (ignore goes on; any other answer gives "").
  static std::string Cfg(std::string_view Clave, std::string& ValorAux);
  static std::string Cfg(std::string_view Clave);
  // The longest article description, from the setting "LenDescripcion" (a
  // number, "," or "." for decimals, rounded): 100 when it is not set, not a
  // number, 0, negative or above 32 767, the most the length holds. The
  // sales screen and the voucher lines read it here, so both agree.
  static int16_t LargoDescripcion();
  // Cfg telling apart a value that could not be read (`Leida` false: the
  // connection closed, the query failed) from a key without a row.
  static std::string CfgLeida(std::string_view Clave, bool& Leida);
  // The same on gDBEstadisticas, reported under "CfgQK" (no closed-connection shortcut).
  static std::string CfgQK(std::string_view Clave, std::string& ValorAux);
  static std::string CfgQK(std::string_view Clave);
  // Creates or changes the row of `Clave`: GRUPO, CLAVE (trimmed, upper
  // case), VALOR (trimmed when `Recorta`), PoliticaNegocio, and VALORAUX
  // (trimmed) only when `ValorAux` is not empty. A failed write is reported
  // under "GrabaCfg" (retry, ignore, leave) and gives false.
  static bool GrabaCfg(std::string_view Clave, const Variant& Valor, std::string_view ValorAux = {},
                       bool PoliticaNegocio = false, std::string_view Grupo = "DATOS",
                       bool Recorta = true);
  // The same on gDBEstadisticas, reported under "GrabaCfgQK".
  static bool GrabaCfgQK(std::string_view Clave, const Variant& Valor,
                         std::string_view ValorAux = {}, bool PoliticaNegocio = false,
                         std::string_view Grupo = "DATOS", bool Recorta = true);
  // A stored yes/no text (upper-cased, not trimmed): with `Defecto` true only
  // "FALSE", "FALSO", "0", "NO", "N" are false; with it false only "TRUE",
  // "VERDADERO", "1", "SI", "S" are true.
  static bool TextoABooleano(std::string_view Texto, bool Defecto);

  // ---- Settings load (carga_configuracion.cpp).

  // Loads the settings and the signed-in user's row (gUsuarioActual) into
  // the session globals (globales.h); may be called again to reload. Every
  // failing step is skipped and leaves its global as it was.
  static void CargaConfiguracion(std::string_view CarpetaPrograma = {});
  // Executable names (any case) of the sales-side programs, for which the
  // setting "CantidadDecimalesTrakos" (when above 0) replaces "CantidadDecimales".
  static std::vector<std::string>& ProgramasDeVentas();

  // ---- Server date and time (fecha_servidor.cpp).

  // The database server's date and time, to the second. Without an answer
  // from the server (or with the main connection closed): the operating date
  // "FECHAOPERHASTA" when gUtilizarFechaDia and it is a date, else the
  // computer's clock. Reports nothing.
  static Fecha FechaHoraServidor();
  // Hands the session's user, server clock, confidentiality setting and
  // error report to the data layer (data/servicios_sesion.h).
  static void InstalaServiciosSesion();

  // ---- Secondary connections (conexiones.cpp).

  // Coordinates of a database.
  struct CredencialesBase {
    std::string Servidor, Base, Usuario, Password;
  };
  // Database, user and password of the statistics database: settings of
  // section "BaseEstadisticas" of the settings file (keys "DbName",
  // "Usuario", "UserPassWord"; user and password may be stored scrambled),
  // each "VD_JYXICRCWVIIJ" by default. Servidor is left empty.
  static CredencialesBase CredencialesEstadisticas();
  // The default coordinates of the central database for set 0 or 1:
  // section "BaseCentral", keys "Servidor" (set 0, default "SERVIDORCENTRAL")
  // or "Servidor1" (set 1, default "SERVIDORCENTRAL1"), "DbName", "Usuario"
  // and "UserPassWord" (default "REDIZEVOZUDA").
  static CredencialesBase CredencialesCentralDefecto(int Juego);
  // Opens gDBEstadisticas on the main server (no dialog, no retry question)
  // and sets gTimeOut from its setting "TimeOut" (90 when missing or 0, the
  // key then written with 0). Every failing step is skipped.
  static void ConectaBaseEstadisticas();
  // Opens gDBCentral. With a server text: on those coordinates (trimmed),
  // marking the point of sale `CodigoPV` (when given) in V_TA_TPV as
  // connected, or not connected since the server's current time. Without
  // one: on the stored sets "grServer"/"grdbname"/"gruser"/"grpass" of the
  // statistics settings, then the "...1" set, writing each missing key with
  // its default; the set that opens fills gServidorCentral, gBaseCentral,
  // gUsuarioCentral and gPasswordCentral. Port "3306" gives false at once.
  // Errors: "Conexion Base Remota", retry or cancel (false).
  static bool ConectaBaseRemota(std::string& Servidor, std::string& Base, std::string& Usuario,
                                std::string& Password, std::string_view CodigoPV = {},
                                std::string_view Puerto = {});
  // The host part of a server text: after the first "/", before the next ":".
  static std::string ExtraeNombreServidor(std::string_view Servidor);

  // ---- Access log (control_acceso.cpp).

  // The statement list that carries the access-log row to the script runner.
  static std::vector<std::string> gSentenciasScript;
  // Writes this session's row of Control_Acceso (computer, user, program
  // "V_MV_TRAKOS" or `Proceso`, menu task, entry time "dd/mm/yy hh:mm") and
  // keeps its identity in gIdControlAcceso; gUsuarioActual becomes the
  // database user of gDB. A row still open from an earlier session of this
  // run gets its leaving time first. Errors are passed over (the script
  // runner reports a failed insert); gIdControlAcceso is then 0.
  static void RegistraControlAcceso(std::string_view Proceso = {});
  // Writes the leaving time into this session's row while it has none; an
  // error is shown in a message box.
  static void RegistraEgresoUsuario();
  // The statement in Oracle's form when the main connection is an Oracle one
  // ("oracle" in gDB's gConnString, any case), otherwise unchanged: the short
  // rewrite of "... TOP n * ..." statements (AdaptaOracle of the data layer).
  // A TOP without "*" raises error 5 to the caller's error block.
  static std::string AdaptaSentenciaOracle(std::string_view Sentencia);

  // ---- Fiscal years and calendar (calendario.cpp).

  // Registers the stored procedures of the session in the embedded
  // database's registry: qk_CreaCalendario 'desde','hasta' makes one
  // MA_CALENDARIO row per day between two dates ("yyyymmdd" or a regional
  // date), leaving days that have one. Call once at start-up.
  static void RegistraProcedimientos();
  // From 21 December on (10 days or less to the end of the server's year):
  // the next year's calendar with its Sundays marked as not working days.
  // A database message is shown to the operator. Runs at every call. A
  // calendar statement the database refuses ends it there (the Sundays are
  // not marked) and throws ErrorEjecucion to the caller, after its message.
  static void CreaCalendario();
  static void CreaCalendario(const Fecha& Hoy);
  // Opens the next fiscal year when no year ends after the server's date and
  // time (start-up's step): the day after the last year's end for one year, or
  // the server's date for one year when there is none; described
  // "EJERCICIO <year of the server's date>"; with its calendar and Sundays,
  // its exchange-rate days when several currencies are in use, and the
  // setting "[FECHA HASTA]". Errors: "Actualizar_Datos" (retry, ignore, leave);
  // a year not stored, whatever the answer, is followed by nothing.
  static void Actualizar_Datos();
  static void Actualizar_Datos(const Fecha& Ahora);

  // ---- System start and end (sistema.cpp, mascaras_consultas.cpp).

  // Prepares the session from a parameter line (gLineaComandos when `Linea`
  // is empty): the please-wait notice, gClavePCUsuario and gFlatToolbars;
  // unless gDB is already open, the fields of the line (gParametroAdicional,
  // server, database, user, password, gUsuarioActual, gCaja "1" when
  // absent; a password the starting program left in the environment when
  // the line has none), an Oracle server ("#..."), which fills an empty
  // `ConnString`, the main connection (the connection dialog first when the
  // user or the server is blank), the statistics connection, time-out and
  // isolation; with a database name, gCadenaODBC, gCarpetaReportes, the
  // look-up parameters and their mask file, and the settings load; then the
  // access-log row. `Bandera` is kept for the callers and has no effect.
  // Returns false when the session is not ready: the connection did not open
  // (the data layer told why, or the dialog was cancelled) or a step failed
  // (told under "InicializaSistema"); the caller then ends the program.
  static bool InicializaSistema(bool Bandera, const std::string& Linea, std::string& ConnString,
                                long CursorLocation = 3);
  // The end of the session: the access-log row's leaving time, then the
  // notice and the main connection are released.
  static void FinalizaSistema();
  // A routine whose batch ran whole and must wait before its COMMIT (the save
  // waits for the electronic authorisation) declares the main connection's
  // open transactions deliberate, for ConfirmaTransaccionesPendientes.
  static void DejaTransaccionAbierta();
  // Closes the main connection's open transactions (@@TRANCOUNT): committed
  // one by one when all were declared deliberate; otherwise a batch stopped
  // before its own COMMIT, and everything is rolled back, written to AUX_ERR
  // and the operator told. A database message is shown; failing steps are passed over.
  static void ConfirmaTransaccionesPendientes();
  // Writes the default look-up masks into the mask file named by
  // gParametrosConsultas, through the writer the look-ups provide (installed
  // with FijaCreaMascarasConsultas; nothing is written while none is). A
  // failure of the writer (ErrorEjecucion) reaches the caller.
  static void CreaMascarasConsultas();
  // Installs the mask-file writer (the program installs
  // ModGlobalConsultas::CreaMascarasConsultas of lookup/); an empty one removes it.
  static void FijaCreaMascarasConsultas(std::function<void()> Escribe);

  // ---- Number, date and time formatting (formato.cpp). Texts follow the
  // fixed Argentine regional settings (platform/regional.h), never the
  // process locale.

  // The date masks: "dd/mm/yy hh:mm", "dd/mm/yy" and "hh:mm".
  static std::string FormatoFechaHora();
  static std::string FormatoFecha();
  static std::string FormatoHora();
  // An amount text shown with `Decimales` decimals, rounded half to even:
  //   -3 the text unchanged; -1 the decimals of gCantidadDecimales;
  //   0 (also when -1 gives 0) the regional currency digits (2);
  //   -2 no decimals and no decimal separator; any other number below 0
  //   (given, or from gCantidadDecimales) no decimals and the decimal
  //   separator left at the end ("1234,"); any other number as given.
  // `Miles` groups thousands ("1.234,50"). The text is read as an amount
  // (ClsUtiles::TextoAMoneda: not a number reads as 0). Throws
  // ErrorEjecucion when `Decimales` is not a number, and Overflow when it
  // (or gCantidadDecimales for -1) is above 32767.
  static std::string FmtMoneda(std::string_view Importe, const Variant& Decimales,
                               bool Miles = false);
  // An amount a grid cell holds, as the grid shows it: with the decimals of
  // gCantidadDecimales at least ("7514,10", "0,00"), and every further
  // decimal it carries ("0,1234"), so the text reads alike in a column and
  // its value is never changed. A blank text or one that is no number stays
  // as it is.
  static std::string FmtMonedaCelda(std::string_view Importe);
  // The regional decimal separator: ",".
  static std::string SeparadorDecimal();
  // Minutes of a duration. With `Simple` the text "h:m" (or "h") is read as
  // hours and minutes; without it a valid time gives its hour and minute,
  // another non-blank text is read as with `Simple`, and a blank one gives
  // `Horas` * 60 + `Minutos` when either is above 0 (else 0).
  static double HorasAMinutos(std::string_view Hora, std::string_view Horas,
                              std::string_view Minutos, bool Simple);
  // A duration text of `Minutos`: hours and minutes, at least two digits
  // each, joined by the setting "SeparadorHora" (":" when it is blank or
  // `ForzarDosPuntos`), which also fill `Horas` and `Resto`; with the
  // separator "." decimal hours instead (90 gives "1.50", 30 gives ".50"),
  // leaving both unchanged. Throws ErrorEjecucion when `Minutos` is not a number.
  static std::string MinutosAHoras(const Variant& Minutos, int32_t& Horas, int32_t& Resto,
                                   bool ForzarDosPuntos = false);
  // Key handling of a duration box: a space (32) is swallowed (KeyAscii
  // becomes 0) and completes the text to "hh:00" ("8" gives "08:00") or cuts
  // minutes above 60 to ":00", selecting the minutes. Other keys pass.
  static void EditaCampoHora(Control& Caja, int& KeyAscii);

  // ---- Parameter line of the suite (parametros.cpp): fields "@name=value;"
  // that the programs of the suite pass on their command line. No password
  // travels on it: "@Password=" is written empty and the password goes to
  // the started program through its environment (EjecutaConConexion).

  // The marker that closes the connection part of a line.
  static constexpr const char* kMarcaFinConexion = "zorb@";
  // A value as written into a line: "%" as "%25", ";" as "%3B" and blanks
  // at either end as "%20", so that LeeCampoParametro gives it back whole.
  static std::string ValorParaLinea(std::string_view Valor);
  // Reads field `Campo` ("@Server", "@Caja"...): its first occurrence (any
  // case) that starts a field (else its first occurrence anywhere), up to
  // the next ";", trimmed, without the "=" after the name and
  // with the escapes undone. False when the line lacks the field (`Valor`
  // untouched). When no ";" follows, "@ParametroAdicional" takes the 19
  // characters after its name and any other field leaves `Valor` untouched.
  static bool LeeCampoParametro(std::string_view Linea, std::string_view Campo, std::string& Valor);
  // Blanks, in the process's own argument memory (which other users read in
  // the process list), the value of every "@Password" field of a parameter
  // line passed as arguments argv[1..argc-1]: from after its "=" to the
  // next ";" (into the next argument when the value starts there). Call it
  // once the line has been read.
  static void OcultaClaveEnArgumentos(int argc, char** argv);
  // The connection part, as start-up keeps it in gParametrosConexion:
  // "@server=<s>; @dbname=<d>; @usuario=<u>; @Password=; @ParametroAdicional=; @Caja=;zorb@".
  static std::string ArmaParametrosConexion(std::string_view Servidor, std::string_view Base,
                                            std::string_view Usuario);
  // The line that starts a sibling program: " ; @server=<s>; @dbname=<d>;
  // @usuario=<u>; @Password=; @ParametroAdicional=<extra>; zorb@ ;
  // @UsuarioLogeado = <user>; @Caja=<till>;".
  static std::string ArmaLineaPrograma(std::string_view Servidor, std::string_view Base,
                                       std::string_view Usuario,
                                       std::string_view ParametroAdicional,
                                       std::string_view UsuarioLogeado, std::string_view Caja);
  // The value of item `Item` of a "|"-separated list ("@TC=FC|@Numero=12|"):
  // up to the next "|", without any "=", trimmed; "" when the item is
  // absent. Throws ErrorEjecucion 5 when the item has no closing "|".
  static std::string ExtraeValorParametro(std::string_view Lista, std::string_view Item);
  // Element `Numero` (from 1) of a list separated by `Separador` (any case),
  // trimmed. Past the last element: "" when the list ends in an element, the
  // last element when the list ends in a separator.
  static std::string ObtieneElemento(std::string_view Texto, int32_t Numero,
                                     std::string_view Separador);

  // ---- Sibling programs (programas_hermanos.cpp).

  // The environment variable through which a started program receives the
  // password of the connection (scrambled), never on its command line.
  static constexpr const char* kVariableCredencial = "PDV_CLAVE_CONEXION";
  // Starts `Programa` with the one argument `Linea` through the process
  // launcher of ClsSistema (no shell), handing it the password of gDB in its
  // environment. The self-restart passes RutaEjecutable() and
  // gParametrosConexion + " ;@PREVIAINSTANCIA". True when it started.
  static bool EjecutaConConexion(const std::string& Programa, const std::string& Linea);
  // The password a starting program received from the program that started
  // it ("" when none); the variable is removed from the environment.
  static std::string ClaveConexionHeredada();
  // The executable `Programa` names: "SHELL:<name>" or a bare name in the
  // program folder, "Shell:<full path>" as given.
  static std::string RutaProgramaHermano(std::string_view Programa);
  // Starts a sibling program with the session's connection (ArmaLineaPrograma
  // with the values of gDB, `ParametroAdicional`, gUsuarioActual and gCaja).
  // An extra parameter holding a blank keeps only what follows its first
  // blank (the caller's variable too). `IdTarea` is 1 when the program
  // started, else 0 and the operator is told "Opcion no Implementada!".
  // Errors: "MenuExes" (retry, ignore, leave).
  static void MenuExes(std::string_view Programa, std::string& ParametroAdicional,
                       int32_t& IdTarea);

  // ---- File helpers (archivos.cpp). Paths may be written with "\"; names
  // are matched without regard to case (platform/rutas.h).

  // True when the file opens for reading (the path used as given).
  static bool PuedeAbrirArchivo(std::string_view Ruta);
  // The same after removing every double quote from the path.
  static bool ExisteArchivo(std::string_view Ruta);
  // Copies `Origen` onto `Destino` byte for byte, one piece of at most
  // 32 KiB in memory at a time. False, with the target untouched, when the
  // source does not exist; false on any error (the target may then be partly
  // written), a source of 512 MiB or more among them.
  static bool CopiaArchivo(std::string_view Origen, std::string_view Destino);
  // The one temporary text file of the program. Actions:
  //   1 create: `Extension` gets a leading "." when it lacks one; `Ruta`
  //     names the file when not empty, else a new file with a unique name
  //     ("hhmmss_XXXXXX" + extension, readable by the user only) is made in
  //     the folder of $TMP when $TEMP is set, else in the temporary folder;
  //     a non-blank `Linea` is written as action 2 does;
  //   2 write `Linea`, ended by CR LF in a ".xls" file and by CR CR LF
  //     otherwise (as the suite's viewers expect);
  //   3 close it and open it with its application (minimized);
  //   4 close and delete it.
  // `Ruta` receives the file's path at the end of every action (not when
  // the action ends on an error, which goes to InformaError).
  static void ManejaArchivoTemporal(int16_t Accion, std::string_view Linea, std::string& Extension,
                                    std::string& Ruta);
  // Opens the file with the application the desktop associates with it.
  static void AbreArchivoAsociado(std::string_view Ruta, const Variant& Minimizado);

  // ---- Local printer file and print settings of a voucher type
  // (impresoras_locales.cpp). The fiscal printer and the printing of vouchers
  // both read them; a shop writes "Printers.Fis" with pdv-impresoras.

  // Looks up this computer's record ("PC|user", without regard to case) in
  // "Printers.Fis" of the program folder: the first record with that key and
  // a non-empty model goes into gImpresoraFiscal (session/reg_impresora_fiscal.h)
  // and `Encontrado` becomes true; otherwise `Encontrado` keeps the caller's
  // value (and gImpresoraFiscal holds the last record read). A missing file is
  // created empty; every failure is passed over.
  static void LeeImpresoraFiscal(bool& Encontrado);
  // The text of a fixed-length field without its padding: every NUL, line
  // feed and character of code 255 removed, then the outer blanks.
  static std::string LimpiaCadenaFija(const Variant& Valor);
  // The print settings of a voucher type and letter from TA_CONFIG_IMP_CPTE:
  // the row of `ClaveUsuario` (blank: this computer's "PC|user"), else the
  // common row (USUARIO Null). Printer and destination come back trimmed,
  // copies and lines as the numbers their texts begin with (half to even).
  // With no row the printer is blank and the copies 0; lines and destination
  // keep the caller's values. Errors: "ObtieneImpresoraComprobante" (retry,
  // ignore, leave).
  static void ObtieneImpresoraComprobante(std::string_view TC, std::string_view Letra,
                                          std::string& Impresora, int16_t& Copias, int16_t& Lineas,
                                          std::string& DestinoDefault,
                                          std::string_view ClaveUsuario = {});
  // The device of a port field of the printer files ("COM2", "com2"): the
  // settings file's [Puertos] entry (COM2=/dev/ttyUSB0), else /dev/ttyS<n-1>.
  // Throws ErrorEjecucion 8002 for a field without a port number.
  static std::string DispositivoDePuerto(std::string_view Puerto);
  // Reloads this computer's fiscal printer record for a voucher type about to
  // be typed; always true.
  static bool ConfiguraImpresionCpte(std::string_view TC, std::string_view Letra);

  // ---- Arrays and grids (arreglos.cpp). Texts compare without regard to case.

  // True when an element equals `Valor` (numbers as numbers); false on an
  // empty list or when no element can be compared.
  static bool EstaEnArreglo(const Variant& Valor, const std::vector<Variant>& Lista);
  // First index from `Inicio` to the end whose text equals `Texto`; -1 when none.
  static int16_t BuscaEnArreglo(const std::vector<std::string>& Arreglo, std::string_view Texto,
                                int16_t Inicio = 0);
  // Index of the first gTablaTotalizador entry whose description (without
  // characters 0 and 255, trimmed) equals `Texto` trimmed; -1 when none.
  static int16_t BuscaIndiceTabla(std::string_view Texto);
  // Empties the cells of `Fila` from `PrimeraColumna` to the last column.
  static void LimpiaColumnaGrilla(Grilla& Flex, int32_t Fila, int32_t PrimeraColumna);
  // True when a data row of any grid given (null ones are skipped) has a
  // non-blank first cell.
  static bool GrillasConDatos(const Grilla* Grilla1, const Grilla* Grilla2 = nullptr,
                              const Grilla* Grilla3 = nullptr);
};
