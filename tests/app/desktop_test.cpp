// Desktop habits: pictures dropped on A1 or B2, the program's arguments, and the file dialog
// leaving nothing behind on the screen.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include "imaging/bitmap.h"
#include "imaging/picture_file.h"
#include "main_window.h"
#include "picture_area.h"
#include "prompt_fakes.h"
#include "qt_printers.h"
#include "slot_image.h"
#include "start_arguments.h"

namespace lustrowidy::app {
namespace {

using testing::PromptedForm;

// Each test starts from a shown form with its starting 320 x 240 picture, and the fake dialogs
// script no answers.
class DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory_.isValid());
    form().show();
  }

  TForm1& form() { return *prompted_.form; }

  QString WritePicture(const QString& name, int width, int height, TColor colour) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, colour);
    }
    const QString path = directory_.filePath(name);
    SavePictureToFile(bitmap, QFile::encodeName(path).toStdString());
    return path;
  }

  // Drags `data` over the area's visible part and drops it there, as a desktop does; returns
  // whether the area accepted the drag.
  bool Drop(PictureArea* area, const QMimeData& data) {
    // The drag events go to the viewport, the widget inside the scroll area that receives drops.
    QWidget* target = area->viewport();
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // The drop is sent only if the area accepts drops and accepted the enter event. Otherwise the
    // drag counts as refused.
    if (!area->acceptDrops() || !enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();  // the picture opens after the drop has been answered
    return drop.isAccepted();
  }

  // The caller owns the returned object; the tests hold it in a unique_ptr.
  static QMimeData* Files(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    // Each path becomes a local file URL, the form a desktop uses when files are dragged.
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
  }

  QTemporaryDir directory_;
  PromptedForm prompted_;
};

TEST_F(DropTest, APictureDroppedOnA1OrB2OpensThere) {
  const std::unique_ptr<QMimeData> source(Files({WritePicture("source.bmp", 40, 30, 0x0000FF)}));
  ASSERT_TRUE(Drop(form().ScrollBox1, *source));
  EXPECT_EQ(form().document().slotA1().bitmap.width(), 40);
  EXPECT_EQ(form().document().slotA1().bitmap.pixel(5, 5), 0x0000FF);
  // A drop on A1 acts like Otworz A1, so every slot takes the dropped picture's 40 x 30 size.
  EXPECT_EQ(form().document().slotB2().bitmap.width(), 40) << "as Otworz A1: every slot";

  const std::unique_ptr<QMimeData> plane(Files({WritePicture("plane.bmp", 20, 10, 0x00FF00)}));
  ASSERT_TRUE(Drop(form().ScrollBox4, *plane));
  EXPECT_EQ(form().document().slotB2().bitmap.pixel(5, 5), 0x00FF00);
  EXPECT_EQ(form().document().slotA1().bitmap.width(), 20) << "as Otworz B2: every slot";
  EXPECT_EQ(form().Image4->size(), QSize(20, 10));
  // No load dialog opened: the dropped file's path is used directly.
  EXPECT_EQ(prompted_.loadDialog->executions, 0);
  EXPECT_TRUE(prompted_.errorBox->texts.isEmpty());
}

// Refused: drops on A2 or B1, two files at once, a remote URL, and plain text, even text that
// holds a picture's path.
TEST_F(DropTest, OtherDragsAndAreasAreRefused) {
  const QString picture = WritePicture("picture.bmp", 4, 4, 0x123456);
  const std::unique_ptr<QMimeData> one(Files({picture}));
  EXPECT_FALSE(Drop(form().ScrollBox2, *one)) << "A2 takes no drops";
  EXPECT_FALSE(Drop(form().ScrollBox3, *one)) << "B1 takes no drops";
  const std::unique_ptr<QMimeData> two(Files({picture, picture}));
  EXPECT_FALSE(Drop(form().ScrollBox1, *two));
  QMimeData remote;
  remote.setUrls({QUrl("https://example.org/picture.bmp")});
  EXPECT_FALSE(Drop(form().ScrollBox1, remote));
  QMimeData text;
  text.setText(picture);
  EXPECT_FALSE(Drop(form().ScrollBox1, text));
  // 320 is the width of the starting picture, so none of the refused drags opened anything.
  EXPECT_EQ(form().document().slotA1().bitmap.width(), 320);
}

