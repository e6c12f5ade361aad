// The voucher picker's dialog; see frm_cons_comprobantes.h.
#include "loaders/frm_cons_comprobantes.h"

#include <algorithm>
#include <chrono>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "platform/encoding.h"
#include "platform/forms/ui_host.h"
#include "platform/pasos.h"
#include "session/mod_global_formularios.h"

namespace {

// Twips of one capital X in the dialog's font.
constexpr int kAnchoEquis = 120;
// How often the filling lets pending window events run.
constexpr auto kIntervaloEventos = std::chrono::milliseconds(40);

}  // namespace

FrmConsComprobantes::FrmConsComprobantes(const Contexto& contexto, const Servicios& servicios)
    : Formulario("FrmConsComprobantes"), ctx_(contexto), srv_(servicios) {
  Construye();
}

void FrmConsComprobantes::Construye() {
  SetCaption("Consulta de Comprobantes");
  Move(0, 0, 9090, 5220);
  SetBorderStyle(1);
  SetControlBox(true);
  Agrega(TipoControl::TextBox, "TxtNombre", 120, 120, 3615, 285)
      .SetText(kAyudaNombre)
      .SetToolTipText("Ingrese parte del nombre buscado")
      .SetMaxLength(kLargoBusquedaNombre);
  Agrega(TipoControl::TextBox, "TxtNumero", 3840, 120, 3495, 285)
      .SetText(kAyudaNumero)
      .SetToolTipText("Ingrese parte del numero buscado")
      .SetMaxLength(static_cast<int>(std::string_view(kAyudaNumero).size()));
  Agrega(TipoControl::CommandButton, "CmdBuscar", 7440, 120, 1575, 255).SetCaption("&Buscar");
  Agrega(TipoControl::ListView, "ListView1", 0, 480, 9015, 4095);
  Agrega(TipoControl::CommandButton, "CmdAceptar", 2198, 4680, 2055, 495).SetCaption("&Aceptar");
  Agrega(TipoControl::CommandButton, "CmdCancelar", 4838, 4680, 2055, 495)
      .SetCaption("&Cancelar")
      .SetCancel(true);

  Load = [this] {
    vista_ = ResuelveVista(TC);
    TC = vista_.TC;
    Centra();
    ConsultaCptes();
  };
  Unload = [this](bool&) {
    Ctrl("ListView1").Clear();
    Hide();
  };
  Ctrl("CmdBuscar").Click = [this] { ConsultaCptes(); };
  Ctrl("CmdAceptar").Click = [this] { Acepta(); };
  Ctrl("CmdCancelar").Click = [this] { Cancela(); };
  Control& lista = Ctrl("ListView1");
  lista.DblClick = [this] { Acepta(); };
  lista.KeyDown = [this](int& tecla, int) {
    if (tecla == tecla::Enter) {
      tecla = 0;
      Acepta();
    }
  };
  lista.ColumnClick = [this](int columna) { OrdenaPorColumna(columna); };
  for (const char* nombre : {"TxtNombre", "TxtNumero"}) {
    Control& caja = Ctrl(nombre);
    caja.GotFocus = [this, &caja] { SeleccionaAyuda(caja); };
  }
  Ctrl("TxtNombre").KeyPress = [this](int& c) {
    if (c == tecla::Enter) {
      c = 0;
      SetFocus(Ctrl("TxtNumero"));
    }
  };
  Ctrl("TxtNumero").KeyPress = [this](int& c) {
    if (c == tecla::Enter) {
      c = 0;
      SetFocus(Ctrl("CmdBuscar"));
    }
  };
}

void FrmConsComprobantes::SeleccionaAyuda(Control& caja) {
  // Typing replaces the prompt (or what was searched last).
  caja.SetSelStart(0);
  caja.SetSelLength(static_cast<int>(Utf8Largo(Recorta(caja.Text()))));
}

void FrmConsComprobantes::Encolumnar() {
  Control& lista = Ctrl("ListView1");
  lista.ColumnHeaders().clear();
  for (const ColumnaConsulta& c : ColumnasConsulta(vista_))
    lista.ColumnHeaders().push_back(
        {c.Titulo, c.Equis * kAnchoEquis, static_cast<int>(lista.ColumnHeaders().size()) + 1});
  lista.Refresh();
}

