// The window's language: Polish as designed unless the user's language is another one, then
// English, with every text of the window translated.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "help_dialogs.h"
#include "image_file_dialog.h"
#include "language.h"
#include "main_window.h"
#include "picture_area.h"
#include "prompt_fakes.h"
#include "qt_printers.h"
#include "studio_window.h"

namespace lustrowidy::app {
namespace {

using testing::PromptedForm;

// Tests how the window's language is chosen and how fully English replaces Polish. The choice is
// checked twice: `LanguageFor` is called on lists of UI languages, and this same executable is
// started as a child process under controlled locale variables, with its printed choice read back.
// `VisibleTexts` gathers every readable text of the main window, its menus, help texts and print
// studio into a map keyed by where each text appears. The English tests compare that map against a
// Polish one key by key. `EnglishTest` switches to English for each test and restores Polish
// afterwards, so later tests see the default language.
TEST(LanguageTest, PolishUnlessTheFirstLanguageIsAnotherOne) {
  struct Row {
    QStringList uiLanguages;
    Language expected;
  } const rows[] = {
      {{}, Language::Polish},
      {{"C"}, Language::Polish},
      {{"POSIX"}, Language::Polish},
      {{"pl-PL", "pl-Latn-PL", "pl"}, Language::Polish},
      {{"pl", "en"}, Language::Polish},
      {{"en-US", "en"}, Language::English},
      {{"de-DE", "de"}, Language::English},
      {{"en", "pl"}, Language::English},
      {{"xx"}, Language::English},  // a language Qt does not know is still not Polish
  };
  // Only the first entry decides: {"en", "pl"} gives English and {"pl", "en"} gives Polish. An
  // empty list, "C" and "POSIX" count as Polish.
  for (const Row& row : rows) {
    // Failures are labelled with the joined list, for example "en,pl".
    SCOPED_TRACE(row.uiLanguages.join(',').toStdString());
    EXPECT_EQ(LanguageFor(row.uiLanguages), row.expected);
  }
}

// The choice as the program makes it from its environment, in a child process per environment.
TEST(LanguageTest, ChosenFromTheEnvironmentAsQtReadsIt) {
  struct Row {
    std::map<QString, QString> environment;  // the rest of the locale variables are unset
    const char* expected;
  } const rows[] = {
      {{}, "pl"},
      {{{"LANG", "C"}}, "pl"},
      {{{"LANG", "C.UTF-8"}}, "pl"},
      {{{"LANG", "POSIX"}}, "pl"},
      {{{"LANG", "pl_PL.UTF-8"}}, "pl"},
      {{{"LANG", "en_US.UTF-8"}}, "en"},
      {{{"LANG", "de_DE.UTF-8"}}, "en"},
      {{{"LANG", "pl_PL.UTF-8"}, {"LANGUAGE", "en:pl"}}, "en"},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "pl"}}, "pl"},
      {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "C"}}, "pl"},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "pl_PL.UTF-8"}}, "pl"},
  };
  for (const Row& row : rows) {
    // The child starts from the full system environment, so variables such as PATH stay set.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString trace;
    // The host's locale variables are removed first, so only the row's own variables affect the
    // child's choice.
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
      environment.remove(QString::fromLatin1(name));
    }
    for (const auto& [name, value] : row.environment) {
      environment.insert(name, value);
      trace += name + '=' + value + ' ';
    }
    SCOPED_TRACE(trace.toStdString());
    // This variable is set in every row, and the child's trimmed standard output is compared with
    // "pl" or "en".
    environment.insert("LUSTROWIDY_PRINT_SYSTEM_LANGUAGE", "1");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    // A child that runs past 30 seconds stops this test instead of being read.
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(QString::fromLatin1(child.readAllStandardOutput()).trimmed(), row.expected);
  }
}

