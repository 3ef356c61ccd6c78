// The menu commands of the window: open, save, cancel, errors, the passes and their boxes.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/bmp_codec.h"
#include "imaging/picture_file.h"
#include "main_window.h"
#include "model/document.h"
#include "picture_area.h"
#include "prompt_fakes.h"
#include "qt_printers.h"
#include "slot_image.h"

namespace lustrowidy::app {
namespace {

using testing::PromptedForm;

// A picture whose every pixel has its own colour, none of them white.
Bitmap Pattern(int width, int height) {
  // Each colour packs x's low byte into the lowest byte, y's low byte into the next, and (x + 3y)
  // masked to 7 bits into the top byte, so the top byte never exceeds 0x7F and no pixel can equal
  // white. For example, pixel (2, 1) gets 0x02 | 0x01 << 8 | 5 << 16 = 0x050102. The colour
  // depends only on x and y, so a smaller Pattern equals the top-left corner of a larger one.
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The shifts bind tighter than |, so each term is shifted into its byte before the three are
      // combined.
      bitmap.setPixel(x, y, (x & 0xFF) | (y & 0xFF) << 8 | ((x + 3 * y) & 0x7F) << 16);
    }
  }
  return bitmap;
}

// Where two bitmaps differ, as a message; empty when they are the same picture.
std::string Difference(const Bitmap& actual, const Bitmap& expected) {
  // The sizes are compared first so that the pixel loop below reads only coordinates that lie
  // inside both bitmaps.
  if (actual.width() != expected.width() || actual.height() != expected.height()) {
    return "size " + std::to_string(actual.width()) + " x " + std::to_string(actual.height()) +
           ", expected " + std::to_string(expected.width()) + " x " +
           std::to_string(expected.height());
  }
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      // Scanning goes row by row, so only the first differing pixel in that order is named; later
      // differences go unreported.
      if (actual.pixel(x, y) != expected.pixel(x, y)) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  // The empty string means "same picture", which is why the tests compare the result with "".
  return {};
}

// A 0 x 0 bitmap counts as all white, because neither loop runs.
bool AllWhite(const Bitmap& bitmap) {
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      if (bitmap.pixel(x, y) != clWhite) return false;
    }
  }
  return true;
}

class CommandsTest : public ::testing::Test {
 protected:
  // The ASSERT stops the test here if the temporary directory could not be made, since every
  // picture file is written into it. The form is shown so that later checks of viewport sizes,
  // paint events and grabs have a visible window to work on.
  void SetUp() override {
    ASSERT_TRUE(directory_.isValid());
    form().show();
  }

  TForm1& form() { return *prompted_.form; }
  const Document& document() { return form().document(); }

  // The path goes through QFile::encodeName so that the picture writer gets the file name in the
  // local file-system encoding.
  QString WritePicture(const QString& name, const Bitmap& bitmap) {
    const QString path = directory_.filePath(name);
    SavePictureToFile(bitmap, QFile::encodeName(path).toStdString());
    return path;
  }

