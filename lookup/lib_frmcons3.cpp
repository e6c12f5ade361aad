// Lib_FrmCons3: layout, load, columns, rows and unload; see lib_frmcons3.h.
#include "lookup/lib_frmcons3.h"

#include <algorithm>

#include "data/db_dll.h"
#include "lookup/globales_consultas.h"
#include "lookup/texto_consultas_p.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"

using consultas::Contiene;
using consultas::Recorta;

namespace {

constexpr int kLetrasMaximas = 60;   // the widest column a field gets, in letters
constexpr int kTwipsPorLetra = 105;  // width of an "X" of the list's font
constexpr const char* kMarcado = "\u2611 ";
constexpr const char* kSinMarcar = "\u2610 ";

// The column's width of a field, in letters.
int LetrasDeCampo(Field& f) {
  long n = f.DefinedSize();
  if (f.Type() == 6 || f.Type() == 131) n = 12;
  if (n > kLetrasMaximas) n = kLetrasMaximas;
  if (n < 1) n = 1;
  return static_cast<int>(n);
}

}  // namespace

Lib_FrmCons3::Lib_FrmCons3() : Formulario("Lib_FrmCons3") {
  SetCaption("Consulta...");
  Move(60, 300, 7260, 6255);
  SetBorderStyle(5);
  SetKeyPreview(true);
  SetShowInTaskbar(false);
  Agrega(TipoControl::CommandButton, "CmdNuevo", 0, 0, 1095, 375).SetCaption("N&uevo");
  Agrega(TipoControl::Label, "Label1", 1080, 0, 6135, 375)
      .SetCaption("CONSULTA")
      .SetAlignment(2)
      .SetBackColor(0x0080C0FF);
  Agrega(TipoControl::CommandButton, "CmdTodos", 1680, 0, 1455, 375).SetCaption("&Marcar");
  Agrega(TipoControl::PictureBox, "picFields", 0, 360, 7200, 4695);
  Control& caja = AgregaElemento(TipoControl::ComboBox, "CmbSearch", 0, 0, 0, 1815, 315);
  caja.SetContainer("picFields");
  // The window opens on the search box: the operator types to search, and
  // Enter takes the highlighted row through the default button (a focused
  // "Nuevo" would take Enter to the article upkeep instead).
  caja.SetTabIndex(0);
  PreparaCaja(caja, 0);
  Grilla& lista = AgregaGrilla("ListView1", 0, 360, 7335, 4335);
  lista.SetContainer("picFields");
  lista.SetFixedCols(0);
  lista.SetRows(1);
  lista.SetCols(1);
  Grilla& similares = AgregaGrilla("MSFlexGrid1", 0, 0, 5500, 2000);
  similares.SetContainer("picFields");
  similares.SetVisible(false);
  // Moves the search boxes and the list together when the columns are
  // wider than the window (its range is set by CalcularAncho).
  Agrega(TipoControl::HScrollBar, "HScroll1", 0, 5160, 7215, 255).SetSaltos(480, 480);
  Agrega(TipoControl::Frame, "Frame1", 120, 5400, 7200, 735);
  Agrega(TipoControl::CommandButton, "CmdAceptar", 100, 120, 1455, 495)
      .SetCaption("&Aceptar")
      .SetDefault(true)
      .SetContainer("Frame1");
  Agrega(TipoControl::CommandButton, "cmdCancelar", 2850, 120, 1455, 495)
      .SetCaption("&Cancelar")
      .SetCancel(true)
      .SetContainer("Frame1");
  Agrega(TipoControl::CommandButton, "CmdNueva", 5600, 120, 1455, 495)
      .SetCaption("&Nueva Busqueda")
      .SetContainer("Frame1");

  Load = [this] { AlCargar(); };
  Unload = [this](bool& cancelar) { AlDescargar(cancelar); };
  Resize = [this] { Redimensiona(); };
  Ctrl("HScroll1").Change = [this] { Desplaza(Ctrl("HScroll1").Value()); };
  KeyDown = [this](int& KeyCode, int) {
    if (KeyCode == tecla::F12 && mEsConsultaArticulos) {
      KeyCode = 0;
      InformaFaltante();
    }
  };
  Ctrl("CmdAceptar").Click = [this] { Acepta(); };
  Ctrl("cmdCancelar").Click = [this] { Cancela(); };
  Ctrl("CmdNueva").Click = [this] { NuevaBusqueda(); };
  Ctrl("CmdNuevo").Click = [this] { Nuevo(); };
  Ctrl("CmdTodos").Click = [this] { MarcaTodos(); };
  lista.KeyDown = [this](int& KeyCode, int Shift) { TeclaLista(KeyCode, Shift); };
  lista.DblClick = [this] { Acepta(); };
  lista.ClickTitulo = [this](int col) { ColumnClick(col + 1); };
  lista.RowColChange = [this] {
    if (mostrando_) return;
    Selecciona(ListView1().Row());
    if (mEsConsultaArticulos) TieneSimilares();
  };
  similares.DblClick = [this] { EligeSimilar(); };
  similares.KeyPress = [this](int& KeyAscii) {
    if (KeyAscii == tecla::Enter) EligeSimilar();
  };
}

