// A print's files as files: told apart by what they are whatever names them, never written
// through a link or over a device, names as long as the folder allows, and all or nothing: a
// failure of any output, early or late, leaves every existing file as it was and no temporary.
#include "studio/print_outputs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "child_process.h"
#include "imaging/picture_file.h"
#include "imaging/scratch_folder.h"
#include "studio/make_print.h"
#include "studio_fixtures.h"

namespace lustrowidy {
namespace {

namespace fs = std::filesystem;

// Makes the print in a child process whose files may grow to `limit` bytes (SIGXFSZ ignored, so
// that a write past it fails with EFBIG). Returns what became of it: "made" or the message it
// failed with, after "rendered: " when any band of the print was rendered.
std::string MakeInChild(const PrintJob& job, rlim_t limit) {
  return testing::InChild([&]() -> std::string {
    if (!testing::LimitFileSize(limit)) return "no limit";
    bool rendered = false;
    RenderControl control;
    control.progress = [&rendered](int, int) { rendered = true; };
    std::string outcome;
    try {
      MakePrint(job, control);
      outcome = "made";
    } catch (const std::exception& error) {
      outcome = error.what();
    }
    return rendered ? "rendered: " + outcome : outcome;
  });
}

class PrintOutputsTest : public testing::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    fs::create_directory(directory_ / "pics");
    SavePictureToFile(SmoothPicture(200, 150), PathOf("pics/picture.bmp"));
    fs::create_directory_symlink("pics", directory_ / "picslink");
  }
  PrintJob Job(const std::string& print) const {
    PrintJob job;
    job.setup = SmallSetup(StudioMirror::Cylinder);
    job.setup.sheet.paper = ParsePaper("A5");
    job.setup.sheet.orientation = Orientation::Portrait;
    job.picture = PathOf("pics/picture.bmp");
    job.print = PathOf(print);
    return job;
  }
  // Every file below the folder (links as links) with its bytes, to show nothing changed.
  std::map<std::string, Bytes> Snapshot() const {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory_)) {
      const std::string name = entry.path().lexically_relative(directory_).string();
      if (entry.is_symlink()) {
        files[name] = {};
        const std::string to = fs::read_symlink(entry.path()).string();
        files[name + " ->"] = Bytes(to.begin(), to.end());
      } else if (entry.is_regular_file()) {
        files[name] = Read(name);
      }
    }
    return files;
  }
  // Runs the job, which must fail with a message holding `message`; nothing may change.
  void ExpectRefused(const PrintJob& job, const std::string& message) const {
    const auto before = Snapshot();
    try {
      MakePrint(job);
      ADD_FAILURE() << "made";
    } catch (const std::exception& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
    EXPECT_EQ(Snapshot(), before) << "a file changed or was left behind";
  }
};

