// The fuzz target of the picture readers built on libraries, shared by their fuzzers and by the
// unit test that replays what the fuzzers once found.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lustrowidy {

// Runs the reader of the format named (as the formats table names it: "PNG", "JPEG", "TIFF",
// "WebP") on the input, under a small pixel cap: it must give a picture within the cap or a
// reader error; anything else aborts. Returns 0, as libFuzzer expects.
int FuzzPictureReader(const char* format, const std::uint8_t* data, std::size_t size);

}  // namespace lustrowidy
