// The cash movement form; see frmsalidacaja.h.
#include "payment/frmsalidacaja.h"

#include <cctype>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/mod_global_consultas.h"
#include "payment/texto_pago.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"
#include "voucher/ast.h"

namespace {

// Builds the cash movement form from one table of text boxes, proposes values, checks what is
// typed and hands the result to GrabacionMovimientoCaja to be stored. Enter or an up or down arrow
// in a box goes through Confirma to CampoValida, which also rewrites good input in its normal
// form. Saving checks the boxes again by index, gathers them in Movimiento and tries again with a
// new number while the number is duplicated. AsignaNumeracion keeps its proposal in propuesto_,
// against which Movimiento later detects a typed number. The focused box is remembered in activo_
// for the keypad and the look-up.
struct Caja {
  int indice;
  // Doubles as the control's DataField, so Campo, Confirma and CampoValida all find or branch on
  // this name. Changing one here means changing the comparisons there.
  const char* campo;
  const char* etiqueta;  // "" for a box on the line of the one before
  // Chooses the look-up in ConsultaCampoActivo. A box with an empty tag disables the Consultar
  // button while it has the focus.
  const char* tag;
  int largo;
  int fila, left, ancho;
};
// In screen order (the tab order); checks run in index order. The movement
// kind stands on line 4.
const Caja kCajas[] = {{0, "TC", "Comprobante", "VT_TA_CPTE", 4, 0, 1500, 700},
                       {1, "SUCURSAL", "", "", 4, 0, 2260, 700},
                       {2, "NUMERO", "", "", 8, 0, 3020, 1200},
                       {3, "LETRA", "", "", 1, 0, 4280, 400},
                       {7, "Cuenta", "Medio de Pago", "MA_CUENTAS", 20, 1, 1500, 1800},
                       {5, "Fecha", "Fecha", "FECHA", 10, 2, 1500, 1400},
                       {6, "Importe", "Importe", "", 0, 3, 1500, 1800},
                       {4, "CuentaContra", "Imputacion", "MA_CUENTAS", 20, 5, 1500, 1800},
                       {8, "Observaciones", "Concepto", "", 254, 6, 1500, 7000}};
// Must match the entries of kCajas, and their indices must run from 0 to 8 without gaps, because
// ValidaCampos reaches the boxes by counting.
constexpr int kNumCajas = 9;
constexpr const char* kConcepto = "Egreso de caja";
constexpr const char* kCondicionContra =
    "(MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1";

using texto_pago::Igual;
using texto_pago::Recorta;
using texto_pago::Texto;

// Goes through the integer value, so existing zeros don't add up: "7" and "007" with width 4 both
// give "0007". Text that isn't a number, or is negative, is filled as it stands. Nothing is cut,
// so "12345" with width 4 stays whole, and empty text gives only zeros.
std::string Ceros(const std::string& texto, size_t ancho) {
  const std::string t = Recorta(texto);
  const auto n = Regional::LeeEntero(t);
  std::string d = n && *n >= 0 ? std::to_string(*n) : t;
  return d.size() < ancho ? std::string(ancho - d.size(), '0') + d : d;
}

}  // namespace

