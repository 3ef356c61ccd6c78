// The search for the smallest paper that holds a print. Whether a paper holds it is monotone in
// the sheet: a sheet inside one that fails fails too, since every layout of the smaller sheet is
// one of the larger. The search leans on that to try few layouts.
#include "studio/paper_choice.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "studio/print_settings.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

bool Inside(const PaperSize& inner, const PaperSize& outer) {
  return inner.shortMm <= outer.shortMm && inner.longMm <= outer.longMm;
}

// A size in whole centimetres, named as a typed WxH is.
PaperSize WholeCm(int firstCm, int secondCm) {
  PaperSize paper;
  paper.shortMm = 10.0 * std::min(firstCm, secondCm);
  paper.longMm = 10.0 * std::max(firstCm, secondCm);
  paper.name = std::to_string(std::min(firstCm, secondCm)) + " x " +
               std::to_string(std::max(firstCm, secondCm)) + " cm";
  return paper;
}

class PaperSearch {
 public:
  PaperSearch(const PrintSetup& setup, double aspect, const std::stop_token& stop)
      : trial_(setup), aspect_(aspect), stop_(stop) {
    trial_.sheet.autoPaper = false;
    // Whether the whole picture shows as large as the mirror allows decides; a picture that
    // fills is then laid out on the paper chosen.
    trial_.fitting = Fitting::Fit;
  }

  // The reference sheet and the width a paper must give the picture.
  void measureReference(double sideMm) {
    reference_ = {MmText(sideMm) + " x " + MmText(sideMm) + " mm", sideMm, sideMm};
    if (trial_.pictureWidthMm) return;  // the layout itself refuses a sheet too small for it
    const std::optional<PrintLayout> layout = lay(reference_);
    if (!layout) refuseReference();
    leastWidthMm_ = kAutoPaperShare * layout->pictureWidthMm;
  }

  // The layout on the paper when it holds the print.
  std::optional<PrintLayout> holds(const PaperSize& paper) {
    for (const auto& [tried, layout] : tried_) {
      if (tried.shortMm == paper.shortMm && tried.longMm == paper.longMm) return layout;
    }
    std::optional<PrintLayout> layout;
    if (!std::any_of(failed_.begin(), failed_.end(),
                     [&](const PaperSize& failed) { return Inside(paper, failed); })) {
      layout = lay(paper);
      if (layout && layout->pictureWidthMm < leastWidthMm_) layout.reset();
      if (!layout) failed_.push_back(paper);
    }
    tried_.emplace_back(paper, std::move(layout));
    return tried_.back().second;
  }

  bool knownToFail(const PaperSize& paper) const {
    return std::any_of(failed_.begin(), failed_.end(),
                       [&](const PaperSize& failed) { return Inside(paper, failed); });
  }

  [[noreturn]] void refuseReference() const {
    PrintSetup at = trial_;
    at.sheet.paper = reference_;
    std::string reason;
    try {
      LayoutPrint(at, aspect_, stop_);
      reason = "the picture cannot show " + MmText(*trial_.pictureWidthMm) + " mm wide";
    } catch (const StudioError& failure) {
      reason = failure.what();
    }
    throw StudioError("--paper auto: not even a sheet of " + reference_.name +
                      " holds this print. " + reason);
  }

  int layouts() const { return layouts_; }
  const PaperSize& reference() const { return reference_; }

 private:
  std::optional<PrintLayout> lay(const PaperSize& paper) {
    if (stop_.stop_requested()) throw RenderCancelled();
    ++layouts_;
    trial_.sheet.paper = paper;
    return LayoutIfAny(trial_, aspect_);
  }

  PrintSetup trial_;
  double aspect_;
  const std::stop_token& stop_;
  PaperSize reference_;
  double leastWidthMm_ = 0.0;
  std::vector<std::pair<PaperSize, std::optional<PrintLayout>>> tried_;
  std::vector<PaperSize> failed_;
  int layouts_ = 0;
};

