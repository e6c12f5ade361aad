// ClsDomicilioAfip: the fiscal address of a taxpayer as the registry gives
// it. An empty Direccion means the registry gave no address.
#pragma once

#include <string>

class ClsDomicilioAfip {
 public:
  std::string Direccion;  // street and number
  std::string Localidad;
  std::string LocalidadAlternativa;  // the province's name, for addresses without a locality
  std::string CodigoPostal;
  long IdProvincia = 0;  // the registry's province number
};
