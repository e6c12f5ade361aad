// The error object of the system: what the routines' error blocks read
// (number, description, source) and what the error reporters show and log.
//
// Inside a routine a failing step throws ErrorEjecucion; the routine's error
// block (see platform/pasos.h) catches it, hands its ErrorInfo to a reporter
// and, from the operator's answer, repeats the step, goes on or leaves.
// Nothing throws across a routine's public boundary.
#pragma once

#include <stdexcept>
#include <string>

struct ErrorInfo {
  long Number = 0;          // 0 means "no error"; provider errors may be negative
  std::string Description;  // UTF-8
  std::string Source;       // the object or provider that raised it
};

class ErrorEjecucion : public std::runtime_error {
 public:
  explicit ErrorEjecucion(ErrorInfo info)
      : std::runtime_error(info.Description), info_(std::move(info)) {}
  ErrorEjecucion(long number, std::string description, std::string source = {})
      : ErrorEjecucion(ErrorInfo{number, std::move(description), std::move(source)}) {}
  const ErrorInfo& Info() const { return info_; }

 private:
  ErrorInfo info_;
};

// Run-time error numbers that the system tests for.
namespace errnum {
constexpr long Overflow = 6;
constexpr long TypeMismatch = 13;
constexpr long FileNotFound = 53;
constexpr long PathNotFound = 76;
constexpr long ObjectAlreadyOpen = 3705;
constexpr long ObjectClosed = 3704;
constexpr long OperationNotAllowed = 3219;
constexpr long ConnectionClosed = 3709;
constexpr long DataConversion = 3421;
constexpr long E_FAIL_ = static_cast<long>(0x80004005L - 0x100000000L);
}  // namespace errnum
