// The voucher's life: every stage against every step, allowed or refused,
// and a refused step leaving the stage as it was with its reason.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>

#include "voucher/vida_comprobante.h"

namespace {

using E = VidaComprobante::Etapa;
using P = VidaComprobante::Paso;

constexpr E kEtapas[] = {E::Nuevo,    E::Grabado, E::Autorizado,     E::ImpresoFiscal, E::Impreso,
                         E::Ajustado, E::Anulado, E::EnModificacion, E::ErrorFiscal};
constexpr P kPasos[] = {P::Graba,  P::Autoriza, P::ImprimeFiscal, P::Imprime,
                        P::Ajusta, P::Anula,    P::Modifica,      P::FallaFiscal};

// The allowed moves; every other pair of stage and step is refused.
const std::map<std::pair<E, P>, E>& Permitidas() {
  static const std::map<std::pair<E, P>, E> t = {
      {{E::Nuevo, P::Graba}, E::Grabado},
      {{E::EnModificacion, P::Graba}, E::Grabado},
      {{E::Grabado, P::Autoriza}, E::Autorizado},
      {{E::Grabado, P::ImprimeFiscal}, E::ImpresoFiscal},
      {{E::Grabado, P::Imprime}, E::Impreso},
      {{E::Autorizado, P::Imprime}, E::Impreso},
      {{E::Impreso, P::Imprime}, E::Impreso},
      {{E::ImpresoFiscal, P::Ajusta}, E::Ajustado},
      {{E::Grabado, P::FallaFiscal}, E::ErrorFiscal},
      {{E::ErrorFiscal, P::Anula}, E::Anulado},
      {{E::Grabado, P::Anula}, E::Anulado},
      {{E::Impreso, P::Anula}, E::Anulado},
      {{E::EnModificacion, P::Anula}, E::Anulado},
      {{E::Grabado, P::Modifica}, E::EnModificacion},
      {{E::Impreso, P::Modifica}, E::EnModificacion},
  };
  return t;
}

Resultado Da(VidaComprobante& v, P p) {
  switch (p) {
    case P::Graba:
      return v.Graba();
    case P::Autoriza:
      return v.Autoriza();
    case P::ImprimeFiscal:
      return v.ImprimeFiscal();
    case P::Imprime:
      return v.Imprime();
    case P::Ajusta:
      return v.Ajusta();
    case P::Anula:
      return v.Anula();
    case P::Modifica:
      return v.Modifica();
    case P::FallaFiscal:
      return v.FallaFiscal();
  }
  return Resultado::Falla("prueba", "paso desconocido");
}

TEST(VidaComprobante, CadaEtapaContraCadaPaso) {
  for (E desde : kEtapas) {
    for (P paso : kPasos) {
      const auto it = Permitidas().find({desde, paso});
      const std::optional<E> esperado =
          it == Permitidas().end() ? std::nullopt : std::optional<E>(it->second);
      SCOPED_TRACE(std::string(VidaComprobante::Nombre(desde)) + " / " +
                   VidaComprobante::Nombre(paso));
      EXPECT_EQ(VidaComprobante::Destino(desde, paso), esperado);
      VidaComprobante v(desde);
      EXPECT_EQ(v.Permite(paso), esperado.has_value());
      const Resultado r = Da(v, paso);
      EXPECT_EQ(r.Correcto(), esperado.has_value());
      EXPECT_EQ(v.Actual(), esperado.value_or(desde));
      if (!r) {
        EXPECT_NE(r.Rutina().find("VidaComprobante"), std::string::npos);
        EXPECT_NE(r.Descripcion().find(VidaComprobante::Nombre(desde)), std::string::npos);
      }
    }
  }
}

TEST(VidaComprobante, CaminosDeUnaVenta) {
  // An electronic invoice: saved, authorised, printed, never annulled by removal.
  VidaComprobante e;
  EXPECT_FALSE(e.Guardado());
  ASSERT_TRUE(e.Graba());
  ASSERT_TRUE(e.Autoriza());
  EXPECT_FALSE(e.Anula());
  ASSERT_TRUE(e.Imprime());
  EXPECT_TRUE(e.Guardado());
  // A ticket on the fiscal printer whose totals were taken from the printer.
  VidaComprobante f;
  ASSERT_TRUE(f.Graba());
  ASSERT_TRUE(f.ImprimeFiscal());
  ASSERT_TRUE(f.Ajusta());
  EXPECT_FALSE(f.Modifica());
  // A failed fiscal printing annuls the saved voucher.
  VidaComprobante a;
  ASSERT_TRUE(a.Graba());
  ASSERT_TRUE(a.Anula());
  EXPECT_FALSE(a.Guardado());
  EXPECT_FALSE(a.Graba());
  // The fiscal printer fails: stored but not issued until it is annulled;
  // an annulment that failed leaves it there, on the screen for correction.
  VidaComprobante p;
  ASSERT_TRUE(p.Graba());
  ASSERT_TRUE(p.FallaFiscal());
  EXPECT_FALSE(p.Guardado());
  EXPECT_FALSE(p.Imprime());
  EXPECT_FALSE(p.Modifica());
  ASSERT_TRUE(p.Anula());
  EXPECT_EQ(p.Actual(), E::Anulado);
  // An authorised voucher never reaches the fiscal printer, nor its failure.
  VidaComprobante q(E::Autorizado);
  EXPECT_FALSE(q.Permite(P::ImprimeFiscal));
  EXPECT_FALSE(q.FallaFiscal());
  // A new voucher on the screen starts again.
  a.Reinicia();
  EXPECT_EQ(a.Actual(), E::Nuevo);
}

}  // namespace
