// The scale on the sales screen: a line weighed on the weighing screen
// (opened by "Leer Balanza") goes into the voucher through the articles
// grid's own editor and is stored with its weight; a code the screen
// refuses leaves nothing on the voucher.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "devices/ajustes_balanza.h"
#include "devices/frmpesaje.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/cls_utiles.h"
#include "platform/forms/grilla.h"
#include "platform/texto_comun.h"
#include "print/cls_reportes.h"
#include "sales/dispositivos_ventas.h"
#include "session/contexto.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

namespace A = ColArticulos;

// A pseudo-terminal standing for the scale's port (nothing answers on it:
// the weight is typed).
class PuertoDePrueba {
 public:
  PuertoDePrueba() {
    maestro_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (maestro_ >= 0 && grantpt(maestro_) == 0 && unlockpt(maestro_) == 0)
      ruta_ = ptsname(maestro_);
  }
  ~PuertoDePrueba() {
    if (maestro_ >= 0) ::close(maestro_);
  }
  const std::string& Ruta() const { return ruta_; }

 private:
  int maestro_ = -1;
  std::string ruta_;
};

class PesajeEnVentas : public PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    ASSERT_FALSE(puerto.Ruta().empty());
    ASSERT_TRUE(ajustes_balanza::Graba("USABALANZA", "SI"));
    ASSERT_TRUE(ajustes_balanza::Graba("CommPort", puerto.Ruta()));
  }
  void TearDown() override {
    clsTotales::FijaFabricaPantallaPorDefecto({});
    PantallaVentas::TearDown();
  }
  PuertoDePrueba puerto;
  ClsReportes reportes;
};

TEST_F(PesajeEnVentas, UnaLineaPesadaQuedaGrabadaConSuPeso) {
  // The ham in the sales price lists, as a shop that sells it by weight has it.
  Ejecutar(
      "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO, PRECIO1) "
      "SELECT c.IDLISTA, 'V', a.IDARTICULO, a.COSTO, a.PRECIO1 FROM V_MA_PRECIOSCAB c, "
      "V_MA_ARTICULOS a WHERE LTRIM(a.IDARTICULO) = '10001'");
  FrmMvTrakos f;
  f.Show(false);
  ASSERT_EQ(f.FNTC(), "FC");
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
  ConectaDispositivos(f, [] { return ContextoDeLaSesion(); }, Servicios{&Prompt(), &reportes});
  EXPECT_TRUE(f.Ctrl("Mnu_LeerBalanza").Visible());
  host.AlMostrarModal("FrmPesaje", [](Formulario& p) {
    auto& pesaje = dynamic_cast<FrmPesaje&>(p);
    pesaje.Ctrl("ChkImprimir").SetValue(0);
    pesaje.TxtCodigo().SetText("10001");
    pesaje.CampoValida(pesaje.TxtCodigo());
    pesaje.TxtKilos().SetText("1,25");
    pesaje.Pulsa(pesaje.Ctrl("CmdAgregar"));
    EXPECT_EQ(pesaje.Grid("MSFlexGrid5").TextMatrix(1, 2), "1,25");
    pesaje.PulsaTecla(tecla::Escape);
  });
  f.PulsaTecla(tecla::F11);
  EXPECT_EQ(host.AccionesPendientes(), 0u);
  Grilla& g = f.Grid("MSFlexGrid2");
  EXPECT_EQ(Recorta(g.TextMatrix(1, A::IdArticulo), kEspacios), "10001");
  EXPECT_EQ(gUtil().TextoAMoneda(g.TextMatrix(1, A::Cantidad)), TipoImporte::FromRaw(12500));

  host.AlMostrarModal("FrmMvTrakosTotales", [](Formulario& p) {
    dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar();
  });
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  const std::string k = DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
  EXPECT_DOUBLE_EQ(
      Valor("SELECT SUM(CANTIDAD) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = " + k +
            " AND LTRIM(IDARTICULO) = '10001'")
          .ComoDoble(),
      1.25);
}

// The scale and bar-code reader settings are entries of the "Operaciones"
// menu, beside "Leer Balanza".
TEST_F(PesajeEnVentas, AjustesDeBalanzaYLectorEnElMenuDeOperaciones) {
  FrmMvTrakos f;
  f.Show(false);
  ConectaDispositivos(
      f, [] { return ContextoDeLaSesion(); }, Servicios{&Prompt(), &reportes});
  const struct {
    const char* nombre;
    const char* caption;
  } entradas[] = {{"Mnu_ConfigBalanza", "Configuracion Balanza"},
                  {"MnuLectorBarras", "Configuración Lector de Codigo de Barras"}};
  for (const auto& e : entradas) {
    const Control* m = f.Busca(e.nombre);
    ASSERT_NE(m, nullptr) << e.nombre;
    EXPECT_EQ(m->Caption(), e.caption);
    EXPECT_EQ(m->Container(), "MnuOperaciones") << e.nombre;
  }
}

TEST_F(PesajeEnVentas, UnCodigoQueLaPantallaRechazaNoDejaLinea) {
  FrmMvTrakos f;
  f.Show(false);
  PesajeVentas destino(f);
  operador.Responde(msg::OK);  // the screen's own message for the code
  EXPECT_FALSE(destino.AgregaLineaPesada("NOEXISTE", "1,5"));
  EXPECT_TRUE(operador.SinPendientes());
  Grilla& g = f.Grid("MSFlexGrid2");
  for (int fila = 1; fila < g.Rows(); ++fila)
    EXPECT_EQ(Recorta(g.TextMatrix(fila, A::IdArticulo), kEspacios), "") << fila;
}

}  // namespace
}  // namespace prueba
