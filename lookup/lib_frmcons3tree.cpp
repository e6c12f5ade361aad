// The tree look-up window; see lib_frmcons3tree.h.
#include "lookup/lib_frmcons3tree.h"

#include "data/db_dll.h"
#include "data/recordset.h"
#include "lookup/texto_consultas_p.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/arbol_vista.h"
#include "platform/pasos.h"
#include "session/globales.h"
#include "session/mod_global.h"

using consultas::Contiene;
using consultas::Recorta;

namespace {
// Turns query rows into a flat vector of nodes, nodos_, linked by parent index, and lets the
// operator search, tick and choose among them. The two builders start from Raiz and add rows
// through AgregaNodo; Muestra then copies the vector to the tree control. Positions in the control
// equal positions in nodos_, so a change to nodos_ has to be followed by Muestra before events use
// an index. This query feeds the family builder; its ORDER BY brings a parent before its children,
// as AgregaNodo requires.
constexpr const char* kConsultaFamilias =
    "SELECT     TOP 100 PERCENT IdFamilia, Descripcion, "
    "(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  "
    " Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < "
    "Len(LTrim(RTrim(b.IdFamilia)))) "
    " ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY "
    "IdFamilia";
}  // namespace

// Creates the controls and wires their events to the public methods. Handlers fetch controls by
// name when they run, so the names given here must match those in the Ctrl calls; CmbSearch is an
// array element and also needs its index 0.
Lib_FrmCons3Tree::Lib_FrmCons3Tree() : Formulario("Lib_FrmCons3Tree") {
  SetCaption("Consulta...");
  Move(0, 0, 5910, 4530);
  Centra();
  SetBorderStyle(5);
  SetShowInTaskbar(false);
  Control& caja = AgregaElemento(TipoControl::ComboBox, "CmbSearch", 0, 60, 60, 5700, 315);
  caja.SetToolTipText("F5 realiza nueva busqueda");
  auto& arbol =
      static_cast<ArbolVista&>(Agrega(TipoControl::TreeView, "TreeV", 60, 420, 5700, 3240));
  Agrega(TipoControl::CommandButton, "CmdAceptar", 60, 3720, 1455, 375)
      .SetCaption("&Aceptar")
      .SetDefault(true);
  Agrega(TipoControl::CommandButton, "cmdCancelar", 2200, 3720, 1455, 375)
      .SetCaption("&Cancelar")
      .SetCancel(true);
  Agrega(TipoControl::CommandButton, "CmdNueva", 4300, 3720, 1455, 375)
      .SetCaption("&Nueva Busqueda");

  Load = [this] { AlCargar(); };
  Unload = [this](bool&) {
    try {
      nodos_.clear();
    } catch (const std::exception& e) {
      Prompt().MsgBox(e.what(), msg::Critical, "Aviso al Operador");
    }
  };
  caja.Change = [this] { Busca(Ctrl("CmbSearch", 0).Text()); };
  caja.Click = [this] { Busca(Ctrl("CmbSearch", 0).Text()); };
  caja.KeyDown = [this](int& KeyCode, int) {
    if (KeyCode == tecla::F5) {
      NuevaBusquedaF5();
      // KeyCode comes by reference and is set to 0 once the key has been dealt with here.
      KeyCode = 0;
    } else if (KeyCode == tecla::Down || KeyCode == tecla::Up || KeyCode == tecla::PageDown ||
               KeyCode == tecla::PageUp) {
      TreeV().SetFocus();
      KeyCode = 0;
    }
  };
  arbol.DblClick = [this] { Acepta(); };
  arbol.NodeClick = [this](int nodo) { seleccionado_ = nodo; };
  // The operator ticked or cleared a node's box: its children follow.
  arbol.NodeCheck = [this](int nodo) {
    if (nodo >= 0 && nodo < static_cast<int>(nodos_.size()))
      Marca(nodo, TreeV().Nodes()[static_cast<size_t>(nodo)].Checked);
  };
  Ctrl("CmdAceptar").Click = [this] { Acepta(); };
  Ctrl("cmdCancelar").Click = [this] { Cancela(); };
  Ctrl("CmdNueva").Click = [this] { NuevaBusqueda(); };
}