Lib_FrmCons3::~Lib_FrmCons3() = default;

Grilla& Lib_FrmCons3::ListView1() { return Grid("ListView1"); }
Grilla& Lib_FrmCons3::MSFlexGrid1() { return Grid("MSFlexGrid1"); }

bool Lib_FrmCons3::existeEnImage(const std::string& key) const {
  for (const auto& [clave, archivo] : imagenes_)
    if (IgualesSinCaso(clave, key)) return true;
  return false;
}

int Lib_FrmCons3::AnchoTexto(int letras) const { return letras * kTwipsPorLetra; }

void Lib_FrmCons3::PreparaCaja(Control& caja, int indice) {
  caja.SetToolTipText("F5 realiza nueva busqueda");
  caja.SetVisible(true);
  caja.GotFocus = [this, indice] {
    mIndiceBusqueda = indice;
    CmbSearch(indice).SetBackColor(0xFFFF00);
  };
  caja.LostFocus = [this, indice] { CmbSearch(indice).SetBackColor(color::Blanco); };
  caja.Change = [this, indice] { CambiaCaja(indice); };
  caja.Click = [this, indice] { CambiaCaja(indice); };
  caja.KeyDown = [this, indice](int& KeyCode, int Shift) { TeclaCaja(indice, KeyCode, Shift); };
}

// ---- Load ---------------------------------------------------------------------

