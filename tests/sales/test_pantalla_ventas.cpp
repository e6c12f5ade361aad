// The sales screen from start-up to a voucher ready for its lines, on the
// demo database: type list and choice, the voucher body, the customer, the
// number, keys and picture buttons, the point of sale, the command-line
// voucher, the removal of a registered voucher, closing, restart, the
// scanner on a pseudo-terminal and the layout.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_frmcons3.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/error_info.h"
#include "platform/forms/grilla.h"
#include "platform/rutas.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "session/frminputcontrasenia.h"
#include "session/globales.h"
#include "tests/fiscal/afip/autoridad_local.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/columnas_grilla.h"

namespace {

using prueba::IniciaAutoridadLocal;
using prueba::LanzadorQueAnota;
using prueba::ReiniciaModuloAfip;
// The screen's own suite (the frame's tests use the fixture under its own name).
class Venta : public prueba::PantallaVentas {};

const std::string kBlancos(30, ' ');

std::string Entrada(const char* caption, const char* codigo) { return caption + kBlancos + codigo; }

// What the operator was shown, one prompt a line (for failure texts).
std::string Mostrado(const PrompterGuion& op) {
  std::string r;
  for (const PromptMostrado& p : op.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
  return r;
}

// The entries of a combo, in order.
std::vector<std::string> Entradas(Control& c) {
  std::vector<std::string> r;
  for (int i = 0; i < c.ListCount(); ++i) r.push_back(c.List(i));
  return r;
}

// The focus on the detail tabs hands an Enter to the articles grid, as the
// line entry's own key handling takes it: its cell editor becomes the
// active field, prepared for the grid's first column.
TEST_F(Venta, ElFocoEnLasSolapasPreparaElEditorDeLaGrillaDeArticulos) {
  Ajuste("HabilitaGridTPV", "SI");
  FrmMvTrakos f;
  f.Show(false);
  Control& editor = f.Ctrl("txtEdit2");
  editor.SetDataField("OTRO");
  f.Grid("MSFlexGrid2").SetTextMatrix(1, ColArticulos::IdArticulo, "1001");
  Control& solapas = f.Ctrl("SSTab1");
  solapas.SetTab(1);
  f.Ctrl("StatB").Panels()[1].Text = "";
  solapas.GotFocus();
  EXPECT_EQ(f.ControlActivo, &editor);
  EXPECT_EQ(f.Grid("MSFlexGrid2").Col(), 0);
  EXPECT_TRUE(IgualesSinCaso(editor.DataField(), "IDARTICULO")) << editor.DataField();
  // The Enter reached the grid's key handling, which counts the lines.
  EXPECT_EQ(f.Ctrl("StatB").Panels()[1].Text, "Items: 1");
}

// The event trail names the voucher the field checks handled last (its type
// fitted to four characters, then its key), not what the header boxes hold
// while the operator is still typing.
TEST_F(Venta, ElRastroDeEventosNombraElComprobanteControlado) {
  FrmMvTrakos f;
  f.Show(false);
  const std::string controlado =
      f.TextoCampo("SUCURSAL") + f.TextoCampo("NUMERO") + f.TextoCampo("LETRA");
  const std::string tipo = f.FNTC();
  Campo(f, "NUMERO").SetText("00000099");
  f.RegistraEventosVsC("FIN");
  std::ifstream log(RutaEnCarpetaPrograma("EVENTVSC.LOG"), std::ios::binary);
  std::string linea, ultima;
  while (std::getline(log, linea)) ultima = linea;
  const std::string esperado = gUtil().CompletaCodigo(tipo, 4) + " " + controlado + "FIN\r";
  ASSERT_GE(ultima.size(), esperado.size()) << ultima;
  EXPECT_EQ(ultima.substr(ultima.size() - esperado.size()), esperado) << ultima;
}

// Choosing a tab shows its current line in the status bar as the grids'
// detail routine writes it (code and description trimmed, the stock as a
// number), and the counters, the units as a plain number.
TEST_F(Venta, LaSolapaElegidaMuestraSuLineaYSusCuentas) {
  FrmMvTrakos f;
  f.Show(false);
  Grilla& g = f.Grid("MSFlexGrid2");
  g.SetTextMatrix(1, ColArticulos::IdArticulo, " 1001 ");
  g.SetTextMatrix(1, ColArticulos::Descripcion, "YERBA MATE 1 KG ");
  g.SetTextMatrix(1, ColArticulos::StockDisponible, "12,50");
  g.SetTextMatrix(1, ColArticulos::Cantidad, "2,5");
  Control& solapas = f.Ctrl("SSTab1");
  solapas.SetTab(1);
  solapas.Click();
  Control& barra = f.Ctrl("StatB");
  EXPECT_EQ(barra.Panels()[3].Text, "1001 - YERBA MATE 1 KG");
  EXPECT_EQ(barra.Panel("Stock").Text, "Stock: 12,5");
  EXPECT_EQ(barra.Panels()[1].Text, "Items:  1");
  EXPECT_EQ(barra.Panels()[2].Text, "Uds: 2,5");
}

TEST_F(Venta, ArrancaListaParaVenderAlConsumidorFinal) {
  FrmMvTrakos f;
  f.Show(false);
  Control& tc = f.Ctrl("CmbTC");
  // Ordinary list without fiscal printer or optional types; the demo invoices electronically.
  const std::vector<std::string> esperadas = {Entrada("Factura", "FC"),
                                              Entrada("Factura Contado", "FC-C"),
                                              Entrada("Nota de Crédito", "NC"),
                                              Entrada("Nota de Débito", "ND"),
                                              Entrada("Remito", "RM"),
                                              Entrada("Nota de Pedidos", "NP"),
                                              Entrada("Factura por Cuenta y Orden", "FC"),
                                              Entrada("E-Factura", "EFC"),
                                              Entrada("E-Nota de Débito", "END"),
                                              Entrada("E-Nota de Crédito", "ENC")};
  EXPECT_EQ(Entradas(tc), esperadas);
  EXPECT_EQ(f.CodigoPantalla(), "FC-C");
  EXPECT_EQ(f.Caption(), "Carga de Comprobantes de Trakos");
  EXPECT_EQ(f.Ctrl("MnuFecha").Caption(), "Fecha: " + gFechaOperativa.ComoTexto());
  // The first activation took the final consumer: its data, number and body.
  EXPECT_EQ(Campo(f, "CUENTA").Text(), "C0000");
  EXPECT_EQ(Campo(f, "Nombre").Text(), "CONSUMIDOR FINAL");
  EXPECT_NE(f.Ctrl("TxtCliente").Text().find("MORENO 2273"), std::string::npos);
  EXPECT_EQ(Campo(f, "SUCURSAL").Text(), "0001");
  EXPECT_EQ(Campo(f, "NUMERO").Text(), "00000001");
  EXPECT_FALSE(Campo(f, "LETRA").Text().empty());
  EXPECT_FALSE(tc.Enabled()) << "the type is fixed while the body is open";
  EXPECT_TRUE(f.Ctrl("FrmDetalle").Enabled());
  EXPECT_TRUE(f.Kivbar1.Propiedad(1)) << "saving available";
  EXPECT_FALSE(f.Kivbar1.Propiedad(2));
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux1"));
  EXPECT_EQ(f.Ctrl("LblMsj").Caption(), "Servidor: NO CONECTADO");
  EXPECT_EQ(f.Ctrl("Timer1").Interval(), 10000) << "no scanner: the advertising every 10 s";
  EXPECT_EQ(f.Ctrl("SSTab1").Tab(), 1) << "the articles tab, the first one shown";
  EXPECT_FALSE(f.Ctrl("SSTab1").TabVisible(0));
  EXPECT_TRUE(operador.Mostrados().empty()) << Mostrado(operador);
}

// The description length the start-up keeps: a value that is no usable
// length (none, 0, not a number, negative, more than the length holds) is
// 100, since a negative one would make every description cut fail; the
// screen opens without a box and with its articles grid whole.
TEST_F(Venta, LargoDeLasDescripcionesDelInicio) {
  struct Caso {
    const char* valor;
    int esperado;
  };
  for (const Caso& c :
       {Caso{"", 100}, Caso{"0", 100}, Caso{"abc", 100}, Caso{"-5", 100}, Caso{"40", 40},
        Caso{"40000", 100}, Caso{"32768", 100}, Caso{"32767", 32767}}) {
    SCOPED_TRACE(c.valor);
    Ajuste("LenDescripcion", c.valor);
    FrmMvTrakos f;
    f.Show(false);
    EXPECT_EQ(gLenDescripcion, c.esperado);
    EXPECT_TRUE(operador.Mostrados().empty()) << Mostrado(operador);
    EXPECT_EQ(f.Grid("MSFlexGrid2").Cols(), 102);
  }
}

// The type's name in capitals on every letter, accented ones and ñ too.
TEST_F(Venta, ElTituloLlevaElTipoEnMayusculas) {
  FrmMvTrakos f;
  f.Show(false);
  Control& tc = f.Ctrl("CmbTC");
  int nota = -1;
  for (int i = 0; i < tc.ListCount(); ++i)
    if (tc.List(i).size() > 4 && Recorta(tc.List(i).substr(tc.List(i).size() - 4)) == "NC")
      nota = i;
  ASSERT_GE(nota, 0);
  tc.SetListIndex(nota);
  EXPECT_EQ(f.Caption(), "Carga de Comprobantes" + std::string(25, ' ') + "NOTA DE CRÉDITO");
  EXPECT_EQ(frmmvtrakos_p::Mayusculas("Ñandú"), "ÑANDÚ");
}

TEST_F(Venta, ElegirUnTipoCierraElCuerpoYLoPreparaConSusColumnas) {
  FrmMvTrakos f;
  f.Show(false);
  f.Ctrl("CmbTC").SetListIndex(0);  // "Factura"
  EXPECT_EQ(f.Caption(), "Carga de Comprobantes" + std::string(25, ' ') + "FACTURA");
  EXPECT_TRUE(f.Ctrl("CmbTC").Enabled());
  EXPECT_FALSE(Campo(f, "CUENTA").Enabled());
  EXPECT_FALSE(Campo(f, "Fecha").Enabled());
  EXPECT_FALSE(f.Ctrl("FrmDetalle").Enabled());
  EXPECT_FALSE(f.Kivbar1.Propiedad(1));
  EXPECT_TRUE(f.Kivbar1.Propiedad(2));
  // With the body closed the surcharge, price class and price list follow
  // the operator's rights alone, as the point of sale stays shut.
  for (const bool derecho : {true, false}) {
    SCOPED_TRACE(derecho);
    f.PuedeRecargar = f.PuedeModificarLista = gModificaCPrecioV = derecho;
    f.DetalleOn(false);
    EXPECT_EQ(Campo(f, "PorcRecargo").Enabled(), derecho);
    EXPECT_EQ(Campo(f, "CLASEPR").Enabled(), derecho);
    EXPECT_EQ(Campo(f, "IDLISTA").Enabled(), derecho);
    EXPECT_FALSE(Campo(f, "SUCURSAL").Enabled());
    EXPECT_FALSE(Campo(f, "CUENTA").Enabled());
  }

  Grilla& art = f.Grid("MSFlexGrid2");
  EXPECT_EQ(art.Cols(), 102);
  EXPECT_EQ(art.Rows(), 2) << "the heading and one empty line";
  EXPECT_EQ(art.TextMatrix(0, 0), "Código");
  EXPECT_EQ(art.TextMatrix(0, 1), "Descripción");
  EXPECT_EQ(art.TextMatrix(0, 7), "Cant.");
  EXPECT_EQ(art.TextMatrix(0, 14), "Importe");
  EXPECT_EQ(art.TextMatrix(0, 18), "TOTAL");
  EXPECT_GT(art.ColWidth(7), 0);
  for (int oculta : {15, 16, 17, 21, 31}) EXPECT_EQ(art.ColWidth(oculta), 0) << oculta;
  EXPECT_EQ(f.Grid("MSFlexGrid1").Cols(), 24);
  EXPECT_EQ(f.Grid("MSFlexGrid3").Cols(), 7);
  EXPECT_EQ(f.Grid("MSFlexGrid4").Rows(), 5);

  // A customer typed into the header fills its data and opens the body.
  f.Campo("CUENTA").SetText("C0001");
  f.CampoValida(f.Campo("CUENTA"));
  EXPECT_FALSE(f.CampoConError);
  EXPECT_EQ(Campo(f, "Nombre").Text(), "KIOSCO EL PROGRESO");
  EXPECT_EQ(Campo(f, "DOMICILIO").Text(), "PELLEGRINI 4066  ")
      << "street, a blank, the number (none here), a blank";
  EXPECT_EQ(Campo(f, "CONDICIONIVA").Text(), "1");
  EXPECT_EQ(Campo(f, "DOCUMENTONUMERO").Text(), "30364256589");
  // Registered customer of a registered company: letter A, from the talonario.
  EXPECT_EQ(Campo(f, "SUCURSAL").Text() + Campo(f, "NUMERO").Text() + Campo(f, "LETRA").Text(),
            "000100000001A");
  EXPECT_FALSE(f.Ctrl("CmbTC").Enabled());
  EXPECT_TRUE(Campo(f, "Fecha").Enabled());
  EXPECT_TRUE(f.Kivbar1.Propiedad(1));

  // An unknown account is refused by the voucher's re-check and told.
  operador.Responde(msg::OK, "para que la cuenta sea valida se debe cumplir");
  f.Campo("CUENTA").SetText("X'; DELETE FROM MA_CUENTAS; --");
  f.Revalidando = true;
  f.CampoValida(f.Campo("CUENTA"));
  f.Revalidando = false;
  EXPECT_TRUE(f.CampoConError);
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_GT(Cuenta("SELECT COUNT(*) FROM MA_CUENTAS"), 5);
}

TEST_F(Venta, ElNumeroSiguienteDelTalonarioYElYaGuardado) {
  Ejecutar("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 41 WHERE CODIGO = 'FC'");
  FrmMvTrakos f;
  f.Show(false);
  f.Ctrl("CmbTC").SetListIndex(0);
  f.Campo("CUENTA").SetText("C0001");
  f.CampoValida(f.Campo("CUENTA"));
  EXPECT_EQ(Campo(f, "NUMERO").Text(), "00000041");
  // Stored meanwhile by another terminal: asked again, it moves past it.
  Ejecutar(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FC', '000100000041A', 0)");
  f.AsignarNumeroComprobante(false);
  EXPECT_EQ(Campo(f, "NUMERO").Text(), "00000041") << "a proposal is not checked again";
  f.AsignarNumeroComprobante(true);
  EXPECT_EQ(Campo(f, "NUMERO").Text(), "00000042");
  // A fiscal printer numbers invoices itself.
  f.PEnControladorFiscal = true;
  f.AsignarNumeroComprobante(false);
  EXPECT_EQ(Campo(f, "NUMERO").Text(), "");
}

// "Carga Cliente Eventual" with no document in the header, document type 1
// being the CUIT: the form opens saying "El Cuit Informado no es válido!"
// without asking the taxpayer registry (no error box), its boxes hold the
// header's data, and once it closes the header still shows the number the
// fiscal printer gave.
TEST_F(Venta, ElClienteEventualSinDocumentoNoConsultaYConservaElNumero) {
  Ejecutar("DELETE FROM TA_TIPODOCUMENTO WHERE Codigo = '   1'");
  Ejecutar("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('   1', 'CUIT')");
  FrmMvTrakos f;
  f.Show(false);
  f.Ctrl("CmbTC").SetListIndex(0);
  f.Campo("CUENTA").SetText("C0000");
  f.CampoValida(f.Campo("CUENTA"));
  ASSERT_EQ(Campo(f, "DOCUMENTONUMERO").Text(), "");
  // As the fiscal printer's check leaves a voucher it numbers.
  f.PEnControladorFiscal = true;
  Campo(f, "NUMERO").SetText("00000007");
  const std::string letra = Campo(f, "LETRA").Text();
  const std::string nombre = Campo(f, "Nombre").Text();
  ASSERT_FALSE(Recorta(nombre).empty());
  std::vector<std::string> documentos;
  for (bool acepta : {false, true}) {
    SCOPED_TRACE(acepta ? "accepted" : "cancelled");
    host.AlMostrarModal("FrmCliEventual", [&](Formulario& p) {
      EXPECT_EQ(p.Ctrl("LblProceso").Caption(), "El Cuit Informado no es válido!");
      for (Control* c : p.Controles()) {
        if (IgualesSinCaso(c->DataField(), "NUMERO_DOCUMENTO")) documentos.push_back(c->Text());
        if (IgualesSinCaso(c->DataField(), "CONTACTO")) {
          EXPECT_EQ(c->Text(), nombre);
        }
      }
      if (acepta) {
        // Accepted as an occasional final consumer: the letter stays.
        for (Control* c : p.Controles()) {
          if (IgualesSinCaso(c->DataField(), "CONTACTO")) c->SetText("CLIENTE DE PASO");
          if (IgualesSinCaso(c->DataField(), "IVA")) c->SetText("3");
        }
        p.Pulsa(p.Ctrl("CmdEventual"));
      } else {
        p.Pulsa(p.Ctrl("CmdCancelar"));
      }
    });
    f.Ctrl("MnuCliEventual").Click();
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(Campo(f, "NUMERO").Text(), "00000007");
    EXPECT_EQ(Campo(f, "LETRA").Text(), letra);
  }
  EXPECT_EQ(documentos, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(Campo(f, "Nombre").Text(), "CLIENTE DE PASO");
}

// "Carga Cliente Eventual" (Ctrl+I) on the demo stores accounts under the
// customers' heading: F3 the generic final-consumer account, once (a CUIT
// the demo does not know typed), and F2 each habitual customer, every one
// with the next free code after the demo's customers (codes compared as
// text, so each draw sees the last one drawn).
TEST_F(Venta, ElClienteEventualDaDeAltaCuentasConLosCodigosSiguientes) {
  FrmMvTrakos f;
  f.Show(false);
  const std::string ultimo =
      Valor("SELECT MAX(CODIGO) FROM VT_CLIENTES WHERE CODIGO LIKE 'C%'").ComoTexto();
  ASSERT_EQ(ultimo.size(), 5u);
  const int numero = std::stoi(ultimo.substr(1));
  auto codigo = [](int n) {
    std::string t = std::to_string(n);
    return "C" + std::string(4 - t.size(), '0') + t;
  };
  struct Caso {
    int tecla;
    const char *nombre, *documento;
    std::string cuenta;  // the account stored, with that name
  };
  const Caso casos[] = {{tecla::F3, "CLIENTE DE PASO", "20-34567890-6", codigo(numero + 1)},
                        {tecla::F2, "PRIMER CLIENTE NUEVO", "20-12345678-6", codigo(numero + 2)},
                        {tecla::F2, "SEGUNDO CLIENTE NUEVO", "27-23456789-1", codigo(numero + 3)},
                        {tecla::F3, "OTRO DE PASO", "20-34567890-6", ""}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const int64_t cuentas = Cuenta("SELECT COUNT(*) FROM MA_CUENTAS");
    Campo(f, "DOCUMENTONUMERO").SetText("");  // nothing for the registry
    host.AlMostrarModal("FrmCliEventual", [&](Formulario& p) {
      for (Control* caja : p.Controles()) {
        if (IgualesSinCaso(caja->DataField(), "CONTACTO")) caja->SetText(c.nombre);
        if (IgualesSinCaso(caja->DataField(), "NUMERO_DOCUMENTO")) caja->SetText(c.documento);
        if (IgualesSinCaso(caja->DataField(), "IVA")) caja->SetText("3");
      }
      p.PulsaTecla(c.tecla);
    });
    f.PulsaTecla('I', tecla::CtrlMask);
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CUENTAS"), cuentas + (c.cuenta.empty() ? 0 : 1));
    if (c.cuenta.empty()) continue;
    const std::string nombre = c.tecla == tecla::F3 ? "Consumidor Final" : c.nombre;
    EXPECT_EQ(
        Cuenta("SELECT COUNT(*) FROM VT_CLIENTES WHERE CODIGO = " + DB_Dll::SQLValue(c.cuenta) +
               " AND RAZON_SOCIAL = " + DB_Dll::SQLValue(nombre)),
        1);
    EXPECT_EQ(
        Cuenta("SELECT COUNT(*) FROM MA_CUENTASADIC WHERE CODIGO = " + DB_Dll::SQLValue(c.cuenta)),
        1);
  }
  EXPECT_EQ(
      Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CUENTACONSUMIDORFINAL'").ComoTexto(),
      codigo(numero + 1));
}

TEST_F(Venta, UnTipoSinFilaSeAvisaYNoSePuedeNumerar) {
  FrmMvTrakos f;
  f.Show(false);
  Ejecutar("DELETE FROM V_TA_CPTE WHERE CODIGO = 'ND'");
  operador.Responde(msg::OK, "Error Grabe, el comprobante seleccionado es inexistente");
  f.Ctrl("CmbTC").SetListIndex(3);  // "Nota de Débito"
  f.AsignarNumeroComprobante(false);
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_FALSE(Campo(f, "NUMERO").Enabled());
  EXPECT_TRUE(f.Cargado());
}

TEST_F(Venta, CodigoDeTipoYMarcas) {
  FrmMvTrakos f;
  f.Show(false);
  struct Caso {
    const char* codigo;
    const char* devuelve;
    bool contado, facturaYRemito, anticipo, interna, transporte;
  };
  const Caso casos[] = {
      {"FC", "FC", false, false, false, false, false},
      {"FC-C", "FC", true, false, false, false, false},
      {"fc-c", "FC", true, false, false, false, false},
      {"FC-R", "FC", false, true, false, false, false},
      {"RM-F", "RM", false, true, false, false, false},
      {"FC-A", "FC", false, false, true, false, false},
      {"RM-C", "RM", false, false, false, true, false},
      {"FP-C", "FP", false, false, false, true, false},
      {"RM-T", "RM", false, false, false, false, true},
      {"TKFC", "TKFC", false, false, false, false, false},
      {"XYZ", "", false, false, false, false, false},
  };
  Control& tc = f.Ctrl("CmbTC");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    tc.Clear();
    tc.AddItem(Entrada("Prueba", c.codigo));
    tc.SetListIndex(0);
    EXPECT_EQ(f.FNTC(), c.devuelve);
    EXPECT_EQ(f.EsFacturaContado, c.contado);
    EXPECT_EQ(f.EsFacturaYRemito, c.facturaYRemito);
    EXPECT_EQ(f.EsFacturaAnticipo, c.anticipo);
    EXPECT_EQ(f.NumeracionInterna, c.interna);
    EXPECT_EQ(f.EsRemitoTransporte, c.transporte);
    if (c.interna) {
      EXPECT_EQ(Campo(f, "SUCURSAL").Text(), "9999");
    }
    EXPECT_FALSE(f.esElectronica);
  }
  // The ticket sets the cash sale, which a later type leaves as it was.
  f.VentaContado = false;
  tc.Clear();
  tc.AddItem(Entrada("Ticket", "TK"));
  tc.AddItem(Entrada("Factura", "FC"));
  tc.SetListIndex(0);
  EXPECT_TRUE(f.EsFacturaContado && f.VentaContado);
  tc.SetListIndex(1);
  EXPECT_FALSE(f.EsFacturaContado);
  EXPECT_TRUE(f.VentaContado);
  EXPECT_EQ(f.ObtieneIndexTC("fc "), 1);
  EXPECT_EQ(f.ObtieneIndexTC("NC"), 0) << "a code no entry has gives the first";
}

TEST_F(Venta, ComprobantesElectronicosYSuPuntoDeVenta) {
  Ajuste("USAFCELECTRONICA", "SI");
  Ajuste("PV_eFactura", "2");
  Ajuste("PV_eFacturaCredito", "5");
  // The tax authority's stand-in knows 123 as the last invoice A of point
  // of sale 2 only.
  ReiniciaModuloAfip();
  std::string error;
  std::unique_ptr<SimuladorAfip> sim = IniciaAutoridadLocal(
      carpeta.Ruta().string(), [this](const std::string& k, const std::string& v) { Ajuste(k, v); },
      error);
  ASSERT_NE(sim, nullptr) << error;
  sim->FijaUltimo("30712345671", 2, 1, 123);
  FrmMvTrakos f;
  f.Show(false);
  EXPECT_EQ(f.PuntoVentaElectronico, "0002");
  Control& tc = f.Ctrl("CmbTC");
  tc.SetListIndex(f.ObtieneIndexTC("EFC"));
  EXPECT_EQ(f.FNTC(), "FC");
  EXPECT_TRUE(f.esElectronica);
  EXPECT_FALSE(f.esFacturaCreditoElectronica);
  EXPECT_EQ(Campo(f, "SUCURSAL").Text(), "0002");
  // The number is the authority's last plus one, kept apart; the box shows zero.
  f.Campo("CUENTA").SetText("C0001");
  f.CampoValida(f.Campo("CUENTA"));
  EXPECT_EQ(f.NumeroAfip, "124");
  EXPECT_EQ(f.PuntoVentaAfip, "0002");
  EXPECT_EQ(Campo(f, "NUMERO").Text(), "00000000");
  // A MiPyMEs credit note takes the credit point of sale.
  tc.SetListIndex(f.ObtieneIndexTC("ENCE"));
  EXPECT_EQ(f.FNTC(), "NC");
  EXPECT_TRUE(f.esFacturaCreditoElectronica);
  EXPECT_EQ(Campo(f, "SUCURSAL").Text(), "0005");
  // A later ordinary type clears the electronic mark, not the credit kind.
  tc.SetListIndex(0);
  EXPECT_FALSE(f.esElectronica);
  EXPECT_TRUE(f.esFacturaCreditoElectronica);
  // The business unit's own point of sale is used as stored.
  Ejecutar("UPDATE V_TA_UNIDADNEGOCIO SET USAEFC = 1, PDV = '3' WHERE CODIGO = " +
           DB_Dll::SQLValue(gUnidadNegocio));
  tc.SetListIndex(f.ObtieneIndexTC("EFC"));
  EXPECT_EQ(Campo(f, "SUCURSAL").Text(), "3");
  sim->Detener();
  ReiniciaModuloAfip();
}

TEST_F(Venta, FacturacionElectronicaSinPuntoDeVentaTerminaElPrograma) {
  Ajuste("USAFCELECTRONICA", "si");
  Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'PV_eFactura%'");
  operador.Responde(msg::OK, "Falta configurar el punto de venta para la pc actual");
  FrmMvTrakos f;
  f.Carga();
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_EQ(finesInmediatos, 1);
  EXPECT_FALSE(f.Ctrl("FrmCB").Visible()) << "no later step of the start-up ran";
}

TEST_F(Venta, EgresoDeStockSegunElTipoYLoAplicado) {
  FrmMvTrakos f;
  f.Show(false);
  f.Ctrl("CmbTC").SetListIndex(0);  // FC
  EXPECT_TRUE(f.EsEgresoStock("RM"));
  EXPECT_FALSE(f.EsEgresoStock("NP"));
  EXPECT_TRUE(f.EsEgresoStock("PR"));
  EXPECT_TRUE(f.EsEgresoStock("FC"));
  f.Campo("AP_NUMERO").SetText("00000045");
  f.Ctrl("lblTC").SetCaption("OT");
  EXPECT_FALSE(f.EsEgresoStock("FC")) << "billing a work order";
  f.Ctrl("lblTC").SetCaption("RM");
  EXPECT_TRUE(f.EsEgresoStock("FC"));
  Ajuste("DescargaStockRemitos", "SI");
  EXPECT_FALSE(f.EsEgresoStock("FC")) << "the delivery note took the goods out";
}

TEST_F(Venta, LasTeclasYLosBotonesLevantanSusPalabras) {
  FrmMvTrakos f;
  f.Show(false);
  // The whole-voucher check refuses a voucher without a date, then (the
  // date box filled by its check) asks about the empty detail.
  operador.Responde(msg::OK, "Debe informar la fecha!!!");
  operador.Responde(msg::No, "no se han informado datos en el detalle");
  f.PulsaTecla(tecla::F2);
  f.PulsaTecla(tecla::F5);  // no new voucher while one is open
  f.Pulsa(f.Ctrl("Image1", 14));
  f.PulsaTecla(tecla::F6);
  EXPECT_EQ(f.ComandosRecibidos, (std::vector<std::string>{"GRABAR", "GRABAR"}));
  // The save command's dispatch takes the words once it is installed.
  std::vector<std::string> despachadas;
  f.OnComando = [&](std::string& p) { despachadas.push_back(p); };
  f.PulsaTecla(tecla::F3);  // the look-up of the active field
  f.PulsaTecla(tecla::Escape);
  f.PulsaTecla(tecla::F10);
  EXPECT_EQ(despachadas, (std::vector<std::string>{"CONSULTAR", "CANCELAR", "CERRAR"}));
  // F7 loads from work orders, even with its toolbar hidden.
  operador.Responde(msg::OK, "no está disponible");
  f.PulsaTecla(tecla::F7);
  EXPECT_TRUE(operador.SinPendientes());
  int botonCargado = 0;
  f.Servicios.CargaDesdePendientes = [&](FrmMvTrakos&, int b) { botonCargado = b; };
  f.PulsaTecla(tecla::F12);
  EXPECT_EQ(botonCargado, 1);
}

TEST_F(Venta, CancelarVuelveAUnComprobanteEnBlanco) {
  FrmMvTrakos f;
  f.Show(false);
  f.Ctrl("TxtAux1").SetText("1001");
  f.Campo("CONCEPTO").SetText("algo");
  operador.Responde(msg::Yes, "abandonar la carga");
  f.PulsaTecla(tecla::Escape);
  EXPECT_EQ(f.ComandosRecibidos.back(), "CANCELAR");
  EXPECT_EQ(f.Ctrl("TxtAux1").Text(), "");
  EXPECT_EQ(Campo(f, "CONCEPTO").Text(), "");
  EXPECT_EQ(Campo(f, "CUENTA").Text(), "C0000") << "the final consumer again";
  EXPECT_EQ(f.SaldoCuentaTexto, "No Obtenido");
}

TEST_F(Venta, F11UsaArticulosEspecialesSoloEsaVez) {
  FrmMvTrakos f;
  f.Show(false);
  std::string tablaVista;
  f.AlConsultar = [&](Control& c) { tablaVista = c.Tag(); };
  f.SetFocus(f.Campo("IDCOND_CPRA_VTA"));
  f.PulsaTecla(tecla::F11);
  EXPECT_EQ(tablaVista, "V_MA_ARTICULOSESP");
  EXPECT_EQ(Campo(f, "IDCOND_CPRA_VTA").Tag(), "V_TA_Cpra_Vta");
  // F11 is the scale's menu key once a scale is wired: then the menu takes it.
  int balanza = 0;
  f.Servicios.LeerBalanza = [&](FrmMvTrakos&) { ++balanza; };
  f.Ctrl("Mnu_LeerBalanza").SetVisible(true);
  tablaVista.clear();
  f.PulsaTecla(tecla::F11);
  EXPECT_EQ(balanza, 1);
  EXPECT_EQ(tablaVista, "");
}

// The VAT-exemption check boxes of the counters tab, under "EXENTO DE IVA
// EN"; the articles' one says what its mark means.
TEST_F(Venta, LasCasillasDeExencionDicenQueEximen) {
  FrmMvTrakos f;
  f.Show(false);
  EXPECT_EQ(f.Ctrl("Label4").Caption(), "EXENTO DE IVA EN");
  EXPECT_EQ(f.Ctrl("ChkServiciosExentos").Caption(), "Servicios ");
  EXPECT_EQ(f.Ctrl("ChkInsumosExentos").Caption(), "Articulos");
  EXPECT_EQ(f.Ctrl("ChkOtrosExentos").Caption(), "Otros Conceptos");
  EXPECT_EQ(f.Ctrl("ChkInsumosExentos").ToolTipText(),
            "El Cliente seleccionado es Exento de Iva en Insumos");
}

// The button beside the price list shows that list's articles and prices in
// the list window, titled with the list's name; without a list it shows
// nothing.
TEST_F(Venta, ElBotonDeLaListaMuestraSusArticulosYPrecios) {
  FrmMvTrakos f;
  f.Show(false);
  EXPECT_EQ(f.Ctrl("CmdLista").ToolTipText(),
            "Ver un detalle de los Articulos de la Lista Seleccionada");
  std::string titulo;
  std::vector<std::string> articulos;
  host.AlMostrarModal("Lib_FrmCons3", [&](Formulario& p) {
    titulo = p.Caption();
    auto& lista = dynamic_cast<Lib_FrmCons3&>(p);
    for (int i = 1; i <= lista.Lista().Count(); ++i)
      articulos.push_back(lista.Lista().Celda(i, 1) + " " + lista.Lista().Celda(i, 2));
    p.Hide();
  });
  Campo(f, "IdLista").SetText("1");
  f.Ctrl("CmdLista").Click();
  EXPECT_EQ(titulo, "Lista de Precios LISTA GENERAL");
  ASSERT_FALSE(articulos.empty());
  EXPECT_NE(std::find(articulos.begin(), articulos.end(), "1001 YERBA MATE SUAVE 500 G"),
            articulos.end())
      << articulos.front();
  titulo.clear();
  Campo(f, "IdLista").SetText(" ");
  f.Ctrl("CmdLista").Click();
  EXPECT_EQ(titulo, "");
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(Venta, AtajosDelMenuDeComprobantes) {
  FrmMvTrakos f;
  f.Show(false);
  // Ctrl+N: the credit note, its customer checked again.
  f.PulsaTecla('N', tecla::CtrlMask);
  EXPECT_EQ(f.CodigoPantalla(), "NC");
  EXPECT_EQ(Campo(f, "Nombre").Text(), "CONSUMIDOR FINAL");
  // Ctrl+A (ticket) is disabled without a fiscal printer: nothing changes.
  f.PulsaTecla('A', tecla::CtrlMask);
  EXPECT_EQ(f.CodigoPantalla(), "NC");
  EXPECT_FALSE(f.Ctrl("MnuComprobante1", 0).Enabled());
  EXPECT_FALSE(f.Ctrl("Image1", 0).Visible());
}

TEST_F(Venta, ConImpresoraFiscalSeOfrecenLosTickets) {
  FrmMvTrakos f;
  f.Servicios.LeeImpresoraFiscal = [] { return true; };
  f.Show(false);
  Control& tc = f.Ctrl("CmbTC");
  EXPECT_EQ(tc.List(tc.ListCount() - 2), Entrada("Ticket", "TK"));
  EXPECT_EQ(tc.List(tc.ListCount() - 1), Entrada("Ticket Factura", "TKFC"));
  EXPECT_EQ(f.CodigoPantalla(), "TK");
  EXPECT_TRUE(f.Ctrl("MnuComprobante1", 0).Enabled());
  EXPECT_TRUE(f.Ctrl("Image1", 0).Visible());

  // A printer whose set-up fails: told once, and the screen works without it.
  FrmMvTrakos g;
  g.Servicios.LeeImpresoraFiscal = [] { return true; };
  g.Servicios.AsignarCom = [] { return true; };
  operador.Responde(msg::OK, "Se detecto un error en la comunicacion con el impresor fiscal");
  g.Show(false);
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_FALSE(g.PEnControladorFiscal);
  EXPECT_EQ(g.CodigoPantalla(), "FC-C");
}

TEST_F(Venta, PuntoDeVentaDeUnGrupoSoloConUnNumeroPositivo) {
  Ajuste("TPV_SERVER", "central.ejemplo");
  const int64_t tipos = Cuenta("SELECT COUNT(*) FROM V_TA_CPTE");
  struct Caso {
    const char* respuesta;
    bool avisa;
  };
  for (const Caso& c : {Caso{"abc", true}, Caso{"0", true}, Caso{"-3", true}, Caso{"", false}}) {
    SCOPED_TRACE(c.respuesta);
    operador.RespondeTexto(c.respuesta, "Ingrese el Punto de Venta: ");
    if (c.avisa) operador.Responde(msg::OK, "debe ser un número");
    FrmMvTrakos f;
    f.Show(false);
    EXPECT_TRUE(operador.SinPendientes());
    // A cancelled question stores the empty point (asked again next time);
    // an answer that is no point stores nothing.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_SUCURSAL' AND "
                     "TRIM(COALESCE(VALOR, '')) = ''"),
              c.avisa ? 0 : 1);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_SUCURSAL' AND "
                     "TRIM(COALESCE(VALOR, '')) <> ''"),
              0);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_TA_CPTE"), tipos) << "nothing deleted";
    f.Descarga();
    prueba::CierraSesion();
    std::string conexion;
    ASSERT_TRUE(ModGlobal::InicializaSistema(
        false, PrincipalPDV::LineaConexion("(local)", archivo, "DEMO", "demo"), conexion, 3));
  }
  // A real point: stored with four digits, the other points' types removed
  // after two confirmations, the defaults added for point 3.
  operador.RespondeTexto("3", "Ingrese el Punto de Venta: ");
  operador.Responde(msg::Yes, "Se eliminará toda la configuración de comprobantes");
  operador.Responde(msg::Yes, "¿Confirma la eliminación?");
  FrmMvTrakos f;
  f.Show(false);
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_SUCURSAL'").ComoTexto(),
            "0003");
  EXPECT_EQ(f.TPVCodigo, "0003");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_TA_CPTE WHERE X_SUC_DEFAULT = 3"), 19);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_TA_CPTE WHERE CODIGO = 'CJ'"), 1)
      << "an accounting type of another system stays";
  EXPECT_EQ(
      Valor("SELECT LETRAS FROM V_TA_CPTE WHERE CODIGO = 'TKFC' AND X_SUC_DEFAULT = 3").ComoTexto(),
      "AB");
  EXPECT_EQ(
      Valor("SELECT signo FROM V_TA_CPTE WHERE CODIGO = 'NC' AND X_SUC_DEFAULT = 3").ComoEntero(),
      -1);
}

