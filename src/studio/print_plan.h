// A print at its resolution: the layout turned into the raster's pixels and into the classic
// texts that reproduce its view, and the scene those texts give, which the print is rendered
// from, so that the print and its report agree to the bit.
#pragma once

#include <cstdint>
#include <string>

#include "scene/read_scene.h"
#include "studio/layout.h"
#include "studio/print_setup.h"
#include "studio/studio_scene.h"

namespace lustrowidy {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct PrintPlan {
  PrintSetup setup;
  PrintLayout layout;
  double dpi = 0.0;
  int width = 0;  // the raster: the printable area at dpi
  int height = 0;
  int drawHeight = 0;  // rows above the legend strip, where the anamorphosis may lie
  int pictureWidth = 0;
  int pictureHeight = 0;
  SceneTexts texts;         // the classic texts of the view
  StudioGeometry geometry;  // what the texts read back as
  // The eye's view is a classic camera picture of the raster's size; the picture, scaled to
  // pictureRect's size, shows at pictureRect in it.
  PixelRect pictureRect;
  double centreX = 0.0;  // the mirror's centre on the raster, pixels from its top-left corner
  double centreY = 0.0;
  double footprintRadius = 0.0;  // pixels
};

// Rasters larger than these are refused before anything is allocated.
inline constexpr std::int64_t kMaxPrintPixels = std::int64_t{1000} * 1000 * 1000;
inline constexpr int kMaxPrintSide = 32000;  // also the widest picture cairo draws

// The layout of the setup for a picture of this size, at the setup's resolution.
PrintPlan PlanPrint(const PrintSetup& setup, int pictureWidth, int pictureHeight);

// The printer's scaling made up for (PrintSetup::scaleCorrectionPercent, P): the print is laid
// out in true millimetres on the page as the printer puts it on the paper (the sheet and its
// margins at P %, or as they are for a printer that enlarges, whose page would not fit the
// paper), and rendered at 100 / P times the resolution its file states. So the file's page is
// the paper, its raster the printable area, and the printer's P % brings every length of the
// print to its true size. plan.dpi is the raster's pixels per true inch.
double ScaleCorrectionFactor(const PrintSetup& setup);  // 100 / P
// The resolution the print's file states.
double FileDpi(const PrintPlan& plan);
// The file's page millimetres per millimetre of the layout's sheet (1 / min(1, P / 100)).
double PageScale(const PrintPlan& plan);
// "scaled by 101.5 % for a printer at 98.5 %", or empty when the printer needs no correction.
std::string ScaleCorrectionText(const PrintSetup& setup);
// The same as a message, for the legend in its language.
StudioMessage ScaleCorrectionMessage(const PrintSetup& setup);

// The same layout at another resolution (the live studio's small panes).
PrintPlan ResolvePlan(const PrintSetup& setup, const PrintLayout& layout, double dpi,
                      int pictureWidth, int pictureHeight);

// Where the picture point (x, y) (picture pixels, continuous: pixel (i, j) spans [i, i+1) x
// [j, j+1)) lands on the raster, in continuous raster pixels; invalid when its ray shows no
// print. The ray is that of the classic camera through the view point the picture point takes.
struct PrintPoint {
  bool valid = false;
  double x = 0.0;
  double y = 0.0;
};
PrintPoint TracePicturePoint(const PrintPlan& plan, double x, double y);
// The same for the continuous position (column, row) of the eye's view.
PrintPoint TraceViewPoint(const PrintPlan& plan, double column, double row);
// The raster position (continuous pixels) of the point (u, v) of the sheet's plane, in the plane
// mapping's coordinates.
PrintPoint RasterPoint(const PrintPlan& plan, double u, double v);

// The camera-plane point (x, y at depth 3) of a continuous view position, as PixelVector
// computes it for pixel centres.
void ViewToCamera(const PrintPlan& plan, double column, double row, double& x, double& y);

}  // namespace lustrowidy
