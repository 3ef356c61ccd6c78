// The document: its starting state, the open commands' resizing, failed loads, saves, and the
// passes driven through it.
#include "model/document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "allocation_watch.h"
#include "imaging/image_error.h"
#include "imaging/picture_file.h"
#include "model/pixel_budget.h"

namespace lustrowidy {
namespace {

namespace fs = std::filesystem;

// A1, A2, B1, B2.
std::array<const ImageSlot*, 4> SlotsOf(const Document& document) {
  return {&document.slotA1(), &document.slotA2(), &document.slotB1(), &document.slotB2()};
}

// A scratch folder of its own for each test.
class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / (std::string("lustrowidy-document-") + info->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  ~DocumentTest() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // Writes a BMP of the given size whose pixel (x, y) is Colour(x, y).
  std::string WritePicture(const std::string& name, int width, int height) const {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        bitmap.setPixel(x, y, Colour(x, y));
      }
    }
    SavePictureToFile(bitmap, Path(name));
    return Path(name);
  }
  static TColor Colour(int x, int y) { return (x * 7 + y * 131) & 0xFFFF; }

  // Marks every pixel of a slot with its own colour, distinct per slot.
  static void Mark(ImageSlot& slot, TColor base) {
    for (int y = 0; y < slot.bitmap.height(); ++y) {
      for (int x = 0; x < slot.bitmap.width(); ++x) {
        slot.bitmap.setPixel(x, y, base + x + 1000 * y);
      }
    }
  }

  static void ExpectSize(const ImageSlot& slot, int width, int height) {
    EXPECT_EQ(slot.bitmap.width(), width);
    EXPECT_EQ(slot.bitmap.height(), height);
    EXPECT_EQ(slot.displayWidth, width);
    EXPECT_EQ(slot.displayHeight, height);
    EXPECT_EQ(slot.bitmap.pixelFormat(), PixelFormat::pf24bit);
  }

  // Pixels inside the overlap keep Mark's colour, all others are white.
  static void ExpectKept(const ImageSlot& slot, TColor base, int keptWidth, int keptHeight) {
    for (int y = 0; y < slot.bitmap.height(); ++y) {
      for (int x = 0; x < slot.bitmap.width(); ++x) {
        const bool kept = x < keptWidth && y < keptHeight;
        ASSERT_EQ(slot.bitmap.pixel(x, y), kept ? base + x + 1000 * y : clWhite)
            << "at (" << x << ", " << y << ")";
      }
    }
  }

  // Every slot's bitmap and control size equal those of `before`.
  static void ExpectUnchanged(const Document& document, const Document& before) {
    for (std::size_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      const ImageSlot& now = *SlotsOf(document)[k];
      const ImageSlot& then = *SlotsOf(before)[k];
      EXPECT_EQ(now.bitmap, then.bitmap);
      EXPECT_EQ(now.displayWidth, then.displayWidth);
      EXPECT_EQ(now.displayHeight, then.displayHeight);
    }
  }

  fs::path folder_;
};

TEST_F(DocumentTest, StartsAsTheWindowDoes) {
  const Document document;
  for (const ImageSlot* slot : SlotsOf(document)) {
    ExpectSize(*slot, 320, 240);
    EXPECT_EQ(slot->bitmap, Bitmap(320, 240));  // all white
  }
  const SceneTexts initial = SceneTexts::Initial();
  EXPECT_EQ(document.texts().sphere, initial.sphere);
  EXPECT_EQ(document.texts().plane, initial.plane);
  EXPECT_EQ(document.texts().camera, initial.camera);
  EXPECT_EQ(document.texts().cylinder, initial.cylinder);
  EXPECT_EQ(document.texts().cone, initial.cone);
  EXPECT_EQ(document.mirrorSelection().checked, (std::array<bool, 4>{false, true, false, false}));
  EXPECT_EQ(document.sceneParameters().mirrorKind, MirrorKind(0));
  EXPECT_EQ(document.sceneParameters().cameraScale, 0.0);
}

// With room for the old and the new pixels at once, and with room for the new ones only (the
// slots then change one after the other): the same sizes and pixels.
TEST_F(DocumentTest, OpenA1GivesEverySlotItsSizeAndKeepsTheOverlap) {
  const std::string picture = WritePicture("big.bmp", 500, 400);
  for (const std::int64_t budget : {DefaultPixelBudget(), std::int64_t{4 * 500 * 400}}) {
    SCOPED_TRACE(budget);
    Document document(budget);
    Mark(document.slotA2(), 0x100000);
    Mark(document.slotB1(), 0x200000);
    Mark(document.slotB2(), 0x300000);
    document.OpenA1(picture);
    for (const ImageSlot* slot : SlotsOf(document)) {
      ExpectSize(*slot, 500, 400);
    }
    EXPECT_EQ(document.slotA1().bitmap.pixel(499, 399), Colour(499, 399));
    ExpectKept(document.slotA2(), 0x100000, 320, 240);
    ExpectKept(document.slotB1(), 0x200000, 320, 240);
    ExpectKept(document.slotB2(), 0x300000, 320, 240);
  }
}

