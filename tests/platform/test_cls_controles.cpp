// ClsControles over a form model: finding a box by its bound field, the
// confirming keys and the move of the focus, the key filter by what a field
// holds, loading boxes from a row, resetting and binding.
#include <gtest/gtest.h>

#include <map>

#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/host_sin_pantalla.h"

namespace {

// Exercises ClsControles against a small form on a host without a screen, so focus, keys and
// colours can be checked without windows. The form offers an array of text boxes bound to field
// names, plus check boxes, a combo and a label that show how other kinds of control are treated.
// Tests either call the helper directly with a control or array, or type into the form and let its
// KeyPress handler call the filter.
class FrmCabecera : public Formulario {
 public:
  FrmCabecera() : Formulario("FrmCabecera") {
    const char* campos[] = {"Cuenta", "Nombre", "Fecha", "PorcRecargo", "Sucursal"};
    for (int i = 0; i < 5; ++i) {
      // The index of each box is its position in campos, and the tests address boxes by it: 0 is
      // Cuenta, 3 PorcRecargo, 4 Sucursal. Reordering the names breaks them.
      AgregaElemento(TipoControl::TextBox, "txtfields", i).SetDataField(campos[i]);
    }
    Agrega(TipoControl::CheckBox, "chkExento").SetDataField("Exento");
    // Exento is bound twice: chkExento stands alone, while this one is an array element, the form
    // that CargaControles is given.
    AgregaElemento(TipoControl::CheckBox, "chkfields", 0).SetDataField("Exento");
    // An item is selected from the start so that the reset to -1 can be seen.
    Agrega(TipoControl::ComboBox, "cboLista").AddItem("1").AddItem("2").SetListIndex(1);
    Agrega(TipoControl::Label, "lblTitulo").SetCaption("Cabecera");
  }
  ArregloControles txt() { return Arreglo("txtfields"); }
};

class ClsControlesTest : public ::testing::Test {
 protected:
  // Declared before the form, so it is built first and destroyed last.
  HostSinPantalla host_;
  FrmCabecera f_;
  ClsControles ctl_;
};

TEST_F(ClsControlesTest, IndiceDataFieldSinMayusculasNiBlancos) {
  EXPECT_EQ(ctl_.IndiceDataField("CUENTA", f_.txt()), 0);
  EXPECT_EQ(ctl_.IndiceDataField(" porcrecargo ", f_.txt()), 3);
  EXPECT_EQ(ctl_.IndiceDataField("Letra", f_.txt()), -1);
  // Starts at a value no box has, which proves that this overload writes its result.
  int indice = 99;
  ctl_.IndiceDataField("sucursal", f_.txt(), indice);
  EXPECT_EQ(indice, 4);
  EXPECT_TRUE(ctl_.EsArregloControles(f_.txt()(2)));
  EXPECT_FALSE(ctl_.EsArregloControles(f_.Ctrl("chkExento")));
  EXPECT_EQ(&gControles(), &gControles());
}

TEST_F(ClsControlesTest, TeclasQueConfirmanYMovimientoDelFoco) {
  for (int k : {tecla::Enter, tecla::Tab, tecla::Escape, tecla::Up, tecla::Down}) {
    EXPECT_TRUE(ctl_.EsTeclaConfirma(k)) << k;
  }
  // The braces turn 'A' into an int, since the elements of the list must share one type.
  for (int k : {tecla::F2, tecla::Left, tecla::Space, int{'A'}, tecla::Insert}) {
    EXPECT_FALSE(ctl_.EsTeclaConfirma(k)) << k;
  }
  // PasaFoco receives only a key, so it needs an active form with a focused control to work from.
  f_.Show();  // the active form, focus on its first box
  ctl_.PasaFoco(tecla::Enter);
  EXPECT_EQ(f_.ActiveControl(), &f_.txt()(1));
  ctl_.PasaFoco(tecla::Down);
  EXPECT_EQ(f_.ActiveControl(), &f_.txt()(2));
  ctl_.PasaFoco(tecla::Up);
  EXPECT_EQ(f_.ActiveControl(), &f_.txt()(1));
  // Escape confirms, as checked above, yet leaves the focus where it was.
  ctl_.PasaFoco(tecla::Escape);
  EXPECT_EQ(f_.ActiveControl(), &f_.txt()(1));
}

// One key press: the box's content kind, text and selection, the key typed, and the key expected
// after filtering, where 0 means it was swallowed.
struct CasoFiltro {
  Control::Contenido contenido;
  const char* texto;
  int selStart, selLength;
  int tecla, esperado;
};

TEST_F(ClsControlesTest, FiltraTeclaSegunLoQueGuardaElCampo) {
  using C = Control::Contenido;
  // A minus sign passes only at the start of the text. In the replacing case the selection begins
  // at 1 and covers ",2", so the old separator is about to go and a new one is allowed.
  const CasoFiltro casos[] = {
      {C::Libre, "", 0, 0, 'x', 'x'},     {C::Numero, "12", 2, 0, '5', '5'},
      {C::Numero, "12", 2, 0, 'a', 0},    {C::Numero, "12", 2, 0, '.', ','},
      {C::Numero, "12", 2, 0, ',', ','},  {C::Numero, "1,2", 3, 0, '.', 0},  // one separator only
      {C::Numero, "1,2", 1, 2, '.', ','},  // unless it is being replaced
      {C::Numero, "12", 0, 0, '-', '-'},  {C::Numero, "12", 1, 0, '-', 0},
      {C::Numero, "12", 2, 0, 8, 8},  // Backspace passes
      {C::Entero, "12", 2, 0, ',', 0},    {C::Entero, "", 0, 0, '-', '-'},
      {C::Fecha, "01", 2, 0, '-', '/'},   {C::Fecha, "01", 2, 0, 'x', 0},
  };
  Control& c = f_.txt()(3);
  for (const CasoFiltro& k : casos) {
    c.SetTipoContenido(k.contenido);
    // Text goes in before the selection, whose positions refer to it.
    c.SetText(k.texto);
    c.SetSelStart(k.selStart);
    c.SetSelLength(k.selLength);
    // FiltraTecla rewrites the key through its reference, so it works on a copy and the failure
    // message can still show the key typed.
    int tecla = k.tecla;
    ctl_.FiltraTecla(c, tecla);
    EXPECT_EQ(tecla, k.esperado) << k.texto << " + " << static_cast<char>(k.tecla);
  }
  EXPECT_EQ(ctl_.SeparadorDecimal(), ",");
}

TEST_F(ClsControlesTest, ElContenidoPuedeVenirDelCampoYFiltraAlTeclear) {
  // The kind is registered by field name, in another case than the form's, and the box itself is
  // never given one.
  ctl_.DefineContenidoCampo("PORCRECARGO", Control::Contenido::Numero);
  Control& c = f_.txt()(3);
  c.KeyPress = [&](int& k) { ctl_.FiltraTecla(k, c); };
  f_.SetFocus(c);
  // The x is dropped, the first point becomes a comma and the second is refused, leaving 12,50.
  f_.Escribe("1x2.5.0");
  EXPECT_EQ(c.Text(), "12,50");
  ctl_.SeleccionaTexto(c);
  f_.Escribe("7");  // the whole text was selected: typing replaces it
  EXPECT_EQ(c.Text(), "7");
}

TEST_F(ClsControlesTest, CargaControlesDesdeUnaFila) {
  std::map<std::string, Variant> fila = {{"cuenta", Variant("  123")},
                                         {"NOMBRE", Variant::Nulo()},
                                         {"PorcRecargo", Variant(2.5)},
                                         {"Exento", Variant(true)}};
  f_.txt()(4).SetText("0001");
  // Tells a missing column (nullopt, the box keeps its text) from a Null one (a value, the box is
  // emptied). Names are compared without case because the row spells them differently from the
  // form.
  auto lector = [&](const std::string& campo) -> std::optional<Variant> {
    for (auto& [k, v] : fila) {
      if (IgualesSinCaso(k, campo)) return v;
    }
    return std::nullopt;
  };
  ctl_.CargaControles(f_.txt(), lector);
  ctl_.CargaControles(f_.Arreglo("chkfields"), lector);
  // Leading blanks survive the load.
  EXPECT_EQ(f_.txt()(0).Text(), "  123");
  EXPECT_EQ(f_.txt()(1).Text(), "");  // Null
  EXPECT_EQ(f_.txt()(3).Text(), "2,5");
  EXPECT_EQ(f_.txt()(4).Text(), "0001");  // no such column: kept
  EXPECT_EQ(f_.Arreglo("chkfields")(0).Value(), 1);
}

TEST_F(ClsControlesTest, InicializaDejaLosControlesDeDatosVacios) {
  f_.txt()(0).SetText("123");
  f_.Ctrl("chkExento").SetValue(1);
  ctl_.InicializaControles(f_);
  EXPECT_EQ(f_.txt()(0).Text(), "");
  EXPECT_EQ(f_.Ctrl("chkExento").Value(), 0);
  EXPECT_EQ(f_.Ctrl("cboLista").ListIndex(), -1);
  // A label holds no data, so the reset leaves its caption alone.
  EXPECT_EQ(f_.Ctrl("lblTitulo").Caption(), "Cabecera");
}

TEST_F(ClsControlesTest, EnlazaControlTomaTipoYLargoDeLaColumna) {
  std::vector<std::string> pedidos;
  // Stands in for the database: it records each request and knows only two of the five columns.
  ctl_.SetProveedorCampos([&](const std::string& tabla,
                              const std::string& campo) -> std::optional<ClsControles::InfoCampo> {
    pedidos.push_back(tabla + "." + campo);
    if (IgualesSinCaso(campo, "Nombre"))
      return ClsControles::InfoCampo{Control::Contenido::Libre, 60};
    if (IgualesSinCaso(campo, "PorcRecargo"))
      return ClsControles::InfoCampo{Control::Contenido::Numero, 0};
    return std::nullopt;
  });
  ctl_.EnlazaControl(f_.txt(), "V_MV_CPTE", "Provider=SQLOLEDB;Password=secreta");
  EXPECT_EQ(f_.txt()(1).MaxLength(), 60);
  EXPECT_EQ(f_.txt()(3).TipoContenido(), Control::Contenido::Numero);
  // The table is noted even on a box whose column the provider does not know.
  EXPECT_EQ(f_.txt()(0).TablaEnlazada(), "V_MV_CPTE");
  // One request for each box, unknown columns included.
  EXPECT_EQ(pedidos.size(), 5u);
}

TEST_F(ClsControlesTest, EstiloComun) {
  // A locked box must take the button colour while the others turn white.
  f_.txt()(2).SetLocked(true);
  f_.SetBackColor(color::Cian);
  ctl_.AplicaEstiloFormulario(f_, false);
  EXPECT_EQ(f_.txt()(0).BackColor(), color::Blanco);
  EXPECT_EQ(f_.txt()(2).BackColor(), color::FondoBoton);
  // The flag decides whether the label takes the form's colour: not with false, and with true it
  // does.
  EXPECT_NE(f_.Ctrl("lblTitulo").BackColor(), color::Cian);
  ctl_.AplicaEstiloFormulario(f_, true);
  EXPECT_EQ(f_.Ctrl("lblTitulo").BackColor(), color::Cian);
}

TEST_F(ClsControlesTest, ClsUtilesOfreceLasMismasOperaciones) {
  EXPECT_TRUE(gUtil().EsArregloControles(f_.txt()(1)));
  EXPECT_FALSE(gUtil().EsArregloControles(f_.Ctrl("lblTitulo")));
  // Red first, so that white afterwards proves the call reached the box.
  f_.txt()(0).SetBackColor(color::Rojo);
  gUtil().AplicaEstiloFormulario(f_, false);
  EXPECT_EQ(f_.txt()(0).BackColor(), color::Blanco);
}

}  // namespace
