// An electronic invoice stored by the save against the local stand-in of the
// tax authority: approved, the voucher and its authorisation record are
// stored in one transaction; refused, nothing of it is stored, the number
// range stays, and the operator is told.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/sqlite_backend.h"
#include "fiscal/afip/cae_pendientes.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "fiscal/afip/simulador/simulador_afip.h"
#include "platform/forms/host_sin_pantalla.h"
#include "tests/fiscal/afip/autoridad_local.h"
#include "tests/save/grabacion_prueba.h"

namespace prueba {
namespace {

class GrabacionElectronica : public PruebaGrabacion {
 protected:
  void SetUp() override {
    PruebaGrabacion::SetUp();
    ReiniciaModuloAfip();
    std::string error;
    // The demo points at the stand-in of ./pos.sh run: this one instead.
    sim = IniciaAutoridadLocal(
        carpeta.Ruta().string(),
        [this](const std::string& clave, const std::string& valor) {
          Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = " + DB_Dll::SQLValue(clave));
          Configura(clave, valor);
        },
        error);
    ASSERT_NE(sim, nullptr) << error;
  }
  void TearDown() override {
    if (sim) sim->Detener();
    ReiniciaModuloAfip();
    PruebaGrabacion::TearDown();
  }
  // A paid B invoice to the final consumer, numbered as the sales screen
  // numbers an electronic one: the authority's last number + 1.
  std::unique_ptr<VentaPrueba> Factura(bool credito = false) {
    auto v = VentaContado(2);
    const std::string u = ModWSFE_Afip::UltimoNumeroAutorizado("FC", "0003", "B", "", credito);
    EXPECT_FALSE(u.empty()) << ModWSFE_Afip::gMensajeErrorAfip;
    v->estado.EsElectronico = true;
    v->estado.EsFacturaCredito = credito;
    v->estado.PuntoVentaAfip = "3";
    v->estado.NumeroAfip = std::to_string(std::stol(u.empty() ? "0" : u) + 1);
    v->estado.FijaCampo("NUMERO", "00000000");  // the screen shows none for an electronic voucher
    return v;
  }

  // What the operator was shown, one message a line, for a failing check.
  std::string Textos() const {
    std::string t;
    for (const PromptMostrado& p : operador.Mostrados()) t += p.titulo + ": " + p.texto + "\n";
    return t;
  }

