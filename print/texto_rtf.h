// The plain text of the short rich-text fragments that print rows may hold
// (a task's description followed by its additional text): the prefix
// "{\rtf1\ansi\deff0 " and any other control word dropped, \par and \line
// as line breaks, \'hh as the Windows-1252 character hh, \\ \{ \} as the
// characters; the CR LF the fragment carries is a line break; a missing
// closing brace is tolerated. Text that does not begin with "{\rtf" comes
// back unchanged.
#pragma once

#include <string>
#include <string_view>

bool EsTextoRtf(std::string_view texto);
std::string TextoDeRtf(std::string_view texto);
