// The studio window's wiring: a change re-renders the panes off the window's thread, a setup
// that cannot work says so in the window, export writes the print and its report, the view goes
// to the classic window, and the studio opens from the menu and from the command line.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "imaging/picture_file.h"
#include "language.h"
#include "live_panes.h"
#include "main_window.h"
#include "prompt_fakes.h"
#include "start_windows.h"
#include "studio/print_plan.h"
#include "studio/studio_error.h"
#include "studio_pane.h"
#include "studio_window.h"
#include "studio_words.h"

namespace lustrowidy::app {
namespace {

using testing::PromptedForm;
using testing::RecordingErrorBox;
using testing::ScriptedFileDialog;

constexpr int kWaitMs = 30000;

// A 64 x 48 picture with a gradient in every channel, so every view of it differs.
Bitmap Gradient() {
  Bitmap picture(64, 48);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      std::uint8_t* pixel = picture.row(y) + 3 * x;
      pixel[0] = static_cast<std::uint8_t>(4 * x);
      pixel[1] = static_cast<std::uint8_t>(5 * y);
      pixel[2] = static_cast<std::uint8_t>(2 * (x + y));
    }
  }
  return picture;
}

class StudioWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    picture_ = folder_.filePath("picture.png");
    SavePictureToFile(Gradient(), QFile::encodeName(picture_).toStdString());
    auto pictureDialog = std::make_unique<ScriptedFileDialog>();
    auto exportDialog = std::make_unique<ScriptedFileDialog>();
    auto box = std::make_unique<RecordingErrorBox>();
    pictureDialog_ = pictureDialog.get();
    exportDialog_ = exportDialog.get();
    box_ = box.get();
    studio_ = std::make_unique<StudioWindow>(
        *classic_.form,
        StudioPrompts{std::move(pictureDialog), std::move(exportDialog), std::move(box)});
    studio_->show();
  }

  template <typename Control>
  Control* Find(const char* name) {
    auto* control = studio_->findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  // Opens the picture through the Choose button and waits for its first panes.
  void ChoosePicture() {
    pictureDialog_->answers.push_back(picture_);
    Find<QPushButton>("ChoosePicture")->click();
    WaitForPanes(0);
  }

  void WaitForPanes(int shownBefore) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return studio_->panesShown() > shownBefore && !studio_->rendering(); }, kWaitMs));
  }

  void WaitForExport() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !studio_->exporting(); }, kWaitMs));
  }

  QTemporaryDir folder_;
  QString picture_;
  PromptedForm classic_;
  ScriptedFileDialog* pictureDialog_ = nullptr;
  ScriptedFileDialog* exportDialog_ = nullptr;
  RecordingErrorBox* box_ = nullptr;
  std::unique_ptr<StudioWindow> studio_;
};

// A picture read by its content whatever its name, and a JPEG cut short shown with its warning
// under the setup until a picture without one replaces it.
TEST_F(StudioWindowTest, APictureCutShortOpensWithItsWarning) {
  const std::string whole = QFile::encodeName(folder_.filePath("whole.jpg")).toStdString();
  SavePictureToFile(Gradient(), whole);
  QFile file(QString::fromStdString(whole));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const QString cut = folder_.filePath("cut.png");  // JPEG content
  QFile cutFile(cut);
  ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
  cutFile.write(bytes.left(bytes.size() / 2));
  cutFile.close();

  pictureDialog_->answers.push_back(cut);
  Find<QPushButton>("ChoosePicture")->click();
  WaitForPanes(0);
  EXPECT_TRUE(box_->texts.isEmpty()) << box_->texts.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(studio_->setupMessage(),
            "Plik " + cut + " jest ucięty: brakująca część obrazu jest szara.");
  const int shown = studio_->panesShown();
  pictureDialog_->answers.push_back(picture_);
  Find<QPushButton>("ChoosePicture")->click();
  WaitForPanes(shown);
  EXPECT_EQ(studio_->setupMessage(), QString());
}

TEST_F(StudioWindowTest, AChangeRendersBothPanesAgain) {
  EXPECT_EQ(studio_->windowTitle(), "Lustrowidy Studio");
  ChoosePicture();
  EXPECT_EQ(Find<QLineEdit>("PictureName")->text(), "picture.png");
  auto* printPane = Find<StudioPane>("PrintPane");
  auto* eyePane = Find<StudioPane>("EyePane");
  ASSERT_FALSE(printPane->image().isNull());
  const QImage print = printPane->image();
  const QImage eye = eyePane->image();
  const int paintsBefore = eyePane->imagePaints();

  const int shown = studio_->panesShown();
  Find<QLineEdit>("EyeHeight")->setText("250");
  WaitForPanes(shown);
  EXPECT_NE(printPane->image(), print);
  EXPECT_NE(eyePane->image(), eye);
  EXPECT_GT(eyePane->imagePaints(), paintsBefore) << "painted, not only stored";
  EXPECT_TRUE(studio_->setupMessage().isEmpty());
  EXPECT_TRUE(box_->texts.isEmpty());
}

