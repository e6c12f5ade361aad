// Text and statement helpers of the look-ups; see texto_consultas_p.h.
#include "data/db_dll.h"
#include "data/recordset.h"
#include "lookup/texto_consultas_p.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/regional.h"
#include "session/globales.h"

namespace consultas {

size_t Busca(std::string_view texto, std::string_view buscado) {
  if (buscado.empty()) return 0;
  if (buscado.size() > texto.size()) return std::string_view::npos;
  const std::string t = MayusculasUtf8(texto), b = MayusculasUtf8(buscado);
  return t.find(b);
}

namespace {

bool LetraDeNombre(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool Blanco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads one part of a name at `i` (bare, in brackets or in double quotes)
// and moves `i` past it. "" when what stands there is no plain name.
std::string ParteDeNombre(std::string_view s, size_t& i) {
  std::string parte;
  if (i < s.size() && (s[i] == '[' || s[i] == '"')) {
    const char cierre = s[i] == '[' ? ']' : '"';
    const size_t fin = s.find(cierre, i + 1);
    if (fin == std::string_view::npos) return {};
    parte = std::string(s.substr(i + 1, fin - i - 1));
    i = fin + 1;
  } else {
    while (i < s.size() && LetraDeNombre(s[i])) parte += s[i++];
  }
  if (parte.empty() || (parte.front() >= '0' && parte.front() <= '9')) return {};
  for (char c : parte)
    if (!LetraDeNombre(c)) return {};
  return parte;
}

// The name at `i`: its last part when an owner goes before it.
std::string NombreEn(std::string_view s, size_t& i) {
  std::string nombre = ParteDeNombre(s, i);
  while (!nombre.empty() && i < s.size() && s[i] == '.') {
    ++i;
    nombre = ParteDeNombre(s, i);
  }
  return nombre;
}

}  // namespace

std::string TablaDeSentencia(std::string_view sql) {
  // The first FROM outside parentheses, literals and quoted names: a
  // subquery among the columns has its own.
  int nivel = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '[') {
      const size_t fin = sql.find(c == '[' ? ']' : c, i + 1);
      if (fin == std::string_view::npos) return {};
      i = fin;
      continue;
    }
    if (c == '(') ++nivel;
    if (c == ')') --nivel;
    if (nivel != 0 || i + 4 > sql.size() || (i > 0 && LetraDeNombre(sql[i - 1]))) continue;
    bool esFrom = true;
    for (size_t k = 0; k < 4; ++k) esFrom = esFrom && (sql[i + k] | 0x20) == "from"[k];
    if (!esFrom) continue;
    if (i + 4 < sql.size() && LetraDeNombre(sql[i + 4])) continue;
    size_t j = i + 4;
    while (j < sql.size() && Blanco(sql[j])) ++j;
    // A statement pasted after FROM without parentheses names no table.
    std::string nombre = NombreEn(sql, j);
    return Busca(nombre, "select") == 0 && nombre.size() == 6 ? std::string() : nombre;
  }
  // No FROM: the text itself when it is a bare name.
  size_t i = 0;
  while (i < sql.size() && Blanco(sql[i])) ++i;
  std::string nombre = NombreEn(sql, i);
  while (i < sql.size() && Blanco(sql[i])) ++i;
  return i == sql.size() ? nombre : std::string();
}

bool Contiene(std::string_view texto, std::string_view buscado) {
  return Busca(texto, buscado) != std::string_view::npos;
}

bool EsNumero(std::string_view s) {
  const std::string r = Recorta(s);
  return !r.empty() && Regional::LeeDoble(r).has_value();
}

std::string Q(std::string_view valor) { return DB_Dll::SQLValue(Variant(valor)); }

std::string QCodigo(std::string_view codigo, int ancho) {
  return Q(gUtil().CompletaCodigo(codigo, ancho));
}

bool Abre(std::string_view sql, Recordset& rs, bool soloLectura) {
  std::string s(sql);
  try {
    gDB().AbrirRecordset(s, rs, nullptr, soloLectura ? 0 : 2, soloLectura ? 1 : 3, -1, true);
    return rs.State() == ad::StateOpen && !rs.Bof();
  } catch (const ErrorEjecucion&) {
    return false;
  }
}

std::string Texto(Recordset& rs, std::string_view campo) { return Valor(rs, campo).ComoTexto(); }

Variant Valor(Recordset& rs, std::string_view campo) {
  try {
    if (rs.State() != ad::StateOpen || rs.Bof() || rs.Eof() || !rs.TieneCampo(campo)) return {};
    return rs.Fields(campo).Value();
  } catch (const ErrorEjecucion&) {
    return {};
  }
}

}  // namespace consultas