  // This writes raw bytes, which lets a test build malformed or empty picture files that
  // SavePictureToFile would never produce. The QFile closes when it goes out of scope, so the
  // bytes are on disk by the time the path is returned.
  QString WriteBytes(const QString& name, const QByteArray& bytes) {
    const QString path = directory_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // The answer must be queued before the trigger, because the command runs the fake load dialog
  // synchronously and takes the first queued path as the user's choice.
  void Open(QAction* item, const QString& path) {
    prompted_.loadDialog->answers.push_back(path);
    item->trigger();
  }

  SlotImage* Image(const char* name) { return form().findChild<SlotImage*>(name); }

  // Each slot's bitmap and image control size, in the order A1, A2, B1, B2.
  std::vector<Bitmap> Bitmaps() {
    // The initializer list copies each slot's bitmap, so a snapshot taken before a command stays
    // unchanged when the command later alters the slots.
    return {document().slotA1().bitmap, document().slotA2().bitmap, document().slotB1().bitmap,
            document().slotB2().bitmap};
  }
  // The slots' sizes as their image controls show them, unzoomed.
  std::vector<QSize> ImageSizes() {
    // These are the sizes the image controls store for their slot, not the widgets' on-screen
    // sizes, so zooming in the boxes does not affect them.
    std::vector<QSize> sizes;
    for (const char* name : {"Image1", "Image2", "Image3", "Image4"}) {
      const ImageSlot& slot = Image(name)->slot();
      sizes.emplace_back(slot.displayWidth, slot.displayHeight);
    }
    return sizes;
  }

  QTemporaryDir directory_;
  PromptedForm prompted_;
};

// The form starts with a 320 x 240 picture. Running the forward pass first gives A2, B1 and B2
// content other than white, so the test can see which of their pixels survive the resize.
TEST_F(CommandsTest, OpenA1GivesEverySlotItsSizeAndKeepsTheOverlap) {
  form().Dolustrowidy1->trigger();  // something other than white in A2, B1 and B2
  ASSERT_TRUE(prompted_.errorBox->texts.isEmpty());
  const std::vector<Bitmap> before = Bitmaps();
  ASSERT_FALSE(AllWhite(before[1]));
  ASSERT_FALSE(AllWhite(before[2]));

  // A 500 x 400 picture is larger than 320 x 240 in both directions, so every slot grows and gains
  // a white margin on the right and at the bottom.
  const Bitmap picture = Pattern(500, 400);
  Open(form().Otworz1, WritePicture("big.bmp", picture));

  EXPECT_TRUE(prompted_.errorBox->texts.isEmpty())
      << prompted_.errorBox->texts.join('|').toStdString();
  const std::vector<Bitmap> after = Bitmaps();
  EXPECT_EQ(Difference(after[0], picture), "");
  const char* const names[] = {"A1", "A2", "B1", "B2"};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(names[k]);
    EXPECT_EQ(ImageSizes()[static_cast<std::size_t>(k)], QSize(500, 400));
    const Bitmap& slot = after[static_cast<std::size_t>(k)];
    ASSERT_EQ(slot.width(), 500);
    ASSERT_EQ(slot.height(), 400);
    EXPECT_EQ(slot.pixelFormat(), PixelFormat::pf24bit);
    // A1 was already compared in full with the loaded picture above.
    if (k == 0) continue;
    // Sampling every 7th pixel in each direction keeps the loop short while still crossing the old
    // 320 x 240 edge at x = 322 and y = 245.
    for (int y = 0; y < 400; y += 7) {
      for (int x = 0; x < 500; x += 7) {
        // Pixels inside the old 320 x 240 area keep the value they had before, and those outside
        // it become white. For example, (315, 238) keeps its old value, while (322, 0) must be
        // white.
        const TColor expected =
            x < 320 && y < 240 ? before[static_cast<std::size_t>(k)].pixel(x, y) : clWhite;
        ASSERT_EQ(slot.pixel(x, y), expected) << "pixel (" << x << ", " << y << ")";
      }
    }
  }
  // Every box shows its new picture whole, fitted: no scrolling, and the picture as wide or as
  // high as the box.
  for (const char* name : {"ScrollBox1", "ScrollBox2", "ScrollBox3", "ScrollBox4"}) {
    SCOPED_TRACE(name);
    auto* box = form().findChild<PictureArea*>(name);
    // A 500 x 400 picture does not fit the box at full size, so each box has to zoom out.
    EXPECT_LT(box->zoom(), 1.0);
    const QSize shown = box->image()->size();
    const QSize room = box->maximumViewportSize();
    EXPECT_TRUE(shown.width() <= room.width() && shown.height() <= room.height())
        << shown.width() << "x" << shown.height() << " in " << room.width() << "x" << room.height();
    // The 1-pixel tolerance allows for rounding when the zoomed size is computed, while still
    // requiring one side to fill the box.
    EXPECT_TRUE(shown.width() >= room.width() - 1 || shown.height() >= room.height() - 1);
  }
}

