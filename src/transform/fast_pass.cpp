// The transform pass in blocks of pixels: traced on every thread, committed in order by the
// calling thread.
#include "transform/transform_pass.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "transform/block_ring.h"
#include "transform/pass_rules.h"
#include "transform/trace_kernels.h"
#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

constexpr int kBlockPixels = 16384;  // pixels per block of row-major order
constexpr int kRingSlots = 8;        // blocks traced ahead of the commit, at most

// What the colour rule takes from a completed trace.
struct Outcome {
  std::uint8_t status = kTraceBlack;
  std::int32_t px = 0;
  std::int32_t py = 0;
};
constexpr Outcome kNoOutcomeYet{MissStatus(kNoTraceYet), 0, 0};

struct PixelFault {
  int index;  // within the block
  FaultKind kind;
};

// One block of pixels first .. first + count - 1 in row-major order, as traced, waiting to be
// committed to the pictures.
struct Block {
  std::int64_t first = 0;
  int count = 0;
  std::vector<std::uint8_t> colours;  // A2's bytes for each pixel (blue, green, red)
  std::vector<std::int32_t> targets;  // forward: byte offset of the plane pixel in B1 and B2,
                                      // -1 for a miss or a pixel outside them
  std::vector<PixelFault> faults;     // faults of the guarded step, in pixel order
  int unresolved = 0;                 // pixels 0 .. unresolved - 1 faulted before any trace of the
                                      // block completed: their colour needs the block before
  bool hasOutcome = false;            // last: the block's last completed trace
  Outcome last;
  bool ends = false;  // a fault outside the guarded step at pixel endAt ends the pass
  int endAt = 0;
  FaultKind endKind = FaultKind::InvalidOperation;
  PassSummary counts;  // what became of the block's pixels
};

// The scene as both the kernels and the checked tracers take it, built once per pass.
struct PassSetup {
  KernelScene kernel;
  PixelScene pixel;
  double cameraScale = 0.0;
  double planeScale = 0.0;
  double halfWidth = 0.0;
  double halfHeight = 0.0;
  std::vector<double> columnX;  // what kernel.columnX points at
};

// The setup of a scene the kernels cover, or false. Besides slots of one size, the kernels need
// constants that do not fault, and a camera scale for which no PixelVector component faults
// (they are computed outside the guarded step, where a fault ends the pass in pixel order) and
// no pixel's direction faults (every guarded step then sets coneUpper): the largest components
// are those of column 0 and row 0.
bool Covered(const SceneParameters& scene, int width, int height, PassSetup& setup) {
  if (width <= 0 || height <= 0 || scene.cameraScale == 0.0 ||
      scene.cameraScale != scene.cameraScale) {
    return false;
  }
  try {
    setup.kernel = MakeKernelScene(scene, width, height);
    PixelVectorY(height - 1, height, scene.cameraScale);
    Normalized(MakeVector(PixelVectorX(0, width, scene.cameraScale),
                          PixelVectorY(0, height, scene.cameraScale), 3.0));
  } catch (const FloatingPointFault&) {
    return false;
  }
  setup.columnX = ColumnComponents(scene, width);
  if (setup.columnX.empty()) return false;
  setup.kernel.columnX = setup.columnX.data();
  setup.pixel = MakePixelScene(scene);
  setup.cameraScale = scene.cameraScale;
  setup.planeScale = scene.planeScale;
  setup.halfWidth = static_cast<double>(width / 2);
  setup.halfHeight = static_cast<double>(height / 2);
  return true;
}

// A colour into a pixel's three bytes (blue, green, red).
inline void StoreColour(TColor colour, std::uint8_t* bytes) {
  bytes[0] = static_cast<std::uint8_t>(colour >> 16);
  bytes[1] = static_cast<std::uint8_t>(colour >> 8);
  bytes[2] = static_cast<std::uint8_t>(colour);
}

class FastPass {
 public:
  FastPass(bool forward, const PassSetup& setup, const Bitmap& a1, Bitmap& a2, Bitmap& b1,
           Bitmap& b2, PassObserver& observer)
      : forward_(forward),
        setup_(setup),
        a1_(a1),
        a2_(a2),
        b1_(b1),
        b2_(b2),
        observer_(observer),
        width_(a1.width()),
        height_(a1.height()),
        planeWidth_(forward ? b1.width() : b2.width()),
        planeHeight_(forward ? b1.height() : b2.height()),
        kernel_(SelectTraceKernel()) {}

