// The provider's error collection; see coleccion_errores.h.
#include "data/coleccion_errores.h"

#include <initializer_list>

#include "data/errores_ado.h"
#include "platform/error_info.h"

// The negative case is tested before the cast, because a negative long turned into size_t would
// become a huge index.
const ErrorProveedor& ColeccionErrores::Item(long i) const {
  if (i < 0 || i >= Count())
    throw ErrorEjecucion(ado::ElementoNoEncontrado,
                         "No se encontró el elemento en la colección que corresponde con el "
                         "nombre o el ordinal pedido.",
                         "ADODB.Errors");
  return errores_[static_cast<size_t>(i)];
}

ErrorProveedor ErrorNativo(long nativo, std::string descripcion, std::string fuente) {
  // What SQL Server's provider reports with each native number; the rest are
  // errors in the command (0x80040E14, "42000").
  struct Clase {
    std::initializer_list<long> nativos;
    long numero;
    const char* estado;
  };
  // Built once, at the first call. A native number must stand in one row only, since the first
  // match wins.
  static const Clase kClases[] = {
      {{2627, 2601, 515, 547}, ado::IntegridadViolada, "23000"},
      {{8152}, ado::ErroresEnComando, "22001"},
      {{208}, ado::TablaNoExiste, "42S02"},
      {{207}, ado::ErroresEnComando, "42S22"},
      {{242}, ado::ErrorDeConversion, "22007"},
      {{245, 8114}, ado::ErrorDeConversion, "22018"},
      {{220, 232, 248, 8115}, ado::ErroresEnComando, "22003"},
      {{3902, 3903}, ado::ErroresEnComando, "25000"},
      {{11}, ado::Falla, "08S01"},
      {{0}, ado::TiempoAgotado, "HYT00"},
      {{4060, 3906, 1105, 1222}, ado::Falla, "HY000"},
  };
  ErrorProveedor e;
  e.NativeError = nativo;
  e.Description = std::move(descripcion);
  e.Source = std::move(fuente);
  // These defaults stay for native numbers the table doesn't list: 102 leaves with
  // ErroresEnComando and "42000", while 2627 is overwritten with IntegridadViolada and "23000".
  e.Number = ado::ErroresEnComando;
  e.SQLState = "42000";
  for (const Clase& c : kClases) {
    for (long n : c.nativos) {
      if (n == nativo) {
        e.Number = c.numero;
        e.SQLState = c.estado;
        // Returns from here to leave both loops at once, with NativeError still the number asked
        // for.
        return e;
      }
    }
  }
  return e;
}
