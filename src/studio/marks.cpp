// Drawing the marks: cairo paths on an alpha mask of the band, then black blended onto the
// band's paper pixels only.
#include "studio/marks.h"

#include <cairo.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <vector>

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
// The scale bars below the legend, their rules' bottom edges this far below the strip's top.
constexpr double kBarBottomMm[] = {15.0, 19.0};
constexpr double kBarLeftMm = 1.0;
constexpr double kBarRuleMm = 0.4;
constexpr double kBarEndTickMm = 2.0;
constexpr double kBarTickMm = 1.0;
constexpr double kBarLabelRoomMm = 12.0;  // room after a bar for its label
// The pairs of bars tried, longest first: the first that fits the strip's width is drawn.
struct BarPair {
  double metricMm;
  const char* metricLabel;
  double inches;
  const char* inchLabel;
};
constexpr BarPair kBarPairs[] = {
    {100.0, "100 mm", 4.0, "4 in"}, {50.0, "50 mm", 2.0, "2 in"}, {20.0, "20 mm", 1.0, "1 in"}};

StudioMessage PaperMessage(const PrintPlan& plan) {
  const PrintLayout& layout = plan.layout;
  return {layout.orientation == Orientation::Portrait ? MessageId::kLegendPortrait
                                                      : MessageId::kLegendLandscape,
          {TextValue(plan.setup.sheet.paper.name), NumberValue(layout.marginMm * PageScale(plan))}};
}

struct CairoDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// The letters' outlines at this size (in pixels); drawn at any other size by scaling, with
// unhinted outlines and advances, so that the scaling is exact.
constexpr double kLetteringSize = 256.0;
// The marks write ASCII, the middle dot and the letters of Polish (the legend's languages).
constexpr char32_t kFirstLetter = 0x20;
constexpr char32_t kLastLetter = 0x7e;
constexpr char32_t kOtherLetters[] = {0xb7,  0xd3,  0xf3,  0x104, 0x105, 0x106, 0x107,
                                      0x118, 0x119, 0x141, 0x142, 0x143, 0x144, 0x15a,
                                      0x15b, 0x179, 0x17a, 0x17b, 0x17c};
constexpr std::size_t kLetterCount = kLastLetter - kFirstLetter + 1 + std::size(kOtherLetters);
// Address space the font libraries may need the first time (their configuration and caches):
// reserved for a moment before they are called, since they crash rather than fail without it.
constexpr std::size_t kFontHeadroom = std::size_t{32} << 20;

struct Letter {
  std::vector<cairo_path_data_t> outline;
  double advance = 0.0;
};

struct Lettering {
  Letter letters[kLetterCount];  // ASCII, then kOtherLetters

  const Letter* find(char32_t c) const {
    if (c >= kFirstLetter && c <= kLastLetter) return &letters[c - kFirstLetter];
    for (std::size_t k = 0; k < std::size(kOtherLetters); ++k) {
      if (kOtherLetters[k] == c) return &letters[kLastLetter - kFirstLetter + 1 + k];
    }
    return nullptr;
  }
};

std::mutex letteringMutex;
std::atomic<const Lettering*> lettering{nullptr};

std::unique_ptr<Lettering> MakeLettering() {
  void* room =
      ::mmap(nullptr, kFontHeadroom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) throw std::bad_alloc();
  ::munmap(room, kFontHeadroom);
  auto made = std::make_unique<Lettering>();
  std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
  std::unique_ptr<cairo_t, CairoDeleter> context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kLetteringSize);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  for (std::size_t k = 0; k < kLetterCount; ++k) {
    const char32_t code = k <= kLastLetter - kFirstLetter
                              ? kFirstLetter + static_cast<char32_t>(k)
                              : kOtherLetters[k - (kLastLetter - kFirstLetter + 1)];
    char text[3] = {static_cast<char>(code), 0, 0};
    if (code >= 0x80) {  // two bytes of UTF-8
      text[0] = static_cast<char>(0xc0 | code >> 6);
      text[1] = static_cast<char>(0x80 | (code & 0x3f));
    }
    Letter& letter = made->letters[k];
    cairo_new_path(cr);
    cairo_move_to(cr, 0.0, 0.0);
    cairo_text_path(cr, text);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    const bool copied =
        path->status == CAIRO_STATUS_SUCCESS && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    if (copied) letter.outline.assign(path->data, path->data + path->num_data);
    cairo_path_destroy(path);
    if (!copied) throw std::bad_alloc();
    letter.advance = extents.x_advance;
  }
  return made;
}

