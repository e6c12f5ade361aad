// What a credit note gives back of the stored invoice it names, read from the
// demo database: the card surcharge at what the invoice line each unit falls
// on charged, past what the earlier notes took back; the perceptions the
// invoice charged and how (one rate or several); and what is left of its
// total, VAT and perceptions for the note that returns its last goods.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/db_dll.h"
#include "platform/tipo_importe.h"
#include "sales/checks/regla_devolucion_factura.h"
#include "session/contexto.h"
#include "tests/sales/pantalla_ventas_prueba.h"

namespace regla_devolucion_factura {
namespace {

constexpr const char* kFactura = "000100000051A";

class DevolucionDeFactura : public prueba::PantallaVentas {
 protected:
  // An article line: what it charged (after its discount, with its VAT)
  // and the share of the voucher's perceptions its stored final total adds.
  struct Linea {
    const char* articulo;
    double cantidad, porcDto, total, percepciones = 0;
  };
  // A header of C0004 (a note names `kFactura` as its origin) with its
  // perceptions and rates, its article lines and its "Recargo" line.
  void Guarda(const std::string& tc, const std::string& clave, double importe,
              const std::vector<Linea>& lineas, double recargo, double recargoSinIva,
              double percepcionIva = 0, double percepcionIb = 0, double alicIva2 = 0) {
    const bool nota = tc == "NC";
    const double signo = nota ? -1 : 1;
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, IMPORTE, "
        "RETIVA_Importe, RETIBR_Importe, AlicIva, AlicIva2, ANULADA, TCORIGEN, "
        "COMPROBANTEORIGEN) VALUES (" +
        DB_Dll::SQLValue(tc) + ", " + DB_Dll::SQLValue(clave) + ", 0, 'C0004', 'CLIENTE', " +
        std::to_string(signo * importe) + ", " + std::to_string(signo * percepcionIva) + ", " +
        std::to_string(signo * percepcionIb) + ", 21, " + std::to_string(alicIva2) + ", 0, " +
        (nota ? std::string("'FC'") : std::string("NULL")) + ", " +
        (nota ? DB_Dll::SQLValue(std::string(kFactura)) : std::string("NULL")) + ")");
    for (const Linea& l : lineas)
      Ejecutar(
          "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, "
          "Descripcion, IdUnidad, Cantidad, PorcDto, Importe, Importe_S_IVA, Total, TotalFinal, "
          "Impuestos, Exento, AlicIVA) VALUES (" +
          DB_Dll::SQLValue(tc) + ", " + DB_Dll::SQLValue(clave) + ", 0, " +
          DB_Dll::SQLValue(std::string(l.articulo)) + ", 'YERBA', 'UN', " +
          std::to_string(l.cantidad) + ", " + std::to_string(l.porcDto) + ", 5674.90, 4690, " +
          std::to_string(l.total) + ", " + std::to_string(l.total + l.percepciones) +
          ", 0, '0', 21)");
    if (recargo != 0)
      Ejecutar(
          "INSERT INTO V_MV_CPTE_OBSERV (TC, IdComprobante, IdComplemento, Tipo_Obs, "
          "Observacion, Importe, Importe_S_IVA) VALUES (" +
          DB_Dll::SQLValue(tc) + ", " + DB_Dll::SQLValue(clave) + ", 0, 'OC', 'Recargo', " +
          std::to_string(signo * recargo) + ", " + std::to_string(signo * recargoSinIva) + ")");
  }
  static ReglaDevolucionFactura::Nota Nota() {
    ReglaDevolucionFactura::Nota n;
    n.aplicada.TC = "NC";
    n.aplicada.TipoAplicado = "...";
    const std::string clave = kFactura;
    n.aplicada.Sucursal = clave.substr(0, 4);
    n.aplicada.Numero = clave.substr(4, 8);
    n.aplicada.Letra = clave.substr(12);
    n.aplicada.Cuenta = "C0004";
    return n;
  }
  static TipoImporte Importe(const char* texto) { return TipoImporte::FromTexto(texto); }
};

// An invoice of three yerbas 1002, one at 5 % off its line (4.455,50 net,
// 5.391,16 with VAT) and two at list price (11.349,80), paid by card at a
// 10 % surcharge: 1.674,10 (1.674,096), 1.383,5537 without its VAT. The
// first note's yerba falls on the discounted line: it gives back that
// line's share, 1.674,10 x 5.391,16 / 16.740,96 = 539,12 (539,1173; without
// VAT 445,5515), not a third of the surcharge (558,03). Once that note is
// stored, the next yerba falls on the list-price line: 1.674,10 x 5.674,90 /
// 16.740,96 = 567,49 (567,4914; 469,0011); and the note of the last yerba
// takes what the two left: 1.674,10 - 539,12 - 567,49 = 567,49
// (1.383,5537 - 445,5515 - 469,0011 = 469,0011).
TEST_F(DevolucionDeFactura, ElRecargoVuelveAlPrecioDeLaLineaDeCadaUnidad) {
  Guarda("FC", kFactura, 18415.06, {{"1002", 1, 5, 5391.16}, {"1002", 2, 0, 11349.80}}, 1674.10,
         1383.5537);
  const ReglaDevolucionFactura regla(ContextoDeLaSesion());
  const struct {
    const char* anterior;  // the note stored before this one ("" none)
    const char* importe;
    const char* sinIva;
  } pasos[] = {
      {"", "539.12", "445.5515"},
      {"000100000061A", "567.49", "469.0011"},
      {"000100000062A", "567.49", "469.0011"},
  };
  const std::pair<double, double> guardados[] = {{539.12, 445.5515}, {567.49, 469.0011}};
  size_t guardadas = 0;
  for (const auto& p : pasos) {
    SCOPED_TRACE(std::string("after ") + p.anterior);
    if (*p.anterior) {
      const auto [importe, sinIva] = guardados[guardadas++];
      Guarda("NC", p.anterior, 0, {{"1002", 1, 0, 0}}, importe, sinIva);
    }
    const auto r = regla.RecargoDe(Nota(), {{"1002", 1}});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->importe, Importe(p.importe));
    EXPECT_EQ(r->sinIva, Importe(p.sinIva));
  }
}

