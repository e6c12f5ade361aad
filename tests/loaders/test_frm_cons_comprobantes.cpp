// The voucher picker as the operator uses it: the entry and what each type
// gives back, a cancelled or closed picker, ticked purchase orders, the
// columns of each type group, the row kinds and pictures, sorting by a
// column, the keys of the search boxes, and orders without preparation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loaders/carga_ventas.h"
#include "loaders/consulta_comprobantes.h"
#include "sales/frmmvtrakos.h"
#include "tests/loaders/consulta_prueba.h"

namespace prueba {
namespace {

class Picker : public ConsultaPrueba {
 protected:
  // Selects row `fila` of the open picker as a click does.
  static void Selecciona(Formulario& f, int fila) {
    auto& e = f.Ctrl("ListView1").ListItems();
    for (int i = 0; i < static_cast<int>(e.size()); ++i) e[i].Selected = i == fila;
  }
  // The operator's part when the picker shows next: `accion` on the dialog.
  void AlAbrir(std::function<void(FrmConsComprobantes&)> accion) {
    host.AlMostrarModal("FrmConsComprobantes",
                        [accion](Formulario& f) { accion(dynamic_cast<FrmConsComprobantes&>(f)); });
  }
  EleccionComprobante Consulta(const std::string& tc, const std::string& filtro = {}) {
    ConsultaComprobantes c(ctx, srv);
    return c.ConsultaComprobante(tc, filtro);
  }
};

TEST_F(Picker, CadaTipoDevuelveSuClaveComplementoOProveedor) {
  struct {
    const char* tc;
    const char* filtro;
    const char* clave;
    const char* complemento;
    const char* proveedor;
  } casos[] = {
      {"OT/PENDIENTES", " (FINALIZADA = 1) AND (IDCOMPLEMENTO = 0)", "000100000030X", "0", ""},
      {"NP/PENDIENTES", "", "000100000010X", "0", ""},
      {"RM/PENDIENTES", "  (ENCOMODATO = 1)", "000100000002R", "", ""},
      {"RM/TRANSPORTE", "", "000100000001R", "0", ""},
      {"FCC", "", "000100000070A", "", "PX001"},
      {"NCPE", "", "000100000080X", "", "PX001"},
      {"PR/PENDIENTES", "", "000100000021X", "0", ""},
      {"T3", "", "1", "0", ""},
      {"OC", "", "000100000061X", "0", ""},
      {"FP", "", "000100000050X", "", ""},
  };
  for (const auto& c : casos) {
    AlAbrir([](FrmConsComprobantes& f) {
      Selecciona(f, 0);
      f.SetFocus(f.Ctrl("ListView1"));
      f.PulsaTecla(tecla::Enter);
    });
    const EleccionComprobante e = Consulta(c.tc, c.filtro);
    EXPECT_EQ(e.NroComprobante, c.clave) << c.tc;
    EXPECT_EQ(e.IdComplemento, c.complemento) << c.tc;
    EXPECT_EQ(e.Proveedor, c.proveedor) << c.tc;
  }
  EXPECT_EQ(host.AccionesPendientes(), 0u);
}

TEST_F(Picker, CancelarCerrarOAceptarSinFilaNoEligenNada) {
  AlAbrir([](FrmConsComprobantes& f) {
    Selecciona(f, 0);
    f.Pulsa(f.Ctrl("CmdCancelar"));
  });
  EleccionComprobante e = Consulta("PR/PENDIENTES");
  EXPECT_FALSE(e.Elegido());
  EXPECT_EQ(e.IdComplemento, "");

  AlAbrir([](FrmConsComprobantes& f) {
    Selecciona(f, 0);
    f.Descarga(modo_descarga::Cerrado);
  });
  e = Consulta("NP/PENDIENTES");
  EXPECT_FALSE(e.Elegido());
  EXPECT_EQ(e.IdComplemento, "");

  AlAbrir([](FrmConsComprobantes& f) { f.Pulsa(f.Ctrl("CmdAceptar")); });
  e = Consulta("PR/PENDIENTES");
  EXPECT_FALSE(e.Elegido());

  // An empty list accepted gives nothing either.
  AlAbrir([](FrmConsComprobantes& f) {
    EXPECT_TRUE(f.Ctrl("ListView1").ListItems().empty());
    f.Pulsa(f.Ctrl("CmdAceptar"));
  });
  e = Consulta("FC", "CUENTA = 'NADIE'");
  EXPECT_FALSE(e.Elegido());
}

// Purchase orders: every ticked order is chosen, in list order, once a row
// is selected; with no selected row nothing is chosen, ticked rows or not.
TEST_F(Picker, OrdenesDeCompraTildadasConUnaFilaSeleccionada) {
  Compra("OC", "000100000063X", {{"APROBADO", "1"}});
  Compra("OC", "000100000064X", {{"APROBADO", "1"}});
  // The list: 64, 63, 61, 60. The second and fourth ticked, the first selected.
  AlAbrir([](FrmConsComprobantes& f) {
    auto& e = f.Ctrl("ListView1").ListItems();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_TRUE(f.Ctrl("ListView1").Checkboxes());
    e[1].Checked = true;
    e[3].Checked = true;
    Selecciona(f, 0);
    f.Pulsa(f.Ctrl("CmdAceptar"));
  });
  EleccionComprobante e = Consulta("OC");
  EXPECT_EQ(e.NroComprobante, "000100000063X,000100000060X");
  EXPECT_EQ(e.IdComplemento, "0");
  EXPECT_EQ(e.Claves(), (std::vector<std::string>{"000100000063X", "000100000060X"}));

  // The same ticks and no selected row: nothing.
  AlAbrir([](FrmConsComprobantes& f) {
    auto& filas = f.Ctrl("ListView1").ListItems();
    filas[1].Checked = true;
    filas[3].Checked = true;
    f.Pulsa(f.Ctrl("CmdAceptar"));
  });
  e = Consulta("OC");
  EXPECT_FALSE(e.Elegido());
  EXPECT_EQ(e.NroComprobante, "");
  EXPECT_EQ(e.IdComplemento, "");

  // No tick: the selected order alone.
  AlAbrir([](FrmConsComprobantes& f) {
    Selecciona(f, 2);
    f.Pulsa(f.Ctrl("CmdAceptar"));
  });
  e = Consulta("OC");
  EXPECT_EQ(e.NroComprobante, "000100000061X");
}

TEST_F(Picker, DosLlamadasSeguidasEmpiezanVacias) {
  AlAbrir([](FrmConsComprobantes& f) {
    Selecciona(f, 0);
    f.Pulsa(f.Ctrl("CmdAceptar"));
  });
  EXPECT_EQ(Consulta("FCC").Proveedor, "PX001");
  AlAbrir([](FrmConsComprobantes& f) {
    EXPECT_EQ(f.Proveedor, "");
    EXPECT_EQ(f.IdComplemento, "");
    EXPECT_EQ(f.TC, "RM");
    f.Pulsa(f.Ctrl("CmdCancelar"));
  });
  EXPECT_FALSE(Consulta("RM/PENDIENTES", "  (ENCOMODATO = 0)").Elegido());
}

TEST_F(Picker, UnaSegundaBusquedaListaLaMismaVista) {
  auto f = Abre("RM/PENDIENTES", "  (ENCOMODATO = 0 OR ENCOMODATO IS NULL)");
  EXPECT_EQ(f->TC, "RM");
  EXPECT_TRUE(f->Vista().Pendientes);
  f->Ctrl("TxtNombre").SetText("kiosco");
  f->Pulsa(f->Ctrl("CmdBuscar"));
  EXPECT_EQ(Claves(*f), (std::vector<std::string>{"000100000004R", "000100000001R"}));
  EXPECT_NE(f->UltimaSentencia().find("FINALIZADA = 0"), std::string::npos);
}

TEST_F(Picker, ColumnasPorGrupoDeTipos) {
  struct {
    const char* tc;
    std::vector<std::string> titulos;
    int anchoPrimera;  // in letters X
  } casos[] = {
      {"RM/TRANSPORTE", {"ID", "COMPROBANTE", "COMPLEMENTO", "FECHA", "CUENTA"}, 5},
      {"NP", {"FECHA", "COMPROBANTE", "ID", "NOMBRE", "Referencia", "IMPORTE"}, 20},
      {"NCPE", {"FECHA", "COMPROBANTE", "PROVEEDOR", "NOMBRE", "CONCEPTO", "IMPORTE"}, 13},
      {"pr", {"FECHA", "COMPROBANTE", "NOMBRE", "ID", "Referencia", "IMPORTE"}, 13},
      {"T3", {"Nº Int.", "FECHA", "COMPROBANTE", "ID", "FH Envio", "FH Recep"}, 7},
      {"OC", {"FECHA", "PROVEEDOR", "COMPROBANTE", "IMPORTE", "COMENTARIOS", "Inf. Recepción"}, 13},
      {"TK", {"FECHA", "COMPROBANTE", "CUENTA", "NOMBRE", "CONCEPTO", "IMPORTE"}, 13},
  };
  int porEquis = 0;  // the width of one letter X, the same for every column
  for (const auto& c : casos) {
    auto f = Abre(c.tc);
    std::vector<std::string> titulos;
    for (const ColumnaLista& col : f->Ctrl("ListView1").ColumnHeaders())
      titulos.push_back(col.Text);
    EXPECT_EQ(titulos, c.titulos) << c.tc;
    const int ancho = f->Ctrl("ListView1").ColumnHeaders().front().Width;
    if (porEquis == 0) porEquis = ancho / c.anchoPrimera;
    EXPECT_EQ(ancho, porEquis * c.anchoPrimera) << c.tc;
  }
}

TEST_F(Picker, FilasYDibujosSegunElTipo) {
  const auto dibujo = [](const std::string& tag) { return "etiqueta:" + tag; };
  // A delivery note in a pending view: no complement, its observations under
  // "Referencia", the recording time as the row's text; the picture of a
  // type without one of its own.
  auto f = Abre("RM/PENDIENTES", "CUENTA = 'C0001' AND FINALIZADA = 0 AND ANULADA = 0");
  ASSERT_EQ(f->Ctrl("ListView1").ListItems().size(), 1u);
  ElementoLista e = f->Ctrl("ListView1").ListItems()[0];
  EXPECT_EQ(e.Text, "01/12/2026 09:30:00");
  EXPECT_EQ(e.SubItems, (std::vector<std::string>{"000100000001R", "", "KIOSCO EL PROGRESO",
                                                  "ENTREGA MANANA", e.SubItems.back()}));
  EXPECT_DOUBLE_EQ(gUtil().TextoADoble(e.SubItems.back()), 1210);
  EXPECT_EQ(e.Icono, dibujo("Generico"));

  // Annulled and approved: annulled wins.
  Venta("FC", "000100000042A", "C0001", "KIOSCO EL PROGRESO",
        {{"ANULADA", "1"}, {"APROBADO", "1"}});
  f = Abre("FC", "IDCOMPROBANTE = '000100000042A'");
  ASSERT_EQ(f->Ctrl("ListView1").ListItems().size(), 1u);
  EXPECT_EQ(f->Ctrl("ListView1").ListItems()[0].Icono, dibujo("Anulado"));
  EXPECT_EQ(f->Ctrl("ListView1").ListItems()[0].Text, "01/12/26");

  // A purchase order with guarantee and no goods receipt.
  f = Abre("OC", "IDCOMPROBANTE = '000100000060X'");
  ASSERT_EQ(f->Ctrl("ListView1").ListItems().size(), 1u);
  e = f->Ctrl("ListView1").ListItems()[0];
  EXPECT_EQ(e.Icono, dibujo("OCG"));
  EXPECT_EQ(e.SubItems[0], "PX001 PROVEEDOR DE PRUEBA");
  EXPECT_EQ(e.SubItems[3], "URGENTE");
  EXPECT_EQ(e.SubItems[4], "");
  // With its goods receipt.
  Inserta("V_MV_STOCK", {{"TC", "'IR'"},
                         {"IDCOMPROBANTE", "'000100000900X'"},
                         {"IDARTICULO", "'1001'"},
                         {"TC_ORIGEN", "'OC'"},
                         {"IDCOMPROBANTE_ORIGEN", "'000100000060X'"}});
  f = Abre("OC", "IDCOMPROBANTE = '000100000060X'");
  EXPECT_EQ(f->Ctrl("ListView1").ListItems()[0].SubItems[4], "000100000900X");

  // An accounting entry: the supplier's name looked up; none for an unknown account.
  f = Abre("NCPE");
  e = f->Ctrl("ListView1").ListItems()[0];
  EXPECT_EQ(e.SubItems[2], "PROVEEDOR DE PRUEBA");
  EXPECT_EQ(e.SubItems[3], "DEVOLUCION");
  EXPECT_EQ(e.Icono, dibujo("Generico"));
  Ejecutar("UPDATE MV_ASIENTOS SET CUENTA = 'NADIE'");
  f = Abre("NCPE");
  EXPECT_EQ(f->Ctrl("ListView1").ListItems()[0].SubItems[2], "");

  // Transport rows and third-party rows show no picture.
  f = Abre("RM/TRANSPORTE");
  EXPECT_EQ(f->Ctrl("ListView1").ListItems()[0].Icono, "");
  f = Abre("T3");
  EXPECT_EQ(f->Ctrl("ListView1").ListItems()[0].Icono, "");

  // A quotation: the comments under "Referencia", "ID" empty.
  f = Abre("PR/PENDIENTES", "CUENTA = 'C0001'");
  e = f->Ctrl("ListView1").ListItems()[0];
  EXPECT_EQ(e.Icono, dibujo("PR"));
  EXPECT_EQ(e.SubItems[2], "");
  EXPECT_EQ(e.SubItems[3], "OBRA");
}

// An order with no preparation date is never listed among the pending
// orders, whatever the shop's way of invoicing them; a prepared one is
// listed as approved.
TEST_F(Picker, PedidosSinPreparacionNuncaSeListan) {
  for (const char* valor : {"NO", "SI"}) {
    SCOPED_TRACE(valor);
    Ajuste("FacturaNPPreparadas", valor);
    auto f = Abre("NP/PENDIENTES");
    EXPECT_EQ(Claves(*f), (std::vector<std::string>{"000100000010X"}));
    EXPECT_EQ(f->Ctrl("ListView1").ListItems()[0].Icono, "etiqueta:Aprobado");
  }
}

TEST_F(Picker, IndiceDeImagen) {
  EXPECT_EQ(ObtieneIndiceImagen("pr"), 1);
  EXPECT_EQ(ObtieneIndiceImagen(" OCG "), 11);
  EXPECT_EQ(ObtieneIndiceImagen("RM"), 8);
  EXPECT_EQ(ObtieneIndiceImagen(""), 8);
}

TEST_F(Picker, CadaClicEnUnTituloInvierteElOrden) {
  auto f = Abre("RM");
  const auto orden = [&] { return Claves(*f); };
  const std::vector<std::string> asc = {"000100000001R", "000100000002R", "000100000003R",
                                        "000100000004R"};
  const std::vector<std::string> desc(asc.rbegin(), asc.rend());
  // The list starts ascending: the first click sorts descending.
  f->Ctrl("ListView1").ColumnClick(2);
  EXPECT_EQ(orden(), desc);
  f->Ctrl("ListView1").ColumnClick(2);
  EXPECT_EQ(orden(), asc);
  // Another header reverses the direction again: by name, descending.
  f->Ctrl("ListView1").ColumnClick(4);
  EXPECT_EQ(f->Ctrl("ListView1").ListItems().front().SubItems[2], "KIOSCO EL PROGRESO");
  EXPECT_EQ(f->Ctrl("ListView1").ListItems().back().SubItems[2], "D'ANGELO 50% SA");
}

TEST_F(Picker, TeclasDeLasCajasDeBusqueda) {
  auto f = Abre("FC");
  f->Show(false);
  Control& nombre = f->Ctrl("TxtNombre");
  f->SetFocus(nombre);
  EXPECT_EQ(nombre.SelStart(), 0);
  EXPECT_EQ(nombre.SelLength(), static_cast<int>(std::string("Buscar por nombre...").size()));
  f->Escribe("angelo");
  EXPECT_EQ(nombre.Text(), "angelo");
  f->PulsaTecla(tecla::Enter);
  EXPECT_EQ(f->ActiveControl(), &f->Ctrl("TxtNumero"));
  f->PulsaTecla(tecla::Enter);
  EXPECT_EQ(f->ActiveControl(), &f->Ctrl("CmdBuscar"));
  f->Pulsa(f->Ctrl("CmdBuscar"));
  EXPECT_EQ(Claves(*f), (std::vector<std::string>{"000100000041A"}));
  f->Descarga();
}

}  // namespace
}  // namespace prueba

