// Laying a report's bands out on pages.
#include "print/maquetador.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_map>

#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/fecha.h"
#include "platform/regional.h"
#include "platform/rutas.h"
#include "print/impresion_p.h"
#include "print/medidor_texto.h"
#include "print/texto_rtf.h"

using impresion_p::Recorta;

namespace {

// Row index that stands for no row at all, used when the data is empty. Fields asked for with it
// give an empty value, so headers and footers of an empty report can still be laid out.
constexpr size_t kSinFila = std::numeric_limits<size_t>::max();
// Stands for the page count until the layout knows it.
const std::string kMarcaPaginas = "\x01P\x01";

// Names of formulas and subreports are looked up in upper case, so the maps of the input must have
// upper-case keys.
std::string Mayus(std::string_view s) { return MayusculasUtf8(s); }

// A definition together with the data it reads. Passing the pair along lets the same band code
// serve the main report and its subreports.
struct Ambito {
  const DefinicionReporte* d = nullptr;
  const DatosReporte* datos = nullptr;
};

// Lays out one report in a single downward pass. Fluye puts bands at the height y_ and opens pages
// as needed, ColocaBanda turns a band into page elements, and Hace sets the order. Page footers
// and the page count are filled in at the end, once they can be known. One object serves one
// layout, since the finished document is moved out of it.
class Trabajo {
 public:
  Trabajo(const Maquetador::Entrada& e, MedidorTexto& m) : e_(e), m_(m) {
    const DefinicionReporte& d = *e.Definicion;
    doc_.Titulo = d.Titulo;
    doc_.AnchoPagina = d.AnchoPagina;
    doc_.AltoPagina = d.AltoPagina;
    // A page height of zero or less means roll paper: a single page without a bottom limit, whose
    // height is set from the content at the end.
    rollo_ = d.AltoPagina <= 0;
    // The room for page footers is reserved with their full heights, whether or not a footer turns
    // out visible on a page.
    for (const BandaDefinicion& b : d.Bandas)
      if (b.Tipo == BandaDefinicion::PiePagina) altoPiePagina_ += b.Alto;
  }

  DocumentoReporte Hace() {
    const Ambito a{e_.Definicion, e_.Datos};
    Valida(a);
    const size_t filas = e_.Datos->Filas();
    // The page must exist before any band flows, since bands are placed on the current page. Its
    // header reads the first row, or no row when there is no data.
    NuevaPagina(a, filas ? 0 : kSinFila);
    for (const BandaDefinicion& b : Bandas(a, BandaDefinicion::EncabezadoReporte))
      Fluye(b, a, filas ? 0 : kSinFila);
    for (size_t f = 0; f < filas; ++f) {
      // When the group changes, the old group closes before the new one opens, and its footer
      // reads the row before. With groups A, A, B, row 2 places the footer with row 1 and then the
      // header with row 2.
      if (f > 0)
        for (const BandaDefinicion& b : Bandas(a, BandaDefinicion::PieGrupo))
          if (CambiaGrupo(b, a, f)) Fluye(b, a, f - 1);
      for (const BandaDefinicion& b : Bandas(a, BandaDefinicion::EncabezadoGrupo))
        if (f == 0 || CambiaGrupo(b, a, f)) Fluye(b, a, f);
      for (const BandaDefinicion& b : Bandas(a, BandaDefinicion::Detalle)) Fluye(b, a, f);
    }
    const size_t ultima = filas ? filas - 1 : kSinFila;
    // The last group has no following row to close it, so its footers are placed here. Without
    // rows there was no group to close.
    if (filas)
      for (const BandaDefinicion& b : Bandas(a, BandaDefinicion::PieGrupo)) Fluye(b, a, ultima);
    for (const BandaDefinicion& b : Bandas(a, BandaDefinicion::PieReporte)) {
      // Checked here because the bottom placement below does not go through Fluye, which makes
      // this test itself.
      if (!Visible(b.Si, a, ultima)) continue;
      const double h = AltoBanda(b, a, ultima);
      // A bottom band is anchored to the page limit. Setting y_ to the limit afterwards sends any
      // further report footer to a new page. On roll paper there is no bottom, so the band simply
      // flows.
      if (b.Abajo && !rollo_) {
        if (y_ + h > Limite()) NuevaPagina(a, ultima);
        ColocaBanda(b, a, ultima, Limite() - h);
        y_ = Limite();
      } else {
        Fluye(b, a, ultima);
      }
    }
    // Must come before the footers, which are positioned from the page height.
    if (rollo_) doc_.AltoPagina = y_ + altoPiePagina_ + e_.Definicion->MargenInferior;
    for (size_t p = 0; p < doc_.Paginas.size(); ++p) {
      // ColocaBanda writes to the page in pagina_ and the page number is taken from it, so it has
      // to follow the loop. Each footer reads the last main row that was placed on its page.
      pagina_ = p;
      double y = doc_.AltoPagina - e_.Definicion->MargenInferior - altoPiePagina_;
      for (const BandaDefinicion& b : Bandas(a, BandaDefinicion::PiePagina)) {
        if (Visible(b.Si, a, ultimaDePagina_[p])) ColocaBanda(b, a, ultimaDePagina_[p], y);
        // A hidden footer still takes its height, so the ones below it stay in place.
        y += b.Alto;
      }
    }
    // This comes after the footers, because they are a usual place for the page count.
    const std::string total = std::to_string(doc_.Paginas.size());
    for (PaginaReporte& p : doc_.Paginas)
      for (ElementoPagina& el : p.Elementos)
        for (size_t i; (i = el.Texto.find(kMarcaPaginas)) != std::string::npos;)
          el.Texto.replace(i, kMarcaPaginas.size(), total);
    return std::move(doc_);
  }

