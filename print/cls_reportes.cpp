// The report engine: definitions, rows, layout and the destinations.
#include "print/cls_reportes.h"

#include <unistd.h>

#include <QPrinter>
#include <QPrinterInfo>
#include <atomic>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <set>

#include "data/db_dll.h"
#include "platform/cls_sistema.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/fecha.h"
#include "platform/regional.h"
#include "platform/rutas.h"
#include "print/aplicacion_grafica.h"
#include "print/datos_reporte.h"
#include "print/exportacion_reporte.h"
#include "print/impresion_p.h"
#include "print/maquetador.h"
#include "print/medidor_texto.h"
#include "print/pintor_reporte.h"
#include "session/globales.h"
#include "voucher/ast.h"

using impresion_p::Recorta;

namespace {

constexpr long kErrorImpresora = 20505;

// A path of the report folder for a name that is not absolute.
std::string RutaReporte(const std::string& carpeta, const std::string& archivo) {
  // The name is normalized before the test for a leading slash, so the test sees the path in its
  // final form. An absolute path ignores the folder, as does any name when no folder is set.
  const std::string a = NormalizaRuta(Recorta(archivo));
  if (a.empty() || a[0] == '/' || carpeta.empty()) return BuscaSinCaso(a);
  return BuscaSinCaso(UneRuta(carpeta, a));
}

// One measurer, built at the first run and shared by all later ones.
MedidorTexto& Medidor() {
  static MedidorTexto m;
  return m;
}

}  // namespace

ClsReportes& gReportes() {
  static ClsReportes r;
  // The static initializer makes the installation happen once, after the engine is constructed.
  // The installed handler calls gReportes() when an entry is printed, by which time this
  // initialization must have finished.
  static const bool asientos = [] {
    ClsReportes::InstalaImpresionAsientos();
    return true;
  }();
  (void)asientos;
  return r;
}

// Each entry runs through the shared engine, so it replaces the assigned formulas and the
// destination, and both stay that way afterwards: FinalizaImpresion does not restore them.
void ClsReportes::InstalaImpresionAsientos() {
  ast::FijaImpresorAsientos([](const TrabajoImpresionAsiento& t) {
    ClsReportes& r = gReportes();
    r.Destino = t.Pantalla ? DestinoPantalla : DestinoImpresora;
    std::vector<std::string> formulas = t.Formulas;
    // The added blank element has no effect on the result, since LeeFormulas skips it.
    formulas.emplace_back();
    r.AsignaFormulas(formulas);
    const std::string carpeta = r.CarpetaReportes.empty() ? CarpetaPrograma() : r.CarpetaReportes;
    // The blank arguments fill the connection and the five per-run formulas, so that the second
    // report lands in sub1. The blank sort element is passed through LeeOrden like any other.
    r.ImprimeReporte(UneRuta(carpeta, t.Reporte + ".rpt"), {""}, t.FormulaSeleccion, {}, "", "", "",
                     "", "", t.SegundoReporte);
    r.FinalizaImpresion(10);
  });
}

// Splits each element at its first equals sign, so a value may contain more of them: "Nota='a=b'"
// gives NOTA with the value a=b. When a name comes twice, the later element wins.
std::map<std::string, std::string> ClsReportes::LeeFormulas(const std::vector<std::string>& lista) {
  std::map<std::string, std::string> r;
  for (const std::string& el : lista) {
    const size_t igual = el.find('=');
    if (Recorta(el).empty() || igual == std::string::npos) continue;
    const std::string nombre = MayusculasUtf8(Recorta(el.substr(0, igual)));
    if (nombre.empty()) continue;
    const std::string resto = el.substr(igual + 1);
    const size_t a = resto.find('\''), b = resto.rfind('\'');
    // Fewer than two apostrophes means there is no quoted part, and the trimmed rest is taken
    // whole: "Total = 12" gives 12. With a single apostrophe both searches find the same position,
    // so b > a fails.
    r[nombre] = (a != std::string::npos && b > a) ? resto.substr(a + 1, b - a - 1) : Recorta(resto);
  }
  return r;
}

