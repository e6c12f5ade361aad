// The payment tab of the totals screen: the payment grid's set-up and lines,
// the payment totals, the default cash line and the change, the entry strip
// with the card reader's settle delay and the shortcuts, and the card
// instalments and correction. See frmmvtrakostotales.h.
#include "data/recordset.h"
#include "payment/dialogos_pago.h"
#include "payment/frmmvtrakostotales.h"
#include "payment/frmmvtrakostotales_p.h"
#include "payment/resumen_pagos.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "session/globales.h"
#include "voucher/ast.h"

using namespace pantalla_totales;
using namespace columna_pago;

namespace {

// Twips of one letter "X" of the form's font: the grid's widths are counted in them.
constexpr int kAnchoX = 115;

// Widths of the grid's columns in letters: narrow grid, wide grid (0 hides).
constexpr int kAnchos[kCantidad][2] = {{6, 6},  {23, 23}, {4, 6}, {4, 16}, {4, 4}, {5, 8},
                                       {7, 10}, {10, 10}, {3, 6}, {0, 0},  {0, 0}, {0, 0},
                                       {0, 0},  {0, 0},   {0, 0}, {0, 0},  {0, 0}, {0, 0}};

// The error box of the utility library, as the card procedures report.
int ReportaUtiles(const ErrorInfo& e, int botones, const std::string& rutina) {
  return gUtil().TratamientoError(e, rutina, botones);
}

}  // namespace

// ---- the grid ------------------------------------------------------------------

void FrmMvTrakosTotales::InicializaGrids() {
  Asegura();
  // Its inner steps report through the data layer's box; the layout is shown.
  Pasos p = Pasos::SaltandoFallos("InicializaGrids");
  // The layout of the payment-means grid: 2 rows, the 18 captions, widths.
  p([&] {
    Pasos q("InicializaGridsMP NroErr% = ", ReportaDB);
    Grilla& g = *grilla_;
    q([&] { g.Clear(); });
    q([&] { g.SetCols(kCantidad).SetRows(2).SetFixedRows(1).SetFixedCols(0).SetLeftCol(0); });
    q([&] {
      for (int c = 0; c < kCantidad; ++c) g.SetTextMatrix(0, c, Titulo(c));
    });
    q([&] {
      const int ancho = g.Width() > 8000 ? 1 : 0;
      for (int c = 0; c < kCantidad; ++c) g.SetColWidth(c, kAnchos[c][ancho] * kAnchoX);
      g.SetColAlignment(MP_Importe, 7);
    });
  });
  p([&] { grilla_->Refresh(); });
  p([&] { editor_->SetVisible(false); });
}

bool FrmMvTrakosTotales::CargoMediosDePago() {
  bool hay = false;
  Pasos p("CargoMediosDePago", ReportaDB);
  for (int f = 1; f < grilla_->Rows() && p && !hay; ++f)
    p([&] { hay = !Recorta(grilla_->TextMatrix(f, MP_Cuenta)).empty(); });
  return hay && !p.Abandonada();
}

void FrmMvTrakosTotales::PagoCpteMPVaciaLinea(int Enfila) {
  if (grilla_->Rows() > 2) {
    grilla_->RemoveItem(Enfila);
  } else {
    for (int c = 0; c < kCantidad; ++c) grilla_->SetTextMatrix(Enfila, c, "");
  }
  bool error = false;
  ObtieneTotales(error);
}

bool FrmMvTrakosTotales::PagoCpteMPDuplicado(const std::string& /*tc*/, const std::string& Banco,
                                             const std::string& Serie, const std::string& Numero,
                                             int& Enfila) {
  for (int f = 1; f < grilla_->Rows(); ++f) {
    if (f == grilla_->Row()) continue;
    if (MismoCheque(Banco, Serie, Numero, grilla_->TextMatrix(f, MP_Banco),
                    grilla_->TextMatrix(f, MP_Serie), grilla_->TextMatrix(f, MP_Comprobante))) {
      Enfila = f;
      return true;
    }
  }
  return false;
}

// ---- payment totals, default line and change ----------------------------------

