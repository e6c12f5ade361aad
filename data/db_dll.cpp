// The data-access class; see db_dll.h.
#include "data/db_dll.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "data/backend.h"
#include "data/busqueda_sql.h"
#include "data/dialecto_oracle.h"
#include "data/servicios_sesion.h"
#include "data/sinonimos.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/reporte_error.h"
#include "platform/reportes_diferidos.h"
#include "platform/rutas.h"

namespace {

constexpr const char* kCrLf = "\r\n";

// One path for the whole process, shared by all DB_Dll objects. It is returned by reference so
// that the setter can write it; empty means the default that RutaLogErrores works out.
std::string& RutaArchivoErrores() {
  static std::string ruta;
  return ruta;
}

// Also shared by the whole process. RecuperaConexion calls it when the operator chooses not to
// reconnect; unless replaced, it ends the process with a failure code.
std::function<void()>& Salida() {
  static std::function<void()> salida = [] { std::exit(EXIT_FAILURE); };
  return salida;
}

// SQL Server providers whose local server this platform serves from a file.
bool EsProveedorSqlServer(std::string_view proveedor) {
  std::string p = MayusculasAscii(proveedor);
  // The first name must be exact or be followed by a point, as in "SQLOLEDB.1"; the other two
  // accept any ending, as in "SQLNCLI11".
  return p == "SQLOLEDB" || p.rfind("SQLOLEDB.", 0) == 0 || p.rfind("SQLNCLI", 0) == 0 ||
         p.rfind("MSOLEDBSQL", 0) == 0;
}

// The answer of an error box the look-ups show: the description, "Aviso al
// Operador", abort/retry/ignore with the critical icon; nothing is logged.
int CajaAvisoOperador(const ErrorInfo& e) {
  return CajaErrorSinLog(e.Description, msg::AbortRetryIgnore | msg::Critical, "Aviso al Operador");
}

// Used before a repeated Open. A failure to close is dropped because that Open reports whatever is
// still wrong.
void CierraSinError(Connection& cnn) {
  try {
    cnn.Close();
  } catch (const ErrorEjecucion&) {
  }
}

// A number of a row value: numbers as they are, texts read as Val reads them.
double NumeroDe(const Variant& v) {
  if (v.EsNumero()) return v.ComoDoble();
  return ValorNumerico(gUtil().NuloATexto(v));
}

}  // namespace

// The reporter is installed for the whole process, again with each object built. The lambda
// captures nothing, so it stays valid after this object is gone, and it asks for the log path at
// each report, so a later ArchivoErrores takes effect.
DB_Dll::DB_Dll() {
  // Routines' error blocks report through the data layer's box and log.
  SetReportadorPorDefecto([](const ErrorInfo& e, int botones, const std::string& rutina) {
    return ReportaError(e, botones, rutina, kSufijoErrorDatos, RutaLogErrores(), false);
  });
}

// The main object is kept as a function and looked up only when needed; ExisteCampoDB asks it for
// the provider.
DB_Dll::DB_Dll(std::function<const DB_Dll&()> principal) : DB_Dll() {
  principal_ = std::move(principal);
}

DB_Dll::~DB_Dll() = default;

// An empty function restores the default, so that Salida() can be called without a test.
void DB_Dll::FijaSalidaAplicacion(std::function<void()> salida) {
  Salida() = salida ? std::move(salida) : [] { std::exit(EXIT_FAILURE); };
}

// ---------------------------------------------------------------- connections

std::string DB_Dll::ArmaConexionServidor() const {
  // A "#" anywhere in the server name selects Oracle, and DialogoConexion adds it for that
  // purpose. In this form the text carries neither gServidor nor gExtended.
  if (gServidor.find('#') != std::string::npos) {
    return "Provider=OraOLEDB.Oracle.1;Data Source=" + gDBName + ";User Id=" + gUsuario +
           ";Password=" + gUserPassWord + ";";
  }
  return std::string("PROVIDER=") + pSQLOLEDB() + ";" + "Server=" + gServidor + ";" +
         "Database =" + gDBName + ";" + "UId=" + gUsuario + ";" + "Pwd=" + gUserPassWord + ";" +
         gExtended;
}

// Only a SQL Server provider with an empty or "(local)" server is turned into a file; other texts
// come back unchanged. "Provider=SQLOLEDB;Server=(local);Database=ventas" becomes SQLite on
// ventas.db in the program folder. User and password are not carried over.
std::string DB_Dll::TextoConexionMotor(std::string_view textoConexion) {
  ParametrosConexion p = ParametrosConexion::Leer(textoConexion);
  std::string servidor = MayusculasAscii(Recorta(p.servidor));
  if (!EsProveedorSqlServer(Recorta(p.proveedor)) || !(servidor.empty() || servidor == "(LOCAL)"))
    return std::string(textoConexion);
  std::string base = Recorta(p.baseDatos);
  std::string archivo;
  if (!base.empty()) {
    // Decided on the name as given: with a folder the path is used as it stands, without one the
    // file is looked for in the program folder.
    bool conCarpeta = base.find_first_of("/\\") != std::string::npos;
    // Only the last part of the path is examined, so a point in a folder name doesn't count. Any
    // extension is kept: "ventas.2020" gets no ".db".
    if (std::filesystem::path(NombreDe(base)).extension().empty()) base += ".db";
    archivo = conCarpeta ? NormalizaRuta(base) : RutaEnCarpetaPrograma(base);
  }
  std::string texto = "Provider=SQLite;Data Source=" + archivo + ";";
  // Of the remaining keys, just these two reach the SQLite text, and only when they have a value.
  if (!p.Valor("Mode").empty()) texto += "Mode=" + p.Valor("Mode") + ";";
  if (!p.Valor("Connect Timeout").empty())
    texto += "Connect Timeout=" + p.Valor("Connect Timeout") + ";";
  return texto;
}

