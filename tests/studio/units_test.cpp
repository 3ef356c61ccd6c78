// Lengths and paper sizes as people type them, and the texts that refuse what is not one.
#include "studio/units.h"

#include <gtest/gtest.h>

#include "studio/studio_error.h"

namespace lustrowidy {
namespace {

TEST(UnitsTest, LengthsInMillimetresCentimetresAndInches) {
  const struct {
    const char* text;
    double mm;
  } cases[] = {{"50", 50.0},     {"50mm", 50.0}, {" 5 cm ", 50.0}, {"2in", 50.8},
               {"1.5 IN", 38.1}, {".5cm", 5.0},  {"1e2mm", 100.0}, {"-3", -3.0}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    EXPECT_DOUBLE_EQ(ParseLength(row.text, "--diameter"), row.mm);
  }
  for (const char* bad : {"", "mm", "5 km", "inf", "nan", "0x10", "5,5", "1e999", "12 mm 3"}) {
    SCOPED_TRACE(bad);
    try {
      ParseLength(bad, "--diameter");
      ADD_FAILURE() << "accepted";
    } catch (const StudioError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("--diameter: '", 0), 0u) << error.what();
    }
  }
}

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
    EXPECT_NEAR(paper.shortMm, row.shortMm, 1e-9);
    EXPECT_NEAR(paper.longMm, row.longMm, 1e-9);
    EXPECT_EQ(paper.name, row.name);
  }
  for (const char* bad : {"A9", "x297", "210x", "0x297", "210x297km", "A4 portrait"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParsePaper(bad), StudioError);
  }
}

}  // namespace
}  // namespace lustrowidy
