// Drawing the assembly page with cairo on an RGB surface, then copied into a bitmap.
#include "studio/assembly_page.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "studio/marks.h"

namespace lustrowidy {
namespace {

// One deleter type serves both cairo handles; the context is declared after the surface, so it is
// destroyed first.
struct CairoDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

constexpr double kTextMm = 3.0;
constexpr double kTitleMm = 4.5;

// cairo_fill paints the current path with the current source and then clears the path, so each
// call starts with none.
void Text(cairo_t* cr, const std::string& text, double x, double y, double size) {
  AddMarkText(cr, text, x, y, size);
  cairo_fill(cr);
}

// The same on a white ground, to read over the print.
void Label(cairo_t* cr, const std::string& text, double x, double y, double size) {
  // The caller's colour is read back so the text keeps it after the white ground; every source set
  // before a Label call here is a solid colour.
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  double alpha = 0.0;
  cairo_pattern_get_rgba(cairo_get_source(cr), &red, &green, &blue, &alpha);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  // The ground reaches 0.2 size to either side of the lettering and from one size above the
  // baseline y to 0.3 below it; its 0.85 alpha lets the print show through faintly.
  cairo_rectangle(cr, x - size * 0.2, y - size, LetteringWidth(text, size) + size * 0.4,
                  size * 1.3);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, red, green, blue, alpha);
  Text(cr, text, x, y, size);
}

// Words filled into lines no wider than `room` at `size`; the lines' count.
int Paragraph(cairo_t* cr, const std::string& text, double x, double y, double size, double room) {
  // Words are split at single spaces, so two spaces give an empty word; a word wider than room
  // still gets a line of its own and reaches past it. Lines step down 1.3 size from y.
  std::string line;
  int lines = 0;
  std::size_t start = 0;
  // The <= lets the last word, which ends at text.size(), be read; start then passes the end and
  // the loop stops.
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && LetteringWidth(longer, size) > room) {
      Text(cr, line, x, y + lines * size * 1.3, size);
      ++lines;
      line = word;
    } else {
      line = longer;
    }
    start = end + 1;
  }
  if (!line.empty()) {
    Text(cr, line, x, y + lines * size * 1.3, size);
    ++lines;
  }
  return lines;
}

}  // namespace

