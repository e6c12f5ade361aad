// pdv-sqlcmd, the built program itself, on a database file built from schema/
// in a temporary folder that is its program folder (PDV_HOME): the command
// line the synchronisation's command file writes, scripts with batches and
// USE, result sets, the error numbers, the exit status, and bad input
// (malformed SQL, unknown tables, a batch that fails halfway, a database that
// is missing or a server that does not answer) without a crash or a password
// in sight.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "rutas_compilacion.h"
#include "support/base_prueba.h"
#include "support/carpeta_temporal.h"

namespace {

struct Salida {
  int codigo = -1;
  std::string out, err;
};

std::string Leer(const std::string& archivo) {
  std::ifstream f(archivo, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void Escribir(const std::string& archivo, const std::string& bytes) {
  std::ofstream(archivo, std::ios::binary) << bytes;
}

class Sqlcmd : public ::testing::Test {
 protected:
  void SetUp() override {
    programa_ = std::string(PDV_BINARY_DIR) + "/app/pdv-sqlcmd/pdv-sqlcmd";
    ASSERT_TRUE(std::filesystem::exists(programa_))
        << "falta " << programa_ << ": construir el objetivo pdv-sqlcmd";
    BasePrueba::Copiar(carpeta_, false, "pdv.db");
  }

  // Runs the program with `args`, its program folder the temporary one, plus
  // `entorno`; `mientras`, when given, is called while it runs.
  Salida Correr(const std::vector<std::string>& args,
                const std::vector<std::pair<std::string, std::string>>& entorno = {},
                const std::function<void(pid_t)>& mientras = {}) {
    const std::string out = carpeta_.Archivo("stdout.txt"), err = carpeta_.Archivo("stderr.txt");
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("PDV_HOME", carpeta_.Ruta().c_str(), 1);
      unsetenv("PDV_SQL_PASSWORD");
      for (const auto& [k, v] : entorno) setenv(k.c_str(), v.c_str(), 1);
      const int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fo, 1);
      dup2(fe, 2);
      std::vector<char*> argv{const_cast<char*>(programa_.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(programa_.c_str(), argv.data());
      _exit(127);
    }
    if (mientras) mientras(pid);
    int estado = 0;
    waitpid(pid, &estado, 0);
    Salida s;
    s.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    s.out = Leer(out);
    s.err = Leer(err);
    return s;
  }

  // A query on the database, through the program itself.
  std::string Consulta(const std::string& sql) {
    return Correr({"-S", "(local)", "-d", "pdv", "-Q", sql}).out;
  }

  CarpetaTemporal carpeta_{"pdv-sqlcmd"};
  std::string programa_;
};

// The load script's shape: one block per table file, in Windows-1252 with CR
// LF, each loading its file inside a transaction and printing its verdict.
class SqlcmdCarga : public Sqlcmd {
 protected:
  void SetUp() override {
    Sqlcmd::SetUp();
    tablas_ = carpeta_.Archivo("TABLAS_AUTO");
    std::filesystem::create_directory(tablas_);
    Escribir(tablas_ + "/RUBROS.TXT",
             "1+\xA6"
             "Bebidas\r\n2+\xA6"
             "Almac\xE9n\r\n");
    Escribir(tablas_ + "/MALO.TXT",
             "1+\xA6"
             "x+\xA6"
             "sobra\r\n");
    Correr({"-S", "(local)", "-d", "pdv", "-Q",
            "CREATE TABLE PRUEBA_RUBROS (CODIGO VARCHAR(4) PRIMARY KEY, NOMBRE VARCHAR(30) NOT "
            "NULL)"});
  }

  std::string Bloque(const std::string& archivo, const std::string& etiqueta) const {
    return "SELECT @Archivo='" + tablas_ + "/" + archivo +
           "'\r\n"
           "BEGIN TRANSACTION\r\n"
           "TRUNCATE TABLE PRUEBA_RUBROS\r\n"
           "BULK INSERT pdv.dbo.PRUEBA_RUBROS From '" +
           tablas_ + "/" + archivo +
           "' WITH (FIELDTERMINATOR ='+\xA6');\r\n"
           "IF @@ERROR=0\r\n"
           "    BEGIN\r\n"
           "        COMMIT TRANSACTION\r\n"
           "        Print '" +
           etiqueta +
           " CORRECTO.';\r\n"
           "    End\r\n"
           "Else\r\n"
           "    BEGIN\r\n"
           "        Print '" +
           etiqueta +
           " INCORRECTO.';\r\n"
           "        ROLLBACK TRANSACTION\r\n"
           "    End\r\n";
  }

  // Runs the script with the load line of the command file, byte for byte in
  // its shape: "-S" with an empty server glued to it, "-d master", the login
  // and password, the script (named "Insertar.SQL" after a backslash while it was
  // written as "insertar.sql") and the log. Returns the log.
  std::string Cargar(const std::string& bloques, Salida& s) {
    Escribir(
        carpeta_.Archivo("insertar.sql"),
        "USE pdv\r\nSET QUOTED_IDENTIFIER ON\r\nDECLARE @Archivo varchar(255)\r\n\r\n" + bloques);
    const std::string log = carpeta_.Archivo("Insertar_2025_1_10_30_0.LOG");
    s = Correr({"-S", "-d", "master", "-U", "pdv", "-P", "pdv", "-i",
                carpeta_.Ruta().string() + "\\Insertar.SQL", "-o", log});
    return Leer(log);
  }

  std::string tablas_;
};

TEST_F(SqlcmdCarga, LaLineaDeCargaDelArchivoDeOrdenes) {
  Salida s;
  const std::string log = Cargar(Bloque("RUBROS.TXT", "RUBROS"), s);
  EXPECT_EQ(s.codigo, 0) << log << s.err;
  EXPECT_EQ(log.rfind("Se cambió el contexto de la base de datos a 'pdv'.\n", 0), 0u) << log;
  EXPECT_NE(log.find("RUBROS CORRECTO.\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Mens. "), std::string::npos) << log;
  EXPECT_EQ(s.out, "");  // everything went to the log
  // The table file's Windows-1252 text arrived whole, separator and accents.
  const std::string filas = Consulta("SELECT CODIGO, NOMBRE FROM PRUEBA_RUBROS ORDER BY CODIGO");
  EXPECT_NE(filas.find("2      Almacén"), std::string::npos) << filas;
}

// A table file that does not fit: the verdict says so, the table keeps its
// rows, the script goes on, and the tool exits with failure.
TEST_F(SqlcmdCarga, UnaCargaFallidaConservaLasFilas) {
  Salida s;
  const std::string log =
      Cargar(Bloque("RUBROS.TXT", "RUBROS") + Bloque("MALO.TXT", "MALO") + "PRINT 'fin'\r\n", s);
  EXPECT_EQ(s.codigo, 1) << log << s.err;
  EXPECT_NE(log.find("RUBROS CORRECTO."), std::string::npos) << log;
  EXPECT_NE(log.find("MALO INCORRECTO."), std::string::npos) << log;
  EXPECT_NE(log.find("fin\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Mens. 4864 "), std::string::npos) << log;
  const std::string filas = Consulta("SELECT COUNT(*) AS N FROM PRUEBA_RUBROS");
  EXPECT_NE(filas.find("\n2\n"), std::string::npos) << filas;
}

TEST_F(Sqlcmd, MuestraLosResultadosComoTextoAlineado) {
  const Salida s = Correr(
      {"-S", "", "-d", "pdv", "-Q",
       "CREATE TABLE T (CODIGO VARCHAR(10), PRECIO MONEY, CANTIDAD INT)\n"
       "INSERT INTO T VALUES ('A', 1234.5, 3)\nINSERT INTO T VALUES ('Largo', NULL, 12)\nGO\n"
       "SELECT CODIGO, PRECIO, CANTIDAD FROM T ORDER BY CODIGO"});
  EXPECT_EQ(s.codigo, 0) << s.out << s.err;
  EXPECT_NE(s.out.find("CODIGO PRECIO    CANTIDAD\n"
                       "------ --------- --------\n"
                       "A      1234.5000        3\n"
                       "Largo  NULL            12\n"
                       "\n"
                       "(2 filas afectadas)\n"),
            std::string::npos)
      << s.out;
}

// A batch that prints without end: its lines come out while it runs (nothing
// piles up in memory waiting for its end), and the time-out of -t ends it
// with SQL Server's time-out error.
TEST_F(Sqlcmd, LosMensajesSalenMientrasElLoteCorreYElTiempoLoCorta) {
  const std::string out = carpeta_.Archivo("stdout.txt");
  std::uintmax_t escrito = 0;
  bool corriendo = false;
  const Salida s =
      Correr({"-d", "pdv", "-t", "4", "-Q", "WHILE 1 = 1 PRINT 'x'"}, {}, [&](pid_t pid) {
        for (int i = 0; i < 60 && escrito == 0; ++i) {
          usleep(50000);
          std::error_code ec;
          escrito = std::filesystem::file_size(out, ec);
        }
        int estado = 0;
        corriendo = waitpid(pid, &estado, WNOHANG) == 0;
      });
  EXPECT_GT(escrito, 0u);
  EXPECT_TRUE(corriendo);
  EXPECT_EQ(s.codigo, 1) << s.err;
  EXPECT_EQ(s.out.rfind("x\nx\n", 0), 0u);
  EXPECT_NE(s.out.find("Mens. 0 (HYT00): "), std::string::npos);
  // A time-out that is not a number of seconds is refused.
  EXPECT_EQ(Correr({"-d", "pdv", "-t", "uno", "-Q", "SELECT 1"}).codigo, 3);
}

// A NUL byte in a script outside the quotes: the statement is refused, never
// run up to the NUL (which would delete every row here).
TEST_F(Sqlcmd, UnNuloEnElGuionNoAcortaLaSentencia) {
  const char guion[] =
      "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('A', '1')\nGO\n"
      "DELETE FROM TA_CONFIGURACION\0 WHERE CLAVE = 'X'\nGO\n";
  Escribir(carpeta_.Archivo("nulo.sql"), std::string(guion, sizeof guion - 1));
  const Salida s = Correr({"-d", "pdv", "-i", carpeta_.Archivo("nulo.sql")});
  EXPECT_EQ(s.codigo, 1) << s.out;
  EXPECT_NE(s.out.find("Mens. 102 "), std::string::npos) << s.out;
  const std::string filas = Consulta("SELECT COUNT(*) AS N FROM TA_CONFIGURACION");
  EXPECT_NE(filas.find("\n1\n"), std::string::npos) << filas;
}

TEST_F(Sqlcmd, LotesSeparadosPorGoYUnLoteQueFallaAMitad) {
  Escribir(carpeta_.Archivo("guion.sql"),
           "CREATE TABLE T (N INT PRIMARY KEY)\nGO\n"
           "INSERT INTO T VALUES (1)\nINSERT INTO T VALUES (1)\nINSERT INTO T VALUES (2)\ngo\n"
           "SELECT * FROM NO_EXISTE\nGO\n"
           "INSERT INTO T VALUES (3)\nGO 2\n"
           "PRINT 'fin'\n");
  const Salida s = Correr({"-d", "pdv", "-i", carpeta_.Archivo("guion.sql")});
  EXPECT_EQ(s.codigo, 1) << s.out;
  EXPECT_NE(s.out.find("Mens. 2627 (23000): "), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("Mens. 208 (42S02): "), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("Mens. 2627"), s.out.rfind("Mens. 2627")) << "GO 2 ran the batch twice";
  EXPECT_NE(s.out.find("fin\n"), std::string::npos) << "later batches still run";
  // As on SQL Server, the statements around the failing one kept their rows.
  const std::string filas = Consulta("SELECT COUNT(*) AS N FROM T");
  EXPECT_NE(filas.find("\n3\n"), std::string::npos) << filas;

  // -b stops at the first failing batch.
  const Salida b = Correr({"-d", "pdv", "-b", "-i", carpeta_.Archivo("guion.sql")});
  EXPECT_EQ(b.codigo, 1);
  EXPECT_EQ(b.out.find("fin\n"), std::string::npos) << b.out;
}

struct CasoMalo {
  const char* sql;
  const char* mensaje;
};

class SqlcmdErrores : public Sqlcmd, public ::testing::WithParamInterface<CasoMalo> {};

TEST_P(SqlcmdErrores, ErrorConSuNumeroYSalidaDistintaDeCero) {
  const Salida s = Correr({"-S(local)", "-dpdv", "-Q", GetParam().sql});
  EXPECT_EQ(s.codigo, 1) << s.out << s.err;
  EXPECT_NE(s.out.find(GetParam().mensaje), std::string::npos) << s.out;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SqlcmdErrores,
    ::testing::Values(CasoMalo{"SELEC * FROM T", "Mens. 102 "},
                      CasoMalo{"SELECT * FROM NO_EXISTE", "Mens. 208 "},
                      CasoMalo{"SELECT NO_EXISTE FROM TA_CONFIGURACION", "Mens. 207 "},
                      CasoMalo{"INSERT INTO X VALUES ('sin cerrar)", "Mens. "}));

TEST_F(Sqlcmd, BaseQueFaltaYServidorQueNoResponde) {
  const std::string log = carpeta_.Archivo("salida.log");
  const Salida falta = Correr({"-d", "no_existe", "-Q", "SELECT 1", "-o", log});
  EXPECT_EQ(falta.codigo, 2);
  EXPECT_NE(Leer(log).find("Mens. 4060 "), std::string::npos) << Leer(log);

  // The password from the environment reaches the server connection and is never shown.
  const Salida s = Correr({"-S", "127.0.0.1,1", "-d", "pdv", "-U", "pdv", "-Q", "SELECT 1"},
                          {{"PDV_SQL_PASSWORD", "secretisimo"}});
  EXPECT_EQ(s.codigo, 2) << s.out << s.err;
  EXPECT_NE(s.out.find("Mens. 11 "), std::string::npos) << s.out;
  EXPECT_EQ((s.out + s.err).find("secretisimo"), std::string::npos);
  const Salida p = Correr({"-S", "127.0.0.1,1", "-U", "pdv", "-P", "otraclave", "-Q", "SELECT 1"});
  EXPECT_EQ(p.codigo, 2);
  EXPECT_EQ((p.out + p.err).find("otraclave"), std::string::npos);
}

TEST_F(Sqlcmd, LineaDeOrdenesIncorrecta) {
  const std::vector<std::vector<std::string>> casos = {
      {"-d", "pdv"},                                   // neither -i nor -Q
      {"-d", "pdv", "-Q", "SELECT 1", "-i", "x.sql"},  // both
      {"-d", "pdv", "-X", "-Q", "SELECT 1"},           // unknown option
      {"-d", "pdv", "-i", "no_existe.sql"},            // unreadable script
      {"-d", "pdv", "-Q", "SELECT 1", "-o", "/no/existe/x.log"},
  };
  for (const auto& c : casos) {
    const Salida s = Correr(c);
    EXPECT_EQ(s.codigo, 3) << c.back();
    EXPECT_NE(s.err.find("pdv-sqlcmd: "), std::string::npos) << s.err;
  }
  const Salida ayuda = Correr({"--help"});
  EXPECT_EQ(ayuda.codigo, 0);
  EXPECT_NE(ayuda.out.find("PDV_SQL_PASSWORD"), std::string::npos);
  EXPECT_NE(ayuda.out.find("Uso: pdv-sqlcmd"), std::string::npos);
}

}  // namespace
