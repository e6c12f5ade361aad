// pdv-sqlcmd's command line; see opciones_sqlcmd.h.
#include "app/pdv-sqlcmd/opciones_sqlcmd.h"

#include <cstdlib>
#include <cstring>

namespace {

// Letters that take a value, and where each one's value goes.
std::string* Destino(OpcionesSqlcmd& o, char letra) {
  // An unlisted letter gives nullptr, which Leer reports as an unknown option. "-bx" ends here
  // too, since -b is accepted only on its own.
  switch (letra) {
    case 'S':
      return &o.servidor;
    case 'd':
      return &o.base;
    case 'U':
      return &o.usuario;
    case 'P':
      return &o.clave;
    case 'i':
      return &o.entrada;
    case 'Q':
      return &o.consulta;
    case 'o':
      return &o.salida;
    default:
      return nullptr;
  }
}

// Only a bare two-character option counts: in "-S -dmaster" the second argument is taken as the
// server's value. A value that looks like an option, such as the password "-b", has to be
// attached: "-P-b". The test of a[1] against '\0' matters because strchr also finds the
// terminator.
bool EsOpcion(const char* a) {
  return a[0] == '-' && a[1] != '\0' && a[2] == '\0' &&
         (std::strchr("SdUPiQotbE?h", a[1]) != nullptr);
}

}  // namespace

// Has no final newline because main adds its own after it, in the help as well as after an error.
const char* OpcionesSqlcmd::Uso() {
  return "Uso: pdv-sqlcmd [-S servidor] [-d base] [-U usuario] [-P clave] (-i guion | -Q consulta) "
         "[-o salida] [-t segundos] [-b]";
}

const char* OpcionesSqlcmd::Ayuda() {
  return "Ejecuta un guion SQL (o una consulta) en la base de datos del punto de venta, en lugar\n"
         "de las herramientas de consulta de SQL Server (sqlcmd, osql).\n"
         "\n"
         "  -S servidor  SQL Server, por ODBC con el controlador FreeTDS (SERVIDOR\\INSTANCIA o\n"
         "               servidor,puerto). Vacío o \"(local)\": la base SQLite local.\n"
         "  -d base      base de datos. Con la base local es el archivo: un nombre sin carpeta se\n"
         "               busca en la carpeta del programa (nombre.db, o el nombre tal cual). Un\n"
         "               guion que empieza con USE cambia a esa base.\n"
         "  -U usuario   usuario de SQL Server.\n"
         "  -P clave     clave de SQL Server. Si falta, se toma de la variable de entorno\n"
         "               PDV_SQL_PASSWORD, que es la forma recomendada: la línea de órdenes\n"
         "               queda a la vista de otros usuarios. La clave nunca se muestra.\n"
         "  -i guion     archivo del guion (UTF-8, UTF-16 con marca o Windows-1252); las líneas\n"
         "               \"GO\" separan lotes (\"GO n\" repite el lote n veces).\n"
         "  -Q consulta  texto a ejecutar en lugar de un guion.\n"
         "  -o salida    archivo para los resultados, los mensajes y los errores (se reemplaza);\n"
         "               sin -o van a la salida estándar.\n"
         "  -t segundos  tiempo máximo de cada lote; al pasarlo, el lote se interrumpe con el\n"
         "               error de tiempo de espera agotado. Sin -t (o 0) no hay límite.\n"
         "  -b           deja de ejecutar lotes después del primero que falla.\n"
         "  -?, --help   esta ayuda.\n"
         "\n"
         "Cada lote corre como en SQL Server: una sentencia que falla no detiene las siguientes\n"
         "del mismo lote. Los resultados se muestran como texto alineado; los errores, con su\n"
         "número (\"Mens. 208 (42S02): ...\"). Los mensajes de PRINT salen a medida que el lote\n"
         "los produce.\n"
         "\n"
         "Código de salida: 0 sin errores; 1 algún lote falló; 2 no se pudo abrir la base de\n"
         "datos; 3 opciones o archivos no válidos.\n";
}

// Reads from left to right, so a repeated option keeps its last value. After a false, o may be
// partly filled.
bool OpcionesSqlcmd::Leer(int argc, char** argv, OpcionesSqlcmd& o, std::string& error) {
  o = OpcionesSqlcmd{};
  bool conClave = false;
  for (int i = 1; i < argc; ++i) {
    char* a = argv[i];
    // Returns before the check for -i or -Q, so asking for help needs neither.
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-?") == 0 || std::strcmp(a, "-h") == 0) {
      o.ayuda = true;
      return true;
    }
    // Turns down bare words, an empty argument and a lone "-".
    if (a[0] != '-' || a[1] == '\0') {
      error = std::string("argumento inesperado: ") + a;
      return false;
    }
    const char letra = a[1];
    if (letra == 'b' && a[2] == '\0') {
      o.cortarEnError = true;
      continue;
    }
    if (letra == 'E' && a[2] == '\0') continue;  // Windows log-in: the server decides
    if (letra == 't') {
      // Unlike the options below, -t takes the next argument even if it looks like an option: "-t
      // -b" fails as a bad number.
      const char* valor = a[2] != '\0' ? a + 2 : (i + 1 < argc ? argv[++i] : nullptr);
      char* fin = nullptr;
      const long segundos = valor ? std::strtol(valor, &fin, 10) : -1;
      // The null test comes first because fin is set only when there is a value. An empty value
      // needs its own test, as strtol would give 0 for it; "30s" fails because fin stops at the
      // "s".
      if (!valor || *valor == '\0' || *fin != '\0' || segundos < 0 || segundos > 65535) {
        error = "el tiempo de -t debe ser un número de segundos entre 0 y 65535";
        return false;
      }
      o.tiempoEspera = static_cast<int>(segundos);
      continue;
    }
    std::string* destino = Destino(o, letra);
    if (!destino) {
      error = std::string("opción desconocida: ") + a;
      return false;
    }
    char* valor = nullptr;
    if (a[2] != '\0') {
      // In "-dmaster" the value is "master", read in place from argv.
      valor = a + 2;
    } else if (i + 1 < argc && !EsOpcion(argv[i + 1])) {
      valor = argv[++i];
    } else if (letra == 'i' || letra == 'Q' || letra == 'o') {
      error = std::string("falta el valor de la opción -") + letra;
      return false;
    }
    *destino = valor ? valor : "";
    if (letra == 'P') {
      // Set for an empty -P as well, so the environment variable does not replace a password given
      // as empty.
      conClave = true;
      // Must come after the copy into the destination, or the asterisks would be stored as the
      // password.
      if (valor) std::memset(valor, '*', std::strlen(valor));  // not left in /proc/<pid>/cmdline
    }
  }
  if (!conClave) {
    const char* entorno = std::getenv("PDV_SQL_PASSWORD");
    if (entorno) o.clave = entorno;
  }
  // Equal means both empty or both filled, and either is an error. An explicit empty value, as in
  // -i "", counts as not given.
  if (o.entrada.empty() == o.consulta.empty()) {
    error = o.entrada.empty() ? "falta el guion (-i) o la consulta (-Q)"
                              : "-i y -Q no pueden ir juntas";
    return false;
  }
  return true;
}
