// The customer account of the voucher on the demo database: by code, by
// optional code, by document, unknown accounts, blocked, reserved and
// cancelled ones, the distribution centre, chart accounts with additional
// data, the customer's data loaded into the header, its exemptions and
// delivery place, a ticket becoming a ticket-invoice, alerts and the change
// of customer with lines already typed.
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "tests/fiscal/afip/autoridad_local.h"
#include "tests/sales/validacion/validacion_prueba.h"
#include "tests/support/valores_ajuste.h"
#include "voucher/columnas_grilla.h"

namespace {

class ReglaCuenta : public prueba::Validacion {
 protected:
  void SetUp() override {
    prueba::Validacion::SetUp();
    Tipo("FC");
  }
};

TEST_F(ReglaCuenta, UnaCuentaPorSuCodigoSuCodigoOpcionalOSuDocumento) {
  for (const char* escrito : {"C0001", "101", "30364256589", "30-36425658-9", "c0001"}) {
    f->Campo("CUENTA").SetEnabled(true);
    EXPECT_TRUE(Valida("CUENTA", escrito)) << escrito << "\n" << Mostrado();
    EXPECT_EQ(Texto("CUENTA"), "C0001") << escrito;
    EXPECT_EQ(Texto("Nombre"), "KIOSCO EL PROGRESO") << escrito;
    EXPECT_EQ(Texto("NUMERO").size(), 8u) << "a number proposed";
    EXPECT_FALSE(f->Campo("CUENTA").Enabled()) << "the account stays while the voucher is typed";
  }
  EXPECT_EQ(f->CuentaAnterior, "C0001");
  Ajusta("ModificaCuentaEnFacturador", "SI");
  EXPECT_TRUE(Valida("CUENTA", "C0002"));
  EXPECT_TRUE(f->Campo("CUENTA").Enabled());
}

TEST_F(ReglaCuenta, LosDatosDelClienteLlenanElEncabezado) {
  Ejecutar(
      "INSERT INTO MA_CUENTASADIC (CODIGO, ExentoIvaArticulos, LUGARENTREGA, DESCUENTO, "
      "CUENTAPRINCIPAL) VALUES ('C0002', 1, 'DEPOSITO DEL FONDO', 5, 'C0001')");
  Ajusta("MotivoTrakosDefault", "1");
  Ajusta("ClaseDePrecioDefault", "2");
  f->Campo("IdMotivoVta").SetText("");
  f->Campo("ClasePr").SetText("");
  f->Campo("IDCOND_CPRA_VTA").SetText("");
  EXPECT_TRUE(Valida("CUENTA", "C0002")) << Mostrado();
  EXPECT_EQ(Texto("Nombre"), "ALMACEN DON TITO");
  EXPECT_EQ(Texto("IdMotivoVta"), "1");
  EXPECT_EQ(Texto("ClasePr"), "2");
  EXPECT_EQ(Texto("IDCOND_CPRA_VTA"), "1") << "no default: cash";
  EXPECT_EQ(f->Ctrl("ChkInsumosExentos").Value(), 1);
  EXPECT_EQ(f->Ctrl("ChkServiciosExentos").Value(), 0);
  EXPECT_EQ(f->LugarEntrega, "DEPOSITO DEL FONDO");
  EXPECT_DOUBLE_EQ(f->DescuentoCliente, 5);
  EXPECT_EQ(f->CuentaPrincipalCliente, "C0001");
  // Without a delivery place: the address and the town.
  EXPECT_TRUE(Valida("CUENTA", "C0003"));
  EXPECT_EQ(f->LugarEntrega, Texto("DOMICILIO") + " " + Texto("LOCALIDAD"));
  EXPECT_NE(f->LugarEntrega.find("BAHIA BLANCA"), std::string::npos);
  EXPECT_EQ(f->Ctrl("ChkInsumosExentos").Value(), 0);
  // A customer from abroad (condition 7) is exempt on everything.
  Ejecutar("UPDATE MA_CUENTAS SET IVA = '   7', TIPO_DOCUMENTO = '  96' WHERE CODIGO = 'C0004'");
  EXPECT_TRUE(Valida("CUENTA", "C0004")) << Mostrado();
  for (const char* c : {"ChkServiciosExentos", "ChkInsumosExentos", "ChkOtrosExentos"})
    EXPECT_EQ(f->Ctrl(c).Value(), 1) << c;
}

TEST_F(ReglaCuenta, CuentasQueNoSePuedenUsar) {
  Ejecutar("UPDATE MA_CUENTAS SET BLOQUEO = 1 WHERE CODIGO = 'C0002'");
  Ejecutar("UPDATE MA_CUENTAS SET BLOQUEO = NULL WHERE CODIGO = 'C0003'");
  Ejecutar("UPDATE MA_CUENTAS SET DADA_DE_BAJA = 1 WHERE CODIGO = 'C0004'");
  Ejecutar("UPDATE MA_CUENTAS SET NUMERO_DOCUMENTO = '30364256588' WHERE CODIGO = 'C0005'");
  const struct {
    const char* cuenta;
    const char* mensaje;
  } casos[] = {
      {"C0002", "La cuenta C0002 se encuentra BLOQUEADA."},
      {"102", "La cuenta 102 se encuentra BLOQUEADA."},
      {"C0003", "La cuenta C0003 se encuentra BLOQUEADA."},
      {"C0004", "La cuenta informada se encuentra cancelada o bloqueada!\r\nCorrija estos datos"},
      {"C0005", "Numero de CUIT/CUIL incorrecto!\r\nCorrija estos datos y vuelva a intentarlo"},
  };
  for (const auto& c : casos) {
    operador.Responde(msg::OK, c.mensaje);
    EXPECT_FALSE(Valida("CUENTA", c.cuenta)) << c.cuenta;
    EXPECT_TRUE(operador.SinPendientes()) << c.cuenta << "\n" << Mostrado();
  }
  // The distribution centre's account is kept for replenishment orders.
  f->CuentaCentroDistribucion = "C0006";
  operador.Responde(msg::OK, "Cuenta Reservada para Pedidos de Reposicion y Transferencias");
  EXPECT_FALSE(Valida("CUENTA", "C0006"));
  // An account reserved to another group of users.
  f->CuentaCentroDistribucion = "CENTRO";
  gBloqueoActivo = true;
  Ejecutar("UPDATE TA_USUARIOS SET GRUPO = 'CAJAS' WHERE NOMBRE = 'DEMO'");
  Ejecutar("INSERT INTO MA_CUENTAS_USUARIOS (CUENTA, GRUPOUSER) VALUES ('C0007', 'GERENCIA')");
  operador.Responde(msg::OK, "La Cuenta: C0007 está reservada.");
  EXPECT_FALSE(Valida("CUENTA", "C0007"));
}

TEST_F(ReglaCuenta, UnaCuentaDesconocida) {
  // During the voucher's re-check it is refused with what a valid account needs.
  f->Revalidando = true;
  const std::string largo(300, '9');
  for (const std::string& malo : {std::string("ZZZ999"), std::string("' OR '1'='1"),
                                  std::string("X'; DELETE FROM MA_CUENTAS; --"), largo}) {
    operador.Responde(msg::OK, "* La CUENTA es un CLIENTE");
    EXPECT_FALSE(Valida("CUENTA", malo)) << malo;
  }
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_GT(Valor("SELECT COUNT(*) FROM MA_CUENTAS").ComoEntero(), 20);
  // While typing, it becomes the final consumer with the typed document, and
  // the occasional-customer form opens with what the taxpayer registry (the
  // tax authority's local stand-in) knows of that number (what the header
  // takes back from the form: Venta.ElClienteEventualSinDocumento...).
  f->Revalidando = false;
  prueba::ReiniciaModuloAfip();
  std::string error;
  std::unique_ptr<SimuladorAfip> sim = prueba::IniciaAutoridadLocal(
      carpeta.Ruta().string(), [this](const std::string& k, const std::string& v) { Ajusta(k, v); },
      error);
  ASSERT_NE(sim, nullptr) << error;
  int formularios = 0;
  host.AlMostrarModal("FrmCliEventual", [&](Formulario& p) {
    ++formularios;
    for (Control* c : p.Controles()) {
      if (IgualesSinCaso(c->DataField(), "NUMERO_DOCUMENTO")) {
        EXPECT_EQ(c->Text(), "20301112220");
      }
      if (IgualesSinCaso(c->DataField(), "CONTACTO")) {
        EXPECT_EQ(c->Text(), "GOMEZ ANA MARIA");
      }
    }
    p.Pulsa(p.Ctrl("CmdCancelar"));
  });
  EXPECT_TRUE(Valida("CUENTA", "20301112220")) << Mostrado();
  EXPECT_EQ(formularios, 1);
  EXPECT_EQ(Texto("CUENTA"), "C0000");
  EXPECT_EQ(Texto("DOCUMENTONUMERO"), "20301112220");
  sim->Detener();
  prueba::ReiniciaModuloAfip();
}

TEST_F(ReglaCuenta, UnaCuentaDelPlanConDatosAdicionales) {
  Ejecutar(
      "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOCUENTA, IVA, TIPO_DOCUMENTO) VALUES "
      "('2110', 'ACREEDORES VARIOS', 'G', '   1', '  96'), ('4110', 'BONOS', 'G', '   1', '  96')");
  Ejecutar("INSERT INTO MA_CUENTASADIC (CODIGO) VALUES ('2110'), ('4110')");
  EXPECT_TRUE(Valida("CUENTA", "2110")) << Mostrado();
  EXPECT_TRUE(f->CuentaEsProveedor) << "a liability account is a supplier";
  Ajusta("BONOSCuentaADebitar", "2110");
  EXPECT_TRUE(Valida("CUENTA", "2110"));
  EXPECT_FALSE(f->CuentaEsProveedor) << "the bonds' account never";
  EXPECT_TRUE(Valida("CUENTA", "4110"));
  EXPECT_FALSE(f->CuentaEsProveedor);
}

// The bonds' accounts are compared with the code as stored: a blank after
// the stored account names another code, so that account stays a supplier.
TEST_F(ReglaCuenta, LasCuentasDeBonosSeComparanComoEstanGuardadas) {
  Ejecutar(
      "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOCUENTA, IVA, TIPO_DOCUMENTO) VALUES "
      "('2110', 'BONOS A DEBITAR', 'G', '   1', '  96'), ('2120', 'BONOS A ACREDITAR', 'G', '   "
      "1', "
      "'  96')");
  Ejecutar("INSERT INTO MA_CUENTASADIC (CODIGO) VALUES ('2110'), ('2120')");
  const struct {
    const char* clave;
    const char* cuenta;
    const char* guardado;
    bool proveedor;
  } casos[] = {{"BONOSCuentaADebitar", "2110", "2110", false},
               {"BONOSCuentaADebitar", "2110", "2110 ", true},
               {"BONOSCuentaADebitar", "2110", " 2110", true},
               {"BONOSCuentaAAcreditar", "2120", "2120", false},
               {"BONOSCuentaAAcreditar", "2120", "2120 ", true}};
  for (const auto& c : casos) {
    Ajusta("BONOSCuentaADebitar", "");
    Ajusta("BONOSCuentaAAcreditar", "");
    Ajusta(c.clave, c.guardado);
    EXPECT_TRUE(Valida("CUENTA", c.cuenta)) << Mostrado();
    EXPECT_EQ(f->CuentaEsProveedor, c.proveedor) << c.clave << " '" << c.guardado << "'";
  }
}

// Whether the account box stays open after the account is accepted: the
// setting as stored, in any case of letters.
TEST_F(ReglaCuenta, ElAjusteQueDejaCambiarLaCuentaSeLeeComoEstaGuardado) {
  for (const prueba::ValorGuardado& v : prueba::kValoresSi) {
    Ajusta("ModificaCuentaEnFacturador", v.valor);
    f->Campo("CUENTA").SetEnabled(true);
    EXPECT_TRUE(Valida("CUENTA", "C0001")) << Mostrado();
    EXPECT_EQ(f->Campo("CUENTA").Enabled(), v.si) << "'" << v.valor << "'";
  }
}

TEST_F(ReglaCuenta, UnTicketAUnClienteQueNoEsConsumidorFinalEsTicketFactura) {
  f.reset();
  auto g = std::make_unique<FrmMvTrakos>();
  g->Servicios.LeeImpresoraFiscal = [] { return true; };
  g->Show(false);
  f = std::move(g);
  Tipo("TK");
  ASSERT_EQ(f->CodigoPantalla(), "TK");
  EXPECT_TRUE(Valida("CUENTA", "C0000"));
  EXPECT_EQ(f->CodigoPantalla(), "TK") << "the final consumer keeps the ticket";
  EXPECT_TRUE(Valida("CUENTA", "C0001")) << Mostrado();
  EXPECT_EQ(f->CodigoPantalla(), "TKFC");
}

TEST_F(ReglaCuenta, LasAlertasDelCliente) {
  Ejecutar(
      "INSERT INTO MV_ALERTA (CUENTA, MENSAJE, ACTIVO) VALUES ('C0001', 'Debe facturas', 1),"
      "('C0001', 'Ya pagó', 0), ('C0002', 'Otra cuenta', 1)");
  operador.Responde(msg::OK, "El cliente tiene alertas : \r\nDebe facturas");
  EXPECT_TRUE(Valida("CUENTA", "C0001"));
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_EQ(Mostrado().find("Ya pagó"), std::string::npos);
  // The re-check shows none for a customer of the customers' view.
  f->Revalidando = true;
  EXPECT_TRUE(Valida("CUENTA", "C0001"));
}

TEST_F(ReglaCuenta, CambiarDeClienteConLineasPreguntaPorLosPrecios) {
  EXPECT_TRUE(Valida("CUENTA", "C0001"));
  Grilla& g = Articulos();
  g.SetTextMatrix(1, ColArticulos::IdArticulo, "A1001");
  g.SetTextMatrix(1, ColArticulos::Cantidad, "1");
  operador.Responde(msg::No, "Al cambiar el codigo de cuenta");
  operador.Responde(msg::OK, "No se puede cambiar el cliente, puede intentarlo nuevamente");
  EXPECT_FALSE(Valida("CUENTA", "C0014"));
  EXPECT_EQ(Texto("CUENTA"), "C0001") << "the earlier customer put back";
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
}

// A yes takes every typed line again with the new customer's conditions: a
// customer of the wholesale list gets that list's price on the line typed
// for the first one, and the voucher's totals follow.
TEST_F(ReglaCuenta, CambiarDeClienteYAceptarRecalculaLasLineas) {
  Ejecutar(
      "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO, PRECIO1, "
      "PRECIO2, PRECIO3, idMoneda, coniva) VALUES ('   2', 'V', '                     1001', "
      "1345.5, 1800, 1700, 1600, '1', 0)");
  Ejecutar("UPDATE MA_CUENTAS SET IDLISTA = '   2' WHERE CODIGO = 'C0002'");
  Ajusta("ModificaCuentaEnFacturador", "SI");
  ASSERT_TRUE(Valida("CUENTA", "C0001")) << Mostrado();
  ASSERT_TRUE(ValidaArticulo(1, ColArticulos::IdArticulo, "IDARTICULO", "1001")) << Mostrado();
  ASSERT_TRUE(ValidaArticulo(1, ColArticulos::Cantidad, "Cantidad", "2")) << Mostrado();
  const auto importe = [&] { return gUtil().TextoAMoneda(Celda(1, ColArticulos::Importe)); };
  const auto total = [&] { return gUtil().TextoAMoneda(Celda(1, ColArticulos::Total)); };
  ASSERT_EQ(importe(), TipoImporte::FromTexto("2504.70"));
  operador.Responde(msg::Yes, "Al cambiar el codigo de cuenta");
  EXPECT_TRUE(Valida("CUENTA", "C0002")) << Mostrado();
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado();
  EXPECT_EQ(Texto("CUENTA"), "C0002");
  EXPECT_EQ(importe(), TipoImporte(2178)) << "the wholesale list's 1800 with its VAT";
  EXPECT_EQ(Celda(1, ColArticulos::IdArticulo), CodigoGuardado("1001"));
  EXPECT_EQ(gUtil().TextoAMoneda(Celda(1, ColArticulos::Cantidad)), TipoImporte(2))
      << "the quantity typed stays";
  EXPECT_EQ(total(), TipoImporte(4356));
}

}  // namespace
