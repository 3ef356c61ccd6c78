// Reading the five parameter texts and the mirror choice into SceneParameters.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/scene_parameters.h"
#include "scene/text_warnings.h"

namespace lustrowidy {

// The parameter texts as the user typed them (Edit1 to Edit5).
struct SceneTexts {
  std::string sphere;    // Edit1: kx, ky, kz, kr
  std::string plane;     // Edit2: ax, ay, az, nx, ny, nz, s1
  std::string camera;    // Edit3: ox, oy, oz, gx, gy, gz, s2
  std::string cylinder;  // Edit4: wx, wy, wz, wr
  std::string cone;      // Edit5: sx, sy, sz, tg alpha

  // The texts the window starts with.
  static SceneTexts Initial();
};

// The checked states of RadioButton1 to RadioButton4 (mkConeV, mkSphere, mkConeA, mkCylinder).
struct MirrorSelection {
  std::array<bool, 4> checked{false, true, false, false};  // the window starts on the sphere

  static MirrorSelection Initial() { return {}; }
};

// The selection a mirror's name stands for: "cone-v", "sphere", "cone-a" or "cylinder" (the
// batch tool's --mirror, the report's classic mirror); none for another name.
std::optional<MirrorSelection> MirrorSelectionNamed(std::string_view name);

// Scans the texts into every field but coneUpper and forms the camera basis. When the basis
// faults (the camera looks at itself) the fault propagates; the sphere, plane and camera fields
// then hold the new numbers, while the basis, cylinder, cone and mirrorKind keep the old ones.
// `warnings`, when given, receives one warning for each text whose reading went wrong, as each
// text is read (so a faulting basis leaves those of the texts before it); the values read are
// the same with or without it.
void ReadSceneParameters(SceneParameters& parameters, const SceneTexts& texts,
                         const MirrorSelection& selection,
                         std::vector<SceneTextWarning>* warnings = nullptr);

}  // namespace lustrowidy
