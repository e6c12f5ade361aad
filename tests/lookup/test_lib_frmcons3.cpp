// The list look-up window: columns and rows, search as the operator types,
// narrowing, keys, quantities, choice, missing-stock report, sorting,
// stock colours, stored widths and similar articles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lookup/anchos_columnas.h"
#include "lookup/texto_consultas_p.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "session/contexto.h"
#include "session/servicio_articulos.h"
#include "tests/lookup/prueba_consultas.h"

namespace {

using prueba::PruebaConsultas;

class VentanaLista : public PruebaConsultas {
 protected:
  // A window loaded with `sql`, as the look-up class hands it over.
  Lib_FrmCons3& Abre(const std::string& sql) {
    v = std::make_unique<Lib_FrmCons3>();
    v->sql = sql;
    v->OrdenarPorLwv = false;
    v->Carga();
    return *v;
  }
  std::string Seleccionada(int columna = 1) {
    return v->Lista().Celda(v->Lista().SelectedItem(), columna);
  }
  std::unique_ptr<Lib_FrmCons3> v;
};

const char* kArticulos =
    "SELECT DESCRIPCION, IDARTICULO, PRECIO1 FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO "
    "= 0 ORDER BY "
    "DESCRIPCION";

TEST_F(VentanaLista, ColumnasYFilasDeLaConsulta) {
  Configura("NOM_PCLASE1", "Lista");
  // Price classes are captioned by name on the article table and the stock view.
  Lib_FrmCons3& w =
      Abre("SELECT DESCRIPCION, IDARTICULO, PRECIO1 FROM V_MA_ARTICULOS ORDER BY DESCRIPCION");
  const auto& c = w.Lista().ColumnHeaders();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].Text, "DESCRIPCION");
  EXPECT_EQ(c[2].Text, "Lista");    // price classes by their names on article look-ups
  EXPECT_EQ(c[0].Width, 60 * 105);  // VARCHAR(100), capped at 60 letters
  EXPECT_EQ(c[2].Width, 12 * 105);  // money
  EXPECT_EQ(w.TablaConsulta(), "V_MA_ARTICULOS");
  EXPECT_TRUE(w.EsConsultaArticulos());
  EXPECT_GT(w.Lista().Count(), 200);
  EXPECT_TRUE(w.Valores.has_value() && w.Valores->empty());
  EXPECT_EQ(w.ListView1().Rows(), w.Lista().Count() + 1);
  EXPECT_EQ(w.ListView1().TextMatrix(0, 0), "DESCRIPCION");
  ASSERT_NE(w.Busca("CmbSearch", 2), nullptr);
  EXPECT_EQ(w.CmbSearch(2).DataField(), "PRECIO1");

  // "@10" widens the columns of other queries; no rows, all columns.
  v = std::make_unique<Lib_FrmCons3>();
  v->sql = "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE 1 = 0";
  v->ValoresDefault = "@10";
  v->Carga();
  EXPECT_EQ(v->Lista().ColumnHeaders()[0].Width, 30 * 105);
  EXPECT_EQ(v->Lista().Count(), 0);
  // A blank statement only prepares the window.
  Abre("   ");
  EXPECT_TRUE(v->Lista().ColumnHeaders().empty());
}

// A query the database refuses: the data layer tells it, and the load goes
// on step by step, the fill of the rows failing in turn in the load's own
// box ("FORM_LOAD"); ignored, the window opens sized, with its first search
// box and no rows.
TEST_F(VentanaLista, UnaConsultaRechazadaSigueComoDiceSuManejoDeFallas) {
  op.Responde(msg::Ignore, "AbrirRecordset");
  op.Responde(msg::Ignore, "FORM_LOAD");
  Lib_FrmCons3& w = Abre("SELECT CODIGO FROM TABLA_QUE_NO_ESTA");
  EXPECT_TRUE(op.SinPendientes());
  ASSERT_EQ(op.Mostrados().size(), 2u);
  EXPECT_NE(op.Mostrados()[1].texto.find("cerrado"), std::string::npos) << op.Mostrados()[1].texto;
  EXPECT_EQ(w.Lista().Count(), 0);
  EXPECT_TRUE(w.Lista().ColumnHeaders().empty());
  EXPECT_TRUE(w.CmbSearch(0).Visible());
  EXPECT_EQ(w.Width(), 360 + 280) << "sized as every load ends";
}

