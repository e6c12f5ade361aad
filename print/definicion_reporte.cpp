// Loading report definitions (XML through pugixml) into DefinicionReporte,
// checking every element and attribute so that a damaged file is told with
// its line instead of printing half a form.
#include "print/definicion_reporte.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/rutas.h"
#include "print/impresion_p.h"

using impresion_p::Recorta;

namespace {

// Parses a report's XML into a DefinicionReporte, layering it over an optional base document.
// Lector reads one document: Lee loads the base first through a nested Lector, applies the root's
// attributes over it, then takes the child elements in order. Style flows down by copy, from
// report to band to text, so the root must be read before the bands. Errors found in a node go
// through Falla, which adds the form's name and the line. Carga and DesdeTexto are the ways in,
// and LeeOrden and TablaDeclarada also serve the reader itself.
constexpr long kErrorDefinicion = 20502;

// Trims as well as raising case, so attribute values and formula names compare the same however
// they are spaced or capitalised.
std::string Mayus(std::string_view s) { return MayusculasUtf8(Recorta(s)); }

// The empty entry makes a missing format valid.
const std::set<std::string>& Formatos() {
  static const std::set<std::string> f = {"",      "IMPORTE",     "CANTIDAD",   "ENTERO",
                                          "FECHA", "COMPROBANTE", "MAYUSCULAS", "LETRA"};
  return f;
}

// Holds only a view of the text, so the caller's buffer must live as long as the reader. Nothing
// in it changes while reading: the result is built in a local of Lee and passed by reference to
// the other methods.
class Lector {
 public:
  Lector(std::string_view texto, std::string nombre, std::string carpeta)
      : texto_(texto), nombre_(std::move(nombre)), carpeta_(std::move(carpeta)) {}

  // Being noreturn, it can close a chain of cases or a function that returns a value without a
  // dummy return after it.
  [[noreturn]] void Falla(const pugi::xml_node& n, const std::string& que) const {
    throw ErrorEjecucion(kErrorDefinicion,
                         "El formulario " + NombreDe(nombre_) + " está dañado (línea " +
                             std::to_string(Linea(n.offset_debug())) + "): " + que);
  }

  int Linea(ptrdiff_t offset) const {
    if (offset < 0) return 0;
    return 1 + static_cast<int>(std::count(
                   texto_.begin(), texto_.begin() + std::min<size_t>(offset, texto_.size()), '\n'));
  }

  // Only a missing attribute takes the default; one that is present but blank is an error.
  double Numero(const pugi::xml_node& n, const char* atributo, double defecto) const {
    const pugi::xml_attribute a = n.attribute(atributo);
    if (!a) return defecto;
    const std::string t = Recorta(a.value());
    char* fin = nullptr;
    const double d = std::strtod(t.c_str(), &fin);
    // The whole text must be consumed, so "12mm" fails where strtod alone would accept 12. The
    // same limits serve every measure; callers that need a narrower range check it themselves.
    if (t.empty() || !fin || *fin != '\0' || !std::isfinite(d) || d < -10000 || d > 10000)
      Falla(n, "el atributo " + std::string(atributo) + " no es un número: \"" + t + "\"");
    return d;
  }

  bool SiNo(const pugi::xml_node& n, const char* atributo, bool defecto) const {
    const pugi::xml_attribute a = n.attribute(atributo);
    if (!a) return defecto;
    const std::string v = Mayus(a.value());
    if (v == "SI" || v == "S" || v == "TRUE" || v == "1") return true;
    if (v == "NO" || v == "N" || v == "FALSE" || v == "0") return false;
    Falla(n, "el atributo " + std::string(atributo) + " debe ser si o no");
  }

  // Without the attribute, the parser receives an empty text. Its errors know nothing of the file,
  // so they are thrown again through Falla to gain the form and line.
  FormulaReporte Condicion(const pugi::xml_node& n) const {
    try {
      return FormulaReporte::Analiza(n.attribute("si").value());
    } catch (const ErrorEjecucion& e) {
      Falla(n, e.Info().Description);
    }
  }

