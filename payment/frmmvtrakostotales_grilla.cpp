// The payment grid edited in place: the cell editor txtEdit2 laid over the
// current cell, which cells a line lets the operator enter, where confirming
// a cell sends the cursor, the grid's Delete and Insert keys, the look-up
// key (F5) and the cheques taken from the portfolio. See frmmvtrakostotales.h.
#include "data/recordset.h"
#include "lookup/def_qconsulta.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/mod_global_consultas.h"
#include "payment/frmmvtrakostotales.h"
#include "payment/frmmvtrakostotales_p.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/editor_celdas.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "session/globales.h"
#include "voucher/ast.h"

using namespace pantalla_totales;
using namespace columna_pago;

namespace {

// The editor's data field, length and tag for each grid column.
struct PropiedadesColumna {
  // The bound field picks the validation rule in CampoValida, and EditorKeyDown tests it to decide
  // whether the amounts must be worked out again.
  const char* campo;
  int largo;
  // Selects the look-up that CmdConsultar opens for the column; an empty tag leads to the list of
  // payment means.
  const char* tag;
};
// Indexed directly by grid column, so the order here must follow the column numbers: entry 0 is
// the account, 4 the series, 7 the amount. Columns past the last entry get no properties.
constexpr PropiedadesColumna kPropiedades[] = {
    {"MP_Cuenta", 200, ""},          {"MP_Descripcion", 0, ""},
    {"MP_Banco", 4, "V_TA_BANCOS"},  {"", 0, ""},
    {"MP_Serie", 8, "Serie"},        {"MP_Comprobante", 0, ""},
    {"MP_Vencimiento", 10, "FECHA"}, {"MP_Importe", 0, ""},
    {"MP_CLEARING", 0, ""},
};

// Cash and card lines carry no cheque data. CeldaBloqueada uses this to lock those cells and
// EditKeyCode to jump over them. The description the look-ups return in d is not used.
bool EsEfectivoOTarjeta(const std::string& cuenta) {
  std::string d;
  return ast::EsCuentaEfectivo(cuenta, d, "") || ast::EsCuentaTarjeta(cuenta, d, "");
}

}  // namespace

void FrmMvTrakosTotales::TextPropiedades(Control& control, int Col) {
  const std::string nombre = Recorta(control.Name());
  if (!Igual(nombre, "TxtEdit2") && !Igual(nombre, "TXTAUX1") && !Igual(nombre, "TXTAUX2")) return;
  // Cleared before the range check, so a column outside the table, such as 9, leaves the control
  // with no field, tag or length instead of those of the previous column.
  control.SetDataField("").SetTag("").SetMaxLength(0);
  if (Col < 0 || Col >= static_cast<int>(std::size(kPropiedades))) return;
  const PropiedadesColumna& p = kPropiedades[Col];
  control.SetDataField(p.campo).SetMaxLength(p.largo).SetTag(p.tag);
}

// True when the operator may not open the cell. The answer depends on the account code already in
// the line and on whether the voucher is a purchase, so the same column can be open on one line
// and locked on the next.
bool FrmMvTrakosTotales::CeldaBloqueada(int fila, int col) const {
  const bool compras = r_.pEsProveedores;
  if (col == MP_Descripcion || col == Banco) return true;
  if (compras && col == AuxMedioDePago) return true;
  const std::string cuenta = Recorta(grilla_->TextMatrix(fila, MP_Cuenta));
  const bool datosCheque = col == MP_Banco || col == MP_Serie || col == MP_Comprobante ||
                           col == MP_Vencimiento || col == MP_CLEARING;
  if (datosCheque && EsEfectivoOTarjeta(cuenta)) return true;
  // On purchases, a cheque that is not the company's own comes from the portfolio: AgregaCheque
  // fills its due date, amount and clearing, so they are not typed here.
  if (compras && (col == MP_Vencimiento || col == MP_Importe || col == MP_CLEARING)) {
    std::string d, codigo;
    if (ast::EsCuentaCheque(cuenta, d, "") && !ast::EsCuentaChequePropio(cuenta, codigo, "", d))
      return true;
  }
  // Series and clearing do not apply to lines paid with another voucher. The codes that mark such
  // lines differ: CB and NC on sales, PG and NCC on purchases.
  const bool sinSerie = col == MP_Serie || col == MP_CLEARING;
  if (sinSerie && !compras && (Igual(cuenta, "CB") || Igual(cuenta, "NC"))) return true;
  if (sinSerie && compras && (Igual(cuenta, "PG") || Igual(cuenta, "NCC"))) return true;
  return false;
}

