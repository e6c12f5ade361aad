// The sales screen on a session opened on the demo database, as the program
// opens it: the operator DEMO signed in, the access log written, the program
// folder and the temporary folder in the test's folder, a scripted operator
// and a screenless host.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <stdexcept>
#include <string>

#include "data/db_dll.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/host_sin_pantalla.h"
#include "platform/prompter_guion.h"
#include "sales/frmmvtrakos.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/principalpdv.h"
#include "support/base_prueba.h"
#include "tests/session/inicio_prueba.h"

namespace prueba {

class PantallaVentas : public PruebaConBase {
 protected:
  bool ConDemo() const override { return true; }
  void SetUp() override {
    PruebaConBase::SetUp();
    temporal.emplace("TMPDIR", carpeta.Ruta().string());
    ReiniciaGlobalesSesion();
    LiberaDB();
    std::string conexion;
    ASSERT_TRUE(ModGlobal::InicializaSistema(
        false, PrincipalPDV::LineaConexion("(local)", archivo, "DEMO", "demo"), conexion, 3));
    PrincipalPDV::ArmaParametrosConexion();
    FrmMvTrakos::FijaSalidaPrograma([this] { ++salidas; });
    FrmMvTrakos::FijaFinInmediato([this] { ++finesInmediatos; });
    // The sale-condition list that confirming a customer on an invoice
    // offers is closed without a choice unless a test answers it: the
    // condition stays as the customer's data left it.
    host.FallaSiSinRespuesta(false);
  }
  void TearDown() override {
    FrmMvTrakos::FijaSalidaPrograma({});
    FrmMvTrakos::FijaFinInmediato({});
    prueba::CierraSesion();
    temporal.reset();
  }
  int64_t Cuenta(const std::string& sql) { return Valor(sql).ComoEntero(); }
  // An article's code as the master stores it and the code rule leaves it in
  // the line: a numeric code right-aligned to the column with its blanks.
  static std::string CodigoGuardado(std::string_view codigo) {
    return gUtil().CompletaCodigo(codigo, 25);
  }
  // The sign-in form, when it shows, chooses `usuario` and types `clave`.
  void AlIngresar(std::string usuario, std::string clave) {
    host.AlMostrarModal("Frm_LoginV", [usuario, clave](Formulario& p) {
      Control& lista = p.Ctrl("LstUsuarios");
      for (int i = 0; i < lista.ListCount(); ++i)
        if (lista.List(i) == usuario) lista.SetListIndex(i);
      p.Ctrl("txtContrasenia").SetText(clave);
      p.Pulsa(p.Ctrl("CmdAceptar"));
    });
  }
  Control& Campo(FrmMvTrakos& f, const char* campo) {
    for (Control* c : f.Arreglo("txtfields").Elementos())
      if (IgualesSinCaso(c->DataField(), campo)) return *c;
    throw std::runtime_error(campo);
  }
  // Chooses the voucher type of screen code `codigo` ("NP", "FC-R", "EFC"...)
  // in the type list; false when the list does not offer it.
  static bool EligeTipo(FrmMvTrakos& f, const std::string& codigo) {
    Control& tipos = f.Ctrl("CmbTC");
    for (int i = 0; i < tipos.ListCount(); ++i) {
      const std::string entrada = tipos.List(i);
      std::string fin = entrada.size() > 4 ? entrada.substr(entrada.size() - 4) : entrada;
      fin.erase(0, fin.find_first_not_of(' '));
      if (fin == codigo) {
        tipos.SetListIndex(i);
        return true;
      }
    }
    return false;
  }
  // A setting of the demo database, written before the screen reads it.
  void Ajuste(const std::string& clave, const std::string& valor) {
    Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = " + DB_Dll::SQLValue(clave));
    Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) VALUES (" +
             DB_Dll::SQLValue(clave) + ", " + DB_Dll::SQLValue(valor) + ", 'DATOS')");
  }

  VariableEntorno home{"PDV_HOME", carpeta.Ruta().string()};
  VariableEntorno credencial{ModGlobal::kVariableCredencial, std::nullopt};
  std::optional<VariableEntorno> temporal;
  HostSinPantalla host;
  PrompterGuion operador;
  int salidas = 0;
  int finesInmediatos = 0;
};

// The process locale `nombre` while it lives (the one before comes back);
// Ok() says whether the system has it. The number texts the lot dialogs
// take must not depend on it.
class LocaleDelProceso {
 public:
  explicit LocaleDelProceso(const char* nombre) {
    anterior_ = std::setlocale(LC_ALL, nullptr);
    ok_ = std::setlocale(LC_ALL, nombre) != nullptr;
  }
  ~LocaleDelProceso() { std::setlocale(LC_ALL, anterior_.c_str()); }
  LocaleDelProceso(const LocaleDelProceso&) = delete;
  LocaleDelProceso& operator=(const LocaleDelProceso&) = delete;
  bool Ok() const { return ok_; }

 private:
  std::string anterior_;
  bool ok_ = false;
};

}  // namespace prueba
