// Small text helpers shared by the folders above the platform: trimming by a
// set of characters (the data layer's Trim, a grid cell's blanks and tabs, a
// box's line ends) and the escaping of a text for an HTML page.
#pragma once

#include <string>
#include <string_view>

// Without the characters of `blancos` at either end: " " as the original's
// Trim, " \t" for a grid's cell, which may hold tabs.
std::string RecortaExtremos(std::string_view texto, std::string_view blancos);
// The text for an HTML page: "&", "<", ">", double and single quotes as
// entities (a mail body, a report's page footer).
std::string EscapaHtml(std::string_view texto);
