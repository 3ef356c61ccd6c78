// Loading by extension, the file errors with their full path names, and saving through a
// temporary file.
#include "imaging/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "bmp_builder.h"
#include "imaging/bmp_codec.h"
#include "imaging/image_error.h"
#include "imaging/picture_writer.h"

namespace lustrowidy {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class PictureFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() /
                 ("lustrowidy-picture-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    slot_ = Bitmap(4, 3);
    slot_.setPixel(1, 1, 0x123456);
  }
  void TearDown() override { fs::remove_all(directory_); }

  std::string PathOf(const std::string& name) const { return (directory_ / name).string(); }

  void Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  Bytes Read(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Loads into the slot; returns the error message, or "no error".
  std::string Load(const std::string& name) {
    try {
      LoadPictureFromFile(slot_, PathOf(name));
    } catch (const ImageError& error) {
      return error.what();
    }
    return "no error";
  }

  fs::path directory_;
  Bitmap slot_;
};

Bytes TwoByOneFile() {
  Bitmap picture(2, 1);
  picture.setPixel(0, 0, 0x0A0B0C);
  return EncodeBmp(picture);
}

TEST_F(PictureFileTest, BmpInAnyLetterCaseIsRead) {
  for (const char* name : {"a.bmp", "b.BMP", "c.Bmp", "d.x.bmp"}) {
    SCOPED_TRACE(name);
    Write(name, TwoByOneFile());
    slot_ = Bitmap(4, 3);
    EXPECT_EQ(Load(name), "no error");
    EXPECT_EQ(slot_.width(), 2);
    EXPECT_EQ(slot_.height(), 1);
    EXPECT_EQ(slot_.pixel(0, 0), 0x0A0B0C);
  }
}

TEST_F(PictureFileTest, IconsMetafilesAndTiffLeaveTheSlotEmpty) {
  for (const char* name : {"a.ico", "b.WMF", "c.emf", "d.tif", "e.Tiff"}) {
    SCOPED_TRACE(name);
    Write(name, {0, 0, 1, 0});
    slot_ = Bitmap(4, 3);
    EXPECT_EQ(Load(name), "no error");
    EXPECT_EQ(slot_.width(), 0);
    EXPECT_EQ(slot_.height(), 0);
  }
}

TEST_F(PictureFileTest, ZeroByteBmpIsEmpty) {
  Write("empty.bmp", {});
  EXPECT_EQ(Load("empty.bmp"), "no error");
  EXPECT_EQ(slot_.width(), 0);
  EXPECT_EQ(slot_.height(), 0);
}

TEST_F(PictureFileTest, FailedLoadsKeepTheSlotAndSayWhy) {
  Write("picture.png", TwoByOneFile());
  Write("noextension", TwoByOneFile());
  Write("broken.bmp", {'B', 'M', 0, 0});
  Write("notbmp.bmp", Bytes(60, 'x'));
  fs::create_directories(directory_ / "folder.bmp");
  fs::create_directories(directory_ / "dotted.dir");
  Write("dotted.dir/plain", TwoByOneFile());
  const std::string full = fs::absolute(directory_).lexically_normal().string();
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"picture.png", "Unknown picture file extension (.png)"},
      {"noextension", "Unknown picture file extension (.)"},
      {"trailing.", "Unknown picture file extension (.)"},
      {"dotted.dir/plain", "Unknown picture file extension (.)"},
      {"broken.bmp", "Stream read error"},
      {"notbmp.bmp", "Bitmap image is not valid"},
      {"missing.bmp", "Cannot open file \"" + full + "/missing.bmp\". No such file or directory"},
      {"missing.ico", "Cannot open file \"" + full + "/missing.ico\". No such file or directory"},
      {"folder.bmp", "Cannot open file \"" + full + "/folder.bmp\". Is a directory"},
  };
  const Bitmap before = slot_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.name), c.message);
    EXPECT_EQ(slot_, before);
  }
}

TEST_F(PictureFileTest, FileErrorsNameTheFullPath) {
  const fs::path previous = fs::current_path();
  fs::current_path(directory_);
  std::string message;
  try {
    LoadPictureFromFile(slot_, "./sub/../missing.bmp");
  } catch (const ImageError& error) {
    message = error.what();
  }
  fs::current_path(previous);
  EXPECT_EQ(message, "Cannot open file \"" + fs::absolute(directory_).lexically_normal().string() +
                         "/missing.bmp\". No such file or directory");
}

