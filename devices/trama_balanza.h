// TramaBalanza: the assembly of a serial scale's reply into a weight.
//
// The host asks with ENQ (0x05, nothing before or after it). The scale
// answers with characters that are appended, as they arrive, to a receive
// buffer; no start or end character is looked for. A frame is 9 characters,
// or 10 when the buffer holds a "-" at its second position or later; it is
// complete as soon as the buffer is that long, and then every character in
// the buffer (also any beyond that length that came in the same read) makes
// the frame. After a complete frame the buffer is emptied and the caller
// discards what still waits in the port. Bytes that make no character
// (a run of UTF-8 continuation bytes) cannot fill the buffer: past the bytes
// ten characters can take it is line noise, an invalid frame.
//
// The weight is taken from the whole frame: the scale sends the weight in
// tenths of a kilogram as one run of digits, with a "-" right before it for a
// negative reading, among control characters, blanks and letters (a unit,
// status letters), so "\x02000125kg" is 12,5 kg and "12345" read on its own
// is 1234,5 kg. The only control characters a frame may hold are those a
// scale frames its reply with (STX, ETX, tab, LF, CR). What the frame gives:
//   - Peso: one run of digits (at most 12), no sign, up to the scale's
//     capacity: the weight;
//   - Excedida: more than the scale's capacity: no weight;
//   - Vacia: only blanks: no weight, nothing to tell;
//   - Negativa: a negative reading (the tare): refused, no weight;
//   - Invalida: anything else (two runs of digits, punctuation, other
//     control characters, bytes of line noise): no weight.
// A weight is never read from part of a frame and never changes sign.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/tipo_importe.h"

class TramaBalanza {
 public:
  enum class Clase { Peso, Vacia, Negativa, Excedida, Invalida };
  struct Lectura {
    Clase Tipo = Clase::Vacia;
    TipoImporte Peso;   // kilograms (Clase::Peso only)
    std::string Trama;  // the frame as received
  };

  // The poll request.
  static constexpr char kEnq = '\x05';
  // The capacity when the settings name none: the largest platform scale a
  // shop may have (30 t), far below what a run of nine digits can read.
  static constexpr TipoImporte kCapacidadPorDefecto =
      TipoImporte::FromRaw(30000 * TipoImporte::kEscala);

  // The heaviest weight the scale can give; a frame above it is Excedida.
  void Capacidad(TipoImporte kilos) { capacidad_ = kilos; }
  TipoImporte Capacidad() const { return capacidad_; }

  // Appends what the port gave; a complete frame comes back (and the buffer
  // is emptied), otherwise nothing.
  std::optional<Lectura> Agrega(std::string_view recibido);
  // What the buffer holds and its length in characters.
  const std::string& Buffer() const { return buffer_; }
  size_t Caracteres() const;
  // Forgets a partial frame.
  void Vacia() {
    buffer_.clear();
    caracteres_ = 0;
  }

  // The length the buffer must reach for `buffer` (9 or 10).
  static size_t LargoTrama(std::string_view buffer);
  // The weight of one complete frame.
  static Lectura Lee(std::string_view trama, TipoImporte capacidad = kCapacidadPorDefecto);
  // The weight as the weight box shows it: the shortest text in the
  // system's number format ("1234,5", "0,5").
  static std::string TextoPeso(TipoImporte kilos);

 private:
  std::string buffer_;
  size_t caracteres_ = 0;  // characters of buffer_
  TipoImporte capacidad_ = kCapacidadPorDefecto;
};
