// Replacing a small file as a whole: the new content is written to a
// temporary file beside the target, flushed to disk, and renamed over the
// target, so a reader (or a power cut) sees the old file or the new one,
// never half of one. Used by the look-up mask file and the column widths
// file, which other programs of the suite read too.
#pragma once

#include <string>
#include <string_view>

class ArchivoAtomico {
 public:
  // Writes `contenido` as the file `ruta` (bytes as given). False, with the
  // old file intact and no temporary file left, when any step fails.
  static bool Escribe(const std::string& ruta, std::string_view contenido);
  // The temporary file Escribe writes before the rename (`ruta` + ".AUX"
  // unless given): visible to tests that check what a failure leaves.
  static std::string Temporal(const std::string& ruta, std::string_view temporal = {});
  // The same with a temporary file of the caller's choosing.
  static bool Escribe(const std::string& ruta, std::string_view contenido,
                      const std::string& temporal);
};
