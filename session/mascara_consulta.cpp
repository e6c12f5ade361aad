// The look-up mask file's record; see mascara_consulta.h.
#include "session/mascara_consulta.h"

#include <filesystem>
#include <fstream>

#include "platform/encoding.h"
#include "platform/error_info.h"

namespace {

// `texto` in Windows-1252, padded with blanks or cut to `largo` bytes.
void Campo(std::string& destino, std::string_view texto, size_t largo) {
  // Converted before resizing, because `largo` counts file bytes: "ñ" takes two in UTF-8 but one
  // in Windows-1252.
  std::string bytes = Utf8ACp1252(texto);
  bytes.resize(largo, ' ');
  destino += bytes;
}

std::string Lee(std::string_view bytes, size_t desde, size_t largo) {
  // substr throws when it starts past the end, so a field beyond short input starts empty and is
  // filled with blanks below.
  std::string campo(desde < bytes.size() ? bytes.substr(desde, largo) : std::string_view{});
  campo.resize(largo, ' ');
  return Cp1252AUtf8(campo);
}

}  // namespace

std::string RegMascaraConsulta::Registro() const {
  std::string r;
  r.reserve(kLargoRegistro);
  Campo(r, Nombre, kLargoNombre);
  Campo(r, Tabla, kLargoTabla);
  Campo(r, Campos, kLargoCampos);
  Campo(r, Filtro, kLargoFiltro);
  // The four fields total 1200 bytes; these two complete kLargoRegistro, on which the offsets in
  // Agrega depend.
  r += "\r\n";
  return r;
}

RegMascaraConsulta RegMascaraConsulta::DesdeRegistro(std::string_view bytes) {
  RegMascaraConsulta r;
  r.Nombre = Lee(bytes, 0, kLargoNombre);
  r.Tabla = Lee(bytes, kLargoNombre, kLargoTabla);
  r.Campos = Lee(bytes, kLargoNombre + kLargoTabla, kLargoCampos);
  r.Filtro = Lee(bytes, kLargoNombre + kLargoTabla + kLargoCampos, kLargoFiltro);
  return r;
}

void RegMascaraConsulta::Agrega(const std::string& ruta, const RegMascaraConsulta& r) {
  std::error_code ec;
  const auto largo = std::filesystem::exists(ruta, ec) ? std::filesystem::file_size(ruta, ec) : 0;
  std::fstream f(ruta, std::ios::in | std::ios::out | std::ios::binary);
  // Opening with in | out keeps existing records but fails on a missing file; out alone creates
  // it.
  if (!f.is_open()) f.open(ruta, std::ios::out | std::ios::binary);
  if (!f.is_open() || ec)
    throw ErrorEjecucion(75, "Error de acceso a la ruta o el archivo: " + ruta,
                         "RegMascaraConsulta");
  // Integer division drops a partial tail: 2500 bytes hold 2 whole records, so writing starts at
  // 2404.
  f.seekp(static_cast<std::streamoff>(largo / kLargoRegistro * kLargoRegistro));
  const std::string bytes = r.Registro();
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  f.close();
  // Tested after close, since buffered bytes may reach the disk only then and a failed flush would
  // otherwise go unnoticed.
  if (!f)
    throw ErrorEjecucion(75, "Error de acceso a la ruta o el archivo: " + ruta,
                         "RegMascaraConsulta");
}
