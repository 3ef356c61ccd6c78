// Helpers on line art that every vector writer and reader shares: curves flattened to lines
// within a tolerance, and texts turned into the outlines of their letters.
#pragma once

#include <string>
#include <vector>

#include "studio/vector_drawing.h"

namespace lustrowidy {

// The path's points with every cubic replaced by lines that stay within toleranceMm of it
// (subdivided until each piece's control points lie that close to its chord, which bounds the
// curve's distance from it); the first point is the start, a closed path ends with the start
// again. A tolerance <= 0 counts as 0.001.
std::vector<PathPoint> FlattenPath(const VectorPath& path, double tolerance);

// The point of a cubic at t (0..1), for tests and dense checks.
PathPoint CubicPoint(const PathPoint& from, const PathSegment& cubic, double t);

// The letters' outlines of a text as closed paths, in the text's own units (millimetres on a
// page), placed as the text's origin and anchor say: DejaVu Sans, unhinted, so that the outlines
// scale exactly. Empty for an empty text. Throws std::bad_alloc when the font libraries fail.
std::vector<VectorPath> TextOutlines(const VectorText& text);

// The advance of the text at its size, in its units (DejaVu Sans, unhinted).
double TextWidth(const std::string& text, double size);

// The font the texts of line art are written in.
inline constexpr const char* kLineArtFont = "DejaVu Sans";

}  // namespace lustrowidy
