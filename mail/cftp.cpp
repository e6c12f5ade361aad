#include "mail/cftp.h"

#include <curl/curl.h>
#include <fnmatch.h>

#include <algorithm>
#include <cstdlib>

#include "data/red/cliente_ftp.h"
#include "data/resultado.h"
#include "platform/texto_comun.h"

namespace {

bool IgualesSinCaso(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// "YYYYMMDDHHMMSS" as "dd/mm/yyyy hh:nn:ss".
std::string FechaLista(const std::string& f) {
  if (f.size() < 14) return "";
  return f.substr(6, 2) + "/" + f.substr(4, 2) + "/" + f.substr(0, 4) + " " + f.substr(8, 2) + ":" +
         f.substr(10, 2) + ":" + f.substr(12, 2);
}

// The failures in which the server answered the command with a refusal.
bool RespondioElServidor(long codigo) {
  switch (static_cast<CURLcode>(codigo)) {
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool cFTP::Disponible() {
  const curl_version_info_data* v = curl_version_info(CURLVERSION_NOW);
  if (v == nullptr || v->protocols == nullptr) return false;
  for (const char* const* p = v->protocols; *p != nullptr; ++p)
    if (IgualesSinCaso(*p, "ftp")) return true;
  return false;
}

void cDirList::Add(long a, const std::string& creacion, const std::string& acceso,
                   const std::string& escritura, int64_t tamano, const std::string& nombre) {
  cDirItem i;
  i.ReadOnly = a & 0x1;
  i.Hidden = a & 0x2;
  i.System = a & 0x4;
  i.Directory = a & 0x10;
  i.Archive = a & 0x20;
  i.Normal = a & 0x80;
  i.Temporary = a & 0x100;
  i.Compressed = a & 0x800;
  i.Offline = a & 0x1000;
  i.CreationTime = creacion;
  i.LastAccessTime = acceso;
  i.LastWriteTime = escritura;
  i.FileSize = tamano;
  i.Filename = nombre;
  items_.push_back(std::move(i));
}

const cDirItem* cDirList::Item(int indice) const {
  if (indice < 1 || indice > Count()) return nullptr;
  return &items_[static_cast<size_t>(indice - 1)];
}

const cDirItem* cDirList::Item(const std::string& nombre) const {
  for (const cDirItem& i : items_)
    if (IgualesSinCaso(i.Filename, nombre)) return &i;
  return nullptr;
}

cFTP::cFTP() = default;
cFTP::~cFTP() = default;

std::vector<std::string> cFTP::Pasos(const std::string& ruta) {
  std::vector<std::string> r{"/"};
  std::string parte;
  for (char c : ruta + "/") {
    if (c == '/') {
      if (!parte.empty()) r.push_back(parte);
      parte.clear();
    } else {
      parte += c;
    }
  }
  return r;
}

std::string cFTP::Resuelve(const std::string& actual, const std::string& ruta) {
  std::vector<std::string> partes;
  auto agrega = [&](const std::string& r) {
    std::string p;
    for (char c : r + "/") {
      if (c != '/') {
        p += c;
        continue;
      }
      const std::string t = Recorta(p, kEspaciosYTabs);
      p.clear();
      if (t.empty() || t == ".") continue;
      if (t == "..") {
        if (!partes.empty()) partes.pop_back();
        continue;
      }
      partes.push_back(t);
    }
  };
  if (ruta.empty() || ruta[0] != '/') agrega(actual);
  agrega(ruta);
  std::string r;
  for (const std::string& p : partes) r += "/" + p;
  return r.empty() ? "/" : r;
}

bool cFTP::Falla(const std::string& paso, const std::string& texto) {
  return Falla(paso, Resultado::Falla("cFTP", texto));
}

bool cFTP::Falla(const std::string& paso, const Resultado& r) {
  // When the server refused the command, its own reply says why; any other
  // failure names the step, the number and our text.
  const std::string respuesta = cli_ ? cli_->UltimaRespuesta() : std::string();
  const bool rechazo = !respuesta.empty() && RespondioElServidor(r.Error().Number);
  error_ = rechazo ? respuesta
                   : paso + " error code: " + std::to_string(r.Error().Number) +
                         " Message: " + r.Descripcion();
  return false;
}

void cFTP::Aplica() {
  if (!cli_) return;
  DestinoFtp& d = cli_->Destino();
  d.ascii = ascii_;
  d.pasivo = pasivo_;
  d.seguridad = sinCifrado_ ? DestinoFtp::Seguridad::Ninguna : DestinoFtp::Seguridad::Exigida;
  d.segundosConexion = segConexion_;
  d.segundosSinDatos = segSinDatos_;
  d.bloqueAvance = kBloque;
}

void cFTP::CloseConnection() {
  cli_.reset();
  conectado_ = false;
  dir_ = "/";
}

bool cFTP::OpenConnection(const std::string& sServer, const std::string& sUser,
                          const std::string& sPassword, const std::string& sPort) {
  CloseConnection();
  DestinoFtp d = DestinoFtp::Desde(sServer, sUser, sPassword);
  const std::string puerto = Recorta(sPort, kEspaciosYTabs);
  if (!puerto.empty()) {
    char* fin = nullptr;
    const long p = std::strtol(puerto.c_str(), &fin, 10);
    if (p <= 0 || p > 65535)
      return Falla("InternetConnect", "El puerto " + puerto + " no es válido.");
    d.puerto = p;
  }
  cli_ = std::make_unique<ClienteFtp>(d);
  Aplica();
  std::string inicio;
  Resultado r = cli_->Prueba({}, &inicio);
  if (!r) {
    Falla("InternetConnect", r);
    cli_.reset();
    return false;
  }
  conectado_ = true;
  dir_ = inicio.empty() || inicio[0] != '/' ? "/" : Resuelve("/", inicio);
  return true;
}

bool cFTP::RutaDe(const std::string& nombre, std::vector<std::string>& carpetas,
                  std::string& archivo) {
  const std::string completo = Resuelve(dir_, nombre);
  const size_t barra = completo.rfind('/');
  archivo = completo.substr(barra + 1);
  carpetas = Pasos(completo.substr(0, barra));
  return !archivo.empty();
}

bool cFTP::FTPUploadFile(const std::string& sLocal, const std::string& sRemote) {
  const std::string local = Recorta(sLocal, kEspaciosYTabs),
                    remoto = Recorta(sRemote, kEspaciosYTabs);
  if (local.empty() || remoto.empty()) return false;
  if (!conectado_) return Falla("FtpOpenFile:PutFile", "No hay conexión con el servidor FTP.");
  std::vector<std::string> carpetas;
  std::string archivo;
  if (!RutaDe(remoto, carpetas, archivo))
    return Falla("FtpOpenFile:PutFile", "El nombre " + remoto + " no es válido.");
  Aplica();
  Resultado r = cli_->Sube(local, carpetas, archivo, [this](int64_t a, int64_t t) {
    if (FileTransferProgress) FileTransferProgress(a, t);
  });
  if (!r) return Falla("FtpOpenFile:PutFile", r);
  return true;
}

bool cFTP::SimpleFTPPutFile(const std::string& sLocal, const std::string& sRemote) {
  if (!conectado_) return Falla("SimpleFtpPutFile", "No hay conexión con el servidor FTP.");
  std::vector<std::string> carpetas;
  std::string archivo;
  if (!RutaDe(sRemote, carpetas, archivo))
    return Falla("SimpleFtpPutFile", "El nombre " + sRemote + " no es válido.");
  Aplica();
  Resultado r = cli_->Sube(sLocal, carpetas, archivo);
  if (!r) return Falla("SimpleFtpPutFile", r);
  return true;
}

bool cFTP::FTPDownloadFile(const std::string& sLocal, const std::string& sRemote) {
  const std::string local = Recorta(sLocal, kEspaciosYTabs),
                    remoto = Recorta(sRemote, kEspaciosYTabs);
  if (local.empty() || remoto.empty()) return false;
  if (!conectado_) return Falla("FtpOpenFile:GetFile", "No hay conexión con el servidor FTP.");
  std::vector<std::string> carpetas;
  std::string archivo;
  if (!RutaDe(remoto, carpetas, archivo))
    return Falla("FtpOpenFile:GetFile", "El nombre " + remoto + " no es válido.");
  // The size first: a missing file is not fetched, and each block's progress
  // carries the size.
  const int64_t tamano = GetFTPFileSize(remoto);
  if (tamano < 0) return false;
  Aplica();
  Resultado r = cli_->Descarga(carpetas, archivo, local, [this, tamano](int64_t a, int64_t) {
    if (FileTransferProgress) FileTransferProgress(a, tamano);
  });
  if (!r) return Falla("FtpOpenFile:GetFile", r);
  return true;
}

bool cFTP::SimpleFTPGetFile(const std::string& sLocal, const std::string& sRemote) {
  if (!conectado_) return Falla("SimpleFtpGetFile", "No hay conexión con el servidor FTP.");
  std::vector<std::string> carpetas;
  std::string archivo;
  if (!RutaDe(sRemote, carpetas, archivo))
    return Falla("SimpleFtpGetFile", "El nombre " + sRemote + " no es válido.");
  Aplica();
  Resultado r = cli_->Descarga(carpetas, archivo, sLocal);
  if (!r) return Falla("SimpleFtpGetFile", r);
  return true;
}

bool cFTP::RenameFTPFile(const std::string& sExisting, const std::string& sNewName) {
  if (!conectado_) return Falla("RenameFTPFile", "No hay conexión con el servidor FTP.");
  Aplica();
  Resultado r = cli_->Renombra(Pasos(dir_), sExisting, sNewName);
  return r ? true : Falla("RenameFTPFile", r);
}

bool cFTP::CreateFTPDirectory(const std::string& sDirectory) {
  if (!conectado_) return Falla("CreateFTPDirectory", "No hay conexión con el servidor FTP.");
  std::vector<std::string> carpetas;
  std::string nombre;
  if (!RutaDe(sDirectory, carpetas, nombre))
    return Falla("CreateFTPDirectory", "El nombre " + sDirectory + " no es válido.");
  Aplica();
  Resultado r = cli_->CreaCarpeta(carpetas, nombre);
  return r ? true : Falla("CreateFTPDirectory", r);
}

bool cFTP::RemoveFTPDirectory(const std::string& sDirectory) {
  if (!conectado_) return Falla("RemoveFTPDirectory", "No hay conexión con el servidor FTP.");
  std::vector<std::string> carpetas;
  std::string nombre;
  if (!RutaDe(sDirectory, carpetas, nombre))
    return Falla("RemoveFTPDirectory", "El nombre " + sDirectory + " no es válido.");
  Aplica();
  Resultado r = cli_->BorraCarpeta(carpetas, nombre);
  return r ? true : Falla("RemoveFTPDirectory", r);
}

bool cFTP::DeleteFTPFile(const std::string& sRemote) {
  if (!conectado_) return Falla("DeleteFTPFile", "No hay conexión con el servidor FTP.");
  std::vector<std::string> carpetas;
  std::string nombre;
  if (!RutaDe(sRemote, carpetas, nombre))
    return Falla("DeleteFTPFile", "El nombre " + sRemote + " no es válido.");
  Aplica();
  Resultado r = cli_->BorraArchivo(carpetas, nombre);
  return r ? true : Falla("DeleteFTPFile", r);
}

bool cFTP::SetFTPDirectory(const std::string& sDir) {
  if (!conectado_) return Falla("FtpSetCurrentDirectory", "No hay conexión con el servidor FTP.");
  const std::string nuevo = Resuelve(dir_, sDir);
  Aplica();
  Resultado r = cli_->Prueba(Pasos(nuevo));
  if (!r) return Falla("FtpSetCurrentDirectory", r);
  dir_ = nuevo;
  return true;
}

void cFTP::FtpCreaArbolDirectorios(const std::string& sDir) {
  if (!conectado_) return;
  const std::string destino = Resuelve(dir_, sDir);
  std::string camino;
  for (const std::string& parte : Pasos(destino)) {
    if (parte == "/") continue;
    const std::string padre = camino.empty() ? "/" : camino;
    camino += "/" + parte;
    if (SetFTPDirectory(camino)) continue;
    dir_ = padre;
    CreateFTPDirectory(parte);
    SetFTPDirectory(camino);
  }
}

int64_t cFTP::GetFTPFileSize(const std::string& sFile) {
  if (!conectado_) {
    Falla("FtpFindFirstFile", "No hay conexión con el servidor FTP.");
    return -2;
  }
  std::vector<std::string> carpetas;
  std::string archivo;
  if (!RutaDe(sFile, carpetas, archivo)) return -1;
  Aplica();
  int64_t tam = -1;
  Resultado r = cli_->Tamano(carpetas, archivo, tam);
  if (r) return tam;
  // A name that matches nothing is no failure of the query.
  std::vector<EntradaFtp> entradas;
  if (cli_->Lista(carpetas, entradas)) {
    for (const EntradaFtp& e : entradas)
      if (e.nombre == archivo) {
        if (e.carpeta) return -1;
        Falla("FtpFindFirstFile", r);
        return -2;
      }
    return -1;
  }
  Falla("FtpFindFirstFile", r);
  return -2;
}

const cDirList* cFTP::GetDirectoryListing(const std::string& sFilter) {
  lista_.Clear();
  if (!conectado_) {
    Falla("FtpFindFirstFile", "No hay conexión con el servidor FTP.");
    return nullptr;
  }
  Aplica();
  std::vector<EntradaFtp> entradas;
  Resultado r = cli_->Lista(Pasos(dir_), entradas);
  if (!r) {
    Falla("FtpFindFirstFile", r);
    return nullptr;
  }
  const std::string filtro = Recorta(sFilter, kEspaciosYTabs);
  const bool todos = filtro.empty() || filtro == "*.*" || filtro == "*";
  for (const EntradaFtp& e : entradas) {
    if (!todos && fnmatch(filtro.c_str(), e.nombre.c_str(), FNM_CASEFOLD) != 0) continue;
    const std::string f = FechaLista(e.fecha);
    lista_.Add(e.carpeta ? 0x10 : 0x80, f, f, f, e.tamano, e.nombre);
  }
  return &lista_;
}
