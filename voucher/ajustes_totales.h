// AjustesTotales: what the totals class takes from the settings table and
// from the session when it is created. Plain values, so that a test (or a
// caller that already holds them) sets them directly; CargaAjustesTotales
// reads them through a settings reader.
//
// Settings rules: a missing key reads as one blank; a yes/no key is true only
// when its value is "SI" (no case); a numeric key reads its number (0 when it
// is none); the VAT rates are read as amounts, so they keep at most four
// decimals. The class derives its two working rates again at creation, at
// every Inicializa and at every ImporteSinIvaSegunLetra, from the settings
// as they are then ("PIVA", "PIVARec", "CONDIVAEMPRESA" read again through
// `Lee`, or the texts below when no reader is set); a rate written into the
// class from outside lasts until then.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The role of the running program, taken from its executable's name.
enum class RolPrograma { Otro, PuntoDeVenta, Compras };

struct AjustesTotales {
  // Settings (keys of the settings table, read once when the object is made).
  int16_t ClasePrecioOferta = 0;             // "ClasePrecioOferta"
  bool UsaMultiplesDescuentosCompras = false;
  bool Clase2ConIVA = false;
  bool PreciosFinales = false;               // before the program's role overrides it
  bool PreciosFinalesPerc = false;
  bool PreciosFinalesNeto = false;
  bool MaestroArticuloConIVA = false;
  bool CompraSoloLoDeLista = false;
  bool CompraImporteListaBruto = false;
  std::string PIVA = " ";                    // general VAT rate, percent
  std::string PIVARec = " ";                 // surcharge-VAT rate, percent
  std::string CondIvaEmpresa = " ";          // "CONDIVAEMPRESA"
  std::string CtaRecargo = " ";              // card-surcharge account; blank = "43101"
  std::string PuntoVentaRentas = " ";
  // The settings reader through which the VAT rates are read again (the
  // session's settings access in AjustesDeSesion); empty, the texts above
  // stand for the settings.
  std::function<std::string(const std::string&)> Lee;

  // Session values (loaded at start-up by the session).
  std::string UnidadM3, UnidadBL, UnidadKG;  // gUnidadM3, gUnidadBL, gUnidadKG
  bool Maderera = false;                     // gMaderera
  std::string PercepcionIIBBPadron;          // gPercepcionIIBBPadron
  bool UsaMultiplesMonedas = false;          // gUsaMultiplesMonedas
  std::string UsuarioActual;                 // gUsuarioActual
  RolPrograma Rol = RolPrograma::Otro;
};

// Reads the settings of AjustesTotales through `cfg` (a key -> its value
// as stored, " " when missing). Session values are left at their defaults.
AjustesTotales CargaAjustesTotales(const std::function<std::string(const std::string&)>& cfg);

// The settings read through the session's settings access (ModGlobal::Cfg)
// and the session values from the session globals; the role from the
// running program's name.
AjustesTotales AjustesDeSesion();

// The role of a program from its executable's file name (no case, with or
// without folder and extension): the purchases program and the two names of
// the point-of-sale program.
RolPrograma RolDeEjecutable(const std::string& ruta);
