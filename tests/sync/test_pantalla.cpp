// The manual synchronisation screen and the synchronisation notices, driven
// as an operator would (headless form models).
#include <filesystem>
#include <string>
#include <vector>

#include "sync/frm_sincro_pdv.h"
#include "sync/notificacion.h"
#include "sync/servidor_ftp.h"
#include "sync/sincro_prueba.h"

namespace fs = std::filesystem;

// Gives the form what it needs to find its packages: a customer code, a branch and FTP credentials
// in local, and a matching V_TA_TPV row in central. Tests add pending packages, load the form with
// Carga, press its buttons and read its labels, queueing the answer to each message box
// beforehand.
class PruebaPantalla : public PruebaSincro {
 public:
  void SetUp() override {
    PruebaSincro::SetUp();
    Configura(local, "TPV_SERVER", "CENTRAL");
    Configura(local, "TPV_SUCURSAL", "5");
    Configura(local, "TPV_CODIGO", "1");
    Configura(local, "FTP_CODIGOCTA", "C001");
    Configura(local, "FTP_USER", "pdv");
    Configura(local, "FTP_PASS", "secreta");
    Ejecuta(central, "INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, IDCLIENTE, SUCURSAL, UNegocio) "
                     "VALUES ('   1', 'Caja 1', 'C001', '5', '1')");
  }
  // Queues a package for customer C001 under route 5-pos, whose first part is the branch set in
  // SetUp. Type M is what the screen counts; an empty archivo makes a package that is counted but
  // cannot be received.
  void Pendiente(int id, const char* tipo = "M", const char* archivo = "TABLAS.RAR") {
    Ejecuta(central, "INSERT INTO CONTROL_ENVIO (id, IdCliente, Ruta, Tipo, ARCHIVO, PENDIENTE) VALUES (" +
                         std::to_string(id) + ", 'C001', '5-pos', '" + tipo + "', '" + archivo + "', 1)");
  }
};

TEST_F(PruebaPantalla, SinServidorCentralLasLeyendasQuedanComoEstan) {
  // A DB_Dll that was never opened plays the absent central server. It is declared before the form
  // because ctx keeps a pointer to it while the form is in use.
  DB_Dll cerrado;
  ctx.dbCentral = &cerrado;
  FrmSincroPDV f(ctx, srv);
  f.Carga();
  EXPECT_EQ(f.LblUltimo.Caption(), "Ultima actualización");
  EXPECT_EQ(f.LblPendientes.Caption(), "Actualizaciones Pendientes:");
  EXPECT_EQ(f.LblProceso.Caption(), "...");
  op.Responde(msg::OK, "Finalizado");
  f.Pulsa(f.CmdDescargar);
  EXPECT_EQ(f.LblProceso.Caption(), "Finalizado.");
}

TEST_F(PruebaPantalla, SinPendientesYLosQueNoSeRecibenPorEstaPantalla) {
  Pendiente(1, "M", "");      // counted, not received
  Pendiente(2, "X");          // neither
  // A package already received (PENDIENTE 0) adds nothing to the count; its FechaHora supplies the
  // date shown as the last update.
  Ejecuta(central, "INSERT INTO CONTROL_ENVIO (id, IdCliente, Ruta, Tipo, ARCHIVO, PENDIENTE, FechaHora) "
                   "VALUES (3, 'C001', '5-pos', 'M', 'TABLAS.RAR', 0, '2024-03-14 09:05:03')");
  FrmSincroPDV f(ctx, srv);
  f.Carga();
  // Of the three rows only the first counts: the second has type X and the third is no longer
  // pending.
  EXPECT_EQ(f.LblPendientes.Caption(), "Actualizaciones pendientes 1");
  EXPECT_NE(f.LblUltimo.Caption().find("Ultima actualización : 14/03/2024"), std::string::npos) << f.LblUltimo.Caption();
  op.Responde(msg::OK, "Finalizado");  // the other kind's package is passed over
  f.Pulsa(f.CmdDescargar);
  EXPECT_EQ(f.LblProceso.Caption(), "Finalizado.");
  EXPECT_EQ(Cuenta(central, "CONTROL_ENVIO", "PENDIENTE = 1"), 2);
  Ejecuta(central, "DELETE FROM CONTROL_ENVIO WHERE PENDIENTE = 1");
  // With an empty list the button answers with a different box than after a run that passed
  // packages over.
  op.Responde(msg::OK, "No hay datos para recepcionar actualmente.");
  f.Pulsa(f.CmdDescargar);
  EXPECT_EQ(f.LblPendientes.Caption(), "Actualizaciones pendientes 0");
  // An empty file name is what the form gets when the operator picks nothing, so it complains
  // instead of starting a reception.
  op.RespondeArchivo("");
  op.Responde(msg::OK, "Debe seleccionar un archivo!");
  f.Pulsa(f.CmdActArchivo);
}

