// The simulated fiscal printer as the printing relies on it: documents open
// one at a time and refuse what does not belong in them, buyers are checked,
// each item's VAT is rounded to cents, answers are numbered fields, counters
// survive the run, and faults come when asked for.
#include <gtest/gtest.h>

#include <fstream>

#include "fiscal/impresora_fiscal_simulada.h"
#include "platform/error_info.h"
#include "support/carpeta_temporal.h"

namespace {

using Sim = ImpresoraFiscalSimulada;
const std::string FS(1, ImpresoraFiscal::kSeparador);

class Simulador : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.NotificaError = [this](long c) { codigos.push_back(c); };
  }
  // A buyer that letter A documents take.
  void Inscripto() {
    sim.DatosComprador("ACME SA", "30712345671", 67, 'I', std::string("CALLE 1"));
  }
  std::string Campo(long n) { return sim.CampoRespuesta(n); }

  Sim sim;
  std::vector<long> codigos;
};

TEST_F(Simulador, LoQueNecesitaUnDocumentoSeRechazaSinDocumentoAbierto) {
  sim.ImprimeItem("COCA", 1, 100, 21, 0);
  EXPECT_TRUE(sim.ErrorFiscal());
  sim.CierraComprobanteFiscal();
  EXPECT_TRUE(sim.ErrorFiscal());
  sim.ImprimePago("Efectivo ", 10);
  EXPECT_EQ(codigos,
            (std::vector<long>{Sim::kSinDocumento, Sim::kSinDocumento, Sim::kSinDocumento}));
  // A ticket takes items; a delivery-note line is out of place in it.
  sim.AbreComprobanteFiscal('T');
  EXPECT_FALSE(sim.ErrorFiscal());
  sim.ImprimeItemRemito("CAJA", 1);
  EXPECT_TRUE(sim.ErrorFiscal());
  EXPECT_EQ(codigos.back(), Sim::kComandoInvalido);
  // The flag tells the last command only.
  sim.ImprimeItem("COCA", 1, 100, 21, 0);
  EXPECT_FALSE(sim.ErrorFiscal());
  // A second document cannot open over the first.
  sim.AbreDocumentoTexto();
  EXPECT_EQ(codigos.back(), Sim::kDocumentoAbierto);
  sim.CierraComprobanteFiscal();
  EXPECT_FALSE(sim.ErrorFiscal());
  ASSERT_EQ(sim.Documentos().size(), 1u);
  EXPECT_EQ(sim.Documentos()[0].numero, 1);
  EXPECT_EQ(sim.DocumentoAbierto(), nullptr);
}

TEST_F(Simulador, CompradorYLetraA) {
  struct Caso {
    const char* documento;
    long tipoDoc, responsabilidad, apertura;
    bool compradorAceptado, documentoAbierto;
  };
  const Caso casos[] = {
      {"30712345671", 67, 'I', '0', true, true},    // registered, valid CUIT: invoice A
      {"30712345672", 67, 'I', '0', false, false},  // wrong check digit
      {"3071234567", 67, 'I', '0', false, false},   // ten digits
      {"3071234567X", 67, 'I', '0', false, false},  // not digits
      {"20123456786", 67, 'C', '0', true, false},   // final consumer: no letter A
      {"12345678", 48, 'I', 'A', true, false},      // registered without CUIT
      {"12345678", 48, 'C', '1', true, true},       // invoice B takes any buyer
      {"20123456786", 67, 'M', 'E', true, true},    // debit note B
      {"20141520408", 67, 'M', '0', true, true},    // single-tax with CUIT: invoice A
      {"20141520408", 67, 'M', 'D', true, true},    // single-tax with CUIT: debit note A
      {"14152040", 48, 'M', '0', true, false},      // single-tax without CUIT
      {"20123456786", 67, 'E', '0', true, false},   // exempt: no letter A
      {"20123456786", 67, 'X', '1', false, false},  // unknown responsibility
  };
  for (const Caso& c : casos) {
    Sim s;
    s.DatosComprador("CLIENTE", c.documento, c.tipoDoc, c.responsabilidad);
    EXPECT_EQ(!s.ErrorFiscal(), c.compradorAceptado)
        << c.documento << " " << char(c.responsabilidad);
    s.AbreComprobanteFiscal(c.apertura);
    EXPECT_EQ(s.DocumentoAbierto() != nullptr, c.documentoAbierto)
        << c.documento << " " << char(c.responsabilidad) << " " << char(c.apertura);
  }
  // A ticket needs no buyer; an invoice B needs one.
  Sim s;
  s.AbreComprobanteFiscal('1');
  EXPECT_TRUE(s.ErrorFiscal());
  s.AbreComprobanteFiscal('T');
  EXPECT_NE(s.DocumentoAbierto(), nullptr);
}

