// RegImpresoraFiscal: one record of "Printers.Fis", the local file that says
// which fiscal printer a computer (and Windows user) works with.
//
// The file is a sequence of fixed 585-byte records in Windows-1252, no header
// and no terminator; a shorter piece at its end is not a record. Every field
// is a left-aligned text padded with blanks to its width; a flag holds "S" (in
// either case) for yes. The first field is the key: computer name, "|" and
// user name ("CAJA1|cajero1").
//
// In memory the fields are UTF-8 texts kept at their full width, padding
// included; readers remove the padding (ModGlobal::LimpiaCadenaFija) when
// they compare. The record is read by ModGlobal::LeeImpresoraFiscal
// (session/mod_global.h) into the shared gImpresoraFiscal, which the fiscal
// printer and the printing of vouchers read for the whole run.
#pragma once

#include <string>
#include <string_view>

struct RegImpresoraFiscal {
  static constexpr size_t kLargo = 585;

  std::string Clave;                // 0, 254: computer and user key
  std::string Modelo;               // 254, 150: printer model ("HASAR SMH/P-715F", "SIMULADOR")
  std::string Libre1;               // 404, 150
  std::string Puerto;               // 554, 5: "COM" and the port number
  std::string ParametroModelo;      // 559, 5: a whole number for the P-320F and PL-23F
  std::string Libre2;               // 564, 3
  std::string Libre3;               // 567, 1
  std::string Libre4;               // 568, 1
  std::string Libre5;               // 569, 1
  std::string Libre6;               // 570, 3
  std::string Libre7;               // 573, 1
  std::string LargoDatosCliente;    // 574, 3: longest buyer name and address (0 or blank: 40)
  std::string LargoLineaTexto;      // 577, 3: width of an item description (not above 1: 21)
  std::string CodigoEnDescripcion;  // 580, 1: "S": the line's code precedes its description
  std::string TextoEnVariasLineas;  // 581, 1: "S": a long description is not cut to the width
  std::string Libre8;               // 582, 1
  std::string Libre9;               // 583, 2

  // The record from its 585 bytes (Windows-1252); missing bytes read as blanks.
  static RegImpresoraFiscal DesdeBytes(std::string_view bytes);
  // The 585 bytes of the record: each field in Windows-1252, cut or padded
  // with blanks to its width.
  std::string Bytes() const;
};

// This computer's record, after ModGlobal::LeeImpresoraFiscal found it.
extern RegImpresoraFiscal gImpresoraFiscal;