TEST_F(VentanaLista, BusquedaMientrasSeTeclea) {
  Lib_FrmCons3& w = Abre(kArticulos);
  EXPECT_EQ(w.Busqueda(0, "  "), 1);  // an empty text matches the first row
  w.CmbSearch(0).SetText("yerba mate com");
  EXPECT_EQ(Seleccionada().substr(0, 19), "YERBA MATE COMPUEST");
  const int antes = w.Lista().SelectedItem();
  w.CmbSearch(0).SetText("zzz no existe");
  EXPECT_EQ(w.Lista().SelectedItem(), antes);
  EXPECT_EQ(w.ListView1().Row(), antes);  // the grid shows the selection
  w.CmbSearch(1).SetText("  1004 ");      // second column, trimmed
  EXPECT_EQ(gUtil().CompletaCodigo(Seleccionada(2), 25), gUtil().CompletaCodigo("1004", 25));
}

TEST_F(VentanaLista, NuevaBusquedaConF5YVueltaALaPrimera) {
  Lib_FrmCons3& w = Abre(kArticulos);
  const int todas = w.Lista().Count();
  w.CmbSearch(0).SetText("yerba*1 kg");
  w.Narrowing(0);
  EXPECT_NE(w.sql.find(" and DESCRIPCION like 'yerba%1 kg%' ORDER BY DESCRIPCION"),
            std::string::npos)
      << w.sql;
  EXPECT_EQ(w.Lista().Count(), 6);  // five brands and the sales demo's own
  EXPECT_EQ(w.CmbSearch(0).Text(), "");
  // Anywhere mode, blanks as wildcards, and an apostrophe that stays a value.
  w.CfgUsaConsultaLIKE = true;
  w.CmbSearch(0).SetText("o'higgins suave");
  w.Narrowing(0);
  EXPECT_NE(w.sql.find("DESCRIPCION like '%o''higgins%suave%' ORDER BY DESCRIPCION"),
            std::string::npos)
      << w.sql;
  EXPECT_EQ(w.Lista().Count(), 0);
  EXPECT_TRUE(op.Mostrados().empty());  // the statement ran without error
  w.NuevaBusqueda();
  EXPECT_EQ(w.Lista().Count(), todas);
  // Without WHERE the first condition brings it.
  Abre("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO");
  v->CmbSearch(1).SetText("CAJA");
  v->Narrowing(1);
  EXPECT_NE(v->sql.find("MA_CUENTAS  where DESCRIPCION like 'CAJA%' ORDER BY CODIGO"),
            std::string::npos)
      << v->sql;
  EXPECT_EQ(v->Lista().Count(), 3);
}

TEST_F(VentanaLista, TeclasDeLaLista) {
  Lib_FrmCons3& w = Abre(kArticulos);
  w.Show(false);
  w.ListView1().SetFocus();
  w.PulsaTecla('Y');
  w.ListView1().SetFocus();
  w.PulsaTecla('E');
  // A letter or digit key types the character of its key code, whatever the
  // shift state: letters in capitals.
  EXPECT_EQ(w.CmbSearch(0).Text(), "YE");
  w.ListView1().SetFocus();
  w.PulsaTecla('2', tecla::ShiftMask);
  EXPECT_EQ(w.CmbSearch(0).Text(), "YE2");
  w.CmbSearch(0).SetText("YE");
  EXPECT_TRUE(w.CmbSearch(0).TieneFoco());
  EXPECT_TRUE(IgualesSinCaso(Seleccionada().substr(0, 2), "YE"));
  // Function keys type nothing; the keypad types its digits.
  w.CmbSearch(0).SetText("");
  w.ListView1().SetFocus();
  for (int k : {tecla::F1, tecla::F4, tecla::F10, 124, 93}) w.PulsaTecla(k);
  EXPECT_EQ(w.CmbSearch(0).Text(), "");
  w.PulsaTecla(97);
  w.ListView1().SetFocus();
  w.PulsaTecla(tecla::Multiply);
  EXPECT_EQ(w.CmbSearch(0).Text(), "1*");
  w.ListView1().SetFocus();
  w.PulsaTecla(tecla::Back);
  EXPECT_TRUE(w.CmbSearch(0).TieneFoco());
  // An arrow in the search box takes the operator to the list, on the row
  // the search selected; there the arrows move the selection.
  w.CmbSearch(0).SetText("");
  ASSERT_TRUE(w.CmbSearch(0).TieneFoco());
  w.PulsaTecla(tecla::Down);
  EXPECT_TRUE(w.ListView1().TieneFoco());
  EXPECT_EQ(w.Lista().SelectedItem(), 1);
  w.PulsaTecla(tecla::Down);
  EXPECT_EQ(w.Lista().SelectedItem(), 2);
  w.Hide();
}

