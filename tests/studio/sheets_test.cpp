// A print on several sheets: the grid's search on hand-worked ink, the sheets that give the
// single print back byte for byte for every mirror, the report's sheet list, the registration
// crosses, and the PDF's pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "imaging/picture_file.h"
#include "imaging/scratch_folder.h"
#include "studio/make_print.h"
#include "studio/sheet_grid.h"
#include "studio/sheet_marks.h"
#include "studio/sheet_print.h"
#include "studio/studio_error.h"
#include "studio_fixtures.h"

namespace lustrowidy {
namespace {

// A plan of the given raster at 1 pixel a millimetre, on a sheet of that size.
PrintPlan BarePlan(int width, int height) {
  PrintPlan plan;
  plan.dpi = kMmPerInch;
  plan.width = width;
  plan.height = height;
  plan.layout.paperWidthMm = width;
  plan.layout.paperHeightMm = height;
  return plan;
}

// A mask at one cell a pixel with the given rectangles inked.
InkMask MaskWith(int width, int height, const std::vector<PixelRect>& blobs) {
  InkMask mask;
  mask.width = width;
  mask.height = height;
  mask.ink.assign(static_cast<std::size_t>(width) * height, 0);
  for (const PixelRect& blob : blobs) {
    for (int y = blob.y; y < blob.y + blob.height; ++y) {
      for (int x = blob.x; x < blob.x + blob.width; ++x) {
        mask.ink[static_cast<std::size_t>(y) * width + x] = 1;
      }
    }
  }
  return mask;
}

bool Inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// Sheets of 110 x 150 mm with 5 mm margins and 10 mm overlap at 1 pixel a millimetre: rasters of
// 100 x 140, cells of 90 x 130 standing, 130 x 90 lying.
TEST(SheetGridTest, SearchFindsTheFewestSheetsOnHandWorkedInk) {
  SheetSetup sheets;
  sheets.paper = ParsePaper("110x150");
  const struct {
    const char* name;
    std::vector<PixelRect> blobs;
    int count;  // sheets that hold the blobs, worked by hand
    Orientation orientation;
  } cases[] = {
      // Fits a standing cell (90 x 130) only.
      {"tall blob", {{150, 100, 80, 120}}, 1, Orientation::Portrait},
      // Fits a lying cell (130 x 90) only.
      {"wide blob", {{100, 150, 120, 80}}, 1, Orientation::Landscape},
      // 170 wide: two cells of either kind; standing, its 100 rows fit one row of cells.
      {"long band", {{60, 60, 170, 100}}, 2, Orientation::Portrait},
      // Two corners of the print: a cell each, the ones between left blank.
      {"far corners", {{0, 0, 10, 10}, {390, 390, 10, 10}}, 2, Orientation::Portrait},
      // 250 x 250: three by two standing cells (270 x 260) or two by three lying ones.
      {"square", {{75, 75, 250, 250}}, 6, Orientation::Portrait},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const PrintPlan plan = BarePlan(400, 400);
    const InkMask mask = MaskWith(400, 400, row.blobs);
    const SheetGrid grid = PlanSheets(plan, sheets, mask);
    EXPECT_EQ(static_cast<int>(grid.sheets.size()), row.count);
    if (row.count == 1) {
      EXPECT_EQ(grid.orientation, row.orientation);
    }
    EXPECT_EQ(grid.width, grid.orientation == Orientation::Portrait ? 100 : 140);
    EXPECT_EQ(grid.overlap, 10);
    EXPECT_EQ(grid.frameBefore + grid.frameAfter, 10);
    // Every blob lies whole in the printed sheets' cells, and every printed cell holds ink.
    for (const PixelRect& blob : row.blobs) {
      for (int y = blob.y; y < blob.y + blob.height; ++y) {
        for (int x = blob.x; x < blob.x + blob.width; ++x) {
          bool covered = false;
          for (const PlannedSheet& sheet : grid.sheets) {
            covered = covered || Inside({x, y, 1, 1}, sheet.piece);
          }
          ASSERT_TRUE(covered) << x << ", " << y;
        }
      }
    }
    std::set<std::string> names;
    int page = 2;
    for (const PlannedSheet& sheet : grid.sheets) {
      EXPECT_TRUE(mask.any(sheet.piece.x, sheet.piece.y, sheet.piece.x + sheet.piece.width,
                           sheet.piece.y + sheet.piece.height))
          << sheet.name << " holds no ink";
      EXPECT_TRUE(Inside(sheet.piece, grid.cell(sheet.row, sheet.column)));
      EXPECT_EQ(sheet.rect.width, grid.width);
      EXPECT_EQ(sheet.rect.x + grid.frameBefore, grid.cell(sheet.row, sheet.column).x);
      EXPECT_EQ(sheet.page, page++);
      EXPECT_EQ(sheet.name, SheetRowName(sheet.row) + std::to_string(sheet.column + 1));
      names.insert(sheet.name);
    }
    EXPECT_EQ(names.size(), grid.sheets.size());
  }
  // The far corners' grid spans the print; its first and last sheets are its corners.
  const SheetGrid corners = PlanSheets(BarePlan(400, 400), sheets,
                                       MaskWith(400, 400, {{0, 0, 10, 10}, {390, 390, 10, 10}}));
  EXPECT_EQ(corners.sheets.front().name, "A1");
  EXPECT_EQ(corners.sheets.back().name,
            SheetRowName(corners.rows - 1) + std::to_string(corners.columns));
  EXPECT_GT(corners.rows * corners.columns, 2);
}

TEST(SheetGridTest, RowNamesRunPastZ) {
  EXPECT_EQ(SheetRowName(0), "A");
  EXPECT_EQ(SheetRowName(25), "Z");
  EXPECT_EQ(SheetRowName(26), "AA");
  EXPECT_EQ(SheetRowName(27), "AB");
}

TEST(SheetGridTest, SheetsSmallerThanTheirMarginsOrOverlapAreRefused) {
  const struct {
    const char* paper;
    double overlap;
    double margin;
    const char* message;
  } cases[] = {
      {"A4", 195.0, 5.0,
       "--overlap 195 mm is larger than the A4 sheets allow: their printable area is 200 x 287 "
       "mm, and each sheet must reach at least 10 mm past its neighbour; make it at most 190 mm"},
      {"A4", 10.0, 110.0,
       "--sheet-margin 110 mm on both sides leaves nothing of the 210 mm side of the A4 sheets: "
       "make it at most 100 mm"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.message);
    SheetSetup sheets{ParsePaper(row.paper), row.overlap, row.margin};
    try {
      CheckSheetSetup(sheets);
      ADD_FAILURE() << "accepted";
    } catch (const StudioError& error) {
      EXPECT_EQ(std::string(error.what()), row.message);
    }
  }
  EXPECT_NO_THROW(CheckSheetSetup({ParsePaper("A4"), 190.0, 5.0}));
}

class SheetPrintTest : public testing::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    SavePictureToFile(SmoothPicture(160, 120), PathOf("picture.bmp"));
  }
  PrintJob Job(StudioMirror kind, const std::string& print) const {
    PrintJob job;
    job.setup = SmallSetup(kind, 30.0);
    job.picture = PathOf("picture.bmp");
    job.print = PathOf(print);
    return job;
  }
  nlohmann::json Json(const std::string& name) const {
    const Bytes bytes = Read(name);
    return nlohmann::json::parse(std::string(bytes.begin(), bytes.end()));
  }
};

