// Private helpers of the sales screen's files: designed sizes (twips) and
// small text and settings helpers shared by the frmmvtrakos_*.cpp files.
#pragma once

#include <string>
#include <string_view>

#include "platform/pasos.h"
#include "platform/texto_comun.h"

namespace frmmvtrakos_p {

// The window as designed and the fixed areas.
inline constexpr int kAnchoDisenado = 19200;
inline constexpr int kAltoDisenado = 13800;
inline constexpr int kAltoBarras = 420;       // the toolbars' row
inline constexpr int kTopAreas = 450;         // below the toolbars
inline constexpr int kLeftAreas = 1320;       // right of the picture-button bar
inline constexpr int kAltoEncabezado = 2580;  // the header shows every row
inline constexpr int kTopDetalle = kTopAreas + kAltoEncabezado + 1470;
inline constexpr int kTopGrillas = 330;  // below the tab strip's tabs
inline constexpr int kAltoPublicidad = 1455;
inline constexpr int kAltoLblTotal = 615;
// What the detail area leaves to the areas above it and to the menu bar and
// the two status bars below: the height of the form less this, less the
// advertising picture, is the detail frame's height.
inline constexpr int kReservaAlto = kTopDetalle + 1200;

// Trimmed of blanks at both ends, as the data layer's Recorta.
inline std::string Recorta(std::string_view t) { return ::Recorta(t, kEspacios); }
// Upper case on every letter, ñ and accented ones included.
std::string Mayusculas(std::string_view t);
// The number value of a text as the screen reads settings ("12,5", "3"): 0
// when it is not a number.
double Numero(std::string_view t);
// `n` formatted with at least `digitos` digits ("0000": 7 gives "0007").
std::string Ceros(long n, int digitos);
// Each word's first letter upper case, the rest lower case.
std::string TipoOracion(std::string_view t);
// Whether the text is a whole number (optional sign, digits).
bool EsEntero(std::string_view t);
// Whether `texto` holds `buscado`, without regard to case.
bool ContieneSinCaso(std::string_view texto, std::string_view buscado);
// The data layer's error box as the reporter of a routine's steps.
Reportador ReportadorDB();
// The list entry of a caption and a screen code: the caption, 30 blanks, the code.
std::string EntradaTipo(std::string_view caption, std::string_view codigo);

}  // namespace frmmvtrakos_p
