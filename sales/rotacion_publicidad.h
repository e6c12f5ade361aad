// The advertising pictures of the sales screen, shown one after another.
//
// Putting picture files into the advertising folder is all it takes: each
// call lists the folder afresh, so a picture added or removed counts at the
// next call. The position of the next picture is the caller's, one number
// from 1 that moves past each picture shown; past the last picture the
// first comes again.
#pragma once

#include <string>
#include <string_view>

namespace RotacionPublicidad {

// Whether a file name counts as a picture: it ends, in any letter case, in
// "PNG", "JPG" or "GIF", or in "JPEG" (no dot is needed before the ending).
bool EsImagen(std::string_view nombre);

// The picture at position `proxima` among the pictures of `carpeta` (plain
// files that are not hidden, in name order), and `proxima` moved past it;
// when the folder holds fewer, the first picture and `proxima` 2. "" when
// the folder holds none (missing, empty, other files only): `proxima` is
// then 1, and the caller keeps the picture it shows.
std::string Siguiente(const std::string& carpeta, int& proxima);

}  // namespace RotacionPublicidad
