// The voucher picker's dialog; see frm_cons_comprobantes.h.
#include "loaders/frm_cons_comprobantes.h"

#include <algorithm>
#include <chrono>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/lista_vista.h"
#include "platform/forms/ui_host.h"
#include "platform/pasos.h"
#include "session/mod_global_formularios.h"

namespace {

// Twips of one capital X in the dialog's font.
constexpr int kAnchoEquis = 120;
// How often the filling lets pending window events run.
constexpr auto kIntervaloEventos = std::chrono::milliseconds(40);
// Rows read when the list opens: some pages of the list's height.
constexpr long kPrimeraPagina = 200;
// Rows the list holds, when there are, before the operator scrolls.
constexpr size_t kFilasMinimas = 100;
// Rows short of the end of those read at which scrolling reads on.
constexpr int kMargenLectura = 50;

// Shows the rows added at the end of the list.
void MuestraAgregadas(Control& lista) {
  if (auto* v = dynamic_cast<ListaVista*>(&lista))
    v->RefreshAgregados();
  else
    lista.Refresh();
}

}  // namespace

FrmConsComprobantes::FrmConsComprobantes(const Contexto& contexto, const Servicios& servicios)
    : Formulario("FrmConsComprobantes"), ctx_(contexto) {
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
    } else if (tecla == tecla::End) {
      LeeTodo();  // the end of the list is the query's last row
    }
  };
  lista.ColumnClick = [this](int columna) { OrdenaPorColumna(columna); };
  if (auto* vista = dynamic_cast<ListaVista*>(&lista)) {
    // Near the end of the rows read, the next page is read.
    vista->Desplazada = [this, vista](int ultima) {
      if (ultima + kMargenLectura >= static_cast<int>(vista->ListItems().size())) LeeMas();
    };
  }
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
  for (const ColumnaConsultaCptes& c : ColumnasConsulta(vista_))
    lista.ColumnHeaders().push_back(
        {c.Titulo, c.Equis * kAnchoEquis, static_cast<int>(lista.ColumnHeaders().size()) + 1});
  lista.Refresh();
}

void FrmConsComprobantes::ConsultaCptes() {
  Pasos p("ConsultaCptes");
  Control& lista = Ctrl("ListView1");
  ++consulta_;
  completa_ = true;
  leidas_ = 0;
  ultimaClave_.clear();
  p([&] {
    lista.Clear();
    lista.SetCheckboxes(vista_.ConTildes);
  });
  p([&] { Encolumnar(); });
  p([&] { ModGlobalFormularios::AplicaIconoYEstilo(*this); });
  p([&] { ajustes_ = AjustesConsultaCptes::Leidos(); });
  p([&] {
    const std::string busqueda =
        CondicionBusqueda(Ctrl("TxtNombre").Text(), Ctrl("TxtNumero").Text());
    sentencia_ = SentenciaConsultaCptes(vista_, filtro, busqueda, ajustes_);
  });
  if (!p) return;
  completa_ = false;
  LeeHasta(p, SentenciaPrimeras(sentencia_, kPrimeraPagina).empty() ? 0 : kPrimeraPagina);
  // Rows the filler leaves out (orders not prepared) must not leave a list
  // too short to scroll while older rows remain.
  const long consulta = consulta_;
  while (!completa_ && lista.ListItems().size() < kFilasMinimas && consulta == consulta_)
    LeeHasta(p, std::max(leidas_ * 2, leidas_ + kPrimeraPagina));
  lista.Refresh();
}

bool FrmConsComprobantes::LeeMas() {
  if (completa_ || leyendo_) return false;
  Pasos p("ConsultaCptes");
  Control& lista = Ctrl("ListView1");
  const size_t antes = lista.ListItems().size();
  // Each page twice the rows read so far: reading the whole list this way
  // reads each row about twice, whatever its length. Pages of rows all left
  // out by the filler give nothing to scroll to: the next one is read.
  while (!completa_ && lista.ListItems().size() == antes)
    if (!LeeHasta(p, std::max(leidas_ * 2, leidas_ + kPrimeraPagina))) break;
  MuestraAgregadas(lista);
  return lista.ListItems().size() > antes;
}

void FrmConsComprobantes::LeeTodo() {
  if (completa_ || leyendo_) return;
  Pasos p("ConsultaCptes");
  LeeHasta(p, 0);
  MuestraAgregadas(Ctrl("ListView1"));
}