// Replaces the whole list, so no formula of an earlier run survives an assignment.
void ClsReportes::AsignaFormulas(const std::vector<std::string>& formulas, bool) {
  formulas_ = LeeFormulas(formulas);
}

// Property names other than these two are ignored without an error. The file name is stored as
// given and trimmed when a run uses it.
void ClsReportes::AsignaPropiedad(const std::string& nombre, const std::string& valor) {
  const std::string n = MayusculasUtf8(Recorta(nombre));
  if (n == "PRINTFILENAME")
    archivoSalida_ = valor;
  else if (n == "PRINTFILETYPE")
    tipoSalida_ = MayusculasUtf8(Recorta(valor));
}

// Formulas, destination and printer name are left alone; without this call the next file run would
// write to the same name again.
void ClsReportes::FinalizaImpresion(int) {
  archivoSalida_.clear();
  tipoSalida_.clear();
}

// The previous viewer is handed back so that a caller can install its own for a while and then
// restore it; FijaImpresora and FijaConexion work the same way.
ClsReportes::Visor ClsReportes::FijaVisor(Visor visor) {
  Visor anterior = std::move(visor_);
  visor_ = std::move(visor);
  return anterior;
}

ClsReportes::Impresora ClsReportes::FijaImpresora(Impresora impresora) {
  Impresora anterior = std::move(impresora_);
  impresora_ = std::move(impresora);
  return anterior;
}

DB_Dll* ClsReportes::FijaConexion(DB_Dll* db) {
  DB_Dll* anterior = db_;
  db_ = db;
  return anterior;
}

// Only a name that starts with two backslashes is shortened, to what follows the last one:
// "\\CAJA\TICKET" gives TICKET. Any other name is just trimmed.
std::string ClsReportes::NombreCola(const std::string& impresora) {
  std::string n = Recorta(impresora);
  if (n.size() > 2 && n[0] == '\\' && n[1] == '\\') {
    const size_t barra = n.find_last_of('\\');
    n = n.substr(barra + 1);
  }
  return n;
}

// The name must be longer than the prefix, so a bare "PDF:" is not a folder and is treated as a
// printer name.
bool ClsReportes::EsCarpetaPdf(const std::string& impresora) {
  const std::string n = Recorta(impresora);
  return n.size() > 4 && IgualesSinCaso(n.substr(0, 4), "PDF:");
}

// Expects a name that EsCarpetaPdf accepted: the first four characters are dropped unchecked, and
// substr would throw on a shorter text.
std::string ClsReportes::ArchivoEnCarpetaPdf(const std::string& impresora,
                                             const std::string& titulo) {
  std::string carpeta = NormalizaRuta(Recorta(Recorta(impresora).substr(4)));
  if (!carpeta.empty() && carpeta[0] != '/') carpeta = UneRuta(CarpetaPrograma(), carpeta);
  std::error_code ec;
  // The error code is not examined; what counts is whether the folder exists afterwards, so one
  // that was already there is fine and any failure ends in the same message.
  std::filesystem::create_directories(carpeta, ec);
  if (!std::filesystem::is_directory(carpeta))
    throw ErrorEjecucion(kErrorImpresora, "No se puede crear la carpeta de impresión " + carpeta);
  // The title says which form; the moment and a counter keep every print.
  std::string nombre;
  // Works byte by byte, so a slash in the title cannot turn into a folder level: "Factura A/1"
  // becomes Factura_A_1.
  for (char c : Recorta(titulo))
    nombre += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  if (nombre.empty()) nombre = "reporte";
  char momento[32];
  const std::time_t ahora = std::time(nullptr);
  std::tm t{};
  localtime_r(&ahora, &t);
  std::strftime(momento, sizeof momento, "%Y%m%d-%H%M%S", &t);
  // The process number keeps two running programs apart, and the counter keeps apart prints of one
  // process within the same second.
  static std::atomic<int> n{0};
  return UneRuta(carpeta, nombre + "_" + momento + "_" + std::to_string(::getpid()) + "_" +
                              std::to_string(++n) + ".pdf");
}

