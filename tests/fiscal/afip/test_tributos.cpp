// Other taxes go with a rate that adds up (BaseImp x Alic / 100 = Importe),
// and an amount without VAT is declared exempt (ImpOpEx) when the line's own
// article or task is exempt, and not taxed (ImpTotConc) when it is untaxed
// only because of the buyer's exemption boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "data/db_dll.h"
#include "tests/fiscal/afip/prueba_afip.h"

namespace {

using prueba::CpteDePrueba;
using prueba::PruebaAfip;

class TributosYExentos : public PruebaAfip {
 protected:
  void Numera(CpteDePrueba& c) {
    const std::string u = Ultimo(c);
    ASSERT_FALSE(u.empty()) << ModWSFE_Afip::gMensajeErrorAfip;
    c.numero = std::stol(u) + 1;
  }
  // An article line of the voucher: quantity, price without VAT, discount
  // percent and the article's own exemption.
  void Linea(const CpteDePrueba& c, const std::string& cantidad, const std::string& precio,
             const std::string& dto, bool exento) {
    Ejecutar(
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Cantidad, "
        "Importe, Importe_S_IVA, PorcDto, Total, Exento, AlicIVA) VALUES (" +
        DB_Dll::SQLValue(c.tc) + ", " + DB_Dll::SQLValue(c.Clave()) + ", 0, 'A1', " + cantidad +
        ", " + precio + ", " + precio + ", " + dto + ", " + precio + ", " + (exento ? "1" : "0") +
        ", " + (exento ? "0" : "21") + ")");
  }
  std::string Dato(const std::string& columna, const CpteDePrueba& c) {
    return Valor("SELECT " + columna + " FROM V_MV_CPTE_ELECTRONICOS WHERE IDCOMPROBANTE = '" +
                 c.Clave() + "'")
        .ComoTexto();
  }
};

TEST_F(TributosYExentos, LaAlicuotaDelTributoCierraConSuImporte) {
  struct Caso {
    const char* neto;
    const char* iva;
    const char* percepcion;
    const char* total;
  } casos[] = {
      {"1000000", "210000", "12345.67", "1222345.67"},
      {"100", "21", "3", "124"},
      {"333.33", "70", "0.01", "403.34"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.percepcion);
    CpteDePrueba c;
    Numera(c);
    c.netoGravado = k.neto;
    c.iva1 = k.iva;
    c.retIbr = k.percepcion;
    c.importe = k.total;
    std::string mensaje;
    ASSERT_TRUE(Graba(c, mensaje)) << mensaje;
    const SimuladorAfip::Solicitud s = sim->Solicitudes().back();
    ASSERT_EQ(s.tributos.size(), 1u);
    const SimuladorAfip::Solicitud::Tributo& t = s.tributos[0];
    EXPECT_EQ(t.id, 7);
    EXPECT_DOUBLE_EQ(t.base, std::atof(k.neto));
    EXPECT_DOUBLE_EQ(t.importe, std::atof(k.percepcion));
    EXPECT_NEAR(t.base * std::atof(t.alic.c_str()) / 100.0, t.importe, 0.005) << t.alic;
  }
}

// A voucher with no taxed net: the perception was worked out on the exempt
// and untaxed net, and goes with that base and its own rate.
TEST_F(TributosYExentos, SinNetoGravadoElTributoVaConLaBaseExentaYNoGravada) {
  struct Caso {
    const char* nombre;
    bool cajaArticulos;
    bool conLinea;  // one line of an article that is not exempt (untaxed by the buyer's box)
    const char *neto, *percepcion, *total;
  } casos[] = {
      {"exento", false, false, "1000", "30", "1030"},
      {"no gravado por el comprador", true, true, "100", "3.5", "103.5"},
      {"céntimos", false, false, "333.33", "0.01", "333.34"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    CpteDePrueba c;
    Numera(c);
    c.exentoIvaArticulos = k.cajaArticulos;
    c.netoGravado = "0";
    c.alic1 = "0";
    c.iva1 = "0";
    c.netoNoGravado = k.neto;
    c.retIbr = k.percepcion;
    c.importe = k.total;
    if (k.conLinea) Linea(c, "1", k.neto, "0", false);
    std::string mensaje;
    ASSERT_TRUE(Graba(c, mensaje)) << mensaje;
    const SimuladorAfip::Solicitud s = sim->Solicitudes().back();
    EXPECT_EQ(s.resultado, "A");
    ASSERT_EQ(s.tributos.size(), 1u);
    const SimuladorAfip::Solicitud::Tributo& t = s.tributos[0];
    EXPECT_DOUBLE_EQ(t.base, std::atof(k.neto));
    EXPECT_DOUBLE_EQ(t.importe, std::atof(k.percepcion));
    EXPECT_NEAR(t.base * std::atof(t.alic.c_str()) / 100.0, t.importe, 0.005) << t.alic;
    EXPECT_DOUBLE_EQ(s.neto, 0);
  }
}

TEST_F(TributosYExentos, ExentoYNoGravadoVanApartados) {
  struct Caso {
    const char* nombre;
    bool cajaArticulos;  // the buyer pays no VAT on articles
    struct L {
      const char *cantidad, *precio, *dto;
      bool exento;
    };
    std::vector<L> lineas;
    const char* noGravadoCabecera;  // the stored NetoNoGravado
    double exento, noGravado;       // what the request declares
  } casos[] = {
      {"solo artículos exentos", false, {{"2", "25", "0", true}}, "50", 50, 0},
      {"exento por el artículo y no gravado por el comprador",
       true,
       {{"2", "25", "0", true}, {"1", "100", "0", false}},
       "150",
       50,
       100},
      {"no gravado con descuento", true, {{"3", "50", "10", false}}, "135", 0, 135},
      {"sin líneas guardadas: exento, como hasta ahora", true, {}, "80", 80, 0},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    CpteDePrueba c;
    Numera(c);
    c.exentoIvaArticulos = k.cajaArticulos;
    c.netoGravado = "0";
    c.alic1 = "0";
    c.iva1 = "0";
    c.netoNoGravado = k.noGravadoCabecera;
    c.importe = k.noGravadoCabecera;
    for (const auto& l : k.lineas) Linea(c, l.cantidad, l.precio, l.dto, l.exento);
    std::string mensaje;
    ASSERT_TRUE(Graba(c, mensaje)) << mensaje;
    const SimuladorAfip::Solicitud s = sim->Solicitudes().back();
    EXPECT_DOUBLE_EQ(s.opEx, k.exento);
    EXPECT_DOUBLE_EQ(s.totConc, k.noGravado);
    EXPECT_DOUBLE_EQ(s.neto, 0);
    // The record says what was declared.
    EXPECT_DOUBLE_EQ(std::atof(Dato("Imp_OPExentas", c).c_str()), k.exento);
    EXPECT_DOUBLE_EQ(std::atof(Dato("Imp_NoGrav", c).c_str()), k.noGravado);
  }
}

}  // namespace
