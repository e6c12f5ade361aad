/*
 * Re-prices and totals the detail grids of a sales voucher form: tasks, articles and other
 * concepts. The article walk makes one row current, prices it from the list, converts that price
 * and the quantity to the row's unit, and hands the code to a validation hook. Row helpers share
 * no arguments for the row: they work on the grid's current row and pass results through its
 * cells, so the row must be selected first. Line amounts come from the totals object supplied by
 * the caller, and the voucher total is shown through MuestraTotal, which stays quiet while a walk
 * defers it.
 */
#include "sales/grillas_venta.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "data/db_dll.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/forms/formulario.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/texto_comun.h"
#include "platform/variant.h"
#include "sales/checks/regla_devolucion_factura.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "stock/cls_cmn_cptes.h"
#include "voucher/ast.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace {

// The text without blanks or tabs at either end.
// Codes and letters compare without regard to case.
std::string Mayus(std::string_view s) { return MayusculasUtf8(s); }
bool Igual(std::string_view a, std::string_view b) { return Mayus(a) == Mayus(b); }

std::string SQLTexto(std::string_view v) { return DB_Dll::SQLValue(Variant(v), "'"); }
TipoImporte Moneda(std::string_view t) { return gUtil().TextoAMoneda(t); }
double Doble(std::string_view t) { return gUtil().TextoADoble(t); }
TipoImporte DeDoble(double v) { return TipoImporte::FromDouble(v); }

// The largest point size, up to the box's own, at which the figure `texto`
// fits in a box `ancho` twips wide: a bold digit takes about 0,7 of the size
// (14 twips per point), a separator or sign about half that. A figure cut on
// its left would read as another amount.
double TamanoQueCabe(const std::string& texto, int ancho, double tamano) {
  // The sum is the width in twips per point of size. "1.234,56" gives 6 x 14 + 2 x 7.5 = 99; at
  // size 24 it needs 2376 twips, so a box 2000 wide (1880 usable) brings it down to floor(1880 /
  // 99) = 18.
  double unidades = 0;
  for (char c : texto) unidades += std::isdigit(static_cast<unsigned char>(c)) ? 14.0 : 7.5;
  const double util = ancho - 120.0;  // the box's own margins
  if (unidades <= 0 || unidades * tamano <= util) return tamano;
  // Rounding down keeps the figure inside the box. The reduction stops at 6 points, even when a
  // very long figure would need less.
  return std::max(6.0, std::floor(util / unidades));
}

[[noreturn]] void DivisionPorCero() {
  throw ErrorEjecucion(11, "División por cero", "FrmMvTrakos");
}
// Floating-point division by zero raises no error in C++: it would give an infinity that then goes
// into an amount. Passing a divisor through here turns a missing width, thickness or factor into
// error 11 instead.
double Divisor(double v) {
  if (v == 0) DivisionPorCero();
  return v;
}

// The direct conversions of a cell text (CCur and CDbl): an
// empty text or one that is not a number fails.
TipoImporte ConvierteImporte(const std::string& texto) {
  if (Recorta(texto, kEspaciosYTabs).empty())
    throw ErrorEjecucion(errnum::TypeMismatch, "No coinciden los tipos", "FrmMvTrakos");
  return TipoImporte::FromTexto(texto);
}
double ConvierteDoble(const std::string& texto) {
  auto v = Regional::LeeDoble(texto);
  if (!v || Recorta(texto, kEspaciosYTabs).empty())
    throw ErrorEjecucion(errnum::TypeMismatch, "No coinciden los tipos", "FrmMvTrakos");
  return *v;
}

// Prepares a cell editor for column 0 of its grid (bound field, look-up
// table, length), as the article and task code editors are.
void PreparaEditor(Control& editor, const char* campo, const char* tabla, int largo) {
  editor.SetDataField(campo);
  editor.SetTag(tabla);
  editor.SetMaxLength(largo);
}

// The elements of a "|" list: trimmed, one leading "|" dropped, each element
// ended by "|" (a last element without it still counts).

}  // namespace

// The hooks start with working defaults: validation does nothing, the letter comes from the
// voucher module and equivalences from EquivalenciaPorDefecto.
GrillasVenta::GrillasVenta(Formulario& form, std::function<clsTotales&()> totales)
    : form_(form), totales_(std::move(totales)) {
  CampoValida = [](Control&) {};
  ObtieneLetraComprobante = [](const std::string& empresa, const std::string& cliente) {
    return ast::ObtieneLetraComprobante(empresa, cliente);
  };
  // The lambda holds this object's address, so a copied or moved GrillasVenta would go on calling
  // the one it came from.
  IdArticuloTieneEquivalencias = [this](const std::string& a, const std::string& u, std::string& b,
                                        std::string& o, double& c) {
    return EquivalenciaPorDefecto(a, u, b, o, c);
  };
}

// Takes the timber settings from the session globals and turns the three conversion factors from
// text into amounts. The unit methods read these members and not the globals, so this has to run
// before them, and again if the session values change.
void GrillasVenta::CargaDeSesion() {
  Maderera = gMaderera;
  MadTiras = gMadTiras;
  MadHojas = gMadHojas;
  MadP2 = gMadP2;
  MadML = gMadML;
  MadM2 = gMadM2;
  MadML_P2 = Moneda(gMadML_P2);
  MadM2_P2 = Moneda(gMadM2_P2);
  MadML_M2 = Moneda(gMadML_M2);
}

