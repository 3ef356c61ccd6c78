// The paper chosen for a print: checked against the layout itself on the papers around the
// choice, not against the search's own bookkeeping.
#include "studio/paper_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "studio/print_plan.h"
#include "studio/studio_error.h"
#include "studio/units.h"

namespace lustrowidy {
namespace {

constexpr double kAspect = 4.0 / 3.0;

PrintSetup Tube() {
  PrintSetup setup = DefaultSetup(StudioMirror::Cylinder);
  setup.mirror.diameterMm = 100;
  setup.mirror.heightMm = 200;
  setup.viewer = {400, 300};
  setup.sheet.autoPaper = true;
  return setup;
}

PrintSetup Ball() {
  PrintSetup setup = DefaultSetup(StudioMirror::Sphere);
  setup.mirror.diameterMm = 200;
  setup.mirror.centreHeightMm = 100;
  setup.sheet.autoPaper = true;
  return setup;
}

// The picture's width on the paper (fit), or none when the layout refuses it.
std::optional<double> WidthOn(PrintSetup setup, const PaperSize& paper) {
  setup.sheet.autoPaper = false;
  setup.sheet.paper = paper;
  setup.fitting = Fitting::Fit;
  const auto layout = LayoutIfAny(setup, kAspect);
  if (!layout) return std::nullopt;
  return layout->pictureWidthMm;
}

double ReferenceWidth(const PrintSetup& setup) {
  const double side = AutoPaperReferenceMm(setup);
  return *WidthOn(setup, {"reference", side, side});
}

TEST(PaperChoiceTest, SmallestNamedPaperOnWhichThePictureIsNotCutDown) {
  // Every named paper smaller (by area) than the one chosen gives the picture under 90 % of its
  // width on the reference sheet; the one chosen gives it at least that.
  const struct {
    const char* mirror;
    PrintSetup setup;
    const char* paper;
    int layouts;
  } cases[] = {// The reference; A2, A4 and A3 bisected; Tabloid, which no failed paper holds.
               {"tube 100 x 200 mm, eye 400 / 300 mm", Tube(), "A2", 5},
               // The reference; A2, A0 and A1 bisected; every other paper lies inside A2.
               {"ball 200 mm", Ball(), "A1", 4}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.mirror);
    const PaperChoice choice = ChoosePaper(row.setup, kAspect);
    EXPECT_EQ(choice.paper.name, row.paper);
    EXPECT_TRUE(choice.standard);
    EXPECT_EQ(choice.layoutsTried, row.layouts);
    const double least = kAutoPaperShare * ReferenceWidth(row.setup);
    EXPECT_GE(choice.layout.pictureWidthMm, least);
    EXPECT_EQ(choice.layout.pictureWidthMm, *WidthOn(row.setup, choice.paper));
    const double area = choice.paper.shortMm * choice.paper.longMm;
    for (const PaperSize& paper : NamedPapers()) {
      if (paper.shortMm * paper.longMm >= area) continue;
      SCOPED_TRACE(paper.name);
      EXPECT_LT(WidthOn(row.setup, paper).value_or(0.0), least);
    }
  }
}

TEST(PaperChoiceTest, FixedPictureWidthTakesTheSmallestPaperItLaysOutOn) {
  PrintSetup setup = Tube();
  setup.pictureWidthMm = 80.0;
  const PaperChoice choice = ChoosePaper(setup, kAspect);
  ASSERT_TRUE(choice.standard);
  EXPECT_NEAR(choice.layout.pictureWidthMm, 80.0, 0.05);
  const double area = choice.paper.shortMm * choice.paper.longMm;
  for (const PaperSize& paper : NamedPapers()) {
    if (paper.shortMm * paper.longMm >= area) continue;
    SCOPED_TRACE(paper.name);
    EXPECT_FALSE(WidthOn(setup, paper).has_value());
  }
}

TEST(PaperChoiceTest, BeyondA0TheSmallestWholeCentimetreSizeFound) {
  // A 500 mm ball seen from 1.2 m: no named paper holds its print. The size found is in whole
  // centimetres, holds the print, and neither side can lose a centimetre.
  PrintSetup setup = Ball();
  setup.mirror.diameterMm = 500;
  setup.mirror.centreHeightMm = 250;
  setup.viewer = {1200, 900};
  const PaperChoice choice = ChoosePaper(setup, kAspect);
  EXPECT_FALSE(choice.standard);
  EXPECT_EQ(std::fmod(choice.paper.shortMm, 10.0), 0.0);
  EXPECT_EQ(std::fmod(choice.paper.longMm, 10.0), 0.0);
  EXPECT_EQ(choice.paper.name, std::to_string(static_cast<int>(choice.paper.shortMm / 10)) + " x " +
                                   std::to_string(static_cast<int>(choice.paper.longMm / 10)) +
                                   " cm");
  EXPECT_LE(choice.layoutsTried, 25);  // 22: the reference, A2 and A0, 11 squares, 8 sides
  const double least = kAutoPaperShare * ReferenceWidth(setup);
  EXPECT_GE(choice.layout.pictureWidthMm, least);
  const double a0 = ParsePaper("A0").longMm;
  EXPECT_LT(WidthOn(setup, ParsePaper("A0")).value_or(0.0), least);
  EXPECT_GT(choice.paper.longMm, a0);
  EXPECT_LT(WidthOn(setup, {"", choice.paper.shortMm - 10, choice.paper.longMm}).value_or(0.0),
            least);
  EXPECT_LT(WidthOn(setup, {"", choice.paper.shortMm, choice.paper.longMm - 10}).value_or(0.0),
            least);
}

TEST(PaperChoiceTest, PlanPrintKeepsThePaperChosenAndFillLaysOutOnIt) {
  PrintSetup setup = Tube();
  setup.dpi = 20;
  const PrintPlan plan = PlanPrint(setup, 400, 300);
  EXPECT_TRUE(plan.setup.sheet.autoPaper);
  EXPECT_EQ(plan.setup.sheet.paper.name, "A2");
  EXPECT_EQ(std::max(plan.layout.paperWidthMm, plan.layout.paperHeightMm), 594.0);
  EXPECT_EQ(PaperChoiceText(plan.setup.sheet.paper),
            "A2 (the smallest standard paper on which the print fits)");
  // A picture that fills is laid out on the paper the whole picture chose, covering more.
  setup.fitting = Fitting::Fill;
  const PrintPlan fill = PlanPrint(setup, 400, 300);
  EXPECT_EQ(fill.setup.sheet.paper.name, "A2");
  EXPECT_GT(fill.layout.pictureWidthMm, plan.layout.pictureWidthMm);
}

TEST(PaperChoiceTest, SetupNoSheetServesIsRefusedWithTheLayoutsReason) {
  // The eye straight above a tube sees only its top: refused as for any paper, without a search.
  PrintSetup setup = Tube();
  setup.viewer = {0, 600};
  EXPECT_THROW(ChoosePaper(setup, kAspect), StudioError);
  // A picture wider than the mirror can ever show: no sheet holds it.
  setup = Tube();
  setup.pictureWidthMm = 400.0;
  try {
    ChoosePaper(setup, kAspect);
    FAIL() << "a 400 mm picture in a 100 mm tube was laid out";
  } catch (const StudioError& error) {
    EXPECT_NE(std::string(error.what()).find("--paper auto: not even a sheet of"),
              std::string::npos)
        << error.what();
  }
}

TEST(PaperChoiceTest, SheetsMakeAutoTheDefaultUnlessAPaperIsGiven) {
  const struct {
    bool given;
    bool sheets;
    bool autoPaper;
  } cases[] = {{false, false, false}, {false, true, true}, {true, true, false}};
  for (const auto& row : cases) {
    PrintSetup setup = DefaultSetup(StudioMirror::Cylinder);
    UseAutoPaperUnlessGiven(setup, row.given, row.sheets);
    EXPECT_EQ(setup.sheet.autoPaper, row.autoPaper) << row.given << row.sheets;
  }
}

}  // namespace
}  // namespace lustrowidy
