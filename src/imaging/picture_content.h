// What a file holds, as its first bytes tell: one of the picture formats the program reads, or
// what else it is, in words a person knows.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace lustrowidy {

struct PictureFormat;

// The most leading bytes the recognition looks at.
inline constexpr std::size_t kContentHeadBytes = 64;

// The format whose signature the bytes start with (the file's first bytes, up to
// kContentHeadBytes of them), or nullptr when they are of no format the program reads.
const PictureFormat* PictureFormatOfContent(std::span<const std::uint8_t> head);

// What a file starting with these bytes is when it is no picture the program reads, as the end
// of a sentence "NAME ...": "is a GIF picture, which the program does not read", "is not a
// picture: it starts with text ("Hello")", "is empty".
std::string DescribeOtherContent(std::span<const std::uint8_t> head);

}  // namespace lustrowidy
