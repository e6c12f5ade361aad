// The articles grid's column widths kept per operator in the settings table
// ("CFG_GridArt_" + user, group "DATOS", the widths in the auxiliary value
// as "w0|w1|...|"): saved before each new voucher's layout and applied
// after it, stretched or shrunk in proportion to fill the grid.
#include <cmath>
#include <string>

#include "platform/cls_utiles.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/columnas_grilla.h"

using namespace frmmvtrakos_p;

void FrmMvTrakos::GuardaAnchoColumnas() {
  Pasos p = Pasos::SaltandoFallos("GuardaAnchoColumnas");
  Grilla& g = Grid("MSFlexGrid2");
  std::string anchos;
  for (int c = 0; c < g.Cols(); ++c) {
    int ancho = 0;
    p([&] { ancho = g.ColWidth(c); });
    anchos += std::to_string(ancho) + "|";
  }
  p([&] {
    ModGlobal::GrabaCfg("CFG_GridArt_" + gUsuarioActual, Variant(std::string()), anchos, false,
                        "DATOS", true);
  });
}

void FrmMvTrakos::RestauraAnchoColumnas() {
  Pasos p = Pasos::SaltandoFallos("RestauraAnchoColumnas");
  Grilla& g = Grid("MSFlexGrid2");
  std::string anchos;
  p([&] {
    std::string aux;
    ModGlobal::Cfg("CFG_GridArt_" + gUsuarioActual, aux);
    anchos = Recorta(aux);
  });
  // Each entry ends at its "|"; a last one without it (written by hand) counts too.
  int col = 0;
  for (size_t desde = 0; desde < anchos.size(); ++col) {
    size_t barra = anchos.find('|', desde);
    if (barra == std::string::npos) barra = anchos.size();
    const std::string entrada = anchos.substr(desde, barra - desde);
    desde = barra + 1;
    if (col >= g.Cols()) break;
    p([&] {
      const double guardado = gUtil().TextoAMoneda(entrada).ToDouble();
      if (g.ColWidth(col) <= 0) return;
      if (col == ColArticulos::Descripcion)
        g.SetColWidth(col, static_cast<int>(std::max(guardado, 3500.0)));
      else if (guardado > 0)
        g.SetColWidth(col, static_cast<int>(std::nearbyint(guardado)));
    });
  }
  // The visible columns stretch or shrink in proportion to fill the grid.
  p([&] {
    const long ancho = g.Width();
    long suma = 0;
    for (int c = 0; c < g.Cols(); ++c) suma += g.ColWidth(c);
    if (ancho == suma) return;
    float porcentaje = 0;
    if (ancho > suma) {
      porcentaje = static_cast<float>(ancho - suma) / static_cast<float>(ancho) * 100.0f;
    } else {
      porcentaje = static_cast<float>(suma - ancho) / static_cast<float>(suma) * 100.0f;
      if (porcentaje >= 100.0f) return;
      porcentaje = -porcentaje;
    }
    for (int c = 0; c < g.Cols(); ++c) {
      const int actual = g.ColWidth(c);
      if (actual <= 0) continue;
      const float nuevo =
          static_cast<float>(actual) + porcentaje * static_cast<float>(actual) / 100.0f;
      g.SetColWidth(c, static_cast<int>(std::nearbyint(nuevo)));
    }
  });
}
