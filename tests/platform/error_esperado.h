// Test helper: the error number a call raises as ErrorEjecucion (0 when none).
#pragma once

#include <functional>

#include "platform/error_info.h"

inline long NumeroDeError(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErrorEjecucion& e) {
    return e.Info().Number;
  }
  return 0;
}
