// The article upkeep form driven by keys, offscreen, against a database
// built from schema/ and the local stand-in of the supplier's services.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "articles/ficha_articulo.h"
#include "articles/frm_art_alta.h"
#include "articles/frm_datos_imagen.h"
#include "articles/simulador/simulador_articulos.h"
#include "data/procedimientos.h"
#include "data/sqlite_backend.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_frmcons3.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_ini.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/forms/grilla.h"
#include "platform/forms/host_sin_pantalla.h"
#include "platform/forms/tipos_formulario.h"
#include "platform/lanzador_procesos.h"
#include "platform/rutas.h"
#include "prueba_articulos.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "support/planes_consulta.h"

namespace fs = std::filesystem;

namespace {

class FormArticulos : public PruebaArticulos {
 protected:
  void SetUp() override {
    PruebaArticulos::SetUp();
    sim.CargaDemo();
    std::string error;
    ASSERT_TRUE(sim.Inicia(0, error)) << error;
    ajustes.wsArticulos = sim.UrlArticulos();
    ajustes.wsImagenes = sim.UrlImagenes();
    ajustes.listaPrecios = "1";
    ajustes.piva = TipoImporte(21);
    Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVA', '21')");
    Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVAREC', '10,5')");
  }
  void Tipea(FrmArtAlta& f, const std::string& campo, const std::string& texto) {
    ASSERT_TRUE(f.Campo(campo).SetFocus()) << campo;
    f.Campo(campo).SetText("");
    f.Escribe(texto);
    f.PulsaTecla(tecla::Enter);
  }
  HostSinPantalla host;
  SimuladorArticulos sim;
};

// A picture downloaded for an article is only shown: no TMP_ file stays
// behind in the pictures folder, whether the article is then stored or not.
TEST_F(FormArticulos, CancelarNoDejaLaImagenDescargada) {
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  Tipea(f, "Codigo", "7790001000012");
  ASSERT_EQ(f.Ctrl("lblMensaje").Caption(), "Imagen descargada con exito...");
  EXPECT_FALSE(f.Ctrl("PicLogo").Picture().empty());
  EXPECT_FALSE(fs::exists(carpeta.Archivo("IMAGENES/TMP_.jpg")));
  EXPECT_FALSE(fs::exists(carpeta.Archivo("IMAGENES/TMP_7790001000012.png")));
  f.Ctrl("CmdCancelar").Click();
  EXPECT_FALSE(f.pAceptar);
  EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 0);
}

