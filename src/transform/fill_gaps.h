// Gap filling: completes the scattered anamorphosis of B1 into B2.
#pragma once

#include <array>
#include <cstdint>

#include "imaging/bitmap.h"
#include "transform/pass_observer.h"

namespace lustrowidy {

// The search order of gap filling: 808 offset pairs (d, c), stored as the bytes d - 1 and c.
// Entries 1 to 807 are every pair with 1 <= d <= 32, 0 <= c <= 31 and d*d + c*c <= 32*32 + 1,
// sorted by d*d + c*c and then by d; entry 808 repeats entry 1. Each pair stands for the four
// probes (d, c), (-d, -c), (-c, d), (c, -d) in that order.
extern const std::array<std::array<std::uint8_t, 2>, 808> FillOffsets;

// Copies every painted pixel of b1 (any value but white) into b2 and gives every unpainted one
// the first candidate of the search order: a painted b1 pixel, or black for a probe outside b1.
// A pixel with no candidate keeps its b2 value. Runs over a1's size; b1 is only read.
// Progress: progressStart(height), then one progressStep() per row before the row, from the
// calling thread, each followed by stopRequested(): true leaves that row and the rest of B2 as
// they were.
//
// Instead of probing up to 808 x 4 positions per unpainted pixel it finds the smallest squared
// distance to a candidate from each column's vertical distance to its nearest painted pixel,
// then probes only the table entries at that distance, in table order, which settles ties
// exactly as the full probe order does. The calling thread makes every row's progress step and
// stop request in order, a few blocks ahead; blocks of rows already asked for are filled straight
// into B2 on PassThreadCount() threads (each block's rows are its own, so the order of writing
// does not matter). Slots of unequal sizes go through FillGapsReference.
void FillGaps(const Bitmap& a1, const Bitmap& b1, Bitmap& b2, PassObserver& observer);

// The same fill probing pixel by pixel in table order: the plain statement that FillGaps must
// match byte for byte.
void FillGapsReference(const Bitmap& a1, const Bitmap& b1, Bitmap& b2, PassObserver& observer);

}  // namespace lustrowidy