// Creates the controls first and attaches the handlers afterwards, because the handlers keep
// references to controls that must already exist. The proposed values only arrive in Load.
FrmSalidaCaja::FrmSalidaCaja(const Contexto& ctx, const Servicios& srv)
    : Formulario("FrmSalidaCaja"), ctx_(ctx), srv_(srv) {
  SetCaption("Movimientos de Caja");
  SetBorderStyle(4);
  SetShowInTaskbar(false);
  // The form sees keys before the focused control does, which lets F2, F5 and Escape work from any
  // box.
  SetKeyPreview(true);
  Move(0, 0, 9000 + UCTecladoNum::kAncho + 120, 6300);
  Agrega(TipoControl::Frame, "Frame1", 120, 120, 8700, 4300).SetCaption(" Datos del Asiento ");
  // Rows are 420 apart starting at 300, so row 5 stands at 300 + 5 * 420 = 2400.
  const auto topFila = [](int fila) { return 300 + fila * 420; };
  for (const Caja& c : kCajas) {
    const std::string campo = c.campo;
    const int top = topFila(c.fila);
    // Branch, number and letter share row 0 with the voucher type, so only the first box of that
    // row gets a label.
    if (*c.etiqueta)
      AgregaElemento(TipoControl::Label, "lblFields", c.indice, 120, top + 30, 1350, 255)
          .SetCaption(c.etiqueta)
          .SetContainer("Frame1");
    const bool concepto = campo == "Observaciones";
    Control& caja = AgregaElemento(TipoControl::TextBox, "TxtFields", c.indice, c.left, top,
                                   c.ancho, concepto ? 900 : 315)
                        .SetDataField(c.campo)
                        .SetTag(c.tag)
                        .SetMaxLength(c.largo)
                        .SetMultiLine(concepto)
                        .SetContainer("Frame1");
    if (campo == "Importe") caja.SetTipoContenido(Control::Contenido::Numero);
    // The date box stays disabled until Inicializa has put a date in it.
    if (campo == "Fecha") caja.SetTipoContenido(Control::Contenido::Fecha).SetEnabled(false);
    if (campo == "Cuenta" || campo == "CuentaContra")
      Agrega(TipoControl::Label, campo == "Cuenta" ? "lblcuenta" : "lblCuentaContra", 3400,
             top + 30, 5100, 255)
          .SetCaption("...")
          .SetContainer("Frame1");
    // The kind of movement is added right after the amount and before the contra account, so that
    // creation order follows the screen from top to bottom.
    if (campo == "Importe") {
      Agrega(TipoControl::Label, "lblTipo", 120, topFila(4) + 30, 1350, 255)
          .SetCaption("Tipo de Movimiento")
          .SetContainer("Frame1");
      Agrega(TipoControl::ComboBox, "CmbTipo", 1500, topFila(4), 1800, 315).SetContainer("Frame1");
    }
  }
  // The voucher type's description stands after its number.
  Agrega(TipoControl::Label, "lblTC", 4700, 330, 3900, 255)
      .SetCaption("...")
      .SetContainer("Frame1");
  // The DataField here is a configuration key: the LostFocus handler below stores the tick under
  // it.
  Agrega(TipoControl::CheckBox, "ChkImprimir", 120, 4500, 4000, 300)
      .SetCaption("&Imprimir comprobante Testigo ")
      .SetDataField("FARN_ImprimirSalidaCaja");
  Agrega(TipoControl::Label, "lblUNegocio", 120, 4900, 1800, 255)
      .SetCaption("Unidad de Negocio:")
      .SetFontBold(true);
  Agrega(TipoControl::ComboBox, "cboUNegocio", 2000, 4860, 4000, 315).SetStyle(2).SetEnabled(false);
  Agrega(TipoControl::CommandButton, "CmdConsultarDatos", 3300, 5400, 1700, 420)
      .SetCaption("Consultar")
      .SetToolTipText("[F5] Consultar")
      .SetCausesValidation(false);
  Agrega(TipoControl::CommandButton, "CmdGuardar", 5150, 5400, 1700, 420)
      .SetCaption("Guardar")
      .SetToolTipText("[F2] Grabar")
      .SetCausesValidation(false);
  Agrega(TipoControl::CommandButton, "CmdSalir", 7000, 5400, 1700, 420)
      .SetCaption("Salir")
      .SetToolTipText("[ESC] Salir")
      .SetCausesValidation(false);

  teclado_ = std::make_unique<UCTecladoNum>(*this, "UCTecladoNum1", 8950, 200);
  // No box is active until one has received the focus, so the keypad's text is dropped until then.
  teclado_->CambioImporte = [this](std::string& texto) {
    if (activo_) activo_->SetText(texto);
  };
  // The focus returns to the box being filled before it moves, so the move starts from that box
  // and not from the keypad.
  teclado_->PulsoOK = [this] {
    if (activo_ && activo_->PuedeRecibirFoco()) activo_->SetFocus();
    MueveFoco(true);
  };

  Load = [this] {
    // A step of the form's load that fails leaves its control as designed.
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    p([&] { gUtil().AplicaEstiloFormulario(*this, false); });
    p([&] { ModGlobalFormularios::AplicaIconoYEstilo(*this); });
    p([&] {
      Control& tipo = Ctrl("CmbTipo");
      tipo.Clear();
      // Movimiento recognises an income by the text of the second item, so renaming "INGRESOS"
      // here alone would store incomes as outgoings. Index 0 makes an outgoing the default.
      tipo.AddItem("Egresos");
      tipo.AddItem("INGRESOS");
      tipo.SetListIndex(0);
    });
    bool mantener = false;
    p([&] { Inicializa(mantener); });
    // A step of its own, so the business unit can be chosen even when part of the initial filling
    // failed.
    p([&] { Ctrl("cboUNegocio").SetEnabled(true); });
    p([&] { Centra(); });
  };
  Activate = [this] {
    // As if Enter had been pressed in the date box: checked, then on.
    Control& fecha = Campo("Fecha");
    if (fecha.PuedeRecibirFoco()) {
      fecha.SetFocus();
      Confirma(fecha, tecla::Enter);
    }
  };
  KeyDown = [this](int& k, int shift) {
    if (shift != 0) return;
    const char* accion = k == tecla::F2       ? "GRABAR"
                         : k == tecla::F5     ? "CONSULTAR"
                         : k == tecla::Escape ? "SALIR"
                                              : nullptr;
    if (!accion) return;
    // Cleared before the action runs, so the focused box doesn't act on the same key as well.
    k = 0;
    EjecutaAccion(accion);
  };
  // KeyDown has already dealt with a plain Escape; only its character is left to drop here.
  KeyPress = [](int& k) {
    if (k == tecla::Escape) k = 0;
  };
  for (const Caja& d : kCajas) {
    Control& c = Ctrl("TxtFields", d.indice);
    const bool fecha = std::string(d.campo) == "Fecha";
    c.GotFocus = [this, &c] {
      activo_ = &c;
      c.SetBackColor(color::Cian);
      // The whole text is selected so that typing replaces the old value.
      c.SetSelStart(0).SetSelLength(static_cast<int>(c.Text().size()));
      Ctrl("CmdConsultarDatos").SetEnabled(!c.Tag().empty());
    };
    // Only the colour is restored. activo_ keeps pointing at this box, because pressing Consultar
    // or the keypad may take the focus away while both still need to know which box is meant.
    c.LostFocus = [&c] { c.SetBackColor(color::Blanco); };
    c.KeyDown = [this, &c](int& k, int shift) {
      if (shift != 0 || (k != tecla::Enter && k != tecla::Down && k != tecla::Up)) return;
      // The key is cleared for the control, but Confirma still needs its code to choose where the
      // focus goes.
      const int codigo = k;
      k = 0;
      Confirma(c, codigo);
    };
    c.KeyPress = [&c, fecha](int& k) {
      if (k == tecla::Enter) {
        k = 0;
        return;
      }
      // Backspace bypasses the slash handling so that a slash can be deleted.
      if (fecha && k != tecla::Back) {
        const std::string t = FechaConBarra(c.Text(), k);
        if (t != c.Text()) {
          c.SetText(t);
          // Replacing the text would otherwise leave the caret's place uncertain; at the end, the
          // next digit follows on.
          c.SetSelStart(static_cast<int>(t.size())).SetSelLength(0);
        }
        return;
      }
      if (!fecha) gControles().FiltraTecla(c, k);
    };
  }
  // Numbering takes the business unit into account, so another unit needs a new proposal. This
  // replaces a number typed by hand.
  Ctrl("cboUNegocio").Click = [this] { AsignaNumeracion(); };
  // The choice is stored when the focus leaves the check box, and the result of storing it is
  // ignored so that it can't hold up the operator.
  Ctrl("ChkImprimir").LostFocus = [this] {
    Control& chk = Ctrl("ChkImprimir");
    (void)ModGlobal::GrabaCfg(chk.DataField(), Variant(static_cast<int64_t>(chk.Value())), {},
                              false, "DATOS", true);
  };
  Ctrl("CmdConsultarDatos").Click = [this] { EjecutaAccion("CONSULTAR"); };
  Ctrl("CmdGuardar").Click = [this] { EjecutaAccion("GRABAR"); };
  Ctrl("CmdSalir").Click = [this] { EjecutaAccion("SALIR"); };
  // Closing the window only hides it, so the form and its state remain for its owner. Other ways
  // of unloading go ahead.
  QueryUnload = [this](bool& cancelar, int modo) {
    if (modo != modo_descarga::Cerrado) return;
    cancelar = true;
    Hide();
  };
}

