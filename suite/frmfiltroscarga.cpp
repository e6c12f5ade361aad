// The load-filter dialog: its layout, the condition it builds and its look-ups.
#include "suite/frmfiltroscarga.h"

#include <cctype>
#include <vector>

#include "data/db_dll.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "platform/cls_controles.h"
#include "platform/texto_comun.h"
#include "session/mod_global_formularios.h"

namespace {

// Lets the operator fill comma-separated code lists and turns them into one SQL condition. The
// constructor lays out the boxes and wires their events, and Abre adapts the layout to the flags
// the caller set before showing the form. Focus events record the current box in actual_, which
// decides what CmdConsultar_Click looks up and where the chosen codes are written. ArmaFiltroCarga
// then rebuilds Where from the boxes, using the helpers here to split, quote and join the values.
std::vector<std::string> Parte(const std::string& t) {
  std::vector<std::string> r;
  size_t desde = 0;
  // Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece,
  // so the result is never an empty list.
  while (true) {
    const size_t coma = t.find(',', desde);
    r.push_back(t.substr(desde, coma == std::string::npos ? std::string::npos : coma - desde));
    if (coma == std::string::npos) return r;
    desde = coma + 1;
  }
}

// The values of a box as SQL texts, each quoted, joined by ",".
std::string Textos(const std::string& caja) {
  std::string r;
  for (const std::string& v : Parte(caja)) r += (r.empty() ? "" : ",") + DB_Dll::SQLValue(v);
  return r;
}

// Accepts an optional leading minus, digits and at most one point, with at least one digit: "-1.5"
// passes, while "-", ".", "+5" and "1e5" do not and end up quoted.
bool EsNumero(const std::string& t) {
  if (t.empty()) return false;
  size_t i = t[0] == '-' ? 1 : 0;
  bool digito = false, punto = false;
  for (; i < t.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(t[i]))) {
      digito = true;
    } else if (t[i] == '.' && !punto) {
      punto = true;
    } else {
      return false;
    }
  }
  return digito;
}

// The special box's values: numbers bare, anything else quoted.
std::string Valores(const std::string& caja) {
  std::string r;
  for (const std::string& v : Parte(caja)) {
    const std::string t = Recorta(v, kEspaciosYTabs);
    r += (r.empty() ? "" : ",") + (EsNumero(t) ? t : DB_Dll::SQLValue(t));
  }
  return r;
}

// The first condition opens the text with " where " and later ones join with " and ", so Where has
// to be cleared before a new build.
void Condicion(std::string& where, const std::string& condicion) {
  where += (where.empty() ? " where " : " and ") + condicion + " ";
}

struct Fila {
  const char* etiqueta;
  int indice;
  const char* tag;
  const char* campo;
  int top;
};
// Index 4 is missing because the special box takes it in the same txtFields array.
const Fila kFilas[] = {{" Familia:", 0, "FAMILIAS", "Familias", 135},
                       {" Marca:", 1, "MARCAS", "Marcas", 540},
                       {" Proveedor:", 2, "PROVEEDORES", "Proveedores", 945},
                       {" Rubro:", 3, "RUBROS", "Rubros", 1320},
                       {" Artículos:", 5, "ARTICULOS", "Articulos", 1695}};

}  // namespace

FrmFiltrosCarga::FrmFiltrosCarga() : Formulario("FrmFiltrosCarga") {
  Construye();
  Load = [this] { Abre(); };
  KeyDown = [this](int& k, int shift) {
    // The form sees the key before the focused box does; setting it to 0 keeps F5 from going on to
    // that box.
    if (k == tecla::F5 && shift == 0) {
      k = 0;
      CmdConsultar_Click();
    }
  };
}

