// The condition language of the report engine: a small recursive-descent
// parser into a tree, written out as SQL or evaluated against a row.
#include "print/formula_reporte.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "data/db_dll.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/fecha.h"
#include "print/impresion_p.h"

// One node of a parsed formula; clase decides which of the other fields count. Analizador builds
// the nodes from the leaves up and hands them on as pointers to const, so EscritorSql, Evalua and
// JuntaColumnas walk a finished tree that no longer changes.
struct FormulaReporte::Nodo {
  enum Clase {
    O,
    Y,
    No,
    Comparacion,
    Campo,
    Formula,
    Texto,
    Numero,
    FechaLit,
    Booleano,
    EsNulo,
    Aritmetica
  };
  Clase clase = Texto;
  std::string operador;  // Comparacion: "=", "<>", "<", ">", "<=", ">="; Aritmetica: + - * /
  // NOT and ISNULL fill a and leave b null; leaves have neither, which is where the recursive
  // walks stop.
  std::shared_ptr<const Nodo> a, b;
  Columna columna;    // Campo
  std::string texto;  // Formula (name), Texto
  double numero = 0;  // Numero
  Fecha fecha;        // FechaLit
  bool booleano = false;
  // A leaf counts 1 and a comparison of two leaves 2. Binario works it out from the children and
  // refuses a tree that grows past kProfundidadMaxima.
  int altura = 1;  // levels of the tree below and including this node
};

using impresion_p::Recorta;

namespace {

using Nodo = FormulaReporte::Nodo;
using PNodo = std::shared_ptr<const Nodo>;

// The deepest a formula may nest (parentheses, NOT, ISNULL) and the most
// levels its tree may have (a chain of AND or OR adds one per term): the
// parser, the SQL writer and the evaluation recurse that deep at most.
constexpr int kProfundidadMaxima = 200;

[[noreturn]] void Falla(const std::string& detalle, std::string_view texto) {
  // A long formula is quoted by its head: the message stays readable.
  constexpr size_t kCita = 200;
  const std::string cita =
      texto.size() > kCita ? std::string(texto.substr(0, kCita)) + "..." : std::string(texto);
  throw ErrorEjecucion(FormulaReporte::kErrorFormula,
                       "Fórmula inválida (" + detalle + "): " + cita);
}

// Whether a node stands for a condition (true or false of a row): what
// AND, OR, NOT and a whole formula take. A lone number, text or date is not.
bool EsCondicion(const Nodo& n) {
  // Campo, Formula and Booleano are listed here and also pass EsComparable, so {T.Activo} can
  // stand alone or be compared. Aritmetica is missing on purpose of the grammar: "{T.A} + 1" by
  // itself is refused as a condition.
  return n.clase == Nodo::O || n.clase == Nodo::Y || n.clase == Nodo::No ||
         n.clase == Nodo::Comparacion || n.clase == Nodo::EsNulo || n.clase == Nodo::Booleano ||
         n.clase == Nodo::Campo || n.clase == Nodo::Formula;
}

// Whether a node is a value a comparison takes.
bool EsComparable(const Nodo& n) {
  // Written as an exclusion, so a new Clase counts as a value unless it is added here. Aritmetica
  // passes, which lets calculations nest and be compared.
  return n.clase != Nodo::O && n.clase != Nodo::Y && n.clase != Nodo::No &&
         n.clase != Nodo::Comparacion && n.clase != Nodo::EsNulo;
}

// A table or column name: letters (any script), digits, "_", "-", "$", "#"
// and inner blanks. Anything else could close the brackets it is put in.
bool NombreValido(std::string_view n) {
  if (Recorta(n).empty()) return false;
  // Bytes from 0x80 up pass one by one, so accented UTF-8 letters need no decoding. A "." is
  // refused, hence a field with a second point fails.
  for (unsigned char c : n)
    if (!(std::isalnum(c) || c >= 0x80 || c == '_' || c == '-' || c == ' ' || c == '$' || c == '#'))
      return false;
  return true;
}

// One method per grammar level, each calling the next tighter one: O, Y, No, Comparacion, Suma,
// Producto, Operando, which returns to O at a parenthesis. The cursor p_ moves forward only, and
// an error throws and abandons the parse, so an instance serves for one text.
class Analizador {
 public:
  // The text is viewed, not copied, and must outlive the parser. Nodes keep their own strings, so
  // the tree does not depend on it.
  explicit Analizador(std::string_view t) : t_(t) {}

