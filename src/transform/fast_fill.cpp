// Gap filling by nearest squared distance: each column's vertical distance to its nearest painted
// pixel, the smallest squared distance over the window, then the table entries at that distance:
// for most pixels the table's first probes taken over a tile of pixels at once, for the rest
// the entries at that distance one pixel at a time.
#include "transform/fill_gaps.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "transform/granted_blocks.h"
#include "transform/worker_threads.h"

namespace lustrowidy {
namespace {

constexpr int kReach = 32;                           // largest probe offset along an axis
constexpr int kReachSquared = kReach * kReach + 1;   // largest squared distance of the table
constexpr std::uint8_t kFar = kReach + 1;            // no painted pixel within kReach rows
constexpr std::int16_t kBeyond = 4 * kReachSquared;  // a squared distance beyond every probe
constexpr int kTableEntries = 807;                   // entry 808 repeats entry 1
constexpr int kBlockRows = 128;

// Table entries grouped by squared distance: entries first[r2] .. first[r2 + 1] - 1 (numbered
// from 0) have d*d + c*c == r2, in table order.
struct EntriesByDistance {
  std::array<std::uint16_t, kReachSquared + 2> first{};
  std::array<std::int8_t, kTableEntries> d{};
  std::array<std::int8_t, kTableEntries> c{};
};

EntriesByDistance GroupEntries() {
  EntriesByDistance groups;
  std::array<int, kReachSquared + 2> count{};
  for (int k = 0; k < kTableEntries; ++k) {
    groups.d[k] = static_cast<std::int8_t>(FillOffsets[k][0] + 1);
    groups.c[k] = static_cast<std::int8_t>(FillOffsets[k][1]);
    ++count[groups.d[k] * groups.d[k] + groups.c[k] * groups.c[k]];
  }
  // The table is sorted by squared distance, so each group is one run of entries.
  int start = 0;
  for (int r2 = 0; r2 <= kReachSquared + 1; ++r2) {
    groups.first[r2] = static_cast<std::uint16_t>(start);
    if (r2 <= kReachSquared) start += count[r2];
  }
  return groups;
}

const EntriesByDistance& Groups() {
  static const EntriesByDistance groups = GroupEntries();
  return groups;
}

// squared[x] = the smallest dx*dx + columnSquared[x + dx] over -kReach <= dx <= kReach: the
// smallest squared distance to a painted pixel within the (2 kReach + 1)-wide window, kBeyond
// or more when there is none. columnSquared must be readable from -kReach to w - 1 + kReach.
// Plain loops that the compiler vectorises; compiled for several instruction sets and chosen
// at run time, except under ThreadSanitizer, whose run time is not yet set up when the resolver
// of the clones runs at load and crashes there.
#if defined(__SANITIZE_THREAD__)
#define LUSTROWIDY_CLONES
#else
#define LUSTROWIDY_CLONES [[gnu::target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")]]
#endif
LUSTROWIDY_CLONES void SmallestSquaredDistances(const std::int16_t* columnSquared,
                                                std::int16_t* squared, int w) {
  // In tiles, each ending once every distance of the tile is at most the next dx * dx: no
  // farther column can make one smaller.
  constexpr int kTile = 256;
  for (int x0 = 0; x0 < w; x0 += kTile) {
    const int n = std::min(kTile, w - x0);
    const std::int16_t* column = columnSquared + x0;
    std::int16_t* tile = squared + x0;
    std::int16_t largest = 0;
    for (int x = 0; x < n; ++x) {
      tile[x] = column[x];
      largest = std::max(largest, tile[x]);
    }
    for (int dx = 1; dx <= kReach && dx * dx < largest; ++dx) {
      const std::int16_t dxSquared = static_cast<std::int16_t>(dx * dx);
      const std::int16_t* left = column - dx;
      const std::int16_t* right = column + dx;
      largest = 0;
      for (int x = 0; x < n; ++x) {
        const std::int16_t nearer = std::min(left[x], right[x]);
        tile[x] = std::min(tile[x], static_cast<std::int16_t>(nearer + dxSquared));
        largest = std::max(largest, tile[x]);
      }
    }
  }
}

// What the search sees at a position: a painted pixel, an unpainted one, or a position outside
// B1 (which ends the search and writes black).
enum Probe : std::uint8_t { kPainted = 0, kUnpainted = 1, kOutside = 2 };

// What the near search found for a pixel: 0 for a painted pixel, k + 1 when probe k of the
// table (one of the near probes) is the first that is painted or outside; kUndecided while none
// is, and kBeyondNear for a pixel the near probes cannot decide (nothing painted or outside
// within kNearSquared), left to the search by distance.
constexpr std::uint8_t kUndecided = 0xFF;
constexpr std::uint8_t kBeyondNear = 0xFE;
constexpr int kNearSquared = 18;  // the table's first 16 entries: 64 probes

constexpr int kNearTile = 128;
typedef std::uint8_t NearBytes __attribute__((vector_size(32)));
constexpr int kNearVectors = kNearTile / 32;

// One tile of n <= kNearTile pixels whose decided[] starts as 0, kUndecided or kBeyondNear: the
// table's probes in order over the whole tile at once, until no pixel of the tile is undecided.
// The first painted or outside probe of each pixel is the one the probe order takes. Reads
// kNearTile bytes at each probe, past the tile's end when n is shorter (ignored there).
LUSTROWIDY_CLONES void DecideNear(const std::uint8_t* mask, const std::int32_t* offsets, int probes,
                                  std::uint8_t* decided, int n) {
  NearBytes tile[kNearVectors] = {};  // 0 past n: decided, never changed
  std::memcpy(tile, decided, static_cast<std::size_t>(n));
  for (int k = 0; k < probes; ++k) {
    const std::uint8_t* probe = mask + offsets[k];
    const std::uint8_t number = static_cast<std::uint8_t>(k + 1);
    NearBytes open = {};
    for (int v = 0; v < kNearVectors; ++v) {
      NearBytes seen;
      std::memcpy(&seen, probe + 32 * v, sizeof seen);
      const NearBytes takes = (tile[v] == kUndecided) & (seen != std::uint8_t{kUnpainted});
      tile[v] = (tile[v] & ~takes) | (number & takes);
      open |= tile[v] == kUndecided;
    }
    std::uint64_t any[4];
    std::memcpy(any, &open, sizeof any);
    if ((any[0] | any[1] | any[2] | any[3]) == 0) break;
  }
  std::memcpy(decided, tile, static_cast<std::size_t>(n));
}

inline bool IsWhite(const std::uint8_t* p) {
  return (p[0] & p[1] & p[2]) == 0xFF;
}

inline void CopyPixel(std::uint8_t* to, const std::uint8_t* from) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

// The row's vertical distances squared into columnSquared[0 .. w - 1] (kBeyond where nothing
// is painted within reach of the column), with kReach columns of kBeyond on either side;
// false when every one is kBeyond.
LUSTROWIDY_CLONES bool ColumnDistances(const std::uint8_t* g, std::int16_t* columnSquared, int w) {
  std::fill_n(columnSquared - kReach, kReach, kBeyond);
  std::fill_n(columnSquared + w, kReach, kBeyond);
  std::uint8_t any = 0;
  for (int x = 0; x < w; ++x) {
    const bool inReach = g[x] < kFar;
    columnSquared[x] = inReach ? static_cast<std::int16_t>(g[x] * g[x]) : kBeyond;
    any |= static_cast<std::uint8_t>(inReach);
  }
  return any != 0;
}

// For the tile of pixels x0 .. x0 + n - 1 of a row w wide: best[x] becomes the smallest squared
// distance of pixel x to a candidate, a painted pixel (best[x] holds that one) or a position
// outside B1 within reach; decided[x] is 0 for a painted pixel, kUndecided for one within
// kNearSquared of a candidate, else kBeyondNear. Returns the largest squared distance among the
// tile's undecided pixels, 0 when there is none.
LUSTROWIDY_CLONES int NearestCandidates(const std::uint8_t* g, int distanceToBorderY, int x0, int n,
                                        int w, std::int16_t* best, std::uint8_t* decided) {
  std::int16_t farthest = 0;
  for (int x = x0; x < x0 + n; ++x) {
    const int border = std::min(std::min(x + 1, w - x), distanceToBorderY);
    const std::int16_t borderSquared =
        border <= kReach ? static_cast<std::int16_t>(border * border) : kBeyond;
    const std::int16_t nearest = std::min(best[x], borderSquared);
    const bool near = g[x] != 0 && nearest <= kNearSquared;
    best[x] = nearest;
    decided[x] = g[x] == 0 ? 0 : (near ? kUndecided : kBeyondNear);
    farthest = std::max(farthest, near ? nearest : std::int16_t{0});
  }
  return farthest;
}

// One row of B1 as Probe values: out[x] is kUnpainted where pixel x is white, else kPainted.
// Sixteen pixels at a time: the AND of each byte with the next two, of which every third byte
// (a pixel's first) is its pixel's AND, gathered by two shuffles.
LUSTROWIDY_CLONES void ProbeValues(const std::uint8_t* in, std::uint8_t* out, int w) {
  typedef std::uint8_t Bytes __attribute__((vector_size(16)));
  auto andOfThree = [](const std::uint8_t* p) {
    Bytes a, b, c;
    std::memcpy(&a, p, 16);
    std::memcpy(&b, p + 1, 16);
    std::memcpy(&c, p + 2, 16);
    return a & b & c;
  };
  int x = 0;
  // A group reads 50 bytes from its first pixel: it stays within the row's 3 w bytes.
  for (; 3 * (x + 16) + 2 <= 3 * w; x += 16) {
    const std::uint8_t* p = in + 3 * x;
    const Bytes t0 = andOfThree(p), t1 = andOfThree(p + 16), t2 = andOfThree(p + 32);
    const Bytes first =
        __builtin_shuffle(t0, t1, Bytes{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 0, 0, 0, 0, 0});
    const Bytes all =
        __builtin_shuffle(first, t2, Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 20, 23, 26, 29});
    const Bytes probe = (all == 0xFF) & std::uint8_t{kUnpainted};  // else kPainted (0)
    std::memcpy(out + x, &probe, 16);
  }
  for (; x < w; ++x) out[x] = IsWhite(in + 3 * x) ? kUnpainted : kPainted;
}

// One thread's buffers for one block of rows, sized on the calling thread before the fill so
// that no other thread allocates.
struct Scratch {
  // The block's rows and kReach rows above and below, each with kReach columns on either
  // side: Probe values, so that a probe is one byte load with no bounds test.
  std::vector<std::uint8_t> mask;
  std::vector<std::uint8_t> column;         // running vertical distance of each column
  std::vector<std::uint8_t> vertical;       // rows of the block: distance to the nearest painted
                                            // pixel of the column, capped at kFar
  std::vector<std::int16_t> columnSquared;  // the row's vertical distances squared, with
                                            // kReach columns of kBeyond on either side
  std::vector<std::int16_t> squared;        // smallest squared distance to a painted pixel,
                                            // then to any candidate (painted or outside)
  std::vector<std::uint8_t> decided;        // what the near probes found for each pixel

