// The routine-steps helper: retry repeats the failing step, ignore goes on,
// any other answer leaves and skips the rest; the silent modes; what is
// reported for a std::exception; and that a scripted prompter's failure is
// never swallowed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/pasos.h"
#include "platform/prompter_guion.h"

namespace {

// A routine of three steps whose second fails `fallos` times.
struct Rutina {
  explicit Rutina(int f) : fallos(f) {}
  int fallos;
  std::vector<int> hechos;
  // Each step is handed to p without a check in between: p decides whether to run it, so after an
  // abandoning answer the later calls fall through and record nothing.
  bool Corre(Pasos& p) {
    p([&] { hechos.push_back(1); });
    p([&] {
      if (fallos > 0) {
        // Counts down before throwing, so a retry runs the same lambda with one failure fewer:
        // with fallos at 2 it throws twice and records 2 on the third run.
        --fallos;
        throw ErrorEjecucion(3704, "La operación no está permitida", "ADODB.Recordset");
      }
      hechos.push_back(2);
    });
    p([&] { hechos.push_back(3); });
    return !p.Abandonada();
  }
};

TEST(Pasos, ReintentarRepiteElPasoHastaQueAnda) {
  PrompterGuion op;
  op.Responde(msg::Retry, "(3704)");
  op.Responde(msg::Retry, "(3704)");
  Rutina r(2);
  Pasos p("CargaDatos");
  EXPECT_TRUE(r.Corre(p));
  EXPECT_EQ(r.hechos, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(op.Mostrados().size(), 2u);
  EXPECT_EQ(op.Ultimo().titulo, "ADODB.Recordset - CargaDatos Aviso al operador!!! - 5 ");
  EXPECT_EQ(op.Ultimo().botones, kBotonesErrorDefecto);
  // The error stays on record even though the retried step succeeded in the end.
  EXPECT_TRUE(p.HuboError());
  EXPECT_EQ(p.UltimoError().Number, 3704);
}

TEST(Pasos, IgnorarSigueConElProximo) {
  PrompterGuion op;
  op.Responde(msg::Ignore);
  Rutina r(1);
  Pasos p("CargaDatos");
  EXPECT_TRUE(r.Corre(p));
  // The 2 is missing because the step threw before its push_back; ignoring does not run it again.
  EXPECT_EQ(r.hechos, (std::vector<int>{1, 3}));
  EXPECT_EQ(p.UltimaRespuesta(), msg::Ignore);
}

TEST(Pasos, OtraRespuestaAbandonaYSaltaElResto) {
  // 0 matches no button, and it too must count as leaving.
  for (int respuesta : {msg::Abort, msg::Cancel, msg::OK, msg::No, 0}) {
    PrompterGuion op;
    op.Responde(respuesta);
    Rutina r(1);
    Pasos p("CargaDatos");
    EXPECT_FALSE(r.Corre(p)) << respuesta;
    EXPECT_EQ(r.hechos, (std::vector<int>{1})) << respuesta;
    EXPECT_FALSE(static_cast<bool>(p));
    EXPECT_TRUE(op.SinPendientes());
  }
}

TEST(Pasos, ModosSilenciosos) {
  PrompterGuion op;  // no answers queued: any box would fail the test
  Rutina salta(1);
  // Behaves as if each failure were answered with Ignore, yet HuboError still tells the caller
  // that something failed.
  Pasos p1 = Pasos::SaltandoFallos("Inicializa");
  EXPECT_TRUE(salta.Corre(p1));
  EXPECT_EQ(salta.hechos, (std::vector<int>{1, 3}));
  EXPECT_TRUE(p1.HuboError());

  Rutina sale(1);
  Pasos p2 = Pasos::SaliendoAlFallar("Carga");
  EXPECT_FALSE(sale.Corre(p2));
  EXPECT_EQ(sale.hechos, (std::vector<int>{1}));
  EXPECT_TRUE(op.Mostrados().empty());
}

TEST(Pasos, ReportadorPropioYBotones) {
  std::vector<std::string> vistos;
  // A reporter receives the error, the buttons and the routine name, and its return value is taken
  // as the operator's answer.
  Reportador propio = [&](const ErrorInfo& e, int botones, const std::string& rutina) {
    vistos.push_back(rutina + ":" + std::to_string(e.Number) + ":" + std::to_string(botones));
    return msg::Ignore;
  };
  Rutina r(1);
  Pasos p("Grabar", propio, msg::RetryCancel);
  EXPECT_TRUE(r.Corre(p));
  EXPECT_EQ(vistos, (std::vector<std::string>{"Grabar:3704:5"}));
}

TEST(Pasos, ReportadorPorDefectoInstalable) {
  int llamadas = 0;
  SetReportadorPorDefecto([&](const ErrorInfo&, int, const std::string&) {
    ++llamadas;
    return msg::Ignore;
  });
  Rutina r(1);
  Pasos p("X");
  r.Corre(p);
  // The default reporter is shared by later Pasos objects and this lambda holds a reference to the
  // local llamadas, so it must be removed before the test ends.
  SetReportadorPorDefecto(nullptr);
  EXPECT_EQ(llamadas, 1);
  // Restored: the built-in one shows the box again.
  PrompterGuion op;
  op.Responde(msg::Abort, "Ha ocurrido el Siguiente Error (3704)");
  Rutina r2(1);
  Pasos p2("X");
  EXPECT_FALSE(r2.Corre(p2));
}

TEST(Pasos, ExcepcionesEstandarSeInformanComoErroresDeEjecucion) {
  struct Caso {
    std::function<void()> lanza;
    long numero;
  };
  // std::overflow_error derives from std::runtime_error, so it has to be recognised before the
  // general case or it would be reported as 5.
  const Caso casos[] = {
      {[] { throw std::out_of_range("fuera"); }, 9},
      {[] { throw std::overflow_error("grande"); }, errnum::Overflow},
      {[] { throw std::bad_alloc(); }, 7},
      {[] { throw std::runtime_error("otra"); }, 5},
  };
  for (const Caso& c : casos) {
    ErrorInfo visto;
    Pasos p("R", [&](const ErrorInfo& e, int, const std::string&) {
      visto = e;
      return msg::Abort;
    });
    EXPECT_FALSE(p(c.lanza));
    EXPECT_EQ(visto.Number, c.numero);
    EXPECT_FALSE(visto.Description.empty());
  }
}

TEST(Pasos, TerminaSaltaLoQueFaltaSinError) {
  PrompterGuion op;
  std::vector<int> hechos;
  Pasos p("R");
  p([&] {
    hechos.push_back(1);
    // Called from inside a running step: that step finishes, and only the following ones are
    // skipped. Unlike an abandoning answer, this leaves Abandonada false.
    p.Termina();
  });
  EXPECT_FALSE(p([&] { hechos.push_back(2); }));
  EXPECT_EQ(hechos, (std::vector<int>{1}));
  EXPECT_FALSE(p.Abandonada());
  EXPECT_FALSE(p.HuboError());
}

TEST(Pasos, UnPromptInesperadoLlegaAlTest) {
  PrompterGuion op;  // nothing queued: the error box itself is unexpected
  Pasos p("R");
  // Error 5 is caught and reported, but the box finds no queued answer; the prompter's own
  // exception then has to leave p instead of being treated as another failed step.
  EXPECT_THROW(p([] { throw ErrorEjecucion(5, "x"); }), PromptInesperado);
  Pasos q = Pasos::SaltandoFallos();
  // Here the step itself raises the prompt, in the mode that skips failures, so a catch of every
  // exception would hide it.
  EXPECT_THROW(q([] { Prompt().MsgBox("¿Seguro?", msg::YesNo, "t"); }), PromptInesperado);
}

}  // namespace
