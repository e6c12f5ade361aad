// Dates as the embedded database keeps them: ISO text 'YYYY-MM-DD HH:MM:SS'.
//
// Statements carry dates as texts in the shop's regional form, day before
// month ('25/12/2024', '25/12/24 10:30', '25-12-2024 10:30:00 p.m.'), as Jet
// literals (#25/12/2024#) or already in ISO form; where such a text meets a
// date (a date column, variable or function; see dialecto_sqlite.h) it is
// turned into the stored form before it reaches the engine, so that
// comparisons and sorting of the stored text follow the calendar, and where it
// meets a text column it is stored as written. Two-digit years are 20yy.
// The SQL functions of the dialect (DATEPART, DATEADD, CONVERT ...) read and
// write dates through these routines too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct PartesFecha {
  int anio = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
};

class FechaSql {
 public:
  // Reads a date in any of the forms above, or unseparated 'YYYYMMDD' when
  // `compacta` is true. False when the text is not a valid date.
  static bool Leer(std::string_view texto, PartesFecha& p, bool compacta = false);
  // The stored form of `texto` when it is a date in a statement (the regional
  // form, ISO with or without time, Jet's inner text); false leaves `iso` as is.
  static bool Normalizar(std::string_view texto, std::string& iso);
  // 'YYYY-MM-DD HH:MM:SS'.
  static std::string Iso(const PartesFecha& p);
  static bool Valida(const PartesFecha& p);
  // Days since 1 January 1970 (may be negative) and back.
  static int64_t DiaJuliano(int anio, int mes, int dia);
  static void DesdeDia(int64_t dias, PartesFecha& p);
  // Seconds since 1970-01-01 00:00:00 of the local calendar, and back.
  static int64_t Segundos(const PartesFecha& p);
  static void DesdeSegundos(int64_t s, PartesFecha& p);
  // 1 = Sunday ... 7 = Saturday, as SQL Server's DATEPART(dw) with its default first day.
  static int DiaDeSemana(const PartesFecha& p);
  // The local date and time now: the program's clock (Fecha::Ahora), which
  // tests set with Fecha::FijaReloj, so the server's "now" is the program's.
  static PartesFecha Ahora();
  // The same instant in UTC, by the zone's rules for that local time.
  static PartesFecha AhoraUtc();
};
