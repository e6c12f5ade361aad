/*
 * Settles a voucher's letter and words the refusals for buyers it cannot name or be issued to.
 * Codes arrive as padded text, so Codigo turns them into numbers before they are compared, while
 * types and letters go through Igual. A refusal comes back as the text for the operator, and an
 * empty string means no objection. No state is kept between calls.
 */
#include "sales/validation/regla_letra_comprador.h"

#include <cctype>
#include <cstdlib>

#include "lookup/mod_global_consultas.h"
#include "voucher/ast.h"

namespace {

// A condition or document code as a number: "  80" is 80, an empty or
// non-numeric text 0.
long Codigo(std::string_view texto) {
  // Blank text becomes empty here, and the space used in its place fails the digit test, giving 0.
  // A sign gives 0 as well, while digits followed by other text count up to that text.
  std::string t(texto);
  t.erase(0, t.find_first_not_of(" \t"));
  return std::isdigit(static_cast<unsigned char>(t.empty() ? ' ' : t[0]))
             ? std::strtol(t.c_str(), nullptr, 10)
             : 0;
}

bool Igual(std::string_view a, std::string_view b) {
  std::string x(a), y(b);
  for (char& c : x) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : y) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // On blank text find_last_not_of gives npos, npos + 1 wraps to 0 and the erase leaves an empty
  // string, so blank equals empty.
  x.erase(0, x.find_first_not_of(' '));
  x.erase(x.find_last_not_of(' ') + 1);
  return x == y;
}

// Code "   2" without a name reads "de condición de IVA 2"; with a name, the code follows it in
// brackets.
std::string Condicion(const ReglaLetraComprador::Comprador& c) {
  const std::string codigo = std::to_string(Codigo(c.condicionIva));
  std::string nombre = c.nombreCondicion;
  nombre.erase(0, nombre.find_first_not_of(' '));
  nombre.erase(nombre.find_last_not_of(' ') + 1);
  return nombre.empty() ? "de condición de IVA " + codigo
                        : nombre + " (condición de IVA " + codigo + ")";
}

}  // namespace

std::string ReglaLetraComprador::Letra(std::string_view condicionEmpresa,
                                       std::string_view condicionCliente) {
  const std::string letra = ast::ObtieneLetraComprobante(condicionEmpresa, condicionCliente);
  // Only a B is turned into E, and only for buyer condition 7; other letters stand as they come.
  return letra == "B" && Codigo(condicionCliente) == 7 ? "E" : letra;
}

bool ReglaLetraComprador::SigueLaRegla(std::string_view tc) {
  return Igual(tc, "FC") || Igual(tc, "NC") || Igual(tc, "ND") || Igual(tc, "TKFC");
}

std::string ReglaLetraComprador::RechazoSinCuit(std::string_view tc, std::string_view letra,
                                                const Comprador& c) {
  if (!SigueLaRegla(tc) || !(Igual(letra, "A") || Igual(letra, "M"))) return {};
  if (Codigo(c.documentoTipo) == 80 && ModGlobalConsultas::CuitValido(c.documentoNumero)) return {};
  std::string cuenta = c.cuenta;
  cuenta.erase(0, cuenta.find_first_not_of(' '));
  cuenta.erase(cuenta.find_last_not_of(' ') + 1);
  return "Falta la CUIT del comprador: un comprobante de letra " + std::string(letra) +
         " se emite a una CUIT válida (documento tipo 80), y el cliente " + cuenta +
         " no la tiene.\r\nCargue la CUIT del cliente y vuelva a intentarlo";
}

std::string ReglaLetraComprador::RechazoRecargo(const Comprador& c, double alicuotaRecargo,
                                                bool electronico) {
  const long condicion = Codigo(c.condicionIva);
  // A rate of 0 or less charges no surcharge, so nothing is refused; a condition that cannot be
  // read is 0 and passes too.
  if ((condicion != 2 && condicion != 6) || alicuotaRecargo <= 0) return {};
  return "El comprador es " + Condicion(c) + ": su comprobante lleva el recargo de IVA, que " +
         (electronico ? std::string("la factura electrónica de AFIP no admite")
                      : std::string("el controlador fiscal no imprime")) +
         ".\r\nNo se emite: use un comprobante que no sea fiscal, o corrija la condición de IVA "
         "del cliente.";
}