// With the central server's connection open, a new voucher shows the
// server's label only: the terminal is marked connected at start-up, not
// at every voucher.
TEST_F(Venta, UnComprobanteNuevoNoMarcaLaTerminalConectada) {
  FrmMvTrakos f;
  f.Show(false);
  DB_Dll& central = f.ConexionCentral();
  central.gProveedor = DB_Dll::pSQLOLEDB();
  central.gServidor = "";
  central.gDBName = archivo;
  central.gUsuario = "central";
  central.gUserPassWord = "clave";
  central.OpenServerADODB(false, ad::UseClient, {}, true, false);
  ASSERT_TRUE(central.gOpenFlag);
  Ejecutar("UPDATE V_TA_TPV SET SERVER = '', CONECTADO = 0");
  f.Inicializa();
  EXPECT_EQ(f.Ctrl("LblMsj").Caption(), "Servidor:  Db: " + archivo);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_TA_TPV WHERE CONECTADO = 1"), 0);
  central.gCnn.Close();
  central.gOpenFlag = false;
}

TEST_F(Venta, ServidorCentralInalcanzableSinMostrarSuClave) {
  Ajuste("TPV_SERVER", "127.0.0.1");
  Ajuste("TPV_SUCURSAL", "0002");
  Ajuste("TPV_PORINTERNET", "no");
  Ajuste("TPV_USUARIO", "central");
  Ajuste("TPV_PASSWORD", "secreta");
  operador.Responde(msg::OK, "No se pudo conectar al servidor central");
  FrmMvTrakos f;
  f.Show(false);
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_EQ(f.ConexionCentral().gUserPassWord, "secreta") << "taken as stored";
  for (const PromptMostrado& p : operador.Mostrados())
    EXPECT_EQ(p.texto.find("secreta"), std::string::npos);
  EXPECT_EQ(f.Ctrl("LblMsj").Caption(), "Servidor: NO CONECTADO");
  EXPECT_EQ(f.TPVCodigo, "0002");
  EXPECT_TRUE(gSaldosDesdeCentral);
}

