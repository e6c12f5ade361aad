/*
 * Runs FTP jobs described by a text command of KEY=value pairs separated by semicolons; a blank
 * command opens the interactive window instead. LeeComando turns the text into a TrabajoFtp, and
 * EjecutaTrabajo connects, picks a transfer by file name and direction, and returns true when the
 * job failed. Progress appears in one notice form, aviso_, which Muestra puts up and the end of
 * the job takes down, with mostrado_ recording whether it is showing.
 */
#include "mail/swftpc.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "mail/cftp.h"
#include "mail/frm_main_ftp.h"
#include "platform/forms/ui_host.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "platform/texto_comun.h"
#include "sync/notificacion.h"

namespace fs = std::filesystem;

namespace {

std::string Mayusculas(std::string s) {
  // toupper is defined only for unsigned char values and EOF, so accented bytes, negative where
  // char is signed, must be cast first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
void DejaCorrerEventos() { DoEvents(); }

}  // namespace

// Only lays out the notice. Muestra fills in its texts later and the progress callback moves the
// bar.
FrmNotificacionRecepcioon::FrmNotificacionRecepcioon() : Formulario("FrmNotificacionRecepcioon") {
  SetCaption("Recepcionando...");
  Move(0, 0, 6285, 1830);
  SetBorderStyle(3);
  SetShowInTaskbar(false);
  Agrega(TipoControl::Label, "LblTitulo", 0, 120, 6255, 255)
      .SetCaption("Recepcionando información de Puntos de Venta")
      .SetAlignment(2);
  Agrega(TipoControl::Label, "LblInfo", 0, 360, 6255, 735).SetCaption("...").SetAlignment(2);
  Agrega(TipoControl::ProgressBar, "pb", 0, 1200, 6255, 615);
}

SWFTPc::SWFTPc(Contexto ctx, Servicios srv) : ctx_(std::move(ctx)), srv_(srv) {}
SWFTPc::~SWFTPc() = default;

// Keys match in any case and with blanks around them, while the value comes back exactly as
// written: in "SERVER=uno; usuario = ana", USUARIO gives " ana". The first match wins, and a
// missing key looks the same as an empty value.
std::string SWFTPc::LeeClave(const std::string& comando, const std::string& clave) {
  const std::string buscada = Mayusculas(Recorta(clave, kBlancosDeC));
  size_t inicio = 0;
  while (inicio <= comando.size()) {
    size_t fin = comando.find(';', inicio);
    if (fin == std::string::npos) fin = comando.size();
    const std::string par = comando.substr(inicio, fin - inicio);
    // Splits at the first equals sign, so "PASSWORD=a=b" yields "a=b". A semicolon cannot be part
    // of a value, since it ends the pair.
    const size_t igual = par.find('=');
    if (igual != std::string::npos &&
        Mayusculas(Recorta(par.substr(0, igual), kBlancosDeC)) == buscada)
      return par.substr(igual + 1);
    inicio = fin + 1;
  }
  return "";
}

TrabajoFtp SWFTPc::LeeComando(const std::string& c) {
  TrabajoFtp t;
  t.descarga = LeeClave(c, "DOWNLOAD");
  t.servidor = LeeClave(c, "SERVER");
  t.usuario = LeeClave(c, "USUARIO");
  t.clave = LeeClave(c, "PASSWORD");
  t.puerto = LeeClave(c, "PUERTO");
  t.archivo = LeeClave(c, "ARCHIVO");
  t.dirWeb = LeeClave(c, "DIRWEB");
  t.dirDestino = LeeClave(c, "DIRDESTINO");
  t.proxy = LeeClave(c, "PROXY");
  t.proxyPass = LeeClave(c, "PROXYPASS");
  const std::string sin = Mayusculas(Recorta(LeeClave(c, "SINCIFRADO"), kBlancosDeC));
  // Unencrypted FTP has to be asked for with SI, S or 1, in any case; a missing key or other text
  // leaves it off.
  t.sinCifrado = sin == "SI" || sin == "S" || sin == "1";
  return t;
}

bool SWFTPc::EjecutaComandoFTP(const std::string& comando) {
  if (Recorta(comando, kBlancosDeC).empty()) {
    frmMainFTP ventana(ctx_, srv_);
    ventana.Show(true);
    return true;
  }
  return EjecutaTrabajo(LeeComando(comando));
}

// Each notice is also appended to avisos_ as "caption|title|info", which EjecutaTrabajo empties
// when a job starts.
void SWFTPc::Muestra(const std::string& caption, const std::string& titulo,
                     const std::string& info) {
  aviso_.SetCaption(caption);
  aviso_.Ctrl("LblTitulo").SetCaption(titulo);
  aviso_.Ctrl("LblInfo").SetCaption(info);
  avisos_.push_back(caption + "|" + titulo + "|" + info);
  ModNotificacion::UbicaNotificacion(aviso_, 0, 220, 5, 6375, 2190);
  mostrado_ = true;
}

int SWFTPc::Pregunta(const std::string& error, const TrabajoFtp& t, const std::string& linea) {
  Prompter& p = Servicios::Requiere(srv_.prompt, "prompt");
  return p.MsgBox("Error " + error + "\r\nArchivo:" + t.archivo + "\r\nDest: " + t.dirDestino +
                      "\r\nimagen: " + linea + "\r\nDirWeb " + t.dirWeb,
                  msg::AbortRetryIgnore, "Atencion");
}

// Changes the job it is given: the alternative server and the normalised remote folder stay in t,
// so a later reconnection starts from what worked. "pub/ventas" becomes "/pub/ventas" and a blank
// folder becomes "/".
bool SWFTPc::Conecta(cFTP& f, TrabajoFtp& t) {
  bool conectado = f.OpenConnection(t.servidor, t.usuario, t.clave, t.puerto);
  if (!conectado && !servidorAlternativo.empty()) {
    t.servidor = servidorAlternativo;
    conectado = f.OpenConnection(t.servidor, t.usuario, t.clave, t.puerto);
  }
  if (!conectado) return false;
  if (Recorta(t.dirWeb, kBlancosDeC).empty()) {
    t.dirWeb = "/";
  } else if (t.dirWeb[0] != '/') {
    t.dirWeb = "/" + t.dirWeb;
  }
  // The remote folders are created before entering them; the result that counts is whether
  // SetFTPDirectory succeeds.
  f.FtpCreaArbolDirectorios(t.dirWeb);
  if (!f.SetFTPDirectory(t.dirWeb)) return false;
  std::error_code ec;
  // Trouble creating the local folder does not fail the connection; it surfaces later, when a file
  // there is read or written.
  if (!t.dirDestino.empty() && !fs::is_directory(t.dirDestino, ec)) {
    fs::create_directories(t.dirDestino, ec);
    if (!ec) fs::permissions(t.dirDestino, fs::perms::owner_all, ec);
  }
  return true;
}

bool SWFTPc::SubeConReintento(cFTP& f, TrabajoFtp& t, const std::string& nombre,
                              const std::string& titulo, bool muestraReintento) {
  // Plain concatenation, so dirDestino must already end in a separator. Despite its name it is the
  // local folder for uploads too.
  const std::string local = t.dirDestino + nombre;
  if (f.FTPUploadFile(local, nombre)) return true;
  Muestra("||FTP Subiendo||", titulo, "** FALLO  " + nombre);
  // Connects afresh and re-enters the remote folder before the second and last attempt.
  // muestraReintento affects only the notices of that attempt, not whether it happens.
  if (!Conecta(f, t)) return false;
  if (muestraReintento) Muestra("||FTP Subiendo||", titulo, "** REINTENTANDO  " + nombre);
  if (!f.FTPUploadFile(local, nombre)) return false;
  if (muestraReintento) Muestra("||FTP Subiendo||", titulo, "** OK  " + nombre);
  return true;
}

bool SWFTPc::EjecutaTrabajo(TrabajoFtp t) {
  // Starts as failed, so an early exit or an unrecognised direction reports failure without
  // further code.
  bool fallo = true;
  avisos_.clear();
  cFTP f;
  f.pProxyName = t.proxy;
  f.pProxyPass = t.proxyPass;
  f.SetModePassive();
  f.SetTransferBinary();
  f.PermiteSinCifrado(t.sinCifrado);
  f.Esperas(segundosConexion, segundosSinDatos);
  f.OcultarMsg = true;
  f.FileTransferProgress = [this](int64_t a, int64_t total) {
    Control& pb = aviso_.Ctrl("pb");
    // Below 1 GiB the bar counts bytes; from there on it counts percent, to stay within int:
    // 1,000,000,000 of 4,000,000,000 shows 25 of 100. An unknown total stays at 0.
    const int maximo = total > 0 && total < (int64_t{1} << 30) ? static_cast<int>(total) : 100;
    const int valor = total > 0 && total < (int64_t{1} << 30)
                          ? static_cast<int>(a)
                          : static_cast<int>(total > 0 ? a * 100 / total : 0);
    pb.SetRango(0, maximo);
    pb.SetValue(std::min(valor, maximo));
  };
  if (Recorta(t.puerto, kBlancosDeC).empty()) t.puerto = "21";

  // Shared exit of the job: hides the notice only if one was shown and returns fallo as it stands
  // at that moment, since it is captured by reference.
  auto termina = [&] {
    if (mostrado_) ModNotificacion::UbicaNotificacion(aviso_, 1, 220, 5, 6375, 2190);
    mostrado_ = false;
    return fallo;
  };
  if (!Conecta(f, t)) return termina();

  const std::string archivo = Mayusculas(Recorta(t.archivo, kBlancosDeC));
  const std::string direccion = Mayusculas(Recorta(t.descarga, kBlancosDeC));
  if (archivo == "TODOS" && direccion == "SI") {
    const cDirList* lista = f.GetDirectoryListing("*.*");
    fallo = lista == nullptr;
    if (lista != nullptr) {
      // Works on a copy, so the loop does not depend on the client's own list while transfers run.
      // One failed file marks the job as failed but the rest are still fetched.
      const std::vector<cDirItem> items(lista->begin(), lista->end());
      for (const cDirItem& i : items) {
        if (i.Directory) continue;
        t.archivo = Recorta(i.Filename, kBlancosDeC);
        if (!f.FTPDownloadFile(t.dirDestino + t.archivo, t.archivo)) fallo = true;
      }
    }
  } else if (archivo == "TODOS") {
    fallo = false;
    std::error_code ec;
    // Names are gathered before the first upload, so files that appear during the transfers are
    // not picked up.
    std::vector<std::string> nombres;
    for (const auto& e : fs::directory_iterator(t.dirDestino, ec))
      if (e.is_regular_file()) nombres.push_back(e.path().filename().string());
    if (ec) {
      Pregunta(ec.message(), t, "");
      fallo = true;
    }
    for (const std::string& n : nombres) {
      t.archivo = n;
      Muestra("||FTP Subiendo||", "Subiendo Información", "Subiendo " + n);
      DejaCorrerEventos();
      if (!SubeConReintento(f, t, n, "Subiendo ", false)) fallo = true;
      DejaCorrerEventos();
    }
  } else if (archivo == "COMANDOSI.TXT") {
    const std::string ruta = BuscaSinCaso(UneRuta(
        ctx_.carpetaPrograma.empty() ? CarpetaPrograma() : ctx_.carpetaPrograma, t.archivo));
    t.archivo = ruta;
    std::vector<std::string> lineas;
    for (;;) {
      std::ifstream in(ruta);
      if (in) {
        std::string l;
        while (std::getline(in, l)) {
          // Strips the carriage return of Windows line ends, which would otherwise become part of
          // the file name.
          if (!l.empty() && l.back() == '\r') l.pop_back();
          lineas.push_back(l);
        }
        break;
      }
      const int r = Pregunta("No se puede leer el archivo de comandos.", t, "");
      // Only Retry opens the command file again; Abort and Ignore both end the job as failed.
      if (r != msg::Retry) return termina();
    }
    size_t subidos = 0, nombrados = 0;
    for (size_t i = 0; i < lineas.size(); ++i) {
      const std::string& linea = lineas[i];
      if (linea.empty()) continue;
      // Blank lines are skipped here but still count in the title's position and total. With five
      // lines, one of them blank, four uploads make a success and three a failure.
      ++nombrados;
      const std::string titulo =
          "Subiendo " + std::to_string(i + 1) + " de " + std::to_string(lineas.size());
      Muestra("||FTP Subiendo||", titulo, "Subiendo " + linea);
      DejaCorrerEventos();
      if (SubeConReintento(f, t, linea, titulo, true)) ++subidos;
      DejaCorrerEventos();
    }
    fallo = subidos != nombrados;
  } else if (direccion == "SI") {
    Muestra("||FTP Descargando||", "Descargando Información", "Descargando " + t.archivo);
    fallo = !f.FTPDownloadFile(t.dirDestino + t.archivo, t.archivo);
  } else if (direccion == "NO") {
    Muestra("||FTP Subiendo||", "Subiendo Información", "Subiendo " + t.archivo);
    fallo = !f.FTPUploadFile(t.dirDestino + t.archivo, t.archivo);
  } else if (direccion == "BORRAR") {
    fallo = !f.DeleteFTPFile(t.archivo);
  }
  return termina();
}