// Each mirror's print, cut into 90 x 110 mm sheets written as PNG files: the pieces the report
// gives, cut from the sheets and put together on white, are the single print byte for byte, and
// two neighbours print each registration cross they share on the same pixels of the print.
TEST_F(SheetPrintTest, SheetsGiveTheSinglePrintBackByteForByte) {
  for (const StudioMirror kind : kEveryMirror) {
    SCOPED_TRACE(StudioMirrorName(kind));
    const PrintPlan single = MakePrint(Job(kind, "single.png"));
    Bitmap whole;
    LoadPictureFromFile(whole, PathOf("single.png"));

    PrintJob job = Job(kind, "poster.png");
    job.sheets = SheetSetup{ParsePaper("90x110"), 10.0, 5.0};
    job.report = PathOf("poster.json");
    SheetGrid grid;
    const PrintPlan plan = MakePrint(job, {}, &grid);
    ASSERT_EQ(plan.width, single.width);
    ASSERT_GE(grid.sheets.size(), 2u);
    const nlohmann::json report = Json("poster.json");
    EXPECT_EQ(report["format"], 2);
    EXPECT_EQ(report["print"]["width_px"], plan.width);
    EXPECT_EQ(report["classic"]["mirror"], StudioMirrorName(kind));
    const nlohmann::json& sheets = report["sheets"];
    ASSERT_EQ(sheets["list"].size(), grid.sheets.size());
    EXPECT_EQ(sheets["assembly_file"], "poster-assembly.png");
    EXPECT_TRUE(std::filesystem::exists(PathOf("poster-assembly.png")));

    Bitmap assembled(plan.width, plan.height);
    std::map<std::pair<int, int>, int> crosses;  // on the whole print: how many sheets draw it
    const SheetMarks marks(grid);
    int page = 2;
    int index = 0;
    for (const nlohmann::json& item : sheets["list"]) {
      const std::string name = item["name"];
      SCOPED_TRACE(name);
      EXPECT_EQ(item["page"], page++);
      EXPECT_EQ(item["file"], "poster-" + name + ".png");
      Bitmap sheet;
      LoadPictureFromFile(sheet, PathOf(item["file"]));
      ASSERT_EQ(sheet.width(), sheets["sheet_px"][0]);
      ASSERT_EQ(sheet.height(), sheets["sheet_px"][1]);
      const int rx = item["rect_px"][0];
      const int ry = item["rect_px"][1];
      const int px = item["piece_px"][0];
      const int py = item["piece_px"][1];
      const int pw = item["piece_px"][2];
      const int ph = item["piece_px"][3];
      EXPECT_NEAR(item["rect_mm"][0].get<double>(), rx * 25.4 / plan.dpi, 1e-3);
      for (int y = py; y < py + ph; ++y) {
        std::copy_n(sheet.row(y - ry) + 3 * (px - rx), 3 * pw, assembled.row(y) + 3 * px);
      }
      // The crosses: dark on the sheet where both arms meet their centre.
      const std::vector<RegistrationCross> own = marks.crosses(index++);
      ASSERT_EQ(item["crosses_px"].size(), own.size());
      for (std::size_t k = 0; k < own.size(); ++k) {
        EXPECT_EQ(item["crosses_px"][k][0], rx + own[k].x);
        EXPECT_EQ(item["crosses_px"][k][1], ry + own[k].y);
      }
      for (const RegistrationCross& cross : own) {
        ++crosses[{rx + cross.x, ry + cross.y}];
        const std::uint8_t* centre = sheet.row(cross.y) + 3 * (cross.x - 1);
        EXPECT_LT(centre[0] + centre[1] + centre[2], 3 * 64) << cross.x << ", " << cross.y;
      }
    }
    for (int y = 0; y < plan.height; ++y) {
      ASSERT_EQ(std::memcmp(assembled.row(y), whole.row(y), 3 * plan.width), 0) << "row " << y;
    }
    for (const auto& [at, count] : crosses) {
      EXPECT_EQ(count, 2) << "cross at " << at.first << ", " << at.second;
    }
  }
}