TEST_F(PruebaPantalla, DescargarYAplicarRecibeCadaPaqueteYLaCuentaBaja) {
  const fs::path raiz = carpeta.Ruta() / "ftp";
  fs::create_directories(raiz / "Clientes" / "C001");
  // User and password repeat the FTP_USER and FTP_PASS of SetUp; the failing run further down
  // changes only the setting, so the server then refuses it.
  ServidorFtp ftp(raiz, "pdv", "secreta");
  ASSERT_TRUE(ftp.Activo());
  Configura(local, "FTP_SERVER", ftp.Direccion());
  EscribeZip(raiz / "Clientes" / "C001" / "TABLAS.RAR",
             {{"TABLAS_AUTO/RUBROS.TXT", Lineas({Linea("V_TA_RUBROS", {{"IDRUBRO", "R1"}, {"DESCRIPCION", "Fiambres"}})})}});
  // Both rows name the same TABLAS.RAR, so one file on the server is downloaded and loaded twice.
  Pendiente(8);
  Pendiente(9);
  FrmSincroPDV f(ctx, srv);
  f.Recepcion().TiemposFtp(3, 3);
  f.Carga();
  EXPECT_EQ(f.LblPendientes.Caption(), "Actualizaciones pendientes 2");
  op.Responde(msg::OK, "No trae");  // the tables that did not come, per package
  op.Responde(msg::OK, "No trae");
  op.Responde(msg::OK, "Finalizado");
  f.Pulsa(f.CmdDescargar);
  EXPECT_EQ(f.LblPendientes.Caption(), "Actualizaciones pendientes 0");
  // Two loads leave one row: a load replaces the table's contents and does not add to them.
  EXPECT_EQ(Cuenta(local, "V_TA_RUBROS"), 1);
  EXPECT_EQ(f.Aviso().LblTitulo.Caption(), "Recepción Finalizada");
  EXPECT_TRUE(f.CmdDescargar.Enabled());

  // A failing package stops the run: the next one waits.
  Pendiente(10);
  Pendiente(11);
  Configura(local, "FTP_PASS", "otra");
  op.Responde(msg::OK, "rechazó el usuario o la contraseña");
  // Only one refusal is queued for two pending packages, so a second download attempt would bring
  // a box that no answer was prepared for.
  op.Responde(msg::OK, "Finalizado");
  f.Pulsa(f.CmdDescargar);
  EXPECT_EQ(f.LblPendientes.Caption(), "Actualizaciones pendientes 2");
}

// The customer code and the branch are taken without the blanks around them,
// so the pending list finds the packages the central server keeps under the
// bare code and route, however the settings were typed.
TEST_F(PruebaPantalla, ElCodigoYLaSucursalConBlancosHallanSusPaquetes) {
  Pendiente(8);
  const std::pair<const char*, const char*> casos[] = {
      {"C001", "5"}, {"C001 ", "5"}, {" C001", "5"}, {"C001", "5 "}, {"C001", " 5"}};
  for (const auto& [codigo, sucursal] : casos) {
    SCOPED_TRACE(std::string("'") + codigo + "' '" + sucursal + "'");
    Configura(local, "FTP_CODIGOCTA", codigo);
    Configura(local, "TPV_SUCURSAL", sucursal);
    // A new form for each pair, so the label read below comes from this pair's settings and not
    // from the previous Carga.
    FrmSincroPDV f(ctx, srv);
    f.Carga();
    EXPECT_EQ(f.LblPendientes.Caption(), "Actualizaciones pendientes 1");
  }
}

// A terminal whose statistics database did not open keeps the FTP keys on
// its own database: the screen still finds its customer's pending package
// there and receives it.
TEST_F(PruebaPantalla, SinBaseDeEstadisticasLasClavesFtpSeLeenDeLaPropia) {
  const fs::path raiz = carpeta.Ruta() / "ftp";
  fs::create_directories(raiz / "Clientes" / "C001");
  ServidorFtp ftp(raiz, "pdv", "secreta");
  ASSERT_TRUE(ftp.Activo());
  Configura(local, "FTP_SERVER", ftp.Direccion());
  EscribeZip(raiz / "Clientes" / "C001" / "TABLAS.RAR",
             {{"TABLAS_AUTO/RUBROS.TXT",
               Lineas({Linea("V_TA_RUBROS", {{"IDRUBRO", "R1"}, {"DESCRIPCION", "Fiambres"}})})}});
  Pendiente(8);
  DB_Dll cerrada;
  // The FTP settings were written to local in SetUp, so finding the package proves that the form
  // turns to that database when this one is closed.
  ctx.dbEstadisticas = &cerrada;
  FrmSincroPDV f(ctx, srv);
  f.Recepcion().TiemposFtp(3, 3);
  f.Carga();
  EXPECT_EQ(f.LblPendientes.Caption(), "Actualizaciones pendientes 1");
  op.Responde(msg::OK, "No trae");
  op.Responde(msg::OK, "Finalizado");
  f.Pulsa(f.CmdDescargar);
  EXPECT_EQ(f.LblPendientes.Caption(), "Actualizaciones pendientes 0");
  EXPECT_EQ(Cuenta(local, "V_TA_RUBROS"), 1);
}

