// ReadSceneParameters: the five texts in the order sphere, plane, camera (then the basis),
// cylinder, cone, and then the mirror choice. The order matters when the basis faults: the
// fields read before it already hold the new numbers.
#include "scene/read_scene.h"

#include "scene/number_scanner.h"

namespace lustrowidy {
namespace {

constexpr std::string_view kFourNumbers = "%f,%f,%f,%f";
constexpr std::string_view kSevenNumbers = "%f,%f,%f,%f,%f,%f,%f";
constexpr std::string_view kFourNumbersSpaced = "%f,%f,%f, %f";

Vector3 VectorFrom(const FloatTemporaries& numbers, std::size_t first) {
  return MakeVector(numbers[first], numbers[first + 1], numbers[first + 2]);
}

}  // namespace

SceneTexts SceneTexts::Initial() {
  return {"0, 0, 0, 2", "0, 0, 0, 0, -1, 0, 12", "0, 4, -4, 0, 0, 0, 120", "0, 0, 0, 2",
          "0, 4, 0, 1"};
}

void ReadSceneParameters(SceneParameters& parameters, const SceneTexts& texts,
                         const MirrorSelection& selection) {
  // Shared by the five scans and zeroed at every reading, so a number missing from a text
  // takes the one at its position in an earlier text of this reading, or 0.
  FloatTemporaries numbers{};

  ScanFloats(texts.sphere, kFourNumbers, numbers);
  parameters.sphereCentre = VectorFrom(numbers, 0);
  parameters.sphereRadius = numbers[3];

  ScanFloats(texts.plane, kSevenNumbers, numbers);
  parameters.planePoint = VectorFrom(numbers, 0);
  parameters.planeNormal = VectorFrom(numbers, 3);
  parameters.planeScale = numbers[6];

  ScanFloats(texts.camera, kSevenNumbers, numbers);
  parameters.cameraOrigin = VectorFrom(numbers, 0);
  parameters.cameraTarget = VectorFrom(numbers, 3);
  parameters.cameraScale = numbers[6];

  const CameraBasis basis = BuildCameraBasis(parameters.cameraOrigin, parameters.cameraTarget);
  parameters.basisRow0 = basis.row0;
  parameters.basisRow1 = basis.row1;
  parameters.basisRow2 = basis.row2;

  ScanFloats(texts.cylinder, kFourNumbersSpaced, numbers);
  parameters.cylinderCentre = VectorFrom(numbers, 0);
  parameters.cylinderRadius = numbers[3];

  ScanFloats(texts.cone, kFourNumbersSpaced, numbers);
  parameters.coneApex = VectorFrom(numbers, 0);
  parameters.coneTangent = numbers[3];

  // A later selected button overrides an earlier one; with none selected the kind stays.
  for (std::size_t k = 0; k < selection.checked.size(); ++k) {
    if (selection.checked[k]) parameters.mirrorKind = static_cast<MirrorKind>(k + 1);
  }
}

}  // namespace lustrowidy
