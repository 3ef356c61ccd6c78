// SVG line art through Qt SVG: the file is checked first with an XML scan of our own (references
// inside the file only, no loops, bounded size and expansion), then rendered by QSvgRenderer
// into a paint device that records what would be drawn as paths instead of pixels.
#include "lineart/svg_line_art.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <unordered_map>

#include "imaging/bitmap.h"
#include "imaging/file_access.h"
#include "imaging/picture_file.h"
#include "studio/hatching.h"
#include "studio/studio_error.h"
#include "studio/vector_shapes.h"

namespace lustrowidy {
namespace {

// The nesting limit for elements in CheckSvg; references have their own limit of 64 in
// ExpansionCheck.
constexpr int kMaxDepth = 256;
// At most this many distinct Qt messages are kept for one drawing.
constexpr std::size_t kMaxWarnings = 20;

std::string Quoted(const std::string& name) {
  return "\"" + name + "\"";
}

// ---- The check before Qt sees the file ----

struct ScannedElement {
  // With the element's own index as start, [index, end) is its subtree, and end minus index counts
  // the element and all its descendants. Example: svg>g>path gives indices 0, 1, 2, each with end
  // 3.
  std::size_t end = 0;  // one past the last element of its subtree, in document order
};

// One internal reference found while scanning: the element holding it and the id it names.
struct Reference {
  std::size_t from;  // the element holding it
  std::string id;    // the element it names
};

// The internal reference a value holds ("#id", "url(#id)"), checked: anything naming a file or
// an address is refused. Appends to refs.
void TakeReferences(const QString& value, bool isHref, std::size_t element,
                    std::vector<Reference>& refs, const std::string& name) {
  // The target is cut to 200 characters in the message.
  const auto external = [&](const QString& target) {
    throw StudioError("The drawing " + Quoted(name) + " refers to " +
                      Quoted(target.left(200).toStdString()) +
                      " outside itself; line art must hold all it draws (nothing is fetched)");
  };
  // For href the whole trimmed value is the target. Empty targets are ignored, "#id" is recorded,
  // and data: URIs (embedded content) are allowed; anything else is refused.
  if (isHref) {
    const QString target = value.trimmed();
    if (target.isEmpty()) return;
    if (target.startsWith('#')) {
      refs.push_back({element, target.mid(1).toStdString()});
    } else if (!target.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
      external(target);
    }
    return;
  }
  // Every url( in any other value, or in style text, is checked, found case-insensitively. A url(
  // without a closing parenthesis takes the rest of the value.
  for (qsizetype at = value.indexOf(QLatin1String("url("), 0, Qt::CaseInsensitive); at >= 0;
       at = value.indexOf(QLatin1String("url("), at + 4, Qt::CaseInsensitive)) {
    const qsizetype close = value.indexOf(')', at);
    QString target = value.mid(at + 4, close < 0 ? -1 : close - at - 4).trimmed();
    // Quotes are removed by dropping the first and last characters, so url('#a') gives #a.
    if (target.size() >= 2 && (target[0] == '"' || target[0] == '\'')) {
      target = target.mid(1, target.size() - 2).trimmed();
    }
    if (target.startsWith('#')) {
      refs.push_back({element, target.mid(1).toStdString()});
    } else if (!target.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
      external(target);
    }
  }
  // @import is refused wherever it appears, with or without url().
  if (value.contains(QLatin1String("@import"), Qt::CaseInsensitive)) external("@import");
}

// Walks the references from the elements in [first, end), adding what each expands to, and
// refuses loops and expansions past the limit.
class ExpansionCheck {
 public:
  // References are sorted by the element holding them. The stable sort keeps document order within
  // one element, and expand's lower_bound depends on this order.
  ExpansionCheck(const std::vector<ScannedElement>& elements, std::vector<Reference>& refs,
                 const std::unordered_map<std::string, std::size_t>& ids, std::uint64_t limit,
                 const std::string& name)
      : elements_(elements), refs_(refs), ids_(ids), limit_(limit), name_(name) {
    std::stable_sort(refs_.begin(), refs_.end(),
                     [](const Reference& a, const Reference& b) { return a.from < b.from; });
  }