TEST(Notificacion, LugarJuntoALaBarraDeTareas) {
  using ModNotificacion::Calcula;
  using ModNotificacion::Rectangulo;
  // The taskbar rectangle is in pixels while the screen and the notice are measured in units of 15
  // per pixel, hence 1024 * 15 = 15360 by 768 * 15 = 11520.
  const int W = 1024 * 15, H = 768 * 15, w = 3000, h = 2910;
  auto u = Calcula(Rectangulo{0, 728, 1024, 768}, W, H, w, h);
  EXPECT_EQ(u.left, W - w);
  // Bar at the bottom: 768 - 728 = 40 pixels, times 15 is 600, so top is 11520 - 2910 - 600 =
  // 8010.
  EXPECT_EQ(u.top, H - h - 600);
  u = Calcula(Rectangulo{984, 0, 1024, 768}, W, H, w, h);
  EXPECT_EQ(u.left, W - w - 600);
  EXPECT_EQ(u.top, H - h);
  u = Calcula(Rectangulo{0, 0, 60, 768}, W, H, w, h);
  // Bar on the left, 60 pixels wide: the notice starts right after it, at 60 * 15 = 900. The top
  // bar below works alike, 30 * 15 = 450.
  EXPECT_EQ(u.left, 900);
  EXPECT_EQ(u.top, H - h);
  u = Calcula(Rectangulo{0, 0, 1024, 30}, W, H, w, h);
  EXPECT_EQ(u.left, W - w);
  EXPECT_EQ(u.top, 450);
  // With no taskbar the notice goes flush into the bottom right corner.
  u = Calcula(std::nullopt, W, H, w, h);
  EXPECT_EQ(u.left, W - w);
  EXPECT_EQ(u.top, H - h);
  // A rectangle that lies against no screen edge gives no side to dock to, so the notice stays
  // where it is.
  EXPECT_FALSE(Calcula(Rectangulo{10, 10, 600, 40}, W, H, w, h).mueve);
}

TEST(Notificacion, LineasDelAvisoDeTransmision) {
  FrmSplashDatos f;
  f.ActualizarInfo(3, "Cuentas", "Recibiendo Información", "1");
  f.ActualizarInfo(0, " Articulos ", "", "2");
  EXPECT_TRUE(f.LblDato[0]->Visible());
  EXPECT_EQ(f.LblDato[0]->Caption(), "Articulos");
  EXPECT_FALSE(f.LblDato[3]->Visible());
  EXPECT_EQ(f.LblTitulo.Caption(), "Recibiendo Información");
  f.ActualizarInfo(5, "Rubros", "", "3");
  EXPECT_TRUE(f.ImgDato[5]->Visible());
  // The last argument chooses the picture: state "3" must not look like state "2".
  EXPECT_NE(f.ImgDato[5]->Caption(), f.ImgDato[0]->Caption());
  f.ActualizarInfo(14, "Fuera", "", "2");  // outside the lines: nothing
  f.Titulo("Recepción Finalizada");
  f.ActualizarInfo(1, "Precios", "", "2");
  EXPECT_EQ(f.LblTitulo.Caption(), "Recepción Finalizada");
  // One minute in milliseconds; the timer is running once the closing title has been set.
  EXPECT_EQ(f.Timer1.Interval(), 60000);
  EXPECT_TRUE(f.Timer1.Enabled());
}

// The backup notice: its labels change only with a value that is not blank,
// and the clock steps through its four frames once a second.
TEST(Notificacion, AvisoDeCopiaDeSeguridad) {
  FrmSplashBCK f;
  EXPECT_EQ(f.Caption(), "Realizando BackUp");
  EXPECT_EQ(f.LblTitulo.Caption(), "...");
  EXPECT_FALSE(f.Timer1.Enabled());
  f.ActualizarDatos("Copia de la base", "  ", "Paso 1 de 3");
  EXPECT_EQ(f.LblTitulo.Caption(), "Copia de la base");
  EXPECT_EQ(f.LblEstado.Caption(), "...");
  EXPECT_EQ(f.LblMensaje.Caption(), "Paso 1 de 3");
  // The clock is idle after construction and starts with the first ActualizarDatos.
  EXPECT_TRUE(f.Timer1.Enabled());
  EXPECT_EQ(f.Timer1.Interval(), 1000);
  f.ActualizarDatos("", "Comprimiendo", "");
  EXPECT_EQ(f.LblTitulo.Caption(), "Copia de la base");
  EXPECT_EQ(f.LblEstado.Caption(), "Comprimiendo");
  EXPECT_EQ(f.LblMensaje.Caption(), "Paso 1 de 3");
  std::vector<std::string> cuadros;
  for (int i = 0; i < 5; ++i) {
    // The tick is raised by hand, so five frames are collected without waiting five seconds.
    f.Timer1.Timer();
    cuadros.push_back(f.ImgReloj.Caption());
  }
  EXPECT_EQ(cuadros[4], cuadros[0]);  // 1, 2, 3, 4 and 1 again
  for (int i = 0; i < 4; ++i)
    for (int k = i + 1; k < 4; ++k) EXPECT_NE(cuadros[i], cuadros[k]) << i << " " << k;
}