  std::unique_ptr<SimuladorAfip> sim;
  HostSinPantalla host;
};

// The credit-invoice mark travels with the voucher being saved: a save
// after a credit invoice sends an ordinary invoice as one, whatever was
// saved or chosen on a screen before it.
TEST_F(GrabacionElectronica, LaMarcaDeFacturaDeCreditoVaConCadaComprobante) {
  // The credit series goes ahead of the ordinary one: the two numbers differ.
  sim->FijaUltimo("30712345671", 3, 206, 9);
  auto credito = Factura(true);
  (void)Graba(*credito);
  ASSERT_FALSE(sim->Solicitudes().empty());
  EXPECT_EQ(sim->Solicitudes().back().cbteTipo, 206);
  const size_t pedidos = sim->Solicitudes().size();
  auto comun = Factura();
  const ResultadoGrabacion r = Graba(*comun);
  ASSERT_TRUE(r.Guardado) << (operador.Mostrados().empty() ? "" : operador.Ultimo().texto);
  ASSERT_EQ(sim->Solicitudes().size(), pedidos + 1);
  EXPECT_EQ(sim->Solicitudes().back().cbteTipo, 6);
}

TEST_F(GrabacionElectronica, AutorizadaGuardaElComprobanteYSuCaeJuntos) {
  auto v = Factura();
  const long long antes = Siguiente("FC", "B");
  const ResultadoGrabacion r = Graba(*v);
  ASSERT_TRUE(r.Guardado) << (operador.Mostrados().empty() ? "" : operador.Ultimo().texto);
  EXPECT_EQ(r.Clave(), "000300000001B");
  EXPECT_EQ(r.Vida.Actual(), VidaComprobante::Etapa::Autorizado);
  const std::string k = DB_Dll::SQLValue(r.Clave());
  EXPECT_EQ(Cuenta("V_MV_CPTE", "TC = 'FC' AND IDCOMPROBANTE = " + k), 1);
  EXPECT_EQ(Cuenta("V_MV_CPTEINSUMOS", "TC = 'FC' AND IDCOMPROBANTE = " + k), 2);
  const std::string cae =
      Valor("SELECT CAE FROM V_MV_CPTE_ELECTRONICOS WHERE TC = 'FC' AND IDCOMPROBANTE = " + k)
          .ComoTexto();
  EXPECT_EQ(cae.size(), 14u);
  EXPECT_EQ(
      Valor("SELECT Resultado FROM V_MV_CPTE_ELECTRONICOS WHERE IDCOMPROBANTE = " + k).ComoTexto(),
      "A");
  // The request carried the stored total, and the authority's numbering moved.
  ASSERT_EQ(sim->Solicitudes().size(), 1u);
  EXPECT_DOUBLE_EQ(
      sim->Solicitudes()[0].total,
      Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k).ComoDoble());
  EXPECT_EQ(sim->Ultimo("30712345671", 3, 6), 1);
  EXPECT_GE(Siguiente("FC", "B"), antes);
  EXPECT_EQ(Cuenta("AUX_ERR"), 0);
}

// A number the authority gives again (a stand-in that forgot what it
// authorised) finds the voucher stored with its entry: nothing is stored
// twice, and the operator is told which voucher is already there, not only
// the entry's number.
TEST_F(GrabacionElectronica, ElNumeroYaCargadoSeNombraEnElAviso) {
  auto primera = Factura();
  ASSERT_TRUE(Graba(*primera).Guardado) << Textos();
  sim->FijaUltimo("30712345671", 3, 6, 0);
  auto otra = Factura();
  const long long filas = FilasGrabadas();
  operador.Responde(msg::OK, "ya ha Sido Cargado");
  const ResultadoGrabacion r = Graba(*otra);
  EXPECT_FALSE(r.Guardado);
  EXPECT_EQ(FilasGrabadas(), filas);
  const std::string aviso = Textos();
  EXPECT_NE(aviso.find("El comprobante ya ha Sido Cargado. Asiento "), std::string::npos) << aviso;
  EXPECT_NE(aviso.find("FC B 0003-00000001"), std::string::npos) << aviso;
}

TEST_F(GrabacionElectronica, RechazadaNoGuardaNadaYSeAvisa) {
  auto v = Factura();
  const long long filas = FilasGrabadas();
  const long long rango = Siguiente("FC", "B");
  sim->ProgramaFalla(SimuladorAfip::Servicio::Wsfe, SimuladorAfip::Falla::Rechazo, 1,
                     "10013: El documento no corresponde", "FECAESolicitar");
  operador.Responde(msg::OK, "10013: El documento no corresponde");
  const ResultadoGrabacion r = Graba(*v);
  EXPECT_FALSE(r.Guardado);
  EXPECT_TRUE(r.HayError);
  EXPECT_EQ(FilasGrabadas(), filas);
  EXPECT_EQ(Cuenta("V_MV_CPTE_ELECTRONICOS"), 0);
  EXPECT_EQ(Siguiente("FC", "B"), rango);
  // The refusal has no native error of its own: the text opens with it, 0.
  EXPECT_EQ(operador.Ultimo().texto.rfind("0 ", 0), 0u) << operador.Ultimo().texto;
  // The authority's text ends with the CBU line, then the save's sentence.
  const std::string& texto = operador.Ultimo().texto;
  const size_t cbu = texto.find("10013: El documento no corresponde\r\ncbu ");
  ASSERT_NE(cbu, std::string::npos) << texto;
  EXPECT_NE(texto.find("\r\nNo se pudo generar la factura electronica", cbu), std::string::npos)
      << texto;
  EXPECT_EQ(Cuenta("AUX_ERR", "Error = 0 AND Descripcion LIKE '%10013%'"), 1);
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_EQ(sim->Ultimo("30712345671", 3, 6), 0);
}

// The authorisation's record fails and so does the error row that keeps it:
// the operator's message says both, and where the approval was kept.
TEST_F(GrabacionElectronica, ElRastroQueNoSePuedeEscribirSeDice) {
  auto v = Factura();
  ASSERT_TRUE(cnn.Motor()->EjecutarPropio(
      "CREATE TRIGGER falla_registro BEFORE INSERT ON V_MV_CPTE_ELECTRONICOS BEGIN "
      "SELECT RAISE(ABORT, 'disco lleno'); END",
      {}, nullptr));
  ASSERT_TRUE(
      cnn.Motor()->EjecutarPropio("CREATE TRIGGER falla_rastro BEFORE INSERT ON AUX_ERR BEGIN "
                                  "SELECT RAISE(ABORT, 'sin lugar para el rastro'); END",
                                  {}, nullptr));
  operador.FallaSiInesperado(false);
  const ResultadoGrabacion r = Graba(*v);
  EXPECT_FALSE(r.Guardado);
  std::string mostrado;
  for (const PromptMostrado& p : operador.Mostrados()) mostrado += p.texto + "\n";
  EXPECT_NE(mostrado.find("Tampoco se pudo anotar este error en la base de datos (AUX_ERR)"),
            std::string::npos)
      << mostrado;
  EXPECT_NE(mostrado.find("La autorización quedó anotada en"), std::string::npos) << mostrado;
  EXPECT_EQ(mostrado.find("0 AFIP"), std::string::npos) << mostrado;
  EXPECT_EQ(Cuenta("V_MV_CPTE_ELECTRONICOS"), 0);
}

#ifdef PDV_FALLAS_PRUEBA  // the backend's fault switches (CMake option)

// Statement N from the batch on fails: the voucher's rows, what the request
// to the authority reads and the authorisation's record. Each time nothing
// of the voucher is stored, no record stays and the operator is told once;
// an approval the record lost is said in that one message.
TEST_F(GrabacionElectronica, CadaFallaHastaElRegistroDelCaeSeDiceUnaVez) {
  auto& motor = *dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor());
  const long long filas = FilasGrabadas();
  for (int n = 1; n < 200; ++n) {
    SCOPED_TRACE("sentencia " + std::to_string(n) + " desde el lote");
    auto v = Factura();
    const size_t pedidos = sim->Solicitudes().size();
    ServiciosGrabacion s;
    s.AntesDelLote = [&] { motor.FallarSentencia(n, 50000); };
    operador.Limpia();
    operador.FallaSiInesperado(false);
    const ResultadoGrabacion r = Graba(*v, s);
    motor.FallarSentencia(0);
    EXPECT_EQ(gDB().gCnn.NivelTransaccion(), 0);
    if (r.Guardado) {
      EXPECT_EQ(Cuenta("V_MV_CPTE_ELECTRONICOS", "IDCOMPROBANTE = " + DB_Dll::SQLValue(r.Clave())),
                1);
      return;
    }
    EXPECT_TRUE(r.HayError);
    EXPECT_EQ(FilasGrabadas(), filas);
    EXPECT_EQ(Cuenta("V_MV_CPTE_ELECTRONICOS"), 0);
    ASSERT_EQ(operador.Mostrados().size(), 1u) << Textos();
    // Approved and then lost: the message tells where the approval was kept.
    if (sim->Solicitudes().size() > pedidos) {
      EXPECT_NE(operador.Ultimo().texto.find("La autorización quedó anotada en"), std::string::npos)
          << Textos();
    }
  }
  FAIL() << "la grabación nunca terminó";
}

