// The card values of a card payment: the magnetic stripe as the card reader
// types it, a card number typed by hand, and the masked form in which a card
// number is kept.
//
// The reader types track 1 as "%B<number>&<name>&<data>" (the keyboard maps
// the field separator "^" to "&"; both are taken). A card number is kept
// whole while it is typed, 13 to 19 digits, and leaves the card dialog only
// masked: its first six and last four digits, the rest as "*". Nothing that
// stores or prints a payment line ever sees the whole number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace datos_tarjeta {

// Whether the text is a stripe read: it begins with "%b" (either case).
bool EsBanda(std::string_view texto);

struct Banda {
  std::string numero;   // the card number
  std::string titular;  // the cardholder's name ("" when the stripe has none)
};
// The number and name of a stripe text: the number is what comes before
// the first separator, the name what follows it up to the next one. Nothing
// when the text is no stripe, or fewer than two characters come before a
// separator (a read cut short).
std::optional<Banda> LeeBanda(std::string_view texto);

// A card number typed by hand: blanks and dashes between the digit groups
// are dropped. The error message for the operator, or "" when the number is
// good (13 to 19 digits); `numero` receives the digits.
std::string ValidaNumero(std::string_view texto, std::string& numero);

// The number kept: first six and last four digits, the rest "*". A text
// that is not a whole card number (fewer than 13 digits, or not only digits)
// is returned as it is: placeholders such as "1" are not numbers.
std::string Enmascara(std::string_view numero);

// Whether the text is a masked card number as Enmascara writes it.
bool EsEnmascarado(std::string_view texto);

}  // namespace datos_tarjeta