  // The count starts at the real element count, then the root's subtree, which covers every
  // element, is expanded.
  void run() {
    total_ = elements_.size();
    if (total_ > limit_) tooMany();
    if (!elements_.empty()) expand(0, elements_[0].end, 0);
  }

 private:
  const std::vector<ScannedElement>& elements_;
  std::vector<Reference>& refs_;
  const std::unordered_map<std::string, std::size_t>& ids_;
  std::uint64_t limit_;
  const std::string& name_;
  std::uint64_t total_ = 0;
  std::vector<std::size_t> active_;  // the targets being expanded, outermost first

  [[noreturn]] void tooMany() const {
    throw StudioError("The drawing " + Quoted(name_) + " expands to more than " +
                      std::to_string(limit_) + " elements through its references");
  }

  // For each reference held in [first, end), the target's subtree is added to the total and
  // expanded in turn, so a subtree used N times counts N times. Example: a 1000-element group
  // referenced three times adds 3000. A target already being expanded, or one containing the
  // reference itself, is a loop.
  void expand(std::size_t first, std::size_t end, int depth) {
    // Finds the first reference held by an element at or after first.
    auto it = std::lower_bound(refs_.begin(), refs_.end(), first,
                               [](const Reference& r, std::size_t at) { return r.from < at; });
    for (; it != refs_.end() && it->from < end; ++it) {
      const auto found = ids_.find(it->id);
      if (found == ids_.end()) continue;  // Qt warns and draws nothing
      const std::size_t target = found->second;
      if (std::find(active_.begin(), active_.end(), target) != active_.end() ||
          (target <= it->from && it->from < elements_[target].end)) {
        throw StudioError("The drawing " + Quoted(name_) + " refers to " + Quoted("#" + it->id) +
                          " from inside itself, a loop without end");
      }
      if (depth >= 64) {
        throw StudioError("The drawing " + Quoted(name_) +
                          " nests its references more than 64 deep");
      }
      // The target's subtree size is its end minus its own index.
      total_ += elements_[target].end - target;
      if (total_ > limit_) tooMany();
      active_.push_back(target);
      expand(target, elements_[target].end, depth + 1);
      active_.pop_back();
    }
  }
};

// One streaming pass builds the elements in document order, the stack of open elements, the
// references and the ids. It throws on the first problem, then runs the expansion check.
void CheckSvg(const QByteArray& bytes, const std::string& name, const LineArtOptions& options) {
  QXmlStreamReader xml(bytes);
  std::vector<ScannedElement> elements;
  std::vector<std::size_t> open;  // the elements not yet closed
  std::vector<Reference> refs;
  std::unordered_map<std::string, std::size_t> ids;
  bool inStyle = false;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      // Only the first element is checked, by local name.
      if (elements.empty() && xml.name() != QLatin1String("svg")) {
        throw StudioError("The drawing " + Quoted(name) + " is not SVG: it starts with <" +
                          xml.name().toString().toStdString() + ">");
      }
      if (open.size() >= static_cast<std::size_t>(kMaxDepth)) {
        throw StudioError("The drawing " + Quoted(name) + " nests its elements more than " +
                          std::to_string(kMaxDepth) + " deep");
      }
      // Checked before the element is added, so the count never exceeds maxElements.
      if (elements.size() >= options.maxElements) {
        throw StudioError("The drawing " + Quoted(name) + " has more than " +
                          std::to_string(options.maxElements) + " elements");
      }
      // The root must give Qt a size: a viewBox, or both width and height.
      if (elements.empty()) {
        const QXmlStreamAttributes root = xml.attributes();
        if (!root.hasAttribute(QLatin1String("viewBox")) &&
            !(root.hasAttribute(QLatin1String("width")) &&
              root.hasAttribute(QLatin1String("height")))) {
          throw StudioError("The drawing " + Quoted(name) +
                            " has no size: give its <svg> a viewBox or a width and height");
        }
      }
      const std::size_t index = elements.size();
      elements.push_back({});
      open.push_back(index);
      inStyle = xml.name() == QLatin1String("style");
      for (const QXmlStreamAttribute& attribute : xml.attributes()) {
        const auto local = attribute.name();
        if (local == QLatin1String("id")) {
          // emplace keeps the first element when an id is repeated.
          ids.emplace(attribute.value().toString().toStdString(), index);
        } else {
          // name() is the local name, so both href and xlink:href are treated as href.
          TakeReferences(attribute.value().toString(), local == QLatin1String("href"), index, refs,
                         name);
        }
      }
    } else if (token == QXmlStreamReader::EndElement) {
      // The element closed is the last one opened; its subtree ends at the current element count.
      elements[open.back()].end = elements.size();
      open.pop_back();
      inStyle = false;
    } else if (token == QXmlStreamReader::DTD) {
      // Entities declared in the file itself are kept (some editors write them); one that
      // names a file or an address is refused, although Qt would not read it either.
      for (const QXmlStreamEntityDeclaration& entity : xml.entityDeclarations()) {
        // Entities declared with a system or public identifier name content outside the file, and
        // are refused.
        if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty()) {
          const QString target = entity.systemId().isEmpty() ? entity.publicId().toString()
                                                             : entity.systemId().toString();
          throw StudioError(
              "The drawing " + Quoted(name) + " refers to " +
              Quoted(target.left(200).toStdString()) +
              " outside itself; line art must hold all it draws (nothing is fetched)");
        }
      }
    } else if (token == QXmlStreamReader::Characters && inStyle) {
      // Style text is scanned as a non-href value and credited to the style element.
      TakeReferences(xml.text().toString(), false, open.back(), refs, name);
    }
  }
  // Malformed or unfinished XML stops the loop with an error, reported with its position.
  if (xml.hasError()) {
    throw StudioError("The drawing " + Quoted(name) +
                      " is not valid SVG: " + xml.errorString().toStdString() + " (line " +
                      std::to_string(xml.lineNumber()) + ", column " +
                      std::to_string(xml.columnNumber()) + ")");
  }
  if (elements.empty()) {
    throw StudioError("The drawing " + Quoted(name) + " is not SVG: it has no <svg> element");
  }
  // Expansion is bounded by the same maxElements that bounds the element count.
  ExpansionCheck(elements, refs, ids, options.maxElements, name).run();
}

