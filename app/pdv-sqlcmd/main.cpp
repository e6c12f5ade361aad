// pdv-sqlcmd: runs a SQL script on the point of sale's database, in place of
// SQL Server's command-line query tools that the synchronisation's command
// files start (see opciones_sqlcmd.h for the command line).
//
// File names are matched without regard to case and "\" separates folders as
// "/" does, as in the command files the system writes ("Insertar.SQL" names
// the script written as "Insertar.sql").
//
// Exit status: 0 no error; 1 a batch failed; 2 the database could not be
// opened; 3 a wrong command line, or an input or output file that cannot be used.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/pdv-sqlcmd/guion_sql.h"
#include "app/pdv-sqlcmd/opciones_sqlcmd.h"
#include "app/pdv-sqlcmd/salida_sqlcmd.h"
#include "app/pdv-sqlcmd/sesion_sqlcmd.h"
#include "data/odbc/odbc_backend.h"
#include "platform/rutas.h"

namespace {

constexpr int kLoteFallido = 1, kSinBase = 2, kUsoIncorrecto = 3;

// The output file: its folder found without regard to case, an existing file
// of that name in any case replaced.
std::string RutaDeSalida(const std::string& ruta) {
  const std::string existente = BuscaSinCaso(ruta);
  if (std::filesystem::exists(existente)) return existente;
  const std::string carpeta = CarpetaDe(existente);
  return carpeta.empty() ? existente : UneRuta(BuscaSinCaso(carpeta), NombreDe(existente));
}

int Falla(const std::string& motivo) {
  std::fprintf(stderr, "pdv-sqlcmd: %s\n", motivo.c_str());
  return kUsoIncorrecto;
}

int Correr(const OpcionesSqlcmd& o, const std::string& texto, std::FILE* destino) {
  RegistrarBackendOdbc();
  SalidaSqlcmd salida(destino);
  SesionSqlcmd sesion(o, salida);
  if (!sesion.Conectar()) return kSinBase;
  int rc = 0;
  for (const LoteGuion& lote : GuionSql::Lotes(texto)) {
    for (int vez = 0; vez < lote.veces; ++vez) {
      if (sesion.Ejecutar(lote)) continue;
      if (sesion.SinBase()) return kSinBase;
      rc = kLoteFallido;
      if (o.cortarEnError) return rc;
    }
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  OpcionesSqlcmd o;
  std::string error;
  if (!OpcionesSqlcmd::Leer(argc, argv, o, error))
    return Falla(error + "\n" + OpcionesSqlcmd::Uso() + "\n(pdv-sqlcmd --help da la ayuda)");
  if (o.ayuda) {
    std::printf("%s\n\n%s", OpcionesSqlcmd::Uso(), OpcionesSqlcmd::Ayuda());
    return 0;
  }

  std::string texto = o.consulta;
  if (!o.entrada.empty()) {
    std::ifstream f(BuscaSinCaso(o.entrada), std::ios::binary);
    if (!f)
      return Falla("no se puede leer el guion \"" + o.entrada + "\": " + std::strerror(errno));
    std::ostringstream bytes;
    bytes << f.rdbuf();
    texto = GuionSql::Decodificar(bytes.str());
  }

  std::FILE* destino = stdout;
  if (!o.salida.empty()) {
    destino = std::fopen(RutaDeSalida(o.salida).c_str(), "wb");
    if (!destino)
      return Falla("no se puede escribir la salida \"" + o.salida + "\": " + std::strerror(errno));
  }
  const int rc = Correr(o, texto, destino);
  if (std::fflush(destino) != 0 || (destino != stdout && std::fclose(destino) != 0))
    return Falla("no se pudo terminar de escribir la salida \"" + o.salida + "\"");
  return rc;
}