  // Changes only what the node states and leaves the rest as it came in. With size 10 in the
  // report and 8 in a band, a text of that band without its own size gets 8.
  void LeeEstilo(const pugi::xml_node& n, EstiloTexto& e) const {
    if (n.attribute("fuente")) e.Fuente = Recorta(n.attribute("fuente").value());
    e.Tamano = Numero(n, "tamano", e.Tamano);
    if (e.Tamano <= 0 || e.Tamano > 200) Falla(n, "tamaño de letra fuera de medida");
    e.Negrita = SiNo(n, "negrita", e.Negrita);
    e.Cursiva = SiNo(n, "cursiva", e.Cursiva);
    if (n.attribute("alinear")) {
      const std::string a = Mayus(n.attribute("alinear").value());
      if (a == "IZQUIERDA")
        e.Alinear = EstiloTexto::Izquierda;
      else if (a == "CENTRO")
        e.Alinear = EstiloTexto::Centro;
      else if (a == "DERECHA")
        e.Alinear = EstiloTexto::Derecha;
      else
        Falla(n, "alinear debe ser izquierda, centro o derecha");
    }
  }

  // Cuts a text into literal and braced pieces, kept in reading order. "Total:
  // {Ventas.Total:IMPORTE}" gives the literal "Total: " and a field of table Ventas, column Total,
  // with format IMPORTE. A closing brace with no opening one stays literal.
  std::vector<PiezaPlantilla> Plantilla(const pugi::xml_node& n, std::string_view t) const {
    std::vector<PiezaPlantilla> r;
    std::string literal;
    const auto cierra = [&] {
      if (!literal.empty()) r.push_back({PiezaPlantilla::Literal, literal, {}, {}});
      literal.clear();
    };
    for (size_t i = 0; i < t.size();) {
      if (t[i] != '{') {
        literal += t[i++];
        continue;
      }
      const size_t fin = t.find('}', i);
      if (fin == std::string_view::npos) Falla(n, "falta una llave de cierre en el texto");
      std::string dentro = Recorta(t.substr(i + 1, fin - i - 1));
      i = fin + 1;
      // The literal gathered so far must be stored before the braced piece, or the two would print
      // in the wrong order.
      cierra();
      if (dentro.empty()) Falla(n, "llaves vacías {} en el texto");
      PiezaPlantilla p;
      // The last colon separates the format, so earlier colons stay in the name. Special # values
      // take no format, and a colon in one makes it unknown.
      const size_t dos = dentro.rfind(':');
      if (dos != std::string::npos && dentro[0] != '#') {
        p.Formato = Mayus(dentro.substr(dos + 1));
        if (!Formatos().count(p.Formato)) Falla(n, "formato desconocido: " + p.Formato);
        dentro = Recorta(dentro.substr(0, dos));
      }
      // Removing the format can leave nothing, as in "{:FECHA}", hence the second test for empty;
      // such a piece ends below as a field without a table.
      if (!dentro.empty() && dentro[0] == '@') {
        p.Tipo = PiezaPlantilla::Formula;
        p.Texto = Mayus(dentro.substr(1));
      } else if (!dentro.empty() && dentro[0] == '#') {
        const std::string e = Mayus(dentro.substr(1));
        if (e == "PAGINA")
          p.Tipo = PiezaPlantilla::Pagina;
        else if (e == "PAGINAS")
          p.Tipo = PiezaPlantilla::Paginas;
        else if (e == "FECHA")
          p.Tipo = PiezaPlantilla::FechaImpresion;
        else
          Falla(n, "valor especial desconocido {" + dentro + "}");
      } else {
        // The first dot separates table from column, so any later dot belongs to the column's
        // name.
        const size_t punto = dentro.find('.');
        if (punto == std::string::npos) Falla(n, "campo sin tabla {" + dentro + "}");
        p.Tipo = PiezaPlantilla::Campo;
        p.Columna = {Recorta(dentro.substr(0, punto)), Recorta(dentro.substr(punto + 1))};
      }
      r.push_back(std::move(p));
    }
    cierra();
    return r;
  }