// The text's code points: UTF-8 of one and two bytes (all the marks write).
std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> points;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto byte = static_cast<unsigned char>(text[k]);
    if (byte >= 0xc0 && byte < 0xe0 && k + 1 < text.size()) {
      points.push_back(static_cast<char32_t>((byte & 0x1f) << 6 | (text[++k] & 0x3f)));
    } else {
      points.push_back(byte);
    }
  }
  return points;
}

// The text's width at font size `size`.
double TextWidth(const Lettering& lettering, const std::string& text, double size) {
  double width = 0.0;
  for (const char32_t c : CodePoints(text)) {
    if (const Letter* letter = lettering.find(c)) width += letter->advance;
  }
  return width * size / kLetteringSize;
}

// The font size at which text fits `room` pixels across, at most `size`.
double FittedSize(const Lettering& lettering, const std::string& text, double size, double room) {
  const double width = TextWidth(lettering, text, size);
  return width > room && width > 0.0 ? size * room / width : size;
}

// Adds the text's outlines to the path, its baseline starting at (x, y).
void TextPath(cairo_t* cr, const Lettering& lettering, const std::string& text, double x, double y,
              double size) {
  const double scale = size / kLetteringSize;
  for (const char32_t c : CodePoints(text)) {
    const Letter* letter = lettering.find(c);
    if (!letter) continue;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_path_t path{CAIRO_STATUS_SUCCESS, const_cast<cairo_path_data_t*>(letter->outline.data()),
                      static_cast<int>(letter->outline.size())};
    cairo_append_path(cr, &path);
    cairo_restore(cr);
    x += letter->advance * scale;
  }
}

// Rows (and columns) of a scale bar's rule and ticks: whole pixels, at least one.
int RuleRows(double pixelsPerMm) {
  return std::max(1, static_cast<int>(std::lround(kBarRuleMm * pixelsPerMm)));
}

}  // namespace

void PrepareMarkLettering() {
  if (lettering.load(std::memory_order_acquire)) return;
  const std::lock_guard lock(letteringMutex);
  if (lettering.load(std::memory_order_relaxed)) return;
  // Made once and kept for the process's life: the live studio paints marks on every change.
  lettering.store(MakeLettering().release(), std::memory_order_release);
}

void AddMarkText(cairo_t* cr, const std::string& text, double x, double y, double size) {
  PrepareMarkLettering();
  TextPath(cr, *lettering.load(std::memory_order_acquire), text, x, y, size);
}

double LetteringWidth(const std::string& text, double size) {
  PrepareMarkLettering();
  return TextWidth(*lettering.load(std::memory_order_acquire), text, size);
}

