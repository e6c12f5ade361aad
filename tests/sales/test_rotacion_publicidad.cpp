// The advertising pictures of the sales screen: which files count as
// pictures, the order they come in, the start again after the last one, and
// a folder without pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "sales/rotacion_publicidad.h"
#include "support/carpeta_temporal.h"

namespace fs = std::filesystem;

namespace {

TEST(RotacionPublicidad, QueArchivosSonImagenes) {
  const std::pair<const char*, bool> casos[] = {
      {"a.jpg", true},  {"A.JPG", true},  {"b.png", true},   {"c.Gif", true},
      {"d.jpeg", true}, {"dJPEG", true},  {"fotojpg", true}, {"e.jpe", false},
      {"f.txt", false}, {"g.bmp", false}, {"jp", false},     {"", false},
  };
  for (auto [nombre, imagen] : casos)
    EXPECT_EQ(RotacionPublicidad::EsImagen(nombre), imagen) << nombre;
}

TEST(RotacionPublicidad, UnaTrasOtraYDeNuevoLaPrimera) {
  CarpetaTemporal carpeta;
  const fs::path dir = carpeta.Ruta() / "IMAGENES_PUBLICIDAD";
  fs::create_directories(dir / "carpeta.jpg");
  for (const char* n : {"1.jpg", "2.txt", "3.gif", ".oculta.png"}) std::ofstream(dir / n) << "x";
  const std::string d = dir.string();
  int proxima = 1;
  std::vector<std::string> vistas;
  for (int i = 0; i < 5; ++i)
    vistas.push_back(fs::path(RotacionPublicidad::Siguiente(d, proxima)).filename().string());
  EXPECT_EQ(vistas, (std::vector<std::string>{"1.jpg", "3.gif", "1.jpg", "3.gif", "1.jpg"}));
  EXPECT_EQ(proxima, 2);
  // A picture removed: a position past the last picture starts again at the first.
  proxima = 2;
  fs::remove(dir / "3.gif");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(fs::path(RotacionPublicidad::Siguiente(d, proxima)).filename(), "1.jpg");
    EXPECT_EQ(proxima, 2);
  }
  // Without pictures (other files only, or no folder) nothing is shown and
  // the next picture added is shown first.
  fs::remove(dir / "1.jpg");
  proxima = 7;
  EXPECT_EQ(RotacionPublicidad::Siguiente(d, proxima), "");
  EXPECT_EQ(proxima, 1);
  proxima = 3;
  EXPECT_EQ(RotacionPublicidad::Siguiente((carpeta.Ruta() / "no_esta").string(), proxima), "");
  EXPECT_EQ(proxima, 1);
}

}  // namespace
