// Small text helpers shared by the folders above the platform: trimming by a
// set of characters (the data layer's Trim, a grid cell's blanks and tabs, a
// box's line ends) and the escaping of a text for an HTML page.
#pragma once

#include <string>
#include <string_view>

// The sets the folders trim with: blanks alone (Trim), blanks
// and tabs (a grid's cell, a settings value), those and line ends (a text box
// or a file's line), and every character C's isspace takes.
inline constexpr std::string_view kEspacios = " ";
inline constexpr std::string_view kEspaciosYTabs = " \t";
inline constexpr std::string_view kBlancosYFinesDeLinea = " \t\r\n";
inline constexpr std::string_view kBlancosDeC = " \t\n\v\f\r";

// Without the characters of `blancos` at either end.
std::string Recorta(std::string_view texto, std::string_view blancos);
// The same as a view into `texto` (nothing copied; it lives as long as `texto`).
std::string_view RecortaVista(std::string_view texto, std::string_view blancos);
// The text for an HTML page: "&", "<", ">", double and single quotes as
// entities (a mail body, a report's page footer).
std::string EscapaHtml(std::string_view texto);
