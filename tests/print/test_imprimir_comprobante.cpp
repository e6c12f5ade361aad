// The print run: record selection and sort field of each voucher kind, the
// company formulas, destinations and copies, the electronic voucher's
// copies and captions, kitchen printers and stations, accounting vouchers.
#include <gtest/gtest.h>

#include <filesystem>

#include "print/mod_global_impresion.h"
#include "tests/print/impresion_prueba.h"

namespace prueba {
namespace {

// A form that shows the formulas a run hands it.
const char* kFormulas = R"(<reporte titulo="Formulas">
  <datos tabla="AUX_MV_CPTE">
    <union tabla="V_MV_CPTE" campos="TC,IDCOMPROBANTE,IDCOMPLEMENTO"/>
  </datos>
  <banda tipo="encabezado-reporte" alto="40">
    <texto x="0" y="0" ancho="190">Empresa=[{@NombreEmpresa}]</texto>
    <texto x="0" y="5" ancho="190">Direccion=[{@Direccion}]</texto>
    <texto x="0" y="10" ancho="190">Localidad=[{@Localidad}] CP=[{@CodigoPostal}] Tel=[{@Telefono}]</texto>
    <texto x="0" y="15" ancho="190">IVA=[{@Condicion IVA}] CUIT=[{@CUIT}]</texto>
    <texto x="0" y="20" ancho="190">Encabezado=[{@Encabezado}] Pie=[{@PieDePagina}] Extra=[{@Extra}]</texto>
  </banda>
</reporte>)";

// Shared steps for the print tests. Configura stores the print setting of a type and letter,
// Prepara builds the working rows of a stored voucher, and Imprime performs the run. What reaches
// a printer or the screen is then read from recibidos. A test that checks printed voucher data
// stores the voucher first, then prepares it, then prints.
class ImprimirComprobante : public PruebaImpresion {
 protected:
  void SetUp() override {
    PruebaImpresion::SetUp();
    // The OPG, PG and CBCT cases below spell this key out in their expected selections, so a
    // change here must be made there too.
    gClavePCUsuario = "CAJA1|ANA";
  }
  // The setting belongs to one type and letter pair, so a voucher "...42X" needs the row of letter
  // X. The defaults are one copy and no printer name.
  void Configura(const std::string& tc, const std::string& letra, const std::string& destino,
                 const std::string& copias = "1", const std::string& impresora = "") {
    Fila("TA_CONFIG_IMP_CPTE", {{"TC", tc},
                                {"LETRA", letra},
                                {"impresora", impresora},
                                {"CantCopias", copias},
                                {"DestinoDefault", destino}});
  }
  // Holds the arguments the run may write back. orden starts with one empty element because the
  // sort field is returned in position 0, and destino starts at -1, which leaves the choice to the
  // configured DestinoDefault.
  struct Resultado {
    std::string seleccion;
    std::vector<std::string> orden{""};
    bool contable = false;
    int16_t destino = -1;
  };
  // Splits the 13-character key by position: "000100000001B" gives branch "0001", number
  // "00000001" and letter "B". The type is passed as a local copy, so the caller's text stays as
  // it was. A failed ASSERT_TRUE leaves only this helper, and the calling test goes on to its next
  // line.
  void Prepara(const std::string& tc, const std::string& id) {
    std::string t = tc;
    ASSERT_TRUE(ModGlobalImpresion::ArmaImpresionComprobante(t, id.substr(0, 4), id.substr(4, 8),
                                                             id.substr(12, 1), "0", 3));
  }
  // Most tests need just the type and the key. An empty reporte lets the run find the form by
  // itself, unaCopia limits the run to a single copy whatever the setting says, and a destino
  // other than -1 takes the place of the configured destination.
  Resultado Imprime(const std::string& tc, const std::string& id, const std::string& reporte = "",
                    const std::string& seleccion = "", bool todos = false,
                    const std::string& fecha = "", std::vector<std::string> adicionales = {""},
                    bool unaCopia = false, int16_t destino = -1, const std::string& opcion = "") {
    Resultado r;
    r.seleccion = seleccion;
    r.destino = destino;
    // r.seleccion goes in as the caller's starting selection and comes back as the one the run
    // built, which is why it is copied into r first instead of passing the const parameter.
    ModGlobalImpresion::ImprimirComprobante(tc, id, "0", reporte, r.orden, r.seleccion, adicionales,
                                            r.destino, todos, fecha, opcion, r.contable, unaCopia);
    return r;
  }
};

struct CasoSeleccion {
  const char* tc;
  const char* reporte;
  const char* seleccionInicial;
  bool todos;
  const char* seleccion;  // "<clave>" stands for this computer's key
  const char* orden;
};

// The fixture already derives from the googletest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class SeleccionPorClase : public ImprimirComprobante,
                          public ::testing::WithParamInterface<CasoSeleccion> {};

TEST_P(SeleccionPorClase, ArmaLaSeleccionYElOrden) {
  const CasoSeleccion& c = GetParam();
  // SR gets its stock selection, on V_MV_STOCK, from this row, which assigns the type to the STOCK
  // system.
  Fila("V_TA_CPTE", {{"CODIGO", "SR"}, {"Sistema", "STOCK"}});
  for (const char* tc : {"FC", "OP", "PE", "IR", "T3", "LQ", "OPG", "PG", "CBCT", "FCC", "SR"})
    for (const char* letra : {"A", "X"}) Configura(tc, letra, "Selectivo");
  // The forms the kinds look for (not run: "Selectivo").
  for (const char* f : {"FC-A", "OP-X", "ParteConsumoPE", "IR-OC", "RP_MV_3ros", "RP_Liq_Com",
                        "OPG-X", "LiqOPG", "CBCT-X", "FCC-X", "STK5"})
    Archivo(std::string(f) + ".rpt", "x");
  // Completes a 13-character key: FC becomes "000100000042A" and the other types "000100000042X".
  // The last character must be a letter configured above and must match the form file created for
  // the type.
  const std::string id = std::string("00010000004") + (std::string(c.tc) == "FC" ? "2A" : "2X");
  const Resultado r = Imprime(c.tc, id, c.reporte, c.seleccionInicial, c.todos);
  std::string esperado = c.seleccion;
  // Each pass searches again from the start and replaces the 7 characters of "<clave>", so the
  // loop ends because the key put in does not contain that mark itself.
  for (size_t i; (i = esperado.find("<clave>")) != std::string::npos;)
    esperado.replace(i, 7, clave);
  EXPECT_EQ(r.seleccion, esperado);
  EXPECT_EQ(r.orden[0], c.orden);
  EXPECT_TRUE(recibidos.empty()) << "\"Selectivo\" prints nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Clases, SeleccionPorClase,
    ::testing::Values(
        CasoSeleccion{"FC", "", "", false,
                      " {V_MV_CPTE.TC} = 'FC' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000042A' AND "
                      "{V_MV_CPTE.IDCOMPLEMENTO} = 0 AND {Aux_MV_CPte.USUARIO} = '<clave>'",
                      ""},
        CasoSeleccion{"FC", "", "", true, " {V_MV_CPTE.TC} = 'FC'", ""},
        CasoSeleccion{"OP", "", "", false,
                      " {V_MV_CPTE.TC} = 'OP' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000042X' ",
                      "+{V_Mv_CpteInsumos.Id}"},
        // "PE" is a stock voucher: its stock rows.
        CasoSeleccion{"PE", "", "", false,
                      " {V_MV_STOCK.TC} = 'PE' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000042X' ",
                      ""},
        CasoSeleccion{"IR", "", "", false,
                      " {V_MV_STOCK.TC} = 'IR' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000042X' ",
                      ""},
        CasoSeleccion{"T3", "", "", false,
                      "({v_mv_cpte.tc} = 'OT') and ({V_MV_CPTE.IDCOMPROBANTE} = '000100000042X' )",
                      ""},
        CasoSeleccion{"T3", "", "{V_MV_CPTE.X} = 1", true, "{V_MV_CPTE.X} = 1", ""},
        CasoSeleccion{"LQ", "", "", false,
                      "{V_MV_CPTE.IDCOMPROBANTE} = '000100000042X' AND {V_MV_CPTE.TC} = 'OT'", ""},
        CasoSeleccion{"OPG", "", "x", false,
                      "{V_MV_CPTE.TC} = 'OPG' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000100000042X' and "
                      "{AUX_MV_CPTE.USUARIO} = 'CAJA1|ANA'",
                      ""},
        CasoSeleccion{"OPG", "RETIVA", "", false,
                      "{V_MV_CPTE.TC} = 'OPG' AND  {V_MV_CPTE.IDCOMPROBANTE} = '000100000042X'",
                      ""},
        CasoSeleccion{
            "PG", "", "", false,
            "{AUX_MV_CPTE.TC} = 'PG' AND {AUX_MV_CPTE.USUARIO} = 'CAJA1|ANA' AND  "
            "{AUX_MV_CPTE.IDCOMPROBANTE} = '000100000042X' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = 0",
            ""},
        CasoSeleccion{
            "CBCT", "", "", true,
            " {AUX_MV_CPTE.TC} = 'CBCT' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '000100000042X' AND "
            "{AUX_MV_CPTE.IDCOMPLEMENTO} = 0 AND  {AUX_MV_CPTE.USUARIO} = 'CAJA1|ANA'",
            ""},
        CasoSeleccion{
            "FCC", "", "{C_MV_CPTE.CUENTA}= 'P1'", false,
            "{C_MV_CPTE.CUENTA}= 'P1' AND {C_MV_CPTE.IDCOMPROBANTE} = '000100000042X' AND "
            "{C_MV_CPTE.TC} = 'FCC'",
            ""},
        CasoSeleccion{"SR", "", "", false,
                      " {V_MV_STOCK.TC} = 'SR' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000042X' ",
                      ""}));

// Apostrophes in the company data must survive being handed over as formulas, whose texts are
// themselves quoted with apostrophes. The caller's own formula travels as "Extra = 'del
// llamador'", and the empty entry after it must not disturb the run.
TEST_F(ImprimirComprobante, FormulasDeLaEmpresaConApostrofesYLasDelLlamador) {
  Archivo("FC-B.rpt", kFormulas);
  Configura("FC", "B", "Pantalla");
  Ajuste("NOMBRE", "D'Angelo & Hijos");
  Ajuste("CALLE", "Av. O'Higgins");
  Ajuste("NUMERO", "12");
  Ajuste("TELEFONO", " 4000 ");
  Ajuste("CONDIVA", "1");
  Ajuste("CUIT", "30-1");
  Comprobante("FC", "000100000001B", "10");
  Prepara("FC", "000100000001B");
  Imprime("FC", "000100000001B", "", "", false, "", {"Extra = 'del llamador'", ""});
  ASSERT_EQ(recibidos.size(), 1u);
  const std::string t = recibidos[0].Texto();
  EXPECT_NE(t.find("Empresa=[D'Angelo & Hijos]"), std::string::npos) << t;
  // The brackets in the form make the trailing blanks visible: five of them follow the street
  // number and belong to the expected value. The telephone, stored as " 4000 ", comes out trimmed
  // instead.
  EXPECT_NE(t.find("Direccion=[Av. O'Higgins 12     ]"), std::string::npos) << t;
  EXPECT_NE(t.find("Tel=[Telefono:4000]"), std::string::npos) << t;
  // CONDIVA holds only the code "1"; the run turns it into the wording of the tax condition.
  EXPECT_NE(t.find("IVA=[IVA:RESPONSABLE INSCRIPTO] CUIT=[CUIT:30-1]"), std::string::npos) << t;
  EXPECT_NE(t.find("Encabezado=[ORIGINAL]"), std::string::npos) << t;
  // The amounts as plain numbers: the cash one always, 0 without a receipt.
  EXPECT_NE(t.find("Pie=[Su pago:  0  ]"), std::string::npos) << "an invoice without receipt\n"
                                                              << t;
  EXPECT_NE(t.find("Extra=[del llamador]"), std::string::npos) << t;
}

// The payment footer of an invoice paid with cash and card: each amount as a
// plain number, no thousands separator and only the decimals that are not zero.
TEST_F(ImprimirComprobante, ElPieDePagoLlevaLosImportesComoNumerosSimples) {
  Archivo("FC-B.rpt", kFormulas);
  Configura("FC", "B", "Pantalla");
  Ejecutar(
      "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO) VALUES ('1.1.1', 'Caja', 'EF'), "
      "('1.1.5', 'Visa', 'TJ')");
  // This row ties receipt CBCT 0001-00000007 X to invoice FC 0001-00000001 B. The invoice itself
  // says nothing about how it was paid, so the footer has to go through this link to the entries
  // of the receipt.
  Fila("MV_APLICACION", {{"TC", "CBCT"},
                         {"SUCURSAL", "0001"},
                         {"NUMERO", "00000007"},
                         {"LETRA", "X"},
                         {"TCO_ORIGEN", "FC"},
                         {"SUCURSAL_ORIGEN", "0001"},
                         {"NUMERO_ORIGEN", "00000001"},
                         {"LETRA_ORIGEN", "B"}});
  int secuencia = 0;
  // Two debit entries of the receipt, with sequence numbers 1 and 2. Their sum, 1234.50 + 2000.00,
  // is the 3234.5 of the invoice stored below.
  for (const auto& [cuenta, importe] :
       {std::pair{"1.1.1", "1234.50"}, std::pair{"1.1.5", "2000.00"}})
    Fila("MV_ASIENTOS", {{"TC", "CBCT"},
                         {"SUCURSAL", "0001"},
                         {"NUMERO", "00000007"},
                         {"LETRA", "X"},
                         {"SECUENCIA", ++secuencia},
                         {"CUENTA", cuenta},
                         {"DEBE-HABER", "D"},
                         {"IMPORTE", TipoImporte::FromTexto(importe)}});
  Comprobante("FC", "000100000001B", "3234.5");
  Prepara("FC", "000100000001B");
  Imprime("FC", "000100000001B");
  ASSERT_EQ(recibidos.size(), 1u);
  const std::string t = recibidos[0].Texto();
  // The labels are the descriptions of the accounts. 1234.50 loses its last zero and takes a
  // decimal comma, and 2000.00 loses its decimals altogether.
  EXPECT_NE(t.find("Pie=[Su pago: Caja 1234,5 Visa 2000]"), std::string::npos) << t;
}

struct CasoDestino {
  const char* destino;
  const char* copias;
  const char* impresora;
  bool unaCopia;
  std::vector<std::string> recibidos;  // "<printer>:<caption>", "pantalla:<caption>"
};

class Destinos : public ImprimirComprobante, public ::testing::WithParamInterface<CasoDestino> {};

// Turns each copy received into "<printer>:<caption>" and compares the whole list, so the number
// of copies, their order, the printer and the caption are all checked at once.
TEST_P(Destinos, CadaCopiaVaASuDestinoConSuLeyenda) {
  const CasoDestino& c = GetParam();
  Archivo("FC-B.rpt", kFormulas);
  Configura("FC", "B", c.destino, c.copias, c.impresora);
  Comprobante("FC", "000100000001B", "10");
  Prepara("FC", "000100000001B");
  Imprime("FC", "000100000001B", "", "", false, "", {""}, c.unaCopia);
  std::vector<std::string> r;
  for (const Recibido& x : recibidos) {
    const std::string t = x.Texto();
    // 12 is the length of "Encabezado=[", so i points at the first character of the caption, which
    // runs up to the closing bracket.
    const size_t i = t.find("Encabezado=[") + 12;
    r.push_back((x.Impresora.empty() ? std::string("pantalla") : x.Impresora) + ":" +
                t.substr(i, t.find(']', i) - i));
  }
  EXPECT_EQ(r, c.recibidos);
}

// The printer is the part before "|", without its blanks: "Laser | LPT1" prints on "Laser".
// Captions stop at the third, so copies 4 and 5 are also TRIPLICADO. A count of 0 still gives one
// copy, and unaCopia wins over a count of 3. An unknown destination falls back to the screen even
// when a printer is set, and "impresora" in lower case is still recognised.
INSTANTIATE_TEST_SUITE_P(
    Casos, Destinos,
    ::testing::Values(CasoDestino{"Impresora",
                                  "3",
                                  "Laser | LPT1",
                                  false,
                                  {"Laser:ORIGINAL", "Laser:DUPLICADO", "Laser:TRIPLICADO"}},
                      CasoDestino{"impresora",
                                  "5",
                                  "Laser",
                                  false,
                                  {"Laser:ORIGINAL", "Laser:DUPLICADO", "Laser:TRIPLICADO",
                                   "Laser:TRIPLICADO", "Laser:TRIPLICADO"}},
                      CasoDestino{"Impresora", "3", "Laser", true, {"Laser:ORIGINAL"}},
                      CasoDestino{"Impresora", "0", "Laser|", false, {"Laser:ORIGINAL"}},
                      // On screen the same form is not shown twice.
                      CasoDestino{"Pantalla", "2", "", false, {"pantalla:ORIGINAL"}},
                      CasoDestino{"Ninguno", "1", "", false, {"pantalla:ORIGINAL"}},
                      CasoDestino{"otra cosa", "1", "Laser", false, {"pantalla:ORIGINAL"}},
                      CasoDestino{"Selectivo", "2", "Laser", false, {}},
                      CasoDestino{"Controlador Fiscal:", "2", "Laser", false, {}}));

TEST_F(ImprimirComprobante, UnComprobanteElectronicoImprimeSusCopiasConSusLeyendas) {
  Archivo(
      "eFC-B.RPT",
      R"(<reporte><datos tabla="AUX_MV_CPTE"><union tabla="V_MV_CPTE" campos="TC,IDCOMPROBANTE"/></datos><banda tipo="encabezado-reporte" alto="9">
             <texto x="0" y="0" ancho="190">Copia=[{@CodigoPostal}] {@Localidad} / {@Direccion} / {@Encabezado}</texto>
             </banda></reporte>)");
  // The plain form is present as well, so the run has a real choice. Had it picked this one, the
  // "Copia=[" text checked below would not appear, since only the electronic form writes it.
  Archivo("FC-B.rpt", kFormulas);
  Ajuste("RUTA_FORMULARIOS_EFACTURA", carpeta.Ruta().string());
  Ajuste("copias_efactura", "2");
  Ajuste("NROINGRESOSBRUTOS", " 901 ");
  Ajuste("INICIOACTIVIDADES", "01/01/2001");
  Ajuste("CALLE", "Mitre");
  Ajuste("NUMERO", "5");
  Configura("FC", "B", "Impresora", "4", "Laser");
  Comprobante("FC", "000100000001B", "10");
  // This row with its CAE is what makes the voucher electronic; the voucher stored above is the
  // same as in the plain tests.
  Fila(
      "V_MV_CPTE_ELECTRONICOS",
      {{"TC", "FC"}, {"IdComprobante", "000100000001B"}, {"CAE", "1"}, {"Fecha_Cpte", "20240315"}});
  Prepara("FC", "000100000001B");
  Imprime("FC", "000100000001B");
  ASSERT_EQ(recibidos.size(), 2u) << "the setting's copies, not the type's";
  // On the electronic form the company formulas carry other contents: CodigoPostal brings the copy
  // caption, Localidad the gross income number and Direccion the start of activities. The street
  // address, checked further down, moves to Encabezado.
  EXPECT_NE(recibidos[0].Texto().find(
                "Copia=[ORIGINAL] Ingresos Brutos: 901 / Inicio de Actividades: 01/01/2001"),
            std::string::npos)
      << recibidos[0].Texto();
  EXPECT_NE(recibidos[1].Texto().find("Copia=[DUPLICADO]"), std::string::npos);
  EXPECT_NE(recibidos[0].Texto().find("Mitre 5 ("), std::string::npos);
}

// Plain and electronic invoices share their print setting, whose destination
// may be the fiscal printer for the plain ones; the fiscal printer never
// prints a voucher the authority numbered, so an electronic one goes to the
// setting's printer, on its form with its CAE.
TEST_F(ImprimirComprobante, UnComprobanteElectronicoNoVaAlControladorFiscal) {
  Archivo(
      "eFC-B.RPT",
      R"(<reporte><datos tabla="AUX_MV_CPTE"><union tabla="V_MV_CPTE" campos="TC,IDCOMPROBANTE"/></datos><banda tipo="encabezado-reporte" alto="9">
             <texto x="0" y="0" ancho="190">Copia=[{@CodigoPostal}] {@Encabezado}</texto>
             </banda></reporte>)");
  Archivo("FC-B.rpt", kFormulas);
  Ajuste("RUTA_FORMULARIOS_EFACTURA", carpeta.Ruta().string());
  Ajuste("copias_efactura", "1");
  // For a plain invoice this same destination sends nothing to the printer, as the Destinos cases
  // show, so a copy on "Laser" can only come from the electronic rule.
  Configura("FC", "B", "Controlador Fiscal:", "1", "Laser");
  Comprobante("FC", "000100000001B", "10");
  Fila(
      "V_MV_CPTE_ELECTRONICOS",
      {{"TC", "FC"}, {"IdComprobante", "000100000001B"}, {"CAE", "1"}, {"Fecha_Cpte", "20240315"}});
  Prepara("FC", "000100000001B");
  Imprime("FC", "000100000001B");
  ASSERT_EQ(recibidos.size(), 1u);
  EXPECT_EQ(recibidos[0].Impresora, "Laser");
  EXPECT_NE(recibidos[0].Texto().find("Copia=[ORIGINAL]"), std::string::npos)
      << recibidos[0].Texto();
}

// A credit or debit note names the voucher it corrects, on the shipped
// forms, plain and electronic, with its type as the tax authority asks; a
// voucher of no origin prints no such line. An association typed on the
// screen is stored without its type (the screen's "..."): the type is the
// one of the stored voucher of that key, never the placeholder.
TEST_F(ImprimirComprobante, UnaNotaNombraSuComprobanteAsociado) {
  CopiaFormularios();
  // Points the electronic forms at the test folder, so that the electronic notes of the table find
  // the shipped forms copied there.
  Ajuste("RUTA_FORMULARIOS_EFACTURA", carpeta.Ruta().string());
  struct Caso {
    const char* id;
    bool electronica;
    const char* tcOrigen;
    const char* origen;
    const char* guardado;  // type of the stored voucher of the origin's key, if any
    const char* linea;     // nullptr: no association line
  };
  // The first two notes carry their type, which is enough even though the origin is not stored.
  // The fourth and fifth carry "..." and take FC and TK from the stored voucher. The sixth has an
  // empty type and is resolved in the same way.
  const Caso casos[] = {
      {"000100000001A", true, "FC", "000100000007A", nullptr, "Cpte. asociado: FC 0001-00000007 A"},
      {"000100000002A", false, "FC", "000100000008A", nullptr,
       "Cpte. asociado: FC 0001-00000008 A"},
      {"000100000003A", true, "", "", nullptr, nullptr},
      {"000100000004A", false, "...", "000100000009A", "FC", "Cpte. asociado: FC 0001-00000009 A"},
      {"000100000005A", true, "...", "000100000011A", "TK", "Cpte. asociado: TK 0001-00000011 A"},
      {"000100000006A", false, "", "000100000012A", "FC", "Cpte. asociado: FC 0001-00000012 A"}};
  Configura("NC", "A", "Impresora", "1", "Laser");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.id);
    // All the cases share one fixture and its database. The output is emptied for each one, and
    // every note and origin has its own number so that no case finds the rows of another.
    recibidos.clear();
    // The origin has to be stored before the note is prepared and printed, because its type is
    // looked up by key.
    if (c.guardado) Comprobante(c.guardado, c.origen, "10");
    if (*c.origen)
      Comprobante("NC", c.id, "10", {{"TCORIGEN", c.tcOrigen}, {"COMPROBANTEORIGEN", c.origen}});
    else
      Comprobante("NC", c.id, "10");
    if (c.electronica)
      Fila("V_MV_CPTE_ELECTRONICOS",
           {{"TC", "NC"}, {"IdComprobante", c.id}, {"CAE", "1"}, {"Fecha_Cpte", "20240315"}});
    Prepara("NC", c.id);
    Imprime("NC", c.id);
    ASSERT_FALSE(recibidos.empty());
    const std::string texto = recibidos[0].Texto();
    if (c.linea) {
      EXPECT_NE(texto.find(c.linea), std::string::npos) << texto;
    } else {
      EXPECT_EQ(texto.find("Cpte. asociado"), std::string::npos) << texto;
    }
    // Also holds for the notes with no origin: the placeholder must not reach the paper in any
    // case.
    EXPECT_EQ(texto.find("..."), std::string::npos) << texto;
  }
}

