// Operator passwords and the forms that take them: the stored hashes, the
// sign-in form used while the program runs, the authorisation-key prompt and
// the lock screen, where a wrong password is simply typed again.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/host_sin_pantalla.h"
#include "session/clave_usuario.h"
#include "session/frm_loginv.h"
#include "session/frminputcontrasenia.h"
#include "session/frmtpvespera.h"
#include "tests/session/sesion_bd.h"

namespace {

using prueba::PruebaSesion;

// A stored value quick to check (tests need not pay the real iterations).
std::string Hash(const std::string& clave) {
  return ClaveUsuario::Genera(clave, "sal-de-prueba", 50);
}

// A hash stored before passwords were folded to one case: "Ana-1", with the
// tests' salt, checked letter for letter.
constexpr const char* kHashAnteriorAna =
    "PBKDF2v1$50$73616c2d64652d707275656261$"
    "65b84c132144815b43c12871000e4c47156adc252dc53967eb8d3d93836f7706";

TEST(ClaveUsuarioHash, LaClaveCoincideSinDistinguirMayusculas) {
  const std::string guardada = ClaveUsuario::Genera("Clave Uño á");
  EXPECT_EQ(guardada.rfind("PBKDF2v2$100000$", 0), 0u);
  EXPECT_TRUE(ClaveUsuario::EsHash(guardada));
  for (const char* igual : {"Clave Uño á", "clave uño á", "CLAVE UÑO Á", "cLAVE uÑO Á"})
    EXPECT_TRUE(ClaveUsuario::Verifica(igual, guardada)) << igual;
  EXPECT_TRUE(ClaveUsuario::Verifica("Clave Uño á", "  " + guardada + " "));  // a padded column
  for (const char* otra : {"Clave Uno a", "Clave Uño á ", " Clave Uño á", "Clave", ""})
    EXPECT_FALSE(ClaveUsuario::Verifica(otra, guardada)) << otra;
  // A fresh salt each time: one password, two different stored values.
  EXPECT_NE(ClaveUsuario::Genera("Clave Uño á"), guardada);
  EXPECT_EQ(Hash("x"), Hash("x"));
  EXPECT_EQ(Hash("x"), Hash("X"));
  // A hash stored before is still checked, letter for letter.
  EXPECT_TRUE(ClaveUsuario::EsHash(kHashAnteriorAna));
  EXPECT_TRUE(ClaveUsuario::Verifica("Ana-1", kHashAnteriorAna));
  for (const char* otra : {"ana-1", "ANA-1", "Ana-1 "})
    EXPECT_FALSE(ClaveUsuario::Verifica(otra, kHashAnteriorAna)) << otra;
}

// Each stored form by its own rule; nothing stored is the empty password.
TEST(ClaveUsuarioHash, CadaFormaGuardadaSeComparaConSuRegla) {
  using C = ClaveUsuario::Coincidencia;
  const struct {
    std::string guardada;
    const char* tecleada;
    C esperada;
  } casos[] = {
      {Hash("Añejo-1"), "aÑEJO-1", C::Hash},
      {Hash("Añejo-1"), "Anejo-1", C::Ninguna},
      {Hash("Añejo-1"), "", C::Ninguna},
      {kHashAnteriorAna, "Ana-1", C::HashAnterior},
      {kHashAnteriorAna, "ana-1", C::Ninguna},
      {gUtil().Codifica("Ana-1"), "ANA-1", C::FormaAnterior},
      {"Ana-1", "ana-1", C::FormaAnterior},
      {"Ana-1", "", C::Ninguna},
      {"", "", C::SinClave},
      {"  ", "", C::SinClave},
      {"", " ", C::Ninguna},
      {"", "x", C::Ninguna},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ClaveUsuario::Compara(c.tecleada, c.guardada), c.esperada)
        << c.guardada << " / " << c.tecleada;
}

TEST(ClaveUsuarioHash, LoQueNoEsUnHashNoCoincideConNada) {
  const std::string buena = Hash("abc");
  const std::string casos[] = {
      "",
      "abc",           // stored in the clear
      "{PDV1}abcdef",  // the reversible scrambling
      "PBKDF2v1$50$zz$" + buena.substr(buena.rfind('$') + 1),
      "PBKDF2v1$0" + buena.substr(buena.find('$', 9)),
      "PBKDF2v1$99999999999" + buena.substr(buena.find('$', 9)),
      buena.substr(0, buena.size() - 2),  // a cut hash
      "PBKDF2v9" + buena.substr(8),       // a scheme this program does not know
  };
  for (const std::string& c : casos) {
    EXPECT_FALSE(ClaveUsuario::EsHash(c)) << c;
    EXPECT_FALSE(ClaveUsuario::Verifica("abc", c)) << c;
  }
}

TEST(ClaveUsuarioHash, ClavesGuardadasEnLaConfiguracion) {
  EXPECT_TRUE(ClaveUsuario::CoincideClaveGuardada(" secreta ", "SECRETA"));
  EXPECT_FALSE(ClaveUsuario::CoincideClaveGuardada("otra", "SECRETA"));
  EXPECT_FALSE(ClaveUsuario::CoincideClaveGuardada("", "  "));
  EXPECT_TRUE(ClaveUsuario::CoincideClaveGuardada("Secreta", Hash("Secreta")));
  EXPECT_TRUE(ClaveUsuario::CoincideClaveGuardada("SECRETA", Hash("Secreta")));
  EXPECT_FALSE(ClaveUsuario::CoincideClaveGuardada("Secreto", Hash("Secreta")));
  EXPECT_TRUE(ClaveUsuario::CoincideClaveGuardada("Ana-1", kHashAnteriorAna));
  EXPECT_FALSE(ClaveUsuario::CoincideClaveGuardada("ANA-1", kHashAnteriorAna));
}

class LoginClaves : public PruebaSesion {
 protected:
  void SetUp() override {
    PruebaSesion::SetUp();
    Usuario("ANA", "Ana-1", "RM512QT", 0, "   2");
    Usuario("O'BRIEN", "irlanda", "RM512QT", 0, "3");
    Usuario("GRUPO CAJAS", "grupo", "RM512QT", 1, "");
    Usuario("CONTABLE", "conta", "CONTAB", 0, "");
  }
  void Usuario(const std::string& nombre, const std::string& clave, const std::string& sistema,
               int grupo, const std::string& caja) {
    Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA, ESGRUPO, IDCAJA) VALUES (" +
             DB_Dll::SQLValue(nombre) + ", " + DB_Dll::SQLValue(Hash(clave)) + ", " +
             DB_Dll::SQLValue(sistema) + ", " + std::to_string(grupo) + ", " +
             DB_Dll::SQLValue(caja) + ")");
  }
  HostSinPantalla host;
};