  explicit Scratch(int width) {
    const std::size_t w = static_cast<std::size_t>(width);
    mask.reserve((kBlockRows + 2 * kReach) * (w + 2 * kReach) + kNearTile);
    column.reserve(w);
    vertical.reserve(kBlockRows * w);
    columnSquared.reserve(w + 2 * kReach);
    squared.reserve(w);
    decided.reserve(w);
  }
};

// The table's probes in table order, four per entry: each as an offset within the mask (rows
// maskStride apart) and as the byte offset of its pixel in B1 (rows rowBytes apart), both from
// the probing pixel.
struct Probes {
  std::vector<std::int32_t> offsets;
  std::vector<std::ptrdiff_t> sources;

  // The near probes by what DecideNear numbers them: 0 the pixel itself, k + 1 probe k.
  std::vector<std::int32_t> nearOffsets;
  std::vector<std::ptrdiff_t> nearSources;

  Probes(int maskStride, std::ptrdiff_t rowBytes) {
    const EntriesByDistance& groups = Groups();
    offsets.reserve(4 * kTableEntries);
    sources.reserve(4 * kTableEntries);
    for (int k = 0; k < kTableEntries; ++k) {
      const int d = groups.d[k], c = groups.c[k];
      const int probes[4][2] = {{d, c}, {-d, -c}, {-c, d}, {c, -d}};
      for (const auto& probe : probes) {
        offsets.push_back(probe[1] * maskStride + probe[0]);
        sources.push_back(probe[1] * rowBytes + 3 * std::ptrdiff_t{probe[0]});
      }
    }
    const int nearProbes = 4 * groups.first[kNearSquared + 1];  // below kBeyondNear
    nearOffsets.push_back(0);
    nearSources.push_back(0);
    nearOffsets.insert(nearOffsets.end(), offsets.begin(), offsets.begin() + nearProbes);
    nearSources.insert(nearSources.end(), sources.begin(), sources.begin() + nearProbes);
  }
};

class Filler {
 public:
  explicit Filler(const Bitmap& b1)
      : b1_(b1),
        width_(b1.width()),
        height_(b1.height()),
        maskStride_(width_ + 2 * kReach),
        probes_(maskStride_, b1.stride()) {}