namespace prueba {
namespace {

// The sales screen's applied-invoice look-up opens the picker on the
// customer's invoices: a choice fills point of sale, number and letter and
// makes the associated type the invoice's, which the save stores as the
// origin's type; a cancelled picker leaves the boxes and the type as they were.
TEST_F(Picker, LaFacturaAplicadaSeEligeEnElPicker) {
  FrmMvTrakos f;
  ConectaCargaComprobantes(
      f, [] { return ContextoDeLaSesion(); }, srv);
  f.Show(false);
  Campo(f, "CUENTA").SetText("C0001");
  Control& sucursal = Campo(f, "AP_SUCURSAL");
  sucursal.SetText("0009");
  Campo(f, "AP_NUMERO").SetText("00000001");
  Campo(f, "AP_LETRA").SetText("B");
  f.Ctrl("lblTC").SetCaption("...");
  f.ControlActivo = &sucursal;
  std::vector<std::string> listadas;
  AlAbrir([&](FrmConsComprobantes& d) {
    listadas = Claves(d);
    d.Pulsa(d.Ctrl("CmdCancelar"));
  });
  f.CmdConsultar();
  EXPECT_EQ(listadas, (std::vector<std::string>{"000100000040A"}))
      << "only the customer's invoices";
  // Nothing chosen: the three boxes are left empty; the type stays as it was.
  EXPECT_EQ(sucursal.Text(), "");
  EXPECT_EQ(Campo(f, "AP_NUMERO").Text(), "");
  EXPECT_EQ(Campo(f, "AP_LETRA").Text(), "");
  EXPECT_EQ(f.Ctrl("lblTC").Caption(), "...");

  // A customer code with an apostrophe is a value of the condition.
  Campo(f, "CUENTA").SetText("C0001' OR ''='");
  AlAbrir([&](FrmConsComprobantes& d) {
    listadas = Claves(d);
    d.Pulsa(d.Ctrl("CmdCancelar"));
  });
  f.ControlActivo = &sucursal;
  f.CmdConsultar();
  EXPECT_TRUE(listadas.empty());

  Campo(f, "CUENTA").SetText("C0001");
  operador.FallaSiInesperado(false);
  AlAbrir([](FrmConsComprobantes& d) {
    Selecciona(d, 0);
    d.Pulsa(d.Ctrl("CmdAceptar"));
  });
  f.ControlActivo = &sucursal;
  f.CmdConsultar();
  EXPECT_EQ(sucursal.Text(), "0001");
  EXPECT_EQ(Campo(f, "AP_NUMERO").Text(), "00000040");
  EXPECT_EQ(Campo(f, "AP_LETRA").Text(), "A");
  EXPECT_EQ(f.Ctrl("lblTC").Caption(), "FC") << "the chosen invoice's type";
  f.Descarga();
}

}  // namespace
}  // namespace prueba
