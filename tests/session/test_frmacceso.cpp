// The connection dialog and the connection list "BASES.TXT": the lines
// appended (exact bytes), the list and the values an entry fills in, hints
// that are the boxes' own text, registering a connection (tested on the
// main connection, first with the database's name as user and password, then
// the regular way with the typed ones, and left closed), and the desktop
// launcher.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/lbm_common.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/host_sin_pantalla.h"
#include "platform/rutas.h"
#include "session/frmacceso.h"
#include "support/prueba_dbdll.h"

namespace {

class Acceso : public PruebaDbDll {
 protected:
  void SetUp() override {
    PruebaDbDll::SetUp();
    LBM_Common::ArchivoBases.clear();
    lista = carpeta.Archivo("BASES.TXT");
  }
  std::string Contenido() {
    std::ifstream in(lista, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  HostSinPantalla host;
  std::string lista;
};

TEST_F(Acceso, CadaRegistroAgregaUnaLinea) {
  LBM_Common::RegistraBaseEnArchivo(" PDV / SRV ", " pdv ", "pdv", "pdv", " srv:1500 ");
  std::string linea = Contenido();
  ASSERT_EQ(linea.substr(0, 18), "PDV / SRV,pdv,pdv,");
  EXPECT_EQ(linea.substr(linea.size() - 11), ",srv:1500\r\n");
  const std::string cuarto = linea.substr(18, linea.size() - 11 - 18);
  EXPECT_NE(cuarto, "pdv");  // scrambled
  EXPECT_EQ(gUtil().Decodifica(cuarto), "pdv");
  // Created as any other file of the folder: only the process's mask applies.
  struct stat st {};
  ASSERT_EQ(::stat(lista.c_str(), &st), 0);
  const mode_t mascara = ::umask(0);
  ::umask(mascara);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mascara);

  LBM_Common::RegistraBaseEnArchivo("ORA", "XE", "", "", "orasrv", "sufijo", true);
  EXPECT_EQ(Contenido().substr(linea.size(), 9), "ORA,XE,,,");
  auto registros = LBM_Common::LeeBases(lista);
  ASSERT_EQ(registros.size(), 2u);
  EXPECT_EQ(registros[1][4], "#orasrv/sufijo:");
  EXPECT_EQ(gUtil().Decodifica(registros[1][3]), "");
  EXPECT_EQ(registros[0][0], "PDV / SRV");
  // A comma would break the file's fields: refused, nothing written.
  EXPECT_THROW(LBM_Common::RegistraBaseEnArchivo("A,B", "x", "x", "x", "s"), ErrorEjecucion);
  EXPECT_EQ(LBM_Common::LeeBases(lista).size(), 2u);
}

// An empty box (or one of blanks) shows its hint as its text, in colour 2,
// selected so that typing replaces it; the password box's hint is empty.
TEST_F(Acceso, SinListaLasCajasMuestranSusSugerenciasComoTexto) {
  frmAcceso f;
  f.Carga();
  EXPECT_EQ(f.Caption(), "Control de Acceso");
  EXPECT_EQ(f.Ctrl("lstBases").ListCount(), 0);
  EXPECT_EQ(frmAcceso::Sugerencia("TxtUserId"), "Ingrese el usuario");
  EXPECT_EQ(frmAcceso::Sugerencia("TxtDbName"), "ingrese el nombre de la base de datos");
  EXPECT_EQ(frmAcceso::Sugerencia("TxtServidor"), "ingrese el nombre del servidor e instancia");
  EXPECT_EQ(frmAcceso::Sugerencia("TxtUserPassword"), "");
  for (const char* caja : {"TxtUserId", "TxtUserPassword", "TxtDbName", "TxtServidor"}) {
    SCOPED_TRACE(caja);
    const Control& c = f.Ctrl(caja);
    EXPECT_EQ(c.Text(), frmAcceso::Sugerencia(caja));
    EXPECT_EQ(c.PlaceholderText(), "");
    EXPECT_EQ(c.SelStart(), 0);
    EXPECT_EQ(c.SelLength(), static_cast<int>(c.Text().size()));
    EXPECT_EQ(c.ForeColor(), 2);
  }
  EXPECT_EQ(f.Ctrl("TxtUserId").ToolTipText(), "Ingrese el nombre de usuario");
  EXPECT_EQ(f.Ctrl("TxtPuerto").Text(), "1433");
  EXPECT_EQ(f.Ctrl("TxtUserPassword").PasswordChar(), "*");
  // Emptied, or left with blanks, the database box shows its hint again, selected.
  for (const char* texto : {"", "   "}) {
    f.Ctrl("TxtDbName").SetText("pdv");
    f.Ctrl("TxtDbName").SetText(texto);
    EXPECT_EQ(f.Ctrl("TxtDbName").Text(), "ingrese el nombre de la base de datos");
    EXPECT_EQ(f.Ctrl("TxtDbName").SelLength(), 37);
  }
}

TEST_F(Acceso, LaListaLlenaLasCajasYUnDobleClicAcepta) {
  LBM_Common::RegistraBaseEnArchivo("PDV / SRV1", "pdv", "pdv", "pdv", "srv1:1500");
  LBM_Common::RegistraBaseEnArchivo("OTRA / SRV2", "otra", "otra", "otra", "Srv2");
  frmAcceso f;
  f.Carga();
  ASSERT_EQ(f.Ctrl("lstBases").ListCount(), 2);
  EXPECT_EQ(f.Ctrl("lstBases").List(1), "OTRA / SRV2");
  EXPECT_EQ(f.Ctrl("TxtServidor").Text(), "SRV1");
  EXPECT_EQ(f.Ctrl("TxtPuerto").Text(), "1500");
  EXPECT_EQ(f.Ctrl("TxtDbName").Text(), "pdv");
  f.Ctrl("TxtUserId").SetText("alguien");
  f.Ctrl("lstBases").SetListIndex(1);
  EXPECT_EQ(f.Ctrl("TxtServidor").Text(), "Srv2");
  EXPECT_EQ(f.Ctrl("TxtPuerto").Text(), "1500");  // the remembered port
  EXPECT_EQ(f.Ctrl("TxtUserId").Text(), "");
  f.Ctrl("lstBases").DblClick();
  EXPECT_TRUE(f.Aceptar);
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(f.Ctrl("TxtDbName").Text(), "otra");
}

// The connection is first tried with the database's name, in capitals, as
// user and password; when that does not open, with the typed user and
// password, the regular way. Both work on the main connection, which takes
// the typed values in the regular way, and which a registration leaves
// closed.
TEST_F(Acceso, RegistrarPruebaConLaBaseComoUsuarioYLuegoConElEscrito) {
  frmAcceso f(db);
  f.Carga();
  f.Ctrl("TxtServidor").SetText(" prueba ");
  f.Ctrl("TxtDbName").SetText(archivo);
  f.Ctrl("TxtUserId").SetText("operador");
  f.Ctrl("TxtUserPassword").SetText("secreto");
  f.Pulsa(f.Ctrl("CmdRegistrar"));
  EXPECT_EQ(EstadoPrueba().usuario, MayusculasUtf8(archivo));
  EXPECT_EQ(EstadoPrueba().clave, MayusculasUtf8(archivo));
  auto registros = LBM_Common::LeeBases(lista);
  ASSERT_EQ(registros.size(), 1u);
  EXPECT_EQ(registros[0][0], MayusculasUtf8(archivo) + " / PRUEBA");
  EXPECT_EQ(registros[0][1], archivo);
  EXPECT_EQ(registros[0][4], "prueba");
  EXPECT_EQ(f.Ctrl("lstBases").ListCount(), 1);
  EXPECT_EQ(db.gCnn.State(), ad::StateClosed);
  EXPECT_EQ(db.gUsuario, "sa");  // the test's values are not the connection's

  // The same name again: told, nothing written.
  op.Responde(msg::OK, "La conexion que intenta registrar ya existe ");
  f.Ctrl("TxtServidor").SetText("PRUEBA:1433");
  f.Ctrl("TxtDbName").SetText(archivo);
  f.Pulsa(f.Ctrl("CmdRegistrar"));
  EXPECT_EQ(op.Ultimo().titulo, "Atencion");
  EXPECT_EQ(op.Ultimo().botones, msg::Information);
  EXPECT_EQ(LBM_Common::LeeBases(lista).size(), 1u);

  // The database's name does not open it: the typed user and password do.
  db.OpenServerADODB(false, ad::UseClient, {}, false, false);
  ASSERT_TRUE(db.gOpenFlag);
  EstadoPrueba().aperturasFallidas = 1;
  f.Ctrl("TxtServidor").SetText("prueba");
  f.Ctrl("TxtDbName").SetText(archivo + "2");
  f.Ctrl("TxtUserId").SetText("operador");
  f.Ctrl("TxtUserPassword").SetText("secreto");
  std::filesystem::copy_file(archivo, archivo + "2");
  f.Pulsa(f.Ctrl("CmdRegistrar"));
  EXPECT_EQ(EstadoPrueba().usuario, "operador");
  EXPECT_EQ(EstadoPrueba().clave, "secreto");
  EXPECT_EQ(LBM_Common::LeeBases(lista).size(), 2u);
  EXPECT_EQ(db.gServidor, "prueba");
  EXPECT_EQ(db.gDBName, archivo + "2");
  EXPECT_EQ(db.gUsuario, "operador");
  EXPECT_EQ(db.gUserPassWord, "secreto");
  EXPECT_EQ(db.gCnn.State(), ad::StateClosed);
}

TEST_F(Acceso, UnaConexionQueNoAbreNoSeRegistra) {
  frmAcceso f(db);
  f.Carga();
  f.Ctrl("TxtServidor").SetText("PRUEBA");
  f.Ctrl("TxtDbName").SetText("no_existe");
  op.Responde(msg::No, "Desea Intentarlo Nuevamente");
  op.Responde(
      msg::OK,
      "NO SE PUDO CONECTAR AL SERVIDOR PRUEBA VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO");
  f.Pulsa(f.Ctrl("CmdRegistrar"));
  EXPECT_EQ(op.Ultimo().titulo, "AVISO AL OPERADOR");
  EXPECT_FALSE(std::filesystem::exists(lista));
  EXPECT_EQ(db.gCnn.State(), ad::StateClosed);
  EXPECT_FALSE(db.gOpenFlag);
  EXPECT_EQ(db.gDBName, "no_existe");
}

// The dialog as the data layer asks for it: the values shown, the ones typed
// handed back on "Aceptar" (ORACLE chosen in the platform list), nothing
// handed back on "Cancelar".
TEST_F(Acceso, PideLosDatosDeConexion) {
  DatosConexion datos{"pdv", "SRV", "jefe", "secreta", false};
  host.AlMostrarModal("frmAcceso", [](Formulario& f) {
    EXPECT_EQ(f.Ctrl("TxtDbName").Text(), "pdv");
    EXPECT_EQ(f.Ctrl("TxtServidor").Text(), "SRV");
    EXPECT_EQ(f.Ctrl("TxtUserId").Text(), "jefe");
    EXPECT_EQ(f.Ctrl("TxtUserPassword").Text(), "secreta");
    f.Ctrl("TxtUserId").SetText("cajero");
    f.Ctrl("CboPlataformaDB").SetListIndex(1);
    f.Pulsa(f.Ctrl("bcAceptar"));
  });
  EXPECT_TRUE(frmAcceso::Pide(datos));
  EXPECT_EQ(datos.Usuario, "cajero");
  EXPECT_TRUE(datos.Oracle);
  host.AlMostrarModal("frmAcceso", [](Formulario& f) {
    f.Ctrl("TxtUserId").SetText("otro");
    f.Pulsa(f.Ctrl("bcCancelar"));
  });
  EXPECT_FALSE(frmAcceso::Pide(datos));
  EXPECT_EQ(datos.Usuario, "cajero");

  // A box left showing its hint hands the hint back as its value.
  DatosConexion sinServidor{"pdv", "", "jefe", "secreta", false};
  host.AlMostrarModal("frmAcceso", [](Formulario& f) {
    f.Ctrl("TxtDbName").SetText("");
    f.Pulsa(f.Ctrl("bcAceptar"));
  });
  EXPECT_TRUE(frmAcceso::Pide(sinServidor));
  EXPECT_EQ(sinServidor.Base, "ingrese el nombre de la base de datos");
  EXPECT_EQ(sinServidor.Servidor, "ingrese el nombre del servidor e instancia");
  EXPECT_EQ(sinServidor.Usuario, "jefe");
}

TEST_F(Acceso, ComandosYAccesoDirecto) {
  frmAcceso f;
  std::string linea = "true", error;
  EXPECT_TRUE(f.EjecutarCmdRegDB(linea, error));
  linea = "/no/existe/programa --x";
  EXPECT_FALSE(f.EjecutarCmdRegDB(linea, error));
  EXPECT_EQ(error, "Error al ejecutar el comando");

  setenv("XDG_DESKTOP_DIR", carpeta.Archivo("Escritorio").c_str(), 1);
  f.Pulsa(f.Ctrl("CmdLineaComando"));
  unsetenv("XDG_DESKTOP_DIR");
  std::ifstream in(carpeta.Archivo("Escritorio/" + NombrePrograma() + ".desktop"));
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_NE(s.str().find("Exec=\"" + RutaEjecutable() + "\""), std::string::npos) << s.str();
}

}  // namespace
