// A script file read and cut into batches as SQL Server's query tools do.
//
// Encoding: a byte order mark says UTF-8 or UTF-16; otherwise the text is
// taken as UTF-8 where it is valid and as Windows-1252 where it is not (the
// system writes its scripts in the computer's single-byte code page).
//
// Batches end at a line that holds only "GO" (any case, blanks around), or
// "GO n" to run the batch n times. A "GO" inside a quoted text or a block
// comment that spans lines does not end a batch. Line ends (CR LF or LF) are
// kept inside a batch; a batch of blanks only is dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct LoteGuion {
  std::string texto;
  int veces = 1;
  int linea = 1;  // the line of the script where the batch starts
};

class GuionSql {
 public:
  static std::string Decodificar(std::string_view bytes);
  static std::vector<LoteGuion> Lotes(std::string_view texto);
};
