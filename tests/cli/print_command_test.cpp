// lustrowidy-cli print driven in-process: its help, what it refuses (usage errors with exit 2,
// setups that cannot work with exit 1, and no file either way) and a print with its preview,
// report and progress bar.
#include "cli/print_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cli/command_line.h"
#include "imaging/picture_file.h"
#include "imaging/scratch_folder.h"
#include "studio/print_settings.h"

namespace lustrowidy {
namespace {

struct PrintRun {
  int status;
  std::string out;
  std::string err;
};

// Puts "print" in front, so each case lists only the print command's own arguments.
PrintRun Print(const std::vector<std::string>& arguments) {
  std::vector<std::string> line = {"print"};
  line.insert(line.end(), arguments.begin(), arguments.end());
  std::ostringstream out, err;
  const int status = RunCommandLine(line, out, err);
  return {status, out.str(), err.str()};
}

class PrintCommandTest : public testing::ScratchFolderTest {
 protected:
  // After the base SetUp makes the folder, an 80 x 60 picture is written; blue is x * 3 (at most
  // 237) and green is y * 4 (at most 236), so the parts never overlap: pixel (10, 5) gives
  // 0x60141E.
  void SetUp() override {
    ScratchFolderTest::SetUp();
    Bitmap picture(80, 60);
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 80; ++x) picture.setPixel(x, y, x * 3 | y * 4 << 8 | 0x600000);
    }
    SavePictureToFile(picture, PathOf("picture.bmp"));
  }
  // Nothing but the picture in the folder.
  void ExpectNoOutput() const { EXPECT_EQ(Names(), std::vector<std::string>{"picture.bmp"}); }
};

