// The window as designed: caption, size, controls, anchors, tab order, font, menu, dialogs.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main_window.h"
#include "prompt_fakes.h"
#include "qt_printers.h"
#include "slot_image.h"
#include "window_layout.h"

namespace lustrowidy::app {
namespace {

using testing::PromptedForm;

// Each test gets a fresh PromptedForm, so no test sees another's clicks, resizes or checked
// buttons; form() and client() only reach into it.
class WindowDesignTest : public ::testing::Test {
 protected:
  // The window is shown first because the later isVisible checks, the laid-out geometry and the
  // focus chain are only meaningful on a shown window; without a central widget every position
  // check would be meaningless, so the test stops there.
  void SetUp() override {
    form().show();
    ASSERT_TRUE(form().centralWidget() != nullptr);
  }

  TForm1& form() { return *prompted_.form; }
  // The central widget is the parent every designed control must have, and the origin of the
  // design's coordinates.
  QWidget* client() { return form().centralWidget(); }

  // Searches every descendant of the window by object name; a missing name is recorded as a
  // failure but null is still returned, so a caller that goes on to use the control needs its own
  // ASSERT.
  template <typename Control>
  Control* Find(const char* name) {
    auto* control = form().findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  PromptedForm prompted_;
};

// One designed control: its object name, its rectangle in client coordinates at the design's 728 x
// 616 size, and its text.
struct DesignRow {
  const char* name;
  QRect geometry;
  const char* text;  // caption or initial text; nullptr where the control has none
};

// The window's design, written out independently of the table the window is built from.
const std::vector<DesignRow> kDesign{
    {"ProgressBar1", QRect(8, 4, 561, 9), nullptr},
    {"Label3", QRect(8, 20, 191, 14), "Lustrowida (ax, ay, az, nx, ny, nz, s1)"},
    {"Edit2", QRect(8, 36, 177, 21), "0, 0, 0, 0, -1, 0, 12"},
    {"Label2", QRect(8, 60, 222, 14), "Aparat projekcyjny (ox, oy, oz, gx, gy, gz, s2)"},
    {"Edit3", QRect(8, 76, 177, 21), "0, 4, -4, 0, 0, 0, 120"},
    {"RadioButton4", QRect(240, 17, 154, 17), "Walec (wx, wy, wz, wr)"},
    {"RadioButton2", QRect(240, 40, 154, 17), "Kula (kx, ky, kz, kr)"},
    {"RadioButton3", QRect(240, 64, 154, 17), "Stożek A (sx, sy, sz, tg α)"},
    {"RadioButton1", QRect(240, 88, 154, 17), "Stożek V (sx, sy, sz, tg α)"},
    {"Edit4", QRect(400, 14, 153, 21), "0, 0, 0, 2"},
    {"Edit1", QRect(400, 38, 153, 21), "0, 0, 0, 2"},
    {"Edit5", QRect(400, 62, 153, 21), "0, 4, 0, 1"},
    {"ScrollBox1", QRect(0, 128, 273, 273), nullptr},
    {"ScrollBox2", QRect(0, 408, 273, 201), nullptr},
    {"ScrollBox3", QRect(280, 128, 441, 273), nullptr},
    {"ScrollBox4", QRect(280, 408, 441, 201), nullptr},
};

// Only labels, line edits and radio buttons carry a text here; any other kind reads as an empty
// string, so a row giving text for another kind would fail.
QString TextOf(QWidget* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
  if (auto* radio = qobject_cast<QRadioButton*>(control)) return radio->text();
  return {};
}

TEST_F(WindowDesignTest, CaptionAndClientSize) {
  EXPECT_EQ(form().windowTitle(), "Lustrowidy");
  EXPECT_EQ(form().objectName(), "Form1");
  EXPECT_EQ(client()->size(), QSize(728, 616));
  EXPECT_EQ(form().menuBar(), form().MainMenu1);
  // Sizeable: no fixed size, so the user can resize.
  EXPECT_NE(form().minimumSize(), form().maximumSize());
}

// The parent check matters because geometry() is relative to the parent, so a control placed
// elsewhere could match its numbers by chance.
TEST_F(WindowDesignTest, ControlsArePlacedAsDesignedWithTheirTexts) {
  for (const DesignRow& row : kDesign) {
    SCOPED_TRACE(row.name);
    auto* control = Find<QWidget>(row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), client());
    EXPECT_EQ(control->geometry(), row.geometry);
    EXPECT_TRUE(control->isVisible());
    if (row.text != nullptr) {
      EXPECT_EQ(TextOf(control), QString::fromUtf8(row.text));
    }
  }
}

// Each slot image sits at the origin of its own scroll box and starts as a 320 x 240 white 24-bit
// picture.
TEST_F(WindowDesignTest, InitialStateOfSlotsSelectionAndProgress) {
  const char* const images[] = {"Image1", "Image2", "Image3", "Image4"};
  const char* const boxes[] = {"ScrollBox1", "ScrollBox2", "ScrollBox3", "ScrollBox4"};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(images[k]);
    auto* image = Find<SlotImage>(images[k]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Find<QScrollArea>(boxes[k])->widget(), image);
    EXPECT_EQ(image->pos(), QPoint(0, 0));
    EXPECT_EQ(image->size(), QSize(320, 240));
    const Bitmap& bitmap = image->slot().bitmap;
    ASSERT_EQ(bitmap.width(), 320);
    ASSERT_EQ(bitmap.height(), 240);
    EXPECT_EQ(bitmap.pixelFormat(), PixelFormat::pf24bit);
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        // At the first pixel that is not white the test records one failure and returns, instead
        // of one failure per pixel of 76800; the checks after the loop are then not run.
        if (bitmap.pixel(x, y) != clWhite) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is not white";
          return;
        }
      }
    }
  }
  // The sphere's button is the one checked at start.
  EXPECT_FALSE(Find<QRadioButton>("RadioButton1")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>("RadioButton2")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>("RadioButton3")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>("RadioButton4")->isChecked());
  auto* progress = Find<QProgressBar>("ProgressBar1");
  EXPECT_EQ(progress->minimum(), 0);
  EXPECT_EQ(progress->maximum(), 100);
  EXPECT_EQ(progress->value(), 0);
  EXPECT_FALSE(progress->isTextVisible());
}

