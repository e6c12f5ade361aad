// Helpers shared by the files of the module ast (private to voucher/): the
// main connection, settings, code fitting, quoting, number reading and the
// per-letter column names. Trimming and case-free search are the data
// layer's (data/texto_sql.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "platform/pasos.h"
#include "platform/variant.h"

namespace ast_p {

// The main data-layer instance.
DB_Dll& Db();
// A setting of TA_CONFIGURACION as the settings reader returns it (a key
// without a row reads " ").
std::string Cfg(std::string_view clave);
// A setting trimmed: a missing key gives "".
std::string CfgRecortado(std::string_view clave);
// The reporter of routines that report through the data layer's error box.
Reportador ReportaDatos();

// Texts equal without regard to case.
bool Iguales(std::string_view a, std::string_view b);
// A code trimmed and fitted to `ancho` (ClsUtiles::CompletaCodigo).
std::string Ajusta(std::string_view codigo, int ancho = 4);
// The SQL literal of a text: between apostrophes, apostrophes doubled.
std::string Q(std::string_view texto);
// The text of a value, "" for Null; and the same trimmed.
std::string Texto(const Variant& v);
std::string TextoRecortado(const Variant& v);
// The number a text starts with (0 when it starts with none).
double Numero(std::string_view texto);
// A number as plain SQL digits ("3", "12.5").
std::string NumeroSql(double valor);
// A whole number with leading zeros to `digitos` ("0000"/"00000000" forms).
std::string Ceros(int64_t valor, int digitos);
// The letter that names per-letter columns: the trimmed letter in capitals
// when it is one of A, B, C, E, R, X, M; "" otherwise (also for "").
std::string LetraColumna(std::string_view letra);
// The numeric value of a row's column, 0 for Null or a missing number.
double NumeroDe(const Variant& v);
// A yes/no column: Null or blank is no; any other value is yes unless it is
// a false word (ModGlobal::TextoABooleano with default true).
bool SiNo(const Variant& v);
// Whether the voucher type numbers externally: EXTERNO of its first row in
// V_TA_CPTE (code compared trimmed); blank is no. Throws ErrorEjecucion.
bool TipoExterno(std::string_view tc);
// Runs a statement on the main connection; a failure throws the
// connection's error to the routine's error block.
void Ejecuta(const std::string& sql);
// Opens `sql` read-only into `rs` as two steps of the routine `p`; true
// when a row came back.
bool AbreFila(Pasos& p, Recordset& rs, const std::string& sql);
// A transaction is open on the main connection.
bool EnTransaccion();
// Whether `texto` contains `buscado`, without regard to case.
bool Contiene(std::string_view texto, std::string_view buscado);

}  // namespace ast_p
