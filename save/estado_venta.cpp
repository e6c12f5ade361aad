// EstadoVenta: the sales screen's values as the writers of the save read them.
#include "save/estado_venta.h"

#include <algorithm>
#include <cctype>

#include "platform/error_info.h"

// Keeps the header fields in a map whose order ignores case, so FijaCampo, TieneCampo and Campo
// reach the same entry by "cuenta" or "CUENTA".
bool EstadoVenta::MenorSinCaso::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) <
           std::toupper(static_cast<unsigned char>(y));
  });
}

void EstadoVenta::FijaCampo(std::string_view campo, std::string texto) {
  campos_[std::string(campo)] = std::move(texto);
}

bool EstadoVenta::TieneCampo(std::string_view campo) const {
  return campos_.count(std::string(campo)) > 0;
}

const std::string& EstadoVenta::Campo(std::string_view campo) const {
  const auto it = campos_.find(std::string(campo));
  if (it == campos_.end()) {
    throw ErrorEjecucion(340, "El formulario no tiene el campo " + std::string(campo));
  }
  // The reference is to the stored text, so a later FijaCampo on this field changes it; copy it to
  // keep the old value.
  return it->second;
}
