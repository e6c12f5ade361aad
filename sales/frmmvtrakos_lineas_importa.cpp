// Import of article lines from a text file (code, description, quantity,
// separated by tabs): each line goes through the articles grid's editor as
// if typed, so it passes the same field rules and takes its price from the
// article master.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/cls_dialogo_archivo.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/tipo_importe.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/columnas_grilla.h"

using namespace frmmvtrakos_p;
namespace A = ColArticulos;

namespace {

std::vector<std::string> PartePorTabs(const std::string& linea) {
  std::vector<std::string> r(1);
  for (char c : linea) {
    if (c == '\t')
      r.emplace_back();
    else
      r.back() += c;
  }
  return r;
}

// The plain text form of a quantity: a point for decimals, a blank before a
// number that is not negative.
std::string TextoPlano(TipoImporte v) {
  std::string t = v.Texto();
  for (char& c : t) {
    if (c == ',') c = '.';
  }
  return v < TipoImporte(0) ? t : " " + t;
}

// The lines of a file: any line ending (CR LF, LF, a lone CR) ends a line.
std::vector<std::string> Lineas(const std::string& texto) {
  std::vector<std::string> r;
  std::string linea;
  for (size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '\r' || c == '\n') {
      r.push_back(std::move(linea));
      linea.clear();
      if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
    } else {
      linea += c;
    }
  }
  if (!linea.empty()) r.push_back(std::move(linea));
  return r;
}

// Whether a field holds a control character (the tab separates fields).
bool TieneControl(const std::string& t) {
  for (unsigned char c : t)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// A refused value as the closing box quotes it: its head only.
std::string Cita(const std::string& t) {
  constexpr size_t kCita = 30;
  if (Utf8Largo(t) <= kCita) return "\"" + t + "\"";
  return "\"" + Utf8Izquierda(t, kCita) + "...\"";
}

// Whether a quantity reads as a number: digits with one decimal separator,
// an optional sign, nothing else (empty counts as 0).
bool EsCantidad(const std::string& t) {
  bool separador = false;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') continue;
    if ((c == '-' || c == '+') && i == 0) continue;
    if ((c == '.' || c == ',') && !separador) {
      separador = true;
      continue;
    }
    return false;
  }
  return t.size() <= 15;
}

// The longest code an articles line takes.
constexpr size_t kLargoCodigo = 35;

}  // namespace

ClsDialogoArchivo& FrmMvTrakos::DialogoArchivo() {
  if (!dialogoArchivo_) dialogoArchivo_ = std::make_unique<ClsDialogoArchivo>();
  return *dialogoArchivo_;
}

