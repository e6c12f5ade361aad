// The group copy of master rows between three database files: this point of
// sale, a second one and a third one (the group server in one case).
#include "sync/grupos_emp.h"
#include "sync/sincro_prueba.h"

// Copies master rows from the local database into two more database files, each registered as a
// point of sale in V_TA_TPV, and checks what arrives there. A test changes settings or rows in
// local, calls Copia and then reads pos2 and pos3 directly. Of the operation codes, 2 writes the
// row whether or not the target has it, 1 updates it and 3 deletes it.
class PruebaGrupo : public PruebaSincro {
 public:
  void SetUp() override {
    PruebaSincro::SetUp();
    Abre(pos2, "pos2.db");
    Abre(pos3, "pos3.db");
    // The code is right-aligned in four characters, and later tests address these rows with the
    // same leading blanks. DBNAME takes the opened file's own gDBName, so the copy lands in the
    // database the test reads.
    Ejecuta(local, "INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, DBNAME, INTERNET, BAJA) VALUES ('   2', 'Caja 2', '(local)', " +
                       DB_Dll::SQLValue(pos2.gDBName) + ", 0, 0)");
    Ejecuta(local, "INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, DBNAME, INTERNET, BAJA) VALUES ('   3', 'Caja 3', '(local)', " +
                       DB_Dll::SQLValue(pos3.gDBName) + ", 0, 0)");
    // The doubled quote stores TUBO 1/2' PVC. An apostrophe inside the value makes the copy fail
    // or alter the text if it is not quoted again on the way out.
    Ejecuta(local, "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, COSTO, PRECIO1, SUSPENDIDO) "
                   "VALUES ('A1', 'TUBO 1/2'' PVC', 12.5, 1234.5678, 1)");
  }
  // The key value carries its own SQL quotes because it goes into the WHERE text as it is: the
  // default gives IDARTICULO = 'A1'. It fills the first of six key slots, and blank slots add
  // nothing to the condition.
  Resultado Copia(int operacion, const std::string& clave = "'A1'", const std::string& condicion = {}) {
    ModGruposEmp g(ctx, srv);
    std::string tabla = "V_MA_ARTICULOS";
    return g.ReplicaEnEmpresasGrupo(tabla, operacion, {clave, "", "", "", "", ""}, condicion);
  }
  DB_Dll pos2, pos3;
};

TEST_F(PruebaGrupo, InsertaActualizaSoloLoCambiadoYBorraEnCadaPuntoDeVenta) {
  ASSERT_TRUE(Copia(2));
  for (DB_Dll* d : {&pos2, &pos3}) {
    EXPECT_EQ(Valor(*d, "SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A1'"), "TUBO 1/2' PVC");
    // The expected text is built through Variant, so it follows that class's number format instead
    // of one typed by hand.
    EXPECT_EQ(Valor(*d, "SELECT COSTO FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A1'"), Variant(12.5).ComoTexto());
    EXPECT_EQ(Valor(*d, "SELECT PRECIO1 FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A1'"), Variant(1234.5678).ComoTexto());
    EXPECT_EQ(Cuenta(*d, "V_MA_ARTICULOS", "SUSPENDIDO = 1"), 1);
  }
  // A target that differs only in letter case keeps its text; a changed price is written.
  Ejecuta(pos2, "UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'tubo 1/2'' pvc', PuntoPedido = 7");
  // Now the source differs from pos2 in letter case, PuntoPedido and COSTO, and from pos3 in COSTO
  // alone, so a single update run meets both a field to leave and fields to write.
  Ejecuta(local, "UPDATE V_MA_ARTICULOS SET COSTO = 13.75");
  ASSERT_TRUE(Copia(1));
  EXPECT_EQ(Valor(pos2, "SELECT DESCRIPCION FROM V_MA_ARTICULOS"), "tubo 1/2' pvc");
  EXPECT_EQ(Valor(pos2, "SELECT COSTO FROM V_MA_ARTICULOS"), Variant(13.75).ComoTexto());
  EXPECT_EQ(Valor(pos2, "SELECT PUNTOPEDIDO FROM V_MA_ARTICULOS"), "0");  // differed from the source: written
  EXPECT_EQ(Valor(pos3, "SELECT COSTO FROM V_MA_ARTICULOS"), Variant(13.75).ComoTexto());

  ASSERT_TRUE(Copia(3));
  EXPECT_EQ(Cuenta(pos2, "V_MA_ARTICULOS"), 0);
  EXPECT_EQ(Cuenta(pos3, "V_MA_ARTICULOS"), 0);
  EXPECT_TRUE(op.Mostrados().empty());
}