// Works on a copy of the connection values and writes them back only on acceptance. With no dialog
// installed, or when it is cancelled, the old values stay and gOpenFlag is false, which is also
// the result.
bool DB_Dll::DialogoConexion() {
  DatosConexion datos{gDBName, gServidor, gUsuario, gUserPassWord, false};
  const bool acepta = Sesion().DialogoConexion && Sesion().DialogoConexion(datos);
  if (acepta) {
    gOpenFlag = true;
    gDBName = datos.Base;
    gServidor = datos.Servidor;
    gUsuario = datos.Usuario;
    gUserPassWord = datos.Clave;
    if (datos.Oracle) {
      gProveedor = "OraOLEDB.Oracle.1";
      // The mark makes ArmaConexionServidor build the Oracle text; the test keeps it from being
      // added twice.
      if (gServidor.find('#') == std::string::npos) gServidor = "#" + gServidor;
    } else {
      gProveedor = "SQLOLEDB";
    }
  } else {
    gOpenFlag = false;
  }
  return gOpenFlag;
}

// Returns nothing: callers read gOpenFlag and gEsAdmin. Step 5 opens, step 6 decides whether the
// administrator check is wanted and step 7 makes it. The step number advances only at the end of
// the try block, so a "continue" from the handler runs the failed step again.
void DB_Dll::OpenServerADODB(bool PideParametrosSQL, long lCursor, std::string_view ConnString,
                             bool ValidaAdmin, bool MuestraError) {
  bool reintentado = false;  // a 3705 (already open) is repaired once per call
  gOpenFlag = true;
  if (gProveedor.empty()) gProveedor = "SQLOLEDB";
  gConnString = Recorta(ConnString).empty() ? ArmaConexionServidor() : std::string(ConnString);
  if (PideParametrosSQL) {
    // Asked for before trying: when the values point at the embedded engine's
    // file and it is not there, the operator is told why the values are asked.
    const ParametrosConexion motor = ParametrosConexion::Leer(TextoConexionMotor(gConnString));
    // With an error code exists() doesn't throw; this stretch lies outside the try block below,
    // and a filesystem exception would leave the method.
    std::error_code ec;
    if (MayusculasAscii(motor.proveedor) == "SQLITE" && !motor.origenDatos.empty() &&
        !std::filesystem::exists(motor.origenDatos, ec))
      Prompt().MsgBox("No se encuentra la base de datos \"" + motor.origenDatos +
                          "\". Indique los datos de conexión, o cree la base con pdv-initdb "
                          "(./pos.sh run crea la base de demostración).",
                      msg::OKOnly | msg::Exclamation, " Error de Conexion a Base de Datos");
    if (!DialogoConexion()) return;
    gConnString = ArmaConexionServidor();
  }
  int paso = 5;
  while (paso <= 7) {
    try {
      if (paso == 5) {
        gCnn.CursorLocation = lCursor;
        gCnn.Open(TextoConexionMotor(gConnString), {}, {}, -1);
      } else if (paso == 6) {
        // Without ValidaAdmin the session is marked as administrator here and the look-up of step
        // 7 is not made.
        if (!ValidaAdmin) {
          gEsAdmin = true;
          return;
        }
      } else if (!Recorta(gDBName).empty()) {
        gCnn.DefaultDatabase(gDBName);
        // When the table doesn't exist, gEsAdmin keeps the value it had.
        if (ExisteTablaDB("TA_USUARIOS")) {
          if (!MuestraError) {
            gEsAdmin = true;
          } else {
            // DatosTabla returns the column as text, so it is read back as a number; only 1 makes
            // the user an administrator.
            Variant v = DatosTabla("ta_usuarios", gUsuario, "Administrador", "nombre", kTexto, {},
                                   true, false);
            gEsAdmin = NumeroDe(v) == 1;
          }
        }
      }
      ++paso;
    } catch (const ErrorEjecucion& e) {
      // True for the first "already open" error alone. A second one is treated like any other
      // failure, which keeps the close-and-repeat from going round without end.
      const bool abierto = e.Info().Number == ado::ObjetoAbierto && !reintentado;
      // The quiet mode shows no box: it repairs an open connection once, and any other error ends
      // the call with gOpenFlag false.
      if (!MuestraError) {
        if (!abierto) {
          gOpenFlag = false;
          return;
        }
        reintentado = true;
        CierraSinError(gCnn);
        continue;
      }
      if (gCnn.Errors.Count() > 0) {
        const ErrorProveedor& p = gCnn.Errors(0);
        std::string texto =
            " Estado de Sql: " + p.SQLState + "\r" +
            "Numero de Error: " + std::to_string(p.Number) + "\r" +
            "Descripcion: " + p.Description + "\r" +
            "Codigo Nativo: " + std::to_string(p.NativeError) + "\r" + kCrLf +
            "Nombre de Proceso: " + NombrePrograma() + "\r" + kCrLf + kCrLf +
            "1. Verifique el Usuario, contraseña y base de datos" + kCrLf +
            "2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
            "instancia, por ejemplo : " +
            gServidor + "\\RAVOZOZ" + kCrLf +
            "3. Verifique si el inicio de sesion para el usuario " + gUsuario + " existe" + kCrLf +
            kCrLf + kCrLf + " - Desea Intentarlo Nuevamente??? ";
        if (Prompt().MsgBox(texto, msg::YesNo | msg::Critical,
                            " Error de Conexion a Base de Datos") != msg::Yes) {
          gOpenFlag = false;
          return;
        }
        // Open throws its "already open" error before it touches the collection, so entries left
        // here would be taken for those of the next failure.
        gCnn.Errors.Clear();
        if (!DialogoConexion()) return;
        gConnString = ArmaConexionServidor();
        continue;
      }
      if (abierto) {
        reintentado = true;
        CierraSinError(gCnn);
        continue;
      }
      Prompt().MsgBox(e.Info().Description, msg::OKOnly, {});
      return;
    }
  }
}