Bitmap AssemblyPage(const PrintPlan& plan, const SheetGrid& grid, const AssemblySize& size,
                    const Bitmap& reduced, int scale) {
  // Called before any lettering is measured or drawn on the page.
  PrepareMarkLettering();
  const double mm = PixelsPerMm(size.dpi);
  std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height));
  std::unique_ptr<cairo_t, CairoDeleter> context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  // A failed surface puts the context made on it into an error state, so this one check covers
  // both, and it throws the failure as std::bad_alloc.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);

  const double left = 3.0 * mm;
  const double room = size.width - 2.0 * left;
  const std::string orientation =
      grid.orientation == Orientation::Portrait ? "portrait" : "landscape";
  double y = 7.0 * mm;
  const std::string title = "Assembly: " + std::to_string(grid.sheets.size()) + " sheets of " +
                            grid.setup.paper.name + " " + orientation + " for a " +
                            plan.setup.sheet.paper.name + " print";
  // The title shrinks below 4.5 mm when it would be wider than room, dividing room by its width at
  // size 1; 1e-9 keeps an empty width from dividing by zero.
  Text(cr, title, left, y,
       std::min(kTitleMm * mm, room / std::max(1e-9, LetteringWidth(title, 1.0))));
  y += 6.0 * mm;
  const double text = kTextMm * mm;
  // Paragraph returns its count of lines, and y moves down by that many line pitches. grid.sheets
  // must not be empty, since its front names the first sheet.
  y += text * 1.3 *
       Paragraph(cr,
                 "Print every page at 100 % (no fitting to the page). Glue the sheets in their "
                 "order, " +
                     grid.sheets.front().name +
                     " first: each sheet lies on top of the sheet "
                     "left of it and the one above it. Cut it on its dashed lines, lay it on "
                     "their grey glue zones and match its crosses with theirs. " +
                     MmText(grid.setup.overlapMm) + " mm overlap, printer margins " +
                     MmText(grid.setup.marginMm) + " mm.",
                 left, y, text, room);
  y += 1.0 * mm;

  // The drawing's box: below the texts, above the scale bar's strip.
  const double boxTop = y;
  const double boxBottom = size.height - 16.0 * mm;
  // At least one pixel high, so k stays positive when the texts fill the page.
  const double boxHeight = std::max(1.0, boxBottom - boxTop);
  // The whole print and the grid's extent (the sheets reach past the print), in print pixels.
  const double gx0 = std::min(0, grid.originX - grid.frameBefore);
  const double gy0 = std::min(0, grid.originY - grid.frameBefore);
  const double gx1 =
      std::max<double>(plan.width, grid.originX + grid.columns * grid.stepX() + grid.frameAfter);
  const double gy1 =
      std::max<double>(plan.height, grid.originY + grid.rows * grid.stepY() + grid.frameAfter);
  // The smaller of the two fits keeps the whole extent in the box: room 1000 over a 4000-wide
  // extent gives 0.25 and a box of 800 over a 2000-high extent gives 0.4, so k is 0.25.
  const double k = std::min(room / (gx1 - gx0), boxHeight / (gy1 - gy0));  // page px a print px
  // The extent is centred across room and set at the box's top, with gx0 and gy0 landing on its
  // corner.
  const double ox = left + (room - (gx1 - gx0) * k) / 2.0 - gx0 * k;
  const double oy = boxTop - gy0 * k;
  const auto px = [&](double x) { return ox + x * k; };
  const auto py = [&](double y) { return oy + y * k; };

  // The print, reduced.
  if (!reduced.empty()) {
    std::unique_ptr<cairo_surface_t, CairoDeleter> image(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, reduced.width(), reduced.height()));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
    // The image is flushed before its pixels are written directly and marked dirty afterwards, as
    // cairo requires for outside access to an image surface's data.
    cairo_surface_flush(image.get());
    unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    for (int row = 0; row < reduced.height(); ++row) {
      const std::uint8_t* from = reduced.row(row);
      // Rows are addressed by cairo's stride, which may exceed four bytes a pixel. The bitmap's
      // bytes go blue, green, red and are packed into cairo's native-endian word with red in bits
      // 16 to 23.
      auto* to = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(row) * stride);
      for (int x = 0; x < reduced.width(); ++x) {
        to[x] = 0xff000000u | std::uint32_t{from[3 * x + 2]} << 16 |
                std::uint32_t{from[3 * x + 1]} << 8 | from[3 * x];
      }
    }
    cairo_surface_mark_dirty(image.get());
    cairo_save(cr);
    cairo_translate(cr, px(0), py(0));
    // Each pixel of reduced covers scale print pixels on each axis, so it is drawn at k * scale
    // page pixels.
    cairo_scale(cr, k * scale, k * scale);
    cairo_set_source_surface(cr, image.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, reduced.width(), reduced.height());
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // The print's edge, thin grey.
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  cairo_set_line_width(cr, std::max(1.0, 0.2 * mm));
  cairo_rectangle(cr, px(0), py(0), plan.width * k, plan.height * k);
  cairo_stroke(cr);

  // The sheets: each cell outlined, its sheet's paper edge dotted, its name and place in the order.
  const double nameSize =
      std::clamp(std::min(grid.stepX(), grid.stepY()) * k * 0.18, 2.0 * mm, 8.0 * mm);
  // Names take 18% of a cell's smaller side on the page, clamped to between 2 and 8 mm.
  for (const PlannedSheet& sheet : grid.sheets) {
    const PixelRect cell = grid.cell(sheet.row, sheet.column);
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
    cairo_set_line_width(cr, std::max(1.0, 0.35 * mm));
    cairo_rectangle(cr, px(cell.x), py(cell.y), cell.width * k, cell.height * k);
    cairo_stroke(cr);
    const std::string label = sheet.name;
    const std::string order = "page " + std::to_string(sheet.page);
    const double width = LetteringWidth(label, nameSize);
    const double cx = px(cell.x + cell.width / 2.0);
    const double cy = py(cell.y + cell.height / 2.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    // The white box spans the name, from 0.9 of its size above the centre line, and the page line
    // one text size below it.
    cairo_rectangle(cr, cx - width / 2 - 1.0 * mm, cy - nameSize * 0.9, width + 2.0 * mm,
                    nameSize * 1.2 + text);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
    Text(cr, label, cx - width / 2, cy, nameSize);
    Text(cr, order, cx - LetteringWidth(order, text * 0.8) / 2, cy + text, text * 0.8);
  }

  // The mirror on its footprint, and the eye.
  cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
  cairo_set_line_width(cr, std::max(1.0, 0.5 * mm));
  const double mirrorX = px(plan.centreX);
  const double mirrorY = py(plan.centreY);
  // At least 1.5 mm, so a small footprint still shows.
  const double radius = std::max(1.5 * mm, plan.footprintRadius * k);
  cairo_arc(cr, mirrorX, mirrorY, radius, 0, 2 * std::numbers::pi);
  cairo_stroke(cr);
  Label(cr, "mirror", mirrorX + radius + 1.0 * mm, mirrorY - radius, text);
  const Viewer& eye = plan.setup.viewer;
  const std::string eyeText =
      eye.distanceMm == 0.0 ? "eye " + MmText(eye.heightMm) + " mm above the mirror"
                            : "eye " + MmText(eye.distanceMm) + " mm from the mirror's axis, " +
                                  MmText(eye.heightMm) + " mm up";
  // A distance of 0 puts the eye straight above the mirror. Otherwise the eye lies that far below
  // the mirror on the page, at increasing y, converted to print pixels at the plan's resolution.
  if (eye.distanceMm > 0.0) {
    const double eyeY = py(plan.centreY + eye.distanceMm * PixelsPerMm(plan.dpi));
    // The arrow stops at the eye or 3 mm below the box, whichever is higher; its shaft ends 2 mm
    // short of the tip, and its head is 2.5 mm long.
    const double tip = std::min(eyeY, boxBottom + 3.0 * mm);
    cairo_move_to(cr, mirrorX, mirrorY + radius);
    cairo_line_to(cr, mirrorX, tip - 2.0 * mm);
    cairo_stroke(cr);
    cairo_move_to(cr, mirrorX, tip);
    cairo_line_to(cr, mirrorX - 1.2 * mm, tip - 2.5 * mm);
    cairo_line_to(cr, mirrorX + 1.2 * mm, tip - 2.5 * mm);
    cairo_close_path(cr);
    cairo_fill(cr);
    const double eyeWidth = LetteringWidth(eyeText, text);
    const double textX = std::clamp(mirrorX + 2.0 * mm, left, left + room - eyeWidth);
    if (eyeY <= tip) {  // the eye's foot on the page: a ring round it
      cairo_arc(cr, mirrorX, eyeY, 2.0 * mm, 0, 2 * std::numbers::pi);
      cairo_stroke(cr);
    }
    // An eye beyond the arrow's tip is off the drawing, so the label points the way instead.
    Label(cr, eyeText + (eyeY > tip ? " (this way)" : ""), textX, tip - 3.0 * mm, text);
  } else {
    Label(cr, eyeText, mirrorX + radius + 1.0 * mm, mirrorY + text, text);
  }

  // The scale to check: 100 mm at the page's resolution, whole pixels.
  cairo_set_source_rgb(cr, 0, 0, 0);
  // Printed at the printer's scale, which --scale-correction makes up for.
  const int length = static_cast<int>(std::lround(100.0 * mm * ScaleCorrectionFactor(plan.setup)));
  const int rule = std::max(1, static_cast<int>(std::lround(0.4 * mm)));
  const double barX = std::round(left);
  const double barY = std::round(size.height - 6.0 * mm);
  // The bar is drawn only when it and 60 mm for its caption fit within the page's width.
  if (length + 60.0 * mm < size.width) {
    cairo_rectangle(cr, barX, barY - rule, length, rule);
    for (int tick = 0; tick <= 10; ++tick) {
      const double tickHeight = (tick == 0 || tick == 10) ? 2.0 * mm : 1.0 * mm;
      // With length 1000 and rule 4, tick 3 lands at barX + 300 and tick 10 at barX + 996, inside
      // the bar's end.
      const double at = tick == 10 ? barX + length - rule : std::round(barX + length * tick / 10.0);
      cairo_rectangle(cr, at, barY - tickHeight, rule, tickHeight);
    }
    cairo_fill(cr);
    Text(cr, "100 mm: check it with a ruler", barX + length + 2.0 * mm, barY, text);
  }
  // This is print millimetres per page millimetre: k * PixelsPerMm(plan.dpi) is page pixels per
  // print millimetre. With equal resolutions and k of 0.25, it reads 1:4.
  const double ratio = PixelsPerMm(size.dpi) / (k * PixelsPerMm(plan.dpi));
  Text(cr, "drawing at 1:" + MmText(std::round(ratio * 10.0) / 10.0), barX, size.height - 11.0 * mm,
       text);
  // cairo keeps the first error of any drawing call in the context, so this one check catches them
  // all.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
  cairo_surface_flush(surface.get());

  Bitmap page(size.width, size.height);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // This reverses the packing above: the low three bytes go back into blue, green and red, and the
  // unused top byte is dropped.
  for (int row = 0; row < size.height; ++row) {
    const auto* from =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(row) * stride);
    std::uint8_t* to = page.row(row);
    for (int x = 0; x < size.width; ++x) {
      to[3 * x] = static_cast<std::uint8_t>(from[x]);
      to[3 * x + 1] = static_cast<std::uint8_t>(from[x] >> 8);
      to[3 * x + 2] = static_cast<std::uint8_t>(from[x] >> 16);
    }
  }
  return page;
}

}  // namespace lustrowidy