TEST_F(VentanaLista, CantidadesConInsertYSuprimir) {
  Lib_FrmCons3& w =
      Abre("SELECT DESCRIPCION, IDARTICULO, '0.00' AS [**Cantidad**] FROM VT_MA_ARTICULOS");
  w.UsaCantidades = true;
  w.CheckBoxes = true;
  w.Lista().CheckBoxes = true;
  w.Show(false);
  w.ListView1().SetFocus();
  w.Lista().Selecciona(3);
  w.PulsaTecla(tecla::Delete);
  EXPECT_EQ(w.Lista().Celda(3, 3), "0.00");
  EXPECT_FALSE(w.Lista().Item(3).Checked);
  w.PulsaTecla(tecla::Insert);
  EXPECT_EQ(w.Lista().Celda(3, 3), "1.0");
  EXPECT_TRUE(w.Lista().Item(3).Checked);
  op.RespondeTexto("2,5", "Ingrese la Cantidad del Articulo...");
  w.PulsaTecla(tecla::Insert, tecla::ShiftMask);
  EXPECT_EQ(w.Lista().Celda(3, 3), "2.00");  // read up to the first character that is not a number
  EXPECT_EQ(op.Ultimo().titulo, "Carga de Datos");
  EXPECT_EQ(op.Ultimo().defecto, "1.0");
  w.PulsaTecla(tecla::Space);
  EXPECT_FALSE(w.Lista().Item(3).Checked);
  w.Hide();
}

// Shown, the window stands on its search box, and Enter there accepts the
// highlighted row (not the "Nuevo" button, which starts the article upkeep).
TEST_F(VentanaLista, AbreEnLaBusquedaYEnterTomaLaFilaResaltada) {
  Lib_FrmCons3& w = Abre(kArticulos);
  w.CampoDevuelto = "IDARTICULO";
  w.Show(false);
  EXPECT_EQ(w.ActiveControl(), &w.CmbSearch(0));
  w.PulsaTecla(tecla::Enter);
  EXPECT_EQ(w.ValorDevuelto.ComoTexto(), w.Lista().Celda(1, 2));
  EXPECT_FALSE(w.Visible());
}

TEST_F(VentanaLista, EleccionSimpleMultipleYCancelacion) {
  // The list stands on its first row, the one the window shows highlighted:
  // accepting at once takes it; an empty list gives nothing.
  Lib_FrmCons3& vacia = Abre("SELECT DESCRIPCION, IDARTICULO FROM VT_MA_ARTICULOS WHERE 1 = 0");
  EXPECT_EQ(vacia.Lista().SelectedItem(), 0);
  vacia.Acepta();
  EXPECT_TRUE(vacia.ValorDevuelto.IsEmpty());
  Lib_FrmCons3& w = Abre(kArticulos);
  EXPECT_EQ(w.Lista().SelectedItem(), 1);
  w.CampoDevuelto = "IDARTICULO";
  w.Acepta();
  EXPECT_EQ(w.ValorDevuelto.ComoTexto(), w.Lista().Celda(1, 2));
  w.Lista().Selecciona(3);
  w.Acepta();
  EXPECT_EQ(w.ValorDevuelto.ComoTexto(), w.Lista().Celda(3, 2));
  w.CmpsDevueltos = std::vector<std::string>{"descripcion", "PRECIO1"};
  w.Lista().Selecciona(1);
  w.Acepta();
  EXPECT_EQ(w.ValorDevuelto.ComoTexto(), w.Lista().Celda(1, 2));
  ASSERT_EQ(w.Valores->size(), 2u);
  EXPECT_EQ((*w.Valores)[0].ComoTexto(), w.Lista().Celda(1, 1));

  Abre(kArticulos);
  v->CheckBoxes = true;
  v->Lista().Item(2).Checked = v->Lista().Item(5).Checked = true;
  v->Acepta();  // empty CampoDevuelto: the first column
  ASSERT_EQ(v->Valores->size(), 2u);
  EXPECT_EQ((*v->Valores)[1].ComoTexto(), v->Lista().Celda(5, 1));
  v->MarcaTodos();
  EXPECT_FALSE(v->Lista().Item(2).Checked);
  EXPECT_TRUE(v->Lista().Item(1).Checked);
  v->Cancela();
  EXPECT_FALSE(v->Valores.has_value());
  EXPECT_EQ(v->ValorDevuelto.ComoTexto(), "");
}

TEST_F(VentanaLista, FilasMarcadasAlCargarPorLosValoresPorDefecto) {
  Ejecutar(
      "CREATE TABLE T_MARCAS (CODIGO VARCHAR(4) COLLATE NOCASE, NOMBRE VARCHAR(20) COLLATE "
      "NOCASE)");
  Ejecutar(
      "INSERT INTO T_MARCAS VALUES ('A1', 'uno'), ('B2', 'dos'), ('A', 'pieza'), ('C3', 'tres'), "
      "('', 'vacio'), (NULL, 'nulo')");
  struct {
    std::string defecto;
    std::vector<bool> marcadas;
  } casos[] = {{"A1;B2", {true, true, true, false, true, false}},
               {"", {false, false, false, false, false, false}}};
  for (const auto& c : casos) {
    v = std::make_unique<Lib_FrmCons3>();
    v->sql = "SELECT NOMBRE, CODIGO FROM T_MARCAS";
    v->CheckBoxes = true;
    v->CampoDevuelto = "CODIGO";
    v->ValoresDefault = c.defecto;
    v->Carga();
    ASSERT_EQ(v->Lista().Count(), 6);
    for (int i = 1; i <= 6; ++i)
      EXPECT_EQ(v->Lista().Item(i).Checked, c.marcadas[static_cast<size_t>(i - 1)])
          << "'" << c.defecto << "' fila " << i;
  }
}