TEST_F(LoginClaves, LaClaveSeGrabaYSeLeePorNombreCitado) {
  EXPECT_EQ(ClaveUsuario::GrabaClave(gDB(), " O'BRIEN ", "nueva"), 1);
  std::string guardada;
  ASSERT_TRUE(ClaveUsuario::LeeAlmacenada(gDB(), "O'BRIEN", guardada));
  EXPECT_TRUE(ClaveUsuario::Verifica("nueva", guardada));
  EXPECT_EQ(ClaveUsuario::GrabaClave(gDB(), "NADIE' OR '1'='1", "x"), 0);
  EXPECT_FALSE(ClaveUsuario::LeeAlmacenada(gDB(), "NADIE' OR '1'='1", guardada));
  EXPECT_EQ(guardada, "");
  // Nobody else's password changed.
  EXPECT_TRUE(ClaveUsuario::Verifica(
      "Ana-1", Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'ANA'").ComoTexto()));
}

// A database shared with other programs holds, for one operator name, this
// system's row and another program's, read before it or after it: the lock
// screen checks this system's row (the other program's old password, in any
// case, does not unlock), and "pdv --set-password" writes this system's row
// alone. A name with no row of this system is checked on the row it has,
// and is not written.
TEST_F(LoginClaves, ConFilasDeOtroProgramaValeLaDeEsteSistema) {
  const struct {
    const char* nombre;
    int id;
    const char* sistema;
  } otras[] = {{"leida antes", -1, "CONTAB"}, {"leida despues", 1000, "ZGESTION"}};
  const std::string vieja = gUtil().Codifica("Vieja-9");
  for (const auto& o : otras) {
    SCOPED_TRACE(o.nombre);
    const std::string id = std::to_string(o.id);
    Ejecutar("INSERT INTO TA_USUARIOS (ID, NOMBRE, Password, SISTEMA, ESGRUPO, IDCAJA) VALUES (" +
             id + ", 'ANA', " + DB_Dll::SQLValue(vieja) + ", " + DB_Dll::SQLValue(o.sistema) +
             ", 0, '9')");
    gUsuarioActual = "ANA";
    FrmTPVEspera f;
    for (const char* tecleada : {"vieja-9", "Vieja-9", "Ana-1"})
      host.AlMostrarModal("FrmTPVEspera", [tecleada](Formulario& p) {
        p.Ctrl("TxtContraseña").SetText(tecleada);
        p.PulsaTecla(tecla::Enter);
      });
    operador.Responde(msg::OK, "Contraseña Incorrecta");
    operador.Responde(msg::OK, "Contraseña Incorrecta");
    EXPECT_TRUE(f.Bloquea(nullptr));
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(host.AccionesPendientes(), 0u);

    EXPECT_EQ(ClaveUsuario::GrabaClave(gDB(), "ANA", "Nueva-2"), 1);
    std::string guardada;
    ASSERT_TRUE(ClaveUsuario::LeeAlmacenada(gDB(), "ANA", guardada));
    EXPECT_TRUE(ClaveUsuario::Verifica("Nueva-2", guardada));
    EXPECT_EQ(Valor("SELECT Password FROM TA_USUARIOS WHERE ID = " + id).ComoTexto(), vieja);
    Ejecutar("DELETE FROM TA_USUARIOS WHERE ID = " + id);
    Ejecutar("UPDATE TA_USUARIOS SET Password = " + DB_Dll::SQLValue(Hash("Ana-1")) +
             " WHERE NOMBRE = 'ANA'");
  }

  gUsuarioActual = "CONTABLE";
  FrmTPVEspera f;
  host.AlMostrarModal("FrmTPVEspera", [](Formulario& p) {
    p.Ctrl("TxtContraseña").SetText("conta");
    p.PulsaTecla(tecla::Enter);
  });
  EXPECT_TRUE(f.Bloquea(nullptr));
  const std::string contable =
      Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'CONTABLE'").ComoTexto();
  EXPECT_EQ(ClaveUsuario::GrabaClave(gDB(), "CONTABLE", "otra"), 0);
  EXPECT_EQ(Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'CONTABLE'").ComoTexto(),
            contable);
}

TEST_F(LoginClaves, ElFormularioDeIngresoListaLosUsuariosDelSistema) {
  Frm_LoginV f;
  f.Carga();
  Control& lista = f.Ctrl("LstUsuarios");
  ASSERT_EQ(lista.ListCount(), 2);
  EXPECT_EQ(lista.List(0), "ANA");
  EXPECT_EQ(lista.List(1), "O'BRIEN");
  EXPECT_EQ(lista.ListIndex(), 0);

  // A right password, typed with blanks the stored one does not have, fails;
  // typed exactly it signs in, with a name holding an apostrophe too.
  PrompterGuion& op = operador;
  lista.SetListIndex(1);
  f.Ctrl("txtContrasenia").SetText(" irlanda");
  op.Responde(msg::OK, "Clave Incorrecta");
  f.Pulsa(f.Ctrl("CmdAceptar"));
  EXPECT_EQ(op.Ultimo().titulo, "Atención");
  EXPECT_FALSE(f.OK);
  EXPECT_TRUE(f.Cargado());
  f.Ctrl("txtContrasenia").SetText("irlanda");
  f.Pulsa(f.Ctrl("CmdAceptar"));
  EXPECT_TRUE(f.OK);
  EXPECT_FALSE(f.Cargado());
  EXPECT_EQ(f.Usuario, "O'BRIEN");
  EXPECT_EQ(f.Clave, "irlanda");
  EXPECT_EQ(gUsuarioActual, "O'BRIEN");
  EXPECT_EQ(gCaja, "   3");
  EXPECT_TRUE(op.SinPendientes());
}

// A wrong password costs nothing but its box: at the sign-in form, the
// authorisation-key prompt and the lock screen the operator may try again at
// once, as often as needed, and the right password is then taken.
TEST_F(LoginClaves, UnaClaveErradaSeReintentaSinLimiteNiEspera) {
  constexpr int kFallos = 6;
  gUsuarioActual = "ANA";
  // Each form is given kFallos wrong passwords and then the right one, with
  // no time passing; `puede` gets, at every try, whether Aceptar and the box
  // could be used. True when the right password was taken.
  using Intentos = std::function<bool(std::vector<bool> & puede)>;
  const auto clave = [](int intento) { return intento < kFallos ? "Ana-2" : "Ana-1"; };
  const struct {
    const char* forma;
    const char* aviso;
    Intentos intenta;
  } casos[] = {
      {"Frm_LoginV", "Clave Incorrecta",
       [&](std::vector<bool>& puede) {
         Frm_LoginV f;
         f.Show(false);
         for (int i = 0; i <= kFallos && f.Cargado(); ++i) {
           puede.push_back(f.Ctrl("CmdAceptar").Enabled() && f.Ctrl("txtContrasenia").Enabled());
           f.Ctrl("txtContrasenia").SetText(clave(i));
           if (f.Ctrl("txtContrasenia").PuedeRecibirFoco()) f.Ctrl("txtContrasenia").SetFocus();
           f.PulsaTecla(tecla::Enter);
         }
         return f.OK;
       }},
      {"FrmInputContrasenia", nullptr,
       [&](std::vector<bool>& puede) {
         FrmInputContrasenia f;
         bool correcta = false;
         for (int i = 0; i <= kFallos && !correcta; ++i) {
           host.AlMostrarModal("FrmInputContrasenia", [&, i](Formulario& p) {
             puede.push_back(p.Ctrl("CmdAceptar").Enabled());
             p.Ctrl("txtfields").SetText(clave(i));
             p.Pulsa(p.Ctrl("CmdAceptar"));
           });
           f.Show(true);
           correcta = f.iAcepto && f.ClaveCorrecta(Hash("Ana-1"));
         }
         return correcta;
       }},
      {"FrmTPVEspera", "Contraseña Incorrecta",
       [&](std::vector<bool>& puede) {
         FrmTPVEspera f;
         for (int i = 0; i <= kFallos; ++i) {
           host.AlMostrarModal("FrmTPVEspera", [&, i](Formulario& p) {
             puede.push_back(p.Ctrl("CmdAceptar").Enabled() && p.Ctrl("TxtContraseña").Enabled());
             // A lock screen that cannot take the password is left.
             if (!puede.back()) {
               p.Pulsa(p.Ctrl("CmdSalir"));
               return;
             }
             p.Ctrl("TxtContraseña").SetText(clave(i));
             p.PulsaTecla(tecla::Enter);
           });
         }
         return f.Bloquea(nullptr);
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.forma);
    if (c.aviso)
      for (int i = 0; i < kFallos; ++i) operador.Responde(msg::OK, c.aviso);
    std::vector<bool> puede;
    EXPECT_TRUE(c.intenta(puede)) << "the right password after " << kFallos << " wrong ones";
    EXPECT_EQ(puede, std::vector<bool>(kFallos + 1, true)) << "a try had to wait";
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(host.AccionesPendientes(), 0u);
  }
  EXPECT_EQ(gUsuarioActual, "ANA");
  EXPECT_EQ(gCaja, "   2");
}

// Passwords stored the old way (the reversible scrambling, or in the clear)
// are checked as they always were, without regard to case, and hashes stored
// before passwords were folded to one case letter for letter, at "Cambiar
// usuario" (blanks typed take part) and on the lock screen (blanks around the
// typed text are not); once one matches, what was typed is stored again as a
// salted hash that takes it in any case, on the operator's row of this
// system and nowhere else. An operator with no stored password goes in with
// an empty one, and the row stays as it was.
TEST_F(LoginClaves, UnaClaveGuardadaALaAnteriorSeVerificaYQuedaComoHash) {
  const struct {
    const char* nombre;
    bool bloqueo;                         // on the lock screen, else at "Cambiar usuario"
    std::optional<std::string> guardada;  // none: Null
    const char* tecleada;
    bool entra;
    const char* nueva;  // the password then stored as a hash; null: the row unchanged
  } casos[] = {
      {"cambio, codificada", false, gUtil().Codifica("Ana-1"), "ANA-1", true, "ANA-1"},
      {"cambio, en claro", false, "Ana-1", "ana-1", true, "ana-1"},
      {"cambio, hash anterior", false, kHashAnteriorAna, "Ana-1", true, "Ana-1"},
      {"cambio, hash anterior en otro caso", false, kHashAnteriorAna, "ana-1", false, nullptr},
      {"cambio, con un blanco", false, gUtil().Codifica("Ana-1"), " Ana-1", false, nullptr},
      {"cambio, otra clave", false, gUtil().Codifica("Ana-1"), "Ana-2", false, nullptr},
      {"cambio, sin clave guardada", false, "", "", true, nullptr},
      {"cambio, clave nula", false, std::nullopt, "", true, nullptr},
      {"cambio, clave nula y algo tecleado", false, std::nullopt, "x", false, nullptr},
      {"bloqueo, codificada", true, gUtil().Codifica("Ana-1"), "  aNA-1 ", true, "aNA-1"},
      {"bloqueo, en claro", true, "Ana-1", "ANA-1", true, "ANA-1"},
      {"bloqueo, hash anterior", true, kHashAnteriorAna, " Ana-1 ", true, "Ana-1"},
      {"bloqueo, otra clave", true, gUtil().Codifica("Ana-1"), "Ana-12", false, nullptr},
      {"bloqueo, clave nula", true, std::nullopt, "", true, nullptr},
  };
  // The same name in another system's users keeps its own row.
  Usuario("ANA", "", "CONTAB", 0, "");
  const std::string contab =
      Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'ANA' AND SISTEMA = 'CONTAB'")
          .ComoTexto();
  const std::string obrien =
      Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'O''BRIEN'").ComoTexto();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Ejecutar("UPDATE TA_USUARIOS SET Password = " +
             (c.guardada ? DB_Dll::SQLValue(*c.guardada) : std::string("NULL")) +
             " WHERE NOMBRE = 'ANA' AND SISTEMA = 'RM512QT'");
    gUsuarioActual = "ANA";
    bool entra = false;
    if (c.bloqueo) {
      FrmTPVEspera f;
      host.AlMostrarModal("FrmTPVEspera", [&c](Formulario& p) {
        p.Ctrl("TxtContraseña").SetText(c.tecleada);
        p.PulsaTecla(tecla::Enter);
      });
      if (!c.entra) {
        operador.Responde(msg::OK, "Contraseña Incorrecta");
        host.AlMostrarModal("FrmTPVEspera", [](Formulario& p) { p.Pulsa(p.Ctrl("CmdSalir")); });
      }
      entra = f.Bloquea(nullptr);
    } else {
      Frm_LoginV f;
      f.Carga();
      f.Ctrl("txtContrasenia").SetText(c.tecleada);
      if (!c.entra) operador.Responde(msg::OK, "Clave Incorrecta");
      f.Pulsa(f.Ctrl("CmdAceptar"));
      entra = f.OK;
      if (f.Cargado()) f.Descarga();
    }
    EXPECT_EQ(entra, c.entra);
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(host.AccionesPendientes(), 0u);
    const Variant ahora =
        Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'ANA' AND SISTEMA = 'RM512QT'");
    if (c.nueva) {
      // Stored in the current form: the password in any case.
      EXPECT_EQ(ahora.ComoTexto().rfind("PBKDF2v2$", 0), 0u) << ahora.ComoTexto();
      for (const std::string& t :
           {std::string(c.nueva), MinusculasUtf8(c.nueva), MayusculasUtf8(c.nueva)})
        EXPECT_TRUE(ClaveUsuario::Verifica(t, ahora.ComoTexto())) << t;
    } else if (c.guardada) {
      EXPECT_EQ(ahora.ComoTexto(), *c.guardada);
    } else {
      EXPECT_TRUE(ahora.IsNull());
    }
    EXPECT_EQ(Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'ANA' AND SISTEMA = 'CONTAB'")
                  .ComoTexto(),
              contab);
    EXPECT_EQ(Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'O''BRIEN'").ComoTexto(),
              obrien);
  }
}

// A password of the old form that cannot be stored again still lets the
// operator in, at "Cambiar usuario" and on the lock screen; the failure is
// written to the error log, without the password or what was stored.
TEST_F(LoginClaves, UnaClaveAnteriorQueNoSePuedeGuardarDeNuevoNoImpideEntrar) {
  prueba::VariableEntorno temp{"temp", "1"};
  prueba::VariableEntorno tmp{"tmp", carpeta.Ruta().string()};
  const std::string viejo = gUtil().Codifica("Ana-1");
  Ejecutar("UPDATE TA_USUARIOS SET Password = " + DB_Dll::SQLValue(viejo) +
           " WHERE NOMBRE = 'ANA'");
  BasePrueba::EjecutaEnMotor(
      archivo,
      "CREATE TRIGGER usuarios_fijos BEFORE UPDATE OF Password ON TA_USUARIOS "
      "BEGIN SELECT RAISE(ABORT, 'usuarios de solo lectura'); END");
  gUsuarioActual = "ANA";
  Frm_LoginV cambio;
  cambio.Carga();
  cambio.Ctrl("txtContrasenia").SetText("ana-1");
  cambio.Pulsa(cambio.Ctrl("CmdAceptar"));
  EXPECT_TRUE(cambio.OK);
  EXPECT_EQ(gUsuarioActual, "ANA");

  FrmTPVEspera bloqueo;
  host.AlMostrarModal("FrmTPVEspera", [](Formulario& p) {
    p.Ctrl("TxtContraseña").SetText("ANA-1");
    p.PulsaTecla(tecla::Enter);
  });
  EXPECT_TRUE(bloqueo.Bloquea(nullptr));
  EXPECT_TRUE(operador.Mostrados().empty()) << PrompterGuion::Describe(operador.Ultimo());
  EXPECT_EQ(Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'ANA'").ComoTexto(), viejo);

  std::ifstream in(ModGlobal::ArchivoLogErrores(), std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(log.find("Rutina: - CmdAceptar_Click Mensaje"), std::string::npos) << log;
  EXPECT_NE(log.find("Rutina: - FrmTPVEspera Mensaje"), std::string::npos) << log;
  EXPECT_NE(log.find("del usuario ANA con el formato actual"), std::string::npos) << log;
  EXPECT_NE(log.find("usuarios de solo lectura"), std::string::npos) << log;
  for (const std::string& secreto : {std::string("ana-1"), std::string("ANA-1"), viejo})
    EXPECT_EQ(log.find(secreto), std::string::npos) << log;
}

TEST_F(LoginClaves, SinUsuariosNoHayQueElegir) {
  Ejecutar("DELETE FROM TA_USUARIOS");
  Frm_LoginV f;
  f.Carga();
  EXPECT_EQ(f.Ctrl("LstUsuarios").ListCount(), 0);
  operador.Responde(msg::OK, "No ha seleccionado un Usuario");
  f.CmdAceptar_Click();
  EXPECT_EQ(operador.Ultimo().titulo, "Contraseñas");
  EXPECT_EQ(operador.Ultimo().botones, msg::Critical);
  EXPECT_TRUE(f.Cargado());
}

TEST_F(LoginClaves, LaClaveDeAutorizacion) {
  FrmInputContrasenia f;
  host.AlMostrarModal("FrmInputContrasenia", [](Formulario& p) {
    p.Ctrl("txtfields").SetText(" clave ");
    p.PulsaTecla(tecla::Enter);
  });
  f.Show(true);
  EXPECT_TRUE(f.iAcepto);
  EXPECT_TRUE(f.Cargado());
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(f.ClaveIngresada(), "clave");
  EXPECT_TRUE(f.ClaveCorrecta("CLAVE"));
  EXPECT_TRUE(f.ClaveCorrecta(Hash("CLAVE")));
  EXPECT_TRUE(f.ClaveCorrecta(Hash("clave")));
  EXPECT_FALSE(f.ClaveCorrecta(Hash("claves")));

  // Escape and the window's close box both cancel; the text stays readable.
  host.AlMostrarModal("FrmInputContrasenia", [](Formulario& p) { p.PulsaTecla(tecla::Escape); });
  f.Show(true);
  EXPECT_FALSE(f.iAcepto);
  f.iAcepto = true;
  host.AlMostrarModal("FrmInputContrasenia",
                      [](Formulario& p) { p.Descarga(modo_descarga::Cerrado); });
  f.Show(true);
  EXPECT_FALSE(f.iAcepto);
  EXPECT_TRUE(f.Cargado());
  EXPECT_EQ(f.ClaveIngresada(), "clave");
}

class PantallaEspera : public LoginClaves {
 protected:
  void SetUp() override {
    LoginClaves::SetUp();
    gUsuarioActual = "ANA";
  }
  // The operator types `clave` and presses Enter at the next lock screen.
  void Escribe(const std::string& clave) {
    host.AlMostrarModal("FrmTPVEspera", [clave](Formulario& f) {
      f.Ctrl("TxtContraseña").SetText(clave);
      f.PulsaTecla(tecla::Enter);
    });
  }
};

TEST_F(PantallaEspera, SoloLaClaveDelOperadorDesbloquea) {
  Formulario pantalla("FrmMvTrakos");
  pantalla.Move(1500, 900, 12000, 9000);
  FrmTPVEspera f;
  std::vector<std::string> vistos;
  // Closing the window does not unlock; nor does a wrong password, which is
  // told and stays in the box; blanks around the right one, and its case, are
  // ignored.
  host.AlMostrarModal("FrmTPVEspera", [&](Formulario& p) {
    EXPECT_EQ(p.Left(), 1500);
    EXPECT_EQ(p.Top(), 900);
    EXPECT_EQ(p.Ctrl("LblUsuario").Caption(), "ANA");
    EXPECT_EQ(p.Ctrl("LblHoraBloqueo").Caption().rfind("Hora de Bloqueo :", 0), 0u);
    EXPECT_FALSE(p.Descarga(modo_descarga::Cerrado));
    p.Hide();
  });
  Escribe("Ana-2");
  operador.Responde(msg::OK, "Contraseña Incorrecta");
  host.AlMostrarModal("FrmTPVEspera", [&](Formulario& p) {
    vistos.push_back(p.Ctrl("TxtContraseña").Text());
    p.Ctrl("TxtContraseña").SetText("  ana-1 ");
    p.Pulsa(p.Ctrl("CmdAceptar"));
  });
  EXPECT_TRUE(f.Bloquea(&pantalla));
  EXPECT_EQ(vistos, std::vector<std::string>{"Ana-2"});
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al Operador");
  EXPECT_EQ(operador.Ultimo().botones, msg::Critical);
  EXPECT_FALSE(f.Cargado());
  EXPECT_EQ(f.iPASS, "");
  EXPECT_TRUE(operador.SinPendientes());
}

// The lock screen shows again with the wrong password still in its box:
// typed on after it, the right password makes a longer text that is refused
// too; the box emptied first, the right password unlocks.
TEST_F(PantallaEspera, LaClaveErradaQuedaEnLaCaja) {
  FrmTPVEspera f;
  std::vector<std::string> vistos;
  const auto escribe = [&](bool vaciaAntes) {
    host.AlMostrarModal("FrmTPVEspera", [&, vaciaAntes](Formulario& p) {
      Control& caja = p.Ctrl("TxtContraseña");
      vistos.push_back(caja.Text());
      caja.SetText((vaciaAntes ? std::string() : caja.Text()) + "Ana-1");
      p.PulsaTecla(tecla::Enter);
    });
  };
  Escribe("mal");
  operador.Responde(msg::OK, "Contraseña Incorrecta");
  escribe(false);
  operador.Responde(msg::OK, "Contraseña Incorrecta");
  escribe(true);
  EXPECT_TRUE(f.Bloquea(nullptr));
  EXPECT_EQ(vistos, (std::vector<std::string>{"mal", "malAna-1"}));
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(PantallaEspera, ElRelojCuentaDesdeElBloqueo) {
  FrmTPVEspera f;
  std::vector<std::string> relojes;
  host.AlMostrarModal("FrmTPVEspera", [&](Formulario& p) {
    relojes.push_back(p.Ctrl("LblTranscurrido").Caption());
    host.Avanza(1000);
    relojes.push_back(p.Ctrl("LblTranscurrido").Caption());
    host.Avanza(3600 * 1000 + 61 * 1000);
    relojes.push_back(p.Ctrl("LblTranscurrido").Caption());
    p.Ctrl("TxtContraseña").SetText("Ana-1");
    p.Pulsa(p.Ctrl("CmdAceptar"));
  });
  EXPECT_TRUE(f.Bloquea(nullptr));
  EXPECT_EQ(relojes, (std::vector<std::string>{"00:00:00", "00:00:01", "01:01:02"}));
  EXPECT_EQ(FrmTPVEspera::TextoTranscurrido(26LL * 3600 * 1000 + 5000), "26:00:05");
}

TEST_F(PantallaEspera, SalirDelSistemaTermina) {
  FrmTPVEspera f;
  for (int i = 0; i < 3; ++i) {
    Escribe("mal");
    operador.Responde(msg::OK, "Contraseña Incorrecta");
  }
  host.AlMostrarModal("FrmTPVEspera", [](Formulario& p) { p.Pulsa(p.Ctrl("CmdSalir")); });
  EXPECT_FALSE(f.Bloquea(nullptr));
  EXPECT_TRUE(f.iSalir);
  EXPECT_FALSE(f.Cargado());
  EXPECT_TRUE(operador.SinPendientes());
}

// An operator the shop left without a password (Null or empty) has nothing
// to compare on the lock screen: whatever is typed lifts the hold at once,
// and the row stays as it is.
TEST_F(PantallaEspera, UnOperadorSinClaveGuardadaDesbloqueaSinClave) {
  for (const char* guardada : {"NULL", "''"}) {
    for (const char* escrita : {"x", "", "  ", "Ana-1"}) {
      SCOPED_TRACE(std::string(guardada) + " / '" + escrita + "'");
      Ejecutar(std::string("UPDATE TA_USUARIOS SET Password = ") + guardada +
               " WHERE NOMBRE = 'ANA'");
      FrmTPVEspera f;
      Escribe(escrita);
      EXPECT_TRUE(f.Bloquea(nullptr));
      EXPECT_FALSE(f.Cargado());
      EXPECT_TRUE(operador.Mostrados().empty()) << PrompterGuion::Describe(operador.Ultimo());
      EXPECT_EQ(Valor("SELECT COALESCE(Password, 'nulo') FROM TA_USUARIOS WHERE NOMBRE = 'ANA'")
                    .ComoTexto(),
                std::string(guardada) == "NULL" ? "nulo" : "");
    }
  }
}

}  // namespace