// ---- Recording what Qt SVG draws ----

struct Recorder {
  // Each path counts its segments plus one for its start. Once the total passes maxSegments,
  // overflow stays set and every later path is dropped; the caller throws. Example: limit 10,
  // paths of 4 and 5 segments give 5, then 11, so the second is not kept.
  const LineArtOptions& options;
  double hatchSpacing;
  std::vector<VectorPath> paths;
  std::uint64_t segments = 0;
  bool overflow = false;

  void add(VectorPath path) {
    if (overflow) return;
    segments += path.segments.size() + 1;
    if (segments > options.maxSegments) {
      overflow = true;
      return;
    }
    paths.push_back(std::move(path));
  }
};

// Applies the painter's combined transform, giving device coordinates.
PathPoint Mapped(const QTransform& t, double x, double y) {
  const QPointF p = t.map(QPointF(x, y));
  return {p.x(), p.y()};
}

// The subpaths of a Qt path, mapped. A subpath that ends where it starts is closed.
std::vector<VectorPath> Subpaths(const QPainterPath& path, const QTransform& t) {
  // A path that does not begin with a move starts its first subpath at its first element's point.
  // A Qt curve is a CurveTo followed by two data elements (second control point and end), so the
  // loop skips them. A curve missing its data elements is dropped.
  std::vector<VectorPath> out;
  for (int k = 0; k < path.elementCount(); ++k) {
    const QPainterPath::Element e = path.elementAt(k);
    if (e.isMoveTo() || out.empty()) {
      out.push_back({Mapped(t, e.x, e.y), {}, false});
      if (e.isMoveTo()) continue;
    }
    if (e.isLineTo()) {
      out.back().segments.push_back({PathSegment::Kind::Line, {}, {}, Mapped(t, e.x, e.y)});
    } else if (e.isCurveTo() && k + 2 < path.elementCount()) {
      const QPainterPath::Element c2 = path.elementAt(k + 1);
      const QPainterPath::Element end = path.elementAt(k + 2);
      out.back().segments.push_back({PathSegment::Kind::Cubic, Mapped(t, e.x, e.y),
                                     Mapped(t, c2.x, c2.y), Mapped(t, end.x, end.y)});
      k += 2;
    }
  }
  // Subpaths with no segments, such as lone moves, are dropped.
  std::vector<VectorPath> kept;
  for (VectorPath& p : out) {
    if (p.segments.empty()) continue;
    const PathPoint& last = p.segments.back().end;
    // The points must be exactly equal; an end off by rounding leaves the subpath open.
    const bool ends = last.x == p.start.x && last.y == p.start.y;
    if (ends) {
      p.closed = true;
      // The closing line is the closed flag's.
      if (ends && p.segments.size() > 1 && p.segments.back().kind == PathSegment::Kind::Line)
        p.segments.pop_back();
    }
    kept.push_back(std::move(p));
  }
  return kept;
}

