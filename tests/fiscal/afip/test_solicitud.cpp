// How the request is formed from the stored voucher, read where the
// stand-in received it: letter C, credit notes stored negative, currencies,
// VAT slots and their order, associated vouchers, documents, the receiver's
// VAT condition, credit invoices, services and other taxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/avisos/frmmsgbox.h"
#include "tests/fiscal/afip/prueba_afip.h"
#include "tests/support/valores_ajuste.h"

namespace {

using prueba::CpteDePrueba;
using prueba::PruebaAfip;
using Solicitud = SimuladorAfip::Solicitud;

class FormaDelPedido : public PruebaAfip {};

struct Caso {
  const char* nombre;
  std::function<void(CpteDePrueba&)> prepara;
  std::function<void(const Solicitud&)> comprueba;
  bool aprobado = true;
};

TEST_F(FormaDelPedido, TablaDeCasos) {
  Ejecutar(
      "INSERT INTO MA_CUENTASADIC (CODIGO, CBU, ALIAS) VALUES ('C0001', '0110599520000001234567', "
      "'ALIAS.UNO'), ('C0002', NULL, 'EMPRESA.ALIAS')");
  const Caso casos[] = {
      {"factura B de un consumidor final", [](CpteDePrueba&) {},
       [](const Solicitud& s) {
         EXPECT_EQ(s.cbteTipo, 6);
         EXPECT_EQ(s.ptoVta, 3);
         EXPECT_EQ(s.concepto, 1);
         EXPECT_EQ(s.docTipo, 96);
         EXPECT_EQ(s.docNro, "30111222");
         EXPECT_EQ(s.fecha, "20261102");
         EXPECT_DOUBLE_EQ(s.total, 121);
         EXPECT_DOUBLE_EQ(s.neto, 100);
         EXPECT_DOUBLE_EQ(s.iva, 21);
         EXPECT_DOUBLE_EQ(s.totConc, 0);
         EXPECT_DOUBLE_EQ(s.trib, 0);
         EXPECT_EQ(s.condicionIva, 5);
         EXPECT_EQ(s.monId, "PES");
         EXPECT_DOUBLE_EQ(s.monCotiz, 1);
         ASSERT_EQ(s.alicuotas.size(), 1u);
         EXPECT_EQ(s.alicuotas[0].id, 5);
         EXPECT_DOUBLE_EQ(s.alicuotas[0].base, 100);
         EXPECT_DOUBLE_EQ(s.alicuotas[0].importe, 21);
         EXPECT_TRUE(s.asociados.empty());
         EXPECT_TRUE(s.opcionales.empty());
         EXPECT_EQ(s.servDesde + s.servHasta + s.vtoPago, "");
       }},
      {"letra C: todo el neto gravado, sin IVA",
       [](CpteDePrueba& c) {
         c.letra = "C";
         c.importe = "500";
         c.netoGravado = "0";
         c.netoNoGravado = "500";
         c.alic1 = "0";
         c.iva1 = "0";
       },
       [](const Solicitud& s) {
         EXPECT_EQ(s.cbteTipo, 11);
         EXPECT_DOUBLE_EQ(s.neto, 500);
         EXPECT_DOUBLE_EQ(s.totConc, 0);
         EXPECT_DOUBLE_EQ(s.iva, 0);
         EXPECT_TRUE(s.alicuotas.empty());
       }},
      {"letra C con impuestos internos aparte",
       [](CpteDePrueba& c) {
         c.letra = "C";
         c.importe = "520";
         c.internos = "20";
         c.alic1 = "0";
         c.iva1 = "0";
       },
       [](const Solicitud& s) {
         EXPECT_DOUBLE_EQ(s.neto, 500);
         EXPECT_DOUBLE_EQ(s.trib, 20);
         ASSERT_EQ(s.tributos.size(), 1u);
         EXPECT_EQ(s.tributos[0].id, 4);
         EXPECT_DOUBLE_EQ(s.tributos[0].importe, 20);
       }},
      {"nota de credito guardada en negativo, asociada a su factura",
       [](CpteDePrueba& c) {
         c.tc = "NC";
         c.importe = "-121";
         c.netoGravado = "-100";
         c.iva1 = "-21";
         c.tcOrigen = "FC";
         c.comprobanteOrigen = "000300000007B";
       },
       [](const Solicitud& s) {
         EXPECT_EQ(s.cbteTipo, 8);
         EXPECT_DOUBLE_EQ(s.total, 121);
         EXPECT_DOUBLE_EQ(s.neto, 100);
         EXPECT_DOUBLE_EQ(s.iva, 21);
         ASSERT_EQ(s.alicuotas.size(), 1u);
         EXPECT_DOUBLE_EQ(s.alicuotas[0].importe, 21);
         ASSERT_EQ(s.asociados.size(), 1u);
         EXPECT_EQ(s.asociados[0].tipo, 6);
         EXPECT_EQ(s.asociados[0].ptoVta, 3);
         EXPECT_EQ(s.asociados[0].nro, 7);
       }},
      {"nota de debito A de un ticket factura, responsable inscripto",
       [](CpteDePrueba& c) {
         c.tc = "ND";
         c.letra = "A";
         c.documentoTipo = "  80";
         c.documentoNumero = "30-71234567-1";
         c.condicionIva = "   1";
         c.tcOrigen = "TKFC";
         c.comprobanteOrigen = "000200000015A";
       },
       [](const Solicitud& s) {
         EXPECT_EQ(s.cbteTipo, 2);
         EXPECT_EQ(s.docTipo, 80);
         EXPECT_EQ(s.docNro, "30712345671");
         EXPECT_EQ(s.condicionIva, 1);
         ASSERT_EQ(s.asociados.size(), 1u);
         EXPECT_EQ(s.asociados[0].tipo, 1);
         EXPECT_EQ(s.asociados[0].ptoVta, 2);
         EXPECT_EQ(s.asociados[0].nro, 15);
       }},
      {"nota de credito de un ticket B: sin comprobante asociado",
       [](CpteDePrueba& c) {
         c.tc = "NC";
         c.tcOrigen = "TK";
         c.comprobanteOrigen = "000100000009B";
       },
       [](const Solicitud& s) { EXPECT_TRUE(s.asociados.empty()); }},
      {"dolares a 1234,5678, cobrados en pesos",
       [](CpteDePrueba& c) {
         c.moneda = "2";
         c.cotizacion = "1234.5678";
       },
       [](const Solicitud& s) {
         EXPECT_EQ(s.monId, "DOL");
         EXPECT_EQ(s.monCotizTexto, "1234.567800");
         EXPECT_EQ(s.canMisMonExt, "N");
       }},
      {"dolares a 12345,6789, cobrados en dolares: la cotizacion entera",
       [](CpteDePrueba& c) {
         c.moneda = "2";
         c.cotizacion = "12345.6789";
         c.pagaEnSuMoneda = true;
       },
       [](const Solicitud& s) {
         EXPECT_EQ(s.monId, "DOL");
         EXPECT_EQ(s.monCotizTexto, "12345.678900");
         EXPECT_EQ(s.canMisMonExt, "S");
       }},
      {"reales",
       [](CpteDePrueba& c) {
         c.moneda = "3";
         c.cotizacion = "210.5";
       },
       [](const Solicitud& s) {
         EXPECT_EQ(s.monId, "060");
         EXPECT_DOUBLE_EQ(s.monCotiz, 210.5);
         EXPECT_EQ(s.canMisMonExt, "N");
       }},
      {"dolares a cotizacion 0: enviada con 0, y rechazada",
       [](CpteDePrueba& c) {
         c.moneda = "2";
         c.cotizacion = "0";
       },
       [](const Solicitud& s) {
         EXPECT_EQ(s.monId, "DOL");
         EXPECT_DOUBLE_EQ(s.monCotiz, 0);
       },
       false},
      {"otra moneda: pesos",
       [](CpteDePrueba& c) {
         c.moneda = "9";
         c.cotizacion = "3";
       },
       [](const Solicitud& s) {
         EXPECT_EQ(s.monId, "PES");
         EXPECT_DOUBLE_EQ(s.monCotiz, 1);
         EXPECT_EQ(s.canMisMonExt, "");  // only for a foreign currency
       }},
      {"tres alicuotas, enviadas en el orden 27, 21, 10,5",
       [](CpteDePrueba& c) {
         c.importe = "303.25";
         c.netoGravado = "250";
         c.alic1 = "21";
         c.iva1 = "21";
         c.alic2 = "10.5";
         c.iva2 = "5.25";
         c.alic3 = "27";
         c.iva3 = "27";
       },
       [](const Solicitud& s) {
         ASSERT_EQ(s.alicuotas.size(), 3u);
         EXPECT_EQ(s.alicuotas[0].id, 6);
         EXPECT_DOUBLE_EQ(s.alicuotas[0].base, 100);
         EXPECT_DOUBLE_EQ(s.alicuotas[0].importe, 27);
         EXPECT_EQ(s.alicuotas[1].id, 5);
         EXPECT_DOUBLE_EQ(s.alicuotas[1].base, 100);
         EXPECT_EQ(s.alicuotas[2].id, 4);
         EXPECT_DOUBLE_EQ(s.alicuotas[2].base, 50);
         EXPECT_DOUBLE_EQ(s.alicuotas[2].importe, 5.25);
         EXPECT_DOUBLE_EQ(s.iva, 53.25);
       }},
      {"alicuota de 5 %: su fila con su base",
       [](CpteDePrueba& c) {
         c.importe = "105";
         c.alic1 = "5";
         c.iva1 = "5";
       },
       [](const Solicitud& s) {
         ASSERT_EQ(s.alicuotas.size(), 1u);
         EXPECT_EQ(s.alicuotas[0].id, 8);
         EXPECT_DOUBLE_EQ(s.alicuotas[0].base, 100);
         EXPECT_DOUBLE_EQ(s.alicuotas[0].importe, 5);
         EXPECT_DOUBLE_EQ(s.iva, 5);
         EXPECT_DOUBLE_EQ(s.total, 105);
       }},
      {"documento en cero: consumidor final sin documento",
       [](CpteDePrueba& c) { c.documentoNumero = "0"; },
       [](const Solicitud& s) {
         EXPECT_EQ(s.docTipo, 99);
         EXPECT_EQ(s.docNro, "0");
       }},
      {"sin documento", [](CpteDePrueba& c) { c.documentoNumero = ""; },
       [](const Solicitud& s) {
         EXPECT_EQ(s.docTipo, 99);
         EXPECT_EQ(s.docNro, "0");
       }},
      {"exento: operaciones exentas, nada en no gravado",
       [](CpteDePrueba& c) {
         c.importe = "171";
         c.netoNoGravado = "50";
       },
       [](const Solicitud& s) {
         EXPECT_DOUBLE_EQ(s.opEx, 50);
         EXPECT_DOUBLE_EQ(s.totConc, 0);
         EXPECT_DOUBLE_EQ(s.neto, 100);
         EXPECT_DOUBLE_EQ(s.total, 171);
       }},
      {"sin condicion de IVA del receptor: observacion 10246",
       [](CpteDePrueba& c) { c.condicionIva = ""; },
       [](const Solicitud& s) {
         EXPECT_EQ(s.condicionIva, 0);
         ASSERT_FALSE(s.observaciones.empty());
         EXPECT_EQ(s.observaciones[0].substr(0, 5), "10246");
       },
       false},
      {"factura A a un monotributista sin CUIT: la clase A exige documento 80, error 10013",
       [](CpteDePrueba& c) {
         c.letra = "A";
         c.documentoTipo = "  96";
         c.documentoNumero = "14152040";
         c.condicionIva = "   5";
       },
       [](const Solicitud& s) {
         EXPECT_EQ(s.cbteTipo, 1);
         EXPECT_EQ(s.docTipo, 96);
         ASSERT_FALSE(s.observaciones.empty());
         EXPECT_EQ(s.observaciones[0].substr(0, 5), "10013");
       },
       false},
      {"factura A a un monotributista con su CUIT",
       [](CpteDePrueba& c) {
         c.letra = "A";
         c.documentoTipo = "  80";
         c.documentoNumero = "20-14152040-8";
         c.condicionIva = "   5";
       },
       [](const Solicitud& s) {
         EXPECT_EQ(s.cbteTipo, 1);
         EXPECT_EQ(s.docTipo, 80);
         EXPECT_TRUE(s.observaciones.empty());
       }},
      {"percepciones e impuestos en el detalle de tributos",
       [](CpteDePrueba& c) {
         c.importe = "131.5";
         c.internos = "3";
         c.retIbr = "4.5";
         c.retIva = "3";
       },
       [](const Solicitud& s) {
         EXPECT_DOUBLE_EQ(s.trib, 10.5);
         ASSERT_EQ(s.tributos.size(), 3u);
         EXPECT_EQ(s.tributos[0].id, 4);
         EXPECT_EQ(s.tributos[1].id, 7);
         EXPECT_DOUBLE_EQ(s.tributos[1].importe, 4.5);
         EXPECT_EQ(s.tributos[2].id, 6);
       }},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    CpteDePrueba c;
    k.prepara(c);
    const std::string u = Ultimo(c);
    ASSERT_FALSE(u.empty()) << ModWSFE_Afip::gMensajeErrorAfip;
    c.numero = std::stol(u) + 1;
    std::string mensaje;
    const size_t antes = sim->Solicitudes().size();
    // A refusal is shown in the timed box before the save reports it.
    struct Caja {
      std::string mensaje, titulo;
      int espera;
    };
    std::vector<Caja> cajas;
    std::function<void()> mira = [&] {
      for (Formulario* f : FormulariosCargados())
        if (const auto* caja = dynamic_cast<FrmMsgBox*>(f)) {
          cajas.push_back({caja->Mensaje, caja->Titulo, caja->Espera});
          return;
        }
      host.Programa(1000, mira);
    };
    if (!k.aprobado) host.Programa(1000, mira);
    const auto modales = [&] {
      return std::count(host.Mostrados().begin(), host.Mostrados().end(), "FrmMsgBox (modal)");
    };
    const auto modalesAntes = modales();
    EXPECT_EQ(Graba(c, mensaje), k.aprobado) << mensaje;
    const std::vector<Solicitud> s = sim->Solicitudes();
    ASSERT_EQ(s.size(), antes + 1);
    k.comprueba(s.back());
    if (!k.aprobado) {
      ASSERT_FALSE(s.back().observaciones.empty()) << "approved without an observation";
      EXPECT_NE(mensaje.find(s.back().observaciones[0]), std::string::npos) << mensaje;
      // The authority's text always ends with the CBU line (the shop's here).
      const size_t linea = mensaje.rfind("\r\ncbu ");
      ASSERT_NE(linea, std::string::npos) << mensaje;
      EXPECT_EQ(mensaje.find("\r\n", linea + 2), std::string::npos) << mensaje;
      ASSERT_EQ(cajas.size(), 1u);
      EXPECT_EQ(cajas[0].mensaje, mensaje);
      EXPECT_EQ(cajas[0].titulo, "Aviso al operador");
      EXPECT_EQ(cajas[0].espera, 10);
    }
    EXPECT_EQ(modales() - modalesAntes, k.aprobado ? 0 : 1);
  }
}

// A foreign-currency voucher whose rate was never written: a run-time error
// in the error box, and nothing is asked of the authority.
TEST_F(FormaDelPedido, CotizacionNulaEsErrorDeEjecucion) {
  CpteDePrueba c;
  c.moneda = "2";
  c.cotizacion = "";
  c.numero = std::stol(Ultimo(c)) + 1;
  const size_t antes = sim->Solicitudes().size();
  operador.Responde(msg::Abort);
  std::string mensaje;
  EXPECT_FALSE(Graba(c, mensaje));
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_NE(operador.Ultimo().texto.find("Null"), std::string::npos) << operador.Ultimo().texto;
  EXPECT_EQ(sim->Solicitudes().size(), antes);
}

// A note whose associated voucher was typed in the screen's boxes is stored
// with the screen's placeholder ("...") as that voucher's type. The request
// still names it, as the authority requires of every credit or debit note:
// its type is that of the voucher stored under the key (an invoice when none
// is: the boxes name the invoice the note corrects, as their picker does),
// with its point of sale, number, issuer and, when stored, its date. The
// stored column stays as the save wrote it.
TEST_F(FormaDelPedido, UnaNotaConSuComprobanteTipeadoLoNombra) {
  std::string mensaje;
  CpteDePrueba factura;
  factura.fecha = "2026-10-20";
  factura.numero = std::stol(Ultimo(factura)) + 1;
  ASSERT_TRUE(Graba(factura, mensaje)) << mensaje;
  // A debit note of the same key, stored earlier: not the associated voucher.
  CpteDePrueba otraNota = factura;
  otraNota.tc = "ND";
  otraNota.fecha = "2026-10-25";
  Inserta(otraNota);
  CpteDePrueba ticket = factura;
  ticket.tc = "TK";
  ticket.letra = "C";
  ticket.numero = 41;
  ticket.fecha = "2026-10-28";
  Inserta(ticket);

  struct Caso {
    const char* nombre;
    std::string tcOrigen, origen, letra;
    int tipo, ptoVta;
    long nro;
    const char* fecha;
  } casos[] = {
      {"la factura guardada", "...", factura.Clave(), "B", 6, 3, factura.numero, "20261020"},
      {"un ticket guardado", "...", ticket.Clave(), "C", 83, 3, 41, "20261028"},
      {"una factura que no esta guardada", "...", "000700000123A", "A", 1, 7, 123, ""},
      {"sin tipo", "", factura.Clave(), "B", 6, 3, factura.numero, "20261020"},
      {"elegida en la pantalla: su tipo", "FC", factura.Clave(), "B", 6, 3, factura.numero,
       "20261020"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    CpteDePrueba nc;
    nc.tc = "NC";
    nc.letra = k.letra;
    nc.importe = "-121";
    nc.netoGravado = "-100";
    nc.iva1 = "-21";
    nc.tcOrigen = k.tcOrigen;
    nc.comprobanteOrigen = k.origen;
    if (k.letra == "A") {  // a note A names a registered buyer by the CUIT
      nc.documentoTipo = "  80";
      nc.documentoNumero = "30-71234567-1";
      nc.condicionIva = "   1";
    }
    nc.numero = std::stol(Ultimo(nc)) + 1;
    ASSERT_TRUE(Graba(nc, mensaje)) << mensaje;
    const Solicitud s = sim->Solicitudes().back();
    ASSERT_EQ(s.asociados.size(), 1u);
    EXPECT_EQ(s.asociados[0].tipo, k.tipo);
    EXPECT_EQ(s.asociados[0].ptoVta, k.ptoVta);
    EXPECT_EQ(s.asociados[0].nro, k.nro);
    EXPECT_EQ(s.asociados[0].cuit, prueba::kCuitEmpresa);
    EXPECT_EQ(s.asociados[0].fecha, k.fecha);
    EXPECT_EQ(Valor("SELECT TCORIGEN FROM V_MV_CPTE WHERE TC = 'NC' AND IDCOMPROBANTE = " +
                    DB_Dll::SQLValue(nc.Clave()))
                  .ComoTexto(),
              k.tcOrigen);
  }
}

TEST_F(FormaDelPedido, FacturaDeCreditoYServicios) {
  Ejecutar(
      "INSERT INTO MA_CUENTASADIC (CODIGO, CBU, ALIAS) VALUES ('C0001', '0110599520000001234567', "
      "'ALIAS.UNO'), ('C0002', NULL, 'EMPRESA.ALIAS')");
  CpteDePrueba fce;
  fce.credito = true;
  fce.letra = "A";
  fce.fechaEstFin = "2026-12-02";
  fce.documentoTipo = "  80";
  fce.documentoNumero = prueba::kCuitCliente;
  fce.condicionIva = "   1";
  fce.numero = std::stol(Ultimo(fce)) + 1;
  std::string mensaje;
  ASSERT_TRUE(Graba(fce, mensaje)) << mensaje;
  Solicitud s = sim->Solicitudes().back();
  EXPECT_EQ(s.cbteTipo, 201);
  EXPECT_EQ(s.vtoPago, "20261202");  // the due date, with concept 1
  ASSERT_EQ(s.opcionales.size(), 1u);
  EXPECT_EQ(s.opcionales[0].first, 2101);
  EXPECT_EQ(s.opcionales[0].second, "0110599520000001234567");

  // Its credit note refers to it by the origin's letter; an account with
  // only an alias sends the alias.
  CpteDePrueba nc = fce;
  nc.tc = "NC";
  nc.cuenta = "C0002";
  nc.tcOrigen = "FC";
  nc.comprobanteOrigen = fce.Clave();
  nc.numero = std::stol(Ultimo(nc)) + 1;
  ASSERT_TRUE(Graba(nc, mensaje)) << mensaje;
  s = sim->Solicitudes().back();
  EXPECT_EQ(s.cbteTipo, 203);
  ASSERT_EQ(s.asociados.size(), 1u);
  EXPECT_EQ(s.asociados[0].tipo, 201);
  EXPECT_EQ(s.asociados[0].nro, 1);
  ASSERT_EQ(s.opcionales.size(), 1u);
  EXPECT_EQ(s.opcionales[0].first, 2102);
  EXPECT_EQ(s.opcionales[0].second, "EMPRESA.ALIAS");
  EXPECT_EQ(Valor("SELECT CBU_ALIAS FROM V_MV_CPTE WHERE TC = 'NC'").ComoTexto(), "EMPRESA.ALIAS");

  // A B credit invoice's note refers to a 206.
  CpteDePrueba ncb = nc;
  ncb.letra = "B";
  ncb.comprobanteOrigen = "000300000004B";
  ncb.numero = std::stol(Ultimo(ncb)) + 1;
  Graba(ncb, mensaje);
  ASSERT_EQ(sim->Solicitudes().back().asociados.size(), 1u);
  EXPECT_EQ(sim->Solicitudes().back().asociados[0].tipo, 206);

  // An account with neither CBU nor alias, and no CBU of the shop: the
  // alias is sent, empty.
  CpteDePrueba sinCbu = fce;
  sinCbu.cuenta = "C0003";
  sinCbu.numero = std::stol(Ultimo(sinCbu)) + 1;
  Graba(sinCbu, mensaje);
  s = sim->Solicitudes().back();
  EXPECT_EQ(s.cbteTipo, 201);
  ASSERT_EQ(s.opcionales.size(), 1u);
  EXPECT_EQ(s.opcionales[0].first, 2102);
  EXPECT_EQ(s.opcionales[0].second, "");

  // Services: the voucher's date is the service period and its due date is sent.
  Configura("SAT_Servidor", "servidor");
  CpteDePrueba serv;
  serv.fechaEstFin = "2026-11-20";
  serv.servicios = "100";
  serv.numero = std::stol(Ultimo(serv)) + 1;
  ASSERT_TRUE(Graba(serv, mensaje)) << mensaje;
  s = sim->Solicitudes().back();
  EXPECT_EQ(s.concepto, 2);
  EXPECT_EQ(s.servDesde, "20261102");
  EXPECT_EQ(s.servHasta, "20261102");
  EXPECT_EQ(s.vtoPago, "20261120");
  EXPECT_EQ(Valor("SELECT Presta_Serv FROM V_MV_CPTE_ELECTRONICOS WHERE TC = 'FC' AND "
                  "IDCOMPROBANTE = '" +
                  serv.Clave() + "'")
                .ComoTexto(),
            "1");
  // NOUSASERVICIOS takes it back to products.
  Configura("NOUSASERVICIOS", "si");
  CpteDePrueba prod;
  prod.numero = std::stol(Ultimo(prod)) + 1;
  ASSERT_TRUE(Graba(prod, mensaje)) << mensaje;
  EXPECT_EQ(sim->Solicitudes().back().concepto, 1);
  // The setting as stored: a blank around SI makes another value.
  for (const prueba::ValorGuardado& c : prueba::kValoresSi) {
    SCOPED_TRACE(std::string("'") + c.valor + "'");
    Cambia("NOUSASERVICIOS", c.valor);
    CpteDePrueba otro;
    otro.fechaEstFin = "2026-11-20";
    otro.numero = std::stol(Ultimo(otro)) + 1;
    ASSERT_TRUE(Graba(otro, mensaje)) << mensaje;
    EXPECT_EQ(sim->Solicitudes().back().concepto, c.si ? 1 : 2);
  }
}

}  // namespace
