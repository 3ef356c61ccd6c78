// Setups that can be printed but are unlikely to be what the user meant: an eye almost touching
// the mirror, a mirror smaller than any sold (most often centimetres typed as millimetres), a
// picture that shows small in the mirror. The print is made; these are said beside it.
#pragma once

#include <string>
#include <vector>

#include "studio/layout.h"
#include "studio/print_setup.h"
#include "studio/studio_message.h"

namespace lustrowidy {

// The least diameter (and height) of a mirror one owns, and the least share of the mirror's
// width, as seen, that a chosen picture should show at.
inline constexpr double kLeastMirrorMm = 10.0;
inline constexpr double kLeastPictureShare = 0.25;

// The shortest distance from the eye to the mirror's solid (0 inside it), in millimetres.
double EyeToMirrorMm(const MirrorShape& mirror, const Viewer& eye);

// Warnings about the setup itself, each a sentence without the program's name: as messages for
// a front end to say in its words, or in the batch tool's English.
std::vector<StudioMessage> SetupWarningMessages(const PrintSetup& setup);
std::vector<std::string> SetupWarnings(const PrintSetup& setup);

// Warnings about the layout found for it: a picture under kLeastPictureShare of the mirror's
// width, unless the user fixed its width.
std::vector<StudioMessage> LayoutWarningMessages(const PrintSetup& setup,
                                                 const PrintLayout& layout);
std::vector<std::string> LayoutWarnings(const PrintSetup& setup, const PrintLayout& layout);

}  // namespace lustrowidy
