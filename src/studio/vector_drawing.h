// Line art as paths: the drawings a plotter, cutter or laser follows, and the drawing grids to
// copy a picture by hand. The same types hold a picture's paths (in the picture's own units, x
// to the right and y down from its top-left corner) and a sheet's paths (in millimetres, x to
// the right and y down from the sheet's top-left corner).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lustrowidy {

class Bitmap;

struct PathPoint {
  double x = 0.0;
  double y = 0.0;
};

// One piece of a path; it starts where the previous piece (or the path's start) ends.
struct PathSegment {
  enum class Kind { Line, Cubic };
  Kind kind = Kind::Line;
  PathPoint control1;  // Cubic only
  PathPoint control2;  // Cubic only
  PathPoint end;
};

struct VectorPath {
  PathPoint start;
  std::vector<PathSegment> segments;
  bool closed = false;  // a last line back to start closes it
};

// A line of text (grid labels, the legend): writers draw it as text or as outlines.
struct VectorText {
  enum class Anchor { Start, Middle };
  PathPoint origin;  // on the baseline: its left end (Start) or its middle (Middle)
  double sizeMm = 3.0;
  Anchor anchor = Anchor::Start;
  std::string text;  // UTF-8
};

// A picture laid faintly under the lines (a photo to trace over), shown in the rectangle given.
struct VectorImage {
  std::shared_ptr<const Bitmap> pixels;
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
  double opacity = 1.0;
};

// What a machine may draw or skip as one: the art, the marks, a grid.
struct VectorLayer {
  std::string name;  // "art", "marks", "grid", ...
  double strokeWidthMm = 0.25;
  std::uint8_t grey = 0;  // 0 black .. 255 white
  std::vector<VectorPath> paths;
  std::vector<VectorText> texts;
  std::vector<VectorImage> images;
};

struct VectorPage {
  double widthMm = 0.0;
  double heightMm = 0.0;
  std::vector<VectorLayer> layers;
};

// A picture's line art, before it is mapped onto a sheet.
struct VectorPicture {
  double width = 0.0;  // the picture's extent in its own units
  double height = 0.0;
  std::vector<VectorPath> paths;
};

}  // namespace lustrowidy
