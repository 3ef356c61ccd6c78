// The calibration page, drawn with cairo in millimetres: onto a PDF surface (then marked with
// PoDoFo to be printed at 100 %) or an image surface at the picture's resolution.
#include "studio/calibration_page.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <podofo/podofo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

#include "imaging/file_access.h"
#include "imaging/picture_formats.h"
#include "imaging/picture_writer.h"
#include "studio/print_file.h"
#include "studio/print_plan.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

// The least sheet: room across for the 4 in bar and its label, and down for a gauge.
constexpr double kLeastShortMm = 145.0;
// kLeastLongMm and kLeastShortMm are checked against the paper's long and short sides in
// LayOutCalibrationPage, so a smaller sheet is refused before anything is drawn.
constexpr double kLeastLongMm = 180.0;
// Draw uses index 0 for the metric bar and index 1 for the inch bar, and Bar inks a rule exactly
// each length long.
constexpr double kBarLengthsMm[] = {100.0, 4.0 * kMmPerInch};
constexpr const char* kFont = "DejaVu Sans";
// Font sizes are in millimetres because both surfaces are scaled to millimetres; kTitleMm is also
// the title baseline's distance below the margin.
constexpr double kTitleMm = 4.0;
constexpr double kTextMm = 2.8;
constexpr double kLabelMm = 1.5;    // the gauge's diameters
constexpr double kLineMm = 0.25;    // circles and ticks
constexpr double kFooterMm = 12.0;  // room under the gauge for the last line

// These three lines are printed 5 mm apart under the title, and CalibrationAdvice returns the
// second one.
const char* const kLines[] = {
    "Print this page at 100 % (actual size, not fit to page), then measure the 100 mm bar "
    "with a ruler.",
    "If it measures P mm, not 100: set the printer to 100 %, or give --scale-correction P to "
    "lustrowidy-cli print.",
    "Stand the mirror on the circles, centred on the cross: the circle its rim just covers is "
    "its diameter in mm.",
};

// The overloads release either cairo handle, so a throw from CheckCairo still frees the surface
// and context held by Surface and Context.
struct CairoDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, CairoDeleter>;
using Context = std::unique_ptr<cairo_t, CairoDeleter>;

