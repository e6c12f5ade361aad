#include "data/dialecto_oracle.h"

#include <algorithm>
#include <array>
#include <optional>

#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/error_info.h"
#include "platform/fecha.h"

namespace {

constexpr auto npos = std::string_view::npos;

[[noreturn]] void ArgumentoInvalido() {
  throw ErrorEjecucion(5, "Llamada a procedimiento o argumento no válidos");
}

// A single name (one word) is translated on its own: only LEN has another name.
std::optional<std::string> NombreSuelto(std::string_view valor) {
  if (gUtil().CuentaElementos(valor) > 1) return std::nullopt;
  if (MayusculasAscii(valor) == "LEN") return std::string("LENGTH");
  return std::string(valor);
}

// SELECT TOP n ... [GROUP BY ...|ORDER BY ...]: the count becomes a ROWNUM
// limit placed before the grouping or ordering tail.
std::string ReescribeTop(const std::string& s) {
  if (!ContieneSinCaso(s, "top ")) return s;
  size_t p = PosSinCaso(s, "top");
  std::string cabeza = s.substr(0, p);
  std::string resto = Recorta(std::string_view(s).substr(p + 3));
  size_t blanco = resto.find(' ');
  if (blanco == npos) ArgumentoInvalido();
  std::string cantidad = resto.substr(0, blanco);
  std::string cuerpo = resto.substr(blanco + 1);
  std::string agrupa, ordena;
  if (size_t g = PosSinCaso(s, " GROUP BY "); g != npos) {
    agrupa = s.substr(g);
  } else if (size_t o = PosSinCaso(s, "ORDER BY "); o != npos) {
    ordena = s.substr(o);
  }
  std::string limite =
      (ContieneSinCaso(s, " WHERE ") ? " AND ROWNUM <= " : " WHERE ROWNUM <= ") + cantidad;
  for (const std::string* cola : {&agrupa, &ordena}) {
    std::string c = Recorta(*cola);
    if (!c.empty()) cuerpo = ReemplazaSinCaso(cuerpo, c, " ");
  }
  return cabeza + " " + cuerpo + " " + limite + " " + agrupa + " " + ordena;
}

// A quoted literal that is a day-month-year date ("25/12/2020", "1/2/20 10:30").
std::optional<Fecha> FechaDeLiteral(std::string_view literal) {
  if (literal.find('/') == npos) return std::nullopt;
  return Fecha::Lee(literal);
}

// Every date literal becomes TO_DATE('dd/mm/yyyy','DD/MM/YYYY'); a literal
// that already stood inside TO_DATE is not wrapped twice.
std::string ReescribeFechas(const std::string& s) {
  std::string out = s;
  for (size_t i = 0;;) {
    size_t a = s.find('\'', i);
    if (a == npos) break;
    size_t b = s.find('\'', a + 1);
    if (b == npos) ArgumentoInvalido();
    std::string literal = s.substr(a + 1, b - a - 1);
    if (auto f = FechaDeLiteral(literal)) {
      out = gUtil().Reemplaza(out, "'" + literal + "'",
                              "TO_DATE('" + f->TextoFecha() + "','DD/MM/YYYY')");
    }
    i = b + 1;
  }
  while (ContieneSinCaso(out, "TO_DATE(TO_DATE(")) {
    out = ReemplazaSinCaso(out, "TO_DATE(TO_DATE(", "TO_DATE(");
    out = ReemplazaSinCaso(out, "'DD/MM/YYYY'),'DD/MM/YYYY')", "'DD/MM/YYYY')");
  }
  return out;
}

// After the first "WHERE ", a comparison with the empty text becomes IS NULL
// (Oracle stores the empty text as null).
std::string ReescribeVacios(const std::string& s) {
  size_t w = PosSinCaso(s, "WHERE ");
  if (w == npos) return s;
  std::string cola = ReemplazaSinCaso(s.substr(w), "= ''", " IS NULL ");
  cola = ReemplazaSinCaso(cola, "=''", " IS NULL ");
  return s.substr(0, w) + cola;
}

// The style 103 of a conversion that already became TO_CHAR( is written as
// its Oracle mask.
std::string ReescribeEstilo103(std::string s) {
  for (size_t p = PosSinCaso(s, "103"); p != npos; p = PosSinCaso(s, "103", p + 3)) {
    size_t par = s.rfind('(', p);
    if (par != npos && par + 1 >= 8 && MayusculasAscii(s.substr(par + 1 - 8, 8)) == "TO_CHAR(") {
      s = s.substr(0, p) + "'DD/MM/YYYY'" + s.substr(p + 3);
    }
  }
  return s;
}

}  // namespace

