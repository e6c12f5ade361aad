// Frame assembly and reading of the scale's reply.
#include "devices/trama_balanza.h"

namespace {

// Characters of a UTF-8 text (the port hands text over as UTF-8).
size_t CuentaCaracteres(std::string_view t) {
  size_t n = 0;
  for (unsigned char c : t) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

// The most bytes a frame can take: ten characters of four bytes each. A
// buffer longer than that without a whole frame is line noise.
constexpr size_t kBytesMaximos = 40;

bool EsDigito(unsigned char c) { return c >= '0' && c <= '9'; }
bool EsLetra(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The control characters a scale frames its reply with: STX, ETX, tab, LF, CR.
bool EsControlDeTrama(unsigned char c) {
  return c == 0x02 || c == 0x03 || c == '\t' || c == '\n' || c == '\r';
}
bool EsRelleno(unsigned char c) { return EsControlDeTrama(c) || c == ' ' || EsLetra(c); }

}  // namespace

size_t TramaBalanza::Caracteres() const { return caracteres_; }

size_t TramaBalanza::LargoTrama(std::string_view buffer) {
  const size_t menos = buffer.find('-');
  return menos != std::string_view::npos && menos >= 1 ? 10 : 9;
}

std::optional<TramaBalanza::Lectura> TramaBalanza::Agrega(std::string_view recibido) {
  // Only what came now is counted: the buffer is never walked again for it.
  buffer_.append(recibido);
  caracteres_ += CuentaCaracteres(recibido);
  if (caracteres_ < LargoTrama(buffer_)) {
    if (buffer_.size() <= kBytesMaximos) return std::nullopt;
    Lectura ruido;
    ruido.Tipo = Clase::Invalida;
    ruido.Trama = std::move(buffer_);
    Vacia();
    return ruido;
  }
  Lectura l = Lee(buffer_, capacidad_);
  Vacia();
  return l;
}

TramaBalanza::Lectura TramaBalanza::Lee(std::string_view trama, TipoImporte capacidad) {
  Lectura l;
  l.Trama = std::string(trama);
  if (trama.find_first_not_of(" \t") == std::string_view::npos) return l;  // Vacia
  l.Tipo = Clase::Invalida;
  std::string digitos;
  bool negativa = false;
  int tramos = 0;
  for (size_t i = 0; i < trama.size(); ++i) {
    const auto c = static_cast<unsigned char>(trama[i]);
    if (EsDigito(c)) {
      if (i == 0 || !EsDigito(static_cast<unsigned char>(trama[i - 1]))) ++tramos;
      digitos += static_cast<char>(c);
    } else if (c == '-' && i + 1 < trama.size() &&
               EsDigito(static_cast<unsigned char>(trama[i + 1])) && !negativa && digitos.empty()) {
      negativa = true;
    } else if (!EsRelleno(c)) {
      return l;  // punctuation or a byte that no scale sends
    }
  }
  if (tramos != 1 || digitos.size() > 12) return l;
  if (negativa) {
    l.Tipo = Clase::Negativa;
    return l;
  }
  const TipoImporte peso = TipoImporte::FromRaw(std::stoll(digitos) * (TipoImporte::kEscala / 10));
  if (peso > capacidad) {
    l.Tipo = Clase::Excedida;
    return l;
  }
  l.Tipo = Clase::Peso;
  l.Peso = peso;
  return l;
}

std::string TramaBalanza::TextoPeso(TipoImporte kilos) { return kilos.Texto(); }