Grilla& GrillasVenta::Articulos() const { return form_.Grid("MSFlexGrid2"); }

// The look-up in `halla` runs only the first time a key is asked for; after that the stored
// pointer answers. The map does not own the controls, so they must stay alive and in place while
// this object is in use. If `halla` throws, nothing is stored and the next call tries again.
Control& GrillasVenta::Busca(const std::string& clave,
                             const std::function<Control&()>& halla) const {
  auto it = controles_.find(clave);
  if (it != controles_.end()) return *it->second;
  Control& c = halla();
  controles_[clave] = &c;
  return c;
}

std::string GrillasVenta::Cabecera(const std::string& campo) const {
  // The prefix keeps header fields apart from the check boxes, which Marca stores in the same map
  // under their bare names. Only the control is remembered: its text is read afresh on every call,
  // so edits to the header are seen.
  return Busca("txtfields." + campo,
               [&]() -> Control& {
                 ArregloControles campos = form_.Arreglo("txtfields");
                 return campos(gControles().IndiceDataField(campo, campos));
               })
      .Text();
}

int GrillasVenta::Marca(const std::string& check) const {
  return Busca(check, [&]() -> Control& { return form_.Ctrl(check); }).Value();
}

std::string GrillasVenta::Letra() {
  return ObtieneLetraComprobante(CondIvaEmpresa, Recorta(Cabecera("CONDICIONIVA"), kEspaciosYTabs));
}

// Either control may be null and is then skipped, so a form without a status bar or a total label
// can still call this.
void GrillasVenta::MuestraImporte(const clsTotales& totales, const std::string& Importe,
                                  Control* StatB, Control* LblBlack) {
  if (StatB && !StatB->Panels().empty()) {
    auto& paneles = StatB->Panels();
    std::string total = totales.FmtMoneda(Importe, -1);
    paneles.back().Text = total;
    for (auto& panel : paneles) {
      std::string clave = Mayus(panel.Key);
      if (clave == "M3") panel.Text = "M3: " + totales.FmtMoneda(totales.mTotalM3.Texto(), -1);
      if (clave == "BL") panel.Text = "BL: " + totales.FmtMoneda(totales.mTotalBL.Texto(), -1);
      if (clave == "KG") panel.Text = "KG: " + totales.FmtMoneda(totales.mTotalKG.Texto(), -1);
    }
    // The loop may have overwritten the last panel if its key is M3, BL or KG. Writing the total
    // again makes sure that panel ends up with the total.
    paneles.back().Text = total;
    StatB->Refresh();
  }
  if (LblBlack) {
    const std::string texto = totales.FmtMoneda(Importe, 2, true);
    LblBlack->SetCaption(texto);
    // The size is worked out from kTamanoTotal and not from the label's present size, so the
    // figure grows back when a long total is followed by a short one.
    LblBlack->SetFontSize(TamanoQueCabe(texto, LblBlack->Width(), kTamanoTotal));
  }
}

void GrillasVenta::MuestraTotal() {
  // While TotalizarDetalleArticulos walks the grid, the row helpers reach this method for their
  // rows. Returning here spares a full recount of the three grids per row and keeps half-updated
  // totals off the screen.
  if (difiere_total_) return;
  clsTotales& t = totales_();
  TipoImporte total = t.ObtieneImporte(
      &form_.Grid("MSFlexGrid1"), &form_.Grid("MSFlexGrid2"), &form_.Grid("MSFlexGrid3"),
      Cabecera("CONDICIONIVA"), Cabecera("LETRA"), Cabecera("RETIBR_IDRetencion"),
      Cabecera("RETIVA_IDRetencion"), Marca("ChkServiciosExentos") != 0,
      Marca("ChkInsumosExentos") != 0, Marca("ChkOtrosExentos") != 0);
  MuestraImporte(t, total.Texto(), form_.Busca("StatB"), form_.Busca("LblTotal"));
}

// ---------------------------------------------------------------- grid walks