TEST_F(Simulador, CadaItemRedondeaSuIvaACentavos) {
  // Three items of 0.02 without VAT at 21 %: 0.0042 of VAT each, 0.00 once
  // rounded, so the printer's total (0.06) is a cent below the 0.07 of VAT
  // worked out on the whole 0.06.
  Inscripto();
  sim.PreciosSinIva(true);
  sim.AbreComprobanteFiscal('0');
  for (int i = 0; i < 3; ++i) sim.ImprimeItem("TORNILLO", 1, 0.02, 21, 0);
  sim.ConsultaSubtotal(false);
  EXPECT_EQ(Campo(3), "3");
  EXPECT_EQ(Campo(4), "0.06");
  EXPECT_EQ(Campo(5), "0.00");
  // With VAT in the prices the items' amounts are the total; the VAT of 100
  // at 21 % is 17.36 and the net 82.64.
  Sim b;
  b.AbreComprobanteFiscal('T');
  b.ImprimeItem("A", 2, 50, 21, 0);
  b.ImprimeItem("B", 1, 10.5, 10.5, 0);
  b.ConsultaSubtotal(false);
  EXPECT_EQ(b.CampoRespuesta(4), "110.50");
  EXPECT_EQ(b.CampoRespuesta(5), "18.36");  // 17.36 + 1.00
  b.CierraComprobanteFiscal();
  b.ConsultaPrimerIva();
  EXPECT_EQ(b.CampoRespuesta(0), "d" + FS + "0000" + FS + "0000" + FS + "1" + FS + "21.00" + FS +
                                     "17.36" + FS + "0.00" + FS + "0.00" + FS + "82.64");
  b.ConsultaSiguienteIva();
  EXPECT_EQ(b.CampoRespuesta(4), "10.50");
  EXPECT_EQ(b.CampoRespuesta(8), "9.50");
  b.ConsultaSiguienteIva();
  EXPECT_EQ(b.CampoRespuesta(0), "");
  EXPECT_EQ(b.CampoRespuesta(4), "");
}

// The printer works each item in decimals and takes its amount, and its VAT,
// to the cent half away from zero, as the fiscal controllers do: 3 units of
// 935,655 are 2.806,965, printed 2.806,97 (binary doubles rounded to even
// printed 2.806,96, a cent below the screen that collected it).
TEST_F(Simulador, CadaItemRedondeaAlCentavoLaMitadHaciaArriba) {
  struct Caso {
    double cantidad, precio, alicuota;
    const char* importe;  // the item's amount, and the total of a ticket
    const char* iva;      // its VAT on letter A (the price without VAT)
  };
  const Caso casos[] = {
      {3, 935.655, 21, "2806.97", "589.46"},        // 2.806,965; VAT 589,4637
      {1, 0.125, 21, "0.13", "0.03"},               // 0,125; VAT 0,0273
      {1, 12.5, 21, "12.50", "2.63"},               // VAT 2,625
      {2, 1.0025, 10.5, "2.01", "0.21"},            // 2,005; VAT 0,21105
      {0.735, 11610, 21, "8533.35", "1792.00"},     // 8.533,35; VAT 1.792,0035
      {0.036, 13888.8889, 21, "500.00", "105.00"},  // 500,0000004
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.cantidad) + " x " + std::to_string(c.precio));
    Sim a;
    a.DatosComprador("ACME SA", "30712345671", 67, 'I', std::string("CALLE 1"));
    a.PreciosSinIva(true);
    a.AbreComprobanteFiscal('A');
    a.ImprimeItem("ITEM", c.cantidad, c.precio, c.alicuota, 0);
    a.CierraComprobanteFiscal();
    a.ConsultaPrimerIva();
    EXPECT_EQ(a.CampoRespuesta(8), c.importe) << "the net of letter A";
    EXPECT_EQ(a.CampoRespuesta(5), c.iva) << "the VAT of letter A";
    Sim b;
    b.AbreComprobanteFiscal('T');
    b.ImprimeItem("ITEM", c.cantidad, c.precio, c.alicuota, 0);
    b.ConsultaSubtotal(false);
    EXPECT_EQ(b.CampoRespuesta(4), c.importe) << "the ticket's total";
  }
  // A discount spread over two rates gives each its share to the cent, half
  // away from zero: 0,10 over 100 and 300 is 0,025 for the first, 0,03; the
  // larger takes the rest.
  Sim t;
  t.AbreComprobanteFiscal('T');
  t.ImprimeItem("A", 1, 100, 21, 0);
  t.ImprimeItem("B", 1, 300, 10.5, 0);
  t.ImprimeDescuentoGeneral(" Descuento ", 0.10, true);
  t.ConsultaSubtotal(false);
  EXPECT_EQ(t.CampoRespuesta(4), "399.90");
  t.CierraComprobanteFiscal();
  t.ConsultaPrimerIva();
  EXPECT_NEAR(std::stod(t.CampoRespuesta(5)) + std::stod(t.CampoRespuesta(8)), 99.97, 0.001)
      << "the first rate's net and VAT";
}