// Requests made faster than renders finish: only the newest is delivered.
TEST(LivePanesTest, OnlyTheNewestRequestIsDelivered) {
  const auto source = std::make_shared<const StudioSource>(Gradient());
  LivePanes live;
  std::vector<double> delivered;
  live.delivered = [&](const LivePanes::Outcome& outcome) {
    ASSERT_NE(outcome.panes, nullptr) << outcome.failure.toStdString();
    delivered.push_back(outcome.panes->plan.setup.viewer.heightMm);
  };
  PrintSetup setup = DefaultSetup(StudioMirror::Cylinder);
  for (const double height : {300.0, 280.0, 260.0}) {
    setup.viewer.heightMm = height;
    live.Render({setup, source, QSize(300, 300), QSize(200, 150)});
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !live.busy(); }, kWaitMs));
  QTest::qWait(50);  // time for a stale render to be delivered, were it not dropped
  EXPECT_EQ(delivered, std::vector<double>{260.0});
}

TEST_F(StudioWindowTest, ASetupThatCannotWorkSaysSoInTheWindow) {
  ChoosePicture();
  const QImage eye = Find<StudioPane>("EyePane")->image();
  // Typed one key at a time, as a user would: no box for any of them.
  auto* distance = Find<QLineEdit>("EyeDistance");
  distance->clear();
  QTest::keyClicks(distance, "1x");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !studio_->rendering(); }, kWaitMs));
  EXPECT_TRUE(studio_->setupMessage().contains("Oko: odległość"))
      << studio_->setupMessage().toStdString();
  // The eye inside the tube: the engine's refusal, in the window.
  distance->setText("10");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !studio_->rendering() && !studio_->setupMessage().contains("'1x'"); }, kWaitMs));
  EXPECT_TRUE(studio_->setupMessage().startsWith("Oko jest tuż nad walcem"))
      << studio_->setupMessage().toStdString();
  EXPECT_EQ(Find<StudioPane>("EyePane")->image(), eye) << "the last good panes stay";
  EXPECT_TRUE(box_->texts.isEmpty());
  // Mended: the message goes.
  const int shown = studio_->panesShown();
  distance->setText("400");
  WaitForPanes(shown);
  EXPECT_TRUE(studio_->setupMessage().isEmpty());
}

// The engine's messages carry their values; the window says them in its language and names
// the settings by its labels, the computed change included. The Polish window reads a decimal
// comma; the English one refuses it, saying how to write it.
TEST_F(StudioWindowTest, SetupMessagesNameTheWindowsFields) {
  ChoosePicture();
  auto* mirror = Find<QComboBox>("MirrorKind");
  mirror->setCurrentIndex(mirror->findData(static_cast<int>(StudioMirror::ConeApexUp)));
  Find<QLineEdit>("EyeDistance")->setText("400");
  Find<QLineEdit>("EyeHeight")->setText("300");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !studio_->rendering() && !studio_->setupMessage().isEmpty(); }, kWaitMs));
  const QString noFit = studio_->setupMessage();
  EXPECT_TRUE(noFit.startsWith("Na kartce A4 nie mieści się żaden obraz")) << noFit.toStdString();
  EXPECT_TRUE(noFit.contains("nie pomieści jej żadna kartka do A0")) << noFit.toStdString();
  EXPECT_TRUE(noFit.contains("(„Oko: wysokość” ")) << noFit.toStdString();
  EXPECT_FALSE(noFit.contains("--")) << noFit.toStdString();
  Find<QLineEdit>("Diameter")->setText("5,5cm");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !studio_->rendering() && studio_->setupMessage() != noFit; }, kWaitMs));
  EXPECT_EQ(studio_->ReadSetup().mirror.diameterMm, 55.0);
  EXPECT_FALSE(studio_->setupMessage().contains("5,5cm")) << studio_->setupMessage().toStdString();
  EXPECT_TRUE(box_->texts.isEmpty());
}