TEST_F(FormArticulos, AltaDesdeBaseMaestraConImagenYCambioDePrecio) {
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  EXPECT_EQ(f.Ctrl("ChkBaseMaestra").Value(), 1);
  Tipea(f, "Codigo", "7790001000012");
  EXPECT_EQ(f.Campo("Descripcion").Text(), "YERBA MATE SUAVE 1 KG");
  EXPECT_EQ(f.Ctrl("TxtDesc", 0).Text(), "ALMACEN");
  EXPECT_EQ(f.Ctrl("TxtDesc", 1).Text(), "LA HOJA");
  EXPECT_EQ(f.Ctrl("lblMensaje").Caption(), "Imagen descargada con exito...");
  // The downloaded picture is shown, not taken as the article's picture.
  EXPECT_TRUE(f.ImagenActual().empty());
  EXPECT_FALSE(f.Ctrl("PicLogo").Picture().empty());
  // The look-up of the master base made the rubro, brand and unit codes.
  EXPECT_EQ(Cuenta("V_TA_RUBROS"), 1);
  EXPECT_EQ(f.Campo("IdRubro").Text(),
            Valor("SELECT TRIM(IDRUBRO) FROM V_TA_RUBROS WHERE DESCRIPCION = 'ALMACEN'"));

  Tipea(f, "Costo", "100");
  Tipea(f, "Utl_P1", "30");
  EXPECT_EQ(f.Campo("Precio").Text(), "130,00");
  // The article's picture is a file the operator chooses.
  op.RespondeArchivo(Imagen("yerba.png", 640, 480));
  f.Pulsa(f.Ctrl("CmdBuscar1"));
  EXPECT_FALSE(f.ImagenActual().empty());
  f.PulsaTecla(tecla::F2);
  EXPECT_FALSE(f.HuboError());
  EXPECT_TRUE(f.pAceptar);
  EXPECT_EQ(f.CodArtNuevo, "1");
  EXPECT_EQ(f.Ctrl("LblProceso").Caption(), "Se ha grabado correctamente el articulo 1");
  const std::string c = "'" + ClsUtiles().CompletaCodigo("1", 25) + "'";
  EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c),
            "YERBA MATE SUAVE 1 KG");
  EXPECT_EQ(Valor("SELECT PRECIO1 FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c), "130");
  EXPECT_EQ(
      Valor(
          "SELECT r.descripcion FROM V_MA_ARTICULOS a JOIN V_TA_RUBROS r ON r.IdRubro = a.idrubro"),
      "ALMACEN");
  const std::string ruta = Valor("SELECT RutaImagen FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c);
  EXPECT_EQ(ruta, "IMAGENES/1.png");
  EXPECT_TRUE(fs::exists(carpeta.Archivo("IMAGENES/1.png")));
  EXPECT_TRUE(fs::exists(carpeta.Archivo("IMAGENES/thumbs3/1.bmp")));
  EXPECT_FALSE(fs::exists(carpeta.Archivo("IMAGENES/TMP_7790001000012.png")));

  // The same bar code loads the article; a new price is stored over it.
  Tipea(f, "Codigo", "7790001000012");
  EXPECT_EQ(f.Ctrl("LblProceso").Caption(), "EL PRODUCTO YA EXISTE EN LA BASE DE DATOS");
  EXPECT_EQ(f.Campo("Descripcion").Text(), "YERBA MATE SUAVE 1 KG");
  EXPECT_EQ(f.Campo("Utl_P1").Text(), "30");
  Tipea(f, "Precio", "200");
  f.PulsaTecla(tecla::F2);
  EXPECT_FALSE(f.HuboError());
  EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 1);
  EXPECT_EQ(Valor("SELECT PRECIO1 FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c), "200");
  EXPECT_EQ(Valor("SELECT PRECIO1 FROM VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = " + c), "200");
  EXPECT_EQ(Valor("SELECT RutaImagen FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c),
            "IMAGENES/1.png");

  // The data sheet of the new article, and its picture full size.
  Ejecuta("INSERT INTO Stk_Stock_UDKG (IDArticulo, IdDeposito, CantidadUD) VALUES (" + c +
          ", '   1', 10)");
  Ejecuta("INSERT INTO Stk_Stock_UDKG (IDArticulo, IdDeposito, CantidadUD) VALUES (" + c +
          ", '   2', NULL)");
  FrmDatosImagen ficha(ctx, srv, ajustes.rutaImagenes, 2);
  ficha.Show(false);
  ficha.cargarArticulo("1");
  EXPECT_TRUE(ficha.Ficha().encontrado);
  EXPECT_FALSE(ficha.Ctrl("PicImagen").Picture().empty());
  bool disponible = false;
  for (const auto& fila : ficha.Ficha().filas)
    if (fila.etiqueta == "Stock Disponible") disponible = fila.valor == "10,00" && fila.negrita;
  EXPECT_TRUE(disponible);
  host.AlMostrarModal("FrmImgNew", [](Formulario& v) {
    EXPECT_EQ(v.Caption(), "IMAGENES/1.png");
    EXPECT_FALSE(v.Ctrl("Picture1").Picture().empty());
    v.Hide();
  });
  ficha.VerImagen();
}

// After the master base fills the new article's description, Enter on the
// bar code moves the cursor on as from any box (to the description); and on
// a single shop (its own point of sale the only one, no group server) the
// save copies to nobody and says nothing about it.
TEST_F(FormArticulos, TrasLaBaseMaestraElCursorSigueYUnLocalSoloNoCopia) {
  Ejecuta(
      "INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SUCURSAL, UNegocio, INTERNET, BAJA, CONECTADO) "
      "VALUES ('   1', 'CASA CENTRAL', '0001', '   1', 0, 0, 0)");
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  Tipea(f, "Codigo", "7790001000012");
  EXPECT_EQ(f.Campo("Descripcion").Text(), "YERBA MATE SUAVE 1 KG");
  EXPECT_EQ(f.ActiveControl(), &f.Campo("Descripcion"));
  Tipea(f, "Costo", "100");
  EXPECT_EQ(f.Campo("Costo").Text(), "100");
  Tipea(f, "Utl_P1", "30");
  EXPECT_EQ(f.Campo("Precio").Text(), "130,00");
  f.PulsaTecla(tecla::F2);
  EXPECT_FALSE(f.HuboError());
  EXPECT_EQ(f.CodArtNuevo, "1");
  EXPECT_TRUE(op.Mostrados().empty()) << PrompterGuion::Describe(op.Ultimo());
}

// F7 asks the master base for the bar code in the box: a code it knows
// fills the description and sends the cursor to the price; one it does not
// know empties the description and leaves the cursor there.
TEST_F(FormArticulos, F7LlevaAlPrecioOALaDescripcion) {
  struct CasoF7 {
    const char* codigo;
    const char* descripcion;
    const char* foco;
  };
  const CasoF7 casos[] = {
      {"7790001000012", "YERBA MATE SUAVE 1 KG", "Precio"},
      {"7790009999999", "", "Descripcion"},
  };
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  for (const CasoF7& c : casos) {
    SCOPED_TRACE(c.codigo);
    ASSERT_TRUE(f.Campo("Codigo").SetFocus());
    f.Campo("Codigo").SetText(c.codigo);
    f.Campo("Descripcion").SetText("LO DE ANTES");
    f.PulsaTecla(tecla::F7);
    EXPECT_EQ(f.Campo("Descripcion").Text(), c.descripcion);
    EXPECT_EQ(f.ActiveControl(), &f.Campo(c.foco));
  }
  EXPECT_TRUE(op.Mostrados().empty()) << PrompterGuion::Describe(op.Ultimo());
  f.Descarga();
}

TEST_F(FormArticulos, CamposRechazadosRetienenElFoco) {
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  // Leaving the empty bar code would ask for one to download a picture.
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  op.Responde(msg::OK, "COSTO");
  Tipea(f, "Costo", "abc");
  EXPECT_TRUE(f.HuboError());
  EXPECT_EQ(f.ActiveControl(), &f.Campo("Costo"));
  // Leaving it with the box still wrong is refused too.
  op.Responde(msg::OK, "COSTO");
  EXPECT_FALSE(f.Campo("Descripcion").SetFocus());
  EXPECT_EQ(f.ActiveControl(), &f.Campo("Costo"));
  f.Campo("Costo").SetText("100");

  // A margin below zero is taken as typed.
  Tipea(f, "Utl_P1", "-100");
  EXPECT_FALSE(f.HuboError());
  f.Campo("Utl_P1").SetText("");
  op.Responde(msg::OK, "Alicuota de IVA debe ser");
  Tipea(f, "TasaIVA", "150");
  f.Campo("TasaIVA").SetText("");
  op.Responde(msg::OK, "no habilitada");
  Tipea(f, "TasaIVA", "7");
  f.Campo("TasaIVA").SetText("10,5");
  // A unit code that does not exist is no error: its description is asked.
  Tipea(f, "IdUnidad", "ZZ");
  EXPECT_FALSE(f.HuboError());
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtDesc", 2));
  f.Campo("IdUnidad").SetText("");

  // F2 validates the box being edited first; then an empty description
  // saves nothing and says so.
  ASSERT_TRUE(f.Campo("Precio").SetFocus());
  f.Escribe("x1");
  op.Responde(msg::OK, "PRECIO");
  f.PulsaTecla(tecla::F2);
  EXPECT_FALSE(f.pAceptar);
  f.Campo("Precio").SetText("10");
  op.Responde(msg::OK, "descripcion");
  f.PulsaTecla(tecla::F2);
  EXPECT_FALSE(f.pAceptar);
  EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 0);

  // A failed save does not stop the price from being worked out again.
  f.Campo("Descripcion").SetText(std::string(120, 'd'));
  op.Responde(msg::OK, "100 caracteres");
  f.PulsaTecla(tecla::F2);
  EXPECT_FALSE(f.pAceptar);  // nothing stored is never told to the caller as stored
  Tipea(f, "Costo", "50");
  Tipea(f, "Utl_P1", "10");
  EXPECT_EQ(f.Campo("Precio").Text(), "55,00");
  EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 0);
}

// A master base that does not answer, or answers what is no article, is an
// error of the look-up: the error box names it, Retry asks again, Ignore
// goes on as a code the base does not know, Abort leaves the look-up with
// the status saying the base could not be reached.
TEST_F(FormArticulos, BaseMaestraCaidaOLenta) {
  struct CasoCaida {
    const char* codigo;
    bool detenida;
    std::vector<int> respuestas;
    const char* estado;
  };
  const std::string noExiste = "Actualmente el codigo informado no existe en la base maestra";
  const CasoCaida casos[] = {
      {"7790001000029", true, {msg::Abort}, "NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS"},
      {"7790001000029", true, {msg::Retry, msg::Ignore}, noExiste.c_str()},
      // An HTML error page gives no object at all.
      {"error", false, {msg::Ignore}, noExiste.c_str()},
      {"error", false, {msg::Retry, msg::Abort}, "NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS"},
  };
  for (const CasoCaida& c : casos) {
    SCOPED_TRACE(std::string(c.codigo) + " " + std::to_string(c.respuestas.size()));
    SimuladorArticulos base;
    base.CargaDemo();
    std::string error;
    ASSERT_TRUE(base.Inicia(0, error)) << error;
    ajustes.wsArticulos = base.UrlArticulos();
    if (c.detenida) base.Detener();
    FrmArtAlta f(ctx, srv, ajustes);
    f.DesdeConsulta = true;
    f.Show(false);
    f.Ctrl("ChkBuscarImagen").SetValue(0);
    op.Limpia();
    for (int r : c.respuestas) op.Responde(r, "Ha ocurrido el Siguiente Error");
    Tipea(f, "Codigo", c.codigo);
    EXPECT_TRUE(op.SinPendientes());
    ASSERT_EQ(op.Mostrados().size(), c.respuestas.size());
    for (const PromptMostrado& m : op.Mostrados()) {
      EXPECT_NE(m.titulo.find("ObtenerDescMaestra"), std::string::npos) << m.titulo;
      EXPECT_EQ(m.botones & 7, msg::AbortRetryIgnore);
    }
    EXPECT_EQ(f.Ctrl("LblProceso").Caption(), c.estado);
    EXPECT_EQ(f.Campo("Descripcion").Text(), "");
    f.Descarga();
  }
}

// What the master-base look-up tells its caller: the description, and the
// error flag and message only for an empty code, a code the base does not
// know and a service not configured; a null rubro, brand, family or unit is
// an error of the look-up (Ignore goes on without it, Abort leaves with the
// description read and no codes).
TEST_F(FormArticulos, BaseMaestraBanderaYMensaje) {
  sim.articulos["rubronulo"] =
      "[{\"descripcion\": \"CON NULOS\", \"descRubro\": null, \"descMarca\": \"LA HOJA\", "
      "\"descUnidad\": \"UNIDAD\"}]";
  struct CasoBandera {
    const char* codigo;
    int activa;
    bool configurada;
    std::vector<int> respuestas;  // error boxes, then the empty code's box
    const char* descripcion;
    bool error;
    const char* mensaje;
    bool conMarca;  // the brand code box filled
  };
  const std::string noExiste = "Actualmente el codigo informado no existe en la base maestra";
  const CasoBandera casos[] = {
      {"7790001000012", 0, true, {}, "", false, "antes", false},
      {"", 1, false, {}, "", false, "antes", false},
      {"  ", 1, true, {msg::OK}, "", true, "Debe informar el codigo.", false},
      {"999", 1, true, {}, "", true, noExiste.c_str(), false},
      {"7790001000012", 1, true, {}, "YERBA MATE SUAVE 1 KG", false, "antes", true},
      {"rubronulo", 1, true, {msg::Retry, msg::Ignore}, "CON NULOS", false, "antes", true},
      {"rubronulo", 1, true, {msg::Abort}, "CON NULOS", false, "antes", false},
  };
  for (const CasoBandera& c : casos) {
    SCOPED_TRACE(std::string(c.codigo) + " " + std::to_string(c.respuestas.size()));
    AjustesArticulo a = ajustes;
    if (!c.configurada) a.wsArticulos.clear();
    FrmArtAlta f(ctx, srv, a);
    f.DesdeConsulta = true;
    f.Show(false);
    f.Ctrl("ChkBuscarImagen").SetValue(0);
    f.Ctrl("ChkBaseMaestra").SetValue(c.activa);
    op.Limpia();
    for (int r : c.respuestas) op.Responde(r, "");
    // A flag already set shows that a service not configured clears it.
    bool error = !c.configurada;
    std::string mensaje = "antes";
    EXPECT_EQ(f.ObtenerDescMaestra(c.codigo, error, mensaje), c.descripcion);
    EXPECT_TRUE(op.SinPendientes());
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(mensaje, c.mensaje);
    EXPECT_EQ(f.Campo("IdTipo").Text().empty(), !c.conMarca);
    if (!c.respuestas.empty() && c.respuestas[0] != msg::OK) {
      EXPECT_NE(op.Mostrados()[0].titulo.find("ObtenerDescMaestra"), std::string::npos);
      EXPECT_NE(op.Mostrados()[0].texto.find("Null"), std::string::npos) << op.Mostrados()[0].texto;
    }
    if (!c.respuestas.empty() && c.respuestas[0] == msg::OK) {
      EXPECT_EQ(op.Ultimo().texto, "Debe informar el numero de Codigo de Barras");
      EXPECT_EQ(op.Ultimo().titulo, "Aviso al Operador");
      EXPECT_EQ(op.Ultimo().botones, msg::OKOnly | msg::Critical);
    }
    f.Descarga();
  }
}

// The data sheet at its designed size: the picture 30 % of the height, the
// buttons 20 twips below it, the grid right under the buttons (45 %), the
// notes 20 twips under the grid (25 %); the grid's two columns share its
// width, a half twip rounded to the even one. A blank code after the sheet
// was blanked leaves the stock card on the article loaded before.
TEST_F(FormArticulos, FichaDeDatosYVisor) {
  struct Anota : LanzadorProcesos {
    bool Lanza(const std::string&, const std::vector<std::string>& argumentos,
               const std::string&) override {
      for (const std::string& a : argumentos)
        if (a.find("@IDARTICULO=") != std::string::npos) llamadas.push_back(a);
      return true;
    }
    std::vector<std::string> llamadas;
  } lanzador;
  LanzadorProcesos* antes = gEquipo().FijaLanzador(&lanzador);
  {
    FrmDatosImagen ficha(ctx, srv, ajustes.rutaImagenes, 2);
    ficha.Inicializa(0, 0, 7350);
    ASSERT_EQ(ficha.Width(), 4485);
    EXPECT_EQ(ficha.Ctrl("PicImagen").Width(), 4185);
    EXPECT_EQ(ficha.Ctrl("PicImagen").Height(), 2205);
    EXPECT_EQ(ficha.Ctrl("cmdFichaStock").Top(), 2225);
    EXPECT_EQ(ficha.Ctrl("CmdVer").Top(), 2225);
    Grilla& g = ficha.Grid("MSFlexGrid1");
    EXPECT_EQ(g.Top(), 2600);
    EXPECT_EQ(g.Height(), 3307);
    EXPECT_EQ(g.ColWidth(1), 1892);
    EXPECT_EQ(g.ColWidth(2), 1992);
    EXPECT_EQ(ficha.Ctrl("TxtNotas").Top(), 2600 + 3307 + 20);
    EXPECT_EQ(ficha.Ctrl("TxtNotas").Height(), 1837);
    ficha.Move(0, 0, 4487, 7350);  // 4187 wide: 2093.5 gives 2094
    ficha.Inicializa(0, 0, 7350);
    EXPECT_EQ(g.ColWidth(1), 1894);
    EXPECT_EQ(g.ColWidth(2), 1994);

    ficha.cargarArticulo("ZZ");
    ficha.Inicializa(0, 0, 7350);
    ficha.cargarArticulo("  ");
    ficha.Ctrl("cmdFichaStock").Click();
  }
  gEquipo().FijaLanzador(antes);
  ASSERT_EQ(lanzador.llamadas.size(), 1u);
  EXPECT_NE(lanzador.llamadas[0].find("@IDARTICULO=ZZ"), std::string::npos);
  EXPECT_TRUE(op.Mostrados().empty()) << PrompterGuion::Describe(op.Ultimo());

  // The viewer with a picture that is not there, or is no picture: the
  // error box; Retry looks again, any other answer opens the window empty
  // under the path as stored.
  fs::create_directories(carpeta.Archivo("IMAGENES"));
  std::ofstream(carpeta.Archivo("IMAGENES/texto.jpg")) << "no es una imagen";
  struct CasoVisor {
    const char* ruta;
    std::vector<int> respuestas;
  };
  const CasoVisor casos[] = {
      {"IMAGENES/falta.png", {msg::Retry, msg::Ignore}},
      {"IMAGENES/texto.jpg", {msg::Abort}},
  };
  for (const CasoVisor& c : casos) {
    SCOPED_TRACE(c.ruta);
    op.Limpia();
    for (int r : c.respuestas) op.Responde(r, "Ha ocurrido el Siguiente Error");
    FrmImgNew visor(ctx.carpetaPrograma);
    visor.pImagen = c.ruta;
    visor.Show(false);
    EXPECT_TRUE(op.SinPendientes());
    ASSERT_EQ(op.Mostrados().size(), c.respuestas.size());
    EXPECT_NE(op.Ultimo().texto.find(c.ruta), std::string::npos) << op.Ultimo().texto;
    EXPECT_EQ(op.Ultimo().botones & 7, msg::AbortRetryIgnore);
    EXPECT_EQ(visor.Caption(), c.ruta);
    EXPECT_TRUE(visor.Ctrl("Picture1").Picture().empty());
    visor.Descarga();
  }
}

// A stock statement that fails is told in the error box (Retry runs it
// again); leaving keeps the article's own rows and notes on the sheet.
TEST_F(FormArticulos, FichaConElStockCaidoMuestraElArticulo) {
  {
    FrmArtAlta f(ctx, srv, ajustes);
    f.DesdeConsulta = true;
    f.Show(false);
    f.Ctrl("ChkBuscarImagen").SetValue(0);
    Tipea(f, "Codigo", "7790001000012");
    Tipea(f, "Costo", "100");
    Tipea(f, "Utl_P1", "30");
    f.PulsaTecla(tecla::F2);
    ASSERT_EQ(f.CodArtNuevo, "1");
    f.Descarga();
  }
  Ejecuta("DROP TABLE Stk_Stock_UDKG");
  op.Limpia();
  op.Responde(msg::Retry, "Ha ocurrido el Siguiente Error");
  op.Responde(msg::Abort, "Ha ocurrido el Siguiente Error");
  FrmDatosImagen ficha(ctx, srv, ajustes.rutaImagenes, 2);
  ficha.Show(false);
  ficha.cargarArticulo("1");
  EXPECT_TRUE(op.SinPendientes());
  EXPECT_EQ(op.Mostrados().size(), 2u);
  ASSERT_TRUE(ficha.Ficha().encontrado);
  bool proveedor = false, disponible = false;
  for (const auto& fila : ficha.Ficha().filas) {
    proveedor = proveedor || fila.etiqueta == "Cod. Prov.";
    disponible = disponible || fila.etiqueta == "Stock Disponible";
  }
  EXPECT_TRUE(proveedor);
  EXPECT_FALSE(disponible);
  EXPECT_EQ(ficha.Ctrl("TxtNotas").Text().rfind("YERBA MATE SUAVE 1 KG\r\n", 0), 0u);
  ficha.Descarga();
}

// The pending purchase orders of the data sheet: the delivery date shown is
// that of the latest purchase order holding the article, even when another
// supplier's order has the same number and a later date.
TEST_F(FormArticulos, FichaFechaDeEntregaDeLaOrdenDelArticulo) {
  const std::string c = "'" + ClsUtiles().CompletaCodigo("1", 25) + "'";
  const std::string otro = "'" + ClsUtiles().CompletaCodigo("2", 25) + "'";
  Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) VALUES (" + c +
          ", 'FIDEOS', 'UN'), (" + otro + ", 'ARROZ', 'UN')");
  Ejecuta("INSERT INTO Stk_Stock_UDKG (IDArticulo, IdDeposito, CantidadUD) VALUES (" + c +
          ", '   1', 10)");
  Ejecuta(
      "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FechaEntrega) VALUES "
      "('OC', '0001000000001', 'P1', '2026-03-10'), ('OC', '0001000000001', 'P2', '2026-05-20')");
  Ejecuta(
      "INSERT INTO C_MV_CPTEINSUMOS (TC, IdComprobante, Cuenta, IDARTICULO, IdDeposito, IdUnidad, "
      "Cantidad, CantidadRecibida) VALUES ('OC', '0001000000001', 'P1', " +
      c + ", '   1', 'UN', 5, 2), ('OC', '0001000000001', 'P2', " + otro + ", '   1', 'UN', 4, 0)");
  const std::string fecha = Valor("SELECT FechaEntrega FROM C_MV_CPTE WHERE CUENTA = 'P1'");
  ASSERT_FALSE(fecha.empty());
  const FichaArticulo f = FichaArticulo::Carga(db.gCnn, "1", ctx.carpetaPrograma, "IMAGENES", 2);
  ASSERT_TRUE(f.encontrado);
  ASSERT_FALSE(f.filas.empty());
  EXPECT_EQ(f.filas.back().etiqueta, "O.Compra Pendientes");
  EXPECT_EQ(f.filas.back().valor, "3,00 | " + fecha);
}

// The purchase orders still pending come from the database's procedure
// QK_OC_PENDIENTE: per deposit, the quantity in the purchase unit
// (SUMACANTIDAD) or in the base unit (SUMACANTIDADud), whichever is the
// article's unit, nothing for a unit that is neither; the quantities take the
// configured money decimals.
TEST_F(FormArticulos, FichaPedidosDeCompraPorElProcedimiento) {
  const std::string c = "'" + ClsUtiles().CompletaCodigo("1", 25) + "'";
  Ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, ud_cpra) VALUES (" + c +
          ", 'FIDEOS', 'UN', 'CJ')");
  Ejecuta("INSERT INTO Stk_Stock_UDKG (IDArticulo, IdDeposito, CantidadUD) VALUES (" + c +
          ", '   1', 10), (" + c + ", '   2', 0)");
  Ejecuta(
      "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FechaEntrega) VALUES "
      "('OC', '0001000000001', 'P1', '2026-03-10')");
  Ejecuta(
      "INSERT INTO C_MV_CPTEINSUMOS (TC, IdComprobante, Cuenta, IDARTICULO, IdDeposito, IdUnidad, "
      "Cantidad, CantidadRecibida) VALUES ('OC', '0001000000001', 'P1', " +
      c + ", '   1', 'CJ', 2, 0), ('OC', '0001000000001', 'P1', " + c +
      ", '   1', 'UN', 5, 2), ('OC', '0001000000001', 'P1', " + c +
      ", '   2', NULL, 1, 0), ('OC', '0001000000001', 'P1', " + c + ", '   2', 'UN', 1, 1)");
  {
    Recordset rs = db.gCnn.Execute("EXEC DBO.QK_OC_PENDIENTE " + c + ",'   1'");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields("IdUnidad").Value().ComoTexto(), "CJ");
    EXPECT_EQ(rs.Fields("IdUnidadBase").Value().ComoTexto(), "UN");
    EXPECT_EQ(rs.Fields("SUMACANTIDAD").Value().ComoImporte(), TipoImporte(2));
    EXPECT_EQ(rs.Fields("SUMACANTIDADud").Value().ComoImporte(), TipoImporte(3));
  }
  const std::string antes = gCantidadDecimales;
  auto pendientes = [&] {
    const FichaArticulo f = FichaArticulo::Carga(db.gCnn, "1", ctx.carpetaPrograma, "IMAGENES", -1);
    return f.filas.empty() ? std::string() : f.filas.back().etiqueta + " " + f.filas.back().valor;
  };
  const std::string fecha = " | " + Valor("SELECT FechaEntrega FROM C_MV_CPTE WHERE CUENTA = 'P1'");
  gCantidadDecimales = "3";
  EXPECT_EQ(pendientes(), "O.Compra Pendientes 4,000" + fecha);
  gCantidadDecimales = "2";
  EXPECT_EQ(pendientes(), "O.Compra Pendientes 4,00" + fecha);

  // Units as the procedure gives them, against the article's unit "UN".
  const Procedimiento propio = *Procedimientos::Buscar("QK_OC_PENDIENTE");
  struct CasoUnidad {
    const char* unidad;
    const char* base;
    const char* esperado;
  };
  for (const CasoUnidad& u : {CasoUnidad{"un ", "KG", "O.Compra Pendientes 7,00"},
                              CasoUnidad{"CJ", " UN", "O.Compra Pendientes 11,00"},
                              CasoUnidad{"CJ", "KG", "O.Compra Pendientes 0,00"}}) {
    SCOPED_TRACE(std::string(u.unidad) + "/" + u.base);
    Procedimientos::Registrar("QK_OC_PENDIENTE", [u](ContextoProcedimiento& p) {
      ResultadoConsulta r;
      for (const char* n : {"IdUnidad", "IdUnidadBase", "SUMACANTIDAD", "SUMACANTIDADud"}) {
        InfoCampo campo;
        campo.Name = n;
        r.campos.push_back(campo);
      }
      r.filas.push_back({Variant(std::string(u.unidad)), Variant(std::string(u.base)), Variant(3.5),
                         Variant(5.5)});
      p.Devolver(std::move(r));
    });
    const std::string texto = pendientes();
    EXPECT_EQ(texto.substr(0, texto.find(" |")), u.esperado);
  }
  Procedimientos::Registrar("QK_OC_PENDIENTE", propio);
  gCantidadDecimales = antes;
}

