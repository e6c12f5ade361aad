// clsInputBox and FrmInputBox: one line of text asked in a modal box of the
// suite's look: a white header band with a picture and a detail text, the
// answer box (optionally hiding what is typed behind a password character,
// optionally starting with a default answer) and "&Aceptar" / "&Cancelar".
// Abrir returns the text exactly as typed when the operator accepts, and ""
// otherwise (Cancelar, Escape or the close box); each call works on a new
// box. Multiline is kept but changes nothing: the answer is one line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/formulario.h"

class FrmInputBox : public Formulario {
 public:
  FrmInputBox();
  bool pAcepto = false;
};

class clsInputBox {
 public:
  std::string Abrir();

  int32_t Icono() const { return icono_; }
  // Stored in 16 bits: a value outside -32768..32767 raises ErrorEjecucion
  // 6 (overflow) and leaves the stored value as it was.
  void SetIcono(int32_t QueIcono);
  bool Multiline() const { return multiline_; }
  void SetMultiline(bool EsMultiline) { multiline_ = EsMultiline; }
  const std::string& Titulo() const { return titulo_; }
  void SetTitulo(const std::string& QueTitulo) { titulo_ = QueTitulo; }
  const std::string& PassWordChar() const { return password_; }
  void SetPassWordChar(const std::string& QuePassword) { password_ = QuePassword; }
  const std::string& TextoDetalle() const { return detalle_; }
  void SetTextoDetalle(const std::string& QueTextoDetalle) { detalle_ = QueTextoDetalle; }
  const std::string& RespuestaDefault() const { return defecto_; }
  void SetRespuestaDefault(const std::string& QueRespuestaDefault) {
    defecto_ = QueRespuestaDefault;
  }

  // The hidden picture that Icono puts into the header (1 penknife, 2
  // settings, 3 padlock, 5 users, 6 book; any other value the logo).
  static std::string ImagenDeIcono(int32_t icono);

 private:
  int16_t icono_ = 0;
  bool multiline_ = false;
  std::string titulo_, password_, detalle_, defecto_;
};