bool FrmConsComprobantes::LeeHasta(Pasos& p, long hasta) {
  Control& lista = Ctrl("ListView1");
  auto& elementos = lista.ListItems();
  const BuscaDato busca = [this](std::string_view tabla, std::string_view valor,
                                 std::string_view devuelto, std::string_view campo,
                                 std::string_view condicion) {
    return ctx_.Db()
        .DatosTabla(tabla, valor, devuelto, campo, DB_Dll::kTexto, condicion, true, false)
        .ComoTexto();
  };
  // Rows are known by their voucher only where the statement is read by pages.
  const bool porPaginas = !SentenciaPrimeras(sentencia_, 1).empty();
  if (!porPaginas) hasta = 0;
  const size_t antes = elementos.size();
  // A search the operator starts while rows are read (pending events run
  // between them) lists its own rows: these are no longer read.
  const long consulta = consulta_;
  const auto vigente = [&] { return consulta == consulta_; };
  struct Leyendo {
    bool& b;
    explicit Leyendo(bool& x) : b(x) { b = true; }
    ~Leyendo() { b = false; }
  } leyendo(leyendo_);
  for (;;) {
    Recordset rs;
    p([&] {
      ctx_.Db().AbrirRecordset(hasta > 0 ? SentenciaPrimeras(sentencia_, hasta) : sentencia_, rs,
                               nullptr, 0, 1, -1, true);
    });
    if (!p || rs.State() != ad::StateOpen) break;
    // The rows of one voucher are listed together: those of the last voucher
    // of a cut page wait for a page that holds all of them.
    std::vector<ElementoLista> grupo;
    std::string claveGrupo;
    long fila = 0, finGrupo = 0;
    bool avanzo = false;
    const auto listaGrupo = [&] {
      for (ElementoLista& e : grupo) elementos.push_back(std::move(e));
      grupo.clear();
      if (finGrupo == 0) return;
      leidas_ = finGrupo;
      ultimaClave_ = claveGrupo;
      avanzo = true;
    };
    auto ultima = std::chrono::steady_clock::now();
    p([&] {
      FilaConsultaCptes f;
      for (; vigente() && !rs.Eof(); rs.MoveNext()) {
        ++fila;
        const std::string clave =
            porPaginas ? gUtil().NuloATexto(rs("IDCOMPROBANTE").Value()) : std::string();
        // Vouchers listed already (and any stored since, newer than them).
        if (porPaginas && !ultimaClave_.empty() && ComparaClaves(clave, ultimaClave_) >= 0)
          continue;
        if (finGrupo == 0 || ComparaClaves(clave, claveGrupo) != 0) {
          listaGrupo();
          claveGrupo = clave;
        }
        finGrupo = fila;
        if (LlenaFilaConsulta(vista_, rs, ajustes_, busca, f)) {
          ElementoLista e;
          e.Text = std::move(f.Texto);
          e.SubItems = std::move(f.SubItems);
          if (f.Imagen > 0)
            e.Icono = "etiqueta:" + EtiquetasImagen()[static_cast<size_t>(f.Imagen - 1)];
          if (porPaginas)
            grupo.push_back(std::move(e));
          else
            elementos.push_back(std::move(e));
        }
        const auto ahora = std::chrono::steady_clock::now();
        if (ahora - ultima >= kIntervaloEventos) {
          MuestraAgregadas(lista);
          DoEvents();
          ultima = std::chrono::steady_clock::now();
        }
      }
    });
    if (!vigente()) return false;
    const bool cortada = hasta > 0 && fila >= hasta;
    const bool entera = p && !cortada;
    // Left after a failure, the list keeps the rows read so far.
    if (entera || !p) listaGrupo();
    ctx_.Db().CierraRecordset(rs);
    if (!p || entera) break;
    if (avanzo) return true;
    // A cut page that held no whole voucher beyond those listed: a longer one.
    hasta *= 2;
  }
  // Read to the end, or left after a failure: nothing more is read.
  completa_ = true;
  return elementos.size() > antes;
}

std::vector<FilaConsultaCptes> FrmConsComprobantes::Filas() {
  std::vector<FilaConsultaCptes> filas;
  for (const ElementoLista& e : Ctrl("ListView1").ListItems()) {
    FilaConsultaCptes f;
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
  LeeTodo();  // a sort orders every row of the query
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
