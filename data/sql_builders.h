// The SQL text builders of the global module: rows composed column by
// column in the shared work list gCamposSQL and turned into INSERT or UPDATE
// statements, the OR condition of one column over a list of values, and the
// record search BuscaRegistro.
//
// Usual order for one statement:
//   AgregaCampoValor("TC", tc, "'", true);          // first column restarts the list
//   AgregaCampoValor("IMPORTE", importe, "@", false);
//   ArmaSentenciaSQL(gCamposSQL, sentencias, "MV_X", false, condicion, false);
// and, after all rows of a save, the statement list goes to the script runner
// (script_transaccion.h). A statement list starts with one empty element and
// every statement appended is followed by one more empty element.
//
// Every value becomes its literal through DB_Dll::SQLValue when it is added:
// delimiter "'" a text or date between apostrophes (an apostrophe inside is
// doubled), "@" a number, anything else the value as given (a server
// function call such as GETDATE() stays a call). A value that reads NULL in
// any case (apostrophes around it aside) becomes the bare Null.
//
// gCamposSQL is one shared list: a row must be finished before another is
// begun. Building from a list without elements, or adding to it without
// restarting, raises ErrorEjecucion 9 to the caller's error block.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/recordset.h"
#include "platform/variant.h"

class DB_Dll;

// One column of the row being composed and its finished SQL literal.
struct CampoSQL {
  std::string Campo;  // as the caller gave it ("[NUMERO ASIENTO]" keeps its brackets)
  std::string Valor;  // 'texto', 12.5, Null ...
};

// The shared work list of the row being composed.
extern std::vector<CampoSQL> gCamposSQL;

// Adds a column and its literal; `Reinicia` restarts the list with it.
void AgregaCampoValor(std::string_view Campo, std::string_view Valor, std::string_view Delimitador,
                      bool Reinicia);

// Adds a column whose literal follows the type of the recordset's field of
// that name (brackets removed from the column name, in the caller's variable
// with the overload that takes it): texts blank become Null, shorter than 30
// are fitted to the field (ClsUtiles::CompletaCodigo), longer are trimmed;
// numbers and money "@"; yes/no '1' unless the value reads no; dates Null
// when the value is no date.
void AgregaCampoSegunTipo(Recordset& Rs, std::string& Campo, std::string_view Valor, bool Reinicia);
void AgregaCampoSegunTipo(Recordset& Rs, std::string_view Campo, std::string_view Valor,
                          bool Reinicia);

// Appends to `Sentencias` "INSERT INTO T (A,B) VALUES ('x',1)" or, with
// `Actualiza`, "UPDATE T SET A = 'x',B = 1 " + the condition (" WHERE " put
// in front, also in the caller's variable, when it holds no WHERE), then an
// empty element; unless `Conserva`, leaves `Campos` with one blank pair.
void ArmaSentenciaSQL(std::vector<CampoSQL>& Campos, std::vector<std::string>& Sentencias,
                      std::string_view Tabla, bool Actualiza, std::string& Condicion,
                      bool Conserva);
void ArmaSentenciaSQL(std::vector<CampoSQL>& Campos, std::vector<std::string>& Sentencias,
                      std::string_view Tabla, bool Actualiza, std::string_view Condicion = {},
                      bool Conserva = false);

// Appends "(A,B) VALUES ('x',1)" to the caller's beginning ("INSERT INTO T ");
// with `Vacia` the list is left without elements.
void ArmaInsertCampos(std::string& Texto, std::vector<CampoSQL>& Campos, bool Vacia);

// "col op 'v0' con col op 'v1' ..." (plus "con col is null " with
// `IncluyeNulos`); element 0 is always used, later blank ones are skipped with
// `SaltaBlancos`. With the delimiter "'" each value is quoted by SQLValue;
// other delimiters are put around the value as given. No values gives "1=1",
// a condition every row meets: a caller with no values builds no condition.
std::string ArmaCondicionValores(std::string_view Columna, std::string_view Operador,
                                 const std::vector<std::string>& Valores, std::string_view Conector,
                                 std::string_view Delimitador, const Variant& IncluyeNulos,
                                 bool SaltaBlancos);

bool TieneApostrofe(std::string_view Texto);

// True when `Tabla` has a row whose `Campo` matches `Valor` (code 8: the
// column trimmed against the value as given), or, with a `Condicion`, a row
// the condition selects. Synonyms apply; no Oracle rewriting. With `Lrcs` the
// statement is opened into it (read-only and forward-only with `SoloLectura`)
// and left on the row. Errors: "Aviso al Operador" box, retry or ignore.
bool BuscaRegistro(DB_Dll& db, std::string_view Tabla, std::string_view Valor,
                   std::string_view Campo, Recordset* Lrcs = nullptr, const Variant& Tipodato = 8,
                   std::string_view Condicion = {}, bool SoloLectura = true);

// Executable name (any case) of the suite's technicians upkeep program, for
// which the column RutaImagen is written as Fotografia.
inline constexpr std::string_view kProgramaTecnicos = "Tecnicos";
