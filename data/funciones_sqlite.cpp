// SQL Server functions, collation and LIKE on SQLite; see funciones_sqlite.h.
#include "data/funciones_sqlite.h"

#ifdef PDV_EXTENSION_SQLITE
// Built into the loadable extension: SQLite's functions are reached through
// the table the loading program hands over.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "data/fecha_sql.h"
#include "data/tipo_declarado.h"
#include "data/valor_sql.h"
#include "platform/encoding.h"

namespace {

// ---------------------------------------------------------------------------
// Collation

inline uint32_t Decodificar(const unsigned char* s, int n, int& i) {
  const unsigned char c = s[i];
  if (c < 0x80) {
    ++i;
    return c;
  }
  const int largo = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (largo == 1 || i + largo > n) {
    ++i;
    return 0xDC00u | c;  // a stray byte keeps a weight of its own
  }
  uint32_t cp = c & (0xFFu >> (largo + 1));
  for (int k = 1; k < largo; ++k) {
    const unsigned char d = s[i + k];
    if ((d & 0xC0) != 0x80) {
      ++i;
      return 0xDC00u | c;
    }
    cp = (cp << 6) | (d & 0x3Fu);
  }
  i += largo;
  return cp;
}

// Primary weight (letter without case or accent) and secondary (the accent).
struct Peso {
  uint32_t primario;
  uint8_t secundario;
  bool operator==(const Peso&) const = default;
};

inline Peso PesoDe(uint32_t cp) {
  if (cp < 0x80) {
    if (cp >= 'a' && cp <= 'z') cp -= 32;
    return {cp << 8, 0};
  }
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) cp -= 0x20;  // Latin-1 lower case to upper
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) {
    // Base letter and accent of À..Þ; 0 base means a letter of its own.
    static const char kBase[31] = {'A', 'A', 'A', 'A', 'A', 'A', 0,   'C', 'E', 'E', 'E',
                                   'E', 'I', 'I', 'I', 'I', 'D', 'N', 'O', 'O', 'O', 'O',
                                   'O', 0,   'O', 'U', 'U', 'U', 'U', 'Y', 0};
    static const uint8_t kAcento[] = {1, 2, 3, 4, 5, 6, 0, 7, 1, 2, 3, 5, 1, 2, 3, 5,
                                      9, 4, 1, 2, 3, 4, 5, 0, 8, 1, 2, 3, 5, 2, 0};
    const int k = static_cast<int>(cp - 0xC0);
    if (cp == 0xD1) return {(static_cast<uint32_t>('N') << 8) | 0x80, 0};  // Ñ, between N and O
    const char base = kBase[k];
    if (base) return {static_cast<uint32_t>(base) << 8, kAcento[k]};
    return {(cp + 0x100) << 8, 0};
  }
  if (cp == 0xFF) return {static_cast<uint32_t>('Y') << 8, 5};
  return {(cp + 0x100) << 8, 0};
}

int Comparacion(const unsigned char* a, int na, const unsigned char* b, int nb) {
  while (na > 0 && a[na - 1] == ' ') --na;
  while (nb > 0 && b[nb - 1] == ' ') --nb;
  // Identical ASCII bytes are equal in any case: the common head (the blanks
  // that right-align every code, a shared prefix) is passed without folding.
  const int comun = na < nb ? na : nb;
  int k = 0;
  while (k < comun && a[k] == b[k] && a[k] < 0x80) ++k;
  int i = k, j = k, secundaria = 0;
  while (i < na && j < nb) {
    unsigned char x = a[i], y = b[j];
    if (x < 0x80 && y < 0x80) {
      if (x >= 'a' && x <= 'z') x -= 32;
      if (y >= 'a' && y <= 'z') y -= 32;
      if (x != y) return x < y ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    const Peso p = PesoDe(Decodificar(a, na, i));
    const Peso q = PesoDe(Decodificar(b, nb, j));
    if (p.primario != q.primario) return p.primario < q.primario ? -1 : 1;
    if (secundaria == 0 && p.secundario != q.secundario)
      secundaria = p.secundario < q.secundario ? -1 : 1;
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  return secundaria;
}

int Colacion(void*, int na, const void* a, int nb, const void* b) {
  return Comparacion(static_cast<const unsigned char*>(a), na, static_cast<const unsigned char*>(b),
                     nb);
}

// ---------------------------------------------------------------------------
// LIKE with SQL Server's classes

bool EnClase(const unsigned char* p, int np, int& i, uint32_t c, bool& valida) {
  // i points past "["; leaves i past "]".
  bool negada = false;
  if (i < np && p[i] == '^') {
    negada = true;
    ++i;
  }
  const Peso pc = PesoDe(c);
  bool dentro = false;
  bool primero = true;
  while (i < np && (p[i] != ']' || primero)) {
    primero = false;
    const Peso desde = PesoDe(Decodificar(p, np, i));
    if (i + 1 < np && p[i] == '-' && p[i + 1] != ']') {
      ++i;
      const Peso hasta = PesoDe(Decodificar(p, np, i));
      if (pc.primario >= desde.primario && pc.primario <= hasta.primario) dentro = true;
    } else if (pc == desde) {
      dentro = true;
    }
  }
  valida = i < np;
  if (valida) ++i;
  return dentro != negada;
}

bool SoloBlancos(const unsigned char* s, int desde, int hasta) {
  for (int k = desde; k < hasta; ++k)
    if (s[k] != ' ') return false;
  return true;
}

// Whether `s` matches the pattern `p`. As on SQL Server, the blanks that end
// `s` need no match in the pattern (the pattern's own blanks must be met).
bool Coincide(const unsigned char* p, int np, const unsigned char* s, int ns, uint32_t escape) {
  int pi = 0, si = 0, estrellaP = -1, estrellaS = -1;
  while (si < ns) {
    if (pi >= np && SoloBlancos(s, si, ns)) return true;
    if (pi < np) {
      int pj = pi;
      uint32_t pc = Decodificar(p, np, pj);
      bool literal = false;
      if (escape && pc == escape && pj < np) {
        pc = Decodificar(p, np, pj);
        literal = true;
      }
      if (!literal && pc == '%') {
        estrellaP = pj;
        estrellaS = si;
        pi = pj;
        continue;
      }
      int sj = si;
      const uint32_t sc = Decodificar(s, ns, sj);
      bool ok;
      if (!literal && pc == '_') {
        ok = true;
      } else if (!literal && pc == '[') {
        int k = pj;
        bool valida = false;
        ok = EnClase(p, np, k, sc, valida);
        if (valida)
          pj = k;
        else
          ok = PesoDe(sc) == PesoDe('[');
      } else {
        ok = PesoDe(pc) == PesoDe(sc);
      }
      if (ok) {
        pi = pj;
        si = sj;
        continue;
      }
    }
    if (estrellaP < 0) return false;
    pi = estrellaP;
    Decodificar(s, ns, estrellaS);
    si = estrellaS;
  }
  while (pi < np) {
    int pj = pi;
    if (Decodificar(p, np, pj) != '%') return false;
    pi = pj;
  }
  return true;
}

void Like(sqlite3_context* ctx, int argc, sqlite3_value** v) {
  const unsigned char* p = sqlite3_value_text(v[0]);
  const unsigned char* s = sqlite3_value_text(v[1]);
  if (!p || !s) return;  // NULL
  uint32_t escape = 0;
  if (argc == 3) {
    const unsigned char* e = sqlite3_value_text(v[2]);
    if (e && *e) {
      int i = 0;
      escape = Decodificar(e, sqlite3_value_bytes(v[2]), i);
    }
  }
  sqlite3_result_int(ctx,
                     Coincide(p, sqlite3_value_bytes(v[0]), s, sqlite3_value_bytes(v[1]), escape));
}

// ---------------------------------------------------------------------------
// Helpers of the functions

std::string_view Texto(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  return t ? std::string_view(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v))
           : std::string_view();
}

void Resultado(sqlite3_context* ctx, const std::string& s) {
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void Falla(sqlite3_context* ctx, long nativo, const std::string& mensaje) {
  const std::string m = "pdv:" + std::to_string(nativo) + ":" + mensaje;
  sqlite3_result_error(ctx, m.c_str(), -1);
}

// A date argument: a stored ISO text, a regional text, 'YYYYMMDD', or a number of days since
// 1900-01-01.
bool ArgFecha(sqlite3_value* v, PartesFecha& p) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_TEXT:
      return FechaSql::Leer(Texto(v), p, true);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
      const double d = sqlite3_value_double(v);
      const int64_t base = FechaSql::DiaJuliano(1900, 1, 1) * 86400;
      FechaSql::DesdeSegundos(base + static_cast<int64_t>(std::llround(d * 86400)), p);
      return true;
    }
    default:
      return false;
  }
}

