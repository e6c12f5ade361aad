// Rt_Tarjetas: card issuers. A card read by the magnetic-card reader (which
// types the stripe into the payment code box) is told by its issuer: the
// first digits of the card number, kept as prefixes (EMISOR) of the table
// TA_TARJETAS, each with the card account (CUENTA, a code of MA_CUENTAS)
// that payments by that issuer go to.
//
// Stripe texts: track 1 "%B<number>^<name>^<data>?" or track 2
// ";<number>=<data>?"; the reader may also give the number alone. The
// number part is the run of digits after the start sentinel, and a read is
// whole only when the field separator (^ or =) follows it or the text is all
// digits: a stripe read half (the reader stopped inside the number) names no
// issuer.
#pragma once

#include <string>
#include <string_view>

class Rt_Tarjetas {
 public:
  // Normalises `Banda` (sentinels and blanks off; written back), gives the
  // first seven digits of the card number in `Numero`, and finds the issuer
  // whose prefix is the longest that begins the number: its account in
  // `Cuenta` and that account's short code (CODIGOOPCIONAL) in `Codigo`.
  // `Codigo` is empty when no issuer matches (or the read is not whole).
  // Reads gDB(); a failing query throws ErrorEjecucion to the caller.
  static void IdentificaTarjetaPorBanda(std::string& Banda, std::string& Numero,
                                        std::string& Cuenta, std::string& Codigo);
  // Records `Prefijo` (the first digits of a card number) as an issuer of
  // `Cuenta`: a new row, or the account of an existing prefix changed.
  // Nothing for an empty prefix. Writes through gDB(), which reports a
  // refused statement itself; false when it was not written.
  static bool RegistraEmisor(std::string_view Prefijo, std::string_view Cuenta);
  // The card number part of a stripe text; empty when the read is not whole.
  static std::string NumeroDeBanda(std::string_view banda);
};