// Clicking each of the four in turn must leave only that one checked, which proves they act as a
// single exclusive group.
TEST_F(WindowDesignTest, RadioButtonsFormOneGroup) {
  const char* const names[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"};
  for (const char* picked : names) {
    SCOPED_TRACE(picked);
    Find<QRadioButton>(picked)->click();
    for (const char* name : names) {
      EXPECT_EQ(Find<QRadioButton>(name)->isChecked(), std::string(name) == picked) << name;
    }
  }
}

// Growing by 100 x 50 gives a client of 828 x 666: boxes anchored right gain 100 in width
// (ScrollBox3 441 to 541), boxes anchored bottom gain 50 in height (ScrollBox2 201 to 251), and
// ScrollBox1 keeps its designed rectangle.
TEST_F(WindowDesignTest, AnchoredScrollBoxesFollowTheWindowEdges) {
  form().resize(form().width() + 100, form().height() + 50);
  ASSERT_EQ(client()->size(), QSize(828, 666));
  EXPECT_EQ(Find<QWidget>("ScrollBox1")->geometry(), QRect(0, 128, 273, 273));
  EXPECT_EQ(Find<QWidget>("ScrollBox2")->geometry(), QRect(0, 408, 273, 251));
  EXPECT_EQ(Find<QWidget>("ScrollBox3")->geometry(), QRect(280, 128, 541, 273));
  EXPECT_EQ(Find<QWidget>("ScrollBox4")->geometry(), QRect(280, 408, 541, 251));
  // The parameter texts share the extra width (100 pixels): half to the plane's and the
  // camera's, half to the mirrors', which move right with the mirror buttons.
  EXPECT_EQ(Find<QWidget>("Edit2")->geometry(), QRect(8, 36, 177 + 50, 21));
  EXPECT_EQ(Find<QWidget>("Edit3")->geometry(), QRect(8, 76, 177 + 50, 21));
  // The mirror buttons take the mirrors' half of the extra width as a move, keeping their width of
  // 154.
  EXPECT_EQ(Find<QWidget>("RadioButton4")->geometry(), QRect(240 + 50, 17, 154, 17));
  EXPECT_EQ(Find<QWidget>("Edit5")->geometry(), QRect(400 + 50, 62, 153 + 50, 21));

  // Shrinking below the design narrows the stretched boxes down to nothing, never below.
  form().resize(form().width() - 700, form().height() - 500);
  // After shrinking by 700 x 500 the client is 128 x 166, so ScrollBox4's right edge would fall
  // left of its anchored left edge at 280; its corner stays put and its width stays at zero or
  // more, as does ScrollBox2's height.
  EXPECT_EQ(Find<QWidget>("ScrollBox4")->geometry().topLeft(), QPoint(280, 408));
  EXPECT_GE(Find<QWidget>("ScrollBox4")->width(), 0);
  EXPECT_GE(Find<QWidget>("ScrollBox2")->height(), 0);
  EXPECT_EQ(Find<QWidget>("ScrollBox1")->geometry(), QRect(0, 128, 273, 273));
}

// The design client is 728 x 616 and the grown one is 5 wider and 7 taller: a right edge alone
// moves the rectangle (x 10 to 15), left and right together stretch it (width 30 to 35), and the
// bottom does the same vertically with 7.
TEST(AnchoredGeometryTest, EachCombinationOfEdges) {
  const QRect design(10, 20, 30, 40);
  const QSize grown(728 + 5, 616 + 7);
  struct Row {
    const char* name;
    unsigned anchors;
    QRect expected;
  } const rows[] = {
      {"left top", akLeft | akTop, QRect(10, 20, 30, 40)},
      {"left right", akLeft | akTop | akRight, QRect(10, 20, 35, 40)},
      {"right only", akTop | akRight, QRect(15, 20, 30, 40)},
      {"top bottom", akLeft | akTop | akBottom, QRect(10, 20, 30, 47)},
      {"bottom only", akLeft | akBottom, QRect(10, 27, 30, 40)},
      {"all four", akLeft | akTop | akRight | akBottom, QRect(10, 20, 35, 47)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AnchoredGeometry(design, row.anchors, grown), row.expected);
  }
  // A client 128 narrower with left and right anchors would give a width of 30 - 128 = -98; it is
  // held at 0.
  EXPECT_EQ(AnchoredGeometry(design, akLeft | akRight, QSize(600, 616)), QRect(10, 20, 0, 40));
}

// The controls that Tab reaches, in the design's tab order (the progress bar takes no focus).
TEST_F(WindowDesignTest, TabOrderFollowsTheDesign) {
  // The progress bar is missing from this list because it takes no focus, as the last check
  // confirms.
  const std::vector<QString> expected{"ScrollBox1",   "ScrollBox2",   "ScrollBox3", "ScrollBox4",
                                      "Edit1",        "Edit2",        "Edit3",      "Edit4",
                                      "RadioButton2", "RadioButton3", "Edit5",      "RadioButton4",
                                      "RadioButton1"};
  std::vector<QString> chain;
  QWidget* start = Find<QWidget>("ScrollBox1");
  QWidget* widget = start;
  // Walks the focus chain from ScrollBox1, keeping only direct children of the client that accept
  // Tab; it stops on returning to the start, or after 64 entries so a chain that never closes
  // cannot loop for ever.
  do {
    if (widget->parentWidget() == client() && (widget->focusPolicy() & Qt::TabFocus) != 0) {
      chain.push_back(widget->objectName());
    }
    widget = widget->nextInFocusChain();
  } while (widget != start && chain.size() < 64);
  EXPECT_EQ(chain, expected);
  EXPECT_EQ(Find<QWidget>("ProgressBar1")->focusPolicy(), Qt::NoFocus);
}

// The pixel size, not the point size, is fixed at 11, so the result does not depend on the
// screen's resolution.
TEST_F(WindowDesignTest, FontIsANarrowSansAtElevenPixels) {
  const QFont font = client()->font();
  EXPECT_EQ(font.pixelSize(), 11);
  const QString family = QFontInfo(font).family();
  // The family depends on the fonts installed on the machine, so any of these three is accepted.
  EXPECT_TRUE(family == "MS Sans Serif" || family == "Liberation Sans" ||
              family.startsWith("DejaVu Sans"))
      << family.toStdString();
  EXPECT_EQ(QApplication::font().pixelSize(), 11) << "menus share the window's font";
  const QFontMetrics metrics(font);
  // These letters appear in the captions (Stożek, tg α), so the font must contain both.
  for (char32_t letter : {U'ż', U'α'}) EXPECT_TRUE(metrics.inFontUcs4(letter));
}

// Each caption's preferred size must fit within the designed size, so no text is clipped.
TEST_F(WindowDesignTest, EveryCaptionFitsItsControl) {
  for (const char* name : {"Label2", "Label3"}) {
    SCOPED_TRACE(name);
    auto* label = Find<QLabel>(name);
    EXPECT_LE(label->sizeHint().width(), label->width());
    EXPECT_LE(label->sizeHint().height(), label->height());
  }
  for (const char* name : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"}) {
    SCOPED_TRACE(name);
    auto* radio = Find<QRadioButton>(name);
    // The hint's width is indicator, spacing and caption; its height adds a focus margin that
    // the design's 17 pixels leave out, so the height is checked on indicator and text.
    EXPECT_LE(radio->sizeHint().width(), radio->width());
    // The indicator and the text line are checked separately against the 17 pixels, since the size
    // hint's height includes the focus margin.
    EXPECT_LE(radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, radio),
              radio->height());
    EXPECT_LE(QFontMetrics(radio->font()).height(), radio->height());
  }
  for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"}) {
    SCOPED_TRACE(name);
    auto* edit = Find<QLineEdit>(name);
    const QFontMetrics metrics(edit->font());
    // Each edit's initial text must leave at least 4 pixels of height and 8 of width beyond its
    // own size.
    EXPECT_LE(metrics.height(), edit->height() - 4);
    EXPECT_LE(metrics.horizontalAdvance(edit->text()), edit->width() - 8);
  }
}

