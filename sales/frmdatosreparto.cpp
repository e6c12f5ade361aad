// The delivery data dialog; see frmdatosreparto.h.
#include "sales/frmdatosreparto.h"

#include <string>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "lookup/def_qconsulta.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/forms/tipos_formulario.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"

using namespace frmmvtrakos_p;

namespace {

// Builds a modal delivery dialog from a table of captions and boxes and wires their events. Focus
// and key presses record the current box in actual_, and Consultar picks a look-up from that box's
// Tag. A chosen value is written back and replayed as Enter, so it passes through CampoValida like
// a typed one. CampoValida answers through lHayError, which its callers read straight after the
// call. Accepting, cancelling and the close box hide the form and leave the outcome in Aceptar.
struct CajaDialogo {
  const char* campo;
  const char* tag;
  int largo;
  const char* etiqueta;
  int left, top, width;
};

// A row's position is its txtfields index, so Chofer is box 3 although it is drawn at the top. The
// tag selects the look-up: empty for none, FECHA, ZONA, or else a table name. A largo of 0 sets no
// maximum length.
const CajaDialogo kCajas[] = {
    {"FechaEntrega", "FECHA", 10, "Fecha estimada de entrega", 2145, 465, 1395},
    {"Lugar1", "", 100, "Lugar de entrega", 2145, 825, 5505},
    {"Lugar2", "", 100, "Patente", 2145, 1110, 5505},
    {"Chofer", "MA_CHOFERES", 4, "Chofer Asignado:", 2160, 120, 915},
    {"ZONA", "ZONA", 0, "Zona:", 2160, 1440, 5475},
};

}  // namespace

FrmDatosReparto::FrmDatosReparto() : Formulario("FrmDatosReparto") {
  SetCaption("Datos de Entrega");
  SetBorderStyle(3);
  SetShowInTaskbar(false);
  SetKeyPreview(true);
  Move(0, 0, 7740, 2295);
  // The bound must match the rows of kCajas.
  for (int i = 0; i < 5; ++i) {
    const CajaDialogo& c = kCajas[i];
    // The labels' font is a little smaller than the boxes': the longest
    // ("Fecha estimada de entrega") fits in one line before its box.
    Agrega(TipoControl::Label, std::string("LblCampo") + std::to_string(i), 60, c.top + 30, 2070,
           255)
        .SetCaption(c.etiqueta)
        .SetFontSize(7.5);
    Control& t = AgregaElemento(TipoControl::TextBox, "txtfields", i, c.left, c.top, c.width, 285);
    t.SetDataField(c.campo).SetTag(c.tag);
    if (c.largo > 0) t.SetMaxLength(c.largo);
    t.GotFocus = [this, i] { actual_ = i; };
    t.LostFocus = [&t] {
      Pasos::SaltandoFallos("txtfields_LostFocus")([&] {
        t.SetBackColor(0xFFFFFF);
        t.SetForeColor(0);
      });
    };
    t.KeyDown = [this, i, &t](int& tecla, int) {
      actual_ = i;
      if (!gControles().EsTeclaConfirma(tecla)) return;
      CampoValida(t);
      // Focus moves on only after a passed check, so a refused box keeps it.
      if (!lHayError) gControles().PasaFoco(tecla, *this);
    };
    t.KeyPress = [&t](int& caracter) {
      Pasos::SaltandoFallos("txtfields_KeyPress")([&] { gControles().FiltraTecla(t, caracter); });
    };
  }
  Agrega(TipoControl::Label, "LblChofer", 3360, 120, 4095, 255).SetCaption("...");
  Agrega(TipoControl::CommandButton, "CmdAceptar", 1103, 1920, 1695, 300).SetCaption("&Aceptar");
  Agrega(TipoControl::CommandButton, "CmdConsultar", 3023, 1920, 1695, 300)
      .SetCaption("C&onsultar");
  Agrega(TipoControl::CommandButton, "CmdCancelar", 4943, 1920, 1695, 300)
      .SetCaption("&Cancelar")
      .SetCancel(true);

  Load = [this] {
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    p([&] { ModGlobalFormularios::AplicaIconoYEstilo(*this); });
    p([&] { Centra(); });
    for (int i = 0; i < 4; ++i) {
      Control& t = Ctrl("txtfields", i);
      t.SetText(Recorta(t.Text()));
    }
  };
  KeyDown = [this](int& tecla, int) {
    if (tecla == tecla::F2) {
      tecla = 0;
      CmdAceptar_Click();
    } else if (tecla == tecla::F5) {
      tecla = 0;
      Consultar();
    }
  };
  Ctrl("CmdAceptar").Click = [this] { CmdAceptar_Click(); };
  Ctrl("CmdConsultar").Click = [this] { Consultar(); };
  Ctrl("CmdCancelar").Click = [this] {
    Aceptar = false;
    Hide();
  };
  // The close box is a cancel; the dialog stays loaded with its texts.
  QueryUnload = [this](bool& cancelar, int modo) {
    // Other kinds of unload go through; only the close box is turned into a hide.
    if (modo != modo_descarga::Cerrado) return;
    cancelar = true;
    Aceptar = false;
    Hide();
  };
}

