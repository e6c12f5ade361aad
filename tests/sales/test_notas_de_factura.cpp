// The credit notes of an invoice to a customer with a perception code, made
// through the sales and totals screens on the demo database (its final
// prices): each note gives back what the invoice charged for its goods, the
// perceptions among them, as the invoice charged them, and the note that
// returns the invoice's last goods what the earlier notes left of it, so the
// invoice closes with every perception credited. Each voucher is read back
// from its stored header. The figures are worked by hand from the demo's
// prices: the yerba 1001 at 2.070,00 and 1002 at 4.690,00 net (21 %), the
// flour A1002 at 1.000,00 net (10,5 %); the VAT perception (code 1) 3 %
// from the first peso, the city's gross income (code 3) 2 % once the taxed
// net passes 5.000,00.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "data/db_dll.h"
#include "data/schema_builder.h"
#include "lookup/lib_frmcons3.h"
#include "payment/frmmvtrakostotales.h"
#include "sales/frmmvtrakos.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "support/chequeos_contables.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"

namespace notas_de_factura {
namespace {

// The bar codes of the yerbas; the flour is typed by its code.
constexpr const char* k1001 = "7790001000064";
constexpr const char* k1002 = "7790001000125";
constexpr const char* kHarina = "A1002";

// What a stored header holds.
struct Cabecera {
  double total = 0, neto = 0, iva21 = 0, iva105 = 0, percepcionIva = 0, percepcionIb = 0;
};

class NotasDeFactura : public prueba::PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    std::string error;
    ASSERT_TRUE(SchemaBuilder().AplicarTerminal(archivo, error)) << error;
    gFechaOperativa = Variant(ModGlobal::FechaHoraServidor().TextoFecha());
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    operador.FallaSiInesperado(false);
  }
  void TearDown() override {
    clsTotales::FijaFabricaPantallaPorDefecto({});
    PantallaVentas::TearDown();
  }
  // The registered customer C0004 (letter A) with the perception codes
  // given ("" for none).
  void Codigos(const std::string& iva, const std::string& ib) {
    const auto codigo = [](const std::string& c) {
      return c.empty() ? std::string("NULL") : DB_Dll::SQLValue("   " + c);
    };
    Ejecutar("UPDATE MA_CUENTASADIC SET RETIVA_IdRetencion = " + codigo(iva) +
             ", RETIBR_IdRetencion = " + codigo(ib) + " WHERE CODIGO = 'C0004'");
  }
  std::string Mostrado() {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }
  // A voucher of type `tipo` for C0004 (a note naming `factura`), one unit
  // of each of `codigos`, saved: the general discount `descuento` typed on
  // the totals screen of a sale, the total paid or refunded in cash. The
  // stored key; empty when nothing was stored.
  std::string Comprobante(const char* tipo, const std::vector<const char*>& codigos,
                          const std::string& factura = {}, const char* descuento = nullptr) {
    FrmMvTrakos f;
    f.Show(false);
    EXPECT_TRUE(EligeTipo(f, tipo));
    Control& caja = f.Campo("CUENTA");
    if (caja.Enabled()) f.SetFocus(caja);
    f.CampoValida(caja);
    host.AlMostrarModal("Lib_FrmCons3", [](Formulario& p) {
      auto& lista = static_cast<Lib_FrmCons3&>(p);
      lista.Lista().Selecciona(1);
      lista.Acepta();
    });
    f.Campo("CUENTA").SetText("C0004");
    f.CampoValida(f.Campo("CUENTA"));
    if (!factura.empty())
      for (const auto& [campo, valor] :
           {std::pair<const char*, std::string>{"AP_Sucursal", factura.substr(0, 4)},
            {"AP_Numero", factura.substr(4, 8)},
            {"AP_Letra", factura.substr(12)}}) {
        f.Campo(campo).SetText(valor);
        f.CampoValida(f.Campo(campo));
      }
    for (const char* codigo : codigos) {
      f.SetFocus(f.Ctrl("TxtAux2"));
      f.Ctrl("TxtAux2").SetText("1");
      f.SetFocus(f.Ctrl("TxtAux1"));
      f.Ctrl("TxtAux1").SetText("");
      f.Escribe(codigo);
      f.PulsaTecla(tecla::Enter);
    }
    host.AlMostrarModal("FrmMvTrakosTotales", [descuento](Formulario& p) {
      auto& t = dynamic_cast<FrmMvTrakosTotales&>(p);
      if (descuento) {
        t.SSTab1().SetTab(0);
        t.SetFocus(t.Campo("PorcentDescuento"));
        t.Escribe(descuento);
        t.PulsaTecla(tecla::Enter);
      }
      if (t.SSTab1().TabVisible(1)) {
        t.SSTab1().SetTab(1);
        t.SetFocus(t.Ctrl("TxtAux1"));
        t.Ctrl("TxtAux1").SetSelStart(0).SetSelLength(1000);
        t.Escribe("EF");
        t.PulsaTecla(tecla::Enter);
        t.PulsaTecla(tecla::Enter);
      }
      t.PulsaTecla(tecla::F2);
    });
    f.Comando("GRABAR");
    if (!f.UltimaGrabacion.Guardado || f.UltimaGrabacion.HayError) return {};
    return f.UltimaGrabacion.Clave();
  }
  Cabecera Lee(const std::string& tc, const std::string& clave) {
    const std::string de = " FROM V_MV_CPTE WHERE TC = " + DB_Dll::SQLValue(tc) +
                           " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave) +
                           " AND IDCOMPLEMENTO = 0";
    const auto valor = [&](const std::string& columna) {
      return std::fabs(Valor("SELECT COALESCE(" + columna + ", 0)" + de).ComoDoble());
    };
    const auto ivaDe = [&](double tasa) {
      double r = 0;
      for (const auto& [alicuota, importe] :
           {std::pair<const char*, const char*>{"AlicIva", "ImporteIVA"},
            {"AlicIva2", "ImporteIVA2"},
            {"AlicIva3", "IMPIVA3"}})
        if (std::fabs(valor(alicuota) - tasa) < 0.001) r += valor(importe);
      return r;
    };
    Cabecera c;
    c.total = valor("IMPORTE");
    c.neto = valor("NetoGravado");
    c.iva21 = ivaDe(21);
    c.iva105 = ivaDe(10.5);
    c.percepcionIva = valor("RETIVA_Importe");
    c.percepcionIb = valor("RETIBR_Importe");
    return c;
  }
  // The header against the figures worked by hand, to the cent.
  void Compara(const Cabecera& c, const Cabecera& e) {
    EXPECT_NEAR(c.total, e.total, 0.005) << "the total";
    EXPECT_NEAR(c.neto, e.neto, 0.005) << "the taxed net";
    EXPECT_NEAR(c.iva21, e.iva21, 0.005) << "the VAT at 21 %";
    EXPECT_NEAR(c.iva105, e.iva105, 0.005) << "the VAT at 10,5 %";
    EXPECT_NEAR(c.percepcionIva, e.percepcionIva, 0.005) << "the VAT perception";
    EXPECT_NEAR(c.percepcionIb, e.percepcionIb, 0.005) << "the gross-income perception";
  }
  // What is still open of the invoice, in pesos.
  double Abierto(const std::string& factura) {
    return Valor(
               "SELECT COALESCE(SUM(SALDO_EXACTO), 0) FROM VE_SALDO_ABIERTO WHERE TRIM(TC) = "
               "'FC' AND IDCOMPROBANTE = " +
               DB_Dll::SQLValue(factura))
        .ComoDoble();
  }
  void SinFallasContables() {
    const CifrasContables c = ChequeosContables(gDB().gCnn).Todos();
    EXPECT_EQ(c.Fallas(), 0) << c.Tabla();
  }
  // The invoice and its notes, each with the figures worked by hand: the
  // notes credit the invoice whole and leave nothing open.
  struct Paso {
    std::vector<const char*> codigos;
    Cabecera esperado;
  };
  void FacturaYNotas(const Paso& factura, const std::vector<Paso>& notas,
                     const char* descuento = nullptr) {
    const std::string clave = Comprobante("FC", factura.codigos, {}, descuento);
    ASSERT_FALSE(clave.empty()) << Mostrado();
    {
      SCOPED_TRACE("the invoice");
      Compara(Lee("FC", clave), factura.esperado);
    }
    for (size_t n = 0; n < notas.size(); ++n) {
      SCOPED_TRACE("note " + std::to_string(n + 1));
      operador.Limpia();
      const std::string nota = Comprobante("NC", notas[n].codigos, clave);
      ASSERT_FALSE(nota.empty()) << Mostrado();
      Compara(Lee("NC", nota), notas[n].esperado);
    }
    EXPECT_NEAR(Abierto(clave), 0, 0.005) << "the invoice's open amount";
    SinFallasContables();
  }
};