void FrmMvTrakos::Importar() {
  if (Prompt().MsgBox("Este proceso toma el contenido del archivo de texto seleccionado para "
                      "ingresarlo a la grilla\r\nCampos: Codigo, Descripcion, Cantidad (Separados "
                      "por tabuladores)",
                      msg::YesNo, "Atención") != msg::Yes)
    return;
  ClsDialogoArchivo& dlg = DialogoArchivo();
  dlg.Filtro = "Archivos de Texto|*.Txt;";
  dlg.Titulo = "Buscar Archivos";
  dlg.IndiceFiltro = 1;
  dlg.OpcionApertura = true;
  dlg.MuestraAbrir();
  if (dlg.NombreArchivo.empty()) return;

  Grilla& g = Grid("MSFlexGrid2");
  Control& editor = Ctrl("txtEdit2");
  // Lines typed before are never dropped unasked: kept whole, or all cleared.
  if (HayArticulos()) {
    const int r = Prompt().MsgBox(
        "La grilla ya tiene artículos cargados.\r\n¿Conserva esas líneas y agrega las del "
        "archivo a continuación? (No: se borran todas antes de importar)",
        msg::YesNoCancel | msg::Question, "Atención");
    if (r == msg::Cancel) return;
    if (r == msg::No) {
      g.SetRows(2);
      ModGlobal::LimpiaColumnaGrilla(g, 1, 0);
    }
  } else if (g.Rows() > 3) {
    g.SetRows(3);
  }
  // The first imported line goes into an empty last row.
  if (!Recorta(g.TextMatrix(g.Rows() - 1, A::IdArticulo)).empty()) g.SetRows(g.Rows() + 1);

  // The error block of the import: a value that does not convert is passed
  // over; any other failure is told under "Especial" and the operator
  // retries it, goes on, or leaves the import.
  Pasos p("Especial", [](const ErrorInfo& e, int botones, const std::string& rutina) {
    gUtil().RelojArena(false);
    if (e.Number == errnum::TypeMismatch) return static_cast<int>(msg::Ignore);
    return gUtil().TratamientoError(e, rutina, botones);
  });
  gUtil().RelojArena(true);
  std::vector<std::string> lineas;
  const bool leido = p([&] {
    std::ifstream archivo(dlg.NombreArchivo, std::ios::binary);
    if (!archivo)
      throw ErrorEjecucion(errnum::FileNotFound, "No se pudo abrir el archivo " + dlg.NombreArchivo,
                           "Especial");
    lineas = Lineas(
        std::string{std::istreambuf_iterator<char>(archivo), std::istreambuf_iterator<char>()});
  });
  if (!leido) {
    gUtil().RelojArena(false);
    return;
  }
  // The voucher's total is worked out once at the end, not after every line.
  struct FinImportacion {
    FrmMvTrakos& f;
    ~FinImportacion() {
      f.ImportandoLineas = false;
      f.ValidacionSilenciosa = false;
    }
  } fin{*this};
  ImportandoLineas = true;
  limiteLineasImportacion_.reset();
  std::vector<std::string> rechazos;
  int numero = 0;
  for (std::string& linea : lineas) {
    ++numero;
    p([&] {
      // A file written in the shops' old code page reads the same.
      if (!EsUtf8Valido(linea)) linea = Cp1252AUtf8(linea);
      const std::vector<std::string> campos = PartePorTabs(linea);
      if (campos.size() < 3) return;
      bool control = false;
      for (const std::string& c : campos) control = control || TieneControl(c);
      if (control) {
        rechazos.push_back("línea " + std::to_string(numero) +
                           ": tiene un carácter de control dentro de un campo");
        return;
      }
      const std::string codigo = Recorta(gUtil().LimpiaTexto(campos[0]));
      const std::string descripcion = Recorta(gUtil().LimpiaTexto(campos[1]));
      const std::string textoCantidad = Recorta(gUtil().LimpiaTexto(campos[2]));
      if (codigo.empty()) return;
      if (Utf8Largo(codigo) > kLargoCodigo) {
        rechazos.push_back("línea " + std::to_string(numero) + ": código demasiado largo");
        return;
      }
      TipoImporte cantidad;
      if (!EsCantidad(textoCantidad)) {
        rechazos.push_back("línea " + std::to_string(numero) + ": cantidad no válida " +
                           Cita(textoCantidad));
        return;
      }
      try {
        cantidad = gUtil().TextoAMoneda(textoCantidad);
      } catch (const ErrorEjecucion&) {
        rechazos.push_back("línea " + std::to_string(numero) + ": cantidad no válida " +
                           Cita(textoCantidad));
        return;
      }
      // The line goes into the last row; a refused code's row takes the next line.
      const int fila = g.Rows() - 1;
      g.SetRow(fila);
      g.SetTextMatrix(fila, A::IdArticulo, codigo);
      g.SetTextMatrix(fila, A::Descripcion, descripcion);
      g.SetTextMatrix(fila, A::Cantidad, TextoPlano(cantidad));
      g.SetCol(A::IdArticulo);
      int espacio = tecla::Space;
      MsflexGridEdt(g, editor, espacio);
      editor.SetText(codigo);
      CmnCptes().TextPropiedades(editor, A::IdArticulo);
      int enter = tecla::Enter;
      ValidacionSilenciosa = true;
      txtEdit2_KeyDown(enter, 0);
      ValidacionSilenciosa = false;
      if (CampoConError) {
        rechazos.push_back("línea " + std::to_string(numero) + ": código " + Cita(codigo) +
                           " rechazado");
        return;
      }
      g.SetRow(fila);
      g.SetCol(A::Cantidad);
      MsflexGridEdt(g, editor, espacio);
      editor.SetText(cantidad.EsCero() ? std::string("1") : Recorta(TextoPlano(cantidad)));
      CmnCptes().TextPropiedades(editor, A::Cantidad);
      enter = tecla::Enter;
      ValidacionSilenciosa = true;
      txtEdit2_KeyDown(enter, 0);
      ValidacionSilenciosa = false;
      if (CampoConError)
        rechazos.push_back("línea " + std::to_string(numero) + ": cantidad de " + Cita(codigo) +
                           " rechazada");
      if (!Recorta(g.TextMatrix(g.Rows() - 1, A::IdArticulo)).empty()) g.SetRows(g.Rows() + 1);
    });
    if (!p) break;
  }
  ImportandoLineas = false;
  limiteLineasImportacion_.reset();
  MuestraTotalComprobante();
  DetalleLinea(1, true);
  gUtil().RelojArena(false);
  // Left after a failure: the import ends there, without its closing box.
  if (p.Abandonada()) return;
  std::string aviso = "Proceso Completado!";
  if (!rechazos.empty()) {
    aviso += "\r\n\r\nLíneas no importadas: " + std::to_string(rechazos.size());
    const size_t muestra = std::min<size_t>(rechazos.size(), 20);
    for (size_t i = 0; i < muestra; ++i) aviso += "\r\n" + rechazos[i];
    if (muestra < rechazos.size()) aviso += "\r\n...";
  }
  Prompt().MsgBox(aviso, msg::OKOnly, {});
}