TEST_F(PruebaGrupo, PuntoDeVentaInalcanzableSeAvisaYLosDemasSeEscriben) {
  Ejecuta(local, "INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, DBNAME, INTERNET, BAJA) "
                 "VALUES ('  25', 'Caja remota', 'sucursal-caida:1433', 'POS25', 0, 0)");
  // The answer is queued before the copy runs, together with a piece of the text the box must
  // show.
  op.Responde(msg::OK, "No se pudo conectar al Punto de trakos Caja remota");
  const Resultado r = Copia(2);
  // One unreachable point of sale makes the whole result false, yet the loop goes on and the other
  // two targets still get their row.
  EXPECT_FALSE(r);
  EXPECT_EQ(Cuenta(pos2, "V_MA_ARTICULOS"), 1);
  EXPECT_EQ(Cuenta(pos3, "V_MA_ARTICULOS"), 1);
  EXPECT_EQ(op.Ultimo().titulo, "Aviso al operador");
  // The attempt leaves its outcome on the V_TA_TPV row: CONECTADO 0 and a detection time for the
  // one that failed, CONECTADO 1 for one that answered.
  EXPECT_EQ(Cuenta(local, "V_TA_TPV", "CODIGO = '  25' AND CONECTADO = 0 AND ULTIMA_DETECCION IS NOT NULL"), 1);
  EXPECT_EQ(Cuenta(local, "V_TA_TPV", "CODIGO = '   2' AND CONECTADO = 1"), 1);
}

TEST_F(PruebaGrupo, ExcepcionesYServidorDelGrupo) {
  // This flag takes one point of sale out of the article copy; being left out is no failure, so
  // Copia still returns true.
  Ejecuta(local, "UPDATE V_TA_TPV SET OL_ExceptoArticulos = 1 WHERE CODIGO = '   3'");
  ASSERT_TRUE(Copia(2));
  EXPECT_EQ(Cuenta(pos2, "V_MA_ARTICULOS"), 1);
  EXPECT_EQ(Cuenta(pos3, "V_MA_ARTICULOS"), 0);

  // The third file as the group server, which takes inserts and deletions only.
  Ejecuta(local, "DELETE FROM V_TA_TPV WHERE CODIGO = '   3'");
  // With row 3 deleted from V_TA_TPV, pos3 can be reached only through these GRP_ settings.
  Configura(local, "GRP_Deshabilitado", "0");
  Configura(local, "GRP_Tablas", "V_MA_ARTICULOS|");
  // The middle digit governs updates: with "101" the server keeps COSTO 12.5 after the source
  // moves to 99, while "111" in the next test lets the 99 through.
  Configura(local, "GRP_Tipos", "101");
  Configura(local, "GRP_Server", "(local)");
  Configura(local, "GRP_Base", pos3.gDBName);
  ASSERT_TRUE(Copia(2));
  EXPECT_EQ(Cuenta(pos3, "V_MA_ARTICULOS"), 1);
  Ejecuta(local, "UPDATE V_MA_ARTICULOS SET COSTO = 99");
  // Operation 2 finds the row already present in both targets, so it acts as an update: pos2 takes
  // 99 and the group server refuses it.
  ASSERT_TRUE(Copia(2));
  EXPECT_EQ(Valor(pos2, "SELECT COSTO FROM V_MA_ARTICULOS"), "99");
  EXPECT_EQ(Valor(pos3, "SELECT COSTO FROM V_MA_ARTICULOS"), Variant(12.5).ComoTexto());
  ASSERT_TRUE(Copia(3));
  EXPECT_EQ(Cuenta(pos3, "V_MA_ARTICULOS"), 0);
}

// The group server's name, database and user are read as stored (its
// messages name them so); the connection drops the blanks around them, so
// the rows arrive however they were typed.
TEST_F(PruebaGrupo, ElServidorDelGrupoSeLeeComoEstaGuardado) {
  Ejecuta(local, "DELETE FROM V_TA_TPV WHERE CODIGO = '   3'");
  Configura(local, "GRP_Deshabilitado", "0");
  Configura(local, "GRP_Tablas", "V_MA_ARTICULOS|");
  Configura(local, "GRP_Tipos", "111");
  Configura(local, "GRP_Server", "(local) ");
  Configura(local, "GRP_Base", " " + pos3.gDBName + " ");
  Configura(local, "GRP_User", "sa ");
  ASSERT_TRUE(Copia(2));
  EXPECT_EQ(Cuenta(pos3, "V_MA_ARTICULOS"), 1);
  Ejecuta(local, "UPDATE V_MA_ARTICULOS SET COSTO = 99");
  ASSERT_TRUE(Copia(2));
  EXPECT_EQ(Valor(pos3, "SELECT COSTO FROM V_MA_ARTICULOS"), "99");
}