void Lib_FrmCons3::AlCargar() {
  Pasos p("FORM_LOAD", ModGlobal::InformaError);
  const RolConsultas rol = RolPrograma();
  p([&] {
    std::string aux;
    const std::string valor = ModGlobal::Cfg("ConsultaArticuloConImagen", aux);
    mCarpetaImagen = aux;
    // "SI" as stored, in any case, as the pattern look-up and the layout read it.
    mConImagen = IgualesSinCaso(valor, "SI");
  });
  if (Recorta(mCarpetaImagen).empty()) mCarpetaImagen = "0";
  if (rol == RolConsultas::MantenimientoArticulos && !mConImagen) {
    p([&] {
      mConImagen =
          IgualesSinCaso(ModGlobal::Cfg(gUsuarioActual + "_ConsultaArticuloConImagenAUX"), "SI");
    });
    mCarpetaImagen = "2";
  }
  mEsConsultaArticulos = Contiene(sql, "articulos");
  Valores.emplace();
  Cantidades.emplace();
  lista_.Limpia();
  ListView1().SetFontBold(true).SetFontSize(10);
  if (Recorta(sql).empty()) {
    MuestraLista();
    gUtil().AplicaEstiloFormulario(*this, false);
    return;
  }
  sql += " ";
  // The table key: the first word after "from".
  const size_t desde = consultas::Busca(sql, "from");
  if (desde != std::string::npos) {
    const size_t inicio = desde + 4;
    const size_t blanco = sql.find(' ', desde + 5 > sql.size() ? sql.size() : desde + 5);
    mTablaConsulta = Recorta(
        sql.substr(inicio, blanco == std::string::npos ? std::string::npos : blanco - inicio));
  } else {
    const size_t blanco = sql.find(' ', 4);
    mTablaConsulta =
        sql.size() > 3
            ? Recorta(sql.substr(3, blanco == std::string::npos ? std::string::npos : blanco - 3))
            : std::string();
  }
  if (mSqlOriginal.empty()) mSqlOriginal = sql;
  mSqlActual = sql;
  DB_Dll& db = UsarUDBC ? gDBConsultas() : gDB();
  p([&] {
    std::string s = sql;
    db.AbrirRecordset(s, mRsConsulta, nullptr, 0, 1, -1, true);
  });
  // A query the database refused was shown by the data layer and left the
  // recordset closed: the steps below go on, each failing one told in the
  // load's error box, and the window opens with what they could do.
  lista_.CheckBoxes = CheckBoxes;
  p([&] { Encolumnar(); });
  p([&] { Leer(1, 0); });
  p([&] { AnchoSegunFilas(); });
  if (OrdenarPorLwv) lista_.FijaOrden(true, lista_.SortKey(), lista_.SortOrder());
  // The search boxes' columns are indexed now: the operator's keys only search.
  for (Control* c : Arreglo("CmbSearch").Elementos()) lista_.PreparaBusqueda(c->Index());
  MuestraLista();
  if (!Recorta(FiltroInicial).empty()) CmbSearch(0).SetText(FiltroInicial);
  p([&] { db.CierraRecordset(mRsConsulta); });
  p([&] { LeeAnchosColumnas(); });
  CalcularAncho();
  gUtil().AplicaEstiloFormulario(*this, false);
}

void Lib_FrmCons3::Encolumnar() {
  lista_.QuitaColumnas();
  const bool esArticulosTabla =
      Contiene(sql, "V_MA_ARTICULOS") || Contiene(sql, "STK_MA_ARTICULOS");
  const int t = CmbSearch(0).TabIndex();
  for (long b = 0; b < mRsConsulta.FieldCount(); ++b) {
    Field& f = mRsConsulta.Fields(b);
    if (mConImagen && mEsConsultaArticulos && IgualesSinCaso(f.Name(), "RutaImagen")) continue;
    int n = LetrasDeCampo(f);
    Control* caja = Busca("CmbSearch", static_cast<int>(b));
    if (!caja) {
      caja =
          &AgregaElemento(TipoControl::ComboBox, "CmbSearch", static_cast<int>(b), 0, 0, 1815, 315);
      caja->SetContainer("picFields");
      PreparaCaja(*caja, static_cast<int>(b));
    }
    caja->SetTabIndex(t + static_cast<int>(b));
    caja->SetDataField(f.Name());
    caja->SetVisible(true);
    std::string titulo = f.Name();
    if (esArticulosTabla) {
      for (int k = 1; k <= 8; ++k)
        if (IgualesSinCaso(f.Name(), "PRECIO" + std::to_string(k)))
          titulo = Recorta(ModGlobal::Cfg("NOM_PCLASE" + std::to_string(k)));
    } else if (IgualesSinCaso(ValoresDefault, "@10")) {
      n += 10;
    }
    lista_.AgregaColumna(titulo, AnchoTexto(n));
  }
  // Boxes of an earlier, wider query are hidden; the first box always stays.
  for (Control* c : Arreglo("CmbSearch").Elementos())
    if (c->Index() > 0 && c->Index() >= mRsConsulta.FieldCount()) c->SetVisible(false);
}

