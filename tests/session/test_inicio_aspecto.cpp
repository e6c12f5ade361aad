// The common look of forms, the sales screen's status bar, and the two ways
// a form remembers how it was left: the form values file in the temporary
// folder and the per-user rows of TA_CONFIG_FORM.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/cls_ini.h"
#include "platform/cls_sistema.h"
#include "platform/encoding.h"
#include "platform/forms/formulario.h"
#include "platform/forms/host_sin_pantalla.h"
#include "session/mod_global_formularios.h"
#include "tests/session/sesion_bd.h"

namespace fs = std::filesystem;

namespace {

using prueba::PruebaSesion;
using prueba::VariableEntorno;

// A form with one control of every kind the two mechanisms keep.
class FrmPrueba : public Formulario {
 public:
  explicit FrmPrueba(const std::string& nombre = "FrmPrueba") : Formulario(nombre) {
    Move(1200, 900, 6000, 4500);
    Agrega(TipoControl::TextBox, "txtNombre").SetDataField("Nombre");
    AgregaElemento(TipoControl::TextBox, "Txtfields", 0).SetDataField("Codigo");
    AgregaElemento(TipoControl::TextBox, "Txtfields", 3).SetDataField("Domicilio");
    Agrega(TipoControl::CheckBox, "chkActivo").SetDataField("Activo");
    Agrega(TipoControl::OptionButton, "optA");
    Agrega(TipoControl::OptionButton, "optB");
    Agrega(TipoControl::ComboBox, "cboIva")
        .SetStyle(2)
        .AddItem("Responsable Inscripto")
        .AddItem("Consumidor Final")
        .AddItem("Exento");
    Agrega(TipoControl::Label, "lblTitulo").SetCaption("no se guarda");
    Control& lista = Agrega(TipoControl::ListView, "lvwDatos");
    lista.AgregaColumna({"Código", 900, 1});
    lista.AgregaColumna({"Descripción", 3000, 2});
  }
  void Llena() {
    Ctrl("txtNombre").SetText("  José O'Brien  ");
    Ctrl("Txtfields", 0).SetText("C-1");
    Ctrl("Txtfields", 3).SetText("Av. Siempreviva 742");
    Ctrl("chkActivo").SetValue(1);
    Ctrl("optB").SetValue(1);
    Ctrl("cboIva").SetListIndex(2);
  }
  void Vacia() {
    Ctrl("txtNombre").SetText("");
    Ctrl("Txtfields", 0).SetText("");
    Ctrl("Txtfields", 3).SetText("");
    Ctrl("chkActivo").SetValue(0);
    Ctrl("optA").SetValue(1);
    Ctrl("cboIva").SetListIndex(-1);
  }
};

class Aspecto : public PruebaSesion {
 protected:
  void SetUp() override {
    PruebaSesion::SetUp();
    // A temporary folder of this test's own (set after the shared template
    // database was made in the real one): the forms' values files go there.
    std::filesystem::create_directories(carpeta.Archivo("tmp"));
    temporal.emplace("TMPDIR", carpeta.Archivo("tmp"));
    operadorAnterior = gUsuarioActual;
    gUsuarioActual.clear();
  }
  void TearDown() override {
    gUsuarioActual = operadorAnterior;
    temporal.reset();
    PruebaSesion::TearDown();
  }
  std::string Leer(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::optional<VariableEntorno> temporal;
  std::string operadorAnterior;
  HostSinPantalla host;
};

TEST_F(Aspecto, BarraDeEstadoSeLlenaUnaVezYCreaLaCaja) {
  Formulario f("FrmMvTrakos");
  Control& barra = f.Agrega(TipoControl::StatusBar, "sbStatusBar");
  for (const char* k : {"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "MENSAJE"})
    barra.AgregaPanel({k, "", "", 1440});
  ModGlobalFormularios::FijaVersionPrograma(2, 5, 17);
  gCaja = "";
  ModGlobalFormularios::ActualizaBarraEstado(barra, "Bienvenido");
  EXPECT_EQ(barra.Panel("MENSAJE").Text, "Bienvenido");
  EXPECT_EQ(barra.Panel("SERVER").Text, "Srv: ");
  EXPECT_EQ(barra.Panel("USUARIO").Text, "Uid: ana");
  EXPECT_EQ(barra.Panel("BASEDEDATOS").Text, "Db: " + archivo);
  EXPECT_EQ(barra.Panel("BASEDEDATOS").ToolTipText, "Db: " + archivo);
  EXPECT_EQ(barra.Panel("VERSION").Text, "V.2.5.17");
  // A till without a row is created with its name.
  EXPECT_EQ(gCaja, "1");
  EXPECT_EQ(barra.Panel("CAJA").Text, "1 CAJA 1");
  EXPECT_EQ(barra.Panel("CAJA").ToolTipText, "1 CAJA 1");
  EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_CAJAS WHERE IDCAJAS = '   1'").ComoTexto(),
            "CAJA 1");

  // Filled once: a second call changes only the message...
  Ejecutar("UPDATE V_TA_CAJAS SET DESCRIPCION = 'MOSTRADOR'");
  ModGlobalFormularios::ActualizaBarraEstado(barra, "");
  EXPECT_EQ(barra.Panel("MENSAJE").Text, "");
  EXPECT_EQ(barra.Panel("CAJA").Text, "1 CAJA 1");
  // ...until the caller empties the server panel.
  barra.SetPanelText("SERVER", "");
  gCaja = "   1";
  ModGlobalFormularios::ActualizaBarraEstado(barra, "");
  EXPECT_EQ(barra.Panel("CAJA").Text, "   1 MOSTRADOR");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_TA_CAJAS").ComoEntero(), 1);

  // A bar without some panels gets the others.
  Formulario g("FrmOtro");
  Control& corta = g.Agrega(TipoControl::StatusBar, "sb");
  corta.AgregaPanel({"USUARIO", "", "", 1440});
  ModGlobalFormularios::ActualizaBarraEstado(corta, "x");
  EXPECT_EQ(corta.Panel("USUARIO").Text, "Uid: ana");
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(Aspecto, PielElegidaPorUsuarioYBase) {
  FrmPrueba f;
  Control& piel = f.Agrega(TipoControl::PictureBox, "SkinFramework1");
  const std::string carpetaPrograma = carpeta.Ruta().string() + "/";
  struct Caso {
    const char* valor;  // nullptr: no key
    std::string etiqueta;
  };
  const Caso casos[] = {
      {nullptr, "Styles/iTunes|Normalitunes.ini"}, {"1", "Styles/Vista.cjstyles|"},
      {"2.4", "Styles/WinXP.Luna.cjstyles|"},      {"3", "Styles/WinXP.Royale.cjstyles|"},
      {"9", "Styles/Office2007.cjstyles|"},        {"azul", "Styles/Office2007.cjstyles|"},
      {"1e30", "Styles/Office2007.cjstyles|"},
  };
  const std::string seccion = ModGlobalFormularios::SeccionSkin();
  EXPECT_EQ(seccion,
            MayusculasUtf8(gEquipo().NombreUsuario()) + "_" + MayusculasUtf8(archivo) + "Styles");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.etiqueta);
    if (c.valor) {
      ASSERT_TRUE(gIni().GrabaValor("RM512qt.INI", seccion, "Styles", c.valor));
    }
    ModGlobalFormularios::AplicaSkin(f);
    EXPECT_EQ(piel.Tag(), carpetaPrograma + c.etiqueta);
  }
  // Another database keeps its own choice.
  gDB().gDBName = "otra";
  ModGlobalFormularios::AplicaSkin(f);
  EXPECT_EQ(piel.Tag(), carpetaPrograma + "Styles/iTunes|Normalitunes.ini");
}

TEST_F(Aspecto, EstiloDeLasBarras) {
  Formulario f("FrmConBarras");
  Control& barra = f.Agrega(TipoControl::Toolbar, "TBarRep1");
  gFlatToolbars = Variant(1);
  ModGlobalFormularios::AplicaIconoYEstilo(f);
  EXPECT_EQ(barra.Style(), 1);
  Formulario mdi("FrmMDI");
  Control& otra = mdi.Agrega(TipoControl::Toolbar, "Kivbar1");
  ModGlobalFormularios::AplicaIconoYEstilo(mdi);
  EXPECT_EQ(otra.Style(), 0);
}

// The window icon: the program's icon resource; without it, the file
// "pelvaro.ico" of the current folder when there is one; else the design
// icon. The main window ("FrmMDI") takes it too.
TEST_F(Aspecto, IconoDelRecursoOElArchivoDeLaCarpetaActual) {
  const std::filesystem::path antes = std::filesystem::current_path();
  std::filesystem::create_directories(carpeta.Archivo("actual"));
  std::filesystem::current_path(carpeta.Archivo("actual"));
  const std::string archivo = (std::filesystem::current_path() / "pelvaro.ico").string();
  const struct {
    bool recurso;    // the program carries the icon
    bool enCarpeta;  // "pelvaro.ico" in the current folder
    std::string icono;
  } casos[] = {{true, true, "recurso:ICONPELVARO"},
               {true, false, "recurso:ICONPELVARO"},
               {false, true, archivo},
               {false, false, ""}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.recurso ? "resource" : "no resource") +
                 (c.enCarpeta ? ", file" : ", no file"));
    host.FijaIconos(c.recurso ? std::vector<std::string>{"ICONPELVARO"}
                              : std::vector<std::string>{});
    std::filesystem::remove("pelvaro.ico");
    if (c.enCarpeta) std::ofstream("pelvaro.ico") << "ico";
    for (const char* nombre : {"FrmAlgo", "FrmMDI"}) {
      Formulario f(nombre);
      ModGlobalFormularios::AplicaIconoYEstilo(f);
      EXPECT_EQ(f.Icono(), c.icono) << nombre;
    }
  }
  std::filesystem::current_path(antes);
}

