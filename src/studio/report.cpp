// The report in the format other tools read:
// {"format": 1,
//  "print": {"width_px": W, "height_px": H, "dpi": D, "paper_mm": [w, h]},
//  "mirror": {"kind": K, "center_px": [cx, cy], "footprint_radius_px": r},
//  "classic": {"mirror": K, "sphere": T, "cylinder": T, "cone": T, "plane": T, "camera": T},
//  "picture_rect": [x, y, w, h]}
#include "studio/report.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "imaging/file_access.h"

namespace lustrowidy {
namespace {

// Whole numbers as integers ("dpi": 300), others as they are.
nlohmann::ordered_json Number(double value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

}  // namespace

std::string PrintReport(const PrintPlan& plan) {
  using Json = nlohmann::ordered_json;
  const char* kind = StudioMirrorName(plan.setup.mirror.kind);
  Json report;
  report["format"] = 1;
  report["print"] = {
      {"width_px", plan.width},
      {"height_px", plan.height},
      {"dpi", Number(plan.dpi)},
      {"paper_mm", {Number(plan.layout.paperWidthMm), Number(plan.layout.paperHeightMm)}}};
  report["mirror"] = {{"kind", kind},
                      {"center_px", {plan.centreX, plan.centreY}},
                      {"footprint_radius_px", plan.footprintRadius}};
  report["classic"] = {
      {"mirror", kind},          {"sphere", plan.texts.sphere}, {"cylinder", plan.texts.cylinder},
      {"cone", plan.texts.cone}, {"plane", plan.texts.plane},   {"camera", plan.texts.camera}};
  const PixelRect& rect = plan.pictureRect;
  report["picture_rect"] = {rect.x, rect.y, rect.width, rect.height};
  return report.dump(2) + "\n";
}

void WritePrintReport(const PrintPlan& plan, const std::string& path, OutputStage* stage) {
  const std::string text = PrintReport(plan);
  ReplacingFile file(path, stage);
  const WritePart part{text.data(), text.size()};
  if (const int failure = file.write(&part, 1)) file.fail(failure);
  file.commit();
}

}  // namespace lustrowidy
