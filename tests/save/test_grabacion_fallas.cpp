// Fault injection on the save: the engine refuses statement N of the save's
// batch, for every N of a paid 20-line invoice, and statement N from the
// taking of the number on. Each time nothing of the voucher is stored, the
// number ranges are as they were, nothing stays open and the operator was
// told once, with the engine's reason; past the last statement the voucher
// is stored whole. (Built
// with the backend's fault switches, CMake's PDV_FALLAS_PRUEBA.)
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "data/db_dll.h"
#include "data/sqlite_backend.h"
#include "data/texto_sql.h"
#include "platform/prompter.h"
#include "platform/prompter_guion.h"
#include "session/mod_global.h"
#include "tests/save/grabacion_prueba.h"

#ifdef PDV_FALLAS_PRUEBA

namespace prueba {
namespace {

// What the operator was shown, one message a line, for a failing check.
std::string Textos(const PrompterGuion& op) {
  std::string t;
  for (const PromptMostrado& p : op.Mostrados()) t += p.titulo + ": " + p.texto + "\n";
  return t;
}

class Fallas : public PruebaGrabacion {
 protected:
  SqliteBackend& Motor() { return *dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor()); }

  // Saves a paid invoice of `lineas` lines with the engine refusing the
  // `n`-th statement run after the hook `desde` of the save (the number
  // taking or the batch); nothing may stay open, whatever happened.
  ResultadoGrabacion GrabaConFalla(int lineas, int n,
                                   std::function<void()> ServiciosGrabacion::*desde) {
    auto v = VentaContado(lineas);
    ServiciosGrabacion s;
    s.*desde = [this, n] { Motor().FallarSentencia(n, 50000); };
    operador.Limpia();
    operador.FallaSiInesperado(false);
    const ResultadoGrabacion r = Graba(*v, s);
    Motor().FallarSentencia(0);
    EXPECT_EQ(gDB().gCnn.NivelTransaccion(), 0);
    return r;
  }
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
    const ResultadoGrabacion r = GrabaConFalla(20, n, &ServiciosGrabacion::AntesDelLote);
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
    // The operator saw the engine's refusal, once.
    ASSERT_EQ(operador.Mostrados().size(), 1u) << Textos(operador);
    EXPECT_NE(operador.Ultimo().texto.find("50000 Falla provocada"), std::string::npos)
        << operador.Ultimo().texto;
    EXPECT_EQ(operador.Ultimo().titulo, "Aviso al operador");
    EXPECT_TRUE(operador.Inesperados().size() == operador.Mostrados().size());
  }
  FAIL() << "la grabación nunca terminó";
}

// From the number taking on: the range's reads and update, the composing
// reads, the batch and the commit. A failure anywhere there stores nothing,
// takes no number, leaves nothing open and is told.
TEST_F(Fallas, DesdeLaTomaDelNumeroCadaFallaNoDejaNada) {
  const long long filas = FilasGrabadas();
  const long long fc = Siguiente("FC", "B"), cbct = Siguiente("CBCT", "X");
  for (int n = 1; n < 1000; ++n) {
    SCOPED_TRACE("sentencia " + std::to_string(n) + " desde la toma del número");
    const ResultadoGrabacion r = GrabaConFalla(3, n, &ServiciosGrabacion::AntesDeNumerar);
    if (r.Guardado) {
      EXPECT_GT(n, 1);
      EXPECT_EQ(Siguiente("FC", "B"), fc + 1);
      return;
    }
    EXPECT_TRUE(r.HayError);
    EXPECT_EQ(FilasGrabadas(), filas);
    EXPECT_EQ(Siguiente("FC", "B"), fc);
    EXPECT_EQ(Siguiente("CBCT", "X"), cbct);
    // The operator was told once, with the engine's reason: not a box per
    // routine the failing read went through (the data layer's, the closed
    // recordset's), nor an empty setting told as a missing account.
    ASSERT_EQ(operador.Mostrados().size(), 1u) << Textos(operador);
    EXPECT_NE(operador.Ultimo().texto.find("Falla provocada"), std::string::npos)
        << Textos(operador);
  }
  FAIL() << "la grabación nunca terminó";
}

// An order invoiced in part that the operator chose to finish is finished in
// the invoice's own batch: a refused batch leaves no invoice and the order
// open, on its list for the next invoice.
TEST_F(Fallas, ElPedidoElegidoParaCerrarSeCierraSoloConSuFactura) {
  const std::string pedido = "000200000001X";
  Ejecutar(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, FINALIZADA) VALUES "
      "('NP', '" +
      pedido + "', 0, 'C0000', 0)");
  for (const bool falla : {true, false}) {
    SCOPED_TRACE(falla);
    auto v = VentaContado(2);
    v->estado.lblTC = "NP";
    v->estado.FijaCampo("AP_Sucursal", pedido.substr(0, 4));
    v->estado.FijaCampo("AP_Numero", pedido.substr(4, 8));
    v->estado.FijaCampo("AP_Letra", pedido.substr(12, 1));
    v->estado.ArticulosPendientes = true;
    v->estado.FinalizaPedido = true;
    ServiciosGrabacion s;
    if (falla) s.AntesDelLote = [this] { Motor().FallarSentencia(1, 50000); };
    operador.Limpia();
    operador.FallaSiInesperado(false);
    const ResultadoGrabacion r = Graba(*v, s);
    Motor().FallarSentencia(0);
    EXPECT_EQ(r.Guardado, !falla);
    EXPECT_EQ(Valor("SELECT COALESCE(FINALIZADA, 0) FROM V_MV_CPTE WHERE TC = 'NP' AND "
                    "IDCOMPROBANTE = '" +
                    pedido + "'")
                      .ComoEntero() != 0,
              !falla);
  }
}

// A settings read whose statement fails: the data layer's box, then the
// reader's own box for the recordset that did not open, and the setting
// reads as not read rather than as an empty value.
TEST_F(Fallas, UnaLecturaDeConfiguracionQueFallaPasaPorSuPropiaCaja) {
  operador.Limpia();
  operador.FallaSiInesperado(false);
  Motor().FallarSentencia(1, 50000);
  bool leida = true;
  const std::string valor = ModGlobal::CfgLeida("CLAVE_QUE_NADIE_LEYO", leida);
  Motor().FallarSentencia(0);
  EXPECT_FALSE(leida);
  EXPECT_EQ(valor, "");
  ASSERT_EQ(operador.Mostrados().size(), 2u) << Textos(operador);
  EXPECT_NE(operador.Mostrados()[0].texto.find("Falla provocada"), std::string::npos);
  EXPECT_NE(operador.Ultimo().titulo.find("Cfg"), std::string::npos) << operador.Ultimo().titulo;
}

}  // namespace
}  // namespace prueba

#endif  // PDV_FALLAS_PRUEBA
