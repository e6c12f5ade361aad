// Whole sales as a shop makes them, through the real Qt screens under the
// offscreen platform: the demo operator signed in on a copy of the demo
// database, codes typed into the sales screen's entry strip with the keys an
// operator presses, the totals and payment screen paid on the keyboard and
// accepted with F2. Each sale is then read back as the shop's accountant
// would: the voucher's header, lines, stock, entry and collection in the
// database, the number range, and the print (the fiscal printer's journal
// for a ticket, the PDF for an invoice), whose totals and VAT must agree.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "articles/frm_art_alta.h"
#include "articles/grabacion_articulo.h"
#include "articles/simulador/simulador_articulos.h"
#include "bench/codigos_barra.h"
#include "data/db_dll.h"
#include "data/schema_builder.h"
#include "fiscal/afip/simulador/simulador_afip.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/cls_ini.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/forms/grilla.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "rutas_compilacion.h"
#include "sales/frmmvtrakos.h"
#include "sales/servicios_fiscales.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"
#include "stock/cls_cmn_cptes.h"
#include "support/dialogo_qt.h"
#include "tests/e2e/teclado_e2e.h"
#include "tests/fiscal/afip/autoridad_local.h"
#include "tests/print/impresion_prueba.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "tests/support/espera_ventana.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace fs = std::filesystem;

namespace {

using namespace prueba::e2e;

class VentaCompleta : public prueba::PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    // The demo terminal's own settings, as ./pos.sh run creates them.
    std::string error;
    ASSERT_TRUE(SchemaBuilder().AplicarTerminal(archivo, error)) << error;
    // What the program's start-up sets after the sign-in.
    gFechaOperativa = Variant(ModGlobal::FechaHoraServidor().TextoFecha());
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    // The shipped forms, invoices and notes printed, the simulator as this
    // computer's fiscal printer, as the demo has them.
    CarpetaDeDemostracion(carpeta.Ruta(), {"print"});
  }
  void TearDown() override {
    TerminaEsperaDialogo();  // a dialog waited for and never shown fails this test
    gVentana = nullptr;
    clsTotales::FijaFabricaPantallaPorDefecto({});
    gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes({});
    PantallaVentas::TearDown();
  }

  // The sales screen shown through the Qt host, wired to this computer's
  // fiscal printer as the program wires it, with the keys going to it.
  VentanaFormulario* Abre(HostQt& qt, FrmMvTrakos& f) {
    ConectaControladorFiscal(f.Servicios);
    f.Show(false);
    gVentana = qt.Ventana(f);
    return gVentana;
  }

  // The fiscal printer's journal from the document titled `titulo` to the
  // next document's date line ("" when it was never printed).
  std::string Documento(const std::string& titulo) {
    const std::string diario = Lee(carpeta.Ruta() / "ControladorFiscalSimulado.txt");
    const size_t desde = diario.find(titulo + "\n");
    if (desde == std::string::npos) {
      ADD_FAILURE() << titulo << " is not in the journal:\n" << diario;
      return {};
    }
    return diario.substr(desde, diario.find("\nFECHA ", desde) - desde);
  }
  double Numero(const std::string& sql) { return Valor(sql).ComoDoble(); }
  std::string Texto(const std::string& sql) { return Valor(sql).ComoTexto(); }

  // What every stored sale must show: lines and stock rows, the stock moved
  // out, the entry balanced, the collection applied for the whole total.
  void VerificaVenta(const std::string& tc, const std::string& clave, int lineas, double total) {
    SCOPED_TRACE(tc + " " + clave);
    const std::string de =
        " WHERE TC = " + DB_Dll::SQLValue(tc) + " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave);
    EXPECT_DOUBLE_EQ(Numero("SELECT IMPORTE FROM V_MV_CPTE" + de), total);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS" + de), lineas);
    EXPECT_NEAR(Numero("SELECT SUM(TOTAL) FROM V_MV_CPTEINSUMOS" + de), total, 0.005);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_STOCK" + de), lineas);
    EXPECT_NEAR(Numero("SELECT SUM(CANTIDAD) FROM V_MV_STOCK" + de),
                -Numero("SELECT SUM(CANTIDAD) FROM V_MV_CPTEINSUMOS" + de), 1e-9);
    const std::string asiento = " FROM MV_ASIENTOS WHERE TC = " + DB_Dll::SQLValue(tc) +
                                " AND SUCURSAL || NUMERO || LETRA = " + DB_Dll::SQLValue(clave);
    EXPECT_GT(Cuenta("SELECT COUNT(*)" + asiento), 0);
    EXPECT_NEAR(Numero("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END)" +
                       asiento),
                0, 0.005);
    EXPECT_NEAR(
        Numero("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TCO_ORIGEN = " + DB_Dll::SQLValue(tc) +
               " AND IDCOMPROBANTE_ORIGEN = " + DB_Dll::SQLValue(clave)),
        total, 0.005);
  }

  QApplication& app_ = AplicacionQt();
};