// Finds the box by its field name through kCajas, which keeps callers free of indices. An unknown
// name throws error 340 instead of returning a wrong box.
Control& FrmSalidaCaja::Campo(const std::string& campo) const {
  for (const Caja& c : kCajas)
    if (Igual(campo, c.campo)) return Ctrl("TxtFields", c.indice);
  throw ErrorEjecucion(340, "No existe el elemento de la matriz de controles " + campo, Name());
}

void FrmSalidaCaja::Aviso(const std::string& texto, int icono, const std::string& titulo) {
  Servicios::Requiere(srv_.prompt, "prompt").MsgBox(texto, icono, titulo);
}

// A refused box keeps the focus. The concept is the last box, so the focus stays there even when
// it is accepted.
void FrmSalidaCaja::Confirma(Control& caja, int codigo) {
  if (!CampoValida(caja)) return;
  if (Igual(caja.DataField(), "Observaciones")) return;
  gControles().PasaFoco(codigo, *this);
}

// Each group of fields is a separate step, so a missing setting or a failed query leaves the other
// proposals in place.
void FrmSalidaCaja::Inicializa(bool& /*MantenerPrimerosCampos*/) {
  // Proposed values only: the save checks every field before storing.
  Pasos p = Pasos::SaltandoFallos("Inicializa");
  p([&] { Campo("TC").SetText(ModGlobal::Cfg("TPV_TCEGRESO")); });
  p([&] {
    // A type given in TC_DEFAULT replaces the configured one set just before, and is numbered and
    // described at once.
    if (Recorta(TC_DEFAULT).empty()) return;
    Campo("TC").SetText(TC_DEFAULT);
    AsignaNumeracion();
    Ctrl("lblTC").SetCaption(
        Texto(ctx_.Db().DatosTabla("V_TA_CPTE", TC_DEFAULT, "DESCRIPCION", "CODIGO")));
  });
  p([&] {
    if (Recorta(CUENTA_DEFAULT).empty()) return;
    Campo("Cuenta").SetText(CUENTA_DEFAULT);
    Ctrl("lblcuenta")
        .SetCaption(
            Texto(ctx_.Db().DatosTabla("MA_CUENTAS", CUENTA_DEFAULT, "DESCRIPCION", "CODIGO")));
  });
  p([&] {
    Control& f = Campo("Fecha");
    // A date already in the box is kept. An empty one takes the server's date, so the proposal
    // doesn't depend on the terminal's clock.
    if (Recorta(f.Text()).empty()) f.SetText(ModGlobal::FechaHoraServidor().TextoFecha());
    f.SetEnabled(true);
  });
  p([&] {
    Campo("Importe").SetText("");
    Campo("Observaciones").SetText(kConcepto);
    Campo("CuentaContra").SetText(ModGlobal::Cfg("TPV_CUENTAEGRESO"));
  });
  p([&] { CargaUnidadesNegocio(""); });
  p([&] { teclado_->SetImporte(""); });
}

