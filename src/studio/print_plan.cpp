// From a layout to the raster, the classic texts and the scene read back from them.
#include "studio/print_plan.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "imaging/clamped_int.h"
#include "studio/classic_texts.h"
#include "studio/paper_choice.h"
#include "studio/print_settings.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

// The largest camera scale that keeps the frame inside a view of width x height, with a rim.
double ViewScale(const CameraRect& frame, int width, int height) {
  constexpr double kFill = 0.95;
  const double halfColumns = static_cast<double>(width / 2);
  const double halfRows = height * 0.5;
  double scale = std::numeric_limits<double>::infinity();
  const auto limit = [&scale](double room, double extent) {
    if (extent > 0.0) scale = std::min(scale, room / extent);
  };
  limit(halfColumns, -frame.left);
  limit(width - halfColumns, frame.left + frame.width);
  limit(halfRows, frame.top);
  limit(halfRows, frame.height - frame.top);
  return kFill * scale;
}

void CheckRasterSize(double widthPx, double heightPx) {
  if (widthPx > kMaxPrintSide || heightPx > kMaxPrintSide ||
      widthPx * heightPx > static_cast<double>(kMaxPrintPixels)) {
    throw StudioError(StudioMessage{
        MessageId::kPrintTooLarge,
        {TextValue(std::to_string(std::lround(widthPx))),
         TextValue(std::to_string(std::lround(heightPx))), TextValue(std::to_string(kMaxPrintSide)),
         TextValue(std::to_string(kMaxPrintPixels / 1000000)), SettingValueOf(Setting::kDpi),
         SettingValueOf(Setting::kPaper)}});
  }
}

}  // namespace

PrintPlan PlanPrint(const PrintSetup& setup, int pictureWidth, int pictureHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0) {
    throw StudioError(StudioMessage{MessageId::kNoPixels, {}});
  }
  CheckSetup(setup);
  const double aspect = static_cast<double>(pictureWidth) / static_cast<double>(pictureHeight);
  PrintSetup chosen = setup;
  if (setup.sheet.autoPaper) {
    // The paper chosen is kept in the plan's setup, which still says it was chosen. It is
    // chosen for the paper's true size; a scale correction then lays it out again.
    const PaperChoice choice = ChoosePaper(setup, aspect);
    chosen.sheet.paper = choice.paper;
    if (setup.scaleCorrectionPercent == 100.0) {
      return ResolvePlan(chosen, choice.layout, setup.dpi, pictureWidth, pictureHeight);
    }
  }
  // The sheet as the printer puts it on the paper, at the resolution that makes up for it.
  PrintSetup printed = chosen;
  printed.sheet.autoPaper = false;
  const double sheetScale = std::min(1.0, setup.scaleCorrectionPercent / 100.0);
  printed.sheet.paper.shortMm *= sheetScale;
  printed.sheet.paper.longMm *= sheetScale;
  printed.sheet.marginMm *= sheetScale;
  printed.dpi = setup.dpi * ScaleCorrectionFactor(setup);
  // Refuse an oversized raster before the layout search, whatever the orientation.
  const double pixelsPerMm = PixelsPerMm(printed.dpi);
  const Sheet& sheet = printed.sheet;
  CheckRasterSize((sheet.paper.shortMm - 2.0 * sheet.marginMm) * pixelsPerMm,
                  (sheet.paper.longMm - 2.0 * sheet.marginMm) * pixelsPerMm);
  const PrintLayout layout = LayoutPrint(printed, aspect);
  return ResolvePlan(chosen, layout, printed.dpi, pictureWidth, pictureHeight);
}

