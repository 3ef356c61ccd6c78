// The report beside a print: its fields, and its classic texts reproducing the eye's view when
// the print is opened as B2 in the document and the check view runs.
#include "studio/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "imaging/picture_file.h"
#include "imaging/scratch_folder.h"
#include "model/document.h"
#include "studio/make_print.h"
#include "studio/picture_sampler.h"
#include "studio/studio_scene.h"
#include "studio_fixtures.h"

namespace lustrowidy {
namespace {

class ReportTest : public testing::ScratchFolderTest {};

// Each mirror's print is made from a 320 by 240 picture, with marks off. The print is then
// reopened through the document's classic check view, and that view is compared pixel by pixel
// with the studio's own ray tracing and with the picture itself.
TEST_F(ReportTest, ClassicCheckViewOfThePrintShowsThePictureAtItsRectangle) {
  const Bitmap picture = SmoothPicture(320, 240);
  SavePictureToFile(picture, PathOf("picture.bmp"));
  const PictureSampler sampler(picture, 1);
  for (const StudioMirror kind : kEveryMirror) {
    const std::string name = StudioMirrorName(kind);
    SCOPED_TRACE(name);
    PrintJob job;
    job.setup = SmallSetup(kind);
    job.setup.marks = false;
    job.picture = PathOf("picture.bmp");
    job.print = PathOf(name + ".bmp");
    job.report = PathOf(name + ".json");
    // MakePrint writes both the print and the report into the scratch folder and returns the plan
    // it used, so the report's fields can be checked against that plan.
    const PrintPlan plan = MakePrint(job);

    std::ifstream file(job.report);
    // ordered_json keeps the keys in the order the file gives them, so the key list below checks
    // their order as written, not just which keys are present.
    const nlohmann::ordered_json report = nlohmann::ordered_json::parse(file);
    std::vector<std::string> keys;
    for (const auto& item : report.items()) keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"format", "print", "mirror", "classic", "picture_rect"}));
    EXPECT_EQ(report["format"], 1);
    EXPECT_EQ(report["print"]["width_px"], plan.width);
    EXPECT_EQ(report["print"]["height_px"], plan.height);
    EXPECT_EQ(report["print"]["dpi"], 40);
    // The paper size follows the plan's orientation: 210 by 297 when portrait, swapped to 297 by
    // 210 otherwise.
    EXPECT_EQ(report["print"]["paper_mm"],
              (plan.layout.orientation == Orientation::Portrait ? nlohmann::json{210, 297}
                                                                : nlohmann::json{297, 210}));
    EXPECT_EQ(report["mirror"]["kind"], name);
    EXPECT_DOUBLE_EQ(report["mirror"]["footprint_radius_px"].get<double>(), plan.footprintRadius);
    EXPECT_EQ(report["classic"]["mirror"], name);

    // The classic document is given the print as B2, the five scene texts from the report in the
    // order sphere, plane, camera, cylinder, cone, and the mirror selection named in the report;
    // nothing else is taken from the plan.
    Document document;
    document.OpenB2(job.print);
    const auto& classic = report["classic"];
    document.texts() = {classic["sphere"], classic["plane"], classic["camera"], classic["cylinder"],
                        classic["cone"]};
    document.mirrorSelection() =
        ClassicSelectionOf(*StudioMirrorNamed(classic["mirror"].get<std::string>()));
    PassObserver quiet;
    document.CheckView(quiet);
    const Bitmap& view = document.slotA2().bitmap;
    // The view must be as wide as the print, so that picture_rect's pixel coordinates index the
    // view and the print alike.
    ASSERT_EQ(view.width(), plan.width);

    // picture_rect holds x, y, width and height, in that order.
    const int x0 = report["picture_rect"][0];
    const int y0 = report["picture_rect"][1];
    const int w = report["picture_rect"][2];
    const int h = report["picture_rect"][3];
    Bitmap print;
    LoadPictureFromFile(print, job.print);
    const SceneParameters& scene = plan.geometry.scene;
    std::vector<int> errors;
    long same = 0;
    for (int i = y0; i < y0 + h; ++i) {
      for (int j = x0; j < x0 + w; ++j) {
        const TColor seen = view.pixel(j, i);
        // The studio's own eye: its ray through the pixel's centre, the print pixel it lands in.
        double x = 0.0;
        double y = 0.0;
        ViewToCamera(plan, j + 0.5, i + 0.5, x, y);
        const PlaneLanding landing = TraceEyeRay(plan.geometry, x, y);
        ASSERT_TRUE(landing.valid) << j << ", " << i;
        // The landing (u, v) is scaled by planeScale and shifted by half the print in integer
        // division: for a print 331 pixels wide, u = 0 falls in column floor(0 + 165) = 165.
        const int px = static_cast<int>(std::floor(scene.planeScale * landing.u + plan.width / 2));
        const int py = static_cast<int>(std::floor(scene.planeScale * landing.v + plan.height / 2));
        same += print.pixel(px, py) == seen ? 1 : 0;
        // What it shows: the picture, scaled to the rectangle.
        const Colour expected = sampler.sample((j + 0.5 - x0) * picture.width() / w,
                                               (i + 0.5 - y0) * picture.height() / h);
        errors.push_back(
            std::max({std::abs((seen & 0xFF) - static_cast<int>(expected.red)),
                      std::abs((seen >> 8 & 0xFF) - static_cast<int>(expected.green)),
                      std::abs((seen >> 16 & 0xFF) - static_cast<int>(expected.blue))}));
      }
    }
    EXPECT_EQ(same, static_cast<long>(w) * h) << "the classic view is the studio's, ray for ray";
    // Sorting lets fixed indices serve as percentiles: with 10000 errors, the median is
    // errors[5000] and the 95th percentile errors[9500].
    std::sort(errors.begin(), errors.end());
    EXPECT_LE(errors[errors.size() / 2], 3) << "median";
    EXPECT_LE(errors[errors.size() * 95 / 100], 12) << "95th percentile";
  }
}

