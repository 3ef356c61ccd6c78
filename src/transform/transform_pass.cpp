// The transform pass as the plain statement of its rules: one camera pixel after another on the
// calling thread, through the checked tracers.
#include "transform/transform_pass.h"

#include "transform/pass_rules.h"

namespace lustrowidy {

void TransformPassReference(TraceMode mode, SceneParameters& scene, const Bitmap& a1, Bitmap& a2,
                            Bitmap& b1, Bitmap& b2, PassObserver& observer) {
  const int width = a1.width();
  const int height = a1.height();
  observer.progressStart(height);

  const bool forward = mode == tmForward;  // any other value is a check view
  if (forward) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        b1.setPixel(x, y, clWhite);
        b2.setPixel(x, y, clWhite);
      }
    }
  }

  const PixelScene pixelScene = MakePixelScene(scene);
  const double halfWidth = static_cast<double>(width / 2);
  const double halfHeight = static_cast<double>(height / 2);
  const Bitmap& planePicture = forward ? b1 : b2;  // where a landing counts as on the picture

  PassSummary summary;
  TraceResult result = kNoTraceYet;
  for (int i = 0; i < height; ++i) {
    observer.progressStep();
    if (observer.stopRequested()) return;
    // Outside the guard: cameraScale 0 ends the pass here, at the first row.
    const double y = PixelVectorY(i, height, scene.cameraScale);
    for (int j = 0; j < width; ++j) {
      const double x = PixelVectorX(j, width, scene.cameraScale);
      bool faulted = false;
      try {
        SetConeUpper(scene);
        result = TracePixel(pixelScene, x, y);
      } catch (const FloatingPointFault& fault) {
        // The faulting trace writes nothing: the colour rule below uses the last
        // result that completed in this pass.
        observer.pixelFault(j, i, fault);
        faulted = true;
      }

      TColor colour;
      bool onPicture = false;
      if (IsMiss(result)) {
        colour = MarkerColour(MissStatus(result));
      } else {
        const PlanePixel p = PlanePixelOf(result, scene.planeScale, halfWidth, halfHeight);
        onPicture =
            p.x >= 0 && p.x < planePicture.width() && p.y >= 0 && p.y < planePicture.height();
        if (forward) {
          colour = ForwardColour(a1.pixel(j, i));
          b1.setPixel(p.x, p.y, colour);
          b2.setPixel(p.x, p.y, colour);
        } else {
          colour = b2.pixel(p.x, p.y);  // outside B2: OutsideColor, which paints black
        }
      }
      a2.setPixel(j, i, colour);

      if (faulted) {
        ++summary.faulted;
      } else if (IsMiss(result)) {
        ++(MissStatus(result) == kTraceNavy ? summary.awayFromPlane : summary.missedMirror);
      } else {
        ++(onPicture ? summary.onPicture : summary.offPicture);
      }
    }
  }
  observer.passFinished(summary);
}

}  // namespace lustrowidy
