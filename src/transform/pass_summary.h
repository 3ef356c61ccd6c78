// What became of the camera pixels of one transform pass, and what is most likely wrong when
// little or nothing of the source reached the plane picture.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace lustrowidy {

struct PassSummary {
  std::int64_t onPicture = 0;      // landed on the plane picture (B1 forward, B2 check view)
  std::int64_t offPicture = 0;     // landed on the plane outside the plane picture
  std::int64_t missedMirror = 0;   // missed the mirror, or met no usable point of it (black)
  std::int64_t awayFromPlane = 0;  // hit the mirror, reflected away from the plane (navy)
  std::int64_t faulted = 0;        // the trace faulted

  std::int64_t pixels() const {
    return onPicture + offPicture + missedMirror + awayFromPlane + faulted;
  }

  PassSummary& operator+=(const PassSummary& other);
  friend bool operator==(const PassSummary&, const PassSummary&) = default;
};

std::ostream& operator<<(std::ostream& stream, const PassSummary& summary);

// Below this share of the camera pixels landing on the plane picture (1 %), the pass warns.
inline constexpr int kFewLandedPercent = 1;

enum class LandingProblem {
  kNone,                     // no pixels, or at least 1 % landed on the plane picture
  kPictureTooSmallForScale,  // rays reach the plane, but mostly outside the picture
  kTracesFaulted,            // rays that would reach the plane fault
  kMirrorOutOfView,          // most rays miss the mirror
  kReflectionsAboveHorizon,  // most rays are reflected away from the plane
};

// The likely cause when fewer than 1 % of the pixels landed on the plane picture. Some rays of
// any usual scene miss the mirror or reflect upwards, so those counts say little while others
// are there: landings beside the picture that alone would have made 1 % (and at least as many
// as faults) point at the scale, then faults that would have made 1 % at the traces that reach
// the plane; otherwise the larger of the two misses decides (the mirror on a tie).
LandingProblem ProblemOf(const PassSummary& summary);

// A pass with pixels in which none landed on the plane picture (which includes one in which
// every pixel faulted): it produced nothing, and the batch tool does not call it a success.
bool ProducedNothing(const PassSummary& summary);

}  // namespace lustrowidy
