// The marks on a print: the mirror's footprint and a cross at its centre (under the mirror), an
// arrow towards the eye with its distance and height, and one line of legend, drawn with cairo
// band by band and only on paper, never over the anamorphosis.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "studio/print_plan.h"

namespace lustrowidy {

// Makes, once per process, the outlines of the letters the marks write (from the font through
// cairo and fontconfig). Painting then only fills those outlines, so that no band touches the
// font libraries, which do not fail cleanly when memory runs out: a print calls this before
// its large allocations. Throws std::bad_alloc when there is no memory for it; thread-safe.
void PrepareMarkLettering();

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

 private:
  const PrintPlan& plan_;
  double pixelsPerMm_;
  std::string eyeText_;
  std::string legendText_;
};

}  // namespace lustrowidy