TEST_F(Aspecto, ArchivoDeValoresIdaYVuelta) {
  FrmPrueba f;
  f.Llena();
  const std::string largo(300, 'x');
  f.Ctrl("Txtfields", 3).SetText(largo);
  ModGlobalFormularios::GuardaValoresFormulario(f, "");
  const std::string ruta = ModGlobalFormularios::ArchivoValoresFormulario(f, "");
  EXPECT_EQ(ruta, carpeta.Archivo("tmp/FrmPrueba.PRM"));

  // Records of 281 bytes, Windows-1252, one per control kept, then the position.
  const std::string datos = Leer(ruta);
  ASSERT_EQ(datos.size(), 281u * 11);
  EXPECT_EQ(datos.substr(0, 25), "txtNombre" + std::string(16, ' '));
  EXPECT_EQ(datos.substr(25, 16), Utf8ACp1252("  José O'Brien  "));
  EXPECT_EQ(datos.substr(279, 2), "\r\n");
  EXPECT_EQ(datos.substr(281, 11), "Txtfields0 ");
  EXPECT_EQ(datos.substr(281 * 6 + 25, 1), "2");  // cboIva
  EXPECT_EQ(datos.substr(281 * 4 + 25, 5), "Falso");
  EXPECT_EQ(datos.substr(281 * 5 + 25, 9), "Verdadero");
  EXPECT_EQ(datos.substr(281 * 10, 6), "Height");
  struct stat st {};
  ASSERT_EQ(stat(ruta.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);

  FrmPrueba g;
  g.Move(0, 0, 100, 100);
  ModGlobalFormularios::RestauraValoresFormulario(g, "");
  EXPECT_EQ(g.Ctrl("txtNombre").Text(), "José O'Brien");
  EXPECT_EQ(g.Ctrl("Txtfields", 0).Text(), "C-1");
  EXPECT_EQ(g.Ctrl("Txtfields", 3).Text(), std::string(254, 'x'));
  EXPECT_EQ(g.Ctrl("chkActivo").Value(), 1);
  EXPECT_EQ(g.Ctrl("optA").Value(), 0);
  EXPECT_EQ(g.Ctrl("optB").Value(), 1);
  EXPECT_EQ(g.Ctrl("cboIva").ListIndex(), 2);
  EXPECT_EQ(g.Left(), 1200);
  EXPECT_EQ(g.Top(), 900);
  EXPECT_EQ(g.Width(), 6000);
  EXPECT_EQ(g.Height(), 4500);

  // One control alone; the position comes back too.
  g.Vacia();
  g.Move(10, 10);
  ModGlobalFormularios::RestauraValoresFormulario(g, "", "CHKACTIVO");
  EXPECT_EQ(g.Ctrl("chkActivo").Value(), 1);
  EXPECT_EQ(g.Ctrl("txtNombre").Text(), "");
  EXPECT_EQ(g.Left(), 1200);
}

TEST_F(Aspecto, ArchivoDeValoresBordesYPantalla) {
  // Never saved: an empty file is left and only the screen corrections apply.
  host.SetPantalla(1024 * 15, 768 * 15);
  FrmPrueba f("FrmNuevo");
  f.Move(-300, 20000, 20000, 500);
  ModGlobalFormularios::RestauraValoresFormulario(f, "");
  EXPECT_TRUE(fs::exists(carpeta.Archivo("tmp/FrmNuevo.PRM")));
  EXPECT_EQ(fs::file_size(carpeta.Archivo("tmp/FrmNuevo.PRM")), 0u);
  EXPECT_EQ(f.Left(), 0);
  EXPECT_EQ(f.Top(), 0);
  EXPECT_EQ(f.Width(), 1024 * 15);
  EXPECT_EQ(f.Height(), 500);

  // A fixed dialog gets its place back but not its size; a suffix keeps no place.
  FrmPrueba d("FrmDialogo");
  d.Move(3000, 2000, 5000, 3000);
  ModGlobalFormularios::GuardaValoresFormulario(d, "");
  ModGlobalFormularios::GuardaValoresFormulario(d, "_b");
  EXPECT_EQ(fs::file_size(carpeta.Archivo("tmp/FrmDialogo_b.PRM")), 281u * 7);
  d.SetBorderStyle(3);
  d.Move(0, 0, 7000, 3500);
  ModGlobalFormularios::RestauraValoresFormulario(d, "");
  EXPECT_EQ(d.Left(), 3000);
  EXPECT_EQ(d.Width(), 7000);

  // A name taken by a link is never written through.
  const std::string ajeno = carpeta.Archivo("ajeno.txt");
  std::ofstream(ajeno) << "intacto";
  fs::create_symlink(ajeno, carpeta.Archivo("tmp/FrmEnlace.PRM"));
  FrmPrueba e("FrmEnlace");
  e.Llena();
  ModGlobalFormularios::GuardaValoresFormulario(e, "");
  EXPECT_EQ(Leer(ajeno), "intacto");
}

// The values file belongs to the computer's account, in its temporary
// folder, not to the signed-in operator: what one cashier leaves another
// finds, and nothing of it goes to the program folder.
TEST_F(Aspecto, ArchivoDeValoresDeLaCuentaEnSuCarpetaTemporal) {
  gUsuarioActual = "ana";
  FrmPrueba f;
  f.Move(1500, 900, 6000, 4500);
  ModGlobalFormularios::GuardaValoresFormulario(f, "");
  EXPECT_EQ(ModGlobalFormularios::ArchivoValoresFormulario(f, ""),
            carpeta.Archivo("tmp/FrmPrueba.PRM"));
  gUsuarioActual = "JUAN PEREZ";
  EXPECT_EQ(ModGlobalFormularios::ArchivoValoresFormulario(f, ""),
            carpeta.Archivo("tmp/FrmPrueba.PRM"));
  FrmPrueba g;
  g.Move(0, 0, 6000, 4500);
  ModGlobalFormularios::RestauraValoresFormulario(g, "");
  EXPECT_EQ(g.Left(), 1500);
  for (const auto& e : fs::directory_iterator(carpeta.Ruta()))
    EXPECT_NE(e.path().extension(), ".PRM") << e.path();
}

// A stored number beyond what a position holds (a damaged file or row) is an
// error of the restore, which then stops: the form keeps its place.
TEST_F(Aspecto, UnaPosicionGuardadaFueraDeRangoNoSeAplica) {
  FrmPrueba f;
  ModGlobalFormularios::GuardaValoresFormulario(f, "");
  const std::string ruta = ModGlobalFormularios::ArchivoValoresFormulario(f, "");
  std::string datos = Leer(ruta);
  ASSERT_EQ(datos.substr(281 * 7, 3), "Top");
  datos.replace(281 * 7 + 25, 11, "99999999999");
  std::ofstream(ruta, std::ios::binary | std::ios::trunc) << datos;
  FrmPrueba g;
  g.Move(300, 200, 6000, 4500);
  ModGlobalFormularios::RestauraValoresFormulario(g, "");
  EXPECT_EQ(g.Top(), 200);
  EXPECT_EQ(g.Left(), 300);

  gUsuarioActual = "ANA";
  ModGlobalFormularios::GuardaConfigFormulario(f, "");
  Ejecutar("UPDATE TA_CONFIG_FORM SET VALOR = '1e30' WHERE PROPIEDAD = 'Top'");
  FrmPrueba h;
  h.Move(300, 200, 6000, 4500);
  ModGlobalFormularios::CargaConfigFormulario(h, "");
  EXPECT_EQ(h.Top(), 200);
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(Aspecto, FilasPorUsuarioIdaYVuelta) {
  gUsuarioActual = "ANA";
  FrmPrueba f;
  f.Llena();
  f.Ctrl("lvwDatos").ColumnHeaders()[1].Width = 4321;
  f.Ctrl("lvwDatos").ColumnHeaders()[1].Position = 1;
  f.Ctrl("lvwDatos").ColumnHeaders()[0].Position = 2;
  f.SetBorderStyle(2);
  ModGlobalFormularios::GuardaConfigFormulario(f, "");
  // Txtfields(0) bound to Codigo has no row; the list view has two per column.
  EXPECT_EQ(
      Valor("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO = 'FrmPrueba'").ComoEntero(),
      6 + 4 + 4);
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIG_FORM WHERE NOMBRE = 'txtNombre'").ComoTexto(),
            "  José O'Brien  ");

  FrmPrueba g;
  g.Vacia();
  g.Ctrl("Txtfields", 0).SetText("queda");
  g.Move(0, 0, 100, 100);
  ModGlobalFormularios::CargaConfigFormulario(g, "");
  EXPECT_EQ(g.Ctrl("txtNombre").Text(), "José O'Brien");
  EXPECT_EQ(g.Ctrl("Txtfields", 0).Text(), "queda");
  EXPECT_EQ(g.Ctrl("Txtfields", 3).Text(), "Av. Siempreviva 742");
  EXPECT_EQ(g.Ctrl("chkActivo").Value(), 1);
  EXPECT_EQ(g.Ctrl("optB").Value(), 1);
  EXPECT_EQ(g.Ctrl("cboIva").ListIndex(), 2);
  EXPECT_EQ(g.Ctrl("lvwDatos").ColumnHeaders()[1].Width, 4321);
  EXPECT_EQ(g.Ctrl("lvwDatos").ColumnHeaders()[0].Position, 2);
  EXPECT_EQ(g.Left(), 1200);
  EXPECT_EQ(g.Width(), 6000);

  // Another user finds nothing; a suffix with "@" is shared by everybody.
  gUsuarioActual = "LUIS";
  FrmPrueba h;
  ModGlobalFormularios::CargaConfigFormulario(h, "");
  EXPECT_EQ(h.Ctrl("txtNombre").Text(), "");
  f.Ctrl("cboIva").SetListIndex(0);
  ModGlobalFormularios::GuardaConfigFormulario(f, "@Todos");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO = 'FrmPrueba@Todos' AND "
                  "TRIM(USUARIO) = ''")
                .ComoEntero(),
            10);
  gUsuarioActual = "ANA";
  FrmPrueba k;
  k.Ctrl("cboIva").SetListIndex(1);
  ModGlobalFormularios::CargaConfigFormulario(k, "@Todos");
  EXPECT_EQ(k.Ctrl("txtNombre").Text(), "José O'Brien");
  // A stored index 0 leaves the combo as it was.
  EXPECT_EQ(k.Ctrl("cboIva").ListIndex(), 1);

  // Saving one control replaces only its rows; a fixed border keeps its size.
  f.Ctrl("chkActivo").SetValue(0);
  ModGlobalFormularios::GuardaConfigFormulario(f, "", "chkActivo");
  FrmPrueba m;
  m.SetBorderStyle(1);
  m.Move(0, 0, 100, 100);
  ModGlobalFormularios::CargaConfigFormulario(m, "");
  EXPECT_EQ(m.Ctrl("chkActivo").Value(), 0);
  EXPECT_EQ(m.Ctrl("txtNombre").Text(), "José O'Brien");
  EXPECT_EQ(m.Left(), 1200);
  EXPECT_EQ(m.Width(), 100);
  EXPECT_TRUE(operador.Mostrados().empty());
}

}  // namespace