TEST_F(PruebaGrupo, SinClaveNiCondicionNoSeCopiaNada) {
  // A deletion is the costliest operation to run without a key, since a DELETE with no WHERE
  // empties the table; the copy must stop before touching any target.
  const Resultado r = Copia(3, "");
  EXPECT_FALSE(r);
  EXPECT_NE(r.Descripcion().find("necesita la clave"), std::string::npos);
  // A condition alone is enough; "where" in any case is used as it is.
  ASSERT_TRUE(Copia(2, "", "where IDARTICULO = 'A1'"));
  EXPECT_EQ(Cuenta(pos2, "V_MA_ARTICULOS"), 1);
}

// The derived key follows the spelling of the table name: V_TA_BANCOS gives IDBANCO and
// V_TA_Bancos gives IDBanco. MV_XYZ gives no key at all.
TEST(GruposEmp, ClavesYCondicion) {
  struct {
    const char* tabla;
    std::vector<std::string> claves;
  } casos[] = {{"V_MA_ARTICULOS", {"IDARTICULO"}},
               {"@ADMIN_V_MA_ARTICULOS", {"IDARTICULO"}},
               {"V_TA_BANCOS", {"IDBANCO"}},
               {"V_TA_Bancos", {"IDBanco"}},
               {"V_TA_Cajas", {"IDCajas"}},
               {"MA_CUENTASSUC", {"CODIGO", "SUCURSAL"}},
               {"MA_CUEXYZ", {"CODIGO"}},
               {"MA_ZZZ", {"Codigo"}},
               {"TA_PAISES", {"CODIGO"}},
               {"MV_XYZ", {}},
               {"P_TA_Areas", {"IDAreas"}},
               {"P_TA_Grupos", {"IDGrupo"}},
               {"V_MA_PRECIOS", {"IDLISTA", "TipoLista", "IDARTICULO"}}};
  for (const auto& c : casos) {
    const auto k = ModGruposEmp::CamposClaveTabla(c.tabla);
    std::vector<std::string> r;
    // Unused key slots come back blank and are dropped before comparing.
    for (const auto& x : k)
      if (!x.empty()) r.push_back(x);
    EXPECT_EQ(r, c.claves) << c.tabla;
  }
  EXPECT_EQ(ModGruposEmp::Condicion("", ModGruposEmp::CamposClaveTabla("V_MA_ARTICULOS"), {"'A1'", "", "", "", "", ""}),
            " WHERE IDARTICULO = 'A1'");
  // Values pair with key columns by position. The second value is blank, so TipoLista drops out
  // while 'A1' still goes to IDARTICULO, and the caller's own condition comes first.
  EXPECT_EQ(ModGruposEmp::Condicion("X = 1", ModGruposEmp::CamposClaveTabla("V_MA_PRECIOS"), {"'1'", "", "'A1'", "", "", ""}),
            " WHERE X = 1 AND IDLISTA = '1' AND IDARTICULO = 'A1'");
}

TEST_F(PruebaGrupo, TablasReplicablesYColumnas) {
  EXPECT_FALSE(ModGruposEmp::TablaReplicable(local, "ma_cuentas_servicios"));
  Configura(local, "GRP_Deshabilitado", "0");
  EXPECT_TRUE(ModGruposEmp::TablaReplicable(local, "MA_CUENTAS_SERVICIOS"));
  Configura(local, "GRP_Tablas", "V_MA_ARTICULOS|V_MA_PRECIOS");
  EXPECT_TRUE(ModGruposEmp::TablaReplicable(local, "V_MA_ARTICULOS"));
  // A name counts only with its closing bar: V_MA_ARTICULOS has one in this list, V_MA_PRECIOS at
  // the end does not.
  EXPECT_FALSE(ModGruposEmp::TablaReplicable(local, "V_MA_PRECIOS"));
  // Accepted although GRP_Tablas does not name it.
  EXPECT_TRUE(ModGruposEmp::TablaReplicable(local, "V_MV_CPTE_ELECTRONICOS"));
  std::string tipos;
  // The names passed in are left out of the column list, matched whole: "ID" does not remove
  // IDRUBRO.
  EXPECT_EQ(ModGruposEmp::VerificaCampos(local, "V_TA_RUBROS", {"ID", "IMAGEN", "", "", ""}, false,
                                         tipos),
            "IDRUBRO,DESCRIPCION,PESABLE");
  EXPECT_EQ(ModGruposEmp::VerificaCampos(local, "V_TA_RUBROS", {"DESCRIPCION", "", "", "", ""},
                                         true, tipos),
            "[IDRUBRO],[PESABLE]");
  // One type number per returned column, in the same order: 200 for IDRUBRO and 11 for PESABLE.
  EXPECT_EQ(tipos, "200,11");
}
