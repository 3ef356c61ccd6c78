// The SVG reader on small hand-made drawings: transforms, shapes, a circle, use, text, fills
// with hatching by either fill rule; bad files refused with their messages, nothing outside the
// file read; and the SVG writer's own files read back.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "imaging/scratch_folder.h"
#include "lineart/svg_line_art.h"
#include "studio/studio_error.h"
#include "studio/vector_files.h"
#include "studio/vector_shapes.h"

namespace lustrowidy {
namespace {

std::string Svg(const std::string& body, const std::string& box = "0 0 100 50") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "viewBox=\"" +
         box + "\">" + body + "</svg>";
}

VectorPicture Read(const std::string& svg, const LineArtOptions& options = {}) {
  return ReadSvgLineArtText(svg, "test.svg", options);
}

// Every point of the path: its start and ends, and its cubics at 64 steps.
std::vector<PathPoint> Dense(const VectorPath& path) {
  std::vector<PathPoint> points{path.start};
  PathPoint at = path.start;
  for (const PathSegment& s : path.segments) {
    if (s.kind == PathSegment::Kind::Cubic) {
      for (int k = 1; k < 64; ++k) points.push_back(CubicPoint(at, s, k / 64.0));
    }
    points.push_back(s.end);
    at = s.end;
  }
  return points;
}

void ExpectPoint(const PathPoint& p, double x, double y, double tolerance = 1e-9) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
}

// A line inside nested transforms lands where the composed transform puts it; a rectangle, a
// polyline and a polygon keep their corners, open or closed as drawn; a stroke's centre line is
// taken, whatever its width.
TEST(SvgLineArt, TransformsAndBasicShapes) {
  const VectorPicture picture = Read(
      Svg("<g transform=\"translate(10,5)\"><g transform=\"scale(2) rotate(90)\">"
          "<line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"0\" stroke=\"black\" stroke-width=\"3\"/></g></g>"
          "<rect x=\"50\" y=\"10\" width=\"20\" height=\"10\" stroke=\"black\" fill=\"none\"/>"
          "<polyline points=\"0,40 10,45 20,40\" stroke=\"black\" fill=\"none\"/>"
          "<polygon points=\"80,30 90,30 85,40\" stroke=\"black\" fill=\"none\"/>"));
  EXPECT_DOUBLE_EQ(picture.width, 100.0);
  EXPECT_DOUBLE_EQ(picture.height, 50.0);
  ASSERT_EQ(picture.paths.size(), 4u);
  const VectorPath& line = picture.paths[0];
  ExpectPoint(line.start, 10, 5);
  ASSERT_EQ(line.segments.size(), 1u);
  ExpectPoint(line.segments[0].end, 10, 25);  // (10, 0) turned to (0, 10), doubled, moved
  EXPECT_FALSE(line.closed);
  const VectorPath& rect = picture.paths[1];
  EXPECT_TRUE(rect.closed);
  ExpectPoint(rect.start, 50, 10);
  ASSERT_EQ(rect.segments.size(), 3u);
  ExpectPoint(rect.segments[1].end, 70, 20);
  EXPECT_FALSE(picture.paths[2].closed);
  EXPECT_EQ(picture.paths[2].segments.size(), 2u);
  EXPECT_TRUE(picture.paths[3].closed);
  EXPECT_EQ(picture.paths[3].segments.size(), 2u);
}

// A circle and an ellipse are closed cubic paths on their curves; use places its target (by
// href and by xlink:href) with its x and y; text becomes the closed outlines of its letters
// where the font puts them.
TEST(SvgLineArt, CircleUseAndText) {
  const VectorPicture picture =
      Read(Svg("<circle cx=\"50\" cy=\"25\" r=\"20\" stroke=\"black\" fill=\"none\"/>"
               "<defs><path id=\"p\" d=\"M0 0 L10 0\" stroke=\"black\"/></defs>"
               "<use href=\"#p\" x=\"5\" y=\"7\"/><use xlink:href=\"#p\" x=\"5\" y=\"9\"/>"));
  ASSERT_EQ(picture.paths.size(), 3u);
  const VectorPath& circle = picture.paths[0];
  EXPECT_TRUE(circle.closed);
  EXPECT_GE(circle.segments.size(), 4u);
  for (const PathPoint& p : Dense(circle)) EXPECT_NEAR(std::hypot(p.x - 50, p.y - 25), 20.0, 0.01);
  ExpectPoint(picture.paths[1].start, 5, 7);
  ExpectPoint(picture.paths[1].segments[0].end, 15, 7);
  ExpectPoint(picture.paths[2].start, 5, 9);

  const VectorPicture text =
      Read(Svg("<text x=\"10\" y=\"40\" font-family=\"DejaVu Sans\" font-size=\"20\">H</text>"));
  ASSERT_FALSE(text.paths.empty());
  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  for (const VectorPath& path : text.paths) {
    EXPECT_TRUE(path.closed);
    for (const PathPoint& p : Dense(path)) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
  }
  // DejaVu Sans's H: its stems from about 0.1 to 0.65 of the size, capitals 0.73 of it high,
  // standing on the baseline.
  EXPECT_NEAR(left, 10 + 0.1 * 20, 1.0);
  EXPECT_NEAR(right, 10 + 0.65 * 20, 1.0);
  EXPECT_NEAR(bottom, 40.0, 0.1);
  EXPECT_NEAR(top, 40 - 0.73 * 20, 0.5);
}

