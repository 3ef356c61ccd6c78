// Lengths and paper sizes as people type them, and the texts that refuse what is not one.
#include "studio/units.h"

#include <gtest/gtest.h>

#include <functional>

#include "studio/print_settings.h"
#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

// Each text must give exactly the millimetres shown: a bare number counts as millimetres, cm is
// ten of them and in is 25.4, so "2in" gives 50.8 and "1.5 IN" gives 38.1; units may be in any
// case and surrounding spaces are dropped.
TEST(UnitsTest, LengthsInMillimetresCentimetresAndInches) {
  const struct {
    const char* text;
    double mm;
  } cases[] = {{"50", 50.0},     {"50mm", 50.0}, {" 5 cm ", 50.0}, {"2in", 50.8},
               {"1.5 IN", 38.1}, {".5cm", 5.0},  {"1e2mm", 100.0}, {"-3", -3.0}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    // EXPECT_DOUBLE_EQ allows only a few ulps, so conversions such as 1.5 * 25.4 must land on 38.1
    // up to rounding.
    EXPECT_DOUBLE_EQ(ParseLength(row.text, Setting::kDiameter), row.mm);
  }
  // The refused texts cover no number, a unit alone, an unknown unit, inf and nan, hex, a decimal
  // comma, a value past a double, and text after the unit.
  for (const char* bad : {"", "mm", "5 km", "inf", "nan", "0x10", "5,5", "1e999", "12 mm 3"}) {
    SCOPED_TRACE(bad);
    try {
      ParseLength(bad, Setting::kDiameter);
      // Reached only when ParseLength returns instead of throwing; an exception of another type
      // escapes the catch and fails the test.
      ADD_FAILURE() << "accepted";
    } catch (const StudioError& error) {
      // rfind from position 0 matches only at the start, so every refusal must open with the
      // setting's flag and the quoted text.
      EXPECT_EQ(std::string(error.what()).rfind("--diameter: '", 0), 0u) << error.what();
    }
  }
}

// What a refusal says: a decimal comma gets the user's own number with a point, a number no
// double holds is out of range with the range the caller gives.
TEST(UnitsTest, RefusalsSayHowToWriteTheNumber) {
  const struct {
    const char* text;
    // Each case chooses the parser and the setting, so the flag expected in the message follows
    // the setting passed here.
    std::function<void(const char*)> read;
    const char* message;
  } cases[] = {
      {"5,5cm", [](const char* t) { ParseLength(t, Setting::kDiameter); },
       "--diameter: '5,5cm' is not a length: write 5.5cm (decimals take a point, not a comma)"},
      {" 12,25 ", [](const char* t) { ParseLength(t, Setting::kMargin); },
       "--margin: '12,25' is not a length: write 12.25 (decimals take a point, not a comma)"},
      {"299,9", [](const char* t) { ParseNumber(t, Setting::kDpi); },
       "--dpi: '299,9' is not a number: write 299.9 (decimals take a point, not a comma)"},
      {"210,5x297,5mm", [](const char* t) { ParsePaper(t); },
       "write 210.5x297.5mm (decimals take a point, not a comma)"},
      {"1e999", [](const char* t) { ParseLength(t, Setting::kDiameter); },
       "--diameter: '1e999' is out of range (0.1 mm to 100 m)"},
      {"-1e400cm", [](const char* t) { ParseLength(t, Setting::kDiameter); },
       "--diameter: '-1e400cm' is out of range"},
      {"1e-400", [](const char* t) { ParseNumber(t, Setting::kDpi); },
       "--dpi: '1e-400' is out of range (10 to 4800 dpi)"},
      {"5,", [](const char* t) { ParseLength(t, Setting::kDiameter); },
       "--diameter: '5,' is not a length (write a number with mm, cm or in, e.g. 50mm)"},
      {"800.5x600", [](const char* t) { ParseWholeSize(t, Setting::kPreviewSize); },
       "--preview-size: '800.5x600' is not a size"},
      {"800,5x600", [](const char* t) { ParseWholeSize(t, Setting::kPreviewSize); },
       "--preview-size: '800,5x600' is not a size: write 800.5x600"},
      {"1e999x600", [](const char* t) { ParseWholeSize(t, Setting::kPreviewSize); },
       "--preview-size: '1e999x600' is out of range"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    try {
      row.read(row.text);
      ADD_FAILURE() << "accepted";
    } catch (const StudioError& error) {
      // find accepts the expected text anywhere in the message, so the paper case checks only its
      // suggested spelling, and " 12,25 " must be quoted trimmed as '12,25'.
      EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos) << error.what();
    }
  }
  // Whole sizes beyond any int are read as they are, for the caller's range to refuse.
  EXPECT_EQ(ParseWholeSize("4294968296x600", Setting::kPreviewSize),
            (std::pair<double, double>{4294968296.0, 600.0}));
  // Spaces around the numbers and an upper-case X are accepted.
  EXPECT_EQ(ParseWholeSize(" 800 X 600 ", Setting::kPreviewSize),
            (std::pair<double, double>{800, 600}));
}

// Names match in any case and keep their own spelling, while given sizes put the shorter side
// first: "300 X 200mm" becomes 200 by 300, named "200 x 300 mm".
TEST(UnitsTest, PapersByNameOrSizeShorterSideFirst) {
  const struct {
    const char* text;
    double shortMm;
    double longMm;
    const char* name;
  } cases[] = {{"A4", 210, 297, "A4"},
               {"a3", 297, 420, "A3"},
               {"A0", 841, 1189, "A0"},
               {"Letter", 215.9, 279.4, "Letter"},
               {"tabloid", 279.4, 431.8, "Tabloid"},
               {"210x297", 210, 297, "210 x 297 mm"},
               {"300 X 200mm", 200, 300, "200 x 300 mm"},
               {"8.5x11in", 215.9, 279.4, "215.9 x 279.4 mm"},
               {"20cm x 30cm", 200, 300, "200 x 300 mm"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    const PaperSize paper = ParsePaper(row.text);
    // The 1e-9 tolerance lets inch sizes such as 8.5 * 25.4 differ from 215.9 by rounding.
    EXPECT_NEAR(paper.shortMm, row.shortMm, 1e-9);
    EXPECT_NEAR(paper.longMm, row.longMm, 1e-9);
    EXPECT_EQ(paper.name, row.name);
  }
  // Refused: an unlisted name, a missing side, a zero side, an unknown unit and words after the
  // size.
  for (const char* bad : {"A9", "x297", "210x", "0x297", "210x297km", "A4 portrait"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParsePaper(bad), StudioError);
  }
}

}  // namespace
}  // namespace lustrowidy