void FrmMvTrakosTotales::ObtieneTotales(bool& lerror) {
  Asegura();
  const LineasPago lineas = LineasDePago();
  const ResumenPagos resumen =
      ResumenPagos::De(lineas, Caja("TxtTot_Debitos"), Caja("TxtTot_Descuentos"),
                       [this](TipoImporte v) { return calculo_.Mostrado(v); });
  // Every row is rewritten, an empty one as "0,00": a row without a means of
  // payment stays no line for the duplicate check, the acceptance and the save.
  for (size_t i = 0; i < lineas.size(); ++i)
    grilla_->SetTextMatrix(static_cast<int>(i) + 1, MP_Importe, Fmt(lineas[i].Importe()));
  Ctrl("TxtTot_Cobrado").SetText(Fmt(resumen.cobrado));
  Ctrl("TxtTot_Creditos").SetText(Fmt(TipoImporte()));
  Ctrl("TxtImporteRecargo").SetText(Fmt(resumen.recargo));
  Ctrl("TxtAnticipo").SetText(Fmt(resumen.anticipo));
  Tot_Retenciones();
  // The amount to collect in the voucher's money (for a foreign currency,
  // the total at the rate), with the card surcharges.
  Ctrl("LBLTOTAL").SetCaption("Total :   " + Fmt(Caja("TxtTot_Debitos") + resumen.recargo));
  if (resumen.lineaDuplicada >= 0) {
    Prompt().MsgBox("Medios de pago incorrectos, verifique duplicados.",
                    msg::Critical | msg::OKOnly, "Aviso");
    lerror = true;
  }
}

void FrmMvTrakosTotales::Tot_Retenciones() {
  TipoImporte iva, ib, ganancias;
  for (int f = 1; f < grilla_->Rows(); ++f) {
    const std::string medio = Mayus(Recorta(grilla_->TextMatrix(f, AuxMedioDePago)));
    const TipoImporte importe = gUtil().TextoAMoneda(grilla_->TextMatrix(f, MP_Importe));
    if (medio == "RI") iva += importe;
    if (medio == "RB") ib += importe;
    if (medio == "RG") ganancias += importe;
  }
  r_.mTotalRetGan = ganancias;
  r_.mTotalRetIB = ib;
  r_.mTotalRetIVA = iva;
}

void FrmMvTrakosTotales::PintarImportes() {
  for (int f = 1; f < grilla_->Rows(); ++f) {
    const bool negativo = Monto(grilla_->TextMatrix(f, MP_Importe)) < 0;
    grilla_->SetColoresCelda(f, MP_Importe, negativo ? color::Rojo : color::Blanco,
                             negativo ? color::Blanco : color::Negro);
  }
}

