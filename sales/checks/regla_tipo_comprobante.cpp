/*
 * Translates the screen's voucher code into a stored type and its marks, picks the electronic
 * point of sale, and tells which applied types a voucher may carry. Decide asks for the
 * point-of-sale settings only in its electronic branch and passes them to PuntoVentaElectronico.
 * The code tables are compared in upper case, so the input is converted first.
 */
#include "sales/checks/regla_tipo_comprobante.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <limits>

#include "data/texto_sql.h"

namespace {

// A point of sale typed as a whole number ("3", "+12") with four digits at
// least ("0003"); any other text, or a number too long to read, as it is.
std::string CuatroDigitos(const std::string& pv) {
  size_t i = pv[0] == '-' || pv[0] == '+' ? 1 : 0;
  if (i == pv.size()) return pv;
  for (size_t k = i; k < pv.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(pv[k]))) return pv;
  const std::string digitos = pv.substr(i);
  // A number of up to digits10 digits is sure to fit a long, so stol can't throw on overflow. The
  // limit varies with the platform's size of long.
  if (digitos.size() > static_cast<size_t>(std::numeric_limits<long>::digits10)) return pv;
  const long n = std::stol(digitos);
  std::string s = std::to_string(n);
  if (s.size() < 4) s.insert(0, 4 - s.size(), '0');
  // The sign goes on after the padding: "-3" becomes "-0003", while "-0" becomes "0000".
  return pv[0] == '-' && n != 0 ? "-" + s : s;
}

std::string Mayusculas(std::string_view t) {
  std::string r = Recorta(t);
  for (char& ch : r) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return r;
}

bool EsUno(const std::string& t, std::initializer_list<const char*> lista) {
  return std::any_of(lista.begin(), lista.end(), [&](const char* x) { return t == x; });
}

}  // namespace

// The applied type selects the list of voucher types that accept it: an applied "NP" suits an FC
// but not an NC.
bool ReglaTipoComprobante::PuedeLlevarAplicado(std::string_view tc, std::string_view tipoAplicado) {
  const std::string t = Mayusculas(tc), a = Mayusculas(tipoAplicado);
  // A delivery note names the invoice it goes with ("Factura y Remito").
  if (a == "FC") return EsUno(t, {"NC", "ND", "NCFP", "RM"});
  if (EsUno(a, {"TK", "TKFC", "FP", "ND"})) return EsUno(t, {"NC", "ND", "NCFP"});
  if (a == "RM") return EsUno(t, {"FC", "TK", "TKFC", "FP", "RM", "NC", "NCFP"});
  if (a == "NP") return EsUno(t, {"FC", "TK", "TKFC", "FP", "RM"});
  if (EsUno(a, {"RMS", "PR", "OT"})) return EsUno(t, {"FC", "TK", "TKFC", "FP"});
  return true;
}

std::string ReglaTipoComprobante::PuntoVentaElectronico(const AjustesPuntoVenta& a, bool credito) {
  if (a.UnidadUsaEfc && !Recorta(a.UnidadPdv).empty()) return Recorta(a.UnidadPdv);
  // Later choices override earlier ones: the computer's setting replaces the general one, and a
  // credit setting replaces both. The business unit's value has already returned above, even for a
  // credit voucher.
  std::string pv = a.DelEquipo.empty() ? a.General : a.DelEquipo;
  if (credito && !a.Credito.empty()) pv = a.Credito;
  return pv.empty() ? pv : CuatroDigitos(pv);
}

ReglaTipoComprobante::Decision ReglaTipoComprobante::Decide(
    std::string_view codigo, const std::function<AjustesPuntoVenta()>& ajustes) {
  std::string c(codigo);
  // Only the case is changed; a code with blanks around it matches nothing and leaves TC empty.
  for (char& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  Decision d;
  if (c == "FC" || c == "NC" || c == "NCFP" || c == "ND" || c == "RM" || c == "FP" || c == "NP" ||
      c == "TKFC") {
    d.TC = c;
  } else if (c == "FC-C") {
    d.TC = "FC";
    d.EsFacturaContado = true;
  } else if (c == "FC-R" || c == "RM-F") {
    d.TC = c.substr(0, 2);
    d.EsFacturaYRemito = true;
  } else if (c == "FC-A") {
    d.TC = "FC";
    d.EsFacturaAnticipo = true;
  } else if (c == "RM-C" || c == "FP-C") {
    d.TC = c.substr(0, 2);
    d.NumeracionInterna = true;
  } else if (c == "RM-T") {
    d.TC = "RM";
    d.EsRemitoTransporte = true;
  } else if (c == "TK") {
    d.TC = "TK";
    d.EsFacturaContado = true;
    d.VentaContado = true;
  } else if (c == "EFC" || c == "ENC" || c == "END" || c == "EFCE" || c == "ENCE" || c == "ENDE") {
    // Drops the leading E and any closing one: "EFCE" gives "FC", and its length of four marks it
    // as a credit code.
    d.TC = c.substr(1, 2);
    d.Electronico = true;
    d.FacturaCredito = c.size() == 4;
    d.PuntoVenta = PuntoVentaElectronico(ajustes(), d.FacturaCredito);
    // With no point of sale found, Electronico stays set but the voucher does not count as going
    // to the authority.
    d.EsElectronica = !d.PuntoVenta.empty();
  }
  return d;
}