  // Fills rows y0 .. y1 - 1 of B2, whose row y0 is at out and each next one outStride bytes
  // further: the pixels that find no candidate keep what they hold.
  void FillBlock(int y0, int y1, Scratch& s, std::uint8_t* out, int outStride) const {
    const std::size_t w = static_cast<std::size_t>(width_);
    const std::size_t stride = static_cast<std::size_t>(maskStride_);
    const int top = y0 - kReach;  // image row of the mask's first row
    const int maskRows = (y1 - y0) + 2 * kReach;
    s.mask.resize(static_cast<std::size_t>(maskRows) * stride + kNearTile);  // DecideNear's reads
    s.column.resize(w);
    s.vertical.resize(static_cast<std::size_t>(y1 - y0) * w);

    for (int m = 0; m < maskRows; ++m) {
      std::uint8_t* out = &s.mask[static_cast<std::size_t>(m) * stride];
      const int r = top + m;
      if (r < 0 || r >= height_) {
        std::memset(out, kOutside, stride);
        continue;
      }
      std::memset(out, kOutside, kReach);
      std::memset(out + kReach + w, kOutside, kReach);
      ProbeValues(b1_.row(r), out + kReach, width_);
    }

    // Distance to the nearest painted pixel at or above, then at or below, capped at kFar.
    const int ya = std::max(0, top);
    const int yb = std::min(height_, y1 + kReach);
    std::fill(s.column.begin(), s.column.end(), kFar);
    for (int r = ya; r < y1; ++r) {
      RunColumns(MaskRow(s, r - top), s.column.data(), w);
      if (r >= y0)
        std::copy_n(s.column.data(), w, &s.vertical[static_cast<std::size_t>(r - y0) * w]);
    }
    std::fill(s.column.begin(), s.column.end(), kFar);
    for (int r = yb - 1; r >= y0; --r) {
      RunColumns(MaskRow(s, r - top), s.column.data(), w);
      if (r < y1) {
        // Through plain pointers: the byte writes could otherwise alias the vector's own
        // pointer, which would keep the loop from being vectorised.
        std::uint8_t* g = &s.vertical[static_cast<std::size_t>(r - y0) * w];
        const std::uint8_t* column = s.column.data();
        for (std::size_t x = 0; x < w; ++x) g[x] = std::min(g[x], column[x]);
      }
    }
    for (int y = y0; y < y1; ++y) {
      FillRow(y, &s.vertical[static_cast<std::size_t>(y - y0) * w], MaskRow(s, y - top), s,
              out + static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(outStride));
    }
  }