  FormulaReporte::Columna Campo(const pugi::xml_node& n, std::string_view texto) const {
    const std::string t = Recorta(texto);
    if (t.size() < 3 || t.front() != '{' || t.back() != '}' || t.find('.') == std::string::npos)
      Falla(n, "se esperaba un campo {Tabla.Columna}: \"" + t + "\"");
    const size_t punto = t.find('.');
    // In "{A.B}" the dot is at 2 and the size is 5: the table takes 1 character from position 1,
    // and the column takes 5 - 2 - 2 = 1 from position 3.
    return {Recorta(t.substr(1, punto - 1)), Recorta(t.substr(punto + 1, t.size() - punto - 2))};
  }

  // Reads one element of a band, starting from the band's style. Lines and sub-reports return
  // early because they do not use the position and size read at the end for the other types.
  ElementoDefinicion Elemento(const pugi::xml_node& n, const EstiloTexto& estilo) const {
    ElementoDefinicion e;
    const std::string tipo = n.name();
    e.Si = Condicion(n);
    e.Estilo = estilo;
    if (tipo == "texto") {
      e.Tipo = ElementoDefinicion::Texto;
      LeeEstilo(n, e.Estilo);
      e.Plantilla = Plantilla(n, n.child_value());
      e.Formato = Mayus(n.attribute("formato").value());
      if (!Formatos().count(e.Formato)) Falla(n, "formato desconocido: " + e.Formato);
      e.Crece = SiNo(n, "crece", false);
      e.Borde = SiNo(n, "borde", false);
    } else if (tipo == "imagen") {
      e.Tipo = ElementoDefinicion::Imagen;
      // When both attributes are present the field wins and the file is ignored.
      if (n.attribute("campo")) {
        e.TieneCampoImagen = true;
        e.CampoImagen = Campo(n, n.attribute("campo").value());
      } else if (n.attribute("archivo")) {
        e.ArchivoImagen = Recorta(n.attribute("archivo").value());
      } else {
        Falla(n, "una imagen necesita campo o archivo");
      }
    } else if (tipo == "linea") {
      e.Tipo = ElementoDefinicion::Linea;
      e.X = Numero(n, "x1", 0);
      e.Y = Numero(n, "y1", 0);
      // A missing end coordinate repeats the start, so x1, y1 and x2 alone describe a horizontal
      // line.
      e.X2 = Numero(n, "x2", e.X);
      e.Y2 = Numero(n, "y2", e.Y);
      e.Grosor = Numero(n, "grosor", 0.2);
      return e;
    } else if (tipo == "caja") {
      e.Tipo = ElementoDefinicion::Caja;
      e.Grosor = Numero(n, "grosor", 0.2);
      e.Relleno = SiNo(n, "relleno", false);
    } else if (tipo == "subreporte") {
      e.Tipo = ElementoDefinicion::Subreporte;
      e.Nombre = Recorta(n.attribute("nombre").value());
      if (e.Nombre.empty()) Falla(n, "un subreporte necesita nombre");
      std::stringstream campos(n.attribute("enlace").value());
      // Blank entries are skipped, so a trailing or doubled comma adds no link.
      for (std::string c; std::getline(campos, c, ',');)
        if (!Recorta(c).empty()) e.Enlace.push_back(Recorta(c));
      return e;
    } else {
      Falla(n, "elemento desconocido <" + tipo + ">");
    }
    e.X = Numero(n, "x", 0);
    e.Y = Numero(n, "y", 0);
    e.Ancho = Numero(n, "ancho", 0);
    // A text's default height follows its letter: size 10 gives 4.5. The style must already be
    // read at this point.
    e.Alto = Numero(n, "alto", e.Tipo == ElementoDefinicion::Texto ? e.Estilo.Tamano * 0.45 : 0);
    // A text may go without width; an image or a box may not.
    if (e.Ancho <= 0 && e.Tipo != ElementoDefinicion::Texto) Falla(n, "falta el ancho");
    return e;
  }