// The family of an article comes with it when it is loaded, shows its
// description beside its box, and is stored again with it (the box as it
// stands).
TEST_F(FormArticulos, LaFamiliaDelArticuloCargado) {
  Ejecuta(
      "INSERT INTO V_TA_FAMILIAS (IdFamilia, DESCRIPCION) VALUES ('0101', 'GASEOSAS'), "
      "('02', 'ALMACEN')");
  const std::string c = "'" + ClsUtiles().CompletaCodigo("1", 25) + "'";
  Ejecuta(
      "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, codigobarra, IdFamilia, COSTO, "
      "PRECIO1) VALUES (" +
      c + ", 'SODA', '" + ClsUtiles().CompletaCodigo("7790001000777", 25) + "', '0101', 10, 13)");
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  f.Ctrl("ChkBaseMaestra").SetValue(0);
  struct CasoFamilia {
    const char* caja;  // the family box before the save ("" leaves it as loaded)
    const char* guardada;
  };
  for (const CasoFamilia& k : {CasoFamilia{"", "0101"}, CasoFamilia{"02", "02"}}) {
    SCOPED_TRACE(k.caja);
    Tipea(f, "Codigo", "7790001000777");
    const std::string cargada =
        Valor("SELECT IdFamilia FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c);
    EXPECT_EQ(f.Campo("IdFamilia").Text(), cargada);
    EXPECT_EQ(f.Ctrl("lblDesc", 3).Caption(), cargada == "02" ? "ALMACEN" : "GASEOSAS");
    if (*k.caja) f.Campo("IdFamilia").SetText(k.caja);
    Tipea(f, "Precio", "20");
    f.PulsaTecla(tecla::F2);
    ASSERT_FALSE(f.HuboError());
    EXPECT_EQ(Valor("SELECT PRECIO1 FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c), "20");
    EXPECT_EQ(Valor("SELECT IdFamilia FROM V_MA_ARTICULOS WHERE IDARTICULO = " + c), k.guardada);
  }
  EXPECT_TRUE(op.Mostrados().empty()) << PrompterGuion::Describe(op.Ultimo());
  f.Descarga();
}

// The price worked out from cost and margin, and the margin from the price,
// are rounded to the session's configured decimals: "CantidadDecimales",
// or the sales programs' "CantidadDecimalesTrakos" when it is above 0; 0
// means the currency's own two decimals, never whole pesos. The save stores
// what the box shows.
TEST_F(FormArticulos, PrecioYMargenConLosDecimalesConfigurados) {
  DB_Dll& principal = gDB();
  principal.gServidor = "(local)";
  principal.gDBName = db.gDBName;
  principal.OpenServerADODB(false, ad::UseClient, {}, false, false);
  ASSERT_TRUE(principal.gOpenFlag);
  const std::string antes = gCantidadDecimales;
  ModGlobal::ProgramasDeVentas().push_back(NombrePrograma());
  struct Libera {
    std::string decimales;
    ~Libera() {
      ModGlobal::ProgramasDeVentas().pop_back();
      gCantidadDecimales = decimales;
      LiberaDB();
    }
  } libera{antes};
  ajustes.maestroConIva = true;
  struct Caso {
    const char* decimales;  // CantidadDecimales
    const char* trakos;     // CantidadDecimalesTrakos (nullptr: no row)
    const char* precio;     // cost 100, margin 30, VAT 21
    const char* guardado;   // PRECIO1 stored
    const char* margen;     // cost 3, price 4 with VAT 21
  };
  const Caso casos[] = {
      {"0", nullptr, "157,30", "157,3", "10,19"},   {"2", nullptr, "157,30", "157,3", "10,19"},
      {"3", nullptr, "157,300", "157,3", "10,193"}, {"0", "3", "157,300", "157,3", "10,193"},
      {"3", "1", "157,3", "157,3", "10,2"},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.decimales) + "/" + (c.trakos ? c.trakos : "-"));
    Ejecuta(
        "DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('CantidadDecimales', "
        "'CantidadDecimalesTrakos')");
    Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CantidadDecimales', '" +
            std::string(c.decimales) + "')");
    if (c.trakos)
      Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CantidadDecimalesTrakos', '" +
              std::string(c.trakos) + "')");
    ModGlobal::CargaConfiguracion();
    FrmArtAlta f(ctx, srv, ajustes);
    f.DesdeConsulta = true;
    f.Show(false);
    f.Ctrl("ChkBuscarImagen").SetValue(0);
    f.Ctrl("ChkBaseMaestra").SetValue(0);
    const std::string codigo = "779000999990" + std::to_string(++n);
    Tipea(f, "Codigo", codigo);
    Tipea(f, "Descripcion", "ARTICULO " + std::to_string(n));
    Tipea(f, "TasaIVA", "21");
    Tipea(f, "Costo", "100");
    Tipea(f, "Utl_P1", "30");
    EXPECT_EQ(f.Campo("Precio").Text(), c.precio);
    f.PulsaTecla(tecla::F2);
    ASSERT_FALSE(f.HuboError());
    EXPECT_EQ(Valor("SELECT PRECIO1 FROM V_MA_ARTICULOS WHERE DESCRIPCION = 'ARTICULO " +
                    std::to_string(n) + "'"),
              c.guardado);
    Tipea(f, "Costo", "3");
    Tipea(f, "Precio", "4");
    EXPECT_EQ(f.Campo("Utl_P1").Text(), c.margen);
    f.Descarga();
  }
}

