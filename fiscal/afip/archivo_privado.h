// Files only the program's user may read: the access tickets of the tax
// authority, the exception log of its services and the log of approvals
// still to be recorded. The folder of the logs is "log" inside the program
// folder, created readable by the owner only (0700); every file written here
// is 0600, also when it existed before with wider permissions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class ArchivoPrivado {
 public:
  // "<program folder>/log", created (0700) when missing; its permissions are
  // narrowed to the owner when they were wider. Empty when it cannot be made.
  static std::string CarpetaLog();
  // Replaces `ruta` with `contenido` as a whole: a temporary file (0600)
  // beside it is written, flushed and renamed over it. False, with the old
  // file intact, when any step fails.
  [[nodiscard]] static bool Escribe(const std::string& ruta, std::string_view contenido);
  // The whole file; nullopt when it cannot be read.
  static std::optional<std::string> Lee(const std::string& ruta);
  // Appends `texto` to `ruta` (created 0600 when missing) and flushes it to
  // disk. False on failure.
  [[nodiscard]] static bool Agrega(const std::string& ruta, std::string_view texto);
};
