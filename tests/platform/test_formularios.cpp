// The form runtime driven headless: control events as the screens expect
// them, focus with validate-on-leave, keys with KeyPreview and the Default and
// Cancel buttons, typing, control arrays, timers on the virtual clock, modal
// shows answered by a script, and unloading with cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error_info.h"
#include "platform/forms/arbol_vista.h"
#include "platform/forms/formulario.h"
#include "platform/forms/host_sin_pantalla.h"

namespace {

// A small screen: code and name boxes, a check, two options, a combo, buttons.
class FrmPrueba : public Formulario {
 public:
  // The order of these calls is the tab order the tests rely on: txtCodigo comes first,
  // cmdCancelar is the last stop, and the label takes no focus. A control inserted in the middle
  // would change the expected results of the Tab tests.
  FrmPrueba() : Formulario("FrmPrueba") {
    Agrega(TipoControl::TextBox, "txtCodigo", 120, 120, 1200, 315).SetMaxLength(4);
    Agrega(TipoControl::TextBox, "txtNombre", 120, 480, 3000, 315);
    Agrega(TipoControl::CheckBox, "chkActivo", 120, 840, 1500, 255).SetCaption("Activo");
    Agrega(TipoControl::OptionButton, "optA", 120, 1200, 900, 255);
    Agrega(TipoControl::OptionButton, "optB", 1200, 1200, 900, 255);
    // Style 2 makes the combo list-only: assigning a text selects the entry that matches it
    // without regard to case, so "tres" picks "Tres" at index 2.
    Agrega(TipoControl::ComboBox, "cboLista", 120, 1560, 2000, 315).SetStyle(2);
    Agrega(TipoControl::CommandButton, "cmdAceptar", 120, 2000, 1200, 375).SetDefault(true);
    Agrega(TipoControl::CommandButton, "cmdCancelar", 1500, 2000, 1200, 375)
        .SetCancel(true)
        .SetCausesValidation(false);
    Agrega(TipoControl::Label, "lblTitulo", 0, 0, 3000, 255);
    // The handlers capture c by value. It points to a string literal, which lives as long as the
    // program, so the names are still valid when events fire after the loop ends.
    for (const char* c : {"txtCodigo", "txtNombre", "chkActivo", "optA", "optB", "cboLista",
                          "cmdAceptar", "cmdCancelar"}) {
      Control& ctl = Ctrl(c);
      ctl.Click = [this, c] { Anota(std::string(c) + ".Click"); };
      ctl.GotFocus = [this, c] { Anota(std::string(c) + ".GotFocus"); };
      ctl.LostFocus = [this, c] { Anota(std::string(c) + ".LostFocus"); };
    }
    Ctrl("txtCodigo").Change = [this] { Anota("txtCodigo.Change"); };
    // Logs before it decides, so a refused attempt to leave shows up in eventos too. Only the
    // exact text "0" cancels.
    Ctrl("txtCodigo").Validate = [this](bool& cancel) {
      Anota("txtCodigo.Validate");
      cancel = Ctrl("txtCodigo").Text() == "0";
    };
    Ctrl("cboLista").AddItem("Uno").AddItem("Dos").AddItem("Tres");
  }
  void Anota(const std::string& s) { eventos.push_back(s); }
  // Log shared by the handlers, in the order they run. Tests clear it after their setup and then
  // compare whole sequences, so an extra event fails them just as a missing one does.
  std::vector<std::string> eventos;
};

class FormulariosTest : public ::testing::Test {
 protected:
  // Declared before the form, so the host is built first and destroyed last, and the form lives
  // wholly within its life.
  HostSinPantalla host_;
  FrmPrueba f_;
};

TEST_F(FormulariosTest, CambiosDePropiedadLevantanSusEventos) {
  f_.Ctrl("txtCodigo").SetText("12");
  f_.Ctrl("txtCodigo").SetText("12");  // same text: no second Change
  f_.Ctrl("chkActivo").SetValue(1);
  // optB and optA are chosen in turn. Choosing optA sets optB back to 0, and that reset raises no
  // Click of its own: the expected list has one Click for each option.
  f_.Ctrl("optB").SetValue(1);
  f_.Ctrl("optA").SetValue(1);
  f_.Ctrl("cboLista").SetListIndex(1);
  EXPECT_EQ(f_.eventos, (std::vector<std::string>{"txtCodigo.Change", "chkActivo.Click",
                                                  "optB.Click", "optA.Click", "cboLista.Click"}));
  EXPECT_EQ(f_.Ctrl("optB").Value(), 0);  // one option per container
  EXPECT_EQ(f_.Ctrl("cboLista").Text(), "Dos");
  f_.Ctrl("cboLista").SetText("tres");  // a list-only combo selects by text
  EXPECT_EQ(f_.Ctrl("cboLista").ListIndex(), 2);
  // Three entries give the indices 0 to 2, so 3 is the first one refused.
  EXPECT_THROW(f_.Ctrl("cboLista").SetListIndex(3), ErrorEjecucion);
  EXPECT_THROW(f_.Ctrl("chkActivo").SetValue(3), ErrorEjecucion);
}

TEST_F(FormulariosTest, ListasAgreganQuitanYCorrenElIndice) {
  Control& cbo = f_.Ctrl("cboLista");
  cbo.SetListIndex(1);
  // The selection follows the entry, not the position: with "Dos" selected at 1, an insertion at 0
  // moves ListIndex to 2. NewIndex tells where the new entry went.
  cbo.AddItem("Cero", 0);
  EXPECT_EQ(cbo.ListIndex(), 2);
  EXPECT_EQ(cbo.NewIndex(), 0);
  cbo.SetItemData(0, 77);
  EXPECT_EQ(cbo.ItemData(0), 77);
  // Index 2 is now the selected entry itself. Removing it leaves nothing selected (-1) instead of
  // passing the selection to a neighbour.
  cbo.RemoveItem(2);
  EXPECT_EQ(cbo.ListIndex(), -1);
  // Reading past the end gives an empty text, while removing past the end raises an error.
  EXPECT_EQ(cbo.List(9), "");
  EXPECT_THROW(cbo.RemoveItem(9), ErrorEjecucion);
  cbo.Clear();
  EXPECT_EQ(cbo.ListCount(), 0);
}

TEST_F(FormulariosTest, ValidateCanceladoRetieneElFoco) {
  f_.Show();
  ASSERT_EQ(f_.ActiveControl(), &f_.Ctrl("txtCodigo"));  // first of the tab order
  // "0" is the one text the Validate handler refuses. The log is cleared afterwards because
  // SetText raises Change.
  f_.Ctrl("txtCodigo").SetText("0");
  f_.eventos.clear();
  // A refusal is told by the false result, not by an exception. Validate is the only event:
  // LostFocus and GotFocus do not run unless the focus really moves.
  EXPECT_FALSE(f_.SetFocus(f_.Ctrl("txtNombre")));
  EXPECT_EQ(f_.ActiveControl(), &f_.Ctrl("txtCodigo"));
  EXPECT_EQ(f_.eventos, (std::vector<std::string>{"txtCodigo.Validate"}));

  // A target that does not cause validation (Cancel button) is reached anyway.
  f_.eventos.clear();
  // Pulsa moves the focus first and clicks afterwards. The text is still "0", but Validate is not
  // even asked, because cmdCancelar was built with CausesValidation off.
  f_.Pulsa(f_.Ctrl("cmdCancelar"));
  EXPECT_EQ(f_.eventos, (std::vector<std::string>{"txtCodigo.LostFocus", "cmdCancelar.GotFocus",
                                                  "cmdCancelar.Click"}));
}

TEST_F(FormulariosTest, ValidateSoloCuandoAmbosCausanValidacion) {
  f_.Show();
  Control& cod = f_.Ctrl("txtCodigo");
  cod.SetText("12");
  // Here the flag is off on the control being left; the Cancel button in the previous test covers
  // the flag on the target. Either one being off skips Validate.
  cod.SetCausesValidation(false);  // as after a confirming key
  f_.eventos.clear();
  EXPECT_TRUE(f_.SetFocus(f_.Ctrl("txtNombre")));
  EXPECT_EQ(f_.eventos, (std::vector<std::string>{"txtCodigo.LostFocus", "txtNombre.GotFocus"}));
  cod.SetCausesValidation(true);
  f_.SetFocus(cod);
  f_.eventos.clear();
  // With both flags on, the full order is Validate, LostFocus, GotFocus, Click. The press also
  // turns the check box from 0 to 1.
  f_.Pulsa(f_.Ctrl("chkActivo"));
  EXPECT_EQ(f_.eventos, (std::vector<std::string>{"txtCodigo.Validate", "txtCodigo.LostFocus",
                                                  "chkActivo.GotFocus", "chkActivo.Click"}));
  EXPECT_EQ(f_.Ctrl("chkActivo").Value(), 1);
}

TEST_F(FormulariosTest, ElFocoNoVaAControlesInhabilitadosNiOcultos) {
  f_.Ctrl("txtNombre").SetEnabled(false);
  // A control that cannot take the focus raises an error, unlike a cancelled Validate, which makes
  // SetFocus return false.
  EXPECT_THROW(f_.SetFocus(f_.Ctrl("txtNombre")), ErrorEjecucion);
  EXPECT_THROW(f_.SetFocus(f_.Ctrl("lblTitulo")), ErrorEjecucion);
  f_.SetFocus(f_.Ctrl("txtCodigo"));
  f_.PulsaTecla(tecla::Tab);
  EXPECT_EQ(f_.ActiveControl(), &f_.Ctrl("chkActivo"));  // skips the disabled box
  f_.PulsaTecla(tecla::Tab, tecla::ShiftMask);
  EXPECT_EQ(f_.ActiveControl(), &f_.Ctrl("txtCodigo"));
  f_.PulsaTecla(tecla::Tab, tecla::ShiftMask);  // wraps around
  EXPECT_EQ(f_.ActiveControl(), &f_.Ctrl("cmdCancelar"));
}

TEST_F(FormulariosTest, TabIndexReordenaComoElOriginal) {
  // Moving a control to position 0 pushes the ones before its old place down by one, so txtCodigo
  // goes from 0 to 1.
  f_.Ctrl("cmdAceptar").SetTabIndex(0);
  EXPECT_EQ(f_.Ctrl("cmdAceptar").TabIndex(), 0);
  EXPECT_EQ(f_.Ctrl("txtCodigo").TabIndex(), 1);
  f_.SetFocus(f_.Ctrl("cmdAceptar"));
  f_.PulsaTecla(tecla::Tab);
  EXPECT_EQ(f_.ActiveControl(), &f_.Ctrl("txtCodigo"));
  // With no starting control, the search forward gives the first control of the tab order.
  EXPECT_EQ(f_.SiguienteEnTabulacion(nullptr, true), &f_.Ctrl("cmdAceptar"));
}

TEST_F(FormulariosTest, EscribirRespetaMaxLengthYElFiltroDeKeyPress) {
  Control& cod = f_.Ctrl("txtCodigo");
  f_.SetFocus(cod);
  // The handler gets the character by reference, and what it leaves there is what gets typed; 0
  // drops it. A dropped 'x' passes the second test unchanged, since 0 is below 'a'.
  cod.KeyPress = [](int& c) {
    if (c == 'x') c = 0;                       // dropped
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';  // upper-cased
  };
  // The x is dropped, then a, b, c and d fill the four places that MaxLength allows and e finds no
  // room. The caret ends after the last letter, at 4.
  f_.Escribe("axbcde");
  EXPECT_EQ(cod.Text(), "ABCD");
  EXPECT_EQ(cod.SelStart(), 4);
  // From "ABCD", Back removes the D, Home takes the caret to 0 and Delete removes the A, which
  // leaves "BC".
  f_.PulsaTecla(tecla::Back);
  f_.PulsaTecla(tecla::Home);
  f_.PulsaTecla(tecla::Delete);
  EXPECT_EQ(cod.Text(), "BC");
  // Both letters are selected, so the next character replaces them instead of being inserted
  // before them.
  cod.SetSelStart(0);
  cod.SetSelLength(2);
  f_.Escribe("ñ");
  EXPECT_EQ(cod.Text(), "ñ");  // a character no plain key types still goes in
  cod.SetLocked(true);
  f_.Escribe("z");
  EXPECT_EQ(cod.Text(), "ñ");
}

TEST_F(FormulariosTest, KeyPreviewVeLaTeclaAntesQueElControl) {
  std::vector<std::string> orden;
  f_.SetKeyPreview(true);
  // Setting k to 0 keeps the key from the control's KeyDown. Its KeyUp still arrives with the
  // original code, which is why "txt.KeyUp 116" is expected without a KeyDown before it.
  f_.KeyDown = [&](int& k, int shift) {
    orden.push_back("form.KeyDown " + std::to_string(k) + "/" + std::to_string(shift));
    if (k == tecla::F5) k = 0;  // the form keeps F5 for itself
  };
  f_.KeyPress = [&](int& c) { orden.push_back("form.KeyPress " + std::to_string(c)); };
  Control& nom = f_.Ctrl("txtNombre");
  nom.KeyDown = [&](int& k, int) { orden.push_back("txt.KeyDown " + std::to_string(k)); };
  nom.KeyUp = [&](int& k, int) { orden.push_back("txt.KeyUp " + std::to_string(k)); };
  f_.SetFocus(nom);
  f_.PulsaTecla(tecla::F5);
  // Typing a capital goes through as a key with Shift: KeyDown gets key 65 with shift 1. KeyPress
  // then gets the character code, which for "A" is 65 as well.
  f_.Escribe("A");
  EXPECT_EQ(orden,
            (std::vector<std::string>{"form.KeyDown 116/0", "txt.KeyUp 116", "form.KeyDown 65/1",
                                      "txt.KeyDown 65", "form.KeyPress 65", "txt.KeyUp 65"}));
  EXPECT_EQ(nom.Text(), "A");
}

TEST_F(FormulariosTest, EnterPulsaElBotonPorDefectoYEscapeElDeCancelar) {
  f_.SetFocus(f_.Ctrl("txtNombre"));
  f_.eventos.clear();
  // Both keys click their button from inside the text box. The log has no LostFocus or GotFocus,
  // so a handler behind these buttons runs while the box still has the focus.
  f_.PulsaTecla(tecla::Enter);
  f_.PulsaTecla(tecla::Escape);
  EXPECT_EQ(f_.eventos, (std::vector<std::string>{"cmdAceptar.Click", "cmdCancelar.Click"}));
  EXPECT_EQ(f_.ActiveControl(), &f_.Ctrl("txtNombre"));  // the focus did not move
  // On another button Enter presses that one.
  f_.SetFocus(f_.Ctrl("cmdCancelar"));
  f_.eventos.clear();
  // cmdAceptar is still the default button, but a focused button takes Enter before it does.
  f_.PulsaTecla(tecla::Enter);
  EXPECT_EQ(f_.eventos, (std::vector<std::string>{"cmdCancelar.Click"}));
}

TEST_F(FormulariosTest, ArreglosDeControles) {
  // Index 2 is skipped on purpose: the bounds run from 0 to 3 while only three elements exist, so
  // code that walks from LBound to UBound can meet a gap.
  for (int i : {0, 1, 3}) {
    f_.AgregaElemento(TipoControl::TextBox, "txtfields", i)
        .SetDataField("CAMPO" + std::to_string(i));
  }
  ArregloControles txt = f_.Arreglo("TXTFIELDS");
  EXPECT_EQ(txt.Count(), 3);
  EXPECT_EQ(txt.LBound(), 0);
  EXPECT_EQ(txt.UBound(), 3);
  EXPECT_EQ(txt(3).DataField(), "CAMPO3");
  EXPECT_TRUE(txt(1).EsElementoDeArreglo());
  // Asking for the gap raises error 340 instead of giving a neighbouring element. FAIL is reached
  // only if nothing was thrown.
  try {
    txt(2);
    FAIL();
  } catch (const ErrorEjecucion& e) {
    EXPECT_EQ(e.Info().Number, 340);
  }
  EXPECT_THROW(f_.Ctrl("noExiste"), ErrorEjecucion);
  EXPECT_THROW(f_.AgregaElemento(TipoControl::TextBox, "txtfields", 1), std::invalid_argument);
}

TEST_F(FormulariosTest, TemporizadoresCorrenConElRelojMientrasEstaCargado) {
  int ticks = 0;
  Control& t = f_.Agrega(TipoControl::Timer, "Timer1");
  t.SetInterval(100);
  t.Timer = [&] { ++ticks; };
  // Time that passes before the form is loaded gives no ticks and is not credited later.
  host_.Avanza(1000);
  EXPECT_EQ(ticks, 0);  // not loaded yet
  f_.Carga();
  // Ticks fall at 100, 200 and 300 ms; the remaining 50 ms do not make a fourth.
  host_.Avanza(350);
  EXPECT_EQ(ticks, 3);
  t.SetEnabled(false);
  host_.Avanza(500);
  EXPECT_EQ(ticks, 3);
  // The 50 ms left over from before are lost: the next tick needs a full 100 ms, so 99 are not
  // enough and one more fires it.
  t.SetEnabled(true);  // counts again from now
  host_.Avanza(99);
  EXPECT_EQ(ticks, 3);
  host_.Avanza(1);
  EXPECT_EQ(ticks, 4);
  f_.Descarga();
  host_.Avanza(1000);
  EXPECT_EQ(ticks, 4);
}

TEST_F(FormulariosTest, UnTemporizadorQueEsperaNoSeReentra) {
  int dentro = 0, maximo = 0, ticks = 0;
  Control& t = f_.Agrega(TipoControl::Timer, "Timer1");
  t.SetInterval(10);
  // dentro counts the handlers running at the same time and maximo keeps its peak. If DoEvents
  // started this timer again inside its own tick, the peak would reach 2. More than one tick in
  // all shows that the timer goes on after the wait.
  t.Timer = [&] {
    ++ticks;
    maximo = std::max(maximo, ++dentro);
    for (int i = 0; i < 5; ++i) DoEvents();  // waits inside its own tick
    --dentro;
  };
  f_.Carga();
  host_.Avanza(100);
  EXPECT_EQ(maximo, 1);
  EXPECT_GT(ticks, 1);
}

TEST_F(FormulariosTest, ShowModalEsperaAlGuionYTerminaAlOcultar) {
  // Replaces the logging handler set in the constructor. The result is set before Hide, because
  // hiding is what ends the modal show.
  f_.Ctrl("cmdAceptar").Click = [this] {
    f_.SetResultadoModal(1);
    f_.Hide();
  };
  int cargas = 0, activaciones = 0;
  f_.Load = [&] { ++cargas; };
  f_.Activate = [&] { ++activaciones; };
  // The script is registered under the form's name, without regard to case, and runs once the form
  // is shown modally. Its Enter reaches the default button, whose handler hides the form and lets
  // Show return.
  host_.AlMostrarModal("frmprueba", [](Formulario& f) {
    f.Ctrl("txtNombre").SetFocus();
    f.Escribe("Juan");
    f.PulsaTecla(tecla::Enter);
  });
  f_.Show(true);
  EXPECT_EQ(f_.ResultadoModal(), 1);
  EXPECT_EQ(f_.Ctrl("txtNombre").Text(), "Juan");
  // Hidden is not unloaded: the controls keep their contents, so the caller can read the typed
  // name after Show returns.
  EXPECT_FALSE(f_.Visible());
  EXPECT_TRUE(f_.Cargado());
  EXPECT_EQ(cargas, 1);
  EXPECT_EQ(activaciones, 1);
  EXPECT_EQ(host_.Mostrados(), (std::vector<std::string>{"FrmPrueba (modal)"}));
}

TEST_F(FormulariosTest, ModalQueNadieCierraFallaClaramente) {
  try {
    // With no script and no timer nothing could ever close the form, so the host throws, naming
    // the form, instead of waiting for ever.
    f_.Show(true);
    FAIL() << "se esperaba FormularioSinRespuesta";
  } catch (const FormularioSinRespuesta& e) {
    EXPECT_NE(e.descripcion.find("FrmPrueba"), std::string::npos);
  }
}

TEST_F(FormulariosTest, ModalQueSeCierraSoloPorTemporizador) {
  Control& t = f_.Agrega(TipoControl::Timer, "Timer1");
  t.SetInterval(5000);
  t.Timer = [this] { f_.Descarga(); };
  // While a timer is pending the modal wait moves the virtual clock on to its tick. Unloading
  // inside the handler ends the wait as hiding does, with the clock at exactly 5000.
  f_.Show(true);
  EXPECT_FALSE(f_.Cargado());
  EXPECT_EQ(host_.AhoraMs(), 5000);
}

TEST_F(FormulariosTest, DescargaConCancelacion) {
  int modo = -1;
  bool cancelar = true;
  // The lambda captures by reference, so changing cancelar between the two calls changes the
  // answer. modo starts at -1, which shows that the handler really received the mode.
  f_.QueryUnload = [&](bool& cancel, int m) {
    modo = m;
    cancel = cancelar;
  };
  f_.Show();
  EXPECT_FALSE(f_.Descarga(modo_descarga::Cerrado));
  EXPECT_TRUE(f_.Visible());
  EXPECT_EQ(modo, modo_descarga::Cerrado);
  cancelar = false;
  EXPECT_TRUE(f_.Descarga());
  EXPECT_FALSE(f_.Visible());
  EXPECT_FALSE(f_.Cargado());
  EXPECT_EQ(FormularioActivo(), nullptr);
  EXPECT_TRUE(FormulariosCargados().empty());
}

TEST_F(FormulariosTest, ControlesEnPestanasInactivasNoTomanElFoco) {
  Control& tab = f_.Agrega(TipoControl::TabStrip, "SSTab1", 0, 0, 4000, 3000);
  tab.SetTabs({"Uno", "Dos"});
  // The second argument is the page, counted from 0: the box sits on "Dos" while "Uno" is the one
  // showing.
  Control& en2 = f_.Agrega(TipoControl::TextBox, "txtEnDos").SetContainer("SSTab1", 1);
  EXPECT_FALSE(en2.PuedeRecibirFoco());
  tab.SetTab(1);
  EXPECT_TRUE(en2.PuedeRecibirFoco());
  f_.SetFocus(en2);
  tab.SetTab(0);  // the focus leaves the hidden tab
  EXPECT_NE(f_.ActiveControl(), &en2);
}

// A scroll bar tells every change of its value, also one its new range
// forces; a value outside its range is refused (380).
TEST_F(FormulariosTest, LaBarraDeDesplazamientoAvisaCadaCambio) {
  Control& barra = f_.Agrega(TipoControl::HScrollBar, "HScroll1", 0, 0, 3000, 255);
  // The range is set before Change is hooked, so vistos starts empty.
  barra.SetRango(0, 1000);
  std::vector<int> vistos;
  barra.Change = [&] { vistos.push_back(barra.Value()); };
  barra.SetValue(480);
  barra.SetValue(480);  // the same value: no change
  // The value 480 no longer fits in 0 to 300 and is pulled down to 300, which raises Change. The
  // refused 301 below adds nothing to vistos.
  barra.SetRango(0, 300);
  EXPECT_THROW(barra.SetValue(301), ErrorEjecucion);
  EXPECT_EQ(vistos, (std::vector<int>{480, 300}));
}

// A maximised form has the screen's size; a place and size given meanwhile
// are the ones it takes when it is normal again. Each change of size raises
// Resize.
TEST_F(FormulariosTest, LaVentanaMaximizadaVuelveASuTamano) {
  host_.SetPantalla(15360, 11520);
  f_.Move(60, 300, 7260, 6255);
  f_.Carga();
  int redimensiones = 0;
  // Hooked after the first Move and the load, so just two changes count: maximising and going back
  // to normal. The Move made while maximised stores 8000 without raising Resize.
  f_.Resize = [&] { ++redimensiones; };
  f_.SetWindowState(2);
  EXPECT_EQ(f_.Width(), 15360);
  EXPECT_EQ(f_.Height(), 11520);
  f_.Move(60, 300, 8000, 6255);
  EXPECT_EQ(f_.Width(), 15360);
  f_.SetWindowState(0);
  EXPECT_EQ(f_.Width(), 8000);
  EXPECT_EQ(f_.Left(), 60);
  EXPECT_EQ(redimensiones, 2);
  EXPECT_THROW(f_.SetWindowState(1), ErrorEjecucion);
}

// A tree view's keys: Up and Down go through the nodes in sight (children
// of open nodes only, after their parent), Right opens and Left closes the
// selected node, Space ticks it when the tree shows boxes.
TEST_F(FormulariosTest, ElArbolSeRecorreYMarcaConTeclas) {
  // Agrega returns a plain Control reference. The cast holds only because the TreeView type
  // creates an ArbolVista; with another type it would be undefined behaviour.
  auto& a = static_cast<ArbolVista&>(f_.Agrega(TipoControl::TreeView, "TreeV", 0, 0, 3000, 3000));
  // The third value is the parent's position in this same list, -1 for the root. A11 comes last
  // but belongs to A1, so the order on screen differs from the order stored.
  a.Nodes() = {{"A", "Raiz", -1, false, true},
               {"A1", "1", 0, false, false},
               {"A2", "2", 0, false, false},
               {"A11", "11", 1, false, false}};
  std::vector<int> marcados, elegidos;
  a.NodeCheck = [&](int i) { marcados.push_back(i); };
  a.NodeClick = [&](int i) { elegidos.push_back(i); };
  EXPECT_EQ(a.Visibles(), (std::vector<int>{0, 1, 2}));
  a.AplicaTecla(tecla::Down, 0);  // no selection yet: the first node
  a.AplicaTecla(tecla::Down, 0);
  a.AplicaTecla(tecla::Right, 0);
  EXPECT_EQ(a.Visibles(), (std::vector<int>{0, 1, 3, 2}));
  // Right has opened node 1, so its child 3 now stands between 1 and 2, and Down goes there.
  a.AplicaTecla(tecla::Down, 0);
  EXPECT_EQ(a.SelectedNode(), 3);
  a.AplicaTecla(tecla::Space, 0);  // no boxes: nothing ticked
  a.SetCheckboxes(true);
  a.AplicaTecla(tecla::Space, 0);
  EXPECT_TRUE(a.Nodes()[3].Checked);
  a.AplicaTecla(tecla::Up, 0);
  a.AplicaTecla(tecla::Left, 0);
  EXPECT_EQ(a.Visibles(), (std::vector<int>{0, 1, 2}));
  // NodeClick comes with each move of the selection: down to 0, 1 and 3, then up to 1. Opening,
  // closing and ticking add nothing.
  EXPECT_EQ(elegidos, (std::vector<int>{0, 1, 3, 1}));
  EXPECT_EQ(marcados, (std::vector<int>{3}));
  // Selecting a node out of sight opens its parents.
  a.SetSelectedNode(3);
  EXPECT_TRUE(a.Nodes()[1].Expanded);
}

}  // namespace
