// Helpers shared by the source files of the totals and payment screen.
#pragma once

#include <string>
#include <string_view>

#include "data/db_dll.h"
#include "platform/error_info.h"
#include "platform/tipo_importe.h"
#include "platform/variant.h"

namespace pantalla_totales {

// Marks a stretch during which the flag is on.
class Bandera {
 public:
  explicit Bandera(bool& b) : b_(b), antes_(b) { b_ = true; }
  ~Bandera() { b_ = antes_; }
  Bandera(const Bandera&) = delete;
  Bandera& operator=(const Bandera&) = delete;

 private:
  bool& b_;
  bool antes_;
};

// The title of the screen's refusals.
constexpr const char* kAviso = "Aviso al operador!!";
// Light yellow of the subtotal and total boxes.
constexpr long kAmarilloClaro = 0xC0FFFF;
// The largest amount a payment line takes: far above any sale, and small
// enough that no sum of lines leaves the money type's range.
constexpr int64_t kImporteMaximo = 1000000000000LL;

std::string Recorta(std::string_view t);
std::string Mayus(std::string_view t);
bool Igual(std::string_view a, std::string_view b);  // trimmed, no case
// An amount of a text the regional way; 0 for a text that is no number or
// one outside the money type's range (never throws).
TipoImporte Monto(std::string_view t);
// Whether the text, trimmed, is a number (the language's numeric test).
bool EsNumero(std::string_view t);
// Whether the text, trimmed, is a well-formed signed amount of at most four
// decimals that a payment line takes (within kImporteMaximo).
bool EsImporte(std::string_view t);
// The leading number of a text (letters after it ignored; none: 0).
double NumeroInicial(std::string_view t);
// A text as an SQL literal, through the data layer's quoting.
inline std::string SQLTexto(std::string_view v) { return DB_Dll::SQLValue(Variant(v), "'"); }
// The data layer's error box as the reporter of a routine's steps.
int ReportaDB(const ErrorInfo& e, int botones, const std::string& rutina);
// The same, except that error 5 (the focus sent to a control that cannot
// take it now) is passed over without a box.
int ReportaDBSinFoco(const ErrorInfo& e, int botones, const std::string& rutina);
// A yes/no setting: true when its value is "SI" (no case).
bool AjusteSi(std::string_view clave);
// Words with their first letter in upper case, the rest in lower case.
std::string Propio(std::string_view t);

}  // namespace pantalla_totales
