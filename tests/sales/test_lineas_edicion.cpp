// Lines entered on the sales screen as an operator does it: the entry strip,
// the cell editor of the articles grid with its confirm keys, the line keys
// (Delete, Insert at the line limit), the look-up kind menu and the import of
// lines from a text file in a temporary folder.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <string>

#include "data/db_dll.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/avisos/dll_display.h"
#include "platform/cls_ini.h"
#include "platform/cls_utiles.h"
#include "platform/forms/grilla.h"
#include "platform/tipo_importe.h"
#include "sales/frmmvtrakos.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/globales.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace {

namespace A = ColArticulos;

std::string Mostrado(const PrompterGuion& op) {
  std::string r;
  for (const PromptMostrado& p : op.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
  return r;
}

class LineasEntrada : public prueba::PantallaVentas {
 protected:
  FrmMvTrakos& Pantalla() {
    f_ = std::make_unique<FrmMvTrakos>();
    f_->Show(false);
    return *f_;
  }
  // Types `texto` into the focused box and presses Enter, as the operator does.
  void Teclea(FrmMvTrakos& f, const std::string& texto) {
    f.Escribe(texto);
    f.PulsaTecla(tecla::Enter);
  }
  // An article line written straight into the articles grid: code,
  // description, quantity and price, and an empty row behind it.
  void Linea(FrmMvTrakos& f, const std::string& codigo, const std::string& precio) {
    Grilla& g = f.Grid("MSFlexGrid2");
    const int fila = g.Rows() - 1;
    g.SetTextMatrix(fila, A::IdArticulo, codigo);
    g.SetTextMatrix(fila, A::Descripcion, "ARTICULO " + codigo);
    g.SetTextMatrix(fila, A::Cantidad, "1");
    g.SetTextMatrix(fila, A::Importe, precio);
    // The prices a line keeps once its article was accepted: the quantity's
    // rule re-totals the line from them.
    g.SetTextMatrix(fila, A::PrecioConIVA, precio);
    g.SetTextMatrix(fila, A::Importe_S_IVA, precio);
    g.SetRows(fila + 2);
  }
  // The operator on the articles grid, on a cell, typing `texto` over it.
  void TecleaEnCelda(FrmMvTrakos& f, int fila, int col, const std::string& texto) {
    Grilla& g = f.Grid("MSFlexGrid2");
    f.SetFocus(g);
    g.SetRow(fila);
    g.SetCol(col);
    f.Escribe(texto);
  }
  std::string Celda(FrmMvTrakos& f, int fila, int col) {
    return f.Grid("MSFlexGrid2").TextMatrix(fila, col);
  }
  std::unique_ptr<FrmMvTrakos> f_;
};

}  // namespace