// Every text a user can read in the window, by where it is shown.
std::map<std::string, QString> VisibleTexts(TForm1& form) {
  // Keys are object names plus a suffix such as " tooltip" or " zoom in". Matching keys in the
  // Polish and English maps therefore name the same place.
  std::map<std::string, QString> texts;
  for (QWidget* control :
       form.centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const std::string name = control->objectName().toStdString();
    if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty()) {
      texts[name] = label->text();
    }
    if (auto* radio = qobject_cast<QRadioButton*>(control)) texts[name] = radio->text();
    if (auto* button = qobject_cast<QPushButton*>(control)) texts[name] = button->text();
    // A tooltip gets its own key, so a control can add two entries, its caption and its tooltip.
    if (!control->toolTip().isEmpty()) texts[name + " tooltip"] = control->toolTip();
  }
  for (auto* area : form.findChildren<PictureArea*>()) {
    const std::string name = area->objectName().toStdString();
    texts[name + " name"] = area->title();
    texts[name + " tooltip"] = area->toolTip();
    texts[name + " zoom in"] = area->zoomInAction()->text();
    texts[name + " zoom out"] = area->zoomOutAction()->text();
    texts[name + " fit"] = area->fitAction()->text();
    texts[name + " 100 %"] = area->actualSizeAction()->text();
  }
  for (QAction* menu : form.MainMenu1->actions()) {
    // A menu title is stored under its submenu's object name, and each item under its own name.
    texts[menu->menu()->objectName().toStdString()] = menu->text();
    for (QAction* item : menu->menu()->actions()) {
      if (!item->isSeparator()) texts[item->objectName().toStdString()] = item->text();
    }
  }
  for (const char* name : {"Quit1", "HowTo1", "About1"}) {
    if (auto* item = form.findChild<QAction*>(name)) texts[name] = item->text();
  }
  texts["how-to"] = HowToText();
  texts["about"] = AboutText();
  // The print studio's window.
  const StudioWindow& studio = form.OpenStudio();
  int unnamed = 0;
  for (QWidget* control : studio.findChildren<QWidget*>()) {
    // Widgets whose top-level window is not the studio are skipped.
    if (control->window() != &studio) continue;  // the file dialogs are Qt's
    std::string name = "studio " + control->objectName().toStdString();
    // Unnamed controls get a number in `findChildren` order. The two languages' keys line up only
    // while both studios build their children in the same order.
    if (control->objectName().isEmpty()) name += std::to_string(++unnamed);
    if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty()) {
      texts[name] = label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control);
        button && !button->text().isEmpty()) {
      texts[name] = button->text();
    }
    // Only non-editable combo boxes are read. Each item is stored under the control's key plus its
    // index, such as "studio X0".
    if (auto* box = qobject_cast<QComboBox*>(control); box && !box->isEditable()) {
      for (int k = 0; k < box->count(); ++k) texts[name + std::to_string(k)] = box->itemText(k);
    }
    if (!control->toolTip().isEmpty()) texts[name + " tooltip"] = control->toolTip();
  }
  return texts;
}

class EnglishTest : public ::testing::Test {
 protected:
  // Each test starts in English.
  void SetUp() override { UseLanguage(Language::English); }
  // Polish is restored so that tests run after this one see the default language.
  void TearDown() override { UseLanguage(Language::Polish); }
};

TEST_F(EnglishTest, EveryTextOfTheWindowIsTranslated) {
  std::map<std::string, QString> polish;
  {
    // The Polish window is built and destroyed inside this scope. English is set again before the
    // English window is built.
    UseLanguage(Language::Polish);
    PromptedForm window;
    polish = VisibleTexts(*window.form);
    UseLanguage(Language::English);
  }
  PromptedForm window;
  const std::map<std::string, QString> english = VisibleTexts(*window.form);
  for (const auto& [where, text] : english) {
    SCOPED_TRACE(where);
    // Every English text must be non-empty, including at keys the Polish map lacks.
    EXPECT_FALSE(text.isEmpty());
    const auto original = polish.find(where);
    // Keys present only in English are checked for emptiness but not compared.
    if (original != polish.end()) {
      EXPECT_NE(text, original->second) << "not translated";
    }
  }
  // Spot checks of meaning, not only of change.
  EXPECT_EQ(window.form->Label3->text(), "Plane (ax, ay, az, nx, ny, nz, s1)");
  EXPECT_EQ(window.form->RadioButton4->text(), "Cylinder (wx, wy, wz, wr)");
  EXPECT_EQ(window.form->Otworz1->text(), "&Open A1");
  EXPECT_EQ(window.form->ScrollBox3->title(), "B1 · raw anamorphosis");
  EXPECT_TRUE(window.form->Edit3->toolTip().contains("focal length is 3 × s2 pixels"));
  EXPECT_EQ(window.form->findChild<QAction*>("StudioWydruku1")->text(), "&Print studio...");
  // The studio exists because `VisibleTexts` opened it.
  const StudioWindow* studio = window.form->studio();
  ASSERT_NE(studio, nullptr);
  EXPECT_EQ(studio->windowTitle(), "Lustrowidy Studio");
  EXPECT_EQ(studio->findChild<QPushButton*>("SendToClassic")->text(),
            "&Send to the classic window");
}

TEST_F(EnglishTest, CaptionsStillFitTheDesignedControls) {
  PromptedForm window;
  // The form is shown first so that the controls' widths are their laid-out ones.
  window.form->show();
  for (QLabel* label : {window.form->Label2, window.form->Label3}) {
    SCOPED_TRACE(label->objectName().toStdString());
    // A size hint no wider than the control means the English caption is not clipped.
    EXPECT_LE(label->sizeHint().width(), label->width());
  }
  for (QRadioButton* radio : {window.form->RadioButton1, window.form->RadioButton2,
                              window.form->RadioButton3, window.form->RadioButton4}) {
    SCOPED_TRACE(radio->objectName().toStdString());
    EXPECT_LE(radio->sizeHint().width(), radio->width());
  }
}

TEST_F(EnglishTest, DialogTitlesStayAsDesigned) {
  QWidget parent;
  QtImageFileDialog load(QtImageFileDialog::Purpose::Load, &parent, "LoadImageDialog");
  QtImageFileDialog save(QtImageFileDialog::Purpose::Save, &parent, "SaveImageDialog");
  // Even in English the titles are expected to be exactly "Load image" and "Save image".
  EXPECT_EQ(load.dialog()->windowTitle(), "Load image");
  EXPECT_EQ(save.dialog()->windowTitle(), "Save image");
}

}  // namespace
}  // namespace lustrowidy::app