// A ticket to the final consumer: three articles scanned and the scale's
// label of half a kilo of ham, 25,000 in cash, the change given back.
// Prices without VAT 2,070 + 4,690 + 6,440 + 0.5 x 11,610 = 19,005.00;
// VAT 21 % 3,991.05; total 22,996.05 (2,504.70 + 5,674.90 + 7,792.40 +
// 7,024.05); change 2,003.95.
TEST_F(VentaCompleta, TicketAlConsumidorFinalEnEfectivoConVuelto) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = Abre(qt, f);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(f.CodigoPantalla(), "TK") << "the demo opens on a ticket";
  const long long antes = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'");
  // The label: "20", the article's five digits, the weight in grams.
  const std::string etiqueta = Ean("201000100500");
  Escanea({"7790001000064", "7790001000125", "7790001000200", etiqueta.c_str()});
  Grilla& g = f.Grid("MSFlexGrid2");
  EXPECT_EQ(g.TextMatrix(4, 0), CodigoGuardado("10001"));
  EXPECT_DOUBLE_EQ(gUtil().TextoAMoneda(g.TextMatrix(4, ColArticulos::Cantidad)).ToDouble(), 0.5);

  std::string leyenda;
  Graba(v, [&](VentanaFormulario* t) {
    Enter();  // the cash means offered
    Escribe("25000");
    Enter();
    leyenda = t->findChild<QLabel*>("lblVuelto")->text().toStdString();
    Pulsa(Qt::Key_F2);
  });
  EXPECT_EQ(leyenda, "Su vuelto: 2003,95");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << operador.Mostrados().size();
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'"), antes + 1);
  const std::string clave = f.UltimaGrabacion.Clave();
  VerificaVenta("TK", clave, 4, 22996.05);
  const std::string de =
      " FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave);
  EXPECT_EQ(Texto("SELECT CUENTA" + de), "C0000");
  EXPECT_NEAR(Numero("SELECT NetoGravado" + de), 19005.00, 0.005);
  EXPECT_NEAR(Numero("SELECT ImporteIVA" + de), 3991.05, 0.005);
  // The ham left stock by its weight.
  EXPECT_DOUBLE_EQ(Numero("SELECT SUM(CANTIDAD) FROM V_MV_STOCK" + de.substr(de.find(" WHERE")) +
                          " AND TRIM(IDARTICULO) = '10001'"),
                   -0.5);
  // The printer's journal: the ticket's lines, its total and the change.
  const std::string diario = Lee(carpeta.Ruta() / "ControladorFiscalSimulado.txt");
  EXPECT_NE(diario.find("YERBA MATE SUAVE 500  2504.70"), std::string::npos) << diario;
  EXPECT_NE(diario.find("Efectivo 25000.00"), std::string::npos) << diario;
  EXPECT_NE(diario.find("TOTAL 22996.05"), std::string::npos) << diario;
  EXPECT_NE(diario.find("SU VUELTO 2003.95"), std::string::npos) << diario;
  // The screen is ready for the next ticket.
  EXPECT_EQ(f.CodigoPantalla(), "TK");
  EXPECT_TRUE(g.TextMatrix(1, 0).empty());
}

// A ticket paid 1,000 in cash and the rest by card in three instalments:
// the card's 10 % on 1,504.70 is 150.47, and the ticket, its receipt, the
// receipt's entry and its application all say 2,655.17 to the cent (no
// cent left open on the ticket, none moved to the rounding account).
TEST_F(VentaCompleta, TicketMixtoConRecargoDeTarjetaCobradoAlCentavo) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = Abre(qt, f);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(f.CodigoPantalla(), "TK");
  Escanea({"7790001000064"});
  bool cuotas = false;
  std::string total;
  Graba(v, [&](VentanaFormulario* t) {
    Enter();  // the cash means offered
    Escribe("1000");
    Enter();
    AlAbrirDialogo(gVentana, "FrmCuotas", [&] {
      Escribe("3");
      Enter();
      Enter();
      Enter();
      cuotas = true;
    });
    Escribe("TJ");
    Enter();
    prueba::CorreEventos(50);
    total = t->findChild<QLabel*>("LBLTOTAL")->text().toStdString();
    Pulsa(Qt::Key_F2);
  });
  EXPECT_TRUE(cuotas) << "the instalments were not asked";
  EXPECT_EQ(total, "Total :   2655,17");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  const std::string ticket = f.UltimaGrabacion.Clave();
  const std::string diario = Lee(carpeta.Ruta() / "ControladorFiscalSimulado.txt");
  EXPECT_NE(diario.find("TOTAL 2655.17"), std::string::npos) << diario;
  const auto de = [](const char* tc, const std::string& clave) {
    return std::string(" WHERE TC = ") + DB_Dll::SQLValue(tc) +
           " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave);
  };
  EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + de("TK", ticket)), 2655.17, 0.00001);

  // The receipt that paid it.
  const std::string aplicaciones =
      " FROM MV_APLICACION WHERE TCO_ORIGEN = 'TK' AND "
      "IDCOMPROBANTE_ORIGEN = " +
      DB_Dll::SQLValue(ticket);
  ASSERT_EQ(Cuenta("SELECT COUNT(*)" + aplicaciones), 1);
  const std::string tcRecibo = Texto("SELECT TRIM(TC)" + aplicaciones);
  const std::string recibo = Texto("SELECT IDCOMPROBANTE" + aplicaciones);
  ASSERT_EQ(tcRecibo, "CBCT");
  EXPECT_NEAR(Numero("SELECT IMPORTE" + aplicaciones), 2655.17, 0.00001) << "applied";
  EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + de("CBCT", recibo)), 2655.17, 0.00001)
      << "the receipt's total";
  const std::string asiento =
      " FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL || NUMERO || "
      "LETRA = " +
      DB_Dll::SQLValue(recibo);
  EXPECT_NEAR(Numero("SELECT SUM(IMPORTE)" + asiento +
                     " AND CUENTA = 'C0000' AND "
                     "\"DEBE-HABER\" = 'H'"),
              2655.17, 0.00001)
      << "the customer credited";
  EXPECT_NEAR(Numero("SELECT SUM(IMPORTE)" + asiento + " AND \"DEBE-HABER\" = 'D'"), 2655.17,
              0.00001)
      << "the payment means";
  EXPECT_EQ(Cuenta("SELECT COUNT(*)" + asiento + " AND CUENTA = '5901'"), 0)
      << "a cent on the rounding account";
}

