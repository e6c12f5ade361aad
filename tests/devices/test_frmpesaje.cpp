// The weighing screen with the scale simulator on a pseudo-terminal: an
// article chosen, weighed and added to the voucher, its weight label printed
// with a bar code that a reader gives back; articles that are not weighable
// or do not exist, weights that are no weights, readings refused, lines the
// voucher refused, label copies, and the port's failures.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "data/db_dll.h"
#include "devices/etiquetas_pesaje.h"
#include "devices/frmpesaje.h"
#include "devices/trama_balanza.h"
#include "platform/cls_utiles.h"
#include "platform/forms/grilla.h"
#include "platform/regional.h"
#include "session/mod_global.h"
#include "tests/devices/dispositivos_prueba.h"

namespace {

// The voucher as the weighing screen sees it.
class VentaDePrueba : public DestinoPesaje {
 public:
  bool AgregaLineaPesada(const std::string& codigo, const std::string& peso) override {
    lineas.push_back({codigo, peso});
    return acepta;
  }
  std::string TextoCabecera(const std::string& campo) override { return cabecera[campo]; }
  std::string TextoTipoComprobante() override { return "PEDIDO                 NP"; }
  std::string CantidadEnvaseLineaActual() override { return envase; }

  std::vector<std::pair<std::string, std::string>> lineas;
  std::map<std::string, std::string> cabecera{{"cuenta", "C0001 "},
                                              {"nombre", " GARCIA JUAN"},
                                              {"sucursal", "0001"},
                                              {"numero", "00000042"},
                                              {"letra", "X"}};
  std::string envase = "1";
  bool acepta = true;
};

// What a command prints (its standard output).
std::string Salida(const std::string& comando) {
  std::string s;
  if (FILE* p = ::popen(comando.c_str(), "r")) {
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) s += buf.data();
    ::pclose(p);
  }
  return s;
}

class Pesaje : public prueba::PruebaDispositivos {
 protected:
  void SetUp() override {
    PruebaDispositivos::SetUp();
    AjusteBalanza("USABALANZA", "SI");
    AjusteBalanza("Settings", "9600,n,8,1");
    AjusteBalanza("CommPort", sim.Dispositivo());
  }
  void TearDown() override {
    if (f && f->Cargado()) f->Descarga();
    f.reset();
    PruebaDispositivos::TearDown();
  }
  FrmPesaje& Abre() {
    f = std::make_unique<FrmPesaje>(ctx, srv, venta);
    f->Show(false);
    return *f;
  }
  // PESAR, then the screen's port timer until the weight box changes (real
  // time). The screen's clock moves 10 ms a round, and each round waits for
  // the simulator to answer a command: a simulator slowed by a busy machine
  // slows the clock with it, so the link's time-out never comes first.
  std::string Pesa() {
    const std::string antes = f->TxtKilos().Text();
    const std::string estado = f->Ctrl("lblDetalle").Caption();
    f->Pulsa(f->Ctrl("CMdPesar"));
    for (int i = 0; i < 300; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      (void)sim.Enq();
      host.Avanza(10);
      if (f->TxtKilos().Text() != antes || f->Ctrl("lblDetalle").Caption() != estado) break;
    }
    return f->TxtKilos().Text();
  }
  // PESAR on a scale that does not answer: once the simulator has taken the
  // ENQ, the screen's clock moves past the link's time-out (the test does
  // not wait it out in real time).
  void PesaSinRespuesta() {
    const long antes = sim.Enq();
    f->Pulsa(f->Ctrl("CMdPesar"));
    EXPECT_EQ(EnqLeidos(antes + 1), antes + 1) << "PESAR polls the scale";
    host.Avanza(EnlaceBalanza::kEsperaMs + 100);
  }
  // How many ENQ the simulator has read, once it has read `cuantos` of them
  // or after a generous wait: it reads the port in its own time.
  long EnqLeidos(long cuantos) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    long leidos = sim.Enq();
    while (leidos < cuantos && std::chrono::steady_clock::now() < limite) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      leidos = sim.Enq();
    }
    return leidos;
  }
  void Elige(const std::string& descripcion) {
    Control& lista = f->Ctrl("LstProductos");
    for (int i = 0; i < lista.ListCount(); ++i) {
      if (lista.List(i).rfind(descripcion, 0) == 0) {
        lista.SetListIndex(i);
        return;
      }
    }
    ADD_FAILURE() << descripcion << " no está en la lista";
  }
  std::vector<std::string> Etiquetas() {
    std::vector<std::string> pdfs;
    const auto dir = carpeta.Ruta() / "etiquetas";
    if (std::filesystem::exists(dir))
      for (const auto& e : std::filesystem::directory_iterator(dir)) pdfs.push_back(e.path());
    return pdfs;
  }

  prueba::SimuladorBalanza sim{"--peso 12"};
  VentaDePrueba venta;
  std::unique_ptr<FrmPesaje> f;
};

