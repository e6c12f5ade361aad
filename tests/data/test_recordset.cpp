// Recordsets as ADO client cursors: position and moves, fields by name and
// index with their ADO types and sizes, values as the declared types give
// them, and the updates of the single-table shapes the system writes.
#include <gtest/gtest.h>

#include "platform/error_info.h"
#include "support/base_prueba.h"

namespace {

class Recordsets : public PruebaConBase {
 protected:
  void SetUp() override {
    PruebaConBase::SetUp();
    Ejecutar("CREATE TABLE TIPOS (ID INT IDENTITY(1,1), C CHAR(4), V VARCHAR(20) CONSTRAINT DF_V DEFAULT ('nuevo'), T TEXT, I INT, S SMALLINT, "
             "Y TINYINT, G BIGINT, B BIT, M MONEY, D DECIMAL(18,2), F FLOAT, FH DATETIME, IM IMAGE)");
  }
  long Codigo(std::function<void()> f) {
    try {
      f();
    } catch (const ErrorEjecucion& e) {
      return e.Info().Number;
    }
    return 0;
  }
};

TEST_F(Recordsets, PosicionYMovimientos) {
  Recordset vacio = Ejecutar("SELECT * FROM TA_CONFIGURACION");
  EXPECT_TRUE(vacio.Bof());
  EXPECT_TRUE(vacio.Eof());
  EXPECT_EQ(vacio.RecordCount(), 0);
  EXPECT_EQ(Codigo([&] { vacio.MoveFirst(); }), ado::BofEof);
  EXPECT_EQ(Codigo([&] { (void)vacio("CLAVE").Value(); }), ado::BofEof);

  Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('A', '1') "
           "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('B', '2') "
           "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('C', '3')");
  Recordset rs;
  rs.Open("SELECT CLAVE, VALOR FROM TA_CONFIGURACION with(nolock) ORDER BY CLAVE", cnn, ad::OpenForwardOnly,
          ad::LockReadOnly);
  EXPECT_EQ(rs.State(), ad::StateOpen);
  EXPECT_EQ(rs.RecordCount(), 3);
  std::string leido;
  for (; !rs.Eof(); rs.MoveNext()) leido += rs("clave").Value().ComoTexto();
  EXPECT_EQ(leido, "ABC");
  EXPECT_EQ(Codigo([&] { rs.MoveNext(); }), ado::BofEof);
  rs.MoveLast();
  EXPECT_EQ(rs(1L).Value().ComoTexto(), "3");
  rs.MovePrevious();
  rs.MovePrevious();
  rs.MovePrevious();
  EXPECT_TRUE(rs.Bof());
  EXPECT_EQ(Codigo([&] { rs.MovePrevious(); }), ado::BofEof);
  rs.MoveFirst();
  EXPECT_EQ(rs.Fields("VALOR").Value().ComoTexto(), "1");
  EXPECT_EQ(Codigo([&] { rs("NO_EXISTE"); }), ado::ElementoNoEncontrado);
  EXPECT_EQ(Codigo([&] { rs("VALOR") = "x"; }), ado::NoSoportado);  // read-only
  rs.Close();
  EXPECT_EQ(Codigo([&] { rs.Close(); }), ado::ObjetoCerrado);
  EXPECT_EQ(Codigo([&] { (void)rs.Eof(); }), ado::ObjetoCerrado);
  // Open on an action statement leaves it closed; on an open one it refuses.
  rs.Open("UPDATE TA_CONFIGURACION SET VALOR = '9' WHERE CLAVE = 'A'", cnn);
  EXPECT_EQ(rs.State(), ad::StateClosed);
  rs.Open("SELECT 1", cnn);
  EXPECT_EQ(Codigo([&] { rs.Open("SELECT 1", cnn); }), ado::ObjetoAbierto);
}