// The PDF: the assembly page and a page a sheet, each the printer's paper in points, with the
// sheet's raster at its resolution inside the margins; qpdf finds nothing wrong.
TEST_F(SheetPrintTest, PdfHasAPageASheetOfThePrintersPaper) {
  PrintJob job = Job(StudioMirror::Cylinder, "poster.pdf");
  job.sheets = SheetSetup{ParsePaper("100x130"), 8.0, 4.0};
  SheetGrid grid;
  const PrintPlan plan = MakePrint(job, {}, &grid);
  const Bytes bytes = Read("poster.pdf");
  const std::string pdf(bytes.begin(), bytes.end());
  std::vector<std::pair<double, double>> pages;
  for (std::size_t at = pdf.find("/MediaBox"); at != std::string::npos;
       at = pdf.find("/MediaBox", at + 1)) {
    double width = 0.0;
    double height = 0.0;
    ASSERT_EQ(std::sscanf(pdf.c_str() + at, "/MediaBox [ 0 0 %lf %lf ]", &width, &height), 2);
    pages.emplace_back(width, height);
  }
  ASSERT_EQ(pages.size(), grid.sheets.size() + 1);
  for (const auto& [width, height] : pages) {
    EXPECT_NEAR(std::min(width, height), 100 / 25.4 * 72, 1e-3);
    EXPECT_NEAR(std::max(width, height), 130 / 25.4 * 72, 1e-3);
  }
  // Each sheet's drawing: the raster's size at dpi, its top-left corner at the margins.
  const double w = grid.width * 72.0 / plan.dpi;
  const double h = grid.height * 72.0 / plan.dpi;
  int drawn = 0;
  for (std::size_t at = pdf.find(" cm /Im0 Do"); at != std::string::npos;
       at = pdf.find(" cm /Im0 Do", at + 1)) {
    double m[6] = {};
    ASSERT_EQ(std::sscanf(pdf.c_str() + pdf.rfind("q ", at), "q %lf %lf %lf %lf %lf %lf", &m[0],
                          &m[1], &m[2], &m[3], &m[4], &m[5]),
              6);
    EXPECT_NEAR(m[4], 4 / 25.4 * 72, 1e-3);
    if (std::fabs(m[0] - w) < 1e-3) {
      ++drawn;
      EXPECT_NEAR(m[3], h, 1e-3);
      EXPECT_NEAR(m[5] + h, (grid.paperHeightMm - 4) / 25.4 * 72, 1e-3);
    }
  }
  const AssemblySize assembly = AssemblyPageSize(plan, grid);
  const bool alike = assembly.width == grid.width && assembly.height == grid.height;
  EXPECT_EQ(drawn, static_cast<int>(grid.sheets.size()) + (alike ? 1 : 0));
  EXPECT_EQ(std::system(("qpdf --check '" + PathOf("poster.pdf") + "' > /dev/null").c_str()), 0);
}

}  // namespace
}  // namespace lustrowidy
