// Starting the other programs of the suite (and this one again) with the
// session's connection.
//
// The parameter line on the command line carries the server, database and
// user but never the password, since any user of the computer can read a
// process's command line. The password travels in the environment of the
// started program, which only its own user can read: the variable
// PDV_CLAVE_CONEXION holds it scrambled (ClsUtiles::Codifica) while the
// program is started, and the started program takes it out of its
// environment at start-up (ClaveConexionHeredada). Programs are started
// through the one process launcher of ClsSistema, without a shell.
#include <cstdlib>

#include "data/db_dll.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

namespace {

// Sets the credential variable for the life of the object and puts the
// previous state back afterwards, so it reaches only the programs started
// meanwhile (the program is single-threaded).
class CredencialEnEntorno {
 public:
  explicit CredencialEnEntorno(const std::string& clave) {
    if (const char* v = std::getenv(ModGlobal::kVariableCredencial)) {
      anterior_ = v;
      habia_ = true;
    }
    setenv(ModGlobal::kVariableCredencial, gUtil().Codifica(clave).c_str(), 1);
  }
  ~CredencialEnEntorno() {
    if (habia_) {
      setenv(ModGlobal::kVariableCredencial, anterior_.c_str(), 1);
    } else {
      unsetenv(ModGlobal::kVariableCredencial);
    }
  }
  CredencialEnEntorno(const CredencialEnEntorno&) = delete;
  CredencialEnEntorno& operator=(const CredencialEnEntorno&) = delete;

 private:
  std::string anterior_;
  bool habia_ = false;
};

}  // namespace

bool ModGlobal::EjecutaConConexion(const std::string& Programa, const std::string& Linea) {
  CredencialEnEntorno credencial(gDB().gUserPassWord);
  return gEquipo().EjecutaArchivo(0, {}, Programa, {Linea}, {}, 1);
}

std::string ModGlobal::ClaveConexionHeredada() {
  const char* v = std::getenv(kVariableCredencial);
  if (!v) return {};
  std::string clave = gUtil().Decodifica(v);
  unsetenv(kVariableCredencial);
  return clave;
}

std::string ModGlobal::RutaProgramaHermano(std::string_view Programa) {
  // "SHELL:" or "Shell:" (six characters) before a full path, or before a
  // name of the program folder; a bare name is of the program folder.
  if (Programa.find_first_of("\\/") != std::string_view::npos)
    return NormalizaRuta(Programa.substr(Programa.size() >= 6 ? 6 : Programa.size()));
  if (texto_sesion::PosicionSinCaso(Programa, "SHELL") != std::string_view::npos)
    return UneRuta(CarpetaPrograma(), Programa.substr(Programa.size() >= 6 ? 6 : Programa.size()));
  return UneRuta(CarpetaPrograma(), Programa);
}

void ModGlobal::MenuExes(std::string_view Programa, std::string& ParametroAdicional,
                         int32_t& IdTarea) {
  Pasos p("MenuExes", &ModGlobal::InformaError);
  std::string linea, programa;
  IdTarea = 0;
  p([&] {
    const size_t blanco = ParametroAdicional.find(' ');
    if (blanco != std::string::npos) ParametroAdicional = ParametroAdicional.substr(blanco + 1);
  });
  p([&] {
    linea = ArmaLineaPrograma(gDB().gServidor, gDB().gDBName, gDB().gUsuario, ParametroAdicional,
                              gUsuarioActual, gCaja);
  });
  p([&] { programa = RutaProgramaHermano(Programa); });
  p([&] {
    // The launcher gives no task number: 1 stands for a started program.
    IdTarea = EjecutaConConexion(programa, linea) ? 1 : 0;
  });
  p([&] {
    if (IdTarea == 0)
      Prompt().MsgBox("Opcion no Implementada!\rComuniquese con su proveedor de sistemas",
                      msg::Critical, "Atención");
  });
}