void GrillasVenta::TotalizarDetalleArticulos(bool Calcular, int16_t& ClasePrecio,
                                             const std::string&) {
  // With Calcular false the rows are only passed through the validation hook; with it true, rows
  // that have an article and are not tied to an invoice price are priced, totalled and converted
  // first.
  Grilla& g = Articulos();
  Control& editor = form_.Ctrl("txtEdit2");
  clsTotales& t = totales_();
  const int filas = g.Rows();
  // Clears the flag however the method is left. Without it, an exception in the middle of the walk
  // would leave MuestraTotal silent from then on.
  struct Difiere {
    bool& f;
    explicit Difiere(bool& v) : f(v) { f = true; }
    ~Difiere() { f = false; }
  } difiere(difiere_total_);
  // A credit note that names its invoice keeps each article the invoice sold
  // at what the invoice charged for it: a header change does not price it
  // from the list again.
  const bool notaDeCredito = IgualesSinCaso(Recorta(TipoComprobante, kEspaciosYTabs), "NC");
  // Filled once before the walk, since the header fields it holds are the same for all rows. For
  // other voucher types it stays empty and precioDeFactura answers false before using it.
  ReglaDevolucionFactura::Nota nota;
  if (notaDeCredito) {
    nota.aplicada.TC = TipoComprobante;
    if (const Control* aplicado = form_.Busca("lblTC"))
      nota.aplicada.TipoAplicado = aplicado->Caption();
    nota.aplicada.Sucursal = Cabecera("AP_SUCURSAL");
    nota.aplicada.Numero = Cabecera("AP_NUMERO");
    nota.aplicada.Letra = Cabecera("AP_LETRA");
    nota.aplicada.Cuenta = Cabecera("CUENTA");
    nota.clavePropia = Cabecera("SUCURSAL") + Cabecera("NUMERO") + Cabecera("LETRA");
  }
  // True only when the rule finds the article and marks it as being on the invoice. An article the
  // invoice does not hold is priced from the list like any other.
  auto precioDeFactura = [&](const std::string& articulo) {
    if (!notaDeCredito) return false;
    const auto v = ReglaDevolucionFactura(ContextoDeLaSesion()).VendidoDe(nota, articulo);
    return v && v->enFactura;
  };
  for (int i = 1; i < filas; ++i) {
    // RecalculaUnidadesLinea and CalculaCantidadMedidas take no row number and use the grid's
    // current row, so it has to be selected before they are called.
    g.SetRow(i);
    g.SetCol(0);
    editor.SetText(Recorta(g.TextMatrix(i, ColArticulos::IdArticulo), kEspaciosYTabs));
    PreparaEditor(editor, "IdArticulo", "v_ma_articulos", 35);
    if (Calcular && !Recorta(editor.Text(), kEspaciosYTabs).empty() &&
        !precioDeFactura(editor.Text())) {
      // ClasePrecio is also a result for the caller: it takes the header's price class when a row
      // is priced and keeps its incoming value when none is.
      ClasePrecio = gUtil().TextoAEntero(Cabecera("ClasePr"));
      // The row's own list wins, and the header's counts only when the row has none: header 1 with
      // row 3 prices from list 3, header 1 with a blank row from list 1. The code is completed to
      // 4 characters in either case.
      std::string lista = gUtil().CompletaCodigo(Cabecera("IdLista"), 4);
      if (Recorta(lista, kEspaciosYTabs).empty())
        lista = gUtil().CompletaCodigo(g.TextMatrix(i, ColArticulos::IdLista), 4);
      if (!Recorta(g.TextMatrix(i, ColArticulos::IdLista), kEspaciosYTabs).empty())
        lista = gUtil().CompletaCodigo(
            Recorta(g.TextMatrix(i, ColArticulos::IdLista), kEspaciosYTabs), 4);
      // With Maderera set, the list is not read here. The line goes straight to the total and to
      // the unit methods, which build timber prices from IMPORTE_UD.
      if (!Maderera) {
        double tasa = Doble(g.TextMatrix(i, ColArticulos::AlicIVA));
        if (tasa == 0) tasa = AlicIvaGeneral;
        bool conIva = false;
        TipoImporte precioConIva;
        std::string articulo = g.TextMatrix(i, ColArticulos::IdArticulo);
        std::string fecha = Cabecera("fecha");
        std::string codProveedor;
        TipoImporte precioLista;
        TipoImporte precio =
            t.ImporteLista(lista, ClasePrecio, articulo, conIva, precioConIva, TipoLista,
                           Doble(g.TextMatrix(i, ColArticulos::AlicIVA)), fecha,
                           Moneda(Cabecera("PorcRecargo")).ToDouble(), MonedaCpte, codProveedor,
                           precioLista, false, nullptr, false, 0);
        g.SetTextMatrix(i, ColArticulos::PrecioConIVA, precioConIva.Texto());
        // The flag is kept as cell text. Later tests compare it with exactly "-1", here and in
        // RefrescaImportesLinea, so another spelling of true would be taken as a list without VAT.
        g.SetTextMatrix(i, ColArticulos::ListaConIVA, conIva ? "-1" : "0");
        // The list price is already the net unit price: it goes into the
        // price without VAT as it is (taking VAT out of it again by letter
        // would count the VAT twice).
        g.SetTextMatrix(i, ColArticulos::Importe_S_IVA, precio.Texto());
        g.SetTextMatrix(i, ColArticulos::PrecioOld, precio.Texto());
        g.SetTextMatrix(i, ColArticulos::CantidadUD, "1");
        g.SetTextMatrix(i, ColArticulos::TipoCoeficiente, "*");
        // The price just read is for the base unit, so the row is marked as standing in it. If the
        // old unit stayed here, RecalculaUnidadesLinea could find it equal to the row's unit and
        // return, leaving a base price on a line sold in another unit.
        g.SetTextMatrix(i, ColArticulos::UnidadAnterior,
                        g.TextMatrix(i, ColArticulos::UnidadBaseArticulo));
        // Letter B shows prices with VAT, so VAT is added to the net price, except when the line
        // is exempt, the voucher's articles are exempt or the list already carries VAT. In those
        // cases, and for other letters, the list price is shown as it is.
        if (Mayus(Recorta(Letra(), kEspaciosYTabs)) == "B" &&
            Doble(g.TextMatrix(i, ColArticulos::Exento)) == 0 && Marca("ChkInsumosExentos") != 1 &&
            g.TextMatrix(i, ColArticulos::ListaConIVA) != "-1")
          g.SetTextMatrix(i, ColArticulos::Importe, t.ImporteConIva(precio, tasa).Texto());
        else
          g.SetTextMatrix(i, ColArticulos::Importe, precio.Texto());
      }
      std::string letra = Letra();
      // This total comes before the unit conversion because, with final prices,
      // RecalculaUnidadesLinea subtracts from the price the internal taxes and fuel tax that the
      // line total puts in. The refresh after a conversion totals the line again.
      t.TotalizaLineaArticulos(g, i, letra, Recorta(editor.Text(), kEspaciosYTabs), false,
                               Variant(false), Marca("ChkInsumosExentos") == 1, true);
      RecalculaUnidadesLinea(false);
      CalculaCantidadMedidas(false);
    }
    Silencioso = true;
    CampoValida(editor);
    Silencioso = false;
    // An error ends the walk and leaves the offending code in the editor; later rows are not
    // touched. The flag may come from the validation hook or from ConvierteUnidad, which sets it
    // when a unit has no equivalence. The voucher total is still shown.
    if (CampoConError) break;
    editor.SetText("");
  }
  editor.SetVisible(false);
  // The guard object only clears the flag when the method ends, which is after the next call.
  // Without this line MuestraTotal would return at once and the new total would not appear.
  difiere_total_ = false;
  MuestraTotal();
}

