// The log of authorisations to be recorded; see cae_pendientes.h.
#include "fiscal/afip/cae_pendientes.h"

#include <sys/stat.h>

#include <map>
#include <sstream>
#include <tuple>

#include "fiscal/afip/archivo_privado.h"
#include "platform/fecha.h"

namespace {

// Keeps a text log of voucher authorisations and works out which are still open. Anota stamps an
// entry and appends it, Lee turns the lines back into entries, and Abiertas reduces them to the
// last state of each voucher. Once the file exceeds this size, 1,048,576 bytes, Anota first
// rewrites it from Abiertas. Linea and Lee have to agree on the same 14 fields in the same order.
constexpr off_t kTamanoMaximo = 1 << 20;

// A tab inside a value would add a field and make Lee skip the line, and a line break would split
// the entry in two.
std::string SinSeparadores(std::string t) {
  for (char& c : t)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return t;
}

}  // namespace

std::string CaePendientes::Linea(const Entrada& e) {
  std::ostringstream l;
  for (const std::string& campo :
       {e.fechaHora, e.estado, e.cuit, e.tc, e.idComprobante, std::to_string(e.tipoCpte),
        std::to_string(e.puntoVenta), std::to_string(e.numero), e.cae, e.vencimiento,
        std::to_string(e.tipoDoc), e.nroDoc, e.total})
    l << SinSeparadores(campo) << '\t';
  l << SinSeparadores(e.fecha) << '\n';
  return l.str();
}

bool CaePendientes::Anota(Entrada e) const {
  if (archivo_.empty()) return false;
  struct stat st {};
  if (::stat(archivo_.c_str(), &st) == 0 && st.st_size > kTamanoMaximo) {
    std::string abiertas;
    // Linea writes each entry with the date and time it already had; the current time goes only
    // into the new entry.
    for (const Entrada& a : Abiertas()) abiertas += Linea(a);
    // A compaction that fails leaves the old file whole and the new line is
    // appended to it below: nothing pending is lost, the file only stays long.
    (void)ArchivoPrivado::Escribe(archivo_, abiertas);
  }
  e.fechaHora = Fecha::Ahora().TextoFechaHora();
  return ArchivoPrivado::Agrega(archivo_, Linea(e));
}

std::vector<CaePendientes::Entrada> CaePendientes::Lee() const {
  std::vector<Entrada> entradas;
  const std::optional<std::string> texto = ArchivoPrivado::Lee(archivo_);
  if (!texto) return entradas;
  std::istringstream lineas(*texto);
  std::string linea;
  while (std::getline(lineas, linea)) {
    std::vector<std::string> c;
    std::istringstream campos(linea);
    std::string campo;
    while (std::getline(campos, campo, '\t')) c.push_back(campo);
    // The 14 counts the 13 fields that Linea ends with a tab plus the final date. A new field has
    // to change Linea, this number and the indexes below together.
    if (c.size() != 14) continue;
    Entrada e;
    e.fechaHora = c[0];
    e.estado = c[1];
    e.cuit = c[2];
    e.tc = c[3];
    e.idComprobante = c[4];
    e.tipoCpte = std::atoi(c[5].c_str());
    e.puntoVenta = std::atoi(c[6].c_str());
    e.numero = std::atol(c[7].c_str());
    e.cae = c[8];
    e.vencimiento = c[9];
    e.tipoDoc = std::atoi(c[10].c_str());
    e.nroDoc = c[11];
    e.total = c[12];
    e.fecha = c[13];
    entradas.push_back(std::move(e));
  }
  return entradas;
}

std::vector<CaePendientes::Entrada> CaePendientes::Abiertas() const {
  std::map<std::tuple<std::string, int, int, long>, Entrada> ultima;
  // Later lines overwrite earlier ones with the same key, so file order decides the state: ENVIADO
  // followed by RECHAZADO leaves the voucher closed. The result comes out in key order, not by
  // time.
  for (Entrada& e : Lee()) ultima[{e.cuit, e.tipoCpte, e.puntoVenta, e.numero}] = std::move(e);
  std::vector<Entrada> abiertas;
  for (auto& [clave, e] : ultima)
    if (e.estado == "APROBADO" || e.estado == "ENVIADO") abiertas.push_back(std::move(e));
  return abiertas;
}