// Moves to the account cell of the next line, adding one when the current line is the last. With
// Rows 3 and Row 2, 2 < 2 fails, so Rows becomes 4 and Row 3.
void FrmMvTrakosTotales::SiguienteLinea() {
  Grilla& g = *grilla_;
  if (g.Row() < g.Rows() - 1) {
    g.SetRow(g.Row() + 1);
  } else {
    g.SetRows(g.Rows() + 1);
    g.SetRow(g.Rows() - 1);
  }
  g.SetCol(MP_Cuenta);
}

// Opening a cell has three outcomes: a locked cell does nothing, an amount that is worked out
// elsewhere sends the cursor to the next line, and any other cell gets the editor laid over it.
void FrmMvTrakosTotales::MsflexGridEdt(int KeyAscii) {
  Pasos p("MSFLEXGRIDEDT", ReportaDBSinFoco);
  Grilla& g = *grilla_;
  bool sigue = true;
  p([&] { sigue = !CeldaBloqueada(g.Row(), g.Col()); });
  if (!sigue) return;
  p([&] {
    if (g.Col() != MP_Importe) return;
    // The amount of a foreign-currency line comes from its quantity and
    // rate, that of a card line with a surcharge from its instalments.
    if (Monto(g.TextMatrix(g.Row(), Moneda)) > 1) {
      SiguienteLinea();
      if (!r_.pEsProveedores && r_.pEsFacturaContado) MediosPagoDefault();
      sigue = false;
      return;
    }
    const std::string& obs = g.TextMatrix(g.Row(), Observaciones);
    if (!obs.empty() && obs[0] == '@') {
      SiguienteLinea();
      sigue = false;
    }
  });
  if (!sigue || !p) return;
  // The grids' one in-place editor: laid over the cell (the grid scrolled
  // when the cell lies below it), its first text from the typed key.
  p([&] {
    // The editor is bound to the column before it takes text and focus, because validation and
    // look-up both go by its field and tag.
    TextPropiedades(*editor_, g.Col());
    EditorCeldas::ColocaSobreCelda(g, *editor_);
  });
  p([&] { EditorCeldas::TextoInicial(g, *editor_, KeyAscii); });
  p([&] { Foco(*editor_); });
}