  // Entry point: parses from the loosest level, demands that the whole text was used, then checks
  // the root. With valor the root must be a value, otherwise a condition.
  PNodo Todo(bool valor = false) {
    PNodo n = O();
    Blancos();
    // "{T.A} = 1 = 2" ends here: Comparacion takes one operator and leaves "= 2" unread. Positions
    // in messages count bytes from 1.
    if (p_ < t_.size()) Falla("sobra texto en la posición " + std::to_string(p_ + 1), t_);
    if (valor) {
      if (!EsComparable(*n)) Falla("una condición donde se espera un valor", t_);
    } else if (!EsCondicion(*n)) {
      Falla("un valor suelto donde se espera una condición", t_);
    }
    return n;
  }

 private:
  // One more level of nesting for the duration of a nested parse.
  class Nivel {
   public:
    explicit Nivel(Analizador& a) : a_(a) {
      // Counted before the nested parse starts, so a text of thousands of "(" is refused at level
      // 201 instead of exhausting the stack.
      if (++a_.nivel_ > kProfundidadMaxima)
        Falla("anida más de " + std::to_string(kProfundidadMaxima) + " niveles", a_.t_);
    }
    // Gives the level back, so neighbours do not add up: "(a) AND (b)" nests one deep, not two.
    ~Nivel() { --a_.nivel_; }
    Nivel(const Nivel&) = delete;
    Nivel& operator=(const Nivel&) = delete;

   private:
    Analizador& a_;
  };