 private:
  // A definition that names a column its data does not read is damaged:
  // told before anything is laid out, never printed with a blank field.
  static void Valida(const Ambito& a) {
    const auto comprueba = [&](const FormulaReporte::Columna& c) {
      if (!a.datos->TieneColumna(c))
        throw ErrorEjecucion(20503, "El formulario " + NombreDe(a.d->Archivo) +
                                        " nombra el campo {" + c.Tabla + "." + c.Nombre +
                                        "}, que sus datos no leen");
    };
    // Covers the columns of computed fields, groups, conditions, text pieces and images.
    // Subreports are checked by their own call when they are reached.
    for (const auto& [nombre, calculo] : a.d->Calculos)
      for (const auto& c : calculo.Columnas()) comprueba(c);
    for (const BandaDefinicion& b : a.d->Bandas) {
      if (b.Tipo == BandaDefinicion::EncabezadoGrupo || b.Tipo == BandaDefinicion::PieGrupo)
        comprueba(b.Grupo);
      for (const auto& c : b.Si.Columnas()) comprueba(c);
      for (const ElementoDefinicion& el : b.Elementos) {
        for (const auto& c : el.Si.Columnas()) comprueba(c);
        for (const PiezaPlantilla& p : el.Plantilla)
          if (p.Tipo == PiezaPlantilla::Campo) comprueba(p.Columna);
        if (el.TieneCampoImagen) comprueba(el.CampoImagen);
      }
    }
  }

  // Whether row `f` (above 0) begins a new group of the band's field.
  static bool CambiaGrupo(const BandaDefinicion& b, const Ambito& a, size_t f) {
    // Values are compared as text, and only with the row just before. Data that is not sorted by
    // the group field opens the same group several times.
    return a.datos->Valor(f, b.Grupo).ComoTexto() != a.datos->Valor(f - 1, b.Grupo).ComoTexto();
  }

  // Keeps the order of the definition and returns references, so the definition must outlive the
  // list.
  std::vector<std::reference_wrapper<const BandaDefinicion>> Bandas(
      const Ambito& a, BandaDefinicion::Clase t) const {
    std::vector<std::reference_wrapper<const BandaDefinicion>> r;
    for (const BandaDefinicion& b : a.d->Bandas)
      if (b.Tipo == t) r.push_back(b);
    return r;
  }

  double Limite() const {
    return rollo_ ? std::numeric_limits<double>::max()
                  : doc_.AltoPagina - e_.Definicion->MargenInferior - altoPiePagina_;
  }

