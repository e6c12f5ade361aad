// The delivery data dialog on the demo database: what "&Aceptar" refuses
// (a text that is no date, an empty driver when the setting asks for one),
// the driver's check against MA_CHOFERES, and the cancel.
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/tipos_formulario.h"
#include "sales/frmdatosreparto.h"
#include "tests/sales/pantalla_ventas_prueba.h"

namespace prueba {
namespace {

class DatosReparto : public PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    Ejecutar("INSERT INTO MA_CHOFERES (CODIGO, APELLIDO, NOMBRES) VALUES ('  7', 'GOMEZ', 'ANA')");
  }
  // The operator types the boxes and presses "&Aceptar".
  bool Acepta(const std::string& fecha, const std::string& chofer) {
    FrmDatosReparto d;
    d.Carga();
    d.Caja("FechaEntrega").SetText(fecha);
    d.Caja("Chofer").SetText(chofer);
    d.Pulsa(d.Ctrl("CmdAceptar"));
    return d.Aceptar;
  }
};

struct CasoAceptar {
  const char* obligatorio;  // setting CHOFER_OBLIGATORIO_REPARTO
  const char* fecha;
  const char* chofer;
  const char* aviso;  // fragment of the refusal, "" when accepted
};

TEST_F(DatosReparto, AceptarRechazaLaFechaMalaYElChoferFaltanteSoloConSI) {
  const CasoAceptar casos[] = {
      {"", "", "", ""},
      {"", "20/03/2026", "", ""},
      {"", "32/03/2026", "  7", "Fecha Incorrecta"},
      {"", "mañana", "", "Fecha Incorrecta"},
      {"si", "20/03/2026", " ", "Debe informar el chofer/reparto!"},
      {"SI", "", "", "Debe informar el chofer/reparto!"},
      {"SI", "", "  7", ""},
      // Other yes-words leave the driver optional; a driver typed without
      // confirming it is still looked up on acceptance.
      {"S", "", "", ""},
      {"1", "", "", ""},
      {"SI", "", "999", "El Chofer informado no Existe!!!"},
      {"", "", "7' OR '1'='1", "El Chofer informado no Existe!!!"},
  };
  for (const CasoAceptar& c : casos) {
    SCOPED_TRACE(std::string(c.obligatorio) + "|" + c.fecha + "|" + c.chofer);
    Ajuste("CHOFER_OBLIGATORIO_REPARTO", c.obligatorio);
    operador.Limpia();
    if (*c.aviso) operador.Responde(msg::OK, c.aviso);
    EXPECT_EQ(Acepta(c.fecha, c.chofer), *c.aviso == 0);
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(operador.Mostrados().size(), *c.aviso ? 1u : 0u);
  }
}

TEST_F(DatosReparto, ElChoferConfirmadoSeBuscaYMuestraSuNombre) {
  FrmDatosReparto d;
  d.Carga();
  Control& chofer = d.Caja("Chofer");
  chofer.SetText("  7");
  d.CampoValida(chofer);
  EXPECT_FALSE(d.lHayError);
  EXPECT_EQ(d.Ctrl("LblChofer").Caption(), "GOMEZ ANA");
  // An unknown code is refused and the name stays; Enter keeps the focus there.
  operador.Responde(msg::OK, "El Chofer informado no Existe!!!");
  chofer.SetText("O'1");
  int enter = tecla::Enter;
  chofer.KeyDown(enter, 0);
  EXPECT_TRUE(d.lHayError);
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al operador...");
  EXPECT_EQ(d.Ctrl("LblChofer").Caption(), "GOMEZ ANA");
  chofer.SetText("");
  d.CampoValida(chofer);
  EXPECT_FALSE(d.lHayError);
  EXPECT_EQ(d.Ctrl("LblChofer").Caption(), "...");
  // A date box: empty passes, a text that is no date does not.
  Control& fecha = d.Caja("FechaEntrega");
  d.CampoValida(fecha);
  EXPECT_FALSE(d.lHayError);
  operador.Responde(msg::OK, "La Fecha Ingresada no es válida!!!");
  fecha.SetText("30/02/2026");
  d.CampoValida(fecha);
  EXPECT_TRUE(d.lHayError);
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(DatosReparto, CancelarYLaCruzDejanAceptarEnFalsoYLoEscrito) {
  FrmDatosReparto d;
  d.Carga();
  d.Aceptar = true;
  d.Caja("Lugar1").SetText("DEPOSITO NORTE");
  d.Pulsa(d.Ctrl("CmdCancelar"));
  EXPECT_FALSE(d.Aceptar);
  EXPECT_TRUE(d.Cargado());
  EXPECT_EQ(d.Caja("Lugar1").Text(), "DEPOSITO NORTE");
  d.Aceptar = true;
  EXPECT_FALSE(d.Descarga(modo_descarga::Cerrado)) << "the close box only hides it";
  EXPECT_FALSE(d.Aceptar);
  // F5 in a place line (no look-up) does nothing.
  EXPECT_EQ(d.Caja("Lugar2").Tag(), "");
  EXPECT_EQ(d.Caja("Chofer").Tag(), "MA_CHOFERES");
  EXPECT_EQ(d.Caja("Chofer").MaxLength(), 4);
  EXPECT_EQ(d.Caja("Lugar1").MaxLength(), 100);
}

}  // namespace
}  // namespace prueba
