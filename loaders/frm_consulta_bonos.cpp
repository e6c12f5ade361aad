// The bond cheque-book look-up; see frm_consulta_bonos.h.
#include "loaders/frm_consulta_bonos.h"

#include <algorithm>
#include <memory>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "session/mod_global_formularios.h"

namespace {

constexpr int kAnchoEquis = 120;  // twips of one capital X
// The order matters: ObtieneIndiceImagen gives positions in this table counted from 1, and Carga_
// takes 1 off to get back to the tag. "Generico" has to stay, because it is the answer for an
// unknown tag; without it the position would be 0 and Carga_ could read before the start of the
// table.
const char* const kEtiquetas[] = {"PR",       "Anulado", "Aprobado", "FC",  "NC",   "ND", "OT",
                                  "Generico", "T3",      "OC",       "OCG", "BONO", "lt"};

// Tells an annulled cheque book by the icon tag Carga_ gave its row, so the spelling here must
// match the table above.
bool Anulada(const ElementoLista& e) { return e.Icono == "etiqueta:Anulado"; }

}  // namespace

// Only builds the controls and ties the handlers. The query waits for Load, since Elige fills the
// IN_ fields after construction.
frmConsultaBONOS::frmConsultaBONOS(const Contexto& contexto, const Servicios& servicios)
    : Formulario("frmConsultaBONOS"), ctx_(contexto), srv_(servicios) {
  SetCaption("Consulta de Chequeras de Bonos");
  Move(0, 0, 9090, 5220);
  SetBorderStyle(1);
  Agrega(TipoControl::ListView, "ListView1", 0, 0, 9015, 4575);
  Agrega(TipoControl::CommandButton, "CmdAceptar", 2198, 4680, 2055, 495).SetCaption("&Aceptar");
  Agrega(TipoControl::CommandButton, "CmdCancelar", 4838, 4680, 2055, 495)
      .SetCaption("&Cancelar")
      .SetCancel(true);
  Load = [this] {
    Centra();
    Carga_();
  };
  Unload = [this](bool&) {
    Ctrl("ListView1").Clear();
    Hide();
  };
  Ctrl("CmdAceptar").Click = [this] { Acepta(); };
  Ctrl("CmdCancelar").Click = [this] { Descarga(); };
  Control& lista = Ctrl("ListView1");
  lista.DblClick = [this] { Acepta(); };
  lista.KeyDown = [this](int& tecla, int) {
    if (tecla == tecla::Enter) {
      tecla = 0;
      Acepta();
    }
  };
  // One direction flag serves all the columns and flips before sorting, so the first click on a
  // header sorts descending and the next one ascending, even on another column.
  lista.ColumnClick = [this](int columna) {
    descendente_ = !descendente_;
    // The first column is the item's Text and the rest are SubItems: column 3 gives clave 2, which
    // reads SubItems[1], the account. A row with too few subitems sorts as empty text.
    const size_t clave = columna > 0 ? static_cast<size_t>(columna - 1) : 0;
    auto texto = [clave](const ElementoLista& e) {
      if (clave == 0) return e.Text;
      return clave - 1 < e.SubItems.size() ? e.SubItems[clave - 1] : std::string();
    };
    auto& el = Ctrl("ListView1").ListItems();
    // Descending swaps the operands rather than negating the result, so equal rows still compare
    // as equal and keep their order.
    std::stable_sort(el.begin(), el.end(), [&](const ElementoLista& a, const ElementoLista& b) {
      return descendente_ ? texto(b) < texto(a) : texto(a) < texto(b);
    });
    Ctrl("ListView1").Refresh();
  };
}

// Compares without regard to case or surrounding blanks: "anulado" gives 2, and a tag not in the
// table gives 8, the place of "Generico".
int frmConsultaBONOS::ObtieneIndiceImagen(const std::string& tag) {
  const std::string t = Recorta(tag);
  int generico = 0;
  for (int i = 0; i < static_cast<int>(std::size(kEtiquetas)); ++i) {
    if (IgualesSinCaso(kEtiquetas[i], t)) return i + 1;
    if (std::string_view(kEtiquetas[i]) == "Generico") generico = i + 1;
  }
  return generico;
}

void frmConsultaBONOS::Encolumnar() {
  // The first title heads the item's Text and the other six its SubItems, in the order Carga_
  // fills them; a change here needs the same change there.
  static const std::pair<const char*, int> columnas[] = {
      {"FECHA", 13}, {"CHEQUERA", 15}, {"CUENTA", 15}, {"NOMBRE", 21},
      {"DESDE", 11}, {"HASTA", 11},    {"TOTAL", 10}};
  Control& lista = Ctrl("ListView1");
  lista.ColumnHeaders().clear();
  for (const auto& [titulo, equis] : columnas)
    lista.ColumnHeaders().push_back(
        {titulo, equis * kAnchoEquis, static_cast<int>(lista.ColumnHeaders().size()) + 1});
  lista.Refresh();
}