// Puts the preferred unit first and selects it: the given code, or else the user's own unit, or
// else the first row of the units view. The units whose code starts with A follow in code order.
void FrmSalidaCaja::CargaUnidadesNegocio(const std::string& codigo) {
  Control& lista = Ctrl("cboUNegocio");
  lista.Clear();
  DB_Dll& db = ctx_.Db();
  std::string primero;
  // The code has to fill the first four characters of the item, since AsignaNumeracion and
  // Movimiento cut it back out with substr(0, 4).
  const auto agrega = [&](const Variant& c, const Variant& d) {
    lista.AddItem(gUtil().AlineaIzquierda(Texto(c), 4) + " " + Texto(d));
  };
  const auto lee = [&](const std::string& sql, const char* colCodigo) {
    Recordset rs;
    db.AbrirRecordset(sql, rs, nullptr, 0, 1);
    // Only the first row is used, even when the query returns several, because this finds the
    // single unit that heads the list.
    if (rs.State() == ad::StateOpen && !rs.Eof()) {
      agrega(rs(colCodigo).Value(), rs("descripcion").Value());
      primero = gUtil().CompletaCodigo(Texto(rs(colCodigo).Value()), 4);
    }
    db.CierraRecordset(rs);
  };
  if (!Recorta(codigo).empty()) {
    lee("Select * from v_ta_unidadnegocio  where codigo = " +
            DB_Dll::SQLValue(Variant(gUtil().CompletaCodigo(codigo, 4))),
        "codigo");
  } else {
    lee("Select unegocio,descripcion from ta_usuarios inner join v_ta_unidadnegocio on unegocio "
        "= codigo where nombre = " +
            DB_Dll::SQLValue(Variant(ctx_.usuario)),
        "unegocio");
    // Reached when the user has no unit that exists in the view.
    if (primero.empty()) lee("Select codigo,descripcion from v_ta_unidadnegocio ", "codigo");
  }
  Recordset rs;
  db.AbrirRecordset("Select * from v_ta_unidadnegocio where codigo like 'A%' order by codigo", rs,
                    nullptr, 0, 1);
  // The unit already at the head is skipped, so it isn't listed twice. Both codes are compared in
  // completed form, as the stored text may be filled differently.
  for (; rs.State() == ad::StateOpen && !rs.Eof(); rs.MoveNext())
    if (gUtil().CompletaCodigo(Texto(rs("Codigo").Value()), 4) != primero)
      agrega(rs("Codigo").Value(), rs("Descripcion").Value());
  db.CierraRecordset(rs);
  if (lista.ListCount() > 0) lista.SetListIndex(0);
}