// After a 320 x 240 A1, opening a 200 x 100 B2 gives every slot B2's size. Because Pattern depends
// only on x and y, A1's kept top-left corner must equal Pattern(200, 100).
TEST_F(CommandsTest, OpenB2GivesEverySlotItsSizeAndA1KeepsItsCorner) {
  Open(form().Otworz1, WritePicture("source.bmp", Pattern(320, 240)));
  const Bitmap small = Pattern(200, 100);
  Bitmap loaded(200, 100);
  for (int y = 0; y < 100; ++y) {
    // The XOR with 0x102030 makes B2's picture differ from A1's at every pixel, so a mix-up
    // between the two slots would show in the comparisons below.
    for (int x = 0; x < 200; ++x) loaded.setPixel(x, y, small.pixel(x, y) ^ 0x102030);
  }
  Open(form().OtworzB21, WritePicture("plane.bmp", loaded));

  ASSERT_TRUE(prompted_.errorBox->texts.isEmpty())
      << prompted_.errorBox->texts.join('|').toStdString();
  const std::vector<Bitmap> after = Bitmaps();
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(after[k].width(), 200);
    EXPECT_EQ(after[k].height(), 100);
    EXPECT_EQ(ImageSizes()[k], QSize(200, 100));
  }
  EXPECT_EQ(Difference(after[3], loaded), "");
  EXPECT_EQ(Difference(after[0], small), "") << "A1 keeps its top-left pixels";
}

TEST_F(CommandsTest, CancellingADialogChangesNothing) {
  Open(form().Otworz1, WritePicture("source.bmp", Pattern(40, 30)));
  form().Dolustrowidy1->trigger();
  const std::vector<Bitmap> before = Bitmaps();
  // The load dialog's remembered name is recorded here so that the test can show the cancelled
  // opens do not change it.
  const QString pathBefore = prompted_.loadDialog->FileName();

  for (QAction* item :
       {form().Otworz1, form().OtworzB21, form().Zapisz1, form().ZapiszB11, form().ZapiszB21}) {
    SCOPED_TRACE(item->objectName().toStdString());
    item->trigger();  // no answer scripted: the dialog is cancelled
    const std::vector<Bitmap> after = Bitmaps();
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(Difference(after[k], before[k]), "") << k;
    EXPECT_EQ(ImageSizes()[0], QSize(40, 30));
  }
  // Three load runs: the first Open, then the cancelled Otworz1 and OtworzB21. Three save runs:
  // the cancelled Zapisz1, ZapiszB11 and ZapiszB21.
  EXPECT_EQ(prompted_.loadDialog->executions, 3);
  EXPECT_EQ(prompted_.saveDialog->executions, 3);
  EXPECT_EQ(prompted_.loadDialog->FileName(), pathBefore);
  EXPECT_TRUE(prompted_.errorBox->texts.isEmpty());
  // Only the source picture may be in the directory, so none of the cancelled saves wrote a file.
  EXPECT_TRUE(QDir(directory_.path()).entryList(QDir::Files) == QStringList{"source.bmp"});
}

