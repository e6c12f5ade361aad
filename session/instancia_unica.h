// InstanciaUnica: the one running copy of the program per program folder.
//
// A copy holds an exclusive lock (flock) on the file "<program>.lock" of the
// program folder for as long as it runs; the operating system releases it
// when the process ends, however it ends, so a crashed copy never leaves
// the folder locked. The descriptor is not passed on to programs this one
// starts (the self-restart must be able to take the lock once the old copy
// is gone).
#pragma once

#include <string>

class InstanciaUnica {
 public:
  InstanciaUnica() = default;
  ~InstanciaUnica() { Libera(); }
  InstanciaUnica(const InstanciaUnica&) = delete;
  InstanciaUnica& operator=(const InstanciaUnica&) = delete;

  // Takes the lock of `carpeta` (the file is created when missing). While
  // another process or another InstanciaUnica holds it, tries again every
  // 100 ms for up to `esperaMs`; false when it is still held then, or when
  // the file cannot be opened. True at once when this object holds it.
  bool Toma(const std::string& carpeta, int esperaMs = 0);
  void Libera();
  bool Tomada() const { return fd_ >= 0; }
  // The lock file of `carpeta`.
  static std::string Archivo(const std::string& carpeta);

  // The lock of this running program (start-up takes it).
  static InstanciaUnica& DelPrograma();

 private:
  int fd_ = -1;
};
