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

// The slots read PNG, JPEG, TIFF and WebP content whatever the name says, BMP content under any
// reader's name; BMP content of another name and content of no format keep the slots' rules:
// "Unknown picture file extension", or the extension's reader.
TEST_F(PictureFormatsTest, TheSlotsReadTheFormatTheContentIs) {
  const Bytes png = PngFile({.width = 3, .height = 2, .colorType = 2, .samples = Pattern(3, 2, 3)});
  const Bytes tiff = TiffFile({.width = 3, .height = 2, .samples = Pattern(3, 2, 3)});
  const Bytes webp = WebpFile({.width = 3, .height = 2, .rgba = Samples(3 * 2 * 4, 255)});
  const Bytes jpeg = JpegFile({.width = 3, .height = 2, .samples = Samples(3 * 2 * 3, 200)});
  Bitmap bmpPicture(3, 2);
  SavePictureToFile(bmpPicture, PathOf("made.bmp"));
  const Bytes bmp = Read("made.bmp");
  const struct {
    const char* name;
    Bytes file;
    std::string outcome;  // "read", "empty" or the message
  } cases[] = {
      {"photo.jpg", png, "read"},
      {"photo.gif", png, "read"},
      {"photo", png, "read"},
      {"photo.bmp", png, "read"},
      {"scan.png", tiff, "read"},
      {"web.tif", webp, "read"},
      {"camera.webp", jpeg, "read"},
      {"icon.ico", png, "empty"},  // icons and metafiles stay as the slots always took them
      {"bitmap.gif", bmp, "Unknown picture file extension (.gif)"},
      {"bitmap.png", bmp, "read"},
      {"bitmap.jpg", bmp, "read"},
      {"bitmap.bmp", bmp, "read"},
      {"notes.gif", Bytes(60, 'x'), "Unknown picture file extension (.gif)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.name, c.file);
    Bitmap slot(9, 9);
    std::string outcome;
    try {
      LoadPictureFromFile(slot, PathOf(c.name));
      outcome = slot.empty() ? "empty" : "read";
    } catch (const ImageError& error) {
      outcome = error.what();
    }
    EXPECT_EQ(outcome, c.outcome);
    if (outcome == "read") {
      EXPECT_EQ(slot.width(), 3);
      EXPECT_EQ(slot.height(), 2);
    }
  }
}

// The print studio reads by content alone, and its messages name the file and say what it is.
TEST_F(PictureFormatsTest, TheStudioNamesTheFileAndSaysWhatItIs) {
  const Bytes png = PngFile({.width = 8, .height = 8, .colorType = 2, .samples = Pattern(8, 8, 3)});
  const Bytes jpeg = JpegFile({.width = 8, .height = 8, .samples = Pattern(8, 8, 3)});
  Bitmap bmpPicture(3, 2);
  SavePictureToFile(bmpPicture, PathOf("made.bmp"));
  // BMP headers of 2000 x 2000 pixels, over the 1000000 allowed, and of 20000 x 20000, over
  // what any picture may have.
  auto sized = [&](std::uint8_t low, std::uint8_t high) {
    Bytes file = Read("made.bmp");
    file[18] = file[22] = low;
    file[19] = file[23] = high;
    return file;
  };
  Bytes brokenBmp = Read("made.bmp");
  brokenBmp[26] = 2;  // two planes
  const Bytes text = {'D', 'e', 'a',  'r', ' ', 'A', 'n', 'n',
                      'a', ',', '\n', 'h', 'e', 'l', 'l', 'o'};
  const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
  Bytes junk(40, 0);
  junk[0] = 0x01;
  fs::create_directories(directory_ / "photos.jpg");
  const std::string full = fs::absolute(directory_).lexically_normal().string();
  const struct {
    const char* name;
    Bytes file;
    std::string message;  // after the path; "" where the picture is read
  } cases[] = {
      {"png.jpg", png, ""},
      {"photos.jpg", {}, " is a folder"},
      {"letter.png", text, " is not a picture: it starts with text (\"Dear Anna,\")"},
      {"long.png", Bytes(80, 'a'),
       " is not a picture: it starts with text (\"aaaaaaaaaaaaaaaaaaaaaaaa...\")"},
      {"anim.png", gif, " is a GIF picture, which the program does not read"},
      {"empty.jpg", {}, " is empty"},
      {"junk.jpg", junk, " is not a picture: its content is none of BMP, PNG, JPEG, TIFF and WebP"},
      {"cut.jpg", Bytes(png.begin(), png.begin() + png.size() / 2),
       " is a PNG picture cut short: the file ends before the picture does"},
      {"headers.png", Bytes(jpeg.begin(), jpeg.begin() + 100),
       " is a JPEG picture cut short: the file ends before the picture does"},
      {"wide.png", sized(0xD0, 0x07),
       " is a BMP picture of 2000 x 2000 pixels, more than the 1000000 pixels the memory of "
       "this machine allows"},
      {"wider.jpg", sized(0x20, 0x4E),
       " is a BMP picture of 20000 x 20000 pixels, more than the 268435456 pixels a picture may "
       "have"},
      {"planes.bmp", brokenBmp, " is a BMP picture that is not valid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.message != " is a folder") Write(c.name, c.file);
    std::string message;
    try {
      const LoadedPicture loaded = ReadPictureFile(PathOf(c.name), 1000 * 1000);
      EXPECT_EQ(loaded.bitmap.width(), 8);
      EXPECT_TRUE(loaded.warnings.empty());
    } catch (const ImageError& error) {
      message = error.what();
    }
    EXPECT_EQ(message, c.message.empty() ? "" : PathOf(c.name) + c.message);
  }
  try {
    ReadPictureFile(PathOf("missing.png"), kMaxBitmapPixels);
    ADD_FAILURE() << "no error";
  } catch (const ImageError& error) {
    EXPECT_EQ(error.what(),
              "Cannot open file \"" + full + "/missing.png\". No such file or directory");
  }
}

// A JPEG cut off and one whole but damaged (a marker written over its data) are both kept, grey
// where their data ends, and the warning says which of the two it is.
TEST_F(PictureFormatsTest, TheStudioKeepsAJpegCutShortOrDamagedAndSaysWhich) {
  const Bytes jpeg = JpegFile({.width = 64, .height = 64, .samples = Pattern(64, 64, 3)});
  Write("cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
  Bytes damaged = jpeg;
  damaged[jpeg.size() / 2] = 0xFF;
  damaged[jpeg.size() / 2 + 1] = 0xD9;
  Write("damaged.jpg", damaged);
  const struct {
    const char* name;
    std::string warning;
  } cases[] = {
      {"cut.jpg", " is cut short: the part of the picture it lacks shows grey"},
      {"damaged.jpg",
       " is damaged: its picture's data breaks off early, and the rest of the picture shows grey"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const LoadedPicture loaded = ReadPictureFile(PathOf(row.name), kMaxBitmapPixels);
    EXPECT_EQ(loaded.warnings, std::vector<std::string>{PathOf(row.name) + row.warning});
    ASSERT_EQ(loaded.bitmap.width(), 64);
    EXPECT_EQ(loaded.bitmap.pixel(63, 63), Rgb(128, 128, 128));
  }
  Write("whole.jpg", jpeg);
  EXPECT_TRUE(ReadPictureFile(PathOf("whole.jpg"), kMaxBitmapPixels).warnings.empty());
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
