// The weighing screen: controls, opening, the article's validation, the
// port's readings and Add with its labels.
#include "devices/frmpesaje.h"

#include <algorithm>
#include <cmath>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "devices/ajustes_balanza.h"
#include "devices/etiquetas_pesaje.h"
#include "devices/frmprops.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/mod_global_consultas.h"
#include "platform/avisos/msgboxtemporal.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/forms/grilla.h"
#include "platform/forms/ui_host.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/texto_comun.h"
#include "session/globales.h"
#include "session/mod_global.h"

namespace {

// The product list and the F5 search share this query, so both offer the same articles: weighable
// and not suspended.
constexpr const char* kArticulosPesables =
    "SELECT idArticulo,Descripcion FROM V_MA_ARTICULOS where pesable = 1 and suspendidov=0 and "
    "suspendido = 0 ";
// How often the port is attended. This is separate from how often a weight is requested, which
// Timer1 governs.
constexpr int kIntervaloPuertoMs = 50;
constexpr long kVerdeBalanza = 0x00FF00;

bool IgualSinCaso(const std::string& a, const std::string& b) { return IgualesSinCaso(a, b); }

// The last `n` characters of a UTF-8 text.
std::string UltimosCaracteres(const std::string& t, size_t n) {
  size_t i = t.size();
  while (i > 0 && n > 0) {
    --i;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the cut never falls
    // inside a character. "Ñ1" is three bytes but two characters. A text shorter than `n` comes
    // back whole.
    if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) --n;
  }
  return t.substr(i);
}

}  // namespace

// The context, the services and the destination are kept by reference and must outlive the screen.
// The destination receives each accepted line and also supplies the heading data for the labels.
FrmPesaje::FrmPesaje(const Contexto& ctx, const Servicios& srv, DestinoPesaje& destino)
    : Formulario("FrmPesaje"), ctx_(ctx), srv_(srv), destino_(destino) {
  Construye();
  Load = [this] { Abre(); };
  Unload = [this](bool&) { Cierra(); };
  // The form sees F5 before the focused control because Construye turns key preview on. Setting
  // the key to 0 keeps that control from acting on it as well.
  KeyDown = [this](int& k, int shift) {
    if (shift == 0 && k == tecla::F5) {
      k = 0;
      CmdConsultar_Click();
    }
  };
}

Prompter& FrmPesaje::Operador() const { return Servicios::Requiere(srv_.prompt, "prompt"); }

