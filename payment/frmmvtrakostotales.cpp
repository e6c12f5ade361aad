// The totals and payment screen: its controls, its life (load, activation,
// tab changes, the keys of the whole screen), acceptance and cancel, and the
// total boxes of the totals tab. See frmmvtrakostotales.h.
#include "payment/frmmvtrakostotales.h"

#include <filesystem>

#include "data/recordset.h"
#include "payment/cajon_dinero.h"
#include "payment/frmmvtrakostotales_p.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"
#include "voucher/lineas_pago.h"

using namespace pantalla_totales;

namespace {

// Twips of the controls of each row of the totals tab.
constexpr int kAltoFila = 290, kPaso = 310;
// Left edges and widths in twips of the four columns of a row. Each column ends a little before
// the next begins: the label at 120 + 3100 = 3220, the percentage at 4030, the discount at 5150
// and the right column at 6350, short of the discounts frame at 6420. Widening one means moving
// those after it.
constexpr int kXEtiqueta = 120, kAnchoEtiqueta = 3100;
constexpr int kXMedio = 3250, kAnchoMedio = 780;
constexpr int kXImporte = 4080, kAnchoImporte = 1070;
constexpr int kXDerecha = 5200, kAnchoDerecha = 1150;
// Colours hold blue in the high byte and red in the low one, the reverse of the RGB order of web
// colours: 0x0000FF is red and 0xFF0000 is blue.
constexpr long kAzulOscuro = 0x800000, kRojo = 0x0000FF, kAzul = 0xFF0000;

// Where each total box stands: its row on the totals frame and its column.
struct Ubicacion {
  // Index of the box in campos_ and in the control array TxtFields.
  int campo;
  int fila;
  int x, ancho;
};

// The cascaded discounts are not in this table, as ConstruyeSolapaTotales places them in their own
// frame. An index of campo_total placed in neither keeps a null pointer in campos_, while the
// set-up loop goes through all the indices up to kCantidad.
constexpr Ubicacion kUbicaciones[] = {
    {campo_total::PorcentDescuento1, 0, kXMedio, kAnchoMedio},
    {campo_total::ImpDescuento1, 0, kXImporte, kAnchoImporte},
    {campo_total::SubServicios, 0, kXDerecha, kAnchoDerecha},
    {campo_total::PorcentDescuento1 + 1, 1, kXMedio, kAnchoMedio},
    {campo_total::ImpDescuento1 + 1, 1, kXImporte, kAnchoImporte},
    {campo_total::SubArticulos, 1, kXDerecha, kAnchoDerecha},
    {campo_total::PorcentDescuento1 + 2, 2, kXMedio, kAnchoMedio},
    {campo_total::ImpDescuento1 + 2, 2, kXImporte, kAnchoImporte},
    {campo_total::SubOtrosConceptos, 2, kXDerecha, kAnchoDerecha},
    {campo_total::Parcial, 3, kXDerecha, kAnchoDerecha},
    {campo_total::PorcentDescuento, 4, kXMedio, kAnchoMedio},
    {campo_total::ImpDescuento, 4, kXImporte, kAnchoImporte},
    {campo_total::SubTOTAL, 4, kXDerecha, kAnchoDerecha},
    {campo_total::NetoGravado, 5, kXDerecha, kAnchoDerecha},
    {campo_total::NetoNoGravado, 6, kXDerecha, kAnchoDerecha},
    {campo_total::AlicIva, 7, kXMedio, kAnchoMedio},
    {campo_total::ImporteIVA, 7, kXDerecha, kAnchoDerecha},
    {campo_total::AlicIVARec, 8, kXMedio, kAnchoMedio},
    {campo_total::ImpIVARec, 8, kXDerecha, kAnchoDerecha},
    {campo_total::AlicIVA2, 9, kXMedio, kAnchoMedio},
    {campo_total::ImpIVA2, 9, kXDerecha, kAnchoDerecha},
    {campo_total::AlicIVA3, 10, kXMedio, kAnchoMedio},
    {campo_total::ImpIVA3, 10, kXDerecha, kAnchoDerecha},
    {campo_total::ITC, 11, kXImporte, kAnchoImporte},
    {campo_total::ImpuestoInt, 11, kXDerecha, kAnchoDerecha},
    {campo_total::PercepIVA, 12, kXDerecha, kAnchoDerecha},
    {campo_total::PercepIb, 13, kXDerecha, kAnchoDerecha},
    {campo_total::TOTAL, 14, kXDerecha, kAnchoDerecha},
};

// The row labels (lblTotales) with their rows.
struct Etiqueta {
  // Index in the control array lblTotales, which the discounts frame shares: it takes 11 to 20, so
  // a new label here needs a number outside that range.
  int indice;
  int fila;
  const char* caption;
};
// Starts at row 3 because rows 0 to 2 have named labels of their own, whose captions the load
// replaces from the settings.
constexpr Etiqueta kEtiquetas[] = {
    {0, 3, "Parcial"},
    {1, 4, "Descuento %"},
    {8, 5, "Neto Gravado"},
    {9, 6, "Neto No Gravado"},
    {3, 7, "Alicuota IVA %"},
    {4, 8, "Alicuota IVA Recargo (R.No Insc.)  % "},
    {21, 9, "Alicuota IVA Adicional%"},
    {2, 10, "Alicuota IVA Adicional%"},
    {7, 11, "Impuestos Internos"},
    {5, 12, "Percepción IVA"},
    {6, 13, "Percepción Ingresos Brutos"},
    {10, 14, "TOTAL"},
};

// Rows of the totals frame, with room for the three rules.
int TopFila(int fila) {
  // Each rule passed pushes the rows below it down by 60 twips. Row 2 stands at 100 + 620 = 720,
  // row 3 at 100 + 930 + 60 = 1090, row 7 at 100 + 2170 + 120 = 2390 and row 11 at 100 + 3410 +
  // 180 = 3690. The limits 3, 7 and 11 must agree with the rows where ConstruyeSolapaTotales draws
  // the rules.
  int regla = fila >= 3 ? 1 : 0;
  if (fila >= 7) ++regla;
  if (fila >= 11) ++regla;
  return 100 + fila * kPaso + regla * 60;
}

// The picture of a shortcut by the name its setting gives: an image file of
// that name in the folder "imagenes" of the program folder; none otherwise.
std::string ImagenAtajo(const std::string& nombre) {
  // The name is tried first as written, for settings that already carry the extension, and then
  // with each extension in turn; the first file found wins.
  for (const char* ext : {"", ".png", ".bmp", ".jpg"}) {
    std::string ruta = BuscaSinCaso(UneRuta(UneRuta(CarpetaPrograma(), "imagenes"), nombre + ext));
    // With the error code, a path that does not exist or cannot be read gives false instead of
    // throwing, and the search goes on. A folder of that name does not count as a picture.
    std::error_code error;
    if (std::filesystem::is_regular_file(ruta, error)) return ruta;
  }
  return {};
}

}  // namespace

// The controls are built here and not in the load, so they exist before anything is shown or
// loaded. The handlers capture this, so the object must stay at its address for as long as they
// can be called.
FrmMvTrakosTotales::FrmMvTrakosTotales() : Formulario("FrmMvTrakosTotales") {
  ConstruyeControles();
  Load = [this] { CargaFormulario(); };
  Activate = [this] { Activacion(); };
  KeyDown = [this](int& tecla, int shift) { TeclaFormulario(tecla, shift); };
  // The Enter of Shift+Enter changed the tab: it types nothing afterwards.
  KeyPress = [this](int& caracter) {
    if (caracter == tecla::Enter && enter_consumido_) caracter = 0;
    // The mark lasts for a single key press: whatever key arrives, it is lowered, so a later Enter
    // works as usual.
    enter_consumido_ = false;
  };
}

FrmMvTrakosTotales::~FrmMvTrakosTotales() = default;

// Each call of the returned function makes a new screen, so no typed text or counter passes from
// one voucher to the next.
FabricaPantallaTotales FrmMvTrakosTotales::Fabrica() {
  return [] { return std::make_shared<FrmMvTrakosTotales>(); };
}

// ---- controls ----------------------------------------------------------------

