// The provider's error collection; see coleccion_errores.h.
#include "data/coleccion_errores.h"

#include "data/errores_ado.h"
#include "platform/error_info.h"

const ErrorProveedor& ColeccionErrores::Item(long i) const {
  if (i < 0 || i >= Count())
    throw ErrorEjecucion(ado::ElementoNoEncontrado,
                         "No se encontró el elemento en la colección que corresponde con el "
                         "nombre o el ordinal pedido.",
                         "ADODB.Errors");
  return errores_[static_cast<size_t>(i)];
}

ErrorProveedor ErrorNativo(long nativo, std::string descripcion, std::string fuente) {
  ErrorProveedor e;
  e.NativeError = nativo;
  e.Description = std::move(descripcion);
  e.Source = std::move(fuente);
  switch (nativo) {
    case 2627: case 2601: case 515: case 547:
      e.Number = ado::IntegridadViolada;
      e.SQLState = "23000";
      break;
    case 8152:
      e.Number = ado::ErroresEnComando;
      e.SQLState = "22001";
      break;
    case 208:
      e.Number = ado::TablaNoExiste;
      e.SQLState = "42S02";
      break;
    case 207:
      e.Number = ado::ErroresEnComando;
      e.SQLState = "42S22";
      break;
    case 242:
      e.Number = ado::ErrorDeConversion;
      e.SQLState = "22007";
      break;
    case 245: case 8114:
      e.Number = ado::ErrorDeConversion;
      e.SQLState = "22018";
      break;
    case 3902: case 3903:
      e.Number = ado::ErroresEnComando;
      e.SQLState = "25000";
      break;
    case 11:
      e.Number = ado::Falla;
      e.SQLState = "08S01";
      break;
    case 0:
      e.Number = ado::TiempoAgotado;
      e.SQLState = "HYT00";
      break;
    case 4060: case 3906: case 1105: case 1222:
      e.Number = ado::Falla;
      e.SQLState = "HY000";
      break;
    default:
      e.Number = ado::ErroresEnComando;
      e.SQLState = "42000";
      break;
  }
  return e;
}