// The designed menus come first, their items unchanged and in order; the additions (Quit, the
// studio, the help) follow them. Every command shows its keys.
TEST_F(WindowDesignTest, DesignedMenusComeFirstAndAdditionsFollow) {
  // Expected menu entries; an empty name with no caption stands for the separator added before
  // Quit, which has no object name.
  struct Item {
    const char* name;
    const char* caption;  // nullptr for a separator
  };
  struct Menu {
    const char* name;
    const char* caption;
    std::vector<Item> items;
  };
  const std::vector<Menu> expected{
      {"File1",
       "Plik",
       {{"Otworz1", "Otworz A1"},
        {"OtworzB21", "Otworz B2"},
        {"N1", nullptr},
        {"Zapisz1", "Zapisz A2"},
        {"ZapiszB11", "Zapisz B1"},
        {"ZapiszB21", "Zapisz B2"},
        // additions
        {"", nullptr},
        {"Quit1", "Zakończ"}}},
      {"Transformuj1",
       "Transformuj",
       {{"Dolustrowidy1", "Do lustrowidy"},
        {"Uzupelnij1", "Uzupelnij"},
        {"Naekran1", "Sprawdz widok"}}},
      // additions
      {"Studio1", "Studio", {{"StudioWydruku1", "Studio wydruku..."}}},
      {"Help1", "Pomoc", {{"HowTo1", "Jak używać"}, {"About1", "O programie"}}},
  };
  // Menus and their items are compared by position, so an item moved, added or removed fails on
  // the count or on the name at that position.
  const QList<QAction*> menus = form().MainMenu1->actions();
  ASSERT_EQ(static_cast<std::size_t>(menus.size()), expected.size());
  for (std::size_t m = 0; m < expected.size(); ++m) {
    const Menu& want = expected[m];
    SCOPED_TRACE(want.name);
    const QAction* menu = menus[static_cast<qsizetype>(m)];
    ASSERT_NE(menu->menu(), nullptr);
    EXPECT_EQ(menu->menu()->objectName(), want.name);
    EXPECT_EQ(menu->text(), want.caption);
    const QList<QAction*> items = menu->menu()->actions();
    ASSERT_EQ(static_cast<std::size_t>(items.size()), want.items.size());
    for (std::size_t k = 0; k < want.items.size(); ++k) {
      const Item& item = want.items[k];
      const QAction* action = items[static_cast<qsizetype>(k)];
      SCOPED_TRACE(item.name);
      EXPECT_EQ(action->objectName(), item.name);
      EXPECT_EQ(action->isSeparator(), item.caption == nullptr);
      if (item.caption == nullptr) continue;
      EXPECT_EQ(action->text(), item.caption);
      // A caption with '&' would show an underlined letter and no longer read as designed.
      EXPECT_FALSE(action->text().contains('&')) << "no accelerator letters";
      // About is the one item with no shortcut; every other command must have one.
      if (action->objectName() != "About1") {
        EXPECT_FALSE(action->shortcut().isEmpty());
      }
    }
  }
}

