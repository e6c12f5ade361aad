// A peer for the tests on 127.0.0.1: a Python program (given as its text)
// started by the test and ended with it. The program is run as
// `python3 -c <programa> <argumentos...>` and must print the port it listens
// on as its first line; until then the start-up waits up to 10 seconds.
// The SMTP (tests/mail) and FTP (tests/sync) servers are made on it.
//
//   ServidorLocal s(kPrograma, {carpeta, usuario, clave});
//   ASSERT_TRUE(s.Activo());   // s.Puerto() is the port it printed
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ServidorLocal {
 public:
  ServidorLocal(const char* programa, const std::vector<std::string>& argumentos);
  // Ends the program (SIGTERM) and waits for it.
  ~ServidorLocal();
  ServidorLocal(const ServidorLocal&) = delete;
  ServidorLocal& operator=(const ServidorLocal&) = delete;

  bool Activo() const { return puerto_ > 0; }
  int Puerto() const { return puerto_; }

 private:
  pid_t pid_ = -1;
  int puerto_ = 0;
};

// A socket listening on 127.0.0.1 on a port the system chose, for a peer a
// test plays in C++ (it accepts, or not, as the case wants); -1 when it
// could not be made. `puerto` receives the port.
int EscuchaEnLocal(int& puerto);