// The print setting exists but no form file is created, so the missing form is the only obstacle.
// The run gives two warnings, first for the file and then for the form, and the test prepares an
// answer for each in that order.
TEST_F(ImprimirComprobante, UnFormularioQueFaltaSeAvisaYNoSeImprime) {
  Configura("GF", "X", "Pantalla");
  operador.Responde(msg::OK, "No se encuentra el Archivo");
  operador.Responde(msg::OK, "No se encuentra el Formulario");
  Imprime("GF", "000100000001X");
  EXPECT_TRUE(recibidos.empty());
  EXPECT_EQ(operador.Ultimo().titulo, "Atención");
}

// The destination names a kitchen printer, but none is set up for this computer. The run must warn
// the operator and print nothing, without falling back to another printer or to the screen.
TEST_F(ImprimirComprobante, LaComandaVaALaImpresoraDeCocina) {
  CopiaFormularios();
  Configura("PECO", "X", "Comandera : Parrilla");
  operador.Responde(msg::OK, "No se ha configurado una comandera en este equipo");
  Imprime("PECO", "000100000001X");
  EXPECT_TRUE(recibidos.empty());
}

TEST_F(ImprimirComprobante, UnPedidoSeRepartePorEstacionesDeCocina) {
  CopiaFormularios();
  Configura("NP", "X", "Impresora", "1", "Caja");
  // A station setting holds the printer, cut at "|", and the list of article categories it serves.
  // Blanks do not count on either side: " 1 , 2|" matches the categories stored as '   1' and '
  // 2'.
  Ajuste("NPS_IMPRESION_COCINA", "Cocina|COM1", " 1 , 2|");
  Ajuste("NPS_IMPRESION_BARRA", "Barra", "3|");
  // A station with no categories gets no sheet. That is why three documents are expected and not
  // four: the full order, Cocina and Barra.
  Ajuste("NPS_IMPRESION_NADA", "Nada|", "");
  Ejecutar(
      "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, idrubro) VALUES "
      "('A1', 'Bife', '   1'), ('A2', 'Ensalada', '   2'), ('A3', 'Cerveza', '   3')");
  Comprobante("NP", "000100000005X", "30");
  Linea("NP", "000100000005X", "A1", "Bife", "1", "10");
  Linea("NP", "000100000005X", "A2", "Ensalada", "1", "10");
  Linea("NP", "000100000005X", "A3", "Cerveza", "1", "10");
  std::string tc = "NP";
  ASSERT_TRUE(ModGlobalImpresion::ArmaImpresionComprobante(tc, "0001", "00000005", "X", "0", 3));
  Imprime("NP", "000100000005X");
  ASSERT_EQ(recibidos.size(), 3u);
  // The order itself comes out first, on the printer of its own setting, and the station sheets
  // follow.
  EXPECT_EQ(recibidos[0].Impresora, "Caja");
  EXPECT_NE(recibidos[0].Texto().find("Cerveza"), std::string::npos);
  // Looks a sheet up by its printer, so the test does not depend on the order of the stations. The
  // "(ninguna)" text makes the checks for an expected article fail when a station printed nothing.
  const auto estacion = [&](const std::string& impresora) -> std::string {
    for (const Recibido& r : recibidos)
      if (r.Impresora == impresora) return r.Texto();
    return "(ninguna)";
  };
  EXPECT_NE(estacion("Cocina").find("Bife"), std::string::npos);
  EXPECT_NE(estacion("Cocina").find("Ensalada"), std::string::npos);
  EXPECT_EQ(estacion("Cocina").find("Cerveza"), std::string::npos);
  EXPECT_NE(estacion("Barra").find("Cerveza"), std::string::npos);
  EXPECT_EQ(estacion("Barra").find("Bife"), std::string::npos);
}

