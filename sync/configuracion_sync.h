// Settings of the synchronisation, read on a given connection (the main
// database's TA_CONFIGURACION, or the statistics database's for the FTP keys).
#pragma once

#include <string>

class DB_Dll;
struct Contexto;

namespace ConfiguracionSync {
// The value of `clave` as stored ("" when the key has no row or the connection is closed).
std::string Valor(DB_Dll* db, const std::string& clave);
// The same, trimmed.
std::string Recortado(DB_Dll* db, const std::string& clave);
std::string Recorta(std::string_view s);
// Where the FTP keys are read: the statistics database when its connection
// is open, else the point of sale's own (a terminal without a statistics
// database keeps them there).
DB_Dll* BaseDeAjustesFtp(const Contexto& ctx);
}  // namespace ConfiguracionSync
