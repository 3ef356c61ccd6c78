// The band pipeline: threads take the next band, rasterise what reaches into it, resolve it and
// paint the marks; the calling thread also hands the finished bands to the sink in order. A band
// waits for a free buffer, so at most threads + 1 bands are held at once.
#include "studio/print_renderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "studio/band_raster.h"
#include "studio/marks.h"
#include "studio/picture_sampler.h"
#include "studio/studio_error.h"
#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

// Band memory (sums, rows, paper flags) stays under this, whatever the thread count.
constexpr std::size_t kBandMemory = std::size_t{256} << 20;
// Per band pixel the budget counts four float sums, three colour bytes and one paper flag, so 20
// bytes where a float is 4 bytes.
constexpr std::size_t kBytesPerBandPixel = 4 * sizeof(float) + 3 + 1;

// One slot of the ring of `slots` buffers; band b always uses slot b % slots, and its vectors keep
// their capacity from band to band.
struct BandBuffer {
  int band = -1;          // the band it holds, -1 when free
  bool finished = false;  // rendered, waiting for the sink
  // sums gathers the band's coverage, rows gets the resolved blue, green, red bytes (3 per pixel,
  // no padding) and paper gets one flag per pixel.
  BandAccumulator sums;
  std::vector<std::uint8_t> rows;
  std::vector<std::uint8_t> paper;
};

}  // namespace

BandSink::~BandSink() = default;

// Every flag starts at 1, so a pixel counts as paper until a band's writePaper sets its flag.
BitmapSink::BitmapSink(int width, int height)
    : bitmap_(width, height),
      paper_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 1) {}

// The flags arrive packed, width per row with no stride, so count rows are one contiguous copy
// starting at firstRow's offset; firstRow + count must not pass the bitmap's height.
void BitmapSink::writePaper(int firstRow, const std::uint8_t* paper, int count) {
  std::copy_n(paper, static_cast<std::size_t>(bitmap_.width()) * count,
              paper_.begin() + static_cast<std::ptrdiff_t>(firstRow) * bitmap_.width());
}

// Only the 3 * width pixel bytes of each row are copied; stride may be larger, and row firstRow +
// k of the bitmap gets source row k.
void BitmapSink::writeRows(int firstRow, const std::uint8_t* rows, std::size_t stride, int count) {
  const std::size_t bytes = 3 * static_cast<std::size_t>(bitmap_.width());
  for (int k = 0; k < count; ++k) {
    std::copy_n(rows + stride * static_cast<std::size_t>(k), bytes, bitmap_.row(firstRow + k));
  }
}

void RenderPrint(const PrintPlan& plan, const Bitmap& picture, BandSink& sink,
                 const RenderControl& control, const PrintMesh* mesh) {
  // The sampler gets 16 levels when samples per pixel are capped below the default 1e9, and a
  // single level otherwise.
  const PictureSampler sampler(picture, control.maxSamplesPerPixel < 1e9 ? 16 : 1);
  RenderPrint(plan, sampler, sink, control, mesh);
}

