// The family mark-up rule of the whole-voucher check, as a table: which
// voucher types it reaches, the real mark-up worked out from cost, price and
// discount, and what a line below its family's base does to each type.
#include <gtest/gtest.h>

#include <string>

#include "sales/checks/regla_mark_up.h"

namespace {

TipoImporte Imp(const char* texto) { return TipoImporte::FromTexto(texto); }

struct CasoAplica {
  const char* tc;
  bool pideClave, usaMarkUpBase, aplica;
};

TEST(ReglaMarkUp, LosTiposQueAlcanza) {
  const CasoAplica casos[] = {
      {"FC", true, false, true},   {"NP", true, false, true},  {"ND", true, false, true},
      {"RM", true, false, true},   {"FP", true, false, true},  {"fc", true, false, true},
      {"TK", true, false, false},  {"NC", true, false, false}, {"TKFC", true, false, false},
      {"FC", false, false, false}, {"TK", false, true, true},  {"NC", false, true, true},
  };
  for (const CasoAplica& c : casos) {
    EXPECT_EQ(ReglaMarkUp::Aplica(c.tc, c.pideClave, c.usaMarkUpBase), c.aplica)
        << c.tc << " clave " << c.pideClave << " markup " << c.usaMarkUpBase;
  }
}

struct CasoReal {
  const char *costo, *precio, *descuento, *real;
};

TEST(ReglaMarkUp, MarkUpRealDeCostoPrecioYDescuento) {
  const CasoReal casos[] = {
      {"100", "130", "10", "20"},     // (130 - 10) / 100 - 1 = 20 %
      {"100", "125", "0", "25"},      //
      {"80", "100", "0", "25"},       // 100 / 80 = 1,25
      {"3", "4", "0", "33,3333"},     // 33,333... read back with four decimals
      {"3", "5", "0", "66,6667"},     // half to even at the fourth decimal
      {"100", "90", "0", "-10"},      // sold under cost
      {"0", "130", "0", "100"},       // no cost: taken as 100
      {"-5", "130", "0", "100"},      //
      {"100", "0", "0", "100"},       // no price: taken as 100
      {"100", "130", "130", "-100"},  // the whole price discounted
  };
  for (const CasoReal& c : casos) {
    EXPECT_EQ(ReglaMarkUp::MarkUpReal(Imp(c.costo), Imp(c.precio), Imp(c.descuento)), Imp(c.real))
        << c.costo << " " << c.precio << " " << c.descuento;
  }
}

using Aviso = ReglaMarkUp::Aviso;

struct CasoDecision {
  const char* tc;
  bool pideClave, bloqueadoAntes;
  const char *real, *base;
  bool rechaza, bloqueado;
  Aviso aviso;
  bool marca;
};

TEST(ReglaMarkUp, QueHaceUnaLineaBajoLaBaseSegunElTipo) {
  const CasoDecision casos[] = {
      // Invoice and delivery note: refused, told unless the password guards the mark-up.
      {"FC", false, false, "10", "30", true, false, Aviso::Mensaje, false},
      {"RM", false, false, "10", "30", true, false, Aviso::Mensaje, false},
      {"FC", true, false, "10", "30", true, false, Aviso::Ninguno, true},
      {"RM", true, false, "10", "30", true, false, Aviso::Ninguno, true},
      // Order: saved blocked, with the blocking sentence, password or not.
      {"NP", false, false, "10", "30", false, true, Aviso::MensajeBloqueo, false},
      {"NP", true, false, "10", "30", false, true, Aviso::MensajeBloqueo, false},
      {"NP", true, true, "10", "30", false, true, Aviso::MensajeBloqueo, false},
      // Debit note, proforma, ticket: told, or silently marked with the password.
      {"ND", true, false, "10", "30", false, false, Aviso::Ninguno, true},
      {"FP", true, false, "10", "30", false, false, Aviso::Ninguno, true},
      {"TK", false, false, "10", "30", false, false, Aviso::Mensaje, false},
      // Equal passes; above passes; a base of 0 is no base. The block stays.
      {"FC", false, false, "30", "30", false, false, Aviso::Ninguno, false},
      {"FC", false, false, "29,9999", "30", true, false, Aviso::Mensaje, false},
      {"NP", false, true, "45", "30", false, true, Aviso::Ninguno, false},
      {"FC", false, false, "-10", "0", false, false, Aviso::Ninguno, false},
  };
  for (const CasoDecision& c : casos) {
    const ReglaMarkUp::Decision d =
        ReglaMarkUp::Decide(c.tc, c.pideClave, c.bloqueadoAntes, Imp(c.real), Imp(c.base));
    const std::string caso = std::string(c.tc) + " clave " + (c.pideClave ? "si" : "no") +
                             " real " + c.real + " base " + c.base;
    EXPECT_EQ(d.Rechaza, c.rechaza) << caso;
    EXPECT_EQ(d.Bloqueado, c.bloqueado) << caso;
    EXPECT_EQ(d.aviso, c.aviso) << caso;
    EXPECT_EQ(d.Marca, c.marca) << caso;
  }
}

}  // namespace
