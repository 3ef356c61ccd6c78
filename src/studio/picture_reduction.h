// How much of the picture a print needs: the print shows a large photograph a few centimetres
// wide, and rendering it from a picture shrunk to what the print can show costs a fraction of
// the work (the squeezed parts of the map read every picture pixel once) and of the decoding.
#pragma once

#include "studio/print_plan.h"

namespace lustrowidy {

// A shrunk picture's pixel spans at most this many raster pixels where the print stretches the
// picture most. Chosen by measurement against the ideal print (bench/studio_fidelity --reduced
// --dpi 75 --picture 8000x6000): spans of 0.4 changed nothing that shows (0.00 dB), 0.5 to 0.6
// lost 0.06 to 0.21 dB, 0.7 lost 0.57 dB.
inline constexpr double kReducedPixelSpan = 0.4;

// The largest factor by which the picture of the plan (its full size) may shrink, at least 1:
// kReducedPixelSpan over the picture's largest scale on the print, in raster pixels per picture
// pixel along the map's most stretched direction. The scale is measured on a grid of traced
// picture points; the cells where it is largest and that cover together at most a thousandth of
// the print's picture area (round a cone's apex, where the map stretches without bound) do not
// count. The points are traced on up to `threads` threads (0: PassThreadCount()).
double PictureReduction(const PrintPlan& plan, int threads = 0);

}  // namespace lustrowidy