TEST_F(DocumentTest, OpenB2GivesEverySlotItsSizeAndKeepsTheOverlap) {
  const std::string picture = WritePicture("small.bmp", 200, 100);
  for (const std::int64_t budget : {DefaultPixelBudget(), std::int64_t{4 * 200 * 100}}) {
    SCOPED_TRACE(budget);
    Document document(budget);
    Mark(document.slotA1(), 0x100000);
    Mark(document.slotA2(), 0x200000);
    Mark(document.slotB1(), 0x300000);
    document.OpenB2(picture);
    for (const ImageSlot* slot : SlotsOf(document)) {
      ExpectSize(*slot, 200, 100);
    }
    EXPECT_EQ(document.slotB2().bitmap.pixel(199, 99), Colour(199, 99));
    ExpectKept(document.slotA1(), 0x100000, 200, 100);
    ExpectKept(document.slotA2(), 0x200000, 200, 100);
    ExpectKept(document.slotB1(), 0x300000, 200, 100);
  }
}

// A good load whose resizing then fails leaves every slot as it was: here B1's resize, whose
// first step (height 2^15 at width 2^14) passes the raster's cap of 2^28 pixels.
TEST_F(DocumentTest, ResizeFailingAfterAGoodLoadChangesNothing) {
  const std::string picture = WritePicture("tall.bmp", 1, 1 << 15);
  for (const bool intoB2 : {false, true}) {
    SCOPED_TRACE(intoB2 ? "into B2" : "into A1");
    Document document;
    document.slotB1().bitmap = Bitmap(1 << 14, 1);
    document.slotB1().displayWidth = 1 << 14;
    document.slotB1().displayHeight = 1;
    Mark(document.slotA1(), 0x100000);
    Mark(document.slotB2(), 0x300000);
    const Document before = document;
    try {
      intoB2 ? document.OpenB2(picture) : document.OpenA1(picture);
      ADD_FAILURE() << "the open did not fail";
    } catch (const ImageError& error) {
      EXPECT_STREQ(error.what(), "Out of memory");
    }
    ExpectUnchanged(document, before);
  }
}

TEST_F(DocumentTest, FailedLoadChangesNothing) {
  const std::string gif = WritePicture("picture.gif", 10, 10);  // BMP bytes, unknown extension
  {
    std::ofstream bad(Path("bad.bmp"), std::ios::binary);
    bad << "XY not a bitmap, but long enough for a file header";
  }
  struct Case {
    std::string path;
    std::string message;  // empty: only the failure matters
  };
  const Case cases[] = {
      {gif, "Unknown picture file extension (.gif)"},
      {Path("bad.bmp"), "Bitmap image is not valid"},
      {Path("missing.bmp"), ""},
  };
  for (const Case& row : cases) {
    for (const bool intoB2 : {false, true}) {
      SCOPED_TRACE(row.path + (intoB2 ? " into B2" : " into A1"));
      Document document;
      Mark(document.slotA1(), 0x100000);
      Mark(document.slotB2(), 0x300000);
      const Document before = document;
      try {
        intoB2 ? document.OpenB2(row.path) : document.OpenA1(row.path);
        ADD_FAILURE() << "the load did not fail";
      } catch (const ImageError& error) {
        if (!row.message.empty()) {
          EXPECT_EQ(error.what(), row.message);
        }
      }
      ExpectUnchanged(document, before);
    }
  }
}

// A 1,080-byte BMP that claims 16384 x 16384 pixels of 8-bit run-length data: the headers, a
// colour table of 256 entries and the end-of-bitmap code, so every pixel takes colour 0.
std::vector<std::uint8_t> RunLengthBomb() {
  std::vector<std::uint8_t> file(1080, 0);
  auto put32 = [&file](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, 1080);
  put32(10, 1078);   // pixel data after the table
  put32(14, 40);     // information header
  put32(18, 16384);  // width
  put32(22, 16384);  // height, bottom-up
  file[26] = 1;      // planes
  file[28] = 8;      // bits per pixel
  put32(30, 1);      // run-length, 8 bits
  file[1079] = 1;    // 00 01: end of bitmap
  return file;
}

