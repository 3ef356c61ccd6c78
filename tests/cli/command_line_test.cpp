// lustrowidy-cli driven in-process: help, version, usage errors, failing commands, pixel fault
// lines with their cap, the progress bar, and files byte-identical to the document's.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "imaging/picture_file.h"
#include "model/document.h"

namespace lustrowidy {
namespace {

namespace fs = std::filesystem;

// Exit status and both output streams of one in-process run, kept apart so a test can check each
// on its own.
struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the command line with string streams in place of standard output and error; the arguments
// hold no program name, so every case starts with a command or an option.
CliRun RunCli(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = RunCommandLine(arguments, out, err);
  return {status, out.str(), err.str()};
}

// Reads a whole file as bytes in binary mode; a missing file gives an empty string, because the
// stream then yields nothing.
std::string Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class CommandLineTest : public ::testing::Test {
 protected:
  // Each test gets its own folder named after the test, emptied first, so files left by an earlier
  // run cannot make an existence check pass.
  CommandLineTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / (std::string("lustrowidy-cli-") + info->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // A small striped source picture.
    Bitmap picture(64, 48);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Two colours in stripes 8 columns wide, with y added to the lowest byte so rows differ
        // too; that byte stays below 0x100 (0xC0 + 47 = 0xEF at most), so nothing carries into the
        // next channel.
        picture.setPixel(x, y, (x / 8 % 2 ? 0x2040C0 : 0xC08020) + y);
      }
    }
    SavePictureToFile(picture, Path("source.bmp"));
  }
  // The folder goes with the fixture, after the test's checks have run.
  ~CommandLineTest() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  // --help wins even after a command and its file name, and succeeds; rfind at position 0 checks
  // that the output starts with the usage line.
  const CliRun help = RunCli({"open-a1", "x.bmp", "--help"});
  EXPECT_EQ(help.status, kExitSuccess);
  EXPECT_EQ(help.out.rfind("Usage: lustrowidy-cli [OPTIONS] COMMAND...\n", 0), 0u);
  EXPECT_NE(help.out.find("--mirror KIND"), std::string::npos);
  EXPECT_NE(help.out.find("  PNG     .png\n  JPEG    .jpg .jpeg\n  TIFF    .tif .tiff\n"
                          "  WebP    .webp\n"),
            std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("--verbose"), std::string::npos);
  // The exit-status table in the help is wrapped, so the line break is checked where the text has
  // it.
  EXPECT_NE(help.out.find("3 every command\nran but a pass produced nothing"), std::string::npos);
  EXPECT_EQ(help.err, "");

  // --version alone prints the program name, a version and a newline on standard output.
  const CliRun version = RunCli({"--version"});
  EXPECT_EQ(version.status, kExitSuccess);
  EXPECT_EQ(version.out.rfind("lustrowidy-cli ", 0), 0u);
  EXPECT_EQ(version.out.back(), '\n');
}

// Every case must stop at parsing with the usage status: save-a2 comes first in most cases, so a
// saved file would show that a command had run before the error was found.
TEST_F(CommandLineTest, UsageErrorsRunNothing) {
  const std::string saved = Path("saved.bmp");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{}, "no command given"},
      {{"--progress", "--camera", "0, 1, 2, 3, 4, 5, 6"}, "no command given"},
      {{"save-a2", saved, "frobnicate"}, "unknown command 'frobnicate'"},
      {{"save-a2", saved, "open-a1"}, "open-a1 needs a file name"},
      {{"save-a2", saved, "--mirror", "torus"}, "unknown mirror 'torus'"},
      {{"save-a2", saved, "--sphere"}, "--sphere needs a value"},
      {{"save-a2", saved, "--loud"}, "unknown option '--loud'"},
      {{"--progress=yes", "forward"}, "--progress takes no value"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.message);
    const CliRun run = RunCli(row.arguments);
    EXPECT_EQ(run.status, kExitUsage);
    // The error text is the prefix, the message, a blank line and then the usage.
    EXPECT_EQ(run.err.rfind("lustrowidy-cli: " + row.message + "\n\nUsage: ", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(saved)) << "a usage error runs no command";
  }
}

