// A form finds its controls through its index of names and data fields: the
// same answers as walking every control with a comparison without case,
// also for controls added later and data fields changed after the index was
// first used; and the comparison without case, ASCII or not.
#include <gtest/gtest.h>

#include <string>

#include "platform/cls_controles.h"
#include "platform/encoding.h"
#include "platform/forms/formulario.h"

namespace {

TEST(IndiceControles, NombresIndicesYCamposComoAlRecorrerElFormulario) {
  Formulario f("FrmPrueba");
  f.Agrega(TipoControl::TextBox, "TxtAux1");
  f.AgregaElemento(TipoControl::TextBox, "txtfields", 4).SetDataField(" Cuenta ");
  f.AgregaElemento(TipoControl::TextBox, "TXTFIELDS", 0).SetDataField("Fecha");
  f.AgregaElemento(TipoControl::TextBox, "txtFields", 2).SetDataField("cuenta");
  f.AgregaElemento(TipoControl::TextBox, "Año", 1).SetDataField("Número");

  EXPECT_EQ(f.Busca("txtaux1"), &f.Ctrl("TxtAux1"));
  EXPECT_EQ(f.Busca("TxtAux1", 0), nullptr);
  EXPECT_EQ(f.Busca("txtfields"), nullptr) << "an array has no lone control";
  EXPECT_EQ(f.Busca("AÑO", 1), &f.Ctrl("año", 1));
  EXPECT_EQ(f.Busca("txtfields", 3), nullptr);
  ArregloControles a = f.Arreglo("TxtFields");
  ASSERT_EQ(a.Count(), 3);
  EXPECT_EQ(a.LBound(), 0);
  EXPECT_EQ(a.UBound(), 4);
  std::string orden;
  for (Control* c : a.Elementos()) orden += std::to_string(c->Index());
  EXPECT_EQ(orden, "024");

  ClsControles ctl;
  EXPECT_EQ(ctl.IndiceDataField("CUENTA", a), 2) << "the first in index order";
  EXPECT_EQ(ctl.IndiceDataField(" fecha", a), 0);
  EXPECT_EQ(ctl.IndiceDataField("NÚMERO", f.Arreglo("año")), 1);
  EXPECT_EQ(ctl.IndiceDataField("Numero", f.Arreglo("año")), -1) << "accents count";
  EXPECT_EQ(ctl.IndiceDataField("Letra", a), -1);

  // Added and changed after the index was used: seen at once.
  f.AgregaElemento(TipoControl::TextBox, "txtfields", 1).SetDataField("LETRA");
  EXPECT_EQ(ctl.IndiceDataField("letra", a), 1);
  EXPECT_EQ(a.Count(), 4);
  f.Ctrl("txtfields", 2).SetDataField("Otra");
  EXPECT_EQ(ctl.IndiceDataField("cuenta", a), 4);
  EXPECT_THROW(f.AgregaElemento(TipoControl::TextBox, "TxtFields", 4), std::invalid_argument);
}

TEST(IndiceControles, ComparacionSinCaso) {
  struct Caso {
    const char* a;
    const char* b;
    bool iguales;
  } casos[] = {
      {"", "", true},
      {"abc", "ABC", true},
      {"abc", "abd", false},
      {"abc", "ab", false},
      {"ab", "abc", false},
      {"@", "`", false},
      {"[", "{", false},
      {"Año", "AÑO", true},
      {"año", "ano", false},
      {"xÁy", "XáY", true},
      {"ÁB", "áb", true},
      {"a\xff", "A\xff", true},
      {"a\xff", "a\xfe", false},
  };
  for (const Caso& c : casos) EXPECT_EQ(IgualesSinCaso(c.a, c.b), c.iguales) << c.a << " " << c.b;
}

}  // namespace