// Help goes to standard output, succeeds and starts with the print usage line; each text in the
// list below must appear in it.
TEST_F(PrintCommandTest, HelpNamesEveryOption) {
  const PrintRun help = Print({"--help"});
  EXPECT_EQ(help.status, kExitSuccess);
  EXPECT_EQ(help.out.rfind("Usage: lustrowidy-cli print [OPTIONS] PICTURE OUTPUT\n", 0), 0u);
  for (const char* option : {"--mirror KIND",
                             "sphere, cylinder, cone-a (apex up) or cone-v (apex",
                             "--paper NAME|WxH",
                             "--dpi N",
                             "--marks none|all",
                             "--report FILE",
                             "--preview FILE",
                             "--diameter",
                             "--height",
                             "--centre-height",
                             "--apex-height",
                             "--eye-distance",
                             "--eye-height",
                             "--eye-elevation",
                             "--orientation",
                             "--margin",
                             "--fitting fit|fill",
                             "--fit                  short for --fitting fit",
                             "--fill                 short for --fitting fill",
                             "--picture-width",
                             "--mirror-at",
                             "--preview-size",
                             "--progress"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  // Each setting of the table, with its limits as the checks apply them.
  std::string flat = help.out;
  // Joins wrapped help lines: a line whose text starts at column 26 (exactly 25 spaces after the
  // line break) and not with "--" continues the one before, so its break and indent become one
  // space; any other line moves the search on by one character.
  for (std::size_t at = 0; (at = flat.find("\n  ", at)) != std::string::npos;) {
    const auto text = flat.find_first_not_of(' ', at + 1);
    if (flat.compare(text, 2, "--") == 0 || at + 1 + 25 != text) {
      ++at;
      continue;
    }
    flat.replace(at, text - at, " ");  // a continued line joined to the one before
  }
  // Every setting in the table must have its option in the help and, unless it has no unit or is a
  // point, the range text RangeText gives for it.
  for (const PrintSetting& setting : PrintSettings()) {
    SCOPED_TRACE(std::string(setting.option));
    EXPECT_NE(flat.find("  " + std::string(setting.option)), std::string::npos);
    if (setting.unit.empty() || setting.value == SettingValue::kPoint) continue;
    EXPECT_NE(flat.find(RangeText(setting)), std::string::npos) << flat;
  }
  // Whole lines that only read right once their wrapped parts are joined: the sphere's defaults,
  // the dpi range and the preview size range.
  for (const char* line : {"sphere    --diameter 60mm, --centre-height 30mm",
                           "--dpi N                resolution in dots per inch (default 300); "
                           "10 to 4800 dpi",
                           "its size in pixels (default 1200x900); 1 to 8000 pixels"}) {
    EXPECT_NE(flat.find(line), std::string::npos) << line << "\n" << flat;
  }
  // The top-level help lists the print command too.
  std::ostringstream out, err;
  RunCommandLine({"--help"}, out, err);
  EXPECT_NE(out.str().find("print [OPTIONS] PICTURE OUTPUT"), std::string::npos);
}

// A usage error is its one message and where to read more, on standard error, as other
// command-line tools do; the whole help stays out of the way.
TEST_F(PrintCommandTest, UsageErrorsSayTheOneMessageAndWhereTheHelpIs) {
  const std::string picture = PathOf("picture.bmp");
  const std::string output = PathOf("print.bmp");
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{}, "print needs a PICTURE and an OUTPUT file"},
      {{picture}, "print needs a PICTURE and an OUTPUT file"},
      {{picture, output, "extra.bmp"}, "print takes one PICTURE and one OUTPUT file"},
      {{"--quiet", picture, output}, "unknown option '--quiet'"},
      {{"--diamter", "5cm", picture, output},
       "unknown option '--diamter'; did you mean --diameter?"},
      {{"-x", picture, output}, "unknown option '-x'"},
      // Unknown names list the valid ones.
      {{"--mirror", "cone", picture, output},
       "unknown mirror 'cone': --mirror takes sphere, cylinder, cone-a (apex up) or cone-v (apex "
       "down)"},
      {{"--orientation", "sideways", picture, output},
       "unknown orientation 'sideways': --orientation takes portrait, landscape or auto (the one "
       "with the larger picture)"},
      {{"--marks", "some", picture, output},
       "unknown marks 'some': --marks takes none (only the anamorphosis) or all (footprint, "
       "centre, arrow and legend)"},
      {{"--fitting", "crop", picture, output},
       "unknown fitting 'crop': --fitting takes fit (the whole picture) or fill (cropped)"},
      {{"--paper=A9", picture, output},
       "--paper: 'A9' is neither a paper name (A5, A4, A3, A2, A1, A0, Letter, Legal, Tabloid) "
       "nor a size WxH such as 210x297mm"},
      // A decimal comma gets the user's own number written with a point.
      {{"--diameter", "5,5cm", picture, output},
       "--diameter: '5,5cm' is not a length: write 5.5cm (decimals take a point, not a comma)"},
      {{"--dpi", "300,5", picture, output},
       "--dpi: '300,5' is not a number: write 300.5 (decimals take a point, not a comma)"},
      {{"--paper", "210,5x297", picture, output},
       "--paper: '210,5x297' is neither a paper name (A5, A4, A3, A2, A1, A0, Letter, Legal, "
       "Tabloid) nor a size WxH such as 210x297mm: write 210.5x297 (decimals take a point, not a "
       "comma)"},
      {{"--mirror-at", "10,5,80", picture, output},
       "--mirror-at: '10,5,80' is not X,Y: two lengths and one comma between them, e.g. "
       "105mm,80mm (decimals take a point: 105.5mm,80mm)"},
      {{"--dpi", "many", picture, output}, "--dpi: 'many' is not a number"},
      {{"--diameter", "5km", picture, output},
       "--diameter: '5km' is not a length (write a number with mm, cm or in, e.g. 50mm)"},
      {{"--diameter", "1e999", picture, output},
       "--diameter: '1e999' is out of range (0.1 mm to 100 m)"},
      // The preview's size is read as every other number: no silent wrap, whole pixels.
      {{"--preview-size", "big", picture, output},
       "--preview-size: 'big' is not a size (write WIDTHxHEIGHT in whole pixels, e.g. 800x600)"},
      {{"--preview-size", "800.5x600", picture, output},
       "--preview-size: '800.5x600' is not a size (write WIDTHxHEIGHT in whole pixels, e.g. "
       "800x600)"},
      {{"--preview-size", "800x600x3", picture, output},
       "--preview-size: '800x600x3' is not a size (write WIDTHxHEIGHT in whole pixels, e.g. "
       "800x600)"},
      // Options of another mirror would be ignored: refused, naming the mirror they belong to.
      {{"--apex-height", "30", picture, output},
       "--apex-height belongs to --mirror cone-v, not to cylinder (the default): give that "
       "--mirror or leave --apex-height out"},
      {{"--mirror", "sphere", "--height", "3cm", picture, output},
       "--height belongs to --mirror cylinder, cone-a or cone-v, not to sphere: give that "
       "--mirror or leave --height out"},
      {{"--mirror", "cone-a", "--center-height", "3cm", picture, output},
       "--centre-height belongs to --mirror sphere, not to cone-a: give that --mirror or leave "
       "--centre-height out"},
      {{"--eye-height", "300", "--eye-elevation", "30", picture, output},
       "give --eye-height or --eye-elevation, not both"},
      {{"--fill=yes", picture, output}, "--fill takes no value"},
      {{picture, output, "--report"}, "--report needs a value"},
      // An empty name would drop that output without a word.
      {{"--report=", picture, output}, "--report needs a file name"},
      {{"--preview", "", picture, output}, "--preview needs a file name"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.message);
    const PrintRun run = Print(row.arguments);
    EXPECT_EQ(run.status, kExitUsage);
    // The error is exactly two lines, the message and the pointer to print --help, with no usage
    // text; standard output stays empty and no file is made.
    EXPECT_EQ(run.err, "lustrowidy-cli: " + row.message + "\nTry 'lustrowidy-cli print --help'.\n");
    EXPECT_EQ(run.out, "");
    ExpectNoOutput();
  }
}

