// ReadSceneParameters: the five texts in the order sphere, plane, camera (then the basis),
// cylinder, cone, and then the mirror choice. The order matters when the basis faults: the
// fields read before it already hold the new numbers.
#include "scene/read_scene.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "scene/number_scanner.h"

namespace lustrowidy {
namespace {

constexpr std::string_view kFourNumbers = "%f,%f,%f,%f";
constexpr std::string_view kSevenNumbers = "%f,%f,%f,%f,%f,%f,%f";
constexpr std::string_view kFourNumbersSpaced = "%f,%f,%f, %f";

Vector3 VectorFrom(const FloatTemporaries& numbers, std::size_t first) {
  return MakeVector(numbers[first], numbers[first + 1], numbers[first + 2]);
}

// The seven temporaries that the five scans of one reading share, and for each the text that
// last gave it a number (none: it still holds the 0 the reading starts with).
class SharedNumbers {
 public:
  explicit SharedNumbers(std::vector<SceneTextWarning>* warnings) : warnings_(warnings) {}

  // Scans one text into the temporaries and notes what it found amiss.
  const FloatTemporaries& Scan(SceneField field, std::string_view text, std::string_view format) {
    std::size_t end = 0;
    const int count = ScanFloats(text, format, numbers_, &end);
    if (warnings_ != nullptr) Check(field, text, count, end);
    for (int k = 0; k < count; ++k) givenBy_[static_cast<std::size_t>(k)] = field;
    return numbers_;
  }

 private:
  void Check(SceneField field, std::string_view text, int count, std::size_t end) const {
    const std::size_t restStart = SkipSpace(text, end);
    SceneTextWarning warning;
    warning.field = field;
    warning.numbersRead = count;
    warning.rest = std::string(text.substr(restStart));
    warning.trailingText = !warning.missingNumbers() && !warning.rest.empty();
    if (!warning.missingNumbers() && !warning.trailingText) return;
    for (int k = count; k < NumbersOf(field); ++k) {
      const std::size_t at = static_cast<std::size_t>(k);
      warning.kept.push_back({k, numbers_[at], givenBy_[at]});
    }
    warning.decimalComma = LooksLikeDecimalComma(text);
    warnings_->push_back(std::move(warning));
  }

  FloatTemporaries numbers_{};  // zeroed at every reading
  std::array<std::optional<SceneField>, 7> givenBy_{};
  std::vector<SceneTextWarning>* warnings_;
};

}  // namespace

SceneTexts SceneTexts::Initial() {
  return {"0, 0, 0, 2", "0, 0, 0, 0, -1, 0, 12", "0, 4, -4, 0, 0, 0, 120", "0, 0, 0, 2",
          "0, 4, 0, 1"};
}

void ReadSceneParameters(SceneParameters& parameters, const SceneTexts& texts,
                         const MirrorSelection& selection,
                         std::vector<SceneTextWarning>* warnings) {
  // Shared by the five scans and zeroed at every reading, so a number missing from a text
  // takes the one at its position in an earlier text of this reading, or 0.
  SharedNumbers shared(warnings);

  const FloatTemporaries& sphere = shared.Scan(SceneField::kSphere, texts.sphere, kFourNumbers);
  parameters.sphereCentre = VectorFrom(sphere, 0);
  parameters.sphereRadius = sphere[3];

  const FloatTemporaries& plane = shared.Scan(SceneField::kPlane, texts.plane, kSevenNumbers);
  parameters.planePoint = VectorFrom(plane, 0);
  parameters.planeNormal = VectorFrom(plane, 3);
  parameters.planeScale = plane[6];

  const FloatTemporaries& camera = shared.Scan(SceneField::kCamera, texts.camera, kSevenNumbers);
  parameters.cameraOrigin = VectorFrom(camera, 0);
  parameters.cameraTarget = VectorFrom(camera, 3);
  parameters.cameraScale = camera[6];

  const CameraBasis basis = BuildCameraBasis(parameters.cameraOrigin, parameters.cameraTarget);
  parameters.basisRow0 = basis.row0;
  parameters.basisRow1 = basis.row1;
  parameters.basisRow2 = basis.row2;

  const FloatTemporaries& cylinder =
      shared.Scan(SceneField::kCylinder, texts.cylinder, kFourNumbersSpaced);
  parameters.cylinderCentre = VectorFrom(cylinder, 0);
  parameters.cylinderRadius = cylinder[3];

  const FloatTemporaries& cone = shared.Scan(SceneField::kCone, texts.cone, kFourNumbersSpaced);
  parameters.coneApex = VectorFrom(cone, 0);
  parameters.coneTangent = cone[3];

  // A later selected button overrides an earlier one; with none selected the kind stays.
  for (std::size_t k = 0; k < selection.checked.size(); ++k) {
    if (selection.checked[k]) parameters.mirrorKind = static_cast<MirrorKind>(k + 1);
  }
}

std::optional<MirrorSelection> MirrorSelectionNamed(std::string_view name) {
  // RadioButton1 cone V, RadioButton2 sphere, RadioButton3 cone A, RadioButton4 cylinder.
  if (name == "cone-v") return MirrorSelection{{true, false, false, false}};
  if (name == "sphere") return MirrorSelection{{false, true, false, false}};
  if (name == "cone-a") return MirrorSelection{{false, false, true, false}};
  if (name == "cylinder") return MirrorSelection{{false, false, false, true}};
  return std::nullopt;
}

}  // namespace lustrowidy