// As the Hasar takes a line with internal taxes: on letter A the price
// without VAT is the net plus the taxes, and the taxes come out of it with
// the coefficient net / (net + taxes); with VAT in the prices (letter B) the
// price holds net, taxes and the VAT of the net.
TEST_F(Simulador, ElPrecioDeUnaLineaConImpuestosInternosComoElHasar) {
  Inscripto();
  sim.PreciosSinIva(true);
  sim.AbreComprobanteFiscal('A');
  sim.ImprimeItem("GASEOSA", 1, 2026.03, 21, 1876.03 / 2026.03);
  sim.CierraComprobanteFiscal();
  sim.ConsultaPrimerIva();
  EXPECT_EQ(Campo(5), "393.97");   // 21 % of the net
  EXPECT_EQ(Campo(6), "150.00");   // the taxes whole
  EXPECT_EQ(Campo(8), "1876.03");  // the net
  EXPECT_EQ(sim.Documentos().back().total.Texto(), "2420");
  Sim b;
  b.AbreComprobanteFiscal('T');
  b.ImprimeItem("GASEOSA", 1, 2420, 21, 1876.0331 / 2026.0331);
  b.CierraComprobanteFiscal();
  b.ConsultaPrimerIva();
  EXPECT_EQ(b.CampoRespuesta(5), "393.97");
  EXPECT_EQ(b.CampoRespuesta(6), "150.00");
  EXPECT_EQ(b.CampoRespuesta(8), "1876.03");
}

TEST_F(Simulador, ImpuestosInternosDescuentosPercepcionesYPagos) {
  sim.AbreComprobanteFiscal('T');
  // 121 with VAT 21 % and a coefficient of 0.8: N = 121 / 1.168 = 103.60;
  // VAT 103.60 x 0.8 x 0.21 = 17.40; internal taxes 103.60 x 0.2 = 20.72.
  sim.ImprimeItem("FERNET", 1, 121, 21, 0.8);
  sim.ImprimeDescuentoItem("PROMO", 21, true);
  sim.ImprimeDescuentoGeneral(" Descuento ", 10, true);
  sim.ImprimePercepcion("Perc.IB: ", 3.5);
  sim.ConsultaSubtotal(false);
  EXPECT_EQ(Campo(4), "93.50");  // 121 - 21 - 10 + 3.5
  EXPECT_EQ(Campo(8), "17.12");  // 20.72 less the 3.60 of the item discount
  sim.ImprimePago("Efectivo ", 100);
  EXPECT_EQ(Campo(3), "0.00");
  sim.CierraComprobanteFiscal();
  EXPECT_NE(sim.Documentos().back().lineas.back().find("SU VUELTO 6.50"), std::string::npos);
  // A discount larger than what was sold, and a discount of nothing, are refused.
  sim.AbreComprobanteFiscal('T');
  sim.ImprimeItem("X", 1, 5, 21, 0);
  sim.ImprimeDescuentoGeneral(" Descuento ", 6, true);
  EXPECT_TRUE(sim.ErrorFiscal());
  sim.ImprimeDescuentoItem("Y", 0, true);
  EXPECT_TRUE(sim.ErrorFiscal());
}

