/*
 * Fills a resizable sheet with one article's data and opens its picture in a separate viewer
 * window. cargarArticulo reads the article into ficha_, which feeds the grid, the notes and the
 * thumbnail; later redraws and the viewer take their paths from that same copy without another
 * read. Each form hands the scaler its own drawing file, caja_, and deletes it when destroyed.
 * Layout comes before drawing, because the picture is fitted to the size its box has at that
 * moment.
 */
#include "articles/frm_datos_imagen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "articles/dibujo_imagen.h"
#include "articles/imagenes_articulo.h"
#include "data/db_dll.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "platform/texto_comun.h"
#include "session/contexto.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"

namespace {
constexpr long kGris = 0xC0C0C0;
}  // namespace

FrmDatosImagen::FrmDatosImagen(Contexto& ctx, Servicios& srv, std::string rutaImagenes,
                               int decimales)
    : Formulario("frmDatosImagen"),
      ctx_(ctx),
      srv_(srv),
      rutaImagenes_(std::move(rutaImagenes)),
      decimales_(decimales) {
  caja_ = ArchivoDibujo("frmDatosImagen");
  SetCaption("Datos Articulos");
  Move(60, 345, 4485, 7350);
  SetBorderStyle(2);
  SetBackColor(color::Blanco);
  Agrega(TipoControl::PictureBox, "PicImagen", 0, 0, 4455, 2595).SetBackColor(color::Blanco);
  Agrega(TipoControl::CommandButton, "cmdFichaStock", 120, 2640, 2055, 375)
      .SetCaption("Ficha de Stock");
  Agrega(TipoControl::CommandButton, "CmdVer", 2280, 2640, 2055, 375).SetCaption("Ver imagen");
  Grilla& g = AgregaGrilla("MSFlexGrid1", 0, 3060, 4455, 2655);
  g.SetFixedRows(1).SetFixedCols(1);
  Agrega(TipoControl::TextBox, "TxtNotas", 0, 5760, 4455, 1575).SetMultiLine(true).SetLocked(true);
  Ctrl("CmdVer").Click = [this] { VerImagen(); };
  Ctrl("PicImagen").DblClick = [this] { VerImagen(); };
  Ctrl("cmdFichaStock").Click = [this] {
    if (Recorta(mArticuloFicha, kBlancosYFinesDeLinea).empty()) {
      Servicios::Requiere(srv_.prompt, "prompt")
          .MsgBox("Debe seleccionar un articulo", msg::OKOnly, "");
      return;
    }
    // The code goes on as cargarArticulo received it, so 00123 gives @IDARTICULO=00123.
    std::string parametro = "@IDARTICULO=" + mArticuloFicha;
    int32_t tarea = 0;
    ModGlobal::MenuExes("pdv-fichastock", parametro, tarea);
  };
  Blanquea();
  // The sheet comes back with the notes, place and size the operator left.
  Load = [this] {
    ModGlobalFormularios::RestauraValoresFormulario(*this, "");
    // Must follow the restore, so that the controls are laid out for the size just put back.
    Acomoda();
  };
  Unload = [this](bool&) { ModGlobalFormularios::GuardaValoresFormulario(*this, ""); };
  Resize = [this] {
    Acomoda();
    // The thumbnail was scaled for the old box, so it is drawn again; without a found article
    // there is no path to draw from.
    if (ficha_.encontrado) MostrarImagen();
  };
}

FrmDatosImagen::~FrmDatosImagen() {
  std::error_code ec;
  // The error_code overload keeps a missing or locked file from throwing inside the destructor.
  std::filesystem::remove(caja_, ec);
}

void FrmDatosImagen::Blanquea() {
  Grilla& g = Grid("MSFlexGrid1");
  // One heading row and one data row remain, which is where cargarArticulo starts writing. Row 1
  // survives from the previous article, so its grey and bold are reset below.
  g.SetRows(2).SetCols(3);
  for (int c = 0; c < 3; ++c) {
    g.SetTextMatrix(0, c, "");
    g.SetTextMatrix(1, c, "");
  }
  for (int r = 0; r < g.Rows(); ++r)
    for (int c = 1; c < 3; ++c) {
      g.SetRow(r).SetCol(c);
      g.SetCellBackColor(color::Blanco).SetCellFontBold(false);
    }
  g.SetColWidth(0, 10);
  AnchoColumnas(g);
}

void FrmDatosImagen::AnchoColumnas(Grilla& g) {
  // Half the grid's width, a half twip rounded to the even one.
  const long mitad = std::lrint(g.Width() / 2.0);
  // A grid 4185 wide gives a half of 2092, so the columns get 1892 and 1992. The floor of 0 keeps
  // a very narrow grid from asking for a negative width.
  g.SetColWidth(1, std::max(0L, mitad - 200));
  g.SetColWidth(2, std::max(0L, mitad - 100));
}

void FrmDatosImagen::Inicializa(int left, int top, int alto) {
  Move(left, top, Width(), alto > 0 ? alto : Height());
  Acomoda();
  Blanquea();
  // Forgetting the code lets the same article be loaded again into the blanked sheet.
  mArticuloActual.clear();
  Ctrl("TxtNotas").SetText("");
  Ctrl("PicImagen").SetPicture("");
}