// Enter follows a path set by the kind of line. Cash or card: columns 0, 7, next line. Vouchers CB
// and NC: 0, 2, 4, 5, 7, next line. Others, such as cheques: 0, 2, 4, 5, 6, 7, 8, next line.
void FrmMvTrakosTotales::EditKeyCode(int KeyCode, int /*Shift*/) {
  Pasos p("EditKeyCode", ReportaDBSinFoco);
  Grilla& g = *grilla_;
  switch (KeyCode) {
    case tecla::Enter:
      // The grid's focus writes the editor's text into the cell first.
      p([&] { Foco(g); });
      p([&] {
        // Read after the focus change, so this is the code just typed and not the one the cell
        // held before.
        const std::string cuenta = Recorta(g.TextMatrix(g.Row(), MP_Cuenta));
        const bool comprobante = Igual(cuenta, "NC") || Igual(cuenta, "CB");
        switch (g.Col()) {
          case MP_CLEARING:
            SiguienteLinea();
            break;
          case MP_Cuenta:
            g.SetCol(EsEfectivoOTarjeta(cuenta) ? MP_Importe : MP_Banco);
            break;
          case MP_Banco:
            g.SetCol(MP_Serie);
            break;
          case MP_Comprobante:
            g.SetCol(comprobante ? MP_Importe : MP_Vencimiento);
            break;
          case MP_Importe:
            if (EsEfectivoOTarjeta(cuenta) || comprobante) {
              SiguienteLinea();
            } else {
              g.SetCol(MP_CLEARING);
            }
            break;
          default:
            // Reached from the series and the due date, whose next cell is simply the column to
            // the right; the test keeps the cursor inside the grid.
            if (g.Col() + 1 < g.Cols()) g.SetCol(g.Col() + 1);
            break;
        }
      });
      break;
    case tecla::Escape:
      // Hidden before the focus moves: GrillaGotFocus copies the text only from a visible editor,
      // so in this order the typed text is dropped and the cell keeps its value.
      p([&] { editor_->SetVisible(false); });
      p([&] { Foco(g); });
      break;
    case tecla::Up:
      p([&] { Foco(g); });
      p([&] {
        if (g.Row() > g.FixedRows()) g.SetRow(g.Row() - 1);
      });
      break;
    case tecla::Down:
      p([&] { Foco(g); });
      p([&] {
        // Down stops at the last line without adding one, unlike Enter, and returns to the account
        // column; Up keeps the column.
        if (g.Row() < g.Rows() - 1) {
          g.SetRow(g.Row() + 1);
          g.SetCol(MP_Cuenta);
        }
      });
      break;
    default:
      break;
  }
  p([&] { EditorCeldas::AjustaDesplazamiento(g); });
}

void FrmMvTrakosTotales::MsflexKey(int KeyCode) {
  Pasos p("MSFlexGrid1_KeyDown", ReportaDB);
  if (KeyCode == tecla::Delete) {
    p([&] { PagoCpteMPVaciaLinea(grilla_->Row()); });
  } else if (KeyCode == tecla::Insert) {
    // The empty line goes in just below the current one.
    p([&] { grilla_->AddItem("", grilla_->Row() + 1); });
  }
}

// Validates first and moves the cursor only if the text was accepted; a refused text leaves the
// cursor on its cell to be corrected.
void FrmMvTrakosTotales::EditorKeyDown(int& KeyCode, int Shift) {
  if (!gControles().EsTeclaConfirma(KeyCode)) return;
  CampoValida(*editor_);
  // Field and row are saved before EditKeyCode, which moves the cursor and so may bind the editor
  // to another column; afterwards they would describe the new cell.
  const std::string campo = editor_->DataField();
  const bool valido = !mHayError;
  const int fila = grilla_->Row();
  if (valido) EditKeyCode(KeyCode, 0);
  // A card's account gives its line the amount (with the surcharge of its
  // instalments) as soon as it is taken: what is still due changes then,
  // not only when an amount is typed.
  const bool conImporte =
      valido && Igual(campo, "MP_CUENTA") && Monto(grilla_->TextMatrix(fila, MP_Importe)) != 0;
  if (Igual(campo, "MP_IMPORTE") || conImporte) MediosPagoDefault();
  (void)Shift;
}

// This is where an edit is committed when focus returns to the grid: the visible editor's text
// goes into the current cell and the totals are taken again. With the editor hidden there is
// nothing to write.
void FrmMvTrakosTotales::GrillaGotFocus() {
  mCampoActivo = editor_;
  TextPropiedades(*editor_, grilla_->Col());
  if (!editor_->Visible()) return;
  grilla_->SetText(editor_->Text());
  editor_->SetVisible(false);
  bool error = false;
  ObtieneTotales(error);
}

// Covers a change of cell while the editor is still open: the text goes to the cell being left.
// Hiding the editor then keeps the same text from being written again into the next cell.
void FrmMvTrakosTotales::GrillaLeaveCell() {
  if (!editor_->Visible()) return;
  grilla_->SetText(editor_->Text());
  editor_->SetVisible(false);
}