// Closes and reopens gCnn, and answers through gOpenFlag alone. The flag goes down first and comes
// up in the last step, which a run abandoned after a failed Open doesn't reach.
void DB_Dll::ReintentaConectar() {
  // A close of a closed connection is passed over; E_FAIL (the server is not
  // there) ends quietly; anything else is reported.
  Pasos p("AbrirRecordset", [this](const ErrorInfo& e, int botones, const std::string& rutina) {
    if (e.Number == ado::ObjetoCerrado) return static_cast<int>(msg::Ignore);
    if (e.Number == ado::Falla) return 0;
    return static_cast<int>(TratamientoErrores(e, botones, rutina));
  });
  gOpenFlag = false;
  // Set before the Open, which passes it on to the new backend. The 90 seconds stay in force for
  // later statements.
  p([&] { gCnn.CommandTimeout = 90; });
  p([&] { gCnn.Close(); });
  // Uses the text gCnn last opened with, already translated for the engine, and not gConnString,
  // which holds the text before TextoConexionMotor.
  p([&] { gCnn.Open(gCnn.ConnectionString, gUsuario, gUserPassWord, -1); });
  p([&] { gOpenFlag = true; });
}

// Repeats until the file opens, the operator cancels or an error comes that neither a new file
// name nor a password can settle. A name cleared by the handler is asked for again at the top of
// the loop.
void DB_Dll::OpenLocalADODB(std::string_view ConnString, std::string_view CadenaID,
                            std::string_view CadenaPWD) {
  std::string fragmento;  // the file password pair, after a password error
  int intentosClave = 0;  // a rejected password is asked again at most three times
  for (;;) {
    if (Recorta(gDBName).empty()) {
      std::string archivo;
      // Without a file dialog installed, the name is typed in a plain input box; there, an empty
      // answer counts as a cancellation.
      bool elegido =
          CmdDlg
              ? CmdDlg("Buscar Base de Datos", "Base de Datos de Microsoft Access |*.MDB", archivo)
              : [&] {
                  bool cancelado = false;
                  archivo = Prompt().InputBox("Base de Datos de Microsoft Access |*.MDB",
                                              "Buscar Base de Datos", {}, &cancelado);
                  return !cancelado && !archivo.empty();
                }();
      if (!elegido) return;
      gDBName = archivo;
    }
    // A text given by the caller is used as it is. Otherwise CadenaID and CadenaPWD are the key
    // names under which this provider expects the user and the password.
    std::string texto = !ConnString.empty()
                            ? std::string(ConnString)
                            : "PROVIDER=" + gProveedor + ";" + "Data Source =" + gDBName + ";" +
                                  std::string(CadenaID) + "=" + gUsuario + ";" +
                                  std::string(CadenaPWD) + "=" + gUserPassWord + ";" + gExtended;
    try {
      gCnn.Open(texto + fragmento, {}, {}, -1);
      // Stored only after the Open succeeded, with the password pair that made it work.
      gConnString = texto + fragmento;
      return;
    } catch (const ErrorEjecucion& e) {
      std::string estado = gCnn.Errors.Count() > 0 ? gCnn.Errors(0).SQLState : std::string();
      long nativo = gCnn.Errors.Count() > 0 ? gCnn.Errors(0).NativeError : 0;
      if (estado == "3024" || estado == "3051" || estado == "3044" || nativo == 4060) {
        // The file is not there or cannot be opened: ask for it again.
        gDBName.clear();
        continue;
      }
      if (estado == "3031" && intentosClave < 3) {
        ++intentosClave;
        // With gIgnoraPassWord the first of the three tries uses the password already held, so the
        // operator is asked at most twice; without it, three times. A further rejection goes to
        // the error box.
        if (gIgnoraPassWord.ComoBooleano() && intentosClave == 1) {
          fragmento = "Jet OLEDB:Database Password=" + gUserPassWord + ";";
        } else {
          bool cancelado = false;
          std::string clave =
              Prompt().InputBox("ingrese el password:", "Password Access", {}, &cancelado);
          if (cancelado) return;
          fragmento = " Jet OLEDB:Database Password=" + clave + ";";
        }
        continue;
      }
      Prompt().MsgBox(std::to_string(e.Info().Number) + "  " + e.Info().Description, msg::Critical);
      return;
    }
  }
}

// ------------------------------------------------------------ lost connection

bool DB_Dll::ConexionPerdida() const {
  return gCnn.Errors.Count() > 0 && gCnn.Errors(0).NativeError == 11;
}

// The caller keeps contador between calls, so it limits the repeats of one statement. If each
// first reconnection succeeds, a count from 0 goes to 1 and 2 (Repetir) and then to 3 (Rendirse),
// which makes two repeats.
DB_Dll::Recuperacion DB_Dll::RecuperaConexion(int& contador, bool existencia) {
  ReintentaConectar();
  if (gOpenFlag) return ++contador < 3 ? Recuperacion::Repetir : Recuperacion::Rendirse;
  for (int fallos = 1;; ++fallos) {
    // Decides when to ask the operator. With existencia, it is after two failed reconnections.
    // Otherwise failures add to contador: from 0, the one above and three in this loop fail before
    // the question. After that it is asked before each new attempt.
    if (existencia ? fallos >= 2 : contador >= 3) {
      std::string texto = std::string(kCrLf) + kCrLf + kCrLf +
                          "Se perdio la conexion con la base de datos " + gDBName + kCrLf +
                          " Servidor " + gServidor + kCrLf + kCrLf +
                          "Elija SI para reintentar conectarse" + kCrLf +
                          "Elija NO para cerrar la aplicacion" + kCrLf + kCrLf + kCrLf;
      if (Prompt().MsgBox(texto, msg::YesNo | msg::Critical, "AVISO AL OPERADOR") != msg::Yes) {
        Salida()();
        // Reached only when the exit function returns, as a replaced one may; callers then stop
        // without repeating.
        return Recuperacion::Salir;
      }
    }
    ReintentaConectar();
    if (gOpenFlag) {
      // Here contador has counted failed attempts, so a reconnection inside the loop always earns
      // a repeat; with existencia it counts successful ones, and the limit applies.
      if (!existencia) return Recuperacion::Repetir;
      return ++contador < 3 ? Recuperacion::Repetir : Recuperacion::Rendirse;
    }
    if (!existencia) ++contador;
  }
}

// ------------------------------------------------------------------ statements