TEST_F(Recordsets, TiposYTamaniosDeLosTiposDeclarados) {
  Recordset rs = Ejecutar("SELECT TOP 0 * FROM TIPOS");
  struct {
    const char* campo;
    int tipo;
    long largo;
  } esperados[] = {{"ID", ad::Integer, 4},       {"C", ad::Char, 4},          {"V", ad::VarChar, 20},
                   {"T", ad::LongVarChar, 2147483647}, {"I", ad::Integer, 4},  {"S", ad::SmallInt, 2},
                   {"Y", ad::UnsignedTinyInt, 1}, {"G", ad::BigInt, 8},         {"B", ad::Boolean, 2},
                   {"M", ad::Currency, 8},        {"D", ad::Numeric, 19},        {"F", ad::Double, 8},
                   {"FH", ad::DBTimeStamp, 16},   {"IM", ad::LongVarBinary, 2147483647}};
  ASSERT_EQ(rs.FieldCount(), 14);
  for (const auto& e : esperados) {
    SCOPED_TRACE(e.campo);
    EXPECT_EQ(rs(e.campo).Type(), e.tipo);
    EXPECT_EQ(rs(e.campo).DefinedSize(), e.largo);
  }
  EXPECT_EQ(rs("D").NumericScale(), 2);
  // Expressions take their type from the values.
  Recordset ex = Ejecutar("SELECT COUNT(*) AS N, MAX(CLAVE) AS M, getdate() AS F, 1.5 AS R FROM TA_CONFIGURACION");
  EXPECT_EQ(ex("N").Type(), ad::Integer);
  EXPECT_EQ(ex("F").Type(), ad::DBTimeStamp);
  EXPECT_EQ(ex("F").Value().Tipo(), Variant::Date);
  EXPECT_EQ(ex("R").Type(), ad::Double);
}

TEST_F(Recordsets, ValoresSegunElTipoDeclarado) {
  Ejecutar("INSERT INTO TIPOS (C, V, I, B, M, D, FH) VALUES ('FC', 'texto', 7, 1, 0.1, 2.005, '25/12/24 10:30')");
  Ejecutar("UPDATE TIPOS SET M = M + 0.2");
  Recordset rs = Ejecutar("SELECT * FROM TIPOS");
  EXPECT_EQ(rs("C").Value().ComoTexto(), "FC  ");  // CHAR(n) comes back padded, as SQL Server's
  EXPECT_EQ(rs("I").Value().Tipo(), Variant::Integer);
  EXPECT_EQ(rs("B").Value().Tipo(), Variant::Boolean);
  EXPECT_TRUE(rs("B").Value().ComoBooleano());
  // Money comes back rounded to four decimals: 0.1 + 0.2 is 0.3 exactly.
  EXPECT_EQ(rs("M").Value().Tipo(), Variant::Money);
  EXPECT_EQ(rs("M").Value().ComoImporte(), TipoImporte::FromRaw(3000));
  EXPECT_EQ(rs("FH").Value().Tipo(), Variant::Date);
  EXPECT_EQ(rs("FH").Value().ComoFecha(), Fecha(2024, 12, 25, 10, 30));
  EXPECT_TRUE(rs("IM").Value().IsNull());
  EXPECT_EQ(rs("V").ActualSize(), 5);
}

TEST_F(Recordsets, AgregarLeeLaIdentidadYLosValoresPorDefecto) {
  // The way the error log adds its row: an empty TOP 1 recordset, AddNew, Update.
  Recordset rs;
  rs.Open("select  top 1 * from AUX_ERR  with(nolock) ", cnn, ad::OpenDynamic, ad::LockOptimistic, -1);
  EXPECT_TRUE(rs.Eof());
  for (int vez = 1; vez <= 2; ++vez) {
    rs.AddNew();
    EXPECT_EQ(rs.EditMode(), ad::EditAdd);
    rs("Proceso") = "pdv";
    rs("fecha") = "14/12/26 10:30";  // the formatted text of the routine
    rs("Error") = 2627;
    rs("Descripcion") = "clave duplicada";
    rs.Update();
    EXPECT_EQ(rs("ID").Value().ComoEntero(), vez);
    EXPECT_EQ(cnn.Motor()->UltimaIdentidad().ComoEntero(), vez);
  }
  EXPECT_EQ(Valor("SELECT fecha FROM AUX_ERR WHERE ID = 2").ComoFecha(), Fecha(2026, 12, 14, 10, 30));

  Recordset t;
  t.Open("SELECT * FROM TIPOS", cnn, ad::OpenKeyset, ad::LockOptimistic);
  t.AddNew();
  t("I") = 1;
  t.Update();
  EXPECT_EQ(t("V").Value().ComoTexto(), "nuevo");  // the column's default, read back
  EXPECT_EQ(Codigo([&] { t("I") = "no es número"; }), errnum::DataConversion);
  t.CancelUpdate();
}