  // Gives formulas their access to fields and named values for one row. The named values go back
  // through Formula, so a computed field can use others, and the nesting is counted there.
  FormulaReporte::Contexto Contexto(const Ambito& a, size_t fila) const {
    FormulaReporte::Contexto c;
    c.Campo = [a, fila](const FormulaReporte::Columna& col) {
      return fila == kSinFila ? Variant() : a.datos->Valor(fila, col);
    };
    c.Formula = [this, a, fila](const std::string& nombre) { return Formula(nombre, a, fila); };
    return c;
  }

  // A named value: a computed field of the definition, for the row; else a
  // formula of the run.
  Variant Formula(const std::string& nombre, const Ambito& a, size_t fila) const {
    const std::string clave = Mayus(nombre);
    // A computed field wins over a run formula of the same name. A name found in neither gives an
    // empty value, which prints as nothing.
    if (auto c = a.d->Calculos.find(clave); c != a.d->Calculos.end()) {
      // Allows 16 nested evaluations, and the next one is taken as a field that names itself. The
      // counter is lowered by hand before the throw because the guard that does it does not exist
      // yet.
      if (++calculando_ > 16) {
        --calculando_;
        throw ErrorEjecucion(20503, "El formulario " + NombreDe(a.d->Archivo) +
                                        " tiene cálculos que se nombran a sí mismos");
      }
      // Lowers the counter on every way out, including an exception raised inside the evaluation.
      struct Salida {
        int& n;
        ~Salida() { --n; }
      } salida{calculando_};
      return c->second.Valor(Contexto(a, fila));
    }
    auto it = e_.Formulas.find(clave);
    return it == e_.Formulas.end() ? Variant() : Variant(it->second);
  }

  bool Visible(const FormulaReporte& si, const Ambito& a, size_t fila) const {
    return si.Vacia() || si.Cumple(Contexto(a, fila));
  }

  // Joins the pieces of the template into one text. The format of a piece wins over the format of
  // the element.
  std::string Texto(const ElementoDefinicion& el, const Ambito& a, size_t fila) const {
    std::string r;
    for (const PiezaPlantilla& p : el.Plantilla) {
      switch (p.Tipo) {
        case PiezaPlantilla::Literal:
          r += p.Texto;
          break;
        case PiezaPlantilla::Campo:
          r += Maquetador::Formatea(fila == kSinFila ? Variant() : a.datos->Valor(fila, p.Columna),
                                    p.Formato.empty() ? el.Formato : p.Formato);
          break;
        case PiezaPlantilla::Formula:
          r += Maquetador::Formatea(Formula(p.Texto, a, fila),
                                    p.Formato.empty() ? el.Formato : p.Formato);
          break;
        case PiezaPlantilla::Pagina:
          r += std::to_string(pagina_ + 1);
          break;
        case PiezaPlantilla::Paginas:
          // The total is not known yet, so the mark holds its place until Hace replaces it.
          r += kMarcaPaginas;
          break;
        case PiezaPlantilla::FechaImpresion:
          r += e_.FechaImpresion;
          break;
      }
    }
    // RTF is recognised on the joined text, so its codes may come from a field or from a literal
    // piece.
    return EsTextoRtf(r) ? TextoDeRtf(r) : r;
  }

  double AnchoDe(const ElementoDefinicion& el) const {
    const DefinicionReporte& d = *e_.Definicion;
    // A width of zero means the rest of the printable width: with a page of 210, margins of 10 and
    // X at 50 it is 190 - 50 = 140. It never falls below 1.
    const double util = d.AnchoPagina - d.MargenIzquierdo - d.MargenDerecho;
    return el.Ancho > 0 ? el.Ancho : std::max(1.0, util - el.X);
  }

  std::vector<std::string> Lineas(const ElementoDefinicion& el, const std::string& texto) {
    const double ancho = AnchoDe(el);
    if (el.Crece) return m_.Parte(texto, ancho, el.Estilo);
    std::vector<std::string> r;
    const double alto = m_.AltoLinea(el.Estilo);
    // The extra 0.25 forgives a box up to a quarter line short. With lines of 4, a height of 11.2
    // gives 2.8 + 0.25 and so 3 lines, while 10 gives 2.75 and so 2. At least one line is kept.
    const size_t maximo =
        std::max<size_t>(1, static_cast<size_t>(std::floor(el.Alto / alto + 0.25)));
    std::stringstream ss(texto);
    for (std::string l; r.size() < maximo && std::getline(ss, l);) {
      // getline splits at "\n" only, so the "\r" of a Windows line end would stay in the text.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      r.push_back(m_.Corta(l, ancho, el.Estilo));
    }
    if (r.empty()) r.emplace_back();
    return r;
  }