// Compares bound field names without case. A name that no box carries yields box 0, the date, so
// callers must pass a known field.
Control& FrmDatosReparto::Caja(const std::string& campo) {
  for (Control* c : Arreglo("txtfields").Elementos())
    if (IgualesSinCaso(c->DataField(), campo)) return *c;
  return Ctrl("txtfields", 0);
}

// Checks run in order: date, required driver, driver code. The first refusal returns with the
// dialog still open. A blank date is accepted.
void FrmDatosReparto::CmdAceptar_Click() {
  const std::string fecha = Recorta(Caja("FechaEntrega").Text());
  if (!fecha.empty() && !Fecha::EsFecha(fecha)) {
    Prompt().MsgBox("Fecha Incorrecta", msg::Information, "Atención");
    return;
  }
  if (IgualesSinCaso(Recorta(ModGlobal::Cfg("CHOFER_OBLIGATORIO_REPARTO")), "SI") &&
      Recorta(Caja("Chofer").Text()).empty()) {
    Prompt().MsgBox("Debe informar el chofer/reparto!", msg::Information, "Aviso");
    return;
  }
  // A driver typed and never confirmed is checked now: an unknown code is
  // refused as its own box refuses it.
  if (!Recorta(Caja("Chofer").Text()).empty()) {
    CampoValida(Caja("Chofer"));
    if (lHayError) return;
  }
  Aceptar = true;
  Hide();
}

// Starts with lHayError false, so a field without a rule, such as Lugar1, passes. Failures inside
// the driver step go to the data layer's error handling.
void FrmDatosReparto::CampoValida(Control& texto) {
  lHayError = false;
  const std::string campo = texto.DataField();
  const std::string valor = texto.Text();
  Pasos p("CAMPO_VALIDA", ReportadorDB());
  if (IgualesSinCaso(campo, "Chofer")) {
    p([&] {
      if (valor.empty()) {
        Ctrl("LblChofer").SetCaption("...");
        // Leaves only this step; an empty driver is no error here, since CmdAceptar_Click decides
        // whether one is required.
        return;
      }
      Recordset rs;
      if (!gDB().ExisteEnTabla("MA_CHOFERES", valor, "CODIGO", &rs, DB_Dll::kTexto)) {
        lHayError = true;
        Prompt().MsgBox("El Chofer informado no Existe!!!", msg::Critical, "Aviso al operador...");
      } else {
        Ctrl("LblChofer")
            .SetCaption(gUtil().NuloATexto(rs("apellido").Value()) + " " +
                        gUtil().NuloATexto(rs("Nombres").Value()));
      }
      gDB().CierraRecordset(rs);
    });
  } else if (IgualesSinCaso(campo, "FechaEntrega")) {
    if (!valor.empty() && !Fecha::EsFecha(valor)) {
      lHayError = true;
      Prompt().MsgBox("La Fecha Ingresada no es válida!!!", msg::Critical, "Aviso al operador...");
    }
  }
}

void FrmDatosReparto::Consultar() {
  // actual_ starts at 0, so F5 before any box had the focus acts on the date.
  Control& caja = Ctrl("txtfields", actual_);
  const std::string tag = caja.Tag();
  if (Recorta(tag).empty()) return;
  // Stays empty unless something is chosen, and then the box is left untouched.
  std::string respuesta;
  Pasos p("Consultar", ReportadorDB());
  if (IgualesSinCaso(tag, "FECHA")) {
    p([&] {
      std::string fecha = caja.Text();
      if (gUtil().PideFecha(fecha)) respuesta = fecha;
    });
  } else if (IgualesSinCaso(tag, "ZONA")) {
    p([&] {
      Lib_ClsCons3& c = gConsultas();
      c.CampoDevuelto = "zona";
      c.ConsultaSearch("select zona from ma_cuentasadic group by zona");
      respuesta = Recorta(c.ValorDevuelto.ComoTexto());
    });
  } else {
    p([&] {
      std::string tabla = tag, campos, devuelto = caja.DataField(), segundo;
      Def_QConsulta::ConsultaTabla(tabla, campos, devuelto, segundo, true);
      // devuelto goes in as the column name. If it is still "Chofer" afterwards, nothing was
      // picked; a value such as "0012" is the answer.
      if (!IgualesSinCaso(devuelto, caja.DataField())) respuesta = devuelto;
    });
  }
  if (Recorta(respuesta).empty()) return;
  caja.SetText(IgualesSinCaso(tag, "FECHA") ? respuesta : Recorta(respuesta));
  int enter = tecla::Enter;
  // Runs the box's own Enter handling: a chosen driver is checked, its name shown, and the focus
  // moved on. The key needs a variable because the handler takes it by reference.
  if (caja.KeyDown) caja.KeyDown(enter, 0);
}