TEST_F(CommandsTest, EachSaveCommandWritesItsOwnSlot) {
  Open(form().Otworz1, WritePicture("source.bmp", Pattern(40, 30)));
  form().Dolustrowidy1->trigger();
  // The fill pass runs after the forward pass, so that A2, B1 and B2 all hold different pictures.
  form().Uzupelnij1->trigger();
  // The three slots differ, so a command that saved another slot would show.
  ASSERT_NE(Difference(document().slotA2().bitmap, document().slotB1().bitmap), "");
  ASSERT_NE(Difference(document().slotB1().bitmap, document().slotB2().bitmap), "");
  ASSERT_NE(Difference(document().slotA2().bitmap, document().slotB2().bitmap), "");
  struct Row {
    QAction* item;
    const Bitmap& slot;
    const char* name;
  } const rows[] = {
      {form().Zapisz1, document().slotA2().bitmap, "a2.gif"},  // BMP for an unknown extension
      {form().ZapiszB11, document().slotB1().bitmap, "b1.bmp"},
      {form().ZapiszB21, document().slotB2().bitmap, "b2.bmp"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString path = directory_.filePath(row.name);
    prompted_.saveDialog->answers.push_back(path);
    row.item->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 54 bytes is the 14-byte BMP file header plus the 40-byte info header. Byte 28 is the low
    // byte of the bits-per-pixel field in the info header.
    ASSERT_GE(bytes.size(), 54);
    // The "BM" signature is checked even for a2.gif, because a file with an unknown extension is
    // still written as BMP.
    EXPECT_EQ(bytes.left(2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24) << "bits per pixel";
    const Bitmap saved = DecodeBmp(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             static_cast<std::size_t>(bytes.size())));
    EXPECT_EQ(Difference(saved, row.slot), "");
  }
  EXPECT_TRUE(prompted_.errorBox->texts.isEmpty())
      << prompted_.errorBox->texts.join('|').toStdString();
}

// Each bad file is tried through both open commands, 8 cases in all. Each must show exactly its
// one message and leave every slot and B2's displayed size (40 x 30) as they were.
TEST_F(CommandsTest, LoadErrorsAreShownWithTheFullStopRuleAndChangeNothing) {
  Open(form().Otworz1, WritePicture("source.bmp", Pattern(40, 30)));
  QByteArray badSignature = QByteArray(64, '\0');
  badSignature[0] = 'B';
  badSignature[1] = 'X';
  struct Row {
    const char* name;
    QString path;
    QString text;
  } const rows[] = {
      {"unknown extension", WritePicture("picture.gif", Pattern(4, 4)),
       "Unknown picture file extension (.gif)"},
      {"no extension", WriteBytes("picture", QByteArray("BM")),
       "Unknown picture file extension (.)"},
      {"bad signature", WriteBytes("bad.bmp", badSignature), "Bitmap image is not valid."},
      {"short header", WriteBytes("short.bmp", QByteArray("BM\x10\0", 4)), "Stream read error."},
  };
  for (QAction* item : {form().Otworz1, form().OtworzB21}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(item->objectName().toStdString() + ": " + row.name);
      const std::vector<Bitmap> before = Bitmaps();
      // The box is cleared before each case, so every case checks only its own message.
      prompted_.errorBox->texts.clear();
      Open(item, row.path);
      EXPECT_EQ(prompted_.errorBox->texts, QStringList{row.text});
      const std::vector<Bitmap> after = Bitmaps();
      for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(Difference(after[k], before[k]), "") << k;
      EXPECT_EQ(ImageSizes()[3], QSize(40, 30));
    }
  }
}

