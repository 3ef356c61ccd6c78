// The marks on a print: the mirror's footprint and a cross at its centre (under the mirror), an
// arrow towards the eye with its distance and height, one line of legend and two scale bars
// (100 mm and 4 in) to check that the sheet came out at 100 %, drawn with cairo band by band
// and only on paper, never over the anamorphosis: all but the footprint's lie in the legend
// strip below it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "studio/print_plan.h"
#include "studio/vector_drawing.h"

typedef struct _cairo cairo_t;

namespace lustrowidy {

// Makes, once per process, the outlines of the letters the marks write (from the font through
// cairo and fontconfig). Painting then only fills those outlines, so that no band touches the
// font libraries, which do not fail cleanly when memory runs out: a print calls this before
// its large allocations. Throws std::bad_alloc when there is no memory for it; thread-safe.
void PrepareMarkLettering();

// The width of a line of the marks' lettering at font size `size` (any unit: the width comes
// in it).
double LetteringWidth(const std::string& text, double size);

// The marks' lettering for other marks (the sheets' and the assembly page's), once prepared:
// adds the outlines of text (ASCII and the middle dot) to the path, its baseline starting at
// (x, y), at font size `size` in the path's units.
void AddMarkText(cairo_t* cr, const std::string& text, double x, double y, double size);

// A scale bar in the legend strip: a rule of a known length between end ticks, ticks every
// tenth of it (every 10 mm, every inch), and its length written after it.
struct ScaleBar {
  double lengthMm = 0.0;  // the true length the bar stands for
  std::string label;      // "100 mm", "4 in"
  int x = 0;              // the rule's left end, raster pixels
  int length = 0;         // its length: lengthMm at the print's resolution, in whole pixels
  int y = 0;              // a row through the middle of the rule
  int divisions = 0;      // spaces between its ticks: 10 (of 10 mm), or the inches
};

// The marks as line art on the sheet, in mm from its top-left corner: the footprint's outline
// (its outer edge on the footprint's rim), the centre cross, the arrow towards the eye, the eye's
// text, the legend and the scale bars, where and as large as the raster's. Circles are cubics,
// or lines within 0.01 mm when `cubics` is false; the texts are texts.
VectorLayer VectorMarks(const PrintPlan& plan, bool cubics = true);

// A circle drawn anticlockwise on the page from its rightmost point: four cubics (0.03 % of the
// radius off at most), or lines within `flatness` mm.
VectorPath CirclePath(PathPoint centre, double radius, bool cubics, double flatness = 0.01);

class MarksPainter {
 public:
  // Prepares the lettering if no one did.
  explicit MarksPainter(const PrintPlan& plan);

  // Paints the marks over rows firstRow .. firstRow + count - 1 of the raster (24-bit rows,
  // stride bytes apart), on the pixels whose paper flag (one per pixel, `width` per row) is set.
  // Throws std::bad_alloc when cairo has no memory for the band's mask.
  void paint(int firstRow, int count, std::uint8_t* rows, std::size_t stride,
             const std::uint8_t* paper) const;

  // The texts, for tests and the report's readers.
  const std::string& eyeText() const noexcept { return eyeText_; }
  const std::string& legendText() const noexcept { return legendText_; }
  // Where the scale bars lie on the raster; none on a sheet too narrow for the shortest pair.
  const std::vector<ScaleBar>& scaleBars() const noexcept { return bars_; }

 private:
  const PrintPlan& plan_;
  double pixelsPerMm_;
  std::string eyeText_;
  std::string legendText_;
  std::vector<ScaleBar> bars_;
};

}  // namespace lustrowidy
