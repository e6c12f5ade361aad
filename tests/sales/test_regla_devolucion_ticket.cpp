// A credit note that names a ticket in its "Aplicacion" boxes is bound by the
// ticket as a note of an invoice is by its invoice: each article back at
// what the ticket charged (its price, its line's discount, its general
// discount), at most what it sold less what the earlier notes of the ticket
// took back, and the note that returns its last goods credits what they left
// of it; its goods go back to the lots they left. A ticket of another
// customer, or an annulled one, binds nothing; an invoice binds the notes
// that name the invoice only.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/db_dll.h"
#include "sales/checks/regla_devolucion_factura.h"
#include "sales/checks/regla_lotes_factura.h"
#include "sales/checks/regla_nota_aplicada.h"
#include "session/contexto.h"
#include "tests/sales/pantalla_ventas_prueba.h"

namespace {

class DevolucionDeTicket : public prueba::PantallaVentas {
 protected:
  // A voucher header and its article lines: (article, quantity, price with
  // VAT, price without it, line discount).
  struct Linea {
    const char* articulo;
    double cantidad, precio, sinIva, porcDto;
  };
  void Guarda(const std::string& tc, const std::string& clave, const std::string& cuenta,
              double importe, double porcGeneral, bool anulada, const std::vector<Linea>& lineas,
              const std::string& tcOrigen = {}, const std::string& origen = {}) {
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, IMPORTE, "
        "PorcDescuento1, ANULADA, TCORIGEN, COMPROBANTEORIGEN) VALUES (" +
        DB_Dll::SQLValue(tc) + ", " + DB_Dll::SQLValue(clave) + ", 0, " + DB_Dll::SQLValue(cuenta) +
        ", 'CLIENTE', " + std::to_string(importe) + ", " + std::to_string(porcGeneral) + ", " +
        (anulada ? "1" : "0") + ", " +
        (tcOrigen.empty() ? std::string("NULL") : DB_Dll::SQLValue(tcOrigen)) + ", " +
        (origen.empty() ? std::string("NULL") : DB_Dll::SQLValue(origen)) + ")");
    for (const Linea& l : lineas)
      Ejecutar(
          "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, "
          "Descripcion, IdUnidad, Cantidad, PorcDto, Importe, Importe_S_IVA, Exento, "
          "AlicIVA) VALUES (" +
          DB_Dll::SQLValue(tc) + ", " + DB_Dll::SQLValue(clave) + ", 0, " +
          DB_Dll::SQLValue(std::string(l.articulo)) + ", 'ARTICULO', 'UN', " +
          std::to_string(l.cantidad) + ", " + std::to_string(l.porcDto) + ", " +
          std::to_string(l.precio) + ", " + std::to_string(l.sinIva) + ", '0', 21)");
  }
  static ReglaDevolucionFactura::Nota Nota(const std::string& clave, const std::string& cuenta,
                                           const std::string& mostrado = "...") {
    ReglaDevolucionFactura::Nota n;
    n.aplicada.TC = "NC";
    n.aplicada.TipoAplicado = mostrado;
    n.aplicada.Sucursal = clave.substr(0, 4);
    n.aplicada.Numero = clave.substr(4, 8);
    n.aplicada.Letra = clave.substr(12);
    n.aplicada.Cuenta = cuenta;
    return n;
  }
};

