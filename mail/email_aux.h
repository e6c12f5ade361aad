// Helpers of the mail form with no screen of their own: temporary file
// names, the export of a report to a PDF file, the HTML body of a mail, HTML
// colours, file names decoded from web addresses, and the WhatsApp link.
//
// The HTML body escapes what the operator typed ("&", "<", ">" and quotes
// become entities), so a message is shown as written and can carry no markup
// of its own; each line break becomes "<BR>".
//
// The WhatsApp link carries the whole text percent-encoded as UTF-8 (every
// byte but the unreserved letters, digits and "-._~"), so accents, "&", "#"
// or "+" in a message reach WhatsApp as typed. An Argentine mobile number is
// written in its international form: "+54", the "9" of mobiles, then the
// area code and number ("011 15-4444-5555" or "54 11 4444 5555" both give
// +5491144445555).
#pragma once

#include <string>
#include <string_view>

#include "data/resultado.h"

class ClsReportes;
class DB_Dll;
class Prompter;

class eMailAux {
 public:
  // Export format codes of the callers' format texts.
  static constexpr long kFormatoPdf = 31, kFormatoHtml = 22, kFormatoRtf = 15, kFormatoXls = 25,
                        kFormatoRpt = 7;
  // The code of a format text ("PDF", "HTML", "HTM", "RTF", "XLS", "RPT"; any
  // case, blanks trimmed); 0 for any other text.
  static long CodigoFormato(std::string_view formato);
  // The format text of a code, as the report engine is given it
  // ("PrintFileType"); "" for an unknown code.
  static std::string NombreFormato(long codigo);

  // The message as an HTML body: "<HTML><BODY>" + the escaped text, each
  // line break as "<BR>", + "</BODY></HTML>".
  static std::string CuerpoHTML(std::string_view mensaje);
  // "&", "<", ">", double and single quotes as HTML entities.
  static std::string EscapaHTML(std::string_view texto);
  // A colour number (0x00BBGGRR, as decimal text) as "#RRGGBB"; only the low
  // 24 bits count; a text that is not a number gives "#000000".
  static std::string ColorHTML(std::string_view color);

  // Exports the report definition `reporte` to the file `destino` through the
  // report engine. Only PDF (31) is written. A missing report is told
  // ("No se encontró el Reporte: " and the path) and fails; a failure of the
  // engine is told in the error box (abort, retry, ignore), where Retry
  // exports again. On a failure `destino` does not exist afterwards.
  static Resultado ExportarArchivo(ClsReportes& reportes, Prompter& prompt,
                                   const std::string& reporte, const std::string& destino,
                                   long formato);

  // The path of a temporary file: the temporary folder + `nombre` (when
  // empty, the clock's hhmmss) + `extension` (a "." is put in front of it
  // in the caller's variable when missing). An existing file of that path is
  // deleted first.
  static std::string ArchivoTemporal(const std::string& nombre, std::string& extension);

  // A percent-escaped address text as a file name: with `forzar`, "+" is a
  // blank first; "%25" gives "%", "%xx" the Windows-1252 character of the
  // byte xx, one character for each escape; "/" becomes "\"; the result
  // has "_" for blanks while `valor` keeps them. A "%" not followed by two
  // hexadecimal digits stays as it is.
  static std::string GetStringFile(std::string& valor, bool forzar);
  // GetStringFile of the text after the last "/" of an address (forced); ""
  // when there is no "/".
  static std::string NombreArchivoDeUrl(const std::string& direccion);

  // Writes the style sheet of the classification colours, "Style_CtrlDIFF.css",
  // in `carpeta`: its fixed rules, then one rule
  // ".TableRowClasificacion<code>" per row of TA_CLASIFICACIONES with a
  // colour, in the order the database gives them, then the rest of the
  // fixed rules; every line ends in CR LF. A colour that is not a number
  // gets no rule. The file is whole or not written: a failure to read the
  // table or write the file leaves an earlier file as it was.
  static Resultado EscribeEstiloClasificaciones(DB_Dll& db, const std::string& carpeta);

  // ---- WhatsApp.
  // A number as the operator typed it in its international form ("+549...");
  // "" when nothing but separators was typed.
  static std::string NumeroWhatsapp(std::string_view numero);
  // The number as the send log keeps it: blanks, "-" and "/" removed, cleaned.
  static std::string NumeroWhatsappRegistro(std::string_view numero);
  // Every byte of the UTF-8 text percent-encoded except A-Z a-z 0-9 - . _ ~.
  static std::string CodificaUrl(std::string_view texto);
  // The sending page's address with `phone` and `text`.
  static std::string EnlaceWhatsapp(std::string_view numeroInternacional, std::string_view texto);
  static constexpr const char* kPaginaWhatsapp = "https://api.whatsapp.com/send";
};
