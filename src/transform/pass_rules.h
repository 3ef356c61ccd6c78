// The rules of one camera pixel of a transform pass, stated once for both paths: the reference
// pass applies them pixel by pixel as their plain statement, the fast pass where its kernels
// leave off (a faulting run, the colours of a block).
#pragma once

#include <cstdint>

#include "geometry/camera.h"
#include "geometry/mirrors.h"
#include "imaging/color.h"
#include "scene/scene_parameters.h"
#include "transform/trace_kernels.h"

namespace lustrowidy {

// What a white source pixel becomes on the plane, so that it never reads as unpainted.
inline constexpr TColor kNearWhite = 0xFEFEFE;

// The forward pass's colour of a source pixel.
constexpr TColor ForwardColour(TColor source) {
  return source == clWhite ? kNearWhite : source;
}

// The same on a pixel's three bytes (blue, green, red), as the fast pass copies them.
inline void ForwardColour(const std::uint8_t* source, std::uint8_t* colour) {
  if ((source[0] & source[1] & source[2]) == 0xFF) {
    colour[0] = static_cast<std::uint8_t>(kNearWhite >> 16);
    colour[1] = static_cast<std::uint8_t>(kNearWhite >> 8);
    colour[2] = static_cast<std::uint8_t>(kNearWhite);
  } else {
    colour[0] = source[0];
    colour[1] = source[1];
    colour[2] = source[2];
  }
}

// The pass's TraceResult before any trace of the pass has completed: a miss with v = 0, so a
// pixel whose very first trace faults is painted black.
inline constexpr TraceResult kNoTraceYet{0.0, 0.0, -1.0};

// What the colour rule makes of a miss: navy when the mirror was hit but the reflected ray does
// not reach the plane (v > 0; v = 0 is black), black for a ray that misses the mirror.
constexpr TraceStatus MissStatus(const TraceResult& miss) {
  return miss.y > 0.0 ? kTraceNavy : kTraceBlack;
}

constexpr TColor MarkerColour(TraceStatus miss) {
  return miss == kTraceNavy ? clNavy : clBlack;
}

// The mirrors, the plane and the camera as the guarded step takes them, built once per pass.
struct PixelScene {
  CameraBasis basis;
  PlaneSurface plane;
  SphereMirror sphere;
  CylinderMirror cylinder;
  ConeMirror cone;  // upper: the nappe that coneUpper selects for the pass's mirror
  Vector3 origin;   // cameraOrigin
  MirrorKind mirrorKind = MirrorKind(0);
};

PixelScene MakePixelScene(const SceneParameters& scene);

// The guarded step of one camera pixel whose PixelVector components are x and y: its world
// direction and the trace through the mirror. Throws FloatingPointFault; the pass catches it
// for the pixel, whose colour rule then takes the last completed trace.
TraceResult TracePixel(const PixelScene& scene, double x, double y);

// The coneUpper that every guarded step of a cone sets before its trace.
void SetConeUpper(SceneParameters& scene);

// The plane pixel a hit lands on: PixelCoordinate of planeScale * u + hw and of
// planeScale * v + hh, by checked operations. A fault here lies outside the guarded step and
// ends the pass.
struct PlanePixel {
  std::int32_t x;
  std::int32_t y;
};
PlanePixel PlanePixelOf(const TraceResult& hit, double planeScale, double halfWidth,
                        double halfHeight);

}  // namespace lustrowidy
