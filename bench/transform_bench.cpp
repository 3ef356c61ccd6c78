// The transform pass (forward and check view, each mirror) and gap filling on the benchmark
// scene: camera "0, 4, -4, 0, 0, 0, 1500", plane "0, 0, 0, 0, -1, 0, 150", a 4000 x 3000 noise
// picture. Rates are in pixels of A1 per second (items_per_second).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>

#include "scene/read_scene.h"
#include "transform/fill_gaps.h"
#include "transform/transform_pass.h"

namespace lustrowidy {
namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

SceneTexts BenchmarkTexts() {
  SceneTexts texts = SceneTexts::Initial();
  texts.camera = "0, 4, -4, 0, 0, 0, 1500";
  texts.plane = "0, 0, 0, 0, -1, 0, 150";
  texts.sphere = "0, 0, 0, 2";
  texts.cylinder = "0, 0, 0, 2";
  texts.cone = "0, 4, 0, 1";
  return texts;
}

// RadioButton1 cone V, RadioButton2 sphere, RadioButton3 cone A, RadioButton4 cylinder.
MirrorSelection Select(int radio) {
  MirrorSelection selection{};
  selection.checked = {radio == 1, radio == 2, radio == 3, radio == 4};
  return selection;
}

// Noise: detail everywhere, so no pass or fill meets long runs of one colour.
const Bitmap& Source() {
  static const Bitmap source = [] {
    Bitmap picture(kWidth, kHeight);
    std::mt19937 random(2024);
    for (int y = 0; y < kHeight; ++y) {
      std::uint8_t* row = picture.row(y);
      for (int x = 0; x < 3 * kWidth; x += 4) {
        const std::uint32_t bits = random();
        for (int k = 0; k < 4 && x + k < 3 * kWidth; ++k)
          row[x + k] = static_cast<std::uint8_t>(bits >> (8 * k));
      }
    }
    return picture;
  }();
  return source;
}

// What the document hands the pass: the scene read from the texts, once per pass.
SceneParameters SceneOf(int radio) {
  SceneParameters scene;
  ReadSceneParameters(scene, BenchmarkTexts(), Select(radio));
  return scene;
}

struct Slots {
  Bitmap a2{kWidth, kHeight}, b1{kWidth, kHeight}, b2{kWidth, kHeight};
};

// The forward result of one mirror, computed once: B1 for the fill, B2 (filled) for the check view.
const Slots& ForwardResult(int radio) {
  static std::map<int, Slots> results;
  auto [it, added] = results.try_emplace(radio);
  if (added) {
    SceneParameters scene = SceneOf(radio);
    PassObserver quiet;
    TransformPass(tmForward, scene, Source(), it->second.a2, it->second.b1, it->second.b2, quiet);
    FillGaps(Source(), it->second.b1, it->second.b2, quiet);
  }
  return it->second;
}

void BM_Forward(benchmark::State& state) {
  const int radio = static_cast<int>(state.range(0));
  Slots slots;
  PassObserver quiet;
  for (auto _ : state) {
    SceneParameters scene = SceneOf(radio);
    TransformPass(tmForward, scene, Source(), slots.a2, slots.b1, slots.b2, quiet);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The check view of the filled forward result of the same mirror.
void BM_CheckView(benchmark::State& state) {
  const int radio = static_cast<int>(state.range(0));
  Slots slots = ForwardResult(radio);
  PassObserver quiet;
  for (auto _ : state) {
    SceneParameters scene = SceneOf(radio);
    TransformPass(tmCheckView, scene, Source(), slots.a2, slots.b1, slots.b2, quiet);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_Fill(benchmark::State& state) {
  const Slots& forward = ForwardResult(static_cast<int>(state.range(0)));
  Bitmap b2 = forward.b1;
  PassObserver quiet;
  for (auto _ : state) {
    FillGaps(Source(), forward.b1, b2, quiet);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_FillAllWhite(benchmark::State& state) {
  const Bitmap white(kWidth, kHeight);
  Bitmap b2(kWidth, kHeight);
  PassObserver quiet;
  for (auto _ : state) {
    FillGaps(Source(), white, b2, quiet);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Arguments: the radio button of the mirror.
void MirrorArguments(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("radio")
      ->Arg(2)
      ->Arg(4)
      ->Arg(1)
      ->Arg(3)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

BENCHMARK(BM_Forward)->Apply(MirrorArguments);
BENCHMARK(BM_CheckView)->Apply(MirrorArguments);
BENCHMARK(BM_Fill)->Apply(MirrorArguments);
BENCHMARK(BM_FillAllWhite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lustrowidy
