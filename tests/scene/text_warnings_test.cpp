// The warnings of the parameter texts: missing numbers with the values kept and where they come
// from, text after the numbers, the decimal comma; and the values read never change for them.
#include "scene/text_warnings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "geometry/fp_fault.h"
#include "scene/read_scene.h"

namespace lustrowidy {

// GoogleTest finds this overload in the warning type's namespace and uses it to print a warning
// when an expectation fails. A kept number from the start value prints its source as -1.
void PrintTo(const SceneTextWarning& w, std::ostream* out) {
  *out << "{field " << static_cast<int>(w.field) << ", read " << w.numbersRead << ", rest \""
       << w.rest << "\", kept [";
  for (const KeptNumber& k : w.kept) {
    *out << " " << NumberName(w.field, k.position) << "=" << k.value << " from "
         << (k.from ? static_cast<int>(*k.from) : -1);
  }
  *out << " ], trailing " << w.trailingText << ", decimal comma " << w.decimalComma << "}";
}

namespace {

// Being empty, this marks a kept number that no earlier text of the reading wrote.
constexpr std::optional<SceneField> kStart;  // the 0 every reading starts with

// Builds the expected warning for a text that gave fewer numbers than its field needs. Here read
// is how many were scanned, rest is the text from where scanning stopped, and kept lists each
// unread position with the value its temporary still held and the text that wrote it.
SceneTextWarning Missing(SceneField field, int read, std::string rest, std::vector<KeptNumber> kept,
                         bool decimalComma = false) {
  return {field, read, std::move(rest), std::move(kept), false, decimalComma};
}

// Builds the expected warning for a text that gave all NumbersOf(field) numbers and had more text
// after them. Nothing is kept and the trailing flag is set.
SceneTextWarning Trailing(SceneField field, std::string rest, bool decimalComma = false) {
  return {field, NumbersOf(field), std::move(rest), {}, true, decimalComma};
}

// Every field of two readings the same to the bit.
void ExpectSameParameters(const SceneParameters& a, const SceneParameters& b) {
  // Comparing bytes rather than with == treats 0 and -0 as different, so a sign flip caused by
  // asking for warnings would show.
  const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  EXPECT_EQ(a.mirrorKind, b.mirrorKind);
  for (auto member :
       {&SceneParameters::cylinderCentre, &SceneParameters::coneApex,
        &SceneParameters::sphereCentre, &SceneParameters::planePoint, &SceneParameters::planeNormal,
        &SceneParameters::cameraOrigin, &SceneParameters::cameraTarget, &SceneParameters::basisRow0,
        &SceneParameters::basisRow1, &SceneParameters::basisRow2}) {
    EXPECT_TRUE(same(a.*member, b.*member));
  }
  for (auto member : {&SceneParameters::cylinderRadius, &SceneParameters::coneTangent,
                      &SceneParameters::sphereRadius, &SceneParameters::planeScale,
                      &SceneParameters::cameraScale}) {
    EXPECT_TRUE(same(a.*member, b.*member));
  }
}

// Each case reads its texts twice, once collecting warnings and once without. It checks the list
// against the expected warnings and checks that collecting them leaves every field bit-for-bit the
// same.
TEST(SceneTextWarningsTest, EachTextThatWentWrongAndWhatItsFieldKept) {
  const SceneTexts initial = SceneTexts::Initial();
  // Copies the start-up texts and applies one change, so each case differs from the start-up scene
  // in a single text.
  auto with = [&](auto change) {
    SceneTexts texts = initial;
    change(texts);
    return texts;
  };
  using F = SceneField;
  struct Case {
    const char* name;
    SceneTexts texts;
    std::vector<SceneTextWarning> warnings;
  };
  // Worked examples: "0,5, 0, 0, 2" fills all four numbers and leaves ", 2", giving a trailing
  // warning with the decimal comma flag. "0,5; 0; 0; 2" reads 0 and 5, then stops at ';' with
  // positions 2 and 3 kept.
  const Case cases[] = {
      {"the start-up texts", initial, {}},
      {"blanks after the numbers are fine",
       with([](SceneTexts& t) { t.sphere = "0, 0, 0, 2  "; }),
       {}},
      {"a word where a number belongs",
       with([](SceneTexts& t) { t.sphere = "0, 0, abc"; }),
       {Missing(F::kSphere, 2, "abc", {{2, 0, kStart}, {3, 0, kStart}})}},
      {"blanks instead of commas",
       with([](SceneTexts& t) { t.sphere = "0 0 0 2"; }),
       {Missing(F::kSphere, 1, "0 0 2", {{1, 0, kStart}, {2, 0, kStart}, {3, 0, kStart}})}},
      {"a blank before a comma",
       with([](SceneTexts& t) { t.sphere = "1.5 ,2,3,4"; }),
       {Missing(F::kSphere, 1, ",2,3,4", {{1, 0, kStart}, {2, 0, kStart}, {3, 0, kStart}})}},
      {"decimal comma shifts the numbers",
       with([](SceneTexts& t) { t.sphere = "0,5, 0, 0, 2"; }),
       {Trailing(F::kSphere, ", 2", true)}},
      {"decimal comma with semicolons",
       with([](SceneTexts& t) { t.sphere = "0,5; 0; 0; 2"; }),
       {Missing(F::kSphere, 2, "; 0; 0; 2", {{2, 0, kStart}, {3, 0, kStart}}, true)}},
      {"a fifth number",
       with([](SceneTexts& t) { t.cylinder = "1, 2, 3, 4, 5"; }),
       {Trailing(F::kCylinder, ", 5")}},
      {"a decimal comma in the last number of seven",
       with([](SceneTexts& t) { t.plane = "0, 0, 0, 0, -1, 0, 12,5"; }),
       {Trailing(F::kPlane, ",5", true)}},
      // The camera's numbers 3 and 4 (oz = -4, gx = 0) stay in the temporaries.
      {"two numbers of four after the camera",
       with([](SceneTexts& t) { t.cylinder = "0, 0"; }),
       {Missing(F::kCylinder, 2, "", {{2, -4, F::kCamera}, {3, 0, F::kCamera}})}},
      {"the cone after a short cylinder",
       with([](SceneTexts& t) {
         // The cylinder reads 1, 2, 3, so its position 3 keeps the camera's 0. The cone then reads
         // 7 and keeps 2 and 3 from the cylinder and still the camera's 0: a kept number names the
         // text that last wrote its temporary.
         t.cylinder = "1, 2, 3";
         t.cone = "7";
       }),
       {Missing(F::kCylinder, 3, "", {{3, 0, F::kCamera}}),
        Missing(F::kCone, 1, "",
                {{1, 2, F::kCylinder}, {2, 3, F::kCylinder}, {3, 0, F::kCamera}})}},
      {"five numbers of the plane's seven",
       with([](SceneTexts& t) { t.plane = "0, 0, 0, 0, -1"; }),
       {Missing(F::kPlane, 5, "", {{5, 0, kStart}, {6, 0, kStart}})}},
      {"every text empty",
       SceneTexts{"", "", "0, 4, -4, 0, 0, 0, 120", "", ""},
       {Missing(F::kSphere, 0, "",
                {{0, 0, kStart}, {1, 0, kStart}, {2, 0, kStart}, {3, 0, kStart}}),
        Missing(F::kPlane, 0, "",
                {{0, 0, kStart},
                 {1, 0, kStart},
                 {2, 0, kStart},
                 {3, 0, kStart},
                 {4, 0, kStart},
                 {5, 0, kStart},
                 {6, 0, kStart}}),
        Missing(F::kCylinder, 0, "",
                {{0, 0, F::kCamera}, {1, 4, F::kCamera}, {2, -4, F::kCamera}, {3, 0, F::kCamera}}),
        Missing(
            F::kCone, 0, "",
            {{0, 0, F::kCamera}, {1, 4, F::kCamera}, {2, -4, F::kCamera}, {3, 0, F::kCamera}})}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    SceneParameters withWarnings, without;
    std::vector<SceneTextWarning> warnings;
    // Passing the list is optional. Without it, the reading runs alone on the other copy.
    ReadSceneParameters(withWarnings, row.texts, MirrorSelection::Initial(), &warnings);
    ReadSceneParameters(without, row.texts, MirrorSelection::Initial());
    EXPECT_EQ(warnings, row.warnings);
    ExpectSameParameters(withWarnings, without);
  }
}

// A camera that looks at itself ends the reading at the basis: the texts read before it keep
// their warnings, the texts after it were not read.
TEST(SceneTextWarningsTest, FaultingBasisKeepsTheWarningsOfTheTextsBeforeIt) {
  // The sphere's "abc" warns. The camera's origin (1,2,3) equals its target, so the basis faults,
  // but its eighth number has already produced a trailing warning. "x" and "y" are never read, so
  // they bring none.
  const SceneTexts texts{"abc", "0, 0, 0, 0, -1, 0, 12", "1, 2, 3, 1, 2, 3, 120, 9", "x", "y"};
  SceneParameters parameters;
  std::vector<SceneTextWarning> warnings;
  EXPECT_THROW(ReadSceneParameters(parameters, texts, MirrorSelection::Initial(), &warnings),
               FloatingPointFault);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].field, SceneField::kSphere);
  EXPECT_EQ(warnings[1], Trailing(SceneField::kCamera, ", 9"));
}

// 0.1f prints as "0.1", not its full binary value. 16777217 is not a float and is held as
// 16777216. 3e38f times 10 overflows to infinity and prints "inf".
TEST(SceneTextWarningsTest, KeptNumbersAreShownAsTheFieldHoldsThem) {
  EXPECT_EQ(ShortestText(0.1f), "0.1");
  EXPECT_EQ(ShortestText(-4.0f), "-4");
  EXPECT_EQ(ShortestText(120.0f), "120");
  EXPECT_EQ(ShortestText(16777217.0f), "16777216");  // what a float keeps of it
  EXPECT_EQ(ShortestText(3e38f * 10.0f), "inf");
}

// A comma between digits counts only when the text also separates with a blank or a semicolon. So
// "1,5" and "1,2,3,4" are false, while "12,5 3" is true.
TEST(SceneTextWarningsTest, DecimalCommaNeedsACommaBetweenDigitsAndAnotherSeparator) {
  struct Case {
    const char* text;
    bool decimalComma;
  };
  const Case cases[] = {
      {"1,2,3,4", false},  {"0, 4, -4, 0", false}, {"0,5, 0, 0, 2", true},
      {"0,5 0 0 2", true}, {"0,5;0;0;2", true},    {"1.5 ,2,3,4", false},
      {"1,5", false},      {"12,5 3", true},       {"", false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(LooksLikeDecimalComma(row.text), row.decimalComma);
  }
}

}  // namespace
}  // namespace lustrowidy