TEST_F(PictureFileTest, SavingWritesBmpBytesWhateverTheName) {
  Bitmap picture(3, 2);
  picture.setPixel(2, 0, 0x010203);
  SavePictureToFile(picture, PathOf("a2.png"));
  const Bytes written = Read("a2.png");
  EXPECT_EQ(written.size(), 78u);
  EXPECT_EQ(written, EncodeBmp(picture));
  fs::rename(PathOf("a2.png"), PathOf("a2.bmp"));
  EXPECT_EQ(Load("a2.bmp"), "no error");
  EXPECT_EQ(slot_, picture);
  EXPECT_EQ(Names(), std::vector<std::string>{"a2.bmp"}) << "no temporary file is left behind";
}

TEST_F(PictureFileTest, SavingATallPictureWritesEveryRowInOrder) {
  Bitmap picture(5, 700);  // rows are written in batches; this needs several
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, y * 5 + x);
  SavePictureToFile(picture, PathOf("tall.bmp"));
  EXPECT_EQ(Read("tall.bmp"), EncodeBmp(picture));
}

TEST_F(PictureFileTest, SavingReplacesAnExistingFileWholly) {
  Write("b2.bmp", Bytes(5000, 0xAA));
  ::chmod(PathOf("b2.bmp").c_str(), 0640);
  SavePictureToFile(slot_, PathOf("b2.bmp"));
  EXPECT_EQ(Read("b2.bmp"), EncodeBmp(slot_));
  struct stat info {};
  ASSERT_EQ(::stat(PathOf("b2.bmp").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file keeps its permissions";
  EXPECT_EQ(Names(), std::vector<std::string>{"b2.bmp"});
}

TEST_F(PictureFileTest, SavingAnEmptyBitmapWritesZeroBytes) {
  Write("b1.bmp", TwoByOneFile());
  SavePictureToFile(Bitmap(), PathOf("b1.bmp"));
  EXPECT_TRUE(Read("b1.bmp").empty());
  EXPECT_EQ(Load("b1.bmp"), "no error");
  EXPECT_EQ(slot_.width(), 0);
}

TEST_F(PictureFileTest, FailedSavesSayWhyAndLeaveNoTemporaryFile) {
  fs::create_directories(directory_ / "taken.bmp");
  const std::string full = fs::absolute(directory_).lexically_normal().string();
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"missing/b2.bmp",
       "Cannot create file \"" + full + "/missing/b2.bmp\". No such file or directory"},
      {"taken.bmp", "Cannot create file \"" + full + "/taken.bmp\". Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      SavePictureToFile(slot_, PathOf(c.name));
      ADD_FAILURE() << "no error";
    } catch (const ImageError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"taken.bmp"});
  EXPECT_TRUE(fs::is_directory(directory_ / "taken.bmp"));
}

TEST_F(PictureFileTest, RowWriterGivesTheSavedFileAndRecordsTheResolution) {
  Bitmap picture(5, 7);  // 15 pixel bytes a row: one padding byte
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, y * 0x010203 + x);
  picture.setResolution(Resolution{300.0, 150.0});
  auto writer = OpenPictureWriter(PathOf("band.bmp"), 5, 7, picture.resolution());
  writer->writeRows(picture.row(0), picture.stride(), 3);  // in bands, as a large print is
  writer->writeRows(picture.row(3), picture.stride(), 4);
  writer->finish();
  const Bytes written = Read("band.bmp");
  EXPECT_EQ(written, EncodeBmp(picture));
  // 300 and 150 dots per inch are 11811 and 5906 pixels per metre, little-endian at 38 and 42.
  ASSERT_GE(written.size(), 46u);
  EXPECT_EQ(written[38] | written[39] << 8, 11811);
  EXPECT_EQ(written[42] | written[43] << 8, 5906);
  EXPECT_EQ(Names(), std::vector<std::string>{"band.bmp"});
}

TEST_F(PictureFileTest, RowWriterLeftUnfinishedKeepsTheOldFile) {
  Write("b2.bmp", TwoByOneFile());
  {
    auto writer = OpenPictureWriter(PathOf("b2.bmp"), 4, 3, std::nullopt);
    writer->writeRows(slot_.row(0), slot_.stride(), 2);
    EXPECT_THROW(writer->finish(), ImageError) << "a row is missing";
  }
  EXPECT_EQ(Read("b2.bmp"), TwoByOneFile());
  EXPECT_EQ(Names(), std::vector<std::string>{"b2.bmp"}) << "no temporary file is left behind";
}

}  // namespace
}  // namespace lustrowidy
