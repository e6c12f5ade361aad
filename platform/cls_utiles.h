// ClsUtiles: the maker's utility class (gUtil): text and
// number conversions, code fitting, small text helpers, the scrambling of
// stored credentials and its own error box. Operations that take forms or
// controls live with the form runtime (platform/forms/).
//
// Number texts are read the regional way (Regional::LeeDoble and friends:
// "1.234,56", "1234.56", blanks, a sign). A text that is not a number reads
// as 0; a number outside the target type's range throws
// ErrorEjecucion(errnum::Overflow), for the routine's error block.
//
// Codes (CompletaCodigo): a code made only of digits is right-aligned with
// leading blanks to the column width ("1" at width 4 is "   1"), so numeric
// codes sort and compare as the key columns store them; any other code is
// only trimmed ("NP" stays "NP", and SQL compares it with a CHAR column that
// ignores trailing blanks). A code as long as the width or longer is never
// cut. Fitting a fitted code again gives it back unchanged.
//
// Credentials (Codifica/Decodifica): a reversible scrambling for values the
// program must send again (database user and password in the settings file,
// the connection list). The stored form is
//     "{PDV1}" + base64url(nonce[4] + (text XOR keystream) + check[2])
// where the keystream comes from the random nonce (so one password gives a
// different text each time) and the check is a 16-bit hash of the text. It
// hides a value from a casual look, not from someone who has this code: the
// real protection is the file's owner-only permissions. Decodifica gives back
// a text without the prefix unchanged (values stored in the clear by older
// versions) and also a prefixed text that does not decode. Neither routine
// logs or shows what it handles.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_info.h"
#include "platform/prompter.h"
#include "platform/tipo_importe.h"
#include "platform/variant.h"

class ClsUtiles {
 public:
  static constexpr std::string_view kPrefijoCodificado = "{PDV1}";
  static constexpr int kBotonesError = msg::AbortRetryIgnore | msg::Critical;

  // The text of a value; Null and Empty give "" (Variant::ComoTexto).
  std::string NuloATexto(const Variant& valor) const;

  // Number texts; empty, blank or not a number gives 0.
  TipoImporte TextoAMoneda(std::string_view texto) const;
  double TextoADoble(std::string_view texto) const;
  int32_t TextoALargo(std::string_view texto) const;   // decimals half to even
  int16_t TextoAEntero(std::string_view texto) const;  // decimals half to even
  // Whether the text is a number as the conversions above read it; an empty
  // or blank text is not.
  bool EsNumerico(std::string_view texto) const;

  // The path ending in exactly one separator, written "/" (every "\" becomes
  // "/"); the empty path stays empty.
  std::string AgregaBarra(std::string_view ruta) const;
  // Splits a path: carpeta keeps its final separator, so that
  // carpeta + nombre + "." + extension is the path; extension has no dot
  // (empty when the name has none).
  void DescomponeRuta(std::string_view ruta, std::string& carpeta, std::string& nombre,
                      std::string& extension) const;

  // The text with every occurrence of each character of c1, c2 and c3 removed
  // (characters, not bytes: "ñ" removes ñ).
  std::string QuitaCaracteres(std::string_view texto, std::string_view c1, std::string_view c2 = {},
                              std::string_view c3 = {}) const;
  // Every occurrence of `buscado` replaced, left to right, without rescanning
  // the replacement; an empty `buscado` leaves the text unchanged.
  std::string Reemplaza(std::string_view texto, std::string_view buscado,
                        std::string_view reemplazo) const;
  // Like Reemplaza, but the marker is found without regard to case.
  std::string ReemplazaMarca(std::string_view sentencia, std::string_view marca,
                             std::string_view valor) const;
  // Words separated by blanks (space, tab, line breaks): 0 for a blank text.
  int CuentaElementos(std::string_view texto) const;
  std::string CompletaCodigo(std::string_view codigo, int ancho = 4) const;
  // Blank-padded on the right or cut to `ancho` characters.
  std::string AlineaIzquierda(std::string_view texto, int ancho) const;
  // True when `valor` equals an element of `lista`: numbers by value, texts
  // without regard to case or trailing blanks (as the key columns compare).
  bool EstaEnLista(const Variant& valor, const std::vector<Variant>& lista) const;
  // A fixed-length padded text without its trailing blanks.
  std::string ValorATexto(std::string_view texto) const;
  // The text without characters that do not belong in a code or number:
  // control characters (tab and line breaks included), apostrophes and
  // double quotes ("'FC'" gives "FC").
  std::string LimpiaTexto(std::string_view texto) const;
  // A date text in the form used in SQL conditions: "dd/mm/yyyy", with
  // " hh:nn:ss" when it has a time (the sessions read day-month-year). A text
  // that is not a date is given back unchanged.
  std::string FechaSQL(std::string_view fecha) const;
  // Chooses how a bank id is zero-filled: `relleno` becomes true when the
  // trimmed id is not made only of digits (fill it as text), false otherwise
  // (it may be formatted as a number). Both ways agree for digit ids.
  void VerificaNumeroCuenta(std::string_view cuenta, bool& relleno) const;

  // Asks the operator for a date (input box, day-month-year). On acceptance
  // `fecha` gets it as "dd/mm/yyyy" and the result is true; a cancel leaves
  // `fecha` unchanged and gives false; a text that is not a date is told and
  // asked again, three times at most.
  bool PideFecha(std::string& fecha) const;

  // The busy pointer on or off. The screen layer installs the handler; without
  // one only the state is kept.
  void RelojArena(bool activo);
  bool RelojArenaActivo() const { return reloj_arena_; }
  void FijaManejadorRelojArena(std::function<void(bool)> manejador);

  // Control helpers. Their logic lives in ClsControles (platform/cls_controles.h,
  // which a caller that holds a control or a form includes); these forward
  // to it, found through the argument's type.
  template <class C>
  bool EsArregloControles(const C& control) const {
    return EsArregloControlesDe(control);
  }
  template <class F>
  void AplicaEstiloFormulario(F& form, bool opcion) const {
    AplicaEstiloFormularioDe(form, opcion);
  }

  std::string Codifica(std::string_view texto) const;
  std::string Decodifica(std::string_view texto) const;

  // The library's own error box through Prompt(): the error's number, text
  // and routine, the given buttons (abort, retry, ignore by default). Returns
  // the operator's answer: msg::Retry (4) repeats the failing step,
  // msg::Ignore (5) goes on, anything else leaves the routine.
  int TratamientoError(const ErrorInfo& error, std::string_view rutina = {},
                       int botones = kBotonesError) const;

 private:
  bool reloj_arena_ = false;
  std::function<void(bool)> manejador_reloj_;
};

// The shared instance (gUtil, as callers name it).
ClsUtiles& gUtil();