void FrmPesaje::Construye() {
  SetCaption("Receptor Balanza");
  Move(0, 0, 11160, 7200);
  SetBorderStyle(3).SetShowInTaskbar(false).SetKeyPreview(true);
  Agrega(TipoControl::Label, "lblProducto", 120, 160, 1200, 255).SetCaption("Producto");
  Control& codigo = AgregaElemento(TipoControl::TextBox, "txtfields", 0, 1320, 120, 2400, 315);
  // CampoValida recognises the article box by this data field, not by its index; the weight box
  // carries "kilos" and so skips the article lookup.
  codigo.SetDataField("IdArticulo").SetTag("V_MA_ARTICULOS").SetMaxLength(100);
  Agrega(TipoControl::CommandButton, "cmdConsultar", 3840, 120, 1560, 315)
      .SetCaption("[F5] Consultar")
      .Click = [this] { CmdConsultar_Click(); };
  Agrega(TipoControl::Label, "lblCategoria", 1320, 500, 4080, 255);
  Agrega(TipoControl::Label, "lblKilos", 120, 980, 1200, 255).SetCaption("KILOS").SetFontBold(true);
  Control& kilos = AgregaElemento(TipoControl::TextBox, "txtfields", 1, 1320, 840, 4080, 735);
  kilos.SetDataField("kilos").SetAlignment(1).SetFontSize(24).SetFontBold(true);
  kilos.SetTipoContenido(Control::Contenido::Numero);
  kilos.SetBackColor(color::Negro).SetForeColor(kVerdeBalanza);
  Agrega(TipoControl::CommandButton, "CMdPesar", 5520, 840, 1440, 735).SetCaption("&PESAR").Click =
      [this] { CMdPesar_Click(); };
  Agrega(TipoControl::CommandButton, "CmdAgregar", 7080, 840, 1800, 735)
      .SetCaption("AGREGAR [F2]")
      .Click = [this] { CmdAgregar_Click(); };
  Agrega(TipoControl::CheckBox, "Chkautomatica", 120, 1740, 2400, 255)
      .SetCaption("Lectura automatica")
      .Click = [this] { Ctrl("Timer1").SetEnabled(Ctrl("Chkautomatica").Value() == 1); };
  Agrega(TipoControl::CheckBox, "ChkImprimir", 2640, 1740, 2040, 255)
      .SetCaption("Imprimir etiqueta")
      .SetValue(1);
  Agrega(TipoControl::Label, "lblCopias", 4800, 1760, 720, 255).SetCaption("Copias");
  Agrega(TipoControl::TextBox, "txtCopiasEtiqueta", 5520, 1720, 615, 315)
      .SetText("1")
      .SetTipoContenido(Control::Contenido::Entero);
  Agrega(TipoControl::Label, "lblReporte", 6240, 1760, 4080, 255)
      .SetCaption(EtiquetasPesaje::kReporte);
  Control& lista = Agrega(TipoControl::ListBox, "LstProductos", 120, 2160, 5400, 4200);
  // A fixed-pitch font is needed for the description and code, padded to 45 and 15 characters, to
  // line up as columns.
  lista.SetFontName("Courier New");
  lista.Click = [this] {
    const int i = Ctrl("LstProductos").ListIndex();
    // The row number is used as a subscript into `codigos_`, so the range is checked first; -1
    // means that no row is selected.
    if (i < 0 || i >= static_cast<int>(codigos_.size())) return;
    TxtCodigo().SetText(codigos_[static_cast<size_t>(i)]);
    if (Recorta(TxtCodigo().Text(), kEspaciosYTabs).empty()) return;
    CampoValida(TxtCodigo());
    if (TxtKilos().PuedeRecibirFoco() && Visible()) TxtKilos().SetFocus();
  };
  Grilla& g = AgregaGrilla("MSFlexGrid5", 5640, 2160, 5280, 4200);
  g.SetCols(3).SetRows(2).SetFixedRows(1).SetFixedCols(0);
  Agrega(TipoControl::Label, "lblDetalle", 120, 6480, 8400, 255).SetCaption("Estado:");
  Agrega(TipoControl::CommandButton, "CmdSalir", 9240, 6420, 1680, 375)
      .SetCaption("[Esc] Salir")
      .SetCancel(true)
      .Click = [this] { Descarga(); };
  // This timer only asks the scale for a weight; the answer is picked up by TimerPuerto. It starts
  // disabled, and Abre replaces the 1000 ms with the configured interval.
  Agrega(TipoControl::Timer, "Timer1").SetInterval(1000).SetEnabled(false).Timer = [this] {
    DoEvents();
    enlace_.Pide(Host().AhoraMs());
    DoEvents();
  };
  Agrega(TipoControl::Timer, "TimerPuerto").SetInterval(kIntervaloPuertoMs).Timer = [this] {
    AtiendePuerto();
  };
  // Both boxes share the same handlers. The index is captured by value, because the loop variable
  // is gone by the time an event arrives.
  for (int i = 0; i <= 1; ++i) {
    Control& c = Ctrl("txtfields", i);
    c.GotFocus = [this, i] {
      Control& b = Ctrl("txtfields", i);
      // Validation is switched back on at each entry, since CampoValida and the confirm key switch
      // it off once the box has been dealt with.
      b.SetCausesValidation(true);
      b.SetBackColor(gColorFondo).SetForeColor(gColorLetra);
      // The article code is always selected on entry, the weight only while automatic reading is
      // off.
      if (i == 0 || Ctrl("Chkautomatica").Value() == 0) gControles().SeleccionaTexto(b);
    };
    c.LostFocus = [this, i] {
      Ctrl("txtfields", i).SetBackColor(color::Blanco).SetForeColor(color::Negro);
    };
    c.KeyPress = [this, i](int& k) { gControles().FiltraTecla(Ctrl("txtfields", i), k); };
    c.KeyDown = [this, i](int& k, int) {
      if (!gControles().EsTeclaConfirma(k)) return;
      Control& b = Ctrl("txtfields", i);
      // The confirm key validates at once and then turns off validation on leaving, so moving the
      // focus does not look the article up a second time. The focus moves on only when there was
      // no error, and the key is consumed either way.
      CampoValida(b);
      b.SetCausesValidation(false);
      if (!ErrorValidacion) gControles().PasaFoco(k, *this);
      k = 0;
    };
    c.Validate = [this, i](bool& cancelar) {
      CampoValida(Ctrl("txtfields", i));
      // Leaving the box is never blocked. A bad code is held back later, when CmdAgregar_Click
      // checks the result of the validation.
      cancelar = false;
    };
  }
}

