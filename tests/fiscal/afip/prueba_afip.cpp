// Fixture of the tax-authority tests; see prueba_afip.h.
#include "tests/fiscal/afip/prueba_afip.h"

#include <cmath>
#include <cstdio>

#include "data/db_dll.h"
#include "fiscal/afip/wsaa.h"
#include "platform/tipo_importe.h"

namespace prueba {

// The widths are fixed because Inserta cuts the key by position: 3, 1 and "B" give
// "000300000001B", four digits of point of sale, eight of number, then the letter. They are
// minimum widths, so a point of sale above 9999 would shift the cuts.
std::string CpteDePrueba::Clave() const {
  char t[48];
  std::snprintf(t, sizeof t, "%04d%08ld", puntoVenta, numero);
  return t + letra;
}

// SetUp calls this virtual on the finished object, so a derived fixture's override takes effect.
SimuladorAfip::Opciones PruebaAfip::OpcionesSimulador() const { return OpcionesAutoridadLocal(); }

void PruebaAfip::SetUp() {
  PruebaSesion::SetUp();
  ReiniciaModuloAfip();
  std::string error;
  sim = IniciaAutoridadLocal(
      carpeta.Ruta().string(),
      [this](const std::string& clave, const std::string& valor) { Configura(clave, valor); },
      error, OpcionesSimulador());
  ASSERT_NE(sim, nullptr) << error;
  // Codes are padded to four characters, as in CpteDePrueba's default "  96". CUIT and DNI each
  // appear under two codes.
  Ejecutar(
      "INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES ('  80', 'CUIT'), "
      "('  96', 'DNI'), ('   1', 'C.U.I.T.'), ('   3', 'D.N.I.')");
}

// `sim` is null when SetUp could not start it.
void PruebaAfip::TearDown() {
  if (sim) sim->Detener();
  ReiniciaModuloAfip();
  PruebaSesion::TearDown();
}

void PruebaAfip::Configura(const std::string& clave, const std::string& valor) {
  PruebaSesion::Configura(clave, valor);
}

// Deletes the key's row first, so the value SetUp stored cannot remain beside the new one.
void PruebaAfip::Cambia(const std::string& clave, const std::string& valor) {
  Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = " + DB_Dll::SQLValue(clave));
  Configura(clave, valor);
}

// The condition enters the SQL as written, so callers quote their own literals.
int PruebaAfip::Filas(const std::string& tabla, const std::string& condicion) {
  return static_cast<int>(
      Valor("SELECT COUNT(*) FROM " + tabla + " WHERE " + condicion).ComoEntero());
}

// Opens no transaction of its own: Graba wraps the call in one, so a rollback removes both rows. A
// failed ASSERT here returns only from this function.
void PruebaAfip::Inserta(const CpteDePrueba& c) {
  const auto q = [](const std::string& t) { return DB_Dll::SQLValue(t); };
  // Amounts go in unquoted, so they must be plain numbers with a decimal point; an empty one
  // becomes NULL.
  const auto n = [](const std::string& t) { return t.empty() ? std::string("NULL") : t; };
  const std::string clave = c.Clave();
  std::string sql =
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, FECHAESTFIN, CUENTA, "
      "DOCUMENTOTIPO, DOCUMENTONUMERO, CONDICIONIVA, IMPORTE, NETOGRAVADO, NETONOGRAVADO, "
      "IMPORTESERVICIOS, IMPORTEIMPUESTOSINTERNOS, RETGAN_IMPORTE, RETIBR_IMPORTE, RETIVA_IMPORTE, "
      "ALICIVA, IMPORTEIVA, ALICIVA2, IMPORTEIVA2, ALICIVA3, IMPIVA3, MONEDA, COTIZACION, "
      "TCORIGEN, COMPROBANTEORIGEN, EXENTOIVAARTICULOS, EXENTOIVASERVICIOS) VALUES (" +
      q(c.tc) + ", " + q(clave) + ", 0, " + q(c.fecha) + ", " +
      (c.fechaEstFin.empty() ? std::string("NULL") : q(c.fechaEstFin)) + ", " + q(c.cuenta) + ", " +
      q(c.documentoTipo) + ", " + q(c.documentoNumero) + ", " + q(c.condicionIva) + ", " +
      n(c.importe) + ", " + n(c.netoGravado) + ", " + n(c.netoNoGravado) + ", " + n(c.servicios) +
      ", " + n(c.internos) + ", " + n(c.retGan) + ", " + n(c.retIbr) + ", " + n(c.retIva) + ", " +
      n(c.alic1) + ", " + n(c.iva1) + ", " + n(c.alic2) + ", " + n(c.iva2) + ", " + n(c.alic3) +
      ", " + n(c.iva3) + ", " + (c.moneda.empty() ? std::string("NULL") : q(c.moneda)) + ", " +
      n(c.cotizacion) + ", " + (c.tcOrigen.empty() ? std::string("NULL") : q(c.tcOrigen)) + ", " +
      (c.comprobanteOrigen.empty() ? std::string("NULL") : q(c.comprobanteOrigen)) + ", " +
      (c.exentoIvaArticulos ? "1" : "0") + ", " + (c.exentoIvaServicios ? "1" : "0") + ")";
  gDB().EjecutaConsultaSQL(sql);
  ASSERT_EQ(gDB().gCnn.Errors.Count(), 0) << gDB().gCnn.Errors(0).Description;
  // Splits the key back into its parts: "000300000001B" gives "0003" and "00000001". The amount
  // skips the NULL conversion here, so it must not be empty.
  gDB().EjecutaConsultaSQL(
      "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE) VALUES (" + q(c.tc) +
      ", " + q(clave.substr(0, 4)) + ", " + q(clave.substr(4, 8)) + ", " + q(c.letra) +
      ", '1101', " + c.importe + ")");
  ASSERT_EQ(gDB().gCnn.Errors.Count(), 0) << gDB().gCnn.Errors(0).Description;
}

std::string PruebaAfip::Ultimo(const CpteDePrueba& c) {
  char pv[16];
  std::snprintf(pv, sizeof pv, "%04d", c.puntoVenta);
  return ModWSFE_Afip::UltimoNumeroAutorizado(c.tc, pv, c.letra, "", c.credito);
}

bool PruebaAfip::Graba(const CpteDePrueba& c, std::string& mensaje) {
  // The save's nets: the VAT bases of the three rates (amount x 100 / rate).
  const auto neto = [](const std::string& alic, const std::string& iva) {
    // The sign is dropped, so a negative VAT amount still gives a positive base. 7 at 21 % is
    // 33.333, stored as 33.33; a zero or empty rate gives a zero base instead of a division by
    // zero.
    const double a = std::atof(alic.c_str()), i = std::fabs(std::atof(iva.c_str()));
    return a > 0 ? TipoImporte::FromDouble(i * 100.0 / a).Redondea(2) : TipoImporte();
  };
  gDB().gCnn.BeginTrans();
  Inserta(c);
  std::string tc = c.tc, clave = c.Clave(), sentencias;
  // The first call fills `sentencias` and the second stores it; && skips the second when no CAE
  // was granted.
  const bool ok = ModWSFE_Afip::SolicitaCAE(tc, clave, sentencias, mensaje, neto(c.alic1, c.iva1),
                                            neto(c.alic2, c.iva2), neto(c.alic3, c.iva3), c.credito,
                                            c.pagaEnSuMoneda) &&
                  ModWSFE_Afip::GrabaRegistroElectronico(sentencias, mensaje);
  if (ok) {
    gDB().gCnn.CommitTrans();
  } else {
    // Takes the header and its accounting line away together, so a refused voucher leaves no rows.
    gDB().gCnn.RollbackTrans();
  }
  return ok;
}

}  // namespace prueba
