// Fault injection on the save: the engine refuses statement N of the save's
// batch, for every N of a paid 20-line invoice. Each time nothing of the
// voucher is stored, the number ranges are as they were, nothing stays open
// and the operator was told; past the last statement the voucher is stored
// whole.
#include <gtest/gtest.h>

#include <sstream>

#include "data/db_dll.h"
#include "data/sqlite_backend.h"
#include "data/texto_sql.h"
#include "platform/prompter.h"
#include "tests/save/grabacion_prueba.h"

namespace prueba {
namespace {

class Fallas : public PruebaGrabacion {
 protected:
  SqliteBackend& Motor() { return *dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor()); }
};

// The statements of a batch: its lines that begin a write.
int SentenciasDe(const std::string& lote) {
  int n = 0;
  std::string linea;
  std::istringstream in(lote);
  while (std::getline(in, linea, '\r')) {
    std::istringstream partes(linea);
    std::string l;
    while (std::getline(partes, l, '\n')) {
      const std::string t = MayusculasAscii(Recorta(l));
      for (const char* w : {"INSERT", "UPDATE", "DELETE"})
        if (t.rfind(w, 0) == 0) ++n;
    }
  }
  return n;
}

TEST_F(Fallas, CadaSentenciaDelLoteQueFallaNoDejaNada) {
  const long long filas = FilasGrabadas();
  const long long fc = Siguiente("FC", "B"), cbct = Siguiente("CBCT", "X");
  int fallidas = 0;
  for (int n = 1; n < 1000; ++n) {
    SCOPED_TRACE("sentencia " + std::to_string(n));
    auto v = VentaContado(20);
    ServiciosGrabacion s;
    s.AntesDelLote = [&] { Motor().FallarSentencia(n, 50000); };
    operador.Limpia();
    operador.FallaSiInesperado(false);
    const ResultadoGrabacion r = Graba(*v, s);
    Motor().FallarSentencia(0);
    EXPECT_EQ(gDB().gCnn.NivelTransaccion(), 0);
    if (r.Guardado) {
      // Past the batch: the fault met a statement after the commit.
      EXPECT_EQ(fallidas, SentenciasDe(lote));
      // Two header rows, 20 article lines, 20 stock rows, the action row,
      // three rows of the sales entry, two of the collection's and its application.
      EXPECT_EQ(fallidas, 49);
      EXPECT_EQ(Cuenta("V_MV_CPTEINSUMOS", "TC = 'FC'"), 20);
      EXPECT_EQ(Cuenta("V_MV_STOCK", "TC = 'FC'"), 20);
      EXPECT_EQ(Siguiente("FC", "B"), fc + 1);
      return;
    }
    ++fallidas;
    EXPECT_TRUE(r.HayError);
    EXPECT_EQ(FilasGrabadas(), filas);
    EXPECT_EQ(Siguiente("FC", "B"), fc);
    EXPECT_EQ(Siguiente("CBCT", "X"), cbct);
    // The operator saw the engine's refusal.
    ASSERT_FALSE(operador.Mostrados().empty());
    EXPECT_NE(operador.Ultimo().texto.find("50000 Falla provocada"), std::string::npos)
        << operador.Ultimo().texto;
    EXPECT_EQ(operador.Ultimo().titulo, "Aviso al operador");
    EXPECT_TRUE(operador.Inesperados().size() == operador.Mostrados().size());
  }
  FAIL() << "la grabación nunca terminó";
}

}  // namespace
}  // namespace prueba
