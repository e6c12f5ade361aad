// The one-transaction script runner of the global module: a group of
// statements run on the main connection as one transaction, committed, or
// rolled back with the failed script recorded in AUX_ERR and the operator
// told. Saves that change several tables together go through it.
//
// The script sent is "BEGIN TRANSACTION " CR CR, then each statement preceded
// by CR, then CR; the outcome is read from the connection's error collection
// and from whether the text ran at all. The COMMIT's outcome is checked too:
// a COMMIT that fails is a failed run (rolled back, recorded and told like
// any other failure), so the caller never takes an unwritten save for done.
//
// Errors of the runner's own steps go to the global module's error report
// (servicios_sesion.h) under the routine's name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/resultado.h"

class DB_Dll;

// Runs the non-blank `Sentencias` as one transaction on `db` (the main
// instance). Out: `Fallo` (true when rolled back), `NumeroNativo` (native
// error of the first provider error, 0 after a commit), `Script` (the text
// sent), `Mensaje` (one line "native : description" per error, the last
// error of two or more left out). `OmiteDuplicado` (2627) and
// `OmiteRestriccion` (547) keep such a failure quiet: no box, an empty
// AUX_ERR description and the first error's description in `Mensaje`.
// `MuestraMensaje` shows a failure under "Aviso al Operador!". Blank lists
// send nothing and leave every output but `Fallo` (false) as it was.
void GActualizarDatoScript(DB_Dll& db, const std::vector<std::string>& Sentencias, bool& Fallo,
                           long& NumeroNativo, bool OmiteDuplicado, bool OmiteRestriccion,
                           std::string& Script, std::string& Mensaje, bool MuestraMensaje);

// The same for statements already joined in one text (run even when empty);
// the message always holds the first error alone and is always shown.
void gActualizarDatosScript2(DB_Dll& db, std::string_view SentenciaSQL, bool& Fallo,
                             long& NumeroNativo);

// Appends a row to AUX_ERR through `db`: the process (the program's name when
// `Proceso` is empty, also in the caller's variable), the time as
// "dd/mm/yy hh:mm", the error number, the description padded or cut to 250
// characters, the statement, this computer and the database user. Every
// failing step is passed over.
void RegistraErrorAuxErr(DB_Dll& db, std::string_view SentenciaSQL, std::string& Proceso,
                         long Error, std::string_view Descripcion);
// The same, reporting whether the row was written: the failure of the first
// step that failed (the open, a column, the update).
Resultado AnotaErrorAuxErr(DB_Dll& db, std::string_view SentenciaSQL, std::string& Proceso,
                           long Error, std::string_view Descripcion);