void FrmDatosImagen::Acomoda() {
  // The picture takes 30 % of the height, the buttons follow 20 twips below
  // it, the grid right under them takes 45 % and the notes, 20 twips lower,
  // 25 %.
  const int ancho = std::max(600, Width() - 300);
  // With a height of 7350 the picture takes 2205, the buttons start at 2225, the grid at 2600 with
  // a height of 3307, and the notes at 5927. Multiplying before dividing keeps the integer
  // percentages exact to the twip.
  const int alto = Height();
  Ctrl("PicImagen").Move(0, 0, ancho, alto * 30 / 100);
  const int botones = alto * 30 / 100 + 20;
  Ctrl("cmdFichaStock").Move(120, botones, 2055, 375);
  Ctrl("CmdVer").Move(2280, botones, 2055, 375);
  Grilla& g = Grid("MSFlexGrid1");
  const int grilla = botones + Ctrl("cmdFichaStock").Height();
  g.Move(0, grilla, ancho, alto * 45 / 100);
  AnchoColumnas(g);
  Ctrl("TxtNotas").Move(0, grilla + g.Height() + 20, ancho, alto * 25 / 100);
}

void FrmDatosImagen::cargarArticulo(const std::string& codigo, bool detener) {
  // Leaves before the code is recorded, so a later call with the same code still loads it.
  if (detener) return;
  if (IgualesSinCaso(Recorta(codigo, kBlancosYFinesDeLinea),
                     Recorta(mArticuloActual, kBlancosYFinesDeLinea)))
    return;
  // Recorded before the read: repeated calls with this code return above, even when the article
  // was not found.
  mArticuloActual = codigo;
  mArticuloFicha = codigo;
  if (Recorta(codigo, kBlancosYFinesDeLinea).empty()) return;
  Ctrl("TxtNotas").SetText("");
  Blanquea();
  try {
    // A failing stock statement is told; the article's own rows stay.
    ficha_ = FichaArticulo::Carga(ctx_.Db().gCnn, codigo, ctx_.carpetaPrograma, rutaImagenes_,
                                  decimales_,
                                  [](const ErrorInfo& e) { return gUtil().TratamientoError(e); });
  } catch (const ErrorEjecucion&) {
    // A throw leaves ficha_ unassigned, still holding the previous article; the reset stops the
    // viewer and the resize from using it.
    ficha_ = FichaArticulo();
  }
  if (!ficha_.encontrado) return;
  Grilla& g = Grid("MSFlexGrid1");
  for (const auto& fila : ficha_.filas) {
    // The last row is always the free one. Three entries fill rows 1 to 3 and leave row 4 blank,
    // and the loop below then greys rows 1 and 3.
    const int r = g.Rows() - 1;
    g.SetTextMatrix(r, 1, fila.etiqueta);
    g.SetTextMatrix(r, 2, fila.valor);
    if (fila.negrita)
      for (int c = 1; c < 3; ++c) g.SetRow(r).SetCol(c).SetCellFontBold(true);
    g.SetRows(g.Rows() + 1);
  }
  for (int r = 1; r < g.Rows(); r += 2)
    for (int c = 1; c < 3; ++c) g.SetRow(r).SetCol(c).SetCellBackColor(kGris);
  // The formatting loops moved the current cell, so it returns to the first data cell.
  g.SetRow(1).SetCol(1);
  MostrarImagen();
  Ctrl("TxtNotas").SetText(ficha_.notas);
}

void FrmDatosImagen::MostrarImagen() {
  // A missing file or a failed scaling empties the box, so it does not keep an earlier picture.
  if (!std::filesystem::is_regular_file(ficha_.miniatura) ||
      !EscalarImagen(ficha_.miniatura, Ctrl("PicImagen"), caja_))
    Ctrl("PicImagen").SetPicture("");
}

void FrmDatosImagen::VerImagen() {
  if (ficha_.imagen.empty()) return;
  FrmImgNew visor(ctx_.carpetaPrograma);
  // Set before Show, because the viewer's Load reads it for the caption and the file check.
  visor.pImagen = ficha_.imagen;
  visor.Show(true);
  visor.Descarga();
}

FrmImgNew::FrmImgNew(std::string carpetaPrograma)
    : Formulario("FrmImgNew"), programa_(std::move(carpetaPrograma)) {
  caja_ = ArchivoDibujo("FrmImgNew");
  SetCaption("Ver imagen");
  Move(0, 0, 7590, 7215);
  SetBorderStyle(2);
  SetBackColor(color::Blanco);
  Agrega(TipoControl::PictureBox, "Picture1", 0, 0, 7575, 6800).SetBackColor(color::Blanco);
  Load = [this] {
    SetCaption(pImagen);
    // A picture that cannot be shown is told; Retry looks for it again, any
    // other answer opens the window without it.
    for (;;) {
      const std::string ruta = ImagenesArticulo::RutaAbsoluta(programa_, pImagen);
      std::string mensaje;
      // Declared inside the loop, so a failure from the previous try does not survive a successful
      // Retry.
      ErrorInfo error;
      std::error_code ec;
      if (!std::filesystem::is_regular_file(ruta, ec))
        error = ErrorInfo{53, "No se encontro el archivo " + pImagen, {}};
      else if (!ImagenesArticulo::EsImagenValida(ruta, mensaje))
        error = ErrorInfo{481, mensaje, {}};
      if (error.Number == 0) break;
      if (gUtil().TratamientoError(error) != msg::Retry) break;
    }
    Redibuja();
  };
  Resize = [this] { Redibuja(); };
}

FrmImgNew::~FrmImgNew() {
  std::error_code ec;
  std::filesystem::remove(caja_, ec);
}

void FrmImgNew::Redibuja() {
  // The margins match the constructor's layout: a 7590 by 7215 window gives a box of 7575 by 6800.
  // Scaling starts from the picture file each time, not from the last drawing, so repeated
  // resizing does not degrade it.
  Ctrl("Picture1").Move(0, 0, Width() - 15, Height() - 415);
  const std::string ruta = ImagenesArticulo::RutaAbsoluta(programa_, pImagen);
  EscalarImagen(ruta, Ctrl("Picture1"), caja_);
}
