// The cost-centre distribution dialog; see frmconfirmaccosto.h.
#include "sales/frmconfirmaccosto.h"

#include <string>

#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "platform/forms/tipos_formulario.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "session/mod_global_formularios.h"

namespace {

// Data field names indexed by grid column; the empty ones belong to columns 0 and 2, which are not
// edited.
const char* const kCampos[] = {"", "CCosto", "", "Porcentaje", "Importe"};

}  // namespace

// The distribution is held by reference and changed in place, so it must outlive the form.
FrmConfirmaCCosto::FrmConfirmaCCosto(DistribucionCCosto& distribucion, const Servicios& servicios)
    : Formulario("FrmConfirmaCCosto"), d_(distribucion), servicios_(servicios) {
  SetCaption("Confirmación de Centros de Costo");
  SetBorderStyle(3);
  SetShowInTaskbar(false);
  SetKeyPreview(true);
  Move(0, 0, 7305, 3765);
  Agrega(TipoControl::Label, "LblTitulo", 15, 0, 7290, 375)
      .SetBackColor(0xC0C0C0)
      .SetAlignment(2)
      .SetFontBold(true);
  Agrega(TipoControl::Label, "lblCuenta", 15, 375, 5685, 300)
      .SetCaption("...")
      .SetBackColor(0xC0FFFF)
      .SetFontBold(true);
  Agrega(TipoControl::Label, "lblImporte", 5715, 375, 1545, 285)
      .SetCaption("...")
      .SetBackColor(0xC0FFFF)
      .SetAlignment(1)
      .SetFontBold(true);
  Agrega(TipoControl::ComboBox, "cboTablasDist", 15, 705, 7290, 315);
  Grilla& g = AgregaGrilla("FgCCosto", 0, 1020, 7290, 2355);
  g.SetCols(5).SetRows(1).SetFixedRows(1).SetFixedCols(0);
  // Widths: six, eight, the rest, ten and ten capital X of the form's font.
  const int anchos[] = {720, 960, 7290 - 720 - 960 - 1200 - 1200 - 400, 1200, 1200};
  for (int c = 0; c < 5; ++c) g.SetColWidth(c, anchos[c]);
  g.SetColAlignment(3, 1).SetColAlignment(4, 1);
  Agrega(TipoControl::TextBox, "txtEdit2", 0, 0, 960, 255).SetVisible(false);
  Agrega(TipoControl::CommandButton, "CmdAceptar", 720, 3450, 1575, 255)
      .SetCaption("[F2]  Aceptar");
  Agrega(TipoControl::CommandButton, "CmdConsultar", 2880, 3450, 1575, 255)
      .SetCaption("[F5]  Consultar");
  Agrega(TipoControl::CommandButton, "CmdCancelar", 5010, 3450, 1575, 255)
      .SetCaption("[ESC] Cancelar")
      .SetCausesValidation(false);  // Escape is the form's key: it first closes an open editor

  PoliticaEditorCeldas p;
  // Row 0 holds the headings; columns 0 and 2 are shown but not typed.
  p.Editable = [](int fila, int col) { return fila >= 1 && (col == 1 || col == 3 || col == 4); };
  p.Propiedades = [](Control& e, int col) {
    if (col != 1 && col != 3 && col != 4) return;
    e.SetDataField(kCampos[col]).SetMaxLength(col == 1 ? 4 : 0).SetTag(col == 1 ? "CCOSTO" : "");
  };
  p.Valida = [this](Control& e) { return ValidaEditor(e); };
  p.Mueve = [this](int k) { Mueve(k); };
  // Created after the grid and the text box, because it works on both.
  editor_ = std::make_unique<EditorCeldas>(*this, g, Ctrl("txtEdit2"), std::move(p));

  Load = [this] {
    Pasos::SaltandoFallos("Form_Load")([&] { ModGlobalFormularios::AplicaIconoYEstilo(*this); });
    Centra();
  };
  // Setting the key to 0 marks it as used. Combinations with a shift key are left alone.
  KeyDown = [this](int& k, int shift) {
    if (shift != 0) return;
    if (k == tecla::F2) {
      k = 0;
      CmdAceptar_Click();
    } else if (k == tecla::F5) {
      k = 0;
      CmdConsultar_Click();
    } else if (k == tecla::Escape) {
      k = 0;
      if (editor_->Abierto())
        editor_->Descarta();
      else
        CmdCancelar_Click();
    }
  };
  g.KeyDown = [this, &g](int& k, int) {
    // While a cell editor is open, Delete and Insert do not touch the rows.
    if (editor_->Abierto()) return;
    if (k == tecla::Delete && g.Rows() > 1) {
      k = 0;
      // The grid is taken into the distribution first, because Muestra rewrites the grid from it
      // and would lose whatever was not taken.
      TomaGrilla();
      if (g.Row() > 1) {
        // The rows are rebuilt without the current one. With rows 0 to 3 and row 2 current, the
        // headings and rows 1 and 3 are copied, and the old row 3 becomes row 2.
        LineasComprobante nuevas(5);
        for (int c = 0; c < 5; ++c) nuevas.SetTextMatrix(0, c, d_.Filas().TextMatrix(0, c));
        for (int f = 1; f < d_.Filas().Rows(); ++f) {
          if (f == g.Row()) continue;
          const int n = nuevas.AgregaLinea();
          for (int c = 0; c < 5; ++c) nuevas.SetTextMatrix(n, c, d_.Filas().TextMatrix(f, c));
        }
        d_.Filas() = nuevas;
      } else {
        for (int c = 0; c < 5; ++c) d_.Filas().SetTextMatrix(1, c, "");
      }
      // Keeps the same row number, or the new last row when the deleted one was last.
      const int fila = std::min(g.Row(), d_.Filas().Rows() - 1);
      Muestra();
      if (fila >= 1) g.SetRow(fila);
    } else if (k == tecla::Insert) {
      k = 0;
      TomaGrilla();
      d_.AgregaFila();
      Muestra();
      g.SetRow(g.Rows() - 1).SetCol(1);
    }
  };
  Ctrl("cboTablasDist").Click = [this] {
    Control& c = Ctrl("cboTablasDist");
    // A selection made by Muestra is ignored here; otherwise showing the form would load the table
    // again over the rows already there.
    if (eligiendo_ || c.ListIndex() < 0) return;
    d_.EligeTabla(c.List(c.ListIndex()));
    Muestra();
  };
  Ctrl("CmdAceptar").Click = [this] { CmdAceptar_Click(); };
  Ctrl("CmdConsultar").Click = [this] { CmdConsultar_Click(); };
  Ctrl("CmdCancelar").Click = [this] { CmdCancelar_Click(); };
  // The window's close box is a cancel, as "[ESC] Cancelar".
  QueryUnload = [this](bool& cancelar, int modo) {
    // Only the close box is caught; the unload that Confirma requests goes through.
    if (modo != modo_descarga::Cerrado) return;
    // The unload is refused and the form merely hidden, so that Confirma can still read gCancelar
    // and then unload it.
    cancelar = true;
    CmdCancelar_Click();
  };
}