  void Blancos() {
    while (p_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[p_]))) ++p_;
  }
  // The keyword at the cursor (a whole word, any case), consumed when found.
  bool Palabra(std::string_view w) {
    Blancos();
    if (p_ + w.size() > t_.size()) return false;
    // Only the text is upper-cased, so w must be passed in capitals.
    for (size_t i = 0; i < w.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(t_[p_ + i])) != w[i]) return false;
    const size_t fin = p_ + w.size();
    // The character after the word must not continue it: "OR(" holds the keyword OR, "ORDEN" and
    // "OR_1" do not.
    if (fin < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[fin])) || t_[fin] == '_'))
      return false;
    p_ = fin;
    return true;
  }
  bool Signo(char c) {
    Blancos();
    if (p_ < t_.size() && t_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  // Builds every node that has children and checks their kind first, so a bad mixture fails while
  // parsing. a must not be null; b is null for NOT and ISNULL.
  PNodo Binario(Nodo::Clase clase, PNodo a, PNodo b, std::string op = {}) const {
    if (clase == Nodo::Comparacion) {
      if (!EsComparable(*a) || !EsComparable(*b)) Falla("una comparación entre condiciones", t_);
    } else if (clase == Nodo::Aritmetica) {
      if (!EsComparable(*a) || !EsComparable(*b)) Falla("una cuenta con condiciones", t_);
    } else if (clase != Nodo::EsNulo) {
      if (!EsCondicion(*a) || (b && !EsCondicion(*b)))
        Falla("un valor suelto donde se espera una condición", t_);
    }
    auto n = std::make_shared<Nodo>();
    n->clase = clase;
    // Read before a and b are moved away below. A chain grows to the left: one comparison has
    // height 2, two joined by AND 3, n of them n + 1, so 199 simple comparisons fit in the limit
    // of 200.
    n->altura = 1 + std::max(a->altura, b ? b->altura : 0);
    if (n->altura > kProfundidadMaxima)
      Falla("anida más de " + std::to_string(kProfundidadMaxima) + " niveles", t_);
    n->a = std::move(a);
    n->b = std::move(b);
    n->operador = std::move(op);
    return n;
  }

  // The loosest level: since each term is a whole Y, "a OR b AND c" becomes a OR (b AND c).
  PNodo O() {
    PNodo n = Y();
    while (Palabra("OR")) n = Binario(Nodo::O, n, Y());
    return n;
  }
  PNodo Y() {
    PNodo n = No();
    while (Palabra("AND")) n = Binario(Nodo::Y, n, No());
    return n;
  }
  PNodo No() {
    if (Palabra("NOT")) {
      // Each NOT recurses into No, so a run of NOT NOT NOT must count as nesting as well. The
      // operand is a full comparison: NOT {T.A} = 1 negates the equality, not the field.
      Nivel nivel(*this);
      return Binario(Nodo::No, No(), nullptr);
    }
    return Comparacion();
  }
  // One sum, optionally compared with another. Without an operator the sum goes up as it is, which
  // is how a parenthesised condition or a lone field reaches AND and OR.
  PNodo Comparacion() {
    PNodo a = Suma();
    Blancos();
    // The two-character operators must come first: with "<" ahead of "<=", the "=" would be left
    // over and fail as an operand.
    static const char* const ops[] = {"<>", "<=", ">=", "=", "<", ">"};
    for (const char* op : ops) {
      const std::string_view o(op);
      if (t_.substr(p_, o.size()) == o) {
        p_ += o.size();
        return Binario(Nodo::Comparacion, a, Suma(), std::string(o));
      }
    }
    return a;
  }
  // The loop hangs each result on the left, so 10 - 4 - 3 is (10 - 4) - 3 = 3; recursing on the
  // right would give 9.
  PNodo Suma() {
    PNodo n = Producto();
    for (;;) {
      if (Signo('+'))
        n = Binario(Nodo::Aritmetica, n, Producto(), "+");
      else if (Signo('-'))
        n = Binario(Nodo::Aritmetica, n, Producto(), "-");
      else
        return n;
    }
  }
  // Takes its operands straight from Operando, so * and / bind tighter than the + and - of Suma: 2
  // + 3 * 4 is 14.
  PNodo Producto() {
    PNodo n = Operando();
    for (;;) {
      if (Signo('*'))
        n = Binario(Nodo::Aritmetica, n, Operando(), "*");
      else if (Signo('/'))
        n = Binario(Nodo::Aritmetica, n, Operando(), "/");
      else
        return n;
    }
  }
  // Chooses by the first character and tries the keywords last. Every branch returns a node or
  // throws; null is not a possible result.
  PNodo Operando() {
    Blancos();
    if (p_ >= t_.size()) Falla("falta un valor al final", t_);
    const char c = t_[p_];
    auto n = std::make_shared<Nodo>();
    if (c == '(') {
      ++p_;
      Nivel nivel(*this);
      // The parentheses leave no node of their own: grouping is already in the shape of the tree.
      // Either a condition or a value may come back, and the node above decides whether it fits.
      PNodo dentro = O();
      if (!Signo(')')) Falla("falta un paréntesis de cierre", t_);
      return dentro;
    }
    if (c == '{') {
      const size_t fin = t_.find('}', p_);
      if (fin == std::string_view::npos) Falla("falta la llave de cierre", t_);
      const std::string_view dentro = t_.substr(p_ + 1, fin - p_ - 1);
      p_ = fin + 1;
      // "{@Letra}" is a named formula. The test comes before the search for a point, since such a
      // name has no table.
      if (!dentro.empty() && dentro.front() == '@') {
        n->clase = Nodo::Formula;
        n->texto = Recorta(dentro.substr(1));
        if (!NombreValido(n->texto)) Falla("nombre de fórmula", t_);
        return n;
      }
      // The first point splits table from column: "{T.NUMERO ASIENTO}" gives "T" and "NUMERO
      // ASIENTO". Blanks around either part are trimmed before the names are checked.
      const size_t punto = dentro.find('.');
      if (punto == std::string_view::npos)
        Falla("campo sin tabla: {" + std::string(dentro) + "}", t_);
      n->clase = Nodo::Campo;
      n->columna.Tabla = Recorta(dentro.substr(0, punto));
      n->columna.Nombre = Recorta(dentro.substr(punto + 1));
      if (!NombreValido(n->columna.Tabla) || !NombreValido(n->columna.Nombre))
        Falla("nombre de campo: {" + std::string(dentro) + "}", t_);
      return n;
    }
    if (c == '\'' || c == '"') {
      ++p_;
      std::string s;
      for (;;) {
        if (p_ >= t_.size()) Falla("falta la comilla de cierre", t_);
        // A doubled quote of the kind that opened the text stands for one: 'O''Higgins' reads as
        // O'Higgins. The other kind of quote is an ordinary character, so "d'or" needs no
        // doubling.
        if (t_[p_] == c) {
          if (p_ + 1 < t_.size() && t_[p_ + 1] == c) {
            s += c;
            p_ += 2;
            continue;
          }
          ++p_;
          break;
        }
        s += t_[p_++];
      }
      n->clase = Nodo::Texto;
      n->texto = std::move(s);
      return n;
    }
    if (c == '#') {
      const size_t fin = t_.find('#', p_ + 1);
      if (fin == std::string_view::npos) Falla("falta el # de cierre de una fecha", t_);
      // What stands between the two # goes to Fecha::Lee, and a text it cannot read is an error,
      // not a Null date.
      const auto f = Fecha::Lee(t_.substr(p_ + 1, fin - p_ - 1));
      if (!f) Falla("fecha inválida", t_);
      p_ = fin + 1;
      n->clase = Nodo::FechaLit;
      n->fecha = *f;
      return n;
    }
    // A minus gets this far only where an operand is due, as in "3 * -2"; in "3 -2" Suma has
    // already taken it as a subtraction. The sign belongs to a numeric literal only, so "-{T.A}"
    // is refused for having no digits.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
      size_t q = p_ + (c == '-' ? 1 : 0);
      size_t digitos = 0;
      bool punto = false;
      // Stops at a second point: "1.2.3" reads 1.2 and the ".3" left over is then refused as
      // surplus text.
      while (q < t_.size() &&
             (std::isdigit(static_cast<unsigned char>(t_[q])) || (t_[q] == '.' && !punto))) {
        if (t_[q] == '.')
          punto = true;
        else
          ++digitos;
        ++q;
      }
      if (digitos == 0) Falla("número inválido", t_);
      n->clase = Nodo::Numero;
      const std::string numero(t_.substr(p_, q - p_));
      n->numero = std::strtod(numero.c_str(), nullptr);
      // Besides values a double cannot hold, literals longer than 40 characters are refused, sign
      // and point included.
      if (!std::isfinite(n->numero) || numero.size() > 40)
        Falla("número fuera de medida en la posición " + std::to_string(p_ + 1), t_);
      p_ = q;
      return n;
    }
    if (Palabra("TRUE") || Palabra("VERDADERO")) {
      n->clase = Nodo::Booleano;
      n->booleano = true;
      return n;
    }
    if (Palabra("FALSE") || Palabra("FALSO")) {
      n->clase = Nodo::Booleano;
      return n;
    }
    if (Palabra("ISNULL")) {
      if (!Signo('(')) Falla("ISNULL sin paréntesis", t_);
      Nivel nivel(*this);
      // Takes a single operand, so a calculation needs its own parentheses: ISNULL(({T.A} + 1)).
      PNodo dentro = Operando();
      if (!Signo(')')) Falla("falta un paréntesis de cierre", t_);
      return Binario(Nodo::EsNulo, dentro, nullptr);
    }
    Falla("no se entiende el texto en la posición " + std::to_string(p_ + 1), t_);
  }

  std::string_view t_;
  size_t p_ = 0;
  // Open nested parses right now, kept by Nivel; not the same as the height of the tree, which
  // Binario checks.
  int nivel_ = 0;
};

