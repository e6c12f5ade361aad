// ClsCmnCptes: creation (the settings an instance keeps for its life).
#include "stock/cls_cmn_cptes.h"

#include "platform/cls_utiles.h"
#include "session/mod_global.h"
#include "stock/stock_p.h"

using namespace stock_p;

// Copies the settings into each new instance and keeps one please-wait notice shared by the whole
// program.
ClsCmnCptes::ClsCmnCptes() {
  asientosXStock_ = CfgSi("AsientosXStock");
  piva_ = gUtil().TextoAMoneda(Cfg("PIVA")).ToDouble();
  gLenDesc = ModGlobal::LargoDescripcion();
}

namespace {
AvisoEspera& AvisoInstalado() {
  // Until FijaAviso stores a notice, its functions are empty, and calling an empty std::function
  // throws.
  static AvisoEspera aviso;
  return aviso;
}
}  // namespace

void ClsCmnCptes::FijaAviso(AvisoEspera aviso) { AvisoInstalado() = std::move(aviso); }

const AvisoEspera& ClsCmnCptes::Aviso() { return AvisoInstalado(); }