// One file under two names, through a link to its folder, a link to it or a hard link, is
// refused as the picture and between the outputs, whatever the outputs are.
TEST_F(PrintOutputsTest, OneFileUnderTwoNamesIsRefused) {
  fs::create_symlink("pics/picture.bmp", directory_ / "link.bmp");
  fs::create_hard_link(directory_ / "pics/picture.bmp", directory_ / "hard.bmp");
  Write("old.png", {1, 2, 3});
  fs::create_symlink("old.png", directory_ / "r.json");
  fs::create_symlink("pics", directory_ / "other");
  const struct {
    const char* name;
    std::function<void(PrintJob&)> change;
    const char* message;
  } cases[] = {
      {"the print over the picture through a folder link",
       [&](PrintJob& job) {
         job.picture = PathOf("picslink/picture.bmp");
         job.print = PathOf("pics/picture.bmp");
       },
       "would replace the picture"},
      {"the print over the picture through a link to it",
       [&](PrintJob& job) {
         job.picture = PathOf("link.bmp");
         job.print = PathOf("pics/picture.bmp");
       },
       "would replace the picture"},
      {"the print a link to the picture", [&](PrintJob& job) { job.print = PathOf("link.bmp"); },
       "would replace the picture"},
      {"the report a hard link of the picture",
       [&](PrintJob& job) { job.report = PathOf("hard.bmp"); }, "would replace the picture"},
      {"the preview the picture spelt otherwise",
       [&](PrintJob& job) { job.preview = PathOf("pics/../pics/./picture.bmp"); },
       "would replace the picture"},
      {"the report a link to the print",
       [&](PrintJob& job) {
         job.print = PathOf("old.png");
         job.report = PathOf("r.json");
       },
       "must be different files"},
      {"a new print and preview through two folder links",
       [&](PrintJob& job) {
         job.print = PathOf("picslink/new.bmp");
         job.preview = PathOf("other/new.bmp");
       },
       "must be different files"},
      {"the report and the preview by one new name",
       [&](PrintJob& job) {
         job.preview = PathOf("pics/view.bmp");
         job.report = PathOf("picslink/view.bmp");
       },
       "must be different files"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    PrintJob job = Job("print.bmp");
    row.change(job);
    ExpectRefused(job, row.message);
  }
}

// An output named by a link replaces the link with a file of its own: the file the link named
// (here another picture) is left as it was.
TEST_F(PrintOutputsTest, AnOutputNamedByALinkReplacesTheLinkNotItsFile) {
  Write("elsewhere.png", {9, 8, 7});
  Write("elsewhere.json", {6, 5});
  fs::create_symlink("elsewhere.png", directory_ / "print.png");
  fs::create_symlink("elsewhere.json", directory_ / "r.json");
  fs::create_symlink("missing.bmp", directory_ / "view.bmp");  // a link to no file
  PrintJob job = Job("print.png");
  job.report = PathOf("r.json");
  job.preview = PathOf("view.bmp");
  MakePrint(job);
  for (const char* name : {"print.png", "r.json", "view.bmp"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(PathOf(name)))) << name;
  }
  EXPECT_EQ(Read("elsewhere.png"), (Bytes{9, 8, 7}));
  EXPECT_EQ(Read("elsewhere.json"), (Bytes{6, 5}));
  EXPECT_FALSE(fs::exists(PathOf("missing.bmp")));
}

// A named pipe or a socket in an output's place is refused and stays.
TEST_F(PrintOutputsTest, AnOutputThatIsNoRegularFileIsRefusedAndKept) {
  ASSERT_EQ(::mkfifo(PathOf("pipe.png").c_str(), 0644), 0);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = PathOf("socket.json");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const struct {
    std::function<void(PrintJob&)> change;
    const char* message;
  } cases[] = {
      {[&](PrintJob& job) { job.print = PathOf("pipe.png"); }, "It is a named pipe"},
      {[&](PrintJob& job) { job.preview = PathOf("pipe.png"); }, "It is a named pipe"},
      {[&](PrintJob& job) { job.report = PathOf("socket.json"); }, "It is a socket"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.message);
    PrintJob job = Job("print.pdf");
    row.change(job);
    ExpectRefused(job, row.message);
    EXPECT_TRUE(fs::is_fifo(PathOf("pipe.png")));
    EXPECT_TRUE(fs::is_socket(PathOf("socket.json")));
  }
  ::close(socket);
}

