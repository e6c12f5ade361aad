// Helpers of the mail form: HTML body and colours, file names from
// addresses, WhatsApp numbers and links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "mail/email_aux.h"
#include "mail/frm_enviar.h"
#include "mail/stuff3.h"
#include "platform/prompter_guion.h"
#include "print/cls_reportes.h"
#include "support/carpeta_temporal.h"

namespace {

TEST(EmailAux, CuerpoHtmlEscapaYSaltaLineas) {
  EXPECT_EQ(eMailAux::CuerpoHTML("Hola\r\nchau"), "<HTML><BODY>Hola<BR>\nchau</BODY></HTML>");
  EXPECT_EQ(eMailAux::CuerpoHTML("a\nb"), "<HTML><BODY>a<BR>\nb</BODY></HTML>");
  EXPECT_EQ(
      eMailAux::CuerpoHTML("<script>\"x\" & 'y'</script>"),
      "<HTML><BODY>&lt;script&gt;&quot;x&quot; &amp; &#39;y&#39;&lt;/script&gt;</BODY></HTML>");
}

// A report the engine cannot export: the error box with abort, retry and
// ignore; Retry exports again, any other answer gives up, with no file.
TEST(EmailAux, ExportarArchivoReintentaOAbandona) {
  CarpetaTemporal carpeta("exporta");
  const std::string reporte = carpeta.Archivo("roto.rpt");
  std::ofstream(reporte) << "esto no es un formulario";
  const std::string destino = carpeta.Archivo("salida.pdf");
  const std::vector<int> respuestas[] = {{msg::Abort}, {msg::Retry, msg::Ignore}};
  for (const std::vector<int>& rs : respuestas) {
    PrompterGuion op;
    for (int r : rs)
      op.Responde(r, "Ha ocurrido el siguiente error al intentar exportar el Archivo");
    const Resultado r =
        eMailAux::ExportarArchivo(gReportes(), op, reporte, destino, eMailAux::kFormatoPdf);
    EXPECT_FALSE(r);
    EXPECT_TRUE(op.SinPendientes());
    ASSERT_EQ(op.Mostrados().size(), rs.size());
    for (const PromptMostrado& m : op.Mostrados()) {
      EXPECT_EQ(m.titulo, "ExportarArchivo");
      EXPECT_EQ(m.botones & 7, msg::AbortRetryIgnore);
      EXPECT_EQ(m.botones & 0x70, msg::Question);
    }
    EXPECT_FALSE(std::filesystem::exists(destino));
  }
}

// The export of a report without questions: a report that is not there is
// told by its path; a report the engine cannot export writes nothing and
// asks nothing.
TEST(EmailAux, ExportaReporteSinPreguntar) {
  CarpetaTemporal carpeta("exportasilencio");
  const std::string destino = carpeta.Archivo("salida.pdf");
  PrompterGuion op;
  const std::string falta = carpeta.Archivo("no-esta.rpt");
  op.Responde(msg::OK, "No se encontró el Reporte: \r\n" + falta);
  EXPECT_FALSE(stuff3::ExportaReporte(gReportes(), op, falta, destino, eMailAux::kFormatoPdf));
  EXPECT_TRUE(op.SinPendientes());
  ASSERT_EQ(op.Mostrados().size(), 1u);
  EXPECT_EQ(op.Ultimo().texto, "No se encontró el Reporte: \r\n" + falta);
  EXPECT_EQ(op.Ultimo().titulo, "Aviso al Operador!!!");
  EXPECT_EQ(op.Ultimo().botones & 0x70, msg::Information);

  const std::string roto = carpeta.Archivo("roto.rpt");
  std::ofstream(roto) << "esto no es un formulario";
  EXPECT_FALSE(stuff3::ExportaReporte(gReportes(), op, roto, destino, eMailAux::kFormatoPdf));
  EXPECT_EQ(op.Mostrados().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(destino));
}

TEST(EmailAux, ColoresYFormatos) {
  const std::pair<const char*, const char*> casos[] = {
      {"255", "#FF0000"},      {"65280", "#00FF00"},    {"16711680", "#0000FF"}, {"0", "#000000"},
      {"16777215", "#FFFFFF"}, {"16777216", "#000000"}, {"no", "#000000"}};
  for (const auto& [n, h] : casos) {
    EXPECT_EQ(eMailAux::ColorHTML(n), h) << n;
    EXPECT_EQ(FrmEnviar::ColorARGB(n), h) << n;
  }
  // The format names the report engine is given, by code.
  const std::pair<long, const char*> nombres[] = {{31, "PDF"}, {22, "HTML"}, {15, "RTF"},
                                                  {25, "XLS"}, {7, "RPT"},   {0, ""}};
  for (const auto& [c, n] : nombres) EXPECT_EQ(eMailAux::NombreFormato(c), n) << c;
  EXPECT_EQ(eMailAux::CodigoFormato(" pdf "), 31);
  EXPECT_EQ(eMailAux::CodigoFormato("Htm"), 22);
  EXPECT_EQ(eMailAux::CodigoFormato("RTF"), 15);
  EXPECT_EQ(eMailAux::CodigoFormato("XLS"), 25);
  EXPECT_EQ(eMailAux::CodigoFormato("RPT"), 7);
  EXPECT_EQ(eMailAux::CodigoFormato("DOC"), 0);
}

TEST(EmailAux, NombresDeArchivoDesdeDirecciones) {
  std::string v = "logo%20azul%2Bverde.png";
  EXPECT_EQ(eMailAux::GetStringFile(v, true), "logo_azul+verde.png");
  EXPECT_EQ(v, "logo azul+verde.png");
  v = "a+b";
  EXPECT_EQ(eMailAux::GetStringFile(v, true), "a_b");
  EXPECT_EQ(v, "a b");
  v = "%2541";
  EXPECT_EQ(eMailAux::GetStringFile(v, false), "%41");
  v = "caf%C3%A9/x";  // each escape is one byte, one character of the code page
  EXPECT_EQ(eMailAux::GetStringFile(v, false), "cafÃ©\\x");
  v = "caf%E9";  // a byte of its own is the code page's character
  EXPECT_EQ(eMailAux::GetStringFile(v, false), "café");
  EXPECT_EQ(v, "café");
  v = "100%";  // a lone "%" stays, no error
  EXPECT_EQ(eMailAux::GetStringFile(v, false), "100%");
  EXPECT_EQ(eMailAux::NombreArchivoDeUrl("sin-barra"), "");
  EXPECT_EQ(eMailAux::NombreArchivoDeUrl("http://x/a/"), "");
  EXPECT_EQ(eMailAux::NombreArchivoDeUrl("http://x/a/mi%20foto.jpg"), "mi_foto.jpg");
}

TEST(EmailAux, NumerosYEnlacesDeWhatsapp) {
  const std::pair<const char*, const char*> numeros[] = {
      {"11 4444-5555", "+5491144445555"},     {"011 15-4444-5555", "+5491144445555"},
      {"54 11 4444 5555", "+5491144445555"},  {"+54 9 11 4444-5555", "+5491144445555"},
      {"549 351 555 6666", "+5493515556666"}, {"  - / ", ""},
  };
  for (const auto& [typed, intl] : numeros)
    EXPECT_EQ(eMailAux::NumeroWhatsapp(typed), intl) << typed;
  EXPECT_EQ(eMailAux::NumeroWhatsappRegistro("11 4444-55/55"), "1144445555");
  EXPECT_EQ(eMailAux::EnlaceWhatsapp("+5491144445555", "Hola José\r\n50% & más #1+"),
            "https://api.whatsapp.com/send?phone=%2B5491144445555"
            "&text=Hola%20Jos%C3%A9%0D%0A50%25%20%26%20m%C3%A1s%20%231%2B");
}

}  // namespace