void FrmPesaje::LeerBalanza(const Contexto& ctx, const Servicios& srv, DestinoPesaje& destino) {
  // Without a configured scale the operator is sent to the settings and the call ends there; the
  // weighing screen opens only on a later call.
  if (!ajustes_balanza::EsSi("USABALANZA")) {
    Servicios::Requiere(srv.prompt, "prompt")
        .MsgBox("Debe configurar la balanza", msg::Information, "Atencion");
    frmProps props(ctx, srv);
    props.Show(true);
    return;
  }
  FrmPesaje pesaje(ctx, srv, destino);
  // The screen is a local object shown modally, so it is gone when this function returns.
  pesaje.Show(true);
}

void FrmPesaje::Abre() {
  // The setting is checked again for a screen that is shown without going through LeerBalanza. The
  // return after unloading keeps the port from being opened.
  if (!ajustes_balanza::EsSi("USABALANZA")) {
    Operador().MsgBox("Debe configurar la balanza", msg::Information, "Atencion");
    Descarga();
    return;
  }
  Centra();
  // The setting is in seconds and the timer in milliseconds, so 2 becomes 2000.
  Ctrl("Timer1").SetInterval(ajustes_balanza::SegundosLectura() * 1000);
  const bool automatica = ajustes_balanza::EsSi("USABALANZAAUTOMATICA");
  Ctrl("Chkautomatica").SetValue(automatica ? 1 : 0);
  Ctrl("Timer1").SetEnabled(automatica);
  AbrirComm();
  // The first weight is requested once the port has been opened. Its answer comes later, through
  // AtiendePuerto on a tick of TimerPuerto.
  enlace_.Pide(Host().AhoraMs());
  InicializaDatos();
  Cargarproductos();
}

void FrmPesaje::Cierra() {
  // Both timers stop before the link closes, so no further tick asks for or reads a weight on a
  // closed port.
  Ctrl("Timer1").SetEnabled(false);
  Ctrl("TimerPuerto").SetEnabled(false);
  enlace_.Cierra();
}

void FrmPesaje::AbrirComm() {
  // The general style has to be applied first, because the weight box colours set next would
  // otherwise be replaced.
  gControles().AplicaEstiloFormulario(*this, false);
  // The look keeps the weight box as the scale's display.
  TxtKilos().SetBackColor(color::Negro).SetForeColor(kVerdeBalanza);
  const EnlaceBalanza::Apertura a = enlace_.AbrirComm();
  // A successful opening is silent. Any other result is shown in the status line and in a message,
  // but only a failure to open the port leads on to the settings dialog.
  if (a.Abierto()) return;
  Estado(a.Mensaje);
  Operador().MsgBox(a.Mensaje, msg::Exclamation, "Aviso al operador");
  if (a.Resultado == EnlaceBalanza::Apertura::Estado::FallaApertura) {
    frmProps props(ctx_, srv_);
    props.Show(true);
  }
}

