// ClsSistema: the services of the computer that the maker's library gave
// (gEquipo): computer and user names, the temporary folder,
// opening a file or address with its application, sleeping.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class LanzadorProcesos;

class ClsSistema {
 public:
  // This computer's host name, without its domain part.
  std::string NombrePC() const;
  // The name of the user running the program (the password database's name
  // for the effective user; $USER or $LOGNAME when it has none).
  std::string NombreUsuario() const;
  // The folder for temporary files, ending in "/": $TMPDIR when it names an
  // existing folder, else "/tmp/".
  std::string CarpetaTemporal() const;
  // Opens a file or an address with its associated application through
  // "xdg-open", or, when `parametros` are given, runs `archivo` itself as a
  // program with them. Separators "\" of a local path become "/". `ventana`,
  // `verbo` and `modo` (the owner window, verb and show mode) do not
  // change what happens on Linux. Nothing passes through a shell. True when
  // the program was started.
  bool EjecutaArchivo(long ventana, std::string_view verbo, std::string_view archivo,
                      const std::vector<std::string>& parametros = {},
                      std::string_view carpeta = {}, int modo = 1);
  // Sleeps the calling thread for `milisegundos` (0 or less returns at once).
  void Espera(int milisegundos) const;

  // The launcher used by EjecutaArchivo; nullptr restores the system one.
  // Returns the previous one (nullptr when it was the system one). Not owned.
  LanzadorProcesos* FijaLanzador(LanzadorProcesos* lanzador);

 private:
  LanzadorProcesos* lanzador_ = nullptr;
};

// The shared instance (gEquipo, as callers name it).
ClsSistema& gEquipo();
