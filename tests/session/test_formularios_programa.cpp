// The report forms shipped beside the executable reach a program folder of
// its own ($PDV_HOME) at start-up: what it lacks is copied, what it has (a
// shop's own edited form) is kept, and nothing but forms is taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "session/formularios_programa.h"
#include "support/carpeta_temporal.h"

namespace fs = std::filesystem;

namespace {

std::string Lee(const fs::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void Escribe(const fs::path& ruta, const std::string& contenido) {
  std::ofstream(ruta, std::ios::binary) << contenido;
}

TEST(FormulariosPrograma, LaCarpetaPropiaRecibeLosQueLeFaltan) {
  CarpetaTemporal ejecutable{"formularios-exe"}, programa{"formularios-home"};
  for (const char* nombre : {"FC-B.rpt", "NC-B.rpt", "Comprobante.rpt", "CB.RPT", "AFIP.PNG",
                             "RM512qt.INI", "pdv_demo.db", "pdv", "captura.png"})
    Escribe(ejecutable.Ruta() / nombre, std::string("enviado ") + nombre);
  // The shop's own forms, one of them named in other letters.
  Escribe(programa.Ruta() / "FC-B.rpt", "propio");
  Escribe(programa.Ruta() / "nc-b.RPT", "propio en minusculas");

  const FormulariosPrograma::Resultado r =
      FormulariosPrograma::Completa(ejecutable.Ruta().string(), programa.Ruta().string());
  EXPECT_TRUE(r.fallidos.empty());
  const struct {
    const char* nombre;
    const char* contenido;  // nullptr: not there
  } casos[] = {{"FC-B.rpt", "propio"},
               {"nc-b.RPT", "propio en minusculas"},
               {"NC-B.rpt", nullptr},
               {"Comprobante.rpt", "enviado Comprobante.rpt"},
               {"CB.RPT", "enviado CB.RPT"},
               {"AFIP.PNG", "enviado AFIP.PNG"},
               {"RM512qt.INI", nullptr},
               {"pdv_demo.db", nullptr},
               {"pdv", nullptr},
               {"captura.png", nullptr}};
  for (const auto& c : casos) {
    const fs::path ruta = programa.Ruta() / c.nombre;
    if (c.contenido == nullptr) {
      EXPECT_FALSE(fs::exists(ruta)) << c.nombre;
    } else {
      EXPECT_EQ(Lee(ruta), c.contenido) << c.nombre;
    }
  }
  EXPECT_EQ(r.copiados, (std::vector<std::string>{"AFIP.PNG", "CB.RPT", "Comprobante.rpt"}));

  // Once there, a later start copies nothing; the same folder is left alone.
  EXPECT_TRUE(FormulariosPrograma::Completa(ejecutable.Ruta().string(), programa.Ruta().string())
                  .copiados.empty());
  EXPECT_TRUE(
      FormulariosPrograma::Completa(ejecutable.Ruta().string(), ejecutable.Ruta().string() + "/")
          .copiados.empty());
}

// A form that cannot be written into the program folder is named, so the
// operator is told at start-up instead of at the first print.
TEST(FormulariosPrograma, UnaCopiaQueFallaSeNombra) {
  CarpetaTemporal ejecutable{"formularios-exe"}, programa{"formularios-home"};
  Escribe(ejecutable.Ruta() / "FC-B.rpt", "enviado");
  Escribe(ejecutable.Ruta() / "Tique.rpt", "enviado");
  // The program folder's path names a file: nothing can be written there.
  const fs::path noCarpeta = programa.Ruta() / "archivo";
  Escribe(noCarpeta, "x");
  const FormulariosPrograma::Resultado r =
      FormulariosPrograma::Completa(ejecutable.Ruta().string(), noCarpeta.string());
  EXPECT_TRUE(r.copiados.empty());
  EXPECT_EQ(r.fallidos, (std::vector<std::string>{"FC-B.rpt", "Tique.rpt"}));
}

}  // namespace
