// Operator passwords as salted hashes; see clave_usuario.h.
#include "session/clave_usuario.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <string>
#include <vector>

#include "data/db_dll.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/fallo_anotado.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

namespace {

// Genera draws this many random bytes, which become 32 hex digits in the stored text. Descompone
// takes a salt of another length too, as long as it is not empty.
constexpr size_t kLargoSal = 16;
// This is the output size of SHA-256, 64 hex digits when stored. Descompone refuses a hash of
// another length, so Verifica can compare exactly this many bytes without reading past the end.
constexpr size_t kLargoHash = 32;
// Above this a stored value is refused rather than computed (a damaged or
// hostile row must not stall the sign-in).
constexpr long kIteracionesMaximas = 10'000'000;

std::string Hex(const unsigned char* datos, size_t largo) {
  static const char* const kDigitos = "0123456789abcdef";
  std::string out;
  out.reserve(largo * 2);
  for (size_t i = 0; i < largo; ++i) {
    // The high half goes first, in the order DesdeHex reads back: byte 167 (0xA7) gives "a7".
    out.push_back(kDigitos[datos[i] >> 4]);
    out.push_back(kDigitos[datos[i] & 0x0F]);
  }
  return out;
}

// Gives 0 to 15, or -1 for a character that is not a hex digit. Capitals are read as well, though
// Hex writes small letters.
int DigitoHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Empty text and an odd number of digits are refused. On a bad digit `out` keeps the bytes read
// before it, so it may be used only when the result is true.
bool DesdeHex(std::string_view texto, std::vector<unsigned char>& out) {
  if (texto.empty() || texto.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < texto.size(); i += 2) {
    const int a = DigitoHex(texto[i]), b = DigitoHex(texto[i + 1]);
    if (a < 0 || b < 0) return false;
    out.push_back(static_cast<unsigned char>(a * 16 + b));
  }
  return true;
}

// Filled by Descompone and meaningful only when that returns true, since a refused value can leave
// some fields already set.
struct Partes {
  bool anterior = false;  // of the earlier form (the password as typed)
  long iteraciones = 0;
  std::vector<unsigned char> sal, hash;
};

// Takes a stored value apart; false when it is not a hash of either form.
bool Descompone(std::string_view almacenada, Partes& p) {
  std::string_view resto;
  if (almacenada.substr(0, ClaveUsuario::kPrefijo.size()) == ClaveUsuario::kPrefijo) {
    resto = almacenada.substr(ClaveUsuario::kPrefijo.size());
    p.anterior = false;
  } else if (almacenada.substr(0, ClaveUsuario::kPrefijoAnterior.size()) ==
             ClaveUsuario::kPrefijoAnterior) {
    resto = almacenada.substr(ClaveUsuario::kPrefijoAnterior.size());
    p.anterior = true;
  } else {
    return false;
  }
  // What follows the prefix is "iterations$salt$hash", the last two in hex. A third "$" would fall
  // into the hash text and be refused there as a bad digit.
  const size_t s1 = resto.find('$');
  if (s1 == std::string_view::npos) return false;
  const size_t s2 = resto.find('$', s1 + 1);
  if (s2 == std::string_view::npos) return false;
  const std::string_view iter = resto.substr(0, s1);
  auto [fin, ec] = std::from_chars(iter.data(), iter.data() + iter.size(), p.iteraciones);
  // The number must take up the whole field: "1000x" stops at the "x" and is refused, and so is an
  // empty field.
  if (ec != std::errc() || fin != iter.data() + iter.size()) return false;
  if (p.iteraciones < 1 || p.iteraciones > kIteracionesMaximas) return false;
  if (!DesdeHex(resto.substr(s1 + 1, s2 - s1 - 1), p.sal)) return false;
  if (!DesdeHex(resto.substr(s2 + 1), p.hash)) return false;
  return p.hash.size() == kLargoHash;
}

// The text a hash of the current form is taken over: the password in
// capitals, as the system compares texts without regard to case.
std::string EnUnCaso(std::string_view clave) { return MayusculasUtf8(clave); }

// PBKDF2 with HMAC-SHA-256: the same text, salt and iterations always give the same bytes, which
// is what lets Verifica recompute a stored hash. The iterations are narrowed to int, so they must
// fit in one.
std::vector<unsigned char> Deriva(std::string_view clave, const unsigned char* sal, size_t largoSal,
                                  long iteraciones) {
  std::vector<unsigned char> out(kLargoHash);
  if (PKCS5_PBKDF2_HMAC(clave.data(), static_cast<int>(clave.size()), sal,
                        static_cast<int>(largoSal), static_cast<int>(iteraciones), EVP_sha256(),
                        static_cast<int>(out.size()), out.data()) != 1)
    throw ErrorEjecucion(5, "No se pudo calcular la clave", "ClaveUsuario");
  return out;
}

}  // namespace