void FrmConsComprobantes::ConsultaCptes() {
  Pasos p("ConsultaCptes");
  Control& lista = Ctrl("ListView1");
  p([&] {
    lista.Clear();
    lista.SetCheckboxes(vista_.ConTildes);
  });
  p([&] { Encolumnar(); });
  p([&] { ModGlobalFormularios::AplicaIconoYEstilo(*this); });
  Recordset rs;
  AjustesConsultaCptes ajustes;
  p([&] { ajustes = AjustesConsultaCptes::Leidos(); });
  p([&] {
    const std::string busqueda =
        CondicionBusqueda(Ctrl("TxtNombre").Text(), Ctrl("TxtNumero").Text());
    sentencia_ = SentenciaConsultaCptes(vista_, filtro, busqueda, ajustes);
    ctx_.Db().AbrirRecordset(sentencia_, rs, nullptr, 0, 1, -1, true);
  });
  if (!p || rs.State() != ad::StateOpen) return;
  const BuscaDato busca = [this](std::string_view tabla, std::string_view valor,
                                 std::string_view devuelto, std::string_view campo,
                                 std::string_view condicion) {
    return ctx_.Db()
        .DatosTabla(tabla, valor, devuelto, campo, DB_Dll::kTexto, condicion, true, false)
        .ComoTexto();
  };
  auto ultima = std::chrono::steady_clock::now();
  auto& elementos = lista.ListItems();
  p([&] {
    FilaConsulta fila;
    while (!rs.Eof()) {
      if (LlenaFilaConsulta(vista_, rs, ajustes, busca, fila)) {
        ElementoLista e;
        e.Text = std::move(fila.Texto);
        e.SubItems = std::move(fila.SubItems);
        if (fila.Imagen > 0)
          e.Icono = "etiqueta:" + EtiquetasImagen()[static_cast<size_t>(fila.Imagen - 1)];
        elementos.push_back(std::move(e));
      }
      rs.MoveNext();
      const auto ahora = std::chrono::steady_clock::now();
      if (ahora - ultima >= kIntervaloEventos) {
        lista.Refresh();
        DoEvents();
        ultima = std::chrono::steady_clock::now();
      }
    }
  });
  lista.Refresh();
  ctx_.Db().CierraRecordset(rs);
}

std::vector<FilaConsulta> FrmConsComprobantes::Filas() {
  std::vector<FilaConsulta> filas;
  for (const ElementoLista& e : Ctrl("ListView1").ListItems()) {
    FilaConsulta f;
    f.Texto = e.Text;
    f.SubItems = e.SubItems;
    f.Tildada = e.Checked;
    filas.push_back(std::move(f));
  }
  return filas;
}

void FrmConsComprobantes::Acepta() {
  const auto& elementos = Ctrl("ListView1").ListItems();
  int seleccionada = -1;
  for (size_t i = 0; i < elementos.size(); ++i)
    if (elementos[i].Selected) seleccionada = static_cast<int>(i);
  const EleccionComprobante e = EligeFila(vista_, Filas(), seleccionada);
  NroComprobante = e.NroComprobante;
  if (e.Elegido()) {
    if (!e.IdComplemento.empty()) IdComplemento = e.IdComplemento;
    if (!e.Proveedor.empty()) Proveedor = e.Proveedor;
  }
  Descarga();
}

void FrmConsComprobantes::Cancela() { Descarga(); }

void FrmConsComprobantes::OrdenaPorColumna(int columna) {
  Control& lista = Ctrl("ListView1");
  descendente_ = !descendente_;
  const size_t clave = columna > 0 ? static_cast<size_t>(columna - 1) : 0;
  const auto texto = [clave](const ElementoLista& e) -> const std::string& {
    static const std::string vacio;
    if (clave == 0) return e.Text;
    return clave - 1 < e.SubItems.size() ? e.SubItems[clave - 1] : vacio;
  };
  auto& elementos = lista.ListItems();
  std::stable_sort(elementos.begin(), elementos.end(),
                   [&](const ElementoLista& a, const ElementoLista& b) {
                     return descendente_ ? texto(b) < texto(a) : texto(a) < texto(b);
                   });
  lista.Refresh();
}