FrmConfirmaCCosto::~FrmConfirmaCCosto() = default;

// Redraws everything from the distribution. Call TomaGrilla first if the grid may hold newer
// values.
void FrmConfirmaCCosto::Muestra() {
  Ctrl("LblTitulo").SetCaption(d_.Titulo);
  Ctrl("lblCuenta").SetCaption(d_.TextoCuenta);
  Ctrl("lblImporte").SetCaption(d_.TextoImporte);
  Control& lista = Ctrl("cboTablasDist");
  // The list of tables is filled once; later calls keep the operator's selection.
  if (lista.ListCount() == 0) {
    for (const std::string& t : d_.TablasDistribucion()) lista.AddItem(t);
    // The table the split came from stands selected; its rows are already loaded.
    for (int i = 1; i < lista.ListCount(); ++i)
      if (IgualesSinCaso(lista.List(i), d_.TablaElegida)) {
        // Setting the index raises the list's Click, which the flag holds off.
        eligiendo_ = true;
        lista.SetListIndex(i);
        eligiendo_ = false;
      }
  }
  Grilla& g = Grid("FgCCosto");
  const LineasComprobante& filas = d_.Filas();
  g.SetRows(filas.Rows());
  for (int f = 0; f < filas.Rows(); ++f)
    for (int c = 0; c < 5; ++c) g.SetTextMatrix(f, c, filas.TextMatrix(f, c));
  // Moves the current row off the headings as soon as there is a data row.
  if (g.Rows() > 1 && g.Row() < 1) g.SetRow(1);
}

