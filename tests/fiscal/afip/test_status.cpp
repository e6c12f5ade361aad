// The request status window: the test-environment mark, the animated dots,
// the lines kept while hidden, the fresh window after an unload.
#include <gtest/gtest.h>

#include "tests/fiscal/afip/prueba_afip.h"

namespace {

using prueba::PruebaAfip;

TEST(AmbienteDePrueba, DireccionesDeLosServicios) {
  const std::pair<const char*, bool> casos[] = {
      {"https://wsaahomo.afip.gov.ar/ws/services/LoginCms", true},
      {"https://WSWHOMO.AFIP.GOV.AR/wsfev1/service.asmx", true},
      {"http://127.0.0.1:8443/wsfev1/service.asmx", true},
      {"https://localhost/wsfev1", true},
      {"https://servicios1.afip.gov.ar/wsfev1/service.asmx", false},
      {"https://wsaa.afip.gov.ar/ws/services/LoginCms", false},
      {"homo.afip.gov.ar", false},  // only after the first character
  };
  for (const auto& [url, prueba] : casos)
    EXPECT_EQ(FrmStatusPeticionRentas::EsAmbienteDePrueba(url), prueba) << url;
}

class Ventana : public PruebaAfip {};

TEST_F(Ventana, ProduccionPuntosYLineas) {
  Cambia("WSFE_URL", "https://servicios1.afip.gov.ar/wsfev1/service.asmx");
  FrmStatusPeticionRentas& v = frmStatusPeticionRentas();
  v.agregaMensaje("antes de mostrarse");
  EXPECT_EQ(v.LblModo.Caption(), "MODO PRODUCCION");
  EXPECT_EQ(v.BackColor(), color::Blanco);
  v.Show(false);
  std::vector<std::string> puntos;
  for (int i = 0; i < 6; ++i) {
    host.Avanza(500);
    puntos.push_back(v.lblProgress.Caption());
  }
  EXPECT_EQ(puntos, (std::vector<std::string>{"", ".", "..", "...", "", "."}));
  for (int i = 0; i < 40; ++i) v.agregaMensaje("linea " + std::to_string(i));
  EXPECT_EQ(v.txtDisplay.Text().rfind("antes de mostrarse\r\nlinea 0\r\n", 0), 0u);
  EXPECT_EQ(v.txtDisplay.SelStart(), static_cast<int>(v.txtDisplay.Text().size()));  // all ASCII
  // Hidden it keeps its lines; unloaded, the next use starts empty.
  v.Hide();
  EXPECT_NE(frmStatusPeticionRentas().txtDisplay.Text().find("linea 39"), std::string::npos);
  frmStatusPeticionRentas().Descarga();
  EXPECT_EQ(frmStatusPeticionRentas().txtDisplay.Text(), "");
}

TEST_F(Ventana, LaDireccionSeLeeSinLosBlancosDeSusExtremos) {
  const std::pair<const char*, const char*> casos[] = {
      {"   https://wswhomo.afip.gov.ar/wsfev1/service.asmx  ", "AMBIENTE DE PRUEBA"},
      {"  homo.afip.gov.ar", "MODO PRODUCCION"},  // the mark at its first character
      // Blanks inside the address stay: they do not join "ho mo" into the mark.
      {"https://servicios1.afip.gov.ar/ho mo/service.asmx", "MODO PRODUCCION"},
  };
  for (const auto& [url, modo] : casos) {
    Cambia("WSFE_URL", url);
    FrmStatusPeticionRentas& v = frmStatusPeticionRentas();
    v.Carga();
    EXPECT_EQ(v.LblModo.Caption(), modo) << url;
    v.Descarga();
  }
}

TEST_F(Ventana, AmbienteDePruebaEnRojo) {
  FrmStatusPeticionRentas& v = frmStatusPeticionRentas();
  v.Carga();
  EXPECT_EQ(v.LblModo.Caption(), "AMBIENTE DE PRUEBA");
  EXPECT_EQ(v.BackColor(), color::Rojo);
}

}  // namespace
