// LBM_Common: the connection list "BASES.TXT" of the program folder, as the
// connection dialog (session/frmacceso.h) writes and reads it.
//
// The file: Windows-1252 text, one registered connection per line ended by
// CR LF, five fields separated by commas, without quotes or added blanks:
//   1 entry name (shown in the dialog's list, the key of a look-up)
//   2 database
//   3 third connection value (kept, not shown)
//   4 fourth connection value, scrambled by ClsUtiles::Codifica
//   5 server ("#" in front for Oracle; "server:port" gives a port)
// Lines are only ever appended. The file holds server and database names
// only, and is created as any other file of the program folder.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

class LBM_Common {
 public:
  // Full name of the list; blank until the first registration works it out
  // (the program folder + "BASES.TXT"), then kept for the rest of the run.
  static std::string ArchivoBases;

  // Appends one line: each value trimmed, the fourth scrambled, the server
  // with "#" in front when `Oracle` and followed by "/" suffix ":" when a
  // suffix is given. A value holding a comma or a line break (which the file
  // cannot keep as one field) is refused with ErrorEjecucion 5; a file that
  // cannot be written raises ErrorEjecucion 75 to the caller's error block.
  static void RegistraBaseEnArchivo(std::string_view Nombre, std::string_view Base,
                                    std::string_view Tercero, std::string_view Cuarto,
                                    std::string_view Servidor, std::string_view Sufijo = {},
                                    bool Oracle = false);

  // The records of a list file as the comma-separated reading takes them:
  // fields trimmed, a line with fewer fields continuing on the next one.
  // No file gives no records.
  static std::vector<std::array<std::string, 5>> LeeBases(const std::string& archivo);
};
