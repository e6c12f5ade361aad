// The customer in the header of the sales screen: the account's data into
// the header boxes, the sale condition of an invoice, the motive's accounts,
// the pending bonos, the descriptions of the coded boxes and the header of a
// stored voucher.
#include <gtest/gtest.h>

#include <string>

#include "lookup/lib_frmcons3.h"
#include "lookup/mod_global_consultas.h"
#include "tests/sales/chequeos_prueba.h"

namespace {

class ClienteEnEncabezado : public prueba::Chequeos {
 protected:
  // A customer with its additional data.
  void Cliente(const std::string& codigo, const std::string& calle, const std::string& numero,
               const std::string& observaciones) {
    Ejecutar(
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOCUENTA, DOM_CALLE, DOM_NUMERO, "
        "IVA, TELEFONO, LOCALIDAD) VALUES (" +
        DB_Dll::SQLValue(codigo) + ", 'CLIENTE " + codigo + "', 'C', " +
        (calle.empty() ? "NULL" : DB_Dll::SQLValue(calle)) + ", " +
        (numero.empty() ? "NULL" : DB_Dll::SQLValue(numero)) + ", '   3', '4111222', 'ROSARIO')");
    Ejecutar(
        "INSERT INTO MA_CUENTASADIC (CODIGO, CPOSTAL, PROVINCIA, DOCUMENTO_TIPO, "
        "NUMERO_DOCUMENTO, IDMOTIVOVTA, IdMotivoCpra, IdLISTA, CLASE, IDCOND_CPRA_VTA, "
        "OBSERVACIONES, CODIGOIMPUTACION, RETIVA_IdRetencion, RETIBR_IdRetencion) VALUES (" +
        DB_Dll::SQLValue(codigo) +
        ", '2000', '  21', '  80', '20111222333', '   1', '   7', '   2', '   3', '   2', " +
        (observaciones.empty() ? "NULL" : DB_Dll::SQLValue(observaciones)) +
        ", '41101', '  10', '  11')");
  }
  void Aplica(const std::string& codigo, const char* vista = "VT_ClientesVs") {
    Recordset rs;
    std::string cuenta = codigo;
    ASSERT_TRUE(ModGlobalConsultas::BuscaCuentaSucursal(vista, cuenta, rs, true, 0)) << codigo;
    f->Campo("CUENTA").SetText(cuenta);
    f->AsignaDatosclienteTXT(rs);
  }
};

TEST_F(ClienteEnEncabezado, LosDatosDeLaCuentaPasanAlEncabezado) {
  Cliente("K1", "Mitre", "125", "");
  Abre("FC");
  f->Campo("IDLISTA").SetText("   1");
  f->Campo("CONCEPTO").SetText("texto anterior");
  Aplica("K1");
  EXPECT_EQ(Texto("Nombre"), "CLIENTE K1");
  EXPECT_EQ(Texto("DOMICILIO"), "Mitre 125 ");
  EXPECT_EQ(Texto("LOCALIDAD"), "ROSARIO");
  EXPECT_EQ(Texto("CODIGOPOSTAL"), "2000");
  EXPECT_EQ(Texto("IDPROVINCIA"), "21");
  EXPECT_EQ(Texto("TELEFONO"), "4111222");
  EXPECT_EQ(Texto("DOCUMENTOTIPO"), "80");
  EXPECT_EQ(Texto("DOCUMENTONUMERO"), "20111222333");
  EXPECT_EQ(Texto("CONDICIONIVA"), "3");
  EXPECT_EQ(Texto("IdMotivoVta"), "1");
  EXPECT_EQ(Texto("IDLISTA"), "   1") << "the sales list is the account rule's";
  EXPECT_EQ(Texto("CodigoImputacion"), "41101");
  EXPECT_EQ(Texto("CLASEPR"), "3");
  EXPECT_EQ(Texto("IDCOND_CPRA_VTA"), "2");
  EXPECT_EQ(Texto("CONCEPTO"), "") << "empty remarks clear the voucher's";
  EXPECT_EQ(Texto("RETIVA_IdRetencion"), "10");
  EXPECT_EQ(Texto("RETIBR_IdRetencion"), "11");
  EXPECT_EQ(Texto("CUENTA"), "K1");
}

TEST_F(ClienteEnEncabezado, DomicilioYObservacionesDeCadaCuenta) {
  struct Caso {
    const char *calle, *numero, *observaciones, *domicilio, *concepto;
  };
  const Caso casos[] = {
      // Street, a blank, number, a blank: each part trimmed, the blanks kept.
      {"Mitre", "125", "*Entregar por el fondo", "Mitre 125 ", "Entregar por el fondo"},
      {"", "", "Cliente moroso", "  ", "texto anterior"},
      {"San Martin", "", "*", "San Martin  ", ""},
      {"", "125", "", " 125 ", ""},
  };
  int n = 0;
  for (const Caso& c : casos) {
    const std::string codigo = "K" + std::to_string(++n);
    Cliente(codigo, c.calle, c.numero, c.observaciones);
    Abre("FC");
    f->Campo("CONCEPTO").SetText("texto anterior");
    Aplica(codigo);
    EXPECT_EQ(Texto("DOMICILIO"), c.domicilio) << codigo;
    EXPECT_EQ(Texto("CONCEPTO"), c.concepto) << codigo;
  }
}

TEST_F(ClienteEnEncabezado, LaCuentaDeUnProveedorTraeSuListaYSuMotivoDeCompra) {
  Cliente("P9", "Alem", "1", "");
  Ejecutar("UPDATE MA_CUENTAS SET TIPOCUENTA = 'P' WHERE CODIGO = 'P9'");
  Abre("FC");
  f->EsCuentaYOrden = true;
  f->Campo("IDLISTA").SetText("   1");
  Aplica("P9", "VT_Proveedores");
  EXPECT_EQ(Texto("IDLISTA"), "2");
  EXPECT_EQ(Texto("IdMotivoVta"), "7");
}

// A row that lacks some of the account's columns fills the boxes it has and
// leaves the others as they were, instead of stopping at the first missing one.
TEST_F(ClienteEnEncabezado, UnaColumnaQueLaFilaNoTieneDejaSuCaja) {
  Abre("FC");
  f->Campo("DOMICILIO").SetText("ANTERIOR 1 ");
  f->Campo("TELEFONO").SetText("4000000");
  f->Campo("CONDICIONIVA").SetText("1");
  f->Campo("CUENTA").SetText("C0001");
  Recordset rs;
  gDB().AbrirRecordset(
      "SELECT DESCRIPCION AS razon_social, LOCALIDAD AS Localidad FROM MA_CUENTAS WHERE "
      "CODIGO = 'C0001'",
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  ASSERT_FALSE(rs.Eof());
  f->AsignaDatosclienteTXT(rs);
  EXPECT_EQ(Texto("Nombre"), "KIOSCO EL PROGRESO");
  EXPECT_EQ(Texto("LOCALIDAD"), "CORRIENTES");
  EXPECT_EQ(Texto("DOMICILIO"), "ANTERIOR 1 ");
  EXPECT_EQ(Texto("TELEFONO"), "4000000");
  EXPECT_EQ(Texto("CONDICIONIVA"), "1");
}

TEST_F(ClienteEnEncabezado, UnaCuentaSinDatosAdicionalesNoTieneImputacion) {
  Abre("FC");
  f->Campo("CodigoImputacion").SetText("99999");
  Aplica("C0002");
  EXPECT_EQ(Texto("Nombre"), "ALMACEN DON TITO");
  EXPECT_EQ(Texto("CodigoImputacion"), "");
}

}  // namespace

namespace {

class CondicionDeVenta : public prueba::Chequeos {
 protected:
  // The operator picks entry `i` of the list (1 cash, 2 current account,
  // 3 "Cancelar"; the list's entries count from 1).
  void Elige(int i) {
    host.AlMostrarModal("Lib_FrmCons3", [i](Formulario& f) {
      auto& lista = static_cast<Lib_FrmCons3&>(f);
      EXPECT_EQ(lista.Caption(), "CONDICION DE VENTA");
      lista.Lista().Selecciona(i);
      lista.Acepta();
    });
  }
};

TEST_F(CondicionDeVenta, ContadoOCuentaCorrienteEnLaFactura) {
  Ejecutar(
      "INSERT INTO MA_CUENTASADIC (CODIGO, IDCOND_CPRA_VTA) VALUES ('C0001', '   1'), "
      "('C0002', '   2')");
  Abre("FC", "C0002");
  Elige(2);
  f->ConfirmaCondicionVenta();
  EXPECT_FALSE(f->VentaContado);
  Elige(3);
  f->ConfirmaCondicionVenta();
  EXPECT_FALSE(f->VentaContado) << "Cancelar leaves it";
  Elige(1);
  f->ConfirmaCondicionVenta();
  EXPECT_TRUE(f->VentaContado);
  Elige(3);
  f->ConfirmaCondicionVenta();
  EXPECT_TRUE(f->VentaContado) << "Cancelar leaves it";

  // An account whose master says cash is refused current account.
  Abre("FC", "C0001");
  Elige(2);
  operador.Responde(msg::OK, "No puede Seleccionar Cta Corriente teniendo informado Contado");
  f->VentaContado = false;
  f->ConfirmaCondicionVenta();
  EXPECT_TRUE(f->VentaContado);
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al Operador");
  EXPECT_EQ(operador.Ultimo().botones, msg::Critical);

  // A credit note, and the final consumer, are never asked.
  Abre("NC", "C0002");
  f->ConfirmaCondicionVenta();
  Abre("FC", "C0000");
  f->ConfirmaCondicionVenta();
  EXPECT_EQ(host.AccionesPendientes(), 0u);
  EXPECT_TRUE(operador.SinPendientes());
}

}  // namespace
