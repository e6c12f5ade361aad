// Escalar_Imagen of the article windows: a picture drawn into a box of the
// form runtime, fitted with its proportions kept, never enlarged, centred.
// The runtime shows a picture file at its natural size, so the drawing is
// a file of the box's size written next to the window's other temporary
// files (one per box, replaced at each drawing).
#pragma once

#include <string>

class Control;

// Draws `origen` into `caja` (its Width and Height in twips, 15 twips a
// pixel). False, and the box emptied, when the file is no picture.
bool EscalarImagen(const std::string& origen, Control& caja, const std::string& archivoCaja);

// Shows `origen` as the box's own picture, at its natural size (the part
// beyond the box is cut off). False, and the box left as it was, when the
// file is no picture.
bool DibujaImagenNatural(const std::string& origen, Control& caja, const std::string& archivoCaja);

// A file name for a box's drawing in the system's temporary folder, unique
// to this process and `nombre`.
std::string ArchivoDibujo(const std::string& nombre);