void Lib_FrmCons3::AnchoSegunFilas() {
  // A column's declared size is what SQL Server would report; on the
  // embedded engine an expression (a sum, a rate with its default) gets the
  // size of the values it happened to return, too narrow for a balance of
  // millions. A column is never narrower than the widest text it shows,
  // with two letters of margin for the cell's own, up to the widest column a
  // field may get.
  auto& columnas = lista_.ColumnHeaders();
  for (size_t c = 0; c < columnas.size(); ++c) {
    size_t letras = 0;
    for (int i = 1; i <= lista_.Count(); ++i)
      letras = std::max(letras, Utf8Largo(lista_.Celda(i, static_cast<int>(c) + 1)));
    if (letras == 0) continue;
    const int ancho = AnchoTexto(static_cast<int>(std::min<size_t>(letras + 2, kLetrasMaximas)));
    if (columnas[c].Width < ancho) columnas[c].Width = ancho;
  }
}

std::string Lib_FrmCons3::NivelStock() {
  if (!mRsConsulta.TieneCampo("PUNTOPEDIDO") || !mRsConsulta.TieneCampo("Stock")) return {};
  const TipoImporte punto =
      gUtil().TextoAMoneda(gUtil().NuloATexto(mRsConsulta("PUNTOPEDIDO").Value()));
  const TipoImporte stock = gUtil().TextoAMoneda(gUtil().NuloATexto(mRsConsulta("Stock").Value()));
  const Variant* nivel = &StkNivel4;
  if (punto == 0 && stock > 0)
    nivel = &StkNivel1;
  else if (punto > 0 && stock > punto)
    nivel = &StkNivel2;
  else if (punto > 0 && stock < punto)
    nivel = &StkNivel3;
  return nivel->ComoTexto();
}

void Lib_FrmCons3::Leer(long, long) {
  const std::string carpeta = Recorta(ModGlobal::Cfg("RUTAIMAGENES"));
  // A closed recordset (a refused query) fails here, in the load's error box.
  if (mRsConsulta.Bof()) return;
  const bool conImagen = mConImagen && mEsConsultaArticulos;
  const bool colorea = IgualesSinCaso(MuestraStock, "SI") && mEsConsultaArticulos;
  const long campos = mRsConsulta.FieldCount();
  const long columnas = static_cast<long>(lista_.ColumnHeaders().size());
  const bool tieneDevuelto = !CampoDevuelto.empty() && mRsConsulta.TieneCampo(CampoDevuelto);
  for (; !mRsConsulta.Eof(); mRsConsulta.MoveNext()) {
    std::string codigo;
    if (conImagen) {
      codigo = mRsConsulta.TieneCampo("IdArticulo")
                   ? Recorta(gUtil().NuloATexto(mRsConsulta("IdArticulo").Value()))
                   : std::string();
      if (codigo.empty()) continue;
      const std::string archivo = gUtil().AgregaBarra(CarpetaPrograma()) + carpeta + "thumbs" +
                                  mCarpetaImagen + "\\" + codigo + ".bmp";
      // Once the pictures are attached to the list (after the first fill
      // that loaded any), a reload adds none: an article whose picture was
      // not loaded then shows no icon.
      if (ModGlobal::ExisteArchivo(archivo) && !existeEnImage("ART_" + codigo) &&
          !imagenesAdjuntas_)
        imagenes_["ART_" + codigo] = BuscaSinCaso(archivo);
    }
    const std::string nivel = mEsConsultaArticulos ? Recorta(NivelStock()) : std::string();
    FilaConsulta fila;
    if (conImagen && existeEnImage("ART_" + codigo)) fila.Icono = "ART_" + codigo;
    fila.Text = Recorta(mRsConsulta.Fields(0L).Value().ComoTexto());
    // A substring test: with defaults given, an empty value starts ticked
    // too; without defaults no row does; a Null value never does.
    if (CheckBoxes && tieneDevuelto && !ValoresDefault.empty()) {
      const Variant v = mRsConsulta(CampoDevuelto).Value();
      if (!v.IsNull() && Contiene(ValoresDefault, Recorta(v.ComoTexto()))) fila.Checked = true;
    }
    const long ultimo = std::min(campos - 1, columnas - 1);
    for (long i = 1; i <= ultimo; ++i) {
      Field& f = mRsConsulta.Fields(i);
      if (conImagen && IgualesSinCaso(f.Name(), "RutaImagen")) continue;
      fila.SubItems.push_back(f.Value().ComoTexto());
    }
    if (colorea && !nivel.empty()) {
      fila.Bold = true;
      fila.ForeColor = static_cast<long>(gUtil().TextoALargo(nivel));
    }
    mItemActual = lista_.Agrega(std::move(fila));
  }
  // The picture list is attached to the list once it holds a picture.
  if (!imagenes_.empty()) imagenesAdjuntas_ = true;
}

