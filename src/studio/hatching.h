// Hatching: a filled area drawn as parallel lines, since a pen plotter, a cutter or a laser
// draws lines and cannot fill.
#pragma once

#include <vector>

#include "studio/vector_drawing.h"

namespace lustrowidy {

enum class FillRule { EvenOdd, NonZero };

// The parts of the lines at angleDegrees (0: along x; a positive angle turns from x towards y)
// spaced `spacing` apart that lie inside the area the closed polygons enclose by the rule, each
// part a path of one line. The lines lie on one grid for every call
// (through the origin's offsets k * spacing + spacing / 2), so hatches of touching areas line up.
// Throws StudioError when spacing is not positive or would give more than maxLines lines.
std::vector<VectorPath> HatchArea(const std::vector<std::vector<PathPoint>>& polygons,
                                  FillRule rule, double spacing, double angleDegrees,
                                  long maxLines = 1000000);

}  // namespace lustrowidy