void FrmMvTrakosTotales::MediosPagoDefault() {
  Asegura();
  if (mAceptando) return;
  // A proposal the operator sees and changes; accepting checks the totals.
  Pasos p = Pasos::SaltandoFallos("MediosPagoDefault");
  TipoImporte saldo;
  p([&] {
    bool error = false;
    ObtieneTotales(error);
  });
  // What is still due: the vouchers and their card surcharges less what the
  // lines and the discounts granted paid (the discounts once).
  p([&] { saldo = Caja("TxtTot_Debitos") + Caja("TxtImporteRecargo") - Caja("TxtTot_Cobrado"); });
  p([&] {
    if (r_.pTotalCobrarComanda > 0 && !r_.YaPaso) {
      saldo = r_.pTotalCobrarComanda;
      Ctrl("TxtTot_Debitos").SetText(saldo.Texto());
    }
  });
  p([&] { debitosPropuestos_ = Caja("TxtTot_Debitos"); });
  bool termina = false;
  bool propuesto = false;
  p([&] {
    if (saldo == 0 || r_.pEsProveedores || Recorta(mMedioPagoContado).empty()) return;
    Grilla& g = *grilla_;
    // The place of the default line: the current row when empty, else the
    // next one when empty; past the last only for change.
    bool lugar = false;
    if (g.TextMatrix(g.Row(), MP_Cuenta).empty()) {
      lugar = true;
    } else if (g.Row() < g.Rows() - 1) {
      if (g.TextMatrix(g.Row() + 1, MP_Cuenta).empty()) {
        g.SetRow(g.Row() + 1);
        lugar = true;
      }
    } else if (saldo < 0) {
      g.SetRows(g.Rows() + 1);
      g.SetRow(g.Rows() - 1);
      lugar = true;
    }
    if (!lugar) return;
    const std::string codigo = Recorta(mMedioPagoContado);
    Recordset cuenta;
    const bool existe = gDB().ExisteEnTabla("MA_CUENTAS", codigo, "CodigoOpcional", &cuenta);
    if (g.Rows() == 2) {
      // The strip offers the cash means for the whole balance; the operator
      // confirms it with Enter (or the acceptance takes it).
      aux1_->SetText(mMedioPagoContado);
      propuesto = true;
      if (existe) {
        Ctrl("LblDescAux").SetCaption(Recorta(cuenta("Descripcion").Value().ComoTexto()));
        aux2_->SetText(Recorta(saldo.Texto()));
      }
    }
    if (saldo < 0) {
      const int f = g.Row();
      g.SetTextMatrix(f, MP_Cuenta, mMedioPagoContado);
      if (!existe) return;
      g.SetTextMatrix(f, MP_Descripcion, Recorta(cuenta("Descripcion").Value().ComoTexto()));
      g.SetTextMatrix(f, AuxMedioDePago, Recorta(cuenta("MedioDePago").Value().ComoTexto()));
      if (Recorta(cuenta("TipoVista").Value().ComoTexto()) == "BC")
        g.SetTextMatrix(f, MP_Banco, ast::ObtieneIdBancoDeCuenta(cuenta("Codigo").Value()));
      g.SetTextMatrix(f, MP_Importe, saldo.Texto());
      PintarImportes();
      bool error = false;
      ObtieneTotales(error);
      if (error) {
        mHayError = true;
        termina = true;
        return;
      }
      g.SetCol(0);
    } else {
      PintarImportes();
      bool error = false;
      ObtieneTotales(error);
    }
  });
  p([&] {
    // A cash proposal left in the strip from before the lines changed (or a
    // card's amount the grid left there without its code) is withdrawn: the
    // operator is never offered cash for what is paid.
    if (propuesto || r_.pEsProveedores || Recorta(mMedioPagoContado).empty()) return;
    const std::string codigo = Recorta(aux1_->Text());
    if (!codigo.empty() && !Igual(codigo, Recorta(mMedioPagoContado))) return;
    aux1_->SetText("");
    aux2_->SetText("");
    Ctrl("LblDescAux").SetCaption("");
  });
  if (termina) return;
  p([&] {
    Control& vuelto = Ctrl("lblVuelto");
    if (saldo > 0) {
      vuelto.SetCaption("Faltante: " + Fmt(saldo));
      vuelto.SetBackColor(color::Negro).SetForeColor(color::Blanco);
    } else {
      vuelto.SetCaption("Su vuelto: " + Fmt(-saldo));
      vuelto.SetBackColor(color::Rojo).SetForeColor(color::Blanco);
    }
  });
}

// ---- the entry strip -----------------------------------------------------------

void FrmMvTrakosTotales::TxtAux1KeyDown(int& /*KeyCode*/, int /*Shift*/) {
  // The box already holds more than a code: a card reader is typing; its
  // stripe is not shown.
  if (Utf8Largo(Recorta(aux1_->Text())) > 10) {
    mTeclaEnLectura = true;
    aux1_->SetForeColor(color::Blanco).SetBackColor(color::Blanco);
  }
}

