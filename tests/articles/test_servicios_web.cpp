// The supplier's web services against their local stand-in on 127.0.0.1:
// found, not found, slow, failing, malformed and cut answers, codes made
// safe for the URL, pictures by bar code.
#include <gtest/gtest.h>

#include <QImageReader>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "articles/servicios_web_articulos.h"
#include "articles/simulador/simulador_articulos.h"
#include "support/carpeta_temporal.h"

namespace fs = std::filesystem;
using Estado = ArticuloMaestro::Estado;

namespace {

class ServiciosWeb : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.CargaDemo();
    sim.articulos["a/b"] = SimuladorArticulos::CuerpoArticulo("NO DEBE LLEGAR", "", "", "");
    sim.articulos["sinrubro"] = "{\"descripcion\": \"SOLO DESCRIPCION\"}";
    sim.articulos["nulo"] = "{\"descripcion\": null}";
    sim.articulos["rubronulo"] =
        "[{\"descripcion\": \"CON NULOS\", \"descRubro\": null, \"descMarca\": \"M\", "
        "\"descUnidad\": null}]";
    // Far beyond the client's time-out, so a client that gave up in time is
    // told from one that waited, however busy the machine.
    sim.demoraMs = 10000;
    std::string error;
    ASSERT_TRUE(sim.Inicia(0, error)) << error;
  }
  SimuladorArticulos sim;
  ClienteWebArticulos cliente{1, 0.5};
};

TEST_F(ServiciosWeb, BaseMaestra) {
  auto m = ConsultaBaseMaestra(cliente, sim.UrlArticulos(), "  7790001000012 ");
  EXPECT_EQ(m.estado, Estado::Encontrado);
  EXPECT_EQ(m.descripcion, "YERBA MATE SUAVE 1 KG");
  EXPECT_EQ(m.descRubro, "ALMACEN");
  EXPECT_EQ(m.descMarca, "LA HOJA");
  EXPECT_EQ(m.descUnidad, "UNIDAD");

  // The request carries no header of the program's own: no key is sent.
  EXPECT_EQ(sim.UltimasCabeceras().count("authorization"), 0u);

  m = ConsultaBaseMaestra(cliente, sim.UrlArticulos(), "sinrubro");
  EXPECT_EQ(m.estado, Estado::Encontrado);
  EXPECT_EQ(m.descRubro, "");
  EXPECT_TRUE(m.nulos.empty());

  // The answer is read whatever its HTTP status.
  m = ConsultaBaseMaestra(cliente, sim.UrlArticulos(), "errorjson");
  EXPECT_EQ(m.estado, Estado::Encontrado);
  EXPECT_EQ(m.descripcion, "DESDE UN ERROR");
  EXPECT_EQ(m.descRubro, "ALMACEN");

  // A null description is no article; a null rubro, brand, family or unit
  // is told to whoever reads it.
  m = ConsultaBaseMaestra(cliente, sim.UrlArticulos(), "rubronulo");
  EXPECT_EQ(m.estado, Estado::Encontrado);
  EXPECT_EQ(m.descripcion, "CON NULOS");
  EXPECT_EQ(m.descMarca, "M");
  EXPECT_EQ(m.nulos, (std::vector<std::string>{"descRubro", "descUnidad"}));

  struct Caso {
    const char* codigo;
    Estado estado;
  };
  // "roto" is malformed, but the reader still makes an object of it (its
  // description "ROTO"): that object is the answer.
  const Caso casos[] = {
      {"999", Estado::NoExiste},      {"nulo", Estado::NoExiste},      {"roto", Estado::Encontrado},
      {"error", Estado::SinConexion}, {"cortar", Estado::SinConexion}, {"a/b", Estado::NoExiste},
      {"", Estado::SinCodigo},
  };
  for (const auto& c : casos) {
    m = ConsultaBaseMaestra(cliente, sim.UrlArticulos(), c.codigo);
    EXPECT_EQ(m.estado, c.estado) << c.codigo;
    // What went wrong is said in the error box.
    EXPECT_EQ(m.error.empty(), c.estado != Estado::SinConexion) << c.codigo << ": " << m.error;
    EXPECT_EQ(m.descripcion, c.estado == Estado::Encontrado ? m.descripcion : std::string())
        << c.codigo;
  }
  EXPECT_EQ(ConsultaBaseMaestra(cliente, "   ", "1").estado, Estado::NoConfigurada);
  EXPECT_EQ(ClienteWebArticulos::CodificaUrl("a/b ..?&=%"), "a%2Fb%20..%3F%26%3D%25");
}

