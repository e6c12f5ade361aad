/*
 * Text buffer that keeps the text's length apart from the size of its storage. Methods that
 * lengthen the text ask Crece for the final length first, then move bytes and update largo_ last,
 * so a refused growth leaves the text as it was. Bytes beyond largo_ are filler. Shortening keeps
 * the storage; Clear and HeapMinimize give it back.
 */
#include "articles/cstring_builder.h"

#include <cstring>

#include "platform/encoding.h"
#include "platform/error_info.h"

namespace {
void FueraDeRango() { throw ErrorEjecucion(9, "Subíndice fuera del intervalo", "cStringBuilder"); }
void Desborde() { throw ErrorEjecucion(errnum::Overflow, "Desbordamiento", "cStringBuilder"); }
}  // namespace

void cStringBuilder::Crece(int64_t nuevoLargo) {
  if (nuevoLargo > kLimite) Desborde();
  int64_t capacidad = static_cast<int64_t>(almacen_.size());
  if (nuevoLargo <= capacidad) return;
  if (chunk_ <= 0) {
    capacidad = nuevoLargo;
  } else {
    // Steps are rounded up to whole chunks: from capacity 0 with chunk 8192, length 10000 gives
    // (10000 + 8191) / 8192 = 2, so 16384.
    const int64_t pasos = (nuevoLargo - capacidad + chunk_ - 1) / chunk_;
    capacidad += pasos * chunk_;
  }
  // Rounding up can pass the limit although the length itself fits, so the result is checked too.
  if (capacidad > kLimite) Desborde();
  almacen_.resize(static_cast<size_t>(capacidad), ' ');
}

void cStringBuilder::TheString(std::string_view sThis) {
  if (sThis.empty()) {
    Clear();
    return;
  }
  Crece(static_cast<int64_t>(sThis.size()));
  std::memmove(almacen_.data(), sThis.data(), sThis.size());
  largo_ = static_cast<int32_t>(sThis.size());
}

void cStringBuilder::Clear() {
  std::string().swap(almacen_);
  largo_ = 0;
}

void cStringBuilder::AppendNL(std::string_view sThis) {
  Append(sThis);
  Append(std::string_view("\r\n"));
}

void cStringBuilder::Append(std::string_view sThis) {
  if (sThis.empty()) return;
  Crece(static_cast<int64_t>(largo_) + static_cast<int64_t>(sThis.size()));
  std::memmove(almacen_.data() + largo_, sThis.data(), sThis.size());
  largo_ += static_cast<int32_t>(sThis.size());
}

void cStringBuilder::Append(char c) { Append(std::string_view(&c, 1)); }

void cStringBuilder::Insert(int32_t iIndex, std::string_view sThis) {
  if (iIndex < 0 || iIndex > largo_) FueraDeRango();
  if (sThis.empty()) return;
  const auto n = static_cast<int32_t>(sThis.size());
  Crece(static_cast<int64_t>(largo_) + n);
  // The tail moves first, or the new text would overwrite it: "XY" at 1 in "abc" shifts "bc" to 3,
  // giving "aXYbc".
  std::memmove(almacen_.data() + iIndex + n, almacen_.data() + iIndex, static_cast<size_t>(largo_ - iIndex));
  std::memmove(almacen_.data() + iIndex, sThis.data(), sThis.size());
  largo_ += n;
}

void cStringBuilder::Remove(int32_t iIndex, int32_t lLen) {
  // The sum is taken in 64 bits so that a huge lLen cannot wrap round and pass.
  if (lLen < 0 || iIndex < 0 || iIndex > largo_ || static_cast<int64_t>(iIndex) + lLen > largo_)
    FueraDeRango();
  std::memmove(almacen_.data() + iIndex, almacen_.data() + iIndex + lLen,
               static_cast<size_t>(largo_ - iIndex - lLen));
  largo_ -= lLen;
}

int32_t cStringBuilder::Find(std::string_view sToFind, int32_t lStartIndex, int compare) const {
  // A text comparison folds every letter, ñ and the accented ones too; the
  // folding keeps each character's length in bytes, so positions stay the text's.
  const std::string textoSinCaso = compare == 0 ? std::string() : MinusculasUtf8(Vista());
  const std::string buscadoSinCaso = compare == 0 ? std::string() : MinusculasUtf8(sToFind);
  const std::string_view texto = compare == 0 ? Vista() : std::string_view(textoSinCaso);
  if (compare != 0) sToFind = buscadoSinCaso;
  // Starts 0 and 1 both mean the first byte. Finding "b" in "abcb" from 3 begins at offset 2,
  // matches at offset 3 and returns 4.
  const size_t desde = lStartIndex <= 0 ? 0 : static_cast<size_t>(lStartIndex - 1);
  if (sToFind.empty() || sToFind.size() > texto.size()) return 0;
  for (size_t i = desde; i + sToFind.size() <= texto.size(); ++i)
    if (texto.compare(i, sToFind.size(), sToFind) == 0) return static_cast<int32_t>(i + 1);
  return 0;
}

void cStringBuilder::HeapMinimize() {
  if (chunk_ <= 0) {
    almacen_.resize(static_cast<size_t>(largo_));
    almacen_.shrink_to_fit();
    return;
  }
  // Whole chunks are dropped until at most one is spare: 24576 with 5000 used goes to 16384, then
  // 8192.
  int32_t capacidad = Capacity();
  while (capacidad - largo_ > chunk_) capacidad -= chunk_;
  if (capacidad != Capacity()) {
    almacen_.resize(static_cast<size_t>(capacidad));
    almacen_.shrink_to_fit();
  }
}
