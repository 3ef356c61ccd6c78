// The files of a print: a PDF page of the sheet's size in points holding the raster, picture
// files carrying the resolution, and no file at all when anything is refused.
#include "studio/print_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "imaging/picture_file.h"
#include "studio/make_print.h"
#include "studio/studio_error.h"
#include "studio_fixtures.h"

namespace lustrowidy {
namespace {

namespace fs = std::filesystem;

class PrintFileTest : public ::testing::Test {
 protected:
  PrintFileTest() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / (std::string("lustrowidy-studio-files-") + test->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    SavePictureToFile(SmoothPicture(200, 150), Path("picture.bmp"));
  }
  ~PrintFileTest() override { fs::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  PrintJob Job(const std::string& print) const {
    PrintJob job;
    job.setup = SmallSetup(StudioMirror::Cylinder);
    job.setup.sheet.paper = ParsePaper("A5");
    job.setup.sheet.orientation = Orientation::Portrait;
    job.picture = Path("picture.bmp");
    job.print = Path(print);
    return job;
  }
  std::string Bytes(const std::string& name) const {
    std::ifstream file(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  fs::path folder_;
};

TEST_F(PrintFileTest, PdfPageIsTheSheetInPointsAndHoldsTheRaster) {
  const PrintPlan plan = MakePrint(Job("print.pdf"));
  const std::string pdf = Bytes("print.pdf");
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
  const std::string bmp = Bytes("print.bmp");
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
  job.preview = Path("preview.bmp");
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
      {"unknown extension", [&](PrintJob& job) { job.print = Path("print.xyz"); },
       "A print is written as .pdf, .bmp"},
      {"preview not a picture", [&](PrintJob& job) { job.preview = Path("preview.txt"); },
       "--preview is a picture file"},
      {"same file twice", [&](PrintJob& job) { job.report = job.print; },
       "must be different files"},
      {"picture overwritten", [&](PrintJob& job) { job.print = job.picture; },
       "would replace the picture"},
      {"picture missing", [&](PrintJob& job) { job.picture = Path("missing.bmp"); },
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
    job.report = Path("report.json");
    job.preview = Path("preview.bmp");
    row.change(job);
    try {
      MakePrint(job);
      ADD_FAILURE() << "made";
    } catch (const std::exception& error) {
      EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos) << error.what();
    }
    for (const auto& entry : fs::directory_iterator(folder_)) {
      EXPECT_EQ(entry.path().filename(), "picture.bmp") << "left behind";
    }
  }
}

}  // namespace
}  // namespace lustrowidy
