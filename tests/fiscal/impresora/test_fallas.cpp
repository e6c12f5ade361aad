// Printer failures during a fiscal print, at each stage, with each answer of
// the operator: what is shown, what the save learns (Error, Abortado, the
// adjustment marker) and that the stored voucher stays as printed.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/fiscal/impresora/fiscal_prueba.h"

namespace {

using prueba::kConsumidor;
using prueba::kKiosco;

constexpr const char* kClave = "000100000018B";

class Fallas : public prueba::PruebaImpresion {
 protected:
  // An invoice B with a task, an article and another concept, a discount, a
  // perception and two payments; stored a cent above what the printer will
  // total, so that it is adjusted once printed.
  void SetUp() override {
    PruebaImpresion::SetUp();
    Cabecera("FC", kClave, 385.01, kConsumidor, {{"RETIBR_Importe", 10.0}});
    Tarea("FC", kClave, "Mano de obra", 90, 100, 82.6446);
    Articulo("FC", kClave, "Yerba 1kg", 1, 200, 165.2893, 21, 10);
    Observacion("FC", kClave, "Flete", 50, 41.3223);
  }
  PedidoImpresionFiscal Factura() {
    auto p = Pedido("FC", kClave);
    p.ImporteEfectivo = TipoImporte(100);
    p.ImporteTarjeta = TipoImporte(50);
    p.ImporteDescuento = TipoImporte(5);
    return p;
  }
  // The operator is asked to switch the printer off (five reminders while it
  // still answers), then to switch it on and save again.
  void EsperaApagado(bool responde = true) {
    operador.Responde(msg::OK, "Apague el controlador fiscal y pulse Aceptar");
    if (responde)
      for (int n = 1; n <= 5; ++n) operador.Responde(msg::OK, std::to_string(n) + " de 5 ");
    operador.Responde(msg::OK, "Encienda el controlador Fiscal e intente grabar el comprobante");
  }
  TipoImporte ImporteGuardado() { return Guardado("FC", kClave, "IMPORTE").ComoImporte(); }
  long Ajustes() {
    return Cuenta("V_MV_CPTEACCIONES", "SYSTEMUSER = 'ajuste x redondeo automatico'");
  }
};

struct Etapa {
  const char* miembro;
  int llamada;
  bool trasElCierre;
};
const Etapa kEtapas[] = {
    {"Puerto", 1, false},
    {"DatosComprador", 1, false},
    {"AbreComprobanteFiscal", 1, false},
    {"ImprimeItem", 1, false},  // the task
    {"ImprimeItem", 2, false},  // the article
    {"ImprimeItem", 3, false},  // the other concept
    {"ConsultaSubtotal", 2, false},
    {"ImprimeDescuentoItem", 1, false},
    {"ImprimePercepcion", 1, false},
    {"ImprimePago", 2, false},
    {"CierraComprobanteFiscal", 1, false},
    {"ConsultaPrimerIva", 1, true},
    {"ConsultaSiguienteIva", 3, true},
};

TEST_F(Fallas, ReintentarRepiteLaLlamadaYElComprobanteSeImprimeEntero) {
  for (const Etapa& e : kEtapas) {
    SCOPED_TRACE(std::string(e.miembro) + " " + std::to_string(e.llamada));
    Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = 385.01");
    sim->FallaEn(e.miembro, e.llamada, 999, "Falla de prueba");
    operador.Responde(msg::Retry, "IMPRIMIRCPTEFISCAL");
    auto p = Factura();
    const auto ordenes = Imprime(p);
    EXPECT_EQ(operador.Ultimo().botones, msg::RetryCancel | msg::Critical);
    EXPECT_FALSE(p.Error);
    EXPECT_EQ(p.CpteAsociado, "AJUSTARIMPORTES");
    EXPECT_EQ(ImporteGuardado(), TipoImporte(385));
    EXPECT_FALSE(sim->Documentos().back().cancelado);
    EXPECT_EQ(sim->DocumentoAbierto(), nullptr);
    const std::string llamada = std::string(e.miembro) == "Puerto" ? "Puerto = 1" : e.miembro;
    EXPECT_GE(std::count_if(ordenes.begin(), ordenes.end(),
                            [&](const std::string& o) { return o.rfind(llamada, 0) == 0; }),
              e.llamada + 1);
  }
}

TEST_F(Fallas, CancelarAntesDelCierreAnulaYDespuesDelCierreConservaLoGrabado) {
  long impresos = 0;
  for (const Etapa& e : kEtapas) {
    SCOPED_TRACE(std::string(e.miembro) + " " + std::to_string(e.llamada));
    // A document left open is lost when the printer is switched off and on.
    Rt_PrnFiscalH::CancelaComprobanteEnCurso();
    sim->FallaEn(e.miembro, e.llamada, 999, "Falla de prueba");
    operador.Responde(msg::Cancel, "Falla de prueba");
    if (e.trasElCierre)
      operador.Responde(msg::OK,
                        "fue impreso por el controlador fiscal, pero no se pudo completar");
    else
      EsperaApagado();
    auto p = Factura();
    Imprime(p);
    // Printed and closed: the save keeps the voucher with its stored amounts.
    // Not closed: the save annuls it.
    EXPECT_EQ(p.Error, !e.trasElCierre);
    EXPECT_EQ(p.Abortado, !e.trasElCierre);
    EXPECT_EQ(p.CpteAsociado, "");
    EXPECT_EQ(ImporteGuardado(), TipoImporte::FromTexto("385,01"));
    EXPECT_EQ(Ajustes(), 0);
    if (e.trasElCierre) ++impresos;
    EXPECT_EQ(sim->Contador("FB"), impresos);
  }
}

TEST_F(Fallas, CompradorRechazado) {
  Ejecutar("UPDATE V_MV_CPTE SET DOCUMENTOTIPO = '  80', DOCUMENTONUMERO = '30-36425658-8'");
  operador.Responde(msg::OK,
                    "ERROR EN LOS DATOS DEL CLIENTE, VERIFIQUE LOS MISMOS Y VUELVA A INTENTARLO");
  auto p = Factura();
  Imprime(p);
  EXPECT_TRUE(p.Error);
  EXPECT_EQ(operador.Ultimo().titulo, "AVISO AL OPERADOR");
  EXPECT_EQ(sim->DocumentoAbierto(), nullptr);
  EXPECT_TRUE(sim->Documentos().empty());
}

TEST_F(Fallas, AperturaRechazadaConErrorMecanico) {
  sim->RechazaEn("AbreComprobanteFiscal", 1, 10);
  sim->TrasLlamada("AbreComprobanteFiscal", 1,
                   [](ImpresoraFiscalSimulada& s) { s.FijaErrorMecanico(true); });
  operador.Responde(msg::OK,
                    "ERROR AL ABRIR EL COMPROBANTE FISCAL \r\nTC:FC LETRA:B Controlador:HASAR "
                    "SMH/P-615F\r\nComando rechazado por el controlador");
  operador.Responde(
      msg::OK, "LA IMPRESORA FISCAL A DEVUELTO EL SIGUIENTE ERROR \r\n\r\nERROR MECANICO\r\nTC:FC");
  auto p = Factura();
  Imprime(p);
  EXPECT_TRUE(p.Error);
  EXPECT_FALSE(p.Abortado);
}

TEST_F(Fallas, TicketQueNoAbreMuestraLasCausasPosibles) {
  Cabecera("TK", "000100000040X", 10);
  Articulo("TK", "000100000040X", "Pan", 1, 10, 8.2645);
  sim->RechazaEn("AbreComprobanteFiscal", 1);
  operador.Responde(msg::OK, "Estado de Impresora : Comando rechazado por el controlador\r\n");
  EsperaApagado();
  auto p = Pedido("TK", "000100000040X");
  const auto ordenes = Imprime(p);
  EXPECT_NE(operador.Mostrados()[0].texto.find("5: Requiere un Cierre Z "), std::string::npos);
  EXPECT_EQ(operador.Mostrados()[0].titulo, "Error en Impresora Fiscal!");
  EXPECT_TRUE(p.Error);
  EXPECT_TRUE(p.Abortado);
  EXPECT_EQ(std::count_if(ordenes.begin(), ordenes.end(),
                          [](const std::string& o) { return o.rfind("ImprimeItem", 0) == 0; }),
            0);
}

TEST_F(Fallas, ItemRechazadoNoSeSaltea) {
  sim->RechazaEn("ImprimeItem", 2);
  operador.Responde(msg::OK, "Error en Formato registro YERBA 1KG");
  EsperaApagado();
  auto p = Factura();
  const auto ordenes = Imprime(p);
  EXPECT_TRUE(p.Error);
  EXPECT_TRUE(p.Abortado);
  // Nothing after the refused line.
  EXPECT_EQ(std::count_if(ordenes.begin(), ordenes.end(),
                          [](const std::string& o) { return o.rfind("ImprimeItem", 0) == 0; }),
            2);
  EXPECT_EQ(std::find(ordenes.begin(), ordenes.end(), "CierraComprobanteFiscal"), ordenes.end());
}

TEST_F(Fallas, LineaNegativaRechazada) {
  for (const char* tc : {"TK", "FC"}) {
    SCOPED_TRACE(tc);
    const std::string clave = "000100000041B";
    Ejecutar("DELETE FROM V_MV_CPTEINSUMOS");
    Cabecera(tc, clave, 10);
    Articulo(tc, clave, "Pan", 1, 20, 16.5289);
    Articulo(tc, clave, "Envase", -1, 10, 8.2645);
    sim->RechazaEn("ImprimeDescuentoItem", 1);
    operador.Responde(msg::OK, std::string(tc) == "TK"
                                   ? "Comando rechazado por el controlador articulo ENVASE"
                                   : "Comando rechazado por el controlador");
    auto p = Pedido(tc, clave);
    const auto ordenes = Imprime(p);
    EXPECT_TRUE(p.Error);
    EXPECT_TRUE(p.Abortado);
    EXPECT_EQ(ordenes.back(), "Restablece");  // no switch-off wait
    sim->SinRespuesta(false);
    sim->CancelaComprobante();
  }
}

TEST_F(Fallas, FaltaDePapelDuranteLasLineas) {
  // Loaded by the operator: the voucher goes on.
  sim->TrasLlamada("ImprimeItem", 1, [](ImpresoraFiscalSimulada& s) { s.SinPapel(2); });
  operador.Responde(msg::OK, "FALTA PAPEL EN IMPRESORA FISCAL");
  auto p = Factura();
  Imprime(p);
  EXPECT_FALSE(p.Error);
  EXPECT_EQ(p.CpteAsociado, "AJUSTARIMPORTES");
  // Cancelled: the document in progress is cancelled and the run given up.
  Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = 385.01");
  sim->TrasLlamada("ImprimeItem", 2, [](ImpresoraFiscalSimulada& s) { s.SinPapel(2); });
  operador.Responde(msg::Cancel, "FALTA PAPEL EN IMPRESORA FISCAL");
  operador.Responde(msg::OK, "Error en Formato registro YERBA 1KG");
  EsperaApagado();
  p = Factura();
  Imprime(p);
  EXPECT_TRUE(p.Error);
  EXPECT_TRUE(sim->Documentos().back().cancelado);
  EXPECT_EQ(ImporteGuardado(), TipoImporte::FromTexto("385,01"));
}

// Paper out after the buyer data or after the opening: loaded by the
// operator, the voucher goes on; cancelled, the document in progress is
// cancelled and that step's message names the paper fault the printer still
// reports.
TEST_F(Fallas, FaltaDePapelTrasLosDatosDelCompradorOLaApertura) {
  struct Caso {
    const char *llamada, *aviso;
  };
  const Caso casos[] = {
      {"DatosComprador", "LA IMPRESORA FISCAL A DEVUELTO EL SIGUIENTE ERROR \r\n\r\nFALTA PAPEL"},
      {"AbreComprobanteFiscal",
       "LA IMPRESORA FISCAL A DEVUELTO EL SIGUIENTE ERROR \r\n\r\nFALTA PAPEL\r\nTC:FC LETRA:B"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.llamada);
    Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = 385.01");
    sim->TrasLlamada(c.llamada, 1, [](ImpresoraFiscalSimulada& s) { s.SinPapel(2); });
    operador.Responde(msg::OK, "FALTA PAPEL EN IMPRESORA FISCAL");
    auto p = Factura();
    Imprime(p);
    EXPECT_FALSE(p.Error);
    EXPECT_TRUE(operador.SinPendientes());
    const long impresos = sim->Contador("FB");
    sim->TrasLlamada(c.llamada, 1, [](ImpresoraFiscalSimulada& s) { s.SinPapel(3); });
    operador.Responde(msg::Cancel, "FALTA PAPEL EN IMPRESORA FISCAL");
    operador.Responde(msg::OK, c.aviso);
    p = Factura();
    Imprime(p);
    EXPECT_TRUE(p.Error);
    EXPECT_FALSE(p.Abortado);
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(operador.Ultimo().titulo, "AVISO AL OPERADOR");
    EXPECT_EQ(operador.Ultimo().botones, msg::Information);
    EXPECT_EQ(sim->DocumentoAbierto(), nullptr);
    EXPECT_EQ(sim->Contador("FB"), impresos);
  }
}

// A printer that keeps reporting paper out: one OK/cancel box per attempt
// of the operator, never one per status read; after the cancel, the
// buyer-data message of the fault still set.
TEST_F(Fallas, SinPapelPersistenteUnaCajaPorIntento) {
  sim->TrasLlamada("DatosComprador", 1, [](ImpresoraFiscalSimulada& s) { s.SinPapel(1000); });
  operador.Responde(msg::OK, "FALTA PAPEL EN IMPRESORA FISCAL");
  operador.Responde(msg::OK, "FALTA PAPEL EN IMPRESORA FISCAL");
  operador.Responde(msg::Cancel, "FALTA PAPEL EN IMPRESORA FISCAL");
  operador.Responde(msg::OK, "LA IMPRESORA FISCAL A DEVUELTO EL SIGUIENTE ERROR");
  auto p = Factura();
  Imprime(p);
  EXPECT_TRUE(p.Error);
  ASSERT_EQ(operador.Mostrados().size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    const auto& m = operador.Mostrados()[i];
    EXPECT_EQ(m.texto, "FALTA PAPEL EN IMPRESORA FISCAL");
    EXPECT_EQ(m.botones, msg::OKCancel);
  }
  EXPECT_EQ(operador.Mostrados()[3].texto,
            "LA IMPRESORA FISCAL A DEVUELTO EL SIGUIENTE ERROR \r\n\r\nFALTA PAPEL");
}

TEST_F(Fallas, ImpresoraQueDejaDeResponderEnMedioDelComprobante) {
  sim->SinRespuestaDesde("ImprimeItem", 2);
  operador.Responde(msg::Retry, "El controlador fiscal no responde");
  operador.Responde(msg::Cancel, "El controlador fiscal no responde");
  EsperaApagado(false);  // it no longer answers: no reminders
  auto p = Factura();
  Imprime(p);
  EXPECT_TRUE(p.Error);
  EXPECT_TRUE(p.Abortado);
  EXPECT_EQ(ImporteGuardado(), TipoImporte::FromTexto("385,01"));
  // Switched on again, the half-printed document is gone.
  sim->SinRespuesta(false);
  EXPECT_TRUE(sim->Documentos().back().cancelado);
}

TEST_F(Fallas, UnValorQueNoCabeSeInformaYNoSeImprimeOtro) {
  Ejecutar("UPDATE V_MV_CPTEINSUMOS SET Cantidad = 123456");
  operador.Responde(msg::Retry, "no cabe en el controlador fiscal");
  operador.Responde(msg::Cancel, "no cabe en el controlador fiscal");
  EsperaApagado();
  auto p = Factura();
  const auto ordenes = Imprime(p);
  EXPECT_TRUE(p.Error);
  EXPECT_EQ(
      std::count_if(ordenes.begin(), ordenes.end(),
                    [](const std::string& o) { return o.find("YERBA") != std::string::npos; }),
      0);
}

TEST_F(Fallas, LetraSinDocumentoEnLaImpresora) {
  // A letter C invoice opens as the printer's B document; an M never opens
  // and prints no line into no document.
  Cabecera("FC", "000100000042C", 121, kConsumidor);
  Articulo("FC", "000100000042C", "Pan", 1, 121, 100);
  auto p = Pedido("FC", "000100000042C");
  const auto ordenes = Imprime(p);
  EXPECT_NE(std::find(ordenes.begin(), ordenes.end(), "AbreComprobanteFiscal(49)"), ordenes.end());
  EXPECT_FALSE(p.Error);
  Cabecera("NC", "000100000043C", 121, kConsumidor);
  Articulo("NC", "000100000043C", "Pan", 1, 121, 100);
  p = Pedido("NC", "000100000043C");
  p.CpteAsociado = "000100000042C";
  const auto nota = Imprime(p);
  EXPECT_NE(std::find(nota.begin(), nota.end(), "AbreDocumentoNoFiscal(83)"), nota.end());
  EXPECT_FALSE(p.Error);
  Cabecera("FC", "000100000044M", 121, kKiosco);
  Articulo("FC", "000100000044M", "Pan", 1, 121, 100);
  operador.Responde(msg::OK, "El controlador fiscal no emite comprobantes de esa letra");
  p = Pedido("FC", "000100000044M");
  const auto m = Imprime(p);
  EXPECT_TRUE(p.Error);
  EXPECT_EQ(std::count_if(m.begin(), m.end(),
                          [](const std::string& o) { return o.rfind("Imprime", 0) == 0; }),
            0);
}

TEST_F(Fallas, NombreFueraDeWindows1252) {
  Ejecutar("UPDATE V_MV_CPTE SET NOMBRE = 'Zoë 北京 SRL'");
  auto p = Factura();
  const auto ordenes = Imprime(p);
  EXPECT_EQ(ordenes[4], "DatosComprador(\"ZO  SRL\", \"00020123456\", 48, 77, \"MORENO 2273\")");
  EXPECT_FALSE(p.Error);
}

}  // namespace