// A save the database refuses is told with what it refused, and may be
// tried again; nothing of it is stored and the form stays open.
TEST_F(FormArticulos, GrabacionRechazadaOfreceReintentar) {
  ajustes.clasePrecioVenta = "9";
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  f.Ctrl("ChkBaseMaestra").SetValue(0);
  Tipea(f, "Codigo", "7790009999999");
  Tipea(f, "Descripcion", "ALGO NUEVO");
  Tipea(f, "Costo", "10");
  op.Limpia();
  op.Responde(msg::Retry, "No se pudo grabar el articulo");
  op.Responde(msg::Cancel, "No se pudo grabar el articulo");
  f.PulsaTecla(tecla::F2);
  EXPECT_TRUE(op.SinPendientes());
  ASSERT_EQ(op.Mostrados().size(), 2u);
  for (const PromptMostrado& m : op.Mostrados()) {
    EXPECT_EQ(m.botones, msg::RetryCancel | msg::Critical);
    EXPECT_NE(m.texto.find("PRECIO9"), std::string::npos) << m.texto;
  }
  EXPECT_TRUE(f.HuboError());
  EXPECT_FALSE(f.pAceptar);
  EXPECT_EQ(Cuenta("V_MA_ARTICULOS"), 0);
  f.Descarga();
}

