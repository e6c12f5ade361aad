// The card issuers dialog; see frmtarjeta.h.
#include "payment/frmtarjeta.h"

#include <cctype>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "payment/rt_tarjetas.h"
#include "payment/texto_pago.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "session/globales.h"

namespace {

constexpr long kRojo = 0x0000FF;

using texto_pago::Igual;
using texto_pago::Recorta;
using texto_pago::Texto;

}  // namespace

FrmTarjeta::FrmTarjeta(const Contexto& ctx, const Servicios& srv)
    : Formulario("frmTarjeta"), ctx_(ctx), srv_(srv) {
  SetCaption("Tarjeta de Credito");
  SetBorderStyle(3);
  SetShowInTaskbar(false);
  SetKeyPreview(true);
  Move(0, 0, 6600, 5200);
  Agrega(TipoControl::Label, "Label1", 0, 0, 6600, 420)
      .SetCaption("POR FAVOR, CONFIRME EL CODIGO DE LA TARJETA")
      .SetAlignment(2)
      .SetFontBold(true)
      .SetFontSize(11)
      .SetForeColor(color::Blanco)
      .SetBackColor(kRojo);
  Agrega(TipoControl::Label, "Label2", 180, 600, 1200, 255).SetCaption("CODIGO").SetFontBold(true);
  Agrega(TipoControl::Label, "Label3", 1600, 600, 3000, 255)
      .SetCaption("DETALLE")
      .SetFontBold(true);
  Agrega(TipoControl::TextBox, "TxtAux1", 180, 880, 1300, 450)
      .SetFontBold(true)
      .SetFontSize(14)
      .SetMaxLength(4);
  Agrega(TipoControl::Label, "LblDescAux", 1600, 950, 4700, 320).SetFontBold(true);
  Agrega(TipoControl::ListBox, "LstTarjetas", 180, 1500, 6150, 2300)
      .SetToolTipText("Doble clic para seleccionar una tarjeta");
  Agrega(TipoControl::Label, "Label4", 180, 3850, 6150, 255)
      .SetCaption("Haga doble clic sobre la cuenta para seleccionar");
  Agrega(TipoControl::CommandButton, "CmdAceptar", 2500, 4250, 1850, 450)
      .SetCaption("F2 / Aceptar");
  Agrega(TipoControl::CommandButton, "cmdCancelar", 4480, 4250, 1850, 450)
      .SetCaption("ESC / Cancelar")
      .SetCancel(true)
      .SetCausesValidation(false);

  Load = [this] {
    // A step of the form's load that fails leaves its control as designed.
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    p([&] { gUtil().AplicaEstiloFormulario(*this, false); });
    p([&] { llenarlist(); });
    std::string banda = codtarjeta;
    p([&] { Rt_Tarjetas::IdentificaTarjetaPorBanda(banda, emisor_, cuenta_, CodigoOpcional); });
    codigoInicial_ = CodigoOpcional;
    Ctrl("TxtAux1").SetText(CodigoOpcional);
    // The code proposed is checked at once, an empty one too: an account
    // without a short code is shown, else the operator is told at once.
    (void)CampoValida();
    p([&] { Centra(); });
  };
  Activate = [this] {
    Control& c = Ctrl("TxtAux1");
    if (Recorta(c.Text()).empty() && c.PuedeRecibirFoco()) c.SetFocus();
  };
  KeyDown = [this](int& k, int shift) {
    if (shift == 0 && k == tecla::F2) {
      k = 0;
      Acepta();
    }
  };
  Control& caja = Ctrl("TxtAux1");
  caja.GotFocus = [&caja] {
    caja.SetBackColor(gColorFondo).SetForeColor(gColorLetra);
    caja.SetSelStart(0).SetSelLength(static_cast<int>(Recorta(caja.Text()).size()));
  };
  caja.LostFocus = [&caja] { caja.SetBackColor(color::Blanco).SetForeColor(color::Negro); };
  caja.KeyPress = [this, &caja](int& k) {
    if (k != tecla::Enter) return;
    k = 0;
    if (!Recorta(caja.Text()).empty()) (void)CampoValida();
  };
  caja.Validate = [this, &caja](bool&) {
    if (!Recorta(caja.Text()).empty()) (void)CampoValida();
  };
  Ctrl("LstTarjetas").Click = [this] { Elige(); };
  Ctrl("LstTarjetas").DblClick = [this] { Elige(); };
  Ctrl("CmdAceptar").Click = [this] { Acepta(); };
  Ctrl("cmdCancelar").Click = [this] {
    pAceptar = false;
    Hide();
  };
  QueryUnload = [this](bool& cancelar, int modo) {
    if (modo != modo_descarga::Cerrado) return;
    cancelar = true;
    Ctrl("cmdCancelar").Click();
  };
}