enum class Parte {
  Anio,
  Trimestre,
  Mes,
  DiaAnio,
  Dia,
  Semana,
  DiaSemana,
  Hora,
  Minuto,
  Segundo,
  Milisegundo,
  Ninguna
};

Parte LeerParte(std::string_view s) {
  std::string w(s);
  for (auto& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (w == "year" || w == "yy" || w == "yyyy") return Parte::Anio;
  if (w == "quarter" || w == "qq" || w == "q") return Parte::Trimestre;
  if (w == "month" || w == "mm" || w == "m") return Parte::Mes;
  if (w == "dayofyear" || w == "dy" || w == "y") return Parte::DiaAnio;
  if (w == "day" || w == "dd" || w == "d") return Parte::Dia;
  if (w == "week" || w == "wk" || w == "ww") return Parte::Semana;
  if (w == "weekday" || w == "dw" || w == "w") return Parte::DiaSemana;
  if (w == "hour" || w == "hh") return Parte::Hora;
  if (w == "minute" || w == "mi" || w == "n") return Parte::Minuto;
  if (w == "second" || w == "ss" || w == "s") return Parte::Segundo;
  if (w == "millisecond" || w == "ms") return Parte::Milisegundo;
  return Parte::Ninguna;
}

int64_t ValorParte(Parte parte, const PartesFecha& p) {
  const int64_t diaAnio =
      FechaSql::DiaJuliano(p.anio, p.mes, p.dia) - FechaSql::DiaJuliano(p.anio, 1, 1) + 1;
  switch (parte) {
    case Parte::Anio:
      return p.anio;
    case Parte::Trimestre:
      return (p.mes - 1) / 3 + 1;
    case Parte::Mes:
      return p.mes;
    case Parte::DiaAnio:
      return diaAnio;
    case Parte::Dia:
      return p.dia;
    case Parte::Semana: {
      PartesFecha enero{p.anio, 1, 1, 0, 0, 0};
      return (diaAnio + FechaSql::DiaDeSemana(enero) - 2) / 7 + 1;
    }
    case Parte::DiaSemana:
      return FechaSql::DiaDeSemana(p);
    case Parte::Hora:
      return p.hora;
    case Parte::Minuto:
      return p.minuto;
    case Parte::Segundo:
      return p.segundo;
    default:
      return 0;
  }
}

const char* const kMeses[] = {"Enero",      "Febrero", "Marzo",     "Abril",
                              "Mayo",       "Junio",   "Julio",     "Agosto",
                              "Septiembre", "Octubre", "Noviembre", "Diciembre"};
const char* const kDias[] = {"Domingo", "Lunes",   "Martes", "Miércoles",
                             "Jueves",  "Viernes", "Sábado"};

void DatePart(sqlite3_context* ctx, int, sqlite3_value** v) {
  PartesFecha p;
  const Parte parte = LeerParte(Texto(v[0]));
  if (sqlite3_value_type(v[1]) == SQLITE_NULL) return;
  if (parte == Parte::Ninguna)
    return Falla(ctx, 155,
                 "'" + std::string(Texto(v[0])) + "' no es una opción de DATEPART reconocida.");
  if (!ArgFecha(v[1], p))
    return Falla(ctx, 241,
                 "Error de conversión al convertir una cadena de caracteres en fecha y hora.");
  sqlite3_result_int64(ctx, ValorParte(parte, p));
}

void DateName(sqlite3_context* ctx, int, sqlite3_value** v) {
  PartesFecha p;
  const Parte parte = LeerParte(Texto(v[0]));
  if (sqlite3_value_type(v[1]) == SQLITE_NULL) return;
  if (parte == Parte::Ninguna)
    return Falla(ctx, 155,
                 "'" + std::string(Texto(v[0])) + "' no es una opción de DATENAME reconocida.");
  if (!ArgFecha(v[1], p))
    return Falla(ctx, 241,
                 "Error de conversión al convertir una cadena de caracteres en fecha y hora.");
  if (parte == Parte::Mes) return Resultado(ctx, kMeses[p.mes - 1]);
  if (parte == Parte::DiaSemana) return Resultado(ctx, kDias[FechaSql::DiaDeSemana(p) - 1]);
  Resultado(ctx, std::to_string(ValorParte(parte, p)));
}

PartesFecha SumarMeses(PartesFecha p, int64_t meses) {
  int64_t total = p.anio * 12LL + (p.mes - 1) + meses;
  p.anio = static_cast<int>(total / 12);
  p.mes = static_cast<int>(total % 12) + 1;
  PartesFecha ultimo = p;
  for (ultimo.dia = 31; ultimo.dia > 28 && !FechaSql::Valida(ultimo); --ultimo.dia) {
  }
  if (p.dia > ultimo.dia) p.dia = ultimo.dia;
  return p;
}

void DateAdd(sqlite3_context* ctx, int, sqlite3_value** v) {
  PartesFecha p;
  const Parte parte = LeerParte(Texto(v[0]));
  if (sqlite3_value_type(v[1]) == SQLITE_NULL || sqlite3_value_type(v[2]) == SQLITE_NULL) return;
  if (parte == Parte::Ninguna)
    return Falla(ctx, 155,
                 "'" + std::string(Texto(v[0])) + "' no es una opción de DATEADD reconocida.");
  if (!ArgFecha(v[2], p))
    return Falla(ctx, 241,
                 "Error de conversión al convertir una cadena de caracteres en fecha y hora.");
  const int64_t n = static_cast<int64_t>(sqlite3_value_double(v[1]));
  int64_t segundos = 0;
  switch (parte) {
    case Parte::Anio:
      p = SumarMeses(p, n * 12);
      break;
    case Parte::Trimestre:
      p = SumarMeses(p, n * 3);
      break;
    case Parte::Mes:
      p = SumarMeses(p, n);
      break;
    case Parte::Semana:
      segundos = n * 7 * 86400;
      break;
    case Parte::Hora:
      segundos = n * 3600;
      break;
    case Parte::Minuto:
      segundos = n * 60;
      break;
    case Parte::Segundo:
      segundos = n;
      break;
    case Parte::Milisegundo:
      segundos = n / 1000;
      break;
    default:
      segundos = n * 86400;
      break;
  }
  if (segundos) FechaSql::DesdeSegundos(FechaSql::Segundos(p) + segundos, p);
  if (!FechaSql::Valida(p))
    return Falla(ctx, 517,
                 "Al agregar un valor a una columna 'datetime' se produjo un desbordamiento.");
  Resultado(ctx, FechaSql::Iso(p));
}

int64_t PisoDivision(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void DateDiff(sqlite3_context* ctx, int, sqlite3_value** v) {
  PartesFecha a, b;
  const Parte parte = LeerParte(Texto(v[0]));
  if (sqlite3_value_type(v[1]) == SQLITE_NULL || sqlite3_value_type(v[2]) == SQLITE_NULL) return;
  if (parte == Parte::Ninguna)
    return Falla(ctx, 155,
                 "'" + std::string(Texto(v[0])) + "' no es una opción de DATEDIFF reconocida.");
  if (!ArgFecha(v[1], a) || !ArgFecha(v[2], b))
    return Falla(ctx, 241,
                 "Error de conversión al convertir una cadena de caracteres en fecha y hora.");
  const int64_t ja = FechaSql::DiaJuliano(a.anio, a.mes, a.dia),
                jb = FechaSql::DiaJuliano(b.anio, b.mes, b.dia);
  const int64_t sa = FechaSql::Segundos(a), sb = FechaSql::Segundos(b);
  int64_t r = 0;
  switch (parte) {
    case Parte::Anio:
      r = b.anio - a.anio;
      break;
    case Parte::Trimestre:
      r = (b.anio * 4LL + (b.mes - 1) / 3) - (a.anio * 4LL + (a.mes - 1) / 3);
      break;
    case Parte::Mes:
      r = (b.anio * 12LL + b.mes) - (a.anio * 12LL + a.mes);
      break;
    case Parte::Semana:
      r = PisoDivision(jb + 4, 7) - PisoDivision(ja + 4, 7);
      break;
    case Parte::Hora:
      r = PisoDivision(sb, 3600) - PisoDivision(sa, 3600);
      break;
    case Parte::Minuto:
      r = PisoDivision(sb, 60) - PisoDivision(sa, 60);
      break;
    case Parte::Segundo:
      r = sb - sa;
      break;
    case Parte::Milisegundo:
      r = (sb - sa) * 1000;
      break;
    default:
      r = jb - ja;
      break;
  }
  sqlite3_result_int64(ctx, r);
}

// Never deterministic: a prepared statement reads the clock on every run.
void GetDate(sqlite3_context* ctx, int, sqlite3_value**) {
  const auto* reloj = static_cast<const std::function<Fecha()>*>(sqlite3_user_data(ctx));
  if (reloj == nullptr || !*reloj) return Resultado(ctx, FechaSql::Iso(FechaSql::Ahora()));
  const Fecha f = (*reloj)();
  const PartesFecha p{f.Anio(), f.Mes(), f.Dia(), f.Hora(), f.Minuto(), f.Segundo()};
  Resultado(ctx, FechaSql::Iso(p));
}
void GetUtcDate(sqlite3_context* ctx, int, sqlite3_value**) {
  Resultado(ctx, FechaSql::Iso(FechaSql::AhoraUtc()));
}

void ParteSimple(sqlite3_context* ctx, sqlite3_value* v, Parte parte) {
  PartesFecha p;
  if (sqlite3_value_type(v) == SQLITE_NULL) return;
  if (!ArgFecha(v, p))
    return Falla(ctx, 241,
                 "Error de conversión al convertir una cadena de caracteres en fecha y hora.");
  sqlite3_result_int64(ctx, ValorParte(parte, p));
}
void Year(sqlite3_context* ctx, int, sqlite3_value** v) { ParteSimple(ctx, v[0], Parte::Anio); }
void Month(sqlite3_context* ctx, int, sqlite3_value** v) { ParteSimple(ctx, v[0], Parte::Mes); }
void Day(sqlite3_context* ctx, int, sqlite3_value** v) { ParteSimple(ctx, v[0], Parte::Dia); }

void SoloFecha(sqlite3_context* ctx, int, sqlite3_value** v) {
  PartesFecha p;
  if (!ArgFecha(v[0], p)) return;
  p.hora = p.minuto = p.segundo = 0;
  Resultado(ctx, FechaSql::Iso(p));
}

void Len(sqlite3_context* ctx, int, sqlite3_value** v) {
  if (sqlite3_value_type(v[0]) == SQLITE_NULL) return;
  std::string_view s = Texto(v[0]);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  sqlite3_result_int64(ctx, static_cast<int64_t>(Utf8Largo(s)));
}

void DataLength(sqlite3_context* ctx, int, sqlite3_value** v) {
  if (sqlite3_value_type(v[0]) == SQLITE_NULL) return;
  sqlite3_result_int64(ctx, sqlite3_value_bytes(v[0]));
}

void CharIndex(sqlite3_context* ctx, int argc, sqlite3_value** v) {
  if (sqlite3_value_type(v[0]) == SQLITE_NULL || sqlite3_value_type(v[1]) == SQLITE_NULL) return;
  const auto* aguja = reinterpret_cast<const unsigned char*>(sqlite3_value_text(v[0]));
  const int na = sqlite3_value_bytes(v[0]);
  const auto* pajar = reinterpret_cast<const unsigned char*>(sqlite3_value_text(v[1]));
  const int np = sqlite3_value_bytes(v[1]);
  int64_t desde = argc > 2 ? sqlite3_value_int64(v[2]) : 1;
  if (desde < 1) desde = 1;
  if (na == 0) return sqlite3_result_int(ctx, 0);
  int i = 0;
  int64_t posicion = 1;
  while (i < np) {
    if (posicion >= desde) {
      // Does the needle start here (case-insensitive)?
      int a = 0, b = i;
      bool igual = true;
      while (a < na) {
        if (b >= np) {
          igual = false;
          break;
        }
        if (!(PesoDe(Decodificar(aguja, na, a)) == PesoDe(Decodificar(pajar, np, b)))) {
          igual = false;
          break;
        }
      }
      if (igual) return sqlite3_result_int64(ctx, posicion);
    }
    Decodificar(pajar, np, i);
    ++posicion;
  }
  sqlite3_result_int(ctx, 0);
}

void Mayusculas(sqlite3_context* ctx, int, sqlite3_value** v) {
  if (sqlite3_value_type(v[0]) == SQLITE_NULL) return;
  Resultado(ctx, MayusculasUtf8(Texto(v[0])));
}
void Minusculas(sqlite3_context* ctx, int, sqlite3_value** v) {
  if (sqlite3_value_type(v[0]) == SQLITE_NULL) return;
  Resultado(ctx, MinusculasUtf8(Texto(v[0])));
}

void Izquierda(sqlite3_context* ctx, int, sqlite3_value** v) {
  if (sqlite3_value_type(v[0]) == SQLITE_NULL || sqlite3_value_type(v[1]) == SQLITE_NULL) return;
  const int64_t n = sqlite3_value_int64(v[1]);
  if (n < 0)
    return Falla(ctx, 536, "Se pasó un parámetro de longitud no válido a la función LEFT.");
  Resultado(ctx, Utf8Izquierda(Texto(v[0]), static_cast<size_t>(n)));
}

void Derecha(sqlite3_context* ctx, int, sqlite3_value** v) {
  if (sqlite3_value_type(v[0]) == SQLITE_NULL || sqlite3_value_type(v[1]) == SQLITE_NULL) return;
  const int64_t n = sqlite3_value_int64(v[1]);
  if (n < 0)
    return Falla(ctx, 536, "Se pasó un parámetro de longitud no válido a la función RIGHT.");
  const std::string_view s = Texto(v[0]);
  const size_t largo = Utf8Largo(s);
  if (static_cast<size_t>(n) >= largo) return Resultado(ctx, std::string(s));
  const std::string cabeza = Utf8Izquierda(s, largo - static_cast<size_t>(n));
  Resultado(ctx, std::string(s.substr(cabeza.size())));
}

void Space(sqlite3_context* ctx, int, sqlite3_value** v) {
  const int64_t n = sqlite3_value_int64(v[0]);
  if (n < 0) return;
  Resultado(ctx, std::string(static_cast<size_t>(std::min<int64_t>(n, 8000)), ' '));
}

void Replicate(sqlite3_context* ctx, int, sqlite3_value** v) {
  if (sqlite3_value_type(v[0]) == SQLITE_NULL) return;
  const int64_t n = sqlite3_value_int64(v[1]);
  if (n < 0) return;
  std::string r;
  const std::string_view s = Texto(v[0]);
  for (int64_t k = 0; k < n && r.size() < 8000; ++k) r.append(s);
  Resultado(ctx, r);
}

void Str(sqlite3_context* ctx, int argc, sqlite3_value** v) {
  if (sqlite3_value_type(v[0]) == SQLITE_NULL) return;
  const int largo = argc > 1 ? sqlite3_value_int(v[1]) : 10;
  const int decimales = argc > 2 ? sqlite3_value_int(v[2]) : 0;
  char b[64];
  std::snprintf(b, sizeof b, "%*.*f", std::max(0, std::min(largo, 60)),
                std::max(0, std::min(decimales, 16)), sqlite3_value_double(v[0]));
  std::string s(b);
  if (static_cast<int>(s.size()) > largo) s.assign(static_cast<size_t>(std::max(largo, 0)), '*');
  Resultado(ctx, s);
}

bool EsCifra(char c) { return c >= '0' && c <= '9'; }

// Whether SQL Server converts the text to one of its numeric types: a whole
// or decimal number, a float with its exponent (E or D), or money, which
// takes a currency sign, thousands separators anywhere among the whole
// digits, and a sign, a currency sign or a point alone.
bool TextoNumerico(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.empty()) return false;
  size_t i = 0;
  // A float: [sign] digits [. digits] E [sign] digits.
  {
    size_t j = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    size_t cifras = 0;
    while (j < t.size() && EsCifra(t[j])) ++j, ++cifras;
    if (j < t.size() && t[j] == '.') {
      ++j;
      while (j < t.size() && EsCifra(t[j])) ++j, ++cifras;
    }
    if (cifras > 0 && j < t.size() && std::strchr("eEdD", t[j])) {
      ++j;
      if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
      const size_t exponente = j;
      while (j < t.size() && EsCifra(t[j])) ++j;
      return j == t.size() && j > exponente;
    }
  }
  // Money and exact numbers: [sign] [$] [sign] digits and commas [. digits].
  int signos = 0;
  auto signo = [&] {
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
      ++signos;
      ++i;
    }
  };
  signo();
  if (i < t.size() && t[i] == '$') ++i;
  signo();
  if (signos > 1) return false;
  while (i < t.size() && (EsCifra(t[i]) || t[i] == ',')) ++i;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && EsCifra(t[i])) ++i;
  }
  return i == t.size();
}

