// Text encodings. Memory holds UTF-8; files laid out by byte positions and
// files shared with the suite's other programs are Windows-1252.
//
// Utf8ACp1252: each character that Windows-1252 has becomes its byte;
// any other character becomes "?"; each byte of a malformed UTF-8 sequence
// (stray continuation, overlong form, surrogate, truncated sequence) also
// becomes "?". So one character, valid or not, is always one output byte, and
// the output length is the character count the screens and layouts expect.
// Cp1252AUtf8: every byte maps; the five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// number, so any byte string converts and converts back unchanged.
//
// The case helpers fold ASCII and the Latin-1 letters (á/Á, ñ/Ñ, ü/Ü ...),
// which is what Spanish texts need; other characters are left as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

std::string Utf8ACp1252(std::string_view utf8);
std::string Cp1252AUtf8(std::string_view cp1252);
bool EsUtf8Valido(std::string_view texto);
// Makes any byte string valid UTF-8: valid sequences are kept, each byte of
// an invalid one is read as Windows-1252 (older files written in the 8-bit code page).
std::string Utf8Reparado(std::string_view bytes);
// UTF-16 (without its byte order mark) to UTF-8; an unpaired surrogate
// becomes "?" and an odd last byte is dropped.
std::string Utf16AUtf8(std::string_view bytes, bool bigEndian);
// Appends the UTF-8 bytes of one code point (at most 0x10FFFF).
void AgregaUtf8(std::string& destino, uint32_t codigo);

// Number of characters (code points) of a UTF-8 text; a malformed byte counts as one.
size_t Utf8Largo(std::string_view texto);
// The first `caracteres` characters of a UTF-8 text (never cuts a character).
std::string Utf8Izquierda(std::string_view texto, size_t caracteres);

std::string MayusculasUtf8(std::string_view texto);
std::string MinusculasUtf8(std::string_view texto);
// The first letter of every word (after a blank) in capitals, the rest in
// small letters: "doscientos pesos" gives "Doscientos Pesos".
std::string NombrePropioUtf8(std::string_view texto);
// Equal without regard to case (ASCII and Latin-1 letters).
bool IgualesSinCaso(std::string_view a, std::string_view b);