void FrmMvTrakosTotales::ConstruyeControles() {
  SetCaption("Totales");
  SetBorderStyle(1);
  SetShowInTaskbar(false);
  // The form sees the keys before the box that has the focus; without this F2, F5 and Shift+Enter
  // would not reach TeclaFormulario from inside a box.
  SetKeyPreview(true);
  Move(0, 0, 9510, 6525);
  Centra();

  solapas_ = &Agrega(TipoControl::TabStrip, "SSTab1", 60, 60, 9390, 5640);
  solapas_->SetTabs({"&Totales", "Carga de &Medios de pago"});
  solapas_->Click = [this] { CambioSolapa(); };

  // The tab strip is made before the two tabs, since their controls name SSTab1 as their
  // container.
  ConstruyeSolapaTotales();
  ConstruyeSolapaPagos();

  Control& aceptar = Agrega(TipoControl::CommandButton, "CmdAceptar", 2940, 5790, 1695, 435);
  aceptar.SetCaption("[F2]  Aceptar").SetFontBold(true);
  aceptar.Click = [this] { PulsaAceptar(); };
  Control& cancelar = Agrega(TipoControl::CommandButton, "CmdCancelar", 4875, 5790, 1695, 435);
  // Without validation on this button, a box holding a wrong value does not hold back the operator
  // who wants to leave.
  cancelar.SetCaption("[ESC] Cancelar").SetCancel(true).SetCausesValidation(false);
  cancelar.Click = [this] { Cancelar(); };
}

// Places the boxes from kUbicaciones and the cascaded discounts from a loop, then gives all of
// them their common properties and handlers in one pass. That pass must stay after both groups are
// created, because it reaches the boxes by index.
void FrmMvTrakosTotales::ConstruyeSolapaTotales() {
  Control& marco = Agrega(TipoControl::Frame, "FrameTot", 60, 420, 9270, 5160);
  marco.SetContainer("SSTab1", 0);
  auto enMarco = [](Control& c) -> Control& { return c.SetContainer("FrameTot"); };

  // Sized before the boxes are made so that each pointer can be stored at its own index, in
  // whatever order the table lists them.
  campos_.assign(campo_total::kCantidad, nullptr);
  for (const Ubicacion& u : kUbicaciones) {
    Control& c = AgregaElemento(TipoControl::TextBox, "TxtFields", u.campo, u.x, TopFila(u.fila),
                                u.ancho, kAltoFila);
    campos_[static_cast<size_t>(u.campo)] = &enMarco(c);
  }
  // The cascaded discounts of purchases, in their own frame on the right.
  Control& dtos = Agrega(TipoControl::Frame, "FrameDtos", 6420, 60, 2790, 3400);
  dtos.SetContainer("FrameTot").SetCaption("Descuentos Múltiples");
  // Five rows, each with its percentage and its subtotal. The label indices run from 11 to 15 and
  // from 16 to 20, clear of those in kEtiquetas. The last row starts at 300 + 4 * 310 = 1540 and
  // ends at 1830, above the rule at 1920.
  for (int i = 0; i < 5; ++i) {
    const int top = 300 + i * kPaso;
    AgregaElemento(TipoControl::Label, "lblTotales", 11 + i, 60, top + 30, 680, kAltoFila)
        .SetCaption("% Dto " + std::to_string(i + 1))
        .SetContainer("FrameDtos");
    Control& porc = AgregaElemento(TipoControl::TextBox, "TxtFields",
                                   campo_total::PorcMDescuento1 + i, 750, top, 520, kAltoFila);
    campos_[static_cast<size_t>(campo_total::PorcMDescuento1 + i)] =
        &porc.SetContainer("FrameDtos");
    AgregaElemento(TipoControl::Label, "lblTotales", 16 + i, 1300, top + 30, 760, kAltoFila)
        .SetCaption("Subtotal")
        .SetContainer("FrameDtos");
    Control& imp = AgregaElemento(TipoControl::TextBox, "TxtFields",
                                  campo_total::ImpMDescuento1 + i, 2070, top, 660, kAltoFila);
    campos_[static_cast<size_t>(campo_total::ImpMDescuento1 + i)] = &imp.SetContainer("FrameDtos");
  }
  Agrega(TipoControl::Label, "lblRegla", 60, 1920, 2670, 15)
      .SetBackColor(0x808080)
      .SetContainer("FrameDtos");
  Agrega(TipoControl::Label, "lblLineaDtos", 60, 2000, 2670, kAltoFila)
      .SetCaption("...")
      .SetContainer("FrameDtos");
  Agrega(TipoControl::Label, "lblDescuentoObtenido", 60, 2400, 2670, kAltoFila)
      .SetCaption("DESCUENTO OBTENIDO")
      .SetFontBold(true)
      .SetContainer("FrameDtos");
  Agrega(TipoControl::Label, "lblTotalDescontado", 60, 2720, 2670, kAltoFila)
      .SetCaption("0")
      .SetAlignment(1)
      .SetFontBold(true)
      .SetContainer("FrameDtos");

  // The index is captured by value, so each handler keeps its own i after the loop has ended.
  for (int i = 0; i < campo_total::kCantidad; ++i) {
    Control& c = TxtFields(i);
    c.SetDataField(campo_total::DataField(i)).SetText("0.00").SetAlignment(1);
    // This is the starting lock. The load sets it again for the taxes, nets and subtotals,
    // depending on whether the voucher is a supplier's, and ReconstruyeManual unlocks TOTAL.
    c.SetLocked(campo_total::BloqueadoDeDiseno(i));
    c.GotFocus = [this, i] { CampoGotFocus(i); };
    c.LostFocus = [this, i] { CampoLostFocus(i); };
    c.KeyDown = [this, i](int& k, int s) { CampoKeyDown(i, k, s); };
    c.KeyPress = [this, i](int& k) { gControles().FiltraTecla(TxtFields(i), k); };
    // The flag that would hold the focus is left untouched. The result of CampoValida is read from
    // mHayError by the methods that need it, such as CampoKeyDown and DatosValidos.
    c.Validate = [this, i](bool&) { CampoValida(TxtFields(i)); };
  }
  for (int i : {campo_total::SubServicios, campo_total::SubArticulos,
                campo_total::SubOtrosConceptos, campo_total::TOTAL})
    TxtFields(i).SetBackColor(kAmarilloClaro);

  for (const Etiqueta& e : kEtiquetas) {
    AgregaElemento(TipoControl::Label, "lblTotales", e.indice, kXEtiqueta, TopFila(e.fila) + 30,
                   kAnchoEtiqueta, kAltoFila)
        .SetCaption(e.caption)
        .SetContainer("FrameTot");
  }
  // The labels of the two additional VAT rows name their rate, so the load
  // shows or hides each row with its fields.
  Ctrl("lblTotales", 21).SetDataField("AlicIva2");
  Ctrl("lblTotales", 2).SetDataField("AlicIva3");
  const char* const tipos[3][2] = {{"lbldescServicios", "Servicios"},
                                   {"lbldescArticulos", "Artículos"},
                                   {"LblOtrosConceptos", "Otros Conceptos"}};
  // The label indices of lblPorcDto follow k, so the load can show or hide each one together with
  // the two discount boxes of the same row.
  for (int k = 0; k < 3; ++k) {
    Agrega(TipoControl::Label, tipos[k][0], kXEtiqueta, TopFila(k) + 30, 1500, kAltoFila)
        .SetCaption(tipos[k][1])
        .SetContainer("FrameTot");
    AgregaElemento(TipoControl::Label, "lblPorcDto", k, 2500, TopFila(k) + 30, 700, kAltoFila)
        .SetCaption("% Dto")
        .SetAlignment(1)
        .SetContainer("FrameTot");
  }
  for (int k = 0; k < 3; ++k) {
    // The rule goes 40 twips above the row, in the space that TopFila leaves: for row 3 that is
    // 1090 - 40 = 1050, between the foot of row 2 at 1010 and the top of row 3 at 1090.
    const int top = TopFila(k == 0 ? 3 : k == 1 ? 7 : 11) - 40;
    AgregaElemento(TipoControl::Label, "lblRegla", k, kXEtiqueta, top, 6230, 15)
        .SetBackColor(0x808080)
        .SetContainer("FrameTot");
  }
  // The box is created although it is hidden, because ValorNoPasarACosto reads its value by name.
  Agrega(TipoControl::CheckBox, "ChkNoPasarACosto", kXEtiqueta, 4800, 5000, 240)
      .SetCaption("** sin uso aqui ** No trasladar el Dto Total a Costos")
      .SetVisible(false)
      .SetContainer("FrameTot");
}

