// ImpresionArqueo: the printed till count. After the operator accepts a
// count, the pieces counted under the till record (every account, and the
// change kept in the till) are printed through the report engine on the form
// "ArqueoCaja.rpt" of the program folder, with the till, the operating day,
// the user and the counted total of each currency (local money first; a
// foreign currency's pieces are never valued into another's total). The print says which count
// it is and when: the opening count (the one that opened the day's record)
// with the time the record was opened, or a closing count with that time
// and the time it was counted.
//
// The printer is the setting IMPRESORA_ARQUEO (a queue name, or
// "PDF:<folder>" for PDF files); blank shows the print on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/resultado.h"
#include "platform/tipo_importe.h"
#include "session/contexto.h"

// Which count of the day a print shows.
enum class ConteoCaja { Apertura, Cierre };

class ImpresionArqueo {
 public:
  static constexpr const char* kReporte = "ArqueoCaja.rpt";
  static constexpr const char* kAjusteImpresora = "IMPRESORA_ARQUEO";

  ImpresionArqueo(const Contexto& ctx, const Servicios& srv);

  // What was counted of one currency: its code (1 is local money), its name
  // and the pieces times denomination of the accounts in it.
  struct TotalMoneda {
    int moneda = 1;
    std::string descripcion;
    TipoImporte total;
  };
  // The counted totals of record `idCierre`, one per currency counted,
  // local money first, then by currency code; the change rows are not
  // counted. No total adds pieces of another currency.
  std::vector<TotalMoneda> Totales(int32_t idCierre);
  // The counted total of record `idCierre` in local money alone.
  TipoImporte Total(int32_t idCierre);
  // Prints count `conteo` of record `idCierre` counted on `fechaOperativa`
  // ("DD/MM/YYYY"). Nothing counted prints nothing. A failure says why and
  // prints nothing.
  [[nodiscard]] Resultado Imprime(int32_t idCierre, const std::string& fechaOperativa,
                                  ConteoCaja conteo);

 private:
  const Contexto& ctx_;
  const Servicios& srv_;
};