void IsNumeric(sqlite3_context* ctx, int, sqlite3_value** v) {
  const int t = sqlite3_value_type(v[0]);
  sqlite3_result_int(ctx, t == SQLITE_INTEGER || t == SQLITE_FLOAT ||
                              (t == SQLITE_TEXT && TextoNumerico(Texto(v[0]))));
}

// ROUND(x, length [, truncate]) as SQL Server: a negative length rounds left
// of the point, a third argument other than 0 truncates, and an amount is
// rounded as the decimal it was written as (0.285 to 0.29), halves away
// from zero. Whole numbers stay whole.
void Redondeo(sqlite3_context* ctx, int argc, sqlite3_value** v) {
  if (sqlite3_value_type(v[0]) == SQLITE_NULL) return;
  if (argc > 1 && sqlite3_value_type(v[1]) == SQLITE_NULL) return;
  const long long largo = argc > 1 ? sqlite3_value_int64(v[1]) : 0;
  const bool trunca = argc > 2 && sqlite3_value_int64(v[2]) != 0;
  const int tipo = sqlite3_value_numeric_type(v[0]);
  if (tipo == SQLITE_INTEGER) {
    const long long x = sqlite3_value_int64(v[0]);
    if (largo >= 0) return sqlite3_result_int64(ctx, x);
    if (largo < -18) return sqlite3_result_int64(ctx, 0);
    long long paso = 1;
    for (long long k = 0; k < -largo; ++k) paso *= 10;
    long long r = x / paso * paso;
    const long long resto = x - r;
    if (!trunca && (resto >= 0 ? resto : -resto) >= paso - paso / 2) {
      if (__builtin_add_overflow(r, x < 0 ? -paso : paso, &r))
        return Falla(ctx, 8115, "Error de desbordamiento aritmético al redondear.");
    }
    return sqlite3_result_int64(ctx, r);
  }
  if (tipo != SQLITE_FLOAT)
    return Falla(ctx, 8114, "Error al convertir el tipo de datos varchar a float.");
  const double x = sqlite3_value_double(v[0]);
  if (!std::isfinite(x) || x == 0) return sqlite3_result_double(ctx, x);
  // The fifteen significant digits of x and the power of ten of the first.
  char b[40];
  std::snprintf(b, sizeof b, "%.14e", std::fabs(x));
  std::string cifras;
  for (const char* c = b; *c && *c != 'e'; ++c)
    if (EsCifra(*c)) cifras.push_back(*c);
  const long long exponente = std::atoll(std::strchr(b, 'e') + 1);
  // How many of the digits stay: those of weight 10^-largo or more.
  const long long quedan = exponente + std::clamp(largo, -400LL, 400LL) + 1;
  if (quedan >= static_cast<long long>(cifras.size())) return sqlite3_result_double(ctx, x);
  if (quedan < 0) return sqlite3_result_double(ctx, 0.0);
  long long entero = quedan == 0 ? 0 : std::stoll(cifras.substr(0, static_cast<size_t>(quedan)));
  if (!trunca && cifras[static_cast<size_t>(quedan)] >= '5') ++entero;
  if (entero == 0) return sqlite3_result_double(ctx, 0.0);
  const std::string texto =
      (x < 0 ? "-" : "") + std::to_string(entero) + "e" + std::to_string(exponente - quedan + 1);
  sqlite3_result_double(ctx, std::strtod(texto.c_str(), nullptr));
}