TEST_F(StudioWindowTest, TheEnglishWindowRefusesADecimalCommaInItsOwnWords) {
  UseLanguage(Language::English);
  struct BackToPolish {
    ~BackToPolish() { UseLanguage(Language::Polish); }
  } backToPolish;
  StudioWindow english(*classic_.form, StudioPrompts{std::make_unique<ScriptedFileDialog>(),
                                                     std::make_unique<ScriptedFileDialog>(),
                                                     std::make_unique<RecordingErrorBox>()});
  english.findChild<QLineEdit*>("Diameter")->setText("5,5cm");
  try {
    english.ReadSetup();
    ADD_FAILURE() << "a decimal comma read by the English window";
  } catch (const StudioError& refused) {
    EXPECT_EQ(WindowFailure(refused),
              "\"Diameter\": '5,5cm' is not a length: write 5.5cm (decimals take a point, not "
              "a comma)");
  }
}

TEST_F(StudioWindowTest, ExportWritesThePrintAtItsSizeAndTheReportBeside) {
  ChoosePicture();
  // The print is made from the picture the panes show, not from its file read again.
  ASSERT_TRUE(QFile::remove(picture_));
  Find<QLineEdit>("Margin")->setText("0");
  Find<QLineEdit>("Dpi")->setText("50.8");  // 2 pixels a millimetre
  const QString print = folder_.filePath("print.png");
  exportDialog_->answers.push_back(print);
  Find<QPushButton>("ExportButton")->click();
  WaitForExport();
  ASSERT_TRUE(box_->texts.isEmpty()) << box_->texts.join('\n').toStdString();
  Bitmap written;
  LoadPictureFromFile(written, QFile::encodeName(print).toStdString());
  // An A4 sheet with no margin, either way up, at 2 pixels a millimetre.
  const bool portrait = written.width() < written.height();
  EXPECT_EQ(written.width(), portrait ? 420 : 594);
  EXPECT_EQ(written.height(), portrait ? 594 : 420);
  QFile report(folder_.filePath("print.json"));
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  const QJsonObject printed =
      QJsonDocument::fromJson(report.readAll()).object()["print"].toObject();
  EXPECT_EQ(printed["width_px"].toInt(), written.width());
  EXPECT_DOUBLE_EQ(printed["dpi"].toDouble(), 50.8);
  EXPECT_TRUE(Find<QLabel>("ExportStatus")->text().contains("print.png"));
}

