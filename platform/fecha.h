// Fecha: a date and time of day with second precision (the system's Date).
//
// Held as seconds from 30/12/1899 00:00:00, the day the stored serial
// numbers count from, so Serial() and FromSerial() convert exactly (to the
// second). Years 100 to 9999 are valid; the default value is that day zero
// (the empty date). No time zone: a Fecha is the shop's wall clock.
//
// Texts, always day-month-year and independent of the process locale:
//   "dd/mm/yyyy"           TextoFecha()
//   "dd/mm/yy"             TextoFechaCorta()
//   "dd/mm/yyyy hh:nn:ss"  TextoFechaHora()
//   "YYYY-MM-DD HH:MM:SS"  TextoISO(), the database storage form
//   Texto()                the text of a date value: the date alone
//                          at midnight, the time alone on day zero, else both.
// Lee() reads those forms back (see there); two-digit years are 20yy and an
// impossible date (31/02/2024) is refused.
//
// Ahora() and Hoy() come from a clock that tests can set (FijaReloj).
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

class Fecha {
 public:
  constexpr Fecha() = default;
  // Throws ErrorEjecucion(errnum::Overflow) for an impossible date or time
  // (month 13, 31/02, year outside 100..9999, hour 24...).
  Fecha(int anio, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0);

  // The serial number: whole days since 30/12/1899, time as the fraction
  // (for days before it the fraction still adds time: -1,25 is 29/12/1899 06:00).
  static Fecha FromSerial(double serial);  // rounded to the second; Overflow outside the years
  double Serial() const;
  static constexpr Fecha FromSegundos(int64_t s) {
    Fecha f;
    f.seg_ = s;
    return f;
  }
  constexpr int64_t Segundos() const { return seg_; }  // seconds from day zero

  // Reads a date text: "d/m/yy", "dd/mm/yyyy" ("-" or "." also separate the
  // parts), optionally followed by " h:nn" or " h:nn:ss"; the ISO form
  // "yyyy-mm-dd[ hh:nn[:ss[.fff]]]" (also with "T"); or a time alone
  // ("hh:nn[:ss]", on day zero). Blanks around are ignored. nullopt for
  // anything else, an impossible date included.
  static std::optional<Fecha> Lee(std::string_view texto);
  static bool EsFecha(std::string_view texto) { return Lee(texto).has_value(); }

  // The clock. Ahora(): now, local wall time, whole seconds; Hoy(): today at 00:00.
  static Fecha Ahora();
  static Fecha Hoy();
  // Replaces the clock (tests); an empty function restores the system clock.
  static void FijaReloj(std::function<Fecha()> reloj);

  int Anio() const;
  int Mes() const;
  int Dia() const;
  int Hora() const;
  int Minuto() const;
  int Segundo() const;
  // 1 Sunday .. 7 Saturday, as Weekday counts with its default.
  int DiaSemana() const;
  int UltimoDiaMes() const;  // 28..31, of this date's month
  Fecha SoloFecha() const;   // the same day at 00:00:00
  int64_t SegundosDelDia() const;

  // Arithmetic; each throws Overflow when the result leaves the years 100..9999.
  Fecha AgregaDias(int64_t dias) const;
  Fecha AgregaSegundos(int64_t segundos) const;
  // Months and years keep the day, cut to the last day of the target month
  // (31/01 + 1 month is 28/02 or 29/02), and keep the time.
  Fecha AgregaMeses(int64_t meses) const;
  Fecha AgregaAnios(int64_t anios) const;
  // Calendar days from `desde` to this (midnights crossed), and seconds.
  int64_t DiferenciaDias(const Fecha& desde) const;
  int64_t DiferenciaSegundos(const Fecha& desde) const { return seg_ - desde.seg_; }

  std::string TextoFecha() const;
  std::string TextoFechaCorta() const;
  std::string TextoFechaHora() const;
  std::string TextoHora() const;  // "hh:nn:ss"
  std::string TextoISO() const;
  std::string Texto() const;

  friend constexpr bool operator==(const Fecha&, const Fecha&) = default;
  friend constexpr std::strong_ordering operator<=>(const Fecha&, const Fecha&) = default;
  // Writes TextoFechaHora() (for test messages and logs).
  friend std::ostream& operator<<(std::ostream& os, const Fecha& f);

 private:
  struct Civil {
    int anio, mes, dia;
  };
  Civil Partes() const;
  static Fecha Valida(int64_t segundos);  // Overflow outside the years 100..9999

  int64_t seg_ = 0;
};