// REPLACE(texto, buscado, nuevo) finding `buscado` as the collation compares
// (case-insensitive, accent-sensitive), as SQL Server does under it.
void Reemplazo(sqlite3_context* ctx, int, sqlite3_value** v) {
  for (int k = 0; k < 3; ++k)
    if (sqlite3_value_type(v[k]) == SQLITE_NULL) return;
  const std::string_view t = Texto(v[0]), b = Texto(v[1]), n = Texto(v[2]);
  if (b.empty()) return Resultado(ctx, std::string(t));
  const auto* ts = reinterpret_cast<const unsigned char*>(t.data());
  const auto* bs = reinterpret_cast<const unsigned char*>(b.data());
  const int nt = static_cast<int>(t.size()), nb = static_cast<int>(b.size());
  std::string r;
  r.reserve(t.size());
  int i = 0;
  while (i < nt) {
    int a = i, j = 0;
    bool igual = true;
    while (igual && j < nb && a < nt)
      igual = PesoDe(Decodificar(ts, nt, a)) == PesoDe(Decodificar(bs, nb, j));
    if (igual && j == nb) {
      r.append(n);
      i = a;
      continue;
    }
    const int desde = i;
    Decodificar(ts, nt, i);
    r.append(t.substr(static_cast<size_t>(desde), static_cast<size_t>(i - desde)));
  }
  Resultado(ctx, r);
}