// Writes text with its baseline starting at (x, y), no wider than room (smaller if need be).
void Text(cairo_t* cr, const std::string& text, double x, double y, double size, double room) {
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // If the text is too wide, the size is scaled by room over advance: 2.8 mm text measuring 200 mm
  // in 190 mm of room is set at 2.8 * 190 / 200 = 2.66 mm. The positive check keeps the division
  // away from zero.
  if (extents.x_advance > room && extents.x_advance > 0.0) {
    cairo_set_font_size(cr, size * room / extents.x_advance);
  }
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

// Text centred on x.
void CentredText(cairo_t* cr, const std::string& text, double x, double y, double size) {
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // Only the advance is centred on x; y stays the baseline.
  cairo_move_to(cr, x - extents.x_advance / 2.0, y);
  cairo_show_text(cr, text.c_str());
}

// A bar: a rule exactly lengthMm long (its end ticks stand inside it), ticks below it every
// `minor`, longer every `major`, and its label after it.
void Bar(cairo_t* cr, double left, double middle, double lengthMm, double minor, int perMajor,
         const std::string& label) {
  // The rule is centred on `middle`, and the ticks hang from its bottom edge.
  const double top = middle - kCalibrationBarRuleMm / 2.0;
  const double bottom = top + kCalibrationBarRuleMm;
  cairo_rectangle(cr, left, top, lengthMm, kCalibrationBarRuleMm);
  // For the 100 mm bar with 1 mm steps this gives 100, so 101 ticks are drawn, counting both ends.
  const int ticks = static_cast<int>(std::lround(lengthMm / minor));
  for (int k = 0; k <= ticks; ++k) {
    // Majors are 3 mm, half-majors 2 mm and the rest 1 mm. With perMajor 10 that is every 10 mm,
    // every 5 mm, then each millimetre; with 8 it is inches, half inches and eighths. perMajor
    // must be at least 2, or the inner modulo divides by zero.
    const double length = k % perMajor == 0 ? 3.0 : (k % (perMajor / 2) == 0 ? 2.0 : 1.0);
    // Ticks are centred on their mark but clamped inside the rule: the first starts at `left`, and
    // the last ends at left + lengthMm, so the inked span stays exactly lengthMm.
    const double at = std::clamp(left + k * minor - kLineMm / 2.0, left, left + lengthMm - kLineMm);
    cairo_rectangle(cr, at, bottom, kLineMm, length);
  }
  // The rule and all of its ticks gathered in the path are filled at once.
  cairo_fill(cr);
  Text(cr, label, left + lengthMm + 3.0, bottom + 1.0, kTextMm, 40.0);
}

// Draw depends only on the page and cr's transform, so the PDF and every picture band get the same
// drawing in millimetres.
void Draw(cairo_t* cr, const CalibrationLayout& page) {
  // The page is painted white first, because a picture band's surface does not start white.
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  const double left = kCalibrationMarginMm;
  const double room = page.widthMm - 2.0 * kCalibrationMarginMm;
  Text(cr, "Lustrowidy calibration page  \u00b7  " + page.paper.name, left,
       kCalibrationMarginMm + kTitleMm, kTitleMm, room);
  for (int k = 0; k < 3; ++k) {
    Text(cr, kLines[k], left, kCalibrationMarginMm + 11.0 + 5.0 * k, kTextMm, room);
  }
  Bar(cr, page.barLeftMm, page.metricBarMm, kBarLengthsMm[0], 1.0, 10, "100 mm");
  Bar(cr, page.barLeftMm, page.inchBarMm, kBarLengthsMm[1], kMmPerInch / 8.0, 8, "4 in");

  // This gives a checkerboard: cells where row + column is even are inked, so on the 5 x 2 grid
  // that is 3 squares on the first row and 2 on the second, all filled together below.
  for (int row = 0; row < page.squareRows; ++row) {
    for (int column = 0; column < page.squareColumns; ++column) {
      if ((row + column) % 2 != 0) continue;
      cairo_rectangle(cr, page.squaresLeftMm + column * kCalibrationSquareMm,
                      page.squaresTopMm + row * kCalibrationSquareMm, kCalibrationSquareMm,
                      kCalibrationSquareMm);
    }
  }
  cairo_fill(cr);
  Text(cr, "10 mm squares", page.squaresLeftMm + page.squareColumns * kCalibrationSquareMm + 3.0,
       page.squaresTopMm + page.squareRows * kCalibrationSquareMm / 2.0 + 1.0, kTextMm, 60.0);

  // The circles, each stroked inside its diameter so that a rim standing on its outer edge
  // covers it; the diameters of tens written above their circles, the others below.
  cairo_set_line_width(cr, kLineMm);
  // Each circle is its own sub-path, so no line joins them. The radius is pulled in by half the
  // stroke: a 20 mm circle is traced at 9.875 mm, so its ink spans 9.75 to 10 mm.
  for (const double diameter : page.diametersMm) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, page.gaugeXMm, page.gaugeYMm, diameter / 2.0 - kLineMm / 2.0, 0.0,
              2.0 * std::numbers::pi);
  }
  // The cross's arms reach 5 mm each way and are stroked with the circles.
  constexpr double kArmMm = 5.0;
  cairo_move_to(cr, page.gaugeXMm - kArmMm, page.gaugeYMm);
  cairo_line_to(cr, page.gaugeXMm + kArmMm, page.gaugeYMm);
  cairo_move_to(cr, page.gaugeXMm, page.gaugeYMm - kArmMm);
  cairo_line_to(cr, page.gaugeXMm, page.gaugeYMm + kArmMm);
  cairo_stroke(cr);
  for (const double diameter : page.diametersMm) {
    // An exact test works because the diameters are multiples of 5 built from 20. Tens are
    // labelled just above the top of their rim, the others just below it.
    const bool tens = std::fmod(diameter, 10.0) == 0.0;
    const double r = diameter / 2.0;
    CentredText(cr, MmText(diameter), page.gaugeXMm,
                tens ? page.gaugeYMm - r - 0.45 : page.gaugeYMm + r + kLabelMm + 0.05, kLabelMm);
  }
  // This uses the first and last diameters; LayOutCalibrationPage always gives at least one.
  Text(cr,
       "Circles by diameter in mm, every " + MmText(kGaugeStepMm) + " mm from " +
           MmText(page.diametersMm.front()) + " to " + MmText(page.diametersMm.back()) + " mm.",
       left, page.heightMm - kCalibrationMarginMm - 2.0, kTextMm, room);
}

