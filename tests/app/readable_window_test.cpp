// The window made easier to read and use: tooltips, named picture areas, zoom and keys.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

#include "control_help.h"
#include "imaging/bitmap.h"
#include "imaging/picture_file.h"
#include "language.h"
#include "main_window.h"
#include "picture_area.h"
#include "prompt_fakes.h"
#include "qt_printers.h"
#include "slot_image.h"
#include "zoom_steps.h"

namespace lustrowidy::app {
namespace {

using testing::PromptedForm;
using testing::ScriptedFileDialog;

// Each test gets its own window with scripted dialogs and a recording error box; SetUp shows it
// and makes it active so that key clicks and window-wide shortcuts reach it.
class ReadableWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form().show();
    QApplication::setActiveWindow(&form());
    // An assertion in SetUp ends the test before its body runs if the window never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
  }

  TForm1& form() { return *prompted_.form; }

  // A picture whose pixel (x, y) has the colour x + 256 * y, opened into A1.
  void OpenCounting(int width, int height) {
    // Pixel (3, 2) gets 3 + 512 = 515, so each spot of the picture can be told apart by its
    // colour.
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, x + 256 * y);
    }
    ASSERT_TRUE(directory_.isValid());
    // Each call writes the same file name, so a second call overwrites the first picture.
    const QString path = directory_.filePath("counting.bmp");
    SavePictureToFile(bitmap, QFile::encodeName(path).toStdString());
    // The scripted load dialog returns this path at its next Execute; triggering the menu item
    // runs that dialog and loads the file.
    prompted_.loadDialog->answers.push_back(path);
    form().Otworz1->trigger();
    // An empty record means the open raised no error box.
    ASSERT_TRUE(prompted_.errorBox->texts.isEmpty());
  }

  QTemporaryDir directory_;
  PromptedForm prompted_;
};

