// File search and drive, file and folder information over POSIX calls.
#include "suite/cfindfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/forms/ui_host.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/rutas.h"
#include "platform/texto_comun.h"

namespace {

// Reads the mount table, file status and folder contents from the system and builds a filtered
// file search on them. The constructor keeps the mount points of real file systems. Find resets
// the counters, splits the pattern list and walks the given folder or each kept mount point
// through BuscaEnCarpeta, which tests entries with Pasa and stores accepted ones through
// AgregaArchivo. Filters, patterns, counters and the stop flag are members shared by the whole
// walk, and client code can run in the middle of it through DoEvents and GetFile.
struct Montaje {
  std::string punto, tipo;
};

// Types left out of the drive list, compared whole by EsVirtual. "tmpfs" is not among them, so
// memory mounts count as drives and GetDriveType has an answer for them.
const char* const kVirtuales[] = {"proc",      "sysfs",    "cgroup",   "cgroup2", "devpts",
                                  "mqueue",    "debugfs",  "tracefs",  "securityfs", "pstore",
                                  "bpf",       "configfs", "fusectl",  "hugetlbfs", "autofs",
                                  "binfmt_misc", "devtmpfs", "nsfs",   "rpc_pipefs", "efivarfs",
                                  "selinuxfs", "overlay_nada"};

// "\040" and friends of /proc/mounts back into characters.
std::string Desescapa(const std::string& t) {
  std::string r;
  for (size_t i = 0; i < t.size(); ++i) {
    // The bound leaves room for three digits: in a text that ends in "\040" the backslash is at
    // size - 4, so i + 3 is the last index. The digits are read in base 8, so "040" gives 32, a
    // blank.
    if (t[i] == '\\' && i + 3 < t.size() + 0 && std::isdigit(static_cast<unsigned char>(t[i + 1]))) {
      r += static_cast<char>(std::stoi(t.substr(i + 1, 3), nullptr, 8));
      // Moves to the last digit; the loop's own step then passes it.
      i += 3;
    } else {
      r += t[i];
    }
  }
  return r;
}

// Reads the table anew on each call, so MontajeDe sees mounts made after the constructor filled
// the drive list.
std::vector<Montaje> Montajes() {
  std::vector<Montaje> m;
  std::ifstream in("/proc/self/mounts");
  std::string linea;
  while (std::getline(in, linea)) {
    std::istringstream ss(linea);
    std::string dispositivo, punto, tipo;
    if (!(ss >> dispositivo >> punto >> tipo)) continue;
    // Unescaping comes after the split: a mount point with a blank arrives as "/mnt/mi\040disco"
    // and would break into two fields if it were decoded first.
    m.push_back({Desescapa(punto), tipo});
  }
  return m;
}

bool EsVirtual(const std::string& tipo) {
  for (const char* v : kVirtuales)
    if (tipo == v) return true;
  return false;
}

// The mount that holds `ruta` (the longest mount point that is a prefix of it).
std::optional<Montaje> MontajeDe(const std::string& ruta) {
  char real[4096];
  // Resolves links and ".." so that the comparison runs on the real location. It fails for a path
  // that does not exist, which callers see as no mount.
  if (::realpath(ruta.c_str(), real) == nullptr) return std::nullopt;
  const std::string r = real;
  std::optional<Montaje> mejor;
  for (const Montaje& m : Montajes()) {
    // The character after the prefix must be a separator: "/mnt/datos" holds "/mnt/datos/a" but
    // not "/mnt/datos2". The root is tested apart because its own text already ends in the
    // separator.
    const bool prefijo =
        m.punto == "/" || r == m.punto || (r.rfind(m.punto, 0) == 0 && r.size() > m.punto.size() &&
                                           r[m.punto.size()] == '/');
    // With >=, of two entries with the same mount point the later one wins, which is the one
    // mounted on top.
    if (prefijo && (!mejor || m.punto.size() >= mejor->punto.size())) mejor = m;
  }
  return mejor;
}

// Every letter in lower case, "Ñ" and "É" as much as "A".
std::string Minusculas(const std::string& t) { return MinusculasUtf8(t); }

// Gives the zero date when the system cannot convert the time or Fecha refuses its parts, so one
// odd file time does not end a search. The tm fields count years from 1900 and months from 0,
// hence the two additions.
Fecha FechaLocal(time_t t) {
  tm local{};
  if (::localtime_r(&t, &local) == nullptr) return Fecha();
  try {
    return Fecha(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                 local.tm_sec);
  } catch (const ErrorEjecucion&) {
    return Fecha();
  }
}

// When `ok` is false the dates are zero dates and the size is 0; Pasa uses them as they are,
// without looking at `ok`.
struct Tiempos {
  Fecha creacion, escritura, acceso;
  double tamanio = 0;
  bool ok = false;
};

Tiempos TiemposDe(const std::string& ruta) {
  Tiempos t;
  struct statx sx {};
  // A symbolic link gives its own times and size, not those of its target.
  if (::statx(AT_FDCWD, ruta.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
    return t;
  t.ok = true;
  t.escritura = FechaLocal(static_cast<time_t>(sx.stx_mtime.tv_sec));
  t.acceso = FechaLocal(static_cast<time_t>(sx.stx_atime.tv_sec));
  // The call can succeed without a birth time, so the returned mask, not the one requested, tells
  // whether the field was filled.
  t.creacion = (sx.stx_mask & STATX_BTIME) ? FechaLocal(static_cast<time_t>(sx.stx_btime.tv_sec))
                                           : FechaLocal(static_cast<time_t>(sx.stx_ctime.tv_sec));
  t.tamanio = static_cast<double>(sx.stx_size);
  return t;
}

// Keeps a lone "/", which would otherwise become an empty path.
std::string SinBarraFinal(std::string t) {
  while (t.size() > 1 && t.back() == '/') t.pop_back();
  return t;
}

}  // namespace

// The drive list is taken once, here. A point mounted more than once is kept once, so a search
// over all drives does not walk it twice. `srv` is held by reference and must outlive the object.
cFindFiles::cFindFiles(const Servicios& srv) : srv_(srv) {
  for (const Montaje& m : Montajes())
    if (!EsVirtual(m.tipo) && std::find(unidades_.begin(), unidades_.end(), m.punto) == unidades_.end())
      unidades_.push_back(m.punto);
  std::sort(unidades_.begin(), unidades_.end());
}

// The link bit comes from the entry itself and the other status bits from the target when it
// exists: a visible link to a writable folder gives 1024 + 16 = 1040. A hidden read-only regular
// file gives 32 + 2 + 1 = 35.
int32_t cFindFiles::AtributosDe(const std::string& ruta) {
  struct stat st {};
  if (::lstat(ruta.c_str(), &st) != 0) return 0;
  int32_t a = 0;
  if (S_ISLNK(st.st_mode)) {
    a |= 1024;
    struct stat destino {};
    if (::stat(ruta.c_str(), &destino) == 0) st = destino;
  }
  if (S_ISDIR(st.st_mode)) a |= 16;
  if (S_ISREG(st.st_mode)) a |= 32;
  if ((st.st_mode & S_IWUSR) == 0) a |= 1;
  // For a bare name find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is taken.
  const std::string nombre = ruta.substr(SinBarraFinal(ruta).find_last_of('/') + 1);
  if (!nombre.empty() && nombre[0] == '.' && nombre != "." && nombre != "..") a |= 2;
  return a;
}

Fecha cFindFiles::GetFileDateTime(const std::string& sPath, int32_t lOptionDate) {
  if (!sPath.empty() && sPath.back() == '/') return Fecha();  // a folder path with its separator
  const Tiempos t = TiemposDe(sPath);
  if (!t.ok || lOptionDate < 0 || lOptionDate > 8) return Fecha();
  // The remainder by 3 picks the time and the group of three its form: option 4 is the write time
  // (4 % 3 == 1) as a time of day. The range test above has already refused negative options.
  const Fecha& f = lOptionDate % 3 == 0 ? t.creacion : lOptionDate % 3 == 1 ? t.escritura : t.acceso;
  if (lOptionDate < 3) return f.SoloFecha();
  // Division in whole numbers drops the seconds: 12:34:56 is 45296 seconds, 754 minutes, and
  // becomes 45240.
  if (lOptionDate < 6) return Fecha::FromSegundos(f.SegundosDelDia() / 60 * 60);
  return f;
}

// Block counts are in units of f_frsize, and the free count includes blocks the file system
// reserves for the superuser. On failure neither output is written, so callers should pass them in
// as 0.
TipoImporte cFindFiles::GetDiskFreeSpace(const std::string& sDrive, TipoImporte& FreeSpace,
                                         TipoImporte& TotalSpace) {
  struct statvfs v {};
  if (::statvfs(sDrive.c_str(), &v) == 0) {
    FreeSpace = TipoImporte(static_cast<int64_t>(v.f_bfree) * static_cast<int64_t>(v.f_frsize));
    TotalSpace = TipoImporte(static_cast<int64_t>(v.f_blocks) * static_cast<int64_t>(v.f_frsize));
  }
  return TipoImporte();
}

std::string cFindFiles::CompactPath(const std::string& sPath, int32_t lMaxChar) {
  // With `lMaxChar` 20 the limit is 19. "/home/user/docs/informe.txt" keeps "/informe.txt" (12)
  // and its first 19 - 3 - 12 = 4 characters: "/hom.../informe.txt".
  const size_t maximo = static_cast<size_t>(std::clamp(lMaxChar, 1, 256)) - 1;  // the NUL counts
  if (sPath.size() <= maximo) return sPath;
  const size_t barra = sPath.find_last_of('/');
  const std::string ultimo = barra == std::string::npos ? sPath : sPath.substr(barra);
  // A last part that does not fit beside the dots keeps only its tail. Below 3 there is no room
  // for the dots, and the unsigned maximo - 3 would wrap, so the answer is empty.
  if (ultimo.size() + 3 > maximo) return maximo >= 3 ? "..." + ultimo.substr(ultimo.size() - (maximo - 3)) : std::string();
  return sPath.substr(0, maximo - 3 - ultimo.size()) + "..." + ultimo;
}

void cFindFiles::GetDriveInfo(const std::string& sDrive, int32_t& lSerialNumber,
                              std::string& sLabel, std::string& sFileSystem) {
  const auto m = MontajeDe(sDrive);
  struct statvfs v {};
  // Both lookups must succeed before any output is written, so the caller never gets a half-filled
  // answer.
  if (!m || ::statvfs(sDrive.c_str(), &v) != 0) return;
  // Keeps the low 32 bits of the id, so the number can come out negative.
  lSerialNumber = static_cast<int32_t>(v.f_fsid & 0xFFFFFFFFu);
  const std::string punto = SinBarraFinal(m->punto);
  sLabel = punto == "/" ? "/" : punto.substr(punto.find_last_of('/') + 1);
  sFileSystem = m->tipo;
}

// Asks in two steps: the MIME type of the file, then the desktop entry registered for that type.
// Only the first line of each answer counts, and the result is the entry's name (ending in
// ".desktop"), not a program path.
std::string cFindFiles::GetExecutable(const std::string& sPath) {
  if (::access(sPath.c_str(), R_OK) != 0) return {};
  std::string salida;
  const std::string comando = "xdg-mime query filetype '" + sPath + "' 2>/dev/null";
  // The path goes between apostrophes in the shell command, so one that holds an apostrophe
  // answers "" before anything runs.
  if (sPath.find('\'') != std::string::npos) return {};
  if (FILE* p = ::popen(comando.c_str(), "r")) {
    char buf[256];
    std::string tipo;
    while (std::fgets(buf, sizeof buf, p)) tipo += buf;
    ::pclose(p);
    tipo = Recorta(tipo.substr(0, tipo.find('\n')), kEspaciosYTabs);
    if (tipo.empty() || tipo.find('\'') != std::string::npos) return {};
    if (FILE* q = ::popen(("xdg-mime query default '" + tipo + "' 2>/dev/null").c_str(), "r")) {
      while (std::fgets(buf, sizeof buf, q)) salida += buf;
      ::pclose(q);
    }
  }
  return Recorta(salida.substr(0, salida.find('\n')), kEspaciosYTabs);
}

bool cFindFiles::DriveIsReady(const std::string& sDrive) {
  struct statvfs v {};
  return ::statvfs(sDrive.c_str(), &v) == 0;
}

// File-system types are tested before the mount point, so a disc mounted under /media is a CD-ROM
// and not a removable drive. The "nfs" prefix also takes in "nfs4".
std::string cFindFiles::GetDriveType(const std::string& sDrive) {
  const auto m = MontajeDe(sDrive);
  if (!m) return "DRIVE_NO_ROOT_DIR";
  const std::string& t = m->tipo;
  if (t == "tmpfs" || t == "ramfs") return "DRIVE_RAMDISK";
  if (t.rfind("nfs", 0) == 0 || t == "cifs" || t == "smb3" || t == "smbfs" || t == "fuse.sshfs" ||
      t == "9p")
    return "DRIVE_REMOTE";
  if (t == "iso9660" || t == "udf") return "DRIVE_CDROM";
  if (m->punto.rfind("/media/", 0) == 0 || m->punto.rfind("/run/media/", 0) == 0)
    return "DRIVE_REMOVABLE";
  return "DRIVE_FIXED";
}

// Follows links, so a link to a folder counts as a folder here and in ChequeaNombre.
bool cFindFiles::IsDirectory(const std::string& sPath) {
  struct stat st {};
  return ::stat(sPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool cFindFiles::FileExist(const std::string& strFile) {
  std::string r = strFile;
  if (r.size() > 1 && r.back() == '/') r.pop_back();
  if (r.find_first_of("*?[") == std::string::npos) {
    struct stat st {};
    // Looks at the entry itself, so a link whose target is gone still exists.
    return ::lstat(r.c_str(), &st) == 0;
  }
  const size_t barra = r.find_last_of('/');
  // Only the last part of the path is a pattern; the folder is taken literally. A separator at
  // position 0 keeps "/" as the folder instead of an empty text.
  const std::string carpeta = barra == std::string::npos ? "." : r.substr(0, barra == 0 ? 1 : barra);
  const std::string patron = barra == std::string::npos ? r : r.substr(barra + 1);
  DIR* d = ::opendir(carpeta.c_str());
  if (d == nullptr) return false;
  bool hay = false;
  while (dirent* e = ::readdir(d)) {
    if (::fnmatch(patron.c_str(), e->d_name, FNM_CASEFOLD) == 0) {
      hay = true;
      break;
    }
  }
  ::closedir(d);
  return hay;
}

// Limits are strict and the cut comes before rounding: 1024 gives 1.00 KB, 1536 gives 1.50 KB, and
// 1048575 is still shown as 1024.00 KB.
std::string cFindFiles::GetFormatSize(double n_bytes) {
  if (n_bytes < 1024) return Regional::TextoDoble(n_bytes) + " bytes";
  if (n_bytes < 1048576) return Regional::Formato(n_bytes / 1024, "0.00") + " KB";
  if (n_bytes < 1073741824) return Regional::Formato(n_bytes / 1048576, "0.00") + " MB";
  return Regional::Formato(n_bytes / 1073741824, "0.00") + " GB";
}

std::string cFindFiles::GetFileType(const std::string& sPath) {
  const QFileInfo info(QString::fromStdString(sPath));
  if (!info.exists()) return {};
  return QMimeDatabase().mimeTypeForFile(info).comment().toStdString();
}

std::string cFindFiles::BrowseForFolder(int32_t, const std::string& sTitle) {
  return srv_.prompt ? srv_.prompt->EligeCarpeta(sTitle) : std::string();
}

namespace {

// The icon the desktop shows for a file; null without the widgets'
// application (the icon provider draws from its style) or for a missing file.
QIcon IconoDe(const std::string& ruta) {
  const QFileInfo info(QString::fromStdString(ruta));
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || !info.exists())
    return {};
  return QFileIconProvider().icon(info);
}

}  // namespace

bool cFindFiles::DrawIcon(std::string& SpathFile, QPainter& lHdc, int32_t X, int32_t Y,
                          int32_t lWidth, int32_t lHeight) {
  const QIcon icono = IconoDe(SpathFile);
  if (icono.isNull() || !lHdc.isActive()) return false;
  icono.paint(&lHdc, QRect(X, Y, lWidth, lHeight));
  return true;
}

QImage cFindFiles::LoadIcon(int32_t lIconSize, const std::string& sFilename) {
  const QIcon icono = IconoDe(sFilename);
  if (icono.isNull()) return {};
  // Only the lowest bit counts: 1 asks for 16 pixels, 0 or 256 for 32. The icon may supply a
  // smaller picture than asked for.
  const int lado = (lIconSize & 1) != 0 ? 16 : 32;
  return icono.pixmap(lado, lado).toImage();
}

// A final separator is dropped first, so "/a/b/" gives "b"; the root alone gives "".
std::string cFindFiles::GetFileName(const std::string& sPath) {
  const std::string r = SinBarraFinal(sPath);
  const size_t barra = r.find_last_of('/');
  return barra == std::string::npos ? r : r.substr(barra + 1);
}

// Looks for the dot in the name only, so dots in folder names do not count: "a.tar.gz" gives "gz",
// ".perfil" gives "perfil", and "a" or "a." gives "".
std::string cFindFiles::GetExtension(const std::string& sPath) {
  const std::string nombre = GetFileName(sPath);
  const size_t punto = nombre.find_last_of('.');
  if (punto == std::string::npos) return {};
  return nombre.substr(punto + 1);
}

std::string cFindFiles::GetDriveFromPath(const std::string& sPath) {
  const auto m = MontajeDe(sPath);
  return m ? m->punto : std::string();
}

// Zero means no limit, so the order of the two limits is tested only when both are set. A refused
// value clears this limit to 0 instead of keeping the earlier one.
void cFindFiles::SetMaxFileSize(TipoImporte v) {
  if (!minimo_.EsCero() && !v.EsCero() && v < minimo_) {
    Falla("El valor máximo no puede ser menor al valor mínimo. cambie el valor de MinFileSize.",
          NombrePrograma(), msg::Exclamation);
    maximo_ = TipoImporte();
    return;
  }
  maximo_ = v;
}

// Mirror of SetMaxFileSize. To move a range from 100-200 to 300-400 set the maximum first: a
// minimum of 300 against the old 200 would be refused and cleared.
void cFindFiles::SetMinFileSize(TipoImporte v) {
  if (!maximo_.EsCero() && !v.EsCero() && v > maximo_) {
    Falla("El valor mínimo no puede ser mayor al valor máximo. Cambie el valor de MaxFileSize.",
          NombrePrograma(), msg::Exclamation);
    minimo_ = TipoImporte();
    return;
  }
  minimo_ = v;
}

void cFindFiles::Falla(const std::string& texto, const std::string& titulo, int botones) {
  if (srv_.prompt) srv_.prompt->MsgBox(texto, botones, titulo);
}


// A single pattern comes back as given ("*.txt"), while several come back without their "*.".
std::optional<std::vector<std::string>> cFindFiles::ColExtensions() const {
  if (!patrones_) return std::nullopt;
  std::vector<std::string> r;
  for (const std::string& p : *patrones_)
    if (!p.empty()) r.push_back(p);
  return r;
}

// Pending events run before the flag goes up, because a Find started by one of them would clear
// it. The walk tests the flag on entering each folder.
void cFindFiles::StopSearch() {
  DoEvents();
  detener_ = true;
}

void cFindFiles::Find(const std::string& sDirPath, const std::string& sPattern,
                      const std::string& sFilename, int32_t lFindOption, std::string& Archivo) {
  // Tested before the counters are cleared, so a refused name leaves the last search's results in
  // place. It raises EndSearch without InitSearch.
  if (sFilename.find_first_of("*|><?:/\\") != std::string::npos) {
    Falla("El nombre de archivo no puede contener ninguno de estos caracteres : / \\ * ? : | < > ",
          "Error en nombre de archivo", msg::Critical);
    EndSearch();
    return;
  }
  cantidad_ = 0;
  carpetas_ = 0;
  total_ = 0;
  detener_ = false;
  buscado_ = sFilename;
  opcion_ = lFindOption;
  archivos_ = {};
  // The pattern list: one pattern, or several extensions.
  std::string texto = sPattern;
  // Each piece is closed by a ";", so the loop below needs no special case for the last one:
  // "*.txt;*.csv" gives two pieces and an empty text gives one empty piece.
  if (texto.empty() || texto.back() != ';') texto += ';';
  std::vector<std::string> lista;
  size_t desde = 0;
  for (size_t p = texto.find(';'); p != std::string::npos; desde = p + 1, p = texto.find(';', desde))
    lista.push_back(texto.substr(desde, p - desde));
  if (lista.size() > 1 && lista.back().empty()) lista.pop_back();
  // Several pieces are compared as extensions in Pasa, so "*.csv" is reduced to "csv". A single
  // piece keeps its wildcards for fnmatch.
  if (lista.size() > 1) {
    for (std::string& e : lista) {
      for (size_t i = e.find("*."); i != std::string::npos; i = e.find("*.")) e.erase(i, 2);
    }
  }
  if (lista.size() == 1 && lista[0].empty()) lista[0] = "*.*";
  patrones_ = lista;
  InitSearch();
  try {
    if (!sDirPath.empty()) {
      // The -1 lets the walk enter other file systems mounted below the folder. This search ends
      // without EndSearch; its answer is `Archivo` and the file list.
      BuscaEnCarpeta(sDirPath, Archivo, -1);
      return;
    }
    for (const std::string& raiz : unidades_) {
      DoEvents();
      struct stat st {};
      if (::stat(raiz.c_str(), &st) != 0) continue;
      // The first hit of each drive is dropped here, so `Archivo` is left untouched by a search
      // over all drives; the hits are in the file list.
      std::string propio;
      BuscaEnCarpeta(raiz, propio, static_cast<long long>(st.st_dev));
    }
    DoEvents();
    EndSearch();
    detener_ = false;
  } catch (const ErrorEjecucion& e) {
    // Files accepted before the error stay in the list and in the counters.
    Falla(e.Info().Description, "Error: " + std::to_string(e.Info().Number), msg::Critical);
    EndSearch();
  }
}

// Whether the entry `nombre` of the folder passes the pattern, size,
// attribute and date tests.
bool cFindFiles::Pasa(const std::string& ruta, const std::string& nombre) {
  // Relies on Find having filled the pattern list before the walk starts.
  const std::vector<std::string>& lista = *patrones_;
  if (lista.size() == 1) {
    // For fnmatch "*.*" asks for a dot, so it becomes "*" to let names without an extension
    // through.
    const std::string patron = lista[0] == "*.*" ? "*" : lista[0];
    if (::fnmatch(patron.c_str(), nombre.c_str(), FNM_CASEFOLD) != 0) return false;
  }
  // The file is read only after the single-pattern test, which spares a system call for each name
  // that fails it.
  const Tiempos t = TiemposDe(ruta);
  const double tamanio = t.tamanio;
  if (!minimo_.EsCero() && tamanio < minimo_.ToDouble()) return false;
  if (!maximo_.EsCero() && tamanio > maximo_.ToDouble()) return false;
  // The whole word must match: SetAttributes(1) stores 33, which a visible read-only file meets
  // and a hidden one (35) does not.
  if (atributos_ != 0 && atributos_ != AtributosDe(ruta)) return false;
  const Fecha cero;
  // Times are cut to the day before comparing, so a file written at 23:00 is within a "to" limit
  // of that same day. A zero date in a limit switches it off.
  const Fecha c = t.creacion.SoloFecha(), w = t.escritura.SoloFecha(), a = t.acceso.SoloFecha();
  if ((DateCreationFrom != cero && c < DateCreationFrom) || (DateCreationTo != cero && c > DateCreationTo) ||
      (DateLastModifiedFrom != cero && w < DateLastModifiedFrom) ||
      (DateLastModifiedTo != cero && w > DateLastModifiedTo) ||
      (DateLastAccessFrom != cero && a < DateLastAccessFrom) ||
      (DateLastAccessTo != cero && a > DateLastAccessTo))
    return false;
  if (lista.size() > 1) {
    const std::string ext = Minusculas(GetExtension(ruta));
    bool alguna = false;
    // An empty piece inside the list, as in "txt;;csv", matches names without an extension.
    for (const std::string& e : lista) alguna = alguna || Minusculas(e) == ext;
    if (!alguna) return false;
  }
  return true;
}

void cFindFiles::BuscaEnCarpeta(const std::string& carpetaDada, std::string& Archivo,
                                long long dispositivo) {
  // The flag is read before the events run, so a stop that arrives in this call's DoEvents still
  // lets this folder's files be tested and takes effect in its subfolders.
  if (detener_) return;
  DoEvents();
  std::string carpeta = carpetaDada;
  if (carpeta.empty() || carpeta.back() != '/') carpeta += '/';
  // Names are read and the handle closed before going deeper, so no folder stays open during the
  // recursion. Sorting makes the order, and so the first accepted file, repeatable.
  std::vector<std::string> nombres;
  if (DIR* d = ::opendir(carpeta.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") nombres.push_back(n);
    }
    ::closedir(d);
  } else {
    return;  // a folder that cannot be read contributes nothing
  }
  std::sort(nombres.begin(), nombres.end());
  std::vector<std::string> subcarpetas;
  if (SearchSubDirs) {
    for (const std::string& n : nombres) {
      struct stat st {};
      // Looks at the entry itself, so links to folders are not followed and cannot lead the walk
      // in a circle.
      if (::lstat((carpeta + n).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
      // A subfolder on another device is another mount, which the search over all drives visits by
      // itself.
      if (dispositivo >= 0 && static_cast<long long>(st.st_dev) != dispositivo) continue;
      subcarpetas.push_back(n);
      ++carpetas_;
    }
  }
  for (const std::string& n : nombres) {
    const std::string ruta = carpeta + n;
    if (!Pasa(ruta, n)) continue;
    if (AgregaArchivo(ruta, TiemposDe(ruta).tamanio)) {
      Archivo = ruta;
      return;  // the folder's search ends at its first accepted file
    }
  }
  // Reached only when no file of this folder was accepted: a hit above returns and leaves its
  // subfolders unvisited. A hit in one subfolder does not stop its siblings, and it is not passed
  // up, so `Archivo` only ever names a file directly in the starting folder.
  for (const std::string& s : subcarpetas) {
    std::string propio;
    BuscaEnCarpeta(carpeta + s + "/", propio, dispositivo);
  }
}

// Count and total are raised before GetFile and the path is stored after it, so a handler that
// reads ColFiles does not find the current file there yet.
bool cFindFiles::AgregaArchivo(const std::string& ruta, double tamanio) {
  if (!ChequeaNombre(ruta)) return false;
  total_ += TipoImporte::FromDouble(tamanio).ToDouble();
  ++cantidad_;
  GetFile(ruta);
  archivos_.push_back(ruta);
  return true;
}

bool cFindFiles::ChequeaNombre(const std::string& ruta) {
  if (IsDirectory(ruta)) return false;
  std::string titulo = Minusculas(GetFileName(ruta));
  // Cuts at the last dot only: "a.b.txt" is compared as "a.b".
  if (const size_t p = titulo.find_last_of('.'); p != std::string::npos) titulo = titulo.substr(0, p);
  const std::string buscado = Minusculas(buscado_);
  // An empty name is contained in every title, so with option 1 it accepts any file that is not a
  // folder. With other options it accepts only blank titles.
  if (opcion_ == 1) return titulo.find(buscado) != std::string::npos;
  return Recorta(titulo, kEspaciosYTabs) == Recorta(buscado, kEspaciosYTabs);
}
