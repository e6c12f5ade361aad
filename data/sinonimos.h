// Table synonyms of users who are not administrators.
//
// The database holds, for seven restricted master and movement tables, a
// synonym (a view per user) whose name begins with "SS_". For a database
// user who is not an administrator, the data layer points the references of
// a statement at those synonyms, so the user sees only the rows the synonym
// shows. A reference redirected is the table name written after a blank, "("
// or "," and followed by a blank or "." (and "{" + MA_CUENTAS + "."); a name
// at the very end of a statement, before a comma or a line break, or after
// an owner, stays on the base table.
//
// The marker "@Admin_" written in front of a table name keeps that one
// reference on the base table (the character in front of the name is then
// "_", which no form matches); every marker is removed before the statement
// runs, whoever the user is.
//
// A statement that names MV_ASIENTOS keeps all seven tables on their base
// names unless the shop's confidentiality setting is on. The deposit synonym
// is not used by the suite's two stock programs, the families synonym not by
// two others (kProgramasSinSinonimoDeposito, kProgramasSinSinonimoFamilias).
#pragma once

#include <array>
#include <string>
#include <string_view>

// Executable names (compared without regard to case) of the sibling programs
// that read the base tables of deposits and of families.
inline constexpr std::array<std::string_view, 2> kProgramasSinSinonimoDeposito{"Stock",
                                                                               "FichaStock"};
inline constexpr std::array<std::string_view, 2> kProgramasSinSinonimoFamilias{"Articulos",
                                                                               "ListasPrecios"};

// The statement with the synonyms of a user who is (`esAdmin`) or is not an
// administrator, for the program named `programa`, and without "@Admin_".
std::string AplicaSinonimos(std::string_view sql, bool esAdmin, bool confidencialidad,
                            std::string_view programa);

// The statement with every "@Admin_" (any case) removed.
std::string QuitaMarcaAdmin(std::string_view sql);