namespace {

// The quick entry strip: a code typed or scanned into the code box becomes
// the articles grid's last line through the same field rules as the editor.
TEST_F(LineasEntrada, UnCodigoTecleadoEsUnaUnidadYDejaLaFilaSiguienteLista) {
  FrmMvTrakos& f = Pantalla();
  ASSERT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux1"));
  Teclea(f, "1001");
  Grilla& g = f.Grid("MSFlexGrid2");
  EXPECT_EQ(Celda(f, 1, A::IdArticulo), CodigoGuardado("1001"));
  EXPECT_EQ(Celda(f, 1, A::Descripcion), "YERBA MATE SUAVE 500 G");
  EXPECT_EQ(gUtil().TextoAMoneda(Celda(f, 1, A::Cantidad)).ToDouble(), 1.0);
  EXPECT_EQ(g.Rows(), 3) << "an empty row behind the committed line";
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux1"));
  EXPECT_EQ(f.Ctrl("TxtAux1").Text(), "");
  EXPECT_EQ(f.Ctrl("TxtAux2").Text(), "");
  EXPECT_FALSE(f.Ctrl("TxtAux3").Text().empty()) << "the price stays shown";
  EXPECT_EQ(f.Ctrl("LblDescAux").Caption(), "YERBA MATE SUAVE 500 G");
  EXPECT_TRUE(f.HayArticulos());
  EXPECT_TRUE(operador.Mostrados().empty()) << Mostrado(operador);
}

TEST_F(LineasEntrada, CodigoDeBarrasYCantidadAntesDelAsterisco) {
  FrmMvTrakos& f = Pantalla();
  Teclea(f, "7790001000064");
  Teclea(f, "3*1002");
  EXPECT_EQ(Celda(f, 1, A::IdArticulo), CodigoGuardado("1001"));
  EXPECT_EQ(Celda(f, 2, A::IdArticulo), CodigoGuardado("1002"));
  EXPECT_EQ(gUtil().TextoAMoneda(Celda(f, 2, A::Cantidad)).ToDouble(), 3.0);
  EXPECT_EQ(f.Grid("MSFlexGrid2").Rows(), 4);
  EXPECT_EQ(f.TextoCampo("IDLISTA"), "1");
  // Priced from the demo's general list (the final consumer's) in class 1,
  // net of VAT, and shown
  // with the 21 % of a B invoice: 2070 * 1.21 = 2504.70; 4690 * 1.21 =
  // 5674.90, three of them 17024.70; the voucher 19529.40.
  auto importe = [&](int r, int c) { return gUtil().TextoAMoneda(Celda(f, r, c)).ToDouble(); };
  EXPECT_DOUBLE_EQ(importe(1, A::Importe_S_IVA), 2070.0);
  EXPECT_DOUBLE_EQ(importe(1, A::Importe), 2504.70);
  EXPECT_DOUBLE_EQ(importe(1, A::Total), 2504.70);
  EXPECT_DOUBLE_EQ(importe(2, A::Importe), 5674.90);
  EXPECT_DOUBLE_EQ(importe(2, A::Total), 17024.70);
  EXPECT_DOUBLE_EQ(gUtil().TextoAMoneda(f.Ctrl("LblTotal").Caption()).ToDouble(), 19529.40);
  int tareas = 0, articulos = 0, otros = 0;
  double unidades = 0;
  EXPECT_EQ(f.CuentaItems(tareas, articulos, otros, unidades), 2);
  EXPECT_DOUBLE_EQ(unidades, 4);
  EXPECT_TRUE(operador.Mostrados().empty()) << Mostrado(operador);
}

TEST_F(LineasEntrada, UnCodigoDesconocidoNoDejaLinea) {
  FrmMvTrakos& f = Pantalla();
  f.Ctrl("ChkCodigoBarra").SetValue(0);
  operador.Responde(msg::OK, "no es Correcto");
  Teclea(f, "X'; DELETE FROM V_MA_ARTICULOS; --");
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado(operador);
  EXPECT_EQ(Celda(f, 1, A::IdArticulo), "");
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux1"));
  EXPECT_FALSE(f.HayArticulos());
  EXPECT_GT(Cuenta("SELECT COUNT(*) FROM V_MA_ARTICULOS"), 5);
}

TEST_F(LineasEntrada, EnModoCodigoDeBarrasElDesconocidoSeAvisaYNoDejaLinea) {
  FrmMvTrakos& f = Pantalla();
  ASSERT_NE(f.Ctrl("ChkCodigoBarra").Value(), 0);
  operador.Responde(msg::OK, "** CODIGO 7790009999999 INEXISTENTE ***");
  Teclea(f, "7790009999999");
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado(operador);
  EXPECT_TRUE(f.CampoConError);
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux1"));
  EXPECT_FALSE(f.HayArticulos());
  EXPECT_EQ(Celda(f, 1, A::Descripcion), "") << "the notice is not left in the line";
}

TEST_F(LineasEntrada, SinPrecioPideElPrecioYConElLaLineaQueda) {
  Ejecutar(
      "UPDATE V_MA_ARTICULOS SET PRECIO1 = 0, PRECIO2 = 0, PRECIO3 = 0 WHERE IDARTICULO LIKE "
      "'%1002'");
  Ejecutar(
      "UPDATE VT_MA_PRECIOS_ARTICULOS SET PRECIO1 = 0, PRECIO2 = 0, PRECIO3 = 0 WHERE "
      "IDARTICULO LIKE '%1002'");
  FrmMvTrakos& f = Pantalla();
  operador.Responde(msg::OK, "FALTA INFORMAR EL PRECIO DEL ARTICULO...");
  Teclea(f, "1002");
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado(operador);
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux3"));
  EXPECT_EQ(f.Grid("MSFlexGrid2").Rows(), 2) << "not committed yet";
  f.Ctrl("TxtAux3").SetText("");
  Teclea(f, "1500");
  EXPECT_EQ(f.Grid("MSFlexGrid2").Rows(), 3);
  EXPECT_EQ(gUtil().TextoAMoneda(Celda(f, 1, A::Importe)).ToDouble(), 1500.0);
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux1"));
}

}  // namespace

