// The files of a print: a PDF page of the sheet's size in points holding the raster, picture
// files carrying the resolution, and no file at all when anything is refused.
#include "studio/print_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <locale>
#include <stdexcept>
#include <vector>

#include "imaging/picture_file.h"
#include "imaging/scratch_folder.h"
#include "studio/make_print.h"
#include "studio/marks.h"
#include "studio/studio_error.h"
#include "studio_fixtures.h"

namespace lustrowidy {
namespace {

class PrintFileTest : public testing::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    SavePictureToFile(SmoothPicture(200, 150), PathOf("picture.bmp"));
  }
  PrintJob Job(const std::string& print) const {
    PrintJob job;
    job.setup = SmallSetup(StudioMirror::Cylinder);
    job.setup.sheet.paper = ParsePaper("A5");
    job.setup.sheet.orientation = Orientation::Portrait;
    job.picture = PathOf("picture.bmp");
    job.print = PathOf(print);
    return job;
  }
  std::string Text(const std::string& name) const {
    const Bytes bytes = Read(name);
    return {bytes.begin(), bytes.end()};
  }
};

// Runs a shell command; its exit status.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The dark run (any channel below half) through (x, y) of a picture: its first column and its
// length in pixels; length 0 where (x, y) is light.
struct DarkRun {
  int first = 0;
  int length = 0;
};
DarkRun DarkRunThrough(const Bitmap& picture, int x, int y) {
  const auto dark = [&](int column) {
    const std::uint8_t* pixel = picture.row(y) + 3 * static_cast<std::size_t>(column);
    return pixel[0] < 128 || pixel[1] < 128 || pixel[2] < 128;
  };
  if (x < 0 || x >= picture.width() || y < 0 || y >= picture.height() || !dark(x)) return {};
  int first = x;
  int last = x;
  while (first > 0 && dark(first - 1)) --first;
  while (last + 1 < picture.width() && dark(last + 1)) ++last;
  return {first, last - first + 1};
}

TEST_F(PrintFileTest, PdfPageIsTheSheetInPointsAndHoldsTheRaster) {
  const PrintPlan plan = MakePrint(Job("print.pdf"));
  const std::string pdf = Text("print.pdf");
  // The text after the first `key` in the file (std::regex trips GCC 12's warnings).
  const auto after = [&pdf](const std::string& key) {
    const std::size_t at = pdf.find(key);
    return at == std::string::npos ? std::string() : pdf.substr(at + key.size(), 80);
  };
  double pageWidth = 0.0;
  double pageHeight = 0.0;
  ASSERT_EQ(std::sscanf(after("/MediaBox").c_str(), " [ 0 0 %lf %lf ]", &pageWidth, &pageHeight),
            2);
  EXPECT_NEAR(pageWidth, 148 / 25.4 * 72, 1e-3);  // A5 portrait: 419.53 x 595.28 pt
  EXPECT_NEAR(pageHeight, 210 / 25.4 * 72, 1e-3);
  int imageWidth = 0;
  int imageHeight = 0;
  ASSERT_EQ(std::sscanf(after("/Width").c_str(), "%d", &imageWidth), 1);
  ASSERT_EQ(std::sscanf(after("/Height").c_str(), "%d", &imageHeight), 1);
  EXPECT_EQ(imageWidth, plan.width);
  EXPECT_EQ(imageHeight, plan.height);
  EXPECT_EQ(plan.width, 202);  // 128 mm at 40 dpi
}