TEST_F(Simulador, ContadoresPorClaseYLetraSobrevivenAlPrograma) {
  CarpetaTemporal carpeta;
  const std::string estado = carpeta.Archivo("ControladorFiscalSimulado.ini");
  {
    Sim s(estado);
    s.FijaPuntoDeVenta(7);
    s.FijaContador("FA", 41);
    s.DatosComprador("ACME SA", "30712345671", 67, 'I');
    s.AbreComprobanteFiscal('D');  // debit note A counts with the letter A documents
    s.ImprimeItem("X", 1, 1, 21, 0);
    s.CierraComprobanteFiscal();
    s.DatosComprador("ACME SA", "30712345671", 67, 'I');
    s.DocumentoAsociado(1, "0007-00000041");
    s.AbreDocumentoNoFiscal('R');
    s.ImprimeItem("X", 1, 1, 21, 0);
    s.CierraDocumentoNoFiscal();
    s.AbreComprobanteFiscal('T');
    s.ImprimeItem("X", 1, 1, 21, 0);
    s.CierraComprobanteFiscal();
    s.DatosComprador("PEREZ", "12345678", 48, 'C');
    s.AbreDocumentoNoFiscal('r', 1);
    s.ImprimeItemRemito("X", 1);
    s.CierraDocumentoNoFiscal();
  }
  Sim s(estado);
  s.ConsultaPuntoVenta();
  EXPECT_EQ(s.CampoRespuesta(7), "7");
  s.ConsultaEstado();
  EXPECT_EQ(s.CampoRespuesta(5), "42");
  EXPECT_EQ(s.CampoRespuesta(3), "1");
  s.ConsultaContadores();
  EXPECT_EQ(s.CampoRespuesta(14), "1");
  EXPECT_EQ(s.CampoRespuesta(13), "0");
  EXPECT_EQ(s.CampoRespuesta(20), "1");
  std::ifstream diario(carpeta.Archivo("ControladorFiscalSimulado.txt"));
  std::string texto((std::istreambuf_iterator<char>(diario)), std::istreambuf_iterator<char>());
  EXPECT_NE(texto.find("NOTA DE DEBITO A NRO 42"), std::string::npos);
  EXPECT_NE(texto.find("COMPROBANTE ASOCIADO 0007-00000041"), std::string::npos);
}

TEST_F(Simulador, NotaDeCreditoPideSuComprobanteAsociado) {
  Inscripto();
  sim.AbreDocumentoNoFiscal('R');
  EXPECT_EQ(codigos.back(), Sim::kSinDocumentoAsociado);
  // The raw commands of the command models: associated document, opening, closing.
  sim.EnviaComando(std::string(1, char(147)) + FS + "1" + FS + "0000-00000000");
  sim.EnviaComando(std::string(1, char(128)) + FS + "R" + FS + "T");
  EXPECT_EQ(codigos.back(), Sim::kSinDocumentoAsociado);
  sim.EnviaComando(std::string(1, char(147)) + FS + "1" + FS + "0003-00000125");
  sim.EnviaComando("b" + FS + "ACME SA" + FS + "30712345671" + FS + "I" + FS + "C" + FS + "X");
  sim.EnviaComando(std::string(1, char(128)) + FS + "R" + FS + "T");
  ASSERT_NE(sim.DocumentoAbierto(), nullptr);
  EXPECT_EQ(sim.DocumentoAbierto()->asociado, "0003-00000125");
  sim.ImprimeItem("DEVOLUCION", 1, 10, 21, 0);
  sim.EnviaComando(std::string(1, char(129)));
  EXPECT_FALSE(sim.ErrorFiscal());
  EXPECT_EQ(sim.Contador("NCA"), 1);
  sim.EnviaComando("?");
  EXPECT_EQ(codigos.back(), Sim::kComandoInvalido);
}

