// The template databases the tests copy their own from: built once per build
// of a test program and content of schema/, kept beside the program, found
// made by every later process, and never stale after a change of the schema,
// the demo rows or the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/schema_builder.h"
#include "support/base_prueba.h"
#include "support/plantillas_esquema.h"

namespace fs = std::filesystem;

namespace {

fs::path EstePrograma() { return fs::read_symlink("/proc/self/exe"); }

// Runs this program again on the cases that match `filtro`; its exit status.
int CorreEsteProgramaCon(const std::string& filtro) {
  const std::string programa = EstePrograma().string();
  const std::string argumento = "--gtest_filter=" + filtro;
  const pid_t pid = fork();
  if (pid == 0) {
    execl(programa.c_str(), programa.c_str(), argumento.c_str(), nullptr);
    _exit(127);
  }
  int estado = 0;
  if (pid < 0 || waitpid(pid, &estado, 0) != pid) return -1;
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
}

// The empty-schema templates of this program in its templates folder.
std::vector<fs::path> PlantillasVaciasDelPrograma() {
  std::vector<fs::path> r;
  const fs::path carpeta = EstePrograma().parent_path() / "plantillas";
  const std::string prefijo = EstePrograma().filename().string() + "-vacia-";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(carpeta, ec))
    if (e.path().filename().string().rfind(prefijo, 0) == 0 && e.path().extension() == ".db")
      r.push_back(e.path());
  return r;
}

// A case of this program that takes a database; another test runs it in a
// process of its own. Its rows stay in its copy.
class PlantillaEnUso : public PruebaConBase {};

TEST_F(PlantillaEnUso, LasFilasDeUnaPruebaQuedanEnSuCopia) {
  EXPECT_TRUE(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'PLANTILLA'").IsEmpty());
  Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PLANTILLA', 'usada')");
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'PLANTILLA'").ComoTexto(),
            "usada");
}

// A copy of the system's schema folder that a case may change, and a
// templates folder of its own.
struct EsquemaPropio {
  CarpetaTemporal carpeta;
  fs::path esquema = carpeta.Ruta() / "schema";
  fs::path plantillas = carpeta.Ruta() / "plantillas";
  EsquemaPropio() {
    fs::copy(SchemaBuilder::CarpetaPorDefecto(), esquema, fs::copy_options::recursive);
  }
  PlantillasEsquema Almacen(const std::string& identidad = "programa 1") const {
    return PlantillasEsquema(plantillas, "test_x", identidad, esquema.string());
  }
  void Agrega(const fs::path& archivo, const std::string& texto) const {
    std::ofstream(esquema / archivo, std::ios::app) << texto;
  }
  // The files in the templates folder.
  std::set<std::string> Nombres() const {
    std::set<std::string> r;
    for (const auto& e : fs::directory_iterator(plantillas)) r.insert(e.path().filename().string());
    return r;
  }
};

// The first value `sql` (the engine's own) gives on a copy of `plantilla`,
// opened as a test opens its database.
std::string ValorDeUnaCopia(const std::string& plantilla, const std::string& sql) {
  CarpetaTemporal copia;
  const std::string archivo = copia.Archivo("pdv.db");
  fs::copy_file(plantilla, archivo);
  Connection cnn;
  cnn.Open(BasePrueba::TextoConexion(archivo));
  ResultadoConsulta r;  // the engine's own statement
  const bool ok = cnn.Motor()->EjecutarPropio(sql, {}, nullptr, &r);
  cnn.Close();
  if (!ok || r.filas.empty() || r.filas[0].empty()) return "[sin resultado]";
  return r.filas[0][0].ComoTexto();
}

const char* const kTablaNueva =
    "SELECT COUNT(*) FROM sqlite_master WHERE name = 'PRUEBA_PLANTILLA'";

}  // namespace