std::string DB_Dll::PreparaTexto(std::string_view sql) const {
  if (ContieneSinCaso(sql, "CREATE") && ContieneSinCaso(sql, "DROP") &&
      !ContieneSinCaso(sql, "DELETE") && !ContieneSinCaso(sql, "@ADMIN_"))
    return SS_TSinonimos(sql);
  return QuitaMarcaAdmin(sql);
}

// Runs the text and reports failure by returning false, with the details in ultimoError_ and
// gCnn.Errors. The sql argument is rewritten in place. With reconecta a lost connection is
// reopened and the statement repeated; without it some errors are shown to the operator.
bool DB_Dll::Ejecuta(std::string& sql, long* afectados, Recordset* lrcs, bool reconecta,
                     bool deTransaccion) {
  int contador = 0;
  ultimoError_ = {};
  sql = PreparaTexto(sql);
  for (;;) {
    try {
      if (EsTextoOracle(gCnn.ConnectionString)) {
        // The script is consumed: after a failure it begins with the failed statement.
        long n = afectados ? *afectados : 0;
        EjecutaScriptOracle(sql, n);
        if (afectados) *afectados = n;
      } else {
        // Both calls throw on failure, so lrcs is replaced only after success and keeps its former
        // content otherwise.
        Recordset r = deTransaccion ? gCnn.ExecuteEnTransaccion(sql, afectados)
                                    : gCnn.Execute(sql, afectados);
        if (lrcs) *lrcs = std::move(r);
      }
      return true;
    } catch (const ErrorEjecucion& e) {
      ultimoError_ = e.Info();
      const bool transaccion = ContieneSinCaso(sql, "TRANS");
      if (reconecta) {
        // A transaction ends with its connection, so repeating the text on a new one would write
        // this part without the earlier ones. Any text that contains TRANS counts as part of a
        // transaction.
        if (transaccion || deTransaccion || !ConexionPerdida()) return false;
        // Must be a copy: reopening replaces the backend that owns the list, and a reference into
        // it would dangle.
        const ErrorProveedor perdido = gCnn.Errors(0);
        if (RecuperaConexion(contador) == Recuperacion::Repetir) continue;
        // Given up: a reopened connection starts with no errors, but the
        // statement did not run, and the caller must read that it failed.
        if (gCnn.Errors.Count() == 0 && gCnn.Motor()) gCnn.Motor()->Errores().Agregar(perdido);
        return false;
      }
      const long n = e.Info().Number;
      // These four numbers, and failures of texts containing TRANS, are left to the caller without
      // a box; it learns of them from the false result and ultimoError_.
      if (!transaccion && n != ado::Falla && n != ado::IntegridadViolada &&
          n != ado::TablaNoExiste && n != ado::ErroresEnComando)
        Prompt().MsgBox(e.Info().Description, msg::Critical, "Aviso al operador!!!");
      return false;
    }
  }
}

// The caller's string is left holding the rewritten text, and for an Oracle script what remained
// to run. The overload taking a view works on a copy and leaves its argument alone.
bool DB_Dll::EjecutaConsultaSQL(std::string& SentenciaSQL, long* RecordsAffected, Recordset* Lrcs) {
  return Ejecuta(SentenciaSQL, RecordsAffected, Lrcs, true);
}

bool DB_Dll::EjecutaConsultaSQL(std::string_view SentenciaSQL, long* RecordsAffected,
                                Recordset* Lrcs) {
  std::string s(SentenciaSQL);
  return Ejecuta(s, RecordsAffected, Lrcs, true);
}

// A lost connection is not repaired here: the caller has to undo the whole transaction and start
// again.
bool DB_Dll::EjecutaLoteDeTransaccion(std::string& SentenciaSQL) {
  return Ejecuta(SentenciaSQL, nullptr, nullptr, true, true);
}

// Makes one attempt and never reconnects, so an error box may appear where EjecutaConsultaSQL
// stays silent.
bool DB_Dll::EjecutaConsultaRSQL(std::string& SentenciaSQL, long* RecordsAffected,
                                 Recordset* Lrcs) {
  return Ejecuta(SentenciaSQL, RecordsAffected, Lrcs, false);
}

bool DB_Dll::EjecutaConsultaRSQL(std::string_view SentenciaSQL, long* RecordsAffected,
                                 Recordset* Lrcs) {
  std::string s(SentenciaSQL);
  return Ejecuta(s, RecordsAffected, Lrcs, false);
}

// Runs the script one statement at a time and cuts off each one that has run. When Ejecuta calls
// again after a reconnection, the work therefore goes on from the statement that failed.
void DB_Dll::EjecutaScriptOracle(std::string& script, long& afectados) {
  script = PreparaScriptOracle(script);
  size_t inicio = 0, fin = 0;
  while (ProximaSentenciaOracle(script, inicio, fin)) {
    script.erase(0, inicio);  // a failing statement stays at the head of the script
    // The erase moved the text to the left, so the end moves with it: a statement from 2 to 30 now
    // ends at 28.
    fin -= inicio;
    std::string sentencia = Recorta(std::string_view(script).substr(0, fin));
    const std::string clave = MayusculasAscii(sentencia);
    // The three transaction words must be the whole statement. They go through the connection's
    // own calls, so the transaction count stays right.
    if (clave == "SET TRANSACTION") {
      gCnn.BeginTrans();
    } else if (clave == "COMMIT") {
      gCnn.CommitTrans();
    } else if (clave == "ROLLBACK") {
      gCnn.RollbackTrans();
    } else {
      sentencia = ORACLE_Dicc(sentencia);
      DescartaSentenciaNoOracle(sentencia);
      if (!Recorta(sentencia).empty()) {
        long n = 0;
        gCnn.Execute(sentencia, &n);
        // Execute gives -1 for a statement that changes no rows, and that must not lower the
        // total.
        if (n > 0) afectados += n;
      }
    }
    // Only reached when the statement ran; an exception above leaves it at the head of the script.
    script.erase(0, fin);
  }
  script.clear();
  if (gCnn.Errors.Count() == 1 && gCnn.Errors(0).Number == 265929) gCnn.Errors.Clear();
}