  // Works over the values already in d, which may come from a base, so an attribute that is
  // missing keeps the inherited value.
  void LeeRaiz(const pugi::xml_node& r, DefinicionReporte& d) const {
    if (r.attribute("titulo")) d.Titulo = r.attribute("titulo").value();
    if (r.attribute("pagina")) {
      const std::string p = Mayus(r.attribute("pagina").value());
      if (p == "A4")
        d.AnchoPagina = 210, d.AltoPagina = 297;
      else if (p == "CARTA")
        d.AnchoPagina = 215.9, d.AltoPagina = 279.4;
      else if (p == "OFICIO")
        d.AnchoPagina = 215.9, d.AltoPagina = 355.6;
      else if (p == "80MM")
        d.AnchoPagina = 80, d.AltoPagina = 0;
      else
        Falla(r, "página desconocida: " + p);
    }
    // Explicit measures override the named page, so they must be read after it.
    d.AnchoPagina = Numero(r, "ancho", d.AnchoPagina);
    d.AltoPagina = Numero(r, "alto", d.AltoPagina);
    // Comes after all the measures, so that it turns the final ones: A4 becomes 297 by 210. A
    // height of 0 is left alone, as it would otherwise become the width.
    if (Mayus(r.attribute("orientacion").value()) == "HORIZONTAL" && d.AltoPagina > 0)
      std::swap(d.AnchoPagina, d.AltoPagina);
    // The default of -1 tells a missing margin from a margin of 0. The common value goes first and
    // each side may then replace it: margen 10 with margen-superior 5 leaves 5 at the top and 10
    // elsewhere.
    const double m = Numero(r, "margen", -1);
    if (m >= 0) d.MargenIzquierdo = d.MargenSuperior = d.MargenDerecho = d.MargenInferior = m;
    d.MargenIzquierdo = Numero(r, "margen-izquierdo", d.MargenIzquierdo);
    d.MargenSuperior = Numero(r, "margen-superior", d.MargenSuperior);
    d.MargenDerecho = Numero(r, "margen-derecho", d.MargenDerecho);
    d.MargenInferior = Numero(r, "margen-inferior", d.MargenInferior);
    if (d.AnchoPagina <= d.MargenIzquierdo + d.MargenDerecho)
      Falla(r, "la página no tiene ancho útil");
    LeeEstilo(r, d.Estilo);
  }

  // A data section replaces the base's as a whole: inherited joins and sort fields are cleared,
  // not added to.
  void LeeDatos(const pugi::xml_node& n, DefinicionReporte& d) const {
    d.TablaPrincipal = Recorta(n.attribute("tabla").value());
    if (d.TablaPrincipal.empty()) Falla(n, "falta la tabla principal de los datos");
    d.Uniones.clear();
    d.Orden.clear();
    for (const pugi::xml_node& h : n.children()) {
      if (h.type() != pugi::node_element) continue;
      const std::string tipo = h.name();
      if (tipo == "union") {
        UnionDefinicion u;
        u.Tabla = Recorta(h.attribute("tabla").value());
        u.Con = Recorta(h.attribute("con").value());
        if (u.Con.empty()) u.Con = d.TablaPrincipal;
        // Any other value, or none, gives a left join.
        u.Interna = Mayus(h.attribute("tipo").value()) == "INTERNA";
        std::stringstream campos(h.attribute("campos").value());
        for (std::string c; std::getline(campos, c, ',');) {
          c = Recorta(c);
          if (c.empty()) continue;
          const size_t igual = c.find('=');
          // The left name belongs to the joined table and the right one to the table it links
          // with. A name without "=" is used on both sides.
          u.Campos.emplace_back(igual == std::string::npos ? c : Recorta(c.substr(0, igual)),
                                igual == std::string::npos ? c : Recorta(c.substr(igual + 1)));
        }
        if (u.Tabla.empty() || u.Campos.empty()) Falla(h, "una unión necesita tabla y campos");
        // Tested before this join is stored, so a join can only link with a table declared
        // earlier. The statement needs that order, because each ON may use only the tables already
        // joined.
        if (d.TablaDeclarada(u.Con).empty())
          Falla(h, "la unión se enlaza con " + u.Con + ", que no fue leída antes");
        d.Uniones.push_back(std::move(u));
      } else if (tipo == "orden") {
        OrdenDefinicion o;
        try {
          if (!DefinicionReporte::LeeOrden(h.attribute("campo").value(), o))
            Falla(h, "un orden necesita campo");
        } catch (const ErrorEjecucion& e) {
          Falla(h, e.Info().Description);
        }
        d.Orden.push_back(std::move(o));
      } else {
        Falla(h, "elemento desconocido <" + tipo + "> en los datos");
      }
    }
  }

