// The maker's utility class: small text and number helpers, credential
// scrambling and the library's own error box.
#include "platform/cls_utiles.h"

#include <random>

#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/regional.h"
#include "platform/reporte_error.h"
#include "platform/rutas.h"
#include "platform/texto_comun.h"

namespace {

bool EsBlanco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Recorta(std::string_view t) { return RecortaVista(t, kEspaciosYTabs); }

// An empty text gives false, so CompletaCodigo leaves a blank code blank and VerificaNumeroCuenta
// treats a blank id as text.
bool SoloDigitos(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

// The characters of a UTF-8 text, each as its own byte string.
std::vector<std::string> Caracteres(std::string_view t) {
  std::vector<std::string> r;
  size_t i = 0;
  while (i < t.size()) {
    std::string uno = Utf8Izquierda(t.substr(i), 1);
    // Keeps the loop moving: an empty piece would leave i where it is and the loop would not end.
    if (uno.empty()) uno = std::string(1, t[i]);
    r.push_back(uno);
    i += uno.size();
  }
  return r;
}

// Shared by Reemplaza and ReemplazaMarca, which differ in `busca`: it gives the first match at or
// after a position, or npos. The text between matches is copied and i jumps past the match in the
// source, so inserted text is not searched: "a" replaced by "aa" in "aba" gives "aabaa".
template <typename Busca>
std::string ReemplazaCon(std::string_view texto, std::string_view buscado,
                         std::string_view reemplazo, Busca busca) {
  // An empty search text would match at i without moving it, and the loop would not end.
  if (buscado.empty()) return std::string(texto);
  std::string r;
  size_t i = 0;
  for (;;) {
    size_t p = busca(texto, buscado, i);
    if (p == std::string_view::npos) break;
    r.append(texto.substr(i, p - i));
    r.append(reemplazo);
    i = p + buscado.size();
  }
  // i is at most texto.size() here, so substr does not throw; after a match that ends the text it
  // adds nothing.
  r.append(texto.substr(i));
  return r;
}

char MinusculaAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Folds ASCII letters only, so a match is as long in bytes as `b`, which ReemplazaCon relies on
// when it skips buscado.size() bytes. Letters outside ASCII must match exactly.
size_t BuscaSinCasoAscii(std::string_view t, std::string_view b, size_t desde) {
  if (b.size() > t.size()) return std::string_view::npos;
  for (size_t i = desde; i + b.size() <= t.size(); ++i) {
    size_t k = 0;
    while (k < b.size() && MinusculaAscii(t[i + k]) == MinusculaAscii(b[k])) ++k;
    if (k == b.size()) return i;
  }
  return std::string_view::npos;
}

// --- credential scrambling ---

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Three bytes make 24 bits, written as four letters of 6 bits, highest first. There is no "="
// padding: one byte left over gives two letters and two give three, with the unused low bits zero.
// DesdeBase64Url works out the length from the letters alone.
std::string Base64Url(const std::string& b) {
  std::string r;
  size_t i = 0;
  while (i + 2 < b.size()) {
    uint32_t v = static_cast<uint8_t>(b[i]) << 16 | static_cast<uint8_t>(b[i + 1]) << 8 |
                 static_cast<uint8_t>(b[i + 2]);
    for (int k = 18; k >= 0; k -= 6) r += kBase64[(v >> k) & 63];
    i += 3;
  }
  size_t resto = b.size() - i;
  if (resto > 0) {
    uint32_t v = static_cast<uint8_t>(b[i]) << 16;
    if (resto == 2) v |= static_cast<uint8_t>(b[i + 1]) << 8;
    r += kBase64[(v >> 18) & 63];
    r += kBase64[(v >> 12) & 63];
    if (resto == 2) r += kBase64[(v >> 6) & 63];
  }
  return r;
}

bool DesdeBase64Url(std::string_view t, std::string& out) {
  out.clear();
  uint32_t acum = 0;
  int bits = 0;
  for (char c : t) {
    const char* p = c ? std::char_traits<char>::find(kBase64, 64, c) : nullptr;
    if (!p) return false;
    // Old bits are not cleared; they fall off the top of the unsigned value. At most 12 bits are
    // pending, so 32 are enough.
    acum = (acum << 6) | static_cast<uint32_t>(p - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acum >> bits) & 0xFF);
    }
  }
  // Whole groups leave 0 bits, two trailing letters leave 4 and three leave 2. One trailing letter
  // leaves 6, too few for a byte.
  return bits < 6;  // a lone trailing character is not valid
}

