// Writing the classic texts with the shortest round-trip form of each 32-bit float.
#include "studio/classic_texts.h"

#include <charconv>
#include <initializer_list>

namespace lustrowidy {
namespace {

std::string NumberList(std::initializer_list<double> numbers) {
  std::string text;
  for (const double number : numbers) {
    if (!text.empty()) text += ", ";
    text += FloatText(number);
  }
  return text;
}

}  // namespace

std::string FloatText(double value) {
  // std::to_chars gives the shortest text that reads back as the same float, in the plain
  // decimal or exponent form the classic scanner accepts.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
  return std::string(buffer, result.ptr);
}

SceneTexts ClassicTexts(const MirrorShape& mirror, const ClassicPlane& plane,
                        const ClassicCamera& camera) {
  SceneTexts texts = SceneTexts::Initial();
  const double radius = mirror.diameterMm / 2.0;
  switch (mirror.kind) {
    case StudioMirror::Sphere:
      texts.sphere = NumberList({0.0, mirror.centreHeightMm, 0.0, radius});
      break;
    case StudioMirror::Cylinder:
      texts.cylinder = NumberList({0.0, 0.0, 0.0, radius});
      break;
    case StudioMirror::ConeApexUp:
      texts.cone = NumberList({0.0, mirror.heightMm, 0.0, radius / mirror.heightMm});
      break;
    case StudioMirror::ConeApexDown:
      texts.cone = NumberList({0.0, mirror.apexHeightMm, 0.0, radius / mirror.heightMm});
      break;
  }
  texts.plane = NumberList({plane.planeX, 0.0, plane.planeZ, 0.0, -1.0, 0.0, plane.planeScale});
  texts.camera = NumberList({camera.eye.x, camera.eye.y, camera.eye.z, camera.target.x,
                             camera.target.y, camera.target.z, camera.scale});
  return texts;
}

}  // namespace lustrowidy