TEST_F(Simulador, FallasAPedido) {
  // A member that fails at its second call from now.
  sim.FallaEn("ConsultaEstado", 2, 1234, "se corto");
  sim.ConsultaEstado();
  try {
    sim.ConsultaEstado();
    FAIL() << "debia fallar";
  } catch (const ErrorEjecucion& e) {
    EXPECT_EQ(e.Info().Number, 1234);
  }
  sim.ConsultaEstado();
  // A refusal on demand.
  sim.RechazaEn("AbreComprobanteFiscal", 1, 77);
  sim.AbreComprobanteFiscal('T');
  EXPECT_TRUE(sim.ErrorFiscal());
  EXPECT_EQ(codigos.back(), 77);
  EXPECT_EQ(sim.DocumentoAbierto(), nullptr);
  // Paper missing for the next two reads.
  sim.SinPapel(2);
  EXPECT_TRUE(sim.FaltaPapel());
  EXPECT_TRUE(sim.FaltaPapel());
  EXPECT_FALSE(sim.FaltaPapel());
  // An answer field changed once, and one removed.
  sim.CambiaCampo("ConsultaEstado", 3, std::string("ABC"));
  sim.ConsultaEstado();
  EXPECT_EQ(Campo(3), "ABC");
  sim.CambiaCampo("ConsultaEstado", 5, std::nullopt);
  sim.ConsultaEstado();
  EXPECT_EQ(Campo(5), "");
  EXPECT_EQ(Campo(0), "*" + FS + "0000" + FS + "0000" + FS + "0" + FS + "0000");
  // A printer that stops answering in the middle of a document, and comes back.
  sim.AbreComprobanteFiscal('T');
  sim.SinRespuestaDesde("ImprimeItem", 2);
  sim.ImprimeItem("A", 1, 1, 21, 0);
  for (int i = 0; i < 2; ++i) {
    try {
      sim.ImprimeItem("B", 1, 1, 21, 0);
      FAIL() << "debia fallar";
    } catch (const ErrorEjecucion& e) {
      EXPECT_EQ(e.Info().Number, ImpresoraFiscal::kErrorSinRespuesta);
    }
  }
  EXPECT_THROW(sim.Fecha(), ErrorEjecucion);
  sim.SinRespuesta(false);
  EXPECT_EQ(sim.DocumentoAbierto(), nullptr);
  EXPECT_TRUE(sim.Documentos().back().cancelado);
  // What the transcript keeps.
  sim.LimpiaTranscripcion();
  sim.AbreComprobanteFiscal('T');
  sim.ImprimeItem("COCA \"LIGHT\"", 2, 1.5, 21, 0);
  EXPECT_FALSE(sim.ErrorFiscal());
  EXPECT_EQ(sim.Ordenes(),
            (std::vector<std::string>{"AbreComprobanteFiscal(84)",
                                      "ImprimeItem(\"COCA \"LIGHT\"\", 2, 1.5, 21, 0)"}));
  EXPECT_EQ(sim.Transcripcion().back().texto, "ErrorFiscal -> False");
}

}  // namespace

