// Replays the BMP fuzzer's seed corpus, and every saved input that once broke a picture reader
// through its fuzz target itself, as the fuzzer ran it when it found the input.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "imaging/bmp_codec.h"
#include "imaging/image_error.h"
#include "imaging/picture_formats.h"
#include "picture_reader_fuzzer.h"

// The BMP reader's fuzz target (fuzz/bmp_reader_fuzzer.cpp), built into this test.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace lustrowidy {
namespace {

namespace fs = std::filesystem;

// The files in directory whose names start with prefix, in name order.
std::vector<fs::path> FilesIn(const fs::path& directory, const std::string& prefix) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.is_regular_file() && entry.path().filename().string().rfind(prefix, 0) == 0) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The file's bytes in a block of exactly their size, as the fuzzer hands an input over, so that
// a read past its end is a read past the allocation, which AddressSanitizer reports.
std::unique_ptr<std::uint8_t[]> ExactBlock(const std::vector<std::uint8_t>& bytes) {
  auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), exact.get());
  return exact;
}

TEST(FuzzRegressionTest, SeedCorpusDecodesAndRoundTrips) {
  const auto files = FilesIn(LUSTROWIDY_FUZZ_DIR "/corpus", "");
  ASSERT_FALSE(files.empty()) << "seed corpus not found";
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    Bitmap bitmap = DecodeBmp(Read(file));
    bitmap.setPixelFormat(PixelFormat::pf24bit);
    EXPECT_EQ(DecodeBmp(EncodeBmp(bitmap)), bitmap.empty() ? Bitmap() : bitmap);
  }
}

// scripts/fuzz.sh saves what breaks the reader as fuzz/regressions/bmp-*. A crash, a sanitizer
// report or the target's own abort on a failed round trip ends this test as a failure.
TEST(FuzzRegressionTest, SavedBmpInputsReplayCleanly) {
  const auto files = FilesIn(LUSTROWIDY_FUZZ_DIR "/regressions", "bmp-");
  ASSERT_FALSE(files.empty()) << "no saved inputs of the BMP reader";
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::vector<std::uint8_t> bytes = Read(file);
    EXPECT_EQ(LLVMFuzzerTestOneInput(ExactBlock(bytes).get(), bytes.size()), 0);
  }
}

// The other readers' findings: fuzz/regressions/png-*, jpeg-*, tiff-*, webp-*.
TEST(FuzzRegressionTest, SavedInputsOfTheOtherReadersReplayCleanly) {
  for (const PictureFormat& format : PictureFormats()) {
    std::string prefix = format.name;
    if (prefix == "BMP") continue;
    for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const fs::path& file : FilesIn(LUSTROWIDY_FUZZ_DIR "/regressions", prefix + "-")) {
      SCOPED_TRACE(file.string());
      const std::vector<std::uint8_t> bytes = Read(file);
      EXPECT_EQ(FuzzPictureReader(format.name, ExactBlock(bytes).get(), bytes.size()), 0);
    }
  }
}

}  // namespace
}  // namespace lustrowidy
