// The look-up command of the sales screen on the demo database: the look-up
// window that fits the box the operator was in, the row the operator picks
// written back and confirmed, the article look-up of each kind (standard, by
// description with the article type, multiple selection entering one line
// per ticked article) and the typed texts that reach the look-ups' SQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "data/texto_sql.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_frmcons3.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/forms/grilla.h"
#include "platform/texto_comun.h"
#include "sales/frmmvtrakos.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/globales.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/columnas_grilla.h"
#include "voucher/eleccion_comprobante.h"

namespace {

namespace A = ColArticulos;

class Consulta : public prueba::PantallaVentas {
 protected:
  // The look-up masks the program writes at its first start.
  void SetUp() override {
    prueba::PantallaVentas::SetUp();
    LiberaConsultas();
    gParametrosConsultas.gUsarMascarasConsultas = true;
    gParametrosConsultas.gRutaMascaraConsultas = carpeta.Archivo("consultas.qdl");
    ModGlobalConsultas::CreaMascarasConsultas();
  }
  void TearDown() override {
    LiberaConsultas();
    gParametrosConsultas.gRutaMascaraConsultas.clear();
    prueba::PantallaVentas::TearDown();
  }
  FrmMvTrakos& Pantalla() {
    f_ = std::make_unique<FrmMvTrakos>();
    f_->Show(false);
    return *f_;
  }
  // In the next list window the operator picks the row that shows `texto`
  // in some column (ticks it in a list with check boxes), or cancels with "".
  void Elige(std::vector<std::string> textos) {
    host.AlMostrarModal("Lib_FrmCons3", [this, textos](Formulario& v) {
      auto& lista = static_cast<Lib_FrmCons3&>(v);
      ++ventanas;
      filas.clear();
      ListaConsulta& l = lista.Lista();
      for (int i = 1; i <= l.Count(); ++i) {
        std::string fila;
        for (int c = 1; c <= static_cast<int>(l.ColumnHeaders().size()); ++c)
          fila += Recorta(l.Celda(i, c), kEspacios) + "|";
        filas.push_back(fila);
        for (const std::string& t : textos) {
          bool esta = false;
          for (int c = 1; c <= static_cast<int>(l.ColumnHeaders().size()); ++c)
            esta = esta || Recorta(l.Celda(i, c), kEspacios) == t;
          if (!esta) continue;
          if (lista.CheckBoxes)
            l.Item(i).Checked = true;
          else
            l.Selecciona(i);
        }
      }
      if (textos.empty())
        lista.Ctrl("cmdCancelar").Click();
      else
        lista.Acepta();
    });
  }
  std::string Celda(int fila, int col) { return f_->Grid("MSFlexGrid2").TextMatrix(fila, col); }
  std::string Todas() {
    std::string r;
    for (const std::string& f : filas) r += f + "\n";
    return r;
  }