// F5 in a code box: the key chosen in the look-up window goes into the box,
// trimmed, and is confirmed as Enter would (checked, and the cursor moves
// on); a look-up closed without a choice leaves the box as it was.
TEST_F(FormArticulos, F5EscribeYConfirmaLaClaveElegida) {
  Ejecuta("INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('  UN', 'UNIDAD')");
  // The look-up window reads through the program's main connection.
  DB_Dll& principal = gDB();
  principal.gServidor = "(local)";
  principal.gDBName = db.gDBName;
  principal.OpenServerADODB(false, ad::UseClient, {}, false, false);
  ASSERT_TRUE(principal.gOpenFlag);
  struct Libera {
    ~Libera() {
      LiberaConsultas();
      LiberaDB();
    }
  } libera;
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  ASSERT_TRUE(f.Campo("IdUnidad").SetFocus());
  host.AlMostrarModal("Lib_FrmCons3", [](Formulario& v) {
    auto& lista = static_cast<Lib_FrmCons3&>(v);
    lista.Lista().Selecciona(lista.Busqueda(0, "UNIDAD"));
    lista.Acepta();
  });
  f.PulsaTecla(tecla::F5);
  EXPECT_EQ(f.Campo("IdUnidad").Text(), "UN");
  EXPECT_EQ(f.Ctrl("TxtDesc", 2).Text(), "UNIDAD");
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtDesc", 2));

  ASSERT_TRUE(f.Campo("IdRubro").SetFocus());
  f.Campo("IdRubro").SetText("X");
  host.AlMostrarModal("Lib_FrmCons3",
                      [](Formulario& v) { static_cast<Lib_FrmCons3&>(v).Cancela(); });
  f.PulsaTecla(tecla::F5);
  EXPECT_EQ(f.Campo("IdRubro").Text(), "X");
  EXPECT_EQ(f.ActiveControl(), &f.Campo("IdRubro"));
  EXPECT_TRUE(op.Mostrados().empty()) << PrompterGuion::Describe(op.Ultimo());
}

