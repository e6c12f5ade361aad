// A report definition: the file (".rpt", XML of our own) that says which
// rows a report reads and how it lays them out on the page. One file per
// form; a shop edits them with any text editor.
//
//   <reporte titulo="Factura" pagina="A4" margen="10" fuente="DejaVu Sans" tamano="9"
//            base="Comprobante.rpt">
//     <datos tabla="AUX_MV_CPTE">
//       <union tabla="V_MV_CPTE" con="AUX_MV_CPTE" campos="TC,IDCOMPROBANTE,IDCOMPLEMENTO"/>
//       <orden campo="{AUX_MV_CPTE.ID}"/>
//     </datos>
//     <formula nombre="Titulo">FACTURA</formula>
//     <banda tipo="encabezado-pagina" alto="40">
//       <texto x="10" y="5" ancho="90" alto="6" tamano="14" negrita="si">{@NombreEmpresa}</texto>
//       <texto x="150" y="5" ancho="50" alto="5"
//       formato="comprobante">{V_MV_CPTE.IDCOMPROBANTE}</texto> <imagen x="10" y="20" ancho="25"
//       alto="25" campo="{AUX_MV_CPTEQR.QR_AFIP}"/> <linea x1="0" y1="39" x2="190" y2="39"/>
//     </banda>
//     <banda tipo="detalle" alto="5" si="{AUX_MV_CPTE.Tipo} = 'IN'"> ... </banda>
//     <banda tipo="pie-reporte" alto="30" abajo="si"> ... </banda>
//   </reporte>
//
// Root attributes: titulo; pagina "A4", "carta", "oficio" or "80mm" (a
// roll: as long as its content), or ancho/alto in millimetres; orientacion
// "vertical" or "horizontal"; margen (all four) or margen-izquierdo,
// margen-superior, margen-derecho, margen-inferior; fuente and tamano (the
// default type); base: another definition of the same folder whose layout
// this one takes, replacing its formulas, its root attributes and any band
// type it declares again.
//
// Data: the main table, then tables joined to it (or to a table joined
// before) by equal columns ("campos": the same names on both sides, or
// "A=B" pairs); tipo="interna" for an inner join, else a left join. Sort
// fields "{T.C}" with an optional leading "+" or "-"; the print run's sort
// fields come first.
//
// Computed fields: <calculo nombre="NetoLinea">{T.Cantidad} * {T.Precio}</calculo>
// is a value of each row (a calculation of FormulaReporte, with + - * /),
// printed as {@NetoLinea} with its format ({@NetoLinea:importe} rounds it to
// the cent) and read the same way by conditions.
//
// Bands, in any order of the file: encabezado-reporte (once, at the top of
// the first page), encabezado-pagina (every page), detalle (once per row for
// each band whose condition "si" holds, in file order), pie-reporte (after
// the last row, or at the foot of the last page with abajo="si"), and
// pie-pagina (the foot of every page), encabezado-grupo and pie-grupo (with
// campo="{T.C}": before the first row and every row whose field differs
// from the row before, and after the last row of each such group; the rows
// come in the sort order, so sort by that field first). Heights and positions in millimetres
// from the band's top and the left margin.
//
// Elements: texto (a template mixing literal text, {Tabla.Columna},
// {@Formula}, {#Pagina}, {#Paginas} and {#Fecha}, a field or formula may
// carry its own format after a colon, {V_MV_CPTE.IMPORTE:importe}; attributes formato =
// importe | cantidad | entero | fecha | comprobante (0001-00000123) | letra
// (the letter of a voucher key) | mayusculas, alinear =
// izquierda | centro | derecha, negrita, cursiva, fuente, tamano, borde,
// crece = wraps the text and grows the band); imagen (campo: a picture
// column, or archivo: a picture file of the report folder); linea (x1 y1
// x2 y2 grosor); caja (x y ancho alto grosor, relleno); subreporte (nombre:
// a definition of the report folder printed below the band when the run
// asks for it by that name, its rows linked by "enlace", columns of the
// main tables with equal values). Any element and band takes a condition
// "si" in the language of FormulaReporte.
//
// Loading checks the whole file: a missing file, XML that does not parse,
// an unknown element or band type, a number that is not one, a condition or
// sort field that does not parse, each throws ErrorEjecucion with the file
// name, the line and what is wrong, in Spanish.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "print/formula_reporte.h"