// The same mixed payment on a terminal with no fiscal printer, where the
// screen opens on the cash invoice B printed on the ordinary printer.
// Nothing prints a total to follow, so the stored invoice must already be
// what the screen collected: 2,655.17, its surcharge line included, and its
// receipt, the receipt's entry and its application say the same to the cent.
TEST_F(VentaCompleta, MixtoConRecargoDeTarjetaSinControladorFiscalCobradoAlCentavo) {
  fs::remove(carpeta.Ruta() / "Printers.Fis");
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = Abre(qt, f);
  ASSERT_NE(v, nullptr);
  const std::string tc = "FC";
  ASSERT_EQ(f.CodigoPantalla(), "FC-C");
  Escanea({"7790001000064"});
  std::string total;
  Graba(v, [&](VentanaFormulario* t) {
    Enter();  // the cash means offered
    Escribe("1000");
    Enter();
    AlAbrirDialogo(gVentana, "FrmCuotas", [&] {
      Escribe("3");
      Enter();
      Enter();
      Enter();
    });
    Escribe("TJ");
    Enter();
    prueba::CorreEventos(50);
    total = t->findChild<QLabel*>("LBLTOTAL")->text().toStdString();
    Pulsa(Qt::Key_F2);
  });
  EXPECT_EQ(total, "Total :   2655,17");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  const std::string clave = f.UltimaGrabacion.Clave();
  const auto de = [](const std::string& tipo, const std::string& k) {
    return " WHERE TC = " + DB_Dll::SQLValue(tipo) + " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(k);
  };
  EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + de(tc, clave)), 2655.17, 0.00001)
      << "the voucher";
  // Its lines and its VAT add up to its total; the surcharge line says what
  // the card was charged.
  EXPECT_NEAR(Numero("SELECT NetoGravado + ImporteIVA FROM V_MV_CPTE" + de(tc, clave)), 2655.17,
              0.005);
  EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE_OBSERV" + de(tc, clave) +
                     " AND Tipo_Obs = 'OC' AND TRIM(Observacion) = 'Recargo'"),
              150.47, 0.00001);
  const std::string aplicaciones =
      " FROM MV_APLICACION WHERE TCO_ORIGEN = " + DB_Dll::SQLValue(tc) +
      " AND IDCOMPROBANTE_ORIGEN = " + DB_Dll::SQLValue(clave);
  ASSERT_EQ(Cuenta("SELECT COUNT(*)" + aplicaciones), 1);
  const std::string recibo = Texto("SELECT IDCOMPROBANTE" + aplicaciones);
  EXPECT_NEAR(Numero("SELECT IMPORTE" + aplicaciones), 2655.17, 0.00001) << "applied";
  EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + de("CBCT", recibo)), 2655.17, 0.00001)
      << "the receipt's total";
  const std::string asiento =
      " FROM MV_ASIENTOS WHERE TC = 'CBCT' AND SUCURSAL || NUMERO || LETRA = " +
      DB_Dll::SQLValue(recibo);
  EXPECT_NEAR(Numero("SELECT SUM(IMPORTE)" + asiento + " AND \"DEBE-HABER\" = 'H'"), 2655.17,
              0.00001)
      << "the customer credited";
  EXPECT_EQ(Cuenta("SELECT COUNT(*)" + asiento + " AND CUENTA = '5901'"), 0)
      << "a cent on the rounding account";
  // The voucher's own entry balances.
  EXPECT_NEAR(Numero("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END)"
                     " FROM MV_ASIENTOS WHERE TC = " +
                     DB_Dll::SQLValue(tc) +
                     " AND SUCURSAL || NUMERO || LETRA = " + DB_Dll::SQLValue(clave)),
              0, 0.005);
  gVentana = nullptr;
}

