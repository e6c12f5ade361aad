// The common look of forms and the sales screen's status bar; see
// mod_global_formularios.h.
#include "session/mod_global_formularios.h"

#include <algorithm>
#include <filesystem>

#include "data/db_dll.h"
#include "platform/cls_ini.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/formulario.h"
#include "platform/forms/ui_host.h"
#include "platform/pasos.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

using texto_sesion::Recorta;

namespace {

// Shared by the whole program. ActualizaBarraEstado reads it only when it fills the panels, so a
// version set after that shows up once "SERVER" has been emptied again.
std::string gVersion = "0.0.0";
constexpr const char* kIconoPrograma = "ICONPELVARO";
constexpr const char* kArchivoIcono = "pelvaro.ico";

}  // namespace

std::string ModGlobalFormularios::VersionPrograma() { return gVersion; }

void ModGlobalFormularios::FijaVersionPrograma(int mayor, int menor, int revision) {
  gVersion = std::to_string(mayor) + "." + std::to_string(menor) + "." + std::to_string(revision);
}

void ModGlobalFormularios::AplicaIconoYEstilo(Formulario& form) {
  Pasos p = Pasos::SaltandoFallos("AplicaIconoYEstilo");
  // The program's icon; without it, the icon file of the current folder.
  p([&] {
    // The empty string is what sends the next step to the icon file, so these two steps must keep
    // their order.
    form.SetIcono(Host().TieneIcono(kIconoPrograma) ? std::string("recurso:") + kIconoPrograma
                                                    : "");
  });
  p([&] {
    if (!form.Icono().empty()) return;
    std::error_code e;
    // The error_code overloads report a bad path through `e` instead of throwing, and a missing
    // file leaves the form without an icon.
    const std::filesystem::path archivo = std::filesystem::absolute(kArchivoIcono, e);
    if (!e && std::filesystem::is_regular_file(archivo, e)) form.SetIcono(archivo.string());
  });
  // The return also skips the DoEvents at the end, so pending events are not run for this form.
  if (IgualesSinCaso(form.Name(), "FRMMDI")) return;
  for (const char* barra : {"Kivbar1", "TBarRep1", "Util0011"}) {
    // Each bar has its own step, so one that refuses the style does not keep the next from getting
    // it.
    p([&] {
      if (Control* c = form.Busca(barra)) c->SetStyle(static_cast<int>(gFlatToolbars.ComoEntero()));
    });
  }
  p([] { DoEvents(); });
}

std::string ModGlobalFormularios::SeccionSkin() {
  // Only the two names are put in capitals: user "ana" on database "ventas" gives
  // "ANA_VENTASStyles".
  return MayusculasUtf8(gEquipo().NombreUsuario()) + "_" + MayusculasUtf8(gDB().gDBName) + "Styles";
}

void ModGlobalFormularios::RutaSkin(int numero, std::string& ruta, std::string& argumento) {
  // Cleared first because only skin 4 sets it; a string reused by the caller would otherwise keep
  // the old argument.
  argumento.clear();
  switch (numero) {
    case 1:
      ruta = "Styles\\Vista.cjstyles";
      break;
    case 2:
      ruta = "Styles\\WinXP.Luna.cjstyles";
      break;
    case 3:
      ruta = "Styles\\WinXP.Royale.cjstyles";
      break;
    case 4:
      ruta = "Styles\\iTunes";
      argumento = "Normalitunes.ini";
      break;
    default:
      ruta = "Styles\\Office2007.cjstyles";
      break;
  }
}

void ModGlobalFormularios::AplicaSkin(Formulario& form) {
  Pasos p = Pasos::SaltandoFallos("AplicaSkin");
  int numero = 0;  // a number that cannot be read selects the "any other" skin
  p([&] {
    // The two fallbacks differ: a missing key reads as "4", the iTunes skin, while a failed read
    // leaves 0, which RutaSkin turns into Office2007.
    numero =
        texto_sesion::EnteroCorto(gIni().LeeValor("rm512qt.ini", SeccionSkin(), "Styles", "4"));
  });
  std::string ruta, argumento;
  RutaSkin(numero, ruta, argumento);
  p([&] {
    // The "|" is written even when the argument is empty, so skin 1 gives a Tag that ends in "|".
    if (Control* skin = form.Busca("SkinFramework1"))
      skin->SetTag(gUtil().AgregaBarra(CarpetaPrograma()) + NormalizaRuta(ruta) + "|" + argumento);
  });
}

