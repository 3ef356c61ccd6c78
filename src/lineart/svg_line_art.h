// Reading SVG line art into paths: lines, curves and basic shapes with their transforms, the
// centre lines of strokes, the outlines of fills and of text, and hatch lines in filled areas
// on request. The reader uses Qt SVG and so lives outside the Qt-free engine; the command line
// and the window link it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "studio/raster_tracing.h"
#include "studio/vector_drawing.h"

namespace lustrowidy {

struct LineArtOptions {
  // Filled areas get parallel hatch lines inside them (by the fill rule the file gives), as well
  // as their outlines.
  bool hatch = false;
  // The hatch lines' spacing in the picture's units (its view box); <= 0: a hundredth of the
  // picture's larger side. Their angle from the x axis towards the y axis, in degrees.
  double hatchSpacing = 0.0;
  double hatchAngleDegrees = 45.0;
  // Larger files are refused before they are parsed.
  std::uint64_t maxFileBytes = std::uint64_t{32} << 20;
  // Elements after references (use) are expanded, and path pieces drawn: more is refused.
  std::uint64_t maxElements = 1000000;
  std::uint64_t maxSegments = 4000000;
  // A raster drawing read by ReadLineArt: how it is traced.
  RasterTraceOptions trace;
};

// Reads the SVG file at path into a picture in its view box's units (x right, y down from the
// view box's top-left corner). Nothing outside the file is ever read or fetched: a reference to
// another file or an address is refused, as are an empty file, a file over maxFileBytes, a
// compressed one (SVGZ), a reference that leads back to itself (use, gradients, patterns), one
// that expands past maxElements, nesting deeper than 256 elements, malformed XML, and a drawing
// with no size or no line. Failures throw StudioError with the message for the user, or
// ImageError when the file cannot be opened. Qt SVG's notes on what it did not draw go to
// warnings (at most 20) when given. Call from the main thread only: without an application
// object it makes Qt's GUI application (offscreen, for the fonts of text), and Qt's messages are
// gathered through its process-wide handler.
VectorPicture ReadSvgLineArt(const std::string& path, const LineArtOptions& options = {},
                             std::vector<std::string>* warnings = nullptr);

// A line drawing from a file: SVG by its extension (.svg), otherwise a raster picture in any
// format the studio reads, its dark lines traced with potrace (raster_tracing.h) into outlines
// in pixel units. The picture reader's warnings go to warnings too.
VectorPicture ReadLineArt(const std::string& path, const LineArtOptions& options = {},
                          std::vector<std::string>* warnings = nullptr);

// The same for SVG text in memory; name stands for the file in messages.
VectorPicture ReadSvgLineArtText(const std::string& svg, const std::string& name,
                                 const LineArtOptions& options = {},
                                 std::vector<std::string>* warnings = nullptr);

}  // namespace lustrowidy
