// Fixture of the start-up tests: a copy of the demo database in a temporary
// folder that is also the program folder (PDV_HOME), a settings file that
// points at it, a headless UI host that plays the operator's part in the
// forms, a scripted operator for the message boxes, and a stand-in sales
// screen that counts how start-up shows it. The main connection is left
// closed: start-up opens it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/db_dll.h"
#include "platform/cls_ini.h"
#include "platform/cls_utiles.h"
#include "platform/forms/formulario.h"
#include "platform/forms/host_sin_pantalla.h"
#include "platform/prompter_guion.h"
#include "session/globales.h"
#include "session/instancia_unica.h"
#include "session/mod_global.h"
#include "session/principalpdv.h"
#include "support/base_prueba.h"
#include "tests/session/sesion_prueba.h"

namespace prueba {

// Ends whatever session a test opened: the main connection released, the
// statistics and central connections closed, the session globals reset.
inline void CierraSesion() {
  LiberaDB();
  for (DB_Dll* db : {&gDBEstadisticas(), &gDBCentral()}) {
    if (db->gCnn.State() != ad::StateClosed) db->gCnn.Close();
    db->gOpenFlag = false;
  }
  ReiniciaGlobalesSesion();
}

class PruebaInicio : public PruebaConBase {
 protected:
  bool ConDemo() const override { return true; }

  void SetUp() override {
    PruebaConBase::SetUp();
    ReiniciaGlobalesSesion();
    LiberaDB();
    gLineaComandos.clear();
    ASSERT_TRUE(gIni().GrabaValor(ModGlobal::kArchivoIni, "BaseDeDatos", "Servidor", "(local)"));
    ASSERT_TRUE(gIni().GrabaValor(ModGlobal::kArchivoIni, "BaseDeDatos", "DbName", archivo));
    PrincipalPDV::FijaPantallaVentas({[this] { ++mostrada; }, [this] { ++datosUsuario; }});
    PrincipalPDV::EsperaReinicioMs = 0;
    PrincipalPDV::RelojServidor = [] { return Fecha(2026, 6, 10, 10, 30, 0); };
  }
  void TearDown() override {
    InstanciaUnica::DelPrograma().Libera();
    CierraSesion();
    gLineaComandos.clear();
    PrincipalPDV::FijaPantallaVentas({});
    PrincipalPDV::RelojServidor = [] { return ModGlobal::FechaHoraServidor(); };
  }

  // The operator types `usuario` and `clave` in the log-in form and accepts.
  void IngresaEnLogin(const std::string& usuario, const std::string& clave) {
    host.AlMostrarModal("Frm_Login_2", [usuario, clave](Formulario& f) {
      f.Ctrl("txtUsuario").SetText(usuario);
      f.Ctrl("txtContrasenia2").SetText(clave);
      f.Pulsa(f.Ctrl("cmdAceptar2"));
    });
  }
  bool MostroFormulario(const std::string& nombre) const {
    for (const std::string& m : host.Mostrados())
      if (m.rfind(nombre, 0) == 0) return true;
    return false;
  }
  int64_t Cuenta(const std::string& sql) { return Valor(sql).ComoEntero(); }

  VariableEntorno home{"PDV_HOME", carpeta.Ruta().string()};
  VariableEntorno credencial{ModGlobal::kVariableCredencial, std::nullopt};
  HostSinPantalla host;
  PrompterGuion operador;
  int mostrada = 0;
  int datosUsuario = 0;
};

}  // namespace prueba
