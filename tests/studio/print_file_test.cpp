// The files of a print: a PDF page of the sheet's size in points holding the raster, picture
// files carrying the resolution, and no file at all when anything is refused.
#include "studio/print_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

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
  std::smatch page;
  ASSERT_TRUE(
      std::regex_search(pdf, page, std::regex(R"(/MediaBox \[ 0 0 ([0-9.]+) ([0-9.]+) \])")));
  EXPECT_NEAR(std::stod(page[1]), 148 / 25.4 * 72, 1e-3);  // A5 portrait: 419.53 x 595.28 pt
  EXPECT_NEAR(std::stod(page[2]), 210 / 25.4 * 72, 1e-3);
  std::smatch image;
  ASSERT_TRUE(std::regex_search(pdf, image, std::regex(R"(/Width (\d+)\s*/Height (\d+))")));
  EXPECT_EQ(std::stoi(image[1]), plan.width);
  EXPECT_EQ(std::stoi(image[2]), plan.height);
  EXPECT_EQ(plan.width, 202);  // 128 mm at 40 dpi
}

TEST_F(PrintFileTest, BmpCarriesTheResolution) {
  const PrintPlan plan = MakePrint(Job("print.bmp"));
  const std::string bmp = Text("print.bmp");
  auto u32 = [&bmp](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 3])) << 24;
  };
  EXPECT_EQ(u32(18), static_cast<std::uint32_t>(plan.width));
  EXPECT_EQ(u32(38), 1575u);  // 40 dpi in pixels per metre, across and down
  EXPECT_EQ(u32(42), 1575u);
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
      {"bad setup", [](PrintJob& job) { job.setup.mirror.diameterMm = -1; },
       "--diameter must be greater than 0"},
      {"PDF too large",
       [](PrintJob& job) {
         job.setup.sheet.paper = ParsePaper("A0");
         job.setup.dpi = 600;
       },
       "A PDF print holds at most 160 megapixels"},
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

}  // namespace
}  // namespace lustrowidy
