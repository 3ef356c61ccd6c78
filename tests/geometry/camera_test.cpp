// The camera basis from position and target, and the camera-space vector of a pixel.
#include "geometry/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fault_matchers.h"

namespace lustrowidy {
namespace {

// Compares each component within 1e-12 rather than exactly, because the expected bases are written
// with 1/sqrt(2) and the computed ones come from normalizing; on a failure it prints both whole
// vectors.
void ExpectNear(Vector3 expected, Vector3 actual) {
  EXPECT_NEAR(expected.x, actual.x, 1e-12) << "expected " << expected << ", got " << actual;
  EXPECT_NEAR(expected.y, actual.y, 1e-12) << "expected " << expected << ", got " << actual;
  EXPECT_NEAR(expected.z, actual.z, 1e-12) << "expected " << expected << ", got " << actual;
}

// Each row gives the expected world right, up and forward, and the basis stores them as columns,
// so row0 holds their x components. In the first row the line of sight is (0, -4, 4), which
// normalizes to forward (0, -h, h).
TEST(BuildCameraBasis, ColumnsAreRightUpForward) {
  const double h = 1 / std::sqrt(2.0);
  const struct {
    const char* name;
    Vector3 origin, target, right, up, forward;
  } rows[] = {
      {"start-up camera looking down at 45 degrees",
       {0, 4, -4},
       {0, 0, 0},
       {1, 0, 0},
       {0, h, h},
       {0, -h, h}},
      {"looking along -x", {3, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
      {"straight down: fallback", {0, 5, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {"straight up: fallback", {0, -5, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {"along +z: identity", {0, 0, -1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const CameraBasis basis = BuildCameraBasis(row.origin, row.target);
    ExpectNear({row.right.x, row.up.x, row.forward.x}, basis.row0);
    ExpectNear({row.right.y, row.up.y, row.forward.y}, basis.row1);
    ExpectNear({row.right.z, row.up.z, row.forward.z}, basis.row2);
    // The matrix turns the camera axes into the world's right, up and forward.
    ExpectNear(row.right, CameraToWorld(basis, {1, 0, 0}));
    ExpectNear(row.up, CameraToWorld(basis, {0, 1, 0}));
    ExpectNear(row.forward, CameraToWorld(basis, {0, 0, 1}));
  }
}

// From (0.001, 5, 0) toward the origin, forward is about (-1/5000, -1, 0). That is close enough to
// straight down that the fallback right axis is used instead of one derived from forward.
TEST(BuildCameraBasis, FallbackKeepsRightAlongXEvenWhenForwardLeansSideways) {
  // The horizontal part of forward is about 1/5000, below 0.01.
  const CameraBasis basis = BuildCameraBasis({1.0 / 1000, 5, 0}, {0, 0, 0});
  EXPECT_EQ(1.0, basis.row0.x);  // right = (1, 0, 0) exactly
  EXPECT_EQ(0.0, basis.row1.x);
  EXPECT_EQ(0.0, basis.row2.x);
  EXPECT_NEAR(-1.0 / 5000, basis.row0.z, 1e-9);  // forward.x is kept, not corrected
  EXPECT_NE(0.0, basis.row0.z);
}

// Origin and target coincide, so the line of sight has zero length, and the expected kind is the
// one the checked division gives for 0 / 0.
TEST(BuildCameraBasis, CameraLookingAtItselfIsAnInvalidOperation) {
  EXPECT_FAULT(FaultKind::InvalidOperation, BuildCameraBasis({1, 2, 3}, {1, 2, 3}));
}

// The expected values follow x = (j + 0.5 - width / 2 in integers) / scale and y = (height / 2.0 -
// i - 0.5) / scale, with z equal to 3 in every case here. For width 4, height 3 and scale -2,
// pixel (0, 0) gives x = (0.5 - 2) / -2 = 0.75 and y = (1.5 - 0.5) / -2 = -0.5.
TEST(PixelVector, HalvesTheWidthInIntegersAndTheHeightInReals) {
  EXPECT_EQ((Vector3{-(160 - 0.5) / 120, (120 - 0.5) / 120, 3}), PixelVector(0, 0, 320, 240, 120));
  EXPECT_EQ((Vector3{(160 - 0.5) / 120, -(120 - 0.5) / 120, 3}),
            PixelVector(319, 239, 320, 240, 120));
  const double evenWidth[] = {-1.5, -0.5, 0.5, 1.5};
  // With odd width 5 the integer half is 2, so the columns run from -1.5 to 2.5 and are not
  // symmetric about zero. Height 5 halves to 2.5, so its five rows run from 2 down to -2.
  const double oddWidth[] = {-1.5, -0.5, 0.5, 1.5, 2.5};
  const double oddHeight[] = {2, 1, 0, -1, -2};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(evenWidth[k], PixelVectorX(k, 4, 1)) << "column " << k;
  for (int k = 0; k < 5; ++k) EXPECT_EQ(oddWidth[k], PixelVectorX(k, 5, 1)) << "column " << k;
  for (int k = 0; k < 5; ++k) EXPECT_EQ(oddHeight[k], PixelVectorY(k, 5, 1)) << "row " << k;
  // A negative scale turns the picture by 180 degrees about the line of sight.
  EXPECT_EQ((Vector3{0.75, -0.5, 3}), PixelVector(0, 0, 4, 3, -2));
}

// With scale zero the numerator decides the kind. Column 0 of width 320 has numerator -159.5,
// which gives division by zero, while row 0 of height 1 has 0.5 - 0 - 0.5 = 0.
TEST(PixelVector, ZeroScaleFaultsByNumerator) {
  EXPECT_FAULT(FaultKind::DivisionByZero, PixelVectorX(0, 320, 0));
  EXPECT_FAULT(FaultKind::DivisionByZero, PixelVectorY(0, 240, 0));
  EXPECT_FAULT(FaultKind::InvalidOperation, PixelVectorY(0, 1, 0));     // one row high: 0 / 0
  EXPECT_FAULT(FaultKind::DivisionByZero, PixelVector(0, 0, 1, 1, 0));  // x comes first
}

}  // namespace
}  // namespace lustrowidy