// A failure of the set-up goes to the utility library's error box, given
// the error only (no routine, no error log line); leaving it leaves the set-up.
TEST_F(Venta, UnErrorDelPuntoDeVentaVaALaCajaDeErroresDeLaBiblioteca) {
  Ajuste("TPV_SERVER", "central.ejemplo");
  FrmMvTrakos f;
  // The screen works through the fiscal controller, which fails when the
  // set-up asks it for its point of sale.
  f.Servicios.LeeImpresoraFiscal = [&f] {
    f.PEnControladorFiscal = true;
    return true;
  };
  bool primera = true;
  f.Servicios.ObtieneNumeroFiscalHasar = [&](const std::string&, const std::string&, std::string&,
                                             std::string&) {
    if (std::exchange(primera, false)) throw ErrorEjecucion(57, "El impresor no responde");
  };
  operador.RespondeTexto("3", "Ingrese el Punto de Venta: ");
  operador.Responde(msg::Abort, "Ha ocurrido el Siguiente Error (57) El impresor no responde");
  f.Show(false);
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado(operador);
  const PromptMostrado* caja = nullptr;
  for (const PromptMostrado& p : operador.Mostrados())
    if (p.texto.find("(57)") != std::string::npos) caja = &p;
  ASSERT_NE(caja, nullptr);
  EXPECT_EQ(caja->titulo, "Aviso al operador!!!");
  EXPECT_FALSE(std::filesystem::exists(RutaEnCarpetaPrograma("QKERR.LOG")));
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_TA_CPTE WHERE X_SUC_DEFAULT = 3"), 0);
}