// The PDF's drawing matrix puts every raster pixel where its millimetres say: pixel (i, j) at
// the margins' corner plus (i, j) / dpi inches, at two resolutions; the page asks viewers to
// print it at 100 %, qpdf finds nothing wrong with it, and poppler renders it as the raster.
TEST_F(PrintFileTest, PdfPlacesEachRasterPixelAtItsMillimetresAndPrintsAt100Percent) {
  for (const double dpi : {127.0, 300.0}) {
    SCOPED_TRACE(dpi);
    PrintJob job = Job("print.pdf");
    job.setup.dpi = dpi;
    const PrintPlan plan = MakePrint(job);
    const std::string pdf = Text("print.pdf");
    const std::size_t draw = pdf.find(" cm /Im0 Do");
    ASSERT_NE(draw, std::string::npos);
    double m[6] = {};
    const std::size_t start = pdf.rfind("q ", draw);
    ASSERT_EQ(std::sscanf(pdf.c_str() + start, "q %lf %lf %lf %lf %lf %lf cm", &m[0], &m[1], &m[2],
                          &m[3], &m[4], &m[5]),
              6);
    const double pageHeightMm = plan.layout.paperHeightMm;
    const double margin = plan.layout.marginMm;
    // The image's unit square: (u, v) = (i / W, 1 - j / H), its first row on top; PDF points
    // from the page's bottom-left corner.
    for (const auto& [i, j] : {std::pair{0, 0}, std::pair{plan.width, plan.height},
                               std::pair{plan.width / 3, plan.height / 2}}) {
      const double u = static_cast<double>(i) / plan.width;
      const double v = 1.0 - static_cast<double>(j) / plan.height;
      const double xMm = (m[0] * u + m[2] * v + m[4]) * 25.4 / 72;
      const double yMm = pageHeightMm - (m[1] * u + m[3] * v + m[5]) * 25.4 / 72;
      EXPECT_NEAR(xMm, margin + i * 25.4 / dpi, 0.1) << i << ", " << j;
      EXPECT_NEAR(yMm, margin + j * 25.4 / dpi, 0.1) << i << ", " << j;
    }
    const std::size_t scaling = pdf.find("/PrintScaling", pdf.find("/ViewerPreferences"));
    ASSERT_NE(scaling, std::string::npos);
    EXPECT_EQ(pdf.substr(pdf.find_first_not_of(" ", scaling + 13), 5), "/None");
    EXPECT_EQ(Shell("qpdf --check '" + PathOf("print.pdf") + "' > /dev/null"), 0)
        << "qpdf (scripts/install-deps.sh test) finds the PDF faulty or is missing";
    // Rendered at the print's resolution, the page shows the raster at the margins' corner:
    // the means of 10 x 10 blocks agree within a quarter of the range (poppler resamples by up
    // to a pixel, so edges differ: 25 and 33 here); a swapped colour channel differs by 160.
    ASSERT_EQ(Shell("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile '" +
                    PathOf("print.pdf") + "' '" + PathOf("page") + "'"),
              0)
        << "pdftoppm (scripts/install-deps.sh test) cannot render the PDF or is missing";
    Bitmap page;
    LoadPictureFromFile(page, PathOf("page.png"));
    Bitmap picture;
    LoadPictureFromFile(picture, job.picture);
    BitmapSink raster(plan.width, plan.height);
    RenderPrint(plan, picture, raster);
    const int offset = static_cast<int>(std::lround(margin * dpi / 25.4));
    int worst = 0;
    for (int by = 0; by + 10 <= plan.height; by += 10) {
      for (int bx = 0; bx + 10 <= plan.width; bx += 10) {
        for (int k = 0; k < 3; ++k) {
          int sum = 0;
          for (int y = by; y < by + 10; ++y) {
            for (int x = bx; x < bx + 10; ++x) {
              sum += raster.bitmap().row(y)[3 * x + k] - page.row(y + offset)[3 * (x + offset) + k];
            }
          }
          worst = std::max(worst, std::abs(sum) / 100);
        }
      }
    }
    EXPECT_LT(worst, 64) << "largest difference of a block's mean";
  }
}

