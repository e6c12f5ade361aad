// HTML, RTF and XLS exports of a laid-out report.
#include "print/exportacion_reporte.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/texto_comun.h"
#include "print/impresion_p.h"

using impresion_p::Recorta;

namespace ExportacionReporte {
namespace {

// Turns a laid-out document into HTML, RTF or XLS bytes, and maps a format name to one of the
// formats. Html, Rtf and Xls build their whole result in memory, and the matching Escribe
// functions hand it to one shared file writer. HTML and RTF keep the positions in millimetres or
// twips, while XLS goes through a chain: Hoja groups the texts into rows and columns, Biff writes
// them as workbook records, and Compuesto wraps those in a compound file. CodigosDe decodes UTF-8
// for both RTF and XLS. No state is kept between calls.
constexpr long kErrorExportacion = 20506;

// Replaces the file whole: opening it with trunc empties it before the first byte is written, so a
// failed write does not leave the old content. Binary mode matters because XLS bytes must not have
// their line ends translated.
void Escribe(const std::string& archivo, const std::string& bytes) {
  std::ofstream f(archivo, std::ios::binary | std::ios::trunc);
  // The flush is part of the test because a short write may sit in the stream's buffer, and a full
  // disk would otherwise show only in the destructor, where nobody sees it.
  if (!f || !f.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !f.flush())
    throw ErrorEjecucion(kErrorExportacion, "No se pudo escribir el archivo " + archivo);
}

// Two decimals are a hundredth of a millimetre or of a point, so 10.456 gives "10.46".
std::string Numero(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

// The buffer writes straight into bytes, and has to be open for writing before the picture is
// saved to it.
QByteArray Png(const QImage& imagen) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  imagen.save(&buffer, "PNG");
  return bytes;
}

// The code points of a UTF-8 text (an invalid byte stands for itself).
std::vector<uint32_t> CodigosDe(std::string_view s) {
  // Bad input never stops the decoding. A byte that starts no complete sequence is taken as a code
  // point of its own value and the reading resumes at the next byte, so a lone 0xE9 comes out as
  // U+00E9.
  std::vector<uint32_t> r;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // n is how many continuation bytes the lead byte announces, or -1 for a byte that cannot lead
    // a sequence.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the text counts as invalid, which also keeps the loop below
    // from reading past the end. The extra 1 for n == 0 lets a plain character at the last
    // position through.
    if (n < 0 || i + static_cast<size_t>(n) >= s.size() + (n == 0 ? 1 : 0)) {
      r.push_back(c);
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte: 5, 4 or 3 for n of 1, 2 or 3. For C3 A9,
    // 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9.
    uint32_t cp = n == 0 ? c : c & (0x3F >> n);
    bool valido = true;
    for (int k = 1; k <= n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d & 0xC0) != 0x80) valido = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!valido) {
      r.push_back(c);
      ++i;
      continue;
    }
    r.push_back(cp);
    i += static_cast<size_t>(n) + 1;
  }
  return r;
}

// ---- HTML ----------------------------------------------------------------

std::string Atributo(std::string_view s) { return EscapaHtml(s); }

}  // namespace

// Case and surrounding blanks do not matter, and an empty type means PDF. The numbers are other
// spellings of the same formats. An unknown type gives nullopt, so the caller decides what to do
// with it.
std::optional<Formato> FormatoDe(std::string_view tipo) {
  const std::string t = MayusculasUtf8(Recorta(tipo));
  if (t.empty() || t == "PDF" || t == "31") return Formato::Pdf;
  if (t == "HTML" || t == "HTM" || t == "22") return Formato::Html;
  if (t == "RTF" || t == "15") return Formato::Rtf;
  if (t == "XLS" || t == "25") return Formato::Xls;
  return std::nullopt;
}

