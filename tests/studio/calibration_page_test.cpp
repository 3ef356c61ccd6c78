// The calibration page measured as a ruler would: its page size read back by pdfinfo, and its
// bars, squares and circles measured on a rendering at 10 pixels a millimetre.
#include "studio/calibration_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "imaging/picture_file.h"
#include "imaging/scratch_folder.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

// At 10 pixels a millimetre, the 100 mm bar spans 1000 pixels and an A4 page 2100 × 2970.
constexpr double kPerMm = 10.0;  // renderings at 254 dpi

// Returns the command's exit status, or -1 when it did not end by exiting.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Collects the command's standard output. If the pipe cannot be opened the text stays empty, which
// the later search for "Page size:" reports.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    ::pclose(pipe);
  }
  return text;
}

// Reads three bytes a pixel. A pixel is dark only when every channel is below 128.
bool Dark(const Bitmap& page, int x, int y) {
  const std::uint8_t* pixel = page.row(y) + 3 * static_cast<std::size_t>(x);
  return pixel[0] < 128 && pixel[1] < 128 && pixel[2] < 128;
}

// The length in pixels of the dark run through (x, y) along its row.
int DarkRun(const Bitmap& page, int x, int y) {
  // Grows the run left and right while the neighbour is dark, stopping at the page's edges.
  if (!Dark(page, x, y)) return 0;
  int first = x;
  int last = x;
  while (first > 0 && Dark(page, first - 1, y)) --first;
  while (last + 1 < page.width() && Dark(page, last + 1, y)) ++last;
  return last - first + 1;
}

// Measures a rendering of the page at kPerMm pixels a millimetre.
void ExpectTrueSizes(const Bitmap& page, const CalibrationLayout& layout) {
  // The rendering must be the paper's size to within a pixel, e.g. 2100 × 2970 for A4.
  ASSERT_NEAR(page.width(), layout.widthMm * kPerMm, 1.0);
  ASSERT_NEAR(page.height(), layout.heightMm * kPerMm, 1.0);
  const auto px = [](double mm) { return static_cast<int>(mm * kPerMm); };
  // 50 mm in from the bars' left end, which lies inside both the 100 mm and the 101.6 mm bar.
  const int middle = px(layout.barLeftMm + 50.0);
  EXPECT_NEAR(DarkRun(page, middle, px(layout.metricBarMm)), 100.0 * kPerMm, 1.5);
  // Four inches are 101.6 mm, so 1016 pixels, to within 1.5.
  EXPECT_NEAR(DarkRun(page, middle, px(layout.inchBarMm)), 101.6 * kPerMm, 1.5);
  // The first square is inked, the second not: a run of one square.
  const int squareRow = px(layout.squaresTopMm + kCalibrationSquareMm / 2.0);
  // 5 mm in from the left edge lands inside the first square, so the run must be one square's
  // width.
  EXPECT_NEAR(DarkRun(page, px(layout.squaresLeftMm + 5.0), squareRow),
              kCalibrationSquareMm * kPerMm, 1.5);
  // Each circle's outer edge lies at its radius from the cross: inked just inside it, paper
  // just outside.
  ASSERT_FALSE(layout.diametersMm.empty());
  EXPECT_EQ(layout.diametersMm.front(), kGaugeLeastMm);
  const int row = px(layout.gaugeYMm);
  for (const double diameter : layout.diametersMm) {
    SCOPED_TRACE(diameter);
    for (const int side : {-1, 1}) {
      // side -1 is the left edge and +1 the right. For a 20 mm circle the left check is inked at
      // centre − 9.9 mm and paper at centre − 10.15 mm.
      const double edge = layout.gaugeXMm + side * diameter / 2.0;
      EXPECT_TRUE(Dark(page, px(edge - side * 0.1), row)) << "inside";
      EXPECT_FALSE(Dark(page, px(edge + side * 0.15), row)) << "outside";
    }
  }
}

// The fixture supplies the scratch folder, PathOf for names in it and Names for what it holds.
class CalibrationPageTest : public testing::ScratchFolderTest {};

