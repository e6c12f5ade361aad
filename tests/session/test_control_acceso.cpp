// The access log: the row written at start and completed at the end.
#include <gtest/gtest.h>

#include "platform/cls_sistema.h"
#include "platform/encoding.h"
#include "platform/rutas.h"
#include "tests/session/sesion_bd.h"

namespace {

using prueba::PruebaSesion;

// Follows a row of the access log from the session's start to its end. Registering the entry takes
// the user from the main connection, writes a row and keeps its id in gIdControlAcceso;
// registering the exit completes that row. The id therefore links the two calls, and a second
// entry closes the row of the first. The fixture adds a menu task for one user and an open session
// of another terminal, which must stay open.
class ControlAcceso : public PruebaSesion {
 protected:
  void SetUp() override {
    // The base class goes first because the inserts below need its open database.
    PruebaSesion::SetUp();
    Ejecutar(
        "INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('V01', 'V_MV_TRAKOS', 'Punto de "
        "Venta')");
    Ejecutar("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ana', 'V01')");
    // A session of another terminal, still running.
    Ejecutar(
        "INSERT INTO Control_Acceso (Maquina, Usuario, Formulario, Ingreso) VALUES ('CAJA9', "
        "'LUIS', 'V_MV_TRAKOS', '2026-01-02 08:00:00')");
  }
  Recordset Fila(int32_t id) {
    return Ejecutar("SELECT * FROM Control_Acceso WHERE id = " + std::to_string(id));
  }
};

TEST_F(ControlAcceso, FilaDeEntradaYDeSalida) {
  // A wrong user on purpose: the entry must replace it with the connection's.
  gUsuarioActual = "otro";
  // Together with the cut to whole minutes below, this leaves room for an entry time stored
  // without seconds: 10:05:30 becomes 10:04:30 and then 10:04:00 as the lower bound.
  const Fecha antes = Fecha::Ahora().AgregaSegundos(-60);
  ModGlobal::RegistraControlAcceso();
  EXPECT_EQ(gUsuarioActual, "ana");
  ASSERT_NE(gIdControlAcceso, 0);
  {
    Recordset rs = Fila(gIdControlAcceso);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs("Maquina").Value().ComoTexto(), MayusculasUtf8(gEquipo().NombrePC()));
    EXPECT_EQ(rs("Usuario").Value().ComoTexto(), "ANA");
    EXPECT_EQ(rs("Formulario").Value().ComoTexto(), "V_MV_TRAKOS");
    // The task is the menu name reached through the user's row in TA_TAREAS, in capitals.
    // NombreUsuario keeps the case as given, while Usuario is in capitals.
    EXPECT_EQ(rs("Tarea").Value().ComoTexto(), "PUNTO DE VENTA");
    EXPECT_EQ(rs("NombreUsuario").Value().ComoTexto(), "ana");
    const Fecha ingreso = rs("Ingreso").Value().ComoFecha();
    EXPECT_GE(ingreso, Fecha(antes.Anio(), antes.Mes(), antes.Dia(), antes.Hora(), antes.Minuto()));
    EXPECT_LE(ingreso, Fecha::Ahora());
    EXPECT_TRUE(rs("EGRESO").Value().IsNull());
  }

  ModGlobal::RegistraEgresoUsuario();
  const Variant egreso = Fila(gIdControlAcceso)("EGRESO").Value();
  EXPECT_FALSE(egreso.IsNull());
  // The other terminal's session is left running.
  EXPECT_TRUE(Valor("SELECT EGRESO FROM Control_Acceso WHERE Maquina = 'CAJA9'").IsNull());

  // A second end changes nothing.
  Ejecutar("UPDATE Control_Acceso SET EGRESO = '2026-01-01 00:00:00' WHERE id = " +
           std::to_string(gIdControlAcceso));
  // The exit was set to a fixed past date, so a rewrite would show as the current time.
  ModGlobal::RegistraEgresoUsuario();
  EXPECT_EQ(Fila(gIdControlAcceso)("EGRESO").Value().ComoFecha(), Fecha(2026, 1, 1));
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(ControlAcceso, CambioDeUsuarioCierraLaSesionAnterior) {
  ModGlobal::RegistraControlAcceso();
  const int32_t primera = gIdControlAcceso;
  gDB().gUsuario = "luis";
  // No exit is registered in between: the new entry itself must complete the earlier row.
  ModGlobal::RegistraControlAcceso();
  EXPECT_NE(gIdControlAcceso, primera);
  EXPECT_FALSE(Fila(primera)("EGRESO").Value().IsNull());
  Recordset rs = Fila(gIdControlAcceso);
  EXPECT_TRUE(rs("EGRESO").Value().IsNull());
  EXPECT_EQ(rs("NombreUsuario").Value().ComoTexto(), "luis");
  // This user has no row in TA_TAREAS, so the task stays empty.
  EXPECT_EQ(rs("Tarea").Value().ComoTexto(), "");
  // The other terminal's row plus the two written here.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM Control_Acceso").ComoEntero(), 3);
}

TEST_F(ControlAcceso, TareaDelAdministradorYDeOtroProceso) {
  gDB().gUsuario = "o'neil";
  // The user matches the database name except for case, and then the task is the program's name.
  // The apostrophe also checks that both texts survive inside the SQL.
  gDB().gDBName = "O'NEIL";
  // The argument takes the place of the default process name and is stored in capitals.
  ModGlobal::RegistraControlAcceso("Liquidaciones");
  Recordset rs = Fila(gIdControlAcceso);
  EXPECT_EQ(rs("Tarea").Value().ComoTexto(), MayusculasUtf8(NombrePrograma()));
  EXPECT_EQ(rs("Formulario").Value().ComoTexto(), "LIQUIDACIONES");
  EXPECT_EQ(rs("Usuario").Value().ComoTexto(), "O'NEIL");
}

}  // namespace

// The access log's statement takes Oracle's form only on an Oracle connection.
TEST(AdaptaSentenciaOracle, SoloSobreConexionOracle) {
  const std::string sentencia = "Select TOP 1 * from Control_Acceso  with(nolock) ";
  // The connection object is global, so its text is put back at the end for whatever runs next in
  // the process.
  const std::string anterior = gDB().gConnString;
  gDB().gConnString = "PROVIDER=SQLOLEDB;Server=(local);Database =pdv;UId=;Pwd=;";
  EXPECT_EQ(ModGlobal::AdaptaSentenciaOracle(sentencia), sentencia);
  gDB().gConnString = "Provider=OraOLEDB.Oracle.1;Data Source=pdv;User Id=u;Password=p;";
  // "TOP 1" is taken out, leaving two spaces behind, and its number moves to a ROWNUM condition at
  // the end.
  EXPECT_EQ(ModGlobal::AdaptaSentenciaOracle(sentencia),
            "Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 ");
  EXPECT_EQ(ModGlobal::AdaptaSentenciaOracle("len"), "LENGTH");
  gDB().gConnString = anterior;
}