void frmConsultaBONOS::Carga_() {
  Pasos p("frmConsultaBONOS");
  Control& lista = Ctrl("ListView1");
  lista.Clear();
  lista.SetCheckboxes(true);
  p([&] { Encolumnar(); });
  p([&] { ModGlobalFormularios::AplicaIconoYEstilo(*this); });
  if (Recorta(IN_idTipoBONO).empty()) IN_idTipoBONO = "   1";
  std::string estado;
  // The pending flag wins when both are set. A row with just one of TC and idcomprobante filled is
  // neither pending nor billed, and shows only when neither flag is set.
  if (IN_SoloChequerasPendientes) {
    SetCaption("Consulta de Chequeras de Bonos Pendientes de Facturar");
    estado = " and  TC is null and idcomprobante is null ";
  } else if (IN_SoloChequerasFacturadas) {
    SetCaption("Consulta de Chequeras de Bonos Facturados");
    estado = " and not TC is null and not idcomprobante is null ";
  } else {
    SetCaption("Consulta de Chequeras de Bonos Pendientes y Facturados");
    estado = "  ";
  }
  const std::string cuenta = Recorta(IN_Cuenta);
  sentencia_ =
      " SELECT FECHACARGA, CUENTA , DESCRIPCIONCUENTA, IDBONO,DESDE, HASTA, TOTAL, ANULADO FROM "
      "V_MV_BONOS WHERE  IDTIPOBONO=" +
      DB_Dll::SQLValue(Variant(gUtil().CompletaCodigo(IN_idTipoBONO, 4))) + estado +
      (cuenta.empty() ? std::string(" ") : " AND cuenta=" + DB_Dll::SQLValue(Variant(cuenta))) +
      " ORDER BY IDBONO DESC";
  Recordset rs;
  p([&] { ctx_.Db().AbrirRecordset(sentencia_, rs, nullptr, 0, 1, -1, true); });
  // A failed step or a recordset that did not open leaves the list without rows, as it was cleared
  // above.
  if (!p || rs.State() != ad::StateOpen) return;
  const auto texto = [&](const char* campo) { return gUtil().NuloATexto(rs(campo).Value()); };
  p([&] {
    for (; !rs.Eof(); rs.MoveNext()) {
      ElementoLista e;
      const Variant& anulado = rs("ANULADO").Value();
      // A null or empty ANULADO counts as not annulled and is never converted to a boolean.
      const bool esAnulado = !anulado.IsNull() && !anulado.IsEmpty() && anulado.ComoBooleano();
      e.Icono = std::string("etiqueta:") +
                kEtiquetas[ObtieneIndiceImagen(esAnulado ? "Anulado" : "BONO") - 1];
      const Variant& fecha = rs("FECHACARGA").Value();
      e.Text = fecha.Tipo() == Variant::Date ? fecha.ComoFecha().TextoFecha() : texto("FECHACARGA");
      // The cheque-book number must stay first: Acepta reads SubItems[0] both for its answer and
      // for the warning.
      e.SubItems = {texto("IdBono"), texto("Cuenta"), texto("DESCRIPCIONCuenta"),
                    texto("Desde"),  texto("Hasta"),  texto("Total")};
      lista.ListItems().push_back(std::move(e));
    }
  });
  lista.Refresh();
  ctx_.Db().CierraRecordset(rs);
}

void frmConsultaBONOS::Acepta() {
  const auto& elementos = Ctrl("ListView1").ListItems();
  std::string respuesta;
  const ElementoLista* seleccionada = nullptr;
  // Holds pointers into the list's own items, so the list must not change until the answer is
  // built.
  std::vector<const ElementoLista*> elegidas;
  for (const ElementoLista& e : elementos) {
    if (e.Checked) elegidas.push_back(&e);
    if (e.Selected) seleccionada = &e;
  }
  // Ticked cheque books count whether or not a row is selected.
  if (elegidas.empty() && seleccionada != nullptr) elegidas.push_back(seleccionada);
  // Every chosen row is checked before OUT_NroComprobante is touched, so one annulled cheque book
  // refuses the whole choice and leaves the earlier answer in place.
  for (const ElementoLista* e : elegidas) {
    if (Anulada(*e)) {
      Servicios::Requiere(srv_.prompt, "prompt")
          .MsgBox("La chequera " + e->SubItems[0] +
                      " está anulada: no se puede facturar. Quite su marca para continuar.",
                  msg::Exclamation, "Aviso al operador");
      return;
    }
  }
  // Ticking 15 and 12 in that row order gives "15,12". With nothing ticked or selected the answer
  // is empty and the window closes all the same.
  for (const ElementoLista* e : elegidas) {
    if (!respuesta.empty()) respuesta += ",";
    respuesta += e->SubItems[0];
  }
  OUT_NroComprobante = respuesta;
  Descarga();
}

ConsultaBonos::ConsultaBonos(const Contexto& contexto, const Servicios& servicios)
    : ctx_(contexto), srv_(servicios) {}

std::vector<std::string> ConsultaBonos::Elige(const std::string& cuenta,
                                              const std::string& tipoBono, bool soloPendientes,
                                              bool soloFacturadas) {
  // Each call uses a new window, so no ticks, sort direction or answer carry over from the last
  // one.
  auto v = std::make_unique<frmConsultaBONOS>(ctx_, srv_);
  v->IN_Cuenta = Recorta(cuenta);
  v->IN_idTipoBONO = tipoBono;
  v->IN_SoloChequerasPendientes = soloPendientes;
  v->IN_SoloChequerasFacturadas = soloFacturadas;
  v->OUT_NroComprobante.clear();
  v->Show(true);
  std::vector<std::string> bonos;
  std::string actual;
  // The added comma closes the last number: "15,12" becomes "15,12," and gives two entries. An
  // empty answer becomes a single blank piece, which is skipped, so the list comes back empty.
  for (char c : v->OUT_NroComprobante + ",") {
    if (c == ',') {
      if (!Recorta(actual).empty()) bonos.push_back(Recorta(actual));
      actual.clear();
    } else {
      actual += c;
    }
  }
  if (v->Cargado()) v->Descarga();
  return bonos;
}

std::string CondicionBonos(const std::vector<std::string>& bonos) {
  // SQL does not accept an empty "IN ()", so an empty choice needs a list that is valid and still
  // matches no row.
  if (bonos.empty()) return "IN (NULL)";
  std::string lista;
  for (const std::string& b : bonos)
    lista += (lista.empty() ? "" : ",") + DB_Dll::SQLValue(Variant(b));
  return "IN (" + lista + ")";
}