void FrmFiltrosCarga::Construye() {
  SetCaption("Filtros de Carga");
  Move(0, 0, 3810, 2910);
  SetBorderStyle(1).SetKeyPreview(true);
  Agrega(TipoControl::Frame, "FrmEspecial", 15, 30, 3795, 945)
      .SetCaption("Filtros de Carga")
      .SetVisible(false);
  Agrega(TipoControl::Label, "lblEspecial", 150, 345, 2940, 285)
      .SetCaption("IdForm Toma de Stock:")
      .SetContainer("FrmEspecial");
  AgregaElemento(TipoControl::TextBox, "txtFields", 4, 150, 585, 3480, 285)
      .SetDataField("Especial")
      .SetContainer("FrmEspecial");
  for (const Fila& f : kFilas) {
    // Index 0 becomes "Label1" and so on; the article label has its own name so that Abre can show
    // or hide it.
    const std::string etiqueta = f.indice == 5 ? "lblArt" : "Label" + std::to_string(f.indice + 1);
    Agrega(TipoControl::Label, etiqueta, 45, f.top, 900, 315).SetCaption(f.etiqueta);
    AgregaElemento(TipoControl::TextBox, "txtFields", f.indice, 960, f.top, 2790, 315)
        .SetTag(f.tag)
        .SetDataField(f.campo);
  }
  // Runs after all the boxes have been added, since only those already in the array get the
  // handlers. The buttons do not touch actual_, so clicking "&Consultar" still finds the box that
  // had the focus before.
  for (Control* c : Arreglo("txtFields").Elementos()) {
    c->GotFocus = [this, c] { actual_ = c; };
    c->KeyDown = [this](int& k, int) { gControles().PasaFoco(k, *this); };
  }
  Agrega(TipoControl::CommandButton, "cmdAceptar", 75, 2025, 1230, 885)
      .SetCaption("&Aceptar")
      .Click = [this] {
    ArmaFiltroCarga(true);
    Hide();
  };
  Agrega(TipoControl::CommandButton, "cmdConsultar", 1290, 2025, 1230, 885)
      .SetCaption("&Consultar")
      .Click = [this] { CmdConsultar_Click(); };
  Agrega(TipoControl::CommandButton, "cmdCancelar", 2505, 2025, 1230, 885)
      .SetCaption("&Cancelar")
      .Click = [this] {
    Cancelar = true;
    Where.clear();
    FiltrosFamilias = false;
    FiltroEspecial = false;
    propuesta_ = false;
    Hide();
  };
  Agrega(TipoControl::CommandButton, "cmdFiltrosFlias", 75, 2940, 3660, 285)
      .SetCaption("&Proponer Familias")
      .SetVisible(false)
      .Click = [this] {
    FiltrosFamilias = true;
    // Must be set before ArmaFiltroCarga, which otherwise turns FiltrosFamilias off again.
    propuesta_ = true;
    ArmaFiltroCarga(true);
    Hide();
  };
}

void FrmFiltrosCarga::Abre() {
  ModGlobalFormularios::AplicaIconoYEstilo(*this);
  Centra();
  if (FiltrosFamilias) {
    Ctrl("cmdFiltrosFlias").SetVisible(true);
    // The propose button starts at 2940, below the normal form height of 2910, so the form has to
    // grow to reveal it.
    Move(Left(), Top(), Width(), 3615);
  }
  if (FiltroEspecial) {
    // From its top at 30 the taller frame reaches 1665, spanning the rows from Familia to Rubro
    // (the last ends at 1635) but not the article row at 1695.
    Ctrl("FrmEspecial").SetVisible(true).SetHeight(1635);
    Caja("Especial").SetTabIndex(0);
  }
  Ctrl("lblArt").SetVisible(FiltroArticulos);
  Caja("Articulos").SetVisible(FiltroArticulos);
}

// Finds the box by its data field, so callers need not know the indexes.
Control& FrmFiltrosCarga::Caja(const std::string& campo) const {
  const int i =
      gControles().IndiceDataField(campo, const_cast<FrmFiltrosCarga*>(this)->Arreglo("txtFields"));
  return Ctrl("txtFields", i);
}