TEST_F(Venta, AltaDeTipoPorDefecto) {
  EXPECT_EQ(FrmMvTrakos::SqlAltaTipoComprobante("TK", "TICKET", "0003", "TRAKOS"),
            "INSERT INTO V_TA_CPTE (CODIGO,DESCRIPCION,Sistema,DEBEHABER,ES,PIDEVENCIMIENTO,"
            "ModificaNumeracion,Letras,A_ULTIMO_NRO,A_NRO_DESDE,A_NRO_HASTA,B_ULTIMO_NRO,"
            "B_NRO_DESDE,B_NRO_HASTA,X_ULTIMO_NRO,X_NRO_DESDE,X_NRO_HASTA,A_SUC_DEFAULT,"
            "B_SUC_DEFAULT,X_SUC_DEFAULT,signo,TALONARIO,UNEGOCIO )  VALUES('TK','TICKET','TRAKOS',"
            "'D','S',0,0,'X',1,1,99999999,1,1,99999999,1,1,99999999,3,3,3,1,0,NULL)");
  EXPECT_NE(FrmMvTrakos::SqlAltaTipoComprobante("CC", "COBRANZA", "12", "CONTABLE")
                .find("'CC','COBRANZA','CONTABLE','D','',0,0,'X'"),
            std::string::npos);
}

