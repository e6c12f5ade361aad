// The print preparation: the work rows of a stored voucher in AUX_MV_CPTE
// (header, section titles, tasks, article lines with lots and dispatches,
// other concepts, footer, amount in words) and its picture row in
// AUX_MV_CPTEQR, for this computer's user only.
#include <gtest/gtest.h>

#include <QByteArray>
#include <fstream>

#include "print/mod_global_impresion.h"
#include "stock/cls_cmn_cptes.h"
#include "tests/print/impresion_prueba.h"

namespace prueba {
namespace {

// Fixture for the preparation: a test stores a voucher, runs Prepara and reads back the work rows
// through Filas, which joins the columns of a row with bars and shows a NULL as empty text.
class Preparacion : public PruebaImpresion {
 protected:
  // The defaults are the usual print: part 3, no single task, and old rows replaced. Passing 2
  // with a task prints that task alone, and acumular keeps the rows already there.
  bool Prepara(std::string tc, const std::string& id, int16_t lineas = 3,
               std::string_view tarea = {}, bool acumular = false) {
    // The id must have 13 characters and is cut by position: "000100000007A" becomes "0001",
    // "00000007" and "A".
    return ModGlobalImpresion::GeneraAuxiliarComprobantes(tc, id.substr(0, 4), id.substr(4, 8),
                                                          id.substr(12, 1), "0", lineas, "", "", "",
                                                          "", "", "", tarea, acumular);
  }
  // Limits a query to this user's rows of one voucher. The table is shared by users, so a count
  // without it could take in rows that another user prepared.
  std::string Mio(const std::string& id) {
    return "USUARIO = " + DB_Dll::SQLValue(clave) + " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(id);
  }
};

// Stores one of each part a voucher can have, so that the order of the sections and the separator
// rows between them can be compared as a single list.
TEST_F(Preparacion, UnaFacturaCompletaEnSuOrden) {
  Comprobante("FC", "000100000007A", "1210,5");
  Fila("V_MV_CPTE_OBSERV", {{"TC", "FC"},
                            {"IdComprobante", "000100000007A"},
                            {"Tipo_Obs", "EN"},
                            {"Observacion", "Entrega en depósito de O'Brien"}});
  Fila("V_MV_CPTE_OBSERV", {{"TC", "FC"},
                            {"IdComprobante", "000100000007A"},
                            {"Tipo_Obs", "PP"},
                            {"Observacion", "Gracias por su compra"}});
  // Horas holds minutes: 125 minutes at 100 an hour make the stored total of 208.33, and 82.64 is
  // the hourly value without the 21% VAT.
  Fila("V_MV_CPTETAREAS", {{"TC", "FC"},
                           {"IdComprobante", "000100000007A"},
                           {"IdTarea", "T1"},
                           {"Descripcion", " Instalación "},
                           {"Horas", 125},
                           {"ValorHora", 100},
                           {"Total", 208.33},
                           {"ValorHora_S_IVA", 82.64}});
  Linea("FC", "000100000007A", "A1", "Tornillo", "2", "10");
  Linea("FC", "000100000007A", "A2", "Tuerca", "1", "5");
  Fila("V_MV_CPTE_OBSERV", {{"TC", "FC"},
                            {"IdComprobante", "000100000007A"},
                            {"Tipo_Obs", "OC"},
                            {"Observacion", "Flete"},
                            {"Importe", 121},
                            {"Importe_S_IVA", 100}});

  ASSERT_TRUE(Prepara("FC", "000100000007A"));
  // The order of the rows is the order of the printed page, so a new row type has to be added here
  // in its place. The list opens with the header and closes with the footer, both with a blank
  // Tipo; "3" rows stand around each "M" title and close each section.
  EXPECT_EQ(Filas("Tipo, Seccion, Columna1", Mio("000100000007A")),
            (std::vector<std::string>{
                "||", "3||", "M|Detalles de Tareas Realizadas|", "3||", "TA||T1", "3||",
                "M|Insumos - Materiales Utilizados - Productos|", "3||", "IN||A1", "IN||A2", "3||",
                "M|Otros Conceptos - Observaciones - Comentarios|", "3||", "OC||", "TT||N", "TT||I",
                "||"}));
  // Every row carries the header text (apostrophe and all) and the total in words.
  EXPECT_EQ(
      Cuenta("AUX_MV_CPTE", Mio("000100000007A") +
                                " AND Encabezado = 'Entrega en depósito de O''Brien'"
                                " AND IMPORTEENLETRAS = ' mil doscientos diez Pesos con 50/100'"),
      17);
  // The header row has a blank Tipo as well, so the NOT NULL condition is what picks the footer
  // row.
  EXPECT_EQ(Valor("SELECT PieDePagina FROM AUX_MV_CPTE WHERE Tipo = '' AND PieDePagina IS NOT NULL")
                .ComoTexto(),
            "Gracias por su compra");
  // The description loses its outer blanks and 125 minutes are written as 02:05, two hours and
  // five minutes.
  EXPECT_EQ(Filas("Columna2, Columna3, Columna4, Columna5, Columna6, Columna7", "Tipo = 'TA'"),
            (std::vector<std::string>{"Instalación| |02:05|100,00|208,33|82,64"}));
  // The stored amounts are 121 with VAT and 100 without; letter A takes the 100 for Columna6 too.
  // A letter B voucher keeps 121,00 there.
  EXPECT_EQ(Filas("Columna2, Columna6, Columna7, Columna3, Columna8", "Tipo = 'OC'"),
            (std::vector<std::string>{"Flete|100,00|100,00|0|0"}))
      << "a voucher of letter A shows the amount without VAT";
}

// Checks the article row column by column: a form reads these columns by position, so moving a
// value to another one would change printed vouchers without any error.
TEST_F(Preparacion, LaLineaDeArticuloLlevaSusColumnasYSuArticulo) {
  Ejecutar(
      "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoArtProveedor) VALUES "
      "('A1', 'x', ' PROV-77 ')");
  Comprobante("FC", "000100000008B", "24.2");
  // The description is longer than 50 characters on purpose. Columna2 must hold it whole and
  // trimmed, while Columna16 holds its first 50 characters and stops at "uso mar".
  Linea("FC", "000100000008B", "A1",
        " Arandela de 10 mm de acero inoxidable para uso marino pesado ", "2", "12.1",
        {{"CANTIDAD_ORIGEN", 2},
         {"PorcDto", 5},
         {"CantidadUd", 2},
         {"IdUnidadBase", "UN"},
         {"Equiv_UDBase", 1},
         {"ControladoPor", "1.50"}});
  ASSERT_TRUE(Prepara("FC", "000100000008B"));
  // In an article row PieDePagina carries the supplier's code, not footer text, and comes trimmed
  // as PROV-77. The numbers are rewritten for printing: 12.1 as 12,10 and "1.50" as 1,5.
  const auto filas = Filas(
      "Columna1, Columna2, Columna3, Columna4, Columna5, Columna6, Columna7, Columna10, "
      "Columna12, Columna16, Columna17, PieDePagina, IDARTICULO, CANTIDAD_ORIGEN",
      "Tipo = 'IN'");
  ASSERT_EQ(filas.size(), 1u);
  EXPECT_EQ(filas[0],
            "A1|Arandela de 10 mm de acero inoxidable para uso marino "
            "pesado|UN|2|12,10|24,20|12,10|5|1,5|"
            "Arandela de 10 mm de acero inoxidable para uso mar|21|PROV-77|A1|2");
}

// The supplier's code of a line's article is found by the code without its
// blanks and in any case: a numeric code fitted to its column's width, or a
// code typed in small letters, still finds it.
TEST_F(Preparacion, ElCodigoDelProveedorSeBuscaPorElCodigoSinBlancos) {
  Ejecutar(
      "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoArtProveedor) VALUES "
      "('2002', 'x', 'PROV-88'), ('CL3', 'y', 'PROV-99')");
  Comprobante("FC", "000100000009B", "24.2");
  // Twenty-one blanks and four digits fill a width of 25. Compared with the blanks, this code
  // would not match '2002' in the articles table.
  Linea("FC", "000100000009B", std::string(21, ' ') + "2002", "Clavo", "1", "12.1");
  Linea("FC", "000100000009B", "cl3", "Clavija", "1", "12.1");
  ASSERT_TRUE(Prepara("FC", "000100000009B"));
  // The search ignores case but the printed code does not change: "cl3" finds CL3's supplier code
  // and is still printed in small letters.
  EXPECT_EQ(Filas("Columna1, PieDePagina", "Tipo = 'IN'"),
            (std::vector<std::string>{"2002|PROV-88", "cl3|PROV-99"}));
}

// The prices of an article line keep what was stored, for every letter:
// shops' own forms read the unit price and the amount from these columns,
// and the price without VAT goes beside them for the forms of the letters
// that show the VAT apart. An apostrophe in the description or the lot is
// printed as typed.
TEST_F(Preparacion, LosPreciosDeLaLineaQuedanComoSeGuardaronEnTodasLasLetras) {
  // One id for each letter: A, M, B and C. They differ in number as well, so the rows of one pass
  // stay apart from those of the next.
  const char* const ids[] = {"000100000031A", "000100000032M", "000100000033B", "000100000034C"};
  for (const char* id : ids) {
    SCOPED_TRACE(id);
    Comprobante("FC", id, "242");
    Linea("FC", id, "A1", "Yerba 'La Tranquera'", "2", "121",
          {{"Importe_S_IVA", TipoImporte::FromTexto("100")}, {"Nro_Lote", "L'7|"}});
    ASSERT_TRUE(Prepara("FC", id));
    // Two units at 121 give 242,00 for every letter, with the 100,00 without VAT in Columna7. The
    // last bar belongs to the lot text itself, since Filas puts bars only between columns.
    EXPECT_EQ(Filas("Columna2, Columna5, Columna6, Columna7, RTRIM(Columna8)",
                    "Tipo = 'IN' AND IDCOMPROBANTE = '" + std::string(id) + "'"),
              (std::vector<std::string>{"Yerba 'La Tranquera'|121,00|242,00|100,00|L'7|"}));
  }
}

// An apostrophe in a line's values (the description, the unit, the article
// code) is kept and written doubled by the quoting routine: the line is
// printed as it was stored, never dropped by an INSERT the apostrophe broke
// nor shown with its description's apostrophes taken out.
TEST_F(Preparacion, LosApostrofesDeUnaLineaSeConservan) {
  Comprobante("FC", "000100000009B", "24.2");
  Linea("FC", "000100000009B", "A'1", "Llave 3/8' de O'Brien", "2", "12.1", {{"IdUnidad", "P'Z"}});
  Linea("FC", "000100000009B", "A2", "Tuerca", "1", "5");
  ASSERT_TRUE(Prepara("FC", "000100000009B"));
  // Columna16 is padded as well as cut: the description has 21 characters and gets 29 blanks, and
  // "Tuerca" has 6 and gets 44, so both come to 50. The second line shows that the apostrophes of
  // the first did not stop the rows after it.
  EXPECT_EQ(Filas("Columna1, Columna2, Columna3, Columna16", "Tipo = 'IN'"),
            (std::vector<std::string>{"A'1|Llave 3/8' de O'Brien|P'Z|" +
                                          std::string("Llave 3/8' de O'Brien") +
                                          std::string(50 - 21, ' '),
                                      "A2|Tuerca|UN|Tuerca" + std::string(44, ' ')}));
}

// One proforma line: the voucher type, the setting and the VAT condition that decide whether VAT
// is added, the two stored unit prices, and the unit price and total expected in the row.
struct CasoProforma {
  const char* tc;
  const char* ajuste;
  const char* condicion;
  const char* importe;
  const char* sinIva;
  const char* unitario;  // Columna5
  const char* total;     // Columna6
};

class Proforma : public Preparacion, public ::testing::WithParamInterface<CasoProforma> {};

// VAT is added only when four things hold together: the type is FP or NCFP, the setting reads "SI"
// in any case with no blanks, the VAT condition is 1, and the stored price equals the price
// without VAT. Then 100 at 21% becomes 121,00 and two units make 242,00.
TEST_P(Proforma, ElIvaSeSumaSoloDondeCorresponde) {
  const CasoProforma& c = GetParam();
  Ajuste("RobaIvaProforma", c.ajuste);
  Comprobante(c.tc, "000100000001X", "200", {{"CondicionIva", c.condicion}});
  // The stored total is 200 in each case, so 242,00 can only come from a new calculation and
  // 200,00 means that the stored total was kept.
  Linea(c.tc, "000100000001X", "A1", "Producto", "2", c.importe,
        {{"Importe_S_IVA", TipoImporte::FromTexto(c.sinIva)},
         {"Total", TipoImporte::FromTexto("200")}});
  ASSERT_TRUE(Prepara(c.tc, "000100000001X"));
  EXPECT_EQ(
      Filas("Columna5, Columna6, Columna7, Columna17", "Tipo = 'IN'"),
      (std::vector<std::string>{std::string(c.unitario) + "|" + c.total + "|" +
                                (std::string(c.sinIva) == "100" ? "100,00" : "100,00") + "|21"}));
}

// The cases that keep the stored prices each break one condition. With 121 against 100 the price
// already includes VAT, so it is not added a second time. The condition "   1" shows that blanks
// are ignored there, though not in the setting.
INSTANTIATE_TEST_SUITE_P(
    Casos, Proforma,
    ::testing::Values(CasoProforma{"FP", "SI", "1", "100", "100", "121,00", "242,00"},
                      // The setting as stored, any case: blanks around it make it no.
                      CasoProforma{"FP", "si", "1", "100", "100", "121,00", "242,00"},
                      CasoProforma{"FP", " si ", "1", "100", "100", "100,00", "200,00"},
                      CasoProforma{"FP", "SI ", "1", "100", "100", "100,00", "200,00"},
                      CasoProforma{"FP", " SI", "1", "100", "100", "100,00", "200,00"},
                      CasoProforma{"NCFP", "SI", "   1", "100", "100", "121,00", "242,00"},
                      CasoProforma{"FP", "SI", "1", "121", "100", "121,00", "200,00"},
                      CasoProforma{"FC", "SI", "1", "100", "100", "100,00", "200,00"},
                      CasoProforma{"FP", "NO", "1", "100", "100", "100,00", "200,00"},
                      CasoProforma{"FP", "SI", "4", "100", "100", "100,00", "200,00"}));

TEST_F(Preparacion, LotesSeriesYDespachos) {
  // A lot that is also a row of stk_despachos is a customs dispatch and is printed with who
  // controls it and its origin text; L1 to L3 have no such row and are printed bare.
  Fila("stk_despachos",
       {{"NroLote", "D-99"}, {"ControladoPor", "ADUANA"}, {"Descripcion", "01/02/2024"}});
  Comprobante("FC", "000100000009B", "10");
  // The two lists go together by position: 5 of L1, none of L2 and 2 of L3, which make the
  // quantity of 7.
  Linea("FC", "000100000009B", "A1", "Vino", "7", "1",
        {{"Nro_Lote", "L1|L2|L3|"}, {"Nro_Serie", "5|0|2|"}});
  Linea("FC", "000100000009B", "A2", "Queso", "1", "1",
        {{"Nro_Lote", "D-99|"}, {"Nro_Serie", "1|"}});
  Linea("FC", "000100000009B", "A3", "Queso", "1", "1",
        {{"Nro_Lote", "D-99|"}, {"Nro_Serie", "1|"}});
  Linea("FC", "000100000009B", "A4", "Pan", "1", "1");
  ASSERT_TRUE(Prepara("FC", "000100000009B"));
  // RTRIM takes off the padding of Columna8 so the lots can be compared; the width has its own
  // check below.
  const auto lotes = Filas("Tipo, RTRIM(Columna8), Columna9, Seccion",
                           Mio("000100000009B") + " AND Tipo IN ('IN', 'XX', 'ZZ')");
  // L2 has quantity 0 and is left out, but Columna9 still holds all three quantities run together
  // as 502. The XX row of a dispatch comes once, after the first line that uses it, while the
  // closing ZZ row names the lots line by line and so repeats D-99.
  EXPECT_EQ(lotes, (std::vector<std::string>{"IN|L1 L3|502|", "IN|D-99 /ADUANA/Orig.01/02/2024|1|",
                                             "XX|||D-99 - ADUANA Orig.01/02/2024",
                                             "IN|D-99 /ADUANA/Orig.01/02/2024|1|", "IN|||",
                                             "ZZ|||L1 L3 D-99 D-99"}));
  EXPECT_EQ(Valor("SELECT LENGTH(Columna8) FROM AUX_MV_CPTE WHERE Tipo = 'IN' AND Columna1 = 'A1'")
                .ComoEntero(),
            50);
}

// The split ends with an empty element whether or not the text ends in a bar. One bar at the start
// is skipped, while an empty place in the middle is kept, because dropping it would shift the
// later lots against their quantities.
TEST_F(Preparacion, ListasDeLotesYCantidades) {
  std::vector<std::string> l;
  ModGlobalImpresion::Cuenta_Series_Y_Lotes("A|B|", l);
  EXPECT_EQ(l, (std::vector<std::string>{"A", "B", ""}));
  // The same vector is used again without clearing it, so the routine must replace its contents
  // and not add to them.
  ModGlobalImpresion::Cuenta_Series_Y_Lotes("|A", l);
  EXPECT_EQ(l, (std::vector<std::string>{"A", ""}));
  ModGlobalImpresion::Cuenta_Series_Y_Lotes("", l);
  EXPECT_EQ(l, (std::vector<std::string>{""}));
  ModGlobalImpresion::Cuenta_Series_Y_Lotes("A||B", l);
  EXPECT_EQ(l, (std::vector<std::string>{"A", "", "B", ""}));
  std::string lotes = "L1|L2|L3|";
  // Each lot with a quantity other than zero is written with a blank after it. In the next call
  // only "5|" is given for three lots, so L2 and L3 have no quantity and are left out.
  EXPECT_EQ(ModGlobalImpresion::Cuenta_Series_Lotes(lotes, "5|0|2|"), "L1 L3 ");
  EXPECT_EQ(ModGlobalImpresion::Cuenta_Series_Lotes(lotes, "5|"), "L1 ");
  EXPECT_EQ(ModGlobalImpresion::Cuenta_Series_Lotes(lotes, ""), "");
  // The two bytes are one UTF-8 character inside the first lot. It is removed from the result and
  // from the caller's own string too, since the first argument is changed by the call.
  lotes = "L1\xC3\xBFS1|L2|";
  EXPECT_EQ(ModGlobalImpresion::Cuenta_Series_Lotes(lotes, "1|1|"), "L1S1 L2 ");
  EXPECT_EQ(lotes, "L1S1|L2|");
}

// The print reads a line's lot and series lists as the stock writer split
// them into stock rows: the same elements, blanks and all, for any text.
TEST_F(Preparacion, LasListasDeLotesSeLeenComoLasLeeElStock) {
  // The list covers bars at both ends, empty and blank elements, and tabs and line breaks at the
  // edges, where two ways of trimming would most easily part.
  const char* const listas[] = {
      "A|B|", "|A",  "",         "A||B",    " L1 | L2 |", "|",     "||",   "A| |", "|A|B",
      "A",    " A ", "\tL1|L2|", "L1|L2\n", "L1\t|L2|",   "|\tA|", "A|\n", "\n",   "L1\xC3\xBFS1|"};
  for (const char* lista : listas) {
    std::vector<std::string> impresion;
    ModGlobalImpresion::Cuenta_Series_Y_Lotes(lista, impresion);
    // A change to either split must be made in both: if only one of them trimmed or dropped an
    // element, the printed lots would no longer be the ones in stock.
    EXPECT_EQ(impresion, ClsCmnCptes::DescomponeSerieLote(lista)) << "'" << lista << "'";
  }
}

// One task's time: the voucher type, the two settings that shape it, the stored minutes and the
// text expected. The minutes are a Variant so that a case can store NULL.
struct CasoHoras {
  const char* tc;
  const char* separador;
  const char* ocultar;
  Variant minutos;
  const char* texto;
};

class HorasDeTareas : public Preparacion, public ::testing::WithParamInterface<CasoHoras> {};

// With ":" the minutes are written as hours and minutes, 125 as 02:05. With "." they are written
// as decimal hours, so 90 gives 1.50, one hour and a half.
TEST_P(HorasDeTareas, SeEscribenComoHoras) {
  const CasoHoras& c = GetParam();
  Ajuste("SeparadorHora", c.separador);
  Ajuste("NoMostrarImportesEnOT", c.ocultar);
  Comprobante(c.tc, "000100000003X", "0");
  Fila("V_MV_CPTETAREAS", {{"TC", c.tc},
                           {"IdComprobante", "000100000003X"},
                           {"IdTarea", "T1"},
                           {"Descripcion", "Tarea"},
                           {"Horas", c.minutos},
                           {"ValorHora", 1500}});
  ASSERT_TRUE(Prepara(c.tc, "000100000003X"));
  // The hourly value is expected in every case, also where the time is hidden: the setting blanks
  // Columna4 with six spaces and leaves Columna5 as it was.
  EXPECT_EQ(Filas("Columna4, Columna5", "Tipo = 'TA'"),
            (std::vector<std::string>{std::string(c.texto) + "|1500,00"}));
}

// Hiding needs both type OT and the setting; the last case has "SI" on an FC and still shows
// 01:30.
INSTANTIATE_TEST_SUITE_P(
    Casos, HorasDeTareas,
    ::testing::Values(CasoHoras{"FC", ":", "NO", Variant(125), "02:05"},
                      CasoHoras{"FC", ":", "NO", Variant(600), "10:00"},
                      CasoHoras{"FC", ":", "NO", Variant(0), "00:00"},
                      // A task without minutes stays on the voucher with no time.
                      CasoHoras{"FC", ":", "NO", Variant::Nulo(), "00:00"},
                      CasoHoras{"FC", ".", "NO", Variant(90), "1.50"},
                      CasoHoras{"OT", ":", "SI", Variant(90), "      "},
                      // As the sales screen reads it: "si" hides, blanks after it do not.
                      CasoHoras{"OT", ":", "si", Variant(90), "      "},
                      CasoHoras{"OT", ":", "SI        ", Variant(90), "01:30"},
                      CasoHoras{"OT", ":", " SI", Variant(90), "01:30"},
                      CasoHoras{"FC", ":", "SI", Variant(90), "01:30"}));

// Extra text turns the description into rich text, with the extra text on a new line after a
// blank. Each task needs its own, so two rows share the same IdTarea: a lookup by task code alone
// would mix them.
TEST_F(Preparacion, ElTextoAdicionalDeUnaTareaVaConSuPropiaLinea) {
  Comprobante("OT", "000100000004X", "0");
  Fila("V_MV_CPTETAREAS", {{"TC", "OT"},
                           {"IdComprobante", "000100000004X"},
                           {"IdTarea", "T1"},
                           {"Descripcion", "Pintura"},
                           {"DescripcionAdicional", "Color 'marfil'\r\nDos manos"},
                           {"Horas", 60}});
  // Extra text made only of blanks counts as none, so this task keeps its plain description with
  // no rich text opening.
  Fila("V_MV_CPTETAREAS", {{"TC", "OT"},
                           {"IdComprobante", "000100000004X"},
                           {"IdTarea", "T1"},
                           {"Descripcion", "Pintura"},
                           {"DescripcionAdicional", "   "},
                           {"Horas", 30}});
  ASSERT_TRUE(Prepara("OT", "000100000004X"));
  EXPECT_EQ(Filas("Columna2", "Tipo = 'TA'"),
            (std::vector<std::string>{
                "{\\rtf1\\ansi\\deff0 Pintura\r\n Color 'marfil'\r\nDos manos", "Pintura"}));
  // A work order's tasks are still to be done, so its title differs from the "Realizadas" that an
  // invoice gets.
  EXPECT_EQ(Filas("Seccion", "Tipo = 'M'"),
            (std::vector<std::string>{"Detalles de Tareas a Realizar"}));
}

TEST_F(Preparacion, UnaSolaTareaSinLineasImprimeSuDiario) {
  Comprobante("OT", "000100000005X", "0");
  // The voucher does have an article line, so its absence below is due to the part asked for and
  // not to a lack of data.
  Linea("OT", "000100000005X", "A1", "Pintura", "1", "10");
  Fila("V_MV_DIARIOS", {{"TC", "OT"},
                        {"IdComprobante", "000100000005X"},
                        {"IdTarea", "T9"},
                        {"Descripcion", "Visita"},
                        {"Observaciones", "Se revisó la pérdida"},
                        {"Minutos", 45}});
  // With part 2 and a task code the row is built from V_MV_DIARIOS, not from V_MV_CPTETAREAS,
  // where this voucher has nothing. The diary's remarks take the place of the extra text, and 45
  // minutes give 00:45.
  ASSERT_TRUE(Prepara("OT", "000100000005X", 2, "T9"));
  // No header, no article lines, no footer: only the diary and the amount in words.
  EXPECT_EQ(
      Filas("Tipo, Columna2, Columna4, Columna5", Mio("000100000005X")),
      (std::vector<std::string>{
          "3|||", "M|||", "TA|{\\rtf1\\ansi\\deff0 Visita\r\n Se revisó la pérdida|00:45|0"}));
  EXPECT_EQ(Cuenta("AUX_MV_CPTE", "IMPORTEENLETRAS = ' cero Pesos con 00/100'"), 3);
}

// With the setting on, zero amounts are left empty while the 121 and 100 of the second concept are
// printed. A trip puts its date in Columna12 as day/month/year and its number in Columna13.
TEST_F(Preparacion, OtrosConceptosSinCerosYViajes) {
  Ajuste("IgnoraImportesCeroEnOC", "si");
  Comprobante("FC", "000100000006B", "0");
  Fila("V_MV_CPTE_OBSERV", {{"TC", "FC"},
                            {"IdComprobante", "000100000006B"},
                            {"Tipo_Obs", "OC"},
                            {"Observacion", "  Remito 12  "},
                            {"Importe", 0},
                            {"Importe_S_IVA", 0},
                            {"fechavj", "2024-03-01 00:00:00"},
                            {"NroViaje", "V-3"}});
  Fila("V_MV_CPTE_OBSERV", {{"TC", "FC"},
                            {"IdComprobante", "000100000006B"},
                            {"Tipo_Obs", "OC"},
                            {"Observacion", "Seguro"},
                            {"Importe", 121},
                            {"Importe_S_IVA", 100}});
  ASSERT_TRUE(Prepara("FC", "000100000006B"));
  EXPECT_EQ(
      Filas("Columna2, Columna6, Columna7, Columna12, IFNULL(Columna13, 'nulo')", "Tipo = 'OC'"),
      (std::vector<std::string>{"Remito 12|||01/03/2024|V-3", "Seguro|121,00|100,00||nulo"}));
  // Filas shows NULL and empty text alike, so only this count proves that the concept without a
  // trip has a NULL date.
  EXPECT_EQ(Cuenta("AUX_MV_CPTE", "Tipo = 'OC' AND Columna12 IS NULL"), 1);
}

TEST_F(Preparacion, ImportesEnCeroSegunElAjusteTalComoEstaGuardado) {
  Comprobante("FC", "000100000006B", "0");
  Fila("V_MV_CPTE_OBSERV", {{"TC", "FC"},
                            {"IdComprobante", "000100000006B"},
                            {"Tipo_Obs", "OC"},
                            {"Observacion", "Flete"},
                            {"Importe", 0},
                            {"Importe_S_IVA", 0}});
  // Each value is paired with the row expected from it; a null pointer stands for a setting that
  // is not stored at all.
  const std::pair<const char*, const char*> casos[] = {
      {"si", "Flete||"},
      {"SI ", "Flete|0,00|0,00"},  // a blank after it: not the word
      {"NO", "Flete|0,00|0,00"},
      {nullptr, "Flete|0,00|0,00"},  // no setting
  };
  for (const auto& [valor, fila] : casos) {
    SCOPED_TRACE(valor ? valor : "(sin ajuste)");
    // Starts each case with no setting stored, which the last case depends on: without this it
    // would read the "NO" of the case before.
    Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'IgnoraImportesCeroEnOC'");
    if (valor) Ajuste("IgnoraImportesCeroEnOC", valor);
    ASSERT_TRUE(Prepara("FC", "000100000006B"));
    EXPECT_EQ(Filas("Columna2, Columna6, Columna7", "Tipo = 'OC'"),
              (std::vector<std::string>{fila}));
  }
}

// The pending lines of the order go with a delivery note only when RETAIL
// reads "SI" as stored, in any case.
TEST_F(Preparacion, RemitoMinoristaSegunElAjusteComoEsta) {
  Comprobante("NP", "000100000020X", "0");
  // The table is ordered in full and prepared in full, so nothing of it is pending. The chairs
  // have 2.5 ordered and 1 prepared, which leaves 1.5 pending.
  Linea("NP", "000100000020X", "A1", "Mesa", "3", "100", {{"Cantidadpreparada", 3}});
  Linea("NP", "000100000020X", "A2", "Silla", "2.5", "40", {{"Cantidadpreparada", 1}});
  // The origin type and number are the link from the delivery note to its order, through which the
  // pending lines are found.
  Comprobante("RM", "000100000021R", "0",
              {{"TCORIGEN", "NP"}, {"COMPROBANTEORIGEN", "000100000020X"}});
  Linea("RM", "000100000021R", "A1", "Mesa", "3", "100");
  const std::pair<const char*, bool> casos[] = {
      {"SI", true}, {"si", true}, {"SI ", false}, {" SI", false}, {"NO", false}};
  for (const auto& [valor, pendientes] : casos) {
    SCOPED_TRACE(valor);
    Ajuste("RETAIL", valor);
    ASSERT_TRUE(Prepara("RM", "000100000021R"));
    // A2 is not a line of the delivery note itself, so a row with it can only have come from the
    // order.
    EXPECT_EQ(
        Filas("Columna1", Mio("000100000021R") + " AND Tipo = 'IN' AND Columna1 = 'A2'").size(),
        pendientes ? 1u : 0u);
  }
}

TEST_F(Preparacion, RemitoMinoristaConLoPendienteDelPedido) {
  Ajuste("RETAIL", "SI ");
  Comprobante("NP", "000100000020X", "0");
  Linea("NP", "000100000020X", "A1", "Mesa", "3", "100", {{"Cantidadpreparada", 3}});
  Linea("NP", "000100000020X", "A2", "Silla", "2.5", "40", {{"Cantidadpreparada", 1}});
  Comprobante("RM", "000100000021R", "0",
              {{"TCORIGEN", "NP"}, {"COMPROBANTEORIGEN", "000100000020X"}});
  Linea("RM", "000100000021R", "A1", "Mesa", "3", "100");
  ASSERT_TRUE(Prepara("RM", "000100000021R"));
  // The order's rows would carry A2, so the list must stop at the note's own line, whose
  // CANTIDAD_ORIGEN stays 0.
  EXPECT_EQ(
      Filas("Tipo, Seccion, Columna1, Columna4, CANTIDAD_ORIGEN, TC, IdComprobante",
            Mio("000100000021R") + " AND (Tipo = 'IN' OR Tipo = 'M')"),
      // "SI " is not "SI" as stored: no pending lines of the order.
      (std::vector<std::string>{"M|Insumos - Materiales Utilizados - Productos||||RM|000100000021R",
                                "IN||A1|3|0|RM|000100000021R"}));
}

TEST_F(Preparacion, LaFilaDeImagenesEsDeCadaUsuario) {
  Ajuste("PrintLogo_FC_NC_ND", "SI");
  Ajuste("RutaImagenes", carpeta.Ruta().string() + "/");
  // The bytes are plain text under an image's name: the logo is stored as it is read, without
  // being decoded, and can then be compared byte for byte.
  Archivo("logo.jpg", "no es una imagen pero son sus bytes");
  Comprobante("FC", "000100000010B", "10");
  // Another user's picture row of the same voucher.
  Fila("AUX_MV_CPTEQR", {{"Usuario", "OTRA|maria"},
                         {"TC", "FC"},
                         {"IdComprobante", "000100000010B"},
                         {"muestra_logo", "NO"}});
  ASSERT_TRUE(Prepara("FC", "000100000010B"));
  // The second run must replace this user's picture row. The two rows counted next are one for
  // each user, not two for this one.
  ASSERT_TRUE(Prepara("FC", "000100000010B"));
  EXPECT_EQ(Cuenta("AUX_MV_CPTEQR", "IdComprobante = '000100000010B'"), 2);
  EXPECT_EQ(Cuenta("AUX_MV_CPTEQR", "Usuario = 'OTRA|maria'"), 1);
  Recordset rs = Ejecutar(
      "SELECT muestra_logo, LOGO_EMPRESA, QR_AFIP FROM AUX_MV_CPTEQR WHERE Usuario <> "
      "'OTRA|maria'");
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs("muestra_logo").Value().ComoTexto(), "CE");
  EXPECT_EQ(rs("LOGO_EMPRESA").Value().ComoTexto(), "no es una imagen pero son sus bytes");
  EXPECT_TRUE(rs("QR_AFIP").Value().IsNull()) << "a voucher without a CAE has no QR";
}

// The QR carries the currency and rate the CAE request sent: the stored
// rate, or 1 without one (never the rate of the voucher's day).
TEST_F(Preparacion, ElQrLlevaLaCotizacionEnviadaALaAutoridad) {
  Ajuste("CUIT", "30-71234567-1");
  // This rate of 950 is a decoy: it must not turn up in either QR.
  Fila("TA_COTIZACION", {{"FECHA_HORA", "2024-03-15 10:00:00"}, {"MONEDA2", 950}});
  const std::pair<const char*, const char*> casos[] = {
      {"000100000015A", "1"},       // no rate stored
      {"000100000016A", "1012.5"},  // the rate stored
  };
  for (const auto& [id, ctz] : casos) {
    SCOPED_TRACE(id);
    Comprobante("FC", id, "121", {{"Moneda", "2"}});
    // The case that expects "1" stores NULL, so the 1 in its QR has to come from the preparation
    // and not from the voucher.
    Ejecutar(
        "UPDATE V_MV_CPTE SET Cotizacion = " + std::string(std::string(ctz) == "1" ? "NULL" : ctz) +
        " WHERE IDCOMPROBANTE = " + DB_Dll::SQLValue(id));
    Fila("V_MV_CPTE_ELECTRONICOS",
         {{"TC", "FC"}, {"IdComprobante", id}, {"CAE", "74123456789012"}});
    ASSERT_TRUE(Prepara("FC", id));
    Recordset rs =
        Ejecutar("SELECT QR_AFIP FROM AUX_MV_CPTEQR WHERE IDCOMPROBANTE = " + DB_Dll::SQLValue(id));
    ASSERT_FALSE(rs.Eof());
    const std::string archivo = carpeta.Archivo(std::string(id) + ".png");
    // The stream is a temporary, so the file is flushed and closed when this statement ends;
    // zbarimg could otherwise read an unfinished picture.
    std::ofstream(archivo, std::ios::binary) << rs("QR_AFIP").Value().ComoTexto();
    std::string leido = SalidaDe("zbarimg --quiet --raw '" + archivo + "' 2>/dev/null");
    const size_t p = leido.find("?p=");
    ASSERT_NE(p, std::string::npos) << leido;
    // Skips the three characters of "?p=" to leave the base64 text. The line break that zbarimg
    // prints at its end is then removed before decoding.
    leido = leido.substr(p + 3);
    while (!leido.empty() && leido.back() == '\n') leido.pop_back();
    const QByteArray json = QByteArray::fromBase64(QByteArray::fromStdString(leido));
    // The comma after the rate is part of the search: without it, an expected 1 would also be
    // found at the start of 1012.5.
    EXPECT_NE(json.toStdString().find("\"moneda\":\"DOL\",\"ctz\":" + std::string(ctz) + ","),
              std::string::npos)
        << json.toStdString();
  }
}

// A voucher in a foreign currency names it: the currency word of the total
// in words (the currency's code compared without blanks, as the table holds
// "2" and a voucher may hold it fitted) and a last totals row with the
// currency and the stored rate, on every letter. A peso voucher has neither.
TEST_F(Preparacion, UnComprobanteEnMonedaExtranjeraDiceSuMonedaYSuCotizacion) {
  // One voucher in a given currency. An empty totales means that no "TT" row is expected at all.
  struct Caso {
    const char* id;
    const char* moneda;
    double cotizacion;
    std::vector<std::string> totales;  // Columna1|Columna2|Columna6 of the "TT" rows
    const char* letras;
  };
  // The rate is written with at least two decimals and keeps four where they are stored: 1075.5
  // gives 1.075,50 and 1160.1234 gives 1.160,1234. Only letter A has the net and VAT rows, 6760
  // and 1419.60, which add up to 8179.60, and the currency row comes after them.
  const Caso casos[] = {
      {"000200000031B",
       "2",
       1075.5,
       {"L|Moneda: Dólares - Tipo de cambio: 1.075,50|"},
       " ocho mil ciento setenta y nueve Dólares con 60/100"},
      {"000200000032B",
       "   2",
       1075.5,
       {"L|Moneda: Dólares - Tipo de cambio: 1.075,50|"},
       " ocho mil ciento setenta y nueve Dólares con 60/100"},
      {"000200000033A",
       "3",
       1160.1234,
       {"N|Neto Gravado|6760,00", "I|IVA 21%|1419,60",
        "L|Moneda: Euros - Tipo de cambio: 1.160,1234|"},
       " ocho mil ciento setenta y nueve Euros con 60/100"},
      {"000200000034B", "1", 1, {}, " ocho mil ciento setenta y nueve Pesos con 60/100"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.id);
    Comprobante("FC", c.id, "8179.6",
                {{"Moneda", c.moneda},
                 {"Cotizacion", c.cotizacion},
                 {"NetoGravado", 6760},
                 {"AlicIva", 21},
                 {"ImporteIVA", 1419.6}});
    Linea("FC", c.id, "A1", "Servidor", "1", "8179.6",
          {{"Importe_S_IVA", 6760}, {"Total", 8179.6}});
    ASSERT_TRUE(Prepara("FC", c.id));
    EXPECT_EQ(Filas("Columna1, Columna2, Columna6", Mio(c.id) + " AND Tipo = 'TT'"), c.totales);
    // Comparing the two counts proves that every row of the voucher has the same words, without
    // fixing how many rows there are.
    EXPECT_EQ(Cuenta("AUX_MV_CPTE", Mio(c.id) + " AND IMPORTEENLETRAS = " +
                                        DB_Dll::SQLValue(std::string(c.letras))),
              Cuenta("AUX_MV_CPTE", Mio(c.id)));
  }
}

TEST_F(Preparacion, CadaUsuarioVeSoloSusFilas) {
  Comprobante("FC", "000100000011B", "10");
  Linea("FC", "000100000011B", "A1", "Uno", "1", "10");
  // A row of another user for the very same voucher, so that only the user column can keep it from
  // being deleted.
  Fila("AUX_MV_CPTE", {{"Usuario", "OTRA|maria"},
                       {"TC", "FC"},
                       {"IdComprobante", "000100000011B"},
                       {"Tipo", "IN"}});
  ASSERT_TRUE(Prepara("FC", "000100000011B"));
  const long mias = Cuenta("AUX_MV_CPTE", Mio("000100000011B"));
  ASSERT_TRUE(Prepara("FC", "000100000011B"));
  EXPECT_EQ(Cuenta("AUX_MV_CPTE", Mio("000100000011B")), mias) << "preparing again does not double";
  EXPECT_EQ(Cuenta("AUX_MV_CPTE", "Usuario = 'OTRA|maria'"), 1);
  // With acumular the old rows are not deleted first, so the same voucher ends up with exactly
  // twice its rows.
  ASSERT_TRUE(Prepara("FC", "000100000011B", 3, {}, true));
  EXPECT_EQ(Cuenta("AUX_MV_CPTE", Mio("000100000011B")), 2 * mias) << "kept rows and new rows";
}

// With no detail there are no titles, no separators and no footer row. A voucher without header
// text gets a "." in Encabezado, and the picture row is written all the same.
TEST_F(Preparacion, UnComprobanteSinLineasSoloTieneSuEncabezado) {
  Comprobante("FC", "000100000012B", "0");
  ASSERT_TRUE(Prepara("FC", "000100000012B", 3));
  EXPECT_EQ(Filas("Tipo, Encabezado", Mio("000100000012B")), (std::vector<std::string>{"|."}));
  EXPECT_EQ(Cuenta("AUX_MV_CPTEQR"), 1);
}

// Vouchers can also be chosen by their ID values, in a list separated by commas. Branch, number
// and letter are then left blank.
TEST_F(Preparacion, VariosComprobantesPorIdentidadCadaUnoConSuTipo) {
  Comprobante("FC", "000100000013B", "10");
  Linea("FC", "000100000013B", "A1", "Uno", "1", "10");
  Comprobante("NC", "000100000014B", "5");
  Linea("NC", "000100000014B", "A2", "Dos", "1", "5");
  const std::string ids =
      Valor("SELECT MIN(ID) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000013B'").ComoTexto() +
      ", " +
      Valor("SELECT MIN(ID) FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000014B'").ComoTexto();
  // The type given here is not that of any voucher. Each row must take the type of its own
  // voucher, FC and NC, for the rows to stay tied to it.
  std::string tc = "Todo";
  ASSERT_TRUE(
      ModGlobalImpresion::GeneraAuxiliarComprobantes(tc, "", "", "", "0", 3, "", "", "", "", ids));
  EXPECT_EQ(Filas("TC, Columna1", "Tipo = 'IN'"), (std::vector<std::string>{"FC|A1", "NC|A2"}));
}

// The list of identities becomes part of the query's condition, so each element has to be a
// number. This one would close the bracket and match every voucher if it were joined as it stands.
TEST_F(Preparacion, UnaListaDeIdentidadesQueNoSonNumerosNoLlegaALaConsulta) {
  Comprobante("FC", "000100000015B", "10");
  operador.Responde(msg::No, "No se pudo preparar");
  std::string tc = "FC";
  // The call returns false after the operator answers No, and no work row may be left behind.
  EXPECT_FALSE(ModGlobalImpresion::GeneraAuxiliarComprobantes(tc, "", "", "", "0", 3, "", "", "",
                                                              "", "1) OR (1=1"));
  EXPECT_EQ(Cuenta("AUX_MV_CPTE"), 0);
  EXPECT_NE(operador.Ultimo().texto.find("no es un número"), std::string::npos)
      << operador.Ultimo().texto;
}

// Errors are gathered while the rows are written and told together at the end, so the operator
// decides once for the whole voucher.
TEST_F(Preparacion, UnPasoQueFallaSeDiceUnaVezAntesDeImprimir) {
  Comprobante("FC", "000100000016B", "10");
  Linea("FC", "000100000016B", "A1", "Uno", "1", "10");
  Ejecutar("DROP TABLE V_MV_CPTETAREAS");
  Ejecutar("DROP TABLE AUX_MV_CPTEQR");
  // Told once, with the choice; printing anyway keeps what could be written.
  operador.Responde(msg::Yes, "No se pudo preparar todo el comprobante");
  ASSERT_TRUE(Prepara("FC", "000100000016B"));
  EXPECT_EQ(operador.Mostrados().size(), 1u);
  // Two missing tables give three errors, because a step can fail at more than one statement. The
  // first to fail is on the picture table, so that one is reached before the tasks.
  EXPECT_NE(
      operador.Ultimo().texto.find("3 errores; el primero: El nombre de objeto 'AUX_MV_CPTEQR'"),
      std::string::npos)
      << operador.Ultimo().texto;
  EXPECT_GT(Cuenta("AUX_MV_CPTE", Mio("000100000016B")), 0);
  // Cancelling removes the rows and the print run that follows prints nothing.
  operador.Responde(msg::No, "No se pudo preparar todo el comprobante");
  EXPECT_FALSE(Prepara("FC", "000100000016B"));
  // This also covers the rows that the accepted run above had left: after a No nothing of the
  // voucher stays for this user.
  EXPECT_EQ(Cuenta("AUX_MV_CPTE", Mio("000100000016B")), 0);
  // The forms are put in place so that a missing form cannot be the reason why nothing is printed.
  CopiaFormularios();
  ModGlobalImpresion::ImprimeComprobante("FC", "000100000016B");
  EXPECT_TRUE(recibidos.empty());
  // The message quotes only the first error, so the log file is where the details are looked for.
  std::ifstream log(ModGlobal::ArchivoLogErrores());
  std::stringstream ss;
  ss << log.rdbuf();
  EXPECT_NE(ss.str().find("AUX_MV_CPTEQR"), std::string::npos);
}

}  // namespace
}  // namespace prueba
