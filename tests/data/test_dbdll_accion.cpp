// The voucher action trail: the entry row of the voucher being typed
// (inserted, rewritten, deleted, left behind on a reset, replaced when
// someone removed it) and the audit rows, with their exact statements.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/accion_cpte.h"
#include "data/servicios_sesion.h"
#include "data/sql_builders.h"
#include "platform/cls_sistema.h"
#include "platform/rutas.h"
#include "support/prueba_dbdll.h"

namespace {

class Accion : public PruebaDbDll {
 protected:
  void SetUp() override {
    PruebaDbDll::SetUp();
    gAccionCpte = {};
    Sesion().UsuarioActual = [] { return std::string("CAJERO"); };
    Sesion().FechaHoraServidor = [this] { return reloj; };
  }
  void TearDown() override {
    Sesion().UsuarioActual = nullptr;
    Sesion().FechaHoraServidor = nullptr;
    PruebaDbDll::TearDown();
  }
  // SYSTEMUSER of the entry rows, in order.
  std::vector<std::string> Notas() {
    std::vector<std::string> out;
    Recordset rs =
        Ejecutar("SELECT SYSTEMUSER FROM V_MV_CPTEACCIONES WHERE Tipo_accion = 'IN' ORDER BY ID");
    for (; rs.State() == ad::StateOpen && !rs.Eof(); rs.MoveNext())
      out.push_back(rs(0L).Value().ComoTexto());
    return out;
  }
  void Linea(const std::string& total, bool cierra = false) {
    std::string nota = total;
    RegistraAccionCpte(db, "FC", "0001000000017", nota, cierra, false);
    ultimaNota = nota;
  }