TEST_F(Pesaje, UnArticuloPesadoVaAlComprobanteYSuEtiquetaLlevaElPesoEnGramos) {
  Abre();
  EXPECT_GE(f->Ctrl("LstProductos").ListCount(), 5);
  Elige("JAMON COCIDO X KG");
  EXPECT_EQ(f->TxtCodigo().Text(), "10001");
  EXPECT_EQ(f->Ctrl("lblCategoria").Caption(), "JAMON COCIDO X KG");
  EXPECT_EQ(Pesa(), "1,2");
  f->Pulsa(f->Ctrl("CmdAgregar"));
  ASSERT_EQ(venta.lineas.size(), 1u);
  EXPECT_EQ(venta.lineas[0], (std::pair<std::string, std::string>{"10001", "1,2"}));
  Grilla& g = f->Grid("MSFlexGrid5");
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.TextMatrix(1, 0), "1");
  EXPECT_EQ(g.TextMatrix(1, 1), "JAMON COCIDO X KG");
  EXPECT_EQ(g.TextMatrix(1, 2), "1,2");
  EXPECT_EQ(ModGlobal::Cfg("COPIAS_ETIQUETAS_ROMANEO"), "1");
  const auto pdfs = Etiquetas();
  ASSERT_EQ(pdfs.size(), 1u);
  const std::string texto = Salida("pdftotext '" + pdfs[0] + "' -");
  EXPECT_NE(texto.find("C0001 - GARCIA JUAN"), std::string::npos) << texto;
  EXPECT_NE(texto.find("NP000100000042X"), std::string::npos) << texto;
  EXPECT_NE(texto.find("*1000101200*"), std::string::npos) << texto;
  const std::string png = carpeta.Archivo("etiqueta");
  Salida("pdftoppm -r 300 -png -singlefile '" + pdfs[0] + "' '" + png + "'");
  EXPECT_EQ(Salida("zbarimg -q --raw '" + png + ".png'"), "1000101200\n");
  if (const char* capturas = std::getenv("PDV_CAPTURAS"))
    std::filesystem::copy_file(png + ".png", std::string(capturas) + "/etiqueta.png",
                               std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM AUX_ETIQUETAS_BALANZA").ComoEntero(), 0);
}

TEST_F(Pesaje, LasEtiquetasSonLasCopiasOLaCantidadDeEnvases) {
  Abre();
  Elige("JAMON COCIDO X KG");
  EXPECT_EQ(Pesa(), "1,2");
  struct Caso {
    const char* copias;
    const char* envase;
    size_t etiquetas;
  } casos[] = {{"2", "3", 3}, {"2", "1", 2}, {"0", "1", 0}, {"1,6", "0", 2}};
  size_t antes = 0;
  for (const Caso& c : casos) {
    f->Ctrl("txtCopiasEtiqueta").SetText(c.copias);
    venta.envase = c.envase;
    f->Pulsa(f->Ctrl("CmdAgregar"));
    EXPECT_EQ(Etiquetas().size() - antes, c.etiquetas) << c.copias << " " << c.envase;
    antes = Etiquetas().size();
    EXPECT_EQ(ModGlobal::Cfg("COPIAS_ETIQUETAS_ROMANEO"), c.copias);
  }
}

TEST_F(Pesaje, UnaLineaQueElComprobanteRechazaNoSeListaNiSeEtiqueta) {
  Abre();
  Elige("JAMON COCIDO X KG");
  EXPECT_EQ(Pesa(), "1,2");
  venta.acepta = false;
  f->Pulsa(f->Ctrl("CmdAgregar"));
  EXPECT_EQ(venta.lineas.size(), 1u);  // offered to the voucher
  EXPECT_EQ(f->Grid("MSFlexGrid5").Rows(), 2);
  EXPECT_TRUE(Etiquetas().empty());
}

