// Two terminals on one database file: this test program run again as other
// processes, each running one "driver" test that finds what to do in its
// environment (the till count's openings, the cash movements' saves).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/session/sesion_bd.h"

namespace prueba {

// What a driver opens its file with: the tests' session's own AbreBase.
struct SesionConductor : PruebaSesion {
  using PruebaSesion::AbreBase;
};

// The environment of one driver process: names and values.
using EntornoConductor = std::vector<std::pair<std::string, std::string>>;

// Runs the test `prueba` of this program ("Conductor.Caso") in one process
// per environment of `entornos`, all at once, their standard output appended
// to `salida`; waits for them and expects each to end with status 0.
inline void CorreConductores(const std::string& prueba,
                             const std::vector<EntornoConductor>& entornos,
                             const std::string& salida) {
  const std::string filtro = "--gtest_filter=" + prueba;
  std::vector<pid_t> pids;
  for (const EntornoConductor& entorno : entornos) {
    const pid_t pid = fork();
    if (pid == 0) {
      for (const auto& [nombre, valor] : entorno) setenv(nombre.c_str(), valor.c_str(), 1);
      if (!std::freopen(salida.c_str(), "a", stdout)) _exit(126);
      execl("/proc/self/exe", "test_payment", filtro.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int estado = 0;
    ASSERT_GT(pid, 0) << "no se pudo iniciar un conductor";
    waitpid(pid, &estado, 0);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  }
}

}  // namespace prueba