// The CONTABLE system sends this type to the accounting branch: the test stores no print setting
// and prepares no working rows, and the form reads the entries of MV_ASIENTOS directly. The
// contable flag tells the caller which branch was taken.
TEST_F(ImprimirComprobante, UnComprobanteContableImprimeSuAsiento) {
  CopiaFormularios();
  Fila("V_TA_CPTE", {{"CODIGO", "AS"}, {"Sistema", "CONTABLE"}});
  Ajuste("NOMBRE", "Empresa SA");
  for (const auto& [sec, cuenta, dh, imp] :
       std::vector<std::tuple<int, const char*, const char*, const char*>>{
           {1, "1.1.01", "D", "100"}, {2, "4.1.01", "H", "100"}})
    Fila("MV_ASIENTOS", {{"TC", "AS"},
                         {"SUCURSAL", "0001"},
                         {"NUMERO", "00000009"},
                         {"LETRA", "X"},
                         {"SECUENCIA", sec},
                         {"CUENTA", cuenta},
                         {"DEBE-HABER", dh},
                         {"IMPORTE", TipoImporte::FromTexto(imp)},
                         {"NUMERO ASIENTO", 77},
                         {"MES_OPERATIVO", 3},
                         {"PERIODO", 2024},
                         {"FECHA", "2024-03-15 00:00:00"}});
  const Resultado r = Imprime("AS", "000100000009X");
  EXPECT_TRUE(r.contable);
  ASSERT_EQ(recibidos.size(), 1u) << "without a date every entry of the voucher prints";
  const std::string t = recibidos[0].Texto();
  EXPECT_NE(t.find("Empresa SA"), std::string::npos) << t;
  EXPECT_NE(t.find("Asiento N° 77"), std::string::npos) << t;
  EXPECT_NE(t.find("1.1.01"), std::string::npos);
  recibidos.clear();
  // The date is given as day/month/year and compared with the day of the entry, stored as
  // 2024-03-15: the 16th selects nothing and the 15th prints the entry again.
  Imprime("AS", "000100000009X", "", "", false, "16/03/2024");
  EXPECT_TRUE(recibidos.empty()) << "an entry of another day";
  Imprime("AS", "000100000009X", "", "", false, "15/03/2024");
  EXPECT_EQ(recibidos.size(), 1u);
}

// An explicit mail destination overrides the setting, which asks for three copies on "Laser": no
// printer receives anything and the voucher ends up in the file.
TEST_F(ImprimirComprobante, ElMailExportaUnaSolaCopiaAUnArchivo) {
  CopiaFormularios();
  Configura("FC", "B", "Impresora", "3", "Laser");
  Comprobante("FC", "000100000001B", "10");
  std::string tc = "FC";
  ASSERT_TRUE(ModGlobalImpresion::ArmaImpresionComprobante(tc, "0001", "00000001", "B", "0", 3));
  // The file name is a property of the shared report object and must be set before the run, which
  // has no parameter for it.
  gReportes().AsignaPropiedad("PrintFileName", carpeta.Archivo("mail.pdf"));
  Imprime("FC", "000100000001B", "FC", "", false, "", {""}, true, ClsReportes::DestinoCorreo,
          "Todos");
  EXPECT_TRUE(recibidos.empty());
  EXPECT_NE(TextoPdf(carpeta.Archivo("mail.pdf")).find("0001-00000001"), std::string::npos);
}

}  // namespace
}  // namespace prueba
