// Every visible string of both windows, in Polish and in English, holds none of the other
// language. What counts as the other language is read from the catalogues, not guessed: the
// window's translation file (its Polish sources and their English), the studio's message
// catalogue (each message in both languages) and, for Qt's own dialogs, the texts Qt shows
// untranslated. A piece of a catalogue text between its placeholders that only the other
// language uses, found as whole words in a string of the window, is a string of the other
// language.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <vector>

#include "help_dialogs.h"
#include "imaging/picture_file.h"
#include "language.h"
#include "main_window.h"
#include "picture_area.h"
#include "prompt_fakes.h"
#include "studio/marks.h"
#include "studio/print_plan.h"
#include "studio/setup_warnings.h"
#include "studio/studio_message.h"
#include "studio_window.h"
#include "studio_words.h"

namespace lustrowidy::app {
namespace {

using testing::PromptedForm;

struct Texts {
  QStringList polish;
  QStringList english;
};

// The window's translation file: each source is Polish, each translation English.
void ReadTranslationFile(Texts& texts) {
  QFile file(QStringLiteral(LUSTROWIDY_TRANSLATION_FILE));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << LUSTROWIDY_TRANSLATION_FILE;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("source")) texts.polish.push_back(xml.readElementText());
    if (xml.name() == QLatin1String("translation")) texts.english.push_back(xml.readElementText());
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  ASSERT_GT(texts.polish.size(), 100);
  ASSERT_EQ(texts.polish.size(), texts.english.size());
}

// The studio's message catalogue.
void ReadMessageCatalogue(Texts& texts) {
  for (const MessageId id : AllMessageIds()) {
    texts.polish.push_back(
        QString::fromStdString(std::string(MessageTemplate(id, TextLanguage::kPolish))));
    texts.english.push_back(
        QString::fromStdString(std::string(MessageTemplate(id, TextLanguage::kEnglish))));
  }
}

// The pieces of the texts between placeholders, accelerator marks and line ends, with at least
// three letters.
std::set<QString> Pieces(const QStringList& texts) {
  static const QRegularExpression cut(QStringLiteral(R"(%\d|\{\d+\}|\n|&(?=\w))"));
  static const QRegularExpression letters(QStringLiteral(R"(\p{L}.*\p{L}.*\p{L})"));
  std::set<QString> pieces;
  for (const QString& text : texts) {
    for (QString piece : text.split(cut)) {
      piece = piece.trimmed();
      if (letters.match(piece).hasMatch()) pieces.insert(piece);
    }
  }
  return pieces;
}

bool ContainsWords(const QString& text, const QString& piece) {
  for (qsizetype at = text.indexOf(piece); at >= 0; at = text.indexOf(piece, at + 1)) {
    const bool startsWord =
        at == 0 || !text[at - 1].isLetterOrNumber() || !piece.front().isLetterOrNumber();
    const qsizetype end = at + piece.size();
    const bool endsWord =
        end == text.size() || !text[end].isLetterOrNumber() || !piece.back().isLetterOrNumber();
    if (startsWord && endsWord) return true;
  }
  return false;
}

// The pieces of `other` that no text of `own` uses: what only the other language says.
std::vector<QString> Foreign(const QStringList& other, const QStringList& own) {
  std::vector<QString> foreign;
  for (const QString& piece : Pieces(other)) {
    bool shared = false;
    for (const QString& text : own) {
      if (ContainsWords(text, piece)) {
        shared = true;
        break;
      }
    }
    if (!shared) foreign.push_back(piece);
  }
  return foreign;
}

// Every text a widget shows or says of itself.
void AddWidgetTexts(QWidget& root, QStringList& shown) {
  QList<QWidget*> widgets = root.findChildren<QWidget*>();
  widgets.push_front(&root);
  for (QWidget* widget : widgets) {
    shown << widget->windowTitle() << widget->toolTip() << widget->statusTip()
          << widget->whatsThis();
    if (auto* label = qobject_cast<QLabel*>(widget)) shown << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) shown << button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) shown << edit->placeholderText();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) shown << group->title();
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
      for (int k = 0; k < box->count(); ++k) shown << box->itemText(k);
    }
    if (auto* area = qobject_cast<PictureArea*>(widget)) shown << area->title();
    if (auto* menu = qobject_cast<QMenu*>(widget)) shown << menu->title();
  }
  for (QAction* action : root.findChildren<QAction*>()) {
    shown << action->text() << action->toolTip() << action->statusTip();
  }
}

// The texts of Qt's own file dialog, as the studio's Choose button opens it.
QStringList FileDialogTexts() {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  QStringList shown;
  AddWidgetTexts(dialog, shown);
  return shown;
}

