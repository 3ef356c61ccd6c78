// The transform pass on every core with vectorised tracing, pixel for pixel the same as the
// one-thread checked pass.
#pragma once

#include "imaging/bitmap.h"
#include "scene/read_scene.h"
#include "scene/scene_parameters.h"
#include "transform/pass_observer.h"
#include "transform/transform_pass.h"

namespace lustrowidy {

// The same pictures, the same SceneParameters and the same reports, in the same order, as
// TransformPass. Pixels are traced in blocks of row-major order on PassThreadCount() threads
// by the vectorised kernels; a run whose status flags show a fault is traced again through the
// checked tracers. The calling thread commits the blocks in order, so progress (once per row),
// fault reports (row, then column), the last-writer-wins writes into B1 and B2 and an early end
// by a fault outside the guarded step all happen exactly as in the one-thread pass. Scenes the
// kernels do not cover (slots of unequal sizes, a zero camera scale, constants that fault)
// run through TransformPass itself.
void TransformPassFast(TraceMode mode, SceneParameters& scene, const SceneTexts& texts,
                       const MirrorSelection& selection, const Bitmap& a1, Bitmap& a2, Bitmap& b1, Bitmap& b2,
                       PassObserver& observer);

}  // namespace lustrowidy
