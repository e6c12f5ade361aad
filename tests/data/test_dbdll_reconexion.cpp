// The lost-connection protocol, against a backend that fails on purpose: the
// statement runner (native error 11), the recordset opener (E_FAIL, and 3709
// on a connection left cut), the row look-ups; the counters that bound the
// automatic repetitions, the question "Se perdio la conexion con la base de
// datos " and the operator's Yes and No.
#include <gtest/gtest.h>

#include "support/prueba_dbdll.h"

namespace {

class Reconexion : public PruebaDbDll {
 protected:
  // The exact question, for this instance's database and server.
  std::string Pregunta() const {
    return "\r\n\r\n\r\nSe perdio la conexion con la base de datos " + db.gDBName +
           "\r\n Servidor PRUEBA\r\n\r\n"
           "Elija SI para reintentar conectarse\r\nElija NO para cerrar la aplicacion\r\n\r\n\r\n";
  }
  void FallaLotes(int n, long nativo = 11, long numero = 0, bool corta = true) {
    EstadoPrueba().fallos = n;
    EstadoPrueba().nativo = nativo;
    EstadoPrueba().numero = numero;
    EstadoPrueba().corta = corta;
  }
  const std::string insercion = "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('K', 'v')";
};

TEST_F(Reconexion, ElEjecutorReconectaYRepiteHastaDosVeces) {
  FallaLotes(2);
  EXPECT_TRUE(db.EjecutaConsultaSQL(insercion));
  EXPECT_EQ(Filas("TA_CONFIGURACION"), 1);
  EXPECT_EQ(Lotes().size(), 3u);               // the failing run twice and the good one
  EXPECT_EQ(EstadoPrueba().aperturas, 2 + 1);  // the first open and two reopenings
  EXPECT_TRUE(op.Mostrados().empty());
  EXPECT_TRUE(db.gOpenFlag);
}

TEST_F(Reconexion, AlTercerCorteSeRindeYElErrorQuedaParaElLlamador) {
  FallaLotes(3);
  EXPECT_FALSE(db.EjecutaConsultaSQL(insercion));
  EXPECT_EQ(Filas("TA_CONFIGURACION"), 0);
  EXPECT_EQ(Lotes().size(), 3u);
  ASSERT_EQ(db.gCnn.Errors.Count(), 1);
  EXPECT_EQ(db.gCnn.Errors(0).NativeError, 11);
  EXPECT_TRUE(op.Mostrados().empty());
  EXPECT_EQ(salidas, 0);
}

TEST_F(Reconexion, UnaTransaccionNoSeReconectaNiSeRepite) {
  FallaLotes(1);
  EXPECT_FALSE(db.EjecutaConsultaSQL(std::string_view("COMMIT TRANSACTION")));
  EXPECT_EQ(Lotes().size(), 1u);
  EXPECT_EQ(EstadoPrueba().aperturas, 1);
  EXPECT_EQ(db.gCnn.Errors(0).NativeError, 11);
}

TEST_F(Reconexion, SiNoPuedeReabrirPreguntaTrasCuatroIntentosYSiReintenta) {
  FallaLotes(1);
  EstadoPrueba().aperturasFallidas = 4;
  op.Responde(msg::Yes, "Se perdio la conexion");
  EXPECT_TRUE(db.EjecutaConsultaSQL(insercion));
  EXPECT_EQ(Filas("TA_CONFIGURACION"), 1);
  // Four failed reopenings before the question; after the answer Yes the next one works.
  EXPECT_EQ(EstadoPrueba().aperturasFallidas, 0);
  ASSERT_EQ(op.Mostrados().size(), 1u);
  EXPECT_EQ(op.Ultimo().texto, Pregunta());
  EXPECT_EQ(op.Ultimo().titulo, "AVISO AL OPERADOR");
  EXPECT_EQ(op.Ultimo().botones, msg::YesNo | msg::Critical);
  EXPECT_EQ(salidas, 0);
}

TEST_F(Reconexion, ElNoDelOperadorTerminaElPrograma) {
  FallaLotes(1);
  EstadoPrueba().aperturasFallidas = 100;
  op.Responde(msg::No, "Se perdio la conexion");
  EXPECT_FALSE(db.EjecutaConsultaSQL(insercion));
  EXPECT_EQ(salidas, 1);
  EXPECT_FALSE(db.gOpenFlag);
  EXPECT_EQ(EstadoPrueba().aperturasFallidas, 100 - 4);
  ASSERT_EQ(db.gCnn.Errors.Count(), 1);  // the caller still reads the failure
}

TEST_F(Reconexion, AbrirRecordsetConEFailReabreYPasaAlCuadroDeErrores) {
  // With its counter at 2, a reopened connection goes straight to the error
  // report; the operator's retry then finds the connection working.
  FallaLotes(1, 11, ado::Falla);
  op.Responde(msg::Retry, "AbrirRecordset");
  Recordset rs;
  db.AbrirRecordset("SELECT * FROM TA_CONFIGURACION", rs, nullptr, 0, 1, -1, true);
  EXPECT_EQ(rs.State(), ad::StateOpen);
  EXPECT_EQ(EstadoPrueba().aperturas, 2);
  EXPECT_NE(op.Ultimo().texto.find("Falla provocada"), std::string::npos);
}

TEST_F(Reconexion, AbrirRecordsetSobreUnaConexionCortadaRecibe3709) {
  FallaLotes(1, 11, ado::Falla, true);
  EXPECT_THROW(db.gCnn.Execute("SELECT 1"), ErrorEjecucion);  // cut, the error left pending
  op.Responde(msg::Ignore, "(3709)");
  Recordset rs;
  db.AbrirRecordset("SELECT * FROM TA_CONFIGURACION", rs, nullptr, 0, 1, -1, true);
  EXPECT_EQ(EstadoPrueba().aperturas, 2);  // it reopened before reporting
  EXPECT_EQ(rs.State(), ad::StateClosed);  // ignore went past the open
  db.AbrirRecordset("SELECT * FROM TA_CONFIGURACION", rs, nullptr, 0, 1, -1, true);
  EXPECT_EQ(rs.State(), ad::StateOpen);
}

TEST_F(Reconexion, AbrirRecordsetPreguntaTrasDosReaperturasFallidas) {
  FallaLotes(1, 11, ado::Falla);
  EstadoPrueba().aperturasFallidas = 2;
  op.Responde(msg::Yes, "Se perdio la conexion");
  Recordset rs;
  db.AbrirRecordset("SELECT * FROM TA_CONFIGURACION", rs, nullptr, 0, 1, -1, true);
  EXPECT_EQ(rs.State(), ad::StateOpen);
  EXPECT_EQ(op.Mostrados().size(), 1u);

  FallaLotes(1, 11, ado::Falla);
  EstadoPrueba().aperturasFallidas = 2;
  op.Responde(msg::No, "Se perdio la conexion");
  db.AbrirRecordset("SELECT * FROM TA_CONFIGURACION", rs, nullptr, 0, 1, -1, true);
  EXPECT_EQ(rs.State(), ad::StateClosed);
  EXPECT_EQ(salidas, 1);
  EXPECT_EQ(op.Mostrados().size(), 2u);  // no error box after the No
}

TEST_F(Reconexion, LasBusquedasReconectanYPreguntanTrasDosReaperturas) {
  Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('K', 'v')");
  FallaLotes(1);
  EXPECT_TRUE(db.ExisteEnTabla("TA_CONFIGURACION", "K", "CLAVE"));
  EXPECT_EQ(EstadoPrueba().aperturas, 2);

  FallaLotes(1);
  EstadoPrueba().aperturasFallidas = 2;
  op.Responde(msg::Yes, "Se perdio la conexion");
  EXPECT_TRUE(db.ExisteEnTablaST("TA_CONFIGURACION", "K", "CLAVE"));
  EXPECT_EQ(op.Mostrados().size(), 1u);

  // DatosTabla opens through AbrirRecordset, which reconnects on its own.
  FallaLotes(1, 11, ado::Falla);
  op.Responde(msg::Retry, "AbrirRecordset");
  EXPECT_EQ(db.DatosTabla("TA_CONFIGURACION", "K", "VALOR", "CLAVE"), Variant("v"));
}

TEST_F(Reconexion, ReintentaConectarSobreUnaConexionCerrada) {
  db.gCnn.Close();
  db.ReintentaConectar();
  EXPECT_TRUE(db.gOpenFlag);
  EXPECT_EQ(db.gCnn.State(), ad::StateOpen);
  EXPECT_EQ(db.gCnn.CommandTimeout, 90);
  // A server that does not answer (E_FAIL) ends it quietly.
  EstadoPrueba().aperturasFallidas = 1;
  db.ReintentaConectar();
  EXPECT_FALSE(db.gOpenFlag);
  EXPECT_TRUE(op.Mostrados().empty());
}

}  // namespace
