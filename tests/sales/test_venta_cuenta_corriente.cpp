// A sale on account typed on the sales screen of the demo database and
// saved: the sale condition chosen in the list or typed in its box, the due
// date shown beside it and the one stored, whether the sale is paid at the
// counter, and the branch typed beside the account.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "lookup/lib_frmcons3.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/forms/grilla.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

namespace CA = ColArticulos;

// The list "CONDICION DE VENTA" entries, counted from 1 as the list does.
enum class Respuesta { Contado = 1, CuentaCorriente = 2, Cancelar = 3 };

class VentaEnCuenta : public PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
  }
  void TearDown() override {
    clsTotales::FijaFabricaPantallaPorDefecto({});
    PantallaVentas::TearDown();
  }
  // The next showing of the sale condition list is answered with `r`.
  void Responde(Respuesta r) {
    host.AlMostrarModal("Lib_FrmCons3", [r](Formulario& p) {
      auto& lista = static_cast<Lib_FrmCons3&>(p);
      EXPECT_EQ(lista.Caption(), "CONDICION DE VENTA");
      lista.Lista().Selecciona(static_cast<int>(r));
      lista.Acepta();
    });
  }
  // An invoice ("Factura", not the cash invoice the screen starts on) dated
  // 15/03/2026 for `cuenta`, typed and confirmed.
  static void Factura(FrmMvTrakos& f, const std::string& cuenta) {
    f.Show(false);
    ASSERT_TRUE(EligeTipo(f, "FC"));
    ASSERT_EQ(f.FNTC(), "FC");
    ASSERT_FALSE(f.EsFacturaContado);
    f.Campo("Fecha").SetText("15/03/2026");
    f.Campo("CUENTA").SetText(cuenta);
    f.CampoValida(f.Campo("CUENTA"));
    f.Campo("IdMotivoVta").SetText("1");
  }
  // The operator types `valor` in the box `campo` and leaves it.
  static void Teclea(FrmMvTrakos& f, const char* campo, const std::string& valor) {
    f.Campo(campo).SetText(valor);
    f.CampoValida(f.Campo(campo));
  }
  // One article line of 121 (100 net), or of the amount given with its net,
  // as the line entry leaves it.
  static void Linea(FrmMvTrakos& f, const std::string& importe = "121",
                    const std::string& neto = "100") {
    Grilla& g = f.Grid("MSFlexGrid2");
    const std::pair<int, std::string> celdas[] = {
        {CA::IdArticulo, "1001"},  {CA::Descripcion, "ARTICULO 1001"},
        {CA::IdUnidad, "UN"},      {CA::UnidadBaseArticulo, "UN"},
        {CA::IdDeposito, "1"},     {CA::Cantidad, "1"},
        {CA::CantidadStock, "1"},  {CA::CantidadUD, "1"},
        {CA::Costo, "50"},         {CA::Importe, importe},
        {CA::Importe_S_IVA, neto}, {CA::AlicIVA, "21"},
        {CA::Exento, "0"}};
    for (const auto& [c, v] : celdas) g.SetTextMatrix(1, c, v);
  }
  // F2, the totals screen accepted as it comes.
  void Graba(FrmMvTrakos& f) {
    host.AlMostrarModal("FrmMvTrakosTotales",
                        [](Formulario& p) { dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar(); });
    f.Comando("GRABAR");
  }
  std::string Describe() const {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }
  // What the stored invoice says: condition, due date (dd/mm/yyyy), the due
  // date of the customer's row of its entry, and whether a receipt was made.
  struct Guardado {
    std::string condicion, vence, venceAsiento;
    bool cobrado = false;
  };
  Guardado LeeGuardado(const FrmMvTrakos& f, const std::string& cuenta) {
    Guardado g;
    const std::string k = DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
    const std::string cpte = " FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k;
    g.condicion = Recorta(Valor("SELECT IDCOND_CPRA_VTA" + cpte).ComoTexto());
    g.vence = Valor("SELECT strftime('%d/%m/%Y', FechaEstFin)" + cpte).ComoTexto();
    g.venceAsiento = Valor(
                         "SELECT strftime('%d/%m/%Y', MAX(Vencimiento)) FROM MV_ASIENTOS WHERE "
                         "TC = 'FC' AND SUCURSAL || NUMERO || LETRA = " +
                         k + " AND CUENTA = " + DB_Dll::SQLValue(cuenta))
                         .ComoTexto();
    g.cobrado = !f.UltimaGrabacion.ClaveCobranza.empty();
    return g;
  }
};

