// Replays the BMP fuzzer's seed corpus and every input that once broke a picture reader: each
// must give a bitmap or a reader error, and a BMP bitmap must survive writing and reading back
// unchanged.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "imaging/bmp_codec.h"
#include "imaging/image_error.h"
#include "imaging/picture_formats.h"

namespace lustrowidy {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& directory) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Returns whether the file decoded to a picture.
bool Replay(const fs::path& file) {
  SCOPED_TRACE(file.string());
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  try {
    Bitmap bitmap = DecodeBmp(bytes);
    bitmap.setPixelFormat(PixelFormat::pf24bit);
    EXPECT_EQ(DecodeBmp(EncodeBmp(bitmap)), bitmap.empty() ? Bitmap() : bitmap);
    return true;
  } catch (const ImageError&) {
    return false;  // a clear refusal is a correct answer to a broken file
  }
}

TEST(FuzzRegressionTest, SeedCorpusDecodesAndRoundTrips) {
  const auto files = FilesIn(LUSTROWIDY_FUZZ_DIR "/corpus");
  ASSERT_FALSE(files.empty()) << "seed corpus not found";
  for (const fs::path& file : files) EXPECT_TRUE(Replay(file)) << file << " is a valid picture";
}

TEST(FuzzRegressionTest, EarlierCrashesStayFixed) {
  for (const fs::path& file : FilesIn(LUSTROWIDY_FUZZ_DIR "/regressions")) Replay(file);
}

// The other readers' findings lie in a folder a format (regressions/png, ...).
TEST(FuzzRegressionTest, EarlierCrashesOfTheOtherReadersStayFixed) {
  for (const PictureFormat& format : PictureFormats()) {
    std::string folder = format.name;
    for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const fs::path path = fs::path(LUSTROWIDY_FUZZ_DIR "/regressions") / folder;
    if (!fs::is_directory(path)) continue;
    for (const fs::path& file : FilesIn(path)) {
      SCOPED_TRACE(file.string());
      std::ifstream in(file, std::ios::binary);
      const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
      try {
        format.decode(bytes, kMaxBitmapPixels);
      } catch (const ImageError&) {
        // a clear refusal is a correct answer to a broken file
      }
    }
  }
}

}  // namespace
}  // namespace lustrowidy
