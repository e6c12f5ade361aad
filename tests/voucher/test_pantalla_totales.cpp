// The exchange with the totals screen: the record handed over, showing it,
// reading back what the operator accepted, and keeping or unloading the
// screen as the payment lines require.
#include <gtest/gtest.h>

#include <vector>

#include "platform/prompter_guion.h"
#include "voucher_prueba.h"

using prueba::AjustesBase;
using prueba::Imp;
using prueba::Lineas;

namespace {

// A totals screen played by the test: what the operator does while it is shown.
class PantallaGuion : public PantallaTotalesSinVentana {
 public:
  std::function<void(PantallaGuion&)> AlMostrar;
  std::vector<std::string> llamadas;
  int veces_mostrada = 0;
  bool solapa_al_mostrar = true;

  void CalcularTotales(bool, bool) override { llamadas.push_back("CalcularTotales"); }
  void InicializaGrids() override { llamadas.push_back("InicializaGrids"); }
  void MediosPagoDefault() override { llamadas.push_back("MediosPagoDefault"); }
  void ObtieneTotales(bool& lerror) override {
    llamadas.push_back("ObtieneTotales");
    lerror = false;
  }
  void MuestraModal() override {
    ++veces_mostrada;
    llamadas.push_back("MuestraModal");
    solapa_al_mostrar = SolapaTotalesVisible();
    visible_ = true;
    if (AlMostrar) AlMostrar(*this);
    visible_ = false;
  }
};

class Intercambio : public ::testing::Test {
 protected:
  Intercambio() {
    AjustesTotales a = AjustesBase();
    a.UsuarioActual = "vendedor_prueba";
    t = std::make_unique<clsTotales>(a, prueba::Servicios(base.cnn));
    t->FabricaPantalla = [this] {
      auto p = std::make_shared<PantallaGuion>();
      p->AlMostrar = operador;
      creadas.push_back(p);
      return p;
    };
    g.Articulo("1001", "100", "82,6446", "1", "21");
  }
  void Totaliza(const std::string& letra, bool muestra = true, bool tarjeta = false) {
    bool manual = false;
    t->Totalizar(&g.servicios, &g.articulos, &g.otros, "1", letra, false, false, false, muestra,
                 "NOENVIADO", "", false, "", "", manual, "FC", "", tarjeta);
  }
  prueba::BaseDemo base;
  std::unique_ptr<clsTotales> t;
  Lineas g;
  std::function<void(PantallaGuion&)> operador;
  std::vector<std::shared_ptr<PantallaGuion>> creadas;
};

TEST_F(Intercambio, AceptaConMediosDePagoYLaPantallaQuedaCargada) {
  operador = [](PantallaGuion& p) {
    RegistroTotales& r = p.Registro();
    EXPECT_TRUE(r.YaPaso);
    EXPECT_EQ(r.TcCtrol, "FC");
    EXPECT_EQ(r.pCondicionIVA, "1");
    r.pTotal = Imp("100,125");
    r.pDescuento = 5;
    r.pImporteDescuento = Imp("4,999");
    r.pCargoMediosDePago = true;
    r.pImprimirRecibo = true;
    r.MpNombreTarjeta = Variant("VISA");
    p.PonTextoCaja("TxtTot_Cobrado", "100,13");
    p.PonTextoCaja("TxtTot_Debitos", "1.234,567");
    p.PonNoPasarACosto(1);
    r.pAcepto = true;
  };
  Totaliza("A");
  ASSERT_EQ(creadas.size(), 1u);
  EXPECT_TRUE(t->Aceptar);
  EXPECT_TRUE(t->mTienePagos);
  EXPECT_TRUE(t->mImprimirRecibo);
  EXPECT_TRUE(t->mNoTrasladarDtoACosto);
  EXPECT_EQ(t->mTotal, Imp("100,12"));
  EXPECT_EQ(t->mDescuento, 5);
  EXPECT_EQ(t->mImporteDescuento, Imp("5"));
  EXPECT_EQ(t->mTotalCobrado, Imp("100,13"));
  EXPECT_EQ(t->mTotalDebitos, Imp("1234,57"));
  EXPECT_EQ(t->mTotalDescuentos, Imp("0"));
  EXPECT_EQ(creadas[0]->TextoCaja("TxtTot_Descuentos"), "0");
  EXPECT_EQ(t->MpNombreTarjeta, "VISA");
  // Kept, hidden, for the save to read its payment lines; the next call reuses it.
  EXPECT_EQ(t->FrmMvVTotales, creadas[0]);
  EXPECT_FALSE(creadas[0]->Visible());
  EXPECT_FALSE(creadas[0]->Descargada());
  Totaliza("A");
  EXPECT_EQ(creadas.size(), 1u);
  EXPECT_EQ(creadas[0]->veces_mostrada, 2);
}

TEST_F(Intercambio, CancelaYLaPantallaSeDescarga) {
  t->mTotal = Imp("999");
  t->Aceptar = true;
  operador = [](PantallaGuion& p) {
    p.Registro().pAcepto = false;
    p.Registro().pTotal = Imp("1");
  };
  Totaliza("A");
  EXPECT_FALSE(t->Aceptar);
  EXPECT_FALSE(t->mTienePagos);
  // Nothing read back: the total before perceptions of the passes.
  EXPECT_EQ(t->mTotal, Imp("100"));
  EXPECT_TRUE(creadas[0]->Descargada());
  EXPECT_EQ(t->FrmMvVTotales, nullptr);
  Totaliza("A");
  EXPECT_EQ(creadas.size(), 2u);
}

TEST_F(Intercambio, DecimalesDeLaEntregaSegunLetra) {
  operador = [](PantallaGuion& p) { p.Registro().pAcepto = true; };
  Totaliza("B");
  EXPECT_EQ(creadas[0]->Registro().pNetoGravado, Imp("82,6446"));
  // Read back with four decimals too.
  EXPECT_EQ(t->mNetoGravado, Imp("82,6446"));
  Totaliza("A");
  EXPECT_EQ(creadas[1]->Registro().pNetoGravado, Imp("82,64"));
  EXPECT_EQ(creadas[1]->Registro().pImporteIVA, Imp("17,36"));
  EXPECT_EQ(t->mNetoGravado, Imp("82,64"));
  EXPECT_EQ(creadas[1]->Registro().pAlicIVA, "21,00");
  EXPECT_FALSE(creadas[1]->Registro().pTieneTasaIVADiferencial);
}

TEST_F(Intercambio, DerechoDeDescuentosDelUsuario) {
  base.Ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, V_Descuentos) VALUES ('vendedor_prueba', 0)");
  Totaliza("A");
  for (const char* campo :
       {"PorcentDescuento", "ImpDescuento", "AlicIva", "AlicIvaRec", "AlicIva2"})
    EXPECT_FALSE(creadas[0]->CampoHabilitado(campo)) << campo;
  EXPECT_TRUE(creadas[0]->CampoHabilitado("AlicIVA3"));