// A code "." or ".." would leave its place in the address (the client
// resolves dot segments, and many servers do after decoding "%2E"), so the
// base's own address or the server's root would answer for it: such a code
// is one the base does not hold, and nothing is asked.
TEST_F(ServiciosWeb, UnCodigoPuntoOPuntoPuntoNoSaleDeSuLugar) {
  sim.articulos[""] = SimuladorArticulos::CuerpoArticulo("INDICE DE LA BASE", "", "", "");
  sim.cuerpoOtrasRutas = SimuladorArticulos::CuerpoArticulo("RAIZ DEL SERVIDOR", "", "", "");
  for (const char* codigo : {".", "..", " .. "}) {
    const auto m = ConsultaBaseMaestra(cliente, sim.UrlArticulos(), codigo);
    EXPECT_EQ(m.estado, Estado::NoExiste) << codigo << ": " << m.descripcion;
    EXPECT_EQ(m.descripcion, "") << codigo;
    EXPECT_EQ(m.error, "") << codigo;
  }
  EXPECT_TRUE(sim.Rutas().empty()) << sim.Rutas().front();
  // Dots inside a code are part of it, and are asked for as they are.
  sim.articulos["..."] = SimuladorArticulos::CuerpoArticulo("TRES PUNTOS", "", "", "");
  sim.articulos["7.5"] = SimuladorArticulos::CuerpoArticulo("SIETE Y MEDIO", "", "", "");
  EXPECT_EQ(ConsultaBaseMaestra(cliente, sim.UrlArticulos(), "...").descripcion, "TRES PUNTOS");
  EXPECT_EQ(ConsultaBaseMaestra(cliente, sim.UrlArticulos(), "7.5").descripcion, "SIETE Y MEDIO");
  EXPECT_EQ(sim.Rutas(), (std::vector<std::string>{"/articulos/...", "/articulos/7.5"}));
}

// The answer is refused only when the reader makes no object of it; one it
// makes an object of while noting parse errors is read as that object.
TEST_F(ServiciosWeb, UnaRespuestaLeidaComoObjetoConErroresSeTomaComoEseObjeto) {
  struct Caso {
    const char* codigo;
    const char* cuerpo;
    Estado estado;
    const char* descripcion;
  };
  const Caso casos[] = {
      {"coma", "{\"descripcion\": \"SIN COMA\" \"descRubro\": \"ALMACEN\"}", Estado::Encontrado,
       "SIN COMA"},
      {"comillas", "{descripcion: 'COMILLAS SIMPLES', descRubro: 'ALMACEN',,}", Estado::Encontrado,
       "COMILLAS SIMPLES"},
      {"cortado", "{\"descripcion\": \"CORTADO\", \"descRubro\": \"ALM", Estado::Encontrado,
       "CORTADO"},
      {"texto", "no es json", Estado::SinConexion, ""},
      {"html", "<html><body>500</body></html>", Estado::SinConexion, ""},
      {"numero", "42", Estado::SinConexion, ""},
  };
  for (const Caso& c : casos) {
    sim.articulos[c.codigo] = c.cuerpo;
    const auto m = ConsultaBaseMaestra(cliente, sim.UrlArticulos(), c.codigo);
    EXPECT_EQ(m.estado, c.estado) << c.codigo << ": " << m.error;
    EXPECT_EQ(m.descripcion, c.descripcion) << c.codigo;
    if (c.estado == Estado::SinConexion)
      EXPECT_EQ(m.error, "Invalid JSON: la respuesta del web service de articulos no es valida.");
  }
}

TEST_F(ServiciosWeb, LentoEsSinConexionDentroDelPlazo) {
  const auto inicio = std::chrono::steady_clock::now();
  auto m = ConsultaBaseMaestra(cliente, sim.UrlArticulos(), "lento");
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - inicio);
  EXPECT_EQ(m.estado, Estado::SinConexion);
  EXPECT_EQ(m.descripcion, "");
  EXPECT_LT(ms.count(), 8000) << "the client waited for the answer";
  // Nobody listening.
  sim.Detener();
  EXPECT_EQ(ConsultaBaseMaestra(cliente, sim.UrlArticulos(), "7790001000012").estado,
            Estado::SinConexion);
}