void FrmPesaje::InicializaDatos() {
  TxtCodigo().SetText("");
  TxtKilos().SetText("");
  // Forgetting the validated code makes Add refuse until an article has been validated again.
  codigoValidado_.clear();
  Grilla& g = Grid("MSFlexGrid5");
  g.Clear();
  // The grid begins with its title row and one empty row. CmdAgregar_Click relies on the last row
  // being free.
  g.SetCols(3).SetRows(2).SetFixedRows(1).SetFixedCols(0);
  const char* titulos[] = {"Sec", "Articulo", "kg"};
  const int anchos[] = {600, 3500, 1000};
  for (int c = 0; c < 3; ++c) {
    g.SetTextMatrix(0, c, titulos[c]);
    g.SetColWidth(c, anchos[c]);
  }
}

void FrmPesaje::Cargarproductos() {
  Control& lista = Ctrl("LstProductos");
  lista.Clear();
  // List and vector are emptied together because they are matched by position.
  codigos_.clear();
  Recordset rs;
  ctx_.Db().AbrirRecordset(kArticulosPesables, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly,
                           -1, true);
  while (rs.State() != ad::StateClosed && !rs.Eof()) {
    const std::string codigo =
        Recorta(gUtil().NuloATexto(rs("idArticulo").Value()), kEspaciosYTabs);
    const std::string desc = gUtil().NuloATexto(rs("Descripcion").Value());
    lista.AddItem(gUtil().AlineaIzquierda(desc, 45) + gUtil().AlineaIzquierda(codigo, 15));
    // One code is stored for each list row, in the same order, which is what the list's click
    // handler counts on. It is passed through the same 15-character column as the text on screen.
    codigos_.push_back(
        Recorta(UltimosCaracteres(gUtil().AlineaIzquierda(codigo, 15), 15), kEspaciosYTabs));
    rs.MoveNext();
  }
  ctx_.Db().CierraRecordset(rs);
}

void FrmPesaje::CampoValida(Control& caja) {
  // Every call clears the error, including one for the weight box, which returns on the next line.
  // The error flag alone therefore does not prove that the article is good; `codigoValidado_`
  // does.
  ErrorValidacion = false;
  if (!IgualSinCaso(Recorta(caja.DataField(), kEspaciosYTabs), "IdArticulo")) return;
  // Cleared before any test, so an empty, unknown or unweighable article, or a failed lookup,
  // leaves no validated code behind.
  codigoValidado_.clear();
  std::string codigo = Recorta(caja.Text(), kEspaciosYTabs);
  if (codigo.empty()) return;
  Recordset rs;
  bool hallado = false;
  try {
    hallado = ModGlobalConsultas::BuscaArticuloCodigo(codigo, rs);
  } catch (const ErrorEjecucion&) {
    ErrorValidacion = true;  // already reported by the data layer: not "does not exist"
    // The typed code is left in the box here, unlike the not-found case, since the lookup failed
    // without saying anything about the article.
    caja.SetCausesValidation(false);
    return;
  }
  if (!hallado) {
    ErrorValidacion = true;
    caja.SetText("");
    Ctrl("lblCategoria").SetCaption("INEXTISTENTE!!!!");
    MsgBoxTemporal::MuestraMensajeTemporal("El articulo no existe", "ATENCION", 2);
    if (caja.PuedeRecibirFoco() && Visible()) caja.SetFocus();
  } else {
    Ctrl("lblCategoria").SetCaption(gUtil().NuloATexto(rs("Descripcion").Value()));
    const Variant pesable = rs("pesable").Value();
    // A null or empty mark counts as not weighable, and both are tested before the value is
    // converted to a number.
    if (pesable.IsNull() || pesable.IsEmpty() || pesable.ComoDoble() == 0) {
      ErrorValidacion = true;
      MsgBoxTemporal::MuestraMensajeTemporal("El articulo elegido no es pesable", "ATENCION", 5);
    } else {
      // Only here does a code become acceptable to CmdAgregar_Click, which compares the box with
      // this value.
      codigoValidado_ = Recorta(caja.Text(), kEspaciosYTabs);
    }
  }
  ctx_.Db().CierraRecordset(rs);
  caja.SetCausesValidation(false);
}

