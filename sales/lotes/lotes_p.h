// Helpers shared by the lot dialogs and prompts (private to sales/lotes).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

class Grilla;

namespace lotes_p {

// The marker between a lot and its series inside a list element.
extern const std::string kMarca;

// The text without any "|", trimmed.
std::string SinBarras(std::string_view t);
// First letter of every word capital, the rest small.
std::string NombrePropio(std::string_view t);
// Two quantities equal to the fourth decimal.
bool MismaCantidad(double a, double b);
// A list element "lot<marker>series" as its lot and its series, trimmed.
std::pair<std::string, std::string> PartesElemento(std::string_view e);
// Row `f`'s element: trimmed lot, the marker, trimmed series (columns 0, 1).
std::string ClaveFila(const Grilla& g, int f);
// The first data row whose element equals `elemento` (trimmed, no case); a
// plain lot without marker stands for the lot without series. 0 when none.
int FilaDeClave(const Grilla& g, std::string_view elemento);
// Every column as wide as its longest text (header included) in capital
// "X"s; a column without text keeps its width.
void AjustaAnchos(Grilla& g);
// Why a lot, series or size typed in entry mode cannot be taken ("" when it
// can): "|" or the marker would break the line's list.
std::string MotivoValorEntrada(std::string_view texto);
// Runs one loading step; a failure is reported under `rutina` and the next
// step runs all the same.
void Ejecuta(const std::string& rutina, const std::function<void()>& paso);

}  // namespace lotes_p
