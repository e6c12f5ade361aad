// Dates in the stored ISO form; see fecha_sql.h.
#include "data/fecha_sql.h"

#include <cstdio>
#include <ctime>

#include "platform/fecha.h"

namespace {

bool Digito(char c) { return c >= '0' && c <= '9'; }

// Reads 1 to `max` digits at `i`.
bool Numero(std::string_view s, size_t& i, int max, int& v, int min = 1) {
  int n = 0;
  v = 0;
  while (i < s.size() && Digito(s[i]) && n < max) {
    v = v * 10 + (s[i] - '0');
    ++i;
    ++n;
  }
  return n >= min;
}

bool Bisiesto(int a) { return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0; }

int DiasDelMes(int a, int m) {
  static const int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (m == 2 && Bisiesto(a)) ? 29 : kDias[m - 1];
}

// Reads an optional time " hh:mm[:ss[.fff]] [a.m.|p.m.|am|pm]" from `i` to the end.
bool LeerHora(std::string_view s, size_t i, PartesFecha& p) {
  while (i < s.size() && (s[i] == ' ' || s[i] == 'T')) ++i;
  if (i == s.size()) return true;
  if (!Numero(s, i, 2, p.hora) || i >= s.size() || s[i] != ':') return false;
  ++i;
  if (!Numero(s, i, 2, p.minuto, 2)) return false;
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!Numero(s, i, 2, p.segundo, 2)) return false;
    if (i < s.size() && s[i] == '.') {
      ++i;
      int fraccion = 0;
      if (!Numero(s, i, 9, fraccion)) return false;
    }
  }
  while (i < s.size() && s[i] == ' ') ++i;
  if (i < s.size()) {
    // 12-hour designators: a.m., p.m., am, pm in any case.
    std::string d;
    for (; i < s.size(); ++i)
      if (s[i] != '.' && s[i] != ' ') d.push_back(static_cast<char>(s[i] | 0x20));
    if (d == "pm") {
      if (p.hora < 1 || p.hora > 12) return false;
      if (p.hora < 12) p.hora += 12;
    } else if (d == "am") {
      if (p.hora < 1 || p.hora > 12) return false;
      if (p.hora == 12) p.hora = 0;
    } else {
      return false;
    }
  }
  return p.hora < 24 && p.minuto < 60 && p.segundo < 60;
}

}  // namespace

bool FechaSql::Valida(const PartesFecha& p) {
  return p.anio >= 1 && p.anio <= 9999 && p.mes >= 1 && p.mes <= 12 && p.dia >= 1 &&
         p.dia <= DiasDelMes(p.anio, p.mes) && p.hora >= 0 && p.hora < 24 && p.minuto >= 0 &&
         p.minuto < 60 && p.segundo >= 0 && p.segundo < 60;
}

bool FechaSql::Leer(std::string_view s, PartesFecha& p, bool compacta) {
  p = PartesFecha{};
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.size() < 6 || !Digito(s[0])) return false;
  size_t i = 0;
  int a = 0, b = 0, c = 0;
  if (compacta && s.size() >= 8 && (s.size() == 8 || s[8] == ' ')) {
    bool todos = true;
    for (size_t k = 0; k < 8; ++k) todos = todos && Digito(s[k]);
    if (todos) {
      p.anio = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
      p.mes = (s[4] - '0') * 10 + (s[5] - '0');
      p.dia = (s[6] - '0') * 10 + (s[7] - '0');
      return LeerHora(s, 8, p) && Valida(p);
    }
  }
  if (!Numero(s, i, 4, a) || i >= s.size()) return false;
  const char sep = s[i];
  if (sep != '/' && sep != '-' && sep != '.') return false;
  const bool iso = (i == 4);
  ++i;
  if (!Numero(s, i, 2, b) || i >= s.size() || s[i] != sep) return false;
  ++i;
  const size_t antesAnio = i;
  if (!Numero(s, i, 4, c)) return false;
  const size_t cifras = i - antesAnio;
  if (i < s.size() && s[i] != ' ' && s[i] != 'T') return false;
  if (iso) {
    if (sep != '-' || c > 31) return false;  // YYYY-MM-DD
    p.anio = a;
    p.mes = b;
    p.dia = c;
  } else {
    if (a > 31 || (cifras != 2 && cifras != 4)) return false;  // day first
    p.dia = a;
    p.mes = b;
    p.anio = (c < 100) ? 2000 + c : c;
  }
  return LeerHora(s, i, p) && Valida(p);
}

bool FechaSql::Normalizar(std::string_view texto, std::string& iso) {
  // Quick rejection: the common texts of statements are not dates.
  if (texto.size() < 6 || texto.size() > 32) return false;
  const char c = texto[0] == ' ' ? (texto.size() > 1 ? texto[1] : ' ') : texto[0];
  if (!Digito(c)) return false;
  PartesFecha p;
  if (!Leer(texto, p)) return false;
  iso = Iso(p);
  return true;
}

std::string FechaSql::Iso(const PartesFecha& p) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", p.anio, p.mes, p.dia, p.hora,
                p.minuto, p.segundo);
  return b;
}

int64_t FechaSql::DiaJuliano(int y, int m, int d) {
  // Days from civil (proleptic Gregorian), 1970-01-01 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void FechaSql::DesdeDia(int64_t z, PartesFecha& p) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  p.dia = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  p.mes = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  p.anio = static_cast<int>(yoe + era * 400 + (p.mes <= 2));
}

int64_t FechaSql::Segundos(const PartesFecha& p) {
  return DiaJuliano(p.anio, p.mes, p.dia) * 86400 + p.hora * 3600 + p.minuto * 60 + p.segundo;
}

void FechaSql::DesdeSegundos(int64_t s, PartesFecha& p) {
  int64_t dias = s / 86400;
  int64_t resto = s % 86400;
  if (resto < 0) {
    resto += 86400;
    --dias;
  }
  DesdeDia(dias, p);
  p.hora = static_cast<int>(resto / 3600);
  p.minuto = static_cast<int>(resto / 60 % 60);
  p.segundo = static_cast<int>(resto % 60);
}

int FechaSql::DiaDeSemana(const PartesFecha& p) {
  // 1970-01-01 was a Thursday (5 in Sunday-first numbering).
  const int64_t d = DiaJuliano(p.anio, p.mes, p.dia);
  return static_cast<int>(((d + 4) % 7 + 7) % 7) + 1;
}

PartesFecha FechaSql::Ahora() {
  const Fecha f = Fecha::Ahora();
  PartesFecha p;
  p.anio = f.Anio();
  p.mes = f.Mes();
  p.dia = f.Dia();
  p.hora = f.Hora();
  p.minuto = f.Minuto();
  p.segundo = f.Segundo();
  return p;
}

PartesFecha FechaSql::AhoraUtc() {
  const PartesFecha local = Ahora();
  // The zone's rules for that wall-clock time (summer time included) give the offset.
  std::tm tm{};
  tm.tm_year = local.anio - 1900;
  tm.tm_mon = local.mes - 1;
  tm.tm_mday = local.dia;
  tm.tm_hour = local.hora;
  tm.tm_min = local.minuto;
  tm.tm_sec = local.segundo;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  std::tm utc{};
  if (t == static_cast<std::time_t>(-1) || !gmtime_r(&t, &utc)) return local;
  PartesFecha p;
  p.anio = utc.tm_year + 1900;
  p.mes = utc.tm_mon + 1;
  p.dia = utc.tm_mday;
  p.hora = utc.tm_hour;
  p.minuto = utc.tm_min;
  p.segundo = utc.tm_sec;
  return p;
}
