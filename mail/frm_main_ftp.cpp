/*
 * Builds an FTP window in code and ties its controls to one client object, mFTP, which holds the
 * connection, the current remote folder and the last listing read. The constructor creates the
 * controls, attaches the handlers and then loads the saved settings. Connecting goes to the remote
 * root, fills the list and saves the settings. Most file actions take their target from
 * Seleccionado, call mFTP, show its error text on failure and reread the folder through
 * ListaDirectorio, so the rows follow the server and not local guesses.
 */
#include "mail/frm_main_ftp.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/cls_ini.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "platform/texto_comun.h"

namespace fs = std::filesystem;

namespace {
// The local time as day/month/year and a 24-hour clock, used in the caption after connecting.
// localtime_r fills the caller's own struct, so no static buffer is shared.
std::string Ahora() {
  const std::time_t t = std::time(nullptr);
  std::tm l{};
  localtime_r(&t, &l);
  char b[32];
  std::strftime(b, sizeof b, "%d/%m/%Y %H:%M:%S", &l);
  return b;
}
// Seconds with two decimals and a decimal comma for the messages: 3.456 is printed as "3.46" and
// becomes "3,46".
std::string Segundos(double s) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", s);
  std::string r = b;
  const size_t punto = r.find('.');
  r[punto] = ',';
  return r;
}
}  // namespace

