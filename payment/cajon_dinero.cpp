// The cash drawer; see cajon_dinero.h.
#include "payment/cajon_dinero.h"

#include <exception>
#include <utility>

namespace {
std::function<void()>& Abridor() {
  static std::function<void()> f;
  return f;
}
}  // namespace

std::function<void()> CajonDinero::Fija(std::function<void()> abre) {
  return std::exchange(Abridor(), std::move(abre));
}

void CajonDinero::Abre() {
  if (!Abridor()) return;
  try {
    Abridor()();
  } catch (const std::exception&) {
    // The drawer is a convenience of the counter: the sale goes on.
  }
}
