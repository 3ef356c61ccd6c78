// Loading by extension, the file errors with their full path names, and saving through a
// temporary file.
#include "imaging/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "bmp_builder.h"
#include "imaging/bmp_codec.h"
#include "imaging/file_access.h"
#include "imaging/image_error.h"
#include "imaging/picture_writer.h"
#include "scratch_folder.h"

namespace lustrowidy {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class PictureFileTest : public testing::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    slot_ = Bitmap(4, 3);
    slot_.setPixel(1, 1, 0x123456);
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

  Bitmap slot_;
};

Bytes TwoByOneFile() {
  Bitmap picture(2, 1);
  picture.setPixel(0, 0, 0x0A0B0C);
  return EncodeBmp(picture);
}

TEST_F(PictureFileTest, BmpInAnyLetterCaseIsRead) {
  // The names show that the extension is matched in any letter case. "d.x.bmp" shows that only the
  // part after the last dot counts.
  for (const char* name : {"a.bmp", "b.BMP", "c.Bmp", "d.x.bmp"}) {
    SCOPED_TRACE(name);
    Write(name, TwoByOneFile());
    // The slot is reset for each name, so the 2x1 result can only have come from this file.
    slot_ = Bitmap(4, 3);
    EXPECT_EQ(Load(name), "no error");
    EXPECT_EQ(slot_.width(), 2);
    EXPECT_EQ(slot_.height(), 1);
    EXPECT_EQ(slot_.pixel(0, 0), 0x0A0B0C);
  }
}

TEST_F(PictureFileTest, IconsAndMetafilesLeaveTheSlotEmpty) {
  for (const char* name : {"a.ico", "b.WMF", "c.emf"}) {
    SCOPED_TRACE(name);
    // The same four bytes under an icon or metafile extension load without error and empty the
    // slot to 0x0.
    Write(name, {0, 0, 1, 0});
    slot_ = Bitmap(4, 3);
    EXPECT_EQ(Load(name), "no error");
    EXPECT_EQ(slot_.width(), 0);
    EXPECT_EQ(slot_.height(), 0);
  }
}

TEST_F(PictureFileTest, ZeroByteBmpIsEmpty) {
  // A zero-byte file is an empty picture, not an error. The four-byte "broken.bmp" below is an
  // error.
  Write("empty.bmp", {});
  EXPECT_EQ(Load("empty.bmp"), "no error");
  EXPECT_EQ(slot_.width(), 0);
  EXPECT_EQ(slot_.height(), 0);
}

TEST_F(PictureFileTest, FailedLoadsKeepTheSlotAndSayWhy) {
  Write("picture.gif", TwoByOneFile());
  Write("noextension", TwoByOneFile());
  Write("broken.bmp", {'B', 'M', 0, 0});
  // "broken.bmp" ends after four bytes, while this file has sixty bytes and no BM signature. Their
  // messages differ: "Stream read error" against "Bitmap image is not valid".
  Write("notbmp.bmp", Bytes(60, 'x'));
  fs::create_directories(directory_ / "folder.bmp");
  // The dot belongs to the folder "dotted.dir", not to the file "plain". The case below expects
  // "plain" to have no extension.
  fs::create_directories(directory_ / "dotted.dir");
  Write("dotted.dir/plain", TwoByOneFile());
  // Sources that never end, or block, must be refused before they are read.
  fs::create_symlink("/dev/zero", directory_ / "zero.bmp");
  fs::create_symlink("/dev/null", directory_ / "null.ico");
  ASSERT_EQ(::mkfifo(PathOf("pipe.bmp").c_str(), 0600), 0);
  // A sparse file one byte past the bound: refused by its size, nothing read.
  Write("huge.bmp", TwoByOneFile());
  fs::resize_file(PathOf("huge.bmp"), kMaxPictureFileBytes + 1);
  // Expected messages carry the scratch folder as an absolute, lexically normal path.
  const std::string full = fs::absolute(directory_).lexically_normal().string();
  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"picture.gif", "Unknown picture file extension (.gif)"},
      {"noextension", "Unknown picture file extension (.)"},
      {"trailing.", "Unknown picture file extension (.)"},
      {"dotted.dir/plain", "Unknown picture file extension (.)"},
      {"broken.bmp", "Stream read error"},
      {"notbmp.bmp", "Bitmap image is not valid"},
      {"missing.bmp", "Cannot open file \"" + full + "/missing.bmp\". No such file or directory"},
      {"missing.ico", "Cannot open file \"" + full + "/missing.ico\". No such file or directory"},
      {"folder.bmp", "Cannot open file \"" + full + "/folder.bmp\". Is a directory"},
      {"zero.bmp", "Cannot open file \"" + full + "/zero.bmp\". Not a regular file"},
      {"null.ico", "Cannot open file \"" + full + "/null.ico\". Not a regular file"},
      {"pipe.bmp", "Cannot open file \"" + full + "/pipe.bmp\". Not a regular file"},
      {"huge.bmp", "Cannot open file \"" + full + "/huge.bmp\". File too large"},
  };
  // Every failing case must leave the slot equal to this copy.
  const Bitmap before = slot_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.name), c.message);
    EXPECT_EQ(slot_, before);
  }
}