  // A null right leaves the boxes as the screen set them.
  base.Ejecuta("UPDATE TA_USUARIOS SET V_Descuentos = NULL WHERE NOMBRE = 'vendedor_prueba'");
  Totaliza("A");
  EXPECT_TRUE(creadas[1]->CampoHabilitado("ImpDescuento"));
}

TEST_F(Intercambio, TotalesOcultosSeCalculanAntesDeMostrar) {
  t->mOcultarTotales = true;
  Totaliza("A");
  EXPECT_FALSE(creadas[0]->solapa_al_mostrar);
  std::vector<std::string> esperadas{"CalcularTotales", "InicializaGrids", "MediosPagoDefault",
                                     "MuestraModal"};
  EXPECT_EQ(creadas[0]->llamadas, esperadas);
}

TEST_F(Intercambio, RecargoDeTarjetaDesdeLaPantallaAbierta) {
  // While the screen is shown, a card payment adds a surcharge line and the
  // voucher is totalled again from the open screen.
  operador = [this](PantallaGuion& p) {
    g.Otro("Recargo", "10", "43101");
    Totaliza("A", true, true);
    EXPECT_EQ(p.veces_mostrada, 1);  // not shown a second time
    EXPECT_EQ(p.Registro().pTotal, Imp("112,1"));
    EXPECT_TRUE(t->Aceptar);
    EXPECT_EQ(t->mTotalCobrarComanda, Imp("112,1"));
    p.Registro().pCargoMediosDePago = true;
    p.Registro().pAcepto = true;
  };
  Totaliza("A");
  EXPECT_EQ(creadas.size(), 1u);
  EXPECT_TRUE(t->Aceptar);
  EXPECT_EQ(t->mTotal, Imp("112,1"));
}

