// The connection dialog; see frmacceso.h.
#include "session/frmacceso.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "data/connection.h"
#include "data/db_dll.h"
#include "data/lbm_common.h"
#include "data/servicios_sesion.h"
#include "data/texto_sql.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/ui_host.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "session/globales.h"

// Runs the connection dialog: it lists the registered connections, fills the boxes from the one
// picked, tests and registers new ones and hands the accepted values back. Pide drives the modal
// use: it loads the form, puts the caller's values in the boxes, shows it and reads the boxes once
// it is hidden. Look-ups go through DatosBase, which leaves its findings in the member strings
// that AsignarDatosBase and Registrar read next. Registrar works on the main connection itself, so
// its closing and reopening affect the caller's connection.
extern char** environ;

namespace {

// Words of a command line: blanks separate them, "..." keeps blanks.
std::vector<std::string> Palabras(std::string_view linea) {
  // hay tells an empty word from no word: a quote sets it, so "" yields an empty argument while
  // repeated blanks yield nothing. Quotes may open inside a word: --db="a b" becomes the single
  // word --db=a b. A quote left open runs to the end of the line, and only the space character
  // separates words.
  std::vector<std::string> out;
  std::string actual;
  bool comillas = false, hay = false;
  for (char c : linea) {
    if (c == '"') {
      comillas = !comillas;
      hay = true;
    } else if (c == ' ' && !comillas) {
      if (hay) out.push_back(actual);
      actual.clear();
      hay = false;
    } else {
      actual.push_back(c);
      hay = true;
    }
  }
  if (hay) out.push_back(actual);
  return out;
}

// The text colour of a box showing its hint.
constexpr long kColorSugerencia = 2;

// Errors the register command passes over: a closed connection and the
// service errors of a server start.
bool ErrorIgnoradoAlRegistrar(long n) {
  return n == 3704 || n == 1056 || n == 440 || n == 20480 || n == -2147023840L;
}

}  // namespace

frmAcceso::frmAcceso() : frmAcceso(gDB()) {}

