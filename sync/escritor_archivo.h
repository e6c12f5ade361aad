// The writer of the reception's text files and the question for the
// database server's version.
#pragma once

#include <string>
#include <vector>

#include "data/resultado.h"

class DB_Dll;

namespace EscritorArchivo {

// Writes one line to the file `ruta`: the text in the single-byte code page
// (Windows-1252) followed by CR LF. `nuevo` true starts the file anew, false
// adds the line at its end (creating the file when missing). The file is
// opened and closed for the one line, and the event loop runs once while it
// is open. A line that cannot be written is a failure naming the file.
Resultado CrearArchivo(const std::string& ruta, const std::string& dato, bool nuevo);
// Writes the lines, the first starting the file anew.
Resultado CrearArchivo(const std::string& ruta, const std::vector<std::string>& lineas);

// The product version, edition and machine name of the server behind `db`.
// When the server answers with no row the texts keep what they held. A
// statement the server refuses goes first to the data layer's error box;
// the failure then comes back for the caller's error handling (the texts
// keep what they held).
Resultado DatosVersionSQL(DB_Dll& db, std::string& version, std::string& edicion,
                          std::string& maquina);

}  // namespace EscritorArchivo
