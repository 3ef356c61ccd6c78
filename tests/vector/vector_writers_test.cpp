// The vector writers, each file read back: SVG and PDF page sizes in millimetres and their
// layers, DXF's units, layers and points through dxflib's reader, G-code's moves drawn by a
// plotter simulator and compared with the paths; failures leave no file.
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "gcode_simulator.h"
#include "imaging/bitmap.h"
#include "imaging/image_error.h"
#include "imaging/scratch_folder.h"
#include "studio/studio_error.h"
#include "studio/vector_files.h"
#include "studio/vector_shapes.h"

namespace lustrowidy {
namespace {

constexpr double kKappa = 0.5522847498307936;

PathSegment Line(double x, double y) {
  return {PathSegment::Kind::Line, {}, {}, {x, y}};
}
PathSegment Cubic(double x1, double y1, double x2, double y2, double x, double y) {
  return {PathSegment::Kind::Cubic, {x1, y1}, {x2, y2}, {x, y}};
}

VectorPath Circle(double cx, double cy, double r) {
  const double k = kKappa * r;
  return {{cx + r, cy},
          {Cubic(cx + r, cy + k, cx + k, cy + r, cx, cy + r),
           Cubic(cx - k, cy + r, cx - r, cy + k, cx - r, cy),
           Cubic(cx - r, cy - k, cx - k, cy - r, cx, cy - r),
           Cubic(cx + k, cy - r, cx + r, cy - k, cx + r, cy)},
          true};
}

// A 120 x 80 mm page: a horizontal line 10 mm below the top, an S curve, a circle and a
// triangle as the art; a cross and a label as the marks.
VectorPage SamplePage() {
  VectorPage page;
  page.widthMm = 120.0;
  page.heightMm = 80.0;
  VectorLayer art;
  art.name = "art";
  art.paths.push_back({{10, 10}, {Line(110, 10)}, false});
  art.paths.push_back({{10, 70}, {Cubic(40, 20, 80, 120, 110, 40)}, false});
  art.paths.push_back(Circle(60, 40, 15));
  art.paths.push_back({{20, 60}, {Line(40, 60), Line(30, 45)}, true});
  VectorLayer marks;
  marks.name = "marks";
  marks.grey = 128;
  marks.strokeWidthMm = 0.35;
  marks.paths.push_back({{55, 40}, {Line(65, 40)}, false});
  marks.paths.push_back({{60, 35}, {Line(60, 45)}, false});
  marks.texts.push_back({{60, 75}, 4.0, VectorText::Anchor::Middle, "A1 <&>"});
  page.layers = {art, marks};
  return page;
}

// Every point of the paths (cubics sampled densely) onto the raster.
void DrawExact(const std::vector<VectorPath>& paths, testing::PlotRaster& raster) {
  for (const VectorPath& path : paths) {
    PathPoint at = path.start;
    for (const PathSegment& s : path.segments) {
      if (s.kind == PathSegment::Kind::Line) {
        raster.line(at.x, at.y, s.end.x, s.end.y);
      } else {
        PathPoint previous = at;
        for (int k = 1; k <= 2000; ++k) {
          const PathPoint p = CubicPoint(at, s, k / 2000.0);
          raster.line(previous.x, previous.y, p.x, p.y);
          previous = p;
        }
      }
      at = s.end;
    }
    if (path.closed) raster.line(at.x, at.y, path.start.x, path.start.y);
  }
}

class VectorWritersTest : public testing::ScratchFolderTest {
 protected:
  std::string Text(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Command(const std::string& command) const {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, n);
    ::pclose(pipe);
    return out;
  }
};

// The SVG says its size in mm, its user units are mm (the view box is the page), each layer is a
// group an editor shows as a layer, texts are escaped; skipping the marks drops their group.
TEST_F(VectorWritersTest, SvgPageIsInMillimetresWithOneGroupPerLayer) {
  WriteVectorPages({SamplePage()}, PathOf("art.svg"));
  const std::string svg = Text("art.svg");
  EXPECT_NE(svg.find("width=\"120mm\" height=\"80mm\" viewBox=\"0 0 120 80\""), std::string::npos)
      << svg.substr(0, 400);
  EXPECT_NE(svg.find("<g id=\"art\" inkscape:groupmode=\"layer\" inkscape:label=\"art\""),
            std::string::npos);
  EXPECT_NE(svg.find("<g id=\"marks\" inkscape:groupmode=\"layer\" inkscape:label=\"marks\" "
                     "fill=\"none\" stroke=\"#808080\" stroke-width=\"0.35\""),
            std::string::npos);
  EXPECT_NE(svg.find("<path d=\"M10 10L110 10\"/>"), std::string::npos);
  EXPECT_NE(svg.find("<path d=\"M10 70C40 20 80 120 110 40\"/>"), std::string::npos);
  EXPECT_NE(svg.find(">A1 &lt;&amp;&gt;</text>"), std::string::npos);
  EXPECT_NE(svg.find("text-anchor=\"middle\""), std::string::npos);

  VectorWriteOptions options;
  options.skipLayers = {"marks"};
  options.textAsOutlines = true;
  WriteVectorPages({SamplePage()}, PathOf("cut.svg"), options);
  const std::string cut = Text("cut.svg");
  EXPECT_EQ(cut.find("marks"), std::string::npos);
  EXPECT_EQ(cut.find("<text"), std::string::npos);
  EXPECT_NE(cut.find("<g id=\"art\""), std::string::npos);
}

// Several pages: one SVG per page named -1, -2, ...; a PDF holds them all, each page's size in
// points exactly its millimetres (pdfinfo), qpdf finds nothing wrong, and the line drawn 10 mm
// below the top from 10 to 110 mm lies there when poppler renders the page at 10 pixels per mm.
TEST_F(VectorWritersTest, PdfPagesHaveTheirSizesInMillimetresAndLinesWhereTheySay) {
  VectorPage a4;
  a4.widthMm = 210.0;
  a4.heightMm = 297.0;
  a4.layers.push_back({"art", 0.5, 0, {{{10, 10}, {Line(200, 287)}, false}}, {}, {}});
  const std::vector<VectorPage> pages{a4, SamplePage()};
  EXPECT_EQ(WriteVectorPages(pages, PathOf("grid.svg")),
            (std::vector<std::string>{PathOf("grid-1.svg"), PathOf("grid-2.svg")}));
  EXPECT_NE(Text("grid-2.svg").find("width=\"120mm\""), std::string::npos);

  EXPECT_EQ(WriteVectorPages(pages, PathOf("grid.pdf")),
            std::vector<std::string>{PathOf("grid.pdf")});
  const std::string info = Command("pdfinfo -f 1 -l 2 '" + PathOf("grid.pdf") + "'");
  // "Page    1 size: 595.276 x 841.89 pts (A4)"
  std::map<int, std::pair<double, double>> sizes;
  for (std::size_t at = info.find("Page "); at != std::string::npos;
       at = info.find("Page ", at + 1)) {
    int page = 0;
    double w = 0.0, h = 0.0;
    if (std::sscanf(info.c_str() + at, "Page %d size: %lf x %lf pts", &page, &w, &h) == 3)
      sizes[page] = {w, h};
  }
  ASSERT_EQ(sizes.size(), 2u) << "pdfinfo (poppler-utils) missing or the PDF unreadable:\n" << info;
  for (int k = 1; k <= 2; ++k) {
    EXPECT_NEAR(sizes[k].first * 25.4 / 72, pages[k - 1].widthMm, 0.005) << k;
    EXPECT_NEAR(sizes[k].second * 25.4 / 72, pages[k - 1].heightMm, 0.005) << k;
  }
  EXPECT_EQ(std::system(("qpdf --check '" + PathOf("grid.pdf") + "' > /dev/null").c_str()), 0);
  // Each layer is optional content of its name, listed for viewers to show or hide; the sheet
  // asks to be printed at 100 %.
  const std::string pdf = Text("grid.pdf");
  std::string compact;  // without the spaces and line ends PDF may put between tokens
  std::copy_if(pdf.begin(), pdf.end(), std::back_inserter(compact),
               [](char c) { return c != ' ' && c != '\n' && c != '\r'; });
  const auto count = [&](const std::string& what) {
    int n = 0;
    for (std::size_t at = compact.find(what); at != std::string::npos;
         at = compact.find(what, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("/Type/OCG/Name(art)") + count("/Name(art)/Type/OCG"), 1);
  EXPECT_EQ(count("/Type/OCG/Name(marks)") + count("/Name(marks)/Type/OCG"), 1);
  EXPECT_EQ(count("/OCProperties"), 1);
  int members = 0;  // "/OC 28 0 R": a layer's drawing, in its group
  for (char digit = '0'; digit <= '9'; ++digit) members += count(std::string("/OC") + digit);
  EXPECT_EQ(members, 3);
  EXPECT_EQ(count("/PrintScaling/None"), 1);
  EXPECT_TRUE(pdf.starts_with("%PDF-1.6"));

  ASSERT_EQ(std::system(("pdftoppm -f 2 -l 2 -r 254 -gray -singlefile '" + PathOf("grid.pdf") +
                         "' '" + PathOf("page") + "'")
                            .c_str()),
            0);
  // A binary PGM: "P5\nW H\n255\n" then the rows.
  std::ifstream in(PathOf("page.pgm"), std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maximum = 0;
  in >> magic >> w >> h >> maximum;
  in.get();
  ASSERT_EQ(magic, "P5");
  // poppler rounds the page's pixels up.
  ASSERT_NEAR(w, 1200, 1);
  ASSERT_NEAR(h, 800, 1);
  std::vector<unsigned char> grey(static_cast<std::size_t>(w) * h);
  in.read(reinterpret_cast<char*>(grey.data()), static_cast<std::streamsize>(grey.size()));
  const auto darkest = [&](int x, int y0, int y1) {
    int least = 255;
    for (int y = y0; y <= y1; ++y)
      least = std::min<int>(least, grey[static_cast<std::size_t>(y) * w + x]);
    return least;
  };
  for (const int x : {120, 600, 1080}) {
    EXPECT_LT(darkest(x, 98, 102), 128) << x;  // the line, 10 mm down
    EXPECT_GT(darkest(x, 80, 92), 250) << x;   // clear paper a millimetre above it
  }
  EXPECT_GT(darkest(60, 98, 102), 250);  // nothing left of the line's start at 10 mm
}

// dxflib's own reader finds the units (mm), a layer per page layer, every path as a polyline in
// millimetres with y up from the bottom (the line 10 mm below the top of an 80 mm page at
// y = 70), the circle's flattened chords on its circle within the tolerance, and the label as a
// TEXT on the marks layer; skipped layers leave nothing.
struct DxfContent : DL_CreationAdapter {
  int insunits = -1;
  std::vector<std::string> layers;
  std::vector<std::string> textLayers;
  std::vector<std::string> texts;
  struct Polyline {
    std::string layer;
    bool closed = false;
    std::vector<PathPoint> points;
  };
  std::vector<Polyline> polylines;

  void setVariableInt(const std::string& name, int value, int) override {
    if (name == "$INSUNITS") insunits = value;
  }
  void addLayer(const DL_LayerData& data) override { layers.push_back(data.name); }
  void addPolyline(const DL_PolylineData& data) override {
    polylines.push_back({getAttributes().getLayer(), (data.flags & 1) != 0, {}});
  }
  void addVertex(const DL_VertexData& data) override {
    if (!polylines.empty()) polylines.back().points.push_back({data.x, data.y});
  }
  void addText(const DL_TextData& data) override {
    texts.push_back(data.text);
    textLayers.push_back(getAttributes().getLayer());
  }
};

TEST_F(VectorWritersTest, DxfIsInMillimetresWithLayersPolylinesAndTexts) {
  VectorWriteOptions options;
  options.flattenToleranceMm = 0.01;
  WriteVectorPages({SamplePage()}, PathOf("art.dxf"), options);
  DxfContent content;
  std::ifstream in(PathOf("art.dxf"));
  DL_Dxf dxf;
  ASSERT_TRUE(dxf.in(in, &content));
  EXPECT_EQ(content.insunits, 4);
  EXPECT_EQ(content.layers, (std::vector<std::string>{"0", "art", "marks"}));
  ASSERT_EQ(content.polylines.size(), 6u);
  const auto& line = content.polylines[0];
  EXPECT_EQ(line.layer, "art");
  ASSERT_EQ(line.points.size(), 2u);
  EXPECT_DOUBLE_EQ(line.points[0].x, 10.0);
  EXPECT_DOUBLE_EQ(line.points[0].y, 70.0);
  EXPECT_DOUBLE_EQ(line.points[1].x, 110.0);
  const auto& circle = content.polylines[2];
  EXPECT_TRUE(circle.closed);
  EXPECT_GT(circle.points.size(), 16u);
  EXPECT_LT(circle.points.size(), 400u);
  // The vertices lie on the curve; the chords between them stay within the tolerance of it
  // (their middles, where a chord is farthest), the four cubics' own 0.004 mm aside.
  for (std::size_t k = 0; k < circle.points.size(); ++k) {
    const PathPoint& p = circle.points[k];
    const PathPoint& q = circle.points[(k + 1) % circle.points.size()];
    EXPECT_NEAR(std::hypot(p.x - 60, p.y - 40), 15.0, 0.005) << k;
    EXPECT_NEAR(std::hypot((p.x + q.x) / 2 - 60, (p.y + q.y) / 2 - 40), 15.0, 0.015) << k;
  }
  EXPECT_EQ(content.polylines[3].points.size(), 3u);  // the triangle, closed by its flag
  EXPECT_TRUE(content.polylines[3].closed);
  EXPECT_EQ(content.polylines[4].layer, "marks");
  EXPECT_EQ(content.texts, std::vector<std::string>{"A1 <&>"});
  EXPECT_EQ(content.textLayers, std::vector<std::string>{"marks"});

  options.skipLayers = {"marks"};
  WriteVectorPages({SamplePage()}, PathOf("cut.dxf"), options);
  DxfContent cut;
  std::ifstream cutIn(PathOf("cut.dxf"));
  ASSERT_TRUE(dxf.in(cutIn, &cut));
  EXPECT_EQ(cut.polylines.size(), 4u);
  EXPECT_TRUE(cut.texts.empty());
  EXPECT_EQ(std::count(cut.layers.begin(), cut.layers.end(), "marks"), 0);
}

// The plotter simulator draws the pen-down moves of the program; they cover the exact paths and
// the label's letters (within a cell of 0.1 mm, both ways), with the pen commands given. Without
// the texts, no letter is drawn and a comment says which text was left out.
TEST_F(VectorWritersTest, GcodeDrawsThePathsAndTextsWithThePenCommandsGiven) {
  VectorWriteOptions options;
  options.penUp = "M5";
  options.penDown = "M3 S90";
  options.feedMmPerMinute = 2400;
  options.flattenToleranceMm = 0.01;
  const VectorPage page = SamplePage();
  WriteVectorPages({page}, PathOf("art.gcode"), options);
  const std::string program = Text("art.gcode");
  EXPECT_NE(program.find("F2400"), std::string::npos);

  testing::PlotRaster drawn(page.widthMm, page.heightMm, 0.1);
  const testing::PlotRun run = testing::SimulatePlot(program, "M5", "M3 S90", page.heightMm, drawn);
  ASSERT_TRUE(run.ok) << run.error;
  testing::PlotRaster exact(page.widthMm, page.heightMm, 0.1);
  for (const VectorLayer& layer : page.layers) {
    DrawExact(layer.paths, exact);
    for (const VectorText& text : layer.texts) DrawExact(TextOutlines(text), exact);
  }
  EXPECT_GT(exact.count(), 4000);
  EXPECT_EQ(drawn.strayFrom(exact, 1), 0);
  EXPECT_EQ(exact.strayFrom(drawn, 1), 0);

  options.gcodeTexts = false;
  options.skipLayers = {"art"};
  WriteVectorPages({page}, PathOf("marks.gcode"), options);
  const std::string marks = Text("marks.gcode");
  EXPECT_NE(marks.find("; text skipped: A1 <&>"), std::string::npos);
  testing::PlotRaster plain(page.widthMm, page.heightMm, 0.1);
  ASSERT_TRUE(testing::SimulatePlot(marks, "M5", "M3 S90", page.heightMm, plain).ok);
  testing::PlotRaster cross(page.widthMm, page.heightMm, 0.1);
  DrawExact(page.layers[1].paths, cross);
  EXPECT_EQ(plain.strayFrom(cross, 1), 0);
  EXPECT_EQ(cross.strayFrom(plain, 1), 0);
}

// A picture laid under the lines: in SVG a PNG data address over its rectangle with its
// opacity; in PDF drawn there (poppler's render at 10 pixels per mm shows its dark left half and
// its light right half inside the rectangle, paper around it); DXF and G-code leave it out.
TEST_F(VectorWritersTest, ImagesGoIntoSvgAndPdfOnly) {
  auto pixels = std::make_shared<Bitmap>(20, 10);  // its left half black
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) pixels->setPixel(x, y, clBlack);
  VectorPage page;
  page.widthMm = 60.0;
  page.heightMm = 40.0;
  VectorLayer photo;
  photo.name = "picture";
  photo.images.push_back({pixels, 10.0, 10.0, 40.0, 20.0, 0.5});
  photo.paths.push_back({{5, 5}, {Line(6, 6)}, false});
  page.layers = {photo};
  WriteVectorPages({page}, PathOf("photo.svg"));
  const std::string svg = Text("photo.svg");
  EXPECT_NE(svg.find("<image x=\"10\" y=\"10\" width=\"40\" height=\"20\" opacity=\"0.5\" "
                     "preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,iVBORw0KGgo"),
            std::string::npos)
      << svg;
  for (const char* name : {"photo.dxf", "photo.gcode"}) {
    WriteVectorPages({page}, PathOf(name));
    EXPECT_EQ(Text(name).find("image"), std::string::npos) << name;
  }

  page.layers[0].images[0].opacity = 1.0;
  WriteVectorPages({page}, PathOf("photo.pdf"));
  ASSERT_EQ(std::system(("pdftoppm -r 254 -gray -singlefile '" + PathOf("photo.pdf") + "' '" +
                         PathOf("photo") + "'")
                            .c_str()),
            0);
  std::ifstream in(PathOf("photo.pgm"), std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maximum = 0;
  in >> magic >> w >> h >> maximum;
  in.get();
  ASSERT_EQ(magic, "P5");
  std::vector<unsigned char> grey(static_cast<std::size_t>(w) * h);
  in.read(reinterpret_cast<char*>(grey.data()), static_cast<std::streamsize>(grey.size()));
  const auto at = [&](double xMm, double yMm) {
    return grey[static_cast<std::size_t>(yMm * 10) * w + static_cast<std::size_t>(xMm * 10)];
  };
  EXPECT_LT(at(20, 20), 64);    // the black half
  EXPECT_GT(at(40, 20), 192);   // the white one
  EXPECT_LT(at(28.5, 20), 64);  // on either side of the middle, 30 mm from the sheet's edge
  EXPECT_GT(at(31.5, 20), 192);
  EXPECT_LT(at(11, 11), 64);
  EXPECT_GT(at(8, 20), 250);   // paper left of the picture
  EXPECT_GT(at(20, 32), 250);  // and below it
}

// Refusals say what is wrong and leave no file; a failure on the second page of several leaves
// the first page's file as it was and no temporary behind.
TEST_F(VectorWritersTest, FailuresLeaveNoFileAndKeepOldOnes) {
  const auto message = [](auto&& write) {
    try {
      write();
    } catch (const std::exception& error) {
      return std::string(error.what());
    }
    return std::string("no failure");
  };
  EXPECT_EQ(message([&] { WriteVectorPages({SamplePage()}, PathOf("art.png")); }),
            "The line art file \"" + PathOf("art.png") +
                "\" needs the extension .svg, .pdf, .dxf or .gcode");
  EXPECT_EQ(message([&] { WriteVectorPages({}, PathOf("art.svg")); }), "There is no page to write");
  VectorPage empty;
  EXPECT_EQ(message([&] { WriteVectorPages({empty}, PathOf("art.pdf")); }),
            "A page of line art has no size (0 x 0 mm)");
  // A point too far out for a number in the file is refused, not written as garbage.
  VectorPage far = SamplePage();
  far.layers.front().paths.front().start.x = 1e100;
  EXPECT_NE(message([&] { WriteVectorPages({far}, PathOf("far.svg")); }).find("too large to write"),
            std::string::npos);
  EXPECT_NE(message([&] {
              WriteVectorPages({SamplePage()}, PathOf("missing/art.dxf"));
            }).find("Cannot create file"),
            std::string::npos);
  EXPECT_TRUE(Names().empty());

  for (const char* extension : {"svg", "gcode", "dxf"}) {
    SCOPED_TRACE(extension);
    const std::string first = std::string("out-1.") + extension;
    Write(first, {'o', 'l', 'd'});
    std::filesystem::create_directory(PathOf(std::string("out-2.") + extension));
    EXPECT_NE(
        message([&] {
          WriteVectorPages({SamplePage(), SamplePage()}, PathOf(std::string("out.") + extension));
        }).find("Cannot create file"),
        std::string::npos);
    EXPECT_EQ(Read(first), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(Names().size(), 2u) << ::testing::PrintToString(Names());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
  }
}

}  // namespace
}  // namespace lustrowidy