frmMainFTP::frmMainFTP(Contexto ctx, Servicios srv)
    : Formulario("frmMainFTP"), ctx_(std::move(ctx)), srv_(srv) {
  SetCaption("No Conectado");
  Move(2400, 480, 8925, 7185);
  SetBorderStyle(3);
  SetShowInTaskbar(false);
  Agrega(TipoControl::Frame, "fraConexion", 120, 0, 8655, 2655)
      .SetCaption("Propiedades de Conexion");
  // Puts a control inside the connection frame and hands the same control back, so that a caption
  // or password character can still be chained. The option buttons name their own inner frame
  // instead.
  auto en = [](Control& c) -> Control& { return c.SetContainer("fraConexion"); };
  en(Agrega(TipoControl::Label, "Label1", 120, 360, 1000, 255)).SetCaption("Server:");
  en(Agrega(TipoControl::TextBox, "txtServer", 1200, 330, 2295, 315));
  en(Agrega(TipoControl::Label, "Label2", 3720, 360, 800, 255)).SetCaption("Usuario:");
  en(Agrega(TipoControl::TextBox, "txtUser", 4560, 330, 1935, 315));
  en(Agrega(TipoControl::Label, "Label3", 3720, 720, 800, 255)).SetCaption("Password:");
  en(Agrega(TipoControl::TextBox, "txtPassword", 4560, 690, 1935, 315)).SetPasswordChar("*");
  en(Agrega(TipoControl::Frame, "fraTransferencia", 240, 840, 3375, 855))
      .SetCaption("Modo de Transferecia de archivos");
  Agrega(TipoControl::OptionButton, "optBin", 120, 240, 3100, 255)
      .SetCaption("Transferencia de archivos binarios")
      .SetContainer("fraTransferencia");
  Agrega(TipoControl::OptionButton, "optAscii", 120, 520, 3100, 255)
      .SetCaption("Transferencia de archivos ASCII")
      .SetContainer("fraTransferencia");
  en(Agrega(TipoControl::Frame, "fraModo", 240, 1680, 3375, 855)).SetCaption("Modo de conexion");
  Agrega(TipoControl::OptionButton, "optActive", 120, 240, 3100, 255)
      .SetCaption("Conexion Activa")
      .SetContainer("fraModo");
  Agrega(TipoControl::OptionButton, "optPassive", 120, 520, 3100, 255)
      .SetCaption("Conexion Pasiva")
      .SetContainer("fraModo");
  en(Agrega(TipoControl::Label, "Label4", 3840, 1680, 800, 255)).SetCaption("Proxy:");
  en(Agrega(TipoControl::TextBox, "TxtProxy", 4680, 1650, 1815, 315)).SetPasswordChar("*");
  en(Agrega(TipoControl::Label, "Label5", 3840, 2040, 800, 255)).SetCaption("Password:");
  en(Agrega(TipoControl::TextBox, "TxtProxyPass", 4680, 2010, 1815, 315)).SetPasswordChar("*");
  en(Agrega(TipoControl::CheckBox, "chkSinCifrado", 3720, 1080, 3000, 255))
      .SetCaption("Permitir FTP sin cifrar");
  en(Agrega(TipoControl::CommandButton, "cmdConnect", 7080, 960, 1455, 375))
      .SetCaption("&Conectar");
  en(Agrega(TipoControl::CommandButton, "cmdDisconnect", 7080, 1440, 1455, 375))
      .SetCaption("&Desconectar");
  Agrega(TipoControl::TextBox, "TxtDir", 120, 2760, 8655, 285);
  Control& lv = Agrega(TipoControl::ListView, "lv", 120, 3060, 8655, 2715);
  lv.AgregaColumna({"Name", 2800, 1});
  lv.AgregaColumna({"Size", 1800, 2});
  lv.AgregaColumna({"Last Accessed", 2000, 3});
  lv.AgregaColumna({"Attributes", 1900, 4});
  Agrega(TipoControl::CommandButton, "cmdDownload", 120, 5880, 2175, 375)
      .SetCaption("Bajar Archivo del Servidor");
  Agrega(TipoControl::CommandButton, "cmdDelete", 2400, 5880, 1935, 375)
      .SetCaption("Eliminar Item");
  Agrega(TipoControl::CommandButton, "cmdRefresh", 6600, 5880, 2175, 375)
      .SetCaption("Refrescar Lista");
  Agrega(TipoControl::CommandButton, "cmdUpload", 120, 6360, 2175, 375)
      .SetCaption("Subir Archivo al Server");
  Agrega(TipoControl::CommandButton, "cmdRename", 2400, 6360, 1935, 375)
      .SetCaption("Renombrar Archivo");
  Agrega(TipoControl::CommandButton, "cmdCreateDir", 6600, 6360, 2175, 375)
      .SetCaption("Crear un Directorio");
  Agrega(TipoControl::ProgressBar, "pb", 120, 6760, 8655, 300).SetVisible(false);

  Ctrl("cmdConnect").Click = [this] { cmdConnect_Click(); };
  Ctrl("cmdDisconnect").Click = [this] { cmdDisconnect_Click(); };
  Ctrl("cmdDownload").Click = [this] { cmdDownload_Click(); };
  Ctrl("cmdUpload").Click = [this] { cmdUpload_Click(); };
  Ctrl("cmdRename").Click = [this] { cmdRename_Click(); };
  Ctrl("cmdDelete").Click = [this] { cmdDelete_Click(); };
  Ctrl("cmdCreateDir").Click = [this] { cmdCreateDir_Click(); };
  Ctrl("cmdRefresh").Click = [this] { ListaDirectorio(); };
  Ctrl("lv").DblClick = [this] { lv_DblClick(); };
  // 13 is Enter. The key arrives by reference, so setting it to 0 gives the caller back no key
  // once the typed path has been handled here.
  Ctrl("TxtDir").KeyPress = [this](int& k) {
    if (k == 13) {
      k = 0;
      TxtDir_Enter();
    }
  };
  // The four options act on the client at once, without waiting for the connect button; no handler
  // reads them again later.
  Ctrl("optActive").Click = [this] { mFTP.SetModeActive(); };
  Ctrl("optPassive").Click = [this] { mFTP.SetModePassive(); };
  Ctrl("optAscii").Click = [this] { mFTP.SetTransferASCII(); };
  Ctrl("optBin").Click = [this] { mFTP.SetTransferBinary(); };
  mFTP.FileTransferProgress = [this](int64_t a, int64_t t) { Progreso(a, t); };
  // Closing the window also ends the FTP session. The cancel argument is left untouched, so this
  // handler never stops the window from closing.
  QueryUnload = [this](bool&, int) { mFTP.CloseConnection(); };

  // The client starts passive and binary; the options show it.
  mFTP.SetModePassive();
  mFTP.SetTransferBinary();
  Ctrl("optPassive").SetValue(1);
  Ctrl("optBin").SetValue(1);
  // Has to come after the text boxes exist, since it writes the saved values straight into them.
  LeeAjustes();
  SetCaption("No Conectado.");
}