// Each call draws a new salt, so the same password gives a different text every time. Results can
// be checked only with Verifica, not by comparing two of them.
std::string ClaveUsuario::Genera(std::string_view clave) {
  unsigned char sal[kLargoSal];
  if (RAND_bytes(sal, sizeof sal) != 1)
    throw ErrorEjecucion(5, "No se pudo generar una clave aleatoria", "ClaveUsuario");
  return Genera(clave, std::string_view(reinterpret_cast<const char*>(sal), sizeof sal),
                kIteraciones);
}

// The salt is raw bytes, not hex. Keep `iteraciones` within kIteracionesMaximas, or Descompone
// will not accept the text produced here.
std::string ClaveUsuario::Genera(std::string_view clave, std::string_view sal, int iteraciones) {
  if (sal.empty() || iteraciones < 1)
    throw ErrorEjecucion(5, "Llamada a procedimiento o argumento no válidos", "ClaveUsuario");
  const auto* bytesSal = reinterpret_cast<const unsigned char*>(sal.data());
  const std::vector<unsigned char> hash =
      Deriva(EnUnCaso(clave), bytesSal, sal.size(), iteraciones);
  return std::string(kPrefijo) + std::to_string(iteraciones) + "$" + Hex(bytesSal, sal.size()) +
         "$" + Hex(hash.data(), hash.size());
}

// Hashes the typed password again with the salt and iterations held in the stored value. The
// earlier form is checked as typed, so case matters there; the current form ignores it.
bool ClaveUsuario::Verifica(std::string_view clave, std::string_view almacenada) {
  Partes p;
  if (!Descompone(texto_sesion::Recorta(almacenada), p)) return false;
  const std::vector<unsigned char> calculado = Deriva(
      p.anterior ? std::string(clave) : EnUnCaso(clave), p.sal.data(), p.sal.size(), p.iteraciones);
  // The time this comparison takes does not depend on where the bytes first differ.
  return CRYPTO_memcmp(calculado.data(), p.hash.data(), kLargoHash) == 0;
}

// Looks at the form alone; no hash is computed, so the call is cheap whatever the iterations.
bool ClaveUsuario::EsHash(std::string_view almacenada) {
  Partes p;
  return Descompone(texto_sesion::Recorta(almacenada), p);
}

// Tries the forms in order: nothing stored, a hash, then the text that Decodifica gives back. The
// result also says which form matched, and Comprueba uses that to decide whether to rewrite the
// row.
ClaveUsuario::Coincidencia ClaveUsuario::Compara(std::string_view clave,
                                                 std::string_view almacenada) {
  const std::string guardada = texto_sesion::Recorta(almacenada);
  // No password stored: the empty password.
  const auto vacia = [&] { return clave.empty() ? Coincidencia::SinClave : Coincidencia::Ninguna; };
  if (guardada.empty()) return vacia();
  Partes p;
  if (Descompone(guardada, p)) {
    if (!Verifica(clave, guardada)) return Coincidencia::Ninguna;
    return p.anterior ? Coincidencia::HashAnterior : Coincidencia::Hash;
  }
  const std::string anterior = gUtil().Decodifica(guardada);
  // A value that decodes to nothing counts as no password, so only an empty one matches it.
  if (anterior.empty()) return vacia();
  if (!IgualesSinCaso(clave, anterior)) return Coincidencia::Ninguna;
  return Coincidencia::FormaAnterior;
}