frmAcceso::frmAcceso(DB_Dll& principal) : Formulario("frmAcceso"), principal_(principal) {
  SetCaption("Control de Acceso");
  SetBackColor(color::Blanco);
  SetBorderStyle(3);
  SetShowInTaskbar(false);
  Move(0, 0, 7800, 4800);

  Agrega(TipoControl::Label, "lblDatos", 120, 120, 3600, 255)
      .SetCaption("Complete los datos de conexion");
  Agrega(TipoControl::Frame, "fraDatos", 120, 400, 3720, 3200);
  struct Caja {
    const char* etiqueta;
    const char* nombre;
    const char* ayuda;
  };
  const Caja cajas[] = {{"Usuario", "TxtUserId", "Ingrese el nombre de usuario"},
                        {"Contraseña", "TxtUserPassword", "Ingrese la contraseña"},
                        {"Base de datos", "TxtDbName", "ingrese el nombre de la base de datos"},
                        {"Servidor", "TxtServidor", "ingrese el nombre del servidor e instancia"}};
  // Each pass places a label at top and its box 240 below, then moves 600 down. Four passes take
  // top from 240 to 2640, which puts the platform and port controls at 2760.
  int top = 240;
  for (const Caja& c : cajas) {
    Agrega(TipoControl::Label, std::string("lbl") + c.nombre, 120, top, 3400, 240)
        .SetCaption(c.etiqueta)
        .SetContainer("fraDatos");
    Agrega(TipoControl::TextBox, c.nombre, 120, top + 240, 3400, 315)
        .SetToolTipText(c.ayuda)
        .SetContainer("fraDatos");
    top += 600;
  }
  Ctrl("TxtUserId").SetText(" ");
  Ctrl("TxtUserPassword").SetPasswordChar("*");
  Agrega(TipoControl::ComboBox, "CboPlataformaDB", 120, top + 120, 2000, 315)
      .SetStyle(2)
      .AddItem("SQL Server")
      .AddItem("ORACLE")
      .SetContainer("fraDatos");
  Agrega(TipoControl::TextBox, "TxtPuerto", 2280, top + 120, 1240, 315)
      .SetText("1433")
      .SetToolTipText("Ingrese el Puerto ")
      .SetContainer("fraDatos");

  Agrega(TipoControl::Label, "lblRegistradas", 4080, 120, 3480, 255)
      .SetCaption("Conexiones registradas");
  Agrega(TipoControl::ListBox, "lstBases", 4080, 400, 3480, 3200);

  Agrega(TipoControl::CommandButton, "bcAceptar", 120, 3840, 1500, 450)
      .SetCaption("Aceptar")
      .SetFontBold(true);
  Agrega(TipoControl::CommandButton, "bcCancelar", 1740, 3840, 1500, 450)
      .SetCaption("Cancelar")
      .SetFontBold(true)
      .SetCancel(true);
  Agrega(TipoControl::CommandButton, "CmdRegistrar", 3360, 3840, 1500, 450).SetCaption("Registrar");
  Agrega(TipoControl::CommandButton, "CmdLineaComando", 4980, 3840, 2580, 450)
      .SetCaption("Crear Acceso Directo");

  // The list comes first because selecting its first entry writes to the boxes; the hints then go
  // only into the boxes still blank.
  Load = [this] {
    Centra();
    llenarlist();
    for (const char* caja : {"TxtUserId", "TxtUserPassword", "TxtDbName", "TxtServidor"})
      MensajeInicial(Ctrl(caja));
  };
  Ctrl("lstBases").Click = [this] { AsignarDatosBase(); };
  Ctrl("lstBases").KeyDown = [this](int&, int) { AsignarDatosBase(); };
  Ctrl("lstBases").DblClick = [this] {
    AsignarDatosBase();
    Ctrl("bcAceptar").Click();
  };
  for (const char* caja : {"TxtDbName", "TxtServidor", "TxtUserPassword"}) {
    Control* c = &Ctrl(caja);
    // c is captured by value, as the loop variable is gone when the event fires; the control it
    // points to belongs to the form.
    c->Change = [this, c] { MensajeInicial(*c); };
  }
  Ctrl("TxtUserId").GotFocus = [this] { MensajeInicial(Ctrl("TxtUserId")); };
  // Both buttons hide the form and do not unload it, since Pide still has to read the boxes after
  // Show returns.
  Ctrl("bcAceptar").Click = [this] {
    Aceptar = true;
    Hide();
  };
  Ctrl("bcCancelar").Click = [this] {
    Aceptar = false;
    Hide();
  };
  Ctrl("CmdRegistrar").Click = [this] { Registrar(); };
  Ctrl("CmdLineaComando").Click = [this] { CrearAccesoDirecto(); };
}

bool frmAcceso::Pide(DatosConexion& datos) {
  frmAcceso f;
  // Loading comes before the caller's values are written. Were it to happen later, the list
  // selection made by Load would overwrite them with the first registered connection.
  f.Carga();
  f.Ctrl("TxtDbName").SetText(datos.Base);
  f.Ctrl("TxtServidor").SetText(datos.Servidor);
  f.Ctrl("TxtUserId").SetText(datos.Usuario);
  f.Ctrl("TxtUserPassword").SetText(datos.Clave);
  f.Ctrl("CboPlataformaDB").SetListIndex(0);
  f.Show(true);
  const bool acepta = f.Aceptar;
  // After Cancelar datos keeps what the caller passed in. The platform follows the order in which
  // the constructor added the items: index 0 is SQL Server, 1 is ORACLE.
  if (acepta) {
    datos.Base = f.Ctrl("TxtDbName").Text();
    datos.Servidor = f.Ctrl("TxtServidor").Text();
    datos.Usuario = f.Ctrl("TxtUserId").Text();
    datos.Clave = f.Ctrl("TxtUserPassword").Text();
    datos.Oracle = f.Ctrl("CboPlataformaDB").ListIndex() > 0;
  }
  f.Descarga();
  return acepta;
}

// The argument is a control name, compared without regard to case. The password box has no entry,
// so its hint is the empty string and MensajeInicial leaves that box empty.
std::string frmAcceso::Sugerencia(std::string_view caja) {
  if (IgualesSinCaso(caja, "TxtUserId")) return "Ingrese el usuario";
  if (IgualesSinCaso(caja, "TxtDbName")) return "ingrese el nombre de la base de datos";
  if (IgualesSinCaso(caja, "TxtServidor")) return "ingrese el nombre del servidor e instancia";
  return {};
}

