// The sums of a pass and the choice of the likely cause.
#include "transform/pass_summary.h"

#include <ostream>

namespace lustrowidy {

// Adds each of the five counts field by field, so pixels() of the result equals the sum of both
// pixels().
PassSummary& PassSummary::operator+=(const PassSummary& other) {
  onPicture += other.onPicture;
  offPicture += other.offPicture;
  missedMirror += other.missedMirror;
  awayFromPlane += other.awayFromPlane;
  faulted += other.faulted;
  return *this;
}

std::ostream& operator<<(std::ostream& stream, const PassSummary& summary) {
  return stream << "{on picture " << summary.onPicture << ", off picture " << summary.offPicture
                << ", missed mirror " << summary.missedMirror << ", away from plane "
                << summary.awayFromPlane << ", faulted " << summary.faulted << "}";
}

LandingProblem ProblemOf(const PassSummary& summary) {
  const std::int64_t pixels = summary.pixels();
  // The percentage test uses multiplication instead of division. With 10000 pixels, 100 on the
  // picture gives 10000 >= 10000, which is kNone; 99 falls through.
  if (pixels == 0 || summary.onPicture * 100 >= pixels * kFewLandedPercent) {
    return LandingProblem::kNone;
  }
  // Enough to have passed the mark had those pixels landed on the picture.
  const auto enough = [&](std::int64_t count) { return count * 100 >= pixels * kFewLandedPercent; };
  // With 10000 pixels, 150 off the picture and 120 faulted, the result is the scale problem. With
  // 200 faulted, the off-picture count loses to the faults and the fault test is tried next.
  if (enough(summary.offPicture) && summary.offPicture >= summary.faulted) {
    return LandingProblem::kPictureTooSmallForScale;
  }
  if (enough(summary.faulted)) return LandingProblem::kTracesFaulted;
  // On a tie the missed mirror wins.
  return summary.missedMirror >= summary.awayFromPlane ? LandingProblem::kMirrorOutOfView
                                                       : LandingProblem::kReflectionsAboveHorizon;
}

bool ProducedNothing(const PassSummary& summary) {
  // An empty pass with zero pixels does not count as having produced nothing.
  return summary.pixels() > 0 && summary.onPicture == 0;
}

}  // namespace lustrowidy