ArbolVista& Lib_FrmCons3Tree::TreeV() { return static_cast<ArbolVista&>(Ctrl("TreeV")); }

// Compares keys exactly, case included, by walking the vector, so each AgregaNodo costs two passes
// over the nodes.
int Lib_FrmCons3Tree::IndiceDe(const std::string& key) const {
  for (size_t i = 0; i < nodos_.size(); ++i)
    if (nodos_[i].Key == key) return static_cast<int>(i);
  return -1;
}

void Lib_FrmCons3Tree::Raiz() {
  nodos_.clear();
  // The old index would point into the previous set of nodes.
  seleccionado_ = -1;
  // The root takes index 0, which ArmarTreeVAutomatico uses as its starting parent, and is open so
  // that the first level shows.
  nodos_.push_back({"A", "Consulta...", -1, false, true});
}

// Both checks come before the push, so a throw leaves the tree as it was. As the parent must
// already exist, a node's Parent is smaller than its own index.
void Lib_FrmCons3Tree::AgregaNodo(const std::string& relativo, const std::string& key,
                                  const std::string& texto) {
  if (IndiceDe(key) >= 0)
    throw ErrorEjecucion(35602, "La clave no es única en la colección", "TreeView");
  const int padre = IndiceDe(relativo);
  if (padre < 0) throw ErrorEjecucion(35601, "No se encontró el elemento", "TreeView");
  nodos_.push_back({key, texto, padre, false, false});
}