// F5 in the bar-code box opens the article look-up; the chosen article fills
// the whole form, its supplier's name beside its supplier code whatever
// supplier was typed before, and "..." beside its empty boxes. F5 in a box
// whose Tag is one blank hands that blank to the table look-up.
TEST_F(FormArticulos, F5EnElCodigoDeBarrasCargaElArticuloElegido) {
  ProveedoresYRubro();
  Ejecuta(
      "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, codigobarra, CuentaProveedor, "
      "idrubro) VALUES ('" +
      ClsUtiles().CompletaCodigo("1", 25) + "', 'FIDEOS MOSTACHOL', '" +
      ClsUtiles().CompletaCodigo("7790001000999", 25) + "', 'P002', '   7')");
  DB_Dll& principal = gDB();
  principal.gServidor = "(local)";
  principal.gDBName = db.gDBName;
  principal.OpenServerADODB(false, ad::UseClient, {}, false, false);
  ASSERT_TRUE(principal.gOpenFlag);
  // The article look-up reads its columns from the mask file.
  gParametrosConsultas.gConnString = db.gConnString;
  gParametrosConsultas.gUsarMascarasConsultas = true;
  gParametrosConsultas.gRutaMascaraConsultas = carpeta.Archivo("consultas.qdl");
  struct Libera {
    ~Libera() {
      LiberaConsultas();
      LiberaDB();
      gParametrosConsultas = {};
    }
  } libera;
  ModGlobalConsultas::CreaMascarasConsultas();
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  f.Ctrl("ChkBaseMaestra").SetValue(0);
  Tipea(f, "CuentaProveedor", "P001");
  ASSERT_EQ(f.Ctrl("lblDesc", 4).Caption(), "DISTRIBUIDORA NORTE");
  ASSERT_TRUE(f.Campo("Codigo").SetFocus());
  std::string sql;
  host.AlMostrarModal("Lib_FrmCons3", [&sql](Formulario& v) {
    auto& lista = static_cast<Lib_FrmCons3&>(v);
    sql = lista.sql;
    lista.Lista().Selecciona(lista.Lista().Count() ? 1 : 0);
    lista.Acepta();
  });
  f.PulsaTecla(tecla::F5);
  EXPECT_NE(sql.find("VT_MA_ARTICULOS"), std::string::npos) << sql;
  EXPECT_EQ(f.Campo("IdArticulo").Text(), "1");
  EXPECT_EQ(f.Campo("Codigo").Text(), "7790001000999");
  EXPECT_EQ(f.Campo("Descripcion").Text(), "FIDEOS MOSTACHOL");
  EXPECT_EQ(f.Campo("CuentaProveedor").Text(), "P002");
  EXPECT_EQ(f.Ctrl("lblDesc", 4).Caption(), "MAYORISTA OESTE");
  EXPECT_EQ(f.Ctrl("TxtDesc", 0).Text(), "ALMACEN");
  // Empty brand, unit and family boxes: "..." beside them, nothing in the
  // description boxes.
  EXPECT_EQ(f.Ctrl("lblDesc", 1).Caption(), "...");
  EXPECT_EQ(f.Ctrl("lblDesc", 3).Caption(), "...");
  EXPECT_EQ(f.Ctrl("TxtDesc", 1).Text(), "");
  EXPECT_EQ(f.ActiveControl(), &f.Campo("Codigo"));

  sql = "sin abrir";
  host.AlMostrarModal("Lib_FrmCons3", [&sql](Formulario& v) {
    sql = static_cast<Lib_FrmCons3&>(v).sql;
    static_cast<Lib_FrmCons3&>(v).Cancela();
  });
  ASSERT_TRUE(f.Campo("CodigoArtProveedor").SetFocus());
  f.Campo("CodigoArtProveedor").SetText("X-1");
  op.Limpia();
  // A table named by one blank is no table: the data layer's error box,
  // and nothing is written back.
  op.Responde(msg::Abort, "Sintaxis incorrecta");
  op.Responde(msg::Abort, "cerrado");
  f.PulsaTecla(tecla::F5);
  EXPECT_TRUE(op.SinPendientes());
  EXPECT_EQ(f.Campo("CodigoArtProveedor").Text(), "X-1");
  f.Descarga();
}

