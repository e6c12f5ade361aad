// The card instalments dialog; see frmcuotas.h.
#include "payment/frmcuotas.h"

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "session/globales.h"
#include "session/mod_global.h"

namespace {

// Turns a number of instalments into a surcharge and an amount to pay, using the plans stored for
// the card account. Load reads the plans into planes_; confirming the instalments runs
// CampoValida, CuotaValida and CalculaRecargo in turn, which sets porcentaje_ and fills the
// surcharge and amount boxes. Confirming the amount uses that same porcentaje_, so a plan has to
// be chosen first, and rewrites only the surcharge. Acceptance reads the surcharge back from its
// box, so what is on screen is what the caller gets.
constexpr long kAmarillo = color::Amarillo;
// The position here is also the index in TxtFields and in kEtiquetas. The constructor relies on 2
// being the instalments and 3 the amount, so a change of order has to be made there too.
const char* const kCampos[] = {"TOTAL", "PERCEPCIONES", "CUOTAS", "IMPORTE", "RECARGO"};
const char* const kEtiquetas[] = {"Importe Total Comprobante   ", "Percepciones",
                                  "INGRESE LA CANTIDAD DE CUOTAS   ", "IMPORTE A PAGAR   ",
                                  "IMPORTE RECARGO   "};

}  // namespace

FrmCuotas::FrmCuotas(const Contexto& ctx, const Servicios& srv)
    : Formulario("FrmCuotas"), ctx_(ctx), srv_(srv) {
  SetCaption("Cobranzas con Tarjetas de Crédito. ");
  SetBorderStyle(3);
  SetShowInTaskbar(false);
  // The form sees keys before the focused box does, which makes F2 work wherever the focus is.
  SetKeyPreview(true);
  Move(0, 0, 9900, 4500);
  for (int i = 0; i < 5; ++i) {
    const int top = 150 + i * 420;
    AgregaElemento(TipoControl::Label, "Label1", i, 150, top + 30, 4000, 300)
        .SetCaption(kEtiquetas[i])
        .SetAlignment(1)
        .SetFontBold(i >= 2);
    Control& c =
        AgregaElemento(TipoControl::TextBox, "TxtFields", i, 4300, top, 1800, 315)
            .SetDataField(kCampos[i])
            .SetAlignment(1)
            .SetTipoContenido(i == 2 ? Control::Contenido::Entero : Control::Contenido::Numero);
    // Only the instalments and the amount can be typed; the other boxes show results and are
    // skipped by Tab.
    if (i != 2 && i != 3) c.SetLocked(true).SetTabStop(false);
  }
  Agrega(TipoControl::Frame, "Frame1", 150, 2300, 9500, 1200);
  Agrega(TipoControl::Label, "LBLTARJETA", 120, 60, 9200, 255)
      .SetFontBold(true)
      .SetContainer("Frame1");
  Agrega(TipoControl::Label, "LblCuotas", 60, 380, 900, 255)
      .SetCaption("CUOTAS")
      .SetContainer("Frame1");
  Agrega(TipoControl::Label, "LblRecargo", 60, 760, 900, 255)
      .SetCaption("RECARGO")
      .SetContainer("Frame1");
  for (int i = 0; i < static_cast<int>(cuotas_tarjeta::kMaxPlanes); ++i) {
    // With 24 plans the last box starts at 980 + 23 * 350 = 9030 and ends at 9370, just inside the
    // 9500 wide frame. More plans would need narrower boxes.
    const int left = 980 + i * 350;
    AgregaElemento(TipoControl::TextBox, "TxtBilletes", i, left, 350, 340, 315)
        .SetLocked(true)
        .SetTabStop(false)
        .SetAlignment(1)
        .SetContainer("Frame1");
    AgregaElemento(TipoControl::TextBox, "TxtCantidad", i, left, 730, 340, 315)
        .SetLocked(true)
        .SetTabStop(false)
        .SetAlignment(1)
        .SetContainer("Frame1");
  }
  // Escape, like F2, accepts the plan on screen: it is the accept button's
  // key. Cancelling takes a click on "[ESC] Cancelar".
  Agrega(TipoControl::CommandButton, "CmdAceptar", 5900, 3650, 1800, 420)
      .SetCaption("Aceptar")
      .SetToolTipText("Cancelar")
      .SetCancel(true)
      .SetCausesValidation(false);
  // Without validation on the way, an empty or wrong instalments box cannot hold back an operator
  // who wants to cancel.
  Agrega(TipoControl::CommandButton, "CmdCancelar", 7850, 3650, 1800, 420)
      .SetCaption("[ESC] Cancelar")
      .SetCausesValidation(false);

  Load = [this] {
    // A step of the form's load that fails leaves its control as designed.
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    p([&] { gUtil().AplicaEstiloFormulario(*this, false); });
    p([&] { Ctrl("LBLTARJETA").SetCaption("TARJETA DE CREDITO " + pCuenta); });
    p([&] { CargarCuotas(); });
    p([&] {
      // These two boxes are for display: the calculations use pTotalTjt and pTotalPer directly.
      Campo("TOTAL").SetText(pTotalTjt.Texto());
      Campo("PERCEPCIONES").SetText(pTotalPer.Texto());
    });
    p([&] { Centra(); });
  };
  Activate = [this] {
    if (Campo("CUOTAS").PuedeRecibirFoco()) Campo("CUOTAS").SetFocus();
  };
  KeyDown = [this](int& k, int shift) {
    if (k == tecla::F2 && shift == 0) {
      k = 0;
      // Goes through the button's handler so that both ways of accepting store the same results.
      Ctrl("CmdAceptar").Click();
    }
  };
  for (const char* campo : {"CUOTAS", "IMPORTE"}) {
    Control& c = Campo(campo);
    c.GotFocus = [&c] { c.SetBackColor(gColorFondo).SetForeColor(gColorLetra); };
    c.LostFocus = [&c] { c.SetBackColor(color::Blanco).SetForeColor(color::Negro); };
    c.KeyPress = [&c](int& k) { gControles().FiltraTecla(c, k); };
    c.KeyDown = [this, &c](int& k, int shift) {
      if (shift != 0 || (k != tecla::Enter && k != tecla::Down && k != tecla::Up)) return;
      const int codigo = k;
      k = 0;
      // The check comes before the move, so a refused value keeps the focus in its box.
      if (!CampoValida(c)) return;
      gControles().PasaFoco(codigo, *this);
    };
  }
  // Leaving the instalments box checks it; the amount is checked on a
  // confirming key only.
  Campo("CUOTAS").Validate = [this](bool& cancelar) { cancelar = !CampoValida(Campo("CUOTAS")); };
  Ctrl("CmdAceptar").Click = [this] {
    pAceptar = true;
    // Until now this held the plan's percent; here it becomes the amount, including a part's own
    // surcharge if the operator lowered the payment.
    pRecargoTjt = gUtil().TextoAMoneda(Campo("RECARGO").Text());
    Hide();
  };
  Ctrl("CmdCancelar").Click = [this] {
    // Zeroed because choosing a plan had left its percent here, which the caller would otherwise
    // take for an amount.
    pRecargoTjt = TipoImporte();
    pAceptar = false;
    Hide();
  };
  QueryUnload = [this](bool& cancelar, int modo) {
    if (modo != modo_descarga::Cerrado) return;
    // Closing the window becomes a cancel: the unload is stopped and the form only hidden, so the
    // caller can still read its members. Other kinds of unload go through.
    cancelar = true;
    Ctrl("CmdCancelar").Click();
  };
}

