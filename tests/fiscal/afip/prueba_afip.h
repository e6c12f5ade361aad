// Fixture of the tax-authority tests: a fresh database built from schema/
// in a temporary folder that is also the program folder, the main
// connection open on it, a scripted operator, a headless UI host, and the
// local stand-in of the authority's services started on 127.0.0.1 with a
// test authority made for the test. The installation's settings point at
// the stand-in, with a certificate of the shop's CUIT issued by that
// authority. A one-line builder stores a voucher header as the save would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fiscal/afip/frmstatuspeticionrentas.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "fiscal/afip/simulador/simulador_afip.h"
#include "platform/forms/host_sin_pantalla.h"
#include "tests/fiscal/afip/autoridad_local.h"
#include "tests/session/sesion_bd.h"

namespace prueba {

// The shop's CUIT (check digit right) and a customer's.
inline const std::string kCuitEmpresa = "30712345671";
inline const std::string kCuitCliente = "30712345671";

// A voucher header as the save stores it.
struct CpteDePrueba {
  std::string tc = "FC", letra = "B", cuenta = "C0001";
  int puntoVenta = 3;
  long numero = 1;
  std::string fecha = "2026-11-02", fechaEstFin;
  std::string documentoTipo = "  96", documentoNumero = "30111222", condicionIva = "   3";
  std::string importe = "121", netoGravado = "100", netoNoGravado = "0", servicios = "0";
  std::string internos = "0", retGan = "0", retIbr = "0", retIva = "0";
  std::string alic1 = "21", iva1 = "21", alic2 = "0", iva2 = "0", alic3 = "0", iva3 = "0";
  std::string moneda, cotizacion = "1";
  std::string tcOrigen, comprobanteOrigen;
  bool credito = false;         // a credit invoice (FCE)
  bool pagaEnSuMoneda = false;  // a foreign-currency voucher paid in that currency
  // The header's boxes: the buyer pays no VAT on articles, on tasks.
  bool exentoIvaArticulos = false, exentoIvaServicios = false;
  std::string Clave() const;  // "0003" + "00000001" + letter
};

class PruebaAfip : public PruebaSesion {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The stand-in's options (override to change them before it starts).
  virtual SimuladorAfip::Opciones OpcionesSimulador() const;

  void Configura(const std::string& clave, const std::string& valor);
  void Cambia(const std::string& clave, const std::string& valor);
  // Inserts the voucher header (and one accounting entry line) on gDB.
  void Inserta(const CpteDePrueba& c);
  // Numbering as the sales screen does: the last authorised number of the
  // voucher's type and letter at its point of sale.
  std::string Ultimo(const CpteDePrueba& c);
  // The save of an electronic voucher: its header in a transaction, the
  // CAE request, the record inside the same transaction, commit or rollback.
  // The nets default to the stored VAT bases. True when stored.
  bool Graba(const CpteDePrueba& c, std::string& mensaje);
  int Filas(const std::string& tabla, const std::string& condicion = "1=1");

  std::unique_ptr<SimuladorAfip> sim;
  HostSinPantalla host;
};

}  // namespace prueba
