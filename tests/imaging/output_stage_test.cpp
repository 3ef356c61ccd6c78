// The files of one job put in place together, and the table of temporaries a signal cleans up:
// a rename that fails part-way puts back the files renamed before it; where putting one back
// fails too, the old file stays under its temporary's name, out of reach of the stage's clean-up
// and of a signal's; and the table never names a file that is not the program's own.
#include "imaging/output_stage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "imaging/file_access.h"
#include "imaging/image_error.h"
#include "imaging/temporary_files.h"
#include "scratch_folder.h"

namespace lustrowidy {
namespace {

namespace fs = std::filesystem;

// The stage's renames, counted from 1; those whose numbers are listed fail with EIO.
int renameCalls = 0;
std::vector<int> failingRenames;

int CountedRename(int fromFolder, const char* from, int toFolder, const char* to,
                  unsigned int flags) {
  if (std::find(failingRenames.begin(), failingRenames.end(), ++renameCalls) !=
      failingRenames.end()) {
    errno = EIO;
    return -1;
  }
  return ::renameat2(fromFolder, from, toFolder, to, flags);
}

class OutputStageTest : public testing::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    renameCalls = 0;
    failingRenames.clear();
    saved_ = ReplaceStageRenameForTesting(&CountedRename);
  }
  void TearDown() override {
    ReplaceStageRenameForTesting(saved_);
    ScratchFolderTest::TearDown();
  }
  // Writes `bytes` as the new content of `name` and hands it to the stage.
  void Stage(OutputStage& stage, const std::string& name, const Bytes& bytes) const {
    ReplacingFile file(PathOf(name), &stage);
    const WritePart part{bytes.data(), bytes.size()};
    ASSERT_EQ(file.write(&part, 1), 0);
    file.commit();
  }
  std::string Full(const std::string& name) const { return FullPathName(PathOf(name)); }

 private:
  RenameCall saved_ = nullptr;
};

// Four files, three of them replacing old ones: the renames go a (1), b (2, a new name), c (3),
// d (4); after a failure at d, c (5), b (6) and a (7) are put back. A signal that comes after the
// failure (the table of temporaries emptied) and the end of the stage may take only the new
// files' temporaries.
TEST_F(OutputStageTest, AFailedCommitPutsBackWhatItCanAndDeletesNothingOld) {
  const Bytes oldA{'A'}, oldC{'C'}, oldD{'D'};
  const Bytes newA{'a', 'a'}, newB{'b', 'b'}, newC{'c', 'c'}, newD{'d', 'd'};
  const std::string failed = "Cannot create file \"" + Full("d.txt") + "\". Input/output error";
  const struct {
    const char* name;
    std::vector<int> failing;
    std::function<void()> beforeCommit;
    std::string message;  // up to the word on what could not be put back
    std::map<std::string, Bytes> after;
    std::string kept;  // that word, up to the temporary's name where one follows
  } cases[] = {
      {"d's name became a folder (no rename fails)",
       {},
       [&] {
         fs::remove(PathOf("d.txt"));
         fs::create_directory(PathOf("d.txt"));
       },
       "Cannot create file \"" + Full("d.txt") + "\". Is a directory",
       {{"a.png", oldA}, {"c.bmp", oldC}},
       ""},
      {"the last rename fails",
       {4},
       {},
       failed,
       {{"a.png", oldA}, {"c.bmp", oldC}, {"d.txt", oldD}},
       ""},
      {"the first rename fails",
       {1},
       {},
       "Cannot create file \"" + Full("a.png") + "\". Input/output error",
       {{"a.png", oldA}, {"c.bmp", oldC}, {"d.txt", oldD}},
       ""},
      {"c cannot be put back",
       {4, 5},
       {},
       failed,
       {{"a.png", oldA}, {"c.bmp", newC}, {"d.txt", oldD}},
       ". The old file \"" + Full("c.bmp") +
           "\" could not be put back (Input/output error): it is kept as \""},
      {"b cannot be taken back",
       {4, 6},
       {},
       failed,
       {{"a.png", oldA}, {"b.json", newB}, {"c.bmp", oldC}, {"d.txt", oldD}},
       ". The new file \"" + Full("b.json") + "\" could not be taken back (Input/output error)."},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    Write("a.png", oldA);
    Write("c.bmp", oldC);
    Write("d.txt", oldD);
    renameCalls = 0;
    failingRenames = row.failing;
    std::string message;
    {
      OutputStage stage;
      Stage(stage, "a.png", newA);
      Stage(stage, "b.json", newB);
      Stage(stage, "c.bmp", newC);
      Stage(stage, "d.txt", newD);
      if (row.beforeCommit) row.beforeCommit();
      try {
        stage.commit();
        ADD_FAILURE() << "committed";
      } catch (const ImageError& error) {
        message = error.what();
      }
      RemoveRegisteredTemporaries();  // as a signal would now
    }
    std::map<std::string, Bytes> after = row.after;
    if (!row.kept.empty() && row.kept.back() == '"') {
      // The old c, under the name the message gives after the sentence.
      ASSERT_EQ(message.substr(0, row.message.size() + row.kept.size()), row.message + row.kept);
      const std::string rest = message.substr(row.message.size() + row.kept.size());
      ASSERT_GE(rest.size(), 2u);
      ASSERT_EQ(rest.substr(rest.size() - 2), "\".");
      const fs::path path = rest.substr(0, rest.size() - 2);
      EXPECT_EQ(path.parent_path(), fs::path(Full("c.bmp")).parent_path());
      after[path.filename().string()] = oldC;
    } else {
      EXPECT_EQ(message, row.message + row.kept);
    }
    std::map<std::string, Bytes> now;
    for (const std::string& name : Names()) {
      if (fs::is_regular_file(PathOf(name))) now[name] = Read(name);
    }
    EXPECT_EQ(now, after);
  }
}

// Names of temporaries taken by other files (here made by the test) are passed over. Meanwhile
// another thread removes the table's temporaries again and again, as a signal's handler would:
// the files of those names stay, because only a file the program made enters the table.
TEST_F(OutputStageTest, TheTableOfTemporariesNamesOnlyFilesThisProgramMade) {
  std::atomic<bool> done{false};
  std::thread cleaner([&done] {
    while (!done.load()) RemoveRegisteredTemporaries();
  });
  const std::string prefix = "x.png.tmp" + std::to_string(::getpid()) + "-";
  int taken = 0;
  for (int round = 0; round < 10; ++round) {
    // The counter the next temporary's name takes, from the name of one made now.
    // (The cleaner may take the probe's temporary before it is seen: then another probe.)
    int next = -1;
    for (int attempt = 0; attempt < 1000 && next < 0; ++attempt) {
      ReplacingFile probe(PathOf("x.png"));
      for (const std::string& name : Names()) {
        if (name.rfind(prefix, 0) == 0 && Read(name).empty())
          next = std::stoi(name.substr(prefix.size())) + 1;
      }
    }
    ASSERT_GE(next, 0);
    for (int k = 0; k < 60; ++k) Write(prefix + std::to_string(next + k), {'o'});
    taken += 60;
    ReplacingFile file(PathOf("x.png"));  // its temporary is the 61st name tried
  }
  done = true;
  cleaner.join();
  int kept = 0;
  for (const std::string& name : Names()) kept += Read(name) == Bytes{'o'};
  EXPECT_EQ(kept, taken) << "a file of another's name was removed";
}

}  // namespace
}  // namespace lustrowidy
