// The shared core of the error reporters: box, answer words, log line.
#include "platform/reporte_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "platform/encoding.h"
#include "platform/fallo_anotado.h"
#include "platform/reportes_diferidos.h"

namespace {

// Trims blanks (spaces only, as Trim does).
std::string SinBlancos(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

std::tm AhoraLocal() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// Opens `archivo` for appending; nullopt when it cannot be opened. The log
// may hold connection and statement details: it is created readable and
// writable by its owner alone (and a log of ours left readable by others
// before is closed to them), and never followed through a link.
std::optional<std::ofstream> AbreLog(const std::string& archivo) {
  if (archivo.empty()) return std::nullopt;
  const int fd =
      ::open(archivo.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::nullopt;
  struct stat datos {};
  if (::fstat(fd, &datos) == 0 && datos.st_uid == ::geteuid() && (datos.st_mode & 077) != 0)
    ::fchmod(fd, datos.st_mode & 0700);
  ::close(fd);
  std::ofstream f(archivo, std::ios::binary | std::ios::app);
  if (!f) return std::nullopt;
  return f;
}

void EscribeLinea(std::optional<std::ofstream>& log, const std::string& lineaUtf8) {
  if (!log) return;
  try {
    std::string bytes = Utf8ACp1252(lineaUtf8);
    log->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    log->flush();
  } catch (const std::exception&) {
    // A log that cannot be written leaves no line; the report goes on.
  }
}

}  // namespace

std::string TextoCajaError(const ErrorInfo& error) {
  return "Ha ocurrido el Siguiente Error (" + std::to_string(error.Number) + ") " +
         SinBlancos(error.Description);
}

std::string TituloCajaError(const ErrorInfo& error, const std::string& rutina,
                            const std::string& sufijoTitulo) {
  return error.Source + (rutina.empty() ? std::string{} : " - " + rutina) + sufijoTitulo;
}

std::string PalabraRespuesta(int respuesta) {
  switch (respuesta) {
    case msg::Retry:
      return "Reintentar";
    case msg::Ignore:
      return "Ignorar";
    case msg::Abort:
      return "Abortar";
    case msg::Cancel:
      return "Cancelar";
    case msg::Yes:
      return "Sí";
    case msg::No:
      return "No";
    default:
      return {};
  }
}

std::string LineaLogError(const std::tm& momento, const std::string& rutina,
                          const std::string& textoCaja, int respuesta) {
  char fecha[32];
  std::strftime(fecha, sizeof fecha, "%m-%d-%Y %H:%M:%S", &momento);
  return std::string(fecha) + " Rutina: " + (rutina.empty() ? std::string{} : "- " + rutina) +
         " Mensaje " + SinBlancos(textoCaja) + " Respondió : " + PalabraRespuesta(respuesta) +
         "\r\n";
}

namespace {
long erroresSinReintento = 0;
// The outermost deferral in force; null when reports show their box.
ReportesDiferidos* diferidos = nullptr;

// The button that leaves the routine, for a box nobody is shown: abort,
// cancel or no where the box has them, else its only button.
int RespuestaDeSalida(int botones) {
  switch (botones & 0xF) {
    case msg::AbortRetryIgnore:
      return msg::Abort;
    case msg::OKCancel:
    case msg::RetryCancel:
    case msg::YesNoCancel:
      return msg::Cancel;
    case msg::YesNo:
      return msg::No;
    default:
      return msg::OK;
  }
}
}  // namespace

ReportesDiferidos::ReportesDiferidos() : anterior_(diferidos) {
  if (!diferidos) diferidos = this;
}

ReportesDiferidos::~ReportesDiferidos() {
  if (diferidos == this) diferidos = anterior_;
}

const std::string& ReportesDiferidos::Primero() const {
  return diferidos ? diferidos->primero_ : primero_;
}

long ErroresSinReintento() { return erroresSinReintento; }

void AnotaRespuestaError(int respuesta) {
  if (respuesta != msg::Retry) ++erroresSinReintento;
}

int CajaErrorSinLog(const std::string& texto, int botones, const std::string& titulo) {
  if (!diferidos) return Prompt().MsgBox(texto, botones, titulo);
  if (diferidos->primero_.empty()) diferidos->primero_ = texto;
  const int respuesta = RespuestaDeSalida(botones);
  AnotaRespuestaError(respuesta);
  return respuesta;
}

int ReportaError(const ErrorInfo& error, int botones, const std::string& rutina,
                 const std::string& sufijoTitulo, const std::string& archivoLog,
                 bool abreLogAntes) {
  std::optional<std::ofstream> log;
  if (abreLogAntes) log = AbreLog(archivoLog);
  if (error.Number == 0) return 0;

  const std::string texto = TextoCajaError(error);
  int respuesta = 0;
  if (diferidos) {
    // Told once by the work that deferred it; the line still goes to the log.
    if (diferidos->primero_.empty()) diferidos->primero_ = texto;
    respuesta = RespuestaDeSalida(botones);
  } else {
    try {
      respuesta = Prompt().MsgBox(texto, botones, TituloCajaError(error, rutina, sufijoTitulo));
    } catch (const std::exception&) {
      // A box that could not be shown counts as no answer: the caller leaves.
    }
  }

  AnotaRespuestaError(respuesta);
  if (!abreLogAntes) log = AbreLog(archivoLog);
  EscribeLinea(log, LineaLogError(AhoraLocal(), rutina, texto, respuesta));
  return respuesta;
}

// Declared in platform/fallo_anotado.h: the same log line, with no box.
void AnotaFallo(const ErrorInfo& error, const std::string& rutina, const std::string& archivoLog) {
  std::optional<std::ofstream> log = AbreLog(archivoLog);
  EscribeLinea(log, LineaLogError(AhoraLocal(), rutina, TextoCajaError(error), msg::Ignore));
}
