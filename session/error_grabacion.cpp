// The global module's explanations of a failed save and the failed-statement
// log AUX_ERR.
#include "data/db_dll.h"
#include "data/script_transaccion.h"
#include "platform/prompter.h"
#include "session/globales.h"
#include "session/mod_global.h"

namespace {

// Explains a failed save to the operator and passes failed statements on to the AUX_ERR log.
// MuestraErrorGrabacion first looks for a conversion error by its number, then at the native code
// of the connection's first provider error, and leaves the rest to InformaError. A result of 0
// means that the cause was told here or that the answer was none of Retry, Ignore and Abort.
std::string TextoConversion(std::string_view campo) {
  return "Verifique las siguientes opciones: \r\n\r\n"
         "1) Ha ingresado letras donde debe ingresar numeros\r\n\r\n"
         "2) Debe ingresar una fecha y el formato es incorrecto\r\n\r\n"
         "En el campo: " +
         std::string(campo);
}

}  // namespace

int16_t ModGlobal::MuestraErrorGrabacion(const ErrorInfo& Error, std::string_view Campo) {
  constexpr int kBotones = msg::OKOnly | msg::Critical;
  if (Error.Number == errnum::DataConversion) {
    Prompt().MsgBox(TextoConversion(Campo), kBotones, "Error en conversion de datos");
    return 0;
  }
  auto& errores = gDB().gCnn.Errors;
  if (errores.Count() > 0) {
    const ErrorProveedor& e = errores(0);
    // The text is built before the list is cleared, since e refers to an entry in it.
    const std::string detalle =
        "Descripcion del Error: " + std::to_string(e.NativeError) + " - " + e.Description;
    bool mostrado = true;
    switch (e.NativeError) {
      case 1010:
        Prompt().MsgBox(TextoConversion(Campo), kBotones, "Error en conversion de datos ");
        break;
      case 515:
        Prompt().MsgBox(detalle, kBotones, "Error en conversion de datos - NULOS NO PERMITIDO");
        break;
      case 2627:
        Prompt().MsgBox(detalle +
                            "\r\n\r\nLa grabacion se ha cancelado... Cambie el campo principal e "
                            "intente grabar nuevamente",
                        kBotones, "Clave Duplicada");
        break;
      default:
        // Other codes keep their entry in the list and fall through to the general report below.
        mostrado = false;
    }
    if (mostrado) {
      // Emptied once explained, so that a later failure is not judged by this same entry.
      errores.Clear();
      return 0;
    }
  }
  const int16_t respuesta = InformaError(Error, kBotonesErrorDefecto, "Actualizar Datos");
  return respuesta == msg::Retry || respuesta == msg::Ignore || respuesta == msg::Abort ? respuesta
                                                                                        : 0;
}

// The leading :: reaches the free function; without it the name would resolve to this member.
void ModGlobal::RegistraErrorAuxErr(std::string_view SentenciaSQL, std::string& Proceso,
                                    int32_t Error, std::string_view Descripcion) {
  ::RegistraErrorAuxErr(gDB(), SentenciaSQL, Proceso, Error, Descripcion);
}