TEST_F(Intercambio, SinMostrarLeeLosTotalesDeLaPantalla) {
  Totaliza("A", false);
  EXPECT_TRUE(t->Aceptar);
  EXPECT_EQ(creadas[0]->llamadas, std::vector<std::string>{"ObtieneTotales"});
  EXPECT_EQ(t->FrmMvVTotales, nullptr);
  EXPECT_FALSE(creadas[0]->Descargada());
}

TEST_F(Intercambio, ErrorEnUnaLineaSeInformaConElNombreDeLaRutina) {
  // An amount outside the money type's range.
  g.Articulo("A1001", "1", "900000000000000", "1000000", "21");
  PrompterGuion op;
  op.Responde(msg::Abort, "Ha ocurrido el Siguiente Error (6)");
  t->Aceptar = true;
  Totaliza("A");
  EXPECT_NE(op.Ultimo().titulo.find("Totalizar"), std::string::npos);
  // Left at once: nothing shown, the previous answer kept.
  ASSERT_EQ(creadas.size(), 1u);
  EXPECT_EQ(creadas[0]->veces_mostrada, 0);
  EXPECT_TRUE(t->Aceptar);

  // Ignored: the failing line is left out and the call goes on.
  op.Responde(msg::Ignore, "Ha ocurrido el Siguiente Error (6)");
  operador = [](PantallaGuion& p) { p.Registro().pAcepto = true; };
  creadas[0]->AlMostrar = operador;
  Totaliza("A");
  EXPECT_EQ(creadas[0]->veces_mostrada, 1);
  EXPECT_EQ(creadas[0]->Registro().pNetoGravado, Imp("82,64"));
  EXPECT_TRUE(op.SinPendientes());
}

