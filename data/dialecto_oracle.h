// The Oracle dialect of the system's SQL Server statements, as text.
//
// The system writes every statement for SQL Server. On a connection whose
// connection text names Oracle, DB_Dll rewrites a statement before opening
// it (TraduceOracle, behind DB_Dll::ORACLE_Dicc) and runs scripts one
// statement at a time (the script helpers below, behind the statement runner).
// The rewriting is plain text work, without any parsing: it replaces known
// spellings (TOP n, LEN, brackets, day-month-year literals, CHARINDEX,
// CONVERT, empty-text comparisons, style 103, SUBSTRING, ISNULL) and leaves
// everything else as it stands. All searches ignore case; replacements go in
// exactly as written here, the rest keeps its case.
//
// Failures raise ErrorEjecucion 5 (invalid procedure call or argument) to the
// caller's error block: a TOP with nothing after its count, an odd number of
// apostrophes, and for AdaptaOracle a TOP without "*".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A connection text counts as Oracle when it contains "ORACLE" (any case).
bool EsTextoOracle(std::string_view textoConexion);

// The Oracle form of a statement, or of one name: a single word is only
// translated when it is LEN (becoming LENGTH); a statement gets the ten
// rewrites in their fixed order.
std::string TraduceOracle(std::string_view valor);

// The shorter rewrite the access log uses, for statements "... TOP n * ...":
// head + " * " + the rest after "*" + " WHERE ROWNUM <= " + n. A single word
// is treated as TraduceOracle treats it; a text without "top " is unchanged.
std::string AdaptaOracle(std::string_view sentencia);

// A script made ready to be cut into statements: SET NOCOUNT and GO lines
// dropped, line breaks turned into blanks, and BEGIN/COMMIT/ROLLBACK
// TRANSACTION written "SET TRANSACTION", "COMMIT" and "ROLLBACK".
std::string PreparaScriptOracle(std::string_view script);

// The next statement of a prepared script: it starts at the first of the
// script keywords (INSERT, DELETE, UPDATE, CREATE, DROP, ALTER, SET
// TRANSACTION, COMMIT, ROLLBACK, IF NOT EXIST, IF EXIST, GRANT) and ends just
// before the next keyword after its start, or at the end. False when no
// keyword occurs. `fin` is one past the statement's last byte.
bool ProximaSentenciaOracle(std::string_view script, size_t& inicio, size_t& fin);

// Statements without an Oracle form (SET NOCOUNT, IF NOT EXIST blocks)
// become the empty text, in the argument too; others come back unchanged.
std::string DescartaSentenciaNoOracle(std::string& sentencia);