std::string Html(const DocumentoReporte& doc) {
  std::string r =
      "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
      EscapaHtml(doc.Titulo) +
      "</title>\n<style>\n"
      "body { margin: 0; padding: 4mm 0; background: #e0e0e0; }\n"
      ".pagina { position: relative; margin: 0 auto 4mm auto; background: #fff; "
      "overflow: hidden; box-shadow: 0 0 2mm #999; }\n"
      ".pagina svg { position: absolute; left: 0; top: 0; }\n"
      ".texto { position: absolute; white-space: pre; line-height: 1.15; color: #000; }\n"
      ".imagen { position: absolute; object-fit: contain; object-position: center top; }\n"
      "</style>\n</head>\n<body>\n";
  // The page size is the same for the whole document, so it is formatted once.
  const std::string ancho = Numero(doc.AnchoPagina), alto = Numero(doc.AltoPagina);
  for (const PaginaReporte& p : doc.Paginas) {
    // The page is a positioned block, so the absolute left and top of its children count from the
    // page's corner. The svg has the same size in millimetres as its viewBox, so one drawing unit
    // is one millimetre and the coordinates need no conversion.
    r += "<div class=\"pagina\" style=\"width: " + ancho + "mm; height: " + alto + "mm\">\n";
    // Lines and boxes first, under the texts, as on paper.
    r += "<svg width=\"" + ancho + "mm\" height=\"" + alto + "mm\" viewBox=\"0 0 " + ancho + " " +
         alto + "\">\n";
    for (const ElementoPagina& e : p.Elementos) {
      // A line keeps its extent in Ancho and Alto, so its far end is a sum: X 10 and Ancho 190 end
      // at 200.
      if (e.Tipo == ElementoPagina::Clase::Linea)
        r += "<line x1=\"" + Numero(e.X) + "\" y1=\"" + Numero(e.Y) + "\" x2=\"" +
             Numero(e.X + e.Ancho) + "\" y2=\"" + Numero(e.Y + e.Alto) +
             "\" stroke=\"#000\" stroke-width=\"" + Numero(e.Grosor) + "\"/>\n";
      else if (e.Tipo == ElementoPagina::Clase::Caja)
        r += "<rect x=\"" + Numero(e.X) + "\" y=\"" + Numero(e.Y) + "\" width=\"" +
             Numero(e.Ancho) + "\" height=\"" + Numero(e.Alto) + "\" fill=\"" +
             (e.Relleno ? "#e6e6e6" : "none") + "\" stroke=\"#000\" stroke-width=\"" +
             Numero(e.Grosor) + "\"/>\n";
    }
    r += "</svg>\n";
    // The second pass takes only texts and pictures, in document order, so where two overlap the
    // later one lies on top.
    for (const ElementoPagina& e : p.Elementos) {
      const std::string lugar = "left: " + Numero(e.X) + "mm; top: " + Numero(e.Y) +
                                "mm; width: " + Numero(e.Ancho) + "mm; ";
      if (e.Tipo == ElementoPagina::Clase::Texto) {
        // Blank texts are left out here, in RTF and in the sheet alike.
        if (Recorta(e.Texto).empty()) continue;
        const EstiloTexto& s = e.Estilo;
        r += "<div class=\"texto\" style=\"" + lugar + "font-family: '" + Atributo(s.Fuente) +
             "', sans-serif; font-size: " + Numero(s.Tamano) + "pt;" +
             (s.Negrita ? " font-weight: bold;" : "") + (s.Cursiva ? " font-style: italic;" : "") +
             (s.Alinear == EstiloTexto::Derecha  ? " text-align: right;"
              : s.Alinear == EstiloTexto::Centro ? " text-align: center;"
                                                 : "") +
             "\">" + EscapaHtml(e.Texto) + "</div>\n";
      } else if (e.Tipo == ElementoPagina::Clase::Imagen && e.Imagen && !e.Imagen->isNull()) {
        // The picture travels inside the page as base64, so the HTML needs no files beside it. Its
        // width and height are those of the box, and the object-fit rule of the style sheet keeps
        // the proportions.
        r += "<img class=\"imagen\" alt=\"\" style=\"" + lugar + "height: " + Numero(e.Alto) +
             "mm\" src=\"data:image/png;base64," + Png(*e.Imagen).toBase64().toStdString() +
             "\">\n";
      }
    }
    r += "</div>\n";
  }
  r += "</body>\n</html>\n";
  return r;
}

// The text is complete before the file is opened, so a failure while building it leaves an
// existing file untouched.
void EscribeHtml(const DocumentoReporte& doc, const std::string& archivo) {
  Escribe(archivo, Html(doc));
}

// ---- RTF -----------------------------------------------------------------