TEST(IntercambioProveedores, LibroDeIvaComprasYDescuentosMultiples) {
  prueba::BaseDemo base;
  base.Ejecuta(
      "INSERT INTO libroivacompras (cuenta, tc, sucursal, numero, letra, LIVA_TOTAL, "
      "liva_impnetograv, LIVA_ImpNetoNGrav, Liva_AlicIva, Liva_ImpIva, Liva_Exento, "
      "Liva_Ret_IBtos, Liva_Ret_Perc) VALUES ('PROV1', 'FC', '0001', '00001234', 'A', 0, 1000, "
      "50, '21', 210, 7, 30, 15)");
  base.Ejecuta(
      "INSERT INTO C_PROVEEDORES_CCOMPRA (IDPROVEEDOR, IDCOND_CPRA_VTA, PorDto1, PorDto2) "
      "VALUES ('PROV1', '   1', 10, 5.5)");
  AjustesTotales a = AjustesBase();
  a.UsaMultiplesDescuentosCompras = true;
  clsTotales t(a, prueba::Servicios(base.cnn));
  auto pantalla = std::make_shared<PantallaTotalesSinVentana>();
  t.FrmMvVTotales = pantalla;
  t.mEsProveedores = t.mEsModificacion = true;
  t.mProveedor = "PROV1";
  t.mTc = "FC";
  t.mSucursal = "0001";
  t.mNumero = "00001234";
  t.mLetra = "A";
  bool manual = true;
  t.Totalizar(nullptr, nullptr, nullptr, "1", "A", false, false, false, false, "PROV1", "1", false,
              "", "", manual, "", "", false);
  const RegistroTotales& r = pantalla->Registro();
  EXPECT_FALSE(manual);
  EXPECT_FALSE(r.pTotalManual);
  EXPECT_EQ(r.pNetoGravado, Imp("1000"));
  EXPECT_EQ(r.pNetoNoGravado, Imp("50"));
  EXPECT_EQ(r.pImporteIVA, Imp("210"));
  EXPECT_EQ(r.pImpuestoInterno, Imp("7"));
  EXPECT_EQ(r.pPercepcionIBrutos, Imp("30"));
  EXPECT_EQ(r.pPercepcionIVA, Imp("15"));
  EXPECT_EQ(r.pAlicIVA, "21");
  EXPECT_EQ(t.MPorcMDescuento1, 10);
  EXPECT_EQ(t.MPorcMDescuento2, 5.5);
  EXPECT_EQ(r.PorcMDescuento2, 5.5);
}

// A program without a totals screen cannot have the operator accept a total:
// asked to show one, the routine fails with its error box instead of reading
// "not accepted" from a stand-in. Fed without showing, it totals as before.
TEST_F(Intercambio, SinPantallaDeTotalesMostrarlaEsUnError) {
  t->FabricaPantalla = nullptr;
  PrompterGuion op;
  op.Responde(msg::Abort, "no tiene pantalla de totales");
  Totaliza("A");
  EXPECT_FALSE(t->Aceptar);
  EXPECT_TRUE(op.SinPendientes());
  Totaliza("A", false);
  EXPECT_TRUE(t->Aceptar);
  EXPECT_EQ(op.Mostrados().size(), 1u);
}

}  // namespace

// The general discount is read back as what the rates' nets, each to the
// cent, took off the subtotal: 10 % of 13.543,35 is 1.354,34 on the screen,
// while the nets left (11.289,015 at 21 % and 900 at 10,5 %, 12.189,02 to the
// cent) took 1.354,33 off, and the voucher is charged on its nets. A
// discount by kind, or a difference beyond rounding, stands as typed.
TEST_F(Intercambio, ElDescuentoGeneralEsLoQueLosNetosDescontaron) {
  struct Caso {
    const char* letra;
    const char* descuentoPantalla;
    const char* descuentoPorTipo;  // on the articles
    const char* neto;
    const char* esperado;
  };
  const Caso casos[] = {
      {"B", "1354,34", "0", "12189,015", "1354,33"},
      {"A", "1354,34", "0", "12189,01", "1354,34"},  // the nets took it all
      {"B", "1354,34", "0", "12188,00", "1354,34"},  // beyond rounding
      {"B", "1354,34", "5", "12189,015", "1354,34"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.letra) + " " + c.neto + " " + c.descuentoPorTipo);
    operador = [&c](PantallaGuion& p) {
      RegistroTotales& r = p.Registro();
      r.pServiciosSinIVA = r.pOtrosSinIVA = Imp("0");
      r.pRepuestosSinIVA = Imp("13543,35");
      r.pDescuento = 10;
      r.pImporteDescuento = Imp(c.descuentoPantalla);
      r.pImporteDescuento2 = Imp(c.descuentoPorTipo);
      r.pNetoGravado = Imp(c.neto);
      r.pNetoNoGravado = Imp("0");
      r.pAcepto = true;
    };
    Totaliza(c.letra);
    ASSERT_TRUE(t->Aceptar);
    EXPECT_EQ(t->mImporteDescuento, Imp(c.esperado));
  }
}
