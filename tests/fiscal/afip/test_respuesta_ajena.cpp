// The authority's answer is taken only when it is the answer to what was
// asked: an approval for another voucher number, point of sale or voucher
// code, a CAE due date that is no date or comes before the voucher's date, a
// CAE of zeros, a CAE already stored on another voucher, or a last number
// that is no number, negative or beyond the numbers a voucher may carry
// store nothing as authorised, and the operator and the error log
// are told why.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "data/sqlite_backend.h"
#include "platform/encoding.h"
#include "platform/reporte_error.h"
#include "platform/rutas.h"
#include "tests/fiscal/afip/prueba_afip.h"
#include "tests/support/planes_consulta.h"

namespace {

using prueba::CpteDePrueba;
using prueba::PruebaAfip;
using Falla = SimuladorAfip::Falla;

// The error log, read back as UTF-8 (it is written in Windows-1252).
std::string LogDeErrores() {
  std::ifstream f(UneRuta(CarpetaPrograma(), kArchivoLogErrores), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return Cp1252AUtf8(s.str());
}

struct RespuestaErrada {
  const char* nombre;
  Falla falla;
  std::string detalle;
  std::string texto;  // what the operator and the error log read
  bool recuperable;   // the next save takes the authority's own record
};

class RespuestaAjenaCae : public PruebaAfip, public ::testing::WithParamInterface<RespuestaErrada> {
 protected:
  void Numera(CpteDePrueba& c) {
    const std::string u = Ultimo(c);
    ASSERT_FALSE(u.empty()) << ModWSFE_Afip::gMensajeErrorAfip;
    c.numero = std::stol(u) + 1;
  }
};

TEST_P(RespuestaAjenaCae, NoSeGuardaComoAutorizado) {
  const RespuestaErrada& k = GetParam();
  // A first voucher authorised as usual.
  CpteDePrueba primero;
  Numera(primero);
  std::string mensaje;
  ASSERT_TRUE(Graba(primero, mensaje)) << mensaje;
  const std::string caePrimero =
      Valor("SELECT CAE FROM V_MV_CPTE_ELECTRONICOS WHERE IDCOMPROBANTE = '" + primero.Clave() +
            "'")
          .ComoTexto();
  ASSERT_EQ(caePrimero.size(), 14u);

  CpteDePrueba c;
  Numera(c);
  ASSERT_EQ(c.numero, 2);
  sim->ProgramaFalla(SimuladorAfip::Servicio::Wsfe, k.falla, 1, k.detalle, "FECAESolicitar");
  const size_t logAntes = LogDeErrores().size();
  mensaje.clear();
  EXPECT_FALSE(Graba(c, mensaje));
  EXPECT_NE(mensaje.find(k.texto), std::string::npos) << mensaje;
  EXPECT_NE(LogDeErrores().substr(logAntes).find(k.texto), std::string::npos)
      << LogDeErrores().substr(logAntes);
  // Nothing of the second voucher is stored; the first keeps its CAE alone.
  EXPECT_EQ(Filas("V_MV_CPTE", "IDCOMPROBANTE = '" + c.Clave() + "'"), 0);
  EXPECT_EQ(Filas("V_MV_CPTE_ELECTRONICOS"), 1);
  EXPECT_EQ(Filas("MV_ASIENTOS", "NROCAI IS NOT NULL AND NROCAI <> ''"), 1);
  EXPECT_EQ(Filas("V_MV_CPTE_ELECTRONICOS", "CAE = '" + caePrimero + "'"), 1);
  EXPECT_FALSE(ModWSFE_Afip::ExisteCpteElectronico("FC", c.Clave()));

  // The number is proposed again; the next save asks the authority what it
  // holds for it and takes it only when that is sound. An answer to that
  // question that speaks of another voucher is not taken either.
  if (k.recuperable) {
    CpteDePrueba consulta;
    Numera(consulta);
    EXPECT_EQ(consulta.numero, 2);
    sim->ProgramaFalla(SimuladorAfip::Servicio::Wsfe, k.falla, 1, k.detalle, "FECompConsultar");
    const size_t antesConsulta = LogDeErrores().size();
    mensaje.clear();
    EXPECT_FALSE(Graba(consulta, mensaje));
    const std::string texto = "AFIP respondió la consulta del comprobante 000300000002B";
    EXPECT_NE(mensaje.find(texto), std::string::npos) << mensaje;
    EXPECT_NE(LogDeErrores().substr(antesConsulta).find(texto), std::string::npos);
    EXPECT_EQ(Filas("V_MV_CPTE_ELECTRONICOS"), 1);
    EXPECT_EQ(Filas("V_MV_CPTE", "IDCOMPROBANTE = '" + consulta.Clave() + "'"), 0);
  }
  CpteDePrueba otraVez;
  Numera(otraVez);
  EXPECT_EQ(otraVez.numero, 2);
  mensaje.clear();
  const bool guardado = Graba(otraVez, mensaje);
  EXPECT_EQ(guardado, k.recuperable) << mensaje;
  if (!k.recuperable) {
    EXPECT_NE(mensaje.find(k.texto), std::string::npos) << mensaje;
  }
  EXPECT_EQ(Filas("V_MV_CPTE_ELECTRONICOS"), k.recuperable ? 2 : 1);
  EXPECT_EQ(Filas("V_MV_CPTE_ELECTRONICOS", "CAE = '" + caePrimero + "'"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RespuestaAjenaCae,
    ::testing::Values(
        RespuestaErrada{"OtroNumero", Falla::OtroNumero, "",
                        "AFIP respondió por otro comprobante (punto de venta 3, tipo 6, número 3)",
                        true},
        RespuestaErrada{"OtroPuntoVenta", Falla::OtroPuntoVenta, "",
                        "AFIP respondió por otro comprobante (punto de venta 4, tipo 6, número 2)",
                        true},
        RespuestaErrada{"OtroTipo", Falla::OtroTipo, "",
                        "AFIP respondió por otro comprobante (punto de venta 3, tipo 1, número 2)",
                        true},
        RespuestaErrada{"VencimientoImposible", Falla::VencimientoDado, "20261345",
                        "un vencimiento de CAE \"20261345\" que no es una fecha", false},
        RespuestaErrada{"CaeDeOtroComprobante", Falla::CaeRepetido, "",
                        "que ya está registrado en el comprobante FC 000300000001B", false},
        RespuestaErrada{"VencimientoAnteriorAlComprobante", Falla::VencimientoDado, "20261101",
                        "con un vencimiento de CAE \"20261101\" anterior a la fecha del "
                        "comprobante \"20261102\"",
                        false},
        RespuestaErrada{"CaeDeCeros", Falla::CaeDado, "00000000000000",
                        "con un CAE \"00000000000000\" que no es válido (todo ceros)", false}),
    [](const ::testing::TestParamInfo<RespuestaErrada>& i) { return std::string(i.param.nombre); });

// The last authorised number: an answer for another point of sale or voucher
// code, a text that is not a number, or a number no voucher can carry, gives
// no number.
class RespuestaAjenaUltimo : public PruebaAfip {};

TEST_F(RespuestaAjenaUltimo, NoProponeNumero) {
  struct Caso {
    Falla falla;
    std::string detalle;
    std::string texto;
  } casos[] = {
      {Falla::UltimoDado, "-1", "AFIP informó como último número autorizado -1"},
      {Falla::UltimoDado, "100000000", "AFIP informó como último número autorizado 100000000"},
      {Falla::UltimoDado, "99999999", "AFIP informó como último número autorizado 99999999"},
      {Falla::OtroPuntoVenta, "",
       "AFIP respondió el último número de otro comprobante (punto de venta 4, tipo 6)"},
      {Falla::OtroTipo, "",
       "AFIP respondió el último número de otro comprobante (punto de venta 3, tipo 1)"},
  };
  std::vector<Caso> todos(std::begin(casos), std::end(casos));
  // Texts that are not a number: a reader's conversion would take them for
  // 0, 5, 16 or 1.
  for (const char* t : {"abc", "", "0x10", "5abc", "1e3", "WSFEv1::CompUltimoAutorizado"})
    todos.push_back({Falla::UltimoDado, t,
                     "AFIP informó como último número autorizado \"" + std::string(t) +
                         "\" para el punto de venta 3 y el tipo 6, que no es un número"});
  CpteDePrueba c;
  sim->FijaUltimo(prueba::kCuitEmpresa, 3, 6, 41);
  ASSERT_EQ(Ultimo(c), "41");  // the ticket is in place: what follows is the answer's fault
  for (const Caso& k : todos) {
    SCOPED_TRACE(k.texto);
    sim->ProgramaFalla(SimuladorAfip::Servicio::Wsfe, k.falla, 1, k.detalle,
                       "FECompUltimoAutorizado");
    const size_t logAntes = LogDeErrores().size();
    operador.Responde(msg::OK, k.texto);
    EXPECT_EQ(Ultimo(c), "");
    EXPECT_NE(ModWSFE_Afip::gMensajeErrorAfip.find(k.texto), std::string::npos)
        << ModWSFE_Afip::gMensajeErrorAfip;
    EXPECT_NE(LogDeErrores().substr(logAntes).find(k.texto), std::string::npos)
        << LogDeErrores().substr(logAntes);
  }
  EXPECT_TRUE(operador.SinPendientes());
  // A sound answer gives the number again.
  EXPECT_EQ(Ultimo(c), "41");
}

// The checks of an approval read the electronic records by key: looking a
// CAE up on every other voucher does not walk a year of them.
TEST_F(PruebaAfip, LasComprobacionesDeLaRespuestaLeenPorClave) {
  CpteDePrueba primero;
  const std::string u = Ultimo(primero);
  ASSERT_FALSE(u.empty()) << ModWSFE_Afip::gMensajeErrorAfip;
  primero.numero = std::stol(u) + 1;
  std::string mensaje;
  ASSERT_TRUE(Graba(primero, mensaje)) << mensaje;
  CpteDePrueba segundo;
  segundo.numero = primero.numero + 1;
  auto* motor = dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor());
  ASSERT_NE(motor, nullptr);
  prueba::RegistroSentencias registro(motor->Manejador());
  ASSERT_TRUE(Graba(segundo, mensaje)) << mensaje;
  registro.Detener();
  ASSERT_FALSE(registro.Sentencias().empty());
  EXPECT_EQ(registro.RecorridosDeTablasQueCrecen(), "");
}

}  // namespace