// An invoice of two rates charges the perception on top of its prices
// (final prices hold it only on goods of one rate): the yerba 1001 and the
// flour, 3.070,00 net, VAT 434,70 and 105,00, the VAT perception 3 % of
// 3.070,00 = 92,10: 3.701,80. The note of the yerba alone, goods of one
// rate, gives back what the invoice charged for it, the perception on top
// too: 2.070,00 + 434,70 + 62,10 = 2.566,80 (not 2.504,70 with the
// perception worked out of the price); the flour's note the rest,
// 1.000,00 + 105,00 + 30,00 = 1.135,00.
TEST_F(NotasDeFactura, LaNotaDeUnaTasaDeUnaFacturaDeDosLlevaLaPercepcionEncima) {
  Codigos("1", "");
  FacturaYNotas({{k1001, kHarina}, {3701.80, 3070.00, 434.70, 105.00, 92.10, 0}},
                {{{k1001}, {2566.80, 2070.00, 434.70, 0, 62.10, 0}},
                 {{kHarina}, {1135.00, 1000.00, 0, 105.00, 30.00, 0}}});
}

// The city's gross-income perception is charged once the invoice's taxed
// net passes 5.000,00: the yerba 1002 and the flour, 5.690,00 net, 2 % is
// 113,80, on top of the two rates: 4.690,00 + 984,90 + 1.000,00 + 105,00
// + 113,80 = 6.893,70. Each note credits its goods' share of that
// perception, below the minimum as they are (4.690,00 and 1.000,00 net):
// 93,80 (5.768,70) and 20,00 (1.125,00), and the two close the invoice.
TEST_F(NotasDeFactura, LaNotaBajoElMinimoAcreditaLaPercepcionQueCobroSuFactura) {
  Codigos("", "3");
  FacturaYNotas({{k1002, kHarina}, {6893.70, 5690.00, 984.90, 105.00, 0, 113.80}},
                {{{k1002}, {5768.70, 4690.00, 984.90, 0, 0, 93.80}},
                 {{kHarina}, {1125.00, 1000.00, 0, 105.00, 0, 20.00}}});
}