namespace {

// The articles grid edited in place, keys as the operator presses them.
class EditorGrilla : public LineasEntrada {
 protected:
  FrmMvTrakos& ConGrillas() {
    Ajuste("HabilitaGridTPV", "SI");
    FrmMvTrakos& f = Pantalla();
    return f;
  }
};

TEST_F(EditorGrilla, SinGrillasHabilitadasNadaSeAbre) {
  FrmMvTrakos& f = Pantalla();
  Linea(f, "1001", "2070");
  TecleaEnCelda(f, 1, A::Cantidad, "5");
  EXPECT_FALSE(f.Ctrl("txtEdit2").Visible());
  f.PulsaTecla(tecla::Delete);
  EXPECT_EQ(Celda(f, 1, A::IdArticulo), "1001");
}

// Loaded lines locked by a setting that says they may not change open no
// cell; lines locked for another reason (a credit note of a returned
// delivery note, delivery notes chosen together) open the cells their own
// rules allow.
TEST_F(EditorGrilla, ElDetalleBloqueadoPorUnAjusteNoAbreSusCeldas) {
  FrmMvTrakos& f = ConGrillas();
  Linea(f, "1001", "2070");
  Grilla& g = f.Grid("MSFlexGrid2");
  f.DetalleBloqueado = true;
  const struct {
    bool porAjuste, seleccionados;
    int columna;
    bool abre;
  } casos[] = {
      {false, false, A::Cantidad, true}, {false, false, A::IdDeposito, true},
      {false, true, A::Cantidad, false}, {false, true, A::IdDeposito, true},
      {true, false, A::Cantidad, false}, {true, false, A::IdDeposito, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.porAjuste) + std::to_string(c.seleccionados) +
                 std::to_string(c.columna));
    f.DetalleBloqueadoPorAjuste = c.porAjuste;
    f.CargaRemitosSeleccionados = c.seleccionados;
    g.SetRow(1);
    g.SetCol(c.columna);
    EXPECT_EQ(f.CeldaEditable(g), c.abre);
  }
}

TEST_F(EditorGrilla, CantidadTecleadaEnLaCeldaYEnterPasaALaLineaSiguiente) {
  FrmMvTrakos& f = ConGrillas();
  Linea(f, "1001", "2070");
  Grilla& g = f.Grid("MSFlexGrid2");
  TecleaEnCelda(f, 1, A::Cantidad, "5");
  Control& e = f.Ctrl("txtEdit2");
  ASSERT_TRUE(e.Visible());
  EXPECT_EQ(f.ActiveControl(), &e);
  EXPECT_EQ(e.Text(), "5") << "the typed character, once";
  EXPECT_EQ(e.DataField(), "Cantidad");
  int izquierda = g.Left();
  for (int c = 0; c < A::Cantidad; ++c) izquierda += g.ColWidth(c);
  EXPECT_EQ(e.Left(), izquierda) << "laid over the quantity cell";
  f.PulsaTecla(tecla::Enter);
  EXPECT_FALSE(e.Visible());
  EXPECT_EQ(gUtil().TextoAMoneda(Celda(f, 1, A::Cantidad)).ToDouble(), 5.0);
  EXPECT_EQ(g.Row(), 2) << "the price is set: on to the next line";
  EXPECT_EQ(g.Col(), 0);
  EXPECT_EQ(f.ActiveControl(), &g);
  EXPECT_TRUE(operador.Mostrados().empty()) << Mostrado(operador);
}

