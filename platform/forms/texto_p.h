// Small text helpers of the form runtime (private to platform/forms and the
// renderer): characters of UTF-8 text by position and by code.
#pragma once

#include <string>

namespace texto_p {

// Number of characters of a UTF-8 text.
int Caracteres(const std::string& s);
// Characters [desde, desde + cuantos) of `s`.
std::string Subcadena(const std::string& s, int desde, int cuantos);
// The UTF-8 bytes of a code point.
std::string Utf8DeCodigo(int codigo);
// The code point that starts at byte `pos`, and its length in bytes; 0 past the end.
int CodigoDeUtf8(const std::string& s, size_t pos, size_t* largo);

}  // namespace texto_p
