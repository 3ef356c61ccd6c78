// Every format through files: saving and loading back by extension with the resolution, the
// row writer in bands, the empty picture, and failed loads that leave the slot alone.
#include "imaging/picture_formats.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/image_error.h"
#include "imaging/picture_file.h"
#include "picture_checks.h"
#include "scratch_folder.h"

namespace lustrowidy {
namespace {

namespace fs = std::filesystem;
using namespace testing;

using PictureFormatsTest = ScratchFolderTest;

// Smooth enough for JPEG to keep within a few steps, and every pixel different.
TColor Gradient(int x, int y) {
  return Rgb(x * 255 / 150, y * 255 / 148, (x + y) * 255 / 298);
}

Bitmap GradientPicture(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.setPixel(x, y, Gradient(x, y));
  return picture;
}

// Each saved extension, and how closely its file keeps pixels and resolution.
struct Kept {
  const char* extension;
  const char* format;
  int pixelTolerance;   // JPEG's is lossy
  double dpiTolerance;  // whole pixels a metre, whole dots an inch, floats
};
constexpr Kept kSaved[] = {
    {"bmp", "BMP", 0, 0.02},   {"png", "PNG", 0, 0.02},   {"PNG", "PNG", 0, 0.02},
    {"jpg", "JPEG", 4, 0.5},   {"jpeg", "JPEG", 4, 0.5},  {"tif", "TIFF", 0, 1e-4},
    {"Tiff", "TIFF", 0, 1e-4}, {"webp", "WebP", 0, 1e-4},
};

TEST_F(PictureFormatsTest, EachFormatSavesAndLoadsBackWithTheResolution) {
  // Odd sizes: padded BMP rows, partial JPEG blocks; over 64 KiB of BMP, which is read from the
  // file straight into the raster.
  Bitmap picture = GradientPicture(151, 149);
  for (const Kept& kept : kSaved) {
    for (const auto& resolution :
         {std::optional<Resolution>{{300.0, 72.5}}, std::optional<Resolution>{}}) {
      SCOPED_TRACE(std::string(kept.extension) + (resolution ? " with a resolution" : ""));
      picture.setResolution(resolution);
      const std::string name = std::string("saved.") + kept.extension;
      SavePictureToFile(picture, PathOf(name));
      EXPECT_EQ(SavedPictureFormat(name).name, std::string(kept.format));
      Bitmap loaded;
      LoadPictureFromFile(loaded, PathOf(name));
      ExpectPicture(loaded, 151, 149, Gradient, kept.pixelTolerance);
      ASSERT_EQ(loaded.resolution().has_value(), resolution.has_value());
      if (resolution) {
        EXPECT_NEAR(loaded.resolution()->xDpi, 300.0, kept.dpiTolerance);
        EXPECT_NEAR(loaded.resolution()->yDpi, 72.5, kept.dpiTolerance);
      }
      fs::remove(PathOf(name));
    }
  }
  EXPECT_TRUE(Names().empty()) << "no temporary file is left behind";
}

TEST_F(PictureFormatsTest, TheRowWriterInBandsWritesWhatASaveWrites) {
  Bitmap picture = GradientPicture(40, 30);
  picture.setResolution(Resolution{200, 200});
  for (const PictureFormat& format : PictureFormats()) {
    SCOPED_TRACE(format.name);
    const std::string extension = format.extensions.front();
    SavePictureToFile(picture, PathOf("whole." + extension));
    auto writer = OpenPictureWriter(PathOf("bands." + extension), 40, 30, picture.resolution());
    writer->writeRows(picture.row(0), picture.stride(), 7);
    writer->writeRows(picture.row(7), picture.stride(), 23);
    writer->finish();
    EXPECT_EQ(Read("bands." + extension), Read("whole." + extension));

    // Left unfinished, a writer keeps the file it would have replaced and leaves nothing else.
    Write("kept." + extension, {1, 2, 3});
    {
      auto unfinished = OpenPictureWriter(PathOf("kept." + extension), 40, 30, std::nullopt);
      unfinished->writeRows(picture.row(0), picture.stride(), 29);
      EXPECT_THROW(unfinished->finish(), ImageError);
    }
    EXPECT_EQ(Read("kept." + extension), (Bytes{1, 2, 3}));
  }
  EXPECT_EQ(Names().size(), 3 * PictureFormats().size());
}

TEST_F(PictureFormatsTest, AnEmptyPictureSavesOnlyAsBmp) {
  const Bitmap empty(0, 5);
  SavePictureToFile(empty, PathOf("empty.bmp"));
  EXPECT_TRUE(Read("empty.bmp").empty()) << "a BMP of no pixels is a file of no bytes";
  for (const auto& [name, format] : {std::pair{"a.png", "PNG"}, std::pair{"b.jpg", "JPEG"},
                                     std::pair{"c.tiff", "TIFF"}, std::pair{"d.webp", "WebP"}}) {
    SCOPED_TRACE(name);
    Write(name, {9});
    try {
      SavePictureToFile(empty, PathOf(name));
      ADD_FAILURE() << "no error";
    } catch (const ImageError& error) {
      EXPECT_EQ(error.what(), std::string("An empty picture cannot be saved as ") + format);
    }
    EXPECT_EQ(Read(name), Bytes{9}) << "the file is left as it was";
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.png", "b.jpg", "c.tiff", "d.webp", "empty.bmp"}));
}

TEST_F(PictureFormatsTest, FailedLoadsKeepTheSlotAndNameTheProblem) {
  const Bytes png = PngFile({.width = 8, .height = 8, .colorType = 2, .samples = Pattern(8, 8, 3)});
  const Bytes jpeg = JpegFile({.width = 64, .height = 64, .samples = Pattern(64, 64, 3)});
  const Bytes webp = WebpFile({.width = 8, .height = 8, .rgba = Samples(8 * 8 * 4, 255)});
  auto cut = [](const Bytes& file) { return Bytes(file.begin(), file.begin() + file.size() / 2); };
  const struct {
    const char* name;
    Bytes file;
    std::string message;
  } cases[] = {
      {"cut.png", cut(png), "PNG file is truncated"},
      {"cut.jpg", cut(jpeg), "JPEG file is truncated"},
      {"cut.webp", cut(webp), "WebP file is truncated"},
      {"bmp.png", Bytes(60, 'B'), "PNG image is not valid: invalid signature"},
      {"text.jpeg", Bytes(60, 'x'),
       "JPEG image is not valid: Not a JPEG file: starts with 0x78 0x78"},
      {"text.tif", Bytes(60, 'x'),
       "TIFF image is not valid: picture: Not a TIFF or MDI file, bad magic number 30840 (0x7878)"},
      {"empty.webp", {}, "WebP file is empty"},
  };
  Bitmap slot = GradientPicture(4, 3);
  slot.setResolution(Resolution{1, 2});
  const Bitmap before = slot;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.name, c.file);
    try {
      LoadPictureFromFile(slot, PathOf(c.name));
      ADD_FAILURE() << "no error";
    } catch (const ImageError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_EQ(slot, before);
    EXPECT_EQ(slot.resolution(), before.resolution());
  }
}

TEST_F(PictureFormatsTest, TheFormatsTableServesBothFrontEnds) {
  std::vector<std::string> names, extensions;
  for (const PictureFormat& format : PictureFormats()) {
    names.push_back(format.name);
    for (const char* extension : format.extensions) extensions.push_back(extension);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"BMP", "PNG", "JPEG", "TIFF", "WebP"}));
  EXPECT_EQ(extensions,
            (std::vector<std::string>{"bmp", "png", "jpg", "jpeg", "tif", "tiff", "webp"}));
  EXPECT_EQ(PictureFormatOf("JPG")->name, std::string("JPEG"));
  EXPECT_EQ(PictureFormatOf("gif"), nullptr);
  EXPECT_EQ(SavedPictureFormat("out.gif").name, std::string("BMP")) << "any other extension";
  EXPECT_EQ(SavedPictureFormat("out").name, std::string("BMP"));
  EXPECT_EQ(SavedPictureFormat("dir.png/out").name, std::string("BMP"));
}

}  // namespace
}  // namespace lustrowidy
