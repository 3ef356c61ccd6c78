// The report beside a print: its fields, and its classic texts reproducing the eye's view when
// the print is opened as B2 in the document and the check view runs.
#include "studio/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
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
    const PrintPlan plan = MakePrint(job);

    std::ifstream file(job.report);
    const nlohmann::ordered_json report = nlohmann::ordered_json::parse(file);
    std::vector<std::string> keys;
    for (const auto& item : report.items()) keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"format", "print", "mirror", "classic", "picture_rect"}));
    EXPECT_EQ(report["format"], 1);
    EXPECT_EQ(report["print"]["width_px"], plan.width);
    EXPECT_EQ(report["print"]["height_px"], plan.height);
    EXPECT_EQ(report["print"]["dpi"], 40);
    EXPECT_EQ(report["print"]["paper_mm"],
              (plan.layout.orientation == Orientation::Portrait ? nlohmann::json{210, 297}
                                                                : nlohmann::json{297, 210}));
    EXPECT_EQ(report["mirror"]["kind"], name);
    EXPECT_DOUBLE_EQ(report["mirror"]["footprint_radius_px"].get<double>(), plan.footprintRadius);
    EXPECT_EQ(report["classic"]["mirror"], name);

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
    ASSERT_EQ(view.width(), plan.width);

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
    std::sort(errors.begin(), errors.end());
    EXPECT_LE(errors[errors.size() / 2], 3) << "median";
    EXPECT_LE(errors[errors.size() * 95 / 100], 12) << "95th percentile";
  }
}

}  // namespace
}  // namespace lustrowidy