// Three yerba of 2.504,70 (one at 5 % off) and a flour on a ticket of the
// final consumer with 10 % off its total; an earlier note of the ticket took
// one yerba back.
TEST_F(DevolucionDeTicket, LaNotaQueNombraUnTicketDevuelveLoQueElTicketVendio) {
  const std::string ticket = "000100000041B";
  Guarda("TK", ticket, "C0000", 7944.98, 10, false,
         {{"1001", 1, 2379.47, 1966.5, 5},
          {"1001", 2, 2504.70, 2070, 0},
          {"A1002", 1, 1105, 1000, 0}});
  Guarda("NC", "000100000007B", "C0000", -2141.52, 10, false, {{"1001", 1, 2379.47, 1966.5, 5}},
         "TK", ticket);
  // A ticket of another customer and an annulled one, both of the same
  // articles, bind nothing.
  Guarda("TK", "000100000042B", "C0015", 2504.70, 0, false, {{"1001", 1, 2504.70, 2070, 0}});
  Guarda("TK", "000100000043B", "C0000", 2504.70, 0, true, {{"1001", 1, 2504.70, 2070, 0}});

  // The note is stored against the ticket it names: of its own account, not
  // annulled.
  const struct {
    std::string clave, tipo;
  } aplicadas[] = {{ticket, "TK"}, {"000100000042B", "..."}, {"000100000043B", "..."}};
  for (const auto& a : aplicadas)
    EXPECT_EQ(ReglaNotaAplicada(ContextoDeLaSesion()).TipoAplicado(Nota(a.clave, "C0000").aplicada),
              a.tipo)
        << a.clave;

  const ReglaDevolucionFactura regla(ContextoDeLaSesion());
  const struct {
    std::string clave, cuenta, articulo;
    bool atado;     // the note is bound by the ticket
    bool enTicket;  // the ticket holds the article
    double vendido, devuelto, porcDto;
  } casos[] = {
      {ticket, "C0000", "1001", true, true, 3, 1, 5},
      {ticket, "C0000", "A1002", true, true, 1, 0, 0},
      {ticket, "C0000", "1003", true, false, 0, 0, 0},
      {"000100000042B", "C0000", "1001", false, false, 0, 0, 0},
      {"000100000043B", "C0000", "1001", false, false, 0, 0, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.clave + " " + c.articulo);
    const std::optional<ReglaDevolucionFactura::Vendido> v =
        regla.VendidoDe(Nota(c.clave, c.cuenta), c.articulo);
    ASSERT_EQ(v.has_value(), c.atado);
    if (!v) continue;
    EXPECT_EQ(v->enFactura, c.enTicket);
    EXPECT_EQ(v->factura, ticket);
    if (!c.enTicket) {
      EXPECT_NE(ReglaDevolucionFactura::NoVendido(*v, c.articulo).find("no figura"),
                std::string::npos);
      continue;
    }
    EXPECT_DOUBLE_EQ(v->cantidad, c.vendido);
    EXPECT_DOUBLE_EQ(v->devuelto, c.devuelto);
    EXPECT_DOUBLE_EQ(v->porcDto, c.porcDto);
    // One more than is left is refused, what is left is not.
    EXPECT_EQ(ReglaDevolucionFactura::Exceso(*v, c.articulo, c.vendido - c.devuelto), "");
    EXPECT_NE(ReglaDevolucionFactura::Exceso(*v, c.articulo, c.vendido - c.devuelto + 1), "");
  }
  // Its general discount comes back with the goods.
  const auto d = regla.DescuentosDe(Nota(ticket, "C0000"));
  ASSERT_TRUE(d.has_value());
  EXPECT_DOUBLE_EQ(d->porcentaje[0], 10);
  // The note that returns the two yerbas and the flour left takes what the
  // earlier note left of the ticket: 7.944,98 less 2.141,52.
  const auto resto = regla.RestoDe(Nota(ticket, "C0000"), {{"1001", 2}, {"A1002", 1}});
  ASSERT_TRUE(resto.has_value());
  EXPECT_EQ(resto->total, TipoImporte::FromTexto("5803.46"));
  EXPECT_EQ(resto->anteriores, 1);
  EXPECT_FALSE(regla.RestoDe(Nota(ticket, "C0000"), {{"1001", 1}}).has_value())
      << "goods of the ticket still unreturned";
}

// A note naming an invoice stays bound by the invoice alone: a ticket's
// earlier notes are not taken as the invoice's.
TEST_F(DevolucionDeTicket, LaNotaDeUnaFacturaSigueAtadaASuFactura) {
  const std::string clave = "000200000041B";
  Guarda("FC", clave, "C0015", 5009.40, 0, false, {{"1001", 2, 2504.70, 2070, 0}});
  Guarda("NC", "000200000009B", "C0015", -2504.70, 0, false, {{"1001", 1, 2504.70, 2070, 0}}, "FC",
         clave);
  const auto v =
      ReglaDevolucionFactura(ContextoDeLaSesion()).VendidoDe(Nota(clave, "C0015"), "1001");
  ASSERT_TRUE(v.has_value());
  EXPECT_DOUBLE_EQ(v->cantidad, 2);
  EXPECT_DOUBLE_EQ(v->devuelto, 1);
}

// The wine a ticket sold from its lots goes back to them: two bottles from
// L-100 and one from L-200, one of L-100 already returned by an earlier
// note of the ticket; a ticket of another customer proposes nothing.
TEST_F(DevolucionDeTicket, LaNotaDeUnTicketDevuelveALosLotesDelTicket) {
  const std::string ticket = "000100000051X";
  Guarda("TK", ticket, "C0000", 14520, 0, false, {{"9001", 3, 4840, 4000, 0}});
  Ejecutar(
      "UPDATE V_MV_CPTEINSUMOS SET Nro_Lote = '|L-100|L-200|', Nro_Serie = '|2|1|' WHERE TC = "
      "'TK' AND IdComprobante = " +
      DB_Dll::SQLValue(ticket));
  Guarda("NC", "000100000011B", "C0000", -4840, 0, false, {{"9001", 1, 4840, 4000, 0}}, "TK",
         ticket);
  Ejecutar(
      "UPDATE V_MV_CPTEINSUMOS SET Nro_Lote = '|L-100|', Nro_Serie = '|1|' WHERE TC = 'NC' "
      "AND IdComprobante = '000100000011B'");
  Guarda("TK", "000100000052X", "C0015", 4840, 0, false, {{"9001", 1, 4840, 4000, 0}});
  Ejecutar(
      "UPDATE V_MV_CPTEINSUMOS SET Nro_Lote = '|L-100|', Nro_Serie = '|1|' WHERE TC = 'TK' "
      "AND IdComprobante = '000100000052X'");

  const ReglaLotesFactura regla(ContextoDeLaSesion());
  const auto lotes = regla.DeLaFactura(Nota(ticket, "C0000"), "9001");
  ASSERT_TRUE(lotes.has_value());
  EXPECT_EQ(lotes->factura, ticket);
  std::string libres;
  for (const auto& l : lotes->lotes) libres += l.nombre + "=" + std::to_string(l.libre) + ";";
  EXPECT_EQ(libres, "L-100=" + std::to_string(1.0) + ";L-200=" + std::to_string(1.0) + ";");
  EXPECT_FALSE(regla.DeLaFactura(Nota("000100000052X", "C0000"), "9001").has_value());
}

}  // namespace
