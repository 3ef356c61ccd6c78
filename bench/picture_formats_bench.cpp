// Reading and writing a 4000 x 3000 photograph-like picture (smooth colour with fine grain) in
// each picture format, through files as the program does. For the same conversions against
// ImageMagick's, run scripts/bench.sh.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "imaging/picture_file.h"
#include "imaging/picture_formats.h"

namespace lustrowidy {
namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

const Bitmap& Photo() {
  static const Bitmap photo = [] {
    Bitmap bitmap(kWidth, kHeight);
    // A fixed nonzero seed, so every run and every format gets the same grain; an xorshift state
    // of zero would stay zero.
    std::uint32_t state = 2463534242u;  // xorshift32: the grain
    for (int y = 0; y < kHeight; ++y) {
      std::uint8_t* row = bitmap.row(y);
      for (int x = 0; x < kWidth; ++x) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // state % 17 is 0 to 16, so the grain runs from -8 to 8 around the smooth ramps.
        const int grain = static_cast<int>(state % 17) - 8;
        // Keeps ramp plus grain within a byte: at x = 3999 red is 3999 * 255 / 4000 = 254, and a
        // grain of 8 would give 262, clamped to 255.
        auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
        row[3 * x] = clamp((x + y) * 255 / (kWidth + kHeight) + grain);  // blue
        row[3 * x + 1] = clamp(y * 255 / kHeight + grain);
        row[3 * x + 2] = clamp(x * 255 / kWidth + grain);
      }
    }
    bitmap.setResolution(Resolution{300, 300});
    return bitmap;
  }();
  return photo;
}

// The process id keeps concurrent runs apart, and each format gets its own path by its extension.
std::string ScratchPath(const std::string& extension) {
  return (std::filesystem::temp_directory_path() /
          ("lustrowidy-bench-" + std::to_string(::getpid()) + "." + extension))
      .string();
}

// Every iteration writes over the same file; the MB counter is the size the last save left, and
// items are pixels.
void SaveAs(benchmark::State& state, const std::string& extension) {
  const std::string path = ScratchPath(extension);
  for (auto _ : state) SavePictureToFile(Photo(), path);
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  std::filesystem::remove(path);
}

void LoadFrom(benchmark::State& state, const std::string& extension) {
  const std::string path = ScratchPath(extension);
  // The file is written once before the loop, so only reading is timed.
  SavePictureToFile(Photo(), path);
  for (auto _ : state) {
    Bitmap bitmap;
    LoadPictureFromFile(bitmap, path);
    benchmark::DoNotOptimize(bitmap.row(0));
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  std::filesystem::remove(path);
}

// BM_Save/png, BM_Load/png, ... for every format but BMP, which imaging_bench's own cases time.
const bool kRegistered = [] {
  // Runs during static initialisation, so the cases exist before the benchmark library starts;
  // each format is named by its first extension.
  for (const PictureFormat& format : PictureFormats()) {
    const std::string extension = format.extensions.front();
    if (extension == "bmp") continue;
    benchmark::RegisterBenchmark(("BM_Save/" + extension).c_str(), SaveAs, extension)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("BM_Load/" + extension).c_str(), LoadFrom, extension)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace
}  // namespace lustrowidy