// Whether the polygon encloses an area: not all its points on one line (within a millionth of
// its extent).
bool Encloses(const std::vector<PathPoint>& polygon) {
  // The loop sums twice the signed area (shoelace formula) and compares it with a millionth of the
  // square of the larger extent, so the threshold scales with size. Example: collinear points give
  // 0, so false; a 10×10 square gives 200 > 0.0001, so true.
  if (polygon.size() < 3) return false;
  double left = polygon[0].x, right = left, top = polygon[0].y, bottom = top;
  double twiceArea = 0.0;
  for (std::size_t k = 0; k < polygon.size(); ++k) {
    const PathPoint& a = polygon[k];
    const PathPoint& b = polygon[(k + 1) % polygon.size()];
    twiceArea += a.x * b.y - b.x * a.y;
    left = std::min(left, a.x);
    right = std::max(right, a.x);
    top = std::min(top, a.y);
    bottom = std::max(bottom, a.y);
  }
  const double extent = std::max(right - left, bottom - top);
  return std::abs(twiceArea) > 1e-6 * extent * extent;
}

// AllFeatures tells QPainter the engine handles everything itself, so paths and polygons arrive
// here whole and go through record.
class RecordingEngine final : public QPaintEngine {
 public:
  explicit RecordingEngine(Recorder& recorder)
      : QPaintEngine(QPaintEngine::AllFeatures), recorder_(recorder) {}

  // Painting may always begin and end; there is nothing to set up or flush.
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }
  // The painter's state is read at each draw in record, so state changes need no handling here.
  void updateState(const QPaintEngineState&) override {}

  void drawPath(const QPainterPath& path) override {
    // Qt's odd-even rule maps to EvenOdd; winding maps to NonZero.
    record(path, path.fillRule() == Qt::OddEvenFill ? FillRule::EvenOdd : FillRule::NonZero, true);
  }
  // Fewer than two points draw no line. A polyline is neither closed nor fillable.
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    if (count < 2) return;
    QPainterPath path(points[0]);
    for (int k = 1; k < count; ++k) path.lineTo(points[k]);
    if (mode != PolylineMode) path.closeSubpath();
    record(path, mode == OddEvenMode ? FillRule::EvenOdd : FillRule::NonZero, mode != PolylineMode);
  }
  // Pixmaps, images and points are dropped.
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}  // not line art
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawPoints(const QPointF*, int) override {}

 private:
  Recorder& recorder_;

  // Reads the painter's current pen, brush, opacity and transform. A pen or brush counts as
  // visible unless it has no style, or is solid and fully transparent; a transparent gradient
  // still counts. Zero opacity draws nothing.
  void record(const QPainterPath& path, FillRule rule, bool fillable) {
    QPainter* p = painter();
    if (!p || p->opacity() <= 0.0) return;
    const QPen pen = p->pen();
    const QBrush brush = p->brush();
    const bool stroked = pen.style() != Qt::NoPen && pen.brush().style() != Qt::NoBrush &&
                         !(pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 0);
    const bool filled = fillable && brush.style() != Qt::NoBrush &&
                        !(brush.style() == Qt::SolidPattern && brush.color().alpha() == 0);
    if (!stroked && !filled) return;
    const QTransform t = p->combinedTransform();
    std::vector<VectorPath> pieces = Subpaths(path, t);
    // A filled piece shows its closed outline; one that encloses nothing (a line with SVG's
    // default black fill) shows only where it is stroked.
    std::vector<std::vector<PathPoint>> polygons;
    std::vector<VectorPath> kept;
    for (VectorPath& piece : pieces) {
      // Curves are flattened to a fiftieth of the hatch spacing; for example, spacing 2 gives
      // 0.04.
      std::vector<PathPoint> polygon = FlattenPath(piece, recorder_.hatchSpacing / 50);
      const bool encloses = filled && Encloses(polygon);
      if (encloses) {
        piece.closed = true;
        polygons.push_back(std::move(polygon));
      }
      // A filled piece that encloses an area is kept closed. Anything else is kept only if
      // stroked.
      if (encloses || stroked) kept.push_back(std::move(piece));
    }
    pieces = std::move(kept);
    // Hatching lines are added before the outlines, and both count against maxSegments.
    if (!polygons.empty() && recorder_.options.hatch) {
      for (VectorPath& line :
           HatchArea(polygons, rule, recorder_.hatchSpacing, recorder_.options.hatchAngleDegrees)) {
        recorder_.add(std::move(line));
      }
    }
    for (VectorPath& piece : pieces) recorder_.add(std::move(piece));
  }
};