// Closes the recordset, rewrites the statement and opens it as three steps, so a retry repeats
// only the one that failed. SentenciaSQL keeps the rewritten text. Failures don't reach the caller
// as exceptions: a recordset left closed is the sign.
void DB_Dll::AbrirRecordset(std::string& SentenciaSQL, Recordset& Lrcs, Connection* Conexionactiva,
                            long CursorType, long LockType, long Options, bool ConvOracle) {
  // From 2, a reconnection that succeeds at once makes 3 and gives Rendirse, so the error goes to
  // TratamientoErrores. One that succeeds only on a later attempt gives Repetir.
  int contador = 2;
  Pasos p("AbrirRecordset", [&](const ErrorInfo& e, int botones, const std::string& rutina) {
    if ((e.Number == ado::Falla || e.Number == ado::ConexionCerrada) && gCnn.Errors.Count() > 0) {
      switch (RecuperaConexion(contador)) {
        case Recuperacion::Repetir:
          return static_cast<int>(msg::Retry);
        case Recuperacion::Salir:
          return 0;
        case Recuperacion::Rendirse:
          break;
      }
    }
    return static_cast<int>(TratamientoErrores(e, botones, rutina));
  });
  p([&] { CierraRecordset(Lrcs); });
  p([&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); });
  p([&] {
    Connection& cnn = Conexionactiva ? *Conexionactiva : gCnn;
    // The Oracle test reads the text of gCnn, whichever connection runs the query. ORACLE at the
    // very start of the text doesn't count.
    size_t oracle = PosSinCaso(gCnn.ConnectionString, "ORACLE");
    if (oracle != std::string::npos && oracle > 0 && ConvOracle) {
      Lrcs.Open(ORACLE_Dicc(SentenciaSQL), cnn, CursorType, LockType, Options);
    } else {
      Lrcs.Open(SentenciaSQL, cnn, CursorType, LockType, Options);
    }
  });
}

