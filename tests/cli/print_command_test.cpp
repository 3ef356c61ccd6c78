// lustrowidy-cli print driven in-process: its help, what it refuses (usage errors with exit 2,
// setups that cannot work with exit 1, and no file either way) and a print with its preview,
// report and progress bar.
#include "cli/print_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/command_line.h"
#include "imaging/picture_file.h"
#include "imaging/scratch_folder.h"

namespace lustrowidy {
namespace {

struct PrintRun {
  int status;
  std::string out;
  std::string err;
};

PrintRun Print(const std::vector<std::string>& arguments) {
  std::vector<std::string> line = {"print"};
  line.insert(line.end(), arguments.begin(), arguments.end());
  std::ostringstream out, err;
  const int status = RunCommandLine(line, out, err);
  return {status, out.str(), err.str()};
}

class PrintCommandTest : public testing::ScratchFolderTest {
 protected:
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

TEST_F(PrintCommandTest, HelpNamesEveryOption) {
  const PrintRun help = Print({"--help"});
  EXPECT_EQ(help.status, kExitSuccess);
  EXPECT_EQ(help.out.rfind("Usage: lustrowidy-cli print [OPTIONS] PICTURE OUTPUT\n", 0), 0u);
  for (const char* option : {"--mirror KIND",
                             "sphere, cylinder (default), cone-a (apex up), cone-v (apex down)",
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
                             "--fit",
                             "--fill",
                             "--picture-width",
                             "--mirror-at",
                             "--preview-size",
                             "--progress"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  std::ostringstream out, err;
  RunCommandLine({"--help"}, out, err);
  EXPECT_NE(out.str().find("print [OPTIONS] PICTURE OUTPUT"), std::string::npos);
}

TEST_F(PrintCommandTest, UsageErrorsExitTwoWithTheUsage) {
  const std::string picture = PathOf("picture.bmp");
  const std::string output = PathOf("print.bmp");
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{}, "print needs a PICTURE and an OUTPUT file"},
      {{picture}, "print needs a PICTURE and an OUTPUT file"},
      {{picture, output, "extra.bmp"}, "print takes one PICTURE and one OUTPUT file"},
      {{"--verbose", picture, output}, "unknown option '--verbose'"},
      {{"--mirror", "torus", picture, output}, "unknown mirror 'torus'"},
      {{"--dpi", "many", picture, output}, "--dpi: 'many' is not a number"},
      {{"--diameter", "5km", picture, output}, "--diameter: '5km' is not a length"},
      {{"--paper=A9", picture, output}, "--paper: 'A9' is neither a paper name"},
      {{"--marks", "some", picture, output}, "--marks is none or all"},
      {{"--orientation", "sideways", picture, output}, "unknown orientation 'sideways'"},
      {{"--eye-height", "300", "--eye-elevation", "30", picture, output},
       "give --eye-height or --eye-elevation, not both"},
      {{"--fill=yes", picture, output}, "--fill takes no value"},
      {{"--preview-size", "big", picture, output}, "--preview-size takes WIDTHxHEIGHT"},
      {{picture, output, "--report"}, "--report needs a value"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.message);
    const PrintRun run = Print(row.arguments);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err.rfind("lustrowidy-cli: " + row.message, 0), 0u) << run.err;
    EXPECT_NE(run.err.find("\n\nUsage: lustrowidy-cli print"), std::string::npos);
    ExpectNoOutput();
  }
}

TEST_F(PrintCommandTest, SetupsThatCannotWorkExitOneAndLeaveNoFile) {
  const std::string picture = PathOf("picture.bmp");
  const std::string output = PathOf("print.pdf");
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--diameter", "-5cm"},
       "lustrowidy-cli: --diameter must be greater than 0 and at most 100 m "
       "(the mirror's diameter)\n"},
      {{"--dpi", "5"}, "lustrowidy-cli: --dpi must lie between 10 and 4800.\n"},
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
    arguments.insert(arguments.end(), {"--report", PathOf("report.json"), "--preview",
                                       PathOf("preview.bmp"), picture, output});
    const PrintRun run = Print(arguments);
    EXPECT_EQ(run.status, kExitCommandFailed);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(run.out, "");
    ExpectNoOutput();
  }
  const PrintRun missing = Print({PathOf("missing.bmp"), output});
  EXPECT_EQ(missing.status, kExitCommandFailed);
  EXPECT_EQ(missing.err.rfind("lustrowidy-cli: Cannot open file", 0), 0u) << missing.err;
}

// The picture's problems name it and say what it is; a JPEG cut short prints, grey where its
// data ends, with a warning.
TEST_F(PrintCommandTest, PictureProblemsNameTheFile) {
  Bitmap photo(64, 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) photo.setPixel(x, y, x * 4 | y * 5 << 8 | (x ^ y) << 18);
  }
  SavePictureToFile(photo, PathOf("whole.jpg"));
  const Bytes jpeg = Read("whole.jpg");
  Write("cut.png", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));  // JPEG, named .png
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
  for (const auto& row : refused) {
    SCOPED_TRACE(row.name);
    const PrintRun run = Print({PathOf(row.name), PathOf("other.bmp")});
    EXPECT_EQ(run.status, kExitCommandFailed);
    EXPECT_EQ(run.err, "lustrowidy-cli: " + PathOf(row.name) + row.said + "\n");
    EXPECT_FALSE(std::filesystem::exists(PathOf("other.bmp")));
  }
}

TEST_F(PrintCommandTest, PrintWithPreviewReportAndProgress) {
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

// The review's commands: the photo named through a link to its folder, or by a link to it, as
// the output; the command refuses with status 1 and the photo keeps its bytes.
TEST_F(PrintCommandTest, ThePictureUnderAnotherNameIsNoOutput) {
  std::filesystem::create_directory_symlink(directory_, PathOf("link"));
  std::filesystem::create_symlink("picture.bmp", PathOf("named.bmp"));
  const Bytes photo = Read("picture.bmp");
  for (const auto& [picture, output] :
       {std::pair{PathOf("link/picture.bmp"), PathOf("picture.bmp")},
        std::pair{PathOf("named.bmp"), PathOf("picture.bmp")}}) {
    SCOPED_TRACE(picture);
    const PrintRun run = Print({"--dpi", "20", picture, output});
    EXPECT_EQ(run.status, kExitCommandFailed);
    EXPECT_EQ(run.err.rfind("lustrowidy-cli: An output file would replace the picture it is made "
                            "from: the print \"" +
                                output + "\" is the picture \"" + picture + "\"",
                            0),
              0u)
        << run.err;
    EXPECT_EQ(Read("picture.bmp"), photo);
  }
}

}  // namespace
}  // namespace lustrowidy
