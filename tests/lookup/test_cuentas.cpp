// Account look-ups, balances and rights on accounts and payment means.
#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/recordset.h"
#include "data/schema_builder.h"
#include "lookup/mod_global_consultas.h"
#include "platform/forms/grilla.h"
#include "tests/lookup/prueba_consultas.h"

namespace {

using prueba::PruebaConsultas;
using M = ModGlobalConsultas;

class Cuentas : public PruebaConsultas {
 protected:
  void SetUp() override {
    PruebaConsultas::SetUp();
    Ejecutar(
        "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, TIPOCUENTA, "
        "NUMERO_DOCUMENTO, MEDIODEPAGO) "
        "VALUES ('X100', 'O''100', 'O''HIGGINS SRL', 'C', '20000000001', NULL),"
        "('X200', 'Y200', 'PROVEEDOR PUNTOS', 'P', '20.00000000.1', NULL),"
        "('X300', 'Y300', 'CLIENTE GUIONES', 'C', '27-00000000-6', NULL),"
        "('M1', 'MP1', 'EFECTIVO PRUEBA', 'G', NULL, 'EF'),"
        "('M2', 'MP2', 'SIN MEDIO VACIO', 'G', NULL, ''),"
        "('M3', 'MP3', 'TARJETA PRUEBA', 'G', NULL, 'TJ')");
  }
  Recordset rs;
};

TEST_F(Cuentas, BuscaCuentaSucursalPorCodigoOpcionalYSucursal) {
  std::string c = "  X100  ";
  ASSERT_TRUE(M::BuscaCuentaSucursal("VT_CLIENTES", c, rs, true, 0));
  EXPECT_EQ(c, "  X100  ");  // found by the code: the caller's text stays
  c = "O'100";               // an optional code with an apostrophe
  ASSERT_TRUE(M::BuscaCuentaSucursal("VT_CLIENTES", c, rs, true, 0));
  EXPECT_EQ(c, "X100");
  EXPECT_EQ(rs("RAZON_SOCIAL").Value().ComoTexto(), "O'HIGGINS SRL");
  c = "C0001";
  EXPECT_TRUE(M::BuscaCuentaSucursal("ma_cuentassuc", c, rs, true, 0));  // read as MA_CUENTAS
  // A branch the account has: the account's row with the branch's name and
  // address over it.
  EXPECT_TRUE(M::BuscaCuentaSucursal("VT_CLIENTES", c, rs, true, 2));
  EXPECT_EQ(rs("RAZON_SOCIAL").Value().ComoTexto(), "KIOSCO EL PROGRESO - TERMINAL");
  EXPECT_EQ(rs("Calle").Value().ComoTexto(), "CAFFERATA 702");
  EXPECT_EQ(rs("Localidad").Value().ComoTexto(), "ROSARIO");
  EXPECT_EQ(rs("Iva").Value().ComoTexto(), "   1") << "the account's own";
  EXPECT_TRUE(rs.TieneCampo("BLOQUEO"));
  // A branch row written before the name and street had their own columns
  // (a database brought up to the schema) keeps showing them.
  Ejecutar(
      "INSERT INTO MA_CUENTASSUC (CODIGO, SUCURSAL, NOMBRE, DOMICILIO, LOCALIDAD) VALUES "
      "('C0001', 5, 'KIOSCO EL PROGRESO - PUERTO', 'COLON 12', 'SANTA FE')");
  EXPECT_TRUE(M::BuscaCuentaSucursal("VT_CLIENTES", c, rs, true, 5));
  EXPECT_EQ(rs("RAZON_SOCIAL").Value().ComoTexto(), "KIOSCO EL PROGRESO - PUERTO");
  EXPECT_EQ(rs("Calle").Value().ComoTexto(), "COLON 12");
  EXPECT_EQ(rs("Localidad").Value().ComoTexto(), "SANTA FE");
  EXPECT_FALSE(M::BuscaCuentaSucursal("VT_CLIENTES", c, rs, true, 7));
  c = "Y300";  // a branch is looked up by code only
  EXPECT_FALSE(M::BuscaCuentaSucursal("VT_CLIENTES", c, rs, true, 1));
  c = "X100' OR '1'='1";
  EXPECT_FALSE(M::BuscaCuentaSucursal("VT_CLIENTES", c, rs, true, 0));
}

TEST_F(Cuentas, BuscaCuentaCodigoEnAmbosOrdenes) {
  std::string c = "MP1";
  bool opcional = false;
  ASSERT_TRUE(M::BuscaCuentaCodigo(c, rs, true, opcional));
  EXPECT_EQ(c, "M1");
  EXPECT_TRUE(opcional);
  c = "M3";
  opcional = true;  // by optional code first, then by code
  ASSERT_TRUE(M::BuscaCuentaCodigo(c, rs, true, opcional));
  EXPECT_EQ(c, "M3");
  EXPECT_TRUE(opcional);
  c = " M3";  // sent as given: not trimmed
  opcional = false;
  EXPECT_FALSE(M::BuscaCuentaCodigo(c, rs, true, opcional));
}

TEST_F(Cuentas, BuscaCuentaPorDocumentoConYSinSeparadores) {
  struct {
    std::string tipeado;
    bool cliente;
    std::string codigo;
    std::string queda;
  } casos[] = {{"20-00000000-1", true, "X100", "20-00000000-1"},  // found by the second try
               {"20000000001", true, "X100", "20000000001"},
               {"27000000006", true, "X300", "27000000006"},
               {"20000000001", false, "X200", "20000000001"},
               {"123456", true, "", "123456"},
               {"20' OR '1'='1", true, "", "20'OR'1'='1"}};
  for (auto& c : casos) {
    std::string n = c.tipeado;
    EXPECT_EQ(M::BuscaCuentaPorDocumento(n, c.cliente), c.codigo) << c.tipeado;
    EXPECT_EQ(n, c.queda) << c.tipeado;
  }
}

// A stored voucher's header: type, key, account, seller, total, currency rate.
std::string Cpte(const std::string& tc, const std::string& clave, const std::string& cuenta,
                 const std::string& vendedor, const std::string& importe,
                 const std::string& cotizacion = "1") {
  return "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, "
         "CUENTA, IdVendedor, IMPORTE, Importe_S_IVA, Cotizacion) VALUES ('" +
         tc + "', '" + clave + "', 0, '" + clave.substr(0, 4) + "', '" + clave.substr(4, 8) +
         "', '" + clave.substr(12) + "', '2026-12-15 00:00:00', '" + cuenta + "', '" + vendedor +
         "', " + importe + ", " + importe + ", " + cotizacion + ")";
}

TEST_F(Cuentas, SaldosDeLaCentralODeLosComprobantes) {
  Configura("CuentaConsunmidorFinal", " c0000 ");
  EXPECT_EQ(M::ObtieneSaldoCuenta(Variant("C0000"), ""), 0);
  // From the vouchers: total, or unpaid minus pending credits of a seller.
  Ejecutar(Cpte("FC", "000000000001B", "C0003", "   2", "48000"));
  EXPECT_EQ(M::ObtieneSaldoCuenta(Variant("C0003"), ""), 48000);
  Ejecutar(Cpte("FC", "000100000001A", "C0004", "   2", "1000"));
  Ejecutar(Cpte("NC", "000100000001A", "C0004", "   2", "1500"));
  EXPECT_EQ(M::ObtieneSaldoCuenta(Variant("C0004"), "2"), -500);
  EXPECT_EQ(M::ObtieneSaldoCuenta(Variant("C0004"), "3"), 0);
  // From the running balances of the central server.
  gSaldosDesdeCentral = true;
  EXPECT_EQ(M::ObtieneSaldoCuenta(Variant("C0001"), ""), TipoImporte::FromTexto("10230,5"));
  EXPECT_EQ(M::ObtieneSaldoCuenta(Variant("C0001"), "1"), TipoImporte::FromTexto("10230,5"));
  EXPECT_EQ(M::ObtieneSaldoCuenta(Variant("C0002"), ""), -1200);
  EXPECT_EQ(M::ObtieneSaldoCuenta(Variant("C0003"), ""), 48000);
  EXPECT_EQ(M::ObtieneSaldoCuenta(Variant("C0003"), "2"), 48000);
  EXPECT_EQ(M::ObtieneSaldoCuenta(Variant("C0004"), ""), 0);
}

// The demo terminal's customers open with the balances of their opening
// vouchers, as the balances read any stored voucher: C0001's second debit
// note paid by the demo's receipt.
TEST_F(Cuentas, LosSaldosInicialesDelDemoSonComprobantesGuardados) {
  CarpetaTemporal otra;
  const std::string base = BasePrueba::Copiar(otra, true);
  std::string error;
  ASSERT_TRUE(SchemaBuilder().AplicarTerminal(base, error)) << error;
  Connection demo;
  demo.Open(BasePrueba::TextoConexion(base));
  const auto lee = [&](const std::string& sql) {
    return demo.Execute(sql)(0L).Value().ComoImporte();
  };
  const struct {
    const char* cuenta;
    const char* vendedor;
    const char* saldo;
  } casos[] = {{"C0001", "", "10230,5"}, {"C0001", "   1", "10230,5"},
               {"C0002", "", "-1200"},   {"C0002", "   1", "-1200"},
               {"C0003", "", "48000"},   {"C0003", "   2", "48000"},
               {"C0003", "   1", "0"},   {"C0005", "", "0"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.cuenta) + " " + c.vendedor);
    const std::string cuenta = std::string("'") + c.cuenta + "'";
    const TipoImporte saldo =
        *c.vendedor == 0
            ? lee("SELECT Saldo FROM Ve_SaldosCta WHERE Cuenta = " + cuenta)
            : lee("SELECT COALESCE((SELECT SUM(SALDO) FROM VE_CPTES_IMPAGOS WHERE Cuenta = " +
                  cuenta + " AND IdVendedor = '" + c.vendedor +
                  "'), 0) - COALESCE((SELECT SUM(SALDO) FROM VE_CPTES_CREDITOS_PENDIENTES WHERE "
                  "Cuenta = " +
                  cuenta + " AND IdVendedor = '" + c.vendedor + "'), 0)");
    EXPECT_EQ(saldo, TipoImporte::FromTexto(c.saldo));
  }
  demo.Close();
}

