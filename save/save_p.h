// Helpers shared by the files of the save folder (private to save/): the
// statement list, literals and code fitting.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tipo_importe.h"

class clsTotales;

namespace save_p {

// Stores `sentencia` in the list's last entry and grows the list by one.
void Agrega(std::vector<std::string>& lista, std::string sentencia);
// The SQL literal of a text (apostrophes doubled) and of an amount.
std::string Q(std::string_view texto);
std::string N(TipoImporte importe);
std::string N(double valor);
// A whole number with `digitos` digits, zeros in front ("0001").
std::string Ceros(int64_t numero, int digitos);
// A code trimmed and fitted to `ancho`.
std::string Ajusta(std::string_view codigo, int ancho = 4);
bool Iguales(std::string_view a, std::string_view b);
// Whether the trimmed `tipo` is one of `lista` (no case).
bool Es(std::string_view tipo, std::initializer_list<const char*> lista);
// A setting of TA_CONFIGURACION trimmed ("" when missing).
std::string Cfg(std::string_view clave);
// Whether a transaction is open on the main connection.
bool EnTransaccion();
// Whether the balances are kept for a central server (the session flag of
// the look-ups).
bool SaldosDesdeCentral();

// An amount rounded to the cent, half away from zero (the figure an entry
// row or an application stores).
TipoImporte Centavos(TipoImporte importe);

// The voucher's VAT of each rate in cents, so that with its nets, its
// surcharge VAT and its internal taxes, each in cents, it adds up to the
// voucher's exact sum in cents: a net and a VAT that each end in half a
// cent (5.168,595 and 1.085,405) would otherwise both round up, the header
// and the VAT book a cent over the total and the entry a cent apart. The
// cent goes to the largest VAT; a difference beyond one cent is not
// rounding, and each VAT stays its own.
struct IvaEnCentavos {
  TipoImporte iva, iva2, iva3;
};
IvaEnCentavos IvaDelComprobante(const clsTotales& t);

// The voucher's net without VAT, one figure for the header (its three
// subtotals and `Importe_S_IVA`), the sales rows of its entry and what it
// applies. The lines' subtotals are kept at four decimals while each VAT
// rate's net (`NetoGravado`, `NetoNoGravado`), which the VAT book and the
// authority receive, is rounded to the cent, so the two may differ by the
// rounding: the subtotals are then taken to the cent and the largest takes
// that difference, so they add up to the rates' nets and the total is their
// net, VAT and taxes. With a discount on the totals (the rates' nets are
// after it, the subtotals before) or no rates' nets, the subtotals as they
// are.
struct NetoComprobante {
  TipoImporte Servicios, Repuestos, Otros;
  bool AlCentavo = false;  // taken to the rates' nets
  TipoImporte Neto() const { return Servicios + Repuestos + Otros; }
};
// `alImpreso`: the rates' nets are the fiscal printer's, to which the voucher
// was adjusted: the subtotals (before the discounts) follow them, however
// many cents apart.
NetoComprobante NetoDe(const clsTotales& totales, bool alImpreso = false);
// The voucher's net after its general discounts, the net its VAT share is
// taken over (its total over this net): the stored NetoGravado plus
// NetoNoGravado when a discount was given, its net otherwise.
TipoImporte NetoDescontado(const clsTotales& totales);

// The INSERT of one MV_APLICACION row: the applying voucher (type, 13-character
// key) applies the other one with `importe`. With `seImprimeConElRecibo` the
// row carries the applying voucher as its print key (TC_PRINT,
// IDCOMPROBANTE_PRINT), so that voucher's receipt lists what it paid.
std::string Aplicacion(std::string_view cuenta, std::string_view tc, std::string_view clave,
                       std::string_view tcOrigen, std::string_view claveOrigen, TipoImporte importe,
                       bool seImprimeConElRecibo = false);

}  // namespace save_p
