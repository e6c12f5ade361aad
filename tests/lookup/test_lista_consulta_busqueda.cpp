// The look-up list's search as the operator types: answered from a
// per-column index, it gives the row the walk over the rows gave (the first
// row in list order whose cell begins with the text, trimmed, without
// regard to case), also after rows are added, changed or sorted.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lookup/lista_consulta.h"
#include "platform/encoding.h"

namespace {

std::string Recortado(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The walk over the rows, as the search was answered before the index.
int Recorrido(const ListaConsulta& l, int columna, const std::string& valor) {
  const std::string buscado = MayusculasUtf8(Recortado(valor));
  for (int i = 1; i <= l.Count(); ++i) {
    const std::string celda = MayusculasUtf8(Recortado(l.Celda(i, columna <= 0 ? 1 : columna + 1)));
    if (celda.compare(0, buscado.size(), buscado) == 0) return i;
  }
  return 0;
}

FilaConsulta Fila(std::string codigo, std::string descripcion) {
  FilaConsulta f;
  f.Text = std::move(codigo);
  f.SubItems = {std::move(descripcion)};
  return f;
}

TEST(BusquedaLista, CasosDeLaBusqueda) {
  ListaConsulta l;
  l.Agrega(Fila("  100", "Gaseosa cola"));
  l.Agrega(Fila("  20", "gaseosa NARANJA "));
  l.Agrega(Fila("  200", "Ñandú de peluche"));
  l.Agrega(Fila("  201", "Agua"));
  l.Agrega(Fila("", "ñandú"));
  struct Caso {
    int columna;
    const char* texto;
    int fila;
  } casos[] = {
      {0, "2", 2},     {0, "20", 2},  {0, "201", 4},       {0, "3", 0},   {0, "", 1},
      {0, " 10 ", 1},  {1, "gas", 1}, {1, "GASEOSA N", 2}, {1, "ñan", 3}, {1, "ÑANDÚ DE", 3},
      {1, "AGUAS", 0}, {1, "", 1},    {5, "", 1},          {5, "x", 0},   {1, "gaseosa naranja", 2},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(l.Busca(c.columna, c.texto), c.fila) << c.columna << " '" << c.texto << "'";
  // A changed cell, a sorted list and a row added in sort order move the answers.
  l.FijaCelda(4, 2, "Gaseosa lima");
  EXPECT_EQ(l.Busca(1, "gaseosa l"), 4);
  l.FijaOrden(true, 1, ListaConsulta::kDescendente);
  EXPECT_EQ(l.Busca(1, "gaseosa"), Recorrido(l, 1, "gaseosa"));
  l.Agrega(Fila("  999", "Gaseosa pomelo"));
  EXPECT_EQ(l.Busca(1, "gaseosa"), Recorrido(l, 1, "gaseosa"));
  l.Limpia();
  EXPECT_EQ(l.Busca(0, ""), 0);
}

// Many random rows with shared prefixes: every prefix of every cell, and
// texts no cell begins with, give the walk's answer.
TEST(BusquedaLista, IgualAlRecorridoSobreMuchasFilas) {
  std::mt19937 azar(29);
  const char* letras = "abAB1 ñ";
  auto texto = [&] {
    std::string t;
    const int n = static_cast<int>(azar() % 6);
    for (int i = 0; i < n; ++i) {
      const char* l = letras + azar() % 7;
      t += *l == '\xc3' ? std::string("ñ") : std::string(1, *l);
    }
    return t;
  };
  ListaConsulta l;
  for (int i = 0; i < 600; ++i) l.Agrega(Fila(texto(), texto()));
  l.PreparaBusqueda(0);
  int comparados = 0;
  for (int i = 1; i <= l.Count(); i += 7)
    for (int columna : {0, 1}) {
      const std::string celda = l.Celda(i, columna + 1);
      for (size_t n = 0; n <= celda.size(); ++n) {
        const std::string p = celda.substr(0, n);
        ASSERT_EQ(l.Busca(columna, p), Recorrido(l, columna, p)) << columna << " '" << p << "'";
        ASSERT_EQ(l.Busca(columna, p + "z"), Recorrido(l, columna, p + "z"));
        ++comparados;
      }
    }
  EXPECT_GT(comparados, 100);
}

}  // namespace
