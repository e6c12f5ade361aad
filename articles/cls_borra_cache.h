// ClsBorraCache: one block of memory kept locked in physical memory while it
// is held, with copies into and out of it and the reading of a single-byte,
// zero-terminated text at a given address (the entry names of a URL cache).
//
// The block is readable and writable only, never executable. Every copy
// goes through the kernel (process_vm_readv on this process), so an address
// range that cannot be read or written makes the copy fail cleanly instead
// of crashing: nothing is copied and nothing is reported, as the routine's
// own range tests do. Counts above the block's size copy nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ClsBorraCache {
 public:
  ClsBorraCache() = default;
  ~ClsBorraCache() { LiberarMemoria(); }
  ClsBorraCache(const ClsBorraCache&) = delete;
  ClsBorraCache& operator=(const ClsBorraCache&) = delete;

  // The block's address, 0 when none is held.
  std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(bloque_); }
  // Frees any block held, then makes one of lCount bytes and locks it.
  void Allocate(int32_t lCount);
  // Copies lLength bytes from the start of the block to hWritePointer.
  void LeerDe(void* hWritePointer, int32_t lLength) const;
  // Copies lLength bytes from hReadPointer to the start of the block.
  void EscribirA(const void* hReadPointer, int32_t lLength);
  // The text at hStartPointer up to its first zero byte, at most lMax bytes,
  // read as Windows-1252; "" when the address cannot be read or lMax <= 0.
  static std::string ExtraerUrlCache(const void* hStartPointer, int32_t lMax);
  void LiberarMemoria();

 private:
  void* bloque_ = nullptr;
  size_t tam_ = 0;
};
