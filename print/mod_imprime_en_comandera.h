// Kitchen tickets: a stored order printed on a serial ticket printer of the
// kitchen or the bar (a "comandera", named in this computer's record of
// "Comanderas.cfg"), as plain text lines with a few ESC/POS commands
// (print mode, justification, paper cut). Three tickets:
//   customer ticket (neither flag): every article line with quantity, unit
//     price and amount, and the voucher's total;
//   kitchen order: the lines still to prepare of articles made in the
//     kitchen ("C" in the article's talledefault), quantities only;
//   bar order: the same for the bar ("B"), by the quantity still to invoice.
//
// The printer has a port object of its own (never the scanner's). Its port
// is the record's "COMn"; the settings file maps a port to a device in
// section [Puertos] (COM3=/dev/ttyUSB0), else COMn is /dev/ttyS<n-1>.
//
// The ticket is built by ArmaTicket, a pure function of the record, the
// order and the clock, so its bytes are tested without a port; each element
// of the result is one write to the port. Text goes out in Windows-1252.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/fecha.h"
#include "platform/tipo_importe.h"
#include "platform/variant.h"
#include "print/archivos_impresoras.h"

class ModImprimeEnComandera {
 public:
  // The order's header as the ticket uses it.
  struct Cabecera {
    std::string TC, IdComprobante;
    std::string Transporte;  // the table
    std::string Mozo;        // the waiter's name
    std::string Nombre;      // the customer
    TipoImporte Importe;
  };
  // One article line as stored (Null quantities as Null).
  struct Linea {
    std::string Descripcion;
    TipoImporte Importe;  // unit price
    Variant Cantidad, Preparada, AFacturar;
    std::string Talle;
    bool Pesable = false;
  };
  // Company texts from the settings, for a record whose own are empty.
  struct Empresa {
    std::string Nombre;     // setting NOMBRE
    std::string Domicilio;  // settings CALLE, NUMERO, LOCALIDAD as "CALLE NUMERO - LOCALIDAD"
  };

  // Prints the order `IdComprobante` of type `TC` on the kitchen printer the
  // destination names ("Comandera : Barra"; "Comandera" alone names a printer
  // called Comandera). Tells the operator when the printer is not set up or
  // its port does not open; any other failure goes to the error box under
  // "ImprimeEnComandera" (retry, ignore, abort: abort closes the port).
  static void ImprimeEnComandera(std::string_view TC, std::string_view IdComprobante,
                                 std::string_view Destino, bool Cocina, bool Barra);

  // The ticket's writes, in order.
  static std::vector<std::string> ArmaTicket(const RegComandera& comandera,
                                             const Cabecera& cabecera,
                                             const std::vector<Linea>& lineas, bool Cocina,
                                             bool Barra, const Fecha& ahora,
                                             const Empresa& empresa);
  // The amount line of an article: the text cut or padded to `Ancho` - 9
  // characters, "$ " and the amount "###0.00" right-aligned in 7.
  static std::string LineaConImporte(std::string_view Texto, TipoImporte Importe, double Ancho);
};