struct EstiloTexto {
  enum Alineacion { Izquierda, Centro, Derecha };
  std::string Fuente = "DejaVu Sans";
  double Tamano = 9;  // points
  bool Negrita = false;
  bool Cursiva = false;
  Alineacion Alinear = Izquierda;
};

// One piece of a text template.
struct PiezaPlantilla {
  enum Clase { Literal, Campo, Formula, Pagina, Paginas, FechaImpresion };
  Clase Tipo = Literal;
  std::string Texto;                // Literal; Formula: its name
  FormulaReporte::Columna Columna;  // Campo
  std::string Formato;              // "{T.C:importe}": this piece's own format
};

struct ElementoDefinicion {
  enum Clase { Texto, Imagen, Linea, Caja, Subreporte };
  Clase Tipo = Texto;
  double X = 0, Y = 0, Ancho = 0, Alto = 0;  // Linea: X, Y to X2, Y2
  double X2 = 0, Y2 = 0;
  std::vector<PiezaPlantilla> Plantilla;  // Texto
  std::string Formato;
  EstiloTexto Estilo;
  bool Crece = false;
  bool Borde = false;
  bool Relleno = false;
  double Grosor = 0.2;
  FormulaReporte Si;
  bool TieneCampoImagen = false;
  FormulaReporte::Columna CampoImagen;  // Imagen from a column
  std::string ArchivoImagen;            // Imagen from a file of the report folder
  std::string Nombre;                   // Subreporte
  std::vector<std::string> Enlace;      // Subreporte: linked columns
};

struct BandaDefinicion {
  enum Clase {
    EncabezadoReporte,
    EncabezadoPagina,
    Detalle,
    PieReporte,
    PiePagina,
    EncabezadoGrupo,
    PieGrupo
  };
  Clase Tipo = Detalle;
  FormulaReporte::Columna Grupo;  // group bands: the field whose change opens a group
  double Alto = 0;
  bool Abajo = false;
  FormulaReporte Si;
  std::vector<ElementoDefinicion> Elementos;
};

struct UnionDefinicion {
  std::string Tabla;
  std::string Con;                                          // the table it is joined to
  std::vector<std::pair<std::string, std::string>> Campos;  // (column of Tabla, column of Con)
  bool Interna = false;
};

struct OrdenDefinicion {
  FormulaReporte::Columna Columna;
  bool Descendente = false;
};

class DefinicionReporte {
 public:
  // Reads `archivo` (a full path; the name is matched without regard to case).
  static DefinicionReporte Carga(const std::string& archivo);
  // Reads a definition from its text; `nombre` names it in messages and
  // `carpeta` is where a "base" is looked for.
  static DefinicionReporte DesdeTexto(std::string_view texto, const std::string& nombre,
                                      const std::string& carpeta);

  // A sort field as the print run gives it ("+{V_Mv_CpteInsumos.Id}");
  // throws ErrorEjecucion for one that does not parse. An empty text gives
  // false and leaves `orden` alone.
  static bool LeeOrden(std::string_view texto, OrdenDefinicion& orden);

  std::string Archivo;
  std::string Titulo;
  double AnchoPagina = 210, AltoPagina = 297;  // AltoPagina 0: a roll
  double MargenIzquierdo = 10, MargenSuperior = 10, MargenDerecho = 10, MargenInferior = 10;
  EstiloTexto Estilo;
  std::string TablaPrincipal;
  std::vector<UnionDefinicion> Uniones;
  std::vector<OrdenDefinicion> Orden;
  std::map<std::string, std::string> Formulas;  // upper-case name -> value
  // Computed fields, upper-case name -> value formula of a row; read as
  // {@Name} like a formula, whose name they take over.
  std::map<std::string, FormulaReporte> Calculos;
  std::vector<BandaDefinicion> Bandas;

  // The tables the data section names, main table first (as written).
  std::vector<std::string> Tablas() const;
  // The table of the data section that `nombre` names (any case), or "".
  std::string TablaDeclarada(std::string_view nombre) const;
};