// Both dialogs are built on one parent and are only inspected, never shown.
TEST(ImageFileDialogTest, LoadAndSaveDialogSettings) {
  QWidget parent;
  QtImageFileDialog load(QtImageFileDialog::Purpose::Load, &parent, "LoadImageDialog");
  QtImageFileDialog save(QtImageFileDialog::Purpose::Save, &parent, "SaveImageDialog");
  EXPECT_EQ(load.dialog()->windowTitle(), "Load image");
  EXPECT_EQ(save.dialog()->windowTitle(), "Save image");
  const QStringList formats = {"Windows Bitmap (*.bmp)", "PNG image (*.png)",
                               "JPEG image (*.jpg *.jpeg)", "TIFF image (*.tif *.tiff)",
                               "WebP image (*.webp)"};
  // Loading offers one filter for all picture types before the single formats; saving offers only
  // the single formats, so a saved file always has one chosen type.
  EXPECT_EQ(load.dialog()->nameFilters(),
            QStringList{"Pictures (*.bmp *.png *.jpg *.jpeg *.tif *.tiff *.webp)"} + formats);
  EXPECT_EQ(save.dialog()->nameFilters(), formats);
  // Both dialogs start with bmp as the extension added to a name typed without one.
  for (QFileDialog* dialog : {load.dialog(), save.dialog()}) {
    SCOPED_TRACE(dialog->objectName().toStdString());
    EXPECT_EQ(dialog->defaultSuffix(), "bmp");
    EXPECT_TRUE(dialog->isSizeGripEnabled());
  }
  // Choosing a format makes it the extension of a name typed without one.
  emit save.dialog()->filterSelected("JPEG image (*.jpg *.jpeg)");
  EXPECT_EQ(save.dialog()->defaultSuffix(), "jpg");
  EXPECT_EQ(load.dialog()->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(load.dialog()->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(save.dialog()->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_FALSE(save.dialog()->testOption(QFileDialog::DontConfirmOverwrite));
  // No file name is reported before the dialog has been used.
  EXPECT_TRUE(load.FileName().isEmpty());
}

}  // namespace
}  // namespace lustrowidy::app
