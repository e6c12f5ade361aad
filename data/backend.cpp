// Connection texts and the choice of backend; see backend.h.
#include "data/backend.h"

#include <algorithm>

#include "data/sqlite_backend.h"

// Turns a connection text into parameters and picks the database backend that serves them; it also
// caps the messages a batch result keeps. Leer splits the text into key and value pairs and fills
// the named fields from them. CrearBackend then offers those parameters to the registered backends
// and falls back to SQLite by provider name. Registrations sit in one process-wide list, so a
// backend has to be registered before the connection that needs it is created.
void ResultadoLote::AgregaMensaje(std::string texto) {
  if (mensajes.size() < kMaxMensajes) {
    mensajes.push_back(std::move(texto));
    return;
  }
  // The first message over the limit leaves this notice, so the list stops at kMaxMensajes + 1
  // entries; later ones are only counted.
  if (mensajesOmitidos++ == 0)
    mensajes.push_back("(Demasiados mensajes: los siguientes no se guardan.)");
}

namespace {

std::string Recortar(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

bool Igual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

struct Registro {
  bool (*acepta)(const ParametrosConexion&);
  FabricaBackend fabrica;
};

std::vector<Registro>& Registrados() {
  // Built on first use, so a static initializer in another source file can already register.
  static std::vector<Registro> r;
  return r;
}

bool EsSqlite(const ParametrosConexion& p) {
  std::string prov = p.proveedor;
  std::transform(prov.begin(), prov.end(), prov.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  // Jet and ACE names go to SQLite too: "Microsoft.Jet.OLEDB.4.0" matches once lowercased.
  return prov.rfind("sqlite", 0) == 0 || prov.find("jet.oledb") != std::string::npos ||
         prov.find("ace.oledb") != std::string::npos;
}

}  // namespace

std::string ParametrosConexion::Valor(std::string_view clave) const {
  // The first of duplicate keys wins; a missing key and an empty value both read as empty.
  for (const auto& [k, v] : pares)
    if (Igual(k, clave)) return v;
  return {};
}

ParametrosConexion ParametrosConexion::Leer(std::string_view texto) {
  ParametrosConexion p;
  p.texto = std::string(texto);
  size_t i = 0;
  while (i < texto.size()) {
    size_t fin = texto.find(';', i);
    if (fin == std::string_view::npos) fin = texto.size();
    const std::string_view par = texto.substr(i, fin - i);
    // Only the first '=' splits, so "Pwd=a=b" yields the value "a=b".
    const size_t igual = par.find('=');
    if (igual != std::string_view::npos) {
      std::string k = Recortar(par.substr(0, igual));
      std::string v = Recortar(par.substr(igual + 1));
      // Quotes come off after trimming, so blanks inside them survive.
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      if (!k.empty()) p.pares.emplace_back(std::move(k), std::move(v));
    }
    i = fin + 1;
  }
  p.proveedor = p.Valor("Provider");
  p.origenDatos = p.Valor("Data Source");
  p.servidor = p.Valor("Server");
  p.baseDatos = p.Valor("Database");
  if (p.baseDatos.empty()) p.baseDatos = p.Valor("Initial Catalog");
  p.usuario = p.Valor("UId");
  if (p.usuario.empty()) p.usuario = p.Valor("User Id");
  p.clave = p.Valor("Pwd");
  if (p.clave.empty()) p.clave = p.Valor("Password");
  std::string modo = p.Valor("Mode");
  std::transform(modo.begin(), modo.end(), modo.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  p.soloLectura = modo == "read" || modo == "ro" || modo == "readonly";
  return p;
}

std::unique_ptr<Backend> CrearBackend(const ParametrosConexion& p) {
  // Asked before the built-in test, so a registered backend can also take over SQLite texts. With
  // no taker the caller gets null.
  for (const auto& r : Registrados())
    if (r.acepta(p)) return r.fabrica(p);
  if (EsSqlite(p)) return std::make_unique<SqliteBackend>();
  return nullptr;
}

void RegistrarBackend(bool (*acepta)(const ParametrosConexion&), FabricaBackend fabrica) {
  // Goes in front: with A registered and then B, B is asked first.
  Registrados().insert(Registrados().begin(), Registro{acepta, fabrica});
}