TEST_F(VentanaLista, FaltanteDeStockConF12) {
  Ejecutar("UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'GALLETITAS O''BRIEN' WHERE IDARTICULO = '" +
           gUtil().CompletaCodigo("1004", 25) + "'");
  Lib_FrmCons3& w =
      Abre("SELECT DESCRIPCION, IDARTICULO FROM VT_MA_ARTICULOS WHERE IDARTICULO = '" +
           gUtil().CompletaCodigo("1004", 25) + "'");
  w.Show(false);
  w.ListView1().SetFocus();
  w.Lista().Selecciona(1);
  op.Responde(msg::Yes, "como un faltante de stock?");
  w.PulsaTecla(tecla::F12);
  EXPECT_EQ(op.Ultimo().texto,
            "Desea informar el articulo 1004 GALLETITAS O'BRIEN\r\ncomo un faltante de stock?");
  EXPECT_EQ(op.Ultimo().titulo, "Atención!");
  EXPECT_EQ(Valor("SELECT Descripcion FROM V_MV_FALTANTES").ComoTexto(), "GALLETITAS O'BRIEN");
  EXPECT_EQ(Valor("SELECT Usuario FROM V_MV_FALTANTES").ComoTexto(), "ana");
  w.Hide();
  // Not an article look-up: F12 does nothing.
  Abre("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS");
  v->Show(false);
  v->ListView1().SetFocus();
  v->Lista().Selecciona(1);
  v->PulsaTecla(tecla::F12);
  EXPECT_EQ(op.Mostrados().size(), 1u);
  v->Hide();
}

TEST_F(VentanaLista, OrdenPorColumnaYColoresDeStock) {
  Abre("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS");
  v->ColumnClick(2);
  EXPECT_GE(v->Lista().Celda(1, 2), v->Lista().Celda(2, 2));  // descending first
  v->ColumnClick(2);
  EXPECT_LE(v->Lista().Celda(1, 2), v->Lista().Celda(2, 2));

  Ejecutar(
      "CREATE TABLE T_ARTICULOS_STOCK (DESCRIPCION VARCHAR(20) COLLATE NOCASE, PUNTOPEDIDO MONEY, "
      "Stock MONEY)");
  // F and G come after rows with a reorder point: an empty reorder point or
  // stock counts 0, so each takes its own level, never the row's before it.
  Ejecutar(
      "INSERT INTO T_ARTICULOS_STOCK VALUES ('A', 0, 5), ('B', 3, 5), ('C', 3, 2), ('D', 3, 3), "
      "('E', 0, 0), ('F', NULL, 2), ('G', 3, NULL)");
  v = std::make_unique<Lib_FrmCons3>();
  v->sql = "SELECT * FROM T_ARTICULOS_STOCK ORDER BY DESCRIPCION";
  v->MuestraStock = "si";
  v->StkNivel1 = Variant("111");
  v->StkNivel2 = Variant(222);
  v->StkNivel3 = Variant("333");
  v->StkNivel4 = Variant("444");
  v->Carga();
  const long esperados[] = {111, 222, 333, 444, 444, 111, 333};
  EXPECT_TRUE(op.Mostrados().empty());
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(v->Lista().Item(i).ForeColor, esperados[i - 1]) << i;
    EXPECT_TRUE(v->Lista().Item(i).Bold);
  }
  v->ListView1().SetRow(3).SetCol(1);
  EXPECT_EQ(v->ListView1().CellForeColor(), 333);
}