// Advances `estado` through the reference, so successive calls give successive 64-bit blocks of
// the keystream. The unsigned sums and products are meant to wrap at 64 bits.
uint64_t SplitMix(uint64_t& estado) {
  uint64_t z = (estado += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// XOR undoes itself, so the same call with the same nonce both scrambles and restores. The
// constants and the byte order are part of the stored format: changing them makes values already
// saved unreadable. One block serves eight bytes, lowest first, so byte 10 uses bits 16 to 23 of
// the second block.
void Mezcla(std::string& datos, uint32_t nonce) {
  uint64_t estado = 0x5044563150445631ULL ^ (static_cast<uint64_t>(nonce) * 0x100000001B3ULL);
  uint64_t bloque = 0;
  for (size_t i = 0; i < datos.size(); ++i) {
    if (i % 8 == 0) bloque = SplitMix(estado);
    datos[i] = static_cast<char>(datos[i] ^ static_cast<char>(bloque >> (8 * (i % 8))));
  }
}

// A 32-bit FNV-1a hash with its two halves folded together by XOR. It is taken over the clear
// text, so Decodifica must unscramble before it can compare.
uint16_t Control(std::string_view t) {
  uint32_t h = 2166136261u;
  for (char c : t) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return static_cast<uint16_t>(h ^ (h >> 16));
}

}  // namespace

std::string ClsUtiles::NuloATexto(const Variant& valor) const { return valor.ComoTexto(); }

TipoImporte ClsUtiles::TextoAMoneda(std::string_view texto) const {
  auto v = Regional::LeeImporte(texto);
  return v ? *v : TipoImporte();
}

double ClsUtiles::TextoADoble(std::string_view texto) const {
  auto v = Regional::LeeDoble(texto);
  return v ? *v : 0.0;
}

int32_t ClsUtiles::TextoALargo(std::string_view texto) const {
  auto v = Regional::LeeEntero(texto);
  if (!v) {
    // LeeEntero gives no value both for a text that is no number and for a number it cannot hold.
    // If LeeDoble still reads it, it is a number that is too large, which must not pass silently
    // as 0.
    if (Regional::LeeDoble(texto))
      throw ErrorEjecucion(errnum::Overflow, "Desbordamiento", "ClsUtiles");
    return 0;
  }
  // Checked on the wider value before the cast: 2147483647 passes and 2147483648 throws.
  if (*v > INT32_MAX || *v < INT32_MIN)
    throw ErrorEjecucion(errnum::Overflow, "Desbordamiento", "ClsUtiles");
  return static_cast<int32_t>(*v);
}

int16_t ClsUtiles::TextoAEntero(std::string_view texto) const {
  // A number beyond 32 bits already throws here; the test below catches the rest, from 32768 up
  // and from -32769 down.
  int32_t v = TextoALargo(texto);
  if (v > INT16_MAX || v < INT16_MIN)
    throw ErrorEjecucion(errnum::Overflow, "Desbordamiento", "ClsUtiles");
  return static_cast<int16_t>(v);
}

bool ClsUtiles::EsNumerico(std::string_view texto) const {
  const size_t i = texto.find_first_not_of(" \t");
  // A blank text is refused before LeeDoble is asked, because the conversions accept it as 0.
  return i != std::string_view::npos && Regional::LeeDoble(texto).has_value();
}

std::string ClsUtiles::AgregaBarra(std::string_view ruta) const {
  if (ruta.empty()) return {};
  // All trailing separators go before one is added. The root "/" is stripped to nothing and comes
  // back as "/".
  std::string r = NormalizaRuta(ruta);
  while (!r.empty() && r.back() == '/') r.pop_back();
  return r + "/";
}

void ClsUtiles::DescomponeRuta(std::string_view ruta, std::string& carpeta, std::string& nombre,
                               std::string& extension) const {
  // The dot is looked for after the last separator, so one in a folder name is no extension:
  // "a.b/c" gives "a.b/", "c" and "". The last dot counts: "x.tar.gz" gives "x.tar" and "gz".
  // `ruta` must not view any of the output strings, since they are written while it is still being
  // read.
  size_t corte = ruta.find_last_of("/\\");
  carpeta = corte == std::string_view::npos ? "" : std::string(ruta.substr(0, corte + 1));
  std::string_view resto = corte == std::string_view::npos ? ruta : ruta.substr(corte + 1);
  size_t punto = resto.rfind('.');
  if (punto == std::string_view::npos) {
    nombre = std::string(resto);
    extension.clear();
  } else {
    nombre = std::string(resto.substr(0, punto));
    extension = std::string(resto.substr(punto + 1));
  }
}

std::string ClsUtiles::QuitaCaracteres(std::string_view texto, std::string_view c1,
                                       std::string_view c2, std::string_view c3) const {
  // Single ASCII characters (the usual call, an apostrophe) are taken out
  // byte by byte: no byte of a multi-byte UTF-8 character is ASCII.
  const auto ascii = [](std::string_view c) {
    return c.size() <= 1 && (c.empty() || static_cast<unsigned char>(c[0]) < 0x80);
  };
  if (ascii(c1) && ascii(c2) && ascii(c3)) {
    std::string r;
    r.reserve(texto.size());
    for (char b : texto)
      if ((c1.empty() || b != c1[0]) && (c2.empty() || b != c2[0]) && (c3.empty() || b != c3[0]))
        r += b;
    return r;
  }
  // Here an argument may hold several characters, and each is removed on its own wherever it
  // stands: "áé" takes out á and é, not just the pair. Comparing whole characters keeps a byte
  // shared by two letters from matching.
  std::vector<std::string> quitar;
  for (std::string_view c : {c1, c2, c3})
    for (std::string& uno : Caracteres(c)) quitar.push_back(std::move(uno));
  if (quitar.empty()) return std::string(texto);
  std::string r;
  for (const std::string& uno : Caracteres(texto)) {
    bool fuera = false;
    for (const std::string& q : quitar) fuera = fuera || q == uno;
    if (!fuera) r += uno;
  }
  return r;
}

std::string ClsUtiles::Reemplaza(std::string_view texto, std::string_view buscado,
                                 std::string_view reemplazo) const {
  return ReemplazaCon(
      texto, buscado, reemplazo,
      [](std::string_view t, std::string_view b, size_t i) { return t.find(b, i); });
}

std::string ClsUtiles::ReemplazaMarca(std::string_view sentencia, std::string_view marca,
                                      std::string_view valor) const {
  return ReemplazaCon(sentencia, marca, valor, BuscaSinCasoAscii);
}

int ClsUtiles::CuentaElementos(std::string_view texto) const {
  int n = 0;
  bool enPalabra = false;
  for (char c : texto) {
    if (EsBlanco(c)) {
      enPalabra = false;
    } else if (!enPalabra) {
      // A word is counted at its first character, so runs of blanks add nothing: "  a  bc " gives
      // 2.
      enPalabra = true;
      ++n;
    }
  }
  return n;
}

std::string ClsUtiles::CompletaCodigo(std::string_view codigo, int ancho) const {
  std::string_view c = Recorta(codigo);
  // The width is tested before the cast, since a negative one would become a huge unsigned size.
  // For digits, bytes and characters are the same count: "12" at width 4 gets 4 - 2 = 2 blanks.
  if (SoloDigitos(c) && ancho > 0 && c.size() < static_cast<size_t>(ancho))
    return std::string(static_cast<size_t>(ancho) - c.size(), ' ') + std::string(c);
  return std::string(c);
}

std::string ClsUtiles::AlineaIzquierda(std::string_view texto, int ancho) const {
  if (ancho <= 0) return {};
  size_t n = static_cast<size_t>(ancho);
  // Counted in characters, not bytes: "ñ" at width 3 gets two blanks, four bytes in all.
  size_t largo = Utf8Largo(texto);
  if (largo >= n) return Utf8Izquierda(texto, n);
  return std::string(texto) + std::string(n - largo, ' ');
}

bool ClsUtiles::EstaEnLista(const Variant& valor, const std::vector<Variant>& lista) const {
  auto clave = [](const Variant& v) {
    std::string t = v.ComoTexto();
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  for (const Variant& e : lista) {
    if (valor.Tipo() == Variant::Text || e.Tipo() == Variant::Text) {
      // A text matches only another text: the number 5 is not found in a list that holds "5".
      // Leading blanks still count.
      if (valor.Tipo() == e.Tipo() && IgualesSinCaso(clave(valor), clave(e))) return true;
    } else if (valor == e) {
      return true;
    }
  }
  return false;
}

std::string ClsUtiles::ValorATexto(std::string_view texto) const {
  while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
  return std::string(texto);
}

std::string ClsUtiles::LimpiaTexto(std::string_view texto) const {
  std::string r;
  for (char c : texto) {
    unsigned char u = static_cast<unsigned char>(c);
    // Filtering byte by byte cannot split a character, because the bytes of a multi-byte UTF-8
    // character are 0x80 or above.
    if (u < 0x20 || u == 0x7F || c == '\'' || c == '"') continue;
    r += c;
  }
  return r;
}

std::string ClsUtiles::FechaSQL(std::string_view fecha) const {
  auto f = Fecha::Lee(fecha);
  if (!f) return std::string(fecha);
  // A time of exactly midnight counts as no time, so "00:00:00" is dropped from the result.
  return f->SegundosDelDia() == 0 ? f->TextoFecha() : f->TextoFechaHora();
}

void ClsUtiles::VerificaNumeroCuenta(std::string_view cuenta, bool& relleno) const {
  relleno = !SoloDigitos(Recorta(cuenta));
}

bool ClsUtiles::PideFecha(std::string& fecha) const {
  std::string propuesta = fecha;
  for (int intento = 0; intento < 3; ++intento) {
    bool cancelado = false;
    std::string t =
        Prompt().InputBox("Ingrese la fecha (dd/mm/aaaa):", "Fecha", propuesta, &cancelado);
    if (cancelado) return false;
    if (auto f = Fecha::Lee(t)) {
      fecha = f->TextoFecha();
      return true;
    }
    Prompt().MsgBox("La fecha ingresada no es válida.", msg::OKOnly | msg::Exclamation,
                    "Aviso al operador");
    // The rejected text becomes the next proposal, so the operator can correct it; `fecha` is not
    // touched. After the third failure the result is false, the same as for a cancel.
    propuesta = t;
  }
  return false;
}

void ClsUtiles::RelojArena(bool activo) {
  // The state is set before the handler runs, so a handler that asks RelojArenaActivo sees the new
  // value. An empty handler is skipped, as calling it would throw.
  reloj_arena_ = activo;
  if (manejador_reloj_) manejador_reloj_(activo);
}

void ClsUtiles::FijaManejadorRelojArena(std::function<void(bool)> manejador) {
  manejador_reloj_ = std::move(manejador);
}

// An empty text stays empty, without a prefix. Text already scrambled is not detected: scrambling
// twice needs Decodifica twice. Five bytes of text give 4 + 5 + 2 = 11 raw bytes, so 15 letters
// after the prefix.
std::string ClsUtiles::Codifica(std::string_view texto) const {
  if (texto.empty()) return {};
  std::random_device azar;
  uint32_t nonce = azar();
  std::string datos(texto);
  Mezcla(datos, nonce);
  uint16_t control = Control(texto);
  std::string crudo;
  // Nonce and check go lowest byte first, whatever the machine's byte order; Decodifica reads them
  // back the same way.
  for (int k = 0; k < 4; ++k) crudo += static_cast<char>(nonce >> (8 * k));
  crudo += datos;
  crudo += static_cast<char>(control & 0xFF);
  crudo += static_cast<char>(control >> 8);
  return std::string(kPrefijoCodificado) + Base64Url(crudo);
}

std::string ClsUtiles::Decodifica(std::string_view texto) const {
  if (texto.substr(0, kPrefijoCodificado.size()) != kPrefijoCodificado) return std::string(texto);
  std::string crudo;
  // Six bytes are the nonce and the check around an empty text. With fewer, the size subtraction
  // below would wrap.
  if (!DesdeBase64Url(texto.substr(kPrefijoCodificado.size()), crudo) || crudo.size() < 6)
    return std::string(texto);
  uint32_t nonce = 0;
  for (int k = 0; k < 4; ++k)
    nonce |= static_cast<uint32_t>(static_cast<uint8_t>(crudo[k])) << (8 * k);
  std::string datos = crudo.substr(4, crudo.size() - 6);
  Mezcla(datos, nonce);
  uint16_t control = static_cast<uint16_t>(static_cast<uint8_t>(crudo[crudo.size() - 2]) |
                                           static_cast<uint8_t>(crudo[crudo.size() - 1]) << 8);
  // A wrong check means the text was altered or merely begins with the prefix, so the input is
  // given back as it came.
  if (Control(datos) != control) return std::string(texto);
  return datos;
}

int ClsUtiles::TratamientoError(const ErrorInfo& error, std::string_view rutina,
                                int botones) const {
  std::string texto =
      "Ha ocurrido el Siguiente Error (" + std::to_string(error.Number) + ") " + error.Description;
  std::string titulo;
  if (!error.Source.empty()) titulo = error.Source + " - ";
  if (!rutina.empty()) titulo += std::string(rutina) + " ";
  titulo += "Aviso al operador!!!";
  const int respuesta = Prompt().MsgBox(texto, botones, titulo);
  AnotaRespuestaError(respuesta);
  return respuesta;
}

ClsUtiles& gUtil() {
  // Built on the first call and then shared, so the busy state and its handler are common to all
  // callers of gUtil.
  static ClsUtiles instancia;
  return instancia;
}
