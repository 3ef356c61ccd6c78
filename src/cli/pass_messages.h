// The batch tool's words for what a pass found: a warning for each parameter text whose
// reading went wrong, the summary of a pass's camera pixels, and the warning when little or
// nothing reached the plane picture.
#pragma once

#include <string>

#include "scene/read_scene.h"
#include "scene/text_warnings.h"
#include "transform/pass_summary.h"

namespace lustrowidy {

// `--sphere "0, 0, abc": 2 of its 4 numbers read (stopped at "abc"); kz = 0 and kr = 0 are
// kept, as no earlier text had them`. texts gives the text as the option set it.
std::string TextWarningMessage(const SceneTextWarning& warning, const SceneTexts& texts);

// `76800 camera pixels: 51234 on the plane picture, 120 on the plane outside it, ...`.
std::string SummaryMessage(const PassSummary& summary);

// The warning when fewer than 1 % of the camera pixels reached the plane picture, with the
// likely cause in plain words; empty otherwise.
std::string LandingWarningMessage(const PassSummary& summary);

}  // namespace lustrowidy
