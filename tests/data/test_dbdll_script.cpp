// The one-transaction script runner on a real database: the script text it
// sends, a commit, a rollback on a duplicate key, a constraint and a null
// (with its AUX_ERR row and the operator's message), the options that keep
// such failures quiet, a list of blanks that sends nothing, and a COMMIT
// that fails (a deferred foreign key), which is a failed run.
#include <gtest/gtest.h>

#include "data/script_transaccion.h"
#include "platform/encoding.h"
#include "platform/rutas.h"
#include "support/prueba_dbdll.h"

namespace {

class Script : public PruebaDbDll {
 protected:
  void SetUp() override {
    PruebaDbDll::SetUp();
    Ejecutar(
        "CREATE TABLE PRUEBA_SCRIPT (ID INT PRIMARY KEY, NOMBRE VARCHAR(10) COLLATE NOCASE NOT "
        "NULL, "
        "N INT CHECK (N > 0))");
    Ejecutar("CREATE TABLE PRUEBA_PADRE (ID INT PRIMARY KEY)");
    Ejecutar(
        "CREATE TABLE PRUEBA_HIJO (ID INT PRIMARY KEY, PADRE INT REFERENCES PRUEBA_PADRE (ID) "
        "DEFERRABLE INITIALLY DEFERRED)");
    Ejecutar("INSERT INTO PRUEBA_SCRIPT (ID, NOMBRE, N) VALUES (1, 'uno', 1)");
    Lotes();
  }

  // Runs `sentencias` with the usual arguments; the outputs start with marks.
  void Corre(const std::vector<std::string>& sentencias, bool omiteDuplicado = false,
             bool muestra = true) {
    fallo = true;
    nativo = -99;
    script = "previo";
    mensaje = "previo";
    GActualizarDatoScript(db, sentencias, fallo, nativo, omiteDuplicado, false, script, mensaje,
                          muestra);
  }

  // The AUX_ERR row written last: Proceso, Error, Descripcion, sql, Pc, Usuario.
  std::vector<Variant> FilaAuxErr() {
    Recordset rs = Ejecutar(
        "SELECT Proceso, Error, Descripcion, sql, Pc, Usuario, fecha FROM AUX_ERR ORDER BY ID "
        "DESC");
    std::vector<Variant> fila;
    if (rs.State() != ad::StateOpen || rs.Eof()) return fila;
    for (long i = 0; i < 7; ++i) fila.push_back(rs(i).Value());
    return fila;
  }