// The option boxes are the user's: stored when the operator clicks them and
// at unload, put back when the form is shown again for the same user; the
// load's defaults never overwrite them. "Mantener valores" lives in the
// settings file.
TEST_F(FormArticulos, OpcionesPorUsuario) {
  ctx.usuario = "ana";
  {
    FrmArtAlta f(ctx, srv, ajustes);
    f.DesdeConsulta = true;
    f.Show(false);
    // Leaving the empty bar code would ask for one to download a picture.
    f.Ctrl("ChkBuscarImagen").SetValue(0);
    EXPECT_EQ(f.Ctrl("ChkBaseMaestra").Value(), 1);  // the service is set up
    EXPECT_EQ(f.Ctrl("ChkOrdenDP").Value(), 0);
    EXPECT_EQ(f.Ctrl("ChkLimpiar").Value(), 0);  // clear until the settings file says otherwise
    f.Pulsa(f.Ctrl("ChkBaseMaestra"));
    f.Pulsa(f.Ctrl("ChkOrdenDP"));
    f.Pulsa(f.Ctrl("ChkLimpiar"));
    EXPECT_EQ(
        Valor(
            "SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = 'FrmArtAlta' AND USUARIO = 'ana' "
            "AND NOMBRE = 'ChkBaseMaestra'"),
        "0");
    f.Descarga();
  }
  ClsIni ini;
  EXPECT_EQ(ini.LeeValor(carpeta.Archivo("RM512qt.INI"),
                         ctx.clavePCUsuario + "LimpiarPantallaDeArticulos", "Valor", "x"),
            "1");
  const std::string guardada =
      "SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = 'FrmArtAlta' AND USUARIO = 'ana' AND "
      "NOMBRE = 'ChkBaseMaestra'";
  {
    FrmArtAlta f(ctx, srv, ajustes);
    f.Show(false);
    // With the service set up the master base is asked at every opening,
    // and that is stored as the user's value.
    EXPECT_EQ(f.Ctrl("ChkBaseMaestra").Value(), 1);
    EXPECT_EQ(Valor(guardada), "1");
    EXPECT_EQ(f.Ctrl("ChkOrdenDP").Value(), 1);
    EXPECT_EQ(f.Ctrl("ChkLimpiar").Value(), 1);
    // The option now acts: after the description the focus goes to the price.
    Tipea(f, "Descripcion", "TORNILLO");
    EXPECT_EQ(f.ActiveControl(), &f.Campo("Precio"));
    f.Descarga();
  }
  {
    // Without the service the user's last value comes back.
    AjustesArticulo sinServicio = ajustes;
    sinServicio.wsArticulos.clear();
    FrmArtAlta f(ctx, srv, sinServicio);
    f.Show(false);
    EXPECT_EQ(f.Ctrl("ChkBaseMaestra").Value(), 1);
    f.Descarga();
  }
  // Another user keeps the defaults.
  ctx.usuario = "beto";
  FrmArtAlta g(ctx, srv, ajustes);
  g.Show(false);
  EXPECT_EQ(g.Ctrl("ChkBaseMaestra").Value(), 1);
  EXPECT_EQ(g.Ctrl("ChkOrdenDP").Value(), 0);
  g.Descarga();
}