Prompter& frmMainFTP::Prompt() const { return Servicios::Requiere(srv_.prompt, "prompt"); }

// Reading and saving both take the path from here, so they cannot drift apart. The program folder
// stands in when the context names none, and the user name inside the file name gives each
// computer user separate settings.
std::string frmMainFTP::ArchivoAjustes() const {
  const std::string carpeta =
      ctx_.carpetaPrograma.empty() ? CarpetaPrograma() : ctx_.carpetaPrograma;
  return UneRuta(carpeta, "ZUREDUvozede_" + gEquipo().NombreUsuario() + ".ini");
}

// Reverses GrabaAjustes: the stored password goes through Decodifica before it reaches its box.
// Section and key names must match the ones written there, and a change of scrambling on one side
// needs the same change on the other.
void frmMainFTP::LeeAjustes() {
  ClsIni ini;
  const std::string a = ArchivoAjustes();
  Ctrl("txtServer").SetText(ini.LeeValor(a, "Settings", "Server"));
  Ctrl("txtUser").SetText(ini.LeeValor(a, "Settings", "User"));
  Ctrl("txtPassword").SetText(gUtil().Decodifica(ini.LeeValor(a, "Settings", "Password")));
}

void frmMainFTP::GrabaAjustes() {
  ClsIni ini;
  const std::string a = ArchivoAjustes();
  // The chain stops at the first value that cannot be written; the later ones are then not
  // attempted and the permissions below are not changed.
  const bool ok =
      ini.GrabaValor(a, "Settings", "Server", Ctrl("txtServer").Text()) &&
      ini.GrabaValor(a, "Settings", "User", Ctrl("txtUser").Text()) &&
      ini.GrabaValor(a, "Settings", "Password", gUtil().Codifica(Ctrl("txtPassword").Text()));
  std::error_code ec;
  // Leaves the file readable and writable by its owner alone. With the error code overload a
  // failure here does not throw, so connecting goes on even if the mode could not be set.
  if (ok) fs::permissions(a, fs::perms::owner_read | fs::perms::owner_write, ec);
}

// Called by mFTP during transfers. A total of zero or less gives nothing to measure against, so
// the bar is left as it was.
void frmMainFTP::Progreso(int64_t actual, int64_t total) {
  Control& pb = Ctrl("pb");
  if (total <= 0) return;
  // The bar takes int values, so totals above 1 GiB are scaled down to at most 1000 steps. With
  // 5,000,000,000 bytes the scale is 5,000,001 and the range 0 to 999; at 2,500,000,000 bytes the
  // bar stands at 499. Smaller totals are shown in plain bytes.
  const int64_t escala = total > (int64_t{1} << 30) ? total / 1000 + 1 : 1;
  pb.SetRango(0, static_cast<int>(total / escala));
  if (actual < total) pb.SetValue(static_cast<int>(actual / escala));
}

// Letters keep a fixed order, A C D H N O R S T, and an unset one becomes a dash, so each row is
// 27 characters wide and the cells line up. A read-only file with the archive mark has A in the
// first cell, R in the seventh and dashes elsewhere.
std::string frmMainFTP::Atributos(const cDirItem& i) {
  std::string r;
  const std::pair<bool, char> celdas[] = {
      {i.Archive, 'A'}, {i.Compressed, 'C'}, {i.Directory, 'D'}, {i.Hidden, 'H'},   {i.Normal, 'N'},
      {i.Offline, 'O'}, {i.ReadOnly, 'R'},   {i.System, 'S'},    {i.Temporary, 'T'}};
  for (const auto& [v, letra] : celdas) r += std::string(" ") + (v ? letra : '-') + " ";
  return r;
}

