// A raster line drawing (dark lines on a light ground, e.g. a scanned pen drawing) traced into
// paths with potrace, so that it can be mapped and plotted like SVG line art.
#pragma once

#include "studio/vector_drawing.h"

namespace lustrowidy {

class Bitmap;

struct RasterTraceOptions {
  // Pixels darker than this (0..255, the mean of red, green and blue) are ink.
  int threshold = 128;
  // Specks of ink of at most this many pixels are dropped.
  int speckPixels = 2;
  // potrace's corner threshold (0: all corners, 4/3: no corners) and its curve joining
  // tolerance (0: no joining).
  double cornerThreshold = 1.0;
  double joinTolerance = 0.2;
};

// The outlines of the ink as closed paths in pixel units (x right, y down from the top-left
// corner of the top-left pixel; a pixel is a unit square): a drawn line of some width becomes
// the outline around it, a hole in the ink an inner outline. Throws StudioError when the drawing
// has no ink, std::bad_alloc when potrace has no memory.
VectorPicture TraceLineDrawing(const Bitmap& bitmap, const RasterTraceOptions& options = {});

}  // namespace lustrowidy