void FrmPesaje::CmdConsultar_Click() {
  // With validation off, moving the focus to the search does not check a half-typed code.
  TxtCodigo().SetCausesValidation(false);
  // Automatic requests pause while the operator searches. Afterwards the timer follows the check
  // box again instead of simply being switched on.
  Ctrl("Timer1").SetEnabled(false);
  Lib_ClsCons3& c = gConsultas();
  c.CampoDevuelto = "idArticulo";
  c.ConsultaSearch(kArticulosPesables, &c.CmpsDevueltos, false);
  TxtCodigo().SetText(Recorta(c.ValorDevuelto.ComoTexto(), kEspaciosYTabs));
  // Setting the text does not by itself establish a validated code, so the chosen article is
  // checked explicitly.
  CampoValida(TxtCodigo());
  Ctrl("Timer1").SetEnabled(Ctrl("Chkautomatica").Value() == 1);
}

// A manual request uses the same path as the automatic one: the weight appears when AtiendePuerto
// receives the answer.
void FrmPesaje::CMdPesar_Click() { enlace_.Pide(Host().AhoraMs()); }

void FrmPesaje::Estado(const std::string& texto) {
  Ctrl("lblDetalle").SetCaption("Estado:" + texto + " " + Fecha::Ahora().TextoHora());
}

void FrmPesaje::AtiendePuerto() {
  const auto s = enlace_.Atiende(Host().AhoraMs());
  // Most ticks may find nothing to report, and then the screen is left as it is.
  if (!s) return;
  switch (s->Tipo) {
    case EnlaceBalanza::Suceso::Clase::Peso:
      TxtKilos().SetText(s->Texto);
      break;
    case EnlaceBalanza::Suceso::Clase::Rechazo:
      TxtKilos().SetText("");  // a refused reading leaves no weight to add
      Estado(s->Texto);
      break;
    case EnlaceBalanza::Suceso::Clase::SinRespuesta:
    case EnlaceBalanza::Suceso::Clase::Estado:
      Estado(s->Texto);
      break;
    case EnlaceBalanza::Suceso::Clase::Error:
      // Errors go through OnComm, which shows the text and decides from the code whether the
      // operator is asked.
      OnComm(1100, s->Texto);
      break;
  }
}

void FrmPesaje::OnComm(int codigo, const std::string& texto) {
  // A text that comes with the event takes precedence; otherwise the code's own text is used.
  const std::string t = texto.empty() ? EnlaceBalanza::TextoEvento(codigo) : texto;
  if (t.empty()) return;  // send, receive, framing and parity change nothing
  Estado(t);
  // Events that are not errors end here, having changed only the status line.
  if (!EnlaceBalanza::EsError(codigo)) return;
  if (Operador().MsgBox(t, msg::OKCancel,
                        "Haga clic en Cancelar para salir, clic en Aceptar para ignorar.") ==
      msg::Cancel)
    enlace_.Cierra();
}