  bool fallo = false;
  long nativo = 0;
  std::string script, mensaje;
  const std::string ins2 = "INSERT INTO PRUEBA_SCRIPT (ID, NOMBRE, N) VALUES (2, 'dos', 2)";
  const std::string ins3 = "INSERT INTO PRUEBA_SCRIPT (ID, NOMBRE, N) VALUES (3, 'tres', 3)";
};

TEST_F(Script, ConfirmaLasSentenciasEnUnaTransaccion) {
  Corre({"", ins2, "", ins3, ""});
  EXPECT_FALSE(fallo);
  EXPECT_EQ(nativo, 0);
  EXPECT_EQ(mensaje, "previo");
  EXPECT_EQ(script, "BEGIN TRANSACTION \r\r\r" + ins2 + "\r" + ins3 + "\r");
  EXPECT_EQ(Lotes(), (std::vector<std::string>{script, "COMMIT TRANSACTION"}));
  EXPECT_EQ(Filas("PRUEBA_SCRIPT"), 3);
  EXPECT_EQ(Filas("AUX_ERR"), 0);
  EXPECT_EQ(db.gCnn.NivelTransaccion(), 0);
}

TEST_F(Script, UnaListaEnBlancoNoEnviaNada) {
  Corre({"", "   ", ""});
  EXPECT_FALSE(fallo);
  EXPECT_EQ(nativo, -99);
  EXPECT_EQ(script, "previo");
  EXPECT_EQ(mensaje, "previo");
  EXPECT_TRUE(Lotes().empty());
}

struct CasoFalla {
  const char* sentencia;
  long nativo;
};

class ScriptFalla : public Script, public ::testing::WithParamInterface<CasoFalla> {};

TEST_P(ScriptFalla, DeshaceRegistraEnAuxErrYAvisa) {
  op.Responde(msg::OK, std::to_string(GetParam().nativo) + " : ");
  Corre({ins2, GetParam().sentencia});
  EXPECT_TRUE(fallo);
  EXPECT_EQ(nativo, GetParam().nativo);
  EXPECT_EQ(Filas("PRUEBA_SCRIPT"), 1);  // the first insert was undone too
  EXPECT_EQ(db.gCnn.NivelTransaccion(), 0);
  // The rollback closed the transaction the script opened: no error of its own is left.
  EXPECT_EQ(db.gCnn.Errors.Count(), 0);
  const std::vector<std::string> lotes = Lotes();
  ASSERT_GE(lotes.size(), 2u);
  EXPECT_EQ(lotes[1], "ROLLBACK TRANSACTION");

  ASSERT_EQ(op.Mostrados().size(), 1u);
  EXPECT_EQ(op.Ultimo().titulo, "Aviso al Operador!");
  EXPECT_EQ(op.Ultimo().botones, msg::Critical);
  EXPECT_EQ(op.Ultimo().texto, mensaje);
  EXPECT_EQ(mensaje.substr(mensaje.size() - 2), "\r\n");

  std::vector<Variant> aux = FilaAuxErr();
  ASSERT_EQ(aux.size(), 7u);
  EXPECT_EQ(aux[0], Variant(NombrePrograma()));
  EXPECT_EQ(aux[1].ComoEntero(), GetParam().nativo);
  EXPECT_EQ(Utf8Largo(aux[2].ComoTexto()), 250u);  // characters, padded
  EXPECT_EQ(aux[2].ComoTexto().substr(0, mensaje.size()), mensaje);
  EXPECT_EQ(aux[3], Variant(script));
  EXPECT_EQ(aux[5], Variant("sa"));
  EXPECT_FALSE(aux[6].IsNull());
}

INSTANTIATE_TEST_SUITE_P(
    Errores, ScriptFalla,
    ::testing::Values(
        CasoFalla{"INSERT INTO PRUEBA_SCRIPT (ID, NOMBRE, N) VALUES (1, 'otro', 1)", 2627},
        CasoFalla{"INSERT INTO PRUEBA_SCRIPT (ID, NOMBRE, N) VALUES (4, 'x', -1)", 547},
        CasoFalla{"INSERT INTO PRUEBA_SCRIPT (ID, NOMBRE, N) VALUES (4, NULL, 1)", 515},
        CasoFalla{"INSERT INTO PRUEBA_SCRIPT (ID, NOMBRE, N) VALUES (4, 'muy largo para diez', 1)",
                  8152}));

TEST_F(Script, ConLaOpcionDeDuplicadosNoSeMuestraNada) {
  Corre({ins2, "INSERT INTO PRUEBA_SCRIPT (ID, NOMBRE, N) VALUES (1, 'otro', 1)"}, true);
  EXPECT_TRUE(fallo);
  EXPECT_EQ(nativo, 2627);
  EXPECT_TRUE(op.Mostrados().empty());
  EXPECT_FALSE(mensaje.empty());
  EXPECT_EQ(mensaje.find("2627 : "), std::string::npos);  // the description alone
  std::vector<Variant> aux = FilaAuxErr();
  ASSERT_EQ(aux.size(), 7u);
  EXPECT_EQ(aux[2], Variant(std::string(250, ' ')));
  EXPECT_EQ(Filas("PRUEBA_SCRIPT"), 1);
}

TEST_F(Script, SinMensajeIgualDeshaceYRegistra) {
  Corre({ins2, "INSERT INTO PRUEBA_SCRIPT (ID, NOMBRE, N) VALUES (4, NULL, 1)"}, false, false);
  EXPECT_TRUE(fallo);
  EXPECT_TRUE(op.Mostrados().empty());
  EXPECT_EQ(Filas("AUX_ERR"), 1);
}

TEST_F(Script, ElMensajeNoListaElUltimoDeVariosErrores) {
  EstadoPrueba().fallos = 1;
  EstadoPrueba().nativo = 2627;
  EstadoPrueba().erroresPorFallo = 3;
  op.Responde(msg::OK);
  Corre({ins2});
  EXPECT_EQ(mensaje, "2627 : Falla provocada 1\r\n2627 : Falla provocada 2\r\n");
  EstadoPrueba().fallos = 1;
  EstadoPrueba().erroresPorFallo = 2;
  op.Responde(msg::OK);
  Corre({ins2});
  EXPECT_EQ(mensaje, "2627 : Falla provocada 1\r\n");
}

TEST_F(Script, UnCommitQueFallaEsUnaCorridaFallida) {
  // The child row breaks a deferred foreign key: each statement runs, the COMMIT refuses.
  op.Responde(msg::OK, "547 : ");
  Corre({ins2, "INSERT INTO PRUEBA_HIJO (ID, PADRE) VALUES (1, 99)"});
  EXPECT_TRUE(fallo);
  EXPECT_EQ(nativo, 547);
  EXPECT_EQ(Filas("PRUEBA_SCRIPT"), 1);
  EXPECT_EQ(Filas("PRUEBA_HIJO"), 0);
  EXPECT_EQ(db.gCnn.NivelTransaccion(), 0);
  const std::vector<std::string> lotes = Lotes();
  ASSERT_GE(lotes.size(), 3u);
  EXPECT_EQ(lotes[1], "COMMIT TRANSACTION");
  EXPECT_EQ(lotes[2], "ROLLBACK TRANSACTION");
  EXPECT_EQ(Filas("AUX_ERR"), 1);
}

TEST_F(Script, ElSegundoEjecutorEnviaAunUnTextoVacio) {
  bool f = true;
  long n = -1;
  gActualizarDatosScript2(db, "", f, n);
  EXPECT_FALSE(f);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Lotes(), (std::vector<std::string>{"BEGIN TRANSACTION \r\r\r", "COMMIT TRANSACTION"}));

  // A failure always shows the first error alone, and clears the errors at the end.
  EstadoPrueba().fallos = 1;
  EstadoPrueba().nativo = 515;
  EstadoPrueba().erroresPorFallo = 3;
  op.Responde(msg::OK);
  gActualizarDatosScript2(db, ins2, f, n);
  EXPECT_TRUE(f);
  EXPECT_EQ(n, 515);
  EXPECT_EQ(op.Ultimo().texto, "515 : Falla provocada 1\r\n");
  EXPECT_EQ(db.gCnn.Errors.Count(), 0);
  EXPECT_EQ(Filas("PRUEBA_SCRIPT"), 1);
}

}  // namespace
