// Fixture of the fiscal printer tests: a fresh database with the main
// connection on it and the program folder in a temporary folder (the session
// fixture), a scripted operator that fails the test on any prompt it was not
// told about, and a simulated printer installed as this computer's control,
// with this computer's "Printers.Fis" record naming a model.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fiscal/impresora_fiscal_simulada.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"
#include "tests/session/sesion_bd.h"

namespace prueba {

class PruebaFiscal : public PruebaSesion {
 protected:
  void SetUp() override {
    PruebaSesion::SetUp();
    sim = std::make_shared<ImpresoraFiscalSimulada>();
    sim->FijaFecha(Fecha(2026, 3, 5));
    Rt_PrnFiscalH::FijaFabricaControl([this] { return sim; });
    Rt_PrnFiscalH::FijaModoEjecucion(Rt_PrnFiscalH::ModoEjecucion::PuntoDeVenta);
    gErrorImpresoraFiscal = 0;
    Impresora("HASAR SMH/P-615F");
  }
  void TearDown() override {
    Rt_PrnFiscalH::FijaFabricaControl(nullptr);
    gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes({});
    gErrorImpresoraFiscal = 0;
    EXPECT_TRUE(operador.SinPendientes()) << operador.Pendientes() << " respuestas sin usar";
    PruebaSesion::TearDown();
  }

  // This computer's record in "Printers.Fis", read into gImpresoraFiscal.
  void Impresora(const std::string& modelo, const std::string& puerto = "COM1",
                 const std::string& anchoDescripcion = "", const std::string& codigo = "",
                 const std::string& larga = "", const std::string& largoCliente = "") {
    RegImpresoraFiscal r = ModGlobal::ImpresoraFiscalDeEsteEquipo(modelo, puerto);
    r.LargoLineaTexto = anchoDescripcion;
    r.CodigoEnDescripcion = codigo;
    r.TextoEnVariasLineas = larga;
    r.LargoDatosCliente = largoCliente;
    ASSERT_TRUE(ModGlobal::GrabaImpresoraFiscal(r));
    bool encontrado = false;
    ModGlobal::LeeImpresoraFiscal(encontrado);
    ASSERT_TRUE(encontrado);
  }

  // The texts of the prompts shown, in order.
  std::vector<std::string> Textos() const {
    std::vector<std::string> t;
    for (const auto& p : operador.Mostrados()) t.push_back(p.texto);
    return t;
  }

  std::shared_ptr<ImpresoraFiscalSimulada> sim;
};

// The field separator of raw commands and answers.
inline const std::string FS(1, ImpresoraFiscal::kSeparador);

}  // namespace prueba
