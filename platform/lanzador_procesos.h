// LanzadorProcesos: starts an outside program without a shell. The program
// name and each argument go to the new process exactly as given, so no text
// can change what is run. The default launcher forks, detaches the child
// (it is not waited for and leaves no zombie) and reports whether the program
// could be started. Tests install a launcher that records the calls.
#pragma once

#include <string>
#include <vector>

class LanzadorProcesos {
 public:
  virtual ~LanzadorProcesos() = default;
  // Starts `programa` (looked up in PATH when it has no "/") with
  // `argumentos` (not including the program name), in folder `carpeta` when
  // not empty. True when the program was started.
  virtual bool Lanza(const std::string& programa, const std::vector<std::string>& argumentos,
                     const std::string& carpeta) = 0;
};

// The launcher of the running system (fork and exec).
LanzadorProcesos& LanzadorDelSistema();