TEST(ReportGeometryTest, PictureRectAndMirrorCentreAreExact) {
  // The report against the geometry its own classic texts give: the mirror's centre at its
  // place in millimetres, rays grazing the base of a tube or an apex-up cone landing on the
  // footprint's circle round it, and the picture's rectangle the largest whole-pixel one inside
  // the frame the layout checked, whose corner rays all land on the print.
  for (const StudioMirror kind : kEveryMirror) {
    for (const Fitting fitting : {Fitting::Fit, Fitting::Fill}) {
      SCOPED_TRACE(std::string(StudioMirrorName(kind)) +
                   (fitting == Fitting::Fit ? " fit" : " fill"));
      PrintSetup setup = SmallSetup(kind, 50);
      setup.fitting = fitting;
      const PrintPlan plan = PlanPrint(setup, 400, 300);
      // PrintReport returns the report as JSON text. Its classic texts are turned back into a
      // geometry that replaces the plan's own, so every ray below is traced through what the texts
      // say.
      const nlohmann::ordered_json report = nlohmann::ordered_json::parse(PrintReport(plan));
      const auto& classic = report["classic"];
      const SceneTexts texts{classic["sphere"], classic["plane"], classic["camera"],
                             classic["cylinder"], classic["cone"]};
      PrintPlan read = plan;
      read.geometry = GeometryFromTexts(texts, setup.mirror);

      // At 50 dpi there are 50 / 25.4, about 1.9685, pixels per millimetre: a centre 100 mm from
      // the edge lies at about 196.85 pixels.
      const double perMm = 50 / 25.4;
      const double cx = report["mirror"]["center_px"][0];
      const double cy = report["mirror"]["center_px"][1];
      const double r = report["mirror"]["footprint_radius_px"];
      EXPECT_NEAR(cx, plan.layout.mirrorCentreMm.x * perMm, 1e-3);
      EXPECT_NEAR(cy, plan.layout.mirrorCentreMm.y * perMm, 1e-3);
      EXPECT_NEAR(r, FootprintRadiusMm(setup.mirror) * perMm, 1e-3);
      if (kind == StudioMirror::Cylinder || kind == StudioMirror::ConeApexUp) {
        const double radius = setup.mirror.diameterMm / 2.0;
        for (const double degrees : {-40.0, 0.0, 40.0}) {
          const double a = degrees * std::numbers::pi / 180.0;
          // For a tube the radius is the same at any height. An apex-up cone narrows linearly from
          // its base to its apex, so at `up` its radius is radius * (1 - up / height), and the
          // 1e-9 keeps the point off the outside. With diameter 60 and height 60 that gives 30 *
          // (1 - 1e-3 / 60), about 29.9995.
          const double up = 1e-3;  // just above the base, where the mirror is this wide
          const double at = kind == StudioMirror::Cylinder
                                ? radius
                                : radius * (1.0 - up / setup.mirror.heightMm) - 1e-9;
          double x = 0.0;
          double y = 0.0;
          ASSERT_TRUE(ProjectToCamera(read.geometry,
                                      MakeVector(at * std::sin(a), up, -at * std::cos(a)), x, y));
          const PlaneLanding landing = TraceEyeRay(read.geometry, x, y);
          ASSERT_TRUE(landing.valid) << degrees;
          const PrintPoint p = RasterPoint(read, landing.u, landing.v);
          EXPECT_NEAR(p.x, cx + r * std::sin(a), 0.05) << degrees;
          EXPECT_NEAR(p.y, cy + r * std::cos(a), 0.05) << degrees;
        }
      }

      const int x0 = report["picture_rect"][0];
      const int y0 = report["picture_rect"][1];
      const int w = report["picture_rect"][2];
      const int h = report["picture_rect"][3];
      const double s2 = read.geometry.scene.cameraScale;
      const CameraRect& frame = plan.layout.picture;
      // The checked frame is in camera units. cameraScale turns it into pixels about the print's
      // middle, with y flipped, so the frame's top gives the smallest row.
      const double left = plan.width / 2 + s2 * frame.left;
      const double top = plan.height * 0.5 - s2 * frame.top;
      const double right = left + s2 * frame.width;
      const double bottom = top + s2 * frame.height;
      // These bounds require x0 to be the first whole pixel at or after the frame's left edge, and
      // x0 + w the last one at or before its right edge. For left 12.3 and right 150.8, x0 = 13
      // and w = 137; the rows follow the same rule.
      EXPECT_TRUE(x0 >= left - 1e-6 && x0 - 1 < left) << x0 << " " << left;
      EXPECT_TRUE(y0 >= top - 1e-6 && y0 - 1 < top) << y0 << " " << top;
      EXPECT_TRUE(x0 + w <= right + 1e-6 && x0 + w + 1 > right) << x0 + w << " " << right;
      EXPECT_TRUE(y0 + h <= bottom + 1e-6 && y0 + h + 1 > bottom) << y0 + h << " " << bottom;
      // Only a fitted picture must have all four corner rays land on the painted part of the
      // print, which is below drawHeight; a filled one is not checked here.
      if (fitting == Fitting::Fit) {
        for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
          const PrintPoint p = TraceViewPoint(read, x0 + dx * w, y0 + dy * h);
          ASSERT_TRUE(p.valid);
          EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < plan.width && p.y < plan.drawHeight);
        }
      }
    }
  }
}

}  // namespace
}  // namespace lustrowidy
