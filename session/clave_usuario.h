// ClaveUsuario: the passwords of the operators (column Password of
// TA_USUARIOS), kept as salted hashes and checked without regard to case.
//
// Stored form, one text:
//     "PBKDF2v2$" + iterations + "$" + salt (hex) + "$" + hash (hex)
// The hash is PBKDF2 with HMAC-SHA256 (OpenSSL) over the UTF-8 bytes of the
// password in capitals (MayusculasUtf8: ASCII and the Latin-1 letters, so
// "ñ" and "Ñ", "á" and "Á" are one), 32 bytes long, with a random salt of 16
// bytes. The prefix names the scheme, so a later scheme can be told apart
// and old values rehashed at the next sign-in; the iterations travel with
// each value.
//
// Checking: the typed text, in capitals the same way, must give the stored
// hash (blanks included: what the caller trims is its choice); the
// comparison of the hashes takes the same time wherever they differ.
//
// Earlier forms, still found in a shop's database, each checked by its own
// rule and, on a match, stored again in the current form (Comprueba), so
// they go at each operator's next sign-in:
// - "PBKDF2v1$...": a hash of the password exactly as typed, checked letter
//   for letter;
// - anything else: the utility library's reversible scrambling (or the
//   password in the clear, which the transform gives back unchanged); the
//   transform gives the password back (ClsUtiles::Decodifica), compared with
//   the typed text without regard to case.
// A re-store that fails is written to the error log and the sign-in goes on.
// A Null or empty column is an empty password: an operator the shop left
// without one signs in with nothing typed, and the row stays as it is.
//
// The row of an operator: a name may have rows of several programs sharing
// the database (column SISTEMA); the one read is this system's row
// ('RM512QT'), and only when the name has none, the row of that name.
// Passwords are written on this system's rows only.
//
// Nothing here logs or shows a password, a stored value or a hash.
#pragma once

#include <string>
#include <string_view>

class DB_Dll;

class ClaveUsuario {
 public:
  static constexpr std::string_view kPrefijo = "PBKDF2v2$";
  // The hashes stored before passwords were taken in one case.
  static constexpr std::string_view kPrefijoAnterior = "PBKDF2v1$";
  // Iterations of a new hash (stored values keep their own).
  static constexpr int kIteraciones = 100000;

  // A new stored value for `clave`, with a fresh random salt. Throws
  // ErrorEjecucion when the system gives no random bytes.
  static std::string Genera(std::string_view clave);
  // The same with a given salt (raw bytes) and iteration count (demo data,
  // tests). Throws ErrorEjecucion 5 for an empty salt or iterations below 1.
  static std::string Genera(std::string_view clave, std::string_view sal, int iteraciones);
  // True when `almacenada` is a hash of `clave`: of the current form in any
  // case, of the earlier one exactly.
  static bool Verifica(std::string_view clave, std::string_view almacenada);
  // True when `almacenada` has the form of a hash, current or earlier
  // (whatever its password).
  static bool EsHash(std::string_view almacenada);

  // How a typed password matches a stored value of TA_USUARIOS.
  enum class Coincidencia {
    Ninguna,        // refused
    Hash,           // a salted hash of `clave` in any case
    HashAnterior,   // a hash of the earlier form of exactly `clave`
    FormaAnterior,  // an old-form value whose password is `clave` in any case
    SinClave,       // no password stored (Null or empty), and `clave` empty
  };
  // `clave` as the caller takes it (trimmed or not) against `almacenada`.
  [[nodiscard]] static Coincidencia Compara(std::string_view clave, std::string_view almacenada);
  // Compara, and on a match of an earlier form (HashAnterior, FormaAnterior)
  // stores `clave` again as a salted hash on the rows of this system's users
  // (SISTEMA 'RM512QT') named `usuario` that still hold `almacenada`; a
  // re-store that fails is written to the error log under `rutina` (the user
  // named, never a password or stored value) and changes nothing of the
  // answer. True when `clave` matches.
  [[nodiscard]] static bool Comprueba(DB_Dll& db, std::string_view usuario, std::string_view clave,
                                      std::string_view almacenada, std::string_view rutina);

  // A key the system keeps in a setting (an authorisation key): when the
  // setting holds a hash, `clave` must be its password (Verifica); a key kept
  // as plain text is compared trimmed and without regard to case, as such
  // keys always were. An empty key matches nothing.
  static bool CoincideClaveGuardada(std::string_view clave, std::string_view guardada);

  // Stores a new hash of `clave` on the row of this system (SISTEMA
  // 'RM512QT') named `usuario` (trimmed, compared as the database compares
  // names) on `db`; other programs' rows of that name are never written.
  // Returns the rows changed: 0 when this system has no such user, -1 when
  // the statement failed (the provider's errors stay in the connection).
  static long GrabaClave(DB_Dll& db, std::string_view usuario, std::string_view clave);
  // The query of the operator's row: every column of the TA_USUARIOS rows
  // named `usuario` (as given), this system's row first.
  [[nodiscard]] static std::string ConsultaUsuario(std::string_view usuario);
  // Reads the stored value of the operator's row named `usuario` (trimmed;
  // ConsultaUsuario), a Null read as empty. False when there is no such row
  // or the query failed; `almacenada` then is empty.
  static bool LeeAlmacenada(DB_Dll& db, std::string_view usuario, std::string& almacenada);
};