// Binds the editor even while it is closed, so the look-up key works on the cell under the cursor
// without opening it first.
void FrmMvTrakosTotales::GrillaEnterCell() {
  TextPropiedades(*editor_, grilla_->Col());
  mCampoActivo = editor_;
}

void FrmMvTrakosTotales::EditorGotFocus() {
  editor_->SetBackColor(gColorFondo).SetForeColor(gColorLetra);
  mCampoActivo = editor_;
  TextPropiedades(*editor_, grilla_->Col());
}

// ---- look-up key and cheques in portfolio ---------------------------------------

void FrmMvTrakosTotales::CmdConsultar() {
  // The focus handlers keep this pointer; it is null until a field has been entered, and then
  // there is nothing to look up.
  if (!mCampoActivo) return;
  Control& control = *mCampoActivo;
  const std::string tag = Recorta(control.Tag());
  std::string valor;
  if (tag.empty()) {
    valor = ModGlobalConsultas::ConsultaMediosPagoUsuario();
  } else if (Igual(tag, "SERIE")) {
    // The cheque portfolio is offered on purchases only, where cheques received are handed on as
    // payment.
    if (!r_.pEsProveedores) return;
    Lib_ClsCons3& c = gConsultas();
    c.CampoDevuelto = "NROCOMPROBANTEBANCARIO";
    // The look-up object is shared, so the columns left by an earlier search are cleared. Banco
    // must be added first, because its value is read back at position 0.
    c.CmpsDevueltos.clear();
    c.CmpsDevueltos.push_back("Banco");
    c.CmpsDevueltos.push_back("ChPropio");
    c.ConsultaSearch(
        std::string(" SELECT V_ChequesEnCartera.VENCIMIENTO,V_ChequesEnCartera.IMPORTE,"
                    "V_ChequesEnCartera.IdBanco AS Banco, ") +
            " ISNULL(V_ChequesEnCartera.CuentaOrigen,V_ChequesEnCartera.CUENTA) AS Cuenta,"
            "ISNULL(MA_CUENTAS1.DESCRIPCION, MA_CUENTAS.DESCRIPCION) AS cDescripcion, " +
            " V_ChequesEnCartera.NroComprobanteBancario, V_ChequesEnCartera.ChPropio FROM "
            "V_ChequesEnCartera LEFT OUTER JOIN MA_CUENTAS MA_CUENTAS1 ON "
            "V_ChequesEnCartera.CuentaOrigen = MA_CUENTAS1.CODIGO LEFT " +
            " Outer Join MA_CUENTAS ON V_ChequesEnCartera.Cuenta = MA_CUENTAS.Codigo ORDER BY "
            "V_ChequesEnCartera.VENCIMIENTO",
        &c.CmpsDevueltos, false);
    const std::string numero = c.ValorDevuelto.ComoTexto();
    // Nothing was chosen: the line stays as it was.
    if (numero.empty()) return;
    std::string banco;
    if (c.Valores && !c.Valores->empty()) banco = c.Valores->at(0).ComoTexto();
    AgregaCheque(banco, numero);
    if (!Recorta(numero).empty()) {
      // The cell keeps the series the portfolio's cheque gave it when the
      // editor writes its text back.
      control.SetText(grilla_->TextMatrix(grilla_->Row(), MP_Serie));
      int k = tecla::Down;
      EditorKeyDown(k, 0);
      k = tecla::Insert;
      EditorKeyDown(k, 0);
    }
    return;
  } else if (Igual(tag, "V_TA_BANCOS")) {
    Lib_ClsCons3& c = gConsultas();
    c.CampoDevuelto = "IDBANCO";
    c.ConsultaSearch("SELECT DESCRIPCION,IDBANCO FROM V_TA_BANCOS ORDER BY DESCRIPCION");
    valor = Recorta(c.ValorDevuelto.ComoTexto());
    control.SetText(valor);
  } else if (Igual(tag, "FECHA")) {
    // The due date: the date box of the utility library, the cell's text offered.
    std::string fecha = Recorta(control.Text());
    if (gUtil().PideFecha(fecha)) control.SetText(fecha);
  } else {
    std::string tabla = tag, campos, devuelto, segunda;
    Def_QConsulta::ConsultaTabla(tabla, campos, devuelto, segunda, false, "");
  }
  // The date branch leaves valor empty and has already written its own result, so writing valor
  // here would erase the date.
  if (!Igual(tag, "Fecha") && !Igual(tag, "SERIE")) control.SetText(Recorta(valor));
  if (&control == editor_) {
    // The editor must be visible before the simulated Enter, because GrillaGotFocus copies only a
    // visible editor's text into the cell.
    editor_->SetVisible(true);
    Foco(*editor_);
    int k = tecla::Enter;
    EditorKeyDown(k, 0);
  } else if (&control == aux1_) {
    int k = tecla::Enter;
    // For the strip's code box, the simulated Enter takes the chosen code as if the operator had
    // typed it.
    TxtAux1_KeyPress(k);
  }
}