// A stored voucher named on the command line that is not stored: nothing is
// said, and the new voucher names no applied voucher that does not exist.
TEST_F(Venta, ElComprobanteDeLaLineaDeComandosQueNoExisteNoSeAplica) {
  gLineaComandos = "pdv @TC=NP|@Sucursal=0001|@Numero=00000042|@Letra=X|@Cliente=C0001|";
  FrmMvTrakos f;
  f.Show(false);
  EXPECT_TRUE(operador.Mostrados().empty()) << Mostrado(operador);
  EXPECT_TRUE(f.CpteDesdeParametros);
  EXPECT_EQ(f.ParamCliente, "C0001");
  EXPECT_TRUE(f.Cargado());
  EXPECT_EQ(f.Ctrl("lblTC").Caption(), "...");
  EXPECT_EQ(
      Campo(f, "AP_SUCURSAL").Text() + Campo(f, "AP_NUMERO").Text() + Campo(f, "AP_LETRA").Text(),
      "");
}

TEST_F(Venta, ElComprobanteDeLaLineaDeComandosQueExisteSeAplica) {
  gLineaComandos = "pdv @TC=*NP|@Sucursal=0001|@Numero=00000042|@Letra=X|@Cliente=C0001|";
  Ejecutar(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE) VALUES "
      "('NP', '000100000042X', 0, 'C0001', 'KIOSCO EL PROGRESO')");
  Ajuste("UsaFacturaProforma", "SI");
  FrmMvTrakos f;
  f.Show(false);
  EXPECT_TRUE(f.TipoProformaDeParametros);
  EXPECT_EQ(f.Ctrl("lblTC").Caption(), "NP");
  EXPECT_EQ(Campo(f, "AP_SUCURSAL").Text() + "-" + Campo(f, "AP_NUMERO").Text() + "-" +
                Campo(f, "AP_LETRA").Text(),
            "0001-00000042-X");
}