TEST_F(Pesaje, SinArticuloPesableOSinPesoNoSeAgregaNada) {
  Abre();
  f->Ctrl("ChkImprimir").SetValue(0);
  // Not weighable: told for five seconds, and Add refuses it even after the
  // weight box was validated.
  f->TxtCodigo().SetText("1001");
  f->CampoValida(f->TxtCodigo());
  EXPECT_TRUE(f->ErrorValidacion);
  EXPECT_EQ(host.Mostrados().back(), "FrmMsgBox (modal)");
  EXPECT_EQ(f->TxtCodigo().Text(), "1001");
  f->TxtKilos().SetText("1,5");
  f->CampoValida(f->TxtKilos());
  EXPECT_FALSE(f->ErrorValidacion);
  f->Pulsa(f->Ctrl("CmdAgregar"));
  EXPECT_TRUE(venta.lineas.empty());
  // Not found: the box emptied and the label says so.
  f->TxtCodigo().SetText("99999'9");
  f->CampoValida(f->TxtCodigo());
  EXPECT_TRUE(f->ErrorValidacion);
  EXPECT_EQ(f->TxtCodigo().Text(), "");
  EXPECT_EQ(f->Ctrl("lblCategoria").Caption(), "INEXTISTENTE!!!!");
  // A weighable article with weights that are no weights.
  f->TxtCodigo().SetText("10002");
  f->CampoValida(f->TxtCodigo());
  ASSERT_FALSE(f->ErrorValidacion);
  for (const char* peso : {"0", "", "abc", "-1", "0,0"}) {
    f->TxtKilos().SetText(peso);
    f->Pulsa(f->Ctrl("CmdAgregar"));
  }
  EXPECT_TRUE(venta.lineas.empty());
  f->TxtKilos().SetText("0,5");
  f->Pulsa(f->Ctrl("CmdAgregar"));
  EXPECT_EQ(venta.lineas.size(), 1u);
}

// The code in the box is the validated one whatever the case of its letters,
// ñ and accented ones too, as the article look-up finds it; a code that
// differs in a letter is not added.
TEST_F(Pesaje, ElCodigoValidadoSeReconoceSinCasoEnTodasLasLetras) {
  Ejecutar("UPDATE V_MA_ARTICULOS SET IDARTICULO = " +
           DB_Dll::SQLValue(gUtil().CompletaCodigo("ñandú", 25)) +
           " WHERE IDARTICULO = " + DB_Dll::SQLValue(gUtil().CompletaCodigo("10002", 25)));
  Abre();
  f->Ctrl("ChkImprimir").SetValue(0);
  const struct {
    const char* validado;
    const char* agregado;
    size_t lineas;
  } casos[] = {{"ñandú", "ÑANDÚ", 1}, {"ÑANDÚ", "ñandÚ", 1}, {"ñandú", "nandu", 0}};
  for (const auto& c : casos) {
    venta.lineas.clear();
    f->TxtCodigo().SetText(c.validado);
    f->CampoValida(f->TxtCodigo());
    ASSERT_FALSE(f->ErrorValidacion) << c.validado;
    EXPECT_EQ(f->Ctrl("lblCategoria").Caption(), "JAMON CRUDO X KG");
    f->TxtCodigo().SetText(c.agregado);  // changed without a new validation
    f->TxtKilos().SetText("0,5");
    f->Pulsa(f->Ctrl("CmdAgregar"));
    EXPECT_EQ(venta.lineas.size(), c.lineas) << c.validado << " / " << c.agregado;
  }
}

TEST_F(Pesaje, LecturasRechazadasDejanSinPesoYLoDicen) {
  Abre();
  Elige("JAMON COCIDO X KG");
  EXPECT_EQ(Pesa(), "1,2");
  ASSERT_EQ(sim.Orden("peso -30"), "ok");
  EXPECT_EQ(Pesa(), "");
  EXPECT_NE(f->Ctrl("lblDetalle").Caption().find("peso negativo"), std::string::npos);
  f->Pulsa(f->Ctrl("CmdAgregar"));
  ASSERT_EQ(sim.Orden("peso 12"), "ok");
  ASSERT_EQ(sim.Orden("ruido"), "ok");
  EXPECT_EQ(Pesa(), "");
  EXPECT_NE(f->Ctrl("lblDetalle").Caption().find("no válida"), std::string::npos);
  f->Pulsa(f->Ctrl("CmdAgregar"));
  EXPECT_TRUE(venta.lineas.empty());
  for (int i = 0; i < 30; ++i) {  // the rest of the noise is read and refused
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    host.Avanza(10);
  }
  ASSERT_EQ(sim.Orden("mudo"), "ok");
  f->TxtKilos().SetText("2");
  PesaSinRespuesta();
  EXPECT_NE(f->Ctrl("lblDetalle").Caption().find("La balanza no responde"), std::string::npos);
  EXPECT_EQ(f->TxtKilos().Text(), "2");  // a typed weight stays
}