  // Runs the pass; false when the observer stopped it.
  bool Run() {
    const std::int64_t pixels = std::int64_t{width_} * height_;
    const int blocks = static_cast<int>((pixels + kBlockPixels - 1) / kBlockPixels);
    for (Block& block : ring_) {  // allocated here, so the tracing threads never allocate
      block.colours.reserve(3 * kBlockPixels);
      block.targets.reserve(kBlockPixels);
      block.faults.reserve(kBlockPixels);
    }
    Outcome carry = kNoOutcomeYet;  // the last completed trace of the blocks committed so far
    bool ranThrough = true;
    RunBlockRing(
        {blocks, kRingSlots, PassThreadCount()},
        [this](int index, int slot, int) {
          TraceBlock(ring_[slot], std::int64_t{index} * kBlockPixels);
        },
        [this, &carry, &ranThrough](int, int slot) {
          return ranThrough = Commit(ring_[slot], carry);
        });
    return ranThrough;
  }

  // The counts of the blocks committed so far: of every pixel once Run has run through.
  const PassSummary& summary() const { return summary_; }

 private:
  void TraceBlock(Block& block, std::int64_t first) const {
    const std::int64_t pixels = std::int64_t{width_} * height_;
    block.first = first;
    block.count = static_cast<int>(std::min<std::int64_t>(kBlockPixels, pixels - first));
    block.colours.resize(3 * static_cast<std::size_t>(block.count));
    block.targets.resize(static_cast<std::size_t>(block.count));
    block.faults.clear();
    block.unresolved = 0;
    block.hasOutcome = false;
    block.ends = false;
    block.counts = PassSummary{};

    std::uint8_t status[kKernelRun];
    std::int32_t px[kKernelRun], py[kKernelRun];
    for (int k = 0; k < block.count;) {
      const std::int64_t p = first + k;
      const int i = static_cast<int>(p / width_);
      const int j0 = static_cast<int>(p % width_);
      const int segment = std::min(block.count - k, width_ - j0);
      // cameraScale is neither 0 nor NaN here, so the row's component cannot fault.
      const double y = PixelVectorY(i, height_, setup_.cameraScale);
      for (int done = 0; done < segment;) {
        const int run = std::min(kKernelRun, segment - done);
        const int j = j0 + done;
        if (kernel_(setup_.kernel, y, j, run, status, px, py)) {
          PaintRun(block, k + done, i, j, run, status, px, py);
        } else if (!TraceRunChecked(block, k + done, i, j, run, y)) {
          return;  // a fault outside the guarded step: the pass ends there
        }
        done += run;
      }
      k += segment;
    }
  }

  // The run again, pixel by pixel, through the checked tracers: faults are found and
  // reported for their pixel, whose colour rule takes the last completed trace. Returns
  // false when the colour rule itself faults (outside the guarded step).
  bool TraceRunChecked(Block& block, int k, int i, int j, int run, double y) const {
    for (int r = 0; r < run; ++r) {
      const double x = PixelVectorX(j + r, width_, setup_.cameraScale);
      TraceResult result;
      try {
        result = TracePixel(setup_.pixel, x, y);
      } catch (const FloatingPointFault& fault) {
        block.faults.push_back({k + r, fault.kind()});
        ++block.counts.faulted;
        if (block.hasOutcome) {
          Emit(block, k + r, i, j + r, block.last);
        } else {
          block.unresolved = k + r + 1;
        }
        continue;
      }
      Outcome outcome;
      if (IsMiss(result)) {
        outcome.status = MissStatus(result);
      } else {
        try {
          const PlanePixel p =
              PlanePixelOf(result, setup_.planeScale, setup_.halfWidth, setup_.halfHeight);
          outcome = {kTraceHit, p.x, p.y};
        } catch (const FloatingPointFault& fault) {
          block.ends = true;
          block.endAt = k + r;
          block.endKind = fault.kind();
          return false;
        }
      }
      Count(block.counts, outcome);
      Emit(block, k + r, i, j + r, outcome);
    }
    return true;
  }

  bool OnPicture(const Outcome& hit) const {
    return static_cast<unsigned>(hit.px) < static_cast<unsigned>(planeWidth_) &&
           static_cast<unsigned>(hit.py) < static_cast<unsigned>(planeHeight_);
  }