// A cash invoice B (Ctrl+F) to the final consumer, paid exactly in cash and
// printed by the demo's fiscal printer, which gives its number: the printed
// invoice says what the rows say (8,179.60 with VAT, net 6,760.00, VAT
// 1,419.60), and no plain form of it is printed.
TEST_F(VentaCompleta, FacturaContadoBImpresaEnElControladorFiscal) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = Abre(qt, f);
  ASSERT_NE(v, nullptr);
  Pulsa(Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(f.CodigoPantalla(), "FC-C");
  ASSERT_EQ(f.Campo("LETRA").Text(), "B");
  const std::string rango = "SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'";
  const long long siguiente = Valor(rango).ComoEntero();
  Escanea({"7790001000064", "7790001000125"});
  Graba(v, [&](VentanaFormulario*) {
    Enter();  // the cash means offered, for the whole total
    Enter();
    Pulsa(Qt::Key_F2);
  });
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  const std::string clave = f.UltimaGrabacion.Clave();
  EXPECT_EQ(clave.substr(12), "B");
  VerificaVenta("FC", clave, 2, 8179.60);
  const std::string de =
      " FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave);
  EXPECT_NEAR(Numero("SELECT NetoGravado" + de), 6760.00, 0.005);
  EXPECT_NEAR(Numero("SELECT ImporteIVA" + de), 1419.60, 0.005);
  // The range carries the number stored.
  EXPECT_EQ(Valor(rango).ComoEntero(), std::stoll(clave.substr(4, 8)) + 1);
  EXPECT_GE(std::stoll(clave.substr(4, 8)), siguiente);
  // The fiscal printer's journal: the invoice under the number stored,
  // its lines and its total; no PDF of it.
  const std::string factura =
      Documento("FACTURA B NRO " + std::to_string(std::stoll(clave.substr(4, 8))));
  EXPECT_NE(factura.find("YERBA MATE SUAVE 1 KG"), std::string::npos) << factura;
  EXPECT_NE(factura.find("5674.90"), std::string::npos) << factura;
  EXPECT_NE(factura.find("TOTAL 8179.60"), std::string::npos) << factura;
  EXPECT_FALSE(fs::exists(carpeta.Ruta() / "impresiones"));
}

// A cash invoice B of twelve bottles of a wine kept by lot and a drill kept
// by series. Each line's dialog opens when the line is entered and proposes
// the lots and series in stock in order (10 of L-100 and 2 of L-200;
// TP-0001), accepted with F2. The stored voucher keeps
// the lists as chosen, and its stock rows leave stock per lot and series.
TEST_F(VentaCompleta, FacturaDeArticulosPorLoteYPorSerie) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = Abre(qt, f);
  ASSERT_NE(v, nullptr);
  Pulsa(Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(f.CodigoPantalla(), "FC-C");
  // F2 on the lot dialog once it is up.
  int dialogos = 0;
  const auto vende = [&](const char* cantidad, const char* codigo) {
    prueba::EsperaVentana espera("FrmCargaLotesySeries", [&](VentanaFormulario* d) {
      ++dialogos;
      gVentana = d;
      // PDV_CAPTURAS: a folder where the dialog is saved as the operator sees it.
      if (const char* capturas = std::getenv("PDV_CAPTURAS"))
        d->grab().save(QString::fromStdString(std::string(capturas) + "/lotes" +
                                              std::to_string(dialogos) + ".png"));
      Pulsa(Qt::Key_F2);
    });
    f.Ctrl("TxtAux2").SetText(cantidad);
    Escanea({codigo});
    gVentana = v;
  };
  vende("12", "9001");
  vende("1", "9002");
  EXPECT_EQ(dialogos, 2);
  Grilla& g = f.Grid("MSFlexGrid2");
  const std::string m(kMarcaSerie);
  EXPECT_EQ(g.TextMatrix(1, ColArticulos::NroLote), "|L-100" + m + "|L-200" + m + "|" + m + "|");
  EXPECT_EQ(g.TextMatrix(1, ColArticulos::NroSerie), "|10|2|0|");
  EXPECT_EQ(g.TextMatrix(2, ColArticulos::NroLote),
            "|" + m + "TP-0001|" + m + "TP-0002|" + m + "TP-0003|" + m + "|");
  EXPECT_EQ(g.TextMatrix(2, ColArticulos::NroSerie), "|1|0|0|0|");
  const std::string lotesVino = g.TextMatrix(1, ColArticulos::NroLote);
  const std::string cantidadesVino = g.TextMatrix(1, ColArticulos::NroSerie);
  const std::string seriesTaladro = g.TextMatrix(2, ColArticulos::NroLote);
  const std::string cantidadesTaladro = g.TextMatrix(2, ColArticulos::NroSerie);
  Graba(v, [&](VentanaFormulario*) {
    Enter();
    Enter();
    Pulsa(Qt::Key_F2);
  });
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  const std::string clave = f.UltimaGrabacion.Clave();
  const std::string de = " WHERE TC = 'FC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave);
  // Stock rows per lot and per series.
  const auto sale = [&](const char* articulo, const std::string& condicion) {
    return Numero("SELECT SUM(CANTIDAD) FROM V_MV_STOCK" + de + " AND TRIM(IDARTICULO) = '" +
                  articulo + "' AND " + condicion);
  };
  EXPECT_DOUBLE_EQ(sale("9001", "TRIM(NroLote) = 'L-100'"), -10);
  EXPECT_DOUBLE_EQ(sale("9001", "TRIM(NroLote) = 'L-200'"), -2);
  EXPECT_DOUBLE_EQ(sale("9002", "TRIM(NroSerie) = 'TP-0001'"), -1);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_STOCK" + de), 3);
  EXPECT_DOUBLE_EQ(Numero("SELECT SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE TRIM(IDARTICULO) = "
                          "'9001' AND TRIM(NroLote) = 'L-100'"),
                   0);
  // The stored lines give the lists back as they were chosen.
  const auto lista = [&](const char* columna, int secuencia) {
    return Texto(std::string("SELECT ") + columna + " FROM V_MV_CPTEINSUMOS" + de +
                 " AND SECUENCIA = " + std::to_string(secuencia));
  };
  EXPECT_EQ(lista("Nro_Lote", 1), lotesVino);
  EXPECT_EQ(lista("Nro_Serie", 1), cantidadesVino);
  EXPECT_EQ(lista("Nro_Lote", 2), seriesTaladro);
  EXPECT_EQ(lista("Nro_Serie", 2), cantidadesTaladro);
  // A second sale of the wine now finds L-100 gone: L-200 is proposed.
  vende("3", "9001");
  EXPECT_EQ(g.TextMatrix(1, ColArticulos::NroLote), "|L-200" + m + "|" + m + "|");
  EXPECT_EQ(g.TextMatrix(1, ColArticulos::NroSerie), "|3|0|");
}