// A payment is typed in the strip (aux1_ for the code, aux2_ for the amount) or in the grid, where
// the single box editor_ serves every column. The controls are made first and their events set
// afterwards, since the handlers of one control use the others.
void FrmMvTrakosTotales::ConstruyeSolapaPagos() {
  auto enSolapa = [](Control& c) -> Control& { return c.SetContainer("SSTab1", 1); };
  enSolapa(Agrega(TipoControl::Label, "LBLTOTAL", 120, 450, 4500, 480))
      .SetCaption("Total   0.00")
      .SetFontName("Arial")
      .SetFontSize(18)
      .SetFontBold(true)
      .SetForeColor(color::Blanco)
      .SetBackColor(kAzulOscuro);
  enSolapa(Agrega(TipoControl::Label, "lblVuelto", 4740, 450, 4530, 480))
      .SetFontName("Arial")
      .SetFontSize(18)
      .SetFontBold(true)
      .SetForeColor(color::Blanco)
      .SetBackColor(kRojo)
      .SetAlignment(2);

  const struct {
    const char* nombre;
    const char* caption;
    int x, ancho;
  } titulos[] = {{"lblTitCodigo", "CODIGO", 1560, 1500},
                 {"lblTitDetalle", "DETALLE", 3100, 4740},
                 {"lblTitImporte", "IMPORTE", 7880, 1390}};
  for (const auto& t : titulos) {
    enSolapa(Agrega(TipoControl::Label, t.nombre, t.x, 1020, t.ancho, 240))
        .SetCaption(t.caption)
        .SetFontBold(true)
        .SetAlignment(2)
        .SetForeColor(color::Blanco)
        .SetBackColor(kAzulOscuro);
  }
  aux1_ = &enSolapa(Agrega(TipoControl::TextBox, "TxtAux1", 1560, 1290, 1500, 405));
  aux1_->SetDataField("codigo").SetMaxLength(250).SetFontName("Arial").SetFontSize(12).SetFontBold(
      true);
  enSolapa(Agrega(TipoControl::Label, "LblDescAux", 3100, 1290, 3690, 405))
      .SetCaption("...")
      .SetFontName("Arial")
      .SetFontSize(12)
      .SetFontBold(true)
      .SetForeColor(color::Blanco)
      .SetBackColor(kAzulOscuro);
  enSolapa(Agrega(TipoControl::CommandButton, "CmdCorrigeTJ", 6830, 1290, 1010, 405))
      .SetCaption("&Corrige")
      .SetTabStop(false);
  aux2_ = &enSolapa(Agrega(TipoControl::TextBox, "TxtAux2", 7880, 1290, 1390, 405));
  aux2_->SetDataField("Cantidad")
      .SetAlignment(1)
      .SetFontName("Arial")
      .SetFontSize(12)
      .SetFontBold(true);

  // Two columns of five shortcuts: i = 7 goes to x = 120 + 700 = 820 and y = 1020 + 3 * 640 =
  // 2940.
  for (int i = 0; i < 10; ++i) {
    const int x = 120 + (i % 2) * 700, y = 1020 + (i / 2) * 640;
    enSolapa(AgregaElemento(TipoControl::Image, "ImgMP", i, x, y, 660, 600)).SetBackColor(0xE0E0E0);
    enSolapa(AgregaElemento(TipoControl::Label, "LblCod", i, x, y + 180, 660, 240))
        .SetFontName("Arial")
        .SetFontSize(9)
        .SetFontBold(true)
        .SetAlignment(2);
    // The code lies over the picture, so both answer the click with the same index; otherwise a
    // click on the letters would do nothing.
    Ctrl("ImgMP", i).Click = [this, i] { ImgMP_Click(i); };
    Ctrl("LblCod", i).Click = [this, i] { ImgMP_Click(i); };
  }

  enSolapa(Agrega(TipoControl::Label, "lblTitMedios", 1560, 1780, 7710, 240))
      .SetCaption("Medios de Pago")
      .SetFontBold(true)
      .SetForeColor(color::Blanco)
      .SetBackColor(kAzulOscuro);
  grilla_ = &AgregaGrilla("MSFlexGrid2", 1560, 2020, 7710, 1830);
  // A smaller letter, so that the captions of the cheque columns fit their widths.
  enSolapa(*grilla_).SetFontSize(7);
  // One box for the whole grid: TextPropiedades has to be called with the current column before a
  // key is filtered or a text is checked in it, or it would be judged by the rules of another
  // column.
  editor_ = &enSolapa(Agrega(TipoControl::TextBox, "txtEdit2", 1560, 2020, 600, 240));
  editor_->SetVisible(false).SetTabStop(false);

  Control& marco = enSolapa(Agrega(TipoControl::Frame, "FrmTotales", 1560, 3900, 7710, 1230));
  marco.SetCaption("TOTALES");
  const struct {
    const char* nombre;
    const char* caption;
    int columna, fila;
  } totales[] = {{"TxtTot_Creditos", "Anticipos/N.Creditos Aplicados", 0, 0},
                 {"TxtTot_Descuentos", "Importe Descuentos Otorgados", 0, 1},
                 {"TxtTot_Debitos", "Comprobantes                      ", 0, 2},
                 {"TxtTot_Cobrado", "Total Medios de Pago       ", 1, 0},
                 {"TxtImporteRecargo", "Importe Recargo ", 1, 1},
                 {"TxtAnticipo", "Anticipo a Generar", 1, 2}};
  for (const auto& t : totales) {
    // The left group ends at 90 + 2650 + 50 + 1050 = 3840, before the right group begins at 3900.
    const int x = t.columna == 0 ? 90 : 3900, y = 240 + t.fila * 320;
    const int etiqueta = t.columna == 0 ? 2650 : 2000;
    Agrega(TipoControl::Label, std::string("lbl") + t.nombre, x, y + 30, etiqueta, 280)
        .SetCaption(Recorta(t.caption))
        .SetContainer("FrmTotales");
    // TxtTot_Descuentos is the one box of this frame that the operator can type in and reach with
    // Tab; the others show amounts written by the program.
    Agrega(TipoControl::TextBox, t.nombre, x + etiqueta + 50, y, t.columna == 0 ? 1050 : 1200, 290)
        .SetAlignment(1)
        .SetLocked(std::string(t.nombre) != "TxtTot_Descuentos")
        .SetTabStop(std::string(t.nombre) == "TxtTot_Descuentos")
        .SetContainer("FrmTotales");
  }
  Ctrl("TxtImporteRecargo").SetEnabled(false);

  enSolapa(Agrega(TipoControl::CommandButton, "CmdConsulta", 120, 5220, 1380, 330))
      .SetCaption("[F5] Consultar")
      .SetCausesValidation(false)
      .SetTabStop(false);
  enSolapa(Agrega(TipoControl::CheckBox, "ChkImprimeCobranza", 1560, 5240, 2200, 300))
      .SetCaption("&Imprimir Recibo")
      .SetTabStop(false);
  // The timer is created stopped, and TickLector runs on its ticks once it has been enabled.
  Agrega(TipoControl::Timer, "Timer1").SetEnabled(false);

  // Events of the strip, the grid and its editor.
  aux1_->GotFocus = [this] {
    // The grid's editor is left before the strip takes over, so that an edit in a cell does not
    // stay open behind it.
    DejaEditorGrilla();
    aux1_->SetBackColor(gColorFondo).SetForeColor(gColorLetra);
    Ctrl("CmdCorrigeTJ").SetVisible(false);
    // The whole text is selected, so typing replaces it. The length comes from Utf8Largo and not
    // from size(), because a letter such as ñ takes two bytes in UTF-8.
    aux1_->SetSelStart(0).SetSelLength(static_cast<int>(Utf8Largo(Recorta(aux1_->Text()))));
    aux2_->SetBackColor(color::Blanco);
    // While the code box has the focus, the current cell is the first column of the last row, not
    // the cell where the operator last was.
    grilla_->SetRow(grilla_->Rows() - 1);
    grilla_->SetCol(0);
    TextPropiedades(*aux1_, 0);
    mCampoActivo = aux1_;
  };
  aux1_->KeyDown = [this](int& k, int s) { TxtAux1KeyDown(k, s); };
  aux1_->KeyPress = [this](int& k) { TxtAux1_KeyPress(k); };
  // A changed text is a code not yet taken, so leaving the box may take it; without this, a second
  // code would be passed over as if it were the first.
  aux1_->Change = [this] { mCodigoTomado = false; };
  aux1_->Validate = [this](bool&) {
    // The code is taken when the operator leaves the box; not again when
    // the box passes the focus on itself, nor when a change of tab moves
    // the focus away from it or through it.
    if (mCodigoTomado || cambiando_solapa_ || procesando_codigo_ || !aux1_->PuedeRecibirFoco())
      return;
    // Leaving the box counts as pressing Enter in it. The handler takes the key by reference and
    // can change it, hence the local variable.
    int k = tecla::Enter;
    TxtAux1_KeyPress(k);
  };
  // Makes the same LostFocus handler for the three boxes. The capture refers to the control itself
  // and not to the parameter, so it holds for as long as the control exists.
  auto sinColor = [](Control& c) {
    return [&c] { c.SetBackColor(color::Blanco).SetForeColor(color::Negro); };
  };
  aux1_->LostFocus = sinColor(*aux1_);
  aux2_->LostFocus = sinColor(*aux2_);
  editor_->LostFocus = sinColor(*editor_);
  aux2_->GotFocus = [this] {
    DejaEditorGrilla();
    aux2_->SetBackColor(gColorFondo).SetForeColor(gColorLetra);
    aux2_->SetSelStart(0).SetSelLength(static_cast<int>(Utf8Largo(Recorta(aux2_->Text()))));
    aux1_->SetBackColor(color::Blanco);
    // An amount needs its code first: with an empty code box, the focus goes back to it.
    if (Recorta(aux1_->Text()).empty()) Foco(*aux1_);
  };
  aux2_->KeyPress = [this](int& k) { TxtAux2KeyPress(k); };
  grilla_->EnterCell = [this] { GrillaEnterCell(); };
  grilla_->LeaveCell = [this] { GrillaLeaveCell(); };
  grilla_->GotFocus = [this] { GrillaGotFocus(); };
  grilla_->KeyDown = [this](int& k, int) {
    // MsflexKey runs first, so the column read in the next line is the one that is current after
    // the key.
    MsflexKey(k);
    TextPropiedades(*editor_, grilla_->Col());
    mCampoActivo = editor_;
    editor_->SetText(Recorta(editor_->Text()));
  };
  grilla_->KeyPress = [this](int& k) {
    // The editor gets the rules of the column before the key opens it, and the same key is then
    // filtered by those rules: the first character of an edit is checked like the rest.
    TextPropiedades(*editor_, grilla_->Col());
    MsflexGridEdt(k);
    gControles().FiltraTecla(*editor_, k);
  };
  grilla_->DblClick = [this] {
    // A double click starts the edit as if Space had been pressed on the cell.
    MsflexGridEdt(tecla::Space);
    mCampoActivo = editor_;
    TextPropiedades(*editor_, grilla_->Col());
  };
  editor_->GotFocus = [this] { EditorGotFocus(); };
  editor_->KeyDown = [this](int& k, int s) { EditorKeyDown(k, s); };
  editor_->KeyPress = [this](int& k) {
    TextPropiedades(*editor_, grilla_->Col());
    mCampoActivo = editor_;
    gControles().FiltraTecla(*editor_, k);
  };
  Ctrl("CmdConsulta").Click = [this] {
    // As with F5, a look-up that fails leaves the screen as it was.
    try {
      CmdConsultar();
    } catch (const ErrorEjecucion&) {
      // The look-up's failure was shown where it happened.
    }
  };
  Ctrl("CmdCorrigeTJ").Click = [this] { CorrigeTarjeta(); };
  Ctrl("Timer1").Timer = [this] { TickLector(); };
}