  // Only visible growing texts can stretch the band. In a band of 10, a text at Y 2 with three
  // lines of 4 ends at 14, so the band takes 14. Callers need this before placing the band, to
  // know whether it fits.
  double AltoBanda(const BandaDefinicion& b, const Ambito& a, size_t fila) {
    double h = b.Alto;
    for (const ElementoDefinicion& el : b.Elementos) {
      if (el.Tipo != ElementoDefinicion::Texto || !el.Crece || !Visible(el.Si, a, fila)) continue;
      const size_t n = Lineas(el, Texto(el, a, fila)).size();
      h = std::max(h, el.Y + static_cast<double>(n) * m_.AltoLinea(el.Estilo));
    }
    return h;
  }

  // The image bytes themselves are the cache key, so a logo repeated on every page is decoded
  // once. Bytes that cannot be decoded are stored as null and are not tried again.
  std::shared_ptr<const QImage> Imagen(const std::string& bytes) {
    if (bytes.empty()) return nullptr;
    auto it = imagenes_.find(bytes);
    if (it != imagenes_.end()) return it->second;
    auto img = std::make_shared<QImage>();
    if (!img->loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                           static_cast<int>(bytes.size())))
      img.reset();
    imagenes_.emplace(bytes, img);
    return img;
  }