TEST_F(ReadableWindowTest, EveryFieldCaptionAndButtonExplainsItsNumbers) {
  struct Row {
    QWidget* control;
    std::vector<const char*> phrases;  // what the explanation must say
  } const rows[] = {
      {form().Label3, {"ax, ay, az", "nx, ny, nz", "s1", "w górę"}},
      {form().Edit2, {"ax, ay, az", "s1: skala", "przecinkami"}},
      {form().Label2, {"ox, oy, oz", "gx, gy, gz", "3 × s2"}},
      {form().Edit3, {"3 × s2 pikseli", "Oś y świata wskazuje w górę", "przecinkami"}},
      {form().RadioButton2, {"kx, ky, kz", "kr"}},
      {form().Edit1, {"kx, ky, kz", "przecinkami"}},
      {form().RadioButton4, {"wx, wy, wz", "wr", "pionowo"}},
      {form().Edit4, {"wx, wy, wz", "przecinkami"}},
      {form().RadioButton3, {"sx, sy, sz", "tg α", "Stożek A"}},
      {form().RadioButton1, {"sx, sy, sz", "Stożek V"}},
      {form().Edit5, {"sx, sy, sz", "przecinkami"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control->objectName().toStdString());
    const QString tip = row.control->toolTip();
    // The tooltip is built from the explanation looked up by the control's object name, so the
    // phrases below check that lookup's text, not only its formatting.
    EXPECT_EQ(tip, ComposeToolTip(ControlExplanation(row.control->objectName())));
    for (const char* phrase : row.phrases) {
      // fromUtf8 is needed because the phrases hold Polish letters and the × sign.
      EXPECT_TRUE(tip.contains(QString::fromUtf8(phrase))) << phrase;
    }
  }
  // A caption shares its field's explanation; the field adds how to write the numbers.
  EXPECT_TRUE(form().Edit3->toolTip().startsWith(form().Label2->toolTip()));
}

TEST(ComposeToolTipTest, ExplanationThenWarningAsWrappingText) {
  const QString tip = ComposeToolTip("first line\nsecond <line>", "radius 0 & less");
  // Each line of the explanation becomes its own escaped paragraph and the warning comes last in
  // bold; with no warning, no bold paragraph is added.
  EXPECT_EQ(tip, "<p>first line</p><p>second &lt;line&gt;</p><p><b>radius 0 &amp; less</b></p>");
  EXPECT_EQ(ComposeToolTip("only"), "<p>only</p>");
}

TEST_F(ReadableWindowTest, EachPictureAreaShowsItsNameInItsCorner) {
  const struct {
    PictureArea* area;
    const char* name;
  } rows[] = {{form().ScrollBox1, "A1 · źródło"},
              {form().ScrollBox2, "A2 · widok aparatu"},
              {form().ScrollBox3, "B1 · surowa lustrowida"},
              {form().ScrollBox4, "B2 · uzupełniona lustrowida"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QLabel* tag = row.area->nameTag();
    EXPECT_EQ(tag->text(), QString::fromUtf8(row.name));
    EXPECT_TRUE(tag->isVisible());
    // Inside the visible part of the box, in its top-right corner, above the picture.
    const QRect viewport = row.area->viewport()->rect();
    EXPECT_TRUE(viewport.contains(tag->geometry())) << tag->geometry().x();
    // A left edge past the middle puts the tag in the right half.
    EXPECT_GT(tag->geometry().left(), viewport.width() / 2);
    EXPECT_EQ(tag->parentWidget(), row.area->viewport());
    EXPECT_FALSE(row.area->toolTip().isEmpty());
  }
}

// Rows trace the ladder: 0.8 lies between rungs, so in goes up to 1 and out down to 2/3; 32 is the
// top and 1/64 the bottom, where the step stays put.
TEST(ZoomStepsTest, LadderAndFit) {
  struct Row {
    double zoom;
    double in;
    double out;
  } const rows[] = {
      {1.0, 1.5, 2.0 / 3},
      {2.0, 3.0, 1.5},
      {0.8, 1.0, 2.0 / 3},
      {32.0, 32.0, 24.0},
      {1.0 / 64, 1.0 / 48, 1.0 / 64},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.zoom);
    EXPECT_DOUBLE_EQ(ZoomInStep(row.zoom), row.in);
    EXPECT_DOUBLE_EQ(ZoomOutStep(row.zoom), row.out);
  }
  // Fit takes the smaller ratio: 400 x 100 into 200 x 200 gives min(0.5, 2) = 0.5, and 10 x 20
  // gives min(20, 10) = 10; a huge width clamps to kMinimumZoom and an empty picture stays at 1.
  EXPECT_DOUBLE_EQ(FitZoom(QSize(400, 100), QSize(200, 200)), 0.5);
  EXPECT_DOUBLE_EQ(FitZoom(QSize(10, 20), QSize(200, 200)), 10.0);
  EXPECT_DOUBLE_EQ(FitZoom(QSize(100000, 1), QSize(10, 10)), kMinimumZoom);
  EXPECT_DOUBLE_EQ(FitZoom(QSize(0, 0), QSize(10, 10)), 1.0);
}

TEST_F(ReadableWindowTest, CtrlWheelZoomsAroundThePointer) {
  OpenCounting(320, 240);
  PictureArea* area = form().ScrollBox1;
  area->ZoomToActualSize();  // opened fitted; the wheel steps from 100 %
  QWidget* viewport = area->viewport();
  const QPointF pointer(100, 60);
  // An angleDelta of 240 is two wheel notches of 120 each.
  QWheelEvent wheel(pointer, viewport->mapToGlobal(pointer), QPoint(), QPoint(0, 240), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
  EXPECT_DOUBLE_EQ(area->zoom(), 2.0) << "two notches: 1 -> 1.5 -> 2";
  EXPECT_EQ(form().Image1->size(), QSize(640, 480));
  // Picture point (50, 30) was under the pointer and still is.
  EXPECT_EQ(area->horizontalScrollBar()->value(), 100);
  EXPECT_EQ(area->verticalScrollBar()->value(), 60);
  // Away from 100 % the tag adds the zoom in percent.
  EXPECT_EQ(area->nameTag()->text(), "A1 · źródło · 200 %");

  // Without Ctrl the wheel scrolls as before.
  QWheelEvent plain(pointer, viewport->mapToGlobal(pointer), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &plain);
  EXPECT_DOUBLE_EQ(area->zoom(), 2.0);
  EXPECT_GT(area->verticalScrollBar()->value(), 60);
}

TEST_F(ReadableWindowTest, ZoomedPixelsAreSharpSquaresOfTheirColour) {
  OpenCounting(8, 6);
  form().ScrollBox1->SetZoom(3.0, QPointF(0, 0));
  ASSERT_EQ(form().Image1->size(), QSize(24, 18));
  // grab paints the widget into a pixmap, so this reads what the screen would show.
  const QImage shown = form().Image1->grab().toImage();
  for (const QPoint picture : {QPoint(0, 0), QPoint(7, 5), QPoint(3, 2)}) {
    // Checking the first and last pixel of each 3 × 3 block shows no smoothing blends in a
    // neighbour; picture (7, 5) with (2, 2) lands on (23, 17), the image's last pixel.
    for (const QPoint within : {QPoint(0, 0), QPoint(2, 2)}) {
      const QPoint at = picture * 3 + within;
      SCOPED_TRACE(std::to_string(at.x()) + ", " + std::to_string(at.y()));
      // TColor x + 256 y is red x, green y.
      EXPECT_EQ(shown.pixelColor(at), QColor(picture.x(), picture.y(), 0));
    }
  }
}

TEST_F(ReadableWindowTest, ZoomKeysFitAndActualSize) {
  OpenCounting(320, 240);
  PictureArea* area = form().ScrollBox1;
  area->ZoomToActualSize();  // opened fitted; the keys step from 100 %
  const double otherZoom = form().ScrollBox2->zoom();
  QTest::mouseClick(form().Image1, Qt::LeftButton);  // a click on the picture focuses its box
  ASSERT_TRUE(area->hasFocus());
  // Ctrl+Plus steps 1 to 1.5; the two Ctrl+Minus below step 1.5 to 1, then 1 to 2/3.
  QTest::keyClick(area, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(area->zoom(), 1.5);
  QTest::keyClick(area, Qt::Key_Minus, Qt::ControlModifier);
  QTest::keyClick(area, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(area->zoom(), 2.0 / 3);

  QTest::keyClick(area, Qt::Key_0, Qt::ControlModifier);  // fit: the whole picture, no bars
  const QSize room = area->maximumViewportSize();
  EXPECT_LE(form().Image1->width(), room.width());
  EXPECT_LE(form().Image1->height(), room.height());
  // Fitting fills at least one side of the room, so the picture is neither cut nor smaller than it
  // needs to be.
  EXPECT_TRUE(form().Image1->width() == room.width() || form().Image1->height() == room.height());
  QCoreApplication::processEvents();  // the box lays its scroll bars out when it next can
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(area->verticalScrollBar()->isVisible());

  QTest::keyClick(area, Qt::Key_1, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(area->zoom(), 1.0);
  EXPECT_EQ(form().Image1->size(), QSize(320, 240));
  // At 100 % the tag shows the area's name alone.
  EXPECT_EQ(area->nameTag()->text(), "A1 · źródło");
  // Zoom is per area: the others stayed as they were.
  EXPECT_DOUBLE_EQ(form().ScrollBox2->zoom(), otherZoom);
}

// A picture of a new size opens whole in every box (fitted when larger than the box, at 100 %
// when not); the user's zoom survives another picture of the same size.
TEST_F(ReadableWindowTest, NewPicturesOpenWholeAndZoomSurvivesTheSameSize) {
  // 1000 x 800 is larger than any box, so every box fits it; the one-pixel margin allows for
  // rounding of the fitted size.
  OpenCounting(1000, 800);
  for (PictureArea* area :
       {form().ScrollBox1, form().ScrollBox2, form().ScrollBox3, form().ScrollBox4}) {
    SCOPED_TRACE(area->objectName().toStdString());
    const QSize room = area->maximumViewportSize();
    const QSize shown = area->image()->size();
    EXPECT_TRUE(shown.width() <= room.width() && shown.height() <= room.height());
    EXPECT_TRUE(shown.width() >= room.width() - 1 || shown.height() >= room.height() - 1);
  }
  // 100 x 80 is a new size and smaller than the box, so it opens at 100 %.
  OpenCounting(100, 80);
  EXPECT_DOUBLE_EQ(form().ScrollBox3->zoom(), 1.0);
  form().ScrollBox3->SetZoom(0.5, QPointF(0, 0));
  // Same size as before, so the 0.5 zoom set above is kept: 100 x 80 shows as 50 x 40.
  OpenCounting(100, 80);
  EXPECT_EQ(form().Image3->size(), QSize(50, 40));
}

// The keys shown in the menu trigger its commands; the quit key too.
TEST_F(ReadableWindowTest, KeysTriggerTheCommandsOfTheDesignedMenu) {
  struct Row {
    QKeyCombination keys;
    ScriptedFileDialog* dialog;
  } const rows[] = {
      {Qt::CTRL | Qt::Key_O, prompted_.loadDialog},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_O, prompted_.loadDialog},
      {Qt::CTRL | Qt::Key_S, prompted_.saveDialog},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_S, prompted_.saveDialog},
      {Qt::CTRL | Qt::ALT | Qt::Key_S, prompted_.saveDialog},
  };
  // No answers are scripted, so each dialog cancels at once; only its run count shows that the key
  // reached its command.
  for (const Row& row : rows) {
    SCOPED_TRACE(QKeySequence(row.keys).toString().toStdString());
    const int before = row.dialog->executions;
    // Keys go to the window, not a focused control, so they must work as window-wide shortcuts.
    QTest::keyClick(&form(), row.keys.key(), row.keys.keyboardModifiers());
    EXPECT_EQ(row.dialog->executions, before + 1);
  }
  ASSERT_EQ(form().ProgressBar1->value(), 0);
  QTest::keyClick(&form(), Qt::Key_F5);  // Do lustrowidy steps the bar over A1's 240 rows
  // The bar ends on 240, the row count of the picture opened in A1.
  EXPECT_EQ(form().ProgressBar1->value(), 240);

  QTest::keyClick(&form(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(form().isVisible()) << "Ctrl+Q closes the window";
}

TEST(EnglishMenuTest, ShowsTheKeysQuitAndHelp) {
  // The language is set before the window is built and Polish is restored right after, so later
  // tests start in Polish while this window keeps the English texts it was built with.
  UseLanguage(Language::English);
  PromptedForm window;
  UseLanguage(Language::Polish);
  TForm1& form = *window.form;
  EXPECT_EQ(form.Otworz1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(form.ZapiszB21->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(form.Dolustrowidy1->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_EQ(form.Naekran1->shortcut(), QKeySequence(Qt::Key_F7));
  // No key is bound twice: the designed items' window-wide shortcuts are not made here.
  EXPECT_TRUE(form.findChildren<QShortcut*>("Otworz1Keys").isEmpty());

  const QList<QAction*> fileItems = form.File1->actions();
  ASSERT_FALSE(fileItems.isEmpty());
  EXPECT_EQ(fileItems.back()->objectName(), "Quit1");
  EXPECT_EQ(fileItems.back()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  const QList<QAction*> menus = form.MainMenu1->actions();
  // Four top-level menus, with Help as the fourth.
  ASSERT_EQ(menus.size(), 4);
  EXPECT_EQ(menus[3]->text(), "&Help");
  const QList<QAction*> help = menus[3]->menu()->actions();
  ASSERT_EQ(help.size(), 2);
  EXPECT_EQ(help[0]->objectName(), "HowTo1");
  EXPECT_EQ(help[0]->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(help[1]->objectName(), "About1");
}

TEST_F(ReadableWindowTest, HelpBoxesOpenAndClose) {
  for (const char* item : {"HowTo1", "About1"}) {
    SCOPED_TRACE(item);
    QString shown;
    // The help boxes are modal, so trigger blocks in their event loop; this zero-delay timer fires
    // inside that loop, records the box's name and closes it so trigger can return. If no modal
    // box opens, the name stays empty and the check fails.
    QTimer::singleShot(0, [&shown] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        shown = box->objectName();
        box->close();
      }
    });
    form().findChild<QAction*>(item)->trigger();
    EXPECT_EQ(shown, item == std::string("HowTo1") ? "HowToBox" : "AboutBox");
  }
}

}  // namespace
}  // namespace lustrowidy::app
