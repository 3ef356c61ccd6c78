// The likely cause when little or nothing reaches the plane picture, and the pass that produced
// nothing.
#include "transform/pass_summary.h"

#include <gtest/gtest.h>

namespace lustrowidy {
namespace {

// The counts are those of the batch tool's 320 x 240 test card with the window's sphere scene
// changed as a user might: the misses of the mirror and the upward reflections are always many.
TEST(PassSummaryTest, LikelyCauseBelowOnePercent) {
  struct Case {
    const char* name;
    PassSummary summary;  // on, off picture, missed mirror, away from plane, faulted
    LandingProblem problem;
    bool producedNothing;
  };
  const Case cases[] = {
      {"no pixels", {0, 0, 0, 0, 0}, LandingProblem::kNone, false},
      {"the start-up scene", {18310, 2594, 21404, 34492, 0}, LandingProblem::kNone, false},
      {"exactly 1 % on the picture", {768, 20136, 21404, 34492, 0}, LandingProblem::kNone, false},
      {"just under 1 %: plane scale too large",
       {767, 20137, 21404, 34492, 0},
       LandingProblem::kPictureTooSmallForScale,
       false},
      {"plane scale 5000",
       {0, 20904, 21404, 34492, 0},
       LandingProblem::kPictureTooSmallForScale,
       true},
      {"plane normal along z", {0, 0, 21404, 34492, 20904}, LandingProblem::kTracesFaulted, true},
      {"every pixel faulted", {0, 0, 0, 0, 76800}, LandingProblem::kTracesFaulted, true},
      {"more beside the picture than faulted",
       {0, 30, 100, 100, 20},
       LandingProblem::kPictureTooSmallForScale,
       true},
      {"more faulted than beside the picture",
       {0, 20, 100, 100, 30},
       LandingProblem::kTracesFaulted,
       true},
      {"camera looking up past the sphere",
       {0, 0, 76800, 0, 0},
       LandingProblem::kMirrorOutOfView,
       true},
      {"a few faults", {0, 0, 76790, 0, 10}, LandingProblem::kMirrorOutOfView, true},
      {"lower cone nappe at start-up: a few beside the picture",
       {0, 60, 0, 76740, 0},
       LandingProblem::kReflectionsAboveHorizon,
       true},
      {"a tie of the misses goes to the mirror",
       {0, 0, 50, 50, 0},
       LandingProblem::kMirrorOutOfView,
       true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ProblemOf(row.summary), row.problem);
    EXPECT_EQ(ProducedNothing(row.summary), row.producedNothing);
  }
}

}  // namespace
}  // namespace lustrowidy