// Under final prices the perception is inside each line's price, and the
// stored final total of each line adds a share of it once more (104,4833 to
// each of the three yerbas 1002 of 17.024,70 and the label of 500,00 of
// ham): the surcharge, 10 % of the 17.524,70 the goods charged, 1.752,47
// (1.448,3223 without VAT), comes back for a yerba at its line's price:
// 1.752,47 x 5.674,90 / 17.524,70 = 567,49 (469,0000), not the 564,24 the
// final totals' shares would give.
TEST_F(DevolucionDeFactura, ElRecargoNoPesaLaPercepcionDentroDelPrecio) {
  Guarda("FC", kFactura, 19277.17,
         {{"1002", 3, 0, 17024.70, 104.4833}, {"10001", 0.036, 0, 500, 104.4833}}, 1752.47,
         1448.3223, 0, 313.45);
  const auto r = ReglaDevolucionFactura(ContextoDeLaSesion()).RecargoDe(Nota(), {{"1002", 1}});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->importe, Importe("567.49"));
  EXPECT_EQ(r->sinIva, Importe("469.0000"));
}

// The perceptions a note's invoice charged, and whether its goods were of
// several rates; and the rest of each for the note that returns its last
// goods: an invoice that charged 201,16 of VAT perception, two notes that
// credited 57,75 each: 85,66 left (201,16 - 115,50).
TEST_F(DevolucionDeFactura, LaNotaConoceLasPercepcionesDeSuFacturaYSuResto) {
  Guarda("FC", kFactura, 8216.92, {{"1002", 3, 0, 17024.70}}, 0, 0, 201.16, 0, 10.5);
  const ReglaDevolucionFactura regla(ContextoDeLaSesion());
  const auto p = regla.PercepcionesDe(Nota());
  ASSERT_TRUE(p.has_value());
  EXPECT_TRUE(p->iva);
  EXPECT_FALSE(p->ib);
  EXPECT_TRUE(p->variasTasas);
  Guarda("NC", "000100000071A", 2387.12, {{"1002", 1, 0, 0}}, 0, 0, 57.75);
  Guarda("NC", "000100000072A", 2387.12, {{"1002", 1, 0, 0}}, 0, 0, 57.75);
  const auto resto = regla.RestoDe(Nota(), {{"1002", 1}});
  ASSERT_TRUE(resto.has_value());
  EXPECT_EQ(resto->total, Importe("3442.68"));
  EXPECT_EQ(resto->percepcionIva, Importe("85.66"));
  EXPECT_EQ(resto->percepcionIb, TipoImporte());
  EXPECT_EQ(resto->anteriores, 2);
}

// An invoice of one rate that charged the gross-income perception alone.
TEST_F(DevolucionDeFactura, UnaFacturaDeUnaTasaConPercepcionDeIngresosBrutos) {
  Guarda("FC", kFactura, 11537.40, {{"1002", 2, 0, 11349.80}}, 0, 0, 0, 187.60);
  const auto p = ReglaDevolucionFactura(ContextoDeLaSesion()).PercepcionesDe(Nota());
  ASSERT_TRUE(p.has_value());
  EXPECT_FALSE(p->iva);
  EXPECT_TRUE(p->ib);
  EXPECT_FALSE(p->variasTasas);
}

}  // namespace
}  // namespace regla_devolucion_factura
