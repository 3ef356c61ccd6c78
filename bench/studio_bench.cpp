// The print studio's speed: the live studio's two panes after a one-value change of the setup,
// at about 800 x 600 each (the window re-renders them on every change, 50 ms the aim), and a
// print's rendering per output megapixel at A4 300 dpi from a 4000 x 3000 picture.
#include <benchmark/benchmark.h>

#include "bench/test_picture.h"
#include "studio/live_studio.h"
#include "studio/print_mesh.h"
#include "studio/print_plan.h"
#include "studio/print_renderer.h"

namespace lustrowidy {
namespace {

const Bitmap& Picture() {
  static const Bitmap picture = MakeTestPicture(4000, 3000);
  return picture;
}

// Discards the rows: the rendering alone.
class NullSink final : public BandSink {
 public:
  void writeRows(int, const std::uint8_t*, std::size_t, int) override {}
};

// Both panes, the eye's height changing by a centimetre at each step, as a slider moves.
void BM_StudioPanes(benchmark::State& state) {
  const auto kind = static_cast<StudioMirror>(state.range(0));
  const StudioPicture picture(Picture());
  PrintSetup setup = DefaultSetup(kind);
  const double height = setup.viewer.heightMm;
  int step = 0;
  for (auto _ : state) {
    setup.viewer.heightMm = height + 10.0 * (step++ % 2);
    const StudioPanes panes = RenderStudioPanes(setup, picture, 800, 600, 800, 600);
    benchmark::DoNotOptimize(panes.eye.row(0));
  }
  state.SetLabel(StudioMirrorName(kind));
}

// The layout alone: the part of the panes no smaller pane makes faster.
void BM_Layout(benchmark::State& state) {
  const PrintSetup setup = DefaultSetup(static_cast<StudioMirror>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(LayoutPrint(setup, 4.0 / 3.0).pictureWidthMm);
  state.SetLabel(StudioMirrorName(static_cast<StudioMirror>(state.range(0))));
}

// A4 at 300 dpi from the 4000 x 3000 picture, mesh and rendering, rows discarded.
void BM_PrintA4(benchmark::State& state) {
  const auto kind = static_cast<StudioMirror>(state.range(0));
  const PrintPlan plan = PlanPrint(DefaultSetup(kind), 4000, 3000);
  NullSink sink;
  for (auto _ : state) RenderPrint(plan, Picture(), sink);
  state.SetItemsProcessed(state.iterations() * std::int64_t{plan.width} * plan.height);
  state.SetLabel(StudioMirrorName(kind));
}

// One exact ray from the eye through the mirror onto the sheet, over the picture's rectangle:
// what an inverse mapping per print pixel would pay several times per pixel, and the mesh pays
// once per vertex.
void BM_TraceEyeRay(benchmark::State& state) {
  const auto kind = static_cast<StudioMirror>(state.range(0));
  const PrintPlan plan = PlanPrint(DefaultSetup(kind), 4000, 3000);
  const PixelRect& rect = plan.pictureRect;
  std::int64_t k = 0;
  for (auto _ : state) {
    const double column = rect.x + (k % 997) * rect.width / 997.0;
    const double row = rect.y + (k / 997 % 991) * rect.height / 991.0;
    double x = 0.0;
    double y = 0.0;
    ViewToCamera(plan, column, row, x, y);
    benchmark::DoNotOptimize(TraceEyeRay(plan.geometry, x, y));
    ++k;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(StudioMirrorName(kind));
}

// The mesh alone for the A4 print: its vertices and their error.
void BM_MeshA4(benchmark::State& state) {
  const auto kind = static_cast<StudioMirror>(state.range(0));
  const PrintPlan plan = PlanPrint(DefaultSetup(kind), 4000, 3000);
  double vertices = 0.0;
  double error = 0.0;
  for (auto _ : state) {
    const PrintMesh mesh(plan, 0.05, 0, {});
    vertices = double(mesh.columns()) * mesh.rows();
    error = mesh.measuredError();
  }
  state.counters["vertices"] = vertices;
  state.counters["error_px"] = error;
  state.counters["raster_px_per_vertex"] = double(plan.width) * plan.height / vertices;
  state.SetLabel(StudioMirrorName(kind));
}

void EveryMirror(benchmark::internal::Benchmark* benchmark) {
  for (int kind = 0; kind < 4; ++kind) benchmark->Arg(kind);
  benchmark->ArgName("mirror")->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_StudioPanes)->Apply(EveryMirror);
BENCHMARK(BM_Layout)->Apply(EveryMirror);
BENCHMARK(BM_PrintA4)->Apply(EveryMirror);
BENCHMARK(BM_MeshA4)->Apply(EveryMirror);
BENCHMARK(BM_TraceEyeRay)->DenseRange(0, 3)->ArgName("mirror");

}  // namespace
}  // namespace lustrowidy