// The PDF's image holds the raster to the pixel: its Flate data, compressed a group of rows at a
// time on several threads and joined into one stream, read back by poppler equals the PNG print
// of the same job, on one thread and on three (300 dpi: dozens of groups).
TEST_F(PrintFileTest, PdfImageIsTheRasterToThePixelOnAnyThreadCount) {
  PrintJob job = Job("print.png");
  job.setup.dpi = 300;
  MakePrint(job);
  Bitmap png;
  LoadPictureFromFile(png, PathOf("print.png"));
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    job.print = PathOf("print.pdf");
    RenderControl control;
    control.threads = threads;
    MakePrint(job, control);
    EXPECT_EQ(Shell("qpdf --check '" + PathOf("print.pdf") + "' > /dev/null"), 0)
        << "qpdf (scripts/install-deps.sh test) finds the PDF faulty or is missing";
    ASSERT_EQ(Shell("pdfimages -png '" + PathOf("print.pdf") + "' '" + PathOf("image") + "'"), 0)
        << "pdfimages (scripts/install-deps.sh test) cannot read the PDF or is missing";
    Bitmap image;
    LoadPictureFromFile(image, PathOf("image-000.png"));
    ASSERT_EQ(image.width(), png.width());
    ASSERT_EQ(image.height(), png.height());
    int differing = 0;
    for (int y = 0; y < png.height(); ++y) {
      differing += std::memcmp(image.row(y), png.row(y), 3 * std::size_t(png.width())) != 0;
    }
    EXPECT_EQ(differing, 0) << "rows that differ";
    std::filesystem::remove(PathOf("image-000.png"));
  }
}

// The page's numbers are written with full stops whatever the locale: the window runs in the
// user's, where Polish or German ones write decimal commas.
TEST_F(PrintFileTest, PdfIsTheSameInADecimalCommaLocale) {
  const auto drawing = [this] {
    const std::string pdf = Text("print.pdf");
    const std::size_t draw = pdf.find(" cm /Im0 Do");
    return draw == std::string::npos ? std::string() : pdf.substr(pdf.rfind("q ", draw), 80);
  };
  MakePrint(Job("print.pdf"));
  const std::string expected = drawing();
  ASSERT_NE(expected.find('.'), std::string::npos) << expected;
  const std::locale previous;
  try {
    std::locale::global(std::locale("pl_PL.UTF-8"));
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "no decimal-comma locale installed (scripts/install-deps.sh test makes one)";
  }
  try {
    MakePrint(Job("print.pdf"));
  } catch (...) {
    std::locale::global(previous);
    throw;
  }
  std::locale::global(previous);
  EXPECT_EQ(drawing(), expected);
  EXPECT_EQ(Shell("qpdf --check '" + PathOf("print.pdf") + "' > /dev/null"), 0);
}

