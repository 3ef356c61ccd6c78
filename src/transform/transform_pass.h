// The transform pass: one camera ray per pixel of A1, traced through the mirror to the plane.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "transform/pass_observer.h"
#include "scene/read_scene.h"
#include "scene/scene_parameters.h"

namespace lustrowidy {

enum TraceMode : std::int32_t {
    tmCheckView = 0,  // A2 shows what the camera sees of B2 in the mirror
    tmForward = 1,    // A1 is painted onto the plane images B1 and B2, and A2 shows the camera view
};

// Runs one whole pass. Reads the scene from the texts and the mirror selection first (a fault
// there ends the pass before anything is touched), then loops over A1's size. Forward mode
// clears B1 and B2 to white over that size and paints them; any other mode only reads B2.
// A2 is written at every camera pixel. A floating-point fault in one pixel's trace is reported
// through observer.pixelFault and the pass goes on; a fault anywhere else propagates and ends
// the pass, leaving the pictures as far as they were painted.
void TransformPass(TraceMode mode, SceneParameters& scene, const SceneTexts& texts,
                   const MirrorSelection& selection, const Bitmap& a1, Bitmap& a2, Bitmap& b1,
                   Bitmap& b2, PassObserver& observer);

}  // namespace lustrowidy