// PATINDEX(patron, texto): where the first match of the LIKE pattern begins,
// counted in characters from 1; 0 when there is none. A pattern that does not
// begin with % must match from the first character.
void PatIndex(sqlite3_context* ctx, int, sqlite3_value** v) {
  if (sqlite3_value_type(v[0]) == SQLITE_NULL || sqlite3_value_type(v[1]) == SQLITE_NULL) return;
  const std::string_view p = Texto(v[0]), t = Texto(v[1]);
  const auto* ps = reinterpret_cast<const unsigned char*>(p.data());
  const auto* ts = reinterpret_cast<const unsigned char*>(t.data());
  const int np = static_cast<int>(p.size()), nt = static_cast<int>(t.size());
  int inicio = 0;
  while (inicio < np && ps[inicio] == '%') ++inicio;
  if (inicio == 0) return sqlite3_result_int(ctx, Coincide(ps, np, ts, nt, 0) ? 1 : 0);
  long long lugar = 1;
  for (int i = 0; i < nt; ++lugar) {
    if (Coincide(ps + inicio, np - inicio, ts + i, nt - i, 0))
      return sqlite3_result_int64(ctx, lugar);
    Decodificar(ts, nt, i);
  }
  sqlite3_result_int(ctx, 0);
}

void IsDate(sqlite3_context* ctx, int, sqlite3_value** v) {
  PartesFecha p;
  sqlite3_result_int(
      ctx, sqlite3_value_type(v[0]) == SQLITE_TEXT && FechaSql::Leer(Texto(v[0]), p, true));
}

// The right operand of / and %: SQL Server stops the statement on a zero
// divisor, where SQLite would quietly give NULL and let an UPDATE store it.
void Divisor(sqlite3_context* ctx, int, sqlite3_value** v) {
  const int t = sqlite3_value_numeric_type(v[0]);
  const bool cero = (t == SQLITE_INTEGER && sqlite3_value_int64(v[0]) == 0) ||
                    (t == SQLITE_FLOAT && sqlite3_value_double(v[0]) == 0.0);
  if (cero) return Falla(ctx, 8134, "Error de división entre cero.");
  sqlite3_result_value(ctx, v[0]);
}