// An answer larger than the client reads is no article: the transfer stops
// at the limit, instead of the whole answer becoming a description.
TEST_F(ServiciosWeb, RespuestaDemasiadoGrande) {
  sim.articulos["enorme"] = SimuladorArticulos::CuerpoArticulo(
      std::string(ClienteWebArticulos::kMaximoCuerpo, 'X'), "ALMACEN", "", "");
  sim.articulos["justa"] = SimuladorArticulos::CuerpoArticulo(
      std::string(ClienteWebArticulos::kMaximoCuerpo - 200, 'Y'), "ALMACEN", "", "");
  const ClienteWebArticulos paciente{5, 120};  // the size, not the time, must stop it
  auto m = ConsultaBaseMaestra(paciente, sim.UrlArticulos(), "enorme");
  EXPECT_EQ(m.estado, Estado::SinConexion);
  EXPECT_EQ(m.error, "La respuesta del web service de articulos es demasiado grande.");
  EXPECT_EQ(m.descripcion, "");
  m = ConsultaBaseMaestra(paciente, sim.UrlArticulos(), "justa");
  EXPECT_EQ(m.estado, Estado::Encontrado);
  EXPECT_EQ(m.descRubro, "ALMACEN");
}

TEST_F(ServiciosWeb, ImagenPorCodigoDeBarras) {
  CarpetaTemporal c("descarga");
  const std::string archivo = c.Archivo("TMP_.jpg");
  EXPECT_EQ(DescargaImagenCodigo(cliente, sim.UrlImagenes(), " 7790001000029 ", archivo), "");
  ASSERT_TRUE(fs::exists(archivo));
  EXPECT_EQ(QImageReader(QString::fromStdString(archivo)).size(), QSize(320, 240));
  fs::remove(archivo);

  struct Caso {
    const char* codigo;
    const char* mensaje;
  };
  const Caso casos[] = {
      {"123", "No se encontro la imagen para el Codigo 123"},
      // A code is one name inside /UPC/, whatever it holds: it never
      // reaches another picture of the server.
      {"../etc", "No se encontro la imagen para el Codigo ../etc"},
      {"12a", "No se encontro la imagen para el Codigo 12a"},
      {"x/../7790001000029", "No se encontro la imagen para el Codigo x/../7790001000029"},
      {"7790001000029?a=", "No se encontro la imagen para el Codigo 7790001000029?a="},
      {"", "debe informar el codigo de barras"},
  };
  for (const auto& k : casos) {
    const std::string m = DescargaImagenCodigo(cliente, sim.UrlImagenes(), k.codigo, archivo);
    EXPECT_NE(m.find(k.mensaje), std::string::npos) << k.codigo << ": " << m;
    EXPECT_FALSE(fs::exists(archivo)) << k.codigo;
  }
  // A body that is no picture is no picture.
  sim.imagenes["555"] = "esto no es png";
  EXPECT_NE(DescargaImagenCodigo(cliente, sim.UrlImagenes(), "555", archivo), "");
  EXPECT_FALSE(fs::exists(archivo));
  // No address, a folder that cannot be written and a server that does not
  // answer bring no picture either, and are told the same way.
  EXPECT_EQ(DescargaImagenCodigo(cliente, " ", "555", archivo),
            "No se encontro la imagen para el Codigo 555");
  std::ofstream(c.Archivo("archivo")) << "x";
  const std::string imposible = c.Archivo("archivo/TMP_.jpg");
  EXPECT_EQ(DescargaImagenCodigo(cliente, sim.UrlImagenes(), "7790001000029", imposible),
            "No se encontro la imagen para el Codigo 7790001000029");
  sim.Detener();
  EXPECT_EQ(DescargaImagenCodigo(cliente, sim.UrlImagenes(), "7790001000029", archivo),
            "No se encontro la imagen para el Codigo 7790001000029");
  EXPECT_FALSE(fs::exists(archivo));
}

}  // namespace
