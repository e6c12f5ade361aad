// The keys of the sales screen, its picture-button bar with the hover
// marker, and the command dispatch that receives the command words.
#include "platform/cls_controles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "session/globales.h"

using namespace frmmvtrakos_p;

// Turns the keys and the clicks on the picture bar into the commands of the screen. A key is tried
// against the special cases first, and what is left goes to Kivbar1; an early return keeps the key
// from that bar. A picture click goes by its index to a menu handler, an optional service or a
// command word of Kivbar1. Hovering places a marker over a button and records the index in
// BotonMarcado, so that a click on the marker acts as a click on the button under it.
void FrmMvTrakos::Form_KeyDown(int& KeyCode, int Shift) {
  Pasos p = Pasos::SaltandoFallos("Form_KeyDown");
  // Shift with a confirming key is left to the control.
  if (Shift == tecla::ShiftMask && gControles().EsTeclaConfirma(KeyCode)) return;
  const int tecla = KeyCode;
  if (Shift == 0 &&
      (tecla == tecla::F12 || tecla == tecla::F7 || tecla == tecla::F8 || tecla == tecla::F9)) {
    // The button numbers do not follow the keys: F12 is 1, F7 is 2, F8 is 3 and F9 is 4.
    const int boton = tecla == tecla::F12 ? 1 : tecla == tecla::F7 ? 2 : tecla == tecla::F8 ? 3 : 4;
    p([&] { TbrCargaCpte_ButtonClick(boton); });
    return;
  }
  if (Shift == 0 && tecla == tecla::F6) return;
  // Escape in an open cell editor closes the editor, not the voucher.
  if (tecla == tecla::Escape && ActiveControl() && ActiveControl()->Visible()) {
    for (const char* editor : {"TxtEdit", "txtEdit2", "txtEdit3"}) {
      if (ActiveControl() == &Ctrl(editor)) return;
    }
  }
  if (Shift == 0 && tecla == tecla::F11) {
    p([&] {
      if (!ControlActivo) return;
      // The special-articles look-up serves this one look-up: the field
      // keeps its own table for the next one.
      const std::string propia = ControlActivo->Tag();
      ControlActivo->SetTag("V_MA_ARTICULOSESP");
      // The field is held apart from ControlActivo, so the table goes back to the control it came
      // from even if the look-up changes the active one.
      Control* campo = ControlActivo;
      try {
        CmdConsultar();
      } catch (...) {
        // The table is put back on failure too, and the error goes on to the step that surrounds
        // this block.
        campo->SetTag(propia);
        throw;
      }
      campo->SetTag(propia);
    });
    return;
  }
  p([&] { Kivbar1.KeyRoutine(KeyCode, Shift); });
}

void FrmMvTrakos::TbrCargaCpte_ButtonClick(int Boton) {
  if (Servicios.CargaDesdePendientes) {
    Servicios.CargaDesdePendientes(*this, Boton);
    return;
  }
  Prompt().MsgBox("La carga desde comprobantes pendientes no está disponible en esta terminal.",
                  msg::Information, "Aviso al operador");
}

// The test is needed because calling an empty std::function throws. The name serves only for the
// message.
void FrmMvTrakos::ComandoMostrador(const std::function<void(FrmMvTrakos&)>& comando,
                                   const std::string& nombre) {
  if (comando) {
    comando(*this);
    return;
  }
  Prompt().MsgBox("\"" + nombre + "\" no está disponible en esta terminal.", msg::Information,
                  "Aviso al operador");
}

// Indexes 0 to 3 pass unchanged to MnuComprobante1_Click, which reads them as TK, TKFC, FP and NC.
// Indexes 4 and 5 are crossed: 4 calls entry 1 and 5 calls entry 0.
void FrmMvTrakos::Image1_Click(int Index) {
  switch (Index) {
    case 0:
    case 1:
    case 2:
    case 3:
      MnuComprobante1_Click(Index);
      break;
    case 4:
      MnuComprobante2_Click(1);
      break;
    case 5:
      MnuComprobante2_Click(0);
      break;
    case 6:
      MnuCliEventual_Click();
      break;
    case 7:
      ComandoMostrador(Servicios.CobranzaCuentaCorriente, "Cobranza en Cuenta Corriente");
      break;
    case 8:
      PuntoDeVentaEnEspera();
      break;
    case 9:
      ComandoMostrador(Servicios.TransferenciasParciales, "Transferencias Parciales");
      break;
    case 10:
      ComandoMostrador(Servicios.CierreControladorFiscal,
                       "Cierre X-Z Utilidades del Controlador Fiscal");
      break;
    case 11:
      // The side button obeys the operator's right as the menu entry does.
      if (!Ctrl("MnuComprobante6").Enabled()) break;
      ComandoMostrador(Servicios.AbrirCajon, "Abrir Cajon");
      break;
    case 12:
      Kivbar1.Dispara("CANCELAR");
      break;
    case 13:
      Kivbar1.Dispara("CERRAR");
      break;
    case 14:
      Kivbar1.Dispara("GRABAR");
      break;
    default:
      break;
  }
}

void FrmMvTrakos::Image1_MouseMove(int Index) {
  Control& boton = Ctrl("Image1", Index);
  Control& marca = Ctrl("ImgMov");
  Control& flecha = Ctrl("LblFlecha");
  marca.SetVisible(true);
  flecha.SetVisible(true);
  marca.Move(boton.Left() + 10, boton.Top(), 1095, 400);
  flecha.Move(Ctrl("ImgMove").Width() + boton.Left() - 100, boton.Top());
  MarcaBotonActivo(Index);
}

// Going from button 2 to button 5, the first move finds BotonMarcado at 2, hides the marker and
// records 5; the next move over 5 returns early and leaves the marker shown.
void FrmMvTrakos::MarcaBotonActivo(int Index) {
  // Null and empty are ruled out before the conversion, so an unset mark is not compared as a
  // button number.
  if (!UltimoBotonMarcado.IsNull() && !UltimoBotonMarcado.IsEmpty() &&
      UltimoBotonMarcado.ComoEntero() == Index)
    return;
  UltimoBotonMarcado = Variant(Index);
  if (Index != BotonMarcado) {
    Ctrl("ImgMov").SetVisible(false);
    Ctrl("LblFlecha").SetVisible(false);
  }
  BotonMarcado = Index;
}

void FrmMvTrakos::Form_MouseMove() {
  Ctrl("ImgMov").SetVisible(false);
  Ctrl("LblFlecha").SetVisible(false);
  // 1000 matches no button, so the next move over one gets past the early return of
  // MarcaBotonActivo. BotonMarcado is kept, and coming back to the same button shows the marker at
  // once.
  UltimoBotonMarcado = Variant(1000);
}

void FrmMvTrakos::ImgMov_Click() { Image1_Click(BotonMarcado); }