MarksPainter::MarksPainter(const PrintPlan& plan)
    : plan_(plan), pixelsPerMm_(PixelsPerMm(plan.dpi)) {
  PrepareMarkLettering();
  const Viewer& eye = plan.setup.viewer;
  // In the language the print was asked in.
  const MessageWords words{plan.setup.language, {}};
  if (eye.distanceMm == 0.0) {
    eyeText_ = MessageText({MessageId::kArrowAbove, {NumberValue(eye.heightMm)}}, words);
  } else {
    eyeText_ = MessageText(
        {MessageId::kArrowThisWay, {NumberValue(eye.distanceMm), NumberValue(eye.heightMm)}},
        words);
  }
  legendText_ = MessageText(
      {MessageId::kLegendLine,
       {MessageValueOf(MirrorDescriptionMessage(plan.setup.mirror)), NumberValue(eye.distanceMm),
        NumberValue(eye.heightMm),
        MessageValueOf(PaperMessage(
            plan)),  // The resolution of the print's file, also on a preview rendered at another
        // (whose plan keeps the print's in its setup).
        NumberValue(plan.setup.dpi / ScaleCorrectionFactor(plan.setup))}},
      words);
  if (plan.setup.scaleCorrectionPercent != 100.0) {
    legendText_ += ", " + MessageText(ScaleCorrectionMessage(plan.setup), words);
  }

  // The bars' pixel lengths are their true lengths at the print's resolution, so that, printed
  // at 100 %, they measure what their labels say (within half a pixel).
  const double room = plan.width / pixelsPerMm_ - kBarLeftMm - kBarLabelRoomMm;
  if (plan.drawHeight < plan.height) {
    for (const BarPair& pair : kBarPairs) {
      const double inchMm = pair.inches * kMmPerInch;
      if (std::max(pair.metricMm, inchMm) > room) continue;
      for (int k = 0; k < 2; ++k) {
        ScaleBar bar;
        bar.lengthMm = k == 0 ? pair.metricMm : inchMm;
        bar.label = k == 0 ? pair.metricLabel : pair.inchLabel;
        bar.divisions = k == 0 ? 10 : static_cast<int>(pair.inches);
        bar.x = static_cast<int>(std::lround(kBarLeftMm * pixelsPerMm_));
        bar.length = static_cast<int>(std::lround(bar.lengthMm * pixelsPerMm_));
        const int bottom =
            plan.drawHeight + static_cast<int>(std::lround(kBarBottomMm[k] * pixelsPerMm_));
        bar.y = bottom - RuleRows(pixelsPerMm_) + (RuleRows(pixelsPerMm_) - 1) / 2;
        bars_.push_back(bar);
      }
      break;
    }
  }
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
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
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
    const Lettering& letters = *lettering.load(std::memory_order_acquire);
    const double eyeSize = FittedSize(letters, eyeText_, kTextMm * mm, textRoom);
    const double eyeWidth = TextWidth(letters, eyeText_, eyeSize);
    TextPath(cr, letters, eyeText_, right ? x + 2.0 * mm : x - 2.0 * mm - eyeWidth, top + 5.5 * mm,
             eyeSize);
    TextPath(cr, letters, legendText_, 1.0 * mm, top + 11.0 * mm,
             FittedSize(letters, legendText_, kTextMm * mm, width - 2.0 * mm));
    cairo_fill(cr);

    // Each bar on whole pixels, so that its ends are sharp: the rule spans exactly its length,
    // the end ticks stand inside it.
    for (const ScaleBar& bar : bars_) {
      const int rule = RuleRows(mm);
      const double top = bar.y - (rule - 1) / 2;
      const double bottom = top + rule;
      const double left = bar.x;
      const double right = bar.x + bar.length;
      cairo_rectangle(cr, left, top, bar.length, rule);
      const double endTick = std::round(kBarEndTickMm * mm);
      cairo_rectangle(cr, left, bottom - endTick, rule, endTick);
      cairo_rectangle(cr, right - rule, bottom - endTick, rule, endTick);
      const double tick = std::round(kBarTickMm * mm);
      for (int k = 1; k < bar.divisions; ++k) {
        const double at =
            std::round(left + bar.length * k / static_cast<double>(bar.divisions) - rule / 2.0);
        cairo_rectangle(cr, at, bottom - tick, rule, tick);
      }
      TextPath(cr, letters, bar.label, right + 1.5 * mm, bottom, kTextMm * mm);
      cairo_fill(cr);
    }
  }
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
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

VectorPath CirclePath(PathPoint centre, double radius, bool cubics, double flatness) {
  VectorPath circle{{centre.x + radius, centre.y}, {}, true};
  if (cubics) {
    constexpr double k = 0.5522847498307936;  // the quarter arc's control distance
    const double r = radius;
    const double cx = centre.x, cy = centre.y;
    circle.segments = {
        {PathSegment::Kind::Cubic, {cx + r, cy - k * r}, {cx + k * r, cy - r}, {cx, cy - r}},
        {PathSegment::Kind::Cubic, {cx - k * r, cy - r}, {cx - r, cy - k * r}, {cx - r, cy}},
        {PathSegment::Kind::Cubic, {cx - r, cy + k * r}, {cx - k * r, cy + r}, {cx, cy + r}},
        {PathSegment::Kind::Cubic, {cx + k * r, cy + r}, {cx + r, cy + k * r}, {cx + r, cy}}};
    return circle;
  }
  // A chord of angle a lies r (1 - cos(a / 2)) inside the circle.
  const double most = radius > flatness ? 2.0 * std::acos(1.0 - flatness / radius) : 1.0;
  const int pieces = std::max(8, static_cast<int>(std::ceil(2.0 * std::numbers::pi / most)));
  for (int k = 1; k <= pieces; ++k) {
    const double angle = -2.0 * std::numbers::pi * k / pieces;
    circle.segments.push_back(
        {PathSegment::Kind::Line,
         {},
         {},
         {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)}});
  }
  return circle;
}