// ---- the totals class's interface -------------------------------------------

void FrmMvTrakosTotales::Asegura() { Carga(); }

// The field goes by its data field name. The screen is loaded first because the load writes the
// total boxes and sets the state of some of them, which would undo a change made before it.
void FrmMvTrakosTotales::HabilitaCampoTotal(const std::string& campo, bool habilitado) {
  Asegura();
  Campo(campo).SetEnabled(habilitado);
}

void FrmMvTrakosTotales::PonTextoCampoTotal(const std::string& campo, const std::string& texto) {
  Asegura();
  Campo(campo).SetText(texto);
}

void FrmMvTrakosTotales::SolapaTotalesVisible(bool visible) {
  Asegura();
  solapas_->SetTabVisible(0, visible);
  // Hiding the tab in view would leave the operator on a hidden page, so the payment tab comes
  // forward, provided that it is visible itself.
  if (!visible && solapas_->Tab() == 0 && solapas_->TabVisible(1)) solapas_->SetTab(1);
}

// Reads the box without loading the screen: the constructor has already made it, and the load does
// not set its value.
int FrmMvTrakosTotales::ValorNoPasarACosto() const { return Ctrl("ChkNoPasarACosto").Value(); }

std::string FrmMvTrakosTotales::TextoCaja(const std::string& nombre) const {
  // Reading a box may need the load, which changes the screen, hence the cast in a const method.
  // It holds as long as the object itself was not declared const.
  const_cast<FrmMvTrakosTotales*>(this)->Asegura();
  return Ctrl(nombre).Text();
}

void FrmMvTrakosTotales::PonTextoCaja(const std::string& nombre, const std::string& texto) {
  Asegura();
  Ctrl(nombre).SetText(texto);
}

// The answer to the dialog is left in r_.pAcepto, which Aceptar sets and Cancelar clears.
void FrmMvTrakosTotales::MuestraModal() { Show(true); }

Control& FrmMvTrakosTotales::Campo(const std::string& campo) const {
  const int i = campo_total::Indice(campo);
  // An unknown name gives a negative index; it stops here with an error that names the field,
  // before it can be used to reach a box.
  if (i < 0)
    throw ErrorEjecucion(340, "El elemento " + campo + " de la matriz de controles no existe");
  return TxtFields(i);
}

LineasPago FrmMvTrakosTotales::LineasDePago() const {
  LineasPago lineas;
  // Row 0 holds the headings, so the lines start at 1. Rows still blank are returned as well, and
  // the caller has to expect them.
  for (int f = 1; f < grilla_->Rows(); ++f) lineas.push_back(Linea(f));
  return lineas;
}

LineaPago FrmMvTrakosTotales::Linea(int fila) const {
  LineaPago l;
  // Stops at the smaller of the two counts, so a grid that has not yet been given all its columns
  // is not read past its last one.
  for (int c = 0; c < columna_pago::kCantidad && c < grilla_->Cols(); ++c)
    l[c] = grilla_->TextMatrix(fila, c);
  return l;
}

// ---- small helpers ----------------------------------------------------------

void FrmMvTrakosTotales::Foco(Control& c) {
  // Moving the focus is a courtesy: error 5, raised when a control cannot take it at that moment,
  // is passed over, and any other error goes on to the caller. This lets callers ask for the focus
  // without first checking whether the tab is visible.
  try {
    SetFocus(c);
  } catch (const ErrorEjecucion& e) {
    if (e.Info().Number != 5) throw;
  }
}

void FrmMvTrakosTotales::MuestraMensaje(const std::string& texto) {
  // Besides telling the operator, this leaves the mark that PulsaAceptar and DatosValidos look at
  // after calling a check. They lower it themselves before they start.
  mHayError = true;
  Prompt().MsgBox(texto, msg::Critical | msg::OKOnly, kAviso);
}

std::string FrmMvTrakosTotales::Fmt(TipoImporte importe) const {
  return calculo_.Formateado(importe);
}