namespace {

// A twip is 1/1440 of an inch: 10 mm gives 566.9, rounded to 567, and 210 mm gives 11906.
long Twips(double mm) { return std::lround(mm * 1440.0 / 25.4); }

// A text as RTF: the control characters escaped, the Windows-1252 letters as
// \'hh, any other character as \uN with "?" for readers without Unicode.
std::string TextoRtf(std::string_view utf8) {
  // Braces and backslashes would otherwise open groups or control words. Tab is tested before the
  // other control characters, which become a space.
  std::string r;
  for (uint32_t cp : CodigosDe(utf8)) {
    if (cp == '\\' || cp == '{' || cp == '}') {
      r += '\\';
      r += static_cast<char>(cp);
    } else if (cp >= 0x20 && cp < 0x80) {
      r += static_cast<char>(cp);
    } else if (cp == '\t') {
      r += "\\tab ";
    } else if (cp < 0x20) {
      r += ' ';
    } else {
      std::string u8;
      if (cp < 0x800) {
        u8 += static_cast<char>(0xC0 | (cp >> 6));
        u8 += static_cast<char>(0x80 | (cp & 0x3F));
      } else if (cp < 0x10000) {
        u8 += static_cast<char>(0xE0 | (cp >> 12));
        u8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        u8 += static_cast<char>(0x80 | (cp & 0x3F));
      }
      const std::string b = u8.empty() ? std::string() : Utf8ACp1252(u8);
      if (b.size() == 1 && static_cast<unsigned char>(b[0]) >= 0x80) {
        char h[8];
        std::snprintf(h, sizeof h, "\\'%02x", static_cast<unsigned char>(b[0]));
        r += h;
      } else {
        const long n = cp > 0xFFFF ? '?' : static_cast<long>(static_cast<int16_t>(cp));
        r += "\\u" + std::to_string(n) + "?";
      }
    }
  }
  return r;
}

// Opens a paragraph as a frame placed from the page's corner, after resetting paragraph and
// character formatting so nothing carries over from the element before. The width is at least one
// twip, so a narrow element is never written with width 0. The caller opens and closes the group.
std::string Marco(const ElementoPagina& e) {
  return "\\pard\\plain\\phpg\\pvpg\\posx" + std::to_string(Twips(e.X)) + "\\posy" +
         std::to_string(Twips(e.Y)) + "\\absw" + std::to_string(std::max(1L, Twips(e.Ancho)));
}

}  // namespace