// The scale bars are their true lengths in the raster's pixels (100 mm and 4 in, or shorter ones
// on a narrow sheet), lie on paper in the legend strip below the anamorphosis, and measure the
// same on the PDF page as poppler renders it, at 20 pixels per mm, within 0.1 mm: a sheet
// printed at 100 % can be checked with a ruler.
TEST_F(PrintFileTest, ScaleBarsMeasureTheirLengthOnTheRasterAndOnThePdfPage) {
  const struct {
    const char* paper;
    double dpi;
    double metricMm;
    double inchMm;
  } cases[] = {{"A5", 127, 100, 101.6}, {"A5", 300, 100, 101.6}, {"100x150", 127, 50, 50.8}};
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.paper) + " at " + std::to_string(row.dpi) + " dpi");
    PrintJob job = Job("print.pdf");
    job.setup.sheet.paper = ParsePaper(row.paper);
    job.setup.dpi = row.dpi;
    const PrintPlan plan = MakePrint(job);
    const MarksPainter marks(plan);
    EXPECT_NE(marks.legendText().find("print at 100 %"), std::string::npos) << marks.legendText();
    ASSERT_EQ(marks.scaleBars().size(), 2u);
    EXPECT_EQ(marks.scaleBars()[0].lengthMm, row.metricMm);
    EXPECT_EQ(marks.scaleBars()[1].lengthMm, row.inchMm);

    Bitmap picture;
    LoadPictureFromFile(picture, job.picture);
    BitmapSink raster(plan.width, plan.height);
    RenderPrint(plan, picture, raster);
    const double perMm = row.dpi / 25.4;
    const double pageMm = 20.0;  // the rendered page's pixels per mm
    const double margin = plan.layout.marginMm;
    const int top = static_cast<int>(std::floor((margin + plan.drawHeight / perMm) * pageMm));
    const int bottom = static_cast<int>(std::ceil((margin + plan.height / perMm) * pageMm));
    ASSERT_EQ(Shell("pdftoppm -r 508 -png -singlefile -y " + std::to_string(top) + " -H " +
                    std::to_string(bottom - top) + " -W 99999 '" + PathOf("print.pdf") + "' '" +
                    PathOf("strip") + "'"),
              0);
    Bitmap strip;
    LoadPictureFromFile(strip, PathOf("strip.png"));
    for (const ScaleBar& bar : marks.scaleBars()) {
      SCOPED_TRACE(bar.label);
      EXPECT_GT(bar.y - 2.0 * perMm, plan.drawHeight) << "in the legend strip";
      const DarkRun drawn = DarkRunThrough(raster.bitmap(), bar.x + bar.length / 2, bar.y);
      EXPECT_NEAR(drawn.length, bar.lengthMm * perMm, 1.0);
      for (int x = drawn.first; x < drawn.first + drawn.length; ++x) {
        ASSERT_TRUE(raster.paper(x, bar.y)) << "over the anamorphosis at " << x;
      }
      // The same bar on the page: where its pixels' millimetres say, as long as it says.
      const double middleMm = margin + (bar.x + bar.length / 2.0) / perMm;
      const double rowMm = margin + (bar.y + 0.5) / perMm;
      const DarkRun printed = DarkRunThrough(strip, static_cast<int>(middleMm * pageMm),
                                             static_cast<int>(rowMm * pageMm) - top);
      EXPECT_NEAR(printed.length / pageMm, bar.lengthMm, 0.1);
      EXPECT_NEAR(printed.first / pageMm, margin + drawn.first / perMm, 0.1);
    }
  }
}

// A printer that prints at P % of true size: the raster is made at 100 / P times the file's
// resolution, so the footprint measures 100 / P times as many pixels, the file still states the
// resolution asked for, the PDF's page is still the paper, and on it the 100 mm bar measures
// 100 / P times 100 mm: the printer's P % brings it to 100 mm.
TEST_F(PrintFileTest, ScaleCorrectionEnlargesThePrintByTheInverseOfThePrintersScale) {
  Bitmap white(160, 120);
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) white.setPixel(x, y, 0xffffff);
  }
  SavePictureToFile(white, PathOf("white.bmp"));  // all the ink is the marks'
  constexpr double kDpi = 127;
  double plainDiameter = 0.0;
  for (const double percent : {100.0, 98.5, 110.0}) {
    SCOPED_TRACE(percent);
    PrintJob job = Job("print.png");
    job.picture = PathOf("white.bmp");
    job.setup.dpi = kDpi;
    job.setup.scaleCorrectionPercent = percent;
    const PrintPlan plan = MakePrint(job);
    const double factor = 100.0 / percent;
    EXPECT_DOUBLE_EQ(FileDpi(plan), kDpi);
    Bitmap print;
    LoadPictureFromFile(print, PathOf("print.png"));
    ASSERT_TRUE(print.resolution().has_value());
    EXPECT_NEAR(print.resolution()->xDpi, kDpi, 0.01);
    // The footprint's outline across the row through its centre.
    const int row = static_cast<int>(plan.centreY);
    int left = -1;
    int right = -1;
    for (int x = 0; x < print.width(); ++x) {
      if (print.row(row)[3 * x] < 128) {
        if (left < 0) left = x;
        right = x;
      }
    }
    ASSERT_GE(left, 0);
    const double diameter = right - left + 1;
    if (percent == 100.0) {
      plainDiameter = diameter;
      EXPECT_NEAR(diameter, 50 * kDpi / 25.4, 1.0);
    } else {
      EXPECT_NEAR(diameter, plainDiameter * factor, 1.5);
    }
    const MarksPainter marks(plan);
    if (percent == 100.0) {
      EXPECT_EQ(marks.legendText().find("scaled"), std::string::npos) << marks.legendText();
    } else {
      EXPECT_NE(marks.legendText().find(ScaleCorrectionText(plan.setup)), std::string::npos)
          << marks.legendText();
    }

    job.print = PathOf("print.pdf");
    MakePrint(job);
    const std::string pdf = Text("print.pdf");
    double pageWidth = 0.0;
    double pageHeight = 0.0;
    ASSERT_EQ(std::sscanf(pdf.c_str() + pdf.find("/MediaBox") + 9, " [ 0 0 %lf %lf ]", &pageWidth,
                          &pageHeight),
              2);
    EXPECT_NEAR(pageWidth, 148 / 25.4 * 72, 1e-3);  // A5 portrait whatever the printer
    EXPECT_NEAR(pageHeight, 210 / 25.4 * 72, 1e-3);
    ASSERT_EQ(Shell("pdftoppm -r 508 -png -singlefile '" + PathOf("print.pdf") + "' '" +
                    PathOf("page") + "'"),
              0);
    Bitmap page;
    LoadPictureFromFile(page, PathOf("page.png"));
    const ScaleBar& bar = marks.scaleBars().at(0);
    ASSERT_EQ(bar.lengthMm, 100.0);
    // The bar's row on the page: the raster's pixels are 1 / kDpi inch on it.
    const double pageMm = 20.0;
    const double perFileMm = kDpi / 25.4;
    const double margin = 10.0;
    const DarkRun printed = DarkRunThrough(
        page, static_cast<int>((margin + (bar.x + bar.length / 2.0) / perFileMm) * pageMm),
        static_cast<int>((margin + (bar.y + 0.5) / perFileMm) * pageMm));
    EXPECT_NEAR(printed.length / pageMm, 100.0 * factor, 0.15);
  }
}

