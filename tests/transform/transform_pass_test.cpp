// The transform pass on tiny scenes: probe scenes whose every pixel follows from the geometry,
// whole pictures against an independent per-pixel reference, and the faults that end a pass.
#include "transform/transform_pass.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "geometry/mirrors.h"
#include "recording_observer.h"
#include "scene/read_scene.h"
#include "transform/pixel_coordinate.h"

namespace lustrowidy {
namespace {

using testing::PixelFaultReport;
using testing::RecordingObserver;

constexpr TColor kNearWhite = 0xFEFEFE;

MirrorSelection Select(MirrorKind kind) {
  MirrorSelection selection;
  selection.checked = {kind == mkConeV, kind == mkSphere, kind == mkConeA, kind == mkCylinder};
  return selection;
}

// A picture whose every pixel differs, with white at (1, 0) and 0xFEFEFE at (0, 1).
Bitmap Pattern(int width, int height, TColor seed) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bitmap.setPixel(x, y, (seed + 0x010203 * (y * width + x + 1)) & 0xFFFFFF);
    }
  }
  bitmap.setPixel(1, 0, clWhite);
  bitmap.setPixel(0, 1, kNearWhite);
  return bitmap;
}

TColor Forwarded(TColor colour) {
  return colour == clWhite ? kNearWhite : colour;
}

// The four slots of one pass, with distinct starting pictures so that every write shows.
struct Slots {
  Slots(int width, int height)
      : a1(Pattern(width, height, 0x102030)),
        a2(Pattern(width, height, 0x405060)),
        b1(Pattern(width, height, 0x708090)),
        b2(Pattern(width, height, 0xA0B0C0)) {}
  // As the document runs a pass: the texts read first, then the pass.
  void Run(TraceMode mode, const SceneTexts& texts, MirrorKind kind) {
    ReadSceneParameters(scene, texts, Select(kind));
    TransformPass(mode, scene, a1, a2, b1, b2, observer);
  }
  Bitmap a1, a2, b1, b2;
  SceneParameters scene;
  RecordingObserver observer;
};

SceneTexts Texts(std::string sphere, std::string plane, std::string camera, std::string cylinder,
                 std::string cone) {
  return {std::move(sphere), std::move(plane), std::move(camera), std::move(cylinder),
          std::move(cone)};
}

std::string Describe(int width, int height, TraceMode mode) {
  return std::to_string(width) + " x " + std::to_string(height) +
         (mode == tmForward ? ", forward" : ", check view");
}

// With a camera scale of 1e30 every ray of the picture has, to far below a pixel, the
// direction of the line of sight, so every pixel traces the same hand-worked ray. The scenes
// put (planeScale * u + W div 2, planeScale * v + H div 2) half a pixel from any border.
struct BeamScene {
  const char* name;
  MirrorKind kind;
  SceneTexts texts;
  std::optional<TColor> marker;  // the colour of a miss; nullopt for a hit
  double u, v;                   // planeScale * u and planeScale * v of the hit
};

std::vector<BeamScene> BeamScenes() {
  const std::string camera45 = "0, 4, -4, 0, 0, 0, 1e30";     // looks down at 45 degrees
  const std::string cameraLevel = "0, 2, -4, 0, 2, 0, 1e30";  // looks along +z at height 2
  const std::string ground = "0, 0, 0, 0, -1, 0, ";
  return {
      // Reflected straight back up towards the camera: the plane lies behind the mirror point.
      {"sphere head-on", mkSphere,
       Texts("0, 0, 0, 2", ground + "12", camera45, "0, 0, 0, 2", "0, 4, 0, 1"), clNavy, 0, 0},
      // Looking straight up, past the sphere.
      {"sphere missed", mkSphere,
       Texts("0, 0, 0, 2", ground + "12", "0, 4, -4, 0, 9, -4, 1e30", "0, 0, 0, 2", "0, 4, 0, 1"),
       clBlack, 0, 0},
      // P = (0, 2, -2), N = (0, 0, -1), R = (0, -2, -2): lands at Q = (0, 0, -4), (u, v) = (0, 4).
      {"cylinder", mkCylinder,
       Texts("0, 0, 0, 2", ground + "0.375", camera45, "0, 0, 0, 2", "0, 4, 0, 1"), std::nullopt, 0,
       1.5},
      // The same hit with the plane point moved: u = -ax, v = 0.5.
      {"cylinder, u + hw just above 0", mkCylinder,
       Texts("0, 0, 0, 2", "1.3, 0, -3.5, 0, -1, 0, 1", camera45, "0, 0, 0, 2", "0, 4, 0, 1"),
       std::nullopt, -1.3, 0.5},
      {"cylinder, u + hw just below 0", mkCylinder,
       Texts("0, 0, 0, 2", "2.7, 0, -3.5, 0, -1, 0, 1", camera45, "0, 0, 0, 2", "0, 4, 0, 1"),
       std::nullopt, -2.7, 0.5},
      {"cylinder, u + hw below -1", mkCylinder,
       Texts("0, 0, 0, 2", "3.2, 0, -3.5, 0, -1, 0, 1", camera45, "0, 0, 0, 2", "0, 4, 0, 1"),
       std::nullopt, -3.2, 0.5},
      // Apex (0, 0, 0), k = 1, upper nappe: P = (0, 2, -2), R = (0, -2, 0), (u, v) = (0, 2).
      {"cone V", mkConeV,
       Texts("0, 0, 0, 2", ground + "1.25", cameraLevel, "0, 0, 0, 2", "0, 0, 0, 1"), std::nullopt,
       0, 2.5},
      // Both roots lie above the apex, so the lower nappe offers no point.
      {"cone A", mkConeA,
       Texts("0, 0, 0, 2", ground + "1.25", cameraLevel, "0, 0, 0, 2", "0, 0, 0, 1"), clBlack, 0,
       0},
  };
}