void Ceiling(sqlite3_context* ctx, int, sqlite3_value** v) {
  if (sqlite3_value_type(v[0]) == SQLITE_NULL) return;
  if (sqlite3_value_type(v[0]) == SQLITE_INTEGER)
    return sqlite3_result_int64(ctx, sqlite3_value_int64(v[0]));
  sqlite3_result_double(ctx, std::ceil(sqlite3_value_double(v[0])));
}

void Floor(sqlite3_context* ctx, int, sqlite3_value** v) {
  if (sqlite3_value_type(v[0]) == SQLITE_NULL) return;
  if (sqlite3_value_type(v[0]) == SQLITE_INTEGER)
    return sqlite3_result_int64(ctx, sqlite3_value_int64(v[0]));
  sqlite3_result_double(ctx, std::floor(sqlite3_value_double(v[0])));
}

void Ascii(sqlite3_context* ctx, int, sqlite3_value** v) {
  if (sqlite3_value_type(v[0]) == SQLITE_NULL) return;
  const std::string c = Utf8ACp1252(Utf8Izquierda(Texto(v[0]), 1));
  if (c.empty()) return;
  sqlite3_result_int(ctx, static_cast<unsigned char>(c[0]));
}

void NewId(sqlite3_context* ctx, int, sqlite3_value**) {
  static std::mt19937_64 azar{std::random_device{}()};
  const uint64_t a = azar(), b = azar();
  char s[40];
  std::snprintf(s, sizeof s, "%08X-%04X-4%03X-%04X-%012llX", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFF),
                static_cast<unsigned>(0x8000 | (b >> 48 & 0x3FFF)),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
  Resultado(ctx, s);
}

void Concat(sqlite3_context* ctx, int argc, sqlite3_value** v) {
  std::string r;
  for (int k = 0; k < argc; ++k) r.append(Texto(v[k]));
  Resultado(ctx, r);
}

void ObjectId(sqlite3_context* ctx, int, sqlite3_value** v) {
  sqlite3* db = sqlite3_context_db_handle(ctx);
  std::string nombre(Texto(v[0]));
  const size_t punto = nombre.rfind('.');
  if (punto != std::string::npos) nombre = nombre.substr(punto + 1);
  if (nombre.size() > 2 && nombre.front() == '[') nombre = nombre.substr(1, nombre.size() - 2);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT rowid FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", -1,
                         &st, nullptr) != SQLITE_OK)
    return;
  sqlite3_bind_text(st, 1, nombre.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(st) == SQLITE_ROW) sqlite3_result_int64(ctx, sqlite3_column_int64(st, 0));
  sqlite3_finalize(st);
}

// COL_LENGTH('T', 'C'): the declared length of a column (characters of a text,
// bytes of the other types), Null when the table has no such column.
void ColLength(sqlite3_context* ctx, int, sqlite3_value** v) {
  sqlite3* db = sqlite3_context_db_handle(ctx);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT type FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE",
                         -1, &st, nullptr) != SQLITE_OK)
    return;
  sqlite3_bind_text(st, 1, std::string(Texto(v[0])).c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, std::string(Texto(v[1])).c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(st) == SQLITE_ROW) {
    const char* tipo = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    InfoCampo c;
    TipoDeclarado::Interpretar(tipo ? tipo : "", c);
    sqlite3_result_int64(ctx, c.DefinedSize >= 2147483647 ? -1 : c.DefinedSize);
  }
  sqlite3_finalize(st);
}

void IdentCurrent(sqlite3_context* ctx, int, sqlite3_value** v) {
  sqlite3* db = sqlite3_context_db_handle(ctx);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT seq FROM sqlite_sequence WHERE name = ?1 COLLATE NOCASE", -1,
                         &st, nullptr) != SQLITE_OK)
    return;
  sqlite3_bind_text(st, 1, std::string(Texto(v[0])).c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(st) == SQLITE_ROW) sqlite3_result_int64(ctx, sqlite3_column_int64(st, 0));
  sqlite3_finalize(st);
}

std::string Maquina() {
  char b[256] = {0};
  if (gethostname(b, sizeof b - 1) != 0) return "localhost";
  return b;
}

void DbName(sqlite3_context* ctx, int, sqlite3_value**) {
  const auto* nombre = static_cast<const std::string*>(sqlite3_user_data(ctx));
  Resultado(ctx, nombre ? *nombre : std::string());
}
void HostName(sqlite3_context* ctx, int, sqlite3_value**) { Resultado(ctx, Maquina()); }
void Usuario(sqlite3_context* ctx, int, sqlite3_value**) { Resultado(ctx, "dbo"); }
void Version(sqlite3_context* ctx, int, sqlite3_value**) {
  Resultado(ctx, std::string("pdv sobre SQLite ") + sqlite3_libversion());
}

void ServerProperty(sqlite3_context* ctx, int, sqlite3_value** v) {
  std::string p(Texto(v[0]));
  for (auto& c : p) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (p == "productversion") return Resultado(ctx, sqlite3_libversion());
  if (p == "productlevel") return Resultado(ctx, "RTM");
  if (p == "edition") return Resultado(ctx, "SQLite");
  if (p == "machinename" || p == "servername") return Resultado(ctx, Maquina());
}

// ---------------------------------------------------------------------------
// CONVERT and CAST