Control& FrmCuotas::Campo(const std::string& campo) const {
  for (int i = 0; i < 5; ++i)
    if (campo == kCampos[i]) return Ctrl("TxtFields", i);
  // An unknown field name throws rather than handing back a wrong box.
  throw ErrorEjecucion(340, "No existe el elemento de la matriz de controles " + campo, Name());
}

TipoImporte FrmCuotas::Importe() const { return gUtil().TextoAMoneda(Campo("IMPORTE").Text()); }

int FrmCuotas::Cuotas() const {
  // Text that cannot be read as a number gives 0 instalments.
  return cuotas_tarjeta::LeeCuotas(Campo("CUOTAS").Text()).value_or(0);
}

int FrmCuotas::Decimales() const {
  const auto d = cuotas_tarjeta::LeeCuotas(gCantidadDecimales);
  // Only 1 to 4 decimals are taken from the setting: "3" gives 3, while "0", "6" or unreadable
  // text gives 2.
  return d && *d >= 0 && *d <= 4 && *d != 0 ? *d : 2;
}

void FrmCuotas::Aviso(const std::string& texto) {
  // This flag is what makes CampoValida return false, so a check fails simply by giving a notice.
  error_ = true;
  Servicios::Requiere(srv_.prompt, "prompt").MsgBox(texto, msg::Critical, "Aviso al operador...");
}

