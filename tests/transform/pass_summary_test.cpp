// The likely cause when little or nothing reaches the plane picture, and the pass that produced
// nothing.
#include "transform/pass_summary.h"

#include <gtest/gtest.h>

namespace lustrowidy {
namespace {

TEST(PassSummaryTest, LikelyCauseIsTheLargestOtherOutcomeBelowOnePercent) {
  struct Case {
    const char* name;
    PassSummary summary;  // on, off picture, missed mirror, away from plane, faulted
    LandingProblem problem;
    bool producedNothing;
  };
  const Case cases[] = {
      {"no pixels", {0, 0, 0, 0, 0}, LandingProblem::kNone, false},
      {"exactly 1 % on the picture", {1, 0, 99, 0, 0}, LandingProblem::kNone, false},
      {"just under 1 %", {1, 0, 100, 0, 0}, LandingProblem::kMirrorOutOfView, false},
      {"nothing, most missed the mirror",
       {0, 10, 60, 30, 0},
       LandingProblem::kMirrorOutOfView,
       true},
      {"nothing, most reflected away",
       {0, 10, 30, 60, 0},
       LandingProblem::kReflectionsAboveHorizon,
       true},
      {"nothing, most off the picture",
       {0, 60, 30, 10, 0},
       LandingProblem::kPictureTooSmallForScale,
       true},
      {"every pixel faulted", {0, 0, 0, 0, 25}, LandingProblem::kTracesFaulted, true},
      {"a tie goes to the earlier cause",
       {0, 50, 50, 0, 0},
       LandingProblem::kMirrorOutOfView,
       true},
      {"plenty on the picture", {500, 300, 100, 100, 0}, LandingProblem::kNone, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ProblemOf(row.summary), row.problem);
    EXPECT_EQ(ProducedNothing(row.summary), row.producedNothing);
  }
}

}  // namespace
}  // namespace lustrowidy