void FrmMvTrakosTotales::TxtAux1_KeyPress(int& KeyAscii) {
  const std::string texto = Recorta(aux1_->Text());
  if (KeyAscii == tecla::Enter && Utf8Largo(texto) > 10 && !mReenviandoEnter) {
    // A card read: taken once the reader has stopped typing.
    KeyAscii = 0;
    Control& t = Ctrl("Timer1");
    t.SetInterval(500);
    t.SetEnabled(true);
    return;
  }
  if (KeyAscii != tecla::Enter || texto.empty()) return;
  Bandera procesando(procesando_codigo_);
  DejaEditorGrilla();
  Grilla& g = *grilla_;
  g.SetRow(g.Rows() - 1);
  g.SetCol(MP_Cuenta);
  if (!Recorta(g.TextMatrix(g.Row(), MP_Cuenta)).empty()) {
    g.SetRows(g.Rows() + 1);
    g.SetRow(g.Rows() - 1);
  }
  TextPropiedades(*aux1_, MP_Cuenta);
  mCampoActivo = aux1_;
  CampoValida(*aux1_);
  const int f = g.Row();
  if (mHayError) {
    g.SetTextMatrix(f, MP_Cuenta, "");
    return;
  }
  g.SetTextMatrix(f, MP_Cuenta, gUtil().CompletaCodigo(Recorta(aux1_->Text()), 4));
  mCodigoTomado = true;
  Foco(*aux2_);
  Ctrl("LblDescAux").SetCaption(g.TextMatrix(f, MP_Descripcion));
  const std::string& obs = g.TextMatrix(f, Observaciones);
  if (!obs.empty() && obs[0] == '@') {
    ProcesaImporte();
  } else if (!mAceptando && !Recorta(g.TextMatrix(f, Cotizacion)).empty() &&
             Monto(g.TextMatrix(f, MP_Importe)) > 0) {
    // The currency dialog gave the line its amount in pesos: the line is
    // taken at once, as Enter in the amount box takes it, so the strip never
    // offers that amount again for the next means.
    ProcesaImporte();
  } else if (!mAceptando && Recorta(aux2_->Text()).empty()) {
    // The amount box proposes what is still due, for the operator to
    // confirm or overwrite.
    const TipoImporte saldo =
        Caja("TxtTot_Debitos") + Caja("TxtImporteRecargo") - Caja("TxtTot_Cobrado");
    if (saldo > 0) {
      aux2_->SetText(Recorta(saldo.Texto()));
      aux2_->SetSelStart(0).SetSelLength(static_cast<int>(Utf8Largo(Recorta(aux2_->Text()))));
    }
  }
  KeyAscii = 0;
}

void FrmMvTrakosTotales::TxtAux2KeyPress(int& KeyAscii) {
  if (KeyAscii != tecla::Enter) return;
  KeyAscii = 0;
  ProcesaImporte();
}

void FrmMvTrakosTotales::DejaEditorGrilla() {
  if (editor_->Visible()) editor_->SetVisible(false);
}

void FrmMvTrakosTotales::ProcesaImporte() {
  DejaEditorGrilla();
  Grilla& g = *grilla_;
  g.SetRow(g.Rows() - 1);
  g.SetCol(MP_Importe);
  TextPropiedades(*aux2_, MP_Importe);
  mCampoActivo = aux2_;
  const int f = g.Row();
  if (Recorta(g.TextMatrix(f, MP_Cuenta)).empty()) {
    // An amount is paid by some means: without its code no line is made.
    Prompt().MsgBox(
        "Falta el medio de pago: escriba su código en \"Código\" (por ejemplo " +
            (Recorta(mMedioPagoContado).empty() ? std::string("EF") : Recorta(mMedioPagoContado)) +
            ") y Enter, y luego el importe.",
        msg::Exclamation, "Aviso al Operador");
    mHayError = true;
    Foco(*aux1_);
    return;
  }
  const std::string anterior = g.TextMatrix(f, MP_Importe);
  if (EsImporte(aux2_->Text()) && Monto(aux2_->Text()) > 0)
    g.SetTextMatrix(f, MP_Importe, aux2_->Text());
  CampoValida(*aux2_);
  if (mHayError) {
    // A refused amount leaves the line as it was.
    if (f < g.Rows()) g.SetTextMatrix(f, MP_Importe, anterior);
    return;
  }
  MediosPagoDefault();
  g.SetRows(g.Rows() + 1);
  g.SetRow(g.Rows() - 1);
  if (g.Height() < g.CellTop() + g.CellHeight()) g.SetTopRow(g.TopRow() + 1);
  Foco(*aux1_);
  aux1_->SetText("");
  aux2_->SetText("");
  Ctrl("LblDescAux").SetCaption("");
}

void FrmMvTrakosTotales::TickLector() {
  if (mTeclaEnLectura) {
    // Keys are still arriving: wait another interval.
    mTeclaEnLectura = false;
    return;
  }
  // A timer's tick: the next one tries again, nothing is stored here.
  Pasos p = Pasos::SaltandoFallos("Timer1_Timer");
  p([&] { Ctrl("Timer1").SetEnabled(false); });
  p([&] { aux1_->SetBackColor(gColorFondo).SetForeColor(gColorLetra); });
  p([&] {
    Bandera reenviando(mReenviandoEnter);
    int k = tecla::Enter;
    TxtAux1_KeyPress(k);
  });
}