 private:
  // The Probe value of column 0 of mask row m.
  const std::uint8_t* MaskRow(const Scratch& s, int m) const {
    return &s.mask[static_cast<std::size_t>(m) * static_cast<std::size_t>(maskStride_) + kReach];
  }

  // One more row of the running vertical distance: 0 on a painted pixel, else one more.
  static void RunColumns(const std::uint8_t* mask, std::uint8_t* column, std::size_t w) {
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint8_t next = column[x] + (column[x] < kFar ? 1 : 0);
      column[x] = mask[x] == kPainted ? 0 : next;
    }
  }

  void FillRow(int y, const std::uint8_t* g, const std::uint8_t* mask, Scratch& s,
               std::uint8_t* out) const {
    const int w = width_;
    const int distanceToBorderY = std::min(y + 1, height_ - y);

    s.columnSquared.resize(static_cast<std::size_t>(w) + 2 * kReach);
    s.squared.resize(static_cast<std::size_t>(w));
    s.decided.resize(static_cast<std::size_t>(w));
    std::int16_t* columnSquared = s.columnSquared.data() + kReach;
    std::int16_t* best = s.squared.data();
    std::uint8_t* decided = s.decided.data();
    if (!ColumnDistances(g, columnSquared, w)) {
      // Nothing painted within reach of any pixel of the row, and no pixel of the row is
      // painted: the border alone decides. A probe outside comes within reach exactly
      // when the nearest border is at most kReach away, and then writes black.
      const std::size_t rowBytes = 3 * static_cast<std::size_t>(w);
      if (distanceToBorderY <= kReach || w <= 2 * kReach) {
        std::memset(out, 0, rowBytes);
      } else {
        constexpr std::size_t kEdgeBytes = 3 * kReach;
        std::memset(out, 0, kEdgeBytes);
        std::memset(out + rowBytes - kEdgeBytes, 0, kEdgeBytes);
      }
      return;
    }
    SmallestSquaredDistances(columnSquared, best, w);
    const EntriesByDistance& groups = Groups();

    // The pixels within kNearSquared of a candidate take their first deciding probe from the
    // near probes, tile by tile, as far as the tile's farthest such pixel needs.
    for (int x0 = 0; x0 < w; x0 += kNearTile) {
      const int n = std::min(kNearTile, w - x0);
      const int farthest = NearestCandidates(g, distanceToBorderY, x0, n, w, best, decided);
      if (farthest > 0) {
        DecideNear(mask + x0, probes_.nearOffsets.data() + 1, 4 * groups.first[farthest + 1],
                   decided + x0, n);
      }
    }

    const std::uint8_t* in = b1_.row(y);
    const std::int32_t* nearOffsets = probes_.nearOffsets.data();
    const std::ptrdiff_t* nearSources = probes_.nearSources.data();
    for (int x = 0; x < w; ++x) {
      const std::uint8_t found = decided[x];
      if (found < kBeyondNear) {  // painted (copied unchanged) or decided by a near probe
        Decide(mask[x + nearOffsets[found]], nearSources[found], in, x, out);
        continue;
      }
      if (best[x] > kReachSquared) continue;  // no candidate in reach: B2 keeps its value

      // Every entry at this squared distance, in table order, each with its four probes
      // in order; the first painted or outside position decides. None decides only when
      // the one candidate at this distance is a left-out offset: B2 keeps its value.
      const std::uint8_t* here = mask + x;
      const std::int32_t* offsets =
          &probes_.offsets[4 * static_cast<std::size_t>(groups.first[best[x]])];
      const std::int32_t* end =
          &probes_.offsets[4 * static_cast<std::size_t>(groups.first[best[x] + 1])];
      for (; offsets != end; ++offsets) {
        const std::uint8_t probe = here[*offsets];
        if (probe == kUnpainted) continue;
        Decide(probe, probes_.sources[static_cast<std::size_t>(offsets - probes_.offsets.data())],
               in, x, out);
        break;
      }
    }
  }

