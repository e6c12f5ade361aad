// The global module's error report and the explanations of a failed save.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/session/sesion_bd.h"

namespace {

using prueba::PruebaSesion;
using prueba::VariableEntorno;

// Checks what the operator sees and what the log keeps when an error is reported, then how a
// failed save is explained. Explained causes show their own box and return 0; the rest pass to the
// general report. The two environment variables decide where the log lies, and the scripted
// operator supplies each answer.
class ErroresGlobales : public PruebaSesion {
 protected:
  // A "temp" of "1" is passed over and the log goes to the folder in "tmp".
  VariableEntorno temp{"temp", "1"};
  VariableEntorno tmp{"tmp", carpeta.Ruta().string()};
};

TEST_F(ErroresGlobales, InformaErrorConSuTituloYSuRegistro) {
  EXPECT_EQ(ModGlobal::ArchivoLogErrores(), carpeta.Archivo("QKERR.LOG"));
  operador.Responde(msg::Ignore, "Ha ocurrido el Siguiente Error (-5) sin papel");
  // The description is trimmed before it is shown. The source appears in the box's title but not
  // in the log line, which ends with the answer chosen.
  EXPECT_EQ(
      ModGlobal::InformaError({-5, " sin papel ", "Impresora"}, kBotonesErrorDefecto, "Imprime"),
      msg::Ignore);
  EXPECT_EQ(operador.Ultimo().titulo, "Impresora - Imprime Aviso al operador!!! - 2 ");
  std::ifstream log(ModGlobal::ArchivoLogErrores(), std::ios::binary);
  std::string linea((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(linea.find(" Rutina: - Imprime Mensaje Ha ocurrido el Siguiente Error (-5) sin papel"),
            std::string::npos)
      << linea;
  EXPECT_TRUE(linea.ends_with("Ignorar\r\n")) << linea;
  // Error number 0 means nothing to report: no answer is prepared and the result is 0.
  EXPECT_EQ(ModGlobal::InformaError({0, "nada", ""}), 0);
}

TEST_F(ErroresGlobales, ExplicacionDeUnaGrabacionFallida) {
  operador.Responde(msg::OK, "En el campo: PRECIO");
  EXPECT_EQ(ModGlobal::MuestraErrorGrabacion({errnum::DataConversion, "tipo", ""}, "PRECIO"), 0);
  EXPECT_EQ(operador.Ultimo().titulo, "Error en conversion de datos");

  // A duplicate key left in the main connection's errors.
  Ejecutar("INSERT INTO V_TA_TPV (CODIGO) VALUES ('   1')");
  // Repeating the insert breaks the key and leaves the failure in the connection's Errors.
  gDB().EjecutaConsultaSQL("INSERT INTO V_TA_TPV (CODIGO) VALUES ('   1')");
  ASSERT_GT(gDB().gCnn.Errors.Count(), 0);
  operador.Responde(msg::OK, "La grabacion se ha cancelado...");
  // The number -1 does not tell the cause; it is found in the connection's Errors, which are
  // emptied afterwards so that the next report does not see them.
  EXPECT_EQ(ModGlobal::MuestraErrorGrabacion({-1, "duplicado", ""}, "CODIGO"), 0);
  EXPECT_EQ(operador.Ultimo().titulo, "Clave Duplicada");
  EXPECT_EQ(gDB().gCnn.Errors.Count(), 0);

  // Anything else: the general report, whose answer comes back.
  operador.Responde(msg::Retry, "Ha ocurrido el Siguiente Error");
  EXPECT_EQ(ModGlobal::MuestraErrorGrabacion({75, "disco", "ModGlobal"}, "X"), msg::Retry);
  EXPECT_NE(operador.Ultimo().titulo.find("Actualizar Datos"), std::string::npos);
  operador.Responde(msg::Cancel);
  // Cancel comes back as 0, whereas Retry above is returned as it is.
  EXPECT_EQ(ModGlobal::MuestraErrorGrabacion({75, "disco", "ModGlobal"}, "X"), 0);
}

}  // namespace