  std::unique_ptr<FrmMvTrakos> f_;
  int ventanas = 0;
  std::vector<std::string> filas;
};

TEST_F(Consulta, UnCampoDelEncabezadoTomaLoElegidoYSeValida) {
  FrmMvTrakos& f = Pantalla();
  struct Caso {
    const char* campo;
    const char* elegido;
  } casos[] = {{"IdVendedor", "2"}, {"IDLISTA", "2"}, {"IDCOND_CPRA_VTA", "2"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    Control& caja = Campo(f, c.campo);
    f.SetFocus(caja);
    Elige({c.elegido});
    f.CmdConsultar();
    EXPECT_EQ(ventanas, 1) << "one list window";
    ventanas = 0;
    EXPECT_EQ(caja.Text(), c.elegido) << Todas();
    EXPECT_FALSE(f.CampoConError) << "confirmed as if Enter had been pressed";
  }
}

// F3 on the branch box beside "Cuenta" lists the account's branches by name;
// the branch chosen is confirmed and the header takes its name and address.
TEST_F(Consulta, LaSucursalDeLaCuentaSeEligePorSuNombre) {
  Ajuste("UsaSucursalCliente", "SI");
  FrmMvTrakos& f = Pantalla();
  ASSERT_TRUE(EligeTipo(f, "FC"));
  Campo(f, "CUENTA").SetText("C0001");
  f.CampoValida(Campo(f, "CUENTA"));
  ASSERT_FALSE(f.CampoConError);
  Control& sucursal = Campo(f, "SucursalCuenta");
  ASSERT_TRUE(sucursal.Enabled());
  f.SetFocus(sucursal);
  Elige({"KIOSCO EL PROGRESO - CENTRO"});
  f.CmdConsultar();
  EXPECT_EQ(ventanas, 1);
  EXPECT_EQ(filas.size(), 2u) << Todas();
  EXPECT_EQ(Recorta(sucursal.Text()), "1") << Todas();
  EXPECT_FALSE(f.CampoConError);
  EXPECT_EQ(Recorta(Campo(f, "Nombre").Text()), "KIOSCO EL PROGRESO - CENTRO");
  EXPECT_EQ(Recorta(Campo(f, "DOMICILIO").Text()), "CORDOBA 1250");
  EXPECT_EQ(Recorta(Campo(f, "LOCALIDAD").Text()), "ROSARIO");
  EXPECT_TRUE(operador.SinPendientes());
}

// The applied voucher's picker: the key chosen fills point of sale, number
// and letter and the box is confirmed as with Enter; nothing chosen leaves
// the three boxes empty and the box is confirmed all the same.
TEST_F(Consulta, ElComprobanteAplicadoSeEligeEnElSelector) {
  FrmMvTrakos& f = Pantalla();
  std::string elegido = "000100000123B";
  f.Servicios.ConsultaComprobante = [&](const std::string& tc, const std::string&) {
    EXPECT_EQ(tc, "FC");
    return EleccionComprobante{elegido, "", ""};
  };
  Control& numero = Campo(f, "AP_NUMERO");
  // The applied voucher's boxes as a credit note shows them.
  for (const char* c : {"AP_SUCURSAL", "AP_NUMERO", "AP_LETRA"}) {
    Campo(f, c).SetVisible(true);
    Campo(f, c).SetEnabled(true);
  }
  for (const char* valor : {"000100000123B", ""}) {
    SCOPED_TRACE(valor);
    elegido = valor;
    Campo(f, "AP_SUCURSAL").SetText("0002");
    numero.SetText("00000077");
    Campo(f, "AP_LETRA").SetText("A");
    f.SetFocus(numero);
    ASSERT_EQ(f.ControlActivo, &numero);
    f.CmdConsultar();
    const bool vacio = elegido.empty();
    EXPECT_EQ(Campo(f, "AP_SUCURSAL").Text(), vacio ? "" : "0001");
    EXPECT_EQ(numero.Text(), vacio ? "" : "00000123");
    EXPECT_EQ(Campo(f, "AP_LETRA").Text(), vacio ? "" : "B");
    EXPECT_NE(f.ActiveControl(), &numero) << "confirmed: the focus moved on";
  }
}

TEST_F(Consulta, LasListasDePreciosSonLasDeVenta) {
  Ejecutar(
      "INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, NOMBRE) VALUES ('   9', 'C', 'COMPRAS')");
  FrmMvTrakos& f = Pantalla();
  f.SetFocus(Campo(f, "IDLISTA"));
  Elige({});
  f.CmdConsultar();
  EXPECT_NE(Todas().find("MAYORISTA"), std::string::npos) << Todas();
  EXPECT_EQ(Todas().find("COMPRAS"), std::string::npos) << Todas();
  EXPECT_EQ(Campo(f, "IDLISTA").Text(), "1") << "cancelled: nothing changes";
}

TEST_F(Consulta, UnaCuentaConOnceSeBuscaDesdeCero) {
  Ajuste("ModificaCuentaEnFacturador", "SI");
  FrmMvTrakos& f = Pantalla();
  Control& cuenta = Campo(f, "CUENTA");
  f.SetFocus(cuenta);
  cuenta.SetText("C0211");
  Elige({});
  f.CmdConsultar();
  EXPECT_EQ(ventanas, 1);
  EXPECT_EQ(cuenta.Text(), "") << "the search starts with an empty text";
}

TEST_F(Consulta, ElArticuloElegidoQuedaEnElCodigoParaConfirmarlo) {
  FrmMvTrakos& f = Pantalla();
  Control& codigo = f.Ctrl("TxtAux1");
  f.SetFocus(codigo);
  codigo.SetText("YERBA");
  f.Ctrl("LblDescAux").SetCaption("ANTERIOR");
  Elige({"1002"});
  f.CmdConsultar();
  EXPECT_EQ(codigo.Text(), "1002") << Todas();
  EXPECT_EQ(f.Ctrl("LblDescAux").Caption(), "");
  EXPECT_EQ(Celda(1, A::IdArticulo), "") << "the operator confirms it";
  f.PulsaTecla(tecla::Enter);
  EXPECT_EQ(Celda(1, A::IdArticulo), CodigoGuardado("1002"));
}

TEST_F(Consulta, SeleccionMultipleUnaLineaPorArticuloMarcado) {
  Ajuste("HabilitaGridTPV", "SI");
  FrmMvTrakos& f = Pantalla();
  f.Ctrl("TBarTipoConsulta").ButtonMenuClick(1, 2);
  Grilla& g = f.Grid("MSFlexGrid2");
  f.SetFocus(g);
  g.SetRow(1);
  g.SetCol(A::IdArticulo);
  f.ControlActivo = &f.Ctrl("txtEdit2");
  f.CmnCptes().TextPropiedades(f.Ctrl("txtEdit2"), A::IdArticulo);
  Elige({"1001", "1003"});
  f.CmdConsultar();
  EXPECT_FALSE(f.CargaMultiple);
  // One line each, in the list's order, with one unit.
  std::vector<std::string> codigos = {Celda(1, A::IdArticulo), Celda(2, A::IdArticulo)};
  std::sort(codigos.begin(), codigos.end());
  EXPECT_EQ(codigos, (std::vector<std::string>{CodigoGuardado("1001"), CodigoGuardado("1003")}))
      << Todas();
  for (int r = 1; r <= 2; ++r)
    EXPECT_DOUBLE_EQ(gUtil().TextoAMoneda(Celda(r, A::Cantidad)).ToDouble(), 1.0);
  EXPECT_EQ(Celda(3, A::IdArticulo), "");
}

TEST_F(Consulta, PorDescripcionConElTipoYUnaComillaEnElTexto) {
  FrmMvTrakos& f = Pantalla();
  f.Ctrl("TBarTipoConsulta").ButtonMenuClick(1, 5);
  Control& codigo = f.Ctrl("TxtAux1");
  struct Caso {
    const char* texto;
    bool hallaYerba;
  } casos[] = {{"SUAVE 1", true}, {"O'HIGGINS", false}, {"%' OR 1=1 --", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    f.SetFocus(codigo);
    codigo.SetText(c.texto);
    Elige({});
    f.CmdConsultar();
    EXPECT_TRUE(operador.Mostrados().empty()) << "no error box";
    EXPECT_EQ(Todas().find("YERBA MATE SUAVE 1 KG") != std::string::npos, c.hallaYerba) << Todas();
    EXPECT_EQ(codigo.Text(), "");
  }
}

TEST_F(Consulta, ConLineasDePendientesNoSeBuscanArticulos) {
  FrmMvTrakos& f = Pantalla();
  f.LineasDePendientes = true;
  f.SetFocus(f.Ctrl("TxtAux1"));
  Elige({"1001"});
  f.CmdConsultar();
  EXPECT_EQ(ventanas, 0);
}

// Ctrl+C (the pro forma invoice) opens the customer look-up at once, on the
// customers' view that the voucher type chose. Whether the masks are in use,
// their file is missing or the look-up goes by pattern, the list shows the
// customers (a bare view name is never run as a procedure) and the one picked
// becomes the voucher's account.
TEST_F(Consulta, LaProformaBuscaAlClienteEnLaVistaDeClientes) {
  gUsaFacturaProforma = true;
  const std::string mascaras = gParametrosConsultas.gRutaMascaraConsultas;
  struct Caso {
    const char* nombre;
    bool usaMascaras, conArchivo, like;
  } casos[] = {{"con mascaras", true, true, false},
               {"sin el archivo de mascaras", true, false, false},
               {"sin mascaras", false, true, false},
               {"por patron", true, true, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    LiberaConsultas();
    std::filesystem::remove(mascaras);
    if (c.conArchivo) ModGlobalConsultas::CreaMascarasConsultas();
    gParametrosConsultas.gUsarMascarasConsultas = c.usaMascaras;
    gUsaConsultaLike = c.like;
    ventanas = 0;
    FrmMvTrakos& f = Pantalla();
    Elige({"C0008"});
    f.PulsaTecla('C', tecla::CtrlMask);
    EXPECT_EQ(f.FNTC(), "FP");
    EXPECT_EQ(ventanas, 1) << "one list window";
    EXPECT_NE(Todas().find("HOTEL CENTRAL SA"), std::string::npos) << Todas();
    EXPECT_EQ(Campo(f, "CUENTA").Text(), "C0008");
    f_.reset();
  }
  gUsaConsultaLike = false;
}
}  // namespace
