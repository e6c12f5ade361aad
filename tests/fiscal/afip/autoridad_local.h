// The tax authority's local stand-in as every test starts it: the module's
// state put back as at the start of a run, and the stand-in started on
// 127.0.0.1 in the test's folder with a certificate of the shop's CUIT
// ("20-12345678-6") issued by its authority, the installation's settings
// pointed at it. Header-only: the afip, save and sales test programs use it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "fiscal/afip/frmstatuspeticionrentas.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "fiscal/afip/simulador/simulador_afip.h"
#include "fiscal/afip/wsaa.h"

namespace prueba {

// Puts the module's state back as at the start of a run.
inline void ReiniciaModuloAfip() {
  ModWSFE_Afip::gErrorAfip = false;
  ModWSFE_Afip::gMensajeErrorAfip.clear();
  ModWSFE_Afip::gWSAA.reset();
  ModWSFE_Afip::gWSFEv1.reset();
  ModWSFE_Afip::gToken.clear();
  ModWSFE_Afip::gFirma.clear();
  WSAA::FijaReloj({});
  if (HayStatusPeticionRentas()) frmStatusPeticionRentas().Descarga();
}

// The stand-in's options of the tests: answers after 2.5 s when a test
// programs a delay.
inline SimuladorAfip::Opciones OpcionesAutoridadLocal() {
  SimuladorAfip::Opciones o;
  o.demoraMs = 2500;
  return o;
}

// Starts the stand-in in `carpeta` ("empresa.crt" and "empresa.key" written
// there) and hands every setting that points the installation at it to
// `configura` (key, value). Null, with the reason in `error`, when it could
// not start.
inline std::unique_ptr<SimuladorAfip> IniciaAutoridadLocal(
    const std::string& carpeta,
    const std::function<void(const std::string&, const std::string&)>& configura,
    std::string& error, SimuladorAfip::Opciones opciones = OpcionesAutoridadLocal()) {
  auto sim = std::make_unique<SimuladorAfip>(carpeta, opciones);
  if (!sim->Inicia(error)) return nullptr;
  if (!sim->EmiteCertificado("20123456786", carpeta + "/empresa.crt", carpeta + "/empresa.key")) {
    error = "no se pudo emitir el certificado de la empresa";
    return nullptr;
  }
  configura("WSFE_CUIT", "20-12345678-6");
  configura("WSAA_URL", sim->Url(SimuladorAfip::Servicio::Wsaa));
  configura("WSFE_URL", sim->Url(SimuladorAfip::Servicio::Wsfe));
  configura("PADRON_URL", sim->Url(SimuladorAfip::Servicio::Padron));
  configura("PADRON_A13_URL", sim->UrlPadronA13());
  configura("RUTA_CRT", "empresa.crt");
  configura("RUTA_ARCHIVOPRIVADA", "empresa.key");
  configura("AFIP_TIMEOUT", "1");
  return sim;
}

}  // namespace prueba
