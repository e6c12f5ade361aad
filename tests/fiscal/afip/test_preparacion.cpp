// Set-up of the services: settings, certificate pair by computer or
// business unit, the certifying authority's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/cls_sistema.h"
#include "platform/rutas.h"
#include "session/mod_global.h"
#include "tests/fiscal/afip/prueba_afip.h"

namespace {

using prueba::PruebaAfip;

// Checks how PreparaServiciosAfip turns the stored settings, or a business unit's row, into the
// CUIT, certificate paths and service objects held in ModWSFE_Afip's globals. Each test changes a
// setting, a table row or a file, calls it, and reads its result next to those globals or
// gMensajeErrorAfip. The globals outlive a call, so where a test calls it several times, the later
// checks also show that old values were replaced.
class Preparacion : public PruebaAfip {};

// Each case blanks its settings, expects a refusal that names the missing one, and puts the values
// back. With both URLs blank the message must still name WSAA.
TEST_F(Preparacion, AjustesQueFaltan) {
  struct Caso {
    std::vector<const char*> vacias;
    const char* texto;
  } casos[] = {
      {{"WSAA_URL", "WSFE_URL"}, "(WSAA) no está correctamente configurada. "},
      {{"WSFE_URL"}, "(WSFE) no está correctamente configurada. "},
      {{"WSFE_CUIT"}, "El C.U.I.T. para el servicio Web de Facturación Electrónica"},
      {{"RUTA_CRT"}, "La Ruta para el Certificado CRT no está correctamente configurada. "},
      {{"RUTA_ARCHIVOPRIVADA"}, "La Ruta para el Certificado Privada no está correctamente"},
  };
  for (const Caso& c : casos) {
    std::map<std::string, std::string> antes;
    for (const char* clave : c.vacias) {
      // Read before Cambia overwrites it; the loop's last line restores from this map.
      antes[clave] = ModGlobal::Cfg(clave);
      // A single space, not an empty text, so a setting holding only blanks has to count as
      // missing.
      Cambia(clave, " ");
    }
    EXPECT_FALSE(ModWSFE_Afip::PreparaServiciosAfip(""));
    EXPECT_TRUE(ModWSFE_Afip::gErrorAfip);
    EXPECT_NE(ModWSFE_Afip::gMensajeErrorAfip.find(c.texto), std::string::npos)
        << ModWSFE_Afip::gMensajeErrorAfip;
    EXPECT_NE(ModWSFE_Afip::gMensajeErrorAfip.find(
                  "\r\nPor favor, verifique los datos desde la Configuración del Sistema."),
              std::string::npos);
    for (const auto& [clave, valor] : antes) Cambia(clave, valor);  // the next case starts complete
  }
}

TEST_F(Preparacion, CuitSinGuionesYCertificadosEnLaCarpeta) {
  ASSERT_TRUE(ModWSFE_Afip::PreparaServiciosAfip("")) << ModWSFE_Afip::gMensajeErrorAfip;
  EXPECT_EQ(ModWSFE_Afip::gCuitWSFE, "30712345671");
  EXPECT_EQ(ModWSFE_Afip::gRutaCertificado, carpeta.Archivo("empresa.crt"));
  EXPECT_EQ(ModWSFE_Afip::gRutaClavePrivada, carpeta.Archivo("empresa.key"));
  EXPECT_EQ(ModWSFE_Afip::gRutaCertificadoCA, carpeta.Archivo("afip_ca_info.crt"));
  EXPECT_TRUE(ModWSFE_Afip::gWSAA && ModWSFE_Afip::gWSFEv1);
}

// The CAE is asked for the company's CUIT, the one printed and put in the QR:
// a WSFE_CUIT that differs from it is refused before anything is sent.
TEST_F(Preparacion, ElCuitDelServicioDebeSerElDeLaEmpresa) {
  // Both numbers are compared and shown as bare digits: 20-12345678-6 appears in the message as
  // 20123456786, after the service's own 30712345671.
  Cambia("CUIT", "20-12345678-6");
  EXPECT_FALSE(ModWSFE_Afip::PreparaServiciosAfip(""));
  EXPECT_TRUE(ModWSFE_Afip::gErrorAfip);
  EXPECT_NE(ModWSFE_Afip::gMensajeErrorAfip.find(
                "(30712345671) no es el C.U.I.T. de la empresa (20123456786)"),
            std::string::npos)
      << ModWSFE_Afip::gMensajeErrorAfip;
  Cambia("CUIT", "30-71234567-1");
  EXPECT_TRUE(ModWSFE_Afip::PreparaServiciosAfip("")) << ModWSFE_Afip::gMensajeErrorAfip;
}

TEST_F(Preparacion, ElEquipoDelSegundoParUsaSusArchivos) {
  std::string equipo = gEquipo().NombrePC();
  // The cast matters because toupper is undefined for a negative char, which a non-ASCII byte can
  // be.
  for (char& ch : equipo) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // The blanks around the name must not prevent the match with this computer.
  Configura("PC_EFC2", "  " + equipo + " ");
  // These absolute paths are expected back unchanged, not joined to the program folder, and the
  // test creates neither file.
  Configura("RUTA_CRT_2", "/otro/segundo.crt");
  Configura("RUTA_ARCHIVOPRIVADA_2", "/otro/segunda.key");
  ASSERT_TRUE(ModWSFE_Afip::PreparaServiciosAfip(""));
  EXPECT_EQ(ModWSFE_Afip::gRutaCertificado, "/otro/segundo.crt");
  EXPECT_EQ(ModWSFE_Afip::gRutaClavePrivada, "/otro/segunda.key");
}

TEST_F(Preparacion, UnidadDeNegocioConIdentidadPropia) {
  // Codes are stored padded to four characters. Unit 7 is complete, unit 8 lacks CUIT and
  // certificate, and unit 9 has USAEFC at 0, so its own pair is not in use.
  Ejecutar(
      "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, CUIT, USAEFC, RUTA_CRT, RUTA_KEY) VALUES "
      "('   7', '30-71234567-1', 1, 'unidad.crt', 'unidad.key'), ('   8', '  ', 1, '', 'u.key'), "
      "('   9', '27-1-1', 0, 'x.crt', 'x.key')");
  // The unpadded "7" has to find the row stored as '   7'.
  ASSERT_TRUE(ModWSFE_Afip::PreparaServiciosAfip("7"));
  EXPECT_EQ(ModWSFE_Afip::gCuitWSFE, "30712345671");
  EXPECT_EQ(ModWSFE_Afip::gRutaCertificado, carpeta.Archivo("unidad.crt"));

  // A blank CUIT keeps the setting's; a blank certificate names the unit.
  EXPECT_FALSE(ModWSFE_Afip::PreparaServiciosAfip("   8"));
  EXPECT_EQ(ModWSFE_Afip::gCuitWSFE, "30712345671");
  // Position 0 requires the message to start with this text, so nothing may precede it.
  EXPECT_EQ(ModWSFE_Afip::gMensajeErrorAfip.find(
                "La Ruta para el Certificado CRT no está correctamente configurada en la unidad de "
                "negocio. "),
            0u);

  // A unit that prints its own CUIT but asks with the settings' one: refused.
  EXPECT_FALSE(ModWSFE_Afip::PreparaServiciosAfip("9"));
  // 27-1-1 without its hyphens is 2711.
  EXPECT_NE(ModWSFE_Afip::gMensajeErrorAfip.find("no es el C.U.I.T. de la empresa (2711)"),
            std::string::npos)
      << ModWSFE_Afip::gMensajeErrorAfip;
  // A unit that is not there, or none at all: the settings' pair.
  for (const char* unidad : {"55", ""}) {
    ASSERT_TRUE(ModWSFE_Afip::PreparaServiciosAfip(unidad));
    EXPECT_EQ(ModWSFE_Afip::gCuitWSFE, "30712345671");
    // Unit 7 left unidad.crt here earlier, so this shows the settings' certificate is loaded
    // again.
    EXPECT_EQ(ModWSFE_Afip::gRutaCertificado, carpeta.Archivo("empresa.crt"));
  }
}

// The settings stay complete, so the missing file alone causes the refusal. The whole message is
// compared, including the full path where the file was expected.
TEST_F(Preparacion, SinElCertificadoDeLaAutoridad) {
  std::filesystem::remove(carpeta.Archivo("afip_ca_info.crt"));
  EXPECT_FALSE(ModWSFE_Afip::PreparaServiciosAfip(""));
  EXPECT_EQ(ModWSFE_Afip::gMensajeErrorAfip,
            "No se encuentra el certificado de la autoridad de certificante \r\n" +
                carpeta.Archivo("afip_ca_info.crt") +
                "\r\nPor favor, comuniquese con el administrador del sistema.");
}

}  // namespace
