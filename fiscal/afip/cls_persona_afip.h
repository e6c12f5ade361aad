// ClsPersonaAfip: one taxpayer as the registry gives it. CondicionIva is the
// authority's VAT-condition number (1 registered, 4 exempt, 5 final
// consumer, 6 single-tax scheme), worked out from the taxes the registry
// lists for the person.
#pragma once

#include <string>

#include "fiscal/afip/cls_domicilio_afip.h"

class ClsPersonaAfip {
 public:
  std::string Nombre;  // company name, or surname and names
  std::string Cuit;
  std::string NumeroDocumento;  // the DNI of a person (digits 3 to 10 of the CUIT)
  long CondicionIva = 0;
  ClsDomicilioAfip Domicilio;
  std::string DatoAdicional;  // further text of the address
};
