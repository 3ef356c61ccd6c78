// Loading pictures by their content (and, for the window's slots, by file-name extension where
// the content is no picture), and saving them safely in the format the name asks for.
#include "picture_file.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "bmp_codec.h"
#include "file_access.h"
#include "image_error.h"
#include "picture_content.h"
#include "picture_formats.h"
#include "reduced_picture.h"

namespace lustrowidy {
namespace {

// The file's first bytes, kContentHeadBytes or fewer; fails as PictureInput does.
std::vector<std::uint8_t> ReadHead(const std::string& path) {
  PictureInput file(path);
  std::vector<std::uint8_t> head(std::min<std::uint64_t>(file.size(), kContentHeadBytes));
  if (!head.empty()) {
    const PictureInput::ReadPart part{head.data(), head.size()};
    file.readAt(0, &part, 1);
  }
  return head;
}

[[noreturn]] void FailUnknownExtension(const std::string& extension) {
  throw ImageError("Unknown picture file extension (." + extension + ")");
}

// A reader's failure said of the file: "NAME is a PNG picture that is not valid: <reason>".
std::string Explained(const std::string& name, const PictureFormat& format,
                      const std::string& message) {
  const std::string is = name + " is a " + format.name + " picture";
  const std::string invalid = std::string(format.name) + " image is not valid: ";
  const std::string unsupported = std::string(format.name) + " image is not supported: ";
  if (message == std::string(format.name) + " file is truncated" ||
      message == kStreamReadErrorMessage) {
    return is + " cut short: the file ends before the picture does";
  }
  if (message == kBitmapNotValidMessage) return is + " that is not valid";
  if (message == kOutOfMemoryMessage) return is + " that needs more memory than it may take";
  if (message.rfind(invalid, 0) == 0)
    return is + " that is not valid: " + message.substr(invalid.size());
  if (message.rfind(unsupported, 0) == 0) {
    return is + " of a kind the program does not read: " + message.substr(unsupported.size());
  }
  return is + " that cannot be read: " + message;
}

std::string TooLarge(const std::string& name, const PictureFormat& format,
                     const PictureSizeError& error) {
  const bool overCap = error.width > kMaxBitmapPixels || error.height > kMaxBitmapPixels ||
                       error.width * error.height > kMaxBitmapPixels;
  return name + " is a " + format.name + " picture of " + std::to_string(error.width) + " x " +
         std::to_string(error.height) + " pixels, more than the " +
         std::to_string(overCap ? kMaxBitmapPixels : error.maxPixels) +
         (overCap ? " pixels a picture may have" : " pixels the memory of this machine allows");
}

// Writes the BMP file: the headers, then the raster's rows bottom-up straight from the bitmap,
// so a save needs no second copy of the picture in memory.
int WriteBmp(ReplacingFile& file, const Bitmap& bitmap) {
  if (bitmap.empty()) return 0;
  const std::array<std::uint8_t, kBmpHeadersSize> headers =
      BmpHeaders(bitmap.width(), bitmap.height(), bitmap.resolution());
  std::vector<WritePart> parts;
  parts.reserve(static_cast<std::size_t>(bitmap.height()) + 1);
  parts.push_back({headers.data(), headers.size()});
  for (int y = bitmap.height(); y-- > 0;) {
    parts.push_back({bitmap.row(y), static_cast<std::size_t>(bitmap.stride())});
  }
  return file.write(parts.data(), static_cast<int>(parts.size()));
}

}  // namespace

void LoadPictureFromFile(Bitmap& target, const std::string& path, std::int64_t maxPixels) {
  const std::string extension = ExtensionOf(path);
  // Icons and metafiles are accepted but never kept: the slot becomes empty.
  for (const char* ignored : {"ico", "wmf", "emf"}) {
    if (ExtensionIs(extension, ignored)) {
      CheckReadable(path);
      target = Bitmap();
      return;
    }
  }
  const PictureFormat* named = PictureFormatOf(extension);
  std::vector<std::uint8_t> head;
  try {
    head = ReadHead(path);
  } catch (const ImageError&) {
    if (named == nullptr) FailUnknownExtension(extension);
    throw;
  }
  // BMP content under a name of no reader keeps the slots' own rule, byte for byte: the
  // extension is unknown.
  const PictureFormat* format = PictureFormatOfContent(head);
  if (format == nullptr || (format == &PictureFormats().front() && named == nullptr)) {
    format = named;
  }
  if (format == nullptr) FailUnknownExtension(extension);
  Bitmap loaded = format->read(path, maxPixels);
  target = std::move(loaded);
}

LoadedPicture ReadPictureFile(const std::string& path, std::int64_t maxPixels,
                              const std::function<double(int, int)>& limit) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) throw ImageError(path + " is a folder");
  const std::vector<std::uint8_t> head = ReadHead(path);
  const PictureFormat* format = PictureFormatOfContent(head);
  if (format == nullptr) throw ImageError(path + " " + DescribeOtherContent(head));
  LoadedPicture loaded;
  DecodeNotes notes;
  try {
    if (limit) {
      loaded.bitmap =
          detail::DecodeReduced(*format, path, {maxPixels, /*keepCutShort=*/true}, notes, limit);
    } else if (format == &PictureFormats().front()) {  // BMP: large files are read in place
      loaded.bitmap = format->read(path, maxPixels);
    } else {
      loaded.bitmap =
          format->decodeNoting(ReadWholeFile(path), {maxPixels, /*keepCutShort=*/true}, notes);
    }
  } catch (const PictureSizeError& refused) {
    throw ImageError(TooLarge(path, *format, refused));
  } catch (const ImageError& failure) {
    const std::string message = failure.what();
    if (message.rfind("Cannot open file", 0) == 0) throw;
    throw ImageError(Explained(path, *format, message));
  }
  if (notes.cutShort) {
    loaded.cutShort = true;
    loaded.warnings.push_back(path + " is cut short: the part of the picture it lacks shows " +
                              notes.missingPart);
  }
  return loaded;
}

void SavePictureToFile(const Bitmap& bitmap, const std::string& path) {
  const PictureFormat& format = SavedPictureFormat(path);
  if (&format == &PictureFormats().front()) {  // BMP, whatever the extension if no other
    ReplacingFile file(path);
    if (const int failure = WriteBmp(file, bitmap)) file.fail(failure);
    file.commit();
    return;
  }
  if (bitmap.empty()) {
    throw ImageError(std::string("An empty picture cannot be saved as ") + format.name);
  }
  const auto writer =
      format.openWriter(path, bitmap.width(), bitmap.height(), bitmap.resolution(), nullptr);
  writer->writeRows(bitmap.row(0), static_cast<std::size_t>(bitmap.stride()), bitmap.height());
  writer->finish();
}

}  // namespace lustrowidy
