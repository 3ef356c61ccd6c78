// The BMP reader over every depth and compression, the writer's exact bytes, and hostile files.
#include "imaging/bmp_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "bmp_builder.h"
#include "imaging/image_error.h"
#include "test_seed.h"

namespace lustrowidy {
namespace {

using testing::BmpBuilder;
using Bytes = std::vector<std::uint8_t>;

// Pads each row of stored pixel bytes to a multiple of 4 and joins them.
Bytes Rows(std::initializer_list<Bytes> rows) {
  Bytes out;
  for (const Bytes& row : rows) {
    out.insert(out.end(), row.begin(), row.end());
    // Pads each row to a multiple of 4: a 9-byte row gets 3 zeros, a 6-byte row 2. The outer % 4
    // stops an 8-byte row from getting 4 more.
    out.resize(out.size() + (4 - row.size() % 4) % 4, 0);
  }
  return out;
}

std::uint32_t U32At(const Bytes& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  // Starts from the highest byte and shifts it up, so the bytes are read little-endian: 0x4E 0x00
  // 0x00 0x00 gives 78. The caller must keep offset + 3 inside bytes.
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes[offset + i];
  return value;
}

// Expects the pixels of the decoded bitmap, rows listed top to bottom.
void ExpectPixels(const Bitmap& bitmap, const std::vector<std::vector<TColor>>& rows) {
  // Height is asserted first so that rows[y] is in range for each y. The width is checked on every
  // row, so a ragged expected list fails at its first short row.
  ASSERT_EQ(bitmap.height(), static_cast<int>(rows.size()));
  for (int y = 0; y < bitmap.height(); ++y) {
    ASSERT_EQ(bitmap.width(), static_cast<int>(rows[y].size()));
    for (int x = 0; x < bitmap.width(); ++x) {
      EXPECT_EQ(bitmap.pixel(x, y), rows[y][x]) << std::hex << "pixel (" << x << ", " << y << ")";
    }
  }
}

// Returns the ImageError message, or "no error" when DecodeBmp returns. Any other exception type
// passes through and fails the test.
std::string DecodeError(const Bytes& file) {
  try {
    DecodeBmp(file);
  } catch (const ImageError& error) {
    return error.what();
  }
  return "no error";
}

// A 24-bit row of 3 pixels is 9 bytes, padded to 12. Two rows make the 24-byte image, the two
// headers end at 14 + 40 = 54, and 54 + 24 = 78.
TEST(BmpWriterTest, ThreeByTwoIsSeventyEightBytesWithTheExactHeaders) {
  Bitmap bitmap(3, 2);
  bitmap.setPixel(0, 0, 0x030201);  // top-left
  bitmap.setPixel(2, 1, 0x0C0B0A);  // bottom-right
  const Bytes file = EncodeBmp(bitmap);
  ASSERT_EQ(file.size(), 78u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  // Each field is read as 32 bits. Planes and bits per pixel are two 16-bit fields, so one read
  // sees planes in the low half and 24 in the high half. This writer puts zero in both resolution
  // fields.
  const struct {
    const char* field;
    std::size_t offset;
    std::uint32_t value;
  } fields[] = {{"file size", 2, 78},
                {"reserved", 6, 0},
                {"pixel offset", 10, 54},
                {"header size", 14, 40},
                {"width", 18, 3},
                {"height", 22, 2},
                {"planes, bits", 26, 1 | 24 << 16},
                {"compression", 30, 0},
                {"image size", 34, 24},
                {"x resolution", 38, 0},
                {"y resolution", 42, 0},
                {"colours used", 46, 0},
                {"colours important", 50, 0}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.field);
    EXPECT_EQ(U32At(file, f.offset), f.value);
  }
  // Bottom row first: white, white, bottom-right; then the top row; zero padding.
  const Bytes rows(file.begin() + 54, file.end());
  // The unset pixels come out as 0xFF bytes, so a new Bitmap is white. The bytes of 0x030201
  // appear as 03 02 01, so a TColor's high byte is stored first, as blue.
  const Bytes expected = Rows({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0C, 0x0B, 0x0A},
                               {0x03, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}});
  EXPECT_EQ(rows, expected);
}

TEST(BmpWriterTest, EmptyBitmapsGiveNoBytes) {
  // Zero area gives no file at all, not one that holds only the headers.
  EXPECT_TRUE(EncodeBmp(Bitmap()).empty());
  EXPECT_TRUE(EncodeBmp(Bitmap(5, 0)).empty());
  EXPECT_TRUE(EncodeBmp(Bitmap(0, 5)).empty());
}

TEST(BmpRoundTripTest, EveryPaddingCaseReadsBackExactly) {
  const testing::TestSeed seed(20240613);
  std::mt19937 random(seed.value32());
  // Widths 1 to 5 give rows of 3, 6, 9, 12 and 15 bytes, which need 1, 2, 3, 0 and 1 bytes of
  // padding: every case.
  for (int width = 1; width <= 5; ++width) {
    for (int height = 1; height <= 3; ++height) {
      SCOPED_TRACE(::testing::Message() << width << " x " << height);
      Bitmap bitmap(width, height);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          bitmap.setPixel(x, y, static_cast<TColor>(random() & 0xFFFFFF));
      const Bytes file = EncodeBmp(bitmap);
      // Width 5, height 3: (15 + 3) / 4 * 4 = 16 bytes a row, so 54 + 48 = 102.
      EXPECT_EQ(file.size(), 54u + height * ((3u * width + 3) / 4 * 4));
      EXPECT_EQ(DecodeBmp(file), bitmap);
    }
  }
}

TEST(BmpReaderTest, ZeroBytesAreAnEmptyBitmap) {
  // No bytes at all are an empty picture, not an error; two bytes "BM" are a read error, as the
  // malformed cases show.
  const Bitmap bitmap = DecodeBmp(Bytes{});
  EXPECT_EQ(bitmap.width(), 0);
  EXPECT_EQ(bitmap.height(), 0);
}

TEST(BmpReaderTest, OneBitRowsWithPadding) {
  BmpBuilder file;
  file.bitsPerPixel = 1;
  file.width = 10;
  file.height = 2;
  file.palette = {{0x10, 0x20, 0x30}, {0xA0, 0xB0, 0xC0}};
  // Bottom row 1000000001, top row 0111111110; leftmost pixel in the high bit.
  file.pixels = Rows({{0x80, 0x40}, {0x7F, 0x80}});
  const Bitmap bitmap = DecodeBmp(file.Bytes());
  EXPECT_EQ(bitmap.pixelFormat(), PixelFormat::pf1bit);
  const TColor a = 0x102030, b = 0xA0B0C0;
  // Rows are listed top first, so the second stored row (0x7F 0x80) comes first. A set bit picks
  // entry 1, which is b.
  ExpectPixels(bitmap, {{a, b, b, b, b, b, b, b, b, a}, {b, a, a, a, a, a, a, a, a, b}});
}

TEST(BmpReaderTest, FourBitsWithAShortTableIndexPastItIsBlack) {
  BmpBuilder file;
  file.bitsPerPixel = 4;
  file.width = 3;
  file.height = -1;  // top-down
  file.colorsUsed = 2;
  file.palette = {{0x01, 0x02, 0x03}, {0x04, 0x05, 0x06}};
  // 0x10 holds indexes 1 and 0, and 0x50 holds 5 and 0; width 3 uses only the 5. With colorsUsed
  // 2, index 5 is past the table and reads black.
  file.pixels = Rows({{0x10, 0x50}});
  const Bitmap bitmap = DecodeBmp(file.Bytes());
  EXPECT_EQ(bitmap.pixelFormat(), PixelFormat::pf4bit);
  ExpectPixels(bitmap, {{0x040506, 0x010203, clBlack}});
}

TEST(BmpReaderTest, EightBitsUnderACoreHeaderUseThreeByteEntries) {
  BmpBuilder file;
  file.headerSize = 12;
  file.bitsPerPixel = 8;
  file.width = 5;
  file.height = 2;
  // Core entries are 3 bytes, so the table is 768 bytes and the pixels start at 14 + 12 + 768 =
  // 794. Entries left at zero read as 0.
  file.palette.resize(256);
  file.palette[7] = {0x11, 0x22, 0x33};
  file.palette[255] = {0x44, 0x55, 0x66};
  file.pixels = Rows({{7, 255, 0, 7, 255}, {255, 7, 7, 0, 0}});
  const Bitmap bitmap = DecodeBmp(file.Bytes());
  EXPECT_EQ(bitmap.pixelFormat(), PixelFormat::pf8bit);
  const TColor c = 0x112233, d = 0x445566;
  // The first stored row {7, 255, 0, 7, 255} is the bottom one, so it is listed second.
  ExpectPixels(bitmap, {{d, c, c, 0, 0}, {c, d, 0, c, d}});
}

TEST(BmpReaderTest, PixelDataOffsetInsideTheTableCutsItShort) {
  BmpBuilder file;
  file.bitsPerPixel = 8;
  file.palette = {{0x01, 0x02, 0x03}};
  // The table is one 4-byte entry at 54, so the pixels start at 58, which the reader must take as
  // the table's end.
  file.pixels = Rows({{0}});
  // No colours-used field: a full table would be 256 entries, but the pixels start after one.
  EXPECT_EQ(DecodeBmp(file.Bytes()).pixel(0, 0), 0x010203);
  // An offset of 0 puts the pixels after the tables.
  file.colorsUsed = 1;
  // The builder writes 0 as the offset itself, and the reader still finds the pixels after the
  // tables.
  file.dataOffset = 0;
  EXPECT_EQ(DecodeBmp(file.Bytes()).pixel(0, 0), 0x010203);
}

TEST(BmpReaderTest, SixteenBitsDefaultFiveFiveFiveAndBitFields) {
  BmpBuilder file;
  file.bitsPerPixel = 16;
  file.width = 3;
  file.height = 1;
  // 0x7C00 full red, 0x4210 every channel 10000b, 0x001F full blue.
  file.pixels = Rows({{0x00, 0x7C, 0x10, 0x42, 0x1F, 0x00}});
  Bitmap bitmap = DecodeBmp(file.Bytes());
  EXPECT_EQ(bitmap.pixelFormat(), PixelFormat::pf16bit);
  // In 5-5-5, red is bits 10 to 14, so 0x7C00 is red 31, shown in the TColor's low byte as
  // 0x0000FF. A 5-bit 16 reads as 0x84.
  ExpectPixels(bitmap, {{0x0000FF, 0x848484, 0xFF0000}});

  // 5-6-5: 0xF800 full red, 0x0400 green 100000b, 0x001F full blue.
  file.compression = 3;
  // The builder writes the masks right after the 40 header bytes, so the pixels start at 66. Green
  // 0x0400 >> 5 = 32 of 63 reads as 0x82.
  file.masks = {{0xF800, 0x07E0, 0x001F}};
  file.pixels = Rows({{0x00, 0xF8, 0x00, 0x04, 0x1F, 0x00}});
  bitmap = DecodeBmp(file.Bytes());
  ExpectPixels(bitmap, {{0x0000FF, 0x008200, 0xFF0000}});
}

TEST(BmpReaderTest, ThirtyTwoBitsDefaultAndMasksInsideLongerHeaders) {
  BmpBuilder file;
  file.bitsPerPixel = 32;
  file.width = 2;
  file.height = 1;
  // Two 4-byte pixels make an 8-byte row, so no padding is needed.
  file.pixels = {0x01, 0x02, 0x03, 0xEE, 0x04, 0x05, 0x06, 0xEE};  // blue, green, red, unused
  Bitmap bitmap = DecodeBmp(file.Bytes());
  EXPECT_EQ(bitmap.pixelFormat(), PixelFormat::pf32bit);
  ExpectPixels(bitmap, {{0x010203, 0x040506}});

  // Red, green, blue, alpha bytes; the masks sit inside the header at the same place.
  for (std::uint32_t headerSize : {108u, 124u}) {
    SCOPED_TRACE(headerSize);
    // The masks land at byte 54 again, and the builder pads the rest of the header with zeros up
    // to 14 + headerSize.
    file.headerSize = headerSize;
    file.compression = 3;
    file.masks = {{0x000000FF, 0x0000FF00, 0x00FF0000}};
    bitmap = DecodeBmp(file.Bytes());
    // With red in the lowest byte, stored byte 0x01 is red. The pixel becomes 0x030201, the
    // reverse of the default order.
    ExpectPixels(bitmap, {{0x030201, 0x060504}});
  }
}

TEST(BmpReaderTest, TwentyFourBitsTopDownAndBottomUp) {
  BmpBuilder file;
  file.headerSize = 108;
  file.width = 2;
  file.height = -2;
  file.pixels = Rows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
  ExpectPixels(DecodeBmp(file.Bytes()), {{0x010203, 0x040506}, {0x070809, 0x0A0B0C}});
  file.height = 2;
  ExpectPixels(DecodeBmp(file.Bytes()), {{0x070809, 0x0A0B0C}, {0x010203, 0x040506}});
  // The last row's padding may be missing at the end of the file.
  file.pixels.pop_back();
  file.pixels.pop_back();
  EXPECT_EQ(DecodeBmp(file.Bytes()).pixel(1, 0), 0x0A0B0C);
}

TEST(BmpReaderTest, ZeroWidthOrHeightIsEmptyAndReportsTheOther) {
  BmpBuilder file;
  // No pixel bytes are needed; the height survives even though nothing is stored.
  file.width = 0;
  file.height = 7;
  const Bitmap bitmap = DecodeBmp(file.Bytes());
  EXPECT_EQ(bitmap.width(), 0);
  EXPECT_EQ(bitmap.height(), 7);
}

// Palette entry i of the run-length tests: distinct from black, so skipped pixels show.
TColor Entry(int i) {
  // The index goes in blue, with green 0x80 and red 0x40, matching RunLengthFile's entries.
  // Entry(0) is 0x008040.
  return i << 16 | 0x8040;
}

BmpBuilder RunLengthFile(std::uint16_t bitsPerPixel, int width, int height, Bytes data) {
  BmpBuilder file;
  file.bitsPerPixel = bitsPerPixel;
  // Compression 1 is run-length 8-bit; any other depth given here gets 2, run-length 4-bit. The
  // table is full: 256 or 16 entries.
  file.compression = bitsPerPixel == 8 ? 1 : 2;
  file.width = width;
  file.height = height;
  for (int i = 0; i < (1 << bitsPerPixel); ++i) {
    file.palette.push_back({static_cast<std::uint8_t>(i), 0x80, 0x40});
  }
  file.pixels = std::move(data);
  return file;
}

TEST(BmpReaderTest, RunLengthEightBits) {
  // Entry 0: the tests expect it wherever the data writes no pixel.
  const TColor _ = Entry(0);
  // First case, bottom row: 03 01 writes three 1s, then 00 03 is an absolute run of 2, 3, 4 plus
  // one pad byte, and 00 00 ends the line. Middle row: 00 02 02 00 moves right 2, and 02 05 writes
  // two 5s. Top row: 08 06 is cut to 6 pixels, then 00 01 ends the bitmap. Last case: a move to x
  // 4, then an absolute run of four of which only 10 and 11 fit.
  const struct {
    const char* name;
    Bytes data;
    std::vector<std::vector<TColor>> rows;  // top to bottom
  } cases[] = {
      {"encoded, absolute with pad, delta, end of line, clipped run",
       {0x03, 0x01, 0x00, 0x03, 0x02, 0x03, 0x04, 0x00, 0x00, 0x00,  // bottom row
        0x00, 0x02, 0x02, 0x00, 0x02, 0x05, 0x00, 0x00,              // middle row
        0x08, 0x06, 0x00, 0x01},                                     // top row, 8 clipped to 6
       {{Entry(6), Entry(6), Entry(6), Entry(6), Entry(6), Entry(6)},
        {_, _, Entry(5), Entry(5), _, _},
        {Entry(1), Entry(1), Entry(1), Entry(2), Entry(3), Entry(4)}}},
      {"delta upwards, then an early end of bitmap",
       {0x00, 0x02, 0x01, 0x01, 0x01, 0x07, 0x00, 0x01},
       {{_, _, _, _, _, _}, {_, Entry(7), _, _, _, _}, {_, _, _, _, _, _}}},
      {"rows complete without an end of bitmap; a delta past the top ends it",
       {0x06, 0x09, 0x00, 0x00, 0x06, 0x09, 0x00, 0x02, 0x00, 0x09},
       {{_, _, _, _, _, _},
        {Entry(9), Entry(9), Entry(9), Entry(9), Entry(9), Entry(9)},
        {Entry(9), Entry(9), Entry(9), Entry(9), Entry(9), Entry(9)}}},
      {"absolute run past the row end is clipped",
       {0x00, 0x02, 0x04, 0x00, 0x00, 0x04, 0x0A, 0x0B, 0x0C, 0x0D, 0x00, 0x01},
       {{_, _, _, _, _, _}, {_, _, _, _, _, _}, {_, _, _, _, Entry(10), Entry(11)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap bitmap = DecodeBmp(RunLengthFile(8, 6, 3, c.data).Bytes());
    EXPECT_EQ(bitmap.pixelFormat(), PixelFormat::pf8bit);
    ExpectPixels(bitmap, c.rows);
  }
}

TEST(BmpReaderTest, RunLengthFourBits) {
  // 03 AB alternates nibbles: 10, 11, 10. 00 03 holds C, D, E in two bytes, padded to an even
  // count. Bottom x 6 stays entry 0. Top: five nibbles in 3 bytes plus a pad, then 04 67 is cut to
  // 6, 7.
  const Bytes data = {0x03, 0xAB, 0x00, 0x03, 0xCD, 0xE0, 0x00, 0x00,               // bottom row
                      0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0x04, 0x67, 0x00, 0x01};  // top row
  const Bitmap bitmap = DecodeBmp(RunLengthFile(4, 7, 2, data).Bytes());
  EXPECT_EQ(bitmap.pixelFormat(), PixelFormat::pf4bit);
  ExpectPixels(bitmap,
               {{Entry(1), Entry(2), Entry(3), Entry(4), Entry(5), Entry(6), Entry(7)},
                {Entry(10), Entry(11), Entry(10), Entry(12), Entry(13), Entry(14), Entry(0)}});
}

// Malformed and hostile files: each fails with its message, or is read with the damage clipped.
TEST(BmpReaderTest, MalformedFilesFailWithTheirMessage) {
  const std::string notValid = "Bitmap image is not valid";
  const std::string readError = "Stream read error";
  const std::string outOfMemory = "Out of memory";
  // A valid 2 x 2 24-bit file of 54 + 16 = 70 bytes.
  auto plain = [] {
    BmpBuilder file;
    file.width = 2;
    file.height = 2;
    file.pixels = Rows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    return file;
  };
  // Changes the builder before Bytes(), so the size and offset fields follow the change.
  auto changed = [&](auto change) {
    BmpBuilder file = plain();
    change(file);
    return file.Bytes();
  };
  // Overwrites a field after building, so nothing else follows it; offset 14 is the header size.
  auto patched = [&](std::size_t offset, std::uint32_t value) {
    Bytes bytes = plain().Bytes();
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
  };
  Bytes shortHeader = plain().Bytes();
  // One byte short of the 14-byte file header.
  shortHeader.resize(13);
  Bytes wrongMagic = plain().Bytes();
  wrongMagic[1] = 'A';
  Bytes truncatedInfo = plain().Bytes();
  // The file header plus 16 of the 40 info-header bytes.
  truncatedInfo.resize(30);

  const struct {
    const char* name;
    Bytes file;
    std::string message;
  } cases[] = {
      {"shorter than the file header", shortHeader, readError},
      {"two bytes only", {'B', 'M'}, readError},
      {"not BM", wrongMagic, notValid},
      {"information header cut off", truncatedInfo, readError},
      {"header size 20", patched(14, 20), notValid},
      {"header size past the end", patched(14, 1000), readError},
      {"header size near 2^32", patched(14, 0xFFFFFFF0), readError},
      {"two planes", changed([](BmpBuilder& f) { f.planes = 2; }), notValid},
      {"no planes", changed([](BmpBuilder& f) { f.planes = 0; }), notValid},
      {"2 bits per pixel", changed([](BmpBuilder& f) { f.bitsPerPixel = 2; }), notValid},
      {"0 bits per pixel", changed([](BmpBuilder& f) { f.bitsPerPixel = 0; }), notValid},
      {"run-length 8 on 24 bits", changed([](BmpBuilder& f) { f.compression = 1; }), notValid},
      {"bit fields on 24 bits", changed([](BmpBuilder& f) { f.compression = 3; }), notValid},
      {"JPEG compression", changed([](BmpBuilder& f) { f.compression = 4; }), notValid},
      {"negative width", changed([](BmpBuilder& f) { f.width = -2; }), notValid},
      {"most negative height", changed([](BmpBuilder& f) { f.height = INT32_MIN; }), notValid},
      {"pixels over the cap", changed([](BmpBuilder& f) { f.width = f.height = 16385; }),
       outOfMemory},
      {"huge width and height", changed([](BmpBuilder& f) { f.width = f.height = INT32_MAX; }),
       outOfMemory},
      {"one row missing", changed([](BmpBuilder& f) { f.pixels.resize(8); }), readError},
      {"pixel data offset past the end", changed([](BmpBuilder& f) { f.dataOffset = 0xFFFFFFFF; }),
       readError},
      {"pixel data offset inside the headers", changed([](BmpBuilder& f) { f.dataOffset = 20; }),
       notValid},
      {"colour table past the end", changed([](BmpBuilder& f) {
         f.bitsPerPixel = 8;
         f.colorsUsed = 200;
         // The offset says 200 entries end at 854, but the file ends at 54 + 16.
         f.dataOffset = 54 + 4 * 200;
       }),
       readError},
      {"bit-field masks past the end", changed([](BmpBuilder& f) {
         f.bitsPerPixel = 16;
         f.compression = 3;
         // With no pixels, the file ends at 54, just where the masks would start.
         f.pixels.clear();
       }),
       readError},
      {"mask not one run of bits", changed([](BmpBuilder& f) {
         f.bitsPerPixel = 16;
         f.compression = 3;
         f.masks = {{0x0F0F, 0x00F0, 0xF000}};
       }),
       notValid},
      {"run-length rows top-down", RunLengthFile(8, 2, -2, {0x00, 0x01}).Bytes(), notValid},
      {"run-length data ends early", RunLengthFile(8, 2, 2, {0x02, 0x01, 0x00, 0x00}).Bytes(),
       readError},
      {"run-length pair cut in half", RunLengthFile(8, 2, 2, {0x02}).Bytes(), readError},
      {"run-length delta cut off", RunLengthFile(8, 2, 2, {0x00, 0x02, 0x01}).Bytes(), readError},
      {"absolute run past the end", RunLengthFile(8, 2, 2, {0x00, 0x05, 0x01, 0x02}).Bytes(),
       readError},
      {"absolute 4-bit run past the end", RunLengthFile(4, 2, 2, {0x00, 0x05, 0x12, 0x34}).Bytes(),
       readError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeError(c.file), c.message);
  }
}

// An absolute run that the file ends inside, in a row wide enough to take the whole run: only
// the check of the run's bytes against the file's end keeps the reader inside the file. The
// bytes are copied into a buffer of exactly their size, so that a read past them is a read past
// the heap block (AddressSanitizer stops it; a vector's spare capacity would hide it).
TEST(BmpReaderTest, AbsoluteRunsCutOffByTheFileEndAreRefusedUnread) {
  // In the second case, 00 00 ends the first row, then a run of 8 starts on a row of 8 with none
  // of its bytes present.
  const struct {
    const char* name;
    BmpBuilder file;
  } cases[] = {
      {"8 bits, a run of 8 with 2 of its bytes", RunLengthFile(8, 8, 1, {0x00, 0x08, 0x01, 0x02})},
      {"8 bits, a run of 8 with none", RunLengthFile(8, 8, 2, {0x00, 0x00, 0x00, 0x08})},
      {"4 bits, a run of 8 with 1 of its 4 bytes", RunLengthFile(4, 8, 1, {0x00, 0x08, 0x12})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = c.file.Bytes();
    const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    std::string message = "no error";
    try {
      DecodeBmp(std::span<const std::uint8_t>(exact.get(), bytes.size()));
    } catch (const ImageError& error) {
      message = error.what();
    }
    EXPECT_EQ(message, kStreamReadErrorMessage);
  }
}

TEST(BmpReaderTest, ALowerPixelCapFailsBeforeDecoding) {
  BmpBuilder file;
  file.width = 3;
  file.height = 3;
  // Three rows of 9 bytes, each padded to 12.
  file.pixels.assign(36, 0);
  // The cap counts pixels and includes its limit: 9 pixels pass at 9 and fail at 8.
  EXPECT_THROW(DecodeBmp(file.Bytes(), 8), ImageError);
  EXPECT_EQ(DecodeBmp(file.Bytes(), 9).width(), 3);
}

}  // namespace
}  // namespace lustrowidy
