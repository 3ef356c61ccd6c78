// What the maker tells the studio: the mirror they own as they measure it, where they stand, the
// sheet and the resolution, in millimetres. Every field has a default per mirror kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "studio/studio_message.h"
#include "studio/units.h"

namespace lustrowidy {

enum class StudioMirror { Sphere, Cylinder, ConeApexUp, ConeApexDown };

// "sphere", "cylinder", "cone-a" (apex up), "cone-v" (apex down): the names of --mirror.
std::optional<StudioMirror> StudioMirrorNamed(std::string_view name);
const char* StudioMirrorName(StudioMirror kind);

// The mirror standing on the sheet, its axis vertical through its centre.
struct MirrorShape {
  StudioMirror kind = StudioMirror::Cylinder;
  double diameterMm = 0.0;      // ball; tube; apex-up cone at its base; apex-down cone at its top
  double heightMm = 0.0;        // tube and cones, from end to end (not used for the ball)
  double centreHeightMm = 0.0;  // ball: its centre above the paper (its radius: resting on it)
  double apexHeightMm = 0.0;    // apex-down cone: its apex above the paper, on a stand
};

// The eye, in front of the mirror on the side of the sheet's bottom edge.
struct Viewer {
  double distanceMm = 0.0;  // horizontal distance from the mirror's axis (0: straight above it)
  double heightMm = 0.0;    // above the paper
};

// The eye height that an elevation angle (degrees above the horizontal, seen from the foot of the
// mirror's axis) gives at this distance. Throws StudioError when the angle cannot set a height.
double EyeHeightForElevation(double distanceMm, double degrees);

enum class Orientation { Portrait, Landscape, Auto };
enum class Fitting {
  Fit,   // the whole picture visible, as large as the sheet allows
  Fill,  // the picture covers all the mirror shows of the printable area, cropped
};

struct Sheet {
  PaperSize paper;
  Orientation orientation = Orientation::Auto;
  double marginMm = 10.0;  // on every side; the printable area is the sheet less the margins
  // The paper is chosen for the print (ChoosePaper, when the print is planned): `paper` is then
  // the one chosen, or unused before that.
  bool autoPaper = false;
};

struct PointMm {
  double x = 0.0;
  double y = 0.0;
};

struct PrintSetup {
  MirrorShape mirror;
  Viewer viewer;
  Sheet sheet;
  double dpi = 300.0;
  Fitting fitting = Fitting::Fit;
  bool marks = true;  // footprint, centre cross, arrow to the eye and legend
  TextLanguage language = TextLanguage::kEnglish;  // of the legend and the arrow's text
  // The printer prints at this percentage of true size; the print makes up for it (PlanPrint).
  double scaleCorrectionPercent = 100.0;
  // Fixed instead of chosen: the mirror's centre from the sheet's top-left corner, and the
  // picture's width as it appears in the mirror (its angle across as the eye sees it, in
  // millimetres at the mirror's axis).
  std::optional<PointMm> mirrorCentreMm;
  std::optional<double> pictureWidthMm;
};

// The defaults of a mirror kind: a mirror of a common size, seen from where its picture comes
// out large and clear, on A4 at 300 dpi.
PrintSetup DefaultSetup(StudioMirror kind);

// The limits the setup's numbers must keep. Lengths: a mirror, a viewer or a sheet beyond 100 m
// is a typing error, and a positive length under a tenth of a millimetre (the finest a length is
// shown) one too.
inline constexpr double kMaxLengthMm = 100000.0;
inline constexpr double kLeastLengthMm = 0.1;
inline constexpr double kMinDpi = 10.0;
inline constexpr double kMaxDpi = 4800.0;
inline constexpr double kMinPrintableMm = 20.0;
// A printer that scales by more than a fifth is set to fit the page, not to 100 %.
inline constexpr double kLeastScalePercent = 80.0;
inline constexpr double kMostScalePercent = 120.0;

// Refuses, with a message saying what to change, the setups no geometry can serve: sizes that
// are not positive, a resolution out of range, margins that leave no sheet, the eye inside or
// under the mirror, a mirror wider than the printable area. With an auto paper the sheet's own
// checks wait for the paper chosen.
void CheckSetup(const PrintSetup& setup);

// The radius of the circle the mirror covers seen from straight above: the tube's and the
// apex-up cone's base, the ball's widest circle (where it stands above the paper), the apex-down
// cone's top rim.
double FootprintRadiusMm(const MirrorShape& mirror);

// "cylinder 50 x 100 mm", "sphere 60 mm", ...: the mirror as the legend names it, in English or
// as a message for any language.
std::string MirrorDescription(const MirrorShape& mirror);
StudioMessage MirrorDescriptionMessage(const MirrorShape& mirror);

}  // namespace lustrowidy