// Both windows as a user meets them in `language`: every control, menu and help text, the
// messages of a setup that cannot be read or cannot work, and the print's legend and arrow.
QStringList WalkWindows(Language language, const QString& picture) {
  UseLanguage(language);
  QStringList shown;
  PromptedForm classic;
  AddWidgetTexts(*classic.form, shown);
  shown << HowToText() << AboutText();
  StudioWindow& studio = classic.form->OpenStudio();
  studio.OpenPicture(picture);
  AddWidgetTexts(studio, shown);
  const auto waitForMessage = [&] {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !studio.rendering(); }, 30000));
    shown << studio.setupMessage();
  };
  auto* eyeDistance = studio.findChild<QLineEdit*>("EyeDistance");
  eyeDistance->setText("1x");  // not a length
  waitForMessage();
  eyeDistance->setText("10");  // the eye inside the tube
  waitForMessage();
  eyeDistance->setText("400");
  studio.findChild<QLineEdit*>("Dpi")->setText("5");  // out of range
  waitForMessage();
  studio.findChild<QLineEdit*>("Dpi")->setText("300");
  auto* mirror = studio.findChild<QComboBox*>("MirrorKind");
  mirror->setCurrentIndex(mirror->findData(static_cast<int>(StudioMirror::ConeApexUp)));
  studio.findChild<QLineEdit*>("EyeDistance")->setText("400");
  studio.findChild<QLineEdit*>("EyeHeight")->setText("300");  // no picture fits
  waitForMessage();
  AddWidgetTexts(studio, shown);  // the form with another mirror's rows enabled
  const PrintPlan plan = PlanPrint(DefaultSetup(StudioMirror::Cylinder), 64, 48);
  PrintSetup setup = plan.setup;
  setup.language = WindowTextLanguage();
  const PrintPlan asked = PlanPrint(setup, 64, 48);
  const MarksPainter marks(asked);
  shown << QString::fromStdString(marks.legendText()) << QString::fromStdString(marks.eyeText());
  for (const StudioMessage& warning : SetupWarningMessages(setup)) shown << WindowMessage(warning);
  shown << FileDialogTexts();
  shown.removeAll(QString());
  return shown;
}

class StringWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    picture_ = folder_.filePath("picture.png");
    SavePictureToFile(Bitmap(64, 48), QFile::encodeName(picture_).toStdString());
    ReadTranslationFile(catalogue_);
    ReadMessageCatalogue(catalogue_);
  }
  void TearDown() override { UseLanguage(Language::Polish); }

  // The strings of `walk` that hold a piece of `foreign`, each with the piece found.
  static QStringList Found(const QStringList& walk, const std::vector<QString>& foreign) {
    QStringList found;
    for (const QString& text : walk) {
      for (const QString& piece : foreign) {
        if (ContainsWords(text, piece)) {
          found << QStringLiteral("[%1] in: %2").arg(piece, text);
          break;
        }
      }
    }
    return found;
  }

  QTemporaryDir folder_;
  QString picture_;
  Texts catalogue_;
};

TEST_F(StringWalkTest, NeitherWindowSpeaksTheOtherLanguage) {
  // Qt's dialog as Qt writes it, untranslated: English only where the Polish one differs.
  UseLanguage(Language::English);
  const QStringList qtEnglish = FileDialogTexts();
  UseLanguage(Language::Polish);
  ASSERT_TRUE(QtSpeaksPolish()) << "Qt's Polish translation (qt6-translations-l10n) is missing";
  const QStringList qtPolish = FileDialogTexts();
  QStringList qtOnlyEnglish;
  for (const QString& text : qtEnglish) {
    if (!qtPolish.contains(text)) qtOnlyEnglish << text;
  }
  EXPECT_GT(qtOnlyEnglish.size(), 3) << "Qt's dialog is not translated";

  const QStringList polishWalk = WalkWindows(Language::Polish, picture_);
  const QStringList englishWalk = WalkWindows(Language::English, picture_);

  const std::vector<QString> english =
      Foreign(catalogue_.english + qtOnlyEnglish, catalogue_.polish + qtPolish);
  const std::vector<QString> polish = Foreign(catalogue_.polish, catalogue_.english + qtEnglish);
  const QStringList englishInPolish = Found(polishWalk, english);
  const QStringList polishInEnglish = Found(englishWalk, polish);
  std::cout << "Polish windows: " << polishWalk.size() << " strings walked, "
            << englishInPolish.size() << " of the " << english.size()
            << " English-only pieces found\n"
            << "English windows: " << englishWalk.size() << " strings walked, "
            << polishInEnglish.size() << " of the " << polish.size()
            << " Polish-only pieces found\n";
  EXPECT_GT(polishWalk.size(), 150);
  EXPECT_GT(englishWalk.size(), 150);
  EXPECT_TRUE(englishInPolish.isEmpty()) << englishInPolish.join('\n').toStdString();
  EXPECT_TRUE(polishInEnglish.isEmpty()) << polishInEnglish.join('\n').toStdString();
}

}  // namespace
}  // namespace lustrowidy::app