void FrmConfirmaCCosto::TomaGrilla() {
  const Grilla& g = Grid("FgCCosto");
  d_.Filas() = LineasComprobante::Copia(g);
}

void FrmConfirmaCCosto::Rechaza(const std::string& texto) const {
  Servicios::Requiere(servicios_.prompt, "prompt")
      .MsgBox(texto, msg::Critical, "Aviso al operador...");
}

bool FrmConfirmaCCosto::ValidaEditor(Control& editor) {
  Grilla& g = Grid("FgCCosto");
  // The check works on the distribution's rows, so they must first match what the grid shows.
  TomaGrilla();
  const int fila = g.Row(), col = g.Col();
  const std::string aviso = d_.ValidaCelda(fila, col, editor.Text());
  if (!aviso.empty()) {
    Rechaza(aviso);
    return false;
  }
  // The check leaves the accepted value in the distribution, so the editor takes it from there and
  // not from the raw text.
  editor.SetText(d_.Filas().TextMatrix(fila, col));
  // The check may also have changed other cells of the row. They are copied back, except the
  // edited column, whose value is in the editor.
  for (int c = 0; c < 5; ++c)
    if (c != col) g.SetTextMatrix(fila, c, d_.Filas().TextMatrix(fila, c));
  return true;
}

// Enter runs through columns 1, 3 and 4 and then to column 1 of the next row. On the last row it
// first appends one: from row 2 of a 3-row grid it adds row 3 and goes there.
void FrmConfirmaCCosto::Mueve(int k) {
  Grilla& g = Grid("FgCCosto");
  if (k == tecla::Enter) {
    if (g.Col() == 4) {
      if (g.Row() == g.Rows() - 1) {
        // Taken before the append, since Muestra redraws all the rows.
        TomaGrilla();
        d_.AgregaFila();
        Muestra();
      }
      g.SetRow(g.Row() + 1).SetCol(1);
    } else if (g.Col() == 1) {
      g.SetCol(3);
    } else {
      g.SetCol(g.Col() + 1);
    }
  } else if (k == tecla::Up) {
    if (g.Row() > 1) g.SetRow(g.Row() - 1);
  } else if (k == tecla::Down) {
    if (g.Row() < g.Rows() - 1) g.SetRow(g.Row() + 1).SetCol(0);
  }
  editor_->AjustaDesplazamiento();
}

void FrmConfirmaCCosto::CmdAceptar_Click() {
  // A cell still being edited is confirmed first; if it is refused the dialog stays open and
  // nothing else is checked.
  if (!editor_->ConfirmaPendiente()) return;
  TomaGrilla();
  int mala = 0;
  const std::string aviso = d_.ValidaFilas(mala);
  // Shown before the result is looked at, so the grid has the rows as the check left them, and the
  // selection of the bad row below comes after the redraw.
  Muestra();
  if (!aviso.empty()) {
    Grid("FgCCosto").SetRow(mala).SetCol(1);
    Rechaza(aviso);
    return;
  }
  TipoImporte porcentaje, importe;
  // The totals are tested only once each row has passed; both sums come back to be quoted in the
  // message.
  if (!d_.Validato(porcentaje, importe)) {
    Servicios::Requiere(servicios_.prompt, "prompt")
        .MsgBox(d_.AvisoLimites(porcentaje, importe), msg::Critical, "ATENCIÓN");
    return;
  }
  // The answer is kept twice: Confirma reads the form's flag, and the distribution carries its
  // own.
  gCancelar = false;
  d_.gCancelar = false;
  // Hiding ends the modal Show in Confirma while the form and its grid still exist.
  Hide();
}

