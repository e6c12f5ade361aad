// Amounts in Spanish words: the whole part spelled by twelve-digit groups,
// the currency word and the cents as a fraction of 100 ("mil doscientos
// Pesos con 50/100").
//
// One choice of ours: "un" is never written before " mil ", whatever group
// the thousand belongs to, as Spanish says it: 1 000 is "mil", 2 001 000 is
// "dos millones mil" (not "dos millones un mil"). Values of 10^12 and above
// are beyond the twelve-digit composition and are given in digits, never
// spelled wrongly.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/cls_utiles.h"
#include "platform/regional.h"
#include "print/mod_global_impresion.h"

namespace {

struct Palabras {
  const char* Unidades[10];
  const char* Decenas[10];
  const char* Centenas[11];
  const char* DecenasCompuestas[10];
  const char* Especiales[16];
};

const Palabras& Tablas() {
  static const Palabras p = {
      {"", "un", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"},
      {"", "diez", "veinte", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta",
       "noventa"},
      {"", "ciento", "doscientos", "trescientos", "cuatrocientos", "quinientos", "seiscientos",
       "setecientos", "ochocientos", "novecientos", "cien"},
      {"", "dieci", "veinti", "treinta y ", "cuarenta y ", "cincuenta y ", "sesenta y ",
       "setenta y ", "ochenta y ", "noventa y "},
      {"", "", "", "", "", "", "", "", "", "", "", "once", "doce", "trece", "catorce", "quince"}};
  return p;
}

// Blanks at both ends removed and every run of blanks reduced to one.
std::string Compacta(std::string_view texto) {
  std::string r;
  for (char c : texto) {
    if (c == ' ' && (r.empty() || r.back() == ' ')) continue;
    r += c;
  }
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

std::string RecortaDerecha(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The words of one group of three digits (0 to 999), with a trailing blank.
std::string Grupo(int valor) {
  const Palabras& p = Tablas();
  const int h = valor / 100, t = (valor / 10) % 10, u = valor % 10, tu = valor % 100;
  std::string decenas, unidades;
  if (u == 0) {
    decenas = p.Decenas[t];
  } else if (tu >= 11 && tu <= 15) {
    decenas = p.Especiales[tu];
  } else {
    unidades = p.Unidades[u];
    decenas = p.DecenasCompuestas[t];
  }
  const std::string centenas =
      h == 0 ? std::string(" ") : std::string(p.Centenas[valor == 100 ? 10 : h]) + " ";
  return centenas + decenas + unidades + " ";
}

}  // namespace

void ModGlobalImpresion::CargaPalabrasNumeros() { Tablas(); }

std::string ModGlobalImpresion::NumeroEnLetras(std::string_view Texto) {
  CargaPalabrasNumeros();
  // A text that is not a number reads 0; the fraction of the value is dropped.
  const double leido = gUtil().TextoADoble(Texto);
  const bool negativo = leido < 0;
  const double absoluto = std::trunc(std::fabs(leido));
  if (absoluto < 1) return "cero";
  if (absoluto >= 1e12) {
    char digitos[40];
    std::snprintf(digitos, sizeof digitos, "%.0f", absoluto);
    return (negativo ? "menos " : "") + std::string(digitos);
  }
  const long long valor = static_cast<long long>(absoluto);
  const int grupos[4] = {static_cast<int>(valor % 1000), static_cast<int>(valor / 1000 % 1000),
                         static_cast<int>(valor / 1000000 % 1000),
                         static_cast<int>(valor / 1000000000 % 1000)};
  int mayor = 4;
  while (mayor > 1 && grupos[mayor - 1] == 0) --mayor;

  std::string texto;
  for (int g = 1; g <= mayor; ++g) {
    const int v = grupos[g - 1];
    // A one directly before " mil " is not said; nor is the one of
    // "un millón", which its joining word already says.
    const bool callado =
        ((g == 2 || g == 4) && v == 1) || (g == 3 && valor >= 1000000 && valor <= 1999999);
    if (!callado) texto = Grupo(v) + texto;
    if ((g == 1 || g == 3) && g < mayor && grupos[g] != 0) texto = " mil " + texto;
    if (g == 2 && valor > 999999)
      texto = (valor > 1999999 ? std::string(" millones ") : std::string("un millón ")) + texto;
  }
  texto = Compacta(texto);
  if (negativo) texto = Compacta("menos " + texto);
  return texto;
}

std::string ModGlobalImpresion::ImporteEnLetras(std::string_view Texto, int Longitud,
                                                std::optional<std::string_view> Moneda,
                                                std::string_view Centavos) {
  std::string moneda = " ";
  if (Moneda) {
    std::string_view m = *Moneda;
    while (!m.empty() && m.front() == ' ') m.remove_prefix(1);
    while (!m.empty() && m.back() == ' ') m.remove_suffix(1);
    moneda = " " + std::string(m) + " ";
  }
  const char separador = Regional::SeparadorDecimal();
  std::string texto = gUtil().QuitaCaracteres(Texto, " ");
  const auto ajusta = [&](std::string r) {
    if (Longitud <= 0) return r;
    return gUtil().AlineaIzquierda(r, Longitud);
  };
  const size_t pos = texto.find(separador);
  if (pos == std::string::npos)
    return ajusta(RecortaDerecha(NumeroEnLetras(texto) + moneda)) + " con 00/100";
  const std::string entero = texto.substr(0, pos);
  // Cents are cut, never rounded: "5" is 50 and "1234" is 12.
  const std::string centavos = (texto.substr(pos + 1) + "000").substr(0, 2);
  const bool conCentavos = gUtil().TextoADoble(centavos) >= 1;
  return ajusta(RecortaDerecha(NumeroEnLetras(entero) + moneda +
                               (conCentavos ? "con " + centavos + "/100" : std::string())));
}
