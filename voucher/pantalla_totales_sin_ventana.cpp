/*
 * Keeps what callers write to the controls in maps and hands it back on request. Names pass
 * through Clave on both writing and reading, so "AlicIva" and "AlicIVA" reach the same entry.
 */
#include "voucher/pantalla_totales_sin_ventana.h"

#include <cctype>

std::string PantallaTotalesSinVentana::Clave(const std::string& nombre) {
  std::string k;
  // std::toupper is undefined for negative values other than EOF, which accented letters give
  // where char is signed; hence the cast.
  for (char c : nombre) k += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

void PantallaTotalesSinVentana::HabilitaCampoTotal(const std::string& campo, bool habilitado) {
  habilitados_[Clave(campo)] = habilitado;
}

void PantallaTotalesSinVentana::PonTextoCampoTotal(const std::string& campo,
                                                   const std::string& texto) {
  textos_campos_[Clave(campo)] = texto;
}

bool PantallaTotalesSinVentana::CampoHabilitado(const std::string& campo) const {
  auto it = habilitados_.find(Clave(campo));
  // find adds no entry, so asking about an untouched box leaves the map unchanged.
  return it == habilitados_.end() || it->second;
}

std::string PantallaTotalesSinVentana::TextoCampoTotal(const std::string& campo) const {
  auto it = textos_campos_.find(Clave(campo));
  return it == textos_campos_.end() ? std::string() : it->second;
}

std::string PantallaTotalesSinVentana::TextoCaja(const std::string& nombre) const {
  auto it = cajas_.find(Clave(nombre));
  return it == cajas_.end() ? std::string() : it->second;
}

void PantallaTotalesSinVentana::PonTextoCaja(const std::string& nombre, const std::string& texto) {
  cajas_[Clave(nombre)] = texto;
}
