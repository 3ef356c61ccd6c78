// Drawing the marks: cairo paths on an alpha mask of the band, then black blended onto the
// band's paper pixels only.
#include "studio/marks.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace lustrowidy {
namespace {

constexpr double kOutlineMm = 0.35;
constexpr double kCrossLineMm = 0.25;
constexpr double kCrossArmMm = 5.0;
constexpr double kTextMm = 2.6;
constexpr double kArrowTopMm = 1.5;
constexpr double kArrowLengthMm = 6.0;
constexpr double kArrowHeadMm = 2.2;
constexpr const char* kFont = "DejaVu Sans";

std::string PaperText(const PrintPlan& plan) {
  const PrintLayout& layout = plan.layout;
  return plan.setup.sheet.paper.name + " " +
         (layout.orientation == Orientation::Portrait ? "portrait" : "landscape") + ", margins " +
         MmText(layout.marginMm) + " mm";
}

struct CairoDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// Sets the font size so that text fits `room` pixels across, at most `size`.
void FitText(cairo_t* cr, const std::string& text, double size, double room) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  if (extents.x_advance > room && extents.x_advance > 0.0) {
    cairo_set_font_size(cr, size * room / extents.x_advance);
  }
}

}  // namespace

MarksPainter::MarksPainter(const PrintPlan& plan)
    : plan_(plan), pixelsPerMm_(PixelsPerMm(plan.dpi)) {
  const Viewer& eye = plan.setup.viewer;
  if (eye.distanceMm == 0.0) {
    eyeText_ = "eye " + MmText(eye.heightMm) + " mm above the paper, straight over the mirror";
  } else {
    eyeText_ = "eye this way, " + MmText(eye.distanceMm) + " mm from the mirror's axis, " +
               MmText(eye.heightMm) + " mm above the paper";
  }
  legendText_ = MirrorDescription(plan.setup.mirror) + "  \u00b7  eye " + MmText(eye.distanceMm) +
                " mm away, " + MmText(eye.heightMm) + " mm up  \u00b7  " + PaperText(plan) +
                "  \u00b7  " + MmText(plan.dpi) + " dpi";
}

void MarksPainter::paint(int firstRow, int count, std::uint8_t* rows, std::size_t stride,
                         const std::uint8_t* paper) const {
  const PrintPlan& plan = plan_;
  const double mm = pixelsPerMm_;
  const double radius = plan.footprintRadius;
  // Bands that no mark reaches are left alone.
  const double footprintTop = plan.centreY - radius - 2.0;
  const double footprintBottom = plan.centreY + radius + 2.0;
  const bool footprint = firstRow + count > footprintTop && firstRow < footprintBottom;
  const bool strip = plan.drawHeight < plan.height && firstRow + count > plan.drawHeight;
  if (!footprint && !strip) return;

  const int width = plan.width;
  std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_A8, width, count));
  std::unique_ptr<cairo_t, CairoDeleter> context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return;  // no memory for marks: leave them out
  cairo_translate(cr, 0.0, -firstRow);
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 1.0);

  if (footprint) {
    // The outline just inside the footprint, so the mirror's edge stands on its outer rim.
    const double outline = std::max(1.0, kOutlineMm * mm);
    cairo_set_line_width(cr, outline);
    cairo_arc(cr, plan.centreX, plan.centreY, std::max(0.0, radius - outline / 2.0), 0.0,
              2.0 * std::numbers::pi);
    cairo_stroke(cr);
    const double arm = std::min(kCrossArmMm * mm, 0.6 * radius);
    cairo_set_line_width(cr, std::max(1.0, kCrossLineMm * mm));
    cairo_move_to(cr, plan.centreX - arm, plan.centreY);
    cairo_line_to(cr, plan.centreX + arm, plan.centreY);
    cairo_move_to(cr, plan.centreX, plan.centreY - arm);
    cairo_line_to(cr, plan.centreX, plan.centreY + arm);
    cairo_stroke(cr);
  }
  if (strip) {
    const double top = plan.drawHeight;
    const double x = std::clamp(plan.centreX, 2.0 * mm, width - 2.0 * mm);
    const double tip = top + (kArrowTopMm + kArrowLengthMm) * mm;
    cairo_set_line_width(cr, std::max(1.0, kCrossLineMm * 1.5 * mm));
    cairo_move_to(cr, x, top + kArrowTopMm * mm);
    cairo_line_to(cr, x, tip - kArrowHeadMm * mm * 0.5);
    cairo_stroke(cr);
    cairo_move_to(cr, x, tip);
    cairo_line_to(cr, x - kArrowHeadMm * mm / 2.0, tip - kArrowHeadMm * mm);
    cairo_line_to(cr, x + kArrowHeadMm * mm / 2.0, tip - kArrowHeadMm * mm);
    cairo_close_path(cr);
    cairo_fill(cr);

    // The eye's text beside the arrow, on the side with more room; the legend below.
    const bool right = x < width / 2.0;
    const double textRoom = right ? width - x - 3.0 * mm : x - 3.0 * mm;
    FitText(cr, eyeText_, kTextMm * mm, textRoom);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, eyeText_.c_str(), &extents);
    cairo_move_to(cr, right ? x + 2.0 * mm : x - 2.0 * mm - extents.x_advance, top + 5.5 * mm);
    cairo_show_text(cr, eyeText_.c_str());
    FitText(cr, legendText_, kTextMm * mm, width - 2.0 * mm);
    cairo_move_to(cr, 1.0 * mm, top + 11.0 * mm);
    cairo_show_text(cr, legendText_.c_str());
  }
  cairo_surface_flush(surface.get());

  const unsigned char* mask = cairo_image_surface_get_data(surface.get());
  const int maskStride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < count; ++y) {
    const unsigned char* alpha = mask + static_cast<std::size_t>(y) * maskStride;
    const std::uint8_t* blank = paper + static_cast<std::size_t>(y) * width;
    std::uint8_t* out = rows + stride * static_cast<std::size_t>(y);
    for (int x = 0; x < width; ++x) {
      if (alpha[x] == 0 || !blank[x]) continue;
      const auto ink = static_cast<std::uint8_t>(255 - alpha[x]);
      out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = std::min(out[3 * x], ink);
    }
  }
}

}  // namespace lustrowidy
