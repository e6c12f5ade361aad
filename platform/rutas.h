// Paths, the program folder and file names matched without regard to case.
//
// Separators: the system writes "\" between folders, and texts built that way
// reach us from settings, the database and other programs. On Linux every
// helper here (and ClsUtiles.AgregaBarra) accepts both "\" and "/" and writes
// "/"; a backslash is never taken as part of a file name.
//
// Program folder: the folder that holds the settings file, the error logs,
// the connection list, mask and printer files. It is
//  1. the environment variable PDV_HOME when it is set and not empty;
//  2. else the folder of the running executable, when it is writable;
//  3. else $XDG_DATA_HOME/<program> ($HOME/.local/share/<program> when
//     XDG_DATA_HOME is not an absolute path), created when missing.
//
// File names: the shops' file systems ignore case, and the
// system names one file in different ways ("RM512qt.INI", "rm512qt.ini").
// BuscaSinCaso finds the existing file whose name differs only in case.
#pragma once

#include <string>
#include <string_view>

constexpr bool EsSeparadorRuta(char c) { return c == '/' || c == '\\'; }

// Every "\" becomes "/".
std::string NormalizaRuta(std::string_view ruta);
// carpeta + one "/" + nombre (either may bring its own separator).
std::string UneRuta(std::string_view carpeta, std::string_view nombre);
// The folder part (without the last separator) and the last name of a path.
std::string CarpetaDe(std::string_view ruta);
std::string NombreDe(std::string_view ruta);

// The executable's full path, its name without extension, and the program
// folder described above (without a trailing separator).
std::string RutaEjecutable();
std::string NombrePrograma();
std::string CarpetaPrograma();
// The same rule for a given executable folder (CarpetaPrograma passes the
// running one's).
std::string CarpetaProgramaPara(std::string_view carpetaEjecutable);

// The path of an existing file or folder whose name matches `ruta` apart
// from letter case (each part of the path is matched; exact matches win).
// From the first part that matches nothing, the rest stays as written under
// the folders found so far, so a new file goes into the existing folder.
std::string BuscaSinCaso(std::string_view ruta);
// A name relative to the program folder (a bare name or "sub\name") is
// placed in it; an absolute path stays. Then BuscaSinCaso.
std::string RutaEnCarpetaPrograma(std::string_view nombre);

// The mode of a file the program creates with the shop's data (the
// database, printed PDFs): the owner's only (0600); also the group's (0660)
// when the folder it goes into has the set-group-ID bit, the way a shop
// shares a folder with a group (chmod g+s).
unsigned ModoArchivoPrivado(std::string_view ruta);
// Writes `contenido` to `ruta`, created or replaced with that mode (an
// existing file is narrowed to it too). False when any step fails.
bool EscribeArchivoPrivado(const std::string& ruta, std::string_view contenido);