TEST_F(CommandLineTest, FailingCommandStopsTheRunWithItsMessage) {
  struct Case {
    std::vector<std::string> arguments;
    std::string err;  // empty: only the prefix and the full stop are checked
  };
  // The cases are an unknown extension, a missing file, a camera whose forward pass fails, and a
  // save into a folder that does not exist.
  const Case cases[] = {
      {{"open-a1", Path("picture.gif"), "save-a2", Path("a2.bmp")},
       "lustrowidy-cli: Unknown picture file extension (.gif)\n"},
      {{"open-b2", Path("missing.bmp"), "save-a2", Path("a2.bmp")}, ""},
      {{"--camera", "1, 1, 1, 1, 1, 1, 120", "forward", "save-a2", Path("a2.bmp")},
       "lustrowidy-cli: Invalid floating point operation.\n"},
      {{"save-b2", (fs::path(Path("no such folder")) / "b2.bmp").string(), "save-a2",
        Path("a2.bmp")},
       ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.arguments[0] + " " + row.arguments[1]);
    const CliRun run = RunCli(row.arguments);
    EXPECT_EQ(run.status, kExitCommandFailed);
    // Messages that come from the file system are checked only for their "Can" start and closing
    // full stop, not for their whole wording.
    if (row.err.empty()) {
      EXPECT_EQ(run.err.rfind("lustrowidy-cli: Can", 0), 0u) << run.err;
      EXPECT_EQ(run.err.substr(run.err.size() - 2), ".\n") << run.err;
    } else {
      EXPECT_EQ(run.err, row.err);
    }
    // save-a2 follows the failing command in every case, so no a2.bmp shows that the run stopped
    // at the failure.
    EXPECT_FALSE(fs::exists(Path("a2.bmp"))) << "later commands do not run";
  }
}

// The same camera passes when given after forward, which still runs with the default, and makes
// forward fail when given before it: an option holds only for the commands after it.
TEST_F(CommandLineTest, OptionsApplyToTheCommandsAfterThem) {
  const std::string selfLooking = "1, 1, 1, 1, 1, 1, 120";
  EXPECT_EQ(RunCli({"forward", "--camera", selfLooking}).status, kExitSuccess);
  EXPECT_EQ(RunCli({"--camera=" + selfLooking, "forward"}).status, kExitCommandFailed);
}

TEST_F(CommandLineTest, FilesAreByteIdenticalToTheDocumentsOwn) {
  // Options first, then the commands; the Document below is given the same values by hand.
  const std::vector<std::string> options = {"--mirror", "cone-v",
                                            "--cone",   "0, -1, 0, 0.8",
                                            "--camera", "0, 5, -6, 0, 0, 0, 40",
                                            "--plane",  "0, 0, 0, 0, -1, 0, 4"};
  std::vector<std::string> arguments = options;
  // The chain runs forward, saves B1, fills, saves B2, reopens that B2, checks the view and saves
  // A2.
  const std::vector<std::string> commands = {
      "open-a1",    Path("source.bmp"), "forward",          "save-b1", Path("cli-b1.bmp"),
      "fill",       "save-b2",          Path("cli-b2.bmp"), "open-b2", Path("cli-b2.bmp"),
      "check-view", "save-a2",          Path("cli-a2.bmp")};
  arguments.insert(arguments.end(), commands.begin(), commands.end());
  const CliRun run = RunCli(arguments);
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(run.err, "");

  Document document;
  // The first of the four mirror choices is the one this test pairs with --mirror cone-v.
  document.mirrorSelection().checked = {true, false, false, false};
  document.texts().cone = "0, -1, 0, 0.8";
  document.texts().camera = "0, 5, -6, 0, 0, 0, 40";
  document.texts().plane = "0, 0, 0, 0, -1, 0, 4";
  PassObserver quiet;
  document.OpenA1(Path("source.bmp"));
  document.Forward(quiet);
  document.SaveB1(Path("doc-b1.bmp"));
  document.Fill(quiet);
  document.SaveB2(Path("doc-b2.bmp"));
  document.OpenB2(Path("doc-b2.bmp"));
  document.CheckView(quiet);
  document.SaveA2(Path("doc-a2.bmp"));
  // Each file must be longer than 54 bytes, the size of a BMP's two headers, so it holds pixels,
  // and must equal the document's file byte for byte.
  for (const std::string slot : {"b1", "b2", "a2"}) {
    SCOPED_TRACE(slot);
    const std::string cli = Bytes(Path("cli-" + slot + ".bmp"));
    EXPECT_GT(cli.size(), 54u);
    EXPECT_TRUE(cli == Bytes(Path("doc-" + slot + ".bmp")));
  }
  // B1 and B2 must differ, so the equalities above do not compare copies of one unchanged picture.
  EXPECT_NE(Bytes(Path("cli-b1.bmp")), Bytes(Path("cli-b2.bmp"))) << "the fill closed gaps";
}

