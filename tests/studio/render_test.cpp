// Prints against the brute-force ideal on small prints of every mirror; the same print on any
// number of threads; a stop request; the marks where they belong and nowhere else.
#include <gtest/gtest.h>

#include <cmath>
#include <stop_token>

#include "studio/ideal_print.h"
#include "studio/print_renderer.h"
#include "studio/studio_error.h"
#include "studio_fixtures.h"

namespace lustrowidy {
namespace {

Bitmap Render(const PrintPlan& plan, const Bitmap& picture, int threads = 0) {
  BitmapSink sink(plan.width, plan.height);
  RenderControl control;
  control.threads = threads;
  RenderPrint(plan, picture, sink, control);
  return std::move(sink.bitmap());
}

TEST(RenderTest, EveryMirrorsPrintIsCloseToTheIdealAndHasNoHoles) {
  const Bitmap picture = SmoothPicture(320, 240);  // to the raster as 4000 x 3000 is at 300 dpi
  for (const StudioMirror kind : kEveryMirror) {
    SCOPED_TRACE(StudioMirrorName(kind));
    const PrintPlan plan = PlanPrint(SmallSetup(kind, 24), picture.width(), picture.height());
    BitmapSink sink(plan.width, plan.height);
    RenderPrint(plan, picture, sink);
    const IdealPrint ideal = RenderIdealPrint(plan, picture, 4, 4.0, 64);
    double squares = 0.0;
    long shown = 0;
    long holes = 0;
    for (int y = 0; y < plan.height; ++y) {
      for (int x = 0; x < plan.width; ++x) {
        if (!ideal.shown(x, y)) continue;
        ++shown;
        if (sink.paper(x, y)) ++holes;
        for (int c = 0; c < 3; ++c) {
          const double d = sink.bitmap().row(y)[3 * x + c] - ideal.colour(x, y, c);
          squares += d * d;
        }
      }
    }
    const double psnr = 10 * std::log10(255.0 * 255.0 * 3 * shown / squares);
    EXPECT_GT(shown, 5000);
    EXPECT_EQ(holes, 0);
    EXPECT_GE(psnr, 40.0);
  }
}

TEST(RenderTest, NoPaperWhereARayOfThePictureLandsFitOrFill) {
  // An independent check of the whole print at 100 dpi, where thin mesh triangles and the edge
  // of what the mirror shows left paper-white teeth and dots: the ray through one point of
  // every view pixel of the picture's rectangle (alternating between two places in the pixel)
  // lands in a pixel the print paints.
  const Bitmap picture = SmoothPicture(320, 240);
  for (const StudioMirror kind : kEveryMirror) {
    for (const Fitting fitting : {Fitting::Fit, Fitting::Fill}) {
      SCOPED_TRACE(std::string(StudioMirrorName(kind)) +
                   (fitting == Fitting::Fit ? " fit" : " fill"));
      PrintSetup setup = SmallSetup(kind, 100);
      setup.marks = false;
      setup.fitting = fitting;
      const PrintPlan plan = PlanPrint(setup, picture.width(), picture.height());
      BitmapSink sink(plan.width, plan.height);
      RenderPrint(plan, picture, sink);
      const PixelRect& rect = plan.pictureRect;
      long landed = 0;
      long holes = 0;
      for (int i = 0; i < rect.height; ++i) {
        for (int j = 0; j < rect.width; ++j) {
          const double inside = (i + j) % 2 == 0 ? 0.25 : 0.75;
          const PrintPoint p = TraceViewPoint(plan, rect.x + j + inside, rect.y + i + inside);
          if (!p.valid || p.x < 0.0 || p.y < 0.0 || p.x >= plan.width || p.y >= plan.drawHeight) {
            continue;
          }
          ++landed;
          holes += sink.paper(static_cast<int>(p.x), static_cast<int>(p.y)) ? 1 : 0;
        }
      }
      EXPECT_GT(landed, 50000);
      EXPECT_EQ(holes, 0);
    }
  }
}

TEST(RenderTest, ThreadCountChangesNothing) {
  const Bitmap picture = SmoothPicture(300, 200);
  const PrintPlan plan = PlanPrint(SmallSetup(StudioMirror::ConeApexDown, 60), 300, 200);
  const Bitmap one = Render(plan, picture, 1);
  EXPECT_TRUE(one == Render(plan, picture, 2));
  EXPECT_TRUE(one == Render(plan, picture, 5));
}

TEST(RenderTest, StopRequestEndsTheRender) {
  const Bitmap picture = SmoothPicture(300, 200);
  const PrintPlan plan = PlanPrint(SmallSetup(StudioMirror::Sphere), 300, 200);
  std::stop_source stop;
  stop.request_stop();
  BitmapSink sink(plan.width, plan.height);
  RenderControl control;
  control.stop = stop.get_token();
  int rows = 0;
  control.progress = [&rows](int done, int) { rows = done; };
  EXPECT_THROW(RenderPrint(plan, picture, sink, control), RenderCancelled);
  EXPECT_EQ(rows, 0);
}

TEST(RenderTest, MarksLieOnPaperWhereTheGeometrySaysAndNowhereWithout) {
  const Bitmap picture = SmoothPicture(300, 225);
  for (const StudioMirror kind : kEveryMirror) {
    SCOPED_TRACE(StudioMirrorName(kind));
    PrintPlan plan = PlanPrint(SmallSetup(kind, 100), 300, 225);
    BitmapSink marked(plan.width, plan.height);
    RenderPrint(plan, picture, marked);
    plan.setup.marks = false;
    BitmapSink bare(plan.width, plan.height);
    RenderPrint(plan, picture, bare);
    auto ink = [&](int x, int y) {
      return marked.bitmap().pixel(x, y) != bare.bitmap().pixel(x, y);
    };
    for (int y = 0; y < plan.height; ++y) {
      for (int x = 0; x < plan.width; ++x) {
        if (bare.paper(x, y)) {
          ASSERT_EQ(bare.bitmap().pixel(x, y), clWhite) << "without marks paper stays white";
        } else {
          ASSERT_FALSE(ink(x, y)) << "marks never cover the anamorphosis (" << x << ", " << y
                                  << ")";
        }
      }
    }
    // The outline lies just inside the footprint (0.35 mm, 1.4 pixels at 100 dpi), the cross
    // at its centre, the arrow below the anamorphosis at the mirror's column.
    const int cx = static_cast<int>(plan.centreX);
    const int cy = static_cast<int>(plan.centreY);
    const int r = static_cast<int>(plan.footprintRadius);
    EXPECT_TRUE(ink(cx, cy));
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, -1}}) {
      bool outline = false;
      for (int d = r - 3; d <= r; ++d) outline = outline || ink(cx + dx * d, cy + dy * d);
      EXPECT_TRUE(outline) << dx << ", " << dy;
      EXPECT_FALSE(ink(cx + dx * (r + 2), cy + dy * (r + 2)) &&
                   bare.paper(cx + dx * (r + 2), cy + dy * (r + 2)));
    }
    int arrow = 0;
    for (int y = plan.drawHeight; y < plan.height; ++y) arrow += ink(cx, y) ? 1 : 0;
    EXPECT_GT(arrow, 10);
  }
}

}  // namespace
}  // namespace lustrowidy