// Rows already taken into the distribution are not restored, so callers must go by the flag and
// not by the rows.
void FrmConfirmaCCosto::CmdCancelar_Click() {
  gCancelar = true;
  d_.gCancelar = true;
  Hide();
}

void FrmConfirmaCCosto::CmdConsultar_Click() {
  Grilla& g = Grid("FgCCosto");
  // The look-up applies only to the cost-centre column of a data row.
  if (g.Col() != 1 || g.Row() < 1) return;
  Lib_ClsCons3& c = gConsultas();
  c.CampoDevuelto = "Codigo";
  c.ConsultaSearch("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo", nullptr, true);
  const std::string codigo = c.ValorDevuelto.ComoTexto();
  size_t a = codigo.find_first_not_of(' ');
  // A blank answer means nothing was chosen, and the cell stays as it was.
  if (a == std::string::npos) return;
  const std::string elegido = codigo.substr(a, codigo.find_last_not_of(' ') - a + 1);
  // The chosen code is put in through the editor and confirmed like typed text, so it passes
  // ValidaEditor and the cursor moves on as after Enter.
  editor_->Abre(tecla::Enter);
  Control& e = Ctrl("txtEdit2");
  e.SetText(elegido);
  editor_->Confirma(tecla::Enter);
}

bool CCostoConfirmado::Confirma(DistribucionCCosto& distribucion) {
  FrmConfirmaCCosto f(distribucion, servicios_);
  f.Carga();
  // The form is filled before the modal Show, which returns only when it has been hidden.
  f.Muestra();
  f.gCancelar = false;
  f.Show(true);
  const bool aceptado = !f.gCancelar;
  // The grid is read before the unload, and only for an accepted dialog.
  if (aceptado) f.TomaGrilla();
  f.Descarga();
  return aceptado;
}

std::optional<std::string> DistribuyeCentrosCosto(const Contexto& ctx, const Servicios& servicios,
                                                  const std::vector<FilaAsiento>& filas) {
  // Each entry row is copied into the form the splitter works with: entry number and sequence as
  // text, the day as dd/mm/yyyy.
  std::vector<LineaCCosto> lineas;
  for (const FilaAsiento& f : filas) {
    LineaCCosto l;
    l.Cuenta = f.Cuenta;
    l.Importe = f.Importe;
    l.Periodo = f.Periodo;
    l.NumeroAsiento = std::to_string(f.NroAsiento);
    l.DebeHaber = f.DebeHaber;
    l.TipoReg = f.TipoReg;
    l.Moneda = f.Moneda;
    l.Fecha = Regional::Formato(f.Dia, "dd/mm/yyyy");
    l.TC = f.TC;
    l.Sucursal = f.Sucursal;
    l.Numero = f.Numero;
    l.Letra = f.Letra;
    l.Secuencia = std::to_string(f.Secuencia);
    lineas.push_back(std::move(l));
  }
  // Declared before the splitter, which receives its address and calls it back for confirmation.
  CCostoConfirmado dialogo(servicios);
  ClsCCosto cc(ctx, &dialogo);
  // An empty script means there is nothing to split; it is kept distinct from the nullopt of a
  // cancelled dialog.
  if (!cc.HayCuentasCC(lineas)) return std::string();
  std::string script = cc.SCriptCCosto(true, "");
  // The trimmed copy serves only the comparison with the cancel mark; the script itself is
  // returned untouched.
  std::string t = script;
  while (!t.empty() && (t.back() == ' ' || t.back() == '\r' || t.back() == '\n')) t.pop_back();
  while (!t.empty() && (t.front() == ' ' || t.front() == '\r' || t.front() == '\n')) t.erase(0, 1);
  if (IgualesSinCaso(t, "CANCELADO")) return std::nullopt;
  return script;
}