// The cairo status as a refusal: memory, or what cairo says.
void CheckCairo(cairo_status_t status) {
  // Lack of memory becomes std::bad_alloc; any other failure becomes a StudioError carrying
  // cairo's message.
  if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
  if (status != CAIRO_STATUS_SUCCESS) {
    throw StudioError(std::string("Cannot draw the calibration page: ") +
                      cairo_status_to_string(status));
  }
}

// This is the stream callback for the PDF surface: the closure is the string `drawn`, each chunk
// is appended to it, and success is always reported.
cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The page drawn by cairo, then marked with PoDoFo to ask viewers for 100 %.
std::string PdfBytes(const CalibrationLayout& page) {
  std::string drawn;
  {
    // The block ends the context and surface before PoDoFo reads `drawn`. The sheet's size is
    // given in points.
    Surface surface(cairo_pdf_surface_create_for_stream(Collect, &drawn, PointsFromMm(page.widthMm),
                                                        PointsFromMm(page.heightMm)));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, "Calibration page");
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Lustrowidy");
    Context context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    // After this scale, one user unit is a millimetre.
    cairo_scale(cr, PointsFromMm(1.0), PointsFromMm(1.0));
    Draw(cr, page);
    CheckCairo(cairo_status(cr));
    // Finishing writes the rest of the PDF through Collect, and the surface status then reports
    // any failure there.
    cairo_surface_finish(surface.get());
    CheckCairo(cairo_surface_status(surface.get()));
  }
  // PoDoFo reloads cairo's PDF, sets its print scaling to None, and writes it again into memory.
  try {
    PoDoFo::PdfError::EnableLogging(false);
    PoDoFo::PdfMemDocument document;
    document.LoadFromBuffer(drawn.data(), static_cast<long>(drawn.size()));
    PoDoFo::PdfName none("None");
    document.SetPrintScaling(none);
    PoDoFo::PdfRefCountedBuffer buffer;
    PoDoFo::PdfOutputDevice device(&buffer);
    document.Write(&device);
    return std::string(buffer.GetBuffer(), device.GetLength());
  } catch (const PoDoFo::PdfError& error) {
    throw StudioError(std::string("Cannot make the calibration PDF: ") +
                      PoDoFo::PdfError::ErrorName(error.GetError()));
  }
}

void WritePicture(const std::string& path, const CalibrationLayout& page, double dpi) {
  const double perMm = PixelsPerMm(dpi);
  const int width = static_cast<int>(std::lround(page.widthMm * perMm));
  const int height = static_cast<int>(std::lround(page.heightMm * perMm));
  // The size is checked before the writer opens, so no file is started for an oversized page.
  if (width > kMaxPrintSide || height > kMaxPrintSide) {
    throw StudioError("The calibration page would be " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels; at most " + std::to_string(kMaxPrintSide) +
                      " a side are made: lower --dpi");
  }
  std::unique_ptr<PictureWriter> writer =
      OpenPictureWriter(path, width, height, Resolution{dpi, dpi});
  // Drawn in bands, so that a page at a high resolution takes a band's memory.
  constexpr int kBand = 256;
  // One band of tightly packed 3-byte pixels is reused for every band; the last band writes only
  // its `count` rows.
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * 3 * kBand);
  for (int first = 0; first < height; first += kBand) {
    // A height of 1000 gives bands at 0, 256, 512 and 768, the last 232 rows tall.
    const int count = std::min(kBand, height - first);
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, count));
    Context context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    CheckCairo(cairo_status(cr));
    // With hinting off, glyph metrics do not snap to this band's pixels, so Text measures and
    // shrinks text the same in every band.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    // The translate is set before the scale, so `first` is in pixels: the band shows page rows
    // first to first + count - 1.
    cairo_translate(cr, 0.0, -first);
    cairo_scale(cr, perMm, perMm);
    Draw(cr, page);
    CheckCairo(cairo_status(cr));
    // The surface is flushed so that cairo's drawing is in the data before it is read.
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < count; ++y) {
      // RGB24 keeps each pixel as a native 32-bit word, red in bits 16 to 23 and blue lowest;
      // reading words keeps the shifts independent of byte order. Rows are stepped by the stride,
      // which may exceed width * 4.
      const auto* from = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
      std::uint8_t* to = rows.data() + std::size_t(y) * width * 3;
      for (int x = 0; x < width; ++x, to += 3) {
        to[0] = static_cast<std::uint8_t>(from[x]);  // blue, green, red
        to[1] = static_cast<std::uint8_t>(from[x] >> 8);
        to[2] = static_cast<std::uint8_t>(from[x] >> 16);
      }
    }
    writer->writeRows(rows.data(), static_cast<std::size_t>(width) * 3, count);
  }
  writer->finish();
}

}  // namespace