// Each picture format records the print's 40 dpi (BMP and PNG in whole pixels per metre, 1575,
// which reads back as 40.005) and, all but JPEG, the raster to the bit.
TEST_F(PrintFileTest, PictureFormatsCarryTheResolution) {
  const PrintPlan plan = MakePrint(Job("print.bmp"));
  Bitmap reference;
  LoadPictureFromFile(reference, PathOf("print.bmp"));
  for (const char* name : {"print.bmp", "print.png", "print.jpg", "print.tif", "print.webp"}) {
    SCOPED_TRACE(name);
    MakePrint(Job(name));
    Bitmap print;
    LoadPictureFromFile(print, PathOf(name));
    ASSERT_EQ(print.width(), plan.width);
    ASSERT_EQ(print.height(), plan.height);
    ASSERT_TRUE(print.resolution().has_value());
    EXPECT_NEAR(print.resolution()->xDpi, 40.0, 0.01);
    EXPECT_NEAR(print.resolution()->yDpi, 40.0, 0.01);
    if (std::string(name) != "print.jpg") {
      for (int y = 0; y < plan.height; ++y) {
        ASSERT_EQ(std::memcmp(print.row(y), reference.row(y), 3 * std::size_t(plan.width)), 0)
            << "row " << y;
      }
    }
  }
}

TEST_F(PrintFileTest, PreviewIsTheEyesViewAtItsSize) {
  PrintJob job = Job("print.bmp");
  job.preview = PathOf("preview.bmp");
  job.previewWidth = 160;
  job.previewHeight = 100;
  MakePrint(job);
  Bitmap preview;
  LoadPictureFromFile(preview, job.preview);
  EXPECT_EQ(preview.width(), 160);
  EXPECT_EQ(preview.height(), 100);
}

