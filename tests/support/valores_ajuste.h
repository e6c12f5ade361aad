// Stored forms of a yes/no setting, and whether a reader that takes the value
// as stored, in any case of letters, counts each as yes. A blank around the
// word makes another value: only the trimmed readers say otherwise, and they
// are tested where they read.
#pragma once

namespace prueba {

struct ValorGuardado {
  const char* valor;
  bool si;
};

inline constexpr ValorGuardado kValoresSi[] = {
    {"SI", true}, {"si", true}, {"SI ", false}, {" SI", false}, {"", false}};

inline constexpr ValorGuardado kValoresNo[] = {
    {"NO", true}, {"no", true}, {"NO ", false}, {" NO", false}, {"", false}};

}  // namespace prueba