// Three yerbas 1001 and the flour with 7 % off the invoice's total: nets
// 6.210,00 and 1.000,00 less 7 % are 5.775,30 and 930,00, VAT 1.212,81
// (1.212,813) and 97,65; the VAT perception on 7.210,00 is 216,30, less 3 %
// of the 504,70 taken off: 201,16 (201,159); 8.216,92. Each of two notes of
// one yerba credits 1.925,10 + 404,27 + 57,75 (62,10 less 3 % of 144,90:
// 57,753): 2.387,12. The last, of the third yerba and the flour, takes the
// rest: of the VAT, 404,27 and 97,65, of the perception 201,16 - 115,50 =
// 85,66 (its own goods' would round to 85,65), so its net is its goods',
// 1.925,10 + 930,00 = 2.855,10, and its total 3.442,68.
TEST_F(NotasDeFactura, LaUltimaNotaTomaElRestoDeLaPercepcionYSuNetoElDeSusBienes) {
  Codigos("1", "");
  FacturaYNotas({{k1001, k1001, k1001, kHarina}, {8216.92, 6705.30, 1212.81, 97.65, 201.16, 0}},
                {{{k1001}, {2387.12, 1925.10, 404.27, 0, 57.75, 0}},
                 {{k1001}, {2387.12, 1925.10, 404.27, 0, 57.75, 0}},
                 {{k1001, kHarina}, {3442.68, 2855.10, 404.27, 97.65, 85.66, 0}}},
                "7");
}

}  // namespace
}  // namespace notas_de_factura
