// The JSON reader of the master article base and of the command scripts.
//
// It reads JSON leniently: strings and keys between double or single
// quotes, bare keys, blanks dropped from keys, comments ("//" and "/* */")
// and parentheses skipped between tokens, a missing comma accepted. A bad
// spot never stops it with a failure: Analiza returns what it has built and
// ErroresAnalisis() lists the problems found, one line each ending in CR LF,
// until the next parse. A text that does not begin with an object or an
// array gives nothing and the error text "Invalid JSON".
//
// Rules that keep the reading sound:
//  - numbers always take "." as the decimal mark and never a thousands
//    separator, whatever the regional settings ("1.5" is one and a half);
//  - every parse ends: an invalid literal inside an array ends that array
//    instead of being read again and again; nesting deeper than
//    kProfundidadMaxima ends the parse with a line of its own;
//  - the excerpts of the text quoted in error lines are cut to
//    kExtractoMaximo characters and the error text to kErroresMaximo, so a
//    hostile body of megabytes cannot make it grow without bound.
//
// A number is a decimal of up to 29 digits with a scale of 0 to 28, kept as
// its plain text ("2.5", "-0.001", "100"); more digits after the point are
// rounded half to even; a larger number is an overflow ("Desbordamiento").
// A text is UTF-8; "\uXXXX" escapes become UTF-8 (a pair of surrogates one
// character).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ValorJson {
 public:
  enum class Tipo { Vacio, Nulo, Texto, Booleano, Decimal, Diccionario, Coleccion };

  ValorJson() = default;
  ValorJson(const ValorJson& otro);
  ValorJson(ValorJson&&) noexcept = default;
  ValorJson& operator=(const ValorJson& otro);
  ValorJson& operator=(ValorJson&&) noexcept = default;
  ~ValorJson() = default;
  static ValorJson Nulo();
  static ValorJson Texto(std::string t);
  static ValorJson Booleano(bool b);
  static ValorJson Decimal(std::string textoNormalizado);
  static ValorJson Diccionario();
  static ValorJson Coleccion();

  Tipo tipo() const { return tipo_; }
  bool EsVacio() const { return tipo_ == Tipo::Vacio; }
  bool EsNulo() const { return tipo_ == Tipo::Nulo; }
  bool EsContenedor() const { return tipo_ == Tipo::Diccionario || tipo_ == Tipo::Coleccion; }
  // "Dictionary", "Collection", "String", "Boolean", "Decimal", "Null", "Empty".
  const char* NombreTipo() const;

  // Text of a text, the decimal's plain text, "true"/"false", "" otherwise.
  std::string ComoTexto() const;
  bool ComoBooleano() const { return booleano_; }
  double ComoDoble() const;

  // Containers. A key that is not present reads as the empty value; a
  // position outside 1..Count() too.
  size_t Count() const;
  const ValorJson& Item(std::string_view clave) const;
  const ValorJson& Item(size_t posicion) const;  // from 1
  bool Existe(std::string_view clave) const;
  const std::vector<std::string>& Keys() const;
  // False (and nothing added) when the key is already present.
  bool Add(std::string clave, ValorJson valor);
  void Add(ValorJson valor);

 private:
  // What a container holds, apart from the value itself, so that a value
  // that holds nothing (most of them) stays small to move and to copy.
  struct Contenido {
    std::vector<std::string> claves;
    std::vector<ValorJson> valores;
    // The keys' index: open addressing over (hash, position + 1), 0 free,
    // never more than half full; one flat array, no node per key.
    std::vector<std::pair<size_t, size_t>> ranuras;
    // The position of `clave` among the keys, or npos.
    size_t Busca(std::string_view clave) const;
    // Indexes the key just appended at the end of `claves`.
    void Indexa();
  };
  Contenido& Propio();

  Tipo tipo_ = Tipo::Vacio;
  bool booleano_ = false;
  std::string texto_;
  std::unique_ptr<Contenido> contenido_;
};

class JSON {
 public:
  static constexpr int kProfundidadMaxima = 256;
  static constexpr size_t kExtractoMaximo = 200;
  static constexpr size_t kErroresMaximo = 64 * 1024;

  // The top container, or nullopt when the text begins with neither "{" nor "[".
  std::optional<ValorJson> Analiza(std::string_view texto);
  // The problems of the last parse ("" after a clean one).
  const std::string& ErroresAnalisis() const { return errores_; }

 private:
  struct Fallo {
    std::string descripcion;
  };
  char Car() const { return pos_ < t_.size() ? t_[pos_] : '\0'; }
  bool Fin() const { return pos_ >= t_.size(); }
  void SaltaBlancos();
  ValorJson AnalizaValor();
  ValorJson AnalizaObjeto();
  ValorJson AnalizaArreglo();
  std::string AnalizaClave();
  std::string AnalizaCadena();
  ValorJson AnalizaNumero();
  ValorJson AnalizaBooleano();
  ValorJson AnalizaNulo();
  void Linea(const std::string& linea);
  std::string Extracto(size_t desde, size_t largo) const;
  std::string Ultimos20() const;
  std::string Posicion() const { return std::to_string(pos_ + 1); }

  std::string_view t_;
  size_t pos_ = 0;
  int profundidad_ = 0;
  bool abortado_ = false;
  std::string errores_;
};

// The number text of a JSON number run ("+-0123456789.eE") as a decimal's
// plain text; nullopt when it is no number (the empty run included). Throws
// ErrorEjecucion Overflow for more than 29 whole digits.
std::optional<std::string> NormalizaNumeroJson(std::string_view run);
