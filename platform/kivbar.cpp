// The command bar of the sales screen; see kivbar.h.
#include "platform/kivbar.h"

#include <cctype>

#include "platform/error_info.h"

namespace {

struct Comando {
  const char* palabra;
  int tecla;
  int shift;
};
// Index n - 1 is switch n.
constexpr Comando kComandos[] = {
    {"GRABAR", tecla::F2, 0},
    {"NUEVO", tecla::F5, 0},
    {"CANCELAR", tecla::Escape, 0},
    {"CERRAR", tecla::F10, 0},
    {"CONSULTAR", tecla::F3, 0},
    {"REPORTE", tecla::F4, 0},
    {"BORRAR", tecla::Delete, tecla::CtrlMask},
    {"PLANILLA", 'P', tecla::CtrlMask},
};

bool Iguales(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

void CompruebaNumero(int n) {
  if (n < 1 || n > 8) throw ErrorEjecucion(381, "Subíndice fuera del intervalo", "Kivbar");
}

}  // namespace

bool Kivbar::Propiedad(int n) const {
  CompruebaNumero(n);
  return propiedades_[static_cast<size_t>(n - 1)];
}

void Kivbar::SetPropiedad(int n, bool valor) {
  CompruebaNumero(n);
  propiedades_[static_cast<size_t>(n - 1)] = valor;
}

std::string Kivbar::PalabraDeTecla(int keyCode, int shift) {
  // Shift alone does not change a command key; Ctrl and Alt do.
  const int mods = shift & (tecla::CtrlMask | tecla::AltMask);
  for (const Comando& c : kComandos) {
    if (c.tecla == keyCode && c.shift == mods) return c.palabra;
  }
  return {};
}

int Kivbar::NumeroDePalabra(std::string_view palabra) {
  for (int i = 0; i < 8; ++i) {
    if (Iguales(palabra, kComandos[i].palabra)) return i + 1;
  }
  return 0;
}

const char* Kivbar::PalabraDeNumero(int n) {
  CompruebaNumero(n);
  return kComandos[n - 1].palabra;
}

bool Kivbar::KeyRoutine(int& keyCode, int shift) {
  if (!Listo) return false;
  std::string palabra = PalabraDeTecla(keyCode, shift);
  if (palabra.empty() || !Propiedad(NumeroDePalabra(palabra))) return false;
  keyCode = 0;
  Command(palabra);
  return true;
}

void Kivbar::Dispara(std::string palabra) { Command(palabra); }
