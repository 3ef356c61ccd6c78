// The document: its starting state, the open commands' resizing, failed loads, saves, and the
// passes driven through it.
#include "model/document.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "imaging/image_error.h"
#include "imaging/picture_file.h"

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

TEST_F(DocumentTest, OpenA1GivesEverySlotItsSizeAndKeepsTheOverlap) {
  const std::string picture = WritePicture("big.bmp", 500, 400);
  Document document;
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

TEST_F(DocumentTest, OpenB2GivesEverySlotItsSizeAndKeepsTheOverlap) {
  const std::string picture = WritePicture("small.bmp", 200, 100);
  Document document;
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
      for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const ImageSlot& now = *SlotsOf(document)[k];
        const ImageSlot& then = *SlotsOf(before)[k];
        EXPECT_EQ(now.bitmap, then.bitmap);
        EXPECT_EQ(now.displayWidth, then.displayWidth);
        EXPECT_EQ(now.displayHeight, then.displayHeight);
      }
    }
  }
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
