// ArchivoIni: one settings file (INI) in memory, with the rules of Windows
// profile files, and its safe reading and writing on disk. ClsIni is the
// system's entry point; this is the file layer under it.
//
// Reading rules:
//  - "[name]" opens a section (blanks around the line and the name ignored;
//    "|" and any other character but "]" may be part of the name);
//    "key=value" is an entry (blanks around key and value ignored; a value
//    wrapped in one pair of matching quotes, "..." or '...', loses them);
//    lines starting with ";" and any other line are kept but mean nothing.
//  - Sections and keys are matched without regard to case (ASCII and Latin-1
//    letters). A section may appear more than once: its entries count
//    together, and the first entry of a key wins.
//  - An absent key reads as absent (the caller's default); "key=" is present
//    with the empty value.
//  - The text is UTF-8. A byte order mark is skipped; UTF-16 files (with their
//    mark) are converted; bytes that are not UTF-8 are read as Windows-1252,
//    as older settings files were written. A truncated or binary file
//    reads as far as its lines make sense and never fails.
//
// Writing rules (Fija):
//  - A key that exists gets its new value in its own line; a new key goes at
//    the end of its section; a new section goes at the end of the file. All
//    other lines, comments and order are kept, and the file's line ends too.
//  - A value that begins or ends with a blank, or that begins and ends with
//    the same quote character, is written inside double quotes, so that every
//    value reads back exactly as it was written.
//  - A value with a line break or a NUL, a section with "]", a key with "="
//    or starting with "[" or ";", or an empty name cannot be stored safely:
//    Fija refuses them (returns false) and leaves the file as it was.
//
// On disk (Carga, Guarda): files larger than kTamanoMaximo are refused.
// Guarda writes a temporary file in the same folder and renames it over the
// target, so a reader sees the old file or the new one, never half of it. It
// keeps the existing file's permissions (and owner, when it can); a new file
// gets the usual 0666 less the umask; `confidencial` removes every permission
// of group and others. A missing folder, a file or folder without write
// permission (judged by its permission bits too, so also for the superuser)
// or any write error makes Guarda return false with the old file untouched.
// There is no locking between processes: the last writer wins.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ArchivoIni {
 public:
  static constexpr size_t kTamanoMaximo = 16 * 1024 * 1024;

  enum class Estado { Leido, Ausente, Error };

  ArchivoIni() = default;
  // Parses the bytes of a file.
  static ArchivoIni DesdeTexto(std::string_view bytes);
  // The file's text as it would be written (UTF-8).
  std::string Texto() const;

  std::optional<std::string> Lee(std::string_view seccion, std::string_view clave) const;
  bool Fija(std::string_view seccion, std::string_view clave, std::string_view valor);
  // The section names and the keys of a section, in file order, each once.
  std::vector<std::string> Secciones() const;
  std::vector<std::string> Claves(std::string_view seccion) const;

  // Reads a file. Ausente: no such file (the result is empty); Error: it
  // exists but cannot be read (a folder, no permission, too large).
  static Estado Carga(const std::string& ruta, ArchivoIni& destino);
  // Writes the file as described above; true when the new file is in place.
  bool Guarda(const std::string& ruta, bool confidencial = false) const;

 private:
  enum class Tipo { Seccion, Clave, Otra };
  struct Linea {
    std::string texto;
    Tipo tipo = Tipo::Otra;
    std::string nombre;  // section name or key, blanks removed
  };
  static Linea Analiza(std::string texto);
  static std::string ValorDe(const Linea& l);

  std::vector<Linea> lineas_;
  std::string fin_ = "\n";  // the file's line end
};
