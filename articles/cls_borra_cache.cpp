#include "articles/cls_borra_cache.h"

#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <vector>

#include "platform/encoding.h"

namespace {
// Copies n bytes from `origen` to `destino` through the kernel; false (and
// possibly a part copied) when either range is not accessible.
bool CopiaSegura(void* destino, const void* origen, size_t n) {
  if (n == 0) return true;
  iovec local{destino, n};
  iovec remoto{const_cast<void*>(origen), n};
  return process_vm_readv(getpid(), &local, 1, &remoto, 1, 0) == static_cast<ssize_t>(n);
}
}  // namespace

void ClsBorraCache::Allocate(int32_t lCount) {
  LiberarMemoria();
  if (lCount <= 0) return;
  void* p = mmap(nullptr, static_cast<size_t>(lCount), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                 -1, 0);
  if (p == MAP_FAILED) return;
  bloque_ = p;
  tam_ = static_cast<size_t>(lCount);
  (void)mlock(bloque_, tam_);  // a refused lock leaves the block usable
}

void ClsBorraCache::LeerDe(void* hWritePointer, int32_t lLength) const {
  if (bloque_ == nullptr || lLength <= 0 || static_cast<size_t>(lLength) > tam_) return;
  // The destination is tested first so that a failing copy writes nothing.
  std::vector<char> prueba(static_cast<size_t>(lLength));
  if (!CopiaSegura(prueba.data(), hWritePointer, prueba.size())) return;
  (void)CopiaSegura(hWritePointer, bloque_, static_cast<size_t>(lLength));
}

void ClsBorraCache::EscribirA(const void* hReadPointer, int32_t lLength) {
  if (bloque_ == nullptr || lLength <= 0 || static_cast<size_t>(lLength) > tam_) return;
  std::vector<char> copia(static_cast<size_t>(lLength));
  if (!CopiaSegura(copia.data(), hReadPointer, copia.size())) return;
  std::copy(copia.begin(), copia.end(), static_cast<char*>(bloque_));
}

std::string ClsBorraCache::ExtraerUrlCache(const void* hStartPointer, int32_t lMax) {
  if (hStartPointer == nullptr || lMax <= 0) return {};
  std::string bytes;
  const char* p = static_cast<const char*>(hStartPointer);
  char trozo[256];
  for (int32_t leidos = 0; leidos < lMax;) {
    const size_t n = std::min<size_t>(sizeof trozo, static_cast<size_t>(lMax - leidos));
    // Byte by byte near the end of a readable area, in chunks elsewhere.
    size_t ok = 0;
    if (CopiaSegura(trozo, p + leidos, n)) {
      ok = n;
    } else {
      while (ok < n && CopiaSegura(trozo + ok, p + leidos + ok, 1)) ++ok;
    }
    for (size_t i = 0; i < ok; ++i) {
      if (trozo[i] == '\0') return Cp1252AUtf8(bytes);
      bytes += trozo[i];
    }
    if (ok < n) return {};  // unreadable before the text ended
    leidos += static_cast<int32_t>(n);
  }
  return Cp1252AUtf8(bytes);
}

void ClsBorraCache::LiberarMemoria() {
  if (bloque_ == nullptr) return;
  munlock(bloque_, tam_);
  munmap(bloque_, tam_);
  bloque_ = nullptr;
  tam_ = 0;
}
