// The system-information window and its server facts.
#include "devices/frminfo2.h"

#include "data/connection.h"
#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/fecha.h"
#include "platform/rutas.h"
#include "session/mod_global_formularios.h"

namespace {

// One step of the progress line: the bar drawn as text and the background colour that goes with
// it.
struct PasoProgreso {
  const char* barra;
  long fondo;  // 0x00BBGGRR
};
// Aviso indexes this table with `paso_` and wraps after index 6, so a change in the number of
// entries needs the same change there.
const PasoProgreso kPasos[] = {
    {"|......", 0xC0FFFF}, {"||.....", 0xC0FFFF}, {"|||....", 0xC0FFC0},  {"||||...", 0xC0FFFF},
    {"|||||..", 0xFFFFC0}, {"||||||.", 0xFFC0C0}, {"||||||| ", 0xC0FFFF},
};

// The first row of `sql` on `db`, or none; failures are skipped silently.
bool PrimeraFila(DB_Dll& db, const std::string& sql, Recordset& rs) {
  try {
    rs = db.gCnn.Execute(sql);
    // The state is tested first because a statement that returns no rows can leave the recordset
    // closed, and Eof must not be asked of a closed one.
    return rs.State() != ad::StateClosed && !rs.Eof();
  } catch (const ErrorEjecucion&) {
    return false;
  }
}

std::string Campo(Recordset& rs, const char* nombre) {
  // A column that is absent or cannot be read gives an empty text, so one bad field does not lose
  // the others.
  try {
    return gUtil().NuloATexto(rs(nombre).Value());
  } catch (const ErrorEjecucion&) {
    return {};
  }
}

}  // namespace

void ZorbCloud::DatosServidorSQL(DB_Dll& db, std::string& SqlVersion, std::string& SqlEdition,
                                 std::string& SqlMachinName) {
  Recordset rs;
  // All the properties come from one query. Without a row the function returns before touching the
  // output texts; with a row all three are overwritten, even by an empty text.
  if (!PrimeraFila(db,
                   std::string("SELECT SERVERPROPERTY('productversion') as productversion, ") +
                       " SERVERPROPERTY ('productlevel') as productlevel, " +
                       " SERVERPROPERTY ('edition') as edition, " +
                       " SERVERPROPERTY('MachineName') as MachineName",
                   rs))
    return;
  SqlVersion = Campo(rs, "productversion");
  SqlEdition = Campo(rs, "edition");
  SqlMachinName = Campo(rs, "MachineName");
}

void ZorbCloud::TamanioBaseDatos(DB_Dll& db, std::string& Tamanio) {
  // A server without sp_spaceused (the embedded engine) leaves the size empty.
  Recordset rs;
  // Called without an object name, SQL Server's sp_spaceused describes the whole database, and the
  // first row of its first result carries the size.
  if (PrimeraFila(db, "sp_spaceused", rs)) Tamanio = Campo(rs, "DATABASE_SIZE");
}

// The context is held by reference, so it has to outlive the window.
FrmInfo2::FrmInfo2(const Contexto& ctx, const Servicios&) : Formulario("FrmInfo2"), ctx_(ctx) {
  Construye();
  Load = [this] { Abre(); };
  // Clearing the flag makes later calls to Aviso advance the step and do nothing else. Resetting
  // `logAbierto_` lets the next logged message open the file again if the window is reused.
  Unload = [this](bool&) {
    actividad_ = false;
    if (logAbierto_) log_.close();
    logAbierto_ = false;
  };
}

FrmInfo2::~FrmInfo2() = default;