void FrmPesaje::CmdAgregar_Click() {
  const std::string codigo = Recorta(TxtCodigo().Text(), kEspaciosYTabs);
  const std::string peso = Recorta(TxtKilos().Text(), kEspaciosYTabs);
  // The box must still hold the code that passed validation, so a code edited afterwards is
  // refused, as is one with an error. Letter case does not matter.
  if (codigo.empty() || ErrorValidacion || !IgualSinCaso(codigo, codigoValidado_)) return;
  const auto kilos = Regional::LeeDoble(peso);
  // Written as "not greater than zero" so that a value that is not a number is refused along with
  // zero and negatives. A blank weight, as left by a refused reading, does not get past this point
  // either.
  if (!kilos || !(*kilos > 0)) return;
  // The destination decides whether the line is taken. If it refuses, nothing is added to the grid
  // and no label is printed.
  const bool aceptada = destino_.AgregaLineaPesada(TxtCodigo().Text(), peso);
  if (aceptada) {
    Grilla& g = Grid("MSFlexGrid5");
    // The last row is the free one, and the title is row 0, so its index is also the sequence
    // number: with 2 rows the first article goes to row 1 as number 1. A new free row is then
    // added.
    const int fila = g.Rows() - 1;
    g.SetTextMatrix(fila, 0, std::to_string(fila));
    g.SetTextMatrix(fila, 1, Ctrl("lblCategoria").Caption());
    g.SetTextMatrix(fila, 2, peso);
    g.SetRows(g.Rows() + 1);
    if (Ctrl("ChkImprimir").Value() == 1) ImprimeEtiquetas(codigo, peso);
  }
  if (TxtCodigo().PuedeRecibirFoco() && Visible()) TxtCodigo().SetFocus();
}

void FrmPesaje::ImprimeEtiquetas(const std::string& codigo, const std::string& peso) {
  const std::string cliente = Recorta(destino_.TextoCabecera("cuenta"), kEspaciosYTabs) + " - " +
                              Recorta(destino_.TextoCabecera("nombre"), kEspaciosYTabs);
  // The order number is joined without separators: a type text ending in "   NP", branch "0001",
  // number "00000012" and letter "X" give "NP000100000012X".
  const std::string nroPedido =
      Recorta(UltimosCaracteres(destino_.TextoTipoComprobante(), 5), kEspaciosYTabs) +
      Recorta(destino_.TextoCabecera("sucursal"), kEspaciosYTabs) +
      Recorta(destino_.TextoCabecera("numero"), kEspaciosYTabs) +
      Recorta(destino_.TextoCabecera("letra"), kEspaciosYTabs);
  // The number the operator typed is what gets stored, before the container count below can
  // replace it.
  const std::string copiasTexto = Recorta(Ctrl("txtCopiasEtiqueta").Text(), kEspaciosYTabs);
  (void)ModGlobal::GrabaCfg("COPIAS_ETIQUETAS_ROMANEO", Variant(copiasTexto));
  double copias = gUtil().TextoADoble(copiasTexto);
  const TipoImporte envase = gUtil().TextoAMoneda(destino_.CantidadEnvaseLineaActual());
  // A container count above 1 takes the place of the typed copies; 1 or less leaves them as they
  // are.
  if (envase > 1) copias = envase.ToDouble();
  // Under the default rounding mode nearbyint sends halves to the even number, so 2.5 gives 2 and
  // 3.5 gives 4. A result below 1 prints nothing.
  const long n = std::lround(std::nearbyint(copias));
  if (n < 1) return;
  EtiquetasPesaje etiquetas(ctx_, srv_);
  // Copies are capped at 999 before the conversion to int.
  const Resultado r = etiquetas.Imprime(cliente, nroPedido, codigo,
                                        Regional::LeeImporte(peso).value_or(TipoImporte()),
                                        static_cast<int>(std::min<long>(n, 999)));
  // The line has already been added when the labels are printed, so a printing failure is only
  // told and does not undo it.
  if (!r) {
    Operador().MsgBox("No se pudieron imprimir las etiquetas: " + r.Descripcion(), msg::Exclamation,
                      "Aviso al operador");
  }
}