std::string frmAcceso::RutaLista() {
  return RutaEnCarpetaPrograma(gUtil().AgregaBarra(CarpetaPrograma()) + "BASES.TXT");
}

void frmAcceso::MensajeInicial(Control& Caja) {
  const std::string sugerencia = Sugerencia(Caja.Name());
  // Real text ends the call here. The hint itself goes on, so that it is selected again and the
  // next key typed replaces it.
  if (Caja.Text() != sugerencia && !Recorta(Caja.Text()).empty()) return;
  Caja.SetText(sugerencia);
  Caja.SetForeColor(kColorSugerencia);
  Caja.SetSelStart(0);
  // The length is counted in characters, not bytes, to match the selection: "Ingrese el usuario"
  // selects 18.
  Caja.SetSelLength(static_cast<int>(Utf8Largo(sugerencia)));
  Caja.Refresh();
}

// Rebuilds the whole list from the file, so it can be called again after a registration. A missing
// file is an ordinary case and just empties the list; other errors go to InformaErrorSesion.
void frmAcceso::llenarlist() {
  Pasos p("FormLoad", InformaErrorSesion);
  Control& lista = Ctrl("lstBases");
  const std::string ruta = RutaLista();
  if (!std::filesystem::exists(ruta)) {
    lista.Clear();
    return;
  }
  std::vector<std::array<std::string, 5>> registros;
  p([&] { lista.Clear(); });
  p([&] { registros = LBM_Common::LeeBases(ruta); });
  for (const auto& r : registros) {
    // Entries without a name are left out, as DatosBase could not tell them apart by name.
    p([&] {
      if (!r[0].empty()) lista.AddItem(r[0]);
    });
    // Once an error has ended the sequence, the remaining entries are not added and the first one
    // is not selected.
    if (!p) return;
  }
  p([&] {
    if (lista.ListCount() > 0) lista.SetListIndex(0);
  });
}

void frmAcceso::DatosBase(std::string& Nombre) {
  // The old findings are cleared before the search, so an empty servidor_ means "not found";
  // Registrar relies on this to detect a name already in use. puerto_ is not part of the look-up
  // and keeps its value.
  servidor_.clear();
  base_.clear();
  tercero_.clear();
  cuarto_.clear();
  const std::string ruta = RutaLista();
  if (!std::filesystem::exists(ruta)) return;
  try {
    const std::string buscado = Recorta(Nombre);
    for (const auto& r : LBM_Common::LeeBases(ruta)) {
      if (r[0] != buscado) continue;
      // The list's fields are not in the order of the members: name 0, database 1, server 4. Only
      // field 3 is stored encoded and has to be decoded.
      servidor_ = r[4];
      base_ = r[1];
      tercero_ = r[2];
      cuarto_ = gUtil().Decodifica(r[3]);
      break;
    }
  } catch (const ErrorEjecucion& e) {
    gUtil().TratamientoError(e.Info());
  }
}

void frmAcceso::AsignarDatosBase() {
  Control& lista = Ctrl("lstBases");
  if (lista.ListIndex() < 0) return;
  std::string nombre = Recorta(lista.List(lista.ListIndex()));
  DatosBase(nombre);
  // A registered server may carry its port after a colon: "srv1:1500" leaves "1500" in puerto_ and
  // "SRV1" in servidor_.
  if (size_t dos = servidor_.find(':'); dos != std::string::npos) {
    puerto_ = servidor_.substr(dos + 1);
    servidor_ = MayusculasUtf8(Recorta(servidor_.substr(0, dos)));
  }
  Ctrl("TxtServidor").SetText(servidor_);
  Ctrl("TxtUserId").SetText({});
  Ctrl("TxtUserPassword").SetText({});
  Ctrl("TxtDbName").SetText(base_);
  Ctrl("TxtPuerto").SetText(puerto_);
}

