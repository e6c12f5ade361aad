// The layout of a report: a definition and its rows become pages.
//
// Pages are filled from the top: the page header, on the first page the
// report header, then every row's detail bands in row order; a band that
// does not fit above the page footer starts a new page. The report footer
// follows the last row (or sits at the foot of the last page when its band
// says abajo="si"), and every page gets its page footer at its foot. A roll
// (a page of height 0) is one page as long as its content.
//
// Values: a page header reads the first row of its page, a page footer the
// last; the report header the first row, the report footer the last; a
// report without rows prints its headers and footers with empty fields.
// Sub-reports named in a band are printed below that band when the run asks
// for them, with their rows linked to the band's row.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "print/datos_reporte.h"
#include "print/definicion_reporte.h"
#include "print/documento_reporte.h"

class MedidorTexto;

class Maquetador {
 public:
  // What a sub-report needs: its definition and rows for a link.
  using CargaSubreporte = std::function<std::optional<std::pair<DefinicionReporte, DatosReporte>>(
      const std::string& nombre, const std::vector<std::pair<std::string, Variant>>& enlace)>;

  struct Entrada {
    const DefinicionReporte* Definicion = nullptr;
    const DatosReporte* Datos = nullptr;
    std::map<std::string, std::string> Formulas;  // upper-case name -> value
    std::set<std::string> Subreportes;            // upper-case names asked for by the run
    CargaSubreporte Subreporte;
    std::string FechaImpresion;  // what {#Fecha} prints
  };

  static DocumentoReporte Maqueta(const Entrada& entrada, MedidorTexto& medidor);

  // The text of a value in a template's format (see DefinicionReporte).
  static std::string Formatea(const Variant& valor, const std::string& formato);
};
