// The look-up mask file; see mascara_consulta.h.
#include "lookup/mascara_consulta.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "lookup/archivo_atomico.h"
#include "platform/encoding.h"
#include "platform/rutas.h"

namespace {

// Reads and writes look-up masks as fixed-length records, Windows-1252 in the file and UTF-8 in
// memory. Bytes pads four fields with spaces and ends the record with CR LF; DesdeBytes cuts them
// back in the same order, padding included. LeeArchivo and Busca step through the file one record
// at a time, and Agrega rewrites it whole with new records at the end. A record must come out
// exactly kLargoRegistro bytes long, or those after it are read out of step.
std::string Campo(std::string_view utf8, size_t largo) {
  std::string b = Utf8ACp1252(utf8);
  // The cut comes after the conversion, where one byte is one character; cutting the UTF-8 text
  // could split a character.
  if (b.size() > largo) b.resize(largo);
  b.append(largo - b.size(), ' ');
  return b;
}

// Drops the padding characters wherever they stand, not just at the ends, and then trims spaces. A
// field with nothing but padding becomes empty.
std::string Limpia(const std::string& valor) {
  std::string s;
  s.reserve(valor.size());
  // Characters 0 and 255 ("ÿ" in Windows-1252) are padding of other writers.
  for (size_t i = 0; i < valor.size(); ++i) {
    if (valor[i] == '\0') continue;
    // The text is already UTF-8, so character 255 takes two bytes, and the extra increment skips
    // the second.
    if (valor.compare(i, 2, "\xC3\xBF") == 0) {
      ++i;
      continue;
    }
    s += valor[i];
  }
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

std::string RegMascaraConsulta::Bytes() const {
  std::string b = Campo(Nombre, kLargoNombre) + Campo(Tabla, kLargoTabla) +
                  Campo(Campos, kLargoCampos) + Campo(Filtro, kLargoFiltro);
  b += "\r\n";
  return b;
}

RegMascaraConsulta RegMascaraConsulta::DesdeBytes(std::string_view bytes) {
  std::string b(bytes.substr(0, kLargoRegistro));
  // Short input is filled with spaces so that all four fields can be cut.
  b.resize(kLargoRegistro, ' ');
  RegMascaraConsulta r;
  size_t p = 0;
  // Each call advances p, so the order of the calls below is the record layout. The CR LF is left
  // unread.
  auto toma = [&](size_t largo) {
    std::string v = Cp1252AUtf8(std::string_view(b).substr(p, largo));
    p += largo;
    return v;
  };
  r.Nombre = toma(kLargoNombre);
  r.Tabla = toma(kLargoTabla);
  r.Campos = toma(kLargoCampos);
  r.Filtro = toma(kLargoFiltro);
  return r;
}

std::string RegMascaraConsulta::TablaLimpia() const { return Limpia(Tabla); }
std::string RegMascaraConsulta::FiltroLimpio() const { return Limpia(Filtro); }

// An empty path or a file that does not open gives an empty list, not an error.
std::vector<RegMascaraConsulta> RegMascaraConsulta::LeeArchivo(std::string_view ruta) {
  std::vector<RegMascaraConsulta> out;
  if (ruta.empty()) return out;
  std::ifstream f(BuscaSinCaso(ruta), std::ios::binary);
  if (!f) return out;
  std::string registro(kLargoRegistro, '\0');
  // A read that ends short fails, so an incomplete last record is ignored.
  while (f.read(registro.data(), static_cast<std::streamsize>(kLargoRegistro)))
    out.push_back(DesdeBytes(registro));
  return out;
}

// Returns the first match in file order, with both names cleaned and compared without regard to
// case. As Agrega appends, a later record for the same table does not replace an earlier one here.
std::optional<RegMascaraConsulta> RegMascaraConsulta::Busca(std::string_view ruta,
                                                             std::string_view tabla) {
  const std::string buscada = Limpia(std::string(tabla));
  if (ruta.empty()) return std::nullopt;
  std::ifstream f(BuscaSinCaso(ruta), std::ios::binary);
  if (!f) return std::nullopt;
  std::string registro(kLargoRegistro, '\0');
  while (f.read(registro.data(), static_cast<std::streamsize>(kLargoRegistro))) {
    RegMascaraConsulta r = DesdeBytes(registro);
    if (IgualesSinCaso(r.TablaLimpia(), buscada)) return r;
  }
  return std::nullopt;
}

bool RegMascaraConsulta::Agrega(std::string_view ruta,
                                const std::vector<RegMascaraConsulta>& registros) {
  if (ruta.empty()) return false;
  const std::string destino = BuscaSinCaso(ruta);
  std::string contenido;
  {
    // The inner block closes the file before the same path is written. If it does not open, the
    // contents start empty and just the new records are written.
    std::ifstream f(destino, std::ios::binary);
    if (f) contenido.assign(std::istreambuf_iterator<char>(f), {});
  }
  // A partial record at the end is overwritten by the next whole one.
  contenido.resize(contenido.size() - contenido.size() % kLargoRegistro);
  for (const RegMascaraConsulta& r : registros) contenido += r.Bytes();
  return ArchivoAtomico::Escribe(destino, contenido);
}

// Each entry gives name, table, a field list with a bar at both ends and between fields, and an
// empty filter. Spaces after a table name make no difference, since Campo pads with spaces and
// TablaLimpia trims them.
std::vector<RegMascaraConsulta> RegMascaraConsulta::PorDefecto() {
  return {
      {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|", ""},
      {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|", ""},
      {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|", ""},
      {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|", ""},
      {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|", ""},
      {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|", ""},
      {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|", ""},
      {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|", ""},
      {"TAREAS", "V_TA_Tareas  ", "|Descripcion|IdTarea|", ""},
      {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|", ""},
      {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|", ""},
  };
}