  // What became of one pixel whose trace completed.
  void Count(PassSummary& counts, const Outcome& outcome) const {
    switch (outcome.status) {
      case kTraceHit:
        ++(OnPicture(outcome) ? counts.onPicture : counts.offPicture);
        break;
      case kTraceNavy:
        ++counts.awayFromPlane;
        break;
      default:
        ++counts.missedMirror;
        break;
    }
  }

  // The colour rule of a run of completed traces, pixels k .. k + run - 1 (columns j .. of row
  // i): the same as Emit for each, without the per-pixel bookkeeping.
  void PaintRun(Block& block, int k, int i, int j, int run, const std::uint8_t* status,
                const std::int32_t* px, const std::int32_t* py) const {
    std::uint8_t* colour = &block.colours[3 * static_cast<std::size_t>(k)];
    std::int32_t* target = &block.targets[static_cast<std::size_t>(k)];
    const std::uint8_t* source = a1_.row(i) + 3 * static_cast<std::size_t>(j);
    const int stride = forward_ ? b1_.stride() : b2_.stride();
    const unsigned planeWidth = static_cast<unsigned>(planeWidth_);
    const unsigned planeHeight = static_cast<unsigned>(planeHeight_);
    // The outcomes by status in a loop of their own, which the compiler vectorises; the
    // landings on the picture where the colour rule tests them anyway.
    int navy = 0, hits = 0, onPicture = 0;
    for (int r = 0; r < run; ++r) {
      navy += status[r] == kTraceNavy ? 1 : 0;
      hits += status[r] == kTraceHit ? 1 : 0;
    }
    for (int r = 0; r < run; ++r, colour += 3, source += 3) {
      target[r] = -1;
      if (status[r] != kTraceHit) {
        StoreColour(MarkerColour(static_cast<TraceStatus>(status[r])), colour);
        continue;
      }
      const bool inside =
          static_cast<unsigned>(px[r]) < planeWidth && static_cast<unsigned>(py[r]) < planeHeight;
      onPicture += inside ? 1 : 0;
      if (forward_) {
        ForwardColour(source, colour);
        if (inside) target[r] = py[r] * stride + 3 * px[r];
      } else if (inside) {
        const std::uint8_t* seen = b2_.row(py[r]) + 3 * static_cast<std::size_t>(px[r]);
        colour[0] = seen[0];
        colour[1] = seen[1];
        colour[2] = seen[2];
      } else {
        StoreColour(clBlack, colour);  // OutsideColor paints black
      }
    }
    block.counts.onPicture += onPicture;
    block.counts.offPicture += hits - onPicture;
    block.counts.awayFromPlane += navy;
    block.counts.missedMirror += run - hits - navy;
    block.last = Outcome{status[run - 1], px[run - 1], py[run - 1]};
    block.hasOutcome = true;
  }

  // The colour rule of pixel k (column j, row i) of the block, into the block's buffers.
  void Emit(Block& block, int k, int i, int j, const Outcome& outcome) const {
    block.last = outcome;
    block.hasOutcome = true;
    Paint(block, k, i, j, outcome);
  }

  void Paint(Block& block, int k, int i, int j, const Outcome& outcome) const {
    std::uint8_t* colour = &block.colours[3 * static_cast<std::size_t>(k)];
    std::int32_t target = -1;
    if (outcome.status == kTraceHit) {
      if (forward_) {
        ForwardColour(a1_.row(i) + 3 * static_cast<std::size_t>(j), colour);
        if (OnPicture(outcome)) target = outcome.py * b1_.stride() + 3 * outcome.px;
      } else {
        TColor seen = b2_.pixel(outcome.px, outcome.py);
        if (seen < 0) seen = clBlack;  // OutsideColor paints black
        StoreColour(seen, colour);
      }
    } else {
      StoreColour(MarkerColour(static_cast<TraceStatus>(outcome.status)), colour);
    }
    block.targets[static_cast<std::size_t>(k)] = target;
  }