TEST_F(EditorGrilla, EscapeCierraSinCopiarYLasTeclasDeLinea) {
  FrmMvTrakos& f = ConGrillas();
  Linea(f, "1001", "2070");
  Linea(f, "1002", "4690");
  Grilla& g = f.Grid("MSFlexGrid2");
  ASSERT_EQ(g.Rows(), 4);
  // Escape validates the value as Enter does, then closes the editor
  // without copying its text: what the quantity's rule wrote stays in the
  // line, and a refused value keeps the editor open with its message.
  TecleaEnCelda(f, 1, A::Cantidad, "dos");
  operador.Responde(msg::OK, "Debe ingresar un valor numerico");
  f.PulsaTecla(tecla::Escape);
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado(operador);
  EXPECT_TRUE(f.Ctrl("txtEdit2").Visible());
  EXPECT_EQ(f.Ctrl("txtEdit2").Text(), "dos");
  EXPECT_EQ(gUtil().TextoAMoneda(Celda(f, 1, A::Cantidad)).ToDouble(), 1.0);
  f.Ctrl("txtEdit2").SetText("9");
  f.PulsaTecla(tecla::Escape);
  EXPECT_FALSE(f.Ctrl("txtEdit2").Visible());
  EXPECT_EQ(gUtil().TextoAMoneda(Celda(f, 1, A::Cantidad)).ToDouble(), 9.0);
  // Delete removes the current line; on the only line it blanks it.
  f.SetFocus(g);
  g.SetRow(1);
  f.PulsaTecla(tecla::Delete);
  EXPECT_EQ(Celda(f, 1, A::IdArticulo), "1002");
  EXPECT_EQ(g.Rows(), 3);
  g.SetRows(2);
  g.SetRow(1);
  f.PulsaTecla(tecla::Delete);
  EXPECT_EQ(g.Rows(), 2);
  EXPECT_EQ(Celda(f, 1, A::IdArticulo), "");
  EXPECT_EQ(f.Ctrl("StatB").Panels()[1].Text, "Items: 0");
}

// Leaving an other-concepts cell shows the line's concept in the status bar,
// also while the voucher is checked again before its save (when entering a
// cell shows nothing).
TEST_F(EditorGrilla, DejarUnaCeldaDeOtrosConceptosMuestraSuDetalleSiempre) {
  FrmMvTrakos& f = ConGrillas();
  Grilla& o = f.Grid("MSFlexGrid3");
  if (o.Rows() < 3) o.SetRows(3);
  o.SetTextMatrix(1, ColOtrosConceptos::Detalle, "FLETE");
  o.SetTextMatrix(2, ColOtrosConceptos::Detalle, "EMBALAJE");
  o.SetRow(2);
  f.Revalidando = true;
  o.SetRow(1);
  EXPECT_EQ(f.Ctrl("StatB").Panels()[3].Text, "EMBALAJE") << "the line left";
  o.SetRow(2);
  EXPECT_EQ(f.Ctrl("StatB").Panels()[3].Text, "FLETE") << "the line left";
  f.Revalidando = false;
}

TEST_F(EditorGrilla, InsertarEnElLimiteDeLineasAvisaYNoAgrega) {
  FrmMvTrakos& f = ConGrillas();
  f.esElectronica = false;
  Linea(f, "1001", "2070");
  Linea(f, "1002", "4690");
  const std::string letra = f.TextoCampo("LETRA");
  Ejecutar("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CantLineas) VALUES (" +
           DB_Dll::SQLValue(f.FNTC()) + ", " + DB_Dll::SQLValue(letra) + ", '2')");
  Grilla& g = f.Grid("MSFlexGrid2");
  f.SetFocus(g);
  g.SetRow(1);
  operador.Responde(msg::OK, "superarían a las autorizadas en Confuiguración de Comprobantes 2");
  f.PulsaTecla(tecla::Insert);
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado(operador);
  EXPECT_EQ(g.Rows(), 4);
  Ejecutar("UPDATE TA_CONFIG_IMP_CPTE SET CantLineas = '5'");
  f.PulsaTecla(tecla::Insert);
  EXPECT_EQ(g.Rows(), 5);
  EXPECT_EQ(Celda(f, 2, A::IdArticulo), "") << "inserted below the current line";
  EXPECT_EQ(Celda(f, 3, A::IdArticulo), "1002");
}

}  // namespace