CalibrationLayout LayOutCalibrationPage(const PaperSize& paper) {
  if (paper.shortMm < kLeastShortMm || paper.longMm < kLeastLongMm) {
    throw StudioError("The calibration page needs a sheet of at least " + MmText(kLeastShortMm) +
                      " x " + MmText(kLeastLongMm) + " mm (its 4 in bar and a gauge), not " +
                      MmText(paper.shortMm) + " x " + MmText(paper.longMm) +
                      " mm: choose a larger --paper");
  }
  CalibrationLayout page;
  page.paper = paper;
  // The page is portrait: the short side runs across.
  page.widthMm = paper.shortMm;
  page.heightMm = paper.longMm;
  page.barLeftMm = kCalibrationMarginMm;
  // The metric rule sits 34 mm under the margin, below the title and three lines, with the inch
  // bar 11 mm lower and the squares 9 mm below that.
  page.metricBarMm = kCalibrationMarginMm + 34.0;
  page.inchBarMm = page.metricBarMm + 11.0;
  page.squaresLeftMm = kCalibrationMarginMm;
  page.squaresTopMm = page.inchBarMm + 9.0;
  page.squareColumns = 5;
  page.squareRows = 2;
  // The gauge in the rest of the page, as large as it holds.
  const double top = page.squaresTopMm + page.squareRows * kCalibrationSquareMm + 5.0;
  const double bottom = page.heightMm - kCalibrationMarginMm - kFooterMm;
  const double across = page.widthMm - 2.0 * kCalibrationMarginMm;
  // This is the largest multiple of the step that fits both ways. On the least sheet, top 89,
  // bottom 158 and across 125 give floor(69 / 5) * 5 = 65, so circles run from 20 to 65 mm.
  const double largest = std::floor(std::min(across, bottom - top) / kGaugeStepMm) * kGaugeStepMm;
  page.gaugeXMm = page.widthMm / 2.0;
  page.gaugeYMm = (top + bottom) / 2.0;
  // The tolerance keeps `largest` in spite of rounding in the repeated additions.
  for (double diameter = kGaugeLeastMm; diameter <= largest + 1e-9; diameter += kGaugeStepMm) {
    page.diametersMm.push_back(diameter);
  }
  return page;
}

void WriteCalibrationPage(const std::string& path, const PaperSize& paper, double dpi) {
  // The layout is made first, so a small paper is refused whatever the extension.
  const CalibrationLayout page = LayOutCalibrationPage(paper);
  const std::string extension = ExtensionOf(path);
  if (ExtensionIs(extension, "pdf")) {
    // The whole PDF is built in memory before the file is opened; a write error goes to fail, and
    // the file is kept only through commit.
    const std::string bytes = PdfBytes(page);
    ReplacingFile file(path);
    const WritePart part{bytes.data(), bytes.size()};
    if (const int error = file.write(&part, 1); error != 0) file.fail(error);
    file.commit();
    return;
  }
  // Any extension other than PDF must name a picture format; only this path uses dpi.
  if (!PictureFormatOf(extension)) {
    throw StudioError("The calibration page is written as " + PrintFileExtensions() + "; \"" +
                      path + "\" names none of them");
  }
  WritePicture(path, page, dpi);
}

// The page and the command's summary give the same advice.
std::string CalibrationAdvice() {
  return kLines[1];
}

}  // namespace lustrowidy
