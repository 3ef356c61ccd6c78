// The layout of a print, whatever its resolution: how the sheet lies, where the mirror stands
// on it, where the eye looks, and where the picture sits in the eye's view.
#pragma once

#include <optional>
#include <stop_token>

#include "geometry/vector3.h"
#include "studio/print_setup.h"

namespace lustrowidy {

// A rectangle in the eye's camera plane (camera-space x and y at depth 3; y points up).
struct CameraRect {
  double left = 0.0;
  double top = 0.0;  // the larger y
  double width = 0.0;
  double height = 0.0;
};

struct PrintLayout {
  Orientation orientation = Orientation::Portrait;  // Portrait or Landscape
  double paperWidthMm = 0.0;  // the sheet as it lies: width across, height down
  double paperHeightMm = 0.0;
  double marginMm = 0.0;
  double printableWidthMm = 0.0;  // the raster: the sheet less its margins
  double printableHeightMm = 0.0;
  double legendMm = 0.0;        // strip at the bottom of the printable area kept for the legend
  PointMm mirrorCentreMm;       // on the printable area, from its top-left corner
  Vector3 eye;                  // millimetres; the mirror's axis is the y axis, the sheet y = 0
  Vector3 target;               // the point on the mirror the eye looks at
  CameraRect picture;           // where the picture shows in the eye's view
  double pictureWidthMm = 0.0;  // its width as the eye sees it, in mm at the mirror's axis
};

// Chooses the orientation (Auto: the one giving the larger picture), the mirror's place and the
// picture's size and place so that the picture (of width / height pictureAspect) shows whole in
// the mirror ("fit") or covers what the mirror shows of the printable area ("fill"), and the
// whole anamorphosis lies on the printable area above the legend. A fixed mirror position or
// picture width is kept. Throws StudioError with what to change when no layout exists: the
// change is computed (an eye height or a sheet with which the same search succeeds), which takes
// further layouts; a stop request ends that search with RenderCancelled.
PrintLayout LayoutPrint(const PrintSetup& setup, double pictureAspect,
                        const std::stop_token& stop = {});

// The same search without the refusal: the layout when LayoutPrint would return one, none when it
// would refuse the setup (its checks or the search), with no search for what to change.
std::optional<PrintLayout> LayoutIfAny(const PrintSetup& setup, double pictureAspect);

// The gap kept between the anamorphosis and the edges of the printable area, and the strip kept
// for the legend when marks are drawn.
inline constexpr double kEdgeGapMm = 2.0;
inline constexpr double kLegendStripMm = 20.0;  // arrow, eye text, legend, two scale bars

}  // namespace lustrowidy