std::string Rtf(const DocumentoReporte& doc) {
  // Fonts by name, in the order met.
  std::vector<std::string> fuentes;
  // Gives the number of a font in the table, adding it the first time it is met. The body is built
  // first and the table last, because the table comes earlier in the file but is known only after
  // the whole body has been walked.
  const auto fuente = [&](const std::string& nombre) {
    auto it = std::find(fuentes.begin(), fuentes.end(), nombre);
    if (it != fuentes.end()) return static_cast<long>(it - fuentes.begin());
    fuentes.push_back(nombre);
    return static_cast<long>(fuentes.size() - 1);
  };
  // Taken first so that it is font 0, the one \deff0 in the header names as default.
  fuente("DejaVu Sans");
  std::string cuerpo;
  for (size_t n = 0; n < doc.Paginas.size(); ++n) {
    // The break goes before each page but the first, so no empty page follows the last.
    if (n > 0) cuerpo += "\\page\n";
    for (const ElementoPagina& e : doc.Paginas[n].Elementos) {
      switch (e.Tipo) {
        case ElementoPagina::Clase::Texto: {
          if (Recorta(e.Texto).empty()) break;
          const EstiloTexto& s = e.Estilo;
          // \fs counts half points, so 9 points are written as 18. The space after the last
          // control word ends it and is not printed; without it the text could run into the
          // control word. The group keeps bold and italic from reaching the next element.
          cuerpo += "{" + Marco(e) + "\\abslock1" +
                    (s.Alinear == EstiloTexto::Derecha  ? "\\qr"
                     : s.Alinear == EstiloTexto::Centro ? "\\qc"
                                                        : "\\ql") +
                    "\\f" + std::to_string(fuente(s.Fuente)) + "\\fs" +
                    std::to_string(std::lround(s.Tamano * 2)) + (s.Negrita ? "\\b" : "") +
                    (s.Cursiva ? "\\i" : "") + " " + TextoRtf(e.Texto) + "\\par}\n";
          break;
        }
        case ElementoPagina::Clase::Imagen: {
          if (!e.Imagen || e.Imagen->isNull()) break;
          const QSizeF caja(e.Ancho, e.Alto);
          // The largest size with the picture's proportions that fits the box: 200 x 100 pixels in
          // a 25 x 25 mm box gives 25 x 12.5 mm. \picw and \pich carry the pixels, and the goal
          // sizes carry this result.
          const QSizeF s = QSizeF(e.Imagen->size()).scaled(caja, Qt::KeepAspectRatio);
          cuerpo +=
              "{" + Marco(e) + "\\qc{\\pict\\pngblip\\picw" + std::to_string(e.Imagen->width()) +
              "\\pich" + std::to_string(e.Imagen->height()) + "\\picwgoal" +
              std::to_string(Twips(s.width())) + "\\pichgoal" + std::to_string(Twips(s.height())) +
              "\n" + Png(*e.Imagen).toHex().toStdString() + "}\\par}\n";
          break;
        }
        case ElementoPagina::Clase::Linea:
        case ElementoPagina::Clase::Caja: {
          const bool linea = e.Tipo == ElementoPagina::Clase::Linea;
          const std::string ancho = std::to_string(Twips(e.Ancho)),
                            alto = std::to_string(Twips(e.Alto));
          // Lines and boxes are drawing objects measured from the page, with a line's points
          // relative to its own corner. The thickness is at least one twip, and 0.2 mm gives 11.
          // The fill of 230 is the grey #e6e6e6 of the HTML.
          cuerpo +=
              "{\\*\\do\\dobxpage\\dobypage\\dodhgt0" +
              std::string(linea ? "\\dpline\\dpptx0\\dppty0\\dpptx" + ancho + "\\dppty" + alto
                                : "\\dprect") +
              "\\dpx" + std::to_string(Twips(e.X)) + "\\dpy" + std::to_string(Twips(e.Y)) +
              "\\dpxsize" + ancho + "\\dpysize" + alto + "\\dplinew" +
              std::to_string(std::max(1L, Twips(e.Grosor))) +
              (!linea && e.Relleno ? "\\dpfillfgcr230\\dpfillfgcg230\\dpfillfgcb230\\dpfillbgcr230"
                                     "\\dpfillbgcg230\\dpfillbgcb230\\dpfillpat1"
                                   : "") +
              "}\n";
          break;
        }
      }
    }
    // The paragraph the page's frames hang on.
    cuerpo += "\\pard\\plain\\fs2\\par\n";
  }
  std::string r = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  for (size_t i = 0; i < fuentes.size(); ++i)
    r += "{\\f" + std::to_string(i) + "\\fswiss\\fcharset0 " + TextoRtf(fuentes[i]) + ";}";
  r += "}\n{\\info{\\title " + TextoRtf(doc.Titulo) + "}}\n";
  // The height is at least 1 mm, so a document of height 0 still declares a page of 57 twips. The
  // margins are zero because the positions already count from the paper's edge.
  r += "\\paperw" + std::to_string(Twips(doc.AnchoPagina)) + "\\paperh" +
       std::to_string(Twips(std::max(1.0, doc.AltoPagina))) +
       "\\margl0\\margr0\\margt0\\margb0\\deftab708\n";
  r += cuerpo + "}\n";
  return r;
}

void EscribeRtf(const DocumentoReporte& doc, const std::string& archivo) {
  Escribe(archivo, Rtf(doc));
}

// ---- XLS (BIFF8 in a compound file) --------------------------------------

