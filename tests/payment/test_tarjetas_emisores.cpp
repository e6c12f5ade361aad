// Card issuers: a card recognised by the first stored issuer that begins
// with the head of its number, the link replaced whole or not at all, the
// issuers dialog driven at the keyboard, and the exchange of the shop's links
// with a second database file standing for the central server, the central
// server unreachable included.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "data/sqlite_backend.h"
#include "pagos_prueba.h"
#include "payment/frmtarjeta.h"
#include "payment/rt_tarjetas.h"
#include "session/contexto.h"
#include "support/base_prueba.h"

namespace {

class Emisores : public prueba::PruebaPagos {
 protected:
  void SetUp() override {
    PruebaPagos::SetUp();
    Ejecutar("DELETE FROM TA_TARJETAS");
    Ejecutar("INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, MEDIODEPAGO) VALUES "
             "('1107T', 'AMEX', 'AMERICAN EXPRESS', 'TJ')");
    Configura("FTP_CODIGOCTA", "C042");
    ctx = ContextoDeLaSesion();
    srv.prompt = &operador;
  }
  void Enlace(const std::string& emisor, const std::string& cuenta, const std::string& cliente = "C042") {
    Ejecutar("INSERT INTO TA_TARJETAS (IDCLIENTE, EMISOR, CUENTA) VALUES ('" + cliente + "', '" + emisor +
             "', '" + cuenta + "')");
  }
  std::string CodigoDe(const std::string& banda) {
    std::string b = banda, numero, cuenta, codigo;
    Rt_Tarjetas::IdentificaTarjetaPorBanda(b, numero, cuenta, codigo);
    return codigo;
  }
  void FallaAlInsertar(const std::string& archivoBase) {
    SqliteBackend b;
    ASSERT_TRUE(b.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + archivoBase)));
    ASSERT_EQ(sqlite3_exec(b.Manejador(),
                           "CREATE TRIGGER falla_prueba BEFORE INSERT ON TA_TARJETAS BEGIN "
                           "SELECT RAISE(ABORT, 'disco lleno'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  Contexto ctx;
  Servicios srv;
};

// A shop's issuer table (issuers of 4 to 8 digits) and stripes as the
// reader types them: track 1 with "^" or with the "&" a Spanish keyboard
// gives for it, track 2 with "=" behind the "ñ" that keyboard gives for ";".
// The issuer code is the first seven characters after "%", "B" and "ñ"
// (each dropped once); the first stored issuer that begins with it, or with
// a shorter head of it, names the account.
TEST_F(Emisores, ElEmisorEsElPrimeroQueEmpiezaConLaCabezaMasLarga) {
  Ejecutar(
      "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, MEDIODEPAGO) VALUES "
      "('1108M', 'MC', 'MASTERCARD', 'TJ'), ('1109C', 'CAB', 'CABAL', 'TJ'), "
      "('1110N', 'NAR', 'NARANJA', 'TJ')");
  Enlace("4509", "1103");
  Enlace("377798", "1107T");
  Enlace("5896570", "1110N");
  Enlace("60420123", "1109C");
  Enlace("532384", "1108M");
  Enlace("8888", "NOEXISTE");
  const struct {
    const char* banda;
    const char* emisor;  // issuer code taken from the stripe
    const char* codigo;  // short code recognised ("" none)
  } casos[] = {
      {"%B4509790012345678^PEREZ/JUAN^25121010000?", "4509790", "TJ"},  // found at 4 characters
      {"%B4509790012345678&PEREZ/JUAN&25121010000?", "4509790", "TJ"},  // "&" for "^"
      {"ñ4509790012345678=25121010000?", "4509790", "TJ"},              // track 2, "ñ" for ";"
      {"Ñ4509790012345678=25121010000?", "4509790", "TJ"},
      {"%b3777981234567890&GOMEZ/ANA&2401?", "3777981", "AMEX"},  // "b" like "B"
      {"%B5896570012345678&LOPEZ&2710?", "5896570", "NAR"},       // seven characters
      {"%B5896579912345678&LOPEZ&2710?", "5896579", "NAR"},       // its head of six
      {"%B6042012399998888&DIAZ&2612?", "6042012", "CAB"},        // an issuer of eight
      {"ñ5323841111222233=2801?", "5323841", "MC"},
      {"%B5323841111222233^SOSA^2801?\r\n", "5323841", "MC"},  // the reader's line end
      {"\r%B5323841111222233^SOSA^2801?", "5323841", "MC"},
      {"%Bñ5323841111222233=2801?", "5323841", "MC"},  // all three, once each
      {"3012345678901234=2801?", "3012345", "AMEX"},   // down to one character
      {"7123456789012345=2801?", "7123456", ""},       // no issuer begins with 7
      {"8888123412341234=2801?", "8888123", ""},       // issuer without account
      {"%%B4509790012345678^X^1?", "%B45097", ""},     // "%" dropped once, and no wildcard
      {"_042012399998888=2612?", "_042012", ""},       // "_" no wildcard either
  };
  for (const auto& c : casos) {
    std::string b = c.banda, emisor, cuenta, codigo;
    Rt_Tarjetas::IdentificaTarjetaPorBanda(b, emisor, cuenta, codigo);
    EXPECT_EQ(emisor, c.emisor) << c.banda;
    EXPECT_EQ(codigo, c.codigo) << c.banda;
    EXPECT_EQ(b.find('\r'), std::string::npos) << c.banda;
  }
  // Fewer than seven characters identify nothing.
  std::string b = "%B4509", emisor = "antes", cuenta, codigo = "antes";
  Rt_Tarjetas::IdentificaTarjetaPorBanda(b, emisor, cuenta, codigo);
  EXPECT_EQ(emisor, "antes");
  EXPECT_EQ(codigo, "");
  // The stripe comes back without its start characters.
  b = "%B5323841111222233^SOSA^2801?\r\n";
  Rt_Tarjetas::IdentificaTarjetaPorBanda(b, emisor, cuenta, codigo);
  EXPECT_EQ(b, "5323841111222233^SOSA^2801?");
  EXPECT_EQ(cuenta, "1108M");
}

TEST_F(Emisores, ReemplazarUnEnlaceEsUnaSolaTransaccion) {
  Enlace("4509950", "1103");
  ASSERT_TRUE(Rt_Tarjetas::RegistraEmisor("4509950", "1107T"));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_TARJETAS WHERE EMISOR = '4509950'").ComoEntero(), 1);
  EXPECT_EQ(Valor("SELECT CUENTA FROM TA_TARJETAS WHERE EMISOR = '4509950'").ComoTexto(), "1107T");
  EXPECT_TRUE(Valor("SELECT PENDIENTE FROM TA_TARJETAS WHERE EMISOR = '4509950'").ComoBooleano());
  FallaAlInsertar(archivo);
  const Resultado r = Rt_Tarjetas::RegistraEmisor("4509950", "1103");
  EXPECT_FALSE(r);
  EXPECT_NE(r.Descripcion().find("disco lleno"), std::string::npos);
  EXPECT_EQ(Valor("SELECT CUENTA FROM TA_TARJETAS WHERE EMISOR = '4509950'").ComoTexto(), "1107T")
      << "the old link stays";
}

TEST_F(Emisores, ElDialogoProponeConfirmaYGuardaElEnlace) {
  Enlace("4509950", "1103");
  const std::string banda = "%B4509950012345678^PEREZ/JUAN^2512101?";
  {
    // Known issuer: the linked account proposed; accepted as it is, nothing stored.
    FrmTarjeta f(ctx, srv);
    f.codtarjeta = banda;
    f.Show();
    EXPECT_EQ(f.Caption(), "Tarjeta de Credito");
    EXPECT_EQ(f.Ctrl("TxtAux1").Text(), "TJ");
    EXPECT_EQ(f.Ctrl("LblDescAux").Caption(), "TARJETAS DE CREDITO");
    EXPECT_GE(f.Ctrl("LstTarjetas").ListCount(), 2);
    f.PulsaTecla(tecla::F2);
    EXPECT_TRUE(f.pAceptar);
    EXPECT_EQ(f.CodigoOpcional, "TJ");
    EXPECT_EQ(Valor("SELECT PENDIENTE FROM TA_TARJETAS WHERE EMISOR = '4509950'").ComoEntero(), 0);
  }
  {
    // A wrong code, then the account chosen in the list: the link replaced.
    FrmTarjeta f(ctx, srv);
    f.codtarjeta = banda;
    f.Show();
    Control& caja = f.Ctrl("TxtAux1");
    caja.SetFocus();
    caja.SetText("");
    f.Escribe("EF");
    operador.Responde(msg::OK, "CODIGO INCORRECTO");
    f.PulsaTecla(tecla::Enter);
    EXPECT_EQ(caja.Text(), "") << "a cash account is no card";
    Control& lista = f.Ctrl("LstTarjetas");
    for (int i = 0; i < lista.ListCount(); ++i)
      if (lista.List(i).find("AMERICAN EXPRESS") == 0) lista.SetListIndex(i);
    EXPECT_EQ(caja.Text(), "AMEX");
    f.Pulsa(f.Ctrl("CmdAceptar"));
    EXPECT_TRUE(f.pAceptar);
    EXPECT_EQ(f.CodigoOpcional, "AMEX");
  }
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_TARJETAS WHERE EMISOR = '4509950'").ComoEntero(), 1);
  EXPECT_EQ(Valor("SELECT CUENTA FROM TA_TARJETAS WHERE EMISOR = '4509950'").ComoTexto(), "1107T");
  {
    // Cancelled: nothing handed back.
    FrmTarjeta f(ctx, srv);
    f.codtarjeta = "%B5399000011112222^GOMEZ/ANA^2401?";
    // The empty code is checked at load: no account has an empty short code.
    operador.Responde(msg::OK, "CODIGO INCORRECTO");
    f.Show();
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(f.Ctrl("TxtAux1").Text(), "") << "an unknown issuer proposes nothing";
    f.PulsaTecla(tecla::Escape);
    EXPECT_FALSE(f.pAceptar);
  }
  {
    // An empty code accepts nothing: no link to no account.
    FrmTarjeta f(ctx, srv);
    f.codtarjeta = banda;
    f.Show();
    f.Ctrl("TxtAux1").SetText("");
    f.PulsaTecla(tecla::F2);
    EXPECT_FALSE(f.pAceptar);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(Valor("SELECT CUENTA FROM TA_TARJETAS WHERE EMISOR = '4509950'").ComoTexto(),
              "1107T");
  }
  {
    // A link that cannot be stored: said, and the dialog does not accept.
    FallaAlInsertar(archivo);
    FrmTarjeta f(ctx, srv);
    f.codtarjeta = banda;
    f.Show();
    f.Ctrl("TxtAux1").SetText("TJ");
    operador.Responde(msg::OK, "Error en gracion de tarjeta ");
    f.Pulsa(f.Ctrl("CmdAceptar"));
    EXPECT_FALSE(f.pAceptar);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(Valor("SELECT CUENTA FROM TA_TARJETAS WHERE EMISOR = '4509950'").ComoTexto(), "1107T");
  }
}

// A stripe too short to name its issuer: the account chosen is handed back,
// but no link with an empty issuer is stored (it would head every card).
TEST_F(Emisores, SinEmisorNoSeGuardaNingunEnlace) {
  const auto vacios = [this] {
    return Valor("SELECT COUNT(*) FROM TA_TARJETAS WHERE TRIM(COALESCE(EMISOR, '')) = ''")
        .ComoEntero();
  };
  FrmTarjeta f(ctx, srv);
  f.codtarjeta = "%B45";
  operador.Responde(msg::OK, "CODIGO INCORRECTO");
  f.Show();
  f.Ctrl("TxtAux1").SetText("TJ");
  f.Pulsa(f.Ctrl("CmdAceptar"));
  EXPECT_TRUE(f.pAceptar);
  EXPECT_EQ(f.CodigoOpcional, "TJ");
  EXPECT_EQ(vacios(), 0);
  const Resultado r = Rt_Tarjetas::RegistraEmisor("  ", "1103");
  EXPECT_FALSE(r);
  EXPECT_EQ(vacios(), 0);
}

// ---- the exchange with the central server -------------------------------------------

class IntercambioCentral : public Emisores {
 protected:
  void SetUp() override {
    Emisores::SetUp();
    const std::string archivoCentral = BasePrueba::Copiar(carpeta, false, "central.db");
    central.gServidor = "(local)";
    central.gDBName = archivoCentral;
    central.OpenServerADODB(false, ad::UseClient, {}, false, false);
    ASSERT_TRUE(central.gOpenFlag);
    ctx.dbCentral = &central;
  }
  void TearDown() override {
    if (central.gCnn.State() != ad::StateClosed) central.gCnn.Close();
    Emisores::TearDown();
  }
  void EnCentral(const std::string& sql) {
    ASSERT_TRUE(central.EjecutaConsultaSQL(sql)) << sql;
    ASSERT_EQ(central.gCnn.Errors.Count(), 0) << sql;
  }
  std::string DeCentral(const std::string& sql) {
    Recordset rs = central.gCnn.Execute(sql);
    return rs.State() == ad::StateOpen && !rs.Eof() ? rs(0L).Value().ComoTexto() : std::string();
  }
  DB_Dll central;
};

TEST_F(IntercambioCentral, LaDescargaTraeAltasCambiosYBajasSinPisarLoPendiente) {
  EnCentral("INSERT INTO TA_TARJETAS (IDCLIENTE, EMISOR, CUENTA, BAJA) VALUES "
            "('C042', '450995', '1103', 0), ('C042', '539900', '1107T', 0), "
            "('C042', '377777', '1107T', 1), ('C042', '411111', '1107T', NULL), "
            "('C042', '422222', '1107T', 1), ('C042', '433333', '1107T', 0), "
            "('OTRO', '499999', '1103', 0)");
  Enlace("539900", "1103");   // the central changed its account
  Enlace("422222", "1103");   // withdrawn on the central
  Ejecutar("INSERT INTO TA_TARJETAS (IDCLIENTE, EMISOR, CUENTA, PENDIENTE) VALUES ('C042', '433333', '1103', 1)");
  IntercambioTarjetas x(ctx, srv);
  ASSERT_TRUE(x.Descarga());
  const auto cuenta = [&](const char* emisor) {
    return Valor(std::string("SELECT CUENTA FROM TA_TARJETAS WHERE EMISOR = '") + emisor + "'").ComoTexto();
  };
  EXPECT_EQ(cuenta("450995"), "1103") << "new link added";
  EXPECT_EQ(cuenta("539900"), "1107T") << "changed account taken";
  EXPECT_EQ(cuenta("377777"), "") << "withdrawn, never added";
  EXPECT_EQ(cuenta("411111"), "") << "a Null mark counts as withdrawn";
  EXPECT_EQ(cuenta("422222"), "") << "withdrawn, removed";
  EXPECT_EQ(cuenta("433333"), "1103") << "changed here and not sent: kept";
  EXPECT_EQ(cuenta("499999"), "") << "another shop's";
  EXPECT_EQ(x.Aplicadas(), 3);
  EXPECT_EQ(DeCentral("SELECT COUNT(*) FROM TA_TARJETAS"), "7") << "the central is only read";
}

TEST_F(IntercambioCentral, LaSubidaEnviaComoNoRetiradoYQuitaLaMarcaPendiente) {
  EnCentral("INSERT INTO TA_TARJETAS (IDCLIENTE, EMISOR, CUENTA, BAJA) VALUES "
            "('C042', '539900', '1103', 0), ('C042', '450995', '1103', 1)");
  ASSERT_TRUE(Rt_Tarjetas::RegistraEmisor("539900", "1107T"));
  ASSERT_TRUE(Rt_Tarjetas::RegistraEmisor("450995", "1103"));
  ASSERT_TRUE(Rt_Tarjetas::RegistraEmisor("4509950", "1107T"));
  IntercambioTarjetas x(ctx, srv);
  ASSERT_TRUE(x.Sube());
  EXPECT_EQ(DeCentral("SELECT CUENTA FROM TA_TARJETAS WHERE EMISOR = '539900'"), "1107T");
  EXPECT_EQ(DeCentral("SELECT CUENTA FROM TA_TARJETAS WHERE EMISOR = '4509950'"), "1107T");
  EXPECT_EQ(DeCentral("SELECT COUNT(*) FROM TA_TARJETAS WHERE BAJA <> 0 OR BAJA IS NULL"), "0")
      << "what is sent is not withdrawn";
  EXPECT_EQ(DeCentral("SELECT IDCLIENTE FROM TA_TARJETAS WHERE EMISOR = '4509950'"), "C042");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_TARJETAS WHERE PENDIENTE <> 0").ComoEntero(), 0);
  // Downloaded back: the same links.
  ASSERT_TRUE(x.Descarga());
  EXPECT_EQ(x.Aplicadas(), 0);
  EXPECT_EQ(Valor("SELECT CUENTA FROM TA_TARJETAS WHERE EMISOR = '450995'").ComoTexto(), "1103");
}

TEST_F(IntercambioCentral, SinServidorCentralNoSeEnviaNiSeCambiaNada) {
  ASSERT_TRUE(Rt_Tarjetas::RegistraEmisor("4509950", "1107T"));
  central.gCnn.Close();
  central.gOpenFlag = false;
  IntercambioTarjetas x(ctx, srv);
  const Resultado sube = x.Sube();
  EXPECT_FALSE(sube);
  EXPECT_NE(sube.Descripcion().find("servidor central"), std::string::npos);
  EXPECT_TRUE(Valor("SELECT PENDIENTE FROM TA_TARJETAS WHERE EMISOR = '4509950'").ComoBooleano())
      << "still to be sent";
  EXPECT_FALSE(x.Descarga());
  ctx.dbCentral = nullptr;
  EXPECT_FALSE(x.Descarga());
  EXPECT_EQ(Valor("SELECT CUENTA FROM TA_TARJETAS WHERE EMISOR = '4509950'").ComoTexto(), "1107T");
}

}  // namespace