// An article created in the upkeep form from the master-base stand-in (its
// description and picture from there, cost and margin typed), its price
// then changed, and sold on a cash invoice B: the article row, the sold
// line and the stock row read back.
TEST_F(VentaCompleta, ArticuloCreadoEnElFormularioYVendido) {
  SimuladorArticulos sim;
  sim.CargaDemo();
  std::string error;
  ASSERT_TRUE(sim.Inicia(0, error)) << error;
  HostQt qt;
  Contexto ctx = ContextoDeLaSesion();
  Servicios srv;
  srv.prompt = &operador;
  // The invoice's price list is the one the article gets its price in.
  FrmMvTrakos f;
  VentanaFormulario* v = Abre(qt, f);
  ASSERT_NE(v, nullptr);
  Pulsa(Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(f.CodigoPantalla(), "FC-C");
  AjustesArticulo ajustes = AjustesArticulo::Lee();
  ajustes.wsArticulos = sim.UrlArticulos();
  ajustes.wsImagenes = sim.UrlImagenes();
  ajustes.listaPrecios = Campo(f, "IDLISTA").Text();
  ajustes.listaPrecios.erase(0, ajustes.listaPrecios.find_first_not_of(' '));
  ASSERT_FALSE(ajustes.listaPrecios.empty());
  const char* barra = "7790001000036";
  std::string codigo;
  {
    FrmArtAlta alta(ctx, srv, ajustes);
    alta.DesdeConsulta = true;
    alta.Show(false);
    gVentana = qt.Ventana(alta);
    ASSERT_NE(gVentana, nullptr);
    const auto tipea = [&](const char* campo, const char* texto) {
      ASSERT_TRUE(alta.Campo(campo).SetFocus()) << campo;
      alta.Campo(campo).SetText("");
      Escribe(texto);
      Enter();
    };
    tipea("Codigo", barra);
    EXPECT_EQ(alta.Campo("Descripcion").Text(), "ACEITE DE GIRASOL 900 ML");
    // The picture downloaded by bar code is shown, not kept.
    EXPECT_FALSE(alta.Ctrl("PicLogo").Picture().empty());
    EXPECT_TRUE(alta.ImagenActual().empty());
    tipea("Costo", "1000");
    tipea("Utl_P1", "50");
    EXPECT_EQ(alta.Campo("Precio").Text(), "1500,00");
    // The demo is a single shop: the save copies the article to no group
    // and says nothing about it.
    Pulsa(Qt::Key_F2);
    ASSERT_FALSE(alta.HuboError());
    codigo = alta.CodArtNuevo;
    ASSERT_FALSE(codigo.empty());
    // Loaded again by its bar code, a new price.
    tipea("Codigo", barra);
    EXPECT_EQ(alta.Campo("Descripcion").Text(), "ACEITE DE GIRASOL 900 ML");
    tipea("Precio", "1800");
    Pulsa(Qt::Key_F2);
    ASSERT_FALSE(alta.HuboError());
    alta.Descarga();
  }
  const std::string art =
      " FROM V_MA_ARTICULOS WHERE TRIM(IDARTICULO) = " + DB_Dll::SQLValue(codigo);
  EXPECT_EQ(Texto("SELECT DESCRIPCION" + art), "ACEITE DE GIRASOL 900 ML");
  EXPECT_EQ(Texto("SELECT TRIM(CodigoBarra)" + art), barra);
  EXPECT_DOUBLE_EQ(Numero("SELECT PRECIO1" + art), 1800);
  EXPECT_EQ(Texto("SELECT COALESCE(RutaImagen, '')" + art), "");

  gVentana = v;
  f.SetFocus(f.Ctrl("TxtAux1"));
  Escanea({barra});
  Grilla& g = f.Grid("MSFlexGrid2");
  std::string enGrilla = g.TextMatrix(1, 0);
  enGrilla.erase(0, enGrilla.find_first_not_of(' '));
  EXPECT_EQ(enGrilla, codigo);
  Graba(v, [&](VentanaFormulario*) {
    Enter();
    Enter();
    Pulsa(Qt::Key_F2);
  });
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  const std::string de =
      " WHERE TC = 'FC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
  EXPECT_EQ(Texto("SELECT TRIM(IDARTICULO) FROM V_MV_CPTEINSUMOS" + de), codigo);
  EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + de), 1800, 0.005);
  EXPECT_DOUBLE_EQ(Numero("SELECT SUM(CANTIDAD) FROM V_MV_STOCK" + de +
                          " AND TRIM(IDARTICULO) = " + DB_Dll::SQLValue(codigo)),
                   -1);
}

