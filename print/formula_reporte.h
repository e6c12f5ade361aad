// FormulaReporte: the condition language of the report engine, used two
// ways from one parser:
//   - the record selection a print run hands to a report ("{V_MV_CPTE.TC} =
//     'FC' AND {Aux_MV_CPte.USUARIO} = 'PC|ana'") becomes the WHERE text of
//     the report's query, every literal written by DB_Dll::SQLValue;
//   - the conditions of a report definition ("{AUX_MV_CPTE.Tipo} = 'IN'",
//     "{@Letra} = 'A'") are evaluated in memory against one row.
//
// Grammar (keywords in any case):
//   condicion  := o
//   o          := y ( OR y )*
//   y          := no ( AND no )*
//   no         := NOT no | comparacion
//   comparacion:= suma [ ( = | <> | < | > | <= | >= ) suma ]
//   suma       := producto ( ( + | - ) producto )*
//   producto   := operando ( ( * | / ) operando )*
//   operando   := ( condicion ) | {Tabla.Columna} | {@Formula} | 'texto' | "texto"
//               | numero | #dd/mm/aaaa# | TRUE | FALSE | ISNULL ( operando )
// A column name may hold blanks and "-" ({MV_ASIENTOS.NUMERO ASIENTO},
// {MV_ASIENTOS.DEBE-HABER}). A text literal runs to its closing quote; a
// doubled quote inside it is one quote (the form DB_Dll::SQLValue writes).
// Names are compared without regard to case. An empty text is the formula
// that selects everything.
//
// Comparisons of texts ignore case and trailing blanks, as the database's
// key columns do; a number compares with a number text by value; a Null
// makes a comparison false.
//
// A formula is a condition: a lone number, text or date is refused, and so
// is a comparison between conditions, by the parser itself, so whatever
// Analiza accepts both writes as SQL and evaluates. Nesting (parentheses,
// NOT, ISNULL) and the levels of the tree (one per AND or OR term) are
// bounded; a number must fit a double.
//
// A calculation (+ - * /) reads a text as the number it writes ("3",
// "1.5", "33,33") and a blank or missing value as 0; a division by zero
// gives no value (Null). A value formula (AnalizaValor) is a calculation,
// field, formula or literal at its root, for the computed fields of a form.
//
// Errors: a text that does not follow the grammar, or a name that the
// caller does not know, throws ErrorEjecucion with a Spanish message.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/variant.h"

class FormulaReporte {
 public:
  // The error number of a formula the engine cannot use.
  static constexpr long kErrorFormula = 20501;

  struct Nodo;
  // A column named by a formula, as written (table and column).
  struct Columna {
    std::string Tabla;
    std::string Nombre;
  };
  // What an evaluation reads: a column's value (Empty when the row has no
  // such column) and a named formula's value.
  struct Contexto {
    std::function<Variant(const Columna&)> Campo;
    std::function<Variant(const std::string&)> Formula;
  };

  FormulaReporte();
  ~FormulaReporte();
  FormulaReporte(FormulaReporte&&) noexcept;
  FormulaReporte& operator=(FormulaReporte&&) noexcept;
  FormulaReporte(const FormulaReporte&);
  FormulaReporte& operator=(const FormulaReporte&);

  // Parses `texto`; throws ErrorEjecucion kErrorFormula on a syntax error.
  static FormulaReporte Analiza(std::string_view texto);
  // Parses a value formula ("{T.Cantidad} * {T.Precio}"); throws as Analiza.
  static FormulaReporte AnalizaValor(std::string_view texto);
  // The value of a value formula for the row the context reads.
  Variant Valor(const Contexto& contexto) const;
  // True for the formula of an empty text (selects everything).
  bool Vacia() const { return raiz_ == nullptr; }
  const std::string& Texto() const { return texto_; }

  // The WHERE condition (without "WHERE"); "" for an empty formula.
  // `sqlColumna` gives the SQL text of a column (throwing for one it does
  // not know); `valorFormula` the value of a named formula, written as a
  // text literal.
  std::string ComoSql(const std::function<std::string(const Columna&)>& sqlColumna,
                      const std::function<Variant(const std::string&)>& valorFormula) const;
  // Whether the row the context reads meets the condition (an empty formula: true).
  bool Cumple(const Contexto& contexto) const;
  // Every column the formula names, in order of appearance.
  std::vector<Columna> Columnas() const;

 private:
  std::string texto_;
  std::shared_ptr<const Nodo> raiz_;
};

// Compares two values the way report conditions do: -1, 0, 1, or
// std::nullopt when either is Null or Empty.
int ComparaValoresReporte(const Variant& a, const Variant& b, bool& comparables);