  BandaDefinicion Banda(const pugi::xml_node& n, const DefinicionReporte& d) const {
    BandaDefinicion b;
    const std::string t = Mayus(n.attribute("tipo").value());
    if (t == "ENCABEZADO-REPORTE")
      b.Tipo = BandaDefinicion::EncabezadoReporte;
    else if (t == "ENCABEZADO-PAGINA")
      b.Tipo = BandaDefinicion::EncabezadoPagina;
    else if (t == "DETALLE")
      b.Tipo = BandaDefinicion::Detalle;
    else if (t == "PIE-REPORTE")
      b.Tipo = BandaDefinicion::PieReporte;
    else if (t == "PIE-PAGINA")
      b.Tipo = BandaDefinicion::PiePagina;
    else if (t == "ENCABEZADO-GRUPO")
      b.Tipo = BandaDefinicion::EncabezadoGrupo;
    else if (t == "PIE-GRUPO")
      b.Tipo = BandaDefinicion::PieGrupo;
    else
      Falla(n, "tipo de banda desconocido: \"" + t + "\"");
    if (b.Tipo == BandaDefinicion::EncabezadoGrupo || b.Tipo == BandaDefinicion::PieGrupo) {
      OrdenDefinicion o;
      try {
        if (!DefinicionReporte::LeeOrden(n.attribute("campo").value(), o))
          Falla(n, "una banda de grupo necesita campo");
      } catch (const ErrorEjecucion& e) {
        Falla(n, e.Info().Description);
      }
      // Only the column is kept; a sign before the field has no effect on the group.
      b.Grupo = o.Columna;
    }
    b.Alto = Numero(n, "alto", 0);
    if (b.Alto < 0) Falla(n, "alto negativo");
    b.Abajo = SiNo(n, "abajo", false);
    b.Si = Condicion(n);
    // A copy, so the band's own attributes reach its elements without altering the report's style
    // for the bands that follow.
    EstiloTexto estilo = d.Estilo;
    LeeEstilo(n, estilo);
    for (const pugi::xml_node& h : n.children())
      if (h.type() == pugi::node_element) b.Elementos.push_back(Elemento(h, estilo));
    return b;
  }

  // The depth is 0 for the form itself and grows by one with each base.
  DefinicionReporte Lee(int profundidad) const {
    pugi::xml_document doc;
    const pugi::xml_parse_result r =
        doc.load_buffer(texto_.data(), texto_.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r)
      throw ErrorEjecucion(kErrorDefinicion,
                           "El formulario " + NombreDe(nombre_) + " está dañado (línea " +
                               std::to_string(Linea(r.offset)) + "): " + r.description());
    const pugi::xml_node raiz = doc.child("reporte");
    if (!raiz)
      throw ErrorEjecucion(kErrorDefinicion, "El formulario " + NombreDe(nombre_) +
                                                 " no es una definición de reporte");
    DefinicionReporte d;
    const std::string base = Recorta(raiz.attribute("base").value());
    if (!base.empty()) {
      // Documents at depths 0 to 4 may name a base, which allows five in a chain. The limit also
      // ends a base that leads back to itself.
      if (profundidad > 4) Falla(raiz, "demasiadas bases encadenadas");
      // Each base in the chain is looked for in the folder of the first form.
      const std::string ruta = BuscaSinCaso(UneRuta(carpeta_, base));
      std::ifstream f(ruta, std::ios::binary);
      if (!f) Falla(raiz, "no se encuentra la base " + base);
      std::stringstream ss;
      ss << f.rdbuf();
      const std::string textoBase = ss.str();
      d = Lector(textoBase, ruta, carpeta_).Lee(profundidad + 1);
    }
    // Must follow the base, whose values it overrides, and precede the bands, which copy the
    // style. Inherited bands were already read with the base's style, so a new one here does not
    // reach them.
    LeeRaiz(raiz, d);
    std::set<BandaDefinicion::Clase> reemplazadas;
    for (const pugi::xml_node& n : raiz.children()) {
      if (n.type() != pugi::node_element) continue;
      const std::string tipo = n.name();
      if (tipo == "datos") {
        LeeDatos(n, d);
      } else if (tipo == "formula") {
        const std::string nombre = Mayus(n.attribute("nombre").value());
        if (nombre.empty()) Falla(n, "una fórmula necesita nombre");
        // Kept as raw text, while a calculo is parsed at once, so its errors show on loading. In
        // both, a repeated name replaces the earlier or inherited entry.
        d.Formulas[nombre] = n.child_value();
      } else if (tipo == "calculo") {
        const std::string nombre = Mayus(n.attribute("nombre").value());
        if (nombre.empty()) Falla(n, "un cálculo necesita nombre");
        try {
          d.Calculos[nombre] = FormulaReporte::AnalizaValor(n.child_value());
        } catch (const ErrorEjecucion& e) {
          Falla(n, e.Info().Description);
        }
      } else if (tipo == "banda") {
        BandaDefinicion b = Banda(n, d);
        // The first band of a type in this document removes all the inherited ones of that type,
        // and later ones are added beside it. With two DETALLE in the base and three here, three
        // remain, while types not mentioned stay inherited.
        if (reemplazadas.insert(b.Tipo).second)
          std::erase_if(d.Bandas, [&](const BandaDefinicion& x) { return x.Tipo == b.Tipo; });
        d.Bandas.push_back(std::move(b));
      } else {
        Falla(n, "elemento desconocido <" + tipo + ">");
      }
    }
    // Checked only at the end of each document, since the data section may come from the base. A
    // base must therefore also have its data.
    if (d.TablaPrincipal.empty()) Falla(raiz, "faltan los datos del reporte");
    return d;
  }