// The stored order a start-up names, from the command line or as the start
// parameter "RM|NP", puts its header on the screen with its discounts as
// stored (every decimal the column keeps).
TEST_F(Venta, ElPedidoDelInicioTraeSuDescuentoComoEstaGuardado) {
  struct CasoInicio {
    const char* nombre;
    std::string linea, adicional;
  };
  const CasoInicio casos[] = {
      {"linea de comandos", "pdv @TC=*NP|@Sucursal=0001|@Numero=00000042|@Letra=X|@Cliente=C0001|",
       ""},
      {"parametro RM|NP", "", "RM|NP000100000042X"},
  };
  Ajuste("UsaFacturaProforma", "SI");
  for (const CasoInicio& c : casos) {
    SCOPED_TRACE(c.nombre);
    Ejecutar("DELETE FROM V_MV_CPTE WHERE TC = 'NP'");
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, "
        "PorcDescuento1, PorcDescuento3) VALUES ('NP', '000100000042X', 0, 'C0001', "
        "'KIOSCO EL PROGRESO', 12.3456, 2.5)");
    gLineaComandos = c.linea;
    gParametroAdicional = c.adicional;
    FrmMvTrakos f;
    f.Show(false);
    gLineaComandos.clear();
    gParametroAdicional.clear();
    EXPECT_EQ(f.Ctrl("lblTC").Caption(), "NP");
    EXPECT_EQ(Campo(f, "NOMBRE").Text(), "KIOSCO EL PROGRESO");
    EXPECT_EQ(f.PorcDescuento1, 12.3456);
    EXPECT_EQ(f.PorcDescuento3, 2.5);
    f.Descarga();
  }
}

// The equivalent quantity of a line looks its article up as a quoted code:
// a code with letters and a numeric code (stored padded) both find their row.
TEST_F(Venta, LaCantidadEquivalenteBuscaElArticuloPorSuCodigo) {
  for (const std::string codigo : {"A1001", "1001"}) {
    SCOPED_TRACE(codigo);
    Ejecutar("DELETE FROM S_TA_EQUIV");
    Ejecutar(
        "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES ('" +
        gUtil().CompletaCodigo(codigo, 25) + "', 'UN', 'CJ', 12)");
    FrmMvTrakos f;
    f.Show(false);
    f.ConfirmaEquivalencia = true;
    Grilla& g = f.Grid("MSFlexGrid2");
    g.SetRow(1);
    g.SetTextMatrix(1, ColArticulos::IdArticulo, codigo);
    g.SetTextMatrix(1, ColArticulos::IdUnidad, "UN");
    g.SetTextMatrix(1, ColArticulos::IdUnidadBase, "CJ");
    g.SetTextMatrix(1, ColArticulos::Cantidad, "2");
    f.ObtieneCoeficienteEquivalencia();
    EXPECT_EQ(f.CoeficienteEquivalencia, TipoImporte(12));
    EXPECT_EQ(gUtil().TextoAMoneda(g.TextMatrix(1, ColArticulos::CantidadEquiv)), TipoImporte(24));
    EXPECT_TRUE(operador.Mostrados().empty()) << Mostrado(operador);
  }
}

// The removal of a registered voucher: a ticket with a stock row and its number taken.
class Anulacion : public Venta {
 protected:
  void SetUp() override {
    Venta::SetUp();
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('TK', "
        "'000100000123B', 0)");
    Ejecutar(
        "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, CANTIDAD) "
        "VALUES ('TK', '000100000123B', 0, '1001', 1)");
    Ejecutar(
        "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('TK', '0001', "
        "'00000123', 'B')");
  }
};