TEST_F(Recordsets, ModificarBorrarYCancelar) {
  Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) VALUES ('K1', 'a', 'DATOS') "
           "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) VALUES ('K2', 'b', 'DATOS')");
  Recordset rs;
  rs.Open("SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'k1'", cnn, ad::OpenDynamic, ad::LockOptimistic);
  EXPECT_EQ(rs.TablaActualizable(), "TA_CONFIGURACION");
  rs("VALOR") = "nuevo";
  EXPECT_EQ(rs("VALOR").Value().ComoTexto(), "nuevo");
  EXPECT_EQ(rs("VALOR").OriginalValue().ComoTexto(), "a");
  EXPECT_EQ(Codigo([&] { rs.Close(); }), ado::NoPermitido);  // a pending edit
  rs.Update();
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'K1'").ComoTexto(), "nuevo");
  rs("VALOR") = "otro";
  rs.CancelUpdate();
  EXPECT_EQ(rs("VALOR").Value().ComoTexto(), "nuevo");
  // A text longer than its column is refused by the engine; the edit stays to be cancelled.
  rs("GRUPO") = std::string(60, 'x');
  EXPECT_NE(Codigo([&] { rs.Update(); }), 0);
  EXPECT_EQ(cnn.Errors(0).NativeError, 8152);
  rs.CancelUpdate();
  rs.Delete();
  EXPECT_EQ(rs.RecordCount(), 0);
  EXPECT_EQ(Codigo([&] { (void)rs("VALOR").Value(); }), ado::BofEof);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION").ComoEntero(), 1);

  // A row that someone else removed cannot be found to update.
  Recordset k2;
  k2.Open("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'K2'", cnn, ad::OpenKeyset, ad::LockOptimistic);
  Ejecutar("DELETE TA_CONFIGURACION WHERE CLAVE = 'K2'");
  k2("VALOR") = "z";
  EXPECT_EQ(Codigo([&] { k2.Update(); }), ado::FilaNoUbicada);
  k2.CancelUpdate();
  // Without an updatable lock type (DB_Dll passes 0 when none is given) it is read-only.
  Recordset sinBloqueo;
  sinBloqueo.Open("SELECT * FROM TA_CONFIGURACION", cnn, 0, 0);
  EXPECT_EQ(Codigo([&] { sinBloqueo.AddNew(); }), ado::NoSoportado);
  // Joins and expressions are not updatable.
  Recordset j;
  j.Open("SELECT * FROM TA_USUARIOS a JOIN TA_TAREAS b ON a.NOMBRE = b.USUARIO", cnn, ad::OpenKeyset, ad::LockOptimistic);
  EXPECT_EQ(Codigo([&] { j.AddNew(); }), ado::NoSoportado);
}

TEST_F(Recordsets, EsquemaDeTablasYColumnas) {
  Recordset t = cnn.OpenSchema(ad::SchemaTables);
  bool aux = false;
  for (; !t.Eof(); t.MoveNext()) aux = aux || t("TABLE_NAME").Value().ComoTexto() == "AUX_ERR";
  EXPECT_TRUE(aux);
  Recordset c = cnn.OpenSchema(ad::SchemaColumns, {Variant(cnn.DefaultDatabase()), Variant(), Variant("aux_err"), Variant("DESCRIPCION")});
  ASSERT_EQ(c.RecordCount(), 1);
  EXPECT_EQ(c("DATA_TYPE").Value().ComoEntero(), ad::VarChar);
  EXPECT_EQ(c("CHARACTER_MAXIMUM_LENGTH").Value().ComoEntero(), 250);
  EXPECT_EQ(cnn.OpenSchema(ad::SchemaColumns, {Variant(), Variant(), Variant("NO_EXISTE")}).RecordCount(), 0);
}

}  // namespace
