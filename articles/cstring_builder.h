// cStringBuilder: a text built from many small pieces without copying the
// whole text on every piece. It keeps a storage larger than the text, writes
// each piece into the spare room and grows the storage by a fixed step (the
// chunk, 8192 characters at first) only when the room runs out.
//
// Characters are bytes of the text (UTF-8 as the rest of the program holds
// it). Positions of Insert and Remove count from 0, those of Find from 1.
// Insert and Remove out of range throw ErrorEjecucion(9) and leave the
// buffer unchanged; growing past 1 073 741 823 characters throws Overflow
// before anything changes. A chunk of 0 or less grows by exactly what is
// needed, so no operation can loop without end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class cStringBuilder {
 public:
  static constexpr int32_t kLimite = 1073741823;

  int32_t Length() const { return largo_; }
  int32_t Capacity() const { return static_cast<int32_t>(almacen_.size()); }
  int32_t ChunkSize() const { return chunk_; }
  void SetChunkSize(int32_t iChunkSize) { chunk_ = iChunkSize; }

  std::string toString() const { return almacen_.substr(0, static_cast<size_t>(largo_)); }
  std::string_view Vista() const { return std::string_view(almacen_).substr(0, static_cast<size_t>(largo_)); }
  void TheString(std::string_view sThis);
  void Clear();
  void AppendNL(std::string_view sThis);
  void Append(std::string_view sThis);
  void Append(char c);
  void Insert(int32_t iIndex, std::string_view sThis);
  void Remove(int32_t iIndex, int32_t lLen);
  // 1-based position of sToFind at or after lStartIndex; 0 when absent.
  // compare 0: exact; 1: without regard to case (ASCII letters).
  int32_t Find(std::string_view sToFind, int32_t lStartIndex = 0, int compare = 0) const;
  void HeapMinimize();

 private:
  void Crece(int64_t nuevoLargo);

  std::string almacen_;  // capacity characters; the first largo_ are the text
  int32_t largo_ = 0;
  int32_t chunk_ = 8192;
};
