// Replays the fuzzer's seed corpus, and every saved input that once broke the BMP reader through
// the fuzz target itself, as the fuzzer ran it when it found the input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "imaging/bmp_codec.h"
#include "imaging/image_error.h"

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
    // In a block of exactly its size, as the fuzzer hands an input over, so that a read past
    // its end is a read past the allocation, which AddressSanitizer reports.
    const auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), exact.get());
    EXPECT_EQ(LLVMFuzzerTestOneInput(exact.get(), bytes.size()), 0);
  }
}

}  // namespace
}  // namespace lustrowidy