 private:
  std::string_view texto_;
  std::string nombre_;
  std::string carpeta_;
};

}  // namespace

// The resolved path serves as the form's name and gives the folder for its bases; the message for
// a missing file shows the name as requested.
DefinicionReporte DefinicionReporte::Carga(const std::string& archivo) {
  const std::string ruta = BuscaSinCaso(archivo);
  std::ifstream f(ruta, std::ios::binary);
  if (!f) throw ErrorEjecucion(kErrorDefinicion, "No se encuentra el Formulario " + archivo);
  std::stringstream ss;
  ss << f.rdbuf();
  DefinicionReporte d = DesdeTexto(ss.str(), ruta, CarpetaDe(ruta));
  return d;
}

DefinicionReporte DefinicionReporte::DesdeTexto(std::string_view texto, const std::string& nombre,
                                                const std::string& carpeta) {
  DefinicionReporte d = Lector(texto, nombre, carpeta).Lee(0);
  // Set after reading, so it names the form that was asked for and not one of its bases.
  d.Archivo = nombre;
  return d;
}

// Returns false only for a blank text; an invalid field throws. "-{Ventas.Fecha}" sorts
// descending, and "+" or no sign ascending. The result is filled in after the checks, so a failure
// leaves the caller's value untouched.
bool DefinicionReporte::LeeOrden(std::string_view texto, OrdenDefinicion& orden) {
  std::string t = Recorta(texto);
  if (t.empty()) return false;
  bool descendente = false;
  if (t[0] == '+' || t[0] == '-') {
    descendente = t[0] == '-';
    t = Recorta(t.substr(1));
  }
  const FormulaReporte f = FormulaReporte::Analiza(t);
  const auto columnas = f.Columnas();
  // The field must be a single column with nothing around it, so an expression such as
  // "{Ventas.Total} * 2" is refused.
  if (columnas.size() != 1 || t.front() != '{' || t.back() != '}')
    throw ErrorEjecucion(FormulaReporte::kErrorFormula,
                         "Campo de orden inválido: " + std::string(texto));
  orden.Columna = columnas[0];
  orden.Descendente = descendente;
  return true;
}

// The order is relied on elsewhere: the main table at 0 and join i at i + 1.
std::vector<std::string> DefinicionReporte::Tablas() const {
  std::vector<std::string> r{TablaPrincipal};
  for (const UnionDefinicion& u : Uniones) r.push_back(u.Tabla);
  return r;
}

// Returns the name as the definition spells it, or an empty string when it is not declared, which
// LeeDatos uses as its test.
std::string DefinicionReporte::TablaDeclarada(std::string_view nombre) const {
  for (const std::string& t : Tablas())
    if (IgualesSinCaso(t, Recorta(nombre))) return t;
  return {};
}