// Opens and closes the main connection directly, without updating gOpenFlag, so after the call the
// flag still says what it said before. Any ErrorEjecucion gives false without a message; Registrar
// does the reporting by trying the regular way next.
bool frmAcceso::ExisteBaseDeDatos(std::string& Servidor, std::string& Base, std::string& Usuario,
                                  std::string& Clave, std::string& Proveedor) {
  // Whatever the main connection had open is closed; closing it when the
  // flag says open but it is not (while it is being opened) fails the test.
  try {
    if (principal_.gOpenFlag) principal_.gCnn.Close();
    const std::string texto = "PROVIDER=" + Proveedor + ";" + "Server=" + Servidor + ";" +
                              "Database =" + Base + ";" + "UId=" + Usuario + ";" + "Pwd=" + Clave +
                              ";";
    principal_.gCnn.Open(DB_Dll::TextoConexionMotor(texto), {}, {}, -1);
    principal_.gCnn.Close();
    return true;
  } catch (const ErrorEjecucion&) {
    return false;
  }
}

void frmAcceso::Registrar() {
  std::string servidor = Recorta(Ctrl("TxtServidor").Text());
  std::string base = Recorta(Ctrl("TxtDbName").Text());
  // Steps up to the registration; an error the command does not pass over is
  // shown and the command goes on with the ODBC set-up, the main connection's
  // close and the list.
  bool sinRegistrar = false;
  const Reportador trata = [](const ErrorInfo& e, int, const std::string&) {
    if (ErrorIgnoradoAlRegistrar(e.Number)) return static_cast<int>(msg::Ignore);
    Prompt().MsgBox("SQL Server start failed.  \rSQL-DMO error:  " + std::to_string(e.Number) +
                        " " + e.Description,
                    msg::OKOnly, NombrePrograma());
    return 0;
  };
  Pasos p("CmdRegistrar_Click", trata);
  std::string nombre;
  p([&] {
    // The entry name is built from database and server in capitals without the port: "ventas" on
    // "srv1:1500" gives "VENTAS / SRV1". The same database on another port of that server
    // therefore counts as already registered.
    std::string clave = MayusculasUtf8(servidor);
    if (size_t dos = clave.find(':'); dos != std::string::npos) clave = clave.substr(0, dos);
    nombre = MayusculasUtf8(base) + " / " + clave;
    DatosBase(nombre);
    if (!Recorta(servidor_).empty()) {
      Prompt().MsgBox("La conexion que intenta registrar ya existe ", msg::Information, "Atencion");
      sinRegistrar = true;
      // Termina ends only the steps of p. sinRegistrar carries the decision to the code after
      // them, which would otherwise still start the ODBC set-up and close the connection.
      p.Termina();
    }
  });
  p([&] {
    TipoImporte puerto = gUtil().TextoAMoneda(Ctrl("TxtPuerto").Text());
    puerto_ = puerto == 0 ? std::string("1433") : puerto.Texto();
  });
  std::string usuario, clave;
  p([&] {
    // The boxes themselves are trimmed and then read again, so the operator sees the same values
    // that are tested.
    for (const char* caja : {"TxtServidor", "TxtUserId", "TxtUserPassword", "TxtDbName"})
      Ctrl(caja).SetText(Recorta(Ctrl(caja).Text()));
    servidor = Ctrl("TxtServidor").Text();
    base = Ctrl("TxtDbName").Text();
    usuario = Ctrl("TxtUserId").Text();
    clave = Ctrl("TxtUserPassword").Text();
  });
  bool abre = false;
  p([&] {
    // First the suite's own login, named like the database (user, password
    // and database all the database's name in capitals); then the typed one.
    std::string baseMayusculas = MayusculasUtf8(base), proveedor = "SQLOLEDB";
    std::string usuarioBase = baseMayusculas, claveBase = baseMayusculas;
    abre = ExisteBaseDeDatos(servidor, baseMayusculas, usuarioBase, claveBase, proveedor);
  });
  // Otherwise the main connection is opened the regular way with the typed
  // values, so the operator sees why it failed and may correct it (closing
  // it when it is closed already is passed over).
  p([&] {
    if (!abre && principal_.gOpenFlag) principal_.gCnn.Close();
  });
  p([&] {
    if (abre) return;
    // OpenServerADODB takes none of these values as arguments, so they are placed in the
    // connection's own fields first. Success is read from gOpenFlag afterwards.
    principal_.gServidor = servidor;
    principal_.gUsuario = usuario;
    principal_.gUserPassWord = clave;
    principal_.gDBName = base;
    principal_.OpenServerADODB(false, ad::UseClient, {}, true, true);
    if (!principal_.gOpenFlag) {
      Prompt().MsgBox("NO SE PUDO CONECTAR AL SERVIDOR " + servidor +
                          " VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO",
                      msg::Information, "AVISO AL OPERADOR");
      sinRegistrar = true;
      p.Termina();
    }
  });
  // Reached only when one of the two attempts connected or an error on the way was passed over or
  // shown. The typed user and password are not among the values handed to the list.
  p([&] { LBM_Common::RegistraBaseEnArchivo(nombre, base, base, base, servidor, {}, false); });
  if (sinRegistrar) return;

  // The ODBC set-up is optional: without ODBC.exe in the program folder nothing runs, and a
  // failure to start it does not disturb the registration.
  Pasos::SaltandoFallos("CmdRegistrar_Click")([&] {
    std::string odbc = RutaEnCarpetaPrograma("ODBC.exe");
    if (std::filesystem::exists(odbc))
      gEquipo().EjecutaArchivo(0, {}, odbc, {"Server=" + servidor + ";DB=" + base + ";"}, {}, 6);
  });
  // The first attempt has already closed the connection when it succeeded; trata passes over the
  // closed-connection error this second close can raise.
  Pasos("CmdRegistrar_Click", trata)([&] { principal_.gCnn.Close(); });
  // Reading the list again shows the new entry, and also selects the first one, which replaces the
  // values in the boxes.
  llenarlist();
}