// For each paper, writes the PDF and reads its size back with pdfinfo in points, where 25.4/72
// turns 595.28 pt into 210 mm. It checks the file with qpdf and finds PrintScaling /None in the
// expanded objects, then renders it with pdftoppm at 254 dpi and measures it.
TEST_F(CalibrationPageTest, PdfIsThePaperAndItsBarsSquaresAndCirclesMeasureTrue) {
  const struct {
    const char* paper;
    double shortMm;
    double longMm;
    double largestCircle;
  } cases[] = {{"A4", 210, 297, 185}, {"Letter", 215.9, 279.4, 165}, {"150x200mm", 150, 200, 85}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.paper);
    const PaperSize paper = ParsePaper(row.paper);
    WriteCalibrationPage(PathOf("page.pdf"), paper, 300);
    const std::string info = Output("pdfinfo '" + PathOf("page.pdf") + "'");
    const std::size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << "pdfinfo (scripts/install-deps.sh test) is missing";
    double width = 0.0;
    double height = 0.0;
    // Parsing starts at "Page size:", so earlier lines of pdfinfo's output cannot match.
    ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf pts", &width, &height), 2);
    EXPECT_NEAR(width * 25.4 / 72, row.shortMm, 0.01);
    EXPECT_NEAR(height * 25.4 / 72, row.longMm, 0.01);
    EXPECT_EQ(Shell("qpdf --check '" + PathOf("page.pdf") + "' > /dev/null"), 0);
    const std::string pdf = Output("qpdf --qdf --object-streams=disable '" + PathOf("page.pdf") +
                                   "' - | grep -a PrintScaling");
    EXPECT_NE(pdf.find("/None"), std::string::npos) << "asks viewers for 100 %";
    // With -singlefile, pdftoppm adds no page number, so the output is page.png.
    ASSERT_EQ(Shell("pdftoppm -r 254 -png -singlefile '" + PathOf("page.pdf") + "' '" +
                    PathOf("page") + "'"),
              0);
    Bitmap page;
    LoadPictureFromFile(page, PathOf("page.png"));
    const CalibrationLayout layout = LayOutCalibrationPage(paper);
    EXPECT_EQ(layout.diametersMm.back(), row.largestCircle);
    ExpectTrueSizes(page, layout);
  }
}

TEST_F(CalibrationPageTest, PictureFileCarriesItsResolutionAndMeasuresTrue) {
  const PaperSize paper = ParsePaper("A4");
  // A picture file is written straight at 254 dpi, so it needs no rendering step, and its stored
  // resolution must read back as 254.
  WriteCalibrationPage(PathOf("page.png"), paper, 254);
  Bitmap page;
  LoadPictureFromFile(page, PathOf("page.png"));
  ASSERT_TRUE(page.resolution().has_value());
  EXPECT_NEAR(page.resolution()->xDpi, 254, 0.1);
  EXPECT_EQ(page.width(), 2100);
  EXPECT_EQ(page.height(), 2970);
  ExpectTrueSizes(page, LayOutCalibrationPage(paper));
}

// Each refusal throws a StudioError whose text must start with the expected message (rfind at 0),
// and the scratch folder must stay empty. 140 mm is narrower than the 145 mm the page needs.
TEST_F(CalibrationPageTest, RefusalsLeaveNoFile) {
  const struct {
    const char* name;
    const char* paper;
    const char* message;
  } cases[] = {
      {"small.pdf", "140x200",
       "The calibration page needs a sheet of at least 145 x 180 mm (its 4 in bar and a gauge), "
       "not 140 x 200 mm: choose a larger --paper"},
      {"page.txt", "A4", "The calibration page is written as .pdf"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    try {
      WriteCalibrationPage(PathOf(row.name), ParsePaper(row.paper), 300);
      ADD_FAILURE() << "written";
    } catch (const StudioError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(row.message, 0), 0u) << error.what();
    }
    EXPECT_TRUE(Names().empty());
  }
}

}  // namespace
}  // namespace lustrowidy
