// Exports of a laid-out report to the file formats a mail attachment may
// take, besides PDF (PintorReporte):
//   HTML  one page after the other, each text, line, box and picture in its
//         place (texts as text, pictures embedded), readable in any browser;
//   RTF   each text and picture in a frame at its place on its page, lines
//         and boxes as drawing objects, for a word processor;
//   XLS   an Excel 97 workbook (BIFF8) of one sheet: one row per printed
//         line, one column per position of the form, amounts ("1.234,56")
//         as numbers with two decimals, every other text as text.
// The report engine's own format (RPT) is not produced.
//
// Every writer replaces the file whole and throws ErrorEjecucion, with the
// file's name, when it cannot be written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "print/documento_reporte.h"

namespace ExportacionReporte {

enum class Formato { Pdf, Html, Rtf, Xls };

// The format a file type names: "PDF", "HTML" or "HTM", "RTF", "XLS" (any
// case, blanks around), or the engine's type codes 31, 22, 15 and 25; a blank
// type is PDF. Any other type (RPT among them) gives nothing.
std::optional<Formato> FormatoDe(std::string_view tipo);

void EscribeHtml(const DocumentoReporte& doc, const std::string& archivo);
void EscribeRtf(const DocumentoReporte& doc, const std::string& archivo);
void EscribeXls(const DocumentoReporte& doc, const std::string& archivo);

// The texts themselves, for the writers above and the tests.
std::string Html(const DocumentoReporte& doc);
std::string Rtf(const DocumentoReporte& doc);
std::string Xls(const DocumentoReporte& doc);

}  // namespace ExportacionReporte