void ModGlobalFormularios::ActualizaBarraEstado(Control& barra, std::string_view mensaje) {
  Pasos p = Pasos::SaltandoFallos("ActualizaBarraEstado");
  DB_Dll& db = gDB();
  p([&] { barra.SetPanelText("MENSAJE", std::string(mensaje)); });
  bool lleno = false;
  p([&] { lleno = !barra.Panel("SERVER").Text.empty(); });
  // "SERVER" marks the bar as filled. Its "Srv: " prefix keeps it from being empty even without a
  // server name, so later calls change only the message and skip the till queries.
  if (lleno) return;
  p([&] { barra.SetPanelText("SERVER", "Srv: " + db.gServidor); });
  p([&] { barra.SetPanelText("USUARIO", "Uid: " + db.gUsuario); });
  p([&] {
    barra.SetPanelText("BASEDEDATOS", "Db: " + db.gDBName);
    barra.Panel("BASEDEDATOS").ToolTipText = "Db: " + db.gDBName;
  });
  // This changes the global itself, so the rest of the program also sees till "1" from here on.
  if (Recorta(gCaja).empty()) gCaja = "1";
  std::string descripcion;
  p([&] {
    descripcion = db.DatosTabla("@Admin_V_TA_Cajas", Recorta(gCaja), "Descripcion", "IdCajas",
                                DB_Dll::kTexto, {}, true, true)
                      .ComoTexto();
  });
  if (Recorta(descripcion).empty()) {
    p([&] {
      db.EjecutaConsultaSQL("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES(" +
                            DB_Dll::SQLValue(gUtil().CompletaCodigo(Recorta(gCaja), 4)) + "," +
                            DB_Dll::SQLValue("CAJA " + gCaja) + ")");
    });
  }
  p([&] {
    // Read again so that a row just inserted supplies its description; if this step fails, the
    // text from the first query stays.
    descripcion = db.DatosTabla("V_TA_Cajas", Recorta(gCaja), "Descripcion", "IdCajas",
                                DB_Dll::kTexto, {}, true, true)
                      .ComoTexto();
  });
  p([&] { barra.SetPanelText("CAJA", gCaja + " " + descripcion); });
  p([&] { barra.SetPanelText("VERSION", "V." + VersionPrograma()); });
  // Runs after the texts are set, because each tool tip is a copy of its panel's text at this
  // moment.
  for (const char* clave : {"SERVER", "USUARIO", "BASEDEDATOS", "CAJA"}) {
    p([&] {
      PanelEstado& panel = barra.Panel(clave);
      panel.ToolTipText = panel.Text;
    });
  }
  p([&] { barra.Refresh(); });
}

void ModGlobalFormularios::UbicaFormulario(
    Formulario& form, const std::function<std::optional<int>(const char*)>& lee, bool conTamano,
    bool corrigeAlto) {
  // Starting from the form's present place means a key with no stored number leaves that measure
  // as it is.
  int left = form.Left(), top = form.Top(), width = form.Width(), height = form.Height();
  auto numero = [&](const char* clave, int& destino) {
    if (const std::optional<int> v = lee(clave)) destino = *v;
  };
  numero("Top", top);
  numero("Left", left);
  if (conTamano) {
    numero("Width", width);
    numero("Height", height);
  }
  const int ancho = Host().AnchoPantalla(), alto = Host().AltoPantalla();
  // On a screen 15360 wide, a stored left of -200 or 16000 becomes 0, and a width of 20000 becomes
  // 15360.
  if (left < 0 || left > ancho) left = 0;
  if (top < 0 || top > alto) top = 0;
  width = std::min(width, ancho);
  if (corrigeAlto) height = std::min(height, alto);
  form.Move(left, top, width, height);
}