TipoImporte FrmMvTrakosTotales::Caja(const char* nombre) const {
  return gUtil().TextoAMoneda(Ctrl(nombre).Text());
}

// The text in the box is the value that counts: each reading converts it again, so the sums use
// the decimals shown on the screen.
TipoImporte FrmMvTrakosTotales::ValorCampo(int indice) const {
  return gUtil().TextoAMoneda(Recorta(TxtFields(indice).Text()));
}

// Writes just the texts that the calculation filled in; a box whose text was not set keeps what it
// had.
void FrmMvTrakosTotales::EscribeTextos(const TextosTotales& t) {
  for (int i = 0; i < campo_total::kCantidad; ++i) {
    if (t.campos[static_cast<size_t>(i)]) TxtFields(i).SetText(*t.campos[static_cast<size_t>(i)]);
  }
  if (t.totalDescontado) Ctrl("lblTotalDescontado").SetCaption(*t.totalDescontado);
  if (t.debitos) Ctrl("TxtTot_Debitos").SetText(*t.debitos);
  if (t.notaAnticipo) {
    // The note takes over the label of the third VAT row, replacing its caption, colour and letter
    // size.
    Ctrl("lblTotales", 2).SetForeColor(color::Amarillo).SetFontSize(9).SetCaption(*t.notaAnticipo);
  }
}

void FrmMvTrakosTotales::CalcularTotales(bool CalcularIVA, bool /*RecalculaNeto*/) {
  // The load itself calls this method, so asking for the load again while it is under way must
  // have no effect, or the two would call each other without end.
  Asegura();
  // Read again on each calculation, so a change of the setting takes effect without reopening the
  // screen.
  e_.mUsaMultiplesDescuentosCompras = AjusteSi("UsaMultiplesDescuentosCompras");
  TextosTotales t;
  // The fields written before a failing step keep their texts.
  try {
    calculo_.Calcula(r_, e_, CalcularIVA, t);
  } catch (...) {
    EscribeTextos(t);
    throw;
  }
  EscribeTextos(t);
}

// ---- life ----------------------------------------------------------------------

void FrmMvTrakosTotales::CargaFormulario() {
  using namespace campo_total;
  // The order of the steps matters: settings before rates, original amounts before the first
  // calculation, and that calculation before anything reads the boxes. Each return inside a step
  // leaves that step alone, not the load.
  Pasos p("Form_Load", ReportaDBSinFoco);
  // Declared outside the steps because one reads the setting and a later one uses it.
  bool usaDtoSolapa = false;
  p([&] {
    ModGlobalFormularios::AplicaIconoYEstilo(*this);
    gControles().AplicaEstiloFormulario(*this, false);
    mIntentosAceptar = 0;
  });
  p([&] {
    // A rate given by the caller is respected; just a zero or empty one is replaced by the
    // setting. The surcharge rate, on the other hand, comes from the setting every time.
    if (gUtil().TextoAMoneda(r_.pAlicIVA) == 0) r_.pAlicIVA = ModGlobal::Cfg("PIVA");
    r_.pAlicIVARec = ModGlobal::Cfg("PIVARec");
    mMedioPagoContado = ModGlobal::Cfg("MedioDePagoContado");
    usaDtoSolapa = AjusteSi("UsaDescuentoDiferencialPorSolapa");
    mCobranzaPFSoloEfectivo = AjusteSi("CobranzaPFSoloEfectivo");
    mAceptando = false;
  });
  p([&] {
    // The surcharge rate read in the step before survives for conditions 2 and 6 and becomes "0"
    // for the others. The comparison is between trimmed texts, not numbers.
    const std::string cond = Recorta(r_.pCondicionIVA);
    if (cond != "2" && cond != "6") r_.pAlicIVARec = "0";
  });
  p([&] {
    if (r_.pEsProveedores) {
      e_.mParcialOriginal = r_.pParcial;
      e_.mNetoGravadoOriginal = r_.pNetoGravado;
      e_.mNetoGravado2Original = r_.pNetoGravado2;
      e_.mNetoGravado3Original = r_.pNetoGravado3;
      e_.mNetoNoGravadoOriginal = r_.pNetoNoGravado;
    } else {
      // On a sale, the two additional VAT rows appear when they carry an amount above zero; rate,
      // amount and label are shown or hidden together.
      const bool iva2 = r_.pImporteIVA2 > 0, iva3 = r_.pImporteIVA3 > 0;
      TxtFields(AlicIVA2).SetVisible(iva2);
      TxtFields(ImpIVA2).SetVisible(iva2);
      Ctrl("lblTotales", 21).SetVisible(iva2);
      TxtFields(AlicIVA3).SetVisible(iva3);
      TxtFields(ImpIVA3).SetVisible(iva3);
      Ctrl("lblTotales", 2).SetVisible(iva3);
    }
  });
  p([&] {
    // These amounts have to be in e_ before the first CalcularTotales, which hands both r_ and e_
    // to the calculation.
    e_.mParcialOriginal = r_.pParcial;
    e_.mServiciosSinIVAOriginal = r_.pServiciosSinIVA;
    e_.mRepuestosSinIVAOriginal = r_.pRepuestosSinIVA;
    e_.mOtrosSinIVAOriginal = r_.pOtrosSinIVA;
    e_.mRecalculaIVA = e_.mRecalculaIVA2 = true;
  });
  p([&] { CalcularTotales(true, false); });
  p([&] {
    Ctrl("lbldescServicios").SetCaption(Propio(ModGlobal::Cfg("SolapaServicios")));
    Ctrl("lbldescArticulos").SetCaption(Propio(ModGlobal::Cfg("SolapaArticulos")));
    Ctrl("LblOtrosConceptos").SetCaption(Propio(ModGlobal::Cfg("SolapaOConceptos")));
  });
  p([&] {
    solapas_->SetTabVisible(1, !r_.pNoHabilitarMediosDePago);
    if (!r_.pNoHabilitarMediosDePago) {
      // Bringing the payment tab forward moves the focus. The flag is up for this block, so the
      // code box does not take a code as if the operator had left it.
      Bandera b(cambiando_solapa_);
      solapas_->SetTab(1);
    }
  });
  p([&] { InicializaGrids(); });
  p([&] {
    // Called by hand to set captions and focus for the starting tab. It comes after
    // InicializaGrids because it moves the current cell of the grid and may propose the payment
    // lines.
    CambioSolapa();
    r_.pCargoMediosDePago = false;
  });
  p([&] {
    TxtFields(AlicIva).SetVisible(!r_.pTieneTasaIVADiferencial);
    TxtFields(AlicIVARec).SetVisible(!r_.pTieneTasaIVADiferencial);
  });
  p([&] {
    for (int i : {ImporteIVA, ImpIVARec, ImpIVA2, ImpuestoInt, NetoGravado, NetoNoGravado,
                  PercepIVA, PercepIb, SubServicios, SubArticulos, SubOtrosConceptos})
      TxtFields(i).SetLocked(!r_.pEsProveedores);
  });
  p([&] {
    // The discounts of each kind appear on sales when the setting asks for them; on supplier
    // vouchers they stay hidden whatever the setting says.
    const bool ver = !r_.pEsProveedores && usaDtoSolapa;
    for (int k = 0; k < 3; ++k) {
      TxtFields(PorcentDescuento1 + k).SetVisible(ver);
      TxtFields(ImpDescuento1 + k).SetVisible(ver);
      Ctrl("lblPorcDto", k).SetVisible(ver);
    }
  });
  p([&] {
    // Taken after the first calculation, so they hold the texts the screen opens with.
    mPorcentDescuentoAnt = TxtFields(PorcentDescuento).Text();
    mPorcentDescuento1Ant = TxtFields(PorcentDescuento1).Text();
    mPorcentDescuento2Ant = TxtFields(PorcentDescuento1 + 1).Text();
    mPorcentDescuento3Ant = TxtFields(PorcentDescuento1 + 2).Text();
    mAlicIvaAnt = TxtFields(AlicIva).Text();
    mAlicIvaRecAnt = TxtFields(AlicIVARec).Text();
  });
  p([&] { TxtFields(Parcial).SetEnabled(r_.pEsProveedores); });
  p([&] { Ctrl("LBLTOTAL").SetCaption("Total :   " + Fmt(ValorCampo(TOTAL))); });
  p([&] {
    // With a rate of 1 or less, the total stays as the step before wrote it. Otherwise the amount
    // to collect is converted: a total of 100.00 at a rate of 2.5 becomes 250.00, in the heading
    // and in TxtTot_Debitos.
    if (r_.pCotizacion <= 1) return;
    r_.pTotalCobrarComanda = ValorCampo(TOTAL) * r_.pCotizacion;
    Ctrl("LBLTOTAL").SetCaption("Total :   " + Fmt(r_.pTotalCobrarComanda));
    Ctrl("TxtTot_Debitos").SetText(r_.pTotalCobrarComanda.Texto());
  });
  p([&] {
    // A cash invoice gets its proposed payment even with the payment tab hidden. This comes after
    // the conversion above, so TxtTot_Debitos already holds the converted amount.
    if (!solapas_->TabVisible(1) && !r_.pEsFacturaContado) return;
    MediosPagoDefault();
    Ctrl("lblVuelto").SetBackColor(color::Negro).SetForeColor(color::Blanco);
    aux1_->SetTabIndex(0);
    aux2_->SetTabIndex(1);
    Foco(*aux1_);
  });
  p([&] {
    SetCaption(r_.pCotizacion > 1 ? "Medios de Pago - Cotizacion Moneda: " + r_.pCotizacion.Texto()
                                  : std::string("Medios de Pago"));
  });
  // The settings run from MpMasUtilizados0 to MpMasUtilizados9, each giving a code and, through
  // the second argument, the name of its picture. A failed step ends the loop.
  for (int i = 0; i < 10 && p; ++i) {
    p([&] {
      std::string imagen;
      const std::string codigo =
          Recorta(ModGlobal::Cfg("MpMasUtilizados" + std::to_string(i), imagen));
      Control& img = Ctrl("ImgMP", i);
      Control& cod = Ctrl("LblCod", i);
      // A shortcut with no code is emptied in both places, caption and Tag, so that nothing of it
      // is left to use.
      if (codigo.empty()) {
        cod.SetCaption("");
        img.SetTag("");
        return;
      }
      if (!Recorta(imagen).empty()) img.SetPicture(ImagenAtajo(Recorta(imagen)));
      img.SetTag(codigo);
      cod.SetCaption(codigo);
    });
  }
  p([&] { Ctrl("CmdCorrigeTJ").SetVisible(false); });
}