// A filled area gives its outline and, with hatching, lines at the spacing and angle given,
// clipped to it: a square with a square hole drawn the same way round is hatched across the hole
// under nonzero and around it under even-odd.
TEST(SvgLineArt, FillsAreOutlinedAndHatchedByTheirRule) {
  const std::string square =
      "<path fill=\"black\" fill-rule=\"RULE\" d=\"M10 10 H50 V50 H10 Z M20 20 H40 V40 H20 Z\"/>";
  const auto withRule = [&](const std::string& rule) {
    std::string body = square;
    body.replace(body.find("RULE"), 4, rule);
    return Svg(body, "0 0 60 60");
  };
  const VectorPicture plain = Read(withRule("evenodd"));
  ASSERT_EQ(plain.paths.size(), 2u);  // the outlines only
  EXPECT_TRUE(plain.paths[0].closed && plain.paths[1].closed);

  LineArtOptions options;
  options.hatch = true;
  options.hatchSpacing = 2.0;
  options.hatchAngleDegrees = 0.0;
  for (const std::string rule : {"evenodd", "nonzero"}) {
    SCOPED_TRACE(rule);
    const VectorPicture hatched = Read(withRule(rule), options);
    int lines = 0, acrossHole = 0;
    for (const VectorPath& path : hatched.paths) {
      if (path.closed) continue;
      ++lines;
      ASSERT_EQ(path.segments.size(), 1u);
      const PathPoint a = path.start, b = path.segments[0].end;
      EXPECT_DOUBLE_EQ(a.y, b.y);                   // along x
      EXPECT_NEAR(std::fmod(a.y, 2.0), 1.0, 1e-9);  // on the grid k * 2 + 1
      EXPECT_GE(std::min(a.x, b.x), 10.0 - 1e-9);
      EXPECT_LE(std::max(a.x, b.x), 50.0 + 1e-9);
      if (a.y > 20 && a.y < 40 && std::min(a.x, b.x) < 30 && std::max(a.x, b.x) > 30) ++acrossHole;
    }
    EXPECT_EQ(lines, rule == "evenodd" ? 10 + 20 : 20);  // split around the hole, or whole
    EXPECT_EQ(acrossHole, rule == "evenodd" ? 0 : 10);
  }
}

