// Print settings of a voucher type and letter (TA_CONFIG_IMP_CPTE): the
// computer-and-user row first, then the common row.
#include <cctype>
#include <cmath>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/pasos.h"
#include "print/impresion_p.h"
#include "print/mod_global_impresion.h"
#include "session/globales.h"
#include "session/mod_global.h"

using namespace impresion_p;

namespace {

// The number a text begins with ("3 copias" is 3, "2.5" is 2 and "3.5" is
// 4: halves to even), 0 when it begins with none; Overflow beyond 16 bits.
int16_t NumeroInicial(const std::string& texto) {
  const std::string t = Recorta(texto);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digitos = i;
  while (digitos < t.size() && std::isdigit(static_cast<unsigned char>(t[digitos]))) ++digitos;
  size_t fin = digitos;
  if (fin < t.size() && (t[fin] == '.' || t[fin] == ',')) {
    ++fin;
    while (fin < t.size() && std::isdigit(static_cast<unsigned char>(t[fin]))) ++fin;
  }
  // No digit straight after the optional sign: "-", ".5" and "copias" give 0, and stod never gets
  // a text without digits.
  if (digitos == i) return 0;
  std::string n = t.substr(0, fin);
  for (char& c : n)
    if (c == ',') c = '.';
  const double d = std::nearbyint(std::stod(n));  // the default rounding: halves to even
  // Tested after rounding and before the cast: 32767.4 passes as 32767, while 32767.5 rounds to
  // 32768 and throws.
  if (d < -32768 || d > 32767) throw ErrorEjecucion(errnum::Overflow, "Desbordamiento");
  return static_cast<int16_t>(d);
}

}  // namespace

// One row supplies all the settings; fields of the user's row and the common row are never mixed.
// With neither row, Impresora is emptied and Copias becomes 0, while Lineas and DestinoDefault
// keep what the caller put in them.
void ModGlobalImpresion::ObtieneImpresoraComprobante(std::string_view TC, std::string_view Letra,
                                                     std::string& Impresora, int16_t& Copias,
                                                     int16_t& Lineas, std::string& DestinoDefault,
                                                     std::string_view ClaveUsuario) {
  Pasos p("ObtieneImpresoraComprobante", ModGlobal::InformaError);
  // Trimming serves only the test: a blank key gives way to ClavePCUsuario(), but any other key
  // enters the query with its blanks.
  const std::string clave =
      Recorta(ClaveUsuario).empty() ? ClavePCUsuario() : std::string(ClaveUsuario);
  const std::string base = "SELECT * FROM TA_CONFIG_IMP_CPTE  with(nolock)  WHERE TC = " + Q(TC) +
                           " AND LETRA = " + Q(Letra);
  Recordset rs;
  p([&] {
    gDB().AbrirRecordset(base + " AND USUARIO = " + Q(clave), rs, nullptr, 0, 1, -1, true);
  });
  p([&] {
    // State comes before Eof, so a recordset that is not open is not asked for its position; it
    // also leads to the common row.
    if (rs.State() == ad::StateClosed || rs.Eof())
      gDB().AbrirRecordset(base + " AND USUARIO IS NULL", rs, nullptr, 0, 1, -1, true);
  });
  p([&] {
    if (rs.State() != ad::StateClosed && !rs.Eof()) {
      Impresora = Recorta(gUtil().NuloATexto(rs("impresora").Value()));
      Copias = NumeroInicial(gUtil().NuloATexto(rs("CantCopias").Value()));
      Lineas = NumeroInicial(gUtil().NuloATexto(rs("CantLineas").Value()));
      DestinoDefault = Recorta(gUtil().NuloATexto(rs("DestinoDefault").Value()));
    } else {
      Impresora.clear();
      Copias = 0;
    }
  });
  gDB().CierraRecordset(rs);
}

// The arguments play no part, and the result is true whatever LeeImpresoraFiscal leaves in
// encontrado.
bool ModGlobalImpresion::ConfiguraImpresionCpte(std::string_view, std::string_view) {
  bool encontrado = false;
  LeeImpresoraFiscal(encontrado);
  return true;
}
