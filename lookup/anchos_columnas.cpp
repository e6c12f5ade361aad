// The column widths file; see anchos_columnas.h.
#include "lookup/anchos_columnas.h"

#include <fstream>
#include <iterator>

#include "lookup/archivo_atomico.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/rutas.h"

namespace {

// The fields of one line in the sequential comma-separated form.
std::vector<std::string> Campos(std::string_view linea) {
  std::vector<std::string> out;
  size_t i = 0;
  // An index equal to the length still yields a field, so "a," gives "a" and an empty one; only
  // length + 1, set when no comma is left, ends the loop.
  while (i <= linea.size()) {
    while (i < linea.size() && linea[i] == ' ') ++i;
    std::string campo;
    if (i < linea.size() && linea[i] == '"') {
      const size_t fin = linea.find('"', i + 1);
      // Without a closing quote the rest of the line, commas included, becomes the field.
      if (fin == std::string_view::npos) {
        campo = std::string(linea.substr(i + 1));
        i = linea.size();
      } else {
        campo = std::string(linea.substr(i + 1, fin - i - 1));
        i = fin + 1;
      }
      // Whatever stands between the closing quote and the next comma is dropped: "a"x,b gives a
      // and b.
      const size_t coma = linea.find(',', i);
      i = coma == std::string_view::npos ? linea.size() + 1 : coma + 1;
    } else {
      const size_t coma = linea.find(',', i);
      campo = std::string(linea.substr(i, coma == std::string_view::npos ? std::string_view::npos
                                                                          : coma - i));
      while (!campo.empty() && campo.back() == ' ') campo.pop_back();
      i = coma == std::string_view::npos ? linea.size() + 1 : coma + 1;
    }
    out.push_back(std::move(campo));
  }
  return out;
}

}  // namespace

std::string AnchosColumnas::Ruta() { return RutaEnCarpetaPrograma(kArchivo); }

std::vector<AnchosColumnas::Registro> AnchosColumnas::Lee(std::string_view ruta) {
  std::vector<Registro> out;
  std::ifstream f(BuscaSinCaso(ruta), std::ios::binary);
  if (!f) return out;
  const std::string texto = Cp1252AUtf8(std::string(std::istreambuf_iterator<char>(f), {}));
  size_t i = 0;
  while (i < texto.size()) {
    size_t fin = texto.find('\n', i);
    if (fin == std::string::npos) fin = texto.size();
    std::string_view linea(texto.data() + i, fin - i);
    if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
    // After a last line without a line feed this passes the end of the text, which stops the loop.
    i = fin + 1;
    if (linea.empty()) continue;
    std::vector<std::string> c = Campos(linea);
    // A line with one field gets empty widths, and fields after the second are ignored.
    out.push_back({c.empty() ? std::string() : c[0], c.size() > 1 ? c[1] : std::string()});
  }
  return out;
}

std::vector<double> AnchosColumnas::Anchos(std::string_view anchos) {
  std::vector<double> out;
  while (true) {
    const size_t p = anchos.find('|');
    if (p == std::string_view::npos) break;
    out.push_back(gUtil().TextoAMoneda(anchos.substr(0, p)).ToDouble());
    anchos.remove_prefix(p + 1);
  }
  return out;
}

std::string AnchosColumnas::Linea(std::string_view tabla, std::string_view anchos) {
  // The quotes let a comma inside either text come back from Campos as part of one field.
  return "\"" + std::string(tabla) + "\",\"" + std::string(anchos) + "\"";
}

bool AnchosColumnas::Graba(std::string_view ruta, std::string_view tabla, std::string_view anchos) {
  std::string contenido;
  // Every earlier line of the table is left out, so repeated ones shrink to the single line added
  // below. A missing file gives no records and the new file holds just that line.
  for (const Registro& r : Lee(ruta))
    if (!IgualesSinCaso(r.Tabla, tabla)) contenido += Linea(r.Tabla, r.Anchos) + "\r\n";
  contenido += Linea(tabla, anchos) + "\r\n";
  const std::string destino = BuscaSinCaso(ruta);
  // The temporary file goes in the target's own folder because a rename cannot cross file systems.
  return ArchivoAtomico::Escribe(destino, Utf8ACp1252(contenido),
                                 UneRuta(CarpetaDe(destino), kTemporal));
}
