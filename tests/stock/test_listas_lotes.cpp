// The lot and series lists of a line, one table per operation: splitting,
// counting, picking, the movements a line's lists describe, the distinct
// display, the first lot with a quantity, positions with their quantities,
// the marker, and the automatic lot number (unique also before a lot is
// stored, and above every numeric lot whatever other lots there are).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "data/transaccion_grabacion.h"
#include "tests/stock/stock_prueba.h"

namespace prueba {
namespace {

using V = std::vector<std::string>;
const std::string m(kMarcaSerie);  // the marker between a lot and its series

TEST(ListasLotes, DescomponeYCuenta) {
  struct Caso {
    std::string lista;
    V elementos;  // with the closing empty entry
  };
  const Caso casos[] = {
      {"", {""}},
      {"|", {""}},
      {"||", {"", ""}},
      {"L1", {"L1", ""}},
      {"|L1", {"L1", ""}},
      {"|L1|", {"L1", ""}},
      {"|L1|L2", {"L1", "L2", ""}},
      {"|A||B|", {"A", "", "B", ""}},
      {"  | a | b |  ", {"a", "b", ""}},
      // The marker is no blank: a lone marker is an element.
      {"|L-100" + m + "|L-200" + m + "|" + m + "|", {"L-100" + m, "L-200" + m, m, ""}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE("'" + c.lista + "'");
    EXPECT_EQ(ClsCmnCptes::DescomponeSerieLote(c.lista), c.elementos);
    EXPECT_EQ(ClsCmnCptes::Cantidad_Series_Lotes(c.lista),
              c.lista.empty() ? 0 : static_cast<int>(c.elementos.size()) - 1);
  }
  EXPECT_EQ(ClsCmnCptes::Cantidad_Series_Lotes("|A||B|"), 3);
}

// Two lines merged into one join their lists element by element, the lots
// and their quantity list by the same rule, so a lot keeps the quantity at
// its position: whatever form each list takes, the join is bar-led and
// closed, a blank element keeps its place and an empty list adds none.
TEST(ListasLotes, UneDosListas) {
  const struct {
    std::string a, b, unida;
  } casos[] = {
      {"", "", ""},
      {"", "|L2|", "|L2|"},
      {"L1", "", "|L1|"},
      {"L1", "L2", "|L1|L2|"},
      {"|L1|", "|L2|", "|L1|L2|"},
      {"|L1| ", " |L2|L3", "|L1|L2|L3|"},
      {"|A||B|", "|C|", "|A||B|C|"},
      {"|L-100" + m + "S1|", "L-200", "|L-100" + m + "S1|L-200|"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE("'" + c.a + "' + '" + c.b + "'");
    EXPECT_EQ(ClsCmnCptes::UneSerieLote(c.a, c.b), c.unida);
  }
}

TEST(ListasLotes, ExtraeSinRecortar) {
  struct Caso {
    std::string lista;
    int posicion;
    std::string elemento;
  };
  const Caso casos[] = {
      {"| a |b|", 1, " a "},          {"| a |b|", 2, "b"},  {"| a |b|", 3, ""},
      {"| a |b|", 0, ""},             {"| a |b|", -1, ""},  {"|L1|L2", 2, ""},
      {"|L1|L2", 1, "L1"},            {"L1", 1, "L1"},      {"|L1", 1, "L1"},
      {"", 1, ""},                    {"|", 1, ""},         {"||", 1, ""},
      {"|L-100" + m + "|L-200" + m + "|" + m + "|", 2, "L-200" + m},
      {"|3|2|0|", 2, "2"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE("'" + c.lista + "' " + std::to_string(c.posicion));
    EXPECT_EQ(ClsCmnCptes::ExtraeSerieLote(c.lista, c.posicion), c.elemento);
  }
}

TEST(ListasLotes, CuentaMovimientos) {
  struct Caso {
    std::string series, lotes;
    int consolidados, sinConsolidar;
  };
  const Caso casos[] = {
      {"", "", 0, 0},
      {"|S1|S2|S1|", "", 2, 3},
      {"", "|L1|L2|l1|", 2, 3},
      {"|S1|S2|", "|L1|L1|", 2, 2},
      // Two elements that differ only in case count once when consolidated.
      {"|ab|AB|", "", 1, 2},
      {"|S1||S2|", "", 2, 3},
      // The lot list of an outgoing line taken as series: the lone marker counts.
      {"|L-100" + m + "|L-200" + m + "|" + m + "|", "", 3, 3},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE("'" + c.series + "' '" + c.lotes + "'");
    EXPECT_EQ(ClsCmnCptes::Cuenta_Series_Lotes(c.series, c.lotes), c.consolidados);
    EXPECT_EQ(ClsCmnCptes::Cuenta_Series_Lotes(c.series, c.lotes, true), c.sinConsolidar);
  }
}

TEST(ListasLotes, DistintosParaMostrar) {
  const std::pair<std::string, std::string> casos[] = {
      {"|A|b|B|A|", " A b"}, {"L1", ""},       {"|L1|", " L1"},      {"", ""},
      {"|L1|L2", " L1"},     {"| |x| X |", " x"}, {"|a||b|", " a b"},
  };
  for (const auto& [lista, texto] : casos) {
    SCOPED_TRACE("'" + lista + "'");
    EXPECT_EQ(ClsCmnCptes::StrSerieLote(lista), texto);
  }
}

TEST(ListasLotes, PrimerLoteConCantidad) {
  struct Caso {
    std::string cantidades, lotes, lote, cantidadesSinMarca, lotesSinMarca;
  };
  const Caso casos[] = {
      {"|0|0|2|", "|L1" + m + "|L2" + m + "|L3" + m + "|", "L3", "|0|0|2|", "|L1|L2|L3|"},
      {"|0|0|", "|L1" + m + "|L2" + m + "|", "", "|0|0|", "|L1|L2|"},
      {"|3|2|0|", "|L-100" + m + "|L-200" + m + "|" + m + "|", "L-100", "|3|2|0|",
       "|L-100|L-200||"},
      {"|-|0,5|", "|A|B|", "B", "|-|0,5|", "|A|B|"},
      // A lot list shorter than its quantities gives nothing for the lot missing.
      {"|0|4|", "|A|", "", "|0|4|", "|A|"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cantidades + " " + c.lotes);
    std::string cantidades = c.cantidades, lotes = c.lotes;
    EXPECT_EQ(ClsCmnCptes::ExtraeSerieLoteConValor(cantidades, lotes), c.lote);
    EXPECT_EQ(cantidades, c.cantidadesSinMarca);
    EXPECT_EQ(lotes, c.lotesSinMarca);
  }
}

TEST(ListasLotes, PosicionesCantidadesYLotes) {
  struct Caso {
    std::string posiciones, lotes;
    V arrPosiciones, arrCantidades, arrLotes;
  };
  const Caso casos[] = {
      {"|A-01*3|B-02*2|", "|L1|L2|", {"A-01", "B-02", ""}, {"3", "2", ""}, {"L1", "L2", ""}},
      {"A-01*3", "|L1|", {""}, {""}, {"L1", ""}},
      {"|A-01*|", "", {"A-01", ""}, {"", ""}, {""}},
      {"|P01*3|P07*2|*1|", "|L1|L2||", {"P01", "P07", "", ""}, {"3", "2", "1", ""},
       {"L1", "L2", "", ""}},
      // An element without "*" has no quantity; an unclosed last one is left out.
      {"|P01|P02*1", "", {"P01", ""}, {"", ""}, {""}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.posiciones + " " + c.lotes);
    V p{"x"}, q{"x"}, l{"x"};
    ClsCmnCptes::DescomponePosicionCantidadLote(c.posiciones, c.lotes, p, q, l);
    EXPECT_EQ(p, c.arrPosiciones);
    EXPECT_EQ(q, c.arrCantidades);
    EXPECT_EQ(l, c.arrLotes);
  }
}

TEST(ListasLotes, MarcaCadaElemento) {
  const std::pair<std::string, std::string> casos[] = {
      {"|L1|L2|", "|L1" + m + "|L2" + m + "|"},
      {"|L1|", "|L1" + m + "|"},
      {"", "|"},
      // Without its opening bar the list loses its first character.
      {"L1|", "|1" + m + "|"},
      {m + "A|", "|A" + m + "|"},
  };
  for (const auto& [lista, marcada] : casos) {
    SCOPED_TRACE("'" + lista + "'");
    EXPECT_EQ(ClsCmnCptes::InsertaCHR255(lista), marcada);
  }
}

class LoteAutomatico : public PruebaStock {
 protected:
  static constexpr int kNumerosPorTerminal = 40;
  void Lote(const std::string& lote) {
    Ejecutar("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, IdDeposito, NroLote, "
             "CANTIDAD) VALUES ('IR', '000100000001X', " +
             DB_Dll::SQLValue(Art("5")) + ", '   1', " + DB_Dll::SQLValue(lote) + ", 1)");
  }
};

TEST_F(LoteAutomatico, NuncaRepiteUnNumeroDado) {
  ClsCmnCptes cmn;
  EXPECT_EQ(cmn.ObtieneLoteAutomatico(), "1");
  // No stock row holds lot 1 yet: the next call (another terminal's) still
  // gets a number of its own.
  EXPECT_EQ(cmn.ObtieneLoteAutomatico(), "2");
  Lote(Art("41"));  // lots fitted to 25 as codes are
  EXPECT_EQ(cmn.ObtieneLoteAutomatico(), "42");
  // A lot that is no number sorts above the numbers; it does not hide them.
  Lote(Art("LOTE"));
  Lote(Art("9"));
  EXPECT_EQ(cmn.ObtieneLoteAutomatico(), "43");
}

TEST_F(LoteAutomatico, DentroDeLaTransaccionDelLlamadorSeDeshaceConElla) {
  ClsCmnCptes cmn;
  {
    TransaccionGrabacion t(gDB().gCnn);
    EXPECT_EQ(cmn.ObtieneLoteAutomatico(), "1");
    EXPECT_EQ(gDB().gCnn.NivelTransaccion(), 1);
  }
  // The save that took it was undone: the number is free again.
  EXPECT_EQ(cmn.ObtieneLoteAutomatico(), "1");
  EXPECT_EQ(cmn.ObtieneLoteAutomatico(), "2");
}

// The other terminal of DosTerminalesALaVez: a process of its own, started
// by it on the same database file (PDV_LOTE_BASE), that takes numbers and
// writes them one per line to PDV_LOTE_SALIDA. Run on its own it has no
// terminal to race with and does nothing.
TEST_F(LoteAutomatico, OtraTerminal) {
  const char* base = std::getenv("PDV_LOTE_BASE");
  const char* salida = std::getenv("PDV_LOTE_SALIDA");
  if (base == nullptr || salida == nullptr) return;
  LiberaDB();
  AbreBase(gDB(), base, "beto");
  ClsCmnCptes cmn;
  std::ofstream f(salida);
  for (int i = 0; i < kNumerosPorTerminal; ++i) f << cmn.ObtieneLoteAutomatico() << "\n";
}

// Two terminals on one database take automatic lot numbers at the same
// time: no number is given twice, and none is skipped.
TEST_F(LoteAutomatico, DosTerminalesALaVez) {
  const std::string salida = carpeta.Archivo("otra_terminal.txt");
  const std::string varBase = "PDV_LOTE_BASE=" + archivo;
  const std::string varSalida = "PDV_LOTE_SALIDA=" + salida;
  std::vector<char*> entorno;
  for (char** e = environ; *e != nullptr; ++e) entorno.push_back(*e);
  entorno.push_back(const_cast<char*>(varBase.c_str()));
  entorno.push_back(const_cast<char*>(varSalida.c_str()));
  entorno.push_back(nullptr);
  std::string filtro = "--gtest_filter=LoteAutomatico.OtraTerminal";
  std::string programa = "/proc/self/exe";
  char* argumentos[] = {programa.data(), filtro.data(), nullptr};
  // Its report stays out of this one's.
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
  pid_t hijo = 0;
  const int lanzado =
      posix_spawn(&hijo, programa.c_str(), &acciones, nullptr, argumentos, entorno.data());
  posix_spawn_file_actions_destroy(&acciones);
  ASSERT_EQ(lanzado, 0);
  ClsCmnCptes cmn;
  std::vector<std::string> numeros;
  for (int i = 0; i < kNumerosPorTerminal; ++i) numeros.push_back(cmn.ObtieneLoteAutomatico());
  int estado = 0;
  ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
  ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the other terminal failed";
  std::ifstream f(salida);
  int otros = 0;
  for (std::string n; std::getline(f, n); ++otros) numeros.push_back(n);
  EXPECT_EQ(otros, kNumerosPorTerminal);
  std::set<int> distintos;
  for (const std::string& n : numeros) distintos.insert(std::stoi(n));
  EXPECT_EQ(distintos.size(), numeros.size()) << "a number was given twice";
  EXPECT_EQ(*distintos.begin(), 1);
  EXPECT_EQ(*distintos.rbegin(), 2 * kNumerosPorTerminal);
}

}  // namespace
}  // namespace prueba