// Does no pricing of its own: each task code is put in the editor and passed to the validation
// hook as if it had been typed, with Silencioso raised for the whole walk.
void GrillasVenta::TotalizarDetalleTareas() {
  Grilla& g = form_.Grid("MSFlexGrid1");
  Control& editor = form_.Ctrl("TxtEdit");
  Silencioso = true;
  for (int i = 1; i < g.Rows(); ++i) {
    g.SetRow(i);
    g.SetCol(0);
    PreparaEditor(editor, "IdTarea", "v_ta_tareas", 4);
    editor.SetText(Recorta(g.TextMatrix(i, ColServicios::IdTarea), kEspaciosYTabs));
    CampoValida(editor);
    editor.SetText("");
  }
  Silencioso = false;
  editor.SetVisible(false);
  MuestraTotal();
}

// The amount is worked out from the price without VAT and not from the amount shown, so calling
// this again does not add VAT twice. When other concepts are exempt the rows keep the amounts they
// have, and only the voucher total is refreshed.
void GrillasVenta::TotalizarDetalleOtrosConceptos(const std::string& CondivaEmpresa,
                                                  const std::string& CondivaCliente) {
  Grilla& g = form_.Grid("MSFlexGrid3");
  clsTotales& t = totales_();
  for (int i = 1; i < g.Rows(); ++i) {
    if (Marca("ChkOtrosExentos") == 1) continue;
    TipoImporte importe = Moneda(g.TextMatrix(i, ColOtrosConceptos::ImporteSinIva));
    std::string letra = ObtieneLetraComprobante(CondivaEmpresa, CondivaCliente);
    g.SetTextMatrix(i, ColOtrosConceptos::Importe,
                    t.ImporteConIvaSegunLetra(importe, letra, false, false, 0).Texto());
  }
  MuestraTotal();
}

// ------------------------------------------------------------ timber measures