// Asks for the next number for the current voucher type and unit, then overwrites the three number
// boxes. With no voucher type they are emptied and disabled.
void FrmSalidaCaja::AsignaNumeracion() {
  Control& lista = Ctrl("cboUNegocio");
  const std::string unidad =
      lista.ListIndex() >= 0 ? Recorta(lista.List(lista.ListIndex()).substr(0, 4)) : std::string();
  std::string suc, nro, letra;
  bool editable = false;
  const std::string tc = Recorta(Campo("TC").Text());
  // Without the check that frees a number whose entry is not stored yet: a
  // movement another terminal is saving at this moment keeps its number.
  if (!tc.empty())
    ast::Obtener_Nro_Comprobante(tc, suc, nro, letra, editable, false, "", unidad, false);
  for (const char* c : {"SUCURSAL", "NUMERO", "LETRA"})
    Campo(c).SetEnabled(!tc.empty() && editable);
  Campo("SUCURSAL").SetText(suc);
  Campo("NUMERO").SetText(nro);
  Campo("LETRA").SetText(letra);
  // Kept in filled form for the comparison in Movimiento: branch "1", number "25" and letter "X"
  // become "000100000025X".
  propuesto_ = Ceros(suc, 4) + Ceros(nro, 8) + Recorta(letra);
  numeroEditable_ = !tc.empty() && editable;
}

