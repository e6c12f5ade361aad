// The credit limit of the customer on the sales screen, on the demo database:
// overall and per seller (strictly greater exceeds, the seller in a higher
// slot wins), the sticky answer, the cached balance, the password setting
// that only informs the operator yet still stops the voucher until a
// supervisor authorises it, and that authorisation checked against the
// stored password.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cls_utiles.h"
#include "session/globales.h"
#include "tests/sales/chequeos_prueba.h"
#include "voucher/cls_totales.h"

// The look-ups' setting that balances come from the central table (its own
// header clashes with the totals' names in one unit).
extern bool gSaldosDesdeCentral;

namespace {

using prueba::Chequeos;

struct CasoCredito {
  const char* nombre;
  const char* limite;           // LIMITE_CREDITO ("NULL" for none)
  const char* vendedores;       // idVendedor1..5, as SQL values
  const char* limitesVendedor;  // Limite_Credito1..5, as SQL values
  const char* saldo;            // balance of the account
  const char* saldoVendedor;    // balance of the account with the header's seller
  const char* vendedor;         // seller of the header
  int total, cobrado;           // the voucher's total and collected amount
  bool conClave, validandoTodo, modificacionRemitos;
  bool excedido;
  std::vector<std::string> mensajes;  // texts shown, in order
};

const std::string kPie = "\rComprobante Actual:200\rCobranza Actual:50";

const CasoCredito kCasos[] = {
    {"ExcedeElLimiteGeneral",
     "1000",
     "NULL, NULL, NULL, NULL, NULL",
     "NULL, NULL, NULL, NULL, NULL",
     "900",
     "0",
     "",
     200,
     50,
     false,
     false,
     false,
     true,
     {"Credito Excedido, Limite establecido: 1000\r Saldo Actual: 900" + kPie}},
    {"IgualAlLimiteNoExcede",
     "1000",
     "NULL, NULL, NULL, NULL, NULL",
     "NULL, NULL, NULL, NULL, NULL",
     "850",
     "0",
     "",
     200,
     50,
     false,
     false,
     false,
     false,
     {}},
    {"LimiteNuloNoSeMira",
     "NULL",
     "NULL, NULL, NULL, NULL, NULL",
     "NULL, NULL, NULL, NULL, NULL",
     "999999",
     "0",
     "",
     200,
     50,
     false,
     false,
     false,
     false,
     {}},
    {"LimiteNegativoNoSeMira",
     "-500",
     "NULL, NULL, NULL, NULL, NULL",
     "NULL, NULL, NULL, NULL, NULL",
     "999999",
     "0",
     "",
     200,
     50,
     false,
     false,
     false,
     false,
     {}},
    {"ElVendedorEnDosCasillasTomaLaMasAlta",
     "0",
     "'   2', '   2', NULL, '   2', NULL",
     "300, 5000, NULL, 100, NULL",
     "0",
     "-45",
     "2",
     200,
     50,
     false,
     false,
     false,
     true,
     {"Credito Excedido, Limite establecido: 100\r Saldo Actual: -45 (para el vendedor: 2) " +
      kPie}},
    {"ElVendedorIgualASuLimiteNoExcede",
     "0",
     "NULL, '   2', NULL, NULL, NULL",
     "NULL, 100, NULL, NULL, NULL",
     "0",
     "-50",
     "2",
     200,
     50,
     false,
     false,
     false,
     false,
     {}},
    {"UnVendedorQueNoEstaEnLasCasillas",
     "0",
     "'   1', NULL, NULL, NULL, NULL",
     "10, NULL, NULL, NULL, NULL",
     "0",
     "5000",
     "2",
     200,
     50,
     false,
     false,
     false,
     false,
     {}},
    {"UnVendedorSinLimitePropio",
     "0",
     "'   2', NULL, NULL, NULL, NULL",
     "0, NULL, NULL, NULL, NULL",
     "0",
     "5000",
     "2",
     200,
     50,
     false,
     false,
     false,
     false,
     {}},
    {"ExcedidoElGeneralNoSeMiraElVendedor",
     "1000",
     "'   2', NULL, NULL, NULL, NULL",
     "10, NULL, NULL, NULL, NULL",
     "900",
     "5000",
     "2",
     200,
     50,
     false,
     false,
     false,
     true,
     {"Credito Excedido, Limite establecido: 1000\r Saldo Actual: 900" + kPie}},
    {"ConClaveSeAvisanAmbosYNoPasaSinAutorizacion",
     "1000",
     "'   2', NULL, NULL, NULL, NULL",
     "10, NULL, NULL, NULL, NULL",
     "900",
     "5000",
     "2",
     200,
     50,
     true,
     false,
     false,
     true,
     {"Credito Excedido, Limite establecido: 1000\r Saldo Actual: 900" + kPie,
      "Credito Excedido, Limite establecido: 10\r Saldo Actual : 5000 (para el vendedor: 2) " +
          kPie}},
    {"ConClaveDuranteElChequeoDelComprobanteNoSeAvisa",
     "1000",
     "NULL, NULL, NULL, NULL, NULL",
     "NULL, NULL, NULL, NULL, NULL",
     "900",
     "0",
     "",
     200,
     50,
     true,
     true,
     false,
     true,
     {}},
    {"SinClaveDuranteElChequeoDelComprobanteSeAvisa",
     "1000",
     "NULL, NULL, NULL, NULL, NULL",
     "NULL, NULL, NULL, NULL, NULL",
     "900",
     "0",
     "",
     200,
     50,
     false,
     true,
     false,
     true,
     {"Credito Excedido, Limite establecido: 1000\r Saldo Actual: 900" + kPie}},
    {"ModificandoRemitosNuncaExcede",
     "1000",
     "NULL, NULL, NULL, NULL, NULL",
     "NULL, NULL, NULL, NULL, NULL",
     "900",
     "0",
     "",
     200,
     50,
     false,
     false,
     true,
     false,
     {}},
};

// A customer "K1" (optional code "901") with its limits and balances.
void ClienteConCredito(Chequeos& c, const CasoCredito& k) {
  c.Sql(std::string("INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, TIPOCUENTA, "
                    "IVA, LIMITE_CREDITO) VALUES ('K1', '901', 'CLIENTE K1', 'C', '   1', ") +
        k.limite + ")");
  c.Sql(std::string("INSERT INTO MA_CUENTASADIC (CODIGO, idVendedor1, idVendedor2, idVendedor3, "
                    "idVendedor4, idVendedor5, Limite_Credito1, Limite_Credito2, "
                    "Limite_Credito3, Limite_Credito4, Limite_Credito5) VALUES ('K1', ") +
        k.vendedores + ", " + k.limitesVendedor + ")");
  c.Sql(
      std::string("INSERT INTO MA_CUENTAS_SALDOS (Cuenta, idvendedor, Saldo) VALUES ('K1', '', ") +
      k.saldo + "), ('K1', '   2', " + k.saldoVendedor + ")");
}

class CreditoExcedido : public Chequeos, public ::testing::WithParamInterface<CasoCredito> {
 protected:
  void TearDown() override {
    gSaldosDesdeCentral = false;
    Chequeos::TearDown();
  }
};

TEST_P(CreditoExcedido, Casos) {
  const CasoCredito& k = GetParam();
  ClienteConCredito(*this, k);
  Abre("FC", "");
  // The opening checked the default account; a new account reads its balance again.
  f->SaldoCuentaTexto = "No Obtenido";
  gSaldosDesdeCentral = true;  // balances from the central table of balances
  f->Campo("IdVendedor").SetText(k.vendedor);
  f->Totales().mTotal = TipoImporte(k.total);
  f->Totales().mTotalCobrado = TipoImporte(k.cobrado);
  gPideClaveLimiteCredito = k.conClave;
  f->Revalidando = k.validandoTodo;
  f->EsModificacionRemitos = k.modificacionRemitos;
  for (const std::string& m : k.mensajes) operador.Responde(msg::OK, m);
  std::string cuenta = "901";
  EXPECT_EQ(f->CreditoExcedido(cuenta), k.excedido);
  EXPECT_EQ(f->LimiteExcedido, k.excedido);
  ASSERT_EQ(operador.Mostrados().size(), k.mensajes.size()) << Mostrado();
  for (size_t i = 0; i < k.mensajes.size(); ++i) {
    EXPECT_EQ(operador.Mostrados()[i].texto, k.mensajes[i]);
    EXPECT_EQ(operador.Mostrados()[i].titulo, "ATENCIóN!!!");
    EXPECT_EQ(operador.Mostrados()[i].botones, msg::Information);
  }
  if (!k.modificacionRemitos) {
    EXPECT_EQ(cuenta, "K1") << "found by its optional code";
  }
}

INSTANTIATE_TEST_SUITE_P(Tabla, CreditoExcedido, ::testing::ValuesIn(kCasos),
                         [](const auto& i) { return std::string(i.param.nombre); });

class Credito : public Chequeos {
 protected:
  void SetUp() override {
    Chequeos::SetUp();
    ClienteConCredito(*this, kCasos[0]);  // limit 1000, balance 900
    Abre("FC", "");
    // The opening checked the default account; a new account reads its balance again.
    f->SaldoCuentaTexto = "No Obtenido";
    gSaldosDesdeCentral = true;  // balances from the central table of balances
    f->Totales().mTotal = TipoImporte(200);
    f->Totales().mTotalCobrado = TipoImporte(50);
    operador.FallaSiInesperado(false);
  }
  void TearDown() override {
    gSaldosDesdeCentral = false;
    Chequeos::TearDown();
  }
  bool Consulta() {
    std::string cuenta = "K1";
    return f->CreditoExcedido(cuenta);
  }
  // The supervisor's name and password as the operator types them.
  void Autoriza(const std::string& usuario, const std::string& clave) {
    operador.RespondeTexto(usuario, "usuario que autoriza");
    host.AlMostrarModal("FrmInputContrasenia", [clave](Formulario& p) {
      p.Ctrl("txtfields").SetText(clave);
      p.Pulsa(p.Ctrl("CmdAceptar"));
    });
  }
};

TEST_F(Credito, LaRespuestaQuedaHastaQueSeLimpiaYElSaldoSeLeeUnaVez) {
  EXPECT_TRUE(Consulta());
  EXPECT_EQ(f->SaldoCuentaTexto, "900");
  const size_t avisos = operador.Mostrados().size();
  f->Totales().mTotal = TipoImporte(0);
  EXPECT_TRUE(Consulta()) << "sticky: a lower amount does not change it";
  EXPECT_EQ(operador.Mostrados().size(), avisos) << "and nothing is read or told again";
  // Cleared, the kept balance is used; a new customer reads it again.
  Ejecutar("UPDATE MA_CUENTAS_SALDOS SET Saldo = 2000 WHERE Cuenta = 'K1' AND idvendedor = ''");
  f->LimiteExcedido = false;
  EXPECT_FALSE(Consulta());
  f->SaldoCuentaTexto = "no obtenido";
  EXPECT_TRUE(Consulta());
  EXPECT_EQ(f->SaldoCuentaTexto, "2000");
}

TEST_F(Credito, ConClaveSoloUnSupervisorQueDaSuClaveDejaPasarElComprobante) {
  gPideClaveLimiteCredito = true;
  EXPECT_TRUE(Consulta());

  // A wrong password, a user who is no administrator, a name made to break
  // the statement, a cancelled name: no authorisation.
  Autoriza("DEMO", "Demo-1");
  operador.Responde(msg::OK, "CLAVE INCORRECTA");
  EXPECT_FALSE(f->AutorizaLimiteCredito("K1"));
  Autoriza("CAJERO", "cajero");
  operador.Responde(msg::OK, "CLAVE INCORRECTA");
  EXPECT_FALSE(f->AutorizaLimiteCredito("K1"));
  Autoriza("X' OR '1'='1", "demo");
  operador.Responde(msg::OK, "CLAVE INCORRECTA");
  EXPECT_FALSE(f->AutorizaLimiteCredito("K1"));
  operador.CancelaEntrada("usuario que autoriza");
  EXPECT_FALSE(f->AutorizaLimiteCredito("K1"));
  f->LimiteExcedido = false;
  EXPECT_TRUE(Consulta()) << "still refused";

  // The administrator's own password: this voucher, up to this balance.
  Autoriza("DEMO", "demo");
  EXPECT_TRUE(f->AutorizaLimiteCredito("K1"));
  EXPECT_EQ(f->UsuarioAutorizaCredito, "DEMO");
  EXPECT_FALSE(f->LimiteExcedido);
  EXPECT_FALSE(Consulta());
  f->Totales().mTotal = TipoImporte(201);
  EXPECT_TRUE(Consulta()) << "a higher amount needs a new authorisation";
  EXPECT_EQ(host.AccionesPendientes(), 0u);

  // The next voucher starts without it.
  f->Inicializa();
  EXPECT_EQ(f->CuentaCreditoAutorizada, "");
  EXPECT_FALSE(f->LimiteExcedido);
}

// The supervisor's password is checked as at the sign-in: on the supervisor's
// row of this system (another program's row of the same name, read first,
// does not count), in any case; a password still stored the old way
// authorises and is stored again as a hash, which then takes it in any case.
TEST_F(Credito, LaClaveDelSupervisorSeVerificaComoAlIngresar) {
  gPideClaveLimiteCredito = true;
  const std::string vieja = gUtil().Codifica("Jefe-1");
  const std::string otra = gUtil().Codifica("Otra-1");
  Ejecutar("UPDATE TA_USUARIOS SET Password = " + DB_Dll::SQLValue(vieja) +
           " WHERE NOMBRE = 'DEMO'");
  Ejecutar(
      "INSERT INTO TA_USUARIOS (ID, NOMBRE, Password, SISTEMA, Administrador) VALUES (-1, "
      "'DEMO', " +
      DB_Dll::SQLValue(otra) + ", 'CONTAB', 1)");
  const struct {
    const char* tecleada;
    bool autoriza;
  } casos[] = {{"otra-1", false}, {"Jefe-2", false}, {"JEFE-1", true}, {"jefe-1", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tecleada);
    f->LimiteExcedido = false;
    f->CuentaCreditoAutorizada.clear();
    EXPECT_TRUE(Consulta());
    Autoriza("DEMO", c.tecleada);
    if (!c.autoriza) operador.Responde(msg::OK, "CLAVE INCORRECTA, INTENTELO NUEVAMENTE");
    EXPECT_EQ(f->AutorizaLimiteCredito("K1"), c.autoriza);
    EXPECT_EQ(f->UsuarioAutorizaCredito, c.autoriza ? "DEMO" : "");
    EXPECT_EQ(host.AccionesPendientes(), 0u);
    f->UsuarioAutorizaCredito.clear();
  }
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_EQ(Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'DEMO' AND SISTEMA = 'RM512QT'")
                .ComoTexto()
                .rfind("PBKDF2v2$", 0),
            0u);
  EXPECT_EQ(Valor("SELECT Password FROM TA_USUARIOS WHERE ID = -1").ComoTexto(), otra);
}

TEST_F(Credito, LaGrabacionSinAutorizacionSeRechazaTambienConClave) {
  EXPECT_TRUE(f->CreditoRechazaGrabacion("K1")) << "without the password setting";
  gPideClaveLimiteCredito = true;
  operador.CancelaEntrada("usuario que autoriza");
  EXPECT_TRUE(f->CreditoRechazaGrabacion("K1")) << "the sticky answer cleared, asked again";
  Autoriza("DEMO", "demo");
  EXPECT_FALSE(f->CreditoRechazaGrabacion("K1"));
  EXPECT_EQ(f->UsuarioAutorizaCredito, "DEMO");
  EXPECT_EQ(host.AccionesPendientes(), 0u);
}

TEST_F(Credito, UnaCuentaQueNoExisteNoExcedeNada) {
  std::string cuenta = "NOEXISTE";
  EXPECT_FALSE(f->CreditoExcedido(cuenta));
  EXPECT_TRUE(operador.Mostrados().empty());
}

}  // namespace