void GrillasVenta::CalculaCantidadMedidas(bool UsaLargoAnterior) {
  // Expresses the current row's quantity, given in IdUnidad, in the price unit UD_PR and leaves it
  // in CantidadEquiv. Strips and sheets are first reduced to MadML by taking their length in or
  // out. If the business is not a timber one, or either unit is not a timber unit, the cell is
  // left as it was.
  Grilla& g = Articulos();
  const int r = g.Row();
  auto mapea = [&](std::string u) {
    return (Igual(u, MadTiras) || Igual(u, MadHojas)) ? MadML : u;
  };
  std::string u = mapea(Recorta(g.TextMatrix(r, ColArticulos::IdUnidad), kEspaciosYTabs));
  std::string p = mapea(Recorta(g.TextMatrix(r, ColArticulos::UD_PR), kEspaciosYTabs));
  auto medida = [&](const std::string& x) {
    for (const std::string* m : {&MadP2, &MadML, &MadM2, &MadTiras, &MadHojas})
      if (Igual(x, *m)) return true;
    return false;
  };
  if (!Maderera || !medida(p) || !medida(u)) return;

  TipoImporte e = Moneda(g.TextMatrix(r, ColArticulos::Espesor)),
              a = Moneda(g.TextMatrix(r, ColArticulos::Ancho));
  double largo = Doble(g.TextMatrix(r, ColArticulos::CantidadUD)),
         anterior = Doble(g.TextMatrix(r, ColArticulos::LargoAnt));
  // A missing length counts as 1, so multiplying or dividing by it changes nothing and cannot
  // divide by zero.
  double l1 = largo != 0 ? largo : 1, la1 = anterior != 0 ? anterior : 1;
  TipoImporte q = Moneda(g.TextMatrix(r, ColArticulos::Cantidad));

  const std::string& c5 = g.TextMatrix(r, ColArticulos::IdUnidad);
  const std::string& c12 = g.TextMatrix(r, ColArticulos::UD_PR);
  auto th = [&](const std::string& x) { return Igual(x, MadTiras) || Igual(x, MadHojas); };
  // Both units are pieces, so the length is divided out here and multiplied back at the end. With
  // the current length the quantity comes back unchanged; with the previous one it is rescaled: 10
  // with length 2 before and 3 now gives 10 / 2 x 3 = 15.
  if (th(c5) && th(c12)) {
    q = DeDoble(q.ToDouble() / (UsaLargoAnterior ? la1 : l1));
  } else if ((Igual(c12, MadTiras) && !Igual(c5, MadTiras)) ||
             (Igual(c12, MadTiras) && !Igual(c5, MadHojas)) ||
             (Igual(c12, MadHojas) && !Igual(c5, MadTiras)) ||
             (Igual(c12, MadHojas) && !Igual(c5, MadHojas))) {
    q = DeDoble(q.ToDouble() / l1);
  }

  // At most one of these conversions applies, and none when both units reduce to the same one. For
  // 10 strips of length 3, thickness 1 and width 6, priced in MadP2, this gives 60 times MadML_P2,
  // and the last step multiplies by 3: 180 times the factor.
  if (Igual(p, MadP2) && Igual(u, MadML)) q = ((q * e) * a) * MadML_P2;
  if (Igual(p, MadP2) && Igual(u, MadM2)) q = (q * e) * MadM2_P2;
  if (Igual(p, MadML) && Igual(u, MadM2))
    q = DeDoble(q.ToDouble() / Divisor(a.ToDouble()) / Divisor(MadML_M2.ToDouble()));
  // The inverse of the first case, dividing by the same thickness, width and factor. A zero in any
  // of them raises the division error, so CantidadEquiv is not written.
  if (Igual(p, MadML) && Igual(u, MadP2))
    q = DeDoble(q.ToDouble() / Divisor(e.ToDouble()) / Divisor(a.ToDouble()) /
                Divisor(MadML_P2.ToDouble()));
  if (Igual(p, MadM2) && Igual(u, MadML)) q = (q * a) * MadML_M2;
  if (Igual(p, MadM2) && Igual(u, MadP2))
    q = DeDoble(q.ToDouble() / Divisor(e.ToDouble()) / Divisor(MadM2_P2.ToDouble()));

  if (th(c5)) q = DeDoble(q.ToDouble() * l1);
  g.SetTextMatrix(r, ColArticulos::CantidadEquiv, q.Texto());
}

// ----------------------------------------------------------- unit conversion

TipoImporte GrillasVenta::AplicaCoeficienteImporte(TipoImporte importe, const std::string& operador,
                                                   double coeficiente) {
  // A zero coefficient means no conversion and also keeps the division below from dividing by
  // zero. With 12, an amount of 1200 becomes 100 under "/", and 100 becomes 1200 under "*". Any
  // other operator gives a default amount, not the original one.
  if (coeficiente == 0 || importe == 0) return importe;
  if (operador == "*") return DeDoble(importe.ToDouble() * coeficiente);
  if (operador == "/") return DeDoble(importe.ToDouble() / coeficiente);
  return TipoImporte();
}

// Finds how a price in `base` becomes a price in `unidad`. An empty `base` is filled in with the
// article's own unit, so the caller's variable may change. On failure the coefficient is 0 and the
// operator is left as it came.
bool GrillasVenta::EquivalenciaPorDefecto(const std::string& articulo, const std::string& unidad,
                                          std::string& base, std::string& operador,
                                          double& coeficiente) {
  coeficiente = 0;
  clsTotales& t = totales_();
  auto lee = [&](const std::string& sql) { return t.Servicios().LeeFila(sql); };
  std::string art = gUtil().CompletaCodigo(Recorta(articulo, kEspaciosYTabs), 25);
  if (Recorta(base, kEspaciosYTabs).empty()) {
    auto fila = lee("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = " + SQLTexto(art));
    base = fila ? Recorta(gUtil().NuloATexto((*fila)["IDUNIDAD"]), kEspaciosYTabs) : "";
  }
  if (Recorta(base, kEspaciosYTabs).empty()) return false;
  auto busca = [&](const std::string& de, const std::string& a) {
    return lee(
        "SELECT * FROM  S_TA_EQUIV  with(nolock)  WHERE IdArticulo = " + SQLTexto(art) +
        " AND IDUNIDAD = " + SQLTexto(gUtil().CompletaCodigo(Recorta(de, kEspaciosYTabs), 4)) +
        " AND IDUNIDAD_EQUIV = " + SQLTexto(gUtil().CompletaCodigo(Recorta(a, kEspaciosYTabs), 4)));
  };
  // The table is tried in both directions. A row from base to unit with coefficient 12 means the
  // base holds 12 units, so the price is divided: 1200 becomes 100. Only if it is absent is the
  // opposite row used, and then the coefficient multiplies.
  if (auto fila = busca(base, unidad)) {
    coeficiente = (*fila)["Coeficiente"].ComoDoble();
    operador = "/";
    return true;
  }
  if (auto fila = busca(unidad, base)) {
    coeficiente = (*fila)["Coeficiente"].ComoDoble();
    operador = "*";
    return true;
  }
  return false;
}

