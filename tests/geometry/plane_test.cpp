// Mapping a reflected ray onto the anamorphosis plane.
#include "geometry/plane.h"

#include <gtest/gtest.h>

#include "fault_matchers.h"

namespace lustrowidy {
namespace {

// For the first row the ray from (0, 1, 0) along (1, -1, 0.5) reaches y = 0 at t = 1, at (1, 0,
// 0.5), giving 1 and -0.5; moving a to (1, 0, 2) shifts these to 0 and 1.5, and flipping the
// normal up negates only the first.
TEST(MapToPlane, HandWorkedRays) {
  const struct {
    const char* name;
    Vector3 a, n, P, R;
    TraceResult expected;
  } rows[] = {
      {"floor, normal down", {0, 0, 0}, {0, -1, 0}, {0, 1, 0}, {1, -1, 0.5}, {1, -0.5, 1}},
      {"floor, normal up reverses u", {0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, -1, 0.5}, {-1, -0.5, 1}},
      {"normal length does not matter",
       {0, 0, 0},
       {0, -2, 0},
       {0, 1, 0},
       {1, -1, 0.5},
       {1, -0.5, 1}},
      {"shifted plane point", {1, 0, 2}, {0, -1, 0}, {0, 1, 0}, {1, -1, 0.5}, {0, 1.5, 1}},
      {"plane behind the mirror point", {0, 0, 0}, {0, -1, 0}, {0, 1, 0}, {1, 1, 0.5}, kPlaneMiss},
      {"parallel", {0, 0, 0}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, kPlaneMiss},
      {"just inside the parallel limit",
       {0, 0, 0},
       {0, -1, 0},
       {0, 1, 0},
       {1, -0.99e-7, 0},
       kPlaneMiss},
      {"zero normal", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, -1, 0.5}, kPlaneMiss},
      {"mirror point on the plane: t = 0",
       {0, 0, 0},
       {0, -1, 0},
       {2, 0, 3},
       {0, -1, 0},
       {2, -3, 1}},
      {"vertical plane", {0, 0, 0}, {1, 0, 0}, {3, 1, 0}, {-1, 0, 1}, {1, -3, 1}},
      {"z-parallel normal, ray away from the plane",
       {0, 0, 0},
       {0, 0, 1},
       {0, 1, -2},
       {0, 0, -1},
       kPlaneMiss},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, MapToPlane(row.a, row.n, row.P, row.R));
  }
}

// The limit is 1e-7 on |n · R|, with n as given and not normalized.
TEST(PlaneParameter, ParallelTestIsStrictAndAbsolute) {
  const Vector3 a{0, 0, 0}, n{0, -1, 0}, P{0, 1, 0};
  EXPECT_EQ(kParallel, PlaneParameter(a, n, P, {1, 0, 0}));
  EXPECT_EQ(kParallel, PlaneParameter(a, n, P, {1, 0.99e-7, 0}));
  // |den| equal to the limit is not parallel.
  EXPECT_DOUBLE_EQ(1e7, PlaneParameter(a, n, P, {1, -1e-7, 0}));
  // A negative parameter is returned as it is; only the caller turns it into a miss.
  EXPECT_DOUBLE_EQ(-1e7, PlaneParameter(a, n, P, {1, 1e-7, 0}));
  // A longer normal scales den: the same ray is no longer parallel.
  EXPECT_DOUBLE_EQ(1 / 0.5e-7, PlaneParameter(a, {0, -10, 0}, P, {1, -0.5e-7, 0}));
}

TEST(MapToPlane, ZParallelNormalFaultsOnlyForRaysThatHit) {
  const Vector3 a{0, 0, 0}, n{0, 0, 1}, P{0, 1, -2};
  EXPECT_FAULT(FaultKind::InvalidOperation, MapToPlane(a, n, P, {0, 0, 1}));
  // The same normal raises nothing when the ray heads away from the plane or runs parallel to it.
  EXPECT_FAULT(std::nullopt, MapToPlane(a, n, P, {0, 0, -1}));
  EXPECT_FAULT(std::nullopt, MapToPlane(a, n, P, {1, 0, 0}));
}

}  // namespace
}  // namespace lustrowidy