TEST_F(PictureFileTest, FileErrorsNameTheFullPath) {
  const fs::path previous = fs::current_path();
  // The relative path goes through "sub", which does not exist. The message must still show it
  // normalised lexically, with "sub/.." removed, and made absolute from this working directory.
  fs::current_path(directory_);
  std::string message;
  try {
    LoadPictureFromFile(slot_, "./sub/../missing.bmp");
  } catch (const ImageError& error) {
    message = error.what();
  }
  // The working directory is restored before the check, so later tests are not affected.
  fs::current_path(previous);
  EXPECT_EQ(message, "Cannot open file \"" + fs::absolute(directory_).lexically_normal().string() +
                         "/missing.bmp\". No such file or directory");
}

// Large uncompressed 24-bit files are read from the file straight into the raster; every file
// must give what decoding its bytes in memory gives: the same picture or the same error.
TEST_F(PictureFileTest, BmpFilesReadFromDiskAsFromMemory) {
  using testing::BmpBuilder;
  auto picture = [](std::int32_t width, std::int32_t height, std::uint16_t bits = 24) {
    BmpBuilder file;
    file.width = width;
    file.height = height;
    file.bitsPerPixel = bits;
    // Rows are padded to whole 32-bit words. At 24 bits a pixel, 200 wide gives 600 bytes (no
    // padding), 201 gives 604 (one pad byte), 202 gives 608 (two) and 203 gives 612 (three).
    const std::size_t rowBytes = (std::size_t(std::abs(width)) * bits + 31) / 32 * 4;
    file.pixels.resize(rowBytes * std::size_t(std::abs(height)));
    for (std::size_t k = 0; k < file.pixels.size(); ++k) {
      // The pattern fills the padding bytes too, so they are mostly not zero. A reader that kept
      // padding as pixels would show it.
      file.pixels[k] = static_cast<std::uint8_t>(k * 131 + 7);  // padding bytes too
    }
    // An 8-bit picture needs its 256-entry colour table.
    if (bits == 8) file.palette.assign(256, {1, 2, 3});
    return file;
  };
  // Takes the builder by value and edits its encoded bytes after encoding.
  auto bytesOf = [](BmpBuilder file, auto change) {
    Bytes bytes = file.Bytes();
    change(bytes);
    return bytes;
  };
  auto same = [](Bytes&) {};
  auto putU32 = [](Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  BmpBuilder longHeader = picture(10, 10, 8);
  // With a header this long, the colour table starts beyond byte 65536.
  longHeader.headerSize = 70000;  // the colour table lies past the first 64 KiB
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"rows without padding, bottom-up", bytesOf(picture(200, 120), same)},
      {"one padding byte, not zero in the file", bytesOf(picture(201, 120), same)},
      {"two padding bytes, top-down", bytesOf(picture(202, -120), same)},
      {"three padding bytes, the last row's missing",
       bytesOf(picture(203, 110), [](Bytes& b) { b.resize(b.size() - 3); })},
      {"one byte short", bytesOf(picture(203, 110), [](Bytes& b) { b.resize(b.size() - 4); })},
      {"a gap before the pixels", bytesOf(picture(201, 120),
                                          [&](Bytes& b) {
                                            // Ten filler bytes go after the 54 header bytes. The
                                            // pixel data offset at byte 10 then moves from 54 to
                                            // 64.
                                            b.insert(b.begin() + 54, 10, 0xEE);
                                            putU32(b, 10, 64);
                                          })},
      {"pixel data offset past the end",
       bytesOf(picture(201, 120), [&](Bytes& b) { putU32(b, 10, 0xFFFFFF00); })},
      {"small file", bytesOf(picture(5, 3), same)},
      {"8 bits a pixel", bytesOf(picture(300, 300, 8), same)},
      {"colour table past 64 KiB", bytesOf(longHeader, same)},
  };
  // The second bound cuts some cases off. 200x120 is exactly 24000 pixels, while 201x120 (24120)
  // and 300x300 (90000) exceed it, and 203x110 (22330) stays under. A limit failure must read the
  // same from disk and from memory.
  for (const std::int64_t maxPixels : {kMaxBitmapPixels, std::int64_t{24000}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", at most " + std::to_string(maxPixels) + " pixels");
      Write("file.bmp", c.file);
      // Returns "read" with the picture, or the error message with an empty bitmap, so the two
      // paths compare as a pair.
      auto outcome = [](auto read) -> std::pair<std::string, Bitmap> {
        try {
          return {"read", read()};
        } catch (const ImageError& error) {
          return {error.what(), Bitmap()};
        }
      };
      const auto fromDisk = outcome([&] { return ReadBmpFile(PathOf("file.bmp"), maxPixels); });
      const auto fromMemory = outcome([&] { return DecodeBmp(c.file, maxPixels); });
      EXPECT_EQ(fromDisk.first, fromMemory.first);
      EXPECT_TRUE(fromDisk.second == fromMemory.second);
      // Resolution is compared separately from the pixels.
      EXPECT_EQ(fromDisk.second.resolution(), fromMemory.second.resolution());
    }
  }
}