// The balances follow the stored vouchers: what an account owes is its
// invoices, debit notes and tickets still open, less its credit notes and
// receipts not yet applied, in pesos; quotations, orders, delivery notes and
// work orders owe nothing; a receipt or a credit note applied to an invoice
// lowers both and leaves the balance lowered once.
TEST_F(Cuentas, LosSaldosSiguenALosComprobantesGuardados) {
  auto saldo = [](const char* vendedor = "") {
    return M::ObtieneSaldoCuenta(Variant("C0005"), vendedor);
  };
  auto aplica = [&](const std::string& tc, const std::string& clave, const std::string& tco,
                    const std::string& claveOrigen, const std::string& importe) {
    Ejecutar(
        "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
        "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('C0005', '" +
        tc + "', '" + clave.substr(0, 4) + "', '" + clave.substr(4, 8) + "', '" + clave.substr(12) +
        "', '" + tco + "', '" + claveOrigen.substr(0, 4) + "', '" + claveOrigen.substr(4, 8) +
        "', '" + claveOrigen.substr(12) + "', " + importe + ")");
  };
  EXPECT_EQ(saldo(), 0);
  // What owes nothing.
  for (const char* tc : {"PR", "NP", "RM", "OT"})
    Ejecutar(Cpte(tc, "000100000001X", "C0005", "   1", "777"));
  EXPECT_EQ(saldo(), 0);
  Ejecutar(Cpte("FC", "000100000001A", "C0005", "   1", "1210"));
  Ejecutar(Cpte("ND", "000100000001A", "C0005", "   2", "100"));
  Ejecutar(Cpte("TK", "000100000001B", "C0005", "   1", "50.5"));
  EXPECT_EQ(saldo(), TipoImporte::FromTexto("1360,5"));
  EXPECT_EQ(saldo("1"), TipoImporte::FromTexto("1260,5"));
  EXPECT_EQ(saldo("2"), 100);
  // An invoice in dollars counts in pesos at its rate.
  Ejecutar(Cpte("FC", "000100000002A", "C0005", "   1", "10.2", "1075.5"));
  EXPECT_EQ(saldo(), TipoImporte::FromTexto("12330,6"));  // 1.360,50 + 10.970,10
  // A credit note not applied is a credit; one applied to an invoice (its
  // net, read at its share of VAT) lowers the invoice and is used up.
  Ejecutar(Cpte("NC", "000100000001A", "C0005", "   1", "121"));
  EXPECT_EQ(saldo(), TipoImporte::FromTexto("12209,6"));
  Ejecutar(
      "UPDATE V_MV_CPTE SET Importe_S_IVA = 100 WHERE TC = 'NC' AND IDCOMPROBANTE = "
      "'000100000001A'");
  aplica("NC", "000100000001A", "FC", "000100000001A", "100");
  EXPECT_EQ(saldo(), TipoImporte::FromTexto("12209,6"));
  EXPECT_EQ(Valor("SELECT SALDO FROM VE_CPTES_IMPAGOS WHERE TC = 'FC' AND IdComprobante = "
                  "'000100000001A'")
                .ComoImporte(),
            1089);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM VE_CPTES_CREDITOS_PENDIENTES WHERE Cuenta = 'C0005'")
                .ComoEntero(),
            0);
  // A receipt: what it applied pays the invoice; the rest is a credit.
  Ejecutar(Cpte("CB", "000100000009X", "C0005", "   1", "1500"));
  aplica("CB", "000100000009X", "FC", "000100000001A", "1089");
  EXPECT_EQ(saldo(), TipoImporte::FromTexto("10709,6"));
  EXPECT_EQ(Valor("SELECT SALDO FROM VE_CPTES_CREDITOS_PENDIENTES WHERE TC = 'CB'").ComoImporte(),
            411);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM VE_CPTES_IMPAGOS WHERE TC = 'FC' AND IdComprobante = "
                  "'000100000001A'")
                .ComoEntero(),
            0);
  // An annulled voucher no longer counts.
  Ejecutar("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = 'TK'");
  EXPECT_EQ(saldo(), TipoImporte::FromTexto("10659,1"));
}