void FrmMvTrakosTotales::Activacion() {
  if (r_.pTotalManual) Foco(TxtFields(campo_total::SubArticulos));
}

void FrmMvTrakosTotales::CambioSolapa() {
  // The flag stays up for the whole method, because the steps below move the focus several times
  // and the code box must not take its text for that.
  Bandera b(cambiando_solapa_);
  // Captions and focus only: what is stored is checked again on accepting.
  Pasos p = Pasos::SaltandoFallos("SSTab1_Click");
  p([&] { e_.mUsaMultiplesDescuentosCompras = AjusteSi("UsaMultiplesDescuentosCompras"); });
  p([&] { Ctrl("LBLTOTAL").SetCaption("Total :   " + Fmt(ValorCampo(campo_total::TOTAL))); });
  p([&] {
    if (solapas_->Tab() == 0) {
      SetCaption("Totales");
      return;
    }
    SetCaption("Totales - Carga de Medios de Pago");
    if (r_.pCotizacion > 1) {
      // Converted again because the total may have changed on the other tab. It has to be done
      // before the step below, which compares TxtTot_Debitos with the amount last proposed.
      r_.pTotalCobrarComanda = ValorCampo(campo_total::TOTAL) * r_.pCotizacion;
      Ctrl("LBLTOTAL").SetCaption("Total :   " + Fmt(r_.pTotalCobrarComanda));
      Ctrl("TxtTot_Debitos").SetText(r_.pTotalCobrarComanda.Texto());
    }
    Foco(*aux1_);
  });
  p([&] {
    // The totals tab changed what the vouchers total (a discount typed
    // there): the strip's proposal and the shortfall follow.
    if (solapas_->Tab() == 1 && Caja("TxtTot_Debitos") != debitosPropuestos_) MediosPagoDefault();
  });
  p([&] { gControles().AplicaEstiloFormulario(*this, false); });
  p([&] {
    // Last of the steps, so this request for the focus comes after the one made to aux1_ above and
    // after the styles are applied.
    if (solapas_->Tab() == 1) {
      grilla_->SetCol(0);
      Foco(*grilla_);
    } else {
      Foco(TxtFields(campo_total::PorcentDescuento));
    }
  });
}

void FrmMvTrakosTotales::TeclaFormulario(int& KeyCode, int Shift) {
  try {
    if (KeyCode == tecla::F5) {
      CmdConsultar();
    } else if (KeyCode == tecla::Escape) {
      Cancelar();
    } else if (KeyCode == tecla::F2) {
      PulsaAceptar();
    } else if (KeyCode == tecla::Enter && (Shift & tecla::ShiftMask)) {
      // The tab after the current one, or the first after the last. A
      // payment tab hidden for a sale that is not paid at the counter opens
      // too: whatever is typed there, the save keeps no collection for it.
      KeyCode = 0;
      // Clearing the key code does not stop the KeyPress that follows, so this mark tells that
      // handler to drop the Enter.
      enter_consumido_ = true;
      // The remainder goes round the tabs: with two of them, tab 1 leads to (1 + 1) % 2 = 0. The
      // check of n keeps a strip without tabs from dividing by zero.
      const int n = static_cast<int>(solapas_->Tabs().size());
      if (n > 0) solapas_->SetTab((solapas_->Tab() + 1) % n);
    }
  } catch (const ErrorEjecucion&) {
    // The screen's keys pass over their errors: the operator goes on.
  }
}

// ---- accept and cancel --------------------------------------------------------

bool FrmMvTrakosTotales::ValidaAlicuotasNetoGravado() const {
  using namespace campo_total;
  // The four rates are added because one of them is enough. A net of 100.00 with all rates at zero
  // is refused, and with a rate of 21 in any box it passes. When gCondIvaEmpresa is 5 or 7, no
  // rate is asked for.
  const TipoImporte tasas =
      ValorCampo(AlicIva) + ValorCampo(AlicIVARec) + ValorCampo(AlicIVA2) + ValorCampo(AlicIVA3);
  const TipoImporte neto = ValorCampo(NetoGravado);
  return !(tasas == 0 && neto != 0 && gCondIvaEmpresa != 5 && gCondIvaEmpresa != 7);
}

void FrmMvTrakosTotales::PulsaAceptar() {
  mAceptando = true;
  // A press that does not accept leaves the screen as it was before it:
  // the totals and the payment lines are worked out again as the operator
  // goes on (while accepting they are only judged).
  struct Sigue {
    bool& aceptando;
    // The destructor lowers the flag on every way out, the early returns and an exception
    // included.
    ~Sigue() { aceptando = false; }
  } sigue{mAceptando};
  if (!ValidaAlicuotasNetoGravado()) {
    Prompt().MsgBox("Datos no válidos, no puede haber neto gravado sin alícuotas de iva",
                    msg::Information, "Aviso al Usuario");
    return;
  }
  bool error = false;
  ObtieneTotales(error);
  if (error) return;
  // Nothing collected so far: before judging the payment as missing, what is still written in the
  // strip is taken as if the operator had pressed Enter there.
  if (Caja("TxtTot_Cobrado") == 0) {
    ObtieneTotales(error);
    if (error) return;
    // A code and an amount typed in the strip but not confirmed become a
    // line. One the strip refuses stops here: its box has told what is
    // wrong, and the operator's next keys go to the strip, not to a second
    // box about the same missing payment.
    if (!aux1_->Text().empty()) {
      int k = tecla::Enter;
      // Lowered before each attempt, so a failure left from an earlier check is not taken for a
      // refusal of this one.
      mHayError = false;
      TxtAux1_KeyPress(k);
      if (mHayError) return;
    }
    // The amount is looked at after the code has gone in, and its text is read at this point, not
    // before.
    if (!aux2_->Text().empty()) {
      int k = tecla::Enter;
      mHayError = false;
      TxtAux2KeyPress(k);
      if (mHayError) return;
    }
  }
  Aceptar();
}

