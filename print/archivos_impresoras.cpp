// The local printer files: their records, this computer's look-ups and a
// writer for the tool that prepares them.
#include "print/archivos_impresoras.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/rutas.h"
#include "print/mod_global_impresion.h"

// ExisteComanderaPC decodes each record into this variable while it searches. After a search
// without a match it holds the last record read, so its contents count only when a printer was
// reported.
RegComandera gComandera;

namespace {

// Fixed-width fields: reading takes the bytes as Windows-1252 text, writing
// pads with blanks or cuts to the width in bytes.
class Campos {
 public:
  // Keeps a view and no copy, so the bytes must outlive this object.
  explicit Campos(std::string_view bytes) : b_(bytes) {}
  std::string Lee(size_t ancho) {
    // substr throws when the start lies past the end, hence the test; a field cut short by the end
    // gives what is left. The position advances by the full width either way, so later fields keep
    // their offsets.
    std::string_view s = p_ < b_.size() ? b_.substr(p_, ancho) : std::string_view();
    p_ += ancho;
    return Cp1252AUtf8(s);
  }

 private:
  std::string_view b_;
  size_t p_ = 0;
};

void Pon(std::string& r, const std::string& texto, size_t ancho) {
  std::string b = Utf8ACp1252(texto);
  // The width is applied after the conversion, when each character takes one byte, so a cut cannot
  // split a character. "José" takes 4 bytes here, not the 5 of UTF-8.
  b.resize(ancho, ' ');
  r += b;
}

// The file's bytes; a missing file is created empty (nothing when it
// cannot be).
std::string LeeArchivo(const std::string& ruta) {
  { std::ofstream crea(ruta, std::ios::binary | std::ios::app); }
  std::ifstream f(ruta, std::ios::binary);
  if (!f) return {};
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string RutaEnPrograma(const char* nombre) {
  return BuscaSinCaso(UneRuta(CarpetaPrograma(), nombre));
}

}  // namespace

// The widths add up to kLargo (910). Their order and sizes must match DesdeBytes field by field,
// or every later field would be read from the wrong offset.
std::string RegComandera::Bytes() const {
  std::string r;
  Pon(r, Clave, 254);
  Pon(r, NombreComandera, 150);
  Pon(r, Puerto, 5);
  Pon(r, Libre1, 2);
  Pon(r, ImprimeEmpresa, 1);
  Pon(r, Empresa, 150);
  Pon(r, ImprimeDomicilio, 1);
  Pon(r, Domicilio, 150);
  Pon(r, ImprimeComprobante, 1);
  Pon(r, ImprimeCliente, 1);
  Pon(r, ImprimePie, 1);
  Pon(r, Pie, 150);
  Pon(r, Libre2, 1);
  Pon(r, Libre3, 20);
  Pon(r, Libre4, 20);
  Pon(r, DetalleEnDosLineas, 1);
  Pon(r, Libre5, 2);
  return r;
}

// Reads the fields in the order Bytes() writes them. The blanks that pad a field are not cut here,
// so code that compares a field has to deal with them.
RegComandera RegComandera::DesdeBytes(std::string_view bytes) {
  Campos c(bytes);
  RegComandera r;
  r.Clave = c.Lee(254);
  r.NombreComandera = c.Lee(150);
  r.Puerto = c.Lee(5);
  r.Libre1 = c.Lee(2);
  r.ImprimeEmpresa = c.Lee(1);
  r.Empresa = c.Lee(150);
  r.ImprimeDomicilio = c.Lee(1);
  r.Domicilio = c.Lee(150);
  r.ImprimeComprobante = c.Lee(1);
  r.ImprimeCliente = c.Lee(1);
  r.ImprimePie = c.Lee(1);
  r.Pie = c.Lee(150);
  r.Libre2 = c.Lee(1);
  r.Libre3 = c.Lee(20);
  r.Libre4 = c.Lee(20);
  r.DetalleEnDosLineas = c.Lee(1);
  r.Libre5 = c.Lee(2);
  return r;
}

bool EscribeRegistrosImpresoras(const std::string& archivo,
                                const std::vector<std::string>& registros) {
  // The temporary file sits beside the target, so the rename stays within one file system and
  // replaces the old file in one step.
  const std::string temporal = archivo + ".nuevo";
  {
    std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    for (const std::string& r : registros)
      f.write(r.data(), static_cast<std::streamsize>(r.size()));
    // Flushing brings out write errors, such as a full disk, while the old file is still
    // untouched. The block then closes the stream before the rename.
    if (!f.flush()) return false;
  }
  if (std::rename(temporal.c_str(), archivo.c_str()) != 0) {
    std::remove(temporal.c_str());
    return false;
  }
  return true;
}

// Blanks are trimmed at the two ends of the joined key, not around the bar in the middle.
std::string ModGlobalImpresion::ClavePCUsuario() {
  std::string c = gEquipo().NombrePC() + "|" + gEquipo().NombreUsuario();
  while (!c.empty() && c.back() == ' ') c.pop_back();
  while (!c.empty() && c.front() == ' ') c.erase(0, 1);
  return c;
}

// Encontrado is set to true on a match and otherwise left as it was, so the caller must pass it in
// as false. The first matching record in file order wins.
void ModGlobalImpresion::ExisteComanderaPC(bool& Encontrado, std::string_view NombreBuscado) {
  const std::string bytes = LeeArchivo(RutaEnPrograma(kArchivoComanderas));
  const std::string clave = ClavePCUsuario();
  std::string buscado(NombreBuscado);
  while (!buscado.empty() && buscado.back() == ' ') buscado.pop_back();
  // Whole records only: in a file of 1900 bytes the records at 0 and 910 are read, and the last 80
  // bytes are skipped because 1820 + 910 exceeds 1900.
  for (size_t n = 0; n + RegComandera::kLargo <= bytes.size(); n += RegComandera::kLargo) {
    gComandera = RegComandera::DesdeBytes(std::string_view(bytes).substr(n, RegComandera::kLargo));
    if (!IgualesSinCaso(gUtil().ValorATexto(gComandera.Clave), clave)) continue;
    const std::string nombre = gUtil().ValorATexto(gComandera.NombreComandera);
    if (nombre.empty()) continue;
    // A blank search name accepts the first record of this computer and user that names a printer.
    if (buscado.empty() || IgualesSinCaso(nombre, buscado)) {
      Encontrado = true;
      return;
    }
  }
}