  // Writes the block into the pictures in pixel order, with the progress steps, stop requests
  // and fault reports where the one-thread pass makes them; throws where that pass ends.
  // Returns false when the observer asked to stop at a row of this block.
  bool Commit(Block& block, Outcome& carry) {
    for (int k = 0; k < block.unresolved; ++k) {
      const std::int64_t p = block.first + k;
      Paint(block, k, static_cast<int>(p / width_), static_cast<int>(p % width_), carry);
    }
    std::size_t fault = 0;
    for (int k = 0; k < block.count;) {
      const std::int64_t p = block.first + k;
      const int i = static_cast<int>(p / width_);
      const int j0 = static_cast<int>(p % width_);
      const int segment = std::min(block.count - k, width_ - j0);
      if (j0 == 0) {
        observer_.progressStep();
        if (observer_.stopRequested()) return false;
      }
      const bool endsHere = block.ends && block.endAt < k + segment;
      const int stop = endsHere ? block.endAt : k + segment;
      int cursor = k;
      for (; fault < block.faults.size() && block.faults[fault].index < stop; ++fault) {
        const int at = block.faults[fault].index;
        Write(block, cursor, at, i, j0 + (cursor - k));
        cursor = at;
        observer_.pixelFault(j0 + (at - k), i, FloatingPointFault(block.faults[fault].kind));
      }
      Write(block, cursor, stop, i, j0 + (cursor - k));
      if (endsHere) throw FloatingPointFault(block.endKind);
      k += segment;
    }
    if (block.hasOutcome) carry = block.last;
    summary_ += block.counts;
    return true;
  }

  // Pixels from .. to - 1 of the block, all in row i from column j.
  void Write(const Block& block, int from, int to, int i, int j) {
    if (to <= from) return;
    std::memcpy(a2_.row(i) + 3 * static_cast<std::size_t>(j),
                &block.colours[3 * static_cast<std::size_t>(from)],
                3 * static_cast<std::size_t>(to - from));
    if (!forward_) return;
    std::uint8_t* b1 = b1_.row(0);
    std::uint8_t* b2 = b2_.row(0);
    for (int k = from; k < to; ++k) {
      const std::int32_t target = block.targets[static_cast<std::size_t>(k)];
      if (target < 0) continue;
      const std::uint8_t* colour = &block.colours[3 * static_cast<std::size_t>(k)];
      std::memcpy(b1 + target, colour, 3);
      std::memcpy(b2 + target, colour, 3);
    }
  }

  const bool forward_;
  const PassSetup& setup_;
  const Bitmap& a1_;
  Bitmap& a2_;
  Bitmap& b1_;
  Bitmap& b2_;
  PassObserver& observer_;
  const int width_;
  const int height_;
  const int planeWidth_;  // the plane picture: B1 forward, B2 in the check view
  const int planeHeight_;
  const TraceRunFunction kernel_;
  PassSummary summary_;  // of the blocks committed so far

  Block ring_[kRingSlots];
};

}  // namespace

void TransformPass(TraceMode mode, SceneParameters& scene, const Bitmap& a1, Bitmap& a2, Bitmap& b1,
                   Bitmap& b2, PassObserver& observer) {
  const int width = a1.width();
  const int height = a1.height();
  const bool forward = mode == tmForward;
  const bool sameSize = a2.width() == width && a2.height() == height &&
                        (!forward || (b1.width() == width && b1.height() == height &&
                                      b2.width() == width && b2.height() == height));
  const bool distinct =
      &a1 != &a2 && &a1 != &b1 && &a1 != &b2 && &a2 != &b1 && &a2 != &b2 && &b1 != &b2;
  PassSetup setup;
  if (!sameSize || !distinct || !Covered(scene, width, height, setup)) {
    TransformPassReference(mode, scene, a1, a2, b1, b2, observer);
    return;
  }

  observer.progressStart(height);
  if (forward) {
    // White over A1's size, in bands of rows on every thread (nothing observes the order).
    const int threads = std::min(PassThreadCount(), height);
    RunOnThreads(threads, [&](int thread, std::stop_token) {
      const int first = static_cast<int>(std::int64_t{height} * thread / threads);
      const int last = static_cast<int>(std::int64_t{height} * (thread + 1) / threads);
      for (int y = first; y < last; ++y) {
        std::memset(b1.row(y), 0xFF, 3 * static_cast<std::size_t>(width));
        std::memset(b2.row(y), 0xFF, 3 * static_cast<std::size_t>(width));
      }
    });
  }
  // Every pixel's guarded step sets coneUpper before its trace, and no direction faults here.
  SetConeUpper(scene);

  FastPass pass(forward, setup, a1, a2, b1, b2, observer);
  if (pass.Run()) observer.passFinished(pass.summary());
}

}  // namespace lustrowidy
