// SQL text builders; see sql_builders.h.
#include "data/sql_builders.h"

#include "data/busqueda_sql.h"
#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/fecha.h"
#include "platform/rutas.h"

// Builds SQL text in two stages: values become finished literals as they enter a column list, and
// the statement builders then only join names and literals, quoting nothing again.
// AgregaCampoSegunTipo picks a value's form and delimiter from the field's type and passes both to
// AgregaCampoValor, the one place that fills the list. ArmaSentenciaSQL and ArmaInsertCampos read
// the list and may reset it, each in its own way. The condition builder and the record search do
// not touch it.
std::vector<CampoSQL> gCamposSQL;

namespace {

[[noreturn]] void FueraDeIntervalo() {
  throw ErrorEjecucion(9, "El subíndice está fuera del intervalo");
}

// Whether a value reads NULL once its apostrophes are left out, in any case.
// Every column of every row a save writes passes here: no copy is made.
bool EsNulo(std::string_view valor) {
  static constexpr std::string_view kNull = "NULL";
  size_t n = 0;
  for (char c : valor) {
    if (c == '\'') continue;
    // Clearing bit 0x20 makes n and N equal. The length test comes first, so it rejects "NULLS"
    // and guards the index. 'Null' within apostrophes counts four letters and passes; two bare
    // apostrophes count none and stay a text.
    if (n == kNull.size() || (c & ~0x20) != kNull[n]) return false;
    ++n;
  }
  return n == kNull.size();
}

// "A,B,C" of one member of every pair.
std::string Lista(const std::vector<CampoSQL>& campos, std::string CampoSQL::*miembro) {
  std::string out;
  for (size_t i = 0; i < campos.size(); ++i) out += (i ? "," : "") + campos[i].*miembro;
  return out;
}

// Whether a yes/no text reads "no" (FALSE, FALSO, 0, NO, N; any case).
bool LeeNo(std::string_view valor) {
  const std::string v = MayusculasAscii(Recorta(valor));
  return v == "FALSE" || v == "FALSO" || v == "0" || v == "NO" || v == "N";
}

}  // namespace

void AgregaCampoValor(std::string_view Campo, std::string_view Valor, std::string_view Delimitador,
                      bool Reinicia) {
  if (Reinicia) {
    // Restarting drops whatever an unfinished row left behind.
    gCamposSQL.assign(1, CampoSQL{});
  } else {
    if (gCamposSQL.empty()) FueraDeIntervalo();
    gCamposSQL.emplace_back();
  }
  CampoSQL& c = gCamposSQL.back();
  c.Campo = std::string(Campo);
  if (EsNulo(Valor)) {
    c.Valor = "Null";
  } else {
    c.Valor = DB_Dll::SQLValue(Variant(Valor), Delimitador);
  }
}

void AgregaCampoSegunTipo(Recordset& Rs, std::string& Campo, std::string_view Valor,
                          bool Reinicia) {
  // Brackets go first, since the name comparison below and the field lookup both use the bare
  // name.
  Campo = gUtil().QuitaCaracteres(Campo, "[", "]");
  if (IgualesSinCaso(NombrePrograma(), kProgramaTecnicos) && IgualesSinCaso(Campo, "RutaImagen"))
    Campo = "Fotografia";
  const Field& f = Rs(Campo);
  const int tipo = f.Type();
  std::string valor(Valor);
  std::string delimitador = "'";
  if (DB_Dll::ADOText(tipo)) {
    if (Recorta(valor).empty()) {
      // This word is not quoted later: EsNulo recognises it in AgregaCampoValor and stores the
      // bare Null. Invalid dates below take the same path.
      valor = "Null";
    } else if (f.DefinedSize() < 30) {
      valor = gUtil().CompletaCodigo(valor, static_cast<int>(f.DefinedSize()));
    } else {
      valor = Recorta(valor);
    }
  } else if (DB_Dll::ADONumeric(tipo) || DB_Dll::ADOCurrency(tipo)) {
    delimitador = "@";
  } else if (DB_Dll::ADOBoolean(tipo)) {
    // "falso" or " n " gives 0; whatever LeeNo does not list, a blank included, gives 1. The
    // delimiter is still the apostrophe.
    valor = LeeNo(valor) ? "0" : "1";
  } else if (DB_Dll::adodate(tipo)) {
    if (!Fecha::EsFecha(valor)) valor = "Null";
  }
  AgregaCampoValor(Campo, valor, delimitador, Reinicia);
}

void AgregaCampoSegunTipo(Recordset& Rs, std::string_view Campo, std::string_view Valor,
                          bool Reinicia) {
  std::string campo(Campo);
  AgregaCampoSegunTipo(Rs, campo, Valor, Reinicia);
}