void FrmInfo2::Construye() {
  SetCaption("Información del Sistema");
  // At this height the list, which starts at 2520, lies below the lower edge. AjustaPantalla
  // reveals it by making the window taller, not by changing its visibility.
  Move(0, 0, 7620, kAltoSinActividad);
  SetBorderStyle(3).SetShowInTaskbar(false);
  Agrega(TipoControl::Frame, "Frame1", 120, 0, 5895, 2295);
  Agrega(TipoControl::Label, "LblMensaje", 120, 240, 5655, 1935).SetContainer("Frame1");
  Agrega(TipoControl::CommandButton, "CmdAceptar", 6240, 240, 1335, 375)
      .SetCaption("&Aceptar")
      .SetDefault(true)
      .Click = [this] { Descarga(); };
  Control& chk = Agrega(TipoControl::CheckBox, "ChkActividad", 6120, 1200, 1335, 615);
  chk.SetCaption("&Ver Actividad Actual");
  chk.Click = [this] {
    // This has to run first: it sets `actividad_` from the box, and both the test below and Aviso
    // depend on it. Unticking therefore logs nothing.
    AjustaPantalla();
    if (actividad_) Aviso(std::string("*** MOSTRAR ACTIVIDAD = ") + "Verdadero", false);
  };
  Agrega(TipoControl::Label, "LblInfo", 120, 2280, 7335, 195)
      .SetCaption("...")
      .SetBackColor(0xFFC0C0);
  Agrega(TipoControl::ListBox, "LstActividad", 120, 2520, 7335, 3180).SetBackColor(color::Blanco);
}

std::string FrmInfo2::TextoInformacion() const {
  std::string tamanio, version, edicion, maquina;
  // Without a main connection the server fields stay blank and the rest of the text is still
  // built.
  DB_Dll* db = ctx_.db;
  if (db != nullptr) {
    ZorbCloud::TamanioBaseDatos(*db, tamanio);
    ZorbCloud::DatosServidorSQL(*db, version, edicion, maquina);
  }
  std::string mayor = ModGlobalFormularios::VersionPrograma(), menor;
  // Only the first two parts of the version are shown: "2.15.3" gives 2 and revision 15. Without a
  // point the revision stays empty, and with a single point everything after it is the revision.
  if (const size_t p = mayor.find('.'); p != std::string::npos) {
    menor = mayor.substr(p + 1);
    menor = menor.substr(0, menor.find('.'));
    mayor = mayor.substr(0, p);
  }
  const std::string nl = "\r\n";
  return std::string("Punto de Venta - Monitor de Actividades ") + nl + " VERSION....: " + mayor +
         "  revision: " + menor + nl + " SERVIDOR...: " + (db ? db->gServidor : "") + nl +
         " BASE.......: " + (db ? db->gDBName : "") + nl + " TAMAÑO.....:" + tamanio + nl +
         " VERSION SQL: " + version + " " + edicion + nl + " NOMBRE PC..: " + gEquipo().NombrePC() +
         nl + " USUARIO....: " + ctx_.usuario;
}

void FrmInfo2::Abre() {
  Centra();
  // The facts are read once, on opening, and each call to TextoInformacion queries the server
  // again.
  Ctrl("LblMensaje").SetCaption(TextoInformacion());
  AjustaPantalla();
}

void FrmInfo2::AjustaPantalla() {
  actividad_ = Ctrl("ChkActividad").Value() == 1;
  Move(Left(), Top(), Width(), actividad_ ? kAltoConActividad : kAltoSinActividad);
}

void FrmInfo2::Aviso(const std::string& Mensaje, bool Secundario) {
  // The step is taken before the counter moves on, so the first message uses entry 0 and the one
  // after entry 6 starts over. The counter moves before the activity test, so hidden messages
  // count too.
  const PasoProgreso& p = kPasos[paso_];
  paso_ = paso_ == 6 ? 0 : paso_ + 1;
  if (!actividad_) return;
  const std::string hora = Fecha::Ahora().TextoHora();
  Control& info = Ctrl("LblInfo");
  info.SetBackColor(p.fondo);
  // A secondary message appears beside the bar and is not added to the list, but both kinds are
  // written to the log.
  if (Secundario) {
    info.SetCaption(std::string(p.barra) + " " + Mensaje);
  } else {
    info.SetCaption(p.barra);
    Ctrl("LstActividad").AddItem(hora + " | " + Mensaje);
  }
  Registra(hora + " | " + Mensaje);
}

void FrmInfo2::Registra(const std::string& linea) {
  if (!logAbierto_) {
    // The file is opened in append mode, so earlier sessions are kept. If opening fails the flag
    // stays false and the next message tries again.
    log_.open(UneRuta(ctx_.carpetaPrograma, kArchivoLog), std::ios::app);
    logAbierto_ = log_.is_open();
    if (!logAbierto_) return;  // the list and the progress line go on without it
  }
  log_ << linea << "\r\n";
  // Flushing after each line lets the log be followed while the window is open.
  log_.flush();
}
