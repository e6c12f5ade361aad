#include "payment/texto_pago.h"

#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/texto_comun.h"
#include "platform/variant.h"

namespace texto_pago {

std::string Recorta(std::string_view t) { return ::Recorta(t, kBlancosYFinesDeLinea); }

bool Igual(std::string_view a, std::string_view b) { return IgualesSinCaso(a, b); }

std::string Texto(const Variant& v) { return Recorta(gUtil().NuloATexto(v)); }

}  // namespace texto_pago