TEST_F(Cuentas, DerechosDeLosUsuariosSobreLasCuentas) {
  Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, GRUPO) VALUES ('pedro', 'CAJEROS'), ('lucia', NULL)");
  EXPECT_TRUE(M::UsuarioHabilitadoCuenta("pedro", "1106"));  // lock off
  gBloqueoActivo = true;
  EXPECT_FALSE(M::UsuarioHabilitadoCuenta("pedro", "1106"));  // only for ADMINISTRACION
  EXPECT_TRUE(M::UsuarioHabilitadoCuenta("pedro", "1101"));
  EXPECT_TRUE(M::UsuarioHabilitadoCuenta("pedro", "4101"));  // an account without rows
  EXPECT_TRUE(M::UsuarioHabilitadoCuenta("lucia", "1106"));  // a user without group
  EXPECT_TRUE(M::UsuarioHabilitadoCuenta("nadie", "1106"));
}

TEST_F(Cuentas, MediosDePagoDelUsuario) {
  // The database user "ana" has no rows: every means but those whose kind is empty.
  std::string sql;
  std::vector<std::string> filas;
  EnLaLista([&](Lib_FrmCons3& v) {
    sql = v.sql;
    for (int i = 1; i <= v.Lista().Count(); ++i) filas.push_back(v.Lista().Item(i).Text);
    v.Lista().Selecciona(v.Busqueda(0, "TARJETA PRUEBA"));
    v.Acepta();
  });
  EXPECT_EQ(M::ConsultaMediosPagoUsuario(), "MP3");
  EXPECT_NE(sql.find("(MedioDePago is not null AND mediodepago <> '')"), std::string::npos);
  EXPECT_EQ(std::count(filas.begin(), filas.end(), "SIN MEDIO VACIO"), 0);
  // A group of its own: only its accounts, an empty kind among them (only a
  // Null kind is left out of this list).
  Ejecutar(
      "INSERT INTO MA_CUENTAS_USUARIOS (CUENTA, GRUPOUSER) VALUES ('M1', 'ana'), ('M2', 'ana')");
  filas.clear();
  EnLaLista([&](Lib_FrmCons3& v) {
    for (int i = 1; i <= v.Lista().Count(); ++i) filas.push_back(v.Lista().Item(i).Text);
    v.Cancela();
  });
  EXPECT_EQ(M::ConsultaMediosPagoUsuario(), "");
  std::sort(filas.begin(), filas.end());
  EXPECT_EQ(filas, (std::vector<std::string>{"EFECTIVO PRUEBA", "SIN MEDIO VACIO"}));

  std::string opcional = "  MP1 ";
  EXPECT_TRUE(M::ValidaMedioPagoUsuario(opcional));
  EXPECT_EQ(opcional, "M1");
  opcional = "MP3";
  EXPECT_FALSE(M::ValidaMedioPagoUsuario(opcional));
  opcional = "NOEXISTE";
  EXPECT_FALSE(M::ValidaMedioPagoUsuario(opcional));
  EXPECT_EQ(opcional, "");
  opcional = "   ";
  EXPECT_FALSE(M::ValidaMedioPagoUsuario(opcional));
}

}  // namespace
