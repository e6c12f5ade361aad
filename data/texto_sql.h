// Small text operations the data layer's statement rewriting is made of:
// searching and replacing without regard to case, trimming blanks, and the
// number reading the row look-ups apply to a searched value.
//
// Case folding is ASCII only: the texts searched are SQL keywords, table
// names and markers ("TRANS", "@Admin_", "MA_CUENTAS"), never accented words,
// and folding by bytes keeps every position a byte offset into the text given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Byte offset of the first occurrence of `buscado` in `texto` at or after
// `desde`, without regard to ASCII case; npos when there is none (also for
// an empty `buscado`).
size_t PosSinCaso(std::string_view texto, std::string_view buscado, size_t desde = 0);
inline bool ContieneSinCaso(std::string_view texto, std::string_view buscado) {
  return PosSinCaso(texto, buscado) != std::string_view::npos;
}
// Every occurrence of `buscado` (found without regard to case, left to right,
// the replacement never rescanned) replaced by `reemplazo` exactly as given.
std::string ReemplazaSinCaso(std::string_view texto, std::string_view buscado,
                             std::string_view reemplazo);
// Leading and trailing blanks (spaces only, as Trim removes them) removed.
std::string Recorta(std::string_view texto);
// The text in ASCII capitals.
std::string MayusculasAscii(std::string_view texto);

// The number at the start of a text, as Val reads it: blanks,
// tabs and line feeds are skipped wherever they stand; an optional sign,
// digits, "." as the decimal point and an optional exponent (E or D) are
// read up to the first character that cannot continue the number; a text
// that does not begin with a number gives 0.
double ValorNumerico(std::string_view texto);
// A number rounded half to even into a 16-bit integer, as CInt rounds;
// outside -32768..32767 it throws the overflow error
// (ErrorEjecucion, errnum::Overflow) that a 16-bit whole number raises.
int16_t EnteroCorto(double valor);
// That number written for SQL text: plain digits, "." as the decimal point,
// no blanks ("12", "-3", "1.5"); up to 15 significant digits.
std::string TextoNumeroSql(double valor);