TEST_F(Anulacion, QuitaElComprobanteConSusFilasYDejaRastro) {
  FrmMvTrakos f;
  f.Show(false);
  const int64_t rastros = Cuenta("SELECT COUNT(*) FROM AUX_ERR");
  EXPECT_TRUE(f.AnulacionCompleta("TK", "0001", "00000123", "B"));
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'"), 0);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'TK'"), 0);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'TK'"), 0);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE TC = 'TK' AND Tipo_accion = 'B' "
                   "AND IdComprobante = '000100000123B'"),
            1);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AUX_ERR") - rastros, 2);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AUX_ERR WHERE Proceso = 'Eliminacion Automatica'"), 1);
  // The script removes the voucher's own rows in the order given, each ended by a CR.
  const std::string script = f.ScriptAnulacion("TK", "0001", "00000123", "B");
  EXPECT_EQ(script.find("DELETE V_MV_STOCK WHERE TC = 'TK' AND IDCOMPROBANTE = '000100000123B' AND "
                        "IdComplemento = 0\r"),
            0u);
  EXPECT_NE(script.find("DELETE V_MV_RESERVAS WHERE TC = 'TK' AND IDCOMPROBANTE='000100000123B'\r"),
            std::string::npos);
}

// A paid ticket's collection voucher goes with it: its header, entry,
// applications and number.
TEST_F(Anulacion, QuitaTambienLaCobranzaDelComprobante) {
  Ejecutar(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('CBCT', "
      "'000100000045B', 0)");
  Ejecutar(
      "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE) VALUES "
      "('CBCT', '0001', '00000045', 'B', 'C0001', 100)");
  Ejecutar(
      "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
      "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('C0001', 'CBCT', '0001', "
      "'00000045', 'B', 'TK', '0001', '00000123', 'B', 100)");
  Ejecutar(
      "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('CBCT', '0001', "
      "'00000045', 'B')");
  FrmMvTrakos f;
  f.Show(false);
  EXPECT_TRUE(f.AnulacionCompleta("TK", "0001", "00000123", "B"));
  for (const char* tabla : {"V_MV_CPTE", "MV_ASIENTOS", "MV_APLICACION", "V_MV_CTROL_CPTE"})
    EXPECT_EQ(Cuenta(std::string("SELECT COUNT(*) FROM ") + tabla + " WHERE TC = 'CBCT'"), 0)
        << tabla;
}

// The delivery notes a removed ticket had finished (two chosen together) are
// pending again; another finished note stays as it was.
TEST_F(Anulacion, LosRemitosQueElComprobanteFinalizoVuelvenAPendientes) {
  for (const char* remito : {"000100000201R", "000100000202R", "000100000203R"})
    Ejecutar(std::string("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FINALIZADA) "
                         "VALUES ('RM', '") +
             remito + "', 0, 1)");
  for (const char* numero : {"00000201", "00000202"})
    Ejecutar(
        std::string("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
                    "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('C0002', "
                    "'TK', '0001', '00000123', 'B', 'RM', '0001', '") +
        numero + "', 'R', 100)");
  FrmMvTrakos f;
  f.Show(false);
  EXPECT_TRUE(f.AnulacionCompleta("TK", "0001", "00000123", "B"));
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'RM' AND FINALIZADA = 0"), 2);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000203R' AND "
                   "FINALIZADA <> 0"),
            1);
}

// A bond cheque book the removed voucher billed is pending again: left
// pointing at a voucher that no longer exists it could never be billed.
TEST_F(Anulacion, ElTalonarioDeBonosQueFacturoVuelveAQuedarPendiente) {
  Ejecutar(
      "INSERT INTO V_MV_BONOS (IDTIPOBONO, IDBONO, CUENTA, TC, IDCOMPROBANTE) VALUES "
      "('01', '0001', 'C0001', 'TK', '000100000123B')");
  FrmMvTrakos f;
  f.Show(false);
  EXPECT_TRUE(f.AnulacionCompleta("TK", "0001", "00000123", "B"));
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_BONOS WHERE TC IS NULL AND IDCOMPROBANTE IS NULL "
                   "AND IDBONO = '0001'"),
            1);
}

TEST_F(Anulacion, UnaAnulacionRevertidaEsUnFracaso) {
  Ejecutar("DROP TABLE V_MV_RESERVAS");
  FrmMvTrakos f;
  f.Show(false);
  operador.Responde(msg::OK, "V_MV_RESERVAS");  // the script runner tells the database's error
  EXPECT_FALSE(f.AnulacionCompleta("TK", "0001", "00000123", "B"));
  Recordset abiertas = gDB().gCnn.Execute("SELECT @@TRANCOUNT");
  EXPECT_EQ(abiertas(0L).Value().ComoEntero(), 0) << "nothing left open";
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'TK'"), 1) << "stored whole still";
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'TK'"), 1);
}