// The named papers from the smallest: by area, then by the shorter side.
std::vector<PaperSize> PapersBySize() {
  std::vector<PaperSize> papers = NamedPapers();
  std::stable_sort(papers.begin(), papers.end(), [](const PaperSize& a, const PaperSize& b) {
    const double areaA = a.shortMm * a.longMm;
    const double areaB = b.shortMm * b.longMm;
    return areaA != areaB ? areaA < areaB : a.shortMm < b.shortMm;
  });
  return papers;
}

}  // namespace

double AutoPaperReferenceMm(const PrintSetup& setup) {
  return std::min(kMaxLengthMm,
                  std::max(2000.0, 5.0 * (setup.mirror.diameterMm + setup.viewer.distanceMm)));
}

PaperChoice ChoosePaper(const PrintSetup& setup, double pictureAspect,
                        const std::stop_token& stop) {
  PrintSetup checked = setup;
  checked.sheet.autoPaper = true;
  CheckSetup(checked);
  if (!(pictureAspect > 0.0) || !std::isfinite(pictureAspect)) {
    throw StudioError(StudioMessage{MessageId::kNoPixels, {}});
  }
  PaperSearch search(setup, pictureAspect, stop);
  const double referenceMm = AutoPaperReferenceMm(setup);
  search.measureReference(referenceMm);

  PaperChoice choice;
  std::optional<PrintLayout> layout;
  // The A series first, each size inside the next: bisected, its sizes below the smallest that
  // holds the print are known to fail, and so is every paper inside them.
  std::vector<PaperSize> series;
  for (const PaperSize& paper : NamedPapers()) {
    if (paper.name.size() == 2 && paper.name[0] == 'A') series.push_back(paper);
  }
  std::sort(series.begin(), series.end(),
            [](const PaperSize& a, const PaperSize& b) { return a.longMm < b.longMm; });
  std::size_t low = 0;
  std::size_t high = series.size();  // the smallest index that holds it lies in [low, high]
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (search.holds(series[middle])) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  for (const PaperSize& paper : PapersBySize()) {
    if (search.knownToFail(paper)) continue;
    if (const auto found = search.holds(paper)) {
      choice.paper = paper;
      choice.standard = true;
      layout = found;
      break;
    }
  }
  if (!layout) {
    // Squares of whole centimetres between the largest known to fail and the reference, then
    // the square's other side as short as still holds the print.
    const auto holdsCm = [&](int first, int second) -> bool {
      return search.holds(WholeCm(first, second)).has_value();
    };
    int fails = 0;
    while (search.knownToFail(WholeCm(fails + 1, fails + 1))) ++fails;
    int works = static_cast<int>(std::ceil(referenceMm / 10.0 - 1e-9));
    if (!holdsCm(works, works)) search.refuseReference();
    while (works - fails > 1) {
      const int middle = fails + (works - fails) / 2;
      (holdsCm(middle, middle) ? works : fails) = middle;
    }
    const int side = works;
    fails = 0;
    while (works - fails > 1) {
      const int middle = fails + (works - fails) / 2;
      (holdsCm(middle, side) ? works : fails) = middle;
    }
    choice.paper = WholeCm(works, side);
    layout = search.holds(choice.paper);
  }
  choice.layout = *layout;
  if (setup.fitting != Fitting::Fit) {
    PrintSetup final = setup;
    final.sheet.autoPaper = false;
    final.sheet.paper = choice.paper;
    choice.layout = LayoutPrint(final, pictureAspect, stop);
  }
  choice.layoutsTried = search.layouts() + (setup.fitting != Fitting::Fit ? 1 : 0);
  return choice;
}

std::string PaperChoiceText(const PaperSize& paper) {
  for (const PaperSize& named : NamedPapers()) {
    if (named.name == paper.name) {
      return paper.name + " (the smallest standard paper on which the print fits)";
    }
  }
  return paper.name +
         " (no standard paper holds the print; the smallest size in whole cm found that does)";
}

void UseAutoPaperUnlessGiven(PrintSetup& setup, bool paperGiven, bool cutIntoSheets) {
  if (!paperGiven && cutIntoSheets) setup.sheet.autoPaper = true;
}

}  // namespace lustrowidy
