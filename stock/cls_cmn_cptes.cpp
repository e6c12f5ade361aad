// ClsCmnCptes: creation (the settings an instance keeps for its life).
#include "stock/cls_cmn_cptes.h"

#include "platform/cls_utiles.h"
#include "stock/stock_p.h"

using namespace stock_p;

ClsCmnCptes::ClsCmnCptes() {
  asientosXStock_ = CfgSi("AsientosXStock");
  piva_ = gUtil().TextoAMoneda(Cfg("PIVA")).ToDouble();
  const int16_t largo = gUtil().TextoAEntero(Cfg("LenDescripcion"));
  gLenDesc = largo > 0 ? largo : 100;
}

namespace {
AvisoEspera& AvisoInstalado() {
  static AvisoEspera aviso;
  return aviso;
}
}  // namespace

void ClsCmnCptes::FijaAviso(AvisoEspera aviso) { AvisoInstalado() = std::move(aviso); }

const AvisoEspera& ClsCmnCptes::Aviso() { return AvisoInstalado(); }
