// Which report form prints a voucher, and the print settings of its type.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rutas.h"
#include "print/mod_global_impresion.h"
#include "session/mod_global.h"
#include "tests/print/impresion_prueba.h"

namespace prueba {
namespace {

// Fixture for the choice of form: a test plants form files in its folder and rows in TA_REPORTES,
// then compares both the returned path and the four copies' paths.
class NombreReporte : public PruebaImpresion {
 protected:
  std::string P(const std::string& nombre) const { return carpeta.Archivo(nombre); }
  // Takes the switch last because few tests set it, while NombreReporte itself wants it before the
  // array and the voucher id.
  std::string Nombre(const std::string& reporte, const std::string& id = "",
                     const std::string& interruptor = "") {
    // A marker in each slot shows up in a comparison if the call leaves that slot unwritten, and
    // no path of an earlier call in the same test can pass for a new one.
    archivos.fill("?");
    return ModGlobalImpresion::NombreReporte(reporte, interruptor, archivos, id);
  }
  void Reporte(const std::string& nombre, const char* a1, const char* a2 = "", const char* a3 = "",
               const char* a4 = "") {
    Fila("TA_REPORTES", {{"NOMBRE", nombre},
                         {"Archivo", a1},
                         {"Archivo2", a2},
                         {"Archivo3", a3},
                         {"Archivo4", a4}});
  }
  std::array<std::string, 4> archivos;
};

TEST_F(NombreReporte, LaFilaDeEsteEquipoGanaALaDelNombre) {
  for (const char* f : {"FC-A.rpt", "Propia.rpt", "Comun.rpt", "Comun2.rpt"}) Archivo(f, "x");
  // A row belongs to one computer's user when its name is that key, a bar and the report name.
  // "Propia" has no extension and still resolves to Propia.rpt.
  Reporte(clave + "|FC-A", "Propia", "", "Comun2.rpt");
  Reporte("FC-A", "Comun", "", "Comun2.rpt");
  EXPECT_EQ(Nombre("FC-A"), P("Propia.rpt"));
  // Each copy on its own: a blank one is the default form of the name.
  EXPECT_EQ(archivos, (std::array<std::string, 4>{P("Propia.rpt"), P("FC-A.rpt"), P("Comun2.rpt"),
                                                  P("FC-A.rpt")}));
  // With the switch set only the name's row counts; a blank copy repeats the one before.
  EXPECT_EQ(Nombre("FC-A", "", "X"), P("Comun.rpt"));
  // The second copy is blank and repeats Comun.rpt; the fourth is blank and repeats the third,
  // Comun2.rpt. FC-A.rpt exists too but is not used here, unlike in the call without the switch.
  EXPECT_EQ(archivos, (std::array<std::string, 4>{P("Comun.rpt"), P("Comun.rpt"), P("Comun2.rpt"),
                                                  P("Comun2.rpt")}));
}

// Without a TA_REPORTES row the search goes from the full report name, to the type alone, to the
// form of the type's system; the files are added in an order that shows each step.
TEST_F(NombreReporte, SinFilaElFormularioPorDefectoYSusReemplazos) {
  Archivo("FC.RPT", "x");
  EXPECT_EQ(Nombre("FC-A"), P("FC.RPT"));
  Archivo("fc-a.rpt", "x");  // found whatever the case of its name
  // Both FC.RPT and fc-a.rpt exist now, so this proves that the full name goes before the type.
  // The path comes back as the report name spells it, not as the file on disk does.
  EXPECT_EQ(Nombre("FC-A"), P("FC-A.rpt"));
  // The type is the part of the report name before the dash: IR belongs to Compras, so IR-OC ends
  // at CpteCompras.RPT.
  Fila("V_TA_CPTE", {{"CODIGO", "IR"}, {"Sistema", "Compras"}});
  Archivo("CpteCompras.RPT", "x");
  EXPECT_EQ(Nombre("IR-OC"), P("CpteCompras.RPT"));
  EXPECT_EQ(archivos[3], P("CpteCompras.RPT"));
  // Nothing at all: told, and the default form is returned all the same.
  operador.Responde(msg::OK, "No se encuentra el Archivo");
  EXPECT_EQ(Nombre("ND-B"), P("ND-B.rpt"));
  EXPECT_NE(
      operador.Ultimo().texto.find("Archivo " + P("ND-B.rpt") +
                                   " (ND-B) por favor verifique la configuración de Reportes"),
      std::string::npos)
      << operador.Ultimo().texto;
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al Operador");
}

TEST_F(NombreReporte, UnArchivoSinExtensionYUnaRutaDeWindows) {
  // Both forms exist, so the result shows that the row's form wins over the default NC-A.rpt.
  Archivo("Factura.rpt", "x");
  Archivo("NC-A.rpt", "x");
  Reporte("NC-A", "Factura");
  EXPECT_EQ(Nombre("NC-A"), P("Factura.rpt"));
  // The earlier row for NC-A has to go, or two rows would compete for the same name.
  Ejecutar("DELETE FROM TA_REPORTES");
  Reporte("NC-A", "C:\\Sistema\\Formularios\\NC-A.RPT");
  // The notice quotes the configured path as typed, backslashes and drive included, while the form
  // that is returned is the one in the local folder.
  operador.Responde(msg::OK, "No se encuentra el Archivo C:\\Sistema\\Formularios\\NC-A.RPT");
  EXPECT_EQ(Nombre("NC-A"), P("NC-A.rpt"));
}

// A form that is not found is told with the form taken in its place, the
// default form of the report's name, whether or not that one is there (the
// print then says so when it looks for it). With no form configured and none
// found, the form looked for is that default form itself.
TEST_F(NombreReporte, UnFormularioQueFaltaNombraElQueSeTomaEnSuLugar) {
  const struct {
    const char* archivo;    // the form of the report's row
    const char* reemplazo;  // the default form, written when not empty
    const char* faltante;   // the form the message names as missing
  } casos[] = {
      {"Propia", "NC-B.rpt", "Propia.rpt"}, {"Propia", "", "Propia.rpt"}, {"", "", "NC-B.rpt"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.archivo) + "|" + c.reemplazo);
    Ejecutar("DELETE FROM TA_REPORTES");
    // The folder lasts through the whole loop, so the form written by the first case would
    // otherwise still be there in the second, which needs it absent.
    std::filesystem::remove(P("NC-B.rpt"));
    if (*c.reemplazo) Archivo(c.reemplazo, "x");
    if (*c.archivo) Reporte("NC-B", c.archivo);
    operador.Responde(msg::OK, "No se encuentra el Archivo");
    // The same path is returned in all three cases; only the form named as missing changes.
    EXPECT_EQ(Nombre("NC-B"), P("NC-B.rpt"));
    const PromptMostrado aviso = operador.Ultimo();
    EXPECT_EQ(aviso.texto, "No se encuentra el Archivo " + P(c.faltante) +
                               " (NC-B) por favor verifique la configuración de Reportes\r\n"
                               " Se tomara en su lugar el formulario " +
                               P("NC-B.rpt"));
    EXPECT_EQ(aviso.titulo, "Aviso al Operador");
    EXPECT_EQ(aviso.botones, msg::OKOnly | msg::Critical);
  }
}

TEST_F(NombreReporte, LiquidacionDePagosConLaFilaDeOrdenesDePago) {
  Archivo("Liq.rpt", "x");
  Archivo("LiqOPG.rpt", "x");  // the blank copies' default form
  // The row is filed under OPG-X but the report asked for is LiqOPG: the payment settlement
  // borrows the payment order's row, whatever follows the dash.
  Reporte("OPG-X", "Liq");
  EXPECT_EQ(Nombre("LiqOPG"), P("Liq.rpt"));
  EXPECT_EQ(archivos[1], P("LiqOPG.rpt"));
}

TEST_F(NombreReporte, RemitoDeLetraREnLaCarpetaDeSuUnidad) {
  std::filesystem::create_directories(carpeta.Ruta() / "unidad");
  Archivo("RM-R.rpt", "x");
  Archivo("unidad/RM-R.rpt", "x");
  // The unit's code is stored padded and the voucher holds it as "12", so the match must ignore
  // the blanks.
  Fila("V_TA_UNIDADNEGOCIO", {{"CODIGO", "  12"}, {"ruta_reporte", P("unidad")}});
  Comprobante("RM", "000100000001R", "0", {{"UNEGOCIO", "12"}});
  EXPECT_EQ(Nombre("RM-R", "000100000001R"), P("RM-R.rpt")) << "the main print keeps its form";
  // The returned path and the first copy differ here, so code that prints the copies must read the
  // array and not assume that its first element equals the result.
  EXPECT_EQ(archivos[0], P("unidad/RM-R.rpt"));
  EXPECT_EQ(archivos[3], P("unidad/RM-R.rpt"));
}

// One electronic voucher: its date as yyyymmdd, the start setting as dd/mm/yyyy or blank, and the
// form expected from the electronic folder.
struct CasoElectronico {
  const char* fecha;   // Fecha_Cpte
  const char* inicio;  // setting FechaInicioeFacQR
  const char* forma;
};

class FormaElectronica : public NombreReporte,
                         public ::testing::WithParamInterface<CasoElectronico> {};

// An electronic row with a CAE sends the search to the electronic folder, where the form's name
// starts with an "e". FC-B.rpt also exists in the main folder, so a wrong choice would find a file
// and not be hidden by a missing one.
TEST_P(FormaElectronica, ConQrDesdeLaFechaDeInicio) {
  std::filesystem::create_directories(carpeta.Ruta() / "efactura");
  for (const char* f : {"FC-B.rpt", "efactura/eFC-B.RPT", "efactura/eFC-B_SINQR.RPT"})
    Archivo(f, "x");
  Ajuste("RUTA_FORMULARIOS_EFACTURA", P("efactura"));
  Ajuste("FechaInicioeFacQR", GetParam().inicio);
  Fila("V_MV_CPTE_ELECTRONICOS", {{"TC", "FC"},
                                  {"IdComprobante", "000100000001B"},
                                  {"CAE", "1"},
                                  {"Fecha_Cpte", GetParam().fecha}});
  EXPECT_EQ(Nombre("FC-B", "000100000001B"), P(std::string("efactura/") + GetParam().forma));
  EXPECT_EQ(archivos[2], P(std::string("efactura/") + GetParam().forma));
}

// The start day itself counts as with QR. A blank setting behaves as 1 March 2021: 28 February
// gets the _SINQR form and 1 March does not. The June case also fixes the day-month order, since
// 01/07/2024 read as 7 January would give it a QR.
INSTANTIATE_TEST_SUITE_P(Casos, FormaElectronica,
                         ::testing::Values(CasoElectronico{"20210228", "", "eFC-B_SINQR.RPT"},
                                           CasoElectronico{"20210301", "", "eFC-B.RPT"},
                                           CasoElectronico{"20240601", "01/07/2024",
                                                           "eFC-B_SINQR.RPT"},
                                           CasoElectronico{"20240701", "01/07/2024", "eFC-B.RPT"}));

// A text of two characters gives nothing; a relative path goes under PDV_HOME; a drive or network
// path stays as it is. A last part without an extension is taken as a folder and gets a closing
// slash, and the leading dot of ".img" does not count as an extension.
TEST(RutaCompleta, RutasDeLaConfiguracion) {
  VariableEntorno home{"PDV_HOME", "/opt/pdv"};
  EXPECT_EQ(ModGlobalImpresion::RutaCompleta("ab"), "");
  EXPECT_EQ(ModGlobalImpresion::RutaCompleta("logo.jpg"), "/opt/pdv/logo.jpg");
  EXPECT_EQ(ModGlobalImpresion::RutaCompleta("C:\\imagenes\\logo.jpg"), "C:\\imagenes\\logo.jpg");
  EXPECT_EQ(ModGlobalImpresion::RutaCompleta("\\\\SRV\\img\\logo.jpg"), "\\\\SRV\\img\\logo.jpg");
  EXPECT_EQ(ModGlobalImpresion::RutaCompleta("img"), "/opt/pdv/img/");
  EXPECT_EQ(ModGlobalImpresion::RutaCompleta(".img"), "/opt/pdv/.img/");
  EXPECT_EQ(ModGlobalImpresion::RutaCompleta("/srv/img"), "/srv/img/");
}

class ImpresoraDeTipo : public PruebaImpresion {
 protected:
  // The user is a Variant because a NULL there marks the row common to all users, which is not the
  // same as an empty text.
  void Configura(const Variant& usuario, const char* impresora, const char* copias,
                 const char* lineas, const char* destino) {
    Fila("TA_CONFIG_IMP_CPTE", {{"TC", "FC"},
                                {"LETRA", "A"},
                                {"USUARIO", usuario},
                                {"impresora", impresora},
                                {"CantCopias", copias},
                                {"CantLineas", lineas},
                                {"DestinoDefault", destino}});
  }
  // The starting values are chosen to be told apart from what the call writes: one copy and "sin
  // cambio" show whether an output was set or left alone.
  struct Leido {
    std::string impresora, destino = "sin cambio";
    int16_t copias = 1, lineas = 0;
  };
  // An empty key reads for this computer's own user; another user's key can be given in its place.
  Leido Lee(const std::string& clave_ = "") {
    Leido l;
    ModGlobal::ObtieneImpresoraComprobante("FC", "A", l.impresora, l.copias, l.lineas, l.destino,
                                           clave_);
    return l;
  }
};

TEST_F(ImpresoraDeTipo, LaFilaDeEsteUsuarioYLaComun) {
  Configura(Variant::Nulo(), " Comun|LPT1 ", "2", "60", " Impresora ");
  Configura(Variant(clave), "Propia", "3", "30", "Pantalla");
  Leido l = Lee();
  EXPECT_EQ(l.impresora, "Propia");
  EXPECT_EQ(l.copias, 3);
  EXPECT_EQ(l.destino, "Pantalla");
  // This user has no row, so the common one is taken; its printer and destination come back
  // without the blanks around them.
  l = Lee("OTRA|maria");
  EXPECT_EQ(l.impresora, "Comun|LPT1");
  EXPECT_EQ(l.copias, 2);
  EXPECT_EQ(l.lineas, 60);
  EXPECT_EQ(l.destino, "Impresora");
}

// With no row the copies drop from 1 to 0, but the destination keeps the caller's value, so a
// caller must set its default before the call.
TEST_F(ImpresoraDeTipo, SinFilaNiCopiasNiImpresora) {
  const Leido l = Lee();
  EXPECT_EQ(l.impresora, "");
  EXPECT_EQ(l.copias, 0);
  EXPECT_EQ(l.lineas, 0);
  EXPECT_EQ(l.destino, "sin cambio");
}

// Halves round to the even number: 2.5 gives 2 and 3.5 gives 4. Text after the number is ignored,
// and text with no number in front counts as 0.
TEST_F(ImpresoraDeTipo, LasCopiasSeLeenDelNumeroInicial) {
  for (const auto& [texto, copias] : std::vector<std::pair<const char*, int>>{
           {"", 0}, {"2.5", 2}, {"3.5", 4}, {"3 copias", 3}, {"copias", 0}}) {
    Ejecutar("DELETE FROM TA_CONFIG_IMP_CPTE");
    Configura(Variant::Nulo(), "", texto, "", "");
    EXPECT_EQ(Lee().copias, copias) << texto;
  }
  Ejecutar("DELETE FROM TA_CONFIG_IMP_CPTE");
  // The copies are an int16_t, whose top is 32767, so 99999 raises the overflow message and is not
  // cut down to a wrong count.
  Configura(Variant::Nulo(), "", "99999", "", "");
  operador.Responde(msg::Abort, "Desbordamiento");
  Lee();
}

}  // namespace
}  // namespace prueba
