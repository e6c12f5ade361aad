// The payment line; see lineas_pago.h.
#include "voucher/lineas_pago.h"

#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/texto_comun.h"

namespace {

// Indexed by the column enum, so the order must follow it: entry 7 is "MP_Importe", as MP_Importe
// is 7. A column added to the enum needs its entry here and in kTitulos, or its name is a null
// pointer.
constexpr const char* kNombres[columna_pago::kCantidad] = {
    "MP_Cuenta",      "MP_Descripcion", "MP_Banco",     "Banco",         "MP_Serie",
    "MP_Comprobante", "MP_Vencimiento", "MP_Importe",   "MP_CLEARING",   "SocioNro",
    "CuponNro",       "Cuotas",         "Autorizacion", "Observaciones", "AuxCuentaOrigen",
    "AuxMedioDePago", "Moneda",         "Cotizacion"};
constexpr const char* kTitulos[columna_pago::kCantidad] = {
    "Cpte",         "Descripción",   "Cod.Bco.",        "Banco",          "Serie",    "Numero",
    "Vencimiento",  "Importe",       "Clearing",        "SocioNro",       "CuponNro", "Cuotas",
    "Autorizacion", "Observaciones", "AuxCuentaOrigen", "AuxMedioDePago", "Moneda",   "Cotizacion"};

// Gives a view into the argument, not a copy, so the text must outlive the result.
std::string_view Recorta(std::string_view t) { return RecortaVista(t, kEspaciosYTabs); }

}  // namespace

const char* columna_pago::Nombre(int columna) {
  // An index out of range gives "", whereas the cell operator of LineaPago throws for one.
  return columna >= 0 && columna < kCantidad ? kNombres[columna] : "";
}

const char* columna_pago::Titulo(int columna) {
  return columna >= 0 && columna < kCantidad ? kTitulos[columna] : "";
}

bool LineaPago::Vacia() const { return Recorta((*this)[columna_pago::MP_Cuenta]).empty(); }

TipoImporte LineaPago::Importe() const {
  return gUtil().TextoAMoneda((*this)[columna_pago::MP_Importe]);
}

std::optional<TipoImporte> LineaPago::RecargoTarjeta() const {
  const std::string& obs = (*this)[columna_pago::Observaciones];
  // The "@" must be the very first character: "@150" carries a surcharge, " @150" does not, since
  // nothing is trimmed here.
  if (obs.empty() || obs[0] != '@') return std::nullopt;
  return gUtil().TextoAMoneda(std::string_view(obs).substr(1));
}

std::string LineaPago::Medio() const {
  return MayusculasUtf8(Recorta((*this)[columna_pago::AuxMedioDePago]));
}

bool LineaPago::MismoCheque(const LineaPago& otra) const {
  using namespace columna_pago;
  // The leading :: reaches the free function; inside the class the member of the same name hides
  // it.
  return ::MismoCheque((*this)[MP_Banco], (*this)[MP_Serie], (*this)[MP_Comprobante],
                       otra[MP_Banco], otra[MP_Serie], otra[MP_Comprobante]);
}

bool MismoCheque(std::string_view banco1, std::string_view serie1, std::string_view numero1,
                 std::string_view banco2, std::string_view serie2, std::string_view numero2) {
  // Without this test two lines with no cheque data, such as two cash lines, would have all parts
  // equal and count as one cheque. A blank bank or series, by contrast, does match another blank
  // one.
  if (Recorta(numero1).empty() || Recorta(numero2).empty()) return false;
  return IgualesSinCaso(Recorta(banco1), Recorta(banco2)) &&
         IgualesSinCaso(Recorta(serie1), Recorta(serie2)) &&
         IgualesSinCaso(Recorta(numero1), Recorta(numero2));
}
