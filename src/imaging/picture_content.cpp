// Recognising a file by its first bytes.
#include "picture_content.h"

#include <cstring>
#include <string_view>

#include "picture_formats.h"

namespace lustrowidy {
namespace {

bool StartsWith(std::span<const std::uint8_t> head, std::string_view signature,
                std::size_t at = 0) {
  return head.size() >= at + signature.size() &&
         std::memcmp(head.data() + at, signature.data(), signature.size()) == 0;
}

const PictureFormat* FormatNamed(const char* name) {
  for (const PictureFormat& format : PictureFormats()) {
    if (std::strcmp(format.name, name) == 0) return &format;
  }
  return nullptr;
}

// "BM", then (where the file is long enough to hold it) an information header size that a
// BMP reader could take: the 12-byte core header or a longer one. Text that starts with "BM" has
// letters there, a size of hundreds of megabytes.
bool IsBmp(std::span<const std::uint8_t> head) {
  if (!StartsWith(head, "BM")) return false;
  if (head.size() < 18) return true;
  const std::uint32_t size = std::uint32_t{head[14]} | std::uint32_t{head[15]} << 8 |
                             std::uint32_t{head[16]} << 16 | std::uint32_t{head[17]} << 24;
  return size == 12 || (size >= 16 && size <= 0xFFFFFF);
}

// The length of the UTF-8 sequence at the start of `bytes` (1 for ASCII), or 0 when the bytes
// are no text: a control character other than tab, line feed, form feed and carriage return, or
// a sequence that is not UTF-8. A sequence cut off by the end of the bytes counts as text.
std::size_t TextCharacter(std::span<const std::uint8_t> bytes) {
  const std::uint8_t lead = bytes[0];
  if (lead < 0x20) return lead == '\t' || lead == '\n' || lead == '\f' || lead == '\r' ? 1 : 0;
  if (lead < 0x7F) return 1;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length && k < bytes.size(); ++k) {
    if ((bytes[k] & 0xC0) != 0x80) return 0;
  }
  return length;
}

bool IsText(std::span<const std::uint8_t> head) {
  for (std::size_t at = 0; at < head.size();) {
    const std::size_t length = TextCharacter(head.subspan(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// The text's first line, at most kShown bytes of whole characters, with "..." where cut.
std::string FirstLine(std::span<const std::uint8_t> head) {
  constexpr std::size_t kShown = 24;
  std::size_t at = StartsWith(head, "\xEF\xBB\xBF") ? 3 : 0;  // a byte order mark
  const std::size_t start = at;
  while (at < head.size() && head[at] != '\n' && head[at] != '\r') {
    const std::size_t length = TextCharacter(head.subspan(at));
    if (at + length - start > kShown || at + length > head.size()) break;
    at += length;
  }
  std::string line(reinterpret_cast<const char*>(head.data() + start), at - start);
  for (char& c : line) {
    if (c == '\t' || c == '\f') c = ' ';
  }
  const bool cut = at < head.size() && head[at] != '\n' && head[at] != '\r';
  return line + (cut ? "..." : "");
}

}  // namespace

const PictureFormat* PictureFormatOfContent(std::span<const std::uint8_t> head) {
  if (IsBmp(head)) return FormatNamed("BMP");
  if (StartsWith(head, "\x89PNG\r\n\x1A\n")) return FormatNamed("PNG");
  if (StartsWith(head, "\xFF\xD8\xFF")) return FormatNamed("JPEG");
  if (StartsWith(head, std::string_view("II*\0", 4)) ||
      StartsWith(head, std::string_view("MM\0*", 4)) ||
      StartsWith(head, std::string_view("II+\0", 4)) ||
      StartsWith(head, std::string_view("MM\0+", 4)))
    return FormatNamed("TIFF");
  if (StartsWith(head, "RIFF") && StartsWith(head, "WEBP", 8)) return FormatNamed("WebP");
  return nullptr;
}

std::string DescribeOtherContent(std::span<const std::uint8_t> head) {
  const auto notRead = [](const char* what) {
    return std::string("is ") + what + ", which the program does not read";
  };
  if (head.empty()) return "is empty";
  if (StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a")) return notRead("a GIF picture");
  if (StartsWith(head, std::string_view("\0\0\1\0", 4))) return notRead("an icon (ICO)");
  if (StartsWith(head, std::string_view("\0\0\2\0", 4))) return notRead("a cursor (CUR)");
  if (StartsWith(head, "%PDF-")) return "is a PDF document, not a picture";
  if (StartsWith(head, "8BPS")) return notRead("a Photoshop document");
  if (StartsWith(head, std::string_view("\0\0\0\x0CjP  ", 8)))
    return notRead("a JPEG 2000 picture");
  if (StartsWith(head, "\xFF\x0A") || StartsWith(head, std::string_view("\0\0\0\x0CJXL ", 8)))
    return notRead("a JPEG XL picture");
  if (StartsWith(head, "ftyp", 4)) {
    for (const char* brand : {"heic", "heix", "hevc", "mif1", "msf1", "avif", "avis"}) {
      if (StartsWith(head, brand, 8)) return notRead("a HEIF or AVIF picture");
    }
    return "is a video (MP4 or QuickTime), not a picture";
  }
  if (StartsWith(head, "RIFF")) return "is a RIFF file (a sound or a video), not a picture";
  if (StartsWith(head, "PK\3\4")) return "is a ZIP archive, not a picture";
  if (StartsWith(head, "\x1F\x8B")) return "is a gzip archive, not a picture";
  if (IsText(head)) {
    const std::string line = FirstLine(head);
    return "is not a picture: it starts with text" +
           (line.empty() ? std::string() : " (\"" + line + "\")");
  }
  return "is not a picture: its content is none of BMP, PNG, JPEG, TIFF and WebP";
}

}  // namespace lustrowidy
