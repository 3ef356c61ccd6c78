// Saving in each format under an injected write failure: a child process saves under a file-size
// limit (RLIMIT_FSIZE, with SIGXFSZ ignored, so a write past it fails with EFBIG), and the old
// file's bytes must survive with no temporary file left beside it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "child_process.h"
#include "imaging/bmp_codec.h"
#include "imaging/image_error.h"
#include "imaging/picture_file.h"
#include "imaging/picture_writer.h"
#include "scratch_folder.h"

namespace lustrowidy {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Files may grow to this many bytes in the child.
constexpr rlim_t kFileSizeLimit = 4096;

// Runs save in a child process under the file-size limit. Returns "saved", or the message of
// the ImageError it threw.
std::string SaveInChild(const std::function<void()>& save) {
  return testing::InChild([&]() -> std::string {
    if (!testing::LimitFileSize(kFileSizeLimit)) return "no limit";
    try {
      save();
    } catch (const ImageError& error) {
      return error.what();
    } catch (...) {
      return "another exception";
    }
    return "saved";
  });
}

class SafeSaveTest : public testing::ScratchFolderTest {};

// A picture of 30,054 BMP bytes, far past the limit, and the bytes of the file it replaces. Its
// colours are noise, so that no format compresses it under the limit.
Bitmap LargePicture() {
  Bitmap picture(100, 100);
  std::uint32_t state = 12345;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      state = state * 1664525u + 1013904223u;
      picture.setPixel(x, y, static_cast<TColor>(state >> 8));
    }
  return picture;
}
Bytes OldFile() {
  Bytes bytes(6000);
  for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 7 + 1);
  return bytes;
}

TEST_F(SafeSaveTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  const Bitmap picture = LargePicture();
  for (const char* extension : {"bmp", "png", "jpg", "tif", "webp"}) {
    const std::string name = std::string("b2.") + extension;
    const std::string tooLarge = "Cannot create file \"" +
                                 fs::absolute(directory_).lexically_normal().string() + "/" + name +
                                 "\". File too large";
    const struct {
      const char* name;
      std::function<void(const std::string&)> save;
    } savers[] = {
        {"whole picture", [&](const std::string& path) { SavePictureToFile(picture, path); }},
        {"row by row",
         [&](const std::string& path) {
           const auto writer = OpenPictureWriter(path, 100, 100, std::nullopt);
           for (int y = 0; y < 100; ++y) writer->writeRows(picture.row(y), picture.stride(), 1);
           writer->finish();
         }},
    };
    for (const auto& saver : savers) {
      for (const bool existing : {true, false}) {
        SCOPED_TRACE(name + ", " + saver.name + (existing ? ", over a file" : ", a new file"));
        if (existing) Write(name, OldFile());
        EXPECT_EQ(SaveInChild([&] { saver.save(PathOf(name)); }), tooLarge);
        if (existing) {
          EXPECT_EQ(Read(name), OldFile()) << "the old file's bytes survive";
          EXPECT_EQ(Names(), std::vector<std::string>{name}) << "no temporary file is left";
        } else {
          EXPECT_EQ(Names(), std::vector<std::string>{}) << "neither a file nor a temporary";
        }
        fs::remove(PathOf(name));
      }
    }
  }
}

// The same limit lets a small picture through: the failures above are the writes past it.
TEST_F(SafeSaveTest, ASaveWithinTheLimitReplacesTheFile) {
  Write("b2.bmp", OldFile());
  Bitmap small(3, 2);
  small.setPixel(2, 1, 0x123456);
  EXPECT_EQ(SaveInChild([&] { SavePictureToFile(small, PathOf("b2.bmp")); }), "saved");
  EXPECT_EQ(Read("b2.bmp"), EncodeBmp(small));
  EXPECT_EQ(Names(), std::vector<std::string>{"b2.bmp"});
}

// A save of the classic window also refuses what is no regular file (it would have replaced a
// named pipe or, as root, a device node by a file), and writes a name of the folder's longest
// length, its temporary's name cut to fit.
TEST_F(SafeSaveTest, NoRegularFileIsReplacedAndLongestNamesAreSaved) {
  ASSERT_EQ(::mkfifo(PathOf("pipe.bmp").c_str(), 0644), 0);
  Bitmap small(3, 2);
  try {
    SavePictureToFile(small, PathOf("pipe.bmp"));
    ADD_FAILURE() << "saved";
  } catch (const ImageError& error) {
    EXPECT_NE(std::string(error.what()).find("It is a named pipe, not a regular file"),
              std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(fs::is_fifo(PathOf("pipe.bmp")));
  const std::string longest = std::string(251, 'b') + ".png";
  SavePictureToFile(small, PathOf(longest));
  EXPECT_EQ(Names(), (std::vector<std::string>{longest, "pipe.bmp"}));
}

}  // namespace
}  // namespace lustrowidy
