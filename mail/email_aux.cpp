/*
 * Supports mailing a report and opening a WhatsApp link: it maps export formats, builds HTML
 * bodies, exports reports to disk, decodes and encodes URL text and normalises phone numbers. It
 * also writes a style sheet from the classification table. The text helpers keep no state between
 * calls. The export works on the caller's report object and puts its destination back after each
 * attempt, and a path from ArchivoTemporal, already cleared of an old file, suits it as target.
 * Failures of the export and of the style sheet come back as a Resultado.
 */
#include "mail/email_aux.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/prompter.h"
#include "platform/texto_comun.h"
#include "print/cls_reportes.h"

namespace fs = std::filesystem;

namespace {
std::string Mayusculas(std::string_view s) {
  std::string r(s);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes of accented text can be.
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}
// Returns 0 to 15 for a digit of either case and -1 otherwise, so GetStringFile can both test and
// decode with it.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Blanks around the name and its case do not matter: " htm " gives kFormatoHtml. An unknown name
// gives 0. RPT has a code here although ExportarArchivo refuses it.
long eMailAux::CodigoFormato(std::string_view formato) {
  const std::string f = Mayusculas(Recorta(formato, kBlancosDeC));
  if (f == "PDF") return kFormatoPdf;
  if (f == "HTML" || f == "HTM") return kFormatoHtml;
  if (f == "RTF") return kFormatoRtf;
  if (f == "XLS") return kFormatoXls;
  if (f == "RPT") return kFormatoRpt;
  return 0;
}

// Gives one spelling per code, so a name taken through CodigoFormato comes back normalised: "htm"
// returns as "HTML". An unknown code gives an empty text.
std::string eMailAux::NombreFormato(long codigo) {
  switch (codigo) {
    case kFormatoPdf:
      return "PDF";
    case kFormatoHtml:
      return "HTML";
    case kFormatoRtf:
      return "RTF";
    case kFormatoXls:
      return "XLS";
    case kFormatoRpt:
      return "RPT";
    default:
      return "";
  }
}

std::string eMailAux::EscapaHTML(std::string_view texto) { return EscapaHtml(texto); }

std::string eMailAux::CuerpoHTML(std::string_view mensaje) {
  // Escaping must come before the line breaks are added, or the <BR> tags themselves would be
  // escaped and shown as text.
  const std::string e = EscapaHTML(mensaje);
  std::string r;
  for (size_t i = 0; i < e.size(); ++i) {
    if (e[i] == '\r') {
      r += "<BR>";
      // A CR LF pair counts as one break: the LF is consumed here, otherwise the next turn would
      // add a second <BR>. A lone CR or a lone LF also gives one break.
      if (i + 1 < e.size() && e[i + 1] == '\n') {
        r += '\n';
        ++i;
      }
    } else if (e[i] == '\n') {
      r += "<BR>\n";
    } else {
      r += e[i];
    }
  }
  return "<HTML><BODY>" + r + "</BODY></HTML>";
}

// The number holds red in its low byte, then green, then blue, the reverse of the HTML order. So
// 255 gives #FF0000, and 33023 (hex 0080FF) gives #FF8000. Bits above the 24 of the colour are
// dropped, and a text whose conversion raises ErrorEjecucion gives black.
std::string eMailAux::ColorHTML(std::string_view color) {
  long long n = 0;
  try {
    n = static_cast<long long>(gUtil().TextoADoble(color));
  } catch (const ErrorEjecucion&) {
    n = 0;
  }
  const unsigned v = static_cast<unsigned>(n) & 0xFFFFFFu;
  char b[8];
  std::snprintf(b, sizeof b, "#%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
  return b;
}

Resultado eMailAux::ExportarArchivo(ClsReportes& reportes, Prompter& prompt,
                                    const std::string& reporte, const std::string& destino,
                                    long formato) {
  std::error_code ec;
  if (!fs::is_regular_file(reporte, ec)) {
    prompt.MsgBox("No se encontró el Reporte: \r\n" + reporte, msg::Information,
                  "Aviso al Operador!!!");
    return Resultado::Falla("ExportarArchivo", "No se encontró el Reporte: " + reporte);
  }
  // The chain doubles as the format check: any other code, kFormatoRpt included, leaves a null
  // pointer and is refused before the report object is touched.
  const char* tipo = formato == kFormatoPdf    ? "PDF"
                     : formato == kFormatoHtml ? "HTML"
                     : formato == kFormatoRtf  ? "RTF"
                     : formato == kFormatoXls  ? "XLS"
                                               : nullptr;
  if (tipo == nullptr) {
    prompt.MsgBox("El reporte sólo puede exportarse en formato PDF, HTML, RTF o XLS.",
                  msg::Information, "Aviso al Operador!!!");
    return Resultado::Falla("ExportarArchivo", "Formato de exportación no disponible.");
  }
  // A failed export is told; Retry exports again, any other answer gives up
  // (there is no later step that could make the file).
  for (;;) {
    // Saved and restored within each attempt, so the caller's report object keeps its own
    // destination whether the export works, fails or is retried.
    const int destinoPrevio = reportes.Destino;
    reportes.Destino = ClsReportes::DestinoArchivo;
    reportes.AsignaPropiedad("PrintFileName", destino);
    reportes.AsignaPropiedad("PrintFileType", tipo);
    Resultado r;
    // The exception becomes a Resultado so that the closing steps below run after a failed print
    // too.
    try {
      reportes.ImprimeReporte(reporte, {}, "", "");
    } catch (const ErrorEjecucion& e) {
      r = Resultado::Falla(e.Info(), "ExportarArchivo");
    }
    reportes.FinalizaImpresion(30);
    reportes.Destino = destinoPrevio;
    // A print that raised nothing still counts as failed when no file is there. The test cannot
    // tell an old file from a new one, so destino should be free before the call.
    if (r && !fs::is_regular_file(destino, ec))
      r = Resultado::Falla("ExportarArchivo", "El reporte no generó el archivo " + destino + ".");
    if (r) return r;
    // Clears a partial file, which would otherwise satisfy the existence test of the next attempt.
    fs::remove(destino, ec);
    const int respuesta =
        prompt.MsgBox("Ha ocurrido el siguiente error al intentar exportar el Archivo " +
                          std::to_string(r.Error().Number) + " " + r.Descripcion(),
                      msg::AbortRetryIgnore | msg::Question, "ExportarArchivo");
    if (respuesta != msg::Retry) return r;
  }
}

// Only computes the path and frees it; no file is created. The caller's extension is changed too:
// "pdf" comes back as ".pdf". An empty name is replaced by the local time, so 09:05:07 gives
// "090507".
std::string eMailAux::ArchivoTemporal(const std::string& nombre, std::string& extension) {
  if (extension.empty() || extension[0] != '.') extension = "." + extension;
  std::string carpeta = gEquipo().CarpetaTemporal();
  if (!carpeta.empty() && carpeta.back() != '/') carpeta += '/';
  std::string base = nombre;
  if (base.empty()) {
    const std::time_t t = std::time(nullptr);
    std::tm l{};
    localtime_r(&t, &l);
    char b[8];
    std::snprintf(b, sizeof b, "%02d%02d%02d", l.tm_hour, l.tm_min, l.tm_sec);
    base = b;
  }
  const std::string ruta = carpeta + base + extension;
  std::error_code ec;
  // Removes a leftover of the same name; with the error code, a missing file or a failed removal
  // raises nothing.
  fs::remove(ruta, ec);
  return ruta;
}

// Yields two forms of the name: valor receives the decoded text with its blanks, and the returned
// copy has underscores instead. "Mi%20nota.pdf" leaves "Mi nota.pdf" in valor and returns
// "Mi_nota.pdf".
std::string eMailAux::GetStringFile(std::string& valor, bool forzar) {
  std::string v = valor;
  // Plus signs turn into blanks before the escapes are decoded, so a real plus written as %2B
  // survives.
  if (forzar)
    for (char& c : v)
      if (c == '+') c = ' ';
  std::string r;
  for (size_t i = 0; i < v.size(); ++i) {
    // Each escape is one byte, read as its character of the system's 8-bit
    // code page (Windows-1252).
    if (v[i] == '%' && i + 2 < v.size() && Hex(v[i + 1]) >= 0 && Hex(v[i + 2]) >= 0) {
      r += Cp1252AUtf8(std::string(1, static_cast<char>(Hex(v[i + 1]) * 16 + Hex(v[i + 2]))));
      // Skips the two digits just used. Decoded characters are not scanned again, so "%2541" gives
      // "%41"; an incomplete escape at the end is kept as typed.
      i += 2;
    } else {
      r += v[i];
    }
  }
  for (char& c : r)
    if (c == '/') c = '\\';
  valor = r;
  for (char& c : r)
    if (c == ' ') c = '_';
  return r;
}

// Cuts at the last slash before decoding, so an escaped slash (%2F) does not split the name.
// Without a slash the result is empty.
std::string eMailAux::NombreArchivoDeUrl(const std::string& direccion) {
  const size_t p = direccion.rfind('/');
  if (p == std::string::npos) return "";
  std::string copia = direccion.substr(p + 1);
  return GetStringFile(copia, true);
}

std::string eMailAux::NumeroWhatsappRegistro(std::string_view numero) {
  return gUtil().LimpiaTexto(gUtil().QuitaCaracteres(numero, " ", "-", "/"));
}

// Builds the international mobile form, +549 and the rest. For "011 15 2345 6789" the digits lose
// the leading 0, then the 15 after the 11, and the result is +5491123456789. A text without digits
// gives an empty result.
std::string eMailAux::NumeroWhatsapp(std::string_view numero) {
  std::string n = gUtil().LimpiaTexto(gUtil().QuitaCaracteres(numero, " ", "-/", "+()."));
  // Only digits reach the number.
  std::string d;
  for (char c : n)
    if (c >= '0' && c <= '9') d += c;
  if (d.empty()) return "";
  // Must precede the single-zero rule below, which would leave one zero in front of the country
  // code.
  if (d.rfind("00", 0) == 0) d.erase(0, 2);  // international prefix typed as 00
  // Tested before the shorter "54", which would otherwise add a second 9 to a number that already
  // has it.
  if (d.rfind("549", 0) == 0) return "+" + d;
  if (d.rfind("54", 0) == 0) return "+549" + d.substr(2);
  if (d.rfind("0", 0) == 0) d.erase(0, 1);  // national trunk prefix
  // "15" after a two-to-four digit area code is the old mobile prefix: not
  // part of the international form. Only the common Buenos Aires form is
  // recognised with certainty ("11" + "15" + 8 digits).
  if (d.size() == 12 && d.rfind("1115", 0) == 0) d = "11" + d.substr(4);
  return "+549" + d;
}

// Works byte by byte, so a UTF-8 "ñ" becomes %C3%B1, and a blank becomes %20, not a plus.
std::string eMailAux::CodificaUrl(std::string_view texto) {
  static const char* hex = "0123456789ABCDEF";
  std::string r;
  for (char c : texto) {
    // Unsigned, because a negative char would shift to a negative index into the digit table.
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
        u == '.' || u == '_' || u == '~') {
      r += c;
    } else {
      r += '%';
      r += hex[u >> 4];
      r += hex[u & 15];
    }
  }
  return r;
}

// The number is encoded as well: its leading plus travels as %2B, since a bare plus in a query is
// commonly read as a blank.
std::string eMailAux::EnlaceWhatsapp(std::string_view numeroInternacional, std::string_view texto) {
  return std::string(kPaginaWhatsapp) + "?phone=" + CodificaUrl(numeroInternacional) +
         "&text=" + CodificaUrl(texto);
}

namespace {

// The fixed rules of the classification style sheet, before and after the
// classifications' own; written character for character, spacing and
// non-standard declarations included, as the suite's pages expect them.
const char* const kEstiloAntes[] = {
    R"css(/* Control de Diferencias: style sheet */)css",
    R"css(/* Define colores, fuentes y atributos de estilo  */)css",
    R"css(/* Background de página */)css",
    R"css(body { background-color: #FFFFFF })css",
    R"css(/* Colores de los enlaces */)css",
    R"css(A:active { COLOR: red; text-decoration: none})css",
    R"css(A:link { COLOR: black; text-decoration: none })css",
    R"css(A:visited { COLOR: black; text-decoration: none })css",
    R"css(A {COLOR: black; text-decoration: none })css",
    R"css(/* Colores generales */)css",
    R"css(.Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;})css",
    R"css(.SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;})css",
    R"css(/* Colores de tabla */)css",
    R"css(.TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; })css",
    R"css(.TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;})css",
    R"css(.TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;})css",
    R"css(.TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;})css",
    R"css(.TableRow{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;})css",
    R"css(.TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; font-color: black;})css",
    R"css(.TableRowPar{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;})css",
    R"css(.TableRowImpar{ background: white; font-size: 10; FONT-FAMILY: Verdana; font-color: black;})css",
    R"css(.TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;})css",
};
// Placed after the classification rules, so at equal specificity these win: an element that also
// has TableRowColor gets its white background.
const char* const kEstiloDespues[] = {
    R"css(.TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;})css",
    R"css(.TableRowColor { background: #FFFFFF; })css",
    R"css(.RowHeader { background: #EEEEFF;})css",
    R"css(.TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;})css",
    R"css(.TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;})css",
    R"css(.TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;})css",
    R"css(.TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;})css",
    R"css(.TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;})css",
    R"css(/* Barra de navegación */)css",
    R"css(.BotonEnabled {background-color:#EEEEFF; color:#0000FF;})css",
    R"css(.BotonDisabled {background-color:#CCCCFF; color:#000000;})css",
};

}  // namespace

Resultado eMailAux::EscribeEstiloClasificaciones(DB_Dll& db, const std::string& carpeta) {
  constexpr const char* kRutina = "EscribeEstiloClasificaciones";
  std::string texto;
  for (const char* l : kEstiloAntes) texto += std::string(l) + "\r\n";
  Recordset rs;
  db.AbrirRecordset("select * from ta_clasificaciones", rs, nullptr, 0, 1, -1, true);
  if (rs.State() != ad::StateOpen)
    return Resultado::Falla(kRutina, "No se pudieron leer las clasificaciones.");
  for (; !rs.Eof(); rs.MoveNext()) {
    const Variant color = rs("Color").Value();
    // Classifications with a null or non-numeric colour get no rule at all; without these checks
    // ColorHTML could paint them black.
    if (color.IsNull()) continue;
    const std::string numero = Recorta(gUtil().NuloATexto(color), kBlancosDeC);
    if (!gUtil().EsNumerico(numero)) continue;
    // Code 3 with colour 255 gives the class TableRowClasificacion3 with background #FF0000.
    texto += ".TableRowClasificacion" +
             Recorta(gUtil().NuloATexto(rs("Codigo").Value()), kBlancosDeC) +
             "{ background: " + ColorHTML(numero) +
             "; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}\r\n";
  }
  db.CierraRecordset(rs);
  for (const char* l : kEstiloDespues) texto += std::string(l) + "\r\n";

  const std::string ruta = gUtil().AgregaBarra(carpeta) + "Style_CtrlDIFF.css";
  // Written beside the target so the rename stays within one folder; a failed write leaves the
  // previous sheet in place.
  const std::string temporal = ruta + ".tmp";
  std::error_code ec;
  {
    std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
    f << texto;
    // Closed before the check, because buffered data may fail only when flushed. A file that could
    // not be opened is caught by the same check.
    f.close();
    if (!f) {
      fs::remove(temporal, ec);
      return Resultado::Falla(kRutina, "No se pudo escribir la hoja de estilo " + ruta + ".");
    }
  }
  fs::rename(temporal, ruta, ec);
  if (ec) {
    fs::remove(temporal, ec);
    return Resultado::Falla(kRutina, "No se pudo escribir la hoja de estilo " + ruta + ".");
  }
  return Resultado::Ok();
}