TEST(TransformPassTest, BeamScenesPaintWhatTheGeometryGives) {
  for (const BeamScene& beam : BeamScenes()) {
    for (const auto& [width, height] : {std::pair{5, 5}, std::pair{8, 6}, std::pair{7, 3}}) {
      for (const TraceMode mode : {tmForward, tmCheckView}) {
        SCOPED_TRACE(std::string(beam.name) + ", " + Describe(width, height, mode));
        Slots slots(width, height);
        const Slots before = slots;
        slots.Run(mode, beam.texts, beam.kind);

        const int px = PixelCoordinate(beam.u + width / 2);
        const int py = PixelCoordinate(beam.v + height / 2);
        const bool inside = px >= 0 && px < width && py >= 0 && py < height;
        Bitmap expectedA2(width, height), expectedB1(width, height);
        Bitmap expectedB2 = before.b2;
        for (int i = 0; i < height; ++i) {
          for (int j = 0; j < width; ++j) {
            TColor colour;
            if (beam.marker) {
              colour = *beam.marker;
            } else if (mode == tmForward) {
              colour = Forwarded(before.a1.pixel(j, i));
            } else {
              colour = inside ? before.b2.pixel(px, py) : clBlack;
            }
            expectedA2.setPixel(j, i, colour);
          }
        }
        if (mode == tmForward) {
          expectedB1 = Bitmap(width, height);  // cleared to white
          if (!beam.marker) {
            // Every pixel lands on one plane pixel: the last one wins.
            expectedB1.setPixel(px, py, Forwarded(before.a1.pixel(width - 1, height - 1)));
          }
          expectedB2 = expectedB1;
        } else {
          expectedB1 = before.b1;
        }
        EXPECT_EQ(slots.a1, before.a1);
        EXPECT_EQ(slots.a2, expectedA2);
        EXPECT_EQ(slots.b1, expectedB1);
        EXPECT_EQ(slots.b2, expectedB2);
        EXPECT_EQ(slots.observer.starts, std::vector<int>{height});
        EXPECT_EQ(slots.observer.steps, height);
        EXPECT_TRUE(slots.observer.faults.empty());
        EXPECT_EQ(slots.scene.coneUpper, beam.kind == mkConeV);
        // Every pixel traces the same ray, so all count alike.
        PassSummary summary;
        (beam.marker == clNavy    ? summary.awayFromPlane
         : beam.marker == clBlack ? summary.missedMirror
         : inside                 ? summary.onPicture
                                  : summary.offPicture) = width * height;
        EXPECT_EQ(slots.observer.finished, std::vector<PassSummary>{summary});
      }
    }
  }
}

// An independent rendering of a pass: every pixel's ray through PixelVector as a whole, the
// scene's own field values and the tracers called directly, each in its own guard.
struct Rendering {
  Bitmap a2, b1, b2;
  std::vector<PixelFaultReport> faults;
  int hits = 0, misses = 0, faultsPaintedNavy = 0;
  PassSummary summary;
};