void ClsReportes::ImprimeEnImpresoraQt(const DocumentoReporte& doc, const std::string& nombre) {
  // Must come first, since the Qt printing calls below need the application object.
  AseguraAplicacionGrafica();
  const std::string cola = NombreCola(nombre);
  const QPrinterInfo info = cola.empty() ? QPrinterInfo::defaultPrinter()
                                         : QPrinterInfo::printerInfo(QString::fromStdString(cola));
  // An unknown queue is caught before the printer object is built, so the job cannot end up on
  // another printer.
  if (info.isNull())
    throw ErrorEjecucion(kErrorImpresora,
                         cola.empty() ? std::string("No hay una impresora predeterminada instalada")
                                      : "La impresora " + cola + " no existe o no está instalada");
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(doc.Titulo));
  PintorReporte::PintaDocumento(printer, doc);
  if (printer.printerState() == QPrinter::Error)
    throw ErrorEjecucion(kErrorImpresora, "La impresora " + cola + " no aceptó el trabajo");
}

// Loads the definition, merges the formulas, reads the rows, lays out the document and delivers it
// to the destination. Everything up to the layout happens before any output, so an exception there
// leaves nothing printed. The last document and the run count change at the very end, after
// delivery.
void ClsReportes::ImprimeReporte(const std::string& archivo, const std::vector<std::string>& orden,
                                 const std::string& seleccion, const std::string&,
                                 const std::string& f5, const std::string& f6,
                                 const std::string& f7, const std::string& f8,
                                 const std::string& f9, const std::string& sub1,
                                 const std::string& sub2, const std::string& sub3) {
  const std::string ruta = RutaReporte(CarpetaReportes, archivo);
  const DefinicionReporte def = DefinicionReporte::Carga(ruta);

  // Later sources override earlier ones: the definition's own formulas, then the assigned ones,
  // then f5 to f9. With TITULO in all three, the per-run value is used. Blank per-run texts are
  // skipped by LeeFormulas, so they do not erase an assigned value, and formulas_ itself is not
  // changed.
  std::map<std::string, std::string> formulas = def.Formulas;
  for (const auto& [n, v] : formulas_) formulas[n] = v;
  for (const auto& [n, v] : LeeFormulas({f5, f6, f7, f8, f9})) formulas[n] = v;

  std::vector<OrdenDefinicion> campos;
  for (const std::string& o : orden) {
    OrdenDefinicion od;
    // A sort text that LeeOrden does not accept is left out and does not stop the run.
    if (DefinicionReporte::LeeOrden(o, od)) campos.push_back(od);
  }
  const FormulaReporte sel = FormulaReporte::Analiza(seleccion);
  DB_Dll& db = db_ ? *db_ : gDB();
  const DatosReporte datos = DatosReporte::Lee(def, sel, campos, db.gCnn, formulas);

  Maquetador::Entrada e;
  // The layout input points at local objects, so it must not be used after this call returns.
  e.Definicion = &def;
  e.Datos = &datos;
  e.Formulas = formulas;
  for (const std::string& s : {sub1, sub2, sub3})
    if (!Recorta(s).empty()) e.Subreportes.insert(MayusculasUtf8(Recorta(s)));
  e.FechaImpresion = Regional::Formato(Fecha::Ahora(), "dd/mm/yyyy");
  // Called with a sub-report's name and link values while the form is laid out. The definition
  // comes from the main report's own folder, and the rows are read without selection or sort
  // fields, narrowed by the link values alone; the merged formulas apply here too.
  e.Subreporte = [&](const std::string& nombre,
                     const std::vector<std::pair<std::string, Variant>>& enlace)
      -> std::optional<std::pair<DefinicionReporte, DatosReporte>> {
    DefinicionReporte sub =
        DefinicionReporte::Carga(UneRuta(CarpetaDe(def.Archivo), nombre + ".rpt"));
    DatosReporte filas = DatosReporte::Lee(sub, FormulaReporte(), {}, db.gCnn, formulas, enlace);
    return std::make_pair(std::move(sub), std::move(filas));
  };
  DocumentoReporte doc = Maquetador::Maqueta(e, Medidor());
  // The title must be filled before delivery, because the PDF folder builds its file name from it
  // and the Qt printer its job name.
  if (doc.Titulo.empty()) doc.Titulo = NombreDe(ruta);
  doc.Archivo = ruta;

  switch (Destino) {
    case DestinoPantalla:
      if (visor_) {
        visor_(doc);
      } else {
        static std::atomic<int> n{0};
        ultimoArchivo_ = gEquipo().CarpetaTemporal() + "reporte_" + std::to_string(::getpid()) +
                         "_" + std::to_string(++n) + ".pdf";
        PintorReporte::EscribePdf(doc, ultimoArchivo_);
        gEquipo().EjecutaArchivo(0, "open", ultimoArchivo_);
      }
      break;
    case DestinoImpresora:
      // The PDF folder is tested before the installed printer function, so such a name writes a
      // file even when a function is installed.
      if (EsCarpetaPdf(NombreImpresora)) {
        ultimoArchivo_ = ArchivoEnCarpetaPdf(NombreImpresora, doc.Titulo);
        PintorReporte::EscribePdf(doc, ultimoArchivo_);
      } else if (impresora_)
        impresora_(doc, NombreCola(NombreImpresora));
      else
        ImprimeEnImpresoraQt(doc, NombreImpresora);
      break;
    case DestinoArchivo:
    case DestinoCorreo: {
      // The format is settled before a file name is chosen, because the generated name needs its
      // extension and an unsupported type must fail before anything is written.
      const auto formato = ExportacionReporte::FormatoDe(tipoSalida_);
      if (!formato)
        throw ErrorEjecucion(kErrorImpresora, "Los reportes no se exportan en formato " +
                                                  tipoSalida_ +
                                                  " (se exportan en PDF, HTML, RTF o XLS)");
      static std::atomic<int> n{0};
      const char* extension = *formato == ExportacionReporte::Formato::Html  ? ".htm"
                              : *formato == ExportacionReporte::Formato::Rtf ? ".rtf"
                              : *formato == ExportacionReporte::Formato::Xls ? ".xls"
                                                                             : ".pdf";
      // A name given by the caller is used without adding or checking an extension, and an
      // existing file name is not made unique. The counter moves only when a name is generated.
      ultimoArchivo_ = !Recorta(archivoSalida_).empty()
                           ? NormalizaRuta(Recorta(archivoSalida_))
                           : gEquipo().CarpetaTemporal() + "reporte_" + std::to_string(::getpid()) +
                                 "_" + std::to_string(++n) + extension;
      switch (*formato) {
        case ExportacionReporte::Formato::Pdf:
          PintorReporte::EscribePdf(doc, ultimoArchivo_);
          break;
        case ExportacionReporte::Formato::Html:
          ExportacionReporte::EscribeHtml(doc, ultimoArchivo_);
          break;
        case ExportacionReporte::Formato::Rtf:
          ExportacionReporte::EscribeRtf(doc, ultimoArchivo_);
          break;
        case ExportacionReporte::Formato::Xls:
          ExportacionReporte::EscribeXls(doc, ultimoArchivo_);
          break;
      }
      break;
    }
    // Destino is a public int that callers set freely, so values outside the four constants can
    // arrive here.
    default:
      throw ErrorEjecucion(kErrorImpresora,
                           "Destino de impresión desconocido: " + std::to_string(Destino));
  }
  // The document is moved away last, since every destination above still reads it. A run that
  // throws skips both lines, so UltimoDocumento() and Ejecuciones() keep describing the last
  // completed run.
  ultimo_ = std::move(doc);
  ++ejecuciones_;
}