  Fecha reloj{2026, 12, 14, 13, 53, 24};
  std::string ultimaNota;
  const std::string pc = gEquipo().NombrePC();
};

TEST_F(Accion, LaPrimeraLineaAbreLaEntradaYLasSiguientesReescribenSuNota) {
  Linea("100");
  EXPECT_EQ(ultimaNota, "$ 100");
  EXPECT_EQ(
      Lotes(),
      (std::vector<std::string>{
          " INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,FECHAHORA,"
          "Usuario,PC,SYSTEMUSER) VALUES ('FC','0001000000017',0,'IN','14/12/2026 13:53:24',"
          "'CAJERO','" +
          pc + "','$ 100')"}));
  EXPECT_EQ(gAccionCpte.FechaHora, "14/12/2026 13:53:24");
  EXPECT_TRUE(gCamposSQL.empty());

  reloj = Fecha(2026, 12, 14, 13, 55, 0);
  Linea("250");
  EXPECT_EQ(ultimaNota, "14/12/2026 13:55:00 $ 250");
  const std::string donde =
      " where tc = 'FC' and Idcomprobante = '0001000000017' and Tipo_accion = 'IN' and "
      "FECHAHORA = '14/12/2026 13:53:24'";
  // One statement a line: the note rewritten (no read of the row first).
  EXPECT_EQ(Lotes(),
            (std::vector<std::string>{
                "update v_mv_cpteacciones set SYSTEMUSER = '14/12/2026 13:55:00 $ 250'" + donde}));
  EXPECT_EQ(Notas(), (std::vector<std::string>{"14/12/2026 13:55:00 $ 250"}));
  EXPECT_EQ(Valor("SELECT FECHAHORA FROM V_MV_CPTEACCIONES"),
            Variant(Fecha(2026, 12, 14, 13, 53, 24)));

  // The save closes the entry: the row goes and the next voucher starts anew.
  Linea("250", true);
  EXPECT_EQ(Lotes(), (std::vector<std::string>{"DELETE v_mv_cpteacciones" + donde}));
  EXPECT_TRUE(gAccionCpte.FechaHora.empty());
  EXPECT_EQ(Filas("V_MV_CPTEACCIONES"), 0);
  Linea("10", true);  // nothing open: nothing happens
  EXPECT_TRUE(Lotes().empty());
}

TEST_F(Accion, UnReinicioDejaLaFilaYNoEscribe) {
  Linea("100");
  std::string vacia;
  RegistraAccionCpte(db, "", "", vacia, false, true);
  EXPECT_TRUE(gAccionCpte.FechaHora.empty());
  Linea("5");
  EXPECT_EQ(Notas(), (std::vector<std::string>{"$ 100", "$ 5"}));
}

TEST_F(Accion, SiAlguienBorroLaFilaSeAbreOtra) {
  Linea("100");
  Ejecutar("DELETE FROM V_MV_CPTEACCIONES");
  reloj = Fecha(2026, 12, 14, 14, 0, 0);
  Linea("300");
  EXPECT_EQ(Notas(), (std::vector<std::string>{"14/12/2026 14:00:00 $ 300"}));
  EXPECT_EQ(gAccionCpte.FechaHora, "14/12/2026 14:00:00");
}

TEST_F(Accion, LasFilasDeAuditoria) {
  RegistraAbmCpte(db, "FC", "0001000000017", "0", false, false, false, "Error Fiscal");
  EXPECT_EQ(UltimoLote(),
            " INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,FECHAHORA,"
            "Usuario,PC,SYSTEMUSER) VALUES ('FC','0001000000017',0,'B','14/12/2026 13:53:24',"
            "'CAJERO','" +
                pc + "','Error Fiscal')");
  RegistraAbmCpte(db, "CBCT", "0001000000017", "12", true, true, false, "alta de O'Neil");
  RegistraAbmCpte(db, "FC", "0001000000017", "3 OR 1=1", false, true, true, "x");
  Recordset rs =
      Ejecutar("SELECT Tipo_accion, IdComplemento, SYSTEMUSER FROM V_MV_CPTEACCIONES ORDER BY ID");
  std::vector<std::string> filas;
  for (; !rs.Eof(); rs.MoveNext())
    filas.push_back(rs(0L).Value().ComoTexto() + "|" + rs(1L).Value().ComoTexto() + "|" +
                    rs(2L).Value().ComoTexto());
  EXPECT_EQ(filas, (std::vector<std::string>{"B|0|Error Fiscal", "A|12|alta de O'Neil", "M|0|x"}));
}

// The trail never stops the voucher, but an audit row it could not write is
// not lost in silence: each goes to the error log under its routine.
TEST_F(Accion, UnFalloNoMolestaAlLlamadorPeroQuedaEnElLog) {
  Ejecutar("DROP TABLE V_MV_CPTEACCIONES");
  std::filesystem::remove(DB_Dll::RutaLogErrores());
  Linea("100");
  RegistraAbmCpte(db, "FC", "1", "0", true, false, false, "x");
  EXPECT_TRUE(op.Mostrados().empty());
  EXPECT_EQ(db.gCnn.Errors.Count(), 0);
  std::ifstream f(DB_Dll::RutaLogErrores(), std::ios::binary);
  const std::string log(std::istreambuf_iterator<char>(f), {});
  EXPECT_NE(log.find("Rutina: - RegistraAccionCpte Mensaje Ha ocurrido el Siguiente Error"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Rutina: - RegistraAbmCpte Mensaje"), std::string::npos) << log;
  EXPECT_NE(log.find("V_MV_CPTEACCIONES"), std::string::npos) << log;
  EXPECT_NE(log.find(" : Ignorar"), std::string::npos) << log;
}

// ActualizaBuchon: the statement handed back for a caller's batch, or run;
// this computer's clock to the minute (not the server's); the action letter
// of each pair of flags; complement and entry number checked to be whole
// numbers.
TEST_F(Accion, ActualizaBuchonDevuelveLaSentenciaParaElLote) {
  Fecha::FijaReloj([] { return Fecha(2026, 12, 14, 9, 7, 41); });
  struct Restituye {
    ~Restituye() { Fecha::FijaReloj(nullptr); }
  } restituye;
  AccionBuchon a;
  a.TC = "  fc ";
  a.SucNroLetra = "0001000000017";
  a.IdComplemento = "0";
  a.lEsAlta = true;
  std::string sentencia = "sin tocar";
  ASSERT_TRUE(ActualizaBuchon(db, a, true, sentencia));
  EXPECT_EQ(sentencia,
            " INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,FECHAHORA,"
            "Usuario,PC,SYSTEMUSER,NUMEROASIENTO) VALUES ('fc','0001000000017',0,'A',"
            "'14/12/2026 09:07:00','CAJERO','" +
                pc + "','" + NombrePrograma() + "',0)");
  EXPECT_EQ(Filas("V_MV_CPTEACCIONES"), 0);
  // Two actions in the same minute carry the same time.
  Fecha::FijaReloj([] { return Fecha(2026, 12, 14, 9, 7, 59); });
  std::string otra;
  ASSERT_TRUE(ActualizaBuchon(db, a, true, otra));
  EXPECT_EQ(otra, sentencia);

  struct {
    bool alta, modificacion;
    const char* letra;
  } casos[] = {{true, true, "A"}, {true, false, "A"}, {false, true, "M"}, {false, false, "B"}};
  for (const auto& c : casos) {
    a.lEsAlta = c.alta;
    a.lEsModificacion = c.modificacion;
    a.NroAsiento = "  42 ";
    std::string sin = "sin tocar";
    ASSERT_TRUE(ActualizaBuchon(db, a, false, sin));
    EXPECT_EQ(sin, "sin tocar");
    EXPECT_EQ(Valor("SELECT Tipo_accion FROM V_MV_CPTEACCIONES ORDER BY ID DESC").ComoTexto(),
              c.letra);
  }
  EXPECT_EQ(Valor("SELECT NUMEROASIENTO FROM V_MV_CPTEACCIONES ORDER BY ID DESC").ComoEntero(), 42);
  EXPECT_EQ(Valor("SELECT FECHAHORA FROM V_MV_CPTEACCIONES ORDER BY ID DESC").ComoFecha(),
            Fecha(2026, 12, 14, 9, 7, 0));
}

TEST_F(Accion, ActualizaBuchonRechazaNumerosQueNoLoSonYAvisaSiNoEscribio) {
  AccionBuchon a;
  a.TC = "FC";
  a.SucNroLetra = "0001000000017";
  a.IdComplemento = "0); DELETE FROM V_MV_CPTE; --";
  std::string sentencia;
  Resultado r = ActualizaBuchon(db, a, false, sentencia);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.Rutina(), "ActualizaBuchon");
  a.IdComplemento = "0";
  a.NroAsiento = "12a";
  EXPECT_FALSE(ActualizaBuchon(db, a, true, sentencia));
  EXPECT_EQ(sentencia, "");
  EXPECT_EQ(Filas("V_MV_CPTEACCIONES"), 0);

  // A row that could not be written is a failure the caller hears of.
  a.NroAsiento = "";
  Ejecutar("DROP TABLE V_MV_CPTEACCIONES");
  r = ActualizaBuchon(db, a, false, sentencia);
  EXPECT_FALSE(r);
  EXPECT_NE(r.Descripcion().find("No se pudo registrar la acción del comprobante."),
            std::string::npos);
  EXPECT_TRUE(op.Mostrados().empty());
}

}  // namespace