std::string FormatoFecha(const PartesFecha& p, int estilo) {
  static const char* const kMes[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char b[64];
  const int yy = p.anio % 100;
  switch (estilo) {
    case 1:
      std::snprintf(b, sizeof b, "%02d/%02d/%02d", p.mes, p.dia, yy);
      break;
    case 101:
      std::snprintf(b, sizeof b, "%02d/%02d/%04d", p.mes, p.dia, p.anio);
      break;
    case 2:
      std::snprintf(b, sizeof b, "%02d.%02d.%02d", yy, p.mes, p.dia);
      break;
    case 102:
      std::snprintf(b, sizeof b, "%04d.%02d.%02d", p.anio, p.mes, p.dia);
      break;
    case 3:
      std::snprintf(b, sizeof b, "%02d/%02d/%02d", p.dia, p.mes, yy);
      break;
    case 103:
      std::snprintf(b, sizeof b, "%02d/%02d/%04d", p.dia, p.mes, p.anio);
      break;
    case 4:
      std::snprintf(b, sizeof b, "%02d.%02d.%02d", p.dia, p.mes, yy);
      break;
    case 104:
      std::snprintf(b, sizeof b, "%02d.%02d.%04d", p.dia, p.mes, p.anio);
      break;
    case 5:
      std::snprintf(b, sizeof b, "%02d-%02d-%02d", p.dia, p.mes, yy);
      break;
    case 105:
      std::snprintf(b, sizeof b, "%02d-%02d-%04d", p.dia, p.mes, p.anio);
      break;
    case 8:
    case 108:
      std::snprintf(b, sizeof b, "%02d:%02d:%02d", p.hora, p.minuto, p.segundo);
      break;
    case 10:
      std::snprintf(b, sizeof b, "%02d-%02d-%02d", p.mes, p.dia, yy);
      break;
    case 110:
      std::snprintf(b, sizeof b, "%02d-%02d-%04d", p.mes, p.dia, p.anio);
      break;
    case 11:
      std::snprintf(b, sizeof b, "%02d/%02d/%02d", yy, p.mes, p.dia);
      break;
    case 111:
      std::snprintf(b, sizeof b, "%04d/%02d/%02d", p.anio, p.mes, p.dia);
      break;
    case 12:
      std::snprintf(b, sizeof b, "%02d%02d%02d", yy, p.mes, p.dia);
      break;
    case 112:
      std::snprintf(b, sizeof b, "%04d%02d%02d", p.anio, p.mes, p.dia);
      break;
    case 20:
    case 120:
      std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", p.anio, p.mes, p.dia, p.hora,
                    p.minuto, p.segundo);
      break;
    case 21:
    case 121:
      std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d.000", p.anio, p.mes, p.dia, p.hora,
                    p.minuto, p.segundo);
      break;
    case 23:
      std::snprintf(b, sizeof b, "%04d-%02d-%02d", p.anio, p.mes, p.dia);
      break;
    case 126:
      std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", p.anio, p.mes, p.dia, p.hora,
                    p.minuto, p.segundo);
      break;
    default: {  // 0 and 100: "Dec 25 2024 10:30AM"
      const int h = p.hora % 12 == 0 ? 12 : p.hora % 12;
      std::snprintf(b, sizeof b, "%s %2d %04d %2d:%02d%s", kMes[p.mes - 1], p.dia, p.anio, h,
                    p.minuto, p.hora < 12 ? "AM" : "PM");
    }
  }
  return b;
}

std::string TextoNumero(double d) {
  char b[48];
  const double escalado = d * 10000;
  if (std::fabs(escalado) < 9e15 && std::fabs(escalado - std::round(escalado)) < 1e-6) {
    std::snprintf(b, sizeof b, "%.4f", d);
    std::string s(b);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
  }
  std::snprintf(b, sizeof b, "%.15g", d);
  return b;
}

void Convert(sqlite3_context* ctx, int argc, sqlite3_value** v) {
  std::string tipo(Texto(v[0]));
  for (auto& c : tipo) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t paren = tipo.find('(');
  std::string base = tipo.substr(0, paren);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  long largo = -1, escala = 0;
  if (paren != std::string::npos) {
    largo = std::strtol(tipo.c_str() + paren + 1, nullptr, 10);
    const size_t coma = tipo.find(',', paren);
    if (coma != std::string::npos) escala = std::strtol(tipo.c_str() + coma + 1, nullptr, 10);
    if (tipo.find("max", paren) != std::string::npos) largo = 0;
  }
  const int estilo =
      argc > 2 && sqlite3_value_type(v[2]) != SQLITE_NULL ? sqlite3_value_int(v[2]) : -1;
  sqlite3_value* x = v[1];
  const int t = sqlite3_value_type(x);
  if (t == SQLITE_NULL) return;

  if (base == "varchar" || base == "nvarchar" || base == "char" || base == "nchar" ||
      base == "text" || base == "ntext") {
    std::string s;
    PartesFecha p;
    const std::string_view tx = t == SQLITE_TEXT ? Texto(x) : std::string_view();
    const bool esFecha = t == SQLITE_TEXT && tx.size() == 19 && tx[4] == '-' && tx[10] == ' ' &&
                         FechaSql::Leer(tx, p);
    if (esFecha ||
        (estilo >= 0 && t == SQLITE_TEXT && FechaSql::Leer(tx, p, true) && tx.size() >= 8)) {
      s = FormatoFecha(p, estilo < 0 ? 0 : estilo);
    } else if (t == SQLITE_INTEGER) {
      s = std::to_string(sqlite3_value_int64(x));
    } else if (t == SQLITE_FLOAT) {
      s = TextoNumero(sqlite3_value_double(x));
    } else {
      s = std::string(Texto(x));
    }
    const size_t n = largo > 0 ? static_cast<size_t>(largo) : (largo == 0 ? SIZE_MAX : 30);
    if (Utf8Largo(s) > n) s = Utf8Izquierda(s, n);
    if ((base == "char" || base == "nchar") && largo > 0) {
      const size_t l = Utf8Largo(s);
      if (l < static_cast<size_t>(largo)) s.append(static_cast<size_t>(largo) - l, ' ');
    }
    return Resultado(ctx, s);
  }
  if (base == "datetime" || base == "smalldatetime" || base == "date" || base == "datetime2") {
    PartesFecha p;
    bool ok = false;
    if (t == SQLITE_TEXT) {
      std::string tx(Texto(x));
      if ((estilo == 101 || estilo == 1 || estilo == 110 || estilo == 10) && tx.size() >= 6) {
        // month first: swap the first two parts
        const size_t a = tx.find_first_of("/-."),
                     b = a == std::string::npos ? a : tx.find_first_of("/-.", a + 1);
        if (b != std::string::npos)
          tx = tx.substr(a + 1, b - a - 1) + "/" + tx.substr(0, a) + tx.substr(b);
      }
      ok = FechaSql::Leer(tx, p, true);
    } else {
      ok = ArgFecha(x, p);
    }
    if (!ok)
      return Falla(ctx, 242,
                   "La conversión del tipo de datos varchar en datetime produjo un valor fuera de "
                   "intervalo.");
    if (base == "date") p.hora = p.minuto = p.segundo = 0;
    return Resultado(ctx, FechaSql::Iso(p));
  }
  double d = 0;
  if (t == SQLITE_TEXT) {
    if (!ValorSql::Numero(Texto(x), d)) {
      const bool entero = base == "int" || base == "bigint" || base == "smallint" ||
                          base == "tinyint" || base == "bit";
      return Falla(ctx, entero ? 245 : 8114,
                   "Error al convertir el valor '" + std::string(Texto(x)) + "' al tipo de datos " +
                       base + ".");
    }
  } else {
    d = sqlite3_value_double(x);
  }
  if (base == "int" || base == "integer" || base == "bigint" || base == "smallint" ||
      base == "tinyint") {
    // A value outside the type's range is an overflow, as on SQL Server, never a wrapped number.
    const std::string nombre = base == "integer" ? "int" : base;
    const double menor = nombre == "int"        ? -2147483648.0
                         : nombre == "smallint" ? -32768.0
                         : nombre == "tinyint"  ? 0.0
                                                : -9223372036854775808.0;
    const double mayor = nombre == "int"        ? 2147483648.0
                         : nombre == "smallint" ? 32768.0
                         : nombre == "tinyint"  ? 256.0
                                                : 9223372036854775808.0;  // first value outside
    auto desborde = [&] {
      if (t == SQLITE_TEXT)
        return Falla(ctx, 248,
                     "La conversión del valor varchar '" + std::string(Texto(x)) +
                         "' ha desbordado una columna " + nombre + ".");
      Falla(ctx, 8115,
            "Error de desbordamiento aritmético al convertir expression al tipo de datos " +
                nombre + ".");
    };
    if (t == SQLITE_INTEGER) {
      const int64_t n = sqlite3_value_int64(x);
      if (nombre != "bigint" && (static_cast<double>(n) < menor || static_cast<double>(n) >= mayor))
        return desborde();
      return sqlite3_result_int64(ctx, n);
    }
    if (t == SQLITE_TEXT && std::string(Texto(x)).find_first_of(".eE") != std::string::npos)
      return Falla(ctx, 245,
                   "Error de conversión al convertir el valor '" + std::string(Texto(x)) +
                       "' al tipo de datos int.");
    const double entero = std::trunc(d);
    if (!(entero >= menor && entero < mayor)) return desborde();
    return sqlite3_result_int64(ctx, static_cast<int64_t>(entero));
  }
  if (base == "bit") return sqlite3_result_int(ctx, d != 0);
  if (base == "money" || base == "smallmoney" || base == "decimal" || base == "numeric") {
    const int decimales = (base == "money" || base == "smallmoney") ? 4 : static_cast<int>(escala);
    const double f = std::pow(10.0, decimales);
    const double limite = base == "money" ? 922337203685477.5808
                          : base == "smallmoney"
                              ? 214748.3648
                              : std::pow(10.0, (largo > 0 ? largo : 18) - escala);
    const double r = std::round(d * f) / f;
    if (!(std::fabs(r) < limite))
      return Falla(ctx, 8115,
                   "Error de desbordamiento aritmético al convertir expression al tipo de datos " +
                       base + ".");
    return sqlite3_result_double(ctx, r);
  }
  sqlite3_result_double(ctx, d);
}