namespace {

class Importacion : public LineasEntrada {
 protected:
  std::string Archivo(const std::string& contenido) {
    const std::string ruta = (carpeta.Ruta() / "lineas.txt").string();
    std::ofstream(ruta, std::ios::binary) << contenido;
    return ruta;
  }
};

TEST_F(Importacion, LeeElArchivoLineaPorLineaPorElEditor) {
  Ajuste("HabilitaGridTPV", "SI");
  FrmMvTrakos& f = Pantalla();
  f.Ctrl("ChkCodigoBarra").SetValue(0);
  const std::string ruta = Archivo(
      "1001\tYERBA\t2.5\r\n"
      "\r\n"
      "1002\tsolo dos campos\r\n"
      "1002\tYERBA KILO\t0\r\n"
      "NOEXISTE\tX\t3\r\n"
      "1001\tYERBA\tmucho\r\n" +
      std::string(40, '9') +
      "\tLARGO\t1\r\n"
      "1001\tCAF\xC9\t1\r\n");
  operador.Responde(msg::Yes, "Campos: Codigo, Descripcion, Cantidad");
  operador.RespondeArchivo(ruta);
  // The code rule may tell each refusal itself; the import goes on all the same.
  operador.FallaSiInesperado(false);
  f.Importar();
  ASSERT_TRUE(operador.SinPendientes()) << Mostrado(operador);
  const std::string resumen = operador.Mostrados().back().texto;
  EXPECT_EQ(resumen.rfind("Proceso Completado!", 0), 0u) << resumen;
  EXPECT_NE(resumen.find("Líneas no importadas: 3"), std::string::npos) << resumen;
  EXPECT_NE(resumen.find("NOEXISTE"), std::string::npos) << resumen;
  EXPECT_NE(resumen.find("demasiado largo"), std::string::npos) << resumen;
  EXPECT_EQ(Celda(f, 1, A::IdArticulo), CodigoGuardado("1001"));
  EXPECT_DOUBLE_EQ(gUtil().TextoAMoneda(Celda(f, 1, A::Cantidad)).ToDouble(), 2.5);
  EXPECT_EQ(Celda(f, 2, A::IdArticulo), CodigoGuardado("1002"));
  EXPECT_DOUBLE_EQ(gUtil().TextoAMoneda(Celda(f, 2, A::Cantidad)).ToDouble(), 1.0)
      << "a quantity of 0 imports one";
  EXPECT_NE(resumen.find("cantidad no válida \"mucho\""), std::string::npos) << resumen;
  int conocidos = 0;
  Grilla& g = f.Grid("MSFlexGrid2");
  for (int r = 1; r < g.Rows(); ++r) {
    const std::string c = Celda(f, r, A::IdArticulo);
    conocidos += c == CodigoGuardado("1001") || c == CodigoGuardado("1002");
  }
  EXPECT_EQ(conocidos, 3) << "1001, 1002 and the line read in the old code page";
  for (int r = 1; r < g.Rows(); ++r)
    EXPECT_NE(Celda(f, r, A::IdArticulo), "NOEXISTE") << "the next line takes the refused row";
}

// Any line ending ends a line, a control character inside a field refuses
// its line, quantities keep every decimal, and a refused value is quoted by
// its head only.
TEST_F(Importacion, FinesDeLineaControlesYCantidadesExactas) {
  Ajuste("HabilitaGridTPV", "SI");
  FrmMvTrakos& f = Pantalla();
  f.Ctrl("ChkCodigoBarra").SetValue(0);
  const std::string ruta = Archivo(
      "1001\tYERBA\t1\r1002\tYERBA KILO\t0.1\n"
      "1001\tYER\x01"
      "BA\t3\r\n"
      "1002\tX\t16777217\r"
      "1001\tYERBA\t" +
      std::string(100000, 'x') + "\n");
  operador.Responde(msg::Yes, "Campos: Codigo, Descripcion, Cantidad");
  operador.RespondeArchivo(ruta);
  operador.FallaSiInesperado(false);
  f.Importar();
  const std::string resumen = operador.Mostrados().back().texto;
  EXPECT_EQ(resumen.rfind("Proceso Completado!", 0), 0u) << resumen;
  EXPECT_NE(resumen.find("Líneas no importadas: 2"), std::string::npos) << resumen;
  EXPECT_NE(resumen.find("línea 3: tiene un carácter de control"), std::string::npos) << resumen;
  EXPECT_NE(resumen.find("línea 5: cantidad no válida \"xxxxxxxxxx"), std::string::npos)
      << resumen.substr(0, 500);
  EXPECT_LT(resumen.size(), 1000u);
  EXPECT_EQ(Celda(f, 1, A::IdArticulo), CodigoGuardado("1001"));
  EXPECT_EQ(gUtil().TextoAMoneda(Celda(f, 1, A::Cantidad)), TipoImporte(1));
  EXPECT_EQ(Celda(f, 2, A::IdArticulo), CodigoGuardado("1002"));
  EXPECT_EQ(gUtil().TextoAMoneda(Celda(f, 2, A::Cantidad)), TipoImporte::FromTexto("0,1"));
  EXPECT_EQ(Celda(f, 3, A::IdArticulo), CodigoGuardado("1002"));
  EXPECT_EQ(gUtil().TextoAMoneda(Celda(f, 3, A::Cantidad)), TipoImporte(16777217));
}

// The whole file is read without a please-wait notice; a file that cannot
// be opened is told by the import's error block ("Especial"), and leaving
// there ends the import without its closing box.
TEST_F(Importacion, LeeTodoElArchivoYUnaFallaSeInformaComoEspecial) {
  Ajuste("HabilitaGridTPV", "SI");
  FrmMvTrakos& f = Pantalla();
  f.Ctrl("ChkCodigoBarra").SetValue(0);
  std::string contenido;
  for (int i = 0; i < 100; ++i) contenido += "1001\tYERBA\t1\n";
  operador.Responde(msg::Yes, "Campos: Codigo, Descripcion, Cantidad");
  operador.RespondeArchivo(Archivo(contenido));
  operador.Responde(msg::OK, "Proceso Completado!");
  bool conAviso = false;
  host.Programa(1, [&] { conAviso = gDisplay().Cartel() != nullptr; });
  f.Importar();
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado(operador);
  EXPECT_FALSE(conAviso);
  int tareas = 0, articulos = 0, otros = 0;
  double unidades = 0;
  f.CuentaItems(tareas, articulos, otros, unidades);
  EXPECT_EQ(articulos, 100);

  operador.Limpia();
  operador.Responde(msg::Yes, "Campos: Codigo, Descripcion, Cantidad");
  operador.RespondeArchivo((carpeta.Ruta() / "no-esta.txt").string());
  operador.Responde(msg::Yes, "ya tiene artículos cargados");
  operador.Responde(msg::Abort, "No se pudo abrir el archivo");
  f.Importar();
  EXPECT_TRUE(operador.SinPendientes()) << Mostrado(operador);
  EXPECT_NE(Mostrado(operador).find("Especial"), std::string::npos) << Mostrado(operador);
  EXPECT_EQ(Mostrado(operador).find("Proceso Completado!"), std::string::npos)
      << Mostrado(operador);
  f.CuentaItems(tareas, articulos, otros, unidades);
  EXPECT_EQ(articulos, 100) << "nothing changed";
}

// The import's cost grows with the file's lines, not with their square:
// each line is checked once, without counting, totalling or looking up
// again what the lines before it hold. Eight times the lines take about
// eight times the processor time (measured on this thread; a busy machine
// still slows a thread's own time by up to about half again, through the
// cores and caches it shares, so the bound leaves room for that); a cost per
// line that grows with the lines already in the grid makes it about 64 times.
TEST_F(Importacion, ElCostoCreceConLasLineasYNoConSuCuadrado) {
  Ajuste("HabilitaGridTPV", "SI");
  auto mide = [&](int lineas) {
    FrmMvTrakos& f = Pantalla();
    f.Ctrl("ChkCodigoBarra").SetValue(0);
    std::string contenido;
    for (int i = 0; i < lineas; ++i)
      contenido += i % 2 ? "1001\tYERBA\t1\n" : "1002\tYERBA KILO\t2\n";
    const std::string ruta = Archivo(contenido);
    operador.Responde(msg::Yes, "Campos: Codigo, Descripcion, Cantidad");
    operador.RespondeArchivo(ruta);
    operador.Responde(msg::OK, "Proceso Completado!");
    timespec antes{}, despues{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &antes);
    f.Importar();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &despues);
    EXPECT_TRUE(operador.SinPendientes()) << Mostrado(operador);
    int tareas = 0, articulos = 0, otros = 0;
    double unidades = 0;
    f.CuentaItems(tareas, articulos, otros, unidades);
    EXPECT_EQ(articulos, lineas);
    EXPECT_DOUBLE_EQ(unidades, lineas * 1.5);
    return static_cast<double>(despues.tv_sec - antes.tv_sec) +
           static_cast<double>(despues.tv_nsec - antes.tv_nsec) / 1e9;
  };
  mide(50);  // statements prepared, caches filled
  const double pocas = mide(400);
  const double muchas = mide(3200);
  EXPECT_LT(muchas, pocas * 20) << "400 lines: " << pocas << " s, 3200 lines: " << muchas << " s";
}

