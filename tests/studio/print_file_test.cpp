// The files of a print: a PDF page of the sheet's size in points holding the raster, picture
// files carrying the resolution, and no file at all when anything is refused.
#include "studio/print_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "imaging/picture_file.h"
#include "imaging/scratch_folder.h"
#include "studio/make_print.h"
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
