// The JSON reader: the lenient syntax, the error lines, numbers read with
// "." whatever the regional settings, and hostile input that must end.
#include <gtest/gtest.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <optional>
#include <string>

#include "articles/cstring_builder.h"
#include "articles/json.h"
#include "platform/error_info.h"

namespace {

const std::string CRLF = "\r\n";

TEST(Json, TextosQueNoEmpiezanConContenedor) {
  for (const char* t : {"", "   ", "/* nada */ // tampoco", "true", "'a'", "12"}) {
    JSON j;
    EXPECT_FALSE(j.Analiza(t).has_value()) << t;
    EXPECT_EQ(j.ErroresAnalisis(), "Invalid JSON") << t;
  }
}

TEST(Json, EjemplosLimpios) {
  JSON j;
  auto v = j.Analiza("{}");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->NombreTipo(), std::string("Dictionary"));
  EXPECT_EQ(j.ErroresAnalisis(), "");

  v = j.Analiza("  ([1, 2])  trailing words");
  ASSERT_TRUE(v);
  ASSERT_EQ(v->Count(), 2u);
  EXPECT_EQ(v->Item(1).ComoTexto(), "1");
  EXPECT_EQ(v->Item(2).ComoTexto(), "2");
  EXPECT_EQ(j.ErroresAnalisis(), "");

  v = j.Analiza("/* note */ {'a' : 'x' // end of line\n}");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Item("a").ComoTexto(), "x");
  EXPECT_EQ(j.ErroresAnalisis(), "");

  v = j.Analiza("{'first name': 'x'}");
  EXPECT_TRUE(v->Existe("firstname"));

  v = j.Analiza("{a: 1, b: [true, null]}");
  ASSERT_EQ(v->Item("b").Count(), 2u);
  EXPECT_TRUE(v->Item("b").Item(1).ComoBooleano());
  EXPECT_TRUE(v->Item("b").Item(2).EsNulo());
  EXPECT_TRUE(v->Item("no esta").EsVacio());

  v = j.Analiza("[1 2]");
  EXPECT_EQ(v->Count(), 2u);

  v = j.Analiza("['\\u00e9\\q']");
  EXPECT_EQ(v->Item(1).ComoTexto(), "\xC3\xA9q");
  v = j.Analiza("[\"\\ud83d\\ude00\", \"a\\tb\", \"\\/\"]");
  EXPECT_EQ(v->Item(1).ComoTexto(), "\xF0\x9F\x98\x80");
  EXPECT_EQ(v->Item(2).ComoTexto(), "a\tb");
  EXPECT_EQ(v->Item(3).ComoTexto(), "/");
}

TEST(Json, ComentarioDeBloqueTerminaEnLaPrimeraBarraTrasAsterisco) {
  JSON j;
  EXPECT_FALSE(j.Analiza("/* a * b / c */ [1]").has_value());
  EXPECT_EQ(j.ErroresAnalisis(), "Invalid JSON");
}

struct CasoError {
  const char* texto;
  std::string errores;
};

TEST(Json, LineasDeError) {
  const CasoError casos[] = {
      {"{'a':1,}", "Missing '}': {'a':1,}" + CRLF},
      {"{'a':1", "Missing '}': {'a':1" + CRLF},
      {"['abc", "Missing ']': ['abc" + CRLF},
      {"{'x' 5}", "Invalid Key at position 6 : x" + CRLF},
      {"{'a': nul}", "Invalid null value at position 7 : nul}" + CRLF + "Missing '}': {'a': nul}" + CRLF},
      {"{'a':1,'a':2}", "Clave repetida: a" + CRLF},
      {"[1,]", "Numero no valido: ]" + CRLF},
  };
  for (const auto& c : casos) {
    JSON j;
    auto v = j.Analiza(c.texto);
    ASSERT_TRUE(v) << c.texto;
    EXPECT_EQ(j.ErroresAnalisis(), c.errores) << c.texto;
  }
  JSON j;
  auto v = j.Analiza("{'a':1,'a':2}");
  EXPECT_EQ(v->Item("a").ComoTexto(), "1");
  v = j.Analiza("{'x' 5}");
  EXPECT_EQ(v->Item("x").ComoTexto(), "5");
  v = j.Analiza("{'a':1,}");
  EXPECT_EQ(v->Item("a").ComoTexto(), "1");
  EXPECT_TRUE(v->Existe("}"));
  v = j.Analiza("['abc");
  EXPECT_EQ(v->Item(1).ComoTexto(), "abc");
  // The next clean parse clears the lines.
  j.Analiza("[]");
  EXPECT_EQ(j.ErroresAnalisis(), "");
}