// Converts the current row's price and cost in place, so two successful calls in a row compound.
// CantidadUD and TipoCoeficiente keep only the last step's coefficient and operator. When there is
// no equivalence, price and cost are not touched, those two cells go back to "1" and "*", and the
// user is told.
bool GrillasVenta::ConvierteUnidad(const std::string& articulo, const std::string& desde,
                                   const std::string& hasta) {
  Grilla& g = Articulos();
  const int r = g.Row();
  std::string base = desde, operador;
  double coeficiente = 0;
  if (!IdArticuloTieneEquivalencias(articulo, hasta, base, operador, coeficiente)) {
    g.SetTextMatrix(r, ColArticulos::CantidadUD, "1");
    g.SetTextMatrix(r, ColArticulos::TipoCoeficiente, "*");
    CampoConError = true;
    Prompt().MsgBox("La Unidad Informada no Tiene Equivalencias con la unidad Base", msg::OKOnly,
                    "");
    return false;
  }
  g.SetTextMatrix(r, ColArticulos::CantidadUD, Regional::TextoDoble(coeficiente));
  g.SetTextMatrix(r, ColArticulos::TipoCoeficiente, operador);
  g.SetTextMatrix(r, ColArticulos::Importe,
                  AplicaCoeficienteImporte(Moneda(g.TextMatrix(r, ColArticulos::Importe)), operador,
                                           coeficiente)
                      .Texto());
  g.SetTextMatrix(
      r, ColArticulos::Costo,
      AplicaCoeficienteImporte(Moneda(g.TextMatrix(r, ColArticulos::Costo)), operador, coeficiente)
          .Texto());
  return true;
}