// Bad files are refused with a message that says what is wrong; references outside the file are
// refused before anything is read from them.
TEST(SvgLineArt, BadFilesAreRefusedWithTheirMessage) {
  std::string nested;
  for (int k = 0; k < 300; ++k) nested += "<g>";
  for (int k = 0; k < 300; ++k) nested += "</g>";
  // Ten uses of ten uses of ... nine levels: 10^9 elements once expanded.
  std::string laughs = "<defs><path id=\"l0\" d=\"M0 0 L1 1\" stroke=\"black\"/>";
  for (int level = 1; level < 10; ++level) {
    laughs += "<g id=\"l" + std::to_string(level) + "\">";
    for (int k = 0; k < 10; ++k) laughs += "<use href=\"#l" + std::to_string(level - 1) + "\"/>";
    laughs += "</g>";
  }
  laughs += "</defs><use href=\"#l9\"/>";
  const struct {
    const char* what;
    std::string svg;
    std::string message;
  } cases[] = {
      {"empty", "", "The drawing \"test.svg\" is empty"},
      {"blank", " \n\t ", "The drawing \"test.svg\" is empty"},
      {"not XML", "<svg viewBox=\"0 0 1 1\"><path d=\"M0 0 L1 1\">",
       "The drawing \"test.svg\" is not valid SVG: "},
      {"not SVG", "<html><body/></html>",
       "The drawing \"test.svg\" is not SVG: it starts with <html>"},
      {"compressed", std::string("\x1f\x8b\x08\0\0\0", 6),
       "The drawing \"test.svg\" is compressed (SVGZ)"},
      {"image file", Svg("<image href=\"/etc/passwd\" width=\"10\" height=\"10\"/>"),
       "The drawing \"test.svg\" refers to \"/etc/passwd\" outside itself"},
      {"other drawing", Svg("<use xlink:href=\"other.svg#a\"/>"),
       "refers to \"other.svg#a\" outside itself"},
      {"address", Svg("<rect width=\"5\" height=\"5\" fill=\"url(http://example.invalid/p#x)\"/>"),
       "refers to \"http://example.invalid/p#x\" outside itself"},
      {"style import", Svg("<style>@import url(local.css);</style>"),
       "refers to \"local.css\" outside itself"},
      {"external entity",
       "<!DOCTYPE svg [<!ENTITY secret SYSTEM \"/etc/hostname\">]>" +
           Svg("<text x=\"1\" y=\"9\">&secret;</text>"),
       "refers to \"/etc/hostname\" outside itself"},
      {"use of its own group", Svg("<g id=\"a\"><use href=\"#a\"/></g>"),
       "refers to \"#a\" from inside itself, a loop without end"},
      {"two uses in a ring",
       Svg("<defs><g id=\"a\"><use href=\"#b\"/></g><g id=\"b\"><use href=\"#a\"/></g></defs>"
           "<use href=\"#a\"/>"),
       "from inside itself, a loop without end"},
      {"pattern filled by itself",
       Svg("<defs><pattern id=\"p\" width=\"2\" height=\"2\"><rect width=\"1\" height=\"1\" "
           "fill=\"url(#p)\"/></pattern></defs><rect width=\"5\" height=\"5\" fill=\"url(#p)\"/>"),
       "refers to \"#p\" from inside itself"},
      {"expansion", Svg(laughs), "expands to more than 1000000 elements through its references"},
      {"nesting", Svg(nested), "nests its elements more than 256 deep"},
      {"no size", "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0 L1 1\"/></svg>",
       "has no size: give its <svg> a viewBox or a width and height"},
      {"nothing drawn", Svg("<path d=\"M0 0 L10 10\" stroke=\"none\"/>"), "draws no line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Read(c.svg);
      ADD_FAILURE() << "read";
    } catch (const StudioError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  LineArtOptions small;
  small.maxFileBytes = 100;
  try {
    Read(Svg(std::string(200, ' ')), small);
    ADD_FAILURE() << "read";
  } catch (const StudioError& error) {
    EXPECT_NE(std::string(error.what()).find("is too large"), std::string::npos) << error.what();
  }
}

class SvgRoundTrip : public testing::ScratchFolderTest {};

// What the SVG writer writes, the reader reads back: the page's size as the picture's, each path
// where it was, the label as outlines; a missing file is refused by the file machinery.
TEST_F(SvgRoundTrip, WrittenPagesReadBack) {
  VectorPage page;
  page.widthMm = 120.0;
  page.heightMm = 80.0;
  VectorLayer art;
  art.name = "art";
  art.paths.push_back({{10, 10}, {{PathSegment::Kind::Line, {}, {}, {110, 10}}}, false});
  art.paths.push_back(
      {{10, 70}, {{PathSegment::Kind::Cubic, {40, 20}, {80, 120}, {110, 40}}}, false});
  art.texts.push_back({{60, 75}, 4.0, VectorText::Anchor::Middle, "A1"});
  page.layers = {art};
  WriteVectorPages({page}, PathOf("page.svg"));
  const VectorPicture picture = ReadSvgLineArt(PathOf("page.svg"));
  EXPECT_DOUBLE_EQ(picture.width, 120.0);
  EXPECT_DOUBLE_EQ(picture.height, 80.0);
  ASSERT_GE(picture.paths.size(), 3u);
  ExpectPoint(picture.paths[0].start, 10, 10);
  ExpectPoint(picture.paths[0].segments[0].end, 110, 10);
  ASSERT_EQ(picture.paths[1].segments.size(), 1u);
  ExpectPoint(picture.paths[1].segments[0].control2, 80, 120);
  const std::vector<VectorPath> letters = TextOutlines(art.texts[0]);
  ASSERT_EQ(picture.paths.size() - 2, letters.size());
  for (std::size_t k = 0; k < letters.size(); ++k) {
    ExpectPoint(picture.paths[k + 2].start, letters[k].start.x, letters[k].start.y, 0.05);
  }
  EXPECT_THROW(ReadSvgLineArt(PathOf("missing.svg")), std::exception);
}

}  // namespace
}  // namespace lustrowidy