  // What the deciding probe of pixel x of the B1 row at `in` writes: black outside B1, else the
  // colour of the painted pixel `source` bytes from the pixel (its own for 0). The painted
  // pixel's address is formed only for a probe inside B1.
  static void Decide(std::uint8_t probe, std::ptrdiff_t source, const std::uint8_t* in, int x,
                     std::uint8_t* out) {
    if (probe == kOutside) {
      out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = 0;  // OutsideColor stores black
    } else {
      CopyPixel(out + 3 * x, in + 3 * static_cast<std::ptrdiff_t>(x) + source);
    }
  }

  const Bitmap& b1_;
  int width_;
  int height_;
  int maskStride_;
  Probes probes_;
};

}  // namespace

void FillGaps(const Bitmap& a1, const Bitmap& b1, Bitmap& b2, PassObserver& observer) {
  const int width = a1.width();
  const int height = a1.height();
  const bool sameSize =
      b1.width() == width && b1.height() == height && b2.width() == width && b2.height() == height;
  if (!sameSize || &b1 == &b2 || width == 0 || height == 0) {
    FillGapsReference(a1, b1, b2, observer);
    return;
  }
  observer.progressStart(height);

  // The calling thread asks for each row in order (its progress step, then the stop request)
  // a few blocks ahead of the filling; blocks of asked rows are filled straight into B2 on
  // every thread. So the steps and requests come where FillGapsReference makes them, and a stop
  // leaves its row and the rows after it untouched. Every buffer is made here.
  const Filler filler(b1);
  const int blocks = (height + kBlockRows - 1) / kBlockRows;
  const int threads = std::min(PassThreadCount(), blocks);
  std::vector<Scratch> scratch;
  scratch.reserve(static_cast<std::size_t>(threads));
  for (int k = 0; k < threads; ++k) scratch.emplace_back(width);

  RunGrantedBlocks(
      {height, kBlockRows, 2 * threads, threads},
      [&observer](int) {
        observer.progressStep();
        return !observer.stopRequested();
      },
      [&](int y0, int y1, int thread) {
        filler.FillBlock(y0, y1, scratch[static_cast<std::size_t>(thread)], b2.row(y0),
                         b2.stride());
      });
}

}  // namespace lustrowidy