// A paint device of the given pixel size that sends all drawing to a RecordingEngine. The engine
// is mutable because paintEngine() is const.
class RecordingDevice final : public QPaintDevice {
 public:
  RecordingDevice(Recorder& recorder, int width, int height)
      : engine_(recorder), width_(width), height_(height) {}
  ~RecordingDevice() override = default;
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  // Millimetre sizes report the same numbers as pixels, resolution is 96 dpi, and any other metric
  // is 0.
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return width_;
      case PdmHeight:
        return height_;
      case PdmWidthMM:
        return width_;
      case PdmHeightMM:
        return height_;
      case PdmNumColors:
        return 0x7fffffff;
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  mutable RecordingEngine engine_;
  int width_;
  int height_;
};

// Qt draws text only with a GUI application (its font database); the command line has none,
// so one is made once, on the offscreen platform, which needs no display.
void EnsureGuiApplication() {
  // An existing application is used only if it is a QGuiApplication.
  if (QCoreApplication::instance()) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      throw StudioError("SVG line art needs Qt's GUI application for its fonts");
    }
    return;
  }
  // The arguments are static because QGuiApplication keeps references to argc and argv for its
  // lifetime. The application is created once, by static initialisation, and never deleted.
  static int argc = 3;
  static char arg0[] = "lustrowidy", arg1[] = "-platform", arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
}

// Qt SVG's messages, gathered while a drawing is read.
std::vector<std::string>* gathered = nullptr;

// Any message type is gathered. Repeated texts are kept once, and at most kMaxWarnings are kept.
void GatherMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (!gathered || gathered->size() >= kMaxWarnings) return;
  // Qt's note that it chose a runtime folder for itself (no XDG_RUNTIME_DIR, as under a batch
  // job) says nothing about the drawing.
  if (message.startsWith(QLatin1String("QStandardPaths:"))) return;
  const std::string text = message.toStdString();
  if (std::find(gathered->begin(), gathered->end(), text) == gathered->end())
    gathered->push_back(text);
}

// The handler is installed on construction and the previous one restored on destruction, including
// on a throw. With no vector given, messages go into ignored_ and are discarded. The global
// pointer holds one target at a time.
class GatherMessages {
 public:
  explicit GatherMessages(std::vector<std::string>* into) {
    gathered = into ? into : &ignored_;
    previous_ = qInstallMessageHandler(GatherMessage);
  }
  ~GatherMessages() {
    qInstallMessageHandler(previous_);
    gathered = nullptr;
  }

 private:
  std::vector<std::string> ignored_;
  QtMessageHandler previous_;
};

}  // namespace