struct Funcion {
  const char* nombre;
  int argumentos;
  void (*f)(sqlite3_context*, int, sqlite3_value**);
  bool determinista;
};

}  // namespace

int FuncionesSqlite::Comparar(const void* a, int na, const void* b, int nb) {
  return Comparacion(static_cast<const unsigned char*>(a), na, static_cast<const unsigned char*>(b),
                     nb);
}

bool FuncionesSqlite::ColacionAnterior(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  bool anterior = false;
  if (sqlite3_prepare_v2(
          db,
          "SELECT 1 FROM sqlite_master WHERE instr(upper(sql), 'COLLATE NOCASE') > 0 "
          "LIMIT 1",
          -1, &st, nullptr) == SQLITE_OK)
    anterior = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  return anterior;
}

bool FuncionesSqlite::Registrar(sqlite3* db, const std::string* nombreBase, bool nocase,
                                const std::function<Fecha()>* reloj) {
  static const Funcion kFunciones[] = {
      {"like", 2, Like, true},
      {"like", 3, Like, true},
      {"upper", 1, Mayusculas, true},
      {"lower", 1, Minusculas, true},
      {"getdate", 0, GetDate, false},
      {"sysdatetime", 0, GetDate, false},
      {"getutcdate", 0, GetUtcDate, false},
      {"sysutcdatetime", 0, GetUtcDate, false},
      {"len", 1, Len, true},
      {"datalength", 1, DataLength, true},
      {"charindex", 2, CharIndex, true},
      {"charindex", 3, CharIndex, true},
      {"year", 1, Year, true},
      {"month", 1, Month, true},
      {"day", 1, Day, true},
      {"datepart", 2, DatePart, true},
      {"datename", 2, DateName, true},
      {"dateadd", 3, DateAdd, true},
      {"datediff", 3, DateDiff, true},
      {"fn_solo_fecha", 1, SoloFecha, true},
      {"pdv_convert", 2, Convert, true},
      {"pdv_convert", 3, Convert, true},
      {"pdv_left", 2, Izquierda, true},
      {"pdv_right", 2, Derecha, true},
      {"pdv_divisor", 1, Divisor, true},
      {"space", 1, Space, true},
      {"replicate", 2, Replicate, true},
      {"str", 1, Str, true},
      {"str", 2, Str, true},
      {"str", 3, Str, true},
      {"isnumeric", 1, IsNumeric, true},
      {"round", 1, Redondeo, true},
      {"round", 2, Redondeo, true},
      {"round", 3, Redondeo, true},
      {"replace", 3, Reemplazo, true},
      {"patindex", 2, PatIndex, true},
      {"isdate", 1, IsDate, true},
      {"ceiling", 1, Ceiling, true},
      {"floor", 1, Floor, true},
      {"ascii", 1, Ascii, true},
      {"newid", 0, NewId, false},
      {"concat", -1, Concat, true},
      {"object_id", 1, ObjectId, false},
      {"object_id", 2, ObjectId, false},
      {"ident_current", 1, IdentCurrent, false},
      {"col_length", 2, ColLength, false},
      {"host_name", 0, HostName, true},
      {"suser_sname", 0, Usuario, true},
      {"user_name", 0, Usuario, true},
      {"pdv_version", 0, Version, true},
      {"pdv_servername", 0, HostName, true},
      {"serverproperty", 1, ServerProperty, true},
  };
  if (sqlite3_create_collation_v2(db, kColacion, SQLITE_UTF8, nullptr, Colacion, nullptr) !=
      SQLITE_OK)
    return false;
  if (nocase && sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, Colacion,
                                            nullptr) != SQLITE_OK)
    return false;
  for (const Funcion& f : kFunciones) {
    const int banderas = SQLITE_UTF8 | (f.determinista ? SQLITE_DETERMINISTIC : 0);
    void* datos = f.f == GetDate ? const_cast<std::function<Fecha()>*>(reloj) : nullptr;
    if (sqlite3_create_function_v2(db, f.nombre, f.argumentos, banderas, datos, f.f, nullptr,
                                   nullptr, nullptr) != SQLITE_OK)
      return false;
  }
  return sqlite3_create_function_v2(db, "db_name", 0, SQLITE_UTF8,
                                    const_cast<std::string*>(nombreBase), DbName, nullptr, nullptr,
                                    nullptr) == SQLITE_OK;
}
