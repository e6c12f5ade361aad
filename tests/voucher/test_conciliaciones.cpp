// The bank-reconciliation guard: entry lines of an account inside a
// finalised reconciliation (demo: account 110701, 01/11/2026 to 30/11/2026,
// reconciliation 1; December's is still open) may not be added, changed or
// removed; the guard reads the statements a save is about to run, and never
// lets a save through after an error.
#include <gtest/gtest.h>

#include "session/globales.h"
#include "tests/voucher/ast_prueba.h"
#include "voucher/mod_conciliaciones.h"

namespace {

const char* const kAviso =
    "La cuenta 110701 se encuentra en la Conciliación Nro 1 (01/11/2026 - 30/11/2026) la misma se "
    "encuentra finalizada, por lo que su acción será cancelada.  Para completarla deberá solicitar "
    "la apertura momentanea de dicha conciliación";

// An entry line as the save writes it.
std::string Insert(const std::string& cuenta, const std::string& fecha,
                   const std::string& importe = "1000", const std::string& dh = "D") {
  return "INSERT INTO MV_ASIENTOS (TC,SUCURSAL,NUMERO,LETRA,SECUENCIA,CUENTA,[DEBE-HABER],IMPORTE,"
         "FECHA,[NUMERO ASIENTO]) VALUES ('FC','0001','00000099','A',1,'" +
         cuenta + "','" + dh + "'," + importe + ",'" + fecha + "',7)";
}

class Conciliaciones : public prueba::PruebaAst {
 protected:
  void SetUp() override {
    PruebaAst::SetUp();
    Ejecutar("DELETE FROM MV_ASIENTOS");
    // Invoice 50 in November (reconciled) and 60 in December.
    for (const auto& [numero, fecha, importe] :
         {std::tuple{"00000050", "2026-11-15 00:00:00", "1000"},
          {"00000060", "2026-12-10 00:00:00", "300"}}) {
      LineaDeAsiento("FC", "0001", numero, "A", 1, "110701", "D", importe, 1, {{"FECHA", fecha}});
      LineaDeAsiento("FC", "0001", numero, "A", 2, "C0001", "H", importe, 1, {{"FECHA", fecha}});
    }
  }
  // Expects the refusal naming account 110701 and reconciliation 1.
  void EsperaAviso() { operador.Responde(msg::OK, kAviso); }
  static bool Alta(const std::vector<std::string>& s) {
    return ModConciliaciones::ValidaConciliacionFinalizada(s, true, false);
  }
  static bool Modificacion(const std::vector<std::string>& s) {
    return ModConciliaciones::ValidaConciliacionFinalizada(s, false, true);
  }
  static bool Baja(const std::vector<std::string>& s) {
    return ModConciliaciones::ValidaConciliacionFinalizada(s, false, false);
  }
};

TEST_F(Conciliaciones, SinLineasDeAsientoNoLeeLaBase) {
  LiberaDB();  // any read would fail and be reported
  EXPECT_TRUE(Alta({"", "INSERT INTO V_MV_CPTE (TC) VALUES ('FC')",
                    "UPDATE MV_ASIENTOS SET CONCILIADO = 1 WHERE TC = 'FC'"}));
  EXPECT_TRUE(Baja({"DELETE V_MV_STOCK WHERE TC = 'FC'"}));
}

TEST_F(Conciliaciones, AltaDentroDelPeriodoFinalizadoSeRechaza) {
  const struct {
    const char* cuenta;
    const char* fecha;
    bool pasa;
  } casos[] = {{"110701", "15/11/2026", false},
               {"110701", "01/11/2026", false},           // on FECHAD
               {"110701", "30/11/2026", false},           // on FECHAH
               {"110701", "30/11/2026 18:30:00", false},  // any time of that day
               {"110701", "31/10/2026", true},
               {"110701", "01/12/2026", true},   // December is still open
               {"110707", "15/11/2026", true}};  // another account
  for (const auto& c : casos) {
    if (!c.pasa) EsperaAviso();
    EXPECT_EQ(Alta({"", Insert(c.cuenta, c.fecha)}), c.pasa) << c.cuenta << " " << c.fecha;
  }
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al Usuario");
  EXPECT_EQ(operador.Ultimo().botones, msg::OKOnly | msg::Information);
}

TEST_F(Conciliaciones, LeeLasSentenciasComoSonNoPorPosicionDeTexto) {
  // Markers and column names in any case; a table that begins with MV_ASIENTOS.
  EsperaAviso();
  EXPECT_FALSE(Alta({"insert into mv_asientos (cuenta, fecha) values ('110701', '15/11/2026')"}));
  EsperaAviso();
  EXPECT_FALSE(
      Alta({"INSERT INTO MV_ASIENTOSCCOSTO (CUENTA,IDCCOSTO,FECHA) VALUES "
            "('110701','   1','15/11/2026')"}));
  // A comma inside a quoted value does not shift the columns after it.
  EsperaAviso();
  EXPECT_FALSE(
      Alta({"INSERT INTO MV_ASIENTOS (TC,DETALLE,CUENTA,FECHA) VALUES "
            "('FC','Cobranza, cuota 1','110701','15/11/2026')"}));
  // The account as the last column, and a first value that is a number.
  EsperaAviso();
  EXPECT_FALSE(
      Alta({"INSERT INTO MV_ASIENTOS (SECUENCIA,FECHA,CUENTA) VALUES (1,'15/11/2026','110701')"}));
  // Several statements in one element (a counter-entry): the second one is read too.
  EsperaAviso();
  EXPECT_FALSE(
      Alta({"\r\r" + Insert("C0001", "15/11/2026") + "\r\r" + Insert("110701", "15/11/2026") +
            "\r\nUPDATE MV_ASIENTOS SET CONCILIADO = 1 WHERE TC = 'NCPE'"}));
  // Without an account column there is nothing to check.
  EXPECT_TRUE(Alta({"INSERT INTO MV_ASIENTOS (TC,FECHA) VALUES ('FC','15/11/2026')"}));
}

TEST_F(Conciliaciones, DosLineasSoloSeAvisaLaPrimera) {
  EsperaAviso();
  EXPECT_FALSE(Alta({Insert("110701", "15/11/2026"), Insert("110701", "16/11/2026")}));
  EXPECT_EQ(operador.Mostrados().size(), 1u);
}

TEST_F(Conciliaciones, BajaDeLineasConciliadas) {
  EsperaAviso();
  EXPECT_FALSE(Baja({"DELETE MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000050'"}));
  EsperaAviso();
  EXPECT_FALSE(Baja({"DELETE FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000050'"}));
  EsperaAviso();
  EXPECT_FALSE(Baja({"delete  from  mv_asientos  where NUMERO = '00000050'"}));
  EXPECT_TRUE(Baja({"DELETE MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000060'"}));
  EXPECT_TRUE(Baja({"DELETE MV_ASIENTOS ", "DELETE MV_ASIENTOSCCOSTO WHERE 1=1"}));
}

TEST_F(Conciliaciones, ModificacionDebeReponerLaLineaIgual) {
  const std::string borra = "DELETE MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000050'";
  // Put back unchanged (the customer line too): accepted.
  EXPECT_TRUE(Modificacion({borra, Insert("110701", "15/11/2026", "1000", "D"),
                            Insert("C0001", "15/11/2026", "1000", "H")}));
  // Another amount, another mark or no insert for the account: refused.
  EsperaAviso();
  EXPECT_FALSE(Modificacion({borra, Insert("110701", "15/11/2026", "999", "D")}));
  EsperaAviso();
  EXPECT_FALSE(Modificacion({borra, Insert("110701", "15/11/2026", "1000", "H")}));
  EsperaAviso();
  EXPECT_FALSE(Modificacion({borra, Insert("C0001", "15/11/2026", "1000", "H")}));
  // December's lines change freely; a new reconciled line on an account no
  // removed line carries is refused.
  const std::string diciembre = "DELETE MV_ASIENTOS WHERE NUMERO = '00000060' AND CUENTA = 'C0001'";
  EXPECT_TRUE(Modificacion({diciembre, Insert("C0001", "11/12/2026", "350", "H")}));
  EsperaAviso();
  EXPECT_FALSE(Modificacion({diciembre, Insert("110701", "20/11/2026")}));
}

TEST_F(Conciliaciones, UnErrorNuncaDejaPasarElGuardado) {
  Ejecutar("DROP VIEW VT_CUENTAS_CONC");
  // Leaving the data layer's box and then the guard's: the save does not go ahead.
  operador.Responde(msg::Abort, "VT_CUENTAS_CONC");
  operador.Responde(msg::Abort, "cerrado");
  EXPECT_FALSE(Alta({Insert("110701", "15/11/2026")}));
  // Ignoring the errors goes on with the next line, but the answer stays no.
  operador.Responde(msg::Ignore, "VT_CUENTAS_CONC");
  operador.Responde(msg::Ignore, "cerrado");
  operador.Responde(msg::Ignore, "VT_CUENTAS_CONC");
  operador.Responde(msg::Ignore, "cerrado");
  EXPECT_FALSE(Alta({Insert("110707", "15/11/2026"), Insert("C0001", "15/11/2026")}));
  operador.Responde(msg::Abort, "VT_CUENTAS_CONC");
  operador.Responde(msg::Abort, "cerrado");
  EXPECT_FALSE(Baja({"DELETE MV_ASIENTOS WHERE NUMERO = '00000060'"}));
}

TEST(PosicionEnLista, PosicionDelNombre) {
  EXPECT_EQ(ModConciliaciones::PosicionEnLista(" TC, CUENTA ,Fecha", "cuenta", ","), 2);
  EXPECT_EQ(ModConciliaciones::PosicionEnLista("TC,CUENTA,Fecha", "FECHA", ","), 3);
  EXPECT_EQ(ModConciliaciones::PosicionEnLista("TC,CUENTA", "IMPORTE", ","), 0);
  EXPECT_EQ(ModConciliaciones::PosicionEnLista("", "TC", ","), 0);
  EXPECT_EQ(ModConciliaciones::PosicionEnLista("A | B | C", "c", "|"), 3);
}

}  // namespace