TEST(Json, NumerosConPuntoDecimalSiempre) {
  const std::pair<const char*, const char*> casos[] = {
      {"1.5", "1.5"},     {"-0.001", "-0.001"}, {"2.50", "2.5"},   {"1e3", "1000"},
      {"1.25E-2", "0.0125"}, {"007", "7"},      {"-0", "0"},       {".5", "0.5"},
  };
  for (auto [entrada, salida] : casos) {
    JSON j;
    auto v = j.Analiza(std::string("[") + entrada + "]");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Item(1).ComoTexto(), salida) << entrada;
    EXPECT_EQ(j.ErroresAnalisis(), "") << entrada;
  }
  JSON j;
  auto v = j.Analiza("[1,5]");
  ASSERT_EQ(v->Count(), 2u);
  EXPECT_DOUBLE_EQ(v->Item(1).ComoDoble() + v->Item(2).ComoDoble(), 6.0);
  for (const char* malo : {"[1.2.3]", "[--1]", "[1e]", "[e5]"}) {
    v = j.Analiza(malo);
    EXPECT_EQ(v->Count(), 0u) << malo;
    EXPECT_NE(j.ErroresAnalisis(), "") << malo;
  }
  v = j.Analiza("[123456789012345678901234567890]");
  EXPECT_NE(j.ErroresAnalisis().find("Desbordamiento"), std::string::npos);
}

TEST(Json, EntradaHostilTermina) {
  // Invalid literals inside arrays: the array ends instead of looping.
  for (const char* t : {"[tru]", "[x]", "[nul, 1]", "[[fals]]", "{'a':[tx]}"}) {
    JSON j;
    auto v = j.Analiza(t);
    ASSERT_TRUE(v) << t;
    EXPECT_NE(j.ErroresAnalisis(), "") << t;
  }
  // Nesting 10,000 deep ends with its own line.
  {
    JSON j;
    auto v = j.Analiza(std::string(10000, '[') + std::string(10000, ']'));
    ASSERT_TRUE(v);
    EXPECT_NE(j.ErroresAnalisis().find("Nesting too deep"), std::string::npos);
  }
  // A body of 10 MB with a long string, and one made of bad literals.
  {
    JSON j;
    std::string grande = "{\"descripcion\": \"" + std::string(10 * 1024 * 1024, 'x') + "\"}";
    auto v = j.Analiza(grande);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Item("descripcion").ComoTexto().size(), 10u * 1024 * 1024);
    EXPECT_EQ(j.ErroresAnalisis(), "");
  }
  {
    JSON j;
    std::string malo = "{";
    while (malo.size() < 10 * 1024 * 1024) malo += "a:tx ";
    auto v = j.Analiza(malo);
    ASSERT_TRUE(v);
    EXPECT_LE(j.ErroresAnalisis().size(), JSON::kErroresMaximo + 1024);
  }
}

double SegundosCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// An object of many keys, quoted and bare, each with a small value: the
// reading grows with the keys (four times the keys cost well under eight
// times the time), and what it answers is the same as for a small one.
TEST(Json, ObjetoDeMuchasClavesEsLineal) {
  auto texto = [](size_t n, bool comillas) {
    std::string t = "{";
    for (size_t i = 0; i < n; ++i) {
      const std::string k = "k" + std::to_string(i);
      if (i > 0) t += comillas ? ", " : " ";
      t += comillas ? "\"" + k + "\": " + std::to_string(i) : k + ": " + std::to_string(i);
    }
    return t + "}";
  };
  // Freed memory stays with the process, so that the readings measure the
  // reader and not the kernel handing fresh pages out again.
  mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
  for (bool comillas : {true, false}) {
    SCOPED_TRACE(comillas ? "con comillas" : "sin comillas");
    // The least of three readings, after a warm-up at the larger size.
    auto mide = [&](size_t n) {
      const std::string t = texto(n, comillas);
      JSON j;
      std::optional<ValorJson> v;
      double segundos = 1e9;
      for (int vez = 0; vez < 3; ++vez) {
        v.reset();
        const double antes = SegundosCpu();
        v = j.Analiza(t);
        segundos = std::min(segundos, SegundosCpu() - antes);
      }
      EXPECT_TRUE(v.has_value());
      if (!v) return segundos;
      EXPECT_EQ(v->Count(), n);
      EXPECT_EQ(v->Keys().front(), "k0");
      EXPECT_EQ(v->Keys().back(), "k" + std::to_string(n - 1));
      const ValorJson& ultimo = v->Item("k" + std::to_string(n - 1));
      EXPECT_EQ(ultimo.ComoTexto(), std::to_string(n - 1));
      EXPECT_EQ(j.ErroresAnalisis(), "");
      return segundos;
    };
    mide(200000);  // warm-up: the allocator holds the memory of the larger case
    const double n = mide(50000), cuatro = mide(200000);
    EXPECT_LT(cuatro, 8 * n + 0.05) << n << " s for 50,000 keys, " << cuatro << " s for 200,000";
  }
  // A repeated key still ends the object where it stands.
  JSON j;
  auto v = j.Analiza("{a: 1, b: 2, a: 3, c: 4}");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Count(), 2u);
  EXPECT_EQ(v->Item("a").ComoTexto(), "1");
  EXPECT_EQ(j.ErroresAnalisis(), "Clave repetida: a" + CRLF);
}