// The condition typed after the list was answered cash: 30 days shown, the
// sale goes to the customer's account with that due date, no receipt.
TEST_F(VentaEnCuenta, LaCondicionTecleadaTrasContadoVaALaCuentaConSuVencimiento) {
  FrmMvTrakos f;
  Responde(Respuesta::Contado);
  Factura(f, "C0002");
  EXPECT_EQ(Recorta(f.Campo("IDCOND_CPRA_VTA").Text()), "1");
  Teclea(f, "IDCOND_CPRA_VTA", "2");
  EXPECT_EQ(f.Ctrl("lblDescVencimiento").Caption(), "14/04/2026");
  Linea(f);
  Graba(f);
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const Guardado g = LeeGuardado(f, "C0002");
  EXPECT_EQ(g.condicion, "2");
  EXPECT_EQ(g.vence, "14/04/2026") << "the due date shown is the one stored";
  EXPECT_EQ(g.venceAsiento, "14/04/2026");
  EXPECT_FALSE(g.cobrado) << "a sale on account is not paid at the counter";
}

// The answer of the list puts its condition in the box and the due date
// beside it; the sale is stored under it.
TEST_F(VentaEnCuenta, LaRespuestaDeLaListaPoneSuCondicionYSeGuarda) {
  // C0003's own condition gives 60 days; C0001 has none of its own.
  Ejecutar(
      "INSERT INTO V_TA_Cpra_Vta (IDCOND_CPRA_VTA, DESCRIPCION, DIAS, CONTADO, HABILITADOPARA, "
      "CantidadDias) VALUES ('   4', 'CUENTA CORRIENTE 60 DIAS', 60, 0, 'V', 60)");
  Ejecutar(
      "INSERT INTO MA_CUENTASADIC (CODIGO, IDMOTIVOVTA, IDCOND_CPRA_VTA) VALUES "
      "('C0003', '   1', '   4')");
  struct Caso {
    const char* cuenta;
    Respuesta respuesta;
    const char *condicion, *vence;
    bool cobrado;
  };
  const Caso casos[] = {
      {"C0001", Respuesta::CuentaCorriente, "2", "14/04/2026", false},
      {"C0003", Respuesta::CuentaCorriente, "4", "14/05/2026", false},
      {"C0003", Respuesta::Contado, "1", "15/03/2026", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.cuenta) + " " + c.condicion);
    FrmMvTrakos f;
    Responde(c.respuesta);
    Factura(f, c.cuenta);
    EXPECT_EQ(Recorta(f.Campo("IDCOND_CPRA_VTA").Text()), c.condicion);
    EXPECT_EQ(f.Ctrl("lblDescVencimiento").Caption(), c.vence);
    EXPECT_EQ(f.VentaContado, c.cobrado);
    Linea(f);
    Graba(f);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    const Guardado g = LeeGuardado(f, c.cuenta);
    EXPECT_EQ(g.condicion, c.condicion);
    EXPECT_EQ(g.vence, c.vence);
    EXPECT_EQ(g.cobrado, c.cobrado);
  }
}

