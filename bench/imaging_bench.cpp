// Reading and writing a 4000 x 3000 24-bit BMP, each against a plain memcpy of the same number of
// bytes measured in the same run. The counter vs_memcpy is the mean time of one read or write
// divided by the best of five copies into memory touched before; vs_fresh_memcpy divides by the
// best of five copies into memory allocated just before, which pays the first-touch page faults
// that a new picture pays too. The target is at most 3.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/bmp_codec.h"
#include "imaging/large_buffer.h"
#include "imaging/picture_file.h"
#include "imaging/picture_writer.h"

namespace lustrowidy {
namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

using Clock = std::chrono::steady_clock;

const Bitmap& Picture() {
  static const Bitmap picture = [] {
    Bitmap bitmap(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) bitmap.setPixel(x, y, (x * 7 + y * 13) & 0xFFFFFF);
    return bitmap;
  }();
  return picture;
}

const std::vector<std::uint8_t>& File() {
  static const std::vector<std::uint8_t> file = EncodeBmp(Picture());
  return file;
}

// Milliseconds of the best of five plain copies of `bytes` bytes: into a buffer touched before,
// and into one allocated just before the copy with the same huge-page hint that a new
// picture's storage gets, so that both pay the same first touch of new memory.
struct CopyTimes {
  double touched = 1e9;
  double fresh = 1e9;
};

CopyTimes MemcpyMilliseconds(std::size_t bytes) {
  std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
  CopyTimes best;
  for (int i = 0; i < 5; ++i) {
    auto start = Clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    best.touched = std::min(
        best.touched, std::chrono::duration<double, std::milli>(Clock::now() - start).count());

    start = Clock::now();
    void* fresh = std::malloc(bytes);
    detail::AdviseHugePages(fresh, bytes);
    benchmark::DoNotOptimize(fresh);
    std::memcpy(fresh, from.data(), bytes);
    benchmark::ClobberMemory();
    std::free(fresh);
    best.fresh = std::min(best.fresh,
                          std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

// Runs `body` as the benchmark's loop and sets its ratios to the copies of `bytes` bytes.
template <typename Body>
void Measure(benchmark::State& state, std::size_t bytes, Body body) {
  const CopyTimes copy = MemcpyMilliseconds(bytes);
  const auto start = Clock::now();
  for (auto _ : state) body();
  const double each = std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["memcpy_ms"] = copy.touched;
  state.counters["vs_memcpy"] = each / copy.touched;
  state.counters["fresh_memcpy_ms"] = copy.fresh;
  state.counters["vs_fresh_memcpy"] = each / copy.fresh;
}

void BM_Memcpy(benchmark::State& state) {
  const std::size_t bytes = File().size();
  std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_DecodeBmp(benchmark::State& state) {
  const auto& file = File();
  Measure(state, file.size(), [&] {
    Bitmap bitmap = DecodeBmp(file);
    benchmark::DoNotOptimize(bitmap.row(0));
  });
}
BENCHMARK(BM_DecodeBmp)->Unit(benchmark::kMillisecond);

void BM_EncodeBmp(benchmark::State& state) {
  const Bitmap& picture = Picture();
  Measure(state, File().size(), [&] {
    std::vector<std::uint8_t> file = EncodeBmp(picture);
    benchmark::DoNotOptimize(file.data());
  });
}
BENCHMARK(BM_EncodeBmp)->Unit(benchmark::kMillisecond);

// The same read and write with the allocator told to keep freed memory (no mmap for large
// blocks, no trimming), so each new picture lands in memory touched by the one before: what is
// left is the codec's own work, without this machine's cost of faulting in fresh pages.
class ReusedMemory {
 public:
  ReusedMemory() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
  }
  ~ReusedMemory() {
    mallopt(M_MMAP_MAX, 65536);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  }
};

void BM_DecodeBmpReusedMemory(benchmark::State& state) {
  const ReusedMemory reuse;
  const auto& file = File();
  Measure(state, file.size(), [&] {
    Bitmap bitmap = DecodeBmp(file);
    benchmark::DoNotOptimize(bitmap.row(0));
  });
}
BENCHMARK(BM_DecodeBmpReusedMemory)->Unit(benchmark::kMillisecond);

void BM_EncodeBmpReusedMemory(benchmark::State& state) {
  const ReusedMemory reuse;
  const Bitmap& picture = Picture();
  Measure(state, File().size(), [&] {
    std::vector<std::uint8_t> file = EncodeBmp(picture);
    benchmark::DoNotOptimize(file.data());
  });
}
BENCHMARK(BM_EncodeBmpReusedMemory)->Unit(benchmark::kMillisecond);

// The whole file round trip through the file system, for information: it includes the disk.
std::string ScratchPath() {
  return (std::filesystem::temp_directory_path() /
          ("lustrowidy-bench-" + std::to_string(::getpid()) + ".bmp"))
      .string();
}

// Over the file of the save before: synced before it replaces it.
void BM_SavePictureToFile(benchmark::State& state) {
  const std::string path = ScratchPath();
  Measure(state, File().size(), [&] { SavePictureToFile(Picture(), path); });
  std::filesystem::remove(path);
}
BENCHMARK(BM_SavePictureToFile)->Unit(benchmark::kMillisecond);

// To a name no file has: nothing to lose, so nothing waits for the disk. The removal of the
// file before is not timed.
void BM_SavePictureToNewFile(benchmark::State& state) {
  const std::string path = ScratchPath();
  for (auto _ : state) {
    SavePictureToFile(Picture(), path);
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * File().size()));
}
BENCHMARK(BM_SavePictureToNewFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A large print written band by band over an older file, each band after 4 ms of computing:
// the disk writes the bands already written meanwhile, so finishing waits for less.
void BM_WriteBandsOverAFile(benchmark::State& state) {
  const std::string path = ScratchPath();
  SavePictureToFile(Picture(), path);
  for (auto _ : state) {
    auto writer = OpenPictureWriter(path, kWidth, kHeight, std::nullopt);
    for (int y = 0; y < kHeight; y += 100) {
      const auto until = Clock::now() + std::chrono::milliseconds(4);  // the band's computation
      while (Clock::now() < until) {
      }
      writer->writeRows(Picture().row(y), Picture().stride(), 100);
    }
    writer->finish();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteBandsOverAFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadPictureFromFile(benchmark::State& state) {
  const std::string path = ScratchPath();
  SavePictureToFile(Picture(), path);
  Measure(state, File().size(), [&] {
    Bitmap bitmap;
    LoadPictureFromFile(bitmap, path);
    benchmark::DoNotOptimize(bitmap.row(0));
  });
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadPictureFromFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lustrowidy
