// Line art through the mirror: a drawing's paths (lines and cubic curves in the drawing's own
// units) mapped onto the sheet in millimetres by the same exact rays as the raster print, cut
// into pieces fine enough that every point drawn lies within a tolerance of the exact image of
// the stretch of the drawing it stands for. Paths are split where the eye sees no mirror, where
// the mirror shows no sheet, and where the image jumps (across the ring round a cone's apex).
#pragma once

#include <cstddef>
#include <vector>

#include "studio/print_plan.h"
#include "studio/vector_drawing.h"

namespace lustrowidy {

// The plan of a drawing width x height (its own units): the layout that a raster picture of the
// same aspect gets, at the setup's resolution, so that the paths and the raster print agree.
PrintPlan PlanDrawing(const PrintSetup& setup, double width, double height);

// The exact map from a drawing's points to the sheet.
class SheetMapping {
 public:
  // The drawing spans width x height of its units over the plan's picture rectangle, as a
  // raster picture does.
  SheetMapping(const PrintPlan& plan, double width, double height);

  // Where the drawing's point (x right, y down) lands, in mm from the sheet's top-left corner.
  // False when the point lies outside the drawing, the eye sees no mirror there, the mirror shows
  // no sheet, or the point lands outside the raster's rows above the legend (as the raster
  // print, which draws nothing there).
  bool map(double x, double y, PathPoint& sheet) const;

  const PrintPlan& plan() const noexcept { return *plan_; }
  double width() const noexcept { return width_; }
  double height() const noexcept { return height_; }
  // A raster position (continuous pixels) of the plan in mm on the sheet, and back.
  PathPoint sheetOf(double rasterX, double rasterY) const;
  PathPoint rasterOf(PathPoint sheet) const;

 private:
  const PrintPlan* plan_;
  double width_;
  double height_;
  double columnsPerUnit_;
  double rowsPerUnit_;
  double mmPerPixel_;
  double margin_;
  double rightPx_;
  double bottomPx_;
};

struct PathMappingOptions {
  double toleranceMm = 0.05;
  bool cubics = true;  // cubic pieces (SVG, PDF); false: straight lines (DXF, G-code)
};

// Where a piece of the output comes from: the drawing's path, its segment (the path's segment
// count for the line that closes it) and the stretch t0 .. t1 of that segment.
struct PieceOrigin {
  std::size_t path = 0;
  std::size_t segment = 0;
  double t0 = 0.0;
  double t1 = 0.0;
};

struct MappedPaths {
  std::vector<VectorPath> paths;
  std::vector<std::vector<PieceOrigin>> origins;  // per path, one per segment
  std::size_t traced = 0;                         // exact images computed
};

// Maps the paths, each on one of `threads` threads (0: the pass's count); the result does not
// depend on the thread count. A tolerance under 0.001 mm is refused with a StudioError.
MappedPaths MapPaths(const SheetMapping& mapping, const std::vector<VectorPath>& paths,
                     const PathMappingOptions& options = {}, int threads = 1);

// The paths with each cubic replaced by lines that keep within `flatness` mm of it.
void FlattenCubics(std::vector<VectorPath>& paths, double flatness);

// The point at t (0 .. 1) of a path's segment (the path's segment count: its closing line).
PathPoint PathSegmentPoint(const VectorPath& path, std::size_t segment, double t);

// The mapped paths measured against the exact images, densely: every output piece sampled at
// most spacingMm apart along itself and along the exact image of its stretch, each sample's
// distance to the other curve taken, the largest kept (both ways: nothing drawn is far from the
// image, and no part of the image is far from what is drawn).
struct PathError {
  double largestMm = 0.0;
  std::size_t samples = 0;
  std::size_t unseen = 0;  // image samples of an output piece's stretch that did not land
};
PathError MeasurePathError(const SheetMapping& mapping, const std::vector<VectorPath>& input,
                           const MappedPaths& output, double spacingMm = 0.01);

}  // namespace lustrowidy
