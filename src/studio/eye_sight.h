// What one ray of the eye's view sees, and the colour it shows: the two renderers of the view
// (the exact one and the adaptive one) trace their rays through this.
#pragma once

#include <cstdint>

#include "studio/eye_view.h"
#include "studio/picture_sampler.h"
#include "studio/print_plan.h"

namespace lustrowidy {

// What a ray sees, in the mirror or directly: a point of the sheet's plane (in raster pixels),
// read from the print's raster; such a point beside the picture, where the print is paper or its
// marks; a point of the picture (in its pixels) where the print shows the picture; or something
// of one colour.
struct Sight {
  enum Kind { kSheet, kBeside, kPicture, kPlain } kind = kPlain;
  bool reflected = false;
  double x = 0.0;
  double y = 0.0;
  Colour plain{240.0f, 232.0f, 225.0f};  // the room

  // Whether two sights see the same kind of thing, in the same way.
  bool like(const Sight& other) const {
    if (other.kind != kind || other.reflected != reflected) return false;
    return kind != kPlain || (other.plain.blue == plain.blue && other.plain.green == plain.green &&
                              other.plain.red == plain.red);
  }
};

class EyeShader {
 public:
  // `levels` halved copies of the print's raster are made for far-apart landings.
  EyeShader(const PrintPlan& plan, const PrintPicture& print, int levels);

  // What the ray along camera-space (x, y, 3) sees.
  Sight look(double x, double y) const;

  // The colour a sight shows, the print (or the picture) read from its halved copy `level`.
  Colour colourOf(const Sight& sight, int level = 0) const;

  // The sheet's pixels per unit of a sight's coordinates: those of the raster's copy, or of the
  // picture.
  double unitsPerPixel(Sight::Kind kind) const {
    return kind == Sight::kPicture ? 1.0 : print_.scale;
  }

 private:
  // The picture's point at view position (column, row) of the plan's view, if it lies in the
  // picture's rectangle.
  bool pictureAt(double column, double row, double& x, double& y) const;
  // The sheet at raster position (x, y): the print on its raster, white margins, the table.
  Colour sheetAt(double x, double y, int level) const;
  // The same beside the picture: the raster's pixels of paper (and marks), white where the
  // raster's pixel took some of the picture.
  Colour besideAt(double x, double y, int level) const;
  bool onRaster(const PrintPoint& at) const {
    return at.x >= 0.0 && at.y >= 0.0 && at.x < plan_.width && at.y < plan_.height;
  }

  const PrintPlan& plan_;
  PrintPicture print_;
  PictureSampler sampler_;
  bool hasTop_ = false;
  double topY_ = 0.0;
  double topRadius_ = 0.0;
  double paperLeft_ = 0.0;
  double paperTop_ = 0.0;
  double paperRight_ = 0.0;
  double paperBottom_ = 0.0;
  double insideRight_ = 0.0;  // sampleInside's bounds on the copy
  double insideBottom_ = 0.0;
  // The picture in the camera plane: view column = x * cameraScale_ + columnOrigin_, and so on.
  double cameraScale_ = 1.0;
  double columnOrigin_ = 0.0;
  double rowOrigin_ = 0.0;
};

inline void Store(std::uint8_t* out, const Colour& colour) {
  out[0] = ByteOf(colour.blue);
  out[1] = ByteOf(colour.green);
  out[2] = ByteOf(colour.red);
}

// The camera-space box round the real mirror as the eye sees it: points of its surface, rings
// at many heights, projected. False when some lie behind the eye.
bool MirrorBox(const PrintPlan& plan, double& left, double& bottom, double& right, double& top);

}  // namespace lustrowidy