void FrmTarjeta::llenarlist() {
  Recordset rs;
  ctx_.Db().AbrirRecordset(
      "SELECT CODIGOopcional,DESCRIPCION FROM MA_CUENTAS WHERE MEDIODEPAGO = 'TJ' ORDER BY "
      "DESCRIPCION",
      rs, nullptr, 0, 1);
  if (rs.State() == ad::StateOpen && !rs.Eof()) {
    Control& lista = Ctrl("LstTarjetas");
    lista.Clear();
    for (; !rs.Eof(); rs.MoveNext())
      lista.AddItem(Texto(rs("DESCRIPCION").Value()) + std::string(100, ' ') +
                    gUtil().NuloATexto(rs("CODIGOopcional").Value()));
  }
  ctx_.Db().CierraRecordset(rs);
}

void FrmTarjeta::Elige() {
  Control& lista = Ctrl("LstTarjetas");
  if (lista.ListIndex() < 0) return;
  const std::string e = lista.List(lista.ListIndex());
  Ctrl("TxtAux1").SetText(Recorta(e.size() > 4 ? e.substr(e.size() - 4) : e));
  Ctrl("LblDescAux").SetCaption(Recorta(e.substr(0, 100)));
}

bool FrmTarjeta::CampoValida() {
  // Moving the focus away validates the box again: once is enough.
  if (validando_) return true;
  struct Guarda {
    bool& b;
    explicit Guarda(bool& v) : b(v) { b = true; }
    ~Guarda() { b = false; }
  } guarda(validando_);
  Control& caja = Ctrl("TxtAux1");
  Recordset rs;
  const bool hay =
      ctx_.Db().ExisteEnTabla("MA_CUENTAS", Recorta(caja.Text()), "CODIGOOPCIONAL", &rs) &&
      Igual(Texto(rs("MEDIODEPAGO").Value()), "TJ");
  if (hay) {
    cuenta_ = Texto(rs("CODIGO").Value());
    Ctrl("LblDescAux").SetCaption(Texto(rs("DESCRIPCION").Value()));
    if (Ctrl("CmdAceptar").PuedeRecibirFoco()) Ctrl("CmdAceptar").SetFocus();
    return true;
  }
  Servicios::Requiere(srv_.prompt, "prompt")
      .MsgBox("CODIGO INCORRECTO", msg::Information, "ATENCION");
  caja.SetText("");
  Ctrl("LblDescAux").SetCaption("");
  return false;
}

void FrmTarjeta::Acepta() {
  const std::string codigo = Recorta(Ctrl("TxtAux1").Text());
  if (codigo.empty() || !CampoValida()) return;
  const bool cambia = !Igual(codigo, Recorta(codigoInicial_));
  if (cambia && !Recorta(emisor_).empty()) {
    if (const Resultado r = Rt_Tarjetas::RegistraEmisor(emisor_, cuenta_); !r) {
      Servicios::Requiere(srv_.prompt, "prompt")
          .MsgBox("Error en gracion de tarjeta " + r.Descripcion());
      return;  // the old link stays, and nothing is reported as done
    }
  }
  CodigoOpcional = codigo;
  pAceptar = true;
  Hide();
}
