// The options that set the parameter texts, each with its text and its field: the one table
// both the parsing of the arguments and the warnings about the texts name them by.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "scene/read_scene.h"
#include "scene/text_warnings.h"

namespace lustrowidy {

struct TextOption {
  std::string_view name;  // "--sphere"
  std::string SceneTexts::*text;
  SceneField field;
};

inline constexpr std::array<TextOption, 5> kTextOptions{{
    {"--sphere", &SceneTexts::sphere, SceneField::kSphere},
    {"--plane", &SceneTexts::plane, SceneField::kPlane},
    {"--camera", &SceneTexts::camera, SceneField::kCamera},
    {"--cylinder", &SceneTexts::cylinder, SceneField::kCylinder},
    {"--cone", &SceneTexts::cone, SceneField::kCone},
}};

inline const TextOption& TextOptionOf(SceneField field) {
  return kTextOptions[static_cast<std::size_t>(field)];
}

}  // namespace lustrowidy
