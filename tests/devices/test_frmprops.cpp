// The scale settings form: what it shows from the stores, what Aceptar
// writes for an administrator and for anyone else, settings the port cannot
// take, and the limit boxes' validation.
#include <gtest/gtest.h>

#include "devices/ajustes_balanza.h"
#include "devices/frmprops.h"
#include "session/mod_global.h"
#include "tests/devices/dispositivos_prueba.h"

namespace {

// Opens the scale settings form on prepared settings, changes its controls and reads the stores
// back after Aceptar or F2. Port settings are read through ajustes_balanza, while the limits are
// checked as rows of TA_CONFIGURACION. What gets written depends on gDB().gEsAdmin, which a test
// sets before opening the form because the warning to other users already comes up then. Expected
// messages are queued in advance, and SinPendientes confirms that they were shown.
class Props : public prueba::PruebaDispositivos {
 protected:
  frmProps& Abre() {
    // The new form is built before the assignment destroys the old one, so tests that open it
    // twice close the first form beforehand, by saving or with Descarga.
    f = std::make_unique<frmProps>(ctx, srv);
    f->Show(false);
    return *f;
  }
  void TearDown() override {
    if (f && f->Cargado()) f->Descarga();
    f.reset();
    PruebaDispositivos::TearDown();
  }
  std::string Texto(const char* nombre) { return f->Ctrl(nombre).Text(); }
  static void Elige(Control& c, const std::string& texto) {
    for (int i = 0; i < c.ListCount(); ++i)
      if (c.List(i) == texto) return c.SetListIndex(i), void();
    // A text that is not in the list is typed into the box instead.
    c.SetText(texto);
  }
  std::unique_ptr<frmProps> f;
};

TEST_F(Props, SinNadaGuardadoMuestraLosValoresPorDefecto) {
  Abre();
  EXPECT_EQ(Texto("cboPort"), "COM1");
  EXPECT_EQ(Texto("cboSpeed"), "9600");
  EXPECT_EQ(Texto("cboParity"), "None");
  EXPECT_EQ(Texto("cboDataBits"), "8");
  EXPECT_EQ(Texto("cboStopBits"), "1");
  EXPECT_EQ(f->Ctrl("optFlow", 0).Value(), 1);
  EXPECT_EQ(f->Ctrl("optEcho", 0).Value(), 1);
  EXPECT_EQ(Texto("TxtSegundos"), "1");
  EXPECT_EQ(Texto("TxtCanasto"), "0");
  EXPECT_EQ(f->Ctrl("ChkBalanza").Value(), 0);
}

TEST_F(Props, LoGuardadoSeMuestraYSeVuelveAGuardarIgual) {
  struct Caso {
    const char* settings;
    const char* puerto;
    const char* velocidad, *paridad, *datos, *parada, *combo;
    const char* guardado;
  } casos[] = {
      {"19200,e,7,2", "16", "19200", "Even", "7", "2", "COM16", "19200,E,7,2"},
      {"9600,o,8,1", "3", "9600", "Odd", "8", "1", "COM3", "9600,O,8,1"},
      {"4800,m,8,1", "/dev/ttyUSB0", "4800", "Mark", "8", "1", "/dev/ttyUSB0", "4800,M,8,1"},
  };
  // Each row makes a full round trip: stored, shown, saved with F2 and compared. The parity letter
  // comes back in upper case (19200,e,7,2 becomes 19200,E,7,2), and port 16 shows as COM16 but is
  // stored as 16 again. A device path is shown and stored unchanged.
  for (const Caso& c : casos) {
    AjusteBalanza("Settings", c.settings);
    AjusteBalanza("CommPort", c.puerto);
    // The value has a leading blank; the form reads it as the number 2 and writes it back with the
    // blank.
    AjusteBalanza("Handshaking", " 2");
    Abre();
    EXPECT_EQ(Texto("cboSpeed"), c.velocidad);
    EXPECT_EQ(Texto("cboParity"), c.paridad);
    EXPECT_EQ(Texto("cboDataBits"), c.datos);
    EXPECT_EQ(Texto("cboStopBits"), c.parada);
    EXPECT_EQ(Texto("cboPort"), c.combo);
    EXPECT_EQ(f->iFlow, 2);
    f->PulsaTecla(tecla::F2);
    EXPECT_FALSE(f->Cargado());
    EXPECT_EQ(ajustes_balanza::Lee("Settings"), c.guardado);
    EXPECT_EQ(ajustes_balanza::Lee("CommPort"), c.puerto);
    EXPECT_EQ(ajustes_balanza::Lee("Handshaking"), " 2");
  }
}

TEST_F(Props, UnaConfiguracionQueElPuertoNoAdmiteSeRechazaYElFormularioSigue) {
  // One and a half stop bits can be stored and shown; the refusal comes only on saving.
  AjusteBalanza("Settings", "19200,e,7,1.5");
  Abre();
  EXPECT_EQ(Texto("cboStopBits"), "1.5");
  operador.Responde(msg::OK, "El puerto serie no admite 1,5 bits de parada.");
  f->Pulsa(f->Ctrl("cmdOK"));
  EXPECT_TRUE(f->Cargado());
  // The lower-case e proves that nothing was written, as a save would have turned it into E.
  EXPECT_EQ(ajustes_balanza::Lee("Settings"), "19200,e,7,1.5");
  // The stop bits are put right at the same time, so the second refusal can only be about the
  // speed.
  Elige(f->Ctrl("cboSpeed"), "14400");
  Elige(f->Ctrl("cboStopBits"), "2");
  operador.Responde(msg::OK, "La velocidad 14400 no es admitida");
  f->Pulsa(f->Ctrl("cmdOK"));
  EXPECT_TRUE(f->Cargado());
  Elige(f->Ctrl("cboSpeed"), "19200");
  f->Pulsa(f->Ctrl("cmdOK"));
  EXPECT_FALSE(f->Cargado());
  EXPECT_EQ(ajustes_balanza::Lee("Settings"), "19200,E,7,2");
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(Props, SegundosFueraDeRangoSeMuestranComoUno) {
  for (const char* s : {"0", "10", "abc", "9"}) {
    AjusteBalanza("USABALANZASEGUNDOS", s);
    Abre();
    // Of the four values only 9 is in range and shown as it is; 0, 10 and abc show as 1.
    EXPECT_EQ(Texto("TxtSegundos"), std::string(s) == "9" ? "9" : "1") << s;
    f->Descarga();
  }
}

// The limit boxes show the settings as stored (a missing key reads as one
// blank); the family code is validated trimmed, so a blank one is no error.
TEST_F(Props, LosLimitesSeMuestranComoEstanGuardados) {
  // Blanks around a value have to survive, and a key stored empty stays apart from a missing one:
  // FAM1 shows an empty text, FAM2 one blank.
  Ajuste("TxtTol_DifKG", " 10");
  Ajuste("DifKG 1", "5 ");
  Ajuste("DifKG_FAM 1", "");
  Abre();
  EXPECT_EQ(Texto("TxtTol_DifKG"), " 10");
  EXPECT_EQ(f->CajaLimite("Tol_DifKG1").Text(), "5 ");
  EXPECT_EQ(f->CajaLimite("FAM1").Text(), "");
  EXPECT_EQ(f->CajaLimite("Tol_DifKG2").Text(), " ");
  EXPECT_EQ(f->CajaLimite("FAM2").Text(), " ");
  EXPECT_FALSE(f->ErrorValidacion);
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(Props, SoloElAdministradorDelaBaseGrabaLimitesCanastoYSegundos) {
  gDB().gEsAdmin = false;
  operador.Responde(msg::OK, "Estos cambios solo puede ser realizado por un usuario Administrador");
  Abre();
  Elige(f->Ctrl("cboSpeed"), "19200");
  f->Ctrl("ChkBalanza").SetValue(1);
  f->Ctrl("TxtSegundos").SetText("5");
  f->Ctrl("TxtTol_DifKG").SetText("10");
  f->CajaLimite("FAM1").SetText("0101");
  // The second message comes on saving. The port settings and USABALANZA are still stored for this
  // user; the seconds and the limits are not.
  operador.Responde(msg::OK, "Las configuraciones de Peso y limites se graba solo como administrador ");
  f->Pulsa(f->Ctrl("cmdOK"));
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_EQ(ajustes_balanza::Lee("Settings"), "19200,N,8,1");
  EXPECT_EQ(ajustes_balanza::Lee("USABALANZA"), "SI");
  // The second argument is what Lee returns for a missing key, so getting it back shows that the
  // seconds were never written.
  EXPECT_EQ(ajustes_balanza::Lee("USABALANZASEGUNDOS", "(nada)"), "(nada)");
  // The pattern matches the general tolerance, the family codes and the tolerance of each family,
  // since all their keys contain DIFKG.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE LIKE '%DIFKG%'").ComoEntero(), 0);

  // The same with the data layer's check saying administrator.
  gDB().gEsAdmin = true;
  Abre();
  f->Ctrl("TxtSegundos").SetText("abc");  // stored as typed
  f->Ctrl("ChkPideCanasto").SetValue(1);
  f->Ctrl("TxtCanasto").SetText("250");
  f->Ctrl("TxtTol_DifKG").SetText("10");
  f->CajaLimite("FAM1").SetText("0101");
  f->CajaLimite("Tol_DifKG1").SetText("5");
  f->Pulsa(f->Ctrl("cmdOK"));
  EXPECT_EQ(ajustes_balanza::Lee("USABALANZASEGUNDOS"), "abc");
  EXPECT_EQ(ajustes_balanza::Lee("PIDECANASTO"), "SI");
  EXPECT_EQ(ajustes_balanza::Lee("PESOCANASTO"), "250");
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TXTTOL_DIFKG'").ComoTexto(), "10");
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'DIFKG_FAM 1'").ComoTexto(), "0101");
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'DIFKG 1'").ComoTexto(), "5");
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'DIFKG_FAM 2'").ComoTexto(), "");
  // Shown again at the next opening, the family with its description.
  Abre();
  EXPECT_EQ(f->CajaLimite("FAM1").Text(), "0101");
  // The label index counts from zero while the box names count from one: FAM1 goes with label 0,
  // FAM3 with label 2.
  EXPECT_EQ(f->Ctrl("lblDesc", 0).Caption(), "INFUSIONES");
  EXPECT_EQ(f->CajaLimite("Tol_DifKG1").Text(), "5");
}

TEST_F(Props, LasCajasDeLimitesSeValidan) {
  // Stored limits are validated on opening too, so an unknown family code raises its message
  // before anything is typed.
  Ajuste("DifKG_FAM 2", "9999");
  operador.Responde(msg::OK, "Codigo Inexistente!");
  Abre();
  EXPECT_TRUE(operador.SinPendientes());
  // The cases share one open form. A family code must exist or be empty, and one with an
  // apostrophe is answered like any other unknown code; a tolerance must be a number with a
  // decimal comma or empty.
  struct Caso {
    const char* campo;
    const char* texto;
    const char* error;  // "" accepted
  } casos[] = {
      {"FAM3", "0102", ""},
      {"FAM3", "01'02", "Codigo Inexistente!"},
      {"FAM3", "", ""},
      {"Tol_DifKG3", "12,5", ""},
      {"Tol_DifKG3", "doce", "Debe ingresar un valor numérico"},
      {"Tol_DifKG3", "", ""},
  };
  for (const Caso& c : casos) {
    Control& caja = f->CajaLimite(c.campo);
    caja.SetText(c.texto);
    // An answer is queued only for the cases that expect an error, so an accepted text leaves
    // nothing pending.
    if (*c.error) operador.Responde(msg::OK, c.error);
    f->CampoValida(caja);
    EXPECT_EQ(f->ErrorValidacion, *c.error != 0) << c.campo << " " << c.texto;
    EXPECT_TRUE(operador.SinPendientes()) << c.campo << " " << c.texto;
  }
  EXPECT_EQ(f->Ctrl("lblDesc", 2).Caption(), "ACEITES Y ADEREZOS");
}

}  // namespace