TEST_F(PictureFileTest, SavingWritesBmpBytesForAnyExtensionOfNoOtherFormat) {
  Bitmap picture(3, 2);
  picture.setPixel(2, 0, 0x010203);
  // ".gif" is not a format the saver knows, so BMP bytes are written. For 3x2, a row of 9 pixel
  // bytes pads to 12: 2 x 12 + 54 = 78.
  SavePictureToFile(picture, PathOf("a2.gif"));
  const Bytes written = Read("a2.gif");
  EXPECT_EQ(written.size(), 78u);
  EXPECT_EQ(written, EncodeBmp(picture));
  // Loading needs the ".bmp" extension, because ".gif" is refused on load.
  fs::rename(PathOf("a2.gif"), PathOf("a2.bmp"));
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
  // The old file is 5000 bytes, far longer than the new 90 bytes (4x3 gives 3 rows of 12 plus 54).
  // A tail left over would fail the comparison.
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
  // The zero bytes written here load back as the empty picture, as in ZeroByteBmpIsEmpty.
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
  // Neither failure may leave a temporary file behind, and the directory in the way stays.
  EXPECT_EQ(Names(), std::vector<std::string>{"taken.bmp"});
  EXPECT_TRUE(fs::is_directory(directory_ / "taken.bmp"));
}

TEST_F(PictureFileTest, RowWriterGivesTheSavedFileAndRecordsTheResolution) {
  // 5 x 3 = 15 pixel bytes, padded to 16.
  Bitmap picture(5, 7);  // 15 pixel bytes a row: one padding byte
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, y * 0x010203 + x);
  picture.setResolution(Resolution{300.0, 150.0});
  auto writer = OpenPictureWriter(PathOf("band.bmp"), 5, 7, picture.resolution());
  // Bands of 3 and 4 rows add up to the 7 rows declared when opening. row(3) starts the second
  // band where the first ended.
  writer->writeRows(picture.row(0), picture.stride(), 3);  // in bands, as a large print is
  writer->writeRows(picture.row(3), picture.stride(), 4);
  writer->finish();
  const Bytes written = Read("band.bmp");
  EXPECT_EQ(written, EncodeBmp(picture));
  // 300 and 150 dots per inch are 11811 and 5906 pixels per metre, little-endian at 38 and 42.
  ASSERT_GE(written.size(), 46u);
  // Only the low two bytes of each field are checked, which is enough for values under 65536.
  EXPECT_EQ(written[38] | written[39] << 8, 11811);
  EXPECT_EQ(written[42] | written[43] << 8, 5906);
  EXPECT_EQ(Names(), std::vector<std::string>{"band.bmp"});
}

// A new file goes into place unsynced, but never over a file that appeared meanwhile unsynced:
// that one is replaced as any existing file is.
TEST_F(PictureFileTest, AFileThatAppearsDuringASaveIsReplacedWhole) {
  // The writer opens before any file of this name exists.
  auto writer = OpenPictureWriter(PathOf("b2.bmp"), 4, 3, std::nullopt);
  writer->writeRows(slot_.row(0), slot_.stride(), 3);
  // This file appears during the save, before finish(). It must be replaced as an existing file
  // would be.
  Write("b2.bmp", TwoByOneFile());  // another program's file
  writer->finish();
  // Only the 4x3 picture's bytes remain, with nothing left of the 2x1 file.
  EXPECT_EQ(Read("b2.bmp"), EncodeBmp(slot_));
  EXPECT_EQ(Names(), std::vector<std::string>{"b2.bmp"});
}

TEST_F(PictureFileTest, RowWriterLeftUnfinishedKeepsTheOldFile) {
  Write("b2.bmp", TwoByOneFile());
  {
    auto writer = OpenPictureWriter(PathOf("b2.bmp"), 4, 3, std::nullopt);
    // Only two of the three declared rows are written, so finish() must refuse.
    writer->writeRows(slot_.row(0), slot_.stride(), 2);
    EXPECT_THROW(writer->finish(), ImageError) << "a row is missing";
  }
  // The writer is destroyed at the end of its block. After that, the old file and no temporary
  // must remain.
  EXPECT_EQ(Read("b2.bmp"), TwoByOneFile());
  EXPECT_EQ(Names(), std::vector<std::string>{"b2.bmp"}) << "no temporary file is left behind";
}

}  // namespace
}  // namespace lustrowidy