// The fake dialog throws while it runs, inside the menu command. According to the rows, a message
// gets a full stop appended ("Disk full" becomes "Disk full."), "Done." and "(x)" stay as they
// are, an empty message or a thrown non-exception gives an empty text, and std::bad_alloc gives
// "Out of memory.". The trigger must return each time, or later rows would not run.
TEST_F(CommandsTest, EveryFailureEndsInTheErrorBoxAndNotInTheEventLoop) {
  struct Row {
    const char* name;
    std::function<void()> failure;
    QString text;
  } const rows[] = {
      {"message without full stop", [] { throw std::runtime_error("Disk full"); }, "Disk full."},
      {"message ending in a full stop", [] { throw std::runtime_error("Done."); }, "Done."},
      {"message ending below the full stop", [] { throw std::runtime_error("(x)"); }, "(x)"},
      {"empty message", [] { throw std::runtime_error(""); }, ""},
      {"not an exception object", [] { throw 42; }, ""},
      {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    prompted_.errorBox->texts.clear();
    // Each row replaces the failure that the previous row set.
    prompted_.loadDialog->onExecute = row.failure;
    form().Otworz1->trigger();
    EXPECT_EQ(prompted_.errorBox->texts, QStringList{row.text});
  }
}

TEST_F(CommandsTest, SaveFailureIsReported) {
  // The folder does not exist, so creating the file must fail. The test checks only the start of
  // the message and its closing full stop, because the path in between depends on the temporary
  // directory.
  prompted_.saveDialog->answers.push_back(directory_.filePath("missing/folder/b2.bmp"));
  form().ZapiszB21->trigger();
  ASSERT_EQ(prompted_.errorBox->texts.size(), 1);
  EXPECT_TRUE(prompted_.errorBox->texts[0].startsWith("Cannot create file \""))
      << prompted_.errorBox->texts[0].toStdString();
  EXPECT_TRUE(prompted_.errorBox->texts[0].endsWith('.'));
}

// The window hands its texts and mirror choice to the document's commands: the same commands
// on a document given the same texts leave the same four slots.
TEST_F(CommandsTest, TransformCommandsGiveWhatTheDocumentGives) {
  // Both files hold the same pattern at 48 x 36, a different size from the form's starting
  // picture.
  const QString source = WritePicture("source.bmp", Pattern(48, 36));
  const QString plane = WritePicture("plane.bmp", Pattern(48, 36));
  struct Row {
    const char* name;
    int radio;             // index into RadioButton1..4
    const char* cylinder;  // Edit4
    std::vector<const char*> commands;
  } const rows[] = {
      {"forward, sphere", 1, "0, 0, 0, 2", {"open-a1", "forward"}},
      {"forward and fill, cylinder", 3, "0, 0, 0, 1.5", {"open-a1", "forward", "fill"}},
      {"check view, cone A", 2, "0, 0, 0, 2", {"open-b2", "check-view"}},
      {"forward, cone V", 0, "0, 0, 0, 2", {"open-a1", "forward"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PromptedForm window;
    window.form->show();
    QRadioButton* radios[] = {window.form->RadioButton1, window.form->RadioButton2,
                              window.form->RadioButton3, window.form->RadioButton4};
    // click() goes through the button as a user's click does, so the window's own handling of the
    // mirror choice runs.
    radios[row.radio]->click();
    window.form->Edit4->setText(row.cylinder);

    // A separate Document, set up with the same texts and mirror choice, runs the same commands
    // without any window. Its slots are the expected result.
    Document reference;
    reference.texts().cylinder = row.cylinder;
    // Exactly one entry is checked, matching the single radio button the window has selected.
    reference.mirrorSelection().checked = {false, false, false, false};
    reference.mirrorSelection().checked[static_cast<std::size_t>(row.radio)] = true;
    // A plain PassObserver is passed to the reference commands, which then report to no screen.
    PassObserver quiet;
    // The element is converted to std::string so that the == comparisons below compare text, not
    // pointers.
    for (const std::string command : row.commands) {
      if (command == "open-a1") {
        window.loadDialog->answers.push_back(source);
        window.form->Otworz1->trigger();
        reference.OpenA1(QFile::encodeName(source).toStdString());
      } else if (command == "open-b2") {
        window.loadDialog->answers.push_back(plane);
        window.form->OtworzB21->trigger();
        reference.OpenB2(QFile::encodeName(plane).toStdString());
      } else if (command == "forward") {
        window.form->Dolustrowidy1->trigger();
        reference.Forward(quiet);
      } else if (command == "fill") {
        window.form->Uzupelnij1->trigger();
        reference.Fill(quiet);
      } else {
        window.form->Naekran1->trigger();
        reference.CheckView(quiet);
      }
    }
    EXPECT_TRUE(window.errorBox->texts.isEmpty());
    const Document& shown = window.form->document();
    EXPECT_EQ(Difference(shown.slotA2().bitmap, reference.slotA2().bitmap), "");
    EXPECT_EQ(Difference(shown.slotB1().bitmap, reference.slotB1().bitmap), "");
    EXPECT_EQ(Difference(shown.slotB2().bitmap, reference.slotB2().bitmap), "");
    // This guards against a trivial match: if both windows had left A2 white, the comparisons
    // above would pass without testing anything.
    EXPECT_FALSE(AllWhite(shown.slotA2().bitmap));
    EXPECT_EQ(shown.sceneParameters().mirrorKind, reference.sceneParameters().mirrorKind);
  }
}

// The values a progress bar showed each time it was painted.
class PaintedValues final : public QObject {
 public:
  // The filter is installed on construction and removed on destruction, so that no paint after the
  // watcher is gone reaches a destroyed object.
  explicit PaintedValues(QProgressBar& bar) : bar_(bar) { bar_.installEventFilter(this); }
  ~PaintedValues() override { bar_.removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The value is recorded when the paint event arrives, so the list holds what the bar showed
    // each time it was drawn, not just its final value.
    if (event->type() == QEvent::Paint) values.push_back(bar_.value());
    // Returning the base class's answer lets the paint go ahead normally.
    return QObject::eventFilter(watched, event);
  }
  std::vector<int> values;

 private:
  QProgressBar& bar_;
};

// A 25-row picture gives each pass 25 rows, so the bar's range must be 0 to 25.
TEST_F(CommandsTest, ProgressBarIsPaintedAtEveryRowAndEndsFull) {
  Open(form().Otworz1, WritePicture("source.bmp", Pattern(30, 25)));
  // Events from opening the picture are handled now, so that their paints are not counted as part
  // of the pass.
  QCoreApplication::processEvents();
  for (QAction* item : {form().Dolustrowidy1, form().Uzupelnij1, form().Naekran1}) {
    SCOPED_TRACE(item->objectName().toStdString());
    std::vector<int> painted;
    {
      PaintedValues watch(*form().ProgressBar1);
      item->trigger();  // runs to its end without returning to the event loop
      painted = watch.values;
    }
    // Every step was on screen before the next row began.
    for (int row = 1; row <= 25; ++row) {
      // Since the pass never returns to the event loop, every row value from 1 to 25 can appear in
      // the list only if the bar was repainted during the pass itself.
      EXPECT_NE(std::find(painted.begin(), painted.end(), row), painted.end()) << row;
    }
    EXPECT_EQ(form().ProgressBar1->minimum(), 0);
    EXPECT_EQ(form().ProgressBar1->maximum(), 25);
    EXPECT_EQ(form().ProgressBar1->value(), 25);
  }
}

// A zero-byte BMP is an empty picture: every slot becomes 0 x 0, and the commands still run.
TEST_F(CommandsTest, EmptyPictureEmptiesEverySlotAndCommandsStillRun) {
  // Opening a zero-byte BMP raises no error. Instead, every slot becomes 0 x 0.
  Open(form().Otworz1, WriteBytes("empty.bmp", QByteArray()));
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Bitmaps()[k].width(), 0);
    EXPECT_EQ(Bitmaps()[k].height(), 0);
    EXPECT_EQ(ImageSizes()[k], QSize(0, 0));
  }
  for (QAction* item : {form().Dolustrowidy1, form().Uzupelnij1, form().Naekran1}) {
    SCOPED_TRACE(item->objectName().toStdString());
    item->trigger();
    QCoreApplication::processEvents();
    // A range of 0 to 0 would make the bar an animated busy indicator; it shows empty instead.
    EXPECT_LT(form().ProgressBar1->minimum(), form().ProgressBar1->maximum());
    EXPECT_EQ(form().ProgressBar1->value(), 0);
  }
  EXPECT_TRUE(prompted_.errorBox->texts.isEmpty());
  // The whole form must still paint with empty slots.
  EXPECT_FALSE(form().grab().isNull());
}

TEST_F(CommandsTest, EachFaultingPixelShowsItsOwnBoxAndThePassGoesOn) {
  Open(form().Otworz1, WritePicture("small.bmp", Pattern(10, 8)));
  // A plane normal parallel to the z axis: every ray that reaches the plane faults. The plane
  // lies behind the camera, where the rays the sphere sends back meet it.
  form().Edit2->setText("0, 0, -10, 0, 0, 1, 12");

  // A reference Document with the same plane text runs the same forward pass on the same file. The
  // number of faults it reports is the number of error boxes the window must show.
  Document reference;
  reference.texts().plane = "0, 0, -10, 0, 0, 1, 12";
  reference.OpenA1(QFile::encodeName(prompted_.loadDialog->FileName()).toStdString());
  // The counter overrides only the fault callback; everything else keeps the plain observer's
  // behaviour.
  struct FaultCounter : PassObserver {
    void pixelFault(int, int, const FloatingPointFault&) override { ++faults; }
    int faults = 0;
  } expected;
  reference.Forward(expected);
  ASSERT_GT(expected.faults, 0);

  std::vector<int> progressWhileOpen;
  // Each time a box opens, the bar's value is recorded, which shows at which row the fault was
  // reported.
  prompted_.errorBox->onShow = [&] { progressWhileOpen.push_back(form().ProgressBar1->value()); };
  form().Dolustrowidy1->trigger();

  // One box per faulting pixel: the pass does not stop at the first fault or merge faults into one
  // box.
  ASSERT_EQ(prompted_.errorBox->texts.size(), expected.faults);
  for (const QString& text : prompted_.errorBox->texts) {
    EXPECT_EQ(text, "Invalid floating point operation.");
  }
  EXPECT_EQ(progressWhileOpen.front(), 1) << "the first box opens during the first row";
  // The 10 x 8 picture has 8 rows, so a value of 8 means the pass ran to its end despite the
  // faults.
  EXPECT_EQ(form().ProgressBar1->value(), 8) << "the pass went on to its end";
  EXPECT_EQ(Difference(document().slotA2().bitmap, reference.slotA2().bitmap), "");
}

TEST_F(CommandsTest, ImageControlsShowTheirSlotUnscaledInItsOwnColours) {
  Bitmap picture(6, 4);
  // TColor keeps red in its lowest byte, so 0x0000FF is red. In the same way, 0x123456 must show
  // as red 0x56, green 0x34 and blue 0x12.
  picture.setPixel(0, 0, 0x0000FF);  // red
  picture.setPixel(5, 0, 0x00FF00);  // green
  picture.setPixel(0, 3, 0xFF0000);  // blue
  picture.setPixel(5, 3, 0x123456);
  Open(form().Otworz1, WritePicture("colours.bmp", picture));
  auto* image = Image("Image1");
  // The control is as large as the picture, 6 x 4, with no scaling.
  ASSERT_EQ(image->size(), QSize(6, 4));
  const QImage shown = image->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(6, 4));
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(shown.pixelColor(5, 0), QColor(0, 255, 0));
  EXPECT_EQ(shown.pixelColor(0, 3), QColor(0, 0, 255));
  EXPECT_EQ(shown.pixelColor(5, 3), QColor(0x56, 0x34, 0x12));
  // A pixel never set shows white, as the new Bitmap's pixels are.
  EXPECT_EQ(shown.pixelColor(2, 2), QColor(255, 255, 255));
}

TEST_F(CommandsTest, RealDialogOffersTheLastChosenNameAgain) {
  const QString path = WritePicture("chosen.bmp", Pattern(4, 4));
  QWidget parent;
  QtImageFileDialog dialog(QtImageFileDialog::Purpose::Load, &parent, "LoadImageDialog");
  QFileDialog* shown = dialog.dialog();
  // Execute runs the dialog's own event loop and blocks, so the zero-delay timer is what picks the
  // file and accepts once that loop is running.
  QTimer::singleShot(0, shown, [shown, path] {
    shown->selectFile(path);
    QMetaObject::invokeMethod(shown, "accept");
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), path);

  QStringList offered;
  // The second run reads the name the dialog offers and then cancels. Cancelling must leave
  // FileName() at the earlier choice.
  QTimer::singleShot(0, shown, [shown, &offered] {
    offered = shown->selectedFiles();
    shown->reject();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(offered, QStringList{path});
  EXPECT_EQ(dialog.FileName(), path) << "cancelling keeps the name";
}

}  // namespace
}  // namespace lustrowidy::app
