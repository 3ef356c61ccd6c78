// The live studio's panes: their sizes, what they show, a bad setup's message and a stop
// request.
#include "studio/live_studio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stop_token>

#include "imaging/picture_file.h"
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