void FrmMvTrakosTotales::AgregaCheque(const std::string& CodBanco, const std::string& NroCheque) {
  Grilla& g = *grilla_;
  // The first hyphen splits series from number: "A-123" gives series "A" and number "123". Without
  // a hyphen the series is blank and the whole text is the number.
  const size_t guion = NroCheque.find('-');
  Recordset rs;
  gDB().AbrirRecordset("SELECT * FROM V_ChequesEnCartera Where IdBanco = " +
                           SQLTexto(gUtil().CompletaCodigo(CodBanco, 4)) +
                           " and NroComprobanteBancario = " + SQLTexto(Recorta(NroCheque)),
                       rs, nullptr, 0, 1);
  // A cheque not found in the portfolio leaves the line untouched; the recordset is closed on this
  // path too.
  if (rs.State() != ad::StateOpen || rs.Eof()) {
    gDB().CierraRecordset(rs);
    return;
  }
  const int f = g.Row();
  auto texto = [&](const char* columna) { return gUtil().NuloATexto(rs(columna).Value()); };
  g.SetTextMatrix(f, MP_Banco, CodBanco);
  g.SetTextMatrix(f, MP_Serie, guion == std::string::npos ? "" : NroCheque.substr(0, guion));
  g.SetTextMatrix(f, MP_Comprobante,
                  guion == std::string::npos ? NroCheque : NroCheque.substr(guion + 1));
  g.SetTextMatrix(f, MP_Importe, texto("Importe"));
  g.SetTextMatrix(f, MP_Vencimiento, texto("Vencimiento"));
  g.SetTextMatrix(f, MP_CLEARING, texto("Clearing"));
  g.SetTextMatrix(f, Banco,
                  gDB().DatosTabla("V_TA_BANCOS", CodBanco, "DESCRIPCION", "IDBANCO").ComoTexto());
  // The portfolio holds the account's CODIGO, while the grid's account column works with its
  // optional code, hence the translation.
  g.SetTextMatrix(
      f, MP_Cuenta,
      gDB().DatosTabla("MA_CUENTAS", texto("Cuenta"), "CodigoOpcional", "Codigo").ComoTexto());
  g.SetTextMatrix(f, AuxCuentaOrigen, texto("CuentaOrigen"));
  // Leaves a further line at the end of the grid for the next payment.
  g.SetRows(g.Rows() + 1);
  // The same cheque on another line: that line goes, this one keeps it.
  int otra = 0;
  // Compared only now because the search needs the account, bank, series and number just written
  // to this line.
  if (PagoCpteMPDuplicado(Recorta(g.TextMatrix(f, MP_Cuenta)), Recorta(g.TextMatrix(f, MP_Banco)),
                          g.TextMatrix(f, MP_Serie), g.TextMatrix(f, MP_Comprobante), otra)) {
    Prompt().MsgBox("El Cheque Informado Ya fue Cargado en la Fila " + std::to_string(otra),
                    msg::OKOnly);
    PagoCpteMPVaciaLinea(otra);
  }
  gDB().CierraRecordset(rs);
}