// Once the password matches, the result is true even if the rewrite in the current form fails;
// that failure only goes to the error log.
bool ClaveUsuario::Comprueba(DB_Dll& db, std::string_view usuario, std::string_view clave,
                             std::string_view almacenada, std::string_view rutina) {
  const Coincidencia c = Compara(clave, almacenada);
  if (c == Coincidencia::Ninguna) return false;
  if (c != Coincidencia::FormaAnterior && c != Coincidencia::HashAnterior) return true;
  const std::string nueva = Genera(clave);
  // The old value in the WHERE keeps a password changed since it was read from being overwritten.
  // It must therefore be `almacenada` exactly as read, not trimmed.
  const std::string sql = "UPDATE TA_USUARIOS SET Password = " + DB_Dll::SQLValue(nueva) +
                          " WHERE NOMBRE = " + DB_Dll::SQLValue(texto_sesion::Recorta(usuario)) +
                          " AND SISTEMA = 'RM512QT' AND Password = " + DB_Dll::SQLValue(almacenada);
  if (db.EjecutaConsultaSQL(sql) && db.gCnn.Errors.Count() == 0) return true;
  ErrorInfo error = db.gCnn.Errors.Count() > 0
                        ? ErrorInfo{db.gCnn.Errors(0).Number, db.gCnn.Errors(0).Description,
                                    db.gCnn.Errors(0).Source}
                        : db.ErrorUltimaEjecucion();
  // The provider's text may quote the statement's values: it is left out
  // when it holds the password or either stored value.
  std::string detalle = texto_sesion::Recorta(error.Description);
  for (std::string_view secreto : {clave, almacenada, std::string_view(nueva)}) {
    const std::string s = texto_sesion::Recorta(secreto);
    if (!s.empty() && texto_sesion::PosicionSinCaso(detalle, s) != std::string::npos)
      detalle.clear();
  }
  error.Description = "No se pudo guardar la contraseña del usuario " +
                      texto_sesion::Recorta(usuario) + " con el formato actual" +
                      (detalle.empty() ? std::string() : ": " + detalle);
  if (error.Number == 0) error.Number = 5;
  AnotaFallo(error, std::string(rutina), ModGlobal::ArchivoLogErrores());
  // Later code that tests the connection's error count, as GrabaClave does, would otherwise take
  // this failure for its own.
  if (db.gCnn.Errors.Count() > 0) db.gCnn.Errors.Clear();
  return true;
}

// Unlike Compara, a blank stored value matches nothing, not even an empty password, and text that
// is not a hash is compared directly without Decodifica.
bool ClaveUsuario::CoincideClaveGuardada(std::string_view clave, std::string_view guardada) {
  const std::string g = texto_sesion::Recorta(guardada);
  if (g.empty()) return false;
  if (EsHash(g)) return Verifica(clave, g);
  return IgualesSinCaso(texto_sesion::Recorta(clave), g);
}

// Returns the number of rows changed, 0 when no row fits the user, or -1 when the database reports
// a failure.
long ClaveUsuario::GrabaClave(DB_Dll& db, std::string_view usuario, std::string_view clave) {
  const std::string sql = "UPDATE TA_USUARIOS SET Password = " + DB_Dll::SQLValue(Genera(clave)) +
                          " WHERE NOMBRE = " + DB_Dll::SQLValue(texto_sesion::Recorta(usuario)) +
                          " AND SISTEMA = 'RM512QT'";
  long afectadas = 0;
  if (!db.EjecutaConsultaSQL(sql, &afectadas) || db.gCnn.Errors.Count() > 0) return -1;
  return afectadas;
}

// The name may have rows under several values of SISTEMA. The 'RM512QT' row sorts first, so a
// caller reading one row gets it when it exists and another one otherwise.
std::string ClaveUsuario::ConsultaUsuario(std::string_view usuario) {
  return "SELECT * FROM TA_USUARIOS WHERE NOMBRE = " + DB_Dll::SQLValue(usuario) +
         " ORDER BY CASE WHEN SISTEMA = 'RM512QT' THEN 0 ELSE 1 END";
}

// False means no row could be read. A row with a null password gives true and an empty
// `almacenada`, which Compara treats as no password.
bool ClaveUsuario::LeeAlmacenada(DB_Dll& db, std::string_view usuario, std::string& almacenada) {
  almacenada.clear();
  Recordset rs;
  db.AbrirRecordset(ConsultaUsuario(texto_sesion::Recorta(usuario)), rs, nullptr,
                    ad::OpenForwardOnly, ad::LockReadOnly);
  if (rs.State() == ad::StateClosed || rs.Eof()) {
    db.CierraRecordset(rs);
    return false;
  }
  const Variant v = rs("Password").Value();
  if (!v.IsNull()) almacenada = v.ComoTexto();
  db.CierraRecordset(rs);
  return true;
}
