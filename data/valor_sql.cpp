// Values on the database side; see valor_sql.h.
#include "data/valor_sql.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/fecha_sql.h"
#include "platform/encoding.h"

namespace {

std::string Mayusculas(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// "VARCHAR(10)" -> base "VARCHAR", size 10, scale; missing parts stay 0.
void PartesTipo(std::string_view tipo, std::string& base, long& largo, int& escala) {
  const size_t p = tipo.find('(');
  base = Mayusculas(tipo.substr(0, p));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  largo = 0;
  escala = 0;
  if (p == std::string_view::npos) return;
  largo = std::strtol(std::string(tipo.substr(p + 1)).c_str(), nullptr, 10);
  const size_t coma = tipo.find(',', p);
  if (coma != std::string_view::npos)
    escala = static_cast<int>(std::strtol(std::string(tipo.substr(coma + 1)).c_str(), nullptr, 10));
}

}  // namespace

std::string ValorSql::Texto(const Variant& v) {
  switch (v.Tipo()) {
    case Variant::Empty:
    case Variant::Null:
      return {};
    case Variant::Boolean:
      return v.ComoBooleano() ? "1" : "0";
    case Variant::Integer:
      return std::to_string(v.ComoEntero());
    case Variant::Double: {
      char b[40];
      std::snprintf(b, sizeof b, "%.15g", v.ComoDoble());
      return b;
    }
    case Variant::Money: {
      const int64_t raw = v.ComoImporte().Raw();
      const uint64_t abs = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
      std::string s = std::to_string(abs / 10000);
      uint64_t frac = abs % 10000;
      if (frac) {
        char b[8];
        std::snprintf(b, sizeof b, ".%04u", static_cast<unsigned>(frac));
        std::string f(b);
        while (f.back() == '0') f.pop_back();
        s += f;
      }
      return raw < 0 ? "-" + s : s;
    }
    case Variant::Date:
      return v.ComoFecha().TextoISO();
    case Variant::Text:
      return v.ComoTexto();
  }
  return {};
}

bool ValorSql::Numero(std::string_view texto, double& valor) {
  std::string s(texto);
  const char* p = s.c_str();
  while (*p == ' ') ++p;
  if (!*p) return false;
  char* fin = nullptr;
  valor = std::strtod(p, &fin);
  if (fin == p) return false;
  while (*fin == ' ') ++fin;
  return *fin == '\0' && std::isfinite(valor);
}

std::string ValorSql::Identificador(std::string_view nombre) {
  std::string r = "\"";
  for (char c : nombre) {
    if (c == '"') r.push_back('"');
    r.push_back(c);
  }
  return r + "\"";
}

Variant ValorSql::DeTextoFecha(std::string_view texto) {
  PartesFecha p;
  if (texto.size() >= 10 && FechaSql::Leer(texto, p) && p.anio >= 100) {
    try {
      return Fecha(p.anio, p.mes, p.dia, p.hora, p.minuto, p.segundo);
    } catch (...) {
    }
  }
  return std::string(texto);
}

bool ValorSql::Convertir(std::string_view tipo, const Variant& v, Variant& out) {
  if (v.IsNull() || v.IsEmpty()) {
    out = Variant::Nulo();
    return true;
  }
  std::string base;
  long largo = 0;
  int escala = 0;
  PartesTipo(tipo, base, largo, escala);
  const bool texto = v.Tipo() == Variant::Text;
  double d = 0;
  if (base == "VARCHAR" || base == "CHAR" || base == "NVARCHAR" || base == "NCHAR" || base == "TEXT" ||
      base == "NTEXT" || base == "SYSNAME") {
    std::string s = Texto(v);
    if (largo > 0 && Utf8Largo(s) > static_cast<size_t>(largo)) s = Utf8Izquierda(s, largo);
    if (largo <= 0 && (base == "VARCHAR" || base == "CHAR" || base == "NVARCHAR" || base == "NCHAR") &&
        tipo.find('(') == std::string_view::npos && Utf8Largo(s) > 1)
      s = Utf8Izquierda(s, 1);  // VARCHAR without a size is VARCHAR(1)
    out = s;
    return true;
  }
  if (base == "DATETIME" || base == "SMALLDATETIME" || base == "DATE" || base == "DATETIME2") {
    if (v.Tipo() == Variant::Date) {
      out = v;
      return true;
    }
    if (!texto) return false;
    Variant f = DeTextoFecha(v.ComoTexto());
    if (f.Tipo() != Variant::Date) return false;
    out = f;
    return true;
  }
  // Numeric types.
  if (texto) {
    if (!Numero(v.ComoTexto(), d)) return false;
  } else if (v.Tipo() == Variant::Date) {
    return false;
  } else {
    d = v.Tipo() == Variant::Integer ? static_cast<double>(v.ComoEntero()) : v.ComoDoble();
  }
  if (base == "INT" || base == "INTEGER" || base == "BIGINT" || base == "SMALLINT" || base == "TINYINT") {
    if (v.Tipo() == Variant::Integer) {
      out = v;
      return true;
    }
    if (texto && std::string(v.ComoTexto()).find_first_of(".eE") != std::string::npos) return false;
    out = static_cast<long long>(std::trunc(d));
    return true;
  }
  if (base == "BIT") {
    out = d != 0;
    return true;
  }
  if (base == "MONEY" || base == "SMALLMONEY" || ((base == "DECIMAL" || base == "NUMERIC") && escala <= 4)) {
    out = TipoImporte::FromDouble(d).Redondea(base == "MONEY" || base == "SMALLMONEY" ? 4 : escala);
    return true;
  }
  out = d;
  return true;
}