namespace {

bool Contiene(const std::vector<std::string>& lineas, const std::string& texto) {
  for (const std::string& l : lineas)
    if (l.find(texto) != std::string::npos) return true;
  return false;
}

std::string Une(const std::vector<std::string>& lineas) {
  std::string r;
  for (const std::string& l : lineas) r += l + "\n";
  return r;
}

// A ticket shows the shop's header, the header lines, date and time, and to
// a final consumer the consumer-transparency legend with the VAT and the
// internal taxes it contains; an invoice A shows net and VAT of each rate.
TEST_F(Simulador, TiqueConEncabezadoFechaHoraYLeyendaDeTransparencia) {
  sim.FijaComercio({"FERRETERIA EL TORNILLO SRL", "CUIT: 30-71234567-1"});
  sim.FijaFecha(Fecha::Lee("15/03/2024").value());
  sim.LineaEncabezado(3, "Cajero: ANA");
  sim.AbreComprobanteFiscal('T');
  sim.ImprimeItem("YERBA", 1, 121, 21, 0);
  sim.ImprimeItem("FERNET", 1, 121, 21, 0.8);
  sim.CierraComprobanteFiscal();
  const auto& tique = sim.Documentos().back().lineas;
  const std::string texto = Une(tique);
  for (const char* esperado :
       {"FERRETERIA EL TORNILLO SRL", "CUIT: 30-71234567-1", "Cajero: ANA",
        "FECHA 15/03/2024 HORA ", "Régimen de Transparencia Fiscal al Consumidor (Ley 27.743)",
        "IVA Contenido $ 38.40",  // 21.00 + 17.40
        "Otros Impuestos Nacionales Indirectos $ 20.72", "TOTAL 242.00"})
    EXPECT_TRUE(Contiene(tique, esperado)) << esperado << "\n" << texto;
  EXPECT_LT(texto.find("FERRETERIA"), texto.find("TIQUE NRO 1"));

  Inscripto();
  sim.AbreComprobanteFiscal('0');
  sim.PreciosSinIva(true);
  sim.ImprimeItem("A", 1, 2070, 21, 0);
  sim.ImprimeItem("B", 1, 670, 10.5, 0);
  sim.CierraComprobanteFiscal();
  const auto& factura = sim.Documentos().back().lineas;
  for (const char* esperado : {"NETO GRAVADO 21.00% 2070.00", "IVA 21.00% 434.70",
                               "NETO GRAVADO 10.50% 670.00", "IVA 10.50% 70.35", "TOTAL 3245.05"})
    EXPECT_TRUE(Contiene(factura, esperado)) << esperado << "\n" << Une(factura);
  EXPECT_FALSE(Contiene(factura, "Transparencia"));
}

// The X report shows the day's figures so far; the Z closing shows them,
// numbers the closing and starts a new day; all of it survives the program.
TEST_F(Simulador, InformeXYCierreZConLasCifrasDelDia) {
  CarpetaTemporal carpeta;
  const std::string estado = carpeta.Archivo("ControladorFiscalSimulado.ini");
  {
    Sim s(estado);
    s.AbreComprobanteFiscal('T');
    s.ImprimeItem("A", 2, 60.5, 21, 0);  // 121: net 100, VAT 21
    s.CierraComprobanteFiscal();
    s.AbreComprobanteFiscal('T');
    s.ImprimeItem("B", 1, 110.5, 10.5, 0);  // net 100, VAT 10.50
    s.CierraComprobanteFiscal();
    s.AbreComprobanteFiscal('T');
    s.ImprimeItem("C", 1, 5, 21, 0);
    s.CancelaComprobante();
  }
  Sim s(estado);
  s.CierreDiario('X');
  const std::string x = Une(s.Documentos().back().lineas);
  for (const char* esperado :
       {"INFORME X", "DOCUMENTOS FISCALES 2", "CANCELADOS 1", "NETO 10.50% 100.00 IVA 10.50",
        "NETO 21.00% 100.00 IVA 21.00", "TOTAL VENTAS 231.50", "TOTAL IVA 31.50"})
    EXPECT_NE(x.find(esperado), std::string::npos) << esperado << "\n" << x;
  s.CierreDiario('Z');
  const std::string z = Une(s.Documentos().back().lineas);
  EXPECT_NE(z.find("CIERRE Z NRO 1"), std::string::npos) << z;
  EXPECT_NE(z.find("TOTAL VENTAS 231.50"), std::string::npos) << z;
  EXPECT_EQ(s.Documentos().back().numero, 1);
  EXPECT_EQ(s.Dia().documentos, 0);
  s.CierreDiario('X');
  EXPECT_NE(Une(s.Documentos().back().lineas).find("TOTAL VENTAS 0.00"), std::string::npos);
  Sim despues(estado);
  despues.CierreDiario('Z');
  EXPECT_NE(Une(despues.Documentos().back().lineas).find("CIERRE Z NRO 2"), std::string::npos);
  std::ifstream diario(carpeta.Archivo("ControladorFiscalSimulado.txt"));
  const std::string texto((std::istreambuf_iterator<char>(diario)),
                          std::istreambuf_iterator<char>());
  EXPECT_NE(texto.find("CIERRE Z NRO 1"), std::string::npos);
}

}  // namespace