// Returns true when the box is accepted, which includes the concept, as no rule applies to it. A
// refusal sets error_, shows one message and puts the focus back in the box.
bool FrmSalidaCaja::CampoValida(Control& caja) {
  error_ = false;
  const std::string campo = caja.DataField();
  const std::string texto = caja.Text();
  const std::string t = Recorta(texto);
  std::string mensaje;
  DB_Dll& db = ctx_.Db();
  if (Igual(campo, "Fecha")) {
    const auto f = Fecha::Lee(t);
    if (!f) {
      mensaje = "Debe ingresar un formato de fecha válido.";
    } else if (!ast::FechaEnRangoOperativo(*f)) {
      mensaje = "La fecha ingresada no respeta los rangos informados en la configuración";
    }
  } else if (Igual(campo, "Cuenta")) {
    std::string codigo = t;
    Recordset rs;
    bool porOpcional = false;
    if (t.empty()) {
      mensaje = "Debe ingresar una cuenta";
    } else if (!ModGlobalConsultas::BuscaCuentaCodigo(codigo, rs, true, porOpcional)) {
      mensaje = "La cuenta ingresada es incorrecta.";
    } else if (Texto(rs("MedioDePago").Value()).empty()) {
      mensaje =
          "La cuenta ingresada es incorrecta. Debe ser una cuenta utilizada como Debitos/Creditos "
          "bancarios";
    } else {
      // The box takes the code of the row found, which can differ from what was typed.
      caja.SetText(Texto(rs("Codigo").Value()));
      Ctrl("lblcuenta").SetCaption(Texto(rs("Descripcion").Value()));
    }
    // Clears the description so that a refused code doesn't stand beside the name of an earlier
    // account.
    if (!mensaje.empty()) Ctrl("lblcuenta").SetCaption("...");
  } else if (Igual(campo, "Importe")) {
    std::optional<TipoImporte> v;
    // Text that can't be read as an amount may throw; it ends as no value, so it gets the same
    // message as an empty box.
    try {
      v = t.empty() ? std::nullopt : Regional::LeeImporte(t);
    } catch (const ErrorEjecucion&) {
      v.reset();
    }
    if (!v) {
      mensaje = "Debe ingresar un valor numerico";
    } else {
      caja.SetText(ModGlobal::FmtMoneda(v->Texto(), Variant(-1), false));
    }
  } else if (Igual(campo, "TC")) {
    Ctrl("lblTC").SetCaption("...");
    Recordset rs;
    if (t.empty()) {
      mensaje = "Debe ingresar un tipo de comprobante";
    } else if (!db.ExisteEnTabla("V_TA_CPTE", t, "CODIGO", &rs)) {
      mensaje = "El TC ingresado no es válido";
    } else {
      Ctrl("lblTC").SetCaption(Texto(rs("Descripcion").Value()));
      // Skipped during the full check before a save: a new proposal at that point would overwrite
      // a number the operator typed, before it could be checked or stored.
      if (!validandoTodo_) AsignaNumeracion();
    }
  } else if (Igual(campo, "SUCURSAL") || Igual(campo, "NUMERO") || Igual(campo, "LETRA")) {
    if (t.empty()) {
      mensaje = "Debe ingresar un número de comprobante";
    } else if (!Igual(campo, "LETRA")) {
      // The letter only has to be present. Branch and number must be whole and not negative, and
      // are then filled with zeros: number "25" becomes "00000025".
      const auto n = Regional::LeeEntero(t);
      if (!n || *n < 0) {
        mensaje = "Debe ingresar un número de comprobante";
      } else {
        caja.SetText(Ceros(t, Igual(campo, "SUCURSAL") ? 4 : 8));
      }
    }
  } else if (Igual(campo, "CuentaContra")) {
    Ctrl("lblCuentaContra").SetCaption("...");
    std::string codigo = t;
    Recordset rs;
    bool porOpcional = false;
    if (t.empty()) {
      mensaje = "Debe ingresar una cuenta de contra partida";
    } else if (!ModGlobalConsultas::BuscaCuentaCodigo(codigo, rs, true, porOpcional)) {
      mensaje = "La cuenta ingresada no es válida";
    } else if (rs("Titulo").Value().ComoBooleano() || !rs("CAJAYBANCO").Value().ComoBooleano()) {
      mensaje =
          "La cuenta ingresada no es válida, no se permite utilizar cuentas de medio de pago, las "
          "cuentas deben estar habilitadas para caja y bancos";
    } else {
      caja.SetText(Texto(rs("Codigo").Value()));
      Ctrl("lblCuentaContra").SetCaption(Texto(rs("Descripcion").Value()));
    }
  }
  if (mensaje.empty()) return true;
  error_ = true;
  Aviso(mensaje);
  // Only the focus back to the refused box: the refusal itself was shown.
  Pasos::SaltandoFallos("CampoValida")([&] {
    if (caja.PuedeRecibirFoco() && !caja.TieneFoco()) caja.SetFocus();
  });
  return false;
}

