// The two local printer files of the program folder, one fixed-length
// record per computer and user ("CAJA1|cajero1" in the key field), texts in
// Windows-1252 padded with blanks; no header, no terminator; a shorter piece
// at the end is not a record:
//   "Printers.Fis"    RegImpresoraFiscal, 585 bytes: this computer's fiscal printer
//   "Comanderas.cfg"  RegComandera, 910 bytes: its kitchen printers (several)
// The program only reads them (a shop writes them with `pdv-impresoras`);
// looking one up when it is missing creates it empty. Flags hold "S" (either
// case).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session/reg_impresora_fiscal.h"

struct RegComandera {
  static constexpr size_t kLargo = 910;
  std::string Clave;               // 254
  std::string NombreComandera;     // 150
  std::string Puerto;              // 5
  std::string Libre1;              // 2
  std::string ImprimeEmpresa;      // 1
  std::string Empresa;             // 150
  std::string ImprimeDomicilio;    // 1
  std::string Domicilio;           // 150
  std::string ImprimeComprobante;  // 1
  std::string ImprimeCliente;      // 1
  std::string ImprimePie;          // 1
  std::string Pie;                 // 150
  std::string Libre2;              // 1
  std::string Libre3;              // 20
  std::string Libre4;              // 20
  std::string DetalleEnDosLineas;  // 1
  std::string Libre5;              // 2

  std::string Bytes() const;
  static RegComandera DesdeBytes(std::string_view bytes);
};

// This computer's kitchen printer, after ModGlobalImpresion::ExisteComanderaPC
// reported one. (Its fiscal printer, gImpresoraFiscal, is read in the session,
// below the fiscal printer that uses it too: ModGlobal::LeeImpresoraFiscal.)
extern RegComandera gComandera;

// Writes the records to a file (replacing it through a temporary file). A
// tool for shops and tests; the program itself never writes these files.
[[nodiscard]] bool EscribeRegistrosImpresoras(const std::string& archivo,
                                              const std::vector<std::string>& registros);
