#include "sync/escritor_archivo.h"

#include <fstream>

#include "data/db_dll.h"
#include "platform/encoding.h"
#include "platform/forms/ui_host.h"

namespace EscritorArchivo {

namespace {
constexpr const char* kRutina = "crearArchivo";
}

Resultado CrearArchivo(const std::string& ruta, const std::string& dato, bool nuevo) {
  std::ofstream f(ruta, std::ios::binary | (nuevo ? std::ios::trunc : std::ios::app));
  if (!f) return Resultado::Falla(kRutina, "No se pudo escribir el archivo " + ruta + ".");
  f << Utf8ACp1252(dato) << "\r\n";
  // The windows go on painting while a file is built, one turn a line.
  DoEvents();
  f.close();
  if (!f) return Resultado::Falla(kRutina, "No se pudo escribir el archivo " + ruta + ".");
  return Resultado::Ok();
}

Resultado CrearArchivo(const std::string& ruta, const std::vector<std::string>& lineas) {
  bool primera = true;
  for (const std::string& l : lineas) {
    if (auto r = CrearArchivo(ruta, l, primera); !r) return r;
    primera = false;
  }
  return Resultado::Ok();
}

Resultado DatosVersionSQL(DB_Dll& db, std::string& version, std::string& edicion,
                          std::string& maquina) {
  const std::string sql =
      "SELECT SERVERPROPERTY('productversion') as productversion, "
      " SERVERPROPERTY ('productlevel') as productlevel, "
      " SERVERPROPERTY ('edition') as edition, "
      " SERVERPROPERTY('MachineName') as MachineName";
  try {
    // A statement the server refuses is told by the data layer's box and
    // leaves the recordset closed: reading it is then the caller's error.
    Recordset rs;
    db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    if (rs.Bof()) return Resultado::Ok();
    version = rs("productversion").Value().ComoTexto();
    edicion = rs("edition").Value().ComoTexto();
    maquina = rs("MachineName").Value().ComoTexto();
    return Resultado::Ok();
  } catch (const ErrorEjecucion& e) {
    return Resultado::Falla(e.Info(), "DatosVersionSQL");
  }
}

}  // namespace EscritorArchivo