bool EsTextoOracle(std::string_view textoConexion) {
  return ContieneSinCaso(textoConexion, "ORACLE");
}

std::string TraduceOracle(std::string_view valor) {
  if (auto nombre = NombreSuelto(valor)) return *nombre;
  std::string s = ReescribeTop(std::string(valor));
  for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
    s = ReemplazaSinCaso(s, len, " LENGTH(");
  for (char& c : s)
    if (c == '[' || c == ']') c = '"';
  s = ReescribeFechas(s);
  s = ReemplazaSinCaso(s, "Charindex", "InStr");
  s = ReemplazaSinCaso(s, "CONVERT(NVARCHAR,", "TO_CHAR(");
  s = ReemplazaSinCaso(s, "CONVERT(INT,", "TO_NUMBER(");
  s = ReescribeVacios(s);
  s = ReescribeEstilo103(std::move(s));
  s = ReemplazaSinCaso(s, "SUBSTRING(", "SUBSTR(");
  return ReemplazaSinCaso(s, "ISNULL(", "NVL(");
}

std::string AdaptaOracle(std::string_view sentencia) {
  if (auto nombre = NombreSuelto(sentencia)) return *nombre;
  if (!ContieneSinCaso(sentencia, "top ")) return std::string(sentencia);
  size_t p = PosSinCaso(sentencia, "top");
  std::string_view resto = sentencia.substr(p + 3);
  size_t asterisco = resto.find('*');
  if (asterisco == npos) ArgumentoInvalido();
  return std::string(sentencia.substr(0, p)) + " * " + std::string(resto.substr(asterisco + 1)) +
         " WHERE ROWNUM <= " + std::string(resto.substr(0, asterisco));
}

std::string PreparaScriptOracle(std::string_view script) {
  static constexpr std::array<std::pair<const char*, const char*>, 13> kPasos{{
      {"SET NOCOUNT ON", ""},
      {"SET NOCOUNT OFF", ""},
      {" GO ", " "},
      {"\r\nGO ", " "},
      {"\r\nGO\r\n", " "},
      {"\r\n", " "},
      {"\r", " "},
      {"BEGIN TRANSACTION", "SET TRANSACTION"},
      {"BEGIN TRANS", "SET TRANSACTION"},
      {"COMMIT TRANSACTION", "COMMIT"},
      {"COMMIT TRANS", "COMMIT"},
      {"ROLLBACK TRANSACTION", "ROLLBACK"},
      {"ROLLBACK TRANS", "ROLLBACK"},
  }};
  std::string s(script);
  for (const auto& [buscado, reemplazo] : kPasos) s = ReemplazaSinCaso(s, buscado, reemplazo);
  return s;
}

bool ProximaSentenciaOracle(std::string_view script, size_t& inicio, size_t& fin) {
  static constexpr std::array<const char*, 12> kClaves{
      "INSERT ",         "DELETE ", "UPDATE ",  "CREATE ",      "DROP ",    "ALTER ",
      "SET TRANSACTION", "COMMIT",  "ROLLBACK", "IF NOT EXIST", "IF EXIST", "GRANT "};
  auto primera = [&](size_t desde) {
    size_t menor = npos;
    for (const char* clave : kClaves) menor = std::min(menor, PosSinCaso(script, clave, desde));
    return menor;
  };
  inicio = primera(0);
  if (inicio == npos) return false;
  fin = primera(inicio + 1);
  if (fin == npos) fin = script.size();
  return true;
}

std::string DescartaSentenciaNoOracle(std::string& sentencia) {
  if (ContieneSinCaso(sentencia, "SET NOCOUNT") || ContieneSinCaso(sentencia, "IF NOT EXIST"))
    sentencia.clear();
  return sentencia;
}