// The export dialog asks about the print only; a report of the same name is asked about
// before anything is written, and kept unless the answer is yes.
TEST_F(StudioWindowTest, ExportAsksBeforeReplacingAReport) {
  ChoosePicture();
  Find<QLineEdit>("Dpi")->setText("20");
  const QString print = folder_.filePath("print.png");
  const QString report = folder_.filePath("print.json");
  {
    QFile mine(report);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
  }
  const auto reportText = [&] {
    QFile file(report);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  exportDialog_->answers.push_back(print);
  Find<QPushButton>("ExportButton")->click();
  WaitForExport();
  ASSERT_EQ(box_->questions.size(), 1);
  EXPECT_TRUE(box_->questions[0].contains("print.json")) << box_->questions[0].toStdString();
  EXPECT_FALSE(QFile::exists(print));
  EXPECT_EQ(reportText(), "mine");

  box_->answer = true;
  exportDialog_->answers.push_back(print);
  Find<QPushButton>("ExportButton")->click();
  WaitForExport();
  EXPECT_EQ(box_->questions.size(), 2);
  EXPECT_TRUE(QFile::exists(print));
  EXPECT_TRUE(reportText().startsWith("{"));
  EXPECT_TRUE(box_->texts.isEmpty());
}

TEST_F(StudioWindowTest, ExportStoppedLeavesNoFileAndFailuresGoToTheBox) {
  ChoosePicture();
  Find<QLineEdit>("Dpi")->setText("1200");
  const QString print = folder_.filePath("big.tif");
  exportDialog_->answers.push_back(print);
  Find<QPushButton>("ExportButton")->click();
  ASSERT_TRUE(studio_->exporting());
  EXPECT_FALSE(Find<QPushButton>("ExportButton")->isEnabled());
  Find<QPushButton>("ExportCancel")->click();
  WaitForExport();
  EXPECT_FALSE(QFile::exists(print));
  EXPECT_FALSE(QFile::exists(folder_.filePath("big.json")));
  EXPECT_TRUE(box_->texts.isEmpty());
  EXPECT_TRUE(Find<QPushButton>("ExportButton")->isEnabled());

  // A file the print cannot be written as: the engine's message in the box, no file.
  exportDialog_->answers.push_back(folder_.filePath("print.xyz"));
  Find<QPushButton>("ExportButton")->click();
  WaitForExport();
  ASSERT_EQ(box_->texts.size(), 1);
  EXPECT_TRUE(box_->texts[0].startsWith("A print is written as .pdf"))
      << box_->texts[0].toStdString();
}

TEST_F(StudioWindowTest, SendToClassicFillsTheTextsTheMirrorAndA1) {
  ChoosePicture();
  auto* kind = Find<QComboBox>("MirrorKind");
  kind->setCurrentIndex(kind->findData(static_cast<int>(StudioMirror::Sphere)));
  // A ball keeps resting on the sheet as its diameter changes, until its centre is moved.
  auto* diameter = Find<QLineEdit>("Diameter");
  auto* centre = Find<QLineEdit>("CentreHeight");
  diameter->setText("8cm");
  EXPECT_EQ(centre->text(), "40");
  centre->setText("45");
  diameter->setText("70");
  EXPECT_EQ(centre->text(), "45");
  Find<QLineEdit>("Dpi")->setText("40");
  Find<QPushButton>("SendToClassic")->click();
  ASSERT_TRUE(box_->texts.isEmpty()) << box_->texts.join('\n').toStdString();
  ASSERT_TRUE(classic_.errorBox->texts.isEmpty())
      << classic_.errorBox->texts.join('\n').toStdString();

  const PrintPlan plan = PlanPrint(studio_->ReadSetup(), 64, 48);
  TForm1& form = *classic_.form;
  EXPECT_EQ(form.Edit1->text().toStdString(), plan.texts.sphere);
  EXPECT_EQ(form.Edit2->text().toStdString(), plan.texts.plane);
  EXPECT_EQ(form.Edit3->text().toStdString(), plan.texts.camera);
  EXPECT_EQ(form.Edit4->text().toStdString(), plan.texts.cylinder);
  EXPECT_EQ(form.Edit5->text().toStdString(), plan.texts.cone);
  EXPECT_TRUE(form.RadioButton2->isChecked()) << "the sphere";
  EXPECT_TRUE(form.isVisible());
  const Bitmap& a1 = form.document().slotA1().bitmap;
  ASSERT_EQ(a1.width(), plan.width);
  ASSERT_EQ(a1.height(), plan.height);
  // The picture inside its rectangle, white outside it.
  const PixelRect& rect = plan.pictureRect;
  EXPECT_EQ(a1.pixel(rect.x - 1, rect.y + rect.height / 2), a1.pixel(0, 0));
  EXPECT_NE(a1.pixel(rect.x + rect.width - 2, rect.y + rect.height - 2), a1.pixel(0, 0));

  // The check view of the forward pass shows that picture where A1 has it.
  form.Dolustrowidy1->trigger();
  form.Uzupelnij1->trigger();
  form.Naekran1->trigger();
  const Bitmap& a2 = form.document().slotA2().bitmap;
  const int x = rect.x + rect.width * 3 / 4;
  const int y = rect.y + rect.height * 3 / 4;
  const auto channel = [](TColor colour, int shift) { return (colour >> shift) & 0xff; };
  for (int shift : {0, 8, 16}) {
    SCOPED_TRACE(shift);
    EXPECT_NEAR(channel(a2.pixel(x, y), shift), channel(a1.pixel(x, y), shift), 24);
  }
}

TEST_F(StudioWindowTest, OpensFromTheMenuAndFromTheCommandLine) {
  TForm1& form = *classic_.form;
  form.findChild<QAction*>("StudioWydruku1")->trigger();
  ASSERT_NE(form.studio(), nullptr);
  EXPECT_TRUE(form.studio()->isVisible());
  EXPECT_EQ(form.studio()->windowTitle(), "Lustrowidy Studio");

  PromptedForm started;
  ShowStartWindows(*started.form, ParseStartArguments({"--studio", picture_}));
  ASSERT_NE(started.form->studio(), nullptr);
  StudioWindow& studio = *started.form->studio();
  ASSERT_TRUE(QTest::qWaitFor([&] { return studio.panesShown() > 0; }, kWaitMs));
  EXPECT_TRUE(studio.isVisible());
  EXPECT_FALSE(started.form->isVisible()) << "the classic window waits until a view is sent";
  EXPECT_EQ(studio.findChild<QLineEdit*>("PictureName")->text(), "picture.png");
}

}  // namespace
}  // namespace lustrowidy::app
