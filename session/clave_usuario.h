// ClaveUsuario: the passwords of the operators (column Password of
// TA_USUARIOS), kept as salted hashes and checked letter for letter.
//
// Stored form, one text:
//     "PBKDF2v1$" + iterations + "$" + salt (hex) + "$" + hash (hex)
// The hash is PBKDF2 with HMAC-SHA256 (OpenSSL) over the password's UTF-8
// bytes, 32 bytes long, with a random salt of 16 bytes. The prefix names
// the scheme, so a later scheme can be told apart and old values rehashed
// at the next sign-in; the iterations travel with each value.
//
// Checking: the typed text must be the password exactly (case and blanks
// included); the comparison of the hashes takes the same time wherever they
// differ.
//
// The old form: a shop's database may still hold passwords stored the old
// way, scrambled by the utility library's reversible transform (or in the
// clear, which the transform gives back unchanged). Such a value is checked
// as it always was: the transform gives the password back
// (ClsUtiles::Decodifica), compared with the typed text without regard to
// case. When it matches, the typed text is stored again as a salted hash
// (Comprueba), so the old form goes at each operator's next sign-in; a
// re-store that fails is written to the error log and the sign-in goes on.
// An empty or Null column, or one whose password is empty, matches nothing:
// an administrator sets one (pdv --set-password, GrabaClave).
//
// Nothing here logs or shows a password, a stored value or a hash.
#pragma once

#include <string>
#include <string_view>

class DB_Dll;

class ClaveUsuario {
 public:
  static constexpr std::string_view kPrefijo = "PBKDF2v1$";
  // Iterations of a new hash (stored values keep their own).
  static constexpr int kIteraciones = 100000;

  // A new stored value for `clave`, with a fresh random salt. Throws
  // ErrorEjecucion when the system gives no random bytes.
  static std::string Genera(std::string_view clave);
  // The same with a given salt (raw bytes) and iteration count (demo data,
  // tests). Throws ErrorEjecucion 5 for an empty salt or iterations below 1.
  static std::string Genera(std::string_view clave, std::string_view sal, int iteraciones);
  // True when `almacenada` is a stored value of this form for exactly `clave`.
  static bool Verifica(std::string_view clave, std::string_view almacenada);
  // True when `almacenada` has the form of a stored value (whatever its password).
  static bool EsHash(std::string_view almacenada);

  // How a typed password matches a stored value of TA_USUARIOS.
  enum class Coincidencia {
    Ninguna,        // refused
    Hash,           // a salted hash of exactly `clave`
    FormaAnterior,  // an old-form value whose password is `clave` in any case
  };
  // `clave` as the caller takes it (trimmed or not) against `almacenada`.
  [[nodiscard]] static Coincidencia Compara(std::string_view clave, std::string_view almacenada);
  // Compara, and on an old-form match stores `clave` again as a salted hash
  // on the rows of this system's users (SISTEMA 'RM512QT') named `usuario`
  // that still hold `almacenada`; a re-store that fails is written to the
  // error log under `rutina` (the user named, never a password or stored
  // value) and changes nothing of the answer. True when `clave` matches.
  [[nodiscard]] static bool Comprueba(DB_Dll& db, std::string_view usuario, std::string_view clave,
                                      std::string_view almacenada, std::string_view rutina);

  // A key the system keeps in a setting (an authorisation key): when the
  // setting holds a stored value of this form, `clave` must be its password
  // exactly; a key kept as plain text is compared trimmed and without regard
  // to case, as such keys always were. An empty key matches nothing.
  static bool CoincideClaveGuardada(std::string_view clave, std::string_view guardada);

  // Stores a new hash of `clave` for every row of TA_USUARIOS named `usuario`
  // (trimmed, compared as the database compares names) on `db`. Returns the
  // rows changed: 0 when no such user exists, -1 when the statement failed
  // (the provider's errors stay in the connection).
  static long GrabaClave(DB_Dll& db, std::string_view usuario, std::string_view clave);
  // Reads the stored value of the first TA_USUARIOS row named `usuario`
  // (trimmed). False when there is no such row or the query failed;
  // `almacenada` then is empty.
  static bool LeeAlmacenada(DB_Dll& db, std::string_view usuario, std::string& almacenada);
};