// One bar for the whole job: its total never changes, it never goes back, and it is full only
// at its last step, once the preview and the report are written.
TEST_F(PrintFileTest, ProgressCoversThePrintThePreviewAndTheReport) {
  PrintJob job = Job("print.bmp");
  job.preview = PathOf("preview.bmp");
  job.previewWidth = 160;
  job.previewHeight = 120;
  job.report = PathOf("print.json");
  struct Step {
    int done;
    int total;
    bool previewWritten;
    bool reportWritten;
  };
  std::vector<Step> steps;
  RenderControl control;
  control.progress = [&](int done, int total) {
    steps.push_back(
        {done, total, std::filesystem::exists(job.preview), std::filesystem::exists(job.report)});
  };
  MakePrint(job, control);
  ASSERT_GE(steps.size(), 3u);
  const int total = steps.front().total;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    EXPECT_EQ(steps[k].total, total);
    if (k > 0) {
      EXPECT_GE(steps[k].done, steps[k - 1].done);
    }
    EXPECT_EQ(steps[k].done == total, k + 1 == steps.size()) << "step " << k;
  }
  EXPECT_TRUE(steps.back().previewWritten);
  EXPECT_TRUE(steps.back().reportWritten);
}

TEST_F(PrintFileTest, RefusalsLeaveNoFile) {
  const struct {
    const char* name;
    std::function<void(PrintJob&)> change;
    const char* message;
  } cases[] = {
      {"unknown extension", [&](PrintJob& job) { job.print = PathOf("print.xyz"); },
       "A print is written as .pdf, .bmp"},
      {"preview not a picture", [&](PrintJob& job) { job.preview = PathOf("preview.txt"); },
       "--preview is a picture file"},
      {"same file twice", [&](PrintJob& job) { job.report = job.print; },
       "must be different files"},
      {"picture overwritten", [&](PrintJob& job) { job.print = job.picture; },
       "would replace the picture"},
      {"picture missing", [&](PrintJob& job) { job.picture = PathOf("missing.bmp"); },
       "Cannot open file"},
      {"picture over the budget", [](PrintJob& job) { job.maxPicturePixels = 200 * 150 - 1; },
       "is a BMP picture of 200 x 150 pixels, more than the 29999 pixels the memory of this "
       "machine allows"},
      {"bad setup", [](PrintJob& job) { job.setup.mirror.diameterMm = -1; },
       "--diameter must lie between 0.1 mm and 100 m (the mirror's diameter), not -1 mm"},
      {"preview size", [](PrintJob& job) { job.previewWidth = 0; },
       "--preview-size is 1 to 8000 pixels a side, not 0 x 900"},
      {"preview too large for its format",
       [&](PrintJob& job) {
         job.preview = PathOf("preview.webp");
         job.previewWidth = job.previewHeight = 8000;
       },
       "too large to save as WebP"},
      {"print too large for its format",
       [&](PrintJob& job) {
         job.print = PathOf("print.webp");
         job.setup.sheet.paper = ParsePaper("A1");
         job.setup.dpi = 600;
       },
       "WebP pictures are at most 16383 pixels"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    PrintJob job = Job("print.pdf");
    job.report = PathOf("report.json");
    job.preview = PathOf("preview.bmp");
    row.change(job);
    try {
      MakePrint(job);
      ADD_FAILURE() << "made";
    } catch (const std::exception& error) {
      EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos) << error.what();
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"picture.bmp"}) << "left behind";
  }
}

// A PDF page is written band by band as the print is rendered, so a PDF takes every raster the
// print takes: A0 at 600 dpi (535 megapixels within 10 mm margins) opens, and one dropped
// unfinished leaves no file.
TEST_F(PrintFileTest, PdfTakesAnA0PrintAt600DpiAndLeavesNoFileUnfinished) {
  PrintSetup setup = Job("print.pdf").setup;
  setup.sheet.paper = ParsePaper("A0");
  setup.dpi = 600;
  const PrintPlan plan = PlanPrint(setup, 200, 150);
  ASSERT_GT(std::int64_t{plan.width} * plan.height, std::int64_t{500} * 1000 * 1000);
  {
    const std::unique_ptr<PrintFile> file = OpenPrintFile(PathOf("print.pdf"), plan);
    std::vector<std::uint8_t> band(std::size_t(3) * plan.width * 2, 255);
    file->writeRows(0, band.data(), std::size_t(3) * plan.width, 2);
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"picture.bmp"}) << "left behind";
}

}  // namespace
}  // namespace lustrowidy