TEST_F(Pesaje, LaLecturaAutomaticaPideCadaTantosSegundos) {
  AjusteBalanza("USABALANZAAUTOMATICA", "SI");
  AjusteBalanza("USABALANZASEGUNDOS", "3");
  Abre();
  EXPECT_EQ(f->Ctrl("Chkautomatica").Value(), 1);
  EXPECT_EQ(f->Ctrl("Timer1").Interval(), 3000);
  const long alAbrir = sim.Enq();  // the poll of the opening
  host.Avanza(9000);
  EXPECT_EQ(EnqLeidos(alAbrir + 3), alAbrir + 3);
  f->Ctrl("Chkautomatica").SetValue(0);
  host.Avanza(9000);
  // An ENQ of the test's own after the nine seconds: once the simulator has
  // read it, it has read whatever the screen sent before it.
  f->Enlace().Puerto().Output(std::string(1, TramaBalanza::kEnq));
  EXPECT_EQ(EnqLeidos(alAbrir + 4), alAbrir + 4) << "no poll with the automatic reading off";
}

TEST_F(Pesaje, UnPuertoQueNoExisteSeDiceYMuestraLasPropiedades) {
  AjusteBalanza("CommPort", "/dev/no-existe-balanza");
  operador.Responde(msg::OK, "No se puede abrir el puerto /dev/no-existe-balanza");
  operador.Responde(msg::OK, "Estos cambios solo puede ser realizado");
  gDB().gEsAdmin = false;
  host.AlMostrarModal("frmProps", [](Formulario& p) { p.PulsaTecla(tecla::Escape); });
  Abre();
  EXPECT_TRUE(f->Cargado());
  EXPECT_EQ(host.AccionesPendientes(), 0u);
  EXPECT_FALSE(f->Enlace().Puerto().PortOpen());
  f->Pulsa(f->Ctrl("CMdPesar"));  // fails silently
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(Pesaje, UnErrorDelPuertoSePreguntaYCancelarLoCierra) {
  Abre();
  ASSERT_TRUE(f->Enlace().Puerto().PortOpen());
  operador.Responde(msg::OK, "Error de sobrecarga");
  f->OnComm(1006);
  EXPECT_TRUE(f->Enlace().Puerto().PortOpen());
  operador.Responde(msg::Cancel, "Error de sobrecarga");
  f->OnComm(1006);
  EXPECT_FALSE(f->Enlace().Puerto().PortOpen());
  f->OnComm(1004);  // framing error: nothing
  EXPECT_NE(f->Ctrl("lblDetalle").Caption().find("Error de sobrecarga"), std::string::npos);
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(Pesaje, SinBalanzaConfiguradaAvisaYMuestraLasPropiedades) {
  AjusteBalanza("USABALANZA", "NO");
  operador.Responde(msg::OK, "Debe configurar la balanza");
  operador.Responde(msg::OK, "Estos cambios solo puede ser realizado");
  gDB().gEsAdmin = false;
  host.AlMostrarModal("frmProps", [](Formulario& p) { p.PulsaTecla(tecla::Escape); });
  FrmPesaje::LeerBalanza(ctx, srv, venta);
  EXPECT_EQ(host.AccionesPendientes(), 0u);
  EXPECT_TRUE(operador.SinPendientes());
}

TEST(EtiquetasPesaje, ElCodigoLlevaLosGramosRealesSinImportarElFormato) {
  struct Caso {
    const char* codigo;
    const char* kilos;
    const char* ean;
  } casos[] = {{"123", "0,750", "*0012300750*"}, {"123", "0.750", "*0012300750*"},
               {"10001", "1,2", "*1000101200*"}, {"7", "0,0005", "*0000700000*"},
               {"7", "0,0015", "*0000700002*"},  {"12", "123,4567", "*00012123457*"},
               {"AB1", "2", "*AB102000*"}};
  for (const Caso& c : casos) {
    EXPECT_EQ(EtiquetasPesaje::Ean(c.codigo, *Regional::LeeImporte(c.kilos)), c.ean)
        << c.codigo << " " << c.kilos;
  }
}

}  // namespace
