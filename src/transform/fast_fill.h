// Gap filling on every core, with exactly the result of the probe order of FillOffsets.
#pragma once

#include "imaging/bitmap.h"
#include "transform/pass_observer.h"

namespace lustrowidy {

// The same B2 as FillGaps, pixel for pixel, and the same progress reports (progressStart(h),
// then h steps from the calling thread). Instead of probing up to 808 x 4 positions per
// unpainted pixel it finds the smallest squared distance to a candidate (a painted B1 pixel or
// a position outside B1) from each column's vertical distance to its nearest painted pixel,
// then probes only the table entries at that distance, in table order, which settles ties
// exactly as the full probe order does. Rows are shared out in blocks over PassThreadCount()
// threads. Falls back to the one-pixel-at-a-time order when the slots differ in size.
void FillGapsFast(const Bitmap& a1, const Bitmap& b1, Bitmap& b2, PassObserver& observer);

}  // namespace lustrowidy
