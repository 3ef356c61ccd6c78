// Test helpers: expect a statement to raise the floating-point fault of one kind.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "geometry/fp_fault.h"

namespace lustrowidy::testing {

// The kind of fault the callable raises, or nothing when it completes.
template <typename F>
std::optional<FaultKind> FaultOf(F&& f) {
  try {
    f();
  } catch (const FloatingPointFault& fault) {
    return fault.kind();
  }
  return std::nullopt;
}

inline const char* KindName(std::optional<FaultKind> kind) {
  if (!kind) return "no fault";
  switch (*kind) {
    case FaultKind::InvalidOperation:
      return "invalid operation";
    case FaultKind::DivisionByZero:
      return "division by zero";
    case FaultKind::Overflow:
      return "overflow";
  }
  return "?";
}

}  // namespace lustrowidy::testing

#define EXPECT_FAULT(kind, statement)        \
  EXPECT_STREQ(                              \
      ::lustrowidy::testing::KindName(kind), \
      ::lustrowidy::testing::KindName(::lustrowidy::testing::FaultOf([&] { (void)(statement); })))