PrintPlan ResolvePlan(const PrintSetup& setup, const PrintLayout& layout, double dpi,
                      int pictureWidth, int pictureHeight) {
  PrintPlan plan;
  plan.setup = setup;
  plan.setup.dpi = dpi;
  plan.layout = layout;
  plan.dpi = dpi;
  plan.pictureWidth = pictureWidth;
  plan.pictureHeight = pictureHeight;
  const double pixelsPerMm = PixelsPerMm(dpi);
  CheckRasterSize(layout.printableWidthMm * pixelsPerMm, layout.printableHeightMm * pixelsPerMm);
  plan.width = std::max(1, ClampedTo(std::round(layout.printableWidthMm * pixelsPerMm)));
  plan.height = std::max(1, ClampedTo(std::round(layout.printableHeightMm * pixelsPerMm)));
  plan.drawHeight =
      std::clamp(ClampedTo(std::round((layout.printableHeightMm - layout.legendMm) * pixelsPerMm)),
                 1, plan.height);

  // The plane maps world millimetres onto the raster; its point puts the mirror's axis at the
  // mirror's place. Everything after the texts uses what they read back as.
  const double halfWidth = static_cast<double>(plan.width / 2);
  const double halfHeight = static_cast<double>(plan.height / 2);
  const double scale = static_cast<float>(pixelsPerMm);
  ClassicPlane plane;
  plane.planeScale = scale;
  plane.planeX = (halfWidth - layout.mirrorCentreMm.x * scale) / scale;
  plane.planeZ = (layout.mirrorCentreMm.y * scale - halfHeight) / scale;
  ClassicCamera camera{layout.eye, layout.target,
                       ViewScale(layout.picture, plan.width, plan.height)};
  plan.texts = ClassicTexts(setup.mirror, plane, camera);
  plan.geometry = GeometryFromTexts(plan.texts, setup.mirror);

  const SceneParameters& scene = plan.geometry.scene;
  plan.centreX = scene.planeScale * -scene.planePoint.x + halfWidth;
  plan.centreY = scene.planeScale * scene.planePoint.z + halfHeight;
  plan.footprintRadius = scene.planeScale * FootprintRadiusMm(setup.mirror);

  const double s2 = scene.cameraScale;
  const CameraRect& frame = layout.picture;
  // The frame rounded inwards to whole view pixels: the picture then shows inside the frame
  // the layout checked, so its anamorphosis lies inside the one checked.
  const double left = static_cast<double>(plan.width / 2) + s2 * frame.left;
  const double top = plan.height * 0.5 - s2 * frame.top;
  const int x0 = ClampedTo(std::ceil(left - 1e-9));
  const int y0 = ClampedTo(std::ceil(top - 1e-9));
  const int x1 = ClampedTo(std::floor(left + s2 * frame.width + 1e-9));
  const int y1 = ClampedTo(std::floor(top + s2 * frame.height + 1e-9));
  plan.pictureRect = {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
  return plan;
}

double ScaleCorrectionFactor(const PrintSetup& setup) {
  return 100.0 / setup.scaleCorrectionPercent;
}

double FileDpi(const PrintPlan& plan) {
  return plan.dpi / ScaleCorrectionFactor(plan.setup);
}

double PageScale(const PrintPlan& plan) {
  return 1.0 / std::min(1.0, plan.setup.scaleCorrectionPercent / 100.0);
}

StudioMessage ScaleCorrectionMessage(const PrintSetup& setup) {
  return {MessageId::kLegendScaled,
          {NumberValue(100.0 * ScaleCorrectionFactor(setup)),
           NumberValue(setup.scaleCorrectionPercent)}};
}

std::string ScaleCorrectionText(const PrintSetup& setup) {
  if (setup.scaleCorrectionPercent == 100.0) return "";
  return MessageText(ScaleCorrectionMessage(setup));
}

void ViewToCamera(const PrintPlan& plan, double column, double row, double& x, double& y) {
  const double s2 = plan.geometry.scene.cameraScale;
  x = (column - static_cast<double>(plan.width / 2)) / s2;
  y = (plan.height * 0.5 - row) / s2;
}

PrintPoint TracePicturePoint(const PrintPlan& plan, double x, double y) {
  const PixelRect& rect = plan.pictureRect;
  return TraceViewPoint(plan, rect.x + x * rect.width / plan.pictureWidth,
                        rect.y + y * rect.height / plan.pictureHeight);
}

PrintPoint TraceViewPoint(const PrintPlan& plan, double column, double row) {
  double cx = 0.0;
  double cy = 0.0;
  ViewToCamera(plan, column, row, cx, cy);
  const PlaneLanding landing = TraceEyeRay(plan.geometry, cx, cy);
  if (!landing.valid) return {};
  return RasterPoint(plan, landing.u, landing.v);
}

PrintPoint RasterPoint(const PrintPlan& plan, double u, double v) {
  const SceneParameters& scene = plan.geometry.scene;
  return {true, scene.planeScale * u + static_cast<double>(plan.width / 2),
          scene.planeScale * v + static_cast<double>(plan.height / 2)};
}

}  // namespace lustrowidy
