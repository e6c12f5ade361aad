// cFindFiles: file search and drive, file and folder information, on Linux.
//
// "Drives" are the mount points of real file systems (/proc/self/mounts,
// without proc, sysfs, cgroup and the like), in path order; a search over
// all drives searches each of them without crossing into another mount
// point, so nothing is found twice. A drive text is a mount point or any
// path on one.
//
// Find searches one folder (and, with SearchSubDirs, its subtree), or every
// drive, by a pattern list ("*.txt", or extensions "*.txt;*.csv"), a size
// range, an exact attribute word, three date ranges and a test on the file's
// name without its extension (contained in it with find option 1, equal to
// it otherwise). Accepted files are kept with their count and total size and
// told one by one through GetFile; the folder searched stops at its first
// accepted file, whose path goes into `Archivo` for a one-folder search. An
// entry that passes the filters but that the add step refuses (a folder, a
// name that fails the test) is passed over and the folder's search goes on.
// Pending events run at every folder, so StopSearch from the client stops
// the search at the next folder.
//
// Attribute words follow the callers' bits: 1 read-only (no write right
// for the owner), 2 hidden (a name that begins with "."), 16 folder, 32
// archive (a regular file), 1024 a symbolic link. Writing Attributes sets
// the archive bit into the word (bits, not a sum: 1 stores 33, 32 stays 32).
// File times are local; the creation time is the file's birth time where
// the file system keeps one, else its last change.
#pragma once

#include <QImage>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/fecha.h"
#include "platform/forms/tipos_formulario.h"
#include "platform/tipo_importe.h"
#include "session/contexto.h"

class QPainter;

class cFindFiles {
 public:
  explicit cFindFiles(const Servicios& srv);

  // ---- Information.
  // One of the file's times by `lOptionDate` (0-2 creation, write, access
  // day; 3-5 their time of day to the minute; 6-8 date and time); the zero
  // date when nothing matches `sPath` or for another option.
  Fecha GetFileDateTime(const std::string& sPath, int32_t lOptionDate);
  // Free and total bytes of the file system of `sDrive`; the answer is 0,
  // both stay 0 when it cannot be read.
  TipoImporte GetDiskFreeSpace(const std::string& sDrive, TipoImporte& FreeSpace,
                               TipoImporte& TotalSpace);
  // The path shortened to at most `lMaxChar` characters (NUL counted, at
  // most 256) with "..." in place of its middle folders.
  std::string CompactPath(const std::string& sPath, int32_t lMaxChar);
  // Label (the mount point's last folder), serial number (the file system's
  // id) and file-system type of the drive; unchanged when it cannot be read.
  void GetDriveInfo(const std::string& sDrive, int32_t& lSerialNumber, std::string& sLabel,
                    std::string& sFileSystem);
  // The program the desktop opens `sPath` with (xdg-mime), "" when none.
  std::string GetExecutable(const std::string& sPath);
  bool DriveIsReady(const std::string& sDrive);
  // "DRIVE_FIXED", "DRIVE_REMOTE", "DRIVE_CDROM", "DRIVE_RAMDISK",
  // "DRIVE_REMOVABLE" by the file system, "DRIVE_NO_ROOT_DIR" for a path
  // that does not exist.
  std::string GetDriveType(const std::string& sDrive);
  bool IsDirectory(const std::string& sPath);
  bool FileExist(const std::string& strFile);
  std::string GetFormatSize(double n_bytes);
  // The desktop's description of the file's type (its MIME type's comment,
  // in the language of the session: "folder", "CSV document"...); "" for a
  // path that does not exist.
  std::string GetFileType(const std::string& sPath);
  // The folder the operator chooses in the folder chooser (through the
  // prompt interface), with `sTitle` above it; "" when cancelled.
  // `lHwndOwner` is the caller's owner window, not needed here.
  std::string BrowseForFolder(int32_t lHwndOwner, const std::string& sTitle);
  // Draws the icon the desktop shows for `SpathFile` on `lHdc` at `X`, `Y`
  // in a box of `lWidth` x `lHeight`; false when the file does not exist or
  // no icon can be drawn (no QApplication).
  bool DrawIcon(std::string& SpathFile, QPainter& lHdc, int32_t X, int32_t Y, int32_t lWidth,
                int32_t lHeight);
  // The icon the desktop shows for `sFilename` as a picture: small (16
  // pixels) when `lIconSize` has bit 1 set, large (32) otherwise; a null
  // picture when there is none.
  QImage LoadIcon(int32_t lIconSize, const std::string& sFilename);
  std::string GetFileName(const std::string& sPath);
  std::string GetExtension(const std::string& sPath);
  // The mount point that holds `sPath` ("" when it does not exist).
  std::string GetDriveFromPath(const std::string& sPath);

  // ---- Search.
  void Find(const std::string& sDirPath, const std::string& sPattern, const std::string& sFilename,
            int32_t lFindOption, std::string& Archivo);
  void StopSearch();

  const std::vector<std::string>& ColFiles() const { return archivos_; }
  const std::vector<std::string>& ColDrives() const { return unidades_; }
  // The extensions of the last Find's pattern list; nothing before the first Find.
  std::optional<std::vector<std::string>> ColExtensions() const;
  int32_t FilesCount() const { return cantidad_; }
  int32_t DirCount() const { return carpetas_; }
  double TotalSize() const { return total_; }
  bool SearchSubDirs = true;
  TipoImporte MaxFileSize() const { return maximo_; }
  void SetMaxFileSize(TipoImporte v);
  TipoImporte MinFileSize() const { return minimo_; }
  void SetMinFileSize(TipoImporte v);
  Fecha DateCreationFrom, DateCreationTo, DateLastModifiedFrom, DateLastModifiedTo,
      DateLastAccessFrom, DateLastAccessTo;
  int32_t Attributes() const { return atributos_; }
  void SetAttributes(int32_t lValue) { atributos_ = lValue | 32; }

  // The attribute word of a path (0 when it does not exist).
  static int32_t AtributosDe(const std::string& ruta);

  Evento<const std::string&> GetFile;
  Evento<> InitSearch;
  Evento<> EndSearch;

 private:
  void BuscaEnCarpeta(const std::string& carpeta, std::string& Archivo, long long dispositivo);
  bool Pasa(const std::string& ruta, const std::string& nombre);
  bool AgregaArchivo(const std::string& ruta, double tamanio);
  bool ChequeaNombre(const std::string& ruta);
  void Falla(const std::string& texto, const std::string& titulo, int botones);

  const Servicios& srv_;
  std::vector<std::string> archivos_, unidades_;
  std::optional<std::vector<std::string>> patrones_;
  int32_t cantidad_ = 0, carpetas_ = 0, atributos_ = 0, opcion_ = 0;
  double total_ = 0;
  TipoImporte maximo_, minimo_;
  bool detener_ = false;
  std::string buscado_;
};
