// The studio window as the user reads it: stale panes and Export's reason while the fields do
// not give a working setup, the dialogs' folders, the help and quit keys of both windows, and
// the classic window's slots fitted after "Send to the classic window".
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "imaging/picture_file.h"
#include "main_window.h"
#include "picture_area.h"
#include "prompt_fakes.h"
#include "slot_image.h"
#include "studio_pane.h"
#include "studio_window.h"

namespace lustrowidy::app {
namespace {

using testing::PromptedForm;
using testing::RecordingErrorBox;
using testing::ScriptedFileDialog;

constexpr int kWaitMs = 30000;

class StudioViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    picture_ = folder_.filePath("picture.png");
    Bitmap picture(64, 48);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) picture.setPixel(x, y, (4 * x) | (5 * y) << 8 | 0x400000);
    }
    SavePictureToFile(picture, QFile::encodeName(picture_).toStdString());
    auto pictureDialog = std::make_unique<ScriptedFileDialog>();
    auto exportDialog = std::make_unique<ScriptedFileDialog>();
    auto box = std::make_unique<RecordingErrorBox>();
    exportDialog_ = exportDialog.get();
    box_ = box.get();
    studio_ = std::make_unique<StudioWindow>(
        *classic_.form,
        StudioPrompts{std::move(pictureDialog), std::move(exportDialog), std::move(box)});
    studio_->show();
    studio_->OpenPicture(picture_);
    WaitForPanes(0);
  }

  template <typename Control>
  Control* Find(const char* name) {
    auto* control = studio_->findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  void WaitForPanes(int shownBefore) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return studio_->panesShown() > shownBefore && !studio_->rendering(); }, kWaitMs));
  }
  void WaitForStale() {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !studio_->staleReason().isEmpty() && !studio_->rendering(); }, kWaitMs));
  }

  QTemporaryDir folder_;
  QString picture_;
  PromptedForm classic_;
  ScriptedFileDialog* exportDialog_ = nullptr;
  RecordingErrorBox* box_ = nullptr;
  std::unique_ptr<StudioWindow> studio_;
};

// A field that cannot be read, then a setup that cannot work: each time both panes are dimmed
// with the reason, and Export is disabled with it as its tooltip; a working setup undoes it.
TEST_F(StudioViewTest, StalePanesSayWhyAndExportWaits) {
  auto* exportButton = Find<QPushButton>("ExportButton");
  const QString help = exportButton->toolTip();
  ASSERT_TRUE(exportButton->isEnabled());
  ASSERT_TRUE(studio_->staleReason().isEmpty());

  struct Row {
    const char* field;
    const char* text;
  } const rows[] = {{"Diameter", "5,5cm?"}, {"EyeDistance", "5"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field);
    auto* field = Find<QLineEdit>(row.field);
    const QString good = field->text();
    field->setText(QString::fromLatin1(row.text));
    WaitForStale();
    const QString reason = studio_->staleReason();
    EXPECT_EQ(reason, studio_->setupMessage());
    for (const char* pane : {"PrintPane", "EyePane"}) {
      EXPECT_EQ(Find<StudioPane>(pane)->staleReason(), reason) << pane;
    }
    EXPECT_FALSE(exportButton->isEnabled());
    EXPECT_TRUE(exportButton->toolTip().contains(reason)) << exportButton->toolTip().toStdString();

    const int shown = studio_->panesShown();
    field->setText(good);
    WaitForPanes(shown);
    EXPECT_TRUE(studio_->staleReason().isEmpty());
    EXPECT_TRUE(Find<StudioPane>("EyePane")->staleReason().isEmpty());
    EXPECT_TRUE(exportButton->isEnabled());
    EXPECT_EQ(exportButton->toolTip(), help);
  }
}

// The setup's warnings show in the window as the batch tool gives them beside the print.
TEST_F(StudioViewTest, SetupWarningsShowInTheWindow) {
  const int shown = studio_->panesShown();
  Find<QLineEdit>("Diameter")->setText("8");  // under the least mirror one owns
  WaitForPanes(shown);
  EXPECT_TRUE(studio_->staleReason().isEmpty());
  EXPECT_TRUE(studio_->setupMessage().contains("8 mm")) << studio_->setupMessage().toStdString();
}

TEST_F(StudioViewTest, ExportDialogStartsInThePicturesFolder) {
  Find<QPushButton>("ExportButton")->click();  // no answer scripted: cancelled
  EXPECT_EQ(exportDialog_->executions, 1);
  EXPECT_EQ(QFileInfo(exportDialog_->startFolder()), QFileInfo(folder_.path()));
}

// The keys: F1 opens the studio's help, Ctrl+Q ends the program from either window.
TEST_F(StudioViewTest, HelpAndQuitKeysOfBothWindows) {
  TForm1& classic = *classic_.form;
  classic.show();
  StudioWindow& studio = classic.OpenStudio();
  auto* help = studio.findChild<QAction*>(QStringLiteral("StudioHowTo"));
  auto* quit = studio.findChild<QAction*>(QStringLiteral("StudioQuit"));
  ASSERT_NE(help, nullptr);
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

  // The help box is modal: it is read and closed as it opens.
  QString opened;
  QTimer::singleShot(0, [&opened] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      opened = box->objectName();
      box->close();
    }
  });
  help->trigger();
  EXPECT_EQ(opened, "StudioHelpBox");

  quit->trigger();
  EXPECT_FALSE(studio.isVisible());
  EXPECT_FALSE(classic.isVisible());

  // The classic window's quit closes the studio too.
  classic.show();
  StudioWindow& again = classic.OpenStudio();
  auto* classicQuit = classic.findChild<QAction*>(QStringLiteral("Quit1"));
  ASSERT_NE(classicQuit, nullptr);
  EXPECT_EQ(classicQuit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  classicQuit->trigger();
  EXPECT_FALSE(again.isVisible());
  EXPECT_FALSE(classic.isVisible());
}

// After "Send to the classic window" A1 shows whole in its box, not its white top-left corner,
// and the plane's and camera's texts have more room than designed.
TEST_F(StudioViewTest, SentPictureShowsWholeInTheClassicWindow) {
  Find<QLineEdit>("Dpi")->setText("40");
  Find<QPushButton>("SendToClassic")->click();
  ASSERT_TRUE(box_->texts.isEmpty()) << box_->texts.join('\n').toStdString();
  TForm1& form = *classic_.form;
  const QSize room = form.ScrollBox1->maximumViewportSize();
  const QSize shown = form.Image1->size();
  EXPECT_LT(form.ScrollBox1->zoom(), 1.0);
  EXPECT_TRUE(shown.width() <= room.width() && shown.height() <= room.height());
  EXPECT_TRUE(shown.width() >= room.width() - 1 || shown.height() >= room.height() - 1);
  EXPECT_GT(form.Edit2->width(), 177);
  EXPECT_EQ(form.Edit2->cursorPosition(), 0);
}

}  // namespace
}  // namespace lustrowidy::app