namespace {

// Low byte first, whatever the processor; bits above the lowest 16 are dropped.
void U16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void U32(std::string& s, uint32_t v) {
  U16(s, v & 0xFFFF);
  U16(s, v >> 16);
}
// A record is its type, the length of its data and the data. The longest one here is a
// 255-character label of 519 bytes, far below BIFF8's limit of 8224, so no record has to be split.
void Registro(std::string& s, uint16_t tipo, const std::string& datos) {
  U16(s, tipo);
  U16(s, static_cast<uint32_t>(datos.size()));
  s += datos;
}

// A text as BIFF8 writes it: its length (16 bits, or 8 for short names),
// a flags byte (1: UTF-16) and its characters.
std::string CadenaBiff(std::string_view utf8, bool corta, size_t maximo) {
  // The limit and the written length count UTF-16 units, not characters. With corta the length is
  // a single byte, so maximo must not exceed 255.
  std::vector<uint16_t> u;
  for (uint32_t cp : CodigosDe(utf8)) {
    if (u.size() >= maximo) break;
    if (cp >= 0x10000) {
      // A surrogate pair goes in whole or not at all, so the cut never leaves half a character.
      // U+1F600 becomes D83D DE00.
      if (u.size() + 2 > maximo) break;
      cp -= 0x10000;
      u.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      u.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      u.push_back(static_cast<uint16_t>(cp));
    }
  }
  std::string s;
  if (corta)
    s += static_cast<char>(u.size());
  else
    U16(s, static_cast<uint32_t>(u.size()));
  s += '\x01';
  for (uint16_t c : u) U16(s, c);
  return s;
}

// An amount as the forms print it ("1.234,56", "-12,50", "$ 3.353,94").
std::optional<double> Importe(std::string_view texto) {
  // Decides whether a cell is a number or stays a text. It accepts only a comma followed by
  // exactly two digits, so "12.345", a date or a voucher number gives nullopt. The "$" is taken
  // off before the sign, so "$ -12,50" is read but "-$ 12,50" is not.
  std::string t = Recorta(texto);
  if (!t.empty() && t[0] == '$') t = Recorta(t.substr(1));
  bool negativo = false;
  if (!t.empty() && t[0] == '-') {
    negativo = true;
    t = t.substr(1);
  }
  const size_t coma = t.find(',');
  if (coma == std::string::npos || coma == 0 || t.size() - coma != 3) return std::nullopt;
  if (!std::isdigit(static_cast<unsigned char>(t[coma + 1])) ||
      !std::isdigit(static_cast<unsigned char>(t[coma + 2])))
    return std::nullopt;
  const std::string entero = t.substr(0, coma);
  std::string digitos;
  // Digits in groups of three after the first, separated by ".".
  size_t grupo = 0;
  // Without any point the whole part may have any length, so "1234,56" is accepted too.
  bool conPuntos = entero.find('.') != std::string::npos;
  // Reads from right to left, so a group is complete when its point is met. In "1.234,56" the
  // digits 4, 3, 2 make a group of 3, the point resets the count, and 1 remains, giving 1234.56.
  // "1.23,45" fails at the point with a group of 2.
  for (size_t i = entero.size(); i-- > 0;) {
    const char c = entero[i];
    if (c == '.') {
      if (grupo != 3) return std::nullopt;
      grupo = 0;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    ++grupo;
    if (conPuntos && grupo > 3) return std::nullopt;
    digitos.insert(digitos.begin(), c);
  }
  // A count of 0 here means the text began with a point, as in ".123,45".
  if (digitos.empty() || grupo == 0) return std::nullopt;
  const double v = std::stod(digitos + "." + t.substr(coma + 1));
  return negativo ? -v : v;
}

// Texts that fall on the same row and column share one cell, joined by a space; the cell is bold
// if one of them is.
struct Celda {
  std::string texto;
  bool negrita = false;
};

// The sheet: one row per printed line (texts whose tops lie within a
// millimetre), one column per left edge of the form's texts.
std::vector<std::map<int, Celda>> Hoja(const DocumentoReporte& doc, std::vector<double>& columnas) {
  // The left edges of the whole document are gathered first, so a column means the same on every
  // page. Rounding to the millimetre joins close edges: 10.2 and 10.4 share column edge 10, while
  // 10.6 goes to 11.
  std::set<long> bordes;
  for (const PaginaReporte& p : doc.Paginas)
    for (const ElementoPagina& e : p.Elementos)
      if (e.Tipo == ElementoPagina::Clase::Texto && !Recorta(e.Texto).empty())
        bordes.insert(std::lround(e.X));
  // The set is walked in ascending order, so columns number from left to right. columnas must come
  // in empty, since its size gives each index.
  std::map<long, int> columna;
  for (long b : bordes) {
    columna[b] = static_cast<int>(columnas.size());
    columnas.push_back(static_cast<double>(b));
  }
  std::vector<std::map<int, Celda>> filas;
  for (size_t n = 0; n < doc.Paginas.size(); ++n) {
    // The filter has to match the one that gathered the edges; a text let in only here would have
    // no column, and the lookup below would silently put it in column 0.
    std::vector<const ElementoPagina*> textos;
    for (const ElementoPagina& e : doc.Paginas[n].Elementos)
      if (e.Tipo == ElementoPagina::Clase::Texto && !Recorta(e.Texto).empty()) textos.push_back(&e);
    std::stable_sort(textos.begin(), textos.end(), [](const auto* a, const auto* b) {
      return a->Y < b->Y || (a->Y == b->Y && a->X < b->X);
    });
    if (n > 0 && !textos.empty()) filas.emplace_back();  // a blank row between pages
    // Far above any page, so the first text always opens a row.
    double arriba = -1e9;
    for (const ElementoPagina* e : textos) {
      // The distance is measured from the first text of the row, not from the previous one, so a
      // row cannot creep downwards: tops at 10.0, 10.8 and 11.2 give two rows, the last text
      // opening the second.
      if (e->Y - arriba > 1.0) {
        filas.emplace_back();
        arriba = e->Y;
      }
      Celda& c = filas.back()[columna[std::lround(e->X)]];
      c.texto += (c.texto.empty() ? "" : " ") + Recorta(e->Texto);
      c.negrita = c.negrita || e->Estilo.Negrita;
    }
  }
  return filas;
}

std::string Biff(const DocumentoReporte& doc) {
  std::vector<double> columnas;
  std::vector<std::map<int, Celda>> filas = Hoja(doc, columnas);
  // Rows are numbered in 16 bits and a BIFF8 sheet has at most 256 columns; what exceeds these
  // limits is left out.
  if (filas.size() > 65535) filas.resize(65535);
  const int nColumnas = std::min<int>(256, static_cast<int>(columnas.size()));

  std::string globales;
  // Shared scratch for the data of one record, which the lambda for cell formats also uses; it
  // must be cleared before each record is filled.
  std::string d;
  const auto bof = [](uint16_t tipo) {
    std::string b;
    U16(b, 0x0600);
    U16(b, tipo);
    U16(b, 0x0DBB);
    U16(b, 0x07CC);
    U32(b, 0);
    U32(b, 6);
    return b;
  };
  Registro(globales, 0x0809, bof(0x0005));
  d.clear();
  U16(d, 1200);  // texts in UTF-16
  Registro(globales, 0x0042, d);
  d.clear();
  for (uint32_t v : {0u, 0u, 0x4000u, 0x2000u, 0x38u, 0u, 0u, 1u, 0x258u}) U16(d, v);
  Registro(globales, 0x003D, d);  // WINDOW1
  // Fonts 0 to 3 and 5 (there is no font 4): plain, and 5 bold.
  for (int f = 0; f < 5; ++f) {
    d.clear();
    U16(d, 200);                 // 10 points
    U16(d, 0);                   // attributes
    U16(d, 0x7FFF);              // automatic colour
    U16(d, f == 4 ? 700 : 400);  // weight
    U16(d, 0);                   // super/subscript
    d += std::string(4, '\0');   // underline, family, charset, reserved
    d += CadenaBiff("Arial", true, 255);
    Registro(globales, 0x0031, d);
  }
  // Cell formats: 15 style formats, the default cell format (15), amounts
  // with two decimals (16) and bold texts (17).
  const auto xf = [&](uint16_t fuente, uint16_t formato, uint16_t banderas, uint8_t usados) {
    d.clear();
    U16(d, fuente);
    U16(d, formato);
    U16(d, banderas);
    d += '\x20';  // aligned at the bottom
    d += '\0';
    d += '\0';
    d += static_cast<char>(usados);
    U32(d, 0);
    U32(d, 0);
    U16(d, 0x20C0);
    Registro(globales, 0x00E0, d);
  };
  for (int i = 0; i < 15; ++i) xf(0, 0, 0xFFF5, 0xF4);
  xf(0, 0, 0x0001, 0x00);
  xf(0, 4, 0x0001, 0x04);  // "#,##0.00"
  // Font 5 is the fifth font record, the bold one, because the numbering skips 4.
  xf(5, 0, 0x0001, 0x08);
  d.clear();
  U16(d, 0x8000);
  d += '\0';
  d += '\xFF';
  Registro(globales, 0x0293, d);  // the Normal style
  // Remembered so that the sheet's offset can be filled in once the size of the global records is
  // known.
  const size_t posicionHoja = globales.size();
  d.clear();
  U32(d, 0);  // the sheet's offset, set below
  U16(d, 0);
  d += CadenaBiff("Reporte", true, 31);
  Registro(globales, 0x0085, d);  // BOUNDSHEET
  Registro(globales, 0x000A, {});

  std::string hoja;
  Registro(hoja, 0x0809, bof(0x0010));
  d.clear();
  U32(d, 0);
  // The ends of both ranges are one past the last row and column used.
  U32(d, static_cast<uint32_t>(filas.size()));
  U16(d, 0);
  U16(d, static_cast<uint32_t>(nColumnas));
  U16(d, 0);
  Registro(hoja, 0x0200, d);  // DIMENSIONS
  // Column widths from the distance to the next column's edge (1/256 of a
  // character, about 2 mm), between 8 and 60 characters.
  for (int c = 0; c < nColumnas; ++c) {
    // The last column has no neighbour and is taken as 30 mm wide, which makes 15 characters.
    // Edges at 10 and 45 give 17.5 characters, written as 4480; a gap of 5 mm is raised to 8
    // characters.
    const double siguiente =
        c + 1 < nColumnas ? columnas[static_cast<size_t>(c) + 1] : columnas[c] + 30;
    const double caracteres = std::clamp((siguiente - columnas[c]) / 2.0, 8.0, 60.0);
    d.clear();
    U16(d, static_cast<uint32_t>(c));
    U16(d, static_cast<uint32_t>(c));
    U16(d, static_cast<uint32_t>(caracteres * 256));
    U16(d, 15);
    U16(d, 0);
    U16(d, 0);
    Registro(hoja, 0x007D, d);  // COLINFO
  }
  for (size_t f = 0; f < filas.size(); ++f) {
    // The map yields the columns in ascending order, so the cells of a row are written from left
    // to right.
    for (const auto& [c, celda] : filas[f]) {
      if (c >= nColumnas) continue;
      d.clear();
      U16(d, static_cast<uint32_t>(f));
      U16(d, static_cast<uint32_t>(c));
      // An amount is stored as a number, so the sheet can add it up. It takes format 16, bold or
      // not.
      if (const auto v = Importe(celda.texto)) {
        U16(d, 16);
        char b[8];
        std::memcpy(b, &*v, 8);
        d.append(b, 8);
        Registro(hoja, 0x0203, d);  // NUMBER
      } else {
        U16(d, celda.negrita ? 17 : 15);
        // Longer texts are cut, since a LABEL holds at most 255 characters.
        d += CadenaBiff(celda.texto, false, 255);
        Registro(hoja, 0x0204, d);  // LABEL
      }
    }
  }
  d.clear();
  for (uint32_t v : {0x06B6u, 0u, 0u, 0x40u, 0u, 0u, 0u, 0u, 0u}) U16(d, v);
  Registro(hoja, 0x023E, d);  // WINDOW2
  Registro(hoja, 0x000A, {});

  // The sheet follows directly after the global records, so their final size is where it starts.
  // Nothing may be added to them after this. The 4 skips the header of the BOUNDSHEET record,
  // whose data begins with the offset.
  const uint32_t desplazamiento = static_cast<uint32_t>(globales.size());
  for (int i = 0; i < 4; ++i)
    globales[posicionHoja + 4 + static_cast<size_t>(i)] =
        static_cast<char>((desplazamiento >> (8 * i)) & 0xFF);
  return globales + hoja;
}

// The workbook stream in a compound file of 512-byte sectors: the stream's
// sectors, one directory sector, then the sectors of the allocation table.
std::string Compuesto(std::string libro) {
  constexpr uint32_t kFin = 0xFFFFFFFE, kLibre = 0xFFFFFFFF, kTabla = 0xFFFFFFFD;
  // At least 4096 bytes, so the stream lives in ordinary sectors.
  libro.resize(std::max<size_t>(4096, (libro.size() + 511) / 512 * 512), '\0');
  const uint32_t sectoresLibro = static_cast<uint32_t>(libro.size() / 512);
  // The table must also describe the directory and its own sectors, so its size is raised until it
  // covers them, at 128 entries a sector. 126 workbook sectors fit in one table sector; 127 need
  // two.
  uint32_t sectoresTabla = 1;
  while ((sectoresLibro + 1 + sectoresTabla + 127) / 128 > sectoresTabla) ++sectoresTabla;
  // The header has room for 109 table sectors, enough for a file of about 7 MB.
  if (sectoresTabla > 109)
    throw ErrorEjecucion(kErrorExportacion, "El reporte es demasiado grande para una planilla");
  const uint32_t directorio = sectoresLibro;

  std::string r;
  // The header has to come to exactly 512 bytes, because sector 0 begins right after it: 76 bytes
  // of fields and 109 table slots of 4 bytes each.
  r += "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  r += std::string(16, '\0');
  U16(r, 0x003E);
  U16(r, 0x0003);
  U16(r, 0xFFFE);
  // Sector sizes are given as powers of two: 9 is 512 bytes, and 6 is 64 bytes for small sectors.
  U16(r, 9);
  U16(r, 6);
  r += std::string(6, '\0');
  U32(r, 0);
  U32(r, sectoresTabla);
  U32(r, directorio);
  U32(r, 0);
  // Streams shorter than this belong in small sectors, which are not written here; the padding
  // above keeps the workbook from falling below it.
  U32(r, 4096);
  U32(r, kFin);
  U32(r, 0);
  U32(r, kFin);
  U32(r, 0);
  for (uint32_t i = 0; i < 109; ++i) U32(r, i < sectoresTabla ? directorio + 1 + i : kLibre);

  r += libro;

  // One directory entry of 128 bytes, so the four below fill a sector. The name is padded to 64
  // bytes, and its length counts bytes with the closing zero: "Workbook" gives 18.
  const auto entrada = [](std::string_view nombre, uint8_t tipo, uint32_t hijo, uint32_t inicio,
                          uint32_t tamano) {
    std::string e;
    for (char c : nombre) U16(e, static_cast<unsigned char>(c));
    e.resize(64, '\0');
    U16(e, nombre.empty() ? 0 : static_cast<uint32_t>((nombre.size() + 1) * 2));
    e += static_cast<char>(tipo);
    e += static_cast<char>(nombre.empty() ? 0 : 1);  // black
    U32(e, 0xFFFFFFFF);
    U32(e, 0xFFFFFFFF);
    U32(e, hijo);
    e += std::string(16 + 4 + 16, '\0');
    U32(e, inicio);
    U32(e, tamano);
    U32(e, 0);
    return e;
  };
  // The root's child is entry 1, the workbook, which starts at sector 0. The two empty entries
  // only fill the sector.
  r += entrada("Root Entry", 5, 1, kFin, 0);
  r += entrada("Workbook", 2, 0xFFFFFFFF, 0, static_cast<uint32_t>(libro.size()));
  r += entrada("", 0, 0xFFFFFFFF, 0, 0);
  r += entrada("", 0, 0xFFFFFFFF, 0, 0);

  // Each entry names the sector that follows in its chain. With 8 workbook sectors, entries 0 to 6
  // point to 1 to 7, entries 7 and 8 end the chains of workbook and directory, 9 marks the table
  // itself, and 10 to 127 are free.
  for (uint32_t i = 0; i < sectoresTabla * 128; ++i) {
    uint32_t v = kLibre;
    if (i + 1 < sectoresLibro)
      v = i + 1;
    else if (i + 1 == sectoresLibro || i == directorio)
      v = kFin;
    else if (i > directorio && i <= directorio + sectoresTabla)
      v = kTabla;
    U32(r, v);
  }
  return r;
}

}  // namespace

std::string Xls(const DocumentoReporte& doc) { return Compuesto(Biff(doc)); }

// A report too large for the table throws while the bytes are being built, before the file is
// opened.
void EscribeXls(const DocumentoReporte& doc, const std::string& archivo) {
  Escribe(archivo, Xls(doc));
}

}  // namespace ExportacionReporte