TEST_F(VentanaLista, AnchosGuardadosDeLaTabla) {
  std::ofstream(carpeta.Archivo("consultaslen.qdl"), std::ios::binary)
      << "\"vt_ma_articulos\",\"1000|2000|3000|\"\r\n\"VT_MA_ARTICULOS\",\"1500.5|2500|"
         "\"\r\n\"OTRA\",\"1|\"\r\n";
  Lib_FrmCons3& w = Abre(kArticulos);
  const auto& c = w.Lista().ColumnHeaders();
  // The second record wins as far as it goes; the third column keeps its width.
  EXPECT_EQ(c[0].Width, 1500);
  EXPECT_EQ(c[1].Width, 2500);
  EXPECT_EQ(c[2].Width, 3000);
  EXPECT_EQ(w.CmbSearch(0).Width(), 1450);  // lined up 50 narrower than its column
  w.GrabarCfg = true;
  w.Lista().ColumnHeaders()[2].Width = 900;
  w.Descarga();
  std::ifstream f(AnchosColumnas::Ruta(), std::ios::binary);
  std::string texto((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(texto, "\"OTRA\",\"1|\"\r\n\"VT_MA_ARTICULOS\",\"1500|2500|900|\"\r\n");
}

TEST_F(VentanaLista, MiniaturasDeLosArticulos) {
  const std::string con = gUtil().CompletaCodigo("1001", 25),
                    sin = gUtil().CompletaCodigo("1002", 25);
  const std::string consulta =
      "SELECT DESCRIPCION, IDARTICULO, RutaImagen FROM VT_MA_ARTICULOS WHERE IDARTICULO IN ('" +
      con + "', '" + sin + "') UNION ALL SELECT 'SIN CODIGO', NULL, NULL";
  // Outside picture mode every row is listed, RutaImagen included.
  Abre(consulta);
  EXPECT_EQ(v->Lista().Count(), 3);
  EXPECT_EQ(v->Lista().ColumnHeaders().size(), 3u);
  // Picture mode: the thumbnails of folder "thumbs" + the setting's auxiliary value.
  Configura("ConsultaArticuloConImagen", "SI");
  Ejecutar("UPDATE TA_CONFIGURACION SET VALORAUX = '1' WHERE CLAVE = 'ConsultaArticuloConImagen'");
  Configura("RUTAIMAGENES", "imagenes\\");
  std::filesystem::create_directories(carpeta.Ruta() / "imagenes" / "thumbs1");
  std::ofstream(carpeta.Ruta() / "imagenes" / "thumbs1" / "1001.bmp") << "BM";
  Abre(consulta);
  const ListaConsulta& l = v->Lista();
  ASSERT_EQ(l.Count(), 2);                  // the row without a code is not listed
  ASSERT_EQ(l.ColumnHeaders().size(), 2u);  // nor is the picture's path
  for (int i = 1; i <= 2; ++i) {
    const bool tiene = l.Celda(i, 2).find("1001") != std::string::npos;
    EXPECT_EQ(l.Item(i).Icono, tiene ? "ART_1001" : "") << i;
    EXPECT_EQ(l.Item(i).SubItems.size(), 1u);
  }
  EXPECT_TRUE(v->existeEnImage("art_1001"));
  EXPECT_FALSE(v->existeEnImage("ART_1002"));

  // A reload keeps the pictures it has, and loads no new one: the picture of
  // 1002, put there since, shows on no row until the next look-up.
  std::ofstream(carpeta.Ruta() / "imagenes" / "thumbs1" / "1002.bmp") << "BM";
  v->NuevaBusqueda();
  ASSERT_EQ(l.Count(), 2);
  for (int i = 1; i <= 2; ++i) {
    const bool tiene = l.Celda(i, 2).find("1001") != std::string::npos;
    EXPECT_EQ(l.Item(i).Icono, tiene ? "ART_1001" : "") << i;
  }
  EXPECT_FALSE(v->existeEnImage("ART_1002"));
  // The next look-up is a window of its own: it shows both.
  Abre(consulta);
  EXPECT_TRUE(v->existeEnImage("ART_1001"));
  EXPECT_TRUE(v->existeEnImage("ART_1002"));
}

TEST_F(VentanaLista, AnchoDeLaVentanaYDesplazamiento) {
  host.SetPantalla(15360, 11520);
  struct {
    std::vector<int> anchos;
    int ventana, desplazamiento;
  } casos[] = {{{20000, 20000}, 14880, 32700},  // wider than the screen: capped
               {{16000, 16000}, 14880, 19704},  // (32000 + 360 + 480) x 0.6, under the cap
               {{3000, 2000}, 5640, 3504}};
  for (const auto& c : casos) {
    Lib_FrmCons3& w = Abre("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS");
    for (size_t i = 0; i < c.anchos.size(); ++i) w.Lista().ColumnHeaders()[i].Width = c.anchos[i];
    w.CalcularAncho();
    EXPECT_EQ(w.Width(), c.ventana) << c.anchos[0];
    EXPECT_EQ(w.MaximoDesplazamiento(), c.desplazamiento) << c.anchos[0];
    // Each search box sits over its column, 50 narrower.
    EXPECT_EQ(w.CmbSearch(1).Left(), c.anchos[0]);
    EXPECT_EQ(w.CmbSearch(1).Width(), c.anchos[1] - 50);
    w.Desplaza(480);
    EXPECT_EQ(w.Ctrl("picFields").Left(), -480);
  }
  // Without "Nueva Busqueda", a narrow window halves accept and cancel and
  // puts them at its two ends.
  Lib_FrmCons3& w = Abre("SELECT CODIGO FROM MA_CUENTAS");
  w.Ctrl("CmdNueva").SetVisible(false);
  w.Lista().ColumnHeaders()[0].Width = 2000;
  w.CalcularAncho();
  const Control &aceptar = w.Ctrl("CmdAceptar"), &cancelar = w.Ctrl("cmdCancelar");
  EXPECT_EQ(aceptar.Width(), 1455 / 2);
  EXPECT_EQ(cancelar.Width(), aceptar.Width());
  EXPECT_EQ(aceptar.Left(), 100);
  EXPECT_EQ(cancelar.Left(), w.Ctrl("Frame1").Width() - (cancelar.Width() + 150));
}

// Picture mode on an article look-up opens the window maximised when the
// shop asks for it; in the article upkeep program the user's own setting
// decides. Read at every change of size, so a setting changed meanwhile
// counts at the next one.
TEST_F(VentanaLista, VentanaMaximizadaSegunLosAjustesDeImagenes) {
  host.SetPantalla(15360, 11520);
  gUsuarioActual = "ana";
  const std::string articulos = "SELECT DESCRIPCION, IDARTICULO FROM VT_MA_ARTICULOS";
  const std::string cuentas = "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS";
  const bool upkeep = true, pdv = false;
  struct {
    bool mantenimiento;
    const char *imagen, *completa, *propio;
    const std::string& sql;
    int estado;
  } casos[] = {
      {pdv, "SI", "SI", "", articulos, 2},      {pdv, "si", "si", "", articulos, 2},
      {pdv, "SI", "NO", "SI", articulos, 0},    {pdv, "NO", "SI", "SI", articulos, 0},
      {pdv, "SI", "SI", "", cuentas, 0},        {upkeep, "NO", "NO", "SI", articulos, 2},
      {upkeep, "NO", "SI", "si", cuentas, 2},   {upkeep, "NO", "SI", "NO", articulos, 0},
      {upkeep, "SI", "NO", "NO", articulos, 0}, {upkeep, "SI", "SI", "NO", articulos, 2},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.mantenimiento ? "upkeep " : "pos ") + c.imagen + " " + c.completa +
                 " " + c.propio + " " + c.sql);
    FijaRolPrograma(c.mantenimiento ? RolConsultas::MantenimientoArticulos
                                    : RolConsultas::PuntoDeVenta);
    Configura("ConsultaArticuloConImagen", c.imagen);
    Configura("ConsultaArtPCompleta", c.completa);
    Configura("ana_ConsultaArticuloConImagenAUX", c.propio);
    Lib_FrmCons3& w = Abre(c.sql);
    EXPECT_EQ(w.WindowState(), c.estado);
  }
  FijaRolPrograma(RolConsultas::PuntoDeVenta);
  Configura("ConsultaArticuloConImagen", "SI");
  Configura("ConsultaArtPCompleta", "SI");
  Lib_FrmCons3& w = Abre(articulos);
  ASSERT_EQ(w.WindowState(), 2);
  Configura("ConsultaArtPCompleta", "NO");
  w.Redimensionado(w.Width() - 600, w.Height() - 600);
  EXPECT_EQ(w.WindowState(), 0);
  Configura("ConsultaArtPCompleta", "Si");
  w.Redimensionado(w.Width() + 300, w.Height());
  EXPECT_EQ(w.WindowState(), 2);
}