// The authority approved the voucher and the COMMIT fails: nothing is
// stored, the approval goes back to the log a restart reads, the failure is
// kept in AUX_ERR, and the operator reads it all in one message.
TEST_F(GrabacionElectronica, LaConfirmacionFallidaTrasLaAprobacionSeDiceUnaVezYLaConserva) {
  auto& motor = *dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor());
  auto v = Factura();
  const long long filas = FilasGrabadas();
  ServiciosGrabacion s;
  s.AntesDelLote = [&] { motor.FallarConfirmacion(5); };
  operador.FallaSiInesperado(false);
  const ResultadoGrabacion r = Graba(*v, s);
  EXPECT_FALSE(r.Guardado);
  EXPECT_TRUE(r.HayError);
  EXPECT_EQ(gDB().gCnn.NivelTransaccion(), 0);
  EXPECT_EQ(FilasGrabadas(), filas);
  EXPECT_EQ(Cuenta("V_MV_CPTE_ELECTRONICOS"), 0);
  EXPECT_EQ(sim->Ultimo("30712345671", 3, 6), 1);  // approved at the authority
  ASSERT_EQ(operador.Mostrados().size(), 1u) << Textos();
  const std::string& texto = operador.Ultimo().texto;
  EXPECT_NE(texto.find("No se pudo confirmar el comprobante autorizado por AFIP"),
            std::string::npos)
      << texto;
  EXPECT_NE(texto.find("La autorización quedó anotada en"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Transaccion Abortada"), std::string::npos) << texto;
  EXPECT_EQ(Cuenta("AUX_ERR", "sql LIKE 'COMMIT TRANSACTION%'"), 1);
  // The approval stays open in the log, with its CAE, for the next save.
  const auto abiertas = CaePendientes(ModWSFE_Afip::ArchivoPendientes()).Abiertas();
  ASSERT_EQ(abiertas.size(), 1u);
  EXPECT_EQ(abiertas[0].estado, "APROBADO");
  EXPECT_EQ(abiertas[0].cae.size(), 14u);
}

#endif  // PDV_FALLAS_PRUEBA

// An authorised voucher is known to the tax authority: it never goes to the
// fiscal printer, so no printer failure annuls it. Marked for the printer all
// the same, it is not printed there and stands authorised; the refused move
// is in the error log.
TEST_F(GrabacionElectronica, LaAutorizadaNoVaAlControladorFiscalNiSeAnula) {
  auto v = Factura();
  v->estado.PEnControladorFiscal = true;
  int impresiones = 0;
  ServiciosGrabacion s;
  s.ImprimeFiscal = [&](PedidoImpresionFiscal& pedido, clsTotales&) {
    ++impresiones;
    pedido.Error = true;
  };
  operador.FallaSiInesperado(false);
  const ResultadoGrabacion r = Graba(*v, s);
  ASSERT_TRUE(r.Guardado) << Textos();
  EXPECT_EQ(impresiones, 0);
  EXPECT_FALSE(r.HayError) << Textos();
  EXPECT_FALSE(r.Anulado);
  EXPECT_EQ(r.Vida.Actual(), VidaComprobante::Etapa::Autorizado);
  const std::string k = DB_Dll::SQLValue(r.Clave());
  EXPECT_EQ(Valor("SELECT COALESCE(ANULADA, 0) FROM V_MV_CPTE WHERE TC = 'FC' AND "
                  "IDCOMPROBANTE = " +
                  k)
                .ComoEntero(),
            0);
  EXPECT_EQ(Cuenta("AUX_ERR",
                   "DESCRIPCION LIKE '%autorizado no admite el paso imprimir en el "
                   "controlador fiscal%'"),
            1);
}

}  // namespace
}  // namespace prueba
