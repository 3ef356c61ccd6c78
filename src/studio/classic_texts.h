// The five parameter texts of the classic window that reproduce a print's view: numbers written
// so that the classic scanner reads back exactly the 32-bit floats the studio computes with.
#pragma once

#include <string>

#include "geometry/vector3.h"
#include "scene/read_scene.h"
#include "studio/print_setup.h"

namespace lustrowidy {

// The shortest decimal text that the classic scanner reads back as float(value).
std::string FloatText(double value);

// How the classic plane maps the sheet: plane point (planeX, 0, planeZ), normal (0, -1, 0) and
// planeScale pixels per millimetre, so world (x, z) lands on print pixel
// (planeScale * (x - planeX) + W div 2, planeScale * (planeZ - z) + H div 2).
struct ClassicPlane {
  double planeX = 0.0;
  double planeZ = 0.0;
  double planeScale = 0.0;
};

// The eye as the classic camera: origin, target and camera scale.
struct ClassicCamera {
  Vector3 eye;
  Vector3 target;
  double scale = 0.0;
};

// The texts for this mirror, plane and camera; the texts of the other mirrors keep the window's
// initial ones.
SceneTexts ClassicTexts(const MirrorShape& mirror, const ClassicPlane& plane,
                        const ClassicCamera& camera);

}  // namespace lustrowidy
