// The fast transform pass against the one-thread checked pass: the same pictures, the same
// scene parameters, the same reports in the same order, on seeded random scenes with misses,
// per-pixel faults, early ends and pixels landing outside B1, for every kernel and several
// thread counts.
#include "transform/transform_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "recording_observer.h"
#include "scene/read_scene.h"
#include "test_seed.h"
#include "thread_count_override.h"
#include "transform/trace_kernels.h"
#include "transform/transform_pass.h"

namespace lustrowidy {
namespace {

using testing::RecordingObserver;
using testing::ThreadCountOverride;

// Chooses a kernel for the lifetime of one object (the processor must have it, else the best
// one runs and the comparison still holds).
class KernelOverride {
 public:
  explicit KernelOverride(const char* name) { ::setenv("LUSTROWIDY_SIMD", name, 1); }
  ~KernelOverride() { ::unsetenv("LUSTROWIDY_SIMD"); }
  KernelOverride(const KernelOverride&) = delete;
  KernelOverride& operator=(const KernelOverride&) = delete;
};

struct Slots {
  Bitmap a1, a2, b1, b2;
};

struct Outcome {
  Slots slots;
  SceneParameters scene;
  RecordingObserver reports;
  std::optional<std::string> error;  // what the pass threw, if anything
};

template <typename Pass>
Outcome RunPass(Pass pass, TraceMode mode, const SceneTexts& texts,
                const MirrorSelection& selection, const Slots& start, const SceneParameters& scene,
                int stopAtRow = -1) {
  Outcome outcome{start, scene, {}, std::nullopt};
  outcome.reports.stopAtRow = stopAtRow;
  Slots& s = outcome.slots;
  try {
    ReadSceneParameters(outcome.scene, texts, selection);
    pass(mode, outcome.scene, s.a1, s.a2, s.b1, s.b2, outcome.reports);
  } catch (const std::exception& error) {
    outcome.error = error.what();
  }
  return outcome;
}

void ExpectSameVector(const Vector3& actual, const Vector3& expected, const char* name) {
  // Bit for bit, so that -0 and 0 differ.
  EXPECT_EQ(std::memcmp(&actual, &expected, sizeof(Vector3)), 0)
      << name << ": " << actual << " vs " << expected;
}

void ExpectSameOutcome(const Outcome& actual, const Outcome& expected) {
  EXPECT_EQ(actual.error, expected.error);
  EXPECT_EQ(actual.reports.starts, expected.reports.starts);
  EXPECT_EQ(actual.reports.steps, expected.reports.steps);
  EXPECT_EQ(actual.reports.stopQuestions, expected.reports.stopQuestions);
  EXPECT_EQ(actual.reports.faults.size(), expected.reports.faults.size());
  EXPECT_TRUE(actual.reports.faults == expected.reports.faults) << "fault reports differ";
  EXPECT_EQ(actual.reports.finished, expected.reports.finished);
  EXPECT_EQ(actual.scene.mirrorKind, expected.scene.mirrorKind);
  EXPECT_EQ(actual.scene.coneUpper, expected.scene.coneUpper);
  ExpectSameVector(actual.scene.basisRow0, expected.scene.basisRow0, "basisRow0");
  ExpectSameVector(actual.scene.basisRow1, expected.scene.basisRow1, "basisRow1");
  ExpectSameVector(actual.scene.basisRow2, expected.scene.basisRow2, "basisRow2");
  ExpectSameVector(actual.scene.sphereCentre, expected.scene.sphereCentre, "sphereCentre");
  ExpectSameVector(actual.scene.coneApex, expected.scene.coneApex, "coneApex");
  const char* names[] = {"A2", "B1", "B2"};
  const Bitmap* actualSlots[] = {&actual.slots.a2, &actual.slots.b1, &actual.slots.b2};
  const Bitmap* expectedSlots[] = {&expected.slots.a2, &expected.slots.b1, &expected.slots.b2};
  for (int k = 0; k < 3; ++k) {
    const Bitmap& a = *actualSlots[k];
    const Bitmap& e = *expectedSlots[k];
    ASSERT_EQ(a.width(), e.width()) << names[k];
    ASSERT_EQ(a.height(), e.height()) << names[k];
    for (int y = 0; y < e.height(); ++y) {
      for (int x = 0; x < e.width(); ++x) {
        ASSERT_EQ(a.pixel(x, y), e.pixel(x, y)) << names[k] << " pixel (" << x << ", " << y << ")";
      }
    }
  }
}

// A number as a user might type it: mostly ordinary, sometimes zero, huge, tiny, or beyond a
// float's range (which scans as an infinity).
std::string Number(std::mt19937& random, double low, double high) {
  std::ostringstream text;
  text.precision(9);
  switch (random() % 40) {
    case 0:
      return "0";
    case 1:
      return "1e39";
    case 2:
      return "-1e39";
    case 3:
      return "3e38";
    case 4:
      return "1e-40";
    default:
      text << std::uniform_real_distribution<double>(low, high)(random);
      return text.str();
  }
}

// Scenes around the window's: camera above and in front, mirror near the origin, plane below,
// with enough spread for misses of the mirror, of the plane, and landings outside B1.
SceneTexts RandomTexts(std::mt19937& random, int scale) {
  auto n = [&](double low, double high) { return Number(random, low, high); };
  SceneTexts texts;
  texts.sphere = n(-1, 1) + ", " + n(-1, 1) + ", " + n(-1, 1) + ", " + n(0.5, 3);
  texts.cylinder = n(-1, 1) + ", " + n(-1, 1) + ", " + n(-1, 1) + ", " + n(0.5, 3);
  texts.cone = n(-1, 1) + ", " + n(-1, 5) + ", " + n(-1, 1) + ", " + n(0.2, 2);
  texts.plane = n(-1, 1) + ", " + n(-2, 0.5) + ", " + n(-1, 1) + ", " + n(-0.5, 0.5) + ", " +
                n(-1, 1) + ", " + n(-0.5, 0.5) + ", " + n(0.2, 3.0 * scale);
  texts.camera = n(-2, 2) + ", " + n(1, 6) + ", " + n(-6, -2) + ", " + n(-0.5, 0.5) + ", " +
                 n(-0.5, 0.5) + ", " + n(-0.5, 0.5) + ", " + n(0.2 * scale, 3.0 * scale);
  return texts;
}

Bitmap RandomPicture(int width, int height, std::mt19937& random) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // White source pixels become near-white; keep a good share of them.
      picture.setPixel(x, y,
                       random() % 4 == 0 ? clWhite : static_cast<TColor>(random() % 0x1000000));
    }
  }
  return picture;
}

