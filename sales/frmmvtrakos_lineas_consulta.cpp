// The kind of article look-up, chosen in the drop-down menu of the toolbar
// TBarTipoConsulta, kept in its Tag for the session and in the settings file
// between sessions.
#include <iterator>
#include <string>

#include "platform/cls_ini.h"
#include "sales/frmmvtrakos.h"
#include "session/mod_global.h"

namespace {

struct TipoConsulta {
  const char* tag;
  const char* tooltip;
  const char* entrada;
};
constexpr TipoConsulta kTipos[] = {
    {"NM", "Consulta de Artículos Standard", "Consulta de Artículos Standard"},
    {"MP", "Selección Multiple de Articulos", "Selección Multiple de Artículos"},
    {"NA", "Búsqueda con Agrupación", "Búsqueda con Agrupación (Listas de Precios de Proveedores)"},
    {"NAA", "Búsqueda con Agrupación Maestro de Articulos",
     "Búsqueda con Agrupación (Según Articulos)"},
    {"CT", "Consulta de Articulos con Marca", "Búsqueda c/Visualización de marcas"}};

}  // namespace

void FrmMvTrakos::ConectaTipoConsulta() {
  Control& barra = Ctrl("TBarTipoConsulta");
  if (!barra.Buttons().empty()) {
    barra.Buttons().front().Menu.clear();
    for (const TipoConsulta& t : kTipos) barra.Buttons().front().Menu.push_back(t.entrada);
    barra.Refresh();
  }
  barra.ButtonMenuClick = [this](int, int entrada) { TBarTipoConsulta_ButtonMenuClick(entrada); };
}

void FrmMvTrakos::TBarTipoConsulta_ButtonMenuClick(int Entrada) {
  Control& barra = Ctrl("TBarTipoConsulta");
  if (Entrada >= 1 && Entrada <= static_cast<int>(std::size(kTipos))) {
    const TipoConsulta& t = kTipos[Entrada - 1];
    barra.SetTag(t.tag);
    barra.SetToolTipText(t.tooltip);
  }
  gIni().GrabaValor(ModGlobal::kArchivoIni, "TipoConsulta", "TipoConsultaFacturador", barra.Tag());
}