// Picture mode is on for "SI" as stored, in any case, in the window's load
// as in its layout: blanks around it make it off, for the shop's setting and
// for the user's own in the article upkeep program.
TEST_F(VentanaLista, ImagenesSegunElAjusteComoEsta) {
  host.SetPantalla(15360, 11520);
  gUsuarioActual = "ana";
  const std::string articulos = "SELECT DESCRIPCION, IDARTICULO FROM VT_MA_ARTICULOS";
  Configura("ConsultaArtPCompleta", "SI");
  const std::pair<const char*, bool> casos[] = {
      {"SI", true}, {"si", true}, {"SI ", false}, {" SI", false}, {"NO", false}};
  for (const auto& [valor, si] : casos) {
    SCOPED_TRACE(std::string("[") + valor + "]");
    FijaRolPrograma(RolConsultas::PuntoDeVenta);
    Configura("ConsultaArticuloConImagen", valor);
    Configura("ana_ConsultaArticuloConImagenAUX", "NO");
    EXPECT_EQ(Abre(articulos).WindowState(), si ? 2 : 0);
    FijaRolPrograma(RolConsultas::MantenimientoArticulos);
    Configura("ConsultaArticuloConImagen", "NO");
    Configura("ana_ConsultaArticuloConImagenAUX", valor);
    EXPECT_EQ(Abre(articulos).WindowState(), si ? 2 : 0);
  }
  FijaRolPrograma(RolConsultas::PuntoDeVenta);
}