void FrmCuotas::CargarCuotas() {
  planes_.clear();
  Recordset rs;
  // Rising order is needed because the first plan with enough instalments is the one picked: with
  // plans of 3, 6 and 12, a request for 4 takes the plan of 6.
  ctx_.Db().AbrirRecordset("SELECT * FROM TA_MONEDAS_BILLETE WHERE CUENTA = " +
                               DB_Dll::SQLValue(Variant(pCuenta)) + " ORDER BY DENOMINACION ",
                           rs, nullptr, 0, 1, -1, true);
  for (; rs.State() == ad::StateOpen && !rs.Eof() && planes_.size() < cuotas_tarjeta::kMaxPlanes;
       rs.MoveNext()) {
    const std::string cuotas = gUtil().NuloATexto(rs("DENOMINACION").Value());
    const std::string recargo = gUtil().NuloATexto(rs("RECARGO").Value());
    // A row with an unreadable denomination is still added, with 0 instalments, so that plan i and
    // box pair i stay in step; CuotaValida highlights boxes by plan index.
    planes_.push_back(
        {cuotas_tarjeta::LeeCuotas(cuotas).value_or(0), gUtil().TextoAMoneda(recargo)});
    const int i = static_cast<int>(planes_.size()) - 1;
    Ctrl("TxtBilletes", i)
        .SetText(planes_.back().cuotas ? std::to_string(planes_.back().cuotas) : "");
    Ctrl("TxtCantidad", i).SetText(recargo.empty() ? "" : planes_.back().recargo.Texto());
  }
  ctx_.Db().CierraRecordset(rs);
  for (int i = static_cast<int>(planes_.size()); i < static_cast<int>(cuotas_tarjeta::kMaxPlanes);
       ++i) {
    // Pairs without a plan are blanked, so nothing from an earlier load with more plans remains.
    Ctrl("TxtBilletes", i).SetText("");
    Ctrl("TxtCantidad", i).SetText("");
  }
}

bool FrmCuotas::CuotaValida() {
  const int n = cuotas_tarjeta::LeeCuotas(Campo("CUOTAS").Text()).value_or(0);
  for (int i = 0; i < static_cast<int>(cuotas_tarjeta::kMaxPlanes); ++i) {
    // All highlights go before the choice, so a number that no plan covers leaves none marked.
    Ctrl("TxtBilletes", i).SetBackColor(color::Blanco);
    Ctrl("TxtCantidad", i).SetBackColor(color::Blanco);
  }
  const auto i = cuotas_tarjeta::EligePlan(planes_, n);
  if (!i) return false;
  Ctrl("TxtBilletes", static_cast<int>(*i)).SetBackColor(kAmarillo);
  Ctrl("TxtCantidad", static_cast<int>(*i)).SetBackColor(kAmarillo);
  porcentaje_ = planes_[*i].recargo;
  pRecargoTjt = porcentaje_;
  CalculaRecargo();
  return true;
}

void FrmCuotas::CalculaRecargo() {
  const TipoImporte recargo =
      cuotas_tarjeta::RecargoTotal(pTotalTjt, pTotalPer, porcentaje_, Decimales());
  Campo("RECARGO").SetText(ModGlobal::FmtMoneda(recargo.Texto(), Variant(-1)));
  // The surcharge is read back from its box, so the amount is the sum of the figures shown: 1000
  // with a surcharge of 100 gives 1100. This rewrites the amount each time a plan is chosen, so a
  // part typed earlier has to be typed again.
  Campo("IMPORTE").SetText((pTotalTjt + gUtil().TextoAMoneda(Campo("RECARGO").Text())).Texto());
}

bool FrmCuotas::CampoValida(Control& caja) {
  // Cleared on entry, so the result speaks only of this check; a box other than these two passes.
  error_ = false;
  const std::string& campo = caja.DataField();
  if (campo == "CUOTAS") {
    const auto n = cuotas_tarjeta::LeeCuotas(caja.Text());
    if (!n || *n <= 0) {
      // Letters read as nothing, so as no instalments at all.
      Aviso("Debe ingresar un valor mayor a cero!!!");
    } else if (!CuotaValida()) {
      Aviso("Cantidad de Cuotas incorrecto");
    }
  } else if (campo == "IMPORTE") {
    const TipoImporte a = gUtil().TextoAMoneda(caja.Text());
    // Against the surcharge of the whole payment, not one worked out for an
    // earlier part.
    const TipoImporte r =
        cuotas_tarjeta::RecargoTotal(pTotalTjt, pTotalPer, porcentaje_, Decimales());
    const std::string mensaje = cuotas_tarjeta::ValidaImporte(a, pTotalTjt, r);
    // An empty message means the amount is acceptable. It is then compared with the whole: for a
    // total of 1050 with perceptions of 50 and a whole surcharge of 100, the limit is 100 + (1050
    // - 50) = 1100, so 600 is a part and 1100 is not.
    if (!mensaje.empty()) {
      Aviso(mensaje);
    } else if (a.Redondea(2) < (r + (pTotalTjt - pTotalPer)).Redondea(2)) {
      // Part of the payment: the amount typed holds its own surcharge.
      const TipoImporte parcial = cuotas_tarjeta::RecargoIncluido(a, porcentaje_, Decimales());
      // The amount box is left alone, because what was typed already includes this surcharge.
      Campo("RECARGO").SetText(ModGlobal::FmtMoneda(parcial.Texto(), Variant(-1)));
    } else {
      // The whole payment again after a part: its whole surcharge, not the
      // part's left in the box.
      Campo("RECARGO").SetText(ModGlobal::FmtMoneda(r.Texto(), Variant(-1)));
    }
  }
  return !error_;
}
