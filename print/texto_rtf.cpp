// A minimal RTF reader, enough for the fragments the print rows hold.
#include "print/texto_rtf.h"

#include <cctype>

#include "platform/encoding.h"

bool EsTextoRtf(std::string_view texto) {
  // Stops at the size at most, so a text of blanks alone gives an empty piece here and the answer
  // is false.
  size_t i = 0;
  while (i < texto.size() && (texto[i] == ' ' || texto[i] == '\t')) ++i;
  return texto.substr(i, 5) == "{\\rtf";
}

std::string TextoDeRtf(std::string_view texto) {
  if (!EsTextoRtf(texto)) return std::string(texto);
  std::string r;
  int profundidad = 0;
  // Groups that hold no text (font and colour tables, \*destinations).
  int ignorarDesde = -1;
  const auto agrega = [&](std::string_view s) {
    if (ignorarDesde < 0) r += s;
  };
  for (size_t i = 0; i < texto.size();) {
    const char c = texto[i];
    if (c == '{') {
      ++profundidad;
      ++i;
      continue;
    }
    if (c == '}') {
      // Compared before the depth goes down, so skipping ends only with the group it began in: in
      // "{\rtf1{\fonttbl{\f0 Arial;}}Hola}" it begins at depth 2, the brace at depth 3 leaves it
      // on, and "Hola" comes out.
      if (ignorarDesde == profundidad) ignorarDesde = -1;
      --profundidad;
      ++i;
      continue;
    }
    if (c == '\r') {
      ++i;
      continue;
    }
    if (c == '\n') {
      agrega("\n");
      ++i;
      continue;
    }
    if (c != '\\') {
      agrega(std::string_view(&texto[i], 1));
      ++i;
      continue;
    }
    // A control symbol or word.
    if (i + 1 >= texto.size()) break;
    const char s = texto[i + 1];
    if (s == '\\' || s == '{' || s == '}') {
      agrega(std::string_view(&texto[i + 1], 1));
      i += 2;
      continue;
    }
    // Both hex digits must be there: \'f1 becomes the byte F1 and then "ñ" in UTF-8. Failing that,
    // the branch for other symbols drops just the \' and what follows stays as text.
    if (s == '\'' && i + 3 < texto.size() + 0 &&
        std::isxdigit(static_cast<unsigned char>(texto[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(texto[i + 3]))) {
      const char byte =
          static_cast<char>(std::stoi(std::string(texto.substr(i + 2, 2)), nullptr, 16));
      agrega(Cp1252AUtf8(std::string_view(&byte, 1)));
      i += 4;
      continue;
    }
    if (s == '*') {
      // A mark already set is kept: a deeper one in its place would end at the inner brace and let
      // the rest of the outer group out.
      if (ignorarDesde < 0) ignorarDesde = profundidad;
      i += 2;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(s))) {
      i += 2;  // \~ \- \_ and the like: nothing printable of ours
      continue;
    }
    size_t j = i + 1;
    while (j < texto.size() && std::isalpha(static_cast<unsigned char>(texto[j]))) ++j;
    // The whole run of letters is the word, so \pard is not taken for \par.
    const std::string_view palabra = texto.substr(i + 1, j - i - 1);
    if (j < texto.size() &&
        (texto[j] == '-' || std::isdigit(static_cast<unsigned char>(texto[j])))) {
      ++j;
      while (j < texto.size() && std::isdigit(static_cast<unsigned char>(texto[j]))) ++j;
    }
    // One blank at most; a second one is text.
    if (j < texto.size() && texto[j] == ' ') ++j;  // the blank that ends a control word
    if (palabra == "par" || palabra == "line")
      agrega("\n");
    else if (palabra == "tab")
      agrega("\t");
    else if (palabra == "fonttbl" || palabra == "colortbl" || palabra == "stylesheet" ||
             palabra == "info") {
      if (ignorarDesde < 0) ignorarDesde = profundidad;
    }
    i = j;
  }
  return r;
}
