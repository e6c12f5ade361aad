// Settings access on a real database: reading, writing and the yes/no rule.
#include <gtest/gtest.h>

#include "tests/session/sesion_bd.h"

namespace {

using prueba::PruebaSesion;

// Reads and writes settings rows through the session's accessors and compares them with what the
// table holds. Reads tell a missing row (one space) from a closed connection (an empty text), and
// "THEME" has a default of its own. Writes create the row or replace it, and the statistics
// database answers through a parallel pair of calls. The yes/no conversion is tested apart,
// without a database.
class Configuracion : public PruebaSesion {};

TEST_F(Configuracion, LecturaDeClavesConYSinFila) {
  Ejecutar(
      "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('PRECIOSFINALES', ' SI ', "
      "'aux'), ('THEME', '  ', NULL), ('[FECHA HASTA]', 'hasta', NULL), ('O''BRIEN', 'x', NULL)");
  std::string aux = "previo";
  // The key is trimmed and matched in any case, but the value comes back with its spaces.
  EXPECT_EQ(ModGlobal::Cfg(" PreciosFinales ", aux), " SI ");
  EXPECT_EQ(aux, "aux");
  // A missing row gives a single space and also clears the auxiliary text left by the previous
  // read.
  EXPECT_EQ(ModGlobal::Cfg("NoExiste", aux), " ");
  EXPECT_EQ(aux, "");
  // The stored value is blank, which counts as no theme and gives "1", the same as the deleted row
  // further down.
  EXPECT_EQ(ModGlobal::Cfg("theme"), "1");
  EXPECT_EQ(ModGlobal::Cfg("[fecha hasta]"), "hasta");
  EXPECT_EQ(ModGlobal::Cfg("O'Brien"), "x");
  EXPECT_EQ(gTablaConfiguracion, "TA_CONFIGURACION");

  Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'THEME'");
  EXPECT_EQ(ModGlobal::Cfg("THEME"), "1");
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(Configuracion, ConLaConexionCerradaNoConsulta) {
  Configura("PRECIOSFINALES", "SI");
  // Clearing the flag is enough to stop the read, although the row exists. The auxiliary text
  // stays untouched, unlike with a missing row, and "THEME" loses its default.
  gDB().gOpenFlag = false;
  std::string aux = "intacto";
  EXPECT_EQ(ModGlobal::Cfg("PRECIOSFINALES", aux), "");
  EXPECT_EQ(ModGlobal::Cfg("THEME", aux), "");
  EXPECT_EQ(aux, "intacto");
}

// A read whose statement does not open: the data layer's box, then the
// reader's own box. Ignore goes on (an empty value, "1" for "THEME"); any
// other answer leaves with an empty value, for "THEME" too.
TEST_F(Configuracion, UnaLecturaFallidaPasaPorSuPropiaCaja) {
  struct Caso {
    const char* clave;
    int respuesta;
    const char* esperado;
  };
  const Caso casos[] = {
      {"PRECIOSFINALES", msg::Ignore, ""},
      {"THEME", msg::Ignore, "1"},
      {"PRECIOSFINALES", msg::Abort, ""},
      {"THEME", msg::Abort, ""},
  };
  // A table that does not exist makes the statement fail while the connection stays open.
  gTablaConfiguracion = "TA_NO_EXISTE";
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.clave) + " " + std::to_string(c.respuesta));
    const size_t antes = operador.Mostrados().size();
    // Answers are used in the order the boxes appear: this one goes to the data layer's box, the
    // next to the reader's.
    operador.Responde(msg::Abort);
    operador.Responde(c.respuesta);
    EXPECT_EQ(ModGlobal::Cfg(c.clave), c.esperado);
    EXPECT_TRUE(operador.SinPendientes());
    // The boxes of earlier cases stay in the list, so this case's two are counted from the size
    // taken before it.
    ASSERT_EQ(operador.Mostrados().size(), antes + 2);
    EXPECT_NE(operador.Mostrados()[antes].titulo.find("AbrirRecordset"), std::string::npos)
        << operador.Mostrados()[antes].titulo;
    EXPECT_NE(operador.Ultimo().titulo.find("Cfg"), std::string::npos) << operador.Ultimo().titulo;
  }
}

