// The adaptive renderer of the eye's view (see EyeViewMethod::kAdaptive).
#pragma once

#include <functional>
#include <stop_token>

#include "imaging/bitmap.h"
#include "studio/eye_view.h"
#include "studio/print_plan.h"

namespace lustrowidy {

// The view of `framing`, each pixel the mean of up to `samples` x `samples` exact rays where the
// refinement cannot interpolate. Threads, stop and progress as RenderEyeView.
Bitmap RenderAdaptiveEyeView(const PrintPlan& plan, const PrintPicture& print,
                             const EyeViewFraming& framing, int width, int height, int samples,
                             int threads, const std::stop_token& stop,
                             const std::function<void(int done, int total)>& progress);

}  // namespace lustrowidy
