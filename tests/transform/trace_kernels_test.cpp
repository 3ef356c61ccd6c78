// Every vectorised kernel against the checked tracers, lane by lane and bit for bit: the
// colour rule's inputs (status and the doubles planeScale * u + hw, planeScale * v + hh, every
// bit of them, and their pixel coordinates) of every pixel of random runs of seeded random
// scenes, and a false result exactly when a checked trace faults.
#include "transform/trace_kernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "geometry/camera.h"
#include "geometry/mirrors.h"
#include "scene/read_scene.h"
#include "test_seed.h"
#include "transform/pixel_coordinate.h"

namespace lustrowidy {
namespace {

struct Expected {
  bool faults = false;
  std::uint8_t status = kTraceBlack;
  double fx = 0.0, fy = 0.0;  // what PixelCoordinate takes
};

// The guarded step and the colour rule's arithmetic through the checked operations.
Expected CheckedPixel(const SceneParameters& scene, int j, int i, int width, int height) {
  Expected e;
  try {
    const Vector3 d = CameraToWorld(
        BasisOf(scene), Normalized(PixelVector(j, i, width, height, scene.cameraScale)));
    ConeMirror cone = ConeOf(scene);
    cone.upper = scene.mirrorKind == mkConeV;
    TraceResult r;
    switch (scene.mirrorKind) {
      case mkConeV:
      case mkConeA:
        r = TraceCone(cone, PlaneOf(scene), scene.cameraOrigin, d);
        break;
      case mkCylinder:
        r = TraceCylinder(CylinderOf(scene), PlaneOf(scene), scene.cameraOrigin, d);
        break;
      default:
        r = TraceSphere(SphereOf(scene), PlaneOf(scene), scene.cameraOrigin, d);
        break;
    }
    if (IsMiss(r)) {
      e.status = r.y > 0.0 ? kTraceNavy : kTraceBlack;
    } else {
      e.status = kTraceHit;
      e.fx = CheckedAdd(CheckedMul(scene.planeScale, r.x), static_cast<double>(width / 2));
      e.fy = CheckedAdd(CheckedMul(scene.planeScale, r.y), static_cast<double>(height / 2));
    }
  } catch (const FloatingPointFault&) {
    e.faults = true;
  }
  return e;
}

// Equal to the last bit (so -0 and 0 differ), for a scale near 1e15 makes every bit of u and v
// count.
bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string RandomNumber(std::mt19937& random, double low, double high) {
  return std::to_string(std::uniform_real_distribution<double>(low, high)(random));
}

TEST(TraceKernelTest, EveryLaneIsTheCheckedTraceBitForBit) {
  const testing::TestSeed seed;
  std::mt19937 random(seed.value32());
  const TraceRunFunction kernels[] = {TraceRunSse2, TraceRunAvx2, TraceRunAvx512};
  const TraceRealsFunction reals[] = {TraceRealsSse2, TraceRealsAvx2, TraceRealsAvx512};
  const char* names[] = {"sse2", "avx2", "avx512"};
  __builtin_cpu_init();
  const bool available[] = {
      true, __builtin_cpu_supports("avx2") != 0,
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")};
  int compared = 0, flagged = 0;
  for (int round = 0; round < 300; ++round) {
    auto n = [&](double low, double high) { return RandomNumber(random, low, high); };
    SceneTexts texts;
    texts.sphere = n(-1, 1) + ", " + n(-1, 1) + ", " + n(-1, 1) + ", " + n(0.5, 3);
    texts.cylinder = n(-1, 1) + ", " + n(-1, 1) + ", " + n(-1, 1) + ", " + n(0.5, 3);
    texts.cone = n(-1, 1) + ", " + n(-1, 5) + ", " + n(-1, 1) + ", " + n(0.2, 2);
    texts.plane = n(-1, 1) + ", " + n(-2, 0.5) + ", " + n(-1, 1) + ", " + n(-0.5, 0.5) + ", " +
                  n(-1, 1) + ", " + n(-0.5, 0.5) + ", " +
                  (round % 3 == 1 ? n(1e14, 4e15) : n(1, 300));
    // Every few rounds a plane point beyond a float's range: rays that reach the plane fault.
    const bool infinitePlane = round % 7 == 3;
    if (infinitePlane) texts.plane = "0, 0, 1e39, 0, -1, 0, 12";
    texts.camera = n(-2, 2) + ", " + n(1, 6) + ", " + n(-6, -2) + ", " + n(-0.5, 0.5) + ", " +
                   n(-0.5, 0.5) + ", " + n(-0.5, 0.5) + ", " + n(20, 600);
    const int button = 1 + round % 4;
    MirrorSelection selection;
    selection.checked = {button == 1, button == 2, button == 3, button == 4};
    SceneParameters scene;
    ReadSceneParameters(scene, texts, selection);
    const int width = 200 + static_cast<int>(random() % 800),
              height = 150 + static_cast<int>(random() % 600);
    KernelScene kernelScene;
    try {
      kernelScene = MakeKernelScene(scene, width, height);
    } catch (const FloatingPointFault&) {
      continue;
    }
    const int i = static_cast<int>(random() % height);
    const int j0 = static_cast<int>(random() % width);
    const int count = 1 + static_cast<int>(random() % std::min(kKernelRun, width - j0));
    const double y = PixelVectorY(i, height, scene.cameraScale);
    bool anyFault = false;
    Expected expected[kKernelRun];
    for (int k = 0; k < count; ++k) {
      expected[k] = CheckedPixel(scene, j0 + k, i, width, height);
      anyFault = anyFault || expected[k].faults;
    }
    // The kernels take the column component from the table, or divide themselves.
    const std::vector<double> columns = ColumnComponents(scene, width);
    ASSERT_EQ(columns.size(), static_cast<std::size_t>(width));
    for (int v = 0; v < 6; ++v) {
      if (!available[v / 2]) continue;
      kernelScene.columnX = v % 2 == 1 ? columns.data() : nullptr;
      SCOPED_TRACE(::testing::Message()
                   << names[v / 2] << (v % 2 == 1 ? " with" : " without")
                   << " the column table, round " << round << ", row " << i << ", columns " << j0
                   << " + " << count << ", radio " << button << ", sphere \"" << texts.sphere
                   << "\" plane \"" << texts.plane << "\" camera \"" << texts.camera
                   << "\" cylinder \"" << texts.cylinder << "\" cone \"" << texts.cone << "\"");
      std::uint8_t status[kKernelRun], realStatus[kKernelRun];
      std::int32_t px[kKernelRun], py[kKernelRun];
      double fx[kKernelRun], fy[kKernelRun];
      const bool clean = kernels[v / 2](kernelScene, y, j0, count, status, px, py);
      ASSERT_EQ(reals[v / 2](kernelScene, y, j0, count, realStatus, fx, fy), clean);
      // A fault in some lane always shows. With finite numbers a run without faults
      // shows none (faults cost nothing); with an infinite plane point the lanes of
      // misses may show one too, which costs a re-run and nothing else.
      if (anyFault) {
        ASSERT_FALSE(clean);
      }
      if (!anyFault && !infinitePlane) {
        ASSERT_TRUE(clean);
      }
      if (!clean) {
        ++flagged;
        continue;
      }
      for (int k = 0; k < count; ++k) {
        ASSERT_EQ(status[k], expected[k].status) << "column " << j0 + k;
        ASSERT_EQ(realStatus[k], expected[k].status) << "column " << j0 + k;
        if (status[k] != kTraceHit) continue;
        ASSERT_TRUE(SameBits(fx[k], expected[k].fx))
            << "column " << j0 + k << ": " << fx[k] << " vs " << expected[k].fx;
        ASSERT_TRUE(SameBits(fy[k], expected[k].fy))
            << "column " << j0 + k << ": " << fy[k] << " vs " << expected[k].fy;
        ASSERT_EQ(px[k], PixelCoordinate(expected[k].fx))
            << "column " << j0 + k << ": " << expected[k].fx;
        ASSERT_EQ(py[k], PixelCoordinate(expected[k].fy))
            << "column " << j0 + k << ": " << expected[k].fy;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 1000) << "too few hits to compare";
  EXPECT_GT(flagged, 0) << "no run with a fault was met";
}

// A camera scale so small that the column component overflows (texts cannot give one, but the
// parameters can): no table, so the kernels divide themselves and flag the run.
TEST(TraceKernelTest, ColumnTableIsLeftOutWhenAColumnFaults) {
  SceneParameters scene;
  MirrorSelection selection;
  selection.checked = {false, true, false, false};
  ReadSceneParameters(scene, SceneTexts::Initial(), selection);
  scene.cameraScale = 1e-310;
  const int width = 64;
  EXPECT_TRUE(ColumnComponents(scene, width).empty());
  const KernelScene kernelScene = MakeKernelScene(scene, width, 48);
  ASSERT_EQ(kernelScene.columnX, nullptr);
  std::uint8_t status[kKernelRun];
  std::int32_t px[kKernelRun], py[kKernelRun];
  EXPECT_FALSE(SelectTraceKernel()(kernelScene, 0.0, 0, width, status, px, py));
}

}  // namespace
}  // namespace lustrowidy
