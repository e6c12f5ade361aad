// Every VAT rate the authority defines reaches the CAE request with its base
// and amount, and no request leaves whose VAT rows, nets and total do not
// add up: the request builder refuses it, and a voucher carrying a rate the
// authority does not know is refused before anything is sent.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fiscal/afip/cae_pendientes.h"
#include "fiscal/afip/wsfev1.h"
#include "tests/fiscal/afip/prueba_afip.h"

namespace {

using prueba::CpteDePrueba;
using prueba::PruebaAfip;
using Solicitud = SimuladorAfip::Solicitud;

long long Centavos(double v) { return std::llround(v * 100.0); }

class Alicuotas : public PruebaAfip {};

struct Fila {
  int id;
  double base, importe;
};

struct CasoTasas {
  const char* nombre;
  const char* importe;
  const char* netoGravado;
  const char* alic[3];
  const char* iva[3];
  std::vector<Fila> filas;  // as sent, in order
};

TEST_F(Alicuotas, CadaTasaYSusMezclasCuadran) {
  const CasoTasas casos[] = {
      {"27 %", "127", "100", {"27", "0", "0"}, {"27", "0", "0"}, {{6, 100, 27}}},
      {"21 %", "121", "100", {"21", "0", "0"}, {"21", "0", "0"}, {{5, 100, 21}}},
      {"10,5 %", "110.5", "100", {"10.5", "0", "0"}, {"10.5", "0", "0"}, {{4, 100, 10.5}}},
      {"5 %", "105", "100", {"5", "0", "0"}, {"5", "0", "0"}, {{8, 100, 5}}},
      {"2,5 %", "102.5", "100", {"2.5", "0", "0"}, {"2.5", "0", "0"}, {{9, 100, 2.5}}},
      {"0 %: un neto gravado sin tasa que cuadra con el total",
       "100",
       "100",
       {"0", "0", "0"},
       {"0", "0", "0"},
       {{3, 100, 0}}},
      {"21 % y 0 %", "171", "150", {"21", "0", "0"}, {"21", "0", "0"}, {{5, 100, 21}, {3, 50, 0}}},
      {"21, 10,5 y 5 %",
       "336.5",
       "300",
       {"5", "21", "10.5"},
       {"5", "21", "10.5"},
       {{5, 100, 21}, {4, 100, 10.5}, {8, 100, 5}}},
      {"27, 5 y 2,5 %",
       "378",
       "340",
       {"2.5", "5", "27"},
       {"1", "10", "27"},
       {{6, 100, 27}, {8, 200, 10}, {9, 40, 1}}},
      {"21 % con redondeo de centavos",
       "40.33",
       "33.33",
       {"21", "0", "0"},
       {"7", "0", "0"},
       {{5, 33.33, 7}}},
  };
  for (const CasoTasas& k : casos) {
    SCOPED_TRACE(k.nombre);
    CpteDePrueba c;
    c.importe = k.importe;
    c.netoGravado = k.netoGravado;
    c.alic1 = k.alic[0];
    c.iva1 = k.iva[0];
    c.alic2 = k.alic[1];
    c.iva2 = k.iva[1];
    c.alic3 = k.alic[2];
    c.iva3 = k.iva[2];
    const std::string u = Ultimo(c);
    ASSERT_FALSE(u.empty()) << ModWSFE_Afip::gMensajeErrorAfip;
    c.numero = std::stol(u) + 1;
    std::string mensaje;
    EXPECT_TRUE(Graba(c, mensaje)) << mensaje;
    const Solicitud s = sim->Solicitudes().back();
    EXPECT_EQ(s.desde, c.numero);
    EXPECT_TRUE(s.observaciones.empty()) << s.observaciones.front();
    // The sums the authority checks.
    long long bases = 0, importes = 0;
    for (const Solicitud::Alicuota& a : s.alicuotas) {
      bases += Centavos(a.base);
      importes += Centavos(a.importe);
    }
    EXPECT_EQ(bases, Centavos(s.neto));
    EXPECT_EQ(importes, Centavos(s.iva));
    EXPECT_EQ(Centavos(s.total), Centavos(s.totConc) + Centavos(s.neto) + Centavos(s.opEx) +
                                     Centavos(s.trib) + Centavos(s.iva));
    // The rows themselves.
    ASSERT_EQ(s.alicuotas.size(), k.filas.size());
    for (size_t i = 0; i < k.filas.size(); ++i) {
      EXPECT_EQ(s.alicuotas[i].id, k.filas[i].id) << i;
      EXPECT_DOUBLE_EQ(s.alicuotas[i].base, k.filas[i].base) << i;
      EXPECT_DOUBLE_EQ(s.alicuotas[i].importe, k.filas[i].importe) << i;
    }
  }
}

// A voucher whose rates' nets keep four decimals (letter B, or a dollar
// invoice A with its discounts): 109,4732 at 21 % and 0,7951 at 10,5 %,
// a taxed net of 110,27, VAT 22,99 and 0,08, 133,34. Each net to the cent,
// half away from zero, is 109,47 and 0,80, which add up to the net; taken
// to three decimals first and then to two half to even they were 109,48
// and 0,80, and the request was refused.
TEST_F(Alicuotas, NetosDeCuatroDecimalesSumanElNetoGravado) {
  CpteDePrueba c;
  c.importe = "133.34";
  c.netoGravado = "110.27";
  c.alic1 = "21";
  c.iva1 = "22.99";
  c.alic2 = "10.5";
  c.iva2 = "0.08";
  const std::string u = Ultimo(c);
  ASSERT_FALSE(u.empty()) << ModWSFE_Afip::gMensajeErrorAfip;
  c.numero = std::stol(u) + 1;
  std::string tc = c.tc, clave = c.Clave(), sentencias, mensaje;
  gDB().gCnn.BeginTrans();
  Inserta(c);
  const bool ok =
      ModWSFE_Afip::SolicitaCAE(tc, clave, sentencias, mensaje, TipoImporte::FromTexto("109.4732"),
                                TipoImporte::FromTexto("0.7951"), TipoImporte(), false, false) &&
      ModWSFE_Afip::GrabaRegistroElectronico(sentencias, mensaje);
  if (ok)
    gDB().gCnn.CommitTrans();
  else
    gDB().gCnn.RollbackTrans();
  ASSERT_TRUE(ok) << mensaje;
  const Solicitud s = sim->Solicitudes().back();
  ASSERT_EQ(s.alicuotas.size(), 2u);
  EXPECT_EQ(s.alicuotas[0].id, 5);
  EXPECT_EQ(Centavos(s.alicuotas[0].base), 10947);
  EXPECT_EQ(Centavos(s.alicuotas[0].importe), 2299);
  EXPECT_EQ(s.alicuotas[1].id, 4);
  EXPECT_EQ(Centavos(s.alicuotas[1].base), 80);
  EXPECT_EQ(Centavos(s.alicuotas[1].importe), 8);
}

TEST_F(Alicuotas, LoQueNoCuadraNoSeEnvia) {
  struct Caso {
    const char* nombre;
    const char* importe;
    const char* alic;
    const char* iva;
    const char* texto;
  } casos[] = {
      {"una tasa que AFIP no conoce", "119", "19", "19", "IVA al 19"},
      {"un total que no es la suma de sus partes", "130", "21", "21",
       "no cuadran para AFIP: el total de 130.00"},
      {"IVA sin su neto", "121", "21", "42", "no cuadran para AFIP"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    CpteDePrueba c;
    c.importe = k.importe;
    c.alic1 = k.alic;
    c.iva1 = k.iva;
    c.numero = std::stol(Ultimo(c)) + 1;
    const int pedidos = sim->Pedidos("FECAESolicitar");
    std::string mensaje;
    EXPECT_FALSE(Graba(c, mensaje));
    EXPECT_NE(mensaje.find(k.texto), std::string::npos) << mensaje;
    EXPECT_NE(mensaje.find("No se pidió el CAE"), std::string::npos) << mensaje;
    EXPECT_EQ(sim->Pedidos("FECAESolicitar"), pedidos);
    EXPECT_EQ(Filas("V_MV_CPTE"), 0);
    // Nothing was sent, so nothing waits in the log of pending requests.
    EXPECT_TRUE(CaePendientes(ModWSFE_Afip::ArchivoPendientes()).Abiertas().empty());
  }
}

// The request builder on its own: each request that does not add up is
// named and never sent.
TEST(ArmadoDelPedido, ElConstructorRechazaLoQueNoSuma) {
  struct Caso {
    const char* nombre;
    int tipoCpte;
    double total, noGravado, neto, tributos, exento;
    std::vector<Fila> filas;
    const char* descuadre;  // "" when it adds up
  } casos[] = {
      {"21 %", 6, 121, 0, 100, 0, 0, {{5, 100, 21}}, ""},
      {"cada tasa",
       1,
       146.53,
       0,
       133.33,
       0,
       0,
       {{6, 20, 5.4}, {5, 20, 4.2}, {4, 20, 2.1}, {8, 20, 1}, {9, 20, 0.5}, {3, 33.33, 0}},
       ""},
      {"exento y tributos", 6, 181, 0, 100, 10, 50, {{5, 100, 21}}, ""},
      {"letra C sin IVA", 11, 500, 0, 500, 0, 0, {}, ""},
      {"neto sin filas de IVA", 6, 105, 0, 100, 0, 0, {}, "no tiene ninguna alícuota"},
      {"bases que no suman el neto",
       6,
       121,
       0,
       100,
       0,
       0,
       {{5, 90, 21}},
       "las bases de las alícuotas de IVA suman 90.00 y el neto gravado es 100.00"},
      {"total que no suma", 6, 105, 0, 100, 0, 0, {{5, 100, 21}}, "el total de 105.00"},
      {"letra C con IVA", 11, 121, 0, 100, 0, 0, {{5, 100, 21}}, "letra C no informa IVA"},
      {"una tasa inexistente", 6, 119, 0, 100, 0, 0, {{7, 100, 19}}, "código 7 no existe"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    WSFEv1 ws;
    ws.Reset();
    ws.AgregaFactura(1, 96, 30111222, 1, 1, "20261102", k.total, k.noGravado, k.neto, k.tributos,
                     "", "", "", "PES", 1);
    ws.FijaExento(k.exento);
    if (k.tributos > 0) ws.AgregaTributo(4, "Impuestos internos", k.neto, 10, k.tributos);
    for (const Fila& f : k.filas) ws.AgregaIVA(f.id, f.base, f.importe);
    const std::string d = ws.Descuadre(k.tipoCpte);
    if (std::string(k.descuadre).empty()) {
      EXPECT_EQ(d, "");
      continue;
    }
    EXPECT_NE(d.find(k.descuadre), std::string::npos) << d;
    // Autorizar refuses it before any exchange (no address is even needed).
    EXPECT_FALSE(ws.Autorizar(1, k.tipoCpte));
    EXPECT_FALSE(ws.Incierto());
    EXPECT_EQ(ws.ErrorDesc().rfind("No se pidió el CAE: ", 0), 0u) << ws.ErrorDesc();
    EXPECT_EQ(ws.XMLRequest, "");
  }
}

}  // namespace
