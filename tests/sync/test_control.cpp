// Transmission records, waiting for an outside program, the script-file
// writer, the server version and the safe names of a package's entries.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/forms/host_sin_pantalla.h"
#include "sync/archivos_recepcion.h"
#include "sync/control_transmision.h"
#include "sync/escritor_archivo.h"
#include "sync/paquete_tablas.h"
#include "sync/sincro_prueba.h"

namespace fs = std::filesystem;

namespace {
std::string Lee(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
}  // namespace

TEST(EjecutaYEspera, DevuelveElCodigoYUnProgramaQueFallaEsUnaFalla) {
  std::string mensaje;
  int codigo = -1, vueltas = 0;
  EXPECT_TRUE(ControlTransmision::EjecutaYEspera("/bin/sh", {"-c", "sleep 0.1; exit 0"}, mensaje,
                                                 &codigo, [&] { ++vueltas; }));
  EXPECT_EQ(codigo, 0);
  EXPECT_GT(vueltas, 0);
  EXPECT_LT(vueltas, 50);  // it sleeps between polls
  const Resultado r =
      ControlTransmision::EjecutaYEspera("/bin/sh", {"-c", "exit 3"}, mensaje, &codigo);
  EXPECT_FALSE(r);
  EXPECT_EQ(codigo, 3);
  EXPECT_NE(mensaje.find("código 3"), std::string::npos);
  mensaje.clear();
  EXPECT_FALSE(ControlTransmision::EjecutaYEspera("/no/existe/programa", {}, mensaje));
  EXPECT_EQ(mensaje, "Archivo no encontrado");
}

TEST(CrearArchivo, UnaLineaPorLlamadaEnLaPaginaDeCodigosDeLosPaquetes) {
  CarpetaTemporal c;
  const std::string f = c.Archivo("x.txt");
  ASSERT_TRUE(EscritorArchivo::CrearArchivo(f, "uno", true));
  ASSERT_TRUE(EscritorArchivo::CrearArchivo(f, "dos", true));
  EXPECT_EQ(Lee(f), "dos\r\n");
  ASSERT_TRUE(EscritorArchivo::CrearArchivo(f, "", false));
  ASSERT_TRUE(EscritorArchivo::CrearArchivo(f, "Año +¦", false));
  EXPECT_EQ(Lee(f), "dos\r\n\r\nA\xF1o +\xA6\r\n");
  const std::string nuevo = c.Archivo("nuevo.txt");
  ASSERT_TRUE(EscritorArchivo::CrearArchivo(nuevo, "solo", false));
  EXPECT_EQ(Lee(nuevo), "solo\r\n");
  EXPECT_FALSE(EscritorArchivo::CrearArchivo(c.Archivo("no/existe/y.txt"), "x", true));
}

// The windows go on while a file is built: one event-loop turn each line.
TEST(CrearArchivo, CadaLineaDaUnaVueltaAlBucleDeEventos) {
  HostSinPantalla host;
  host.PasoPorEvento(1);
  CarpetaTemporal c;
  const long long antes = host.AhoraMs();
  ASSERT_TRUE(
      EscritorArchivo::CrearArchivo(c.Archivo("x.txt"), std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(host.AhoraMs() - antes, 3);
}

TEST(ArchivosRecepcion, SelloHerramientaYCarpetas) {
  EXPECT_EQ(ArchivosRecepcion::Sello(PartesFecha{2024, 3, 14, 9, 5, 3}), "2024_3_9_5_3");
  EXPECT_EQ(ArchivosRecepcion::HerramientaSql("8.00.2039"), "OSQL.EXE");
  EXPECT_EQ(ArchivosRecepcion::HerramientaSql("10.50.1600.1"), "SQLcmd.EXE");
  EXPECT_EQ(ArchivosRecepcion::HerramientaSql(""), "SQLcmd.EXE");
  EXPECT_EQ(ArchivosRecepcion::SinBarra("/a/b/"), "/a/b");
  EXPECT_EQ(ArchivosRecepcion::ConBarra("/a/b"), "/a/b/");
  const auto claves = ArchivosRecepcion::SentenciasClavesForaneas();
  ASSERT_EQ(claves.size(), 16u);
  EXPECT_EQ(claves[15],
            "ALTER TABLE MV_ASIENTOS DROP CONSTRAINT FK_MV_ASIENTOS_V_TA_UnidadNegocio");
}

TEST(PaqueteTablas, NombresQueNoSalenDeLaCarpeta) {
  struct {
    const char* entrada;
    const char* seguro;
  } casos[] = {{"TABLAS_AUTO/ARTICULOS.TXT", "TABLAS_AUTO/ARTICULOS.TXT"},
               {"TABLAS_AUTO\\RUBROS.TXT", "TABLAS_AUTO/RUBROS.TXT"},
               {"./TABLAS_AUTO/x", "TABLAS_AUTO/x"},
               {"../../etc/x", ""},
               {"TABLAS_AUTO/../../x", ""},
               {"/etc/passwd", ""},
               {"C:\\Windows\\x", ""},
               {"", ""}};
  for (const auto& c : casos)
    EXPECT_EQ(PaqueteTablas::NombreSeguro(c.entrada), c.seguro) << c.entrada;
}

class PruebaControl : public PruebaSincro {
 public:
  void SetUp() override {
    PruebaSincro::SetUp();
    Configura(local, "TPV_SERVER", "CENTRAL");
    Ejecuta(central,
            "INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, IDCLIENTE, SUCURSAL, UNegocio) "
            "VALUES ('   1', 'Caja 1', 'C001', '5', '1')");
    Ejecuta(local, "INSERT INTO V_TA_RUBROS (IDRUBRO) VALUES ('R1')");
    Ejecuta(local, "INSERT INTO V_TA_RUBROS (IDRUBRO) VALUES ('R2')");
  }
  Resultado Registra(std::string& codigo, std::string& tabla, std::string& etiqueta,
                     bool conectado = true, bool local_ = false) {
    ControlTransmision c(ctx, srv, &aviso);
    return c.RegistraControlTransmision("C001", codigo, tabla, etiqueta, 0, local_, conectado, 0,
                                        true, 0);
  }
};

TEST_F(PruebaControl, EstadoFinalPorLaCuentaCentral) {
  struct {
    const char* centralRegistros;  // "" for no sender row
    const char* estado;
  } casos[] = {{"2", "2"}, {"3", "3"}, {"1", "2"}, {"", "2"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.centralRegistros);
    Ejecuta(central, "DELETE FROM MV_TRANSMISIONESCTROL");
    aviso = {};
    if (*c.centralRegistros)
      Ejecuta(central, std::string("exec sp_ActualizaControlTransmision 'A','C001-0',") +
                           DB_Dll::SQLValue(FechaSql::Iso(FechaSql::Ahora())) + ",'   1',0,0,0," +
                           c.centralRegistros + ",'5','Rubros','   1','Maestros',0");
    std::string codigo = "1", tabla = "V_TA_RUBROS", etiqueta = "E";
    ASSERT_TRUE(Registra(codigo, tabla, etiqueta));
    EXPECT_EQ(codigo, "   1");
    EXPECT_EQ(tabla, "Maestros");
    EXPECT_EQ(etiqueta, "Rubros");
    ASSERT_EQ(aviso.lineas.size(), 2u);
    EXPECT_EQ(aviso.lineas[0], "0|Rubros|1");
    EXPECT_EQ(aviso.lineas[1], std::string("0|Rubros|") + c.estado);
    EXPECT_EQ(aviso.titulo, "Recibiendo Información");
    EXPECT_EQ(Valor(central, "SELECT RegistrosTPV FROM MV_TRANSMISIONESCTROL"), "2");
  }
}

TEST_F(PruebaControl, SinConexionNoHaceNadaYElControlLocalEsOpcional) {
  std::string codigo = "1", tabla = "V_TA_RUBROS", etiqueta = "E";
  ASSERT_TRUE(Registra(codigo, tabla, etiqueta, false));
  EXPECT_EQ(codigo, "1");
  EXPECT_EQ(tabla, "V_TA_RUBROS");
  EXPECT_TRUE(aviso.lineas.empty());
  ASSERT_TRUE(Registra(codigo, tabla, etiqueta, true, true));
  EXPECT_EQ(Cuenta(local, "MV_TRANSMISIONESCTROL",
                   "Codigo = 'Rubros' AND Registros = 2 AND Tabla = 'Maestros'"),
            1);
  // As the sender (no central server above this installation).
  Configura(local, "TPV_SERVER", "");
  tabla = "V_TA_RUBROS";
  ASSERT_TRUE(Registra(codigo, tabla, etiqueta));
  EXPECT_EQ(aviso.titulo, "Enviando Información");
}

// The notice is painted as the record goes: the event loop runs once after
// the code is fitted, once after the point of sale is read and once before
// the central count is read; an unknown point of sale stops after the first.
TEST_F(PruebaControl, ElAvisoSePintaTresVeces) {
  HostSinPantalla host;
  host.PasoPorEvento(1);
  std::string codigo = "1", tabla = "V_TA_RUBROS", etiqueta = "E";
  long long antes = host.AhoraMs();
  ASSERT_TRUE(Registra(codigo, tabla, etiqueta));
  EXPECT_EQ(host.AhoraMs() - antes, 3);
  codigo = "9";
  tabla = "V_TA_RUBROS";
  antes = host.AhoraMs();
  EXPECT_FALSE(Registra(codigo, tabla, etiqueta));
  EXPECT_EQ(host.AhoraMs() - antes, 1);
}

TEST_F(PruebaControl, PuntoDeVentaDesconocidoEnElCentralEsUnaFalla) {
  std::string codigo = "9", tabla = "V_TA_RUBROS", etiqueta = "E";
  const Resultado r = Registra(codigo, tabla, etiqueta);
  EXPECT_FALSE(r);
  EXPECT_NE(r.Descripcion().find("no tiene el punto de venta 9"), std::string::npos);
}

// A version question the server refuses: the data layer's box first, then
// the failure comes back to the caller and the texts keep what they held.
TEST_F(PruebaControl, UnaVersionQueElServidorRechazaVuelveComoFalla) {
  SinPropiedadesDeServidor(local);
  std::string v = "x", e = "y", m = "z";
  op.Responde(msg::Ignore, "propiedad desconocida");
  const Resultado r = EscritorArchivo::DatosVersionSQL(local, v, e, m);
  EXPECT_FALSE(r);
  EXPECT_TRUE(op.SinPendientes());
  EXPECT_EQ(v + e + m, "xyz");
}

TEST_F(PruebaControl, VersionDelServidor) {
  std::string v = "x", e = "y", m = "z";
  ASSERT_TRUE(EscritorArchivo::DatosVersionSQL(local, v, e, m));
  EXPECT_FALSE(v.empty());
  EXPECT_EQ(e, "SQLite");
}