// Starts from nothing on each call, so it can run repeatedly, as the article look-up does, without
// piling up conditions. Boxes holding only blanks or tabs add no condition.
void FrmFiltrosCarga::ArmaFiltroCarga(bool articulos) {
  Where.clear();
  Cancelar = false;
  if (FiltroEspecial && !Recorta(Caja("Especial").Text(), kEspaciosYTabs).empty())
    Condicion(Where, EspecialName + " in (" + Valores(Caja("Especial").Text()) + ")");
  Control& familias = Caja("Familias");
  if (!Recorta(familias.Text(), kEspaciosYTabs).empty()) {
    // Spaces are dropped from the family list and the box is rewritten to match: "10, 20" becomes
    // "10,20" and gives idfamilia in ('10','20').
    std::string sinBlancos;
    for (char c : familias.Text())
      if (c != ' ') sinBlancos += c;
    familias.SetText(sinBlancos);
    Condicion(Where, "idfamilia in (" + Textos(sinBlancos) + ")");
  }
  // The ltrim on a column lets codes stored with leading blanks match the ones typed without them.
  const std::pair<const char*, const char*> otras[] = {{"Marcas", "ltrim(IdTipo)"},
                                                       {"Proveedores", "CUENTAPROVEEDOR"},
                                                       {"Rubros", "ltrim(IdRubro)"},
                                                       {"Articulos", "ltrim(IdArticulo)"}};
  for (const auto& [campo, columna] : otras) {
    if (std::string(campo) == "Articulos" && !(articulos && FiltroArticulos)) continue;
    const std::string texto = Caja(campo).Text();
    if (!Recorta(texto, kEspaciosYTabs).empty())
      Condicion(Where, std::string(columna) + " in (" + Textos(texto) + ")");
  }
  if (SinComodato)
    Condicion(Where, Where.empty() ? "EnComodato = 0 or EnComodato is null"
                                   : "(EnComodato = 0 or EnComodato is null)");
  // On entry FiltrosFamilias offers the propose button; afterwards it tells the caller whether
  // that button was used, so a plain accept clears it.
  if (!propuesta_) FiltrosFamilias = false;
}

void FrmFiltrosCarga::CmdConsultar_Click() {
  // A box without a tag, as the special box is laid out here, has no look-up, and neither has a
  // form where no box has yet had the focus.
  if (actual_ == nullptr || actual_->Tag().empty()) return;
  struct Consulta {
    const char* tag;
    std::string fuente;
    const char* campo;
    bool arbol;
  };
  std::string tag = actual_->Tag();
  for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const Consulta* elegida = nullptr;
  std::vector<Consulta> consultas = {
      {"FAMILIAS", "SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA ",
       "IDFAMILIA", true},
      {"MARCAS", "V_TA_TIPOARTICULO", "IdTipo", false},
      {"PROVEEDORES", "VT_PROVEEDORES", "CODIGO", false},
      {"RUBROS", "V_TA_RUBROS", "IdRubro", false},
      {"V_MV_FORMPEDIDOS",
       "SELECT IdFormPedido, FechaCarga,DepositoLocal, DepositoCD, "
       "Observaciones,TituloPrimerFiltro as [Tipo Filtro],  PrimerFiltro as Filtro from "
       "v_mv_formPedidos group by idformPedido, fechacarga, depositolocal,depositoCD, "
       "observaciones,tituloprimerfiltro, PrimerFiltro order by idformPedido",
       "IDFORMPEDIDO", false},
      {"ARTICULOS", {}, "IdArticulo", false}};
  // elegida points into consultas, so the vector must not change after this loop.
  for (const Consulta& c : consultas)
    if (tag == c.tag) elegida = &c;
  if (elegida != nullptr) {
    std::string fuente = elegida->fuente;
    if (tag == "ARTICULOS") {
      // Narrows the article list by the other boxes. Passing false leaves out the article codes
      // already typed, which would otherwise limit the list to themselves. Where is overwritten
      // here and built again on accept.
      ArmaFiltroCarga(false);
      fuente = "SELECT DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS " + Where;
    }
    Lib_ClsCons3& l = gConsultas();
    l.Checks = true;
    l.CampoDevuelto = elegida->campo;
    std::string campoBusqueda, donde;
    l.ConsultaSearch(fuente, nullptr, "", campoBusqueda, donde, "", elegida->arbol,
                     actual_->Text());
    // Without returned values the box keeps its text; otherwise the chosen codes replace it whole,
    // joined by commas as Parte expects.
    if (l.Valores) {
      std::string texto;
      for (const Variant& v : *l.Valores)
        texto += (texto.empty() ? "" : ",") + Recorta(v.ComoTexto(), kEspaciosYTabs);
      actual_->SetText(texto);
    }
  }
  Control* caja = actual_;
  if (caja->PuedeRecibirFoco() && Visible()) caja->SetFocus();
  // Passes Enter to the same routine the boxes use for their keys, so the focus is handled as if
  // the operator had pressed it in the box.
  gControles().PasaFoco(tecla::Enter, *this);
}