// The choice about unencrypted FTP must reach the client before OpenConnection, which depends on
// it. The port argument stays empty because the operator may type it as part of the server.
// Settings are saved only after a connection succeeds, so a mistyped server or password does not
// replace the last good ones.
void frmMainFTP::cmdConnect_Click() {
  mFTP.PermiteSinCifrado(Ctrl("chkSinCifrado").Value() == 1);
  if (!mFTP.OpenConnection(Ctrl("txtServer").Text(), Ctrl("txtUser").Text(),
                           Ctrl("txtPassword").Text(), "")) {
    Prompt().MsgBox("No se pudo conectar", msg::Critical, "Aviso al Operador");
    return;
  }
  mFTP.SetFTPDirectory("/");
  SetCaption("Conectado a " + Ctrl("txtServer").Text() + " como " + Ctrl("txtUser").Text() +
             " a la hora: " + Ahora());
  ListaDirectorio();
  GrabaAjustes();
}

void frmMainFTP::cmdDisconnect_Click() {
  mFTP.CloseConnection();
  Ctrl("lv").ListItems().clear();
  Ctrl("lv").Refresh();
  SetCaption("No Conectado");
}

// Shows the folder the client reports, not the one that was asked for, then rebuilds the rows from
// mFTP.Directory(). The same directory object is consulted later by Seleccionado, so rows and
// client listing must be refreshed together.
void frmMainFTP::ListaDirectorio() {
  Ctrl("TxtDir").SetText(Recorta(mFTP.GetFTPDirectory(), kBlancosDeC));
  mFTP.GetDirectoryListing("*.*");
  Control& lv = Ctrl("lv");
  lv.ListItems().clear();
  // The parent row is added by hand before the entries, so there is a way up even when the folder
  // is empty.
  lv.ListItems().push_back({"..", {"", "", ""}, "dir", false});
  for (const cDirItem& i : mFTP.Directory()) {
    if (i.Directory)
      lv.ListItems().push_back({i.Filename, {"< DIRECTORIO >", "", ""}, "dir", false});
    else
      lv.ListItems().push_back(
          {i.Filename, {std::to_string(i.FileSize), i.LastWriteTime, Atributos(i)}, "file", false});
  }
  lv.Refresh();
}

// Returns the first selected row. With nothing selected, carpeta is not written, which is why
// callers set it to false beforehand.
std::string frmMainFTP::Seleccionado(bool* carpeta) const {
  for (const ElementoLista& e : Ctrl("lv").ListItems()) {
    if (!e.Selected) continue;
    if (carpeta != nullptr) {
      // Rows carry only text, so the kind of entry is looked up by name in the last listing. ".."
      // counts as a folder whatever the listing says, and a name not found there counts as a file.
      const cDirItem* i = mFTP.Directory().Item(e.Text);
      *carpeta = e.Text == ".." || (i != nullptr && i->Directory);
    }
    return e.Text;
  }
  return "";
}

// Leaves only rows with this name selected; a name that is not in the list clears the selection.
void frmMainFTP::Selecciona(const std::string& nombre) {
  for (ElementoLista& e : Ctrl("lv").ListItems()) e.Selected = e.Text == nombre;
  Ctrl("lv").Refresh();
}

// A double click with no selection rereads the folder, on a folder it enters it, and on a file it
// starts the download. ".." needs no case of its own, because it is passed to the client as a
// folder name.
void frmMainFTP::lv_DblClick() {
  bool carpeta = false;
  const std::string n = Seleccionado(&carpeta);
  if (n.empty()) {
    ListaDirectorio();
  } else if (carpeta) {
    mFTP.SetFTPDirectory(n);
    ListaDirectorio();
  } else {
    cmdDownload_Click();
  }
}

void frmMainFTP::TxtDir_Enter() {
  // The list is reread only if the server accepts the path; otherwise the rows and the typed text
  // stay as they are.
  if (mFTP.SetFTPDirectory(Ctrl("TxtDir").Text())) ListaDirectorio();
}