// Columns wider than the window: the scroll bar's value moves the box of
// every column and the list together, as one piece.
TEST_F(VentanaLista, LaBarraMueveCajasYListaJuntas) {
  host.SetPantalla(15360, 11520);
  Lib_FrmCons3& w = Abre("SELECT CODIGO, DESCRIPCION, TIPOCUENTA, MEDIODEPAGO FROM MA_CUENTAS");
  for (auto& c : w.Lista().ColumnHeaders()) c.Width = 9000;
  w.CalcularAncho();
  Control& barra = w.Ctrl("HScroll1");
  ASSERT_GT(barra.Max(), 9000);
  std::vector<Control*> juntas{&w.ListView1()};
  for (int i = 0; i < 4; ++i) juntas.push_back(&w.CmbSearch(i));
  std::vector<int> lugares;
  for (Control* c : juntas) {
    EXPECT_EQ(c->Container(), "picFields") << c->Name();
    lugares.push_back(c->Left());
  }
  for (int valor : {9000, 480, barra.Max(), 0}) {
    barra.SetValue(valor);
    EXPECT_EQ(w.Ctrl("picFields").Left(), -valor);
    for (size_t i = 0; i < juntas.size(); ++i)
      EXPECT_EQ(juntas[i]->Left(), lugares[i]) << juntas[i]->Name();  // in their places inside it
  }
}

// A change of the window's size lays it out again: the list, the scroll
// bar and the buttons follow the new size.
TEST_F(VentanaLista, ElCambioDeTamanoVuelveAAcomodarLaVentana) {
  host.SetPantalla(15360, 11520);
  Lib_FrmCons3& w = Abre("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS");
  Grilla& lista = w.ListView1();
  const Control &barra = w.Ctrl("HScroll1"), &marco = w.Ctrl("Frame1");
  const int ancho = lista.Width(), alto = lista.Height(), barraAncho = barra.Width(),
            barraArriba = barra.Top(), marcoArriba = marco.Top(), marcoAncho = marco.Width();
  struct {
    int dx, dy;
  } pasos[] = {{3000, 1500}, {-1000, -500}};
  int acumX = 0, acumY = 0;
  for (const auto& p : pasos) {
    acumX += p.dx;
    acumY += p.dy;
    w.Redimensionado(w.Width() + p.dx, w.Height() + p.dy);
    EXPECT_EQ(lista.Width() - ancho, acumX);
    EXPECT_EQ(lista.Height() - alto, acumY);
    EXPECT_EQ(barra.Width() - barraAncho, acumX);
    EXPECT_EQ(barra.Top() - barraArriba, acumY);
    EXPECT_EQ(marco.Top() - marcoArriba, acumY);
    EXPECT_EQ(marco.Width() - marcoAncho, acumX);
  }
}

TEST_F(VentanaLista, ArticulosSimilares) {
  const std::string a = gUtil().CompletaCodigo("1001", 25), b = gUtil().CompletaCodigo("1002", 25);
  Ejecutar("DELETE FROM b_articulos_equivalencias");
  Ejecutar("DELETE FROM Stk_Stock_UDKG WHERE IdDeposito <> '   1'");
  Ejecutar("INSERT INTO b_articulos_equivalencias VALUES ('" + b + "', '" + a + "')");
  Lib_FrmCons3& w = Abre("SELECT DESCRIPCION, IDARTICULO FROM VT_MA_ARTICULOS ORDER BY IDARTICULO");
  w.Lista().Selecciona(1);  // 1001, second side of the pair
  w.TieneSimilares();
  Grilla& g = w.MSFlexGrid1();
  ASSERT_TRUE(g.Visible());
  ASSERT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.TextMatrix(1, 1), "1002");
  EXPECT_EQ(g.TextMatrix(0, 2), "Descripción ARTICULOS SIMILARES");
  EXPECT_EQ(g.TextMatrix(2, 2), "* DOBLE CLIC PARA ELEGIR *");
  g.SetRow(2);
  w.EligeSimilar();  // the hint row keeps the window open
  EXPECT_EQ(w.ValorDevuelto.ComoTexto(), "");
  g.SetRow(1);
  w.EligeSimilar();
  EXPECT_EQ(w.ValorDevuelto.ComoTexto(), "1002");
  w.Lista().Selecciona(3);
  w.TieneSimilares();
  EXPECT_FALSE(g.Visible());
}