void frmAcceso::CrearAccesoDirecto() {
  Pasos p("CmdLineaComando_Click");
  p([&] {
    const char* xdg = std::getenv("XDG_DESKTOP_DIR");
    const char* home = std::getenv("HOME");
    // An XDG_DESKTOP_DIR that is set and not empty wins; otherwise HOME=/home/caja gives
    // /home/caja/Desktop, and without HOME the folder is ./Desktop.
    std::filesystem::path escritorio = xdg && *xdg
                                           ? std::filesystem::path(xdg)
                                           : std::filesystem::path(home ? home : ".") / "Desktop";
    std::filesystem::create_directories(escritorio);
    const std::string programa = RutaEjecutable();
    const std::filesystem::path archivo = escritorio / (NombrePrograma() + ".desktop");
    // Truncating makes a repeated click replace the launcher of the same program name.
    std::ofstream out(archivo, std::ios::binary | std::ios::trunc);
    // The program path is quoted in Exec because it may hold blanks, which would otherwise split
    // it into arguments.
    out << "[Desktop Entry]\nType=Application\nName=" << NombrePrograma() << "\nExec=\"" << programa
        << "\"\nIcon=" << programa << "\nTerminal=false\n";
    // Closing flushes the buffered text, so the test below also catches a disk that filled up
    // while writing. The file is made executable only after that test.
    out.close();
    if (!out) throw ErrorEjecucion(75, "Error de acceso a la ruta o el archivo", archivo.string());
    ::chmod(archivo.c_str(), 0755);
  });
}

bool frmAcceso::EjecutarCmdRegDB(std::string& LineaComando, std::string& Error) {
  std::vector<std::string> palabras = Palabras(LineaComando);
  pid_t pid = -1;
  if (!palabras.empty()) {
    std::vector<char*> argv;
    // argv points into the strings of palabras, which must stay unchanged until the process has
    // been started; the closing null pointer marks the end for posix_spawnp.
    for (std::string& w : palabras) argv.push_back(w.data());
    argv.push_back(nullptr);
    // posix_spawnp searches PATH and answers with an error number, not -1. pid is set back to -1
    // because its value is unspecified after a failure; an empty command line leaves it at -1 as
    // well.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid = -1;
  }
  if (pid <= 0) {
    Error = "Error al ejecutar el comando";
    return false;
  }
  int estado = 0;
  // With WNOHANG waitpid answers 0 while the command still runs; its pid, or -1 on an error, ends
  // the loop. DoEvents keeps the windows alive meanwhile, so handlers of this form may run before
  // the method returns, and the 10 ms pause keeps the loop from using up the processor.
  while (waitpid(pid, &estado, WNOHANG) == 0) {
    DoEvents();
    ::usleep(10000);
  }
  // True means the command was started and the wait is over; its exit status in estado is not
  // examined.
  return true;
}