// A cash invoice A to a registered customer, typed into the account box,
// paid by card in one instalment: the VAT is shown apart (net 6,760.00, VAT
// 1,419.60, total 8,179.60) on the stored header and on the fiscal print; then a
// credit note A against it (Ctrl+N) for one of its articles takes that
// article back into stock and credits 2,504.70 (net 2,070.00, VAT 434.70).
TEST_F(VentaCompleta, FacturaAConTarjetaYSuNotaDeCredito) {
  Ajuste("ModificaCuentaEnFacturador", "SI");
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = Abre(qt, f);
  ASSERT_NE(v, nullptr);
  Pulsa(Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(f.CodigoPantalla(), "FC-C");
  Cliente(f, v, "C0001");
  ASSERT_EQ(f.Campo("Nombre").Text(), "KIOSCO EL PROGRESO");
  ASSERT_EQ(f.Campo("LETRA").Text(), "A");
  Escanea({"7790001000064", "7790001000125"});
  operador.FallaSiInesperado(false);
  bool cuotas = false;
  Graba(v, [&](VentanaFormulario*) {
    AlAbrirDialogo(gVentana, "FrmCuotas", [&] {
      Escribe("1");
      Enter();
      Pulsa(Qt::Key_F2);
      cuotas = true;
    });
    Escribe("TJ");
    Enter();
    Pulsa(Qt::Key_F2);
  });
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  const std::string clave = f.UltimaGrabacion.Clave();
  EXPECT_EQ(clave.substr(12), "A");
  VerificaVenta("FC", clave, 2, 8179.60);
  const std::string de =
      " FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave);
  EXPECT_EQ(Texto("SELECT CUENTA" + de), "C0001");
  EXPECT_NEAR(Numero("SELECT NetoGravado" + de), 6760.00, 0.005);
  EXPECT_NEAR(Numero("SELECT ImporteIVA" + de), 1419.60, 0.005);
  // Printed by the fiscal printer under the number stored, the VAT apart.
  const std::string factura =
      Documento("FACTURA A NRO " + std::to_string(std::stoll(clave.substr(4, 8))));
  EXPECT_NE(factura.find("KIOSCO EL PROGRESO"), std::string::npos) << factura;
  EXPECT_NE(factura.find("NETO GRAVADO 21.00% 6760.00"), std::string::npos) << factura;
  EXPECT_NE(factura.find("IVA 21.00% 1419.60"), std::string::npos) << factura;
  EXPECT_NE(factura.find("TOTAL 8179.60"), std::string::npos) << factura;
  EXPECT_TRUE(cuotas) << "the card's instalments were asked";

  // The credit note A against it: Ctrl+N, the same customer, the invoice in
  // "Cpte Asoc.", the article given back scanned.
  Pulsa(Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(f.CodigoPantalla(), "NC");
  Cliente(f, v, "C0001");
  ASSERT_EQ(f.Campo("LETRA").Text(), "A");
  for (const auto& [campo, valor] :
       {std::pair<const char*, std::string>{"AP_Sucursal", clave.substr(0, 4)},
        {"AP_Numero", clave.substr(4, 8)},
        {"AP_Letra", "A"}}) {
    Control& c = f.Campo(campo);
    f.SetFocus(c);
    c.SetText("");
    Escribe(QString::fromStdString(valor));
    Pulsa(Qt::Key_Tab);
  }
  f.SetFocus(f.Ctrl("TxtAux1"));
  gVentana = v;
  Escanea({"7790001000064"});
  Graba(v, [&](VentanaFormulario*) {
    Enter();
    Enter();
    Pulsa(Qt::Key_F2);
  });
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  const std::string nc = f.UltimaGrabacion.Clave();
  const std::string denc =
      " FROM V_MV_CPTE WHERE TC = 'NC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(nc);
  EXPECT_EQ(Texto("SELECT ComprobanteOrigen" + denc), clave) << "against the invoice";
  EXPECT_NEAR(std::abs(Numero("SELECT IMPORTE" + denc)), 2504.70, 0.005);
  EXPECT_NEAR(std::abs(Numero("SELECT NetoGravado" + denc)), 2070.00, 0.005);
  EXPECT_NEAR(std::abs(Numero("SELECT ImporteIVA" + denc)), 434.70, 0.005);
  // The article came back into stock.
  EXPECT_DOUBLE_EQ(
      Numero("SELECT SUM(CANTIDAD) FROM V_MV_STOCK WHERE TC = 'NC' AND IDCOMPROBANTE = " +
             DB_Dll::SQLValue(nc)),
      1);
  const std::string asiento =
      " FROM MV_ASIENTOS WHERE TC = 'NC' AND SUCURSAL || NUMERO || LETRA = " + DB_Dll::SQLValue(nc);
  EXPECT_NEAR(
      Numero("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END)" + asiento),
      0, 0.005);
  // The fiscal printer printed the note under its number, naming the invoice.
  const std::string nota =
      Documento("NOTA DE CREDITO A NRO " + std::to_string(std::stoll(nc.substr(4, 8))));
  EXPECT_NE(nota.find("COMPROBANTE ASOCIADO"), std::string::npos) << nota;
  EXPECT_NE(nota.find(clave.substr(4, 8)), std::string::npos) << nota;
  EXPECT_NE(nota.find("TOTAL 2504.70"), std::string::npos) << nota;
  // Neither is printed on a plain form.
  EXPECT_FALSE(fs::exists(carpeta.Ruta() / "impresiones"));
}

// ---- Electronic invoices against the tax authority's local stand-in.

class VentaElectronica : public VentaCompleta {
 protected:
  void SetUp() override {
    VentaCompleta::SetUp();
    prueba::ReiniciaModuloAfip();
    std::string error;
    // The demo points at the stand-in of ./pos.sh run: this one instead.
    sim = prueba::IniciaAutoridadLocal(
        carpeta.Ruta().string(),
        [this](const std::string& clave, const std::string& valor) { Ajuste(clave, valor); },
        error);
    ASSERT_NE(sim, nullptr) << error;
  }
  void TearDown() override {
    if (sim) sim->Detener();
    prueba::ReiniciaModuloAfip();
    VentaCompleta::TearDown();
  }
  // The screen up, the electronic invoice chosen in the menu "Operaciones"
  // (the type has no key of its own), and two articles scanned.
  VentanaFormulario* Prepara(HostQt& qt, FrmMvTrakos& f) {
    VentanaFormulario* v = Abre(qt, f);
    if (!v) return nullptr;
    // The menu entry "Comprobante FACTURA ELECTRONICA" (it has no key).
    QAction* electronica = v->Accion("MnuComprobante1", 5);
    if (!electronica) return nullptr;
    electronica->trigger();
    gVentana = v;
    Escanea({"7790001000064", "7790001000125"});
    return v;
  }
  std::unique_ptr<SimuladorAfip> sim;
};

// An electronic invoice B to the final consumer, authorised by the stand-in:
// stored with its CAE in the same transaction, under the authority's next
// number at the electronic point of sale, and printed with the CAE and the
// authority's QR code, whose data agree with the stored voucher.
TEST_F(VentaElectronica, FacturaBAutorizadaSeGuardaConSuCaeYSeImprimeConQr) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = Prepara(qt, f);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(f.esElectronica) << f.CodigoPantalla() << " "
                               << (f.ActiveControl() ? f.ActiveControl()->Name() : "");
  ASSERT_EQ(f.CodigoPantalla(), "EFC");
  Graba(v, [&](VentanaFormulario*) {
    Enter();
    Enter();
    Pulsa(Qt::Key_F2);
  });
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  const std::string clave = f.UltimaGrabacion.Clave();
  // The demo's electronic vouchers have their own point of sale, 0002.
  EXPECT_EQ(clave, "000200000001B") << "the authority's first number at the point of sale";
  VerificaVenta("FC", clave, 2, 8179.60);
  const std::string cae = Texto("SELECT CAE FROM V_MV_CPTE_ELECTRONICOS WHERE IDCOMPROBANTE = " +
                                DB_Dll::SQLValue(clave));
  ASSERT_EQ(cae.size(), 14u);
  // What the authority was asked: the total, the net and VAT at 21 %.
  const auto pedidos = sim->Solicitudes();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_NEAR(pedidos[0].total, 8179.60, 0.005);
  EXPECT_NEAR(pedidos[0].neto, 6760.00, 0.005);
  EXPECT_NEAR(pedidos[0].iva, 1419.60, 0.005);
  EXPECT_EQ(pedidos[0].ptoVta, 2);
  EXPECT_EQ(pedidos[0].resultado, "A");
  // The print: the CAE, the number and the total, and a QR code that reads
  // back the voucher's point of sale, number, total and CAE.
  std::string pdf;
  for (const auto& e : fs::directory_iterator(carpeta.Ruta() / "impresiones"))
    pdf = e.path().string();
  ASSERT_FALSE(pdf.empty());
  const std::string texto = prueba::TextoPdf(pdf);
  EXPECT_NE(texto.find(cae), std::string::npos) << texto;
  EXPECT_NE(texto.find("0002-00000001"), std::string::npos) << texto;
  EXPECT_NE(texto.find("8.179,60"), std::string::npos) << texto;
  const std::string png = carpeta.Archivo("factura");
  ASSERT_EQ(std::system(("pdftoppm -png -r 200 -singlefile '" + pdf + "' '" + png + "'").c_str()),
            0);
  const std::string qr = prueba::SalidaDe("zbarimg --quiet --raw '" + png + ".png' 2>/dev/null");
  const std::string marca = "?p=";
  ASSERT_NE(qr.find(marca), std::string::npos) << qr;
  std::string datos = qr.substr(qr.find(marca) + marca.size());
  while (!datos.empty() && (datos.back() == '\n' || datos.back() == '\r')) datos.pop_back();
  const std::string json = QByteArray::fromBase64(QByteArray::fromStdString(datos)).toStdString();
  EXPECT_NE(json.find("\"ptoVta\":2"), std::string::npos) << json;
  EXPECT_NE(json.find("\"nroCmp\":1"), std::string::npos) << json;
  EXPECT_NE(json.find("\"importe\":8179.6"), std::string::npos) << json;
  EXPECT_NE(json.find(cae), std::string::npos) << json;
}

// A plain invoice B printed by the fiscal printer leaves the screen's print
// destination on the fiscal printer; the electronic invoice B saved next on
// the same screen still prints on its form with its CAE, and the fiscal
// printer prints nothing of it.
TEST_F(VentaElectronica, TrasUnaFacturaFiscalLaElectronicaSeImprimeConSuCae) {
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = Abre(qt, f);
  ASSERT_NE(v, nullptr);
  Pulsa(Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(f.CodigoPantalla(), "FC-C");
  Escanea({"7790001000125"});
  Graba(v, [&](VentanaFormulario*) {
    Enter();
    Enter();
    Pulsa(Qt::Key_F2);
  });
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  const std::string fiscal = f.UltimaGrabacion.Clave();
  Documento("FACTURA B NRO " + std::to_string(std::stoll(fiscal.substr(4, 8))));
  EXPECT_EQ(f.Ctrl("LblDestinoDefault").Caption().rfind("Destino: Controlador Fiscal:", 0), 0u)
      << f.Ctrl("LblDestinoDefault").Caption();
  const std::string diarioAntes = Lee(carpeta.Ruta() / "ControladorFiscalSimulado.txt");

  QAction* electronica = v->Accion("MnuComprobante1", 5);
  ASSERT_NE(electronica, nullptr);
  electronica->trigger();
  gVentana = v;
  ASSERT_EQ(f.CodigoPantalla(), "EFC");
  f.Ctrl("TbarImp").Button("Imprimir").Value = 1;  // printing is asked
  Escanea({"7790001000064", "7790001000125"});
  Graba(v, [&](VentanaFormulario*) {
    Enter();
    Enter();
    Pulsa(Qt::Key_F2);
  });
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  const std::string clave = f.UltimaGrabacion.Clave();
  EXPECT_EQ(clave, "000200000001B");
  VerificaVenta("FC", clave, 2, 8179.60);
  const std::string cae = Texto("SELECT CAE FROM V_MV_CPTE_ELECTRONICOS WHERE IDCOMPROBANTE = " +
                                DB_Dll::SQLValue(clave));
  ASSERT_EQ(cae.size(), 14u);
  ASSERT_TRUE(fs::is_directory(carpeta.Ruta() / "impresiones"));
  int impresas = 0;
  for (const auto& e : fs::directory_iterator(carpeta.Ruta() / "impresiones")) {
    const std::string texto = prueba::TextoPdf(e.path().string());
    EXPECT_NE(texto.find(cae), std::string::npos) << texto;
    EXPECT_NE(texto.find("0002-00000001"), std::string::npos) << texto;
    ++impresas;
  }
  EXPECT_EQ(impresas, 1) << "the electronic invoice, once";
  EXPECT_EQ(Lee(carpeta.Ruta() / "ControladorFiscalSimulado.txt"), diarioAntes);
}

// A refusal of the authority stores nothing: no voucher, line, stock row,
// entry or collection, no CAE, the number not taken; the operator is told
// the authority's reason.
TEST_F(VentaElectronica, UnRechazoNoGuardaNada) {
  sim->ProgramaFalla(SimuladorAfip::Servicio::Wsfe, SimuladorAfip::Falla::Rechazo, 1,
                     "10048: El importe total no coincide", "FECAESolicitar");
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = Prepara(qt, f);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(f.esElectronica);
  const std::string tablas[] = {"V_MV_CPTE",   "V_MV_CPTEINSUMOS", "V_MV_STOCK",
                                "MV_ASIENTOS", "MV_APLICACION",    "V_MV_CPTE_ELECTRONICOS"};
  std::vector<long long> antes;
  for (const std::string& t : tablas) antes.push_back(Cuenta("SELECT COUNT(*) FROM " + t));
  operador.FallaSiInesperado(false);
  Graba(v, [&](VentanaFormulario*) {
    Enter();
    Enter();
    Pulsa(Qt::Key_F2);
  });
  EXPECT_FALSE(f.UltimaGrabacion.Guardado);
  for (size_t i = 0; i < std::size(tablas); ++i)
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM " + tablas[i]), antes[i]) << tablas[i];
  bool dicho = false;
  for (const PromptMostrado& p : operador.Mostrados())
    dicho = dicho || p.texto.find("El importe total no coincide") != std::string::npos;
  EXPECT_TRUE(dicho) << "the operator is told the authority's reason";
  EXPECT_FALSE(fs::exists(carpeta.Ruta() / "impresiones"));
  // The voucher stays on the screen, to be corrected or saved again.
  EXPECT_EQ(f.Grid("MSFlexGrid2").TextMatrix(2, 0), CodigoGuardado("1002"));
}

}  // namespace