// A picture that would take the four slots past the budget is refused before its pixels are
// allocated; one that fits loads.
TEST_F(DocumentTest, LoadsPastThePixelBudgetFailWithOutOfMemoryFirst) {
  {
    std::ofstream bomb(Path("bomb.bmp"), std::ios::binary);
    const auto bytes = RunLengthBomb();
    bomb.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const std::int64_t budget = 4 * 100 * 50;
  const struct {
    std::string path;
    bool fits;
  } cases[] = {
      {WritePicture("fits.bmp", 100, 50), true},
      {WritePicture("one-row-more.bmp", 100, 51), false},
      {Path("bomb.bmp"), false},
  };
  for (const auto& row : cases) {
    for (const bool intoB2 : {false, true}) {
      SCOPED_TRACE(row.path + (intoB2 ? " into B2" : " into A1"));
      Document document(budget);
      Mark(document.slotA1(), 0x100000);
      const Document before = document;
      const testing::AllocationWatch watch;
      try {
        intoB2 ? document.OpenB2(row.path) : document.OpenA1(row.path);
        EXPECT_TRUE(row.fits) << "the load did not fail";
      } catch (const ImageError& error) {
        EXPECT_FALSE(row.fits) << error.what();
        EXPECT_STREQ(error.what(), "Out of memory");
        EXPECT_LT(watch.largest(), std::size_t{1} << 20) << "a picture's pixels were allocated";
        ExpectUnchanged(document, before);
      }
    }
  }
}

// The machine's budget takes at most half of its physical memory.
TEST_F(DocumentTest, TheDefaultBudgetIsHalfThePhysicalMemoryAtMost) {
  const auto physical = static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) *
                        static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::int64_t budget = Document().pixelBudget();
  EXPECT_GT(budget, 0);
  EXPECT_LE(static_cast<std::uint64_t>(budget * kSlotBytesPerPixel), physical / 2);
}

TEST_F(DocumentTest, PictureOfAnotherKindEmptiesEverySlot) {
  {
    std::ofstream icon(Path("any.ico"), std::ios::binary);
    icon << "icon bytes";
  }
  for (const bool intoB2 : {false, true}) {
    SCOPED_TRACE(intoB2 ? "into B2" : "into A1");
    Document document;
    intoB2 ? document.OpenB2(Path("any.ico")) : document.OpenA1(Path("any.ico"));
    for (const ImageSlot* slot : SlotsOf(document)) {
      ExpectSize(*slot, 0, 0);
    }
  }
}

TEST_F(DocumentTest, EachSaveWritesItsOwnSlot) {
  Document document;
  document.slotA2().bitmap.setPixel(1, 1, 0x0000AA);
  document.slotB1().bitmap.setPixel(1, 1, 0x00BB00);
  document.slotB2().bitmap.setPixel(1, 1, 0xCC0000);
  document.SaveA2(Path("a2.gif"));  // BMP content for an extension of no other format
  document.SaveB1(Path("b1"));
  document.SaveB2(Path("b2.bmp"));
  struct Case {
    const char* name;
    const ImageSlot& slot;
  };
  for (const Case& row : {Case{"a2.gif", document.slotA2()}, Case{"b1", document.slotB1()},
                          Case{"b2.bmp", document.slotB2()}}) {
    SCOPED_TRACE(row.name);
    fs::copy_file(Path(row.name), Path(std::string(row.name) + ".reread.bmp"));
    Bitmap reread;
    LoadPictureFromFile(reread, Path(std::string(row.name) + ".reread.bmp"));
    EXPECT_EQ(reread, row.slot.bitmap);
  }
}

// Records what a pass reports.
struct CountingObserver : PassObserver {
  void progressStart(int max) override { starts.push_back(max); }
  void progressStep() override { ++steps; }
  void pixelFault(int, int, const FloatingPointFault&) override { ++faults; }
  std::vector<int> starts;
  int steps = 0, faults = 0;
};

TEST_F(DocumentTest, PassesUseTheTextsAndTheMirrorChoice) {
  Document document;
  document.mirrorSelection().checked = {false, false, false, true};
  CountingObserver observer;
  document.Forward(observer);
  EXPECT_EQ(document.sceneParameters().mirrorKind, mkCylinder);
  EXPECT_EQ(observer.starts, std::vector<int>{240});
  EXPECT_EQ(observer.steps, 240);
  EXPECT_EQ(observer.faults, 0);
  EXPECT_NE(document.slotB1().bitmap, Bitmap(320, 240)) << "the white picture was painted onto B1";

  document.Fill(observer);
  EXPECT_EQ(observer.starts, (std::vector<int>{240, 240}));
  EXPECT_EQ(document.slotB2().bitmap.pixel(0, 0), clBlack) << "the fill's border";

  document.texts().camera = "1, 2, 3, 1, 2, 3, 120";  // looks at itself
  const Bitmap a2 = document.slotA2().bitmap;
  EXPECT_THROW(document.CheckView(observer), FloatingPointFault);
  EXPECT_EQ(document.slotA2().bitmap, a2);
}

}  // namespace
}  // namespace lustrowidy