void FrmMvTrakosTotales::ImgMP_Click(int Index) {
  aux1_->SetText(Ctrl("ImgMP", Index).Tag());
  int k = tecla::Enter;
  TxtAux1_KeyPress(k);
}

// ---- card instalments and correction -------------------------------------------

void FrmMvTrakosTotales::VerCuotas(const std::string& pCuenta, int& Cuotas, TipoImporte& ImporteTJT,
                                   TipoImporte& ImporteRecargoTJT) {
  Pasos p("VerCuotas", ReportaUtiles, msg::AbortRetryIgnore | msg::Critical);
  bool conRecargo = false;
  p([&] {
    Recordset rs;
    gDB().AbrirRecordset("SELECT * FROM TA_MONEDAS_BILLETE WHERE CUENTA = " + SQLTexto(pCuenta) +
                             " ORDER BY DENOMINACION ",
                         rs, nullptr, 0, 1, -1, true);
    for (; rs.State() == ad::StateOpen && !rs.Eof() && !conRecargo; rs.MoveNext())
      conRecargo = gUtil().TextoAMoneda(gUtil().NuloATexto(rs("Recargo").Value())) > 0;
    gDB().CierraRecordset(rs);
  });
  if (!p || !conRecargo) return;
  TipoImporte monto;
  p([&] {
    const std::string& leyenda = Ctrl("lblVuelto").Caption();
    const size_t dos = leyenda.find(':');
    if (dos == std::string::npos)
      throw ErrorEjecucion(5, "Llamada a procedimiento o argumento no válidos", "VerCuotas");
    if (Igual(leyenda.substr(0, dos), "Faltante")) monto = Monto(leyenda.substr(dos + 1));
  });
  // The perceptions charged on top of the prices bear no surcharge (the
  // surcharge would be charged on a tax); inside final prices they are part
  // of the price, which bears it whole. Never more than what is missing.
  TipoImporte percepciones;
  p([&] {
    if (r_.pPercepcionEnPrecio) return;
    percepciones = ValorCampo(campo_total::PercepIVA) + ValorCampo(campo_total::PercepIb);
    if (percepciones > monto) percepciones = monto;
    if (percepciones < 0) percepciones = TipoImporte();
  });
  std::optional<DialogosPago::Cuotas> plan;
  p([&] { plan = Dialogos().PideCuotas(calculo_.Mostrado(monto), percepciones, pCuenta); });
  p([&] {
    if (!plan) return;
    ImporteRecargoTJT = calculo_.Mostrado(plan->recargo);
    ImporteTJT = calculo_.Mostrado(plan->importe);
    Cuotas = plan->cuotas;
  });
}

void FrmMvTrakosTotales::CorrigeTarjeta() {
  Pasos p("CmdCorrigeTJ_Click", ReportaUtiles, msg::AbortRetryIgnore | msg::Critical);
  Grilla& g = *grilla_;
  const int f = g.Row();
  std::string socio;
  std::optional<std::string> elegido;
  p([&] {
    socio = g.TextMatrix(f, SocioNro);
    elegido = Dialogos().EligeTarjeta(socio);
  });
  p([&] {
    if (!elegido) {
      aux1_->SetText("");
      Ctrl("LblDescAux").SetCaption("");
      g.SetTextMatrix(f, MP_Cuenta, "");
      g.SetTextMatrix(f, MP_Descripcion, "");
      return;
    }
    aux1_->SetText(*elegido);
    mCodigoTomado = true;
    g.SetTextMatrix(f, MP_Cuenta, aux1_->Text());
    const std::string descripcion = Recorta(
        gDB().DatosTabla("MA_CUENTAS", *elegido, "DESCRIPCION", "CODIGOOPCIONAL").ComoTexto());
    Ctrl("LblDescAux").SetCaption(descripcion);
    g.SetTextMatrix(f, MP_Descripcion, descripcion);
    g.SetTextMatrix(f, SocioNro, Recorta(socio).empty() ? "1" : socio);
    g.SetTextMatrix(f, CuponNro, "1");
    g.SetTextMatrix(f, Autorizacion, "1");
    // A surcharge the amount includes stays marked, so the voucher still
    // gets its surcharge line.
    const std::string& obs = g.TextMatrix(f, Observaciones);
    if (obs.empty() || obs[0] != '@') g.SetTextMatrix(f, Observaciones, "1");
  });
}