VectorPicture ReadSvgLineArtText(const std::string& svg, const std::string& name,
                                 const LineArtOptions& options,
                                 std::vector<std::string>* warnings) {
  // A text of only spaces, tabs and line breaks counts as empty.
  if (svg.find_first_not_of(" \t\r\n") == std::string::npos) {
    throw StudioError("The drawing " + Quoted(name) + " is empty");
  }
  if (svg.size() > options.maxFileBytes) {
    // Sizes are shown in whole MiB, rounded down; 1.5 MiB shows as 1.
    throw StudioError("The drawing " + Quoted(name) + " is too large (" +
                      std::to_string(svg.size() >> 20) + " MiB; at most " +
                      std::to_string(options.maxFileBytes >> 20) + " MiB)");
  }
  // Per the message, these two leading bytes mark a compressed file, which is refused before any
  // XML parsing.
  if (svg.size() >= 2 && static_cast<unsigned char>(svg[0]) == 0x1f &&
      static_cast<unsigned char>(svg[1]) == 0x8b) {
    throw StudioError("The drawing " + Quoted(name) +
                      " is compressed (SVGZ); unpack it to plain SVG first");
  }
  const QByteArray bytes(svg.data(), static_cast<qsizetype>(svg.size()));
  // The file is checked before Qt sees it; every refusal throws from here.
  CheckSvg(bytes, name, options);

  // Installed before the GUI application is made, so messages from its start, such as the
  // QStandardPaths note GatherMessage skips, go through the handler.
  GatherMessages messages(warnings);
  EnsureGuiApplication();
  QSvgRenderer renderer;
  if (!renderer.load(bytes)) {
    throw StudioError("The drawing " + Quoted(name) + " is not valid SVG");
  }
  // A NaN side fails the greater-than-zero test and is refused too.
  const QRectF box = renderer.viewBoxF();
  if (!(box.width() > 0.0 && box.height() > 0.0) || !std::isfinite(box.width()) ||
      !std::isfinite(box.height())) {
    throw StudioError("The drawing " + Quoted(name) +
                      " has no size: give its <svg> a viewBox or a width and height");
  }
  // Recorder holds a reference to its options; this copy lives until the end of the call.
  LineArtOptions used = options;
  Recorder recorder{
      used,
      options.hatchSpacing > 0.0 ? options.hatchSpacing : std::max(box.width(), box.height()) / 100,
      {}};
  {
    // The device size is rounded up and clamped to 1..1e6; for example, 210.5 gives 211. The inner
    // scope destroys the painter before the device and ends painting before the results are read.
    RecordingDevice device(recorder, static_cast<int>(std::clamp(std::ceil(box.width()), 1.0, 1e6)),
                           static_cast<int>(std::clamp(std::ceil(box.height()), 1.0, 1e6)));
    QPainter painter(&device);
    // The target rectangle matches the viewBox size, so recorded coordinates are in viewBox units.
    renderer.render(&painter, QRectF(0.0, 0.0, box.width(), box.height()));
  }
  // Overflow is checked only after rendering, since Recorder just drops paths once it is set.
  if (recorder.overflow) {
    throw StudioError("The drawing " + Quoted(name) + " draws more than " +
                      std::to_string(options.maxSegments) + " path pieces");
  }
  if (recorder.paths.empty()) {
    throw StudioError("The drawing " + Quoted(name) + " draws no line");
  }
  VectorPicture picture;
  // The picture's size is the viewBox's, in the same units as its paths.
  picture.width = box.width();
  picture.height = box.height();
  picture.paths = std::move(recorder.paths);
  return picture;
}

VectorPicture ReadSvgLineArt(const std::string& path, const LineArtOptions& options,
                             std::vector<std::string>* warnings) {
  PictureInput input(path);
  // The size is checked before the whole file is read, with the same limit ReadSvgLineArtText
  // checks again.
  if (input.size() > options.maxFileBytes) {
    throw StudioError("The drawing " + Quoted(path) + " is too large (" +
                      std::to_string(input.size() >> 20) + " MiB; at most " +
                      std::to_string(options.maxFileBytes >> 20) + " MiB)");
  }
  const std::vector<std::uint8_t> bytes = input.readAll();
  // The path serves as the drawing's name in messages.
  return ReadSvgLineArtText(std::string(bytes.begin(), bytes.end()), path, options, warnings);
}

VectorPicture ReadLineArt(const std::string& path, const LineArtOptions& options,
                          std::vector<std::string>* warnings) {
  // Files with the svg extension are read as vector drawings. Any other picture is loaded as a
  // bitmap, its loading warnings are appended, and it is traced.
  if (ExtensionIs(ExtensionOf(path), "svg")) return ReadSvgLineArt(path, options, warnings);
  LoadedPicture loaded = ReadPictureFile(path, kMaxBitmapPixels);
  if (warnings) warnings->insert(warnings->end(), loaded.warnings.begin(), loaded.warnings.end());
  return TraceLineDrawing(loaded.bitmap, options.trace);
}

}  // namespace lustrowidy