TEST_F(Importacion, LasLineasYaCargadasSeConservanOSeBorranTodas) {
  Ajuste("HabilitaGridTPV", "SI");
  FrmMvTrakos& f = Pantalla();
  Linea(f, "1001", "2070");
  Linea(f, "1002", "4690");
  Linea(f, "1001", "2070");
  const std::string ruta = Archivo("1002\tX\t4\n");
  // Cancelling the file dialog changes nothing.
  operador.Responde(msg::Yes, "Campos");
  operador.RespondeArchivo("");
  f.Importar();
  EXPECT_EQ(f.Grid("MSFlexGrid2").Rows(), 5);
  // Kept: the file's line goes after them.
  operador.Responde(msg::Yes, "Campos");
  operador.RespondeArchivo(ruta);
  operador.Responde(msg::Yes, "ya tiene artículos cargados");
  operador.Responde(msg::OK, "Proceso Completado!");
  f.Importar();
  ASSERT_TRUE(operador.SinPendientes()) << Mostrado(operador);
  EXPECT_EQ(Celda(f, 3, A::IdArticulo), "1001");
  EXPECT_EQ(Celda(f, 4, A::IdArticulo), CodigoGuardado("1002"));
  EXPECT_DOUBLE_EQ(gUtil().TextoAMoneda(Celda(f, 4, A::Cantidad)).ToDouble(), 4.0);
  // Cleared: only the file's line.
  operador.Responde(msg::Yes, "Campos");
  operador.RespondeArchivo(ruta);
  operador.Responde(msg::No, "ya tiene artículos cargados");
  operador.Responde(msg::OK, "Proceso Completado!");
  f.Importar();
  ASSERT_TRUE(operador.SinPendientes()) << Mostrado(operador);
  EXPECT_EQ(Celda(f, 1, A::IdArticulo), CodigoGuardado("1002"));
  int tareas = 0, articulos = 0, otros = 0;
  double unidades = 0;
  f.CuentaItems(tareas, articulos, otros, unidades);
  EXPECT_EQ(articulos, 1);
}

}  // namespace

