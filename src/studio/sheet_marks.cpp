// Drawing a sheet's marks: cairo paths on alpha masks of the rows (the glue zones' shade, the
// marks, and a white halo round them), blended onto the frame.
#include "studio/sheet_marks.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

#include "studio/marks.h"

namespace lustrowidy {
namespace {

constexpr int kShadePercent = 12;  // the glue zones darkened by this
constexpr double kTextMm = 2.6;
constexpr double kNameMm = 3.5;
constexpr double kCrossMm = 0.2;
constexpr double kCutMm = 0.15;
constexpr double kDashMm = 2.0;
constexpr double kGapMm = 0.5;
constexpr double kBarRuleMm = 0.4;
constexpr double kBarEndTickMm = 1.6;
constexpr double kBarTickMm = 0.8;

struct CairoDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

}  // namespace

SheetMarks::SheetMarks(const SheetGrid& grid)
    : grid_(grid),
      mm_(PixelsPerMm(grid.dpi)),
      thickness_(std::max(2, 2 * static_cast<int>(std::lround(kCrossMm / 2.0 * mm_)))),
      cutWidth_(std::max(1, static_cast<int>(std::lround(kCutMm * mm_)))) {
  PrepareMarkLettering();
}

std::vector<RegistrationCross> SheetMarks::crosses(int index) const {
  const PlannedSheet& sheet = grid_.sheets[static_cast<std::size_t>(index)];
  const int before = grid_.frameBefore;
  const int after = grid_.frameAfter;
  const int right = before + grid_.stepX();  // the cell's right and bottom edges on the sheet
  const int bottom = before + grid_.stepY();
  // Each arm stays in the frame, a gap short of its edges.
  const int arm = std::min(before, after) / 2 - static_cast<int>(std::lround(kGapMm * mm_));
  std::vector<RegistrationCross> crosses;
  if (arm < 2) return crosses;
  const int r = sheet.row;
  const int c = sheet.column;
  // With a neighbour beside it, on the cut line between them in the top and bottom frames; with
  // one above or below, on the cut line in the left and right frames.
  for (const int x : {before, right}) {
    if (!grid_.has(r, x == before ? c - 1 : c + 1)) continue;
    crosses.push_back({x, before / 2, arm});
    crosses.push_back({x, bottom + after / 2, arm});
  }
  for (const int y : {before, bottom}) {
    if (!grid_.has(y == before ? r - 1 : r + 1, c)) continue;
    crosses.push_back({before / 2, y, arm});
    crosses.push_back({right + after / 2, y, arm});
  }
  return crosses;
}

void SheetMarks::paint(int index, int firstRow, int count, std::uint8_t* rows,
                       std::size_t stride) const {
  const PlannedSheet& sheet = grid_.sheets[static_cast<std::size_t>(index)];
  const int width = grid_.width;
  const int height = grid_.height;
  const int before = grid_.frameBefore;
  const int after = grid_.frameAfter;
  const int right = before + grid_.stepX();
  const int bottom = before + grid_.stepY();
  const int r = sheet.row;
  const int c = sheet.column;
  const bool left = grid_.has(r, c - 1);
  const bool above = grid_.has(r - 1, c);
  const bool beside = grid_.has(r, c + 1);
  const bool below = grid_.has(r + 1, c);
  const std::string name = sheet.name;
  const auto nameOf = [](int row, int column) {
    return SheetRowName(row) + std::to_string(column + 1);
  };

  const auto mask = [&](std::unique_ptr<cairo_surface_t, CairoDeleter>& surface,
                        std::unique_ptr<cairo_t, CairoDeleter>& context) {
    surface.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, width, count));
    context.reset(cairo_create(surface.get()));
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
    cairo_translate(context.get(), 0.0, -firstRow);
    cairo_set_source_rgba(context.get(), 0.0, 0.0, 0.0, 1.0);
  };
  std::unique_ptr<cairo_surface_t, CairoDeleter> shadeSurface;
  std::unique_ptr<cairo_t, CairoDeleter> shade;
  mask(shadeSurface, shade);
  std::unique_ptr<cairo_surface_t, CairoDeleter> haloSurface;
  std::unique_ptr<cairo_t, CairoDeleter> halo;
  mask(haloSurface, halo);
  std::unique_ptr<cairo_surface_t, CairoDeleter> surface;
  std::unique_ptr<cairo_t, CairoDeleter> context;
  mask(surface, context);
  cairo_t* cr = context.get();

  // The glue zones under the next sheets.
  if (beside) cairo_rectangle(shade.get(), right, 0, width - right, height);
  if (below) cairo_rectangle(shade.get(), 0, bottom, width, height - bottom);
  cairo_fill(shade.get());

  // Dashed cut lines just outside the cell, on the sides that lie over a neighbour.
  const int dash = std::max(2, static_cast<int>(std::lround(kDashMm * mm_)));
  // They run along the cell only, clear of the crosses in the frame's corners.
  if (left) {
    for (int y = before; y < bottom; y += 3 * dash / 2) {
      cairo_rectangle(cr, before - cutWidth_, y, cutWidth_, std::min(dash, bottom - y));
    }
  }
  if (above) {
    for (int x = before; x < right; x += 3 * dash / 2) {
      cairo_rectangle(cr, x, before - cutWidth_, std::min(dash, right - x), cutWidth_);
    }
  }

  // The crosses, on whole pixels.
  for (const RegistrationCross& cross : crosses(index)) {
    const int half = thickness_ / 2;
    cairo_rectangle(cr, cross.x - cross.arm, cross.y - half, 2 * cross.arm, thickness_);
    cairo_rectangle(cr, cross.x - half, cross.y - cross.arm, thickness_, 2 * cross.arm);
  }

  // The texts, each in the middle of its frame's width, fitted to it.
  const double room = std::min(before, after) > 0 ? std::min(before, after) : 0.0;
  const double text = std::min(kTextMm * mm_, 0.6 * room);
  const double big = std::min(kNameMm * mm_, 0.75 * room);
  const double clear = 3.0 * mm_ + 2.0 * (room / 2.0);  // past the crosses in the corners
  if (text >= 3.0) {
    // Top frame: the name, then what to do with the side above.
    const double topBase = before / 2.0 + big / 2.8;
    double x = before + clear;
    AddMarkText(cr, name, x, topBase, big);
    x += LetteringWidth(name, big) + 2.0 * mm_;
    if (above) {
      AddMarkText(cr, "cut on the dashed line and lay over " + nameOf(r - 1, c) + " (above)", x,
                  topBase, text);
    }
    // Bottom frame: a scale bar, what goes under the sheet below, and the name again.
    const double bottomMiddle = bottom + after / 2.0;
    const double bottomBase = bottomMiddle + text / 2.8;
    double barEnd = before + clear;
    const double cellMm = grid_.stepX() / mm_;
    for (const double lengthMm : {100.0, 50.0, 20.0}) {
      if (lengthMm + 2.0 * clear / mm_ + 40.0 > cellMm) continue;
      const int length = static_cast<int>(std::lround(lengthMm * mm_));
      const int rule = std::max(1, static_cast<int>(std::lround(kBarRuleMm * mm_)));
      const int x0 = static_cast<int>(std::lround(before + clear));
      const int ruleBottom = static_cast<int>(std::lround(bottomMiddle + after * 0.25));
      const int endTick = static_cast<int>(std::lround(std::min(kBarEndTickMm * mm_, after * 0.5)));
      const int tick = std::max(1, static_cast<int>(std::lround(kBarTickMm * mm_)));
      cairo_rectangle(cr, x0, ruleBottom - rule, length, rule);
      cairo_rectangle(cr, x0, ruleBottom - endTick, rule, endTick);
      cairo_rectangle(cr, x0 + length - rule, ruleBottom - endTick, rule, endTick);
      for (int k = 1; k < 10; ++k) {
        const double at = std::round(x0 + length * k / 10.0 - rule / 2.0);
        cairo_rectangle(cr, at, ruleBottom - tick, rule, tick);
      }
      const std::string label = MmText(lengthMm) + " mm";
      AddMarkText(cr, label, x0 + length + 1.5 * mm_, ruleBottom, text);
      barEnd = x0 + length + 1.5 * mm_ + LetteringWidth(label, text) + 4.0 * mm_;
      break;
    }
    if (below) {
      AddMarkText(cr, "glue here under " + nameOf(r + 1, c) + " (below)", barEnd, bottomBase, text);
    }
    const double nameWidth = LetteringWidth(name, big);
    AddMarkText(cr, name, right - clear - nameWidth, bottomMiddle + big / 2.8, big);

    // Left and right frames, written upwards.
    const auto upwards = [&](const std::string& words, double middleX) {
      const double length = LetteringWidth(words, text);
      cairo_save(cr);
      cairo_translate(cr, middleX + text / 2.8, (before + bottom) / 2.0 + length / 2.0);
      cairo_rotate(cr, -std::numbers::pi / 2.0);
      AddMarkText(cr, words, 0.0, 0.0, text);
      cairo_restore(cr);
    };
    if (left) {
      upwards("cut on the dashed line and lay over " + nameOf(r, c - 1) + " (left)  " + name,
              before / 2.0);
    }
    if (beside)
      upwards(name + "  glue here under " + nameOf(r, c + 1) + " (right)", right + after / 2.0);
  }
  // The halo: the marks' outlines widened, so that they read over the ink of the frame.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_append_path(halo.get(), path);
  cairo_path_destroy(path);
  cairo_set_line_width(halo.get(), std::max(2.0, 0.8 * mm_));
  cairo_set_line_join(halo.get(), CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(halo.get());
  cairo_fill(halo.get());
  cairo_fill(cr);
  for (cairo_t* drawn : {cr, halo.get(), shade.get()}) {
    if (cairo_status(drawn) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
  }
  cairo_surface_flush(shadeSurface.get());
  cairo_surface_flush(haloSurface.get());
  cairo_surface_flush(surface.get());

  const int maskStride = cairo_image_surface_get_stride(surface.get());
  const unsigned char* shades = cairo_image_surface_get_data(shadeSurface.get());
  const unsigned char* halos = cairo_image_surface_get_data(haloSurface.get());
  const unsigned char* marks = cairo_image_surface_get_data(surface.get());
  for (int y = 0; y < count; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * maskStride;
    std::uint8_t* out = rows + stride * static_cast<std::size_t>(y);
    const int row = firstRow + y;
    const bool cellRow = row >= before && row < bottom;
    for (int x = 0; x < width; ++x) {
      // Never in the cell, whatever an outline might reach.
      if (cellRow && x >= before && x < right) {
        x = right - 1;
        continue;
      }
      const int s = shades[at + x];
      const int h = halos[at + x];
      const int m = marks[at + x];
      if ((s | h | m) == 0) continue;
      for (int c = 0; c < 3; ++c) {
        int value = out[3 * x + c];
        value -= (value * s * kShadePercent + 50 * 255) / (100 * 255);
        value += ((255 - value) * h + 127) / 255;
        value -= (value * m + 127) / 255;
        out[3 * x + c] = static_cast<std::uint8_t>(value);
      }
    }
  }
}

}  // namespace lustrowidy
