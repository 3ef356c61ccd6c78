// The English texts of the batch tool's pass warnings and summary.
#include "cli/pass_messages.h"

#include <cstdio>

#include "cli/text_options.h"

namespace lustrowidy {
namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// "a", "a and b", "a, b and c".
std::string ListOf(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t k = 0; k < items.size(); ++k) {
    // The last join is " and " and the others are ", ": for three items, k = 1 adds ", " and k = 2
    // adds " and ".
    if (k > 0) text += k + 1 == items.size() ? " and " : ", ";
    text += items[k];
  }
  return text;
}

// "kz = 0 and kr = 0 are kept, as no earlier text had them; wr = 4 is kept from --cylinder":
// the kept numbers in runs of one source.
std::string KeptText(const SceneTextWarning& warning) {
  // Each run holds values from one source; runs are joined with "; ", and one value takes "is"
  // while more take "are".
  std::string text;
  for (const KeptRun& run : KeptRuns(warning)) {
    if (!text.empty()) text += "; ";
    const bool one = run.values.size() == 1;
    text += ListOf(run.values) + (one ? " is kept" : " are kept");
    // A run with a source names the option it was kept from; one without says that no earlier text
    // set those numbers.
    if (run.from) {
      text += " from " + std::string(TextOptionOf(*run.from).name);
    } else {
      text += one ? ", as no earlier text had it" : ", as no earlier text had them";
    }
  }
  return text;
}

// Two decimals: 300 of 76800 gives "0.39 %".
std::string Percent(std::int64_t part, std::int64_t whole) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f %%",
                100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return buffer;
}

}  // namespace

std::string TextWarningMessage(const SceneTextWarning& warning, const SceneTexts& texts) {
  const TextOption& option = TextOptionOf(warning.field);
  // option.text is a pointer to the SceneTexts member holding this option's text, so the message
  // quotes the text exactly as it was given.
  std::string message = std::string(option.name) + " " + Quoted(texts.*option.text) + ": ";
  const std::string needed = std::to_string(NumbersOf(warning.field));
  // Either too few numbers were read, with what stopped the reading, or all were read and trailing
  // text was dropped; the decimal-comma note can join either case.
  if (warning.missingNumbers()) {
    message += std::to_string(warning.numbersRead) + " of its " + needed + " numbers read (" +
               (warning.rest.empty() ? std::string("the text ends there")
                                     : "stopped at " + Quoted(warning.rest)) +
               "); " + KeptText(warning);
  } else {
    message += "the text after its " + needed + " numbers is ignored: " + Quoted(warning.rest);
  }
  if (warning.decimalComma) {
    message += "; a comma between digits separates two numbers (the decimal separator is '.')";
  }
  return message;
}

std::string SummaryMessage(const PassSummary& s) {
  return std::to_string(s.pixels()) + " camera pixels: " + std::to_string(s.onPicture) +
         " on the plane picture, " + std::to_string(s.offPicture) + " on the plane outside it, " +
         std::to_string(s.missedMirror) + " missed the mirror, " + std::to_string(s.awayFromPlane) +
         " reflected away from the plane, " + std::to_string(s.faulted) + " faulted";
}

std::string LandingWarningMessage(const PassSummary& s) {
  const LandingProblem problem = ProblemOf(s);
  // An empty string tells the caller there is nothing to warn about; ConsoleObserver::finish
  // prints only a non-empty one.
  if (problem == LandingProblem::kNone) return {};
  const std::string of = " of " + std::to_string(s.pixels());
  // With 300 of 76800 on the picture, the head reads "only 300 of 76800 camera pixels (0.39 %)
  // reached the plane picture".
  std::string message = s.onPicture == 0
                            ? "no camera pixel reached the plane picture"
                            : "only " + std::to_string(s.onPicture) + of + " camera pixels (" +
                                  Percent(s.onPicture, s.pixels()) + ") reached the plane picture";
  switch (problem) {
    case LandingProblem::kTracesFaulted:
      // When every pixel faulted, the count would only repeat the total, so a plain statement
      // replaces it.
      message += s.faulted == s.pixels() ? "; every pixel's trace faulted"
                                         : "; likely cause: the traces fault (" +
                                               std::to_string(s.faulted) + of + " pixels faulted)";
      break;
    case LandingProblem::kMirrorOutOfView:
      message += "; likely cause: the mirror is not in the camera's view (" +
                 std::to_string(s.missedMirror) + of + " pixels missed it)";
      break;
    case LandingProblem::kReflectionsAboveHorizon:
      message += "; likely cause: the reflections run above the horizon, away from the plane (" +
                 std::to_string(s.awayFromPlane) + of + " pixels)";
      break;
    case LandingProblem::kPictureTooSmallForScale:
      message += "; likely cause: the plane picture is too small for the scale s1 (" +
                 std::to_string(s.offPicture) + of + " pixels landed on the plane outside it)";
      break;
    case LandingProblem::kNone:
      break;
  }
  return message;
}

}  // namespace lustrowidy