Rendering Reference(TraceMode mode, const SceneTexts& texts, MirrorKind kind, const Slots& start) {
  SceneParameters p;
  ReadSceneParameters(p, texts, Select(kind));
  Rendering out{start.a2, start.b1, start.b2, {}, 0, 0, 0, {}};
  const int w = start.a1.width(), h = start.a1.height();
  if (mode == tmForward) {
    out.b1 = Bitmap(w, h);
    out.b2 = Bitmap(w, h);
  }
  const PlaneSurface plane{p.planePoint, p.planeNormal};
  TraceResult last{0.0, 0.0, -1.0};
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      bool faulted = false;
      try {
        const Vector3 d = CameraToWorld({p.basisRow0, p.basisRow1, p.basisRow2},
                                        Normalized(PixelVector(j, i, w, h, p.cameraScale)));
        if (kind == mkConeV || kind == mkConeA) {
          last = TraceCone({p.coneApex, p.coneTangent, kind == mkConeV}, plane, p.cameraOrigin, d);
        } else if (kind == mkCylinder) {
          last = TraceCylinder({p.cylinderCentre, p.cylinderRadius}, plane, p.cameraOrigin, d);
        } else {
          last = TraceSphere({p.sphereCentre, p.sphereRadius}, plane, p.cameraOrigin, d);
        }
      } catch (const FloatingPointFault& fault) {
        out.faults.push_back({j, i, fault.what()});
        faulted = true;
        ++out.summary.faulted;
      }
      TColor colour;
      if (last.z < 0) {
        colour = last.y > 0 ? clNavy : clBlack;
        ++out.misses;
        out.faultsPaintedNavy += faulted && colour == clNavy;
        if (!faulted) ++(colour == clNavy ? out.summary.awayFromPlane : out.summary.missedMirror);
      } else {
        ++out.hits;
        const int px = PixelCoordinate(p.planeScale * last.x + w / 2);
        const int py = PixelCoordinate(p.planeScale * last.y + h / 2);
        const bool onPicture = px >= 0 && px < w && py >= 0 && py < h;
        if (!faulted) ++(onPicture ? out.summary.onPicture : out.summary.offPicture);
        if (mode == tmForward) {
          colour = Forwarded(start.a1.pixel(j, i));
          out.b1.setPixel(px, py, colour);
          out.b2.setPixel(px, py, colour);
        } else {
          colour = out.b2.pixel(px, py);
        }
      }
      out.a2.setPixel(j, i, colour);
    }
  }
  return out;
}

TEST(TransformPassTest, WholePicturesMatchTheReference) {
  // Camera scale 2 fans the rays over about 40 degrees, so each picture holds hits and misses.
  const std::string camera = "0, 4, -4, 0, 0, 0, 2";
  const std::string plane = "0, 0, 0, 0, -1, 0, 1";
  struct Scene {
    const char* name;
    MirrorKind kind;
    SceneTexts texts;
  };
  const Scene scenes[] = {
      {"sphere", mkSphere, Texts("0, 0, 0, 2", plane, camera, "0, 0, 0, 2", "0, 4, 0, 1")},
      {"cylinder", mkCylinder, Texts("0, 0, 0, 2", plane, camera, "0, 0, 0, 1.5", "0, 4, 0, 1")},
      {"cone V", mkConeV, Texts("0, 0, 0, 2", plane, camera, "0, 0, 0, 2", "0, -1, 0, 0.7")},
      {"cone A", mkConeA, Texts("0, 0, 0, 2", plane, camera, "0, 0, 0, 2", "0, 3, 0, 1")},
  };
  for (const Scene& scene : scenes) {
    for (const auto& [width, height] : {std::pair{5, 5}, std::pair{8, 6}, std::pair{7, 3}}) {
      for (const TraceMode mode : {tmForward, tmCheckView}) {
        SCOPED_TRACE(std::string(scene.name) + ", " + Describe(width, height, mode));
        Slots slots(width, height);
        const Rendering expected = Reference(mode, scene.texts, scene.kind, slots);
        ASSERT_GT(expected.hits, 0) << "the scene must land on the plane";
        ASSERT_GT(expected.misses, 0) << "the scene must show a marker";
        slots.Run(mode, scene.texts, scene.kind);
        EXPECT_EQ(slots.a2, expected.a2);
        EXPECT_EQ(slots.b1, expected.b1);
        EXPECT_EQ(slots.b2, expected.b2);
        EXPECT_EQ(slots.observer.faults, expected.faults);
        EXPECT_EQ(slots.observer.finished, std::vector<PassSummary>{expected.summary});
      }
    }
  }
}