// The article upkeep as the session offers it: records each call and saves
// nothing.
class UpkeepQueAnota : public ServicioArticulos {
 public:
  bool AltaArticulo(const std::string& codigo, std::string& codigoGrabado) override {
    llamadas.push_back(codigo);
    codigoGrabado.clear();
    return false;
  }
  void MuestraFicha(bool, int, int, int) override {}
  void InicializaFicha() override {}
  void CargaFicha(const std::string&) override {}
  std::vector<std::string> llamadas;
};

// The table a look-up statement reads: a bare name or nothing, never SQL.
TEST(TablaDeLaConsulta, SoloUnNombreDespuesDelFrom) {
  struct Caso {
    const char* sentencia;
    const char* tabla;
  } casos[] = {
      {"SELECT DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS WHERE SUSPENDIDO = 0", "V_MA_ARTICULOS"},
      {"select descripcion from v_ma_articulos", "v_ma_articulos"},
      {"SELECT * FROM [V_MA_ARTICULOS] WHERE 1 = 1", "V_MA_ARTICULOS"},
      {"SELECT a.DESCRIPCION FROM\r\nVT_MA_ARTICULOS a\r\nWHERE a.SUSPENDIDO = 0",
       "VT_MA_ARTICULOS"},
      {"SELECT TOP 500 DESCRIPCION FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0",
       "VT_CLIENTES"},
      {"SELECT A.X FROM dbo.V_MA_ARTICULOS A", "V_MA_ARTICULOS"},
      {"SELECT a.X FROM \"V_TA_Rubros\" AS a", "V_TA_Rubros"},
      {"SELECT (SELECT COUNT(*) FROM TA_RUBROS) AS N, DESCRIPCION FROM V_MA_ARTICULOS",
       "V_MA_ARTICULOS"},
      {"SELECT a.X, r.Y FROM V_MA_ARTICULOS a JOIN V_TA_Rubros r ON r.IdRubro = a.IdRubro",
       "V_MA_ARTICULOS"},
      {"SELECT X FROM (SELECT X FROM V_MA_ARTICULOS) t", ""},
      {"select  * ,IDARTICULO from SELECT IDARTICULO FROM V_MA_ARTICULOS", ""},
      {"SELECT X FROM V_MA_ARTICULOS;DROP TABLE TA_RUBROS", "V_MA_ARTICULOS"},
      {"SELECT X FROM [V_MA; DROP]", ""},
      {"SELECT X FROM", ""},
      {"SELECT 1", ""},
      {"SELECT FechaDesde, Desde FROM TA_FROMAGE", "TA_FROMAGE"},
      {"V_TA_Deposito", "V_TA_Deposito"},
      {"  VT_PROVEEDORES ", "VT_PROVEEDORES"},
      {"", ""},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(consultas::TablaDeSentencia(c.sentencia), c.tabla) << c.sentencia;
}

// "Nuevo" on an article look-up opens the article upkeep through the
// session's services, whatever way the statement names the article view.
TEST_F(VentanaLista, NuevoDeUnaConsultaDeArticulosAbreSuAlta) {
  UpkeepQueAnota upkeep;
  Servicios servicios;
  servicios.articulos = &upkeep;
  const char* sentencias[] = {
      "SELECT DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS WHERE SUSPENDIDO = 0",
      "select descripcion, idarticulo from v_ma_articulos",
      "SELECT DESCRIPCION, IDARTICULO FROM [V_MA_ARTICULOS] WHERE SUSPENDIDO = 0",
      "SELECT a.DESCRIPCION, a.IDARTICULO FROM\nV_MA_ARTICULOS a\nWHERE a.SUSPENDIDO = 0",
      "SELECT (SELECT COUNT(*) FROM V_TA_Rubros) AS N, DESCRIPCION FROM V_MA_ARTICULOS",
      kArticulos,
  };
  for (const char* sql : sentencias) {
    upkeep.llamadas.clear();
    Lib_FrmCons3& w = Abre(sql);
    w.ServiciosSesion = &servicios;
    w.Nuevo();
    EXPECT_EQ(upkeep.llamadas.size(), 1u) << sql;
  }
  EXPECT_TRUE(op.Mostrados().empty());
}

// A table whose upkeep program cannot be started, or a statement whose
// table cannot be told: the operator hears it once.
TEST_F(VentanaLista, NuevoSinProgramaDeLaTablaLoDice) {
  for (const char* sql : {"SELECT DESCRIPCION, IDDeposito FROM V_TA_Deposito",
                          "SELECT DESCRIPCION FROM (SELECT DESCRIPCION FROM V_TA_Rubros) t"}) {
    op.Limpia();
    op.Responde(msg::OK, "Opcion no Implementada!");
    Lib_FrmCons3& w = Abre(sql);
    w.Nuevo();
    EXPECT_EQ(op.Mostrados().size(), 1u) << sql;
    EXPECT_TRUE(op.SinPendientes()) << sql;
  }
}

}  // namespace
