// The studio's messages as identifiers and values: each language of the catalogue, the
// settings named by whoever says the message, the print's legend in the language asked for, and
// decimals written with a comma where the reader takes one.
#include "studio/studio_message.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>

#include "studio/marks.h"
#include "studio/print_plan.h"
#include "studio/print_settings.h"
#include "studio/studio_error.h"
#include "studio/units.h"

namespace lustrowidy {
namespace {

// The placeholders "{0}", "{1}", ... of a pattern (std::regex trips GCC 12's warnings).
std::set<std::string> Placeholders(std::string_view pattern) {
  std::set<std::string> found;
  for (std::size_t open = pattern.find('{'); open != std::string_view::npos;
       open = pattern.find('{', open + 1)) {
    std::size_t end = open + 1;
    while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9') ++end;
    if (end > open + 1 && end < pattern.size() && pattern[end] == '}') {
      found.emplace(pattern.data() + open, end - open + 1);
    }
  }
  return found;
}

// Every message is written in both languages, and the Polish one uses no value the English one
// lacks (it may leave out what its labels already say).
TEST(StudioMessageTest, EveryMessageInBothLanguages) {
  for (const MessageId id : AllMessageIds()) {
    SCOPED_TRACE(static_cast<int>(id));
    const std::string_view english = MessageTemplate(id, TextLanguage::kEnglish);
    const std::string_view polish = MessageTemplate(id, TextLanguage::kPolish);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(polish.empty());
    EXPECT_NE(english, polish);
    for (const std::string& used : Placeholders(polish)) {
      EXPECT_TRUE(Placeholders(english).count(used)) << used << " in " << polish;
    }
  }
}

// A refusal carries its message: the batch tool's English names the options, another front end
// says the same message in Polish with its own names and decimal commas.
TEST(StudioMessageTest, ARefusalIsSaidInTheWordsOfWhoeverShowsIt) {
  PrintSetup setup = DefaultSetup(StudioMirror::Cylinder);
  setup.viewer = {10.0, 50.0};  // inside the tube, below its top
  setup.mirror.diameterMm = 50.4;
  try {
    CheckSetup(setup);
    FAIL() << "an eye inside the tube accepted";
  } catch (const StudioError& refused) {
    ASSERT_TRUE(refused.message());
    EXPECT_EQ(std::string(refused.what()),
              "The eye is inside the tube: set --eye-distance greater than its radius, 25.2 mm");
    const MessageWords polish{TextLanguage::kPolish, [](Setting id) {
                                std::string name(1, '<');
                                name.append(SettingOf(id).label);
                                name.push_back('>');
                                return name;
                              }};
    EXPECT_EQ(
        MessageText(*refused.message(), polish),
        "Oko jest wewnątrz walca: ustaw <Oko: odległość> na więcej niż jego promień, 25,2 mm");
  }
  // The limits come from the constants, in either language.
  const StudioMessage range = RangeMessage(SettingOf(Setting::kDpi));
  EXPECT_EQ(MessageText(range), LimitText(kMinDpi, "") + " to " + LimitText(kMaxDpi, "dpi"));
  EXPECT_EQ(MessageText(RangeMessage(SettingOf(Setting::kDiameter)), {TextLanguage::kPolish, {}}),
            "od 0,1 mm do " + LimitText(kMaxLengthMm / 1000.0, "") + " m");
}

// The legend and the arrow's text speak the language of the setup; English unless asked.
TEST(StudioMessageTest, TheLegendFollowsTheLanguageAsked) {
  PrintSetup setup = DefaultSetup(StudioMirror::Cylinder);
  setup.mirror.diameterMm = 52.5;
  const PrintPlan english = PlanPrint(setup, 320, 240);
  setup.language = TextLanguage::kPolish;
  const PrintPlan polish = PlanPrint(setup, 320, 240);
  const MarksPainter inEnglish(english);
  const MarksPainter inPolish(polish);
  EXPECT_EQ(inEnglish.legendText().rfind("cylinder 52.5 x 100 mm", 0), 0u)
      << inEnglish.legendText();
  EXPECT_NE(inEnglish.legendText().find("print at 100 %"), std::string::npos);
  EXPECT_EQ(inPolish.legendText().rfind("walec 52,5 x 100 mm", 0), 0u) << inPolish.legendText();
  EXPECT_NE(inPolish.legendText().find("drukuj w skali 100 %"), std::string::npos);
  EXPECT_EQ(inEnglish.eyeText().rfind("eye this way", 0), 0u) << inEnglish.eyeText();
  EXPECT_EQ(inPolish.eyeText().rfind("oko z tej strony", 0), 0u) << inPolish.eyeText();
}

// A comma between digits is a decimal sign only where the reader takes one.
TEST(StudioMessageTest, DecimalCommaWhereTheReaderTakesIt) {
  const DecimalSign comma = DecimalSign::kPointOrComma;
  EXPECT_DOUBLE_EQ(ParseLength("5,5cm", Setting::kDiameter, comma), 55.0);
  EXPECT_DOUBLE_EQ(ParseLength("5.5cm", Setting::kDiameter, comma), 55.0);
  EXPECT_DOUBLE_EQ(ParseNumber(" 299,5 ", Setting::kDpi, comma), 299.5);
  const PaperSize letter = ParsePaper("8,5x11in", comma);
  EXPECT_DOUBLE_EQ(letter.shortMm, 8.5 * kMmPerInch);
  EXPECT_THROW(ParseLength("5,5cm", Setting::kDiameter), StudioError);
  EXPECT_THROW(ParseLength("5,5,5", Setting::kDiameter, comma), StudioError);
  EXPECT_THROW(ParseLength("1,000,5", Setting::kDiameter, comma), StudioError);
}

// The window runs in the user's C locale, which may write decimals with a comma; the studio's
// numbers keep their point, so that what it writes it reads back.
TEST(StudioMessageTest, NumbersKeepTheirPointInAnyLocale) {
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "pl_PL.UTF-8") == nullptr &&
      std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma on this machine";
  }
  const std::string mm = MmText(12.5);
  const std::string limit = LimitText(0.001, "mm");
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(mm, "12.5");
  EXPECT_EQ(limit, "0.001 mm");
}

}  // namespace
}  // namespace lustrowidy