// These values pass parsing but fail the checks after it: status 1 and exactly one error line.
TEST_F(PrintCommandTest, SetupsThatCannotWorkExitOneAndLeaveNoFile) {
  const std::string picture = PathOf("picture.bmp");
  const std::string output = PathOf("print.pdf");
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--diameter", "-5cm"},
       "lustrowidy-cli: --diameter must lie between 0.1 mm and 100 m (the mirror's diameter), "
       "not -5cm.\n"},
      {{"--dpi", "5"},
       "lustrowidy-cli: --dpi must lie between 10 and 4800 dpi (the print's resolution), not "
       "5.\n"},
      // Denormal and absurd numbers are refused with the range, not printed at 0 mm.
      {{"--picture-width", "1e-320"},
       "lustrowidy-cli: --picture-width must lie between 0.1 mm and 100 m (the picture's width "
       "in the mirror), not 1e-320.\n"},
      {{"--eye-height", "1e300in"},
       "lustrowidy-cli: --eye-height must lie between 0.1 mm and 100 m (the eye above the "
       "paper), not 1e300in.\n"},
      {{"--eye-elevation", "90"},
       "lustrowidy-cli: --eye-elevation must lie between 0 and 90 degrees, both excluded (the "
       "eye's elevation), not 90.\n"},
      // 4294968296 is 1000 more than 2^32: once read as 1000.
      {{"--preview-size", "4294968296x600"},
       "lustrowidy-cli: --preview-size must lie between 1 and 8000 pixels (the preview's sides), "
       "not 4294968296x600.\n"},
      {{"--eye-distance", "2cm", "--eye-height", "5cm"},
       "lustrowidy-cli: The eye is inside the tube: set --eye-distance greater than its radius, 25 "
       "mm.\n"},
      {{"--mirror", "sphere", "--paper", "50x50mm", "--diameter", "4in"},
       "lustrowidy-cli: The sheet is too small for the mirror: its footprint, 101.6 mm across, "
       "does not fit on the printable area (30 x 30 mm); choose a larger --paper or a smaller "
       "--margin.\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.err);
    std::vector<std::string> arguments = row.arguments;
    // Report and preview are asked for in every case, so the file check shows that none of the
    // three outputs is written when a check fails.
    arguments.insert(arguments.end(), {"--report", PathOf("report.json"), "--preview",
                                       PathOf("preview.bmp"), picture, output});
    const PrintRun run = Print(arguments);
    EXPECT_EQ(run.status, kExitCommandFailed);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(run.out, "");
    ExpectNoOutput();
  }
  // A missing picture fails in the same way; only the start of its message is checked.
  const PrintRun missing = Print({PathOf("missing.bmp"), output});
  EXPECT_EQ(missing.status, kExitCommandFailed);
  EXPECT_EQ(missing.err.rfind("lustrowidy-cli: Cannot open file", 0), 0u) << missing.err;
}