void DB_Dll::AbrirRecordset(std::string_view SentenciaSQL, Recordset& Lrcs,
                            Connection* Conexionactiva, long CursorType, long LockType,
                            long Options, bool ConvOracle) {
  std::string s(SentenciaSQL);
  AbrirRecordset(s, Lrcs, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

// A recordset with an edit pending refuses to close with NoPermitido. The handler then cancels the
// edit and closes it, so the unsaved changes are lost by design of this call.
void DB_Dll::CierraRecordset(Recordset& LrcsTemp) {
  Pasos p("CierraRecordset", [&](const ErrorInfo& e, int botones, const std::string& rutina) {
    if (e.Number != ado::NoPermitido)
      return static_cast<int>(TratamientoErrores(e, botones, rutina));
    // A pending edit: it is cancelled and the recordset closed, whatever else fails.
    try {
      LrcsTemp.CancelUpdate();
      if (LrcsTemp.State() != ad::StateClosed) LrcsTemp.Close();
    } catch (const ErrorEjecucion&) {
    }
    return static_cast<int>(msg::Ignore);
  });
  p([&] {
    if (LrcsTemp.State() != ad::StateClosed) LrcsTemp.Close();
  });
}

// ---------------------------------------------------------------- row look-ups

int DB_Dll::ErrorDeBusqueda(const ErrorInfo& e, int& contador, bool existencia) {
  if (ConexionPerdida()) {
    switch (RecuperaConexion(contador, existencia)) {
      case Recuperacion::Repetir:
        return msg::Retry;
      case Recuperacion::Salir:
        return 0;
      case Recuperacion::Rendirse:
        break;
    }
  }
  return CajaAvisoOperador(e);
}

// Tells whether the query returns rows. A recordset given by the caller is left open on the first
// row; without one, a local recordset is used and closed. The text is taken by value because the
// steps rewrite it.
bool DB_Dll::AbreYPrueba(std::string sql, Recordset* Lrcs, bool SoloLectura, const Reescritura& r,
                         const std::string& rutina) {
  bool resultado = false;
  int contador = 0;
  Pasos p(rutina, [&](const ErrorInfo& e, int, const std::string&) {
    return r.reconecta ? ErrorDeBusqueda(e, contador, true) : CajaAvisoOperador(e);
  });
  if (r.sinonimos) p([&] { sql = SS_TSinonimos(sql); });
  if (Lrcs) {
    p([&] {
      if (Lrcs->State() != ad::StateClosed) Lrcs->Close();
    });
    p([&] {
      if (SoloLectura) {
        Lrcs->Open(sql, gCnn, ad::OpenForwardOnly, ad::LockReadOnly);
      } else {
        Lrcs->Open(sql, gCnn, -1, -1);
      }
    });
    // A recordset just opened stands on its first row, so Bof is true only when it has none.
    p([&] { resultado = !Lrcs->Bof(); });
  } else {
    Recordset rs;
    // Done only on this branch: for a caller's recordset the Oracle translation is not applied,
    // even when r.oracle is set.
    if (r.oracle) p([&] { sql = ORACLE_Dicc(sql); });
    p([&] { rs.Open(sql, gCnn, ad::OpenForwardOnly, ad::LockReadOnly); });
    p([&] { resultado = !rs.Bof(); });
    p([&] {
      if (rs.State() != ad::StateClosed) rs.Close();
    });
  }
  return resultado;
}

// For text code 8, value 1 and column C of table T, the plain form asks for the first row where
// LTRIM(RTRIM(C)) ='1'; the ST form asks for all rows where C ='1', without trimming either side.
bool DB_Dll::Existe(bool st, std::string_view Tabla, std::string_view ValorBuscado,
                    std::string_view Campo, Recordset* Lrcs, const Variant& Tipodato,
                    std::string_view Condicion, bool SoloLectura) {
  std::string sql;
  if (Condicion.empty()) {
    const char* inicio =
        st ? "SELECT * FROM "
           : (EsCodigoTipo(Tipodato, {kTexto}) ? "SELECT TOP 1  * FROM " : "SELECT TOP 1 * FROM ");
    sql = inicio + std::string(Tabla) + (st ? " with(nolock)   WHERE " : " with(nolock)  WHERE ") +
          ComparacionBusqueda(Campo, ValorBuscado, Tipodato, {!st, !st, "", "", " "});
  } else {
    // A condition replaces the comparison altogether: Campo, ValorBuscado and Tipodato are then
    // not used.
    sql = std::string(st ? "SELECT * FROM " : "SELECT TOP 1 * FROM ") + std::string(Tabla) +
          (st ? " with(nolock)  " : " with(nolock) ") + EnlaceCondicion(Condicion) +
          std::string(Condicion);
  }
  Reescritura r;
  // The ST form sends the table and column names as written, with neither rewriting.
  r.sinonimos = r.oracle = !st;
  return AbreYPrueba(std::move(sql), Lrcs, SoloLectura, r,
                     st ? "ExisteEnTablaST" : "ExisteEnTabla");
}

bool DB_Dll::ExisteEnTabla(std::string_view Tabla, std::string_view ValorBuscado,
                           std::string_view Campo, Recordset* Lrcs, const Variant& Tipodato,
                           std::string_view Condicion, bool SoloLectura) {
  return Existe(false, Tabla, ValorBuscado, Campo, Lrcs, Tipodato, Condicion, SoloLectura);
}

bool DB_Dll::ExisteEnTablaST(std::string_view Tabla, std::string_view ValorBuscado,
                             std::string_view Campo, Recordset* Lrcs, const Variant& Tipodato,
                             std::string_view Condicion, bool SoloLectura) {
  return Existe(true, Tabla, ValorBuscado, Campo, Lrcs, Tipodato, Condicion, SoloLectura);
}

// Returns the column as text whatever its type, an empty text when no row matches, and Empty when
// the look-up failed. Here Condicion is added to the comparison with AND, so it must not contain a
// WHERE of its own, unlike the one Existe takes.
Variant DB_Dll::DatosTabla(std::string_view Tabla, std::string_view ValorBuscado,
                           std::string_view CampoDevuelto, std::string_view Campo,
                           const Variant& Tipodato, std::string_view Condicion, bool UsaTrim,
                           bool IgnoraError) {
  std::string sql =
      "SELECT TOP 1 * FROM " + std::string(Tabla) + " with(nolock)  WHERE " +
      ComparacionBusqueda(Campo, ValorBuscado, Tipodato, {UsaTrim, UsaTrim, " ", "#", "# "});
  if (!Recorta(Condicion).empty()) sql += " AND " + std::string(Condicion);

  Variant resultado;
  int contador = 0;
  Pasos p("DatosTabla", [&](const ErrorInfo& e, int, const std::string&) {
    // With IgnoraError the 0 abandons the look-up without a box or a reconnection, and the end of
    // the method turns that into an empty text.
    return IgnoraError ? 0 : ErrorDeBusqueda(e, contador, false);
  });
  Recordset rs;
  p([&] { AbrirRecordset(sql, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true); });
  // The recovery inside AbrirRecordset may have ended without a connection, and then there is
  // nothing to read.
  if (!gOpenFlag) return Variant();
  // An open that failed was reported by AbrirRecordset itself; reading the
  // recordset it left closed is then this look-up's error, which gives no
  // value (the empty text only with IgnoraError).
  p([&] {
    resultado = rs.Bof() ? Variant(std::string())
                         : Variant(gUtil().NuloATexto(rs(std::string(CampoDevuelto)).Value()));
  });
  p([&] { CierraRecordset(rs); });
  if (p.Abandonada() && IgnoraError) return Variant(std::string());
  return resultado;
}

// Has no error steps, so a failing query throws to the caller. Empty means that no row came back;
// a MAX or MIN over no matching rows still returns one row, whose value is Null.
Variant DB_Dll::Agregado(const std::string& sql, const char* columna) {
  Recordset rs;
  rs.Open(sql, gCnn, ad::OpenForwardOnly, ad::LockReadOnly, -1);
  if (rs.Bof()) return Variant();
  Variant v = rs(columna).Value();
  rs.Close();
  return v;
}

// Makes at most two passes. If the highest code of V_MA_ARTICULOS begins with "0", the second
// excludes such codes: "X=1" becomes "X=1 and substring(ltrim(idarticulo),1,1)<>'0'". The text is
// compared as text, so any code not starting with 0 would have sorted above.
Variant DB_Dll::Maximo(std::string_view tabla, std::string_view campo, const Variant& tipo,
                       std::string& condicion, bool dada) {
  Variant mayor;
  for (bool regla = true;; regla = false) {
    std::string sql = "SELECT MAX(" + std::string(campo) + ") AS MAYOR FROM " + std::string(tabla);
    if (dada && !Recorta(condicion).empty()) sql += " WHERE " + Recorta(condicion);
    mayor = Agregado(sql, "MAYOR");
    if (mayor.IsEmpty()) return mayor;
    // Article codes that begin with a zero are left out, once.
    std::string texto = Recorta(gUtil().NuloATexto(mayor));
    if (regla && IgualesSinCaso(tabla, "V_MA_ARTICULOS") && !texto.empty() && texto[0] == '0') {
      const char* extra = "substring(ltrim(idarticulo),1,1)<>'0'";
      condicion =
          (!dada || condicion.empty()) ? std::string(" ") + extra : condicion + " and " + extra;
      // Makes the second pass use the condition just written, even if the caller gave none.
      dada = true;
      continue;
    }
    break;
  }
  // A date is returned as text because reading it as a number would lose it; for other types the
  // result is numeric.
  if (EsCodigoTipo(tipo, {kFecha})) return Variant(gUtil().NuloATexto(mayor));
  return Variant(NumeroDe(mayor));
}

// The rule Maximo may add stays in the local copy. Empty and Null both mean that no condition was
// given.
Variant DB_Dll::BuscaMaximo(std::string_view QueTabla, std::string_view QueCampo,
                            const Variant& Tipo, const Variant& Condicion) {
  std::string c = gUtil().NuloATexto(Condicion);
  return Maximo(QueTabla, QueCampo, Tipo, c, !Condicion.IsEmpty() && !Condicion.IsNull());
}

// Here the caller's condition is changed when the rule for leading zeros applies, so it can be
// used again with the same filter.
Variant DB_Dll::BuscaMaximo(std::string_view QueTabla, std::string_view QueCampo,
                            const Variant& Tipo, std::string& Condicion) {
  return Maximo(QueTabla, QueCampo, Tipo, Condicion, true);
}

// The type is ignored and the result is a number, so this doesn't serve for dates. Condicion comes
// without the word WHERE.
Variant DB_Dll::BuscaMinimo(std::string_view QueTabla, std::string_view QueCampo, const Variant&,
                            const Variant& Condicion) {
  std::string sql = "SELECT MIN(" + std::string(QueCampo) + ") AS MENOR FROM " +
                    std::string(QueTabla) + "  with(nolock) ";
  std::string c = Recorta(gUtil().NuloATexto(Condicion));
  if (!c.empty()) sql += " WHERE " + c;
  Variant menor = Agregado(sql, "MENOR");
  return menor.IsEmpty() ? menor : Variant(NumeroDe(menor));
}

// Unlike BuscaMaximo it has no rule for leading zeros and ignores the type; a highest code of
// "0012" comes back as 12.
Variant DB_Dll::BuscaUltimoCodigo(std::string_view QueTabla, std::string_view QueCampo,
                                  const Variant&, std::string_view Condicion) {
  std::string sql =
      "SELECT MAX(" + std::string(QueCampo) + ") AS MAYOR FROM " + std::string(QueTabla);
  if (!Recorta(Condicion).empty()) sql += " WHERE " + std::string(Condicion);
  Variant mayor = Agregado(sql, "MAYOR");
  return mayor.IsEmpty() ? mayor : Variant(NumeroDe(mayor));
}

// ------------------------------------------------------ values, names, schema

std::string DB_Dll::PatronContiene(std::string_view Texto) {
  std::string patron = "%";
  for (char c : Texto) {
    if (c == '%' || c == '_' || c == '[') {
      patron += '[';
      patron += c;
      patron += ']';
    } else {
      patron += c;
    }
  }
  patron += '%';
  return SQLValue(Variant(patron));
}

// Tipo "'" gives a quoted text with inner quotes doubled, so O'Hara becomes 'O''Hara'; "@" gives
// an amount; any other mark gives the bare text. Null is never quoted: it is 0 for amounts and
// NULL for the rest.
std::string DB_Dll::SQLValue(const Variant& Valor, std::string_view Tipo) {
  if (Valor.IsNull()) return Tipo == "@" ? "0" : "NULL";
  if (Tipo == "@") {
    // An amount already held as money reads back as itself: its text with a
    // point, without the round trip through the regional text (the writers
    // quote every amount of every line this way).
    std::string t = Valor.Tipo() == Variant::Money
                        ? Valor.ComoImporte().Texto()
                        : gUtil().TextoAMoneda(Valor.ComoTexto()).Texto();
    // SQL takes only a point as decimal mark; a comma would split the number into two values of a
    // list.
    for (char& c : t)
      if (c == ',') c = '.';
    return t;
  }
  if (Tipo == "'") return "'" + gUtil().Reemplaza(Valor.ComoTexto(), "'", "''") + "'";
  return Valor.ComoTexto();
}

// This and the next four sort ADO's type codes into separate groups. Currency (6) and Boolean (11)
// have their own, so ADONumeric is false for both.
bool DB_Dll::adodate(const Variant& Qtype) {
  return EsCodigoTipo(Qtype, {7, 64, 133, 134, 135, 137});
}

bool DB_Dll::ADOText(const Variant& Qtype) {
  return EsCodigoTipo(Qtype, {8, 129, 130, 200, 201, 202, 203});
}

bool DB_Dll::ADONumeric(const Variant& Qtype) {
  return EsCodigoTipo(Qtype, {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131});
}

bool DB_Dll::ADOCurrency(const Variant& Qtype) { return EsCodigoTipo(Qtype, {6}); }

bool DB_Dll::ADOBoolean(const Variant& Qtype) { return EsCodigoTipo(Qtype, {11}); }

// Gives the quote to put on both sides of a literal of this type, or nothing for types written
// bare.
std::string DB_Dll::ADOComilla(const Variant& Qtype) {
  return adodate(Qtype) || ADOText(Qtype) ? "'" : "";
}

namespace {
// Raises Visual Basic's error 5. Being noreturn, it lets callers go on below the test without a
// return of their own.
[[noreturn]] void ArgumentoInvalido() {
  throw ErrorEjecucion(5, "Llamada a procedimiento o argumento no válidos");
}
}  // namespace

// For "dbo.T", part 0 gives "dbo" and any other part "T". Without a point, part 0 raises error 5
// and the others give the whole name. With two points rnPart is ignored: "a.b.c" gives "b.c", and
// rsName itself is changed to that.
std::string DB_Dll::stSTF(std::string& rsName, int16_t rnPart) {
  size_t punto = rsName.find('.');
  if (punto != std::string::npos && rsName.find('.', punto + 1) != std::string::npos)
    return StripOwner(rsName);
  if (rnPart != 0) return punto == std::string::npos ? rsName : rsName.substr(punto + 1);
  if (punto == std::string::npos) ArgumentoInvalido();
  return rsName.substr(0, punto);
}

// Only a name with a blank needs brackets; one that already starts with "[" is left alone, so
// calling this twice does no harm.
std::string DB_Dll::AddBrackets(std::string_view rObjName) {
  if (rObjName.find(' ') != std::string_view::npos && (rObjName.empty() || rObjName[0] != '['))
    return "[" + std::string(rObjName) + "]";
  return std::string(rObjName);
}

// The character before the arrow goes too, so "T1 ->X" gives "T1". An arrow at the very start
// raises error 5.
std::string DB_Dll::StripConnect(std::string_view rsTblName) {
  size_t flecha = rsTblName.find("->");
  if (flecha == std::string_view::npos) return std::string(rsTblName);
  if (flecha == 0) ArgumentoInvalido();
  return std::string(rsTblName.substr(0, flecha - 1));
}

// The last character is removed without looking at it, so a name starting with "[" is expected to
// end with "]". "[]" gives an empty text, and a lone "[" raises error 5.
std::string DB_Dll::StripBrackets(std::string_view rsObjName) {
  if (rsObjName.empty() || rsObjName[0] != '[') return std::string(rsObjName);
  if (rsObjName.size() < 2) ArgumentoInvalido();
  return std::string(rsObjName.substr(1, rsObjName.size() - 2));
}

// Changes the argument as well as returning it. Only the part before the first point goes, so
// "a.b.c" needs two calls to become "c".
std::string DB_Dll::StripOwner(std::string& rsTblName) {
  size_t punto = rsTblName.find('.');
  if (punto != std::string::npos) rsTblName = rsTblName.substr(punto + 1);
  return rsTblName;
}

// Gives the folder without its last separator, of either kind; a name without a folder gives an
// empty text.
std::string DB_Dll::StripFileName(std::string_view rsFileName) {
  size_t barra = rsFileName.find_last_of("\\/");
  if (barra == std::string_view::npos) return {};
  return std::string(rsFileName.substr(0, barra));
}

void DB_Dll::AddField(std::string_view Tabla, std::string_view Campo, std::string_view Tipo,
                      bool PermiteNulos, const Variant& ValorDefault) {
  Pasos p("errAddField", Reporta());
  std::string sql;
  p([&] {
    std::string nulos = PermiteNulos ? " Null " : " Not Null ";
    std::string defecto;
    // The default is joined as written, so a text default must bring its own quotes. On a table
    // that already has rows, SQL Server needs a default to add a Not Null column.
    if (!ValorDefault.IsEmpty())
      defecto = " CONSTRAINT DF_" + Recorta(Tabla) + "_" + Recorta(Campo) + " DEFAULT (" +
                ValorDefault.ComoTexto() + ")";
    sql = "ALTER TABLE dbo." + std::string(Tabla) + " ADD " + std::string(Campo) + " " +
          std::string(Tipo) + nulos + defecto;
  });
  p([&] { EjecutaConsultaSQL(sql); });
}

// Walks the schema rows until the name matches, ignoring case and outer blanks. The result stays
// false when the schema can't be read, so false doesn't prove that the name is absent.
bool DB_Dll::BuscaEnEsquema(long esquema, const std::vector<Variant>& restricciones,
                            const char* columna, std::string_view nombre) {
  bool existe = false;
  Pasos p("VerificaCampos", Reporta());
  Recordset rs;
  p([&] { rs = gCnn.OpenSchema(esquema, restricciones); });
  p([&] {
    const std::string buscado = Recorta(nombre);
    while (!existe && !rs.Eof()) {
      existe = IgualesSinCaso(Recorta(gUtil().NuloATexto(rs(columna).Value())), buscado);
      rs.MoveNext();
    }
  });
  return existe;
}

// The table type isn't looked at, so a view with this name counts as well.
bool DB_Dll::ExisteTablaDB(std::string_view Tabla) {
  return BuscaEnEsquema(ad::SchemaTables, {}, "TABLE_NAME", Tabla);
}

bool DB_Dll::ExisteCampoDB(std::string_view Tabla, std::string_view Campo) {
  // The platform is the main connection's, whichever connection asks.
  const std::string& proveedor = principal_ ? principal_().gProveedor : gProveedor;
  // On Oracle every column is taken as present without asking, which also means that VerCampoDB
  // adds none there.
  if (ContieneSinCaso(proveedor, "ORACLE")) return true;
  // The third entry limits the search to the table. OpenSchema doesn't filter by catalogue, so the
  // database name has no effect on the rows.
  return BuscaEnEsquema(ad::SchemaColumns, {Variant(gDBName), Variant(), Variant(Tabla), Variant()},
                        "COLUMN_NAME", Campo);
}

// The tests run from left to right, so columns are searched only in a table that exists. The
// result is true in all cases and doesn't tell whether a column was added.
bool DB_Dll::VerCampoDB(std::string_view Tabla, std::string_view Campo, bool Agregar,
                        std::string_view Tipo, bool PermiteNulos, const Variant& ValorDefault) {
  if (ExisteTablaDB(Tabla) && !ExisteCampoDB(Tabla, Campo) && Agregar)
    AddField(Tabla, Campo, Tipo, PermiteNulos, ValorDefault);
  return true;
}

// ------------------------------------------------------------------ rewriting

std::string DB_Dll::ORACLE_Dicc(std::string_view Valor) const {
  // Other engines get the text back unchanged, so callers need not test the platform first.
  if (!EsTextoOracle(gConnString)) return std::string(Valor);
  return TraduceOracle(Valor);
}

std::string DB_Dll::SS_TSinonimos(std::string_view sql) const {
  // The session's confidentiality is asked for only when the user isn't an administrator. gEsAdmin
  // must be settled before, which OpenServerADODB does.
  return AplicaSinonimos(sql, gEsAdmin, !gEsAdmin && ConfidencialidadSesion(), NombrePrograma());
}

// --------------------------------------------------------------- error report

Reportador DB_Dll::Reporta() {
  return [this](const ErrorInfo& e, int b, const std::string& r) {
    return static_cast<int>(TratamientoErrores(e, b, r));
  };
}

std::string DB_Dll::ArchivoErrores() { return RutaArchivoErrores(); }

void DB_Dll::ArchivoErrores(const Variant& vNewValue) {
  RutaArchivoErrores() = vNewValue.ComoTexto();
}

// Worked out at each call, so a path set through ArchivoErrores counts from the next report on.
std::string DB_Dll::RutaLogErrores() {
  if (!RutaArchivoErrores().empty()) return RutaArchivoErrores();
  return UneRuta(CarpetaPrograma(), kArchivoLogErrores);
}

// The result goes back to Pasos as the answer to the error, which decides whether the step is
// repeated, passed over or abandoned.
int16_t DB_Dll::TratamientoErrores(const ErrorInfo& CodErr, int Botones, std::string_view Rutina) {
  return static_cast<int16_t>(ReportaError(CodErr, Botones, std::string(Rutina), kSufijoErrorDatos,
                                           RutaLogErrores(), false));
}