// ---- Showing the model on the grid ---------------------------------------------

void Lib_FrmCons3::MuestraLista() {
  Grilla& g = ListView1();
  mostrando_ = true;
  g.SetRedraw(false);
  const auto& columnas = lista_.ColumnHeaders();
  const int cols = columnas.empty() ? 1 : static_cast<int>(columnas.size());
  g.SetFixedRows(0);
  g.SetRows(lista_.Count() + 1);
  g.SetCols(cols);
  g.SetFixedRows(1);
  for (int c = 0; c < cols; ++c) {
    g.SetTextMatrix(0, c, c < static_cast<int>(columnas.size()) ? columnas[c].Text : std::string());
    if (c < static_cast<int>(columnas.size())) g.SetColWidth(c, columnas[c].Width);
  }
  for (int i = 1; i <= lista_.Count(); ++i) MuestraFila(i);
  g.SetRedraw(true);
  mostrando_ = false;
  // A filled list stands on its first row, as the window shows it: Enter or
  // "Aceptar" then takes the row the operator sees highlighted.
  if (lista_.SelectedItem() == 0 && lista_.Count() > 0) lista_.Selecciona(1);
  MuestraSeleccion();
}

void Lib_FrmCons3::MuestraFila(int i) {
  Grilla& g = ListView1();
  if (i < 1 || i >= g.Rows()) return;
  const FilaConsulta& f = lista_.Item(i);
  const bool previo = mostrando_;
  mostrando_ = true;
  const int fila = g.Row(), col = g.Col();
  for (int c = 0; c < g.Cols(); ++c) {
    std::string texto = lista_.Celda(i, c + 1);
    if (c == 0 && lista_.CheckBoxes) texto = (f.Checked ? kMarcado : kSinMarcar) + texto;
    g.SetTextMatrix(i, c, texto);
    g.SetRow(i);
    g.SetCol(c);
    g.SetCellForeColor(f.ForeColor >= 0 ? f.ForeColor : 0);
    g.SetCellFontBold(f.Bold);
  }
  if (fila >= 1 && fila < g.Rows()) g.SetRow(fila);
  if (col < g.Cols()) g.SetCol(col);
  mostrando_ = previo;
}

void Lib_FrmCons3::MuestraSeleccion() {
  Grilla& g = ListView1();
  const int s = lista_.SelectedItem();
  if (s < 1 || s >= g.Rows()) return;
  const bool previo = mostrando_;
  mostrando_ = true;
  g.SetRow(s);
  if (s < g.TopRow() || s >= g.TopRow() + 15) g.SetTopRow(lista_.TopIndex());
  mostrando_ = previo;
}

void Lib_FrmCons3::Selecciona(int indice) {
  lista_.Selecciona(indice);
  lista_.EnsureVisible(indice);
  MuestraSeleccion();
}

// ---- Unload ---------------------------------------------------------------------

void Lib_FrmCons3::AlDescargar(bool&) {
  try {
    UsarUDBC = false;
    GrabaAnchosColumnas();
    lista_.Limpia();
  } catch (const ErrorEjecucion& e) {
    Prompt().MsgBox(e.Info().Description, msg::Critical, "Aviso al Operador");
  }
}