std::string TextoSql(const std::string& s) { return DB_Dll::SQLValue(Variant(s), "'"); }

std::string NumeroSql(double d) {
  // Whole numbers go out without point or exponent: 3.0 becomes "3". The bound keeps the value
  // well inside long long, where the conversion is exact.
  if (std::floor(d) == d && std::fabs(d) < 9e15) return std::to_string(static_cast<long long>(d));
  // The literal as the formula wrote it, in its shortest exact form and
  // without the locale's separators: the money conversion would round it to
  // four decimals and fifteen digits, and overflows past about 9e14.
  char buf[32];
  // 32 characters are enough for the shortest form of any double, sign and exponent included, so
  // the result code needs no test.
  const auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

// Declared ahead because EscritorSql must judge a named formula with the same rule the evaluation
// uses.
bool Verdad(const Variant& v);

// Writes the tree as SQL through two mutually recursive methods: Condicion for what a WHERE
// accepts, Valor for what stands beside an operator. It holds references only and lives within the
// ComoSql call whose arguments they are.
struct EscritorSql {
  const std::function<std::string(const FormulaReporte::Columna&)>& columna;
  const std::function<Variant(const std::string&)>& formula;
  const std::string& original;

  std::string Valor(const Nodo& n) const {
    switch (n.clase) {
      case Nodo::Campo:
        return columna(n.columna);
      case Nodo::Formula: {
        // A named formula is worked out now and enters the query as a constant: bare when the
        // value is numeric, otherwise as a quoted text. Without a callback it counts as an empty
        // value.
        const Variant v = formula ? formula(n.texto) : Variant();
        return v.EsNumero() ? NumeroSql(v.ComoDoble()) : TextoSql(v.ComoTexto());
      }
      case Nodo::Texto:
        return TextoSql(n.texto);
      case Nodo::Numero:
        return NumeroSql(n.numero);
      case Nodo::FechaLit:
        return TextoSql(n.fecha.TextoISO());
      case Nodo::Booleano:
        return n.booleano ? "1" : "0";
      case Nodo::Aritmetica:
        // Each calculation gets its own parentheses, so the tree's grouping survives whatever
        // precedence the server applies: 2 * (3 + 4) is written "(2 * (3 + 4))".
        return "(" + Valor(*n.a) + " " + n.operador + " " + Valor(*n.b) + ")";
      default:
        return "(" + Condicion(n) + ")";
    }
  }
  // AND, OR and NOT bring their own parentheses for the same reason as calculations do. A node
  // that is no condition throws instead of producing broken SQL.
  std::string Condicion(const Nodo& n) const {
    switch (n.clase) {
      case Nodo::O:
        return "(" + Condicion(*n.a) + " OR " + Condicion(*n.b) + ")";
      case Nodo::Y:
        return "(" + Condicion(*n.a) + " AND " + Condicion(*n.b) + ")";
      case Nodo::No:
        return "NOT (" + Condicion(*n.a) + ")";
      case Nodo::Comparacion:
        if (!EsComparable(*n.a) || !EsComparable(*n.b))
          Falla("una comparación entre condiciones", original);
        return Valor(*n.a) + " " + n.operador + " " + Valor(*n.b);
      case Nodo::EsNulo:
        return Valor(*n.a) + " IS NULL";
      case Nodo::Booleano:
        // SQL Server has no true or false literal that can stand as a condition, so a comparison
        // of constants takes its place.
        return n.booleano ? "1 = 1" : "1 = 0";
      case Nodo::Campo:
        return Valor(n) + " <> 0";
      case Nodo::Formula:
        // The named formula's value decides, as in the evaluation.
        return Verdad(formula ? formula(n.texto) : Variant()) ? "1 = 1" : "1 = 0";
      default:
        Falla("un valor suelto donde se espera una condición", original);
    }
  }
};

// A value as the evaluation uses it: a text that reads as a number is kept as
// text; numbers are compared by value when both sides allow it.
Variant Evalua(const Nodo& n, const FormulaReporte::Contexto& c);

// A value as a figure of a calculation: a number, or a text that reads as one
// ("3", "1.5", "33,33"); a blank, missing or unreadable value counts as 0,
// so a line without a discount computes as one with 0.
double NumeroDeCuenta(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return 0;
  if (v.Tipo() != Variant::Text) {
    try {
      return v.ComoDoble();
    } catch (const ErrorEjecucion&) {
      return 0;
    }
  }
  const std::string t = Recorta(v.ComoTexto());
  if (t.empty()) return 0;
  char* fin = nullptr;
  const double d = std::strtod(t.c_str(), &fin);
  // "1.5" is read in full by strtod and ends here. "33,33" stops at the comma, so it goes on to
  // the Variant's own conversion.
  if (fin && *fin == '\0') return d;
  try {
    return v.ComoDoble();
  } catch (const ErrorEjecucion&) {
    return 0;
  }
}

// The one rule for what counts as true. A text must be one of the listed words, in any case and
// with blanks around; any other text, "2" included, is false, as are missing values and those that
// do not convert.
bool Verdad(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return false;
  if (v.Tipo() == Variant::Text) {
    const std::string t = MayusculasUtf8(Recorta(v.ComoTexto()));
    return t == "SI" || t == "S" || t == "TRUE" || t == "VERDADERO" || t == "1";
  }
  try {
    return v.ComoBooleano();
  } catch (const ErrorEjecucion&) {
    return false;
  }
}

// Works out a node from its children, reading the row through the context's callbacks. Conditions
// give a Boolean, so the result of one can feed Verdad further up.
Variant Evalua(const Nodo& n, const FormulaReporte::Contexto& c) {
  switch (n.clase) {
    case Nodo::O:
      // The C++ operators stop early: when the left side settles the result, the right side is not
      // evaluated and its callbacks are not called.
      return Variant(Verdad(Evalua(*n.a, c)) || Verdad(Evalua(*n.b, c)));
    case Nodo::Y:
      return Variant(Verdad(Evalua(*n.a, c)) && Verdad(Evalua(*n.b, c)));
    case Nodo::No:
      return Variant(!Verdad(Evalua(*n.a, c)));
    case Nodo::EsNulo: {
      const Variant v = Evalua(*n.a, c);
      return Variant(v.IsNull() || v.IsEmpty());
    }
    case Nodo::Comparacion: {
      bool comparables = false;
      const int r = ComparaValoresReporte(Evalua(*n.a, c), Evalua(*n.b, c), comparables);
      // Tested before the operator, so a missing value makes even "<>" false.
      if (!comparables) return Variant(false);
      const std::string& o = n.operador;
      return Variant(o == "="    ? r == 0
                     : o == "<>" ? r != 0
                     : o == "<"  ? r < 0
                     : o == ">"  ? r > 0
                     : o == "<=" ? r <= 0
                                 : r >= 0);
    }
    case Nodo::Campo:
      // A context may lack either callback; its fields or formulas then read as Empty, which
      // compares false and calculates as 0.
      return c.Campo ? c.Campo(n.columna) : Variant();
    case Nodo::Formula:
      return c.Formula ? c.Formula(n.texto) : Variant();
    case Nodo::Texto:
      return Variant(n.texto);
    case Nodo::Numero:
      return Variant(n.numero);
    case Nodo::FechaLit:
      return Variant(n.fecha);
    case Nodo::Booleano:
      return Variant(n.booleano);
    case Nodo::Aritmetica: {
      const double a = NumeroDeCuenta(Evalua(*n.a, c)), b = NumeroDeCuenta(Evalua(*n.b, c));
      const char o = n.operador[0];
      // The Empty result travels up: a further calculation reads it as 0 and a comparison with it
      // is false.
      if (o == '/' && b == 0) return Variant();  // a division by zero gives no value
      return Variant(o == '+' ? a + b : o == '-' ? a - b : o == '*' ? a * b : a / b);
    }
  }
  return Variant();
}

// Visits the left branch before the right, which is the order of the text. A column named twice is
// listed twice.
void JuntaColumnas(const Nodo* n, std::vector<FormulaReporte::Columna>& r) {
  if (!n) return;
  if (n->clase == Nodo::Campo) r.push_back(n->columna);
  JuntaColumnas(n->a.get(), r);
  JuntaColumnas(n->b.get(), r);
}

std::string SinBlancosFinales(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

int ComparaValoresReporte(const Variant& a, const Variant& b, bool& comparables) {
  // Callers must look at comparables first: the 0 returned with it false does not mean equal.
  comparables = !(a.IsNull() || a.IsEmpty() || b.IsNull() || b.IsEmpty());
  if (!comparables) return 0;
  const auto comoNumero = [](const Variant& v, double& d) {
    // A Boolean converts here too, but the numeric comparison below still needs a real number on
    // at least one side.
    if (v.EsNumero() || v.Tipo() == Variant::Boolean) {
      d = v.ComoDoble();
      return true;
    }
    if (v.Tipo() != Variant::Text) return false;
    const std::string t = Recorta(v.ComoTexto());
    if (t.empty()) return false;
    char* fin = nullptr;
    d = std::strtod(t.c_str(), &fin);
    if (fin && *fin == '\0') return true;
    try {
      d = v.ComoDoble();
      return true;
    } catch (const ErrorEjecucion&) {
      return false;
    }
  };
  // One date is enough to try both as dates, so a date column can be compared with a text that
  // reads as a date.
  if (a.Tipo() == Variant::Date || b.Tipo() == Variant::Date) {
    try {
      const Fecha fa = a.ComoFecha(), fb = b.ComoFecha();
      return fa < fb ? -1 : fa > fb ? 1 : 0;
    } catch (const ErrorEjecucion&) {
      // Not both dates: compared as numbers or texts below.
    }
  }
  double da = 0, db = 0;
  // Two texts do not take this path: "10" against "9" compares as text and gives -1, while the
  // number 10 against "9" gives 1. A number facing a text that is no number also falls through to
  // the text comparison.
  if ((a.EsNumero() || b.EsNumero()) && comoNumero(a, da) && comoNumero(b, db))
    return da < db ? -1 : da > db ? 1 : 0;
  const std::string ta = MayusculasUtf8(SinBlancosFinales(a.ComoTexto()));
  const std::string tb = MayusculasUtf8(SinBlancosFinales(b.ComoTexto()));
  return ta < tb ? -1 : ta > tb ? 1 : 0;
}

FormulaReporte::FormulaReporte() = default;
FormulaReporte::~FormulaReporte() = default;
FormulaReporte::FormulaReporte(FormulaReporte&&) noexcept = default;
FormulaReporte& FormulaReporte::operator=(FormulaReporte&&) noexcept = default;
// Copies share one tree through the shared pointer; its nodes are const, so no copy can alter
// another.
FormulaReporte::FormulaReporte(const FormulaReporte&) = default;
FormulaReporte& FormulaReporte::operator=(const FormulaReporte&) = default;

FormulaReporte FormulaReporte::Analiza(std::string_view texto) {
  FormulaReporte f;
  f.texto_ = std::string(texto);
  // A blank text keeps its wording but gets no root, and a null root is what the other methods
  // take for the empty formula.
  if (Recorta(texto).empty()) return f;
  // The parser views f.texto_, not the argument, so the text has to be stored first.
  f.raiz_ = Analizador(f.texto_).Todo();
  return f;
}

std::string FormulaReporte::ComoSql(
    const std::function<std::string(const Columna&)>& sqlColumna,
    const std::function<Variant(const std::string&)>& valorFormula) const {
  if (!raiz_) return {};
  // The original text goes along only to be quoted should the writer have to throw.
  return EscritorSql{sqlColumna, valorFormula, texto_}.Condicion(*raiz_);
}

FormulaReporte FormulaReporte::AnalizaValor(std::string_view texto) {
  FormulaReporte f;
  f.texto_ = std::string(texto);
  if (Recorta(texto).empty()) return f;
  // The argument true asks for a value at the root: "{T.Cantidad} * {T.Precio}" passes here and is
  // refused by Analiza.
  f.raiz_ = Analizador(f.texto_).Todo(true);
  return f;
}

Variant FormulaReporte::Valor(const Contexto& contexto) const {
  // Without a formula there is no value (Empty), whereas Cumple answers true for the same case.
  return raiz_ ? Evalua(*raiz_, contexto) : Variant();
}

bool FormulaReporte::Cumple(const Contexto& contexto) const {
  return !raiz_ || Verdad(Evalua(*raiz_, contexto));
}

std::vector<FormulaReporte::Columna> FormulaReporte::Columnas() const {
  std::vector<Columna> r;
  JuntaColumnas(raiz_.get(), r);
  return r;
}
