// The sales screen's fiscal printer services.
#include "sales/servicios_fiscales.h"

#include "fiscal/rt_prn_fiscal_h.h"
#include "sales/servicios_ventas.h"
#include "session/mod_global.h"

// The functions capture nothing, so they stay valid wherever `s` is copied.
void ConectaControladorFiscal(ServiciosVentas& s) {
  s.LeeImpresoraFiscal = [] {
    // Starts as false, so a read that sets nothing means no printer.
    bool hay = false;
    ModGlobal::LeeImpresoraFiscal(hay);
    return hay;
  };
  s.AsignarCom = [] {
    Rt_PrnFiscalH::AsignarCom();
    // The outcome is taken from the global error flag, straight after the call that may set it.
    return gErrorImpresoraFiscal != 0;
  };
  s.FinalizaControladorFiscal = [] { Rt_PrnFiscalH::FinalizaControladorFiscal(); };
  s.ObtieneNumeroFiscalHasar = [](const std::string& tc, const std::string& letra,
                                  std::string& puntoVenta, std::string& numero) {
    // Working copies: whatever the call does to type and letter stays out of the caller's strings.
    std::string tipo = tc, l = letra;
    Rt_PrnFiscalH::ObtieneNumeroFiscalHasar(tipo, l, puntoVenta, numero);
  };
  s.ErrorImpresoraFiscal = [] { return gErrorImpresoraFiscal != 0; };
  s.FechaControladorFiscal = [] { return Rt_PrnFiscalH::FechaControladorFiscal(); };
  s.ComprobanteFiscalSoportado = [](const std::string& tc, const std::string& letra,
                                    std::string& mensaje) {
    return Rt_PrnFiscalH::ComprobanteFiscalSoportado(tc, letra, mensaje);
  };
  // The screen argument is there only to fit the member's signature.
  s.AbrirCajon = [](FrmMvTrakos&) { Rt_PrnFiscalH::AbreCajonFiscal(); };
  s.CierreControladorFiscal = [](FrmMvTrakos&) { Rt_PrnFiscalH::MuestraUtilidadesFiscales(); };
}