TEST_F(DropTest, AFileThatIsNoPictureIsReportedAsByOtworzA1) {
  QFile broken(directory_.filePath("broken.bmp"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("BX not a bitmap at all, just some bytes to fill the header ...........");
  broken.close();
  const std::unique_ptr<QMimeData> data(Files({broken.fileName()}));
  // The drag of a file path is accepted. The failure comes only when the file is read, and it is
  // shown in the same error box an open command would use.
  EXPECT_TRUE(Drop(form().ScrollBox1, *data));
  EXPECT_EQ(prompted_.errorBox->texts, QStringList{"Bitmap image is not valid."});
}

// "--" ends the options, so "--odd name.bmp" is read as a picture. The Qt option "-platform
// offscreen" is passed over before "--help". "--version" wins over a picture given before it,
// leaving the picture empty. Two pictures or an unknown option give Error.
TEST(StartArgumentsTest, PictureStudioAndErrors) {
  struct Row {
    QStringList arguments;
    StartArguments::Outcome outcome;
    QString picture;
    bool studio;
  } const rows[] = {
      {{}, StartArguments::Outcome::Run, "", false},
      {{"card.bmp"}, StartArguments::Outcome::Run, "card.bmp", false},
      {{"--", "--odd name.bmp"}, StartArguments::Outcome::Run, "--odd name.bmp", false},
      {{"--studio"}, StartArguments::Outcome::Run, "", true},
      {{"--studio", "card.bmp"}, StartArguments::Outcome::Run, "card.bmp", true},
      {{"a.bmp", "b.bmp"}, StartArguments::Outcome::Error, "", false},
      {{"--bogus"}, StartArguments::Outcome::Error, "", false},
      {{"--help"}, StartArguments::Outcome::Help, "", false},
      {{"-platform", "offscreen", "--help"}, StartArguments::Outcome::Help, "", false},
      {{"card.bmp", "--version"}, StartArguments::Outcome::Version, "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments.join(' ').toStdString());
    const StartArguments start = ParseStartArguments(row.arguments);
    EXPECT_EQ(start.outcome, row.outcome);
    EXPECT_EQ(start.picture, row.picture);
    EXPECT_EQ(start.studio, row.studio);
    // AsksOnlyForText must be true exactly for the Help and Version outcomes.
    EXPECT_EQ(AsksOnlyForText(row.arguments), row.outcome == StartArguments::Outcome::Help ||
                                                  row.outcome == StartArguments::Outcome::Version);
  }
  const QString help = ParseStartArguments({"--help"}).text;
  EXPECT_TRUE(help.contains("OBRAZ")) << help.toStdString();
  // "--studio", not "studio": the usage line holds the program's path, which may well say studio.
  EXPECT_FALSE(help.contains("--studio")) << "not offered before the studio exists";
  EXPECT_TRUE(ParseStartArguments({"--version"}).text.contains("0.1.0"));
  // The error text names the option that was not understood.
  EXPECT_TRUE(ParseStartArguments({"--bogus"}).text.contains("bogus"));
}

// Qt's own file dialog accepts a name typed while its completion list is open; the list must
// not stay on the screen afterwards, where it would swallow the next click.
TEST(FileDialogTest, CompletionListIsGoneOnceTheDialogCloses) {
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  // Opening each file for writing creates it empty; only the names matter for completion.
  for (const char* name : {"alpha.bmp", "alpine.bmp", "beta.bmp"}) {
    QFile file(directory.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QWidget parent;
  parent.show();
  QtImageFileDialog load(QtImageFileDialog::Purpose::Load, &parent, "LoadImageDialog");
  load.dialog()->setDirectory(directory.path());
  bool listWasOpen = false;
  // The timer fires inside the dialog's event loop, while Execute is still blocked waiting for the
  // dialog.
  QTimer::singleShot(0, [&] {
    QWindow* dialog = load.dialog()->windowHandle();
    ASSERT_NE(dialog, nullptr);
    // "alp" matches both alpha.bmp and alpine.bmp, so completion should offer a list.
    for (Qt::Key key : {Qt::Key_A, Qt::Key_L, Qt::Key_P}) QTest::keyClick(dialog, key);
    QWidget* list = QApplication::activePopupWidget();
    listWasOpen = list != nullptr;
    // The rest of the name goes to the open list, which passes it on to the name field.
    QWindow* typing = list != nullptr ? list->windowHandle() : dialog;
    for (Qt::Key key : {Qt::Key_H, Qt::Key_A, Qt::Key_Period, Qt::Key_B, Qt::Key_M, Qt::Key_P}) {
      QTest::keyClick(typing, key);
    }
    QTest::keyClick(typing, Qt::Key_Return);
  });
  ASSERT_TRUE(load.Execute());
  EXPECT_EQ(QFileInfo(load.FileName()).fileName(), "alpha.bmp");
  EXPECT_TRUE(listWasOpen) << "the test typed no name the list could complete";
  // After the dialog closes, no popup may be left, and no completer's list may remain visible.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  for (QCompleter* completer : load.dialog()->findChildren<QCompleter*>()) {
    EXPECT_FALSE(completer->popup()->isVisible());
  }
}

}  // namespace
}  // namespace lustrowidy::app
