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

bool EsDigito(unsigned char c) { return c >= '0' && c <= '9'; }
bool EsLetra(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool EsRelleno(unsigned char c) { return c < 0x20 || c == 0x7F || c == ' ' || EsLetra(c); }

}  // namespace

size_t TramaBalanza::Caracteres() const { return CuentaCaracteres(buffer_); }

size_t TramaBalanza::LargoTrama(std::string_view buffer) {
  const size_t menos = buffer.find('-');
  return menos != std::string_view::npos && menos >= 1 ? 10 : 9;
}

std::optional<TramaBalanza::Lectura> TramaBalanza::Agrega(std::string_view recibido) {
  buffer_.append(recibido);
  if (CuentaCaracteres(buffer_) < LargoTrama(buffer_)) return std::nullopt;
  Lectura l = Lee(buffer_);
  buffer_.clear();
  return l;
}

TramaBalanza::Lectura TramaBalanza::Lee(std::string_view trama) {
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
               EsDigito(static_cast<unsigned char>(trama[i + 1])) && !negativa &&
               digitos.empty()) {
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
  l.Tipo = Clase::Peso;
  l.Peso = TipoImporte::FromRaw(std::stoll(digitos) * (TipoImporte::kEscala / 10));
  return l;
}

std::string TramaBalanza::TextoPeso(TipoImporte kilos) { return kilos.Texto(); }
