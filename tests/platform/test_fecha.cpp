// Dates: texts both ways, serials, calendar arithmetic, the settable clock.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/error_info.h"
#include "platform/fecha.h"

namespace {

TEST(Fecha, LeeFormasValidas) {
  // Day comes first unless the text starts with a four-digit year. Fractions of a second are
  // dropped, not rounded, and a time alone falls on 1899-12-30, the day with serial 0.
  struct Caso {
    const char* texto;
    const char* iso;
  } casos[] = {
      {"05/03/2024", "2024-03-05 00:00:00"},
      {"5/3/24", "2024-03-05 00:00:00"},
      {"29/02/2024", "2024-02-29 00:00:00"},
      {"31/12/99", "2099-12-31 00:00:00"},  // two-digit years are 20yy
      {"05-03-2024", "2024-03-05 00:00:00"},
      {"05.03.2024", "2024-03-05 00:00:00"},
      {" 05/03/2024 14:30:05 ", "2024-03-05 14:30:05"},
      {"05/03/2024 7:05", "2024-03-05 07:05:00"},
      {"2024-03-05", "2024-03-05 00:00:00"},
      {"2024-03-05 14:30:05", "2024-03-05 14:30:05"},
      {"2024-03-05T14:30:05", "2024-03-05 14:30:05"},
      {"2024-03-05 14:30:05.123", "2024-03-05 14:30:05"},
      {"14:30", "1899-12-30 14:30:00"},
      {"23:59:59", "1899-12-30 23:59:59"},
  };
  for (const Caso& c : casos) {
    auto f = Fecha::Lee(c.texto);
    // ASSERT rather than EXPECT, because f is dereferenced next.
    ASSERT_TRUE(f) << c.texto;
    EXPECT_EQ(f->TextoISO(), c.iso) << c.texto;
  }
}

TEST(Fecha, RechazaTextosMalos) {
  // Mostly near misses: days that a month lacks, a three-digit year, a year below 100, mixed
  // separators, slashes in year-first order, an hour without minutes, a point without digits after
  // it. The last one starts with a full-width digit, which does not count as a digit.
  const char* malos[] = {"",
                         "   ",
                         "31/02/2024",
                         "29/02/2023",
                         "00/01/2024",
                         "01/13/2024",
                         "32/01/2024",
                         "1/1/024",
                         "1/1",
                         "abc",
                         "01/01/2024x",
                         "01/01/2024 25:00",
                         "01/01/2024 10:61",
                         "36:30",
                         "2024-02-30",
                         "2024/03/05",
                         "01/01-2024",
                         "-1/01/2024",
                         "01/01/0099",
                         "10:5",
                         "01/01/2024 10",
                         "2024-03-05 14:30:05.",
                         "１/1/2024"};
  for (const char* m : malos) EXPECT_FALSE(Fecha::Lee(m)) << m;
}

TEST(Fecha, TextosYPartes) {
  Fecha f(2024, 3, 5, 14, 30, 5);
  EXPECT_EQ(f.TextoFecha(), "05/03/2024");
  EXPECT_EQ(f.TextoFechaCorta(), "05/03/24");
  EXPECT_EQ(f.TextoFechaHora(), "05/03/2024 14:30:05");
  EXPECT_EQ(f.TextoISO(), "2024-03-05 14:30:05");
  // Texto shows only the parts that matter: no time at midnight, no date on day zero, otherwise
  // both.
  EXPECT_EQ(f.Texto(), "05/03/2024 14:30:05");
  EXPECT_EQ(f.SoloFecha().Texto(), "05/03/2024");
  EXPECT_EQ(Fecha::Lee("14:30")->Texto(), "14:30:00");
  EXPECT_EQ(f.Anio(), 2024);
  EXPECT_EQ(f.Mes(), 3);
  EXPECT_EQ(f.Dia(), 5);
  EXPECT_EQ(f.Hora(), 14);
  EXPECT_EQ(f.Minuto(), 30);
  EXPECT_EQ(f.Segundo(), 5);
  // Sunday is 1 and Saturday is 7.
  EXPECT_EQ(f.DiaSemana(), 3);  // Tuesday
  EXPECT_EQ(Fecha(2024, 3, 3).DiaSemana(), 1);
  EXPECT_EQ(Fecha(1899, 12, 30).DiaSemana(), 7);
  // Lies before day zero, so the weekday must also come out right for a negative day number.
  EXPECT_EQ(Fecha(1800, 1, 1).DiaSemana(), 4);  // Wednesday
  EXPECT_EQ(Fecha(2024, 2, 10).UltimoDiaMes(), 29);
  EXPECT_EQ(Fecha(2023, 2, 10).UltimoDiaMes(), 28);
  // 1900 is not a leap year but 2000 is: a century year must divide by 400.
  EXPECT_EQ(Fecha(1900, 2, 1).UltimoDiaMes(), 28);
  EXPECT_EQ(Fecha(2000, 2, 1).UltimoDiaMes(), 29);
  EXPECT_THROW(Fecha(2023, 2, 29), ErrorEjecucion);
  EXPECT_THROW(Fecha(2023, 1, 1, 24), ErrorEjecucion);
}

TEST(Fecha, SerialComoElOriginal) {
  // The whole part counts days from 1899-12-30 and the fraction is the time of day, which runs
  // forward even for negative serials. So -1.25 is one day back, 1899-12-29, plus a quarter of a
  // day: 06:00.
  struct Caso {
    double serial;
    const char* iso;
  } casos[] = {
      {0.0, "1899-12-30 00:00:00"},       {1.0, "1899-12-31 00:00:00"},
      {2.0, "1900-01-01 00:00:00"},       {45356.0, "2024-03-05 00:00:00"},
      {45356.5, "2024-03-05 12:00:00"},   {-1.25, "1899-12-29 06:00:00"},
      {-2.5, "1899-12-28 12:00:00"},      {2958465.999988426, "9999-12-31 23:59:59"},
      {-657434.0, "0100-01-01 00:00:00"},
  };
  for (const Caso& c : casos) {
    Fecha f = Fecha::FromSerial(c.serial);
    EXPECT_EQ(f.TextoISO(), c.iso) << c.serial;
    // The tolerance of 1e-9 days is under a tenth of a millisecond, far finer than the one-second
    // step of a Fecha.
    EXPECT_NEAR(f.Serial(), c.serial, 1e-9) << c.iso;
  }
  // This serial is the day after 9999-12-31. NaN gets its own check because it compares false with
  // any limit.
  EXPECT_THROW(Fecha::FromSerial(2958466.0), ErrorEjecucion);
  EXPECT_THROW(Fecha::FromSerial(std::nan("")), ErrorEjecucion);
}

TEST(Fecha, Aritmetica) {
  Fecha f(2024, 1, 31, 10, 0, 0);
  // The day is cut back to the last one of the target month and the time is kept: 31 January plus
  // one month gives 29 February in 2024, plus 13 gives 28 February in 2025.
  EXPECT_EQ(f.AgregaMeses(1).TextoFechaHora(), "29/02/2024 10:00:00");
  EXPECT_EQ(f.AgregaMeses(13).TextoFecha(), "28/02/2025");
  EXPECT_EQ(f.AgregaMeses(-2).TextoFecha(), "30/11/2023");
  EXPECT_EQ(Fecha(2024, 2, 29).AgregaAnios(1).TextoFecha(), "28/02/2025");
  EXPECT_EQ(f.AgregaDias(1).TextoFecha(), "01/02/2024");
  EXPECT_EQ(f.AgregaDias(-31).TextoFecha(), "31/12/2023");
  EXPECT_EQ(f.AgregaSegundos(14 * 3600).TextoFechaHora(), "01/02/2024 00:00:00");
  // Calendar days are counted, not spans of 24 hours. Barely more than one day passes here, but
  // two midnights are crossed because of 29 February.
  EXPECT_EQ(Fecha(2024, 3, 1).DiferenciaDias(Fecha(2024, 2, 28, 23, 59, 59)), 2);
  EXPECT_EQ(Fecha(2024, 2, 28).DiferenciaDias(Fecha(2024, 3, 1)), -2);
  EXPECT_EQ(Fecha(2024, 1, 1, 0, 0, 10).DiferenciaSegundos(Fecha(2023, 12, 31, 23, 59, 50)), 20);
  EXPECT_THROW(Fecha(9999, 12, 31).AgregaDias(1), ErrorEjecucion);
  EXPECT_THROW(Fecha(100, 1, 1).AgregaMeses(-1), ErrorEjecucion);
  // A count this large must end in the same error, not in an integer overflow while adding.
  EXPECT_THROW(f.AgregaDias(INT64_MAX), ErrorEjecucion);
  EXPECT_LT(Fecha(2024, 1, 1), Fecha(2024, 1, 1, 0, 0, 1));
}

TEST(Fecha, RelojFijadoPorLaPrueba) {
  // Ahora and Hoy both read this clock, Hoy with the time removed.
  Fecha::FijaReloj([] { return Fecha(2024, 5, 6, 7, 8, 9); });
  EXPECT_EQ(Fecha::Ahora().TextoFechaHora(), "06/05/2024 07:08:09");
  EXPECT_EQ(Fecha::Hoy().TextoFechaHora(), "06/05/2024 00:00:00");
  // The clock is shared by the whole process, so the real one must return before other tests run.
  Fecha::FijaReloj(nullptr);
  EXPECT_GE(Fecha::Ahora().Anio(), 2024);
}

}  // namespace