// A sale on the customer's account takes no payment at the counter: its
// payment tab is hidden. Shift+Enter on the totals screen opens it all the
// same, and a payment typed there is not kept: the sale is stored on the
// account without a receipt or an application, and the till takes nothing.
TEST_F(VentaEnCuenta, UnPagoTecleadoEnLaSolapaOcultaNoSeCobra) {
  FrmMvTrakos f;
  Responde(Respuesta::CuentaCorriente);
  Factura(f, "C0001");
  ASSERT_FALSE(f.VentaContado);
  Linea(f);
  bool oculta = false;
  int solapa = -1;
  size_t lineas = 0;
  host.AlMostrarModal("FrmMvTrakosTotales", [&](Formulario& p) {
    auto& t = dynamic_cast<FrmMvTrakosTotales&>(p);
    oculta = !t.SSTab1().TabVisible(1);
    t.PulsaTecla(tecla::Enter, tecla::ShiftMask);
    solapa = t.SSTab1().Tab();
    for (const auto& [caja, texto] :
         {std::pair<const char*, const char*>{"TxtAux1", "EF"}, {"TxtAux2", "121"}}) {
      t.SetFocus(t.Ctrl(caja));
      t.Ctrl(caja).SetSelStart(0).SetSelLength(1000);
      t.Escribe(texto);
      t.PulsaTecla(tecla::Enter);
    }
    lineas = t.LineasDePago().size();
    t.PulsaAceptar();
  });
  const int64_t antes = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC <> 'FC'");
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_TRUE(oculta) << "no payment tab for a sale on account";
  EXPECT_EQ(solapa, 1) << "Shift+Enter opens the next tab";
  EXPECT_GE(lineas, 1u) << "the payment was typed";
  const Guardado g = LeeGuardado(f, "C0001");
  EXPECT_EQ(g.condicion, "2");
  EXPECT_FALSE(g.cobrado);
  const std::string k = DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_APLICACION WHERE TCO_ORIGEN = 'FC' AND "
                  "IDCOMPROBANTE_ORIGEN = " +
                  k)
                .ComoEntero(),
            0);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC <> 'FC'"), antes) << "no receipt";
}

// A cash invoice takes the condition typed as an invoice does: days of
// credit make a sale on account, none a cash sale.
TEST_F(VentaEnCuenta, LaCondicionTecleadaDecideTambienEnFacturaContado) {
  FrmMvTrakos f;
  f.Show(false);
  ASSERT_TRUE(EligeTipo(f, "FC-C"));
  ASSERT_EQ(f.FNTC(), "FC");
  Teclea(f, "IDCOND_CPRA_VTA", "2");
  EXPECT_FALSE(f.VentaContado);
  Teclea(f, "IDCOND_CPRA_VTA", "1");
  EXPECT_TRUE(f.VentaContado);
}