TEST_F(CommandLineTest, TheFileNameAsGivenPicksTheSavedFormat) {
  // The extension picks the format in any letter case, and a name with no extension gets BMP under
  // that name as given.
  const CliRun run =
      RunCli({"open-b2", Path("source.bmp"), "save-b2", Path("b2.PNG"), "save-b2", Path("b2.tif"),
              "save-b2", Path("b2"), "open-b2", Path("b2.PNG"), "save-b2", Path("reread.bmp")});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  // The first eight bytes must be the PNG file signature, and the four below the little-endian
  // TIFF header.
  EXPECT_EQ(Bytes(Path("b2.PNG")).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(Bytes(Path("b2.tif")).substr(0, 4), std::string("II*\0", 4));
  EXPECT_EQ(Bytes(Path("b2")), Bytes(Path("source.bmp"))) << "no extension: BMP, none added";
  // Reading the PNG back and saving it as BMP gives the source's bytes, so the PNG round trip lost
  // no pixel.
  EXPECT_EQ(Bytes(Path("reread.bmp")), Bytes(Path("source.bmp"))) << "PNG keeps every pixel";
  // No ".bmp" was added to the name without an extension.
  EXPECT_FALSE(fs::exists(Path("b2.bmp")));
}

TEST_F(CommandLineTest, PixelFaultLinesStopAtTwentyAndAreCounted) {
  // Every ray of the 64 x 48 source reaches a plane whose normal lies along z: 3072 faults.
  // Nothing reaches the plane picture: the pass is no success.
  const CliRun run =
      RunCli({"--mirror", "cylinder", "--camera", "0, 4, -4, 0, 0, 0, 1e30", "--plane",
              "0, 0, -10, 0, 0, 1, 1", "open-a1", Path("source.bmp"), "forward", "forward"});
  EXPECT_EQ(run.status, kExitNothingProduced);
  std::string expectedPass;
  // The first 20 faults are listed in order along row 0, with j as x; the rest are only counted:
  // 64 x 48 = 3072 faults, and 3072 - 20 = 3052 not shown.
  for (int j = 0; j < 20; ++j) {
    expectedPass += "pixel (" + std::to_string(j) + ", 0): Invalid floating point operation.\n";
  }
  expectedPass +=
      "... 3052 more pixel faults not shown (3072 in all)\n"
      "lustrowidy-cli: warning: forward: no camera pixel reached the plane picture; every "
      "pixel's trace faulted\n";
  // Two forward passes print the block twice, so the cap of 20 starts afresh with each pass.
  EXPECT_EQ(run.err, expectedPass + expectedPass) << "each pass has its own cap";
}

TEST_F(CommandLineTest, ProgressBarFillsOnStandardError) {
  const CliRun run = RunCli({"--progress", "--mirror", "cone-v", "--cone", "0, -1, 0, 0.8",
                             "--camera", "0, 5, -6, 0, 0, 0, 40", "--plane", "0, 0, 0, 0, -1, 0, 4",
                             "open-a1", Path("source.bmp"), "forward", "fill"});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_EQ(run.out, "");
  // The bar is 40 characters wide: dots at 0 %, hashes at 100 % with a newline, each state after a
  // carriage return so it overwrites the one before.
  const std::string full(40, '#');
  EXPECT_NE(run.err.find("\rforward [" + std::string(40, '.') + "] 0%"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("\rforward [" + full + "] 100%\n"), std::string::npos);
  EXPECT_NE(run.err.find("\rfill [" + full + "] 100%\n"), std::string::npos);
  // open-a1 never shows a bar, so its name is nowhere on standard error.
  EXPECT_EQ(run.err.find("open-a1"), std::string::npos) << "only long commands show a bar";
}

// The scene of FilesAreByteIdenticalToTheDocumentsOwn: much of the source lands on the plane.
const std::vector<std::string> kLandingScene = {"--mirror", "cone-v",
                                                "--cone",   "0, -1, 0, 0.8",
                                                "--camera", "0, 5, -6, 0, 0, 0, 40",
                                                "--plane",  "0, 0, 0, 0, -1, 0, 4"};

// Takes the first list by value and appends the second, so calls can nest to build one argument
// list.
std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// Each text whose reading went wrong is named once per pass, with the numbers its field kept;
// the values read are the same as without the warnings (the files match the document's).
TEST_F(CommandLineTest, TextWarningsOncePerTextPerPass) {
  const CliRun run =
      RunCli(Joined(kLandingScene, {"--sphere", "0, 0, abc", "--cylinder", "0,5, 0", "open-a1",
                                    Path("source.bmp"), "forward", "check-view", "fill"}));
  EXPECT_EQ(run.status, kExitSuccess);
  // Each warning gives how many numbers were read, where the reading stopped and which values were
  // kept; "0,5" reads as two numbers, as the hint about the decimal separator says.
  const std::string warnings =
      "lustrowidy-cli: warning: --sphere \"0, 0, abc\": 2 of its 4 numbers read (stopped at "
      "\"abc\"); kz = 0 and kr = 0 are kept, as no earlier text had them\n"
      "lustrowidy-cli: warning: --cylinder \"0,5, 0\": 3 of its 4 numbers read (the text ends "
      "there); wr = 0 is kept from --camera; a comma between digits separates two numbers (the "
      "decimal separator is '.')\n";
  // forward and check-view each warn once per text, fill never, so the pair of warnings appears
  // exactly twice.
  EXPECT_EQ(run.err, warnings + warnings) << "forward and check-view, not fill";
}

// Exit status 3: every command ran, but a pass had nothing reach the plane picture. The warning
// names the likely cause; --verbose adds the summary of each pass.
TEST_F(CommandLineTest, PassThatProducedNothingExitsWithThree) {
  // With this camera every source pixel misses the mirror, as the expected warning below says.
  const std::vector<std::string> lookingUp = {"--camera", "0, 4, -4, 0, 9, -4, 120"};
  const CliRun nothing = RunCli(
      Joined(lookingUp, {"open-a1", Path("source.bmp"), "forward", "save-b1", Path("b1.bmp")}));
  EXPECT_EQ(nothing.status, kExitNothingProduced);
  EXPECT_EQ(nothing.err,
            "lustrowidy-cli: warning: forward: no camera pixel reached the plane picture; likely "
            "cause: the mirror is not in the camera's view (3072 of 3072 pixels missed it)\n");
  // A pass that produced nothing is a warning, not a failure: save-b1 after it still wrote its
  // file.
  EXPECT_TRUE(fs::exists(Path("b1.bmp"))) << "the later commands ran";

  // A later pass that lands does not make the run a success; a failing command still gives 1.
  EXPECT_EQ(RunCli(Joined(lookingUp, Joined({"open-a1", Path("source.bmp"), "forward"},
                                            Joined(kLandingScene, {"forward"}))))
                .status,
            kExitNothingProduced);
  EXPECT_EQ(RunCli(Joined(lookingUp, {"open-a1", Path("source.bmp"), "forward", "open-a1",
                                      Path("missing.bmp")}))
                .status,
            kExitCommandFailed);

  const CliRun verbose =
      RunCli(Joined(kLandingScene, {"--verbose", "open-a1", Path("source.bmp"), "forward"}));
  EXPECT_EQ(verbose.status, kExitSuccess);
  // --verbose writes one summary line per pass to standard error, starting with the number of
  // camera pixels.
  EXPECT_EQ(verbose.err.rfind("lustrowidy-cli: forward: 3072 camera pixels: ", 0), 0u)
      << verbose.err;
  EXPECT_EQ(RunCli(Joined(kLandingScene, {"open-a1", Path("source.bmp"), "forward"})).err, "")
      << "the summary only with --verbose";
}

}  // namespace
}  // namespace lustrowidy