// Checks, stores the boxes in r_, settles the surcharge and then either closes or brings the
// payment tab forward. Nothing is copied to r_ by CargarValores until DatosValidos has passed.
void FrmMvTrakosTotales::Aceptar() {
  bool error = false;
  ObtieneTotales(error);
  if (!DatosValidos()) {
    mAceptando = false;  // the screen goes on totalling, as before the press
    return;
  }
  CargarValores();
  r_.pImprimirRecibo = Ctrl("ChkImprimeCobranza").Value() == 1;
  r_.pAcepto = true;
  mAceptando = false;
  r_.pCargoMediosDePago = CargoMediosDePago();
  // The surcharge is added to what is owed: 1000.00 with 50.00 of surcharge becomes 1050.00. Its
  // box is then emptied, so the same amount is not added again if the screen stays open for
  // another press. The callback is optional and is tested before the call.
  if (r_.pCargoMediosDePago && Caja("TxtImporteRecargo") > 0) {
    TipoImporte recargo = Caja("TxtImporteRecargo");
    if (AgregoRegargo) AgregoRegargo(recargo);
    Ctrl("TxtTot_Debitos").SetText((Caja("TxtTot_Debitos") + recargo).Texto());
    Ctrl("TxtImporteRecargo").SetText("");
  }
  // The drawer opens when there are payments and their tab is in view. In any other case there is
  // no receipt to print, and the withholding totals are set to zero.
  if (solapas_->Tab() == 1 && r_.pCargoMediosDePago) {
    CajonDinero::Abre();
  } else {
    r_.pImprimirRecibo = false;
    r_.mTotalRetGan = r_.mTotalRetIB = r_.mTotalRetIVA = TipoImporte();
    if (solapas_->TabVisible(1)) {
      // The payment tab is shown for the first two presses; the third
      // accepts the voucher without payment lines.
      solapas_->SetTab(1);
      // The first press leaves 1 and the second 2, and both return with the screen open; the third
      // leaves 3 and goes on to Hide. The load sets the count back to zero.
      ++mIntentosAceptar;
      if (mIntentosAceptar < 3) return;
    }
  }
  Hide();
}

// Checks the total boxes and then the grid, line by line, and stops at the first failure. The row
// that failed stays as the current one, so the operator is left on the line to correct.
bool FrmMvTrakosTotales::DatosValidos() {
  mHayError = false;
  for (int i = 0; i < campo_total::kCantidad; ++i) {
    CampoValida(TxtFields(i));
    if (mHayError) return false;
  }
  using namespace columna_pago;
  for (int f = 1; f < grilla_->Rows(); ++f) {
    grilla_->SetRow(f);
    grilla_->SetCol(0);
    // With no code, a line whose amount is zero is a blank one and is skipped; with an amount, it
    // stops the acceptance.
    if (Recorta(grilla_->TextMatrix(f, MP_Cuenta)).empty()) {
      // A line with an amount and no means of payment pays nothing: it is
      // refused, never passed over in silence.
      if (Monto(grilla_->TextMatrix(f, MP_Importe)).EsCero()) continue;
      Prompt().MsgBox("La línea " + std::to_string(f) + " tiene un importe de " +
                          Fmt(Monto(grilla_->TextMatrix(f, MP_Importe))) +
                          " sin su medio de pago: escriba el código del medio de pago o "
                          "borre la línea.",
                      msg::Exclamation, "Aviso al Operador");
      mHayError = true;
      break;
    }
    // The cells are checked with the same method as typed text, through the grid's editor. Both
    // the text and the column's properties must be in place before each CampoValida, or a value
    // would be judged by the rules of the previous column.
    editor_->SetText(grilla_->TextMatrix(f, MP_Cuenta));
    TextPropiedades(*editor_, MP_Cuenta);
    CampoValida(*editor_);
    if (mHayError) break;
    TextPropiedades(*editor_, MP_Comprobante);
    editor_->SetText(grilla_->TextMatrix(f, MP_Comprobante));
    CampoValida(*editor_);
    if (mHayError) break;
    // The amount is passed through Monto first, so the check gets it in the plain form of an
    // amount and not as the grid shows it.
    editor_->SetText(Monto(grilla_->TextMatrix(f, MP_Importe)).Texto());
    TextPropiedades(*editor_, MP_Importe);
    CampoValida(*editor_);
    if (mHayError) break;
    editor_->SetText(grilla_->TextMatrix(f, MP_Vencimiento));
    TextPropiedades(*editor_, MP_Vencimiento);
    CampoValida(*editor_);
    if (mHayError) break;
  }
  return !mHayError;
}

void FrmMvTrakosTotales::CargarValores() {
  using namespace campo_total;
  // Percentages are read as double and amounts as TipoImporte, while the VAT rates below are
  // stored as the text of their boxes.
  auto doble = [&](int i) { return gUtil().TextoADoble(TxtFields(i).Text()); };
  r_.pParcial = ValorCampo(Parcial);
  r_.pDescuento = doble(PorcentDescuento);
  r_.pDescuento1 = doble(PorcentDescuento1);
  r_.pDescuento2 = doble(PorcentDescuento1 + 1);
  r_.pDescuento3 = doble(PorcentDescuento1 + 2);
  r_.pImporteDescuento = ValorCampo(ImpDescuento);
  r_.pImporteDescuento1 = ValorCampo(ImpDescuento1);
  r_.pImporteDescuento2 = ValorCampo(ImpDescuento1 + 1);
  r_.pImporteDescuento3 = ValorCampo(ImpDescuento1 + 2);
  r_.pSubtotal = ValorCampo(SubTOTAL);
  r_.pAlicIVA = TxtFields(AlicIva).Text();
  r_.pAlicIVARec = TxtFields(AlicIVARec).Text();
  r_.pImporteIVA = ValorCampo(ImporteIVA);
  r_.pImporteIVARec = ValorCampo(ImpIVARec);
  r_.pPercepcionIVA = ValorCampo(PercepIVA);
  r_.pPercepcionIBrutos = ValorCampo(PercepIb);
  r_.pImpuestoInterno = ValorCampo(ImpuestoInt);
  r_.pNetoGravado = ValorCampo(NetoGravado);
  r_.pNetoNoGravado = ValorCampo(NetoNoGravado);
  r_.pTotal = ValorCampo(TOTAL);
}

void FrmMvTrakosTotales::Cancelar() {
  // Cancelling stores nothing; each step is tried even after another failed.
  Pasos p = Pasos::SaltandoFallos("CmdCancelar_Click");
  p([&] {
    // Also undoes the pAcepto set by a press of accept that left the screen open; without this,
    // leaving with Cancel would still count as accepted.
    mAceptando = false;
    r_.pImprimirRecibo = false;
    r_.pAcepto = false;
  });
  p([&] { Hide(); });
  p([&] { Foco(*aux1_); });
}

// ---- the total boxes ------------------------------------------------------------

void FrmMvTrakosTotales::CampoGotFocus(int i) {
  Control& c = TxtFields(i);
  c.SetCausesValidation(true);
  c.SetBackColor(gColorFondo).SetForeColor(gColorLetra);
  gControles().SeleccionaTexto(c);
  // More than a matter of looks: for some boxes Resalta also stores their amount or works the
  // totals out again.
  Resalta(i, true);
}

void FrmMvTrakosTotales::CampoLostFocus(int i) {
  using namespace campo_total;
  // These are the same four boxes that ConstruyeSolapaTotales paints yellow; both lists must
  // change together, or a box would lose its colour after its first visit.
  const bool amarillo =
      i == SubServicios || i == SubArticulos || i == SubOtrosConceptos || i == TOTAL;
  TxtFields(i).SetBackColor(amarillo ? kAmarilloClaro : color::Blanco).SetForeColor(color::Negro);
  Resalta(i, false);
}