namespace {

TEST_F(LineasEntrada, ElMenuDelTipoDeConsultaQuedaEnElArchivoDeAjustes) {
  FrmMvTrakos& f = Pantalla();
  Control& barra = f.Ctrl("TBarTipoConsulta");
  ASSERT_EQ(barra.Buttons().front().Menu.size(), 5u);
  EXPECT_EQ(barra.Buttons().front().Menu[4], "Búsqueda c/Visualización de marcas");
  barra.ButtonMenuClick(1, 2);
  EXPECT_EQ(barra.Tag(), "MP");
  EXPECT_EQ(barra.ToolTipText(), "Selección Multiple de Articulos");
  barra.ButtonMenuClick(1, 9);  // no such entry: unchanged
  EXPECT_EQ(barra.Tag(), "MP");
  EXPECT_EQ(gIni().LeeValor(ModGlobal::kArchivoIni, "TipoConsulta", "TipoConsultaFacturador"),
            "MP");
}

}  // namespace

namespace {

TEST_F(LineasEntrada, LineasSinCantidadYRecargoDeTarjeta) {
  FrmMvTrakos& f = Pantalla();
  Grilla& g = f.Grid("MSFlexGrid2");
  g.SetRows(5);
  const char* lineas[][4] = {{"1001", "YERBA", "0", "2070"},
                             {"*", "TEXTO LIBRE", "0", ""},
                             {"1002", "YERBA KILO", "2", "4690"}};
  for (int i = 0; i < 3; ++i) {
    g.SetTextMatrix(i + 1, A::IdArticulo, lineas[i][0]);
    g.SetTextMatrix(i + 1, A::Descripcion, lineas[i][1]);
    g.SetTextMatrix(i + 1, A::Cantidad, lineas[i][2]);
    g.SetTextMatrix(i + 1, A::Importe, lineas[i][3]);
    g.SetTextMatrix(i + 1, A::IdUnidad, "UN");
  }
  f.LimpiarGrid();
  EXPECT_EQ(Celda(f, 1, A::IdArticulo) + Celda(f, 1, A::Descripcion) + Celda(f, 1, A::Importe), "");
  EXPECT_EQ(Celda(f, 1, A::IdUnidad), "UN") << "the other columns stay";
  EXPECT_EQ(Celda(f, 2, A::IdArticulo), "*") << "a free-text line stays";
  EXPECT_EQ(Celda(f, 3, A::IdArticulo), "1002");

  // A surcharge of 0 changes nothing; one of 150 takes a row of its own
  // below the concept typed, which keeps its row, and none of its marks.
  Grilla& o = f.Grid("MSFlexGrid3");
  o.SetTextMatrix(1, ColOtrosConceptos::Detalle, "FLETE");
  o.SetTextMatrix(1, ColOtrosConceptos::Exento, "-1");
  TipoImporte nada;
  f.AgregoRegargo(nada);
  EXPECT_EQ(o.TextMatrix(1, ColOtrosConceptos::Detalle), "FLETE");
  operador.FallaSiInesperado(false);  // the totals screen may tell what it lacks
  TipoImporte recargo(150);
  f.AgregoRegargo(recargo);
  EXPECT_EQ(o.TextMatrix(1, ColOtrosConceptos::Detalle), "FLETE");
  EXPECT_EQ(o.TextMatrix(1, ColOtrosConceptos::Exento), "-1");
  ASSERT_GE(o.Rows(), 3);
  EXPECT_EQ(o.TextMatrix(2, ColOtrosConceptos::Detalle), "Recargo");
  EXPECT_EQ(o.TextMatrix(2, ColOtrosConceptos::Cuenta), "43101");
  EXPECT_EQ(o.TextMatrix(2, ColOtrosConceptos::Exento), "");
  EXPECT_DOUBLE_EQ(gUtil().TextoAMoneda(o.TextMatrix(2, ColOtrosConceptos::Importe)).ToDouble(),
                   150.0);
  // A second surcharge (the payment screen accepted again) takes the same row.
  f.AgregoRegargo(recargo);
  EXPECT_EQ(o.TextMatrix(2, ColOtrosConceptos::Detalle), "Recargo");
  for (int fila = 3; fila < o.Rows(); ++fila)
    EXPECT_NE(o.TextMatrix(fila, ColOtrosConceptos::Detalle), "Recargo") << fila;
  // The demo's final consumer takes a letter whose amounts hold the VAT:
  // 150 / 1.21 = 123.966..., kept to four decimals so that the net and its
  // VAT add up to the 150 charged (123.97 would give 150.00 + 0.0037, and
  // on 150.47 a cent more than the card was charged).
  EXPECT_DOUBLE_EQ(
      gUtil().TextoAMoneda(o.TextMatrix(2, ColOtrosConceptos::ImporteSinIva)).ToDouble(), 123.9669);
}

}  // namespace

namespace {

// The payment screen the sales screen's totals open, accepted with a card
// surcharge, puts the surcharge line into the other concepts.
TEST_F(LineasEntrada, LaPantallaDePagoAgregaElRecargoDeTarjeta) {
  clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
  FrmMvTrakos& f = Pantalla();
  clsTotales& totales = f.Totales();
  clsTotales::FijaFabricaPantallaPorDefecto({});
  std::shared_ptr<PantallaTotales> pantalla = totales.FabricaPantalla();
  auto* pago = dynamic_cast<FrmMvTrakosTotales*>(pantalla.get());
  ASSERT_NE(pago, nullptr);
  ASSERT_TRUE(pago->AgregoRegargo);
  operador.FallaSiInesperado(false);  // the totals screen may tell what it lacks
  TipoImporte recargo(150);
  pago->AgregoRegargo(recargo);
  Grilla& o = f.Grid("MSFlexGrid3");
  EXPECT_EQ(o.TextMatrix(1, ColOtrosConceptos::Detalle), "Recargo");
  EXPECT_DOUBLE_EQ(gUtil().TextoAMoneda(o.TextMatrix(1, ColOtrosConceptos::Importe)).ToDouble(),
                   150.0);
}

}  // namespace
