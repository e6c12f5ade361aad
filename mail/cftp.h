// cFTP: the system's FTP client class (the job driver's and the FTP window's),
// over the shared libcurl client ClienteFtp. One object holds one server's
// connection values, the current remote folder, the transfer type and the
// connection mode, the last listing (Directory) and the text of the last
// failure (GetLastErrorMessage).
//
//   cFTP f;
//   f.SetModePassive();
//   f.SetTransferBinary();
//   if (f.OpenConnection("127.0.0.1", "pdv", clave, "2121")) {
//     f.FtpCreaArbolDirectorios("/docs/2024");
//     f.SetFTPDirectory("/docs/2024");
//     f.FTPUploadFile("/tmp/a.pdf", "a.pdf");
//   }
//
// Remote folders are written with "/" from the server's root ("/docs/2024");
// a name without a leading "/" is taken from the current folder, ".." goes
// one level up. OpenConnection checks the log-in and starts in the folder the
// server puts the user in. Transfers move the bytes as they are (binary) unless
// SetTransferASCII was called; block transfers raise FileTransferProgress
// after every block of 255 bytes with the bytes moved and the file's size,
// and once more at the end with (size, size). A download asks the size
// first: a file that is not there is not fetched.
// Sizes are 64-bit: GetFTPFileSize gives -1 when nothing matches and -2 on
// another failure. Encryption (AUTH TLS) is required unless
// PermiteSinCifrado(true) was called for this server.
//
// GetLastErrorMessage: when the server refused the command, its reply line
// alone ("530 Login incorrect."); any other failure reads the step, " error
// code: ", the number and " Message: " with our text
// ("FtpOpenFile:PutFile error code: -1 Message: No existe el archivo ...").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ClienteFtp;
class Resultado;

// One entry of a listing.
struct cDirItem {
  bool ReadOnly = false, Hidden = false, System = false, Directory = false, Archive = false,
       Normal = false, Temporary = false, Compressed = false, Offline = false;
  std::string CreationTime, LastAccessTime, LastWriteTime;  // "dd/mm/yyyy hh:nn:ss", "" unknown
  int64_t FileSize = 0;
  std::string Filename;
};

// The entries of a listing in the server's order, found by name without
// regard to case.
class cDirList {
 public:
  void Add(long lAttrib, const std::string& creacion, const std::string& acceso,
           const std::string& escritura, int64_t tamano, const std::string& nombre);
  void Clear() { items_.clear(); }
  const cDirItem* Item(int indice) const;  // 1-based; nullptr outside
  const cDirItem* Item(const std::string& nombre) const;
  int Count() const { return static_cast<int>(items_.size()); }
  std::vector<cDirItem>::const_iterator begin() const { return items_.begin(); }
  std::vector<cDirItem>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<cDirItem> items_;
};

class cFTP {
 public:
  cFTP();
  ~cFTP();
  cFTP(const cFTP&) = delete;
  cFTP& operator=(const cFTP&) = delete;

  // Whether this installation's transfer library speaks FTP at all (a
  // library built without it could not send a single file).
  static bool Disponible();

  std::string pProxyName, pProxyPass;  // kept; the connection goes direct
  bool OcultarMsg = false;

  const cDirList& Directory() const { return lista_; }
  const std::string& GetLastErrorMessage() const { return error_; }
  bool Conectado() const { return conectado_; }

  void CloseConnection();
  bool OpenConnection(const std::string& sServer, const std::string& sUser,
                      const std::string& sPassword, const std::string& sPort);
  bool SimpleFTPPutFile(const std::string& sLocal, const std::string& sRemote);
  bool SimpleFTPGetFile(const std::string& sLocal, const std::string& sRemote);
  bool FTPUploadFile(const std::string& sLocal, const std::string& sRemote);
  bool FTPDownloadFile(const std::string& sLocal, const std::string& sRemote);
  bool RenameFTPFile(const std::string& sExisting, const std::string& sNewName);
  bool CreateFTPDirectory(const std::string& sDirectory);
  bool RemoveFTPDirectory(const std::string& sDirectory);
  bool DeleteFTPFile(const std::string& sRemote);
  std::string GetFTPDirectory() const { return conectado_ ? dir_ : ""; }
  bool SetFTPDirectory(const std::string& sDir);
  // Makes every missing level of `sDir` and leaves it as the current folder.
  void FtpCreaArbolDirectorios(const std::string& sDir);
  int64_t GetFTPFileSize(const std::string& sFile);
  // Lists the current folder into Directory ("*.*" or "" for every entry, or
  // a pattern with "*" and "?"); nullptr on a failure.
  const cDirList* GetDirectoryListing(const std::string& sFilter);

  void SetTransferASCII() { ascii_ = true; }
  void SetTransferBinary() { ascii_ = false; }
  void SetModeActive() { pasivo_ = false; }
  void SetModePassive() { pasivo_ = true; }
  void PermiteSinCifrado(bool v) { sinCifrado_ = v; }
  // Seconds to reach the server and without data during a transfer.
  void Esperas(long conexion, long sinDatos) {
    segConexion_ = conexion;
    segSinDatos_ = sinDatos;
  }

  // Bytes moved so far and the file's size.
  std::function<void(int64_t, int64_t)> FileTransferProgress;

  // The steps of a remote path from the root ("/a/b" gives "/", "a", "b").
  static std::vector<std::string> Pasos(const std::string& rutaAbsoluta);
  // `ruta` ("x", "/x", "..", "a/../b") taken from folder `actual`, as an absolute path.
  static std::string Resuelve(const std::string& actual, const std::string& ruta);

 private:
  bool Falla(const std::string& paso, const std::string& texto);
  bool Falla(const std::string& paso, const Resultado& r);
  void Aplica();
  bool RutaDe(const std::string& nombre, std::vector<std::string>& carpetas, std::string& archivo);

  // Transfers report their progress after every block of this many bytes.
  static constexpr int64_t kBloque = 255;

  std::unique_ptr<ClienteFtp> cli_;
  cDirList lista_;
  std::string error_;
  std::string dir_ = "/";
  bool conectado_ = false, ascii_ = true, pasivo_ = false, sinCifrado_ = false;
  long segConexion_ = 20, segSinDatos_ = 60;
};