TEST_F(Venta, CerrarConUnaTransaccionAbiertaLaRevierte) {
  FrmMvTrakos f;
  f.Show(false);
  gDB().gCnn.BeginTrans();
  gDB().EjecutaConsultaSQL(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FC', '000100000077A', 0)");
  operador.Responde(msg::Yes, "abandonar la carga");
  operador.Responde(msg::OK, "Una grabacion quedo sin terminar y se deshizo");
  f.Kivbar1.Dispara("CERRAR");
  EXPECT_FALSE(f.Cargado());
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000077A'"), 0);
  EXPECT_EQ(
      Cuenta("SELECT COUNT(*) FROM AUX_ERR WHERE Proceso = 'ConfirmaTransaccionesPendientes'"), 1);
  EXPECT_EQ(salidas, 1);
}

// The number of saved vouchers after which the program restarts is the
// setting's number as it stands (none or not a number: 0, never).
TEST_F(Venta, ElLimiteDeComprobantesDelInicio) {
  struct Caso {
    const char* valor;
    int esperado;
  };
  for (const Caso& c : {Caso{"", 0}, Caso{"abc", 0}, Caso{"3", 3}, Caso{"40000", 40000}}) {
    SCOPED_TRACE(c.valor);
    Ajuste("LimiteMemFac", c.valor);
    FrmMvTrakos f;
    f.Show(false);
    EXPECT_EQ(f.LimiteFacturasMemoria, c.esperado);
  }
}

// The restart after LimiteMemFac saved vouchers closes this copy whether
// the new one started or not, and says nothing; it never sends the card
// issuers.
TEST_F(Venta, ElReinicioCierraEstaCopiaAunqueLaNuevaNoArranque) {
  Ajuste("LimiteMemFac", "2");
  for (const bool arranca : {false, true}) {
    SCOPED_TRACE(arranca ? "arranca" : "no arranca");
    LanzadorQueAnota lanzador(arranca);
    salidas = 0;
    FrmMvTrakos f;
    f.Show(false);
    int subidas = 0;
    f.Servicios.SubeTarjetasEmisores = [&] { ++subidas; };
    EXPECT_EQ(f.LimiteFacturasMemoria, 2);
    EXPECT_FALSE(f.CuentaComprobanteGrabado());
    EXPECT_TRUE(f.Cargado());
    EXPECT_TRUE(f.CuentaComprobanteGrabado());
    EXPECT_TRUE(operador.Mostrados().empty()) << Mostrado(operador);
    EXPECT_FALSE(f.Cargado());
    EXPECT_EQ(subidas, 0);
    EXPECT_EQ(salidas, 1);
    ASSERT_EQ(lanzador.llamadas.size(), 1u);
    EXPECT_EQ(lanzador.llamadas[0].argumentos[0].find("demo"), std::string::npos)
        << "no password on the command line";
    prueba::CierraSesion();
    std::string conexion;
    ASSERT_TRUE(ModGlobal::InicializaSistema(
        false, PrincipalPDV::LineaConexion("(local)", archivo, "DEMO", "demo"), conexion, 3));
    PrincipalPDV::ArmaParametrosConexion();
  }
}

// The bar-code scanner on a pseudo-terminal: the test writes what the
// scanner sends at the other end.
class Escaner : public Venta {
 protected:
  void SetUp() override {
    Venta::SetUp();
    char nombre[128];
    ASSERT_EQ(openpty(&maestro, &esclavo, nombre, nullptr, nullptr), 0);
    const std::string pc = gEquipo().NombrePC();
    Ajuste("CfgScannerpuerto_" + pc, nombre);
    Ajuste("CfgScannerSettings_" + pc, "9600,n,8,1");
    Ajuste("CfgScannerTimer_" + pc, "200");
  }
  void TearDown() override {
    if (maestro >= 0) close(maestro);
    if (esclavo >= 0) close(esclavo);
    Venta::TearDown();
  }
  void Envia(const std::string& bytes) {
    ASSERT_EQ(write(maestro, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    tcdrain(maestro);
  }
  int maestro = -1, esclavo = -1;
};

// What a tick reads is one code, with the blanks and the line end around it
// removed: a line of its article, typed after what the code box held.
TEST_F(Escaner, UnCodigoLeidoEsUnaLineaNueva) {
  FrmMvTrakos f;
  f.Show(false);
  EXPECT_TRUE(f.MSComm1.PortOpen());
  EXPECT_EQ(f.Ctrl("Timer1").Interval(), 200);
  Grilla& g = f.Grid("MSFlexGrid2");
  f.Timer1_Timer();
  EXPECT_EQ(g.TextMatrix(1, 0), "") << "nothing received, nothing added";

  Envia(" 7790001000064\r\n");
  f.Timer1_Timer();
  EXPECT_EQ(g.TextMatrix(1, 0), CodigoGuardado("1001"));
  EXPECT_EQ(g.TextMatrix(1, 1), "YERBA MATE SUAVE 500 G");
  EXPECT_EQ(f.Ctrl("TxtAux1").Text(), "");
  // The counts as the new empty row behind the line is entered.
  EXPECT_EQ(f.Ctrl("StatB").Panels()[1].Text, "Items: 1");

  // A code split across two ticks is two entries, each confirmed.
  operador.Responde(msg::OK, "** CODIGO 7790001 INEXISTENTE ***");
  Envia("7790001");
  f.Timer1_Timer();
  Envia("000125\r");
  f.Timer1_Timer();
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado(operador);
  EXPECT_EQ(g.TextMatrix(2, 0), CodigoGuardado("1002"));

  // While the password prompt waits, the scan is its password.
  f.iIngresarContra = true;
  Envia("CLAVE99\r");
  f.Timer1_Timer();
  EXPECT_EQ(f.InputContrasenia().Ctrl("txtfields").Text(), "CLAVE99");
  EXPECT_EQ(g.Rows(), 4) << "two lines and the empty row behind them";
}

// A reading is taken as it comes: two codes in one reading are one entry,
// characters no code holds stay in it (both refused as no article), and a
// scanner that stops answering is passed over in silence while the codes
// are still typed.
TEST_F(Escaner, LaLecturaEntraEnteraYUnLectorQueCallaNoSeAvisa) {
  FrmMvTrakos f;
  f.Show(false);
  Grilla& g = f.Grid("MSFlexGrid2");
  Control& caja = f.Ctrl("TxtAux1");
  operador.Responde(msg::OK, "** CODIGO 7790001000125\r7790001000064 INEXISTENTE ***");
  Envia("7790001000125\r7790001000064\r\n");
  f.Timer1_Timer();
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado(operador);
  // The refused code stays in the box; the operator empties it.
  caja.SetText("");
  operador.Responde(msg::OK,
                    "** CODIGO \x01\x02\xc3\xbf"
                    "12 INEXISTENTE ***");
  Envia(
      std::string("\x01\x02\xff"
                  "12\r",
                  6));
  f.Timer1_Timer();
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado(operador);
  EXPECT_EQ(g.TextMatrix(1, 0), "") << "no line for either";

  close(maestro);
  maestro = -1;
  f.Timer1_Timer();
  f.Timer1_Timer();
  EXPECT_EQ(operador.Mostrados().size(), 2u) << Mostrado(operador);
  EXPECT_TRUE(f.Cargado());
  // Typing goes on.
  caja.SetText("7790001000064");
  int enter = tecla::Enter;
  f.TxtAux1_KeyPress(enter);
  EXPECT_EQ(g.TextMatrix(1, 0), CodigoGuardado("1001"));
}

// The size a start on a smaller screen left in the form values file does not
// shrink the screen on a larger one: it opens at least at its own size
// fitted to the screen, as on any other start; a larger size kept by the
// operator stays.
TEST_F(Venta, UnTamanoGuardadoEnUnaPantallaMasChicaNoAchicaLaVentana) {
  auto reabre = [&] {
    prueba::CierraSesion();
    std::string conexion;
    ASSERT_TRUE(ModGlobal::InicializaSistema(
        false, PrincipalPDV::LineaConexion("(local)", archivo, "DEMO", "demo"), conexion, 3));
  };
  host.SetPantalla(800 * 15, 800 * 15);
  {
    FrmMvTrakos f;
    f.Show(false);
    EXPECT_EQ(f.Width(), 12000);
    EXPECT_EQ(f.Height(), 12000);
    f.Descarga();
  }
  reabre();
  host.SetPantalla(1280 * 15, 1024 * 15);
  {
    FrmMvTrakos f;
    f.Show(false);
    EXPECT_EQ(f.Width(), 19200) << "1280 px";
    EXPECT_EQ(f.Height(), 13800) << "920 px";
    f.Redimensionado(19200, 15000);  // the operator makes it taller
    f.Descarga();
  }
  reabre();
  {
    FrmMvTrakos f;
    f.Show(false);
    EXPECT_EQ(f.Width(), 19200);
    EXPECT_EQ(f.Height(), 15000);
  }
}

TEST_F(Venta, DisposicionAlCambiarElTamano) {
  FrmMvTrakos f;
  f.Show(false);
  f.Move(0, 0, 20000, 12000);
  f.Form_Resize();
  EXPECT_EQ(f.Ctrl("FrmEnc").Width(), 18500);
  EXPECT_EQ(f.Ctrl("FrmDetalle").Width(), 18500);
  EXPECT_EQ(f.Ctrl("SSTab1").Width(), 18400);
  EXPECT_EQ(f.Grid("MSFlexGrid2").Width(), 18300);
  EXPECT_EQ(f.Grid("MSFlexGrid4").Width(), 18300);
  // 12000 less the 5700 of the areas above and the bars, less the picture's 1455.
  EXPECT_EQ(f.Ctrl("FrmDetalle").Height(), 4845);
  EXPECT_EQ(f.Ctrl("SSTab1").Height(), 4645);
  // A window smaller than its margins gives no negative size.
  f.Move(0, 0, 1000, 2000);
  f.Form_Resize();
  EXPECT_EQ(f.Ctrl("FrmDetalle").Height(), 0);
  EXPECT_EQ(f.Ctrl("FrmEnc").Width(), 0);
}

TEST_F(Venta, OrdenDeTabulacionDelEncabezado) {
  Ajuste("Sec_Fecha", "3");
  Ajuste("Sec_CUENTA", "9");
  FrmMvTrakos f;
  f.Show(false);
  EXPECT_EQ(f.Ctrl("CmbTC").TabIndex(), 0);
  EXPECT_EQ(f.Campo("CUENTA").TabIndex(), 1);
  EXPECT_EQ(f.Ctrl("TxtAux1").TabIndex(), 2);
  EXPECT_EQ(f.Ctrl("TxtAux2").TabIndex(), 3);
  // The price and the detail tabs follow the quantity, so Tab from the quick
  // entry strip never lands in a header box.
  EXPECT_EQ(f.Ctrl("TxtAux3").TabIndex(), 4);
  EXPECT_EQ(f.Ctrl("SSTab1").TabIndex(), 5);
  EXPECT_EQ(f.Campo("Fecha").TabIndex(), 6) << "moved to 2, then shifted by the leaders";
}

TEST_F(Venta, DetalleDeItemsPorSolapa) {
  FrmMvTrakos f;
  f.Show(false);
  f.Grid("MSFlexGrid2").SetTextMatrix(1, 0, "1001");
  f.Grid("MSFlexGrid1").SetTextMatrix(1, 0, "T1");
  operador.Responde(msg::OK, "Detalle de la Cantidad de Item's");
  f.StatB_PanelDblClick(2);
  const std::string texto = operador.Ultimo().texto;
  // The demo names the tabs "SERVICIOS", "ARTICULOS", "OTROS CONCEPTOS": shown in proper case.
  EXPECT_NE(texto.find("Servicios: 1"), std::string::npos);
  EXPECT_NE(texto.find("Articulos: 1"), std::string::npos);
  EXPECT_NE(texto.find("Otros Conceptos: 0"), std::string::npos);
  f.StatB_PanelDblClick(3);  // another panel does nothing
  EXPECT_TRUE(operador.SinPendientes());
}

}  // namespace