void ArmaSentenciaSQL(std::vector<CampoSQL>& Campos, std::vector<std::string>& Sentencias,
                      std::string_view Tabla, bool Actualiza, std::string& Condicion,
                      bool Conserva) {
  if (Campos.empty()) FueraDeIntervalo();
  std::string sentencia;
  if (Actualiza) {
    std::string asignaciones;
    for (size_t i = 0; i < Campos.size(); ++i)
      asignaciones += (i ? "," : "") + Campos[i].Campo + " = " + Campos[i].Valor;
    // "ID = 5" becomes " WHERE ID = 5", and a second call with the same variable adds nothing. An
    // update needs a condition: an empty one would end the text in a bare WHERE, which is not
    // valid SQL.
    if (!ContieneSinCaso(Condicion, "WHERE")) Condicion = " WHERE " + Condicion;
    sentencia = "UPDATE " + std::string(Tabla) + " SET " + asignaciones + " " + Condicion;
  } else {
    sentencia = "INSERT INTO " + std::string(Tabla) + " (" + Lista(Campos, &CampoSQL::Campo) +
                ") VALUES (" + Lista(Campos, &CampoSQL::Valor) + ")";
  }
  // Two statements added to an empty list give "", first, "", second, "". The script runner skips
  // the blank elements.
  if (Sentencias.empty()) Sentencias.emplace_back();
  Sentencias.push_back(std::move(sentencia));
  Sentencias.emplace_back();
  // The blank pair left here is a placeholder, so the next row must start with Reinicia; appending
  // instead would keep a nameless first column.
  if (!Conserva) Campos.assign(1, CampoSQL{});
}

void ArmaSentenciaSQL(std::vector<CampoSQL>& Campos, std::vector<std::string>& Sentencias,
                      std::string_view Tabla, bool Actualiza, std::string_view Condicion,
                      bool Conserva) {
  std::string condicion(Condicion);
  ArmaSentenciaSQL(Campos, Sentencias, Tabla, Actualiza, condicion, Conserva);
}

void ArmaInsertCampos(std::string& Texto, std::vector<CampoSQL>& Campos, bool Vacia) {
  if (Campos.empty()) FueraDeIntervalo();
  Texto +=
      "(" + Lista(Campos, &CampoSQL::Campo) + ") VALUES (" + Lista(Campos, &CampoSQL::Valor) + ")";
  // Unlike ArmaSentenciaSQL, this leaves no blank pair, so adding a column without Reinicia then
  // raises error 9.
  if (Vacia) Campos.clear();
}

std::string ArmaCondicionValores(std::string_view Columna, std::string_view Operador,
                                 const std::vector<std::string>& Valores, std::string_view Conector,
                                 std::string_view Delimitador, const Variant& IncluyeNulos,
                                 bool SaltaBlancos) {
  if (Valores.empty()) return "1=1";
  auto comparacion = [&](const std::string& v) {
    std::string literal = Delimitador == "'"
                              ? DB_Dll::SQLValue(Variant(v))
                              : std::string(Delimitador) + v + std::string(Delimitador);
    // Nothing is put between the parts: the operator and the connector must bring their own
    // blanks.
    return std::string(Columna) + std::string(Operador) + literal;
  };
  // The first value stands outside the loop so that connectors fall only between comparisons. TC,
  // " = ", {"A", "", "B"} and " OR " with SaltaBlancos give TC = 'A' OR TC = 'B'.
  std::string condicion = comparacion(Valores[0]);
  for (size_t i = 1; i < Valores.size(); ++i) {
    if (SaltaBlancos && Recorta(Valores[i]).empty()) continue;
    condicion += std::string(Conector) + comparacion(Valores[i]);
  }
  // A Null variant counts as no and is ruled out before it is read as a boolean.
  if (!IncluyeNulos.IsNull() && IncluyeNulos.ComoBooleano())
    condicion += std::string(Conector) + std::string(Columna) + " is null ";
  return condicion;
}

bool TieneApostrofe(std::string_view Texto) { return Texto.find('\'') != std::string_view::npos; }

bool BuscaRegistro(DB_Dll& db, std::string_view Tabla, std::string_view Valor,
                   std::string_view Campo, Recordset* Lrcs, const Variant& Tipodato,
                   std::string_view Condicion, bool SoloLectura) {
  std::string sql;
  // A condition replaces the comparison altogether: Valor, Campo and Tipodato are then ignored.
  if (Condicion.empty()) {
    sql = "SELECT * FROM " + std::string(Tabla) + "  with(nolock)  WHERE " +
          ComparacionBusqueda(Campo, Valor, Tipodato, {true, false, "", "", " "});
  } else {
    sql = "SELECT * FROM " + std::string(Tabla) + " with(nolock)  " + EnlaceCondicion(Condicion) +
          std::string(Condicion);
  }
  DB_Dll::Reescritura r;
  r.sinonimos = true;
  r.reconecta = false;
  return db.AbreYPrueba(std::move(sql), Lrcs, SoloLectura, r, "BuscaRegistro");
}