void Lib_FrmCons3Tree::AlCargar() {
  Pasos p("FORM_LOAD", ModGlobal::InformaError);
  // Starts with an empty list rather than none; Cancela resets it, so an acceptance with nothing
  // ticked differs from a cancel.
  Valores.emplace();
  p([&] { nodos_.clear(); });
  if (Contiene(sql, "v_ta_familias"))
    p([&] { ArmarTreeVFamilias(); });
  else
    p([&] { ArmarTreeVAutomatico(); });
  Muestra();
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias() {
  Pasos p("ArmarTreeVFamilias", ModGlobal::InformaError);
  Raiz();
  // The caller's query serves to pick this builder; its own columns and filters are replaced. The
  // new text still names v_ta_familias, so NuevaBusqueda comes back here.
  sql = kConsultaFamilias;
  Recordset rs;
  if (!consultas::Abre(sql, rs)) return;
  for (; !rs.Eof(); rs.MoveNext()) {
    p([&] {
      const std::string codigo = gUtil().NuloATexto(rs(0L).Value());
      const Variant relativo = rs("relative").Value();
      // A NULL parent means the root. With families 01, 02 and 0201, the first two have no shorter
      // code before them and hang from "A"; for 0201 the greatest shorter code is 02, so it goes
      // under "A02".
      AgregaNodo(relativo.IsNull() ? "A" : "A" + relativo.ComoTexto(), "A" + codigo,
                 codigo + " - " + gUtil().NuloATexto(rs(1L).Value()));
    });
    // Rows added before the failed step stay in the tree.
    if (!p) break;
  }
  gDB().CierraRecordset(rs);
}

void Lib_FrmCons3Tree::ArmarTreeVAutomatico() {
  Pasos p("ArmarTreeVAutomatico", ModGlobal::InformaError);
  Raiz();
  Recordset rs;
  // A blank or failing query leaves the root alone in the tree.
  if (Recorta(sql).empty() || !consultas::Abre(sql, rs)) return;
  for (; !rs.Eof(); rs.MoveNext()) {
    p([&] {
      const std::string codigo = gUtil().NuloATexto(rs(0L).Value());
      const std::string descripcion =
          rs.FieldCount() > 1 ? gUtil().NuloATexto(rs(1L).Value()) : std::string();
      const std::string key = "A" + codigo;
      int padre = 0;
      for (size_t i = 0; i < nodos_.size(); ++i) {
        const std::string& k = nodos_[i].Key;
        // Keeps the longest key that begins the new one. With 1 and 11 in the tree, 112 has key
        // "A112"; "A", "A1" and "A11" all match and 11 becomes the parent. Nodes are not moved
        // later, so the query must return 11 before 112. A repeated code finds itself here, and
        // AgregaNodo then throws 35602.
        if (k.size() <= key.size() && IgualesSinCaso(key.substr(0, k.size()), k) &&
            k.size() > nodos_[static_cast<size_t>(padre)].Key.size())
          padre = static_cast<int>(i);
      }
      AgregaNodo(nodos_[static_cast<size_t>(padre)].Key, key, codigo + " - " + descripcion);
    });
    if (!p) break;
  }
  gDB().CierraRecordset(rs);
}

void Lib_FrmCons3Tree::Muestra() {
  ArbolVista& t = TreeV();
  // A node the tree already shows stays open or closed as the operator left it.
  const std::vector<NodoArbolVista> antes = t.Nodes();
  // This refers to the control's own vector, which is emptied next, hence the copy in antes.
  std::vector<NodoArbolVista>& nodos = t.Nodes();
  nodos.clear();
  for (size_t i = 0; i < nodos_.size(); ++i) {
    const NodoArbol& n = nodos_[i];
    // The open state carries over where the same key sits at the same position; elsewhere the
    // node's own Expanded applies.
    const bool abierto = i < antes.size() && antes[i].Key == n.Key ? antes[i].Expanded : n.Expanded;
    nodos.push_back({n.Key, n.Text, n.Parent, n.Checked, abierto});
  }
  t.SetCheckboxes(CheckBoxes);
  t.SetSelectedNode(seleccionado_);
}

// Sets the model's index, which Acepta reads, together with the control's. An index out of range
// keeps the current selection.
void Lib_FrmCons3Tree::Selecciona(int nodo) {
  if (nodo < 0 || nodo >= static_cast<int>(nodos_.size())) return;
  seleccionado_ = nodo;
  TreeV().SetSelectedNode(nodo);
}

// Selects the first node, in build order, whose code or description begins with the text. "01 -
// Bebidas" splits at its first hyphen into "01" and "Bebidas", so "beb" finds it. An empty text
// matches node 0, the root; without a match the selection stays.
void Lib_FrmCons3Tree::Busca(const std::string& texto) {
  const std::string buscado = MayusculasUtf8(texto);
  for (size_t i = 0; i < nodos_.size(); ++i) {
    const std::string& t = nodos_[i].Text;
    const size_t guion = t.find('-');
    const std::string codigo =
        guion == std::string::npos ? std::string() : Recorta(t.substr(0, guion));
    const std::string descripcion =
        guion == std::string::npos ? Recorta(t) : Recorta(t.substr(guion + 1));
    auto empieza = [&](const std::string& s) {
      return MayusculasUtf8(s).compare(0, buscado.size(), buscado) == 0 &&
             s.size() >= buscado.size();
    };
    if (empieza(codigo) || empieza(descripcion)) {
      Selecciona(static_cast<int>(i));
      return;
    }
  }
}

// Puts a Descripcion condition between the body of the query and its ORDER BY, then reloads. In
// the automatic tree the conditions add up, because the narrowed text is stored back in sql.
void Lib_FrmCons3Tree::NuevaBusquedaF5() {
  // A tail left from an earlier search would otherwise be appended to a query that has no ORDER
  // BY.
  cola_.clear();
  const size_t orden = consultas::Busca(sql, "order by");
  if (orden != std::string::npos) {
    cola_ = sql.substr(orden);
    cabeza_ = sql.substr(0, orden);
  } else {
    cabeza_ = sql;
  }
  const std::string texto = Ctrl("CmbSearch", 0).Text();
  sql = cabeza_ + (Contiene(sql, "where") ? " and " : " where ") + "Descripcion like " +
        consultas::Q("%" + texto + "%") + " " + cola_;
  Ctrl("CmbSearch", 0).SetText("");
  cabeza_ = sql;
  AlCargar();
}

// Rebuilding creates the nodes afresh, so ticks and selection are lost; unlike AlCargar, it leaves
// Valores as it is.
void Lib_FrmCons3Tree::NuevaBusqueda() {
  if (Contiene(sql, "v_ta_familias"))
    ArmarTreeVFamilias();
  else
    ArmarTreeVAutomatico();
  Muestra();
}

void Lib_FrmCons3Tree::Marca(int nodo, bool marcado) {
  if (nodo < 0 || nodo >= static_cast<int>(nodos_.size())) return;
  nodos_[static_cast<size_t>(nodo)].Checked = marcado;
  // Children take the new state, down to six levels below the node.
  std::vector<int> nivel{nodo};
  // Each pass collects the children of the level before and stops early when there are none.
  // Ancestors keep their own state.
  for (int profundidad = 0; profundidad < 6 && !nivel.empty(); ++profundidad) {
    std::vector<int> siguiente;
    for (size_t i = 0; i < nodos_.size(); ++i)
      for (int p : nivel)
        if (nodos_[i].Parent == p) {
          nodos_[i].Checked = marcado;
          siguiente.push_back(static_cast<int>(i));
        }
    nivel = std::move(siguiente);
  }
  Muestra();
}

// Without check boxes the selected code is looked up and the stored value returned; with them each
// ticked node adds to Valores, in tree order. A failed step leaves the window open.
void Lib_FrmCons3Tree::Acepta() {
  Pasos p("CmdAceptar_Click", ModGlobal::InformaError);
  // Fills valor with the field as stored in the table; when the code is not found it returns false
  // and leaves valor untouched.
  auto resuelve = [&](const std::string& codigo, const char* tabla, const char* campo,
                      std::string& valor) {
    Recordset rs;
    if (!gDB().ExisteEnTabla(tabla, codigo, campo, &rs, DB_Dll::kTexto, {}, true)) return false;
    valor = gUtil().NuloATexto(rs(campo).Value());
    return true;
  };
  if (!CheckBoxes) {
    p([&] {
      // Thrown inside the step so that Pasos handles it and the test of p below ends the method.
      if (seleccionado_ < 0)
        throw ErrorEjecucion(91, "No hay un elemento seleccionado", "TreeView");
    });
    if (!p) return;
    const std::string codigo =
        seleccionado_ >= 0 ? nodos_[static_cast<size_t>(seleccionado_)].Codigo() : "";
    p([&] {
      std::string valor;
      if (IgualesSinCaso(CampoDevuelto, "IDFAMILIA")) {
        ValorDevuelto = resuelve(codigo, "@admin_V_TA_FAMILIAS", "IDFAMILIA", valor) ? valor : "";
      } else if (IgualesSinCaso(CampoDevuelto, "IDPOSICION")) {
        ValorDevuelto = resuelve(codigo, "MA_POSICIONES", "IDPOSICION", valor) ? valor : "";
      } else if (IgualesSinCaso(CampoDevuelto, "CODIGO")) {
        // MA_CUENTAS is queried when TA_CCOSTO does not have the code.
        ValorDevuelto = resuelve(codigo, "TA_CCOSTO", "CODIGO", valor) ||
                                resuelve(codigo, "MA_CUENTAS", "CODIGO", valor)
                            ? valor
                            : "";
      }
    });
  } else {
    p([&] {
      // Cancela leaves Valores without a value, and push_back needs one.
      if (!Valores) Valores.emplace();
      for (const NodoArbol& n : nodos_) {
        if (!n.Checked) continue;
        if (IgualesSinCaso(CampoDevuelto, "IDFAMILIA") || IgualesSinCaso(CampoDevuelto, "CODIGO")) {
          // These codes come trimmed from the tree without a query; a position is looked up, and
          // left out when not found.
          Valores->push_back(Variant(Recorta(n.Codigo())));
        } else if (IgualesSinCaso(CampoDevuelto, "IDPOSICION")) {
          std::string valor;
          if (resuelve(n.Codigo(), "MA_POSICIONES", "IDPOSICION", valor))
            Valores->push_back(Variant(valor));
        }
      }
    });
  }
  if (p) Hide();
}

void Lib_FrmCons3Tree::Cancela() {
  ValorDevuelto = std::string();
  CmpsDevueltos.reset();
  Valores.reset();
  Hide();
}
