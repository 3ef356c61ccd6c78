// The paper chosen for a print ("--paper auto"): the smallest standard paper on which the print
// fits, or else the smallest size in whole centimetres found.
#pragma once

#include <stop_token>
#include <string>

#include "studio/layout.h"
#include "studio/print_setup.h"

namespace lustrowidy {

// A paper "holds the print" when the layout search lays the setup out on it with the picture at
// least this share of the width it takes on a sheet that does not limit it (kAutoPaperReference):
// on a smaller paper the sheet, not the mirror, would cut the picture down. A fixed picture
// width is held when that width lays out.
inline constexpr double kAutoPaperShare = 0.9;
// The side of the square reference sheet: at least 2 m, and five times the mirror's diameter
// and the eye's distance together.
double AutoPaperReferenceMm(const PrintSetup& setup);

struct PaperChoice {
  PaperSize paper;        // a named paper, or a whole-cm size named as ParsePaper names WxH
  bool standard = false;  // one of NamedPapers()
  PrintLayout layout;     // the setup's layout on it
  int layoutsTried = 0;   // the layout searches the choice took, the reference's included
};

// Chooses the paper for the setup (its paper is ignored; its margin, orientation, fixed mirror
// place and picture width are kept) and a picture of this aspect. The named papers are taken
// from the smallest up (by area, then by the shorter side); a paper that fits inside one that
// failed is not tried, and the A series, each size inside the next, is bisected first. When none
// holds the print, squares of whole centimetres are bisected up to the reference sheet and the
// smallest's other side is then bisected down. Throws StudioError when not even the reference
// sheet holds it (with the layout's own reason), RenderCancelled when stop is requested.
PaperChoice ChoosePaper(const PrintSetup& setup, double pictureAspect,
                        const std::stop_token& stop = {});

// "A2 (the smallest standard paper on which the print fits)", or for a size in whole cm why it
// is one: the summary's words for a chosen paper.
std::string PaperChoiceText(const PaperSize& paper);

// The paper of a print whose paper was not given: auto for a print cut into sheets (whose single
// sheet need be only as large as the print), the setup's own otherwise.
void UseAutoPaperUnlessGiven(PrintSetup& setup, bool paperGiven, bool cutIntoSheets);

}  // namespace lustrowidy
