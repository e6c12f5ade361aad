// ModBackup's two routines of the master-table synchronisation: running an
// outside program to its end, and the transmission record of one received
// (or sent) master table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/resultado.h"

struct Contexto;
struct Servicios;
class AvisoSincronizacion;

class ControlTransmision {
 public:
  ControlTransmision(Contexto& ctx, Servicios& srv, AvisoSincronizacion* aviso = nullptr);

  // Runs `programa` with `argumentos` (no shell: each argument reaches the
  // program as given) and waits for its end, sleeping between polls and
  // letting `eventos` (the screen's event loop) run on each; `codigo`
  // receives the exit code. A program that cannot be started fails with the
  // start's text in `mensajeError` ("Archivo no encontrado", "Acceso
  // denegado"...); a program that ends with a code other than 0, or by a
  // signal, is a failure too.
  static Resultado EjecutaYEspera(const std::string& programa,
                                  const std::vector<std::string>& argumentos,
                                  std::string& mensajeError, int* codigo = nullptr,
                                  const std::function<void()>& eventos = {});

  // Records the transmission of one master table: counts its rows (and sums
  // the cost of prices and articles) on the main connection, shows its line
  // on the notice, reports both to the central server through
  // sp_ActualizaControlTransmision, optionally writes the local control row,
  // and marks the line complete ("2") or short ("3") by the central count.
  // `codigoTPV` comes back fitted to width 4, `nombreTabla` as "Maestros" and
  // `etiqueta` as the table's label, as the callers of the system expect.
  // Without `conectado` nothing happens.
  Resultado RegistraControlTransmision(const std::string& codCliente, std::string& codigoTPV,
                                       std::string& nombreTabla, std::string& etiqueta,
                                       long nroTransmision, bool grabaLocal, bool conectado,
                                       int indiceAviso, bool mostrarAviso, long nroSincro);

 private:
  Contexto& ctx_;
  Servicios& srv_;
  AvisoSincronizacion* aviso_;
};