// Checks by index from the voucher type to the concept and stops at the first refusal, so the
// operator sees one message at a time and lands in the box concerned.
bool FrmSalidaCaja::ValidaCampos() {
  validandoTodo_ = true;
  bool bien = true;
  for (int i = 0; i < kNumCajas && bien; ++i) bien = CampoValida(Ctrl("TxtFields", i));
  validandoTodo_ = false;
  return bien;
}

void FrmSalidaCaja::ConsultaCampoActivo() {
  if (!activo_) return;
  Control& c = *activo_;
  // A look-up that fails leaves the box as it was; the field check follows.
  Pasos p = Pasos::SaltandoFallos("ConsultaCampoActivo");
  p([&] {
    if (Igual(c.Tag(), "FECHA")) {
      std::string f = c.Text();
      // The box changes only when the date picker reports a choice.
      if (gUtil().PideFecha(f)) c.SetText(f);
    } else if (Igual(c.Tag(), "MA_CUENTAS") || Igual(c.Tag(), "VT_TA_CPTE")) {
      Lib_ClsCons3& q = gConsultas();
      // The search object is shared, so the column to return is set before each search and the
      // value is read straight after it.
      q.CampoDevuelto = "CODIGO";
      std::string campo, condicion = Igual(c.Tag(), "MA_CUENTAS") ? kCondicionContra : "";
      q.ConsultaSearch(Igual(c.Tag(), "MA_CUENTAS") ? "MA_CUENTAS" : "V_TA_CPTE", nullptr, "",
                       campo, condicion, "", false, "");
      c.SetText(Recorta(q.ValorDevuelto.ComoTexto()));
    }
  });
  // A second step, so the box is confirmed as if Enter had been pressed even when the look-up
  // failed.
  p([&] {
    if (c.PuedeRecibirFoco()) c.SetFocus();
    Confirma(c, tecla::Enter);
  });
}

