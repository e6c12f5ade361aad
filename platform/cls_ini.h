// ClsIni: the maker's settings-file class. Values of named settings files by
// section and key; every value is text. The file rules (case, quotes, line
// breaks refused, atomic write) are ArchivoIni's.
//
// File names: a bare name or a relative path ("RM512qt.INI",
// "V_MV_PESAJE_TRAKOS", "sub\x.ini") lives in the program folder; an absolute
// path is used as given. Either way the name is matched without regard to
// case against the existing files, so "rm512qt.ini" finds "RM512qt.INI". A new
// file takes the name as given (no extension is added).
//
// A file that holds a value scrambled by ClsUtiles::Codifica is written
// readable by its owner only.
#pragma once

#include <string>
#include <string_view>

class ClsIni {
 public:
  // The stored text, or `defecto` when the file, the section or the key is
  // absent or the file cannot be read.
  std::string LeeValor(std::string_view archivo, std::string_view seccion, std::string_view clave,
                       std::string_view defecto = {}) const;
  // Stores the value; false (and the file as it was) when it cannot: a name or
  // value refused by the file rules, a missing or read-only folder, a
  // read-only or unreadable file, a write error.
  bool GrabaValor(std::string_view archivo, std::string_view seccion, std::string_view clave,
                  std::string_view valor);
  // Where `archivo` lives, as described above.
  static std::string RutaArchivo(std::string_view archivo);
};

// The shared instance (gIni, as callers name it).
ClsIni& gIni();
