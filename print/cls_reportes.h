// ClsReportes: the report engine of the program (the shared instance
// gReportes()). A print run hands it the report formulas, the destination
// and the printer, then runs a report definition (DefinicionReporte) once
// per copy with a record selection, sort fields, per-run formulas and the
// names of the sub-reports to print.
//
// Destinations (our values; only their roles matter to callers):
//   DestinoPantalla (0)  the screen preview the program installs (FijaVisor);
//                        without one, a PDF in the temporary folder opened
//                        with the desktop's viewer. 0 is the screen so that
//                        an unknown destination never prints by surprise.
//   DestinoImpresora (1) the printer NombreImpresora: a CUPS queue name (a
//                        Windows share "\\SERVER\NAME" is taken as NAME); blank
//                        for the default printer. A printer that does not
//                        exist is an error, never a silent loss. A printer
//                        "PDF:<folder>" writes each print as a new PDF file
//                        in that folder (relative: in the program folder),
//                        named by the form's title and the moment.
//   DestinoArchivo (2), DestinoCorreo (3)  a file: the property
//                        "PrintFileName" (AsignaPropiedad), else a new file in
//                        the temporary folder (UltimoArchivo() tells which),
//                        in the format of "PrintFileType": PDF (also when
//                        blank), HTML or HTM, RTF, XLS, or their type codes
//                        31, 22, 15, 25 (ExportacionReporte); any other type,
//                        the report engine's own RPT among them, is an error.
// The printer properties stay set between runs, as the print run expects.
//
// Formulas: elements "Name = 'value'" ("Name= 'value'" too); the name is
// trimmed and matched without regard to case, the value is what lies
// between the first and the last apostrophe (so a company "O'Brien" keeps
// its apostrophe); empty elements are skipped. The per-run formulas of
// ImprimeReporte replace assigned ones of the same name for that run only;
// names a definition does not use are ignored.
//
// The connection text callers pass (an ODBC text) is not used:
// the engine reads through the program's own connection (gDB() unless
// FijaConexion says otherwise). It is never logged or shown.
//
// Every failure (missing or damaged definition, a selection naming a table
// the form does not read, a database error, a printer that does not exist, a
// file that cannot be written) throws ErrorEjecucion with a Spanish message
// to the caller's error block. Nothing is printed then.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "print/documento_reporte.h"

class DB_Dll;

class ClsReportes {
 public:
  static constexpr int DestinoPantalla = 0;
  static constexpr int DestinoImpresora = 1;
  static constexpr int DestinoArchivo = 2;
  static constexpr int DestinoCorreo = 3;

  // The screen preview: gets the laid-out document.
  using Visor = std::function<void(const DocumentoReporte&)>;
  // The printer: gets the document and the printer's queue name.
  using Impresora = std::function<void(const DocumentoReporte&, const std::string& nombre)>;

  std::string CarpetaReportes;  // base folder of relative report names
  int Destino = DestinoPantalla;
  std::string NombreImpresora, DriverImpresora, PuertoImpresora;

  void AsignaFormulas(const std::vector<std::string>& formulas, bool flag = false);
  // Runs `archivo` (a full path, or a name in CarpetaReportes) to the
  // current destination. `orden`: sort fields ("+{T.C}"); `seleccion`: the
  // record selection; `f5`..`f9`: per-run formulas ("" for none); `sub1`..
  // `sub3`: sub-report names ("" for none).
  void ImprimeReporte(const std::string& archivo, const std::vector<std::string>& orden,
                      const std::string& seleccion, const std::string& conexion,
                      const std::string& f5 = {}, const std::string& f6 = {},
                      const std::string& f7 = {}, const std::string& f8 = {},
                      const std::string& f9 = {}, const std::string& sub1 = {},
                      const std::string& sub2 = {}, const std::string& sub3 = {});
  // Ends a print run: the per-run properties (file name and type) are
  // cleared. The number is the caller's kind of run (30 vouchers, 10 entries).
  void FinalizaImpresion(int n);
  // Options of the next runs: "PrintFileName" (the file of DestinoArchivo
  // and DestinoCorreo), "PrintFileType" ("PDF", "HTML", "HTM", "RTF", "XLS").
  void AsignaPropiedad(const std::string& nombre, const std::string& valor);

  // The document the last run laid out, and the file it wrote (file destinations).
  const DocumentoReporte& UltimoDocumento() const { return ultimo_; }
  const std::string& UltimoArchivo() const { return ultimoArchivo_; }
  // How many report runs were made since the instance was created.
  int Ejecuciones() const { return ejecuciones_; }

  // Installs the screen preview, the printer and the connection (empty or
  // null: the defaults). Each returns what was installed before.
  Visor FijaVisor(Visor visor);
  Impresora FijaImpresora(Impresora impresora);
  DB_Dll* FijaConexion(DB_Dll* db);

  // The formula list parsed as the engine reads it (upper-case names).
  static std::map<std::string, std::string> LeeFormulas(const std::vector<std::string>& lista);
  // The queue name of a printer text as the shop stored it.
  static std::string NombreCola(const std::string& impresora);
  // Makes this engine the one that prints accounting entries
  // (ast::ImprimeAsiento): the form "<report folder>/<name>.rpt" of the
  // entry's layout, on screen or on the printer, then the end of the run
  // (10). Done when the shared instance is created.
  static void InstalaImpresionAsientos();
  // Whether a printer name is a folder of PDF files ("PDF:<folder>"), and
  // the new file a print of `titulo` gets there (the folder is made).
  static bool EsCarpetaPdf(const std::string& impresora);
  static std::string ArchivoEnCarpetaPdf(const std::string& impresora, const std::string& titulo);
  // Prints a document on a real printer through Qt (the default printer).
  static void ImprimeEnImpresoraQt(const DocumentoReporte& doc, const std::string& nombre);

 private:
  std::map<std::string, std::string> formulas_;
  std::string archivoSalida_, tipoSalida_;
  DocumentoReporte ultimo_;
  std::string ultimoArchivo_;
  int ejecuciones_ = 0;
  Visor visor_;
  Impresora impresora_;
  DB_Dll* db_ = nullptr;
};

// The program's report engine, created on first use.
ClsReportes& gReportes();
