// The report engine on a real database: definitions read from the report
// folder, rows chosen by the record selection, formulas, sort fields,
// sub-reports, pages, and the destinations (screen, printer, file).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rutas.h"
#include "print/cls_reportes.h"
#include "print/definicion_reporte.h"
#include "print/medidor_texto.h"
#include "print/pintor_reporte.h"
#include "tests/print/impresion_prueba.h"

namespace prueba {
namespace {

// A list of stored vouchers: one detail line each, the company and a caption
// from formulas, and a sub-report of each voucher's lines when asked.
const char* kLista = R"(<?xml version="1.0" encoding="UTF-8"?>
<reporte titulo="Lista" pagina="A4" margen="10">
  <datos tabla="V_MV_CPTE">
    <orden campo="{V_MV_CPTE.IDCOMPROBANTE}"/>
  </datos>
  <formula nombre="Leyenda">sin leyenda</formula>
  <banda tipo="encabezado-pagina" alto="10">
    <texto x="0" y="0" ancho="100">Empresa: {@NombreEmpresa}</texto>
    <texto x="100" y="0" ancho="90" alinear="derecha">{@Leyenda}</texto>
  </banda>
  <banda tipo="detalle" alto="6">
    <texto x="0" y="0" ancho="40">{V_MV_CPTE.TC} {V_MV_CPTE.IDCOMPROBANTE:comprobante}</texto>
    <texto x="40" y="0" ancho="100">{V_MV_CPTE.NOMBRE}</texto>
    <texto x="140" y="0" ancho="50" alinear="derecha">{V_MV_CPTE.IMPORTE:importe}</texto>
    <subreporte nombre="Lineas" enlace="TC,IDCOMPROBANTE"/>
  </banda>
  <banda tipo="pie-pagina" alto="6">
    <texto x="0" y="0" ancho="190" alinear="derecha">Página {#Pagina} de {#Paginas}</texto>
  </banda>
</reporte>
)";

// This definition has no filter of its own: the enlace="TC,IDCOMPROBANTE" in the parent's
// sub-report element ties its rows to the voucher being printed. Sorting by ID keeps the lines in
// the order they were stored.
const char* kLineas = R"(<?xml version="1.0" encoding="UTF-8"?>
<reporte titulo="Lineas">
  <datos tabla="V_MV_CPTEINSUMOS">
    <orden campo="{V_MV_CPTEINSUMOS.ID}"/>
  </datos>
  <banda tipo="detalle" alto="5">
    <texto x="10" y="0" ancho="100">- {V_MV_CPTEINSUMOS.Descripcion}</texto>
  </banda>
</reporte>
)";

// The FC and the NC share the id 000100000001A, so a selection or a sub-report link that ignored
// the type would mix them up.
class MotorReportes : public PruebaImpresion {
 protected:
  void SetUp() override {
    PruebaImpresion::SetUp();
    Archivo("Lista.rpt", kLista);
    Archivo("Lineas.rpt", kLineas);
    // The apostrophe, ampersand, dash and accented letters would each expose a slip in quoting,
    // escaping or encoding between the database and the page.
    Comprobante("FC", "000100000001A", "121", {{"NOMBRE", "O'Higgins & Cía — Ñandú"}});
    Comprobante("FC", "000100000002B", "50.5");
    Comprobante("NC", "000100000001A", "10");
    Linea("FC", "000100000001A", "A1", "Tornillo", "2", "10");
    Linea("FC", "000100000001A", "A2", "Tuerca", "1", "5");
  }
  // Prints Lista.rpt with the given selection, sort fields, sub-report and run formulas, and
  // returns what the print hook received. Earlier captures are dropped first, so a test may call
  // it several times and still expect exactly one.
  Recibido Imprime(const std::string& seleccion, std::vector<std::string> orden = {""},
                   const std::string& sub = {}, const std::string& f5 = {}) {
    recibidos.clear();
    gReportes().ImprimeReporte("Lista.rpt", orden, seleccion, "DSN=x; UID=y; PWD=secreta", f5, "",
                               "", "", "", sub);
    // An ASSERT cannot be used in a function that returns a value, and EXPECT carries on after
    // failing, so the next line must guard against calling back() on an empty vector.
    EXPECT_EQ(recibidos.size(), 1u);
    return recibidos.empty() ? Recibido{} : recibidos.back();
  }
};

TEST_F(MotorReportes, LaSeleccionEligeLasFilasYLosValoresSalenEnteros) {
  // The apostrophe inside 'D'Angelo Hnos.' is not doubled, so the value has to run to the last
  // quote, not to the second one. Otra is not a formula of this report and must do no harm.
  gReportes().AsignaFormulas({"NombreEmpresa = 'D'Angelo Hnos.'", "Otra= 'x'", ""});
  // In a selection, unlike in the formulas above, a quote inside a value is written doubled. Both
  // conditions are needed to single out one voucher: the other FC has a different name and the NC
  // a different type.
  const std::string t =
      Imprime(" {V_MV_CPTE.TC} = 'FC' AND {V_MV_CPTE.NOMBRE} = 'O''Higgins & Cía — Ñandú'").Texto();
  EXPECT_NE(t.find("Empresa: D'Angelo Hnos."), std::string::npos) << t;
  EXPECT_NE(t.find("FC 0001-00000001"), std::string::npos) << t;
  EXPECT_NE(t.find("O'Higgins & Cía — Ñandú"), std::string::npos) << t;
  // The stored 121 comes out as "121,00" through the :importe format, just as 000100000001A
  // becomes 0001-00000001 through :comprobante.
  EXPECT_NE(t.find("121,00"), std::string::npos) << t;
  EXPECT_EQ(t.find("0001-00000002"), std::string::npos) << t;
  EXPECT_EQ(t.find("NC "), std::string::npos) << t;
  EXPECT_NE(t.find("sin leyenda"), std::string::npos) << "the definition's own value of a formula";
}

// Read properly, the literal is the single value x' OR '1'='1, which is no voucher's name, so no
// row prints. If the doubled quotes ended the string, the condition would hold for every row and
// "FC " would appear.
TEST_F(MotorReportes, UnaComillaEnLaSeleccionNoCambiaLaConsulta) {
  const std::string t = Imprime("{V_MV_CPTE.NOMBRE} = 'x'' OR ''1''=''1'").Texto();
  EXPECT_EQ(t.find("FC "), std::string::npos) << t;
  EXPECT_EQ(Cuenta("V_MV_CPTE"), 3) << "nothing written";
}

TEST_F(MotorReportes, OrdenFormulasDeLaCorridaYSubreportes) {
  // The leading "-" asks for descending order. The last argument gives Leyenda for this run only,
  // without AsignaFormulas.
  const std::string t = Imprime("", {"-{V_MV_CPTE.TC}"}, "Lineas", "Leyenda='DUPLICADO'").Texto();
  // NC before FC (descending type), the run's caption over the definition's,
  // and the lines of the voucher under it only.
  EXPECT_LT(t.find("NC 0001-00000001"), t.find("FC 0001-00000001")) << t;
  EXPECT_NE(t.find("DUPLICADO"), std::string::npos);
  EXPECT_EQ(t.find("sin leyenda"), std::string::npos);
  // Tornillo must fall between the two FC headings. If it were missing, find would return npos,
  // the largest size_t, and the comparison with fc2 would fail.
  const size_t fc1 = t.find("FC 0001-00000001"), fc2 = t.find("FC 0001-00000002");
  const size_t tornillo = t.find("- Tornillo");
  EXPECT_GT(tornillo, fc1);
  EXPECT_LT(tornillo, fc2);
  EXPECT_LT(t.find("- Tornillo"), t.find("- Tuerca"));
  EXPECT_EQ(Imprime("").Texto().find("- Tornillo"), std::string::npos)
      << "a sub-report prints only when asked";
}

TEST_F(MotorReportes, LasPaginasSeNumeranYCadaUnaLlevaSuEncabezado) {
  // These 78 vouchers and the fixture's two FC make 80 detail rows. At 6 mm each they need 480 mm,
  // more than an A4 page of 297 mm holds, so the report must break.
  for (int i = 3; i <= 80; ++i) {
    // Thirteen characters and the closing null: "0001", eight digits and "B".
    char id[14];
    std::snprintf(id, sizeof id, "0001%08dB", i);
    Comprobante("FC", id, "1");
  }
  gReportes().AsignaFormulas({"NombreEmpresa = 'Kiosco'", ""});
  const Recibido r = Imprime("{V_MV_CPTE.TC} = 'FC'");
  // The page total is taken from the document itself, so the test does not depend on how many rows
  // fit. The first page already has to show the final total, which is known only once all the rows
  // are laid out.
  const size_t paginas = r.Documento.Paginas.size();
  ASSERT_GE(paginas, 2u);
  const std::string t = r.Texto();
  EXPECT_NE(t.find("Página 1 de " + std::to_string(paginas)), std::string::npos) << t;
  EXPECT_NE(t.find("Página " + std::to_string(paginas) + " de " + std::to_string(paginas)),
            std::string::npos);
  size_t encabezados = 0;
  // Searching again from p + 1 counts each occurrence once; the header carries the company name,
  // so the count must equal the number of pages.
  for (size_t p = t.find("Empresa: Kiosco"); p != std::string::npos;
       p = t.find("Empresa: Kiosco", p + 1))
    ++encabezados;
  EXPECT_EQ(encabezados, paginas);
  EXPECT_NE(t.find("0001-00000080"), std::string::npos);
}

// A file destination bypasses the print hook, so the result is checked by reading the PDF's text
// back. The name is given as LISTA.RPT while the file is Lista.rpt, so the definition must be
// found whatever its case.
TEST_F(MotorReportes, DestinoArchivoEscribeUnPdfLegible) {
  gReportes().Destino = ClsReportes::DestinoArchivo;
  const std::string pdf = carpeta.Archivo("salida.pdf");
  gReportes().AsignaPropiedad("PrintFileName", pdf);
  gReportes().AsignaPropiedad("PrintFileType", "PDF");
  gReportes().ImprimeReporte("LISTA.RPT", {""}, "{V_MV_CPTE.TC} = 'NC'", "");
  EXPECT_TRUE(recibidos.empty());
  EXPECT_EQ(gReportes().UltimoArchivo(), pdf);
  const std::string texto = TextoPdf(pdf);
  EXPECT_NE(texto.find("NC 0001-00000001"), std::string::npos) << texto;
  // After this call the earlier PrintFileName must no longer apply, or the next print would land
  // on salida.pdf again.
  gReportes().FinalizaImpresion(30);
  // Without a file name a new file of the temporary folder is written.
  gReportes().ImprimeReporte("Lista.rpt", {""}, "{V_MV_CPTE.TC} = 'NC'", "");
  EXPECT_NE(gReportes().UltimoArchivo(), pdf);
  EXPECT_TRUE(std::filesystem::exists(gReportes().UltimoArchivo()));
  // This file is not in the test's own folder, so it is removed by hand.
  std::filesystem::remove(gReportes().UltimoArchivo());
}

TEST_F(MotorReportes, DestinoImpresoraUsaElNombreDeLaCola) {
  gReportes().Destino = ClsReportes::DestinoImpresora;
  // Unescaped, this is \\SERVIDOR\Laser_Caja; only the part after the last backslash is expected
  // as the queue name.
  gReportes().NombreImpresora = "\\\\SERVIDOR\\Laser_Caja";
  Imprime("{V_MV_CPTE.TC} = 'NC'");
  ASSERT_EQ(recibidos.size(), 1u);
  EXPECT_EQ(recibidos[0].Impresora, "Laser_Caja");
}

// A printer "PDF:<folder>" keeps every print as a file of its own in that
// folder (relative names in the program folder), never on the printer hook.
TEST_F(MotorReportes, LaImpresoraCarpetaPdfGuardaCadaImpresionEnUnArchivo) {
  gReportes().Destino = ClsReportes::DestinoImpresora;
  // The absolute path contains a blank, to check that the folder name is not cut there; the
  // relative one must resolve against CarpetaPrograma().
  const std::string carpetas[] = {carpeta.Archivo("pdf absoluta"), "impresiones"};
  for (const std::string& destino : carpetas) {
    SCOPED_TRACE(destino);
    // The leading blank and the lower case check that the prefix is recognised in loose spelling
    // too.
    gReportes().NombreImpresora = " pdf:" + destino;
    // Two identical prints must leave two files, so the second may not reuse the first one's name.
    // The count of 2 below also relies on the folder holding nothing beforehand.
    for (int vez = 0; vez < 2; ++vez)
      gReportes().ImprimeReporte("Lista.rpt", {""}, "{V_MV_CPTE.TC} = 'NC'", "");
    const std::string segundo = gReportes().UltimoArchivo();
    const std::string esperada =
        destino[0] == '/' ? destino : (std::filesystem::path(CarpetaPrograma()) / destino).string();
    EXPECT_EQ(std::filesystem::path(segundo).parent_path().string(), esperada);
    // rfind with position 0 can match only at the start, so this tests that the file name begins
    // with the report's name.
    EXPECT_EQ(std::filesystem::path(segundo).filename().string().rfind("Lista_", 0), 0u) << segundo;
    size_t archivos = 0;
    for (const auto& e : std::filesystem::directory_iterator(esperada)) {
      ++archivos;
      EXPECT_NE(TextoPdf(e.path().string()).find("NC 0001-00000001"), std::string::npos);
    }
    EXPECT_EQ(archivos, 2u);
  }
  EXPECT_TRUE(recibidos.empty());
}

TEST_F(MotorReportes, UnaImpresoraQueNoExisteEsUnErrorYNoSeImprimeNada) {
  // The other tests capture prints through a hook; with none set, the printer name has to be
  // looked up for real.
  gReportes().FijaImpresora(nullptr);
  gReportes().Destino = ClsReportes::DestinoImpresora;
  gReportes().NombreImpresora = "impresora_que_no_existe_en_este_equipo";
  // FAIL is reached only if the print raises nothing. The message must name the printer, so that
  // the user can tell which setting is wrong.
  try {
    gReportes().ImprimeReporte("Lista.rpt", {""}, "", "");
    FAIL();
  } catch (const ErrorEjecucion& e) {
    EXPECT_NE(e.Info().Description.find("impresora_que_no_existe_en_este_equipo"),
              std::string::npos);
  }
  EXPECT_TRUE(recibidos.empty());
}

TEST_F(MotorReportes, LosErroresDelFormularioSeDicenConSuNombre) {
  struct Caso {
    const char* contenido;  // nullptr: no file
    const char* seleccion;
    const char* esperado;
  };
  // "nan" and "inf" have cases of their own because the standard text-to-number functions accept
  // them as values, so a check that only asks whether the conversion worked would let them
  // through.
  const Caso casos[] = {
      {nullptr, "", "No se encuentra el Formulario"},
      {"<reporte><datos tabla='V_MV_CPTE'>", "", "está dañado (línea 1)"},
      // Sizes that are not numbers, and conditions nested past the bound.
      {"<reporte><datos tabla='V_MV_CPTE'/>\n<banda tipo='detalle' alto='nan'/></reporte>", "",
       "está dañado (línea 2): el atributo alto no es un número"},
      {"<reporte ancho='inf'><datos tabla='V_MV_CPTE'/></reporte>", "", "no es un número"},
      {"<reporte><datos tabla='V_MV_CPTE'/><banda tipo='detalle'><texto x='NaN'>a</texto>"
       "</banda></reporte>",
       "", "el atributo x no es un número"},
      {"<reporte><datos tabla='V_MV_CPTE'/>\n\n<banda tipo='detalle' si='0'/></reporte>", "",
       "está dañado (línea 3): Fórmula inválida"},
      {"<reporte>\n<datos tabla='V_MV_CPTE'/>\n<banda tipo='lateral'/></reporte>", "", "línea 3"},
      {"<reporte><datos tabla='V_MV_CPTE'/><banda tipo='detalle' alto='cinco'/></reporte>", "",
       "no es un número"},
      {"<reporte><datos tabla='V_MV_CPTE'/><banda tipo='detalle' si='{V_MV_CPTE.TC = "
       "1'/></reporte>",
       "", "Fórmula inválida"},
      {"<reporte><datos tabla='V_MV_CPTE'/><banda "
       "tipo='detalle'><texto>{V_MV_CPTE.NOEXISTE}</texto></banda></reporte>",
       "", "{V_MV_CPTE.NOEXISTE}"},
      {"<reporte><datos tabla='V_MV_CPTE'/></reporte>", "{C_MV_CPTE.TC} = 'OC'", "tabla C_MV_CPTE"},
      {"<reporte><datos tabla='TABLA_QUE_NO_EXISTE'/></reporte>", "", "TABLA_QUE_NO_EXISTE"},
      {"<otra/>", "", "no es una definición de reporte"},
  };
  // The 30,000 parentheses are balanced and the condition inside is valid, so depth is the only
  // reason to reject it. A parser that recursed without a bound could exhaust the stack here.
  std::string hondo = "<reporte><datos tabla='V_MV_CPTE'/>\n<banda tipo='detalle' si=\"";
  for (int i = 0; i < 30000; ++i) hondo += "(";
  hondo += "{V_MV_CPTE.TC} = 'FC'";
  for (int i = 0; i < 30000; ++i) hondo += ")";
  hondo += "\"/></reporte>";
  // A chain of NOT nests without a single parenthesis, so a bound that counted only parentheses
  // would miss it.
  std::string cadena = "<reporte><datos tabla='V_MV_CPTE'/>\n<banda tipo='detalle' si=\"";
  for (int i = 0; i < 100000; ++i) cadena += "NOT ";
  cadena += "{V_MV_CPTE.TC} = 'FC'\"/></reporte>";
  std::vector<Caso> todos(std::begin(casos), std::end(casos));
  // Caso keeps bare pointers: hondo and cadena must outlive the loop and not change after this
  // point, or the pointers would dangle.
  todos.push_back({hondo.c_str(), "", "está dañado (línea 2): Fórmula inválida (anida más de"});
  todos.push_back({cadena.c_str(), "", "está dañado (línea 2): Fórmula inválida (anida más de"});
  for (const Caso& c : todos) {
    // Removing the previous case's file keeps the cases independent and leaves nothing to find
    // when contenido is null.
    std::filesystem::remove(carpeta.Archivo("Malo.rpt"));
    if (c.contenido) Archivo("Malo.rpt", c.contenido);
    try {
      gReportes().ImprimeReporte("Malo.rpt", {""}, c.seleccion, "");
      // ADD_FAILURE, unlike FAIL, does not leave the test, so one bad case does not hide the ones
      // after it.
      ADD_FAILURE() << c.esperado;
    } catch (const ErrorEjecucion& e) {
      EXPECT_NE(e.Info().Description.find(c.esperado), std::string::npos)
          << e.Info().Description << " / " << c.esperado;
    }
  }
  EXPECT_TRUE(recibidos.empty());
}

// A growing text box of 10,000 characters in a narrow column: every line
// fits, nothing is lost, and the cut is measured line by line (fast).
TEST(MedidorTexto, UnTextoLargoEnUnaColumnaAngostaSeParteRapido) {
  std::string texto;
  // The numbered words make a lost or misplaced piece visible. The run of 1,000 "x" has no blank
  // to break at, so it has to be cut in the middle.
  for (int i = 0; texto.size() < 9000; ++i) texto += "palabra" + std::to_string(i) + " ";
  texto += std::string(1000, 'x');
  MedidorTexto m;
  const EstiloTexto e;
  // Processor time, not the clock's: a busy machine does not make it slow.
  const std::clock_t inicio = std::clock();
  const std::vector<std::string> lineas = m.Parte(texto, 18.0, e);
  const double segundos = static_cast<double>(std::clock() - inicio) / CLOCKS_PER_SEC;
  EXPECT_LT(segundos, 3.0);
  // An ASSERT, because front() below is undefined on an empty vector.
  ASSERT_GT(lineas.size(), 100u);
  std::string junto, original;
  for (const std::string& l : lineas) {
    // A line of one byte may be wider than the column, since it cannot be split any further.
    EXPECT_TRUE(m.Ancho(l, e) <= 18.0 || l.size() == 1) << l;
    for (char c : l)
      if (c != ' ') junto += c;
  }
  // Blanks are left out on both sides because a cut may drop the one it falls on; all other
  // characters must survive in order.
  for (char c : texto)
    if (c != ' ') original += c;
  EXPECT_EQ(junto, original);
  // Words are not cut while a blank gives room.
  EXPECT_EQ(lineas.front().rfind("palabra0", 0), 0u);
  EXPECT_EQ(lineas.front().back() != ' ', true);
}

// A printed PDF is the owner's file whatever the umask.
TEST(PintorReporte, ElPdfEscritoEsSoloDeSuDueno) {
  // With a umask of 0 nothing is masked out, so 0600 can come only from the mode the writer sets.
  // The umask belongs to the whole process, so the old value is kept to be put back.
  const mode_t antes = ::umask(0);
  DocumentoReporte d;
  d.AnchoPagina = 80;
  d.AltoPagina = 40;
  d.Paginas.resize(1);
  // The process id keeps test runs that overlap on one machine from sharing the file.
  const std::string archivo =
      (std::filesystem::temp_directory_path() / ("pdv_modo_" + std::to_string(::getpid()) + ".pdf"))
          .string();
  PintorReporte::EscribePdf(d, archivo);
  struct stat st {};
  ASSERT_EQ(::stat(archivo.c_str(), &st), 0);
  // The mask strips the file-type bits that st_mode also carries, leaving the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::filesystem::remove(archivo);
  ::umask(antes);
}

TEST(PintorReporte, UnaPaginaSaleComoImagenYComoPdf) {
  DocumentoReporte d;
  d.AnchoPagina = 80;
  d.AltoPagina = 40;
  d.Paginas.resize(1);
  ElementoPagina t;
  t.X = 5;
  t.Y = 5;
  t.Ancho = 70;
  t.Alto = 5;
  t.Texto = "Hola ñandú";
  d.Paginas[0].Elementos.push_back(t);
  const QImage img = PintorReporte::Imagen(d, 0, 100);
  // Sizes are in millimetres and the last argument is dots per inch: 80 / 25.4 * 100 = 314.96, cut
  // down to 314 and not rounded up.
  EXPECT_EQ(img.width(), 314);
  bool tinta = false;
  // One pixel darker than mid-grey is enough to show that the text was drawn, without tying the
  // test to a font.
  for (int y = 0; y < img.height() && !tinta; ++y)
    for (int x = 0; x < img.width() && !tinta; ++x) tinta = qGray(img.pixel(x, y)) < 128;
  EXPECT_TRUE(tinta);
  const std::string pdf = PintorReporte::Pdf(d);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace prueba