void FrmMvTrakosTotales::CampoKeyDown(int i, int& KeyCode, int Shift) {
  using namespace campo_total;
  if (!gControles().EsTeclaConfirma(KeyCode)) return;
  Control& c = TxtFields(i);
  // Checked here because the next steps depend on the result: with an error the focus stays in the
  // box.
  CampoValida(c);
  c.SetCausesValidation(true);
  if (!mHayError) {
    // An unlocked box of gross income perception leads straight to the total, and the total leads
    // to the accept button; the other boxes follow the usual order.
    if (i == PercepIb && !c.Locked()) {
      Foco(TxtFields(TOTAL));
    } else if (i == TOTAL) {
      Foco(Ctrl("CmdAceptar"));
    } else {
      gControles().PasaFoco(KeyCode, *this);
    }
  }
  // A total typed by hand: the net taxed is what remains of it after the
  // taxes and the net not taxed (the fuel tax stays inside the net).
  if (i == TOTAL && !TxtFields(TOTAL).Locked()) {
    // A total of 121.00 with 21.00 of VAT leaves a net of 100.00; with a further 5.00 of
    // perception it leaves 95.00.
    TipoImporte neto = ValorCampo(TOTAL);
    for (int k :
         {PercepIb, PercepIVA, ImpuestoInt, ImpIVA3, ImpIVA2, ImpIVARec, ImporteIVA, NetoNoGravado})
      neto -= ValorCampo(k);
    // Taxes larger than the total give a net of zero, not a negative one.
    if (neto < 0) neto = TipoImporte();
    TxtFields(NetoGravado).SetText(Fmt(neto));
  }
  (void)Shift;
}

// Marks the label of the box that gains or loses the focus. It also stores the two nets and, with
// a manual total, rebuilds the totals, on entering as well as on leaving.
void FrmMvTrakosTotales::Resalta(int lIndex, bool Resaltado) {
  using namespace campo_total;
  // While accepting, the focus may move, but the amounts being checked must not be stored or
  // worked out again.
  if (mAceptando) return;
  Control* etiqueta = nullptr;
  bool manual = false;
  switch (lIndex) {
    case Parcial:
      etiqueta = &Ctrl("lblTotales", 0);
      break;
    case ImporteIVA:
      etiqueta = &Ctrl("lblTotales", 3);
      break;
    case ImpIVARec:
      etiqueta = &Ctrl("lblTotales", 4);
      break;
    case PercepIVA:
      etiqueta = &Ctrl("lblTotales", 5);
      break;
    case PercepIb:
      etiqueta = &Ctrl("lblTotales", 6);
      break;
    case ImpuestoInt:
      etiqueta = &Ctrl("lblTotales", 7);
      break;
    case NetoGravado:
      etiqueta = &Ctrl("lblTotales", 8);
      // What the box shows becomes both the current net and the original one, so a net typed by
      // hand is the starting point of the next calculation.
      r_.pNetoGravado = e_.mNetoGravadoOriginal = ValorCampo(NetoGravado);
      break;
    case NetoNoGravado:
      etiqueta = &Ctrl("lblTotales", 9);
      r_.pNetoNoGravado = e_.mNetoNoGravadoOriginal = ValorCampo(NetoNoGravado);
      break;
    case SubTOTAL:
      etiqueta = &Ctrl("lblTotales", 1);
      break;
    case SubServicios:
    case PorcentDescuento1:
    case ImpDescuento1:
      etiqueta = &Ctrl("lbldescServicios");
      // The subtotals and discounts of the three kinds are the boxes from which a manual total is
      // rebuilt.
      manual = true;
      break;
    case SubArticulos:
    case PorcentDescuento1 + 1:
    case ImpDescuento1 + 1:
      etiqueta = &Ctrl("lbldescArticulos");
      manual = true;
      break;
    case SubOtrosConceptos:
    case PorcentDescuento1 + 2:
    case ImpDescuento1 + 2:
      etiqueta = &Ctrl("LblOtrosConceptos");
      manual = true;
      break;
    case ImpIVA2:
      etiqueta = &Ctrl("lblTotales", 21);
      break;
    case ImpIVA3:
      etiqueta = &Ctrl("lblTotales", 2);
      break;
    default:
      // Boxes with no label to mark, such as TOTAL, the rates and the cascaded discounts, change
      // nothing here.
      return;
  }
  etiqueta->SetFontBold(Resaltado).SetForeColor(Resaltado ? kAzul : color::Negro);
  if (manual && r_.pTotalManual) ReconstruyeManual();
}

void FrmMvTrakosTotales::ReconstruyeManual() {
  using namespace campo_total;
  // With a manual total the operator may also correct TOTAL itself, and CampoKeyDown then works
  // the net back from it.
  TxtFields(TOTAL).SetLocked(false);
  r_.pDescuento1 = ValorCampo(PorcentDescuento1).ToDouble();
  r_.pDescuento2 = ValorCampo(PorcentDescuento1 + 1).ToDouble();
  r_.pDescuento3 = ValorCampo(PorcentDescuento1 + 2).ToDouble();
  e_.mServiciosSinIVAOriginal = ValorCampo(SubServicios);
  e_.mRepuestosSinIVAOriginal = ValorCampo(SubArticulos);
  e_.mOtrosSinIVAOriginal = ValorCampo(SubOtrosConceptos);
  // The typed subtotals become the originals and their sum the new partial: 100.00 of services and
  // 50.00 of articles give 150.00, which is also the taxed net before the calculation.
  r_.pParcial = e_.mParcialOriginal =
      e_.mServiciosSinIVAOriginal + e_.mRepuestosSinIVAOriginal + e_.mOtrosSinIVAOriginal;
  TxtFields(Parcial).SetText(r_.pParcial.Texto());
  r_.pNetoGravado = r_.pParcial;
  TxtFields(NetoGravado).SetText(r_.pNetoGravado.Texto());
  // Goes last, since it needs the discounts, originals and net set above. The first argument asks
  // for the totals without working out the VAT.
  CalcularTotales(false, false);
}

// ---- procedures no other part of the system calls -----------------------------

std::string FrmMvTrakosTotales::ObtieneEQCpteCont(const std::string& tc) const {
  const std::string t = Mayus(Recorta(tc));
  // The type is trimmed and put in capitals first, so " fc " reads the setting EQU_FC. For a type
  // outside these four, the settings are not consulted and the result is empty.
  if (t == "FC" || t == "NC" || t == "ND" || t == "CB") return Recorta(ModGlobal::Cfg("EQU_" + t));
  return {};
}

std::string FrmMvTrakosTotales::ObtieneTipoRegCont() const {
  return ModGlobal::Cfg("TIPOREGFACTURACION");
}

std::string FrmMvTrakosTotales::NumerarEnBaseA(const std::string& tc) const {
  // A type with no setting is numbered by itself: the same text comes back as it was received,
  // without trimming.
  const std::string valor = Recorta(ModGlobal::Cfg("NUM_" + Recorta(tc)));
  return valor.empty() ? tc : valor;
}

bool FrmMvTrakosTotales::EsBiendeUso(const std::string& QueCuenta, std::string& CDAcum,
                                     std::string& CdEjer) const {
  // Emptied before the search, so the caller does not keep the accounts of an earlier query when
  // this one finds nothing or fails.
  CDAcum.clear();
  CdEjer.clear();
  bool bienes = false;
  Pasos p("UsaBienesDeUso", ReportaDB);
  p([&] {
    Recordset rs;
    // An account that is not in the table ends the step without an error: the result is false and
    // both codes stay empty.
    if (!gDB().ExisteEnTabla("MA_CUENTAS", QueCuenta, "CODIGO", &rs)) return;
    bienes = rs("BIENES").Value().ComoBooleano();
    CDAcum = gUtil().NuloATexto(rs("Codigo_Deprec_Acumulada").Value());
    CdEjer = gUtil().NuloATexto(rs("Codigo_Deprec_Ejercicio").Value());
  });
  return bienes;
}

void FrmMvTrakosTotales::BlanqueaFila(Grilla& grilla, int Fila, int Desde) {
  // Clears from Desde to the last column and keeps the ones before it: in a grid of six columns,
  // Desde = 2 empties columns 2 to 5. A Desde past the last column changes nothing.
  for (int c = Desde; c < grilla.Cols(); ++c) grilla.SetTextMatrix(Fila, c, "");
}
