// The report in the format other tools read:
// {"format": 1,
//  "print": {"width_px": W, "height_px": H, "dpi": D, "paper_mm": [w, h]},
//  "mirror": {"kind": K, "center_px": [cx, cy], "footprint_radius_px": r},
//  "classic": {"mirror": K, "sphere": T, "cylinder": T, "cone": T, "plane": T, "camera": T},
//  "picture_rect": [x, y, w, h]}
#include "studio/report.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "imaging/file_access.h"
#include "studio/sheet_grid.h"
#include "studio/sheet_marks.h"
#include "studio/sheet_print.h"

namespace lustrowidy {
namespace {

// Whole numbers as integers ("dpi": 300), others as they are.
nlohmann::ordered_json Number(double value) {
  // The 1e15 bound keeps the cast within int64 and well below where doubles stop holding every
  // whole number; 300.0 becomes 300, 210.5 stays as it is, and NaN or infinity fail the test and
  // stay doubles.
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

}  // namespace

std::string PrintReport(const PrintPlan& plan, const SheetGrid* grid, const std::string& print) {
  using Json = nlohmann::ordered_json;
  const char* kind = StudioMirrorName(plan.setup.mirror.kind);
  Json report;
  // Format 2 marks a report with the "sheets" section added below.
  report["format"] = grid ? 2 : 1;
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
  if (grid) {
    const double mm = PixelsPerMm(plan.dpi);
    // Millimetres to the micrometre.
    const auto inMm = [mm](const PixelRect& r) {
      // A pixel count divided by pixels per millimetre, rounded to three decimals.
      const auto at = [mm](int px) { return std::round(px / mm * 1000.0) / 1000.0; };
      return Json{at(r.x), at(r.y), at(r.width), at(r.height)};
    };
    const auto inPx = [](const PixelRect& r) { return Json{r.x, r.y, r.width, r.height}; };
    // File names are made only when a print path is given; without one the sheets get no "file"
    // entries.
    const std::vector<std::string> files =
        print.empty() ? std::vector<std::string>() : SheetFileNames(print, *grid);
    // The code takes files[0] as the assembly picture and files[k + 1] as sheet k's, and names
    // them only when there is more than one file.
    const bool pictures = files.size() > 1;
    Json list = Json::array();
    const SheetMarks marks(*grid);
    for (std::size_t k = 0; k < grid->sheets.size(); ++k) {
      const PlannedSheet& sheet = grid->sheets[k];
      Json over = Json::array();
      // The sheet lies over its neighbours to the left and above; grid columns count from zero and
      // names from one, so the left neighbour at column - 1 is named with column and the one above
      // with column + 1.
      if (grid->has(sheet.row, sheet.column - 1)) {
        over.push_back(SheetRowName(sheet.row) + std::to_string(sheet.column));
      }
      if (grid->has(sheet.row - 1, sheet.column)) {
        over.push_back(SheetRowName(sheet.row - 1) + std::to_string(sheet.column + 1));
      }
      Json item;
      item["name"] = sheet.name;
      item["page"] = sheet.page;
      if (pictures) item["file"] = std::filesystem::path(files[k + 1]).filename().string();
      item["rect_px"] = inPx(sheet.rect);
      item["rect_mm"] = inMm(sheet.rect);
      item["piece_px"] = inPx(sheet.piece);
      item["piece_mm"] = inMm(sheet.piece);
      item["lies_over"] = over;
      Json crosses = Json::array();
      for (const RegistrationCross& cross : marks.crosses(static_cast<int>(k))) {
        // The crosses are given within the sheet, so the sheet's rect origin moves them into the
        // whole print's pixels.
        crosses.push_back({sheet.rect.x + cross.x, sheet.rect.y + cross.y});
      }
      item["crosses_px"] = crosses;
      list.push_back(item);
    }
    Json sheets;
    sheets["paper"] = grid->setup.paper.name;
    sheets["paper_mm"] = {Number(grid->paperWidthMm), Number(grid->paperHeightMm)};
    sheets["orientation"] = grid->orientation == Orientation::Portrait ? "portrait" : "landscape";
    sheets["margin_mm"] = Number(grid->setup.marginMm);
    sheets["overlap_mm"] = Number(grid->setup.overlapMm);
    sheets["overlap_px"] = grid->overlap;
    sheets["sheet_px"] = {grid->width, grid->height};
    sheets["count"] = grid->sheets.size();
    sheets["plain_grid_count"] = grid->plainCount;
    sheets["assembly_page"] = 1;
    if (pictures) sheets["assembly_file"] = std::filesystem::path(files[0]).filename().string();
    sheets["list"] = list;
    report["sheets"] = sheets;
  }
  // Two-space indentation, ending with a newline.
  return report.dump(2) + "\n";
}

void WritePrintReport(const PrintPlan& plan, const std::string& path, OutputStage* stage,
                      const SheetGrid* grid, const std::string& print) {
  // The whole text is built before the file is opened, so an exception while building it leaves no
  // file opened.
  const std::string text = PrintReport(plan, grid, print);
  ReplacingFile file(path, stage);
  const WritePart part{text.data(), text.size()};
  // A nonzero result from write goes to fail before commit is reached.
  if (const int failure = file.write(&part, 1)) file.fail(failure);
  file.commit();
}

}  // namespace lustrowidy
