// Gap filling and its search table, built at compile time from its defining rule.
#include "transform/fill_gaps.h"

#include <algorithm>

#include "imaging/color.h"

namespace lustrowidy {
namespace {

using OffsetTable = std::array<std::array<std::uint8_t, 2>, 808>;

// With kReach 32, d runs from 1 to 32 and c from 0 to 31, so d - 1 and c each fit in a byte.
constexpr int kReach = 32;  // largest d; c stays below it
// The squared radius is 1025, so pairs such as (32, 1) at 1024 + 1 and (8, 31) at 64 + 961 still
// qualify.
constexpr int kRadiusSquared = kReach * kReach + 1;

constexpr OffsetTable BuildFillOffsets() {
  struct Pair {
    int d, c;
  };
  std::array<Pair, 807> pairs{};
  std::size_t count = 0;
  for (int d = 1; d <= kReach; ++d) {
    for (int c = 0; c < kReach; ++c) {
      if (d * d + c * c <= kRadiusSquared) {
        pairs[count++] = {d, c};  // more than 807 pairs would fail constant evaluation
      }
    }
  }
  // Sorts by squared distance, and on a tie by the smaller d. For example, (1, 2) and (2, 1) both
  // have 5, so (1, 2) comes first, as entries 4 and 5 of kFirst require.
  std::sort(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(count), [](Pair a, Pair b) {
    const int ra = a.d * a.d + a.c * a.c;
    const int rb = b.d * b.d + b.c * b.c;
    return ra != rb ? ra < rb : a.d < b.d;
  });
  OffsetTable table{};
  for (std::size_t k = 0; k < count; ++k) {
    // Only the first count slots are filled here. The closing slot is set below.
    table[k] = {static_cast<std::uint8_t>(pairs[k].d - 1), static_cast<std::uint8_t>(pairs[k].c)};
  }
  table[807] = {0,
                0};  // repeats (1, 0); its probes have already failed, so it never finds anything
  return table;
}

constexpr OffsetTable kFillOffsets = BuildFillOffsets();

// The entries the table is known to hold, as (d, c), numbered from 1.
constexpr bool EntryIs(std::size_t number, int d, int c) {
  // Compares the stored bytes, so d is matched through d - 1.
  return kFillOffsets[number - 1][0] == d - 1 && kFillOffsets[number - 1][1] == c;
}

constexpr bool StartsAsKnown() {
  constexpr int kFirst[20][2] = {{1, 0}, {1, 1}, {2, 0}, {1, 2}, {2, 1}, {2, 2}, {3, 0},
                                 {1, 3}, {3, 1}, {2, 3}, {3, 2}, {4, 0}, {1, 4}, {4, 1},
                                 {3, 3}, {2, 4}, {4, 2}, {3, 4}, {4, 3}, {5, 0}};
  for (std::size_t k = 0; k < 20; ++k) {
    if (!EntryIs(k + 1, kFirst[k][0], kFirst[k][1])) {
      return false;
    }
  }
  return true;
}

// These checks fail the build if the rule above ever yields a different order.
static_assert(StartsAsKnown(), "the first twenty entries");
static_assert(EntryIs(802, 32, 0), "the last entry at distance 32");
static_assert(EntryIs(803, 8, 31) && EntryIs(804, 20, 25) && EntryIs(805, 25, 20) &&
                  EntryIs(806, 31, 8) && EntryIs(807, 32, 1),
              "the five entries at squared distance 32*32 + 1");
static_assert(EntryIs(808, 1, 0), "the closing repeat of entry 1");

}  // namespace

const OffsetTable FillOffsets = kFillOffsets;

// Looks at each white b1 pixel once and walks the table from entry 1. The first non-white probe it
// meets becomes the b2 pixel. If every probe is white, b2 is left unwritten for that pixel.
void FillGapsReference(const Bitmap& a1, const Bitmap& b1, Bitmap& b2, PassObserver& observer) {
  const int height = a1.height();
  const int width = a1.width();
  observer.progressStart(height);
  for (int y = 0; y < height; ++y) {
    observer.progressStep();
    // Stopping here leaves this row and all later rows of b2 untouched.
    if (observer.stopRequested()) return;
    for (int x = 0; x < width; ++x) {
      const TColor value = b1.pixel(x, y);
      // A painted pixel is copied unchanged and never searched for.
      if (value != clWhite) {
        b2.setPixel(x, y, value);
        continue;
      }
      for (const auto& entry : FillOffsets) {
        const int d = entry[0] + 1;
        const int c = entry[1];
        // Entry (1, 0) probes (x+1, y), then (x-1, y), then (x, y+1), then (x, y-1), stopping at
        // the first one that is not white.
        TColor probe = b1.pixel(x + d, y + c);
        if (probe == clWhite) {
          probe = b1.pixel(x - d, y - c);
        }
        if (probe == clWhite) {
          probe = b1.pixel(x - c, y + d);
        }
        if (probe == clWhite) {
          probe = b1.pixel(x + c, y - d);
        }
        if (probe != clWhite) {
          b2.setPixel(x, y, probe);  // OutsideColor stores black
          break;
        }
      }
    }
  }
}

}  // namespace lustrowidy