// The picture's problems name it and say what it is; a JPEG cut short prints, grey where its
// data ends, with a warning.
TEST_F(PrintCommandTest, PictureProblemsNameTheFile) {
  Bitmap photo(64, 48);
  for (int y = 0; y < 48; ++y) {
    // Blue is x * 4 and green y * 5, while (x ^ y) << 18 fills the top byte without passing bit
    // 23; pixel (3, 5) gives 0x18190C.
    for (int x = 0; x < 64; ++x) photo.setPixel(x, y, x * 4 | y * 5 << 8 | (x ^ y) << 18);
  }
  SavePictureToFile(photo, PathOf("whole.jpg"));
  const Bytes jpeg = Read("whole.jpg");
  // The first half of the JPEG's bytes, saved under a .png name: the print succeeds with a
  // cut-short warning, so the picture is recognised from its bytes, not from its name.
  Write("cut.png", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));  // JPEG, named .png
  // A text file and a folder, both named as JPEG pictures, are the two refused inputs below.
  Write("notes.jpg", {'h', 'e', 'l', 'l', 'o', '\n'});
  std::filesystem::create_directories(PathOf("folder.jpg"));
  const PrintRun cut = Print({"--dpi", "20", PathOf("cut.png"), PathOf("print.bmp")});
  EXPECT_EQ(cut.status, kExitSuccess) << cut.err;
  EXPECT_EQ(cut.err, "lustrowidy-cli: warning: " + PathOf("cut.png") +
                         " is cut short: the part of the picture it lacks shows grey.\n");
  EXPECT_TRUE(std::filesystem::exists(PathOf("print.bmp")));
  const struct {
    const char* name;
    std::string said;
  } refused[] = {
      {"notes.jpg", " is not a picture: it starts with text (\"hello\")"},
      {"folder.jpg", " is a folder."},
  };
  // Each refusal exits 1, names the file as given and writes no output.
  for (const auto& row : refused) {
    SCOPED_TRACE(row.name);
    const PrintRun run = Print({PathOf(row.name), PathOf("other.bmp")});
    EXPECT_EQ(run.status, kExitCommandFailed);
    EXPECT_EQ(run.err, "lustrowidy-cli: " + PathOf(row.name) + row.said + "\n");
    EXPECT_FALSE(std::filesystem::exists(PathOf("other.bmp")));
  }
}

// Setups that can be printed but look mistyped: a warning line each, and the print is made.
TEST_F(PrintCommandTest, ImplausibleSetupsWarnAndStillPrint) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> warnings;  // the start of each warning line, in order
  } cases[] = {
      {{"--eye-distance", "40", "--eye-height", "50"},
       {"the eye is 15 mm from the mirror, closer than its 50 mm diameter"}},
      {{"--diameter", "5"}, {"--diameter 5 mm makes a mirror smaller than 10 mm"}},
      {{"--diameter", "5", "--height", "8"},
       {"--diameter 5 mm makes a mirror smaller than 10 mm",
        "--height 8 mm makes a mirror smaller than 10 mm"}},
      {{"--mirror", "sphere", "--eye-distance", "70", "--eye-height", "500"},
       {"the picture shows only 14.6 mm wide in the 60 mm wide mirror, under 25 % of its width"}},
      // Plausible setups, and a small picture the user asked for, say nothing.
      {{}, {}},
      {{"--mirror", "cone-a"}, {}},
      {{"--picture-width", "8"}, {}},
  };
  // 20 dpi keeps every print small; each line of standard error counts as one warning, matched by
  // its start and in order, and the print is removed after each case so the exists check sees only
  // that case's file.
  for (const auto& row : cases) {
    SCOPED_TRACE(::testing::PrintToString(row.arguments));
    std::vector<std::string> arguments = row.arguments;
    arguments.insert(arguments.end(), {"--dpi", "20", PathOf("picture.bmp"), PathOf("print.bmp")});
    const PrintRun run = Print(arguments);
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_TRUE(std::filesystem::exists(PathOf("print.bmp")));
    std::istringstream lines(run.err);
    std::vector<std::string> warnings;
    for (std::string line; std::getline(lines, line);) warnings.push_back(line);
    ASSERT_EQ(warnings.size(), row.warnings.size()) << run.err;
    for (std::size_t k = 0; k < warnings.size(); ++k) {
      EXPECT_EQ(warnings[k].rfind("lustrowidy-cli: warning: " + row.warnings[k], 0), 0u)
          << warnings[k];
    }
    std::filesystem::remove(PathOf("print.bmp"));
  }
}

