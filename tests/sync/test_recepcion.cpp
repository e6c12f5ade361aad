// Reception of master-table packages end to end: a real FTP server on
// 127.0.0.1, packages built here, the point of sale's and the central
// server's databases as two files.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/fecha.h"
#include "sync/archivos_recepcion.h"
#include "sync/recepcion_maestros.h"
#include "sync/servidor_ftp.h"
#include "sync/sincro_prueba.h"

namespace fs = std::filesystem;

namespace {

std::string Lee(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Splits on CRLF and keeps empty lines, because tests check lines by index. Text after the last
// CRLF becomes a line of its own, but a file that ends in CRLF adds no empty one: "a\r\n\r\nb"
// gives a, an empty line and b.
std::vector<std::string> LineasArchivo(const fs::path& p) {
  std::vector<std::string> r;
  const std::string c = Lee(p);
  size_t i = 0;
  while (i < c.size()) {
    const size_t f = c.find("\r\n", i);
    if (f == std::string::npos) {
      r.push_back(c.substr(i));
      break;
    }
    r.push_back(c.substr(i, f - i));
    i = f + 2;
  }
  return r;
}

}  // namespace

// Sets up a full reception: settings and former masters in local, a registered terminal and
// pending package 7 in central, and the folder tree the FTP server will serve. A test starts the
// server, publishes a package, calls InsertarMaestros and compares both databases and the files in
// the work folder. A successful load replaces the former rows VIEJO and R0; a refused package must
// leave them.
class PruebaRecepcion : public PruebaSincro {
 public:
  void SetUp() override {
    PruebaSincro::SetUp();
    raizFtp = carpeta.Ruta() / "ftp";
    fs::create_directories(raizFtp / "Clientes" / "C001");
    Configura(local, "TPV_CODIGO", "1");
    Configura(local, "TPV_SERVER", "CENTRAL");
    Configura(local, "FTP_USER", "pdv");
    Configura(local, "FTP_PASS", "secreta");
    Ejecuta(central, "INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, IDCLIENTE, SUCURSAL, UNegocio) "
                     "VALUES ('   1', 'Caja 1', 'C001', '5', '1')");
    // Package 7 is the one most tests ask for; ARCHIVO gives the name under which Publica leaves
    // the file.
    Ejecuta(central, "INSERT INTO CONTROL_ENVIO (id, IdCliente, Ruta, Tipo, ARCHIVO, PENDIENTE) "
                     "VALUES (7, 'C001', '5-POS', 'M', 'TABLAS.RAR', 1)");
    Ejecuta(local, "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, COSTO) VALUES ('VIEJO', 'Anterior', 1)");
    Ejecuta(local, "INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('R0', 'Rubro anterior')");
  }

  // FTP_SERVER is filled in only once the server runs, from the address it reports. The ASSERT
  // leaves this helper alone, not the calling test, which then goes on without a server setting.
  void ArrancaFtp(ServidorFtp::Modo modo = ServidorFtp::Modo::Normal) {
    ftp = std::make_unique<ServidorFtp>(raizFtp, "pdv", "secreta", modo);
    ASSERT_TRUE(ftp->Activo()) << "no arrancó el servidor FTP de prueba (python3-pyftpdlib)";
    Configura(local, "FTP_SERVER", ftp->Direccion());
  }

  // Two articles with costs 10.5 and 2; the transmission record is checked against their sum,
  // 12.5. The apostrophe and the accented letter check quoting and character conversion during the
  // load.
  std::string Articulos() {
    return Lineas({Linea("V_MA_ARTICULOS", {{"IDARTICULO", "A1"}, {"DESCRIPCION", "Jamón cocido"}, {"COSTO", "10.5"}, {"SUSPENDIDO", "0"}}),
                   Linea("V_MA_ARTICULOS", {{"IDARTICULO", "A2"}, {"DESCRIPCION", "TUBO 1/2' PVC"}, {"COSTO", "2"}})});
  }
  std::string Rubros() { return Lineas({Linea("V_TA_RUBROS", {{"IDRUBRO", "R1"}, {"DESCRIPCION", "Fiambres"}})}); }
  std::string Precios() {
    return Lineas({Linea("V_MA_PRECIOS", {{"IDLISTA", "1"}, {"TIPOLISTA", "V"}, {"IDARTICULO", "A1"}, {"PRECIO1", "100.25"}})});
  }
  // The order matters: tests alter entries by index, 1 for articles, 2 for rubros and 3 for
  // prices.
  std::vector<std::pair<std::string, std::string>> PaqueteBueno() {
    return {{"TABLAS_AUTO/", ""},
            {"TABLAS_AUTO/ARTICULOS.TXT", Articulos()},
            {"TABLAS_AUTO/RUBROS.TXT", Rubros()},
            {"TABLAS_AUTO/PRECIOS.TXT", Precios()}};
  }
  // The contents are a zip archive although the name ends in .RAR, and publishing again replaces
  // the former package.
  void Publica(const std::vector<std::pair<std::string, std::string>>& entradas) {
    EscribeZip(raizFtp / "Clientes" / "C001" / "TABLAS.RAR", entradas);
  }