// The web search of the description: the address the desktop opens, with
// the description encoded so that it cannot add parameters.
TEST_F(FormArticulos, BusquedaEnLaWeb) {
  struct Caso {
    const char* descripcion;
    const char* direccion;
  };
  const Caso casos[] = {
      {"  YERBA  MATE ", "https://www.google.com/search?q=YERBA+MATE"},
      {"TORNILLO 1/2 & TUERCA #8",
       "https://www.google.com/search?q=TORNILLO+1%2F2+%26+TUERCA+%238"},
      {"AÑO", "https://www.google.com/search?q=A%C3%91O"},
  };
  for (const Caso& c : casos) EXPECT_EQ(FrmArtAlta::DireccionBusqueda(c.descripcion), c.direccion);

  struct Anota : LanzadorProcesos {
    bool Lanza(const std::string& programa, const std::vector<std::string>& argumentos,
               const std::string&) override {
      llamadas.push_back(programa + " " + (argumentos.empty() ? std::string() : argumentos[0]));
      return true;
    }
    std::vector<std::string> llamadas;
  } lanzador;
  LanzadorProcesos* antes = gEquipo().FijaLanzador(&lanzador);
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  // Leaving the empty bar code would ask for one to download a picture.
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  f.Pulsa(f.Ctrl("CmdGoogle"));  // no description: nothing opens
  f.Campo("Descripcion").SetText("ACEITE 900 ML?x=1");
  f.Pulsa(f.Ctrl("CmdGoogle"));
  gEquipo().FijaLanzador(antes);
  ASSERT_EQ(lanzador.llamadas.size(), 1u);
  EXPECT_EQ(lanzador.llamadas[0], "xdg-open https://www.google.com/search?q=ACEITE+900+ML%3Fx%3D1");
  f.Descarga();
}

// The upkeep of an article on a full catalogue: created from the master
// base, loaded again by its bar code, its price changed and stored. None of
// the statements scans a table that grows with the shop (articles, their
// prices, stock).
TEST_F(FormArticulos, AltaCargaYCambioNoRecorrenTablasQueCrecen) {
  auto* motor = dynamic_cast<SqliteBackend*>(db.gCnn.Motor());
  ASSERT_NE(motor, nullptr);
  prueba::RegistroSentencias registro(motor->Manejador());
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  Tipea(f, "Codigo", "7790001000012");
  Tipea(f, "Costo", "100");
  Tipea(f, "Utl_P1", "30");
  f.PulsaTecla(tecla::F2);
  ASSERT_FALSE(f.HuboError());
  Tipea(f, "Codigo", "7790001000012");
  ASSERT_EQ(f.Ctrl("LblProceso").Caption(), "EL PRODUCTO YA EXISTE EN LA BASE DE DATOS");
  Tipea(f, "Precio", "200");
  f.PulsaTecla(tecla::F2);
  ASSERT_FALSE(f.HuboError());
  registro.Detener();
  ASSERT_GT(registro.Sentencias().size(), 5u);
  EXPECT_EQ(registro.RecorridosDeTablasQueCrecen(), "")
      << "statements of the article upkeep that scan a table growing with the shop";
}

// F2, Escape, F7 and F5 act on the form and then reach the box that has the
// focus, as every other key does.
TEST_F(FormArticulos, LasTeclasDelFormularioLleganALaCaja) {
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  std::vector<int> llegadas;
  auto antes = f.Campo("Descripcion").KeyDown;
  f.Campo("Descripcion").KeyDown = [&llegadas, antes](int& k, int s) {
    llegadas.push_back(k);
    if (antes) antes(k, s);
  };
  ASSERT_TRUE(f.Campo("Descripcion").SetFocus());
  f.PulsaTecla(tecla::F5);  // the description has no look-up
  op.Responde(msg::OK, "descripcion");
  f.PulsaTecla(tecla::F2);  // nothing to save without a description
  EXPECT_FALSE(f.pAceptar);
  op.Responde(msg::OK, "Debe informar el numero de Codigo de Barras");
  f.PulsaTecla(tecla::F7);  // no bar code to ask the master base for
  ASSERT_EQ(f.ActiveControl(), &f.Campo("Descripcion"));
  f.PulsaTecla(tecla::Escape);
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(llegadas, (std::vector<int>{tecla::F5, tecla::F2, tecla::F7, tecla::Escape}));
  f.Descarga();
}

}  // namespace