  std::string Archivo(const std::string& nombre) const {
    // The name is relative to the folder of the report definition and is matched ignoring case. A
    // file that cannot be opened gives empty bytes, and so no image.
    const std::string ruta = BuscaSinCaso(UneRuta(CarpetaDe(e_.Definicion->Archivo), nombre));
    std::ifstream f(ruta, std::ios::binary);
    if (!f) return {};
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  // Adds the elements of a band to the current page and does not move y_: the caller does that.
  // Subreports are skipped here because they flow after the band.
  void ColocaBanda(const BandaDefinicion& b, const Ambito& a, size_t fila, double arriba) {
    const double x0 = e_.Definicion->MargenIzquierdo;
    PaginaReporte& p = doc_.Paginas[pagina_];
    for (const ElementoDefinicion& el : b.Elementos) {
      if (el.Tipo == ElementoDefinicion::Subreporte || !Visible(el.Si, a, fila)) continue;
      ElementoPagina ep;
      ep.X = x0 + el.X;
      ep.Y = arriba + el.Y;
      ep.Ancho = el.Ancho;
      ep.Alto = el.Alto;
      ep.Grosor = el.Grosor;
      switch (el.Tipo) {
        case ElementoDefinicion::Texto: {
          const double alto = m_.AltoLinea(el.Estilo);
          const auto lineas = Lineas(el, Texto(el, a, fila));
          ep.Tipo = ElementoPagina::Clase::Texto;
          ep.Ancho = AnchoDe(el);
          ep.Estilo = el.Estilo;
          if (el.Borde) {
            // The box is added before the lines so that the text is drawn over it, and it grows
            // when the text needs more than the height of the element.
            ElementoPagina caja = ep;
            caja.Tipo = ElementoPagina::Clase::Caja;
            caja.Alto = std::max(el.Alto, static_cast<double>(lineas.size()) * alto);
            p.Elementos.push_back(caja);
          }
          for (size_t i = 0; i < lineas.size(); ++i) {
            // A blank line adds no element but still counts in the height of the lines after it.
            if (lineas[i].empty()) continue;
            ElementoPagina t = ep;
            t.Y = arriba + el.Y + static_cast<double>(i) * alto;
            t.Alto = alto;
            t.Texto = lineas[i];
            p.Elementos.push_back(std::move(t));
          }
          break;
        }
        case ElementoDefinicion::Imagen: {
          const std::string bytes =
              el.TieneCampoImagen
                  ? (fila == kSinFila ? std::string()
                                      : a.datos->Valor(fila, el.CampoImagen).ComoTexto())
                  : Archivo(el.ArchivoImagen);
          ep.Tipo = ElementoPagina::Clase::Imagen;
          ep.Imagen = Imagen(bytes);
          if (ep.Imagen) p.Elementos.push_back(std::move(ep));
          break;
        }
        case ElementoDefinicion::Linea:
          ep.Tipo = ElementoPagina::Clase::Linea;
          // A line stores its extent in width and height, which are negative when its end lies to
          // the left of or above its start.
          ep.Ancho = el.X2 - el.X;
          ep.Alto = el.Y2 - el.Y;
          p.Elementos.push_back(std::move(ep));
          break;
        case ElementoDefinicion::Caja:
          ep.Tipo = ElementoPagina::Clase::Caja;
          ep.Relleno = el.Relleno;
          p.Elementos.push_back(std::move(ep));
          break;
        case ElementoDefinicion::Subreporte:
          break;
      }
    }
  }

  void NuevaPagina(const Ambito& a, size_t fila) {
    doc_.Paginas.emplace_back();
    // Kept in step with the pages, one entry each. Fluye updates the last entry as main rows are
    // placed.
    ultimaDePagina_.push_back(fila);
    pagina_ = doc_.Paginas.size() - 1;
    y_ = e_.Definicion->MargenSuperior;
    for (const BandaDefinicion& b : Bandas(a, BandaDefinicion::EncabezadoPagina)) {
      if (!Visible(b.Si, a, fila)) continue;
      const double h = AltoBanda(b, a, fila);
      ColocaBanda(b, a, fila, y_);
      y_ += h;
    }
  }

  // Places a band at the current height, on a new page when it does not fit.
  void Fluye(const BandaDefinicion& b, const Ambito& a, size_t fila) {
    if (!Visible(b.Si, a, fila)) return;
    const double h = AltoBanda(b, a, fila);
    const Ambito principal{e_.Definicion, e_.Datos};
    // A page that has nothing on it yet is not left for another. Without that condition, a band
    // taller than the page would leave a blank page behind. The 0.01 absorbs rounding in the
    // heights.
    if (y_ + h > Limite() && y_ > e_.Definicion->MargenSuperior + 0.01)
      NuevaPagina(principal, a.datos == e_.Datos ? fila : ultimaDePagina_.back());
    ColocaBanda(b, a, fila, y_);
    y_ += h;
    if (a.datos == e_.Datos && fila != kSinFila) ultimaDePagina_.back() = fila;
    // Subreports start below the finished band and move y_ on, so whatever follows the band comes
    // after them.
    for (const ElementoDefinicion& el : b.Elementos)
      if (el.Tipo == ElementoDefinicion::Subreporte && Visible(el.Si, a, fila))
        Subreporte(el, a, fila);
  }

  void Subreporte(const ElementoDefinicion& el, const Ambito& a, size_t fila) {
    // The nesting limit lets four levels through, with profundidad_ from 0 to 3, which ends a
    // subreport that includes itself.
    if (!e_.Subreporte || !e_.Subreportes.count(Mayus(el.Nombre)) || profundidad_ > 3) return;
    std::vector<std::pair<std::string, Variant>> enlace;
    // The link values come from the current row of the parent and tell the subreport's data which
    // rows to read.
    for (const std::string& c : el.Enlace)
      enlace.emplace_back(
          c, fila == kSinFila ? Variant() : a.datos->Valor(fila, {a.d->TablaPrincipal, c}));
    auto sub = e_.Subreporte(el.Nombre, enlace);
    if (!sub) return;
    // The pointers lead into sub, which has to stay alive until the last band is placed.
    const Ambito s{&sub->first, &sub->second};
    Valida(s);
    ++profundidad_;
    const size_t filas = s.datos->Filas();
    // Only report headers, details and report footers of a subreport are placed. Its page and
    // group bands are not used.
    for (const BandaDefinicion& b : Bandas(s, BandaDefinicion::EncabezadoReporte))
      Fluye(b, s, filas ? 0 : kSinFila);
    for (size_t f = 0; f < filas; ++f)
      for (const BandaDefinicion& b : Bandas(s, BandaDefinicion::Detalle)) Fluye(b, s, f);
    for (const BandaDefinicion& b : Bandas(s, BandaDefinicion::PieReporte))
      Fluye(b, s, filas ? filas - 1 : kSinFila);
    --profundidad_;
  }

  const Maquetador::Entrada& e_;
  MedidorTexto& m_;
  DocumentoReporte doc_;
  bool rollo_ = false;
  double altoPiePagina_ = 0;
  double y_ = 0;
  size_t pagina_ = 0;
  mutable int calculando_ = 0;  // nesting of computed fields being evaluated
  int profundidad_ = 0;
  std::vector<size_t> ultimaDePagina_;
  std::unordered_map<std::string, std::shared_ptr<const QImage>> imagenes_;
};

}  // namespace

