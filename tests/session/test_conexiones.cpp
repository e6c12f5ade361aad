// Secondary connections: the statistics database beside the main one and
// the central database, on SQLite files of the program folder.
#include <gtest/gtest.h>

#include "platform/cls_ini.h"
#include "platform/cls_utiles.h"
#include "platform/forms/host_sin_pantalla.h"
#include "tests/session/sesion_bd.h"

namespace {

using prueba::PruebaSesion;

// Opens the two secondary connections against real SQLite files copied into the test's own folder.
// The statistics database comes first in the stored-settings cases: its settings table holds the
// connection timeout and the coordinate sets from which the central database is opened when the
// caller gives none. Results are checked through the session globals, the connection objects and
// the rows left behind, some read back through a connection of their own.
TEST(ExtraeNombreServidor, PartesDelTexto) {
  struct Caso {
    const char* texto;
    const char* host;
  };
  // The host starts after the first slash and ends at the colon: "a/b/c:d/e" loses "a/", then
  // ":d/e", leaving "b/c". Spaces are kept.
  for (const Caso& c :
       {Caso{"srv01", "srv01"}, Caso{"tcp/srv01:1433", "srv01"}, Caso{"srv01:1433", "srv01"},
        Caso{"a/b/c:d/e", "b/c"}, Caso{" srv ", " srv "}, Caso{"", ""}})
    EXPECT_EQ(ModGlobal::ExtraeNombreServidor(c.texto), c.host) << c.texto;
}

class Conexiones : public PruebaSesion {
 protected:
  // The statistics database where the program folder keeps it by default.
  std::string CreaEstadisticas(const std::string& nombre = "VD_JYXICRCWVIIJ.db") {
    // The default name is the one the connection looks for when the settings file names no other;
    // a different name needs a DbName entry.
    return BasePrueba::Copiar(carpeta, false, nombre);
  }
  Variant ValorEn(const std::string& archivoBase, const std::string& sql) {
    Connection c;
    c.Open(BasePrueba::TextoConexion(archivoBase));
    Recordset rs = c.Execute(sql);
    // A statement that returns no rows, such as the DELETE used below, leaves the recordset
    // closed, so the state is tested before Eof. Both cases give an empty Variant, which reads as
    // "".
    return rs.State() == ad::StateClosed || rs.Eof() ? Variant() : rs(0L).Value();
  }
};

TEST_F(Conexiones, SinBaseDeEstadisticasElTiempoEs90) {
  // A value other than 90 shows that the timeout is set even when there is no database to open.
  gTimeOut = 5;
  ModGlobal::ConectaBaseEstadisticas();
  EXPECT_EQ(gTimeOut, 90);
  EXPECT_FALSE(gDBEstadisticas().gOpenFlag);
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(Conexiones, TiempoDeEsperaDeLasEstadisticas) {
  const std::string estadisticas = CreaEstadisticas();
  ModGlobal::ConectaBaseEstadisticas();
  ASSERT_TRUE(gDBEstadisticas().gOpenFlag);
  EXPECT_EQ(gDBEstadisticas().gDBName, "VD_JYXICRCWVIIJ");
  EXPECT_EQ(gTimeOut, 90);
  // The row holds 0 after connecting while the session waits 90: a stored zero does not become the
  // timeout.
  EXPECT_EQ(ValorEn(estadisticas,
                    "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TIMEOUT' AND "
                    "GRUPO = 'BaseDeDatos'")
                .ComoTexto(),
            "0");

  // The new timeout reaches gTimeOut with the next connection, hence the second call.
  ModGlobal::GrabaCfgQK("TimeOut", 45, "", false, "BaseDeDatos", true);
  ModGlobal::ConectaBaseEstadisticas();
  EXPECT_EQ(gTimeOut, 45);
}

TEST_F(Conexiones, LaBaseDeEstadisticasSeConfiguraEnElArchivoDeAjustes) {
  CreaEstadisticas("estadisticas.db");
  // DbName goes without the ".db" that the file on disk carries. The password is stored encoded
  // and comes back decoded, and the user, which has no entry here, takes its default.
  ASSERT_TRUE(
      gIni().GrabaValor(ModGlobal::kArchivoIni, "BaseEstadisticas", "DbName", "estadisticas"));
  ASSERT_TRUE(gIni().GrabaValor(ModGlobal::kArchivoIni, "BaseEstadisticas", "UserPassWord",
                                gUtil().Codifica("otra clave")));
  const auto c = ModGlobal::CredencialesEstadisticas();
  EXPECT_EQ(c.Usuario, "VD_JYXICRCWVIIJ");
  EXPECT_EQ(c.Password, "otra clave");
  ModGlobal::ConectaBaseEstadisticas();
  EXPECT_TRUE(gDBEstadisticas().gOpenFlag);
  EXPECT_EQ(gDBEstadisticas().gUserPassWord, "otra clave");
}

TEST_F(Conexiones, PuertoDeOtroMotor) {
  std::string s = "srv", b = "base", u = "u", p = "p";
  EXPECT_FALSE(ModGlobal::ConectaBaseRemota(s, b, u, p, "", " 3306 "));
}

TEST_F(Conexiones, CoordenadasDadasMarcanElPuntoDeVenta) {
  // The code is stored padded to four characters, while the calls below pass a plain "1" and still
  // reach this row.
  Ejecutar("INSERT INTO V_TA_TPV (CODIGO, CONECTADO) VALUES ('   1', 1)");
  std::string s = "(local)", b = carpeta.Archivo("no existe.db"), u = "u", p = "p";
  // The file does not exist, so the opening fails, yet the point of sale is still marked:
  // CONECTADO goes to false and ULTIMA_DETECCION takes the current time.
  EXPECT_FALSE(ModGlobal::ConectaBaseRemota(s, b, u, p, "1", ""));
  EXPECT_FALSE(Valor("SELECT CONECTADO FROM V_TA_TPV").ComoBooleano());
  const Fecha marca = Valor("SELECT ULTIMA_DETECCION FROM V_TA_TPV").ComoFecha();
  EXPECT_LE(std::abs(marca.DiferenciaSegundos(Fecha::Ahora())), 2);
  EXPECT_EQ(gServidorCentral, "");

  const std::string central = BasePrueba::Copiar(carpeta, false, "central.db");
  // The spaces around the path must be dropped, since gDBName is compared with the bare path.
  b = " " + central + " ";
  EXPECT_TRUE(ModGlobal::ConectaBaseRemota(s, b, u, p, "1", ""));
  EXPECT_EQ(gDBCentral().gDBName, central);
  EXPECT_EQ(gDBCentral().gCnn.CommandTimeout, 360);
  EXPECT_TRUE(Valor("SELECT CONECTADO FROM V_TA_TPV").ComoBooleano());
  // Coordinates given by the caller leave gServidorCentral empty, even after a successful opening.
  EXPECT_EQ(gServidorCentral, "");
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(Conexiones, JuegosGuardadosConSusValoresPorDefecto) {
  const std::string estadisticas = CreaEstadisticas();
  ModGlobal::ConectaBaseEstadisticas();
  std::string s, b, u, p;
  // Empty coordinates select the stored sets. Neither opens, so both are tried, and their missing
  // keys are written with default values.
  EXPECT_FALSE(ModGlobal::ConectaBaseRemota(s, b, u, p));
  auto clave = [&](const char* k) {
    return ValorEn(estadisticas,
                   std::string("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '") + k + "'")
        .ComoTexto();
  };
  EXPECT_EQ(clave("GRSERVER"), "SERVIDORCENTRAL");
  EXPECT_EQ(clave("GRSERVER1"), "SERVIDORCENTRAL1");
  EXPECT_EQ(clave("GRPASS1"), "REDIZEVOZUDA");
  EXPECT_EQ(gServidorCentral, "");

  // A first set that opens: the second is never read.
  ValorEn(estadisticas, "DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'GR%'");
  const std::string central = BasePrueba::Copiar(carpeta, false, "central.db");
  // Only server and database are stored for the first set; user and password come from the
  // defaults checked below.
  ModGlobal::GrabaCfgQK("grServer", "(local)");
  ModGlobal::GrabaCfgQK("grdbname", central);
  EXPECT_TRUE(ModGlobal::ConectaBaseRemota(s, b, u, p));
  EXPECT_EQ(gServidorCentral, "(local)");
  EXPECT_EQ(gBaseCentral, central);
  EXPECT_EQ(gUsuarioCentral, "REDIZEVOZUDA");
  EXPECT_EQ(gPasswordCentral, "REDIZEVOZUDA");
  // The DELETE removed this key and reading the second set would have written it again, so an
  // empty value proves that set was not reached.
  EXPECT_EQ(clave("GRSERVER1"), "");
  EXPECT_TRUE(operador.Mostrados().empty());
}

// The window repaints before each attempt to open the central database: once
// for given coordinates, once for each stored set tried.
TEST_F(Conexiones, LosEventosPendientesCorrenAntesDeCadaApertura) {
  HostSinPantalla host;
  // Each run of pending events moves the host's clock by 1 ms, so elapsed time counts the runs.
  host.PasoPorEvento(1);
  const std::string central = BasePrueba::Copiar(carpeta, false, "central.db");
  // Starts as true so that false can only come from the callback, run while the central connection
  // was still closed.
  bool abiertaAlRepintar = true;
  host.Programa(1, [&] { abiertaAlRepintar = gDBCentral().gOpenFlag; });
  const long long antes = host.AhoraMs();
  std::string s = "(local)", b = central, u = "u", p = "p";
  EXPECT_TRUE(ModGlobal::ConectaBaseRemota(s, b, u, p));
  EXPECT_FALSE(abiertaAlRepintar);
  EXPECT_EQ(host.AhoraMs() - antes, 1);

  CreaEstadisticas();
  ModGlobal::ConectaBaseEstadisticas();
  const long long antesJuegos = host.AhoraMs();
  s = b = u = p = "";
  EXPECT_FALSE(ModGlobal::ConectaBaseRemota(s, b, u, p));
  EXPECT_EQ(host.AhoraMs() - antesJuegos, 2);
}

}  // namespace
