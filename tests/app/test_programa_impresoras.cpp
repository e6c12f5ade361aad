// pdv-impresoras started as a process: the record of the fiscal printer is
// written in the program folder ($PDV_HOME, absolute or relative to where the
// command runs) and the command says the whole path of the file it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "print/archivos_impresoras.h"
#include "rutas_compilacion.h"
#include "support/carpeta_temporal.h"

namespace {

namespace fs = std::filesystem;

struct SalidaImpresoras {
  int estado = -1;
  std::string texto;
};

// Runs `orden` through the shell, with its standard output read whole.
SalidaImpresoras CorreImpresoras(const std::string& orden) {
  SalidaImpresoras s;
  FILE* p = popen(orden.c_str(), "r");
  if (p == nullptr) return s;
  std::array<char, 512> b{};
  size_t n = 0;
  while ((n = std::fread(b.data(), 1, b.size(), p)) > 0) s.texto.append(b.data(), n);
  const int e = pclose(p);
  s.estado = WIFEXITED(e) ? WEXITSTATUS(e) : -1;
  return s;
}

TEST(ProgramaImpresoras, DiceLaRutaEnteraDelArchivoQueEscribe) {
  CarpetaTemporal carpeta;
  fs::create_directories(carpeta.Ruta() / "trabajo" / "pdv");
  const fs::path esperado = carpeta.Ruta() / "trabajo" / "pdv" / "Printers.Fis";
  struct CasoHome {
    const char* nombre;
    std::string home;
  };
  const CasoHome casos[] = {
      {"absoluta", (carpeta.Ruta() / "trabajo" / "pdv").string()},
      {"relativa", "pdv"},
  };
  for (const CasoHome& c : casos) {
    SCOPED_TRACE(c.nombre);
    fs::remove(esperado);
    const SalidaImpresoras s =
        CorreImpresoras("cd '" + (carpeta.Ruta() / "trabajo").string() + "' && PDV_HOME='" +
                        c.home + "' '" + PDV_PROGRAMA_IMPRESORAS + "' fiscal HASAR COM2");
    EXPECT_EQ(s.estado, 0);
    EXPECT_EQ(s.texto, "Escrito " + esperado.lexically_normal().string() + "\n");
    ASSERT_TRUE(fs::exists(esperado));
    EXPECT_EQ(fs::file_size(esperado), static_cast<uintmax_t>(RegImpresoraFiscal::kLargo));
  }
}

}  // namespace
