#include "sync/paquete_tablas.h"

#include <archive.h>
#include <archive_entry.h>

#include <charconv>
#include <fstream>
#include <map>
#include <memory>

#include "data/db_dll.h"
#include "platform/encoding.h"
#include "sync/configuracion_sync.h"
#include "sync/tablas_maestras.h"

namespace fs = std::filesystem;

namespace PaqueteTablas {

using TablasMaestras::ArchivoTabla;

namespace {

constexpr const char* kRutina = "Desempaqueta";
constexpr uint64_t kMegabyte = 1024 * 1024;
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

std::string Tamano(uint64_t bytes) {
  if (bytes % kMegabyte == 0) return std::to_string(bytes / kMegabyte) + " MB";
  return std::to_string(bytes) + " bytes";
}

// The bound that `escritos` bytes of a package of `tamano` bytes pass, as the
// operator's message ("" when none is passed).
std::string Excede(const fs::path& paquete, uint64_t tamano, uint64_t escritos, const Limites& l) {
  const std::string p = "El paquete " + paquete.filename().string();
  if (escritos > l.bytes)
    return p + " se expande a más de " + Tamano(l.bytes) +
           " (ajuste PAQUETE_MAXMB): no se desempaquetó nada.";
  if (escritos > l.razonDesde && tamano > 0 &&
      static_cast<long double>(escritos) > static_cast<long double>(l.razon) * tamano)
    return p + " se expande a más de " + std::to_string(l.razon) +
           " veces su tamaño (ajuste PAQUETE_MAXRAZON), como una bomba de compresión: no se "
           "desempaquetó nada.";
  return {};
}

uint64_t Ajuste(DB_Dll* db, const char* clave, uint64_t defecto) {
  const std::string t = ConfiguracionSync::Recortado(db, clave);
  uint64_t v = 0;
  const auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || fin != t.data() + t.size() || v == 0) return defecto;
  return v;
}

}  // namespace

Limites LimitesDeAjustes(DB_Dll* db) {
  Limites l;
  l.entradas = Ajuste(db, "PAQUETE_MAXENTRADAS", l.entradas);
  const uint64_t mb = Ajuste(db, "PAQUETE_MAXMB", l.bytes / kMegabyte);
  l.bytes = mb > UINT64_MAX / kMegabyte ? UINT64_MAX : mb * kMegabyte;
  l.razon = Ajuste(db, "PAQUETE_MAXRAZON", l.razon);
  return l;
}

namespace {

// The table whose file `nombre` (a safe name) is, or nullptr.
const TablasMaestras::ArchivoTabla* TablaDe(std::string_view nombre) {
  constexpr std::string_view kCarpeta = "TABLAS_AUTO";
  if (nombre.size() <= kCarpeta.size() + 1 || nombre[kCarpeta.size()] != '/' ||
      !IgualesSinCaso(nombre.substr(0, kCarpeta.size()), kCarpeta))
    return nullptr;
  const std::string_view archivo = nombre.substr(kCarpeta.size() + 1);
  for (const auto& a : TablasMaestras::kOrdenCarga)
    if (IgualesSinCaso(archivo, a.archivo)) return &a;
  return nullptr;
}

}  // namespace

bool EntradaEsperada(std::string_view nombre, bool carpeta) {
  if (carpeta) return IgualesSinCaso(nombre, "TABLAS_AUTO");
  return TablaDe(nombre) != nullptr;
}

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
                       std::vector<std::string>* escritos, const Limites& limites) {
  std::error_code ec;
  if (!fs::is_regular_file(paquete, ec))
    return Resultado::Falla(kRutina, "No se encontró el paquete " + paquete.string() + ".");
  uint64_t tamano = fs::file_size(paquete, ec);
  if (ec) tamano = 0;
  const std::string elPaquete = "El paquete " + paquete.filename().string();

  // First pass: names, kinds and the sizes the headers state.
  std::string error;
  {
    Lector a = Abre(paquete, error);
    if (!a) return Danado(paquete, nullptr);
    archive_entry* e = nullptr;
    int r;
    uint64_t entradas = 0, declarados = 0;
    std::map<const ArchivoTabla*, std::string> vistos;  // the table files met, by table
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
      if (++entradas > limites.entradas)
        return Resultado::Falla(kRutina, elPaquete + " trae más de " +
                                             std::to_string(limites.entradas) +
                                             " entradas (ajuste PAQUETE_MAXENTRADAS): no se "
                                             "desempaquetó nada.");
      const std::string nombre = Nombre(e);
      const std::string seguro = NombreSeguro(nombre);
      const auto tipo = archive_entry_filetype(e);
      const bool raiz = tipo == AE_IFDIR && seguro.empty() && (nombre == "./" || nombre == ".");
      if (seguro.empty() && !raiz)
        return Resultado::Falla(kRutina, elPaquete + " trae la entrada \"" + Utf8Reparado(nombre) +
                                             "\", que apunta fuera de la carpeta de recepción: "
                                             "no se desempaquetó nada.");
      if (tipo != AE_IFREG && tipo != AE_IFDIR)
        return Resultado::Falla(kRutina, elPaquete + " trae la entrada \"" + Utf8Reparado(nombre) +
                                             "\", que no es un archivo: no se desempaquetó nada.");
      if (archive_entry_hardlink(e) != nullptr || archive_entry_symlink(e) != nullptr)
        return Resultado::Falla(kRutina, elPaquete + " trae un enlace (\"" + Utf8Reparado(nombre) +
                                             "\"): no se desempaquetó nada.");
      if (!raiz && !EntradaEsperada(seguro, tipo == AE_IFDIR))
        return Resultado::Falla(kRutina, elPaquete + " trae \"" + Utf8Reparado(nombre) +
                                             "\", que no es uno de los archivos de tablas de su "
                                             "carpeta TABLAS_AUTO: no se desempaquetó nada.");
      // One table, one file: two entries that name the same file apart from
      // letter case or the slash would leave which one is loaded to chance.
      if (tipo == AE_IFREG) {
        const ArchivoTabla* tabla = TablaDe(seguro);
        if (const auto [otro, nuevo] = vistos.emplace(tabla, nombre); !nuevo)
          return Resultado::Falla(
              kRutina, elPaquete + " trae dos veces la tabla " + std::string(tabla->tabla) +
                           " (\"" + Utf8Reparado(otro->second) + "\" y \"" + Utf8Reparado(nombre) +
                           "\"): no se desempaquetó nada.");
      }
      if (tipo == AE_IFREG && archive_entry_size_is_set(e) && archive_entry_size(e) > 0) {
        declarados += static_cast<uint64_t>(archive_entry_size(e));
        if (const std::string m = Excede(paquete, tamano, declarados, limites); !m.empty())
          return Resultado::Falla(kRutina, m);
      }
    }
    if (r != ARCHIVE_EOF) return Danado(paquete, a.get());
  }

  // Second pass: write, counting what is actually read (a header may state
  // less than its entry holds).
  Lector a = Abre(paquete, error);
  if (!a) return Danado(paquete, nullptr);
  std::vector<std::string> hechos;
  auto deshace = [&] {
    for (const std::string& h : hechos) fs::remove(destino / h, ec);
  };
  archive_entry* e = nullptr;
  int r;
  uint64_t total = 0;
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
    while ((n = archive_read_data(a.get(), buffer.data(), buffer.size())) > 0) {
      total += static_cast<uint64_t>(n);
      if (const std::string m = Excede(paquete, tamano, total, limites); !m.empty()) {
        f.close();
        deshace();
        return Resultado::Falla(kRutina, m);
      }
      f.write(buffer.data(), n);
    }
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
