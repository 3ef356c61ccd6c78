// The live studio's panes: their sizes, what they show, a bad setup's message and a stop
// request.
#include "studio/live_studio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stop_token>

#include "imaging/picture_file.h"
#include "studio/eye_view.h"
#include "studio/print_inverse.h"
#include "studio/print_plan.h"
#include "studio/print_renderer.h"
#include "studio/studio_error.h"
#include "studio_fixtures.h"

namespace lustrowidy {
namespace {

TEST(LiveStudioTest, PanesShowThePrintAndThePictureInTheMirror) {
  const Bitmap bitmap = SmoothPicture(400, 300);
  const StudioPicture picture(bitmap);
  for (const StudioMirror kind : kEveryMirror) {
    SCOPED_TRACE(StudioMirrorName(kind));
    const StudioPanes panes = RenderStudioPanes(DefaultSetup(kind), picture, 400, 300, 320, 240);
    if (const char* folder = std::getenv("LUSTROWIDY_SAVE_PANES")) {
      SavePictureToFile(panes.print,
                        std::string(folder) + "/print-" + StudioMirrorName(kind) + ".bmp");
      SavePictureToFile(panes.eye, std::string(folder) + "/eye-" + StudioMirrorName(kind) + ".bmp");
    }
    // The printable area as large as fits the pane.
    EXPECT_LE(panes.print.width(), 400);
    EXPECT_LE(panes.print.height(), 300);
    EXPECT_TRUE(panes.print.width() >= 399 || panes.print.height() >= 299);
    EXPECT_EQ(panes.eye.width(), 320);
    EXPECT_EQ(panes.eye.height(), 240);
    // The eye looks at the middle of the picture: the view's centre shows the picture's
    // centre, darkened a little by the mirror.
    const Colour centre = PictureSampler(bitmap, 1).sample(200, 150);
    const TColor seen = panes.eye.pixel(160, 120);
    EXPECT_NEAR(seen & 0xFF, 0.9 * centre.red, 12);
    EXPECT_NEAR(seen >> 8 & 0xFF, 0.9 * centre.green, 12);
    EXPECT_NEAR(seen >> 16 & 0xFF, 0.9 * centre.blue, 12);
  }
}

double Psnr(const Bitmap& a, const Bitmap& b) {
  double squares = 0.0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < 3 * a.width(); ++x) {
      const double d = static_cast<double>(a.row(y)[x]) - b.row(y)[x];
      squares += d * d;
    }
  }
  return 10.0 * std::log10(255.0 * 255.0 * 3.0 * a.width() * a.height() / std::max(squares, 1.0));
}

// Blocks a few view pixels wide with hard edges: what the pane's coarse raster of the print
// blurs, and the picture itself keeps.
Bitmap Blocks(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool dark = (x / 24 + y / 36) % 2 == 0;
      picture.setPixel(x, y, dark ? 0x302010 : 0xE0F0FF);
    }
  }
  return picture;
}

// The live eye's view is the exported print's: against an exact view (6 x 6 exact rays a pixel,
// reading the picture through the map of the print at the setup's resolution, turned round
// finely for the sheet seen directly, the rest of the sheet from that print), and far closer to
// it than the view traced onto the pane's raster.
TEST(LiveStudioTest, EyeViewIsAsSharpAsTheExactView) {
  const Bitmap bitmap = Blocks(600, 450);
  const StudioPicture picture(bitmap);
  PrintSetup setup = DefaultSetup(StudioMirror::Sphere);
  setup.dpi = 120.0;
  constexpr int kWidth = 200;
  constexpr int kHeight = 300;
  const StudioPanes panes = RenderStudioPanes(setup, picture, 240, 240, kWidth, kHeight);
  const PrintPlan exported =
      ResolvePlan(setup, panes.plan.layout, setup.dpi, bitmap.width(), bitmap.height());
  BitmapSink print(exported.width, exported.height);
  RenderPrint(exported, picture.sampler(), print);
  const PrintInverse inverse(exported, 1.0);
  const Bitmap exact = RenderEyeView(
      exported, {&print.bitmap(), 1, &picture.sampler(), &inverse, print.paperFlags().data()},
      kWidth, kHeight, {EyeViewMethod::kExact, 6, EyeViewFrame::kPicture});
  const Bitmap onRaster =
      RenderEyeView(panes.plan, {&panes.print, 1},
                    FrameEyeView(exported, kWidth, kHeight, EyeViewFrame::kPicture), kWidth,
                    kHeight, {EyeViewMethod::kExact, 1, EyeViewFrame::kPicture});
  const double live = Psnr(panes.eye, exact);
  const double raster = Psnr(onRaster, exact);
  // Hard-edged blocks: the edges' antialiasing and the marks read from the pane's raster keep
  // the live view some decibels from the exact one; the raster's blur costs far more.
  EXPECT_GT(live, 25.0) << "traced onto the pane's raster: " << raster << " dB";
  EXPECT_GT(live, raster + 4.0);
}

TEST(LiveStudioTest, BadSetupAndStopRequest) {
  const Bitmap bitmap = SmoothPicture(40, 30);
  const StudioPicture picture(bitmap);
  PrintSetup setup = DefaultSetup(StudioMirror::Sphere);
  setup.viewer.distanceMm = 5;
  EXPECT_THROW(RenderStudioPanes(setup, picture, 400, 300, 320, 240), StudioError);
  std::stop_source stop;
  stop.request_stop();
  EXPECT_THROW(RenderStudioPanes(DefaultSetup(StudioMirror::Sphere), picture, 400, 300, 320, 240,
                                 stop.get_token()),
               RenderCancelled);
}

}  // namespace
}  // namespace lustrowidy
