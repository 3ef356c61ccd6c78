// The eye's view: its interpolated pixels against exact rays, its framing of the whole mirror,
// its independence of the thread count and a stop request.
#include "studio/eye_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stop_token>
#include <string>
#include <vector>

#include "studio/picture_sampler.h"
#include "studio/print_inverse.h"
#include "studio/print_renderer.h"
#include "studio/studio_error.h"
#include "studio/studio_scene.h"
#include "studio_fixtures.h"

namespace lustrowidy {
namespace {

// Soft waves across and down of a few pixels' period, different in each channel: a landing
// that strays by a fraction of a period changes the colour it reads.
Bitmap WavePicture(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int red = static_cast<int>(127.5 + 127.5 * std::sin(x * 0.45));
      const int green = static_cast<int>(127.5 + 127.5 * std::sin(y * 0.45));
      const int blue = static_cast<int>(127.5 + 127.5 * std::sin((x + y) * 0.3));
      picture.setPixel(x, y, red | green << 8 | blue << 16);
    }
  }
  return picture;
}

struct Difference {
  double mean = 0.0;   // mean absolute difference per channel
  double large = 0.0;  // the share of pixels with a channel more than 24 apart
};

Difference Compare(const Bitmap& a, const Bitmap& b) {
  double sum = 0.0;
  long large = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      bool far = false;
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(a.row(y)[3 * x + c] - b.row(y)[3 * x + c]);
        sum += d;
        far = far || d > 24;
      }
      large += far ? 1 : 0;
    }
  }
  const double pixels = static_cast<double>(a.width()) * a.height();
  return {sum / (3.0 * pixels), static_cast<double>(large) / pixels};
}

class EyeViewTest : public testing::TestWithParam<StudioMirror> {
 protected:
  void SetUp() override {
    plan_ = PlanPrint(SmallSetup(GetParam(), 100.0), 240, 180);
    BitmapSink sink(plan_.width, plan_.height);
    RenderPrint(plan_, WavePicture(240, 180), sink);
    print_ = std::move(sink.bitmap());
    paper_ = sink.paperFlags();
  }
  Bitmap View(EyeViewMethod method, int samples, EyeViewFrame frame, int threads = 0,
              int width = 200, int height = 150) const {
    return RenderEyeView(plan_, {&print_, 1}, width, height, {method, samples, frame}, threads);
  }

  PrintPlan plan_;
  Bitmap print_;
  std::vector<std::uint8_t> paper_;
};

// The adaptive view interpolates most of its pixels between exact rays eight pixels apart; it
// must show what many exact rays a pixel show, whether it reads the print's raster or the picture
// itself through the print's map (the live pane's view).
TEST_P(EyeViewTest, InterpolatedPixelsShowWhatExactRaysShow) {
  const Bitmap picture = WavePicture(240, 180);
  const PictureSampler sampler(picture, 8);
  const PrintInverse inverse(plan_, 1.0);
  for (const EyeViewFrame frame : {EyeViewFrame::kMirror, EyeViewFrame::kPicture}) {
    SCOPED_TRACE(frame == EyeViewFrame::kMirror ? "the whole mirror" : "the picture");
    const Difference adaptive =
        Compare(View(EyeViewMethod::kAdaptive, 3, frame), View(EyeViewMethod::kExact, 6, frame));
    EXPECT_LT(adaptive.mean, 1.5);
    EXPECT_LT(adaptive.large, 0.015);
    const PrintPicture straight{&print_, 1, &sampler, &inverse, paper_.data()};
    const Difference read =
        Compare(RenderEyeView(plan_, straight, 200, 150, {EyeViewMethod::kAdaptive, 3, frame}),
                RenderEyeView(plan_, straight, 200, 150, {EyeViewMethod::kExact, 12, frame}));
    // The picture shows small in the whole mirror: the halved copies' means and the exact
    // rays' point samples of it differ a little more than the print's.
    EXPECT_LT(read.mean, 2.5);
    EXPECT_LT(read.large, 0.025);
  }
}

// The preview's framing: no ray along the view's edges meets the mirror, and the mirror spans
// most of the view's width or height.
TEST_P(EyeViewTest, MirrorFramingShowsTheWholeMirrorLarge) {
  constexpr int kWidth = 1200;
  constexpr int kHeight = 900;
  const EyeViewFraming framing = FrameEyeView(plan_, kWidth, kHeight, EyeViewFrame::kMirror);
  const auto meets = [&](double column, double row) {
    const Vector3 direction = EyeRayDirection(
        plan_.geometry, framing.centreX + (column - framing.originColumn) / framing.scale,
        framing.centreY + (framing.originRow - row) / framing.scale);
    return MirrorHitOf(plan_.geometry, direction).found;
  };
  int left = kWidth;
  int right = -1;
  int top = kHeight;
  int bottom = -1;
  for (int row = 0; row < kHeight; row += 3) {
    for (int column = 0; column < kWidth; column += 3) {
      if (!meets(column + 0.5, row + 0.5)) continue;
      left = std::min(left, column);
      right = std::max(right, column);
      top = std::min(top, row);
      bottom = std::max(bottom, row);
    }
  }
  // Some of the sheet round the mirror on every side, and the mirror large in the view.
  EXPECT_GE(left, kWidth / 20);
  EXPECT_LE(right, kWidth - kWidth / 20);
  EXPECT_GE(top, kHeight / 20);
  EXPECT_LE(bottom, kHeight - kHeight / 20);
  EXPECT_TRUE(right - left >= 0.55 * kWidth || bottom - top >= 0.55 * kHeight)
      << left << ".." << right << " x " << top << ".." << bottom;
}

TEST_P(EyeViewTest, SameOnOneThreadAsOnTwoAndStops) {
  for (const EyeViewMethod method : {EyeViewMethod::kAdaptive, EyeViewMethod::kExact}) {
    const Bitmap one = View(method, 2, EyeViewFrame::kMirror, 1);
    const Bitmap two = View(method, 2, EyeViewFrame::kMirror, 2);
    for (int y = 0; y < one.height(); ++y) {
      ASSERT_EQ(std::memcmp(one.row(y), two.row(y), 3 * static_cast<std::size_t>(one.width())), 0)
          << "row " << y;
    }
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(RenderEyeView(plan_, {&print_, 1}, 200, 150, {method, 2, EyeViewFrame::kMirror}, 2,
                               stop.get_token()),
                 RenderCancelled);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMirror, EyeViewTest, testing::ValuesIn(kEveryMirror),
                         [](const testing::TestParamInfo<StudioMirror>& info) {
                           std::string name = StudioMirrorName(info.param);
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

}  // namespace
}  // namespace lustrowidy
