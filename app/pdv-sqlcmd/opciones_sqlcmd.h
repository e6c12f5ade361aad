// The command line of pdv-sqlcmd: the options of SQL Server's command-line
// query tools (sqlcmd, osql) that the synchronisation's command files pass.
//
//   pdv-sqlcmd [-S servidor] [-d base] [-U usuario] [-P clave] (-i guion | -Q consulta)
//              [-o salida] [-t segundos] [-b]
//
// A value may follow its letter directly ("-SSERVIDOR\SQLEXPRESS") or as the
// next argument. A command file that writes "-S" + an empty server gives
// "-S -d master": an option letter where a value was expected leaves the
// value empty and is read as the next option.
//
// The password comes from -P or, when -P is not given, from the environment
// variable PDV_SQL_PASSWORD (which other users cannot read, unlike a command
// line). The -P value is blanked in the process's own argument memory once read.
#pragma once

#include <string>

struct OpcionesSqlcmd {
  std::string servidor;
  std::string base;
  std::string usuario;
  std::string clave;
  std::string entrada;         // -i
  std::string consulta;        // -Q
  std::string salida;          // -o
  int tiempoEspera = 0;        // -t: seconds a batch may run, 0 without limit
  bool cortarEnError = false;  // -b
  bool ayuda = false;

  // Reads argv; false with a Spanish reason in `error` for a command line it
  // cannot run (unknown option, missing value, neither or both of -i and -Q,
  // a time-out that is not a whole number of seconds).
  static bool Leer(int argc, char** argv, OpcionesSqlcmd& o, std::string& error);
  static const char* Uso();
  static const char* Ayuda();
};