TEST(TextBuffer, CasosDelBuffer) {
  cStringBuilder b;
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.Capacity(), 0);
  EXPECT_EQ(b.ChunkSize(), 8192);
  EXPECT_EQ(b.toString(), "");
  b.Append("");
  EXPECT_EQ(b.Capacity(), 0);
  b.Append("abc");
  EXPECT_EQ(b.Capacity(), 8192);
  EXPECT_EQ(b.toString(), "abc");

  b.Insert(0, "x");
  EXPECT_EQ(b.toString(), "xabc");
  b.TheString("abc");
  b.Insert(3, "x");
  EXPECT_EQ(b.toString(), "abcx");
  b.TheString("abc");
  EXPECT_THROW(b.Insert(4, "x"), ErrorEjecucion);
  EXPECT_EQ(b.toString(), "abc");
  b.Remove(1, 1);
  EXPECT_EQ(b.toString(), "ac");
  EXPECT_EQ(b.Capacity(), 8192);
  EXPECT_EQ(b.Find("cc", 1, 0), 0);
  b.TheString("abc");
  b.Remove(3, 0);
  EXPECT_THROW(b.Remove(2, 2), ErrorEjecucion);
  EXPECT_EQ(b.Find("c", 1, 0), 3);
  EXPECT_EQ(b.Find("B", 0, 1), 2);
  EXPECT_EQ(b.Find("B", 0, 0), 0);
  b.TheString("aba");
  EXPECT_EQ(b.Find("a", 2, 0), 3);

  cStringBuilder c;
  c.Append(std::string(20000, 'z'));
  EXPECT_EQ(c.Capacity(), 24576);
  c.TheString("");
  EXPECT_EQ(c.Capacity(), 0);

  cStringBuilder d;
  d.Append(std::string(8000, 'a'));
  d.Insert(10, std::string(10000, 'b'));
  EXPECT_EQ(d.Capacity(), 24576);
  d.Append(std::string(22960 - 18000, 'c'));
  d.Append(std::string(40960 - 22960, 'c'));
  d.Remove(0, 40960 - 10000);
  d.HeapMinimize();
  EXPECT_EQ(d.Capacity(), 16384);

  cStringBuilder e;
  e.SetChunkSize(100);
  e.Append(std::string(250, 'q'));
  e.AppendNL("x");
  EXPECT_EQ(e.Capacity(), 300);
  EXPECT_EQ(e.toString().substr(250), "x\r\n");
  cStringBuilder f;
  f.SetChunkSize(0);
  f.Append("hola");
  EXPECT_EQ(f.toString(), "hola");
}

// A text comparison finds a word whatever the case of each of its letters,
// ñ and accented ones too; a binary one only as written. Positions count bytes.
TEST(TextBuffer, BusquedaDeTextoSinCasoEnTodasLasLetras) {
  const struct {
    const char* texto;
    const char* buscado;
    int compare;
    int32_t posicion;
  } casos[] = {{"NOTA DE CRÉDITO", "Crédito", 1, 9}, {"nota de crédito", "CRÉDITO", 1, 9},
               {"Ñandú y ñandú", "ÑANDÚ", 1, 1},     {"Ñandú y ñandú", "ñandú", 0, 11},
               {"Ñandú y ñandú", "ÑANDÚ", 0, 0},     {"el ñandú", "ÑANDÚ", 1, 4},
               {"CRÉDITO", "credito", 1, 0}};
  for (const auto& c : casos) {
    cStringBuilder b;
    b.TheString(c.texto);
    EXPECT_EQ(b.Find(c.buscado, 0, c.compare), c.posicion) << c.texto << " / " << c.buscado;
    EXPECT_EQ(b.toString(), c.texto) << "the text is not changed by the search";
  }
}

}  // namespace