// A branch the account has is taken with its own name and address over the
// account's other data, shown in the header and stored with the sale; one
// the account does not have is refused by name, and F2 stores nothing.
TEST_F(VentaEnCuenta, LaSucursalDeLaCuentaSeTomaYUnaInexistenteSeRechaza) {
  struct Caso {
    const char *sucursal, *nombre, *domicilio, *localidad;
  };
  const Caso casos[] = {
      {"1", "KIOSCO EL PROGRESO - CENTRO", "CORDOBA 1250", "ROSARIO"},
      {"2", "KIOSCO EL PROGRESO - TERMINAL", "CAFFERATA 702", "ROSARIO"},
      {"", "KIOSCO EL PROGRESO", "PELLEGRINI 4066", "CORRIENTES"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    FrmMvTrakos f;
    Factura(f, "C0001");
    Teclea(f, "SucursalCuenta", c.sucursal);
    EXPECT_FALSE(f.CampoConError) << Describe();
    EXPECT_EQ(Recorta(f.Campo("Nombre").Text()), c.nombre);
    EXPECT_EQ(Recorta(f.Campo("DOMICILIO").Text()), c.domicilio);
    EXPECT_EQ(Recorta(f.Campo("LOCALIDAD").Text()), c.localidad);
    EXPECT_EQ(Recorta(f.Campo("CONDICIONIVA").Text()), "1") << "the account's own data";
    Linea(f);
    Graba(f);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    const std::string donde = " FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " +
                              DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
    EXPECT_EQ(Valor("SELECT COALESCE(SucursalCuenta, 0)" + donde).ComoEntero(),
              std::atoi(c.sucursal));
    EXPECT_EQ(Recorta(Valor("SELECT Nombre" + donde).ComoTexto()), c.nombre);
    EXPECT_EQ(Recorta(Valor("SELECT DOMICILIO" + donde).ComoTexto()), c.domicilio);
    EXPECT_EQ(Recorta(Valor("SELECT Localidad" + donde).ComoTexto()), c.localidad);
  }
  {
    FrmMvTrakos f;
    Factura(f, "C0001");
    operador.Responde(msg::OK, "La Sucursal 7 de la Cuenta: C0001 no existe.");
    Teclea(f, "SucursalCuenta", "7");
    EXPECT_TRUE(f.CampoConError);
    Linea(f);
    operador.Responde(msg::OK, "La Sucursal 7 de la Cuenta: C0001 no existe.");
    f.Comando("GRABAR");
    EXPECT_FALSE(f.UltimaGrabacion.Guardado);
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
  }
}

// The customer's balance follows what is stored: C0001 (limit 200.000,
// owing nothing on the test database) buys 150.282,00 on account and owes
// that much; a credit note and a receipt stored for it lower it; a second
// sale of 150.282,00 would take it over its limit and is refused, nothing
// stored.
TEST_F(VentaEnCuenta, ElSaldoSigueALoGuardadoYElLimiteFrenaLaSegundaVenta) {
  const auto saldo = [&] {
    return Valor("SELECT Saldo FROM Ve_SaldosCta WHERE Cuenta = 'C0001'").ComoImporte();
  };
  const auto facturas = [&] {
    return Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND CUENTA = 'C0001'")
        .ComoEntero();
  };
  ASSERT_EQ(saldo(), 0);
  std::string venta;
  {
    FrmMvTrakos f;
    Responde(Respuesta::CuentaCorriente);
    Factura(f, "C0001");
    Linea(f, "150282", "124200");
    Graba(f);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    venta = f.UltimaGrabacion.Clave();
  }
  EXPECT_EQ(saldo(), TipoImporte::FromTexto("150282")) << "raised by the sale's total";
  {
    // A credit note of 121 for the customer, on account (no cash given
    // back), not applied: a credit.
    FrmMvTrakos f;
    Responde(Respuesta::CuentaCorriente);
    f.Show(false);
    ASSERT_TRUE(EligeTipo(f, "NC"));
    f.Campo("Fecha").SetText("15/03/2026");
    f.Campo("CUENTA").SetText("C0001");
    f.CampoValida(f.Campo("CUENTA"));
    f.Campo("IdMotivoVta").SetText("1");
    Teclea(f, "IDCOND_CPRA_VTA", "2");
    Linea(f);
    Graba(f);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  }
  EXPECT_EQ(saldo(), TipoImporte::FromTexto("150161")) << "lowered by the credit note";
  // A receipt of 10.000,00 the customer paid against the sale, stored as the
  // shop's receipts store it (this terminal makes none on account).
  Ejecutar(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, "
      "CUENTA, IdVendedor, IMPORTE, Importe_S_IVA, Cotizacion) VALUES ('CB', '000100000050X', 0, "
      "'0001', '00000050', 'X', '2026-03-16 00:00:00', 'C0001', '   1', 10000, 10000, 1)");
  Ejecutar(
      "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
      "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('C0001', 'CB', '0001', "
      "'00000050', 'X', 'FC', " +
      DB_Dll::SQLValue(venta.substr(0, 4)) + ", " + DB_Dll::SQLValue(venta.substr(4, 8)) + ", " +
      DB_Dll::SQLValue(venta.substr(12)) + ", 10000)");
  EXPECT_EQ(saldo(), TipoImporte::FromTexto("140161")) << "lowered by the receipt";

  const long antes = facturas();
  FrmMvTrakos f;
  Responde(Respuesta::CuentaCorriente);
  Factura(f, "C0001");
  Linea(f, "150282", "124200");
  // The screen's check of the whole voucher and the save's each tell the
  // operator the limit and the balance; the save refuses the voucher.
  const std::string excedido =
      "Credito Excedido, Limite establecido: 200000\r Saldo Actual: 140161\rComprobante "
      "Actual:150282";
  operador.Responde(msg::OK, excedido);
  operador.Responde(msg::OK, excedido);
  operador.Responde(msg::OK, "No puede Grabar el comprobante con el Credito Excedido!");
  Graba(f);
  EXPECT_FALSE(f.UltimaGrabacion.Guardado);
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  EXPECT_EQ(facturas(), antes) << "nothing stored";
  EXPECT_EQ(saldo(), TipoImporte::FromTexto("140161"));
}

// Two terminals sell on account to C0001 with 34.487,50 left under its
// limit, and each checked the customer before the other stored: the other
// terminal (its own connection to the file) stores 30.056,40 first. This
// terminal's sale of 30.056,40 is checked again when it is saved, with the
// balance the other's sale left: refused with the new balance told, nothing
// stored and no number taken; with the notice-only setting the operator is
// asked with the new balance and on Yes the sale is stored with its audit row;
// with the password setting the supervisor is asked for the new balance, and
// without one the sale is refused.
TEST_F(VentaEnCuenta, DosTerminalesNoPasanJuntasElLimite) {
  const auto saldo = [&] {
    return Valor("SELECT Saldo FROM Ve_SaldosCta WHERE Cuenta = 'C0001'").ComoImporte();
  };
  const auto facturas = [&] {
    return Valor("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND CUENTA = 'C0001'")
        .ComoEntero();
  };
  const auto numeros = [&] {
    return Valor("SELECT A_ULTIMO_NRO || '/' || B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'")
        .ComoTexto();
  };
  DB_Dll otra;
  otra.gServidor = "(local)";
  otra.gDBName = gDB().gDBName;
  otra.OpenServerADODB(false, ad::UseClient, {}, false, false);
  ASSERT_TRUE(otra.gOpenFlag);

  struct Caso {
    const char* nombre;
    bool soloAviso;
    bool conClave;           // PideClave_LimiteCredito: the supervisor is asked, and cancelled
    const char* numeroOtra;  // the other terminal's invoice
    bool guarda;
  };
  const Caso casos[] = {{"refused", false, false, "00090001", false},
                        {"notice only, answered Yes", true, false, "00090002", true},
                        {"supervisor not given", false, true, "00090003", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Ejecutar(
        "UPDATE MA_CUENTAS SET LIMITE_CREDITO = (SELECT Saldo FROM Ve_SaldosCta WHERE Cuenta = "
        "'C0001') + 34487.50 WHERE CODIGO = 'C0001'");
    const TipoImporte limite =
        Valor("SELECT LIMITE_CREDITO FROM MA_CUENTAS WHERE CODIGO = 'C0001'").ComoImporte();
    Ajuste("LimiteCreditoSoloAviso", c.soloAviso ? "SI" : "NO");
    FrmMvTrakos f;
    Responde(Respuesta::CuentaCorriente);
    Factura(f, "C0001");
    Linea(f, "30056,40", "24840");

    ASSERT_TRUE(otra.EjecutaConsultaSQL(
        std::string("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, "
                    "LETRA, FECHA, CUENTA, IdVendedor, IMPORTE, Importe_S_IVA, Cotizacion) VALUES "
                    "('FC', '0001") +
        c.numeroOtra + "B', 0, '0001', '" + c.numeroOtra +
        "', 'B', '2026-03-15 00:00:00', 'C0001', '   1', 30056.40, 24840, 1)"));
    const TipoImporte nuevo = saldo();
    const long antes = facturas();
    const std::string talonario = numeros();
    const long long auditoria = Cuenta("SELECT COUNT(*) FROM MA_CLAVEPIN");

    const std::string excedido = "Credito Excedido, Limite establecido: " + limite.Texto() +
                                 "\r Saldo Actual: " + nuevo.Texto() +
                                 "\rComprobante Actual:30056,4";
    gPideClaveLimiteCredito = c.conClave;
    operador.Responde(msg::OK, excedido);
    if (c.conClave) {
      operador.CancelaEntrada("usuario que autoriza");
      operador.Responde(msg::OK, "No puede Grabar el comprobante con el Credito Excedido!");
    } else {
      if (c.soloAviso)
        operador.Responde(msg::Yes, "Credito Excedido!!!!");
      else
        operador.Responde(msg::OK, "No puede Grabar el comprobante con el Credito Excedido!");
    }
    Graba(f);
    gPideClaveLimiteCredito = false;
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    EXPECT_EQ(f.UltimaGrabacion.Guardado, c.guarda) << Describe();
    EXPECT_EQ(facturas(), antes + (c.guarda ? 1 : 0));
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CLAVEPIN"), auditoria + (c.guarda ? 1 : 0));
    if (!c.guarda) {
      EXPECT_EQ(numeros(), talonario) << "no number taken";
      EXPECT_EQ(saldo(), nuevo);
    }
    operador.Limpia();
  }
}

}  // namespace
}  // namespace prueba