MirrorSelection Radio(int button) {
  MirrorSelection selection;
  selection.checked = {button == 1, button == 2, button == 3, button == 4};
  return selection;
}

void ExpectSameAsCheckedPass(TraceMode mode, const SceneTexts& texts,
                             const MirrorSelection& selection, const Slots& start,
                             const SceneParameters& scene) {
  const Outcome expected = RunPass(TransformPassReference, mode, texts, selection, start, scene);
  const Outcome actual = RunPass(TransformPass, mode, texts, selection, start, scene);
  ExpectSameOutcome(actual, expected);
}

TEST(FastPassTest, SameAsCheckedPassOnRandomScenes) {
  const testing::TestSeed seed;
  std::mt19937 random(seed.value32());
  for (const char* kernel : {"avx512", "avx2", "sse2"}) {
    const KernelOverride chooseKernel(kernel);
    for (const int threads : {1, 2, 3}) {
      const ThreadCountOverride override(threads);
      for (int round = 0; round < 20; ++round) {
        const int width = 1 + static_cast<int>(random() % 48);
        const int height = 1 + static_cast<int>(random() % 40);
        const int button = 1 + static_cast<int>(random() % 4);
        const TraceMode mode = random() % 2 ? tmForward : tmCheckView;
        const SceneTexts texts = RandomTexts(random, std::max(width, height));
        SCOPED_TRACE(::testing::Message()
                     << kernel << ", " << threads << " threads, round " << round << ", " << width
                     << " x " << height << ", radio " << button << ", mode " << mode
                     << ", sphere \"" << texts.sphere << "\" plane \"" << texts.plane
                     << "\" camera \"" << texts.camera << "\" cylinder \"" << texts.cylinder
                     << "\" cone \"" << texts.cone << "\"");
        const Slots start{
            RandomPicture(width, height, random), RandomPicture(width, height, random),
            RandomPicture(width, height, random), RandomPicture(width, height, random)};
        ExpectSameAsCheckedPass(mode, texts, Radio(button), start, SceneParameters{});
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Named scenes, each at a size of several blocks so that the order of commits, the carrying of
// the last trace across blocks and the reports of whole rows of faults are all exercised.
TEST(FastPassTest, SameAsCheckedPassOnNamedScenes) {
  struct Case {
    const char* name;
    SceneTexts texts;
    int button;
  };
  const SceneTexts initial = SceneTexts::Initial();
  auto with = [&](auto change) {
    SceneTexts texts = initial;
    change(texts);
    return texts;
  };
  const Case cases[] = {
      {"the window's scene, sphere", initial, 2},
      {"the window's scene, cylinder", initial, 4},
      {"the window's scene, cone V", initial, 1},
      {"the window's scene, cone A", initial, 3},
      // Every ray that reaches the plane faults (0 * infinity); misses do not.
      {"plane point beyond a float",
       with([](SceneTexts& t) { t.plane = "0, 0, 1e39, 0, -1, 0, 12"; }), 2},
      // Every ray faults at the discriminant (infinity - infinity).
      {"sphere centre beyond a float", with([](SceneTexts& t) { t.sphere = "1e39, 0, 0, 2"; }), 2},
      // The plane's axes fault for every ray that reaches the plane.
      {"plane normal along z", with([](SceneTexts& t) { t.plane = "0, 0, 0, 0, 0, 1, 12"; }), 4},
      // The colour rule faults at the first hit (infinity * 0): the pass ends there.
      {"infinite scales", with([](SceneTexts& t) {
         t.camera = "0, 4, -4, 0, -1, 0, 1e39";
         t.plane = "0, 0, 0, 0, -1, 0, 1e39";
       }),
       2},
      // cameraScale 0 ends the pass at its first row.
      {"camera scale 0", with([](SceneTexts& t) { t.camera = "0, 4, -4, 0, 0, 0, 0"; }), 2},
      // The camera looking at itself ends the pass before anything is touched.
      {"camera target at its origin",
       with([](SceneTexts& t) { t.camera = "0, 4, -4, 0, 4, -4, 120"; }), 3},
      // A scale so large that most hits land outside B1.
      {"plane scale far too large",
       with([](SceneTexts& t) { t.plane = "0, 0, 0, 0, -1, 0, 5000"; }), 1},
  };
  const testing::TestSeed seed(99);
  std::mt19937 random(seed.value32());
  const int width = 203, height = 171;  // more than two blocks, odd sizes
  const Slots start{RandomPicture(width, height, random), RandomPicture(width, height, random),
                    RandomPicture(width, height, random), RandomPicture(width, height, random)};
  for (const Case& c : cases) {
    for (const TraceMode mode : {tmForward, tmCheckView}) {
      for (const int threads : {1, 2, 4}) {
        const ThreadCountOverride override(threads);
        SCOPED_TRACE(::testing::Message()
                     << c.name << ", mode " << mode << ", " << threads << " threads");
        ExpectSameAsCheckedPass(mode, c.texts, Radio(c.button), start, SceneParameters{});
        if (HasFatalFailure()) return;
      }
    }
  }
}

bool SameRow(const Bitmap& a, const Bitmap& b, int y) {
  return std::memcmp(a.row(y), b.row(y), 3 * static_cast<std::size_t>(a.width())) == 0;
}

// A stop asked for at a row leaves A2's rows before it as the whole pass paints them and the
// rest as they were, with the reports up to that row; the fast pass does exactly the same,
// wherever the row falls among its blocks.
TEST(FastPassTest, StopAtARowKeepsTheRowsBeforeIt) {
  const SceneTexts initial = SceneTexts::Initial();
  SceneTexts faulting = initial;
  faulting.plane = "0, 0, 0, 0, 0, 1, 12";  // every pixel that reaches the plane faults
  const testing::TestSeed seed(3);
  std::mt19937 random(seed.value32());
  const int width = 203, height = 171;  // blocks end within rows 80 and 161
  const Slots start{RandomPicture(width, height, random), RandomPicture(width, height, random),
                    RandomPicture(width, height, random), RandomPicture(width, height, random)};
  for (const SceneTexts* texts : {&initial, static_cast<const SceneTexts*>(&faulting)}) {
    for (const TraceMode mode : {tmForward, tmCheckView}) {
      const Outcome whole =
          RunPass(TransformPassReference, mode, *texts, Radio(2), start, SceneParameters{});
      for (const int stopAt : {0, 1, 80, 81, 170}) {
        SCOPED_TRACE(::testing::Message() << "plane \"" << texts->plane << "\", mode " << mode
                                          << ", stop at row " << stopAt);
        const Outcome expected = RunPass(TransformPassReference, mode, *texts, Radio(2), start,
                                         SceneParameters{}, stopAt);
        EXPECT_EQ(expected.error, std::nullopt);
        EXPECT_EQ(expected.reports.steps, stopAt + 1);
        EXPECT_EQ(expected.reports.stopQuestions, stopAt + 1);
        for (int y = 0; y < height; ++y) {
          ASSERT_TRUE(SameRow(expected.slots.a2, y < stopAt ? whole.slots.a2 : start.a2, y))
              << "A2 row " << y;
        }
        for (const auto& fault : expected.reports.faults) EXPECT_LT(fault.row, stopAt);
        EXPECT_TRUE(expected.reports.finished.empty()) << "a stopped pass has no summary";
        EXPECT_EQ(whole.reports.finished.size(), 1u);
        if (texts == &faulting && stopAt > 1) {
          EXPECT_FALSE(expected.reports.faults.empty());
        }
        for (const int threads : {1, 2, 4}) {
          const ThreadCountOverride override(threads);
          SCOPED_TRACE(::testing::Message() << threads << " threads");
          ExpectSameOutcome(
              RunPass(TransformPass, mode, *texts, Radio(2), start, SceneParameters{}, stopAt),
              expected);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// Slots of other sizes than A1 (which the document never makes) and empty pictures still
// give what the checked pass gives.
TEST(FastPassTest, UnequalAndEmptySlots) {
  const testing::TestSeed seed(5);
  std::mt19937 random(seed.value32());
  const SceneTexts texts = SceneTexts::Initial();
  const Slots unequal{RandomPicture(30, 20, random), RandomPicture(25, 20, random),
                      RandomPicture(40, 10, random), RandomPicture(12, 33, random)};
  const Slots empty{Bitmap(0, 7), Bitmap(3, 3), Bitmap(3, 3), Bitmap(3, 3)};
  for (const Slots* start : {&unequal, &empty}) {
    for (const TraceMode mode : {tmForward, tmCheckView}) {
      ExpectSameAsCheckedPass(mode, texts, Radio(2), *start, SceneParameters{});
    }
  }
}

TEST(FastPassTest, KernelIsChosenByTheEnvironment) {
  const KernelOverride chooseKernel("sse2");
  EXPECT_STREQ(TraceKernelName(), "sse2");
}

}  // namespace
}  // namespace lustrowidy