// Restates the current row's price in its unit. The timber path starts from IMPORTE_UD and can be
// repeated without drift. The equivalence path converts the shown price itself and relies on
// UnidadAnterior to know its unit; that cell is not written here, so it must be brought up to date
// before another call.
void GrillasVenta::RecalculaUnidadesLinea(bool UsaLargoAnterior) {
  Grilla& g = Articulos();
  const int r = g.Row();
  std::string base = Recorta(g.TextMatrix(r, ColArticulos::UnidadBaseArticulo), kEspaciosYTabs);
  std::string u = Recorta(g.TextMatrix(r, ColArticulos::IdUnidad), kEspaciosYTabs);
  if (u.empty()) return;
  auto mapea = [&](const std::string& x) {
    return (Igual(x, MadTiras) || Igual(x, MadHojas)) ? MadML : x;
  };
  u = mapea(u);
  std::string p = mapea(Recorta(g.TextMatrix(r, ColArticulos::UD_PR), kEspaciosYTabs));
  std::string condCliente = Cabecera("CONDICIONIVA");
  auto madera = [&](const std::string& x) {
    for (const std::string* m : {&MadP2, &MadML, &MadM2, &MadTiras, &MadHojas})
      if (Igual(x, *m)) return true;
    return false;
  };

  if (Maderera && madera(p) && madera(u)) {
    const std::string u0 = g.TextMatrix(r, ColArticulos::IdUnidad),
                      p0 = g.TextMatrix(r, ColArticulos::UD_PR);
    auto th = [&](const std::string& x) { return Igual(x, MadTiras) || Igual(x, MadHojas); };
    TipoImporte e = Moneda(g.TextMatrix(r, ColArticulos::Espesor)),
                w = Moneda(g.TextMatrix(r, ColArticulos::Ancho));
    // The test needs the raw unit, because `u` already reads MadML for sheets. Only the working
    // copies are divided, so a width of 25.4 counts as 10 here and the cell keeps 25.4.
    if (Igual(u0, MadHojas)) {
      e = DeDoble(e.ToDouble() / 2.54);
      w = DeDoble(w.ToDouble() / 2.54);
    }
    double largo = Doble(g.TextMatrix(r, ColArticulos::CantidadUD)),
           anterior = Doble(g.TextMatrix(r, ColArticulos::LargoAnt));
    TipoImporte precio = Moneda(g.TextMatrix(r, ColArticulos::IMPORTE_UD));
    auto uno = [](double v) { return v != 0 ? v : 1.0; };
    // Takes the length out of a price given per strip or sheet. If the line is also sold in
    // pieces, the current length is put back further down: 12 with length 2 before and 3 now gives
    // 12 / 2 x 3 = 18.
    if (th(u0) && th(p0))
      precio = DeDoble(precio.ToDouble() / uno(UsaLargoAnterior ? anterior : largo));
    else if (th(p0))
      precio = DeDoble(precio.ToDouble() / uno(largo));

    bool soloEspesor = false;
    if (Igual(u0, MadHojas)) {
      TipoImporte l2 = Moneda(g.TextMatrix(r, ColArticulos::CantidadUD)),
                  w2 = Moneda(g.TextMatrix(r, ColArticulos::Ancho)),
                  e2 = Moneda(g.TextMatrix(r, ColArticulos::Espesor));
      // A sheet with thickness only, priced in MadM2: 50 with thickness 2 gives 100. The general
      // formula would multiply by a width of zero and wipe out the price, so it is skipped.
      if (l2 == 0 && w2 == 0 && e2 > 0 && Igual(p0, MadM2)) {
        precio = precio * e2;
        soloEspesor = true;
      }
    }
    if (!soloEspesor) {
      // Quotients: the reciprocal of each divisor times the running value.
      auto cociente = [&](std::initializer_list<double> divisores) {
        double v = precio.ToDouble();
        for (double d : divisores) v = (1 / Divisor(d)) * v;
        return DeDoble(v);
      };
      // Price factors run opposite to the quantity ones, so that the line's value holds. A price
      // of 5 in MadP2, thickness 1 and width 6, becomes 30 times MadML_P2 per MadML; 10 of those
      // are worth the same as their 60 times MadML_P2 at 5.
      if (Igual(p, MadP2) && Igual(u, MadML))
        precio = precio * e * w * MadML_P2;
      else if (Igual(p, MadP2) && Igual(u, MadM2))
        precio = precio * e * MadM2_P2;
      else if (Igual(p, MadML) && Igual(u, MadM2))
        precio = cociente({w.ToDouble(), MadML_M2.ToDouble()});
      else if (Igual(p, MadML) && Igual(u, MadP2))
        precio = cociente({e.ToDouble(), w.ToDouble(), MadML_P2.ToDouble()});
      else if (Igual(p, MadM2) && Igual(u, MadML))
        precio = precio * w * MadML_M2;
      else if (Igual(p, MadM2) && Igual(u, MadP2))
        precio = cociente({e.ToDouble(), MadM2_P2.ToDouble()});
      if (th(u0)) precio = DeDoble(precio.ToDouble() * uno(largo));
    }
    g.SetTextMatrix(r, ColArticulos::Importe, precio.Texto());
    std::string letra =
        ObtieneLetraComprobante(CondIvaEmpresa, Recorta(condCliente, kEspaciosYTabs));
    g.SetTextMatrix(r, ColArticulos::Importe_S_IVA,
                    totales_().ImporteSinIvaSegunLetra(precio, letra, false, false, 0).Texto());
    RefrescaImportesLinea();
    return;
  }

  // Equivalence path. `anterior` is the unit the price is expressed in now.
  const std::string articulo = Recorta(g.TextMatrix(r, ColArticulos::IdArticulo), kEspaciosYTabs);
  const std::string anteriorUnidad =
      Recorta(g.TextMatrix(r, ColArticulos::UnidadAnterior), kEspaciosYTabs);
  // The price already stands in the unit asked for; converting again would apply the coefficient
  // twice. The base unit is let through because its path also resets the unit cells.
  if (!Igual(u, base) && Igual(u, anteriorUnidad)) return;
  // With final prices the price shown holds the unit's internal taxes and
  // fuel tax, which the line total put in and puts in again after the
  // refresh: the conversion and the refresh work from the price without
  // them. A unit refused leaves the price and the cost as they were.
  const std::string precioAntes = g.TextMatrix(r, ColArticulos::Importe),
                    costoAntes = g.TextMatrix(r, ColArticulos::Costo);
  if (totales_().PreciosFinales())
    g.SetTextMatrix(r, ColArticulos::Importe,
                    (Moneda(precioAntes) - Moneda(g.TextMatrix(r, ColArticulos::Impuestos)) -
                     Moneda(g.TextMatrix(r, ColArticulos::ITC)))
                        .Texto());
  // Needed because the first of two conversions may have succeeded, and because the taxes were
  // already subtracted. The coefficient and operator are not restored: they stay at the "1" and
  // "*" that ConvierteUnidad leaves.
  auto rechaza = [&] {
    g.SetTextMatrix(r, ColArticulos::Importe, precioAntes);
    g.SetTextMatrix(r, ColArticulos::Costo, costoAntes);
  };
  // Two steps with numbers: a price of 100 in a unit of which the base holds 12 goes back to 1200,
  // and a new unit of which the base holds 4 then gives 300.
  if (!Igual(u, base)) {
    // A price standing in another non-base unit goes back to the base unit
    // first, so that the new unit's coefficient applies to a base price.
    if ((!anteriorUnidad.empty() && !Igual(anteriorUnidad, base) &&
         !ConvierteUnidad(articulo, anteriorUnidad, base)) ||
        !ConvierteUnidad(articulo, base, g.TextMatrix(r, ColArticulos::IdUnidad)))
      return rechaza();
    RefrescaImportesLinea();
    return;
  }
  if (!anteriorUnidad.empty() && !Igual(anteriorUnidad, u)) {
    if (!ConvierteUnidad(articulo, anteriorUnidad, g.TextMatrix(r, ColArticulos::IdUnidad)))
      return rechaza();
    RefrescaImportesLinea();
    return;
  }
  // The line is in its base unit and the price was too, or no earlier unit is recorded, so there
  // is nothing to convert.
  RefrescaImportesUnidadBase();
}

// ------------------------------------------------------------- price refresh

