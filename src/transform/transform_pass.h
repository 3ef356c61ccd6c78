// The transform pass: one camera ray per pixel of A1, traced through the mirror to the plane.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "scene/scene_parameters.h"
#include "transform/pass_observer.h"

namespace lustrowidy {

enum TraceMode : std::int32_t {
  tmCheckView = 0,  // A2 shows what the camera sees of B2 in the mirror
  tmForward = 1,    // A1 is painted onto the plane images B1 and B2, and A2 shows the camera view
};

// Runs one whole pass over A1's size with the scene the caller has read from the parameter
// texts (ReadSceneParameters); the pass writes coneUpper alone. Forward mode clears B1 and B2 to
// white over that size and paints them; any other mode only reads B2. A2 is written at every
// camera pixel. A floating-point fault in one pixel's trace is reported through
// observer.pixelFault and the pass goes on; a fault anywhere else propagates and ends the pass,
// leaving the pictures as far as they were painted. After each row's progress step the
// observer is asked whether to stop; if so the pass returns there, that row and the rest of A2
// untouched. A pass that runs through ends with observer.passFinished and its counts.
//
// Pixels are traced in blocks of row-major order on PassThreadCount() threads by vectorised
// kernels; a run whose status flags show a fault is traced again through the checked tracers.
// The calling thread commits the blocks in order, so progress and stop requests (once per row),
// fault reports (row, then column), the last-writer-wins writes into B1 and B2 and an early end
// by a fault outside the guarded step happen exactly as in TransformPassReference, pixel for
// pixel. Scenes the kernels do not cover (slots of unequal sizes, a zero camera scale, constants
// that fault) run through TransformPassReference itself.
void TransformPass(TraceMode mode, SceneParameters& scene, const Bitmap& a1, Bitmap& a2, Bitmap& b1,
                   Bitmap& b2, PassObserver& observer);

// The same pass, one pixel after another on the calling thread through the checked scalar
// tracers and the rules of pass_rules.h: the plain statement of the pass, which TransformPass
// must match byte for byte.
void TransformPassReference(TraceMode mode, SceneParameters& scene, const Bitmap& a1, Bitmap& a2,
                            Bitmap& b1, Bitmap& b2, PassObserver& observer);

}  // namespace lustrowidy