TEST(PlantillasEsquema, SeConstruyeUnaVezYLaEncuentranLosDemas) {
  const EsquemaPropio e;
  PlantillasEsquema primero = e.Almacen();
  const std::string vacia = primero.Archivo(false);
  const std::string demo = primero.Archivo(true);
  EXPECT_EQ(primero.Construidas(), 2);
  EXPECT_NE(vacia, demo);
  EXPECT_EQ(primero.Archivo(false), vacia);
  EXPECT_EQ(primero.Construidas(), 2);

  PlantillasEsquema segundo = e.Almacen();
  EXPECT_EQ(segundo.Archivo(false), vacia);
  EXPECT_EQ(segundo.Archivo(true), demo);
  EXPECT_EQ(segundo.Construidas(), 0);
  EXPECT_EQ(ValorDeUnaCopia(vacia, "SELECT COUNT(*) FROM TA_CONFIGURACION"), "0");
  EXPECT_NE(ValorDeUnaCopia(demo, "SELECT COUNT(*) FROM TA_CONFIGURACION"), "0");
}

// Whatever makes a template, changed, gives a template of another name built
// from the change, and the older one of that kind goes; what does not make
// it leaves it as it is.
TEST(PlantillasEsquema, UnCambioDeLoQueLaHaceDaOtraYBorraLaVieja) {
  struct Caso {
    const char* que;
    std::function<void(const EsquemaPropio&)> cambia;
    const char* identidad;
    bool cambiaVacia, cambiaDemo;
    const char* consulta;  // what the new templates show of the change ("" none)
  };
  const Caso casos[] = {
      {"una tabla de más en un archivo",
       [](const EsquemaPropio& e) {
         e.Agrega("01_data.sql", "\nCREATE TABLE PRUEBA_PLANTILLA (ID INT);\n");
       },
       "programa 1", true, true, kTablaNueva},
      {"un archivo de tablas nuevo",
       [](const EsquemaPropio& e) {
         e.Agrega("95_prueba.sql", "CREATE TABLE PRUEBA_PLANTILLA (ID INT);\n");
       },
       "programa 1", true, true, kTablaNueva},
      {"una fila de demostración de más",
       [](const EsquemaPropio& e) {
         e.Agrega("demo/02_session.sql",
                  "\nINSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PLANTILLA', '1');\n");
       },
       "programa 1", false, true,
       "SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'PLANTILLA'"},
      {"otra versión del esquema",
       [](const EsquemaPropio& e) {
         std::ofstream(e.esquema / "VERSION") << SchemaBuilder(e.esquema.string()).Version() + 1;
       },
       "programa 1", true, true, ""},
      {"otra compilación del programa", [](const EsquemaPropio&) {}, "programa 2", true, true, ""},
      {"un archivo que no es de tablas",
       [](const EsquemaPropio& e) { e.Agrega("NOTAS.txt", "nada\n"); }, "programa 1", false, false,
       ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    const EsquemaPropio e;
    PlantillasEsquema antes = e.Almacen();
    const std::string vacia = antes.Archivo(false), demo = antes.Archivo(true);
    c.cambia(e);

    PlantillasEsquema despues = e.Almacen(c.identidad);
    const std::string vacia2 = despues.Archivo(false), demo2 = despues.Archivo(true);
    EXPECT_EQ(vacia2 != vacia, c.cambiaVacia);
    EXPECT_EQ(demo2 != demo, c.cambiaDemo);
    EXPECT_EQ(despues.Construidas(), int{c.cambiaVacia} + int{c.cambiaDemo});
    // Only the current templates (and the program's lock) are left.
    EXPECT_EQ(e.Nombres(),
              (std::set<std::string>{fs::path(vacia2).filename().string(),
                                     fs::path(demo2).filename().string(), "test_x.cerrojo"}));
    if (*c.consulta) {
      if (c.cambiaVacia) {
        EXPECT_EQ(ValorDeUnaCopia(vacia2, c.consulta), "1");
      }
      EXPECT_EQ(ValorDeUnaCopia(demo2, c.consulta), "1");
    }
  }
}

// What a builder killed halfway left (its temporary file) goes with the next
// build; another program's templates in the same folder stay.
TEST(PlantillasEsquema, LoQueDejaUnConstructorMuertoSeBorra) {
  const EsquemaPropio e;
  PlantillasEsquema otro(e.plantillas, "test_y", "programa 1", e.esquema.string());
  const std::string ajena = otro.Archivo(false);
  PlantillasEsquema almacen = e.Almacen();
  const fs::path vacia = almacen.Ruta(false);
  const fs::path muerto = e.plantillas / ("." + vacia.filename().string() + ".99999999.tmp");
  std::ofstream(muerto) << "a medias";
  std::ofstream(muerto.string() + "-wal") << "a medias";

  EXPECT_EQ(almacen.Archivo(false), vacia.string());
  EXPECT_EQ(e.Nombres(),
            (std::set<std::string>{vacia.filename().string(), fs::path(ajena).filename().string(),
                                   "test_x.cerrojo", "test_y.cerrojo"}));
}

// Processes that start at once and all find the template missing: one builds
// it, the others wait for it, and every one copies a whole file.
TEST(PlantillasEsquema, ProcesosQueArrancanJuntosVenUnaSolaPlantillaEntera) {
  const EsquemaPropio e;
  constexpr int kProcesos = 6;
  int largada[2], resultados[2];
  ASSERT_EQ(::pipe(largada), 0);
  ASSERT_EQ(::pipe(resultados), 0);
  std::vector<pid_t> hijos;
  for (int i = 0; i < kProcesos; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      ::close(largada[1]);
      char c;
      (void)!::read(largada[0], &c, 1);  // the start: the parent closes its end
      int r = -1;
      try {
        PlantillasEsquema almacen = e.Almacen();
        const std::string demo = almacen.Archivo(true);
        if (ValorDeUnaCopia(demo, "PRAGMA integrity_check") == "ok" &&
            ValorDeUnaCopia(demo, "SELECT COUNT(*) FROM TA_CONFIGURACION") != "0")
          r = almacen.Construidas();
      } catch (const std::exception& x) {
        std::fprintf(stderr, "proceso %d: %s\n", i, x.what());
      }
      (void)!::write(resultados[1], &r, sizeof r);
      _exit(0);
    }
    ASSERT_GT(pid, 0);
    hijos.push_back(pid);
  }
  ::close(largada[0]);
  ::close(largada[1]);
  ::close(resultados[1]);
  int construidas = 0, enteras = 0, r = 0;
  while (::read(resultados[0], &r, sizeof r) == sizeof r) {
    if (r >= 0) ++enteras, construidas += r;
  }
  ::close(resultados[0]);
  for (pid_t pid : hijos) waitpid(pid, nullptr, 0);
  EXPECT_EQ(enteras, kProcesos);
  EXPECT_EQ(construidas, 1);
  EXPECT_EQ(e.Nombres(),
            (std::set<std::string>{fs::path(e.Almacen().Ruta(true)).filename().string(),
                                   "test_x.cerrojo"}));
}

// Two processes of the same program one after the other: the first leaves
// the template beside the program (building it if no earlier process did),
// the second copies that same file instead of building the schema again.
TEST(PlantillasDelPrograma, UnSegundoProcesoUsaLaPlantillaDelPrimero) {
  ASSERT_EQ(CorreEsteProgramaCon("PlantillaEnUso.*"), 0);
  const std::vector<fs::path> antes = PlantillasVaciasDelPrograma();
  ASSERT_EQ(antes.size(), 1u) << "una plantilla vacía junto al programa";
  struct stat primera {};
  ASSERT_EQ(::stat(antes[0].c_str(), &primera), 0);

  ASSERT_EQ(CorreEsteProgramaCon("PlantillaEnUso.*"), 0);
  const std::vector<fs::path> despues = PlantillasVaciasDelPrograma();
  ASSERT_EQ(despues, antes);
  struct stat segunda {};
  ASSERT_EQ(::stat(despues[0].c_str(), &segunda), 0);
  EXPECT_EQ(segunda.st_ino, primera.st_ino);
  EXPECT_EQ(segunda.st_mtim.tv_sec, primera.st_mtim.tv_sec);
  EXPECT_EQ(segunda.st_mtim.tv_nsec, primera.st_mtim.tv_nsec);
}