TEST(TransformPassTest, PlaneNormalAlongZFaultsOncePerPixelThatReachesIt) {
  // Every beam ray reaches the plane z = -10 and faults: one report each, in pixel order,
  // and with no completed trace in the pass every pixel takes the black of (0, 0, -1).
  const SceneTexts beam = Texts("0, 0, 0, 2", "0, 0, -10, 0, 0, 1, 1", "0, 4, -4, 0, 0, 0, 1e30",
                                "0, 0, 0, 2", "0, 4, 0, 1");
  Slots slots(5, 5);
  slots.Run(tmForward, beam, mkCylinder);
  std::vector<PixelFaultReport> expected;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      expected.push_back({j, i, "Invalid floating point operation"});
      EXPECT_EQ(slots.a2.pixel(j, i), clBlack);
    }
  }
  EXPECT_EQ(slots.observer.faults, expected);
  EXPECT_EQ(slots.b1, Bitmap(5, 5));
  EXPECT_EQ(slots.b2, Bitmap(5, 5));
  PassSummary everyPixelFaulted;
  everyPixelFaulted.faulted = 25;
  EXPECT_EQ(slots.observer.finished, std::vector<PassSummary>{everyPixelFaulted});

  // A fan over the sphere: glancing rays reflect away from the plane (navy) before the rays
  // that reach it fault, so faulting pixels carry the marker of the last completed trace.
  const SceneTexts fan = Texts("0, 0, 0, 2", "0, 0, -10, 0, 0, 1, 1", "0, 4, -4, 0, 0, 0, 2",
                               "0, 0, 0, 2", "0, 4, 0, 1");
  for (const TraceMode mode : {tmForward, tmCheckView}) {
    SCOPED_TRACE(Describe(8, 6, mode));
    Slots fanSlots(8, 6);
    const Rendering reference = Reference(mode, fan, mkSphere, fanSlots);
    ASSERT_GT(reference.faultsPaintedNavy, 0);
    fanSlots.Run(mode, fan, mkSphere);
    EXPECT_EQ(fanSlots.a2, reference.a2);
    EXPECT_EQ(fanSlots.observer.faults, reference.faults);
  }
}

TEST(TransformPassTest, FaultsOutsideThePixelGuardEndThePass) {
  struct Case {
    const char* name;
    std::string camera;
    std::string plane;
    const char* message;
    int steps;           // progress steps before the fault; -1: the progress bar is untouched
    bool planesCleared;  // forward clearing happened
    int pixelsPainted;   // A2 pixels written before the fault, in pixel order
  };
  const Case cases[] = {
      {"camera target equals origin", "1, 2, 3, 1, 2, 3, 120", "0, 0, 0, 0, -1, 0, 12",
       "Invalid floating point operation", -1, false, 0},
      {"camera scale 0", "0, 4, -4, 0, 0, 0, 0", "0, 0, 0, 0, -1, 0, 12",
       "Floating point division by zero", 1, true, 0},
      // An infinite camera scale sends every ray exactly along the line of sight, so the first
      // hit has u = 0, and an infinite plane scale makes inf * 0 in the colour rule.
      {"infinite plane scale times u = 0", "0, 4, -4, 0, 0, 0, 1e39", "0, 0, 0, 0, -1, 0, 1e39",
       "Invalid floating point operation", 1, true, 0},
  };
  for (const Case& row : cases) {
    for (const TraceMode mode : {tmForward, tmCheckView}) {
      SCOPED_TRACE(std::string(row.name) + ", " + Describe(5, 5, mode));
      const SceneTexts texts =
          Texts("0, 0, 0, 2", row.plane, row.camera, "0, 0, 0, 2", "0, 4, 0, 1");
      Slots slots(5, 5);
      const Slots before = slots;
      try {
        slots.Run(mode, texts, mkCylinder);
        ADD_FAILURE() << "the pass did not end with a fault";
      } catch (const FloatingPointFault& fault) {
        EXPECT_STREQ(fault.what(), row.message);
      }
      EXPECT_EQ(slots.observer.starts, row.steps < 0 ? std::vector<int>{} : std::vector<int>{5});
      EXPECT_EQ(slots.observer.steps, row.steps < 0 ? 0 : row.steps);
      const bool cleared = row.planesCleared && mode == tmForward;
      EXPECT_EQ(slots.b1, cleared ? Bitmap(5, 5) : before.b1);
      EXPECT_EQ(slots.b2, cleared ? Bitmap(5, 5) : before.b2);
      EXPECT_EQ(slots.a2, before.a2);
      EXPECT_TRUE(slots.observer.faults.empty());
    }
  }
}

TEST(TransformPassTest, EmptySourceReadsTheSceneAndCountsTheRows) {
  Slots slots(0, 0);
  slots.a1.setHeight(3);  // 0 x 3: no pixels, three rows
  slots.Run(tmForward, SceneTexts::Initial(), mkCylinder);
  EXPECT_EQ(slots.scene.mirrorKind, mkCylinder);
  EXPECT_EQ(slots.scene.cameraScale, 120.0);
  EXPECT_EQ(slots.observer.starts, std::vector<int>{3});
  EXPECT_EQ(slots.observer.steps, 3);
}

}  // namespace
}  // namespace lustrowidy
