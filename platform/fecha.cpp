// Dates as seconds from day zero (30/12/1899), with the civil calendar worked
// out by the usual days-from-civil arithmetic (proleptic Gregorian calendar).
#include "platform/fecha.h"

#include <cmath>
#include <ctime>
#include <ostream>

#include "platform/error_info.h"

namespace {

// Converts between calendar dates, serial numbers, texts and one signed count of seconds from day
// zero. DiasDesdeCivil turns a date into days and Partes turns days back into a date, so the
// getters, the texts and the month arithmetic go through that pair. Days are split from seconds
// with FloorDiv, which keeps moments before day zero on the right day. Range checks sit where
// values are built: the constructor, Valida and AgregaMeses throw Overflow, while Lee answers
// nullopt.
constexpr int64_t kSegDia = 86400;

// Days from 01/01/1970 of a civil date (any valid y/m/d).
constexpr int64_t DiasDesdeCivil(int64_t y, int m, int d) {
  // January and February count as months 10 and 11 of the previous year, so the leap day falls at
  // the end of the counting year. 01/01/1970 becomes year 1969, era 4, yoe 369, doy 306, doe
  // 135080, and 584388 + 135080 - 719468 gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr int64_t kDiaCero = DiasDesdeCivil(1899, 12, 30);
constexpr int64_t kMinSeg = (DiasDesdeCivil(100, 1, 1) - kDiaCero) * kSegDia;
// The last second of the last day is still valid, hence one day more, less one second.
constexpr int64_t kMaxSeg = (DiasDesdeCivil(9999, 12, 31) - kDiaCero) * kSegDia + kSegDia - 1;

bool EsBisiesto(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DiasDelMes(int64_t y, int m) {
  static const int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && EsBisiesto(y) ? 29 : kDias[m - 1];
}

bool PartesValidas(int64_t y, int m, int d, int h, int n, int s) {
  // The month is tested before DiasDelMes runs, because that function indexes its table with m -
  // 1.
  return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DiasDelMes(y, m) && h >= 0 &&
         h <= 23 && n >= 0 && n <= 59 && s >= 0 && s <= 59;
}

// Plain division cuts towards zero, which would put -1 second on day 0. Rounding down gives day
// -1, with 86399 seconds left over.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

[[noreturn]] void Desborde() { throw ErrorEjecucion(errnum::Overflow, "Desbordamiento", "Fecha"); }

std::string DosDigitos(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

std::string CuatroDigitos(int v) {
  std::string s = std::to_string(v);
  while (s.size() < 4) s.insert(s.begin(), '0');
  return s;
}

// Built on first use, so the clock can be set or read while other static objects are still being
// initialised.
std::function<Fecha()>& Reloj() {
  static std::function<Fecha()> reloj;
  return reloj;
}

// A small cursor over a date text.
struct Lector {
  std::string_view t;
  size_t i = 0;
  bool Fin() const { return i >= t.size(); }
  char Ver() const { return Fin() ? '\0' : t[i]; }
  // Reads 1..max digits; returns the count read (0 when none).
  int Numero(int max, int& valor) {
    int n = 0;
    valor = 0;
    // Stopping at max keeps the value within an int. Digits beyond it stay unread and make the
    // caller's next test fail.
    while (n < max && !Fin() && t[i] >= '0' && t[i] <= '9') {
      valor = valor * 10 + (t[i] - '0');
      ++i;
      ++n;
    }
    return n;
  }
  bool Toma(char c) {
    if (Ver() != c) return false;
    ++i;
    return true;
  }
  void SaltaBlancos() {
    while (!Fin() && (t[i] == ' ' || t[i] == '\t')) ++i;
  }
};

// " h:nn[:ss]" after a date, or the whole text of a time. Seconds may carry
// a fraction (".000"), which is dropped.
bool LeeHora(Lector& l, int& h, int& n, int& s) {
  // Checks the shape alone: "9:05" is read but "9:5" is not. Ranges such as hour 24 are left to
  // PartesValidas.
  h = n = s = 0;
  if (l.Numero(2, h) == 0) return false;
  if (!l.Toma(':')) return false;
  if (l.Numero(2, n) != 2) return false;
  if (l.Toma(':')) {
    if (l.Numero(2, s) != 2) return false;
    if (l.Toma('.')) {
      int frac;
      if (l.Numero(9, frac) == 0) return false;
    }
  }
  return true;
}

}  // namespace

Fecha::Fecha(int anio, int mes, int dia, int hora, int minuto, int segundo) {
  if (!PartesValidas(anio, mes, dia, hora, minuto, segundo)) Desborde();
  seg_ =
      (DiasDesdeCivil(anio, mes, dia) - kDiaCero) * kSegDia + hora * 3600 + minuto * 60 + segundo;
}

Fecha Fecha::Valida(int64_t segundos) {
  if (segundos < kMinSeg || segundos > kMaxSeg) Desborde();
  return FromSegundos(segundos);
}

Fecha Fecha::FromSerial(double serial) {
  // The wide limits come before the cast, since converting a NaN or a huge double to an integer is
  // undefined. Valida then applies the exact limits.
  if (!std::isfinite(serial) || serial < -700000.0 || serial > 3000000.0) Desborde();
  double dias = std::trunc(serial);
  // The fraction adds time on either side of zero: -1.25 gives day -1 plus 21600 seconds, or
  // -64800. One that rounds up to 86400 seconds carries into the next day.
  double fraccion = std::fabs(serial - dias);
  int64_t seg = static_cast<int64_t>(std::llround(fraccion * kSegDia));
  return Valida(static_cast<int64_t>(dias) * kSegDia + seg);
}

double Fecha::Serial() const {
  int64_t dias = FloorDiv(seg_, kSegDia);
  double fraccion = static_cast<double>(seg_ - dias * kSegDia) / kSegDia;
  // Mirrors FromSerial: -64800 is day -1 with a fraction of 0.25, written -1.25. Serials before
  // day zero therefore do not sort by time; compare Fecha values instead.
  return dias >= 0 ? static_cast<double>(dias) + fraccion : static_cast<double>(dias) - fraccion;
}

std::optional<Fecha> Fecha::Lee(std::string_view texto) {
  Lector l{texto};
  l.SaltaBlancos();
  int a = 0, b = 0, c = 0, h = 0, n = 0, s = 0;
  size_t inicio = l.i;
  // The length of this first number and the character after it choose between a time alone, the
  // ISO form and day-month-year.
  int da = l.Numero(4, a);
  if (da == 0) return std::nullopt;
  int anio, mes, dia;
  if (l.Ver() == ':') {  // a time alone
    l.i = inicio;
    if (!LeeHora(l, h, n, s)) return std::nullopt;
    anio = 1899, mes = 12, dia = 30;
  } else if (da == 4) {  // ISO: yyyy-mm-dd
    if (!l.Toma('-') || l.Numero(2, b) == 0 || !l.Toma('-') || l.Numero(2, c) == 0)
      return std::nullopt;
    anio = a, mes = b, dia = c;
    // After "T" a time must follow, whereas a blank may simply be trailing. The comma expression
    // skips the blanks and asks for a time only if text remains.
    if (l.Toma('T') || (l.Ver() == ' ' && (l.SaltaBlancos(), !l.Fin()))) {
      if (!LeeHora(l, h, n, s)) return std::nullopt;
    }
  } else {  // day-month-year
    if (da > 2) return std::nullopt;
    char sep = l.Ver();
    if (sep != '/' && sep != '-' && sep != '.') return std::nullopt;
    l.Toma(sep);
    // The second separator must equal the first, so "1/2-2024" is refused.
    if (l.Numero(2, b) == 0 || !l.Toma(sep)) return std::nullopt;
    int dy = l.Numero(4, c);
    if (dy != 2 && dy != 4) return std::nullopt;
    dia = a, mes = b, anio = dy == 2 ? 2000 + c : c;
    if (l.Ver() == ' ') {
      l.SaltaBlancos();
      if (!l.Fin() && !LeeHora(l, h, n, s)) return std::nullopt;
    }
  }
  l.SaltaBlancos();
  // Validating here makes an impossible date return nullopt instead of letting the constructor
  // throw.
  if (!l.Fin() || !PartesValidas(anio, mes, dia, h, n, s)) return std::nullopt;
  return Fecha(anio, mes, dia, h, n, s);
}

Fecha Fecha::Ahora() {
  if (Reloj()) return Reloj()();
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // A leap second can be reported as 60, which the constructor would refuse, so it is cut to 59.
  return Fecha(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
               tm.tm_sec > 59 ? 59 : tm.tm_sec);
}

Fecha Fecha::Hoy() { return Ahora().SoloFecha(); }

void Fecha::FijaReloj(std::function<Fecha()> reloj) { Reloj() = std::move(reloj); }

Fecha::Civil Fecha::Partes() const {
  // Undoes DiasDesdeCivil step by step. Day zero gives z 693899, era 4, doe 109511, yoe 299, doy
  // 304 and mp 9, which is 30/12/1899.
  int64_t z = FloorDiv(seg_, kSegDia) + kDiaCero + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

int Fecha::Anio() const { return Partes().anio; }
int Fecha::Mes() const { return Partes().mes; }
int Fecha::Dia() const { return Partes().dia; }
int64_t Fecha::SegundosDelDia() const { return seg_ - FloorDiv(seg_, kSegDia) * kSegDia; }
int Fecha::Hora() const { return static_cast<int>(SegundosDelDia() / 3600); }
int Fecha::Minuto() const { return static_cast<int>(SegundosDelDia() / 60 % 60); }
int Fecha::Segundo() const { return static_cast<int>(SegundosDelDia() % 60); }

int Fecha::DiaSemana() const {
  // Day zero (30/12/1899) was a Saturday (7).
  int64_t dias = FloorDiv(seg_, kSegDia);
  // The second + 7 and % 7 bring negative remainders back into 0..6: day -8 gives -2, then 5, a
  // Friday.
  int64_t r = ((dias + 6) % 7 + 7) % 7;  // 0 Sunday
  return static_cast<int>(r) + 1;
}

int Fecha::UltimoDiaMes() const {
  Civil c = Partes();
  return DiasDelMes(c.anio, c.mes);
}

Fecha Fecha::SoloFecha() const { return FromSegundos(FloorDiv(seg_, kSegDia) * kSegDia); }

Fecha Fecha::AgregaSegundos(int64_t segundos) const {
  int64_t r;
  if (__builtin_add_overflow(seg_, segundos, &r)) Desborde();
  return Valida(r);
}

Fecha Fecha::AgregaDias(int64_t dias) const {
  int64_t s;
  if (__builtin_mul_overflow(dias, kSegDia, &s)) Desborde();
  return AgregaSegundos(s);
}

Fecha Fecha::AgregaMeses(int64_t meses) const {
  if (meses > 120000 || meses < -120000) Desborde();
  Civil c = Partes();
  // Counting months from year 0 makes the carry a division: 31/01/2024 plus 1 is 24289, so year
  // 2024, remainder 1, February, and the day is cut to 29.
  int64_t total = static_cast<int64_t>(c.anio) * 12 + (c.mes - 1) + meses;
  int64_t anio = FloorDiv(total, 12);
  int mes = static_cast<int>(total - anio * 12) + 1;
  if (anio < 100 || anio > 9999) Desborde();
  int dia = std::min(c.dia, DiasDelMes(anio, mes));
  return FromSegundos((DiasDesdeCivil(anio, mes, dia) - kDiaCero) * kSegDia + SegundosDelDia());
}

Fecha Fecha::AgregaAnios(int64_t anios) const {
  // Keeps the product within the 120000 months that AgregaMeses accepts.
  if (anios > 10000 || anios < -10000) Desborde();
  return AgregaMeses(anios * 12);
}

int64_t Fecha::DiferenciaDias(const Fecha& desde) const {
  return FloorDiv(seg_, kSegDia) - FloorDiv(desde.seg_, kSegDia);
}

std::string Fecha::TextoFecha() const {
  Civil c = Partes();
  return DosDigitos(c.dia) + "/" + DosDigitos(c.mes) + "/" + CuatroDigitos(c.anio);
}

std::string Fecha::TextoFechaCorta() const {
  Civil c = Partes();
  // Lee reads two digits as 20yy, so a 1999 date written this way comes back as 2099.
  return DosDigitos(c.dia) + "/" + DosDigitos(c.mes) + "/" + DosDigitos(c.anio % 100);
}

std::string Fecha::TextoHora() const {
  return DosDigitos(Hora()) + ":" + DosDigitos(Minuto()) + ":" + DosDigitos(Segundo());
}

std::string Fecha::TextoFechaHora() const { return TextoFecha() + " " + TextoHora(); }

std::string Fecha::TextoISO() const {
  Civil c = Partes();
  return CuatroDigitos(c.anio) + "-" + DosDigitos(c.mes) + "-" + DosDigitos(c.dia) + " " +
         TextoHora();
}

std::string Fecha::Texto() const {
  bool sinHora = SegundosDelDia() == 0;
  bool diaCero = FloorDiv(seg_, kSegDia) == 0;
  // Midnight is tested first, so the default value reads "30/12/1899" and not "00:00:00".
  if (sinHora) return TextoFecha();
  if (diaCero) return TextoHora();
  return TextoFechaHora();
}

std::ostream& operator<<(std::ostream& os, const Fecha& f) { return os << f.TextoFechaHora(); }