void frmMainFTP::cmdDownload_Click() {
  bool carpeta = false;
  const std::string n = Seleccionado(&carpeta);
  // Only single files are downloaded. This also turns away "..", which Seleccionado reports as a
  // folder.
  if (n.empty() || carpeta) return;
  const std::string local =
      Recorta(Prompt().EligeArchivo("Guardar como", "Todos los archivos|*.*", false), kBlancosDeC);
  Ctrl("pb").SetVisible(true);
  // Taken after the file dialog has returned, so the time the operator spends choosing is not
  // counted. The steady clock is not disturbed by changes to the system time.
  const auto t0 = std::chrono::steady_clock::now();
  if (!local.empty()) {
    if (mFTP.FTPDownloadFile(local, n)) {
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      Prompt().MsgBox("Bajada completada en " + Segundos(s) + " Segundos.");
    } else {
      Prompt().MsgBox(mFTP.GetLastErrorMessage());
    }
  }
  Ctrl("pb").SetVisible(false);
  ListaDirectorio();
}

void frmMainFTP::cmdUpload_Click() {
  const std::string local =
      Recorta(Prompt().EligeArchivo("Subir archivo", "Todos los archivos|*.*", true), kBlancosDeC);
  Ctrl("pb").SetVisible(true);
  const auto t0 = std::chrono::steady_clock::now();
  if (!local.empty()) {
    // Only the last part of the local path becomes the remote name: "/home/datos/lista.txt" is
    // sent as "lista.txt".
    if (mFTP.FTPUploadFile(local, Recorta(fs::path(local).filename().string(), kBlancosDeC))) {
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      Prompt().MsgBox("Subida de archivos completa en " + Segundos(s) + " segundos.");
    } else {
      Prompt().MsgBox(mFTP.GetLastErrorMessage());
    }
  }
  Ctrl("pb").SetVisible(false);
  ListaDirectorio();
}

void frmMainFTP::cmdRename_Click() {
  bool carpeta = false;
  const std::string n = Seleccionado(&carpeta);
  if (n.empty() || carpeta) return;
  const std::string nuevo = Recorta(
      Prompt().InputBox("Por favor ingrese un nuevo nombre para este archivo:"), kBlancosDeC);
  // An empty answer, or one of blanks alone, leaves the file with its old name and shows no
  // message.
  if (nuevo.empty()) return;
  if (mFTP.RenameFTPFile(n, nuevo)) {
    Prompt().MsgBox("Se ha renombrado al archivo correctamente");
    ListaDirectorio();
  } else {
    Prompt().MsgBox(mFTP.GetLastErrorMessage());
  }
}

void frmMainFTP::cmdDelete_Click() {
  bool carpeta = false;
  const std::string n = Seleccionado(&carpeta);
  // Folders may be deleted here, unlike in download and rename, so the parent row has to be
  // excluded by name.
  if (n.empty() || n == "..") return;
  if (Prompt().MsgBox("Esta usted seguro que desea eliminar" + n + "?", msg::YesNo | msg::Question,
                      "Delete?") != msg::Yes)
    return;
  // Files and folders need different FTP operations; the flag from Seleccionado picks one, and
  // later the wording of the message.
  if (carpeta ? mFTP.RemoveFTPDirectory(n) : mFTP.DeleteFTPFile(n)) {
    Prompt().MsgBox(carpeta ? "El directorio " + n + " fue eliminado correctamente"
                            : "El Archivo " + n + " fue eliminado correctamente.",
                    msg::Information);
    ListaDirectorio();
  } else {
    Prompt().MsgBox(mFTP.GetLastErrorMessage());
  }
}

void frmMainFTP::cmdCreateDir_Click() {
  const std::string n =
      Recorta(Prompt().InputBox("Por Favor ingrese el nombre para el directorio:"), kBlancosDeC);
  // A name that is empty after trimming ends the action before the server is contacted.
  if (n.empty()) return;
  if (mFTP.CreateFTPDirectory(n)) {
    Prompt().MsgBox("El Directorio " + n + " fue creado correctamente", msg::Information);
    ListaDirectorio();
  } else {
    Prompt().MsgBox(mFTP.GetLastErrorMessage());
  }
}
