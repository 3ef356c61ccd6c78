// lustrowidy-cli trace and grid driven in-process: the files they write, the marks' layer, and
// what they refuse, leaving no file.
#include "cli/line_art_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/command_line.h"
#include "imaging/scratch_folder.h"

namespace lustrowidy {
namespace {

struct CommandRun {
  int status;
  std::string out;
  std::string err;
};

// Runs one command line in-process with string streams for standard output and error.
CommandRun Command(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = RunCommandLine(arguments, out, err);
  return {status, out.str(), err.str()};
}

class LineArtCommandTest : public testing::ScratchFolderTest {
 protected:
  // The base SetUp must run first, as it provides the scratch folder; the drawing is then a 400 x
  // 300 SVG holding one circle and one diagonal line.
  void SetUp() override {
    ScratchFolderTest::SetUp();
    std::ofstream(PathOf("drawing.svg"))
        << "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='300' "
           "viewBox='0 0 400 300'><circle cx='130' cy='170' r='90' fill='none' stroke='black'/>"
           "<line x1='0' y1='0' x2='400' y2='300' stroke='black'/></svg>";
  }
  // Reads a file from the scratch folder whole, in binary mode; a missing file gives an empty
  // string.
  std::string Read(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// trace writes an A4 page, 210 x 297 mm, with the art and the marks in groups of their own ids,
// and the JSON report names the mirror kind.
TEST_F(LineArtCommandTest, TraceWritesTheArtAndTheMarksOnLayersOfTheirOwn) {
  const CommandRun run = Command({"trace", "--mirror", "sphere", "--report", PathOf("report.json"),
                                  PathOf("drawing.svg"), PathOf("plot.svg")});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  const std::string svg = Read("plot.svg");
  EXPECT_NE(svg.find("width=\"210mm\" height=\"297mm\""), std::string::npos);
  EXPECT_NE(svg.find("id=\"art\""), std::string::npos);
  EXPECT_NE(svg.find("id=\"marks\""), std::string::npos);
  EXPECT_NE(Read("report.json").find("\"kind\": \"sphere\""), std::string::npos);
  // --marks none: the art alone.
  ASSERT_EQ(Command({"trace", "--mirror", "sphere", "--marks", "none", PathOf("drawing.svg"),
                     PathOf("bare.svg")})
                .status,
            kExitSuccess);
  const std::string bare = Read("bare.svg");
  EXPECT_NE(bare.find("id=\"art\""), std::string::npos);
  // With --marks none the page keeps the art group and has no marks group.
  EXPECT_EQ(bare.find("id=\"marks\""), std::string::npos);
}

TEST_F(LineArtCommandTest, RefusalsLeaveNoFile) {
  // The empty drawing is made before the loop, so the folder's expected contents are the same in
  // every case.
  std::ofstream(PathOf("empty.svg")) << "";
  const struct {
    std::vector<std::string> arguments;
    int status;
  } cases[] = {
      {{"trace", PathOf("drawing.svg")}, kExitUsage},
      {{"trace", "--tolerance", "0", PathOf("drawing.svg"), PathOf("out.svg")}, kExitUsage},
      {{"trace", PathOf("drawing.svg"), PathOf("out.png")}, kExitUsage},
      {{"trace", "--preview", PathOf("view.png"), PathOf("drawing.svg"), PathOf("out.svg")},
       kExitUsage},
      {{"trace", PathOf("empty.svg"), PathOf("out.svg")}, kExitCommandFailed},
      {{"trace", "--diameter", "900mm", PathOf("drawing.svg"), PathOf("out.svg")},
       kExitCommandFailed},
      {{"grid", "--cells", "27x3", PathOf("out.pdf")}, kExitUsage},
      {{"grid", "--cells", "8by6", PathOf("out.pdf")}, kExitUsage},
      {{"grid", PathOf("out.pdf"), PathOf("more.pdf")}, kExitUsage},
  };
  // Each refusal, whether a usage error or a failed command, must print an error and leave only
  // the two inputs; the check runs after every case, so a stray file from one case fails that case
  // and all later ones.
  for (const auto& c : cases) {
    const CommandRun run = Command(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments.back() << ": " << run.err;
    EXPECT_FALSE(run.err.empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"drawing.svg", "empty.svg"}));
  }
}

// An output that reaches the drawing or the photo under another name (a symbolic link, another
// spelling) is refused, and the drawing stays as it was.
TEST_F(LineArtCommandTest, AnOutputNamingTheDrawingOtherwiseIsRefused) {
  const std::string drawing = Read("drawing.svg");
  std::filesystem::create_symlink(PathOf("drawing.svg"), PathOf("link.svg"));
  // "/./" spells the same file differently without naming a link.
  const std::string respelled = PathOf(".") + "/./drawing.svg";
  // Outputs reach the drawing through a link, through a respelled path, through the report option,
  // and from grid, whose picture is the drawing.
  const std::vector<std::string> cases[] = {
      {"trace", PathOf("drawing.svg"), PathOf("link.svg")},
      {"trace", PathOf("drawing.svg"), respelled},
      {"trace", "--report", PathOf("link.svg"), PathOf("drawing.svg"), PathOf("out.svg")},
      {"grid", "--picture", PathOf("drawing.svg"), PathOf("link.svg")},
  };
  for (const auto& arguments : cases) {
    const CommandRun run = Command(arguments);
    EXPECT_EQ(run.status, kExitUsage) << arguments.back() << ": " << run.err;
    EXPECT_NE(run.err.find("must not replace"), std::string::npos) << run.err;
    // The drawing keeps its bytes after every refused case.
    EXPECT_EQ(Read("drawing.svg"), drawing);
  }
}

TEST_F(LineArtCommandTest, GridWritesItsFourPages) {
  // grid with a cylinder mirror and 6 x 4 cells writes a PDF and reports 4 pages on standard
  // output, with no cell left unfitted.
  const CommandRun run =
      Command({"grid", "--mirror", "cylinder", "--cells", "6x4", PathOf("grid.pdf")});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  const std::string pdf = Read("grid.pdf");
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_NE(run.out.find("4 pages, 6 x 4 cells"), std::string::npos);
  EXPECT_EQ(run.out.find("could not be fitted"), std::string::npos);
  // grid --help succeeds and names the --cells option.
  const CommandRun help = Command({"grid", "--help"});
  EXPECT_EQ(help.status, kExitSuccess);
  EXPECT_NE(help.out.find("--cells CxR"), std::string::npos);
}

}  // namespace
}  // namespace lustrowidy