void GrillasVenta::RefrescaImportesLinea() {
  Grilla& g = Articulos();
  const int r = g.Row();
  clsTotales& t = totales_();
  // A rate of zero is treated as missing and replaced in the cell. Exemption is therefore told by
  // the Exento cell and not by a zero rate.
  if (Doble(Recorta(g.TextMatrix(r, ColArticulos::AlicIVA), kEspaciosYTabs)) == 0)
    g.SetTextMatrix(r, ColArticulos::AlicIVA, Regional::TextoDoble(AlicIvaGeneral));
  // The price is formatted before VAT is taken out, so the net price derives from the very figure
  // the user sees.
  g.SetTextMatrix(r, ColArticulos::Importe,
                  t.FmtMoneda(g.TextMatrix(r, ColArticulos::Importe), -1));
  std::string letra = Letra();
  const bool insumosExentos = Marca("ChkInsumosExentos") == 1;
  g.SetTextMatrix(
      r, ColArticulos::Importe_S_IVA,
      t.ImporteSinIvaSegunLetra(Moneda(g.TextMatrix(r, ColArticulos::Importe)), letra,
                                Variant(g.TextMatrix(r, ColArticulos::Exento)).ComoBooleano(),
                                insumosExentos, Doble(g.TextMatrix(r, ColArticulos::AlicIVA)))
          .Texto());
  if (!Variant(Recorta(g.TextMatrix(r, ColArticulos::Exento), kEspaciosYTabs)).ComoBooleano()) {
    // With letter B the shown price already includes VAT and is copied. For other letters VAT is
    // added to the net price, unless the list carries VAT, which leaves "0" here.
    if (Mayus(Recorta(letra, kEspaciosYTabs)) == "B")
      g.SetTextMatrix(r, ColArticulos::PrecioConIVA, g.TextMatrix(r, ColArticulos::Importe));
    else if (g.TextMatrix(r, ColArticulos::ListaConIVA) != "-1")
      g.SetTextMatrix(
          r, ColArticulos::PrecioConIVA,
          t.FmtMoneda(t.ImporteConIva(Moneda(g.TextMatrix(r, ColArticulos::Importe_S_IVA)),
                                      Doble(g.TextMatrix(r, ColArticulos::AlicIVA)))
                          .Texto(),
                      -1));
    else
      g.SetTextMatrix(r, ColArticulos::PrecioConIVA, "0");
  } else {
    g.SetTextMatrix(r, ColArticulos::PrecioConIVA,
                    t.FmtMoneda(g.TextMatrix(r, ColArticulos::Importe_S_IVA), -1));
  }
  // Runs once the row's rate and prices are in place, since it is handed the grid and the row
  // number rather than the figures.
  t.TotalizaLineaArticulos(g, r, letra, g.TextMatrix(r, ColArticulos::IdArticulo), false,
                           Variant(false), insumosExentos, true);
  MuestraTotal();
}

// Used when no conversion is needed: it sets coefficient 1 and operator "*" again and derives the
// prices from the one shown. Unlike RefrescaImportesLinea, it reads the rate and the price
// strictly, so a blank cell raises a type mismatch before anything is written.
void GrillasVenta::RefrescaImportesUnidadBase() {
  Grilla& g = Articulos();
  const int r = g.Row();
  clsTotales& t = totales_();
  std::string letra = Letra();
  // VAT comes out at the line's own rate (the general one when the line has
  // none), the rate the price with VAT is worked out with below; and only
  // from a price that carries VAT: an exempt line, or every line of a voucher
  // whose articles are exempt, shows its price without VAT already.
  const double tasa = ConvierteDoble(g.TextMatrix(r, ColArticulos::AlicIVA));
  const bool insumosExentos = Marca("ChkInsumosExentos") == 1;
  TipoImporte sinIva = t.ImporteSinIvaSegunLetra(
      ConvierteImporte(g.TextMatrix(r, ColArticulos::Importe)), letra,
      Doble(g.TextMatrix(r, ColArticulos::Exento)) != 0, insumosExentos, tasa);
  g.SetTextMatrix(r, ColArticulos::Importe, Moneda(g.TextMatrix(r, ColArticulos::Importe)).Texto());
  g.SetTextMatrix(r, ColArticulos::PrecioOld,
                  Moneda(g.TextMatrix(r, ColArticulos::PrecioOld)).Texto());
  g.SetTextMatrix(r, ColArticulos::Importe_S_IVA, sinIva.Texto());
  g.SetTextMatrix(r, ColArticulos::CantidadUD, "1");
  g.SetTextMatrix(r, ColArticulos::TipoCoeficiente, "*");
  g.SetTextMatrix(r, ColArticulos::PrecioConIVA, t.ImporteConIva(sinIva, tasa).Texto());
  t.TotalizaLineaArticulos(g, r, letra, g.TextMatrix(r, ColArticulos::IdArticulo), false,
                           Variant(false), insumosExentos, true);
  MuestraTotal();
}

// ----------------------------------------------------------------- lot lists

void GrillasVenta::AgrupaLotesLinea(const TablaCeldas& Grilla, std::string& Lotes,
                                    std::string& Cantidades, int Linea) {
  // The class qualifier matters: without it the name would resolve to this same method and the
  // call would never end. The results come back in Lotes and Cantidades.
  ClsCmnCptes::AgrupaLotesLinea(Grilla, Lotes, Cantidades, Linea);
}
