// A test fixture with a scratch folder of its own for each test, and the file helpers the file
// tests share.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lustrowidy::testing {

// Each test gets a fresh folder under the system temporary directory, named by process id, suite
// and test name, so separate test processes and separate tests use separate folders. TearDown
// deletes the folder again.
class ScratchFolderTest : public ::testing::Test {
 protected:
  using Bytes = std::vector<std::uint8_t>;

  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("lustrowidy-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is removed first so that anything left by an earlier run under the same name
    // cannot show up in Names().
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string PathOf(const std::string& name) const { return (directory_ / name).string(); }

  void Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // Reads the whole file in binary mode, so no bytes are translated on the way in.
  Bytes Read(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_))
      names.push_back(entry.path().filename().string());
    // Sorted because directory iteration order is unspecified, which lets tests compare against a
    // fixed vector.
    std::sort(names.begin(), names.end());
    return names;
  }

  // SetUp sets this path, and tests also read it directly to build the absolute paths that appear
  // in expected messages.
  std::filesystem::path directory_;
};

}  // namespace lustrowidy::testing