// A device node in an output's place (an easy slip: --report /dev/null) is refused and stays;
// tried where the test may make one (as root).
TEST_F(PrintOutputsTest, AnOutputThatIsADeviceIsRefusedAndKept) {
  if (::mknod(PathOf("null.bmp").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "no device node could be made here (not root)";
  }
  for (const bool asReport : {true, false}) {
    SCOPED_TRACE(asReport ? "as the report" : "as the print");
    PrintJob job = Job("print.pdf");
    (asReport ? job.report : job.print) = PathOf("null.bmp");
    ExpectRefused(job, "It is a device");
    EXPECT_TRUE(fs::is_character_file(PathOf("null.bmp")));
  }
}

// Names of the folder's longest length (255 bytes here) are written: the temporaries' names are
// cut to fit, and none is left.
TEST_F(PrintOutputsTest, NamesOfTheLongestLengthAreWritten) {
  const std::string stem(251, 'a');
  std::string polish;  // 124 times "ł", two bytes each, so that a cut may fall inside a letter
  for (int k = 0; k < 124; ++k) polish += "\xc5\x82";
  Write(stem + ".bmp", {1});  // one replaced, two new
  PrintJob job = Job(stem + ".bmp");
  job.report = PathOf(std::string(250, 'r') + ".json");
  job.preview = PathOf(polish + ".png");
  job.previewWidth = 120;
  job.previewHeight = 90;
  MakePrint(job);
  std::vector<std::string> expected = {polish + ".png", stem + ".bmp", "pics", "picslink",
                                       std::string(250, 'r') + ".json"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(), expected);
  EXPECT_GT(Read(stem + ".bmp").size(), 1000u);
}

// Any output failing, before the render (a missing folder: found before any band is rendered,
// the PDF's too) or after it (a write past the file-size limit, of the print or of the preview
// written after it), leaves the old print, preview and report as they were and no temporary.
TEST_F(PrintOutputsTest, AFailureOfAnyOutputLeavesEveryFileAsItWas) {
  Write("print.png", {1, 1});
  Write("print.pdf", {2, 2});
  Write("view.bmp", {3, 3});
  Write("r.json", {4, 4});
  const std::string missing = "No such file or directory";
  const std::string tooLarge = "File too large";
  const struct {
    const char* name;
    std::function<void(PrintJob&)> change;
    rlim_t limit;
    std::string outcome;
  } cases[] = {
      {"report in a missing folder", [&](PrintJob& job) { job.report = PathOf("nowhere/r.json"); },
       RLIM_INFINITY, "Cannot create file \"" + PathOf("nowhere/r.json") + "\". " + missing},
      {"preview in a missing folder",
       [&](PrintJob& job) { job.preview = PathOf("nowhere/view.bmp"); }, RLIM_INFINITY,
       "Cannot create file \"" + PathOf("nowhere/view.bmp") + "\". " + missing},
      {"PDF print in a missing folder",
       [&](PrintJob& job) { job.print = PathOf("nowhere/print.pdf"); }, RLIM_INFINITY,
       "Cannot create file \"" + PathOf("nowhere/print.pdf") + "\". " + missing},
      {"PNG print too large", [](PrintJob&) {}, 4096,
       "rendered: Cannot create file \"" + PathOf("print.png") + "\". " + tooLarge},
      {"PDF print too large", [&](PrintJob& job) { job.print = PathOf("print.pdf"); }, 4096,
       "rendered: Cannot create file \"" + PathOf("print.pdf") + "\". " + tooLarge},
      {"preview too large, after the print was written",
       [](PrintJob& job) {
         job.setup.dpi = 10;  // a print of a few kB
         job.previewWidth = 400;
         job.previewHeight = 300;
       },
       64 * 1024, "rendered: Cannot create file \"" + PathOf("view.bmp") + "\". " + tooLarge},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    PrintJob job = Job("print.png");
    job.preview = PathOf("view.bmp");
    job.previewWidth = 80;
    job.previewHeight = 60;
    job.report = PathOf("r.json");
    row.change(job);
    const auto before = Snapshot();
    EXPECT_EQ(MakeInChild(job, row.limit), row.outcome);
    EXPECT_EQ(Snapshot(), before) << "a file changed or was left behind";
  }
  // The same job without a limit replaces all three.
  PrintJob job = Job("print.png");
  job.preview = PathOf("view.bmp");
  job.report = PathOf("r.json");
  EXPECT_EQ(MakeInChild(job, RLIM_INFINITY), "rendered: made");
  for (const char* name : {"print.png", "view.bmp", "r.json"}) EXPECT_GT(Read(name).size(), 2u);
}

}  // namespace
}  // namespace lustrowidy
