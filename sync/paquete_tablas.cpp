#include "sync/paquete_tablas.h"

#include <archive.h>
#include <archive_entry.h>

#include <fstream>
#include <memory>

#include "platform/encoding.h"

namespace fs = std::filesystem;

namespace PaqueteTablas {

namespace {

constexpr const char* kRutina = "Desempaqueta";
using Lector = std::unique_ptr<archive, decltype(&archive_read_free)>;

Lector Abre(const fs::path& paquete, std::string& error) {
  Lector a(archive_read_new(), archive_read_free);
  archive_read_support_format_zip(a.get());
  archive_read_support_format_rar(a.get());
  archive_read_support_format_rar5(a.get());
  archive_read_support_filter_all(a.get());
  if (archive_read_open_filename(a.get(), paquete.c_str(), 64 * 1024) != ARCHIVE_OK) {
    error = archive_error_string(a.get()) ? archive_error_string(a.get()) : "";
    return Lector(nullptr, archive_read_free);
  }
  return a;
}

std::string Nombre(archive_entry* e) {
  const char* n = archive_entry_pathname_utf8(e);
  if (n == nullptr) n = archive_entry_pathname(e);
  return n ? std::string(n) : std::string();
}

Resultado Danado(const fs::path& paquete, archive* a) {
  std::string motivo = a && archive_error_string(a) ? archive_error_string(a) : "";
  return Resultado::Falla(kRutina, "El paquete " + paquete.filename().string() +
                                       " está dañado o incompleto y no se pudo desempaquetar" +
                                       (motivo.empty() ? "." : " (" + Utf8Reparado(motivo) + ")."));
}

}  // namespace

std::string NombreSeguro(std::string_view nombre) {
  std::string s(nombre);
  for (char& c : s)
    if (c == '\\') c = '/';
  if (s.empty() || s[0] == '/' || (s.size() >= 2 && s[1] == ':')) return {};
  std::string r;
  size_t i = 0;
  while (i <= s.size()) {
    const size_t f = std::min(s.find('/', i), s.size());
    const std::string paso = s.substr(i, f - i);
    if (paso == "..") return {};
    if (!paso.empty() && paso != ".") r += (r.empty() ? "" : "/") + paso;
    i = f + 1;
  }
  return r;
}

fs::path BuscaSinCaso(const fs::path& carpeta, std::string_view nombre) {
  std::error_code ec;
  if (!fs::is_directory(carpeta, ec)) return {};
  for (const auto& e : fs::directory_iterator(carpeta, ec))
    if (IgualesSinCaso(e.path().filename().string(), nombre)) return e.path();
  return {};
}

Resultado Desempaqueta(const fs::path& paquete, const fs::path& destino,
                       std::vector<std::string>* escritos) {
  std::error_code ec;
  if (!fs::is_regular_file(paquete, ec))
    return Resultado::Falla(kRutina, "No se encontró el paquete " + paquete.string() + ".");

  // First pass: names and kinds only.
  std::string error;
  {
    Lector a = Abre(paquete, error);
    if (!a) return Danado(paquete, nullptr);
    archive_entry* e = nullptr;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
      const std::string nombre = Nombre(e);
      const auto tipo = archive_entry_filetype(e);
      if (NombreSeguro(nombre).empty() && !(tipo == AE_IFDIR && NombreSeguro(nombre).empty() &&
                                            (nombre == "./" || nombre == ".")))
        return Resultado::Falla(kRutina, "El paquete " + paquete.filename().string() +
                                             " trae la entrada \"" + Utf8Reparado(nombre) +
                                             "\", que apunta fuera de la carpeta de recepción: "
                                             "no se desempaquetó nada.");
      if (tipo != AE_IFREG && tipo != AE_IFDIR)
        return Resultado::Falla(kRutina, "El paquete " + paquete.filename().string() +
                                             " trae la entrada \"" + Utf8Reparado(nombre) +
                                             "\", que no es un archivo: no se desempaquetó nada.");
      if (archive_entry_hardlink(e) != nullptr || archive_entry_symlink(e) != nullptr)
        return Resultado::Falla(kRutina, "El paquete " + paquete.filename().string() +
                                             " trae un enlace (\"" + Utf8Reparado(nombre) +
                                             "\"): no se desempaquetó nada.");
    }
    if (r != ARCHIVE_EOF) return Danado(paquete, a.get());
  }

  // Second pass: write.
  Lector a = Abre(paquete, error);
  if (!a) return Danado(paquete, nullptr);
  std::vector<std::string> hechos;
  auto deshace = [&] {
    for (const std::string& h : hechos) fs::remove(destino / h, ec);
  };
  archive_entry* e = nullptr;
  int r;
  std::vector<char> buffer(256 * 1024);
  while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
    const std::string nombre = NombreSeguro(Nombre(e));
    if (nombre.empty()) continue;
    const fs::path ruta = destino / fs::path(nombre);
    if (archive_entry_filetype(e) == AE_IFDIR) {
      fs::create_directories(ruta, ec);
      continue;
    }
    fs::create_directories(ruta.parent_path(), ec);
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    if (!f) {
      deshace();
      return Resultado::Falla(kRutina, "No se pudo escribir " + ruta.string() + ".");
    }
    hechos.push_back(nombre);
    la_ssize_t n;
    while ((n = archive_read_data(a.get(), buffer.data(), buffer.size())) > 0)
      f.write(buffer.data(), n);
    f.close();
    if (n < 0) {
      deshace();
      return Danado(paquete, a.get());
    }
    if (!f) {
      deshace();
      return Resultado::Falla(kRutina, "No se pudo escribir " + ruta.string() + ".");
    }
  }
  if (r != ARCHIVE_EOF) {
    deshace();
    return Danado(paquete, a.get());
  }
  if (escritos) *escritos = std::move(hechos);
  return Resultado::Ok();
}

}  // namespace PaqueteTablas