  // The good package with the price of its one price row replaced.
  void PublicaPrecio(const std::string& precio) {
    // Starts the server itself, so a case that uses this helper must not call ArrancaFtp as well.
    ArrancaFtp();
    auto e = PaqueteBueno();
    e[3].second = Lineas(
        {Linea("V_MA_PRECIOS",
               {{"IDLISTA", "1"}, {"TIPOLISTA", "V"}, {"IDARTICULO", "A1"}, {"PRECIO1", precio}})});
    Publica(e);
  }

  RecepcionMaestros Recepcion() {
    RecepcionMaestros r(ctx, srv, &aviso);
    // Set on every reception, including those that read from disk and never open a connection.
    r.TiemposFtp(3, 3);
    return r;
  }
  bool Pendiente() { return Cuenta(central, "CONTROL_ENVIO", "id = 7 AND PENDIENTE = 1") == 1; }
  // The point of sale's masters are still the former ones.
  void SinCambios() {
    // Counting the rows and then looking for VIEJO are both needed: the first shows that nothing
    // was added, the second that the row left is the old one. The last two checks cover a
    // half-done run: no transmission recorded and no transaction left open.
    EXPECT_TRUE(Pendiente());
    EXPECT_EQ(Cuenta(local, "V_MA_ARTICULOS"), 1);
    EXPECT_EQ(Cuenta(local, "V_MA_ARTICULOS", "IDARTICULO = 'VIEJO'"), 1);
    EXPECT_EQ(Cuenta(local, "V_TA_RUBROS", "IDRUBRO = 'R0'"), 1);
    EXPECT_EQ(Cuenta(central, "MV_TRANSMISIONESCTROL"), 0);
    EXPECT_EQ(local.gCnn.NivelTransaccion(), 0);
  }