// The apex-up cone seen from the side, low: no sheet holds its anamorphosis, so the message
// says so instead of asking for a larger paper, and gives the eye height at which the print
// works, found by the layout itself.
TEST_F(PrintCommandTest, AConeSeenFromTooLowGetsTheEyeHeightThatWorks) {
  // The lambda fixes the apex-up cone, an eye 400 mm away and 10 dpi, and places the extra options
  // before the picture and the output.
  const auto print = [&](const std::vector<std::string>& more) {
    std::vector<std::string> arguments = {"--mirror", "cone-a", "--eye-distance",
                                          "400",      "--dpi",  "10"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.insert(arguments.end(), {PathOf("picture.bmp"), PathOf("print.bmp")});
    return Print(arguments);
  };
  const PrintRun low = print({"--eye-height", "300"});
  ASSERT_EQ(low.status, kExitCommandFailed);
  // The message must blame the eye's height, not the paper, and must not suggest a larger --paper.
  EXPECT_NE(low.err.find("no sheet up to A0 holds it; the eye is too low for this mirror"),
            std::string::npos)
      << low.err;
  EXPECT_EQ(low.err.find("larger --paper"), std::string::npos) << low.err;
  const std::string named = "(--eye-height ";
  const auto at = low.err.find(named);
  ASSERT_NE(at, std::string::npos) << low.err;
  // The height suggested is cut out of the message between "(--eye-height " and "mm at" and given
  // back as the option's value.
  const std::string height =
      low.err.substr(at + named.size(), low.err.find("mm at", at) - at - named.size());
  SCOPED_TRACE(height);
  // The advice holds: A0 fails from the old eye, the height given prints without a warning.
  EXPECT_EQ(print({"--eye-height", "300", "--paper", "A0"}).status, kExitCommandFailed);
  const PrintRun mended = print({"--eye-height", height});
  EXPECT_EQ(mended.status, kExitSuccess) << mended.err;
  // The height given prints, and standard error stays empty, so it brings no warning either.
  EXPECT_EQ(mended.err, "");
}

TEST_F(PrintCommandTest, PrintWithPreviewReportAndProgress) {
  // Standard output names the print with paper, resolution, pixel size and the mirror; the bar
  // ends full at 100 % with a newline, and print, preview and report all exist.
  const PrintRun run =
      Print({"--mirror", "cone-v", "--dpi", "20", "--marks", "none", "--progress", "--report",
             PathOf("report.json"), "--preview", PathOf("preview.bmp"), "--preview-size", "120x90",
             PathOf("picture.bmp"), PathOf("print.bmp")});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(
      run.out.rfind(PathOf("print.bmp") + ": A4 landscape, 20 dpi, 218 x 150 pixels; cone apex "
                                          "down 60 x 80 mm, apex 30 mm up centred ",
                    0),
      0u)
      << run.out;
  EXPECT_NE(run.err.find("\rprint [" + std::string(40, '#') + "] 100%\n"), std::string::npos)
      << run.err;
  for (const char* name : {"print.bmp", "preview.bmp", "report.json"}) {
    EXPECT_TRUE(std::filesystem::exists(PathOf(name))) << name;
  }
}

// --language picks the language of the legend and the arrow drawn on the print: the same
// setup in Polish differs from the English print in the legend strip alone, and a language
// without a translation is a usage error listing those there are.
TEST_F(PrintCommandTest, LanguageChangesThePrintsTextsOnly) {
  // The lambda prints at 60 dpi, with --language first when one is given, and loads the written
  // file back for a comparison row by row.
  const auto print = [&](const char* language, const char* name) {
    std::vector<std::string> arguments = {"--dpi", "60", PathOf("picture.bmp"), PathOf(name)};
    if (language != nullptr) arguments.insert(arguments.begin(), {"--language", language});
    const PrintRun run = Print(arguments);
    EXPECT_EQ(run.status, kExitSuccess) << run.err;
    Bitmap written;
    LoadPictureFromFile(written, PathOf(name));
    return written;
  };
  const Bitmap byDefault = print(nullptr, "default.bmp");
  const Bitmap english = print("en", "english.bmp");
  const Bitmap polish = print("pl", "polish.bmp");
  // Equal height and stride let the rows be compared as raw bytes.
  ASSERT_EQ(english.height(), polish.height());
  ASSERT_EQ(english.stride(), polish.stride());
  // Compares the stride bytes of row y in both bitmaps, any padding included.
  const auto rowsEqual = [](const Bitmap& a, const Bitmap& b, int y) {
    return std::equal(a.row(y), a.row(y) + a.stride(), b.row(y));
  };
  // firstDifferent keeps the first row where the Polish print differs from the English one; every
  // row of the default print must equal the English row.
  int firstDifferent = -1;
  for (int y = 0; y < english.height(); ++y) {
    EXPECT_TRUE(rowsEqual(byDefault, english, y)) << "English by default, row " << y;
    if (firstDifferent < 0 && !rowsEqual(english, polish, y)) firstDifferent = y;
  }
  ASSERT_GE(firstDifferent, 0) << "the Polish legend drew nothing of its own";
  // The anamorphosis above the legend strip is the same picture.
  EXPECT_GT(firstDifferent, english.height() / 2);

  // A language with no translation is a usage error listing the ones there are.
  const PrintRun refused = Print({"--language", "de", PathOf("picture.bmp"), PathOf("german.bmp")});
  EXPECT_EQ(refused.status, kExitUsage);
  EXPECT_NE(refused.err.find("--language takes en (English) or pl (Polish)"), std::string::npos)
      << refused.err;
}

// The review's commands: the photo named through a link to its folder, or by a link to it, as
// the output; the command refuses with status 1 and the photo keeps its bytes.
TEST_F(PrintCommandTest, ThePictureUnderAnotherNameIsNoOutput) {
  // The folder linked as "link" and the picture linked as "named.bmp" are two other names for the
  // picture; in each case the output is the picture itself.
  std::filesystem::create_directory_symlink(directory_, PathOf("link"));
  // The link's target is relative, so it resolves inside the scratch folder.
  std::filesystem::create_symlink("picture.bmp", PathOf("named.bmp"));
  const Bytes photo = Read("picture.bmp");
  for (const auto& [picture, output] :
       {std::pair{PathOf("link/picture.bmp"), PathOf("picture.bmp")},
        std::pair{PathOf("named.bmp"), PathOf("picture.bmp")}}) {
    SCOPED_TRACE(picture);
    const PrintRun run = Print({"--dpi", "20", picture, output});
    EXPECT_EQ(run.status, kExitCommandFailed);
    // The message quotes the print and the picture by the names the user gave.
    EXPECT_EQ(run.err.rfind("lustrowidy-cli: An output file would replace the picture it is made "
                            "from: the print \"" +
                                output + "\" is the picture \"" + picture + "\"",
                            0),
              0u)
        << run.err;
    // The picture keeps its bytes after each refused case.
    EXPECT_EQ(Read("picture.bmp"), photo);
  }
}

TEST_F(PrintCommandTest, VerboseShowsEachStagesTime) {
  // Preview and report are asked for so that their stages run; each stage's line must appear
  // exactly once.
  const PrintRun run = Print({"--verbose", "--dpi", "20", "--report", PathOf("report.json"),
                              "--preview", PathOf("preview.bmp"), "--preview-size", "120x90",
                              PathOf("picture.bmp"), PathOf("print.png")});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  // One line a stage.
  for (const char* stage : {"decode", "layout", "mesh", "raster", "encode", "preview", "report"}) {
    const std::string line = std::string("lustrowidy-cli: ") + stage + " ";
    const std::size_t at = run.err.find(line);
    ASSERT_NE(at, std::string::npos) << stage << " in\n" << run.err;
    EXPECT_EQ(run.err.find(line, at + 1), std::string::npos) << stage << " twice";
  }
  // Without --verbose the same print leaves standard error empty.
  const PrintRun quiet = Print({"--dpi", "20", PathOf("picture.bmp"), PathOf("quiet.png")});
  ASSERT_EQ(quiet.status, kExitSuccess) << quiet.err;
  EXPECT_EQ(quiet.err, "");
}

TEST_F(PrintCommandTest, PaperAutoSaysWhichPaperAndWhy) {
  // The tube 100 x 200 mm seen from 400 / 300 mm needs A2; "auto" in any letter case.
  const PrintRun run =
      Print({"--diameter", "100", "--height", "200", "--paper", "Auto", "--dpi", "10", "--report",
             PathOf("report.json"), PathOf("picture.bmp"), PathOf("print.png")});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(run.out.rfind(PathOf("print.png") + ": A2 landscape, 10 dpi, 226 x 157 pixels; ", 0),
            0u)
      << run.out;
  // The reason for the paper ends standard output; with a paper named as A3 no "paper:" part is
  // written.
  const std::string why = "; paper: A2 (the smallest standard paper on which the print fits)\n";
  ASSERT_GE(run.out.size(), why.size());
  EXPECT_EQ(run.out.substr(run.out.size() - why.size()), why);
  const PrintRun given = Print({"--diameter", "100", "--height", "200", "--paper", "A3", "--dpi",
                                "10", PathOf("picture.bmp"), PathOf("a3.png")});
  ASSERT_EQ(given.status, kExitSuccess) << given.err;
  EXPECT_EQ(given.out.find("paper:"), std::string::npos) << given.out;
}

TEST_F(PrintCommandTest, ScaleCorrectionIsSaidAndBounded) {
  const PrintRun run = Print(
      {"--scale-correction", "98.5", "--dpi", "10", PathOf("picture.bmp"), PathOf("print.png")});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_NE(run.out.find(": A4 landscape, 10 dpi, "), std::string::npos) << run.out;
  // A printer at 98.5 % gets 100 / 98.5, about 101.5 %, so the print comes out at its true size.
  EXPECT_NE(run.out.find("; scaled by 101.5 % for a printer at 98.5 %\n"), std::string::npos)
      << run.out;
  // 79.9 and 120.5 lie just outside 80 to 120 %, and each fails with the range in its message.
  for (const char* percent : {"79.9", "120.5"}) {
    const PrintRun refused = Print({"--scale-correction", percent, "--dpi", "10",
                                    PathOf("picture.bmp"), PathOf("refused.png")});
    EXPECT_EQ(refused.status, kExitCommandFailed);
    EXPECT_EQ(refused.err,
              "lustrowidy-cli: --scale-correction must lie between 80 and 120 % (the "
              "printer's scale), not " +
                  std::string(percent) + ".\n");
  }
  // Neither refused run wrote its output file.
  EXPECT_FALSE(std::filesystem::exists(PathOf("refused.png")));
}

TEST_F(PrintCommandTest, CalibrateWritesThePageOrSaysWhyNot) {
  // Puts "calibrate" in front of the arguments and runs the command line in-process.
  const auto calibrate = [](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "calibrate");
    std::ostringstream out, err;
    const int status = RunCommandLine(arguments, out, err);
    return PrintRun{status, out.str(), err.str()};
  };
  // The page on Letter names the sheet in millimetres and tells how to check the printer's scale.
  const PrintRun made = calibrate({"--paper", "Letter", PathOf("page.pdf")});
  ASSERT_EQ(made.status, kExitSuccess) << made.err;
  EXPECT_EQ(made.out, PathOf("page.pdf") +
                          ": calibration page on Letter (215.9 x 279.4 mm); print it at 100 % and "
                          "measure the 100 mm bar\n");
  EXPECT_TRUE(std::filesystem::exists(PathOf("page.pdf")));
  const PrintRun help = calibrate({"--help"});
  EXPECT_EQ(help.status, kExitSuccess);
  EXPECT_NE(help.out.find("--scale-correction P"), std::string::npos) << help.out;
  // Refusals: no output, an unknown paper, too low a resolution, an option that belongs to print,
  // and a sheet below 145 x 180 mm; each is checked by its status and the start of its message.
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char* message;
  } refusals[] = {
      {{}, kExitUsage, "lustrowidy-cli: calibrate needs an OUTPUT file\n"},
      {{"--paper", "A9", PathOf("a9.pdf")}, kExitUsage, "lustrowidy-cli: --paper: 'A9' is neither"},
      {{"--dpi", "5", PathOf("low.png")},
       kExitCommandFailed,
       "lustrowidy-cli: --dpi must lie between 10 and 4800 dpi"},
      {{"--mirror", "sphere", PathOf("m.pdf")},
       kExitUsage,
       "lustrowidy-cli: unknown option '--mirror'"},
      {{"--paper", "140x200", PathOf("small.pdf")},
       kExitCommandFailed,
       "lustrowidy-cli: The calibration page needs a sheet of at least 145 x 180 mm"},
  };
  for (const auto& row : refusals) {
    const PrintRun run = calibrate(row.arguments);
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_EQ(run.err.rfind(row.message, 0), 0u) << run.err;
  }
  // Only the calibration page and the picture remain, so no refusal wrote a file.
  EXPECT_EQ(Names(), (std::vector<std::string>{"page.pdf", "picture.bmp"}));
}

}  // namespace
}  // namespace lustrowidy
