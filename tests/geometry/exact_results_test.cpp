// Bit-exact results of whole camera rays. The expected values come from an independent
// evaluation of the same double operations, in the same grouping and order, in another language
// with IEEE doubles and no fused multiply-add; they are written in hexadecimal so that the last
// bit counts. A regrouped sum or a fused multiply-add changes them. independent_reference.py
// beside this file prints them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "geometry/camera.h"
#include "geometry/mirrors.h"

namespace lustrowidy {
namespace {

// A camera above and in front of the mirrors, looking down at them, and the floor.
const Vector3 origin{0, 6, -6};
const CameraBasis basis = BuildCameraBasis(origin, {0, 1, 0});
const PlaneSurface plane{{0, 0, 0}, {0, -1, 0}};
const SphereMirror sphere{{0, 1.5, 0}, 1.5};
const CylinderMirror cylinder{{0, 0, 0}, 1.5};
const ConeMirror coneV{{0, 0, 0}, 0.7, true};
const ConeMirror coneA{{0, 4, 0}, 0.7, false};

Vector3 RayOfPixel(int j, int i) {
  return CameraToWorld(basis, Normalized(PixelVector(j, i, 320, 240, 120)));
}

TEST(ExactResults, CameraRaysThroughEachMirror) {
  enum Mirror { kSphere, kCylinder, kConeV, kConeA };
  const struct {
    Mirror mirror;
    int j, i;
    TraceResult expected;
  } rows[] = {
      {kSphere, 137, 31, {-0x1.76a4770469642p+1, -0x1.12a36d07d151dp+4, 1}},
      {kSphere, 203, 122, {0x1.38d6715499c31p+3, 0x1.75d5e24065cb8p+2, 1}},
      {kSphere, 159, 143, {-0x1.8d2e8b4d756b4p-5, 0x1.317340f1bd2a0p+2, 1}},
      {kCylinder, 71, 3, {-0x1.e09498cc33a65p+2, -0x1.c61f178d897cep+2, 1}},
      {kCylinder, 104, 59, {-0x1.94a18afc37a97p+2, 0x1.36d0c63f025dfp+1, 1}},
      {kCylinder, 126, 122, {-0x1.411e75f59b838p+1, 0x1.7c776c54c0746p+1, 1}},
      {kConeV, 5, 3, {-0x1.45b9dd3afe4d4p+2, 0x1.ede7f43bf0f58p-1, 1}},
      {kConeV, 170, 31, {0x1.4518b9080352fp-2, 0x1.6259474fe7d01p+1, 1}},
      {kConeV, 192, 66, {0x1.0521cf390aef0p+0, 0x1.e3ad149ba158fp+0, 1}},
      {kConeA, 181, 10, {0x1.d8e05a78ad832p+2, -0x1.1eeff33e35b65p+4, 1}},
      {kConeA, 60, 136, {-0x1.1b298d84a7a04p+2, -0x1.63e85ec94e779p+0, 1}},
      {kConeA, 247, 178, {0x1.517cba61360a5p+6, 0x1.9c0eeb80cdc1bp+2, 1}},
  };
  const char* names[] = {"sphere", "cylinder", "cone V", "cone A"};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(names[row.mirror]) + " pixel (" + std::to_string(row.j) + ", " +
                 std::to_string(row.i) + ")");
    const Vector3 direction = RayOfPixel(row.j, row.i);
    TraceResult result;
    switch (row.mirror) {
      case kSphere:
        result = TraceSphere(sphere, plane, origin, direction);
        break;
      case kCylinder:
        result = TraceCylinder(cylinder, plane, origin, direction);
        break;
      case kConeV:
        result = TraceCone(coneV, plane, origin, direction);
        break;
      case kConeA:
        result = TraceCone(coneA, plane, origin, direction);
        break;
    }
    EXPECT_EQ(row.expected, result);
  }
}

// FNV-1a over the bytes of every result of a grid of about a thousand pixels, hits and misses
// alike, compared with the same checksum of the independent evaluation.
TEST(ExactResults, ChecksumOfAPixelGridThroughEachMirror) {
  using Tracer = std::function<TraceResult(Vector3 direction)>;
  const struct {
    const char* name;
    Tracer trace;
    std::uint64_t checksum;
    int hits;
  } rows[] = {
      {"sphere", [](Vector3 d) { return TraceSphere(sphere, plane, origin, d); },
       0x78c31bff7d419ddeULL, 98},
      {"cylinder", [](Vector3 d) { return TraceCylinder(cylinder, plane, origin, d); },
       0x7039e5e1aed743cbULL, 382},
      {"cone V", [](Vector3 d) { return TraceCone(coneV, plane, origin, d); },
       0x85c6f873402074feULL, 393},
      {"cone A", [](Vector3 d) { return TraceCone(coneA, plane, origin, d); },
       0xe1fca389122f4692ULL, 132},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::uint64_t checksum = 0xcbf29ce484222325ULL;
    int hits = 0;
    for (int i = 3; i < 240; i += 7) {
      for (int j = 5; j < 320; j += 11) {
        const TraceResult result = row.trace(RayOfPixel(j, i));
        hits += result.z > 0;
        const double components[] = {result.x, result.y, result.z};
        unsigned char bytes[sizeof components];
        std::memcpy(bytes, components, sizeof bytes);  // little-endian on our targets
        for (unsigned char byte : bytes) checksum = (checksum ^ byte) * 0x100000001b3ULL;
      }
    }
    EXPECT_EQ(row.hits, hits);
    EXPECT_EQ(row.checksum, checksum);
  }
}

}  // namespace
}  // namespace lustrowidy