// Turns a value into printed text. Null and empty values print as nothing under every format.
// Without a format only dates get special treatment.
std::string Maquetador::Formatea(const Variant& valor, const std::string& formato) {
  if (valor.IsNull() || valor.IsEmpty()) return {};
  if (formato.empty()) {
    if (valor.Tipo() == Variant::Date) return Regional::Formato(valor.ComoFecha(), "dd/mm/yyyy");
    return valor.ComoTexto();
  }
  if (formato == "MAYUSCULAS") return MayusculasUtf8(valor.ComoTexto());
  if (formato == "FECHA") {
    if (valor.Tipo() == Variant::Date) return Regional::Formato(valor.ComoFecha(), "dd/mm/yyyy");
    // "20240315" becomes "15/03/2024". Any other text is tried as a date and printed unchanged
    // when it does not read as one.
    const std::string t = Recorta(valor.ComoTexto());
    // The tax authority's dates are "yyyymmdd".
    if (t.size() == 8 && t.find_first_not_of("0123456789") == std::string::npos)
      return t.substr(6, 2) + "/" + t.substr(4, 2) + "/" + t.substr(0, 4);
    const auto f = Fecha::Lee(t);
    return f ? Regional::Formato(*f, "dd/mm/yyyy") : valor.ComoTexto();
  }
  if (formato == "LETRA") {
    // The letter is the 13th character of a voucher key. A shorter text has none and prints as
    // nothing.
    const std::string t = Recorta(valor.ComoTexto());
    return t.size() >= 13 ? t.substr(12, 1) : std::string();
  }
  if (formato == "COMPROBANTE") {
    const std::string t = Recorta(valor.ComoTexto());
    // "000100000002B" prints as "0001-00000002", without its letter. A text shorter than 12
    // characters is printed whole.
    if (t.size() < 12) return t;
    return t.substr(0, 4) + "-" + t.substr(4, 8);
  }
  // Numbers: a text that does not read as one is printed as it is.
  std::optional<TipoImporte> importe;
  if (valor.EsNumero()) {
    importe = valor.ComoImporte();
  } else {
    try {
      const std::string t = Recorta(valor.ComoTexto());
      if (t.empty()) return {};
      importe = Regional::LeeImporte(t);
    } catch (const std::exception&) {
      // Not a number: printed as the text it is (below).
    }
  }
  if (!importe) return valor.ComoTexto();
  if (formato == "IMPORTE") return Regional::Formato(importe->Redondea(2), "#,##0.00");
  if (formato == "ENTERO") return Regional::Formato(importe->Redondea(0), "0");
  // Reached by every format name not handled above. A whole number such as 5 comes out with a bare
  // decimal separator at the end, which the next line removes.
  std::string r = Regional::Formato(*importe, "#,##0.####");  // CANTIDAD
  if (!r.empty() && r.back() == Regional::SeparadorDecimal()) r.pop_back();
  return r;
}

DocumentoReporte Maquetador::Maqueta(const Entrada& entrada, MedidorTexto& medidor) {
  return Trabajo(entrada, medidor).Hace();
}

// Gives the text elements page by page, in the order they were placed. A text of several lines
// gives one entry per line.
std::vector<std::string> DocumentoReporte::Textos() const {
  std::vector<std::string> r;
  for (const PaginaReporte& p : Paginas)
    for (const ElementoPagina& e : p.Elementos)
      if (e.Tipo == ElementoPagina::Clase::Texto) r.push_back(e.Texto);
  return r;
}
