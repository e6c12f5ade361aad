// Several terminals saving on one database file at the same time take turns:
// a terminal that has just committed does not take the write lock again ahead
// of the ones already waiting, so no save waits long and none runs out of its
// time-out while the file is never idle.
//
// Eight processes (forked from the test, each with its own connection) save
// continuously for a few seconds; each records how long every save waited for
// the write lock and when it committed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "data/connection.h"
#include "platform/error_info.h"
#include "support/base_prueba.h"

namespace {

using Reloj = std::chrono::steady_clock;

constexpr int kTerminales = 8;
constexpr int kSegundos = 4;

struct Terminal {
  int guardados = 0, fallidos = 0;
  double esperaMaxima = 0;                // seconds
  std::vector<long long> confirmaciones;  // steady clock, microseconds
};

long long Microsegundos(Reloj::time_point t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

// What one terminal does in its own process; its record goes to `archivo`.
void Guarda(const std::string& base, int numero, Reloj::time_point fin,
            const std::string& archivo) {
  Terminal t;
  try {
    Connection cnn;
    // A short lock time-out, so that a terminal left waiting shows as a failure.
    cnn.Open(BasePrueba::TextoConexion(base) + "Connect Timeout=3;");
    for (int n = 0; Reloj::now() < fin; ++n) {
      const auto pide = Reloj::now();
      try {
        cnn.BeginTrans();
        t.esperaMaxima =
            std::max(t.esperaMaxima, std::chrono::duration<double>(Reloj::now() - pide).count());
        const std::string clave = "T" + std::to_string(numero) + "-" + std::to_string(n);
        cnn.Execute("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('" + clave + "', '1')");
        cnn.Execute("UPDATE TA_CONFIGURACION SET VALOR = '2' WHERE CLAVE = '" + clave + "'");
        cnn.CommitTrans();
        t.confirmaciones.push_back(Microsegundos(Reloj::now()));
        ++t.guardados;
      } catch (const ErrorEjecucion&) {
        ++t.fallidos;
        t.esperaMaxima =
            std::max(t.esperaMaxima, std::chrono::duration<double>(Reloj::now() - pide).count());
        if (cnn.NivelTransaccion() > 0) cnn.RollbackTrans();
      }
    }
  } catch (const ErrorEjecucion&) {
    ++t.fallidos;
  }
  std::ofstream out(archivo);
  out << t.guardados << ' ' << t.fallidos << ' ' << t.esperaMaxima << '\n';
  for (long long c : t.confirmaciones) out << c << '\n';
}

Terminal Lee(const std::string& archivo) {
  Terminal t;
  std::ifstream in(archivo);
  in >> t.guardados >> t.fallidos >> t.esperaMaxima;
  long long c = 0;
  while (in >> c) t.confirmaciones.push_back(c);
  return t;
}

class EsperaJusta : public PruebaConBase {};

TEST_F(EsperaJusta, OchoTerminalesGuardandoSeTurnanElBloqueo) {
#ifdef PDV_SANITIZE
  GTEST_SKIP() << "mide tiempos de espera de un programa optimizado";
#endif
  cnn.Close();  // the children open their own connections
  const auto fin = Reloj::now() + std::chrono::seconds(kSegundos);
  std::vector<pid_t> hijos;
  for (int i = 0; i < kTerminales; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Guarda(archivo, i, fin, carpeta.Archivo("terminal" + std::to_string(i)));
      std::fflush(nullptr);
      _exit(0);
    }
    hijos.push_back(pid);
  }
  for (pid_t pid : hijos) {
    int estado = 0;
    waitpid(pid, &estado, 0);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  }

  int guardados = 0, fallidos = 0;
  double esperaMaxima = 0;
  std::vector<std::pair<long long, int>> confirmaciones;
  for (int i = 0; i < kTerminales; ++i) {
    const Terminal t = Lee(carpeta.Archivo("terminal" + std::to_string(i)));
    guardados += t.guardados;
    fallidos += t.fallidos;
    esperaMaxima = std::max(esperaMaxima, t.esperaMaxima);
    EXPECT_GT(t.guardados, 0) << "terminal " << i << " no guardó nada";
    for (long long c : t.confirmaciones) confirmaciones.emplace_back(c, i);
  }
  std::sort(confirmaciones.begin(), confirmaciones.end());
  int cambios = 0;
  for (size_t k = 1; k < confirmaciones.size(); ++k)
    if (confirmaciones[k].second != confirmaciones[k - 1].second) ++cambios;

  RecordProperty("guardados", guardados);
  RecordProperty("cambios_de_mano", cambios);
  EXPECT_EQ(fallidos, 0);
  EXPECT_LT(esperaMaxima, 2.0) << guardados << " guardados";
  // The lock passes from terminal to terminal, not to the one that had it.
  EXPECT_GT(cambios, guardados / 2) << guardados << " guardados";
  cnn.Open(BasePrueba::TextoConexion(archivo));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE LIKE 'T%-%'").ComoEntero(),
            guardados);
}

}  // namespace