VectorLayer VectorMarks(const PrintPlan& plan, bool cubics) {
  const MarksPainter texts(plan);
  const double mmPerPixel = 1.0 / PixelsPerMm(plan.dpi);
  const double margin = plan.layout.marginMm;
  const auto sheet = [&](double x, double y) {
    return PathPoint{margin + x * mmPerPixel, margin + y * mmPerPixel};
  };
  const auto line = [](PathPoint a, PathPoint b) {
    VectorPath path{a, {}, false};
    path.segments.push_back({PathSegment::Kind::Line, {}, {}, b});
    return path;
  };
  VectorLayer layer;
  layer.name = "marks";
  layer.strokeWidthMm = kCrossLineMm;
  const PathPoint centre = sheet(plan.centreX, plan.centreY);
  const double radius = plan.footprintRadius * mmPerPixel;
  layer.paths.push_back(
      CirclePath(centre, std::max(0.0, radius - layer.strokeWidthMm / 2.0), cubics));
  const double arm = std::min(kCrossArmMm, 0.6 * radius);
  layer.paths.push_back(line({centre.x - arm, centre.y}, {centre.x + arm, centre.y}));
  layer.paths.push_back(line({centre.x, centre.y - arm}, {centre.x, centre.y + arm}));
  if (plan.drawHeight >= plan.height) return layer;

  // The legend strip: the arrow, the eye's text beside it, the legend and the scale bars.
  const double width = plan.width * mmPerPixel;
  const double top = margin + plan.drawHeight * mmPerPixel;
  const double x = std::clamp(centre.x, margin + 2.0, margin + width - 2.0);
  const double tip = top + kArrowTopMm + kArrowLengthMm;
  layer.paths.push_back(line({x, top + kArrowTopMm}, {x, tip - kArrowHeadMm * 0.5}));
  VectorPath head{{x, tip}, {}, true};
  head.segments.push_back(
      {PathSegment::Kind::Line, {}, {}, {x - kArrowHeadMm / 2.0, tip - kArrowHeadMm}});
  head.segments.push_back(
      {PathSegment::Kind::Line, {}, {}, {x + kArrowHeadMm / 2.0, tip - kArrowHeadMm}});
  layer.paths.push_back(head);
  const Lettering& letters = *lettering.load(std::memory_order_acquire);
  const bool right = x - margin < width / 2.0;
  const double textRoom = right ? margin + width - x - 3.0 : x - margin - 3.0;
  const double eyeSize = FittedSize(letters, texts.eyeText(), kTextMm, textRoom);
  const double eyeWidth = TextWidth(letters, texts.eyeText(), eyeSize);
  layer.texts.push_back({{right ? x + 2.0 : x - 2.0 - eyeWidth, top + 5.5},
                         eyeSize,
                         VectorText::Anchor::Start,
                         texts.eyeText()});
  layer.texts.push_back({{margin + 1.0, top + 11.0},
                         FittedSize(letters, texts.legendText(), kTextMm, width - 2.0),
                         VectorText::Anchor::Start,
                         texts.legendText()});
  // Each bar: the rule along the middle of the raster's, its end ticks and tenths rising from
  // the rule's bottom edge, its label after it.
  for (const ScaleBar& bar : texts.scaleBars()) {
    const int rule = RuleRows(PixelsPerMm(plan.dpi));
    const double ruleTop = bar.y - (rule - 1) / 2;
    const double bottom = (ruleTop + rule) * mmPerPixel + margin;
    const double middle = (ruleTop + rule / 2.0) * mmPerPixel + margin;
    const double left = margin + bar.x * mmPerPixel;
    const double end = margin + (bar.x + bar.length) * mmPerPixel;
    layer.paths.push_back(line({left, middle}, {end, middle}));
    layer.paths.push_back(line({left, bottom}, {left, bottom - kBarEndTickMm}));
    layer.paths.push_back(line({end, bottom}, {end, bottom - kBarEndTickMm}));
    for (int k = 1; k < bar.divisions; ++k) {
      const double at = left + (end - left) * k / static_cast<double>(bar.divisions);
      layer.paths.push_back(line({at, bottom}, {at, bottom - kBarTickMm}));
    }
    layer.texts.push_back({{end + 1.5, bottom}, kTextMm, VectorText::Anchor::Start, bar.label});
  }
  return layer;
}

}  // namespace lustrowidy