// Meant to be called after ValidaCampos has accepted the boxes; it reads them without reporting
// errors, and a date that can't be read becomes a default Fecha.
MovimientoCaja FrmSalidaCaja::Movimiento() const {
  MovimientoCaja m;
  m.tc = Recorta(Campo("TC").Text());
  m.sucursal = Recorta(Campo("SUCURSAL").Text());
  m.numero = Recorta(Campo("NUMERO").Text());
  m.letra = Recorta(Campo("LETRA").Text());
  m.fecha = Fecha::Lee(Recorta(Campo("Fecha").Text())).value_or(Fecha());
  m.cuenta = Recorta(Campo("Cuenta").Text());
  m.cuentaContra = Recorta(Campo("CuentaContra").Text());
  m.importe = gUtil().TextoAMoneda(Campo("Importe").Text());
  m.concepto = Campo("Observaciones").Text();
  // Whatever isn't "INGRESOS" counts as an outgoing.
  m.ingreso = Igual(Recorta(Ctrl("CmbTipo").Text()), "INGRESOS");
  const Control& u = Ctrl("cboUNegocio");
  m.unegocio =
      u.ListIndex() >= 0 ? gUtil().CompletaCodigo(u.List(u.ListIndex()).substr(0, 4), 4) : "";
  m.recepcion = Recepcion;
  // Only a number the operator changed is kept as typed; the proposal is
  // taken again when the movement is stored.
  m.numeroFijo =
      numeroEditable_ && Ceros(m.sucursal, 4) + Ceros(m.numero, 8) + m.letra != propuesto_;
  return m;
}

// Returns true only when the movement was stored. On false, duplicado_ tells the caller to try
// again; otherwise the operator has already been told why.
bool FrmSalidaCaja::GrabaMovimiento() {
  if (!ValidaCampos()) return false;
  GrabacionMovimientoCaja g(ctx_);
  const MovimientoCaja m = Movimiento();
  const Resultado r = g.Graba(m);
  if (r) {
    // Another terminal took the number shown meanwhile: the operator is told
    // which one the movement got.
    if (g.Sucursal() + g.Numero() + g.Letra() != m.sucursal + m.numero + m.letra)
      numeroAsignado_ = g.Sucursal() + " " + g.Numero() + g.Letra();
    return true;
  }
  error_ = true;
  // No message here: EjecutaAccion takes a new number and tries again, and speaks only when it
  // gives up.
  if (g.NumeroDuplicado()) {
    duplicado_ = true;
    return false;
  }
  if (g.FaltanCuentas()) {
    Aviso(r.Descripcion(), msg::Critical, "Atención");
    return false;
  }
  // What was typed stays on the screen: nothing was stored.
  Aviso(r.Descripcion() + "\r\rEl movimiento no se grabó; los datos ingresados se conservan.");
  return false;
}

void FrmSalidaCaja::EjecutaAccion(const std::string& accion) {
  Aceptar = false;
  if (Igual(accion, "SALIR")) {
    Hide();
    return;
  }
  if (Igual(accion, "CONSULTAR")) {
    ConsultaCampoActivo();
    return;
  }
  if (!Igual(accion, "GRABAR")) return;
  // Passes 0 to 4 try to save, so there are at most five attempts before the warning. After each
  // duplicate the boxes hold the new proposal, so Movimiento no longer marks the number as fixed.
  for (int intento = 0;; ++intento) {
    if (intento > 4) {
      Aviso("Se ha detectado la numeracion duplicada!\rCambie la misma y vuelva a intentarlo!",
            msg::Information, "Atención");
      return;
    }
    duplicado_ = false;
    const bool grabado = GrabaMovimiento();
    // Without a duplicate the result is final: either stored, or refused with its message already
    // shown.
    if (!duplicado_) {
      if (!grabado) return;  // the fields stay as they are
      break;
    }
    error_ = false;
    // The number typed was taken by another till: the next one is proposed,
    // and the save takes it (or the one after) inside its transaction.
    AsignaNumeracion();
  }
  ++grabados_;
  if (!numeroAsignado_.empty()) {
    Aviso("El numero asignado es: " + numeroAsignado_, msg::Information, "Aviso al Operador");
    // Cleared once shown, so that the next save doesn't announce an old number.
    numeroAsignado_.clear();
  }
  // Voucher type, date, accounts, kind and unit stay for the next movement; the amount and concept
  // are reset and a new number is proposed.
  Campo("Importe").SetText("");
  Campo("Observaciones").SetText(kConcepto);
  AsignaNumeracion();
  if (Campo("Importe").PuedeRecibirFoco()) Campo("Importe").SetFocus();
}
