// What the window says about a pass besides its pictures: the pixel fault boxes that the user
// can stop with the total at the end, the warnings on the parameter fields, and the summary on
// the progress bar; none of them a box that blocks the pass, but the fault boxes.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "control_help.h"
#include "error_box.h"
#include "imaging/picture_file.h"
#include "language.h"
#include "main_window.h"
#include "prompt_fakes.h"
#include "qt_printers.h"

namespace lustrowidy::app {
namespace {

using testing::PromptedForm;

class PassFeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory_.isValid());
    form().show();
    // A 10 x 8 picture of distinct colours as A1.
    Bitmap picture(10, 8);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 10; ++x) picture.setPixel(x, y, 0x102030 + 0x010203 * (8 * y + x));
    }
    prompted_.OpenInA1(picture, directory_.filePath("small.bmp"));
  }

  TForm1& form() { return *prompted_.form; }
  QStringList& boxes() { return prompted_.errorBox->texts; }

  QTemporaryDir directory_;
  PromptedForm prompted_;
};

// A plane normal along z: every ray that reaches the plane (all of a beam scene) faults.
constexpr char kFaultingPlane[] = "0, 0, -10, 0, 0, 1, 1";
constexpr char kBeamCamera[] = "0, 4, -4, 0, 0, 0, 1e30";

TEST_F(PassFeedbackTest, StoppedFaultBoxesEndInOneBoxWithTheCount) {
  form().Edit2->setText(kFaultingPlane);
  form().Edit3->setText(kBeamCamera);
  form().RadioButton4->setChecked(true);  // the cylinder sends every beam ray to the plane
  prompted_.errorBox->stopShowingAt = 3;
  form().Dolustrowidy1->trigger();

  const QString fault = "Invalid floating point operation.";
  EXPECT_EQ(boxes(), (QStringList{fault, fault, fault,
                                  "Błędy pikseli w tym przebiegu: 80. Pierwszy w pikselu (0, 0): " +
                                      fault}));
  EXPECT_EQ(form().ProgressBar1->value(), 8) << "the pass went on to its end";

  // The boxes come back for the next pass; with none stopped there is no count box.
  boxes().clear();
  prompted_.errorBox->pixelFaultBoxes = 0;
  prompted_.errorBox->stopShowingAt = 0;
  form().Naekran1->trigger();
  EXPECT_EQ(boxes().size(), 80);
  EXPECT_FALSE(boxes().back().startsWith("Błędy pikseli")) << boxes().back().toStdString();
}

// The real box: its second button stops the boxes, OK and Esc do not.
TEST_F(PassFeedbackTest, RealFaultBoxHasTheStopShowingButton) {
  MessageErrorBox box(&form());
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "stop showing" : "OK");
    QTimer::singleShot(0, [stop] {
      auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(open, nullptr);
      EXPECT_EQ(open->text(), "Invalid floating point operation.");
      auto* stopButton = open->findChild<QPushButton*>("StopShowingButton");
      ASSERT_NE(stopButton, nullptr);
      EXPECT_EQ(stopButton->text(), "Nie pokazuj wiecej");
      (stop ? static_cast<QAbstractButton*>(stopButton) : open->button(QMessageBox::Ok))->click();
    });
    EXPECT_EQ(box.ShowPixelFault("Invalid floating point operation."), stop);
  }
}

TEST_F(PassFeedbackTest, FieldsWhoseTextsWentWrongAreMarkedWithoutABox) {
  const auto mark = [](QLineEdit* field) {
    return field->findChild<QAction*>("FieldWarning", Qt::FindDirectChildrenOnly);
  };
  // A field's tooltip: its explanation, then its warning if any.
  const auto tooltip = [](QLineEdit* field, const QString& warning = QString()) {
    return ComposeToolTip(ControlExplanation(field->objectName()), warning);
  };
  form().Edit1->setText("0, 0, abc");
  form().Edit4->setText("0,5, 0");
  form().Dolustrowidy1->trigger();

  EXPECT_TRUE(boxes().isEmpty()) << "warnings are no boxes";
  const QString sphereWarning =
      "Odczytane liczby: 2 z 4 (odczyt zatrzymał się na „abc”).\n"
      "Brakujące liczby zachowują wartości: kz = 0, kr = 0 (żadne wcześniejsze pole ich nie "
      "podało).";
  ASSERT_NE(mark(form().Edit1), nullptr);
  EXPECT_EQ(mark(form().Edit1)->toolTip(), sphereWarning);
  EXPECT_EQ(form().Edit1->toolTip(), tooltip(form().Edit1, sphereWarning));
  const QString cylinderWarning =
      "Odczytane liczby: 3 z 4 (tekst kończy się wcześniej).\n"
      "Brakujące liczby zachowują wartości: wr = 0 (z pola Aparat projekcyjny).\n"
      "Przecinek między cyframi oddziela dwie liczby; część ułamkową pisz po kropce.";
  ASSERT_NE(mark(form().Edit4), nullptr);
  EXPECT_EQ(mark(form().Edit4)->toolTip(), cylinderWarning);
  EXPECT_EQ(form().Edit4->toolTip(), tooltip(form().Edit4, cylinderWarning));
  EXPECT_TRUE(form().Edit4->toolTip().contains("<b>Przecinek")) << "each line its paragraph";
  for (QLineEdit* field : {form().Edit2, form().Edit3, form().Edit5}) {
    EXPECT_EQ(mark(field), nullptr) << field->objectName().toStdString();
    EXPECT_EQ(field->toolTip(), tooltip(field));
  }

  // Mended texts lose their marks at the next pass.
  form().Edit1->setText("0, 0, 0, 2");
  form().Edit4->setText("0, 0, 0, 2");
  form().Naekran1->trigger();
  EXPECT_EQ(mark(form().Edit1), nullptr);
  EXPECT_EQ(mark(form().Edit4), nullptr);
  EXPECT_EQ(form().Edit1->toolTip(), tooltip(form().Edit1));
}

