// The sales screen's fiscal printer services wired to this computer's
// printer: found in the local printer file, set up, asked for numbers, its
// drawer opened.
#include <gtest/gtest.h>

#include <fstream>

#include "fiscal/impresora_fiscal_simulada.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "platform/cls_sistema.h"
#include "platform/prompter_guion.h"
#include "sales/servicios_fiscales.h"
#include "sales/servicios_ventas.h"
#include "session/reg_impresora_fiscal.h"
#include "support/carpeta_temporal.h"
#include "tests/session/sesion_prueba.h"

namespace {

TEST(ServiciosFiscales, LaPantallaUsaLaImpresoraDeEsteEquipo) {
  CarpetaTemporal carpeta;
  prueba::VariableEntorno home{"PDV_HOME", carpeta.Ruta().string()};
  PrompterGuion operador;
  auto sim = std::make_shared<ImpresoraFiscalSimulada>();
  sim->FijaPuntoDeVenta(3);
  sim->FijaContador("FA", 41);
  Rt_PrnFiscalH::FijaFabricaControl([sim] { return sim; });
  ServiciosVentas s;
  ConectaControladorFiscal(s);

  // No record for this computer: no fiscal printer.
  EXPECT_FALSE(s.LeeImpresoraFiscal());
  RegImpresoraFiscal r = RegImpresoraFiscal::DesdeBytes({});
  const ClsSistema sistema;
  r.Clave = sistema.NombrePC() + "|" + sistema.NombreUsuario();
  r.Modelo = "SIMULADOR";
  std::ofstream(carpeta.Archivo("Printers.Fis"), std::ios::binary) << r.Bytes();
  EXPECT_TRUE(s.LeeImpresoraFiscal());
  EXPECT_FALSE(s.AsignarCom());  // no failure
  std::string puntoVenta, numero;
  s.ObtieneNumeroFiscalHasar("FC", "A", puntoVenta, numero);
  EXPECT_EQ(puntoVenta + numero, "000300000042");
  // What the printer cannot print is told before any number is asked.
  std::string mensaje;
  EXPECT_TRUE(s.ComprobanteFiscalSoportado("FC", "A", mensaje));
  EXPECT_FALSE(s.ComprobanteFiscalSoportado("FC", "M", mensaje));
  EXPECT_EQ(mensaje, "El controlador fiscal no emite el comprobante FC de letra M");
  // A printer that does not answer fails the set-up and gives no number.
  sim->SinRespuesta(true);
  operador.Responde(msg::Cancel, "AsignarCom");
  EXPECT_TRUE(s.AsignarCom());
  s.ObtieneNumeroFiscalHasar("FC", "A", puntoVenta, numero);
  EXPECT_EQ(puntoVenta + numero, "");
  sim->SinRespuesta(false);
  Rt_PrnFiscalH::FijaFabricaControl(nullptr);
  gErrorImpresoraFiscal = 0;
  gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes({});
  EXPECT_TRUE(operador.SinPendientes());
}

}  // namespace