void RenderPrint(const PrintPlan& plan, const PictureSampler& sampler, BandSink& sink,
                 const RenderControl& control, const PrintMesh* given) {
  // The raster's mapping is planned for this exact picture size, so a mismatch stops the render
  // before the mesh is made.
  if (sampler.width() != plan.pictureWidth || sampler.height() != plan.pictureHeight) {
    throw StudioError("The picture does not have the size the print was planned for");
  }
  // A positive control.threads wins, otherwise PassThreadCount(), and there is always at least one
  // thread.
  const int threads = std::max(1, control.threads > 0 ? control.threads : PassThreadCount());
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
  };
  const Clock::time_point meshStart = Clock::now();
  std::optional<PrintMesh> made;
  // made is filled only when no mesh is given; the reference then points into it, which lives to
  // the end of this function.
  const PrintMesh& mesh =
      given != nullptr ? *given : made.emplace(plan, control.meshTolerance, threads, control.stop);
  const std::vector<EdgeSample> edges = EdgeSamples(plan, mesh, sampler, control.edgeStep, threads);
  std::optional<MarksPainter> marks;
  if (plan.setup.marks) marks.emplace(plan);

  const int width = plan.width;
  const int slots = threads + 1;
  // For example, 8 threads give 9 slots; at width 30000 that is 9 * 30000 * 20 = 5.4 MB per row,
  // and 256 MiB / 5.4 MB gives 49 rows; at width 10000 it gives 149, which is clamped to 128.
  const int bandRows = static_cast<int>(std::clamp<std::size_t>(
      kBandMemory / (static_cast<std::size_t>(slots) * width * kBytesPerBandPixel), 16, 128));
  // Round up: for height 1000 and 128-row bands this gives 8 bands, the last one 104 rows.
  const int bands = (plan.height + bandRows - 1) / bandRows;
  // For each band, the mesh cells and extra triangles that reach into it, as items[start[b] ..
  // start[b + 1]).
  const BandBuckets cells = mesh.cellBuckets(bandRows, width, plan.height);
  const BandBuckets extras = mesh.extraBuckets(bandRows, width, plan.height);
  const RasterLimits limits{width, plan.drawHeight, static_cast<float>(plan.pictureWidth),
                            static_cast<float>(plan.pictureHeight), control.maxSamplesPerPixel};

  const Clock::time_point rasterStart = Clock::now();
  if (control.stageTime) control.stageTime("mesh", seconds(meshStart, rasterStart));
  double sinkSeconds = 0.0;  // the calling thread's time in the sink

  std::vector<BandBuffer> buffers(static_cast<std::size_t>(slots));
  std::mutex mutex;
  std::condition_variable changed;
  int nextBand = 0;     // the next band to take
  int nextWritten = 0;  // the next band the sink gets
  bool failed = false;
  std::exception_ptr failure;

  // Runs unlocked: it writes only its own buffer and reads the shared data, which stays constant.
  auto render = [&](int band, BandBuffer& buffer) {
    const int firstRow = band * bandRows;
    const int count = std::min(bandRows, plan.height - firstRow);
    buffer.sums.reset(width, firstRow, count);
    // Each cell gives two triangles; a cell for which cellTriangles returns false adds nothing.
    for (std::uint32_t k = cells.start[band]; k < cells.start[band + 1]; ++k) {
      MeshTriangle triangles[2];
      if (!mesh.cellTriangles(static_cast<int>(cells.items[k]), triangles)) continue;
      RasterizeTriangle(triangles[0], sampler, limits, buffer.sums);
      RasterizeTriangle(triangles[1], sampler, limits, buffer.sums);
    }
    for (std::uint32_t k = extras.start[band]; k < extras.start[band + 1]; ++k) {
      RasterizeTriangle(mesh.extraTriangles()[extras.items[k]], sampler, limits, buffer.sums);
    }
    TouchEmptyPixels(sampler, limits, buffer.sums);
    // The two binary searches need edges ordered by row; they keep the samples with firstRow <= y
    // < firstRow + count.
    const auto below = [](const EdgeSample& s, int row) { return s.y < row; };
    const auto first = std::lower_bound(edges.begin(), edges.end(), firstRow, below);
    const auto last = std::lower_bound(first, edges.end(), firstRow + count, below);
    AddEdgeSamples(edges, static_cast<std::size_t>(first - edges.begin()),
                   static_cast<std::size_t>(last - edges.begin()), limits, buffer.sums);
    const std::size_t stride = 3 * static_cast<std::size_t>(width);
    buffer.rows.resize(stride * static_cast<std::size_t>(count));
    buffer.paper.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(count));
    buffer.sums.resolve(buffer.rows.data(), stride, buffer.paper.data());
    // The marks are painted after resolve, over the finished colours and paper flags of the band.
    if (marks) marks->paint(firstRow, count, buffer.rows.data(), stride, buffer.paper.data());
  };

  // Hands the finished bands to the sink in order; the calling thread only. Called with the
  // lock held; unlocks around the sink.
  auto writeFinished = [&](std::unique_lock<std::mutex>& lock) {
    for (;;) {
      BandBuffer& buffer = buffers[static_cast<std::size_t>(nextWritten % slots)];
      // Stops at the first band that is not yet finished, so the sink gets bands strictly in
      // order.
      if (buffer.band != nextWritten || !buffer.finished) return;
      // The slot stays reserved while the lock is released, because band still equals nextWritten,
      // so no other thread can take it.
      lock.unlock();
      const int firstRow = nextWritten * bandRows;
      const Clock::time_point sinkStart = Clock::now();
      sink.writePaper(firstRow, buffer.paper.data(), buffer.sums.rows());
      sink.writeRows(firstRow, buffer.rows.data(), 3 * static_cast<std::size_t>(width),
                     buffer.sums.rows());
      sinkSeconds += seconds(sinkStart, Clock::now());
      if (control.progress) control.progress(firstRow + buffer.sums.rows(), plan.height);
      lock.lock();
      // The slot is freed and nextWritten advances only after the sink is done with its data;
      // notify_all wakes the threads waiting for this slot.
      buffer.band = -1;
      buffer.finished = false;
      ++nextWritten;
      changed.notify_all();
    }
  };

  RunOnThreads(threads, [&](int thread, std::stop_token) {
    std::unique_lock lock(mutex);
    try {
      for (;;) {
        // Thread 0 is the only one that writes to the sink; it flushes what is ready before it
        // takes a new band.
        if (thread == 0) writeFinished(lock);
        if (failed || nextBand >= bands) break;
        // Cancellation is checked only between bands; the exception goes to the catch below like
        // any other failure.
        if (control.stop.stop_requested()) throw RenderCancelled();
        const int band = nextBand++;
        BandBuffer& buffer = buffers[static_cast<std::size_t>(band % slots)];
        // The buffer is this band's once the band `slots` before it reached the sink; no later
        // band can take it first, since a band `slots` later waits for this one.
        while (!failed && nextWritten <= band - slots) {
          if (thread == 0) {
            writeFinished(lock);
            if (nextWritten > band - slots) break;
          }
          changed.wait(lock);
        }
        if (failed) break;
        // The band is claimed while the lock is held, so writeFinished sees the slot as taken but
        // not yet finished.
        buffer.band = band;
        lock.unlock();
        render(band, buffer);
        lock.lock();
        buffer.finished = true;
        changed.notify_all();
      }
      // The other threads leave when no band is left; thread 0 stays until every band has reached
      // the sink.
      if (thread == 0) {
        while (!failed && nextWritten < bands) {
          writeFinished(lock);
          if (nextWritten < bands) changed.wait(lock);
        }
      }
    } catch (...) {
      // The exception may come from render or from the sink, and both run unlocked.
      if (!lock.owns_lock()) lock.lock();
      // Only the first failure is kept; failed and notify_all make every waiting thread break out.
      if (!failure) failure = std::current_exception();
      failed = true;
      changed.notify_all();
    }
  });
  if (failure) std::rethrow_exception(failure);
  if (control.stageTime) {
    // Raster time is wall time minus thread 0's time in the sink, which is reported as encode.
    control.stageTime("raster", seconds(rasterStart, Clock::now()) - sinkSeconds);
    control.stageTime("encode", sinkSeconds);
  }
}

}  // namespace lustrowidy