TEST_F(PassFeedbackTest, SummaryOnTheProgressBarWarnsWhenNothingLanded) {
  QProgressBar& bar = *form().ProgressBar1;
  const QColor designed = bar.palette().color(QPalette::Highlight);
  const QRect place = bar.geometry();

  // Looking straight up, past the sphere: every pixel misses the mirror.
  form().Edit3->setText("0, 4, -4, 0, 9, -4, 120");
  form().Dolustrowidy1->trigger();
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_EQ(bar.toolTip(),
            "Żaden piksel aparatu nie dotarł do obrazu płaszczyzny. Prawdopodobna przyczyna: "
            "lustro nie jest w kadrze aparatu.\n"
            "Ostatni przebieg, pikseli aparatu: 80. Na obrazie płaszczyzny: 0; na płaszczyźnie "
            "poza obrazem: 0; obok lustra: 80; odbite od płaszczyzny: 0; błędy: 0.");
  EXPECT_NE(bar.palette().color(QPalette::Highlight), designed) << "the bar shows the warning";
  EXPECT_EQ(bar.geometry(), place);

  // A scene that lands: the summary alone, in the designed colours.
  form().Edit3->setText("0, 5, -6, 0, 0, 0, 4");
  form().Edit2->setText("0, 0, 0, 0, -1, 0, 1");
  form().Dolustrowidy1->trigger();
  EXPECT_TRUE(
      bar.toolTip().startsWith("Ostatni przebieg, pikseli aparatu: 80. Na obrazie "
                               "płaszczyzny: "))
      << bar.toolTip().toStdString();
  EXPECT_FALSE(bar.toolTip().contains("Prawdopodobna")) << bar.toolTip().toStdString();
  EXPECT_EQ(bar.palette().color(QPalette::Highlight), designed);
}

// The same texts in the window's English translation.
TEST_F(PassFeedbackTest, InEnglishToo) {
  UseLanguage(Language::English);
  struct BackToPolish {
    ~BackToPolish() { UseLanguage(Language::Polish); }
  } backToPolish;

  form().Edit1->setText("0, 0, abc");
  form().Edit3->setText("0, 4, -4, 0, 9, -4, 120");  // looking up, past the sphere
  form().Dolustrowidy1->trigger();
  const auto* mark = form().Edit1->findChild<QAction*>("FieldWarning", Qt::FindDirectChildrenOnly);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->toolTip(),
            "Numbers read: 2 of 4 (the reading stopped at “abc”).\n"
            "The missing numbers keep the values: kz = 0, kr = 0 (no earlier field gave them).");
  EXPECT_TRUE(form().ProgressBar1->toolTip().startsWith(
      "No camera pixel reached the plane picture. Likely cause: the mirror is not in the "
      "camera's view.\nLast pass, camera pixels: 80."))
      << form().ProgressBar1->toolTip().toStdString();

  form().Edit1->setText("0, 0, 0, 2");
  form().Edit2->setText(kFaultingPlane);
  form().Edit3->setText(kBeamCamera);
  form().RadioButton4->setChecked(true);
  prompted_.errorBox->stopShowingAt = 1;
  form().Dolustrowidy1->trigger();
  EXPECT_EQ(boxes().back(),
            "Pixel faults in this pass: 80. The first at pixel (0, 0): Invalid floating point "
            "operation.");

  MessageErrorBox box(&form());
  QTimer::singleShot(0, [] {
    auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(open, nullptr);
    auto* stopButton = open->findChild<QPushButton*>("StopShowingButton");
    ASSERT_NE(stopButton, nullptr);
    EXPECT_EQ(stopButton->text(), "Stop showing");
    stopButton->click();
  });
  EXPECT_TRUE(box.ShowPixelFault("Invalid floating point operation."));
}

}  // namespace
}  // namespace lustrowidy::app
