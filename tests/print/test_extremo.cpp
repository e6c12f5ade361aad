// End to end: stored vouchers prepared and printed with the forms shipped
// with the program, to PDF files read back with pdftotext; the QR of an
// electronic invoice decoded from the PDF with zbarimg.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/encoding.h"
#include "print/exportacion_reporte.h"
#include "print/mod_global_impresion.h"
#include "print/qr_afip.h"
#include "tests/print/impresion_prueba.h"

namespace prueba {
namespace {

// Fixture of the end-to-end tests. Each test stores rows with Comprobante, Linea and Fila, prints
// them through ImprimeAPdf and compares the text an external reader gets from the file. The
// expected texts are written by hand in the tests, so a change to the issuer's settings below, to
// kLineas or to the wording of a form has to be followed there.
class Extremo : public PruebaImpresion {
 protected:
  // The settings stored here come back in the expected texts: the address parts as "San Martín 120
  // (5000) Córdoba - Córdoba", the CUIT as "CUIT:30-71234567-1" on the page and as the bare number
  // 30712345671 in the QR. A test that needs another value calls Ajuste again after this.
  void SetUp() override {
    PruebaImpresion::SetUp();
    CopiaFormularios();
    Ajuste("NOMBRE", "Ferretería El Tornillo S.R.L.");
    Ajuste("CALLE", "San Martín");
    Ajuste("NUMERO", "120");
    Ajuste("LOCALIDAD", "Córdoba");
    Ajuste("CPOSTAL", "5000");
    Ajuste("PROVINCIA", "Córdoba");
    Ajuste("TELEFONO", "351 4000000");
    Ajuste("CUIT", "30-71234567-1");
    Ajuste("CONDIVA", "1");
    Ajuste("NROINGRESOSBRUTOS", "904-123456-7");
    Ajuste("INICIOACTIVIDADES", "01/03/2010");
    Ajuste("copias_efactura", "1");
    // The electronic forms are taken from the test's own folder.
    Ajuste("RUTA_FORMULARIOS_EFACTURA", carpeta.Ruta().string());
    Fila("TA_TIPODOCUMENTO", {{"Codigo", "   1"}, {"Descripcion", "CUIT"}});
  }
  // Lines of an invoice A or M: prices stored with VAT, one line discounted.
  struct LineaConIva {
    const char* descripcion;
    const char* cantidad;
    const char* importe;  // stored with VAT
    // sinIva is the net price of one unit, alicuota and descuento are percentages, and total is
    // the amount of the whole line with VAT.
    double sinIva, alicuota, descuento, total;
    // The net amount of the line as the form writes it, with a point for thousands and a comma for
    // decimals: quantity times sinIva, less the discount, rounded to the cent.
    const char* neto;  // printed amount
  };
  // The third line is the one that rounds: 3 x 33.33 is 99.99, less 10 % is 89.991, printed as
  // 89,99. The three net amounts, 2.070,00 + 670,00 + 89,99, give the 2.829,99 stored by
  // FacturaConDescuento, so a change to a line here needs new totals there.
  static constexpr LineaConIva kLineas[] = {
      {"Cemento 50 kg", "2", "1252.35", 1035, 21, 0, 2504.70, "2.070,00"},
      {"Harina 25 kg", "1", "740.35", 670, 10.5, 0, 740.35, "670,00"},
      {"Clavos por kilo", "3", "40.33", 33.33, 21, 10, 108.90, "89,99"}};
  // The voucher of those lines: net 2.829,99, VAT 453,60 and 70,35, total 3.353,94.
  void FacturaConDescuento(const char* tc, const char* id) {
    // The header is stored with its totals already worked out; they are not computed from kLineas.
    // 21 % of 2.159,99 (the first and third lines) is 453,60 and 10,5 % of 670,00 is 70,35, which
    // with the net make 3.353,94.
    Comprobante(tc, id, "3353.94",
                {{"NOMBRE", "Constructora Del Valle S.A."},
                 {"DOCUMENTOTIPO", "1"},
                 {"DOCUMENTONUMERO", "30-70000000-7"},
                 {"CondicionIva", "   1"},
                 {"IDCOND_CPRA_VTA", "   1"},
                 {"NetoGravado", 2829.99},
                 {"AlicIva", 21},
                 {"ImporteIVA", 453.60},
                 {"AlicIva2", 10.5},
                 {"ImporteIVA2", 70.35}});
    // The lines share the article code L1, so the tests find them in the printed text by their
    // description, which has to stay different in each.
    for (const auto& l : kLineas)
      Linea(tc, id, "L1", l.descripcion, l.cantidad, l.importe,
            {{"Importe_S_IVA", l.sinIva},
             {"AlicIVA", l.alicuota},
             {"PorcDto", l.descuento},
             {"Total", l.total}});
  }
  // Prepares and prints one stored voucher to a PDF file (or to the file
  // type given); returns its path.
  std::string ImprimeAPdf(const std::string& tc, const std::string& id, const std::string& nombre,
                          const std::string& tipo = {}) {
    std::string t = tc;
    // The id is cut at fixed places: four digits of branch, eight of number and one letter, so
    // "000100000123A" gives "0001", "00000123" and "A". A shorter id would throw in substr or
    // reach the call with parts missing.
    EXPECT_TRUE(ModGlobalImpresion::ArmaImpresionComprobante(t, id.substr(0, 4), id.substr(4, 8),
                                                             id.substr(12, 1), "0", 3));
    const std::string pdf = carpeta.Archivo(nombre);
    // The file name is set on the shared report object between the preparation and the print, and
    // ImprimirComprobante then writes to it because destino is DestinoArchivo.
    gReportes().AsignaPropiedad("PrintFileName", pdf);
    // With no type given the property is left as the preparation left it, which is how the PDF
    // tests get a PDF.
    if (!tipo.empty()) gReportes().AsignaPropiedad("PrintFileType", tipo);
    std::vector<std::string> orden(1), adicionales(1);
    std::string seleccion;
    int16_t destino = ClsReportes::DestinoArchivo;
    bool contable = false;
    ModGlobalImpresion::ImprimirComprobante(tc, id, "0", "", orden, seleccion, adicionales, destino,
                                            false, "", "", contable, true);
    // An EXPECT and not an ASSERT, because GoogleTest's fatal assertions need a function that
    // returns void. After a failure here the caller still goes on with a path that has no file.
    EXPECT_TRUE(std::filesystem::exists(pdf)) << seleccion;
    // PDV_PRUEBA_PDF=<folder> keeps a copy to look at.
    if (const char* copia = std::getenv("PDV_PRUEBA_PDF"))
      std::filesystem::copy_file(pdf, std::filesystem::path(copia) / nombre,
                                 std::filesystem::copy_options::overwrite_existing);
    return pdf;
  }
};

// One voucher with two articles, a task, a concept and a note, to see that the different kinds of
// stored rows reach the page. The sum is not checked: the articles and the task come to 450 + 360
// + 225 = 1.035, while the printed total is the 1.210,50 of the header. The tests of invoices A
// further down do check the addition.
TEST_F(Extremo, UnaFacturaGuardadaSaleComoUnaFactura) {
  // The stored net and VAT do agree with the stored total: 1.000,41 + 210,09 = 1.210,50. The cents
  // are there so that the words have to end in "con 50/100".
  Comprobante("FC", "000100000123A", "1210.5",
              {{"NOMBRE", "Constructora Del Valle S.A."},
               {"DOMICILIO", "Av. Colón 1234"},
               {"Localidad", "Córdoba"},
               {"DOCUMENTOTIPO", "1"},
               {"DOCUMENTONUMERO", "30-70000000-7"},
               {"CondicionIva", "   1"},
               {"IDCOND_CPRA_VTA", "CONT"},
               {"NetoGravado", 1000.41},
               {"AlicIva", 21},
               {"ImporteIVA", 210.09}});
  Linea("FC", "000100000123A", "T-0001", "Tornillo autoperforante 8 x 1\"", "100", "4.5");
  // The lot is stored with a closing bar. The text looked for, "Lote: LT22", stops before it.
  Linea("FC", "000100000123A", "M-0204", "Mecha de acero rápido 6 mm", "3", "120",
        {{"Nro_Lote", "LT22|"}, {"Nro_Serie", "3|"}});
  // Horas holds minutes: 90 is printed as 01:30, and at 150 an hour gives the stored total of 225.
  Fila("V_MV_CPTETAREAS", {{"TC", "FC"},
                           {"IdComprobante", "000100000123A"},
                           {"IdTarea", "INST"},
                           {"Descripcion", "Instalación de estanterías"},
                           {"DescripcionAdicional", "Sector depósito"},
                           {"Horas", 90},
                           {"ValorHora", 150},
                           {"Total", 225}});
  // A concept with a zero amount adds nothing to the totals; its text is not among those looked
  // for below.
  Fila("V_MV_CPTE_OBSERV", {{"TC", "FC"},
                            {"IdComprobante", "000100000123A"},
                            {"Tipo_Obs", "OC"},
                            {"Observacion", "Flete a obra"},
                            {"Importe", 0},
                            {"Importe_S_IVA", 0}});
  // The note is looked for by its first words, "Garantía de 6 meses", so the test does not depend
  // on where the form wraps the rest.
  Fila("V_MV_CPTE_OBSERV", {{"TC", "FC"},
                            {"IdComprobante", "000100000123A"},
                            {"Tipo_Obs", "PP"},
                            {"Observacion", "Garantía de 6 meses por defectos de fabricación"}});
  const std::string texto = TextoPdf(ImprimeAPdf("FC", "000100000123A", "factura.pdf"));
  // Each text is searched for on its own from the start of the page, so this proves that it is
  // present, not its place or order. Texts with several words have to come out of pdftotext on one
  // line and with single spaces.
  for (const char* esperado : {"FACTURA",
                               "N° 0001-00000123",
                               "Ferretería El Tornillo S.R.L.",
                               "Fecha: 15/03/2024",
                               "ORIGINAL",
                               "Constructora Del Valle S.A.",
                               "Condición IVA: RESPONSABLE INSCRIPTO",
                               "Tornillo autoperforante 8 x 1\"",
                               "450,00",
                               "Lote: LT22",
                               "Instalación de estanterías",
                               "Sector depósito",
                               "01:30",
                               "Garantía de 6 meses",
                               "Son:",
                               "mil doscientos diez Pesos con 50/100",
                               "Neto Gravado",
                               "1.000,41",
                               "210,09",
                               "TOTAL",
                               "$ 1.210,50",
                               "Su pago:",
                               "IVA:RESPONSABLE INSCRIPTO",
                               "CUIT:30-71234567-1",
                               "Página 1 de 1"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
}

// The row in V_MV_CPTE_ELECTRONICOS is what brings the CAE and its expiry to the page. The printed
// text is checked first, and then the QR is read from an image of the page, as a phone would read
// it, so its drawing is tested as well as its content.
TEST_F(Extremo, UnaFacturaElectronicaLlevaSuCaeYElQrDeLaAutoridad) {
  Comprobante("FC", "000200004567B", "2420",
              {{"NOMBRE", "María Gómez"},
               {"DOCUMENTOTIPO", "1"},
               {"DOCUMENTONUMERO", "27-12345678-4"},
               {"Moneda", "1"}});
  Linea("FC", "000200004567B", "A1", "Lámpara LED 12 W", "20", "121");
  Fila("V_MV_CPTE_ELECTRONICOS", {{"TC", "FC"},
                                  {"IdComprobante", "000200004567B"},
                                  {"CAE", "74123456789012"},
                                  {"VtoCAE", "20240325"},
                                  {"Fecha_Cpte", "20240315"},
                                  {"Resultado", "A"}});
  const std::string pdf = ImprimeAPdf("FC", "000200004567B", "electronica.pdf");
  const std::string texto = TextoPdf(pdf);
  for (const char* esperado :
       {"CAE N°: 74123456789012", "Fecha de Vto. de CAE: 25/03/2024", "FACTURA", "N° 0002-00004567",
        "Ingresos Brutos: 904-123456-7", "Inicio de Actividades: 01/03/2010",
        "San Martín 120 (5000) Córdoba - Córdoba", "dos mil cuatrocientos veinte Pesos con 00/100",
        "Comprobante Autorizado"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;

  // The QR on the page, drawn as shapes (no picture of it in the file),
  // decodes at 100 dpi to the authority's address and payload.
  const std::string pagina = carpeta.Archivo("pagina100");
  // With -singlefile pdftoppm adds no page number to the name, so the picture is exactly the given
  // root plus ".png", the name that zbarimg is given next.
  SalidaDe("pdftoppm -png -r 100 -singlefile '" + pdf + "' '" + pagina + "'");
  // --raw leaves out the symbol type that zbarimg otherwise writes before the data. The line end
  // it adds is trimmed below, so that it does not reach the base64 part.
  std::string leido = SalidaDe("zbarimg --quiet --raw '" + pagina + ".png' 2>/dev/null");
  while (!leido.empty() && (leido.back() == '\n' || leido.back() == '\r')) leido.pop_back();
  const std::string prefijo = QrAfip::kDireccion;
  // This has to stop the test: if nothing was decoded, leido is shorter than the prefix and the
  // substr below would throw out_of_range.
  ASSERT_EQ(leido.substr(0, prefijo.size()), prefijo) << leido;
  const QByteArray json =
      QByteArray::fromBase64(QByteArray::fromStdString(leido.substr(prefijo.size())));
  // Compared as text, so the order of the keys and the absence of spaces count too. The stored
  // values lose their padding and punctuation: branch 0002 becomes 2, number 00004567 becomes
  // 4567, document 27-12345678-4 becomes 27123456784, and 2420 is written without decimals.
  EXPECT_EQ(json.toStdString(),
            "{\"ver\":1,\"fecha\":\"2024-03-15\",\"cuit\":30712345671,\"ptoVta\":2,\"tipoCmp\":6,"
            "\"nroCmp\":4567,\"importe\":2420,\"moneda\":\"PES\",\"ctz\":1,\"tipoDocRec\":80,"
            "\"nroDocRec\":27123456784,\"tipoCodAut\":\"E\",\"codAut\":74123456789012}");
}

// An electronic invoice in dollars prints in dollars: its total after the
// currency's name (no "$"), the currency and the rate it was authorised at,
// and the total in words in dollars; the QR carries the same currency.
TEST_F(Extremo, UnaFacturaElectronicaEnDolaresDiceSuMonedaYSuCotizacion) {
  struct Caso {
    const char* id;
    const char* importe;
    // The second case has seven whole digits, so that a field too narrow for a large amount would
    // show up as a cut total.
    const char* total;  // as printed, whole
    const char* letras;
  };
  const Caso casos[] = {
      {"000200004568B", "8179.6", "Dólares 8.179,60",
       "ocho mil ciento setenta y nueve Dólares con 60/100"},
      {"000200004569B", "8179643.82", "Dólares 8.179.643,82",
       "seiscientos cuarenta y tres Dólares"},  // the words wrap before "con 82/100"
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.id);
    // The amount is stored in dollars and is printed as it is, 8179.6 as 8.179,60; the rate is
    // shown beside it and does not multiply it. Moneda "2" is what the page names as Dólares.
    Comprobante("FC", c.id, c.importe,
                {{"NOMBRE", "Estudio Ríos S.A."},
                 {"DOCUMENTOTIPO", "1"},
                 {"DOCUMENTONUMERO", "30-70000000-7"},
                 {"CondicionIva", "   4"},
                 {"Moneda", "2"},
                 {"Cotizacion", 1075.5}});
    Linea("FC", c.id, "A1", "Servidor de rack", "1", c.importe);
    Fila("V_MV_CPTE_ELECTRONICOS", {{"TC", "FC"},
                                    {"IdComprobante", c.id},
                                    {"CAE", "74123456789013"},
                                    {"VtoCAE", "20240325"},
                                    {"Fecha_Cpte", "20240315"},
                                    {"Resultado", "A"}});
    const std::string texto =
        TextoPdf(ImprimeAPdf("FC", c.id, std::string("dolares_") + c.id + ".pdf"));
    for (const char* esperado : {"Moneda: Dólares - Tipo de cambio: 1.075,50", c.total, c.letras,
                                 "CAE N°: 74123456789013"})
      EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
    // Looks over the whole page, so a peso sign left in any line or total of a dollar invoice
    // fails the test, not just one beside the total.
    EXPECT_EQ(texto.find("$ "), std::string::npos) << texto;
  }
}

TEST_F(Extremo, UnaFacturaLargaSigueEnOtraHojaConSuEncabezadoYElTotalAlFinal) {
  Comprobante("FC", "000100000124B", "6000");
  // Sixty lines of 100 add up to the stored 6000. The number of lines also matters for the page
  // count: they have to overflow the first page and still fit in two, as the "de 2" below expects.
  for (int i = 1; i <= 60; ++i) {
    char codigo[16];
    std::snprintf(codigo, sizeof codigo, "ART-%03d", i);
    Linea("FC", "000100000124B", codigo, "Artículo de ferretería " + std::to_string(i), "1", "100");
  }
  const std::string pdf = ImprimeAPdf("FC", "000100000124B", "larga.pdf");
  // Each page is extracted on its own with -f and -l, since the text of the whole file would not
  // tell on which page a line was printed.
  const std::string hoja1 = SalidaDe("pdftotext -layout -f 1 -l 1 '" + pdf + "' - 2>/dev/null");
  const std::string hoja2 = SalidaDe("pdftotext -layout -f 2 -l 2 '" + pdf + "' - 2>/dev/null");
  EXPECT_NE(hoja1.find("Página 1 de 2"), std::string::npos) << hoja1;
  EXPECT_NE(hoja2.find("Página 2 de 2"), std::string::npos) << hoja2;
  EXPECT_NE(hoja2.find("N° 0001-00000124"), std::string::npos) << "the page header again";
  EXPECT_NE(hoja1.find("ART-001"), std::string::npos);
  EXPECT_NE(hoja2.find("ART-060"), std::string::npos);
  // The search is case-sensitive and includes the blank after the word, so it looks for the
  // caption of the final total in capitals.
  EXPECT_EQ(hoja1.find("TOTAL "), std::string::npos) << "the total only at the end";
  EXPECT_NE(hoja2.find("$ 6.000,00"), std::string::npos) << hoja2;
  EXPECT_NE(hoja2.find("seis mil Pesos"), std::string::npos);
}

// The roll form writes the quantity before the description, "2 x Café con leche", and the amount
// of the line is 2 x 175 = 350,00.
TEST_F(Extremo, UnTiqueSaleEnElRollo) {
  Comprobante("TK", "000300000042B", "350");
  Linea("TK", "000300000042B", "C1", "Café con leche", "2", "175");
  const std::string texto = TextoPdf(ImprimeAPdf("TK", "000300000042B", "tique.pdf"));
  for (const char* esperado : {"TIQUE", "0003-00000042", "2 x Café con leche", "350,00", "TOTAL",
                               "trescientos cincuenta Pesos con 00/100"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
}

// Every amount of a pdftotext line ("1.234,56"), as a value.
std::vector<TipoImporte> Importes(const std::string& linea) {
  // Splits the line into runs of digits, points and commas and keeps those that look like an
  // amount. A minus sign ends a run and is lost, so "-5,00" gives 5,00.
  std::vector<TipoImporte> r;
  std::string actual;
  const auto cierra = [&] {
    // A run counts as an amount if a comma stands third from its end with at least one digit
    // before it: "1.234,56" is taken as 1234,56. A quantity "3", a rate "10,5" and the parts of
    // "0001-00000123" are dropped, and so is an amount followed directly by a full stop.
    if (actual.size() > 3 && actual[actual.size() - 3] == ',') {
      std::string limpio;
      for (char c : actual)
        if (c != '.') limpio += c;
      r.push_back(TipoImporte::FromTexto(limpio));
    }
    actual.clear();
  };
  for (char c : linea) {
    // A point or comma joins a run already begun but does not start one, so punctuation after a
    // word is not taken into the number that follows.
    if ((c >= '0' && c <= '9') || ((c == '.' || c == ',') && !actual.empty()))
      actual += c;
    else
      cierra();
  }
  // Closes the run that reaches the end of the line, which is where the amount column usually
  // stands.
  cierra();
  return r;
}

// The last amount of the first line of `texto` that holds `rotulo`.
std::optional<TipoImporte> ImporteDe(const std::string& texto, const std::string& rotulo) {
  std::stringstream ss(texto);
  for (std::string l; std::getline(ss, l);) {
    const size_t p = l.find(rotulo);
    if (p == std::string::npos) continue;
    // The search for amounts starts after the caption, so figures inside it do not count. Of those
    // that follow the last is taken: on an article's line that is the amount and not the unit
    // price before it.
    const auto v = Importes(l.substr(p + rotulo.size()));
    // A line that holds the caption but no amount is passed over and the search goes on, so a
    // heading with the same word does no harm. The result is empty when no line has both.
    if (!v.empty()) return v.back();
  }
  return std::nullopt;
}

// An invoice A with articles at 21 % and 10.5 %, prices stored with VAT as
// the counter stores them, printed on the plain and the electronic form:
// lines without VAT, the net, one VAT line per rate, adding up to the total
// to the cent; the issuer's data whole; the sale condition by its name.
TEST_F(Extremo, UnaFacturaADiscriminaElIvaDeCadaAlicuotaYSumaElTotal) {
  // Replaces the name stored by SetUp, so the text expected below has to be this one.
  Ajuste("NOMBRE", "AUTOSERVICIO LOS ANDES SRL");
  // Of the two vouchers just the one of branch 0002 gets a CAE row. The rest of their data is the
  // same, so both forms are held to the same figures.
  Fila("V_MV_CPTE_ELECTRONICOS", {{"TC", "FC"},
                                  {"IdComprobante", "000200000077A"},
                                  {"CAE", "74123456789012"},
                                  {"VtoCAE", "20240325"},
                                  {"Fecha_Cpte", "20240315"},
                                  {"Resultado", "A"}});
  for (const char* id : {"000100000077A", "000200000077A"}) {
    // Worked from the lines: 2 x 1.035 + 670 = 2.740 net; 21 % of 2.070 is 434,70 and 10,5 % of
    // 670 is 70,35; together 3.245,05.
    Comprobante("FC", id, "3245.05",
                {{"NOMBRE", "Constructora Del Valle S.A."},
                 {"DOCUMENTOTIPO", "1"},
                 {"DOCUMENTONUMERO", "30-70000000-7"},
                 {"CondicionIva", "   1"},
                 {"IDCOND_CPRA_VTA", "   1"},
                 {"NetoGravado", 2740},
                 {"AlicIva", 21},
                 {"ImporteIVA", 434.70},
                 {"AlicIva2", 10.5},
                 {"ImporteIVA2", 70.35}});
    // The price is stored with VAT, 1.035 x 1,21 = 1.252,35, and beside it the net one. The
    // invoice A has to print the second, which is why "1.252,35" must not appear.
    Linea("FC", id, "A21", "Cemento portland 50 kg", "2", "1252.35",
          {{"Importe_S_IVA", 1035}, {"AlicIVA", 21}});
    Linea("FC", id, "B105", "Harina 000 25 kg", "1", "740.35",
          {{"Importe_S_IVA", 670}, {"AlicIVA", 10.5}});
  }
  for (const char* id : {"000100000077A", "000200000077A"}) {
    const std::string texto =
        TextoPdf(ImprimeAPdf("FC", id, std::string("factura_a_") + id + ".pdf"));
    SCOPED_TRACE(texto);
    for (const char* esperado :
         {"AUTOSERVICIO LOS ANDES SRL", "Ingresos Brutos: 904-123456-7",
          "Inicio de Actividades: 01/03/2010", "CUIT:30-71234567-1", "351 4000000",
          "Condición de venta: CONTADO", "1.035,00", "2.070,00", "670,00"})
      EXPECT_NE(texto.find(esperado), std::string::npos) << esperado;
    EXPECT_EQ(texto.find("1.252,35"), std::string::npos) << "a price with VAT";
    const auto neto = ImporteDe(texto, "Neto Gravado");
    const auto iva21 = ImporteDe(texto, "IVA 21%");
    const auto iva105 = ImporteDe(texto, "IVA 10,5%");
    const auto total = ImporteDe(texto, "TOTAL");
    // Stops here if a caption is missing, as the optionals are dereferenced below.
    ASSERT_TRUE(neto && iva21 && iva105 && total);
    EXPECT_EQ(*neto, TipoImporte::FromTexto("2740"));
    EXPECT_EQ(*iva21, TipoImporte::FromTexto("434,70"));
    EXPECT_EQ(*iva105, TipoImporte::FromTexto("70,35"));
    EXPECT_EQ(*total, TipoImporte::FromTexto("3245,05"));
    EXPECT_EQ(*neto + *iva21 + *iva105, *total);
    EXPECT_EQ(texto.find("Transparencia"), std::string::npos);
  }
}

// To a final consumer: the consumer-transparency legend with the VAT
// contained and the other national indirect taxes contained; not to a
// registered customer's invoice B.
TEST_F(Extremo, AlConsumidorFinalLaLeyendaDeTransparenciaConElIvaContenido) {
  // Net 2.070, VAT 434,70 and internal taxes 100 make the 2.604,70 of the voucher, which is also 2
  // x 1.302,35. The legend has to give the last two as separate amounts.
  Comprobante("FC", "000100000078B", "2604.70",
              {{"CondicionIva", "   3"},
               {"IDCOND_CPRA_VTA", "   1"},
               {"NetoGravado", 2070},
               {"AlicIva", 21},
               {"ImporteIVA", 434.70},
               {"importeImpuestosInternos", 100}});
  Linea("FC", "000100000078B", "A21", "Cemento portland 50 kg", "2", "1302.35");
  Comprobante(
      "TK", "000300000079B", "1210",
      {{"CondicionIva", "   3"}, {"NetoGravado", 1000}, {"AlicIva", 21}, {"ImporteIVA", 210}});
  Linea("TK", "000300000079B", "C1", "Café", "1", "1210");
  // Same letter and amounts as the ticket above, but with condition 4 in place of 3: the legend
  // depends on the customer's condition and not on the letter B.
  Comprobante(
      "FC", "000100000080B", "1210",
      {{"CondicionIva", "   4"}, {"NetoGravado", 1000}, {"AlicIva", 21}, {"ImporteIVA", 210}});
  Linea("FC", "000100000080B", "C1", "Café", "1", "1210");
  const std::string factura = TextoPdf(ImprimeAPdf("FC", "000100000078B", "b_final.pdf"));
  EXPECT_NE(factura.find("Régimen de Transparencia Fiscal al Consumidor (Ley 27.743)"),
            std::string::npos)
      << factura;
  // ImporteDe gives an optional and it is compared without dereferencing, so a missing caption
  // fails the check instead of breaking the test.
  EXPECT_EQ(ImporteDe(factura, "IVA Contenido"), TipoImporte::FromTexto("434,70")) << factura;
  EXPECT_EQ(ImporteDe(factura, "Otros Impuestos Nacionales Indirectos"),
            TipoImporte::FromTexto("100"))
      << factura;
  const std::string tique = TextoPdf(ImprimeAPdf("TK", "000300000079B", "tique_final.pdf"));
  EXPECT_NE(tique.find("Transparencia Fiscal al Consumidor"), std::string::npos) << tique;
  EXPECT_EQ(ImporteDe(tique, "IVA Contenido"), TipoImporte::FromTexto("210")) << tique;
  const std::string exento = TextoPdf(ImprimeAPdf("FC", "000100000080B", "b_exento.pdf"));
  EXPECT_EQ(exento.find("Transparencia"), std::string::npos) << exento;
}

// The lines of an invoice A or M as an accountant reads them, on the plain,
// the electronic and the roll form: each shows its unit price without VAT
// and, as its amount, the quantity times that price less the line's
// discount, to the cent; the amounts add up to the printed net, and the VAT
// and the total are those stored. The prices stored with VAT never show.
TEST_F(Extremo, LasLineasDeUnaFacturaASumanElNetoImpreso) {
  // Among the cases below this row belongs to 000200000081A alone, which makes it the electronic
  // one; the others go out on the plain and roll forms.
  Fila("V_MV_CPTE_ELECTRONICOS", {{"TC", "FC"},
                                  {"IdComprobante", "000200000081A"},
                                  {"CAE", "74123456789012"},
                                  {"VtoCAE", "20240325"},
                                  {"Fecha_Cpte", "20240315"},
                                  {"Resultado", "A"}});
  const struct {
    const char* tc;
    const char* id;
  } casos[] = {{"FC", "000100000081A"},
               {"FC", "000200000081A"},
               {"FC", "000100000082M"},
               {"TK", "000300000083A"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.id);
    FacturaConDescuento(c.tc, c.id);
    const std::string texto =
        TextoPdf(ImprimeAPdf(c.tc, c.id, std::string("lineas_") + c.id + ".pdf"));
    SCOPED_TRACE(texto);
    TipoImporte suma;
    for (const auto& l : kLineas) {
      const auto importe = ImporteDe(texto, l.descripcion);
      ASSERT_TRUE(importe) << l.descripcion;
      EXPECT_EQ(*importe, TipoImporte::FromTexto(l.neto)) << l.descripcion;
      suma += *importe;
    }
    // The stored unit prices with VAT and the line totals with VAT, 2.504,70 being 2 x 1.252,35.
    // They are searched for as plain substrings over the whole page, so new test data must not
    // produce a net amount that contains one of them.
    for (const char* conIva : {"1.252,35", "2.504,70", "740,35", "40,33", "108,90"})
      EXPECT_EQ(texto.find(conIva), std::string::npos) << "an amount with VAT: " << conIva;
    // The unit price is required on the FC forms; the ticket is not asked for it.
    if (std::string(c.tc) == "FC") {
      EXPECT_NE(texto.find("33,33"), std::string::npos) << "the unit price without VAT";
    }
    // ("ción": the PDF draws "fi" as one glyph)
    EXPECT_NE(texto.find("ción 10 %"), std::string::npos) << "the line's discount";
    const auto neto = ImporteDe(texto, "Neto Gravado");
    const auto iva21 = ImporteDe(texto, "IVA 21%");
    const auto iva105 = ImporteDe(texto, "IVA 10,5%");
    const auto total = ImporteDe(texto, "TOTAL");
    ASSERT_TRUE(neto && iva21 && iva105 && total);
    // Adds the amounts as printed, already rounded: 2.070,00 + 670,00 + 89,99 = 2.829,99. A form
    // that rounded in another way could differ from the stored net by a cent.
    EXPECT_EQ(suma, *neto);
    EXPECT_EQ(*neto, TipoImporte::FromTexto("2829,99"));
    EXPECT_EQ(*iva21, TipoImporte::FromTexto("453,60"));
    EXPECT_EQ(*iva105, TipoImporte::FromTexto("70,35"));
    EXPECT_EQ(*total, TipoImporte::FromTexto("3353,94"));
  }
}

// An other concept of an invoice M (a freight of 100 plus VAT) prints among
// the net lines without its VAT, as on an invoice A, so the lines still add
// up to the printed net; on an invoice B it shows its amount with VAT.
TEST_F(Extremo, ElOtroConceptoDeUnaFacturaMSeImprimeSinIva) {
  for (const char* id : {"000200000090M", "000200000091A"}) {
    SCOPED_TRACE(id);
    Fila("V_MV_CPTE_ELECTRONICOS", {{"TC", "FC"},
                                    {"IdComprobante", id},
                                    {"CAE", "74123456789012"},
                                    {"VtoCAE", "20240325"},
                                    {"Fecha_Cpte", "20240315"},
                                    {"Resultado", "A"}});
    Comprobante("FC", id, "242",
                {{"NOMBRE", "Constructora Del Valle S.A."},
                 {"DOCUMENTOTIPO", "1"},
                 {"DOCUMENTONUMERO", "30-70000000-7"},
                 {"CondicionIva", "   1"},
                 {"IDCOND_CPRA_VTA", "   1"},
                 {"NetoGravado", 200},
                 {"AlicIva", 21},
                 {"ImporteIVA", 42}});
    Linea("FC", id, "A21", "Cemento portland 50 kg", "1", "121",
          {{"Importe_S_IVA", 100}, {"AlicIVA", 21}});
    Fila("V_MV_CPTE_OBSERV", {{"TC", "FC"},
                              {"IdComprobante", id},
                              {"Tipo_Obs", "OC"},
                              {"Observacion", "Flete a obra"},
                              {"Importe", 121},
                              {"Importe_S_IVA", 100}});
    const std::string texto =
        TextoPdf(ImprimeAPdf("FC", id, std::string("concepto_") + id + ".pdf"));
    SCOPED_TRACE(texto);
    const auto linea = ImporteDe(texto, "Cemento portland 50 kg");
    const auto flete = ImporteDe(texto, "Flete a obra");
    const auto neto = ImporteDe(texto, "Neto Gravado");
    const auto total = ImporteDe(texto, "TOTAL");
    ASSERT_TRUE(linea && flete && neto && total);
    EXPECT_EQ(*flete, TipoImporte(100));
    EXPECT_EQ(*linea + *flete, *neto);
    EXPECT_EQ(*total, TipoImporte(242));
  }
}

// The invoice exported as each attachment format of the mail and read back
// by a reader of its own: the HTML page parsed by Python's html.parser, the
// RTF by unrtf, the XLS by xlrd. Each holds the voucher's texts in reading
// order; the spreadsheet has the amounts as numbers, its lines adding up to
// the net. The report engine's own format is refused.
TEST_F(Extremo, UnaFacturaSeExportaEnCadaFormatoDelCorreo) {
  Fila("V_MV_CPTE_ELECTRONICOS", {{"TC", "FC"},
                                  {"IdComprobante", "000200000084A"},
                                  {"CAE", "74123456789012"},
                                  {"VtoCAE", "20240325"},
                                  {"Fecha_Cpte", "20240315"},
                                  {"Resultado", "A"}});
  FacturaConDescuento("FC", "000200000084A");
  // The texts in reading order. An export that writes the page's objects in another order would
  // hold them all and still fail.
  const std::vector<std::string> enOrden = {"FACTURA",
                                            "N° 0002-00000084",
                                            "Constructora Del Valle S.A.",
                                            "Cemento 50 kg",
                                            "Harina 25 kg",
                                            "Clavos por kilo",
                                            "Neto Gravado",
                                            "TOTAL",
                                            "CAE N°: 74123456789012"};
  // Each text is searched for after the end of the one before. One that is missing does not move
  // the starting point, so the remaining ones are still checked and reported.
  const auto enSuOrden = [&](const std::string& texto) {
    size_t desde = 0;
    for (const std::string& t : enOrden) {
      const size_t p = texto.find(t, desde);
      EXPECT_NE(p, std::string::npos) << t << " (in order)\n" << texto;
      if (p != std::string::npos) desde = p + t.size();
    }
  };

  // HTML, by either name: well formed, one page, the QR picture embedded.
  for (const char* tipo : {"HTML", "htm", "22"}) {
    SCOPED_TRACE(tipo);
    const std::string html = ImprimeAPdf("FC", "000200000084A", "factura.htm", tipo);
    // The script goes to the shell between single quotes, so it can hold none itself. It keeps a
    // stack of open tags and an assertion stops it at a closing tag that does not match; 2>&1
    // brings that error into leido, where the next check fails and shows it. Just the text
    // directly inside a div is collected, which leaves out the title and the styles.
    const std::string leido = SalidaDe(
        "/usr/bin/python3 -c '"
        "import sys, html.parser\n"
        "class L(html.parser.HTMLParser):\n"
        "  vacios = {\"meta\", \"img\", \"br\", \"line\", \"rect\"}\n"
        "  def __init__(s):\n"
        "    super().__init__(); s.abiertos = []; s.textos = []; s.paginas = 0; s.imagenes = 0\n"
        "  def handle_starttag(s, t, a):\n"
        "    d = dict(a)\n"
        "    if t == \"div\" and d.get(\"class\") == \"pagina\": s.paginas += 1\n"
        "    if t == \"img\" and d.get(\"src\", \"\").startswith(\"data:image/png;base64,\"): "
        "s.imagenes += 1\n"
        "    if t not in s.vacios: s.abiertos.append(t)\n"
        "  def handle_startendtag(s, t, a): pass\n"
        "  def handle_endtag(s, t):\n"
        "    if t in s.vacios: return\n"
        "    assert s.abiertos and s.abiertos.pop() == t, t\n"
        "  def handle_data(s, d):\n"
        "    if d.strip() and s.abiertos and s.abiertos[-1] == \"div\": "
        "s.textos.append(d.strip())\n"
        "l = L(); l.feed(open(sys.argv[1], encoding=\"utf-8\").read()); l.close()\n"
        "print(\"ABIERTOS\", len(l.abiertos), \"PAGINAS\", l.paginas, \"IMAGENES\", l.imagenes)\n"
        "print(\"\\n\".join(l.textos))\n"
        "' '" +
        html + "' 2>&1");
    // rfind with position 0 tests the start of the text: no tag left open and a single page. The
    // count of pictures is left open here and the next line asks for at least one.
    EXPECT_EQ(leido.rfind("ABIERTOS 0 PAGINAS 1 IMAGENES ", 0), 0u) << leido;
    EXPECT_EQ(leido.find("IMAGENES 0"), std::string::npos) << "the QR and the authority's logo";
    enSuOrden(leido);
    // The script prints each piece of text on its own line, so the caption followed at once by its
    // amount shows that the two are neighbours in the document.
    EXPECT_NE(leido.find("Neto Gravado\n2.829,99"), std::string::npos) << leido;
  }

  // RTF: read back by unrtf; the control words a word processor needs.
  const std::string rtf = ImprimeAPdf("FC", "000200000084A", "factura.rtf", "RTF");
  std::ifstream f(rtf, std::ios::binary);
  const std::string crudo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(crudo.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
  // Counts the depth of the RTF groups. A backslash skips the character after it, so the escaped
  // braces \{ and \} are text and do not count.
  int llaves = 0;
  // Stays true while no group is closed before it was opened. The final count alone would accept
  // "}{", which also ends in 0.
  bool nunca = true;
  for (size_t i = 0; i < crudo.size(); ++i) {
    if (crudo[i] == '\\') {
      ++i;
      continue;
    }
    llaves += crudo[i] == '{' ? 1 : crudo[i] == '}' ? -1 : 0;
    if (llaves < 0) nunca = false;
  }
  EXPECT_EQ(llaves, 0);
  EXPECT_TRUE(nunca);
  // The paper size is in twips, 1/1440 of an inch: 11906 x 16838 is an A4 sheet. The last entry is
  // "Señor(es)" with its ñ written as the escaped Windows-1252 byte F1, as the header declares
  // that code page.
  for (const char* palabra :
       {"\\paperw11906", "\\paperh16838", "\\phpg\\pvpg\\posx", "\\pngblip", "Se\\'f1or(es)"})
    EXPECT_NE(crudo.find(palabra), std::string::npos) << palabra;
  // (unrtf writes its text in the Windows-1252 letters of the file, and the
  // pictures it meets into the folder it runs in)
  const std::string texto = Cp1252AUtf8(
      SalidaDe("cd '" + carpeta.Ruta().string() + "' && unrtf --text '" + rtf + "' 2>/dev/null"));
  // The text was converted to UTF-8 first because the expected texts are UTF-8; without that "N°"
  // would not be found.
  enSuOrden(texto);
  EXPECT_NE(texto.find("Neto Gravado\n2.829,99"), std::string::npos) << texto;

  // XLS: xlrd reads the sheet; amounts are numbers.
  const std::string xls = ImprimeAPdf("FC", "000200000084A", "factura.xls", "XLS");
  // Prints one line for each row of the sheet, with the cells that are not empty joined by bars
  // and a "#" before those of numeric type. An amount written as text has no "#", so the checks
  // below would not find it.
  const std::string hoja = SalidaDe(
      "/usr/bin/python3 -c '"
      "import sys, xlrd\n"
      "h = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
      "for r in range(h.nrows):\n"
      "  c = [(\"#%.2f\" % v.value) if v.ctype == xlrd.XL_CELL_NUMBER else str(v.value) "
      "for v in h.row(r) if v.ctype != xlrd.XL_CELL_EMPTY]\n"
      "  print(\"|\".join(c))\n"
      "' '" +
      xls + "' 2>&1");
  enSuOrden(hoja);
  // Gives the first row that holds the caption, or an empty string if there is none; a search in
  // that gives npos and the check fails.
  const auto fila = [&](const std::string& rotulo) {
    std::stringstream ss(hoja);
    for (std::string l; std::getline(ss, l);)
      if (l.find(rotulo) != std::string::npos) return l;
    return std::string();
  };
  double suma = 0;
  for (const auto& l : kLineas) {
    const std::string r = fila(l.descripcion);
    // The last numeric cell of the row is the line's amount. The assertion after it is needed
    // before the substr: npos + 2 wraps round to 1 and would hand stod a piece of the description.
    const size_t numero = r.rfind("|#");
    ASSERT_NE(numero, std::string::npos) << r << "\n" << hoja;
    suma += std::stod(r.substr(numero + 2));
  }
  EXPECT_NE(fila("Clavos por kilo").find("|#33.33|#89.99"), std::string::npos) << hoja;
  EXPECT_NE(fila("Neto Gravado").find("#2829.99"), std::string::npos) << hoja;
  EXPECT_NE(fila("IVA 21%").find("#453.60"), std::string::npos) << hoja;
  EXPECT_NE(fila("TOTAL").find("#3353.94"), std::string::npos) << hoja;
  // The sum is of doubles, so it is compared with a margin, well below one cent.
  EXPECT_NEAR(suma, 2829.99, 0.001);

  // The report engine's own format is not produced: told, and no file.
  EXPECT_FALSE(ExportacionReporte::FormatoDe("RPT"));
  // The answer to the message is set before printing, since the refusal comes up during the print.
  operador.Responde(msg::Ignore, "RPT");
  std::string t = "FC";
  // The steps of ImprimeAPdf are written out here because that method expects the file to exist,
  // and here it must not.
  ASSERT_TRUE(ModGlobalImpresion::ArmaImpresionComprobante(t, "0002", "00000084", "A", "0", 3));
  // A name that no export above has used, so a file found there could only come from this print.
  const std::string rpt = carpeta.Archivo("factura.rpt_salida");
  gReportes().AsignaPropiedad("PrintFileName", rpt);
  gReportes().AsignaPropiedad("PrintFileType", "RPT");
  std::vector<std::string> orden(1), adicionales(1);
  std::string seleccion;
  int16_t destino = ClsReportes::DestinoArchivo;
  bool contable = false;
  ModGlobalImpresion::ImprimirComprobante("FC", "000200000084A", "0", "", orden, seleccion,
                                          adicionales, destino, false, "", "", contable, true);
  EXPECT_FALSE(std::filesystem::exists(rpt));
}

}  // namespace
}  // namespace prueba