TEST_F(Configuracion, GrabarCreaYReemplaza) {
  EXPECT_TRUE(ModGlobal::GrabaCfg(" precios finales ", "  SI  ", "", false, "DATOS", true));
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'PRECIOS FINALES'").ComoTexto(),
            "SI");

  Ejecutar(
      "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, GRUPO, PoliticaNegocio) VALUES "
      "('medio', 'EF', '7', 'VIEJO', 0)");
  // The lower-case row is found and its key rewritten in capitals. The empty auxiliary text keeps
  // the stored "7", while the group is replaced. Unlike in the first call, the value keeps its
  // spaces.
  EXPECT_TRUE(ModGlobal::GrabaCfg("medio", "  CH ", "", true, "DATOS", false));
  Recordset rs = Ejecutar(
      "SELECT CLAVE, VALOR, VALORAUX, GRUPO, PoliticaNegocio FROM TA_CONFIGURACION "
      "WHERE CLAVE = 'MEDIO'");
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs("CLAVE").Value().ComoTexto(), "MEDIO");
  EXPECT_EQ(rs("VALOR").Value().ComoTexto(), "  CH ");
  EXPECT_EQ(rs("VALORAUX").Value().ComoTexto(), "7");
  EXPECT_EQ(rs("GRUPO").Value().ComoTexto(), "DATOS");
  EXPECT_TRUE(rs("PoliticaNegocio").Value().ComoBooleano());

  // A number is stored as its text, and a non-empty auxiliary value is trimmed and replaces the
  // old one.
  EXPECT_TRUE(ModGlobal::GrabaCfg("MEDIO", 12, " 9 "));
  EXPECT_EQ(ModGlobal::Cfg("MEDIO"), "12");
  std::string aux;
  ModGlobal::Cfg("MEDIO", aux);
  EXPECT_EQ(aux, "9");
  // Two keys were written, one of them several times: replacing must not add rows.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION").ComoEntero(), 2);
}

TEST_F(Configuracion, UnaEscrituraFallidaSeInforma) {
  // VALOR holds 1000 characters: a longer value is not written.
  operador.Responde(msg::Abort, "Ha ocurrido el Siguiente Error");
  EXPECT_FALSE(ModGlobal::GrabaCfg("LARGO", std::string(1200, 'x')));
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_NE(operador.Ultimo().titulo.find("GrabaCfg"), std::string::npos)
      << operador.Ultimo().titulo;
  EXPECT_TRUE(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'LARGO'").ComoEntero() ==
              0);
}

TEST_F(Configuracion, EstadisticasTienenSuPropiaTabla) {
  const std::string estadisticas = BasePrueba::Copiar(carpeta, false, "estadisticas.db");
  AbreBase(gDBEstadisticas(), estadisticas, "VD");
  EXPECT_TRUE(ModGlobal::GrabaCfgQK("TimeOut", 45, "", false, "BaseDeDatos", true));
  EXPECT_EQ(ModGlobal::CfgQK("TIMEOUT"), "45");
  // The same key in the main database has no row, so the write went only to the statistics
  // database.
  EXPECT_EQ(ModGlobal::Cfg("TIMEOUT"), " ");
}

TEST(TextoABooleano, ReglaDeSiYNo) {
  struct Caso {
    const char* texto;
    bool defecto;
    bool esperado;
  };
  // Recognised words are paired with the opposite default, so the result must come from the text.
  // Anything else returns the default, and nothing is trimmed: " SI" with false stays false, and "
  // NO" with true stays true.
  const Caso casos[] = {
      {"si", false, true}, {"S", false, true},         {"Verdadero", false, true},
      {"1", false, true},  {" SI", false, false},      {"", false, false},
      {"x", false, false}, {"no", true, false},        {"falso", true, false},
      {"N", true, false},  {"0", true, false},         {" NO", true, true},
      {"", true, true},    {"cualquiera", true, true},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(ModGlobal::TextoABooleano(c.texto, c.defecto), c.esperado)
        << "'" << c.texto << "' " << c.defecto;
}

}  // namespace