  fs::path raizFtp;
  std::unique_ptr<ServidorFtp> ftp;
};

TEST_F(PruebaRecepcion, PaqueteBuenoPorFtpCargaMarcaYRegistra) {
  ArrancaFtp();
  Publica(PaqueteBueno());
  RecepcionMaestros r = Recepcion();
  const Resultado res = r.InsertarMaestros("5-POS", 7, "C001");
  ASSERT_TRUE(res) << res.Descripcion();

  // VIEJO is gone: the table now holds exactly the package's two rows.
  EXPECT_EQ(Cuenta(local, "V_MA_ARTICULOS"), 2);
  EXPECT_EQ(Valor(local, "SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A1'"), "Jamón cocido");
  EXPECT_EQ(Valor(local, "SELECT DESCRIPCION FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A2'"), "TUBO 1/2' PVC");
  EXPECT_EQ(Valor(local, "SELECT PRECIO1 FROM V_MA_PRECIOS WHERE IDARTICULO = 'A1'"), Variant(100.25).ComoTexto());
  EXPECT_EQ(Cuenta(local, "V_TA_RUBROS"), 1);
  EXPECT_FALSE(Pendiente());
  EXPECT_FALSE(Valor(central, "SELECT FechaHora FROM CONTROL_ENVIO WHERE id = 7").empty());

  // One record per loaded table, as the receiver.
  EXPECT_EQ(Cuenta(central, "MV_TRANSMISIONESCTROL"), 3);
  EXPECT_EQ(Valor(central, "SELECT RegistrosTPV FROM MV_TRANSMISIONESCTROL WHERE CODIGO = 'Articulos'"), "2");
  // For articles the recorded amount is the sum of the costs, 10.5 + 2 = 12.5. Rubros has no
  // amount in its row and records 1, the same as its row count.
  EXPECT_EQ(Valor(central, "SELECT ImporteTPV FROM MV_TRANSMISIONESCTROL WHERE CODIGO = 'Articulos'"), Variant(12.5).ComoTexto());
  EXPECT_EQ(Valor(central, "SELECT ImporteTPV FROM MV_TRANSMISIONESCTROL WHERE CODIGO = 'Rubros'"), "1");
  EXPECT_EQ(aviso.ubicaciones, 1);
  EXPECT_EQ(aviso.titulo, "Recepción Finalizada");
  ASSERT_GE(aviso.lineas.size(), 3u);
  // Line number, table name and state, joined by bars in the order in which the notice received
  // them.
  EXPECT_EQ(aviso.lineas[0], "0|Articulos|1");

  // The tables that did not come are told and keep their rows.
  EXPECT_EQ(r.Avisos().size(), 9u);

  // The record files as the central side knows them, without secrets.
  const fs::path w = carpeta.Ruta() / "RECIBIR_AUTO_MAESTROSMANUAL";
  const std::string ws = w.string() + "/";
  // The whole file is compared, so an added, missing or reordered command fails here. The user
  // line must end at the name, with no password after it.
  EXPECT_EQ(LineasArchivo(w / "Comandos.txt"),
            (std::vector<std::string>{"open " + ftp->Direccion(), "user pdv", "lcd " + w.string(),
                                      "cd Clientes", "cd C001", "binary", "get TABLAS.RAR", "quit"}));
  EXPECT_EQ(Lee(w / "Comandos.txt").find("secreta"), std::string::npos);
  const auto cmd = LineasArchivo(w / "Descargar.cmd");
  ASSERT_EQ(cmd.size(), 5u);
  EXPECT_EQ(cmd[0], "@ECHO OFF");
  EXPECT_EQ(cmd[1], "cd " + ws);
  EXPECT_EQ(cmd[2], "ftp.exe -n -i -s:" + ws + "comandos.txt");
  EXPECT_EQ(cmd[3], "rar x " + ws + "TABLAS.rar " + ws);
  // Compared as a prefix only, because the log name that follows carries the time of the run.
  EXPECT_EQ(cmd[4].rfind("SQLcmd.EXE -S(local) -d master -U pos -i " + ws + "Insertar.SQL -o " + ws + "Insertar_", 0), 0u) << cmd[4];
  const auto sql = LineasArchivo(w / "Insertar.sql");
  // The script has a fixed length, and the checks below rely on that by reading lines at fixed
  // indexes.
  ASSERT_EQ(sql.size(), 256u);
  EXPECT_EQ(sql[0], "USE pos");
  EXPECT_EQ(sql[4], "");
  EXPECT_EQ(sql[5], "SELECT @Archivo='" + ws + "TABLAS_AUTO/RUBROS.TXT'");
  EXPECT_EQ(sql[11], "BULK INSERT pos.dbo.V_TA_RUBROS From '" + ws + "TABLAS_AUTO/RUBROS.TXT' WITH (FIELDTERMINATOR ='+\xA6');");
  EXPECT_EQ(sql[255], "PRINT 'NO'");

  const std::string log = Lee(r.ArchivoLog());
  EXPECT_NE(log.find("RUBROS CORRECTO."), std::string::npos) << log;
  EXPECT_NE(log.find("ARTICULOS CORRECTO."), std::string::npos);
  // The log must hold a line with NO alone, the text that the script's last PRINT gives.
  EXPECT_NE(log.find("\r\nNO\r\n"), std::string::npos);
}

TEST_F(PruebaRecepcion, SegundaFormaBuscaEnLaCarpetaDelPuntoDeVentaYEscribeSuGuion) {
  ArrancaFtp();
  fs::create_directories(raizFtp / "Clientes" / "C001" / "5-POS");
  // This form looks one folder deeper than InsertarMaestros, in the folder named after the route,
  // so the package is placed only there.
  EscribeZip(raizFtp / "Clientes" / "C001" / "5-POS" / "TABLAS.RAR", PaqueteBueno());
  RecepcionMaestros r = Recepcion();
  const Resultado res = r.InsertarMaestros2("5-POS", 7, "C001");
  ASSERT_TRUE(res) << res.Descripcion();
  EXPECT_FALSE(Pendiente());
  EXPECT_EQ(Cuenta(local, "V_MA_ARTICULOS"), 2);
  const fs::path w = carpeta.Ruta() / "RECIBIR_AUTO_MAESTROSMANUAL";
  const auto com = LineasArchivo(w / "Comandos.txt");
  // Two lines more than the first form's eight: an opening "ftp " and the extra cd into the
  // route's folder.
  ASSERT_EQ(com.size(), 10u);
  EXPECT_EQ(com[0], "ftp ");
  EXPECT_EQ(com[6], "cd 5-POS");
  const auto sql = LineasArchivo(w / "Insertar.sql");
  ASSERT_EQ(sql.size(), 256u);
  EXPECT_EQ(sql[3], "DECLARE @Existe int");
  EXPECT_EQ(sql[4], "");
  EXPECT_EQ(sql[5], "BEGIN TRANSACTION");
  // The positions count from 1, hence l - 1. They are 21 apart (5, 26, 47 and so on to 236), one
  // blank line ahead of each of twelve equal blocks.
  for (int l : {5, 26, 47, 68, 89, 110, 131, 152, 173, 194, 215, 236}) EXPECT_EQ(sql[l - 1], "") << l;
}

TEST_F(PruebaRecepcion, PaqueteElegidoEnDiscoNoTocaLosPendientes) {
  const fs::path elegido = carpeta.Ruta() / "elegido.rar";
  EscribeZip(elegido, PaqueteBueno());
  RecepcionMaestros r = Recepcion();
  // Id 0 means that no pending row stands behind this package, so there is nothing in
  // CONTROL_ENVIO to mark.
  const Resultado res = r.InsertarMaestros("5-POS", 0, "C001", elegido.string());
  ASSERT_TRUE(res) << res.Descripcion();
  EXPECT_EQ(Cuenta(local, "V_MA_ARTICULOS"), 2);
  EXPECT_TRUE(Pendiente());
  // The loaded tables are still recorded at the central server, as for a downloaded package.
  EXPECT_EQ(Cuenta(central, "MV_TRANSMISIONESCTROL"), 3);
  const fs::path w = carpeta.Ruta() / "RECIBIR_AUTO_MAESTROSMANUAL";
  EXPECT_FALSE(fs::exists(w / "Comandos.txt"));
  const auto cmd = LineasArchivo(w / "Descargar.cmd");
  // One line fewer than after a download: the ftp call is gone and rar x takes the chosen file's
  // path.
  ASSERT_EQ(cmd.size(), 4u);
  EXPECT_EQ(cmd[2], "rar x " + elegido.string() + " " + w.string() + "/");
}

// A version question the server refuses is told by the data layer's box and
// then by the reception's: leaving changes nothing, going on receives the
// package without a version.
TEST_F(PruebaRecepcion, UnaVersionRechazadaSeInformaYSeSaleOSeSigue) {
  const fs::path elegido = carpeta.Ruta() / "elegido.rar";
  EscribeZip(elegido, PaqueteBueno());
  // From here on local fails the version question, which sets off both boxes.
  SinPropiedadesDeServidor(local);
  // Abort has to come first: it leaves everything as it was, so Ignore then starts from the same
  // state. The other way round, SinCambios would find the new articles.
  for (const int respuesta : {msg::Abort, msg::Ignore}) {
    SCOPED_TRACE(respuesta);
    // Answers are queued in the order of the boxes, the data layer's first and the reception's
    // second.
    op.Responde(msg::Ignore, "propiedad desconocida");
    op.Responde(respuesta, "objeto está cerrado");
    RecepcionMaestros r = Recepcion();
    const Resultado res = r.InsertarMaestros("5-POS", 0, "C001", elegido.string());
    // Both queued answers were used, so both boxes did appear.
    EXPECT_TRUE(op.SinPendientes());
    if (respuesta == msg::Abort) {
      EXPECT_FALSE(res);
      SinCambios();
    } else {
      ASSERT_TRUE(res) << res.Descripcion();
      EXPECT_EQ(Cuenta(local, "V_MA_ARTICULOS"), 2);
    }
  }
}

// A package chosen on disk is checked the same way: an amount past the money
// type loads nothing; the largest amount the program holds loads.
TEST_F(PruebaRecepcion, PaqueteElegidoConImportesEnElLimite) {
  const fs::path elegido = carpeta.Ruta() / "elegido.rar";
  // Changes only the price, so a refusal can have no other cause.
  const auto conPrecio = [&](const std::string& precio) {
    auto e = PaqueteBueno();
    e[3].second = Lineas(
        {Linea("V_MA_PRECIOS",
               {{"IDLISTA", "1"}, {"TIPOLISTA", "V"}, {"IDARTICULO", "A1"}, {"PRECIO1", precio}})});
    EscribeZip(elegido, e);
  };
  // The money type ends at 922337203685477.5807, so this whole number is the first one past it.
  conPrecio("922337203685478");
  RecepcionMaestros r = Recepcion();
  Resultado res = r.InsertarMaestros("5-POS", 0, "C001", elegido.string());
  ASSERT_FALSE(res);
  EXPECT_NE(res.Descripcion().find("PRECIOS.TXT, línea 1: \"922337203685478\" excede"),
            std::string::npos)
      << res.Descripcion();
  SinCambios();

  conPrecio("-922337203685477.5");
  RecepcionMaestros otra = Recepcion();
  res = otra.InsertarMaestros("5-POS", 0, "C001", elegido.string());
  ASSERT_TRUE(res) << res.Descripcion();
  // The half has to survive the load: rounded to -922337203685477 the row would not satisfy this
  // strict comparison.
  EXPECT_EQ(Cuenta(local, "V_MA_PRECIOS", "IDARTICULO = 'A1' AND PRECIO1 < -922337203685477"), 1);
}

// Each bad package or peer: a clear message naming the step, the package
// still pending, the tables as they were and no transaction left open.
struct CasoMalo {
  // One way for a reception to fail: prepara puts the fixture into the bad state, and mensaje is a
  // piece of text that the resulting description must contain. The text tells a refusal for the
  // intended reason from one for another.
  const char* nombre;
  std::function<void(PruebaRecepcion&)> prepara;
  const char* mensaje;
};

// The parameter is an index into CasosMalos, and the trace adds the case's name to a failure.
class RecepcionFallida : public PruebaRecepcion, public ::testing::WithParamInterface<int> {};

// Declared ahead because the test body uses the list before its definition.
const std::vector<CasoMalo>& CasosMalos();

TEST_P(RecepcionFallida, QuedaPendienteYNoCambiaNada) {
  const CasoMalo& c = CasosMalos()[GetParam()];
  SCOPED_TRACE(c.nombre);
  // Must run before the reception is called, since it starts the server, publishes the package and
  // changes settings.
  c.prepara(*this);
  RecepcionMaestros r = Recepcion();
  const Resultado res = r.InsertarMaestros("5-POS", 7, "C001");
  ASSERT_FALSE(res);
  EXPECT_NE(res.Descripcion().find(c.mensaje), std::string::npos) << res.Descripcion();
  // Besides its own reason, every failure has to tell the operator that the package was not marked
  // as received.
  EXPECT_NE(res.Descripcion().find("no se marcó como recibido"), std::string::npos) << res.Descripcion();
  SinCambios();
}

const std::vector<CasoMalo>& CasosMalos() {
  // A static local is built on the first call, so the list is ready even when the suite
  // registration below asks for its size during static initialisation.
  static const std::vector<CasoMalo> casos = {
      {"contraseña rechazada",
       [](PruebaRecepcion& p) {
         p.ArrancaFtp();
         p.Publica(p.PaqueteBueno());
         // The server was started with the former password, so changing the setting alone makes
         // the login fail.
         PruebaSincro::Configura(p.local, "FTP_PASS", "otra");
       },
       "rechazó el usuario o la contraseña"},
      {"conexion cortada",
       [](PruebaRecepcion& p) {
         p.ArrancaFtp(ServidorFtp::Modo::Corta);
         p.Publica(p.PaqueteBueno());
       },
       "No se pudo descargar el paquete"},
      {"servidor ausente",
       [](PruebaRecepcion& p) { PruebaSincro::Configura(p.local, "FTP_SERVER", "127.0.0.1:1"); },
       "No se pudo conectar con el servidor FTP"},
      {"paquete inexistente", [](PruebaRecepcion& p) { p.ArrancaFtp(); },
       "no tiene el archivo pedido"},
      {"archivo truncado",
       [](PruebaRecepcion& p) {
         p.ArrancaFtp();
         p.Publica(p.PaqueteBueno());
         const fs::path f = p.raizFtp / "Clientes" / "C001" / "TABLAS.RAR";
         // A zip keeps its directory at the end, so the first half of the file has lost it.
         fs::resize_file(f, fs::file_size(f) / 2);
       },
       "está dañado o incompleto"},
      {"entrada que sale de la carpeta",
       [](PruebaRecepcion& p) {
         p.ArrancaFtp();
         auto e = p.PaqueteBueno();
         // The other entries are good; a single name that climbs out of the folder refuses the
         // whole package.
         e.push_back({"../../etc/x", "intruso"});
         p.Publica(e);
       },
       "apunta fuera de la carpeta"},
      {"archivos fuera de TABLAS_AUTO",
       [](PruebaRecepcion& p) {
         p.ArrancaFtp();
         // Valid table files at the root of the archive: the contents are right and only the
         // folder is missing.
         p.Publica({{"ARTICULOS.TXT", p.Articulos()}, {"RUBROS.TXT", p.Rubros()}});
       },
       "carpeta TABLAS_AUTO"},
      {"campos de mas",
       [](PruebaRecepcion& p) {
         p.ArrancaFtp();
         auto e = p.PaqueteBueno();
         e[1].second += p.Linea("V_MA_ARTICULOS", {{"IDARTICULO", "A3"}}) + "+\xA6" + "extra\r\n";
         p.Publica(e);
       },
       "ARTICULOS.TXT, línea 3"},
      {"otra pagina de codigos",
       [](PruebaRecepcion& p) {
         p.ArrancaFtp();
         auto e = p.PaqueteBueno();
         // The bytes C2 A6 are the UTF-8 form of the separator that the table files write as the
         // single byte A6. The literal is split so that the F is not read as part of the hex
         // escape.
         e[2].second = "R1+\xC2\xA6" "Fiambrería\r\n";
         p.Publica(e);
       },
       "UTF-8"},
      {"fecha invalida",
       [](PruebaRecepcion& p) {
         p.ArrancaFtp();
         auto e = p.PaqueteBueno();
         // 31 February has the right shape but is no date, so checking the format alone would let
         // it through.
         e.push_back({"TABLAS_AUTO/EJERCICIOS.TXT", p.Linea("MV_EJERCICIOS", {{"PERIODO", "1"}, {"FECHA DESDE", "31/02/2024"}}) + "\r\n"});
         p.Publica(e);
       },
       "no es una fecha"},
      // Amounts that are no finite number within the money type: refused
      // before the first table loads (the prices come after the articles),
      // naming file, line, column and table.
      {"precio infinito", [](PruebaRecepcion& p) { p.PublicaPrecio("inf"); },
       "PRECIOS.TXT, línea 1: \"inf\" no es un número para la columna PRECIO1. La tabla "
       "V_MA_PRECIOS"},
      {"precio no numero", [](PruebaRecepcion& p) { p.PublicaPrecio("nan"); },
       "PRECIOS.TXT, línea 1: \"nan\" no es un número para la columna PRECIO1"},
      {"precio infinito negativo", [](PruebaRecepcion& p) { p.PublicaPrecio("-Infinity"); },
       "\"-Infinity\" no es un número para la columna PRECIO1"},
      {"precio mas alla del double", [](PruebaRecepcion& p) { p.PublicaPrecio("1e309"); },
       "\"1e309\" excede los importes que maneja el sistema para la columna PRECIO1"},
      {"precio enorme", [](PruebaRecepcion& p) { p.PublicaPrecio("1e308"); },
       "PRECIOS.TXT, línea 1: \"1e308\" excede los importes que maneja el sistema para la "
       "columna PRECIO1. La tabla V_MA_PRECIOS"},
      {"precio apenas fuera del importe", [](PruebaRecepcion& p) { p.PublicaPrecio("1e15"); },
       "\"1e15\" excede los importes que maneja el sistema para la columna PRECIO1"},
      {"costo negativo fuera del importe",
       [](PruebaRecepcion& p) {
         p.ArrancaFtp();
         auto e = p.PaqueteBueno();
         e[1].second = p.Lineas(
             {p.Linea("V_MA_ARTICULOS", {{"IDARTICULO", "A1"}, {"COSTO", "-922337203685478"}})});
         p.Publica(e);
       },
       "ARTICULOS.TXT, línea 1: \"-922337203685478\" excede los importes que maneja el sistema "
       "para la columna COSTO. La tabla V_MA_ARTICULOS"},
      {"una tabla dos veces",
       [](PruebaRecepcion& p) {
         p.ArrancaFtp();
         auto e = p.PaqueteBueno();
         // With the backslash read as a slash and letter case ignored, this is a second
         // RUBROS.TXT.
         e.push_back(
             {"tablas_auto\\rubros.txt", p.Lineas({p.Linea("V_TA_RUBROS", {{"IDRUBRO", "R2"}})})});
         p.Publica(e);
       },
       "trae dos veces la tabla V_TA_RUBROS"},
      {"paquete mas grande que el ajuste",
       [](PruebaRecepcion& p) {
         p.ArrancaFtp();
         PruebaSincro::Configura(p.local, "PAQUETE_MAXMB", "1");
         // The file is 2 MB of plain x, not an archive, so the message about its weight can appear
         // only if size is checked before the contents are opened.
         std::ofstream(p.raizFtp / "Clientes" / "C001" / "TABLAS.RAR", std::ios::binary)
             << std::string(2 * 1024 * 1024, 'x');
       },
       "pesa más de 1 MB (ajuste PAQUETE_MAXMB)"},
  };
  return casos;
}

// Range leaves out its end value, so the indexes run from 0 to size - 1 and a case added to the
// list is run without further change.
INSTANTIATE_TEST_SUITE_P(Casos, RecepcionFallida,
                         ::testing::Range(0, static_cast<int>(CasosMalos().size())));

// A package past the bound leaves nothing of it in the work folder.
TEST_F(PruebaRecepcion, PaqueteMasGrandeQueElAjusteNoQuedaEnElDisco) {
  ArrancaFtp();
  Configura(local, "PAQUETE_MAXMB", "1");
  std::ofstream(raizFtp / "Clientes" / "C001" / "TABLAS.RAR", std::ios::binary)
      << std::string(3 * 1024 * 1024, 'x');
  RecepcionMaestros r = Recepcion();
  ASSERT_FALSE(r.InsertarMaestros("5-POS", 7, "C001"));
  const fs::path w = carpeta.Ruta() / "RECIBIR_AUTO_MAESTROSMANUAL";
  // Searches for the bare word TABLAS, so a partial download kept under a longer name and an
  // unpacked TABLAS_AUTO folder are both caught.
  for (const auto& e : fs::directory_iterator(w))
    EXPECT_EQ(e.path().filename().string().find("TABLAS"), std::string::npos) << e.path();
  SinCambios();
}

// Two entries for one table, however they spell it: the package is refused
// naming the table, whichever comes first, and nothing of it is loaded.
TEST_F(PruebaRecepcion, UnaTablaDosVecesNoCargaNada) {
  ArrancaFtp();
  const std::string otra =
      Lineas({Linea("V_TA_RUBROS", {{"IDRUBRO", "R2"}, {"DESCRIPCION", "Otro"}})});
  for (const auto& [primero, segundo] : std::vector<std::pair<std::string, std::string>>{
           {"TABLAS_AUTO/RUBROS.TXT", "tablas_auto\\rubros.txt"},
           {"TABLAS_AUTO/rubros.txt", "TABLAS_AUTO/RUBROS.TXT"},
           {"TABLAS_AUTO/RUBROS.TXT", "TABLAS_AUTO/RUBROS.TXT"},
           {"TABLAS_AUTO\\Rubros.Txt", "./TABLAS_AUTO/RUBROS.TXT"}}) {
    SCOPED_TRACE(primero + " / " + segundo);
    // The articles come first and are valid. If loading began before the duplicate was noticed,
    // they would be in the table when SinCambios looks.
    Publica({{"TABLAS_AUTO/", ""},
             {"TABLAS_AUTO/ARTICULOS.TXT", Articulos()},
             {primero, Rubros()},
             {segundo, otra}});
    RecepcionMaestros r = Recepcion();
    const Resultado res = r.InsertarMaestros("5-POS", 7, "C001");
    ASSERT_FALSE(res);
    EXPECT_NE(res.Descripcion().find("dos veces la tabla V_TA_RUBROS"), std::string::npos)
        << res.Descripcion();
    // Both entries named as the package gives them (a "\\" read as "/").
    for (std::string nombre : {primero, segundo}) {
      std::replace(nombre.begin(), nombre.end(), '\\', '/');
      EXPECT_NE(res.Descripcion().find("\"" + nombre + "\""), std::string::npos)
          << res.Descripcion();
    }
    SinCambios();
    EXPECT_TRUE(r.TablasCargadas().empty());
  }
}

TEST_F(PruebaRecepcion, TablaQueNoSePuedeVaciarConservaSusFilasYNoSeMarca) {
  ArrancaFtp();
  Publica(PaqueteBueno());
  long long n = 0;
  // The trigger makes the engine reject any DELETE on V_TA_RUBROS, so the load fails while
  // emptying the table. It is SQLite syntax and goes straight to the engine through
  // EjecutarPropio.
  ASSERT_TRUE(local.gCnn.Motor()->EjecutarPropio(
      "CREATE TRIGGER no_vaciar BEFORE DELETE ON V_TA_RUBROS BEGIN SELECT RAISE(ABORT, 'bloqueada'); END", {}, &n));
  RecepcionMaestros r = Recepcion();
  const Resultado res = r.InsertarMaestros("5-POS", 7, "C001");
  ASSERT_FALSE(res);
  EXPECT_NE(res.Descripcion().find("No se pudo vaciar la tabla V_TA_RUBROS"), std::string::npos) << res.Descripcion();
  // One failed table is enough to keep the package pending, even though other tables were loaded.
  EXPECT_TRUE(Pendiente());
  EXPECT_EQ(Cuenta(local, "V_TA_RUBROS"), 1);
  EXPECT_EQ(Cuenta(local, "V_TA_RUBROS", "IDRUBRO = 'R0'"), 1);
  EXPECT_EQ(local.gCnn.NivelTransaccion(), 0);
  // The other tables are independent of it.
  EXPECT_EQ(Cuenta(local, "V_MA_ARTICULOS"), 2);
  EXPECT_NE(Lee(r.ArchivoLog()).find("RUBROS INCORRECTO."), std::string::npos);
}

TEST_F(PruebaRecepcion, ClavesForaneasSeCompruebanAlConfirmarYNoSeBorran) {
  Ejecuta(local, "INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES ('UN', 'Unidad')");
  // A child table that references the units. Emptying V_TA_UNIDAD leaves its row without a parent
  // for a moment, which an immediate key check would reject.
  local.gCnn.Execute("CREATE TABLE PRUEBA_HIJA (ID INTEGER PRIMARY KEY, IDUNIDAD VARCHAR(4) COLLATE NOCASE "
                     "REFERENCES V_TA_UNIDAD (IDUNIDAD))");
  Ejecuta(local, "INSERT INTO PRUEBA_HIJA (ID, IDUNIDAD) VALUES (1, 'UN')");
  const fs::path elegido = carpeta.Ruta() / "u.rar";
  RecepcionMaestros r = Recepcion();
  // The unit comes again (emptied and reloaded inside the transaction): accepted.
  EscribeZip(elegido, {{"TABLAS_AUTO/UNIDADES.TXT", Lineas({Linea("V_TA_UNIDAD", {{"IDUNIDAD", "UN"}, {"DESCRIPCION", "Unidad nueva"}}), Linea("V_TA_UNIDAD", {{"IDUNIDAD", "KG"}})})}});
  // By the time the transaction is confirmed UN is back, so the key holds again and the load
  // stands.
  Resultado res = r.InsertarMaestros("5-POS", 0, "C001", elegido.string());
  ASSERT_TRUE(res) << res.Descripcion();
  EXPECT_EQ(Valor(local, "SELECT DESCRIPCION FROM V_TA_UNIDAD WHERE IDUNIDAD = 'UN'"), "Unidad nueva");
  // A package without the referenced unit fails whole and keeps the units.
  EscribeZip(elegido, {{"TABLAS_AUTO/UNIDADES.TXT", Lineas({Linea("V_TA_UNIDAD", {{"IDUNIDAD", "KG"}})})}});
  res = r.InsertarMaestros("5-POS", 0, "C001", elegido.string());
  ASSERT_FALSE(res);
  EXPECT_NE(res.Descripcion().find("V_TA_UNIDAD"), std::string::npos) << res.Descripcion();
  // The failed confirmation undoes the emptying too: UN and KG from the first package are both
  // still there.
  EXPECT_EQ(Cuenta(local, "V_TA_UNIDAD"), 2);
  EXPECT_EQ(local.gCnn.NivelTransaccion(), 0);
  // The key is still enforced after the load.
  EXPECT_THROW(local.gCnn.Execute("INSERT INTO PRUEBA_HIJA (ID, IDUNIDAD) VALUES (2, 'ZZ')"), ErrorEjecucion);
}

TEST_F(PruebaRecepcion, NoCorrenDosRecepcionesALaVezYLosRegistrosNoSePisan) {
  ArrancaFtp();
  Publica(PaqueteBueno());
  const fs::path w = carpeta.Ruta() / "RECIBIR_AUTO_MAESTROSMANUAL";
  fs::create_directories(w);
  const int fd = ::open((w / ".recepcion.bloqueo").c_str(), O_RDWR | O_CREAT, 0600);
  // A flock lock belongs to the open file description, so the reception's own open of this file
  // conflicts with it even inside the same process.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  RecepcionMaestros r = Recepcion();
  Resultado res = r.InsertarMaestros("5-POS", 7, "C001");
  EXPECT_FALSE(res);
  EXPECT_NE(res.Descripcion().find("Ya hay una recepción"), std::string::npos);
  EXPECT_TRUE(Pendiente());
  ::close(fd);

  // Same stamp twice (same second): the second log does not replace the first.
  Fecha::FijaReloj([] { return *Fecha::Lee("14/03/2024 09:05:03"); });
  // The same object that was just refused works once the lock is released.
  ASSERT_TRUE(r.InsertarMaestros("5-POS", 7, "C001"));
  const std::string primero = r.ArchivoLog();
  // Built from 14/03/2024 09:05:03 as year, month, hour, minute and second without leading zeros;
  // the day is not part of the name.
  EXPECT_EQ(fs::path(primero).filename(), "Insertar_2024_3_9_5_3.LOG");
  // The first run cleared the pending mark, so it is set again for the second.
  Ejecuta(central, "UPDATE CONTROL_ENVIO SET PENDIENTE = 1");
  ASSERT_TRUE(r.InsertarMaestros("5-POS", 7, "C001"));
  // The clock is shared by the whole program, so the real one has to be restored for the tests
  // that follow.
  Fecha::FijaReloj(nullptr);
  EXPECT_NE(r.ArchivoLog(), primero);
  EXPECT_TRUE(fs::exists(primero));
  EXPECT_TRUE(fs::exists(r.ArchivoLog()));
}

TEST_F(PruebaRecepcion, PaqueteConIdDeSesentaYCuatroBits) {
  // 5000000000 does not fit in 32 bits: cut down it would become 705032704, and the marking would
  // miss this row.
  Ejecuta(central, "INSERT INTO CONTROL_ENVIO (id, IdCliente, Ruta, Tipo, ARCHIVO, PENDIENTE) "
                   "VALUES (5000000000, 'C001', '5-POS', 'M', 'TABLAS.RAR', 1)");
  ArrancaFtp();
  Publica(PaqueteBueno());
  RecepcionMaestros r = Recepcion();
  ASSERT_TRUE(r.InsertarMaestros("5-POS", 5000000000LL, "C001"));
  EXPECT_EQ(Cuenta(central, "CONTROL_ENVIO", "id = 5000000000 AND PENDIENTE = 0"), 1);
  // Package 7 has the same customer, route and file name, so its staying pending shows that the
  // marking goes by id.
  EXPECT_TRUE(Pendiente());
}
